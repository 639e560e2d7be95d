// bench.mjs — the page's benchmark: ?bench times every frame of every timed scene in headless
// Chromium (mean and worst per scene, as bench_scenes does natively) and the page's weight
// (js + wasm + data). With the native bench_scenes given, its figures stand beside them.
// Usage: node bench.mjs WEB_DIR [NATIVE_BENCH_SCENES]   (not a test: it only reports)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, open, serve, waitFor } from './harness.mjs';

const [webDir, nativeBench, only] = process.argv.slice(2);
const server = await serve(webDir);
const browser = await launch();
let rows, weight;
try {
  const page = await open(browser.context, `${server.url}/index.html?bench${only ? '=' + only : ''}`);
  await waitFor(page, () => window.Vexel && Vexel.state === 'ended', 1800000, 'the benchmark');
  ({ rows, weight } = await page.evaluate(() => ({ rows: Vexel.reports.find((r) => r.bench).bench, weight: Vexel.weight })));
} finally {
  await browser.close();
  server.close();
}
const native = {};
if (nativeBench) {
  const r = spawnSync(nativeBench, ['--benchmark_filter=^Scene', '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  for (const b of JSON.parse(r.stdout).benchmarks) native[parseInt(b.name.slice(5), 10)] = b;
}
const files = ['vexel.js', 'vexel.wasm', 'index.html', 'vexel_page.js', 'kwo.dat', 'kwo.xm'];
const bytes = Object.fromEntries(files.map((f) => [f, fs.statSync(path.join(webDir, f)).size]));
const total = Object.values(bytes).reduce((a, b) => a + b, 0);
console.log('| entry | frames | browser mean ms | browser worst ms | native mean ms | native worst ms |');
console.log('|---:|---:|---:|---:|---:|---:|');
let worstMean = { ms: 0 };
for (const r of rows) {
  const n = native[r.entry];
  if (r.mean_ms > worstMean.ms) worstMean = { ms: r.mean_ms, entry: r.entry };
  console.log(`| ${r.entry} | ${r.frames} | ${r.mean_ms.toFixed(3)} | ${r.worst_ms.toFixed(3)} | ` +
              `${n ? n.mean_ms.toFixed(3) : '-'} | ${n ? n.worst_ms.toFixed(3) : '-'} |`);
}
console.log(`\nslowest scene mean in the browser: entry ${worstMean.entry}, ${worstMean.ms.toFixed(3)} ms (target < 4 ms)`);
console.log(`page weight: ${(total / 1048576).toFixed(2)} MB (target < 8 MB): ` +
            files.map((f) => `${f} ${bytes[f]}`).join(', '));
if (weight) console.log(`as the page measured its own loads: ${JSON.stringify(weight)}`);
