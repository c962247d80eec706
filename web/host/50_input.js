// Input: pointer and keys, the name field, the live region and reduced motion.
// A part of the page's script (see 10_start.js).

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
