// Drives the web build in headless Chromium, as a player would: with a mouse
// on a desktop-sized page, and with touch on a phone-sized page at pixel
// ratio 3. Prints one line per check and "N passed, N failed" at the end;
// exits 1 when a check failed.
//
//   node run.mjs --page DIR --title-shot FILE [--chromium PATH] [--shots OUT]
//
// DIR holds escape-room.html and its .js, .wasm and .data; FILE is the
// desktop build's picture of the title screen at rest (the same frame), which
// the page's title must match block by block. The game's state is read
// through the page's test hook (er_query: read-only console queries). With
// --shots, screenshots of the title and of the first view are written to OUT.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((acc, a, i, all) => (a.startsWith("--") ? [...acc, [a.slice(2), all[i + 1]]] : acc), []),
);
const pageDir = path.resolve(args.page ?? "build-web");
const titleShot = args["title-shot"] ? fs.readFileSync(args["title-shot"]) : null;
const shotsDir = args.shots ? path.resolve(args.shots) : null;
const chromium = args.chromium ?? findOnPath(["chromium", "chromium-browser", "google-chrome"]);

function findOnPath(names) {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const n of names) {
      const p = path.join(dir, n);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error(`no ${names.join(" or ")} on PATH (or give --chromium)`);
}

// ---- A static server for the page, on the loopback address only. ----------
// As scripts/serve_web.py: the game at the folder's root, the compressed copy
// of a file to a browser that takes gzip. Tests make it fail a file on
// purpose (`failing`), and it counts what it sends (`sent`).
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
                ".png": "image/png", ".ogg": "audio/ogg" };
const failing = new Set();
// A next build of the page, as far as the offline copy can tell: its page
// and worker carry another version.
let nextBuild = false;
const buildVersion = fs.readFileSync(path.join(pageDir, "build-version.txt"), "utf8").trim();
const sent = { bytes: 0, files: {} };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  let rel = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, "");
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(pageDir, rel);
  if (failing.has(path.basename(file))) {
    res.writeHead(503).end("unavailable");
    return;
  }
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end("not found");
    return;
  }
  if (nextBuild && ["index.html", "sw.js"].includes(path.basename(file))) {
    const text = fs.readFileSync(file, "utf8").replaceAll(buildVersion, `${buildVersion}-next`);
    res.writeHead(200, { "Content-Type": types[path.extname(file)], "Cache-Control": "no-store" }).end(text);
    return;
  }
  const gz = `${file}.gz`;
  const zipped = /\bgzip\b/.test(req.headers["accept-encoding"] ?? "") && fs.existsSync(gz);
  const body = zipped ? gz : file;
  const size = fs.statSync(body).size;
  sent.bytes += size;
  sent.files[path.basename(file)] = (sent.files[path.basename(file)] ?? 0) + size;
  res.writeHead(200, {
    "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
    "Content-Length": size,
    ...(zipped ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : {}),
    "Cache-Control": "no-store",
  });
  fs.createReadStream(body).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const origin = `http://127.0.0.1:${server.address().port}`;
const pageUrl = `${origin}/`;

// ---- The browser: a fresh one for each profile, so that no state and no
// process of one run is seen by the next. -------------------------------------
const flags = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-gpu-sandbox",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
  "--autoplay-policy=user-gesture-required",
  // Nothing leaves this machine: every name but the loopback one fails here.
  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
let browser = null;
let userDataDir = null;
async function startBrowser() {
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "escape-web-"));
  browser = await puppeteer.launch({ executablePath: chromium, args: flags, userDataDir, headless: true });
}
async function stopBrowser() {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}

