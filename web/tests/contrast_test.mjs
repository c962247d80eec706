// What a low-vision or colour-blind player sees, measured on the screen: the page's
// screenshots (where Chromium's simulated colour-vision deficiencies show, unlike the canvas's
// own pixels) in both palettes, at a phone's 360 x 640. Screenshots go to DORVANTI_WEB_OUT.
//
//   DORVANTI_WEB_SITE=build/web/site DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node node web/tests/contrast_test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { siteInBrowser } from "./browser.mjs";
import { boxContrast, decodePng, luminance } from "./png.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site");
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
const DPR = 2;

let page, pageErrors, close, cdp, url;

before(async () => {
  mkdirSync(out, { recursive: true });
  ({ url, page, pageErrors, close } = await siteInBrowser(site, { width: 360, height: 640, scale: DPR }));
  cdp = await page.context().newCDPSession(page);
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
});

after(async () => {
  await cdp?.detach().catch(() => {});
  await close?.();
});

const state = () => page.evaluate(() => dorvantiTest.state());
const web = () => page.evaluate(() => dorvantiTest.web());
const centre = (path) => page.evaluate((p) => dorvantiTest.centre(p), path);
async function key(name) {
  await page.keyboard.press(name);
  await page.waitForTimeout(60);
}
async function until(fn, arg, timeout = 10000) {
  await page.waitForFunction(fn, arg, { timeout, polling: 20 });
}

const VISIONS = ["none", "deuteranopia", "protanopia"];

// Screenshots of the screen as each vision sees it, decoded, by vision.
async function shots(name) {
  const shown = {};
  for (const type of VISIONS) {
    await cdp.send("Emulation.setEmulatedVisionDeficiency", { type });
    const path = join(out, `contrast-${name}-${type}.png`);
    shown[type] = decodePng(await page.screenshot({ path }));
  }
  await cdp.send("Emulation.setEmulatedVisionDeficiency", { type: "none" });
  return shown;
}

// A box of the frame's units around a point of the page, in the screenshot's pixels; `k` is
// CSS pixels per unit.
const box = (c, k, dx, dy, w, h) => ({ x: (c.x + (dx - w / 2) * k) * DPR, y: (c.y - (dy + h / 2) * k) * DPR,
                                        w: w * k * DPR, h: h * k * DPR });

async function measureMenu(palette) {
  const normal = await centre("goMenu/NormalOyun"), fast = await centre("goMenu/HizliOyun");
  const daily = await centre("goMenu/GunlukOyun");
  const k = (fast.y - normal.y) / 82;
  const shown = await shots(`menu-${palette}`);
  const low = [];
  for (const [name, c] of [["normal", normal], ["fast", fast], ["daily", daily]])
    for (const [part, dy, h] of [["caption", 10, 24], ["its line", -19, 16]])
      for (const type of VISIONS) {
        const r = boxContrast(shown[type], box(c, k, 18, dy, 170, h));
        // Under 24 px (these are 18 and 12 CSS px at a phone's width), text asks for 4.5:1.
        if (r < 4.5) low.push(`${name}'s ${part}, ${type}: ${r.toFixed(2)}`);
      }
  assert.deepEqual(low, [], `${palette} palette`);
}

async function measureBoard(palette, least) {
  const a = await centre("cells/0"), b = await centre("cells/1");
  const k = (b.x - a.x) / 90;
  const shown = await shots(`board-${palette}`);
  const low = [];
  const s = await state();
  let measured = 0;
  for (let i = 0; i < 18; i++) {
    // A short word's board may leave a cell empty.
    if (!s.shown.includes(`cells/${i}`) || !s.sPetek[i]) continue;
    measured++;
    const c = await centre(`cells/${i}`);
    for (const type of VISIONS) {
      const r = boxContrast(shown[type], box(c, k, 0, 0, 30, 30));
      if (r < least) low.push(`cell ${i}, ${type}: ${r.toFixed(2)}`);
    }
  }
  assert.deepEqual(low, [], `${palette} palette`);
  assert.ok(measured >= 8, `only ${measured} cells measured`);
  // The signs of the coloured buttons under the board, and the jokers' stocks on their red dots:
  // 4.5:1 to a normal eye (each is under 24 px); what deuteranopes and protanopes see is printed.
  const signs = [["goHarfAl", 30, 20], ["goYardim", 20, 24], ["goDur", 56, 22], ["goDegistir", 24, 20],
                 ["goYardim/txYardim", 12, 14], ["goDegistir/txDegistir", 12, 14]];
  const seen = [];
  for (const [path, w, h] of signs) {
    const c = await centre(path);
    for (const type of VISIONS) {
      const r = boxContrast(shown[type], box(c, k, 0, 0, w, h));
      if (type === "none" && r < 4.5) low.push(`${path}, ${type}: ${r.toFixed(2)}`);
      seen.push(`${path} ${type} ${r.toFixed(2)}`);
    }
  }
  console.log(`${palette} palette, the buttons' signs: ${seen.join(", ")}`);
  assert.deepEqual(low, [], `${palette} palette`);
}

