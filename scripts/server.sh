#!/bin/sh
# Builds the online board's server and the browser game, and starts the server on this machine's
# Redis (Debian's redis-server service, 127.0.0.1:6379, unless --redis says otherwise). Every
# option is passed on (see dorvanti-server --help), for example
#   sh scripts/server.sh --listen 0.0.0.0 --port 8080 --redis /run/redis/redis-server.sock
# The server runs in the foreground (Ctrl+C stops it); `sh scripts/server.sh --stop` stops the
# Redis this script started.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build-server
pidfile=$build/redis/redis.pid

if [ "${1:-}" = "--stop" ]; then
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [ -n "$pid" ] && [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = redis-server ]; then
    kill "$pid" && echo "stopped the redis-server this script started (pid $pid)"
  else
    echo "no redis-server started by this script is running"
  fi
  rm -f "$pidfile"
  exit 0
fi

# What listens on a TCP port of this machine, as "name (pid N)"; empty when nothing does.
holder() {
  ss -Hltnp "sport = :$1" 2>/dev/null | sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\).*/\1 (pid \2)/p' |
    head -n 1
}
sh scripts/deps.sh build-essential cmake pkg-config libsqlite3-dev emscripten python3-fonttools \
  fonts-dejavu-core libcpp-httplib-dev libhiredis-dev nlohmann-json3-dev redis-server libssl-dev libboost-dev
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_BENCH=OFF \
  -DDORVANTI_DESKTOP=OFF
cmake --build "$build" --target dorvanti-server -j"$(nproc)"
[ -f "$build/web/site/index.html" ] || sh web/build.sh "$build"
# No Redis of the machine's own answering (a container has no service manager to start it): a
# Redis of the board's own, kept on disk beside the build, with every acknowledged score synced.
case " $* " in *" --redis "*) ;; *)
  if ! redis-cli -h 127.0.0.1 -p 6379 ping >/dev/null 2>&1; then
    held=$(holder 6379)
    if [ -n "$held" ]; then
      echo "server.sh: 127.0.0.1:6379 is held by $held, which is not a Redis that answers;" \
        "stop it or pass --redis HOST:PORT" >&2
      exit 1
    fi
    mkdir -p "$build/redis"
    redis-server --bind 127.0.0.1 --port 6379 --dir "$build/redis" --appendonly yes \
      --appendfsync always --daemonize yes --logfile "$build/redis/redis.log" --pidfile "$pidfile"
    echo "started redis-server on 127.0.0.1:6379, data in $build/redis" \
      "(sh scripts/server.sh --stop stops it)"
  fi ;;
esac
# The port asked for (the server's default 8080 otherwise): say what holds it, if anything does.
port=8080
prev=
for a in "$@"; do
  [ "$prev" = --port ] && port=$a
  prev=$a
done
held=$([ "$port" = 0 ] || holder "$port")
if [ -n "$held" ]; then
  echo "server.sh: port $port is held by $held; stop it or pass --port N" >&2
  exit 1
fi
exec "$build/server/dorvanti-server" --site "$build/web/site" "$@"
