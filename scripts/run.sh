#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvok.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARVOK_TESTS=OFF -DTARVOK_BENCH=OFF
exec "${TARVOK_BUILD_DIR:-$root/build}/tarvok" "$@"
