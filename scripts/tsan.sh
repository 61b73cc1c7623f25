#!/usr/bin/env bash
# Builds the hub, memory-access, view-model and table-refresh tests with ThreadSanitizer and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVOK_TSAN_BUILD_DIR:-${TARVOK_BUILD_DIR:-$root/build}-tsan}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOK_SANITIZE=thread \
  -DTARVOK_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_process test_Mvvm test_table
# libtbb is not built with ThreadSanitizer, so its task hand-overs would read as races; on one
# CPU it starts no worker threads. Our own threads still interleave and are checked.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Outside CTest nothing else bounds a run: a hang fails the step instead of stalling CI.
bounded() { timeout --kill-after=10 600 "$@"; }
bounded taskset -c 0 "$build/tests/test_process" --gtest_brief=1 \
  --gtest_filter='MemoryEngine.*:TargetMemory*:Modules.*:MemoryMap.*:OSHelpers.*:ExtendedProcess.*:TypedWrite.*:StringParser.*:LinuxErrorCodes.*'
bounded taskset -c 0 "$build/tests/test_Mvvm" --gtest_brief=1 \
  --gtest_filter='AddressVM.*:DataFieldVM.*:ObservableCollectionEx.*:ObservableListModel.*'
bounded taskset -c 0 "$build/tests/test_table" --gtest_brief=1 \
  --gtest_filter='TableRefresh.*:TableAttach.*:TableLifetime.*'
