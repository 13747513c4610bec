#!/usr/bin/env bash
# Pictures of the panel analysis on a fresh demo folder, taken by the
# workstation's own session tests under Xvfb: the panel window in its three
# forms and with the position statistics, the indicators YZQD and YYDS in two
# indicator windows of the day chart, and the tracker box on today's bar (the
# live record), the day before and a week before.
#   tools/screenshot_panel.sh [folder]
# Needs Xvfb and a build in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-panel_shots}"
shot_tests VELMO_PAK_PNG_DIR 'PakSession.*'
ls "$out"/pak-*.png
