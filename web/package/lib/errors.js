// Every error this package raises and every word of its messages. A failed call of the
// library carries the library's whole message, in English and in Russian; a refusal of this
// side leads with the library's words for its status, and then names the argument as it was
// passed.

/**
 * A failure of the engine or a refused argument; `message` is the program's own text and
 * `russian` the same in Russian, as the window shows both.
 */
export class SorvaneError extends Error {
  constructor(message, status, russian = message) {
    super(message);
    this.name = 'SorvaneError';
    this.status = status;
    this.russian = russian;
  }
}

// The C API's statuses that this side raises itself.
export const ERR_ARGUMENT = -1;
export const ERR_FACTOR = -6;
export const ERR_NOT_FOUND = -7;
export const ERR_IO = -9;
export const ERR_MEMORY = -10;
export const ERR_WEIGHT_RANGE = -12;
export const ERR_PRESET = -19;
export const ERR_LANGUAGE = -20;
export const ERR_STYLE = -24;

// The library's word for ERR_ARGUMENT, for faults found before an engine is there to ask.
const INVALID_ARGUMENT = 'Invalid argument';

// How a value a caller passed is shown in a message: text quoted, so that '5' is not 5.
export function shown(v) {
  if (typeof v === 'string') return `'${v}'`;
  if (typeof v === 'bigint') return `${v}n`;
  if (typeof v === 'symbol') return v.toString();
  if (typeof v === 'function') return 'a function';
  if (v === null || typeof v !== 'object') return String(v);
  if (Array.isArray(v)) return 'an array';
  return `an object (${Object.prototype.toString.call(v).slice(8, -1)})`;
}

// A method called on something other than an object of its class: what taking a method off
// its object and calling it alone does.
export function notA(className, method, self) {
  return new TypeError(`${className}.prototype.${method} called on ${shown(self)}, which is not a ${className} of this engine; ` +
    'call it on its object, or bind it');
}

// The known option a misspelt key most likely meant: the same but for case and separators
// (min_length), or two slips of the keyboard away (uniqe, wams).
function closest(key, known) {
  const plain = (k) => k.toLowerCase().replace(/[_-]/g, '');
  let best;
  let fewest = 3;
  for (const k of known) {
    const slips = distance(plain(key), plain(k));
    if (slips < fewest) [best, fewest] = [k, slips];
  }
  return best;
}

