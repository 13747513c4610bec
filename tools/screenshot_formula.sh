#!/usr/bin/env bash
# Pictures of a user formula in the running workstation: on a fresh demo folder
# with the feed simulator, under a virtual X display with a window manager,
# the chart window opens (Enter, then the day period), Ctrl+F4 opens the
# formula manager, a two-line formula is typed and saved (编入公式), and the
# screen is kept (<out-prefix>-manager.png).  The manager is closed, the first
# indicator window clicked, the indicator chooser opened (Ctrl+F1) and the
# new formula's row found by typing its name (<out-prefix>-chooser.png); its
# 确认 draws the formula in that window, and a bar selected with the Left key
# writes its values into the titles (<out-prefix>-drawn.png).
#   tools/screenshot_formula.sh [out-prefix]
# Needs Xvfb, openbox, xdotool and ImageMagick, and a full build.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-formula}")"
. tools/shot_setup.sh
shot_demo_folder
[[ -n "${VELMO_KEEP:-}" ]] && trap - EXIT && echo "$work"

shot_display 1280x1024 '
  set -u
  shot_start wm 10
  xdotool key Return; sleep 4
  xdotool key ctrl+d; sleep 3
  xdotool key ctrl+F4; sleep 3
  mag=$(xdotool search --name "自编公式管理" | head -1)
  xdotool windowactivate --sync "$mag"; sleep 0.5
  at() { xdotool mousemove --window "$mag" "$1" "$2" click 1; sleep 0.3; }
  at 90 12;  xdotool type --delay 60 "MYMA"
  at 150 120; xdotool type --delay 60 "M5:MA(CLOSE,5);"; xdotool key Return
  xdotool type --delay 60 "M20:MA(CLOSE,20);"
  at 76 329; xdotool type --delay 60 "N"; sleep 0.5
  at 230 329; xdotool key ctrl+a; xdotool type --delay 60 "20"
  at 90 44;  xdotool type --delay 150 "两条均线"; sleep 2
  at 400 12; sleep 1
  import -window root "$1-manager.png"
  xdotool windowactivate --sync "$mag"; xdotool key alt+F4; sleep 1
  # The first indicator window, below the volume pane, becomes the current one.
  xdotool mousemove 500 850 click 1; sleep 0.5
  xdotool key ctrl+F1; sleep 2
  tech=$(xdotool search --name "选择技术指标及设定参数" | head -1)
  xdotool windowactivate --sync "$tech"; sleep 0.5
  xdotool type --delay 100 "MYMA"; sleep 1
  import -window root "$1-chooser.png"
  # 确认, in the bottom row of the dialog.
  xdotool mousemove --window "$tech" 196 404 click 1; sleep 2
  xdotool key Left; sleep 2
  import -window root "$1-drawn.png"
  shot_end
' "$prefix"
ls "$prefix"-*.png
