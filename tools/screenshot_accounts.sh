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
#   11  a code typed and left with Tab: looked up as Enter looks it up
#   12  a trade dated 20261399 refused (日期输入错误), nothing posted
#   13  the screen after Esc: the window closed
#   tools/screenshot_accounts.sh [out-folder]
# out-folder: default ./account_pictures.  Needs Xvfb, openbox, xdotool,
# ImageMagick and a build of Velmo, velmo-feed and velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-account_pictures}"
shot_demo_folder
shot_display 1280x1024 '
  out=$1
  . tools/account_shot_setup.sh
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
  tab 0; bringUp 0
  at 200 113; shot 07-trade-list-row-2
  at 305 373; shot 08-reversal-refused  # a later trade of the security stands
  xdotool key Return; sleep 0.5
  at 200 132; at 305 373; shot 09-reversal-question
  xdotool key Return; shot 10-after-reversal
  tab 5
  at 150 66; xdotool key Return; sleep 0.5
  xdotool type --delay 80 600601; xdotool key Tab; shot 11-code-taken-by-tab
  keys 10; keys 11; xdotool type --delay 80 100  # 卖出 is chosen: buy, sell, shares
  at 150 66; xdotool key ctrl+a; xdotool type --delay 80 20261399
  at 117 267; shot 12-date-refused
  xdotool key Return; sleep 0.5
  xdotool key Escape; shot 13-closed-by-esc
  shot_end
' "$out"
ls "$out"/*.png
