#!/usr/bin/env bash
# The main job: installs what is missing, builds, lays out a host installation tree and merges the
# examples on it: the records of examples/people.csv into examples/Template, one page a record.
# It prints the merge as dtphost runs it, then the merged document as `dtphost dump` shows it.
# LUMIVARE_JOBS sets how many compile jobs run at once (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/build-jobs.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"

# The installed tree stays in the build folder, so that its dtphost runs a user's own merge after this
# one (docs/own-merge.md); each run lays it out afresh beside the old one and then replaces it.
mkdir -p build/main-job
host="$PWD/build/main-job/host"
rm -rf "$host.new"
cmake --install build/release --prefix "$host.new" >/dev/null
rm -rf "$host"
mv "$host.new" "$host"
echo "host installation tree: $host"

# A fresh roaming folder holds the examples' record definitions, their data file named by its path
# here; the merge works in a folder of its own on a copy of the template. Both are gone after the run.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-main-job-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
examples="$PWD/examples"
roaming="$scratch/roaming"
work="$scratch/work"
mkdir -p "$roaming" "$work"
cmake "-DROAMING=$roaming" "-DEXAMPLES=$examples" -P examples/seed-roaming.cmake
cp examples/Template "$work/Template"
(cd "$work" && "$host/dtphost" --roaming "$roaming" run "$examples/merge.hostscript")
# The merged document stays in the build folder, replaced by each run.
cp "$work/Merged" build/main-job/Merged
echo "merged document: $PWD/build/main-job/Merged"
"$host/dtphost" dump build/main-job/Merged
