// The browser version against the real online board: the page is served by a dorvanti-server,
// whose own origin is the board's API. Chromium plays the day's scored puzzle by keys, the
// board replays and accepts it, the "Bugün" tab shows the rank, the name is changed in the
// page's text field, and a page served by the second server process sees the same board. Then
// a league is made in a browser profile of its own, joined by its link from another, the daily
// is played in both, and each sees both tries on the league's boards.
// Screenshots of the tab and the field at a phone's and a computer's size go to DORVANTI_WEB_OUT.
//
//   DORVANTI_SERVER_URL=http://127.0.0.1:P1 DORVANTI_SERVER_URL2=http://127.0.0.1:P2 \
//   DORVANTI_NODE_MODULES=build/web/node DORVANTI_WEB_OUT=build/web/test \
//   node web/tests/online_test.mjs
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { checkAxe, launch } from "./browser.mjs";

const url1 = process.env.DORVANTI_SERVER_URL;
const url2 = process.env.DORVANTI_SERVER_URL2;
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
// The board limits new players per address and day; the servers run behind a "balancer"
// (--trust-forwarded) in the tests, so this run's players come from an address of their own.
const address = `10.18.${process.pid % 250}.${Date.now() % 250}`;

let browser, page, cdp;
const pageErrors = [];

async function open(b, url) {
  const p = b.page;
  p.on("pageerror", (e) => pageErrors.push(String(e)));
  p.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("[dorvanti]")) pageErrors.push(m.text());
  });
  await p.setExtraHTTPHeaders({ "X-Forwarded-For": address });
  await p.addInitScript(() => {
    window.spoken = [];
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("live");
      new MutationObserver(() => { if (live.textContent) window.spoken.push(live.textContent); })
        .observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  await p.goto(url);
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  return p;
}

before(async () => {
  assert.ok(url1 && url2, "DORVANTI_SERVER_URL and DORVANTI_SERVER_URL2 name the two servers");
  mkdirSync(out, { recursive: true });
  browser = await launch({ width: 360, height: 640, scale: 1 });
  page = await open(browser, url1);
  cdp = await browser.context.newCDPSession(page);
});

after(async () => {
  await cdp?.detach().catch(() => {});
  await browser?.context.close();
  if (browser) rmSync(browser.profile, { recursive: true, force: true });
});

// ---- helpers --------------------------------------------------------------------------------

const state = (p = page) => p.evaluate(() => dorvantiTest.state());
const web = (p = page) => p.evaluate(() => dorvantiTest.web());
const until = (fn, arg, timeout = 15000, p = page) =>
  p.waitForFunction(fn, arg, { timeout, polling: 30 });

async function waitFor(states, timeout = 15000, p = page) {
  const want = [].concat(states);
  await until((w) => w.includes(dorvantiTest.state().oyunDurumu), want, timeout, p);
}

// A key of a Turkish keyboard, as the browser's input sends it.
async function typeLetter(letter, c = cdp) {
  await c.send("Input.dispatchKeyEvent", { type: "keyDown", key: letter, text: letter, unmodifiedText: letter });
  await c.send("Input.dispatchKeyEvent", { type: "keyUp", key: letter });
}


const board = (w) => w.overlays.find((o) => o.kind === 2);

// Opens the leaderboard from the menu by its key and takes the ring to its "Bugün" tab.
async function todayTab(p) {
  await p.keyboard.press("l");
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2), null, 5000, p);
  assert.deepEqual(board(await web(p)).tabs, ["Bu cihaz", "Bugün"]);
  // The ring comes up on the close button, then goes to the tabs.
  for (let i = 0; i < 3; i++) await p.keyboard.press("Tab");
  await p.keyboard.press("Enter");
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.tab === 1), null, 5000, p);
}

async function getJson(url, path, authorization) {
  const res = await fetch(url + path, authorization ? { headers: { Authorization: authorization } } : {});
  assert.equal(res.status, 200, path);
  return res.json();
}

