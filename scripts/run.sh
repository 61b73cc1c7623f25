#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvok's main window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "Tarvok needs a desktop: no X display is set (DISPLAY). Run it from a terminal of the desktop," >&2
  echo "e.g. sudo scripts/run.sh, or sudo --preserve-env=DISPLAY,XAUTHORITY scripts/run.sh" >&2
  exit 1
fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARVOK_TESTS=OFF -DTARVOK_BENCH=OFF
exec "${TARVOK_BUILD_DIR:-$root/build}/tarvok" "$@"
