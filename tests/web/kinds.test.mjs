// Every kind of level played on the page by touch: one template of each kind (the first level the
// content gives it), opened through the page's query as `--level` opens it, started by a tap and
// played on an upright phone's touch screen to its result, a win or a loss (a revive offer is
// declined). Each kind leaves a picture of its play in build/web-shots/<kind>.png.
// The play is short and plausible, read from what the screen shows, not good: a result is what is
// checked, not a win.
//   npm test                      (in tests/web, after tools/play-web --no-serve)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { launch, muteSound, openGame, phone, serve, shotDir, shown, sleep, text } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The kinds are the levels' controller types (each level's first component); the rotation
// decides which level first plays each one.
function firstLevelOfEachKind(content = path.join(root, 'content')) {
  const folder = path.join(content, 'StageLevel');
  const kinds = new Map();
  for (const file of fs.readdirSync(folder)) {
    const n = Number(/^Level_(\d+)\.json$/.exec(file)?.[1]);
    if (!n) continue;
    const kind = JSON.parse(fs.readFileSync(path.join(folder, file), 'utf8')).components?.[0]?.type;
    if (typeof kind !== 'string') throw new Error(`${path.join(folder, file)}: its first component has no "type"`);
    if (!kinds.has(kind) || n < kinds.get(kind)) kinds.set(kind, n);
  }
  return [...kinds].sort((a, b) => a[1] - b[1]);
}

let server, browser;

// Two phones play at once: most of a level's time is its own pacing (intros, turns, clocks),
// which the other page fills. Each phone keeps its save from one kind to the next, as a player who
// skips about would: its starting-skin offer is answered once, and each level opens on the save
// the one before left.
const phoneCount = 2;
const phones = [];
const waiting = [];
async function borrowPhone() {
  const free = phones.find(p => !p.busy);
  if (free) {
    free.busy = true;
    return free;
  }
  return new Promise(ok => waiting.push(ok));
}
function returnPhone(p) {
  const next = waiting.shift();
  if (next) next(p);
  else p.busy = false;
}

