/** A language of names: Russian (Cyrillic letters) or English (Latin letters). */
export type Language = 'ru' | 'en';

/** The toolbar's presets. */
export type PresetName = 'equal' | 'names' | 'hiss' | 'lala' | 'zero';

/** Text, or its bytes (UTF-16 with a byte order mark, else UTF-8, else Windows-1251). */
export type TextOrBytes = string | ArrayBuffer | ArrayBufferView;

/**
 * A failure of the engine or a refused argument; `message` is the program's own text, the
 * whole of the library's message for a failed call of it.
 */
export declare class SorvaneError extends Error {
  constructor(message: string, status: number, russian?: string);
  readonly name: 'SorvaneError';
  /** The C library's status: -1 a bad argument, -3 no name can be made, -4 not a weight file, ... */
  readonly status: number;
  /** The same message in Russian, as the window shows both (the library's words for a failed call of it). */
  readonly russian: string;
}

/**
 * The 59 letter weights, each a whole number 0..100, in weight-file order. Its methods work on
 * their object only: one taken off it and called alone throws a TypeError.
 */
export interface Weights {
  /** The .svs text: 59 lines ending in CR LF. */
  format(this: Weights): string;
  /** New weights with one language's counted from sample names, one a line. */
  fromSamples(this: Weights, lang: Language, text: TextOrBytes): Weights;
  /** New weights with one language's multiplied by `factor` (a number, or text with "." as the point). */
  scaled(this: Weights, lang: Language, factor: number | string): Weights;
  /** The weight of the letter of index `i` (0..58, as in `letters`). */
  get(this: Weights, i: number): number;
  /** Sets the weight of the letter of index `i`; refuses anything but a whole number 0..100. */
  set(this: Weights, i: number, v: number): this;
  /** A copy of the 59 weights. */
  readonly values: Int32Array;
}

/** `sv.Weights`: weights belong to the engine that made them. */
export interface WeightsConstructor {
  /** Every letter `value` (default 10), or a copy of other weights or of 59 values in file order. */
  new (value?: number | Weights | ArrayLike<number>): Weights;
  readonly prototype: Weights;
  /** The weights a toolbar preset gives both languages. */
  preset(name: PresetName): Weights;
  /**
   * The sample names a toolbar preset puts into one language's list: lines separated by
   * CR LF, as the program's window keeps them ("" for "zero"). `fromSamples` of each list
   * gives the weights of `preset(name)`. Throws SorvaneError for an unknown preset or language.
   */
  presetSamples(name: PresetName, lang: Language): string;
  /** The weights of a .svs file's text or bytes, clamped to 0..100. */
  parse(data: TextOrBytes): Weights;
}

/**
 * Filters: a name that fails one is thrown away and the next is made from the same stream.
 * Options are read strictly: only own keys count, `undefined` is left out, and an unknown key
 * or a value of the wrong type throws a SorvaneError naming it.
 */
export interface Filters {
  /** Never the same name twice within one call (a batch counts as one) or one iteration. */
  unique?: boolean;
  /** Only names of at least this many letters. */
  minLength?: number;
  /** Only names of at most this many letters. */
  maxLength?: number;
  /** Never a name that contains one of these, in any case. */
  exclude?: readonly string[];
  /**
   * Only names that start with this, or with any one of these, in any case; each applies to
   * the names of its own alphabet only (`['К', 'K']`: Russian names with К, English with K).
   */
  startsWith?: string | readonly string[];
  /** Only names that end with this, or with any one of these, as `startsWith`. */
  endsWith?: string | readonly string[];
  /**
   * Only names of one gender, by the last letter: Russian female а я, male any consonant;
   * English female a e i, male any consonant and o.
   */
  gender?: 'female' | 'male';
  /** Never a name holding a common rude word of either language. */
  clean?: boolean;
}

export interface NameOptions extends Filters {
  /** The weights to make names from; every letter 10 when left out. */
  weights?: Weights;
  /**
   * The style whose languages' names are made in its manner, as `sorvane-cli --style` or
   * `--learn-en` makes them; a language it holds nothing for keeps the weights' names.
   */
  style?: Style;
  /**
   * Filters built once, in place of the filter options, for `names()` and `batch()` (not
   * `iterNames()`); worth it for a long `exclude` list used call after call.
   */
  filter?: Filter;
}

/** Filter options checked and built once in the engine. */
export interface Filter {
  /** Lets the engine's filter go; a call given it later throws. With `unique`, names never repeat over every call that shares it. */
  free(): void;
}

/**
 * What a list of names showed, learned once and kept in the engine. Its methods work on
 * their object only: one taken off it and called alone throws a TypeError.
 */
