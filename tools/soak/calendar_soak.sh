#!/usr/bin/env bash
# The calendar soak: a demo folder and the feed simulator driven through a
# user's days under faketime, Velmo started, used and ended as a user does,
# and the folder judged from its files and the feed's record after every step
# (velmo-calendar-check, velmo-folder-check).
#
#   tools/soak/calendar_soak.sh [--fixed | --days N] [--seed N] [--work DIR] [--build DIR]
#
# --fixed runs the short fixed form (four trading days and a weekend, one
# short run a step at chosen faked moments; the CI test).  Otherwise the long
# random form: --days N calendar days (14, a fortnight) from the day after the
# demo folder's date, each day a few steps drawn from --seed N (printed first;
# the same seed gives the same steps):
#   starts before the open, in the morning session, after 14:27 and after
#   15:00, on weekends; runs ended by the user's exit (系统退出, Yes to its
#   question or to 未做收盘警告), by 收盘处理 (Yes to its three questions) and
#   the exit, or by SIGKILL at a random moment, inside the open of day or
#   inside the close; restarts in the same day; now and then VelmoData's day
#   import (its first button) between two runs.
# Each run has a feed of its own on the run's faked clock, recording what it
# sends (velmo-feed --record); the feed is stopped before Velmo is ended, so
# the last quotes it sent have reached Velmo.  A question Velmo puts while it
# runs (not one the soak asked for) is answered Yes, as a user takes the step
# a question offers.  VelmoData's import question is confirmed (a message
# box's text cannot be read from outside: a picture of it is kept in the work
# folder), and the calendar checks then start again from the folder the
# import took over; the step tells the data date before and after.
# Prints one line per step and a summary; exit status 1 when a check failed,
# 77 when a needed program is missing.  Needs Xvfb, xdotool, xwininfo
# and libfaketime.  Build first: Velmo VelmoData velmo-feed velmo-demo-data
# velmo-folder-check velmo-calendar-check.
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=./build
work=""
fixed=""
days=14
seed=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --fixed) fixed=1; shift ;;
    --days) days=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) bin=$2; shift 2 ;;
    *) echo "calendar_soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
for p in app/Velmo app/VelmoData tools/velmo-feed tools/demo_data/velmo-demo-data tools/velmo-folder-check \
         tools/velmo-calendar-check; do
  [[ -x "$bin/$p" ]] || { echo "calendar_soak: $bin/$p is not built" >&2; exit 2; }
done
for p in Xvfb xdotool xwininfo; do
  command -v "$p" >/dev/null || { echo "calendar_soak: $p is not installed" >&2; exit 77; }
done
lib=$(find /usr/lib* -name 'libfaketimeMT.so.1' 2>/dev/null | head -1)
[[ -n "$lib" ]] || { echo "calendar_soak: libfaketime is not installed" >&2; exit 77; }
[[ -n "$seed" ]] || seed=$(( $(date +%s) % 100000 ))
RANDOM=$seed
own_work=""
[[ -n "$work" ]] || { work=$(mktemp -d); own_work=1; }
work="$(realpath -m "$work")"
mkdir -p "$work"
bin="$(realpath "$bin")"
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((40000 + RANDOM % 20000))}"
export QT_QPA_PLATFORM=xcb
export HOME="$work"
journal="$work/journal"
memory="$work/memory"
log="$work/calendar_soak.log"
rm -rf "$VELMO_ROOT" "$memory" "$work"/memory.folder "$work"/rec-* "$work"/step-*
: >"$journal"
: >"$log"
say() { echo "$*" | tee -a "$log"; }

# The demo folder's day: a Wednesday, so that the fixed form's days run
# Thursday, Friday, the weekend, Monday and Tuesday.
demo_date=20261104
"$bin/tools/demo_data/velmo-demo-data" "$VELMO_ROOT" --date "$demo_date" --securities 120 --years 1 \
  --five-minute-days 2 >/dev/null || exit 1
settings="$VELMO_ROOT/Velmo.dat"
# The big-trade alert on: the Integer at position 536 of \Velmo.dat.
printf '\x01\x00' | dd of="$settings" bs=1 seek=535 conv=notrunc status=none
echo "demo $demo_date" >>"$journal"

