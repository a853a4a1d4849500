#!/usr/bin/env bash
# The main job at scale: the merge of examples/Template with generated records of the examples' shape
# (bench/merge/people.awk) and its save, for 1,000, 10,000 and 50,000 records, each in a fresh process
# with a fresh roaming folder and template copy (so the data file's index is built as on a first merge),
# pinned to one core, three times each; then `dtphost dump` of the merged documents; and beside them, on the same 10,000
# records, a plain mail-merge pipeline that breaks lines with font metrics and writes every page:
# bench/merge/letter.awk turning the CSV file into troff, and `groff -Tps`. Prints the CPU time (user
# and system) and peak memory of each, the ratios, and exits non-zero when a target is not met.
#
#   bash scripts/merge-bench.sh
#
# LUMIVARE_BENCH_BUILD names another build folder than build/bench-release; LUMIVARE_BENCH_JOBS the
# build's parallel jobs (default: one a core); LUMIVARE_BENCH_CORE the core
# to run on (default: the last); LUMIVARE_MERGE_BENCH_RECORDS other record counts, smallest first, for a
# quick look (the targets need 1000, 10000 and 50000); LUMIVARE_MERGE_BENCH_ATTEMPTS the runs of each
# command, of which the median counts (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
missing=()
command -v groff >/dev/null || missing+=(groff)
[[ -x /usr/bin/time ]] || missing+=(time)
command -v taskset >/dev/null || missing+=(util-linux)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
build=${LUMIVARE_BENCH_BUILD:-build/bench-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF >/dev/null
cmake --build "$build" -j "${LUMIVARE_BENCH_JOBS:-$(nproc)}"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-merge-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
cmake --install "$build" --prefix "$tree" >/dev/null
core=${LUMIVARE_BENCH_CORE:-$(($(nproc) - 1))}
read -r -a sizes <<<"${LUMIVARE_MERGE_BENCH_RECORDS:-1000 10000 50000}"
examples="$PWD/examples"
bench="$PWD/bench/merge"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before the runs; runs pinned to core $core"
# CPU seconds (user + system) and peak memory (KB) of a command run on the core: "SECONDS KB". The
# command's own output goes to OUT.log, so that only the figures reach the caller.
measure() {
  local out=$1
  shift
  taskset -c "$core" /usr/bin/time -f '%U %S %M' -o "$out.time" "$@" >"$out.log"
  # A command that failed has time's note of its status on a line before the figures.
  tail -n 1 "$out.time" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }'
}

# Every command runs three times and its median run counts, the pipeline's as the main job's: on a shared
# machine one run of the same binary was seen to take half as long again as the next, and the median
# neither takes such a run nor the one a quiet moment favoured. Peak memory is the largest of the three.
attempts=${LUMIVARE_MERGE_BENCH_ATTEMPTS:-3}
# The median of the SECONDS of "SECONDS KB" lines on standard input, with the largest KB: "SECONDS KB".
median() {
  sort -g | awk '{ s[NR] = $1 } $2 > k { k = $2 } END { printf "%.2f %d\n", s[int((NR + 1) / 2)], k }'
}

declare -A cpu memory merged dump dump_memory
for n in "${sizes[@]}"; do
  run="$work/run-$n"
  mkdir -p "$run/data"
  awk -v records="$n" -f "$bench/people.awk" >"$run/data/people.csv"
  runs=()
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    # A fresh roaming folder and template each time, so that each run builds the data file's index.
    rm -rf "$run/roaming" "$run/work"
    mkdir -p "$run/roaming" "$run/work"
    cmake "-DROAMING=$run/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
    cp examples/Template "$run/work/Template"
    runs+=("$(cd "$run/work" &&
      measure "$run/merge" "$tree/dtphost" --roaming "$run/roaming" run "$examples/merge.hostscript")")
  done
  read -r cpu[$n] memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
  # One spread of one page a record; the master's page is listed too, so spreads are counted.
  pages=$("$tree/dtphost" dump "$run/work/Merged" | grep -c '^spread ' || true)
  if [[ "$pages" != "$n" ]]; then
    echo "the merge of $n records made $pages pages" >&2
    exit 1
  fi
  merged[$n]=$(stat -c %s "$run/work/Merged")
  runs=()
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    runs+=("$(measure "$run/dump" "$tree/dtphost" dump "$run/work/Merged")")
  done
  read -r dump[$n] dump_memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
  printf '%-44s %8.2f s CPU %8.1f MB peak  Merged %7.1f MB (%5.2f KB a page)  dump %6.2f s %8.1f MB peak\n' \
    "main job, $n records" "${cpu[$n]}" "$(awk -v k="${memory[$n]}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="${merged[$n]}" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="${merged[$n]}" -v n="$n" 'BEGIN { print b / 1024 / n }')" "${dump[$n]}" \
    "$(awk -v k="${dump_memory[$n]}" 'BEGIN { print k / 1024 }')"
done

# The plain pipeline on the middle size's records.
mid=${sizes[1]:-${sizes[0]}}
pipeline() { awk -f "$bench/letter.awk" "$1" | groff -Kutf8 -Tps >"$2"; }
export -f pipeline
export bench
groff_runs=()
for ((attempt = 1; attempt <= attempts; attempt++)); do
  groff_runs+=("$(measure "$work/groff" bash -c 'pipeline "$0" "$1"' "$work/run-$mid/data/people.csv" \
    "$work/letters.ps")")
