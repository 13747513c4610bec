#!/usr/bin/env bash
# Pictures of the selection dialog in the running workstation: on a fresh demo
# folder with the feed simulator, under a virtual X display with a window
# manager, the chart window opens (Enter) and Ctrl+F3 opens 智能选股.  The first
# two categories of the tree are opened (<prefix>-tree.png); three conditions
# are added from them, the first OR-joined on week bars
# (<prefix>-added.png); 开始选股 runs them over the two default ranges, pictured
# while it runs (<prefix>-running.png) and when it has ended with its hits
# and their count (<prefix>-done.png).
#   tools/screenshot_sele_dialog.sh [out-prefix] [demo-data options...]
# SHOT_SCREEN sets the screen size (1280x1024 unless set; 1024x768 too).
# The demo options default to --securities 12000 --years 2; the workstation
# runs on one core (SHOT_CORE, 0 unless set), so the run lasts long enough to
# be caught half way.  Needs Xvfb, openbox, xdotool and ImageMagick,
# xwininfo, taskset, and a build of Velmo, velmo-feed and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-sele-dialog}")"
shift || true
demo=("$@")
[ ${#demo[@]} -gt 0 ] || demo=(--securities 12000 --years 2)
. tools/shot_setup.sh
shot_demo_folder "${demo[@]}"

shot_display "${SHOT_SCREEN:-1280x1024}" '
  set -u
  shot_wm
  shot_feed
  # On one core, so the run lasts long enough to be caught half way.
  shot_run() { taskset -c "${SHOT_CORE:-0}" "$@"; }
  shot_velmo
  shot_quotes 4
  xdotool key Return; sleep 4
  xdotool key ctrl+F3; sleep 2
  sele=$(xdotool search --sync --onlyvisible --name "智能选股" | head -1)
  xdotool windowactivate --sync "$sele"; sleep 0.5
  at() { xdotool mousemove --window "$sele" "$1" "$2" click "${3:-1}"; sleep 0.4; }
  row() { echo $((24 + 2 + $1 * RH + RH / 2)); }
  RH=$2
  # The first category opened (a click and Right), then the second, below
  # its seven items.
  at 60 "$(row 0)"; xdotool key Right; sleep 0.3
  at 60 "$(row 8)"; xdotool key Right; sleep 0.3
  import -window root "$1-tree.png"
  # 股价与均线 on week bars OR 均线与均线 on month bars OR 量与均量线 on day bars.
  at 482 15
  at 80 "$(row 1)"
  at 270 242; xdotool key Down; xdotool key Return; sleep 0.3
  at 272 36
  at 80 "$(row 3)"
  at 270 242; xdotool key Down; xdotool key Return; sleep 0.3
  at 272 36
  at 270 242; xdotool key Up; xdotool key Up; xdotool key Return; sleep 0.3
  at 418 15
  at 80 "$(row 2)"
  at 272 36
  import -window root "$1-added.png"
  # 开始选股: pictures while it runs, the one with the progress bar nearest
  # half way kept; then its end.
  # The inside of the window on the screen.
  X=$(xwininfo -id "$sele" | awk "/Absolute upper-left X/ { print \$NF }")
  Y=$(xwininfo -id "$sele" | awk "/Absolute upper-left Y/ { print \$NF }")
  xdotool mousemove --window "$sele" 272 164 click 1
  best=2
  for i in 1 2 3 4 5 6 7 8; do import -window root "$1-run$i.miff"; done
  for i in 1 2 3 4 5 6 7 8; do
    convert "$1-run$i.miff" "$1-run$i.png"
    # The share of the bar (241 pixels at 360, 425 of the window) drawn in
    # the highlight colour.
    f=$(convert "$1-run$i.png" -crop 241x1+$((X + 360))+$((Y + 425)) -fx "b>0.6&&r<0.5" -format "%[fx:mean]" info:)
    d=$(echo "$f" | awk "{ d = \$1 - 0.5; print (d < 0 ? -d : d) }")
    if awk "BEGIN { exit !($d < $best) }"; then best=$d; cp "$1-run$i.png" "$1-running.png"; fi
  done
  rm -f "$1"-run[0-9]*.png "$1"-run[0-9]*.miff
  sleep 10
  import -window root "$1-done.png"
  shot_end
' "$prefix" "${VELMO_TREE_ROW:-18}"
ls "$prefix"-*.png
