#!/usr/bin/env bash
# The main job: installs what is missing, builds, lays out a fresh host installation tree and merges
# the examples on it: the records of examples/people.csv into examples/Template, one page a record.
# It prints the merge as dtphost runs it, then the merged document as `dtphost dump` shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"
tree=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-host-XXXXXX")
# The tree is made fresh for each run and gone after it, so repeated runs leave nothing behind.
trap 'rm -rf "$tree"' EXIT
cmake --install build/release --prefix "$tree" >/dev/null
echo "host installation tree: $tree"

# A fresh roaming folder holds the examples' record definitions, their data file named by its path
# here; the merge works in a folder of its own on a copy of the template.
examples="$PWD/examples"
roaming="$tree/roaming"
work="$tree/work"
mkdir -p "$roaming" "$work"
cmake "-DROAMING=$roaming" "-DEXAMPLES=$examples" -P examples/seed-roaming.cmake
cp examples/Template "$work/Template"
(cd "$work" && "$tree/dtphost" --roaming "$roaming" run "$examples/merge.hostscript")
# The tree goes at exit; the merged document stays in the build folder, replaced by each run.
mkdir -p build/main-job
cp "$work/Merged" build/main-job/Merged
echo "merged document: $PWD/build/main-job/Merged"
"$tree/dtphost" dump build/main-job/Merged
