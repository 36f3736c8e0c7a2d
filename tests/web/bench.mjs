// The web page's speed, in headless Chromium (a benchmark, not a test: it
// prints figures beside their goals and fails on nothing).
//
//   node bench.mjs --page DIR [--chromium PATH] [--runs N]
//
// - transfer at the first visit: what the server sends, compressed, until the
//   page has its offline copy and the music it fetches after start-up;
// - a second visit offline: page load to the first drawn frame (desktop);
// - the first drawn frame on the phone profile, online, no throttling;
// - a still game view with the music playing: CPU of the browser's processes;
// - while hidden: main-loop callbacks, the audio's state and the CPU.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((acc, a, i, all) => (a.startsWith("--") ? [...acc, [a.slice(2), all[i + 1]]] : acc), []),
);
const pageDir = path.resolve(args.page ?? "build-web");
const runs = Number(args.runs ?? 3);
const chromium = args.chromium ?? ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find((p) => fs.existsSync(p));

// The page's folder, served as scripts/serve_web.py serves it, counting bytes.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png", ".ogg": "audio/ogg" };
let sent = 0;
const server = http.createServer((req, res) => {
  let rel = path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(pageDir, rel);
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  const zipped = /\bgzip\b/.test(req.headers["accept-encoding"] ?? "") && fs.existsSync(`${file}.gz`);
  const body = zipped ? `${file}.gz` : file;
  const size = fs.statSync(body).size;
  sent += size;
  res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream", "Content-Length": size,
                       "Cache-Control": "no-cache", ...(zipped ? { "Content-Encoding": "gzip" } : {}) });
  fs.createReadStream(body).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
               "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--autoplay-policy=user-gesture-required", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const desktop = { width: 450, height: 900, deviceScaleFactor: 1 };
const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function until(fn, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out");
    await sleep(50);
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let dir = null;
async function launch() {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "escape-bench-"));
  return puppeteer.launch({ executablePath: chromium, args: flags, userDataDir: dir, headless: true });
}
// CPU seconds of each of the browser's processes, by kind (--type=...).
function cpuByKind() {
  const out = {};
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes(dir)) continue;
      const kind = (/--type=([a-z-]+)/.exec(cmd)?.[1] ?? "browser") + (/--utility-sub-type=([a-z.]+)/.exec(cmd)?.[1] ?? "");
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      out[kind] = (out[kind] ?? 0) + (Number(f[11]) + Number(f[12])) / 100;
    } catch {
      // gone meanwhile
    }
  }
  return out;
}
function cpuSeconds() {
  let total = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(dir)) continue;
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      total += (Number(f[11]) + Number(f[12])) / 100;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}
async function cpuShare(seconds) {
  const c0 = cpuSeconds(), t0 = Date.now();
  await sleep(seconds * 1000);
  return (cpuSeconds() - c0) / ((Date.now() - t0) / 1000);
}
const query = (p, q) =>
  p.evaluate((s) => (window.Module?.calledRun ? Module.ccall("er_query", "string", ["string"], [s]) : ""), q);
async function tapObject(p, name, touch) {
  const [x, y] = (await query(p, `where ${name}`)).split(" ").map(Number);
  const { w, h } = await p.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const k = Math.min(w / 400, h / 800);
  if (touch) await p.touchscreen.tap(w / 2 + x * k, h / 2 - y * k);
  else await p.mouse.click(w / 2 + x * k, h / 2 - y * k);
}
const firstFrame = (p) => until(() => p.evaluate(() => Module.erFirstFrameAt));
const lines = [];
const report = (what, value, goal) => {
  lines.push(`${what}: ${value}${goal ? `   (goal ${goal})` : ""}`);
  console.log(lines.at(-1));
};

