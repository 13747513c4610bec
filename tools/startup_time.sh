#!/usr/bin/env bash
# Start-up time of the workstation to its quote window (by hand, not in CI).
#
#   tools/startup_time.sh [--build DIR]... [--folder DIR] [--securities N] [--runs N]
#
# Starts Velmo again and again under one Xvfb on a copy of a data folder (a
# demo folder of N securities is made once when the folder does not exist
# yet) and times each start from the exec to the quote window being mapped
# (the program's first shown window of at least 640 by 400 pixels) and,
# where velmo-paint-probe is built, to that window painted (no longer one
# flat colour), then ends it with SIGTERM.  With several --build folders the builds take turns,
# run by run, so that they meet the same machine; prints each run and, per
# build, the mean and the median.  Needs Xvfb, xdotool and xwininfo.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
builds=()
folder=""
securities=4961
runs=8
while [ $# -gt 0 ]; do
  case "$1" in
    --build) builds+=("$(realpath "$2")"); shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --securities) securities=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "startup_time: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#builds[@]} -gt 0 ] || builds=("$here/build")
for b in "${builds[@]}"; do
  [ -x "$b/app/Velmo" ] || { echo "startup_time: $b/app/Velmo is not built" >&2; exit 2; }
done
for p in Xvfb xdotool xwininfo; do
  command -v "$p" >/dev/null || { echo "startup_time: $p is not installed" >&2; exit 77; }
done
demo="${builds[0]}/tools/demo_data/velmo-demo-data"
[ -n "$folder" ] || folder="${TMPDIR:-/tmp}/velmo_load_$securities"
if [ ! -d "$folder" ]; then
  "$demo" "$folder" --securities "$securities" --years 1 --five-minute-days 5 >/dev/null || exit 1
fi
work=$(mktemp -d)
. "$here/tools/xvfb.sh"
xvfb_start || exit 1
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb HOME="$work" VELMO_FEED_PORT=$((40000 + RANDOM % 20000))

# A shown window of the process at least 640 by 400 pixels (the status
# strip is as wide, not as tall); prints its id.
mapped() {
  local id w h
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    [ -n "$w" ] && [ -n "$h" ] && [ "$w" -ge 640 ] && [ "$h" -ge 400 ] && { echo "$id"; return 0; }
  done
  return 1
}
since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }

probe="${builds[0]}/tools/velmo-paint-probe"
[ -x "$probe" ] || probe="$here/build/tools/velmo-paint-probe"
declare -A times paints
for ((r = 1; r <= runs; r++)); do
  for ((b = 0; b < ${#builds[@]}; b++)); do
    rm -rf "$work/folder"
    cp -a "$folder" "$work/folder"
    rm -f "$work/pid"
    t0=$(date +%s.%N)
    VELMO_ROOT="$work/folder" sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "${builds[b]}/app/Velmo" 2>"$work/err" &
    runner=$!
    for _ in $(seq 200); do [ -s "$work/pid" ] && break; sleep 0.005; done
    pid=$(cat "$work/pid")
    took="" painted=""
    for _ in $(seq 3000); do
      if id=$(mapped "$pid"); then
        took=$(since "$t0")
        [ -x "$probe" ] && "$probe" "$id" 20 && painted=$(since "$t0")
        break
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01  # faster looks crowd the X server: a start may then find no display
    done
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
    wait "$runner" 2>/dev/null
    if [ -n "$took" ]; then
      echo "run $r ${builds[b]}: $took s to the quote window mapped${painted:+, $painted s painted}"
    else
      echo "run $r ${builds[b]}: no quote window: $(tail -3 "$work/err" | tr '\n' ' ')"
    fi
    [ -n "$took" ] && times[$b]+="$took "
    [ -n "$painted" ] && paints[$b]+="$painted "
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
summary() {
  echo "$1" | tr ' ' '\n' | grep . | sort -n |
    awk -v name="$2" -v what="$3" '{ v[NR] = $1; s += $1 } END {
      if (!NR) { print name ": no start " what; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s: %d starts, mean %.3f s, median %.3f s to the quote window %s\n", name, NR, s / NR, m, what }'
}
for ((b = 0; b < ${#builds[@]}; b++)); do
  summary "${times[$b]:-}" "${builds[b]}" mapped
  [ -n "${paints[$b]:-}" ] && summary "${paints[$b]}" "${builds[b]}" painted
done
