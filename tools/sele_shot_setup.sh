# Sourced by the selection pictures inside the X display, on top of the
# shared start-up (tools/shot_setup.sh): sele_open_dialog starts the window
# manager and Velmo, opens the chart (Enter) and 智能选股 (Ctrl+F3) and
# activates the dialog, whose window is then in $sele; shot_end stops them.
. tools/shot_setup.sh

sele_open_dialog() {
  shot_wm
  shot_velmo
  shot_quotes 3
  xdotool key Return; sleep 3
  xdotool key ctrl+F3; sleep 2
  sele=$(xdotool search --sync --onlyvisible --name "智能选股" | head -1)
  xdotool windowactivate --sync "$sele"; sleep 0.5
}