async function playUntilThinking() {
  await key("1");
  await until(() => dorvantiTest.state().oyunDurumu === 10, null, 15000);
  await page.waitForTimeout(1500);  // the board has slid into place
  const s = await state();
  // Waiting for DUR, the cells cannot be pressed; their letters are read to plan the answer.
  assert.ok(s.interactable.every((p) => !p.startsWith("cells/")));
}

// ---- the game-over panel's result row ----

// The commonest colour of a box of the screenshot: a flat fill read past the smoothing at its
// edges.
function commonest(img, b) {
  const count = new Map();
  for (let y = Math.round(b.y); y < Math.round(b.y + b.h); y++)
    for (let x = Math.round(b.x); x < Math.round(b.x + b.w); x++) {
      const i = (y * img.width + x) * 4;
      const c = (img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2];
      count.set(c, (count.get(c) || 0) + 1);
    }
  const [c] = [...count].sort((a, b) => b[1] - a[1])[0];
  return [c >> 16, (c >> 8) & 255, c & 255];
}
const ratio = (a, b) => {
  const la = luminance(...a), lb = luminance(...b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
};
// CIE 1976 colour difference, sRGB under D65.
function lab([r, g, b]) {
  const lin = (v) => (v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  const [R, G, B] = [lin(r), lin(g), lin(b)];
  const f = (t) => t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116;
  const x = f((0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047), y = f(0.2126 * R + 0.7152 * G + 0.0722 * B);
  const z = f((0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}
const deltaE = (a, b) => Math.hypot(...lab(a).map((v, i) => v - lab(b)[i]));
// Which pixels of a box are the sign rather than the mark's fill it is drawn on.
function signMask(img, b, fill) {
  const mask = [];
  for (let y = Math.round(b.y); y < Math.round(b.y + b.h); y++)
    for (let x = Math.round(b.x); x < Math.round(b.x + b.w); x++) {
      const i = (y * img.width + x) * 4;
      mask.push(ratio([img.data[i], img.data[i + 1], img.data[i + 2]], fill) > 1.5);
    }
  return mask;
}

const MARKS = { D: "right", Y: "right with help", K: "needle out", P: "passed", "-": "not reached" };

// Each mark of the row, as each vision sees it: its fill and its edge against the panel beside
// it, its sign against its fill; right and needle-out compared by colour and by shape.
async function measureRow(palette) {
  const s = await state();
  const marks = s.isaretler.padEnd(7, "-");
  const a = await centre("goOyunBitti/TekrarOyna"), b = await centre("goOyunBitti/SonucPaylas");
  const k = (b.x - a.x) / 186;
  const at = [];
  for (let i = 0; i < 7; i++) at.push(await centre(`goOyunBitti/isaretler/isaret${i}`));
  const shown = await shots(`result-row-${palette}`);
  const low = [], figures = [];
  for (const type of VISIONS) {
    const img = shown[type];
    const seen = {};
    marks.split("").forEach((m, i) => {
      const c = at[i];
      const fill = commonest(img, box(c, k, 0, 10, 8, 3));
      const edge = commonest(img, box(c, k, -14, 0, 1, 8));
      const panel = commonest(img, box(c, k, 20, 0, 4, 10));
      const apart = Math.max(ratio(fill, panel), ratio(edge, panel));
      // The mark stands apart from the panel by its fill or its light edge.
      if (apart < 3) low.push(`${MARKS[m]} (${i}), ${type}: ${apart.toFixed(2)} against the panel`);
      const sign = m === "-" ? null : boxContrast(img, box(c, k, 0, 0, 12, 14));
      if (sign !== null && type === "none" && sign < 4.5)
        low.push(`${MARKS[m]}'s sign (${i}): ${sign.toFixed(2)} on its mark`);
      seen[m] ??= { fill, c, sign, apart };
    });
    const right = seen.D, out = seen.K;
    assert.ok(right && out, `the row ${marks} has no right or no needle-out mark`);
    // The two signs (a tick, a cross) cover different pixels: told apart by shape whatever the
    // colours.
    const mr = signMask(img, box(right.c, k, 0, 0, 12, 14), right.fill);
    const mo = signMask(img, box(out.c, k, 0, 0, 12, 14), out.fill);
    const both = mr.filter((v, i) => v && mo[i]).length, either = mr.filter((v, i) => v || mo[i]).length;
    const overlap = both / either;
    if (overlap > 0.5) low.push(`${type}: the tick and the cross share ${(overlap * 100).toFixed(0)} % of their pixels`);
    figures.push(`${palette}, ${type}: right vs needle out ΔE76 ${deltaE(right.fill, out.fill).toFixed(1)}, ` +
                 `${ratio(right.fill, out.fill).toFixed(2)}:1, signs sharing ${(overlap * 100).toFixed(0)} %; ` +
                 `lowest mark against the panel ${Math.min(...Object.values(seen).map((v) => v.apart)).toFixed(2)}, ` +
                 `lowest sign on its mark ${Math.min(...Object.values(seen).filter((v) => v.sign).map((v) => v.sign)).toFixed(2)}`);
  }
  console.log(figures.join("\n"));
  assert.deepEqual(low, [], `${palette} palette`);
}

async function waitState(want, timeout = 20000) {
  await until((w) => w.includes(dorvantiTest.state().oyunDurumu), [].concat(want), timeout);
}
async function typeWord() {
  const s = await state();
  const word = [...s.sKelime];
  for (let i = 0; i < word.length; i++) {
    if (s.sCevap[i] !== "" && s.sCevap[i] !== " ") continue;
    const letter = word[i].toLocaleLowerCase("tr");
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
  }
}

test("the game-over row's marks stand apart from the panel, and right from needle-out, in both palettes and to colour-blind eyes", async () => {
  await until(() => dorvantiTest.state().oyunDurumu === 1);
  assert.equal((await web()).highContrast, false);
  // A fast game: right, right with help, the needle out, passed, then right to the end.
  await key("2");
  for (let q = 0; q < 7; q++) {
    await waitState([10, 21]);
    if ((await state()).oyunDurumu === 21) break;
    if (q === 3) {
      await key("F4");
      await waitState(16);
      continue;
    }
    if (q === 1) {
      await key("F2");
      await until(() => dorvantiTest.state().yardimBasildiMi);
    }
    await key("Enter");
    await waitState(12);
    if (q === 2) {
      await waitState(16, 60000);  // the needle runs out
      continue;
    }
    await typeWord();
    await waitState(16, 10000);
  }
  await waitState(21);
  await page.waitForTimeout(1500);  // the panel has slid into place
  assert.match((await state()).isaretler, /^DYKP/);
  await measureRow("normal");
  // The browser's wish for more contrast turns the palette on while the panel shows.
  await page.emulateMedia({ contrast: "more" });
  await until(() => dorvantiTest.web().highContrast);
  await page.waitForTimeout(300);
  await measureRow("high-contrast");
  await page.emulateMedia({ contrast: "no-preference" });
  await until(() => !dorvantiTest.web().highContrast);
  // The next test starts from a fresh menu.
  await page.goto(url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  assert.deepEqual(pageErrors, []);
});

test("the board's letters while the clock runs, the signs of the buttons under it and the menu's captions pass in both palettes", async () => {
  await until(() => dorvantiTest.state().oyunDurumu === 1);
  await page.waitForTimeout(1200);
  assert.equal((await web()).highContrast, false);
  await measureMenu("normal");
  await playUntilThinking();
  await measureBoard("normal", 3);
  await key("Escape");
  await key("Escape");
  await until(() => dorvantiTest.state().oyunDurumu === 1);
  // The high-contrast palette, switched on in the info panel.
  await key("F1");
  for (let i = 0; i < 30 && (await web()).ring !== "YuksekKontrast"; i++) await key("Tab");
  await key("Enter");
  await until(() => dorvantiTest.web().highContrast);
  await key("Escape");
  await page.waitForTimeout(600);
  await measureMenu("high-contrast");
  await playUntilThinking();
  await measureBoard("high-contrast", 4.5);
  assert.deepEqual(pageErrors, []);
});
