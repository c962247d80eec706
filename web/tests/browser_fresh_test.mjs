// The browser version in a browser of its own for each test, on a fresh profile: no font and no
// storage, a share sheet, the loading bar and a failed load, the house ads, a phone's screen, the
// shipped site without the test hook, every screen at a phone's and a desktop's size, and words
// typed whole over a hinted letter.
// Screenshots go to DORVANTI_WEB_OUT.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/browser_fresh_test.mjs
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { serve } from "../serve.mjs";
import {
  SHARE_TEXT, closeOverlays, out, pageOfItsOwn, setUp, shipped, site, url,
} from "./browser_fixture.mjs";

setUp({ shared: false });

test("without its font and with storage switched off the page still plays", async (t) => {
  const p = await pageOfItsOwn(t);
  const errors = [];
  p.on("pageerror", (e) => errors.push(String(e)));
  await p.route("**/fonts/*", (r) => r.fulfill({ status: 404, body: "" }));
  // IndexedDB refuses to take the old data, so the visit stays on localStorage, which refuses
  // every write.
  await p.addInitScript(() => {
    Storage.prototype.setItem = () => { throw new DOMException("switched off", "QuotaExceededError"); };
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, options) {
      if (mode === "readwrite") throw new DOMException("switched off", "QuotaExceededError");
      return transaction.call(this, names, mode, options);
    };
  });
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  const log = await p.evaluate(() => dorvantiTest.log());
  assert.ok(log.some((l) => l.includes("font did not load")), log.join("\n"));
  // Each refused key is named once, and a full quota is said once for the reminders.
  assert.ok(log.some((l) => l.includes("refused to save preference 'destek'")), log.join("\n"));
  assert.equal(log.filter((l) => l.includes("cannot keep the reminders")).length, 1, log.join("\n"));
  assert.equal((await p.evaluate(() => dorvantiTest.web())).durable, false);
  // The visit goes on with its values in memory: a game starts and its stocks read back.
  const c = await p.evaluate(() => dorvantiTest.centre("HizliOyun"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => dorvantiTest.state().oyunDurumu === 10, null, { timeout: 15000 });
  await p.screenshot({ path: join(out, "13-no-font.png") });
  assert.deepEqual(errors, []);
});

test("a browser with a share sheet opens it with the text instead of the clipboard", async (t) => {
  const p = await pageOfItsOwn(t);
  await p.addInitScript(() => {
    window.sheets = [];
    navigator.share = async (data) => { window.sheets.push(data); };
  });
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  await p.waitForTimeout(800);  // the menu slides in
  const c = await p.evaluate(() => dorvantiTest.centre("goMenu/PaylasButon"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => window.sheets.length > 0, null, { timeout: 5000 });
  assert.deepEqual(await p.evaluate(() => window.sheets), [{ title: "Dorvanti", text: SHARE_TEXT }]);
  const w = await p.evaluate(() => dorvantiTest.web());
  assert.equal(w.sheetText, SHARE_TEXT);
  assert.equal(w.clipboardText, "");
  assert.deepEqual(w.overlays, [], "no clipboard notice");
});

test("the page shows a loading bar of the bytes that arrived, and a failed load offers a retry", async (t) => {
  const p = await pageOfItsOwn(t);
  const errors = [];
  p.on("pageerror", (e) => errors.push(String(e)));
  // First the module cannot be fetched at all: the page says so in Turkish and offers a retry.
  await p.route("**/dorvanti.wasm", (r) => r.abort("internetdisconnected"));
  await p.goto(url);
  await p.waitForSelector("#retry:not([hidden])", { timeout: 10000 });
  assert.match(await p.textContent("#loading-text"), /yüklenemedi/);
  assert.equal(await p.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(20, 24, 48)");
  await p.screenshot({ path: join(out, "16-load-failed.png") });
  // Then it arrives slowly: the bar moves through the middle before the menu is drawn.
  await p.unroute("**/dorvanti.wasm");
  const net = await p.context().newCDPSession(p);
  await net.send("Network.emulateNetworkConditions",
                 { offline: false, latency: 20, downloadThroughput: 400 * 1024, uploadThroughput: 100000 });
  const seen = p.evaluate(() => new Promise((done) => {
    const bar = document.getElementById("loading-bar");
    new MutationObserver(() => {
      const v = Number(bar.getAttribute("aria-valuenow"));
      if (v > 0 && v < 100) done(v);
    }).observe(bar, { attributes: true });
  }));
  await p.click("#retry");
  const middle = await seen;
  assert.ok(middle > 0 && middle < 100, `bar at ${middle}`);
  await p.screenshot({ path: join(out, "17-loading.png") });
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 30000 });
  assert.equal(await p.evaluate(() => document.getElementById("loading").hidden), true);
  assert.equal(await p.getAttribute("#loading-bar", "aria-valuenow"), "100");
  await net.detach();
  assert.deepEqual(errors, []);
});

