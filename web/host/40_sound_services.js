// Sound, the browser's services and the online board's calls.
// A part of the page's script (see 10_start.js).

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
  // Info lines name each drawn answer, so the console shows them only on a page opened with
  // ?log=info; the log keeps them all.
  const SHOW_INFO = new URLSearchParams(location.search).get("log") === "info";
  function log(error, line) {
    logLines.push((error ? "[error] " : "[info] ") + line);
    if (logLines.length > 500) logLines.shift();
    if (!error && !SHOW_INFO) return;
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

  // The board refused a try made with this build's bank: take the new build. The service
  // worker fetches it (a new build is a new worker, which takes over at once) and the page
  // reloads on it; without one, a reload fetches the new files.
  let updating = false;
  function update() {
    if (updating) return;
    updating = true;
    show("Oyunun yeni sürümü var. Yükleniyor…");
    const reload = () => location.reload();
    if (!("serviceWorker" in navigator)) return reload();
    navigator.serviceWorker.addEventListener("controllerchange", reload);
    navigator.serviceWorker.getRegistration()
      .then((reg) => reg ? reg.update().then(() => {
        if (!reg.installing && !reg.waiting) reload();
      }) : reload())
      .catch(reload);
  }

  const host = {
    http: http, random: random, update: update,
    flush: flush, advance: advance,
    storageGet: storageGet, storageSet: storageSet, storageRemove: storageRemove, storageKeys: storageKeys,
    storageState: storageState,
    log: log, openUrl: openUrl, online: () => navigator.onLine !== false,
    canShare: canShare, share: share, copyText: copyText,
    audioClip: audioClip, audio: audioCommands, quit: quit,
  };
