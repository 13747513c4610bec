#!/usr/bin/env bash
# Builds the logic tests (every <name>_tests binary; not the window tests)
# with ASan and UBSan and runs them.  Not in CI.
#
#   scripts/sanitize_tests.sh [build-folder] [ctest regex]
#
# The folder defaults to build-san/ with the default compiler
# (CXX=clang++ for clang); a folder configured with -DVELMO_FUZZ=ON
# (build-clang/ of scripts/fuzz.sh) already has the sanitizers and is used as
# it is.  Any report of either sanitizer fails its test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-san}
regex=${2:-}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=address,undefined \
    -DVELMO_BUILD_BENCH=OFF >/dev/null
fi
grep -q '^VELMO_SANITIZE:STRING=address' "$build/CMakeCache.txt" || grep -q '^VELMO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" ||
  { echo "$build is not a sanitizer build" >&2; exit 2; }
# The configure step lists them (every test binary made without Qt); a name
# filter over ninja's targets would also take its internal ones.
list=$build/logic_test_binaries.txt
[ -f "$list" ] || cmake "$build" >/dev/null
mapfile -t targets < <(grep -v '^$' "$list")
[ ${#targets[@]} -gt 0 ] || { echo "$list names no test binary" >&2; exit 2; }
ninja -C "$build" -j"${VELMO_BUILD_JOBS:-4}" "${targets[@]}"
labels=$(IFS='|'; echo "^(${targets[*]})\$")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$here/tools/fuzz/ubsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/fuzz/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
args=(--test-dir "$build" -j"${VELMO_TEST_JOBS:-4}" -L "$labels" --output-on-failure)
[ -n "$regex" ] && args+=(-R "$regex")
ctest "${args[@]}"
