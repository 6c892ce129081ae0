#!/usr/bin/env bash
# Sets up, builds and generates the BitName file of the bundled example device into out/.
#   ./run.sh          generate the example and show its coverage report
#   ./run.sh bench    run the benchmark on a large generated device, then measure peak memory on large inputs
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh >/dev/null
bin="${BUILD_DIR:-build}/bin"

if [ "${1:-}" = bench ]; then
  scripts/bench.sh "${@:2}"
  echo
  exec scripts/memory.sh
fi

mkdir -p out
echo "Generating the BitName file of the bundled example device:"
"$bin/vxt-bnf" --include-dir examples/include --output-dir out --standard "$bin/StandardSFR16.txt" \
  --private examples/PrivateSFR16.txt --report 24FJ128GA010 examples/PIC24FJ128GA010-datasheet.txt
