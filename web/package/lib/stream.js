// The Stream class of one engine: a seed, moved on by the names each call makes.

import { notA } from './errors.js';
import { MAX_NAMES_PER_CALL, SEED_MAX } from './limits.js';
import { joined } from './names.js';
import { FILTER_KEYS, filtersOf, ownOptions } from './options.js';

const NAME_OPTIONS = Object.freeze(['weights', 'style', 'filter', ...FILTER_KEYS]);

export function streamOf({ m, faults, names, languageOf, weights, engineFilter, engineStyle, NameIterator, randomSeed, batchNames }) {
  const { newFilter, newGenerator, makeNames } = names;
  const defaultWeights = new weights.Weights();

  function countOf(count) {
    if (!Number.isSafeInteger(count) || count < 0) throw faults.count(count);
    if (count > MAX_NAMES_PER_CALL) throw faults.tooMany(count, MAX_NAMES_PER_CALL);
    return count;
  }

  // The weights' values, the Style (undefined for none), the filters (null for none) and the
  // caller's Filter's engine filter (undefined for none) of a call's options.
  function optionsOf(options) {
    const given = ownOptions(options, NAME_OPTIONS, faults.options);
    let values = weights.valuesOf(defaultWeights);
    if (given.has('weights')) {
      values = weights.valuesOf(given.get('weights'));
      if (values === undefined) throw faults.notWeights(given.get('weights'));
    }
    const filters = filtersOf(given, faults.options);
    const kept = given.has('filter') ? engineFilter(given.get('filter'), filters) : undefined;
    const style = given.get('style');
    if (style !== undefined) engineStyle(style);
    return { values, style, filters, kept };
  }

  class Stream {
    #seed;

    /** The stream `sorvane-cli --seed <seed>` starts; without a seed, one from the system's random source. */
    constructor(seed) {
      if (seed === undefined) seed = randomSeed() >>> 0;
      if (!Number.isInteger(seed) || seed < 0 || seed > SEED_MAX) throw faults.seed(seed, SEED_MAX);
      this.#seed = seed;
    }

    // This stream; a method taken off its Stream has none to move on.
    static #own(self, method) {
      if (self === null || typeof self !== 'object' || !(#seed in self)) throw notA('Stream', method, self);
      return self;
    }

    /** The state now: `new Stream(s.seed)` goes on from here. */
    get seed() { return Stream.#own(this, 'seed').#seed; }

    /** `count` names of one language; the stream moves on only when the call succeeds. */
    names(lang, count, options) {
      const self = Stream.#own(this, 'names');
      const l = languageOf(lang);
      countOf(count);
      return self.#run([l], options, (generators, filter) => {
        const out = [];
        const made = makeNames(generators[l], filter, self.#seed, count, out);
        faults.check(made.status);
        self.#seed = made.state;
        return joined(out);
      });
    }

    /**
     * An endless iterator of the stream's names of one language, made as they are taken, so
     * memory stays flat however many are; the filters hold over the whole iteration.
     */
    iterNames(lang, options) {
      const self = Stream.#own(this, 'iterNames');
      const l = languageOf(lang);
      const { values, style, filters, kept } = optionsOf(options);
      if (kept !== undefined) throw faults.iterFilter();
      // The library's checks of the filters, at once rather than at the first name.
      m._sorvane_filter_free(newFilter(filters));
      // The generator is made at the first name: a style freed before it is refused then.
      const own = values.slice();
      const generator = () => newGenerator(own, l, style === undefined ? 0 : engineStyle(style));
      return new NameIterator(self, generator, filters, Stream.#advance);
    }

    static #advance(stream, make) {
      const made = make(stream.#seed);
      stream.#seed = made.state;
      return made.status;
    }

    /** Ten names, five Russian then five English, as a batch of the command-line tool. */
    batch(options) {
      const self = Stream.#own(this, 'batch');
      return self.#run([0, 1], options, (generators, filter) => {
        const out = [];
        const ru = makeNames(generators[0], filter, self.#seed, batchNames, out);
        faults.check(ru.status);
        const en = makeNames(generators[1], filter, ru.state, batchNames, out);
        faults.check(en.status);
        self.#seed = en.state;
        return joined(out);
      });
    }

    // One filter for the whole call, as the command line keeps one for its whole run; a
    // Filter given in `options.filter` is the caller's, kept past the call.
    #run(languages, options, body) {
      const { values, style, filters, kept } = optionsOf(options);
      const styleAt = style === undefined ? 0 : engineStyle(style);
      const generators = [0, 0];
      let filter = 0;
      try {
        filter = kept ?? newFilter(filters);
        for (const l of languages) generators[l] = newGenerator(values, l, styleAt);
        return body(generators, filter);
      } finally {
        m._sorvane_generator_free(generators[0]);
        m._sorvane_generator_free(generators[1]);
        if (kept === undefined) m._sorvane_filter_free(filter);
      }
    }
  }

  return Stream;
}
