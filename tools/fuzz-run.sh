#!/usr/bin/env bash
# Runs libFuzzer targets for a bounded time each and prints one line per target:
#   fuzz-run.sh BUILD_DIR [TARGET...]      (no target: every *_fuzz executable in BUILD_DIR)
# Seconds per target: $BREVALON_FUZZ_SECONDS (default 20). Seeds come from fuzz/corpus/<name>/;
# what the fuzzer finds goes to BUILD_DIR/fuzz-corpus/<name>/, crashing inputs to
# BUILD_DIR/fuzz-artifacts/, each target's full log to BUILD_DIR/fuzz-logs/<name>.log.
# Exits non-zero when any target finds a crash, a leak, a time-out or a broken property.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz-run.sh BUILD_DIR [TARGET...]}" && pwd)
shift
seconds=${BREVALON_FUZZ_SECONDS:-20}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/*_fuzz; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-run: no fuzz targets in $build (make fuzz)" >&2; exit 1; }

# Sanitizer reports end the run, as in the tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Targets that go through the real file writer put their files under TMPDIR; on a memory file
# system its fsyncs cost nothing, so the time goes to the inputs instead of the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
failed=0
for target in "${targets[@]}"; do
  target=${target%_fuzz}_fuzz
  name=${target%_fuzz}
  corpus="$build/fuzz-corpus/$name"
  seeds="$source_dir/fuzz/corpus/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1
        -artifact_prefix="$build/fuzz-artifacts/$name-")
  [ -f "$source_dir/fuzz/$name.dict" ] && args+=(-dict="$source_dir/fuzz/$name.dict")
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")

  "$build/$target" "${args[@]}" "${dirs[@]}" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  size=$(find "$corpus" -type f | wc -l)
  if [ $status -eq 0 ]; then
    printf '%-12s %12s executions in %ss (%s/s), corpus %s: ok\n' "$name" "${runs:-?}" "$seconds" "${took:-?}" "$size"
  else
    failed=1
    printf '%-12s FAILED (exit %s) after %s executions; input in %s, log %s\n' \
      "$name" "$status" "${runs:-?}" "$build/fuzz-artifacts/" "$log"
    grep -E "ERROR|property failed|runtime error|SUMMARY|Test unit written" "$log" | head -20
  fi
done
exit $failed
