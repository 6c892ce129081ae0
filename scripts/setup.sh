#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures (with PDF datasheets read
# directly) and builds into build/.
#   scripts/setup.sh           what building and running the two programs needs; builds only the programs
#   scripts/setup.sh --tests   also the test, benchmark, fuzzing and packaging tools; builds everything
#   BUILD_DIR=DIR   build folder (default build)
#   VXT_WERROR=ON   warnings are errors (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=OFF
[ "${1:-}" = --tests ] && with_tests=ON

packages=(cmake ninja-build g++ pkg-config libicu-dev qt6-base-dev help2man libpoppler-cpp-dev)
if [ "$with_tests" = ON ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
             appstream desktop-file-utils dpkg-dev poppler-utils python3 time)
fi
scripts/install-packages.sh "${packages[@]}"

BUILD_DIR=${BUILD_DIR:-build}
# A build folder made for the programs alone is configured again when the tests are wanted.
if [ ! -f "$BUILD_DIR/build.ninja" ] ||
   { [ "$with_tests" = ON ] && ! grep -q '^VXT_BUILD_TESTS:BOOL=ON' "$BUILD_DIR/CMakeCache.txt"; }; then
  echo "Configuring $BUILD_DIR"
  cmake -S . -B "$BUILD_DIR" -G Ninja -DVXT_WERROR="${VXT_WERROR:-OFF}" -DVXT_PDF=ON \
        -DVXT_BUILD_TESTS="$with_tests" -DVXT_BUILD_BENCH="$with_tests" >/dev/null
fi
if [ "$with_tests" = ON ]; then
  cmake --build "$BUILD_DIR"
else
  targets=(vxt-bnf vxt-bnf-tool standard_sfr_file vxt_pdf_text)
  # The man page is made where help2man is there. The list of targets is taken whole before it is searched: a
  # search that stops at the first match would end ninja through a broken pipe, and the test with it.
  all_targets=$(ninja -C "$BUILD_DIR" -t targets all)
  [[ $'\n'$all_targets == *$'\nvxt_bnf_man_page:'* ]] && targets+=(vxt_bnf_man_page)
  cmake --build "$BUILD_DIR" --target "${targets[@]}"
fi
