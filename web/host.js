// The page's side of Dorvanti: the canvas, the font, input, storage, sound and the browser's
// services, for the game compiled to WebAssembly (dorvanti.js). The game calls the `host`
// object below through host_library.js; the page calls the game's exported functions.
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

  // ---- drawing ----------------------------------------------------------------------------

  // Style changes are what a canvas is slow at (each colour or font set is a string the
  // canvas parses again), so the ones in force are remembered from frame to frame and across
  // the clips' save and restore; only a new size of the canvas, which resets its state, or a
  // lost context forgets them.
  const state = { fill: [NaN, NaN, NaN, NaN], stroke: [NaN, NaN, NaN, NaN], size: NaN, bold: -1, lineWidth: -1 };
  const saved = [];
  // The colours' strings as the canvas is given them, made once: by 24-bit colour, then alpha.
  const colourNames = new Map();

  function rgba(ops, i) {
    const rgb = (Math.round(ops[i] * 255) << 16) | (Math.round(ops[i + 1] * 255) << 8) | Math.round(ops[i + 2] * 255);
    let byAlpha = colourNames.get(rgb);
    if (!byAlpha) colourNames.set(rgb, (byAlpha = new Map()));
    let name = byAlpha.get(ops[i + 3]);
    if (name === undefined) {
      name = "rgba(" + Math.round(ops[i] * 255) + "," + Math.round(ops[i + 1] * 255) + "," +
             Math.round(ops[i + 2] * 255) + "," + ops[i + 3] + ")";
      byAlpha.set(ops[i + 3], name);
    }
    return name;
  }
  function same(last, ops, i) {
    return last[0] === ops[i] && last[1] === ops[i + 1] && last[2] === ops[i + 2] && last[3] === ops[i + 3];
  }
  function keep(last, ops, i) {
    last[0] = ops[i], last[1] = ops[i + 1], last[2] = ops[i + 2], last[3] = ops[i + 3];
  }
  function setFill(ops, i) {
    if (same(state.fill, ops, i)) return;
    keep(state.fill, ops, i);
    ctx.fillStyle = rgba(ops, i);
  }
  function setStroke(ops, i, width) {
    if (!same(state.stroke, ops, i)) {
      keep(state.stroke, ops, i);
      ctx.strokeStyle = rgba(ops, i);
    }
    if (state.lineWidth !== width) ctx.lineWidth = state.lineWidth = width;
  }
  function setFont(size, bold) {
    if (state.size === size && state.bold === bold) return;
    state.size = size;
    state.bold = bold;
    ctx.font = fontOf(size, bold !== 0);
  }
  function snapshot() {
    return { fill: state.fill.slice(), stroke: state.stroke.slice(), size: state.size, bold: state.bold,
             lineWidth: state.lineWidth };
  }
  function forget() {
    while (saved.length) {
      saved.pop();
      ctx.restore();
    }
    Object.assign(state, { fill: [NaN, NaN, NaN, NaN], stroke: [NaN, NaN, NaN, NaN], size: NaN, bold: -1,
                           lineWidth: -1 });
    ctx.lineJoin = "round";
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
  }
  function polygon(ops, i) {
    const n = ops[i];
    ctx.beginPath();
    ctx.moveTo(ops[i + 1], ops[i + 2]);
    for (let k = 1; k < n; k++) ctx.lineTo(ops[i + 1 + 2 * k], ops[i + 2 + 2 * k]);
    ctx.closePath();
    return i + 1 + 2 * n;
  }
  function roundRect(x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  // The picture as drawn up to a point, kept so that what lies under the moving parts need not
  // be drawn again (render/display_list.h).
  let layer = null;
  function saveLayer() {
    if (!layer || layer.canvas.width !== canvas.width || layer.canvas.height !== canvas.height) {
      const c = document.createElement("canvas");
      c.width = canvas.width;
      c.height = canvas.height;
      layer = c.getContext("2d", { alpha: false });
    }
    layer.drawImage(canvas, 0, 0);
  }
  function restoreLayer(x, y, w, h) {
    if (layer && w > 0 && h > 0) ctx.drawImage(layer.canvas, x, y, w, h, x, y, w, h);
  }

  // The parts that move on their own (render/display_list.h), each on a small canvas of its
  // own above the game's: drawn when its look changes, moved by a transform when it only turns
  // or breathes, so that the game's canvas, and its whole picture's trip to the screen, stays
  // as it was. The layers take no taps: the game tests its own shapes.
  const layers = new Map();
  let gameRect = null;  // where the game's canvas is on the page, read when its size changes
  let stashed = null;   // the game canvas's styles and clips while a layer is drawn
  function layerContent(id, x, y, w, h) {
    let l = layers.get(id);
    if (!l) {
      const c = document.createElement("canvas");
      c.className = "layer";
      c.setAttribute("aria-hidden", "true");
      c.style.cssText = "position:fixed;left:0;top:0;pointer-events:none;transform-origin:0 0;display:none";
      canvas.after(c);
      l = { canvas: c, ctx: c.getContext("2d"), x: 0, y: 0 };
      layers.set(id, l);
    }
    const cw = Math.max(1, Math.ceil(w)), ch = Math.max(1, Math.ceil(h));
    // A new size clears the layer and resets its context, as a fresh one is wanted anyway.
    if (l.canvas.width !== cw || l.canvas.height !== ch) {
      l.canvas.width = cw;
      l.canvas.height = ch;
      l.canvas.style.width = cw + "px";
      l.canvas.style.height = ch + "px";
    } else {
      l.ctx.setTransform(1, 0, 0, 1, 0, 0);
      l.ctx.clearRect(0, 0, cw, ch);
    }
    l.x = x;
    l.y = y;
    stashed = { state: snapshot(), saved: saved.splice(0) };
    ctx = l.ctx;
    Object.assign(state, { fill: [NaN, NaN, NaN, NaN], stroke: [NaN, NaN, NaN, NaN], size: NaN, bold: -1,
                           lineWidth: -1 });
    ctx.lineJoin = "round";
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
    if ("fontKerning" in ctx) ctx.fontKerning = "none";
    ctx.setTransform(1, 0, 0, 1, -x, -y);
  }
  function layerDone() {
    while (saved.length) {
      saved.pop();
      ctx.restore();
    }
    ctx = gameCtx;
    if (stashed) {
      Object.assign(state, stashed.state);
      saved.push(...stashed.saved);
      stashed = null;
    }
  }
  function placeLayer(id, ops, i) {
    const l = layers.get(id);
    if (!l) return;
    if (!gameRect) gameRect = canvas.getBoundingClientRect();
    const k = gameRect.width / canvas.width;
    const a = ops[i], b = ops[i + 1], c = ops[i + 2], d = ops[i + 3], e = ops[i + 4], f = ops[i + 5];
    l.canvas.style.transform = "matrix(" + k * a + "," + k * b + "," + k * c + "," + k * d + "," +
      (k * (a * l.x + c * l.y + e) + gameRect.left) + "," + (k * (b * l.x + d * l.y + f) + gameRect.top) + ")";
    l.canvas.style.display = "block";
  }
  function hideLayer(id) {
    const l = layers.get(id);
    if (l) l.canvas.style.display = "none";
  }

  // What the frames drew, for the tests: the frames that drew on the game's canvas and the
  // layers' contents drawn.
  let gameDraws = 0, layerDraws = 0, gameBoxes = [];
  // Decodes one frame's buffer (op codes of web/canvas_2d.h).
  function flush(ops, text) {
    let i = 0;
    let drewGame = false;
    const boxes = [];
    while (i < ops.length) {
      const op = ops[i];
      if (ctx === gameCtx && op <= 11) drewGame = true;
      switch (op) {
        case 1: setFill(ops, i + 1); i = polygon(ops, i + 5); ctx.fill(); break;
        case 2: setStroke(ops, i + 1, ops[i + 5]); i = polygon(ops, i + 6); ctx.stroke(); break;
        case 3:
          setFill(ops, i + 1);
          roundRect(ops[i + 5], ops[i + 6], ops[i + 7], ops[i + 8], ops[i + 9]);
          ctx.fill();
          i += 10;
          break;
        case 4:
          setStroke(ops, i + 1, ops[i + 10]);
          roundRect(ops[i + 5], ops[i + 6], ops[i + 7], ops[i + 8], ops[i + 9]);
          ctx.stroke();
          i += 11;
          break;
        case 5:
          setFill(ops, i + 1);
          ctx.beginPath();
          ctx.arc(ops[i + 5], ops[i + 6], Math.max(0, ops[i + 7]), 0, 2 * Math.PI);
          ctx.fill();
          i += 8;
          break;
        case 6:
          setStroke(ops, i + 1, ops[i + 8]);
          ctx.beginPath();
          ctx.arc(ops[i + 5], ops[i + 6], Math.max(0, ops[i + 7]), 0, 2 * Math.PI);
          ctx.stroke();
          i += 9;
          break;
        case 7: {
          setFill(ops, i + 1);
          setFont(ops[i + 7], ops[i + 8]);
          const from = ops[i + 9], count = ops[i + 10];
          ctx.fillText(String.fromCharCode.apply(null, text.subarray(from, from + count)),
                       ops[i + 5], ops[i + 6]);
          i += 11;
          break;
        }
        case 8:
          saved.push(snapshot());
          ctx.save();
          ctx.beginPath();
          ctx.rect(ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4]);
          ctx.clip();
          i += 5;
          break;
        case 9:
          // The canvas puts back the styles of its save, and so does the memory of them.
          if (saved.length) {
            Object.assign(state, saved.pop());
            ctx.restore();
          }
          i += 1;
          break;
        case 10: saveLayer(); i += 1; break;
        case 11:
          restoreLayer(ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4]);
          boxes.push([ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4]]);
          i += 5;
          break;
        case 12:
          layerContent(ops[i + 1], ops[i + 2], ops[i + 3], ops[i + 4], ops[i + 5]);
          layerDraws++;
          i += 6;
          break;
        case 13: layerDone(); i += 1; break;
        case 14: placeLayer(ops[i + 1], ops, i + 2); i += 8; break;
        case 15: hideLayer(ops[i + 1]); i += 2; break;
        default:
          throw new Error("unknown drawing op " + op + " at " + i);
      }
    }
    if (ctx !== gameCtx) layerDone();
    if (drewGame) {
      gameDraws++;
      gameBoxes = boxes;
    }
    // A frame leaves no clip open: the next one starts from the whole canvas.
    while (saved.length) {
      Object.assign(state, saved.pop());
      ctx.restore();
    }
    if (window.dorvantiFirstFrame === undefined) {
      window.dorvantiFirstFrame = performance.now();
      if (performance.mark) performance.mark("dorvanti-first-frame");
    }
  }

  // Advance width of one letter at 100 px; the game lays out its lines from these.
  function advance(unit, bold) {
    measurer.font = fontOf(100, bold !== 0);
    return measurer.measureText(String.fromCharCode(unit)).width;
  }

  // ---- size -------------------------------------------------------------------------------

  let width = 0, height = 0;
  // The canvas has one pixel per device pixel, so the picture stays sharp at any zoom.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (w === width && h === height) return false;
    width = canvas.width = w;
    height = canvas.height = h;
    gameRect = null;
    forget();  // a new size resets the canvas's state
    if (game) game._dorvanti_resize(w, h);
    return true;
  }
  // The size is read when the browser says it changed (a zoom changes the pixel ratio, and so
  // the device-pixel box, without a resize event), not on every frame: reading it brings the
  // page's layout up to date. The observer runs after the frame was drawn and a new size
  // clears the canvas, so the picture is drawn again at once rather than a blank one shown.
  function refit() {
    if (fit() && game && !stopped) game._dorvanti_draw(1);
  }
  let sizeObserved = false;
  if (typeof ResizeObserver === "function") {
    try {
      new ResizeObserver(refit).observe(canvas, { box: "device-pixel-content-box" });
      sizeObserved = true;
    } catch (e) { /* no device-pixel box here: the size is read on every frame */ }
  }

  // ---- storage ----------------------------------------------------------------------------

  // The saved data (web/store_idb.js), opened and read whole before the game starts.
  let store = null;
  const storageGet = (key) => store.get(key);
  const storageSet = (key, value) => store.set(key, value);
  const storageRemove = (key) => store.remove(key);
  const storageKeys = () => store.keys();
  const storageState = () => store.state();

  // ---- sound ------------------------------------------------------------------------------

  let audio = null, audioUnlocked = false, voicesStarted = 0;
  const clips = [], voices = [];

  function audioContext() {
    if (!audio) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      try {
        audio = new AC();
      } catch (e) {
        log(true, "no audio: " + e);
        return null;
      }
    }
    return audio;
  }
  // The clips need no audio context: starting one holds the page up for about 50 ms, so it
  // waits for the first tap, which needs it anyway.
  function audioClip(clip, samples, rate, loop) {
    let buffer;
    if (typeof AudioBuffer === "function") {
      try {
        buffer = new AudioBuffer({ numberOfChannels: 1, length: samples.length, sampleRate: rate });
      } catch (e) { /* an older browser: through a context below */ }
    }
    if (!buffer) {
      const ac = audioContext();
      if (!ac) return;
      buffer = ac.createBuffer(1, samples.length, rate);
    }
    buffer.getChannelData(0).set(samples);
    clips[clip] = { buffer: buffer, loop: loop };
  }
  function stopVoice(clip) {
    const v = voices[clip];
    voices[clip] = null;
    if (v) {
      try {
        v.source.stop();
      } catch (e) { /* already over */ }
    }
  }
  // Commands of web/web_audio.h: op, clip, volume.
  function audioCommands(cmds) {
    const ac = audio;
    if (!ac) return;
    for (let i = 0; i + 2 < cmds.length; i += 3) {
      const op = cmds[i], clip = cmds[i + 1], volume = cmds[i + 2];
      if (op === 1 && clips[clip]) {
        stopVoice(clip);
        const source = ac.createBufferSource();
        source.buffer = clips[clip].buffer;
        source.loop = clips[clip].loop;
        const gain = ac.createGain();
        gain.gain.value = volume;
        source.connect(gain).connect(ac.destination);
        const voice = { source: source, gain: gain };
        source.onended = () => { if (voices[clip] === voice) voices[clip] = null; };
        source.start();
        voices[clip] = voice;
        voicesStarted++;
      } else if (op === 2) {
        stopVoice(clip);
      } else if (op === 3 && voices[clip]) {
        voices[clip].gain.gain.value = volume;
      }
    }
  }
  // Browsers let a page sound only after a tap or a key.
  function unlockAudio() {
    if (audioUnlocked) return;
    const ac = audioContext();
    if (!ac) return;
    audioUnlocked = true;
    ac.resume().then(() => { if (game) game._dorvanti_audio_unlocked(); },
                     (e) => { audioUnlocked = false; log(true, "audio did not start: " + e); });
  }

  // ---- the browser's services ---------------------------------------------------------------

  // An ad that fails to load ("No fill") is expected and handled: the game asks again later.
  // Its log keeps the line as an error; the console shows it as a warning, so that an error
  // there always means something went wrong.
  const HANDLED = /ad failed to load an ad with error/;
  function log(error, line) {
    logLines.push((error ? "[error] " : "[info] ") + line);
    if (logLines.length > 500) logLines.shift();
    (!error ? console.log : HANDLED.test(line) ? console.warn : console.error)("[dorvanti] " + line);
  }
  function openUrl(url) {
    if (!/^https?:\/\//.test(url)) return;
    window.open(url, "_blank", "noopener,noreferrer");
  }
  function canShare() {
    return typeof navigator.share === "function";
  }
  function share(text, title) {
    navigator.share({ title: title, text: text }).catch((e) => log(false, "share sheet: " + e));
  }
  function copyByCommand(text) {
    const area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    let ok = false;
    try {
      ok = document.execCommand("copy");
    } catch (e) { /* not allowed */ }
    area.remove();
    if (!ok) canvas.focus();
    return ok;
  }
  // The asynchronous clipboard is tried first; the notice goes up at once, and a refusal is
  // answered by the older copy command and a log line.
  function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).catch((e) => {
        if (!copyByCommand(text)) log(true, "share: the clipboard refused the text (" + e + ")");
      });
      return true;
    }
    return copyByCommand(text);
  }
  function quit() {
    try {
      window.close();
    } catch (e) { /* a tab the player opened stays */ }
  }
  function reportFocus() {
    if (game) game._dorvanti_focus(document.visibilityState === "visible" && document.hasFocus() ? 1 : 0);
  }

  // ---- the online board ---------------------------------------------------------------------

  // Calls go to the page's own origin, which serves the board's API beside the game's files.
  function http(id, method, path, body, authorization) {
    const headers = {};
    if (body) headers["Content-Type"] = "application/json; charset=utf-8";
    if (authorization) headers["Authorization"] = authorization;
    fetch(path, { method: method, headers: headers, body: body || undefined, cache: "no-store",
                  credentials: "omit" })
      .then((res) => res.text().then((t) => answer(id, res.status, t)))
      .catch(() => answer(id, 0, ""));
  }
  function answer(id, status, body) {
    if (!game || stopped) return;
    const n = game.lengthBytesUTF8(body) + 1;
    const p = game._malloc(n);
    try {
      game.stringToUTF8(body, p, n);
      game._dorvanti_http_done(id, status, p);
    } finally {
      game._free(p);
    }
  }
  function random(bytes) {
    crypto.getRandomValues(bytes);
  }

  const host = {
    http: http, random: random,
    flush: flush, advance: advance,
    storageGet: storageGet, storageSet: storageSet, storageRemove: storageRemove, storageKeys: storageKeys,
    storageState: storageState,
    log: log, openUrl: openUrl, online: () => navigator.onLine !== false,
    canShare: canShare, share: share, copyText: copyText,
    audioClip: audioClip, audio: audioCommands, quit: quit,
  };

  // ---- input ------------------------------------------------------------------------------

  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  let pointerId = null;  // the one pointer followed from down to up
  canvas.addEventListener("pointerdown", (e) => {
    unlockAudio();
    if (!game || !e.isPrimary || (e.pointerType === "mouse" && e.button !== 0)) return;
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    pointerId = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) { /* the pointer is already gone */ }
    const p = canvasPoint(e);
    game._dorvanti_pointer(0, p[0], p[1]);
  });
  canvas.addEventListener("pointerup", (e) => {
    if (!game || e.pointerId !== pointerId) return;
    e.preventDefault();
    pointerId = null;
    const p = canvasPoint(e);
    game._dorvanti_pointer(1, p[0], p[1]);
  });
  canvas.addEventListener("pointercancel", (e) => {
    if (!game || e.pointerId !== pointerId) return;
    pointerId = null;
    game._dorvanti_pointer(2, 0, 0);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The game's keys (render/keyboard.h), by the number the module knows them by. F1 to F6 and
  // Tab are kept from the browser (help, reload, leaving the page's focus) while the game runs.
  const KEYS = { Backspace: 0, Delete: 0, Enter: 1, Escape: 2, " ": 5, F1: 6, F2: 7, F3: 8, F4: 9,
                 F5: 10, F6: 11, "1": 12, "2": 13, "3": 14 };
  window.addEventListener("keydown", (e) => {
    unlockAudio();
    if (!game || e.isComposing || e.ctrlKey || e.metaKey || e.altKey) return;
    const key = e.key === "Tab" ? (e.shiftKey ? 4 : 3) : KEYS[e.key];
    if (key !== undefined) {
      e.preventDefault();
      // Only the delete key repeats while held, as a phone's would.
      if (!e.repeat || key === 0) game._dorvanti_key(key);
      speak();
    } else if (e.key.length === 1 && /\p{L}/u.test(e.key)) {
      e.preventDefault();
      game._dorvanti_type(e.key.charCodeAt(0));
    }
  });

  // ---- the name field -----------------------------------------------------------------------

  // The player's name is typed into a real input laid over the field the canvas draws, so the
  // browser's own editing, input methods and screen readers work on it.
  const nameInput = document.getElementById("name");
  let nameEditing = false;  // the game handed its keys to the field
  let shownName = "";       // the name the game holds
  function withText(s, fn) {
    const n = game.lengthBytesUTF8(s) + 1;
    const p = game._malloc(n);
    try {
      game.stringToUTF8(s, p, n);
      return fn(p);
    } finally {
      game._free(p);
    }
  }
  function commitName() {
    if (!game || nameInput.hidden) return;
    withText(nameInput.value, (p) => game._dorvanti_set_name(p));
    speak();
  }
  function placeNameField() {
    const f = game.UTF8ToString(game._dorvanti_name_field());
    if (!f) {
      if (!nameInput.hidden) {
        const had = document.activeElement === nameInput;
        nameInput.hidden = true;
        if (had) canvas.focus({ preventScroll: true });
      }
      return;
    }
    const [box, name, editing, label] = f.split("\n");
    // The field asks for the name, or for a league's name or code: its label says which.
    const nameLabel = document.getElementById("name-label");
    const relabelled = label && nameLabel.dataset.field !== label;
    if (relabelled) {
      if (nameLabel.dataset.name === undefined) nameLabel.dataset.name = nameLabel.textContent;
      nameLabel.dataset.field = label;
      nameLabel.textContent = label === "Adın" ? nameLabel.dataset.name : label + " (Enter gönderir)";
    }
    const [x, y, w, h] = box.split(" ").map(Number);
    const r = canvas.getBoundingClientRect();
    const sx = r.width / canvas.width, sy = r.height / canvas.height;
    Object.assign(nameInput.style, { left: r.left + x * sx + "px", top: r.top + y * sy + "px",
                                     width: w * sx + "px", height: h * sy + "px",
                                     fontSize: Math.max(12, h * sy * 0.42) + "px" });
    const focused = document.activeElement === nameInput;
    // A field that now asks for another thing starts from its own text, typed into or not.
    if (!focused || relabelled) nameInput.value = name;
    nameInput.hidden = false;
    nameEditing = editing === "1";
    shownName = name;
    // Enter on the field's stop of the focus ring hands the keys to the input.
    if (editing === "1" && !focused) nameInput.focus({ preventScroll: true });
  }
  nameInput.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Enter") {
      e.preventDefault();
      commitName();
    } else if (e.key === "Escape") {
      // Leaves the field as it was; the next Esc, on the canvas, closes the board.
      e.preventDefault();
      if (nameEditing) game._dorvanti_key(2);
      canvas.focus({ preventScroll: true });
    } else if (e.key === "Tab") {
      // On along the game's focus ring, from the field's stop.
      e.preventDefault();
      if (nameInput.value !== shownName) commitName();
      else if (nameEditing) game._dorvanti_key(2);
      canvas.focus({ preventScroll: true });
      game._dorvanti_key(e.shiftKey ? 4 : 3);
      speak();
    }
  });
  nameInput.addEventListener("change", commitName);
  nameInput.addEventListener("pointerdown", (e) => e.stopPropagation());

  // ---- screen readers ---------------------------------------------------------------------

  // The live region says what the canvas shows that matters (web/live_region.h); the ring's
  // stops are said by their names. The same text twice in a row is said twice.
  const live = document.getElementById("live");
  function speak() {
    const said = game.UTF8ToString(game._dorvanti_spoken());
    if (!said) return;
    live.textContent = "";
    live.textContent = said.split("\n").join(". ");
  }
  const lessMotion = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
  function followMotion() {
    if (game) game._dorvanti_reduced_motion(lessMotion && lessMotion.matches ? 1 : 0);
  }
  if (lessMotion) lessMotion.addEventListener("change", followMotion);

  document.addEventListener("visibilitychange", () => {
    reportFocus();
    // A hidden page stands still (no animation frames); so does its music.
    if (audio && audioUnlocked) {
      if (document.visibilityState === "visible") audio.resume();
      else audio.suspend();
    }
  });
  window.addEventListener("focus", reportFocus);
  window.addEventListener("blur", reportFocus);
  window.addEventListener("resize", refit);
  // A canvas whose context the browser took back comes back blank, and so does the kept layer.
  canvas.addEventListener("contextrestored", () => {
    layer = null;
    forget();
    if (game) game._dorvanti_redraw();
  });

  // ---- start ------------------------------------------------------------------------------

  let held = false;  // the tests stand the game still to compare two drawings of one moment
  function frame(now) {
    if (stopped) return;
    try {
      if (!sizeObserved) fit();
      // The name field and the live region change only with a picture of the game.
      if (!held && game._dorvanti_frame(now)) {
        placeNameField();
        speak();
      }
    } catch (e) {
      stopped = true;
      log(true, "the game stopped: " + e);
      show("Dorvanti beklenmedik bir hatayla durdu. Sayfayı yenileyerek yeniden başlatabilirsiniz.");
      return;
    }
    requestAnimationFrame(frame);
  }

  // A fresh seed for the game's one random generator on every visit, up to 2^53 so that a
  // double carries it to the game exactly.
  function seed() {
    const a = new Uint32Array(2);
    if (window.crypto && crypto.getRandomValues) {
      crypto.getRandomValues(a);
    } else {
      a[0] = Date.now() >>> 0;
      a[1] = Math.floor(Math.random() * 4294967296);
    }
    return (a[0] & 0x1fffff) * 4294967296 + a[1];
  }

  // ---- loading ----------------------------------------------------------------------------

  // The module's bytes are fetched here rather than by the module, so the page can show how
  // much has arrived; the build writes the module's size into the page, because a compressed
  // response's length says nothing about the bytes the reader sees.
  const loading = document.getElementById("loading");
  const loadingText = document.getElementById("loading-text");
  const loadingBar = document.getElementById("loading-bar");
  const loadingFill = document.getElementById("loading-fill");
  const retry = document.getElementById("retry");

  function progress(share) {
    const percent = Math.round(Math.min(Math.max(share, 0), 1) * 100);
    loadingFill.style.width = percent + "%";
    loadingBar.setAttribute("aria-valuenow", String(percent));
  }

  async function fetchModule() {
    const res = await fetch("dorvanti.wasm");
    if (!res.ok) throw new Error("HTTP " + res.status);
    const total = Number(loading.dataset.bytes) || Number(res.headers.get("Content-Length")) || 0;
    if (!res.body || !res.body.getReader || !total) {
      const whole = await res.arrayBuffer();
      progress(1);
      return whole;
    }
    const reader = res.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      progress(got / total);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes.buffer;
  }

  // The loading screen's heading is the page's largest paint; hidden before the browser has
  // recorded that paint, the page would have none (no Largest Contentful Paint). Where the
  // browser does not report it, or the page is in the background, nothing waits for long.
  const headingPainted = new Promise((resolve) => {
    const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (!types.includes("largest-contentful-paint")) return resolve();
    new PerformanceObserver((list, observer) => {
      observer.disconnect();
      resolve();
    }).observe({ type: "largest-contentful-paint", buffered: true });
    setTimeout(resolve, 1000);
  });

  async function load() {
    retry.hidden = true;
    loadingBar.hidden = false;
    loadingText.textContent = "Yükleniyor…";
    progress(0);
    let module;
    try {
      // The module is asked for once the loading screen is up, so its bytes never stand
      // between the page and its first picture (nor in an audit's model of it).
      await headingPainted;
      const opened = store ? null : DorvantiStore.open(log);
      const wasmBinary = await fetchModule();
      module = await DorvantiModule({ host: host, wasmBinary: wasmBinary });
      if (opened) store = await opened;
    } catch (e) {
      log(true, "the game did not load: " + e);
      loadingBar.hidden = true;
      loadingText.textContent = "Dorvanti yüklenemedi. Bağlantınızı kontrol edip yeniden deneyin.";
      retry.hidden = false;
      retry.focus();
      return;
    }
    await fontsReady;
    fit();
    game = module;
    module._dorvanti_start(width, height, seed());
    if (new URLSearchParams(location.search).get("layers") === "0") module._dorvanti_moving_layers(0);
    followMotion();
    loading.hidden = true;
    reportFocus();
    requestAnimationFrame(frame);
    if ("serviceWorker" in navigator) {
      // Only on HTTPS or localhost; elsewhere the browser offers no service worker.
      navigator.serviceWorker.register("sw.js").catch((e) => log(false, "no offline copy: " + e));
    }
  }
  retry.addEventListener("click", load);
  load();

  // For the browser tests: the game's state as the headless driver prints it, and where the
  // scene's objects were drawn, in page coordinates.
  function text(ptr) {
    return game ? game.UTF8ToString(ptr) : "null";
  }
  window.dorvantiTest = {
    started: () => game !== null && window.dorvantiFirstFrame !== undefined,
    state: () => JSON.parse(text(game._dorvanti_state())),
    web: () => JSON.parse(text(game._dorvanti_web_state())),
    // The last daily's press log, the daily's own state, and a log replayed in the page.
    dailyLog: () => JSON.parse(text(game._dorvanti_daily_log())),
    dailyState: () => JSON.parse(text(game._dorvanti_daily_state())),
    replay: (logText) => {
      const n = game.lengthBytesUTF8(logText) + 1;
      const p = game._malloc(n);
      try {
        game.stringToUTF8(logText, p, n);
        return JSON.parse(text(game._dorvanti_replay(p)));
      } finally {
        game._free(p);
      }
    },
    log: () => logLines.slice(),
    // The saved data: a stored text (null when absent), and the store's own record of what
    // landed (the page keeps it when window.dorvantiRecordSaves is set before it loads).
    stored: (key) => store.get(key),
    // Sets a stored text as an edited profile would hold it; resolves once it has landed.
    storeSet: (key, value) => {
      if (value === null) store.remove(key);
      else store.set(key, value);
      return new Promise((resolve) => {
        const check = () => (store.state() === 1 ? setTimeout(check, 5) : resolve(store.state()));
        check();
      });
    },
    store: () => ({ mode: store.mode, state: store.state(), landed: store.landed, seq: store.seq,
                    persistAsked: store.persistAsked, persisted: store.persisted }),
    takeSaves: () => {
      const r = store.record ? store.record.splice(0) : [];
      return { sets: r, landed: store.landed };
    },
    // The picture of the game as it stands, drawn from its changed parts onto the last one and
    // then drawn whole: how many pixels differ, and the first that does.
    redrawCheck: () => {
      const pixels = () => gameCtx.getImageData(0, 0, canvas.width, canvas.height).data;
      game._dorvanti_draw(0);
      const parts = pixels();
      game._dorvanti_draw(1);
      const whole = pixels();
      let differ = 0, first = -1;
      for (let i = 0; i < parts.length; i++)
        if (parts[i] !== whole[i]) {
          if (first < 0) first = i >> 2;
          differ++;
        }
      return { differ, first: first < 0 ? null : [first % canvas.width, Math.floor(first / canvas.width)] };
    },
    // Holds the game's time (the page still draws what it is asked to) and draws the moment
    // again with the moving parts on their layers or on the game's canvas.
    hold: (on) => { held = on; },
    drawWithLayers: (on) => {
      game._dorvanti_moving_layers(on ? 1 : 0);
      game._dorvanti_draw(1);
    },
    draws: () => ({ game: gameDraws, layers: layerDraws, boxes: gameBoxes,
                    shown: [...layers.values()].filter((l) => l.canvas.style.display !== "none").length }),
    sound: () => ({ state: audio ? audio.state : "none", clips: clips.filter(Boolean).length,
                    started: voicesStarted }),
    centre: (path) => {
      const n = game.lengthBytesUTF8(path) + 1;
      const p = game._malloc(n + 12);
      const out = p + n + ((4 - (n % 4)) % 4);
      try {
        game.stringToUTF8(path, p, n);
        if (!game._dorvanti_centre(p, out)) return null;
        const f = new Float32Array(game.HEAPF32.buffer, out, 2);
        const r = canvas.getBoundingClientRect();
        return { x: r.left + f[0] * r.width / canvas.width, y: r.top + f[1] * r.height / canvas.height };
      } finally {
        game._free(p);
      }
    },
  };
})();
