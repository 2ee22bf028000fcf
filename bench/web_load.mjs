// How big the page is to download and how long it takes to be playable: the compressed size of
// build/web/ and, over several cold loads in headless Chromium, the time from opening the page to
// its first frame and to the first frame that takes a tap, on the local network and on an
// emulated phone connection, with where that time went. Goals: under 2 MB compressed,
// interactive within 1.5 s over the 4G connection.
//   node bench/web_load.mjs [loads]      (after tools/setup web-tests and tools/play-web --no-serve)
// Prints each file's size, then per connection the medians of: each file's download finished,
// the code compiled, the game's start (content package read, saves mounted), its first frame and
// the first frame that takes a tap; the last line is all of it as JSON.
import { launch, openGame, phone, serve, webDir } from '../tests/web/harness.mjs';
import { downloadSize, printSize } from '../tools/web_size.mjs';

const loads = Number(process.argv[2] || 5);
// A phone on a good 4G connection: 10 Mbit/s down, 2 up, 70 ms round trip.
const networks = [
  { name: 'local', conditions: null },
  { name: '4G 10 Mbit/s 70 ms', conditions: { offline: false, latency: 70, downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 } },
];
const goals = { gzipBytes: 2e6, interactiveMs: 1500 };

const size = downloadSize(webDir);
printSize(webDir, size);

// Stamps, in the page's own clock, the moments the page itself does not keep: the code compiled
// and the runtime started (the content package read and the saves mounted).
function stampStartup() {
  const stamps = (window.recessLoadStamps = {});
  const stamp = name => { stamps[name] ??= performance.now(); };
  for (const fn of ['instantiateStreaming', 'instantiate']) {
    const native = WebAssembly[fn];
    WebAssembly[fn] = (...args) => native.apply(WebAssembly, args).then(r => { stamp('compiled'); return r; });
  }
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: value => {
      module = value;
      const ready = value.onRuntimeInitialized;
      value.onRuntimeInitialized = function () { stamp('started'); return ready && ready.apply(this, arguments); };
    },
  });
}

const median = xs => { const v = xs.filter(x => x != null).sort((a, b) => a - b); return v.length ? v[Math.floor(v.length / 2)] : null; };
const ms = x => (x == null ? '-' : `${Math.round(x)}`);
const server = await serve();
const browser = await launch();
const report = { gzipBytes: size.gzip, bytes: size.bytes, goals, networks: [] };
try {
  for (const net of networks) {
    const runs = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.newContext(phone);  // cold: nothing cached, nothing saved
      await context.addInitScript(stampStartup);
      const game = await openGame(context, server.url, { network: net.conditions });
      runs.push(await game.page.evaluate(() => {
        const files = {};
        for (const e of performance.getEntriesByType('resource')) {
          const name = new URL(e.name).pathname.split('/').pop();
          files[name] = Math.max(files[name] ?? 0, e.responseEnd);  // a second fetch of a file shows as the later end
        }
        files['index.html'] = performance.getEntriesByType('navigation')[0].responseEnd;
        return { files, ...window.recessLoadStamps, firstFrame: Module.pageTimes.firstFrame, interactive: Module.pageTimes.interactive };
      }));
      await context.close();
    }
    const pick = f => median(runs.map(f));
    const files = Object.fromEntries(['index.html', 'index.js', 'index.wasm', 'index.data'].map(n => [n, pick(r => r.files[n])]));
    const line = {
      network: net.name, loads, downloadedMs: files, compiledMs: pick(r => r.compiled), startedMs: pick(r => r.started),
      firstFrameMs: pick(r => r.firstFrame), interactiveMs: pick(r => r.interactive),
      interactiveWorstMs: Math.max(...runs.map(r => r.interactive)),
    };
    for (const k of Object.keys(line)) if (typeof line[k] === 'number' && k !== 'loads') line[k] = Math.round(line[k]);
    for (const n of Object.keys(files)) files[n] = files[n] == null ? null : Math.round(files[n]);
    report.networks.push(line);
    console.log(`${net.name}: first frame ${ms(line.firstFrameMs)} ms, interactive ${ms(line.interactiveMs)} ms (median of ${loads}; worst ${ms(line.interactiveWorstMs)} ms)`);
    console.log(`  downloaded: ${Object.entries(files).map(([n, t]) => `${n} ${ms(t)}`).join(', ')} ms; ` +
                `compiled ${ms(line.compiledMs)}, started ${ms(line.startedMs)}, first frame ${ms(line.firstFrameMs)} ms`);
  }
} finally {
  await browser.close();
  await server.close();
}
const slow = report.networks.at(-1);
console.log(`goals: ${(size.gzip / 1e6).toFixed(2)} MB compressed (under ${goals.gzipBytes / 1e6} MB: ${size.gzip < goals.gzipBytes ? 'met' : 'missed'}), ` +
            `interactive over ${slow.network} ${slow.interactiveMs} ms (within ${goals.interactiveMs} ms: ${slow.interactiveMs <= goals.interactiveMs ? 'met' : 'missed'})`);
console.log(JSON.stringify(report));
