// The game's service worker: after the first visit every file of the game is kept in the
// browser's cache, and the game starts and plays with no network. tools/make_web_app.py writes
// in the cache's name and the list of files (kCache, kFiles), from the build: a new build is a
// new name, installed beside the old one while it plays and taken at the next start, when no
// page of the old one is open; the old cache then goes.
const kCache = "@CACHE@";
const kFiles = "@FILES@";
const kPrefix = "seven-pieces-";

self.addEventListener("install", (event) => {
  // Every file fresh from the server ("no-cache" asks it whether the browser's copy is current),
  // all or none: a cache missing one file would fail offline later.
  event.waitUntil(
    caches.open(kCache).then((cache) =>
      cache.addAll(kFiles.map((f) => new Request(f, { cache: "no-cache" }))),
    ),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// A part of a file, as a <video> asks for one, cut from the whole file in the cache.
async function part(response, range) {
  const m = /^bytes=(\d*)-(\d*)$/.exec(range);
  const body = await response.arrayBuffer();
  const size = body.byteLength;
  let start = m && m[1] !== "" ? Number(m[1]) : NaN;
  let end = m && m[2] !== "" ? Number(m[2]) : size - 1;
  if (m && m[1] === "" && m[2] !== "") {
    start = Math.max(0, size - Number(m[2]));  // the last N bytes
    end = size - 1;
  }
  end = Math.min(end, size - 1);
  if (!m || !(start >= 0) || start > end) {
    return new Response(null, { status: 416, headers: { "Content-Range": "bytes */" + size } });
  }
  const headers = new Headers(response.headers);
  headers.set("Content-Range", "bytes " + start + "-" + end + "/" + size);
  headers.set("Content-Length", String(end - start + 1));
  return new Response(body.slice(start, end + 1), { status: 206, statusText: "Partial Content", headers });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(kCache);
      // The page itself under whatever address it was opened with (./, index.html, ?query).
      const key = request.mode === "navigate" ? new URL("./", self.registration.scope).href : request;
      const kept = await cache.match(key, { ignoreSearch: true });
      if (kept) {
        const range = request.headers.get("Range");
        return range ? part(kept, range) : kept;
      }
      return fetch(request);
    })(),
  );
});
