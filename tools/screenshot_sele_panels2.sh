#!/usr/bin/env bash
# Pictures of the parameter panels of the BIAS, K-line shape, count, range,
# valuation, float, order-book and special-function conditions in the running
# workstation, as tools/screenshot_sele_panels.sh opens 智能选股: the tree is
# walked with the keys (a category opened with Right, an item reached with
# Down, the category closed again with Left Left), and each panel is pictured
# as <prefix>-type<N>.png for the types 44, 17, 46, 51, 21, 22, 27, 32, 36, 38.
#   tools/screenshot_sele_panels2.sh [out-prefix]
# Needs Xvfb, openbox, xdotool and ImageMagick, and a build of Velmo and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-sele-panels2}")"
. tools/shot_setup.sh
shot_demo_folder --securities 200 --years 1

shot_display 1280x1024 '
  set -u
  . tools/sele_shot_setup.sh
  sele_open_dialog
  keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; sleep 0.4; }
  times() { local n=$1 k=$2; while [ "$n" -gt 0 ]; do keys "$k"; n=$((n - 1)); done; }
  # The first category selected, closed.
  xdotool mousemove --window "$sele" 60 $((24 + 2 + $2 / 2)) click 1; sleep 0.4
  cat=1
  # item <category> <position in it> <type>: pictured, then back on the
  # closed category.
  item() {
    times $(($1 - cat)) Down; keys Right; times $(($2 + 1)) Down
    import -window "$sele" "$prefix-type$3.png"
    keys Left Left; cat=$1
  }
  prefix=$1
  item 1 4 44
  item 3 14 17
  item 4 2 46
  item 4 4 51
  item 5 0 21
  item 5 1 22
  item 5 6 27
  item 6 0 32
  item 7 1 36
  item 8 0 38
  shot_end
' "$prefix" "${VELMO_TREE_ROW:-18}"
ls "$prefix"-*.png
