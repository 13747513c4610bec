#!/usr/bin/env bash
# The exit soak: Velmo started on a demo folder under Xvfb with the feed
# simulator at its fastest, left to receive a few seconds, then closed the
# way a user closes it (系统 menu, 系统退出(X), Yes, and Return on the
# farewell box), over and over.  Each exit is timed from the Return to the
# end of the process; an exit that has not ended after --limit seconds is a
# stall: the script saves what shows where it waits (every thread's stack,
# the window that has the keyboard, the windows shown, a picture of the
# screen) in the work folder, then ends that Velmo with SIGKILL.
#
#   tools/soak/exit_soak.sh [--exits N] [--work DIR] [--cut-settings] [--wm]
#                           [--run S] [--limit S] [--slow S] [--build DIR]
#                           [--faketime] [--big-trades N]
#
# --cut-settings cuts \Velmo.dat to one byte before every start; --wm runs
# openbox on the display (without it nothing manages the windows, as on the
# kill soak's display); --run S is how long each Velmo receives before the
# exit is asked for (S or a range A-B, drawn at random); --faketime runs Velmo
# and the feed under faketime at 10:00 of today instead of shifting the time
# zone; --big-trades N switches the big-trade alert on and has the feed make N
# big trades a minute; --limit S the time an
# exit may take before it counts as a stall (default 5); --slow S the time
# past which an exit that did end is counted as slow (default 1).  The folder is read
# by velmo-folder-check after every exit (nothing saved before lost, nothing
# doubled).  Prints one line per exit and a summary with the longest exit;
# exit status 1 when an exit stalled, was slow or failed, or a check failed.
# Needs Xvfb, xdotool and xwininfo; gdb for the stacks of a stall.  Build
# first: Velmo velmo-feed velmo-demo-data velmo-folder-check.
set -uo pipefail
cd "$(dirname "$0")/../.."
exits=40
work=""
cut=""
wm=""
run="2.5-4.5"
limit=5
slow=1
bin=./build
fake=""
bigtrades=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --exits) exits=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --cut-settings) cut=1; shift ;;
    --wm) wm=1; shift ;;
    --run) run=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --slow) slow=$2; shift 2 ;;
    --build) bin=$2; shift 2 ;;
    --faketime) fake=1; shift ;;
    --big-trades) bigtrades=$2; shift 2 ;;
    *) echo "exit_soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
for p in app/Velmo tools/velmo-feed tools/demo_data/velmo-demo-data tools/velmo-folder-check; do
  [[ -x "$bin/$p" ]] || { echo "exit_soak: $bin/$p is not built" >&2; exit 2; }
done
for p in Xvfb xdotool xwininfo; do
  command -v "$p" >/dev/null || { echo "exit_soak: $p is not installed" >&2; exit 77; }
