// Speed and size of the npm package, measured side by side (not a test: it asserts nothing).
//   node web/bench/bench.mjs [names]     after web/build.sh and npm ci --prefix web
// 1. s.names('en', N) in names per second, strings and all, against faker's
//    person.firstName() in the same Node, and the floor: V8 making the same lines into strings;
// 2. the wasm generation alone, into its own buffer, against sorvane-cli pinned to one core;
// 3. the gzip size of the .wasm and of its JavaScript bundled and minified;
// 4. s.iterNames('en') taken name by name, against s.names, and, with SORVANE_BEFORE_PKG set
//    to the folder of another build's package (the build before a change: its node.js, index.js,
//    engine.js and engine.wasm), s.names of both builds in turns.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const pkg = join(root, 'build/web/package');
const cli = process.env.SORVANE_CLI ?? join(root, 'build/release/cli/sorvane-cli');
const count = Number(process.argv[2] ?? 3000000);
const runs = 3;

// The best of `runs` timings of f in seconds, after one run to warm up: wall-clock time, and
// the CPU time of this process (its garbage collector's threads included), which other work
// on a busy machine disturbs less.
function best(f) {
  f();
  let wall = Infinity;
  let cpu = Infinity;
  for (let i = 0; i < runs; ++i) {
    const startCpu = process.cpuUsage();
    const start = process.hrtime.bigint();
    f();
    wall = Math.min(wall, Number(process.hrtime.bigint() - start) / 1e9);
    const used = process.cpuUsage(startCpu);
    cpu = Math.min(cpu, (used.user + used.system) / 1e6);
  }
  return { wall, cpu };
}

const rate = (n, t) => `${(n / t.wall / 1e6).toFixed(2)} M names/s wall (${t.wall.toFixed(3)} s), ` +
  `${(n / t.cpu / 1e6).toFixed(2)} M names/s CPU`;
const ratio = (n1, t1, n2, t2) => `wall ${((n1 / t1.wall) / (n2 / t2.wall)).toFixed(2)}x, CPU ${((n1 / t1.cpu) / (n2 / t2.cpu)).toFixed(2)}x`;

const { loadSorvane } = await import(pathToFileURL(join(pkg, 'node.js')).href);
const { faker } = await import('@faker-js/faker');
const sv = await loadSorvane();

// 1. The package's names against faker's first names.
let sink = 0;
const names = best(() => { sink += new sv.Stream(1).names('en', count).length; });
const fakerCount = Math.min(count, 1000000);
const fake = best(() => { for (let i = 0; i < fakerCount; ++i) sink += faker.person.firstName().length; });
console.log(`s.names('en', ${count}): ${rate(count, names)}`);
console.log(`faker person.firstName() x${fakerCount}: ${rate(fakerCount, fake)}`);
console.log(`  ratio ${ratio(count, names, fakerCount, fake)} (target at least 2x)`);
// faker hands out strings of a fixed list, so it makes none; kept in an array as s.names keeps
// its names, it pays for the array at least.
const kept = best(() => { const all = []; for (let i = 0; i < fakerCount; ++i) all.push(faker.person.firstName()); sink += all.length; });
console.log(`faker person.firstName() x${fakerCount} into an array: ${rate(fakerCount, kept)}`);
console.log(`  ratio ${ratio(count, names, fakerCount, kept)}`);

// The strings alone: the same lines, made by the command line, into strings by V8 itself
// (decoded and split a megabyte at a time, as s.names does, the parts joined into one array),
// with no name made. No way of making one string a name that keeps them all comes cheaper,
// so this is the floor under s.names, whatever makes the names.
const lines = new Uint8Array(spawnSync(cli, ['--seed', '1', '--lang', 'en', '--count', String(count)],
  { maxBuffer: 64 * count }).stdout);
const splitter = new TextDecoder();
const floor = best(() => {
  const parts = [];
  for (let at = 0; at < lines.length;) {
    let end = Math.min(lines.length, at + (1 << 20));
    while (lines[end - 1] !== 10) ++end;
    const part = splitter.decode(lines.subarray(at, end)).split('\n');
    part.pop();
    parts.push(part);
    at = end;
  }
  sink += [].concat(...parts).length;
});
console.log(`strings alone (TextDecoder and split of sorvane-cli's lines) x${count}: ${rate(count, floor)}`);
console.log(`  ratio ${ratio(count, floor, fakerCount, fake)} to faker's firstName(): what strings alone allow`);

