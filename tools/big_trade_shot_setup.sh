# Sourced by the big-trade pictures: the shared start-up (tools/shot_setup.sh),
# a demo folder in "$work"/demo with the big-trade alert switched on (the
# Integer at position 536 of \Velmo.dat), a feed port of its own, and the
# local clock at 10:00 of today for both programs (so the feed's quotes trade
# and the trading minutes run).
. tools/shot_setup.sh
shot_demo_folder
printf '\x01\x00' | dd of="$VELMO_ROOT/Velmo.dat" bs=1 seek=535 conv=notrunc status=none
now=$(date -u +%s)
shift_s=$(( (now % 86400) - 36000 ))
sign=+; [ "$shift_s" -ge 0 ] || { sign=-; shift_s=$(( -shift_s )); }
export TZ=$(printf 'SHOT%s%d:%02d' "$sign" $((shift_s / 3600)) $(((shift_s % 3600) / 60)))
