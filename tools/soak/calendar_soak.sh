#!/usr/bin/env bash
# The calendar soak: a demo folder and the feed simulator driven through a
# user's days under faketime, Velmo started, used and ended as a user does,
# and the folder judged from its files and the feed's record after every step
# (velmo-calendar-check, velmo-folder-check).
#
#   tools/soak/calendar_soak.sh [--fixed | --days N] [--seed N] [--work DIR] [--build DIR]
#
# --fixed runs the short fixed form (five trading days and a weekend, one
# short run a step at chosen faked moments, each kind of step once; the CI
# test; within three minutes on two cores).  Otherwise the long random form: --days N calendar days (14, a
# fortnight) from the day after the demo folder's date, each day a few steps
# drawn from --seed N (printed first; the same seed gives the same steps):
#   starts before the open, in the morning session, after 14:27 and after
#   15:00, on weekends; runs ended by the user's exit (系统退出, Yes to its
#   question or to 未做收盘警告), by 收盘处理 (Yes to its three questions) and
#   the exit, or by SIGKILL at a random moment, inside the open of day (while
#   the open writes its files) or inside the close; 开盘处理 from the system
#   menu (after 15:02 with 收盘处理 before it); 收盘处理 on a full disk (the
#   folder on a small file system filled just before it; the close again once
#   room is made); starts on a settings head removed, cut to 10 bytes, zeroed
#   or holding a bad flag or a date after today, or reading whole but naming
#   another day than the folder's (an earlier weekday, the Sunday before, the
#   next weekday where that is no later than today, a flag byte flipped, the
#   date's low byte moved by one); restarts in the same day; evening starts;
#   now and then VelmoData's day import (its first button) between two runs,
#   on Fridays followed by a weekend run, now and then ended on purpose while
#   it runs (SIGTERM or SIGKILL at a random instant, or while its closing
#   notice shows).  Some weekdays are of a kind: starts and exits two or three
#   times inside the day (the last minutes of the session on a clock ten
#   times as fast), its close after 15:00, and 收盘处理 again in a later start
#   (now and then with 开盘处理 from the menu after it, on the day closed); the
#   day after one left opened and unclosed, No at 10:30 and the close of the
#   held day after 15:00; a morning run and then 开盘处理 from the menu on the
#   day it opened (Yes to what it asks).  Now and then a start on the PC clock
#   set back before the folder's data date (the weekday before it, or a year
#   back), with or without the feed.  Before the fortnight, the demo tool's
#   own closed folder of a Friday is started on the weekend after it, and the
#   fortnight's folder now and then first on its own evening.
# Each run has a feed of its own on the run's faked clock, recording what it
# sends (velmo-feed --record); the feed is stopped before Velmo is ended, so
# the last quotes it sent have reached Velmo.  A question Velmo puts by itself
# (not one the soak asked for: the offer of a close or an open at the start of
# a new day, the questions of 开盘处理) is answered Yes, No or Esc drawn from
# the seed (Yes half the time, so that the days still move on; the fixed form
# has its answers written in); a notice is read and closed.  VelmoData's
# import is refused exactly where the folder's day is opened and not closed
# and the other system's day is another; elsewhere its question is confirmed
# (a message box's text cannot be read from outside: a picture of it is kept
# in the work folder, and the question is told from a refusal by its title),
# its closing notice
# waited for and closed, then its window; the calendar checks then start again
# from the folder the import took over (or, cut short before it set the date,
# go on from the folder as it was); the step tells the data date before and
# after.  Each step keeps its programs' stderr (step-N-velmo.err, -feed.err,
# -velmodata.err) in the work folder.
# Prints one line per step and a summary; exit status 1 when a check failed,
# 77 when a needed program is missing.  Needs Xvfb, xdotool, xwininfo, python3
# and libfaketime; the full-disk step needs a tmpfs mount (root) and is
# skipped, with its reason, where it cannot have one.  Build first: Velmo
# VelmoData velmo-feed velmo-demo-data velmo-folder-check velmo-calendar-check.
set -uo pipefail
# The whole script is read before it runs (one brace group), so that an edit
# of this file while a long soak runs does not change the run.
{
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

# A new demo folder of the day $1, as the demo tool leaves it (closed on
# that day), with a journal and a memory of its own.
settings="$VELMO_ROOT/Velmo.dat"
new_folder() {
  demo_date=$1
  rm -rf "$VELMO_ROOT" "$memory"
  : >"$journal"
  "$bin/tools/demo_data/velmo-demo-data" "$VELMO_ROOT" --date "$demo_date" --securities 120 --years 1 \
    --five-minute-days 2 >/dev/null || exit 1
  # The big-trade alert on: the Integer at position 536 of \Velmo.dat.
  printf '\x01\x00' | dd of="$settings" bs=1 seek=535 conv=notrunc status=none
  echo "demo $demo_date" >>"$journal"
}
# The demo folder's day: a Wednesday, so that the fixed form's days run
# Thursday, Friday, the weekend, Monday and Tuesday.
main_date=20261104
new_folder "$main_date"

. tools/xvfb.sh
xvfb_start || exit 1
app="" feed="" runner=""
cleanup() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  [[ -n "$feed" ]] && kill "$feed" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [[ -n "${full_mounted:-}" ]] && umount "$VELMO_ROOT" 2>/dev/null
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

# The answer to the next question Velmo puts by itself, in $ans: those a
# step's plan wrote in ($answers, in turn) first, then Yes, No or Esc from
# the seed (Yes half the time); the fixed form answers Yes once its plan is
# used up.
answers=()
next_answer() {
  if ((${#answers[@]})); then
    ans=${answers[0]}
    answers=("${answers[@]:1}")
  elif [[ -n "$fixed" ]]; then
    ans=Yes
  else
    case $((RANDOM % 4)) in 0 | 1) ans=Yes ;; 2) ans=No ;; *) ans=Esc ;; esac
  fi
}
# Whether window $1 is the day jobs' progress box: it has a fixed size of
# its own (339x257), where a message box grows with its text (a close that
# names the files it could not write is taller than the progress box).
progress_box() {
  xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { exit !(w == 339 && h == 257) }'
}
# Answers the boxes Velmo shows by itself.  A box its key does not close is a
# notice (one button, no 是/否): it is read and closed with Return, and the
# answer is kept for the next question.
answer_boxes() {
  local id key
  for id in $(boxes "$velmo_titles"); do
    # The progress box takes no key.
    progress_box "$id" && continue
    [[ -n "${ans_kept:-}" ]] || { next_answer; ans_kept=$ans; }
    case $ans_kept in Yes) key=y ;; No) key=n ;; *) key=Escape ;; esac
    xdotool windowfocus --sync "$id" key "$key" 2>/dev/null
    sleep 0.4
    # A box just shown may miss the first key.
    for _ in 1 2; do
      xwininfo -id "$id" 2>/dev/null | grep -q IsViewable || break
      xdotool windowfocus --sync "$id" key "$key" 2>/dev/null
      sleep 0.4
    done
    if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      say "    Velmo shows a notice: read and closed"
      xdotool windowfocus --sync "$id" key Return 2>/dev/null
    else
      say "    Velmo asks a question of its own: $ans_kept"
      echo "answer $ans_kept" >>"$journal"
      ans_kept=""
      own_asked=$((own_asked + 1))
    fi
    sleep 0.2
  done
}