// Edits (a letter added, dropped, changed, or two swapped) that turn `a` into `b`.
function distance(a, b) {
  const d = Array.from({ length: a.length + 1 }, (_, i) => [i, ...new Array(b.length).fill(0)]);
  for (let j = 1; j <= b.length; ++j) d[0][j] = j;
  for (let i = 1; i <= a.length; ++i) {
    for (let j = 1; j <= b.length; ++j) {
      d[i][j] = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.length][b.length];
}

// `argument(detail)` makes the SorvaneError of a refused argument.
function optionFaultsOf(argument) {
  return {
  notAnObject: (v) => argument(`options ${shown(v)} are not an object`),
  unknown(key, known) {
    const near = closest(key, known);
    return argument(`no option ${shown(key)}${near ? ` (did you mean ${near}?)` : ''}; the options are ${known.join(', ')}`);
  },
  notFlag: (key, v) => argument(`${key} ${shown(v)} is not true or false`),
  notWhole: (key, v) => argument(`${key} ${shown(v)} is not a whole number`),
  notStrings: (key, v) => argument(`${key} ${shown(v)} is not an array of strings`),
  notAffixes: (key, v) => argument(`${key} ${shown(v)} is not a string or an array of strings`),
  notOneOf: (key, v, choices) => argument(`${key} ${shown(v)} is neither ${choices.map(shown).join(' nor ')}`),
  notFunction: (key, v) => argument(`${key} ${shown(v)} is not a function`),
  notWasm: (v) => argument(`wasm ${shown(v)} is not a URL, a path, bytes or a WebAssembly.Module`),
  };
}

const argument = (detail) => new SorvaneError(`${INVALID_ARGUMENT}: ${detail}`, ERR_ARGUMENT);
export const optionFaults = optionFaultsOf(argument);

// Loading the engine, before there is one.
export const loadFaults = {
  noCrypto: () => argument('no crypto.getRandomValues to seed a stream from; give a seed or loadSorvane({ randomSeed })'),
  // Where a bundler left the module no address of its own to find engine.wasm beside.
  noAddress: (file) => new SorvaneError(`Cannot tell where ${file} is: this module has no import.meta.url ` +
    `(a bundle that is not an ES module?); serve ${file} from the package and pass loadSorvane({ wasm: itsUrl })`, ERR_NOT_FOUND),
  unreadable: (url, why, status) => new SorvaneError(`Cannot load the engine from ${url}: ${why}; serve engine.wasm ` +
    'from the package there (a bundler that does not copy it needs it copied beside the bundle), or pass loadSorvane({ wasm })', status),
};

// The faults of one engine, worded by its library: `words` gives its `strerror(status)` and
// `strerrorRu(status)`, and its `errmsg()` and `errmsgRu()`, the whole message of the call
// that failed last.
export function engineFaults({ strerror, strerrorRu, errmsg, errmsgRu }) {
  // Read at once, before any other call of the engine can fail and replace the message.
  const failure = (status) => new SorvaneError(errmsg(), status, errmsgRu());
  // A status this side meets without a failed call to word it.
  const unworded = (status) => new SorvaneError(strerror(status), status, strerrorRu(status));
  const refuse = (detail, status = ERR_ARGUMENT) =>
    new SorvaneError(`${strerror(status)}: ${detail}`, status, `${strerrorRu(status)}: ${detail}`);
  // A factor's message leads with the text, as the factor field shows it.
  const lowered = (reason) => `${reason[0].toLowerCase()}${reason.slice(1)}`;
  return {
    failure,
    options: optionFaultsOf(refuse),
    /** Throws the library's message when the call that gave `status` failed. */
    check(status) { if (status !== 0) throw failure(status); },
    memory: () => unworded(ERR_MEMORY),
    notBytes: (what, v) => refuse(`${what} ${shown(v)} is not a string or bytes`),
    language: (v) => refuse(`language ${shown(v)}`, ERR_LANGUAGE),
    preset: (v) => refuse(`preset ${typeof v === 'string' ? JSON.stringify(v) : shown(v)}`, ERR_PRESET),
    weightNotWhole: (v) => refuse(`weight ${shown(v)} is not a whole number`),
    weightRange: (v) => refuse(`weight ${v}`, ERR_WEIGHT_RANGE),
    weightsShape: (count, v) => refuse(`weights are a number or ${count} values, not ${shown(v)}`),
    letterIndex: (v) => refuse(`no letter of index ${shown(v)}`),
    factorType: (v) => refuse(`the factor ${shown(v)} is not a number or text`),
    notAFactor: (text) => new SorvaneError(`'${text}' is ${lowered(strerror(ERR_FACTOR))}`, ERR_FACTOR,
      `«${text}» — ${lowered(strerrorRu(ERR_FACTOR))}`),
    affixLetters: (key, text) => refuse(`${key} ${shown(text)} is not letters of the Russian or the English alphabet alone`),
    count: (v) => refuse(`count ${shown(v)} is not a whole number from 0`),
    tooMany: (count, most) => new RangeError(`count ${count} is more names than one call makes (${most}); take them from iterNames()`),
    seed: (v, most) => refuse(`seed ${shown(v)} is not a whole number from 0 to ${most}`),
    notWeights: (v) => refuse(`weights ${shown(v)} are not a Weights of this engine`),
    notFilter: (v) => refuse(`filter ${shown(v)} is not a Filter of this engine`),
    filterBeside: () => refuse('filter is given with filter options beside it'),
    filterFreed: () => refuse('filter has been freed'),
    notStyle: (v) => refuse(`style ${shown(v)} is not a Style of this engine`),
    styleFreed: () => refuse('the style has been freed'),
    styleArgument: (v) => refuse(`new Style() takes no argument, not ${shown(v)}: learn(lang, samples) adds a language`),
    style: (v, names) => refuse(`style ${shown(v)}; the built-in styles are ${names.join(', ')}`, ERR_STYLE),
    iterFilter: () => refuse('iterNames() keeps a filter of its own: give it the filter options'),
  };
}
