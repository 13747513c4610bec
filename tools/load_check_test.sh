#!/usr/bin/env bash
# tools/load_check.sh measures and stops the Velmo it started: a run on stand-in
# programs while another process that looks like Velmo of the same build
# (started later, so the newest) keeps running.  Exit 77 (skipped) without
# Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }

work=$(mktemp -d)
decoy=""
cleanup() {
  [ -z "$decoy" ] || kill "$decoy" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

build="$work/build"
mkdir -p "$build/app" "$build/tools/demo_data" "$work/folder"
# Velmo: waits to be stopped and then logs as Velmo does at its end.
cat >"$build/app/Velmo" <<'STUB'
#!/usr/bin/env bash
trap 'echo "Velmo: packets 7 received, 0 dropped" >&2; exit 0' TERM
while :; do sleep 0.1 & wait $!; done
STUB
# The feed: sends until interrupted, then counts as velmo-feed does.
cat >"$build/tools/velmo-feed" <<'STUB'
#!/usr/bin/env bash
trap 'echo "velmo-feed: 7 packets sent" >&2; exit 0' INT
while :; do sleep 0.1 & wait $!; done
STUB
printf '#!/bin/sh\nexit 1\n' >"$build/tools/demo_data/velmo-demo-data"
chmod +x "$build/app/Velmo" "$build/tools/velmo-feed" "$build/tools/demo_data/velmo-demo-data"

# Another run's Velmo of the same build, by its command line.
(sleep 0.5; exec -a "$build/app/Velmo" sleep 60) &
decoy=$!

# In a process group of its own, so that a run that does not end (it stopped
# the wrong Velmo and waits for its own) is stopped whole after a minute.
set -m
"$here/tools/load_check.sh" --build "$build" --folder "$work/folder" --seconds 1 --settle 2 >"$work/out" 2>&1 &
run=$!
set +m
for _ in $(seq 600); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$run" 2>/dev/null; then
  kill -- -"$run" 2>/dev/null || true
  cat "$work/out"
  echo "FAIL: load_check.sh did not end"
  exit 1
fi
status=0
wait "$run" || status=$?
out=$(cat "$work/out")
[ "$status" -eq 0 ] || { echo "$out"; echo "FAIL: load_check.sh failed ($status)"; exit 1; }
echo "$out"
kill -0 "$decoy" 2>/dev/null || { echo "FAIL: the other Velmo was stopped"; exit 1; }
grep -q '^velmo: *packets 7 received' <<<"$out" || { echo "FAIL: its own Velmo was not stopped cleanly"; exit 1; }
grep -q '^sent: *7$' <<<"$out" || { echo "FAIL: the feed's count is missing"; exit 1; }
echo "PASS"