before(async () => {
  fs.mkdirSync(shotDir, { recursive: true });
  for (const [kind] of firstLevelOfEachKind())
    for (const ext of ['png', 'txt']) fs.rmSync(path.join(shotDir, `${kind}.${ext}`), { force: true });
  server = await serve();
  browser = await launch();
  for (let i = 0; i < phoneCount; ++i) {
    const context = await browser.newContext(phone);
    await muteSound(context);
    phones.push({ context, busy: false });
  }
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Points on the screen as fractions of the canvas (the scenes are framed for an upright phone).
const at = (g, fx, fy) => ({ x: Math.round(g.box.width * fx), y: Math.round(g.box.height * fy) });
const page = (g, p) => ({ x: Math.round(g.box.x + p.x), y: Math.round(g.box.y + p.y) });
const tapAt = (g, p) => g.tap(p);
// A finger held down and moved to `to` in a few steps, left there (the stick follows it).
async function drag(g, from, to) {
  if (!g.down) await g.hold(page(g, from));
  await g.touch('touchMove', page(g, to));
}
async function swipe(g, from, to, steps = 6) {
  await g.lift();
  await g.touch('touchStart', page(g, from));
  for (let i = 1; i <= steps; ++i)
    await g.touch('touchMove', page(g, { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps }));
  await sleep(40);
  await g.touch('touchEnd');
}
// Taps once every `ms` at most.
async function every(st, ms, act) {
  if (Date.now() < (st.next ?? 0)) return;
  st.next = Date.now() + ms;
  await act();
}

// What each kind's player does with the screen it sees, called at every look until the result.
// `st` is the player's memory for the level. Returns true while the play shows what the kind is
// (the picture is taken at the first such look a few seconds in).
const players = {
  // Holds the finger down and never lets go for the doll: the first red light ends the run.
  async RedLightGreenLight(s, g) {
    if (!text(s, 'GO!') && !text(s, 'STOP!')) return false;
    await g.hold(page(g, at(g, 0.5, 0.72)));
    return true;
  },
  // Guesses a pane at every jump, left and right in turn.
  async GlassBridge(s, g, st) {
    if (!text(s, 'TAP LEFT OR RIGHT')) return !!text(s, 'WATCH THE GLASS!');
    st.jumps ??= 0;
    await every(st, 1500, () => tapAt(g, at(g, st.jumps++ % 2 ? 0.75 : 0.25, 0.5)));
    return true;
  },
  // Heaves whenever the pointer is seen inside the green zone.
  async TugOfWar(s, g, st) {
    const pointer = shown(s, e => e.name === 'Pointer'), green = shown(s, e => e.name === 'Green');
    if (!pointer || !green) return false;
    if (Math.abs(pointer.x - green.x) < green.w / 2) await every(st, 300, () => tapAt(g, at(g, 0.5, 0.45)));
    return true;
  },
  // Taps the middle of the three cups once the pick is asked for.
  async CupsAndBalls(s, g, st) {
    if (!text(s, 'PICK A CUP!')) return false;
    await every(st, 2500, () => tapAt(g, at(g, 0.5, 0.49)));
    return true;
  },
  // Opens the middle box, then taps across the candy, outline and shape alike.
  async CandyCarve(s, g, st) {
    if (text(s, 'CHOOSE A CANDY!')) {
      await every(st, 2000, () => tapAt(g, at(g, 0.5, 0.49)));
      return false;
    }
    st.taps ??= 0;
    const k = st.taps;
    await every(st, 500, () => { ++st.taps; return tapAt(g, at(g, 0.3 + 0.1 * (k % 5), 0.4 + 0.05 * (Math.floor(k / 5) % 4))); });
    return st.taps > 2;
  },
  // Moves the top balls between the first tube and the empty ones a few times, then waits for
  // the clock.
  async ColorSort(s, g, st) {
    if (!text(s, 'TAP A TUBE, THEN ANOTHER') && !st.moving) return false;
    st.moving = true;
    st.taps ??= 0;
    const tubes = [at(g, 0.29, 0.67), at(g, 0.41, 0.39), at(g, 0.5, 0.67), at(g, 0.59, 0.39)];
    if (st.taps < 8) await every(st, 1200, () => tapAt(g, tubes[st.taps++ % 4]));
    return true;
  },
  // Plays NOOB: swipes up from the marble towards the hole, a little to each side in turn.
  async MarblePlay(s, g, st) {
    if (shown(s, e => e.name === 'ModeNoob' && e.button)) {
      await g.press('ModeNoob');
      return false;
    }
    st.shots ??= 0;
    await every(st, 4000, () => swipe(g, at(g, 0.5, 0.8), at(g, 0.5 + 0.04 * ((st.shots++ % 3) - 1), 0.45)));
    return st.shots > 0;
  },
  // Throws whenever its turn shows, wherever the ring is; a won duel takes the cash.
  async Ddakji(s, g, st) {
    if (shown(s, e => e.name === 'CashButton' && e.button)) {
      await g.press('CashButton');
      return false;
    }
    if (!text(s, 'TAP TO THROW!')) return false;
    await every(st, 1500, () => tapAt(g, at(g, 0.5, 0.5)));
    return true;
  },
  // Runs round in a wide circle.
  async PartyMatch(s, g, st) {
    if (!shown(s, e => e.name === 'Stick')) return false;
    st.turn = (st.turn ?? 0) + 0.5;
    const c = at(g, 0.5, 0.7);
    await drag(g, c, { x: c.x + 60 * Math.cos(st.turn), y: c.y + 60 * Math.sin(st.turn) });
    return true;
  },
  // Takes the plank, touches to start and runs straight back towards the camera; a player still
  // standing when the others are down climbs to the elite guard and swings at him, needle or not.
  async SurvivalPusher(s, g, st) {
    if (shown(s, e => e.name === 'WeaponPlank' && e.button)) {
      await g.press('WeaponPlank');
      return false;
    }
    if (text(s, 'TAP TO HIT!')) {
      await every(st, 800, () => tapAt(g, at(g, 0.5, 0.5)));
      return true;
    }
    if (!shown(s, e => e.name === 'Stick')) return false;
    const c = at(g, 0.5, 0.6);
    await drag(g, c, { x: c.x, y: c.y + 80 });
    return true;
  },
  // Hides as a human and walks straight into the factory.
  async BloodyFactory(s, g) {
    if (shown(s, e => e.name === 'HideButton' && e.button)) {
      await g.press('HideButton');
      return false;
    }
    if (!shown(s, e => e.name === 'Stick')) return false;
    const c = at(g, 0.5, 0.7);
    await drag(g, c, { x: c.x + 20, y: c.y - 80 });
    return true;
  },
};
players.RedLightGreenLightCandy = players.RedLightGreenLight;
players.RockPaperScissors = players.Ddakji;
players.TikTakBoom = players.PartyMatch;

const resultOf = s => shown(s, e => e.name === 'Take' && e.button) ? 'win' : shown(s, e => e.name === 'Replay' && e.button) ? 'loss' : null;

// Opens the page at the level, starts it by touch and plays it to its result; returns the result
// and what the page logged.
async function playKind(context, kind, level) {
  const g = await openGame(context, `${server.url}?level=${level}&seed=${level}`);
  try {
    g.box = await g.page.locator('#canvas').boundingBox();
    if (await g.waitFor(s => text(s, 'PICK YOUR LOOK') || text(s, 'TAP TO START'), 20000, 'the home screen') &&
        text(await g.screen(), 'PICK YOUR LOOK'))
      await g.press('Confirm');
    const start = await g.waitFor(s => text(s, 'TAP TO START'), 20000, 'the home screen');
    assert.equal(shown(await g.screen(), e => e.name === 'Current')?.text, String(level), 'the query opens that level');
    await g.tap(start);

    const play = players[kind];
    assert.ok(play, `a player for ${kind}`);
    const began = Date.now(), st = {};
    let pictured = false, declined = 0;
    for (;;) {
      const s = await g.screen();
      g.last = s;
      const result = resultOf(s);
      if (result) {
        await g.lift();
        if (!pictured) await g.page.screenshot({ path: path.join(shotDir, `${kind}.png`) });
        return { result, declined, log: g.log };
      }
      // A revive offer ("SECOND CHANCE?", or the kind's own, as the cups' "ONE MORE PICK?") is
      // turned down once its skip button shows.
      const offer = s => shown(s, e => e.name === 'ReviveButton' && e.button);
      if (offer(s)) {
        await g.lift();
        const skip = shown(s, e => e.name === 'SkipButton' && e.button);
        if (skip) {
          await g.tap(skip);
          ++declined;
          await g.waitFor(s => !offer(s), 5000, 'the revive offer to go').catch(() => {});
        }
      } else if (await play(s, g, st) && !pictured && Date.now() - began > 4000) {
        pictured = true;
        await g.page.screenshot({ path: path.join(shotDir, `${kind}.png`) });
      }
      // The duels run to three points however long that takes, and a busy two-core machine draws
      // fewer than the four frames a second the game's clock keeps up with: a generous bound.
      assert.ok(Date.now() - began < 300000, `${kind} reaches its result within five minutes; the page said:\n${g.log.slice(-20).join('\n')}`);
      // A look costs the page a description of its screen: ten a second are plenty for these plays.
      await sleep(100);
    }
  } finally {
    // What the page logged, and what the screen showed at the last look.
    const last = (g.last?.elements ?? []).filter(e => e.alpha > 0.05).map(e => `  ${e.name} ${JSON.stringify(e.text ?? '')}${e.button ? ' (button)' : ''}`);
    fs.writeFileSync(path.join(shotDir, `${kind}.txt`), `${g.log.join('\n')}\n--- the last screen (frame ${g.last?.frame}):\n${last.join('\n')}\n`);
    await g.page.close();
  }
}

// The duels and the sorting clock take a minute or two whatever the player does: they start first,
// so that the short kinds fill the other phones meanwhile.
const slow = ['Ddakji', 'RockPaperScissors', 'ColorSort'];
const order = ([a], [b]) => (slow.includes(b) ? 1 : 0) - (slow.includes(a) ? 1 : 0);

describe('every kind plays on the page', { concurrency: phoneCount }, () => {
  for (const [kind, level] of firstLevelOfEachKind().sort(order)) {
    test(`${kind} (level ${level}) plays by touch to its result`, async () => {
      const p = await borrowPhone();
      try {
        const { result, log } = await playKind(p.context, kind, level);
        assert.ok(result === 'win' || result === 'loss');
        assert.ok(fs.statSync(path.join(shotDir, `${kind}.png`)).size > 0);
        assert.deepEqual(log.filter(l => /page error|Aborted|exception/i.test(l)), []);
      } finally {
        returnPhone(p);
      }
    });
  }
});
