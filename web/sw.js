// The game's service worker: keeps every file of one build in a cache named by the build's hash
// and serves the game from it, so that a visited game opens offline. A new build is fetched into
// a cache of its own while the old one keeps serving; it takes over when the page asks, which the
// page does only as it starts (never in the middle of a level).
"use strict";
// Written by the build: the version (a hash of every file below) and the files.
const BUILD = /*DICETRAIL_BUILD*/{"version": "dev", "files": []}/*END*/;
const CACHE = "dicetrail-" + BUILD.version;

self.addEventListener("install", (event) => {
  // Past any HTTP cache, so that the files are this build's.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(BUILD.files.map((file) => new Request(file, {cache: "reload"})))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith("dicetrail-") && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every visit of the page, whatever its parameters, is the cached page.
    const hit = request.mode === "navigate"
      ? await cache.match("./")
      : await cache.match(request);
    return hit || fetch(request);
  })());
});
