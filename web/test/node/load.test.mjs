// Loading the engine: once by default, or from a .wasm kept elsewhere.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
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
  for (const file of [entries.default, './engine.js']) {
    const source = readFileSync(join(wasmPath, '..', file), 'utf8');
    assert.ok(!/['"]node:|\brequire\(/.test(source), `${file} imports a module of Node's`);
  }
  assert.match(readFileSync(join(wasmPath, '..', entries.node), 'utf8'), /from 'node:fs\/promises'/);
});
