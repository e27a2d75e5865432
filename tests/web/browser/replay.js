// A run recorded headless by the native game (--record) replays in the page frame for frame and
// ends on the very frame count and state hash the recorded run ended on.
// Usage: node replay.js SITE_DIR NATIVE_GAME SCENARIO
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { run } = require("./harness");

const [, , , nativeGame, scenario] = process.argv;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sp-replay-"));
process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));
let recorded;

// The site as built, with the recording beside its page.
function prepare(site) {
  if (!nativeGame || !scenario) throw new Error("usage: node replay.js SITE_DIR NATIVE_GAME SCENARIO");
  const rec = path.join(work, "run.rec");
  execFileSync(nativeGame, ["--headless", "--scenario", scenario, "--record", rec], { stdio: ["ignore", "ignore", "inherit"] });
  const text = fs.readFileSync(rec, "utf8");
  const end = /^end frame (\d+) hash (\d+)/m.exec(text);
  if (!end) throw new Error(`${rec}: no end line`);
  recorded = { frame: end[1], hash: end[2] };
  const served = path.join(work, "site");
  fs.mkdirSync(served);
  for (const f of fs.readdirSync(site)) fs.symlinkSync(path.resolve(site, f), path.join(served, f));
  fs.copyFileSync(rec, path.join(served, "run.rec"));
  return served;
}

run("a native recording replays in the page", async (g) => {
  const began = Date.now();
  const result = await g.until("the replay's end", async () => {
    const r = await g.page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall("sp_replay_result", "string", [], []) : ""));
    return r ? JSON.parse(r) : null;
  }, 540, 500);
  const wall = (Date.now() - began) / 1000;
  const frame = /frame = (\d+)/.exec(result.out), hash = /hash = (\d+)/.exec(result.out);
  if (result.code !== 0) throw new Error(`the replay failed (exit ${result.code}): ${result.err}`);
  if (!frame || frame[1] !== recorded.frame || !hash || hash[1] !== recorded.hash)
    throw new Error(`the page's replay ended on ${result.out.trim()}; the recorded run on frame ${recorded.frame}, hash ${recorded.hash}`);
  // Nothing but the recording played: the page's own figures count the same steps.
  const steps = await g.value("frame");
  if (steps !== recorded.frame) throw new Error(`the game stands at frame ${steps} after the replay, not ${recorded.frame}`);
  const errors = g.errors();
  if (errors.length) throw new Error("the console had errors:\n" + errors.map((m) => `  ${m.text}`).join("\n"));
  console.log(`replayed ${recorded.frame} frames to hash ${recorded.hash} in ${wall.toFixed(1)} s of wall time`);
}, { query: "replay=run.rec&scale=1", prepare });
