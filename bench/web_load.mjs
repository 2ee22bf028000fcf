// How big the page is to download and how long it takes to be playable: the compressed size of
// build/web/ and, over several cold loads in headless Chromium, the time from opening the page to
// its first frame and to the first frame that takes a tap, on the local network and on an
// emulated phone connection. Goals: under 5 MB compressed, interactive in under 3 s.
//   node bench/web_load.mjs [loads]      (after tools/setup web-tests and tools/play-web --no-serve)
import { launch, openGame, phone, serve, webDir } from '../tests/web/harness.mjs';
import { downloadSize, printSize } from '../tools/web_size.mjs';

const loads = Number(process.argv[2] || 5);
// A phone on a good 4G connection: 10 Mbit/s down, 2 up, 70 ms round trip.
const networks = [
  { name: 'local', conditions: null },
  { name: '4G 10 Mbit/s 70 ms', conditions: { offline: false, latency: 70, downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 } },
];

const size = downloadSize(webDir);
printSize(webDir, size);

const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve();
const browser = await launch();
const report = { gzipBytes: size.gzip, bytes: size.bytes, networks: [] };
try {
  for (const net of networks) {
    const first = [], interactive = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.newContext(phone);  // cold: nothing cached, nothing saved
      const game = await openGame(context, server.url, { network: net.conditions });
      const times = await game.page.evaluate(() => Module.pageTimes);
      first.push(times.firstFrame);
      interactive.push(times.interactive);
      await context.close();
    }
    const line = { network: net.name, loads, firstFrameMs: Math.round(median(first)), interactiveMs: Math.round(median(interactive)),
                   interactiveWorstMs: Math.round(Math.max(...interactive)) };
    report.networks.push(line);
    console.log(`${net.name}: first frame ${line.firstFrameMs} ms, interactive ${line.interactiveMs} ms (median of ${loads}; worst ${line.interactiveWorstMs} ms)`);
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(report));
