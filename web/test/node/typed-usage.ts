// Compiled by tsc against the installed package's declarations, never run: each line is a use
// the declarations must allow, or (under @ts-expect-error) one they must refuse.
import { loadSorvane, SorvaneError, MAX_NAMES_PER_CALL, type Sorvane, type Weights, type Stream, type Language, type NameIterator, type Style } from 'sorvane';

const sv: Sorvane = await loadSorvane();
const version: string = sv.version;
const letters: readonly string[] = sv.letters;

let w: Weights = new sv.Weights();
w = new sv.Weights(0);
w = new sv.Weights(w.values);
w = new sv.Weights(w);
w = sv.Weights.preset('names');
const namesList: string = sv.Weights.presetSamples('names', 'ru');
w = sv.Weights.parse('10\r\n'.repeat(59));
w = sv.Weights.parse(new Uint8Array(8));
const svs: string = w.format();
w = w.fromSamples('ru', 'Барбос\nБобик').scaled('en', '0.5').scaled('ru', 2);
const weight: number = w.set(0, 5).get(0);
const values: Int32Array = w.values;

const s: Stream = new sv.Stream(2);
const lang: Language = 'en';
const some: string[] = s.names('ru', 5, { weights: w });
const batch: string[] = s.batch({ weights: w, unique: true });
const filtered: string[] = s.names(lang, 20, { unique: true, minLength: 5, maxLength: 8, exclude: ['dog'] });
const seed: number = new sv.Stream(s.seed).seed;
const most: number = Math.min(MAX_NAMES_PER_CALL, sv.MAX_NAMES_PER_CALL);
const endless: NameIterator = s.iterNames('ru', { weights: w, unique: true, exclude: ['ка'] });
const firstName: IteratorResult<string> = endless.next();
for (const name of s.iterNames('en')) if (name.length > 8) break;
const taken: string[] = Array.from({ length: 3 }, () => endless.next().value as string);
endless.return();
const style: Style = sv.Style.builtin(sv.Style.builtins[0]).learn('en', new Uint8Array(4));
const held: boolean = style.has('ru');
const styled: string[] = s.batch({ style, weights: w, filter: new sv.Filter({ unique: true }) });
const styleFile: string = sv.Style.parse(style.format()).format();
style.free();
const mostWeight: number = sv.limits.weightMax + sv.limits.exclusionFileMax;
// @ts-expect-error: a style is a Style, not its name
s.batch({ style: 'given' });
await loadSorvane({ wasm: new URL('https://example.invalid/engine.wasm') });
await loadSorvane({ wasm: './engine.wasm', randomSeed: () => 4 });

try {
  s.names('en', 1);
} catch (e) {
  if (e instanceof SorvaneError || e instanceof sv.SorvaneError) console.log(e.status, e.message, e.russian);
}

// @ts-expect-error: no such language
s.names('de', 5);
// @ts-expect-error: no such preset
sv.Weights.preset('loud');
// @ts-expect-error: no such language
sv.Weights.presetSamples('names', 'de');
// @ts-expect-error: exclusions are a list
s.names('en', 5, { exclude: 'dog' });
// @ts-expect-error: the seed is read-only
s.seed = 3;
// @ts-expect-error: weights are a Weights
s.batch({ weights: [10, 10] });
// @ts-expect-error: an iterator takes no count
s.iterNames('en', 5);
// @ts-expect-error: values are read-only
w.values = new Int32Array(59);
const detached = w.scaled;
// @ts-expect-error: a method taken off its object has no weights to scale
detached('en', 2);
const bound: Weights = w.scaled.bind(w)('en', 2);
// @ts-expect-error: an options object takes no key of the command line's spelling
s.names('en', 5, { min_length: 5 });
// @ts-expect-error: a flag is true or false
s.batch({ unique: 'no' });

export { bound, version, letters, namesList, svs, weight, values, some, batch, filtered, seed, most, firstName, taken };
