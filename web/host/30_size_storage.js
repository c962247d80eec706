// The canvas's size, and the page's storage.
// A part of the page's script (see 10_start.js).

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
