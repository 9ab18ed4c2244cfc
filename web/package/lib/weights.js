// The Weights class of one engine: 59 letter weights kept out of the caller's reach, and the
// library's calls that read or change them.

import { notA } from './errors.js';
import { WEIGHT_COUNT, WEIGHTS_FORMAT_MAX } from './limits.js';

// `engine`: { m, faults, memory, languageOf, limits }. Gives the class and `valuesOf(weights)`,
// its values for the engine's other calls.
export function weightsOf({ m, faults, memory, languageOf, limits }) {
  const { weightMin, weightMax, weightInitial } = limits;
  const { at, bytesOf, withBytes, encoder, decoder, u8, cString, allocate, storeWeights, loadWeights } = memory;
  const valuesOf = new WeakMap();  // a Weights' Int32Array

  // This object's weights; a method taken off its Weights has none to work on.
  const own = (self, method) => {
    const values = valuesOf.get(Object(self));
    if (values === undefined) throw notA('Weights', method, self);
    return values;
  };

  function checkWeight(v) {
    if (!Number.isInteger(v)) throw faults.weightNotWhole(v);
    if (v < weightMin || v > weightMax) throw faults.weightRange(v);
    return v;
  }

  function indexOf(i) {
    if (!Number.isInteger(i) || i < 0 || i >= WEIGHT_COUNT) throw faults.letterIndex(i);
    return i;
  }

  // The library's presets, each by the name the library gives it, and its own C string.
  const presets = new Map();
  for (let i = 0, p; (p = m._sorvane_preset_name(i)) !== 0; ++i) presets.set(cString(p), p);

  // Matched as a whole string, so that "names\0x", which as a C string would read "names",
  // is no preset.
  function presetName(name) {
    const p = typeof name === 'string' ? presets.get(name) : undefined;
    if (p === undefined) throw faults.preset(name);
    return p;
  }

  // Runs `call` on `values` in the engine and gives new Weights of what it leaves there.
  function changed(values, call) {
    storeWeights(values);
    faults.check(call(at.weights));
    const result = new Weights(0);
    loadWeights(valuesOf.get(result));
    return result;
  }

  class Weights {
    /** Every letter `value` (default 10), or a copy of other weights or of 59 values. */
    constructor(value = weightInitial) {
      const values = new Int32Array(WEIGHT_COUNT);
      const other = value !== null && typeof value === 'object' ? valuesOf.get(value) : undefined;
      if (other !== undefined) {
        values.set(other);
      } else if (typeof value === 'number') {
        values.fill(checkWeight(value));
      } else if (value !== null && typeof value === 'object' && value.length === WEIGHT_COUNT) {
        for (let i = 0; i < WEIGHT_COUNT; ++i) values[i] = checkWeight(value[i]);
      } else {
        throw faults.weightsShape(WEIGHT_COUNT, value);
      }
      valuesOf.set(this, values);
    }

    static preset(name) {
      const p = presetName(name);
      return changed(new Int32Array(WEIGHT_COUNT), (w) => m._sorvane_weights_preset(w, p));
    }

    /**
     * The sample names a preset puts into one language's list, lines separated by CR LF as
     * the program keeps them; Get on both lists gives `Weights.preset(name)`.
     */
    static presetSamples(name, lang) {
      const p = presetName(name);
      const l = languageOf(lang);
      // Of a preset and a language the library knows, NULL says memory ran out.
      const text = m._sorvane_preset_samples(p, l);
      if (text === 0) throw faults.memory();
      return cString(text);
    }

    /** The weights of a .svs file's text or bytes, clamped to 0..100 as the sliders are. */
    static parse(data) {
      const bytes = bytesOf(data, 'a weight file');
      return changed(new Int32Array(WEIGHT_COUNT), (w) => withBytes(bytes, (p, n) => m._sorvane_weights_parse(w, p, n)));
    }

    /** The .svs text: 59 lines ending in CR LF. */
    format() {
      storeWeights(own(this, 'format'));
      const out = allocate(WEIGHTS_FORMAT_MAX);
      try {
        const size = m._sorvane_weights_format(at.weights, out, WEIGHTS_FORMAT_MAX);
        return decoder.decode(u8().subarray(out, out + size));
      } finally {
        m._free(out);
      }
    }

    /** New weights with one language counted from sample names (text or bytes, one a line). */
    fromSamples(lang, text) {
      const values = own(this, 'fromSamples');
      const l = languageOf(lang);
      const bytes = bytesOf(text, 'sample names');
      return changed(values, (w) => withBytes(bytes, (p, n) => m._sorvane_weights_from_samples(w, l, p, n)));
    }

    /** New weights with one language's multiplied by `factor` (a number or the field's text). */
    scaled(lang, factor) {
      const values = own(this, 'scaled');
      const l = languageOf(lang);
      if (typeof factor !== 'number' && typeof factor !== 'string') throw faults.factorType(factor);
      const text = String(factor);
      // A NUL would end the C string early and let the rest of the text through unread.
      if (text.includes('\0')) throw faults.notAFactor(text);
      return changed(values, (w) => withBytes(encoder.encode(text), (p) => m._sorvane_weights_scale(w, l, p)));
    }

    get(i) { return own(this, 'get')[indexOf(i)]; }

    set(i, v) {
      own(this, 'set')[indexOf(i)] = checkWeight(v);
      return this;
    }

    /** A copy of the 59 weights in weight-file order. */
    get values() { return own(this, 'values').slice(); }
  }

  return { Weights, valuesOf: (w) => valuesOf.get(Object(w)) };
}
