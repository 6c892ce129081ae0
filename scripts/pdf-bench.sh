#!/usr/bin/env bash
# Benchmark of the PDF reading: the whole run of vxt-bnf from a PDF to the BitName file beside
# `pdftotext -raw -nopgbrk -enc UTF-8 PDF /dev/null` alone on the same PDF, both on the same processors (the first
# 2, then the first 4 of those this process may use, with taskset), the runs taken in turn, RUNS runs each:
#   - the real device's datasheet (../shared/real/PIC24FJ64GA002.pdf, device 24FJ64GA002) and the family
#     reference manual's section (FRM-Interrupts-DS70214B.pdf, device 33FJ128MC802), when present;
#   - else the PDF fixture of the tests (tests/data/pdf/datasheet.pdf, device 24FJ128GA010 of examples/include).
# Medians of the wall time, of the CPU time (user + system, child processes included) and of the peak memory (GNU
# time's maximum resident set size of the whole run: on Linux, the largest of the program and of its child
# processes), the ratios vxt-bnf / pdftotext, and the targets: wall at most 0.6x on 2 processors and 0.4x on 4,
# CPU at most 1.1x, peak under 40 MB. It prints the figures and fails only when a run fails, never because of a
# figure.
#   scripts/pdf-bench.sh
#   RUNS=N                 runs per figure (default 11)
#   BUILD_DIR=DIR          build folder (default build; built by scripts/setup.sh --bench)
#   REAL_DIR=DIR           the real devices' folder (default ../shared/real)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-11}
REAL_DIR=${REAL_DIR:-../shared/real}
case "$RUNS" in
  '' | *[!0-9]* | 0) echo "pdf-bench.sh: RUNS must be a whole number above 0, not '$RUNS'" >&2; exit 2 ;;
esac

# The programs, pdftotext and /usr/bin/time.
BUILD_DIR=$BUILD_DIR scripts/setup.sh --bench >/dev/null
bnf=$(cd "$BUILD_DIR/bin" && pwd)/vxt-bnf
standard=$(pwd)/dictionaries/StandardSFR16.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty.txt
: >"$empty"

# The PDFs measured, as "DEVICE INCLUDE_DIR PDF".
sets=()
if [ -f "$REAL_DIR/PIC24FJ64GA002.pdf" ]; then
  real=$(cd "$REAL_DIR" && pwd)
  sets+=("24FJ64GA002 $real $real/PIC24FJ64GA002.pdf")
  [ -f "$real/FRM-Interrupts-DS70214B.pdf" ] && sets+=("33FJ128MC802 $real $real/FRM-Interrupts-DS70214B.pdf")
else
  echo "$REAL_DIR has no PIC24FJ64GA002.pdf: measuring the PDF fixture of the tests instead."
  sets+=("24FJ128GA010 $(pwd)/examples/include $(pwd)/tests/data/pdf/datasheet.pdf")
fi

