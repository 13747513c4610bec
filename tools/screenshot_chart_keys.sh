#!/usr/bin/env bash
# Pictures of the chart window's keys and menus under a virtual X display.
#   tools/screenshot_chart_keys.sh [out-folder] [screen]
# The workstation's chart-keys session opens a security from the quote table
# on a fresh demo folder and keeps a picture per state: the week, the minute
# view by F5, the month by the cycle key, 5-minute bars, zoom out and in,
# paging, the cursor at the last visible bar and scrolled one bar on, the next
# security by Page Down, three indicator windows and none, the period-cycle
# editor.
#   tools/screenshot_chart_keys.sh --program [out-folder] [screen]
# The same keys typed into the running program (Velmo with the feed
# simulator on a demo folder) with xdotool: Return opens the chart, then "-",
# Ctrl+Left and Left, Page Down, F5 and F5 again, each state saved with
# ImageMagick.
# out-folder: default ./chart_keys_pictures; screen: default 1280x1024.
# Needs Xvfb, and a build of app_tests (or of Velmo,
# velmo-feed and velmo-demo-data, xdotool and ImageMagick for --program).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
program=0
if [[ "${1:-}" == --program ]]; then
  program=1
  shift
fi
shot_folder "${1:-chart_keys_pictures}"
screen="${2:-1280x1024}"
if [[ $program == 0 ]]; then
  shot_tests VELMO_KEYS_PNG_DIR 'ChartKeysSession.*' "$screen"
  ls "$out"/*.png
  exit 0
fi
shot_demo_folder
shot_display "$screen" '
  out=$1
  shot() { sleep 2; import -window root "$out/program-$1.png"; }
  shot_start
  xdotool key Return; shot 01-opened
  xdotool key minus; shot 02-fewer-bars
  xdotool key ctrl+Left; shot 03-paged-left
  xdotool key Left; shot 04-cursor
  xdotool key Next; shot 05-next-security
  xdotool key F5; shot 06-minute-view
  xdotool key F5; shot 07-kline-again
  shot_end
' "$out"
ls "$out"/program-*.png
