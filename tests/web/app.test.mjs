// The browser build as a phone app, in headless Chromium with a phone's screen: installable,
// open offline after a first visit, a new build taking over only at the next start, readable
// failures (a blocked download, a lost WebGL context), the back buffer's density, the files a
// static host is given, and what assistive technology is told.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import {
  root, webDir, startServer, launch, openPhonePage, waitForReady, waitForShown, pointOf, gameTime,
  tap,
} from "./harness.mjs";

const outDir = path.join(root, "build/web-test");
let server;
let browser;

before(async () => {
  fs.mkdirSync(outDir, {recursive: true});
  server = await startServer();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function frames(page, count) {
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; ++i) await new Promise((done) => requestAnimationFrame(done));
  }, count);
}

// The service worker of the page is active and holds this build's files.
async function waitForOfflineCopy(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  return page.evaluate(async () => {
    const keys = await caches.keys();
    const cache = await caches.open(keys.find((k) => k.startsWith("dicetrail-")));
    return {keys, files: (await cache.keys()).map((r) => new URL(r.url).pathname)};
  });
}

// A copy of the build in a folder of its own (a test that changes files works on it).
function copyOfBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dicetrail-web-"));
  for (const name of fs.readdirSync(webDir)) {
    const from = path.join(webDir, name);
    if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(dir, name));
  }
  return dir;
}

// Distinct colours among a grid of sampled pixels of the page's picture (a blank or one-colour
// canvas gives one or two).
async function distinctColours(page) {
  const png = await page.screenshot({encoding: "base64"});
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const seen = new Set();
    for (let y = 0.05; y < 1; y += 0.05) {
      for (let x = 0.05; x < 1; x += 0.05) {
        const p = g.getImageData(Math.floor(x * c.width), Math.floor(y * c.height), 1, 1).data;
        seen.add(`${p[0] >> 3},${p[1] >> 3},${p[2] >> 3}`);
      }
    }
    return seen.size;
  }, png);
}

