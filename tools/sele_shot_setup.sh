# Sourced by the selection pictures.  Outside the X display,
# sele_demo_folder <demo-data options...> makes a fresh demo folder in
# $VELMO_ROOT inside the scratch folder $work (both removed when the script
# ends), on a feed port of its own.  Inside it,
# sele_open_dialog starts the window manager and Velmo, opens the chart
# (Enter) and 智能选股 (Ctrl+F3) and activates the dialog, whose window is
# then in $sele; the processes are in $wm and $app for the caller to stop.

sele_demo_folder() {
  work="$(mktemp -d)"
  export VELMO_FEED_PORT="${VELMO_FEED_PORT:-$((20000 + RANDOM % 20000))}"
  export VELMO_ROOT="$work/demo"
  trap 'rm -rf "$work"' EXIT
  ./build/tools/demo_data/velmo-demo-data "$VELMO_ROOT" "$@" >/dev/null
}

sele_open_dialog() {
  openbox & wm=$!; sleep 1
  ./build/app/Velmo >/dev/null 2>&1 & app=$!
  xdotool search --sync --onlyvisible --name "即时行情" >/dev/null
  sleep 3
  xdotool key Return; sleep 3
  xdotool key ctrl+F3; sleep 2
  sele=$(xdotool search --sync --onlyvisible --name "智能选股" | head -1)
  xdotool windowactivate --sync "$sele"; sleep 0.5
}
