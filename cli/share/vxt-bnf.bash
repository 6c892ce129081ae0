# Bash completion of vxt-bnf: its options, the devices of the include folder (the one of --include-dir when given
# before), and files.
_vxt_bnf() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options="--include-dir -o --output-dir --standard --private --codepage --report --report=json
                 --list-devices -q --quiet -v --verbose -h --help --version"
  case $prev in
    --include-dir | -o | --output-dir)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --standard | --private)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    --codepage)
      mapfile -t COMPREPLY < <(compgen -W "windows-1252 windows-1250 windows-1251 utf-8" -- "$cur")
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  local i operands=0 include=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --include-dir) include=(--include-dir "${COMP_WORDS[i + 1]}"); ((i++)) ;;
      -o | --output-dir | --standard | --private | --codepage) ((i++)) ;;
      -*) ;;
      *) ((operands++)) ;;
    esac
  done
  if ((operands == 0)); then
    local devices
    devices=$("${COMP_WORDS[0]}" "${include[@]}" --list-devices 2>/dev/null | sed -n 's/^  //p')
    mapfile -t COMPREPLY < <(compgen -W "$devices" -- "${cur^^}")
    # A path of an include file is a device too.
    [[ $cur == */* || $cur == .* ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -o bashdefault -F _vxt_bnf vxt-bnf
