// Sorvane's engine, compiled to WebAssembly, with weights and a random stream as classes.
// The names are the command-line tool's for the same seed, weights and filters.

import createEngine from './engine.js';

const WEIGHT_COUNT = 59;
const WEIGHT_MIN = 0;
const WEIGHT_MAX = 100;
const WEIGHT_INITIAL = 10;
const MAX_NAME_LETTERS = 24;
const WEIGHTS_FORMAT_MAX = WEIGHT_COUNT * 13 + 1;
const MAX_SEED = 0xffffffff;

// The C API's statuses that this side raises itself.
const ERR_ARGUMENT = -1;
const ERR_FACTOR = -6;
const ERR_MEMORY = -10;
const ERR_WEIGHT_RANGE = -12;

// Names are made into one buffer, a chunk at a time, so a run of millions costs memory for
// its strings only.
const CHUNK_BYTES = 1 << 20;

const LANGUAGES = { ru: 0, en: 1 };

/** A failure of the engine or a refused argument; `message` is the program's own text. */
export class SorvaneError extends Error {
  constructor(message, status) {
    super(message);
    this.name = 'SorvaneError';
    this.status = status;
  }
}

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string' &&
  typeof window === 'undefined';

// The loader would fetch the .wasm, and Node's fetch takes no file paths.
async function wasmBytesFromDisk(url) {
  const { readFile } = await import('node:fs/promises');
  return readFile(url);
}

async function engineOptions(wasm) {
  if (wasm === undefined) {
    const url = new URL('./engine.wasm', import.meta.url);
    return isNode ? { wasmBinary: await wasmBytesFromDisk(url) } : {};
  }
  if (wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) return { wasmBinary: wasm };
  const url = new URL(String(wasm), isNode ? `file://${process.cwd()}/` : globalThis.location?.href);
  if (isNode && url.protocol === 'file:') return { wasmBinary: await wasmBytesFromDisk(url) };
  return { locateFile: () => url.href };
}

let defaultEngine = null;

/**
 * Loads the engine once and gives its API; later calls give the same object. `options.wasm`
 * (a URL or the bytes of engine.wasm) serves a .wasm kept elsewhere, and loads a fresh copy.
 */
export function loadSorvane(options = {}) {
  if (options.wasm !== undefined) return instantiate(options.wasm);
  if (defaultEngine === null) {
    defaultEngine = instantiate(undefined);
    defaultEngine.catch(() => { defaultEngine = null; });
  }
  return defaultEngine;
}

async function instantiate(wasm) {
  // Whatever goes wrong reaches the caller as the rejection, so the loader prints nothing.
  const quiet = { print() {}, printErr() {} };
  const engine = await createEngine({ ...quiet, ...(await engineOptions(wasm)) });
  return makeApi(engine);
}