// The page's player as the board knows it, from the page's store (its texts carry a type letter).
async function player(p = page) {
  const [id, secret] = await p.evaluate(() => [dorvantiTest.stored("oyuncuNo"),
                                               dorvantiTest.stored("oyuncuGizli")]);
  return `Bearer ${id.slice(1)}:${secret.slice(1)}`;
}

const clock = (seconds) => `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;

// The day's scored try by keys. A person reads each clue before the stop and the first letter
// (`readMs`, then `findMs` to the first letter) and types at `typeMs` a letter; all zero is as
// fast as the keys go, a bot's pace.
async function playDaily(p, c, { readMs, findMs, typeMs }) {
  await p.keyboard.press("3");  // the menu's key for the daily
  for (let q = 0; q < 7; q++) {
    await waitFor(10, 15000, p);
    if (q === 0) await until(() => dorvantiTest.web().online.token, null, 5000, p);
    if (readMs) await p.waitForTimeout(readMs);
    await p.keyboard.press("Enter");
    await waitFor(12, 15000, p);
    if (findMs) await p.waitForTimeout(findMs);
    const s = await state(p);
    assert.ok(s.gunlukMu && s.gunlukSayili, "the day's scored try");
    for (const letter of s.sKelime) {
      await typeLetter(letter.toLocaleLowerCase("tr"), c);
      if (typeMs) await p.waitForTimeout(typeMs);
    }
    await waitFor([16, 20, 21], 10000, p);
  }
  await waitFor(21, 15000, p);
  // What the board replays from the page's own log.
  return p.evaluate(() => dorvantiTest.replay(JSON.stringify(dorvantiTest.dailyLog())));
}

// ---- tests ----------------------------------------------------------------------------------

let played;  // the finished daily: its number, score and the rank the board gave

test("a daily played by keys at a person's pace is ranked by the board with the game's score", async () => {
  await waitFor(1);
  await until(() => dorvantiTest.web().overlays.length === 0, null, 6000);
  await page.waitForTimeout(300);
  const replayed = await playDaily(page, cdp, { readMs: 500, findMs: 400, typeMs: 60 });
  const s = await state();
  await until(() => dorvantiTest.web().online.status !== 0, null, 15000);
  const w = await web();
  assert.equal(w.online.status, 200, "the board accepted the daily");
  assert.equal(w.online.waiting, false);
  assert.equal(w.online.ranked, true, JSON.stringify(replayed.firstLetters));
  assert.ok(w.online.rank >= 1 && w.online.rank <= w.online.players);
  played = { no: s.gunlukNo, score: s.iPuan, used: replayed.secondsUsed, rank: w.online.rank };
  // The result panel shows the time the try took, as the board replays it.
  assert.equal(s.labels.tmObSure, clock(played.used));
  // The board's own record of it: the replayed score and time, under this player and its tag.
  const auth = await player();
  const me = await getJson(url1, `/api/daily/${played.no}/me`, auth);
  assert.equal(me.rank, played.rank);
  const mine = me.around.find((e) => e.me);
  assert.equal(mine.score, played.score, JSON.stringify(me));
  assert.equal(mine.secondsUsed, played.used);
  assert.equal(mine.tag, auth.slice("Bearer ".length, "Bearer ".length + 4));
  assert.equal(me.mine.paced, true);
  assert.deepEqual(pageErrors, []);
});

test("the Bugün tab shows the rank, and the name is changed in a real text field", async () => {
  assert.ok(played, "the daily was played");
  await until(() => dorvantiTest.web().overlays.length === 0, null, 8000);
  await page.keyboard.press("Escape");  // back to the menu from the result
  await waitFor(1, 15000);
  await page.waitForTimeout(400);
  await todayTab(page);
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 &&
                                                     o.lines.some((l) => l.startsWith("Sıran: "))),
              null, 8000);
  const lines = board(await web()).lines;
  assert.ok(lines.some((l) => l.startsWith(`Sıran: ${played.rank} / `)), lines.join("\n"));
  assert.ok(lines.some((l) => l.endsWith("(sen)")), lines.join("\n"));
  // Heard by a screen reader: the tab's lines reach the live region.
  assert.ok((await page.evaluate(() => window.spoken)).some((t) => t.includes("Bugün") && t.includes("Sıran: ")));
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(out, "online-today-360x640.png") });
  await checkAxe(page, "the Bugün tab");

  // The field is the next stop of the ring; Enter hands the keys to the page's input.
  const input = page.locator("#name");
  assert.equal(await input.isVisible(), true);
  assert.equal(await page.evaluate(() => document.getElementById("name").labels[0].textContent.startsWith("Adın")), true);
  const first = await input.inputValue();
  assert.equal(first, board(await web()).field);
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await until(() => document.activeElement && document.activeElement.id === "name", null, 3000);
  // A name the board would refuse stays in the field's note, the old name is kept.
  await input.fill("<b>x</b>");
  await page.keyboard.press("Enter");
  await until(() => dorvantiTest.web().overlays.some((o) => o.note.startsWith("Ad 3-16")), null, 3000);
  // The store's texts carry their type's letter.
  assert.equal(await page.evaluate(() => dorvantiTest.stored("oyuncuAd")), "s" + first);
  await input.fill("");
  for (const c of "Şule Öz") await typeLetter(c);
  await page.keyboard.press("Enter");
  await until(() => dorvantiTest.web().overlays.some((o) => o.note === "Adın kaydedildi."), null, 3000);
  assert.equal(await page.evaluate(() => dorvantiTest.stored("oyuncuAd")), "sŞule Öz");
  // The board took it: the tab lists the player under it.
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 &&
                                                     o.lines.some((l) => l.includes("Şule Öz · "))),
              null, 5000);
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(out, "online-name-360x640.png") });
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForTimeout(500);
  await page.screenshot({ path: join(out, "online-today-1280x720.png") });
  await checkAxe(page, "the name field at 1280x720");
  assert.deepEqual(pageErrors, []);
});

test("the second server shows the same board, the new name as text", async (t) => {
  assert.ok(played, "the daily was played");
  // The player's rank and new name, read through the other process.
  const me = await getJson(url2, `/api/daily/${played.no}/me`, await player());
  const mine = me.around.find((e) => e.me);
  assert.equal(me.rank, played.rank);
  assert.equal(mine.name, "Şule Öz");
  assert.equal(mine.score, played.score);
  const top = await getJson(url1, `/api/daily/${played.no}/top`);
  const other = await launch({ width: 360, height: 640, scale: 1 });
  t.after(async () => {
    await other.context.close();
    rmSync(other.profile, { recursive: true, force: true });
  });
  const p = await open(other, url2);
  await until(() => dorvantiTest.state().oyunDurumu === 1, null, 15000, p);
  await until(() => dorvantiTest.web().overlays.length === 0, null, 6000, p);
  await p.waitForTimeout(300);
  await todayTab(p);
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.lines.length > 2),
              null, 8000, p);
  // A player not on today's board sees its best ten, the same as the first server's.
  const lines = board(await web(p)).lines;
  const best = top.top.slice(0, 10).map((e) => `${e.rank}. ${e.name} · ${e.tag}   ${e.score} puan, ${clock(e.secondsUsed)}`);
  assert.deepEqual(lines, [`Günlük bulmaca #${played.no} · ${top.players} oyuncu`, ...best,
                           "Bugün henüz skorun yok."]);
  await p.screenshot({ path: join(out, "online-today-second-server.png") });

  // The same page plays the day's try as fast as keys go: accepted, kept off the board, and
  // shown as such on its tab.
  await p.keyboard.press("Escape");
  await until(() => dorvantiTest.web().overlays.length === 0, null, 5000, p);
  const c = await other.context.newCDPSession(p);
  t.after(() => c.detach().catch(() => {}));
  const replayed = await playDaily(p, c, { readMs: 0, findMs: 0, typeMs: 0 });
  await until(() => dorvantiTest.web().online.status !== 0, null, 15000, p);
  const w = await web(p);
  assert.equal(w.online.status, 200, "accepted");
  assert.equal(w.online.ranked, false, JSON.stringify(replayed.firstLetters));
  const after = await getJson(url1, `/api/daily/${played.no}/top`);
  assert.equal(after.players, top.players, "the board did not grow");
  assert.equal((await getJson(url2, `/api/daily/${played.no}/me`, await player(p))).mine.paced, false);
  await p.keyboard.press("Escape");
  await waitFor(1, 15000, p);
  await p.waitForTimeout(400);
  await todayTab(p);
  const own = `Bugünkü oyunun: ${replayed.score} puan, ${clock(replayed.secondsUsed)} · sıralama dışı`;
  await until((own) => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.lines.includes(own)),
              own, 8000, p);
  assert.deepEqual(board(await web(p)).lines.slice(-2), [own, "Harfler okuma hızından çabuk geldi."]);
  await p.waitForTimeout(300);
  await p.screenshot({ path: join(out, "online-today-unranked-360x640.png") });
  assert.deepEqual(pageErrors, []);
});

