#!/usr/bin/env bash
# Builds an optimised tree and runs every benchmark, printing its figures.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVK_TESTS=OFF -DVK_BENCH=ON
cmake --build "$build" -j "$jobs"
for b in "$build"/bench/*/bench_* ; do
  [[ -x "$b" ]] || continue
  if [[ -n "${1:-}" && "$(basename "$b")" != *"$1"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b"
done
