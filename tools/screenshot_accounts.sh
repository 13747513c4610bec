#!/usr/bin/env bash
# Pictures of the account book window in the running workstation (Velmo with
# the feed simulator on a fresh demo folder) under a virtual X display:
#   01  the login strip as the window opens (the tabs grey)
#   02  a new account's password asked for, 03 asked again
#   04  a deposit on 资金存取
#   05  a buy of 600601 looked up (name, live bid and ask) with the calculator
#   06  a sale of part of it, the calculator's profit and return
#   07  the trade list brought up, row 2 selected
#   08  the buy's reversal refused (the sale stands), 09 the sale's reversal
#       asked, 10 the list after it
#   tools/screenshot_accounts.sh [out-folder]
# out-folder: default ./account_pictures.  Needs xvfb-run, openbox, xdotool,
# ImageMagick and a build of Velmo, velmo-feed and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-account_pictures}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((20000 + RANDOM % 20000))}"
./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  out=$1
  # The window cut out of the screen (its frame included).
  shot() {
    sleep "${2:-1}"
    import -window root -crop "680x470+$((X - 14))+$((Y - 34))" +repage "$out/$1.png"
  }
  # A click at a place of the window'"'"'s inner area.
  at() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.5; }
  keys() { xdotool type --delay 80 "$1"; xdotool key Return; sleep 0.7; }
  tab() { at $((55 + 90 * $1 - ($1 > 3 ? 12 : 0) )) 25; }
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
  shot 01-login
  keys 8001; shot 02-new-password
  keys 1234; shot 03-password-again
  keys 1234; sleep 3  # the password check takes its time
  tab 3; at 325 181; keys 100000; shot 04-deposit
  tab 5
  at 373 173; xdotool key ctrl+a; xdotool type 0.5; xdotool key Tab; sleep 0.5  # the fee rate
  at 150 66; xdotool key Return; sleep 0.5
  keys 600601; keys 10; keys 1000; shot 05-buy-calculated 2
  at 117 267; xdotool key Return; sleep 1
  tab 0; tab 5
  xdotool key Return; sleep 0.5
  keys 600601; at 187 129; keys 10; keys 11; keys 400; shot 06-sell-calculated
  at 117 267; xdotool key Return; sleep 1
  tab 0; xdotool mousemove $((X + 55)) $((Y + 25)) click --repeat 2 --delay 80 1; sleep 1
  at 200 113; shot 07-trade-list-row-2
  at 305 373; shot 08-reversal-refused  # a later trade of the security stands
  xdotool key Return; sleep 0.5
  at 200 132; at 305 373; shot 09-reversal-question
  xdotool key Return; shot 10-after-reversal
  kill "$app" "$feed" "$wm" 2>/dev/null || true
  wait 2>/dev/null || true
' _ "$out"
ls "$out"/*.png