export interface Style {
  /**
   * Learns one language's style from sample names (read as sample files are), replacing what
   * it held for that language; a failure (no name to learn from: status -22) leaves it as it was.
   */
  learn(this: Style, lang: Language, samples: TextOrBytes): this;
  /** Whether it holds a style for `lang`. */
  has(this: Style, lang: Language): boolean;
  /** The style file's text, as `sorvane-cli --save-style` writes it. */
  format(this: Style): string;
  /** Lets the engine's style go; a call given it later throws. */
  free(this: Style): void;
}

/** `sv.Style`. */
export interface StyleConstructor {
  /** A style holding no language yet. */
  new (): Style;
  readonly prototype: Style;
  /** A built-in style (`sorvane-cli --style given`); status -24 for another name. */
  builtin(name: string): Style;
  /** The names of the built-in styles. */
  readonly builtins: string[];
  /** The style of a style file's text or bytes; status -23 for one that is none. */
  parse(data: TextOrBytes): Style;
}

/** The library's limits, as it gives them. */
export interface Limits {
  /** Names of each language in a batch (5). */
  readonly batchNames: number;
  readonly weightCount: number;
  /** A weight's range (0..100) and the weight every letter starts from (10). */
  readonly weightMin: number;
  readonly weightMax: number;
  readonly weightInitial: number;
  /** A name's letters, at fewest and at most. */
  readonly minNameLetters: number;
  readonly maxNameLetters: number;
  readonly maxLineBytes: number;
  /** The names in a row a filter may refuse before the call fails. */
  readonly maxRefusedInRow: number;
  /** The most bytes of an exclusion file the library reads. */
  readonly exclusionFileMax: number;
  readonly presetCount: number;
  readonly filterCount: number;
}

/** `sv.Filter`. */
export interface FilterConstructor {
  new (options?: Filters): Filter;
  readonly prototype: Filter;
}

/**
 * The most names one call of `names()` makes; a larger count throws a RangeError at once,
 * before any memory is taken. `iterNames()` gives any number in flat memory.
 */
export declare const MAX_NAMES_PER_CALL: number;

/** The names of `iterNames()`: endless unless a filter gives up, when `next()` throws. */
export interface NameIterator extends IterableIterator<string> {
  /** Ends the iteration and frees what it holds in the engine (`break` out of `for...of` calls it). */
  return(value?: unknown): IteratorResult<string>;
}

/**
 * A random stream: the same seed gives the same names as `sorvane-cli --seed`. Its methods work
 * on their object only: one taken off it and called alone throws a TypeError.
 */
export interface Stream {
  /** The state now: `new Stream(s.seed)` goes on from here. */
  readonly seed: number;
  /** `count` names of one language, at most `MAX_NAMES_PER_CALL`. */
  names(this: Stream, lang: Language, count: number, options?: NameOptions): string[];
  /**
   * The stream's names of one language, made as they are taken (a round at a time, the
   * stream moving on by a round as each is made), so memory stays flat however many are
   * taken; the filters hold over the whole iteration, so the first n names are those of
   * `names(lang, n, options)`.
   */
  iterNames(this: Stream, lang: Language, options?: NameOptions): NameIterator;
  /** Ten names: five Russian, then five English. */
  batch(this: Stream, options?: NameOptions): string[];
}

/** `sv.Stream`. */
export interface StreamConstructor {
  /** A seed 0..4294967295; without one, from the system's random source (crypto.getRandomValues). */
  new (seed?: number): Stream;
  readonly prototype: Stream;
}

export interface Sorvane {
  /** The program's version, "1.2.0.8". */
  readonly version: string;
  /** The 59 letters in weight-file order: а … щ, then a … z. */
  readonly letters: readonly string[];
  readonly Weights: WeightsConstructor;
  readonly Stream: StreamConstructor;
  readonly Filter: FilterConstructor;
  readonly Style: StyleConstructor;
  readonly limits: Limits;
  readonly SorvaneError: typeof SorvaneError;
  readonly MAX_NAMES_PER_CALL: number;
  /**
   * A text file's bytes as text, read as sample and exclusion files are: UTF-16 with a byte
   * order mark, else UTF-8, else Windows-1251. Throws a `SorvaneError` for bytes that are no text.
   */
  decodeText(bytes: TextOrBytes): string;
}

/** Each option works alone; an unknown key or a value of the wrong type rejects with a SorvaneError. */
export interface LoadOptions {
  /**
   * Where engine.wasm is (a URL, or in Node a file's path), its bytes, or the module
   * compiled from them (as by WebAssembly.compileStreaming while a page loads), when it is
   * not beside this module.
   */
  wasm?: string | URL | ArrayBuffer | ArrayBufferView | WebAssembly.Module;
  /** 32 random bits for a stream given no seed, where crypto.getRandomValues is missing. */
  randomSeed?: () => number;
}

/**
 * Loads the engine (once, unless an option is given) and gives its API. Rejects with a
 * SorvaneError naming the address of an engine.wasm it could not load.
 */
export declare function loadSorvane(options?: LoadOptions): Promise<Sorvane>;
