#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game. Without a display it
# says so and runs the headless demo instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVK_TESTS=OFF -DVK_BENCH=OFF
cmake --build "$build" -j "$jobs"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/vellimorsk" "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo instead."
exec "$build/vellimorsk" --headless --frames 600
