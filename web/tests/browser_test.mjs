// The browser version in a real browser: headless Chromium loads the page from a local
// server, and the tests play through the same taps and keys a player would use, reading the
// game's state through the page's test hook. Screenshots go to DORVANTI_WEB_OUT.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/browser_test.mjs
import assert from "node:assert/strict";
import { mkdirSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { serve } from "../serve.mjs";
import { launch } from "./browser.mjs";

// The page's test build (web/build.sh --test), and the site as shipped beside it.
const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
const shipped = resolve(process.env.DORVANTI_WEB_SHIPPED || site.replace(/-test$/, ""));
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
let server, url, browser, page, cdp;
let SHARE_TEXT;  // the page's own address: its origin and path
const pageErrors = [];

before(async () => {
  mkdirSync(out, { recursive: true });
  ({ server, url } = await serve(site));
  SHARE_TEXT = "Dorvanti \n " + url;
  browser = await launch();
  page = browser.page;
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  // The game's own error lines (an ad that did not fill) are part of play; anything else the
  // page reports as an error is not.
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("[dorvanti]")) pageErrors.push(m.text());
  });
});

after(async () => {
  await browser?.context.close();
  server?.close();
  if (browser) rmSync(browser.profile, { recursive: true, force: true });
});

// ---- helpers --------------------------------------------------------------------------------

// A browser of its own for a test that needs a fresh profile or another window, closed with it.
async function pageOfItsOwn(t, options) {
  const other = await launch(options);
  t.after(async () => {
    await other.context.close();
    rmSync(other.profile, { recursive: true, force: true });
  });
  return other.page;
}

const state = () => page.evaluate(() => dorvantiTest.state());
const web = () => page.evaluate(() => dorvantiTest.web());

async function open() {
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
}

async function waitFor(states, timeout = 15000) {
  const want = [].concat(states);
  try {
    await page.waitForFunction((w) => w.includes(dorvantiTest.state().oyunDurumu), want,
                               { timeout, polling: 30 });
  } catch (e) {
    const s = await state();
    throw new Error(`state ${s.oyunDurumu} did not become one of ${want} in ${timeout} ms`);
  }
}

async function shot(name) {
  await page.screenshot({ path: join(out, name) });
}

// A click at the centre of the object's shape in the last picture: the page's own hit test
// decides what it presses.
async function tap(path) {
  const c = await page.evaluate((p) => dorvantiTest.centre(p), path);
  assert.ok(c, `${path} is not drawn`);
  await page.mouse.click(c.x, c.y);
}

// A key of a Turkish keyboard, as the browser's input sends it (Playwright's own keyboard knows
// only the US layout, which has no ş, ı or ğ). The DevTools session is detached after use: while
// it stays, the browser forgets its offline emulation at the next reload.
async function typeLetter(letter) {
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
}

const labelOf = (s, name) => Object.entries(s.labels).find(([k]) => k.split("/").pop() === name)?.[1];
const shownEnds = (s, name) => s.shown.some((k) => k.split("/").pop() === name);
const filled = (s) => s.sCevap.filter((x) => x !== "" && x !== " ").length;

// Types letters `from` to `to` of the answer by tapping cells that show them.
async function tapAnswer(from = 0, to = Infinity) {
  const s = await state();
  const word = [...s.sKelime];
  for (let k = from; k < Math.min(to, word.length); k++) {
    const now = await state();
    const used = new Set(now.iCevapVerenPetek);
    const cell = now.sPetek.findIndex((l, i) => l === word[k] && !used.has(i));
    assert.ok(cell >= 0, `no free cell shows ${word[k]} of ${s.sKelime}: ${now.sPetek.join("")}`);
    const before = filled(now);
    await tap(`cells/${cell}`);
    await page.waitForFunction((n) => {
      const t = dorvantiTest.state();
      return t.sCevap.filter((x) => x !== "" && x !== " ").length > n || t.oyunDurumu !== 12;
    }, before, { timeout: 5000, polling: 20 });
  }
}

// Closes what lies over the game: a notice goes by itself, a house card after a game closes by Esc
// once its countdown has run.
async function closeOverlays(p) {
  for (let i = 0; i < 40; i++) {
    if ((await p.evaluate(() => dorvantiTest.web().overlays.length)) === 0) return;
    await p.keyboard.press("Escape");
    await p.waitForTimeout(500);
  }
  assert.fail("an overlay stays open");
}

