#!/usr/bin/env bash
# Pictures of the chart window's system menu, the indicator chooser FrmTech
# in both modes, the indicator windows' two pop-up menus and the quick
# parameter panel, in the running workstation on a fresh demo folder under a
# virtual X display with the openbox window manager.
#   tools/screenshot_chart_sysmenu.sh [out-prefix]
# Pictures: <out-prefix>-sysmenu.png, -frmtech-pane.png, -frmtech-overlay.png,
# -popup-commands.png, -popup-list.png, -quickpanel.png (default prefix:
# chart_sysmenu).  Needs Xvfb, openbox, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(realpath -m "${1:-chart_sysmenu}")"
. tools/shot_setup.sh
shot_demo_folder
shot_display 1280x1024 '
  p="$1"
  shot_start wm
  xdotool key Return
  sleep 3
  chart=$(xdotool search --name "技术分析" | head -1)
  xdotool windowactivate --sync "$chart" 2>/dev/null || true
  # The menu bar: 系统(&X).
  xdotool key alt+x
  sleep 1
  import -window root "$p-sysmenu.png"
  xdotool key Escape Escape
  sleep 1
  # 选择技术指标 (Ctrl+F1): pane mode; a row chosen.
  xdotool key ctrl+F1
  sleep 2
  xdotool key Down Down Down
  sleep 1
  import -window root "$p-frmtech-pane.png"
  xdotool key Escape
  sleep 1
  # 技术指标叠加 (分析, three items from its end): overlay mode.
  xdotool key alt+a
  sleep 1
  xdotool key Up Up Up Return
  sleep 2
  xdotool key Down Down
  sleep 1
  import -window root "$p-frmtech-overlay.png"
  xdotool key Escape
  sleep 1
  # The first indicator window under the volume pane: a right click on its
  # title strip gives the command menu, one below it the indicator list.
  xdotool mousemove 500 692 click 3
  sleep 1
  import -window root "$p-popup-commands.png"
  xdotool key Escape
  sleep 1
  xdotool mousemove 500 820 click 3
  sleep 1
  import -window root "$p-popup-list.png"
  xdotool key Escape
  sleep 1
  # 修改指标参数: the quick panel over the window.
  xdotool mousemove 500 692 click 3
  sleep 1
  xdotool key Down Return
  sleep 1
  import -window root "$p-quickpanel.png"
  shot_end
' "$prefix"
ls "$prefix"-*.png
