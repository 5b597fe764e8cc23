// The page's service worker: it keeps the game's files so that the game starts and plays without
// a network once it has been opened, and takes a new version when one is served.
//
// The build (tools/web/finish-build.mjs) writes the version and the file list in place of the two
// markers below, so a new build is a new worker: the browser, which compares this file with the one
// it has at every visit, installs it; it fetches every file of its version into a cache of its own
// and takes over at once. A page asks for its files with ?v=<its version>, and gets them from that
// version's cache: a page that started before the new worker took over never mixes versions. The
// previous version's cache stays for such a page; older ones go.
const VERSION = '@VERSION@';
const FILES = '@FILES@';
const PREFIX = 'booster-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
      // Caches are listed in the order they were made: the last of the others is the previous one.
      for (const name of names.slice(0, -1)) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const version = url.searchParams.get('v') || VERSION;
  event.respondWith(
    (async () => {
      // The page's query is its command line: one cached page serves every query.
      const cache = (await caches.has(PREFIX + version)) ? await caches.open(PREFIX + version) : await caches.open(CACHE);
      const hit = await cache.match(request, { ignoreSearch: true });
      return hit || fetch(request);
    })(),
  );
});
