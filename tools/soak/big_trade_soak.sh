#!/usr/bin/env bash
# The big-trade kill soak: a demo folder with the big-trade alert on, the feed
# simulator at its fastest with many big trades, and Velmo started, killed
# with SIGKILL, started again on the same folder, over and over.  The local
# clock of each run is set (through TZ) to a moment of today's session, so
# kills land before the open of day (the data date still the closed day's),
# inside it, after it, and just after a write of the
# day's big-trade file has begun.  Every few kills (--day-every, 7) a new day
# begins: the settings head is set back to the day before, closed (as a
# close of day leaves it), so that the market clock moves the date to today
# in the next run, two runs are killed before the open and the next run
# opens the day anew.
#
#   tools/soak/big_trade_soak.sh [--kills N] [--day-every K] [--work DIR] [--build DIR]
#
# After each kill the folder is read by big_trade_read.py, a reader of its
# own written from the big-trade file's layout: every big trade on file
# after the kill before must still be on file, in its security's chain, at
# its number, byte for byte, and every file must agree with itself.  Only
# where the run could have opened the day (it started with the day not open
# and its clock past 09:21, or the settings head says it opened it) may that
# day's file have been cleared, as an open of day clears it: what it held is
# told as cleared, not as lost.
# Every other new day starts in the afternoon instead (14:29 to 14:58 by
# its clock, where the new day opens at its first index record), as a user
# starting the program after lunch on the day after the data date: the run's big
# trades must go into today's file, stamped no earlier than the run's start,
# and the day before's file must not change by a byte.
# velmo-folder-check reads the trade set and the big-trade files as well.
# Prints one line per kill and a summary; exit status 1 when a big trade was
# lost or a check failed, 77 when today is no weekday (no open of day runs).
# Not part of CI.  Needs Xvfb and python3.  Build first: Velmo velmo-feed
# velmo-demo-data velmo-folder-check.
set -uo pipefail
cd "$(dirname "$0")/../.."
here=$(pwd)
kills=60
every=7
work=""
bin=./build
while [[ $# -gt 0 ]]; do
  case "$1" in
    --kills) kills=$2; shift 2 ;;
    --day-every) every=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) bin=$2; shift 2 ;;
    *) echo "big_trade_soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
for p in app/Velmo tools/velmo-feed tools/demo_data/velmo-demo-data tools/velmo-folder-check; do
  [[ -x "$bin/$p" ]] || { echo "big_trade_soak: $bin/$p is not built" >&2; exit 2; }
done
for p in Xvfb python3; do
  command -v "$p" >/dev/null || { echo "big_trade_soak: $p is not installed" >&2; exit 77; }
done
[[ -n "$work" ]] || work=$(mktemp -d)
work="$(realpath -m "$work")"
mkdir -p "$work"
reader="$here/tools/soak/big_trade_read.py"
export VELMO_ROOT="$work/demo"
export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((40000 + RANDOM % 20000))}"
export QT_QPA_PLATFORM=xcb
rm -rf "$VELMO_ROOT" "$work/memory.json"
"$bin/tools/demo_data/velmo-demo-data" "$VELMO_ROOT" >/dev/null || exit 1
settings="$VELMO_ROOT/Velmo.dat"
# The big-trade alert on: the Integer at position 536 of \Velmo.dat.
printf '\x01\x00' | dd of="$settings" bs=1 seek=535 conv=notrunc status=none

# TZ for a local clock that shows `seconds` past midnight now, on today's date.
tz_at() {
  local target=$1 now utc shift sign
  now=$(date -u +%s)
  utc=$((now % 86400))
  shift=$((utc - target))
  sign=+
  ((shift >= 0)) || { sign=-; shift=$((-shift)); }
  printf 'SOAK%s%d:%02d:%02d' "$sign" $((shift / 3600)) $(((shift % 3600) / 60)) $((shift % 60))
}
hhmmss() { printf '%02d:%02d:%02d' $(($1 / 3600)) $((($1 % 3600) / 60)) $(($1 % 60)); }
head_field() { od -An -t d"$2" -j "$1" -N "$2" "$settings" 2>/dev/null | tr -d ' '; }
rand() { awk -v a="$1" -v b="$2" -v r=$RANDOM 'BEGIN { printf "%.3f", a + (b - a) * r / 32767 }'; }

