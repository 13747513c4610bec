#!/usr/bin/env bash
# Pictures of the K-line view's overlays.
#
# 1. The workstation's overlay test on a demo day chart keeps a picture of
#    the chart window at each step: the demo's average lines
#    (overlays-averages), 主力生命线, 背离指标叠加, 抛物线指标叠加,
#    布林通道叠加, 银帆通道趋势, 黑马指标线, 基差分析 and 支撑压力叠加图 each on
#    (overlays-life-line .. overlays-bands), both chip distributions in the
#    quote panel, the chart before any overlay (overlays-plain) and after
#    each was switched off again (overlays-off); the two must be equal, pixel
#    for pixel.
# 2. A fresh demo folder with the feed simulator and openbox under a virtual
#    X display: the day chart with five price and three volume average lines
#    (the fifth and third written into the settings before the start), the
#    bands, the basis line, the BOLL overlay and the float chips
#    (overlays-live-0), and the same chart ten seconds of feed later, the
#    last average segments moved (overlays-live-1).
#   tools/screenshot_overlays.sh [out-folder]
# out-folder: default ./overlay_pictures.  Needs Xvfb, openbox, xdotool,
# ImageMagick and a build of Velmo, velmo-feed, velmo-demo-data and app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-overlay_pictures}"

shot_tests VELMO_OVERLAYS_PNG_DIR 'OverlaysChart.*'
differing="$(compare -metric AE "$out/overlays-off.png" "$out/overlays-plain.png" null: 2>&1 || true)"
if [ "$differing" != "0" ]; then
  echo "the chart with every overlay switched off again differs from the plain chart: $differing pixels" >&2
  exit 1
fi
echo "every overlay switched off again leaves the plain chart"

shot_demo_folder
# Little-endian integers at byte positions counted from 1 of the settings
# file: the day slot's price line count (1200) and volume line count (1202),
# price line v's days and colour at 1300 + 6 v, volume line v's at 1420 + 6 v.
put() {  # position, bytes, value
  local bytes="" i
  for ((i = 0; i < $2; i++)); do bytes+="$(printf '\\x%02x' $((($3 >> (8 * i)) & 255)))"; done
  printf "$bytes" | dd of="$VELMO_ROOT/Velmo.dat" bs=1 seek=$(($1 - 1)) conv=notrunc status=none
}
put 1200 2 5
put $((1300 + 6 * 5)) 2 30
put $((1302 + 6 * 5)) 4 $((255 | 128 << 8))  # orange
put 1202 2 3
put $((1420 + 6 * 3)) 2 20
put $((1422 + 6 * 3)) 4 $((255 << 8 | 255 << 16))  # light cyan
shot_display 1280x1024 '
  out="$1"
  shot_start wm
  xdotool key Return
  sleep 4
  # 支撑压力叠加图 (F7), 基差分析 (Ctrl+C), 布林通道叠加 (Ctrl+B), 流通筹码分布 (Shift+F9).
  for k in F7 ctrl+c ctrl+b shift+F9; do xdotool key "$k"; sleep 1; done
  sleep 2
  import -window root "$out/overlays-live-0.png"
  sleep 10
  import -window root "$out/overlays-live-1.png"
  shot_end
' "$out"
ls "$out"/overlays-*.png
