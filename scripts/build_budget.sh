#!/usr/bin/env bash
# The build's budget on a two-core machine with a cold cache: from an empty
# build folder, on cores 0 and 1 only, -j2, ccache off, it times the
# configure, the build and the full test run, then a rebuild after one chart
# file is touched and the chart library's tests.  Each step prints its wall
# time and its CPU time (user + system, the figure that holds when the machine
# is shared); the load average shows how shared it was.  Not run by CI.
#
#   scripts/build_budget.sh [build folder, default build-budget]
#
# BUDGET_CORES picks two other cores ("2,3") so that two trees can be
# measured side by side on one machine.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-budget}
touched=chart/kline_geometry.cpp

export CCACHE_DISABLE=1 QT_QPA_PLATFORM=offscreen
on2=(taskset -c "${BUDGET_CORES:-0,1}")
report=()
step() {
  local label=$1 out
  shift
  out=$(mktemp)
  /usr/bin/time -f "%e %U %S" -o "$out" "${on2[@]}" "$@"
  read -r wall user sys < "$out"
  rm -f "$out"
  report+=("$(awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v a="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "%-22s wall %7.1f s  cpu %7.1f s (user %.1f, sys %.1f)  load %s", l, w, u + s, u, s, a }')")
}

rm -rf "$dir"
step configure cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
step build cmake --build "$dir" -j2
step "ctest -j2" ctest --test-dir "$dir" -j2 --output-on-failure
touch "$touched"
step "rebuild ($touched)" cmake --build "$dir" -j2
step "ctest -L chart_tests" ctest --test-dir "$dir" -j2 --output-on-failure -L '^chart_tests$'

printf '%s\n' "${report[@]}"
