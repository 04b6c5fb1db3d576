// The page in headless Chromium against the native viewer: the same exact frames, keys that fly
// the camera as the native key scripts do, the search box, the choice told to an embedding page,
// the saved view kept across visits, the help, F4's picture, the end of a run, and the redraw's
// speed against the native figure of the same run.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const support = require("./support");

const kSavedViewKey = "nuclide3d.savedView";

// Saved views (labels, walls, cell width and depth, x, y, z, yaw, pitch) as 32 hex digits; none
// is the chart's default view.
const views = [
  { name: "the default view", hex: null },
  { name: "the whole chart from straight above", hex: "0101090009008bfca406b2fd000000ff" },
  { name: "grazing along the valley", hex: "010109000900e4ff7800d3009600f4ff" },
  // Many faces reach behind the camera and are cut at the near plane.
  { name: "low over the tallest columns", hex: "0101090009002afe610055fe28009cff" },
  { name: "labelled tops filling the screen", hex: "0101090009000cfe7800d4fe000000ff" },
  { name: "labels off and walls off", hex: "0000090009000cfe7800d4fe000000ff" },
  { name: "from inside the tallest column", hex: "0101090009005aff270000ff64000000" },
  { name: "labels on the widest cells", hex: "01ff0080fe7f46fdf6fd8000c7ff6f64" },
];

let server;
let origin;
let browser;

