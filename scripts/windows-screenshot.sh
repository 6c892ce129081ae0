#!/usr/bin/env bash
# Pictures of the Windows desktop program under Wine on a virtual X display: the main window with a family and
# a device chosen, the same after a run with the file written in its status pane, the File and the Settings menu
# open, the About window and the Help window, the progress window while a long PDF is read and the main window
# after its Cancel, the question of a doubtful run and the window after its No, a save that fails and the window
# after it, and a family without include files, saved into out/screenshots-win/. The program runs in a
# Wine desktop of its own (Wine draws the window frames there), with the bundled example device as the IDE's
# include folder; it is driven with the mouse and keyboard as a user would, and closed with Alt+F4, after which
# the settings it saved are read back from Wine's registry.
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

# A stand-in IDE: its compiler program's folder holds VXT\Includes\PPI\ with the example include file.
mkdir -p "$work/ide/bin/VXT/Includes/PPI" "$work/ide/plugin/CompilerBitnames" "$work/out"
cp examples/include/P24FJ128GA010.PPI "$work/ide/bin/VXT/Includes/PPI/"
env -u DISPLAY wine reg add "$ide_key" /v Compiler /d "$(winpath "$work/ide/bin/vxtc.exe")" /f >/dev/null
env -u DISPLAY wine reg add "$ide_key" /v Plugin /d "$(winpath "$work/ide/plugin")" /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v Left16 /t REG_DWORD /d 20 /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v Top16 /t REG_DWORD /d 20 /f >/dev/null
env -u DISPLAY wine reg add "$tool_key" /v BNFLocation16 /d "$(winpath "$work/out")" /f >/dev/null
env -u DISPLAY wineserver -w

mkdir -p "$shots"
rm -f "$shots"/{main,run,file,settings,about,help,progress,cancelled,doubtful,doubtful-no,failed-save,failed-pane,empty-family}.png
# A datasheet that names the device but describes one register: a run on it after the first is doubtful.
printf 'PIC24FJ128GA010 FAMILY\r\nREGISTER 5-1: RCON: RESET CONTROL REGISTER\r\nbit 0 POR: Power-on Reset Flag bit\r\n' \
  >"$work/poor.txt"
# A PDF long enough to watch its pages being read: the example datasheet 400 times over.
python3 tests/data/pdf/make_pdfs.py examples/PIC24FJ128GA010-datasheet.txt "$work/long.pdf" --repeat 400
cat >"$work/tour.sh" <<'TOUR'
#!/usr/bin/env bash
# Runs inside the virtual display: $1 the program, $2 the pictures' folder, $3 the example's datasheet and $4 a
# long PDF of it as the program sees them, $5 the scratch folder as this script sees it, $6 a datasheet that
# makes a doubtful run, as the program sees it.
set -euo pipefail
wine explorer /desktop=vxt,800x600 "$1" &
program=$!
# Wine's desktop comes up first (the screen stays black until then), then the program's first showing.
for _ in $(seq 60); do
  mean=$(import -window root png:- 2>/dev/null | convert png:- -format '%[mean]' info: 2>/dev/null || echo 0)
  [ "${mean%.*}" -gt 0 ] && break
  sleep 1
done
sleep 4
# The main window's client area begins at (24, 62) of the screen: the saved position 20, 20, the frame, the
# caption and the menu bar as Wine draws them. The family "24F" is the list's second row, the device the first.
xdotool mousemove 64 91 click 1
sleep 2
xdotool mousemove 207 78 click 1
sleep 2
import -window root "$2/main.png"
# Enter in the device list starts a run: the datasheet is named in the file dialog, the message that names the
# output folder is answered, and the main window shows the file written in its status pane.
xdotool key Return
sleep 4
xdotool type --delay 20 "$3"
xdotool key Return
sleep 5
xdotool key Return
sleep 2
import -window root "$2/run.png"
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
# A run on the long PDF, started as the first one: the progress window counts its pages; Escape is its Cancel.
xdotool mousemove 207 78 click 1
xdotool key Return
sleep 4
xdotool type --delay 20 "$4"
xdotool key Return
sleep 6
import -window root "$2/progress.png"
xdotool key Escape
sleep 3
import -window root "$2/cancelled.png"
# A run on a datasheet that names the device but describes one register: it would replace the good file, so the
# program asks; Enter takes the default No, and the pane says nothing was written.
xdotool mousemove 207 78 click 1
xdotool key Return
sleep 4
xdotool type --delay 20 "$6"
xdotool key Return
sleep 4
import -window root "$2/doubtful.png"
xdotool key Return
sleep 2
import -window root "$2/doubtful-no.png"
# A save that fails: a folder stands in the file's place (the good file aside, put back afterwards). The copy
# box's OK, then the error, then the pane.
mv "$5/out/P24FJ128GA010.bnf" "$5/good.bnf"
mkdir "$5/out/P24FJ128GA010.bnf"
xdotool mousemove 207 78 click 1
xdotool key Return
sleep 4
xdotool type --delay 20 "$3"
xdotool key Return
sleep 5
xdotool key Return
sleep 2
import -window root "$2/failed-save.png"
xdotool key Return
sleep 2
import -window root "$2/failed-pane.png"
rmdir "$5/out/P24FJ128GA010.bnf"
mv "$5/good.bnf" "$5/out/P24FJ128GA010.bnf"
# The family 24HJ, the list's third row, has no include file: the device list says so, with its folder.
xdotool mousemove 64 104 click 1
sleep 2
import -window root "$2/empty-family.png"
xdotool key alt+F4  # closes the main window: it saves its settings
wait "$program" || true
TOUR
chmod +x "$work/tour.sh"
(cd "$work" && timeout 300 xvfb-run -a -s "-screen 0 800x600x24" "$work/tour.sh" "$win/bin/vxt-bnf-tool.exe" "$shots" \
  "$(winpath "$root/examples/PIC24FJ128GA010-datasheet.txt")" "$(winpath "$work/long.pdf")" "$work" \
  "$(winpath "$work/poor.txt")")
env -u DISPLAY wineserver -w
ls -l "$shots"/{main,run,file,settings,about,help,progress,cancelled,doubtful,doubtful-no,failed-save,failed-pane,empty-family}.png
echo "The tool's key after the program was closed:"
env -u DISPLAY wine reg query "$tool_key" | tr -d '\r' | sed -n 's/^    /  /p'
