// run.mjs — the show as a person meets it in the browser, driven over the DevTools Protocol:
// the dialog on the canvas, "You've been warned..." as the click that starts the sound (and,
// ticked, full screen), a scene a few seconds in, Escape to end; "eXit"; data that is missing.
// Usage: node run.mjs WEB_DIR [DIALOG_COMPARE]  (the native tool that writes the dialog as drawn)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, dataUrlBytes, launch, open, readPng, serve, summary, waitFor } from './harness.mjs';

const [webDir, dialogCompare] = process.argv.slice(2);
// A data folder with the song and the pictures cut short (no gzip copies: the plain files).
const damaged = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-damaged-'));
fs.copyFileSync(path.join(webDir, 'kwo.xm'), path.join(damaged, 'kwo.xm'));
fs.writeFileSync(path.join(damaged, 'kwo.dat'), fs.readFileSync(path.join(webDir, 'kwo.dat')).subarray(0, 100000));
// And one with the song cut short (the pictures whole).
const damagedSong = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-damaged-song-'));
fs.copyFileSync(path.join(webDir, 'kwo.dat'), path.join(damagedSong, 'kwo.dat'));
fs.writeFileSync(path.join(damagedSong, 'kwo.xm'), fs.readFileSync(path.join(webDir, 'kwo.xm')).subarray(0, 20000));
const server = await serve(webDir, { '/damaged': damaged, '/cutsong': damagedSong });
const browser = await launch();

// Page coordinates of a pixel of the picture on the canvas (the dialog, or the show's 640x480).
async function canvasPoint(page, x, y) {
  return page.evaluate(([x, y]) => Module.VexelCanvas.pagePoint(x, y), [x, y]);
}
async function clickCanvas(page, x, y) {
  const p = await canvasPoint(page, x, y);
  await page.mouse.click(p.x, p.y);
}
// What the canvas shows, at the picture's own size: its size, distinct colours in a sample,
// and a few pixels.
async function canvasLook(page, points = []) {
  return page.evaluate((points) => {
    const c = Module.VexelCanvas, d = c.image.data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    const at = points.map(([x, y]) => { const i = 4 * (y * c.width + x); return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; });
    return { width: c.width, height: c.height, colours: colours.size, at };
  }, points);
}
// The data too, unless told not to: a click on "You've been warned..." before the data is in
// starts the show later, outside the click, where the browser refuses full screen; and a page
// that ends before its data is in can only be reloaded. On a busy machine the data can come
// well after the dialog.
async function dialogShown(page, data = true) {
  await waitFor(page, () => window.Module && Module.VexelCanvas && Module.VexelCanvas.mode === 'dialog' &&
                            document.getElementById('vexel').style.display === 'block', 30000, 'the dialog');
  if (data) await waitFor(page, () => Vexel.dataReady, 30000, 'the data behind the dialog');
  // The check box's mark, the face of "You've been warned...", the picture above them.
  return canvasLook(page, [[13, 164], [90, 185], [5, 5]]);
}
const showTime = (page) => page.evaluate(() => Module.VexelAudio ? Module.VexelAudio.played / 44100 : 0);

