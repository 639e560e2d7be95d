// sound.mjs — the live page from a moment inside the show (?from), its sound under a busy main
// thread, and its pictures on the display's beat, in one page load.
// ?window&from=8:0 replays the show unrecorded up to the first frame of entry 8 and plays on
// live from there, two act set-ups (the show's own longest main-thread tasks) coming within
// the first 12 s. A probe processor after the page's audio node records everything it plays
// from its first sound on, while the main thread is blocked for 100, 200 and 250 ms at random
// moments. Checked:
// - the first frame on the canvas is the frame `vexel --frame 8:0` writes, pixel for pixel;
// - the first samples are those of the export's stretch from the same moment (`vexel --render
//   --from`): the sound starts at the very sample the replay got to;
// - the page's processor fills no frame with silence, and the whole recording equals
//   `vexel-xm --wav` sample for sample: a stutter (old sound replayed) or a gap cannot pass;
// - fewer than 0.5 % of the animation frames repeat a picture (beside the ticks that change
//   the timeline entry, which draw nothing by the show's design) and fewer than 0.5 % replace
//   one never shown.
// Usage: node sound.mjs WEB_DIR VEXEL_XM VEXEL SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { check, countFrames, dataUrlBytes, launch, open, pacing, readPng, serve, summary, waitFor } from './harness.mjs';

const [webDir, vexelXm, vexel, scratch] = process.argv.slice(2);
const From = '8:0', Seconds = 16, Rate = 44100;
fs.mkdirSync(scratch, { recursive: true });

function run(program, args) {
  return new Promise((resolve) => {
    const child = spawn(program, args);
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('close', (status) => resolve({ status, out: out.trim(), err: err.trim() }));
  });
}
const wavFrames = (file) => new Int16Array(new Uint8Array(fs.readFileSync(file).subarray(44)).buffer);

// The native side, beside the browser: the song, the frame at the moment, and the export's
// sound from that frame's moment (its first 100 ms, at 1000 frames a second so that the
// stretch starts at that very millisecond).
const native = (async () => {
  const wav = path.join(scratch, 'kwo.wav'), png = path.join(scratch, 'from.png'), stretch = path.join(scratch, 'stretch');
  const song = run(vexelXm, ['--wav', wav, '--seconds', '60', path.join(webDir, 'kwo.xm')]);
  const frame = await run(vexel, ['--frame', From, '--out', png, '--data', webDir]);
  const t = (/ t=(\d+) /.exec(frame.out) || [])[1];
  fs.rmSync(stretch, { recursive: true, force: true });
  const cut = t === undefined ? { status: -1 }
    : await run(vexel, ['--render', stretch, '--from', `8:${t}`, '--to', `8:${Number(t) + 100}`, '--fps', '1000', '--data', webDir]);
  const r = { song: await song, frame, cut };
  r.expected = r.song.status === 0 ? wavFrames(wav) : null;
  r.png = frame.status === 0 ? readPng(fs.readFileSync(png)) : null;
  r.stretch = cut.status === 0 ? wavFrames(path.join(stretch, 'audio.wav')) : null;
  fs.rmSync(wav, { force: true });
  fs.rmSync(png, { force: true });
  fs.rmSync(stretch, { recursive: true, force: true });
  return r;
})();

