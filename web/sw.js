// carpark's service worker: the installed app starts from its cache.
//
// Every file but the page carries its content's hash in its name, so a cached
// copy is always right: the page and those files are answered from the cache
// first and the network is asked only for what it lacks, so a second start
// downloads nothing and a flaky line cannot stall it. A new build's worker
// (stage-site.py writes the build's file list below, so its bytes differ)
// installs in the background while the old build plays, steps in at once and
// drops the old files; the next start is the new version. The page's own
// cache of its font atlas ('font-atlas') is not the worker's to drop.
'use strict';
const VERSION = '__SW_VERSION__';
const FILES = __SW_FILES__;
const CACHE = 'carpark-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('carpark-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The app's start (./ or index.html) is the cached page of this build.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: request.mode === 'navigate' })
    .then((hit) => hit || fetch(request))));
});
