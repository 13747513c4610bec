#!/usr/bin/env bash
# On Saturday and Sunday no exchange trades: the feed sends the quotes as they
# stand, whatever its rate and its big trades, and its index records carry no
# new amount.  Checked on the feed's own recording, under faketime, on a
# Saturday morning in session hours and, against it, on the Friday before.
#   weekend_feed_test.sh BUILD
set -euo pipefail
build=$1
# libfaketime is preloaded itself rather than through the faketime wrapper:
# the wrapper names a shared semaphore after its own process id, and one left
# behind by a wrapper that was killed makes a later wrapper with that id fail.
lib=$(find /usr/lib* -name 'libfaketimeMT.so.1' 2>/dev/null | head -1)
[[ -n "$lib" ]] || { echo "skipped: libfaketime is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/demo_data/velmo-demo-data" "$work/folder" --securities 62 --years 1 --five-minute-days 0 \
  --date 20261218 >/dev/null
run() {  # run MOMENT RECORDING: 3,000 packets of the feed at that moment
  local rc=0 clock i
  LD_PRELOAD="$lib" FAKETIME="@$1" FAKETIME_DONT_FAKE_MONOTONIC=1 "$build/tools/velmo-feed" "$work/folder" --port 9 \
    --rate 2000 --big-trades 600 --record "$2" 2>"$work/feed.err" &
  clock=$!
  for ((i = 0; i < 600; i++)); do
    (($(stat -c %s "$2" 2>/dev/null || echo 0) >= 3000 * 136)) && break
    sleep 0.1
  done
  kill -INT "$clock" 2>/dev/null || true
  wait "$clock" || rc=$?
  [ "$rc" = 0 ] || { cat "$work/feed.err"; echo "FAIL: the feed ended with $rc"; exit 1; }
}
run "2026-12-19 10:00:00" "$work/saturday.rec"
run "2026-12-18 10:00:00" "$work/friday.rec"
python3 - "$work/saturday.rec" "$work/friday.rec" <<'PY'
import struct, sys

def moves(path):
    """(quote packets, securities whose volume or amount changed, distinct figures per security)."""
    data = open(path, "rb").read()
    size = 8 + 128
    seen, moved, packets = {}, set(), 0
    for k in range(len(data) // size):
        packet = data[k * size + 8:(k + 1) * size]
        if packet[0] not in (17, 18, 19, 33, 34, 35):
            continue
        packets += 1
        key = (packet[0] // 16, packet[109:115])
        figures = packet[1:109]  # prices, book, volume and amount
        if key in seen and seen[key] != figures:
            moved.add(key)
        seen.setdefault(key, figures)
    return packets, moved, len(seen)

sat_packets, sat_moved, sat_keys = moves(sys.argv[1])
fri_packets, fri_moved, _ = moves(sys.argv[2])
if sat_packets == 0 or fri_packets == 0:
    print(f"FAIL: no quotes recorded (Saturday {sat_packets}, Friday {fri_packets})")
    sys.exit(1)
if sat_moved:
    print(f"FAIL: on Saturday {len(sat_moved)} of {sat_keys} securities and indices changed in {sat_packets} quotes")
    sys.exit(1)
if not fri_moved:
    print(f"FAIL: on the Friday nothing changed in {fri_packets} quotes")
    sys.exit(1)
print(f"ok: Saturday {sat_packets} quotes of {sat_keys} as they stand; Friday {len(fri_moved)} moved")
PY
