// What a phone player meets around the game: held upright the page asks to be turned and the game
// is covered; on its side the notice goes. On a touch screen the fast-forward button is there, big
// enough for a finger, and the game runs faster while it is held. In play, switching to another
// app pauses the game (the pause menu opens) and nothing runs while the page is hidden.
"use strict";
const { run, PHONE } = require("./harness");

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const kPauseMenu = 10;  // the pause menu's row of the menu's panel table (flow/menu_indices.h)

async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

run("the page on a phone: turned, fast-forward, paused when hidden", async (g) => {
  const { page } = g;
  await g.untilValue("scene", 1);

  // Upright: the notice covers everything. Sideways: it is gone.
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
  const upright = await page.$eval("#turn", (e) => getComputedStyle(e).display);
  if (upright === "none") throw new Error("held upright, the page does not ask to be turned");
  await page.setViewport(PHONE);
  const sideways = await page.$eval("#turn", (e) => getComputedStyle(e).display);
  if (sideways !== "none") throw new Error("held sideways, the page still asks to be turned");

  // The fast-forward button: shown, at least 48 CSS pixels a side.
  const box = await page.$eval("#fast", (e) => (e.hidden ? null : e.getBoundingClientRect().toJSON()));
  if (!box) throw new Error("no fast-forward button on a touch screen");
  if (box.width < 48 || box.height < 48) throw new Error(`the fast-forward button is ${box.width} x ${box.height} CSS px`);

  // Game time against wall time, plain and with the button held (one finger on it).
  const rate = async (ms) => {
    const t0 = Number(await g.value("time")), w0 = Date.now();
    await pause(ms);
    return (Number(await g.value("time")) - t0) / ((Date.now() - w0) / 1000);
  };
  const plain = await rate(2000);
  const cdp = await page.createCDPSession();
  const finger = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
  const held = await rate(2000);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  // Four times the steps in the same time, as far as the software renderer's frames let them run.
  if (!(held > plain * 1.5)) throw new Error(`fast-forward held ran ${held.toFixed(2)} game s a second, plain ${plain.toFixed(2)}`);
  const after = await rate(2000);
  if (after > plain * 1.5) throw new Error(`let go, the game still runs fast: ${after.toFixed(2)} game s a second`);

  // In play: hidden, the game pauses and stands still; shown again, it is paused where it was.
  await g.tap("main.BTNallarmNewGame");
  await g.tap("main.BtnSkipstv");
  await g.untilValue("player.btnPause.visible", "true", 180);
  await setHidden(page, true);
  const hiddenAt = await g.value("time");
  await pause(2000);
  const stillAt = await g.value("time");
  if (stillAt !== hiddenAt) throw new Error(`hidden, the game ran on from ${hiddenAt} to ${stillAt} s`);
  await setHidden(page, false);
  await g.untilValue(`main.objM[${kPauseMenu}].active`, "true", 60);
  const errors = g.errors();
  if (errors.length) throw new Error("the console had errors:\n" + errors.map((m) => `  ${m.text}`).join("\n"));
});
