// The page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, against the page served by `python3 -m http.server` on
// 127.0.0.1.
//
//   node tests/web/browser_test.mjs --page build-web --native ZANDOLIN --data data
//
// ZANDOLIN is the native program: its headless screenshots and dumps are what
// the page must show. Prints what it measured (time to the first title
// frame); exits 1 when a check fails.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const pageDir = path.resolve(args.page || "build-web");
const dataDir = path.resolve(args.data || "data");
const native = args.native ? path.resolve(args.native) : null;
const require = createRequire(path.join(pageDir, "node_modules", "x.js"));
const puppeteer = require("puppeteer-core");

const failures = [];
function check(ok, what) {
  console.log((ok ? "ok    " : "FAIL  ") + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function waitFor(page, test, what, ms = 30000, ...values) {
  try {
    await page.waitForFunction(test, { timeout: ms, polling: 50 }, ...values);
    return true;
  } catch (e) {
    check(false, what + " (timed out)");
    return false;
  }
}

// The native program's picture of a run, as ARGB numbers.
const work = fs.mkdtempSync(path.join(os.tmpdir(), "zandolin-browser-"));
function nativeShot(options, frame) {
  const png = path.join(work, `native-${frame}-${options.join("_").replace(/[^a-z0-9]/gi, "")}.png`);
  execFileSync(native, ["--headless", "--data", dataDir, ...options, "--frames", String(frame), "--screenshot", `${frame}:${png}`]);
  return "data:image/png;base64," + fs.readFileSync(png).toString("base64");
}
function nativeDumpLast(options, frame) {
  const dump = path.join(work, "native.jsonl");
  execFileSync(native, ["--headless", "--data", dataDir, ...options, "--frames", String(frame), "--dump", dump]);
  const lines = fs.readFileSync(dump, "utf8").trim().split("\n");
  return JSON.parse(lines[lines.length - 1]);
}

// How the canvas differs from a picture given as a data URL: the pixels that
// differ, the largest difference of a channel, and the box around them.
async function compareCanvas(page, dataUrl) {
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = 800;
    c.height = 600;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, 800, 600).data;
    const got = document.getElementById("screen").getContext("2d").getImageData(0, 0, 800, 600).data;
    let count = 0, most = 0, x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    for (let i = 0; i < want.length; i += 4) {
      const d = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
      if (d > 0) {
        count++;
        most = Math.max(most, d);
        const x = (i / 4) % 800, y = Math.floor(i / 4 / 800);
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
    }
    return { count, most, box: count ? [x0, y0, x1, y1] : null };
  }, dataUrl);
}

// Two things are drawn apart on purpose, everything else must be equal to
// the pixel: the title's label, written with the browser's font instead of
// the desktop's font file, and the rolling ball, turned by a rasteriser of
// each side's own, whose texel choice differs along the diagonals. So the
// differing pixels lie within the label's box or within one box no larger
// than the ball.
const labelBox = [300, 300, 520, 380];
const ballSize = 40;
function withinKnownDifferences(diff) {
  if (!diff.box) return true;
  const [x0, y0, x1, y1] = diff.box;
  const inLabel = x0 >= labelBox[0] && y0 >= labelBox[1] && x1 <= labelBox[2] && y1 <= labelBox[3];
  const ballLike = x1 - x0 < ballSize && y1 - y0 < ballSize;
  return inLabel || ballLike;
}

const canvasHash = (page) =>
  page.evaluate(() => {
    const d = document.getElementById("screen").getContext("2d").getImageData(0, 0, 800, 600).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | (d[i + 1] << 8) | (d[i + 2] << 16)), 16777619);
    return h >>> 0;
  });

async function pressKey(page, key, ms = 80) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

async function runEnded(page, runsBefore, what, ms = 60000) {
  return waitFor(page, (n) => window.Module?.zandolinPage?.runs.length > n, what, ms, runsBefore);
}

