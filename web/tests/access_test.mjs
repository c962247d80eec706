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

// The accessibility tree as a screen reader gets it: the nodes not ignored, with their roles,
// names and the text under them.
async function tree() {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const text = (n) => [n.name?.value ?? "", ...(n.childIds || []).map((c) => byId.get(c)).filter(Boolean).map(text)]
    .filter(Boolean).join(" ");
  return nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? "", text: text(n) }));
}
const dialogs = async () => (await tree()).filter((n) => n.role === "dialog");
// The dialogs once the page has had a picture to show them by (or to take them away).
async function dialogsAfterPicture() {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50)))));
  return dialogs();
}

// What the live region said since `from` (an index into everything it said).
async function saidSince(from) {
  return (await spoken()).slice(from);
}
async function heard(re, from = 0, timeout = 5000) {
  try {
    await until(([source, flags, k]) => window.spoken.slice(k).some((t) => new RegExp(source, flags).test(t)),
                [re.source, re.flags, from], timeout);
  } catch {
    assert.fail(`never heard ${re}: ${(await saidSince(from)).join(" | ")}`);
  }
  return (await saidSince(from)).find((t) => re.test(t));
}
// DUR's sentence, alone or after what the same frame said before it.
const durSaid = /(?:^| )Süre durdu, cevap süren (\d+) saniye$/;
const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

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

