#!/usr/bin/env bash
# Builds the fuzz harnesses and runs each for a while, all at once.
#   fuzz/run.sh <seconds per harness> [harness ...]
# The working corpus of each harness lives in $FUZZ_BUILD_DIR/corpus and
# grows from run to run; the seed corpus is written afresh each time and
# fuzz/regressions joins it. A finding (crash, sanitizer report, leak,
# timeout, out-of-memory) fails the run and is left in
# $FUZZ_BUILD_DIR/findings/<harness>/: copy it to fuzz/regressions/<harness>/
# once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh <seconds per harness> [harness ...]}
shift
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then harnesses=(inmem_open segment_decode data_index scaled_read); fi
build=${FUZZ_BUILD_DIR:-build-fuzz}

# libFuzzer comes with clang.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "Installing clang for the fuzz harnesses"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}"

rm -rf "$build/seeds"
"$build/make_seeds" "$build/seeds"

pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h" "$build/logs" "fuzz/regressions/$h"
  # Leaks are findings; the quarantine is kept small so that long runs do
  # not hit the memory limit by ASan's bookkeeping alone.
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:malloc_context_size=20 \
  UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/${h}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -dict=fuzz/zarf.dict -print_final_stats=1 -artifact_prefix="$build/findings/$h/" \
      "$build/corpus/$h" "$build/seeds/$h" "fuzz/regressions/$h" >"$build/logs/$h.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FINDING; failed=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$h.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'DONE *cov: [0-9]* ft: [0-9]*' "$build/logs/$h.log" | tail -1 || true)
  echo "fuzz $h: $status, $execs executions, ${cov:-no final coverage line}"
  if [ "$status" != ok ]; then
    tail -n 40 "$build/logs/$h.log"
    ls -l "$build/findings/$h"
  fi
done
exit $failed
