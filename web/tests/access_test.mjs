// The browser version played by keyboard alone, heard through its live region and checked by
// axe-core: no pointer event reaches the page in the keyboard tests, and every screen and overlay
// is checked for WCAG 2.2 AA and best-practice violations. Screenshots go to DORVANTI_WEB_OUT.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/access_test.mjs
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { serve } from "../serve.mjs";
import { checkAxe, launch } from "./browser.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");

let server, url, browser, page, cdp;
const pageErrors = [];

before(async () => {
  mkdirSync(out, { recursive: true });
  ({ server, url } = await serve(site));
  browser = await launch();
  page = browser.page;
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("[dorvanti]")) pageErrors.push(m.text());
  });
  // Every pointer event the page ever sees, and every text its live region ever says.
  await page.addInitScript(() => {
    // The visit's seed decides the words and which ad requests the simulated network fills;
    // this one fills the first rewarded request.
    const random = crypto.getRandomValues.bind(crypto);
    crypto.getRandomValues = (a) =>
      a instanceof Uint32Array && a.length === 2 ? ((a[0] = 0), (a[1] = 2), a) : random(a);
    window.pointerEvents = 0;
    for (const type of ["pointerdown", "pointerup", "mousedown", "mouseup", "click", "touchstart"])
      window.addEventListener(type, () => { window.pointerEvents++; }, true);
    window.spoken = [];
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("live");
      new MutationObserver(() => { if (live.textContent) window.spoken.push(live.textContent); })
        .observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  cdp = await browser.context.newCDPSession(page);
});

after(async () => {
  await cdp?.detach().catch(() => {});
  await browser?.context.close();
  server?.close();
  if (browser) rmSync(browser.profile, { recursive: true, force: true });
});

// ---- helpers --------------------------------------------------------------------------------

const state = () => page.evaluate(() => dorvantiTest.state());
const web = () => page.evaluate(() => dorvantiTest.web());
const spoken = () => page.evaluate(() => window.spoken.slice());

async function open() {
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  await waitFor(1);
  await page.waitForTimeout(300);
}

async function waitFor(states, timeout = 15000) {
  const want = [].concat(states);
  try {
    await page.waitForFunction((w) => w.includes(dorvantiTest.state().oyunDurumu), want,
                               { timeout, polling: 20 });
  } catch (e) {
    const s = await state();
    throw new Error(`state ${s.oyunDurumu} did not become one of ${want} in ${timeout} ms`);
  }
}

async function until(fn, arg, timeout = 5000) {
  await page.waitForFunction(fn, arg, { timeout, polling: 20 });
}

// A key as the browser's input sends it; letters of a Turkish keyboard too, which Playwright's
// US layout lacks.
async function key(name) {
  await page.keyboard.press(name);
  await page.waitForTimeout(60);  // a picture in between, as between two presses of a hand
}
async function typeLetter(letter) {
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
}

// Tab until the ring is on `path`.
async function tabTo(path) {
  for (let i = 0; i < 30; i++) {
    await key("Tab");
    if ((await web()).ring === path) return;
  }
  assert.fail(`Tab never reached ${path}`);
}

// Stops the clock with Enter and types the letters no hint has written, on a Turkish keyboard.
async function answer() {
  await key("Enter");
  await waitFor(12);
  const s = await state();
  const word = [...s.sKelime];
  for (let i = 0; i < word.length; i++)
    if (s.sCevap[i] === "" || s.sCevap[i] === " ") await typeLetter(word[i].toLocaleLowerCase("tr"));
  await waitFor(16, 10000);
}

async function axe(where) {
  await checkAxe(page, where);
}

// ---- tests ----------------------------------------------------------------------------------

test("the page lets the browser zoom and reads the system's reduced-motion setting", async () => {
  await open();
  const page_ = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name="viewport"]').content,
    touch: getComputedStyle(document.getElementById("game")).touchAction,
  }));
  assert.doesNotMatch(page_.viewport, /user-scalable|maximum-scale/);
  assert.equal(page_.touch, "pinch-zoom");
  assert.equal((await web()).reducedMotion, false);
  await page.emulateMedia({ reducedMotion: "reduce" });
  await until(() => dorvantiTest.web().reducedMotion);
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await until(() => !dorvantiTest.web().reducedMotion);
});

