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
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [[ "$(basename "$program")" == quotes_ui_tests ]]; then
  QT_QPA_PLATFORM=offscreen VELMO_FRMHQ_PNG="$out" "$program" --gtest_filter='FrmHq.LoadsTheDemoFolder*'
  echo "$out"
  exit 0
fi

export VELMO_ROOT="$work/demo"
./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" >/dev/null
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  ./build/tools/velmo-feed "$VELMO_ROOT" & feed=$!
  "$0" & app=$!
  sleep 8
  import -window root "$1"
  kill "$app" "$feed" 2>/dev/null || true
  wait 2>/dev/null || true
' "$program" "$out"
echo "$out"
