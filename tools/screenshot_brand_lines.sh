#!/usr/bin/env bash
# Pictures of the brand lines in the workstation under a virtual X display: a
# demo security's day chart plain, with 玄隼成本均线 (brand-cost), 玄隼瀑布线,
# 玄隼趋势线, 玄隼生命线 (brand-life), 玄隼分水线 (brand-divide) and
# 薛斯通道叠加 each on, with the five but the channel (brand-without-channel),
# with all six (brand-all), and with the channel switched off again
# (brand-channel-off).  The workstation's
# brand-line test switches them from the analysis menu and keeps a picture of
# the chart window at each step; this script then checks that the last
# picture equals the chart without the channel, pixel for pixel.
#   tools/screenshot_brand_lines.sh [out-folder] [screen]
# out-folder: default ./brand_pictures; screen: default 1280x1024.  Needs
# Xvfb, ImageMagick and a build of app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-brand_pictures}"
shot_tests VELMO_BRAND_PNG_DIR 'BrandLinesChart.EachLineComesOnFromItsItemAndTheChannelComesOffAgain' "${2:-1280x1024}"
ls "$out"/brand-*.png
differing="$(compare -metric AE "$out/brand-channel-off.png" "$out/brand-without-channel.png" null: 2>&1 || true)"
if [ "$differing" != "0" ]; then
  echo "the chart with the channel switched off differs from the chart without it: $differing pixels" >&2
  exit 1
fi
echo "channel off equals the chart without it"
