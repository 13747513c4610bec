#!/usr/bin/env bash
# Pictures of the signal marks in the workstation under a virtual X display:
# a demo security's day chart with 大底乾坤 and 风险预警 on, the demo market's
# signal security (velmo-demo-data --signal-security: a long fall, a turn, a
# rally and a spike, on which every rule marks) in the day period, and the
# same security in the week period and an index's day chart, which show no
# marks.  The workstation's signal test opens the chart from the quote table
# on a fresh demo folder with the signal security and keeps a picture of the
# chart window per case.
#   tools/screenshot_signals.sh [out-folder] [screen]
# out-folder: default ./signal_pictures; screen: default 1280x1024.  Needs
# Xvfb and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-signal_pictures}"
shot_tests VELMO_SIGNALS_PNG_DIR 'SignalChart.*' "${2:-1280x1024}"
ls "$out"/*.png
