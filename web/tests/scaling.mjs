// scaling.mjs — the page at the sizes people open it at, in device pixels as a screenshot has
// them: the dialog and the show on the canvas must be what the desktop's crisp rule makes of
// the very pictures shown (crisp_compare, the native program's own scaler), a phone's tap on
// "You've been warned..." starts the show and its sound, and ?scaling= picks the rule.
// Usage: node scaling.mjs WEB_DIR CRISP_COMPARE OUT_DIR  (OUT_DIR keeps the screenshots)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { check, chromiumPath, dataUrlBytes, readPng, serve, summary, waitFor } from './harness.mjs';

const [webDir, crispCompare, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const server = await serve(webDir);
// A browser of its own, with Chromium's own rule for sound (no autoplay switch): the tap
// itself must be what lets the sound start.
const browser = await chromium.launch({
  executablePath: chromiumPath(), headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
});

// Width, height, then the pixels as 0x00RRGGBB little-endian words: crisp_compare's .raw.
function writeRaw(file, width, height, rgbaOrRgb, channels) {
  const out = Buffer.alloc(8 + width * height * 4);
  out.writeUInt32LE(width, 0);
  out.writeUInt32LE(height, 4);
  for (let i = 0, j = 0; i < width * height; ++i, j += channels)
    out.writeUInt32LE((rgbaOrRgb[j] << 16 | rgbaOrRgb[j + 1] << 8 | rgbaOrRgb[j + 2]) >>> 0, 8 + 4 * i);
  fs.writeFileSync(file, out);
}

// The canvas as it is on the screen, beside the picture it shows at its own size: the
// screenshot cut to the area the picture is fitted into, against that picture scaled by the
// desktop's rule. The page is held on its present picture meanwhile.
async function compare(page, name, mode, how) {
  const held = await page.evaluate(async () => {
    const canvas = Module.VexelCanvas;
    canvas.release = canvas.put;
    canvas.put = () => {};  // the show goes on, but this picture stays
    document.getElementById('status').style.visibility = 'hidden';
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return { width: canvas.width, height: canvas.height, picture: canvas.picture().toDataURL('image/png'), area: canvas.area, fit: canvas.fit,
             canvas: [document.getElementById('vexel').width, document.getElementById('vexel').height] };
  });
  const png = await page.screenshot({ path: path.join(outDir, `${name}.png`) });
  const image = readPng(png);
  const a = held.area;
  const cut = new Uint8Array(a.w * a.h * 3);
  for (let y = 0; y < a.h; ++y)
    cut.set(image.rgb.subarray(((a.y + y) * image.width + a.x) * 3, ((a.y + y) * image.width + a.x + a.w) * 3), y * a.w * 3);
  const frameFile = path.join(outDir, `${name}.picture.raw`), shotFile = path.join(outDir, `${name}.shot.raw`);
  const picture = readPng(dataUrlBytes(held.picture));
  writeRaw(frameFile, picture.width, picture.height, picture.rgb, 3);
  writeRaw(shotFile, a.w, a.h, cut, 3);
  let said = '', ok = true;
  try {
    said = execFileSync(crispCompare, [frameFile, shotFile, mode, how], { encoding: 'utf8' });
  } catch (e) {
    said = String(e.stdout || '') + String(e.stderr || '');
    ok = false;
  }
  const sized = image.width === held.canvas[0] && image.height === held.canvas[1];
  check(ok && sized, `${name}: the ${held.width}x${held.height} picture by the ${mode} rule in a ` +
        `${image.width}x${image.height} screenshot: ${said.trim().replace(/\n/g, '; ')}`);
  delete held.picture;
  return held;
}

async function openAt(width, height, ratio, touch, query = '', initScript = null) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch,
                                             isMobile: touch });
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(`${server.url}/index.html${query}`);
  return page;
}

// Points of the dialog in the page, at the centre of a dialog pixel.
const dialogPoint = (page, x, y) => page.evaluate(([x, y]) => Module.VexelCanvas.pagePoint(x, y), [x, y]);
const showSeconds = (page) => page.evaluate(() => Module.VexelAudio.played / 44100);

