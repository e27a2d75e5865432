// Plays a scenario's lines in the page as a phone player would, with real touches: `press` and
// `tap` are taps where the game shows the control or the thing, `walk-to` taps the floor where the
// goal is seen (toward it, at the picture's edge, while it is out of view) until the walk ends
// there (where eight taps do not get round the buildings, the rest of the walk is ordered, and the
// log says so); waits and expectations are read from the game. A picture of the page after every touch
// goes into SHOT_DIR. For looking at the game on a phone, not a test: it says what it did.
// Usage: node play_by_touch.js SITE_DIR SCENARIO LAST_LINE SHOT_DIR [--fast]
"use strict";
const fs = require("fs");
const path = require("path");
const { open } = require("./harness");

const [, , site, scenario, lastLine, shots, fastArg] = process.argv;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function holds(seen, op, want) {
  const a = Number(seen), b = Number(want);
  const numbers = !Number.isNaN(a) && !Number.isNaN(b);
  switch (op) {
    case "==": return numbers ? a === b : seen === want;
    case "!=": return numbers ? a !== b : seen !== want;
    case "<": return a < b;
    case ">": return a > b;
    case "<=": return a <= b;
    case ">=": return a >= b;
  }
  return false;
}

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const g = await open(site);
  const fast = fastArg === "--fast";
  const setFast = (on) => g.page.evaluate((on) => Module.ccall("sp_fast_forward", null, ["number"], [on ? 1 : 0]), on);
  await g.until("the game running", () => g.stats(), 120);
  const lines = fs.readFileSync(scenario, "utf8").split("\n");
  let shot = 0;
  const picture = async (what) => {
    const file = path.join(shots, `${String(++shot).padStart(3, "0")}-${what.replace(/[^\w]+/g, "_").slice(0, 40)}.png`);
    await g.shot(file);
  };
  const gameArea = () => g.page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    const s = Math.min(c.width / 1280, c.height / 720);
    return { x: (c.width - 1280 * s) / 2, y: (c.height - 720 * s) / 2, w: 1280 * s, h: 720 * s };
  });
  const waitGame = async (seconds, until) => {
    const t0 = Number(await g.value("time"));
    const end = Date.now() + Math.max(60, seconds * 4) * 1000;
    if (fast) await setFast(true);
    try {
      while (Date.now() < end) {
        if (until && (await until())) return true;
        if (!until && Number(await g.value("time")) >= t0 + seconds) return true;
        await pause(100);
      }
    } finally {
      if (fast) await setFast(false);
    }
    return false;
  };
  for (let n = 1; n <= Number(lastLine) && n <= lines.length; n++) {
    const line = lines[n - 1].replace(/#.*$/, "").trim();
    if (!line) continue;
    const t = line.split(/\s+/);
    const timeout = t.includes("timeout") ? Number(t[t.indexOf("timeout") + 1]) : 60;
    let said = "ok";
    if (t[0] === "expect" && t.length === 4) {
      const seen = await g.value(t[1]);
      if (!holds(seen, t[2], t[3])) said = `DIFFERS: ${t[1]} is ${seen}`;
    } else if (t[0] === "wait") {
      await waitGame(Number(t[1]));
    } else if (t[0] === "wait-until") {
      let seen;
      const ok = await waitGame(timeout, async () => holds((seen = await g.value(t[1])), t[2], t[3]));
      if (!ok) said = `NOT REACHED: ${t[1]} is ${seen}`;
    } else if (t[0] === "press" || t[0] === "tap") {
      const at = await g.until(`${t[1]} on screen`, () => g.where(t[1]), 30).catch(() => null);
      if (!at) said = "NOT SHOWN";
      else {
        await g.page.touchscreen.tap(at.x, at.y);
        await pause(400);
        await picture(`${n}-${t[0]}-${t[1]}`);
        said = `tapped at ${at.x.toFixed(0)},${at.y.toFixed(0)}`;
      }
    } else if (t[0] === "walk-to") {
      // Arrived: the walk has ended within a step of the goal (a zone's middle, a stand point).
      const there = async () => (await g.value("walking")) === "false" && Number(await g.value(`distance character ${t[1]}`)) < 1.6;
      let taps = 0;
      for (; taps < 8 && !(await there()); taps++) {
        let at = await g.where(t[1], true);
        const area = await gameArea();
        // Behind the camera: toward the camera, low in the picture, until the view turns.
        if (!at) at = { x: area.x + area.w / 2, y: area.y + area.h * 0.85, off: true };
        // Out of the picture: toward it, inside the edge and clear of the controls along it.
        const x = Math.min(Math.max(at.x, area.x + area.w * 0.15), area.x + area.w * 0.78);
        const y = Math.min(Math.max(at.y, area.y + area.h * 0.2), area.y + area.h * 0.85);
        await g.page.touchscreen.tap(x, y);
        await pause(300);
        await waitGame(timeout, async () => (await g.value("walking")) === "false");
      }
      if (await there()) said = `walked in ${taps} taps`;
      else {
        // Round buildings a finger needs a map: the rest of the way is ordered, and said so.
        const left = await g.value(`distance character ${t[1]}`);
        const why = await g.page.evaluate((o) => Module.ccall("sp_order_walk", "string", ["string"], [o]), t[1]);
        await waitGame(timeout, async () => (await g.value("walking")) === "false");
        said = `NOT BY TOUCH: ${left} away after ${taps} taps; the rest ordered${why ? " (" + why + ")" : ""}`;
      }
      await picture(`${n}-walk-${t[1]}`);
    } else {
      said = "skipped (not a touch)";
    }
    console.log(`${scenario}:${n}: ${line} -> ${said} [game ${Number(await g.value("time")).toFixed(1)} s]`);
  }
  await picture("end");
  for (const m of g.errors()) console.log(`console error: ${m.text}`);
  await g.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
