#!/usr/bin/env bash
# Reads PDFs over and over, to show that the parallel reading of their pages neither crashes nor lets a Cancel
# slip: the command line on a PDF, two runs at a time, each file compared with the first one's; then the
# desktop program's cancel test at eight threads. Ends with the count of runs, of failures and of crashes (a run
# ended by a signal, or one whose PDF reader process stopped: the reader runs in a process of its own, so that
# its crash ends only the run with a message) and the wall time of the whole, and exits non-zero when any run
# failed. Not part of
# ./test.sh: it takes minutes.
#   scripts/pdf-stress.sh [RUNS [CANCEL_RUNS]]   default 2000 and 500
#   PDF=FILE DEVICE=NAME INCLUDE_DIR=DIR   the PDF read (default: the real device's datasheet of REAL_DIR when it
#                                          is there, else the PDF fixture of the tests), its device and include
#                                          folder
#   REAL_DIR=DIR                           the real devices' folder (default ../shared/real)
#   BUILD_DIR=DIR                          a build with its tests (default build; built by scripts/setup.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-2000}
cancel_runs=${2:-500}
build=${BUILD_DIR:-$root/build}
real=${REAL_DIR:-$root/../shared/real}
case "$runs$cancel_runs" in
  '' | *[!0-9]*) echo "pdf-stress.sh: RUNS and CANCEL_RUNS must be whole numbers, not '$runs' '$cancel_runs'" >&2
                 exit 2 ;;
esac
whole_start=$SECONDS

if [ -z "${PDF:-}" ]; then
  if [ -f "$real/PIC24FJ64GA002.pdf" ]; then
    PDF=$real/PIC24FJ64GA002.pdf DEVICE=24FJ64GA002 INCLUDE_DIR=$real
  else
    PDF=$root/tests/data/pdf/datasheet.pdf DEVICE=24FJ128GA010 INCLUDE_DIR=$root/examples/include
  fi
fi
: "${DEVICE:?DEVICE names the device of PDF}" "${INCLUDE_DIR:?INCLUDE_DIR names its include folder}"
cli=$build/bin/vxt-bnf
[ -x "$cli" ] || { echo "no $cli: build with scripts/setup.sh --tests first"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run into a folder of its own: its outcome, as a word, on standard output.
run_once() {
  local out=$work/run-$1
  mkdir -p "$out"
  local status=0
  "$cli" -q --include-dir "$INCLUDE_DIR" --output-dir "$out" --standard "$build/bin/StandardSFR16.txt" \
    "$DEVICE" "$PDF" >/dev/null 2>"$out/err" || status=$?
  if [ "$status" -ge 128 ]; then
    echo "crash $((status - 128)) $(head -c 200 "$out/err" | tr '\n' ' ')"
  elif grep -q 'the PDF reader stopped' "$out/err"; then
    echo "crash of the reader: $(head -c 200 "$out/err" | tr '\n' ' ')"
  elif [ "$status" -ne 0 ]; then
    echo "failed $status $(head -c 200 "$out/err" | tr '\n' ' ')"
  elif ! cmp -s "$out/P$DEVICE.bnf" "$work/reference.bnf"; then
    echo "differs"
  else
    echo "ok"
  fi
  rm -rf "$out"
}
export -f run_once
export cli INCLUDE_DIR DEVICE PDF build work

mkdir -p "$work/first"
"$cli" -q --include-dir "$INCLUDE_DIR" --output-dir "$work/first" --standard "$build/bin/StandardSFR16.txt" \
  "$DEVICE" "$PDF"
cp "$work/first/P$DEVICE.bnf" "$work/reference.bnf"

echo "Reading $PDF $runs times, two runs at a time"
start=$SECONDS
seq "$runs" | xargs -P 2 -I{} bash -c 'run_once {}' >"$work/outcomes"
ok=$(grep -c '^ok$' "$work/outcomes" || true)
crashes=$(grep -c '^crash' "$work/outcomes" || true)
echo "command line: $runs runs, $ok gave the same file, $((runs - ok)) did not ($crashes crashes)" \
     "in $((SECONDS - start)) s"
grep -v '^ok$' "$work/outcomes" | sort | uniq -c | head -20 || true

cancel_failed=0
if [ "$cancel_runs" -gt 0 ]; then
  echo "Running the desktop program's cancel tests at eight threads $cancel_runs times"
  start=$SECONDS
  QT_QPA_PLATFORM=offscreen "$build/tests/presenter_tests" --gtest_filter='Threads/CancelledPdfRun.*8_threads' \
    --gtest_repeat="$cancel_runs" --gtest_brief=1 >"$work/cancel.log" 2>&1 || cancel_failed=$?
  passed=$(grep -c '^\[  PASSED  \]' "$work/cancel.log" || true)
  echo "cancel tests: $cancel_runs repeats, $passed passed whole, exit status $cancel_failed" \
       "in $((SECONDS - start)) s"
  [ "$cancel_failed" -eq 0 ] || grep -E 'Failure|FAILED|Expected|Which is' "$work/cancel.log" | head -20
fi

echo "pdf-stress: $runs runs of $(basename "$PDF"), $crashes crashes, $((runs - ok - crashes)) other failures;" \
     "cancel tests $cancel_runs repeats, exit status $cancel_failed; wall time $((SECONDS - whole_start)) s"
[ "$ok" -eq "$runs" ] && [ "$cancel_failed" -eq 0 ]