test("Chromium finds the page installable: manifest, icons and service worker", async () => {
  // (An incognito window never installs: this test has the browser's own profile.)
  const context = browser.defaultBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  await waitForOfflineCopy(page);
  const cdp = await page.target().createCDPSession();
  const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = await (await fetch(server.base + "/manifest.webmanifest")).json();
  assert.ok(["fullscreen", "standalone"].includes(manifest.display));
  assert.equal(manifest.orientation, "portrait");
  for (const [size, purpose] of [[192, "any"], [512, "any"], [192, "maskable"], [512, "maskable"]]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
    assert.ok(icon, `a ${purpose} icon of ${size} px`);
    const png = fs.readFileSync(path.join(webDir, icon.src));
    // The PNG's own header: width and height at bytes 16 and 20.
    assert.equal(png.readUInt32BE(16), size);
    assert.equal(png.readUInt32BE(20), size);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("after a first visit the game opens offline, with the server gone", async () => {
  const own = await startServer();
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(own.base + "/?seed=7");
  await waitForReady(page);
  const copy = await waitForOfflineCopy(page);
  for (const file of ["/", "/index.html", "/dicetrail.js", "/dicetrail.wasm", "/dicetrail.data",
                      "/manifest.webmanifest", "/icon-192.png"]) {
    assert.ok(copy.files.includes(file), `${file} is kept (${copy.files})`);
  }
  assert.match(copy.keys.join(","), /dicetrail-[0-9a-f]{16}/, "the cache is named by the build's hash");
  own.closeAllConnections();
  await new Promise((done) => own.close(done));
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions",
                 {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await page.reload();
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await page.screenshot({path: path.join(outDir, "offline-menu.png")});
  await context.close();
});

// The page's own requests through the old build's worker (its icon, its manifest) must wait
// until the new build has taken over: one made while the browser is stopping the old worker
// wakes it again, and the new build then never took over (seen in about half the runs with other
// browser tests beside this one).
test("a new build is fetched while playing and takes over only at the next start", async () => {
  const dir = copyOfBuild();
  const own = await startServer(dir);
  const context = await browser.createIncognitoBrowserContext();
  try {
    const page = await openPhonePage(context);
    await page.goto(own.base + "/?seed=7");
    await waitForReady(page);
    const first = await waitForOfflineCopy(page);
    // Into the level: the page is now the old build's, under its worker.
    await page.reload();
    await waitForReady(page);
    await waitForShown(page, "MenuView");
    await page.touchscreen.tap(195, 422);
    await waitForShown(page, "InGameView._throwDicesButton");
    await page.evaluate(() => { window.stillTheSamePage = true; });

    // A new build appears on the server; the browser finds it.
    const sw = path.join(dir, "sw.js");
    fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/"version":"[0-9a-f]+"/,
                                                             '"version":"0123456789abcdef"'));
    const state = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const installing = registration.installing || registration.waiting;
      if (installing && installing.state !== "installed") {
        await new Promise((done) => installing.addEventListener("statechange", () => {
          if (installing.state === "installed") done();
        }));
      }
      return {waiting: !!registration.waiting, keys: await caches.keys()};
    });
    assert.ok(state.waiting, "the new build waits");
    assert.ok(state.keys.includes("dicetrail-0123456789abcdef"), state.keys.join(","));
    assert.ok(state.keys.includes(first.keys[0]), "the old build's files are still there");
    await frames(page, 10);
    assert.equal(await page.evaluate(() => window.stillTheSamePage), true, "no reload mid-level");
    assert.ok(await pointOf(page, "InGameView._throwDicesButton"), "still in the level");

    // The next start: the new build takes over before the game starts, the old cache goes.
    await page.reload();
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === "dicetrail-0123456789abcdef";
    }, {timeout: 30000, polling: 100}).catch(async (e) => {
      const state = await page.evaluate(async () => ({keys: await caches.keys(),
        message: document.getElementById("message-text").textContent,
        waiting: !!(await navigator.serviceWorker.getRegistration())?.waiting,
        controller: navigator.serviceWorker.controller?.scriptURL}));
      throw new Error(JSON.stringify(state) + "\n" + page.lines.slice(-8).join("\n") + "\n" + e);
    });
    await waitForReady(page);
    await waitForShown(page, "MenuView");
    // It took over as the page started, not after the page gave up waiting for it.
    assert.ok(!page.lines.some((line) => /did not take over/.test(line)), page.lines.join("\n"));
    assert.equal(await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return navigator.serviceWorker.controller === registration.active && !registration.waiting;
    }), true, "the page is the new build's");
  } finally {
    // A failed step must not leave this test's server listening: the file would never end.
    await context.close();
    own.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test("a blocked .wasm shows a message with a retry that then starts the game", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  let block = true;
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (block && request.url().endsWith(".wasm")) request.abort("failed");
    else request.continue();
  });
  await page.goto(server.base + "/?seed=7");
  await page.waitForSelector("#message-text", {visible: true, timeout: 30000});
  const shown = await page.evaluate(() => ({
    text: document.getElementById("message-text").textContent,
    retry: getComputedStyle(document.getElementById("retry")).display !== "none",
    loading: getComputedStyle(document.getElementById("loading")).display,
  }));
  assert.match(shown.text, /could not be downloaded/);
  assert.ok(shown.retry, "a retry button");
  assert.equal(shown.loading, "none", "no loading bar left standing");
  await page.screenshot({path: path.join(outDir, "download-failed.png")});
  block = false;
  await page.tap("#retry");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await context.close();
});

test("the loading bar shows a percentage of all three downloads", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  const seen = [];
  await page.exposeFunction("recordPercent", (text) => seen.push(text));
  await page.evaluateOnNewDocument(() => {
    new MutationObserver(() => {
      const percent = document.getElementById("percent");
      if (percent) window.recordPercent(percent.textContent);
    }).observe(document, {subtree: true, childList: true, characterData: true});
  });
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  const values = seen.map((t) => Number(/(\d+) %/.exec(t)?.[1])).filter((v) => !Number.isNaN(v));
  assert.ok(values.length >= 3, seen.join(" | "));
  assert.equal(Math.max(...values), 100, "it ends full");
  assert.ok(values.some((v) => v > 0 && v < 100), "it passes through the middle");
  await context.close();
});

