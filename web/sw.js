// Keeps a copy of the game so that it starts offline. scripts/web stamps the version below with a
// hash of the files, so a new build replaces the old copy on the next visit with a network.
const version = 'hollowick-@VERSION@';
const files = ['./', 'index.html', 'manifest.webmanifest', 'game.js', 'game.wasm', 'game.data',
  'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(version).then(function (cache) { return cache.addAll(files); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== version; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The copy first (it is always whole: it is replaced only as a set), the network for anything else.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(version).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
