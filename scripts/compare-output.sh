#!/usr/bin/env bash
# Proves that the BitName files are unchanged since a base commit: builds the base commit's vxt-bnf (a git
# worktree in a scratch folder, only that program, built outside the repository) and the current tree's, runs both
# on the same inputs with the same options (--standard, --private, --output-dir, ...) and compares the exit
# statuses and the BitName files byte for byte; when both fail, neither may have written a file.
# The inputs:
#   - the bundled example device (examples/) and the real devices of ../shared/real when present (the datasheets,
#     and the family reference manual's section on its dsPIC33 device);
#   - generated devices: vxt-bench generate with different seeds, register counts and scales, half of them in
#     the odd form (odd lines, line ends and bytes), tiny ones, some with an empty datasheet, device names and
#     include file names written in other letter cases, other code pages, other private description files;
#   - the fuzz seeds and regressions of the generation target (include file and datasheet split at a "#####"
#     line), the include reader's seeds with the example datasheet, the description-file seeds as standard files,
#     and every include file under tests/data with the datasheets beside it;
#   - a few runs that must fail (missing files, a bad device name, a missing output folder).
# Prints the number of cases compared and every difference; exits 1 on a difference, 2 when something cannot be
# built or run.
#   scripts/compare-output.sh               base 5fd05e6, 250 generated devices
#   BASE=COMMIT scripts/compare-output.sh   another base commit
#   GENERATED=N                             generated devices (default 250)
#   FIRST_SEED=N                            seed of the first generated device (default 1); the seeds follow it
#   JOBS=N                                  cases run at once (default: the processors)
#   BUILD_DIR=DIR                           build folder of the current tree (default build)
#   COMPARE_DIR=DIR                         scratch folder (default $TMPDIR/vxt-compare-output); the base program
#                                           is kept there between runs, the cases' folders only when they differ
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/lib/jobs.sh

BASE=${BASE:-5fd05e6}
GENERATED=${GENERATED:-250}
FIRST_SEED=${FIRST_SEED:-1}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD_DIR=${BUILD_DIR:-build}
COMPARE_DIR=${COMPARE_DIR:-${TMPDIR:-/tmp}/vxt-compare-output}
case "$GENERATED$JOBS$FIRST_SEED" in
  '' | *[!0-9]*) echo "compare-output.sh: GENERATED, JOBS and FIRST_SEED must be whole numbers" >&2; exit 2 ;;
esac

fail() { echo "compare-output.sh: $*" >&2; exit 2; }

# --- the two programs -------------------------------------------------------------------

base_sha=$(git rev-parse --verify --quiet "$BASE^{commit}") || fail "unknown base commit '$BASE'"
base_dir=$COMPARE_DIR/base-$base_sha
base_bnf=$base_dir/bin/vxt-bnf
if [ ! -x "$base_bnf" ]; then
  echo "Building vxt-bnf of ${base_sha:0:10} in $base_dir ..."
  mkdir -p "$base_dir"
  git worktree prune
  [ -d "$base_dir/src" ] && git worktree remove --force "$base_dir/src"
  git worktree add --detach --quiet "$base_dir/src" "$base_sha"
  trap 'git -C "$root" worktree remove --force "$base_dir/src" 2>/dev/null || true' EXIT
  if ! { cmake -S "$base_dir/src" -B "$base_dir/build" -G Ninja -DVXT_BUILD_APP=OFF -DVXT_BUILD_TESTS=OFF \
           -DVXT_BUILD_BENCH=OFF && cmake --build "$base_dir/build" --target vxt-bnf; } >"$base_dir/build.log" 2>&1; then
    tail -20 "$base_dir/build.log" >&2
    fail "the base commit does not build (log: $base_dir/build.log)"
  fi
  mkdir -p "$base_dir/bin"
  cp "$base_dir/build/bin/vxt-bnf" "$base_bnf"
  git worktree remove --force "$base_dir/src"
  trap - EXIT
fi

echo "Building vxt-bnf and vxt-bench of the current tree in $BUILD_DIR ..."
BUILD_DIR=$BUILD_DIR scripts/setup.sh --bench >/dev/null || fail "the current tree does not build"
current_bnf=$(cd "$BUILD_DIR/bin" && pwd)/vxt-bnf
bench=$(cd "$BUILD_DIR/bin" && pwd)/vxt-bench

# --- the cases --------------------------------------------------------------------------------
# A case is a folder with the arguments of vxt-bnf in the file "args" (each followed by a NUL byte, the output
# folder left out) and the inputs they name; the generated cases are made by the job that runs them.

