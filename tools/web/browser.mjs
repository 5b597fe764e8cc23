// Headless Chromium driven over its DevTools pipe (--remote-debugging-pipe), with nothing but
// Node.js: open a page at a phone's size, evaluate script, tap, take screenshots.
// The browser is `chromium` on PATH, or $CHROMIUM.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH (tools/install-deps.sh installs it; or set CHROMIUM)');
}

export class Browser {
  // viewport: as setViewport() takes it.
  static async launch(viewport = { width: 412, height: 915, deviceScaleFactor: 2.6 }, extraArgs = []) {
    const b = new Browser();
    b.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'booster-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${b.profile}`,
      // WebGL 2 on the CPU: no GPU on a test machine.
      '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
      '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      // A test page in a tab nobody looks at still gets its animation frames.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      `--window-size=${viewport.width},${viewport.height}`,
    ];
    // Chromium's sandbox refuses root; only then it is turned off.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    args.push(...extraArgs, 'about:blank');
    b.proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    b.stderr = '';
    b.proc.stderr.on('data', (d) => { b.stderr = (b.stderr + d).slice(-20000); });
    b.nextId = 1;
    b.pending = new Map();
    b.listeners = [];
    let buffer = Buffer.alloc(0);
    b.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        b.dispatch(msg);
      }
    });
    b.exited = new Promise((resolve) => b.proc.once('exit', resolve));
    b.exited.then(() => {
      for (const { reject } of b.pending.values()) reject(new Error('chromium exited:\n' + b.stderr));
      b.pending.clear();
    });

    const { targetInfos } = await b.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await b.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    b.session = sessionId;
    await b.page('Page.enable');
    await b.page('Runtime.enable');
    await b.setViewport(viewport);
    b.watchConsole();
    return b;
  }

  // The tab's console in `console`, each line as "LEVEL: text" (log, info, warning, error, debug).
  watchConsole() {
    this.console = [];
    this.on('Runtime.consoleAPICalled', (p) => {
      this.console.push(`${p.type}: ` + p.args.map((a) => a.value ?? a.description ?? '').join(' '));
    });
    this.on('Runtime.exceptionThrown', (p) => this.console.push('exception: ' + (p.exceptionDetails.exception?.description ?? p.exceptionDetails.text)));
  }

  // A phone's screen by default: {width, height, deviceScaleFactor} in CSS pixels, a touch screen
  // (touch: false for a computer's mouse) and a phone's layout (mobile: false for a desktop's).
  async setViewport({ width, height, deviceScaleFactor, mobile = true, touch = true }) {
    this.viewport = { width, height, deviceScaleFactor, mobile, touch };
    await this.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
    await this.page('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
      return;
    }
    for (const l of [...this.listeners])
      if (l.method === msg.method && (!l.session || l.session === msg.sessionId)) l.fn(msg.params);
  }

  // Events of this tab's session.
  on(method, fn) {
    this.listeners.push({ method, fn, session: this.session });
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  // A command to the page's session.
  page(method, params = {}) {
    return this.send(method, params, this.session);
  }

  async navigate(url) {
    const loaded = new Promise((resolve) => {
      const l = { method: 'Page.loadEventFired', session: this.session, fn: () => { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.page('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = new Promise((resolve) => {
      const l = { method: 'Page.loadEventFired', session: this.session, fn: () => { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.page('Page.reload', {});
    await loaded;
  }

  // The value of a JavaScript expression in the page (promises are awaited).
  async eval(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy; returns its value. Throws after `seconds`.
  async waitFor(expression, seconds = 30, what = expression) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  // Another tab in the same browser, in front of this one (which the browser then hides), loading
  // `url` at this tab's size. It has this tab's eval, waitFor, state, screenshot; close() closes it.
  async openTab(url) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = Object.create(Browser.prototype);
    Object.assign(tab, { proc: this.proc, send: this.send.bind(this), session: sessionId, console: [], targetId });
    tab.listeners = this.listeners; // one list, each listener for its own session
    tab.watchConsole();
    await tab.page('Page.enable');
    await tab.page('Runtime.enable');
    if (this.viewport) await tab.setViewport(this.viewport);
    tab.close = async () => {
      await this.send('Target.closeTarget', { targetId });
    };
    if (url !== 'about:blank') await tab.navigate(url);
    return tab;
  }

  async closeTab(tab) {
    await tab.close();
  }

  // This tab in front again.
  async bringToFront() {
    await this.page('Page.bringToFront');
  }

  // The game's live report (booster_state()).
  async state() {
    return JSON.parse(await this.eval("window.Module && Module.calledRun ? Module.ccall('booster_state', 'string', [], []) : '{}'"));
  }

  // A finger down at (x, y) in CSS pixels, held for `holdMs`, then lifted.
  async tap(x, y, holdMs = 80) {
    await this.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await new Promise((r) => setTimeout(r, holdMs));
    await this.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async touchDown(x, y) {
    await this.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  }

  async touchUp() {
    await this.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // A key pressed and released ('Escape', 'Space', ...: a KeyboardEvent code).
  async key(code) {
    const key = code === 'Space' ? ' ' : code;
    const vk = { Escape: 27, Space: 32, Enter: 13 }[code] ?? 0;
    for (const type of ['keyDown', 'keyUp'])
      await this.page('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: vk });
  }

  // A PNG of the page as the screen shows it (device pixels).
  async screenshot(file) {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, png);
    return png;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      // already gone
    }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch {
      // a helper process of the browser may still write there; the folder is a temporary one
    }
  }
}
