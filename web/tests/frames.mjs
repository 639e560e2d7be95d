// frames.mjs — ?frame=ENTRY:MS,... in headless Chromium draws, pixel for pixel, the frames that
// the native `vexel --frame ENTRY:MS,...` writes, and reports the same line for each. All cases
// are replayed in one page load (one run of the show), and natively in one run beside it.
// Usage: node frames.mjs WEB_DIR NATIVE_VEXEL SCRATCH_DIR [ENTRY:MS ...]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, dataUrlBytes, launch, open, readPng, serve, summary, waitFor } from './harness.mjs';

const [webDir, vexel, scratch, ...picked] = process.argv.slice(2);
// Spread over the show: zooms and scaled blits (4), the keyed collage (17), the flight whose
// work buffer is never cleared (20, 23), grey ghosts (29), the endless scroll (32), rising
// pictures (47), the drifting blends (56), scanlines (62), crossfading figures (76), the
// sprite tables of the sweep (79), the strip (87), scattering fragments (92), the cards (100);
// and, out of order, a moment before one already asked for (the same run must still find it).
const cases = picked.length ? picked : ['4:5000', '17:2500', '20:4000', '23:3000', '29:6000', '32:9000', '47:5000',
                                        '56:3000', '62:2000', '76:5000', '79:6000', '87:3000', '92:4000', '100:500', '17:100'];
fs.mkdirSync(scratch, { recursive: true });

// The native captures, all in one run of the show, while the browser replays it.
const natives = {};
const native = new Promise((resolve) => {
  const child = spawn(vexel, ['--frame', cases.join(','), '--out', path.join(scratch, 'frame.png')]);
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  child.on('close', (status) => {
    const lines = out.trim().split('\n');
    cases.forEach((c, i) => {
      natives[c] = { status, line: lines[i] || err.trim(), png: path.join(scratch, `frame-${c.replace(':', '-')}.png`) };
    });
    resolve();
  });
});

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await open(browser.context, `${server.url}/index.html?frame=${cases.join(',')}`);
  await waitFor(page, () => window.Vexel && window.Vexel.state === 'ended', 600000, 'the frames');
  const got = await page.evaluate(() => ({ title: document.title, frames: Vexel.frames,
                                           canvases: document.querySelectorAll('canvas').length }));
  await native;
  check(got.frames.length === cases.length && got.canvases === 1,
        `one page load gives ${got.frames.length} of ${cases.length} frames on one canvas`);
  check(got.title === cases.map((c) => natives[c].line).join('; '), `the title holds every frame's line`);
  cases.forEach((c, i) => {
    const native = natives[c], frame = got.frames[i];
    if (!check(native.status === 0, `native vexel --frame ${c} (${native.line})`) || !frame) return;
    check(frame.line === native.line, `?frame=${c} line "${frame.line}"`);
    const a = readPng(fs.readFileSync(native.png)), b = readPng(dataUrlBytes(frame.url));
    let differ = 0, first = -1;
    for (let j = 0; j < a.rgb.length; ++j)
      if (a.rgb[j] !== b.rgb[j]) { if (first < 0) first = j; ++differ; }
    check(differ === 0 && b.width === 640 && b.height === 480,
          `?frame=${c} canvas equals the native PNG` +
          (differ ? ` (${differ} bytes differ, first at pixel ${Math.floor(first / 3) % 640},${Math.floor(first / 3 / 640)})` : ''));
    fs.rmSync(native.png, { force: true });
  });
  check(page.errors.length === 0, `?frame without page errors ${page.errors.join(' | ')}`);
  await page.close();
} finally {
  await native;
  await browser.close();
  server.close();
}
process.exit(summary());