cases=$COMPARE_DIR/cases
rm -rf "$cases"
mkdir -p "$cases"
standard=$root/dictionaries/StandardSFR16.txt
private=$root/examples/PrivateSFR16.txt
jobs_file=$COMPARE_DIR/jobs
: >"$jobs_file"

# new_case NAME ARG...: a prepared case.
new_case() {
  local dir=$cases/$1
  shift
  mkdir -p "$dir"
  printf '%s\0' "$@" >"$dir/args"
  echo "prepared ${dir##*/}" >>"$jobs_file"
}

# The fuzz target's input split at its "#####" line into the include file and the datasheet: P24FUZZ.PPI and
# datasheet.txt in the folder. An input without that line is the datasheet alone, read with the target's own
# include file; a datasheet that begins with a "#pad" line is moved behind blank lines as the target does.
split_fuzz_input() {
  perl -e '
    my ($in, $dir, $fixed) = @ARGV;
    local $/; open(my $f, "<:raw", $in) or die "$in: $!"; my $b = <$f>; close $f;
    my ($inc, $sheet);
    if ($b =~ /^#####\r?(?:\n|\z)/m) { $inc = substr($b, 0, $-[0]); $sheet = substr($b, $+[0]); }
    else { open(my $x, "<:raw", $fixed) or die "$fixed: $!"; $inc = <$x> // ""; $sheet = $b; }
    if (substr($sheet, 0, 4) eq "#pad") {
      my $eol = index($sheet, "\n");
      my $k = ($eol < 0 ? length($sheet) : $eol); $k = 64 if $k > 64; $k -= 4;
      my $rest = $eol < 0 ? "" : substr($sheet, $eol + 1);
      $sheet = ("\n" x ((1 << 18) - $k)) . $rest;
    }
    for (["P24FUZZ.PPI", $inc], ["datasheet.txt", $sheet]) {
      open(my $o, ">:raw", "$dir/$_->[0]") or die "$dir/$_->[0]: $!"; print $o $_->[1]; close $o;
    }' "$1" "$2" "$3"
}

# The include file that the generation fuzz target uses for an input without one, taken from its source.
fixed_include=$COMPARE_DIR/fixed-include.PPI
perl -ne 'if (/kFixedInclude\s*=/) { $in = 1; next } if ($in) { while (/"((?:[^"\\]|\\.)*)"/g) { my $s = $1;
  $s =~ s/\\n/\n/g; $s =~ s/\\r/\r/g; print $s } $in = 0 if /;\s*$/ }' tests/fuzz/fuzz_generation.cpp >"$fixed_include"

# The bundled example, the real device, and runs that must fail.
new_case example --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"
new_case example-ibm850 --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  --codepage ibm-850 24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"
: >"$COMPARE_DIR/empty.txt"
new_case example-empty-datasheet --include-dir "$root/examples/include" --standard "$standard" \
  --private "$COMPARE_DIR/empty.txt" pic24fj128ga010 "$COMPARE_DIR/empty.txt"
