// The saved story in a browser page (linked before the game's code, --pre-js): before the game
// starts, this tab makes sure it is the only tab of the game using the saved story, and reads the
// story from the browser's storage (IndexedDB) into the data folder, Emscripten's IndexedDB file
// system; after every save the game asks for the folder to be written back (store_browser.cpp,
// store_sync.h), and "Story saved" waits until it is.
//
//   Module.spStorage.dir      the data folder, "/seven-pieces"
//   Module.spStorage.state    "ours", "other-tab" or "refused" once the game starts
//   Module.spStorage.sync()   writes the folder to the browser's storage; another write asked
//                             while one runs follows it
//   Module.spStorage.busy()   a write asked for has not finished
//   Module.spStorage.refused() the last write that finished was refused (the storage full or
//                             taken away): the folder in memory still holds it, the next tries again
//
// A page that shows its own notices sets Module.spNotice(text); otherwise a line of text shows
// over the top of the page for a few seconds. Outside a page (the build's command-line game under
// Node.js, on the real file system) none of this runs, unless a test asks for it with
// Module.spStorageTest, handing in the navigator and the BroadcastChannel of its tab.
(function () {
  const inPage = typeof window === "object" && typeof document === "object";
  const test = Module["spStorageTest"];
  if (!inPage && !test) return;
  const nav = test ? test.navigator : typeof navigator === "object" ? navigator : undefined;
  const Channel = test ? test.BroadcastChannel : typeof BroadcastChannel === "function" ? BroadcastChannel : undefined;

  const kDir = "/seven-pieces";
  // The lock every tab of the game on this site asks for (the Web Locks API), and the channel of
  // browsers without it.
  const kLockName = "seven-pieces-store";
  const kChannelName = "seven-pieces-store";
  // A reload lets go of its lock while the new page starts: the new page waits this long for it
  // before it takes the lock's holder for another tab.
  const kLockWaitMs = 2000;
  // Without locks, how long a starting tab listens for another tab's answer.
  const kAnswerWaitMs = 300;
  const kNoticeMs = 8000;

  const kOtherTabNotice = "The game is open in another tab: this one plays on without saving.";
  const kRefusedNotice =
    "This browser does not keep the saved story (private mode, storage off or full): the game plays on, " +
    "but progress is not saved.";

  const storage = {
    dir: kDir,
    state: "starting",
    running: false,
    again: false,
    refusedNow: false,
    lastStamp: 0,
    sync() {
      if (this.state !== "ours") return;
      if (this.running) {
        this.again = true;
        return;
      }
      this.running = true;
      try {
        stampFiles();
        FS.syncfs(false, (err) => this.finished(err));
      } catch (e) {
        this.finished(e);
      }
    },
    finished(err) {
      this.running = false;
      if (err) {
        this.refusedNow = true;
        console.warn("seven-pieces: the browser refused to keep the saved story: " + describe(err));
        noticeOnce(kRefusedNotice);
      } else {
        this.refusedNow = false;
      }
      if (this.again) {
        this.again = false;
        this.sync();
      }
    },
    busy() {
      return this.running || this.again;
    },
    refused() {
      return this.refusedNow;
    },
  };
  Module["spStorage"] = storage;

  function describe(err) {
    if (!err) return "unknown";
    return err.name ? err.name + (err.message ? ": " + err.message : "") : String(err);
  }

  // The file system writes a file to the browser's storage only when its time differs from the
  // stored copy's, and times are in milliseconds: a save in the same millisecond as the one
  // before would be skipped. Every write therefore gives the folder's files a newer time: newer
  // than the last stamp and than any file's own time, for a write keeps the time a file had when
  // it was read, and a save made while the write ran may have given it that very millisecond.
  function stampFiles() {
    const files = [];
    let newest = storage.lastStamp;
    for (const name of FS.readdir(kDir)) {
      if (name === "." || name === "..") continue;
      const path = kDir + "/" + name;
      const st = FS.stat(path);
      if (!FS.isFile(st.mode)) continue;
      files.push(path);
      newest = Math.max(newest, st.mtime.getTime());
    }
    const t = Math.max(Date.now(), newest + 1);
    storage.lastStamp = t;
    for (const path of files) FS.utime(path, t, t);
  }

  const said = new Set();
  function noticeOnce(text) {
    if (said.has(text)) return;
    said.add(text);
    if (typeof Module["spNotice"] === "function") {
      Module["spNotice"](text);
      return;
    }
    if (!inPage) return;
    const show = () => {
      const box = document.createElement("div");
      box.className = "sp-storage-notice";
      box.setAttribute("role", "status");
      box.textContent = text;
      box.style.cssText =
        "position:fixed;left:50%;top:12px;transform:translateX(-50%);max-width:90vw;z-index:10;" +
        "padding:10px 16px;border-radius:8px;background:rgba(20,20,28,.88);color:#fff;" +
        "font:16px/1.35 sans-serif;text-align:center;pointer-events:none";
      document.body.appendChild(box);
      setTimeout(() => box.remove(), kNoticeMs);
    };
    if (document.body) show();
    else document.addEventListener("DOMContentLoaded", show);
  }

  // --- Who is alone on the saved story -----------------------------------------------------

  // With the Web Locks API: the lock is held for as long as the tab lives.
  function lockWithWebLocks() {
    return new Promise((resolve) => {
      let settled = false;
      const answer = (v) => {
        if (settled) return;
        settled = true;
        resolve(v);
      };
      const hold = (lock) => {
        answer(true);
        return new Promise(() => {});  // never settles: the browser lets go when the tab goes
      };
      nav.locks
        .request(kLockName, { ifAvailable: true }, (lock) => {
          if (lock) return hold(lock);
          // Not free at once: a page being reloaded may still be letting go of it.
          const controller = new AbortController();
          const timer = setTimeout(() => controller.abort(), kLockWaitMs);
          nav.locks
            .request(kLockName, { signal: controller.signal }, (l) => {
              clearTimeout(timer);
              return hold(l);
            })
            .catch(() => answer(false));
          return null;
        })
        .catch(() => answer(false));
    });
  }

  // Without it (a page not served over HTTPS or from this computer): a starting tab asks the
  // others, and the one already holding the story answers; two starting at once settle on the
  // older, then on the smaller random number.
  function lockWithChannel() {
    const channel = new Channel(kChannelName);
    const me = { since: Date.now(), id: Math.random() };
    let holding = false;
    const before = (a, b) => a.since < b.since || (a.since === b.since && a.id < b.id);
    return new Promise((resolve) => {
      let answered = false;
      channel.onmessage = (e) => {
        const m = e.data || {};
        if (m.ask && (holding || (!answered && before(me, m.ask)))) channel.postMessage({ here: true, to: m.ask.id });
        if (m.here && m.to === me.id && !holding) answered = true;
      };
      channel.postMessage({ ask: me });
      setTimeout(() => {
        if (answered) {
          channel.close();
          resolve(false);
        } else {
          holding = true;
          resolve(true);
        }
      }, kAnswerWaitMs);
    });
  }

  function takeTheStory() {
    if (nav && nav.locks && typeof nav.locks.request === "function") return lockWithWebLocks();
    if (Channel) return lockWithChannel();
    return Promise.resolve(true);  // no way to tell: as a browser of one tab
  }

  // --- Reading the saved story before the game starts ---------------------------------------

  function readTheStory() {
    return new Promise((resolve) => {
      try {
        FS.mount(IDBFS, {}, kDir);
        FS.syncfs(true, (err) => resolve(err || null));
      } catch (e) {
        resolve(e);
      }
    });
  }

  function hasIndexedDB() {
    try {
      return typeof indexedDB === "object" && indexedDB !== null;
    } catch (e) {
      return false;  // a browser that throws on the very name (storage blocked)
    }
  }

  async function start() {
    FS.mkdir(kDir);
    if (!(await takeTheStory())) {
      storage.state = "other-tab";
      console.warn("seven-pieces: " + kOtherTabNotice);
      noticeOnce(kOtherTabNotice);
      return;
    }
    const err = hasIndexedDB() ? await readTheStory() : new Error("this browser has no IndexedDB");
    if (err) {
      storage.state = "refused";
      console.warn("seven-pieces: the saved story cannot be read or kept: " + describe(err));
      noticeOnce(kRefusedNotice);
      return;
    }
    storage.state = "ours";
    // Asks the browser not to clear the story when space runs short (it may say no).
    if (nav && nav.storage && nav.storage.persist) nav.storage.persist().catch(() => {});
  }

  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(() => {
    addRunDependency("sp-storage");
    start()
      .catch((e) => {
        storage.state = "refused";
        console.warn("seven-pieces: the saved story cannot be read or kept: " + describe(e));
        noticeOnce(kRefusedNotice);
      })
      .then(() => removeRunDependency("sp-storage"));
  });
})();