// Transfer at the first visit, then second visits offline (desktop).
{
  const browser = await launch();
  const p = await browser.newPage();
  await p.setViewport(desktop);
  sent = 0;
  await p.goto(url, { waitUntil: "load" });
  await firstFrame(p);
  await until(() => p.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active)));
  await sleep(1500); // the browser's own look at the manifest and icons
  report("transfer at the first visit, compressed", `${(sent / 1e6).toFixed(2)} MB`, "<= 4.5 MB");
  const times = [], steps = [];
  for (let i = 0; i < runs; i++) {
    const q = await browser.newPage();
    await q.setViewport(desktop);
    await q.setOfflineMode(true);
    await q.goto(url, { waitUntil: "load" });
    times.push(await firstFrame(q));
    steps.push(await q.evaluate(() => `fetched ${Math.round(Module.erLoadedAt)}, runtime ${Math.round(Module.erRuntimeAt)}`));
    await q.close();
  }
  report("a second visit offline, desktop: first drawn frame", `${Math.round(median(times))} ms (median of ${runs}: ${times.map(Math.round).join(", ")}; ${steps.join("; ")} ms)`, "<= 500 ms");
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

// The phone profile's first drawn frame, online, nothing cached.
{
  const times = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    const p = await browser.newPage();
    await p.setViewport(phone);
    await p.goto(url, { waitUntil: "load" });
    times.push(await firstFrame(p));
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  report("phone, online: first drawn frame", `${Math.round(median(times))} ms (median of ${runs}: ${times.map(Math.round).join(", ")})`, "<= 1000 ms");
}

// A still game view with the music playing, then hidden (desktop).
{
  const browser = await launch();
  const p = await browser.newPage();
  await p.setViewport(desktop);
  await p.evaluateOnNewDocument(() => { window.erArguments = ["--set", "ads.interstitial_seconds=1"]; });
  await p.goto(url, { waitUntil: "load" });
  await until(async () => (await query(p, "active Fadeinwall")) === "0");
  await tapObject(p, "NewGameButton", false);
  await until(async () => (await query(p, "scene")) === "GameScene");
  await sleep(800);
  if ((await query(p, "where AdScreen")).endsWith(" shown")) {
    await until(async () => (await query(p, "where AdClose")).endsWith(" shown"));
    await tapObject(p, "AdClose", false);
  }
  await until(() => p.evaluate(() => Module.erMusic.states().playing > 0));
  await until(async () => (await query(p, "drawn")).endsWith(" still"));
  // The pictures one tap away are made while the screen is still: a few
  // seconds of work after a view change, which this figure leaves out.
  await sleep(6000);
  const music = await p.evaluate(() => Module.erMusic.states());
  const d0 = await query(p, "drawn");
  const k0 = cpuByKind();
  const still = await cpuShare(10);
  const k1 = cpuByKind();
  const d1 = await query(p, "drawn");
  const kinds = Object.keys(k1).map((k) => `${k} ${(10 * (k1[k] - (k0[k] ?? 0))).toFixed(1)}`).join(", ");
  report("still game view, music playing: the browser's processes",
         `${(100 * still).toFixed(1)} % of a core (${kinds}; drawn ${d0} -> ${d1}; ${JSON.stringify(music)})`, "<= 2 %");
  // The same view with the music switched off (menu, music switch, menu
  // closed): what the music costs.
  await tapObject(p, "MenuButton", false);
  await until(async () => (await query(p, "active Menu_Go")) === "1");
  await tapObject(p, "MenuMusic", false);
  await tapObject(p, "MenuClose", false);
  await until(async () => (await query(p, "active Menu_Go")) === "0");
  await until(() => p.evaluate(() => Module.erMusic.states().playing === 0));
  await until(async () => (await query(p, "drawn")).endsWith(" still"));
  await sleep(6000);
  report("still game view, music off: the browser's processes", `${(100 * (await cpuShare(10))).toFixed(1)} % of a core`);
  const other = await browser.newPage();
  await other.bringToFront();
  await until(() => p.evaluate(() => document.visibilityState === "hidden"));
  await sleep(500);
  const h0 = (await query(p, "host")).split(" ");
  const share = await cpuShare(5);
  const h1 = (await query(p, "host")).split(" ");
  const sound = await p.evaluate(() => Module.erMusic.states());
  report("hidden for 5 s: main-loop callbacks", `${Number(h1[0]) - Number(h0[0])}, frames ${Number(h1[1]) - Number(h0[1])}, music ${sound.music}, effects ${sound.effects}, the browser's processes ${(100 * share).toFixed(1)} % of a core`, "0 frames, no audio processing");
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

server.close();
