#!/usr/bin/env bash
# Pictures of the multi-stock view in the running workstation: a fresh demo
# folder with the feed simulator under a virtual X display; Enter opens the
# selected row in the chart, F5 switches it to the minute chart, and the
# toolbar's third button opens the view with six minute panes.
#   tools/screenshot_multistock.sh [out-prefix]
# Pictures: -6a, -6b (six panes, some seconds apart), -pgdn (after PageDown),
# -2, -4, -9 (the pop-up's pane counts), -wizard (pane 1 selected and given
# the Shanghai composite index through the keyboard wizard, pane 2 the
# security WIZARD_KEYS, default 500010).  Needs Xvfb, xdotool and
# ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-multistock}")"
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
  shot_start
  xdotool key Return
  sleep 3
  xdotool key F5
  sleep 3
  xdotool mousemove 19 97 click 1
  shot 6a 4
  shot 6b 6
  xdotool key Next
  shot pgdn
  xdotool key Prior
  panes 1; shot 2
  panes 2; shot 4
  panes 4; shot 9
  wizard() {  # the name label at (x, 8) selected, then the code typed
    xdotool mousemove "$1" 8 click 1
    sleep 1
    xdotool type --delay 200 "$2"
    sleep 1
    xdotool key Return
  }
  wizard 12 "${WIZARD_INDEX:-000001}"
  wizard 440 "${WIZARD_KEYS:-500010}"
  shot wizard 3
  shot_end
' "$prefix"
ls "$prefix"-*.png
