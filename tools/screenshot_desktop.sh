#!/usr/bin/env bash
# Pictures of the desktop a new user meets, at three screen sizes, on a bare
# X display and under a window manager (openbox): the quote window, the
# keyboard wizard, the colour dialog with its font and colour dialogs in
# front of it, and the second and third column formats (VelmoData's are
# tools/screenshot_velmodata.sh's).  Each
# picture is the whole screen, so the status strip and what it covers show.
#   tools/screenshot_desktop.sh [out-folder] [sizes...]
# out-folder: default ./desktop_pictures; sizes: default 800x600 1024x768
# 1280x1024.  Needs Xvfb, xdotool, ImageMagick, openbox, and a build of
# Velmo, velmo-demo-data and velmo-feed.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shot_setup.sh
shot_folder "${1:-desktop_pictures}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(800x600 1024x768 1280x1024)

# One desktop: $1 the picture prefix, $2 "openbox" or "bare".  Clicks are
# placed inside the windows (xdotool --window), so they land the same with or
# without a title bar.
desktop='
set -u
prefix="$1"
[ "$2" = openbox ] && shot_wm
shot() { sleep "${2:-1}"; import -window root "$prefix-$1.png"; }
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
shot_feed
shot_velmo
hq=$(window "即时行情")
shot quote 6
xdotool windowactivate "$hq" 2>/dev/null; xdotool windowfocus "$hq"
xdotool type --delay 150 600
shot wizard
xdotool key Escape; sleep 0.5
click "$hq" 97 8; sleep 0.5; click "$hq" 150 30    # 格式 → 系统颜色设定
color=$(window "系统颜色设定")
shot colour
click "$color" 50 265                              # 字体调整
shot colour-font
xdotool key Escape; sleep 0.5
click "$color" 40 84; sleep 0.5                   # 设定内容: its first item
click "$color" 200 265                             # 颜色自定义
shot colour-colour
xdotool key Escape; sleep 0.5; xdotool key Escape; sleep 0.5
click "$hq" 97 8; sleep 0.5; click "$hq" 150 98    # 格式 → 系统格式 2 显示
shot format2
click "$hq" 97 8; sleep 0.5; click "$hq" 150 120   # 格式 → 系统格式 3 显示
shot format3
shot_end
'

for size in "${sizes[@]}"; do
  for desk in bare openbox; do
    shot_demo_folder
    shot_display "$size" "$desktop" "$out/$size-$desk" "$desk" 2> >(grep -v XDG_RUNTIME_DIR >&2)
  done
done
ls "$out"/*.png
