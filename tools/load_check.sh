#!/usr/bin/env bash
# Load check of the workstation under a full-market feed (by hand, not in CI).
#
#   tools/load_check.sh [--build DIR] [--folder DIR] [--securities N] [--rate R] [--seconds S] [--port P]
#                       [--shot PNG] [--open-day] [--settle S] [--big-trades N] [--keys "K ..."]
#                       [--feeds N] [--ceiling]
#
# Starts Velmo under Xvfb on a data folder (a demo folder of N securities is
# made once when the folder does not exist yet), lets it settle, feeds it
# with velmo-feed at R packets a second for S seconds over loopback, stops
# both, and prints packets sent, received and dropped, Velmo's CPU share over
# the feed, the receive ticks' mean and longest time, and Velmo's resident
# memory after start and at its peak.  --shot saves a
# picture of the screen halfway through the feed.  --open-day runs on a copy
# of the folder with the local clock set to 10:00 of today, so the feed's
# first index quotes open the day by themselves, and prints how long that took.
# --big-trades N switches the big-trade alert on for the run (the folder's
# setting is put back afterwards), has the feed make N big trades a minute,
# and prints how many the day's big-trade file holds at the end.  --keys puts
# a window in front before the feed: the keys are typed into Velmo once it
# has settled (xdotool key names: "Return F1" opens the chart on the first
# row and its trade detail window).  --keys and --big-trades run on a copy
# under the 10:00 clock too, so that the feed trades.  --feeds N sends the
# rate from N feed processes (one reaches some 100,000 packets a second);
# their markets differ, which matters to the load only.  --ceiling runs the
# whole check again and again at rising rates (from --rate, a step of a
# quarter each time) until Velmo drops packets, then once at 2.5 times the
# last rate taken without a drop, and prints that ceiling and the intake
# beyond it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
args=("$@")
build="$here/build"
folder=""
securities=4961   # with the 39 indices: a 5,000-security folder
rate=40000
seconds=60
port=7399
settle=8
shot=""
openday=""
bigtrades=""
keys=""
feeds=1
ceiling=""

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --securities) securities=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --shot) shot=$2; shift 2 ;;
    --open-day) openday=1; shift ;;
    --settle) settle=$2; shift 2 ;;
    --big-trades) bigtrades=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --feeds) feeds=$2; shift 2 ;;
    --ceiling) ceiling=1; shift ;;
    *) echo "load_check: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ -n "$ceiling" ]; then
  # The same check at rising rates; the arguments other than --ceiling and
  # --rate are passed on.
  pass=()
  for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      --ceiling) ;;
      --rate) i=$((i + 1)) ;;
      *) pass+=("${args[i]}") ;;
    esac
  done
  # One run at R: "sent received dropped" per second of the feed.
  one() {
    local out
    out=$("$0" "${pass[@]}" --rate "$1") || return 1
    echo "$out" | sed 's/^/  /' >&2
    local sent recv drop
    sent=$(echo "$out" | sed -n 's/^sent: *\([0-9]*\).*/\1/p')
    recv=$(echo "$out" | sed -n 's/^of the feed: *\([0-9]*\) received.*/\1/p')
    [ -n "$recv" ] || recv=$(echo "$out" | sed -n 's/.*packets received \([0-9]*\),.*/\1/p')
    drop=$(echo "$out" | sed -n 's/.*, dropped \([0-9]*\),.*/\1/p')
    echo "$((${sent:-0} / seconds)) $((${recv:-0} / seconds)) ${drop:-0}"
  }
  best=0 r=$rate
  while :; do
    read -r s_ r_ d_ < <(one "$r") || exit 1
    echo "ceiling: offered $r a second: sent $s_, read $r_ a second, dropped $d_"
    [ "$d_" = 0 ] || break
    best=$r_
    r=$((r + r / 4))
  done
  [ "$best" -gt 0 ] || { echo "ceiling: drops already at $rate a second"; exit 1; }
  over=$((best * 5 / 2))
  read -r s_ r_ d_ < <(one "$over") || exit 1
  echo "ceiling: $best packets a second read without a drop; offered 2.5 times that ($over, $s_ sent a second): $r_ read a second, $d_ dropped"
  exit 0
