// The web page playing the daily flight against booster-server, which serves the page itself
// (booster-server --web build-web): headless Chromium at 540x960 taps DAILY, flies three boosts,
// takes the prize, continues, and waits until the board has ranked the run. Prints the page's
// daily report section and writes screenshots (flight, board) into OUT.
//   node tools/web/daily.mjs http://127.0.0.1:8090/ OUT
import fs from 'node:fs';
import path from 'node:path';
import { Browser } from './browser.mjs';

const [base, out = 'build-web/daily-shots'] = process.argv.slice(2);
if (!base) {
  console.error('usage: node tools/web/daily.mjs URL [OUT]');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const events = [{ at: 0.5, type: 'tap', on: 'click:DailyMenu.fly' }];
for (const at of [2.0, 3.0, 3.6]) {
  events.push({ at, type: 'press', x: 0.5, y: 0.45 }, { at: at + 0.25, type: 'release', x: 0.5, y: 0.45 });
}
events.push({ at: 12, type: 'tap', on: 'click:NewPropPanel.getAndGo', timeout: 60 },
            { at: 12, type: 'tap', on: 'click:IngameUIManager.restartScene', timeout: 60 });
const script = 'data:application/json,' + encodeURIComponent(JSON.stringify({ events }));

const browser = await Browser.launch({ width: 540, height: 960, deviceScaleFactor: 1 });
try {
  await browser.navigate(new URL('?mute&script=' + encodeURIComponent(script), base).href);
  await browser.waitFor('window.boosterTiming && (window.boosterTiming.firstFrameMs || window.boosterError)', 60);
  const state = async () => JSON.parse(await browser.eval("Module.ccall('booster_state', 'string', [], [])"));
  await browser.waitFor(`JSON.parse(Module.ccall('booster_state', 'string', [], [])).scene === 'GameScene'`, 30);
  await sleep(2500);
  await browser.screenshot(path.join(out, 'web-daily-flight.png'));
  await browser.waitFor(`(() => { const d = JSON.parse(Module.ccall('booster_state', 'string', [], [])).daily;
                          return d && d.status !== 'queued' && d.submitted > 0 && d.rank !== null; })()`, 120,
                        'the board ranking the run');
  // The settlement pays out, CONTINUE goes back to the menu, and the board opens by itself.
  await browser.waitFor(`JSON.parse(Module.ccall('booster_state', 'string', [], [])).scene === 'StartMenuScene'`, 120);
  await sleep(2500);
  await browser.screenshot(path.join(out, 'web-daily-board.png'));
  const s = await state();
  console.log(JSON.stringify({ scene: s.scene, daily: s.daily, logErrors: s.logErrors }));
} finally {
  await browser.close();
}
