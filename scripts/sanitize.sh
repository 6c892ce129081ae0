#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite under them
# (the desktop program's Qt Test programs offscreen). Exits non-zero when the build or any test fails.
#   scripts/sanitize.sh [CTEST_ARGUMENTS...]   e.g. -R '^(platform|cli)\.' to run the tests of two areas only
#   SANITIZE_BUILD_DIR=DIR   build folder (default <repo>/build-asan)
#   VXT_WERROR=ON            warnings are errors (CI); OFF when not set
# The folder is configured on every run, so that a changed VXT_WERROR reaches it; the build and the tests run on
# every processor (CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set fewer; see scripts/lib/jobs.sh).
# The test programs start the built vxt-bnf and vxt-bnf-tool, which carry the sanitizers too: a report in such a
# child ends it with exit status 86, which no program of ours uses, so the test that started it fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/jobs.sh"
build=${SANITIZE_BUILD_DIR:-$root/build-asan}

# The "sanitize" configure preset, in the build folder chosen: -O0 -g1, because unoptimised code hides no faulty
# access and keeps every frame in the reports, and the line tables of -g1 are all the reports need. On two cores
# it builds in about a third of the CPU time of -O2 -g and a third less than -O1; its tests, mostly the start of
# ~600 small processes, take ~10 s more than at -O1, a net gain. The test programs are listed when ctest starts
# rather than run after each link.
(cd "$root" && cmake --preset sanitize -B "$build" -DVXT_WERROR="${VXT_WERROR:-OFF}" >/dev/null)
cmake --build "$build"

asan=(
  detect_leaks=1                    # leaks, reported at exit
  detect_stack_use_after_return=1   # a pointer to a returned function's local
  strict_string_checks=1            # string functions read up to the terminating zero
  check_initialization_order=1      # a global's constructor reading another file's global before it is made
  strict_init_order=1
  detect_odr_violation=2
  strict_memcmp=1
  halt_on_error=1
  abort_on_error=0
  exitcode=86
)
ubsan=(print_stacktrace=1 halt_on_error=1 exitcode=86)
lsan=("suppressions=$root/tests/sanitizers/lsan.supp" print_suppressions=0)
ASAN_OPTIONS=$(IFS=:; echo "${asan[*]}")
UBSAN_OPTIONS=$(IFS=:; echo "${ubsan[*]}")
LSAN_OPTIONS=$(IFS=:; echo "${lsan[*]}")
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$build" --output-on-failure "$@"
