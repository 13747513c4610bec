#!/usr/bin/env bash
# Opens the chart window in the running workstation and takes its picture:
# the program starts on a fresh demo folder with the feed simulator under a
# virtual X display, Enter opens the selected row of the quote table in the
# chart, and the screen is saved once per screen size.
#   tools/screenshot_chart_window.sh [--wm] [out-prefix]
# --wm starts the openbox window manager first, so the window's place is its
# frame's.  Pictures: <out-prefix>-1024x768.png and <out-prefix>-1280x1024.png
# (default prefix: chart_window).  Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
wm=0
if [[ "${1:-}" == --wm ]]; then
  wm=1
  shift
fi
prefix="$(realpath -m "${1:-chart_window}")"
. tools/shot_setup.sh

for size in 1024x768 1280x1024; do
  shot_demo_folder "demo-$size"
  shot_display "$size" '
    if [[ "$2" == 1 ]]; then shot_start wm; else shot_start; fi
    xdotool key Return
    sleep 3
    import -window root "$1"
    shot_end
  ' "$prefix-$size.png" "$wm"
  echo "$prefix-$size.png"
done
