#!/usr/bin/env bash
# run.sh starts no feed beside a Velmo that already runs on the data folder
# (a second feed would send another market into the running one), and starts
# one when none runs: run.sh on stand-ins for the build, the feed and Velmo,
# with the folder's velmo.lock held as the workstation holds it (an open file
# description lock).  Exit 77 (skipped) without python3.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

work=$(mktemp -d)
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err "$work/ran"; do [ -e "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

repo="$work/repo"
mkdir -p "$repo/scripts" "$repo/build/app" "$repo/build/tools/demo_data" "$work/bin" "$work/folder"
cp "$here/run.sh" "$repo/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\nexit 1\n' >"$repo/build/tools/demo_data/velmo-demo-data"
# The feed notes that it ran and sends until stopped.
cat >"$repo/build/tools/velmo-feed" <<STUB
#!/usr/bin/env bash
echo feed >>"$work/ran"
trap 'exit 0' INT TERM
while :; do sleep 0.1 & wait \$!; done
STUB
# Velmo gives a started feed time to note itself, then notes that it ran.
cat >"$repo/build/app/Velmo" <<STUB
#!/usr/bin/env bash
for _ in \$(seq 30); do grep -q feed "$work/ran" 2>/dev/null && break; sleep 0.1; done
echo velmo >>"$work/ran"
STUB
chmod +x "$repo/scripts/install-deps.sh" "$work/bin/cmake" "$repo/build/tools/demo_data/velmo-demo-data" \
  "$repo/build/tools/velmo-feed" "$repo/build/app/Velmo"
echo x >"$work/folder/hqsnap.bin"  # not empty: used as it is

runsh() { (export PATH="$work/bin:$PATH" VELMO_ROOT="$work/folder" DISPLAY=:99; "$repo/run.sh") 2>"$work/$1.err" >/dev/null; }

# A Velmo holds the folder.
python3 - "$work/folder/velmo.lock" >"$work/holder.out" <<'PY' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o644)
fcntl.fcntl(fd, 37, struct.pack("hhqqi", fcntl.F_WRLCK, 0, 0, 0, 0))  # F_OFD_SETLK
print("held", flush=True)
time.sleep(60)
PY
holder=$!
for _ in $(seq 100); do grep -q held "$work/holder.out" && break; sleep 0.1; done
grep -q held "$work/holder.out" || fail "the lock holder did not start"
runsh held || fail "run.sh failed beside a running Velmo"
[ "$(cat "$work/ran")" = velmo ] || fail "beside a running Velmo run.sh started: $(tr '\n' ' ' <"$work/ran")"
grep -q "Velmo already runs on $work/folder" "$work/held.err" || fail "run.sh did not say why no feed starts"

# None does.
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""
rm -f "$work/ran"
runsh free || fail "run.sh failed on a free folder"
[ "$(sort "$work/ran" | tr '\n' ' ')" = "feed velmo " ] || fail "on a free folder run.sh started: $(tr '\n' ' ' <"$work/ran")"
echo "ok"
