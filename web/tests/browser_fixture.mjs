// What the browser tests share: the sites they load, the local server that serves the test
// build, the browser their tests play in one after another, and the helpers that read the game
// through the page's test hook and press what it draws.
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before } from "node:test";

import { serve } from "../serve.mjs";
import { launch } from "./browser.mjs";

// The page's test build (web/build.sh --test), and the site as shipped beside it.
export const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
export const shipped = resolve(process.env.DORVANTI_WEB_SHIPPED || site.replace(/-test$/, ""));
export const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
export let server, url, browser, page;
export let SHARE_TEXT;  // the page's own address: its origin and path
export const pageErrors = [];

// Serves the test site for the file's tests and opens the browser they share; a file whose tests
// each open a browser of their own passes { shared: false }.
export function setUp({ shared = true } = {}) {
  before(async () => {
    mkdirSync(out, { recursive: true });
    ({ server, url } = await serve(site));
    SHARE_TEXT = "Dorvanti \n " + url;
    if (!shared) return;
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
}

// A browser of its own for a test that needs a fresh profile or another window, closed with it.
export async function pageOfItsOwn(t, options) {
  const other = await launch(options);
  t.after(async () => {
    await other.context.close();
    rmSync(other.profile, { recursive: true, force: true });
  });
  return other.page;
}

export const state = () => page.evaluate(() => dorvantiTest.state());
export const web = () => page.evaluate(() => dorvantiTest.web());

export async function open() {
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
}

export async function waitFor(states, timeout = 15000) {
  const want = [].concat(states);
  try {
    await page.waitForFunction((w) => w.includes(dorvantiTest.state().oyunDurumu), want,
                               { timeout, polling: 30 });
  } catch (e) {
    const s = await state();
    throw new Error(`state ${s.oyunDurumu} did not become one of ${want} in ${timeout} ms`);
  }
}

export async function shot(name) {
  await page.screenshot({ path: join(out, name) });
}

// A click at the centre of the object's shape in the last picture: the page's own hit test
// decides what it presses.
export async function tap(path) {
  const c = await page.evaluate((p) => dorvantiTest.centre(p), path);
  assert.ok(c, `${path} is not drawn`);
  await page.mouse.click(c.x, c.y);
}


export const labelOf = (s, name) => Object.entries(s.labels).find(([k]) => k.split("/").pop() === name)?.[1];
export const shownEnds = (s, name) => s.shown.some((k) => k.split("/").pop() === name);
export const filled = (s) => s.sCevap.filter((x) => x !== "" && x !== " ").length;

// Types letters `from` to `to` of the answer by tapping cells that show them.
export async function tapAnswer(from = 0, to = Infinity) {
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
export async function closeOverlays(p) {
  for (let i = 0; i < 40; i++) {
    if ((await p.evaluate(() => dorvantiTest.web().overlays.length)) === 0) return;
    await p.keyboard.press("Escape");
    await p.waitForTimeout(500);
  }
  assert.fail("an overlay stays open");
}

// Counts the colours of the canvas, to tell a drawn picture from a blank one.
export const colours = () => page.evaluate(() => {
  const c = document.getElementById("game");
  const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
});

// The page draws only what changed since the last picture, onto the canvas it kept, with the
// styles it last set; over `frames` pictures of the game as it moves, each must be the picture
// drawn whole.
export async function drawnAsWhole(frames) {
  for (let k = 0; k < frames; k++) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 25))));
    const r = await page.evaluate(() => dorvantiTest.redrawCheck());
    assert.equal(r.differ, 0, `picture ${k}: ${r.differ} bytes differ from the whole picture, first at ${r.first}`);
  }
}
