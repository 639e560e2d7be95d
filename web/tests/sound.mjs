// sound.mjs — the page's sound under a busy main thread, and its pictures on the display's beat. The live show runs in the window
// (the browser started without the wait for a gesture); a probe processor after the page's
// audio node records what it plays, while the main thread is blocked for 100, 200 and 250 ms
// at random moments (and the show's own act set-ups run as they are). The page's processor
// must report no frame filled with silence, and the recording must equal `vexel-xm --wav`
// sample for sample from the song's first sound on: a stutter (old sound replayed) or a gap
// cannot pass. Over the same run, an animation-frame callback that runs before the page's
// counts the pictures presented for each frame: fewer than 0.5 % of the frames may repeat a
// picture (beside the ticks that change the timeline entry, which draw nothing by the show's
// design), and fewer than 0.5 % replace one never shown.
// Usage: node sound.mjs WEB_DIR VEXEL_XM SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { check, countFrames, launch, open, pacing, serve, summary, waitFor } from './harness.mjs';

const [webDir, vexelXm, scratch] = process.argv.slice(2);
const Seconds = 60, Rate = 44100;
fs.mkdirSync(scratch, { recursive: true });
const wav = path.join(scratch, 'kwo.wav');
const native = spawnSync(vexelXm, ['--wav', wav, '--seconds', String(Seconds + 2), path.join(webDir, 'kwo.xm')], { encoding: 'utf8' });
check(native.status === 0, `vexel-xm --wav renders ${Seconds + 2} s`);
const expected = new Int16Array(new Uint8Array(fs.readFileSync(wav).subarray(44)).buffer);
fs.rmSync(wav, { force: true });

// The probe: passes its input on and posts it in pieces of 8192 frames.
const Probe = `
class Probe extends AudioWorkletProcessor {
  constructor() { super(); this.l = new Float32Array(8192); this.r = new Float32Array(8192); this.n = 0; }
  process(inputs) {
    const i = inputs[0], l = i[0], r = i[1] || i[0];
    for (let k = 0; k < 128; ++k) {
      this.l[this.n] = l ? l[k] : 0; this.r[this.n] = r ? r[k] : 0;
      if (++this.n === 8192) { this.port.postMessage([this.l, this.r]); this.l = new Float32Array(8192); this.r = new Float32Array(8192); this.n = 0; }
    }
    return true;
  }
}
registerProcessor('probe', Probe);`;

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await open(browser.context, `${server.url}/index.html?window`, countFrames);
  await waitFor(page, () => window.Module && Module.VexelAudio && Module.VexelAudio.node &&
                            Module.VexelAudio.context.state === 'running', 60000, 'the sound');
  const probing = await page.evaluate(async (code) => {
    const audio = Module.VexelAudio, context = audio.context;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const probe = new AudioWorkletNode(context, 'probe', { numberOfInputs: 1, numberOfOutputs: 1, channelCount: 2,
                                                           channelCountMode: 'explicit' });
    const mute = context.createGain();
    mute.gain.value = 0;
    window.probeChunks = [];
    probe.port.onmessage = (e) => window.probeChunks.push(e.data);
    audio.node.connect(probe);
    probe.connect(mute).connect(context.destination);
    window.probeStart = performance.now();
    return audio.played / context.sampleRate;
  }, Probe);
  console.log(`the probe listens from ${probing.toFixed(3)} s of sound on`);
  // The stalls, at random moments between 2 s and Seconds - 2 s of sound, in random order.
  const stalls = [100, 200, 250].map((ms) => ({ ms, at: 2 + Math.random() * (Seconds - 4) })).sort((a, b) => a.at - b.at);
  for (const s of stalls) {
    await waitFor(page, (at) => Module.VexelAudio.played / 44100 >= at, 60000, `${s.at.toFixed(2)} s of sound`, s.at);
    const took = await page.evaluate((ms) => { const t = performance.now(); while (performance.now() - t < ms); return performance.now() - t; }, s.ms);
    console.log(`main thread blocked ${took.toFixed(0)} ms at ${s.at.toFixed(2)} s`);
  }
  await waitFor(page, (end) => window.probeChunks.length * 8192 >= end * 44100, 60000, `${Seconds} s recorded`, Seconds);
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
    return { b64: btoa(s), filled: Module.VexelAudio.filled, played: Module.VexelAudio.played,
             frames: window.animationFrames, start: window.probeStart };
  });
  // The same live run on the display's beat: one picture for every animation frame.
  const pace = pacing(got.frames, got.start + 1000);
  if (process.env.VEXEL_PACING_DUMP) fs.writeFileSync(process.env.VEXEL_PACING_DUMP, JSON.stringify(got.frames));
  check(pace.counted > (Seconds - 5) * 20 && pace.repeated < 0.005 && pace.replaced < 0.005,
        `over ${pace.counted} animation frames ${(100 * pace.repeated).toFixed(2)} % repeat a picture and ` +
        `${(100 * pace.replaced).toFixed(2)} % replace one never shown (${pace.entryTicks} ticks that changed the entry)`);
  check(got.filled === 0, `the page's audio processor filled ${got.filled} frames with silence`);
  const rec = new Int16Array(new Uint8Array(Buffer.from(got.b64, 'base64')).buffer);
  const firstSound = (a) => { for (let i = 0; i < a.length; ++i) if (a[i]) return i >> 1; return -1; };
  const lead = firstSound(rec), songLead = firstSound(expected);
  check(lead >= 0 && songLead >= 0, `the recording has sound (from frame ${lead}; the song from frame ${songLead})`);
  // Frame by frame from the song's first sound; the longest stretch that differs is what a
  // listener hears as a stutter or a gap.
  const frames = Math.min(rec.length / 2 - lead, expected.length / 2 - songLead);
  let differ = 0, run = 0, longest = 0, firstAt = -1;
  for (let i = 0; i < frames; ++i) {
    const a = 2 * (lead + i), b = 2 * (songLead + i);
    if (rec[a] !== expected[b] || rec[a + 1] !== expected[b + 1]) {
      ++differ, ++run;
      if (firstAt < 0) firstAt = i;
      longest = Math.max(longest, run);
    } else run = 0;
  }
  check(frames > (Seconds - 3) * Rate && differ === 0,
        `${(frames / Rate).toFixed(1)} s of the page's sound under stalls equal vexel-xm --wav` +
        (differ ? ` (${differ} frames differ, the first ${(firstAt / Rate).toFixed(3)} s in, the longest stretch ${(1000 * longest / Rate).toFixed(1)} ms)` : ''));
  check(page.errors.length === 0, `no page errors ${page.errors.join(' | ')}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(summary());
