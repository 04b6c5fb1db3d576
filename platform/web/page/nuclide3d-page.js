// The page around the program: the picture on the canvas, the help as a text screen, the panel
// fed from the viewer's texts, the search box, the choice told to an embedding page, the saved
// view kept in the browser's storage, and F4's picture offered as a PNG file. The program
// (nuclide3d.js) calls Module.page; tests and embedding pages may read window.nuclide3d.
"use strict";

(function () {
  const kSavedViewKey = "nuclide3d.savedView";  // 32 hex digits: the 16 bytes of config.kiv
  const kSearchPrompt = "go to: ";  // the viewer's search line starts with it while it is open
  const kChoiceEvent = "nuclide3d-choice";
  const kEndedEvent = "nuclide3d-ended";
  // The 16 colours of the text screen.
  const kTextColours = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
  ];

  const frame = document.getElementById("nuclide3d-frame");
  const canvas = document.getElementById("nuclide3d-picture");
  const textScreen = document.getElementById("nuclide3d-text");
  const readout = document.getElementById("nuclide3d-readout");
  const searchForm = document.getElementById("nuclide3d-search-form");
  const searchBox = document.getElementById("nuclide3d-search");
  const choiceLine = document.getElementById("nuclide3d-choice");
  const notice = document.getElementById("nuclide3d-notice");
  const context = canvas.getContext("2d", { alpha: false });
  const parameters = new URLSearchParams(window.location.search);

  // ---- The picture ------------------------------------------------------------------------------
  // The frame as the program gives it (W x H pixels) lands on the canvas's device pixels, scaled
  // to the canvas's 4:3 without smoothing: the exact 320 x 200 frame is stretched to 4:3 like the
  // window shows it, and a frame that already has the canvas's size is copied pixel for pixel.
  const source = document.createElement("canvas");
  const sourceContext = source.getContext("2d", { alpha: false });
  let shownPicture = null;  // the last frame: { width, height, data (RGBA) }
  let textShown = false;

  function drawPicture() {
    if (shownPicture === null || textShown) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, shownPicture.width, shownPicture.height,
                      0, 0, canvas.width, canvas.height);
  }

  function presentPicture(rgba, width, height) {
    if (shownPicture === null || shownPicture.width !== width || shownPicture.height !== height) {
      source.width = width;
      source.height = height;
      shownPicture = new ImageData(width, height);
    }
    shownPicture.data.set(rgba);
    sourceContext.putImageData(shownPicture, 0, 0);
    if (textShown) {
      textShown = false;
      textScreen.hidden = true;
    }
    drawPicture();
    loaded();
  }

  // The canvas follows its size on the screen in device pixels.
  function fitCanvas(width, height) {
    if (width > 0 && height > 0 && (canvas.width !== width || canvas.height !== height)) {
      canvas.width = width;
      canvas.height = height;
      drawPicture();
    }
    fitTextScreen();
  }
  const resizeObserver = new ResizeObserver((entries) => {
    for (const entry of entries) {
      if (entry.devicePixelContentBoxSize) {
        const size = entry.devicePixelContentBoxSize[0];
        fitCanvas(size.inlineSize, size.blockSize);
      } else {
        const size = entry.contentBoxSize[0];
        fitCanvas(Math.round(size.inlineSize * devicePixelRatio),
                  Math.round(size.blockSize * devicePixelRatio));
      }
    }
  });
  try {
    resizeObserver.observe(canvas, { box: "device-pixel-content-box" });
  } catch (error) {
    resizeObserver.observe(canvas);
  }

  // ---- The text screen (the help) --------------------------------------------------------------
  let textColumns = 80;
  let textRows = 25;

  function fitTextScreen() {
    const box = textScreen.getBoundingClientRect();
    if (box.width === 0) return;
    // A monospace character is about 0.6 of the font's size wide.
    const size = Math.min(box.width / (textColumns * 0.6), box.height / textRows);
    textScreen.style.fontSize = size + "px";
    textScreen.style.lineHeight = box.height / textRows + "px";
  }

  function presentText(characters, attributes, columns, rows) {
    textColumns = columns;
    textRows = rows;
    const screen = document.createDocumentFragment();
    for (let row = 0; row < rows; ++row) {
      let run = "";
      let runAttribute = -1;
      const flush = () => {
        if (run === "") return;
        const span = document.createElement("span");
        span.style.color = kTextColours[runAttribute & 0x0f];
        span.style.backgroundColor = kTextColours[(runAttribute >> 4) & 0x07];
        span.textContent = run;
        screen.appendChild(span);
        run = "";
      };
      for (let column = 0; column < columns; ++column) {
        const cell = row * columns + column;
        if (attributes[cell] !== runAttribute) {
          flush();
          runAttribute = attributes[cell];
        }
        const code = characters[cell];
        run += code < 0x20 ? " " : String.fromCharCode(code);
      }
      flush();
      if (row + 1 < rows) screen.appendChild(document.createTextNode("\n"));
    }
    textScreen.replaceChildren(screen);
    textScreen.hidden = false;
    textShown = true;
    fitTextScreen();
  }

  // ---- The panel ---------------------------------------------------------------------------------
  // Everything the viewer says reaches the panel here: `status`, the line beside the picture (the
  // nuclide under the crosshair, or the search line); `choice`, the nuclide chosen with Space;
  // `ended`, the end of a run (Esc or an error).
  let statusLine = "";
  let searchSubmitted = false;
  const choices = [];

  function viewerTexts(texts) {
    if (texts.status !== undefined) {
      statusLine = texts.status;
      readout.textContent = statusLine;
      if (searchSubmitted && !Module._WebSearchPending()) searchAnswered();
    }
    if (texts.choice !== undefined) {
      const { n, z, name } = texts.choice;
      choices.push({ n, z, name });
      choiceLine.textContent = `Chosen: ${name} (N ${n}, Z ${z})`;
      choiceLine.hidden = false;
      tellEmbeddingPage(kChoiceEvent, { n, z, name });
    }
    if (texts.ended !== undefined) {
      const { exitCode, output } = texts.ended;
      const words = output.trim();
      notice.textContent = (exitCode === 0 ? "The viewer has ended." : "The viewer stopped: " +
                            words) + " Press a key or click the picture to start it again.";
      notice.hidden = false;
      running = false;
      frame.classList.add("ended");
      tellEmbeddingPage(kEndedEvent, { exitCode });
    }
  }

  // A DOM event on this window, and a message to the page that embeds this one in a frame.
  function tellEmbeddingPage(type, detail) {
    window.dispatchEvent(new CustomEvent(type, { detail }));
    if (window.parent !== window) window.parent.postMessage(Object.assign({ type }, detail), "*");
  }

  // ---- The search box ----------------------------------------------------------------------------
  // Enter types the name into the viewer's search line; the viewer flies there, or says on its
  // line why it cannot, and the box keeps the focus to try again.
  function openSearch() {
    searchBox.focus();
    searchBox.select();
  }

  function typeSearch(text) {
    if (!running) return;
    Module.ccall("WebSearch", null, ["string"], [text]);
  }

  function searchAnswered() {
    searchSubmitted = false;
    if (!statusLine.startsWith(kSearchPrompt)) {
      searchBox.value = "";
      canvas.focus();
    }
  }

  searchForm.addEventListener("submit", (event) => {
    event.preventDefault();
    searchSubmitted = searchBox.value.trim() !== "";
    typeSearch(searchBox.value);
    if (!searchSubmitted) canvas.focus();
  });
  searchBox.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    // An empty name closes the viewer's search line, if it is open.
    if (statusLine.startsWith(kSearchPrompt)) typeSearch("");
    canvas.focus();
  });

  // ---- Files the program writes ----------------------------------------------------------------
  function hex(bytes) {
    return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  }

  function storeSavedView(bytes) {
    try {
      window.localStorage.setItem(kSavedViewKey, hex(bytes));
    } catch (error) {
      // Storage refused (a private window, a sandboxed frame): the view is not kept.
    }
  }

  function storedView(out) {
    let text = null;
    try {
      text = window.localStorage.getItem(kSavedViewKey);
    } catch (error) {
      return 0;
    }
    if (text === null || !/^([0-9a-f]{2})+$/i.test(text)) return 0;
    const length = Math.min(text.length / 2, out.length);
    for (let i = 0; i < length; ++i) out[i] = parseInt(text.substr(2 * i, 2), 16);
    return length;
  }

  // A run-length PCX image of 8 bits per pixel with its 256-colour palette at the end.
  function decodePcx(bytes) {
    const word = (at) => bytes[at] | (bytes[at + 1] << 8);
    if (bytes.length < 128 + 769 || bytes[0] !== 0x0a || bytes[3] !== 8) return null;
    const width = word(8) - word(4) + 1;
    const height = word(10) - word(6) + 1;
    const lineBytes = word(66);
    const paletteAt = bytes.length - 768;
    if (bytes[paletteAt - 1] !== 0x0c || width <= 0 || height <= 0) return null;
    const rgba = new Uint8ClampedArray(width * height * 4);
    let at = 128;
    for (let y = 0; y < height; ++y) {
      let x = 0;
      while (x < lineBytes && at < paletteAt - 1) {
        let count = 1;
        let value = bytes[at++];
        if ((value & 0xc0) === 0xc0) {
          count = value & 0x3f;
          value = bytes[at++];
        }
        for (; count > 0 && x < lineBytes; --count, ++x) {
          if (x >= width) continue;
          const pixel = (y * width + x) * 4;
          rgba[pixel] = bytes[paletteAt + value * 3];
          rgba[pixel + 1] = bytes[paletteAt + value * 3 + 1];
          rgba[pixel + 2] = bytes[paletteAt + value * 3 + 2];
          rgba[pixel + 3] = 255;
        }
      }
    }
    return new ImageData(rgba, width, height);
  }

  // F4's screenshot as a PNG: downloaded at once, and offered in the panel.
  let screenshot = null;  // { name, url }

  function offerScreenshot(pcxName, bytes) {
    const image = decodePcx(bytes);
    if (image === null) return;
    const picture = document.createElement("canvas");
    picture.width = image.width;
    picture.height = image.height;
    picture.getContext("2d").putImageData(image, 0, 0);
    picture.toBlob((blob) => {
      if (blob === null) return;
      if (screenshot !== null) URL.revokeObjectURL(screenshot.url);
      const name = pcxName.replace(/\.pcx$/i, "") + ".png";
      screenshot = { name, url: URL.createObjectURL(blob) };
      const link = document.createElement("a");
      link.href = screenshot.url;
      link.download = name;
      link.textContent = name;
      notice.replaceChildren("The picture: ", link, ` (${image.width} x ${image.height})`);
      notice.hidden = false;
      link.cloneNode(true).click();
    }, "image/png");
  }

  function fileReplaced(name, bytes, savedView) {
    if (savedView) {
      storeSavedView(bytes);
    } else if (/\.pcx$/i.test(name)) {
      offerScreenshot(name, bytes);
    }
  }

  // ---- Fullscreen --------------------------------------------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(() => {});
    }
  }

  // ---- The program's waits -----------------------------------------------------------------------
  let wakeOnInput = null;

  function sleep(milliseconds, untilInput) {
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        if (wakeOnInput === done) wakeOnInput = null;
        resolve();
      };
      const timer = setTimeout(done, Math.max(0, milliseconds));
      if (untilInput) wakeOnInput = done;
    });
  }

  function inputArrived() {
    if (wakeOnInput !== null) wakeOnInput();
  }

  // After Esc or an error: a key on the picture or a click starts the viewer again.
  let running = false;

  function waitForRestart() {
    return new Promise((resolve) => {
      const restart = (event) => {
        if (event.type === "keydown") {
          if (event.key === "Tab" || event.ctrlKey || event.metaKey || event.altKey) return;
          event.preventDefault();
        }
        canvas.removeEventListener("keydown", restart);
        frame.removeEventListener("click", restart);
        notice.hidden = true;
        frame.classList.remove("ended");
        running = true;
        canvas.focus();
        resolve();
      };
      canvas.addEventListener("keydown", restart);
      frame.addEventListener("click", restart);
    });
  }

  let isLoaded = false;
  let markLoaded;
  const ready = new Promise((resolve) => { markLoaded = resolve; });

  function loaded() {
    if (isLoaded) return;
    isLoaded = true;
    running = true;
    canvas.focus();
    markLoaded();
  }

  frame.addEventListener("mousedown", (event) => {
    if (event.target === canvas) return;
    event.preventDefault();
    canvas.focus();
  });

  // ---- The program ------------------------------------------------------------------------------
  const chart = parameters.get("chart");
  window.Module = {
    arguments: chart ? [chart] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      running = false;
      notice.textContent = "The viewer failed: " + what;
      notice.hidden = false;
    },
    page: {
      sleep,
      inputArrived,
      presentPicture,
      presentText,
      viewerTexts,
      fileReplaced,
      toggleFullscreen,
      openSearch,
      storedView,
      requestedNuclide: () => parameters.get("goto") || "",
      waitForRestart,
    },
  };

  // What tests and embedding pages may read.
  window.nuclide3d = {
    ready,
    get running() { return running; },
    get statusLine() { return statusLine; },
    get choices() { return choices.slice(); },
    get screenshot() { return screenshot; },
    // The screen memory (320 x 200 palette indexes) and the palette (six bits a component).
    frame() {
      const screen = Module._WebGraphicsScreen();
      const palette = Module._WebPalette();
      return {
        videoMode: Module._WebVideoMode(),
        screen: Module.HEAPU8.slice(screen, screen + 320 * 200),
        palette: Module.HEAPU8.slice(palette, palette + 768),
      };
    },
    // True while key events wait for the program's next poll.
    get keysPending() { return running && Module._WebKeysPending() !== 0; },
    // The last frame shown, as the canvas got it: { width, height, data (RGBA) }.
    picture() { return shownPicture; },
    // Nanoseconds per redraw of the view on the screen, over `frames` redraws.
    redrawNanoseconds(frames) {
      if (!running) return NaN;
      return Module._WebRedrawNanoseconds(frames);
    },
  };
})();
