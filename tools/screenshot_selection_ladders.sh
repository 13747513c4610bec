#!/usr/bin/env bash
# The panel, bottom-signal, trend-against-index and chip-peak conditions on a
# demo market, looked at by eye: velmo-select runs one list per condition over
# a fresh demo folder (whose .pak panel records the demo-data builder writes)
# and prints each list's hits; then the workstation starts on the same folder
# under a virtual 1280x1024 display and opens the chart of the first hit of
# each list: the panel hit with YZQD typed into the lowest indicator window,
# the bottom-signal hit with 大底乾坤 on (Shift+F5), the trend hit as it is and
# the chip-peak hit with the float chip distribution (Shift+F9).
#   tools/screenshot_selection_ladders.sh [out-prefix] [demo-data options...]
# Pictures: <prefix>-panel.png, <prefix>-bottom.png, <prefix>-trend.png,
# <prefix>-chips.png and the hit lists in <prefix>-hits.txt (default prefix:
# selection-ladders).  The demo options default to --securities 1000
# --years 5.  Needs Xvfb, openbox, xdotool and ImageMagick, and a build
# of Velmo, velmo-select, velmo-feed and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-selection-ladders}")"
shift || true
demo=("$@")
[ ${#demo[@]} -gt 0 ] || demo=(--securities 1000 --years 5)
. tools/shot_setup.sh
shot_demo_folder "${demo[@]}"

cat >"$work/panel.sel" <<'LIST'
type=40 p4=10 p5=6              # 盘口增仓选股: outer above inner volume on 6 of the last 10 days
LIST
cat >"$work/bottom.sel" <<'LIST'
type=43 p4=20                   # 大底乾坤选股: a bottom signal within the last 20 days
LIST
cat >"$work/trend.sel" <<'LIST'
type=47 p4=3                    # 多空趋势选股: the trend line above its average since 3 days
LIST
cat >"$work/chips.sel" <<'LIST'
type=143 p4=2 o1=1              # 银帆筹码分布选股: the close more than 2 % above the chip peak
LIST
: >"$prefix-hits.txt"
items=""
for list in panel bottom trend chips; do
  echo "== $list" | tee -a "$prefix-hits.txt"
  ./build/tools/velmo-select "$VELMO_ROOT" "$work/$list.sel" >"$work/$list.out"
  awk '!/^#/ && n++ < 10' "$work/$list.out" | tee -a "$prefix-hits.txt"
  tail -1 "$work/$list.out" | tee -a "$prefix-hits.txt"
  first=$(awk -F'\t' '!/^#/ { print $1; exit }' "$work/$list.out")
  [ -n "$first" ] && items="$items $first:$list"
done
[ -n "$items" ] || { echo "no hits to show" >&2; exit 1; }

shot_display 1280x1024 '
  p="$1"; shift
  shot_wm
  shot_feed
  shot_velmo
  shot_quotes 4
  for item in "$@"; do
    code="${item%%:*}"
    list="${item#*:}"
    xdotool type --delay 150 "$code"
    sleep 1
    xdotool key Return
    sleep 4
    case "$list" in
      panel)
        xdotool mousemove 500 860 click 1
        sleep 1
        xdotool type --delay 150 YZQD
        sleep 1
        xdotool key Return ;;
      bottom) xdotool key shift+F5 ;;
      chips) xdotool key shift+F9 ;;
    esac
    sleep 3
    import -window root "$p-$list.png"
    # Back to the quote table for the next code, the switches off again.
    case "$list" in
      bottom) xdotool key shift+F5 ;;
      chips) xdotool key shift+F9 ;;
    esac
    sleep 1
    xdotool key Escape
    sleep 2
  done
  shot_end
' "$prefix" $items
ls "$prefix"-*.png
