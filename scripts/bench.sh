#!/usr/bin/env bash
# Benchmark of a whole generation on a large generated device. Builds the benchmark, generates the input
# set (include file of about 3,500 registers, converted datasheet at 1x, 2x and 4x its size, standard
# description file) into out/bench, times one whole generation per datasheet size as a process of its own
# beside `wc -l` over the same datasheet, then runs the Google Benchmark cases (whole generation, datasheet
# read, include read, scan, assembly). It prints figures only and fails only when something cannot be built
# or run, never because the machine is slow.
#   scripts/bench.sh                    everything
#   RUNS=9 scripts/bench.sh             more runs per figure (default 5; the median is printed)
#   scripts/bench.sh --benchmark_filter=Scan   arguments go to the Google Benchmark run
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${BENCH_DIR:-out/bench}
RUNS=${RUNS:-5}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target vxt-bench >/dev/null
bench="$BUILD_DIR/bin/vxt-bench"

mkdir -p "$OUT_DIR"
echo "Input set in $OUT_DIR:"
for scale in 1 2 4; do
  "$bench" generate "$OUT_DIR" --scale "$scale" | sed -n 2p | sed 's/^/  /'
done

# Median of the wall times (milliseconds) of RUNS runs of a command.
median_ms() {
  local times=() start end
  for ((i = 0; i < RUNS; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

echo
echo "Whole generation as one process against wc -l over the same datasheet (median of $RUNS runs, wall ms):"
printf '  %-6s %9s %10s %12s %8s %10s\n' scale "MB" "wc -l" generation ratio "peak MB"
for scale in 1 2 4; do
  sheet=$(ls "$OUT_DIR"/datasheet-"$scale"x-*.txt)
  mb=$(awk -v b="$(wc -c <"$sheet")" 'BEGIN { printf "%.1f", b / 1e6 }')
  bnf="$OUT_DIR/P$scale.bnf"
  "$bench" once "$OUT_DIR" --scale "$scale" --out "$bnf" >/dev/null  # warms the page cache
  wc_ms=$(median_ms wc -l "$sheet")
  gen_ms=$(median_ms "$bench" once "$OUT_DIR" --scale "$scale" --out "$bnf" --quiet)
  peak=$("$bench" once "$OUT_DIR" --scale "$scale" --out "$bnf" | sed -n 's/.*peak memory \([0-9.]*\) MB.*/\1/p')
  ratio=$(awk -v a="$gen_ms" -v b="$wc_ms" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')
  printf '  %-6s %9s %10s %12s %8s %10s\n' "${scale}x" "$mb" "$wc_ms" "$gen_ms" "$ratio" "$peak"
done

echo
echo "Google Benchmark (CPU time is the figure to compare; the machine's load shows in Time):"
"$bench" --input "$OUT_DIR" "$@"