test("a try the board refuses for another bank makes the page take the new build, and say so", async (t) => {
  const site = process.env.DORVANTI_SITE;
  assert.ok(site, "DORVANTI_SITE names the folder the servers serve");
  const sw = join(site, "sw.js");
  const original = readFileSync(sw, "utf8");
  const other = await launch({ width: 360, height: 640, scale: 1 });
  t.after(async () => {
    writeFileSync(sw, original);
    await other.context.close();
    rmSync(other.profile, { recursive: true, force: true });
  });
  // What the page shows in its message box, kept across the reload.
  await other.page.addInitScript(() => {
    document.addEventListener("DOMContentLoaded", () => {
      const m = document.getElementById("message");
      new MutationObserver(() => sessionStorage.setItem("said", m.textContent))
        .observe(m, { childList: true, characterData: true, subtree: true });
    });
  });
  const p = await open(other, url1);
  await until(() => navigator.serviceWorker.controller !== null, null, 15000, p);
  const before = await p.evaluate(() => caches.keys());
  assert.equal(before.length, 1);
  // The board has moved to a new build (its files as they are, a new worker), and this page's
  // try names another bank than the board's: the real board refuses it.
  writeFileSync(sw, original.replace(/const BUILD = "([^"]*)";/, 'const BUILD = "$1-next";'));
  let refused;
  await other.context.route("**/api/daily/submit", async (route) => {
    const body = JSON.parse(route.request().postData());
    assert.equal(typeof body.bank, "string");
    body.bank = "0badc0de";
    const res = await route.fetch({ postData: JSON.stringify(body) });
    refused = { status: res.status(), body: await res.json() };
    await route.fulfill({ response: res, json: refused.body });
  });
  await until(() => dorvantiTest.state().oyunDurumu === 1, null, 15000, p);
  await until(() => dorvantiTest.web().overlays.length === 0, null, 6000, p);
  await p.waitForTimeout(300);
  await p.keyboard.press("3");
  await until(() => dorvantiTest.state().oyunDurumu === 10, null, 15000, p);
  await until(() => dorvantiTest.web().online.token, null, 5000, p);
  // Left at once (Esc, and Esc again to say yes): a scored try with its score so far.
  const reloaded = p.waitForEvent("load", { timeout: 20000 });
  await p.keyboard.press("Escape");
  await p.keyboard.press("Escape");
  await reloaded;
  assert.deepEqual(refused && refused.status, 409);
  assert.equal(refused.body.error, "bank_version");
  await p.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
  // The new worker took the build's files and dropped the old copy; the page said why.
  await until((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old && k[0].endsWith("-next")),
              before[0], 15000, p);
  assert.equal(await p.evaluate(() => sessionStorage.getItem("said")), "Oyunun yeni sürümü var. Yükleniyor…");
  // The browser reports the refusal itself as a failed load; nothing else went wrong.
  assert.deepEqual(pageErrors.filter((e) => !e.includes("status of 409")), []);
  // That refusal was this test's own; the tests after it start from no page error.
  pageErrors.splice(0, pageErrors.length);
});

