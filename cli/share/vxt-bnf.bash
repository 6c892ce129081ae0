# Bash completion of vxt-bnf: its options, the devices of the include folder (the one of --include-dir when given
# before), and files. The options, and what the value of each is, come from the program itself (--list-options),
# so that the completion offers what the program takes.
_vxt_bnf() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # Bash splits "--name=VALUE" into three words: the option, "=" and the value.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  local -a options=()
  local -A value_of=()  # what the value of an option that takes one is: folder, file, codepage or number
  local word value
  while read -r word value; do
    [[ $word == -* ]] || continue
    options+=("$word")
    [[ -n $value ]] && value_of[$word]=$value
  done < <("${COMP_WORDS[0]}" --list-options 2>/dev/null)

  if [[ $prev == -* ]]; then
    case ${value_of[$prev]-} in
      folder) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
      file) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
      number | pattern) COMPREPLY=(); return ;;
      codepage)
        mapfile -t COMPREPLY < <(compgen -W "windows-1252 windows-1250 windows-1251 utf-8" -- "$cur")
        return ;;
    esac
  fi

  # The operands before the word completed: the words that are neither an option nor the value of one.
  local i operands=0 ended= include=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $ended || $word == - || $word != -* && $word != = ]]; then
      ((operands++))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word == = ]]; then
      ((i++))  # the value of an option given as --name=VALUE
    elif [[ -n ${value_of[$word]-} ]]; then
      ((i++))
      [[ ${COMP_WORDS[i]-} == = ]] && ((i++))
      [[ $word == --include-dir ]] && include=(--include-dir "${COMP_WORDS[i]-}")
    elif [[ $word == --include-dir=?* ]]; then
      include=(--include-dir "${word#*=}")
    fi
  done

  if [[ -z $ended && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
  elif ((operands == 0)); then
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
