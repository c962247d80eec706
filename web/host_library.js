// The few functions the C++ side calls in the page. Each is a thin trampoline to the page's
// host object (host.js), which owns the canvas, the storage, the audio and the browser APIs;
// the heap views are handed over fresh on every call because memory growth replaces them.
mergeInto(LibraryManager.library, {
  dorvanti_flush: function (ops, opCount, text, textCount) {
    Module['host'].flush(HEAPF32.subarray(ops >> 2, (ops >> 2) + opCount),
                         HEAPU16.subarray(text >> 1, (text >> 1) + textCount));
  },
  dorvanti_advance: function (unit, bold) {
    return Module['host'].advance(unit, bold);
  },
  dorvanti_storage_get: function (key) {
    var v = Module['host'].storageGet(UTF8ToString(key));
    return v === null ? 0 : allocateUTF8(v);
  },
  dorvanti_storage_set: function (key, value) {
    return Module['host'].storageSet(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0;
  },
  dorvanti_storage_remove: function (key) {
    Module['host'].storageRemove(UTF8ToString(key));
  },
  dorvanti_storage_state: function () {
    return Module['host'].storageState();
  },
  dorvanti_storage_keys: function () {
    return allocateUTF8(Module['host'].storageKeys().join('\n'));
  },
  dorvanti_log: function (error, line) {
    Module['host'].log(error !== 0, UTF8ToString(line));
  },
  dorvanti_open_url: function (url) {
    Module['host'].openUrl(UTF8ToString(url));
  },
  dorvanti_update: function () {
    Module['host'].update();
  },
  dorvanti_online: function () {
    return Module['host'].online() ? 1 : 0;
  },
  dorvanti_page_address: function () {
    return allocateUTF8(location.origin + location.pathname);
  },
  dorvanti_today: function (out) {
    var d = new Date();
    HEAP32[out >> 2] = d.getDate();
    HEAP32[(out >> 2) + 1] = d.getMonth() + 1;
    HEAP32[(out >> 2) + 2] = d.getFullYear();
  },
  dorvanti_now_seconds: function () {
    return Math.floor(Date.now() / 1000);
  },
  dorvanti_share_sheet_available: function () {
    return Module['host'].canShare() ? 1 : 0;
  },
  dorvanti_share_sheet: function (text, title) {
    Module['host'].share(UTF8ToString(text), UTF8ToString(title));
  },
  dorvanti_copy_text: function (text) {
    return Module['host'].copyText(UTF8ToString(text)) ? 1 : 0;
  },
  dorvanti_audio_clip: function (clip, samples, count, rate, loop) {
    Module['host'].audioClip(clip, HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate,
                             loop !== 0);
  },
  dorvanti_audio: function (cmds, count) {
    Module['host'].audio(HEAPF32.subarray(cmds >> 2, (cmds >> 2) + count));
  },
  dorvanti_quit: function () {
    Module['host'].quit();
  },
  dorvanti_http: function (id, method, path, body, authorization) {
    Module['host'].http(id, UTF8ToString(method), UTF8ToString(path), UTF8ToString(body),
                        UTF8ToString(authorization));
  },
  dorvanti_random: function (out, count) {
    Module['host'].random(HEAPU8.subarray(out, out + count));
  },
});
