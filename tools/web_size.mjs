// What a player downloads of the page: each file of build/web/ as served and gzip-compressed, as
// a static host that compresses sends it.
//   node tools/web_size.mjs [folder]      (tools/play-web prints it after each build)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const pageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data'];

export function downloadSize(folder) {
  const files = pageFiles.map(name => {
    const data = fs.readFileSync(path.join(folder, name));
    return { name, bytes: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
  });
  return { files, bytes: files.reduce((n, f) => n + f.bytes, 0), gzip: files.reduce((n, f) => n + f.gzip, 0) };
}

export function printSize(folder, size = downloadSize(folder)) {
  const mb = n => (n / 1e6).toFixed(2).padStart(6);
  for (const f of size.files) console.log(`  ${f.name.padEnd(11)} ${mb(f.bytes)} MB  ${mb(f.gzip)} MB gzip`);
  console.log(`${folder}: ${mb(size.bytes).trim()} MB, ${mb(size.gzip).trim()} MB to download compressed`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  printSize(path.resolve(process.argv[2] || path.join(root, 'build/web')));
}
