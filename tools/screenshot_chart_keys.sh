#!/usr/bin/env bash
# Pictures of the chart window's keys and menus in the workstation under a
# virtual X display: a security opened from the quote table, then the week,
# the minute view by F5, the month by the cycle key, 5-minute bars, zoom out
# and in, paging, the cursor at the last visible bar and scrolled one bar on,
# the next security by Page Down, three indicator windows and none.
#   tools/screenshot_chart_keys.sh [out-folder] [screen]
# out-folder: default ./chart_keys_pictures; screen: default 1280x1024.
# Needs xvfb-run and a build of app_chart_keys_session_test.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-chart_keys_pictures}")"
screen="${2:-1280x1024}"
mkdir -p "$out"
VELMO_KEYS_PNG_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 ${screen}x24" ./build/app/app_chart_keys_session_test >/dev/null
ls "$out"/*.png
