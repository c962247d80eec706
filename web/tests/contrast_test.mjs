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
import { boxContrast, decodePng } from "./png.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site");
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
const DPR = 2;

let page, pageErrors, close, cdp;

before(async () => {
  mkdirSync(out, { recursive: true });
  let url;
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
}

async function playUntilThinking() {
  await key("1");
  await until(() => dorvantiTest.state().oyunDurumu === 10, null, 15000);
  await page.waitForTimeout(1500);  // the board has slid into place
  const s = await state();
  // Waiting for DUR, the cells cannot be pressed; their letters are read to plan the answer.
  assert.ok(s.interactable.every((p) => !p.startsWith("cells/")));
}

test("the board's letters while the clock runs and the menu's captions pass in both palettes, also to colour-blind eyes", async () => {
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
