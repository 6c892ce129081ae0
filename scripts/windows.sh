#!/usr/bin/env bash
# The Windows build of vxt-bnf: builds poppler and FreeType for mingw-w64 once (scripts/lib/mingw-poppler.sh, kept
# for later runs), cross-builds the command line vxt-bnf.exe, the desktop program vxt-bnf-tool.exe and the PDF
# reader vxt-pdfread.exe with its module vxt-pdftext.dll with mingw-w64, checks that they need no DLL but the
# system's, runs its tests under Wine (quiet, in a
# Wine prefix inside the build folder; the desktop program's on a virtual X display), checks that vxt-bnf.exe
# writes the same bytes as the Linux build, and packages out/vxt-bnf-<version>-win64.zip with CPack.
#   BUILD_WIN_DIR=DIR   Windows build folder (default build-win), configured with the "windows" preset
#   BUILD_DIR=DIR       Linux build folder that the bytes are compared with (default build; set up with
#                       scripts/setup.sh --bench, which builds vxt-bnf and vxt-bench there)
#   REAL_DIR=DIR        the real device's folder, compared too when present (default ../shared/real)
#   VXT_WIN_APP=OFF     leave out the Windows desktop program vxt-bnf-tool.exe (CMake's VXT_BUILD_WIN32_APP;
#                       default ON), which the zip otherwise holds beside vxt-bnf.exe
#   VXT_WERROR=ON       warnings are errors (CI) in both builds; OFF when not set
# Both folders are configured on every run, so that a changed option reaches them; the builds and the tests run
# on every processor (CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set fewer; see scripts/lib/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/jobs.sh
source scripts/lib/wine.sh
source scripts/lib/mingw-poppler.sh

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth googletest cmake
  ninja-build)
scripts/install-packages.sh "${packages[@]}"

win=${BUILD_WIN_DIR:-build-win}
linux=${BUILD_DIR:-build}
real=${REAL_DIR:-../shared/real}

echo "== poppler for Windows"
mingw_poppler
echo "  $MINGW_POPPLER_PREFIX"

echo "== Building the Windows programs and tests in $win"
# The "windows" preset: optimised as the Linux build, without debug information (the packaged programs are
# stripped anyway, and the cross build is quicker without it).
cmake --preset windows -B "$win" -DVXT_BUILD_WIN32_APP="${VXT_WIN_APP:-ON}" -DVXT_WERROR="${VXT_WERROR:-OFF}" \
  -DVXT_POPPLER_PREFIX="$MINGW_POPPLER_PREFIX" -DVXT_PDF=ON >/dev/null
cmake --build "$win"
win=$(cd "$win" && pwd)
version=$(sed -n 's/^#define VXT_VERSION "\(.*\)"$/\1/p' "$win/generated/common/version.h")

