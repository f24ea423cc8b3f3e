// A developer's play in the browser (?dev) is recorded as an input script; the desktop replays
// it headless to the same log and save.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {root, startServer, launch, openPhonePage, waitForReady, waitForShown, tap, phone} from "./harness.mjs";

const desktop = process.env.DICETRAIL_DESKTOP_BIN || path.join(root, "build/test/src/dicetrail");
let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Only the per-frame steering numbers of the tutorial's throws may differ in their last digits
// between the browser's and the desktop's floating point.
function comparable(line) {
  return line.replace(/-?\d+\.\d+(e-?\d+)?/g, (n) => Number(n).toPrecision(3));
}

// The values of a desktop save, as {key: value}.
function desktopSave(file) {
  const dump = "import json, sqlite3, sys\n" +
               "rows = sqlite3.connect(sys.argv[1]).execute('SELECT key, value FROM kv')\n" +
               "print(json.dumps(dict(rows), sort_keys=True))\n";
  return JSON.parse(execFileSync("python3", ["-c", dump, file], {encoding: "utf8"}));
}

test("a touch play recorded in the browser replays on the desktop to the same log and save", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  // A small back buffer keeps the software renderer at the pace of the animation frames.
  await page.setViewport({...phone.viewport, deviceScaleFactor: 1});
  await page.goto(server.base + "/?dev&seed=5");
  await waitForReady(page);
  await waitForShown(page, "MenuView");
  const saveKey = () => Object.keys(localStorage).find(
    (k) => k.startsWith("dicetrail:") && !k.includes("-analytics"));
  await tap(page, "SettingsView._soundButton");
  await page.waitForFunction(`(${saveKey})() !== undefined`, {timeout: 30000, polling: 50});
  await page.touchscreen.tap(195, 422);
  await tap(page, "InGameView._throwDicesButton");
  await tap(page, "DicePicker._dice1");
  // The throw, the pick and the walk that follows: some seconds of game time.
  const picked = await page.evaluate(() => Module._dicetrail_game_time());
  await page.waitForFunction(`Module._dicetrail_game_time() > ${picked + 6}`,
                             {timeout: 240000, polling: 100});
  // Hidden, the page runs no frame: the log and the recording end together.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", {configurable: true, get: () => true});
    Object.defineProperty(document, "visibilityState", {configurable: true, get: () => "hidden"});
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const frameAt = () => page.evaluate(() => Module._dicetrail_game_time());
  const stopped = await frameAt();
  await page.evaluate(() => new Promise((done) => setTimeout(done, 300)));
  assert.equal(await frameAt(), stopped, "no frame runs while hidden");
  const recording = await page.evaluate(() => UTF8ToString(Module._dicetrail_recording()));
  const saved = await page.evaluate(`JSON.parse(localStorage.getItem((${saveKey})()))`);
  const played = page.lines.slice();
  assert.deepEqual(page.errors, []);
  await context.close();

  assert.match(recording, /^seed 5$/m);
  assert.match(recording, /^build \S+ web$/m);
  assert.match(recording, /^down [\d.]+ [\d.]+$/m, recording);
  assert.equal(saved.SettingsSoundEnabled, 0, "the tap on SOUND was saved");

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dicetrail-replay-"));
  try {
    fs.writeFileSync(path.join(dir, "play.script"), recording);
    const replayed = execFileSync(desktop, ["--headless", "--no-analytics", "--save",
                                            path.join(dir, "save.db"), "--input",
                                            path.join(dir, "play.script")],
                                  {encoding: "utf8"}).trim().split("\n");
    assert.ok(played.length > 20, "the throw was played: " + played.join("\n"));
    assert.deepEqual(played.map(comparable), replayed.map(comparable));
    assert.deepEqual(desktopSave(path.join(dir, "save.db")), saved);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
