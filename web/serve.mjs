// A small static server for the web build, for playing and testing on this machine:
//   node web/serve.mjs [SITE_DIR] [PORT]
// It listens on 127.0.0.1 only (a service worker needs localhost or HTTPS) and prints the
// address. Imported by the tests, it gives them a server on a free port.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".ttf": "font/ttf",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};

export function serve(siteDir, port = 0) {
  const root = resolve(siteDir);
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, "http://127.0.0.1");
      // This server has no online board. Its API answers "nothing here" without an error
      // status, which the page's console would report as a failed load; the game reads it as
      // no board (no token, the "Bugün" tab says the board could not be reached).
      if (url.pathname.startsWith("/api/")) {
        res.writeHead(204, { "Cache-Control": "no-store" });
        res.end();
        return;
      }
      let path = resolve(join(root, decodeURIComponent(url.pathname)));
      // Nothing outside the site is served, whatever the address says.
      if (path !== root && !path.startsWith(root + sep)) throw Object.assign(new Error(), { code: "ENOENT" });
      if ((await stat(path)).isDirectory()) path = join(path, "index.html");
      const body = await readFile(path);
      res.writeHead(200, {
        "Content-Type": TYPES[extname(path)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      const missing = e.code === "ENOENT" || e.code === "ENOTDIR" || e instanceof URIError;
      res.writeHead(missing ? 404 : 500, { "Content-Type": "text/plain" });
      res.end(missing ? "not found\n" : "server error\n");
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const site = process.argv[2] || "build/web/site";
  // 8000, beside the board's server (scripts/server.sh), which takes 8080.
  const port = Number(process.argv[3] || 8000);
  try {
    const { url } = await serve(site, port);
    console.log(`serving ${resolve(site)} at ${url} (Ctrl+C stops it)`);
  } catch (e) {
    if (e.code !== "EADDRINUSE") throw e;
    console.error(`serve.mjs: port ${port} of 127.0.0.1 is in use by another program; ` +
                  `give another: node web/serve.mjs ${process.argv[2] || "build/web/site"} PORT`);
    process.exit(1);
  }
}
