#!/usr/bin/env bash
# Pictures of the selection results in the running workstation, on a fresh
# demo folder with the feed simulator under a virtual X display:
#   <prefix>-sx-filled.png    统计 → 综合选股分析 with price 5 to 20 and a rise of
#                             at least 1 % typed in;
#   <prefix>-sx-result.png    the quote table after 开始综合选股;
#   <prefix>-yj-result.png    the chart's 经典 → 易经卦象选股, hexagram 1 chosen
#                             (drawn at the right) and run over the two default
#                             ranges;
#   <prefix>-yj-shown.png     its result list double-clicked: the quote table;
#   <prefix>-sele-saved.png   智能选股 (Ctrl+F3) with one condition run and its
#                             result saved as a block (保存结果, name typed);
#   <prefix>-sele-shown.png   显示结果: the quote table with the result;
#   <prefix>-sele-history.png 历史选股 as of 20260115.
#   tools/screenshot_sele_results.sh [out-prefix] [demo-data options...]
# The demo options default to --securities 2000 --years 2.  Needs Xvfb,
# openbox, xdotool, ImageMagick and a build of Velmo, velmo-feed and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-sele-results}")"
shift || true
demo=("$@")
[ ${#demo[@]} -gt 0 ] || demo=(--securities 2000 --years 2)
. tools/shot_setup.sh
shot_demo_folder "${demo[@]}"

shot_display 1280x1024 '
  set -u; [ -n "${SHOT_TRACE:-}" ] && set -x
  at() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; sleep 0.5; }
  win() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
  shot_wm
  shot_feed
  shot_velmo
  shot_day_opened
  shot_quotes 5
  hq=$(win "即时行情")
  # 统计 (the sixth menu title, reached from 系统 with Right) and its last
  # item, 综合选股分析.
  at "$hq" 20 10; xdotool key --delay 200 Right Right Right Right Right Up Return; sleep 1.5
  sx=$(win "综合条件选股")
  xdotool windowactivate --sync "$sx"; sleep 0.3
  at "$sx" 150 16
  xdotool key ctrl+a type 5; xdotool key Tab ctrl+a; xdotool type 20
  xdotool key Tab ctrl+a; xdotool type 1; sleep 0.5
  import -window root "$1-sx-filled.png"
  at "$sx" 96 244
  sleep 1.5; import -window root "$1-sx-result.png"

  # The chart of the first row, then 经典 → 易经卦象选股 (the fifth item).
  xdotool windowactivate --sync "$hq"; sleep 0.3
  xdotool key Return; sleep 3
  xdotool key alt+y; sleep 0.5; xdotool key --delay 200 Down Down Down Down Return; sleep 1.5
  yj=$(win "易经卦象选股")
  xdotool windowactivate --sync "$yj"; sleep 0.3
  at "$yj" 100 32
  at "$yj" 540 188
  sleep 6; import -window root "$1-yj-result.png"
  xdotool mousemove --window "$yj" 40 232 click --repeat 2 --delay 80 1
  sleep 2; import -window root "$1-yj-shown.png"

  # 智能选股 from the chart: the first item of the first category (股价与均线),
  # 条件加入, 开始选股; then 保存结果 with a name, and 显示结果.
  xdotool windowactivate --sync "$hq"; sleep 0.3
  xdotool key Return; sleep 3
  xdotool key ctrl+F3; sleep 2
  sele=$(win "智能选股")
  xdotool windowactivate --sync "$sele"; sleep 0.5
  at "$sele" 60 35; xdotool key Right; sleep 0.3
  at "$sele" 80 53
  at "$sele" 272 36
  at "$sele" 272 164
  sleep 8
  at "$sele" 316 356; sleep 1
  xdotool type --delay 150 "均线多头"; xdotool key Return; sleep 1
  import -window root "$1-sele-saved.png"
  at "$sele" 316 324
  sleep 2; import -window root "$1-sele-shown.png"
  xdotool windowactivate --sync "$hq"; sleep 0.3

  # 历史选股 as of a date.
  xdotool key Return; sleep 3
  xdotool key ctrl+F3; sleep 2
  sele=$(win "智能选股")
  xdotool windowactivate --sync "$sele"; sleep 0.5
  at "$sele" 60 35; xdotool key Right; sleep 0.3
  at "$sele" 80 53
  at "$sele" 272 36
  at "$sele" 316 420; sleep 1
  xdotool type 20260115; xdotool key Return
  sleep 8; import -window root "$1-sele-history.png"
  shot_end
' "$prefix"
ls "$prefix"-*.png