let passed = 0;
let failed = 0;
const figures = [];
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ` (${detail})` : ""}`);
  return ok;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Waits until fn() gives something true, bounded by the clock. The limit is
// generous (a loaded machine runs the page slowly) and only a page that never
// gets there meets it; the error names what was waited for.
async function until(what, fn, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The game's state through the page's hook.
// Empty until the game runs.
const query = (page, q) =>
  page.evaluate((s) => (window.Module?.calledRun ? Module.ccall("er_query", "string", ["string"], [s]) : ""), q);

// The centre of a shown object, in CSS pixels of the page: the logical screen
// (400 x 800, origin at its centre, y up) letterboxed into the canvas.
async function pagePoint(page, name) {
  const where = await query(page, `where ${name}`);
  const [x, y, shown] = where.split(" ");
  if (shown !== "shown") throw new Error(`${name} is not shown (${where})`);
  const { w, h } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const scale = Math.min(w / 400, h / 800);
  return { x: w / 2 + Number(x) * scale, y: h / 2 - Number(y) * scale };
}

// The game's frame and its game time in seconds.
async function gameClock(page) {
  const [, frame, micros] = (await query(page, "host")).split(" ");
  return { frame: Number(frame), seconds: Number(micros) / 1e6 };
}

// Waits until `seconds` of game time have passed: the game's clock, which
// a loaded machine slows, not the wall's.
async function gameSeconds(page, seconds) {
  const start = (await gameClock(page)).seconds;
  await until(`${seconds} s of game time`, async () => (await gameClock(page)).seconds - start >= seconds);
}

// Waits until the object is shown and has stood still for a few frames (a
// view's canvas moves to it a moment after the view changes).
async function standing(page, name) {
  let last = "";
  let since = 0;
  await until(`${name} shown and standing still`, async () => {
    const where = await query(page, `where ${name}`);
    const { frame } = await gameClock(page);
    if (where !== last || !where.endsWith(" shown")) {
      last = where;
      since = frame;
      return false;
    }
    return frame - since >= 3;
  });
}

// Closes the full-screen advert that may come up on the way into the game.
async function closeAdvert(page, profile) {
  await gameSeconds(page, 0.7); // it comes up half a second after the tap that leads in
  if ((await query(page, "where AdScreen")).endsWith(" hidden")) return;
  await until("the advert's close control", async () => (await query(page, "where AdClose")).endsWith(" shown"));
  await tap(page, profile, "AdClose");
  await until("the advert closed", async () => (await query(page, "where AdScreen")).endsWith(" hidden"));
}

async function tap(page, profile, name) {
  const p = await pagePoint(page, name);
  if (profile.touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// Average colours of a grid of blocks over a rectangle of a PNG, decoded by
// the browser itself.
async function blocks(page, pngBase64, rect, cols, rows) {
  return page.evaluate(
    async (b64, r, c, n) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const cv = document.createElement("canvas");
      cv.width = img.width;
      cv.height = img.height;
      const g = cv.getContext("2d");
      g.drawImage(img, 0, 0);
      const rr = r ?? { x: 0, y: 0, w: img.width, h: img.height };
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const out = [];
      for (let by = 0; by < n; by++)
        for (let bx = 0; bx < c; bx++) {
          const x0 = Math.round(rr.x + (bx * rr.w) / c), x1 = Math.round(rr.x + ((bx + 1) * rr.w) / c);
          const y0 = Math.round(rr.y + (by * rr.h) / n), y1 = Math.round(rr.y + ((by + 1) * rr.h) / n);
          let s = [0, 0, 0], k = 0;
          for (let y = y0; y < y1; y++)
            for (let x = x0; x < x1; x++) {
              const i = (y * img.width + x) * 4;
              s[0] += d[i];
              s[1] += d[i + 1];
              s[2] += d[i + 2];
              k++;
            }
          out.push(s.map((v) => v / Math.max(1, k)));
        }
      return { width: img.width, height: img.height, blocks: out };
    },
    pngBase64,
    rect,
    cols,
    rows,
  );
}

// CPU time of every process of this browser, in seconds (Linux /proc).
function browserCpuSeconds() {
  const tick = 100; // USER_HZ
  let total = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes(userDataDir)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(f[11]) + Number(f[12])) / tick;
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}

const profiles = [
  { name: "desktop 450x900, mouse", width: 450, height: 900, dpr: 1, touch: false },
  { name: "phone 390x844 at pixel ratio 3, touch", width: 390, height: 844, dpr: 3, touch: true, mobile: true },
];

// CPU share of the browser's processes over a few seconds.
async function cpuShare(seconds) {
  const cpu0 = browserCpuSeconds();
  const t0 = Date.now();
  await sleep(seconds * 1000);
  return (browserCpuSeconds() - cpu0) / ((Date.now() - t0) / 1000);
}

// The page's notice toast: the picture it shows, or "" while it is hidden.
async function notice(page) {
  if ((await query(page, "active SaveNotice")) !== "1") return "";
  return query(page, "sprite SaveNotice");
}

// From the title into the game scene (New game or Continue), the advert closed.
async function enterGame(page, profile, button) {
  await until("the title at rest", async () => (await query(page, "active Fadeinwall")) === "0");
  await tap(page, profile, button);
  await until("the game scene", async () => (await query(page, "scene")) === "GameScene");
  await closeAdvert(page, profile);
}

// Picks up the matchbox (item 1) on the desk, from the first view.
async function pickUpMatchbox(page, profile) {
  await tap(page, profile, "Hot_AATukue");
  await until("the desk", async () => (await query(page, "get MoveManager.wallNo")) === "TUKUE");
  await standing(page, "Item1_Ari");
  await tap(page, profile, "Item1_Ari");
  await until("the matchbox picked up", async () => (await query(page, "get ItemManager.haveItem1")) === "1");
}

// A page of its own browser context (no state shared with the main run's).
async function freshPage(profile, setup) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: profile.width, height: profile.height, deviceScaleFactor: profile.dpr,
                           hasTouch: profile.touch, isMobile: !!profile.mobile });
  await page.evaluateOnNewDocument(() => {
    window.erArguments = ["--set", "ads.interstitial_seconds=1", "--set", "privacy.host=127.0.0.1:9"];
  });
  if (setup) await setup(page);
  return { context, page };
}

for (const profile of profiles) {
  const tag = `[${profile.name}]`;
  await startBrowser();
  const context = browser.defaultBrowserContext();
  // Errors fail the run at any time; warnings before the first touch too
  // (after it, the browser's word on its sound interface is only reported).
  const errors = [];
  const laterWarnings = new Set();
  let touched = false;
  async function watch(p) {
    p.on("console", (m) => {
      if (m.type() === "error") errors.push(`error: ${m.text()}`);
      else if (m.type() === "warn" || m.type() === "warning") {
        if (touched) laterWarnings.add(m.text());
        else errors.push(`warning before the first touch: ${m.text()}`);
      }
    });
    p.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
    // A request the browser itself cancels while the page reloads or closes
    // (net::ERR_ABORTED) is no failure of the page's.
    p.on("requestfailed", (r) => {
      const why = r.failure()?.errorText ?? "";
      if (why !== "net::ERR_ABORTED") errors.push(`request failed: ${r.url()} (${why})`);
    });
    await p.setViewport({ width: profile.width, height: profile.height, deviceScaleFactor: profile.dpr,
                          hasTouch: profile.touch, isMobile: !!profile.mobile });
    // The interstitial offers its close control after 1 s instead of 5.
    await p.evaluateOnNewDocument(() => {
      window.erArguments = ["--set", "ads.interstitial_seconds=1", "--set", "privacy.host=127.0.0.1:9"];
    });
  }
  // On a slow line the loading bar fills as the code and the data arrive (a
  // context of its own, so that this load leaves nothing behind).
  if (!profile.touch) {
    const slow = await browser.createBrowserContext();
    const p = await slow.newPage();
    const cdp = await p.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 1e6 });
    const loading = p.goto(pageUrl, { waitUntil: "load" }).catch(() => {});
    const widths = [];
    for (let i = 0; i < 100; i++) {
      await sleep(100);
      const w = await p.evaluate(() => {
        const el = document.getElementById("fill");
        const gone = document.getElementById("loading")?.className === "gone";
        return el ? (gone ? "gone" : parseFloat(el.style.width || "0")) : null;
      }).catch(() => null);
      if (w === "gone") break;
      if (w !== null) widths.push(w);
    }
    await loading;
    const between = widths.filter((w) => w > 5 && w < 95).length;
    const rising = widths.every((w, i) => i === 0 || w >= widths[i - 1]);
    check(`${tag} the loading bar fills as the page downloads`, between >= 3 && rising,
          widths.map((w) => Math.round(w)).join(" "));
    await slow.close();
  }

  let page = await context.newPage();
  await watch(page);
  try {
    await page.goto(pageUrl, { waitUntil: "load" });
    const firstFrame = await until("the first drawn frame", () => page.evaluate(() => Module.erFirstFrameAt));
    figures.push(`${tag} page load to first drawn frame: ${Math.round(firstFrame)} ms`);
    check(`${tag} the loading bar is gone once the game draws`,
          await page.evaluate(() => getComputedStyle(document.getElementById("loading")).display === "none"));

    const persisted = await until("the answer on persistent storage",
                                  () => page.evaluate(() => typeof Module.erPersisted === "boolean")).catch(() => false);
    check(`${tag} the page asked the browser to keep its storage`, persisted);

    // The canvas fills the page at the device's pixel ratio, and the page
    // neither scrolls nor selects text.
    const layout = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { cw: c.width, ch: c.height, w: innerWidth, h: innerHeight,
               scroll: document.scrollingElement.scrollHeight, select: getComputedStyle(document.body).userSelect,
               touch: getComputedStyle(c).touchAction,
               viewport: document.querySelector("meta[name=viewport]").content };
    });
    check(`${tag} the canvas has one pixel per device pixel of the page`,
          layout.cw === profile.width * profile.dpr && layout.ch === profile.height * profile.dpr,
          `${layout.cw}x${layout.ch}`);
    check(`${tag} no page scroll, text selection or pinch-zoom`,
          layout.scroll <= layout.h && layout.select === "none" && layout.touch === "none" &&
            /user-scalable=no/.test(layout.viewport),
          JSON.stringify(layout));

    // The title at rest: its fade-in done (2.5 s) and the banner loaded.
    await until("the title at rest", async () => (await query(page, "active Fadeinwall")) === "0");
    await until("the banner", async () => (await query(page, "where AdBannerStrip")).endsWith(" shown"));
    await sleep(300);
    check(`${tag} no sound device before the first touch`,
          await page.evaluate(() => !(Module.SDL2 && Module.SDL2.audioContext) && Module.erMusic.states().music === "none"));
    const shot = await page.screenshot({ encoding: "base64", type: "png" });
    const keep = (name, b64) =>
      shotsDir && fs.writeFileSync(path.join(shotsDir, `${profile.width}x${profile.height}-${name}.png`), b64, "base64");
    if (shotsDir) fs.mkdirSync(shotsDir, { recursive: true });
    keep("title", shot);
    // The logical screen inside the canvas, in screenshot pixels.
    const W = profile.width * profile.dpr, H = profile.height * profile.dpr;
    const scale = Math.min(W / 400, H / 800);
    const screen = { x: (W - 400 * scale) / 2, y: (H - 800 * scale) / 2, w: 400 * scale, h: 800 * scale };
    const web = await blocks(page, shot, screen, 9, 18);
    const distinct = new Set(web.blocks.map((b) => b.map((v) => Math.round(v / 16)).join(","))).size;
    check(`${tag} the title is drawn (a picture, not a plain fill)`, distinct >= 12, `${distinct} distinct blocks`);
    if (screen.y >= 4) {
      const bars = await blocks(page, shot, { x: 0, y: 0, w: W, h: Math.floor(screen.y) }, 4, 1);
      check(`${tag} the letterbox bars are black`, bars.blocks.every((b) => b.every((v) => v < 8)));
    }
    if (titleShot) {
      const desk = await blocks(page, titleShot.toString("base64"), null, 9, 18);
      let worst = 0;
      for (let i = 0; i < web.blocks.length; i++)
        for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(web.blocks[i][c] - desk.blocks[i][c]));
      check(`${tag} the title matches the desktop build's, block by block`, worst < 24,
            `largest difference ${worst.toFixed(1)} of 255`);
    }

    // Installable: the browser's own check passes, with our icons.
    const installErrors = (await (await page.createCDPSession()).send("Page.getInstallabilityErrors"))
      .installabilityErrors;
    check(`${tag} the manifest passes the browser's installability check`, installErrors.length === 0,
          JSON.stringify(installErrors));
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const icons = [];
      for (const i of m.icons) {
        const img = new Image();
        img.src = i.src;
        await img.decode();
        icons.push(`${i.sizes}=${img.naturalWidth}x${img.naturalHeight}`);
      }
      return { ...m, icons };
    });
    check(`${tag} the manifest: names, our 192 and 512 px icons, full screen, portrait, colours`,
          manifest.name && manifest.short_name && manifest.icons.join() === "192x192=192x192,512x512=512x512" &&
            ["fullscreen", "standalone"].includes(manifest.display) && manifest.orientation === "portrait" &&
            manifest.theme_color && manifest.background_color,
          JSON.stringify(manifest));

    // A still screen draws nothing and costs almost nothing.
    await until("a still screen", async () => (await query(page, "drawn")).endsWith(" still")).catch(() => 0);
    const drawn0 = await query(page, "drawn");
    const share = await cpuShare(5);
    const drawn1 = await query(page, "drawn");
    check(`${tag} a still screen draws nothing`, drawn0 === drawn1 && drawn1.endsWith(" still"), `${drawn0} -> ${drawn1}`);
    figures.push(`${tag} still title: the browser's processes use ${(share * 100).toFixed(1)} % of a core`);
    touched = true;

    // The privacy page opens in a new tab; the game stays.
    const opened = new Promise((ok) => browser.once("targetcreated", (t) => ok(t)));
    await tap(page, profile, "PrivacyButton");
    const target = await Promise.race([opened, sleep(30000).then(() => null)]);
    check(`${tag} the privacy page opens in a new tab`,
          target && target.url().endsWith("/blog-entry-115.html") && page.url() === pageUrl,
          target ? target.url() : "no tab");
    if (target) await (await target.page())?.close();

    // New game reaches the game scene; the first touch opened the sound.
    await tap(page, profile, "NewGameButton");
    await until("the game scene", async () => (await query(page, "scene")) === "GameScene");
    check(`${tag} New game reaches the game scene`, true);
    // The music plays through the page's audio; the effects' mixer opened.
    const audio = await until("the music", () => page.evaluate(() => {
      const s = Module.erMusic.states();
      return s.music === "running" && s.playing >= 1 && Module.SDL2?.audioContext ? s : null;
    })).catch(() => null);
    check(`${tag} sound runs after the first touch: the music plays`, !!audio,
          JSON.stringify(await page.evaluate(() => Module.erMusic.states())));
    await closeAdvert(page, profile);

    // A tap on a hotspot changes the view.
    const before = await query(page, "get MoveManager.wallNo");
    await tap(page, profile, "Hot_AATukue");
    const after = await until("a new view", async () => {
      const v = await query(page, "get MoveManager.wallNo");
      return v !== before ? v : null;
    }).catch(() => before);
    check(`${tag} a tap on a hotspot changes the view`, after !== before, `${before} -> ${after}`);
    await sleep(500);
    keep("view", await page.screenshot({ encoding: "base64", type: "png" }));
    await until("a still screen", async () => (await query(page, "drawn")).endsWith(" still")).catch(() => 0);
    figures.push(`${tag} still game view: the browser's processes use ${((await cpuShare(5)) * 100).toFixed(1)} % of a core`);

    // The browser's Back is the game's back control: from the desk back to
    // the room, and the page stays. Esc does the same.
    await page.goBack().catch(() => null);
    const afterBack = await until("the view back", async () => {
      const v = await query(page, "get MoveManager.wallNo");
      return v === before ? v : null;
    }).catch(() => "");
    check(`${tag} the browser's Back taps the game's back control`, afterBack === before && page.url() === pageUrl,
          `${after} -> ${afterBack || (await query(page, "get MoveManager.wallNo"))}, ${page.url()}`);
    await tap(page, profile, "Hot_AATukue");
    await until("the desk", async () => (await query(page, "get MoveManager.wallNo")) === "TUKUE");
    await page.keyboard.press("Escape");
    const afterEsc = await until("the view back", async () => {
      const v = await query(page, "get MoveManager.wallNo");
      return v === before ? v : null;
    }).catch(() => "");
    check(`${tag} Escape taps the back control`, afterEsc === before);
    await tap(page, profile, "Hot_AATukue");
    await until("the desk", async () => (await query(page, "get MoveManager.wallNo")) === "TUKUE");

    // Another tab in front: the game stands still (no loop callbacks, no
    // frames, its clock stopped) and its sound is suspended; back in front,
    // it goes on from where it stood.
    const other = await browser.newPage();
    await other.bringToFront();
    // The game's own word that it has stood still, then two seconds.
    await until("the game paused", async () => (await query(page, "host")).endsWith(" hidden")).catch(() => null);
    const h0 = (await query(page, "host")).split(" ");
    await sleep(2000);
    const h1 = (await query(page, "host")).split(" ");
    const sound = await page.evaluate(() => Module.erMusic.states());
    check(`${tag} hidden: no loop callback, no frame, the game clock stopped`,
          h1[3] === "hidden" && h0.join() === h1.join(), `${h0.join(" ")} -> ${h1.join(" ")}`);
    check(`${tag} hidden: the music and the effects are suspended`,
          sound.music === "suspended" && ["suspended", "none"].includes(sound.effects), JSON.stringify(sound));
    const shownAt = Date.now();
    await page.bringToFront();
    await other.close();
    await until("the page shown", async () => (await query(page, "host")).endsWith(" shown")).catch(() => null);
    await sleep(1000);
    // A loaded machine may run no frame in that second: the frames that ran
    // are counted once there is one, against the time since it was shown.
    const h2 = await until("a frame after the page was shown", async () => {
      const h = (await query(page, "host")).split(" ");
      return Number(h[1]) > Number(h1[1]) ? h : null;
    }).catch(async () => (await query(page, "host")).split(" "));
    const ranFor = (Date.now() - shownAt) / 1000;
    const framesSince = Number(h2[1]) - Number(h1[1]);
    const resumed = await until("the music again", () => page.evaluate(() => Module.erMusic.states().music === "running"))
      .catch(() => false);
    check(`${tag} shown again: the game goes on from the frame it stood at, with its music`,
          framesSince > 0 && framesSince <= Math.ceil(ranFor * 60) + 5 && resumed,
          `frame ${h1[1]} -> ${h2[1]} in ${ranFor.toFixed(1)} s`);

    // Pick up the matchbox; one second later the page is reloaded.
    await tap(page, profile, "Item1_Ari");
    await until("the item picked up", async () => (await query(page, "get ItemManager.haveItem1")) === "1");
    await sleep(1000);
    await page.reload({ waitUntil: "load" });
    await until("the first drawn frame after the reload", () => page.evaluate(() => Module.erFirstFrameAt));
    await until("the title at rest", async () => (await query(page, "active Fadeinwall")) === "0");
    check(`${tag} after a reload the title knows the saved game`, (await query(page, "get TitleManager.Date2")) === "1");
    await tap(page, profile, "ContinueButton");
    await until("the game scene", async () => (await query(page, "scene")) === "GameScene");
    check(`${tag} Continue restores the save: the item picked up before the reload`,
          (await query(page, "get ItemManager.haveItem1")) === "1");
    check(`${tag} the save folder holds the store`,
          (await page.evaluate(() => Module.erSave.files())).some((f) => f.startsWith("prefs.sqlite ")),
          (await page.evaluate(() => Module.erSave.files())).join(", "));

    // Writes asked for while one is in flight fold into one more write.
    const writes = await page.evaluate(async () => {
      const s = Module.erSave.state;
      await new Promise((ok) => (function wait() { s.busy ? setTimeout(wait, 10) : ok(); })());
      const before = s.writes;
      for (let i = 0; i < 5; i++) Module.erSave.persist();
      await new Promise((ok) => (function wait() { s.busy || s.again ? setTimeout(wait, 10) : ok(); })());
      return s.writes - before;
    });
    check(`${tag} five writes asked for at once make two writes`, writes === 2, `${writes}`);

    // When the page is hidden (another tab, the phone's home screen), the
    // folder is written at once.
    const onHide = await page.evaluate(async () => {
      const s = Module.erSave.state;
      const before = s.writes;
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      const asked = s.busy;
      delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange")); // shown again: the game goes on
      await new Promise((ok) => (function wait() { s.busy || s.again ? setTimeout(wait, 10) : ok(); })());
      return { asked, written: s.writes - before };
    });
    check(`${tag} hiding the page writes the save folder`, onHide.asked && onHide.written === 1, JSON.stringify(onHide));

    // The tab is closed one second after a pickup; a new tab continues.
    await closeAdvert(page, profile);
    await tap(page, profile, "Hot_AATukue");
    await until("the desk", async () => (await query(page, "get MoveManager.wallNo")) === "TUKUE");
    await tap(page, profile, "Hot_AAKohi");
    await until("the coffee cup", async () => (await query(page, "get MoveManager.wallNo")) !== "TUKUE");
    await standing(page, "Item2_Ari"); // the view canvas moves to it a moment later
    await tap(page, profile, "Item2_Ari");
    await until("the bulb picked up", async () => (await query(page, "get ItemManager.haveItem2")) === "1");
    await sleep(1000);
    await page.close();
    page = await context.newPage();
    await watch(page);
    await page.goto(pageUrl, { waitUntil: "load" });
    await until("the title at rest", async () => (await query(page, "active Fadeinwall")) === "0");
    await tap(page, profile, "ContinueButton");
    await until("the game scene", async () => (await query(page, "scene")) === "GameScene");
    check(`${tag} after the tab was closed, Continue restores both items`,
          (await query(page, "get ItemManager.haveItem1")) === "1" &&
            (await query(page, "get ItemManager.haveItem2")) === "1");
    check(`${tag} no error on the page, and no warning before the first touch`, errors.length === 0,
          errors.slice(0, 3).join(" | "));
  } catch (e) {
    check(`${tag} ${e.message}`, false, errors.slice(0, 3).join(" | "));
  }
  // A second visit with no network: the offline copy starts the game and
  // it plays.
  try {
    const ready = await page.evaluate(() =>
      Promise.race([navigator.serviceWorker.ready.then((r) => !!r.active), new Promise((ok) => setTimeout(() => ok(false), 30000))]));
    check(`${tag} the offline copy is installed after one visit`, ready);
    const offline = await context.newPage();
    await watch(offline);
    await offline.setOfflineMode(true);
    await offline.goto(pageUrl, { waitUntil: "load" });
    const at = await until("the first drawn frame offline", () => offline.evaluate(() => Module.erFirstFrameAt));
    figures.push(`${tag} a second visit offline: first drawn frame after ${Math.round(at)} ms`);
    await enterGame(offline, profile, "ContinueButton");
    const v0 = await query(offline, "get MoveManager.wallNo");
    await tap(offline, profile, "Hot_AATukue");
    const v1 = await until("a new view", async () => {
      const v = await query(offline, "get MoveManager.wallNo");
      return v !== v0 ? v : null;
    }).catch(() => v0);
    check(`${tag} offline, the second visit starts and plays`, v1 !== v0 && (await query(offline, "get ItemManager.haveItem1")) === "1",
          `${v0} -> ${v1}`);
    await offline.close();
  } catch (e) {
    check(`${tag} offline: ${e.message}`, false);
  }

  // A new build replaces the offline copy whole: its worker waits until no
  // page of the old build is open, then the old build's cache is gone and
  // the page is the new build's.
  if (!profile.mobile) {
    try {
      nextBuild = true;
      const p1 = await context.newPage();
      await p1.goto(pageUrl, { waitUntil: "load" });
      const waiting = await until("the next build's worker", () => p1.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r?.update().catch(() => {});
        return !!(r && r.waiting);
      }), 30000).catch(() => false);
      const oldPage = await p1.evaluate(() => erBuild.version);
      for (const p of await browser.pages()) await p.close();
      let after = null;
      for (let i = 0; i < 10; i++) {
        // The waiting worker takes over once the old build's pages are gone
        // (a page that is open keeps the old one).
        const p2 = await context.newPage();
        await p2.goto(pageUrl, { waitUntil: "load" });
        await until("the first drawn frame", () => p2.evaluate(() => Module.erFirstFrameAt));
        after = await p2.evaluate(async () => ({ version: erBuild.version, caches: await caches.keys() }));
        await p2.close();
        if (after.version !== buildVersion && after.caches.length === 1) break;
        await sleep(500);
      }
      check(`${tag} a new build replaces the offline copy whole, once the old page is closed`,
            waiting && oldPage === buildVersion && after.version === `${buildVersion}-next` &&
              after.caches.join() === `escape-room-${buildVersion}-next`,
            `${oldPage} -> ${JSON.stringify(after)}`);
    } catch (e) {
      check(`${tag} a new build: ${e.message}`, false);
    } finally {
      nextBuild = false;
    }
  }

  // Saving when IndexedDB cannot be opened (a private window): the notice,
  // then, once it opens again, the retried write keeps the game.
  try {
    const { context: c, page: p } = await freshPage(profile, (pg) => pg.evaluateOnNewDocument(() => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...a) {
        if (localStorage.getItem("erBlockIdb") === "1") throw new DOMException("blocked here", "InvalidStateError");
        return open.apply(this, a);
      };
    }));
    await p.goto(`${origin}/manifest.webmanifest`);
    await p.evaluate(() => localStorage.setItem("erBlockIdb", "1"));
    await p.goto(pageUrl, { waitUntil: "load" });
    const shown = await until("the notice", async () => (await notice(p)) === "save_notice_unavailable")
      .catch(() => false);
    check(`${tag} IndexedDB blocked: "Progress can't be saved" is shown`, shown, await notice(p));
    await enterGame(p, profile, "NewGameButton");
    await pickUpMatchbox(p, profile);
    await p.evaluate(() => localStorage.removeItem("erBlockIdb"));
    const back = await until("the notice of saving again", async () => (await notice(p)) === "save_notice_resumed", 30000)
      .catch(() => false);
    check(`${tag} IndexedDB open again: "Progress is being saved again" is shown`, back,
          JSON.stringify(await p.evaluate(() => Module.erSave.state)));
    await p.reload({ waitUntil: "load" });
    await enterGame(p, profile, "ContinueButton");
    check(`${tag} after the retried write, a reload keeps the game`, (await query(p, "get ItemManager.haveItem1")) === "1");
    await c.close();
  } catch (e) {
    check(`${tag} IndexedDB blocked: ${e.message}`, false);
  }

  // A full disk: the notice; the save written before stays, and once there
  // is room again the retried write saves the rest. (Chromium's own quota
  // override does not reach IndexedDB's writes, so the page is given what a
  // full origin does: a write refused with QuotaExceededError, or, as seen
  // with a tiny quota, a write that never finishes.)
  for (const [what, how, shows] of [["a full quota (the write is refused)", "refuse", "save_notice_disk_full"],
                                    ["a write that never finishes", "hang", "save_notice_unavailable"]]) {
    try {
      const { context: c, page: p } = await freshPage(profile, (pg) => pg.evaluateOnNewDocument(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...a) {
          if (window.erFull === "refuse") throw new DOMException("the origin's quota is used up", "QuotaExceededError");
          return put.apply(this, a);
        };
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (...a) {
          const tx = transaction.apply(this, a);
          if (window.erFull === "hang" && a[1] === "readwrite") setTimeout(() => tx.abort(), 0);
          return tx;
        };
      }));
      await p.goto(pageUrl, { waitUntil: "load" });
      await enterGame(p, profile, "NewGameButton");
      await pickUpMatchbox(p, profile);
      await until("the matchbox saved", () => p.evaluate(() => {
        const s = Module.erSave.state;
        return s.writes > 0 && !s.busy && !s.again && s.status === 0;
      }));
      await p.evaluate((h) => { window.erFull = h; }, how);
      await tap(p, profile, "Hot_AAKohi");
      await until("the coffee cup", async () => (await query(p, "get MoveManager.wallNo")) !== "TUKUE");
      await standing(p, "Item2_Ari");
      await tap(p, profile, "Item2_Ari");
      const full = await until("the notice", async () => (await notice(p)) === shows).catch(() => false);
      check(`${tag} ${what}: "Progress can't be saved" is shown`, full,
            JSON.stringify(await p.evaluate(() => Module.erSave.state)));
      // What IndexedDB holds still has the matchbox: a second tab reads it.
      const second = await c.newPage();
      await second.goto(pageUrl, { waitUntil: "load" });
      await until("the title at rest", async () => (await query(second, "active Fadeinwall")) === "0");
      const kept = [await query(second, "pref get KEY_HAVEITEM1"), await query(second, "pref get KEY_HAVEITEM2")];
      await second.close();
      await p.evaluate(() => { window.erFull = ""; });
      const back = await until("the notice of saving again", async () => (await notice(p)) === "save_notice_resumed", 30000)
        .catch(() => false);
      check(`${tag} ${what}: the earlier save stays; then "Progress is being saved again"`,
            kept[0] === "1" && kept[1] !== "1" && back, `saved while failing: ${kept.join(" ")}`);
      await p.reload({ waitUntil: "load" });
      await enterGame(p, profile, "ContinueButton");
      check(`${tag} ${what}: after the retried write, a reload keeps both items`,
            (await query(p, "get ItemManager.haveItem1")) === "1" && (await query(p, "get ItemManager.haveItem2")) === "1");
      await c.close();
    } catch (e) {
      check(`${tag} ${what}: ${e.message}`, false);
    }
  }

  if (profile.mobile) {
    // A notch (47 px) and a home indicator (34 px): the picture stays inside.
    try {
      const { context: c, page: p } = await freshPage(profile);
      const cdp = await p.createCDPSession();
      await cdp.send("Emulation.setSafeAreaInsetsOverride",
                     { insets: { top: 47, topMax: 47, bottom: 34, bottomMax: 34, left: 0, leftMax: 0, right: 0, rightMax: 0 } });
      await p.goto(pageUrl, { waitUntil: "load" });
      await until("the first drawn frame", () => p.evaluate(() => Module.erFirstFrameAt));
      const box = await p.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, h: document.getElementById("canvas").height, inner: innerHeight };
      });
      check(`${tag} a notch: the canvas lies inside the safe area, at full resolution`,
            box.top === 47 && box.bottom === box.inner - 34 && box.h === (box.inner - 81) * profile.dpr, JSON.stringify(box));
      await c.close();
    } catch (e) {
      check(`${tag} a notch: ${e.message}`, false);
    }
  }

  // Sideways: a phone shows the card; a tablet and a desktop window stay
  // letterboxed.
  try {
    const cases = profile.mobile
      ? [["a phone in landscape", { width: 844, height: 390, touch: true }, true],
         ["a tablet in landscape", { width: 1024, height: 768, touch: true }, false]]
      : [["a wide desktop window", { width: 900, height: 450, touch: false }, false]];
    for (const [what, size, card] of cases) {
      const { context: c, page: p } = await freshPage({ ...profile, ...size, mobile: size.touch });
      await p.goto(pageUrl, { waitUntil: "load" });
      const shownCard = await p.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
      check(`${tag} ${what}: ${card ? "the turn-your-phone card" : "no card"}`, shownCard === card);
      await c.close();
    }
  } catch (e) {
    check(`${tag} landscape: ${e.message}`, false);
  }

  // A download that fails shows Retry; Retry starts the game.
  if (!profile.mobile) {
    for (const file of ["escape-room.js", "escape-room.wasm", "escape-room.data"]) {
      try {
        const { context: c, page: p } = await freshPage(profile);
        failing.add(file);
        await p.goto(pageUrl, { waitUntil: "load" });
        const retry = await until("Retry", () => p.evaluate(() =>
          getComputedStyle(document.getElementById("retry")).display !== "none")).catch(() => false);
        const text = await p.evaluate(() => document.getElementById("status").textContent);
        failing.delete(file);
        check(`${tag} ${file} fails: a plain message and Retry`, retry && /could not be loaded/.test(text), text);
        await p.click("#retry");
        const started = await until("the first drawn frame", () => p.evaluate(() => Module.erFirstFrameAt))
          .catch(() => false);
        check(`${tag} ${file} fails: Retry starts the game`, !!started);
        await c.close();
      } catch (e) {
        failing.clear();
        check(`${tag} ${file} fails: ${e.message}`, false);
      }
    }
  }
  for (const w of laterWarnings) figures.push(`${tag} the browser warned after the first touch: ${w}`);
  await stopBrowser();
}

const wasm = fs.statSync(path.join(pageDir, "escape-room.wasm")).size;
const gz = execFileSync("gzip", ["-9", "-c", path.join(pageDir, "escape-room.wasm")], { maxBuffer: 1 << 26 }).length;
figures.push(`escape-room.wasm: ${(wasm / 1e6).toFixed(2)} MB, ${(gz / 1e6).toFixed(2)} MB gzipped`);
for (const f of figures) console.log(f);

server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