function makeApi(m) {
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
    throw refuse(`${what} must be a string or bytes`);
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
    if (!Object.hasOwn(LANGUAGES, lang)) throw refuse(`language ${JSON.stringify(lang)} is neither 'ru' nor 'en'`);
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

  function checkWeight(v) {
    if (!Number.isInteger(v)) throw refuse(`weight ${String(v)} is not a whole number`);
    if (v < WEIGHT_MIN || v > WEIGHT_MAX) throw refuse(`weight ${v}`, ERR_WEIGHT_RANGE);
    return v;
  }

  const noPreset = (name) => refuse(`no preset ${typeof name === 'string' ? JSON.stringify(name) : String(name)}`);

  // Runs `f` with the preset's name as a C string. A NUL would end it early and let
  // "names\0..." pass for "names".
  function withPresetName(name, f) {
    if (typeof name !== 'string' || name.includes('\0')) throw noPreset(name);
    return withBytes(encoder.encode(name), f);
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
        throw refuse(`weights are a number or ${WEIGHT_COUNT} values`);
      }
      valuesOf.set(this, values);
    }

    static preset(name) {
      return new Weights().#changed((at) => withPresetName(name, (p) => {
        const status = m._sorvane_weights_preset(at, p);
        if (status === ERR_ARGUMENT) throw noPreset(name);
        return status;
      }));
    }

    /**
     * The sample names a preset puts into one language's list, lines separated by CR LF as
     * the program keeps them; Get on both lists gives `Weights.preset(name)`.
     */
    static presetSamples(name, lang) {
      const l = languageOf(lang);
      const at = withPresetName(name, (p) => m._sorvane_preset_samples(p, l));
      if (at === 0) throw noPreset(name);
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
      if (typeof factor !== 'number' && typeof factor !== 'string') throw refuse('the factor must be a number or text');
      const text = String(factor);
      const notAFactor = new SorvaneError(`'${text}' is not a valid floating point value`, ERR_FACTOR);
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
    if (!Number.isInteger(i) || i < 0 || i >= WEIGHT_COUNT) throw refuse(`no letter of index ${String(i)}`);
    return i;
  }

  // A length limit in letters; beyond the longest name every limit acts alike.
  function letterLimit(v, what) {
    if (!Number.isInteger(v) || v < 0) throw refuse(`${what} ${String(v)} is not a whole number from 0`);
    return Math.min(v, MAX_NAME_LETTERS + 1);
  }

  // The filter of one run, or 0 when none is asked for (which makes the same names faster).
  function newFilter(options) {
    const { unique = false, minLength, maxLength, exclude = [] } = options;
    if (!Array.isArray(exclude) || exclude.some((e) => typeof e !== 'string')) throw refuse('exclude must be an array of strings');
    const min = minLength === undefined ? 0 : letterLimit(minLength, 'minLength');
    const max = maxLength === undefined ? undefined : letterLimit(maxLength, 'maxLength');
    if (max !== undefined && min > max) throw refuse('minLength is larger than maxLength');
    if (!unique && minLength === undefined && maxLength === undefined && exclude.length === 0) return 0;
    check(m._sorvane_filter_new(outAt));
    const filter = u32(outAt);
    try {
      check(m._sorvane_filter_set_unique(filter, unique ? 1 : 0));
      // The engine reads a maximum of 0 as no limit, so a maximum of 0 becomes a minimum past
      // the longest name: both refuse every name but the empty ones of all-zero weights,
      // which this refuses too.
      if (max === 0) check(m._sorvane_filter_set_length(filter, MAX_NAME_LETTERS + 1, MAX_NAME_LETTERS + 1));
      else check(m._sorvane_filter_set_length(filter, min, max ?? MAX_NAME_LETTERS + 1));
      if (exclude.length !== 0)
        withBytes(encoder.encode(exclude.join('\n')), (p, n) => check(m._sorvane_filter_add_exclusions(filter, p, n)));
      return filter;
    } catch (e) {
      m._sorvane_filter_free(filter);
      throw e;
    }
  }

  function newGenerator(weights, lang) {
    storeWeights(valuesOf.get(weights));
    check(m._sorvane_generator_new(weightsAt, lang, outAt));
    return u32(outAt);
  }

  // `count` names of one language from `state`, appended to `out` as arrays of names (one per
  // chunk, which V8 makes faster than pushing names one by one); the state after them.
  function makeNames(generator, filter, state, count, out) {
    m.HEAPU32[stateAt >>> 2] = state;
    let left = count;
    while (left > 0) {
      // A chunk holds fewer lines than it has bytes; a count past 32 bits would wrap round.
      const want = Math.min(left, CHUNK_BYTES);
      const status = filter === 0
        ? m._sorvane_generate_lines(generator, stateAt, want, chunk, CHUNK_BYTES, bytesAt, countAt)
        : m._sorvane_generate_lines_filtered(generator, filter, stateAt, want, chunk, CHUNK_BYTES, bytesAt, countAt);
      check(status);
      const made = u32(countAt);
      const lines = decoder.decode(u8().subarray(chunk, chunk + u32(bytesAt))).split('\n');
      lines.length = made;  // drops the empty string after the last line end
      out.push(lines);
      left -= made;
    }
    return u32(stateAt);
  }

  // One array of the chunks' names; a few thousand chunks at a time, as each is an argument.
  function joined(parts) {
    if (parts.length === 1) return parts[0];
    let all = [];
    for (let i = 0; i < parts.length; i += 4096) all = all.concat(...parts.slice(i, i + 4096));
    return all;
  }

  function countOf(count) {
    if (!Number.isSafeInteger(count) || count < 0) throw refuse(`count ${String(count)} is not a whole number from 0`);
    return count;
  }

  class Stream {
    #seed;

    /** The stream `sorvane-cli --seed <seed>` starts; without a seed, one from the clock. */
    constructor(seed) {
      if (seed === undefined) seed = Date.now() >>> 0;
      if (!Number.isInteger(seed) || seed < 0 || seed > MAX_SEED) throw refuse(`seed ${String(seed)} is not a whole number from 0 to ${MAX_SEED}`);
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
        this.#seed = makeNames(generators[l], filter, this.#seed, count, out);
        return joined(out);
      });
    }

    /** Ten names, five Russian then five English, as a batch of the command-line tool. */
    batch(options = {}) {
      return this.#run([0, 1], options, (generators, filter) => {
        const out = [];
        const seed = makeNames(generators[0], filter, this.#seed, 5, out);
        this.#seed = makeNames(generators[1], filter, seed, 5, out);
        return joined(out);
      });
    }

    // One filter for the whole call, as the command line keeps one for its whole run.
    #run(languages, options, body) {
      if (options === null || typeof options !== 'object') throw refuse('options must be an object');
      const { weights = new Weights() } = options;
      if (!(weights instanceof Weights)) throw refuse('weights must be a Weights');
      const generators = [0, 0];
      let filter = 0;
      try {
        filter = newFilter(options);
        for (const l of languages) generators[l] = newGenerator(weights, l);
        return body(generators, filter);
      } finally {
        m._sorvane_generator_free(generators[0]);
        m._sorvane_generator_free(generators[1]);
        m._sorvane_filter_free(filter);
      }
    }
  }

  return Object.freeze({ version, letters, Weights, Stream, SorvaneError });
}
