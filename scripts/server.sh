#!/bin/sh
# Builds the online board's server and the browser game, and starts the server on this machine's
# Redis (Debian's redis-server service, 127.0.0.1:6379, unless --redis says otherwise). Every
# option is passed on (see dorvanti-server --help), for example
#   sh scripts/server.sh --listen 0.0.0.0 --port 8080 --redis /run/redis/redis-server.sock
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/deps.sh build-essential cmake pkg-config libsqlite3-dev emscripten python3-fonttools \
  fonts-dejavu-core libcpp-httplib-dev libhiredis-dev nlohmann-json3-dev redis-server libssl-dev libboost-dev
build=$root/build-server
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_BENCH=OFF \
  -DDORVANTI_DESKTOP=OFF
cmake --build "$build" --target dorvanti-server -j"$(nproc)"
[ -f "$build/web/site/index.html" ] || sh web/build.sh "$build"
# No Redis of the machine's own answering (a container has no service manager to start it): a
# Redis of the board's own, kept on disk beside the build, with every acknowledged score synced.
case " $* " in *" --redis "*) ;; *)
  if ! redis-cli -h 127.0.0.1 -p 6379 ping >/dev/null 2>&1; then
    mkdir -p "$build/redis"
    redis-server --bind 127.0.0.1 --port 6379 --dir "$build/redis" --appendonly yes \
      --appendfsync always --daemonize yes --logfile "$build/redis/redis.log"
    echo "started redis-server on 127.0.0.1:6379, data in $build/redis"
  fi ;;
esac
exec "$build/server/dorvanti-server" --site "$build/web/site" "$@"
