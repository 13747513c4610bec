#!/usr/bin/env bash
# Pictures of the market reports in the running workstation (Velmo with the
# feed simulator on a fresh demo folder) under a virtual X display:
#   01/02  the rise report of Shanghai A (keyboard page 61), and the same ten
#          seconds later: values refreshed, order unchanged
#   03     the rise report of Shenzhen A (page 63)
#   04/05  the P/E report of Shanghai A and Shenzhen A (基础财务 > 市盈率排序,
#          then the market pop-up)
#   06/07  the 5-minute volume report of Shanghai A and Shenzhen A (keyboard
#          pages 53, 54; the minute column in layout 3)
#   08     the 5-minute volume report from the menus (综合报道 > 量幅报道 >
#          ５分钟放量, 深市A股报道; the minute column in layout 11)
#   tools/screenshot_reports.sh [out-folder]
# out-folder: default ./report_pictures.  Needs Xvfb, openbox (it shows
# the captions), xdotool, ImageMagick and a build of Velmo, velmo-feed and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-report_pictures}"
shot_demo_folder
shot_display 1280x1024 '
  out=$1
  shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; }
  # A keyboard report page: its number typed into the table, then Return.
  page() { xdotool type --delay 150 "$1"; sleep 1; xdotool key Return; }
  # A report menu: 系统 opened with a click on its title (on the menu
  # bar, under the title bar), then the keys given (Right to the menu, Down
  # to the item; a menu opened this way has its first item chosen), Return;
  # then the market pop-up at the pointer: `market` Down presses and Return.
  menu() {
    local market=$1
    shift
    xdotool mousemove --window "$hq" 20 10 click 1
    sleep 1
    xdotool key --delay 200 "$@" Return
    sleep 1
    xdotool key --delay 200 $(printf "Down %.0s" $(seq "$market")) Return
  }
  shot_start wm
  hq=$(xdotool search --name "即时行情显示" | head -1)
  page 61; shot 01-rise-shanghai-a 0
  shot 02-rise-shanghai-a-ten-seconds-later 10
  page 63; shot 03-rise-shenzhen-a
  menu 1 Right Right Right Right Down; shot 04-pe-shanghai-a
  menu 3 Right Right Right Right Down; shot 05-pe-shenzhen-a
  page 53; shot 06-volume5-shanghai-a
  page 54; shot 07-volume5-shenzhen-a
  menu 3 Right Right Right $(printf "Down %.0s" $(seq 14)) Right Down; shot 08-volume5-menu-shenzhen-a
  shot_end
' "$out"
ls "$out"/*.png
