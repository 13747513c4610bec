#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan, -DVELMO_FUZZ=ON in
# build-clang/) and runs each for the given seconds, as many at once as
# VELMO_FUZZ_JOBS (default: the cores), then prints per target the runs, the
# coverage reached and what was found.  Not in CI.
#
#   scripts/fuzz.sh [target[,target...]|all] [seconds]      (default: all, 180 s each)
#
# Each target starts from its generated seeds and dictionary and its corpus
# of earlier runs (build-clang/fuzz-work/corpus/<target>/), with libFuzzer's
# -rss_limit_mb and -timeout at the target's stated bound.  A crash, a
# timeout, a run out of memory or a slow input is kept under
# tools/fuzz/found/<target>/ and the run goes on until its time is spent.
# Once fixed, move the input to tools/fuzz/regress/<target>/: the replay test
# (fuzz_replay_tests) reads it on every test run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
want=${1:-all}
seconds=${2:-180}
build=${VELMO_FUZZ_BUILD:-$here/build-clang}
jobs=${VELMO_FUZZ_JOBS:-$(nproc)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_FUZZ=ON >/dev/null
fi
ninja -C "$build" -j"${VELMO_BUILD_JOBS:-4}" fuzz_targets >/dev/null

work=$build/fuzz-work
seeds=$work/seeds
rm -rf "$seeds"
"$build/tools/fuzz/velmo-fuzz-seeds" "$seeds"
mapfile -t listing < <("$build/tools/fuzz/velmo-fuzz-seeds" --list)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$here/tools/fuzz/ubsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/fuzz/lsan.supp:print_suppressions=0}

# One target for `seconds`, restarted after each finding until the time is spent.
run_one() {
  local name=$1 rss=$2 timeout=$3 maxlen=$4
  local corpus=$work/corpus/$name found=$here/tools/fuzz/found/$name log=$work/logs/$name.log
  mkdir -p "$corpus" "$found" "$work/logs"
  : >"$log"
  local dict=()
  [ -f "$seeds/$name.dict" ] && dict=(-dict="$seeds/$name.dict")
  local start=$SECONDS left
  # Each run's demo folder lies under its own TMPDIR, emptied at each restart
  # (a run stopped by a finding leaves its folder behind).
  export TMPDIR=$work/tmp/$name
  while :; do
    rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
    left=$((seconds - (SECONDS - start)))
    [ "$left" -ge 5 ] || break
    local began=$SECONDS
    "$build/tools/fuzz/${name}_fuzz" "$corpus" "$seeds/$name" "${dict[@]}" -max_total_time="$left" \
      -rss_limit_mb="$rss" -timeout="$timeout" -max_len="$maxlen" -report_slow_units=2 \
      -artifact_prefix="$found/" -print_final_stats=1 >>"$log" 2>&1 && continue
    echo "== stopped: finding ==" >>"$log"
    # A finding among the seeds or the corpus would stop every restart at once.
    [ $((SECONDS - began)) -ge 3 ] || { echo "== the corpus itself fails: target stopped ==" >>"$log"; break; }
  done
}

picked=()
for line in "${listing[@]}"; do
  read -r name rss timeout maxlen _ <<<"$line"
  if [ "$want" = all ] || [[ ",$want," == *",$name,"* ]]; then picked+=("$name $rss $timeout $maxlen"); fi
done
[ ${#picked[@]} -gt 0 ] || { echo "no fuzz target $want" >&2; exit 2; }

echo "fuzzing ${#picked[@]} target(s), ${seconds}s each, $jobs at once"
for p in "${picked[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  # shellcheck disable=SC2086
  run_one $p &
done
wait

printf '%-12s %12s %8s %8s %8s  %s\n' target runs cov ft corpus findings
for p in "${picked[@]}"; do
  read -r name _ <<<"$p"
  log=$work/logs/$name.log
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(find "$work/corpus/$name" -type f | wc -l)
  findings=$(find "$here/tools/fuzz/found/$name" -type f 2>/dev/null | sed 's|.*/||' | tr '\n' ' ')
  printf '%-12s %12s %8s %8s %8s  %s\n' "$name" "$runs" "${cov:-?}" "${ft:-?}" "$corp" "${findings:-none}"
done
