#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVOK_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARVOK_TESTS=ON
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
"$root/scripts/tsan.sh"
