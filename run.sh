#!/usr/bin/env bash
# Builds vorn and runs its main job. Does all set-up on a fresh Debian 12 machine as root.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/release
# Until the compiler and the viewer exist, the main job is the base library's self-check.
./build/release/tools/vorn-selfcheck
