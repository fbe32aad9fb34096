# Sourced by d3d12-wine.sh once its session runs: the Direct3D 12 frame path under wine through
# vorn-d3d12-verify.exe, which compiles the flat test shaders with wine's D3DCompile.
#   - Every step of Renderer::Init failing in turn: one message, exit code 1, everything made so
#     far released to 0; the step after the last lets Init succeed.
#   - Upload exhaustion: quads in a 64 KB upload buffer; the three that fit are drawn (two after
#     one is given up and its room taken back), the rest reported once and left out.
#   - With DATA_DIR: texture uploads read back byte for byte; 300 frames through every page with
#     rebuilds, the fence passing frame n - 2 before frame n resets its allocator and the GPU-time
#     texts numbers; a scene built into an upload buffer too small for it.
#   - With DATA_DIR and SHOTS_TOOL: the flat test viewer walked through every page and one with
#     the wireframe (tests/backends/flat-walk.txt), each screenshot against the offscreen OpenGL
#     rendering with the same flat shaders: at most 0.5% of the pixels (the device and GPU-time
#     lines aside) differ by more than 2 levels.
# Every run ends by itself and releases every object it made to 0.

verify=$build/tests/windows/vorn-d3d12-verify.exe
verify_status=0

# run_verify LOG ARGS...: runs the program to its end (at most verify_limit seconds, default a
# minute); sets verify_status.
run_verify() {
  local log=$1 _
  shift
  start_program "$log" "$verify" "$@"
  for _ in $(seq $((${verify_limit:-60} * 10))); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "vorn-d3d12-verify $* did not end (hangs)"
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    verify_status=124
  else
    verify_status=0
    wait "$program_pid" || verify_status=$?
  fi
  program_pid=
  sed -i 's/\r$//' "$log"
}

expect_verify_status() {
  [ "$verify_status" = "$2" ] || fail "$1 ended with exit code $verify_status, expected $2: $(grep '^verify: FAILED' "$3" | tr '\n' ' ')"
}

echo "== Direct3D 12: a failing step of Init, every step"
steps=0
for k in $(seq 1 60); do
  log=$out/init-step-$k.log
  VORN_FAILING_INIT_STEP=$k run_verify "$log" init
  if [ "$verify_status" = 0 ]; then
    steps=$((k - 1))
    check_releases "$log" "Init without a failing step"
    break
  fi
  expect_verify_status "Init failing at step $k" 1 "$log"
  if [ "$(grep -c '^Direct3D 12: ' "$log")" != 1 ]; then
    fail "Init failing at step $k: not one message: $(grep '^Direct3D 12: ' "$log" | tr '\n' ' ')"
  fi
  if grep -q '^created ' "$log"; then
    check_releases "$log" "Init failing at step $k"
  elif grep -q '^released ' "$log"; then
    fail "Init failing at step $k: released what it never made"
  fi
  # The swap chain's failure: the queue, the device and the factory and adapter they came from
  # are all there is to release.
  if grep -q '^Direct3D 12: creating the swap chain failed' "$log"; then
    released=$(sed -n 's/^released \(.*\): 0$/\1/p' "$log" | sort | tr '\n' ' ')
    [ "$released" = "adapter commandQueue device factory " ] ||
      fail "after the swap chain's failure Shutdown released: $released"
  fi
done
echo "Init has $steps steps that can fail"
[ "$steps" -ge 25 ] || fail "Init went through with $steps failing steps: the test hook did not reach it"

echo "== Direct3D 12: upload exhaustion"
log=$out/exhaust.log
start_program "$log" "$verify" exhaust
if wait_for_line "$log" '^verify: quads drawn'; then
  sleep 0.5
  screenshot "$out/exhaust.png"
  # Columns of the six quads: 0 red and 2 blue drawn; 1 given up; 3 to 5 found no room.
  expected=("255 0 0" "255 255 255" "0 0 255" "255 255 255" "255 255 255" "255 255 255")
  width=$(identify -format '%w' "$out/exhaust.png")
  height=$(identify -format '%h' "$out/exhaust.png")
  for i in 0 1 2 3 4 5; do
    got=$(pixel_at "$out/exhaust.png" $(((2 * i + 1) * width / 12)) $((height / 2)))
    [ "$got" = "${expected[$i]}" ] || fail "upload exhaustion: quad column $i shows $got, expected ${expected[$i]}"
  done
else
  fail "upload exhaustion: the quads were never drawn"
fi
expect_exit "upload exhaustion" 0
sed -i 's/\r$//' "$log"
[ "$(grep -c '^Direct3D 12: the upload buffer is full' "$log")" = 1 ] ||
  fail "upload exhaustion: not one report of the full upload buffer"
check_releases "$log" "upload exhaustion"

if [ -n "$data" ]; then
  echo "== Direct3D 12: texture uploads read back"
  log=$out/textures.log
  # The viewer's albums hold half floats: one album compiled with float curve texels, beside a
  # font of the viewer's.
  textures=$out/texture-data
  rm -rf "$textures"
  mkdir -p "$textures/Fonts" "$textures/Albums"
  ln -s "$data/Fonts/arial.vorn" "$textures/Fonts/arial.vorn"
  wine "$build/programs/vorn-compile.exe" "$here/../../../tools/viewer-pictures/logo.svg" -pict -float \
    -o "$textures/Albums/logo-float.vorn" >"$out/compile-float.log" 2>&1 ||
    fail "the float album could not be compiled: $(tr '\n' ' ' <"$out/compile-float.log")"
  run_verify "$log" textures "$textures" arial.vorn logo-float.vorn
  expect_verify_status "the texture read-back" 0 "$log"
  grep -q '^verify: font: curve texels half float' "$log" || fail "the font's curve texels are not half floats"
  grep -q '^verify: album: curve texels float' "$log" || fail "the album's curve texels are not floats"
  [ "$(grep -c '^verify: .* texture: .*: equal$' "$log")" = 6 ] || fail "not six textures read back equal"
  check_releases "$log" "the texture read-back"

  echo "== Direct3D 12: frame pacing through every page"
  log=$out/pacing.log
  verify_limit=400 run_verify "$log" pacing "$data"
  expect_verify_status "the pacing run" 0 "$log"
  # Frame n resets allocator n & 1 only once the fence says frame n - 2 has finished.
  awk '/^frame [0-9]+: allocator [01] reset at fence [0-9]+$/ {
         n = $2 + 0; frames++
         if (n >= 2 && $8 + 0 < n - 1) { print "frame " n " reset its allocator at fence " $8; bad++ } }
       END { if (frames < 300) print "only " frames " frames"; exit bad > 0 || frames < 300 }' "$log" >"$out/pacing.faults" ||
    fail "pacing: $(tr '\n' ' ' <"$out/pacing.faults")"
  check_releases "$log" "the pacing run"

  echo "== Direct3D 12: a scene that runs the upload buffer out"
  log=$out/pages-small.log
  run_verify "$log" pages "$data" 1048576
  expect_verify_status "the scene in a 1 MB upload buffer" 0 "$log"
  [ "$(grep -c '^Direct3D 12: the upload buffer is full' "$log")" = 1 ] ||
    fail "the scene in a 1 MB upload buffer: not one report of the full upload buffer"
  check_releases "$log" "the scene in a 1 MB upload buffer"
fi

if [ -n "$data" ] && [ -n "$shots" ]; then
  echo "== vorn-demo-d3d12-flat: every page against the flat OpenGL rendering"
  check_flat_walk "$build/tests/windows/vorn-demo-d3d12-flat.exe"
fi
