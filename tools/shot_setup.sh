# The start-up the picture scripts share, sourced from the top of the source
# tree both outside the virtual X display and inside it.
#
# Outside it:
#   shot_folder <folder>     $out, the pictures' folder, made.
#   shot_demo_folder [name] [demo-data options...]
#                            a fresh demo folder $VELMO_ROOT, $work/<name>
#                            ("demo" unless given), inside the scratch folder
#                            $work, which goes when the script ends; the feed
#                            gets a port of its own, so a workstation running
#                            elsewhere on this machine does not take it.
#   shot_display <WxH> <script> [args...]
#                            the script run by bash under a virtual X display
#                            of that size, with this file sourced first.
#   shot_tests <variable> <filter> [WxH]
#                            the workstation's own picture tests matching the
#                            filter, under a virtual display (1280x1024 by
#                            default), with <variable> naming $out.
# Inside it:
#   shot_wm, shot_feed [feed options...], shot_velmo
#                            the openbox window manager, the feed simulator
#                            and the workstation started (the last two through
#                            shot_run, which a script redefines to run them
#                            under another command); their processes in $wm,
#                            $feed and $app.
#   shot_start [wm] [seconds] the feed and the workstation (after the window
#                            manager with "wm"), then the seconds (8) to load.
#   shot_quotes [seconds]    waits until the quote window shows, then the
#                            seconds.
#   shot_day_opened          waits until the workstation has opened the day
#                            by itself, when it does.
#   shot_end                 the processes started stopped.

shot_folder() {
  out="$(realpath -m "$1")"
  mkdir -p "$out"
}

shot_demo_folder() {
  local name=demo
  if [[ $# -gt 0 && "$1" != -* ]]; then name=$1; shift; fi
  if [[ -z "${work:-}" ]]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
  fi
  export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((20000 + RANDOM % 20000))}"
  export VELMO_ROOT="$work/$name"
  rm -rf "$VELMO_ROOT"
  ./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" "$@" >/dev/null
}

shot_display() {
  local screen=$1 script=$2
  shift 2
  tools/xvfb.sh -s "-screen 0 ${screen}x24" bash -c ". tools/shot_setup.sh
$script" _ "$@"
}

shot_tests() {
  env "$1=$out" QT_QPA_PLATFORM=xcb tools/xvfb.sh -s "-screen 0 ${3:-1280x1024}x24" \
    ./build/app/app_tests --gtest_filter="$2" >/dev/null
}

shot_run() { "$@"; }
# openbox, while it starts, can read a map request into a queue of its own
# that it works through only when another X event reaches it: a window mapped
# then stays off the screen until something else happens on it.  shot_wm
# waits until openbox has claimed the screen and then a second more;
# shot_quotes nudges it each second (a property changed on the root window,
# which openbox watches) while the quote window is not up.
shot_wm() {
  openbox >/dev/null 2>&1 &
  wm=$!
  local i
  for ((i = 0; i < 300; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  sleep 1
}
shot_nudge_wm() { xprop -root -f _VELMO_SHOT_NUDGE 32c -set _VELMO_SHOT_NUDGE "$RANDOM" 2>/dev/null || true; }
shot_feed() { shot_run ./build/tools/velmo-feed "$VELMO_ROOT" "$@" >/dev/null 2>&1 & feed=$!; }
shot_velmo() { shot_run ./build/app/Velmo >/dev/null 2>&1 & app=$!; }

shot_start() {
  if [[ "${1:-}" == wm ]]; then shift; shot_wm; fi
  shot_feed
  shot_velmo
  sleep "${1:-8}"
}

shot_quotes() {
  until xdotool search --onlyvisible --name "即时行情" >/dev/null 2>&1; do
    shot_nudge_wm
    sleep 1
  done
  sleep "${1:-0}"
}

# On a weekday from 9:22 to 15:00 of the local clock, after the folder's
# closed day, the workstation opens the new day by itself at the feed's first
# index quote, behind a progress
# box of its own ("Velmo", as the status strip is) that takes the focus: a
# menu open at that moment closes and the keys meant for it go to the quote
# table.  Waits (at most half a minute) for the box to come and go.
shot_day_opened() {
  local hhmm seen="" i
  hhmm=$((10#$(date +%H%M)))
  [[ $(date +%u) -le 5 && $hhmm -gt 921 && $hhmm -le 1500 ]] || return 0
  for i in $(seq 60); do
    if [[ $(xdotool search --onlyvisible --name '^Velmo$' 2>/dev/null | wc -l) -ge 2 ]]; then
      seen=1
    elif [[ -n "$seen" ]]; then
      return 0
    fi
    sleep 0.5
  done
}

shot_end() {
  kill ${app:-} ${feed:-} ${wm:-} 2>/dev/null || true
  wait 2>/dev/null || true
}
