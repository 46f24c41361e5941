#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz, replays every kept regression input,
# then fuzzes each target for VK_FUZZ_SECONDS (default 20) over its committed corpus. Fails on any crash,
# hang, leak or sanitizer report. New inputs found go to build/fuzz, never into the source tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${VK_FUZZ_SECONDS:-20}
jobs=$(nproc 2>/dev/null || echo 2)
build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DVK_FUZZ=ON -DVK_TESTS=OFF -DVK_BENCH=OFF >/dev/null

targets=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [[ -f "$dir/CMakeLists.txt" ]] && targets+=("$name")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for name in "${targets[@]}"; do
  binary=$(find "$build/fuzz/$name" -maxdepth 1 -type f -name "fuzz_$name" | head -n 1)
  artifacts="$build/artifacts/$name/"
  work="$build/corpus/$name"
  mkdir -p "$artifacts" "$work"
  regressions=()
  if [[ -d "fuzz/$name/regressions" ]]; then
    mapfile -t regressions < <(find "fuzz/$name/regressions" -type f ! -name '.*' | sort)
  fi
  if [[ ${#regressions[@]} -gt 0 ]]; then
    echo "== $name: replaying ${#regressions[@]} regression inputs"
    if ! "$binary" -artifact_prefix="$artifacts" "${regressions[@]}" >"$build/$name-regressions.log" 2>&1; then
      echo "fuzz: $name fails on a kept regression input; see $build/$name-regressions.log" >&2
      tail -n 30 "$build/$name-regressions.log" >&2
      status=1
      continue
    fi
  fi
  echo "== $name: fuzzing for ${seconds}s"
  seeds=("fuzz/$name/corpus")
  [[ -d "fuzz/$name/regressions" ]] && seeds+=("fuzz/$name/regressions")
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz: $name found a failure; the input is in $artifacts (keep it in fuzz/$name/regressions once fixed)" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
  fi
done
exit $status
