// The page's media: a menu video panel shows its clip's pictures, drawn from the browser's own
// <video> element (the picture on the screen is the element's at the game's position, and it
// moves on while the clip plays), and a voice line plays from its file (fetched from voices/,
// decoded and sounding, not its tone) while its caption shows.
"use strict";
const { run } = require("./harness");

// The screen of a menu video panel, in reference pixels (tools/scene_menu.py).
const SCREEN = { w: 720, h: 405 };
const GRID = { w: 16, h: 9 };

run("a video panel shows its clip, a voice line plays from its file", async (g) => {
  const { page } = g;
  const voiceFiles = [];
  page.on("response", (r) => {
    if (/\/voices\/[0-9a-f]{16}\.ogg$/.test(r.url())) voiceFiles.push({ url: r.url(), status: r.status() });
  });

  await g.untilValue("scene", 1);
  await g.tap("main.BTNopenAbout");
  await g.tap("main.BTNopenVidTriler");
  const centre = await g.until("the trailer's screen", () => g.where("trailerPanelScreen"));
  const element = () =>
    page.evaluate(() => {
      const e = (Module.spVideos || []).find((e) => e && /\/trailer\.mp4$/.test(e.url));
      return e ? { time: e.video.currentTime, ready: e.video.readyState, paused: e.video.paused } : null;
    });
  await g.until("the trailer's <video> element playing", async () => {
    const e = await element();
    return e && e.ready >= 2 && !e.paused && e.time > 1 ? e : null;
  });

  // The screen's pictures, a grid of mean colours over its inner part.
  const scale = await page.evaluate(() => Math.min(innerWidth / 1280, innerHeight / 720));
  const box = { x: centre.x - (SCREEN.w * scale) / 2, y: centre.y - (SCREEN.h * scale) / 2,
                width: SCREEN.w * scale, height: SCREEN.h * scale };
  const onScreen = async () => {
    const png = await page.screenshot({ clip: box, encoding: "base64" });
    return page.evaluate(async (png, grid) => {
      const img = new Image();
      img.src = "data:image/png;base64," + png;
      await img.decode();
      const c = new OffscreenCanvas(grid.w, grid.h).getContext("2d");
      c.drawImage(img, 0, 0, grid.w, grid.h);
      return Array.from(c.getImageData(0, 0, grid.w, grid.h).data);
    }, png, GRID);
  };
  const ofElement = () =>
    page.evaluate((grid) => {
      const e = Module.spVideos.find((e) => e && /\/trailer\.mp4$/.test(e.url));
      const c = new OffscreenCanvas(grid.w, grid.h).getContext("2d");
      c.drawImage(e.video, 0, 0, grid.w, grid.h);
      return Array.from(c.getImageData(0, 0, grid.w, grid.h).data);
    }, GRID);
  const differ = (a, b) => {
    let d = 0, n = 0;
    for (let i = 0; i < a.length; i += 4) for (let k = 0; k < 3; k++, n++) d += Math.abs(a[i + k] - b[i + k]);
    return d / n;
  };

  // While it plays the pictures move on (the clip holds some pictures a while: five looks, a
  // second apart, must show more than one).
  const looks = [];
  for (let i = 0; i < 5; i++) {
    looks.push(await onScreen());
    await new Promise((r) => setTimeout(r, 1000));
  }
  if (looks.every((l) => differ(l, looks[0]) < 2)) throw new Error("the trailer's screen shows one picture for five seconds");
  if (looks.every((l) => l.every((v, i) => i % 4 === 3 || v < 16))) throw new Error("the trailer's screen is black while it plays");

  // Paused by its button, the screen holds the element's picture at the game's position.
  await g.tap("trailerPanelPlay");
  await g.until("the element paused and still", async () => {
    const a = await element();
    await new Promise((r) => setTimeout(r, 300));
    const b = await element();
    return a && b && b.paused && a.time === b.time ? b : null;
  });
  await new Promise((r) => setTimeout(r, 300));  // a frame or two to draw the last picture
  const shown = await onScreen();
  const its = await ofElement();
  const off = differ(shown, its);
  // The town's trailer changes a lot from one picture to the next: a picture's offset between
  // the element and the texture measures about 18 here, a picture not uploaded far more. The
  // check tells those apart, not yet a neighbouring picture from the right one.
  if (off > 24) throw new Error(`the paused screen is not the element's picture: ${off.toFixed(1)} off a channel`);

  // A voice line: New game's opening narration, from its file, while its caption shows.
  await g.tap("main.BTNcloseVidTriler");
  await g.tap("main.BTNcloseAbout");
  await g.tap("main.BTNallarmNewGame");
  const caption = await g.until("the opening narration's caption", async () => {
    const c = await g.captions();
    return c.find((line) => line.startsWith("Narrator: ")) || null;
  });
  await g.until("a voice line sounding from its file", async () => (await g.stats()).spokenHeld >= 1 || null, 30);
  const bad = voiceFiles.filter((f) => f.status !== 200);
  if (!voiceFiles.length || bad.length) throw new Error(`voice files: ${JSON.stringify(bad.length ? bad : voiceFiles)}`);
  const errors = g.errors();
  if (errors.length) throw new Error("the console had errors:\n" + errors.map((m) => `  ${m.text}`).join("\n"));
  console.log(`trailer on screen within ${off.toFixed(1)} of its element; ${voiceFiles.length} voice files fetched; "${caption.slice(0, 40)}..."`);
});
