# Sourced inside the X display (after tools/shot_setup.sh) by the account
# book's pictures: the window manager, the feed and Velmo started, the
# account book window opened from the chart (F11) and its geometry in X, Y;
# then the helpers the pictures use.  The caller stops the processes with
# shot_end.

# The window cut out of the screen (its frame included).
shot() {
  sleep "${2:-1}"
  import -window root -crop "680x470+$((X - 14))+$((Y - 34))" +repage "$out/$1.png"
}
# A click at a place of the window's inner area.
at() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.5; }
keys() { xdotool type --delay 80 "$1"; xdotool key Return; sleep 0.7; }
tab() { at $((55 + 90 * $1 - ($1 > 3 ? 12 : 0))) 25; }
# A double click on tab n's caption: its list brought up.
bringUp() { xdotool mousemove $((X + 55 + 90 * $1)) $((Y + 25)) click --repeat 2 --delay 80 1; sleep 1; }

shot_start wm
xdotool key Return
sleep 3
chart=$(xdotool search --name "技术分析" | head -1)
xdotool windowactivate --sync "$chart" 2>/dev/null || true
xdotool key F11
sleep 2
tarn=$(xdotool search --name "资金股票帐户管理" | head -1)
eval "$(xdotool getwindowgeometry --shell "$tarn")"