# Starts the feed and Velmo on the faked moment "$1 $2" (yyyymmdd hh:mm:ss).
start_run() {  # $4: the clock's rate (1: as the wall clock); $3 "-": no feed
  local day=$1 at=$2 rec=$3 rate=$4
  local fake="@${day:0:4}-${day:4:2}-${day:6:2} $at"
  [[ "$rate" == 1 ]] || fake="$fake x$rate"
  if [[ "$rec" != - ]]; then
    env LD_PRELOAD="$lib" FAKETIME="$fake" FAKETIME_DONT_FAKE_MONOTONIC=1 \
      "$bin/tools/velmo-feed" "$VELMO_ROOT" --big-trades 600 --record "$rec" >"$work/step-$steps-feed.err" 2>&1 &
    feed=$!
  fi
  rm -f "$work/velmo.pid" "$work/velmo.end"
  ( sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$work/velmo.pid" env LD_PRELOAD="$lib" FAKETIME="$fake" \
      FAKETIME_DONT_FAKE_MONOTONIC=1 "$bin/app/Velmo" 2>>"$work/step-$steps-velmo.err"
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
# Whether Velmo will offer a step by itself in the run on day $1 from $2, by
# the head as it lies: the close of an earlier day opened and never closed,
# or the open of a trading day after 15:00 on a closed earlier day.
offer_due() {
  local d o c
  d=$(head_field 499 4) o=$(head_field 503 2) c=$(head_field 507 2)
  [[ $(date -d "$1" +%u) -le 5 && "$d" =~ ^[0-9]{8}$ && "$d" -lt "$1" ]] || return 1
  [[ "$o" == 1 && "$c" == 0 ]] && return 0
  [[ "$o" == 0 && "$c" == 1 && "$2" > "15:00:00" ]]
}
# Before the soak opens a menu: the offer Velmo makes by itself, when one is
# due, answered first (it comes with the first receive ticks, later on a
# loaded machine), so that the two do not cross.
settle_offer() {
  local t0
  t0=$(now)
  while [[ -n "$offer" ]] && ((own_asked == 0)) && alive && before "$t0" 20; do
    answer_boxes
    sleep 0.3
  done
}
# Until no box of Velmo shows (a step it runs, with its progress box, ended;
# what it asks answered), at most 30 s.
settle_boxes() {
  local t0
  run_for 1
  t0=$(now)
  while alive && before "$t0" 30 && [[ -n "$(boxes "$velmo_titles")" ]]; do answer_boxes; sleep 0.3; done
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
      [[ " $1 " == *" $id "* ]] && continue
      # The progress box is no box to answer.
      progress_box "$id" && continue
      echo "$id"
      return 0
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
# 收盘处理 and Yes to its three questions.  $1: kill this many seconds after
# the first Yes instead ("" none); $2: seconds to wait, once the minute
# question is answered, for a note the close shows.  A box that its key does
# not close is a note (one button): it is closed with Return, the first one
# pictured, and $close_note tells that one came.  A question after the
# close's own is Velmo's (the open of a later day, offered once the day
# before is closed) and is answered as those are.
close_day() {
  local killafter=$1 q seen="" asked=0 t0 key
  close_note=""
  menu_keys Down Down Down Down Down Down Return || return 1
  q=$(wait_new_box "" 10) || return 1
  xdotool windowfocus --sync "$q" key y 2>/dev/null
  if [[ -n "$killafter" ]]; then
    sleep "$killafter"
    return 0
  fi
  t0=$(now)
  seen="$q"
  while alive && before "$t0" 90; do
    q=$(wait_new_box "$seen" "$((asked >= 2 ? ${2:-1} : 20))") || break
    seen="$seen $q"
    key=y
    if ((asked >= 2)); then
      [[ -n "${ans_kept:-}" ]] || { next_answer; ans_kept=$ans; }
      [[ $ans_kept == Yes ]] || key=n
    fi
    for _ in 1 2 3; do
      xdotool windowfocus --sync "$q" key "$key" 2>/dev/null
      sleep 0.4
      xwininfo -id "$q" 2>/dev/null | grep -q IsViewable || break
    done
    if xwininfo -id "$q" 2>/dev/null | grep -q IsViewable; then
      [[ -n "$close_note" ]] || { command -v import >/dev/null && import -window root "$work/step-$steps-close-note.png" 2>/dev/null; }
      close_note=1
      xdotool windowfocus --sync "$q" key Return 2>/dev/null
      sleep 0.3
    elif ((asked >= 2)); then
      say "    Velmo asks a question of its own: $ans_kept"
      echo "answer $ans_kept" >>"$journal"
      ans_kept=""
      own_asked=$((own_asked + 1))
    else
      asked=$((asked + 1))
    fi
  done
  ((asked >= 2))
}
# 开盘处理 from the system menu; its questions answered as Velmo's own are
# (from the seed), then the open left to run until no box shows.
open_menu() {
  local t0
  menu_keys Down Return || return 1
  t0=$(now)
  while alive && before "$t0" 4; do answer_boxes; sleep 0.3; done
  t0=$(now)
  while alive && before "$t0" 30 && [[ -n "$(boxes "$velmo_titles")" ]]; do answer_boxes; sleep 0.3; done
  return 0
}
# VelmoData's day import: the first button, its question confirmed, its
# closing notice waited for and closed, then its window closed by its 退出返回
# button.  $2, how it ends: whole | term | kill (SIGTERM or SIGKILL at a random
# instant after the confirmation, up to $3 ms) | notice (SIGKILL while the
# closing notice shows).  Sets $import_how to what was done.
velmodata_import() {
  local fake=$1 how=$2 upto=${3:-0} t0 id="" q="" b note=""
  env LD_PRELOAD="$lib" FAKETIME="$fake" FAKETIME_DONT_FAKE_MONOTONIC=1 "$bin/app/VelmoData" \
    2>"$work/step-$steps-velmodata.err" &
  local vd=$!
  t0=$(now)
  while before "$t0" 30; do
    id=$(xdotool search --onlyvisible --name '数据处理系统' 2>/dev/null | head -1)
    [[ -n "$id" ]] && break
    sleep 0.2
  done
  [[ -n "$id" ]] || { kill "$vd"; wait "$vd"; import_how="no window"; return 1; }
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
  [[ -n "$q" ]] || { kill "$vd"; wait "$vd"; import_how="no question"; return 1; }
  command -v import >/dev/null && import -window root "$work/step-$steps-velmodata-question.png" 2>/dev/null
  # The question's title names the 6-digit system; a box titled without it
  # is the import's refusal, put before any question.
  local title
  title=$(xdotool getwindowname "$q" 2>/dev/null)
  xdotool windowfocus --sync "$q" key Return 2>/dev/null
  if [[ "$title" != *深圳6位系统* ]]; then
    velmodata_quit "$vd" "$id"
    import_how="refused$([[ $import_how == whole ]] || echo ", $import_how")"
    return 0
  fi
  if [[ $how == term || $how == kill ]]; then
    local ms=$((upto > 0 ? RANDOM % (upto + 1) : 0)) sig=TERM
    [[ $how == kill ]] && sig=KILL
    sleep "$(awk -v m="$ms" 'BEGIN { printf "%.3f", m / 1000 }')"
    kill -s "$sig" "$vd" 2>/dev/null
    wait "$vd" 2>/dev/null
    import_how="ended by SIG$sig ${ms} ms after the confirmation"
    return 0
  fi
  # The closing notice: a box that is neither the window nor the question.
  t0=$(now)
  while before "$t0" 120 && kill -0 "$vd" 2>/dev/null; do
    for b in $(xdotool search --onlyvisible --pid "$vd" 2>/dev/null); do
      [[ "$b" == "$id" || "$b" == "$q" ]] && continue
      note=$b
    done
    [[ -n "$note" ]] && break
    sleep 0.1
  done
  [[ -n "$note" ]] || { kill -9 "$vd" 2>/dev/null; wait "$vd" 2>/dev/null; import_how="no closing notice"; return 1; }
  if [[ $how == notice ]]; then
    kill -9 "$vd" 2>/dev/null
    wait "$vd" 2>/dev/null
    import_how="killed while its closing notice showed"
    return 0
  fi
  sleep 0.3
  xdotool windowfocus --sync "$note" key Return 2>/dev/null
  # Whatever the import says after its notice, then its window closed.
  t0=$(now)
  while before "$t0" 10; do
    sleep 0.5
    b=$(xdotool search --onlyvisible --pid "$vd" 2>/dev/null | grep -vx -e "$id" -e "$q" -e "$note" | head -1)
    [[ -n "$b" ]] || break
    xdotool windowfocus --sync "$b" key Return 2>/dev/null
  done
  velmodata_quit "$vd" "$id"
  return 0
}
# VelmoData's window $2 (process $1) closed by its 退出返回 button, at its
# place in the window (the window is 380 by 350 or so).  Sets $import_how.
velmodata_quit() {
  local vd=$1 id=$2 t0
  xdotool mousemove --window "$id" 305 319 click 1 2>/dev/null
  t0=$(now)
  while kill -0 "$vd" 2>/dev/null && before "$t0" 5; do sleep 0.1; done
  if kill -0 "$vd" 2>/dev/null; then
    kill "$vd" 2>/dev/null
    import_how="whole, its window did not close: ended by SIGTERM"
  else
    import_how="whole"
  fi
  wait "$vd" 2>/dev/null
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

# The settings head damaged before a start: gone (the file removed), cut (to
# 10 bytes), zero (its first 512 bytes), flag (DayOpened 2), both (both flags
# set), minus (DayClosed -1), future (the data date a year on); and heads that
# read whole but name another day than the folder's: earlier (the data date
# an earlier weekday), sunday (the Sunday before it), later (the next weekday
# after it, where that is no later than the run's day $2; else earlier),
# flip (the low byte of the flag that is set flipped to 0, or DayClosed's to 1
# where neither is), datebyte (the date's low byte one up on a closed head,
# one down on an opened one).  Sets $damage_said to what was done.
put_bytes() {  # $1 position (from 0), $2 value, $3 bytes (little-endian)
  local v=$2 k out=""
  for ((k = 0; k < $3; k++)); do out+=$(printf '\\x%02x' $(((v >> (8 * k)) & 255))); done
  printf "$out" | dd of="$settings" bs=1 seek="$1" conv=notrunc status=none
}
weekday_step() {  # the weekday before ($2 -1) or after ($2 1) the day $1
  local d=$1
  d=$(date -d "$d $2 day" +%Y%m%d)
  while (($(date -d "$d" +%u) > 5)); do d=$(date -d "$d $2 day" +%Y%m%d); done
  echo "$d"
}
damage_head() {
  local d o c to
  d=$(head_field 499 4) o=$(head_field 503 2) c=$(head_field 507 2)
  damage_said=$1
  case $1 in
    gone) rm -f "$settings" ;;
    cut) truncate -s 10 "$settings" ;;
    zero) dd if=/dev/zero of="$settings" bs=512 count=1 conv=notrunc status=none ;;
    flag) put_bytes 503 2 2 ;;
    both) put_bytes 503 1 2; put_bytes 507 1 2 ;;
    minus) put_bytes 507 65535 2 ;;
    future) put_bytes 499 $((d + 10000)) 4 ;;
    earlier | later)
      to=$(weekday_step "$d" 1)
      if [[ $1 == earlier ]] || ((to > $2)); then
        to=$(weekday_step "$d" -1)
        # Now and then two weekdays back.
        ((RANDOM % 2)) && to=$(weekday_step "$to" -1)
        damage_said="earlier: the head's date $d -> $to"
      else
        damage_said="later: the head's date $d -> $to"
      fi
      put_bytes 499 "$to" 4 ;;
    sunday)
      to=$(date -d "$d -$(($(date -d "$d" +%u) % 7)) day" +%Y%m%d)
      [[ $to == "$d" ]] && to=$(date -d "$d -7 day" +%Y%m%d)
      damage_said="sunday: the head's date $d -> $to"
      put_bytes 499 "$to" 4 ;;
    flip)
      if [[ $c == 1 ]]; then put_bytes 507 0 1; damage_said="flip: DayClosed 1 -> 0"
      elif [[ $o == 1 ]]; then put_bytes 503 0 1; damage_said="flip: DayOpened 1 -> 0"
      else put_bytes 507 1 1; damage_said="flip: DayClosed 0 -> 1"
      fi ;;
    datebyte)
      local low=$((d & 255)) step_=1
      [[ $c == 1 ]] || step_=-1
      put_bytes 499 $(((d & ~255) | ((low + step_) & 255))) 4
      damage_said="datebyte: the head's date $d -> $(head_field 499 4)" ;;
  esac
}
head_kinds=(gone cut zero flag both minus future earlier sunday later flip datebyte)

