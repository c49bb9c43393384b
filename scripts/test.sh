#!/usr/bin/env bash
# Builds everything (program, tools, tests, benchmark) and runs every test.
# Then builds the program, talonix-cli, the core libraries, the tools and
# their tests once more with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs those tests (the window tests on the offscreen platform); any
# finding fails the run. With clang that second build also holds the fuzz
# targets, and each runs briefly from its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# The tests keep to their own folders, print systems and displays, so they
# run side by side: one per core, at most 8.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

# What the ctest run in build folder $1 skipped, and why: whole tests that
# ctest reports as skipped and single Qt Test functions and Google Test
# cases that skipped inside a passing test, from its log.
skipped=()
skips() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  local lines
  lines=$(awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
    /^SKIP   : / { sub(/^SKIP   : /, ""); print name ": " $0; next }
    /^\[  SKIPPED \] [A-Za-z0-9_]+\.[A-Za-z0-9_\/]+$/ { print name ": " reason; next }
    /^Skipped$|: Skipped$/ { getline reason; next }
  ' "$log" | sort -u)
  local count=0
  [ -n "$lines" ] && count=$(wc -l <<<"$lines")
  skipped+=("$2: $count übersprungen")
  [ -n "$lines" ] && while IFS= read -r l; do skipped+=("  $l"); done <<<"$lines"
  return 0
}
report_skips() {
  echo "== Übersprungen"
  printf '%s\n' "${skipped[@]}"
}
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$jobs"
skips "$build" "Normaler Bau"

echo "== Program, tools and tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# Everything but the benchmark; the Debian package test leaves itself out of
# a sanitizer build (tests/package).
asan="$root/build/asan"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALONIX_SANITIZE=ON -DTALONIX_WIDGETS=ON -DTALONIX_BENCH=OFF)
if command -v clang++ >/dev/null && compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "== with the fuzz targets (clang)"
  export CC=clang CXX=clang++
  options+=(-DTALONIX_FUZZ=ON)
fi
cmake -S "$root" -B "$asan" -G Ninja "${options[@]}" >/dev/null
cmake --build "$asan"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks inside Qt and the libraries below it, which are not built with the
# sanitizers, are listed in tests/sanitizer/lsan.supp (each with its reason).
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
ctest --test-dir "$asan" --output-on-failure -j"$jobs"
skips "$asan" "Sanitizer-Bau"
report_skips
