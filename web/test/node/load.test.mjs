// Loading the engine: once by default, or from a .wasm kept elsewhere.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { before, test } from 'node:test';

import { goldenBatch, importPackage, installPackage } from './support.mjs';

let pkg;
let wasmPath;
before(async () => {
  const dir = installPackage();
  pkg = await importPackage(dir);
  wasmPath = join(dir, 'node_modules/sorvane/engine.wasm');
});

test('the default engine is loaded once', async () => {
  const [a, b] = await Promise.all([pkg.loadSorvane(), pkg.loadSorvane()]);
  assert.equal(a, b);
  assert.equal(await pkg.loadSorvane(), a);
});

test('a .wasm given as bytes, a path or a URL loads an engine of its own', async () => {
  const shared = await pkg.loadSorvane();
  for (const wasm of [readFileSync(wasmPath), new Uint8Array(readFileSync(wasmPath)).buffer, wasmPath, pathToFileURL(wasmPath)]) {
    const sv = await pkg.loadSorvane({ wasm });
    assert.notEqual(sv, shared);
    assert.deepEqual(new sv.Stream(2).batch(), goldenBatch());
    // Weights belong to their engine's classes.
    assert.throws(() => new sv.Stream(2).batch({ weights: new shared.Weights() }), sv.SorvaneError);
  }
});

test('a module compiled ahead loads an engine of its own; one that is not the engine rejects', { timeout: 20000 }, async () => {
  const sv = await pkg.loadSorvane({ wasm: await WebAssembly.compile(readFileSync(wasmPath)) });
  assert.notEqual(sv, await pkg.loadSorvane());
  assert.deepEqual(new sv.Stream(2).batch(), goldenBatch());
  // A module asking for an import the engine's loader lacks, and one with none of its exports.
  const header = [0, 97, 115, 109, 1, 0, 0, 0];
  const asksForMore = [...header, 1, 4, 1, 0x60, 0, 0, 2, 10, 1, 1, 97, 4, 110, 111, 112, 101, 0, 0];
  for (const bytes of [asksForMore, header])
    await assert.rejects(pkg.loadSorvane({ wasm: await WebAssembly.compile(new Uint8Array(bytes)) }), String(bytes.length));
});

test('a random source alone loads an engine of its own from the .wasm beside the package', async () => {
  const seeded = await pkg.loadSorvane({ randomSeed: () => 2 });
  assert.notEqual(seeded, await pkg.loadSorvane());
  assert.deepEqual(new seeded.Stream().batch(), goldenBatch());
});

test('load options are read strictly', async () => {
  const refused = [
    [{ wams: wasmPath }, "Invalid argument: no option 'wams' (did you mean wasm?); the options are wasm, randomSeed"],
    [{ random_seed: () => 2 }, /^Invalid argument: no option 'random_seed' \(did you mean randomSeed\?\)/],
    [{ randomSeed: 2 }, 'Invalid argument: randomSeed 2 is not a function'],
    [{ wasm: 5 }, 'Invalid argument: wasm 5 is not a URL, a path, bytes or a WebAssembly.Module'],
    [null, 'Invalid argument: options null are not an object'],
  ];
  for (const [options, message] of refused)
    await assert.rejects(pkg.loadSorvane(options), (e) => e instanceof pkg.SorvaneError && e.status === -1 &&
      (message instanceof RegExp ? message.test(e.message) : e.message === message));
  Object.prototype.wasm = '/nowhere/engine.wasm';
  try {
    assert.deepEqual(new (await pkg.loadSorvane()).Stream(2).batch(), goldenBatch());
    assert.deepEqual(new (await pkg.loadSorvane({ randomSeed: () => 2 })).Stream().batch(), goldenBatch());
  } finally {
    delete Object.prototype.wasm;
  }
});

test('require() takes the package as import does', () => {
  const sorvane = createRequire(join(wasmPath, '../../../entry.cjs'))('sorvane');
  assert.equal(typeof sorvane.loadSorvane, 'function');
  assert.equal(sorvane.MAX_NAMES_PER_CALL, pkg.MAX_NAMES_PER_CALL);
});

test('a .wasm that is missing or broken rejects', async () => {
  await assert.rejects(pkg.loadSorvane({ wasm: join(wasmPath, '../missing.wasm') }), { code: 'ENOENT' });
  await assert.rejects(pkg.loadSorvane({ wasm: new Uint8Array([0, 97, 115, 109, 9, 9]) }));
  assert.deepEqual(new (await pkg.loadSorvane()).Stream(2).batch(), goldenBatch());
});

test('a folder whose name holds # or ? serves its .wasm, by default and by path', async () => {
  const dir = installPackage('sorvane #1 ?x=2 %23 ');
  const inFolder = await importPackage(dir);
  assert.deepEqual(new (await inFolder.loadSorvane()).Stream(2).batch(), goldenBatch());
  const wasm = join(dir, 'node_modules/sorvane/engine.wasm');
  assert.deepEqual(new (await inFolder.loadSorvane({ wasm })).Stream(2).batch(), goldenBatch());
  assert.deepEqual(new (await inFolder.loadSorvane({ wasm: pathToFileURL(wasm) })).Stream(2).batch(), goldenBatch());
});

test('the entry bundlers and browsers take imports nothing of Node, and Node takes its own', () => {
  const manifest = JSON.parse(readFileSync(join(wasmPath, '../package.json'), 'utf8'));
  const entries = manifest.exports['.'];
  assert.deepEqual(Object.keys(entries), ['types', 'node', 'default'], 'the first condition a resolver matches wins');
  assert.equal(manifest.browser, entries.default);
  // What the browser's entry loads: itself and the emscripten engine.
  const modules = readdirSync(join(wasmPath, '../lib')).map((file) => `./lib/${file}`);
  assert.ok(modules.length > 0);
  for (const file of [entries.default, './engine.js', ...modules]) {
    const source = readFileSync(join(wasmPath, '..', file), 'utf8');
    assert.ok(!/['"]node:|\brequire\(/.test(source), `${file} imports a module of Node's`);
  }
  assert.match(readFileSync(join(wasmPath, '..', entries.node), 'utf8'), /from 'node:fs\/promises'/);
});
