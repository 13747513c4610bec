#!/usr/bin/env bash
# Pictures of the condition sets in the running workstation: on a fresh demo
# folder, under a virtual X display with a window manager, the chart window
# opens (Enter), Ctrl+F3 opens 智能选股 and two conditions are added.
# 保存条件 saves them as set 12 and, protected, as set 30, and a third time
# as set 7, pictured in the save frame with the list of the first two
# (<prefix>-save.png: 00030 carries the mark).  调入条件 then deletes set 7
# (<prefix>-load.png), loads the protected set 30 into the dialog
# (<prefix>-protected.png: its line and 本条件为加密条件), exports set 12 and
# imports it again, which asks for another number (<prefix>-conflict.png).
#   tools/screenshot_cond_sets.sh [out-prefix]
# Needs Xvfb, openbox, xdotool and ImageMagick, and a build of Velmo
# and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-cond-sets}")"
. tools/shot_setup.sh
shot_demo_folder --securities 2000 --years 1

shot_display 1280x1024 '
  set -u
  . tools/sele_shot_setup.sh
  sele_open_dialog
  in_sele() { xdotool mousemove --window "$sele" "$1" "$2" click 1; sleep 0.6; }
  talk_window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
  in_talk() { xdotool mousemove --window "$talk" "$1" "$2" click 1; sleep 0.6; }
  # 条件加入 twice (the first catalogue item, before any tree click).
  in_sele 272 36; in_sele 272 36
  # 保存条件, the boxes filled by the keys: name, number, 加密, password.
  save() {
    in_sele 272 132
    talk=$(talk_window "保存智能选股条件")
    xdotool windowactivate --sync "$talk"; sleep 0.4
    in_talk 240 $((FY + 34))
    xdotool type --delay 60 "$1"; xdotool key Tab; xdotool type "$2"
    if [ -n "$3" ]; then xdotool key Tab space Tab; xdotool type "$3"; fi
    sleep 0.4
    if [ "${4:-}" = picture ]; then import -window root "$P-save.png"; fi
    in_talk 164 $((FY + 260)); sleep 0.6
  }
  P=$1
  # The load frame inside the window: its list rows and its buttons.
  RH=$2; FY=$3
  row() { echo $((FY + 26 + $1 * RH + RH / 2)); }
  OK=$((FY + 36)); DEL=$((FY + 76)); OUT=$((FY + 116)); IN=$((FY + 156))
  save "均线组合" 12 ""
  save "加密组合" 30 1234
  save "临时" 7 "" picture
  # 调入条件: the third line deleted.
  in_sele 272 100
  talk=$(talk_window "调入智能选股条件")
  xdotool windowactivate --sync "$talk"; sleep 0.4
  in_talk 100 "$(row 2)"
  in_talk 340 "$DEL"
  import -window root "$P-load.png"
  # The protected set loaded.
  in_talk 100 "$(row 1)"
  in_talk 340 "$OK"
  sleep 1
  import -window root "$P-protected.png"
  # Set 12 exported to cfg/set12.FNC and imported again.
  in_sele 272 100
  talk=$(talk_window "调入智能选股条件")
  xdotool windowactivate --sync "$talk"; sleep 0.4
  in_talk 100 "$(row 0)"
  in_talk 340 "$OUT"
  sleep 1.5; xdotool type "set12"; xdotool key Return; sleep 1.5
  xdotool key Return; sleep 1
  xdotool windowactivate --sync "$talk"; sleep 0.4
  in_talk 340 "$IN"
  sleep 1.5; xdotool type "set12.FNC"; xdotool key Return; sleep 1.5
  import -window root "$P-conflict.png"
  xdotool key Escape; sleep 0.5
  shot_end
' "$prefix" "${VELMO_SET_ROW:-17}" "${VELMO_FRAME_TOP:-16}"
ls "$prefix"-*.png
