#!/usr/bin/env bash
# Installs a built tree into a scratch prefix with cmake --install, as a user installs it into ~/.local or
# /usr/local, then runs the installed command line on the bundled example's PDF from a folder that holds no PDF
# reader module, with no library path, and compares the file written with the reference; the installed bash
# completion asks the installed program for its options and devices. Exit 77 (skipped) when cmake is missing or
# the build reads no PDFs.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)  # absolute: the program runs from a folder of its own
command -v cmake >/dev/null || { echo "cmake is not installed"; exit 77; }
grep -qiE '^VXT_PDF:BOOL=(ON|1|TRUE|YES)$' "$build/CMakeCache.txt" ||
  { echo "this build reads no PDFs"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

failed=0
[ -x "$prefix/bin/vxt-bnf" ] || { echo "not installed: bin/vxt-bnf"; exit 1; }
mkdir -p "$work/run" "$work/out"
(cd "$work/run" && env -u LD_LIBRARY_PATH "$prefix/bin/vxt-bnf" -q --include-dir "$source/examples/include" \
   -o "$work/out" --private "$source/examples/PrivateSFR16.txt" 24FJ128GA010 "$source/tests/data/pdf/datasheet.pdf") ||
  { echo "the installed vxt-bnf failed on a PDF; the install put the reader in:"; find "$prefix" -name 'libvxt-pdftext*'
    failed=1; }
cmp "$work/out/P24FJ128GA010.bnf" "$source/tests/data/example/P24FJ128GA010.bnf.expected" ||
  { echo "the installed vxt-bnf wrote another file than the reference"; failed=1; }

# The installed completion, as bash-completion loads it, completes an option and a device of the installed program.
completion="$prefix/share/bash-completion/completions/vxt-bnf"
complete_words() {
  bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vxt_bnf; printf "%s\n" "${COMPREPLY[@]}"' \
    "$completion" "$prefix/bin/vxt-bnf" "$@"
}
[ -f "$completion" ] || { echo "not installed: share/bash-completion/completions/vxt-bnf"; exit 1; }
offered=$(complete_words --include-na)
[ "$offered" = --include-names ] || { echo "the installed completion offers '$offered' for --include-na"; failed=1; }
offered=$(complete_words --dump-text out.txt --include-dir "$source/examples/include" 24fj12)
[ "$offered" = 24FJ128GA010 ] || { echo "the installed completion offers '$offered' for a device"; failed=1; }
exit $failed