# The data folder on a small file system of its own for one step (a tmpfs,
# room for what it holds and 64 MB), so that a step can fill it; $full_why
# says why not where it cannot be had.
full_on() {
  local kb
  full_why=""
  if [[ $(id -u) != 0 ]]; then full_why="not root: no file system of its own can be mounted"; return 1; fi
  kb=$(du -sk "$VELMO_ROOT" | cut -f1)
  rm -rf "$work/demo.away"
  mv "$VELMO_ROOT" "$work/demo.away" && mkdir -p "$VELMO_ROOT" || { full_why="the folder could not be moved"; return 1; }
  if ! mount -t tmpfs -o "size=$((kb + 65536))k" velmo-soak-full "$VELMO_ROOT" 2>"$work/mount.err"; then
    full_why="mount: $(head -1 "$work/mount.err")"
    rmdir "$VELMO_ROOT"
    mv "$work/demo.away" "$VELMO_ROOT"
    return 1
  fi
  full_mounted=1
  cp -a "$work/demo.away/." "$VELMO_ROOT/"
  rm -rf "$work/demo.away"
}
full_fill() { dd if=/dev/zero of="$VELMO_ROOT/soak-fill.bin" bs=64k status=none 2>/dev/null; sync; }
full_free() { rm -f "$VELMO_ROOT/soak-fill.bin"; }
full_off() {
  [[ -n "${full_mounted:-}" ]] || return 0
  full_free
  rm -rf "$work/demo.back"
  mkdir "$work/demo.back" && cp -a "$VELMO_ROOT/." "$work/demo.back/"
  umount "$VELMO_ROOT" && rmdir "$VELMO_ROOT" && mv "$work/demo.back" "$VELMO_ROOT"
  full_mounted=""
}

