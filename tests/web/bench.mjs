// Browser rows of ./scripts/bench: download size, page open to the interactive start menu (at
// full speed and with the CPU throttled 4x), the main thread's frame time with two dice in flight
// at 390x844 and the frames a second during that throw, each beside the desktop's figure.
// Usage: node bench.mjs [DESKTOP_RESULTS_DIR]
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import {
  root, webDir, startServer, launch, openPhonePage, waitForReady, waitForShown, tap,
} from "./harness.mjs";

const runs = Number(process.env.BENCH_WEB_RUNS || 7);
const resultsDir = process.argv[2] || path.join(root, "build/bench/results");
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;

// A desktop benchmark's median real time in ms, if its results are there.
function desktopMedian(file, namePattern) {
  try {
    const json = JSON.parse(fs.readFileSync(path.join(resultsDir, file), "utf8"));
    const row = json.benchmarks.find((b) => b.aggregate_name === "median" && namePattern.test(b.name));
    if (!row) return null;
    const scale = {ns: 1e-6, us: 1e-3, ms: 1, s: 1000}[row.time_unit] ?? 1;
    return row.real_time * scale;
  } catch (e) {
    return null;
  }
}

const files = ["dicetrail.wasm", "dicetrail.js", "dicetrail.data"].map((f) => path.join(webDir, f));
const download = files.reduce((sum, f) => sum + gzipSize(f), 0);
// The desktop binary as it would ship: stripped, then gzip-compressed.
const desktopBinary = [path.join(root, "build/bench/src/dicetrail"), path.join(root, "build/test/src/dicetrail")]
  .find((f) => fs.existsSync(f));
let desktopDownload = null;
if (desktopBinary) {
  const stripped = path.join(webDir, "desktop-stripped");
  execFileSync("strip", ["-o", stripped, desktopBinary]);
  desktopDownload = gzipSize(stripped);
  fs.rmSync(stripped);
}

const server = await startServer();
// A first visit installs the page's service worker: the context is closed once it is done.
async function settle(page) {
  await page.evaluate(() => (navigator.serviceWorker && navigator.serviceWorker.controller !== undefined
    ? Promise.race([navigator.serviceWorker.ready, new Promise((done) => setTimeout(done, 5000))])
    : null));
}

// Page open to the interactive menu, at full speed and with the CPU slowed as on a cheap phone.
// Each run's marks of the start's steps (the page's and the program's own) are kept too.
const stepsAt = {};
// One first visit: the time to the menu and the marks of its steps.
async function openOnce(browser, throttle) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  if (throttle > 1) await page.emulateCPUThrottling(throttle);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  const ready = await page.evaluate(() => window.dicetrailReadyAt);
  const marks = await page.evaluate(() => performance.getEntriesByType("mark")
    .map((mark) => [mark.name.replace(/^dicetrail-/, ""), mark.startTime]));
  await settle(page);
  await page.emulateCPUThrottling(null);
  await page.close();
  await context.close();
  return {ready, marks};
}
// A browser of its own for each series. On a loaded machine this Chromium now and then loses its
// connection to the driver as a context closes ("Session with given id not found"): that run
// is made again in a new browser, a few times at most.
async function openTimes(throttle) {
  const times = [];
  const steps = (stepsAt[throttle] = {});
  let browser = await launch();
  let lost = 0;
  while (times.length < runs) {
    let run;
    try {
      run = await openOnce(browser, throttle);
    } catch (error) {
      if (++lost > 3) throw error;
      console.error(`bench: the browser was lost (${error.message}); that run is made again`);
      await browser.close().catch(() => {});
      browser = await launch();
      continue;
    }
    times.push(run.ready);
    for (const [name, at] of run.marks) (steps[name] ||= []).push(at);
  }
  await browser.close();
  return times;
}
const opens = await openTimes(1);
const throttledOpens = await openTimes(4);
const browser = await launch();

const frames = [];
const rates = [];
const backBuffers = [];
for (let i = 0; i < 3; ++i) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + `/?seed=${7 + i}`);
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await page.touchscreen.tap(195, 422);
  await waitForShown(page, "InGameView._throwDicesButton");
  await new Promise((done) => setTimeout(done, 300));  // let the menu's fade settle
  const start = await page.evaluate(() => Module.dicetrailFrameMs.length);
  const startedAt = Date.now();
  await tap(page, "InGameView._throwDicesButton");
  await waitForShown(page, "DicePicker._dice1");
  const seconds = (Date.now() - startedAt) / 1000;
  const times = await page.evaluate((s) => Module.dicetrailFrameMs.slice(s), start);
  frames.push(...times.slice(2));  // the throw's own frame and the next set the dice up
  // Every game frame is drawn once per animation frame: frames a second during the throw.
  rates.push(times.length / seconds);
  backBuffers.push(await page.evaluate(() => canvas.width / canvas.clientWidth));
  await settle(page);
  await context.close();
}
await browser.close();
server.close();

const desktopStart = desktopMedian("process.json", /StartupWindowed/);
const desktopGame = desktopMedian("frame.json", /FrameDiceFlight/);
const desktopDraw = desktopMedian("render.json", /RenderFrame/);
const fmt = (v, unit, digits = 2) => (v === null || v === undefined ? "-" : `${v.toFixed(digits)} ${unit}`);
const rows = [
  ["browser download (.wasm+.js+.data, gzip)", fmt(download / 1048576, "MB"), fmt(desktopDownload && desktopDownload / 1048576, "MB") + " (binary, gzip)", "<= 1.5 MB"],
  [`page open to interactive menu (median of ${runs})`, fmt(median(opens), "ms", 0), fmt(desktopStart, "ms", 1) + " (offscreen window start-up)", "<= 500 ms"],
  [`page open to interactive menu, CPU throttled 4x (median of ${runs})`, fmt(median(throttledOpens), "ms", 0), "-", "<= 1200 ms"],
  [`frame, two dice in flight, 390x844 @3 (median of ${frames.length})`, fmt(median(frames), "ms"), `${fmt(desktopGame, "ms", 4)} game + ${fmt(desktopDraw, "ms")} draw (llvmpipe, wall)`, "<= 4 ms"],
  [`frames a second during a throw, 390x844 @3 (median of ${rates.length}; back buffer ${median(backBuffers).toFixed(2)}x CSS)`, fmt(median(rates), "fps", 1), "-", ""],
];
console.log("\n| browser | figure | desktop | target |\n|---|---|---|---|");
for (const row of rows) console.log(`| ${row.join(" | ")} |`);
// Where the time to the menu goes: the median time of each step's end from the page's opening.
for (const [throttle, steps] of Object.entries(stepsAt)) {
  const line = Object.entries(steps).map(([name, at]) => `${name} ${median(at).toFixed(0)}`);
  console.log(`\nsteps to the menu at ${throttle}x (ms from opening): ${line.join(", ")}, menu ` +
              `${median(throttle === "1" ? opens : throttledOpens).toFixed(0)}`);
}
