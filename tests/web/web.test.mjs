// The browser build in headless Chromium with a phone's screen: the start menu and touch, an
// input script giving the desktop's log, progress surviving a reload, the hidden page pausing
// the game, and the bot playing levels to the end.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {
  root, startServer, launch, openPhonePage, waitForReady, waitForShown, pointOf, gameTime, tap,
} from "./harness.mjs";

const outDir = path.join(root, "build/web-test");
const desktop = process.env.DICETRAIL_DESKTOP_BIN || path.join(root, "build/test/src/dicetrail");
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

// Runs a page until its program ends (an input script or the bot); returns the console lines.
async function runToExit(url, timeout) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + url);
  await page.waitForFunction("window.dicetrailExitCode !== undefined", {timeout, polling: 100});
  const code = await page.evaluate(() => window.dicetrailExitCode);
  await context.close();
  return {code, lines: page.lines, errors: page.errors};
}

// Waits for animation frames of the page (the game loop's pace), not for wall-clock time.
async function frames(page, count) {
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; ++i) await new Promise((done) => requestAnimationFrame(done));
  }, count);
}

test("the start menu shows and a touch tap reaches the throw button", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth]);
  // At a device pixel ratio of 3 the back buffer is capped at twice the CSS size.
  assert.deepEqual(size, [780, 1688, 390], "the canvas is drawn at twice its CSS size");
  await page.screenshot({path: path.join(outDir, "menu.png")});

  await page.touchscreen.tap(195, 422);
  const button = await waitForShown(page, "InGameView._throwDicesButton");
  assert.ok(button.x > 0 && button.x < 390 && button.y > 0 && button.y < 844);
  await page.touchscreen.tap(button.x, button.y);
  const die = await waitForShown(page, "DicePicker._dice1");
  assert.equal(await pointOf(page, "InGameView._throwDicesButton"), null, "the throw button hid");
  // The left die is picked where it lies: its button sits on the dice tray along the bottom of
  // the page, over the tray's left half.
  assert.ok(die.y > 844 * 0.78 && die.x < 195, `the left die's button is at ${die.x}, ${die.y}`);
  await page.screenshot({path: path.join(outDir, "picker.png")});
  await page.touchscreen.tap(die.x, die.y);
  for (let i = 0; i < 120 && (await pointOf(page, "DicePicker._dice1")); ++i) await frames(page, 1);
  assert.equal(await pointOf(page, "DicePicker._dice1"), null, "the tap on the die picked it");
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Only the per-frame steering numbers of the tutorial's throws may differ in their last digits.
function comparable(line) {
  return line.replace(/-?\d+\.\d+(e-?\d+)?/g, (n) => Number(n).toPrecision(3));
}

test("an input script gives the same log lines as the desktop's headless run", async () => {
  const script = path.join(root, "tests/web/scripts/tutorial.script");
  const expected = execFileSync(desktop, ["--headless", "--seed", "7", "--no-analytics",
                                          "--save", ":memory:", "--input", script],
                                {encoding: "utf8"}).trim().split("\n");
  const run = await runToExit("/?seed=7&script=/scripts/tutorial.script", 240000);
  assert.equal(run.code, 0, run.lines.join("\n"));
  assert.deepEqual(run.errors, []);
  assert.ok(expected.some((line) => line.startsWith("> ")), "the script prints its PATH lines");
  assert.deepEqual(run.lines.map(comparable), expected.map(comparable));
});

test("a won level is kept: after a reload the menu shows LEVEL 2", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=3&script=/scripts/win-level1.script");
  await page.waitForFunction("window.dicetrailExitCode !== undefined", {timeout: 240000});
  assert.equal(await page.evaluate(() => window.dicetrailExitCode), 0, page.lines.join("\n"));
  page.lines.length = 0;
  await page.goto(server.base + "/?seed=3&script=/scripts/print-level.script");
  await page.waitForFunction("window.dicetrailExitCode !== undefined", {timeout: 60000});
  assert.ok(page.lines.includes('> MenuView._levelCounter: active "LEVEL 2"'),
            page.lines.join("\n"));
  await context.close();
});

test("hiding the page mid-walk stops game time until it is shown again", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await page.goto(server.base + "/?seed=7");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  await page.touchscreen.tap(195, 422);
  await tap(page, "InGameView._throwDicesButton");
  await tap(page, "DicePicker._dice1");
  await frames(page, 10);
  // Headless Chromium has no other tab to switch to: the page is told it is hidden the way a
  // browser tells it, through document.hidden and a visibilitychange event.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", {configurable: true, get: () => h});
    Object.defineProperty(document, "visibilityState", {configurable: true,
                                                        get: () => (h ? "hidden" : "visible")});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await frames(page, 2);
  const hiddenAt = await gameTime(page);
  await frames(page, 30);
  assert.equal(await gameTime(page), hiddenAt, "no game time passes while hidden");
  await setHidden(false);
  await frames(page, 30);
  const resumed = await gameTime(page);
  assert.ok(resumed > hiddenAt, "game time runs again once shown");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the bot plays three levels to the end with no console error", async () => {
  const run = await runToExit("/?seed=7&autoplay=3", 600000);
  assert.equal(run.code, 0, run.lines.join("\n"));
  assert.deepEqual(run.errors, []);
  assert.ok(run.lines.some((line) => /^total/i.test(line) || /levels/.test(line)),
            run.lines.slice(-5).join("\n"));
});

test("analytics events stay queued in the browser until the endpoint answers 2xx", async () => {
  server.collected.length = 0;
  server.collectStatus.push(503);  // the first upload fails, the retry succeeds
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  const endpoint = encodeURIComponent(server.base + "/collect");
  await page.goto(server.base + `/?seed=7&analytics=${endpoint}&script=/scripts/print-level.script`);
  await page.waitForFunction("window.dicetrailExitCode !== undefined", {timeout: 60000});
  // Each outbox keeps its events as items of their own, named after it.
  const queued = () => page.evaluate(() => Object.keys(Module.dicetrailOutboxes)
    .map((outbox) => Object.keys(localStorage).filter((key) => key.startsWith(outbox + ":")).length));
  while (server.collected.length < 2) await frames(page, 5);
  const [failed, sent] = server.collected;
  assert.equal(failed.status, 503);
  assert.equal(sent.status, 204);
  assert.equal(sent.body, failed.body, "the retry sends the same events, ids included");
  const events = JSON.parse(sent.body).events;
  assert.equal(events[0].name, "level_start");
  assert.deepEqual(events[0].params, {level: 0});
  assert.match(events[0].id, /^[0-9a-f-]{36}$/);
  await frames(page, 5);
  assert.deepEqual(await queued(), [0], "a 2xx empties the queue in localStorage");
  await context.close();
});
