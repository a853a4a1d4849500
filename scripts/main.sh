#!/usr/bin/env bash
# The main job: installs what is missing, builds, lays out a fresh host installation tree and runs
# dtphost on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"
tree=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-host-XXXXXX")
# The tree is made fresh for each run and gone after it, so repeated runs leave nothing behind.
trap 'rm -rf "$tree"' EXIT
roaming="$tree/roaming"
mkdir -p "$roaming"
cmake --install build/release --prefix "$tree" >/dev/null
echo "host installation tree: $tree"
"$tree/dtphost" --roaming "$roaming"
