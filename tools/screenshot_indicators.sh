#!/usr/bin/env bash
# Pictures of built-in indicators in the workstation under a virtual X
# display: a demo security's day chart with one indicator window, one picture
# per indicator, <name>.png.  The indicators are named (table code or legend
# name) in VELMO_INDICATORS, comma separated; unset, every indicator with a
# calculator.
#   VELMO_INDICATORS="KDJ,FKD,SKD" tools/screenshot_indicators.sh [out-folder] [screen]
# out-folder: default ./indicator_pictures; screen: default 1280x1024.  Needs
# xvfb-run and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-indicator_pictures}")"
screen="${2:-1280x1024}"
mkdir -p "$out"
VELMO_INDICATOR_PNG_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 ${screen}x24" ./build/app/app_tests --gtest_filter='IndicatorPictures.*' >/dev/null
ls "$out"/*.png
