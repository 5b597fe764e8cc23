// The web build in headless Chromium at a phone's size: the page loads from a plain local
// server, the menu shows its colours, a scripted tap on START reaches the game scene, a finger's
// tap launches the rocket, a held press aims, and after a reload the save holds what the run
// wrote. Run by tools/test.sh after tools/build.sh web:
//   node --test tests/web/
// BOOSTER_WEB_DIR names the build (default build-web); BOOSTER_WEB_SHOTS a folder that keeps the
// screenshots (menu, aim, flight, landed).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from '../../tools/web/browser.mjs';
import { serve } from '../../tools/web/serve.mjs';
import { decodePng } from '../../tools/web/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const buildDir = path.resolve(root, process.env.BOOSTER_WEB_DIR || 'build-web');
const shots = process.env.BOOSTER_WEB_SHOTS || '';
const phone = { width: 412, height: 915, deviceScaleFactor: 2.6 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, base, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'index.html')), `${buildDir}/index.html: run tools/build.sh web`);
  server = await serve([buildDir, path.join(here, 'scripts')], 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await Browser.launch(phone);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function shot(name) {
  const png = await browser.screenshot(shots ? path.join(shots, `${name}.png`) : undefined);
  return decodePng(png);
}

// Waits for the page's first frame (or its error message); returns milliseconds since navigation.
async function firstFrame() {
  const t = await browser.waitFor('window.boosterTiming && (window.boosterTiming.firstFrameMs || window.boosterError)', 60, 'the first frame');
  const error = await browser.eval('window.boosterError || ""');
  assert.equal(error, '', `the page reports: ${error}\n${browser.console.join('\n')}`);
  return t;
}

// Colours that sit still on the menu, as fractions of the screen from its top-left corner, with
// the tolerance per channel (the desktop screenshot test's way: rendering may differ a little).
const menuColours = [
  { what: 'sky', at: [0.9, 0.15], rgb: [144, 185, 244] },
  { what: 'grass left of the rocket', at: [0.35, 0.52], rgb: [96, 189, 78] },
  { what: 'grass right of the rocket', at: [0.62, 0.53], rgb: [96, 189, 78] },
  { what: 'START button, left', at: [0.25, 0.835], rgb: [255, 171, 46] },
  { what: 'START button, right', at: [0.75, 0.835], rgb: [255, 171, 46] },
  { what: 'launch pad', at: [0.7, 0.68], rgb: [255, 245, 31] },
];
const tolerance = 40;

test('the web build in headless Chromium at a phone size', async (t) => {
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const persisted = {};

  await t.test('the page loads and draws the menu at the device pixel ratio', async () => {
    await browser.navigate(base + '?mute');
    const ms = await firstFrame();
    t.diagnostic(`first menu frame ${ms.toFixed(0)} ms after navigation`);
    await sleep(800);
    const s = await browser.state();
    assert.equal(s.scene, 'StartMenuScene');
    assert.deepEqual(s.drawable, [Math.round(phone.width * phone.deviceScaleFactor), Math.round(phone.height * phone.deviceScaleFactor)]);
    assert.equal(s.logErrors, 0, browser.console.join('\n'));
    const img = await shot('menu');
    for (const c of menuColours) {
      const px = img.pixel(c.at[0] * img.width, c.at[1] * img.height);
      const off = Math.max(...px.map((v, i) => Math.abs(v - c.rgb[i])));
      assert.ok(off <= tolerance, `${c.what}: ${px} where ${c.rgb} was expected`);
    }
  });

  await t.test('a scripted tap on START reaches the game scene', async () => {
    await browser.navigate(base + '?mute&script=start.json');
    await firstFrame();
    await browser.waitFor("Module.ccall('booster_state', 'string', [], []).includes('\"scene\":\"GameScene\"')", 40, 'the game scene');
  });

  await t.test('a tap launches the rocket; a held press aims; the run lands and is saved', async () => {
    const cx = phone.width / 2, cy = phone.height * 0.45;
    await sleep(1000); // the pad's intro
    await browser.tap(cx, cy);
    const launched = await browser.waitFor("(() => { const s = JSON.parse(Module.ccall('booster_state', 'string', [], [])); return s.flight.distance > 1 && s.flight.distance; })()", 20, 'the launch');
    assert.ok(launched > 1);
    await sleep(600);
    await browser.touchDown(cx, cy);
    await sleep(450);
    await shot('aim');
    await browser.touchUp();
    await sleep(900);
    await shot('flight');
    // Frame figures of the game scene in flight: the engine's frame work and the browser's
    // interval between animation frames.
    const intervals = await browser.eval(`new Promise((done) => { const t = []; let last = 0;
      const f = (now) => { if (last) t.push(now - last); last = now; if (t.length < 120) requestAnimationFrame(f); else done(t); };
      requestAnimationFrame(f); })`);
    intervals.sort((a, b) => a - b);
    const s = await browser.state();
    t.diagnostic(`game scene: engine frame median ${(s.frameCost.medianUs / 1000).toFixed(2)} ms, p99 ${(s.frameCost.p99Us / 1000).toFixed(2)} ms; ` +
                 `animation frame interval median ${intervals[intervals.length >> 1].toFixed(1)} ms`);
    // Hidden, the page runs no frames and its sound stops; shown again, both go on, and the game
    // waits on its pause panel (it heard it went to the background) until Esc resumes it.
    const frames = async () => (await browser.state()).frames;
    const audio = "Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state).join()";
    await browser.eval(`(() => {
      for (const [k, v] of [['hidden', true], ['visibilityState', 'hidden']]) Object.defineProperty(document, k, { value: v, configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); })()`);
    assert.equal((await browser.state()).paused, true);
    const hiddenAt = await frames();
    await sleep(500);
    assert.equal(await frames(), hiddenAt, 'no frames while hidden');
    await browser.waitFor(`${audio} === 'suspended'`, 5, 'the audio to be suspended');
    await browser.eval(`(() => { delete document.hidden; delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange')); })()`);
    await browser.waitFor(`${audio} === 'running'`, 5, 'the audio to run again');
    await sleep(500);
    const shown = await browser.state();
    assert.ok(shown.frames > hiddenAt, 'frames again once shown');
    assert.equal(shown.enginePaused, true, 'the game paused itself');
    await browser.key('Escape');
    await browser.waitFor("JSON.parse(Module.ccall('booster_state', 'string', [], [])).enginePaused === false", 10, 'Esc to resume');

    // Losing focus pauses the game as on the desktop, and the page goes on drawing its panel.
    await browser.eval("window.dispatchEvent(new FocusEvent('blur')), true");
    const blurred = await browser.state();
    assert.equal(blurred.enginePaused, true, 'a blurred page pauses the game');
    await sleep(400);
    assert.ok((await frames()) > blurred.frames, 'frames go on while only out of focus');
    await browser.eval("window.dispatchEvent(new FocusEvent('focus')), true");
    await browser.key('Escape');
    await browser.waitFor("JSON.parse(Module.ccall('booster_state', 'string', [], [])).enginePaused === false", 10, 'Esc to resume');

    const record = await browser.waitFor("(() => { const s = JSON.parse(Module.ccall('booster_state', 'string', [], [])); return s.player.distanceRecord > 0 && s.player.distanceRecord; })()", 90, 'the landing');
    await sleep(1500);
    await shot('landed');
    const after = await browser.state();
    assert.equal(after.logErrors, 0, browser.console.join('\n'));
    assert.ok(record > 0);
    // The game writes its save when its scene ends; leaving the page ends it as closing the
    // desktop window does. The flush to IndexedDB then runs to its end before the reload. The
    // rocket may still be flying (and the record growing): what the save must hold is the state
    // read in the same turn as the page is left, when no frame can run in between.
    const flushes = await browser.eval('Module.boosterStore.flushes');
    const left = await browser.eval(`(() => {
      const s = JSON.parse(Module.ccall('booster_state', 'string', [], []));
      _booster_page_hide();
      return JSON.stringify({record: s.player.distanceRecord, money: s.player.money});
    })()`);
    Object.assign(persisted, JSON.parse(left));
    await browser.waitFor(`Module.boosterStore.flushes > ${flushes} && !Module.boosterStore.pending`, 20, 'the save reaching IndexedDB');
    assert.ok(await browser.eval("FS.stat('/persist/booster/somewhereovertherainbow.dat').size > 0"));
  });

  await t.test('after a reload the save holds what the run wrote', async () => {
    assert.ok(persisted.record > 0, 'the run before saved a distance');
    await browser.navigate(base + '?mute');
    await firstFrame();
    const s = await browser.state();
    assert.equal(s.scene, 'StartMenuScene');
    assert.ok(Math.abs(s.player.distanceRecord - persisted.record) < 1e-3, `record ${s.player.distanceRecord} after the reload, ${persisted.record} before`);
    assert.equal(s.player.money, persisted.money);
  });
});

test('without WebGL 2 the page says so instead of starting', async () => {
  const b = await Browser.launch(phone, ['--disable-webgl2']);
  try {
    await b.navigate(base);
    const text = await b.waitFor('window.boosterError', 20, 'the message');
    assert.match(text, /WebGL 2/);
    assert.equal(await b.eval('typeof Module'), 'undefined', 'the game is not even downloaded');
  } finally {
    await b.close();
  }
});
