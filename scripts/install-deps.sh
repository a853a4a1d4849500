#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need; only what is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libboost-filesystem-dev libboost-system-dev
  libtinyxml-dev rapidjson-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-liberation2
  libpng-dev libjpeg-dev libtiff-dev libpoppler-cpp-dev
)
# `install-deps.sh fuzz` also installs what the fuzz targets are built with.
if [[ "${1:-}" == fuzz ]]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
