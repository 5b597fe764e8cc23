// The web build's budget figures: transfer size (gzip of booster.wasm, .data, .js and the page),
// time from navigation to the first menu frame (median of 5 loads), and the game scene's frame
// figures in flight at a phone size (412x915) at device pixel ratio 1 and 2.6.
// Usage: node tools/web/measure.mjs [build-web]    (prints JSON)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Browser } from './browser.mjs';
import { serve } from './serve.mjs';

const dir = path.resolve(process.argv[2] || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];

const sizes = {};
let total = 0;
for (const f of ['index.html', 'booster.js', 'booster.wasm', 'booster.data']) {
  const raw = fs.readFileSync(path.join(dir, f));
  const gz = zlib.gzipSync(raw, { level: 9 }).length;
  sizes[f] = { bytes: raw.length, gzip: gz };
  total += gz;
}

const server = await serve(dir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const result = { transferGzipBytes: total, files: sizes };
try {
  const b = await Browser.launch();
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    await b.navigate(base + `?mute&n=${i}`);
    loads.push(await b.waitFor('window.boosterTiming && window.boosterTiming.firstFrameMs', 60));
  }
  result.firstMenuFrameMs = { median: median(loads), all: loads };
  await b.close();

  result.gameScene = {};
  for (const dpr of [1, 2.6]) {
    const p = await Browser.launch({ width: 412, height: 915, deviceScaleFactor: dpr });
    await p.navigate(base + '?mute&scene=GameScene');
    await p.waitFor('window.boosterTiming && window.boosterTiming.firstFrameMs', 60);
    await sleep(1000);
    await p.tap(206, 400);
    await sleep(1500);
    const intervals = await p.eval(`new Promise((done) => { const t = []; let last = 0;
      const f = (now) => { if (last) t.push(now - last); last = now; if (t.length < 120) requestAnimationFrame(f); else done(t); };
      requestAnimationFrame(f); })`);
    const s = await p.state();
    result.gameScene[`dpr${dpr}`] = {
      drawable: s.drawable,
      engineFrameMedianMs: s.frameCost.medianUs / 1000,
      engineFrameP99Ms: s.frameCost.p99Us / 1000,
      animationFrameIntervalMedianMs: median(intervals),
      gl: s.gl,
    };
    await p.close();
  }
} finally {
  server.close();
}
console.log(JSON.stringify(result, null, 2));
