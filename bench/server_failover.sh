#!/bin/sh
# A failover under load, by hand: a Release build, a main Redis, its replica and three
# Sentinels on free loopback ports, one server asking Sentinel for the main, N submissions at
# 500/s (each answered 503 sent again with its id, as the clients do), and the main killed with
# SIGKILL five seconds in. Prints how long the 503s lasted and checks that the new main holds
# every acknowledged score. Everything started here is stopped at the end.
#
#   sh bench/server_failover.sh [N]   (default 10000)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-10000}
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTI_TESTS=OFF -DDORVANTI_DESKTOP=OFF >/dev/null
cmake --build "$build" --target dorvanti-server dorvanti-headless dorvanti_server_load -j5 >/dev/null 2>&1
. "$root/scripts/server_stack.sh"
stack_start_redis   # the stack's own Redis is left unused; its folder holds the rest
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
main=$(free_port)
replica=$(free_port)
for name in main replica; do
  port=$(eval echo "\$$name")
  mkdir -p "$tmp/$name"
  extra=""
  [ $name = replica ] && extra="--replicaof 127.0.0.1 $main"
  # shellcheck disable=SC2086
  redis-server --port "$port" --bind 127.0.0.1 --dir "$tmp/$name" --appendonly yes \
    --appendfsync always --daemonize yes --pidfile "$tmp/server-$name.pid" \
    --logfile "$tmp/$name.log" $extra
done
sentinels=""
for i in 1 2 3; do
  port=$(free_port)
  printf 'port %s\nbind 127.0.0.1\ndir %s\ndaemonize yes\npidfile %s\nlogfile %s\n' \
    "$port" "$tmp" "$tmp/server-sentinel$i.pid" "$tmp/sentinel$i.log" > "$tmp/sentinel$i.conf"
  printf 'sentinel monitor dv 127.0.0.1 %s 2\nsentinel down-after-milliseconds dv 1000\n' \
    "$main" >> "$tmp/sentinel$i.conf"
  printf 'sentinel failover-timeout dv 5000\n' >> "$tmp/sentinel$i.conf"
  redis-sentinel "$tmp/sentinel$i.conf"
  sentinels="$sentinels${sentinels:+,}127.0.0.1:$port"
done
i=0
until redis-cli -p "$replica" info replication | grep -q master_link_status:up &&
      [ "$(redis-cli -p "${sentinels##*:}" sentinel sentinels dv | grep -c '^ip$')" -ge 2 ]; do
  i=$((i + 1)); [ $i -le 300 ] || { echo "the replica and Sentinels did not meet" >&2; exit 1; }
  sleep 0.1
done

stack_play_daily "$build"
stack_start_server 1 "$build/server/dorvanti-server" --redis-sentinel "$sentinels" \
  --redis-master dv --redis-timeout-ms 300 --test-clock --player-rate 1000000 \
  --address-rate 100000000 --players-per-address 100000000

echo "== $n submissions at 500/s, the main Redis killed 5 s in"
"$build/bench/dorvanti_server_load" "$tmp/game.json" "$url1" --submissions "$n" --clients 64 \
  --rate 500 --resend --kill-at 5 "$(cat "$tmp/server-main.pid")" || true
puzzle=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["log"]["puzzle"])' "$tmp/game.json")
echo "new main: $(redis-cli -p "$replica" role | head -1); board holds $(redis-cli -p "$replica" zcard "dv:tboard:$puzzle") of $n"
grep -h 'redis_main\|replica_missing' "$tmp/server1.err" | head -3
