// The canvas: the drawing ops of a frame's buffer, the kept background and the moving
// parts' layers.
// A part of the page's script (see 10_start.js).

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
    const m = "matrix(" + k * a + "," + k * b + "," + k * c + "," + k * d + "," +
      (k * (a * l.x + c * l.y + e) + gameRect.left) + "," + (k * (b * l.x + d * l.y + f) + gameRect.top) + ")";
    l.canvas.style.transform = m;
    l.canvas.style.display = "block";
    // <test-build>
    if (record) record.placed.push([id, m]);
    // </test-build>
  }
  function hideLayer(id) {
    const l = layers.get(id);
    if (!l) return;
    l.canvas.style.display = "none";
    // <test-build>
    if (record) record.hidden.push(id);
    // </test-build>
  }

  // <test-build>
  // What the frames did while the benchmark records (web/bench/bench.mjs replays it on its
  // floor page): each frame's time, the layers it placed (with their transforms) and hid, and
  // the boxes of the game's canvas it drew again.
  let record = null;
  function recordStart() {
    record = { from: performance.now(), frames: [], placed: [], hidden: [],
               start: [...layers].map(([id, l]) => [id, l.canvas.style.display !== "none", l.canvas.style.transform]) };
  }
  function recordFrame(drewGame, boxes) {
    if (!record || (!drewGame && !record.placed.length && !record.hidden.length)) return;
    // A frame that drew on the game's canvas without putting back boxes drew the whole of it.
    const drawn = !drewGame ? [] : boxes.length ? boxes : [[0, 0, canvas.width, canvas.height]];
    record.frames.push({ t: performance.now() - record.from, placed: record.placed, hidden: record.hidden,
                         boxes: drawn });
    record.placed = [];
    record.hidden = [];
  }
  function recordEnd() {
    if (!record) return null;
    const r = record;
    record = null;
    const used = new Set(r.start.filter((s) => s[1]).map((s) => s[0]));
    for (const f of r.frames) for (const [id] of f.placed) used.add(id);
    return {
      length: performance.now() - r.from, width: canvas.width, height: canvas.height, url: canvas.toDataURL(),
      start: r.start.filter((s) => used.has(s[0])), frames: r.frames,
      layers: [...used].map((id) => {
        const c = layers.get(id).canvas;
        return { id, width: c.width, height: c.height, url: c.toDataURL() };
      }),
    };
  }
  // </test-build>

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
    // <test-build>
    recordFrame(drewGame, boxes);
    // </test-build>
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
