#!/usr/bin/env bash
# Installs every Debian package Koraven needs to build, run and test.
# Safe to run again: it installs only what is missing. Works as root or via sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format-14 clang-tidy-14
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libimgui-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-font-awesome
  xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 mesa-utils
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "deps.sh: missing packages (${missing[*]}) and no sudo to install them" >&2
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