# Kills Velmo inside an open of day.  The open writes its files one after
# another, each through a temporary file renamed into place: the minute store
# (its first write, the sign that it runs), the key index, the trade index,
# the emptied trade file, the quote snapshot and last the settings head.  The
# kill comes the moment the $1-th of them is in place (1..5; a fast machine
# runs the whole open in a few tens of milliseconds, so a time would miss it).
# $3 1: the open follows a close of the day before, whose end (its write of
# the head) is waited for first.  Prints what happened.
kill_in_open() {
  python3 - "$VELMO_ROOT" "$app" "$1" "$work/velmo.end" "$2" "$3" <<'PY'
import ctypes, os, select, signal, struct, sys, time
root, pid, nth, ended, today = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
closed = sys.argv[6] != "1"  # no close to wait for
libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
top = os.path.basename(root)
names = {}
for d in (root, os.path.join(root, "nhq"), os.path.join(root, "pak")):
    names[libc.inotify_add_watch(fd, d.encode(), 0x008 | 0x080 | 0x100)] = os.path.basename(d)  # close-write, moved-to, create
# The files the open writes first, by the folder they lie in.
signs = {("nhq", "twposi.158"), ("nhq", "twnhq.158"), (top, "KeyIdx.158")}
def sign(folder, name):
    return any(f == folder and (name == n or name.startswith("." + n + ".tmp")) for f, n in signs)
t0 = time.monotonic()
deadline = t0 + 60
begun, done, last = False, 0, ""
while time.monotonic() < deadline and not os.path.exists(ended):
    if not select.select([fd], [], [], 0.05)[0]:
        continue
    data = os.read(fd, 65536)
    i = 0
    while i < len(data):
        w, mask, cookie, ln = struct.unpack_from("iIII", data, i)
        name = data[i + 16:i + 16 + ln].rstrip(b"\0").decode(errors="replace")
        folder = names.get(w)
        i += 16 + ln
        if not closed:
            closed = folder == top and name == "Velmo.dat" and bool(mask & 0x080)
            continue
        if not begun:
            begun = sign(folder, name)
        if not begun:
            continue
        # A file in place: renamed there, or the trade file written where it lies.
        if mask & 0x080 or (mask & 0x008 and name == "twcj.128"):
            done += 1
            last = name
            if done >= nth or name == "Velmo.dat":
                os.kill(pid, signal.SIGKILL)
                print("killed %.1fs after the start, once %s was in place (the open's file %d)" % (time.monotonic() - t0, last, done))
                sys.exit(0)
print("no open ran within 60 s" if not begun else "the open's files stopped at %d (%s)" % (done, last))
sys.exit(1)
PY
}

