// The Style class of one engine: what a list of names showed, learned once, for names in its
// manner. A style lives in the engine, as learning one is costly and it is read by every
// generator made from it; each Style frees its own when dropped, or at free().

import { notA } from './errors.js';

const dropped = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((free) => free()) : null;

const FREED = 0;

export function styleOf({ m, faults, memory, languageOf }) {
  const { at, u32, u8, bytesOf, withBytes, decoder, cString, allocate } = memory;

  // The library's built-in styles by name, each with its own C string.
  const builtins = new Map();
  for (let i = 0, p; (p = m._sorvane_style_builtin_name(i)) !== 0; ++i) builtins.set(cString(p), p);

  // Wraps a new engine style; `made(out)` makes it into the pointer at `out`.
  function adopt(made) {
    faults.check(made(at.out));
    return new Style(STYLE_KEY, u32(at.out));
  }

  const STYLE_KEY = Symbol('engine style');

  class Style {
    #at;

    /** A style that holds no language yet; `learn()` adds one. */
    constructor(key, pointer) {
      if (key === STYLE_KEY) {
        this.#at = pointer;
      } else {
        if (key !== undefined) throw faults.styleArgument(key);
        faults.check(m._sorvane_style_new(at.out));
        this.#at = u32(at.out);
      }
      const held = this.#at;
      dropped?.register(this, () => m._sorvane_style_free(held), this);
    }

    static #own(self, method) {
      if (self === null || typeof self !== 'object' || !(#at in self)) throw notA('Style', method, self);
      if (self.#at === FREED) throw faults.styleFreed();
      return self;
    }

    /** The built-in style of a name, as `sorvane-cli --style <name>` takes it. */
    static builtin(name) {
      const p = typeof name === 'string' ? builtins.get(name) : undefined;
      if (p === undefined) throw faults.style(name, [...builtins.keys()]);
      return adopt((out) => m._sorvane_style_builtin(out, p));
    }

    /** The names of the built-in styles. */
    static get builtins() { return [...builtins.keys()]; }

    /** The style of a style file's bytes (or its text). */
    static parse(data) {
      const bytes = bytesOf(data, 'a style file');
      return adopt((out) => withBytes(bytes, (p, n) => m._sorvane_style_parse(out, p, n)));
    }

    /**
     * Learns one language's style from sample names (text or bytes, read as sample files
     * are), replacing what it held for that language; gives this Style. A failure leaves
     * it as it was.
     */
    learn(lang, samples) {
      const self = Style.#own(this, 'learn');
      const l = languageOf(lang);
      const bytes = bytesOf(samples, 'sample names');
      withBytes(bytes, (p, n) => faults.check(m._sorvane_style_learn(self.#at, l, p, n)));
      return self;
    }

    /** Whether it holds a style for `lang`. */
    has(lang) {
      const self = Style.#own(this, 'has');
      const held = m._sorvane_style_has(self.#at, languageOf(lang));
      faults.check(held < 0 ? held : 0);
      return held === 1;
    }

    /** The style file's text, which `Style.parse` reads back. */
    format() {
      const self = Style.#own(this, 'format');
      const size = m._sorvane_style_format(self.#at, 0, 0);
      if (size === 0) throw faults.memory();
      const out = allocate(size + 1);
      try {
        m._sorvane_style_format(self.#at, out, size + 1);
        return decoder.decode(u8().subarray(out, out + size));
      } finally {
        m._free(out);
      }
    }

    /** Lets the engine's style go; using it later is refused. */
    free() {
      if (this === null || typeof this !== 'object' || !(#at in this)) throw notA('Style', 'free', this);
      if (this.#at === FREED) return;
      dropped?.unregister(this);
      m._sorvane_style_free(this.#at);
      this.#at = FREED;
    }

    // The engine's style of a call's `style` option.
    static engineStyle(style) {
      if (style === null || typeof style !== 'object' || !(#at in style)) throw faults.notStyle(style);
      return Style.#own(style, 'engineStyle').#at;
    }
  }

  const { engineStyle } = Style;
  delete Style.engineStyle;
  return { Style, engineStyle };
}
