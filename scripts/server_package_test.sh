#!/bin/sh
# Builds the server's Debian package, checks what it installs (the program, its systemd unit
# checked by systemd-analyze, the options file as a conffile, the nginx example, the site),
# unpacks it into a temporary root as dpkg would, and runs the installed program there on a
# Redis of its own until it answers /readyz; then stops it with SIGTERM and expects exit 0.
# Usage: sh scripts/server_package_test.sh [BUILD_DIR]  (built in BUILD_DIR/server-package)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
top=${1:-$root/build-test}
build=$top/server-package
site=""
[ -f "$top/web/site/index.html" ] && site=$(cd "$top/web/site" && pwd)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_BENCH=OFF \
  -DDORVANTI_DESKTOP=OFF -DDORVANTI_SERVER_PACKAGE=ON -DDORVANTI_SERVER_SITE="$site" >/dev/null
cmake --build "$build" -j"$(nproc)" --target dorvanti-server
rm -f "$build"/dorvanti-server_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/dorvanti-server_*.deb)
fail() { echo "server package test: $*" >&2; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libhiredis0.14 libssl3; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/default/dorvanti-server ||
  fail "/etc/default/dorvanti-server is not a conffile"

. "$root/scripts/server_stack.sh"
stack_start_redis
dpkg -x "$deb" "$tmp/root"
unit=$tmp/root/usr/lib/systemd/system/dorvanti-server.service
for f in usr/bin/dorvanti-server usr/lib/systemd/system/dorvanti-server.service \
         etc/default/dorvanti-server usr/share/doc/dorvanti-server/examples/nginx.conf; do
  [ -s "$tmp/root/$f" ] || fail "$f is not in the package"
done
[ -z "$site" ] || [ -s "$tmp/root/usr/share/dorvanti-server/site/index.html" ] ||
  fail "the site is not in the package"
grep -q '^LimitNOFILE=[0-9]' "$unit" || fail "the unit sets no LimitNOFILE"
grep -q '^EnvironmentFile=-/etc/default/dorvanti-server' "$unit" || fail "the unit reads no options"
# The unit as systemd reads it, against the unpacked root (no running systemd needed), with
# this machine's own targets beside it for the default dependencies.
cp -n /usr/lib/systemd/system/*.target "$tmp/root/usr/lib/systemd/system/"
systemd-analyze verify --root="$tmp/root" /usr/lib/systemd/system/dorvanti-server.service \
  > "$tmp/verify.txt" 2>&1 || { cat "$tmp/verify.txt" >&2; fail "systemd-analyze verify"; }
# A value it cannot parse is only a warning there (and ignored by systemd): none may show.
[ ! -s "$tmp/verify.txt" ] || { cat "$tmp/verify.txt" >&2; fail "systemd-analyze warns"; }

# The options file's own options, with the Redis and ports of this test.
. "$tmp/root/etc/default/dorvanti-server"
opts=$(echo "$DORVANTI_SERVER_OPTS" | sed -e 's/--port [0-9]*/--port 0/' \
  -e "s#--redis [^ ]*#--redis $tmp/redis/redis.sock#" \
  -e 's/--metrics-listen [^ ]*/--metrics-listen 127.0.0.1:0/' \
  -e "s#/usr/share/dorvanti-server/site#$tmp/root/usr/share/dorvanti-server/site#")
[ -n "$site" ] || opts=$(echo "$opts" | sed 's#--site [^ ]*##')
# shellcheck disable=SC2086
stack_start_server 1 "$tmp/root/usr/bin/dorvanti-server" $opts
grep -q ' info open_files limit=' "$tmp/server1.err" || fail "no line on the open-file limit"
code=$(curl -s -o /dev/null -w '%{http_code}' "$url1/readyz")
[ "$code" = 200 ] || fail "the installed server is not ready: $code"
metrics=$(sed -n 's/^metrics on //p' "$tmp/server1.out")
curl -s "$metrics" | grep -q '^dorvanti_open_connections ' || fail "no metrics from $metrics"
kill -TERM "$(cat "$tmp/server1.pid")"
i=0
while kill -0 "$(cat "$tmp/server1.pid")" 2>/dev/null; do
  i=$((i + 1))
  [ $i -le 100 ] || fail "SIGTERM did not stop the installed server"
  sleep 0.05
done
wait "$(cat "$tmp/server1.pid")" 2>/dev/null && status=0 || status=$?
rm -f "$tmp/server1.pid"
[ "$status" = 0 ] || fail "the installed server exited $status after SIGTERM"
echo "server package test: $(basename "$deb") installs, verifies and runs"
