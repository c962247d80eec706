#!/bin/sh
# Fails on any #include that goes against the order of the rooms (README, "How the code is laid
# out"): a file may include its own room and the rooms below it, never one above or beside it.
# Platform libraries stay where they belong: SQLite in local/*_sqlite.cpp, SDL and libpng in the
# desktop app, Emscripten in the browser's back end (tests and benchmarks may use any of them).
#
#   sh scripts/check_layers.sh [ROOT]   checks the tree at ROOT (default: this checkout)
#   sh scripts/check_layers.sh --self-test
#                                       shows that the check fails on an include upwards, beside
#                                       and into an unknown folder, and passes a clean tree
set -eu

# The rooms from the bottom up; rooms on one line stand side by side and may not include
# each other.
ROOMS='engine
platform
bank
game
board
services
scene
render
local
driver
desktop web headless server
tests bench'

check() {
  root=$1
  files=$(cd "$root" && find engine platform bank game board services scene render local driver \
    desktop web headless server tests bench -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
  [ -n "$files" ] || { echo "check_layers: no sources under $root" >&2; return 2; }
  (cd "$root" && printf '%s\n' "$ROOMS" | awk -v files="$files" '
    NR == FNR { for (i = 1; i <= NF; ++i) rank[$i] = NR; next }
    FNR == 1 { room = FILENAME; sub(/\/.*/, "", room) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      target = $0
      sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      if (index(target, "/") == 0) next  # a header beside the file, in its own folder
      to = target; sub(/\/.*/, "", to)
      if (!(to in rank)) {
        printf "%s:%d: includes \"%s\" from %s/, which is no room\n", FILENAME, FNR, target, to
        bad = 1
      } else if (to != room && rank[to] >= rank[room]) {
        printf "%s:%d: %s/ includes \"%s\" from %s/, which is %s\n", FILENAME, FNR, room, target, to,
               rank[to] == rank[room] ? "beside it" : "above it"
        bad = 1
      }
    }
    /^[ \t]*#[ \t]*include[ \t]*</ {
      lib = ""
      if ($0 ~ /<sqlite3\.h>/ && FILENAME !~ /^local\/.*_sqlite\.cpp$/) lib = "SQLite"
      if ($0 ~ /<SDL2?\// && room != "desktop") lib = "SDL"
      if ($0 ~ /<png\.h>/ && room != "desktop") lib = "libpng"
      if ($0 ~ /<emscripten/ && room != "web") lib = "Emscripten"
      if (lib != "" && room != "tests" && room != "bench") {
        printf "%s:%d: %s/ uses %s, which belongs to another room\n", FILENAME, FNR, room, lib
        bad = 1
      }
    }
    END { exit bad }
  ' - $files)
}

self_test() {
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/engine" "$tmp/game" "$tmp/services" "$tmp/desktop" "$tmp/web"
  printf '#pragma once\n' > "$tmp/engine/engine.h"
  printf '#pragma once\n#include "engine/engine.h"\n' > "$tmp/game/oyun.h"
  printf '#include "game/oyun.h"\n#include "services/reklam_yonetici.h"\n' > "$tmp/game/dongu.cpp"
  printf '#pragma once\n#include "game/oyun.h"\n' > "$tmp/services/reklam_yonetici.h"
  printf '#include "services/reklam_yonetici.h"\n#include "game/oyun.h"\n' > "$tmp/desktop/main.cpp"
  failed=0
  expect() {  # expect pass|fail WHAT: runs the check on the tree as it is now
    if check "$tmp" > "$tmp/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" = "$1" ]; then
      echo "ok: $2"
    else
      echo "FAILED: $2 should $1, the check said:" >&2
      cat "$tmp/out" >&2
      failed=1
    fi
  }
  expect fail "the game including the ad manager above it"
  grep -q 'game/dongu.cpp:2: game/ includes "services/reklam_yonetici.h" from services/, which is above it' "$tmp/out" ||
    { echo "FAILED: the message names the file, the line and the rooms" >&2; cat "$tmp/out" >&2; failed=1; }
  printf '#include "game/oyun.h"\n' > "$tmp/game/dongu.cpp"
  expect pass "every include going down"
  printf '#include "desktop/main.h"\n' > "$tmp/web/main.cpp"
  expect fail "the browser including the desktop app beside it"
  rm "$tmp/web/main.cpp"
  printf '#include "headless/driver.h"\n' > "$tmp/services/paylas.cpp"
  expect fail "an include from a folder that is no room"
  rm "$tmp/services/paylas.cpp"
  printf '#include <sqlite3.h>\n' > "$tmp/game/kayit.cpp"
  expect fail "SQLite outside the computer-side store"
  rm "$tmp/game/kayit.cpp"
  expect pass "the clean tree again"
  return $failed
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
  check "$root" && echo "check_layers: every include follows the order of the rooms"
fi
