# Sourced by whatever runs this project's Windows programs under Wine (the scripts, and the tests through
# scripts/wine-run): the one Wine environment they all run in.
#   wine_env PREFIX   exports it for the Wine prefix PREFIX (a folder of the build, such as build-win/wine),
#                     and makes the prefix when it is missing
# Wine prints nothing of its own (WINEDEBUG), and neither Mono nor Gecko is offered (WINEDLLOVERRIDES): the
# programs need neither. The prefix is made headless, once, while the others that want it wait (flock): the tests
# of a new build folder start at once. It gets the Tahoma of the windows and the Marlett of Wine's caption
# buttons from Wine's own fonts, in its font folder, where every Wine finds them.
wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font ready=1
  [ -f "$WINEPREFIX/system.reg" ] || ready=0
  for font in tahoma.ttf tahomabd.ttf marlett.ttf; do [ -f "$fonts/$font" ] || ready=0; done
  [ "$ready" = 1 ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY wine wineboot --init >/dev/null 2>&1
      wineserver -w  # the prefix's registry is on disk once its server has ended
    fi
    for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
      [ -f "$fonts/$font" ] || cp "/usr/share/wine/fonts/$font" "$fonts/"
    done
  ) 9>"$WINEPREFIX.lock"
}
