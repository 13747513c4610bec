#!/usr/bin/env bash
# Pictures of the trade windows in the running workstation: a fresh demo
# folder with the big-trade alert on (the Integer at position 536 of
# \Velmo.dat), the local clock at 10:00 of today (so the feed's quotes trade),
# the feed simulator making big trades, and the chart opened on the quote
# table's first row.  Then, two pictures a few seconds apart each so that rows
# arrive: 分笔成交明细 (F1) <prefix>-trades-0/1.png, 买卖盘明细 (F6)
# <prefix>-bidask-0/1.png and 多级买卖盘 (F8) <prefix>-book-0/1.png.  Then the
# big-trade detail window for today (toolbar button 9) <prefix>-jsb-today.png
# and, typed into its date box, for 20031128, a fixture file the script
# writes from today's entries <prefix>-jsb-earlier.png, and for a date
# without a file <prefix>-jsb-none.png; and the day's big trades of the last
# bar over the chart (Left, End) <prefix>-end.png.
#   tools/screenshot_trade_windows.sh [out-prefix] [big-trades-a-minute]
# Needs Xvfb, xdotool, ImageMagick and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-trade_windows}")"
rate="${2:-900}"
mkdir -p "$(dirname "$prefix")"
. tools/big_trade_shot_setup.sh

# A shorter list for 20031128: the first three securities of a big-trade
# file, two big trades each.
cat >"$work/fixture.py" <<'EOF'
import struct, sys
src = open(sys.argv[1], 'rb').read()
base, seq, n = struct.unpack_from('<iih', src, 0)
entries = []
for i in range(n):
    code, market, last, count = struct.unpack_from('<iBih', src, 20 + 11 * i)
    if count > 0 and len(entries) < 3:
        entries.append((code, market))
records = []
out_entries = []
for code, market in entries:
    first = len(records)
    records.append(struct.pack('<ihiBi', -1, 1031, 10500, 24, 300000))
    records.append(struct.pack('<ihiBi', first, 1415, 10380, 25, 250000))
    out_entries.append(struct.pack('<iBih', code, market, first + 1, 2))
newbase = 20 + 11 * (len(out_entries) + 2)
data = bytearray(struct.pack('<iih', newbase, len(records), len(out_entries)) + bytes(10))
for e in out_entries:
    data += e
data += bytes(newbase - len(data))
for r in records:
    data += r
open(sys.argv[2], 'wb').write(bytes(data))
EOF

shot_display 1280x1024 '
  set -u
  prefix="$1" rate="$2" work="$3"
  shot() { import -window root "$prefix-$1.png"; }
  shot_feed --big-trades "$rate"
  shot_velmo
  sleep 8
  xdotool key Return
  sleep 5
  for view in F1:trades F6:bidask F8:book; do
    xdotool key "${view%%:*}"
    sleep 3
    shot "${view#*:}-0"
    sleep 6
    shot "${view#*:}-1"
    xdotool key Escape
    sleep 2
  done
  # 当日大手笔明细 is toolbar button 9, the ninth from the top at the left.
  for _ in $(seq 60); do ls "$VELMO_ROOT"/pak/*.dsb >/dev/null 2>&1 && break; sleep 1; done
  today=$(ls "$VELMO_ROOT"/pak/*.dsb 2>/dev/null | head -1)
  [[ -n "$today" ]] && python3 "$work/fixture.py" "$today" "$VELMO_ROOT/pak/20031128.dsb"
  xdotool mousemove 20 280 click 1
  sleep 3
  shot jsb-today
  # Its date box: an earlier date, then one without a file (the message).
  date_box() {
    xdotool mousemove 320 516 click --repeat 3 1
    sleep 0.5
    xdotool type --delay 50 "$1"
    xdotool key Return
    sleep 2
  }
  date_box 20031128
  shot jsb-earlier
  date_box 20031127
  shot jsb-none
  xdotool key Return
  sleep 1
  # The day'"'"'s big trades of the last bar: a click on the chart, Left, End.
  xdotool mousemove 700 700 click 1
  sleep 0.5
  xdotool key Left
  sleep 1
  # A day without big trades of the security shows nothing: End again as
  # the feed brings some.
  for _ in $(seq 30); do
    xdotool key End
    sleep 2
    xdotool search --name "^澄川大手笔[0-9]" >/dev/null 2>&1 && break
  done
  shot end
  shot_end
' "$prefix" "$rate" "$work"
ls "$prefix"-*.png