today=$(TZ="$(tz_at 36000)" date +%Y%m%d)
weekday=$(TZ="$(tz_at 36000)" date +%u)
if ((weekday > 5)); then
  echo "big_trade_soak: today is no weekday; no open of day runs and the market clock stands still" >&2
  exit 77
fi
yesterday=$(date -d "$today -1 day" +%Y%m%d)
dsb="$VELMO_ROOT/pak/$today.dsb"
old_dsb="$VELMO_ROOT/pak/$yesterday.dsb"
log="$work/soak.log"
: >"$log"
say() { echo "$*" | tee -a "$log"; }

. tools/xvfb.sh
xvfb_start || exit 1
app=""
feed=""
cleanup() {
  [[ -n "$app" ]] && kill -9 "$app" 2>/dev/null
  [[ -n "$feed" ]] && kill "$feed" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

failed=0 lost=0 checked=0 cleared=0
open_s=$((9 * 3600 + 21 * 60 + 30))   # the market clock's 09:22, when the open of day may run
for ((k = 1; k <= kills; k++)); do
  step=$(((k - 1) % every))
  if ((step == 0)); then
    # A new day: the settings head as the last close of day left it (the
    # day before's date, closed), so the market clock moves the date to
    # today and the next run past 09:21 opens the day anew.
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((yesterday & 255)) $(((yesterday >> 8) & 255)) \
      $(((yesterday >> 16) & 255)) $(((yesterday >> 24) & 255)))" | dd of="$settings" bs=1 seek=499 conv=notrunc status=none
    printf '\x00\x00' | dd of="$settings" bs=1 seek=503 conv=notrunc status=none
    printf '\x01\x00' | dd of="$settings" bs=1 seek=507 conv=notrunc status=none
    # The market clock as the close left it: 15:00 (the Single 54000.0 at
    # position 1, the Long 1500 at 5), so no run opens the day before its
    # own clock reaches 09:22.
    printf '\x00\xf0\x52\x47\xdc\x05\x00\x00' | dd of="$settings" bs=1 seek=0 conv=notrunc status=none
  fi
  case $step in
    0) if (((k - 1) / every % 2)); then mode="next day, afternoon"; clock=$((14 * 3600 + 29 * 60 + RANDOM % 1740))
       else mode="before the open"; clock=$((open_s - 100 + RANDOM % 60)); fi ;;
    1) mode="before the open"; clock=$((open_s - 100 + RANDOM % 60)) ;;
    2) mode="in the open"; clock=$((open_s + 1 + RANDOM % 20)) ;;
    *) if ((RANDOM % 2)); then mode="after the open"; else mode="in a flush"; fi
       # In session, where big trades come: 09:30 to 11:29, 13:00 to 14:59.
       clock=$((9 * 3600 + 30 * 60 + RANDOM % 7100))
       ((RANDOM % 2)) && clock=$((13 * 3600 + RANDOM % 7100)) ;;
  esac
  opened_before=$(head_field 503 2)
  # The day before's file as this run finds it, and today's record count.
  old_sum=$({ sha1sum "$old_dsb" 2>/dev/null || echo none; } | cut -d" " -f1)
  records_before=$(od -An -t d4 -j 4 -N 4 "$dsb" 2>/dev/null | tr -d ' ')
  forgive=()
  ((opened_before == 0 && clock >= open_s)) && forgive=(--forgive "$today")

  # A feed of its own for each run, on the run's clock: its market opens
  # with the day, and the day's volume stays low enough for big trades to
  # count as big.
  TZ="$(tz_at "$clock")" "$bin/tools/velmo-feed" "$VELMO_ROOT" --speed 1000 --rate 10000 --big-trades 3000 \
    >/dev/null 2>&1 &
  feed=$!
  TZ="$(tz_at "$clock")" "$bin/app/Velmo" 2>"$work/velmo-$k.err" &
  app=$!
  t0=$(date +%s.%N)
  case $mode in
    "before the open") sleep "$(rand 1.5 4.0)" ;;
    "in the open")
      # The open deletes the day's file first and writes the settings head
      # last: once the file is gone, a moment on.
      [[ -e "$dsb" ]] || sleep 0.2
      for ((i = 0; i < 5000; i++)); do
        [[ -e "$dsb" ]] || break
        sleep 0.001
      done
      sleep "$(rand 0 0.2)" ;;
    "after the open" | "next day, afternoon") sleep "$(rand 0.5 4.0)" ;;
    "in a flush")
      sleep 1.5
      size0=$(stat -c %s "$dsb" 2>/dev/null || echo 0)
      for ((i = 0; i < 3000; i++)); do
        [[ "$(stat -c %s "$dsb" 2>/dev/null || echo 0)" != "$size0" ]] && break
        sleep 0.001
      done
      sleep "$(rand 0 0.015)" ;;
  esac
  ran=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app"
    say "kill $k: FAIL Velmo ended by itself (status $?) after ${ran}s: $(tail -3 "$work/velmo-$k.err" | tr '\n' ' ')"
    failed=$((failed + 1))
    app=""
    kill "$feed" 2>/dev/null
    wait "$feed" 2>/dev/null
    feed=""
    continue
  fi
  kill -9 "$app"
  wait "$app" 2>/dev/null
  app=""
  kill "$feed" 2>/dev/null
  wait "$feed" 2>/dev/null
  feed=""

  opened_after=$(head_field 503 2)
  # An open that ran to its end cleared the day's file as it should.
  ((opened_before == 0 && opened_after == 1)) && forgive=(--forgive "$today")
  result="$(python3 "$reader" "$VELMO_ROOT" --memory "$work/memory.json" "${forgive[@]}")" || failed=$((failed + 1))
  folder="$("$bin/tools/velmo-folder-check" "$VELMO_ROOT" 2>&1 | head -3 | tr '\n' ' ')" || true
  [[ "$folder" == ok* ]] || failed=$((failed + 1))
  day=""
  if [[ $mode == "next day, afternoon" ]]; then
    # Nothing of a run on today's clock in the day before's file; what it
    # added to today's file is stamped from its start on.
    if [[ "$({ sha1sum "$old_dsb" 2>/dev/null || echo none; } | cut -d" " -f1)" != "$old_sum" ]]; then
      day="FAIL the day before's file changed"
      failed=$((failed + 1))
    else
      day="$(python3 - "$dsb" "${records_before:-0}" "$(((clock / 3600) * 100 + (clock % 3600) / 60))" <<'PY'