// ---- leagues --------------------------------------------------------------------------------

// Tab along the overlay's ring until it is on the stop `name`.
async function ringTo(p, name) {
  for (let i = 0; i < 16 && (await web(p)).overlayStop !== name; i++) await p.keyboard.press("Tab");
  assert.equal((await web(p)).overlayStop, name);
}

// The overlay's own button `name`, clicked where the canvas drew it.
async function tapAction(p, name) {
  const b = (await web(p)).actionBoxes.find((a) => a.name === name);
  assert.ok(b && b.w > 0, `${name} is not drawn`);
  const at = await p.evaluate(([x, y]) => {
    const c = document.getElementById("game"), r = c.getBoundingClientRect();
    return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
  }, [b.x + b.w / 2, b.y + b.h / 2]);
  await p.mouse.click(at[0], at[1]);
}

// Waits until the live region has said a text that holds `part`.
async function heard(p, part) {
  try {
    await until((x) => window.spoken.some((s) => s.includes(x)), part, 5000, p);
  } catch (e) {
    throw new Error(`not said: ${part}\nsaid:\n${(await p.evaluate(() => window.spoken)).join("\n")}`);
  }
}

const linesOf = async (p) => board(await web(p))?.lines ?? [];
// Waits until the board shows a line that `test` (a function of the line and `arg`) takes.
async function untilLine(p, test, arg, timeout = 8000) {
  try {
    await until(([source, a]) => {
      const f = new Function("l", "a", `return (${source})(l, a);`);
      const o = dorvantiTest.web().overlays.find((x) => x.kind === 2);
      return o && o.lines.some((l) => f(l, a));
    }, [test.toString(), arg], timeout, p);
  } catch (e) {
    throw new Error(`no line ${test} ${arg ?? ""} among:\n${(await linesOf(p)).join("\n")}`);
  }
}

