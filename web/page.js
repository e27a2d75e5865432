// The page's side of the game (game.js is Emscripten's): the loading screen, the command line
// handed to the game, the first touch (full screen, landscape, sound), the page hidden and shown,
// and the fast-forward button on touch screens. Tests reach the game through Module.ccall too.
"use strict";

(function () {
  const loading = document.getElementById("loading");
  const words = document.getElementById("loading-words");
  const progress = document.getElementById("progress");
  const canvas = document.getElementById("canvas");
  const fast = document.getElementById("fast");
  const query = new URLSearchParams(location.search);

  function fail(text) {
    loading.classList.remove("gone");
    loading.classList.add("failed");
    words.textContent = text;
  }

  // WebGL 2 is the least the game draws with: said before anything is downloaded.
  if (!document.createElement("canvas").getContext("webgl2")) {
    fail("This browser cannot show the game: it has no WebGL 2.");
    return;
  }

  const args = ["--scene-dir", "/game/scenes"];
  const replay = query.get("replay");  // a recording to play back (the tests' way)
  if (replay) args.push("--replay", "/replay.rec", "--speed", "0");

  const Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    maxPixelRatio: Number(query.get("scale")) || 0,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      // Emscripten's "Downloading data... (12/345)" while the game's files come.
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) progress.style.width = Math.round((100 * Number(m[1])) / Number(m[2])) + "%";
    },
    preRun: [],
    onRuntimeInitialized: () => {
      progress.style.width = "100%";
      words.textContent = "Opening the town…";
    },
    onGameStopped: (why) => fail("The game stopped: " + why),
    // Exit in the menu: the game has stopped running; the page offers it again.
    onGameQuit: () => {
      fast.hidden = true;
      document.getElementById("ended").hidden = false;
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    },
    // The game has drawn its first picture: the loading screen goes.
    firstFrame: () => {
      Module.firstFrameAt = performance.now();  // after the page's start, for the start-up figures
      loading.classList.add("gone");
    },
  });

  if (replay) {
    Module.preRun.push(() => {
      Module.addRunDependency("replay");
      fetch(replay)
        .then((r) => {
          if (!r.ok) throw new Error(replay + ": " + r.status);
          return r.arrayBuffer();
        })
        .then((b) => {
          Module.FS.writeFile("/replay.rec", new Uint8Array(b));
          Module.removeRunDependency("replay");
        })
        .catch((e) => fail("The recording could not be read: " + e.message));
    });
  }

  // The loading screen stays until the game has drawn; its first frame counts it.
  function watchFirstFrame() {
    if (!Module.calledRun) return requestAnimationFrame(watchFirstFrame);
    const stats = JSON.parse(Module.ccall("sp_stats", "string", [], []));
    if (stats && stats.framesDrawn > 0) Module.firstFrame();
    else requestAnimationFrame(watchFirstFrame);
  }
  requestAnimationFrame(watchFirstFrame);

  // A touch is the game's (SDL reads it from the canvas); the browser's own copy of it as a mouse
  // click, its scrolling and its zoom are stopped, so that one tap is one press.
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  document.getElementById("again").addEventListener("click", () => location.reload());

  // The first touch: full screen, held in landscape where the browser allows it, and sound (a
  // browser starts a page's audio only inside something the player did).
  const touchScreen = matchMedia("(pointer: coarse)").matches;
  let first = true;
  function firstTouch() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume();
    if (!first) return;
    first = false;
    const root = document.documentElement;
    if (touchScreen && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});  // refused (a desktop browser, a test): the page plays as it is
    }
  }
  for (const type of ["touchend", "mouseup", "keydown"]) addEventListener(type, firstTouch, true);

  // Another app or tab: the game pauses and waits; back again, it goes on from where it was.
  document.addEventListener("visibilitychange", () => {
    if (Module.calledRun) Module.ccall("sp_page_hidden", null, ["number"], [document.hidden ? 1 : 0]);
  });

  // The F key's fast-forward, as a button held down, on touch screens. It sits on the bar beside
  // the game area where there is room for it; without one (a screen of the game's own shape) in
  // the top right corner, where the game's screens keep no control.
  function placeFast() {
    const w = innerWidth, h = innerHeight, s = Math.min(w / 1280, h / 720);
    const bar = (w - 1280 * s) / 2;
    fast.classList.toggle("corner", bar < 72);
  }
  if (touchScreen) {
    placeFast();
    addEventListener("resize", placeFast);
    fast.hidden = false;
    const hold = (on) => (e) => {
      e.preventDefault();
      fast.classList.toggle("held", on);
      if (Module.calledRun) Module.ccall("sp_fast_forward", null, ["number"], [on ? 1 : 0]);
    };
    fast.addEventListener("pointerdown", hold(true));
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) fast.addEventListener(type, hold(false));
  }
})();
