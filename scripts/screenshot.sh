#!/usr/bin/env bash
# Runs the desktop program under a virtual X display with a stand-in IDE, and saves pictures into
# out/screenshots/: the main window with a device and its datasheet chosen (main), its File and Settings
# menus open, the About window, the Help window, the folder dialog, the message of a run, the main window
# after the run with its result view and its first register unfolded (result), the question of a doubtful
# run and the window after its No (doubtful, main-doubtful-no), a save that fails and the window after it
# (failed-save, main-failed-save), a family without include files (empty-family), a run on a document whose
# bit names differ from the include file's with those bits marked (marked), the File menu's recent
# datasheets (recent-menu), the main window made larger (main-resized) and a run for every device of the family
# chosen together (several; a sibling include file of the device made in the scratch folder).
# The device is the real one of REAL_DIR (default ../shared/real: P24FJ64GA002.PPI with PIC24FJ64GA002.pdf,
# and P33FJ128MC802.PPI with the family reference manual's interrupts section for the marked bits), copied
# into the run's scratch folder; without it the bundled example device stands in and "marked" is left out.
# The Settings item "Bit Names from the Include File" is off: the documents' own bit names are written.
#   scripts/screenshot.sh            uses build/ (BUILD_DIR overrides, relative to the project or absolute)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
case $build in
  /*) bin="$build/bin" ;;
  *) bin="$root/$build/bin" ;;
esac
[ -x "$bin/vxt-bnf-tool" ] || scripts/setup.sh >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A stand-in IDE: its compiler program's folder holds VXT/Includes/PPI/ with the example include file.
mkdir -p "$work/ide/bin/VXT/Includes/PPI" "$work/ide/plugin/CompilerBitnames" "$work/config/vxt-bnf-tool" \
         "$work/data" "$work/run" "$work/out"
chmod 700 "$work/run"
ln -s "$root/examples/include/P24FJ128GA010.PPI" "$work/ide/bin/VXT/Includes/PPI/P24FJ128GA010.PPI"
real=${REAL_DIR:-../shared/real}
mkdir -p "$work/docs"
marked=
if [ -f "$real/P24FJ64GA002.PPI" ] && [ -f "$real/PIC24FJ64GA002.pdf" ]; then
  cp "$real/P24FJ64GA002.PPI" "$work/ide/bin/VXT/Includes/PPI/"
  cp "$real/PIC24FJ64GA002.pdf" "$work/docs/"
  device=24F/24FJ64GA002
  datasheet="$work/docs/PIC24FJ64GA002.pdf"
  if [ -f "$real/P33FJ128MC802.PPI" ] && [ -f "$real/FRM-Interrupts-DS70214B.txt" ]; then
    cp "$real/P33FJ128MC802.PPI" "$work/ide/bin/VXT/Includes/PPI/"
    cp "$real/FRM-Interrupts-DS70214B.txt" "$work/docs/"
    marked="33FJ/33FJ128MC802/$work/docs/FRM-Interrupts-DS70214B.txt"
  fi
else
  echo "No real device in $real: the example device stands in"
  cp examples/PIC24FJ128GA010-datasheet.txt "$work/docs/"
  device=24F/24FJ128GA010
  datasheet="$work/docs/PIC24FJ128GA010-datasheet.txt"
fi
# A sibling of the device, for the run of several devices: its include file without its last register.
sibling_of() { case $1 in 24FJ64GA002) echo 24FJ32GA002 ;; *) echo 24FJ96GA010 ;; esac; }
ppi="$work/ide/bin/VXT/Includes/PPI"
awk 'FNR==NR { if (/EQU/ && !done && inreg) last=FNR; if (/\[REGSTART\]/) inreg=1; if (/\[REGEND\]/) inreg=0; next }
     FNR != last' "$ppi/P${device#*/}.PPI" "$ppi/P${device#*/}.PPI" >"$ppi/P$(sibling_of "${device#*/}").PPI"
cat > "$work/config/vxt-bnf-tool/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]
"Compiler"="$work/ide/bin/vxtc"
"Plugin"="$work/ide/plugin"

[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]
"Top16"=dword:00000014
"Left16"=dword:00000014
"BNFLocation16"="$work/out"
"IncludeNames16"=dword:00000000

[HKEY_CURRENT_USER\\Volatile Environment]
"APPDATA"="$work/data"
REG

mkdir -p out/screenshots
# A document that names the device but describes one register: a run on it after the first is doubtful.
printf 'PIC%s FAMILY\r\nREGISTER 5-1: RCON: RESET CONTROL REGISTER\r\nbit 0 POR: Power-on Reset Flag bit\r\n' \
  "${device#*/}" >"$work/docs/poor.txt"
shots=(main file-menu settings-menu about help folder message result doubtful main-doubtful-no failed-save
  main-failed-save empty-family recent-menu main-resized several)
[ -z "$marked" ] || shots+=(marked)
rm -f out/screenshots/{main-run,marked}.png
for s in "${shots[@]}"; do rm -f "out/screenshots/$s.png"; done
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
  VXT_SCREENSHOT_DIR="$root/out/screenshots" VXT_SCREENSHOT_DEVICE="$device" \
  VXT_SCREENSHOT_DATASHEET="$datasheet" VXT_SCREENSHOT_MARKED="$marked" VXT_SCREENSHOT_FILTER=IPL2 \
  VXT_SCREENSHOT_DOUBTFUL="$work/docs/poor.txt" VXT_SCREENSHOT_SEVERAL=1 \
  timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/vxt-bnf-tool")
for s in "${shots[@]}"; do ls -l "out/screenshots/$s.png"; done
