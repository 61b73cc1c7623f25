#!/usr/bin/env bash
# Builds the fuzzers with clang (ASan + UBSan) into their own directory and runs each one for
# SECONDS seconds (default 60). Usage: tests/fuzz/run-fuzzers.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TARVOK_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVOK_BENCH=OFF >/dev/null
cmake --build "$build" --target NumberParserFuzzer AddressEvaluatorFuzzer
for fuzzer in NumberParserFuzzer AddressEvaluatorFuzzer; do
  corpus="$build/corpus-$fuzzer"
  mkdir -p "$corpus"
  echo "== $fuzzer for ${seconds}s"
  "$build/tests/fuzz/$fuzzer" -max_total_time="$seconds" -max_len=256 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
done
