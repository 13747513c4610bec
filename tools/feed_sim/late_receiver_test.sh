#!/usr/bin/env bash
# A receiver started after the feed still gets every security: the feed's
# first quotes went to nobody, so at the market's own pace it sends the
# unchanged quotes again in turn.  Checked on the feed's own recording: every
# security quoted in the first second is quoted again after it.
#   late_receiver_test.sh BUILD
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/demo_data/velmo-demo-data" "$work/folder" --securities 62 --years 1 --five-minute-days 0 >/dev/null
# Port 9 (discard): the recording is what is read.
rc=0
timeout -s INT 4 "$build/tools/velmo-feed" "$work/folder" --port 9 --record "$work/feed.rec" 2>"$work/feed.err" || rc=$?
[ "$rc" = 0 ] || [ "$rc" = 124 ] || { cat "$work/feed.err"; echo "FAIL: the feed ended with $rc"; exit 1; }
python3 - "$work/feed.rec" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
size = 8 + 128
first, later = set(), set()
for k in range(len(data) // size):
    millis = struct.unpack_from("<q", data, k * size)[0]
    packet = data[k * size + 8:(k + 1) * size]
    if packet[0] not in (17, 18, 19, 33, 34, 35):
        continue
    key = (packet[0] // 16, packet[109:115])
    (first if millis < 1000 else later).add(key)
missing = first - later
if not first or missing:
    print(f"FAIL: {len(missing)} of {len(first)} securities quoted at the start were not quoted again")
    sys.exit(1)
print(f"ok: all {len(first)} securities quoted again after the first second")
PY
