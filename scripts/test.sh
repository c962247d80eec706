#!/bin/sh
# Builds everything with the sanitizers and runs every test, benchmark smoke run and check.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# What ran and how long each part took, said at the end.
started=$(date +%s)
last=$started
ran=""
done_part() {
  now=$(date +%s)
  ran="$ran
  $(printf '%-62s %5d s' "$1" $((now - last)))"
  last=$now
}
sh scripts/deps.sh build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
  libsqlite3-dev libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core xvfb \
  emscripten nodejs npm chromium python3-fonttools \
  libcpp-httplib-dev libhiredis-dev nlohmann-json3-dev redis-server libssl-dev libboost-dev \
  redis-sentinel nginx systemd curl openssl
build=$root/build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORVANTI_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"
done_part "packages and the native build (sanitizers on)"
# The spelling list the bank is checked against (used by the tests only, never shipped).
if [ ! -f "$build/npm/node_modules/nlptoolkit-dictionary/turkish_dictionary.txt" ]; then
  mkdir -p "$build/npm"
  npm install --prefix "$build/npm" --no-audit --no-fund nlptoolkit-dictionary@1.0.16
fi
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
done_part "ctest: unit, desktop, driver and benchmark smoke tests"
sh scripts/em_check.sh "$build"
done_part "em_check"
# The desktop game as a Debian package, unpacked and run as an installed program.
sh scripts/package_test.sh "$build"
done_part "the Debian package, installed and run"
# The browser version, built with the same generated question table, tested in Chromium.
# The shipped site and the test build beside it (with the test hook the browser scripts read the
# game through); the browser test checks that the shipped one has none of it.
sh web/build.sh "$build" --test
node "$build/web/wasm/web_unit_tests.js"
done_part "the browser build (shipped and test) and its unit tests"
# The browser driver and the accessibility checker, in one install so that neither removes the
# other.
if [ ! -d "$build/web/node/node_modules/playwright-core" ] ||
   [ ! -f "$build/web/node/node_modules/axe-core/axe.min.js" ]; then
  mkdir -p "$build/web/node"
  npm install --prefix "$build/web/node" --no-audit --no-fund playwright-core@1.66.1 axe-core@4.14.1
fi
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/browser_test.mjs
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/browser_fresh_test.mjs
done_part "browser tests in Chromium"
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/access_test.mjs
done_part "keyboard-only and axe-core tests in Chromium"
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/contrast_test.mjs
done_part "contrast measured from screenshots, also with colour-vision deficiencies simulated"
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" node web/tests/text_size_test.mjs
done_part "every screen at the three text sizes in Chromium"
# The saved data through whole-browser kills, an older page's data, two tabs, no IndexedDB.
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_NODE_MODULES="$build/web/node" \
  node web/tests/store_test.mjs
done_part "saved data in the browser: kills, an older page's data, two tabs"
# Dailies played in the browser replay natively, and natively recorded ones in the browser.
DORVANTI_WEB_SITE="$build/web/site-test" DORVANTI_WEB_OUT="$build/web/test" \
  DORVANTI_NODE_MODULES="$build/web/node" DORVANTI_HEADLESS="$build/dorvanti-headless" \
  node web/tests/replay_test.mjs
done_part "dailies replayed between the browser and the native build"
# The online board's server on a Redis of its own, serving the site just built.
sh scripts/server_test.sh "$build"
done_part "the board's server on Redis, and the online browser test"
sh scripts/server_package_test.sh "$build"
done_part "the server's Debian package, its unit checked and the installed program run"
DORVANTI_NODE_MODULES="$build/web/node" node web/bench/bench.mjs "$build/web/site-test" 1
done_part "the browser benchmark's smoke run (no aim judged)"
total=$(( $(date +%s) - started ))
echo "what ran:$ran"
echo "all tests passed in $((total / 60)) min $((total % 60)) s"
