#!/usr/bin/env bash
# Builds vorn three ways (native with tests and benchmarks, native with AddressSanitizer and
# UndefinedBehaviorSanitizer, Windows x86-64 cross build) and runs every test of the two
# native builds. Does all set-up on a fresh Debian 12 machine as root.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# Every system file the tests, benchmarks and tools read must come from an installed package.
./tools/check-system-files.sh
# The viewer fonts that come from npm packages, which the font converter's tests read.
./tools/fetch-npm-fonts.sh build/fonts-npm

jobs=$(nproc)
# Paths relative to the checkout, so a fresh clone in another folder still hits the compiler cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVORN_WERROR=ON "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
}
mkdir -p build
# Debug information is half of the compile time: the optimised build goes without it and the
# sanitizer build keeps line tables for its reports.
configure build/release -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
configure build/asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DVORN_SANITIZE=ON -DVORN_BENCH=OFF
configure build/mingw -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVORN_TESTS=OFF -DVORN_BENCH=OFF

# The three builds share the processors; each one's log is shown if it fails.
pids=()
for b in release asan mingw; do
  ninja -C build/$b -j "$jobs" >build/$b.build.log 2>&1 &
  pids+=($!)
done
status=0
i=0
for b in release asan mingw; do
  if ! wait "${pids[$i]}"; then
    echo "=== build $b failed ==="
    tail -n 80 build/$b.build.log
    status=1
  fi
  i=$((i + 1))
done
((status == 0)) || exit 1
echo "Builds done: native, sanitizers, Windows cross build."

# The viewer's data, which tests read from build/viewer. The second run must find everything
# up to date and make nothing.
./tools/make-viewer-data.sh build/viewer
again=$(./tools/make-viewer-data.sh build/viewer)
if ! grep -q '^Viewer data in .*: nothing to redo' <<<"$again"; then
  echo "$again"
  echo "Error: a second run of tools/make-viewer-data.sh made files again."
  exit 1
fi

# The scene tests build the viewer's pages from this data (absolute: ctest runs elsewhere).
export VORN_VIEWER_DATA=$PWD/build/viewer
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/release -j "$jobs" --output-on-failure --no-tests=error
ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error
echo "All tests passed."
