# bash completion for tavrin-cli: the command, its options and their values, and the files
# the command takes (photos to compress, .jxl files to restore or verify) besides folders.

_tavrin_cli_files() {  # _tavrin_cli_files CUR PATTERN...: folders and files matching a PATTERN
  local IFS=$'\n' cur=$1 pattern
  shift
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$cur"))
  for pattern; do
    COMPREPLY+=($(compgen -f -X "!$pattern" -- "$cur"))
  done
}

_tavrin_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--source=tr": the line is cut at "=", which is then the previous word.
  if [[ $cur == "=" ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  case $prev in
    -e | --effort)
      COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9" -- "$cur"))
      return
      ;;
    -s | --source)
      COMPREPLY=($(compgen -W "keep trash delete" -- "$cur"))
      return
      ;;
    -j | --jobs)
      COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 4)")" -- "$cur"))
      return
      ;;
    -T | --files-from)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      [[ -z $cur ]] && COMPREPLY+=(-)
      return
      ;;
  esac

  # The command, and whether a path or "--" already ended the options.
  local command="" options_ended="" i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      -e | --effort | -s | --source | -j | --jobs | -T | --files-from)
        [[ ${COMP_WORDS[i + 1]} == "=" ]] && ((i++))
        ((i++))
        ;;
      --) [[ -n $command ]] && options_ended=1 ;;
      = | -*) ;;
      *)
        if [[ -z $command ]]; then
          command=$word
        else
          options_ended=1
        fi
        ;;
    esac
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "compress restore verify" -- "$cur"))
    fi
    return
  fi
  if [[ -z $options_ended && $cur == -* ]]; then
    if [[ $command == verify ]]; then
      COMPREPLY=($(compgen -W "--jobs --files-from --null --json --help --version --" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "--jobs --effort --source --files-from --null --convert-again
        --json --dry-run --help --version --" -- "$cur"))
    fi
    return
  fi
  case $command in
    compress)
      _tavrin_cli_files "$cur" "*.[jJ][pP][gG]" "*.[jJ][pP][eE][gG]" "*.[jJ][pP][eE]" "*.[jJ][fF][iI][fF]" \
        "*.[pP][nN][gG]"
      ;;
    restore | verify) _tavrin_cli_files "$cur" "*.[jJ][xX][lL]" ;;
  esac
  # Before "--" a name beginning with "-" would be taken for an option.
  if [[ -z $options_ended ]]; then
    local kept=() candidate
    for candidate in "${COMPREPLY[@]}"; do [[ $candidate == -* ]] || kept+=("$candidate"); done
    COMPREPLY=("${kept[@]}")
  fi
}

complete -F _tavrin_cli tavrin-cli