// Counts the colours of the canvas, to tell a drawn picture from a blank one.
const colours = () => page.evaluate(() => {
  const c = document.getElementById("game");
  const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
});

// The page draws only what changed since the last picture, onto the canvas it kept, with the
// styles it last set; over `frames` pictures of the game as it moves, each must be the picture
// drawn whole.
async function drawnAsWhole(frames) {
  for (let k = 0; k < frames; k++) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 25))));
    const r = await page.evaluate(() => dorvantiTest.redrawCheck());
    assert.equal(r.differ, 0, `picture ${k}: ${r.differ} bytes differ from the whole picture, first at ${r.first}`);
  }
}

// ---- tests ----------------------------------------------------------------------------------

test("the page draws the menu with the served font at the device's pixel ratio", async () => {
  await open();
  await waitFor(1);
  await page.waitForTimeout(300);
  const s = await state();
  assert.ok(s.shown.includes("goMenu"));
  // A first run: the starting records are targets to beat, not records the player set.
  assert.equal(labelOf(s, "hedefNormal"), "HEDEF 2000 · 2:00");
  assert.equal(labelOf(s, "hedefHizli"), "HEDEF 1000 · 1:00");
  assert.ok(shownEnds(s, "hedefNormal") && shownEnds(s, "hedefHizli"));
  assert.ok(!shownEnds(s, "tmNormalRekor") && !shownEnds(s, "tmHizliRekor"));
  assert.ok(await page.evaluate(() => document.fonts.check("700 20px DorvantiSans")));
  const size = await page.evaluate(() => {
    const c = document.getElementById("game");
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  assert.deepEqual(size, [810, 1440, 405, 720]);
  assert.ok((await colours()) > 8, "the canvas looks blank");
  await shot("01-menu.png");
  // Installable: the manifest names the page's start and icons of the sizes phones ask for.
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel="manifest"]').href;
    const m = await (await fetch(href)).json();
    const sizes = [];
    for (const icon of m.icons) {
      const img = new Image();
      img.src = new URL(icon.src, href).href;
      await img.decode();
      sizes.push(`${img.naturalWidth}x${img.naturalHeight}` === icon.sizes);
    }
    return { display: m.display, start: m.start_url, sizes, names: m.icons.map((i) => i.sizes) };
  });
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.start, "./");
  assert.deepEqual(manifest.names, ["192x192", "512x512"]);
  assert.deepEqual(manifest.sizes, [true, true]);
  assert.deepEqual(pageErrors, []);
});

test("the standing menu drawn by its moving parts is the picture drawn whole", async () => {
  // The button's pulse and the production's wheels change every picture, the countdown every
  // second.
  await drawnAsWhole(40);
});

