# Sourced by the scripts that run Windows programs under wine on a virtual X server.
#
#   wine_session_start DISPLAY_NUMBER OUT_DIR PREFIX_DIR
#       starts Xvfb (1280x720, 24 bits) on the display, exports DISPLAY and the wine settings,
#       and makes the wine prefix the first time (about half a minute).
#   wine_session_stop
#       ends the wine server and the X server that wine_session_start started.
#   pixel_at PNG X Y
#       prints the red, green and blue bytes of one pixel of a PNG file.
#   screenshot PNG
#       saves the whole virtual screen.

wine_session_xvfb_pid=

wine_session_start() {
  local display=:$1 out=$2 prefix=$3
  mkdir -p "$out"
  if [ -e "/tmp/.X$1-lock" ]; then
    echo "display $display is taken (/tmp/.X$1-lock): another X server runs there"
    return 1
  fi
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  wine_session_xvfb_pid=$!
  export DISPLAY=$display
  local _
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb $display did not start"; cat "$out/xvfb.log"; return 1; }
  export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Mesa's shader cache stays out of the home folder.
  export MESA_SHADER_CACHE_DIR=$out/mesa-shader-cache XDG_CACHE_HOME=$out/cache
  if [ ! -f "$prefix/.vorn-ready" ]; then
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1 && wineserver -w
    # A screen-sized window needs no window manager when wine does not manage it.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.vorn-ready"
  fi
}

wine_session_stop() {
  # Run from exit traps under set -e: no step may fail.
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$wine_session_xvfb_pid" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wait "$wine_session_xvfb_pid" 2>/dev/null || true
    wine_session_xvfb_pid=
  fi
  return 0
}

pixel_at() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tu1 | xargs
}

screenshot() {
  xwd -root -silent | convert xwd:- "$1"
}
