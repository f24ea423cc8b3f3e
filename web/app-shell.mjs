// Makes the browser build's app shell beside the linked program, and refuses a build whose
// packaged levels are broken:
//   node app-shell.mjs BUILD_DIR WEB_SOURCE_DIR
// 1. runs the built program under node on its own packed files: `validate /levels` (the whole
//    build's scene and game-rule check, so the player's phone does not have to make it at every
//    start) and the app icons, drawn by the game's sprite code (exit 1 on a broken level);
// 2. writes index.html (with the size of each download, for the loading bar), the manifest and
//    sw.js, whose cache is named by a hash of every file it holds, so that a new build never
//    mixes with an old one;
// 3. writes .gz and .br copies of every file worth compressing, for hosts that serve them.
import {execFileSync} from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import {createRequire} from "node:module";
import path from "node:path";
import zlib from "node:zlib";

const icons = [
  {file: "icon-192.png", size: 192, maskable: 0},
  {file: "icon-512.png", size: 512, maskable: 0},
  {file: "icon-maskable-192.png", size: 192, maskable: 1},
  {file: "icon-maskable-512.png", size: 512, maskable: 1},
];

// Runs the program's main() under node with the given arguments after writing the icons.
function runProgram(dir) {
  const source = fs.readFileSync(path.join(dir, "dicetrail.js"), "utf8");
  const Module = {
    arguments: ["validate", "/levels"],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    getPreloadedPackage(name) {
      const data = fs.readFileSync(path.join(dir, path.basename(name)));
      return data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
    },
    // Only the program's own end says whether the levels passed.
    onExit: (code) => { process.exitCode = code; },
    // (node's own fetch does not take file paths.)
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(fs.readFileSync(path.join(dir, "dicetrail.wasm")), imports)
        .then((result) => done(result.instance, result.module), (error) => {
          console.error("web: cannot start the program: " + error);
          process.exit(1);
        });
      return {};
    },
    onRuntimeInitialized() {
      for (const icon of icons) {
        const target = "/" + icon.file;
        const failed = Module.ccall("dicetrail_write_icon", "number", ["number", "number", "string"],
                                    [icon.size, icon.maskable, target]);
        if (failed) throw new Error("cannot draw " + icon.file);
        fs.writeFileSync(path.join(dir, icon.file), Module.FS.readFile(target));
      }
    },
  };
  // The program reads `Module`, `require` and `__dirname` as a script beside its files would.
  const run = new Function("Module", "require", "__dirname", "__filename", source);
  run(Module, createRequire(path.join(dir, "dicetrail.js")), dir, path.join(dir, "dicetrail.js"));
}

const hash = (data) => crypto.createHash("sha256").update(data).digest("hex");

// Replaces the JSON between /*DICETRAIL_BUILD*/ and /*END*/ in a page or script.
function withBuild(text, build, name) {
  const pattern = /\/\*DICETRAIL_BUILD\*\/[\s\S]*?\/\*END\*\//;
  if (!pattern.test(text)) throw new Error(name + " has no /*DICETRAIL_BUILD*/ marker");
  return text.replace(pattern, () => `/*DICETRAIL_BUILD*/${JSON.stringify(build)}/*END*/`);
}

function makeShell(dir, sourceDir) {
  const read = (name) => fs.readFileSync(path.join(sourceDir, name), "utf8");
  const downloads = ["dicetrail.js", "dicetrail.wasm", "dicetrail.data"];
  const sizes = Object.fromEntries(downloads.map((f) => [f, fs.statSync(path.join(dir, f)).size]));
  fs.writeFileSync(path.join(dir, "index.html"), withBuild(read("index.html"), {sizes}, "index.html"));
  fs.copyFileSync(path.join(sourceDir, "manifest.webmanifest"), path.join(dir, "manifest.webmanifest"));

  const cached = ["index.html", "manifest.webmanifest", ...downloads, ...icons.map((i) => i.file)];
  const whole = crypto.createHash("sha256");
  for (const file of cached) whole.update(file + "\0" + hash(fs.readFileSync(path.join(dir, file))) + "\n");
  const version = whole.digest("hex").slice(0, 16);
  // "./" is the page as a visit opens it.
  const build = {version, files: ["./", ...cached]};
  fs.writeFileSync(path.join(dir, "sw.js"), withBuild(read("sw.js"), build, "sw.js"));

  const compressed = [...cached, "sw.js"].filter((f) => !f.endsWith(".png"));
  for (const file of compressed) {
    const data = fs.readFileSync(path.join(dir, file));
    fs.writeFileSync(path.join(dir, file + ".gz"), zlib.gzipSync(data, {level: 9}));
    fs.writeFileSync(path.join(dir, file + ".br"), zlib.brotliCompressSync(data, {
      params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
               [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length},
    }));
  }
  return version;
}

const [mode, dir, sourceDir] = process.argv[2] === "--program"
  ? ["program", process.argv[3]]
  : ["shell", process.argv[2], process.argv[3]];
if (!dir || (mode === "shell" && !sourceDir)) {
  console.error("usage: node app-shell.mjs BUILD_DIR WEB_SOURCE_DIR");
  process.exit(2);
}
if (mode === "program") {
  process.exitCode = 1;
  runProgram(path.resolve(dir));
} else {
  try {
    // In a process of its own: the program ends it with its exit code.
    execFileSync(process.execPath, [new URL(import.meta.url).pathname, "--program", dir],
                 {stdio: "inherit"});
  } catch (e) {
    console.error("web: the packaged levels did not pass `validate` (see above); no app shell made");
    process.exit(1);
  }
  const version = makeShell(path.resolve(dir), path.resolve(sourceDir));
  console.log(`web: app shell made, version ${version}`);
}