try {
  // Windowed: untick "Fullscreen", start, look, Escape.
  {
    const page = await open(browser.context, `${server.url}/index.html`);
    const look = await dialogShown(page);
    check(look.width === 182 && look.height === 218 && look.at[0] === 0 && look.at[1] === 0xd8d8d8 && look.colours > 8,
          `the dialog is drawn (${look.width}x${look.height}, mark ${look.at[0].toString(16)}, ${look.colours} colours)`);
    if (dialogCompare) {
      // The canvas at 1x holds the very drawing the desktop shows, lettering included.
      const reference = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-dialog-')), 'dialog.rgba');
      execFileSync(dialogCompare, ['--rgba', reference]);
      const want = fs.readFileSync(reference);
      const got = readPng(dataUrlBytes(await page.evaluate(() => Module.VexelCanvas.picture().toDataURL('image/png'))));
      let differ = 0;
      for (let i = 0, j = 0; i < want.length; i += 4, j += 3)
        if (got.rgb[j] !== want[i] || got.rgb[j + 1] !== want[i + 1] || got.rgb[j + 2] !== want[i + 2]) ++differ;
      check(got.rgb.length / 3 === want.length / 4 && differ === 0,
            `the dialog's canvas is the dialog as drawn (${differ} pixels differ)`);
    }
    await clickCanvas(page, 13, 166);  // "Fullscreen" off
    const unticked = await canvasLook(page, [[13, 164]]);
    check(unticked.at[0] === 0xffffff, 'clicking "Fullscreen" takes its mark away');
    const audioBefore = await page.evaluate(() => !!(Module.VexelAudio && Module.VexelAudio.context));
    await clickCanvas(page, 90, 195);  // "You've been warned..."
    await waitFor(page, () => Module.VexelCanvas.width === 640, 10000, 'the show window');
    const audio = await page.evaluate(() => Module.VexelAudio.context && Module.VexelAudio.context.state);
    check(!audioBefore && audio === 'running', `the click starts the sound (audio context ${audio})`);
    await waitFor(page, () => Module.VexelAudio.played / 44100 > 5, 60000, 'five seconds of show');
    const scene = await canvasLook(page);
    check(scene.width >= 640 && scene.width / scene.height === 4 / 3 && scene.colours > 40,
          `a scene after ${(await showTime(page)).toFixed(1)} s: ${scene.width}x${scene.height}, ${scene.colours} colours`);
    await page.screenshot({ path: `${process.env.VEXEL_SCREENSHOT || '/dev/null'}` }).catch(() => {});
    check(await page.evaluate(() => document.fullscreenElement === null), 'unticked, the page stays out of full screen');
    // A tab in the background, in the middle of an act: the page's clock and its sound stand
    // still together, so afterwards the scene and the song are where a run that was never
    // hidden has them: the scene's time against the song's the same as before, within 50 ms.
    // Each figure the median of five readings 40 ms apart: the scene's time moves by ticks.
    const where = () => page.evaluate(async () => {
      const rows = [];
      for (let i = 0; i < 5; ++i) {
        const song = 1000 * Module.VexelAudio.frames() / 44100;
        rows.push({ clock: Module.VexelClock.running() - song, scene: Module._WebSceneElapsedMs() - song, song,
                    entry: Module._WebShowEntry() });
        await new Promise((r) => setTimeout(r, 40));
      }
      const median = (k) => rows.map((r) => r[k]).sort((a, b) => a - b)[2];
      return { clock: median('clock'), scene: median('scene'), song: rows[4].song,
               entries: new Set(rows.map((r) => r.entry)).size, entry: rows[4].entry,
               presents: Module.VexelCanvas.presents, state: Module.VexelAudio.context.state };
    });
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const before = await where();
    await setHidden(true);
    await new Promise((r) => setTimeout(r, 1000));
    const hidden0 = await where();
    await new Promise((r) => setTimeout(r, 9000));
    const hidden = await where();
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 1500));
    const after = await where();
    check(hidden.state === 'suspended' && hidden.song - hidden0.song < 5,
          `hidden, the sound is ${hidden.state} and the song moved ${(hidden.song - hidden0.song).toFixed(0)} ms in 9 s`);
    check(Math.abs(after.clock - before.clock) <= 50,
          `after 10 s hidden the page's clock and the song moved apart by ${(after.clock - before.clock).toFixed(1)} ms`);
    check(after.entry !== before.entry || before.entries > 1 || after.entries > 1 || Math.abs(after.scene - before.scene) <= 50,
          `after 10 s hidden, entry ${before.entry} -> ${after.entry}, the scene against the song moved by ` +
          `${(after.scene - before.scene).toFixed(1)} ms`);
    check(after.presents > hidden.presents && after.state === 'running', 'visible again, the show draws on with sound');
    await page.keyboard.press('Alt+F4');  // swallowed, as on the desktop
    await page.keyboard.press('F10');
    await new Promise((r) => setTimeout(r, 500));
    check(await page.evaluate(() => Vexel.state === 'running'), 'Alt+F4 and F10 do not end the show');
    await page.keyboard.press('Escape');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after Escape');
    const end = await page.evaluate(() => ({ code: Vexel.exitCode, text: document.getElementById('status').textContent,
                                             canvas: document.getElementById('vexel').style.display }));
    check(end.code === 0 && /Vexel has ended/.test(end.text) && end.canvas === 'none', `Escape ends the show: "${end.text}"`);
    check(page.errors.length === 0, `no page errors ${page.errors.join(' | ')}`);
    await page.close();
  }
  // Full screen: ticked (the default), the canvas becomes the full-screen element and the page
  // holds Escape, so Escape ends the show.
  {
    const page = await open(browser.context, `${server.url}/index.html`);
    await dialogShown(page);
    await clickCanvas(page, 90, 195);
    await waitFor(page, () => document.fullscreenElement !== null, 10000, 'full screen');
    check(await page.evaluate(() => document.fullscreenElement === document.getElementById('vexel')),
          'with "Fullscreen" ticked the canvas is the full-screen element');
    await waitFor(page, () => Vexel.escapeHeld, 10000, 'Escape held by the keyboard lock');
    await waitFor(page, () => Module.VexelAudio.played / 44100 > 2, 60000, 'two seconds of show');
    await page.keyboard.press('Escape');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after Escape in full screen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 3000 }).catch(() => {});
    const end = await page.evaluate(() => [document.fullscreenElement === null, Vexel.escapeHeld, Vexel.exitCode]);
    check(end[0] && !end[1] && end[2] === 0, `with Escape held, Escape in full screen ends the show and full screen (${end})`);
    await page.close();
  }
  // Leaving full screen another way (here the Fullscreen API, as F11 or the browser's button
  // would) leaves the show playing in the window; F and a double-click take full screen and
  // give it back while the show goes on; a later Escape ends it.
  {
    const page = await open(browser.context, `${server.url}/index.html`);
    await dialogShown(page);
    await clickCanvas(page, 90, 195);
    await waitFor(page, () => document.fullscreenElement !== null, 10000, 'full screen');
    await waitFor(page, () => Module.VexelAudio.played / 44100 > 1, 60000, 'a second of show');
    await page.evaluate(() => document.exitFullscreen());
    const presents = await page.evaluate(() => Module.VexelCanvas.presents);
    await new Promise((r) => setTimeout(r, 1500));
    const left = await page.evaluate(() => ({ state: Vexel.state, full: document.fullscreenElement !== null,
                                               presents: Module.VexelCanvas.presents, escapeHeld: Vexel.escapeHeld }));
    check(left.state === 'running' && !left.full && !left.escapeHeld && left.presents > presents + 30,
          `leaving full screen by the Fullscreen API, the show plays on in the window (${left.presents - presents} pictures in 1.5 s)`);
    const toggles = [];
    for (const how of ['f', 'f', 'dblclick', 'dblclick']) {
      if (how === 'f') await page.keyboard.press('f');
      else {
        const p = await canvasPoint(page, 320, 240);
        await page.mouse.dblclick(p.x, p.y);
      }
      await new Promise((r) => setTimeout(r, 400));
      toggles.push(await page.evaluate(() => (document.fullscreenElement !== null ? 'full' : 'window') + ':' + Vexel.state));
    }
    check(toggles.join(' ') === 'full:running window:running full:running window:running',
          `F, F, double-click, double-click: ${toggles.join(' ')}`);
    await page.keyboard.press('Escape');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after Escape in the window');
    check(await page.evaluate(() => Vexel.exitCode === 0), 'a later Escape in the window ends the show');
    await page.close();
  }
  // "eXit" leaves a page that says the program has ended.
  {
    const page = await open(browser.context, `${server.url}/index.html`);
    await dialogShown(page);
    await clickCanvas(page, 169, 161);
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after eXit');
    const end = await page.evaluate(() => ({ code: Vexel.exitCode, text: document.getElementById('status').textContent }));
    check(end.code === 0 && /Vexel has ended/.test(end.text), `"eXit" ends the program: "${end.text}"`);
    // "Play again": the dialog and a new show in the same page, without a reload.
    await page.evaluate(() => { window.notReloaded = true; });
    await page.click('#again');
    await dialogShown(page);
    await clickCanvas(page, 13, 166);  // "Fullscreen" off
    await clickCanvas(page, 90, 195);
    await waitFor(page, () => Vexel.state === 'running' && Module.VexelAudio.played / 44100 > 2, 60000, 'the show played again');
    const again = await page.evaluate(() => ({ same: window.notReloaded === true, entry: Module._WebShowEntry(),
                                               context: Module.VexelAudio.context.state }));
    await page.keyboard.press('Escape');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end of the show played again');
    check(again.same && again.entry >= 1 && again.context === 'running' && page.errors.length === 0,
          `"Play again" starts a new show in the same page (entry ${again.entry}, sound ${again.context}) ${page.errors.join(' | ')}`);
    await page.close();
  }
  // A data folder that is not there: said before the dialog, with the URL and the status.
  {
    const page = await open(browser.context, `${server.url}/index.html?data=nowhere/`);
    await waitFor(page, () => Vexel.state === 'ended', 30000, 'the page to give up');
    const end = await page.evaluate(() => ({ text: document.getElementById('status').textContent, code: Vexel.exitCode,
                                             canvas: document.getElementById('vexel').style.display }));
    check(end.text.includes(`${server.url}/nowhere/kwo.`) && /HTTP 404/.test(end.text) && end.code === 1 && end.canvas !== 'block',
          `a missing ?data= folder is named before any dialog: "${end.text}"`);
    await page.close();
  }
  // A ?from the show has no moment for: said before any dialog, with what it wants.
  {
    const page = await open(browser.context, `${server.url}/index.html?from=108:0`);
    await waitFor(page, () => Vexel.state === 'ended', 30000, 'the page to refuse ?from');
    const end = await page.evaluate(() => ({ text: document.getElementById('status').textContent, code: Vexel.exitCode,
                                             dialog: document.getElementById('vexel').style.display === 'block' }));
    check(/\?from wants ENTRY or ENTRY:MS .*"108:0"/.test(end.text) && end.code === 2 && !end.dialog,
          `a bad ?from is refused before the dialog: "${end.text}"`);
    await page.close();
  }
  // Pictures cut short: the show's own message for damage, naming the file as the user gave
  // its folder, over the canvas until its OK; the page's last word keeps the reason.
  {
    const page = await open(browser.context, `${server.url}/index.html?window&data=damaged`);
    await waitFor(page, () => /Zorvek/.test(document.getElementById('status').textContent), 30000, 'the error box');
    const box = await page.evaluate(() => document.getElementById('status').textContent);
    const look = await canvasLook(page, [[320, 200]]);
    check(/^Zorvek !: The picture archive damaged\/kwo\.dat is damaged \(.+\) !$/.test(box) && look.colours > 3,
          `cut-short pictures: the box "${box}"`);
    check(await page.evaluate(() => Vexel.state === 'running'), 'the box waits for its OK');
    await page.keyboard.press('Enter');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after the box');
    const end = await page.evaluate(() => document.getElementById('status').textContent);
    check(end.includes('damaged/kwo.dat is damaged'), `after the box the end keeps the reason: "${end}"`);
    await page.close();
  }
  // The song cut short: the show's "module missing", and on a second line the loader's reason
  // with the file as the user's ?data= names it (not "missing" alone, as for no file at all).
  {
    const page = await open(browser.context, `${server.url}/index.html?window&data=cutsong`);
    await waitFor(page, () => /Zorvek/.test(document.getElementById('status').textContent), 30000, 'the error box');
    const box = await page.evaluate(() => document.getElementById('status').textContent);
    check(/^Zorvek !: module missing\nThe song cutsong\/kwo\.xm is damaged \(truncated .+\) !$/.test(box),
          `a cut-short song: the box "${box.replace('\n', '\\n')}"`);
    await page.keyboard.press('Enter');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end after the box');
    const end = await page.evaluate(() => document.getElementById('status').textContent);
    check(end.includes('cutsong/kwo.xm is damaged (truncated'), `after the box the end keeps the reason: "${end.replace('\n', '\\n')}"`);
    await page.close();
  }
  // The dialog is there before the data: "You've been warned..." waits for it, then starts.
  {
    // 10 Mbit/s: the program (0.4 MB) comes in well under a second, the data in about two.
    const page = await browser.context.newPage();
    page.errors = [];
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1250000,
                                                        uploadThroughput: 1250000 });
    await page.goto(`${server.url}/index.html`);
    await dialogShown(page, false);
    const early = await page.evaluate(() => ({ ready: Vexel.dataReady, text: document.getElementById('status').textContent }));
    await clickCanvas(page, 13, 166);  // "Fullscreen" off
    await clickCanvas(page, 90, 195);
    await waitFor(page, () => Module.VexelAudio.played / 44100 > 1, 60000, 'the show after the data');
    const late = await page.evaluate(() => ({ progress: Vexel.progress, ready: Vexel.dataReady }));
    check(!early.ready && late.ready && late.progress === 100,
          `the dialog is drawn before the data ("${early.text}"), the start waits for it`);
    await page.keyboard.press('Escape');
    await waitFor(page, () => Vexel.state === 'ended', 10000, 'the end');
    await page.close();
  }
  // ?window&silent: no dialog, no sound device, the song and the show on the page's clock.
  {
    const page = await open(browser.context, `${server.url}/index.html?window&silent`);
    await waitFor(page, () => Module.VexelAudio && Module.VexelAudio.played / 44100 > 4, 60000, 'four seconds of silent show');
    const look = await canvasLook(page);
    const context = await page.evaluate(() => Module.VexelAudio.context);
    check(look.colours > 40 && context === null, `?window&silent plays without a sound device (${look.colours} colours)`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(damaged, { recursive: true, force: true });
  fs.rmSync(damagedSong, { recursive: true, force: true });
}
process.exit(summary());