echo "== DLLs the programs import"
system_dlls='^(kernel32|advapi32|shell32|user32|gdi32|comctl32|comdlg32|msvcrt|ntdll|ole32|shlwapi|api-ms-win-[a-z0-9-]+)\.dll$'
for exe in "$win"/bin/*.exe "$win"/bin/*.dll "$win"/tests/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  others=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  if [ -n "$others" ]; then
    echo "$(basename "$exe") needs DLLs that Windows does not have: $others" >&2
    exit 1
  fi
  echo "  $(basename "$exe"): $(tr '\n' ' ' <<<"$dlls")"
done

# wine_run PROGRAM ARGS...: runs a Windows program as the tests run, headless in the build's own Wine prefix.
wine_run() { "$root/scripts/wine-run" "$win/wine" "$@"; }
# A path as the Windows programs see it: Wine shows the host's root folder as drive Z:.
winpath() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }

[ -f "$win/wine/system.reg" ] || echo "== Making the Wine prefix $win/wine"
wine_env "$win/wine"

echo "== Tests under Wine"
ctest --test-dir "$win" --output-on-failure

echo "== The same bytes as the Linux build"
BUILD_DIR="$linux" scripts/setup.sh --bench >/dev/null
cmp_dir="$win/same-bytes"
rm -rf "$cmp_dir"
mkdir -p "$cmp_dir"
compared=0
# same_bytes NAME DEVICE INCLUDE_DIR STANDARD PRIVATE DATASHEET: both builds write the device's file; they must
# be equal byte for byte.
same_bytes() {
  local name=$1 device=$2 include=$3 standard=$4 private=$5 datasheet=$6
  mkdir -p "$cmp_dir/$name/linux" "$cmp_dir/$name/windows"
  "$linux/bin/vxt-bnf" --codepage windows-1252 --include-dir "$include" --output-dir "$cmp_dir/$name/linux" \
    --standard "$standard" --private "$private" "$device" "$datasheet" >/dev/null
  wine_run "$win/bin/vxt-bnf.exe" --codepage windows-1252 --include-dir "$(winpath "$include")" \
    --output-dir "$(winpath "$cmp_dir/$name/windows")" --standard "$(winpath "$standard")" \
    --private "$(winpath "$private")" "$device" "$(winpath "$datasheet")" >/dev/null
  local file
  file=$(cd "$cmp_dir/$name/linux" && ls)
  if ! cmp "$cmp_dir/$name/linux/$file" "$cmp_dir/$name/windows/$file"; then
    echo "  $name: $file differs between the Linux and the Windows build" >&2
    exit 1
  fi
  echo "  $name: $file, $(wc -c <"$cmp_dir/$name/linux/$file") bytes, the same"
  compared=$((compared + 1))
}
empty="$cmp_dir/empty.txt"
: >"$empty"
same_bytes example 24FJ128GA010 examples/include "$linux/bin/StandardSFR16.txt" examples/PrivateSFR16.txt \
  examples/PIC24FJ128GA010-datasheet.txt
# Generated devices of several sizes; the odd one holds the unusual lines, line ends and bytes of users' files.
for device in "small:--registers 300 --seed 11" "medium:--registers 1200 --seed 12" "large:--registers 3500 --seed 13" \
  "odd:--registers 800 --seed 14 --odd" "odd-large:--registers 2500 --seed 15 --odd"; do
  name=${device%%:*}
  read -r -a options <<<"${device#*:}"
  "$linux/bin/vxt-bench" generate "$cmp_dir/input-$name" "${options[@]}" >"$cmp_dir/input-$name.txt"
  include_file=$(sed -n '1s/ (.*$//p' "$cmp_dir/input-$name.txt")
  datasheet=$(sed -n '2s/ (.*$//p' "$cmp_dir/input-$name.txt")
  device=$(basename "$include_file" .PPI)
  same_bytes "generated-$name" "${device#P}" "$(dirname "$include_file")" "$(sed -n 3p "$cmp_dir/input-$name.txt")" \
    "$empty" "$datasheet"
done
same_bytes example-pdf 24FJ128GA010 examples/include "$linux/bin/StandardSFR16.txt" examples/PrivateSFR16.txt \
  tests/data/pdf/datasheet.pdf
if [ -f "$real/P24FJ64GA002.PPI" ] && [ -f "$real/PIC24FJ64GA002-datasheet.txt" ]; then
  same_bytes real 24FJ64GA002 "$real" "$linux/bin/StandardSFR16.txt" "$empty" "$real/PIC24FJ64GA002-datasheet.txt"
  same_bytes real-pdf 24FJ64GA002 "$real" "$linux/bin/StandardSFR16.txt" "$empty" "$real/PIC24FJ64GA002.pdf"
else
  echo "  (no real device in $real: not compared)"
fi
if [ -f "$real/P33FJ128MC802.PPI" ] && [ -f "$real/FRM-Interrupts-DS70214B.pdf" ]; then
  same_bytes real-manual-pdf 33FJ128MC802 "$real" "$linux/bin/StandardSFR16.txt" "$empty" \
    "$real/FRM-Interrupts-DS70214B.pdf"
fi
echo "  $compared devices written alike"

echo "== Packaging"
# CPack's zip of the install component "windows_zip" (cmake/windows_zip.cmake), made in the build folder.
name="vxt-bnf-$version-win64"
rm -rf "$win/package"
cpack=$(dirname "$(command -v cmake)")/cpack
"$cpack" --config "$win/CPackConfig.cmake" -B "$win/package" >"$win/cpack.log" || { cat "$win/cpack.log"; exit 1; }
mkdir -p out
zip="$PWD/out/$name.zip"
cp "$win/package/$name.zip" "$zip"
# The packaged program runs on its own, from a folder of its own.
rm -rf "$win/unpacked"
mkdir -p "$win/unpacked"
(cd "$win/unpacked" && cmake -E tar xf "$zip")
shown=$(cd "$win/unpacked/$name" && wine_run ./vxt-bnf.exe --version | tr -d '\r')
if [ "$shown" != "vxt-bnf $version" ]; then
  echo "the packaged vxt-bnf.exe answers '$shown' to --version" >&2
  exit 1
fi
# ... and reads a PDF with the reader, module and data files it brings.
mkdir -p "$win/unpacked/out"
(cd "$win/unpacked/$name" && wine_run ./vxt-bnf.exe -q --include-dir "$(winpath "$root/examples/include")" \
  --output-dir "$(winpath "$win/unpacked/out")" --private "$(winpath "$root/examples/PrivateSFR16.txt")" \
  24FJ128GA010 "$(winpath "$root/tests/data/pdf/datasheet.pdf")")
if ! cmp -s "$win/unpacked/out/P24FJ128GA010.bnf" tests/data/example/P24FJ128GA010.bnf.expected; then
  echo "the packaged vxt-bnf.exe wrote another file from the PDF than the reference" >&2
  exit 1
fi
echo "  the packaged vxt-bnf.exe reads a PDF"
(cd "$win/unpacked" && find "$name" -type f -not -path '*/poppler-data/*' | sort | sed 's/^/  /')
echo "  $name/poppler-data: $(find "$win/unpacked/$name/poppler-data" -type f | wc -l) files," \
  "$(du -sk "$win/unpacked/$name/poppler-data" | cut -f1) KiB"
echo "Windows package: out/$name.zip ($(wc -c <"$zip") bytes)"
# The Wine prefix's server ends once its last program has.
wineserver -w
