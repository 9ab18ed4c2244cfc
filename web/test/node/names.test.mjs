// The package's names against the command-line tool's for the same seed, weights and filters.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { cliSteps, goldenBatch, importPackage, installPackage, runCli, weightsOf } from './support.mjs';

let sv;
let entry;
const scratch = mkdtempSync(join(tmpdir(), 'sorvane-names-'));
before(async () => {
  const dir = installPackage();
  sv = await (await importPackage(dir)).loadSorvane();
  entry = pathToFileURL(join(dir, 'entry.mjs')).href;
});
after(() => rmSync(scratch, { recursive: true, force: true }));

// The filter options as sorvane-cli takes them; an exclusion list goes through a file.
function cliFilters(filters = {}, name) {
  const args = [];
  if (filters.unique) args.push('--unique');
  if (filters.minLength !== undefined) args.push('--min-length', String(filters.minLength));
  if (filters.maxLength !== undefined) args.push('--max-length', String(filters.maxLength));
  if (filters.exclude) {
    const file = join(scratch, `${name}.exclude`);
    writeFileSync(file, filters.exclude.join('\n'));
    args.push('--exclude', file);
  }
  for (const [key, option] of [['startsWith', '--starts-with'], ['endsWith', '--ends-with']])
    for (const text of [filters[key] ?? []].flat()) args.push(option, text);
  if (filters.gender) args.push('--gender', filters.gender);
  if (filters.clean) args.push('--clean');
  return args;
}

describe('names', () => {
  test('seed 2 starts with the golden batch', () => {
    assert.deepEqual(new sv.Stream(2).batch(), goldenBatch());
  });

  // A batch case runs `batches` batches; the command line shares one filter over all of
  // them, the package one per call, so filtered cases are single batches.
  const cases = [
    { seed: 0, batches: 3 },
    { seed: 2, batches: 3, steps: [['preset', 'names']] },
    { seed: 4294967295, batches: 2, steps: [['preset', 'hiss']] },
    { seed: 31, batches: 2, steps: [['load', 'edited.svs']] },
    { seed: 77, lang: 'ru', count: 500, steps: [['preset', 'lala']] },
    { seed: 78, lang: 'en', count: 500, steps: [['preset', 'equal'], ['scale', 'en', '0.25']] },
    { seed: 5, lang: 'ru', count: 300, steps: [['samples', 'ru', 'samples-ru.txt']] },
    { seed: 6, lang: 'ru', count: 300, steps: [['samples', 'ru', 'samples-ru-1251.txt'], ['scale', 'ru', '3']] },
    { seed: 7, lang: 'en', count: 300, steps: [['samples', 'en', 'samples-en.txt'], ['scale', 'en', 0.5]] },
    { seed: 12, lang: 'en', count: 50, steps: [['preset', 'zero']] },
    { seed: 9, lang: 'en', count: 300, filters: { unique: true, minLength: 5, maxLength: 8, exclude: ['dog', 'A'] } },
    { seed: 10, lang: 'ru', count: 300, steps: [['preset', 'names']], filters: { exclude: ['ка', 'ОР', ' ль\t', ''] } },
    { seed: 13, lang: 'en', count: 100, filters: { maxLength: 3 } },
    { seed: 14, lang: 'ru', count: 2000, steps: [['preset', 'hiss']], filters: { unique: true } },
    { seed: 11, batches: 1, filters: { unique: true, minLength: 6 } },
    { seed: 15, batches: 1, steps: [['preset', 'names']], filters: { maxLength: 4, exclude: ['а', 'e'] } },
    { seed: 16, lang: 'ru', count: 300, filters: { startsWith: ['к', 'K'] } },
    { seed: 16, lang: 'en', count: 300, filters: { startsWith: ['к', 'K'], endsWith: 'A' } },
    { seed: 17, lang: 'ru', count: 300, filters: { gender: 'female', endsWith: ['я', 'на'] } },
    { seed: 17, lang: 'en', count: 300, filters: { gender: 'male' } },
    { seed: 18, lang: 'ru', count: 3000, filters: { clean: true } },
    { seed: 19, batches: 1, filters: { startsWith: 'М', gender: 'male', clean: true } },
  ];
  for (const [i, c] of cases.entries()) {
    const what = c.lang ? `${c.count} ${c.lang}` : `${c.batches} batches`;
    test(`seed ${c.seed}, ${what}, ${JSON.stringify(c.steps ?? [])} ${JSON.stringify(c.filters ?? {})}`, () => {
      const options = { weights: weightsOf(sv, c.steps), ...c.filters };
      const s = new sv.Stream(c.seed);
      const names = c.lang ? s.names(c.lang, c.count, options)
        : Array.from({ length: c.batches }, () => s.batch(options)).flat();
      const args = ['--seed', String(c.seed), ...cliSteps(c.steps), ...cliFilters(c.filters, `case${i}`),
        ...(c.lang ? ['--lang', c.lang, '--count', String(c.count)] : ['--batches', String(c.batches)])];
      const expected = runCli(args);
      assert.ok(expected.ok, expected.message);
      assert.deepEqual(names, expected.names);
    });
  }

  // The command line's one filter over a whole run is a Filter shared by the calls: with
  // `unique`, no name of the run repeats.
  test('a Filter kept over several batches gives the command line\'s run with one filter', () => {
    const filters = { unique: true, maxLength: 3, exclude: ['о', 'e'] };
    const filter = new sv.Filter(filters);
    const s = new sv.Stream(21);
    const names = Array.from({ length: 6 }, () => s.batch({ filter })).flat();
    const expected = runCli(['--seed', '21', ...cliFilters(filters, 'kept'), '--batches', '6']);
    assert.ok(expected.ok, expected.message);
    assert.deepEqual(names, expected.names);
    filter.free();
    assert.throws(() => s.batch({ filter }), { name: 'SorvaneError', message: /filter has been freed/ });
    assert.throws(() => s.batch({ filter: new sv.Filter(), clean: true }), { name: 'SorvaneError', message: /beside it/ });
    assert.throws(() => new sv.Filter({ minLength: 30 }), { name: 'SorvaneError', status: -17 });
    // A Filter of no options filters nothing.
    assert.deepEqual(new sv.Stream(2).batch({ filter: new sv.Filter() }), goldenBatch());
  });

  test('weights set one by one make the names of their saved file', () => {
    const w = sv.Weights.preset('lala');
    for (const [i, v] of [[0, 0], [12, 100], [33, 3], [58, 77], [38, 0]]) w.set(i, v);
    const file = join(scratch, 'set.svs');
    writeFileSync(file, w.format());
    const expected = runCli(['--seed', '40', '--load', file, '--batches', '4']);
    const s = new sv.Stream(40);
    assert.deepEqual(Array.from({ length: 4 }, () => s.batch({ weights: w })).flat(), expected.names);
  });
});

