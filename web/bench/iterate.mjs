// Memory and speed of iterating many names: new Stream(1).iterNames(lang) taken name by
// name, with the process's peak resident memory before and after (not a test).
//   node web/bench/iterate.mjs [count] [lang]     after web/build.sh
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { resourceUsage } from 'node:process';

const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const count = Number(process.argv[2] ?? 1e8);
const lang = process.argv[3] ?? 'en';
const { loadSorvane } = await import(pathToFileURL(join(root, 'build/web/package/node.js')).href);
const sv = await loadSorvane();

const peakMiB = () => resourceUsage().maxRSS / 1024;
new sv.Stream(1).names(lang, 10);
const atStart = peakMiB();
const start = process.hrtime.bigint();
let n = 0;
let letters = 0;
for (const name of new sv.Stream(1).iterNames(lang)) {
  letters += name.length;
  if (++n === count) break;
}
const took = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`${count} ${lang} names from iterNames: ${took.toFixed(1)} s, ${(count / took / 1e6).toFixed(2)} M names/s (${letters} letters)`);
console.log(`peak resident memory: ${atStart.toFixed(1)} MiB before, ${peakMiB().toFixed(1)} MiB after`);