const port = await freePort();
const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", pageDir], {
  stdio: "ignore",
});
const browser = await puppeteer.launch({
  executablePath: args.chromium || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
});
const consoleErrors = [];
const started = Date.now();
try {
  const base = `http://127.0.0.1:${port}/zandolin.html`;
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on("console", (m) => {
    if (m.type() === "error") consoleErrors.push(m.text());
  });
  page.on("pageerror", (e) => consoleErrors.push(String(e)));
  // The server may take a moment to listen.
  for (let i = 0; i < 50; i++) {
    try {
      await page.goto(base + "?classic=1", { waitUntil: "load" });
      break;
    } catch (e) {
      await sleep(100);
    }
  }

  // --- The page loads and shows the title, as the native program draws it.
  if (await waitFor(page, () => window.Module?.zandolinPage?.shown > 0, "the page shows the title")) {
    const firstFrame = await page.evaluate(() => window.Module.zandolinPage.firstShownAt);
    console.log(`time from navigation to the first title frame: ${Math.round(firstFrame)} ms`);
    check((await page.title()) !== "", "the page has its caption");
  }

  // --- Keys choose stage 1 and play it.
  const title = await canvasHash(page);
  await page.focus("#screen");
  await pressKey(page, "Enter");
  await sleep(500);
  const playing = await canvasHash(page);
  check(playing !== title, "Enter on the title starts stage 1 (the picture changes)");
  await pressKey(page, "ArrowRight", 1200);
  await sleep(300);
  check((await canvasHash(page)) !== playing, "holding Right rolls the ball (the picture moves)");

  // --- A replay through the page's hook clears stage 1, and the canvas at
  // given frames is the native headless screenshot of the same frames.
  const replay = fs.readFileSync(path.join(dataDir, "replays", "Stage1.replay"), "utf8");
  await page.goto(base + "?test=1", { waitUntil: "load" });
  await waitFor(page, () => typeof window.Module?._zandolin_page_close === "function", "the page's runtime starts");
  for (const frame of [1, 300, 1470]) {
    const runs = await page.evaluate(() => window.Module.zandolinPage.runs.length);
    await page.evaluate((text, f) => window.Module.zandolinPage.playReplay(text, ["--classic", "--frames", String(f)], 12), replay, frame);
    if (!(await runEnded(page, runs, `the replay plays to frame ${frame}`))) continue;
    const status = await page.evaluate(() => window.Module.zandolinPage.runs.at(-1));
    check(status === 0, `the replay to frame ${frame} ends well (status ${status})`);
    if (native) {
      const diff = await compareCanvas(page, nativeShot(["--classic", "--replay", path.join(dataDir, "replays", "Stage1.replay")], frame));
      console.log(`      frame ${frame}: ${diff.count} pixels differ, by up to ${diff.most}, within ${JSON.stringify(diff.box)}`);
      check(withinKnownDifferences(diff), `frame ${frame} equals the native screenshot but for the label and the ball`);
    }
  }
  if (native) {
    const last = nativeDumpLast(["--classic", "--replay", path.join(dataDir, "replays", "Stage1.replay")], 1470);
    // Stage 1 is cleared at frame 1459 and stage 2 shown from 1460: the
    // same picture as the native one at 1470 is stage 2's.
    check(last.stage === 2, `the native run is in stage 2 at frame 1470 (stage ${last.stage})`);
    const caption = await page.title();
    check(caption === last.caption, `after the replay the caption is the native one ("${caption}" / "${last.caption}")`);
  }

  // --- Bad input: a file that is not a replay is said on the page.
  {
    const runs = await page.evaluate(() => window.Module.zandolinPage.runs.length);
    await page.evaluate(() => window.Module.zandolinPage.playReplay("this is no replay\n", ["--classic"]));
    await runEnded(page, runs, "a broken replay is refused");
    const said = await page.evaluate(() => document.getElementById("message").textContent);
    check(/loaded\.replay:1:/.test(said), `a broken replay is named on the page ("${said}")`);
  }

  // --- A recording from a newer version (a mode this one does not know) is
  // refused with its line, as the desktop refuses it.
  {
    const runs = await page.evaluate(() => window.Module.zandolinPage.runs.length);
    await page.evaluate(() => window.Module.zandolinPage.playReplay("mode turbo\n1 down enter\n", []));
    await runEnded(page, runs, "a newer recording is refused");
    const said = await page.evaluate(() => document.getElementById("message").textContent);
    check(/loaded\.replay:1: expected "mode classic" or "mode full"/.test(said),
          `a recording from a newer version is named on the page ("${said}")`);
  }

  // --- Settings persist over a reload: M mutes, settings.ini keeps it.
  const settingsFile = "/home/web_user/.config/zandolin/settings.ini";
  await page.evaluate(() => window.Module.zandolinPage.start(["--full"]));
  await waitFor(page, () => window.Module.zandolinPage.running && window.Module.zandolinPage.shown > 0, "the full game starts");
  await sleep(300);
  await page.focus("#screen");
  await pressKey(page, "m");
  await waitFor(page, (f) => /mute\s*=\s*yes/.test(window.Module.zandolinPage.readFile(f) || ""), "M writes the setting", 10000, settingsFile);
  await page.evaluate(() => new Promise((r) => window.Module.zandolinPage.sync(r)));
  await page.reload({ waitUntil: "load" });
  await waitFor(page, () => typeof window.Module?._zandolin_page_close === "function", "the page's runtime starts again");
  const kept = await page.evaluate((f) => window.Module.zandolinPage.readFile(f), settingsFile);
  check(/mute\s*=\s*yes/.test(kept || ""), "the setting is still there after a reload");

  // --- Touch controls: synthetic touches reach the game as its keys.
  await page.goto(base + "?test=1&touch=1", { waitUntil: "load" });
  await waitFor(page, () => typeof window.Module?._zandolin_page_close === "function", "the page starts with touch controls");
  await page.evaluate(() => window.Module.zandolinPage.start(["--classic"]));
  await waitFor(page, () => window.Module.zandolinPage.shown > 0, "the classic game starts for touch");
  const touch = async (code, ms) => {
    const box = await (await page.$(`#touch button[data-code="${code}"]`)).boundingBox();
    const canvas = await (await page.$("#screen")).boundingBox();
    const inMargin = box.x + box.width <= canvas.x || box.x >= canvas.x + canvas.width;
    check(inMargin, `the ${code} control sits beside the picture, not on it`);
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(ms);
    await page.touchscreen.touchEnd();
  };
  await sleep(300);
  await touch("Enter", 100);
  await sleep(500);
  const before = await canvasHash(page);
  await touch("ArrowRight", 1200);
  await sleep(300);
  check((await canvasHash(page)) !== before, "touching Right moves the picture");
  const recording = await page.evaluate(() => {
    const p = window.Module.zandolinPage.newestRecording();
    return p ? window.Module.zandolinPage.readFile(p) : "";
  });
  check(/ down enter/.test(recording) && / down right/.test(recording) && / up right/.test(recording),
        "the touches are the game's keys in the session's recording");

  // --- Fullscreen on request: the bar's button, then F11 in the game.
  {
    await page.evaluate(() => window.Module.zandolinPage.start(["--classic"]));
    await waitFor(page, () => window.Module.zandolinPage.running, "the classic game starts for fullscreen");
    await page.click("#fullscreen");
    if (await waitFor(page, () => document.fullscreenElement !== null, "the Fullscreen button makes the page fullscreen", 5000)) {
      check(await page.evaluate(() => getComputedStyle(document.getElementById("bar")).display === "none"),
            "in fullscreen the bar gives the picture the whole screen");
    }
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => document.fullscreenElement === null, "fullscreen ends", 5000);
    await page.focus("#screen");
    await pressKey(page, "F11");
    await waitFor(page, () => document.fullscreenElement !== null, "F11 in the game makes the page fullscreen", 5000);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  }

  check(consoleErrors.length === 0, "no console errors" + (consoleErrors.length ? ": " + consoleErrors.join(" | ") : ""));

  // Each of the following is a first visit of its own (a fresh profile).
  const firstVisit = async (prepare) => {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.setViewport({ width: 1280, height: 800 });
    const errors = [];
    p.on("pageerror", (e) => errors.push(String(e)));
    if (prepare) await prepare(p);
    return { context, p, errors };
  };
  const message = (p) => p.evaluate(() => document.getElementById("message").textContent);

  // --- Pads through the Gamepad API: a pad of the standard layout, made up
  // before the page loads, moves the ball and opens the pause menu.
  {
    const { context, p, errors } = await firstVisit((q) => q.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                    timestamp: 0, buttons, axes: [0, 0, 0, 0] };
      Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: () => [pad, null, null, null] });
      window.testPad = (button, down) => {
        buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp = performance.now();
      };
    }));
    const padButton = async (button, ms) => {
      await p.evaluate((b) => window.testPad(b, true), button);
      await sleep(ms);
      await p.evaluate((b) => window.testPad(b, false), button);
    };
    await p.goto(base + "?test=1", { waitUntil: "load" });
    await waitFor(p, () => typeof window.Module?._zandolin_page_close === "function", "the page starts for the pad");
    await p.evaluate(() => window.Module.zandolinPage.start(["--full"]));
    await waitFor(p, () => window.Module.zandolinPage.shown > 0, "the full game starts for the pad");
    await sleep(500);
    await padButton(9, 150); // Start: Enter, the first stage
    await sleep(1500);
    const before = await canvasHash(p);
    await padButton(15, 1200); // the D-pad's right
    await sleep(300);
    const rolled = await canvasHash(p);
    check(rolled !== before, "the pad's right moves the picture");
    await padButton(8, 150); // Back: the pause menu
    await sleep(600);
    check((await canvasHash(p)) !== rolled, "the pad's Back changes the picture (the pause menu)");
    const recording = await p.evaluate(() => {
      const q = window.Module.zandolinPage.newestRecording();
      return q ? window.Module.zandolinPage.readFile(q) : "";
    });
    check(/ down enter/.test(recording) && / down right/.test(recording) && / up right/.test(recording) && / down esc/.test(recording),
          "the pad's buttons are the game's keys in the session's recording (Enter, Right, Esc)");
    check(errors.length === 0, "no page errors with a pad" + (errors.length ? ": " + errors.join(" | ") : ""));
    await context.close();
  }

  // --- The title music on a first visit: the game asks for it before the
  // page has fetched it (held back here), and it starts when it arrives.
  {
    const { context, p, errors } = await firstVisit(async (q) => {
      await q.setRequestInterception(true);
      q.on("request", (r) => {
        if (/\/music\/[^/]+\.ogg$/.test(r.url())) setTimeout(() => r.continue(), 1500);
        else r.continue();
      });
    });
    await p.goto(base, { waitUntil: "load" });
    if (await waitFor(p, () => window.Module?.zandolinPage?.shown > 0, "the first visit shows the title")) {
      check(await p.evaluate(() => window.Module.zandolinPage.sound.musicPosition() < 0),
            "the title music is not there before its fetch");
      await waitFor(p, () => window.Module.zandolinPage.sound.musicPosition() >= 0,
                    "the title music starts once fetched", 20000);
    }
    check(!/silent/.test(await message(p)), "no message that the music stays silent");
    check(errors.length === 0, "no page errors on a first visit" + (errors.length ? ": " + errors.join(" | ") : ""));
    await context.close();
  }

  // --- Storage refused (as private browsing may): said on the page, and the
  // game plays on.
  {
    const { context, p, errors } = await firstVisit((q) => q.evaluateOnNewDocument(() => {
      Object.defineProperty(IDBFactory.prototype, "open", {
        configurable: true,
        value() { throw new DOMException("The user denied permission to access the database.", "SecurityError"); },
      });
    }));
    await p.goto(base, { waitUntil: "load" });
    await waitFor(p, () => window.Module?.zandolinPage?.shown > 0, "the game plays without storage");
    const said = await message(p);
    check(/refused the page's storage/.test(said), `refused storage is said on the page ("${said}")`);
    check(errors.length === 0, "no page errors without storage" + (errors.length ? ": " + errors.join(" | ") : ""));
    await context.close();
  }

  // --- Opened from a file: the page says it needs a server.
  {
    const { context, p } = await firstVisit();
    await p.goto("file://" + path.join(pageDir, "zandolin.html"), { waitUntil: "load" });
    const said = await message(p);
    check(/through a web server/.test(said), `a page opened from a file says it needs a server ("${said}")`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`browser test: ${Math.round((Date.now() - started) / 1000)} s, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