describe('a stream', () => {
  // Lengths that cross the package's buffer of names (about 42 000 English lines and 21 000
  // Russian) in different places.
  for (const [lang, pieces] of [['en', [1, 41942, 2, 41943, 16112]], ['ru', [21398, 3, 21400, 7199]]]) {
    test(`continued over ${pieces.length} calls (${lang}) is one long run`, () => {
      const total = pieces.reduce((a, b) => a + b);
      let s = new sv.Stream(123);
      const pieced = [];
      for (const n of pieces) {
        pieced.push(...s.names(lang, n));
        s = new sv.Stream(s.seed);  // a new stream from the state goes on alike
      }
      const whole = new sv.Stream(123);
      const long = whole.names(lang, total);
      assert.equal(whole.seed, s.seed);
      assert.deepEqual(pieced, long);
      assert.deepEqual(long, runCli(['--seed', '123', '--lang', lang, '--count', String(total)]).names);
    });
  }

  test('a filtered run longer than the buffer is the command line\'s', () => {
    const names = new sv.Stream(321).names('en', 100000, { unique: true, minLength: 3 });
    assert.deepEqual(names, runCli(['--seed', '321', '--lang', 'en', '--count', '100000', '--unique', '--min-length', '3']).names);
  });

  test('streams made at once without a seed differ, in one process and in several', () => {
    // Two equal seeds among 300 random ones come once in about 100 000 runs.
    assert.equal(new Set(Array.from({ length: 300 }, () => new sv.Stream().seed)).size, 300);
    const s = new sv.Stream();
    assert.deepEqual(new sv.Stream(s.seed).batch(), s.batch());
    const code = `import('${entry}').then(async (p) => console.log((new (await p.loadSorvane()).Stream()).batch().join()))`;
    const started = Array.from({ length: 3 }, () => new Promise((done, fail) =>
      execFile(process.execPath, ['--input-type=module', '-e', code], (e, out) => (e ? fail(e) : done(out)))));
    return Promise.all(started).then((batches) => assert.equal(new Set(batches).size, 3));
  });
});

