// What every browser test shares: the built site served from 127.0.0.1 by Python's static server,
// Debian's Chromium started headless by puppeteer-core (no browser of its own is downloaded) as a
// phone held sideways (844 x 390 CSS pixels, touch, three pixels to one), WebGL 2 drawn by
// SwiftShader, every console message and page error kept, and the game asked what it shows.
"use strict";

const { spawn } = require("child_process");
const net = require("net");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.SP_CHROMIUM || "/usr/bin/chromium";
const PHONE = { width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 3, isLandscape: true };

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

/// Python's static server over `dir`, on a free port of 127.0.0.1; resolves once it answers.
async function serve(dir) {
  const port = await freePort();
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", dir], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  let said = "";
  server.stderr.on("data", (d) => (said += d));
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      const r = await fetch(url);
      if (r.ok) return { url, stop: () => server.kill() };
    } catch (e) {
      // not up yet
    }
    if (server.exitCode !== null) throw new Error("the static server stopped: " + said);
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error("the static server did not answer at " + url);
}

/// The browser, one phone page on `query` of the site, and what the page said. `init`, when
/// given, runs in the page before any of its own scripts.
async function open(site, query = "", init) {
  const server = await serve(site);
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--use-gl=angle",
           "--autoplay-policy=user-gesture-required"],
  });
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const messages = [];
  page.on("console", (m) => messages.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => messages.push({ type: "pageerror", text: String(e) }));
  page.on("requestfailed", (r) => messages.push({ type: "requestfailed", text: r.url() }));
  if (init) await page.evaluateOnNewDocument(init);
  const started = Date.now();
  // One canvas pixel to a CSS pixel: the software renderer draws a ninth of a phone's pixels.
  await page.goto(server.url + "index.html" + (query ? "?" + query : "?scale=1").replace("??", "?"));
  const game = {
    page,
    browser,
    messages,
    started,
    errors: () => messages.filter((m) => m.type === "error" || m.type === "pageerror" || m.type === "requestfailed"),
    async close() {
      await browser.close();
      server.stop();
    },
    /// A scenario path's value as the game shows it ("scene", "frame", "store.KEY", ...).
    value: (p) => page.evaluate((p) => (window.Module && Module.calledRun ? Module.ccall("sp_value", "string", ["string"], [p]) : ""), p),
    /// Where a finger taps an object or a "SCRIPT.HANDLER" control, in CSS pixels; null: not shown.
    async where(what, evenOff = false) {
      const at = await page.evaluate((w) => (Module.calledRun ? Module.ccall("sp_where", "string", ["string"], [w]) : ""), what);
      if (!at) return null;
      const [x, y, off] = at.split(" ");
      if (off && !evenOff) return null;
      return { x: Number(x), y: Number(y), off: !!off };
    },
    stats: () => page.evaluate(() => (Module.calledRun ? JSON.parse(Module.ccall("sp_stats", "string", [], [])) : null)),
    /// Waits until `test` (an async function) gives a truthy value; fails naming `what`. The
    /// default allows for a machine busy with other builds: the software renderer then draws slowly.
    async until(what, test, seconds = 180, everyMs = 100) {
      const end = Date.now() + seconds * 1000;
      let last;
      while (Date.now() < end) {
        last = await test();
        if (last) return last;
        await new Promise((r) => setTimeout(r, everyMs));
      }
      throw new Error(`waited ${seconds} s for ${what}; last seen: ${JSON.stringify(last)}`);
    },
    /// Waits until the path reads `value`.
    async untilValue(p, value, seconds = 180) {
      let seen;
      await this.until(`${p} == ${value}`, async () => (seen = await this.value(p)) === String(value), seconds);
      return seen;
    },
    /// A real touch: a finger down and up at what the game shows as `what`, once it is shown.
    async tap(what, seconds = 180) {
      const at = await this.until(`${what} on screen`, () => this.where(what), seconds);
      await page.touchscreen.tap(at.x, at.y);
      return at;
    },
    /// The colour [r, g, b] the page shows at a CSS pixel, as the screen would show it.
    async colourAt(x, y) {
      const png = await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 }, encoding: "base64" });
      return page.evaluate(async (png) => {
        const img = new Image();
        img.src = "data:image/png;base64," + png;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height).getContext("2d");
        c.drawImage(img, 0, 0);
        const d = c.getImageData(Math.floor(img.width / 2), Math.floor(img.height / 2), 1, 1).data;
        return [d[0], d[1], d[2]];
      }, png);
    },
    /// The captions shown now, newest first, each "Speaker: words".
    captions: () => page.evaluate(() => (Module.calledRun ? JSON.parse(Module.ccall("sp_captions", "string", [], [])) : [])),
    async shot(file) {
      await page.screenshot({ path: file });
    },
  };
  return game;
}

/// Runs `body(game)` on a page; prints "PASS name" or the failure with the page's messages.
/// Options: `query` of the page's address; `prepare(site)`, run first, returns the folder to serve
/// instead of the site; `init`, run in the page before its own scripts.
async function run(name, body, { query, prepare, init } = {}) {
  let site = process.argv[2];
  if (!site) {
    console.error(`usage: node ${path.basename(process.argv[1])} SITE_DIR`);
    process.exit(2);
  }
  let game;
  try {
    if (prepare) site = await prepare(site);
    game = await open(site, query, init);
    await body(game);
    console.log(`PASS ${name}`);
    await game.close();
    process.exit(0);
  } catch (e) {
    console.error(`FAIL ${name}: ${e.message}`);
    if (game) {
      for (const m of game.messages.slice(-40)) console.error(`  [${m.type}] ${m.text}`);
      if (process.env.SP_SHOT_ON_FAIL) await game.shot(process.env.SP_SHOT_ON_FAIL).catch(() => {});
      await game.close().catch(() => {});
    }
    process.exit(1);
  }
}

module.exports = { open, run, serve, PHONE };