test("the menu's moving parts stand on layers: moving them draws nothing on the game's canvas", async () => {
  // The pulse reaches its largest scale within one breath (6.7 s); from then on a layer's
  // look stays and only its transform changes.
  const settled = await page.evaluate(async () => {
    const t0 = performance.now();
    let last = dorvantiTest.draws().layers, since = performance.now();
    while (performance.now() - t0 < 10000) {
      await new Promise((r) => setTimeout(r, 100));
      const now = dorvantiTest.draws().layers;
      if (now !== last) last = now, since = performance.now();
      if (dorvantiTest.draws().shown >= 3 && performance.now() - since > 1500) return true;
    }
    return false;
  });
  assert.ok(settled, "the layers' looks never stood still: " + JSON.stringify(await page.evaluate(() => dorvantiTest.draws())));
  // Over a second and a half of pictures: the layers move in most, the game's canvas is drawn
  // only for the countdown's text (once a second), and no layer's look is drawn again.
  const seen = await page.evaluate(async () => {
    const layers = () => [...document.querySelectorAll("canvas.layer")].map((e) => e.style.transform).join("|");
    const d0 = dorvantiTest.draws(), p0 = dorvantiTest.web().pictures;
    let moved = 0, was = layers();
    for (let f = 0; f < 90; f++) {
      await new Promise((r) => requestAnimationFrame(r));
      const is = layers();
      if (is !== was) moved++;
      was = is;
    }
    const d1 = dorvantiTest.draws();
    return { moved, pictures: dorvantiTest.web().pictures - p0, game: d1.game - d0.game, looks: d1.layers - d0.layers };
  });
  assert.ok(seen.pictures >= 30 && seen.moved >= seen.pictures * 0.8, JSON.stringify(seen));
  assert.ok(seen.game <= 2, `the game's canvas was drawn in ${seen.game} of ${seen.pictures} pictures`);
  assert.equal(seen.looks, 0);
  // One moment drawn both ways looks the same: on the layers, and all on the game's canvas.
  await page.evaluate(() => { dorvantiTest.hold(true); dorvantiTest.drawWithLayers(true); });
  const layered = (await page.screenshot()).toString("base64");
  await page.evaluate(() => dorvantiTest.drawWithLayers(false));
  const flat = (await page.screenshot()).toString("base64");
  await page.evaluate(() => { dorvantiTest.drawWithLayers(true); dorvantiTest.hold(false); });
  const diff = await page.evaluate(async ([a, b]) => {
    const pixels = async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let largest = 0, over = 0;
    for (let i = 0; i < p.length; i += 4) {
      const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
      largest = Math.max(largest, d);
      if (d > 64) over++;
    }
    return { largest, over, pixels: p.length / 4 };
  }, [layered, flat]);
  // Turned and scaled pictures are resampled: their edges soften by a little, nowhere more.
  assert.ok(diff.over <= diff.pixels * 0.001, JSON.stringify(diff));
  console.log(`layers against one canvas: largest difference ${diff.largest} of 255, ` +
              `${diff.over} of ${diff.pixels} pixels by more than 64`);
});

test("a game started by a click takes a word tapped on the cells and scores it", async () => {
  await tap("HizliOyun");
  await waitFor(10);
  await page.waitForTimeout(800);  // the panels slide in
  await shot("02-thinking.png");
  assert.ok((await web()).audioUnlocked, "the first tap starts the sound");

  await tap("goDur");
  await waitFor(12);
  const s = await state();
  const n = [...s.sKelime].length;
  await tapAnswer(0, n - 2);
  await page.waitForTimeout(300);
  await shot("03-answering-tapped.png");
  await tapAnswer(n - 2);
  await waitFor([13, 14, 16], 5000);
  await shot("04-checking.png");
  await waitFor(16, 10000);
  await page.waitForTimeout(500);
  await shot("05-word-result.png");
  const done = await state();
  assert.equal(done.sCevap.slice(0, n).join(""), s.sKelime);
  assert.equal(done.iPuan, n * 100);
  const sound = await page.evaluate(() => dorvantiTest.sound());
  assert.equal(sound.state, "running");
  assert.equal(sound.clips, 10, "every sound of the scene is made");
  assert.ok(sound.started > 0, "the game's sounds reach Web Audio");
  assert.deepEqual(pageErrors, []);
});

test("keys of a Turkish keyboard type letters, delete them and stop the clock", async (t) => {
  cdp = await browser.context.newCDPSession(page);
  t.after(() => cdp.detach());
  await waitFor(10, 15000);
  await page.keyboard.press("Enter");
  await waitFor(12);
  const s = await state();
  const word = [...s.sKelime];
  const scoreBefore = s.iPuan;
  await typeLetter(word[0].toLocaleLowerCase("tr"));
  await page.waitForFunction(() => dorvantiTest.state().sCevap[0] !== "", null, { timeout: 3000 });
  await shot("03-answering-typed.png");
  await page.keyboard.press("Backspace");
  await page.waitForFunction(() => [" ", ""].includes(dorvantiTest.state().sCevap[0]), null,
                             { timeout: 3000 });
  // Typed letters land one by one, a few ticks apart, as a fast finger would tap them.
  for (const letter of word) await typeLetter(letter.toLocaleLowerCase("tr"));
  await waitFor([13, 14, 16], 5000);
  await waitFor(16, 10000);
  const done = await state();
  assert.equal(done.sCevap.slice(0, word.length).join(""), s.sKelime);
  assert.equal(done.iPuan, scoreBefore + 100 * word.length);
});

