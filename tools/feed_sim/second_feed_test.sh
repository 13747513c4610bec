#!/usr/bin/env bash
# One feed per data folder: a second velmo-feed on a folder another one sends
# from refuses with a message and exit 1 before it sends or records anything;
# once the first has ended, a feed starts there again.
#   second_feed_test.sh BUILD
set -euo pipefail
build=$1
feed="$build/tools/velmo-feed"
demo="$build/tools/demo_data/velmo-demo-data"
work=$(mktemp -d)
first=""
cleanup() {
  [ -z "$first" ] || kill -INT "$first" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err; do [ -e "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
started() { grep -q "securities and .* indices to" "$1" 2>/dev/null; }

"$demo" "$work/folder" --securities 62 --years 1 --five-minute-days 0 >/dev/null
# Port 9 (discard): nothing needs to listen, the feeds' own reports are read.
"$feed" "$work/folder" --port 9 2>"$work/first.err" &
first=$!
# Its first line comes after it took the folder's lock (a stall guard only).
for _ in $(seq 200); do started "$work/first.err" && break; sleep 0.1; done
started "$work/first.err" || fail "the first feed did not start"

rc=0
timeout 60 "$feed" "$work/folder" --port 9 --record "$work/second.rec" 2>"$work/second.err" || rc=$?
[ "$rc" = 1 ] || fail "the second feed ended with $rc, not 1"
grep -q "another velmo-feed already sends the market of $work/folder" "$work/second.err" ||
  fail "the second feed did not say why it refused"
started "$work/second.err" && fail "the second feed started"
grep -q "packets sent" "$work/second.err" && fail "the second feed sent packets"
[ -e "$work/second.rec" ] && fail "the second feed recorded"
kill -0 "$first" 2>/dev/null || fail "the first feed ended"

kill -INT "$first"
wait "$first" || fail "the first feed did not end cleanly"
first=""
rc=0
timeout -s INT 3 "$feed" "$work/folder" --port 9 2>"$work/third.err" || rc=$?
started "$work/third.err" || fail "no feed could start after the first ended (exit $rc)"
echo "ok"
