#!/bin/sh
# The online board's load run, by hand: a Release build, a Redis of its own on a unix socket
# (append-only, every write synced, as in the tests), two servers on loopback, one honest game
# recorded by the headless driver's human player (a ranked try: its board write is measured), then
#   - redis-benchmark's sorted-set writes per second on the same Redis,
#   - N submissions from 64 clients as fast as they go, and N more paced at 500/s;
#   - on one server: N at 1,000/s; N at 500/s beside 10,000 idle kept-alive connections (and
#     the server's memory with them); N at 500/s beside 200 connections sending a byte a second.
# Everything started here is stopped at the end.
#
#   sh bench/server_load.sh [N]   (default 20000)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-20000}
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_DESKTOP=OFF >/dev/null
cmake --build "$build" --target dorvanti-server dorvanti-headless dorvanti_server_load -j5 >/dev/null 2>&1
. "$root/scripts/server_stack.sh"
stack_start_redis
sock="$tmp/redis/redis.sock"

echo "== Redis sorted-set writes (redis-benchmark, 50 clients, appendfsync always)"
redis-benchmark -s "$sock" -q -n 200000 -c 50 -r 1000000 \
  zadd dv:bench:board __rand_int__ member:__rand_int__ | tr '\r' '\n' | tail -n 1
redis-benchmark -s "$sock" -q -n 200000 -c 50 -r 1000000 -P 16 \
  zadd dv:bench:board2 __rand_int__ member:__rand_int__ | tr '\r' '\n' | tail -n 1 |
  sed 's/^/pipelined 16: /'
redis-cli -s "$sock" del dv:bench:board dv:bench:board2 >/dev/null

# Today's puzzle as the servers count it (UTC), played by the human player at its own pace.
stack_play_daily "$build"

for i in 1 2; do
  stack_start_server $i "$build/server/dorvanti-server" --test-clock --keep-alive-timeout 600 \
    --player-rate 1000000 --address-rate 100000000 --players-per-address 100000000
done

echo "== $n submissions, 64 clients, two servers, as fast as they go"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" "$url2" --submissions "$n" --clients 64
echo "== $n submissions, 64 clients, two servers, paced at 500/s"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" "$url2" --submissions "$n" --clients 64 --rate 500
echo "== $n submissions, 64 clients, one server, paced at 1,000/s"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" --submissions "$n" --clients 64 --rate 1000
echo "== $n submissions at 500/s, one server holding 10,000 idle kept-alive connections"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" --submissions "$n" --clients 64 --rate 500 \
  --idle 10000 --pid "$(cat "$tmp/server1.pid")"
echo "== $n submissions at 500/s, one server beside 200 connections sending a byte a second"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" --submissions "$n" --clients 64 --rate 500 \
  --slow 200
