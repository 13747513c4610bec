#!/usr/bin/env bash
# Pictures of the K-line view following the feed in the running workstation:
# a fresh demo folder with the feed simulator under a virtual X display, the
# chart opened on the quote table's selected row in the given period (written
# into the settings file before the start), two pictures some seconds apart
# (the last candle, volume bar and titles move), then one picture after each
# given key (xdotool key names: Left, Right, Escape, ctrl+e for the side list).
#   tools/screenshot_kline_live.sh [out-prefix] [period] [key ...]
# period: the chart period code (0 day, 3 five minutes; default 0).
# Optional: SHOT_CLOCK, a faketime start such as "@2026-12-15 10:00:00 x30"
# (a trading day passing fast, so intraday bars open while one looks), and
# SHOT_GAP, the seconds between the first two pictures (default 6), and
# FEED_ARGS, options of the feed simulator (e.g. "--speed 20"), and PRE_KEYS,
# keys pressed in the quote table first (to choose the row).  Needs
# Xvfb, xdotool and ImageMagick (and faketime with SHOT_CLOCK).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-kline_live}")"
period="${2:-0}"
shift 2 || shift $# || true
. tools/shot_setup.sh
shot_demo_folder
# CurPeriod: a 16-bit integer at byte 748 (counted from 1) of the settings file.
printf "$(printf '\\x%02x\\x%02x' $((period & 255)) $((period >> 8)))" |
  dd of="$VELMO_ROOT/Velmo.dat" bs=1 seek=747 conv=notrunc status=none
shot_display 1280x1024 '
  prefix="$1"; shift
  [[ -n "${SHOT_CLOCK:-}" ]] && shot_run() { FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$SHOT_CLOCK" "$@"; }
  shot_feed ${FEED_ARGS:-}
  shot_velmo
  sleep 8
  xdotool key ${PRE_KEYS:-}
  xdotool key Return
  sleep 4
  import -window root "$prefix-0.png"
  sleep "${SHOT_GAP:-6}"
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
