#!/bin/sh
# Builds everything with the sanitizers and runs every test, benchmark smoke run and check.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/deps.sh build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
  libsqlite3-dev libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core xvfb \
  emscripten nodejs npm chromium python3-fonttools \
  libcpp-httplib-dev libhiredis-dev nlohmann-json3-dev redis-server libssl-dev
build=$root/build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORVANTI_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"
# The spelling list the bank is checked against (used by the tests only, never shipped).
if [ ! -f "$build/npm/node_modules/nlptoolkit-dictionary/turkish_dictionary.txt" ]; then
  mkdir -p "$build/npm"
  npm install --prefix "$build/npm" --no-audit --no-fund nlptoolkit-dictionary@1.0.16
fi
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
sh scripts/em_check.sh "$build"
# The desktop game as a Debian package, unpacked and run as an installed program.
sh scripts/package_test.sh "$build"
# The browser version, built with the same generated question table, tested in Chromium.
sh web/build.sh "$build"
node "$build/web/wasm/web_unit_tests.js"
# The browser driver and the accessibility checker, in one install so that neither removes the
# other.
if [ ! -d "$build/web/node/node_modules/playwright-core" ] ||
   [ ! -f "$build/web/node/node_modules/axe-core/axe.min.js" ]; then
  mkdir -p "$build/web/node"
  npm install --prefix "$build/web/node" --no-audit --no-fund playwright-core@1.66.1 axe-core@4.14.1
fi
DORVANTI_WEB_SITE="$build/web/site" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/browser_test.mjs
DORVANTI_WEB_SITE="$build/web/site" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/access_test.mjs
# The saved data through whole-browser kills, an older page's data, two tabs, no IndexedDB.
DORVANTI_WEB_SITE="$build/web/site" DORVANTI_NODE_MODULES="$build/web/node" \
  node web/tests/store_test.mjs
# Dailies played in the browser replay natively, and natively recorded ones in the browser.
DORVANTI_WEB_SITE="$build/web/site" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" DORVANTI_HEADLESS="$build/dorvanti-headless" \
  node web/tests/replay_test.mjs
# The online board's server on a Redis of its own, serving the site just built.
sh scripts/server_test.sh "$build"
DORVANTI_NODE_MODULES="$build/web/node" node web/bench/bench.mjs "$build/web/site" 1
echo "all tests passed"
