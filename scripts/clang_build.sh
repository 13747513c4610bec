#!/usr/bin/env bash
# Builds every target of the tree with clang (clang++, the warnings of the GCC
# build, made errors) in build-clang-check/ and fails on any error or warning,
# so that the tree stays clean under both compilers.  Run it before submitting
# a change that touches C++.  Not in CI.
#
#   scripts/clang_build.sh [--sanitize] [ninja target...]   (default: every target)
#
# --sanitize builds in build-clang-san/ with -DVELMO_SANITIZE=address,undefined
# instead (the build scripts/sanitize_tests.sh runs with clang).  The fuzz
# build of scripts/fuzz.sh keeps build-clang/ to itself.  Jobs: VELMO_BUILD_JOBS
# (default 3).  A warning fails its file's compile (-Werror), so a file that
# warned is compiled and told again at the next run, however often it runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-clang-check
config=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror)
if [ "${1:-}" = --sanitize ]; then
  shift
  build=$here/build-clang-san
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Werror -DVELMO_SANITIZE=address,undefined
          -DVELMO_BUILD_BENCH=OFF)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja "${config[@]}" >/dev/null
else
  cmake "$build" "${config[@]}" >/dev/null  # the same flags, whatever an earlier run set
fi
grep -q '^CMAKE_CXX_COMPILER_ID:INTERNAL=Clang\|^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt" ||
  { echo "$build is not a clang build" >&2; exit 2; }
log=$build/clang_build.log
status=0
# -k 0: every file that fails is told, not only the first.
ninja -C "$build" -k 0 -j"${VELMO_BUILD_JOBS:-3}" "$@" >"$log" 2>&1 || status=$?
errors=$(grep -c 'error:' "$log" || true)
warnings=$(grep -c 'warning:' "$log" || true)
grep -E 'error:|warning:' "$log" | sort -u | head -50 || true
echo "clang build in $build: $errors error(s), $warnings warning(s), ninja exit $status (log: $log)"
[ "$status" -eq 0 ] && [ "$warnings" -eq 0 ]
