#!/usr/bin/env bash
# Pictures of the Windows desktop program under Wine on a virtual X display, saved into out/screenshots-win/:
#   main       the main window with a device and its datasheet chosen, the write button naming the file
#   result     after the run on that datasheet: the file written and the result view, its first register unfolded
#   marked     a run on a document whose bit names differ from the include file's: the marked bits, filtered
#   recent     the File menu's recent datasheets, open
#   file, settings, about, help    the File and Settings menus, the About and Help windows
#   progress, cancelled            the progress window while a long PDF is read, and the main window after Cancel
#   doubtful, doubtful-no          the question of a doubtful run (a document that describes one register would
#                                  replace the good file), and the main window after its default No
#   failed-save, failed-pane       a save that fails (a folder in the file's place) and the main window after it
#   empty-family                   a family without include files: the device list says so, with its folder
#   several                        every device of the family chosen together (Ctrl+A) and written from the
#                                  datasheet, read once: the devices with their state, the last one unfolded (a
#                                  sibling include file of the device, its last register left out, is made here)
# The device is the real one of REAL_DIR (default ../shared/real: P24FJ64GA002.PPI with PIC24FJ64GA002.pdf, and
# P33FJ128MC802.PPI with the family reference manual's interrupts section for the marked bits), copied into the
# run's scratch folder; without that folder the bundled example device stands in and "marked" is left out. The
# Settings item "Bit Names from the Include File" is off, so that the datasheet's own bit names are written. The
# program runs in a Wine desktop of its own (Wine draws the window frames there); it is driven with the mouse and
# keyboard as a user would, and closed with Alt+F4, after which the settings it saved are read back from Wine's
# registry.
#   BUILD_WIN_DIR=DIR   Windows build folder (default build-win; configured with the "windows" preset, and
#                       vxt-bnf-tool.exe built there, first)
# The build's Wine prefix is used (scripts/lib/wine.sh); the IDE's and the tool's keys of its user are set here and
# removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/jobs.sh
source scripts/lib/wine.sh
source scripts/lib/mingw-poppler.sh

packages=(wine wine64 fonts-wine xvfb xauth imagemagick xdotool)
scripts/install-packages.sh "${packages[@]}"

win=${BUILD_WIN_DIR:-build-win}
mingw_poppler
cmake --preset windows -B "$win" -DVXT_BUILD_WIN32_APP=ON -DVXT_POPPLER_PREFIX="$MINGW_POPPLER_PREFIX" -DVXT_PDF=ON \
  >/dev/null
cmake --build "$win" --target vxt-bnf-tool vxt-pdfread
win=$(cd "$win" && pwd)
wine_env "$win/wine"

