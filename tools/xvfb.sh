#!/usr/bin/env bash
# A virtual X display of its own for the scripts, as the desktop tests take
# theirs: Xvfb picks a free display itself (-displayfd, no guessed number
# another server may take meanwhile) and keeps running when its last client
# goes (-noreset: without it the server resets each time a short client such
# as xdotool or xwininfo closes, and a program connecting during the reset is
# refused and aborts).
#
# Sourced:   xvfb_start [WxHxD]   starts it (1280x1024x24), exports DISPLAY,
#                                 sets $xvfb to its process id; status 1 when
#                                 it did not come up within 20 s.
#            xvfb_stop            ends it.
# Run:       tools/xvfb.sh [-s "Xvfb options"] command [args...]
#            the command on a display of its own (in place of xvfb-run -a);
#            exits with the command's status.

xvfb_start() {
  local screen=${1:-1280x1024x24} ready n=""
  shift || true
  ready=$(mktemp)
  # The server writes the display number to the descriptor once it takes
  # connections.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$ready" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    n=$(head -1 "$ready" 2>/dev/null)
    [[ -n "$n" ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  [[ -n "$n" ]] || { echo "xvfb: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
}

xvfb_stop() {
  [[ -n "${xvfb:-}" ]] || return 0
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  screen=1280x1024x24
  extra=()
  if [[ "${1:-}" == -s ]]; then
    # Xvfb's form: "-screen 0 WxHxD [more options]".
    read -r -a opts <<<"$2"
    shift 2
    for ((i = 0; i < ${#opts[@]}; i++)); do
      if [[ "${opts[i]}" == -screen ]]; then screen=${opts[i + 2]}; i=$((i + 2)); else extra+=("${opts[i]}"); fi
    done
  fi
  [[ $# -gt 0 ]] || { echo "usage: tools/xvfb.sh [-s \"-screen 0 WxHxD\"] command [args...]" >&2; exit 2; }
  command -v Xvfb >/dev/null || { echo "xvfb: Xvfb is not installed" >&2; exit 77; }
  xvfb_start "$screen" "${extra[@]}" || exit 1
  trap xvfb_stop EXIT
  "$@"
  rc=$?
  exit "$rc"
fi
