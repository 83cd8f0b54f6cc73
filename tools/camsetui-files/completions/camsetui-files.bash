# bash completion for camsetui-files: its commands, their options, the kinds
# and formats those take, and names of the files each place reads or writes.

# Folders, and files whose names end in one of the extensions (any case).
_camsetui_files_names() {
  local IFS=$'\n' ext upper
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"))
  for ext in "$@"; do
    upper=$(tr '[:lower:]' '[:upper:]' <<<"$ext")
    COMPREPLY+=($(compgen -f -X "!*.$ext" -- "$cur") $(compgen -f -X "!*.$upper" -- "$cur"))
  done
}

_camsetui_files() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command="" kind="" word i
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $command ]]; then
      [[ $word == -* ]] || command=$word
    elif [[ $word == --kind ]]; then
      kind=${COMP_WORDS[i + 1]}
    elif [[ $word == --kind=* ]]; then
      kind=${word#--kind=}
    fi
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "-q --quiet -h --help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "show diff plot convert help" -- "$cur"))
    fi
    return
  fi

  case $prev in
    --kind)
      COMPREPLY=($(compgen -W "cps pfd tcd wbd" -- "$cur"))
      return
      ;;
    --channel)
      COMPREPLY=($(compgen -W "RGB R G B" -- "$cur"))
      return
      ;;
    --scale)
      COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "png ppm pam" -- "$cur"))
      return
      ;;
    -o | --output)
      case $command in
        plot) _camsetui_files_names png ppm pam ;;
        convert) _camsetui_files_names cps pfd tcd wbd ;;
      esac
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local options="-q --quiet -h --help"
    case $command in
      show) options+=" --json --json-lines --kind" ;;
      diff) options+=" --kind" ;;
      plot) options+=" --channel --scale --format --kind -o --output" ;;
      convert) options+=" -o --output" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi

  case $command in
    help) COMPREPLY=($(compgen -W "show diff plot convert" -- "$cur")) ;;
    show | diff)
      # With --kind the names need not tell the kind: every file is offered.
      if [[ -n $kind ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
      else
        _camsetui_files_names cps pfd tcd wbd
      fi
      ;;
    plot) _camsetui_files_names tcd ;;
    convert) _camsetui_files_names json ;;
  esac
}
complete -F _camsetui_files camsetui-files