test("a normal game, every joker and every panel by keyboard alone, checked by axe", async () => {
  await open();
  await axe("the menu");
  // The info panel, the high-contrast switch on and off again, and back.
  await key("F1");
  await until(() => dorvantiTest.state().shown.includes("goBilgiPanel"));
  await axe("the info panel");
  await tabTo("YuksekKontrast");
  await key("Enter");
  await until(() => dorvantiTest.web().highContrast);
  await page.screenshot({ path: join(out, "access-info-high-contrast.png") });
  await key("Space");
  await until(() => !dorvantiTest.web().highContrast);
  await key("Escape");
  await until(() => !dorvantiTest.state().shown.includes("goBilgiPanel"));
  // The leaderboard, a full-screen overlay: its close takes the ring.
  await typeLetter("l");
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2));
  await key("Tab");
  assert.equal((await web()).ringOnOverlay, true);
  await page.screenshot({ path: join(out, "access-leaderboard-ring.png") });
  await axe("the leaderboard");
  await key("Enter");
  await until(() => dorvantiTest.web().overlays.length === 0);
  // Share: the clipboard's notice, closed by Esc.
  await typeLetter("p");
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 3));
  await axe("the share notice");
  await key("Escape");
  await until(() => dorvantiTest.web().overlays.length === 0);

  await key("1");
  let questions = 0;
  for (;;) {
    await waitFor([10, 21], 20000);
    if ((await state()).oyunDurumu === 21) break;
    questions++;
    if (questions === 1) {
      await axe("a question");
      await key("F1");  // a letter
      await key("F2");  // the help joker
      await until(() => dorvantiTest.state().yardimBasildiMi);
      // The ring on DUR: Enter presses what the ring is on, DUR itself here.
      await tabTo("goDur");
      await page.screenshot({ path: join(out, "access-question-ring.png") });
      await key("Escape");
      assert.equal((await web()).asking, true);
      await page.screenshot({ path: join(out, "access-esc-question.png") });
      await key("F5");  // another key: the question goes, the sound switches
      assert.equal((await web()).asking, false);
      assert.equal((await state()).sesKapaliMi, true);
      await key("F5");
    } else if (questions === 2) {
      const word = (await state()).sKelime;
      await key("F3");  // the swap joker
      await until((w) => dorvantiTest.state().sKelime !== w && dorvantiTest.state().oyunDurumu === 10, word);
    } else if (questions === 3) {
      await key("F4");  // pass
      await waitFor(16);
      continue;
    }
    await answer();
  }
  assert.equal(questions, 14);
  await page.waitForTimeout(800);
  await axe("the game-over panel");
  await page.screenshot({ path: join(out, "access-game-over.png") });
  // A record with support not yet answered: leaving brings the offer; Esc answers "later".
  await key("Escape");
  await until(() => dorvantiTest.state().shown.includes("goDestek"));
  await axe("the support panel");
  await key("Escape");
  await until(() => dorvantiTest.state().prefs.destek === 1);
  await key("Escape");
  await waitFor(1, 10000);
  assert.equal(await page.evaluate(() => window.pointerEvents), 0, "no pointer event reached the page");
  assert.deepEqual(pageErrors, []);
});

test("a fast game started by Tab, heard through the live region, left by Esc twice", async () => {
  await open();
  await tabTo("HizliOyun");
  let said = await spoken();
  assert.ok(said.some((t) => t.includes("Hızlı oyun, düğme")), said.join(" | "));
  await key("Enter");
  await waitFor(10);
  const first = await state();
  // The clock runs while the player thinks: its 30 s marks are said.
  await until(() => window.spoken.some((t) => t.includes("Kalan süre 2:00")), null, 40000);
  await answer();
  for (;;) {
    await waitFor([10, 21], 20000);
    if ((await state()).oyunDurumu === 21) break;
    await answer();
  }
  await page.waitForTimeout(500);
  const end = await state();
  said = await spoken();
  const all = said.join(" | ");
  assert.ok(said.some((t) => t.startsWith(`Soru 1/7, ${[...first.sKelime].length} harf. İpucu: ${first.sAciklama}`)), all);
  // Every question reached is announced in turn; on a loaded machine the clock may run out
  // before the seventh (the keys come in real time), and then the game's end is the last word.
  const asked = said.map((t) => /^Soru (\d+)\/7,/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  const last = Math.max(...asked);
  for (let k = 1; k <= last; ++k) assert.ok(asked.includes(k), `question ${k} unsaid: ${all}`);
  assert.ok(last === 7 || end.fSure <= 0, `the game ended at question ${last} with time left: ${all}`);
  assert.ok(said.some((t) => t.includes(`Yazılan: ${[...first.sKelime][0]}${"_".repeat([...first.sKelime].length - 1)}`)), all);
  assert.ok(said.some((t) => t.includes(`Doğru, ${[...first.sKelime].length * 100} puan`)), all);
  assert.ok(said.some((t) => t.includes(`Oyun bitti. Puan: ${end.iPuan}. Yeni rekor!`)), all);
  // Again from the game-over panel: after a record the support offer comes first, and Esc
  // answers it "later"; the ring is back on the button it was on.
  await tabTo("TekrarOyna");
  await key("Enter");
  await until(() => dorvantiTest.state().shown.includes("goDestek"));
  await key("Escape");
  assert.equal((await web()).ring, "TekrarOyna");
  await key("Enter");
  // Playing again may bring an interstitial house card first: its close takes the ring.
  await until(() => dorvantiTest.state().oyunDurumu === 10 || dorvantiTest.web().overlays.length > 0,
              null, 20000);
  if ((await web()).overlays.length > 0) {
    await axe("an interstitial house card");
    await key("Tab");
    await key("Enter");
  }
  await waitFor(10, 20000);
  // Away in the middle: the first Esc only asks.
  await key("Escape");
  assert.equal((await state()).oyunDurumu, 10);
  await key("Escape");
  await waitFor([0, 1], 5000);
  assert.equal(await page.evaluate(() => window.pointerEvents), 0);
});

test("a house card with its countdown is closed by keyboard and checked by axe", async () => {
  await open();
  // The rewarded card of the earn button, once an ad is ready.
  await until(() => dorvantiTest.state().interactable.includes("goDegistirKazanBtn"), null, 10000);
  await tabTo("goDegistirKazanBtn");
  await key("Enter");
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 1));
  await key("Tab");
  await axe("a house card");
  await key("Enter");  // the countdown still runs: nothing closes
  assert.equal((await web()).overlays.length, 1);
  await page.waitForTimeout(5200);
  await key("Enter");
  await until(() => dorvantiTest.web().overlays.length === 0);
});