real=$(cd .. && pwd)/shared/real
if [ -d "$real" ]; then
  for sheet in "$real"/*-datasheet.txt; do
    [ -f "$sheet" ] || continue
    device=$(basename "$sheet" -datasheet.txt)
    device=${device#PIC}
    new_case "real-$device" --include-dir "$real" --standard "$standard" --private "$private" "$device" "$sheet"
    new_case "real-$device-empty-datasheet" --include-dir "$real" --standard "$standard" --private "$private" \
      "$device" "$COMPARE_DIR/empty.txt"
  done
  # The family reference manual's section, which names no device, on a device of its family.
  if [ -f "$real/FRM-Interrupts-DS70214B.txt" ] && [ -f "$real/P33FJ128MC802.PPI" ]; then
    new_case real-manual-33FJ128MC802 --include-dir "$real" --standard "$standard" --private "$private" \
      33FJ128MC802 "$real/FRM-Interrupts-DS70214B.txt"
    new_case real-manual-33FJ128MC802-include-names --include-dir "$real" --standard "$standard" \
      --private "$private" --include-names --include-bits 33FJ128MC802 "$real/FRM-Interrupts-DS70214B.txt"
  fi
else
  echo "No real device in $real: its cases are left out."
fi
new_case fails-no-datasheet --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  24FJ128GA010 "$COMPARE_DIR/missing.txt"
new_case fails-datasheet-folder --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  24FJ128GA010 "$COMPARE_DIR"
new_case fails-no-include --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  24FJ999XX000 "$root/examples/PIC24FJ128GA010-datasheet.txt"
new_case fails-no-standard --include-dir "$root/examples/include" --standard "$COMPARE_DIR/missing.txt" \
  --private "$private" 24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"
new_case fails-bad-device --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  ../24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"
new_case fails-no-output-folder --include-dir "$root/examples/include" --standard "$standard" --private "$private" \
  --output-dir "$COMPARE_DIR/missing" 24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"

# The fuzz seeds and regressions of the generation target.
for input in tests/fuzz/corpus/fuzz_generation/* tests/fuzz/regressions/fuzz_generation/*; do
  [ -f "$input" ] || continue
  name=fuzz-generation-$(basename "$input" .txt)
  [[ $input == */regressions/* ]] && name=fuzz-regression-$(basename "$input" .txt)
  mkdir -p "$cases/$name"
  split_fuzz_input "$input" "$cases/$name" "$fixed_include"
  new_case "$name" --include-dir "$cases/$name" --standard "$standard" --private "$private" \
    24FUZZ "$cases/$name/datasheet.txt"
done
# The include reader's seeds, read with the example datasheet.
for input in tests/fuzz/corpus/fuzz_include_reader/*; do
  [ -f "$input" ] || continue
  name=fuzz-include-$(basename "${input%.*}")
  mkdir -p "$cases/$name"
  cp "$input" "$cases/$name/P24FUZZ.PPI"
  new_case "$name" --include-dir "$cases/$name" --standard "$standard" --private "$private" \
    24FUZZ "$root/examples/PIC24FJ128GA010-datasheet.txt"
done
# The description-file seeds, as the standard file of the example.
for input in tests/fuzz/corpus/fuzz_description_files/*; do
  [ -f "$input" ] || continue
  new_case "fuzz-descriptions-$(basename "${input%.*}")" --include-dir "$root/examples/include" \
    --standard "$root/$input" --private "$private" 24FJ128GA010 "$root/examples/PIC24FJ128GA010-datasheet.txt"
done
# Every include file under tests/data, with each datasheet (a .txt file that is no description file) beside it.
fixtures=0
while IFS= read -r -d '' include; do
  folder=$(dirname "$include")
  device=$(basename "$include")
  device=${device%.*}
  device=${device#[Pp]}
  while IFS= read -r -d '' sheet; do
    case "$(basename "$sheet")" in *SFR16.txt | *Bit16.txt) continue ;; esac
    fixtures=$((fixtures + 1))
    new_case "data-$fixtures-$device" --include-dir "$root/$folder" --standard "$standard" --private "$private" \
      "$device" "$root/$sheet"
  done < <(find "$folder" -maxdepth 1 -type f -name '*.txt' -print0 | sort -z)
done < <(find tests/data -type f \( -iname '*.ppi' \) -print0 | sort -z)

# The generated devices: seed, register count, datasheet scale, odd form, and a variant of the run.
register_counts=(0 1 3 8 20 45 90 150 240 300 450 700 1000 1500 2200 3000 3500 4090 4300)
for ((i = 1; i <= GENERATED; i++)); do
  registers=${register_counts[$(((i * 7) % ${#register_counts[@]}))]}
  scale=1
  ((i % 40 == 0)) && scale=2
  ((i % 97 == 0)) && scale=3
  echo "generated gen-$i $((FIRST_SEED + i - 1)) $registers $scale $((i % 2)) $((i / 2 % 12))" >>"$jobs_file"
done

# --- running a case --------------------------------------------------------------------------------

# run_case KIND NAME [SEED REGISTERS SCALE ODD VARIANT]: makes a generated case, runs both programs and writes
# the verdict into NAME/verdict: "same", or the difference.
run_case() {
  local kind=$1 name=$2 dir=$cases/$2
  if [ "$kind" = generated ]; then
    local seed=$3 registers=$4 scale=$5 odd=$6 variant=$7
    local odd_flag=() device=24FJ1024GB610 sheet
    [ "$odd" = 1 ] && odd_flag=(--odd)
    mkdir -p "$dir"
    "$bench" generate "$dir/in" --seed "$seed" --registers "$registers" --scale "$scale" "${odd_flag[@]}" \
      >/dev/null 2>"$dir/generate.log" || { echo "cannot generate: $(cat "$dir/generate.log")" >"$dir/verdict"; return; }
    sheet=$dir/in/datasheet-${scale}x-$device.txt
    local private_file=$private options=()
    case "$variant" in
      1) device=pic24fj1024gb610 ;;
      2) device=PIC24FJ1024GB610; mv "$dir/in/P24FJ1024GB610.PPI" "$dir/in/p24fj1024gb610.ppi" ;;
      3) : >"$sheet" ;;  # no datasheet text
      4) printf ' \r\n\t\r\n\r\n' >"$sheet" ;;
      5) private_file=$dir/in/StandardSFR16.txt ;;
      6) private_file=$COMPARE_DIR/empty.txt ;;
      7) options=(--codepage ibm-850) ;;
      8) options=(--codepage windows-1251) ;;
      9) device=" p24fj1024gb610 " ;;
      10) options=(--codepage utf-8) ;;
    esac
    printf '%s\0' --include-dir "$dir/in" --standard "$dir/in/StandardSFR16.txt" --private "$private_file" \
      "${options[@]}" "$device" "$sheet" >"$dir/args"
  fi
  local args=() status=()
  mapfile -d '' args <"$dir/args"
  local side program
  for side in base current; do
    program=$base_bnf
    [ "$side" = current ] && program=$current_bnf
    mkdir -p "$dir/out-$side" "$dir/home-$side"
    # The output folder comes first so that a case may name one of its own, which then wins in neither.
    local output=(--output-dir "$dir/out-$side")
    [[ " ${args[*]} " == *" --output-dir "* ]] && output=()
    (cd "$dir/home-$side" && HOME=$dir/home-$side XDG_CONFIG_HOME=$dir/home-$side timeout 300 \
      "$program" "${output[@]}" "${args[@]}" >"$dir/stdout-$side" 2>"$dir/stderr-$side")
    status+=($?)
  done
  local verdict=same
  if [ "${status[0]}" = 124 ] || [ "${status[1]}" = 124 ]; then
    verdict="a program ran longer than 300 s (exit status ${status[0]} base, ${status[1]} current)"
  elif [ "${status[0]}" != "${status[1]}" ]; then
    verdict="exit status ${status[0]} (base) against ${status[1]} (current)"
  elif [ "${status[0]}" = 0 ]; then
    local listed_base listed_current
    listed_base=$(cd "$dir/out-base" && ls -A)
    listed_current=$(cd "$dir/out-current" && ls -A)
    if [ "$listed_base" != "$listed_current" ]; then
      verdict="files written: '$listed_base' (base) against '$listed_current' (current)"
    elif [ -z "$listed_base" ]; then
      verdict="neither program wrote a file, yet both succeeded"
    else
      local f
      for f in $listed_base; do
        if ! cmp -s "$dir/out-base/$f" "$dir/out-current/$f"; then
          verdict="$f differs: $(cmp "$dir/out-base/$f" "$dir/out-current/$f" 2>&1 | head -1)"
          break
        fi
      done
    fi
  elif [ -n "$(find "$dir/out-base" "$dir/out-current" -mindepth 1 -print -quit)" ] || [ -e "$COMPARE_DIR/missing" ]; then
    verdict="both failed (exit status ${status[0]}), but a file was written"
  fi
  if [ "$verdict" = same ]; then
    verdict="same ${status[0]}"
    if [ "$kind" = generated ]; then rm -rf "$dir/in" "$dir/out-base" "$dir/out-current"; fi
  fi
  echo "$verdict" >"$dir/verdict"
  return 0
}

export -f run_case
export cases base_bnf current_bnf bench private COMPARE_DIR

count=$(wc -l <"$jobs_file")
echo "Comparing $count cases (base ${base_sha:0:10}, $JOBS at once) in $cases ..."
start=$(date +%s)
xargs -P "$JOBS" -L 1 bash -c 'run_case "$@"' _ <"$jobs_file" || fail "a case could not be run"

differences=0
compared=0
written=0
while read -r kind name _; do
  verdict=$(cat "$cases/$name/verdict" 2>/dev/null || echo "not run")
  compared=$((compared + 1))
  if [ "$verdict" = "same 0" ]; then
    written=$((written + 1))
  elif [[ $verdict != same* ]]; then
    differences=$((differences + 1))
    echo "DIFFERENT $name: $verdict"
    echo "  vxt-bnf$(tr '\0' '\n' <"$cases/$name/args" | sed 's/^/ /' | tr -d '\n')"
    for side in base current; do
      if [ -s "$cases/$name/stderr-$side" ]; then echo "  $side: $(head -c 300 "$cases/$name/stderr-$side")"; fi
    done
    for f in "$cases/$name"/out-base/*; do
      if [ -f "$f" ] && [ -f "$cases/$name/out-current/${f##*/}" ]; then
        { diff -a "$f" "$cases/$name/out-current/${f##*/}" || true; } | head -8 | sed 's/^/  /'
      fi
    done
  fi
done <"$jobs_file"

echo "$compared cases compared in $(($(date +%s) - start)) s: $written wrote the same BitName file," \
  "$((compared - written - differences)) failed alike (same exit status, no file), $differences with a difference."
if ((differences > 0)); then
  echo "The folders of the differing cases are in $cases."
  exit 1
fi
rm -rf "$cases"
