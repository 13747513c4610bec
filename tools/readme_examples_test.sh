#!/usr/bin/env bash
# The README's examples stay true (the README and its pages under docs/):
# every program they name is one that run.sh builds; run.sh without a display
# says so and stops; and the commands of their sh blocks that run a built
# program are run as they stand there (the folder /tmp/market becomes a fresh
# one, optional [...] arguments are left out, the feed sends to a port of its
# own).
#
#   tools/readme_examples_test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: readme_examples_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
readme="$work/readme.md"
cat "$here/README.md" "$here"/docs/*.md >"$readme"
fail() { echo "FAIL: $*"; exit 1; }

# 1. Every program named as ./build/.../<program> is among run.sh's targets.
targets=$(sed -n 's/^cmake --build build .*--target \(.*\)$/\1/p' "$here/run.sh" | sed 's/"\$program"/Velmo VelmoData/')
[ -n "$targets" ] || fail "run.sh names no build targets"
for program in $(grep -o '\./build/[A-Za-z0-9_/.-]*' "$readme" | sed 's|.*/||' | sort -u); do
  grep -qw -- "$program" <<<"$targets" || fail "README names $program, which run.sh does not build"
  echo "run.sh builds $program"
done

# 2. run.sh without a display says so and stops with a non-zero status.
status=0
msg=$(cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY ./run.sh 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "run.sh without a display did not stop"
grep -q "No display found" <<<"$msg" || fail "run.sh without a display said: $msg"
echo "run.sh without a display stops: ${msg%%$'\n'*}"

# 3. The commands of the sh blocks that start with ./build/, each with its
#    continuation lines (a quote left open goes on), without the comment; a
#    printf piped into one (its input) is part of it.
awk '
  /^```sh/ { inside = 1; piped = ""; next }
  /^```/ { inside = 0; next }
  !inside { next }
  cmd == "" && piped == "" && $0 ~ /^printf .*\|[ \t]*$/ { piped = $0; next }
  cmd == "" && piped != "" && $0 ~ /^[ \t]+\.\/build\// { sub(/^[ \t]+/, ""); cmd = piped; piped = "" }
  cmd == "" && $0 !~ /^\.\/build\// { piped = ""; next }
  {
    # The line up to a comment outside quotes; a quote left open goes on.
    line = ""
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c == q) quoted = !quoted
      if (!quoted && c == "#" && (i == 1 || substr($0, i - 1, 1) ~ /[ \t]/)) break
      line = line c
    }
    sub(/[ \t]+$/, "", line)
    cmd = cmd == "" ? line : cmd (cmd ~ /\|$/ ? " " : "\n") line
    if (quoted) next
    printf "%s%c", cmd, 0
    cmd = ""
  }' q="'" "$readme" >"$work/commands"

port=$((7600 + $$ % 300))
ran=0
while IFS= read -r -d '' cmd; do
  cmd=${cmd//\/tmp\/market/$work/market}
  cmd=${cmd//\[--port N\]/--port $port}
  cmd=$(sed -E 's/ \[[^]]*\]//g' <<<"$cmd")
  cmd=${cmd//.\/build\//$build/}
  echo "example: $cmd"
  status=0
  case "$cmd" in
    *velmo-feed*)
      # The feed runs until stopped: two seconds of it, sending.
      timeout -s INT 2 bash -c "$cmd" >"$work/out" 2>"$work/err" || status=$?
      [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || { cat "$work/err"; fail "the feed ended with $status"; }
      grep -q "packets sent" "$work/err" || { cat "$work/err"; fail "the feed did not say what it sent"; }
      ;;
    *)
      bash -c "$cmd" >"$work/out" 2>"$work/err" || status=$?
      [ "$status" -eq 0 ] || { cat "$work/out" "$work/err"; fail "the example ended with $status"; }
      ;;
  esac
  case "$cmd" in
    *velmo-formula-check*)
      # A header and one line for each of the last 20 bars.
      [ "$(wc -l <"$work/out")" -eq 21 ] || { cat "$work/out"; fail "velmo-formula-check printed no 20 bars"; }
      ;;
    *velmo-accounts*batch*)
      # Every line of the batch posted, on the demo folder's new account.
      lines=$(grep -o '\\n' <<<"${cmd%%|*}" | wc -l)
      [ "$(grep -c ": posted$" "$work/err")" -eq $((lines - 1)) ] || { cat "$work/err"; fail "the batch did not post every line"; }
      ;;
  esac
  head -3 "$work/out" "$work/err" | sed 's/^/  /'
  ran=$((ran + 1))
done <"$work/commands"
[ "$ran" -ge 3 ] || fail "only $ran examples found in the README"
echo "PASS: $ran examples"
