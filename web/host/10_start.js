// The page's side of Dorvanti: the canvas, the font, input, storage, sound and the browser's
// services, for the game compiled to WebAssembly (dorvanti.js). The game calls the `host`
// object below through host_library.js; the page calls the game's exported functions.
// The script is one function in parts: web/build.sh joins web/host/*.js in the order of their
// names into the site's host.js, and each part uses the names the others declare.
(function () {
  "use strict";

  const FAMILY = "DorvantiSans";
  const canvas = document.getElementById("game");
  const message = document.getElementById("message");
  // Opaque and desynchronized: the picture goes to the screen without the page's compositing
  // copy, which on a software compositor costs more than drawing it (measured: 24 % of a core
  // for a standing menu, 12.5 % without it).
  const gameCtx = canvas.getContext("2d", { alpha: false, desynchronized: true });
  // What the drawing ops draw on: the game's canvas, or a moving part's layer.
  let ctx = gameCtx;
  const measurer = document.createElement("canvas").getContext("2d");
  const logLines = [];
  let game = null;  // the module, once it runs
  let stopped = false;

  function show(text) {
    message.textContent = text;
    message.style.display = "flex";
  }

  if (!ctx || !measurer || typeof WebAssembly !== "object") {
    show("Bu tarayıcı Dorvanti'yi çalıştıramıyor. Güncel bir tarayıcıyla yeniden deneyin.");
    return;
  }
  if ("fontKerning" in ctx) ctx.fontKerning = measurer.fontKerning = "none";

  // ---- the font ---------------------------------------------------------------------------

  // Both weights of the served font; without them the browser's own sans-serif stands in and
  // the game still measures and draws with one and the same face.
  const fontsReady = (async () => {
    if (!("FontFace" in window) || !document.fonts) return false;
    const faces = [
      new FontFace(FAMILY, "url(fonts/DejaVuSans.ttf)", { weight: "400" }),
      new FontFace(FAMILY, "url(fonts/DejaVuSans-Bold.ttf)", { weight: "700" }),
    ];
    try {
      await Promise.all(faces.map((f) => f.load()));
      faces.forEach((f) => document.fonts.add(f));
      return true;
    } catch (e) {
      log(true, "the game's font did not load (" + e + "); using the browser's sans-serif");
      return false;
    }
  })();

  function fontOf(size, bold) {
    return (bold ? "700 " : "400 ") + size + "px " + FAMILY + ", sans-serif";
  }
