#!/usr/bin/env bash
# Peak memory of vxt-bnf on datasheets of about 200 MB, ordinary and hostile, measured with /usr/bin/time -v
# (its "Maximum resident set size"), one process per run:
#   - the generated device's datasheet at the scale that gives about 200 MB, with CR LF and with CR alone;
#   - 200 MB of bit lines of one register, with descriptions of 1 KiB, 64 KiB, 1 MiB and 15 MiB;
#   - one line of 200 MB, and a sparse file of 10 GB of NUL bytes (both refused at their first 16 MiB).
# It prints the peak of each run, its exit status and the largest peak against the target of 256 MB; it fails
# only when something cannot be built or run, never because of a figure.
#   scripts/memory.sh                      everything
#   BUILD_DIR=DIR MEMORY_DIR=DIR scripts/memory.sh   build and input folders (default build and out/memory)
#   MEMORY_MB=N scripts/memory.sh          the size of the inputs in MB (default 200)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=${MEMORY_DIR:-out/memory}
MB=${MEMORY_MB:-200}
case "$MB" in
  '' | *[!0-9]* | 0) echo "memory.sh: MEMORY_MB must be a whole number above 0, not '$MB'" >&2; exit 2 ;;
esac
if [ ! -x /usr/bin/time ]; then
  echo "memory.sh: /usr/bin/time is missing (Debian package time)" >&2
  exit 2
fi

BUILD_DIR=$BUILD_DIR scripts/setup.sh --bench >/dev/null
bin=$(cd "$BUILD_DIR/bin" && pwd)
bnf=$bin/vxt-bnf

mkdir -p "$OUT_DIR/result" "$OUT_DIR/inc"
OUT_DIR=$(cd "$OUT_DIR" && pwd)
bytes=$((MB * 1000 * 1000))
empty=$OUT_DIR/empty.txt
: >"$empty"

# The generated device, at the smallest scale whose datasheet reaches the size.
device=24FJ1024GB610
"$bin/vxt-bench" generate "$OUT_DIR/gen" --scale 1 >/dev/null
one=$(wc -c <"$OUT_DIR/gen/datasheet-1x-$device.txt")
scale=$(((bytes + one - 1) / one))
generated=$OUT_DIR/gen/datasheet-${scale}x-$device.txt
[ -f "$generated" ] || "$bin/vxt-bench" generate "$OUT_DIR/gen" --scale "$scale" >/dev/null
cr_only=$OUT_DIR/generated-cr.txt
[ -f "$cr_only" ] || tr -d '\n' <"$generated" >"$cr_only"

# A small device of one register whose bit lines fill the datasheet.
printf '[REGSTART]\r\nCTL EQU 0X0200\r\n[REGEND]\r\n' >"$OUT_DIR/inc/P24MEM1.PPI"
# bit_lines FILE DESCRIPTION_BYTES: the heading of CTL, then bit lines of bit 0 up to the size.
bit_lines() {
  [ -f "$1" ] && return
  awk -v total="$bytes" -v width="$2" 'BEGIN {
    printf "REGISTER 4-1: CTL: Control register\r\n"
    d = "Described"; while (length(d) < width) d = d d; d = substr(d, 1, width)
    for (i = 0; written < total; i++) { line = "bit 0 B" i ": " d "\r\n"; printf "%s", line; written += length(line) }
  }' >"$1"
}
bit_lines "$OUT_DIR/bits-1k.txt" 1024
bit_lines "$OUT_DIR/bits-64k.txt" 65536
bit_lines "$OUT_DIR/bits-1m.txt" 1048576
bit_lines "$OUT_DIR/bits-15m.txt" 15728640
[ -f "$OUT_DIR/one-line.txt" ] || head -c "$bytes" /dev/zero | tr '\0' 'x' >"$OUT_DIR/one-line.txt"
[ -f "$OUT_DIR/sparse-10g.txt" ] || truncate -s 10G "$OUT_DIR/sparse-10g.txt"

# peak LABEL DEVICE INCLUDE_DIR DATASHEET: one run under /usr/bin/time -v; prints the peak and the exit status.
largest=0
peak() {
  local label=$1 device=$2 inc=$3 sheet=$4 status=0
  /usr/bin/time -v -o "$OUT_DIR/time.txt" "$bnf" --include-dir "$inc" --output-dir "$OUT_DIR/result" \
    --standard "$empty" --private "$empty" "$device" "$sheet" >/dev/null 2>"$OUT_DIR/stderr.txt" || status=$?
  local kb
  kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$OUT_DIR/time.txt")
  [ -n "$kb" ] || { echo "memory.sh: no figure from /usr/bin/time for $label" >&2; exit 2; }
  local mb
  mb=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')
  largest=$(awk -v a="$largest" -v b="$mb" 'BEGIN { print (b > a) ? b : a }')
  local size
  size=$(awk -v b="$(stat -c %s "$sheet")" 'BEGIN { printf "%.0f", b / 1e6 }')
  printf '  %-42s %7s MB %8s MB   exit %s  %s\n' "$label" "$size" "$mb" "$status" "$(head -c 90 "$OUT_DIR/stderr.txt" | head -n 1)"
}

echo "Peak memory of vxt-bnf (maximum resident set size from /usr/bin/time -v), one run each:"
printf '  %-42s %10s %11s\n' datasheet size peak
peak "generated device, ${scale}x, CR LF" "$device" "$OUT_DIR/gen" "$generated"
peak "generated device, ${scale}x, CR alone" "$device" "$OUT_DIR/gen" "$cr_only"
peak "bit lines with 1 KiB descriptions" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/bits-1k.txt"
peak "bit lines with 64 KiB descriptions" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/bits-64k.txt"
peak "bit lines with 1 MiB descriptions" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/bits-1m.txt"
peak "bit lines with 15 MiB descriptions" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/bits-15m.txt"
peak "one line" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/one-line.txt"
peak "sparse file of 10 GB (NUL bytes)" 24MEM1 "$OUT_DIR/inc" "$OUT_DIR/sparse-10g.txt"
printf 'Largest peak: %s MB (target < 256 MB: %s)\n' "$largest" "$(awk -v a="$largest" 'BEGIN { print a < 256 ? "ok" : "over" }')"