fi

velmo="$build/app/Velmo"
feed="$build/tools/velmo-feed"
demo="$build/tools/demo_data/velmo-demo-data"
for p in "$velmo" "$feed" "$demo"; do
  [ -x "$p" ] || { echo "load_check: $p is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "load_check: Xvfb is not installed" >&2; exit 1; }

[ -n "$folder" ] || folder="${TMPDIR:-/tmp}/velmo_load_$securities"
if [ ! -d "$folder" ]; then
  "$demo" "$folder" --securities "$securities" --years 1 --five-minute-days 5 >/dev/null
fi

work=$(mktemp -d)
trap '[ -n "${LOAD_KEEP:-}" ] || rm -rf "$work"' EXIT

run_folder=$folder
if [ -n "$openday$keys$bigtrades" ]; then
  # The clock 10:00 local, so that the feed trades in the morning session,
  # on a copy: the feed's first index quotes open the day on a folder whose
  # day is not open yet, which changes the folder.
  run_folder="$work/folder"
  cp -a "$folder" "$run_folder"
  now=$(date -u +%s)
  shift_s=$(( (now % 86400) - 36000 ))
  sign=+; [ "$shift_s" -ge 0 ] || { sign=-; shift_s=$(( -shift_s )); }
  export TZ=$(printf 'LOAD%s%d:%02d' "$sign" $((shift_s / 3600)) $(((shift_s % 3600) / 60)))
fi

# The big-trade alert (the Integer at position 536 of \Velmo.dat) on for the
# run, the folder's own value put back at the end.
feedextra=()
alert_saved=""
settings=$(find "$run_folder" -maxdepth 1 -iname velmo.dat | head -1)
if [ -n "$bigtrades" ]; then
  [ -n "$settings" ] || { echo "load_check: $run_folder has no Velmo.dat" >&2; exit 1; }
  alert_saved=$(od -An -tx1 -j 535 -N 2 "$settings" | tr -d ' \n')
  printf '\x01\x00' | dd of="$settings" bs=1 seek=535 conv=notrunc status=none
  trap 'printf "\\x${alert_saved:0:2}\\x${alert_saved:2:2}" | dd of="$settings" bs=1 seek=535 conv=notrunc status=none; [ -n "${LOAD_KEEP:-}" ] || rm -rf "$work"' EXIT
  feedextra=(--big-trades "$bigtrades")
fi

# Velmo in front with its quote window, on its own display.  The shell that
# tools/xvfb.sh starts writes down its process id and becomes Velmo, so what is
# measured and stopped is the Velmo this run started, whatever else runs.
VELMO_ROOT="$run_folder" VELMO_FEED_PORT="$port" HOME="$work" \
  "$here/tools/xvfb.sh" \
  sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/velmo.pid" "$velmo" >"$work/velmo.out" 2>"$work/velmo.err" &
# The display comes first, which takes a while on a busy machine: the settle
# time counts from Velmo's start.
for _ in $(seq 300); do [ -s "$work/velmo.pid" ] && break; sleep 0.1; done
sleep "$settle"
vpid=$(cat "$work/velmo.pid" 2>/dev/null || true)
[ -n "$vpid" ] && kill -0 "$vpid" 2>/dev/null ||
  { echo "load_check: Velmo did not start" >&2; cat "$work/velmo.err" >&2; exit 1; }
env_of() { tr '\0' '\n' <"/proc/$vpid/environ" | sed -n "s/^$1=//p"; }
warm=0
if [ -n "$keys$bigtrades" ] && [ -z "$openday" ]; then
  # The day opened before what is measured: a slow feed for a few seconds
  # (its first index quotes open it), its packets taken off the figures.
  timeout -s INT 3 "$feed" "$folder" --port "$port" --rate 2000 2>"$work/warm.err" || true
  sleep 2
  warm=$(sed -n 's/.*: \([0-9]*\) packets sent.*/\1/p' "$work/warm.err" | tail -1)
fi
if [ -n "$keys" ]; then
  for k in $keys; do
    DISPLAY="$(env_of DISPLAY)" XAUTHORITY="$(env_of XAUTHORITY)" xdotool key "$k"
    sleep 1
  done
  sleep 1
fi

ticks() { awk '{print $14 + $15}' "/proc/$vpid/stat"; }
kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$vpid/status"; }
rss_start=$(kb VmRSS)
hz=$(getconf CLK_TCK)
cpu0=$(ticks)
t0=$(date +%s.%N)
if [ -n "$shot" ]; then
  display=$(env_of DISPLAY) xauth=$(env_of XAUTHORITY)
  ( sleep $((seconds / 2)); DISPLAY="$display" XAUTHORITY="$xauth" import -window root "$shot" ) &
fi
# One feed per data folder (a feed refuses a folder another one sends from):
# the second and later feeds send from copies of what a feed reads of it, the
# settings, the stock code table and finance cache, and the quote snapshot.
feed_folder() {
  if [ "$1" = 0 ]; then echo "$folder"; return; fi
  local copy="$work/feed$1-folder" f
  mkdir -p "$copy/nhq"
  while IFS= read -r f; do cp "$f" "$copy/"; done < <(find "$folder" -maxdepth 1 -type f \( -iname velmo.dat -o -iname 'vizuzu.*' \))
  while IFS= read -r f; do cp "$f" "$copy/nhq/"; done < <(find "$folder" -maxdepth 2 -ipath '*/nhq/hqsnap.bin')
  echo "$copy"
}
fpids=()
for ((f = 0; f < feeds; f++)); do
  timeout -s INT "$seconds" "$feed" "$(feed_folder "$f")" --port "$port" --rate $((rate / feeds)) "${feedextra[@]}" 2>"$work/feed$f.err" &
  fpids+=($!)
  feedextra=()  # the big trades from the first feed only
done
for p in "${fpids[@]}"; do wait "$p" || true; done
t1=$(date +%s.%N)
cpu1=$(ticks)
rss_peak=$(kb VmHWM)
sleep 1   # the last packets in flight
kill -TERM "$vpid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
wait 2>/dev/null || true

sent=$(cat "$work"/feed*.err | sed -n 's/.*: \([0-9]*\) packets sent.*/\1/p' | awk '{ s += $1 } END { if (NR) print s }')
log=$(grep '^Velmo: packets' "$work/velmo.err" | tail -1 || true)
[ -z "${LOAD_KEEP:-}" ] || echo "work:        $work"
echo "folder:      $folder ($securities securities and the indices)"
feedsText=""; [ "$feeds" = 1 ] || feedsText=" from $feeds feeds"
echo "feed:        $rate packets a second$feedsText for $seconds s${keys:+, keys $keys}${bigtrades:+, $bigtrades big trades a minute}"
echo "sent:        ${sent:-?}"
if [ -n "$log" ]; then
  echo "velmo:       ${log#Velmo: }"
  if [ "${warm:-0}" -gt 0 ]; then
    recv=$(echo "$log" | sed -n 's/.*packets received \([0-9]*\),.*/\1/p')
    echo "of the feed: $((recv - warm)) received ($warm of the day's opening feed before it taken off)"
  fi
  opened=$(grep '^Velmo: automatic open of day' "$work/velmo.err" | tail -1 || true)
  [ -z "$openday" ] || echo "open of day: ${opened:-none happened}"
else
  echo "velmo:       no exit log (it did not end cleanly)"
  tail -5 "$work/velmo.err"
fi
awk -v a="$cpu0" -v b="$cpu1" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
  'BEGIN { printf "cpu:         %.1f%% of a core over the feed\n", 100 * (b - a) / hz / (t1 - t0) }'
echo "memory:      resident $((rss_start / 1024)) MB after start, peak $((rss_peak / 1024)) MB"
if [ -n "$bigtrades" ]; then
  dsb=$(ls -t "$run_folder"/[pP][aA][kK]/*.[dD][sS][bB] 2>/dev/null | head -1 || true)
  if [ -n "$dsb" ]; then
    echo "big trades:  $(od -An -t d4 -j 4 -N 4 "$dsb" | tr -d ' ') in $(basename "$dsb") ($(stat -c %s "$dsb") bytes)"
  else
    echo "big trades:  no big-trade file"
  fi
fi
