#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures the build folder with the
# "default" preset (with PDF datasheets read directly) and builds into it.
#   scripts/setup.sh           what building and running the two programs needs; builds only the programs
#   scripts/setup.sh --bench   also vxt-bench and what the benchmark measures against (Google Benchmark,
#                              pdftotext, /usr/bin/time); builds the programs and vxt-bench
#   scripts/setup.sh --tests   also the test, benchmark, fuzzing and packaging tools; builds everything
#   BUILD_DIR=DIR   build folder (default build)
#   VXT_WERROR=ON   warnings are errors (CI); OFF when not set
# The folder is configured on every run with the options asked for, so that a changed VXT_WERROR reaches a folder
# made before; a folder that has its tests or its benchmark keeps them. The build runs as many jobs as
# scripts/lib/jobs.sh gives (CMAKE_BUILD_PARALLEL_LEVEL).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

mode=programs
case "${1:-}" in
  '') ;;
  --bench) mode=bench ;;
  --tests) mode=tests ;;
  *) echo "setup.sh: unknown option '$1' (known: --bench, --tests)" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ pkg-config libicu-dev qt6-base-dev help2man libpoppler-private-dev poppler-data)
case "$mode" in
  bench) packages+=(libbenchmark-dev poppler-utils python3 time) ;;
  tests) packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
                    appstream desktop-file-utils dpkg-dev poppler-utils python3 time) ;;
esac
scripts/install-packages.sh "${packages[@]}"

BUILD_DIR=${BUILD_DIR:-build}
# on_in_folder OPTION: whether the build folder has the option on already.
on_in_folder() { grep -q "^$1:BOOL=ON\$" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; }
tests=OFF
bench=OFF
[ "$mode" = tests ] && tests=ON
[ "$mode" != programs ] && bench=ON
on_in_folder VXT_BUILD_TESTS && tests=ON
on_in_folder VXT_BUILD_BENCH && bench=ON

echo "Configuring $BUILD_DIR"
cmake --preset default -B "$BUILD_DIR" -DVXT_WERROR="${VXT_WERROR:-OFF}" -DVXT_PDF=ON -DVXT_BUILD_TESTS="$tests" \
  -DVXT_BUILD_BENCH="$bench" >/dev/null
if [ "$mode" = tests ]; then
  cmake --build "$BUILD_DIR"
else
  targets=(vxt-bnf vxt-bnf-tool standard_sfr_file vxt_pdf_text)
  [ "$mode" = bench ] && targets+=(vxt-bench)
  # The man page is made where help2man is there. The list of targets is taken whole before it is searched: a
  # search that stops at the first match would end ninja through a broken pipe, and the test with it.
  all_targets=$(ninja -C "$BUILD_DIR" -t targets all)
  [[ $'\n'$all_targets == *$'\nvxt_bnf_man_page:'* ]] && targets+=(vxt_bnf_man_page)
  cmake --build "$BUILD_DIR" --target "${targets[@]}"
fi