test("a league made in one profile and joined by its link from another shows both tries on both", async (t) => {
  const opened = [];
  t.after(async () => {
    for (const b of opened) {
      await b.context.close().catch(() => {});
      rmSync(b.profile, { recursive: true, force: true });
    }
  });
  const startAt = async (url) => {
    const b = await launch({ width: 360, height: 640, scale: 1 });
    opened.push(b);
    const p = await open(b, url);
    const c = await b.context.newCDPSession(p);
    t.after(() => c.detach().catch(() => {}));
    return { b, p, c };
  };

  // The first player makes the league by keys: the tab's "Lig kur", then its name typed into
  // the page's field, which now asks for a league's name.
  const one = await startAt(url1);
  await until(() => dorvantiTest.state().oyunDurumu === 1 && dorvantiTest.web().overlays.length === 0,
              null, 15000, one.p);
  await one.p.waitForTimeout(300);
  await todayTab(one.p);
  await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.actions.includes("Lig kur")),
              null, 8000, one.p);
  const nameOne = board(await web(one.p)).field;
  await ringTo(one.p, "Lig kur");
  await one.p.keyboard.press("Enter");
  await until(() => document.activeElement && document.activeElement.id === "name", null, 3000, one.p);
  assert.equal(await one.p.evaluate(() => document.getElementById("name").labels[0].textContent),
               "Lig adı (Enter gönderir)");
  for (const ch of "Komşular") await typeLetter(ch, one.c);
  await one.p.keyboard.press("Enter");
  await untilLine(one.p, (l) => l.startsWith("“Komşular” ligi kuruldu. Kodu "));
  const code = (await linesOf(one.p)).find((l) => l.includes(" ligi kuruldu. ")).match(/Kodu ([A-Z2-9]{6}):/)[1];
  assert.ok(!/[01OIL]/.test(code), code);
  await heard(one.p, `Kodu ${code}`);
  // Its link goes on the result card.
  await ringTo(one.p, "Karta ekle");
  await one.p.keyboard.press("Enter");
  await untilLine(one.p, (l) => l.startsWith("Sonuç kartın “Komşular”"));

  // The second opens the league's link on the other server: the join is offered, and taken
  // with the pointer.
  const two = await startAt(`${url2}/?lig=${code}`);
  await until(() => dorvantiTest.web().overlays.some((o) => o.title === "Lig daveti" && o.actions.includes("Katıl")),
              null, 15000, two.p);
  assert.deepEqual(board(await web(two.p)).lines, [`“Komşular” · kod ${code} · 1 üye`, "Bu lige katılmak ister misin?"]);
  await heard(two.p, "Lig daveti. “Komşular” · kod");
  await heard(two.p, "Bu lige katılmak ister misin?");
  await two.p.waitForTimeout(300);
  await two.p.screenshot({ path: join(out, "league-offer-360x640.png") });
  await checkAxe(two.p, "the league's join offer");
  await tapAction(two.p, "Katıl");
  await untilLine(two.p, (l) => l === "“Komşular” ligine katıldın.");
  await heard(two.p, "“Komşular” ligine katıldın.");
  await ringTo(two.p, "Tamam");
  await two.p.keyboard.press("Enter");
  await until(() => dorvantiTest.web().overlays.length === 0, null, 5000, two.p);
  const nameTwo = await two.p.evaluate(() => dorvantiTest.stored("oyuncuAd").slice(1));

  // Both play the day's try: the first at a person's pace, the second as fast as keys go.
  await one.p.keyboard.press("Escape");
  await until(() => dorvantiTest.web().overlays.length === 0, null, 5000, one.p);
  // Each in a browser of its own, so both at once.
  const [triedOne, triedTwo] = await Promise.all([
    playDaily(one.p, one.c, { readMs: 500, findMs: 400, typeMs: 60 }),
    playDaily(two.p, two.c, { readMs: 0, findMs: 0, typeMs: 0 })]);
  await until(() => dorvantiTest.web().online.status !== 0, null, 15000, one.p);
  assert.equal((await web(one.p)).online.status, 200);
  assert.equal((await web(one.p)).online.ranked, true, "at a person's pace: on the public board");
  await until(() => dorvantiTest.web().online.status !== 0, null, 15000, two.p);
  assert.equal((await web(two.p)).online.ranked, false, "as fast as keys go: off the public board");

  // The first one's card carries the league's link.
  await until(() => dorvantiTest.web().overlays.length === 0, null, 8000, one.p);
  await one.p.waitForTimeout(300);
  const share = await one.p.evaluate(() => dorvantiTest.centre("SonucPaylas"));
  await one.p.mouse.click(share.x, share.y);
  await until(() => dorvantiTest.web().clipboardText.startsWith("Dorvanti #"), null, 5000, one.p);
  assert.ok((await web(one.p)).clipboardText.includes(`\nLig Komşular: ${url1}/?lig=${code}`),
            (await web(one.p)).clipboardText);

  // On both pages, the league's day board holds both tries (the fast one marked) and its week
  // both sums, each page's own rows marked "(sen)".
  // A day row is "1. Name · tag   4900 puan, 1:47", then "  (sen)" and the fast try's mark.
  const dayRow = (l, name, tried, me, fast) =>
    l.includes(`. ${name} · `) &&
    l.endsWith(`   ${tried.score} puan, ${clock(tried.secondsUsed)}${me ? "  (sen)" : ""}` +
               (fast ? " · okuma hızından çabuk" : ""));
  const puzzle = (await state(one.p)).gunlukNo;
  for (const [side, mine, byPointer] of [[one, 1, false], [two, 2, true]]) {
    const { p } = side;
    await until(() => dorvantiTest.web().overlays.length === 0, null, 8000, p);
    await p.keyboard.press("Escape");
    await waitFor(1, 15000, p);
    await p.waitForTimeout(400);
    await todayTab(p);
    // The tab opens on the league last shown (the one made or joined here).
    const header = `Lig Komşular · kod ${code} · 2 üye` + (mine === 1 ? " · kurucusu sensin" : "");
    await untilLine(p, (l, a) => l === a, header);
    await until(() => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.lines.some((l) => l.startsWith("Bu hafta #"))),
                null, 8000, p);
    await untilLine(p, (l, a) => l === a, `Bugün #${puzzle} · 2 oyuncu`);
    // The week's row of the second player, with the day's score in its sum.
    await untilLine(p, (l, a) => l.includes(a[0]) && l.includes(a[1]) && !l.includes("puan,"),
                    [`. ${nameTwo} · `, `   ${triedTwo.score} puan`]);
    const lines = await linesOf(p);
    const text = lines.join("\n");
    const dayRows = lines.slice(lines.findIndex((l) => l.startsWith("Bugün #")) + 1,
                                lines.findIndex((l) => l.startsWith("Bu hafta #")));
    assert.equal(dayRows.length, 2, text);
    assert.ok(dayRows.some((l) => dayRow(l, nameOne, triedOne, mine === 1, false)), text);
    assert.ok(dayRows.some((l) => dayRow(l, nameTwo, triedTwo, mine === 2, true)), text);
    const weekRows = lines.slice(lines.findIndex((l) => l.startsWith("Bu hafta #")) + 1);
    assert.equal(weekRows.length, 2, text);
    assert.ok(weekRows.some((l) => l.includes(`${nameOne} · `) && l.includes(`${triedOne.score} puan`)), text);
    assert.ok(weekRows.some((l) => l.includes(`${nameTwo} · `) && l.includes(`${triedTwo.score} puan`)), text);
    assert.equal(weekRows.filter((l) => l.endsWith("(sen)")).length, 1, text);
    // Said through the live region as the canvas shows it.
    await heard(p, header);
    await heard(p, "Bu hafta #");
    await p.waitForTimeout(300);
    await p.screenshot({ path: join(out, `league-today-${mine}-360x640.png`) });
    await checkAxe(p, "a league's boards");
    // The next board is the public one, which names the player's leagues; then the league's.
    for (const first of ["Günlük bulmaca #", "Lig Komşular"]) {
      if (byPointer) await tapAction(p, "Sonraki tablo");
      else {
        await ringTo(p, "Sonraki tablo");
        await p.keyboard.press("Enter");
      }
      await until((f) => dorvantiTest.web().overlays.some((o) => o.kind === 2 && o.lines[0].startsWith(f)),
                  first, 5000, p);
      if (first.startsWith("Günlük")) await heard(p, "Liglerin: Komşular");
    }
    if (!byPointer) await heard(p, "Sonraki tablo, düğme");
  }

  // The second leaves, after pressing twice; the first then sees one member.
  await ringTo(two.p, "Ligden ayrıl");
  await two.p.keyboard.press("Enter");
  await untilLine(two.p, (l) => l === "“Komşular” liginden ayrılmak için yeniden bas.");
  await tapAction(two.p, "Evet, ayrıl");
  await untilLine(two.p, (l) => l === "“Komşular” liginden ayrıldın.");
  const left = await getJson(url1, "/api/leagues", await player(one.p));
  assert.deepEqual(left.leagues.map((l) => [l.code, l.members]), [[code, 1]]);
  await one.p.setViewportSize({ width: 1280, height: 720 });
  await one.p.waitForTimeout(500);
  await one.p.screenshot({ path: join(out, "league-today-1280x720.png") });
  assert.deepEqual(pageErrors, []);
});