done
read -r groff_cpu groff_memory < <(printf '%s\n' "${groff_runs[@]}" | median)
groff_pages=$(grep -c '^%%Page:' "$work/letters.ps" || true)
printf '%-44s %8.2f s CPU %8.1f MB peak  %d pages\n' "awk + groff -Tps, $mid records" "$groff_cpu" \
  "$(awk -v k="$groff_memory" 'BEGIN { print k / 1024 }')" "$groff_pages"

# Copy-fit tags that nothing needs: the template's text frames tagged with copy-fit set 1's defaults
# (bench/merge/fit-set-one.tag, as the script property 'BRsd' sets it), merged as the main job on the
# middle size's records, in turns with the untagged template, five times at least: the two differ by
# less than a neighbour's burst does, so the CPU target counts the median of each turn's ratio, whose two
# runs share the machine's state. Every name fits its frame, so the merge fits nothing: the tags may add
# little to the merge and to its file.
tagging="$work/tagging"
mkdir -p "$tagging/roaming" "$tagging/work"
cmake "-DROAMING=$tagging/roaming" "-DEXAMPLES=$examples" -DWITHOUT_DOCUMENT_COPIES=ON "-DDTPHOST=$tree/dtphost" \
  -P examples/seed-roaming.cmake
cp examples/Template "$tagging/work/Template"
{
  echo 'open document "Template"'
  "$tree/dtphost" dump examples/Template | awk -v tag="$(tr -d '\n' <"$bench/fit-set-one.tag")" \
    '$1 == "text-frame" { printf "script %s set \"BRsd\" \"%s\"\n", $2, tag }'
  echo 'save document as "Tagged"'
} >"$tagging/tag.hostscript"
(cd "$tagging/work" && "$tree/dtphost" --roaming "$tagging/roaming" run "$tagging/tag.hostscript" >"$tagging/log")
run="$work/run-$mid"
declare -A fit_runs fit_merged
for ((attempt = 1; attempt <= (attempts > 5 ? attempts : 5); attempt++)); do
  for kind in untagged tagged; do
    rm -rf "$run/roaming" "$run/work"
    mkdir -p "$run/roaming" "$run/work"
    cmake "-DROAMING=$run/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
    template=examples/Template
    [[ $kind == untagged ]] || template="$tagging/work/Tagged"
    cp "$template" "$run/work/Template"
    fit_runs[$kind]+="$(cd "$run/work" &&
      measure "$run/$kind" "$tree/dtphost" --roaming "$run/roaming" run "$examples/merge.hostscript")"$'\n'
    fit_merged[$kind]=$(stat -c %s "$run/work/Merged")
  done
done
# The median of the turns' ratios, tagged to untagged.
fit_ratio=$(paste -d ' ' <(printf '%s' "${fit_runs[tagged]}") <(printf '%s' "${fit_runs[untagged]}") |
  awk '{ print ($3 > 0 ? $1 / $3 : 1e9) }' | sort -g |
  awk '{ r[NR] = $1 } END { print NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
declare -A fit_cpu
for kind in untagged tagged; do
  read -r fit_cpu[$kind] _ < <(printf '%s' "${fit_runs[$kind]}" | fastest)
  printf '%-44s %8.2f s CPU  Merged %7.1f MB (%5.2f KB a page)\n' "main job, frames $kind, $mid records" \
    "${fit_cpu[$kind]}" "$(awk -v b="${fit_merged[$kind]}" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="${fit_merged[$kind]}" -v n="$mid" 'BEGIN { print b / 1024 / n }')"
done
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) after the runs"
echo

failed=0
verdict() { # what, value, target (at most)
  local met
  met=$(awk -v v="$2" -v t="$3" 'BEGIN { print v <= t ? "met" : "NOT MET" }')
  printf '%-60s %8.2f (target at most %s) %s\n' "$1" "$2" "$3" "$met"
  [[ "$met" == met ]] || failed=1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? a / b : 1e9) }'; }
verdict "frames tagged, nothing fitted, to untagged, $mid (Merged)" \
  "$(ratio "${fit_merged[tagged]}" "${fit_merged[untagged]}")" 1.15
verdict "frames tagged, nothing fitted, to untagged, $mid (CPU)" "$fit_ratio" 1.25
if ((${#sizes[@]} >= 3)); then
  small=${sizes[0]}
  large=${sizes[2]}
  verdict "main job against the groff pipeline, $mid records (CPU)" "$(ratio "${cpu[$mid]}" "$groff_cpu")" 6
  verdict "main job, $large against $mid records (CPU)" "$(ratio "${cpu[$large]}" "${cpu[$mid]}")" 5.3
  for n in "$mid" "$large"; do
    verdict "peak memory a record, $n records (KB)" "$(ratio "${memory[$n]}" "$n")" 25
  done
  verdict "Merged a page, $mid records (KB)" "$(awk -v b="${merged[$mid]}" -v n="$mid" 'BEGIN { print b / 1024 / n }')" 3
  verdict "dump, $mid against $small records (CPU)" "$(ratio "${dump[$mid]}" "${dump[$small]}")" 10
  # Opening a document, which the dump does first, may take no more memory than the merge that made it.
  for n in "${sizes[@]}"; do
    verdict "dump against the merge, $n records (peak memory)" "$(ratio "${dump_memory[$n]}" "${memory[$n]}")" 1
  done
else
  echo "fewer than three sizes: no targets checked"
fi
exit $failed
