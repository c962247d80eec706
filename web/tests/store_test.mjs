// The browser's saved data in a real Chromium: a whole browser killed at random moments of
// scripted games keeps every save the page had seen land; a visit with an older page's
// localStorage moves it in once; two tabs keep each other's saves; a browser without IndexedDB
// says so and plays on.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_NODE_MODULES=build/web/node \
//   node web/tests/store_test.mjs
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { serve } from "../serve.mjs";
import { FLAGS, chromiumOnPath, launch, playwright } from "./browser.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
let server, url;

before(async () => {
  ({ server, url } = await serve(site));
});
after(() => server?.close());

const started = (p) =>
  p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 20000 });
const state = (p) => p.evaluate(() => dorvantiTest.state());

async function tap(p, path) {
  const c = await p.evaluate((x) => dorvantiTest.centre(x), path);
  if (c) await p.mouse.click(c.x, c.y);
  return !!c;
}

// One step of a player who knows every answer: starts a fast game from the menu, stops the
// clock, taps the answer's letters, and starts again from the game-over panel.
async function playStep(p) {
  const s = await state(p);
  const can = new Set(s.interactable);
  if (can.has("DestekOlma")) return tap(p, "DestekOlma");
  if (s.oyunDurumu === 1) return tap(p, "HizliOyun");
  if (s.oyunDurumu === 10) return tap(p, "goDur");
  if (s.oyunDurumu === 12) {
    const used = new Set(s.iCevapVerenPetek);
    const typed = s.sCevap.filter((x) => x !== "" && x !== " ").length;
    const letter = [...s.sKelime][typed];
    const cell = s.sPetek.findIndex((l, i) => l === letter && !used.has(i));
    return cell >= 0 && tap(p, `cells/${cell}`);
  }
  if (can.has("TekrarOyna")) return tap(p, "TekrarOyna");
  return false;
}

// ---- a whole browser killed ----------------------------------------------------------------

// Chromium in a process group of its own on a kept profile, reached over its DevTools socket,
// so that one signal to the group kills every process of it, as a crash or a power cut would.
async function startChromium(profile) {
  const child = spawn(chromiumOnPath(), [
    ...FLAGS, "--headless=new", "--no-sandbox", `--user-data-dir=${profile}`,
    "--remote-debugging-port=0", "--window-size=405,720", "about:blank",
  ], { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolveWs, reject) => {
    let err = "";
    const timer = setTimeout(() => reject(new Error("no DevTools address: " + err)), 20000);
    child.stderr.on("data", (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) {
        clearTimeout(timer);
        resolveWs(m[1]);
      }
    });
    child.on("exit", () => reject(new Error("chromium ended: " + err)));
  });
  child.stderr.resume();
  const browser = await playwright().chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || (await context.newPage());
  return { child, browser, page };
}

function killGroup(child) {
  return new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) return done();
    child.once("exit", () => done());
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch (e) {
      done();
    }
  });
}

