// The page loads on a phone without a console error: its loading screen at once, then the logo
// scene (its title and one of its pictures drawn), then the main menu with its buttons drawn
// (How to play among them, whose clip the browser's own decoder plays).
// Prints how long the first frame and the menu took from the page's start.
"use strict";
const { run } = require("./harness");

// The menu's buttons' colour (the game's slate), which the page's loading screen wears too.
const BUTTON = [63, 74, 110];
const near = (c, want, by) => c.every((v, i) => Math.abs(v - want[i]) <= by);

run("page loads and shows the logo, then the menu", async (g) => {
  const { page } = g;
  // Before the game has drawn anything the loading screen covers the canvas.
  await page.waitForSelector("#loading", { visible: true });

  await g.untilValue("scene", 0);
  const title = await g.until("the logo's title", () => g.where("logoTitle"));
  await g.until("the loading screen gone", () => page.$eval("#loading", (e) => e.classList.contains("gone")));
  // For its last half second the logo shows one of its five pictures, drawn: its middle is not
  // the logo's dark backdrop.
  const names = [0, 1, 2, 3, 4].map((i) => `picture${i}`);
  const pic = await g.until("one of the logo's pictures", async () => {
    for (const n of names) if (await g.where(n)) return { n, at: await g.where(n) };
    return null;
  }, 180, 10);
  const seen = await g.colourAt(pic.at.x, pic.at.y);
  if (near(seen, [19, 19, 29], 12)) throw new Error(`the logo's ${pic.n} is not drawn: ${seen} at its middle`);
  const firstFrame = await page.evaluate(() => Module.firstFrameAt);

  await g.untilValue("scene", 1);
  const newGame = await g.until("the menu's New game button", () => g.where("main.BTNallarmNewGame"), 180, 20);
  const menuMs = await page.evaluate(() => performance.now());
  // Beside its word the button is the game's slate: the menu is drawn, not only there.
  const edge = await g.colourAt(newGame.x - 40, newGame.y);
  if (!near(edge, BUTTON, 24)) throw new Error(`New game is not drawn: ${edge} beside its word`);
  if (title.y >= newGame.y) throw new Error("the logo's title is not above the menu's place");
  // The page plays the clips with the browser's decoder: How to play is offered as on the desktop.
  if (!(await g.where("btnOpenTutorial"))) throw new Error("the menu does not offer How to play");

  const errors = g.errors();
  if (errors.length) throw new Error("the console had errors:\n" + errors.map((m) => `  ${m.text}`).join("\n"));
  // After the page's start (its navigation), as the page's own clock counts.
  const bytes = await page.evaluate(() =>
    performance.getEntriesByType("resource").concat(performance.getEntriesByType("navigation"))
      .reduce((n, e) => n + (e.transferSize || 0), 0));
  console.log(`start-up: first frame ${firstFrame.toFixed(0)} ms, menu ${menuMs.toFixed(0)} ms after the page's start; ${(bytes / 1e6).toFixed(2)} MB loaded`);
});
