#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz, replays every kept regression input,
# then fuzzes each target over its committed corpus, several targets at once. Prints per target the
# executions, the coverage reached and any crash; fails on any crash, hang, leak or sanitizer report.
# New inputs found go to build/fuzz, never into the source tree.
#   scripts/fuzz.sh                 the short run of the test command: VK_FUZZ_SECONDS (default 5) each
#   scripts/fuzz.sh --minutes N     every target for N minutes
#   scripts/fuzz.sh --jobs N        at most N targets at once (default: up to 4, leaving a core free;
#                                   or VK_FUZZ_JOBS)
#   scripts/fuzz.sh NAME...         only these targets (with any of the above)
# A target whose folder holds KNOWN_FAULT (a fault in a system library, described there) runs only
# when named.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${VK_FUZZ_SECONDS:-5}
only=()
jobs=${VK_FUZZ_JOBS:-}
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "fuzz: --minutes needs a whole number" >&2; exit 2; }
      seconds=$(($2 * 60))
      shift 2
      ;;
    --jobs)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --jobs needs a whole number from 1" >&2; exit 2; }
      jobs=$2
      shift 2
      ;;
    -h|--help)
      sed -n '2,12p' "$0"
      exit 0
      ;;
    *)
      only+=("$1")
      shift
      ;;
  esac
done
cores=$(nproc 2>/dev/null || echo 2)
# Builds share the machine with others: at most three compile jobs.
build_jobs=$((cores < 3 ? cores : 3))
# Fuzzing runs one process per target: up to four at once, leaving a core free on small machines.
run_jobs=$((cores > 2 ? cores - 1 : 1))
run_jobs=${jobs:-$((run_jobs > 4 ? 4 : run_jobs))}
build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DVK_FUZZ=ON -DVK_TESTS=OFF -DVK_BENCH=OFF >/dev/null

targets=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [[ -f "$dir/CMakeLists.txt" ]] || continue
  if [[ ${#only[@]} -gt 0 ]]; then
    [[ " ${only[*]} " == *" $name "* ]] || continue
  elif [[ -f "$dir/KNOWN_FAULT" ]]; then
    # A fault in a library we cannot change, written down in the file; run it by naming it.
    echo "fuzz: skipping $name: $(head -n 1 "$dir/KNOWN_FAULT")"
    continue
  fi
  targets+=("$name")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build "$build" -j "$build_jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its last line of output is its summary. Returns non-zero on any failure.
fuzz_one() {
  local name=$1
  local binary artifacts work log
  binary=$(find "$build/fuzz/$name" -maxdepth 1 -type f -name "fuzz_$name" | head -n 1)
  artifacts="$build/artifacts/$name/"
  work="$build/corpus/$name"
  log="$build/$name.log"
  mkdir -p "$artifacts" "$work"
  local regressions=()
  if [[ -d "fuzz/$name/regressions" ]]; then
    mapfile -t regressions < <(find "fuzz/$name/regressions" -type f ! -name '.*' | sort)
  fi
  if [[ ${#regressions[@]} -gt 0 ]]; then
    if ! "$binary" -artifact_prefix="$artifacts" "${regressions[@]}" >"$build/$name-regressions.log" 2>&1; then
      echo "== $name: FAILS on a kept regression input; see $build/$name-regressions.log"
      tail -n 30 "$build/$name-regressions.log"
      return 1
    fi
  fi
  local seeds=("fuzz/$name/corpus")
  [[ -d "fuzz/$name/regressions" ]] && seeds+=("fuzz/$name/regressions")
  local status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
  local executions coverage features
  executions=$(grep -oE '^stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+' || echo 0)
  features=$(grep -oE 'ft: [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+' || echo 0)
  if [[ $status -ne 0 ]]; then
    echo "== $name: FAILED after $executions executions; the input is in $artifacts (keep it in fuzz/$name/regressions once fixed)"
    tail -n 40 "$log"
    echo "$name: executions $executions, coverage $coverage, features $features, crash: yes (see $log)"
    return 1
  fi
  echo "$name: executions $executions, coverage $coverage, features $features, crash: none"
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $run_jobs at once"
# One folder per run, so that runs of different targets can go on side by side.
results="$build/results.$$"
trap 'rm -rf "$results"' EXIT
rm -rf "$results" && mkdir -p "$results"
running=0
for name in "${targets[@]}"; do
  ( if fuzz_one "$name" >"$results/$name.out" 2>&1; then :; else touch "$results/$name.failed"; fi ) &
  running=$((running + 1))
  if [[ $running -ge $run_jobs ]]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
status=0
for name in "${targets[@]}"; do
  if [[ -f "$results/$name.failed" ]]; then
    cat "$results/$name.out"
    status=1
  else
    tail -n 1 "$results/$name.out"
  fi
done
[[ $status -eq 0 ]] && echo "fuzz: all ${#targets[@]} targets ran clean"
exit $status
