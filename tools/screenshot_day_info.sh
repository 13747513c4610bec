#!/usr/bin/env bash
# Pictures of the day-information pop-up and the range statistics in the
# workstation under a virtual X display: the pop-up beside the quote panel for
# a stock, a close edited with its candle redrawn, a simulated day, the CDP
# view, the statistics after a right drag, and an index's pop-up.  The
# workstation's day-information test drives the chart and keeps a picture of
# the screen per step.
#   tools/screenshot_day_info.sh [out-folder] [screen]
# out-folder: default ./day_info_pictures; screen: default 1280x1024.  Needs
# Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-day_info_pictures}"
shot_tests VELMO_DAYINFO_PNG_DIR 'DayInfoChart.*' "${2:-1280x1024}"
ls "$out"/*.png
