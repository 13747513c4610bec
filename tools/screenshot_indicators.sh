#!/usr/bin/env bash
# Pictures of built-in indicators in the workstation under a virtual X
# display: a demo security's day chart with one indicator window, one picture
# per indicator, <name>.png.  The indicators are named (table code or legend
# name) in VELMO_INDICATORS, comma separated; unset, every indicator with a
# calculator.
#   VELMO_INDICATORS="KDJ,FKD,SKD" tools/screenshot_indicators.sh [out-folder] [screen]
# out-folder: default ./indicator_pictures; screen: default 1280x1024.  Needs
# Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-indicator_pictures}"
shot_tests VELMO_INDICATOR_PNG_DIR 'IndicatorPictures.*' "${2:-1280x1024}"
ls "$out"/*.png
