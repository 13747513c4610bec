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
# out-folder: default ./holdings_pictures.  Needs Xvfb, openbox, xdotool,
# ImageMagick and a build of Velmo, velmo-feed, velmo-accounts and
# velmo-demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-holdings_pictures}"
shot_demo_folder
# One run, one password check: the postings as a batch after the password lines.
printf '1234\n1234\n%s\n' \
  'cash 200000' \
  'buy 000002 10 1000 20031201' \
  'buy 600601 10 2000 20031201' \
  'buy 600602 10 1000 20031201' \
  'buy 600603 10 1000 20031201' \
  'buy 000004 10 500 20031201' \
  'sell 600602 11 1000 20031205' \
  'sell 000004 12 500 20031204' \
  'sell 600603 9.5 1000 20031202' |
  ./build/tools/velmo-accounts "$VELMO_ROOT" 8001 batch - >/dev/null 2>&1
shot_display 1280x1024 '
  out=$1
  . tools/account_shot_setup.sh
  keys 8001
  keys 1234; sleep 3  # the password check takes its time
  tab 1; bringUp 1; shot 01-holdings 2
  shot 02-holdings-later 6
  tab 2; bringUp 2; shot 03-profits
  at 112 372; keys 20031203; keys 0; shot 04-profit-range
  shot_end
' "$out"
ls "$out"/*.png
