#!/usr/bin/env bash
# Pictures of the news and overview windows of the workstation on a fresh
# demo folder, under a virtual X display:
#   01/02  the market overview panel over the Shanghai A section and over an
#          own list
#   03     a picker's result list (穿云3000 甲榜) with its caption and blank row
#   04-06  the F10 text over the chart in the three colour schemes
#   07     a news file over the chart
#   08-11  the news browser in each category
#   12/13  a search with hits in the F10 texts and in the news files
#   tools/screenshot_news.sh [out-folder]
# out-folder: default ./news_pictures.  Needs Xvfb and a build of the
# app tests (build/app/app_tests), which take the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-news_pictures}"
shot_tests VELMO_NEWS_PICTURES 'NewsPictures.*'
ls "$out"/*.png