test("a whole browser killed at random moments keeps every save that had landed", async () => {
  const profile = mkdtempSync(join(tmpdir(), "dorvanti-kill-"));
  const rounds = 6;
  // Per key, the texts it may hold at the next visit: the last one seen landed, or one set
  // after it (which may have landed unseen).
  let expect = new Map();
  let checked = 0, landedSeen = 0, kills = 0, oldest = [];
  const deadline = Date.now() + 150000;
  try {
    for (let round = 0; round <= rounds && Date.now() < deadline; round++) {
      const { child, browser, page } = await startChromium(profile);
      try {
        await page.addInitScript(() => { window.dorvantiRecordSaves = true; });
        await page.goto(url);
        await started(page);
        for (const [key, allowed] of expect) {
          const now = await page.evaluate((k) => dorvantiTest.stored(k), key);
          assert.ok(allowed.includes(now),
                    `round ${round}: ${key} is ${JSON.stringify(now).slice(0, 120)}, landed as ` +
                    `one of ${allowed.length}: ${JSON.stringify(allowed).slice(0, 240)}`);
          checked++;
        }
        if (round === rounds) break;
        // Play for a random stretch, reading the page's record of sets and of what landed.
        const sets = [];
        let landed = 0;
        const landedAt = new Map();  // seq -> when it was seen landed
        const killAt = Date.now() + 1500 + Math.random() * 6000;
        while (Date.now() < killAt) {
          await playStep(page).catch(() => {});
          // The player also flips the sound now and then (F5's switch): a save each time.
          if (Math.random() < 0.3)
            await tap(page, "goOyun_Ust/SesButon").then((t) => t || tap(page, "goMenu/SesButon"))
              .catch(() => {});
          const r = await page.evaluate(() => dorvantiTest.takeSaves());
          sets.push(...r.sets);
          if (r.landed > landed) {
            landedAt.set(r.landed, Date.now());
            landed = r.landed;
          }
          await page.waitForTimeout(20 + Math.random() * 40);
        }
        const r = await page.evaluate(() => dorvantiTest.takeSaves());
        sets.push(...r.sets);
        if (r.landed > landed) landedAt.set(r.landed, Date.now()), landed = r.landed;
        await killGroup(child);
        kills++;
        // The next visit must show, for every key, its last landed text or a later one.
        const next = new Map(expect);
        const byKey = new Map();
        for (const [seq, key, value] of sets) {
          if (!byKey.has(key)) byKey.set(key, []);
          byKey.get(key).push([seq, value]);
        }
        for (const [key, list] of byKey) {
          const done = list.filter(([seq]) => seq <= landed);
          const later = list.filter(([seq]) => seq > landed).map(([, v]) => v);
          if (done.length) {
            next.set(key, [done[done.length - 1][1], ...later]);
            landedSeen++;
          } else {
            next.set(key, [...(expect.get(key) || []), ...later]);
          }
        }
        // How long before the kill the newest landed save had landed.
        const last = Math.max(0, ...landedAt.values());
        if (last) oldest.push(Date.now() - last);
        expect = next;
      } finally {
        await browser.close().catch(() => {});
        await killGroup(child);
      }
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
  oldest.sort((x, y) => x - y);
  console.log(`# ${kills} kills, ${landedSeen} keys seen landed, ${checked} values checked; ` +
              `the newest landed save was ${oldest[Math.floor(oldest.length / 2)]} ms old at the ` +
              `median kill, ${oldest[oldest.length - 1]} ms at most`);
  assert.ok(kills >= 3, "several rounds ran");
  assert.ok(landedSeen > 0 && checked > 0, "saves landed and were checked");
});

// ---- an older page's data -----------------------------------------------------------------

test("a visit with an older page's localStorage moves it in once, its pending group first", async (t) => {
  const b = await launch();
  t.after(async () => {
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  });
  const p = b.page;
  // What the page before IndexedDB left: its preferences, the statistics, the boards and the
  // reminders, and a record group it was writing when the tab was closed (its journal).
  await p.goto(url + "manifest.webmanifest");
  await p.evaluate(() => {
    localStorage.setItem("dorvanti.format", "1");
    localStorage.setItem("RkN", "i2500");
    localStorage.setItem("ssa", "i" + 2500 * 1453);
    localStorage.setItem("SrN", "i" + 100 * 1453);
    localStorage.setItem("RkH", "i1000");
    localStorage.setItem("yarS", "i" + 3 * 1453);
    localStorage.setItem("sss", "i1");
    localStorage.setItem("cikan4", "s*10000*10031");
    localStorage.setItem("dorvanti.skorlar", "dorvanti_hizli\tAyşe\t1300005\n");
    localStorage.setItem("dorvanti.hatirlatmalar", "7\t1\t4102444800\tDorvanti\tHadi\n");
    // Today's series already made, so this visit keeps it.
    const d = new Date(), two = (n) => String(n).padStart(2, "0");
    localStorage.setItem("kobmsjtrh", `s${two(d.getDate())} / ${two(d.getMonth() + 1)} / ${d.getFullYear()}`);
    localStorage.setItem("dorvanti.journal",
                         "RkH\ti1300\nssb\ti" + 1300 * 1453 + "\nSrH\ti" + 65 * 1453 + "\n");
  });
  await p.goto(url);
  await started(p);
  const s = await state(p);
  assert.equal(s.rekorNormal, 2500);
  assert.equal(s.rekorSureNormal, 100);
  assert.equal(s.rekorHizli, 1300, "the pending group was applied first");
  assert.equal(s.rekorSureHizli, 65);
  assert.equal(s.iYardim, 3);
  assert.equal(s.prefs.cikan4, "*10000*10031");
  const store = await p.evaluate(() => dorvantiTest.store());
  assert.equal(store.mode, "idb");
  assert.equal(store.persistAsked, true, "persistent storage was asked for");
  const moved = await p.evaluate(() => [dorvantiTest.stored("dorvanti.skorlar"),
                                        dorvantiTest.stored("dorvanti.hatirlatmalar"),
                                        dorvantiTest.stored("dorvanti.journal")]);
  assert.equal(moved[0], "dorvanti_hizli\tAyşe\t1300005\n");
  assert.equal(moved[1], "7\t1\t4102444800\tDorvanti\tHadi\n");
  assert.equal(moved[2], null);
  const log = await p.evaluate(() => dorvantiTest.log());
  assert.equal(log.filter((l) => l.includes("from localStorage into IndexedDB")).length, 1);
  // Once: a change in the new store is not undone by the old data at the next visit, which
  // stays in localStorage as it was.
  await tap(p, "goMenu/SesButon");
  await p.waitForFunction(() => dorvantiTest.store().state === 0 &&
                                dorvantiTest.stored("sss") === "i0", null, { timeout: 5000 });
  await p.reload();
  await started(p);
  assert.equal(await p.evaluate(() => dorvantiTest.stored("sss")), "i0");
  assert.equal(await p.evaluate(() => localStorage.getItem("sss")), "i1");
  const again = await p.evaluate(() => dorvantiTest.log());
  assert.equal(again.filter((l) => l.includes("from localStorage into IndexedDB")).length, 0);
});

// ---- two tabs ---------------------------------------------------------------------------------

test("two tabs of the game keep each other's games, records and stocks", async (t) => {
  const b = await launch();
  t.after(async () => {
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  });
  const one = b.page;
  const two = await b.context.newPage();
  await one.goto(url);
  await started(one);
  await two.goto(url);
  await started(two);
  // A whole fast game in each, one after the other, each tab still open.
  for (const p of [one, two]) {
    await p.bringToFront();  // a tab in the background gets no animation frames
    const deadline = Date.now() + 60000;
    let ended = false;
    while (!ended && Date.now() < deadline) {
      const s = await state(p);
      if (s.oyunDurumu >= 20 && s.oyunDurumu <= 29 && (await p.evaluate(() => dorvantiTest.store().state)) === 0) {
        ended = true;
        break;
      }
      await playStep(p);
      await p.waitForTimeout(30);
    }
    assert.ok(ended, "the game ended");
  }
  const a = await state(one), c = await state(two);
  // The second tab counted its game on top of the first's, and raised the first's record only
  // with a better one; the first reads it all back.
  const stats = await two.evaluate(() => dorvantiTest.stored("istat"));
  assert.match(stats, /^s1\|0,0,0,0\|2,/, stats);
  const fresh = await b.context.newPage();
  await fresh.bringToFront();
  await fresh.goto(url);
  await started(fresh);
  const f = await state(fresh);
  assert.equal(f.rekorHizli, Math.max(a.rekorHizli, c.rekorHizli));
  assert.equal(f.prefs.istat, stats.slice(1));
  assert.equal(f.prefs.yarS, c.prefs.yarS);
});

// ---- no IndexedDB ---------------------------------------------------------------------------

test("a browser without IndexedDB says so once and plays on in memory", async (t) => {
  const b = await launch();
  t.after(async () => {
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  });
  const p = b.page;
  await p.addInitScript(() => {
    Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  });
  await p.goto(url);
  await started(p);
  const overlays = (await p.evaluate(() => dorvantiTest.web())).overlays;
  const said = overlays.filter((o) => o.lines.includes("Bu tarayıcıda ilerleme kaydedilemiyor"));
  assert.equal(said.length, 1, JSON.stringify(overlays));
  assert.equal((await p.evaluate(() => dorvantiTest.web())).durable, false);
  assert.equal((await p.evaluate(() => dorvantiTest.store())).mode, "memory");
  await tap(p, "HizliOyun");
  await p.waitForFunction(() => dorvantiTest.state().oyunDurumu === 10, null, { timeout: 15000 });
  // The daily cannot keep its try here: it says so and is practice.
});

// ---- a daily whose try cannot be kept --------------------------------------------------------

test("a daily whose spent try the browser refuses says so before its first question", async (t) => {
  const b = await launch();
  t.after(async () => {
    await b.context.close();
    rmSync(b.profile, { recursive: true, force: true });
  });
  const p = b.page;
  // The browser takes every write but the day's try (a quota that runs out just then).
  await p.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (key === "gSon") throw new DOMException("full", "QuotaExceededError");
      return put.call(this, value, key);
    };
  });
  await p.goto(url);
  await started(p);
  await p.keyboard.press("3");  // the menu's key for the daily
  await p.waitForFunction(() => dorvantiTest.web().overlays.some((o) =>
    o.lines.includes("Bu deneme kaydedilemiyor; alıştırma olarak oynanır")), null, { timeout: 10000 });
  const s = await state(p);
  assert.equal(s.gunlukSayili, false, "played as practice");
  assert.equal(s.fSure, 150, "the first question's clock waits behind the notice");
  const log = await p.evaluate(() => dorvantiTest.log());
  assert.ok(log.some((l) => l.includes("the browser refused to save")), log.join("\n"));
  assert.ok(log.some((l) => l.includes("played as practice")), log.join("\n"));
  // The try is taken back: no later write can land it spent.
  assert.notEqual(await p.evaluate(() => dorvantiTest.stored("gSon")), "i" + s.gunlukNo);
});