// After HARF AL the cursor has already passed the hinted slot: the whole word typed, the hinted
// letter included, must still be right, with the hint at the first, a middle and the last slot.
test("a finished game's record and the joker stocks survive a reload", async () => {
  // The rest of the fast game, answered right; the help joker is spent on the first of them.
  let usedHelp = false;
  for (;;) {
    await waitFor([10, 20, 21], 20000);
    if ((await state()).oyunDurumu !== 10) break;
    if (!usedHelp && (await state()).iYardim > 0) {
      await tap("goYardim");
      await page.waitForFunction(() => dorvantiTest.state().yardimBasildiMi, null, { timeout: 3000 });
      usedHelp = true;
    }
    await tap("goDur");
    await waitFor(12);
    await tapAnswer(0);
    await waitFor(16, 10000);
  }
  await waitFor(21, 10000);
  await page.waitForTimeout(1500);
  await shot("06-game-over.png");
  const before = await state();
  assert.ok(before.rekorHizli > 1000, `a right answer to every question beats the starting record`);

  // The stored form: the keys and encodings of the other stores (M = 1453).
  const stored = await page.evaluate(() => ({
    record: dorvantiTest.stored("RkH"), help: dorvantiTest.stored("yarS"),
  }));
  assert.equal(stored.record, "i" + before.rekorHizli);
  assert.equal(stored.help, "i" + before.iYardim * 1453);

  await page.reload();
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  await waitFor(1);
  const after = await state();
  for (const k of ["rekorHizli", "rekorSureHizli", "rekorNormal", "rekorSureNormal", "iYardim", "iDegistir"])
    assert.equal(after[k], before[k], k);
  assert.deepEqual(after.prefs, before.prefs);
  assert.deepEqual(pageErrors, []);
});

test("share puts the text on the clipboard with a notice where there is no share sheet", async () => {
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: url });
  assert.equal(await page.evaluate(() => typeof navigator.share), "undefined");
  await tap("goMenu/PaylasButon");
  await page.waitForFunction(() => dorvantiTest.web().overlays.some((o) => o.kind === 3), null,
                             { timeout: 5000 });
  await page.waitForTimeout(200);
  await shot("07-share-notice.png");
  assert.equal((await web()).clipboardText, SHARE_TEXT);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), SHARE_TEXT);
});

test("the daily puzzle played by keys shares its card on the clipboard", async (t) => {
  cdp = await browser.context.newCDPSession(page);
  t.after(() => cdp.detach());
  await waitFor(1);
  await page.waitForFunction(() => dorvantiTest.web().overlays.length === 0, null, { timeout: 6000 });
  await page.waitForTimeout(300);
  await page.keyboard.press("3");  // the menu's key for the daily
  for (let q = 0; q < 7; q++) {
    await waitFor(10, 15000);
    await page.keyboard.press("Enter");
    await waitFor(12);
    const s = await state();
    assert.ok(s.gunlukMu && s.gunlukSayili, "the day's scored try");
    if (q === 0) {
      await page.waitForTimeout(400);
      await shot("23-daily-question.png");
    }
    for (const letter of s.sKelime) await typeLetter(letter.toLocaleLowerCase("tr"));
    await waitFor([16, 20, 21], 10000);
  }
  await waitFor(21, 15000);
  await page.waitForTimeout(1500);
  await shot("24-daily-result.png");
  const s = await state();
  assert.equal(s.isaretler, "DDDDDDD");
  // The card gives the time the try took, as the board replays it from the page's own log.
  const used = (await page.evaluate(() => dorvantiTest.replay(JSON.stringify(dorvantiTest.dailyLog()))))
    .secondsUsed;
  const usedText = `${Math.floor(used / 60)}:${String(used % 60).padStart(2, "0")}`;
  assert.equal(s.labels.tmObSure, usedText);
  assert.equal(s.labels.sureEtiket, "SÜRE");
  const card = `Dorvanti #${s.gunlukNo}\n${s.iPuan} puan · ${usedText}\n${"🟩".repeat(7)}\n${url}`;
  await tap("SonucPaylas");
  await page.waitForFunction(() => dorvantiTest.web().clipboardText.startsWith("Dorvanti #"), null,
                             { timeout: 5000 });
  assert.equal((await web()).clipboardText, card);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), card);
  // Stored in the browser's storage: the try is spent, and counted once.
  const stored = await page.evaluate(() => ({ son: dorvantiTest.stored("gSon"),
                                              stats: dorvantiTest.stored("istat") }));
  assert.equal(stored.son, "i" + s.gunlukNo);
  assert.match(stored.stats, /^s1\|.*\|1,4900,4900,7\|1,1,\d+\|0,0,0,0,0,0,0,1$/);
  // Back in the menu (once the notice has gone) the choice shows the result, and the
  // statistics panel the day.
  await page.waitForFunction(() => dorvantiTest.web().overlays.length === 0, null, { timeout: 6000 });
  await page.waitForTimeout(300);
  await tap("goOyunBitti/MenuButon");
  await waitFor(1, 15000);
  await page.waitForTimeout(600);
  assert.match((await state()).labels["GunlukOyun/aciklama"], /^4900 puan · yenisi /);
  await shot("25-daily-menu-played.png");
  await tap("goMenu/rekorlar");
  await page.waitForFunction(() => dorvantiTest.state().shown.includes("goIstatistik"), null,
                             { timeout: 3000 });
  await page.waitForTimeout(300);
  await shot("26-statistics.png");
  assert.equal((await state()).labels["is_gun"], "1");
  await tap("goIstatistik/Kapat");
  // Gone from the scene, and from the last picture, which is what a tap is tested against.
  await page.waitForFunction(() => !dorvantiTest.state().shown.includes("goIstatistik") &&
                                   dorvantiTest.centre("goIstatistik/Kapat") === null, null,
                             { timeout: 3000 });
  assert.deepEqual(pageErrors, []);
});

