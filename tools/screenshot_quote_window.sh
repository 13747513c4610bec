#!/usr/bin/env bash
# Takes a screenshot of the quote window on a fresh demo folder under a
# virtual X display.
#   tools/screenshot_quote_window.sh [program] [out.png]
# program: the workstation (default build/app/Velmo, started with the feed
# simulator as run.sh does), or the quote window's test binary
# build/quotes/quotes_ui_tests, which saves its own picture of the window
# (out.png and out-fmt1.png) instead.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/app/Velmo}"
out="$(realpath -m "${2:-quote_window.png}")"
. tools/shot_setup.sh

if [[ "$(basename "$program")" == quotes_ui_tests ]]; then
  QT_QPA_PLATFORM=offscreen VELMO_FRMHQ_PNG="$out" "$program" --gtest_filter='FrmHq.LoadsTheDemoFolder*'
  echo "$out"
  exit 0
fi

shot_demo_folder
shot_display 1280x1024 '
  shot_feed
  "$1" & app=$!
  sleep 8
  import -window root "$2"
  shot_end
' "$program" "$out"
echo "$out"
