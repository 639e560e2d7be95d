// harness.mjs — what the page's tests share: a static server on the loopback for the built
// page, Debian's Chromium driven over the DevTools Protocol (playwright-core, never a browser
// download), a PNG reader, and plain assertions that end the run with a clear message.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const Types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.json': 'application/json',
};

// Serves dir (and any extra folder under its own prefix) on 127.0.0.1 at a free port.
export async function serve(dir, extra = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let root = dir, rel = decodeURIComponent(url.pathname);
    for (const [prefix, folder] of Object.entries(extra))
      if (rel.startsWith(prefix + '/')) { root = folder; rel = rel.slice(prefix.length); }
    const file = path.join(root, path.normalize(rel).replace(/^(\.\.[/\\])+/, ''));
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
      res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': st.size });
      fs.createReadStream(file).pipe(res);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

export function chromiumPath() {
  for (const p of [process.env.VEXEL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  return null;
}

// Headless Chromium as root on a closed network: no sandbox, no GPU, nothing that phones out.
export async function launch() {
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-chromium-'));
  const context = await chromium.launchPersistentContext(userDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 1024, height: 768 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           '--force-color-profile=srgb', '--autoplay-policy=no-user-gesture-required'],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(userDir, { recursive: true, force: true });
  };
  return { context, close };
}

// Opens url in a new tab; console errors and page errors are kept for the report. initScript
// runs in the page before any of its own scripts.
export async function open(context, url, initScript = null) {
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(url);
  return page;
}

// Waits until the page's program has ended or reported what pred wants.
export async function waitFor(page, pred, timeoutMs, what, arg = null) {
  try {
    return await page.waitForFunction(pred, arg, { timeout: timeoutMs, polling: 100 });
  } catch (e) {
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; page errors: ${page.errors.join(' | ')}`);
  }
}

// 8-bit RGB or RGBA, non-interlaced PNG to {width, height, rgb: Uint8Array of w*h*3}.
export function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0), height = body.readUInt32BE(4), type = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (type !== 2 && type !== 6)) throw new Error('unsupported PNG layout');
    } else if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = new Uint8Array(stride * height), rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = px.subarray(y * stride, (y + 1) * stride), up = y ? px.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      let v = src[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  for (let i = 0, j = 0; i < width * height; ++i, j += bpp) rgb.set(px.subarray(j, j + 3), i * 3);
  return { width, height, rgb };
}

// Started before the page's own scripts, so that its animation-frame callback runs first in
// every frame: what it reads is what the frames before have presented, and the show's entry.
export function countFrames() {
  window.animationFrames = [];
  const loop = (t) => {
    const canvas = window.Module && Module.VexelCanvas;
    let entry = -1;
    try { entry = Module._WebShowEntry(); } catch (e) { /* the program has not started yet */ }
    window.animationFrames.push([t, canvas ? canvas.presents : 0, entry]);
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
}

// Of the animation frames from `from` ms on, the share that showed the picture before again
// (nothing was presented for them) and the share whose picture replaced one never shown
// (two or more were presented for them). The tick that moves the show to its next timeline
// entry draws nothing, on every backend and in the exports alike: those frames are counted
// apart (entryTicks), not as repeats.
export function pacing(frames, from) {
  let counted = 0, repeated = 0, replaced = 0, entryTicks = 0;
  for (let i = 1; i < frames.length; ++i) {
    if (frames[i - 1][0] < from) continue;
    const presented = frames[i][1] - frames[i - 1][1];
    ++counted;
    if (presented === 0 && frames[i][2] !== frames[i - 1][2]) ++entryTicks;
    else if (presented === 0) ++repeated;
    if (presented >= 2) ++replaced;
  }
  return { counted, entryTicks, repeated: repeated / Math.max(1, counted), replaced: replaced / Math.max(1, counted) };
}

export function dataUrlBytes(url) {
  return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

let failures = 0, passes = 0;
export function check(ok, what) {
  if (ok) { ++passes; console.log(`ok   ${what}`); }
  else { ++failures; console.log(`FAIL ${what}`); }
  return ok;
}
export function summary() {
  console.log(`${passes} passed, ${failures} failed`);
  return failures ? 1 : 0;
}
