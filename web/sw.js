// The site kept for offline play. The build writes this build's version and
// file list in; a new build is a new cache, and the old one goes once the new
// one has everything.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'vexwings-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('vexwings-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache (the page's options in the query
// do not matter); the server's files are asked of the network first, so the
// news and the ad settings stay fresh, and come from the cache offline.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached && !new URL(request.url).pathname.match(/\.txt$/)) return cached;
    try {
      const reply = await fetch(request);
      if (reply.ok) cache.put(request, reply.clone());
      return reply;
    } catch (error) {
      if (cached) return cached;
      throw error;
    }
  }));
});