. tools/xvfb.sh
xvfb_start || exit 1
app="" feed="" runner=""
cleanup() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  [[ -n "$feed" ]] && kill "$feed" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
before() { awk -v t="$(since "$1")" -v l="$2" 'BEGIN { exit !(t < l) }'; }
head_field() { od -An -t d"$2" -j "$1" -N "$2" "$settings" 2>/dev/null | tr -d ' '; }
size_of() { stat -c %s "$1" 2>/dev/null || echo -1; }
# The dialog boxes of a program that are shown: titled $1, not the status
# strip (much wider than tall) nor the save box (320 x 100).
boxes() {  # $1: a title pattern
  local id w h
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    [[ -n "$w" && -n "$h" ]] || continue
    (( w > 6 * h )) && continue
    (( w == 320 && h == 100 )) && continue
    echo "$id"
  done
}
quote_window() {
  local id best="" area=0 w h
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    [[ -n "$w" && -n "$h" ]] || continue
    (( w * h > area )) && { area=$((w * h)); best=$id; }
  done
  (( area > 300000 )) && echo "$best"
}
velmo_titles='^(Velmo|未做收盘警告)$'
alive() { [[ -n "$app" && ! -e "$work/velmo.end" ]]; }

# Answers the questions Velmo puts by itself: Yes (y), then Return where an
# information box stays.  Returns once no box shows.
answer_boxes() {
  local id
  for id in $(boxes "$velmo_titles"); do
    # The progress box (taller than any question) takes no key.
    xwininfo -id "$id" 2>/dev/null | awk '/Height:/ { exit !($2 > 220) }' && continue
    say "    Velmo asks a question of its own: Yes"
    xdotool windowfocus --sync "$id" key y 2>/dev/null
    sleep 0.4
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && xdotool windowfocus --sync "$id" key Return 2>/dev/null
    sleep 0.2
  done
}