test("a lost WebGL context comes back with the game's picture and THROW still throws", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await page.touchscreen.tap(195, 422);
  await waitForShown(page, "InGameView._throwDicesButton");
  await frames(page, 20);
  const before = await distinctColours(page);
  assert.ok(before > 8, `the level's picture has colours (${before})`);
  await page.evaluate(() => {
    window.loseContext = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await frames(page, 10);
  assert.equal(await page.evaluate(() => canvas.getContext("webgl2").isContextLost()), true);
  const lostAt = await gameTime(page);
  await frames(page, 10);
  assert.ok(await gameTime(page) > lostAt, "the game goes on while the picture is gone");
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => !canvas.getContext("webgl2").isContextLost(), {timeout: 10000});
  await frames(page, 20);
  const after = await distinctColours(page);
  assert.ok(after > 8, `the picture is back (${after} colours, ${before} before)`);
  await page.screenshot({path: path.join(outDir, "context-restored.png")});
  await tap(page, "InGameView._throwDicesButton");
  await waitForShown(page, "DicePicker._dice1");
  assert.ok(page.lines.includes("web: the WebGL context was restored"), page.lines.join("\n"));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("at a device pixel ratio of 3 the back buffer is at most twice the CSS size", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await frames(page, 5);
  const size = await page.evaluate(() => ({
    dpr: devicePixelRatio, width: canvas.width, height: canvas.height,
    cssWidth: canvas.clientWidth, cssHeight: canvas.clientHeight,
  }));
  assert.equal(size.dpr, 3);
  assert.ok(size.width <= 2 * size.cssWidth && size.height <= 2 * size.cssHeight + 1,
            JSON.stringify(size));
  assert.ok(size.width >= size.cssWidth, "never below one pixel per CSS pixel");
  // The picture keeps the page's shape.
  assert.ok(Math.abs(size.width / size.height - size.cssWidth / size.cssHeight) < 0.01);
  await context.close();
});

test("the canvas has a label and the live region says what changed", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  const canvas = await page.evaluate(() => ({
    label: canvas.getAttribute("aria-label"), role: canvas.getAttribute("role"),
    live: document.getElementById("announcer").getAttribute("aria-live"),
  }));
  assert.match(canvas.label, /dicetrail/);
  assert.equal(canvas.role, "application");
  assert.equal(canvas.live, "polite");
  const said = () => page.evaluate(() => document.getElementById("announcer").textContent);
  await page.waitForFunction(() => /Start menu/.test(document.getElementById("announcer").textContent),
                             {timeout: 10000, polling: 50});
  assert.match(await said(), /LEVEL 1/);
  await page.touchscreen.tap(195, 422);
  await page.waitForFunction(() => /Money \d+/.test(document.getElementById("announcer").textContent),
                             {timeout: 10000, polling: 50});
  assert.match(await said(), /Power \d+/);
  assert.match(await said(), /Throw the dice/);
  await tap(page, "InGameView._throwDicesButton");
  await page.waitForFunction(() => /Pick a die/.test(document.getElementById("announcer").textContent),
                             {timeout: 30000, polling: 50});
  // The accessibility tree names the canvas.
  const node = await page.accessibility.snapshot({root: await page.$("canvas"), interestingOnly: false});
  assert.equal(node.name, "dicetrail, a dice board game", JSON.stringify(node));
  assert.equal(node.role, "application");
  await context.close();
});

// Starts scripts/web-serve.py on a free port; resolves to its base URL and process.
async function startStaticHost() {
  const child = spawn("python3", [path.join(root, "scripts/web-serve.py"), "--port", "0",
                                  "--directory", webDir], {stdio: ["ignore", "pipe", "inherit"]});
  const port = await new Promise((done, fail) => {
    child.stdout.once("data", (chunk) => done(Number(/port (\d+)/.exec(String(chunk))[1])));
    child.once("exit", (code) => fail(new Error("web-serve.py ended with " + code)));
  });
  return {base: `http://127.0.0.1:${port}`, child};
}

