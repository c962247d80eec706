// Benchmarks of the browser version in headless Chromium:
// - the gzipped size of everything a first visit loads (each file compressed alone with
//   gzip -9, as a server would send it): the page's own requests, then with the service worker
//   and the files it keeps for offline play (the whole site);
// - the time from navigation to the first drawn frame, on a first visit (nothing cached) and
//   on a return visit (the service worker serves the files), as medians of several runs;
// - the CPU the menu standing for 5 s costs, in the page's renderer process and in the GPU
//   process (which composites), beside two floors measured in the same run: the moving floor
//   (the menu's picture drawn once, its moving parts moved as the game moves them: see
//   MOVING_FLOOR) and the blank floor (a blank canvas of the same size with the same
//   animation-frame loop and nothing drawn); as ratios against both; the same for the menu
//   with every part on the game's canvas (?layers=0), and for a question on the clock against
//   its own moving floor, from 1 s after it showed and again once its opening motions are over;
// - with --trace, where the standing menu's time goes: a Chromium performance trace of 3 s,
//   summed by event name and process, with its layers and on one canvas;
// - with --reduced-motion, all of it with the system asking for reduced motion, where the
//   menu's pulse and wheels stand and only its countdown changes, once a second;
// - with DORVANTI_LIGHTHOUSE naming a folder holding the npm package lighthouse (12), the
//   Lighthouse scores of the page (mobile preset, against the same local server); the whole
//   report goes to report.json in that folder.
//
//   DORVANTI_NODE_MODULES=build/web/node node web/bench/bench.mjs build/web/site-test [RUNS] [--trace]
//     [--reduced-motion]
//
// RUNS 0 measures the sizes alone (and Lighthouse when asked). Lighthouse goes into the build
// folder, never globally:
//   npm install --prefix build/web/lighthouse --no-audit --no-fund lighthouse@12.8.2
//   DORVANTI_LIGHTHOUSE=build/web/lighthouse DORVANTI_NODE_MODULES=build/web/node \
//     node web/bench/bench.mjs build/web/site-test 0
import { readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

import { serve } from "../serve.mjs";
import { chromiumOnPath, FLAGS, launch } from "../tests/browser.mjs";

// The page's test build (the runs read the game through its hook); the sizes and Lighthouse are
// the shipped site's, beside it.
const site = resolve(process.argv[2] || "build/web/site-test");
const shipped = resolve(process.env.DORVANTI_WEB_SHIPPED || site.replace(/-test$/, ""));
const runs = Math.max(0, Number(process.argv.slice(3).find((a) => /^\d+$/.test(a)) ?? 9));
const wantTrace = process.argv.includes("--trace");
const reducedMotion = process.argv.includes("--reduced-motion");

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiFirstFrame !== undefined, null, { timeout: 20000 });
  return page.evaluate(() => window.dorvantiFirstFrame);
}

// The floor: what any page with an animation-frame loop costs, a blank canvas the game's size
// with the game's context options, whose loop draws nothing.
const FLOOR = `<!doctype html><html><head><meta name="viewport" content="width=device-width">
<style>html,body{margin:0;height:100%;background:#141830;overflow:hidden}
canvas{display:block;width:100vw;height:100vh}</style></head><body><canvas></canvas><script>
const c = document.querySelector("canvas");
c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
const ctx = c.getContext("2d", { alpha: false, desynchronized: true });
ctx.fillStyle = "#141830"; ctx.fillRect(0, 0, c.width, c.height);
window.dorvantiFirstFrame = performance.now();
window.dorvantiFloor = true;
function frame(now) { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>`;

