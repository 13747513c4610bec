#!/usr/bin/env bash
# Pictures of the buy/sell indication dialog in the workstation under a
# virtual X display: the dialog with a rule without levels (MACD) and one
# with levels (KDJ, its period being edited), then the day chart and its
# analysis menu after each of 确认 (the KDJ marks on, the item checked,
# button 23 pressed), 放弃 and 取消指示 (marks, mark and button off).  The
# workstation's dialog test opens the chart from the quote table on a fresh
# demo folder and keeps the pictures.
#   tools/screenshot_indication.sh [out-folder] [screen]
# out-folder: default ./indication_pictures; screen: default 1280x1024.
# Needs Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-indication_pictures}"
shot_tests VELMO_INDICATION_PNG_DIR 'IndicationDialog.*' "${2:-1280x1024}"
ls "$out"/*.png
