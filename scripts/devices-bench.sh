#!/usr/bin/env bash
# Benchmark of several devices in one run: 8 devices from one PDF in one run of vxt-bnf beside the same 8 devices
# run one by one, and beside one device's run alone, on the first 4 processors this process may use (taskset).
# The 8 include files are made in a scratch folder at each start: copies of the real device's include file
# (../shared/real/P24FJ64GA002.PPI, with its datasheet PIC24FJ64GA002.pdf) under the names of its family, each
# with a few registers left out; without it, of the example device with the PDF fixture of the tests. Medians of
# the wall and CPU time of RUNS runs each, taken in turn; the target: the whole run at most 1.5x one device's run
# in wall time. The PDF reader's readings of the PDF are counted with strace (one more run of each), and every device's file
# of the one run is compared with its file of its own run. It prints the figures and fails only when a run fails
# or a file differs, never because of a figure.
#   scripts/devices-bench.sh
#   RUNS=N        runs per figure (default 5)
#   BUILD_DIR=DIR build folder (default build; built by scripts/setup.sh --bench)
#   REAL_DIR=DIR  the real devices' folder (default ../shared/real)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-5}
REAL_DIR=${REAL_DIR:-../shared/real}
case "$RUNS" in
  '' | *[!0-9]* | 0) echo "devices-bench.sh: RUNS must be a whole number above 0, not '$RUNS'" >&2; exit 2 ;;
esac

BUILD_DIR=$BUILD_DIR scripts/setup.sh --bench >/dev/null
bnf=$(cd "$BUILD_DIR/bin" && pwd)/vxt-bnf
standard=$(pwd)/dictionaries/StandardSFR16.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inc" "$work/set" "$work/one"
: >"$work/empty.txt"

if [ -f "$REAL_DIR/PIC24FJ64GA002.pdf" ] && [ -f "$REAL_DIR/P24FJ64GA002.PPI" ]; then
  source_include=$REAL_DIR/P24FJ64GA002.PPI
  pdf=$(cd "$REAL_DIR" && pwd)/PIC24FJ64GA002.pdf
  devices=(24FJ16GA002 24FJ32GA002 24FJ48GA002 24FJ64GA002 24FJ16GA004 24FJ32GA004 24FJ48GA004 24FJ64GA004)
else
  echo "$REAL_DIR has no PIC24FJ64GA002.pdf: measuring the PDF fixture of the tests instead."
  source_include=examples/include/P24FJ128GA010.PPI
  pdf=$(pwd)/tests/data/pdf/datasheet.pdf
  devices=(24FJ32GA010 24FJ48GA010 24FJ64GA010 24FJ96GA010 24FJ128GA010 24FJ32GA008 24FJ64GA008 24FJ128GA008)
fi
# Device n (from 0) leaves out every register line whose place in the register section is n + 2 modulo 11.
for n in "${!devices[@]}"; do
  awk -v n="$n" '/\[REGSTART/ { inside = 1; print; next } /\[REGEND\]/ { inside = 0 }
    inside && / EQU 0X/ { if (++count % 11 == (n + 2) % 11) next } { print }' \
    "$source_include" >"$work/inc/P${devices[$n]}.PPI"
done
list=$(IFS=,; echo "${devices[*]}")

allowed=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
cpus=$(tr ',' '\n' <<<"$allowed" | awk -F- '{ last = (NF > 1) ? $2 : $1; for (n = $1; n <= last; n++) print n }' |
  head -n 4 | paste -sd,)
count=$(tr ',' '\n' <<<"$cpus" | wc -l)

empty=$work/empty.txt
common=(-q --include-dir "$work/inc" --standard "$standard" --private "$empty")
set_run=("$bnf" "${common[@]}" --output-dir "$work/set" "$list" "$pdf")
one_run() { "$bnf" "${common[@]}" --output-dir "$work/one" "$1" "$pdf"; }
each_run() { for d in "${devices[@]}"; do one_run "$d"; done; }

