// The page played in headless Chromium on an upright phone's touch screen: it loads, the first
// screens show, real touches start and play the first level to its result, and a reload keeps the
// saved level. Screenshots go to build/web-shots/ (RECESS_WEB_SHOTS) as test output.
//   npm test                      (in tests/web, after tools/play-web --no-serve)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { densePhone, launch, muteSound, openGame, phone, serve, shotDir, shown, sleep, text } from './harness.mjs';

let server, browser, context, game;

before(async () => {
  // Only this file's own pictures and notes go: the folder also holds every kind's.
  fs.mkdirSync(shotDir, { recursive: true });
  for (const f of fs.readdirSync(shotDir))
    if (/^(play|result|home|offer)-?.*\.(png|txt)$|^console\.txt$/.test(f)) fs.rmSync(path.join(shotDir, f));
  server = await serve();
  browser = await launch();
  context = await browser.newContext(phone);
  await muteSound(context);
});

after(async () => {
  if (game) fs.writeFileSync(path.join(shotDir, 'console.txt'), game.log.join('\n') + '\n');
  await browser?.close();
  await server?.close();
});

const shot = name => game.page.screenshot({ path: path.join(shotDir, name) });
const level = s => shown(s, e => e.name === 'Current')?.text;
const errors = () => game.log.filter(l => /page error|Aborted|exception/i.test(l));

// The canvas's size, the page's scroll and the loading cover, as the browser has them.
const layout = page => page.evaluate(() => {
  const c = document.getElementById('canvas');
  return {
    width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
    ratio: devicePixelRatio, innerWidth, innerHeight,
    scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    loading: !document.getElementById('loading').classList.contains('done'),
  };
});

test('on a dense phone screen the canvas has one pixel per device pixel and the page fills it upright', async () => {
  const dense = await browser.newContext(densePhone);
  try {
    const g = await openGame(dense, server.url);
    await g.waitFor(s => text(s, 'PICK YOUR LOOK'), 10000, 'the starting-skin offer');
    const page = await layout(g.page);
    assert.equal(page.ratio, 3);
    assert.equal(page.width, Math.round(page.cssWidth * 3));
    assert.equal(page.height, Math.round(page.cssHeight * 3));
    assert.deepEqual([page.cssWidth, page.cssHeight], [page.innerWidth, page.innerHeight]);
    await g.page.screenshot({ path: path.join(shotDir, 'offer-dense.png') });
    assert.deepEqual(g.log.filter(l => /page error|Aborted|exception/i.test(l)), []);
  } finally {
    await dense.close();
  }
});

test('the page loads, opens on the starting-skin offer and its first tap wakes the sound', async () => {
  game = await openGame(context, server.url);
  const page = await layout(game.page);
  assert.deepEqual([page.cssWidth, page.cssHeight], [page.innerWidth, page.innerHeight]);
  assert.equal(page.scrolls, false);
  assert.equal(page.loading, false, 'the loading bar has gone');
  assert.ok(game.log.some(l => l.startsWith('page: interactive after')));

  // A first run opens on the starting-skin offer.
  const s = await game.waitFor(s => text(s, 'PICK YOUR LOOK') && s, 10000, 'the starting-skin offer');
  assert.equal(level(s), '1');
  const sound = await game.page.evaluate(() => window.recessSound());
  assert.ok(sound.length > 0 && sound.every(state => state === 'suspended'), `sound before a touch: ${sound}`);

  await game.press('Confirm');
  await game.waitFor(s => text(s, 'TAP TO START'), 20000, 'home screen');
  assert.deepEqual(await game.page.evaluate(() => window.recessSound()), sound.map(() => 'running'), 'the first tap wakes the sound');
  await sleep(500);
  await shot('home.png');
  assert.deepEqual(errors(), []);
});