test("ad slots show the game's own house cards, and the rewarded one pays after its countdown", async (t) => {
  const p = await pageOfItsOwn(t);
  // The visit's seed decides which requests the simulated network fills; this one fills the
  // first rewarded request and not the first interstitial.
  const consoleLines = [];
  p.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  await p.addInitScript(() => {
    const random = crypto.getRandomValues.bind(crypto);
    crypto.getRandomValues = (a) =>
      a instanceof Uint32Array && a.length === 2 ? ((a[0] = 0), (a[1] = 2), a) : random(a);
  });
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  // Even on a fast load the loading screen stays up until its heading is recorded as the page's
  // largest paint (the canvas never counts), so the page has one.
  const largest = await p.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((l) => resolve(l.getEntries().map((e) =>
      e.element && (e.element.classList.contains("title") ? "title" : e.element.tagName))))
      .observe({ type: "largest-contentful-paint", buffered: true });
    setTimeout(() => resolve([]), 2000);
  }));
  assert.ok(largest.includes("title"), `largest paints: ${largest}`);
  await p.waitForFunction(() => dorvantiTest.state().interactable.includes("goDegistirKazanBtn"),
                          null, { timeout: 10000 });
  const before = await p.evaluate(() => dorvantiTest.state().iDegistir);
  // A computer has no ad network: no caption on the way to the card promises one.
  const captions = (await p.evaluate(() => dorvantiTest.web())).texts.map((x) => x.text).join(" ");
  assert.match(captions, /5 saniye izle/);
  assert.doesNotMatch(captions, /reklam|test/i);
  const c = await p.evaluate(() => dorvantiTest.centre("goMenu/goDegistirKazanBtn"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => dorvantiTest.web().overlays.length > 0, null, { timeout: 5000 });
  const [card] = (await p.evaluate(() => dorvantiTest.web())).overlays;
  assert.doesNotMatch([card.title, ...card.lines].join(" "), /test|sim-|unit|birim/i);
  assert.equal(card.title, "Bir değiştirme jokeri senin");
  await p.screenshot({ path: join(out, "18-house-card.png") });
  await p.keyboard.press("Escape");  // the countdown still runs: nothing closes
  assert.equal((await p.evaluate(() => dorvantiTest.web())).overlays.length, 1);
  await p.waitForTimeout(5200);
  await p.keyboard.press("Escape");
  await p.waitForFunction(() => dorvantiTest.web().overlays.length === 0, null, { timeout: 3000 });
  assert.equal(await p.evaluate(() => dorvantiTest.state().iDegistir), before + 1);
  // An ad that did not fill is expected and handled: a warning in the console, never an error.
  assert.ok(consoleLines.some((l) => l.type === "warning" && /No fill/.test(l.text)), "the No fill is shown");
  assert.deepEqual(consoleLines.filter((l) => l.type === "error"), []);
});