import struct, sys
path, since, start = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
try:
    data = open(path, "rb").read()
except OSError:
    data = b""
base, count = struct.unpack_from("<ii", data, 0) if len(data) >= 8 else (0, 0)
times = [struct.unpack_from("<h", data, base + 15 * k + 4)[0] for k in range(max(since, 0), count)
         if base + 15 * k + 15 <= len(data)]
early = [t for t in times if not start <= t <= 1500]
print(f"today's file: {len(times)} new, {len(early)} stamped outside {start}..1500" if early
      else f"today's file: {len(times)} new, all stamped {start}..1500")
sys.exit(1 if early else 0)
PY
)" || failed=$((failed + 1))
    fi
  fi
  first=$(head -1 <<<"$result")
  n=$(sed -n 's/.* of \([0-9]*\) on file before.*/\1/p' <<<"$first")
  l=$(sed -n 's/.*LOST \([0-9]*\).*/\1/p' <<<"$first")
  c=$(sed -n 's/.*; \([0-9]*\) cleared by an open of day.*/\1/p' <<<"$first")
  checked=$((checked + ${n:-0})) lost=$((lost + ${l:-0})) cleared=$((cleared + ${c:-0}))
  say "kill $k ($mode, clock $(hhmmss "$clock"), ${ran}s, day open $opened_before -> $opened_after): $result"
  [[ -n "$day" ]] && say "  $day"
  [[ "$folder" == ok* ]] || say "  folder: $folder"
done
say "kills $kills: big trades checked $checked, lost $lost, cleared by an open of day $cleared; checks failed $failed"
((failed == 0))
