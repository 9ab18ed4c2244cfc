// Sorvane's engine, compiled to WebAssembly, with weights and a random stream as classes.
// The names are the command-line tool's for the same seed, weights and filters.
// This is the entry for browsers and bundlers, with no import of Node's modules; Node takes
// node.js, which hands this one the .wasm's bytes and its random source.

import createEngine from './engine.js';

const WEIGHT_COUNT = 59;
const WEIGHT_MIN = 0;
const WEIGHT_MAX = 100;
const WEIGHT_INITIAL = 10;
// A size_t of the engine's 32-bit memory: the largest passes for any number no size_t holds.
const SIZE_MAX = 0xffffffff;
const WEIGHTS_FORMAT_MAX = WEIGHT_COUNT * 13 + 1;
const MAX_SEED = 0xffffffff;

// The C API's statuses that this side raises itself.
const ERR_ARGUMENT = -1;
const ERR_FACTOR = -6;
const ERR_MEMORY = -10;
const ERR_WEIGHT_RANGE = -12;
const ERR_PRESET = -19;
const ERR_LANGUAGE = -20;

// Names are made into one buffer, a chunk at a time, so a run of millions costs memory for
// its strings only.
const CHUNK_BYTES = 1 << 20;
// The most names one call of names() makes: past it, their strings (some 30 to 50 bytes a
// name) could outgrow what a browser tab or Node's heap holds, which ends the process
// rather than throwing. More names come from iterNames(), in flat memory.
export const MAX_NAMES_PER_CALL = 2 ** 24;
// The names an iterator makes at a time, kept as one string of their lines until they are
// taken. V8 grows its young generation by how much outlives its scavenges, and while names
// are taken what does is the round not yet taken: rounds of 8192 names, kept as 8192
// strings, grew it to 32 MiB in Node within a few million names; one string of 64 names
// keeps it at a few MiB (web/bench/iterate.mjs measures it).
const ROUND_NAMES = 64;

// The library's two languages by the names the command line's --lang gives them.
const LANGUAGES = { ru: 0, en: 1 };

/** A failure of the engine or a refused argument; `message` is the program's own text. */
export class SorvaneError extends Error {
  constructor(message, status) {
    super(message);
    this.name = 'SorvaneError';
    this.status = status;
  }
}

// How a value a caller passed is shown in a message: text quoted, so that '5' is not 5.
function shown(v) {
  if (typeof v === 'string') return `'${v}'`;
  if (typeof v === 'bigint') return `${v}n`;
  if (v === null || typeof v !== 'object') return String(v);
  if (Array.isArray(v)) return 'an array';
  return `an object (${Object.prototype.toString.call(v).slice(8, -1)})`;
}

// 32 bits from the system's random source, for a stream given no seed.
function cryptoSeed() {
  const crypto = globalThis.crypto;
  if (typeof crypto?.getRandomValues !== 'function') throw new SorvaneError('no crypto.getRandomValues to seed a stream from; give a seed or loadSorvane({ randomSeed })', -1);
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// A compiled module is instantiated here rather than by engine.js, which would wait for
// ever on an instance that fails to link; `failed` hands that failure to the caller.
async function engineOptions(wasm, failed) {
  // engine.js fetches engine.wasm from beside itself.
  if (wasm === undefined) return {};
  if (wasm instanceof WebAssembly.Module) {
    return {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)).catch(failed);
        return {};
      },
    };
  }
  if (wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) return { wasmBinary: wasm };
  const url = new URL(String(wasm), globalThis.location?.href);
  return { locateFile: () => url.href };
}

let defaultEngine = null;

/**
 * Loads the engine once and gives its API; later calls give the same object. `options.wasm`
 * (a URL, the bytes of engine.wasm or the WebAssembly.Module compiled from them) serves a
 * .wasm kept elsewhere, or one compiled ahead, and loads a fresh copy;
 * `options.randomSeed` gives seeds where crypto.getRandomValues is missing.
 */
export function loadSorvane(options = {}) {
  if (options.wasm !== undefined || options.randomSeed !== undefined) return instantiate(options);
  if (defaultEngine === null) {
    defaultEngine = instantiate(options);
    defaultEngine.catch(() => { defaultEngine = null; });
  }
  return defaultEngine;
}

