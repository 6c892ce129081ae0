#!/usr/bin/env bash
# Runs the desktop program under a virtual X display with the bundled example device as the IDE's
# include folder, and saves pictures of the main window (family and device chosen), its File and
# Settings menus open, the About window, the Help window, the folder dialog, the message of a run, the
# main window after the run (the file written and its counts), the main window made larger, the question of a
# doubtful run and the window after its No, a save that fails and the window after it, and a family without
# include files, into out/screenshots/.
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
cat > "$work/config/vxt-bnf-tool/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]
"Compiler"="$work/ide/bin/vxtc"
"Plugin"="$work/ide/plugin"

[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF Tool]
"Top16"=dword:00000014
"Left16"=dword:00000014
"BNFLocation16"="$work/out"

[HKEY_CURRENT_USER\\Volatile Environment]
"APPDATA"="$work/data"
REG

mkdir -p out/screenshots
# A datasheet that names the device but describes one register: a run on it after the first is doubtful.
printf 'PIC24FJ128GA010 FAMILY\r\nREGISTER 5-1: RCON: RESET CONTROL REGISTER\r\nbit 0 POR: Power-on Reset Flag bit\r\n' \
  >"$work/poor.txt"
shots=(main file-menu settings-menu about help folder message main-run main-resized doubtful main-doubtful-no
  failed-save main-failed-save empty-family)
for s in "${shots[@]}"; do rm -f "out/screenshots/$s.png"; done
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
  VXT_SCREENSHOT_DIR="$root/out/screenshots" VXT_SCREENSHOT_DEVICE="24F/24FJ128GA010" \
  VXT_SCREENSHOT_DATASHEET="$root/examples/PIC24FJ128GA010-datasheet.txt" VXT_SCREENSHOT_DOUBTFUL="$work/poor.txt" \
  timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$bin/vxt-bnf-tool")
for s in "${shots[@]}"; do ls -l "out/screenshots/$s.png"; done
