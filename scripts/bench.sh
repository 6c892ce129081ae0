#!/usr/bin/env bash
# Benchmark of the BitName file generation. Builds vxt-bnf and vxt-bench (scripts/setup.sh --bench), generates the input sets (a device of
# about 3,500 registers with its datasheet at 1x, 2x and 4x, and one of about 4.5 MB) into out/bench, and measures
# whole runs of the real program vxt-bnf as processes of their own, each beside its reference in the same run,
# the runs taken in turn (median of RUNS runs; CPU time is user + system time of the process):
#   - each generated datasheet: vxt-bnf against `wc -l` over the same datasheet, and their ratio (target: 15x
#     this round, 8x after it), with vxt-bnf's page faults (the large case, 4.5mb: target under 1,500);
#   - the 4x datasheet against the 1x one: the ratio of vxt-bnf's times (target: at most 4x);
#   - both generated devices with an empty datasheet (the large case's target: at most 3 ms of CPU);
#   - the real device of ../shared/real, when present: CPU time of the whole run (target: at most 5 ms) beside
#     the fixed cost, the run with an empty datasheet;
#   - the peak memory of every run (target: under 32 MB);
#   - a PDF datasheet: the whole run of vxt-bnf from the PDF to the BitName file against `pdftotext -raw` alone on
#     the same PDF, wall time (target: at most 0.6x) and CPU time (target: at most 1.1x), on the real device's PDF
#     when present, else on a PDF of a few hundred pages made of the example datasheet
#     (tests/data/pdf/make_pdfs.py); left out when pdftotext is not installed or vxt-bnf reads no PDFs.
# The read of the settings file at a program's start: files of nearly 16 MiB (many values in UTF-8 with LF, with
# CR LF and in UTF-16LE; one long text; one long hex(1) text), each opened by the store in a child process of its
# own, in MB/s of CPU time (target: 50 MB/s).
# Then it runs the Google Benchmark cases (whole generation, datasheet read, include read, scan, assembly).
# It prints figures and targets only and fails only when something cannot be built or run, never because the
# machine is slow.
#   scripts/bench.sh                            everything
#   RUNS=15 scripts/bench.sh                    more runs per figure (default 7; the real device gets 3 times as many)
#   BUILD_DIR=DIR BENCH_DIR=DIR scripts/bench.sh   build and input folders (default build and out/bench)
#   REAL_DIR=DIR scripts/bench.sh               the real device's folder (default ../shared/real)
#   scripts/bench.sh --benchmark_filter=Scan    arguments go to the Google Benchmark run
#   scripts/bench.sh --no-google-benchmark      the process figures only
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${BENCH_DIR:-out/bench}
RUNS=${RUNS:-7}
REAL_DIR=${REAL_DIR:-../shared/real}
case "$RUNS" in
  '' | *[!0-9]* | 0) echo "bench.sh: RUNS must be a whole number above 0, not '$RUNS'" >&2; exit 2 ;;
esac
google=1
if [ "${1:-}" = --no-google-benchmark ]; then
  google=0
  shift
fi

# The programs and vxt-bench, whose generator, timing and settings read need no Google Benchmark.
BUILD_DIR=$BUILD_DIR scripts/setup.sh --bench >/dev/null
bin=$(cd "$BUILD_DIR/bin" && pwd)
bench=$bin/vxt-bench
bnf=$bin/vxt-bnf

mkdir -p "$OUT_DIR/result"
OUT_DIR=$(cd "$OUT_DIR" && pwd)
device=24FJ1024GB610
empty=$OUT_DIR/empty.txt
: >"$empty"

echo "Input sets in $OUT_DIR:"
for scale in 1 2 4; do
  "$bench" generate "$OUT_DIR" --scale "$scale" | sed -n 2p | sed 's/^/  /'
done
# A smaller device whose datasheet comes to about 4.5 MB.
"$bench" generate "$OUT_DIR/4.5mb" --registers 2900 | sed -n 2p | sed 's/^/  /'

# bnf_run DEVICE INCLUDE_DIR STANDARD DATASHEET: sets the array run to the command line of a whole run of vxt-bnf
# (the empty datasheet, which describes no register, is written all the same). Each pair of include folder and
# datasheet writes into a folder of its own, so that no run's file is weighed against another input's.
bnf_run() {
  local force=() result
  [ "$4" = "$empty" ] && force=(--force)
  result=$OUT_DIR/result/$(printf '%s' "$2/$4" | cksum | cut -d' ' -f1)
  mkdir -p "$result"
  run=("$bnf" --include-dir "$2" --output-dir "$result" --standard "$3" --private "$empty" "${force[@]}" "$1" "$4")
}

