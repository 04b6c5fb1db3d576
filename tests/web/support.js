// What the page's tests share: the page served from 127.0.0.1 by a small static server, Debian's
// Chromium started headless with a fresh profile, the native viewer run headless on the same chart
// for the frames, files and figures the page must match, and a PCX reader.
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "..", "..");
// The page (scripts/make-web.sh), and the native build with its chart, data file and help.
const webDir = process.env.NUCLIDE3D_WEB_DIR || path.join(root, "build", "web");
const buildDir = process.env.NUCLIDE3D_BUILD_DIR || path.join(root, "build");
const viewer = path.join(buildDir, "nuclide3d");
const redrawTiming = path.join(buildDir, "tests", "web", "redraw_timing");
const chromiumPath = process.env.NUCLIDE3D_CHROMIUM || "/usr/bin/chromium";
const dataFiles = ["nuc.bin", "nuc.txt", "kivo3den.hlp", "kivo3dfr.hlp"];

// Chromium on a closed network: no first-run work, no connections of its own.
const chromiumArguments = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// Serves the page's folder on 127.0.0.1 at a free port, as any static web server would.
function startServer() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const name = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = path.join(webDir, name === "/" ? "index.html" : name);
    if (!file.startsWith(webDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": contentTypes[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ server, origin: `http://127.0.0.1:${server.address().port}` });
    });
  });
}

async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "nuclide3d-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumArguments,
    viewport: { width: 1400, height: 860 },
    acceptDownloads: true,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs the native viewer headless on the build's chart with a key script and, when given, the
// 16 bytes of a saved view; returns the exit code, the dump and the files the run wrote.
function runNative(keys, { savedView = null, env = {} } = {}) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), "nuclide3d-native-"));
  try {
    for (const name of dataFiles) fs.copyFileSync(path.join(buildDir, name), path.join(directory, name));
    if (savedView !== null) fs.writeFileSync(path.join(directory, "config.kiv"), savedView);
    fs.writeFileSync(path.join(directory, "keys"), keys);
    fs.mkdirSync(path.join(directory, "dump"));
    const done = childProcess.spawnSync(viewer, [], {
      cwd: directory,
      env: Object.assign({}, process.env, { NUCLIDE3D_VIDEO: "headless", NUCLIDE3D_KEYS: "keys",
                                            NUCLIDE3D_DUMP: "dump" }, env),
    });
    const read = (name) => {
      const file = path.join(directory, name);
      return fs.existsSync(file) ? fs.readFileSync(file) : null;
    };
    return {
      code: done.status,
      screen: read("dump/screen.bin"),
      palette: read("dump/palette.bin"),
      picture: read("dump/screen.ppm"),
      readout: (read("dump/readout.txt") || Buffer.alloc(0)).toString("utf8").replace(/\n$/, ""),
      savedView: read("config.kiv"),
      selection: read("config.nz"),
      screenshot: read("kiv3dscr.pcx"),
    };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// The native redraw of the chart's default view, nanoseconds per frame, one figure per batch.
function nativeRedrawNanoseconds(frames, batches) {
  const done = childProcess.spawnSync(
    redrawTiming, [path.join(buildDir, "nuc.bin"), String(frames), String(batches)]);
  if (done.status !== 0) throw new Error("redraw_timing failed: " + done.stderr.toString());
  return done.stdout.toString().trim().split("\n").map(Number);
}

// A 256-colour run-length PCX image as RGB bytes, row after row.
function decodePcx(bytes) {
  const word = (at) => bytes[at] | (bytes[at + 1] << 8);
  const width = word(8) - word(4) + 1;
  const height = word(10) - word(6) + 1;
  const lineBytes = word(66);
  const palette = bytes.length - 768;
  const rgb = Buffer.alloc(width * height * 3);
  let at = 128;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < lineBytes;) {
      let count = 1;
      let value = bytes[at++];
      if ((value & 0xc0) === 0xc0) {
        count = value & 0x3f;
        value = bytes[at++];
      }
      for (; count > 0; --count, ++x) {
        if (x < width) bytes.copy(rgb, (y * width + x) * 3, palette + value * 3, palette + value * 3 + 3);
      }
    }
  }
  return { width, height, rgb };
}

// The RGB bytes of a binary PPM (P6) image.
function ppmPixels(ppm) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.toString("latin1", 0, 32));
  return { width: Number(header[1]), height: Number(header[2]), rgb: ppm.subarray(header[0].length) };
}

// RGBA bytes without their alpha.
function rgbOf(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// How many bytes differ, to say how far apart two frames are when they should be equal.
function differingBytes(a, b) {
  if (a.length !== b.length) return Math.max(a.length, b.length);
  let count = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++count;
  return count;
}

module.exports = {
  startServer, startBrowser, runNative, nativeRedrawNanoseconds, decodePcx, ppmPixels, rgbOf,
  differingBytes,
};
