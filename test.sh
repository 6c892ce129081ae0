#!/usr/bin/env bash
# Sets up, builds and runs every test, then a short run of each fuzz target; exits non-zero on any failure.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 20; 0 skips the fuzz run)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests
QT_QPA_PLATFORM=offscreen ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2

fuzz_seconds=${FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  if command -v clang++ >/dev/null; then
    scripts/fuzz.sh "$fuzz_seconds"
  else
    echo "clang++ is not installed: the fuzz targets were not run"
  fi
fi