# One step: a run of Velmo with its feed on day $1 from $2 (hh:mm:ss), for
# $3 seconds once its window shows, ended by $4: exit | close | kill |
# kill-open | kill-close | menu (开盘处理 from the menu, after 15:02 收盘处理
# first, then the exit) | reopen (开盘处理 from the menu on the day as it
# stands, Yes to its questions, then the exit) | close-full (收盘处理 on a full
# disk, again once room is made, then the exit); $5 the faked clock's rate
# (default 1).  Before it, $damage (a kind of damage_head) is done to the
# settings head; $plan holds the answers to Velmo's own questions in this
# step; $clock (day | year) sets the PC clock back before the folder's data
# date (the weekday before it, or a year before), in place of day $1; $nofeed
# runs Velmo without the feed.
step() {
  local day=$1 at=$2 secs=$3 how=$4 rate=${5:-1} rec t0 start end ending=exit what="" hurt=""
  steps=$((steps + 1))
  rec="$work/rec-$steps"
  start=$(( 10#${at:0:2} * 100 + 10#${at:3:2} ))
  read -r -a answers <<<"${plan:-}"
  ans_kept="" own_asked=0 offer=""
  if [[ -n "${clock:-}" ]]; then
    # The PC clock set back before the folder's data date: the weekday
    # before it, or the same day a year before (a weekday).
    local dd_=$(head_field 499 4)
    [[ "$dd_" =~ ^[0-9]{8}$ ]] || dd_=$day
    if [[ $clock == year ]]; then day=$(weekday_step "$(date -d "$dd_ +1 day -1 year" +%Y%m%d)" -1)
    else day=$(weekday_step "$dd_" -1); fi
    hurt="the PC clock set back to $day (data date $dd_)$([[ -n ${nofeed:-} ]] && echo ", no feed"), "
  fi
  [[ -n "${nofeed:-}" ]] && rec=-
  if [[ -n "${damage:-}" ]]; then
    damage_head "$damage" "$day"
    echo "head $damage" >>"$journal"
    hurt+="settings head $damage_said, "
  fi
  if [[ $how == close-full ]] && ! full_on; then
    say "    no full disk: $full_why; 收盘处理 on room enough instead"
    how=close
  fi
  offer_due "$day" "$at" && offer=1
  t0=$(now)
  start_run "$day" "$at" "$rec" "$rate"
  case $how in
    kill-open)
      # The open asked for (the offer of a close and an open at the start
      # of a new day) is taken, so that it runs and is killed.
      ( fixed=1; answers=(Yes Yes Yes); while alive; do answer_boxes; sleep 0.3; done ) &
      local answerer=$!
      what=$(kill_in_open "$(( fixed ? 2 : 1 + RANDOM % 5 ))" "$day" "$([[ $(head_field 503 2) == 1 && $(head_field 507 2) == 0 ]] && echo 1)")
      kill "$answerer" 2>/dev/null
      wait "$answerer" 2>/dev/null
      local hd ho
      hd=$(head_field 499 4) ho=$(head_field 503 2)
      if [[ $what == killed* && "$hd" == "$day" && "$ho" == 1 ]]; then
        what="FAIL soak: $what, but the open had ended (the head says $day opened)"
        failed=$((failed + 1))
      fi
      ending=kill
      [[ $what == killed* ]] && ending=kill-open ;;
    *)
      if ! wait_window; then
        what="FAIL no quote window"
        failed=$((failed + 1))
        ending=kill
      else
        run_for "$secs"
        settle_offer
        case $how in
          exit)
            stop_feed
            run_for 0.5
            if user_exit; then what="exit"; else what="FAIL the exit did not end Velmo"; failed=$((failed + 1)); ending=kill; fi ;;
          close | close-full)
            # The close marks the day closed once the clock is past 15:01.
            while alive && (( $(hhmm_now "$at" "$t0" "$rate") < 1502 )); do run_for 0.5; done
            local full_said=""
            if [[ $how == close-full ]]; then
              full_fill
              if close_day "" 5; then
                local closed_flag
                closed_flag=$(head_field 507 2)
                full_said="on a full disk $([[ -n $close_note ]] && echo "a note came" || echo "nothing said"), the head closed ${closed_flag:-?}; "
                if [[ -z $close_note && "$closed_flag" != 1 ]]; then
                  full_said="FAIL full disk: 收盘处理 said nothing of what it did not write (the head closed ${closed_flag:-?}); "
                  failed=$((failed + 1))
                fi
              else
                full_said="on a full disk 收盘处理 did not run through; "
              fi
              full_free
              say "    ${full_said}room made, 收盘处理 again"
              # What Velmo offers by itself once a day is closed (the open of
              # a later day after 15:00) answered, and run, before the menu
              # opens.
              settle_boxes
            fi
            # The feed stays on: after the close the market no longer trades.
            if close_day ""; then
              settle_boxes
              # The day closed is the one the rows hold (an earlier one, where
              # a day was held off), unless Velmo's offer of today's open,
              # taken, opened a later one after it.
              local closed_day
              closed_day=$(head_field 499 4)
              [[ "$closed_day" =~ ^[0-9]{8}$ && "$closed_day" -le "$day" ]] || closed_day=$day
              if [[ $(head_field 507 2) == 1 ]]; then
                echo "close $closed_day" >>"$journal"
                say "    $("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --memory "$memory" --close-seen "$closed_day")"
              else
                say "    after 收盘处理 the head holds $closed_day opened $(head_field 503 2), closed $(head_field 507 2)"
              fi
              # A few seconds more, as a user reads the table.
              run_for 3
              stop_feed
              if user_exit; then what="${full_said}收盘处理 and exit"; else what="FAIL the exit after 收盘处理 did not end Velmo"; failed=$((failed + 1)); ending=kill; fi
            else
              what="FAIL 收盘处理 did not run through"
              failed=$((failed + 1))
              ending=kill
            fi ;;
          reopen)
            # 开盘处理 from the menu on the day as it stands, Yes to what it
            # asks: on a day already opened or already closed it may change
            # nothing (the checks judge the folder).
            local before_="data date $(head_field 499 4) opened $(head_field 503 2), closed $(head_field 507 2)"
            answers=(Yes Yes Yes)
            ans_kept=""
            if open_menu; then what="开盘处理 from the menu on $before_"; else what="FAIL 开盘处理 could not be chosen"; failed=$((failed + 1)); fi
            answers=()
            run_for 1
            stop_feed
            run_for 0.5
            if user_exit; then what+=" and exit"; else what+=", FAIL the exit did not end Velmo"; failed=$((failed + 1)); ending=kill; fi ;;
          menu)
            what=""
            if (( $(hhmm_now "$at" "$t0" "$rate") >= 1502 )); then
              if close_day ""; then what="收盘处理, "; else what="收盘处理 did not run through, "; fi
              settle_boxes
            fi
            if open_menu; then what+="开盘处理 from the menu"; else what+="FAIL 开盘处理 could not be chosen"; failed=$((failed + 1)); fi
            run_for 3
            stop_feed
            run_for 0.5
            if user_exit; then what+=" and exit"; else what+=", FAIL the exit did not end Velmo"; failed=$((failed + 1)); ending=kill; fi ;;
          kill-close)
            stop_feed
            close_day "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.8 * r / 32767 }')"
            what="killed inside 收盘处理"
            ending=kill-close ;;
          kill) what="killed after $(since "$t0")s"; ending=kill ;;
        esac
      fi ;;
  esac
  end=$(hhmm_now "$at" "$t0" "$rate")
  stop_feed
  if alive; then kill_app; fi
  app="" runner=""
  [[ $how == close-full ]] && full_off
  echo "run $day $start $end $rec $ending" >>"$journal"
  say "step $steps: $day $(date -d "$day" +%a) $at, $hurt$how: $what ($(since "$t0") s)"
  check_all "step $steps"
}
import_step() {  # VelmoData's import on day $1 at $2, ended $3 (whole | term | kill | notice)
  local day=$1 at=$2 how=${3:-whole} was now_
  steps=$((steps + 1))
  was=$(head_field 499 4)
  # An import of another day than the folder's opened and unclosed one is
  # refused (it would mix two days' figures under one date); any other runs.
  local refuse=""
  [[ "$(head_field 503 2)" == 1 && "$(head_field 507 2)" == 0 && "$was" != "$demo_date" ]] && refuse=1
  if velmodata_import "@${day:0:4}-${day:4:2}-${day:6:2} $at" "$how" 1500; then
    now_=$(head_field 499 4)
    if [[ $import_how == refused* ]]; then
      say "step $steps: $day $(date -d "$day" +%a) $at, VelmoData's day import $import_how: the folder's day $was is opened and not closed"
      [[ -n "$refuse" ]] || { say "    FAIL the import refused a folder whose day it may take"; failed=$((failed + 1)); }
    else
      say "step $steps: $day $(date -d "$day" +%a) $at, VelmoData's day import confirmed, $import_how (data date $was -> $now_)"
      [[ -z "$refuse" ]] || { say "    FAIL the import ran over the folder's opened and unclosed day $was"; failed=$((failed + 1)); }
    fi
  else
    now_=$(head_field 499 4)
    say "step $steps: $day $at, FAIL VelmoData's import could not be driven: $import_how"
    failed=$((failed + 1))
  fi
  # An import that set the date takes the other system's day over as it
  # stands: the folder check holds, and the calendar checks start again from
  # it.  One cut short before that must have left the folder as it was.
  if [[ "$now_" != "$was" ]]; then
    echo "import" >>"$journal"
    check_all "step $steps" --baseline
  else
    say "    the import left the data date: the folder must be as it was"
    check_all "step $steps"
  fi
}

