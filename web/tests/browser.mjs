// Starting the browser for the web tests and benchmarks: Debian's Chromium from PATH, driven
// by playwright-core from the build folder, with a fresh profile each time.
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";

// Where web/build.sh's caller installed playwright-core (a folder holding node_modules).
export function playwright() {
  const from = process.env.DORVANTI_NODE_MODULES;
  if (!from) throw new Error("DORVANTI_NODE_MODULES must name the folder with playwright-core");
  return createRequire(join(resolve(from), "node_modules", "x.js"))("playwright-core");
}

export function chromiumOnPath() {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch { /* not here */ }
    }
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium)");
}

export const FLAGS = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// A persistent context (so that the saved data and the service worker outlive a reload) on a
// profile folder of its own. Playwright adds --headless, --user-data-dir, and --no-sandbox,
// which Chromium needs when it runs as root.
export async function launch({ width = 405, height = 720, scale = 2 } = {}) {
  const { chromium } = playwright();
  const profile = mkdtempSync(join(tmpdir(), "dorvanti-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    headless: true,
    args: FLAGS,
    viewport: { width, height },
    deviceScaleFactor: scale,
  });
  const page = context.pages()[0] || (await context.newPage());
  return { context, page, profile };
}

// axe-core's WCAG 2.2 AA and best-practice checks on the page as it is now; fails with every
// violation found, naming the screen `where`.
let axeText = null;
export async function checkAxe(page, where) {
  axeText ??= readFileSync(join(resolve(process.env.DORVANTI_NODE_MODULES || "build/web/node"),
                                "node_modules", "axe-core", "axe.min.js"), "utf8");
  const found = await page.evaluate(async (source) => {
    if (!window.axe) new Function(source)();
    const r = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"] },
    });
    return r.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
  }, axeText);
  if (found.length) throw new Error(`axe on ${where}:\n${found.join("\n")}`);
}

// The built site served on a free loopback port and opened in a browser of its own; the page's
// errors are collected (the game's own error lines, such as an ad that did not fill, are part
// of play). close() stops both.
export async function siteInBrowser(site, options) {
  const { serve } = await import("../serve.mjs");
  const { server, url } = await serve(site);
  const browser = await launch(options);
  const pageErrors = [];
  browser.page.on("pageerror", (e) => pageErrors.push(String(e)));
  browser.page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("[dorvanti]")) pageErrors.push(m.text());
  });
  const close = async () => {
    await browser.context.close();
    server.close();
    rmSync(browser.profile, { recursive: true, force: true });
  };
  return { url, page: browser.page, pageErrors, close };
}