test("forced colours or a wish for more contrast start the game in high contrast, unless the player chose", async () => {
  for (const media of [{ forcedColors: "active" }, { contrast: "more" }]) {
    await page.emulateMedia(media);
    await open();
    assert.equal((await web()).highContrast, true, JSON.stringify(media));
  }
  // Chosen off on the info panel, it stays off with the browser still asking.
  await key("F1");
  await tabTo("YuksekKontrast");
  await key("Enter");
  await until(() => !dorvantiTest.web().highContrast);
  await open();
  assert.equal((await web()).highContrast, false);
  await page.emulateMedia({ forcedColors: "none", contrast: "no-preference" });
  await open();
  assert.equal((await web()).highContrast, false);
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
  assert.ok(said.some((t) => t.includes("Hızlı oyun, 7 soru, 2,5 dakika, düğme")), said.join(" | "));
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

test("the focus: the canvas holds it from the start, Tab past the last stop leaves the game and Shift+Tab comes back", async () => {
  await open();
  assert.equal(await page.evaluate(() => document.activeElement.id), "game");
  // Only what shows is in the tree: no name field's label without a field.
  const names = (await tree()).map((n) => n.name);
  assert.ok(!names.some((n) => n.startsWith("Adın")), names.join(" | "));
  assert.ok(names.includes("Dorvanti oyunu"), names.join(" | "));
  let left = false, lastStop = "";
  for (let i = 0; i < 30 && !left; i++) {
    const ring = (await web()).ring;
    await key("Tab");
    left = (await page.evaluate(() => document.activeElement.id)) !== "game";
    if (left) lastStop = ring;
  }
  assert.ok(left, "Tab never left the game");
  assert.equal(await page.evaluate(() => document.activeElement.id), "back");
  assert.equal((await web()).ring, "", "the ring stays behind when the game has no focus");
  await key("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "game");
  assert.equal((await web()).ring, lastStop);
  // The way back works by Enter too.
  await key("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "back");
  await key("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "game");
  // Shift+Tab from the first stop leaves backwards.
  await key("Tab");
  const first = (await web()).ring;
  assert.notEqual(first, "");
  await key("Shift+Tab");
  assert.notEqual(await page.evaluate(() => document.activeElement.id), "game");
  // The buttons' names are in sentence case, never spelled out in capitals.
  await page.focus("#game");
  const from = (await spoken()).length;
  for (let i = 0; i < 12; i++) await key("Tab");
  for (const t of await saidSince(from)) assert.doesNotMatch(t, /\b[A-ZÇĞİÖŞÜ]{2,}\b/u, t);
});

test("a normal game heard word by word: panels, switches, jokers, a wrong check, a lost pass, quick passes and the needle", async () => {
  await open();
  await heard(/^Ana menü/);
  // The info panel is said whole and is a dialog with its name while it shows.
  let k = (await spoken()).length;
  await key("F1");
  await heard(/^Nasıl oynanır\?.*İpucunu oku/s, k);
  let d = await dialogsAfterPicture();
  assert.equal(d.length, 1);
  assert.equal(d[0].name, "Nasıl oynanır?");
  assert.match(d[0].text, /İpucunu oku/);
  k = (await spoken()).length;
  await tabTo("YuksekKontrast");
  await heard(/Yüksek kontrast: kapalı, düğme/, k);
  await key("Enter");
  await heard(/^Yüksek kontrast açık$/, k);
  await key("Space");
  await heard(/^Yüksek kontrast kapalı$/, k);
  await key("Escape");
  await until(() => !dorvantiTest.state().shown.includes("goBilgiPanel"));
  assert.deepEqual(await dialogsAfterPicture(), []);
  // The statistics, the share notice and the leaderboard: their titles and texts.
  for (const [letter, opened] of [["s", () => dorvantiTest.state().shown.includes("goIstatistik")],
                                  ["p", () => dorvantiTest.web().overlays.length > 0],
                                  ["l", () => dorvantiTest.web().overlays.length > 0]]) {
    k = (await spoken()).length;
    await typeLetter(letter);
    await until(opened);
    d = await dialogsAfterPicture();
    assert.equal(d.length, 1, letter);
    assert.ok(d[0].name.length > 1, letter);
    await heard(new RegExp("^" + escape(d[0].name)), k);
    const overlay = (await web()).overlays[0];
    if (overlay) for (const line of overlay.lines.filter(Boolean))
      assert.ok(d[0].text.includes(line.replace(/\s+/g, " ")), `${line} not in ${d[0].text}`);
    if (letter === "p") assert.match(d[0].text, /Paylaşım metni panoya kopyalandı/);
    if (letter === "l") {
      await key("Tab");
      await heard(/^Kapat, düğme$/, k);
      await key("Tab");
      await heard(new RegExp(`^${escape(overlay.tabs[0])}, düğme$`), k);
    }
    await key("Escape");
    await until(() => dorvantiTest.web().overlays.length === 0 && !dorvantiTest.state().shown.includes("goIstatistik"));
  }
  // The sound switch says its state when pressed and when the ring reaches it.
  k = (await spoken()).length;
  await key("F5");
  await heard(/^Ses kapalı$/, k);
  await key("F5");
  await heard(/^Ses açık$/, k);
  await tabTo("goMenu/SesButon");
  await heard(/^Ses: açık, düğme$/, k);
  // The daily's button says all it shows.
  k = (await spoken()).length;
  await tabTo("GunlukOyun");
  const daily = await heard(/^Günün bulmacası/, k);
  assert.match(daily, /^Günün bulmacası, .+, düğme$/);

  await page.focus("#game");
  k = (await spoken()).length;
  await key("1");
  await waitFor(10);
  let s = await state();
  const word = [...s.sKelime];
  await heard(new RegExp(`^Soru 1/14, ${word.length} harf\\. İpucu: ${escape(s.sAciklama)}$`), k);
  // "," says the clue again, "." the board's letters; a letter not on the board is said so.
  k = (await spoken()).length;
  await key(",");
  await heard(new RegExp(`^${word.length} harf\\. İpucu: ${escape(s.sAciklama)}`), k);
  await key(".");
  await heard(new RegExp(`^Petek: ${escape(s.sPetek.join(" "))}$`), k);
  const absent = [..."ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"].find((l) => !s.sPetek.includes(l));
  await typeLetter(absent.toLocaleLowerCase("tr"));
  await heard(new RegExp(`^${absent} petekte yok$`), k);
  // Esc asks, and the question is said.
  await key("Escape");
  await heard(/^Oyundan çık\? Esc: evet$/, k);
  // The jokers say what they did and what is left.
  await key("F1");
  await until(() => dorvantiTest.state().sCevap.some((c) => c !== "" && c !== " "));
  s = await state();
  const hint = s.sCevap.findIndex((c) => c !== "" && c !== " ");
  await heard(new RegExp(`^İpucu: ${hint + 1}\\. harf ${word[hint]}\\. Kelime ${s.iKelimePuan} puan$`), k);
  await key("F2");
  await until(() => dorvantiTest.state().yardimBasildiMi);
  s = await state();
  const gone = s.sPetek.filter((l) => !word.includes(l)).length;
  await heard(new RegExp(`^Yardım: ${gone} harf elendi\\. ${s.iYardim} yardım jokeri kaldı$`), k);
  // DUR says the needle's time.
  await key("Enter");
  await waitFor(12);
  const stopped = await heard(durSaid, k);
  const needle = Number(durSaid.exec(stopped)[1]);
  assert.ok(needle >= word.length + 30 && needle <= word.length + 33, stopped);
  // A wrong check: the open slots filled with their letters turned by one.
  const empty = word.map((_, i) => i).filter((i) => i !== hint);
  const typed = empty.map((_, j) => word[empty[(j + 1) % empty.length]]);
  const wrong = empty.filter((i, j) => typed[j] !== word[i]).length;
  assert.ok(wrong > 0, "the turned letters spell the word");
  const kept = word.map((l, i) => (i === hint || typed[empty.indexOf(i)] === l ? l : "_")).join("");
  k = (await spoken()).length;
  for (const l of typed) await typeLetter(l.toLocaleLowerCase("tr"));
  await heard(new RegExp(`^Yanlış: ${wrong} harf yanlış, ${word.length - wrong} doğru\\. Kalan: ${kept}$`), k, 10000);
  await waitFor(12);
  // A pass after DUR takes the word's value, and is said so, with the score after it.
  const value = (await state()).iKelimePuan;
  k = (await spoken()).length;
  await key("F4");
  await waitFor(16);
  s = await state();
  await heard(new RegExp(`^Pas: ${value} puan kaybettin\\. Cevap: ${s.sKelime}\\. Puan: ${s.iPuan}$`), k);

  // Quick passes: F4 held down from the end of one word to the next, each question is said
  // before its result.
  k = (await spoken()).length;
  for (let q = 2; q <= 6; q++) {
    for (const until = Date.now() + 20000; Date.now() < until;) {
      await page.keyboard.press("F4");
      const t = await state();
      if (t.oyunDurumu === 16 && t.fHarfSay === 4 + 0.5 * (q - 1)) break;
    }
    await waitFor(16);
  }
  await page.waitForTimeout(200);  // the last result's picture
  const quick = await saidSince(k);
  for (let q = 2; q <= 6; q++) {
    const at = quick.findIndex((t) => t.startsWith(`Soru ${q}/14,`));
    assert.ok(at >= 0, `question ${q} unsaid: ${quick.join(" | ")}`);
    assert.match(quick.slice(at).join(" | "), /Puan yok\. Cevap: /);
  }
  assert.equal(quick.join(" | ").match(/Puan yok\./g)?.length, 5, quick.join(" | "));

  // The needle's marks, then its end, which takes the word's value.
  await waitFor(10, 10000);
  s = await state();
  k = (await spoken()).length;
  await key("Enter");
  // DUR pressed in the question's first frame is said in one message with the question.
  const start = Number(durSaid.exec(await heard(durSaid, k))[1]);
  await waitFor(12);
  const lost = (await state()).iKelimePuan;
  const end = await heard(/^Cevap süresi doldu: /, k, 60000);
  s = await state();
  assert.equal(end, `Cevap süresi doldu: ${lost} puan kaybettin. Cevap: ${s.sKelime}. Puan: ${s.iPuan}`);
  const marks = (await saidSince(k)).filter((t) => /^Cevap süresi \d+ saniye$/.test(t)).map((t) => Number(/\d+/.exec(t)[0]));
  assert.deepEqual(marks, [Math.floor(start / 2), 10, 5]);
  // From the needle's end on: the next question may be said before this test looks again.
  const afterEnd = (await spoken()).lastIndexOf(end) + 1;

  // The eighth question may bring a house card: it is said and the question waits behind it.
  await waitFor(9, 10000).catch(() => {});
  k = afterEnd;
  await until(() => dorvantiTest.state().oyunDurumu === 10 || dorvantiTest.web().overlays.length > 0, null, 10000);
  if ((await web()).overlays.length > 0) {
    d = await dialogsAfterPicture();
    assert.equal(d.length, 1);
    await heard(new RegExp("^" + escape(d[0].name)), k);
    await page.waitForTimeout(300);
    assert.ok(!(await saidSince(k)).some((t) => t.startsWith("Soru 8/14")), (await saidSince(k)).join(" | "));
    await page.waitForTimeout(5200);
    await key("Tab");
    await key("Enter");
    await until(() => dorvantiTest.web().overlays.length === 0);
  }
  await heard(/^Soru 8\/14, /, k);
  // The rest passed; the game's end and the way back to the menu are said.
  for (const until = Date.now() + 60000; Date.now() < until && (await state()).oyunDurumu < 20;)
    await page.keyboard.press("F4");
  await waitFor(21);
  s = await state();
  // The result row in words: passes but the seventh, whose needle ran out.
  const row = [..."PPPPPPKPPPPPPP"].map((m) => (m === "P" ? "pas" : "yanlış")).join(", ");
  await heard(new RegExp(`^Oyun bitti\\. Puan: ${s.iPuan}\\. Sonuçlar: ${row}\\.$`), k);
  k = (await spoken()).length;
  await key("Escape");
  // Back at the menu a house card may come first: said, and the menu only once it has gone.
  await until(() => dorvantiTest.state().oyunDurumu === 1 || dorvantiTest.web().overlays.length > 0, null, 10000);
  if ((await web()).overlays.length > 0) {
    const card = (await web()).overlays[0];
    await heard(new RegExp("^" + escape(card.title || card.lines[0])), k);
    await page.waitForTimeout(300);
    assert.ok(!(await saidSince(k)).includes("Ana menü"));
    await page.waitForTimeout(5200);
    await key("Tab");
    await key("Enter");
  }
  await heard(/^Ana menü$/, k, 10000);
  assert.deepEqual(pageErrors, []);
});

test("the daily by keys: each question, each right answer with the score after it, the row in words", async () => {
  await open();
  let k = (await spoken()).length;
  await key("3");
  for (let q = 1; q <= 7; q++) {
    await waitFor([10, 21], 20000);
    if ((await state()).oyunDurumu === 21) break;
    const s = await state();
    await heard(new RegExp(`^Soru ${q}/7, ${[...s.sKelime].length} harf\\. İpucu: `), k);
    await answer();
    const t = await state();
    await heard(new RegExp(`^Doğru, ${t.iKelimePuan} puan\\. Puan: ${t.iPuan}$`), k);
  }
  await waitFor(21, 20000);
  const end = await state();
  const said = await heard(/^Oyun bitti\. Puan: /, k, 10000);
  assert.match(said, new RegExp(`^Oyun bitti\\. Puan: ${end.iPuan}\\..* Sonuçlar: (doğru, ){6}doğru\\.$`));
  assert.deepEqual(pageErrors, []);
});
