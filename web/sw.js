// The service worker: keeps every file of the build (BUILD and FILES are written above by
// web/build.sh) so the game starts and plays without a network. Cache first, then the
// network; a new build gets a new cache and the old one is dropped once it takes over.
const CACHE = "dorvanti-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("dorvanti-") && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const address = new URL(request.url);
  if (request.method !== "GET" || address.origin !== self.location.origin) return;
  // The board's answers are never kept: an old rank shown as today's would mislead.
  if (address.pathname.startsWith("/api/")) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        // A page address not in the list (such as "index.html?x") is the game's page.
        if (request.mode === "navigate") return cache.match("./").then((page) => page || fetch(request));
        return fetch(request);
      })));
});