# The random form's days of a kind (the day $1):
# starts and exits two or three times inside the day before its close, the
# close, and 收盘处理 again in a later start (now and then with 开盘处理 from
# the menu on the day closed after it).
restarts_day() {
  local day=$1
  step "$day" "10:0$((RANDOM % 10)):00" $((3 + RANDOM % 5)) exit
  ((RANDOM % 2)) && step "$day" "$((RANDOM % 2 ? 10 : 13)):$((30 + RANDOM % 20)):00" $((3 + RANDOM % 5)) exit
  # The last minutes of the session on a fast clock, left by an exit.
  step "$day" "14:5$((RANDOM % 4)):00" $((3 + RANDOM % 4)) exit 10
  step "$day" "15:0$((1 + RANDOM % 8)):00" 0 close
  if ((RANDOM % 2)); then step "$day" "15:$((15 + RANDOM % 20)):00" 0 close
  else step "$day" "15:$((15 + RANDOM % 20)):00" 0 menu; fi
}
# The day after one left opened and not closed: No to its question at 10:30
# (the day held off), the earlier day's close taken at a start after 15:00,
# then 收盘处理 again from the menu.
held_day() {
  local day=$1
  plan="No" step "$day" "10:30:00" $((3 + RANDOM % 5)) exit
  plan="Yes No" step "$day" "15:0$((2 + RANDOM % 7)):00" 0 close
}
# Now and then (one day in six) a start on the PC clock set back before the
# folder's data date: the weekday before it or a year back, with the feed or
# without it.
clock_step_maybe() {
  ((RANDOM % 6 == 0)) || return 0
  local c=day nf=""
  ((RANDOM % 3 == 0)) && c=year
  ((RANDOM % 2)) && nf=1
  clock=$c nofeed=$nf step "$1" "$((10 + RANDOM % 4)):$((10 + RANDOM % 50)):00" $((3 + RANDOM % 5)) exit
}
# A morning run, then 开盘处理 from the menu on the day it opened.
reopen_day() {
  local day=$1
  step "$day" "10:0$((RANDOM % 10)):00" $((3 + RANDOM % 5)) exit
  step "$day" "10:$((20 + RANDOM % 30)):00" $((2 + RANDOM % 4)) reopen
}

