// The frame loop, loading the module, and the test build's hook.
// A part of the page's script (see 10_start.js).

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
    followContrast();
    loading.hidden = true;
    canvas.focus({ preventScroll: true });
    reportFocus();
    requestAnimationFrame(frame);
    if ("serviceWorker" in navigator) {
      // Only on HTTPS or localhost; elsewhere the browser offers no service worker.
      navigator.serviceWorker.register("sw.js").catch((e) => log(false, "no offline copy: " + e));
    }
  }
  retry.addEventListener("click", load);
  load();

  // <test-build> (web/build.sh leaves this part out of the shipped page, whose module has no
  // such exports: the state names the open question's answer.)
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
    // The benchmark's record of the frames between the two calls (see recordStart).
    record: (on) => (on ? (recordStart(), null) : recordEnd()),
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
  // </test-build>
})();