// The moving floor: the menu as the game leaves it on its canvas, drawn once, and the parts
// that move on their own as the game's layers (their pictures taken from the game in the same
// run), moved each frame of the game's rate by a transform set from script, the game's own
// mechanism, through the very transforms the game gave them; the boxes the game drew again on
// its canvas meanwhile (a countdown's text) are drawn again once a second, from the picture.
// What no drawing of ours could go below.
const MOVING_FLOOR = (data) => `<!doctype html><html><head><meta name="viewport" content="width=device-width">
<style>html,body{margin:0;height:100%;background:#141830;overflow:hidden}
canvas{display:block;width:100vw;height:100vh}</style></head><body><canvas></canvas><script>
const D = ${JSON.stringify(data)};
const c = document.querySelector("canvas");
c.width = D.width; c.height = D.height;
const ctx = c.getContext("2d", { alpha: false, desynchronized: true });
const picture = new Image();
const layers = D.layers.map((l) => {
  const e = document.createElement("canvas");
  e.width = l.width; e.height = l.height;
  e.style.cssText = "position:fixed;left:0;top:0;pointer-events:none;transform-origin:0 0;width:" +
    l.width + "px;height:" + l.height + "px";
  const img = new Image();
  img.onload = () => e.getContext("2d").drawImage(img, 0, 0);
  img.src = l.url;
  c.after(e);
  return { e, moves: l.moves };
});
let k = 0, last = -1, shown = 0;
function frame(now) {
  requestAnimationFrame(frame);
  if (last >= 0 && now - last < 1000 / D.rate - 4) return;
  last = now;
  k++;
  for (const l of layers) l.e.style.transform = l.moves[k % l.moves.length];
  if (k % D.rate === 0) for (const [x, y, w, h] of D.boxes) ctx.drawImage(picture, x, y, w, h, x, y, w, h);
}
picture.onload = () => {
  ctx.drawImage(picture, 0, 0);
  window.dorvantiFirstFrame = performance.now();
  window.dorvantiFloor = true;
  requestAnimationFrame(frame);
};
picture.src = D.url;
</script></body></html>`;

// What the moving floor is made of, read off the game's page as it stands: its canvas, its
// visible layers with their pictures, and each layer's transforms over `frames` frames.
async function movingParts(page, frames) {
  return page.evaluate(async (frames) => {
    const game = document.getElementById("game");
    const shown = [...document.querySelectorAll("canvas.layer")].filter((e) => e.style.display !== "none");
    const moves = shown.map(() => []);
    const boxes = new Map();
    let drawn = dorvantiTest.draws().game;
    for (let f = 0; f < frames; f++) {
      await new Promise((r) => requestAnimationFrame(r));
      shown.forEach((e, i) => { if (moves[i].at(-1) !== e.style.transform) moves[i].push(e.style.transform); });
      const d = dorvantiTest.draws();
      if (d.game !== drawn) for (const b of d.boxes) boxes.set(b.join(","), b);
      drawn = d.game;
    }
    return {
      width: game.width, height: game.height, url: game.toDataURL(), rate: 30,
      boxes: [...boxes.values()],
      layers: shown.map((e, i) => ({ width: e.width, height: e.height, url: e.toDataURL(), moves: moves[i] })),
    };
  }, frames);
}

// User plus system CPU seconds of this browser's processes of a kind ("renderer",
// "gpu-process"), found by the profile folder on their command lines.
function cpuOf(profile, type) {
  let total = 0;
  const tick = 100;  // USER_HZ on Linux
  for (const pid of readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "latin1");
      if (!cmd.includes(profile) || !cmd.includes(`--type=${type}`)) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(f[11]) + Number(f[12])) / tick;
    } catch { /* gone */ }
  }
  return total;
}

// The CPU a standing page costs over `seconds`: renderer, GPU process and the main thread's
// busy time, each in % of one core.
async function standing(b, seconds) {
  const cdp = await b.context.newCDPSession(b.page);
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const r0 = cpuOf(b.profile, "renderer"), g0 = cpuOf(b.profile, "gpu-process"), t0 = await busy();
  const w0 = performance.now();
  await b.page.waitForTimeout(seconds * 1000);
  const wall = (performance.now() - w0) / 1000;
  const out = {
    renderer: (cpuOf(b.profile, "renderer") - r0) / wall * 100,
    gpu: (cpuOf(b.profile, "gpu-process") - g0) / wall * 100,
    main: ((await busy()) - t0) / wall * 100,
  };
  await cdp.detach();
  return out;
}

