#!/bin/sh
# The online board's load run, by hand: a Release build, a Redis of its own on a unix socket
# (append-only, every write synced, as in the tests), two servers on loopback, one honest game
# recorded by the headless driver's perfect player, then
#   - redis-benchmark's sorted-set writes per second on the same Redis,
#   - SUBMISSIONS submissions from 64 clients as fast as they go, and again paced at 500/s.
# Everything started here is stopped at the end.
#
#   sh bench/server_load.sh [SUBMISSIONS]   (default 20000)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-20000}
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_DESKTOP=OFF >/dev/null
cmake --build "$build" --target dorvanti-server dorvanti-headless dorvanti_server_load -j5 >/dev/null
tmp=$(mktemp -d /tmp/dorvanti-server-load.XXXXXX)
stop() {
  for f in "$tmp"/server*.pid "$tmp/redis.pid"; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  sleep 0.2
  rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 1' INT TERM

cat > "$tmp/redis.conf" <<CONF
port 0
unixsocket $tmp/redis.sock
dir $tmp
appendonly yes
appendfsync always
save ""
daemonize yes
pidfile $tmp/redis.pid
logfile $tmp/redis.log
CONF
redis-server "$tmp/redis.conf"
until [ "$(redis-cli -s "$tmp/redis.sock" ping 2>/dev/null)" = PONG ]; do sleep 0.05; done

echo "== Redis sorted-set writes (redis-benchmark, 50 clients, appendfsync always)"
redis-benchmark -s "$tmp/redis.sock" -q -n 200000 -c 50 -r 1000000 \
  zadd dv:bench:board __rand_int__ member:__rand_int__
redis-benchmark -s "$tmp/redis.sock" -q -n 200000 -c 50 -r 1000000 -P 16 \
  zadd dv:bench:board2 __rand_int__ member:__rand_int__ | sed 's/^/pipelined 16: /'
redis-cli -s "$tmp/redis.sock" del dv:bench:board dv:bench:board2 >/dev/null

# Today's puzzle as the servers count it (UTC), played by the perfect player.
date=$(date -u +%Y-%m-%d)
printf 'date %s\nstart\nplay perfect daily 1\n' "$date" | "$build/dorvanti-headless" 2>/dev/null |
  grep '"log"' | tail -n 1 > "$tmp/game.json"

for i in 1 2; do
  "$build/server/dorvanti-server" --port 0 --redis "$tmp/redis.sock" --threads 16 --test-clock \
    --player-rate 1000000 --address-rate 100000000 --players-per-address 100000000 \
    > "$tmp/server$i.out" 2> "$tmp/server$i.err" &
  echo $! > "$tmp/server$i.pid"
  until grep -q '^listening on ' "$tmp/server$i.out" 2>/dev/null; do sleep 0.05; done
done
url1=$(sed -n 's/^listening on //p' "$tmp/server1.out")
url2=$(sed -n 's/^listening on //p' "$tmp/server2.out")

echo "== $n submissions, 64 clients, two servers, as fast as they go"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" "$url2" --submissions "$n" --clients 64
# A new day's board for the paced run would need another puzzle: the same players cannot
# submit twice, so the paced run makes players of its own.
echo "== $n submissions, 64 clients, two servers, paced at 500/s"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" "$url2" --submissions "$n" --clients 64 --rate 500
