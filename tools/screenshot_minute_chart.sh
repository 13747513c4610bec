#!/usr/bin/env bash
# Pictures of the minute chart in the running workstation: a fresh demo
# folder with the feed simulator under a virtual X display; Enter opens the
# selected row in the chart, F5 switches to the minute view, and the screen is
# saved as the feed goes on and after each of the given keys.
#   tools/screenshot_minute_chart.sh [out-prefix] [key ...]
# Pictures: <out-prefix>-0.png, -1.png (some seconds apart), then one per key
# (xdotool key names, e.g. ctrl+p F4 Right).  Needs Xvfb, xdotool and
# ImageMagick.  Optional: PRE_KEYS, keys pressed in the quote table first (to
# choose the row); SHOT_CLOCK, a faketime start such as "@2026-12-15 09:29:00
# x60" under which the workstation runs (a morning passing in minutes, so the
# minute store fills), with SHOT_WAIT seconds (default 8) before the chart
# opens.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-minute_chart}")"
shift || true
. tools/shot_setup.sh
shot_demo_folder
shot_display 1280x1024 '
  prefix="$1"; shift
  shot_feed
  [[ -n "${SHOT_CLOCK:-}" ]] && shot_run() { FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$SHOT_CLOCK" "$@"; }
  shot_velmo
  sleep "${SHOT_WAIT:-8}"
  xdotool key ${PRE_KEYS:-}
  xdotool key Return
  sleep 3
  xdotool key F5
  sleep 3
  import -window root "$prefix-0.png"
  sleep 5
  import -window root "$prefix-1.png"
  n=2
  for k in "$@"; do
    xdotool key "$k"
    sleep 2
    import -window root "$prefix-$n.png"
    n=$((n + 1))
  done
  shot_end
' "$prefix" "$@"
ls "$prefix"-*.png
