// The browser's save and analytics queue in localStorage: two tabs of the game on one save, a
// full storage, a damaged save or queue. Each case runs in a browser context of its own.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {startServer, launch, openPhonePage, waitForReady, waitForShown, tap} from "./harness.mjs";

let server;
let browser;
let saveKey;  // the localStorage item of the game's save

before(async () => {
  server = await startServer();
  browser = await launch();
  // The save's item is named after the save's path inside the page: found by a short run.
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  await runScript(page, "/?seed=3&script=/scripts/win-level1.script");
  saveKey = await page.evaluate(() => Object.keys(localStorage).find(
    (key) => key.startsWith("dicetrail:") && !key.includes("-analytics") && !key.includes(".damaged-")));
  assert.ok(saveKey, "a won level writes the save");
  await context.close();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function runScript(page, url, timeout = 240000) {
  page.lines.length = 0;
  await page.goto(server.base + url);
  await page.waitForFunction("window.dicetrailExitCode !== undefined", {timeout, polling: 100});
  const code = await page.evaluate(() => window.dicetrailExitCode);
  assert.equal(code, 0, page.lines.join("\n"));
}

// Opens a blank page of the game's origin (before the game touches storage) and runs fn there.
async function prepareStorage(page, fn, arg) {
  await page.goto(server.base + "/scripts/blank.txt");
  return page.evaluate(fn, arg);
}

// Fills the origin's storage up to the last character it takes.
function fillStorage() {
  let n = 0;
  for (let size = 1 << 22; size >= 1; size >>= 1) {
    for (;;) {
      try {
        localStorage.setItem("filler-" + n, "x".repeat(size));
        ++n;
      } catch (e) {
        break;
      }
    }
  }
  try {
    localStorage.setItem("probe", "x");
    return false;
  } catch (e) {
    return true;
  }
}

const item = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

test("two tabs on one save: a tap in the other tab keeps the win", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const tabB = await openPhonePage(context);
  await tabB.goto(server.base + "/?seed=3");
  await waitForReady(tabB);
  await waitForShown(tabB, "MenuView");

  const tabA = await openPhonePage(context);
  await runScript(tabA, "/?seed=3&script=/scripts/win-level1.script");
  assert.ok(tabA.lines.includes('> MenuView._levelCounter: active "LEVEL 2"'), tabA.lines.join("\n"));

  await tabB.bringToFront();
  // Tab B goes on from the won level instead of offering the old one.
  const followed = () => tabB.lines.includes("_currentLevel 1 , _currentSceneIndex 2");
  for (let i = 0; i < 200 && !followed(); ++i) await new Promise((done) => setTimeout(done, 50));
  assert.ok(followed(), tabB.lines.join("\n"));
  assert.ok(tabB.lines.some((line) => line.includes("changed in another tab")), tabB.lines.join("\n"));
  await waitForShown(tabB, "MenuView");
  await tap(tabB, "SettingsView._soundButton");
  await tabB.waitForFunction((k) => JSON.parse(localStorage.getItem(k) || "{}")
    .SettingsSoundEnabled === 0, {timeout: 30000, polling: 50}, saveKey);
  const save = JSON.parse(await item(tabB, saveKey));
  assert.equal(save.LevelLoaderCurrentLevelIndex, 1, JSON.stringify(save));
  assert.equal(save.SettingsSoundEnabled, 0);

  await runScript(tabB, "/?seed=3&script=/scripts/print-level.script");
  assert.ok(tabB.lines.includes('> MenuView._levelCounter: active "LEVEL 2"'), tabB.lines.join("\n"));
  assert.deepEqual([...tabA.errors, ...tabB.errors], []);
  await context.close();
});

test("a win on a full storage stays for the session and says it will not be saved", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  assert.equal(await prepareStorage(page, fillStorage), true, "the storage is full");
  await runScript(page, "/?seed=3&script=/scripts/win-level1.script");
  assert.ok(page.lines.includes('> MenuView._levelCounter: active "LEVEL 2"'),
            "the menu after the win shows the next level:\n" + page.lines.join("\n"));
  const told = page.lines.filter((line) => line.startsWith("Save file "));
  assert.equal(told.length, 1, told.join("\n"));
  assert.match(told[0], /could not be written \(QuotaExceededError.*progress will not be saved/);
  assert.equal(await item(page, saveKey), null, "nothing reached the storage");
  await context.close();
});

const damaged = "{\"LevelLoaderCurrentLevelIndex\": 4,";
const damageCases = [
  {name: "with room to keep it aside", full: false,
   message: /^Save file .* is damaged \(not a JSON object\); it was kept as (\S+) and the game starts from the defaults\.$/,
   itemAfter: null},
  {name: "on a full storage", full: true,
   message: /^Save file .* is damaged \(not a JSON object\) and could not be kept aside \(QuotaExceededError\); it was left as it is, and this session's progress is kept in memory only/,
   itemAfter: damaged},
];

for (const c of damageCases) {
  test(`a damaged save ${c.name} is never lost`, async () => {
    const context = await browser.createIncognitoBrowserContext();
    const page = await openPhonePage(context);
    await prepareStorage(page, (key) => localStorage.clear(), null);
    await page.evaluate((args) => localStorage.setItem(args[0], args[1]), [saveKey, damaged]);
    if (c.full) assert.equal(await page.evaluate(fillStorage), true);
    await runScript(page, "/?seed=3&script=/scripts/print-level.script");
    assert.ok(page.lines.includes('> MenuView._levelCounter: active "LEVEL 1"'), page.lines.join("\n"));
    const told = page.lines.filter((line) => line.startsWith("Save file "));
    assert.equal(told.length, 1, page.lines.join("\n"));
    const found = c.message.exec(told[0]);
    assert.ok(found, told[0]);
    assert.equal(await item(page, saveKey), c.itemAfter, "the save's item afterwards");
    if (found[1]) assert.equal(await item(page, found[1]), damaged, "the copy kept aside");
    await context.close();
  });
}

const oddValueCases = [
  {name: "of the wrong type", stored: "\"two\"", what: "'two' is no whole number"},
  {name: "out of range", stored: "4294967296", what: "4294967296 is out of range"},
];

for (const c of oddValueCases) {
  test(`a stored value ${c.name} is said in the log, and its default is used`, async () => {
    const context = await browser.createIncognitoBrowserContext();
    const page = await openPhonePage(context);
    await prepareStorage(page, (key) => localStorage.clear(), null);
    const text = `{"LevelLoaderCurrentLevelIndex": ${c.stored}}`;
    await page.evaluate((args) => localStorage.setItem(args[0], args[1]), [saveKey, text]);
    await runScript(page, "/?seed=3&script=/scripts/print-level.script");
    assert.ok(page.lines.includes('> MenuView._levelCounter: active "LEVEL 1"'), page.lines.join("\n"));
    const told = page.lines.filter((line) => line.startsWith("Save file "));
    assert.equal(told.length, 1, page.lines.join("\n"));
    assert.ok(told[0].endsWith(`: the stored value of "LevelLoaderCurrentLevelIndex" (${c.what}) cannot ` +
                               "be used; the game takes its default instead, until the next save of it " +
                               "replaces it."), told[0]);
    await context.close();
  });
}

// The outbox of the save, as the game names it; events are the items under it.
const outboxOf = (key) => key + "-analytics";
const queuedEvents = (page, key) => page.evaluate((outbox) => Object.keys(localStorage)
  .filter((k) => k.startsWith(outbox + ":") && !k.includes(".damaged-")).sort()
  .map((k) => JSON.parse(localStorage.getItem(k))), outboxOf(key));

test("two tabs adding to the shared analytics queue lose no event", async () => {
  const context = await browser.createIncognitoBrowserContext();
  // Nothing listens there, so every event stays queued.
  const url = "/?seed=3&analytics=" + encodeURIComponent("http://127.0.0.1:9/collect");
  const tabs = [await openPhonePage(context), await openPhonePage(context)];
  for (const tab of tabs) {
    await tab.goto(server.base + url);
    await waitForReady(tab);
  }
  const perTab = 150;
  // Both tabs add at once, each yielding to the browser between events as a game's frames do.
  await Promise.all(tabs.map((tab, t) => tab.evaluate(async (args) => {
    const box = Object.values(Module.dicetrailOutboxes)[0];
    for (let i = 0; i < args.count; ++i) {
      box.add({name: "probe", params: {tab: args.tab, i}, time: Date.now()});
      await new Promise((done) => setTimeout(done, 0));
    }
  }, {tab: t, count: perTab})));
  await new Promise((done) => setTimeout(done, 500));  // the last writes reach the other tab
  const events = await queuedEvents(tabs[0], saveKey);
  const probes = events.filter((e) => e.name === "probe");
  assert.equal(new Set(probes.map((e) => e.id)).size, 2 * perTab, "every added event is queued");
  for (const t of [0, 1]) {
    const order = probes.filter((e) => e.params.tab === t).map((e) => e.params.i);
    assert.deepEqual(order, [...order].sort((a, b) => a - b), "each tab's events keep their order");
  }
  await context.close();
});

test("a damaged analytics queue is kept aside and logged, never replaced", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  const broken = "[{\"name\": \"level_start\", ";
  await prepareStorage(page, (args) => {
    localStorage.clear();
    localStorage.setItem(args[0], args[1]);
  }, [outboxOf(saveKey), broken]);
  const endpoint = encodeURIComponent("http://127.0.0.1:9/collect");
  await runScript(page, `/?seed=3&analytics=${endpoint}&script=/scripts/print-level.script`);
  const told = page.lines.filter((line) => line.includes("Analytics outbox"));
  assert.equal(told.length, 1, page.lines.join("\n"));
  const found = /is damaged \(not a list of events\); it was kept as (\S+); new events/.exec(told[0]);
  assert.ok(found, told[0]);
  assert.equal(await item(page, found[1]), broken, "the damaged queue, exactly as found");
  const events = await queuedEvents(page, saveKey);
  assert.deepEqual(events.map((e) => e.name), ["level_start"], "new events are queued as usual");
  await context.close();
});

test("a queue of the older one-item layout is taken over, in order", async () => {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openPhonePage(context);
  const old = [1, 2, 3].map((n) => ({id: `00000000-0000-4000-a000-00000000000${n}`, name: "level_start",
                                      params: {level: n}, time: 1000 + n}));
  await prepareStorage(page, (args) => {
    localStorage.clear();
    localStorage.setItem(args[0], args[1]);
  }, [outboxOf(saveKey), JSON.stringify(old)]);
  const endpoint = encodeURIComponent("http://127.0.0.1:9/collect");
  await runScript(page, `/?seed=3&analytics=${endpoint}&script=/scripts/print-level.script`);
  const events = await queuedEvents(page, saveKey);
  assert.deepEqual(events.slice(0, 3).map((e) => e.id), old.map((e) => e.id));
  assert.equal(events.length, 4, "the three old events and this visit's level_start");
  assert.equal(await item(page, outboxOf(saveKey)), null, "the old item is gone once moved");
  await context.close();
});
