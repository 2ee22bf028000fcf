// A run recorded on the page plays back on the page as it was: the auto-player plays a short
// level with ?record=1, the recording so far (what the "save run" link downloads) is served beside
// the page, and ?replay= plays it on a fresh browser, printing the same result and matching every
// state check. Screenshots go to build/web-shots/ (replay-*.png).
//   npm test                      (in tests/web, after tools/play-web --no-serve)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, muteSound, openGame, phone, serve, shotDir, sleep, webDir } from './harness.mjs';

// Tug of war's first template: the shortest level the auto-player wins at once.
const level = 4;
let folder, server, browser;

before(async () => {
  fs.mkdirSync(shotDir, { recursive: true });
  // The page's files and, later, the recording, in a folder of this test's own.
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'recess-replay-'));
  for (const f of fs.readdirSync(webDir)) fs.symlinkSync(path.join(webDir, f), path.join(folder, f));
  server = await serve(folder);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

const results = log => log.filter(l => l.startsWith('{"level"'));

// Polls the page's log until `test(log)` holds.
async function logShows(game, test, ms, what) {
  const end = Date.now() + ms;
  while (!test(game.log)) {
    if (Date.now() > end) throw new Error(`no ${what} within ${ms / 1000} s; the page said:\n${game.log.slice(-30).join('\n')}`);
    await sleep(100);
  }
}

test('a run recorded on the page replays on the page with the same result and state', async () => {
  const recorder = await browser.newContext(phone);
  let recording;
  let played;
  try {
    await muteSound(recorder);
    const game = await openGame(recorder, `${server.url}?record=1&bot=1&seed=3&level=${level}`);
    assert.ok(await game.page.locator('#save-run').isVisible(), 'the "save run" link shows');
    await logShows(game, log => results(log).length > 0, 180000, 'result of the recorded level');
    played = results(game.log)[0];
    recording = await game.page.evaluate(() => window.recessRecording());
    await game.page.screenshot({ path: path.join(shotDir, 'replay-recorded.png') });
  } finally {
    await recorder.close();
  }
  assert.equal(JSON.parse(played).level, level);
  const lines = recording.trim().split('\n').map(l => JSON.parse(l));
  assert.ok(lines.some(l => l.result), 'the recording holds the result line');
  fs.writeFileSync(path.join(folder, 'run.jsonl'), recording);

  const player = await browser.newContext(phone);
  try {
    await muteSound(player);
    const game = await openGame(player, `${server.url}?replay=run.jsonl`);
    await logShows(game, log => log.some(l => /^replay: \d+ frames played/.test(l) || /replay: strays/.test(l)), 180000,
                   'end of the replay');
    await game.page.screenshot({ path: path.join(shotDir, 'replay-played.png') });
    assert.deepEqual(game.log.filter(l => /strays|page error|Aborted|exception/i.test(l)), []);
    assert.ok(game.log.some(l => /^replay: \d+ frames played, as recorded/.test(l)), game.log.slice(-10).join('\n'));
    assert.deepEqual(results(game.log), [played], 'the replay prints the recorded result');
  } finally {
    await player.close();
  }
});
