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
. "$root/scripts/server_stack.sh"
stack_start_redis

# The page's test build when there is one: the online test reads the game through its hook.
site="$build/web/site-test"
[ -f "$site/index.html" ] || site="$build/web/site"
if [ ! -f "$site/index.html" ]; then
  site="$tmp/site"
  mkdir -p "$site"
  echo '<!doctype html><title>Dorvanti</title>' > "$site/index.html"
fi
for n in 1 2; do
  stack_start_server $n "$build/server/dorvanti-server" --site "$site" --threads 8 \
    --test-clock --trust-forwarded
done

export DORVANTI_SERVER_URL="$url1" DORVANTI_SERVER_URL2="$url2"
export DORVANTI_SERVER_LOG="$tmp/server1.err" DORVANTI_SITE="$site"
export DORVANTI_REDIS_SOCKET="$tmp/redis/redis.sock" DORVANTI_REDIS_CONF="$tmp/redis/redis.conf"
export DORVANTI_REDIS_PIDFILE="$tmp/redis/redis.pid"
"$build/server/dorvanti_server_tests"
. "$root/scripts/server_nginx_test.sh"

if [ -f "$root/web/tests/online_test.mjs" ]; then
  DORVANTI_NODE_MODULES="$build/web/node" DORVANTI_WEB_OUT="$build/web/test" \
    node "$root/web/tests/online_test.mjs"
fi
echo "server tests passed"
