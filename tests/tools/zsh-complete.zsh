# Prints what zsh's completion offers for a command line, one match a line:
#   zsh zsh-complete.zsh FUNCTION_DIR WORK_DIR 'camsetui-files show '
# An interactive zsh on a pseudo-terminal loads the completion function,
# completes the line with Tab and reports every match it adds.
zmodload zsh/zpty
local fdir=$1 work=$2 cmdline=$3
zpty shell zsh -f -i
zpty -w shell "PROMPT=; fpath=(${(q)fdir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "cd ${(q)work}"
# Every compadd that adds matches reports them first; the calls with which
# the completion system only collects or filters (-O, -A, -D) pass through.
# The markers are split in the definitions so that their echo is no match.
zpty -w shell 'compadd() {
  if [[ ${(j: :)@} == *-[OAD]* ]]; then builtin compadd "$@"; return; fi
  local -a got; builtin compadd -O got "$@"; (( $#got )) && print -rl -- "" "${(@)got/#/@@match }"
  builtin compadd "$@"
}'
zpty -w shell 'report-end() { print -r -- "@@""end" }; comppostfuncs=(report-end)'
zpty -wn shell "$cmdline"$'\t'
# Up to ten seconds for the matches and the end marker.
local out chunk
integer tries=0
while (( tries++ < 200 )); do
  if zpty -r -t shell chunk; then
    out+=$chunk
    [[ $out == *@@end* ]] && break
  else
    sleep 0.05
  fi
done
zpty -d shell
local -a lines=(${(f)out//$'\r'/})
print -rl -- ${${(M)lines:#@@match *}#@@match }