// A performance trace of the standing page: complete events summed by process and name.
async function trace(b, seconds) {
  const cdp = await b.context.newCDPSession(b.page);
  const events = [];
  cdp.on("Tracing.dataCollected", (d) => events.push(...d.value));
  const done = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
  await cdp.send("Tracing.start", {
    transferMode: "ReportEvents",
    traceConfig: { includedCategories: ["devtools.timeline", "disabled-by-default-devtools.timeline",
      "blink", "cc", "viz", "gpu", "toplevel", "v8"] },
  });
  await b.page.waitForTimeout(seconds * 1000);
  await cdp.send("Tracing.end");
  await done;
  const names = new Map();
  for (const e of events) if (e.ph === "M" && e.name === "process_name") names.set(e.pid, e.args.name);
  // Self time: an event's duration less that of the events nested in it on its thread.
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== "X" || !e.dur) continue;
    const k = `${e.pid}/${e.tid}`;
    if (!byThread.has(k)) byThread.set(k, []);
    byThread.get(k).push(e);
  }
  const sums = new Map();
  for (const list of byThread.values()) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const stack = [];
    for (const e of list) {
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
      if (stack.length) stack[stack.length - 1].self -= e.dur;
      e.self = e.dur;
      stack.push(e);
    }
    for (const e of list) {
      const k = `${names.get(e.pid) || e.pid}: ${e.name}`;
      sums.set(k, (sums.get(k) || 0) + e.self);
    }
  }
  await cdp.detach();
  return [...sums.entries()].sort((a, b) => b[1] - a[1]).slice(0, 15)
    .map(([k, us]) => `  ${(us / 1000 / seconds).toFixed(1).padStart(7)} ms/s  ${k}`);
}

// Lighthouse's default (mobile) audit of the page, from the npm package in
// $DORVANTI_LIGHTHOUSE, on Debian's Chromium started by Lighthouse's own launcher.
async function lighthouse(url) {
  const from = (p) => import(pathToFileURL(join(resolve(process.env.DORVANTI_LIGHTHOUSE), "node_modules", p)));
  const { default: run } = await from("lighthouse/core/index.js");
  const launcher = await from("chrome-launcher/dist/index.js");
  const chrome = await launcher.launch({
    chromePath: chromiumOnPath(),
    chromeFlags: ["--headless=new", "--no-sandbox", ...FLAGS.filter((f) => f !== "--disable-gpu")],
  });
  try {
    const result = await run(url, {
      port: chrome.port, output: "json", logLevel: "error",
      onlyCategories: ["performance", "accessibility", "best-practices"],
    });
    const lhr = result.lhr;
    writeFileSync(join(process.env.DORVANTI_LIGHTHOUSE, "report.json"), result.report);
    const categories = Object.fromEntries(Object.values(lhr.categories).map((c) => [c.id, c.score]));
    const failed = [];
    for (const c of Object.values(lhr.categories))
      for (const ref of c.auditRefs) {
        const a = lhr.audits[ref.id];
        if (ref.weight > 0 && a.score !== null && a.score < 1)
          failed.push(`${c.id}: ${a.id} (${a.score}) ${a.displayValue || ""}`);
      }
    for (const c of Object.values(lhr.categories))
      if (c.score === null)
        for (const ref of c.auditRefs)
          if (lhr.audits[ref.id].errorMessage) failed.push(`${c.id}: ${ref.id}: ${lhr.audits[ref.id].errorMessage}`);
    const lcp = lhr.audits["largest-contentful-paint"];
    return { categories, failed, lcp: lcp?.displayValue || lcp?.errorMessage };
  } finally {
    await chrome.kill();
  }
}