test("the leaderboards list the reported record", async () => {
  await page.waitForFunction(() => dorvantiTest.web().overlays.length === 0, null, { timeout: 8000 });
  await waitFor(1);
  await page.waitForFunction(() => dorvantiTest.state().interactable.includes("RekorGoster"), null,
                             { timeout: 5000 });
  const s = await state();
  await tap("goMenu/RekorGoster");
  await page.waitForFunction(() => dorvantiTest.web().overlays.some((o) => o.kind === 2), null,
                             { timeout: 5000 });
  const board = (await web()).overlays.find((o) => o.kind === 2);
  assert.ok(board.lines.some((l) => l.includes(`${s.rekorHizli} puan`)), board.lines.join(" | "));
  // Only scores the player made: the normal mode's starting record is no one's.
  assert.ok(!board.lines.some((l) => l.includes("2000 puan, 2:00")), board.lines.join(" | "));
  assert.equal(board.lines.filter((l) => l === "Henüz skor yok").length, 1, board.lines.join(" | "));
  assert.ok(shownEnds(s, "tmHizliRekor") && !shownEnds(s, "hedefHizli") && shownEnds(s, "hedefNormal"));
  await shot("08-leaderboards.png");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => dorvantiTest.web().overlays.length === 0, null, { timeout: 3000 });
});

test("the game's links open its own page in a new tab, and there is no quit button", async () => {
  await tap("goMenu/BilgiButon");
  await page.waitForTimeout(600);  // the info panel opens
  await shot("09-info.png");
  const opened = browser.context.waitForEvent("page", { timeout: 5000 });
  await tap("goBilgiPanel/dorvanti");
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), url);
  assert.equal(await tab.evaluate(() => window.opener), null);
  assert.deepEqual((await web()).openedUrls, [tab.url()]);
  await tab.close();
  await page.bringToFront();
  if ((await state()).shown.includes("goBilgiPanel")) {
    await tap("goBilgiPanel/Kapat");
    await page.waitForTimeout(600);
  }

  // A page cannot close its tab: no quit button, and the row of round buttons closes up.
  const menu = await state();
  assert.equal(await page.evaluate(() => dorvantiTest.centre("goMenu/Kapat")), null);
  assert.ok(!Object.values(menu.labels).includes("Çıkış"), "a quit caption is shown");
  const rowNow = () => page.evaluate(() => ["goMenu/SesButon", "goMenu/MuzikButon", "goMenu/BilgiButon",
                                            "goMenu/RekorGoster", "goMenu/PaylasButon"]
    .map((p) => dorvantiTest.centre(p).x));
  // Once the menu stands (it may still be sliding in).
  let row = await rowNow();
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(150);
    const next = await rowNow();
    if (next.every((x, k) => Math.abs(x - row[k]) < 0.5)) break;
    row = next;
  }
  const gaps = row.slice(1).map((x, i) => x - row[i]);
  assert.ok(gaps.every((g) => Math.abs(g - gaps[0]) < 1.5), `uneven gaps ${gaps}`);
  // Centred on the menu as its big buttons are.
  const middle = (await page.evaluate(() => dorvantiTest.centre("NormalOyun"))).x;
  assert.ok(Math.abs((row[0] + row[4]) / 2 - middle) < 2, `the row is off-centre: ${row} about ${middle}`);
});

