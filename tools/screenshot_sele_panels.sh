#!/usr/bin/env bash
# Pictures of the selection dialog's parameter panel in the running
# workstation: on a fresh demo folder, under a virtual X display with a window
# manager, the chart window opens (Enter) and Ctrl+F3 opens 智能选股.  The tree
# is walked with the keys, and the panel of each item is pictured:
# <prefix>-type0.png, -type1, -type3 (the first category), -type8, -type12,
# -type13 (技术指标选股).  Then, on the panel of 股价与均线, 7 is typed into
# the days box (<prefix>-typed.png), the lower arrow of the average's box is
# clicked (<prefix>-arrow.png) and 条件加入 adds it with its description
# (<prefix>-added.png).
# With "later" the walk pictures the panels of types 53 and up instead:
# -type53, -type57, -type124, -type128, -type132, -type143, -type139 and
# the first three hexagram items, -hexagram1 to -hexagram3.
#   tools/screenshot_sele_panels.sh [out-prefix] [first|later]
# SHOT_SCREEN sets the screen size (1280x1024 unless set; 1024x768 too).
# Needs Xvfb, openbox, xdotool and ImageMagick, and a build of Velmo and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-sele-panels}")"
. tools/shot_setup.sh
shot_demo_folder --securities 200 --years 1

shot_display "${SHOT_SCREEN:-1280x1024}" '
  set -u
  . tools/sele_shot_setup.sh
  sele_open_dialog
  at() { xdotool mousemove --window "$sele" "$1" "$2" click "${3:-1}"; sleep 0.4; }
  keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; sleep 0.4; }
  shot() { import -window "$sele" "$1-$2.png"; }
  # The first category: opened, then its items 股价与均线 (type 0), 均线与均线
  # (type 1) and 均量线与均量线 (type 3).
  at 60 $((24 + 2 + $2 / 2))
  if [ "$3" = later ]; then
    # 股价-量-均线选股: 昨日量比选股 (53); 技术指标选股: 随机KD指标拐点 (57),
    # MACD柱状线拐头 (124), 能量OBV指标选股 (128), EXPMA指标选股 (132);
    # 特色功能选股: 银帆筹码分布选股 (143); 基本面-财务选股: 上市天数 (139);
    # dedi选股: the first three hexagrams.
    keys Right Down Down Down Down Down Down; shot "$1" type53
    keys Down Down Down Right Down Down Down; shot "$1" type57
    keys Down Down Down Down Down Down Down; shot "$1" type124
    keys Down Down Down Down Down Down Down Down Down Down Down Down Down; shot "$1" type128
    keys Down Down Down Down; shot "$1" type132
    keys Down Down Down Down Right Down Down Down Down Down Down Down Down Down Down Down Down; shot "$1" type143
    keys Down Down Down Right Down Down Down Down Down; shot "$1" type139
    keys Down Down Right Down; shot "$1" hexagram1
    keys Down; shot "$1" hexagram2
    keys Down; shot "$1" hexagram3
    shot_end
    exit 0
  fi
  keys Right Down; shot "$1" type0
  keys Down Down; shot "$1" type1
  keys Down; shot "$1" type3
  # 技术指标选股: 随机KD指标之一 (8), 威廉指标%R (12), 异同平滑MACD (13).
  keys Down Down Down Down Down Right Down; shot "$1" type8
  keys Down Down Down Down Down Down; shot "$1" type12
  keys Down Down; shot "$1" type13
  # Back to 股价与均线: the tree closed to its categories, the first item.
  keys Home Down; sleep 0.3; shot "$1" back
  # In its panel (places for the demo font): 7 typed into the days box, the
  # lower arrow of the average'"'"'s box, then 条件加入.
  at 72 309; keys ctrl+a 7; shot "$1" typed
  at 98 340; shot "$1" arrow
  at 272 36; shot "$1" added
  shot_end
' "$prefix" "${VELMO_TREE_ROW:-18}" "${2:-first}"
ls "$prefix"-*.png
