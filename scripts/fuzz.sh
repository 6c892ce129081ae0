#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs each one.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#     SECONDS_PER_TARGET  default 20; "scripts/fuzz.sh 600" is the long run
#     TARGET              fuzz_include_reader, fuzz_generation, fuzz_description_files, fuzz_datasheet_scanner,
#                         fuzz_settings_file (default: all five)
#   FUZZ_BUILD_DIR=DIR    build folder (default <repo>/build-fuzz)
#   VXT_WERROR=ON         warnings are errors (CI); OFF when not set
# The folder is configured on every run, so that a changed VXT_WERROR reaches it; the build runs on every
# processor (CMAKE_BUILD_PARALLEL_LEVEL sets fewer; see scripts/lib/jobs.sh).
# Each target first replays the inputs of tests/fuzz/regressions/<target>/, then fuzzes with a work corpus in
# the build folder (new inputs go there) and the committed seeds of tests/fuzz/corpus/<target>/ (never changed).
# Crash, leak and timeout files go to <build>/fuzz-artifacts/<target>/. Exits non-zero when any target fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/jobs.sh"
seconds=${1:-20}
if [ $# -gt 0 ]; then shift; fi
all_targets=(fuzz_include_reader fuzz_generation fuzz_description_files fuzz_datasheet_scanner fuzz_settings_file)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS_PER_TARGET must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in
    *" $t "*) ;;
    *) echo "fuzz.sh: unknown target '$t' (known: ${all_targets[*]})" >&2; exit 2 ;;
  esac
done

# Largest input per target: a little above the largest seed.
max_len() {
  case "$1" in
    fuzz_include_reader) echo 16384 ;;
    fuzz_generation) echo 24576 ;;
    fuzz_description_files) echo 40960 ;;
    fuzz_datasheet_scanner) echo 24576 ;;
    fuzz_settings_file) echo 8192 ;;
  esac
}

# The "fuzz" configure preset (clang, the fuzz targets alone), in the build folder chosen.
(cd "$root" && cmake --preset fuzz -B "$build" -DVXT_WERROR="${VXT_WERROR:-OFF}" >/dev/null)
cmake --build "$build" --target "${targets[@]}"

# A quarantine of 64 MB (not the default 256 MB) keeps every block freed by one run out of reuse for that run, which
# is all a use-after-free needs (no state is kept from one run to the next), and spares the page faults of ever new
# memory that cost the short runs a third of their speed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for t in "${targets[@]}"; do
  bin=$build/fuzz/$t
  seeds=$root/tests/fuzz/corpus/$t
  work=$build/fuzz-corpus/$t
  artifacts=$build/fuzz-artifacts/$t
  log=$build/fuzz-logs/$t.log
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  opts=(-timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" -artifact_prefix="$artifacts/")
  if [ -f "$root/tests/fuzz/$t.dict" ]; then opts+=(-dict="$root/tests/fuzz/$t.dict"); fi

  # Inputs that once failed must keep passing.
  regressions=$root/tests/fuzz/regressions/$t
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$bin" "${opts[@]}" "$regressions"/* >"$log.regressions" 2>&1; then
      echo "$t: a regression input fails again; see $log.regressions"
      grep -E 'Running: |ERROR|runtime error|invariant broken' "$log.regressions" | head -5 || true
      failed=1
      continue
    fi
  fi

  status=0
  "$bin" "${opts[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  secs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" | tail -1)
  corpus=$(grep -Eo 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  if [ "$status" -eq 0 ] && [ -n "$runs" ]; then
    rate=$((runs / (secs > 0 ? secs : 1)))
    echo "$t: $runs executions in ${secs} s ($rate exec/s), corpus $corpus (files/bytes)"
  else
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    kind=$(grep -Eo 'invariant broken: .*|runtime error: .*' "$log" | head -1 || true)
    [ -n "$kind" ] || kind=$(grep -Eo 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer): .*' "$log" | head -1 || true)
    echo "$t: FAILED (exit $status) ${kind:-see the log}"
    echo "  artifact: ${artifact:-none written}; log: $log"
    echo "  replay:   $bin $artifact"
    failed=1
  fi
done
exit "$failed"