# check_run COMMAND...: one run, to see that it works and to bring its files into the page cache.
check_run() {
  "$@" >/dev/null || { echo "bench.sh: this run failed: $*" >&2; exit 2; }
}

# measure RUNS COMMAND... [::: COMMAND...]...: the commands run in turn RUNS times each; prints per command
# "wall_ms cpu_ms peak_mb exit_status" (medians of the times, the largest peak).
measure() {
  local runs=$1
  shift
  "$bench" time --runs "$runs" "$@"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }
# verdict FIGURE LIMIT: "ok" when the figure is at most the limit, else "over".
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "-" && a + 0 <= b + 0) ? "ok" : "over" }'; }

# All the generated sets' runs in one measurement, taken in turn, so that every figure meets the same load.
sets=(1x 4.5mb 2x 4x)
declare -A sheet_of cpu_of faults_of
commands=()
for set in "${sets[@]}"; do
  case "$set" in
    4.5mb) dir=$OUT_DIR/4.5mb sheet=$OUT_DIR/4.5mb/datasheet-1x-$device.txt ;;
    *) dir=$OUT_DIR sheet=$OUT_DIR/datasheet-$set-$device.txt ;;
  esac
  sheet_of[$set]=$sheet
  bnf_run "$device" "$dir" "$dir/StandardSFR16.txt" "$sheet"
  check_run "${run[@]}"
  check_run wc -l "$sheet"
  commands+=(wc -l "$sheet" ::: "${run[@]}" :::)
done
bnf_run "$device" "$OUT_DIR" "$OUT_DIR/StandardSFR16.txt" "$empty"
check_run "${run[@]}"
commands+=("${run[@]}" :::)
bnf_run "$device" "$OUT_DIR/4.5mb" "$OUT_DIR/4.5mb/StandardSFR16.txt" "$empty"
check_run "${run[@]}"
commands+=("${run[@]}")
measured=$(measure "$RUNS" "${commands[@]}")

peaks=()
echo
echo "Whole runs of vxt-bnf against wc -l over the same datasheet, as processes ($RUNS runs each, in turn; medians;"
echo "4.5mb is the large case, whose target is 15x this round and 8x after it; faults are vxt-bnf's page faults):"
printf '  %-6s %6s %12s %14s %7s %12s %22s %9s %7s\n' input MB "wc -l CPU" "vxt-bnf CPU" ratio "(target)" \
  "wall wc -l / vxt-bnf" "peak" "faults"
{
  for set in "${sets[@]}"; do
    read -r wc_wall wc_cpu _ _ _
    read -r bnf_wall bnf_cpu bnf_peak _ bnf_faults
    cpu_of[$set]=$bnf_cpu
    faults_of[$set]=$bnf_faults
    peaks+=("$set:$bnf_peak")
    mb=$(awk -v b="$(wc -c <"${sheet_of[$set]}")" 'BEGIN { printf "%.1f", b / 1e6 }')
    r=$(ratio "$bnf_cpu" "$wc_cpu")
    printf '  %-6s %6s %9s ms %11s ms %6sx %12s %10s / %8s ms %6s MB %7s\n' "$set" "$mb" "$wc_cpu" "$bnf_cpu" "$r" \
      "(15x: $(verdict "$r" 15))" "$wc_wall" "$bnf_wall" "$bnf_peak" "$bnf_faults"
  done
  read -r _ empty_cpu _ _ empty_faults
  read -r _ large_empty_cpu _ _ large_empty_faults
} <<<"$measured"

echo
r=$(ratio "${cpu_of[4x]}" "${cpu_of[1x]}")
printf '4x datasheet against 1x: vxt-bnf CPU %s ms against %s ms, ratio %sx (target <= 4x: %s)\n' \
  "${cpu_of[4x]}" "${cpu_of[1x]}" "$r" "$(verdict "$r" 4)"
echo "The same devices with an empty datasheet (include read, assembly, start-up), CPU time:"
printf '  1x device     %8s ms   %6s page faults\n' "$empty_cpu" "$empty_faults"
printf '  large case    %8s ms   %6s page faults   (target <= 3 ms: %s)\n' "$large_empty_cpu" "$large_empty_faults" \
  "$(verdict "$large_empty_cpu" 3)"
printf 'Page faults of the large case: %s (target < 1500: %s)\n' "${faults_of[4.5mb]}" \
  "$(verdict "${faults_of[4.5mb]}" 1499)"

