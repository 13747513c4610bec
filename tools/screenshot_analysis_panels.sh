#!/usr/bin/env bash
# Pictures of the classic-analysis panels in the workstation under a virtual
# X display, over a demo security's day chart: the hexagram panel (银帆dedi)
# and again after the cursor moved, the spiral forecast's list and lines, the
# counter-clockwise chart with its legend, the point-and-figure grid and the
# price-volume accumulation table; panels-<name>.png each.
#   tools/screenshot_analysis_panels.sh [out-folder] [screen]
# out-folder: default ./analysis_panel_pictures; screen: default 1280x1024.
# Needs Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-analysis_panel_pictures}"
shot_tests VELMO_ANALYSIS_PNG_DIR 'AnalysisPanels.*' "${2:-1280x1024}"
ls "$out"/*.png
