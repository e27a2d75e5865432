// The saved story and the installed app in Debian's Chromium, on the built site served from
// 127.0.0.1 (the browser harness's server and phone: tests/web/browser/harness.js). One case a
// run, named on the command line:
//   story    the first save point reached with real taps, on a slow storage; the page closed
//            the moment "Story saved" shows, opened again: Continue rebuilds the story;
//            reloaded: again
//   tabs     a second tab says it plays without saving, and plays; the first one keeps saving
//   refused  a browser that keeps no storage: one notice, and the game plays on
//   offline  after one visit the server is stopped: the page loads and plays from the worker,
//            and a voice line and a part of a clip come from it too
//   update   a new build is taken at the next start, not in the middle of a visit, and the old
//            build's cache goes
//   node browser.js SITE_DIR CASE
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const browserDir = path.join(__dirname, "..", "browser");
const { serve, PHONE } = require(path.join(browserDir, "harness.js"));
const puppeteer = require(require.resolve("puppeteer-core", { paths: [browserDir] }));
const ROOT = path.join(__dirname, "..", "..", "..");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, seconds = 90, everyMs = 50) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(everyMs);
  }
  throw new Error(`waited ${seconds} s for ${what}; last seen: ${JSON.stringify(last)}`);
}

async function launch() {
  return puppeteer.launch({
    executablePath: process.env.SP_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--use-gl=angle"],
  });
}

