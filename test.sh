#!/usr/bin/env bash
# Sets up, builds and runs every test, lists the tests that skipped and why (those that need root loudly), then a
# short run of each fuzz target; exits non-zero on any failure.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 20; 0 skips the fuzz run)
#   BUILD_DIR=DIR    build folder (default build)
#   VXT_WERROR=ON    warnings are errors (CI)
# The build and the tests run on every processor (CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set fewer;
# see scripts/lib/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/lib/jobs.sh
scripts/setup.sh --tests
build=${BUILD_DIR:-build}
# The tests' results also go to a JUnit file, from which the skipped tests are listed with why, those that need
# root apart (scripts/skipped-tests.py).
junit="$(cd "$build" && pwd)/ctest-junit.xml"
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --output-junit "$junit" || status=$?
python3 scripts/skipped-tests.py "$junit" "$build" || true
[ "$status" = 0 ] || exit "$status"

fuzz_seconds=${FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  if command -v clang++ >/dev/null; then
    scripts/fuzz.sh "$fuzz_seconds"
  else
    echo "clang++ is not installed: the fuzz targets were not run"
  fi
fi
