#!/bin/sh
# Runs the online board's server tests against real parts: a Redis of its own on a unix socket
# (append-only, every write synced), two dorvanti-server processes on loopback, the server's
# tests, then the browser's online test when there is one. Everything started here is stopped
# at the end, also when a step fails. Installs nothing (scripts/test.sh does).
#
#   sh scripts/server_test.sh BUILD   BUILD holds server/dorvanti-server and its tests
set -eu
[ $# -eq 1 ] || { echo "usage: sh scripts/server_test.sh BUILD" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
tmp=$(mktemp -d /tmp/dorvanti-server-test.XXXXXX)

stop() {
  for f in "$tmp"/server*.pid "$tmp/redis/redis.pid"; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  # A server killed by the tests leaves its pid file; the others get a moment to go.
  sleep 0.2
  for f in "$tmp"/server*.pid "$tmp/redis/redis.pid"; do
    [ -f "$f" ] && kill -9 "$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 1' INT TERM

mkdir -p "$tmp/redis"
cat > "$tmp/redis/redis.conf" <<CONF
port 0
unixsocket $tmp/redis/redis.sock
unixsocketperm 700
dir $tmp/redis
appendonly yes
appendfsync always
save ""
daemonize yes
pidfile $tmp/redis/redis.pid
logfile $tmp/redis/redis.log
CONF
redis-server "$tmp/redis/redis.conf"
i=0
until [ "$(redis-cli -s "$tmp/redis/redis.sock" ping 2>/dev/null)" = PONG ]; do
  i=$((i + 1))
  [ $i -le 100 ] || { echo "server_test: Redis did not start" >&2; cat "$tmp/redis/redis.log" >&2; exit 1; }
  sleep 0.05
done

site="$build/web/site"
if [ ! -f "$site/index.html" ]; then
  site="$tmp/site"
  mkdir -p "$site"
  echo '<!doctype html><title>Dorvanti</title>' > "$site/index.html"
fi

# start_server N: starts server N on a free loopback port and sets urlN.
start_server() {
  "$build/server/dorvanti-server" --port 0 --redis "$tmp/redis/redis.sock" --site "$site" \
    --threads 8 --test-clock --trust-forwarded > "$tmp/server$1.out" 2> "$tmp/server$1.err" &
  echo $! > "$tmp/server$1.pid"
  i=0
  until grep -q '^listening on ' "$tmp/server$1.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "server_test: server $1 did not start" >&2; cat "$tmp/server$1.err" >&2; exit 1; }
    sleep 0.05
  done
  eval "url$1=\$(sed -n 's/^listening on //p' \"\$tmp/server\$1.out\")"
}
start_server 1
start_server 2

export DORVANTI_SERVER_URL="$url1" DORVANTI_SERVER_URL2="$url2"
export DORVANTI_SERVER_LOG="$tmp/server1.err" DORVANTI_SITE="$site"
export DORVANTI_REDIS_SOCKET="$tmp/redis/redis.sock" DORVANTI_REDIS_CONF="$tmp/redis/redis.conf"
export DORVANTI_REDIS_PIDFILE="$tmp/redis/redis.pid"
"$build/server/dorvanti_server_tests"

if [ -f "$root/web/tests/online_test.mjs" ]; then
  DORVANTI_NODE_MODULES="$build/web/node" DORVANTI_WEB_OUT="$build/web/test" \
    node "$root/web/tests/online_test.mjs"
fi
echo "server tests passed"
