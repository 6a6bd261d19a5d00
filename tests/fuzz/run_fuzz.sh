#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers, optimised: -O2 with debug information) in build-fuzz and runs
# each for a bounded time.
#   tests/fuzz/run_fuzz.sh [SECONDS]     default 20 seconds per target
# A longer search: tests/fuzz/run_fuzz.sh 1800
# New inputs that widen coverage go to build-fuzz/corpus/TARGET (not the
# committed seeds). A short run (under five minutes a target) starts that
# directory afresh from the seeds, so that its time goes to new inputs and
# not to replaying an old search; a longer run keeps and extends it. A
# crashing input is written to build-fuzz/artifacts/ and
# the script fails. Copy such an input into tests/fuzz/corpus/TARGET/ as a
# regression case once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:-20}
build=$root/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

# The targets, in the order they run, and the longest input of each.
targets=(
  fuzz_macro_file
  fuzz_keys
  fuzz_decoder
  fuzz_number_text
  fuzz_hot_key
  fuzz_screen
)
declare -A max_len=(
  [fuzz_macro_file]=4096   # a whole macro file
  [fuzz_keys]=512          # a long session of keys
  [fuzz_decoder]=1024      # a burst of terminal input, split across reads
  [fuzz_number_text]=64    # a few values and display settings
  [fuzz_hot_key]=1024      # keyboard bytes, split across reads
  [fuzz_screen]=8192       # a few screens of shell output, with resizes
)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_FUZZ=ON -DQEL_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi

status=0
for target in "${targets[@]}"; do
  seeds=$root/tests/fuzz/corpus/$target
  work=$build/corpus/$target
  artifacts=$build/artifacts
  [ "$seconds" -lt 300 ] && rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  dict=()
  [ -f "$root/tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  echo "== $target for ${seconds}s"
  log=$build/$target.log
  if ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/tests/fuzz/$target" "$work" "$seeds" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len="${max_len[$target]}" \
      -artifact_prefix="$artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+[[:space:]]+DONE)' "$log" || true
  else
    status=1
    echo "$target FAILED; its log: $log" >&2
    grep -E -A40 '^==[0-9]+==ERROR|runtime error|deadly signal|Test unit written' "$log" | head -80 >&2 || tail -40 "$log" >&2
  fi
done
exit $status
