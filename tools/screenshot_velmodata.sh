#!/usr/bin/env bash
# Screenshots of VelmoData on a fresh demo folder at 800x600, 1024x768 and
# 1280x1024, on a bare virtual X display and under a window manager
# (openbox): the window, the 6-digit import's question and its closing notice.
#   tools/screenshot_velmodata.sh [out-folder]
# Writes velmodata-<size>-<bare|wm>-<window|question|notice>.png there.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-velmodata-shots}"

for size in 800x600 1024x768 1280x1024; do
  for desk in bare wm; do
    shot_demo_folder "demo-$size-$desk" --years 1 --five-minute-days 0
    shot_display "$size" '
      if [ "$2" = wm ]; then shot_wm; fi
      ./build/app/VelmoData & app=$!
      sleep 2
      import -window root "$1-window.png"
      # The first button has the focus: the 6-digit import, then OK to its question.
      xdotool search --name "数据处理系统" windowfocus --sync 2>/dev/null || true
      xdotool key space; sleep 1
      import -window root "$1-question.png"
      xdotool key Return; sleep 1.5
      import -window root "$1-notice.png"
      xdotool key Return; sleep 0.5
      shot_end
    ' "$out/velmodata-$size-$desk" "$desk"
  done
done
ls "$out"
