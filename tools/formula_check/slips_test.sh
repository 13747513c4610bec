#!/usr/bin/env bash
# velmo-formula-check on the slips the run would read as 0 at every bar:
# full-width brackets, a comma left out, a name nothing defines and a call with another
# count of arguments than its function takes.  Each is named by line and
# character on stderr and nothing is run (exit 1); a sound formula runs.
#   tools/formula_check/slips_test.sh <build folder>
set -euo pipefail
check="$1/tools/velmo-formula-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The slips are found before any bar is read: no data folder is needed.
expect_slip() {
  local formula=$1 said=$2 status=0
  "$check" "$work" sh600001 "$formula" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "'$formula' ended with $status"
  grep -qF "$said" "$work/err" || { cat "$work/err"; fail "'$formula' did not say '$said'"; }
  [ ! -s "$work/out" ] || fail "'$formula' printed bars"
}
expect_slip 'Y:MA（CLOSE,5）;' '第1行第5字的“（”是全角符号，应为半角的“(”'
expect_slip 'Y:MA(CLOSE 5);' '第1行第12字处缺少逗号或运算符'
expect_slip 'Y:MAA(CLOSE,5);' '第1行第3字的名称“MAA”未定义'
expect_slip $'A:CLOSE;\nB:A+AA;' '第2行第5字的名称“AA”未定义'
expect_slip 'Y:MA(CLOSE);' '第1行第11字处缺少参数'
expect_slip 'Y:REF(CLOSE);' '第1行第12字处缺少参数'
expect_slip 'Y:IF(CLOSE>OPEN,1);' '第1行第18字处缺少参数'

expect_slip 'Y:MA;' '第1行第3字的MA缺少参数，应写作MA(X,N)'
expect_slip 'Y:MA(CLOSE,5,3);' '第1行第13字起参数多余，应写作MA(X,N)'
expect_slip 'Y:CLOSE(1);' '第1行第8字起参数多余，应写作CLOSE'

# A formula written soundly gets past the check to the bars (there are none
# in the empty folder).
expect_sound() {
  local status=0
  "$check" "$work" sh600001 "$1" >"$work/out" 2>"$work/err" || status=$?
  grep -q "no day bars" "$work/err" || { cat "$work/err"; fail "the sound formula '$1' was refused"; }
}
expect_sound 'Y:MA(CLOSE,5);'

# Every name of the catalogue with the count of arguments its call takes: so
# written it passes; with one too few, none at all or one too many it is
# named and nothing runs.
call() {  # call NAME COUNT: Y:NAME(1,1,...) with COUNT arguments
  local args="" k
  for ((k = 0; k < $2; k++)); do args+="${args:+,}1"; done
  echo "Y:$1($args);"
}
while read -r takes names; do
  for name in $names; do
    if [ "$takes" -eq 0 ]; then
      expect_sound "Y:$name;"
      expect_slip "$(call "$name" 1)" "第1行第$((${#name} + 3))字起参数多余，应写作$name"
    else
      expect_sound "$(call "$name" "$takes")"
      expect_slip "Y:$name;" "第1行第3字的${name}缺少参数，应写作$name("
      expect_slip "$(call "$name" $((takes - 1)))" "缺少参数"
      expect_slip "$(call "$name" $((takes + 1)))" "起参数多余，应写作$name("
    fi
  done
done <<'EOF_TABLE'
0 ADVANCE AMOUNT BUYVOL CAPITAL CLOSE DATE DAY DECLINE HIGH HOUR INDEXA INDEXADV INDEXC INDEXDEC INDEXH INDEXL INDEXO INDEXV ISBUYORDER ISDOWN ISEQUAL ISUP LOW MINUTE MONTH OPEN SELLVOL TIME VOL VOLUNIT WEEK YEAR
1 ABS ACOS ASIN ASKPRICE ASKVOL ATAN BARSCOUNT BARSLAST BARSSINCE BIDPRICE BIDVOL COS EXP EXTDATA LN LOG NOT REVERSE SGN SIN SQRT TAN
2 AVEDEV BACKSET COUNT CROSS DEVSQ DMA EMA FORCAST HHV HHVBARS LLV LLVBARS MA MAX MIN MOD POW REF SLOPE STD STDP SUM SUMBARS VAR VARP ZIG
3 IF PEAK PEAKBARS SAR SARTURN SMA TROUGH TROUGHBARS
EOF_TABLE
echo "PASS"
