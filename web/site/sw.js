// Keeps every file of the page, under a name that changes with any of them, and answers
// from there first: the page opens with no network at any of its addresses (?seed=, &w=),
// and a new version, once installed, takes the place of the old files whole.
// The build fills in VERSION and FILES.
const VERSION = '@VERSION@';
const FILES = ['./', ...@FILES@];
const CACHE = `sorvane-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache, so that an old copy of a file never joins the new set.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('sorvane-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's addresses differ only in their query, which the page reads itself.
    const kept = await cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: true });
    return kept ?? fetch(request);
  })());
});
