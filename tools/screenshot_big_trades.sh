#!/usr/bin/env bash
# Pictures of big trades in the running workstation: a fresh demo folder with
# the big-trade alert switched on (the Integer at position 536 of \Velmo.dat),
# the local clock at 10:00 of today (so the feed's index quotes open the day
# and the trading minutes run), the feed simulator making big trades, and the
# status strip taken until its events pane has shown a notice in each
# direction (light red up, light cyan down): <prefix>-up.png and
# <prefix>-down.png, with the whole screen beside each (-screen).  Meanwhile
# it lists the growth of the day's big-trade file (bytes and the header's
# count).  Then Velmo is ended through 系统退出 (its exit save writes the
# pending big trades), started again on the same folder under the same feed,
# ended the same way, and the chains of the first run are compared with
# those after the second: every security's chain must still end with what it
# held before (velmo-folder-check reads the file on its own).
#   tools/screenshot_big_trades.sh [out-prefix] [big-trades-a-minute]
# Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-big_trades}")"
rate="${2:-120}"
mkdir -p "$(dirname "$prefix")"
. tools/big_trade_shot_setup.sh

shot_display 1280x1024 '
  set -u
  prefix="$1" rate="$2" work="$3"
  check=./build/tools/velmo-folder-check
  growth() {
    local f; f=$(ls -t "$VELMO_ROOT"/pak/*.dsb 2>/dev/null | head -1)
    if [[ -n "$f" ]]; then
      echo "  $(basename "$f"): $(stat -c %s "$f") bytes, header count $(od -An -t d4 -j 4 -N 4 "$f" | tr -d " ")"
    else
      echo "  no big-trade file yet"
    fi
  }
  # The events pane of the strip shows a notice in this colour.
  shows() { convert "$work/strip.png" -crop 420x34+690+0 +repage -format %c histogram:info:- | grep -qi "$1"; }
  # 系统 menu, 系统退出(X), Yes: the exit save.
  quit() {
    xdotool mousemove 20 10 click 1; sleep 0.5; xdotool key x; sleep 0.5; xdotool key y
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
    kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true
  }

  ./build/app/Velmo 2>"$work/velmo1.err" & app=$!
  sleep 6
  shot_feed --big-trades "$rate"
  echo "first run, the big-trade file as it grows:"
  up="" down=""
  for k in $(seq 1 90); do
    sleep 0.5
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop 1280x34+0+966 +repage "$work/strip.png"
    if [[ -z "$up" ]] && shows "#FF0000"; then up=1; cp "$work/strip.png" "$prefix-up.png"; cp "$work/screen.png" "$prefix-up-screen.png"; fi
    if [[ -z "$down" ]] && shows "#00FFFF"; then down=1; cp "$work/strip.png" "$prefix-down.png"; cp "$work/screen.png" "$prefix-down-screen.png"; fi
    (( k % 8 == 0 )) && growth
    [[ -n "$up" && -n "$down" && $k -ge 40 ]] && break
  done
  quit
  echo "after the exit save:"; growth
  "$check" "$VELMO_ROOT" --list-big-trades | grep "^chain" | sort >"$work/before"
  echo "chains of the first run: $(wc -l <"$work/before")"

  ./build/app/Velmo 2>"$work/velmo2.err" & app=$!
  sleep 20
  quit
  kill "$feed" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "second run, after its exit save:"; growth
  "$check" "$VELMO_ROOT" --list-big-trades >"$work/after.all" || true
  grep "^chain" "$work/after.all" | sort >"$work/after"
  grep -v "^chain" "$work/after.all"
  # A chain of the first run must end the same security'"'"'s chain now.
  awk -F": " "NR == FNR { now[\$1] = \$2; next }
              { n++; tail = \$2; have = now[\$1]; if (length(have) >= length(tail) && substr(have, length(have) - length(tail) + 1) == tail) kept++ }
              END { printf \"chains of the first run that end their security'"'"'s chain after the restart: %d of %d\\n\", kept, n }" \
      "$work/after" "$work/before"
  echo "three chains (code.exchange: newest ... oldest), first run, then after the second:"
  head -3 "$work/before" | cut -c1-120
  for key in $(head -3 "$work/before" | cut -d" " -f3); do grep -F " $key" "$work/after" | cut -c1-120; done
' "$prefix" "$rate" "$work"
ls "$prefix"-*.png
