#!/usr/bin/env bash
# Pictures of the price pane's pointer and the drawing tools in the
# workstation under a virtual X display: a selected bar with the data window,
# the drag box, the zoomed view, a range box, a kept line, arc channel and
# golden-section levels, the chart reopened with them, and a line and fan on
# the minute chart.
#   tools/screenshot_drawing.sh [out-folder] [screen]
# out-folder: default ./drawing_pictures; screen: default 1280x1024.  Needs
# Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-drawing_pictures}"
shot_tests VELMO_DRAW_PNG_DIR 'DrawingChart.*' "${2:-1280x1024}"
ls "$out"/*.png
