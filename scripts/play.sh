#!/bin/sh
# Builds the game and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/deps.sh build-essential cmake pkg-config libsqlite3-dev libsdl2-dev libsdl2-ttf-dev \
  libpng-dev libcpp-httplib-dev fonts-dejavu-core
build=$root/build
# The build's own lines go to a log; a failure shows its end.
mkdir -p "$build"
log=$build/play-build.log
echo "building the game into $build (log: $log)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_SANITIZE=OFF -DDORVANTI_TESTS=OFF \
         -DDORVANTI_BENCH=OFF -DDORVANTI_SERVER=OFF &&
       cmake --build "$build" -j"$(nproc)"; } > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "play.sh: the build failed; the whole log is $log" >&2
  exit 1
fi
grep -i 'warning:' "$log" | head -n 5 || true
echo "starting the game (--help lists its options)"
if [ -x "$build/desktop/dorvanti" ]; then
  exec "$build/desktop/dorvanti" "$@"
fi
# Built without the desktop app (DORVANTI_DESKTOP=OFF): run the game headless to the menu.
printf 'start\ntick 50\ndump\n' | "$build/dorvanti-headless"