// Plays the level on screen as a careful player does: the finger is held on the pad (a finger held
// still runs forward) while the green sign shows steadily with time left on its bar, lifted when
// the bar runs low, the sign's plate flashes (the doll is turning) or the red sign shows, and put
// down again once green follows red; a death's revive offer is declined. Ends on the win or loss
// screen, leaving what it saw and did in play-<attempt>.txt.
async function playLevel(attempt) {
  const start = await game.waitFor(s => text(s, 'TAP TO START'), 20000, 'home screen');
  await game.tap(start);
  await game.waitFor(s => text(s, 'GO!') || text(s, 'STOP!'), 20000, 'the light signs');
  const box = await game.page.locator('#canvas').boundingBox();
  const pad = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height * 0.72) };
  const began = Date.now();
  let shotTaken = false;  // once per attempt
  const other = { x: Math.round(box.x + box.width * 0.25), y: Math.round(box.y + box.height * 0.5) };
  const second = { step: 0, frame: 0 };  // the second finger's check: 1 down, 2 lifted, 3 done
  const trace = [];  // kept beside the screenshots: what the player saw and did
  let waiting = 0;  // when a flash sent the finger up (0: running), until red has come and gone
  let sawRed = false;
  for (;;) {
    const s = await game.screen();
    const result = shown(s, e => e.name === 'Take' && e.button) ? 'win' : shown(s, e => e.name === 'Replay' && e.button) ? 'lose' : null;
    if (result) {
      fs.writeFileSync(path.join(shotDir, `play-${attempt}.txt`), `frame ${s.frame}; ms since the first sign, clock, light, time bar, plates' alpha, finger\n${trace.join('\n')}\n${result}\n`);
      return result;
    }
    if (text(s, 'SECOND CHANCE?')) {
      if (trace.at(-1) !== '  revive offer') trace.push('  revive offer');
      await game.lift();
      const skip = shown(s, e => e.name === 'SkipButton' && e.button);
      if (skip) await game.tap(skip);
    } else {
      const red = !!text(s, 'STOP!');
      // The bar under the sign drains through the green time: with a few frames a second, the
      // finger must be up before the doll starts to turn, not once she has.
      const timeLeft = s.elements.find(e => e.name === 'Fill' && e.fill !== undefined)?.fill ?? 1;
      const steadyGreen = !!text(s, 'GO!') && !red && timeLeft >= 0.3 && s.elements.every(e => e.name !== 'Plate' || e.alpha >= 0.97);
      let greenAgain = false;  // a green light has just followed a red one: the longest wait
      if (waiting) {
        sawRed ||= red;
        // A flash is followed by red; a green that stays steady without one was a false alarm.
        greenAgain = steadyGreen && sawRed;
        if (steadyGreen && (sawRed || Date.now() - waiting > 4000)) waiting = 0;
      } else if (!steadyGreen) {
        waiting = Date.now();
        sawRed = red;
      }
      if (waiting) await game.lift();
      else await game.hold(pad);
      const clock = s.elements.find(e => /^\d\d:\d\d$/.test(e.text))?.text;
      const plates = s.elements.filter(e => e.name === 'Plate').map(e => e.alpha.toFixed(2)).join('/');
      const line = `${clock} ${red ? 'STOP' : text(s, 'GO!') ? 'GO' : '-'} bar ${timeLeft.toFixed(1)} plates ${plates} ${waiting ? 'up' : 'down'}`;
      if (line !== trace.at(-1)?.slice(9)) trace.push(`${String(Date.now() - began).padStart(7)}  ${line}`);
      // While the first finger runs, a second one touches, slides and lifts: the stick stays
      // under the first finger and the run goes on. Checked a frame or two after each step, in
      // a green light that has only begun (greens last two and a half seconds at the least).
      if (waiting) {
        if (second.step > 0 && second.step < 3) second.step = 0;  // the light changed: try again later
      } else if (second.step === 0 && greenAgain && timeLeft >= 0.9) {
        second.step = 1;
        second.frame = s.frame;
        await game.touch('touchStart', { x: other.x, y: other.y }, 2);
        await game.touch('touchMove', { x: other.x + 40, y: other.y }, 2);
      } else if (second.step > 0 && second.step < 3 && s.frame > second.frame + 1) {
        const stick = shown(s, e => e.name === 'JoystickBase');
        assert.ok(stick && Math.abs(box.x + stick.x - pad.x) < 2 && Math.abs(box.y + stick.y - pad.y) < 2,
                  second.step === 1 ? 'the stick stays under the first finger while a second one is down'
                                    : "the second finger's lift leaves the first one running");
        if (second.step === 1) await game.touch('touchEnd', { x: other.x + 40, y: other.y }, 2);
        else ++twoFingerChecks;
        second.step += 1;
        second.frame = s.frame;
      }
      if (red && waiting && !shotTaken) {
        // Standing still under the red light, the player is safe while the picture is taken
        // (which takes seconds when the browser draws on two cores).
        shotTaken = true;
        await shot(`play-${attempt}.png`);
      }
    }
    assert.ok(Date.now() - began < 240000, 'the level reaches its result within four minutes');
    await sleep(30);
  }
}

let won = false, twoFingerChecks = 0;

test('touches start the first level and play it to its result', async () => {
  // A loss replays the level; three tries are plenty for a player who stops at every red light.
  for (let attempt = 1; attempt <= 3 && !won; ++attempt) {
    const result = await playLevel(attempt);
    await game.lift();
    await shot(`result-${attempt}.png`);
    if (result === 'win') {
      won = true;
      await game.press('Take');
    } else {
      await game.press('Replay');
    }
  }
  assert.ok(won, 'the first level is won within three tries');
  assert.ok(twoFingerChecks > 0, 'a second finger came and went during a run');
  const home = await game.waitFor(s => text(s, 'TAP TO START') && s, 30000, 'home screen after the payout');
  assert.equal(level(home), '2');
  assert.deepEqual(errors(), []);
});

test('a reload keeps the saved level and the data folder', async () => {
  const before = level(await game.waitFor(s => text(s, 'TAP TO START') && s, 20000, 'home screen'));
  await game.page.reload();
  game.log.push('--- reload ---');
  await game.waitFor(s => text(s, 'TAP TO START'), 60000, 'home screen after the reload');
  const s = await game.screen();
  assert.equal(level(s), before);
  assert.equal(text(s, 'PICK YOUR LOOK'), undefined, 'the starting-skin offer was answered for good');
  // The data folder's other files live in browser storage too: the analytics log holds both runs.
  const lines = (await game.page.evaluate(() => FS.readFile('/saves/analytics.jsonl', { encoding: 'utf8' })))
    .split('\n').filter(Boolean).map(l => JSON.parse(l));
  assert.equal(lines.filter(l => l.name === 'app_open').length, 2);
  assert.ok(lines.some(l => l.name === 'level_complete' && l.params.level === '001'));
  await shot('home-after-reload.png');
  assert.deepEqual(errors(), []);
});
