// Bad input throws SorvaneError with the program's message, and a failed call changes nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';

import { fixture, importPackage, installPackage, runCli } from './support.mjs';

let sv;
let pkg;
before(async () => {
  pkg = await importPackage(installPackage());
  sv = await pkg.loadSorvane();
});

const NO_NAME = 'No name can be made from the current weights';

// Weights whose Russian names cannot be made: only the two signs have weight.
const signsOnly = () => new sv.Weights(0).set(10, 10).set(11, 10);

function throwsSorvane(f, status, message) {
  assert.throws(f, (e) => {
    assert.ok(e instanceof sv.SorvaneError && e instanceof pkg.SorvaneError && e instanceof Error);
    assert.equal(e.name, 'SorvaneError');
    assert.equal(e.status, status);
    if (message instanceof RegExp) assert.match(e.message, message);
    else assert.equal(e.message, message);
    return true;
  });
}

describe('errors', () => {
  // [what, call, status, message]
  const cases = [
    ['an unknown preset', () => sv.Weights.preset('loud'), -19, /^No such preset: equal, names, hiss, lala or zero/],
    ['a preset name with a NUL inside', () => sv.Weights.preset('names\0x'), -19, 'No such preset: equal, names, hiss, lala or zero: preset "names\\u0000x"'],
    ['the samples of an unknown preset', () => sv.Weights.presetSamples('Names', 'en'), -19, 'No such preset: equal, names, hiss, lala or zero: preset "Names"'],
    ['the samples of a preset name with a NUL inside', () => sv.Weights.presetSamples('names\0', 'en'), -19, 'No such preset: equal, names, hiss, lala or zero: preset "names\\u0000"'],
    ['the samples of a preset that is no text', () => sv.Weights.presetSamples(undefined, 'ru'), -19, 'No such preset: equal, names, hiss, lala or zero: preset undefined'],
    ['a bad language for preset samples', () => sv.Weights.presetSamples('names', 'de'), -20, "No such language: ru or en: language 'de'"],
    ['a factor that is no number', () => new sv.Weights().scaled('en', 'abc'), -6, "'abc' is not a valid floating point value"],
    ['an empty factor', () => new sv.Weights().scaled('ru', ''), -6, "'' is not a valid floating point value"],
    ['a comma as the point', () => new sv.Weights().scaled('ru', '1,5'), -6, "'1,5' is not a valid floating point value"],
    ['a factor too large for a number', () => new sv.Weights().scaled('ru', '1e999'), -6, "'1e999' is not a valid floating point value"],
    ['a factor of NaN', () => new sv.Weights().scaled('en', NaN), -6, "'NaN' is not a valid floating point value"],
    ['a factor with a NUL inside', () => new sv.Weights().scaled('en', '2\0x'), -6, "'2\0x' is not a valid floating point value"],
    ['a weight file of words', () => sv.Weights.parse('ten\r\ntwenty\r\n'), -4, 'Invalid numeric input'],
    ['sample names with a NUL', () => new sv.Weights().fromSamples('en', new Uint8Array([65, 0, 66])), -5, 'Not a text file'],
    ['a weight of 101', () => new sv.Weights().set(3, 101), -12, /^A weight lies outside 0\.\.100/],
    ['a weight of -1', () => new sv.Weights(-1), -12, /^A weight lies outside 0\.\.100/],
    ['a weight of 2.5', () => new sv.Weights().set(3, 2.5), -1, /^Invalid argument/],
    ['a weight given as text', () => new sv.Weights().set(3, '7'), -1, /^Invalid argument/],
    ['an index past the letters', () => new sv.Weights().get(59), -1, /^Invalid argument/],
    ['58 values', () => new sv.Weights(new Array(58).fill(1)), -1, /^Invalid argument/],
    ['a bad language for names', () => new sv.Stream(1).names('de', 3), -20, "No such language: ru or en: language 'de'"],
    // What was passed, as it was passed: text quoted, so that '5' is told from 5.
    ['a count given as text', () => new sv.Stream(1).names('en', '5'), -1, "Invalid argument: count '5' is not a whole number from 0"],
    ['a count of 2.5', () => new sv.Stream(1).names('en', 2.5), -1, 'Invalid argument: count 2.5 is not a whole number from 0'],
    ['a count given as a bigint', () => new sv.Stream(1).names('en', 5n), -1, 'Invalid argument: count 5n is not a whole number from 0'],
    ['a seed given as text', () => new sv.Stream('7'), -1, "Invalid argument: seed '7' is not a whole number from 0 to 4294967295"],
    ['a weight given as text, shown', () => new sv.Weights().set(3, '7'), -1, "Invalid argument: weight '7' is not a whole number"],
    ['a minimum length given as text', () => new sv.Stream(1).batch({ minLength: '3' }), -1, "Invalid argument: minLength '3' is not a whole number"],
    ['a language that is no text', () => new sv.Stream(1).names(['en'], 1), -20, 'No such language: ru or en: language an array'],
    ['options that are no object', () => new sv.Stream(1).batch('unique'), -1, "Invalid argument: options 'unique' are not an object"],
    ['an index given as text', () => new sv.Weights().get('0'), -1, "Invalid argument: no letter of index '0'"],
    ['a factor that is an object', () => new sv.Weights().scaled('en', {}), -1, 'Invalid argument: the factor an object (Object) is not a number or text'],
    ['iterator options checked at once', () => new sv.Stream(1).iterNames('en', { maxLength: -1 }), -17, 'A longest length of 4294967295 lies outside 2..24 letters'],
    ['iterator limits out of order, at once', () => new sv.Stream(1).iterNames('en', { minLength: 9, maxLength: 8 }), -18, 'The shortest length, 9 letters, is larger than the longest, 8'],
    ['an iterator of a bad language', () => new sv.Stream(1).iterNames('de'), -20, "No such language: ru or en: language 'de'"],
    ['a bad language for samples', () => new sv.Weights().fromSamples('RU', 'Бобик'), -20, /^No such language: ru or en/],
    ['a bad language for scaling', () => new sv.Weights().scaled(1, '2'), -20, /^No such language: ru or en/],
    ['a negative count', () => new sv.Stream(1).names('en', -1), -1, /^Invalid argument/],
    ['a seed below 0', () => new sv.Stream(-1), -1, /^Invalid argument/],
    ['a seed past 32 bits', () => new sv.Stream(2 ** 32), -1, /^Invalid argument/],
    ['a seed of 1.5', () => new sv.Stream(1.5), -1, /^Invalid argument/],
    ['weights that are no Weights', () => new sv.Stream(1).batch({ weights: new Int32Array(59) }), -1, /^Invalid argument/],
    ['a minimum above the maximum', () => new sv.Stream(1).names('en', 1, { minLength: 6, maxLength: 5 }), -18, 'The shortest length, 6 letters, is larger than the longest, 5'],
    ['a length past any size', () => new sv.Stream(1).batch({ maxLength: 2 ** 40 }), -17, 'A longest length of 4294967295 lies outside 2..24 letters'],
    ['exclusions that are no list', () => new sv.Stream(1).names('en', 1, { exclude: 'dog' }), -1, /^Invalid argument/],
    ['weights that make no Russian name', () => new sv.Stream(1).names('ru', 5, { weights: signsOnly() }), -3, NO_NAME],
    ['a batch whose Russian names cannot be made', () => new sv.Stream(1).batch({ weights: signsOnly(), unique: true }), -3, NO_NAME],
    ['a length no name has', () => new sv.Stream(1).names('en', 1, { minLength: 25 }), -17, 'A shortest length of 25 lies outside 0..24 letters'],
    ['filters no name passes', () => new sv.Stream(1).names('en', 1, { exclude: [...'abcdefghijklmnopqrstuvwxyz'] }), -11, /^1000000 names in a row failed the filters/],
    // Options are read strictly: a misspelt key or a value of the wrong type is refused, not ignored.
    ['an option in the command line\'s spelling', () => new sv.Stream(1).names('en', 1, { min_length: 20 }), -1,
      "Invalid argument: no option 'min_length' (did you mean minLength?); the options are weights, style, filter, unique, minLength, maxLength, exclude, startsWith, endsWith, gender, clean"],
    ['an unknown option of an iterator, at once', () => new sv.Stream(1).iterNames('en', { uniqe: true }), -1, /^Invalid argument: no option 'uniqe' \(did you mean unique\?\); the options are weights, /],
    ['an option like none', () => new sv.Stream(1).batch({ seed: 3 }), -1, /^Invalid argument: no option 'seed'; the options are weights, /],
    ['a flag given as text', () => new sv.Stream(1).batch({ unique: 'no' }), -1, "Invalid argument: unique 'no' is not true or false"],
    ['a flag given as a number', () => new sv.Stream(1).names('ru', 1, { clean: 1 }), -1, 'Invalid argument: clean 1 is not true or false'],
    ['a gender in capitals', () => new sv.Stream(1).batch({ gender: 'Female' }), -1, "Invalid argument: gender 'Female' is neither 'female' nor 'male'"],
    ['a beginning that is no text', () => new sv.Stream(1).batch({ startsWith: 5 }), -1, 'Invalid argument: startsWith 5 is not a string or an array of strings'],
    ['options given as an array', () => new sv.Stream(1).batch([]), -1, 'Invalid argument: options an array are not an object'],
  ];
  for (const [what, call, status, message] of cases) test(what, () => throwsSorvane(call, status, message));

  test('factor and weight file messages are the command line\'s', () => {
    for (const factor of ['abc', '', '1,5', '1e999']) {
      const cli = runCli(['--scale-en', factor, '--seed', '1']);
      assert.equal(cli.ok, false);
      // The command line puts the option before the message.
      assert.throws(() => new sv.Weights().scaled('en', factor), { message: cli.message.replace('--scale-en: ', '') });
    }
    // The command line puts the file's name before the message.
    const garbage = fixture('samples-en.txt');
    const load = runCli(['--load', garbage, '--seed', '1']);
    assert.throws(() => sv.Weights.parse(readFileSync(garbage)), { message: load.message.replace(`${garbage}: `, '') });
    const binary = fixture('edited.svs.gz');
    const samples = runCli(['--samples-ru', binary, '--seed', '1']);
    assert.throws(() => new sv.Weights().fromSamples('ru', readFileSync(binary)), { message: samples.message.replace(`${binary}: `, '') });
    // A length no name has is refused at once, by the one rule of the library, in its words
    // in both languages.
    const empty = runCli(['--max-length', '0', '--seed', '1', '--lang', 'en', '--count', '1']);
    assert.equal(empty.status, 2);
    const refused = empty.message.replace('--max-length: ', '').replace(' (see --help)', '');
    throwsSorvane(() => new sv.Stream(1).names('en', 1, { maxLength: 0 }), -17, refused);
    assert.throws(() => new sv.Stream(1).names('en', 1, { maxLength: 1 }), { russian: 'Наибольшая длина 1 вне 2..24 букв' });
    assert.throws(() => new sv.Weights().scaled('en', 'x1'), { russian: "'x1': Недопустимое число с плавающей точкой" });
  });

  test('a count past what one call makes throws a RangeError at once, and the stream stays', () => {
    assert.equal(pkg.MAX_NAMES_PER_CALL, 2 ** 24);
    assert.equal(sv.MAX_NAMES_PER_CALL, pkg.MAX_NAMES_PER_CALL);
    const s = new sv.Stream(5);
    for (const count of [2 ** 24 + 1, 2e8, 1e12, Number.MAX_SAFE_INTEGER]) {
      // Were the names made, this would take minutes, or end the process out of memory.
      assert.throws(() => s.names('en', count), (e) => e instanceof RangeError &&
        e.message === `count ${count} is more names than one call makes (16777216); take them from iterNames()`);
    }
    assert.equal(s.seed, 5);
  });

  test('options count only as the caller\'s own keys, and a key left undefined counts as left out', () => {
    const plain = new sv.Stream(4).names('en', 50);
    const inherited = Object.create({ unique: true, minLength: 9, exclude: ['a'] });
    assert.deepEqual(new sv.Stream(4).names('en', 50, inherited), plain);
    assert.deepEqual(new sv.Stream(4).names('en', 50, { minLength: undefined, weights: undefined }), plain);
    // What any script of the page might have added applies to no call.
    Object.prototype.minLength = 9;
    Object.prototype.gender = 'male';
    try {
      assert.deepEqual(new sv.Stream(4).names('en', 50, {}), plain);
      assert.deepEqual(new sv.Stream(4).batch(), new sv.Stream(4).batch({ unique: false }));
    } finally {
      delete Object.prototype.minLength;
      delete Object.prototype.gender;
    }
  });

  test('a method taken off its object throws a TypeError at once; a static one works alone', () => {
    const w = new sv.Weights(20);
    const s = new sv.Stream(1);
    const detached = [
      ['scaled', () => { const f = w.scaled; return f('en', 2); }],
      ['fromSamples', () => { const f = w.fromSamples; return f('en', 'Bob'); }],
      ['scaled', () => sv.Weights.prototype.scaled.call({}, 'en', 2)],
      ['format', () => w.format.call(undefined)],
      ['get', () => { const { get } = w; return get(0); }],
      ['set', () => w.set.call(s, 0, 1)],
      ['values', () => Object.getOwnPropertyDescriptor(sv.Weights.prototype, 'values').get.call({})],
      ['names', () => { const f = s.names; return f('en', 1); }],
      ['iterNames', () => { const f = s.iterNames; return f('en'); }],
      ['batch', () => s.batch.call(w)],
      ['seed', () => Object.getOwnPropertyDescriptor(sv.Stream.prototype, 'seed').get.call(w)],
      ['next', () => { const { next } = s.iterNames('en'); return next(); }],
      ['return', () => s.iterNames('en').return.call({})],
      ['free', () => { const { free } = new sv.Filter({ unique: true }); return free(); }],
    ];
    for (const [method, call] of detached)
      assert.throws(call, (e) => e instanceof TypeError && e.message.includes(`.prototype.${method} called on `), method);
    assert.equal(s.seed, 1);
    assert.deepEqual(w.values, new Int32Array(59).fill(20));
    const { preset, presetSamples, parse } = sv.Weights;
    assert.deepEqual(preset('names').values, sv.Weights.preset('names').values);
    assert.equal(presetSamples('names', 'en'), sv.Weights.presetSamples('names', 'en'));
    assert.deepEqual(parse(w.format()).values, w.values);
  });

  test('a call that fails leaves the stream and the weights as they were', () => {
    const s = new sv.Stream(2);
    assert.throws(() => s.names('ru', 3, { weights: signsOnly() }));
    assert.throws(() => s.names('en', 3, { minLength: 30 }));
    assert.throws(() => s.batch({ weights: signsOnly() }));
    assert.equal(s.seed, 2);
    const w = sv.Weights.preset('names');
    const text = w.format();
    assert.throws(() => w.set(0, 101));
    assert.throws(() => w.scaled('en', 'x'));
    assert.equal(w.format(), text);
    assert.equal(s.batch({ weights: new sv.Weights() })[0], new sv.Stream(2).batch()[0]);
  });

  test('failed calls free what they took', () => {
    // A copy of the 4 MiB text kept by each call would run the engine's 2 GiB out long before
    // the last, turning the message into one of memory.
    const text = new Uint8Array(4 << 20).fill(65);
    text[0] = 0;
    const w = new sv.Weights();
    for (let i = 0; i < 600; ++i) throwsSorvane(() => w.fromSamples('en', text), -5, 'Not a text file');
  });
});
