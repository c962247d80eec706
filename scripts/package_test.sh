#!/bin/sh
# Builds the Debian package of the desktop game, checks what it installs, unpacks it into a
# temporary root as dpkg would and runs the installed program there without a display.
# Usage: sh scripts/package_test.sh [BUILD_DIR]   (the package is built in BUILD_DIR/package)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}/package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target dorvanti
rm -f "$build"/dorvanti_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/dorvanti_*.deb)
fail() { echo "package test: $*" >&2; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libpng16-16 fonts-dejavu-core; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
dpkg -x "$deb" "$top/root"
for f in usr/bin/dorvanti usr/share/applications/dorvanti.desktop \
         usr/share/icons/hicolor/192x192/apps/dorvanti.png \
         usr/share/icons/hicolor/512x512/apps/dorvanti.png; do
  [ -s "$top/root/$f" ] || fail "$f is not in the package"
done
grep -qx 'Exec=dorvanti' "$top/root/usr/share/applications/dorvanti.desktop" || fail "menu entry"
grep -qx 'Icon=dorvanti' "$top/root/usr/share/applications/dorvanti.desktop" || fail "menu icon"

# `cmake --install` puts the same files under any prefix.
cmake --install "$build" --prefix "$top/local" >/dev/null
[ -x "$top/local/bin/dorvanti" ] || fail "cmake --install left no program"
[ -s "$top/local/share/applications/dorvanti.desktop" ] || fail "cmake --install left no menu entry"

# The installed program plays to its menu and draws it, with no display and a fresh store.
printf 'store %s\nstart\ntick 60\n' "$top/data/prefs.sqlite" > "$top/steps.txt"
mkdir -p "$top/data"
env -u DISPLAY -u WAYLAND_DISPLAY \
  "$top/root/usr/bin/dorvanti" --script "$top/steps.txt" --screenshot "$top/menu.png" \
  2> "$top/stderr.txt" || { cat "$top/stderr.txt" >&2; fail "the installed program failed"; }
[ -s "$top/menu.png" ] || fail "no picture from the installed program"
[ -s "$top/data/prefs.sqlite" ] || fail "the installed program kept no store"
echo "package test: $(basename "$deb") installs and runs"