describe('an iterator', () => {
  const take = (iterator, n) => {
    const names = [];
    for (const name of iterator) {
      names.push(name);
      if (names.length === n) break;
    }
    return names;
  };

  // Rounds are of 64 names, so 100 000 names cross many, with the filter kept over all of
  // them; zero weights make every name an empty line.
  const cases = [
    { lang: 'en' },
    { lang: 'ru', steps: [['preset', 'zero']] },
    { lang: 'ru', filters: { unique: true } },
    { lang: 'en', filters: { unique: true, minLength: 3, maxLength: 9, exclude: ['q', 'zz'] } },
    { lang: 'ru', steps: [['preset', 'hiss']], filters: { minLength: 6 } },
  ];
  for (const [i, c] of cases.entries()) {
    test(`${c.lang} ${JSON.stringify(c.steps ?? [])} ${JSON.stringify(c.filters ?? {})} gives the names of one long call`, () => {
      const count = 100000;
      const options = { weights: weightsOf(sv, c.steps), ...c.filters };
      const s = new sv.Stream(31);
      const names = take(s.iterNames(c.lang, options), count);
      const expected = runCli(['--seed', '31', ...cliSteps(c.steps), ...cliFilters(c.filters, `iter${i}`),
        '--lang', c.lang, '--count', String(count)]);
      assert.ok(expected.ok, expected.message);
      assert.deepEqual(names, expected.names);
      assert.deepEqual(new sv.Stream(31).names(c.lang, count, options), names);
      if (c.filters?.unique) assert.equal(new Set(names).size, count);
    });
  }

  test('whose filter gives up gives the names that passed, then the error, then ends', () => {
    // Two letters make four names of at most two, after which unique refuses every name.
    const w = new sv.Weights(0).set(33, 10).set(39, 10);  // a, b
    const file = join(scratch, 'ab.svs');
    writeFileSync(file, w.format());
    const expected = runCli(['--seed', '3', '--load', file, '--unique', '--max-length', '2', '--lang', 'en', '--count', '100']);
    assert.match(expected.message, /1000000 names in a row failed the filters \(English/);
    const names = [];
    const iterator = new sv.Stream(3).iterNames('en', { weights: w, unique: true, maxLength: 2 });
    assert.throws(() => { for (const name of iterator) names.push(name); },
      (e) => e instanceof sv.SorvaneError && e.status === -11);
    assert.equal(names.length, 4);
    assert.deepEqual(names, runCli(['--seed', '3', '--load', file, '--unique', '--max-length', '2', '--lang', 'en', '--count', '4']).names);
    assert.deepEqual(iterator.next(), { value: undefined, done: true });
  });

  test('moves its stream a round at a time, and ends at return()', () => {
    const s = new sv.Stream(8);
    const iterator = s.iterNames('en');
    assert.equal(s.seed, 8, 'nothing is made before the first name is asked for');
    const first = iterator.next().value;
    assert.equal(first, new sv.Stream(8).names('en', 1)[0]);
    // The first round made 64 names, so the stream stands after them.
    const after = new sv.Stream(8);
    after.names('en', 64);
    assert.equal(s.seed, after.seed);
    assert.deepEqual(iterator.return(), { value: undefined, done: true });
    assert.deepEqual(iterator.next(), { value: undefined, done: true });
    // Weights changed after the iterator was made do not change its names.
    const w = sv.Weights.preset('names');
    const names = new sv.Stream(9).iterNames('ru', { weights: w });
    w.set(0, 0);
    assert.deepEqual(take(names, 100), new sv.Stream(9).names('ru', 100, { weights: sv.Weights.preset('names') }));
  });
});
