#!/usr/bin/env bash
# Screenshots of VelmoData on a fresh demo folder at 800x600, 1024x768 and
# 1280x1024, on a bare virtual X display and under a window manager
# (openbox): the window, the 6-digit import's question and its closing notice.
#   tools/screenshot_velmodata.sh [out-folder]
# Writes velmodata-<size>-<bare|wm>-<window|question|notice>.png there.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-velmodata-shots}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 800x600 1024x768 1280x1024; do
  for desk in bare wm; do
    export VELMO_ROOT="$work/demo-$size-$desk"
    ./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" --years 1 --five-minute-days 0 >/dev/null
    xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
      if [ "$2" = wm ]; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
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
      kill "$app" ${wm:-} 2>/dev/null || true
      wait 2>/dev/null || true
    ' shot "$out/velmodata-$size-$desk" "$desk"
  done
done
ls "$out"