/// A tab of the game at `url` in `context` (a browser or one of its contexts), as a phone.
async function tab(context, url, { before } = {}) {
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const messages = [];
  page.on("console", (m) => messages.push(`[${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => messages.push(`[pageerror] ${e}`));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url + "index.html?scale=1");
  const t = {
    page,
    messages,
    value: (p) =>
      page.evaluate((p) => (window.Module && Module.calledRun ? Module.ccall("sp_value", "string", ["string"], [p]) : ""), p),
    where: async (w) => {
      const at = await page.evaluate((w) => (window.Module && Module.calledRun ? Module.ccall("sp_where", "string", ["string"], [w]) : ""), w);
      if (!at) return null;
      const [x, y] = at.split(" ").map(Number);
      return { x, y };
    },
    async untilValue(p, v, seconds) {
      await until(`${p} == ${v}`, async () => (await t.value(p)) === String(v), seconds);
    },
    async tap(w, seconds) {
      await page.bringToFront();  // a finger touches the tab in front
      const at = await until(`${w} on screen`, () => t.where(w), seconds);
      await page.touchscreen.tap(at.x, at.y);
    },
    storage: () => page.evaluate(() => (window.Module && Module.spStorage ? Module.spStorage.state : "")),
    notices: () => page.$$eval(".sp-storage-notice", (els) => els.map((e) => e.textContent)),
    fastForward: (on) => page.evaluate((on) => Module.ccall("sp_fast_forward", null, ["number"], [on ? 1 : 0]), on),
  };
  return t;
}

/// New game, the intro skipped, the character free to walk.
async function newGame(t) {
  await t.untilValue("scene", 1);
  await t.tap("main.BTNallarmNewGame");
  await t.tap("main.BtnSkipstv");
  await t.untilValue("player.dontMove", "false");
}

/// A slow disk under the browser's storage: a write of the page's own holds the store's table
/// from now until 1.5 s after the game next asks for its folder to be written, which has to wait
/// for it. The game must not say "Story saved" in the meantime.
async function slowStorage(t) {
  await t.page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const req = indexedDB.open("/seven-pieces");
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const files = req.result.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA");
          let until = 0;
          const hold = () => {
            if (!until && Module.spStorage.busy()) until = Date.now() + 1500;
            if (until && Date.now() > until) return;
            files.get("nothing").onsuccess = hold;  // the write stays open while it asks
          };
          hold();
          resolve();
        };
      }),
  );
}

/// From a new game out of the house to lbig in the street, with real taps, to the first save
/// point: returns the moment "Story saved" shows.
async function toTheFirstSave(t, { slow = false } = {}) {
  await newGame(t);
  await t.fastForward(true);
  await t.tap("colD2");  // the house's door: the character walks to it
  await t.tap("player.BTN_Dor");
  await t.untilValue("object.Lbig.active", "true");
  await sleep(1500);  // out in the street, the camera turned
  await t.tap("Lbig");
  await t.untilValue("lbig.talk", "1", 60);
  if (slow) await slowStorage(t);
  await until("the save notice", async () => (await t.value("player.daveLog.active")) === "true", 120, 5);
}

/// Continue from the menu, and the stage the first save point left.
async function continueAndCheck(t, what) {
  await t.untilValue("scene", 1);
  await t.tap("main.BTNcontinueGame");
  await t.untilValue("player.dontMove", "false");
  const got = {
    lbig: await t.value("lbig.talk"),
    saved: await t.value("store.dv_lbig"),
    map: await t.value("player.mapInfoPoints.active"),
  };
  const want = { lbig: "1", saved: "1", map: "true" };
  if (JSON.stringify(got) !== JSON.stringify(want))
    throw new Error(`${what}: Continue rebuilt ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
}

const cases = {
  async story(site) {
    const server = await serve(site);
    const browser = await launch();
    try {
      const first = await tab(browser, server.url);
      await toTheFirstSave(first, { slow: true });
      // Closed at once, as a player closes the tab on seeing the notice: nothing after it runs.
      await first.page.close({ runBeforeUnload: false });
      const second = await tab(browser, server.url);
      await until("the main menu's Continue", () => second.where("main.BTNcontinueGame"));
      await continueAndCheck(second, "closed after the notice and opened again");
      await second.page.reload();
      await continueAndCheck(second, "reloaded");
    } finally {
      await browser.close();
      server.stop();
    }
  },

  async tabs(site) {
    const server = await serve(site);
    const browser = await launch();
    try {
      const first = await tab(browser, server.url);
      await first.untilValue("scene", 1);
      const second = await tab(browser, server.url);
      await second.untilValue("scene", 1);
      if ((await first.storage()) !== "ours") throw new Error("the first tab does not hold the saved story");
      if ((await second.storage()) !== "other-tab") throw new Error(`the second tab's storage is ${await second.storage()}`);
      const said = await second.notices();
      if (said.length !== 1 || !/open in another tab: this one plays on without saving/.test(said[0]))
        throw new Error(`the second tab says ${JSON.stringify(said)}`);
      if ((await first.notices()).length) throw new Error("the first tab shows a notice");
      await newGame(second);  // it plays
      await toTheFirstSave(first);  // and the first one keeps saving
      await first.page.close();
      const third = await tab(browser, server.url);
      await continueAndCheck(third, "the first tab's story after two tabs");
    } finally {
      await browser.close();
      server.stop();
    }
  },

  async refused(site) {
    const server = await serve(site);
    const browser = await launch();
    try {
      for (const [how, before] of [
        ["no IndexedDB", () => Object.defineProperty(window, "indexedDB", { value: undefined })],
        [
          "IndexedDB refusing to open",
          () => {
            const real = indexedDB;
            IDBFactory.prototype.open = function () {
              throw new DOMException("The user denied permission to access the database.", "SecurityError");
            };
            void real;
          },
        ],
      ]) {
        const t = await tab(browser, server.url, { before });
        await t.untilValue("scene", 1);
        if ((await t.storage()) !== "refused") throw new Error(`${how}: the storage is ${await t.storage()}`);
        const said = await t.notices();
        if (said.length !== 1 || !/does not keep the saved story/.test(said[0]))
          throw new Error(`${how}: the page says ${JSON.stringify(said)}`);
        await newGame(t);  // plays on in memory
        await t.page.close();
      }
    } finally {
      await browser.close();
      server.stop();
    }
  },

  async offline(site) {
    const server = await serve(site);
    const browser = await launch();
    try {
      const first = await tab(browser, server.url);
      await first.untilValue("scene", 1);
      await until("the worker in charge", () => first.page.evaluate(() => !!navigator.serviceWorker.controller));
      const url = server.url;
      server.stop();
      await sleep(300);
      const offline = await tab(browser, url);
      await newGame(offline);
      // What the game fetches later in play, a voice line and a clip (a part of it, as a <video>
      // asks), comes from the worker too.
      const later = await offline.page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        const paths = (await cache.keys()).map((r) => new URL(r.url).pathname);
        const voice = paths.find((p) => p.startsWith("/voices/") && !p.endsWith(".json"));
        const clip = paths.find((p) => p.startsWith("/videos/"));
        if (!voice || !clip) return { paths };
        const v = await fetch(voice);
        const c = await fetch(clip, { headers: { Range: "bytes=100-199" } });
        return { voice, clip, voiceOk: v.ok && (await v.arrayBuffer()).byteLength > 0,
                 clipStatus: c.status, clipBytes: (await c.arrayBuffer()).byteLength };
      });
      if (!later.voiceOk || later.clipStatus !== 206 || later.clipBytes !== 100)
        throw new Error("offline, the later files: " + JSON.stringify(later).slice(0, 600));
      const failed = offline.messages.filter((m) => /ERR_|Failed to load|pageerror/.test(m));
      if (failed.length) throw new Error("offline, the page had faults:\n  " + failed.join("\n  "));
    } finally {
      await browser.close();
      server.stop();
    }
  },

  async update(site) {
    // A copy of the site, made again with one file changed: a new build on the same server.
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), "sp-site-"));
    fs.cpSync(site, copy, { recursive: true });
    const server = await serve(copy);
    const browser = await launch();
    const cacheNames = (t) => t.page.evaluate(() => caches.keys());
    const version = (t) => t.page.evaluate(() => fetch("page.css").then((r) => r.text()).then((s) => /new build/.test(s)));
    try {
      const first = await tab(browser, server.url);
      await first.untilValue("scene", 1);
      await until("the worker in charge", () => first.page.evaluate(() => !!navigator.serviceWorker.controller));
      const [old] = await cacheNames(first);
      fs.appendFileSync(path.join(copy, "page.css"), "\n/* a new build */\n");
      execFileSync("python3", [path.join(ROOT, "tools", "make_web_app.py"), copy, "--version", "test"]);
      // Reloaded during the visit: the new worker is found and waits; the page is the old build.
      await first.page.reload();
      await first.untilValue("scene", 1);
      await until("the new worker waiting", () =>
        first.page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting));
      if (await version(first)) throw new Error("the new build was taken in the middle of a visit");
      // The next start: every page of the old one closed, the game opened again.
      await first.page.close();
      await sleep(500);
      const next = await tab(browser, server.url);
      await next.untilValue("scene", 1);
      if (!(await version(next))) throw new Error("the next start still runs the old build");
      const names = await until("the old cache gone", async () => {
        const n = await cacheNames(next);
        return n.length === 1 && n[0] !== old ? n : null;
      }, 30);
      void names;
    } finally {
      await browser.close();
      server.stop();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  },
};

(async () => {
  const [site, name] = process.argv.slice(2);
  if (!site || !cases[name]) {
    console.error(`usage: node browser.js SITE_DIR ${Object.keys(cases).join("|")}`);
    process.exit(2);
  }
  try {
    await cases[name](path.resolve(site));
    console.log(`PASS ${name}`);
    process.exit(0);
  } catch (e) {
    console.error(`FAIL ${name}: ${e.stack || e}`);
    process.exit(1);
  }
})();
