# Sourced by the server's test and load scripts: a Redis of their own on a unix socket in a
# temporary folder (append-only, every write synced) and dorvanti-server processes on free
# loopback ports, all stopped by stack_stop (set as the EXIT trap).
#
#   stack_start_redis         sets $tmp (the folder) and starts Redis at $tmp/redis/redis.sock
#   stack_start_server N SERVER [OPTION...]
#                             starts server N on the Redis and sets urlN
#   stack_stop                stops everything and removes the folder

stack_stop() {
  for f in "$tmp"/server*.pid "$tmp/redis/redis.pid" "$tmp/nginx.pid"; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  # A server killed by the tests leaves its pid file; the others get a moment to go.
  sleep 0.2
  for f in "$tmp"/server*.pid "$tmp/redis/redis.pid" "$tmp/nginx.pid"; do
    [ -f "$f" ] && kill -9 "$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$tmp"
}

stack_start_redis() {
  tmp=$(mktemp -d /tmp/dorvanti-server.XXXXXX)
  trap stack_stop EXIT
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
  stack_i=0
  until [ "$(redis-cli -s "$tmp/redis/redis.sock" ping 2>/dev/null)" = PONG ]; do
    stack_i=$((stack_i + 1))
    [ $stack_i -le 100 ] || { echo "Redis did not start" >&2; cat "$tmp/redis/redis.log" >&2; exit 1; }
    sleep 0.05
  done
}

stack_start_server() {
  # (sh has no local variables: these names are the stack's own.)
  stack_n=$1
  stack_bin=$2
  shift 2
  "$stack_bin" --port 0 --redis "$tmp/redis/redis.sock" "$@" \
    > "$tmp/server$stack_n.out" 2> "$tmp/server$stack_n.err" &
  echo $! > "$tmp/server$stack_n.pid"
  stack_i=0
  until grep -q '^listening on ' "$tmp/server$stack_n.out" 2>/dev/null; do
    stack_i=$((stack_i + 1))
    [ $stack_i -le 100 ] ||
      { echo "server $stack_n did not start" >&2; cat "$tmp/server$stack_n.err" >&2; exit 1; }
    sleep 0.05
  done
  eval "url$stack_n=\$(sed -n 's/^listening on //p' \"\$tmp/server\$stack_n.out\")"
}

# Today's puzzle as the servers count it (UTC), played by the headless driver's human player at
# its own pace: the game's figures, ticks and press log in $tmp/game.json, for the load tools.
stack_play_daily() {
  printf 'date %s\nstart\nplay human daily 1\ndaily-log %s\nreplay %s\n' "$(date -u +%Y-%m-%d)" \
    "$tmp/log.json" "$tmp/log.json" | "$1/dorvanti-headless" > "$tmp/played.txt" 2>/dev/null
  python3 - "$tmp" <<'PY'
import json, sys
tmp = sys.argv[1]
lines = [json.loads(l) for l in open(tmp + "/played.txt") if l.startswith("{")]
game = next(l for l in lines if "timeLeft" in l)
game["ticks"] = next(l for l in lines if "ticks" in l)["ticks"]
game["log"] = json.load(open(tmp + "/log.json"))
json.dump(game, open(tmp + "/game.json", "w"))
PY
}
