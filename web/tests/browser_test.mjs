// The browser version in a real browser: headless Chromium loads the page from a local
// server, and the tests play through the same taps and keys a player would use, reading the
// game's state through the page's test hook. Screenshots go to DORVANTI_WEB_OUT.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/browser_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  SHARE_TEXT, browser, colours, drawnAsWhole, labelOf, open, page, pageErrors, setUp, shot,
  shownEnds, state, tap, tapAnswer, url, waitFor, web,
} from "./browser_fixture.mjs";

// The tests below play on in the one page, each from where the one before left the game; the
// tests that need a fresh browser of their own are in browser_fresh_test.mjs.
setUp();
let cdp;

// A key of a Turkish keyboard, as the browser's input sends it (Playwright's own keyboard knows
// only the US layout, which has no ş, ı or ğ). The DevTools session is detached after use: while
// it stays, the browser forgets its offline emulation at the next reload.
async function typeLetter(letter) {
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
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

test("a question on the clock is drawn again only when something on it changes, and then at once", async () => {
  await waitFor(10, 15000);
  // The cells pop in and the buttons grow for a few seconds; then only the countdowns change.
  const still = await page.evaluate(async () => {
    const t0 = performance.now();
    while (performance.now() - t0 < 8000) {
      const w0 = dorvantiTest.web().walks;
      await new Promise((r) => setTimeout(r, 1000));
      if (dorvantiTest.web().walks - w0 <= 3) return true;
    }
    return false;
  });
  assert.ok(still, "the question never stood still: " + JSON.stringify(await web()));
  // Over a second and a half of pictures the scene is walked only for the countdowns' seconds,
  // and each walk finds the change and draws it.
  const seen = await page.evaluate(async () => {
    const w0 = dorvantiTest.web(), g0 = dorvantiTest.draws().game;
    for (let f = 0; f < 90; f++) await new Promise((r) => requestAnimationFrame(r));
    const w1 = dorvantiTest.web();
    return { pictures: w1.pictures - w0.pictures, walks: w1.walks - w0.walks, game: dorvantiTest.draws().game - g0 };
  });
  assert.ok(seen.pictures >= 30 && seen.walks >= 1 && seen.walks <= 5, JSON.stringify(seen));
  assert.ok(seen.game >= 1 && seen.game <= seen.walks, JSON.stringify(seen));
  // A change of colours (the system asks for more contrast, and then no longer) is drawn in the
  // next picture, whole.
  for (const contrast of ["more", "no-preference"]) {
    const before = await page.evaluate(() => ({ walks: dorvantiTest.web().walks, game: dorvantiTest.draws().game }));
    await page.emulateMedia({ contrast });
    await page.waitForFunction((c) => dorvantiTest.web().highContrast === (c === "more"), contrast, { timeout: 3000 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
    const after = await page.evaluate(() => ({ walks: dorvantiTest.web().walks, game: dorvantiTest.draws().game }));
    assert.ok(after.walks > before.walks && after.game > before.game, JSON.stringify({ contrast, before, after }));
  }
  // What stands on the canvas is the picture drawn whole, within the few antialiased corners a
  // question's partial redraw is known to leave (README); a picture left standing after a change
  // differs by thousands of pixels.
  for (let k = 0; k < 30; k++) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 25))));
    const r = await page.evaluate(() => dorvantiTest.redrawCheck());
    assert.ok(r.differ <= 4 * 300, `picture ${k}: ${r.differ} bytes differ from the whole picture, first at ${r.first}`);
  }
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
