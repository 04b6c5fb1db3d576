// Takes the README's picture of the page (docs/nuclide3d-web.png): the page served from
// 127.0.0.1 in headless Chromium, 1280 x 720, at a saved view over the valley floor at iron.
// Run by scripts/make-web-picture.sh.
"use strict";

const path = require("node:path");
const support = require("./support");

// Labels on, walls on, cells of 9, offsets x = -305, y = 160, z = -208, yaw 0, pitch -200.
const kView = "010109000900cffea00030ff000038ff";

(async () => {
  const { server, origin } = await support.startServer();
  const browser = await support.startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.goto(`${origin}/index.html`);
    await page.evaluate(() => window.nuclide3d.ready);
    await page.evaluate((hex) => localStorage.setItem("nuclide3d.savedView", hex), kView);
    await page.reload();
    await page.evaluate(() => window.nuclide3d.ready);
    const out = path.resolve(__dirname, "..", "..", "docs", "nuclide3d-web.png");
    await page.screenshot({ path: out });
    console.log("wrote docs/nuclide3d-web.png: " + (await page.evaluate(() => window.nuclide3d.statusLine)));
  } finally {
    await browser.close();
    server.close();
  }
})();