// Runs in the page before its own scripts: a probe processor, made as soon as the page's audio
// context has its module, waits behind a muted gain; the page's audio node is connected to it
// as that node is made, so the probe hears the node from its very first quantum. It posts
// what it hears in pieces of 8192 frames, from the first piece with any sound in it.
function probe(code) {
  window.VexelChecks = { keepFrom: true };
  window.probeChunks = [];
  window.probeLate = false;
  const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(options) {
      super(options);
      this.audioWorklet.addModule(url).then(() => {
        const p = new AudioWorkletNode(this, 'probe', { numberOfInputs: 1, numberOfOutputs: 1, channelCount: 2,
                                                        channelCountMode: 'explicit' });
        p.port.onmessage = (e) => window.probeChunks.push(e.data);
        const mute = this.createGain();
        mute.gain.value = 0;
        p.connect(mute).connect(this.destination);
        this.probe = p;
      });
    }
  };
  const Node = window.AudioWorkletNode;
  window.AudioWorkletNode = class extends Node {
    constructor(context, name, options) {
      super(context, name, options);
      if (name !== 'vexel-ring') return;
      if (context.probe) this.connect(context.probe);
      else window.probeLate = true;
      window.probeStart = performance.now();
    }
  };
}
const Probe = `
class Probe extends AudioWorkletProcessor {
  constructor() { super(); this.l = new Float32Array(8192); this.r = new Float32Array(8192); this.n = 0; this.heard = false; }
  process(inputs) {
    const i = inputs[0], l = i[0], r = i[1] || i[0];
    for (let k = 0; k < 128; ++k) {
      this.l[this.n] = l ? l[k] : 0; this.r[this.n] = r ? r[k] : 0;
      this.heard = this.heard || this.l[this.n] !== 0 || this.r[this.n] !== 0;
      if (++this.n === 8192) {
        if (this.heard) { this.port.postMessage([this.l, this.r]); this.l = new Float32Array(8192); this.r = new Float32Array(8192); }
        this.n = 0;
      }
    }
    return true;
  }
}
registerProcessor('probe', Probe);`;

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  await page.addInitScript(countFrames);
  await page.addInitScript(probe, Probe);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  const opened = Date.now();
  await page.goto(`${server.url}/index.html?window&from=${From}`);
  await waitFor(page, () => window.Vexel && Vexel.from && Vexel.from.url, 60000, 'the live show from ' + From);
  const from = await page.evaluate(() => Vexel.from);
  console.log(`live from ${from.line} at sample ${from.sample}, ${((Date.now() - opened) / 1000).toFixed(1)} s after the page was opened`);
  // The stalls, in random order at random moments between 2 s and Seconds - 2 s of live sound,
  // each in a third of that time of its own and at least a second from the next: two stalls
  // back to back would be one longer stall, past the 300 ms the page's processor holds.
  const slot = (Seconds - 4) / 3;
  const stalls = [100, 200, 250].sort(() => Math.random() - 0.5)
    .map((ms, i) => ({ ms, at: 2 + i * slot + Math.random() * (slot - 1) }));
  for (const s of stalls) {
    await waitFor(page, ([at, start]) => (Module.VexelAudio.played - start) / 44100 >= at, 60000,
                  `${s.at.toFixed(2)} s of sound`, [s.at, from.sample]);
    const took = await page.evaluate((ms) => { const t = performance.now(); while (performance.now() - t < ms); return performance.now() - t; }, s.ms);
    console.log(`main thread blocked ${took.toFixed(0)} ms at ${s.at.toFixed(2)} s`);
  }
  await waitFor(page, (end) => window.probeChunks.length * 8192 >= end * 44100, 60000, `${Seconds} s recorded`, Seconds);
  // What the processor filled so far is inside the recording once one more piece is in.
  const filled = await page.evaluate(() => ({ filled: Module.VexelAudio.filled, pieces: window.probeChunks.length }));
  await waitFor(page, (pieces) => window.probeChunks.length > pieces, 10000, 'one more piece', filled.pieces);
  const got = await page.evaluate(() => {
    const n = window.probeChunks.length * 8192, out = new Int16Array(2 * n);
    window.probeChunks.forEach(([l, r], c) => {
      for (let i = 0; i < 8192; ++i) {
        out[2 * (c * 8192 + i)] = Math.round(l[i] * 32768);
        out[2 * (c * 8192 + i) + 1] = Math.round(r[i] * 32768);
      }
    });
    const bytes = new Uint8Array(out.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return { b64: btoa(s), frames: window.animationFrames, start: window.probeStart, late: window.probeLate };
  });
  const n = await native;

  // The first frame shown is the one `vexel --frame` finds for the same moment.
  check(n.frame.status === 0 && from.line === n.frame.out, `?from=${From} starts at "${from.line}" (vexel --frame: "${n.frame.out}")`);
  if (n.png) {
    const shown = readPng(dataUrlBytes(from.url));
    let differ = 0;
    for (let j = 0; j < n.png.rgb.length; ++j) differ += n.png.rgb[j] !== shown.rgb[j];
    check(differ === 0 && shown.width === 640 && shown.height === 480,
          `the first frame of ?from=${From} equals vexel --frame ${From} (${differ} bytes differ)`);
  }
  // The same live run on the display's beat: one picture for every animation frame.
  const pace = pacing(got.frames, got.start + 1000);
  if (process.env.VEXEL_PACING_DUMP) fs.writeFileSync(process.env.VEXEL_PACING_DUMP, JSON.stringify(got.frames));
  check(pace.counted > (Seconds - 3) * 20 && pace.repeated < 0.005 && pace.replaced < 0.005,
        `over ${pace.counted} animation frames ${(100 * pace.repeated).toFixed(2)} % repeat a picture and ` +
        `${(100 * pace.replaced).toFixed(2)} % replace one never shown (${pace.entryTicks} ticks that changed the entry)`);
  check(filled.filled === 0, `the page's audio processor filled ${filled.filled} frames with silence`);

  const rec = new Int16Array(new Uint8Array(Buffer.from(got.b64, 'base64')).buffer);
  const firstSound = (a, from = 0) => { for (let i = 2 * from; i < a.length; ++i) if (a[i]) return i >> 1; return -1; };
  const lead = firstSound(rec);
  check(!got.late && lead >= 0, `the probe hears the page's audio node from its first quantum; its sound from frame ${lead} on`);
  // Its first samples are the export's from the same moment.
  if (check(n.stretch && n.stretch.length > 4000, `vexel --render --from 8:t gives ${n.stretch ? n.stretch.length / 2 : 0} frames of sound`)) {
    const eLead = firstSound(n.stretch);
    let same = 0;
    const count = n.stretch.length / 2 - eLead;
    while (same < count && rec[2 * (lead + same)] === n.stretch[2 * (eLead + same)] &&
           rec[2 * (lead + same) + 1] === n.stretch[2 * (eLead + same) + 1]) ++same;
    check(eLead >= 0 && same === count,
          `the page's first ${count} frames of sound equal the export's from ${From} (${same} equal; the export's sound from its frame ${eLead})`);
  }
  // All of it equals the song as vexel-xm renders it, from the sample where its first 4096
  // frames are found.
  const expected = n.expected;
  check(expected !== null, 'vexel-xm --wav renders 60 s');
  if (expected) {
    const probeLen = 4096, total = expected.length / 2;
    let at = -1;
    for (let s = 0; s + probeLen <= total && at < 0; ++s) {
      let k = 0;
      while (k < 2 * probeLen && rec[2 * lead + k] === expected[2 * s + k]) ++k;
      if (k === 2 * probeLen) at = s;
    }
    const frames = Math.min(rec.length / 2 - lead, total - Math.max(at, 0));
    let differ = 0, runLen = 0, longest = 0, firstAt = -1;
    for (let i = 0; at >= 0 && i < frames; ++i) {
      const a = 2 * (lead + i), b = 2 * (at + i);
      if (rec[a] !== expected[b] || rec[a + 1] !== expected[b + 1]) {
        ++differ, ++runLen;
        if (firstAt < 0) firstAt = i;
        longest = Math.max(longest, runLen);
      } else runLen = 0;
    }
    check(at >= 0 && frames > (Seconds - 1) * Rate && differ === 0,
          `${(frames / Rate).toFixed(1)} s of the page's sound under stalls equal vexel-xm --wav from ${(at / Rate).toFixed(3)} s` +
          (differ ? ` (${differ} frames differ, the first ${(firstAt / Rate).toFixed(3)} s in, the longest stretch ${(1000 * longest / Rate).toFixed(1)} ms)` : ''));
  }
  check(page.errors.length === 0, `no page errors ${page.errors.join(' | ')}`);
} finally {
  await native.catch(() => {});
  await browser.close();
  server.close();
}
process.exit(summary());
