#!/usr/bin/env bash
# Installs every Debian package the build, the tests and CI need. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libconcurrentqueue-dev nlohmann-json3-dev libboost-dev libboost-filesystem-dev libboost-system-dev
  libsndfile1-dev
  libcairo2-dev librsvg2-dev libfreetype-dev libx11-dev libxext-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth
  time
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
