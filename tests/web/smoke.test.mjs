// The web build in headless Chromium, played as a phone player would: the page loads from a plain
// local server and can be installed, a finger's taps on the buttons start a run, a cancelled
// touch fires nothing, a tap launches the rocket and a held press aims, the page really goes to
// the background (another tab in front) and comes back paused, the run is settled with CONTINUE,
// and what it paid, a purchase, a volume and a settings switch are there after real reloads; a
// second tab of the game saves nothing and says so; with the server stopped the page starts from
// its offline copy; a new build served replaces that copy. Also the page at other phone sizes and
// sideways, a wide desktop window, and a browser without WebGL 2.
// Run by tools/test.sh after tools/build.sh web:
//   node --test tests/web/
// BOOSTER_WEB_DIR names the build (default build-web); BOOSTER_WEB_SHOTS a folder that keeps the
// screenshots. Every server listens on a free port picked when it starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from '../../tools/web/browser.mjs';
import { serve } from '../../tools/web/serve.mjs';
import { decodePng } from '../../tools/web/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const buildDir = path.resolve(root, process.env.BOOSTER_WEB_DIR || 'build-web');
const shots = process.env.BOOSTER_WEB_SHOTS || '';
const phone = { width: 412, height: 915, deviceScaleFactor: 2.625 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A fresh player's tank: the shipped data's base value of BoosterTank.
const baseTank = JSON.parse(fs.readFileSync(path.join(root, 'data/assets/attributes.json'), 'utf8'))
  .find((a) => a.name === 'BoosterTank').BaseValue;

async function startServer(dirs) {
  const server = await serve(dirs, 0);
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// Stops a server for good: no new connections, and the browser's kept-alive ones cut.
function stopServer(server) {
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  return closed;
}

before(() => {
  assert.ok(fs.existsSync(path.join(buildDir, 'index.html')), `${buildDir}/index.html: run tools/build.sh web`);
  if (shots) fs.mkdirSync(shots, { recursive: true });
});

async function shot(b, name) {
  const png = await b.screenshot(shots ? path.join(shots, `${name}.png`) : undefined);
  return decodePng(png);
}

// Waits for the page's first frame (or its error message); returns milliseconds since navigation.
async function firstFrame(b) {
  const t = await b.waitFor('window.boosterTiming && (window.boosterTiming.firstFrameMs || window.boosterError)', 60, 'the first frame');
  const error = await b.eval('window.boosterError || ""');
  assert.equal(error, '', `the page reports: ${error}\n${b.console.join('\n')}`);
  return t;
}

const stateJs = "JSON.parse(Module.ccall('booster_state', 'string', [], []))";

// Where a UI object is on the page, in CSS pixels, or null while it is not ready (TapTarget's
// selectors: a path, click:KIND.METHOD, text:WORDS).
async function locate(b, selector) {
  return b.eval(`(() => {
    const t = JSON.parse(Module.ccall('booster_locate', 'string', ['string'], [${JSON.stringify(selector)}]));
    if (!t.ready) return null;
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + t.x / t.drawable[0] * r.width, y: r.top + t.y / t.drawable[1] * r.height, width: r.width };
  })()`);
}

async function waitReady(b, selector, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const at = await locate(b, selector);
    if (at) return at;
    if (Date.now() > until) throw new Error(`timed out waiting for ${selector}\n${b.console.join('\n')}`);
    await sleep(100);
  }
}

// A finger's tap on a UI object once it is ready.
async function tapOn(b, selector, seconds) {
  const at = await waitReady(b, selector, seconds);
  await b.tap(at.x, at.y);
  return at;
}

// A finger's drag of a slider from its middle by `share` of the canvas's width; returns the
// volume it set (`sound` is music or sfx in the report).
async function dragSlider(b, selector, share, sound) {
  const before = (await b.state()).player.sound[sound];
  const at = await waitReady(b, selector);
  await b.touchDown(at.x, at.y);
  for (let i = 1; i <= 5; ++i) {
    await b.page('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: at.x + (i / 5) * share * at.width, y: at.y }] });
    await sleep(40);
  }
  await b.touchUp();
  return b.waitFor(`(() => { const v = ${stateJs}.player.sound.${sound}; return v !== ${before} && v; })()`, 5, `the ${sound} volume`);
}

const waitScene = (b, name, seconds = 40) => b.waitFor(`${stateJs}.scene === ${JSON.stringify(name)}`, seconds, `the scene ${name}`);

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

test('a phone player: install, play, settle, buy, set, reload, a second tab, offline', async (t) => {
  const { server, base } = await startServer([buildDir, path.join(here, 'scripts')]);
  const b = await Browser.launch(phone);
  let serverUp = true;
  try {
    await t.test('the page loads, draws the menu and can be installed', async () => {
      await b.navigate(base + '?mute');
      const ms = await firstFrame(b);
      t.diagnostic(`first menu frame ${ms.toFixed(0)} ms after navigation`);
      await sleep(800);
      const s = await b.state();
      assert.equal(s.scene, 'StartMenuScene');
      const drawable = [Math.round(phone.width * phone.deviceScaleFactor), Math.round(phone.height * phone.deviceScaleFactor)];
      assert.deepEqual(s.drawable, drawable);
      // The 3D scene at most 2 pixels a point and at least 1; the picture at every pixel.
      const [sw, sh] = s.renderer.scene;
      assert.ok(sw <= 2 * phone.width + 1 && sw >= phone.width && sh >= phone.height, `scene ${sw}x${sh}`);
      assert.equal(s.logErrors, 0, b.console.join('\n'));
      assert.equal(s.saving, true);
      const img = await shot(b, 'menu-412x915-dpr2.625');
      assert.equal(img.width, drawable[0], 'the screenshot is the whole page at every pixel');
      for (const c of menuColours) {
        const px = img.pixel(c.at[0] * img.width, c.at[1] * img.height);
        const off = Math.max(...px.map((v, i) => Math.abs(v - c.rgb[i])));
        assert.ok(off <= tolerance, `${c.what}: ${px} where ${c.rgb} was expected`);
      }
      // The log keeps its levels: the start-up's lines are info, and nothing warns.
      assert.ok(b.console.some((l) => l.startsWith('info: Ad init')), b.console.join('\n'));
      assert.deepEqual(b.console.filter((l) => /^(warning|error)/.test(l)), []);
      await b.eval('navigator.serviceWorker.ready.then(() => true)');
      const { installabilityErrors } = await b.page('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await b.page('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
    });

    await t.test('a tap on START reaches the game scene; a cancelled touch fires nothing', async () => {
      await tapOn(b, 'text:START');
      await waitScene(b, 'GameScene');
      await sleep(1200); // the pad's intro
      const cx = phone.width / 2, cy = phone.height * 0.45;
      await b.touchDown(cx, cy);
      await sleep(500);
      await b.page('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      await sleep(800);
      const s = await b.state();
      assert.equal(s.flight.boosts, 0, 'the cancelled touch launched nothing');
      assert.equal(s.run.tankLoad, baseTank, 'the tank still full');
      assert.equal(s.run.distance, 0);
    });

    await t.test('a tap launches; a held press aims; the page hidden and shown again', async () => {
      const cx = phone.width / 2, cy = phone.height * 0.45;
      await b.tap(cx, cy);
      const launched = await b.waitFor(`(() => { const s = ${stateJs}; return s.flight.distance > 1 && s.flight.distance; })()`, 20, 'the launch');
      assert.ok(launched > 1);
      await sleep(600);
      await b.touchDown(cx, cy);
      await sleep(450);
      await shot(b, 'aim');
      await b.touchUp();
      await sleep(900);
      await shot(b, 'flight-412x915-dpr2.625');
      const s = await b.state();
      t.diagnostic(`game scene: engine frame median ${(s.frameCost.medianUs / 1000).toFixed(2)} ms, ` +
                   `frame interval median ${s.frameTime.medianMs.toFixed(1)} ms, scene ${s.renderer.scene.join('x')} ` +
                   `of ${s.drawable.join('x')}`);

      // Another tab in front: this page is really hidden. It runs no frames and its sound stops;
      // in front again, both go on and the game waits on its pause panel until Esc resumes it.
      const frames = async () => (await b.state()).frames;
      const audio = "Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state).join()";
      const other = await b.openTab('about:blank');
      await b.waitFor("document.visibilityState === 'hidden'", 10, 'the page to be hidden');
      assert.equal((await b.state()).paused, true);
      const hiddenAt = await frames();
      await sleep(500);
      assert.equal(await frames(), hiddenAt, 'no frames while hidden');
      await b.waitFor(`${audio} === 'suspended'`, 5, 'the audio to be suspended');
      await b.closeTab(other);
      await b.bringToFront();
      await b.waitFor("document.visibilityState === 'visible'", 10, 'the page to be shown');
      await b.waitFor(`${audio} === 'running'`, 5, 'the audio to run again');
      await sleep(500);
      const shown = await b.state();
      assert.ok(shown.frames > hiddenAt, 'frames again once shown');
      assert.equal(shown.enginePaused, true, 'the game paused itself');
      await b.key('Escape');
      await b.waitFor(`${stateJs}.enginePaused === false`, 10, 'Esc to resume');
    });

    let settled = 0;
    await t.test('the run settles; CONTINUE pays it; a reload keeps the coins', async () => {
      // The rest of the tank in boosts: the run ends once the rocket rests with the tank empty.
      for (let i = 0; i < 10 && (await b.state()).run.tankLoad >= 1; ++i) {
        await b.tap(phone.width / 2, phone.height * 0.45);
        await sleep(600);
      }
      assert.ok((await b.state()).run.tankLoad < 1, 'the tank spent');
      // Past the prize panel, if the run won one, to CONTINUE once the tally is done.
      const until = Date.now() + 180 * 1000;
      while ((await b.state()).scene !== 'StartMenuScene') {
        assert.ok(Date.now() < until, `the run did not settle\n${b.console.join('\n')}`);
        for (const selector of ['click:NewPropPanel.getAndGo', 'click:IngameUIManager.restartScene']) {
          const at = await locate(b, selector);
          if (at) {
            if (selector.includes('restartScene')) await shot(b, 'settled');
            await b.tap(at.x, at.y);
            await sleep(500);
          }
        }
        await sleep(300);
      }
      await sleep(500);
      const s = await b.state();
      settled = s.player.money;
      assert.ok(settled > 0, 'the run paid something');
      assert.equal(s.settlement.moneyAdded, settled);
      assert.equal(await b.eval('Module.boosterStore.persistAsked'), true, 'the first save asked to keep the data');
      await b.reload();
      await firstFrame(b);
      const after = await b.state();
      assert.equal(after.scene, 'StartMenuScene');
      assert.equal(after.player.money, settled);
      assert.ok(after.player.distanceRecord > 0);
    });

    await t.test('buy TANK, change a volume, reload a second later: both kept', async () => {
      const before = await b.state();
      const tank = before.player.attributes.BoosterTank.step;
      await tapOn(b, 'Menu/Upgrades');
      await tapOn(b, 'UpgradeList(Clone)/Window/View/Content/BoosterTank');
      await b.waitFor(`${stateJs}.player.attributes.BoosterTank.step === ${tank + 1}`, 10, 'the purchase');
      await sleep(300);
      await tapOn(b, 'Menu/Upgrades'); // closes the list
      await b.waitFor(`${stateJs}.menu.openWindow === 'none'`, 10, 'the list to close');
      const moved = await dragSlider(b, 'Menu/Effects/Slider', 0.2, 'sfx');
      const bought = await b.state();
      await sleep(1000);
      await b.reload();
      await firstFrame(b);
      const s = await b.state();
      assert.equal(s.player.attributes.BoosterTank.step, tank + 1, 'the purchase is kept');
      assert.equal(s.player.money, bought.player.money, 'and its price paid once');
      assert.ok(Math.abs(s.player.sound.sfx - moved) < 1e-6, `the volume is kept: ${s.player.sound.sfx}, ${moved} before`);
    });

    await t.test('a purchase, a volume and a settings switch survive the tab killed a second later', async () => {
      // Page.crash kills the page's process as a phone's system does: no pagehide, no unload, so
      // only what every save wrote to IndexedDB at once is there when the page is opened again.
      const before = await b.state();
      const pad = before.player.attributes.BoosterLaunchPad.step;
      await tapOn(b, 'Menu/Upgrades');
      await tapOn(b, 'UpgradeList(Clone)/Window/View/Content/BoosterLaunchPad');
      await b.waitFor(`${stateJs}.player.attributes.BoosterLaunchPad.step === ${pad + 1}`, 10, 'the purchase');
      await tapOn(b, 'Menu/Upgrades');
      await b.waitFor(`${stateJs}.menu.openWindow === 'none'`, 10, 'the list to close');
      const music = await dragSlider(b, 'Menu/Music/Slider', -0.2, 'music');
      await tapOn(b, 'Settings/SettingsButton');
      // The full-screen switch takes the page to the browser's full screen and back.
      await tapOn(b, 'text:FULL SCREEN OFF');
      await b.waitFor('!!document.fullscreenElement', 5, 'full screen');
      await tapOn(b, 'text:FULL SCREEN ON');
      await b.waitFor('!document.fullscreenElement', 5, 'full screen left');
      await tapOn(b, 'text:VIBRATION ON');
      await waitReady(b, 'text:VIBRATION OFF', 5);
      await shot(b, 'settings-412x915-dpr2.625');
      await tapOn(b, 'text:DONE');
      const bought = await b.state();
      await sleep(1000);
      await b.eval("window.addEventListener('pagehide', () => localStorage.setItem('boosterLeft', '1')), true");
      await Promise.race([b.page('Page.crash').catch(() => {}), sleep(3000)]);
      await b.navigate(base + '?mute');
      await firstFrame(b);
      assert.equal(await b.eval("localStorage.getItem('boosterLeft')"), null, 'the page was killed, not left');
      const s = await b.state();
      assert.equal(s.player.attributes.BoosterLaunchPad.step, pad + 1, 'the purchase is kept');
      assert.equal(s.player.money, bought.player.money);
      assert.ok(Math.abs(s.player.sound.music - music) < 1e-6, `the volume is kept: ${s.player.sound.music}, ${music} before`);
      await tapOn(b, 'Settings/SettingsButton');
      assert.ok(await waitReady(b, 'text:VIBRATION OFF', 5), 'the switch is kept');
      await tapOn(b, 'text:DONE');
    });

    await t.test('a second tab of the game saves nothing and says so', async () => {
      const money = (await b.state()).player.money;
      const other = await b.openTab(base + '?mute');
      const second = await other.waitFor(`window.Module && Module.calledRun && ${stateJs}.frames > 2 && ${stateJs}`, 60, 'the second tab');
      assert.equal(second.saving, false);
      assert.match(second.savingNotice, /another tab/);
      assert.equal(second.player.money, money, 'the second tab shows the progress');
      await other.screenshot(shots ? path.join(shots, 'second-tab.png') : undefined);
      await other.close();
      await b.bringToFront();
      assert.equal((await b.state()).saving, true, 'the first tab saves on');
    });

    await t.test('offline: the server stopped, a reload starts from the kept copy', async () => {
      const money = (await b.state()).player.money;
      await stopServer(server);
      serverUp = false;
      await b.reload();
      await firstFrame(b);
      const s = await b.state();
      assert.equal(s.scene, 'StartMenuScene');
      assert.equal(s.player.money, money);
      assert.equal(s.logErrors, 0, b.console.join('\n'));
      await tapOn(b, 'text:START');
      await waitScene(b, 'GameScene');
      await b.tap(phone.width / 2, phone.height * 0.45);
      await b.waitFor(`${stateJs}.flight.distance > 1`, 20, 'the launch, offline');
    });
  } finally {
    await b.close();
    if (serverUp) await stopServer(server);
  }
});

test('other phones, sideways, and a desktop window', async (t) => {
  const { server, base } = await startServer(buildDir);
  try {
    await t.test('360x640 at DPR 3: the menu and the game scene', async () => {
      const b = await Browser.launch({ width: 360, height: 640, deviceScaleFactor: 3 });
      try {
        await b.navigate(base + '?mute');
        await firstFrame(b);
        await sleep(800);
        const s = await b.state();
        assert.deepEqual(s.drawable, [1080, 1920]);
        assert.ok(s.renderer.scene[0] <= 720, `scene ${s.renderer.scene} at most 2 pixels a point`);
        await shot(b, 'menu-360x640-dpr3');
        await tapOn(b, 'text:START');
        await waitScene(b, 'GameScene');
        await sleep(1500);
        await shot(b, 'game-360x640-dpr3');
      } finally {
        await b.close();
      }
    });

    await t.test('a phone held sideways asks to be turned and the game waits', async () => {
      const b = await Browser.launch({ width: 915, height: 412, deviceScaleFactor: 2.625 });
      try {
        await b.navigate(base + '?mute&scene=GameScene');
        await b.waitFor(`window.Module && Module.calledRun && ${stateJs}.sideways`, 60, 'the sideways page');
        const s = await b.state();
        assert.equal(s.paused, true);
        const frames = s.frames;
        await sleep(500);
        assert.equal((await b.state()).frames, frames, 'no frames while sideways');
        const img = await shot(b, 'landscape-915x412-dpr2.625');
        const px = img.pixel(img.width / 2, img.height * 0.55);
        assert.ok(px[2] > 180 && px[0] < 180, `the blue turn-your-phone screen, not the game: ${px}`);
        // Upright again: the game goes on from where it waited.
        await b.setViewport(phone);
        await firstFrame(b);
        await b.waitFor(`${stateJs}.sideways === false && ${stateJs}.frames > ${frames}`, 20, 'the game upright');
      } finally {
        await b.close();
      }
    });

    await t.test('a wide desktop window keeps the portrait column', async () => {
      const b = await Browser.launch({ width: 1280, height: 720, deviceScaleFactor: 1, mobile: false, touch: false });
      try {
        await b.navigate(base + '?mute');
        await firstFrame(b);
        await sleep(800);
        const s = await b.state();
        assert.equal(s.sideways, false);
        assert.deepEqual(s.drawable, [405, 720]);
        const img = await shot(b, 'desktop-1280x720');
        assert.deepEqual(img.pixel(100, 360).slice(0, 3), [0, 0, 0], 'black beside the column');
      } finally {
        await b.close();
      }
    });
  } finally {
    await stopServer(server);
  }
});

test('a newly served build replaces the kept copy', async () => {
  // The same build under another version: a copy stamped anew.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'booster-web-next-'));
  const b = await Browser.launch(phone);
  let server;
  try {
    for (const f of ['booster.js', 'booster.wasm', 'booster.data']) fs.copyFileSync(path.join(buildDir, f), path.join(copy, f));
    execFileSync(process.execPath, [path.join(root, 'tools/web/finish-build.mjs'), copy, path.join(root, 'src/platform/web'), '--salt', 'next']);
    const first = await startServer(buildDir);
    server = first.server;
    await b.navigate(first.base + '?mute');
    await firstFrame(b);
    await b.eval('navigator.serviceWorker.ready.then(() => true)');
    const old = await b.eval('boosterVersion');
    const port = server.address().port;
    await stopServer(server);
    server = await serve(copy, port);
    // The kept copy starts first; the new build is fetched meanwhile and used from the next start.
    const until = Date.now() + 60 * 1000;
    let version = old;
    while (version === old) {
      assert.ok(Date.now() < until, 'the new build never arrived');
      await b.reload();
      await firstFrame(b);
      version = await b.eval('boosterVersion');
      await sleep(500);
    }
    assert.notEqual(version, old);
    assert.equal((await b.state()).scene, 'StartMenuScene');
  } finally {
    await b.close();
    if (server) await stopServer(server);
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test('without WebGL 2 the page says so instead of starting', async () => {
  const { server, base } = await startServer(buildDir);
  const b = await Browser.launch(phone, ['--disable-webgl2']);
  try {
    await b.navigate(base);
    const text = await b.waitFor('window.boosterError', 20, 'the message');
    assert.match(text, /WebGL 2/);
    assert.equal(await b.eval('typeof Module'), 'undefined', 'the game is not even downloaded');
  } finally {
    await b.close();
    await stopServer(server);
  }
});
