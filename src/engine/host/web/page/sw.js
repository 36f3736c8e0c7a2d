// The page's offline copy: every file of one build in a cache named after
// the build, so that after one visit the game starts and plays with no
// network. The page itself puts the big files it downloaded in (no second
// download); installing adds what is missing. Requests are answered from
// this build's cache first, so the files of two builds never mix; a new
// build's worker waits until no page of the old one is open, then takes over
// and deletes the old caches.
var VERSION = /*ER_VERSION*/"dev";
var CACHE = "escape-room-" + VERSION;
var FILES = /*ER_FILES*/[];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (f) {
      return cache.match(f).then(function (hit) {
        if (hit) return null;
        return fetch(new Request(f, { cache: "reload" })).then(function (r) {
          if (!r.ok) throw new Error(f + ": " + r.status);
          return cache.put(f, r);
        });
      });
    }));
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf("escape-room-") === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var req = event.request;
  var url = new URL(req.url);
  if (req.method !== "GET" || url.origin !== self.location.origin) return;
  // The folder's address is the page.
  var key = url.pathname.replace(/\/$/, "/index.html");
  var rel = key.slice(self.registration.scope.replace(self.location.origin, "").length);
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(FILES.indexOf(rel) >= 0 ? rel : req, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
