// Every weight operation against the weight file sorvane-cli saves after the same steps.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { cliSteps, cliWeights, fixture, importPackage, installPackage, root, weightsOf } from './support.mjs';

let sv;
let installed;
before(async () => {
  installed = installPackage();
  sv = await (await importPackage(installed)).loadSorvane();
});

describe('weights', () => {
  const stepLists = [
    [],
    ...['equal', 'names', 'hiss', 'lala', 'zero'].map((p) => [['preset', p]]),
    [['samples', 'ru', 'samples-ru.txt']],
    [['samples', 'ru', 'samples-ru-1251.txt']],
    [['samples', 'en', 'samples-en.txt']],
    [['load', 'edited.svs']],
    [['preset', 'names'], ['samples', 'en', 'samples-en.txt'], ['scale', 'ru', '0.3'], ['scale', 'en', '7']],
    // The factor field's text as the command line reads it, and numbers as their text.
    ...['0.5', '2', ' 1.5 ', '1e1', '.5', '5.', '+2', '-1', '0', '1e-400', '0.33333', 0.25, 3, 1e-7, 1e21]
      .map((f) => [['preset', 'lala'], ['scale', 'en', f], ['scale', 'ru', f]]),
  ];
  for (const steps of stepLists) {
    test(`${JSON.stringify(steps)} formats as the command line saves`, () => {
      assert.equal(weightsOf(sv, steps).format(), cliWeights(cliSteps(steps)));
    });
  }

  test('a preset\'s sample texts give its weights by Get on both pages, from any weights', () => {
    for (const name of ['equal', 'names', 'hiss', 'lala', 'zero']) {
      const ru = sv.Weights.presetSamples(name, 'ru');
      const en = sv.Weights.presetSamples(name, 'en');
      for (const text of [ru, en]) assert.doesNotMatch(text, /\r(?!\n)|(?<!\r)\n/, `${name}: CR LF between lines`);
      const expected = cliWeights(['--preset', name]);
      assert.equal(sv.Weights.preset(name).format(), expected, name);
      for (const start of [0, 55])
        assert.equal(new sv.Weights(start).fromSamples('ru', ru).fromSamples('en', en).format(), expected, `${name} from ${start}`);
    }
    assert.deepEqual(['ru', 'en'].map((lang) => sv.Weights.presetSamples('zero', lang)), ['', '']);
  });

  test('a new Weights is one value everywhere; a copy takes 59 values', () => {
    assert.equal(new sv.Weights().format(), cliWeights([]));
    assert.equal(new sv.Weights(0).format(), '0\r\n'.repeat(59));
    assert.equal(new sv.Weights(100).format(), '100\r\n'.repeat(59));
    const lala = sv.Weights.preset('lala');
    assert.equal(new sv.Weights(lala.values).format(), lala.format());
    const copy = new sv.Weights(lala);
    assert.equal(copy.set(0, 1).format().split('\r\n')[0], '1');
    assert.equal(lala.format(), cliWeights(['--preset', 'lala']));
  });

  // Read field by field from the library's struct: a field out of place shows here.
  test('the limits are the library\'s, and the weights keep to them', () => {
    const { weightMin, weightMax, weightInitial, batchNames, minNameLetters, maxNameLetters, exclusionFileMax, presetCount } = sv.limits;
    assert.deepEqual({ weightMin, weightMax, weightInitial, batchNames, minNameLetters, maxNameLetters, exclusionFileMax, presetCount },
      { weightMin: 0, weightMax: 100, weightInitial: 10, batchNames: 5, minNameLetters: 2, maxNameLetters: 24, exclusionFileMax: 4 << 20, presetCount: 5 });
    assert.equal(sv.limits.maxRefusedInRow, 1000000);
    assert.throws(() => new sv.Weights(weightMax + 1), { status: -12 });
    assert.equal(new sv.Weights(weightMin).get(0), 0);
    assert.equal(new sv.Stream(1).batch().length, 2 * batchNames);
  });

  test('parse takes text and every kind of bytes alike', () => {
    const bytes = readFileSync(fixture('edited.svs'));
    const expected = cliWeights(['--load', fixture('edited.svs')]);
    const copy = new Uint8Array(bytes);
    for (const data of [bytes.toString('latin1'), bytes, copy, copy.buffer, new DataView(copy.buffer)])
      assert.equal(sv.Weights.parse(data).format(), expected);
    const w = sv.Weights.preset('hiss');
    assert.deepEqual(sv.Weights.parse(w.format()).values, w.values);
  });

  test('get, set and values work by index in file order, and values is a copy', () => {
    const w = sv.Weights.preset('names');
    const original = w.values;
    assert.ok(original instanceof Int32Array && original.length === 59);
    assert.equal(w.set(58, 0).set(0, 55), w);
    assert.equal(w.get(58), 0);
    assert.equal(w.get(0), 55);
    assert.equal(w.format().split('\r\n')[58], '0');
    const values = w.values;
    values[1] = 99;
    assert.equal(w.get(1), original[1]);
    assert.deepEqual([...w.values.slice(1, 58)], [...original.slice(1, 58)]);
  });

  test('new weights come out of fromSamples and scaled; the original stays', () => {
    const w = sv.Weights.preset('names');
    const text = w.format();
    const sampled = w.fromSamples('ru', 'Барбос\nБобик');
    const scaled = w.scaled('en', '0.5');
    assert.notEqual(sampled, w);
    assert.notEqual(scaled, w);
    assert.equal(w.format(), text);
    assert.notEqual(sampled.format(), text);
    assert.notEqual(scaled.format(), text);
  });

  test('letters follow the weight file order of the C header', () => {
    const header = readFileSync(join(root, 'include/sorvane/sorvane.h'), 'utf8');
    const struct = header.slice(header.indexOf('typedef struct sorvane_weights'));
    const order = [...struct.matchAll(/\[\d+\];\s*\/\* ([^*]+) \*\//g)].flatMap((m) => m[1].trim().split(' '));
    assert.equal(order.length, 59);
    assert.deepEqual([...sv.letters], order);
  });

  test('the version is the program\'s, and the package\'s its npm form', () => {
    const cmake = readFileSync(join(root, 'CMakeLists.txt'), 'utf8');
    const version = cmake.match(/project\(Sorvane VERSION ([0-9.]+)/)[1];
    assert.equal(sv.version, version);
    const [a, b, c, d] = version.split('.').map(Number);
    const pkg = JSON.parse(readFileSync(join(installed, 'node_modules/sorvane/package.json'), 'utf8'));
    assert.equal(pkg.version, `${a}.${b}.${c * 1000 + d}`);
  });
});
