# Sourced by the scripts that run Windows programs under wine on a virtual X server.
#
#   wine_session_start DISPLAY_NUMBER OUT_DIR PREFIX_DIR
#       starts Xvfb (1280x720, 24 bits) on the display, exports DISPLAY and the wine settings,
#       and makes the wine prefix the first time (about half a minute).
#   wine_check_start MINGW_BUILD_DIR OUT_DIR DISPLAY_NUMBER [DATA_DIR]
#       what the Direct3D wine checks begin with: sets $build, $out (emptied of logs and
#       screenshots), $data (empty without DATA_DIR), ends the session at exit, starts it with the
#       prefix OUT_DIR/../wine-prefix and turns on the back ends' verbose log.
#   wine_session_stop
#       ends the wine server (kept running between programs) and the X server that
#       wine_session_start started.
#   pixel_at PNG X Y
#       prints the red, green and blue bytes of one pixel of a PNG file.
#   screenshot PNG
#       saves the whole virtual screen.
#   start_program LOG COMMAND...
#       runs a Windows program under wine in the background, its output in LOG.
#   wait_for_line LOG PATTERN
#       waits (at most a minute) until the log holds a matching line or the program has ended.
#   expect_exit WHAT CODE
#       waits (at most half a minute) for the program to end by itself and checks its exit code
#       and that no process of it is left.
#   check_releases LOG WHAT
#       checks the back end's verbose log: every object created was released to a count of 0
#       (or destroyed, closed or freed), and no release left a reference.
#   walk_viewer SHOTS_TOOL WALK OFFSCREEN_DIR SCREEN_DIR COMPARE_OPTION...
#       drives the running program through the steps of a walk script (key, wheel, drag, shot;
#       tests/backends/gl/viewer-walk.txt tells the format) with xdotool; at every "shot NAME"
#       takes screenshots until one matches OFFSCREEN_DIR/NAME.png under the options of
#       "SHOTS_TOOL compare" (about half a minute at most). A reference that matches the one of
#       the shot before fails too: such a shot could pass on a screen that never changed.
#   check_flat_walk PROGRAM
#       with $shots (vorn-viewer-shots), $data and $out set: renders the flat OpenGL references
#       of tests/backends/flat-walk.txt, runs the flat test viewer PROGRAM on the data and walks it
#       through them (walk_viewer: at most 0.5% of the pixels, the device and GPU-time lines
#       aside, differ by more than 2 levels); it must end with exit code 0, release everything
#       and have every flat shader compiled.
#   fail MESSAGE
#       counts a failed check ($failures) and says what failed.

source "$(dirname "${BASH_SOURCE[0]}")/viewer-input.sh"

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
  # A server that outlives each program spares every start wine's own start-up.
  wineserver -p
  wine wineboot >/dev/null 2>&1 || true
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

failures=0
program_pid=
program_name=

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

start_program() {
  local log=$1
  shift
  program_name=$(basename "$1")
  wine "$@" >"$log" 2>&1 &
  program_pid=$!
}

wait_for_line() {
  local log=$1 pattern=$2 _
  for _ in $(seq 600); do
    grep -q -- "$pattern" "$log" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q -- "$pattern" "$log"
}

expect_exit() {
  local what=$1 expected=$2 status=0 _
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$what did not end"
    return 0
  fi
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" = "$expected" ] || fail "$what ended with exit code $status, expected $expected"
  # The program's own process under wine bears its file name; only those of this session's
  # prefix count (other runs on the machine may start the same program).
  local pid left=""
  for pid in $(pgrep -f -- "$program_name" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      left+="$(ps -o pid=,args= -p "$pid" || true) "
    fi
  done
  [ -z "$left" ] || fail "$what left processes running: $left"
  return 0
}

check_releases() {
  local log=$1 what=$2 name
  # Windows programs end their lines with carriage returns under wine.
  sed -i 's/\r$//' "$log"
  grep -q '^created ' "$log" || { fail "$what: no verbose log of created objects"; return 0; }
  while read -r name; do
    grep -qxF -e "released $name: 0" -e "destroyed $name" -e "closed $name" -e "freed $name" "$log" ||
      fail "$what: $name was created but not released to 0"
  done < <(sed -n 's/^created //p' "$log" | sort -u)
  if grep '^released ' "$log" | grep -v ': 0$' >"$log.leaks"; then
    fail "$what: releases that left references: $(tr '\n' ' ' <"$log.leaks")"
  fi
  rm -f "$log.leaks"
  return 0
}

walk_viewer() {
  local shots=$1 walk=$2 references=$3 screen=$4
  shift 4
  local command a b c d e previous="" try matched
  mkdir -p "$screen"
  while read -r command a b c d e; do
    case "$command" in
      ''|'#'*) ;;
      shot)
        if [ -n "$previous" ] && "$shots" compare "$references/$previous.png" "$references/$a.png" "$@" 2>/dev/null; then
          fail "shot $a: its reference is alike to that of $previous, so the check cannot tell them apart"
        fi
        previous=$a
        matched=0
        for try in $(seq 60); do
          screenshot "$screen/$a.png"
          if "$shots" compare "$screen/$a.png" "$references/$a.png" "$@" 2>"$screen/$a.diff"; then
            matched=1
            break
          fi
          kill -0 "$program_pid" 2>/dev/null || break
          sleep 0.5
        done
        if ((matched)); then
          echo "shot $a: matches its reference (try $try; $(cat "$screen/$a.diff" || true))"
        else
          fail "shot $a: differs from its reference: $(cat "$screen/$a.diff")"
        fi ;;
      *) play_input_step "$command" "$a" "$b" "$c" "$d" "$e" || fail "unknown walk step: $command" ;;
    esac
  done <"$walk"
  return 0
}

check_flat_walk() {
  local program=$1 walk log
  walk=$(dirname "${BASH_SOURCE[0]}")/../backends/flat-walk.txt
  mkdir -p "$out/flat-offscreen"
  rm -f "$out"/flat-offscreen/*.png
  "$shots" render --data "$data" --script "$walk" --out "$out/flat-offscreen" --flat ||
    fail "the flat OpenGL rendering"
  log=$out/flat-viewer.log
  start_program "$log" "$program" --data "$data"
  # The device line (baseline y 64) names another device, and the GPU-time line (baseline y 128)
  # changes from frame to frame.
  walk_viewer "$shots" "$walk" "$out/flat-offscreen" "$out/flat-screen" --tolerance 2 --allowed-fraction 0.005 \
    --ignore 0 40 640 72 --ignore 0 100 640 140
  expect_exit "the flat viewer" 0
  check_releases "$log" "the flat viewer"
  if grep -q 'refused the' "$log"; then fail "the flat viewer: wine refused a flat shader"; fi
  return 0
}

# Ends the program (if still running) and the session; for exit traps.
end_session() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  wine_session_stop
}

wine_check_start() {
  build=$(realpath "$1")
  out=$2
  data=${4:+$(realpath "$4")}
  mkdir -p "$out"
  out=$(realpath "$out")
  rm -f "$out"/*.log "$out"/*.png
  trap end_session EXIT
  wine_session_start "$3" "$out" "$(realpath "$out/..")/wine-prefix"
  export VORN_BACKEND_VERBOSE=1
}
