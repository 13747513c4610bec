#!/usr/bin/env bash
# Pictures of the combined report window in the running workstation (Velmo
# with the feed simulator on a fresh demo folder) under a virtual X display:
#   01..04  the combined pages 36..39 (沪/深综合盘口报道, 沪/深综合涨跌报道),
#           typed into the quote table as keyboard pages
#   05      the second date box of 区域分析 (统计 menu)
#   06..09  the range statistics of 沪市A股, 沪市B股, 深市A股 and 深市B股
#   10      the chart in front after a double-click on the first item of
#           深市B股's amount list, 11 after PgDn stepped to the next
#           security of that ranked list
#   tools/screenshot_combined_reports.sh [out-folder]
# out-folder: default ./combined_report_pictures.  Needs Xvfb, openbox,
# xdotool, ImageMagick and a build of Velmo, velmo-feed and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-combined_report_pictures}"
shot_demo_folder
shot_display 1280x1024 '
  out=$1
  shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; }
  table() { xdotool windowactivate --sync "$hq" 2>/dev/null || true; sleep 0.5; }
  page() { table; xdotool type --delay 150 "$1"; sleep 1; xdotool key Return; }
  close_zhbd() { xdotool key Escape; sleep 1; }
  # 统计 is the sixth menu of the bar: 系统 clicked, then Right five times
  # (the menu opens on its first item); `n` Down presses choose an item.
  downs() { local i; for ((i = 0; i < $1; i++)); do printf "Down "; done; }
  stat_menu() {
    table
    xdotool mousemove --window "$hq" 20 10 click 1
    sleep 1
    xdotool key --delay 200 Right Right Right Right Right $(downs "$1") Return
  }
  shot_start wm 20
  hq=$(xdotool search --name "即时行情显示" | head -1)
  page 36; shot 01-panel-page-shanghai 2; close_zhbd
  page 37; shot 02-panel-page-shenzhen 2; close_zhbd
  page 38; shot 03-change-page-shanghai 2; close_zhbd
  page 39; shot 04-change-page-shenzhen 2; close_zhbd
  end=$(date +%Y%m%d)
  start=$(date -d "-40 days" +%Y%m%d)
  stat_menu 0
  sleep 1; xdotool key ctrl+a; xdotool type --delay 80 "$start"; xdotool key Return
  sleep 1; xdotool key ctrl+a; xdotool type --delay 80 "$end"; shot 05-range-dates 0; xdotool key Return
  sleep 4
  stat_menu 1; shot 06-range-shanghai-a 2; close_zhbd
  stat_menu 2; shot 07-range-shanghai-b 2; close_zhbd
  stat_menu 3; shot 08-range-shenzhen-a 2; close_zhbd
  stat_menu 4; shot 09-range-shenzhen-b 2
  z=$(xdotool search --name "区域统计分析" | head -1)
  # The first item of the top right list (the amount list).
  eval "$(xdotool getwindowgeometry --shell "$z")"
  xdotool mousemove --window "$z" $((WIDTH * 2 / 3 + 60)) 38 click --repeat 2 --delay 80 1
  shot 10-chart-after-double-click 3
  xdotool key Next; shot 11-chart-next-of-the-list 3
  shot_end
' "$out"
ls "$out"/*.png
