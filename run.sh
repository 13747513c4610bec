#!/usr/bin/env bash
# Installs what is missing, builds the programs (those it starts and the tools
# the README names), prepares the data folder and the feed simulator, and
# starts Velmo (or, with --velmodata, the data tool VelmoData on the same
# folder).
#
# The data folder is $VELMO_ROOT when set, else ./demo.  A missing or empty
# folder is first filled with demo data (velmo-demo-data); a folder that holds
# anything is used as it is.  The feed simulator (velmo-feed) sends a live
# market of that folder's securities to Velmo's receiving driver while Velmo
# runs, and is stopped when Velmo ends.  No feed is started when a Velmo
# already runs on the folder (the new one is refused, and a second feed would
# mix another market into the running one's data); the feed itself refuses a
# folder another feed sends from.  VELMO_JOBS sets how many compile jobs the
# build runs at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"

program=Velmo
if [ "${1:-}" = "--velmodata" ]; then
  program=VelmoData
  shift
fi

# Say so at once, not after minutes of building, when there is nowhere to show a window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run it under a virtual display instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' ./run.sh $*" >&2
  exit 1
fi

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
# Every program the README names, so that its examples work after this.
cmake --build build -j "${VELMO_JOBS:-$(nproc)}" --target Velmo VelmoData velmo-demo-data velmo-feed velmo-formula-check velmo-select velmo-folder-check velmo-accounts velmo_bench

export VELMO_ROOT="${VELMO_ROOT:-$PWD/demo}"
if [ ! -d "$VELMO_ROOT" ] || [ -z "$(ls -A "$VELMO_ROOT")" ]; then
  ./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT"
fi

if [ "$program" = VelmoData ]; then
  exec ./build/app/VelmoData "$@"
fi

# Whether a Velmo holds the folder: its lock on velmo.lock is an fcntl lock,
# which the kernel lists in /proc/locks by device and inode.
velmo_holds_folder() {
  local lock dev
  lock=$(find "$VELMO_ROOT" -maxdepth 1 -iname velmo.lock -print -quit 2>/dev/null)
  [ -n "$lock" ] && [ -r /proc/locks ] || return 1
  dev=$(stat -L -c '%Hd %Ld %i' "$lock") || return 1
  # shellcheck disable=SC2086
  set -- $dev
  grep -Eq "^[0-9]+: +(OFDLCK|POSIX|FLOCK) +[A-Z]+ +WRITE +[-0-9]+ +$(printf '%02x:%02x' "$1" "$2"):$3 " /proc/locks
}

if velmo_holds_folder; then
  echo "Velmo already runs on $VELMO_ROOT: no second feed is started" >&2
  exec ./build/app/Velmo "$@"
fi

./build/tools/velmo-feed "$VELMO_ROOT" &
feed=$!
stop_feed() {
  kill "$feed" 2>/dev/null || true
  wait "$feed" 2>/dev/null || true
}
trap stop_feed EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
./build/app/Velmo "$@"
