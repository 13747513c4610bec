#!/usr/bin/env bash
# A start on a display that cannot be opened: Velmo and VelmoData each say in
# one line which display they could not open and end with status 1 (no abort,
# no lines of the toolkit), and neither touches the data folder.
#   no_display_test.sh BUILD
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A display number no X server holds.
n=""
for k in $(seq 901 999); do
  [[ -e /tmp/.X$k-lock || -e /tmp/.X11-unix/X$k ]] || { n=$k; break; }
done
[[ -n "$n" ]] || { echo "no free display number"; exit 77; }
failed=0
for prog in Velmo VelmoData; do
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=":$n" VELMO_ROOT="$work/folder" HOME="$work" \
    timeout 60 "$build/app/$prog" >"$work/out" 2>"$work/err"
  rc=$?
  want="$prog: cannot open the display :$n"
  if [[ $rc -ne 1 || "$(cat "$work/err")" != "$want" || -s "$work/out" ]]; then
    echo "FAIL $prog: status $rc, wanted 1 and the one line \"$want\"; its output:"
    cat "$work/out" "$work/err"
    failed=1
  fi
  if [[ -e "$work/folder" ]]; then
    echo "FAIL $prog: the data folder was made"
    failed=1
  fi
done
((failed == 0)) && echo "ok: both programs name the display :$n and end with status 1"
exit $failed
