#!/usr/bin/env bash
# Installs what is missing, builds the libFuzzer targets of the file readers (fuzz/) with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a fixed
# time on its seed corpus (fuzz/corpus/<name>, only read; new inputs go to build-fuzz/run/).
# Prints the executions per target. Any crash, sanitizer report, leak, broken invariant, slow
# input or runaway memory fails the script; the input is kept in build-fuzz/crashes/<name>/.
#
#   tools/run-fuzz.sh [seconds per target]      (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build="build-fuzz"
targets=(orderfile ratingfile resultfile questionnaire studysummary studysettings wavheader recordingmeter)

tools/setup.sh
cmake -S . -B "$build" -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
rows=()
for target in "${targets[@]}"; do
  work=$build/run/$target
  crashes=$build/crashes/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$crashes"
  echo "=== fuzz_$target (${seconds} s)"
  status=ok
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1; then
    status=FAILED
    failed+=("$target")
    tail -n 60 "$work/log"
  fi
  executions=$(awk '/stat::number_of_executed_units/ { print $NF }' "$work/log")
  rows+=("$(printf '  %-14s %12s  %s' "$target" "${executions:-?}" "$status")")
done

echo
echo "=== fuzz executions per target (${seconds} s each)"
printf '%s\n' "${rows[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzz: failed: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