test("on a 360 × 640 phone every text is readable and every button takes a finger's tap", async (t) => {
  const p = await pageOfItsOwn(t, { width: 360, height: 640, scale: 2 });
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  const measure = async () => {
    const w = await p.evaluate(() => dorvantiTest.web());
    const k = await p.evaluate(() => devicePixelRatio);
    return {
      texts: w.texts.map((x) => ({ text: x.text, px: x.px / k })),
      taps: w.taps.map((x) => ({ path: x.path, w: x.w / k, h: x.h / k })),
    };
  };
  const check = (m, where, clue) => {
    for (const x of m.texts) assert.ok(x.px >= 11 - 1e-3, `${where}: "${x.text}" is ${x.px.toFixed(1)} px`);
    for (const x of m.taps) {
      if (/\/cells\/|\/slots\//.test(x.path)) continue;
      assert.ok(x.w >= 44 - 1e-3 && x.h >= 44 - 1e-3,
                `${where}: ${x.path} takes taps on ${x.w.toFixed(1)} × ${x.h.toFixed(1)} px`);
    }
    if (clue !== undefined) {
      const c = m.texts.find((x) => x.text === clue);
      assert.ok(c && c.px >= 16 - 1e-3, `${where}: the clue is ${c && c.px.toFixed(1)} px`);
    }
  };
  await p.waitForTimeout(1500);  // the menu has slid in
  check(await measure(), "menu");
  await p.screenshot({ path: join(out, "19-phone-menu.png") });
  // The info panel, then the leaderboard screen.
  let c = await p.evaluate(() => dorvantiTest.centre("goMenu/BilgiButon"));
  await p.mouse.click(c.x, c.y);
  await p.waitForTimeout(800);
  check(await measure(), "info panel");
  await p.screenshot({ path: join(out, "19-phone-info.png") });
  c = await p.evaluate(() => dorvantiTest.centre("goBilgiPanel/Kapat"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => !dorvantiTest.state().shown.includes("goBilgiPanel"), null,
                          { timeout: 5000 });
  await p.waitForTimeout(300);
  // The statistics panel, opened from the records card.
  c = await p.evaluate(() => dorvantiTest.centre("goMenu/rekorlar"));
  await p.mouse.click(c.x, c.y);
  await p.waitForTimeout(400);
  check(await measure(), "statistics panel");
  await p.screenshot({ path: join(out, "21-phone-statistics.png") });
  c = await p.evaluate(() => dorvantiTest.centre("goIstatistik/Kapat"));
  await p.mouse.click(c.x, c.y);
  await p.waitForTimeout(300);
  // The leaderboard screen, an overlay of the platform's own.
  c = await p.evaluate(() => dorvantiTest.centre("goMenu/RekorGoster"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => dorvantiTest.web().overlays.length > 0, null, { timeout: 5000 });
  check(await measure(), "leaderboards");
  await p.keyboard.press("Escape");
  // A game: the clue, the question number, and the slots and cells tiling their rows.
  await p.waitForTimeout(800);
  c = await p.evaluate(() => dorvantiTest.centre("goMenu/NormalOyun"));
  await p.mouse.click(c.x, c.y);
  await p.waitForFunction(() => dorvantiTest.state().oyunDurumu === 10, null, { timeout: 15000 });
  await p.waitForTimeout(1200);
  const s = await p.evaluate(() => dorvantiTest.state());
  assert.equal(s.labels["txSoruNo"], "1/14");
  assert.equal(s.labels["kelimeEtiket"], "DEĞER");
  const game = await measure();
  check(game, "a question", s.sAciklama);
  const slot = game.taps.find((x) => /\/slots\/0$/.test(x.path));
  assert.ok(slot && Math.abs(slot.w - 34) < 0.5, `a slot takes ${slot && slot.w} px`);
  await p.screenshot({ path: join(out, "20-phone-question.png") });
});

// What the test hook reads the game's state through; the shipped site must carry none of it.
const HOOK = ["dorvantiTest", "dorvanti_state", "dorvanti_daily_state", "dorvanti_daily_log",
              "dorvanti_replay"];
const hookIn = (dir) => readdirSync(dir, { recursive: true, withFileTypes: true })
  .filter((d) => d.isFile())
  .flatMap((d) => {
    const body = readFileSync(join(d.path ?? d.parentPath, d.name), "latin1");
    return HOOK.filter((h) => body.includes(h)).map((h) => `${d.name}: ${h}`);
  });

test("the shipped site has no test hook and no answer reaches the console while its question is open", async (t) => {
  assert.notEqual(shipped, site);
  assert.deepEqual(hookIn(shipped), []);
  assert.ok(hookIn(site).length >= HOOK.length, "the test build has its hook");

  const served = await serve(shipped);
  t.after(() => served.server.close());
  // One question of a game, as a player plays it: its console lines and the live region's
  // texts in the order they came, up to the answer the live region says after a pass.
  const play = async (query) => {
    const p = await pageOfItsOwn(t);
    await p.addInitScript(() => {
      window.seen = [];
      for (const kind of ["log", "info", "warn", "error", "debug"]) {
        const was = console[kind].bind(console);
        console[kind] = (...a) => {
          window.seen.push({ console: a.join(" ") });
          was(...a);
        };
      }
      addEventListener("DOMContentLoaded", () => {
        const live = document.getElementById("live");
        new MutationObserver(() => window.seen.push({ live: live.textContent }))
          .observe(live, { childList: true, characterData: true, subtree: true });
      });
    });
    await p.goto(served.url + query);
    await p.waitForFunction(() => window.dorvantiFirstFrame !== undefined, null, { timeout: 15000 });
    assert.equal(await p.evaluate(() => typeof window.dorvantiTest), "undefined");
    await p.waitForTimeout(1500);
    await p.keyboard.press("1");
    await p.waitForFunction(() => window.seen.some((x) => /^Soru 1\//.test(x.live || "")), null,
                            { timeout: 15000 });
    await p.waitForTimeout(500);
    await p.keyboard.press("F4");  // pass: the question ends and its answer is said
    await p.waitForFunction(() => window.seen.some((x) => /Cevap: /.test(x.live || "")), null,
                            { timeout: 10000 });
    const seen = await p.evaluate(() => window.seen);
    const end = seen.findIndex((x) => /Cevap: /.test(x.live || ""));
    const answer = seen[end].live.match(/Cevap: (\S+)/)[1].replace(/\.$/, "");
    return { answer, before: seen.slice(0, end).filter((x) => x.console).map((x) => x.console) };
  };
  const quiet = await play("");
  assert.ok(quiet.answer.length >= 4, quiet.answer);
  assert.deepEqual(quiet.before.filter((l) => l.includes(quiet.answer)), [], "the answer reached the console");
  assert.deepEqual(quiet.before.filter((l) => /cikan\d/.test(l)), [], "the drawn row reached the console");
  // Asked for, the info lines are there, the drawn word's with them.
  const told = await play("?log=info");
  assert.ok(told.before.some((l) => l === "[dorvanti] " + told.answer), told.before.join("\n"));
});

// Every screen at a phone's 360 × 640 and a landscape desktop's 1280 × 720, played by keys, for
// looking at: screens-WxH-*.png in DORVANTI_WEB_OUT.
test("every screen at a phone's and a landscape window's size", async (t) => {
  for (const [width, height] of [[360, 640], [1280, 720]]) {
    const p = await pageOfItsOwn(t, { width, height, scale: 1 });
    await p.addInitScript(() => localStorage.setItem("destek", "i2"));
    await p.goto(url);
    await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
    const st = () => p.evaluate(() => dorvantiTest.state());
    const until = (want, timeout = 15000) =>
      p.waitForFunction((w) => w.includes(dorvantiTest.state().oyunDurumu), [].concat(want),
                        { timeout, polling: 30 });
    // A notice goes by itself; a house card after a game closes by Esc once its countdown ends.
    const quiet = async (name) => {
      for (let i = 0; i < 40; i++) {
        const open = await p.evaluate(() => dorvantiTest.web().overlays);
        if (open.length === 0) return;
        if (name && open.some((o) => o.kind !== 3)) await snap(name);
        name = null;
        await p.keyboard.press("Escape");
        await p.waitForTimeout(500);
      }
      assert.fail("an overlay stays open");
    };
    const snap = async (name) => {
      await p.waitForTimeout(700);
      await p.screenshot({ path: join(out, `screens-${width}x${height}-${name}.png`) });
    };
    await until(1);
    await quiet();
    await snap("menu");
    await p.keyboard.press("Tab");  // the key badges show from the first key on
    await snap("menu-keys");
    for (const [key, name] of [["F1", "info"], ["s", "statistics"], ["l", "leaderboards"]]) {
      await p.keyboard.press(key);
      await snap(name);
      await p.keyboard.press("Escape");
      await p.waitForTimeout(300);
    }
    await p.keyboard.press("p");
    await snap("share-notice");
    await quiet();
    // A fast game: a question, a hint, answering, a word's result, then passes to the end.
    await p.keyboard.press("2");
    await until(10);
    await snap("question");
    await p.keyboard.press("F1");
    await p.keyboard.press("Enter");
    await until(12);
    await snap("answering");
    for (;;) {
      await until([10, 12, 20, 21], 20000);
      const s = await st();
      if (s.oyunDurumu >= 20) break;
      await p.keyboard.press("F4");
      await p.waitForTimeout(100);
    }
    await until(21, 20000);
    await snap("game-over");
    await p.keyboard.press("Escape");
    await until(1);
    await quiet("house-card");
    // The daily, passed through, its result and its card shared.
    await p.keyboard.press("3");
    for (;;) {
      await until([10, 12, 20, 21], 20000);
      if ((await st()).oyunDurumu >= 20) break;
      await p.keyboard.press("F4");
      await p.waitForTimeout(100);
    }
    await until(21, 20000);
    await snap("daily-result");
    const c = await p.evaluate(() => dorvantiTest.centre("SonucPaylas"));
    assert.ok(c, "the result's share button is not drawn");
    await p.mouse.click(c.x, c.y);
    await p.waitForFunction(() => dorvantiTest.web().overlays.length > 0, null, { timeout: 5000 });
    await snap("daily-share-notice");
  }
});

// After HARF AL the cursor has already passed the hinted slot: the whole word typed, the hinted
// letter included, must still be right, with the hint at the first, a middle and the last slot.
// It plays up to five games of its own in a browser of its own, so it stays apart from the tests
// that share one page, whose fast game runs on its clock meanwhile.
test("a word typed whole over a hinted letter is right wherever the hint is", async (t) => {
  const p = await pageOfItsOwn(t);
  const keys = await p.context().newCDPSession(p);
  t.after(() => keys.detach().catch(() => {}));  // gone with its page
  // No support offer between the games.
  await p.addInitScript(() => localStorage.setItem("destek", "i2"));
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  const st = () => p.evaluate(() => dorvantiTest.state());
  const until = (want, timeout) => p.waitForFunction((w) => w.includes(dorvantiTest.state().oyunDurumu),
                                                     [].concat(want), { timeout, polling: 30 });
  const type = async (letter) => {
    const l = letter.toLocaleLowerCase("tr");
    await keys.send("Input.dispatchKeyEvent", { type: "keyDown", key: l, text: l, unmodifiedText: l });
    await keys.send("Input.dispatchKeyEvent", { type: "keyUp", key: l });
  };
  const seen = new Set();
  for (let game = 0; game < 5 && seen.size < 4; game++) {
    await until(1, 15000);
    await closeOverlays(p);
    await p.waitForTimeout(300);
    await p.keyboard.press("2");  // a fast game
    for (;;) {
      await until([10, 20, 21], 20000);
      const s = await st();
      if (s.oyunDurumu !== 10) break;
      const word = [...s.sKelime];
      await p.waitForTimeout(100);
      await p.keyboard.press("F1");  // HARF AL
      await p.waitForFunction(() => dorvantiTest.state().iKelimePuan < dorvantiTest.state().sKelime.length * 100,
                              null, { timeout: 3000 });
      const hinted = await st();
      const hint = hinted.sCevap.findIndex((x, i) => i < word.length && x !== "" && hinted.iCevapVerenPetek[i] < 0);
      assert.ok(hint >= 0, "the letter hint wrote no slot");
      await p.keyboard.press("Enter");
      await until(12, 5000);
      for (const letter of word) await type(letter);
      await until(16, 10000);
      const done = await st();
      assert.equal(done.iPuan - s.iPuan, word.length * 100 - 100,
                   `${s.sKelime}, hinted slot ${hint}: ${done.sCevap.join("")}`);
      seen.add(hint === 0 ? "first" : hint === word.length - 1 ? "last" : "middle");
      if (word.indexOf(word[hint]) !== hint || word.lastIndexOf(word[hint]) !== hint) seen.add("elsewhere");
    }
    await until(21, 15000);
    await p.waitForTimeout(1200);
    await p.keyboard.press("Escape");  // the game-over panel's ANA MENÜ
  }
  assert.deepEqual([...seen].sort(), ["elsewhere", "first", "last", "middle"]);
});
