// Real touches on a phone, as a player plays: nothing sounds before the first touch, which asks
// for the full screen once and starts the sound; one tap is one press (a button that steps a
// setting steps it once), a second finger does nothing, then New game, skip, out of the house through its
// door, a tap on lbig, and the first conversation's first caption on the screen.
"use strict";
const fs = require("fs");
const path = require("path");
const { run } = require("./harness");

const lines = JSON.parse(fs.readFileSync(path.join(__dirname, "../../../tools/lines.json"), "utf8"));
// The first meeting opens with the player's own line (auT 2), then lbig's (auLb 1).
const firstCaption = `You: ${lines.voice.auT.lines["2"]}`;
const secondCaption = `Lbig: ${lines.voice.auLb.lines["1"]}`;

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Before the page's own scripts: every request for the full screen is counted (a headless
// browser may refuse it; asking is what the page can do).
function countFullScreen() {
  window.fullScreenAsked = 0;
  Element.prototype.requestFullscreen = function () {
    window.fullScreenAsked++;
    return Promise.reject(new Error("not in a test"));
  };
}

run("touch taps from the menu to the first conversation", async (g) => {
  const { page } = g;
  await g.untilValue("scene", 1);
  // Nothing sounds before the player has touched the page (a browser would refuse it).
  const before = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  if (before !== "none") throw new Error(`the page opened its sound before any touch: ${before}`);

  // One tap steps the caption size once: medium (the default) to large. A tap taken twice (the
  // finger and a mouse copy of it) would step on to small.
  await g.tap("main.BTNcaptionSize");
  await g.untilValue("store.setting_caption_size", 2, 60);
  // The first touch asked for the full screen, once, and started the sound.
  await g.until("the sound running", () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running"), 60);
  await pause(1500);
  const size = await g.value("store.setting_caption_size");
  if (size !== "2") throw new Error(`one tap stepped the caption size to ${size}, not 2 (large)`);

  // A second finger while one is down does nothing: the first rests on an empty spot of the
  // menu, the second lands on the same button, and the setting stays.
  const button = await g.where("main.BTNcaptionSize");
  const cdp = await page.createCDPSession();
  const empty = { x: 60, y: 60, id: 1 };
  const second = { x: button.x, y: button.y, id: 2 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [empty] });
  await pause(200);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [empty, second] });
  await pause(200);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [empty] });
  await pause(200);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await pause(1500);
  const after = await g.value("store.setting_caption_size");
  if (after !== "2") throw new Error(`a second finger pressed the caption size button: it reads ${after}`);
  // Back to medium and small again: each tap one step (large -> small -> medium).
  await g.tap("main.BTNcaptionSize");
  await g.untilValue("store.setting_caption_size", 0, 60);
  await g.tap("main.BTNcaptionSize");
  await g.untilValue("store.setting_caption_size", 1, 60);

  // New game, and the opening story skipped: the character is free to walk.
  await g.tap("main.BTNallarmNewGame");
  await g.tap("main.BtnSkipstv");
  await g.untilValue("player.dontMove", "false", 180);

  // A tap on the house's door walks the character to it; its button then takes it outside.
  await g.tap("colD2Door");
  await g.tap("player.BTN_Dor", 180);
  // In the street, once the door has let the character go, lbig is in view: a tap on lbig walks
  // there and opens the first meeting.
  await g.until("the street", async () => (await g.value("player.dontMove")) === "false" && (await g.where("Lbig")), 180);
  await pause(1000);
  await g.tap("Lbig", 180);
  await g.untilValue("lbig.talk", 1, 180);
  const seen = await g.until("the first meeting's first caption", async () => {
    const c = await g.captions();
    return c.length ? c : null;
  }, 180, 50);
  if (seen[0] !== firstCaption) throw new Error(`the first caption is ${JSON.stringify(seen[0])}, not ${JSON.stringify(firstCaption)}`);
  await g.until("lbig's first line", async () => (await g.captions())[0] === secondCaption, 180, 100);

  const asked = await page.evaluate(() => window.fullScreenAsked);
  if (asked !== 1) throw new Error(`the page asked for the full screen ${asked} times; once, at the first touch, expected`);
  const errors = g.errors();
  if (errors.length) throw new Error("the console had errors:\n" + errors.map((m) => `  ${m.text}`).join("\n"));
}, { init: countFullScreen });
