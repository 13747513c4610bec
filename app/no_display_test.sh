#!/usr/bin/env bash
# A start on a display that cannot be opened: Velmo and VelmoData each say in
# one line which display they could not open and end with status 1 (no abort,
# no lines of the toolkit or of the X library under it), and neither touches
# the data folder.  Two displays: a number no X server holds, and a server
# that refuses the connection (it asks for a cookie the programs lack; the X
# library then prints the server's reason itself).
#   no_display_test.sh BUILD
set -uo pipefail
build=$1
work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

free_display() {
  local k
  for k in $(seq "$1" 999); do
    [[ -e /tmp/.X$k-lock || -e /tmp/.X11-unix/X$k ]] || { echo "$k"; return 0; }
  done
  return 1
}

failed=0
# run_case WHAT DISPLAY: both programs on DISPLAY, without a cookie of it.
run_case() {
  local what=$1 n=$2 prog rc want
  for prog in Velmo VelmoData; do
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=":$n" XAUTHORITY="$work/no-cookies" \
      VELMO_ROOT="$work/folder" HOME="$work" timeout 60 "$build/app/$prog" >"$work/out" 2>"$work/err"
    rc=$?
    want="$prog: cannot open the display :$n"
    if [[ $rc -ne 1 || "$(cat "$work/err")" != "$want" || -s "$work/out" ]]; then
      echo "FAIL $prog ($what): status $rc, wanted 1 and the one line \"$want\"; its output:"
      cat "$work/out" "$work/err"
      failed=1
    fi
    if [[ -e "$work/folder" ]]; then
      echo "FAIL $prog ($what): the data folder was made"
      failed=1
    fi
  done
}

n=$(free_display 901) || { echo "no free display number"; exit 77; }
run_case "no X server" "$n"

if command -v Xvfb >/dev/null && command -v xauth >/dev/null && command -v mcookie >/dev/null; then
  # A server that takes only clients with its cookie.
  m=$(free_display $((n + 1))) || { echo "no free display number"; exit 77; }
  xauth -q -f "$work/server-cookies" add ":$m" . "$(mcookie)" 2>/dev/null
  Xvfb ":$m" -auth "$work/server-cookies" -nolisten tcp -noreset >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$m ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -e /tmp/.X11-unix/X$m ]]; then
    run_case "a server that refuses the connection" "$m"
  else
    echo "FAIL: the refusing X server did not start"
    failed=1
  fi
else
  echo "note: no Xvfb, xauth or mcookie; the refusing server is not tried"
fi
((failed == 0)) && echo "ok: both programs name the display and end with status 1"
exit $failed