# Starts the feed and Velmo on the faked moment "$1 $2" (yyyymmdd hh:mm:ss).
start_run() {  # $4: the clock's rate (1: as the wall clock)
  local day=$1 at=$2 rec=$3 rate=$4
  local fake="@${day:0:4}-${day:4:2}-${day:6:2} $at"
  [[ "$rate" == 1 ]] || fake="$fake x$rate"
  env LD_PRELOAD="$lib" FAKETIME="$fake" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$bin/tools/velmo-feed" "$VELMO_ROOT" --big-trades 600 --record "$rec" >"$work/feed.err" 2>&1 &
  feed=$!
  rm -f "$work/velmo.pid" "$work/velmo.end"
  ( sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$work/velmo.pid" env LD_PRELOAD="$lib" FAKETIME="$fake" \
      FAKETIME_DONT_FAKE_MONOTONIC=1 "$bin/app/Velmo" 2>"$work/velmo.err"
    echo "$?" >"$work/velmo.end.tmp" && mv "$work/velmo.end.tmp" "$work/velmo.end" ) &
  runner=$!
  for _ in $(seq 200); do [[ -s "$work/velmo.pid" ]] && break; sleep 0.05; done
  app=$(cat "$work/velmo.pid")
}
# Waits until the quote window shows, answering what Velmo asks meanwhile.
wait_window() {
  local t0
  t0=$(now)
  while alive && before "$t0" 60; do
    answer_boxes
    [[ -n "$(quote_window)" ]] && return 0
    sleep 0.2
  done
  return 1
}
# Lets Velmo run $1 seconds of the clock, answering its questions.
run_for() {
  local t0
  t0=$(now)
  while alive && before "$t0" "$1"; do
    answer_boxes
    sleep 0.3
  done
}
stop_feed() {
  [[ -n "$feed" ]] || return 0
  kill "$feed" 2>/dev/null
  wait "$feed" 2>/dev/null
  feed=""
}
kill_app() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  wait "$runner" 2>/dev/null
  app="" runner=""
}
# The system menu of the quote window open, then the keys $@ in it.
menu_keys() {
  local hq
  hq=$(quote_window)
  [[ -n "$hq" ]] || return 1
  xdotool windowfocus --sync "$hq" 2>/dev/null
  xdotool mousemove --window "$hq" 20 10 click 1
  sleep 0.5
  xdotool key "$@"
}
# A box that was not there in the list $1, within $2 seconds; prints its id.
wait_new_box() {
  local t0 id
  t0=$(now)
  while alive && before "$t0" "$2"; do
    for id in $(boxes "$velmo_titles"); do
      [[ " $1 " == *" $id "* ]] || { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
# 系统退出 and Yes to its question (or to 未做收盘警告), Return on the farewell.
user_exit() {
  local q="" f t0
  for _ in 1 2 3; do
    answer_boxes
    menu_keys x || { sleep 0.5; continue; }
    q=$(wait_new_box "" 5) && break
    xdotool key Escape; sleep 0.3; xdotool key Escape
  done
  [[ -n "$q" ]] || return 1
  xdotool windowfocus --sync "$q" key y 2>/dev/null
  f=$(wait_new_box "$q" 30) || return 1
  sleep 0.2
  xdotool windowfocus --sync "$f" key Return 2>/dev/null
  t0=$(now)
  while [[ ! -e "$work/velmo.end" ]] && before "$t0" 30; do sleep 0.05; done
  [[ -e "$work/velmo.end" ]] || return 1
  wait "$runner" 2>/dev/null
  app="" runner=""
}
# 收盘处理 and Yes to its three questions; a closing note is read and
# closed.  $1: kill this many seconds after the first Yes instead ("" none).
close_day() {
  local killafter=$1 q seen="" answered=0 t0
  menu_keys Down Down Down Down Down Down Return || return 1
  q=$(wait_new_box "" 10) || return 1
  xdotool windowfocus --sync "$q" key y 2>/dev/null
  if [[ -n "$killafter" ]]; then
    sleep "$killafter"
    return 0
  fi
  # The panel and minute questions, and whatever the close says at its end.
  t0=$(now)
  seen="$q"
  while alive && before "$t0" 60; do
    q=$(wait_new_box "$seen" 3) || break
    seen="$seen $q"
    xdotool windowfocus --sync "$q" key y 2>/dev/null
    sleep 0.3
    xwininfo -id "$q" 2>/dev/null | grep -q IsViewable && xdotool windowfocus --sync "$q" key Return 2>/dev/null
    answered=$((answered + 1))
    ((answered >= 2)) && break  # the panel and the minute questions: the close has run
  done
  ((answered >= 2))
}
# VelmoData's day import: the first button, its question read and answered.
velmodata_import() {
  local t0 id q=""
  env LD_PRELOAD="$lib" FAKETIME="$1" FAKETIME_DONT_FAKE_MONOTONIC=1 "$bin/app/VelmoData" 2>"$work/velmodata.err" &
  local vd=$!
  t0=$(now)
  while before "$t0" 30; do
    id=$(xdotool search --onlyvisible --name '数据处理系统' 2>/dev/null | head -1)
    [[ -n "$id" ]] && break
    sleep 0.2
  done
  [[ -n "$id" ]] || { kill "$vd"; wait "$vd"; return 1; }
  xdotool windowfocus --sync "$id" key space
  t0=$(now)
  while before "$t0" 15; do
    for b in $(xdotool search --onlyvisible --pid "$vd" 2>/dev/null); do
      [[ "$b" == "$id" ]] && continue
      q=$b
    done
    [[ -n "$q" ]] && break
    sleep 0.2
  done
  [[ -n "$q" ]] || { kill "$vd"; wait "$vd"; return 1; }
  command -v import >/dev/null && import -window root "$work/step-$steps-velmodata-question.png" 2>/dev/null
  import_answer=Yes
  if [[ $import_answer == Yes ]]; then
    xdotool windowfocus --sync "$q" key y 2>/dev/null
    sleep 0.3
    xwininfo -id "$q" 2>/dev/null | grep -q IsViewable && xdotool windowfocus --sync "$q" key Return 2>/dev/null
  else
    xdotool windowfocus --sync "$q" key Escape
  fi
  # The closing notice, then the window closed.
  t0=$(now)
  while before "$t0" 60; do
    for b in $(xdotool search --onlyvisible --pid "$vd" 2>/dev/null); do
      [[ "$b" == "$id" || "$b" == "$q" ]] && continue
      sleep 0.3
      xdotool windowfocus --sync "$b" key Return 2>/dev/null
      break 2
    done
    sleep 0.2
  done
  sleep 0.5
  kill "$vd" 2>/dev/null
  wait "$vd" 2>/dev/null
  return 0
}

failed=0 steps=0 checks=0
check_all() {  # $1: the step's name; $2 an option of the calendar check
  local r1 r2 ok=1
  r1=$("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --journal "$journal" --memory "$memory" ${2:-} 2>&1) || ok=0
  r2=$("$bin/tools/velmo-folder-check" "$VELMO_ROOT" 2>&1 | head -3) || ok=0
  [[ "$r2" == ok* ]] || ok=0
  checks=$((checks + 2))
  if ((ok)); then
    say "  $1: $r1"
  else
    failed=$((failed + 1))
    say "  $1: FAILED"
    [[ -n "$r1" ]] && sed 's/^/    /' <<<"$r1" | tee -a "$log"
    [[ "$r2" == ok* ]] || sed 's/^/    folder check: /' <<<"$r2" | tee -a "$log"
  fi
}
hhmm_now() {  # the faked clock's hhmm, $1 the run's start hh:mm:ss, $2 its real start, $3 the rate
  local s
  s=$(awk -v t="$1" -v a="$2" -v b="$(now)" -v r="$3" 'BEGIN { split(t, x, ":"); s = x[1] * 3600 + x[2] * 60 + x[3] + r * (b - a) + 1; printf "%d", s }')
  printf '%d' $(( (s / 3600) * 100 + (s % 3600) / 60 ))
}

# One step: a run of Velmo with its feed on day $1 from $2 (hh:mm:ss), for
# $3 seconds once its window shows, ended by $4: exit | close | kill |
# kill-open | kill-close; $5 the faked clock's rate (default 1).
step() {
  local day=$1 at=$2 secs=$3 how=$4 rate=${5:-1} rec t0 start end ending=exit what=""
  steps=$((steps + 1))
  rec="$work/rec-$steps"
  start=$(( 10#${at:0:2} * 100 + 10#${at:3:2} ))
  t0=$(now)
  local trades_before
  trades_before=$(size_of "$VELMO_ROOT/nhq/twcj.128")
  start_run "$day" "$at" "$rec" "$rate"
  case $how in
    kill-open)
      # The open empties the trade file: the kill follows the file system's
      # word of it (inotify), at once (the random form: up to 3 ms on).  The
      # offer of a close and an open at the start of a new day is answered
      # meanwhile, so the open it leads to is the one killed.
      ( while alive; do answer_boxes; sleep 0.3; done ) &
      local answerer=$!
      python3 - "$VELMO_ROOT/nhq" "$app" "$(( fixed ? 0 : RANDOM % 4 ))" "$work/velmo.end" <<'PY'
import ctypes, os, select, signal, sys, time
folder, pid, pause, ended = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) / 1000.0, sys.argv[4]
libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
libc.inotify_add_watch(fd, folder.encode(), 0x002 | 0x008 | 0x080 | 0x100)  # modify, close-write, moved-to, create
path = os.path.join(folder, "twcj.128")
deadline = time.monotonic() + 90
def empty():
    try:
        return os.stat(path).st_size == 0
    except FileNotFoundError:
        return False
while time.monotonic() < deadline and not os.path.exists(ended):
    if select.select([fd], [], [], 0.05)[0]:
        os.read(fd, 65536)
    if empty():
        if pause:
            time.sleep(pause)
        os.kill(pid, signal.SIGKILL)
        break
PY
      kill "$answerer" 2>/dev/null
      wait "$answerer" 2>/dev/null
      what="killed $(since "$t0")s after the start (trade file $trades_before -> $(size_of "$VELMO_ROOT/nhq/twcj.128") bytes)"
      ending=kill ;;
    *)
      if ! wait_window; then
        what="FAIL no quote window"
        failed=$((failed + 1))
        ending=kill
      else
        run_for "$secs"
        case $how in
          exit)
            stop_feed
            run_for 0.5
            if user_exit; then what="exit"; else what="FAIL the exit did not end Velmo"; failed=$((failed + 1)); ending=kill; fi ;;
          close)
            # The close marks the day closed once the clock is past 15:01.
            while alive && (( $(hhmm_now "$at" "$t0" "$rate") < 1502 )); do run_for 0.5; done
            # The feed stays on: after the close the market no longer trades.
            if close_day ""; then
              echo "close $day" >>"$journal"
              say "    $("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --memory "$memory" --close-seen "$day")"
              # A few seconds more, as a user reads the table.
              run_for 4
              stop_feed
              if user_exit; then what="收盘处理 and exit"; else what="FAIL the exit after 收盘处理 did not end Velmo"; failed=$((failed + 1)); ending=kill; fi
            else
              what="FAIL 收盘处理 did not run through"
              failed=$((failed + 1))
              ending=kill
            fi ;;
          kill-close)
            stop_feed
            close_day "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.8 * r / 32767 }')"
            what="killed inside 收盘处理"
            ending=kill ;;
          kill) what="killed after $(since "$t0")s"; ending=kill ;;
        esac
      fi ;;
  esac
  end=$(hhmm_now "$at" "$t0" "$rate")
  stop_feed
  if alive; then kill_app; fi
  app="" runner=""
  echo "run $day $start $end $rec $ending" >>"$journal"
  say "step $steps: $day $(date -d "$day" +%a) $at, $how: $what"
  check_all "step $steps"
}
import_step() {  # VelmoData's import on day $1 at $2
  local day=$1 at=$2
  steps=$((steps + 1))
  echo "import" >>"$journal"
  local was
  was=$(head_field 499 4)
  if velmodata_import "@${day:0:4}-${day:4:2}-${day:6:2} $at"; then
    say "step $steps: $day $(date -d "$day" +%a) $at, VelmoData's day import answered $import_answer (data date $was -> $(head_field 499 4))"
  else
    say "step $steps: $day $at, FAIL VelmoData's import could not be driven"
    failed=$((failed + 1))
  fi
  # A confirmed import takes the other system's day over as it stands: the
  # folder check holds, and the calendar checks start again from it.
  if [[ $import_answer == Yes ]]; then check_all "step $steps" --baseline; else check_all "step $steps"; fi
}

