// The names of an iterator, made a round at a time from its stream, whose state moves on by a
// round as each is made; the filter is kept from round to round. The engine's generator and
// filter are made at the first name and freed at the end, at return(), or when the iterator is
// dropped.

import { notA } from './errors.js';

// The names an iterator makes at a time, kept as one string of their lines until they are
// taken. V8 grows its young generation by how much outlives its scavenges, and while names
// are taken what does is the round not yet taken: rounds of 8192 names, kept as 8192
// strings, grew it to 32 MiB in Node within a few million names; one string of 64 names
// keeps it at a few MiB (web/bench/iterate.mjs measures it).
const ROUND_NAMES = 64;

// Frees what an iterator left in the engine when its caller drops it before its end.
const dropped = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((free) => free()) : null;

export function iteratorOf({ m, faults, names }) {
  const { newFilter, makeNames } = names;

  class NameIterator {
    #stream; #generator; #filters; #advance;
    #lines = '';  // the round's names not yet taken, each ending in "\n", from #at on
    #at = 0;
    #left = 0;    // how many
    #held = null;  // { generator, filter, free } in the engine
    #failure = null;
    #done = false;

    // `generator()` makes the engine's generator of the names; `advance(stream, make)` runs
    // `make` from the stream's state and leaves the stream where it ended.
    constructor(stream, generator, filters, advance) {
      this.#stream = stream;
      this.#generator = generator;
      this.#filters = filters;
      this.#advance = advance;
    }

    static #own(self, method) {
      if (self === null || typeof self !== 'object' || !(#left in self)) throw notA('NameIterator', method, self);
      return self;
    }

    [Symbol.iterator]() { return NameIterator.#own(this, '[Symbol.iterator]'); }

    next() {
      const self = NameIterator.#own(this, 'next');
      if (self.#left === 0) return self.#round();
      // Each name made a string as it is taken, so that only the round's one string waits.
      const at = self.#at;
      const end = self.#lines.indexOf('\n', at);
      self.#at = end + 1;
      --self.#left;
      return { value: self.#lines.slice(at, end), done: false };
    }

    return(value) {
      NameIterator.#own(this, 'return').#finish();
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
        if (status !== 0) this.#failure = faults.failure(status);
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
        held.generator = this.#generator();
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

  return NameIterator;
}
