#!/usr/bin/env bash
# Pictures of the K-line view in the workstation under a virtual X display:
# a security and an index, in the day, week and 5-minute periods, at a narrow
# and a wide bar pitch.  The workstation's K-line test opens the chart from
# the quote table on a fresh demo folder, switches periods through the period
# menu and keeps a picture of the chart window per case.
#   tools/screenshot_kline.sh [out-folder] [screen]
# out-folder: default ./kline_pictures; screen: default 1280x1024.  Needs
# Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-kline_pictures}"
shot_tests VELMO_KLINE_PNG_DIR 'KlineChart.*' "${2:-1280x1024}"
ls "$out"/*.png