t_all=$(now)
say "calendar soak: seed $seed, work folder $work, demo folder of $demo_date"
say "  start: $("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --journal "$journal" --memory "$memory")"
if [[ -n "$fixed" ]]; then
  step 20261105 09:29:50 0 kill-open     # the first open of Thursday, killed inside it
  step 20261105 10:00:00 8 exit          # the open again, big trades in the first seconds
  step 20261105 15:05:00 0 close         # 收盘处理 after a restart, the feed still on
  step 20261106 14:59:20 4 close 8       # Friday after 14:27 to past 15:01 (the clock 8 times as fast), 收盘处理
  step 20261107 10:00:00 6 exit          # Saturday
  import_step 20261108 11:00:00          # Sunday: VelmoData's day import
  step 20261109 09:29:50 6 exit          # Monday before the open
  step 20261109 15:03:00 1 exit          # the evening, no 收盘处理
  step 20261110 09:40:00 8 exit          # Tuesday in the morning session
  step 20261110 15:04:00 0 close
else
  for ((d = 1; d <= days; d++)); do
    day=$(date -d "$demo_date +$d day" +%Y%m%d)
    wd=$(date -d "$day" +%u)
    n=$((1 + RANDOM % 3))
    ((wd > 5)) && n=$((RANDOM % 2))
    # The moments of the day's runs, in order: before the open, the morning,
    # after lunch, after 14:27, after 15:00.
    moments=()
    for ((k = 0; k < n; k++)); do
      case $((RANDOM % 5)) in
        0) moments+=("09:2$((RANDOM % 10)):$((10 + RANDOM % 50))") ;;
        1) moments+=("$((10 + RANDOM % 2)):$((10 + RANDOM % 20)):00") ;;
        2) moments+=("13:$((10 + RANDOM % 40)):00") ;;
        3) moments+=("14:$((28 + RANDOM % 31)):$((10 + RANDOM % 50))") ;;
        4) moments+=("15:0$((1 + RANDOM % 9)):00") ;;
      esac
    done
    IFS=$'\n' moments=($(sort <<<"${moments[*]}")); unset IFS
    ((RANDOM % 3 == 0 && ${#moments[@]} > 0)) && moments+=("15:0$((1 + RANDOM % 8)):30")
    for at in "${moments[@]}"; do
      [[ -n "$at" ]] || continue
      secs=$((3 + RANDOM % 8))
      case $((RANDOM % 10)) in
        0 | 1 | 2) how=exit ;;
        3 | 4) how=kill ;;
        5) how=kill-open ;;
        6) how=kill-close ;;
        *) how=close ;;
      esac
      # A close before 15:00 is no close of the day; kill inside the open
      # only where an open may run.
      [[ $how == close || $how == kill-close ]] && [[ "$at" < "15:00:00" ]] && how=exit
      step "$day" "$at" "$secs" "$how"
    done
    ((RANDOM % 5 == 0)) && import_step "$day" "20:00:00"
  done
fi
took=$(since "$t_all")
say "calendar soak: seed $seed, $steps steps, $checks checks, $failed failed, ${took}s; replay with --seed $seed$([[ -n "$fixed" ]] && echo ' --fixed')"
((failed == 0)) || exit 1
[[ -z "$own_work" ]] || { cleanup; trap - EXIT; rm -rf "$work"; }
exit 0
