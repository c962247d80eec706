# Sourced by scripts/server_test.sh once its two servers run ($tmp, $url1, $url2): Debian's
# nginx with the repository's site file (server/deploy/nginx.conf), its upstreams and TLS
# certificate set to this test's own, in front of both servers. Checks that the site and the
# API answer through TLS from both servers, that nginx bounds a body itself, and that a
# client's own X-Forwarded-For does not reach the servers as the address.
nginx_fail() { echo "nginx test: $*" >&2; cat "$tmp/nginx/error.log" >&2 2>/dev/null; exit 1; }
mkdir -p "$tmp/nginx"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -keyout "$tmp/nginx/key.pem" -out "$tmp/nginx/cert.pem" 2>/dev/null
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s#server 127.0.0.1:8080 #server ${url1#http://} #" \
    -e "s#server 127.0.0.1:8081 #server ${url2#http://} #" \
    -e "s#listen 443 ssl http2;#listen 127.0.0.1:$nginx_port ssl http2;#" \
    -e '/listen \[::\]:443/d' \
    -e "s#/etc/ssl/certs/dorvanti.pem#$tmp/nginx/cert.pem#" \
    -e "s#/etc/ssl/private/dorvanti.key#$tmp/nginx/key.pem#" \
    "$root/server/deploy/nginx.conf" > "$tmp/nginx/dorvanti.conf"
grep -q "${url1#http://}" "$tmp/nginx/dorvanti.conf" || nginx_fail "the site file's upstreams moved"
cat > "$tmp/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $tmp/nginx.pid;
error_log $tmp/nginx/error.log;
events { worker_connections 128; }
http {
  log_format upstream '\$upstream_addr \$status';
  access_log $tmp/nginx/access.log upstream;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  include $tmp/nginx/dorvanti.conf;
}
CONF
nginx -p "$tmp/nginx" -e "$tmp/nginx/error.log" -c "$tmp/nginx/nginx.conf" || nginx_fail "did not start"
front="https://127.0.0.1:$nginx_port"
get() { curl -s -k -o "$tmp/nginx/body.txt" -w '%{http_code}' "$@"; }
i=0
until [ "$(get "$front/healthz")" = 200 ]; do
  i=$((i + 1)); [ $i -le 50 ] || nginx_fail "nothing answers at $front"; sleep 0.1
done
[ "$(get "$front/index.html")" = 200 ] || nginx_fail "no site"
cmp -s "$tmp/nginx/body.txt" "$site/index.html" || nginx_fail "the site's page differs"
for n in 1 2 3 4 5 6; do
  [ "$(get "$front/readyz")" = 200 ] || nginx_fail "not ready"
done
grep -q "${url1#http://} 200" "$tmp/nginx/access.log" || nginx_fail "server 1 took nothing"
grep -q "${url2#http://} 200" "$tmp/nginx/access.log" || nginx_fail "server 2 took nothing"
# A new player through nginx, from an address the client names: the servers see nginx's peer.
secret=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
code=$(get -X POST -H 'Content-Type: application/json' -H 'X-Forwarded-For: 10.66.0.1' \
  --data "{\"secret\":\"$secret\",\"name\":\"Vekil Oyuncu\"}" "$front/api/players")
[ "$code" = 201 ] || nginx_fail "a player through nginx: $code $(cat "$tmp/nginx/body.txt")"
player=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["player"])' "$tmp/nginx/body.txt")
[ "$(redis-cli -s "$tmp/redis/redis.sock" exists "dv:rl:new:10.66.0.1")" = 0 ] ||
  nginx_fail "the client's own X-Forwarded-For was taken as its address"
[ "$(redis-cli -s "$tmp/redis/redis.sock" exists "dv:rl:new:127.0.0.1")" = 1 ] ||
  nginx_fail "the address nginx saw was not used"
[ "$(redis-cli -s "$tmp/redis/redis.sock" hget "dv:player:$player" name)" = "Vekil Oyuncu" ] ||
  nginx_fail "the player was not stored"
# nginx refuses a body over its own bound before a server reads it.
head -c 100000 /dev/zero | tr '\0' ' ' > "$tmp/nginx/big.json"
code=$(get -X POST -H 'Content-Type: application/json' --data-binary "@$tmp/nginx/big.json" \
  "$front/api/daily/submit")
[ "$code" = 413 ] || nginx_fail "a 100 kB body through nginx: $code"
kill "$(cat "$tmp/nginx.pid")"
echo "nginx test passed"
