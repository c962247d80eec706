// A daily played in the browser build replays natively, and a natively recorded daily replays
// in the browser build, to the same daily state: the two builds run the same game, tick for
// tick, whatever the frame rate of the page.
//
//   DORVANTI_WEB_SITE=build/web/site-test DORVANTI_WEB_OUT=build/web/test \
//   DORVANTI_NODE_MODULES=build/web/node DORVANTI_HEADLESS=build/dorvanti-headless \
//   node web/tests/replay_test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";

import { siteInBrowser } from "./browser.mjs";

const site = resolve(process.env.DORVANTI_WEB_SITE || "build/web/site-test");
const out = resolve(process.env.DORVANTI_WEB_OUT || "build/web/test");
const headless = resolve(process.env.DORVANTI_HEADLESS || "build/dorvanti-headless");
let opened, page, pageErrors;

before(async () => {
  mkdirSync(out, { recursive: true });
  opened = await siteInBrowser(site);
  ({ page, pageErrors } = opened);
  await page.goto(opened.url);
  await page.waitForFunction(() => window.dorvantiTest && dorvantiTest.started(), null, { timeout: 15000 });
});

after(() => opened?.close());

const hook = (name, arg) => page.evaluate(([n, a]) => dorvantiTest[n](a), [name, arg]);
const until = (fn, arg, timeout = 20000) =>
  page.waitForFunction(fn, arg, { timeout, polling: 20 });

// The native driver, on a script of steps; its printed lines.
function native(steps) {
  const script = join(out, "replay-steps.txt");
  writeFileSync(script, steps.join("\n") + "\n");
  return execFileSync(headless, [script], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] })
    .trim().split("\n");
}

async function tap(path) {
  const c = await page.evaluate((p) => dorvantiTest.centre(p), path);
  assert.ok(c, `${path} is not drawn`);
  await page.mouse.click(c.x, c.y);
}

// The daily's state once the result panel is in and the board's refresh has run out.
async function atRest() {
  await until(() => {
    const d = dorvantiTest.dailyState();
    return d.oyunDurumu === 21 && d.bekleSay === 0 && d.petekGuncelleSay <= 0;
  }, null, 60000);
  return hook("dailyState");
}

test("a daily played in the browser replays natively with every field equal", async () => {
  await until(() => dorvantiTest.state().oyunDurumu === 1);
  await tap("GunlukOyun");
  for (let q = 0; q < 7; q++) {
    await until((n) => {
      const s = dorvantiTest.state();
      return s.oyunDurumu === 10 && s.fHarfSay === n;
    }, 4 + q);
    // Stop by its key on some questions, by a tap on the others.
    if (q % 2) await page.keyboard.press("Enter");
    else await tap("goDur");
    await until(() => dorvantiTest.state().oyunDurumu === 12);
    const word = [...(await hook("state")).sKelime];
    for (let k = 0; k < word.length; k++) {
      const s = await hook("state");
      if (s.oyunDurumu !== 12) break;
      const used = new Set(s.iCevapVerenPetek);
      const slot = s.sCevap.findIndex((x, i) => i < word.length && (x === "" || x === " "));
      const cell = s.sPetek.findIndex((l, i) => l === word[slot] && !used.has(i));
      assert.ok(cell >= 0, `no free cell shows ${word[slot]}`);
      await tap(`cells/${cell}`);
      await until((i) => dorvantiTest.state().sCevap[i] !== "" || dorvantiTest.state().oyunDurumu !== 12, slot);
      if (q === 2 && k === 1) {
        // Taken back by a tap on its slot, and written again.
        await tap(`slots/${slot}`);
        await until((i) => dorvantiTest.state().sCevap[i] === "", slot);
        k--;
      }
    }
  }
  const state = await atRest();
  const log = await hook("dailyLog");
  assert.ok(log.presses.some((p) => p[1] === "cevap"), JSON.stringify(log));
  const file = join(out, "browser-daily.json");
  writeFileSync(file, JSON.stringify(log));
  const [line] = native([`replay ${file}`]);
  const r = JSON.parse(line);
  assert.equal(r.ok, true, r.error);
  assert.equal(r.score, state.iPuan);
  assert.equal(r.marks, state.isaretler);
  assert.deepEqual(r.finalState, state);
  assert.deepEqual(pageErrors, []);
});

test("natively recorded dailies replay in the browser with every field equal", async () => {
  const before = await hook("state");
  for (const player of [["perfect"], ["random", "seed 2"], ["random", "seed 11"], ["human", "pace 30 6"]]) {
    const file = join(out, `native-${player.join("-").replaceAll(" ", "")}.json`);
    const lines = native([...player.slice(1), "start", `play ${player[0]} daily 1`, "tick 600",
                          "daily-state", `daily-log ${file}`, `replay ${file}`]);
    const played = JSON.parse(lines[0]);
    const state = JSON.parse(lines[1]);
    const replayed = JSON.parse(lines[2]);
    const r = await hook("replay", readFileSync(file, "utf8"));
    assert.equal(r.ok, true, r.error);
    assert.equal(r.score, played.score);
    assert.equal(r.secondsLeft, played.timeLeft);
    assert.deepEqual(r.finalState, state, player.join(" "));
    // The board's time and pace figures, the same in the page as in the server's replay.
    assert.equal(r.secondsUsed, replayed.secondsUsed);
    assert.deepEqual(r.firstLetters, replayed.firstLetters);
  }
  // A forged log is refused there too, for the same reason.
  const forged = await hook("replay", '{"puzzle":357,"presses":[[0,"sil"]]}');
  assert.equal(forged.ok, false);
  assert.match(forged.error, /press 1 \(tick 0, sil\): the game takes no such press now/);
  // The page's own game is as it was.
  const now = await hook("state");
  assert.equal(now.oyunDurumu, before.oyunDurumu);
  assert.deepEqual(now.sPetek, before.sPetek);
  assert.equal(now.iPuan, before.iPuan);
  assert.deepEqual(pageErrors, []);
});
