#!/usr/bin/env bash
# Installs the Debian 12 packages Tarvok needs to build, run and test; skips what is installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libzydis-dev liblua5.3-dev nlohmann-json3-dev libtbb-dev libfmt-dev
  libgtest-dev libgmock-dev
  clang
  gdb binutils coreutils procps
  xsel xclip xdg-utils xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