done
[[ -z "$fake" ]] || command -v faketime >/dev/null || { echo "exit_soak: faketime is not installed" >&2; exit 77; }
[[ -z "$wm" ]] || command -v openbox >/dev/null || { echo "exit_soak: openbox is not installed" >&2; exit 77; }
own_work=""
[[ -n "$work" ]] || { work=$(mktemp -d); own_work=1; }
work="$(realpath -m "$work")"
mkdir -p "$work"
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((40000 + RANDOM % 20000))}"
export QT_QPA_PLATFORM=xcb
export HOME="$work"
# The local clock at 10:00 of today when the soak starts, so that every run
# is inside the trading session (the day opened by the warm-up run, never
# by one that is checked) whatever the hour the soak is run at.
now_s=$(date -u +%s)
shift_s=$(( (now_s % 86400) - 36000 ))
sign=+; [[ $shift_s -ge 0 ]] || { sign=-; shift_s=$(( -shift_s )); }
export TZ=$(printf 'SOAK%s%d:%02d' "$sign" $((shift_s / 3600)) $(((shift_s % 3600) / 60)))
# Or the clock itself set to 10:00 of today (the monotonic clock left alone,
# so the program's timers run as they do).
clock=()
if [[ -n "$fake" ]]; then
  unset TZ
  # The library itself rather than the faketime command, which would stand
  # between this script and the Velmo it times.
  lib=$(find /usr/lib* -name 'libfaketimeMT.so.1' 2>/dev/null | head -1)
  [[ -n "$lib" ]] || { echo "exit_soak: libfaketime is not installed" >&2; exit 77; }
  clock=(env LD_PRELOAD="$lib" FAKETIME="@$(date +%F) 10:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1)
fi
rm -rf "$VELMO_ROOT" "$work/memory" "$work"/stall-*
"$bin/tools/demo_data/velmo-demo-data" "$VELMO_ROOT" >/dev/null || exit 1
log="$work/exit_soak.log"
feedextra=()
if [[ -n "$bigtrades" ]]; then
  # The big-trade alert on: the Integer at position 536 of \Velmo.dat.
  printf '\x01\x00' | dd of="$VELMO_ROOT/Velmo.dat" bs=1 seek=535 conv=notrunc status=none
  feedextra=(--big-trades "$bigtrades")
fi
: >"$log"

. tools/xvfb.sh
xvfb_start || exit 1
wmpid=""
if [[ -n "$wm" ]]; then
  openbox >/dev/null 2>&1 &
  wmpid=$!
  sleep 1
fi
"${clock[@]}" "$bin/tools/velmo-feed" "$VELMO_ROOT" --speed 1000 --rate 10000 "${feedextra[@]}" >/dev/null 2>&1 &
feed=$!
app=""
cleanup() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  kill "$feed" 2>/dev/null
  [[ -n "$wmpid" ]] && kill "$wmpid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

say() { echo "$*" | tee -a "$log"; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
draw() {  # S or A-B: a time in seconds
  if [[ "$1" == *-* ]]; then
    awk -v a="${1%-*}" -v b="${1#*-}" -v r=$RANDOM 'BEGIN { printf "%.3f", a + (b - a) * r / 32767 }'
  else
    echo "$1"
  fi
}
# The shown top-level windows of the display, one per line: id and title.
shown() { xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && $2 != "(has" { print $1, $2 }'; }
# The dialog boxes of the program that are shown: Velmo's boxes are titled
# "Velmo" and are not its status strip (a window of the strip's shape: much
# wider than tall) nor its save box (the fixed 320 x 100 box).
boxes() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Velmo$' 2>/dev/null); do
    local geo
    geo=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    read -r w h <<<"$geo"
    [[ -n "$w" && -n "$h" ]] || continue
    (( w > 6 * h )) && continue
    (( w == 320 && h == 100 )) && continue
    echo "$id"
  done
}
# The quote window: the largest window of the program shown.
quote_window() {
  local id best="" area=0
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    [[ -n "$w" && -n "$h" ]] || continue
    (( w * h > area )) && { area=$((w * h)); best=$id; }
  done
  echo "$best"
}
wait_box() {  # a box that is not $1, within $2 seconds; prints its id
  local t0 id
  t0=$(now)
  while awk -v t="$(since "$t0")" -v l="$2" 'BEGIN { exit !(t < l) }'; do
    for id in $(boxes); do
      [[ "$id" != "$1" ]] && { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
stall() {  # what shows where the exit waits, into $work/stall-$1
  local dir="$work/stall-$1"
  mkdir -p "$dir"
  xdotool getwindowfocus getwindowname >"$dir/focus.txt" 2>&1
  shown >"$dir/windows.txt"
  command -v import >/dev/null && import -window root "$dir/screen.png" 2>/dev/null
  if command -v gdb >/dev/null; then
    timeout 60 gdb -p "$app" -batch -ex 'thread apply all bt' >"$dir/stacks.txt" 2>&1
  fi
  for t in /proc/"$app"/task/*; do
    echo "$(basename "$t") $(cat "$t/comm" 2>/dev/null) $(cat "$t/wchan" 2>/dev/null)"
  done >"$dir/threads.txt" 2>/dev/null
  cp "$work/velmo-$k.err" "$dir/" 2>/dev/null
}

check="$bin/tools/velmo-folder-check"
failed=0
stalls=0
ended=0
slowcount=0
longest=0
total=0
savetotal=0
savelongest=0
saves=0
result="$("$check" "$VELMO_ROOT" --memory "$work/memory")" || failed=$((failed + 1))
say "start: $result"

# Exit 0 is the warm-up: its start opens the day, which empties the day's
# trades; the folder it leaves is what the checked exits are held against.
for ((k = 0; k <= exits; k++)); do
  settings=$(find "$VELMO_ROOT" -maxdepth 1 -iname velmo.dat | head -1)
  [[ -n "$cut" && -n "$settings" ]] && truncate -s 1 "$settings"
  # The end is written down by a shell that waits for Velmo, so it is seen
  # the moment the process ends (a process this script polls stays a zombie
  # until the script happens to reap it, which on a busy machine takes
  # seconds).
  rm -f "$work/velmo.pid" "$work/velmo.end"
  ( sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$work/velmo.pid" "${clock[@]}" "$bin/app/Velmo" 2>"$work/velmo-$k.err"
    echo "$? $(date +%s.%N)" >"$work/velmo.end.tmp" && mv "$work/velmo.end.tmp" "$work/velmo.end" ) &
  runner=$!
  for _ in $(seq 100); do [[ -s "$work/velmo.pid" ]] && break; sleep 0.05; done
  app=$(cat "$work/velmo.pid")
  sleep "$(draw "$run")"
  if [[ -e "$work/velmo.end" ]]; then
    wait "$runner"
    say "exit $k: FAIL Velmo ended by itself (status $(cut -d' ' -f1 "$work/velmo.end")): $(tail -3 "$work/velmo-$k.err" | tr '\n' ' ')"
    failed=$((failed + 1)); app=""; continue
  fi
  # 系统 menu, 系统退出(X), and Yes on the question.  A click that came while
  # the window was busy may open the menu after the x went by: then the menu
  # is closed and asked again.
  question=""
  for _ in 1 2 3; do
    hq=$(quote_window)
    if [[ -n "$hq" ]]; then xdotool mousemove --window "$hq" 20 10 click 1; else xdotool mousemove 20 10 click 1; fi
    sleep 0.5
    xdotool key x
    question=$(wait_box "" 5) && break
    xdotool key Escape; sleep 0.3; xdotool key Escape
  done
  [[ -n "$question" ]] || { stall "$k-question"; say "exit $k: FAIL no exit question"; }
  farewell=""
  if [[ -n "$question" ]]; then
    ty=$(now)
    xdotool key y
    # The save between Yes and the farewell: past --limit what it waits on
    # is kept while it still waits, then it has up to 30 s in all.
    farewell=$(wait_box "$question" "$limit") ||
      { stall "$k-save"; farewell=$(wait_box "$question" 30); } || { stall "$k-farewell"; say "exit $k: FAIL no farewell box"; }
    saved=$(since "$ty")
  fi
  if [[ -z "$question" || -z "$farewell" ]]; then
    kill -9 "$app"; wait "$runner" 2>/dev/null; app=""; failed=$((failed + 1)); continue
  fi
  saves=$((saves + 1))
  savetotal=$(awk -v a="$savetotal" -v b="$saved" 'BEGIN { print a + b }')
  savelongest=$(awk -v a="$savelongest" -v b="$saved" 'BEGIN { print (b > a ? b : a) }')
  sleep 0.2  # as a user reads it
  t0=$(now)
  xdotool key Return
  while [[ ! -e "$work/velmo.end" ]] && awk -v t="$(since "$t0")" -v l="$limit" 'BEGIN { exit !(t < l) }'; do
    sleep 0.02
  done
  if [[ -e "$work/velmo.end" ]]; then
    took=$(awk -v a="$t0" -v b="$(cut -d' ' -f2 "$work/velmo.end")" 'BEGIN { printf "%.3f", b - a }')
  else
    took=$(since "$t0")
  fi
  if [[ ! -e "$work/velmo.end" ]]; then
    stall "$k"
    # Whether the key was lost: Return sent to the box itself.
    xdotool key --window "$farewell" Return 2>/dev/null
    sleep 2
    if [[ -e "$work/velmo.end" ]]; then what="ended once Return was sent to the box"; else what="no end even with Return sent to the box"; fi
    kill -9 "$app" 2>/dev/null
    wait "$runner" 2>/dev/null
    app=""
    stalls=$((stalls + 1))
    say "exit $k: STALL not ended ${took}s after Return ($what; see $work/stall-$k)"
    continue
  fi
  wait "$runner"
  status=$(cut -d' ' -f1 "$work/velmo.end")
  app=""
  ended=$((ended + 1))
  if awk -v t="$took" -v l="$slow" 'BEGIN { exit !(t > l) }'; then slowcount=$((slowcount + 1)); took="$took (SLOW)"; fi
  total=$(awk -v a="$total" -v b="${took%% *}" 'BEGIN { print a + b }')
  longest=$(awk -v a="$longest" -v b="${took%% *}" 'BEGIN { print (b > a ? b : a) }')
  if [[ $k == 0 ]]; then
    rm -rf "$work/memory"
    result="$("$check" "$VELMO_ROOT" --memory "$work/memory")" || failed=$((failed + 1))
    say "warm-up: saved ${saved}s after Yes, ended ${took}s after Return: $result"
    continue
  fi
  if result="$("$check" "$VELMO_ROOT" --memory "$work/memory")"; then :; else failed=$((failed + 1)); fi
  [[ $status == 0 ]] || { failed=$((failed + 1)); result="FAIL status $status; $result"; }
  say "exit $k: saved ${saved}s after Yes, ended ${took}s after Return: $result"
done
mean=$(awk -v t="$total" -v n="$ended" 'BEGIN { printf "%.3f", n ? t / n : 0 }')
savemean=$(awk -v t="$savetotal" -v n="$saves" 'BEGIN { printf "%.3f", n ? t / n : 0 }')
say "exits $exits and the warm-up, ended $ended, stalls $stalls, over ${slow}s $slowcount, other failures $failed; after Return: longest ${longest}s, mean ${mean}s; Yes to the farewell: longest ${savelongest}s, mean ${savemean}s; load $(cut -d' ' -f1-3 /proc/loadavg)"
ok=0
[[ $stalls == 0 && $slowcount == 0 && $failed == 0 ]] || ok=1
# A work folder of its own goes once all went well; what a failure left stays.
[[ $ok == 1 || -z "$own_work" ]] || { cleanup; trap - EXIT; rm -rf "$work"; }
exit $ok
