// The package's names against the command-line tool's for the same seed, weights and filters.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { cliSteps, goldenBatch, importPackage, installPackage, runCli, weightsOf } from './support.mjs';

let sv;
const scratch = mkdtempSync(join(tmpdir(), 'sorvane-names-'));
before(async () => { sv = await (await importPackage(installPackage())).loadSorvane(); });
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

  test('without a seed it starts from the clock', () => {
    const before = Date.now() >>> 0;
    const seed = new sv.Stream().seed;
    const after = Date.now() >>> 0;
    // The clock in milliseconds wraps round at 2^32.
    assert.ok(before <= after ? seed >= before && seed <= after : seed >= before || seed <= after);
  });
});
