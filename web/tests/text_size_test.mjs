// The text-size switch at a phone's 360 x 640: at each of its three steps, set by pressing the
// switch by its name, every screen and overlay is visited by keyboard and the boxes of the texts
// it draws are read from the game's last picture: none may cover another text of its own layer
// (a screen, a panel over it, an overlay) or leave the frame, and the clue is measured in CSS
// pixels. Screenshots of every screen at each size go to DORVANTI_WEB_OUT (text-size-*.png).
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/text_size_test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { siteInBrowser } from "./browser.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
const [WIDTH, HEIGHT] = (process.env.DORVANTI_TEXT_SIZE_WINDOW || "360x640").split("x").map(Number);
const STEPS = ["normal", "büyük", "en büyük"];

let page, pageErrors = [], close, url, cdp;
const errors = [];

before(() => mkdirSync(out, { recursive: true }));
after(async () => {
  await cdp?.detach().catch(() => {});
  await close?.();
});

// A browser of its own for each step, so that each game's record (and the support offer after
// it) is the first.
async function openPage() {
  await cdp?.detach().catch(() => {});
  await close?.();
  ({ url, page, pageErrors, close } = await siteInBrowser(site, { width: WIDTH, height: HEIGHT, scale: 1 }));
  await page.addInitScript(() => {
    // One visit's seed for every run: the same words, and the simulated network fills the
    // first rewarded request.
    const random = crypto.getRandomValues.bind(crypto);
    crypto.getRandomValues = (a) =>
      a instanceof Uint32Array && a.length === 2 ? ((a[0] = 0), (a[1] = 2), a) : random(a);
    window.spoken = [];
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("live");
      new MutationObserver(() => { if (live.textContent) window.spoken.push(live.textContent); })
        .observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  cdp = await page.context().newCDPSession(page);
  await page.goto(url);
  await until(() => window.dorvantiTest && dorvantiTest.started(), null, 15000);
}

const state = () => page.evaluate(() => dorvantiTest.state());
const web = () => page.evaluate(() => dorvantiTest.web());
async function key(name) {
  await page.keyboard.press(name);
  await page.waitForTimeout(60);
}
// A letter of a Turkish keyboard, which Playwright's US layout lacks.
async function typeLetter(letter) {
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
}
async function until(fn, arg, timeout = 10000) {
  await page.waitForFunction(fn, arg, { timeout, polling: 20 });
}
const waitFor = (states, timeout = 15000) =>
  until((w) => w.includes(dorvantiTest.state().oyunDurumu), [].concat(states), timeout);
async function tabTo(path) {
  for (let i = 0; i < 40; i++) {
    await key("Tab");
    if ((await web()).ring === path) return;
  }
  assert.fail(`Tab never reached ${path}`);
}
// A picture drawn after the last change, and the moving screens come to rest.
const settle = (ms = 900) => page.waitForTimeout(ms);

// The texts of the last picture that cover another of their layer or leave the frame, in CSS
// pixels (the canvas fills the page at a pixel ratio of 1). A text's box is its lines' box less
// the room kept under the baseline when no letter of it reaches there, and a pixel of
// antialiasing is let go.
const DESCENDER = 0.236;
function faults(w) {
  const f = w.frame, bad = [];
  const texts = w.texts.filter((t) => t.text.trim() !== "" && t.w > 0).map((t) => ({
    ...t, h: /[gjpqyşç,;()]/.test(t.text) ? t.h : t.h - DESCENDER * t.px }));
  // The word's points, on their pill under the thumb, lie over the answer slots' letters.
  const result = (t) => /Puan( yok)?$/.test(t.text);
  const letter = (t) => [...t.text].length === 1;
  // A sign alone is a drawing (the trophy's star stands on the medal's).
  const sign = (t) => letter(t) && !/[\p{L}\p{N}]/u.test(t.text);
  for (const t of texts)
    if (t.x < f.x - 1 || t.y < f.y - 1 || t.x + t.w > f.x + f.w + 1 || t.y + t.h > f.y + f.h + 1)
      bad.push(`"${t.text}" leaves the frame`);
  // The key badges and the Esc question, drawn over everything, cover no text of what is on top.
  const aids = w.aidsLayer;
  const below = Math.max(-1, ...texts.filter((t) => t.layer !== aids).map((t) => t.layer));
  const at = (t) => `${t.x.toFixed(0)},${t.y.toFixed(0)} ${t.w.toFixed(0)}x${t.h.toFixed(0)}`;
  for (let i = 0; i < texts.length; i++)
    for (let j = i + 1; j < texts.length; j++) {
      const a = texts[i], b = texts[j];
      const together = a.layer === b.layer ||
        (Math.max(a.layer, b.layer) === aids && Math.min(a.layer, b.layer) === below);
      if (!together || (result(a) && letter(b)) || (result(b) && letter(a)) ||
          (sign(a) && sign(b))) continue;
      const dx = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
      const dy = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
      if (dx > 1 && dy > 1) bad.push(`"${a.text}" (${at(a)}) covers "${b.text}" (${at(b)})`);
    }
  return bad;
}

const seen = [];
async function look(step, screen) {
  const w = await web();
  seen.push(...faults(w).map((f) => `${STEPS[step]}, ${screen}: ${f}`));
  await page.screenshot({ path: join(out, `text-size-${WIDTH}x${HEIGHT}-${step}-${screen}.png`) });
  return w;
}

// The clue's drawn size in CSS pixels.
async function clue() {
  const [s, w] = [await state(), await web()];
  const t = w.texts.find((x) => x.text === s.sAciklama);
  assert.ok(t, `the clue "${s.sAciklama}" is not drawn`);
  return t.px;
}

// Presses the switch in the info panel by its name until it stands at the step, hearing each
// new step said; the saved step is checked after each press.
async function setStep(step) {
  await key("F1");
  await until(() => dorvantiTest.state().shown.includes("goBilgiPanel"));
  await tabTo("YaziBoyu");
  const now = (await state()).prefs.yaziBoyu ?? 0;
  for (let i = 1; i <= (step - now + 3) % 3; i++) {
    const next = (now + i) % 3;
    const from = await page.evaluate(() => window.spoken.length);
    await key("Enter");
    await until(([n, want]) => window.spoken.slice(n).some((t) => t.includes(want)), [from, `Yazı boyu: ${STEPS[next]}`], 5000);
    assert.equal((await state()).prefs.yaziBoyu, next);
  }
}

const clues = {};

for (const step of [0, 1, 2]) {
  test(`every screen at text size "${STEPS[step]}": no text covers another or leaves the frame`, async () => {
    await openPage();
    await waitFor(1);
    await setStep(step);
    await settle(300);
    await look(step, "info");
    // At the larger sizes the rules take pages of their own, turned by a button.
    const paged = (await state()).shown.some((k) => k.split("/").pop() === "Sayfa");
    assert.equal(paged, step > 0, "the rules are in pages at the larger sizes only");
    if (paged) {
      await tabTo("Sayfa");
      const pages = Number(/\/(\d+)/.exec((await state()).labels["Sayfa/yazi"])[1]);
      assert.ok(pages >= 2 && pages <= 4, `${pages} pages`);
      for (let i = 2; i <= pages; i++) {
        const from = await page.evaluate(() => window.spoken.length);
        await key("Enter");
        assert.equal((await state()).labels["Sayfa/yazi"], `Sayfa ${i}/${pages} ›`);
        await settle(200);
        await look(step, `info-${i}`);
        // The new page's rules are said.
        await until((n) => window.spoken.length > n, from, 5000);
      }
      await key("Enter");
      assert.equal((await state()).labels["Sayfa/yazi"], `Sayfa 1/${pages} ›`);
    }
    await key("Escape");
    await until(() => !dorvantiTest.state().shown.includes("goBilgiPanel"));
    await settle();
    await look(step, "menu");
    // The statistics, the leaderboard and the share notice from the menu.
    await page.keyboard.type("s");
    await until(() => dorvantiTest.state().shown.includes("goIstatistik"));
    await settle(300);
    await look(step, "statistics");
    await key("Escape");
    await page.keyboard.type("l");
    await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2));
    await settle(300);
    await look(step, "leaderboard");
    await key("Escape");
    await until(() => dorvantiTest.web().overlays.length === 0);
    await page.keyboard.type("p");
    await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 3));
    await settle(300);
    await look(step, "share-notice");
    await key("Escape");
    await until(() => dorvantiTest.web().overlays.length === 0);
    // The rewarded house card of the earn button.
    await until(() => dorvantiTest.state().interactable.includes("goDegistirKazanBtn"), null, 10000);
    await tabTo("goDegistirKazanBtn");
    await key("Enter");
    await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 1));
    await settle(300);
    await look(step, "house-card");
    await page.waitForTimeout(5200);
    await key("Tab");
    await key("Enter");
    await until(() => dorvantiTest.web().overlays.length === 0);

    // A fast game: the first question before and after DUR, a wrong check, the Esc question,
    // then passed; the others answered right (a record, so the support offer comes).
    await key("2");
    await waitFor(10);
    await settle(1500);
    const first = await look(step, "question");
    clues[step] = await clue();
    await key("Escape");
    assert.equal((await web()).asking, true);
    await look(step, "esc-question");
    await key("F5");
    await key("F5");
    await key("Enter");
    await waitFor(12);
    await settle(300);
    await look(step, "answering");
    const word = [...(await state()).sKelime];
    const wrong = [...word].reverse().join("") === word.join("") ? word.slice(1).concat(word[0]) : [...word].reverse();
    for (const l of wrong) await typeLetter(l.toLocaleLowerCase("tr"));
    await until(() => [13, 15].includes(dorvantiTest.state().oyunDurumu), null, 5000).catch(() => {});
    await look(step, "checking");
    await waitFor(12, 5000);
    await key("F4");
    let asked = (await state()).sAciklama, right = false;
    for (let q = 0; q < 400 && (await state()).oyunDurumu !== 21; q++) {
      const s = await state();
      if (s.oyunDurumu === 10 && s.sAciklama !== asked) {
        // Every other question answered right: a score past the fast game's target, a record.
        await key("Enter");
        await waitFor(12);
        for (const l of s.sKelime) await typeLetter(l.toLocaleLowerCase("tr"));
        await waitFor([16, 21], 10000);
        if (!right) {
          right = true;
          await settle(300);
          await look(step, "right");
        }
        asked = s.sAciklama;
      }
      await page.waitForTimeout(100);
    }
    await waitFor(21, 30000);
    await settle(1500);
    await look(step, "game-over");
    await key("Escape");
    await until(() => dorvantiTest.state().shown.includes("goDestek") || dorvantiTest.state().oyunDurumu === 1, null, 10000);
    assert.ok((await state()).shown.includes("goDestek"), "the support offer after a record");
    await settle(300);
    await look(step, "support");
    await key("Escape");  // "later": back on the game-over panel, which Esc leaves
    await until(() => !dorvantiTest.state().shown.includes("goDestek"));
    await key("Escape");
    await waitFor(1, 10000);
    assert.ok(first.texts.length > 10);
    errors.push(...pageErrors);
  });
}

test("nothing covers or leaves the frame, and the clue grows with the step", () => {
  assert.deepEqual(seen, []);
  // The frame is 540 units wide; at a phone's width the clue is 25 units at normal.
  const k = Math.min(WIDTH, HEIGHT * 9 / 16) / 540;
  assert.ok(Math.abs(clues[0] - 25 * k) < 0.5, `the clue at normal is ${clues[0]} px`);
  if (WIDTH === 360 && HEIGHT === 640) {
    assert.ok(clues[1] >= 21, `the clue at "büyük" is ${clues[1]} px`);
    assert.ok(clues[2] >= 26, `the clue at "en büyük" is ${clues[2]} px`);
  }
  console.log(`clue: ${clues[0].toFixed(1)} / ${clues[1].toFixed(1)} / ${clues[2].toFixed(1)} CSS px`);
  assert.deepEqual(errors, []);
});
