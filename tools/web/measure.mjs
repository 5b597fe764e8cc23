// The web build's budget figures in headless Chromium: transfer size (gzip of the page's files),
// time from navigation to the first menu frame (median of 5 loads), and the game scene's frame
// figures in flight at a phone size for each device pixel ratio:
//   drawable, scene      the canvas's pixels, and the 3D scene's (the render scale's) if reported
//   engineFrameMedianMs  the engine's own frame work (booster_state's frameCost)
//   intervalMedianMs     the time between animation frames, as the browser paces them
//   syncedFrameMedianMs  one animation frame's callback followed by a 1-pixel read of the canvas,
//                        which waits until the GPU has finished the frame: the frame's whole cost,
//                        CPU and GPU, without waiting for vsync (the GPU-bound cost)
//   gpuCpuMsPerFrame     the CPU time of the browser's GPU process per frame: with SwiftShader the
//                        GPU's work itself, a figure the machine's other load hardly moves
// Each ratio is measured --rounds times, the ratios taken in turn in each round (the machine's
// load changes while it runs); a figure is the median of its rounds, with the rounds listed. The
// scene is the game scene on its pad (a still picture, the same in every round) and, with
// --flight, after the launch tap.
// Usage: node tools/web/measure.mjs [build-web] [--dpr 1,2,2.625,3] [--size 412x915] [--frames 60]
//        [--rounds 3] [--flight] [--scene-resolution auto|full|low] [--no-load]    (prints JSON)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Browser } from './browser.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const flag = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const v = args[i + 1];
  args.splice(i, 2);
  return v;
};
const dprs = flag('--dpr', '1,2,2.625,3').split(',').map(Number);
const [width, height] = flag('--size', '412x915').split('x').map(Number);
const frames = Number(flag('--frames', '60'));
const rounds = Number(flag('--rounds', '3'));
const resolution = flag('--scene-resolution', '');
const flight = args.includes('--flight') ? (args.splice(args.indexOf('--flight'), 1), true) : false;
const noLoad = args.includes('--no-load') ? (args.splice(args.indexOf('--no-load'), 1), true) : false;
const dir = path.resolve(args[0] || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];

// Wraps requestAnimationFrame before the page's scripts run: with boosterSync set, each frame's
// callback is followed by a read of one pixel, which returns only once the GPU is done.
const syncScript = `(() => {
  const raf = window.requestAnimationFrame.bind(window);
  const px = new Uint8Array(4);
  window.boosterSynced = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    cb(t);
    const gl = window.GLctx;
    if (window.boosterSync && gl) {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      window.boosterSynced.push(performance.now() - t0);
    }
  });
})();`;

// The browser's GPU process (under the browser, often by way of its zygote, with
// --type=gpu-process), and a process's CPU time in milliseconds (user and system, from /proc).
function gpuProcess(browserPid) {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) if (p === browserPid) return true;
    return false;
  };
  for (const pid of parent.keys()) {
    if (pid === browserPid || !under(pid)) continue;
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) return pid;
    } catch {
      // gone meanwhile
    }
  }
  throw new Error('no GPU process under the browser');
}
const ticksPerSecond = 100; // Linux's USER_HZ
function cpuMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(f[11]) + Number(f[12])) * 1000) / ticksPerSecond;
}

const intervalsJs = (n) => `new Promise((done) => { const t = []; let last = 0;
  const f = (now) => { if (last) t.push(now - last); last = now; if (t.length < ${n}) requestAnimationFrame(f); else done(t); };
  requestAnimationFrame(f); })`;

const result = { size: `${width}x${height}`, loadAverage: fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3) };
if (!noLoad) {
  const sizes = {};
  let total = 0;
  for (const f of ['index.html', 'booster.js', 'booster.wasm', 'booster.data']) {
    const raw = fs.readFileSync(path.join(dir, f));
    const gz = zlib.gzipSync(raw, { level: 9 }).length;
    sizes[f] = { bytes: raw.length, gzip: gz };
    total += gz;
  }
  result.transferGzipBytes = total;
  result.files = sizes;
}

const server = await serve(dir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
try {
  if (!noLoad) {
    const b = await Browser.launch({ width, height, deviceScaleFactor: 2.625 });
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      await b.navigate(base + `?mute&n=${i}`);
      loads.push(await b.waitFor('window.boosterTiming && window.boosterTiming.firstFrameMs', 60));
    }
    result.firstMenuFrameMs = { median: median(loads), all: loads };
    await b.close();
  }

  const runs = {};
  for (let round = 0; round < rounds; ++round) {
    for (const dpr of dprs) {
      const p = await Browser.launch({ width, height, deviceScaleFactor: dpr });
      await p.page('Page.addScriptToEvaluateOnNewDocument', { source: syncScript });
      await p.navigate(base + '?mute&scene=GameScene' + (resolution ? `&sceneResolution=${resolution}` : ''));
      await p.waitFor('window.boosterTiming && window.boosterTiming.firstFrameMs', 60);
      // The 3D scene's scale settles first (it steps down while frames run over budget).
      let scene = null;
      for (let still = 0, waited = 0; still < 6000 && waited < 40000; waited += 500) {
        await sleep(500);
        const now = JSON.stringify((await p.state()).renderer?.scene ?? null);
        still = now === scene ? still + 500 : 0;
        scene = now;
      }
      if (flight) {
        await p.tap(width / 2, height * 0.45);
        await sleep(1000);
      }
      // The GPU process's CPU time over the same frames: SwiftShader draws there, on the CPU, so
      // this is the frames' GPU work, and unlike a wall-clock figure it does not grow with the load
      // other programs put on the machine.
      const gpu = gpuProcess(p.proc.pid);
      const cpu0 = cpuMs(gpu), frames0 = (await p.state()).frames;
      const intervals = await p.eval(intervalsJs(frames));
      const gpuMsPerFrame = (cpuMs(gpu) - cpu0) / ((await p.state()).frames - frames0);
      await p.eval('window.boosterSync = true');
      await p.waitFor(`window.boosterSynced.length >= ${Math.ceil(frames / 2)}`, 120, 'the synced frames');
      const synced = await p.eval('window.boosterSync = false, window.boosterSynced');
      const s = await p.state();
      (runs[dpr] ??= []).push({
        drawable: s.drawable,
        scene: s.renderer?.scene ?? null,
        engineFrameMedianMs: s.frameCost.medianUs / 1000,
        intervalMedianMs: median(intervals),
        syncedFrameMedianMs: median(synced),
        gpuCpuMsPerFrame: gpuMsPerFrame,
        gl: s.gl,
      });
      await p.close();
    }
  }
  result.gameScene = { phase: flight ? 'flight' : 'pad', rounds, sceneResolution: resolution || 'the setting' };
  for (const dpr of dprs) {
    const r = runs[dpr];
    const figure = (k) => ({ median: median(r.map((x) => x[k])), rounds: r.map((x) => +x[k].toFixed(2)) });
    result.gameScene[`dpr${dpr}`] = {
      drawable: r[0].drawable,
      scene: r[0].scene,
      engineFrameMs: figure('engineFrameMedianMs'),
      intervalMs: figure('intervalMedianMs'),
      syncedFrameMs: figure('syncedFrameMedianMs'),
      gpuCpuMsPerFrame: figure('gpuCpuMsPerFrame'),
      gl: r[0].gl,
    };
  }
} finally {
  server.close();
}
console.log(JSON.stringify(result, null, 2));
