// frames.mjs — ?frame=ENTRY:MS in headless Chromium draws, pixel for pixel, the frame that the
// native `vexel --frame ENTRY:MS` writes, and titles the page with the same line.
// Usage: node frames.mjs WEB_DIR NATIVE_VEXEL SCRATCH_DIR [ENTRY:MS ...]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, dataUrlBytes, launch, open, readPng, serve, summary, waitFor } from './harness.mjs';

const [webDir, vexel, scratch, ...picked] = process.argv.slice(2);
// Spread over the show: zooms and scaled blits (4), the keyed collage (17), the flight whose
// work buffer is never cleared (20, 23), grey ghosts (29), the endless scroll (32), rising
// pictures (47), the drifting blends (56), scanlines (62), crossfading figures (76), the
// sprite tables of the sweep (79), the strip (87), scattering fragments (92), the cards (100).
const cases = picked.length ? picked : ['4:5000', '17:2500', '20:4000', '23:3000', '29:6000', '32:9000', '47:5000',
                                        '56:3000', '62:2000', '76:5000', '79:6000', '87:3000', '92:4000', '100:500'];
fs.mkdirSync(scratch, { recursive: true });
const server = await serve(webDir);
const browser = await launch();
try {
  for (const c of cases) {
    const png = path.join(scratch, `frame_${c.replace(':', '_')}.png`);
    const native = spawnSync(vexel, ['--frame', c, '--out', png], { encoding: 'utf8' });
    if (!check(native.status === 0, `native vexel --frame ${c} (${native.stdout.trim()})`)) continue;
    const page = await open(browser.context, `${server.url}/index.html?frame=${c}`);
    await waitFor(page, () => window.Vexel && window.Vexel.state === 'ended', 300000, `frame ${c}`);
    const got = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      return { title: document.title, canvases: document.querySelectorAll('canvas').length, width: canvas.width,
               height: canvas.height, url: canvas.toDataURL('image/png') };
    });
    check(got.title === native.stdout.trim(), `?frame=${c} title "${got.title}"`);
    check(got.canvases === 1 && got.width === 640 && got.height === 480, `?frame=${c} leaves one 640x480 canvas`);
    const a = readPng(fs.readFileSync(png)), b = readPng(dataUrlBytes(got.url));
    let differ = 0, first = -1;
    for (let i = 0; i < a.rgb.length; ++i)
      if (a.rgb[i] !== b.rgb[i]) { if (first < 0) first = i; ++differ; }
    check(differ === 0 && b.width === 640 && b.height === 480,
          `?frame=${c} canvas equals the native PNG` +
          (differ ? ` (${differ} bytes differ, first at pixel ${Math.floor(first / 3) % 640},${Math.floor(first / 3 / 640)})` : ''));
    check(page.errors.length === 0, `?frame=${c} without page errors ${page.errors.join(' | ')}`);
    await page.close();
    fs.rmSync(png, { force: true });
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(summary());