// 2. The engine alone: lines into a buffer of its own, no strings made.
const { default: createEngine } = await import(pathToFileURL(join(pkg, 'engine.js')).href);
const m = await createEngine({ wasmBinary: readFileSync(join(pkg, 'engine.wasm')) });
const cap = 1 << 20;
const buf = m._malloc(cap);
const slots = m._malloc(16 + 59 * 4);
const weights = slots + 16;
m._sorvane_weights_fill(weights, 10);
if (m._sorvane_generator_new(weights, 1, slots) !== 0) throw new Error('no generator');
const generator = m.HEAPU32[slots >>> 2];
const state = slots + 4, bytes = slots + 8, made = slots + 12;
const wasm = best(() => {
  m.HEAPU32[state >>> 2] = 1;
  for (let left = count; left > 0; left -= m.HEAPU32[made >>> 2]) {
    if (m._sorvane_generate_lines(generator, state, left, buf, cap, bytes, made) !== 0) throw new Error('no names');
  }
});
m._sorvane_generator_free(generator);
m._free(buf);
m._free(slots);
// The child's CPU time, as the whole process's wall time would count others' work too.
const cliTime = { wall: Infinity, cpu: Infinity };
for (let i = 0; i <= runs; ++i) {
  const start = process.hrtime.bigint();
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S', 'taskset', '-c', '0', cli, '--seed', '1', '--lang', 'en',
    '--count', String(count)], { stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`sorvane-cli failed: ${run.stderr}`);
  if (i === 0) continue;  // the warm-up
  cliTime.wall = Math.min(cliTime.wall, Number(process.hrtime.bigint() - start) / 1e9);
  const [user, system] = run.stderr.trim().split('\n').at(-1).split(' ').map(Number);
  cliTime.cpu = Math.min(cliTime.cpu, user + system);
}
console.log(`wasm generate_lines x${count}: ${rate(count, wasm)}`);
console.log(`taskset -c 0 sorvane-cli --lang en --count ${count} >/dev/null: ${rate(count, cliTime)}`);
console.log(`  ratio ${ratio(count, wasm, count, cliTime)} (target at least 0.6x)`);

// 4. The iterator, and the build before.
const iterated = best(() => {
  let n = 0;
  for (const name of new sv.Stream(1).iterNames('en')) {
    sink += name.length;
    if (++n === count) break;
  }
});
console.log(`s.iterNames('en') x${count}: ${rate(count, iterated)}`);
console.log(`  ratio ${ratio(count, iterated, count, names)} to s.names (target at least 0.8x)`);
if (process.env.SORVANE_BEFORE_PKG) {
  // Packages from before the browser and Node entries were split have index.js alone.
  const olderFolder = resolve(process.env.SORVANE_BEFORE_PKG);
  const olderEntry = ['node.js', 'index.js'].find((name) => existsSync(join(olderFolder, name)));
  const older = await (await import(pathToFileURL(join(olderFolder, olderEntry)).href)).loadSorvane();
  const turns = { now: { wall: Infinity, cpu: Infinity }, before: { wall: Infinity, cpu: Infinity } };
  for (let i = 0; i < 5; ++i) {
    for (const [which, engine] of [['now', sv], ['before', older]]) {
      const t = best(() => { sink += new engine.Stream(1).names('en', count).length; });
      turns[which] = { wall: Math.min(turns[which].wall, t.wall), cpu: Math.min(turns[which].cpu, t.cpu) };
    }
  }
  console.log(`s.names('en', ${count}), this build: ${rate(count, turns.now)}`);
  console.log(`s.names('en', ${count}), the build before: ${rate(count, turns.before)}`);
  console.log(`  ratio ${ratio(count, turns.now, count, turns.before)} (target within 5%)`);
}

// 3. What a page downloads of the engine: the .wasm, and the package's modules with engine.js
// as a bundler gives them, in one minified file.
const gz = (bytes) => gzipSync(bytes, { level: 9 }).length;
const { build } = await import('esbuild');
const script = async (folder) => (await build({
  entryPoints: [join(folder, 'index.js')], bundle: true, minify: true, format: 'esm', write: false, logLevel: 'silent',
})).outputFiles[0].contents;
const sizes = [['engine.wasm', gz(readFileSync(join(pkg, 'engine.wasm')))], ['index.js, its modules and engine.js, minified', gz(await script(pkg))]];
if (process.env.SORVANE_BEFORE_PKG) sizes.push(['  the same of the build before', gz(await script(resolve(process.env.SORVANE_BEFORE_PKG)))]);
for (const [f, n] of sizes) console.log(`gzip -9 ${f}: ${(n / 1024).toFixed(1)} KiB`);
const total = sizes[0][1] + sizes[1][1];
console.log(`  together ${(total / 1024).toFixed(1)} KiB (target at most 60 KB = ${(60000 / 1024).toFixed(1)} KiB)`);
if (sink === 0) console.log('');  // keeps the work from being optimised away
