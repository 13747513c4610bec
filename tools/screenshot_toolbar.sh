#!/usr/bin/env bash
# Pictures of the chart toolbar, the average-line editor and the
# classic-analysis panel: the workstation starts on a fresh demo folder with
# the feed simulator under a virtual 1280x1024 display with openbox, Enter
# opens the chart, then Ctrl+F2 opens 均线设定 (three lines added and edited),
# Esc closes it, and toolbar buttons 20 (点数图) and 22 (逆时针线) open the panel.
#   tools/screenshot_toolbar.sh [out-prefix]
# Pictures: <prefix>-chart.png, <prefix>-avgset.png, <prefix>-ox.png and
# <prefix>-nclock.png (default prefix: toolbar).  Needs Xvfb, openbox,
# xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-toolbar}")"
. tools/shot_setup.sh
shot_demo_folder
shot_display 1280x1024 '
  p="$1"
  click() { xdotool mousemove "$1" "$2" click --repeat "${3:-1}" 1; sleep 1.5; }
  shot_start wm
  xdotool key Return
  sleep 4
  import -window root "$p-chart.png"
  xdotool key ctrl+F2
  sleep 2
  for i in 1 2 3; do click 683 533; done
  for row in "363 5" "380 10" "397 30"; do
    set -- $row
    click 564 "$1"
    click 690 363 3
    xdotool type --delay 80 "$2"
    xdotool key Return
    sleep 1
  done
  import -window root "$p-avgset.png"
  xdotool key Escape
  sleep 1
  click 20 627
  import -window root "$p-ox.png"
  click 20 686
  import -window root "$p-nclock.png"
  shot_end
' "$prefix"
ls "$prefix"-*.png
