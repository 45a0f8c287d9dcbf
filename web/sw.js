// The page's offline copy: every file of the build is cached on install, and served from the
// cache first. A new build has a new cache name (build-web.sh writes it below), so the old
// copy is dropped once the new one is installed.
const CACHE = 'railstrike-@BUILD@';
const FILES = ['./', './index.html', './railstrike.js', './railstrike.wasm', './railstrike.data',
               './manifest.webmanifest', './icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('railstrike-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The query (?autoplay, ?scale=) chooses options, not another file.
  event.respondWith(caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request))));
});