# The processors this process may use, one number a line, from a list such as "0-3,8,10-11".
allowed_processors() {
  local list
  list=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
  tr ',' '\n' <<<"$list" | awk -F- '{ last = (NF > 1) ? $2 : $1; for (n = $1; n <= last; n++) print n }'
}
mapfile -t processors < <(allowed_processors)
count=${#processors[@]}
# processor_set N: the first N allowed processors as a taskset list (all of them when there are fewer).
processor_set() {
  local n=$1
  [ "$n" -le "$count" ] || n=$count
  local IFS=,
  echo "${processors[*]:0:$n}"
}

# timed_run OUT COMMAND...: one run on the processors of $cpus; appends "wall_ms cpu_ms peak_kb" to OUT. Wall and
# CPU time come from the shell's time (milliseconds, the CPU time of every process that the run waited for), the
# peak from /usr/bin/time; a failed run ends the benchmark with its messages.
timed_run() {
  local out=$1
  shift
  local status=0 wall user sys TIMEFORMAT='%3R %3U %3S'
  { time /usr/bin/time -f %M -o "$work/peak" taskset -c "$cpus" "$@" >/dev/null 2>"$work/err"; } \
    2>"$work/time" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "pdf-bench.sh: this run failed with exit status $status: $*" >&2
    cat "$work/err" >&2
    exit 2
  fi
  read -r wall user sys <"$work/time"
  awk -v w="$wall" -v u="$user" -v s="$sys" -v p="$(tail -n 1 "$work/peak")" \
    'BEGIN { printf "%.0f %.0f %s\n", w * 1000, (u + s) * 1000, p }' >>"$out"
}

# median FILE COLUMN: the median of a column of numbers.
median() {
  sort -n -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# verdict FIGURE LIMIT: "ok" when the figure is at most the limit, else "over".
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "-" && a + 0 <= b + 0) ? "ok" : "over" }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "vxt-bnf, the whole run from the PDF to the BitName file, beside pdftotext -raw -nopgbrk -enc UTF-8 alone"
echo "on the same PDF and processors; $RUNS runs each, in turn, medians; the ratio is vxt-bnf / pdftotext. CPU is"
echo "user + system time, child processes included. Peak is GNU time's maximum resident set size of the whole run,"
echo "which on Linux is the largest of the program and of its child processes (such as a reader process of its own)."
if [ "$count" -lt 4 ]; then
  echo "This machine lets this process use $count processor(s), fewer than 4: the runs use what there is."
fi

for set in "${sets[@]}"; do
  read -r device include pdf <<<"$set"
  bnf_run=("$bnf" -q --include-dir "$include" --output-dir "$work" --standard "$standard" --private "$empty"
           "$device" "$pdf")
  raw_run=(pdftotext -raw -nopgbrk -enc UTF-8 "$pdf" /dev/null)
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)
  echo
  echo "$(basename "$pdf") (${pages:-?} pages), device $device:"
  printf '  %-22s %10s %10s %11s %9s   %s\n' "" vxt-bnf pdftotext ratio target ""
  shown=
  for wanted in 2 4; do
    cpus=$(processor_set "$wanted")
    if [ "$cpus" = "$shown" ]; then
      echo "  on $wanted processors: not measured, this process may use only those above"
      continue
    fi
    shown=$cpus
    n=$(tr ',' '\n' <<<"$cpus" | wc -l)
    wall_target=0.6
    [ "$n" -ge 4 ] && wall_target=0.4
    note=
    [ "$n" -lt "$wanted" ] && note=" (of $wanted wanted)"
    : >"$work/bnf.times"
    : >"$work/raw.times"
    # One run of each first, to see that it works and to bring the files into the page cache.
    timed_run "$work/warm.times" "${bnf_run[@]}"
    timed_run "$work/warm.times" "${raw_run[@]}"
    for _ in $(seq "$RUNS"); do
      timed_run "$work/bnf.times" "${bnf_run[@]}"
      timed_run "$work/raw.times" "${raw_run[@]}"
    done
    bnf_wall=$(median "$work/bnf.times" 1) raw_wall=$(median "$work/raw.times" 1)
    bnf_cpu=$(median "$work/bnf.times" 2) raw_cpu=$(median "$work/raw.times" 2)
    bnf_peak=$(mb "$(median "$work/bnf.times" 3)") raw_peak=$(mb "$(median "$work/raw.times" 3)")
    w=$(ratio "$bnf_wall" "$raw_wall")
    c=$(ratio "$bnf_cpu" "$raw_cpu")
    echo "  on $n processor(s)$note, taskset -c $cpus:"
    printf '  %-22s %7s ms %7s ms %10sx %9s   %s\n' "  wall" "$bnf_wall" "$raw_wall" "$w" "<= ${wall_target}x" \
      "$(verdict "$w" "$wall_target")"
    printf '  %-22s %7s ms %7s ms %10sx %9s   %s\n' "  CPU" "$bnf_cpu" "$raw_cpu" "$c" "<= 1.1x" "$(verdict "$c" 1.1)"
    printf '  %-22s %7s MB %7s MB %11s %9s   %s\n' "  peak memory" "$bnf_peak" "$raw_peak" "" "< 40 MB" \
      "$(awk -v a="$bnf_peak" 'BEGIN { print a < 40 ? "ok" : "over" }')"
  done
done