function get(url, headers) {
  return new Promise((done, fail) => {
    http.get(url, {headers}, (reply) => {
      const chunks = [];
      reply.on("data", (c) => chunks.push(c));
      reply.on("end", () => done({status: reply.statusCode, headers: reply.headers,
                                  body: Buffer.concat(chunks)}));
    }).on("error", fail);
  });
}

test("./scripts/web serves the precompressed copies with their encoding and types", async () => {
  const host = await startStaticHost();
  try {
    const cases = [
      {file: "dicetrail.wasm", accept: "gzip, deflate, br", encoding: "br", type: "application/wasm"},
      {file: "dicetrail.wasm", accept: "gzip", encoding: "gzip", type: "application/wasm"},
      {file: "dicetrail.wasm", accept: "br;q=0, gzip", encoding: "gzip", type: "application/wasm"},
      {file: "dicetrail.wasm", accept: "", encoding: undefined, type: "application/wasm"},
      {file: "dicetrail.js", accept: "br", encoding: "br", type: "text/javascript"},
      {file: "dicetrail.data", accept: "gzip", encoding: "gzip", type: "application/octet-stream"},
      {file: "", accept: "br", encoding: "br", type: "text/html"},
      {file: "manifest.webmanifest", accept: "gzip", encoding: "gzip", type: "application/manifest+json"},
      {file: "icon-512.png", accept: "gzip, br", encoding: undefined, type: "image/png"},
    ];
    for (const c of cases) {
      const reply = await get(`${host.base}/${c.file}`, {"Accept-Encoding": c.accept});
      const what = `${c.file || "/"} with "${c.accept}"`;
      assert.equal(reply.status, 200, what);
      assert.equal(reply.headers["content-encoding"], c.encoding, what);
      assert.equal(reply.headers.vary, "Accept-Encoding", what);
      assert.ok(reply.headers["content-type"].startsWith(c.type), what + ": " + reply.headers["content-type"]);
      const decoded = c.encoding === "br" ? zlib.brotliDecompressSync(reply.body)
        : c.encoding === "gzip" ? zlib.gunzipSync(reply.body) : reply.body;
      assert.ok(decoded.equals(fs.readFileSync(path.join(webDir, c.file || "index.html"))), what);
    }
    assert.equal((await get(`${host.base}/missing.wasm`, {})).status, 404);
  } finally {
    host.child.kill();
  }
});

// The game's frame of a swinging meter (the desktop's --screenshot: a fast-run browser page does
// not show every frame), seen through Chromium's colour-vision simulations.
test("the meter under simulated deuteranopia and protanopia: pictures of its bands", async () => {
  const desktop = process.env.DICETRAIL_DESKTOP_BIN || path.join(root, "build/test/src/dicetrail");
  const frame = path.join(outDir, "meter.png");
  execFileSync(desktop, ["--seed", "5", "--no-analytics", "--hide-dev", "--save", ":memory:",
                         "--levels", path.join(root, "tests/levels/bandit"),
                         "--input", path.join(root, "tools/screenshots/meter.script"),
                         "--width", "390", "--height", "844", "--screenshot", frame],
               {env: {...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy"},
                stdio: "ignore"});
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 390, height: 844});
  const data = fs.readFileSync(frame).toString("base64");
  await page.setContent(`<body style="margin:0"><img src="data:image/png;base64,${data}"></body>`);
  await page.waitForFunction(() => document.images[0].complete);
  const cdp = await page.target().createCDPSession();
  for (const type of ["deuteranopia", "protanopia"]) {
    await cdp.send("Emulation.setEmulatedVisionDeficiency", {type});
    await page.screenshot({path: path.join(outDir, `meter-${type}.png`)});
  }
  assert.ok(fs.statSync(path.join(outDir, "meter-deuteranopia.png")).size > 10000);
  await context.close();
});
