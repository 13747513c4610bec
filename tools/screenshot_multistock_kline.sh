#!/usr/bin/env bash
# Pictures of the multi-stock view's K-line panes and shared cursor in the
# running workstation: a fresh demo folder with the feed simulator under a
# virtual X display; Enter opens the selected row in the K-line chart and the
# toolbar's third button opens the view.
#   tools/screenshot_multistock_kline.sh [out-prefix]
# Pictures: -4day, -cur1 (first Left: the right end), -cur2 (40 slots left),
# -cur3 (80 more, near the left end), -pgdn (PageDown, the cursor drawn
# again), -9day, -9week, -chart (the chart after Ctrl+W: week), -4week, -short (Ctrl+M:
# the month period, fewer bars than slots).  Needs Xvfb, xdotool and
# ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-multistock-kline}")"
. tools/shot_setup.sh
shot_demo_folder
shot_display 1280x1024 '
  prefix="$1"
  shot() { sleep "${2:-2}"; import -window root "$prefix-$1.png"; }
  panes() {  # the pop-up on pane 0, its n-th item
    xdotool mousemove 200 200 click 3
    sleep 1
    for ((k = 0; k < $1; k++)); do xdotool key Down; done
    xdotool key Return
  }
  left() { for ((k = 0; k < $1; k++)); do xdotool key Left; done; }
  view() { xdotool mousemove 19 97 click 1; sleep 3; }
  shot_start
  xdotool key Return
  sleep 3
  view
  panes 2; shot 4day
  left 1; shot cur1
  left 40; shot cur2
  left 80; shot cur3
  xdotool key Next; shot pgdn
  xdotool key Prior
  panes 4; shot 9day
  chart_period() {  # back in the chart, then its period by the menu shortcut
    xdotool key Escape; sleep 3
    xdotool key "$1"; sleep 3
  }
  chart_period ctrl+w; shot chart 0
  view; shot 9week
  panes 2; shot 4week
  chart_period ctrl+m
  view; shot short
  shot_end
' "$prefix"
ls "$prefix"-*.png
