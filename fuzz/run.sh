#!/usr/bin/env bash
# Runs every harness of a fuzz build on its seeds and its growing corpus.
#   fuzz/run.sh <build dir> <seconds per harness> [harness names...]
# Findings land in <build>/fuzz/artifacts/; a crash, leak, hang or broken property fails the run.
# FUZZ_ARGS adds libFuzzer options (for example -max_len=65536 -jobs=4).
set -uo pipefail
build=${1:?usage: fuzz/run.sh <build dir> <seconds per harness> [harness...]}
seconds=${2:?usage: fuzz/run.sh <build dir> <seconds per harness> [harness...]}
shift 2
bin="$build/fuzz/bin"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$bin"/fuzz_*; do names+=("${f##*/fuzz_}"); done
fi
mkdir -p "$build/fuzz/artifacts" "$build/fuzz/logs"
failed=()
for name in "${names[@]}"; do
  corpus="$build/fuzz/corpus/$name"
  seeds="$build/fuzz/seeds/$name"
  mkdir -p "$corpus" "$seeds"
  log="$build/fuzz/logs/$name.log"
  # Scratch files of the harness, which libFuzzer's exit does not clean up.
  tmp="$build/fuzz/tmp/$name"
  rm -rf "$tmp" && mkdir -p "$tmp"
  TMPDIR="$tmp" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz/artifacts/$name-" -print_final_stats=1 ${FUZZ_ARGS:-} "$corpus" "$seeds" >"$log" 2>&1
  rc=$?
  rm -rf "$tmp"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $rc -ne 0 ]; then
    failed+=("$name")
    echo "fuzz: $name FAILED (exit $rc), see $log"
    grep -E 'ERROR|property failed|SUMMARY|Test unit written' "$log" | head -8
  else
    echo "fuzz: $name ok, ${runs:-?} inputs in ${seconds}s"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
