# Prints what bash's completion offers for a command line, one match a line:
#   bash bash-complete.sh COMPLETION_FILE WORK_DIR 'camsetui-files show '
# The line is split into words as bash splits it (the last one empty after a
# blank) and handed to the completion function as bash would.
source "$1"
cd "$2" || exit 1
read -ra COMP_WORDS <<<"$3"
[[ $3 == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$3
COMP_POINT=${#3}
_camsetui_files
printf '%s\n' "${COMPREPLY[@]}"
