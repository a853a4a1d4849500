#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while, several at once.
#
#   bash scripts/fuzz.sh [SECONDS [JOBS [TARGET…]]]
#
# SECONDS per target (default 600), JOBS targets at once (default: the number of cores), the targets
# named (default: all; only those are built). Each target grows a working corpus in build/fuzz-work/NAME, seeded from
# fuzz/corpus/NAME; what it finds lands in build/fuzz-work/NAME/findings, and a summary line per
# target (runs made, findings) ends the output. Copy a finding into fuzz/corpus/NAME once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-$(nproc)}
shift $(($# > 2 ? 2 : $#))
bash scripts/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVARE_TESTS=OFF \
  -DLUMIVARE_FUZZ=ON >/dev/null
targets=("$@")
# Named targets are all that is built: a pass over the targets a change touches waits for their
# libraries only.
if ((${#targets[@]})); then
  cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
else
  cmake --build build/fuzz -j "$(nproc)"
fi
if ((${#targets[@]} == 0)); then
  for program in build/fuzz/fuzz/fuzz_*; do
    [[ -x "$program" ]] && targets+=("${program##*/fuzz_}")
  done
fi
# The modules link the sanitizers' runtime as a shared library, which the programs load after the
# C++ library.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_target() {
  local name=$1 work=build/fuzz-work/$1
  mkdir -p "$work/corpus" "$work/findings"
  cp -n fuzz/corpus/"$name"/* "$work/corpus/" 2>/dev/null || true
  # In fork mode a crash, a timeout or a memory blow-up is saved as a finding and the fuzzing goes on,
  # so one early finding does not end the target's time unseen.
  build/fuzz/fuzz/fuzz_"$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/findings/" "$work/corpus" >"$work/log" 2>&1 || true
  local last runs coverage findings
  last=$(grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true)
  runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  coverage=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
  findings=$(find "$work/findings" -type f | wc -l)
  echo "$name: ${runs:-0} runs, coverage ${coverage:-0} edges, $findings findings"
  # A target whose every job ends before its first input (it cannot read its corpus, say) saves no
  # finding: it is said here, not left to look clean.
  if [[ "${runs:-0}" == 0 ]]; then
    echo "  did not fuzz: see $work/log"
  fi
  find "$work/findings" -type f -printf "  finding: %p\n"
}
export -f run_target
export seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}'
