// The game's saved data in the browser: one IndexedDB object store of keys and texts, read
// whole into memory before the game starts, so that every get answers at once and no frame
// waits on the disk. The sets made in one call of the game (a group of keys that only make
// sense together, such as a record and its check copy) go in one readwrite transaction with
// strict durability: its `complete` means on disk, even through a crash of the whole browser or
// a power cut (Chromium's default, "relaxed", may still lose it). localStorage, which Chromium
// writes lazily in batches, is read once to move a visit's old data in, and then left as it is.
//
//   const store = await DorvantiStore.open(log);  // before the game starts
//   store.get(key); store.set(key, value); store.remove(key); store.keys();
//   store.state();  // 0 every set has landed, 1 a write is under way, 2 the browser refused
//
// Two tabs of the game share the store: each writes its own sets, and tells the other tabs of
// every write that landed (a BroadcastChannel), which take the new values into memory; the
// game's counts and records read those before they change them.
(function () {
  "use strict";
  const DB_NAME = "dorvanti";
  const OBJECTS = "kv";
  // Set in the move's own transaction: present, the move from localStorage has been made.
  const MOVED = "dorvanti.idb";
  // A group the previous page was writing into localStorage when it was closed halfway.
  const JOURNAL = "dorvanti.journal";
  const STRICT = { durability: "strict" };

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function completed(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error("the transaction was aborted"));
    });
  }

  // The journal's lines are "key\tvalue" with tabs, line feeds and backslashes escaped, as the
  // page's C++ side wrote them (web/web_services.cpp).
  function unescapeField(f) {
    let out = "";
    for (let i = 0; i < f.length; i++) {
      if (f[i] !== "\\" || i + 1 === f.length) {
        out += f[i];
        continue;
      }
      const c = f[++i];
      out += c === "t" ? "\t" : c === "n" ? "\n" : c;
    }
    return out;
  }
  function journalRecords(text) {
    const records = [];
    for (const line of text.split("\n")) {
      if (!line) continue;
      const fields = line.split("\t").map(unescapeField);
      if (fields.length === 2) records.push(fields);
    }
    return records;
  }

  // Everything the old page kept in localStorage, with a journal it left applied first.
  function readLocalStorage() {
    const values = new Map();
    try {
      const s = window.localStorage;
      for (let i = 0; s && i < s.length; i++) {
        const k = s.key(i);
        if (k !== null) values.set(k, s.getItem(k));
      }
    } catch (e) { /* no localStorage here: nothing to move */ }
    if (values.has(JOURNAL)) {
      for (const [k, v] of journalRecords(values.get(JOURNAL))) values.set(k, v);
      values.delete(JOURNAL);
    }
    return values;
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let r;
      try {
        if (!window.indexedDB) throw new Error("this browser has no IndexedDB");
        r = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        reject(e);
        return;
      }
      r.onupgradeneeded = () => r.result.createObjectStore(OBJECTS);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error("the store is blocked by another tab"));
    });
  }

  async function readAll(db) {
    const tx = db.transaction(OBJECTS, "readonly");
    const objects = tx.objectStore(OBJECTS);
    const [keys, values] = await Promise.all([request(objects.getAllKeys()),
                                              request(objects.getAll())]);
    const all = new Map();
    keys.forEach((k, i) => { if (typeof k === "string") all.set(k, String(values[i])); });
    return all;
  }

  class Store {
    constructor(log) {
      this.log = log;
      // "idb": IndexedDB; "local": localStorage as before, when the move could not be made;
      // "memory": neither, this visit only.
      this.mode = "memory";
      this.db = null;
      this.values = new Map();
      this.pending = new Map();  // key -> text, or null for a removal, not yet in a transaction
      this.scheduled = false;
      this.writing = 0;          // transactions under way
      this.failedKeys = new Set();  // of transactions that failed; they go with the next set
      this.refusalSaid = false;
      this.persistAsked = false;
      this.persisted = null;
      // For the tests: every set in order and how many of them have landed.
      this.seq = 0;
      this.landed = 0;
      this.record = window.dorvantiRecordSaves ? [] : null;
      this.channel = null;
    }

    get(key) {
      if (this.mode === "local") {
        try {
          return window.localStorage.getItem(key);
        } catch (e) {
          return null;
        }
      }
      return this.values.has(key) ? this.values.get(key) : null;
    }
    keys() {
      if (this.mode !== "local") return [...this.values.keys()].filter((k) => k.indexOf("\n") < 0);
      const keys = [];
      try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; i++) {
          const k = s.key(i);
          if (k !== null && k.indexOf("\n") < 0) keys.push(k);
        }
      } catch (e) { /* no keys to read */ }
      return keys;
    }
    // False only where the browser refused at once (localStorage full or switched off).
    set(key, value) {
      return this.change(key, String(value));
    }
    remove(key) {
      this.change(key, null);
    }
    change(key, value) {
      if (this.mode === "local") {
        try {
          if (value === null) window.localStorage.removeItem(key);
          else window.localStorage.setItem(key, value);
          return true;
        } catch (e) {
          return false;
        }
      }
      if (value === null) this.values.delete(key);
      else this.values.set(key, value);
      if (this.mode !== "idb") return true;
      this.pending.set(key, value);
      this.seq++;
      if (this.record) this.record.push([this.seq, key, value]);
      if (!this.scheduled) {
        this.scheduled = true;
        // Everything the game sets in this call goes in one transaction, all or nothing.
        queueMicrotask(() => this.commit());
      }
      return true;
    }

    // 0: every set has landed; 1: one is under way; 2: the browser refused (or there is no
    // store to land in).
    state() {
      if (this.mode === "memory") return 2;
      if (this.mode === "local") return 0;
      if (this.failedKeys.size > 0) return 2;
      return this.pending.size > 0 || this.writing > 0 ? 1 : 0;
    }

    commit() {
      this.scheduled = false;
      if (this.pending.size === 0) return;
      const batch = this.pending;
      const upTo = this.seq;
      this.pending = new Map();
      let tx;
      try {
        tx = this.db.transaction(OBJECTS, "readwrite", STRICT);
        const objects = tx.objectStore(OBJECTS);
        for (const [k, v] of batch) {
          if (v === null) objects.delete(k);
          else objects.put(v, k);
        }
      } catch (e) {
        this.failed(batch, e);
        return;
      }
      this.writing++;
      completed(tx).then(() => {
        this.writing--;
        // Transactions on one object store complete in the order they were made.
        this.landed = Math.max(this.landed, upTo);
        for (const k of batch.keys()) this.failedKeys.delete(k);
        if (this.failedKeys.size === 0) this.refusalSaid = false;
        if (this.channel) {
          try {
            this.channel.postMessage([...batch]);
          } catch (e) { /* no other tab hears it */ }
        }
      }, (e) => {
        this.writing--;
        this.failed(batch, e);
      });
    }

    // The values stay in memory, so the game acts on them, and go again with the next set.
    failed(batch, e) {
      for (const [k, v] of batch) {
        if (!this.pending.has(k)) this.pending.set(k, v);
        this.failedKeys.add(k);
      }
      if (!this.refusalSaid) {
        this.refusalSaid = true;
        this.log(true, "the browser refused to save " + batch.size + " value(s) (" + e +
                 "); they keep their values for this visit and are written again at the next save");
      }
    }

    // Another tab's write that landed: its values, unless this tab has set the key since.
    heard(entries) {
      if (!Array.isArray(entries)) return;
      for (const [k, v] of entries) {
        if (typeof k !== "string" || this.pending.has(k)) continue;
        if (v === null) this.values.delete(k);
        else this.values.set(k, String(v));
      }
    }
  }

  async function open(log) {
    const store = new Store(log);
    const old = readLocalStorage();
    let db;
    try {
      db = await openDatabase();
    } catch (e) {
      store.values = old;
      log(true, "IndexedDB is not available (" + e + "); this visit plays on in memory");
      return store;
    }
    try {
      const stored = await readAll(db);
      if (stored.has(MOVED)) {
        store.values = stored;
      } else {
        // Once, in one transaction: until it has completed, localStorage stays the store.
        const moved = new Map(old);
        moved.set(MOVED, "1");
        const tx = db.transaction(OBJECTS, "readwrite", STRICT);
        const objects = tx.objectStore(OBJECTS);
        for (const [k, v] of moved) objects.put(v, k);
        await completed(tx);
        store.values = moved;
        if (old.size > 0) log(false, "moved " + old.size + " saved values from localStorage into IndexedDB");
      }
      store.db = db;
      store.mode = "idb";
    } catch (e) {
      db.close();
      store.mode = "local";
      log(true, "the saved data could not be moved into IndexedDB (" + e +
          "); this visit keeps it in localStorage");
      return store;
    }
    // The other tabs' writes, and a page of a later version asking for the store.
    db.onversionchange = () => db.close();
    if (typeof BroadcastChannel === "function") {
      store.channel = new BroadcastChannel("dorvanti-store");
      store.channel.onmessage = (m) => store.heard(m.data);
    }
    // Storage the browser may not clear under pressure; a browser that says no still keeps it
    // as long as it keeps the site's data.
    if (navigator.storage && typeof navigator.storage.persist === "function") {
      store.persistAsked = true;
      navigator.storage.persist().then((granted) => {
        store.persisted = granted;
        log(false, "persistent storage " + (granted ? "granted" : "not granted"));
      }, () => { store.persisted = false; });
    }
    return store;
  }

  window.DorvantiStore = { open: open };
})();
