// The page in a headless browser, as the browser tests and the load benchmark use it: a static
// server for build/web/, Debian's Chromium on a phone-sized touch screen, and a view of what the
// game shows (window.recessScreen(): element names, texts, where to tap) with real touches.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

import { pageFiles } from '../../tools/web_size.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.RECESS_WEB_DIR || path.join(root, 'build/web');
export const shotDir = process.env.RECESS_WEB_SHOTS || path.join(root, 'build/web-shots');

// An upright phone's touch screen, 390 x 844 CSS pixels. The headless browser draws WebGL on the
// processor, where every pixel costs: play runs at one device pixel per CSS pixel (about 5 frames
// a second on two cores), and the phone's own density of three is checked on its own.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
export const densePhone = { ...phone, deviceScaleFactor: 3 };

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves the page folder on 127.0.0.1 (a free port), gzip-compressed for a browser that takes it,
// as a real static host would. Only the folder's own files are served.
export async function serve(folder = webDir) {
  for (const f of pageFiles)
    if (!fs.existsSync(path.join(folder, f))) throw new Error(`${path.join(folder, f)} is missing: build the page first (tools/play-web --no-serve)`);
  const packed = new Map();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://page').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!packed.has(file)) packed.set(file, zlib.gzipSync(body, { level: 9 }));
      body = packed.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    res.writeHead(200, headers).end(body);
  });
  await new Promise((ok, fail) => server.once('error', fail).listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise(ok => server.close(ok)) };
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  throw new Error('no Chromium on PATH (set CHROMIUM to its path; tools/setup installs Debian\'s chromium)');
}

// Headless Chromium drawing WebGL2 in software; nothing reaches out to the network.
export function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-quic'],
  });
}

// A phone keeps a page's sound muted until the player touches it; the headless browser does not,
// so every sound context of the context's pages starts suspended as it would there.
export function muteSound(context) {
  return context.addInitScript(() => {
    const Native = window.AudioContext;
    if (!Native) return;
    const Muted = function (options) {
      const ctx = new Native(options);
      ctx.suspend();
      return ctx;
    };
    Muted.prototype = Native.prototype;
    window.AudioContext = Muted;
  });
}

// A page of the game with its console kept and touches sent as the phone's touch screen sends them;
// `network` (CDP's Network.emulateNetworkConditions) slows its downloads to a phone connection.
export async function openGame(context, url, { network = null } = {}) {
  const page = await context.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push(`page error: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  await page.goto(url);
  const game = new Game(page, log, cdp);
  await game.waitFor(s => s.elements.some(e => e.tappable), 60000, 'a screen that takes a tap');
  return game;
}

export class Game {
  constructor(page, log, cdp) {
    this.page = page;
    this.log = log;
    this.cdp = cdp;
    this.down = null;
  }

  screen() { return this.page.evaluate(() => window.recessScreen && window.recessScreen()); }

  // Polls the screen until `test(screen)` gives something truthy, and returns that.
  async waitFor(test, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      const s = await this.screen().catch(() => null);
      const found = s && s.elements && test(s);
      if (found) return found;
      if (Date.now() > end) throw new Error(`no ${what} within ${ms / 1000} s; the page said:\n${this.log.slice(-30).join('\n')}`);
      await sleep(50);
    }
  }

  // Page coordinates of an element's centre (the screen's are from the canvas's top left).
  async at(element) {
    const box = await this.page.locator('#canvas').boundingBox();
    return { x: Math.round(box.x + element.x), y: Math.round(box.y + element.y) };
  }

  // One finger (`id`) goes down, moves or lifts at `point`; a lift without a point lifts them all.
  async touch(type, point, id = 1) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [{ ...point, id }] : [] });
  }
  // A tap lifts a finger held down first: the tap's lift would take it up anyway.
  async tap(element) {
    await this.lift();
    const p = await this.at(element);
    await this.touch('touchStart', p);
    await sleep(60);
    await this.touch('touchEnd');
  }
  // A finger held on the screen at `point` (page pixels) until lift().
  async hold(point) {
    if (this.down) return;
    this.down = point;
    await this.touch('touchStart', point);
  }
  async lift() {
    if (!this.down) return;
    this.down = null;
    await this.touch('touchEnd');
  }

  // Taps the named button once it can be pressed and has come to rest (a button growing in
  // moves under the finger), as often as it takes for it to leave the screen, up to four times.
  async press(name, ms = 20000) {
    const pressable = s => s.elements.find(e => e.name === name && e.button);
    for (let tries = 0; tries < 4; ++tries) {
      let last = null, lastFrame = -1;
      const button = await this.waitFor(s => {
        if (s.frame === lastFrame) return null;  // nothing has moved since the last look
        const b = pressable(s);
        const still = b && last && Math.abs(b.x - last.x) < 1 && Math.abs(b.y - last.y) < 1 && Math.abs(b.w - last.w) < 1;
        last = b;
        lastFrame = s.frame;
        return still && b;
      }, ms, `button ${name}`);
      await this.tap(button);
      const gone = await this.waitFor(s => !pressable(s), 1500, '').then(() => true, () => false);
      if (gone) return button;
    }
    throw new Error(`button ${name} stays on the screen however often it is tapped`);
  }
}

export const sleep = ms => new Promise(ok => setTimeout(ok, ms));
export const shown = (s, test) => s.elements.find(e => e.alpha > 0.05 && test(e));
export const text = (s, t) => shown(s, e => e.text === t);
