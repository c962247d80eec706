// Benchmarks of the browser version in headless Chromium:
// - the gzipped size of everything a first visit loads (each file compressed alone with
//   gzip -9, as a server would send it): the page's own requests, then with the service worker
//   and the files it keeps for offline play (the whole site);
// - the time from navigation to the first drawn frame, on a first visit (nothing cached) and
//   on a return visit (the service worker serves the files), as medians of several runs;
// - the page's main-thread busy time while the menu stands for 5 s, as a share of one core.
//
//   DORVANTI_NODE_MODULES=build/web/node node web/bench/bench.mjs build/web/site [RUNS]
import { readdirSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

import { serve } from "../serve.mjs";
import { launch } from "../tests/browser.mjs";

const site = resolve(process.argv[2] || "build/web/site");
const runs = Math.max(1, Number(process.argv[3] || 9));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiFirstFrame !== undefined, null, { timeout: 20000 });
  return page.evaluate(() => window.dorvantiFirstFrame);
}

const { server, url } = await serve(site);
try {
  // What a first visit loads, file by file.
  const loaded = new Set();
  {
    const b = await launch();
    b.page.on("requestfinished", (r) => {
      const u = new URL(r.url());
      if (u.origin === new URL(url).origin) loaded.add(u.pathname === "/" ? "/index.html" : u.pathname);
    });
    await firstFrame(b.page, url);
    await b.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    await b.page.waitForTimeout(500);
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  }
  const everything = readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((d) => d.isFile())
    .map((d) => "/" + join(d.path ?? d.parentPath, d.name).slice(site.length + 1))
    .sort();
  let total = 0, raw = 0, all = 0;
  const rows = [];
  for (const path of everything) {
    const body = await readFile(join(site, path));
    const gz = gzipSync(body, { level: 9 }).length;
    all += gz;
    const byPage = loaded.has(path);
    if (byPage) {
      total += gz;
      raw += body.length;
    }
    rows.push(`  ${(path + (byPage ? "" : " (offline copy)")).padEnd(36)} ${String(body.length).padStart(9)} B` +
              `  ${String(gz).padStart(9)} B gzipped`);
  }

  const cold = [], warm = [], idle = [];
  for (let i = 0; i < runs; i++) {
    const b = await launch();
    cold.push(await firstFrame(b.page, url));
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    await b.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    warm.push(await firstFrame(b.page, url));
    // Past the menu's slide-in and the sound's making, the page only keeps its clocks up.
    await b.page.waitForTimeout(1500);
    const cdp = await b.context.newCDPSession(b.page);
    await cdp.send("Performance.enable");
    const busy = async () => (await cdp.send("Performance.getMetrics")).metrics
      .find((m) => m.name === "TaskDuration").value;
    const t0 = await busy();
    await b.page.waitForTimeout(5000);
    idle.push(((await busy()) - t0) / 5 * 100);
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  }

  console.log("files of a first visit:");
  console.log(rows.join("\n"));
  console.log(`the page's requests: ${raw} B, ${total} B gzipped (${(total / 1048576).toFixed(3)} MiB)`);
  console.log(`with the offline copy: ${all} B gzipped (${(all / 1048576).toFixed(3)} MiB)`);
  console.log(`first drawn frame after navigation, median of ${runs}: ` +
              `${median(cold).toFixed(0)} ms first visit, ${median(warm).toFixed(0)} ms return visit`);
  console.log(`  first visit runs: ${cold.map((x) => x.toFixed(0)).join(" ")}`);
  console.log(`  return visit runs: ${warm.map((x) => x.toFixed(0)).join(" ")}`);
  console.log(`main thread busy while the menu stands, median of ${runs}: ${median(idle).toFixed(1)} % of one core`);
} finally {
  server.close();
}
