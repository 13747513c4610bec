#!/usr/bin/env bash
# The kill soak of the data folder: a fresh demo folder, the feed simulator at
# its fastest speed, and Velmo started, killed with SIGKILL at a random moment,
# started again on the same folder, over and over.  After each kill the
# folder is read by velmo-folder-check (its own reader, none of the program's
# loaders), which also holds each run against the one before: nothing covered
# by a completed save may be lost, overwritten or doubled.
#   tools/soak/soak.sh [kills] [work-folder]
# Kills land four ways, chosen at random: at a random moment of a run, just
# after a routine trade flush has begun (the trade file grows), during the
# start-up, and inside the exit save (系统退出 from the menu, confirmed).  Not part of CI: 200 kills take 20 to 30 minutes.
# Prints one line per kill and a summary; exit status 1 when a check failed.
# Needs Xvfb and xdotool.  Build first: Velmo velmo-feed velmo-demo-data velmo-folder-check.
set -uo pipefail
cd "$(dirname "$0")/../.."
kills="${1:-200}"
work="$(realpath -m "${2:-$(mktemp -d)}")"
mkdir -p "$work"
bin=./build
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((40000 + RANDOM % 20000))}"
export QT_QPA_PLATFORM=xcb
rm -rf "$VELMO_ROOT" "$work/memory"
"$bin/tools/demo_data/velmo-demo-data" "$VELMO_ROOT" >/dev/null || exit 1
# The big-trade alert on (the Integer at position 536 of \Velmo.dat), so the
# feed's big trades reach the day's big-trade file, which the check reads too.
printf '\x01\x00' | dd of="$VELMO_ROOT/Velmo.dat" bs=1 seek=535 conv=notrunc status=none
log="$work/soak.log"
: >"$log"

. tools/xvfb.sh
xvfb_start || exit 1
# The feed's packet rate gives a routine flush about every second while the
# trade file grows by about 1 MB a second.
"$bin/tools/velmo-feed" "$VELMO_ROOT" --speed 1000 --rate 10000 --big-trades 3000 >/dev/null 2>&1 &
feed=$!
app=""
cleanup() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  kill "$feed" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
sleep 1

check="$bin/tools/velmo-folder-check"
failed=0
say() { echo "$*" | tee -a "$log"; }
counter() { od -An -t d4 -j 4 -N 4 "$VELMO_ROOT/cfg/winpara.cfg" 2>/dev/null | tr -d ' '; }
result="$("$check" "$VELMO_ROOT" --memory "$work/memory")" || failed=$((failed + 1))
say "start: $result"

for ((k = 1; k <= kills; k++)); do
  before="$(counter)"
  "$bin/app/Velmo" 2>"$work/velmo-$k.err" &
  app=$!
  t0=$(date +%s.%N)
  mode=$((RANDOM % 4))
  case $mode in
    0)  # any moment of a run
      sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.5 + 3.0 * r / 32767 }')" ;;
    1)  # inside a routine flush: once the trade file grows, a few milliseconds on
      sleep 1.5
      size0=$(stat -c %s "$VELMO_ROOT/nhq/twcj.128")
      for ((i = 0; i < 3000; i++)); do
        [[ "$(stat -c %s "$VELMO_ROOT/nhq/twcj.128")" != "$size0" ]] && break
        sleep 0.001
      done
      sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.4f", 0.015 * r / 32767 }')" ;;
    2)  # during the start-up
      sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 3.5 * r / 32767 }')" ;;
    3)  # inside the exit save: 系统 menu, 系统退出(X), Yes, then a moment on
      sleep 2.5
      xdotool mousemove 20 10 click 1
      sleep 0.3
      xdotool key x
      sleep 0.3
      xdotool key y
      sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.6 * r / 32767 }')" ;;
  esac
  ran=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app"
    say "kill $k: FAIL Velmo ended by itself (status $?) after ${ran}s: $(tail -3 "$work/velmo-$k.err" | tr '\n' ' ')"
    failed=$((failed + 1))
    app=""
    continue
  fi
  kill -9 "$app"
  wait "$app" 2>/dev/null
  app=""
  after="$(counter)"
  if result="$("$check" "$VELMO_ROOT" --memory "$work/memory")"; then :; else failed=$((failed + 1)); fi
  # A run of several seconds under this feed flushes many times.
  if [[ $mode == 0 || $mode == 1 ]] && awk -v r="$ran" 'BEGIN { exit !(r >= 3) }' && [[ "$before" == "$after" ]]; then
    result="FAIL no save in ${ran}s of running; $result"
    failed=$((failed + 1))
  fi
  say "kill $k (mode $mode, ${ran}s, counter $before -> $after): $result"
done
say "kills $kills, checks failed $failed"
[[ $failed == 0 ]]
