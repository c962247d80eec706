#!/bin/sh
# Compiles the platform-independent game code with the browser's compiler (compile only), so
# nothing the browser build cannot take creeps in. Usage: scripts/em_check.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$build/em-check
mkdir -p "$out"
export NODE_PATH=/usr/share/nodejs
failed=0
sources=$(cd "$root" && ls engine/*.cpp platform/*.cpp bank/soru.cpp game/*.cpp board/*.cpp services/*.cpp \
  scene/*.cpp render/*.cpp local/*.cpp | grep -v -E '_sqlite\.cpp$')
for src in $sources; do
  # Coroutines can only come from <experimental/coroutine> in this libc++; its deprecation
  # notice at every co_await is not ours to fix.
  if ! em++ -std=c++20 -Wall -Wextra -Wno-deprecated-experimental-coroutine -I"$root" -I"$build/generated" -c "$root/$src" -o "$out/$(echo "$src" | tr / _).o"; then
    echo "em++ failed: $src" >&2
    failed=1
  fi
done
if [ -f "$build/generated/sorular_tablosu.cpp" ]; then
  em++ -std=c++20 -I"$root" -c "$build/generated/sorular_tablosu.cpp" -o "$out/sorular_tablosu.o" || failed=1
fi
[ $failed -eq 0 ] && echo "em++ check: all platform-independent sources compile"
exit $failed