work=$(mktemp -d)
shots="$root/out/screenshots-win"
ide_key='HKCU\Software\Tellurane\VexlarIDE\Install'
tool_key='HKCU\Software\Brimwick\VXT BNF Tool'
cleanup() {
  env -u DISPLAY wine reg delete "$ide_key" /f >/dev/null 2>&1 || true
  env -u DISPLAY wine reg delete "$tool_key" /f >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# A path as the Windows program sees it: Wine shows the host's root folder as drive Z:.
winpath() { echo "Z:$1" | tr / '\\'; }

real=${REAL_DIR:-../shared/real}
# A stand-in IDE: its compiler program's folder holds VXT\Includes\PPI\ with the example include file, and the real
# devices' when they are there.
mkdir -p "$work/ide/bin/VXT/Includes/PPI" "$work/ide/plugin/CompilerBitnames" "$work/out" "$work/docs"
cp examples/include/P24FJ128GA010.PPI "$work/ide/bin/VXT/Includes/PPI/"
if [ -f "$real/P24FJ64GA002.PPI" ] && [ -f "$real/PIC24FJ64GA002.pdf" ]; then
  cp "$real/P24FJ64GA002.PPI" "$work/ide/bin/VXT/Includes/PPI/"
  cp "$real/PIC24FJ64GA002.pdf" "$work/docs/"
  datasheet="$work/docs/PIC24FJ64GA002.pdf"
  device_name=24FJ64GA002
  device_row=3  # 24FJ128GA010, 24FJ32GA002 (the sibling made below), then 24FJ64GA002
  if [ -f "$real/P33FJ128MC802.PPI" ] && [ -f "$real/FRM-Interrupts-DS70214B.txt" ]; then
    cp "$real/P33FJ128MC802.PPI" "$work/ide/bin/VXT/Includes/PPI/"
    cp "$real/FRM-Interrupts-DS70214B.txt" "$work/docs/"
    manual="$work/docs/FRM-Interrupts-DS70214B.txt"
  fi
else
  echo "No real device in $real: the example device stands in"
  cp examples/PIC24FJ128GA010-datasheet.txt "$work/docs/"
  datasheet="$work/docs/PIC24FJ128GA010-datasheet.txt"
  device_name=24FJ128GA010
  device_row=1
fi
manual=${manual:-}
# A sibling of the device for the run of several devices: its include file without its last register.
ppi="$work/ide/bin/VXT/Includes/PPI"
sibling=$([ "$device_name" = 24FJ64GA002 ] && echo 24FJ32GA002 || echo 24FJ96GA010)
awk 'FNR==NR { if (/EQU/ && inreg) last=FNR; if (/\[REGSTART\]/) inreg=1; if (/\[REGEND\]/) inreg=0; next }
     FNR != last' "$ppi/P$device_name.PPI" "$ppi/P$device_name.PPI" >"$ppi/P$sibling.PPI"
env -u DISPLAY wine reg add "$ide_key" /v Compiler /d "$(winpath "$work/ide/bin/vxtc.exe")" /f >/dev/null
env -u DISPLAY wine reg add "$ide_key" /v Plugin /d "$(winpath "$work/ide/plugin")" /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v Left16 /t REG_DWORD /d 20 /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v Top16 /t REG_DWORD /d 20 /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v BNFLocation16 /d "$(winpath "$work/out")" /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v IncludeNames16 /t REG_DWORD /d 0 /f >/dev/null
env -u DISPLAY wineserver -w

mkdir -p "$shots"
rm -f "$shots"/{run,main,result,marked,recent,file,settings,about,help,progress,cancelled,doubtful,doubtful-no}.png \
  "$shots"/{failed-save,failed-pane,empty-family,several}.png
# A document that names the device but describes one register: a run on it after the first is doubtful.
printf 'PIC%s FAMILY\r\nREGISTER 5-1: RCON: RESET CONTROL REGISTER\r\nbit 0 POR: Power-on Reset Flag bit\r\n' \
  "$device_name" >"$work/docs/poor.txt"
cp examples/PIC24FJ128GA010-datasheet.txt "$work/docs/example.txt"
# A PDF long enough to watch its pages being read: the example datasheet 400 times over.
python3 tests/data/pdf/make_pdfs.py examples/PIC24FJ128GA010-datasheet.txt "$work/long.pdf" --repeat 400
cat >"$work/tour.sh" <<'TOUR'
#!/usr/bin/env bash
# Runs inside the virtual display: $1 the program, $2 the pictures' folder, $3 the datasheet and $4 a long PDF of
# the example's datasheet as the program sees them, $5 the device's row in the family 24F, $6 the manual with
# differing bit names (empty: none), $7 a document that makes a doubtful run for that device and $8 the example's
# datasheet as a text, as the program sees them, $9 the scratch folder as this script sees it.
set -euo pipefail
wine explorer /desktop=vxt,1024x768 "$1" &
program=$!
# Wine's desktop comes up first (the screen stays black until then), then the program's first showing.
for _ in $(seq 60); do
  mean=$(import -window root png:- 2>/dev/null | convert png:- -format '%[mean]' info: 2>/dev/null || echo 0)
  [ "${mean%.*}" -gt 0 ] && break
  sleep 1
done
sleep 4
# The main window's client area begins at (24, 62) of the screen: the saved position 20, 20, the frame, the
# caption and the menu bar as Wine draws them. The lists begin 22 pixels below, under their labels, with rows of 13.
row_y() { echo $((62 + 22 + 2 + 13 * ($1 - 1) + 6)); }
family() { xdotool mousemove 64 "$(row_y "$1")" click 1; sleep 2; }
device() { xdotool mousemove 230 "$(row_y "$1")" click 1; sleep 2; }
# Browse... (Alt+B) and the file dialog: the document's path typed in.
browse() {
  xdotool key alt+b
  sleep 4
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 3
}
family 2  # 24F
device "$5"
browse "$3"
import -window root "$2/main.png"
# The write button (Alt+W): the PDF is read under the progress window, then the message that names the output
# folder is answered; the window grows to show the result view.
xdotool key alt+w
sleep 45
xdotool key Return
sleep 3
# The result view below the file written (the window has grown to 560 x 620): its filter field's middle at 303 of
# the screen, the tree's first row at 328. The filter keeps the registers it names, the first one unfolded.
filter() {
  xdotool mousemove 300 303 click 1
  xdotool key End
  xdotool key --repeat 12 BackSpace
  xdotool type --delay 40 "$1"
  sleep 1
  xdotool mousemove 150 328 click 1
  xdotool key Right
  sleep 1
}
filter I2C1STAT  # its bits R/W and D/A differ from the include file's names
import -window root "$2/result.png"
filter ""
if [ -n "$6" ]; then
  # The manual's section on the dsPIC33 device: the run asks, as it never names the device (Y, its Yes), then names
  # the output folder; the filter keeps the registers with the IPL bits that the section names otherwise.
  family 5  # 33FJ
  device 1
  browse "$6"
  xdotool key alt+w
  sleep 15
  xdotool key y
  sleep 2
  xdotool key Return
  sleep 3
  filter IPL2
  import -window root "$2/marked.png"
  filter ""
fi
# The File menu's recent datasheets (Alt+F, R), the latest first.
xdotool key alt+f
sleep 1
xdotool key r
sleep 1
import -window root "$2/recent.png"
xdotool key Escape Escape Escape
sleep 1
# The File menu, opened with a click on its title: no item is highlighted, the greyed one stays legible.
xdotool mousemove 37 54 click 1
sleep 1
import -window root "$2/file.png"
xdotool key Escape Escape
sleep 1
xdotool key alt+s  # the Settings menu, open
sleep 1
import -window root "$2/settings.png"
xdotool key Escape Escape
sleep 1
xdotool key alt+h Down Return  # Help > About
sleep 2
import -window root "$2/about.png"
xdotool key Escape
sleep 1
xdotool key alt+h Return  # Help > Help
sleep 2
import -window root "$2/help.png"
xdotool key Escape
sleep 1
# A run on the long PDF of the example device: the progress window counts its pages; Escape is its Cancel.
family 2
device 1
browse "$4"
xdotool key alt+w
sleep 6
import -window root "$2/progress.png"
xdotool key Escape
sleep 3
import -window root "$2/cancelled.png"
# A run on a document that names the device but describes one register: it would replace the good file, so the
# program asks; Enter takes the default No, and the pane says nothing was written.
family 2
device "$5"
browse "$7"
xdotool key alt+w
sleep 4
import -window root "$2/doubtful.png"
xdotool key Return
sleep 2
import -window root "$2/doubtful-no.png"
# A save that fails, on the example device: a folder stands in the file's place (a file there aside, put back
# afterwards). The copy box's OK, then the error, then the pane.
[ ! -f "$9/out/P24FJ128GA010.bnf" ] || mv "$9/out/P24FJ128GA010.bnf" "$9/good.bnf"
mkdir "$9/out/P24FJ128GA010.bnf"
family 2
device 1
browse "$8"
xdotool key alt+w
sleep 5
xdotool key Return
sleep 2
import -window root "$2/failed-save.png"
xdotool key Return
sleep 2
import -window root "$2/failed-pane.png"
rmdir "$9/out/P24FJ128GA010.bnf"
[ ! -f "$9/good.bnf" ] || mv "$9/good.bnf" "$9/out/P24FJ128GA010.bnf"
# The family 24HJ, the list's third row, has no include file: the device list says so, with its folder.
family 3
import -window root "$2/empty-family.png"
# Every device of the family 24F chosen together (a click, then Ctrl+A) and written from the datasheet: Y answers
# the question about the devices it never names; the last device of the result view is unfolded (End, Right).
family 2
device 1
xdotool key ctrl+a
sleep 1
browse "$3"
xdotool key alt+w
sleep 45
xdotool key y
sleep 4
xdotool mousemove 150 328 click 1
xdotool key End Right Home
sleep 1
import -window root "$2/several.png"
# Alt+F4 closes the main window (it saves its settings); Wine's tree view keeps it to itself, so the focus goes to
# the datasheet field first.
xdotool mousemove 290 217 click 1
xdotool key alt+F4
wait "$program" || true
TOUR
chmod +x "$work/tour.sh"
(cd "$work" && timeout 420 xvfb-run -a -s "-screen 0 1024x768x24" "$work/tour.sh" "$win/bin/vxt-bnf-tool.exe" \
  "$shots" "$(winpath "$datasheet")" "$(winpath "$work/long.pdf")" "$device_row" "${manual:+$(winpath "$manual")}" \
  "$(winpath "$work/docs/poor.txt")" "$(winpath "$work/docs/example.txt")" "$work")
env -u DISPLAY wineserver -w
ls -l "$shots"/*.png
echo "The tool's key after the program was closed:"
env -u DISPLAY wine reg query "$tool_key" | tr -d '\r' | sed -n 's/^    /  /p'
