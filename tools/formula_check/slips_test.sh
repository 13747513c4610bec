#!/usr/bin/env bash
# velmo-formula-check on the slips the run would read as 0 at every bar:
# full-width brackets, a comma left out, a name nothing defines and a call short of its
# arguments.  Each is named by line and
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

# The same formula written soundly gets past the check to the bars (there
# are none in the empty folder).
status=0
"$check" "$work" sh600001 'Y:MA(CLOSE,5);' >"$work/out" 2>"$work/err" || status=$?
grep -q "no day bars" "$work/err" || { cat "$work/err"; fail "the sound formula was refused"; }
echo "PASS"