const { server, url } = await serve(site);
// The same menu with every part drawn on the game's canvas, as before the layers.
const flatUrl = url + "?layers=0";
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
  const everything = readdirSync(shipped, { recursive: true, withFileTypes: true })
    .filter((d) => d.isFile())
    .map((d) => "/" + join(d.path ?? d.parentPath, d.name).slice(shipped.length + 1))
    .sort();
  let total = 0, raw = 0, all = 0;
  const rows = [];
  for (const path of everything) {
    const body = await readFile(join(shipped, path));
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

  const cold = [], warm = [], menu = [], flat = [], moving = [], floor = [], floorFirst = [];
  const inGame = [], inGameLater = [], gameFloor = [];
  let traced = null, tracedFlat = null, tracedGame = null;
  for (let i = 0; i < runs; i++) {
    const b = await launch();
    if (reducedMotion) await b.page.emulateMedia({ reducedMotion: "reduce" });
    // Another origin than the game's, out of its service worker's reach, served by the route.
    const floorUrl = url.replace("127.0.0.1", "localhost") + "floor.html";
    await b.page.route(floorUrl, (r) => r.fulfill({ contentType: "text/html", body: FLOOR }));
    const movingUrl = url.replace("127.0.0.1", "localhost") + "moving-floor.html";
    let parts = null;
    await b.page.route(movingUrl, (r) => r.fulfill({ contentType: "text/html", body: MOVING_FLOOR(parts) }));
    cold.push(await firstFrame(b.page, url));
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    await b.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    warm.push(await firstFrame(b.page, url));
    // Past the menu's slide-in and the sound's making (the music is made a part of a bar per
    // frame, for about 2.5 s after the first picture), the page only keeps its clocks up.
    await b.page.waitForFunction(() => dorvantiTest.web().soundsMade, null, { timeout: 30000, polling: 100 });
    await b.page.waitForTimeout(1500);
    menu.push(await standing(b, 5));
    if (wantTrace && !traced) traced = await trace(b, 3);
    parts = await movingParts(b.page, 120);
    await b.page.goto(flatUrl);
    await b.page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 20000 });
    await b.page.waitForFunction(() => dorvantiTest.web().soundsMade, null, { timeout: 30000, polling: 100 });
    await b.page.waitForTimeout(1500);
    flat.push(await standing(b, 5));
    if (wantTrace && !tracedFlat) tracedFlat = await trace(b, 3);
    await firstFrame(b.page, movingUrl);
    if (await b.page.evaluate(() => !window.dorvantiFloor)) throw new Error("the moving floor did not load");
    await b.page.waitForTimeout(1500);
    moving.push(await standing(b, 5));
    // A question on the clock: a normal game's first question, before DUR.
    await b.page.goto(url);
    await b.page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 20000 });
    await b.page.waitForTimeout(1500);
    await b.page.keyboard.press("1");
    await b.page.waitForFunction(() => dorvantiTest.state().oyunDurumu === 10, null, { timeout: 10000, polling: 100 });
    await b.page.waitForTimeout(1000);
    inGame.push(await standing(b, 5));
    if (wantTrace && !tracedGame) tracedGame = await trace(b, 3);
    // The same question once its opening motions are over (the cells pop in and the buttons
    // grow for about 3 s after the board shows): only the countdowns change, once a second.
    inGameLater.push(await standing(b, 5));
    parts = await movingParts(b.page, 120);
    await firstFrame(b.page, movingUrl);
    await b.page.waitForTimeout(1500);
    gameFloor.push(await standing(b, 5));
    floorFirst.push(await firstFrame(b.page, floorUrl));
    if (await b.page.evaluate(() => !window.dorvantiFloor)) throw new Error("the floor page did not load");
    await b.page.waitForTimeout(1500);
    floor.push(await standing(b, 5));
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  }
  const ratio = (of, key, against = moving) => {
    const m = median(of.map((x) => x[key])), f = median(against.map((x) => x[key]));
    const z = median(floor.map((x) => x[key]));
    return `${m.toFixed(1)} % against ${f.toFixed(1)} % moving floor (${(m / Math.max(f, 0.01)).toFixed(2)} x), ` +
           `${z.toFixed(1)} % blank floor (${(m / Math.max(z, 0.01)).toFixed(2)} x)`;
  };

  let scores = null;
  if (process.env.DORVANTI_LIGHTHOUSE) {
    const page = await serve(shipped);
    try {
      scores = await lighthouse(page.url);
    } finally {
      page.server.close();
    }
  }

  console.log("files of a first visit:");
  console.log(rows.join("\n"));
  console.log(`the page's requests: ${raw} B, ${total} B gzipped (${(total / 1048576).toFixed(3)} MiB)`);
  console.log(`with the offline copy: ${all} B gzipped (${(all / 1048576).toFixed(3)} MiB)`);
  if (runs > 0) {
    console.log(`first drawn frame after navigation, median of ${runs}: ` +
                `${median(cold).toFixed(0)} ms first visit, ${median(warm).toFixed(0)} ms return visit`);
    console.log(`  first visit runs: ${cold.map((x) => x.toFixed(0)).join(" ")}`);
    console.log(`  return visit runs: ${warm.map((x) => x.toFixed(0)).join(" ")}`);
    console.log(`  the floor page's first frame (a later visit, its page from memory): ` +
                `${median(floorFirst).toFixed(0)} ms; the game's return visit ` +
                `${(median(warm) / Math.max(median(floorFirst), 1)).toFixed(2)} x that`);
    console.log(`the menu standing 5 s${reducedMotion ? " (reduced motion)" : ""} against the ` +
                `moving floor (its moving parts moved as the game moves them) and the blank floor, ` +
                `medians of ${runs}, % of one core:`);
    console.log(`  renderer process: ${ratio(menu, "renderer")}`);
    console.log(`  GPU process:      ${ratio(menu, "gpu")}`);
    console.log(`  main thread busy: ${ratio(menu, "main")}`);
    console.log(`the same menu with every part on the game's canvas (?layers=0):`);
    console.log(`  renderer process: ${ratio(flat, "renderer")}`);
    console.log(`  GPU process:      ${ratio(flat, "gpu")}`);
    console.log(`  main thread busy: ${ratio(flat, "main")}`);
    console.log(`a question on the clock (a normal game's first, before DUR), 5 s, against its moving floor:`);
    console.log(`  renderer process: ${ratio(inGame, "renderer", gameFloor)}`);
    console.log(`  GPU process:      ${ratio(inGame, "gpu", gameFloor)}`);
    console.log(`  main thread busy: ${ratio(inGame, "main", gameFloor)}`);
    console.log(`the same question 6 s or more after it showed, its opening motions over, against the same floor:`);
    console.log(`  renderer process: ${ratio(inGameLater, "renderer", gameFloor)}`);
    console.log(`  GPU process:      ${ratio(inGameLater, "gpu", gameFloor)}`);
    console.log(`  main thread busy: ${ratio(inGameLater, "main", gameFloor)}`);
    const row = (x) => `${x.renderer.toFixed(1)}/${x.gpu.toFixed(1)}/${x.main.toFixed(1)}`;
    console.log(`  menu runs (renderer/GPU/main): ${menu.map(row).join(" ")}`);
    console.log(`  menu on one canvas runs: ${flat.map(row).join(" ")}`);
    console.log(`  moving floor runs: ${moving.map(row).join(" ")}`);
    console.log(`  blank floor runs: ${floor.map(row).join(" ")}`);
    console.log(`  game runs: ${inGame.map(row).join(" ")}; later: ${inGameLater.map(row).join(" ")}; ` +
                `its floor: ${gameFloor.map(row).join(" ")}`);
  }
  if (traced) console.log("where the standing menu's time goes (self time, trace of 3 s):\n" + traced.join("\n"));
  if (tracedFlat) console.log("... and on one canvas (?layers=0):\n" + tracedFlat.join("\n"));
  if (tracedGame) console.log("a question on the clock:\n" + tracedGame.join("\n"));
  if (scores) {
    console.log("Lighthouse (mobile preset): " + Object.entries(scores.categories)
      .map(([k, v]) => `${k} ${v}`).join(", ") + (scores.lcp ? `; LCP ${scores.lcp}` : ""));
    for (const f of scores.failed) console.log("  below 1: " + f);
  }
} finally {
  server.close();
}
