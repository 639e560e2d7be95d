// bench.mjs — the page's benchmark: ?bench times every frame of every timed scene in headless
// Chromium (mean and worst per scene, as bench_scenes does natively) and the page's weight
// (js + wasm + data), and a first visit at 10 Mbit/s. The browser's clocks give wall time, which other processes on a busy
// machine inflate; the CPU mean comes from the page thread's CPU time (DevTools Performance
// metrics) around each scene's timed pass, as bench_scenes reads its thread's CPU clock.
// With the native bench_scenes given, its figures stand beside them.
// Usage: node bench.mjs WEB_DIR [NATIVE_BENCH_SCENES|-] [E,E,...]   (not a test: it only reports)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve, waitFor } from './harness.mjs';

const [webDir, nativeBench, only] = process.argv.slice(2);
const server = await serve(webDir);
const browser = await launch();
let rows, weight, load;
try {
  // The first visit at 10 Mbit/s (Chromium's network throttling, 20 ms latency, no cache):
  // the time to the dialog on the canvas, to a show that can start (the data in), and the
  // bytes that came over the network.
  {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1250000,
                                                        uploadThroughput: 1250000 });
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    const t0 = Date.now();
    await page.goto(`${server.url}/index.html`);
    await waitFor(page, () => { const c = document.getElementById('vexel'); return c.style.display === 'block'; },
                  60000, 'the dialog');
    const dialog = Date.now() - t0;
    await waitFor(page, () => Vexel.dataReady, 60000, 'the data');
    const ready = Date.now() - t0;
    await new Promise((r) => setTimeout(r, 200));
    load = { dialog, ready, bytes };
    await page.close();
  }
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  await page.exposeFunction('vexelThreadTime', async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value);
  await page.goto(`${server.url}/index.html?bench${only ? '=' + only : ''}`);
  await waitFor(page, () => window.Vexel && Vexel.state === 'ended', 1800000, 'the benchmark');
  ({ rows, weight } = await page.evaluate(() => ({ rows: Vexel.reports.find((r) => Array.isArray(r.bench)).bench, weight: Vexel.weight })));
} finally {
  await browser.close();
  server.close();
}
const native = {};
if (nativeBench && nativeBench !== '-') {
  const r = spawnSync(nativeBench, ['--benchmark_filter=^Scene', '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  for (const b of JSON.parse(r.stdout).benchmarks) native[parseInt(b.name.slice(5), 10)] = b;
}
const files = ['vexel.js', 'vexel.wasm', 'index.html', 'vexel_page.js', 'kwo.dat', 'kwo.xm'];
const bytes = Object.fromEntries(files.map((f) => [f, fs.statSync(path.join(webDir, f)).size]));
const total = Object.values(bytes).reduce((a, b) => a + b, 0);
console.log('| entry | frames | browser CPU mean ms | browser wall mean ms | browser wall worst ms | native CPU mean ms | native CPU worst ms |');
console.log('|---:|---:|---:|---:|---:|---:|---:|');
let worstMean = { ms: 0 };
const fix = (v) => (v === undefined ? '-' : v.toFixed(3));
for (const r of rows) {
  const n = native[r.entry];
  const mean = r.cpu_mean_ms !== undefined ? r.cpu_mean_ms : r.mean_ms;
  if (mean > worstMean.ms) worstMean = { ms: mean, entry: r.entry };
  console.log(`| ${r.entry} | ${r.frames} | ${fix(r.cpu_mean_ms)} | ${fix(r.mean_ms)} | ${fix(r.worst_ms)} | ` +
              `${n ? fix(n.mean_ms) : '-'} | ${n ? fix(n.worst_ms) : '-'} |`);
}
console.log(`\nslowest scene in the browser: entry ${worstMean.entry}, ${worstMean.ms.toFixed(3)} ms CPU per frame (target < 4 ms)`);
console.log(`page weight: ${(total / 1048576).toFixed(2)} MB (target < 8 MB): ` +
            files.map((f) => `${f} ${bytes[f]}`).join(', '));
if (weight) console.log(`as the page measured its own loads: ${JSON.stringify(weight)}`);
console.log(`first visit at 10 Mbit/s: the dialog after ${load.dialog} ms, a startable show after ${load.ready} ms, ` +
            `${load.bytes} bytes over the network`);