try {
  // A laptop, a small window on a high-density screen, a phone in portrait (touch). Each: the
  // dialog, then the show started from it by a click or a tap, "Fullscreen" unticked so that
  // the page keeps its size.
  const sizes = [
    { width: 1366, height: 768, ratio: 1, touch: false },
    { width: 800, height: 600, ratio: 2, touch: false },
    { width: 375, height: 667, ratio: 2, touch: true },
  ];
  for (const s of sizes) {
    const name = `${s.width}x${s.height}@${s.ratio}`;
    const page = await openAt(s.width, s.height, s.ratio, s.touch);
    await waitFor(page, () => window.Module && Module.VexelCanvas && Module.VexelCanvas.mode === 'dialog' && Vexel.dataReady,
                  30000, 'the dialog with the data in');
    // The dialog at least twice its size in CSS pixels, so its smallest button ("eXit", 22x16 of
    // its pixels) is at least 32 CSS px down for a finger.
    const scale = await page.evaluate(() => Module.VexelCanvas.fit.w / Module.VexelCanvas.width / Module.VexelCanvas.pixelsPerCss);
    check(scale >= 2, `${name}: the dialog at ${scale.toFixed(2)}x, "eXit" ${(22 * scale).toFixed(1)}x${(16 * scale).toFixed(1)} CSS px`);
    await compare(page, `dialog_${name}`, 'sharp', 'close');
    await page.evaluate(() => { Module.VexelCanvas.put = Module.VexelCanvas.release; });
    const untick = await dialogPoint(page, 13, 166), start = await dialogPoint(page, 90, 195);
    if (s.touch) {
      await page.touchscreen.tap(untick.x, untick.y);
      await page.touchscreen.tap(start.x, start.y);
    } else {
      await page.mouse.click(untick.x, untick.y);
      await page.mouse.click(start.x, start.y);
    }
    await waitFor(page, () => Module.VexelCanvas.mode === 'show' && Module.VexelAudio.played / 44100 > 2.5, 30000,
                  'the show two and a half seconds in');
    if (s.touch) {
      const sound = await page.evaluate(() => Module.VexelAudio.context && Module.VexelAudio.context.state);
      check(sound === 'running', `${name}: a tap on "You've been warned..." starts the show and its sound (${sound})`);
    }
    const show = await compare(page, `show_${name}`, 'sharp', 'close');
    if (s.height > s.width) {
      check(show.fit.w === show.canvas[0] && show.fit.h === Math.floor(show.canvas[0] * 3 / 4) && show.fit.y > 0,
            `${name}: in portrait the show is letterboxed 4:3 (${show.fit.w}x${show.fit.h} at y ${show.fit.y})`);
    }
    check(page.errors.length === 0, `${name}: no page errors ${page.errors.join(' | ')}`);
    await page.context().close();
  }
  // ?scaling= takes the desktop's other rules, straight into the show. Above, the canvas was
  // scaled by the program (no graphics card here); last, the WebGL shader that a browser with
  // a graphics card uses instead, here on Chromium's CPU renderer.
  const runs = [['nearest', 'exact', false], ['linear', 'close', false], ['sharp', 'close', true]];
  for (const [mode, how, gl] of runs) {
    const page = await openAt(800, 600, 2, false, `?window&silent&scaling=${mode}`,
                              gl ? () => { window.VexelSoftwareGl = true; } : null);
    await waitFor(page, () => window.Module && Module.VexelCanvas && Module.VexelCanvas.mode === 'show' &&
                  Module.VexelAudio.played / 44100 > 2.5, 60000, 'the show two and a half seconds in');
    const name = `show_800x600@2_${mode}${gl ? '_webgl' : ''}`;
    check(await page.evaluate(() => !!Module.VexelCanvas.gl) === gl, `${name}: drawn by ${gl ? 'WebGL' : 'the program'}`);
    await compare(page, name, mode, how);
    await page.context().close();
  }
  {
    const page = await openAt(800, 600, 1, false, '?window&scaling=blurry');
    await waitFor(page, () => Vexel.state === 'ended', 30000, 'the page to end');
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    check(/--scaling wants sharp, nearest or linear/.test(text), `?scaling=blurry is refused: "${text}"`);
    await page.context().close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(summary());
