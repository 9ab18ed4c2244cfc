// Names in a learned or built-in style against the command-line tool's for the same seed and
// style, and a style's life in the engine.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { importPackage, installPackage, runCli } from './support.mjs';

let sv;
const scratch = mkdtempSync(join(tmpdir(), 'sorvane-style-'));
before(async () => {
  sv = await (await importPackage(installPackage())).loadSorvane();
});
after(() => rmSync(scratch, { recursive: true, force: true }));

// Names with a "Latin" ring the weights alone do not make.
const LATIN = 'Marcus Aurelius Tiberius Claudius Octavia Livia Cornelia Flavius Valeria Julius ' +
  'Lucretia Antonius Severus Aemilia Quintus Drusilla Augustus Domitia Gaius Petronius\n';

function cli(args) {
  const made = runCli(args);
  assert.ok(made.ok, made.message);
  return made.names;
}

describe('styles', () => {
  test('a built-in style gives the names of sorvane-cli --style for the same seed, in every call', () => {
    const style = sv.Style.builtin('given');
    assert.ok(style.has('ru') && style.has('en'));
    assert.deepEqual(new sv.Stream(11).batch({ style }), cli(['--seed', '11', '--style', 'given']));
    assert.deepEqual(new sv.Stream(12).names('en', 40, { style }), cli(['--seed', '12', '--style', 'given', '--lang', 'en', '--count', '40']));
    const it = new sv.Stream(13).iterNames('ru', { style, unique: true });
    const taken = Array.from({ length: 200 }, () => it.next().value);
    assert.deepEqual(taken, cli(['--seed', '13', '--style', 'given', '--lang', 'ru', '--count', '200', '--unique']));
    // The style's names are not the weights' names.
    assert.notDeepEqual(new sv.Stream(11).batch({ style }), new sv.Stream(11).batch());
    style.free();
  });

  test('a style learned from text or bytes gives the names of --learn-en, and only for its language', () => {
    const file = join(scratch, 'latin.txt');
    writeFileSync(file, LATIN);
    const fromText = new sv.Style().learn('en', LATIN);
    const fromBytes = new sv.Style().learn('en', readFileSync(file));
    assert.equal(fromText.has('en'), true);
    assert.equal(fromText.has('ru'), false);
    const expected = cli(['--seed', '5', '--learn-en', file]);
    assert.deepEqual(new sv.Stream(5).batch({ style: fromText }), expected);
    assert.deepEqual(new sv.Stream(5).batch({ style: fromBytes }), expected);
    // A language the style has nothing for keeps the weights' names.
    assert.deepEqual(expected.slice(0, 5), cli(['--seed', '5']).slice(0, 5));
    // With weights and filters too, as the command line applies them.
    const weights = sv.Weights.preset('names');
    assert.deepEqual(new sv.Stream(6).names('en', 30, { style: fromText, weights, minLength: 6 }),
      cli(['--seed', '6', '--preset', 'names', '--learn-en', file, '--lang', 'en', '--count', '30', '--min-length', '6']));
  });

  test('format() gives the style file sorvane-cli saves, which parse() reads back', () => {
    const saved = join(scratch, 'given.style');
    cli(['--style', 'given', '--save-style', saved, '--seed', '1']);
    const style = sv.Style.builtin('given');
    assert.equal(style.format(), readFileSync(saved, 'utf8'));
    const back = sv.Style.parse(readFileSync(saved));
    assert.deepEqual(new sv.Stream(3).batch({ style: back }), new sv.Stream(3).batch({ style }));
  });

  test('bad styles and a freed or foreign one are refused with the library\'s words', () => {
    const style = new sv.Style().learn('ru', 'Анна Борис');
    const cases = [
      [() => sv.Style.builtin('plain'), -24, /^No such style.*: style 'plain'; the built-in styles are given/],
      [() => sv.Style.parse('not a style'), -23, undefined],
      [() => new sv.Style().learn('en', '123 ... 45'), -22, undefined],
      [() => new sv.Style().learn('en', new Uint8Array([65, 0, 66])), -5, undefined],
      [() => new sv.Style().learn('de', 'Anna'), -20, /^No such language/],
      [() => new sv.Stream(1).batch({ style: {} }), -1, /style an object \(Object\) is not a Style of this engine/],
      [() => new sv.Style(5), -1, /takes no argument/],
    ];
    for (const [call, status, message] of cases) {
      assert.throws(call, (e) => {
        assert.equal(e.name, 'SorvaneError');
        assert.equal(e.status, status, e.message);
        if (message) assert.match(e.message, message);
        assert.ok(e.russian.length > 0);
        return true;
      });
    }
    // A failed learn leaves what the style held.
    assert.throws(() => style.learn('ru', 'Hello'), { status: -22 });
    assert.equal(style.has('ru'), true);
    const iter = new sv.Stream(1).iterNames('ru', { style });
    style.free();
    style.free();
    assert.throws(() => style.format(), { status: -1, message: /has been freed/ });
    assert.throws(() => new sv.Stream(1).names('ru', 1, { style }), { message: /has been freed/ });
    // An iterator makes its generator at its first name.
    assert.throws(() => iter.next(), { message: /has been freed/ });
    const { has } = sv.Style.builtin('given');
    assert.throws(() => has('en'), TypeError);
  });
});
