#!/usr/bin/env bash
# Pictures of the account book's holdings and realised profits in the running
# workstation (Velmo with the feed simulator on a fresh demo folder) under a
# virtual X display.  The account is made beforehand with velmo-accounts: a
# deposit, holdings of a Shenzhen (000002) and a Shanghai (600601) security,
# and three positions closed on dates out of booking order.
#   01  股票库存统计 brought up, valued at the live quotes
#   02  the same a few seconds later: the latest prices and book profits moved
#   03  实际赢利一览 brought up with its page totals
#   04  the date range 20031203 .. 0 summed into 总赢利: an end of 0 runs
#       through the latest date booked (20031205), not the last record's
#   tools/screenshot_holdings.sh [out-folder]
# out-folder: default ./holdings_pictures.  Needs xvfb-run, openbox, xdotool,
# ImageMagick and a build of Velmo, velmo-feed, velmo-accounts and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-holdings_pictures}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((20000 + RANDOM % 20000))}"
./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" >/dev/null
post() { printf '1234\n1234\n' | ./build/tools/velmo-accounts "$VELMO_ROOT" 8001 "$@" >/dev/null 2>&1; }
post cash 200000
post buy 000002 10 1000 20031201
post buy 600601 10 2000 20031201
post buy 600602 10 1000 20031201
post buy 600603 10 1000 20031201
post buy 000004 10 500 20031201
post sell 600602 11 1000 20031205
post sell 000004 12 500 20031204
post sell 600603 9.5 1000 20031202
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  out=$1
  shot() {
    sleep "${2:-1}"
    import -window root -crop "680x470+$((X - 14))+$((Y - 34))" +repage "$out/$1.png"
  }
  at() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.5; }
  keys() { xdotool type --delay 80 "$1"; xdotool key Return; sleep 0.7; }
  tab() { at $((55 + 90 * $1 - ($1 > 3 ? 12 : 0) )) 25; }
  bringUp() { xdotool mousemove $((X + 55 + 90 * $1)) $((Y + 25)) click --repeat 2 --delay 80 1; sleep 1; }
  openbox & wm=$!
  sleep 1
  ./build/tools/velmo-feed "$VELMO_ROOT" >/dev/null 2>&1 & feed=$!
  ./build/app/Velmo >/dev/null 2>&1 & app=$!
  sleep 8
  xdotool key Return
  sleep 3
  chart=$(xdotool search --name "技术分析" | head -1)
  xdotool windowactivate --sync "$chart" 2>/dev/null || true
  xdotool key F11
  sleep 2
  tarn=$(xdotool search --name "资金股票帐户管理" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$tarn")"
  keys 8001
  keys 1234; sleep 3  # the password check takes its time
  tab 1; bringUp 1; shot 01-holdings 2
  shot 02-holdings-later 6
  tab 2; bringUp 2; shot 03-profits
  at 112 372; keys 20031203; keys 0; shot 04-profit-range
  kill "$app" "$feed" "$wm" 2>/dev/null || true
  wait 2>/dev/null || true
' _ "$out"
ls "$out"/*.png