# timed OUT COMMAND...: appends "wall_ms cpu_ms" of one run on $cpus to OUT; a failed run ends the benchmark.
timed() {
  local out=$1 status=0 wall user sys TIMEFORMAT='%3R %3U %3S'
  shift
  { time taskset -c "$cpus" "$@" >/dev/null 2>"$work/err"; } 2>"$work/time" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "devices-bench.sh: this run failed with exit status $status: $*" >&2
    cat "$work/err" >&2
    exit 2
  fi
  read -r wall user sys <"$work/time"
  awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f %.0f\n", w * 1000, (u + s) * 1000 }' >>"$out"
}
median() {
  sort -n -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# pdf_reads COMMAND...: how many times the run started the PDF reader program on the PDF (its starts that only
# check the program, with --check, left out).
pdf_reads() {
  command -v strace >/dev/null || { echo "- (no strace)"; return; }
  strace -f -qq -s 256 -e trace=execve -o "$work/trace" "$@" >/dev/null 2>&1
  grep 'execve(".*vxt-pdfread[^"]*",.* = 0$' "$work/trace" | grep -vc '"--check"' || true
}

# The one-by-one runs as one command, for time and strace.
each_command=(bash -c "$(declare -p bnf pdf work devices common); $(declare -f one_run each_run); each_run")
: >"$work/set.times" && : >"$work/single.times" && : >"$work/each.times"
timed "$work/warm" "${set_run[@]}"
for _ in $(seq "$RUNS"); do
  timed "$work/set.times" "${set_run[@]}"
  timed "$work/single.times" "$bnf" "${common[@]}" --output-dir "$work/one" "${devices[3]}" "$pdf"
  timed "$work/each.times" "${each_command[@]}"
done

differ=0
for d in "${devices[@]}"; do
  cmp -s "$work/set/P$d.bnf" "$work/one/P$d.bnf" || { echo "devices-bench.sh: P$d.bnf differs" >&2; differ=1; }
done

set_wall=$(median "$work/set.times" 1) set_cpu=$(median "$work/set.times" 2)
single_wall=$(median "$work/single.times" 1) single_cpu=$(median "$work/single.times" 2)
each_wall=$(median "$work/each.times" 1) each_cpu=$(median "$work/each.times" 2)
r=$(ratio "$set_wall" "$single_wall")
verdict=$(awk -v a="$r" 'BEGIN { print (a != "-" && a + 0 <= 1.5) ? "ok" : "over" }')

echo "vxt-bnf, ${#devices[@]} devices from $(basename "$pdf") in one run, beside one device's run and the same"
echo "devices one by one; on $count processor(s), taskset -c $cpus; $RUNS runs each, in turn, medians."
[ "$count" -lt 4 ] && echo "This process may use $count processor(s), fewer than the 4 of the target."
printf '  %-28s %9s %9s %11s\n' "" wall CPU "PDF reads"
printf '  %-28s %6s ms %6s ms %11s\n' "${#devices[@]} devices, one run" "$set_wall" "$set_cpu" \
  "$(pdf_reads "${set_run[@]}")"
printf '  %-28s %6s ms %6s ms %11s\n' "1 device (${devices[3]})" "$single_wall" "$single_cpu" \
  "$(pdf_reads "$bnf" "${common[@]}" --output-dir "$work/one" "${devices[3]}" "$pdf")"
printf '  %-28s %6s ms %6s ms %11s\n' "${#devices[@]} devices, one by one" "$each_wall" "$each_cpu" \
  "$(pdf_reads "${each_command[@]}")"
echo "  one run / one device, wall: ${r}x (target <= 1.5x): $verdict;" \
  "one run / one by one: $(ratio "$set_wall" "$each_wall")x"
[ "$differ" -eq 0 ] && echo "  every device's file of the one run is the file of its own run"
exit "$differ"
