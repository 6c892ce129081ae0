#!/usr/bin/env bash
# Sets up, builds and runs every test, then a short run of each fuzz target; exits non-zero on any failure.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 20; 0 skips the fuzz run)
#   BUILD_DIR=DIR    build folder (default build)
#   VXT_WERROR=ON    warnings are errors (CI)
# The build and the tests run on every processor (CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set fewer;
# see scripts/lib/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/lib/jobs.sh
scripts/setup.sh --tests
QT_QPA_PLATFORM=offscreen ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure

fuzz_seconds=${FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  if command -v clang++ >/dev/null; then
    scripts/fuzz.sh "$fuzz_seconds"
  else
    echo "clang++ is not installed: the fuzz targets were not run"
  fi
fi
