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
# runs, and is stopped when Velmo ends.  VELMO_JOBS sets how many compile
# jobs the build runs at once (default: one per core).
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