echo
if [ -d "$REAL_DIR" ] && [ -f "$REAL_DIR/PIC24FJ64GA002-datasheet.txt" ]; then
  real=$(cd "$REAL_DIR" && pwd)
  sheet=$real/PIC24FJ64GA002-datasheet.txt
  standard=$(pwd)/dictionaries/StandardSFR16.txt
  bnf_run 24FJ64GA002 "$real" "$standard" "$empty"
  fixed=("${run[@]}")
  bnf_run 24FJ64GA002 "$real" "$standard" "$sheet"
  check_run "${run[@]}"
  check_run "${fixed[@]}"
  measured=$(measure $((RUNS * 3)) "${run[@]}" ::: "${fixed[@]}" ::: wc -l "$sheet")
  { read -r _ real_cpu real_peak _ real_faults; read -r _ fixed_cpu _ _ fixed_faults; read -r _ wc_cpu _ _ _; } \
    <<<"$measured"
  peaks+=("real:$real_peak")
  mb=$(awk -v b="$(wc -c <"$sheet")" 'BEGIN { printf "%.2f", b / 1e6 }')
  echo "Real device 24FJ64GA002 ($mb MB datasheet), $((RUNS * 3)) runs each, in turn, CPU time (medians):"
  printf '  whole run      %8s ms   %6s page faults   %sx wc -l   (target <= 5 ms: %s)\n' "$real_cpu" "$real_faults" \
    "$(ratio "$real_cpu" "$wc_cpu")" "$(verdict "$real_cpu" 5)"
  printf '  fixed cost     %8s ms   %6s page faults   (the same run with an empty datasheet)\n' "$fixed_cpu" "$fixed_faults"
  printf '  wc -l          %8s ms   (over the same datasheet)\n' "$wc_cpu"
else
  echo "Real device: $REAL_DIR is not present, its figure is left out."
fi

echo
if ! command -v pdftotext >/dev/null; then
  echo "PDF datasheet: pdftotext is not installed (poppler-utils), its figures are left out."
else
  if [ -f "$REAL_DIR/PIC24FJ64GA002.pdf" ]; then
    real=$(cd "$REAL_DIR" && pwd)
    pdf=$real/PIC24FJ64GA002.pdf
    bnf_run 24FJ64GA002 "$real" "$(pwd)/dictionaries/StandardSFR16.txt" "$pdf"
  else
    pdf=$OUT_DIR/example-x25.pdf
    python3 tests/data/pdf/make_pdfs.py examples/PIC24FJ128GA010-datasheet.txt "$pdf" --repeat 25
    bnf_run 24FJ128GA010 "$(pwd)/examples/include" "$(pwd)/dictionaries/StandardSFR16.txt" "$pdf"
  fi
  if "${run[@]}" >/dev/null 2>&1; then
    raw=(pdftotext -q -raw -nopgbrk -enc UTF-8 "$pdf" "$OUT_DIR/result/raw.txt")
    check_run "${raw[@]}"
    measured=$(measure $((RUNS * 3)) "${run[@]}" ::: "${raw[@]}")
    { read -r pdf_wall pdf_cpu pdf_peak _; read -r raw_wall raw_cpu _ _; } <<<"$measured"
    pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
    echo "PDF datasheet $(basename "$pdf") (${pages:-?} pages), $((RUNS * 3)) runs each, in turn (medians):"
    printf '  %-44s %9s %9s\n' "" "wall" "CPU"
    printf '  %-44s %6s ms %6s ms   (peak memory %s MB)\n' "vxt-bnf, the whole run from the PDF" "$pdf_wall" \
      "$pdf_cpu" "$pdf_peak"
    printf '  %-44s %6s ms %6s ms\n' "pdftotext -raw alone" "$raw_wall" "$raw_cpu"
    w=$(awk -v a="$pdf_wall" -v b="$raw_wall" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    c=$(awk -v a="$pdf_cpu" -v b="$raw_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '  %-44s %8sx %8sx   (targets <= 0.6x: %s, <= 1.1x: %s)\n' "ratio" "$w" "$c" "$(verdict "$w" 0.6)" \
      "$(verdict "$c" 1.1)"
  else
    echo "PDF datasheet: this vxt-bnf reads no PDFs, its figures are left out."
  fi
fi

echo
"$bench" settings "$OUT_DIR/settings" --runs "$RUNS"

echo
largest=0
shown=
for p in "${peaks[@]}"; do
  largest=$(awk -v a="$largest" -v b="${p#*:}" 'BEGIN { print (b > a) ? b : a }')
  shown+="${shown:+, }${p%%:*} ${p#*:} MB"
done
printf 'Peak memory of vxt-bnf: %s; largest %s MB (target < 32 MB: %s)\n' "$shown" "$largest" \
  "$(awk -v a="$largest" 'BEGIN { print a < 32 ? "ok" : "over" }')"

if [ "$google" = 1 ]; then
  echo
  echo "Google Benchmark (CPU time is the figure to compare; the machine's load shows in Time):"
  "$bench" --input "$OUT_DIR" "$@"
fi