t_all=$(now)
say "calendar soak: seed $seed, work folder $work, demo folder of $demo_date"
if [[ -z "$fixed" ]]; then
  # The demo tool's own closed folder (its rows as the tool wrote them, never
  # saved by Velmo) started on a weekend: a Friday's folder on the Saturday or
  # the Sunday after it.
  fri=$(date -d "$main_date -$((($(date -d "$main_date" +%u) + 2) % 7)) day" +%Y%m%d)
  new_folder "$fri"
  say "  the demo tool's own folder of $fri: $("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --journal "$journal" --memory "$memory")"
  step "$(date -d "$fri +$((1 + RANDOM % 2)) day" +%Y%m%d)" "$((10 + RANDOM % 4)):$((10 + RANDOM % 50)):00" $((4 + RANDOM % 6)) exit
  new_folder "$main_date"
fi
say "  start: $("$bin/tools/velmo-calendar-check" "$VELMO_ROOT" --journal "$journal" --memory "$memory")"
if [[ -n "$fixed" ]]; then
  step 20261104 19:00:00 3 exit               # the demo tool's own closed folder, the same evening: nothing taken in
  step 20261105 09:29:50 0 kill-open          # the first open of Thursday, killed inside it
  step 20261105 10:00:00 6 exit               # the open again, big trades in the first seconds
  step 20261105 10:20:00 1 reopen             # 开盘处理 from the menu on the day opened: nothing changes
  step 20261105 15:05:00 0 close              # 收盘处理 after a restart, the feed still on
  step 20261105 15:20:00 0 menu               # 收盘处理 again in a later start, then 开盘处理 from the menu on the closed day
  damage=zero step 20261106 10:00:00 4 exit   # Friday on a zeroed settings head: the day taken from the files
  step 20261106 14:59:20 3 close-full 8       # Friday past 15:01 (the clock 8 times as fast), 收盘处理 on a full disk, then again
  import_step 20261106 20:00:00 whole         # Friday evening: VelmoData's day import ...
  step 20261107 10:00:00 5 exit               # ... and Saturday after it: no trade
  import_step 20261108 11:00:00 notice        # Sunday: the import again, killed while its closing notice shows
  step 20261109 10:00:00 5 exit               # Monday in the morning: it trades
  step 20261109 15:03:00 1 exit               # the evening, no 收盘处理
  import_step 20261109 20:00:00 whole         # the import over that open day: refused
  plan="No" step 20261110 09:40:00 5 exit 8   # Tuesday: No to the close of Monday, so Tuesday is held off
  plan="Esc Yes Yes" step 20261110 10:30:00 3 menu  # Esc again, then 开盘处理 from the menu, Yes
  step 20261110 15:04:00 0 close
  clock=day step 20261110 10:00:00 3 exit     # the PC clock set back to Monday, with the feed: nothing taken in