test("a landscape window shows the portrait picture with bands and still takes taps", async () => {
  await page.setViewportSize({ width: 960, height: 540 });
  await page.waitForTimeout(300);
  await shot("10-landscape.png");
  await tap("NormalOyun");
  await waitFor(10);
  await page.keyboard.press("Escape");  // asks first
  await page.keyboard.press("Escape");
  await waitFor(1, 10000);
  await page.setViewportSize({ width: 405, height: 720 });
});

test("the game starts and plays offline from the service worker", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
    await waitFor(1);
    await page.waitForTimeout(1200);  // the network indicator is refreshed once a second
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    const s = await state();
    assert.match(s.labels.txInternet ?? JSON.stringify(s.labels), /YOK/);
    await shot("11-offline-menu.png");
    await tap("HizliOyun");
    await waitFor(10);
  } finally {
    await browser.context.setOffline(false);
  }
});

test("reminders are kept in storage and the ones due are shown at the next visit", async () => {
  const stored = () => page.evaluate(() => (dorvantiTest.stored("dorvanti.hatirlatmalar") || "")
    .split("\n").filter(Boolean).map((l) => l.split("\t")));
  const series = await stored();
  assert.equal(series.length, 8, "the first visit of the day schedules the series");
  const now = Date.now() / 1000;
  for (const [, scheduledAt, dueAt, title, text] of series) {
    assert.ok(Math.abs(Number(scheduledAt) - now) < 600, "scheduled at this visit");
    assert.ok(Number(dueAt) >= Number(scheduledAt) + 24 * 3600);
    assert.equal(title, "Dorvanti");
    assert.equal(text, "Hadi biraz Rivor Edora yapalım :)");
  }
  // The first one falls due while the page is closed.
  await page.evaluate(() => {
    const lines = dorvantiTest.stored("dorvanti.hatirlatmalar").split("\n").filter(Boolean);
    const first = lines[0].split("\t");
    first[2] = String(Math.floor(Date.now() / 1000) - 60);
    lines[0] = first.join("\t");
    return dorvantiTest.storeSet("dorvanti.hatirlatmalar", lines.join("\n") + "\n");
  });
  await page.reload();
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  const notice = (await web()).overlays.find((o) => o.kind === 3);
  assert.ok(notice, "a notice shows the reminder");
  assert.equal(notice.title, "Dorvanti");
  assert.deepEqual(notice.lines, ["Hadi biraz Rivor Edora yapalım :)"]);
  await page.waitForTimeout(300);
  await shot("12-reminder.png");
  assert.equal((await stored()).length, 7, "a shown reminder is not shown again");
  await page.keyboard.press("Escape");
});

test("damaged stored values fall back to their defaults without stopping the game", async () => {
  await page.evaluate(() => Promise.all([dorvantiTest.storeSet("RkN", "i12x"),
                                          dorvantiTest.storeSet("yarS", "s3"),
                                          dorvantiTest.storeSet("SrN", "")]));
  await page.reload();
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  await waitFor(1);
  const s = await state();
  assert.equal(s.rekorNormal, 2000);
  assert.equal(s.rekorSureNormal, 120);
  assert.deepEqual(pageErrors, []);
});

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

// Last: it plays up to five games of its own, and the tests above share one page whose fast game
// runs on its clock meanwhile.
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
