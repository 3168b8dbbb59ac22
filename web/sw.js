// The site kept for offline play. The build writes this build's version and
// file list in; a new build is a new cache, and the old one goes once the new
// one has everything. A page registers the worker with the resource packs it
// used; a page on a screen of another scale registers it again with its own,
// and they join the same cache (as does any pack fetched while online).
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'vexwings-' + VERSION;
// The resource packs of the page that registered this worker: the common one and its screen's.
const PACKS = (new URL(location.href).searchParams.get('packs') || '').split(',').filter((p) => p);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.concat(PACKS)))
    .then(() => self.skipWaiting()));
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