else
  imported=""
  # The first start on the demo tool's own closed folder, half the time on
  # its evening.
  ((RANDOM % 2)) && step "$main_date" "1$((7 + RANDOM % 3)):$((10 + RANDOM % 50)):00" $((3 + RANDOM % 5)) exit
  for ((d = 1; d <= days; d++)); do
    day=$(date -d "$demo_date +$d day" +%Y%m%d)
    wd=$(date -d "$day" +%u)
    damage=""
    # Now and then a weekday of a kind: restarts and a repeated close, the
    # day after an unclosed one held off with No, 开盘处理 from the menu on
    # the day opened.
    if ((wd <= 5 && RANDOM % 4 == 0)); then
      dd_=$(head_field 499 4) do_=$(head_field 503 2) dc_=$(head_field 507 2)
      if [[ "$dd_" =~ ^[0-9]{8}$ && "$dd_" -lt "$day" && "$do_" == 1 && "$dc_" == 0 ]]; then
        held_day "$day"
      elif ((RANDOM % 3)); then
        restarts_day "$day"
      else
        reopen_day "$day"
      fi
      clock_step_maybe "$day"
      continue
    fi
    n=$((1 + RANDOM % 3))
    ((wd > 5)) && n=$((RANDOM % 2))
    # A Saturday after a Friday evening's import gets a run.
    [[ $wd == 6 && -n "$imported" ]] && ((n < 1)) && n=1
    imported=""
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
      case $((RANDOM % 12)) in
        0 | 1 | 2) how=exit ;;
        3 | 4) how=kill ;;
        5) how=kill-open ;;
        6) how=kill-close ;;
        7 | 8) how=close ;;
        9) how=menu ;;
        10) how=close-full ;;
        *) how=close ;;
      esac
      # A close before 15:00 is no close of the day.
      [[ $how == close* || $how == kill-close ]] && [[ "$at" < "15:00:00" ]] && how=exit
      # Kill inside the open only where one comes: a trading day after the
      # data date, in the open's hours or on the offer of the old day's close.
      if [[ $how == kill-open ]]; then
        dd_=$(head_field 499 4) do_=$(head_field 503 2) dc_=$(head_field 507 2)
        if ! [[ $wd -le 5 && "$dd_" =~ ^[0-9]{8}$ && "$dd_" -lt "$day" ]] ||
           ! { [[ "$do_" == 1 && "$dc_" == 0 && ! "$at" < "09:22:00" ]] ||
               [[ "$do_" == 0 && "$dc_" == 1 && ! "$at" < "09:22:00" ]]; }; then
          how=kill
        fi
      fi
      # Now and then a damaged settings head before the start (an exit ends
      # such a run, so that the head it leaves is judged), half of them a head
      # that reads whole but names another day.
      damage=""
      if ((RANDOM % 7 == 0)); then
        if ((RANDOM % 2)); then damage=${head_kinds[RANDOM % 7]}
        else damage=${head_kinds[7 + RANDOM % (${#head_kinds[@]} - 7)]}; fi
        [[ $how == kill* ]] && how=exit
      fi
      damage=$damage step "$day" "$at" "$secs" "$how"
    done
    # Now and then a start the same evening.
    damage=""
    ((wd <= 5 && RANDOM % 6 == 0)) && step "$day" "19:0$((RANDOM % 10)):00" $((3 + RANDOM % 5)) exit
    clock_step_maybe "$day"
    if ((RANDOM % 5 == 0 || (wd == 5 && RANDOM % 3 == 0))); then
      case $((RANDOM % 6)) in 0) ihow=term ;; 1) ihow=kill ;; 2) ihow=notice ;; *) ihow=whole ;; esac
      import_step "$day" "20:00:00" "$ihow"
      imported=1
    fi
  done
fi
took=$(since "$t_all")
say "calendar soak: seed $seed, $steps steps, $checks checks, $failed failed, ${took}s; replay with --seed $seed$([[ -n "$fixed" ]] && echo ' --fixed')"
((failed == 0)) || exit 1
[[ -z "$own_work" ]] || { cleanup; trap - EXIT; rm -rf "$work"; }
exit 0
}
