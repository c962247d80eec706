#!/bin/sh
# Builds the game and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/deps.sh build-essential cmake pkg-config libsqlite3-dev libsdl2-dev libsdl2-ttf-dev \
  libpng-dev libcpp-httplib-dev fonts-dejavu-core
build=$root/build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_SANITIZE=OFF -DDORVANTI_TESTS=OFF -DDORVANTI_BENCH=OFF \
  -DDORVANTI_SERVER=OFF
cmake --build "$build" -j"$(nproc)"
if [ -x "$build/desktop/dorvanti" ]; then
  exec "$build/desktop/dorvanti" "$@"
fi
# Built without the desktop app (DORVANTI_DESKTOP=OFF): run the game headless to the menu.
printf 'start\ntick 50\ndump\n' | "$build/dorvanti-headless"
