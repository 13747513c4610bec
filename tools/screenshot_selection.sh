#!/usr/bin/env bash
# The selection engine on a demo market, looked at by eye: velmo-select runs
# one list per family of tests (averages, trends, candle patterns, and a KD
# cross, a MACD cross, an RSI level and a volume ratio) over a fresh demo
# folder and prints each list's hits; then the workstation starts on the same
# folder under a virtual 1280x1024 display and opens the chart of the first
# three hits of the pattern list, then the first hit of the KD, MACD and RSI
# lists with that indicator typed into the current indicator window (code,
# Return), one picture each.
#   tools/screenshot_selection.sh [out-prefix] [demo-data options...]
# Pictures: <prefix>-hit1.png .. <prefix>-hit3.png, <prefix>-KDJ.png,
# <prefix>-MACD.png, <prefix>-RSI.png and the hit lists in <prefix>-hits.txt
# (default prefix: selection).  The demo options default to
# --securities 5000 --years 10.  Needs Xvfb, openbox, xdotool and
# ImageMagick, and a build of Velmo, velmo-select, velmo-feed and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-selection}")"
shift || true
demo=("$@")
[ ${#demo[@]} -gt 0 ] || demo=(--securities 5000 --years 10)
. tools/shot_setup.sh
shot_demo_folder "${demo[@]}"

# One list per family; each line one condition.
cat >"$work/averages.sel" <<'LIST'
type=0 p1=20 p4=3 o1=1          # 股价与均线: close above its 20-day average the last 3 days
type=1 p1=5 p2=20 p4=5 o1=1     # 均线与均线: 5-day average crossing the 20-day from below within 5 days
type=2 p1=5 p4=0 o1=1           # 量与均量线: volume at or above its 5-day average
LIST
cat >"$work/trends.sel" <<'LIST'
type=5 p4=3 p2=0 o1=1 join=2    # 股价趋势: closes rising three days, or
type=6 p1=10 p4=5 p2=0 o1=1     # 移动均线趋势: the 10-day average rising five days
type=7 p1=5 p4=2 p2=0 o1=1     # 均量线趋势: the 5-day volume average rising two days
LIST
cat >"$work/patterns.sel" <<'LIST'
type=21 p1=1 o1=2 p2=0 p3=3 o3=1 p4=0   # 多阴多阳: one yin, then three yang
type=26 p4=10 p2=0 p5=6                  # 阳多阴少: at least 6 yang of the last 10
LIST
cat >"$work/KDJ.sel" <<'LIST'
type=9 p1=9 p4=3                # 随机KD指标之二: K crossing above D within 3 days
LIST
cat >"$work/MACD.sel" <<'LIST'
type=13 p1=12 p2=26 p3=9 p4=3 o1=1   # 异同平滑MACD: DIF crossing above DEA within 3 days
LIST
cat >"$work/RSI.sel" <<'LIST'
type=10 p1=6 p4=3 p5=70 o1=2    # 强弱指标RSI之一: RSI(6) at or above 70 the 3 days before
LIST
cat >"$work/volratio.sel" <<'LIST'
type=53 p2=1 p5=150 o1=1        # 昨日量比选股: yesterday's volume above 1.5 times the day before
LIST
: >"$prefix-hits.txt"
for list in averages trends patterns KDJ MACD RSI volratio; do
  echo "== $list" | tee -a "$prefix-hits.txt"
  ./build/tools/velmo-select "$VELMO_ROOT" "$work/$list.sel" >"$work/$list.out"
  awk '!/^#/ && n++ < 20' "$work/$list.out" | tee -a "$prefix-hits.txt"
  tail -1 "$work/$list.out" | tee -a "$prefix-hits.txt"
done
codes=$(awk -F'\t' '!/^#/ && n++ < 3 { printf "%s ", $1 }' "$work/patterns.out")
[ -n "$codes" ] || { echo "no pattern hits to show" >&2; exit 1; }
# Each indicator list's first hit, as code:indicator.
for ind in KDJ MACD RSI; do
  first=$(awk -F'\t' '!/^#/ { print $1; exit }' "$work/$ind.out")
  [ -n "$first" ] && codes="$codes $first:$ind"
done

shot_display 1280x1024 '
  p="$1"; shift
  shot_wm
  shot_feed
  shot_velmo
  shot_quotes 4
  n=0
  for item in "$@"; do
    code="${item%%:*}"
    ind="${item#*:}"
    xdotool type --delay 150 "$code"
    sleep 1
    xdotool key Return
    sleep 4
    if [ "$ind" = "$item" ]; then
      n=$((n + 1))
      import -window root "$p-hit$n.png"
    else
      # The lowest indicator window becomes the current one, then takes the
      # indicator.
      xdotool mousemove 500 860 click 1
      sleep 1
      xdotool type --delay 150 "$ind"
      sleep 1
      xdotool key Return
      sleep 3
      import -window root "$p-$ind.png"
    fi
  done
  shot_end
' "$prefix" $codes
ls "$prefix"-*.png
