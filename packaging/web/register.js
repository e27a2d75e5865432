// Installs the game's service worker (sw.js beside the page), which keeps every file for offline
// play. Browsers offer it only to pages served over HTTPS or from this computer; elsewhere the
// game plays as an ordinary page.
if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("seven-pieces: no offline play: " + e));
  });
}