async function instantiate({ wasm, randomSeed = cryptoSeed }) {
  if (typeof randomSeed !== 'function') throw new SorvaneError(`Invalid argument: randomSeed ${shown(randomSeed)} is not a function`, ERR_ARGUMENT);
  // Whatever goes wrong reaches the caller as the rejection, so the loader prints nothing.
  const quiet = { print() {}, printErr() {} };
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const engine = await Promise.race([createEngine({ ...quiet, ...(await engineOptions(wasm, failed)) }), failure]);
  return makeApi(engine, randomSeed);
}

// Frees what an iterator left in the engine when its caller drops it before its end.
const dropped = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((free) => free()) : null;

function makeApi(m, randomSeed) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // Views are taken afresh after every call, as memory may have grown and moved.
  const u8 = () => m.HEAPU8;
  const u32 = (at) => m.HEAPU32[at >>> 2];
  const storeWeights = (values) => new Int32Array(u8().buffer, weightsAt, WEIGHT_COUNT).set(values);

  function cString(at) {
    const heap = u8();
    let end = at;
    while (heap[end] !== 0) ++end;
    return decoder.decode(heap.subarray(at, end));
  }

  function message(status) { return cString(m._sorvane_strerror(status)); }

  function check(status) {
    if (status !== 0) throw new SorvaneError(message(status), status);
  }

  function refuse(detail, status = ERR_ARGUMENT) {
    return new SorvaneError(`${message(status)}: ${detail}`, status);
  }

  function allocate(size) {
    const at = m._malloc(Math.max(size, 1));
    if (at === 0) throw new SorvaneError(message(ERR_MEMORY), ERR_MEMORY);
    return at;
  }

  function bytesOf(data, what) {
    if (typeof data === 'string') return encoder.encode(data);
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    throw refuse(`${what} ${shown(data)} is not a string or bytes`);
  }

  // Runs `f` with `data` copied into the engine's memory, NUL-terminated.
  function withBytes(data, f) {
    const at = allocate(data.length + 1);
    try {
      const heap = u8();
      heap.set(data, at);
      heap[at + data.length] = 0;
      return f(at, data.length);
    } finally {
      m._free(at);
    }
  }

  function languageOf(lang) {
    if (typeof lang !== 'string' || !Object.hasOwn(LANGUAGES, lang)) throw refuse(`language ${shown(lang)}`, ERR_LANGUAGE);
    return LANGUAGES[lang];
  }

  // Kept for the engine's lifetime: the weights handed to a call, four words of results and
  // the buffer names are made into.
  const weightsBytes = WEIGHT_COUNT * 4;
  const scratch = allocate(weightsBytes + 16);
  const chunk = allocate(CHUNK_BYTES);
  const weightsAt = scratch;
  const stateAt = scratch + weightsBytes;
  const bytesAt = stateAt + 4;
  const countAt = stateAt + 8;
  const outAt = stateAt + 12;

  const version = cString(m._sorvane_version());
  const letters = Object.freeze(Array.from({ length: WEIGHT_COUNT }, (_, i) => cString(m._sorvane_letter(i))));
  const batchNames = m._sorvane_batch_names();
  // The library's presets, each by the name the library gives it, and its own C string.
  const presets = new Map();
  for (let i = 0, at; (at = m._sorvane_preset_name(i)) !== 0; ++i) presets.set(cString(at), at);

  function checkWeight(v) {
    if (!Number.isInteger(v)) throw refuse(`weight ${shown(v)} is not a whole number`);
    if (v < WEIGHT_MIN || v > WEIGHT_MAX) throw refuse(`weight ${v}`, ERR_WEIGHT_RANGE);
    return v;
  }

  // The library's C string of the preset `name` names. Matched as a whole string, so that
  // "names\0x", which as a C string would read "names", is no preset.
  function presetName(name) {
    const at = typeof name === 'string' ? presets.get(name) : undefined;
    if (at === undefined) throw refuse(`preset ${typeof name === 'string' ? JSON.stringify(name) : shown(name)}`, ERR_PRESET);
    return at;
  }

  const valuesOf = new WeakMap();  // a Weights' Int32Array, out of the caller's reach

  class Weights {
    /** Every letter `value` (default 10), or a copy of other weights or of 59 values. */
    constructor(value = WEIGHT_INITIAL) {
      const values = new Int32Array(WEIGHT_COUNT);
      if (value instanceof Weights) {
        values.set(valuesOf.get(value));
      } else if (typeof value === 'number') {
        values.fill(checkWeight(value));
      } else if (value !== null && typeof value === 'object' && value.length === WEIGHT_COUNT) {
        for (let i = 0; i < WEIGHT_COUNT; ++i) values[i] = checkWeight(value[i]);
      } else {
        throw refuse(`weights are a number or ${WEIGHT_COUNT} values, not ${shown(value)}`);
      }
      valuesOf.set(this, values);
    }

    static preset(name) {
      const p = presetName(name);
      return new Weights().#changed((at) => m._sorvane_weights_preset(at, p));
    }

    /**
     * The sample names a preset puts into one language's list, lines separated by CR LF as
     * the program keeps them; Get on both lists gives `Weights.preset(name)`.
     */
    static presetSamples(name, lang) {
      const p = presetName(name);
      const l = languageOf(lang);
      // Of a preset and a language the library knows, NULL says memory ran out.
      const at = m._sorvane_preset_samples(p, l);
      if (at === 0) throw new SorvaneError(message(ERR_MEMORY), ERR_MEMORY);
      return cString(at);
    }

    /** The weights of a .svs file's text or bytes, clamped to 0..100 as the sliders are. */
    static parse(data) {
      const bytes = bytesOf(data, 'a weight file');
      return new Weights().#changed((at) => withBytes(bytes, (p, n) => m._sorvane_weights_parse(at, p, n)));
    }

    /** The .svs text: 59 lines ending in CR LF. */
    format() {
      storeWeights(valuesOf.get(this));
      const out = allocate(WEIGHTS_FORMAT_MAX);
      try {
        const size = m._sorvane_weights_format(weightsAt, out, WEIGHTS_FORMAT_MAX);
        return decoder.decode(u8().subarray(out, out + size));
      } finally {
        m._free(out);
      }
    }

    /** New weights with one language counted from sample names (text or bytes, one a line). */
    fromSamples(lang, text) {
      const l = languageOf(lang);
      const bytes = bytesOf(text, 'sample names');
      return new Weights(valuesOf.get(this)).#changed((at) =>
        withBytes(bytes, (p, n) => m._sorvane_weights_from_samples(at, l, p, n)));
    }

    /** New weights with one language's multiplied by `factor` (a number or the field's text). */
    scaled(lang, factor) {
      const l = languageOf(lang);
      if (typeof factor !== 'number' && typeof factor !== 'string') throw refuse(`the factor ${shown(factor)} is not a number or text`);
      const text = String(factor);
      // The library's message with the text before it, as the factor field shows it.
      const reason = message(ERR_FACTOR);
      const notAFactor = new SorvaneError(`'${text}' is ${reason[0].toLowerCase()}${reason.slice(1)}`, ERR_FACTOR);
      // A NUL would end the C string early and let the rest of the text through unread.
      if (text.includes('\0')) throw notAFactor;
      return new Weights(valuesOf.get(this)).#changed((at) => withBytes(encoder.encode(text), (p) => {
        const status = m._sorvane_weights_scale(at, l, p);
        if (status === ERR_FACTOR) throw notAFactor;
        return status;
      }));
    }

    get(i) { return valuesOf.get(this)[indexOf(i)]; }

    set(i, v) {
      valuesOf.get(this)[indexOf(i)] = checkWeight(v);
      return this;
    }

    /** A copy of the 59 weights in weight-file order. */
    get values() { return valuesOf.get(this).slice(); }

    // Runs `call` on this object's weights in the engine and keeps what it leaves there.
    #changed(call) {
      storeWeights(valuesOf.get(this));
      check(call(weightsAt));
      valuesOf.get(this).set(new Int32Array(u8().buffer, weightsAt, WEIGHT_COUNT));
      return this;
    }
  }

  function indexOf(i) {
    if (!Number.isInteger(i) || i < 0 || i >= WEIGHT_COUNT) throw refuse(`no letter of index ${shown(i)}`);
    return i;
  }

  // A length limit as the library takes it, which checks it; a whole number no size_t holds
  // (a negative one too) lies past every limit, as the largest size_t does.
  function letterLimit(v, what) {
    if (!Number.isInteger(v)) throw refuse(`${what} ${shown(v)} is not a whole number`);
    return v < 0 || v > SIZE_MAX ? SIZE_MAX : v;
  }

  // The filter options of one run, checked; null when none is asked for (which makes the
  // same names faster).
  function checkedFilters(options) {
    const { unique = false, minLength, maxLength, exclude = [], gender, clean = false } = options;
    if (!Array.isArray(exclude) || exclude.some((e) => typeof e !== 'string')) throw refuse(`exclude ${shown(exclude)} is not an array of strings`);
    // One beginning or ending as a string, or several in an array, any one of which will do.
    const affixes = (what) => {
      const given = options[what] ?? [];
      const list = typeof given === 'string' ? [given] : given;
      if (!Array.isArray(list) || list.some((e) => typeof e !== 'string')) throw refuse(`${what} ${shown(given)} is not a string or an array of strings`);
      return list.slice();
    };
    const startsWith = affixes('startsWith'), endsWith = affixes('endsWith');
    if (gender !== undefined && gender !== 'female' && gender !== 'male') throw refuse(`gender ${shown(gender)} is neither 'female' nor 'male'`);
    const min = minLength === undefined ? 0 : letterLimit(minLength, 'minLength');
    const max = maxLength === undefined ? undefined : letterLimit(maxLength, 'maxLength');
    if (!unique && minLength === undefined && maxLength === undefined && exclude.length === 0 &&
        startsWith.length === 0 && endsWith.length === 0 && gender === undefined && !clean) return null;
    return { unique, min, max, exclude: exclude.slice(), startsWith, endsWith, gender, clean };
  }

  // The engine's filter of checked filter options, or 0 for none.
  function newFilter(filters) {
    if (filters === null) return 0;
    const { unique, min, max, exclude, startsWith, endsWith, gender, clean } = filters;
    check(m._sorvane_filter_new(outAt));
    const filter = u32(outAt);
    try {
      check(m._sorvane_filter_set_unique(filter, unique ? 1 : 0));
      // The library's rule for length limits: one no name can meet is refused at once.
      check(max === undefined ? m._sorvane_filter_set_length(filter, min, 0)  // 0: no longest
        : m._sorvane_filter_set_length_limits(filter, min, max));
      if (exclude.length !== 0)
        withBytes(encoder.encode(exclude.join('\n')), (p, n) => check(m._sorvane_filter_add_exclusions(filter, p, n)));
      for (const [what, list, add] of [['startsWith', startsWith, m._sorvane_filter_add_beginning],
                                       ['endsWith', endsWith, m._sorvane_filter_add_ending]])
        for (const text of list)
          withBytes(encoder.encode(text), (p) => {
            if (text.includes('\0') || add(filter, p) !== 0) throw refuse(`${what} ${shown(text)} is not letters of the Russian or the English alphabet alone`);
          });
      check(m._sorvane_filter_set_gender(filter, gender === 'female' ? 1 : gender === 'male' ? 2 : 0));
      check(m._sorvane_filter_set_clean(filter, clean ? 1 : 0));
      return filter;
    } catch (e) {
      m._sorvane_filter_free(filter);
      throw e;
    }
  }

  function newGenerator(values, lang) {
    storeWeights(values);
    check(m._sorvane_generator_new(weightsAt, lang, outAt));
    return u32(outAt);
  }

  // `count` names of one language from `state`, appended to `out` as arrays of names (one per
  // chunk, which V8 makes faster than pushing names one by one), or with `asText` as the
  // chunk's text, each name ending in "\n". Gives the state after them, the library's status
  // and how many were made: on a failure, `out` holds the names made before it and the state
  // lies past them (and past the names a filter refused).
  function makeNames(generator, filter, state, count, out, asText = false) {
    m.HEAPU32[stateAt >>> 2] = state;
    let left = count;
    let status = 0;
    while (left > 0 && status === 0) {
      // A chunk holds fewer lines than it has bytes; a count past 32 bits would wrap round.
      const want = Math.min(left, CHUNK_BYTES);
      status = filter === 0
        ? m._sorvane_generate_lines(generator, stateAt, want, chunk, CHUNK_BYTES, bytesAt, countAt)
        : m._sorvane_generate_lines_filtered(generator, filter, stateAt, want, chunk, CHUNK_BYTES, bytesAt, countAt);
      const made = u32(countAt);
      if (made === 0) break;
      const text = decoder.decode(u8().subarray(chunk, chunk + u32(bytesAt)));
      if (asText) {
        out.push(text);
      } else {
        const lines = text.split('\n');
        lines.length = made;  // drops the empty string after the last line end
        out.push(lines);
      }
      left -= made;
    }
    return { state: u32(stateAt), status, made: count - left };
  }

  // One array of the chunks' names; a few thousand chunks at a time, as each is an argument.
  function joined(parts) {
    if (parts.length === 1) return parts[0];
    let all = [];
    for (let i = 0; i < parts.length; i += 4096) all = all.concat(...parts.slice(i, i + 4096));
    return all;
  }

  function countOf(count) {
    if (!Number.isSafeInteger(count) || count < 0) throw refuse(`count ${shown(count)} is not a whole number from 0`);
    if (count > MAX_NAMES_PER_CALL) throw new RangeError(`count ${count} is more names than one call makes (${MAX_NAMES_PER_CALL}); take them from iterNames()`);
    return count;
  }

  function weightsOf(options) {
    if (options === null || typeof options !== 'object') throw refuse(`options ${shown(options)} are not an object`);
    const { weights = defaultWeights } = options;
    if (!(weights instanceof Weights)) throw refuse(`weights ${shown(weights)} are not a Weights of this engine`);
    return valuesOf.get(weights);
  }

  // The names of an iterator, made a round at a time from its stream, whose state moves on
  // by a round as each is made; the filter is kept from round to round. The engine's
  // generator and filter are made at the first name and freed at the end, at return(), or
  // when the iterator is dropped.
  class NameIterator {
    #stream; #lang; #values; #filters; #advance;
    #lines = '';  // the round's names not yet taken, each ending in "\n", from #at on
    #at = 0;
    #left = 0;    // how many
    #held = null;  // { generator, filter } in the engine
    #failure = null;
    #done = false;

    constructor(stream, lang, values, filters, advance) {
      this.#stream = stream;
      this.#lang = lang;
      this.#values = values;
      this.#filters = filters;
      this.#advance = advance;
    }

    [Symbol.iterator]() { return this; }

    next() {
      if (this.#left === 0) return this.#round();
      // Each name made a string as it is taken, so that only the round's one string waits.
      const at = this.#at;
      const end = this.#lines.indexOf('\n', at);
      this.#at = end + 1;
      --this.#left;
      return { value: this.#lines.slice(at, end), done: false };
    }

    return(value) {
      this.#finish();
      return { value, done: true };
    }

    #round() {
      if (this.#failure !== null) {
        const failure = this.#failure;
        this.#failure = null;
        this.#finish();
        throw failure;
      }
      if (this.#done) return { value: undefined, done: true };
      try {
        if (this.#held === null) this.#hold();
        const out = [];
        let made = 0;
        const status = this.#advance(this.#stream, (state) => {
          const round = makeNames(this.#held.generator, this.#held.filter, state, ROUND_NAMES, out, true);
          made = round.made;
          return round;
        });
        this.#lines = out.join('');
        this.#at = 0;
        this.#left = made;
        if (status !== 0) this.#failure = new SorvaneError(message(status), status);
      } catch (e) {
        this.#finish();
        throw e;
      }
      return this.next();
    }

    #hold() {
      const held = { generator: 0, filter: 0 };
      const free = () => {
        m._sorvane_generator_free(held.generator);
        m._sorvane_filter_free(held.filter);
        held.generator = held.filter = 0;
      };
      try {
        held.filter = newFilter(this.#filters);
        held.generator = newGenerator(this.#values, this.#lang);
      } catch (e) {
        free();
        throw e;
      }
      this.#held = held;
      held.free = free;
      dropped?.register(this, free, held);
    }

    #finish() {
      this.#done = true;
      this.#lines = '';
      this.#at = 0;
      this.#left = 0;
      if (this.#held !== null) {
        dropped?.unregister(this.#held);
        this.#held.free();
        this.#held = null;
      }
    }
  }

  class Stream {
    #seed;

    /** The stream `sorvane-cli --seed <seed>` starts; without a seed, one from the system's random source. */
    constructor(seed) {
      if (seed === undefined) seed = randomSeed() >>> 0;
      if (!Number.isInteger(seed) || seed < 0 || seed > MAX_SEED) throw refuse(`seed ${shown(seed)} is not a whole number from 0 to ${MAX_SEED}`);
      this.#seed = seed;
    }

    /** The state now: `new Stream(s.seed)` goes on from here. */
    get seed() { return this.#seed; }

    /** `count` names of one language; the stream moves on only when the call succeeds. */
    names(lang, count, options = {}) {
      const l = languageOf(lang);
      countOf(count);
      return this.#run([l], options, (generators, filter) => {
        const out = [];
        const made = makeNames(generators[l], filter, this.#seed, count, out);
        check(made.status);
        this.#seed = made.state;
        return joined(out);
      });
    }

    /**
     * An endless iterator of the stream's names of one language, made as they are taken, so
     * memory stays flat however many are; the filters hold over the whole iteration.
     */
    iterNames(lang, options = {}) {
      const l = languageOf(lang);
      if (options?.filter !== undefined) throw refuse('iterNames() keeps a filter of its own: give it the filter options');
      const values = weightsOf(options).slice();
      const filters = checkedFilters(options);
      // The library's checks of the filters, at once rather than at the first name.
      m._sorvane_filter_free(newFilter(filters));
      return new NameIterator(this, l, values, filters, Stream.#advance);
    }

    // Runs `make` from the stream's state and leaves the stream where it ended.
    static #advance(stream, make) {
      const made = make(stream.#seed);
      stream.#seed = made.state;
      return made.status;
    }

    /** Ten names, five Russian then five English, as a batch of the command-line tool. */
    batch(options = {}) {
      return this.#run([0, 1], options, (generators, filter) => {
        const out = [];
        const ru = makeNames(generators[0], filter, this.#seed, batchNames, out);
        check(ru.status);
        const en = makeNames(generators[1], filter, ru.state, batchNames, out);
        check(en.status);
        this.#seed = en.state;
        return joined(out);
      });
    }

    // One filter for the whole call, as the command line keeps one for its whole run; a
    // Filter given in `options.filter` is the caller's, kept past the call.
    #run(languages, options, body) {
      const values = weightsOf(options);
      const kept = keptFilter(options);
      const filters = kept === undefined ? checkedFilters(options) : null;
      const generators = [0, 0];
      let filter = 0;
      try {
        filter = kept ?? newFilter(filters);
        for (const l of languages) generators[l] = newGenerator(values, l);
        return body(generators, filter);
      } finally {
        m._sorvane_generator_free(generators[0]);
        m._sorvane_generator_free(generators[1]);
        if (kept === undefined) m._sorvane_filter_free(filter);
      }
    }
  }

  const FREED = -1;
  const filterOf = new WeakMap();  // a Filter's engine filter (0: no filter), FREED once freed

  // A long exclusion list costs the engine far more to read than a batch costs to make, so a
  // caller that makes batch after batch with the same filters builds them once.
  class Filter {
    /** The filter options of `names()` and `batch()`, checked and built once. */
    constructor(options = {}) {
      if (options === null || typeof options !== 'object') throw refuse(`options ${shown(options)} are not an object`);
      const filter = newFilter(checkedFilters(options));
      filterOf.set(this, filter);
      dropped?.register(this, () => m._sorvane_filter_free(filter), this);
    }

    /**
     * Lets the engine's filter go; using it later is refused. With `unique`, names never
     * repeat over every call that shares one Filter.
     */
    free() {
      dropped?.unregister(this);
      const at = filterOf.get(this);
      if (at !== FREED) m._sorvane_filter_free(at);
      filterOf.set(this, FREED);
    }
  }

  // The engine filter of `options.filter`, or undefined when the options give the filters.
  function keptFilter(options) {
    if (options === null || typeof options !== 'object' || options.filter === undefined) return undefined;
    const { filter } = options;
    if (!(filter instanceof Filter)) throw refuse(`filter ${shown(filter)} is not a Filter of this engine`);
    if (checkedFilters(options) !== null) throw refuse('filter is given with filter options beside it');
    const at = filterOf.get(filter);
    if (at === FREED) throw refuse('filter has been freed');
    return at;
  }

  const defaultWeights = new Weights();
  return Object.freeze({ version, letters, Weights, Stream, Filter, SorvaneError, MAX_NAMES_PER_CALL });
}
