#!/usr/bin/env bash
# Sets up, builds the two programs (with the build's progress shown) and generates the BitName file of the
# bundled example device into out/.
#   ./run.sh          generate the example and show its coverage report
#   ./run.sh bench    run the benchmark on a large generated device, then the PDF reading beside pdftotext, then
#                     8 devices from one PDF in one run beside one by one, then measure peak memory on large inputs
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = bench ]; then
  scripts/setup.sh --tests
  scripts/bench.sh "${@:2}"
  echo
  scripts/pdf-bench.sh
  echo
  scripts/devices-bench.sh
  echo
  exec scripts/memory.sh
fi

scripts/setup.sh
bin="${BUILD_DIR:-build}/bin"

mkdir -p out
echo "Generating the BitName file of the bundled example device:"
"$bin/vxt-bnf" --include-dir examples/include --output-dir out --standard "$bin/StandardSFR16.txt" \
  --private examples/PrivateSFR16.txt --report 24FJ128GA010 examples/PIC24FJ128GA010-datasheet.txt