before(async () => {
  ({ server, origin } = await support.startServer());
  browser = await support.startBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A fresh page of the viewer, its saved view set in the browser's storage first (or removed).
async function openViewer(savedViewHex = null, query = "") {
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(`${origin}/index.html${query}`);
  await page.evaluate(() => window.nuclide3d.ready);
  await page.evaluate(([key, hex]) => {
    if (hex === null) localStorage.removeItem(key); else localStorage.setItem(key, hex);
  }, [kSavedViewKey, savedViewHex]);
  await page.reload();
  await page.evaluate(() => window.nuclide3d.ready);
  return page;
}

async function frameOf(target) {
  const frame = await target.evaluate(() => {
    const { videoMode, screen, palette } = window.nuclide3d.frame();
    return { videoMode, screen: Array.from(screen), palette: Array.from(palette) };
  });
  return { videoMode: frame.videoMode, screen: Buffer.from(frame.screen),
           palette: Buffer.from(frame.palette) };
}

// Waits until the page's screen memory equals `expected` (the page takes its keys at the poll
// points, one frame at a time), then checks it and its palette.
async function expectFrame(target, expected, what) {
  const deadline = Date.now() + 10000;
  let frame = await frameOf(target);
  while (!frame.screen.equals(expected.screen) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    frame = await frameOf(target);
  }
  assert.equal(support.differingBytes(frame.screen, expected.screen), 0,
               `${what}: pixels of the page's frame differ from the native one`);
  assert.ok(frame.palette.equals(expected.palette), `${what}: the palette differs`);
}

// Waits until the program has taken every key event at a poll (and so acted on it).
async function keysTaken(target) {
  await target.waitForFunction(() => !window.nuclide3d.keysPending, null,
                               { timeout: 10000, polling: 20 });
}

// A trusted key press, as the keyboard gives it, taken by the program before the next one.
async function press(page, key) {
  await page.keyboard.press(key);
  await keysTaken(page);
}

// A key pressed and released between two polls of the program, as a key script's line has it:
// a key that acts on every pass while it is held then acts exactly once.
async function tap(target, code) {
  await target.evaluate((keyCode) => {
    const canvas = document.getElementById("nuclide3d-picture");
    for (const type of ["keydown", "keyup"]) {
      canvas.dispatchEvent(new KeyboardEvent(type, { code: keyCode, bubbles: true }));
    }
  }, code);
  await keysTaken(target);
}

async function statusLine(target) {
  return target.evaluate(() => window.nuclide3d.statusLine);
}

async function waitFor(target, condition, argument, what) {
  try {
    await target.waitForFunction(condition, argument, { timeout: 10000, polling: 50 });
  } catch (error) {
    assert.fail(`${what} (the line shows: ${await statusLine(target)})`);
  }
}

test("the exact picture of each saved view equals the native viewer's frame byte for byte",
     async () => {
  for (const view of views) {
    const savedView = view.hex === null ? null : Buffer.from(view.hex, "hex");
    const native = support.runNative("Esc\n", { savedView });
    assert.equal(native.code, 0, view.name);
    const page = await openViewer(view.hex);
    await expectFrame(page, native, view.name);
    // The canvas gets the same colours as the native dump's picture.
    const picture = await page.evaluate(() => {
      const { width, height, data } = window.nuclide3d.picture();
      return { width, height, data: Array.from(data) };
    });
    assert.deepEqual([picture.width, picture.height], [320, 200], view.name);
    const ppm = support.ppmPixels(native.picture);
    assert.equal(support.differingBytes(support.rgbOf(Buffer.from(picture.data)), ppm.rgb), 0,
                 `${view.name}: the picture's colours`);
    assert.equal(await statusLine(page), native.readout, `${view.name}: the readout line`);
    assert.deepEqual(page.errors, [], view.name);
    await page.close();
  }
});

test("keys fly the camera as the native viewer's key script does", async () => {
  const page = await openViewer();
  const start = await frameOf(page);
  // Keys that act once per press, from the keyboard; then keys that act on every pass while
  // held, each pressed and released between two polls.
  for (const key of ["Backspace", "Delete", "NumpadMultiply"]) await press(page, key);
  for (const code of ["Home", "Home", "ArrowLeft", "PageDown", "KeyQ", "KeyV", "End", "Numpad4"]) {
    await tap(page, code);
  }
  const native = support.runNative(
      "Backspace\nDel\nKpStar\nHome\nHome\nLeft\nPgDn\nQ\nV\nEnd\nLeft\nEsc\n");
  await expectFrame(page, native, "after the keys");
  assert.ok(!native.screen.equals(start.screen), "the keys moved the camera");
  assert.equal(await statusLine(page), native.readout);
  // Enter brings the chart's default view back (with the labels and walls as they are).
  await press(page, "Enter");
  await expectFrame(page, support.runNative("Backspace\nDel\nKpStar\nHome\nEnter\nEsc\n"),
                    "Enter");
  await page.close();
});

test("a search typed in the panel flies to 235U, and Space tells the embedding page N 143, Z 92",
     async () => {
  const page = await browser.context.newPage();
  await page.goto(`${origin}/example-embed.html`);
  const viewer = page.frames().find((frame) => frame.url().endsWith("/index.html"));
  await viewer.evaluate(() => window.nuclide3d.ready);
  await viewer.evaluate(([key]) => localStorage.removeItem(key), [kSavedViewKey]);
  await viewer.evaluate(() => {
    window.chosen = [];
    window.addEventListener("nuclide3d-choice", (event) => window.chosen.push(event.detail));
  });
  await viewer.click("#nuclide3d-picture");
  // "/" on the picture opens the page's search box.
  await page.keyboard.press("Slash");
  assert.equal(await viewer.evaluate(() => document.activeElement.id), "nuclide3d-search");
  await page.keyboard.type("U235");
  await page.keyboard.press("Enter");
  await waitFor(viewer, () => window.nuclide3d.statusLine.startsWith("235U (Z 92, N 143)") &&
                              document.activeElement.id === "nuclide3d-picture", null,
                "the flight lands on 235U and the picture has the keys again");
  const native = support.runNative("Esc\n", { env: { NUCLIDE3D_GOTO: "235U" } });
  await expectFrame(viewer, native, "above 235U");
  assert.equal(await statusLine(viewer), native.readout);
  // The view a choice there saves, as the next run starts from it.
  const saved = support.runNative("Space\n", { env: { NUCLIDE3D_GOTO: "235U" } }).savedView;
  const afterChoice = support.runNative("Esc\n", { savedView: saved });

  await page.keyboard.press("Space");
  await page.waitForFunction(() => document.getElementById("choice").textContent.startsWith("You"),
                             null, { timeout: 10000 });
  assert.equal(await page.textContent("#choice"), "You chose 235U: N 143, Z 92");
  assert.deepEqual(await viewer.evaluate(() => window.chosen), [{ n: 143, z: 92, name: "235U" }]);
  assert.match(await viewer.textContent("#nuclide3d-choice"), /235U \(N 143, Z 92\)/);
  // The viewer goes on from the view the choice was made in, as saved.
  await expectFrame(viewer, afterChoice, "after the choice");

  // A name that is no nuclide is said so on the viewer's line, and the box keeps the focus.
  await page.keyboard.press("Slash");
  await page.keyboard.type("Xx99");
  await page.keyboard.press("Enter");
  await waitFor(viewer, () => window.nuclide3d.statusLine.includes("not the name of a nuclide"),
                null, "the search line says the name is none");
  assert.equal(await viewer.evaluate(() => document.activeElement.id), "nuclide3d-search");
  // Esc in the box closes the viewer's search line; the keys fly again.
  await page.keyboard.press("Escape");
  await waitFor(viewer, () => window.nuclide3d.statusLine.startsWith("235U"), null,
                "Esc closes the search line");
  await page.close();
});

test("the saved view is kept in the browser's storage and restored at the next visit",
     async () => {
  const page = await openViewer();
  for (const code of ["Home", "Home", "PageDown"]) await tap(page, code);
  await press(page, "Space");
  const native = support.runNative("Home\nHome\nPgDn\nSpace\n");
  assert.ok(native.savedView !== null && native.selection !== null);
  await waitFor(page, () => window.nuclide3d.choices.length === 1, null, "Space chose");
  const nativeChoice = { n: native.selection.readInt16LE(0), z: native.selection.readInt16LE(2) };
  const chosen = (await page.evaluate(() => window.nuclide3d.choices))[0];
  assert.deepEqual({ n: chosen.n, z: chosen.z }, nativeChoice);
  // The same 16 bytes as the native viewer's config.kiv.
  const stored = await page.evaluate((key) => localStorage.getItem(key), kSavedViewKey);
  assert.equal(stored, native.savedView.toString("hex"));

  const expected = support.runNative("Esc\n", { savedView: native.savedView });
  await page.reload();
  await page.evaluate(() => window.nuclide3d.ready);
  await expectFrame(page, expected, "the saved view after a reload");
  // Enter still brings the default view.
  await page.keyboard.press("Enter");
  await expectFrame(page, support.runNative("Esc\n"), "Enter after the reload");
  await page.close();
});

test("F4 offers the exact picture, without the crosshair, as a PNG download", async () => {
  const page = await openViewer(views[4].hex);
  const download = page.waitForEvent("download", { timeout: 10000 });
  await page.keyboard.press("F4");
  assert.equal((await download).suggestedFilename(), "kiv3dscr.png");
  await waitFor(page, () => window.nuclide3d.screenshot !== null, null, "the PNG is offered");
  const png = await page.evaluate(async () => {
    const blob = await (await fetch(window.nuclide3d.screenshot.url)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { type: blob.type, width: image.width, height: image.height, data: Array.from(image.data) };
  });
  assert.equal(png.type, "image/png");
  const native = support.decodePcx(
      support.runNative("F4\nEsc\n", { savedView: Buffer.from(views[4].hex, "hex") }).screenshot);
  assert.deepEqual([png.width, png.height], [native.width, native.height]);
  assert.equal(support.differingBytes(support.rgbOf(Buffer.from(png.data)), native.rgb), 0);
  assert.match(await page.textContent("#nuclide3d-notice"), /kiv3dscr\.png/);
  await page.close();
});

test("the help shows in the console's look, any key returns, and the browser's keys stay with " +
     "the viewer", async () => {
  const page = await openViewer(views[1].hex);
  const before = await frameOf(page);
  // F1 would open the browser's help, F5 reload the page: both are the viewer's.
  await press(page, "F1");
  await waitFor(page, () => !document.getElementById("nuclide3d-text").hidden, null,
                "F1 shows the help");
  assert.equal((await frameOf(page)).videoMode, 3);
  const english = await page.textContent("#nuclide3d-text");
  assert.match(english, /^NUCLIDE3D - the chart of nuclides in 3D/);
  assert.match(english, /Space\s+choose the nuclide under the cross/);
  await press(page, "KeyX");
  await waitFor(page, () => document.getElementById("nuclide3d-text").hidden, null,
                "a key returns from the help");
  await expectFrame(page, before, "the picture after the help");
  await page.keyboard.press("F2");
  await waitFor(page, () => !document.getElementById("nuclide3d-text").hidden, null,
                "F2 shows the French help");
  assert.match(await page.textContent("#nuclide3d-text"), /Échap/);
  await page.keyboard.press("Escape");
  await expectFrame(page, before, "the picture after the French help");
  assert.equal(await page.evaluate(() => window.nuclide3d.running), true);
  await page.evaluate(() => { window.notReloaded = true; });
  await press(page, "F5");
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.equal(await page.evaluate(() => window.nuclide3d.running), true);
  await page.close();
});

test("a search sent while the help shows waits for the picture, and the page stays responsive",
     async () => {
  const page = await openViewer(views[1].hex);
  await press(page, "F1");
  await waitFor(page, () => !document.getElementById("nuclide3d-text").hidden, null,
                "F1 shows the help");
  // "/" over the help closes it, as any key does, rather than opening the box.
  await press(page, "Slash");
  await waitFor(page, () => document.getElementById("nuclide3d-text").hidden, null,
                "/ closes the help");
  assert.equal(await page.evaluate(() => document.activeElement.id), "nuclide3d-picture");
  await press(page, "F1");
  await waitFor(page, () => !document.getElementById("nuclide3d-text").hidden, null,
                "F1 shows the help again");
  await page.fill("#nuclide3d-search", "Sn");
  await page.press("#nuclide3d-search", "Enter");
  // The program waits for a key over the help, sleeping between polls: the page answers.
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.nuclide3d.frame().videoMode), 3);
  await page.click("#nuclide3d-picture");
  await press(page, "KeyX");
  await waitFor(page, () => window.nuclide3d.statusLine.startsWith("120Sn (Z 50, N 70)"), null,
                "after the help the search flies to tin's most abundant isotope");
  await page.close();
});

test("Esc ends the run and tells the page; a key starts the viewer again", async () => {
  const page = await openViewer(views[2].hex);
  const before = await frameOf(page);
  await page.evaluate(() => {
    window.ended = [];
    window.addEventListener("nuclide3d-ended", (event) => window.ended.push(event.detail));
  });
  await page.keyboard.press("Escape");
  await waitFor(page, () => !window.nuclide3d.running, null, "Esc ends the run");
  assert.deepEqual(await page.evaluate(() => window.ended), [{ exitCode: 0 }]);
  assert.match(await page.textContent("#nuclide3d-notice"), /start it again/);
  // Without a choice the view was not saved: the new run starts from the stored one.
  await page.keyboard.press("KeyS");
  await waitFor(page, () => window.nuclide3d.running, null, "a key starts the viewer again");
  await expectFrame(page, before, "the new run");
  await page.close();
});

test("a chart the page's address names that does not exist ends with the viewer's message",
     async () => {
  const page = await browser.context.newPage();
  await page.goto(`${origin}/index.html?chart=missing.bin`);
  await waitFor(page, () => !document.getElementById("nuclide3d-notice").hidden, null,
                "the page says the viewer stopped");
  assert.match(await page.textContent("#nuclide3d-notice"), /Can't open file\./);
  await page.close();
});

test("the page's redraw of the default view takes at most twice the native time", async () => {
  const page = await openViewer();
  const frames = 20;
  // The browser compiles the program quickly at first and its hot parts again, optimised, while
  // they run: the figure is the one after that, as a user flying over the chart gets.
  await page.evaluate(() => window.nuclide3d.redrawNanoseconds(400));
  // Small batches of the two in turn, each figure the best of its batches: the machine is shared,
  // and a batch that nothing interrupted shows what the redraw itself costs.
  let web = Infinity;
  let native = Infinity;
  for (let round = 0; round < 15; ++round) {
    web = Math.min(web, await page.evaluate((n) => window.nuclide3d.redrawNanoseconds(n), frames));
    native = Math.min(native, ...support.nativeRedrawNanoseconds(frames, 3));
  }
  const ratio = web / native;
  console.log(`redraw of the default view: page ${(web / 1e6).toFixed(3)} ms, native ` +
              `${(native / 1e6).toFixed(3)} ms, ratio ${ratio.toFixed(2)}`);
  assert.ok(Number.isFinite(web) && web > 0);
  assert.ok(ratio <= 2, `the page's redraw takes ${ratio.toFixed(2)} times the native one`);
  await page.close();
});
