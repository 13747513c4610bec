#!/usr/bin/env bash
# A stop signal (SIGTERM) ends Velmo whenever it comes: also while the
# start-up still runs, after the quote window has shown, before the main loop.
# Each start on a fresh demo folder gets one SIGTERM, at a later instant each
# time, and must end within 10 s with its closing line ("Velmo: packets
# received ..."); a signal that came before the program took the signals ends
# it by the signal's default, which counts as ended too.
#   stop_signal_test.sh BUILD
set -uo pipefail
build=$1
src=$(cd "$(dirname "$0")/.." && pwd)
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
[[ -x "$build/app/Velmo" && -x "$build/tools/demo_data/velmo-demo-data" ]] || {
  echo "build Velmo and velmo-demo-data first"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A start in the session of the demo's own day, as a user's start while the
# market trades (the clock faked for Velmo only).
lib=$(find /usr/lib* -name 'libfaketimeMT.so.1' 2>/dev/null | head -1)
[[ -n "$lib" ]] || { echo "libfaketime is not installed"; exit 77; }
"$build/tools/demo_data/velmo-demo-data" "$work/demo" --date 20261215 >/dev/null || exit 1
export LD_PRELOAD_FAKE="$lib" FAKETIME="@2026-12-15 10:30:00" FAKETIME_DONT_FAKE_MONOTONIC=1
export VELMO_FEED_PORT=$((20000 + RANDOM % 20000)) HOME="$work" QT_QPA_PLATFORM=xcb
run() {
  local failed=0 after app t rc
  for after in 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.2 1.4 1.7 2.0; do
    rm -rf "$work/run"
    cp -a "$work/demo" "$work/run"
    LD_PRELOAD="$LD_PRELOAD_FAKE" VELMO_ROOT="$work/run" "$build/app/Velmo" >/dev/null 2>"$work/err" &
    app=$!
    sleep "$after"
    kill -TERM "$app" 2>/dev/null
    for ((t = 0; t < 100; t++)); do
      kill -0 "$app" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
      echo "FAIL: SIGTERM ${after} s after the start left Velmo running 10 s later"
      kill -9 "$app"
      wait "$app" 2>/dev/null
      failed=1
      continue
    fi
    wait "$app"
    rc=$?
    if ((rc != 143)) && ! { ((rc == 0)) && grep -q '^Velmo: packets received' "$work/err"; }; then
      echo "FAIL: after SIGTERM at ${after} s Velmo ended with status $rc and without its closing line:"
      cat "$work/err"
      failed=1
    fi
  done
  ((failed == 0)) && echo "ok: every start ended on its SIGTERM"
  return $failed
}
export -f run
export build work
"$src/tools/xvfb.sh" -s "-screen 0 1024x768x24" bash -c run
