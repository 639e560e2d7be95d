// sound.mjs — the page's audio path gives the song sample for sample as `vexel-xm --wav`
// renders it: ?sound plays kwo.xm from its start through the Web Audio device, an
// OfflineAudioContext pulls the page's audio node as fast as it can, and the first 20 s
// after the device's latency must equal the offline rendering.
// Usage: node sound.mjs WEB_DIR VEXEL_XM SCRATCH_DIR
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { check, launch, open, serve, summary, waitFor } from './harness.mjs';

const [webDir, vexelXm, scratch] = process.argv.slice(2);
const Seconds = 20, Rate = 44100, BufferFrames = 17680;
fs.mkdirSync(scratch, { recursive: true });
const wav = path.join(scratch, 'kwo_20s.wav');
const native = spawnSync(vexelXm, ['--wav', wav, '--seconds', String(Seconds), path.join(webDir, 'kwo.xm')], { encoding: 'utf8' });
check(native.status === 0, `vexel-xm --wav renders ${Seconds} s`);
const expected = new Int16Array(new Uint8Array(fs.readFileSync(wav).subarray(44)).buffer);
fs.rmSync(wav, { force: true });

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await open(browser.context, `${server.url}/index.html?sound`);
  await waitFor(page, () => window.Vexel && Vexel.reports.some((r) => r.audio === 'playing'), 60000, 'the song');
  // Rendered in the page: 16-bit samples back from the node's floats (s / 32768 is exact).
  const b64 = await page.evaluate(async ([seconds, rate, latency]) => {
    const audio = Module.VexelAudio;
    const offline = new OfflineAudioContext(2, Math.ceil(seconds * rate) + latency + 16384, rate);
    audio.node = audio.connect(offline);
    const buffer = await offline.startRendering();
    const l = buffer.getChannelData(0), r = buffer.getChannelData(1);
    const out = new Int16Array(l.length * 2);
    for (let i = 0; i < l.length; ++i) {
      out[2 * i] = Math.round(l[i] * 32768);
      out[2 * i + 1] = Math.round(r[i] * 32768);
    }
    const bytes = new Uint8Array(out.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(s);
  }, [Seconds, Rate, BufferFrames]);
  const got = new Int16Array(new Uint8Array(Buffer.from(b64, 'base64')).buffer);
  const firstSound = (a) => { for (let i = 0; i < a.length; ++i) if (a[i]) return i >> 1; return -1; };
  const lead = firstSound(got) - firstSound(expected);
  // The device plays its silent buffer once before the first block comes round (0.4 s), and
  // the audio node holds back two of its 2048-frame buffers.
  check(lead === BufferFrames + 4096, `the page's sound starts ${lead} frames late (the device's latency)`);
  let differ = 0, first = -1;
  const n = Seconds * Rate * 2;
  for (let i = 0; i < n; ++i)
    if (got[2 * lead + i] !== expected[i]) { if (first < 0) first = i; ++differ; }
  check(expected.length === n && differ === 0,
        `${Seconds} s of the page's audio equal vexel-xm --wav` + (differ ? ` (${differ} samples differ, first at frame ${first >> 1})` : ''));
  check(page.errors.length === 0, `no page errors ${page.errors.join(' | ')}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(summary());
