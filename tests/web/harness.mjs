// Serves build/web/ and drives Debian's Chromium through it with a phone's screen, touch and
// user agent. Also serves /collect, an analytics endpoint whose answers a test sets.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {createRequire} from "node:module";

// The browser driver comes from npm: from DICETRAIL_NODE_PREFIX (where ./scripts/test installs
// it, inside build/) or from a node_modules folder beside these files.
const prefix = process.env.DICETRAIL_NODE_PREFIX;
const puppeteer = createRequire(prefix ? path.resolve(prefix, "index.js") : import.meta.url)(
  "puppeteer-core");

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, "../..");
export const webDir = process.env.DICETRAIL_WEB_DIR || path.join(root, "build/web");

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".txt": "text/plain",
  ".webmanifest": "application/manifest+json", ".png": "image/png",
};

// A static server for build/web/ (or dir) (and tests/web/scripts/ under /scripts/).
export async function startServer(dir = webDir) {
  const collected = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://x");
    if (url.pathname === "/collect") {
      let body = "";
      request.on("data", (chunk) => (body += chunk));
      request.on("end", () => {
        const status = server.collectStatus.shift() ?? 204;
        collected.push({status, body});
        response.writeHead(status, {"Access-Control-Allow-Origin": "*"});
        response.end();
      });
      return;
    }
    const file = url.pathname.startsWith("/scripts/")
      ? path.join(here, url.pathname)
      : path.join(dir, url.pathname === "/" ? "index.html" : url.pathname);
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                               "Cache-Control": "no-store"});
      response.end(data);
    });
  });
  server.collectStatus = [];
  server.collected = collected;
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  server.base = `http://127.0.0.1:${server.address().port}`;
  return server;
}

export function chromiumPath() {
  if (process.env.DICETRAIL_CHROMIUM) return process.env.DICETRAIL_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir, "chromium");
    if (fs.existsSync(candidate)) return candidate;
  }
  return "/usr/bin/chromium";
}

// A fresh headless Chromium with its own profile; software WebGL 2 through SwiftShader.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dicetrail-chromium-"));
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-extensions",
    "--disable-default-apps", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: "new", args, userDataDir: profile,
    protocolTimeout: 600000, dumpio: !!process.env.DICETRAIL_DUMPIO,
  });
  browser.on("disconnected", () => {
    try {
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
    } catch (e) {
      // Chromium may still be writing its profile; the folder is in the temporary directory.
    }
  });
  return browser;
}

export const phone = {
  viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/124.0.0.0 Mobile Safari/537.36",
};

// A page with the phone's screen; page.lines collects the console's lines, page.errors its
// errors and uncaught exceptions.
export async function openPhonePage(browser) {
  const page = await browser.newPage();
  await page.setUserAgent(phone.userAgent);
  await page.setViewport(phone.viewport);
  page.lines = [];
  page.errors = [];
  page.on("console", (message) => {
    page.lines.push(message.text());
    if (message.type() === "error") page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  return page;
}

export async function waitForReady(page, timeout = 60000) {
  await page.waitForFunction("window.dicetrailReadyAt !== undefined", {timeout, polling: 50});
}

// Where the named object (an input-script PATH) is on the page, or null when it is not shown.
// NOTE: not through ccall, whose stack allocation breaks the game's suspended main loop.
const pagePointSource = `(objectPath) => {
  const size = lengthBytesUTF8(objectPath) + 1;
  const text = Module._malloc(size);
  stringToUTF8(objectPath, text, size);
  const result = UTF8ToString(Module._dicetrail_page_point(text));
  Module._free(text);
  return result;
}`;

export async function pointOf(page, objectPath) {
  const text = await page.evaluate(`(${pagePointSource})(${JSON.stringify(objectPath)})`);
  if (!text) return null;
  const [x, y] = text.split(" ").map(Number);
  return {x, y};
}

export async function waitForShown(page, objectPath, timeout = 60000) {
  await page.waitForFunction(`(${pagePointSource})(${JSON.stringify(objectPath)}) !== ""`,
                             {timeout, polling: 50});
  return pointOf(page, objectPath);
}

export async function gameTime(page) {
  return page.evaluate(() => Module._dicetrail_game_time());
}

// A touch tap on the named object, as a finger would make it.
export async function tap(page, objectPath) {
  const point = await waitForShown(page, objectPath);
  await page.touchscreen.tap(point.x, point.y);
  return point;
}
