// The engine's limits: those it gives (`limitsOf`), read once from the library so that a
// change there needs none here, and the few this side sizes memory by before there is an
// engine to ask.

// The letters, fixed by the weight file's format.
export const WEIGHT_COUNT = 59;
export const SEED_MAX = 0xffffffff;
// A size_t of the engine's 32-bit memory: the largest passes for any number no size_t holds.
export const SIZE_MAX = 0xffffffff;
// 59 lines of at most three digits, a sign and CR LF, and the NUL.
export const WEIGHTS_FORMAT_MAX = WEIGHT_COUNT * 13 + 1;
// The most names one call of names() makes: past it, their strings (some 30 to 50 bytes a
// name) could outgrow what a browser tab or Node's heap holds, which ends the process
// rather than throwing. More names come from iterNames(), in flat memory.
export const MAX_NAMES_PER_CALL = 2 ** 24;
// The library's two languages by the names the command line's --lang gives them.
export const LANGUAGES = Object.freeze({ __proto__: null, ru: 0, en: 1 });
export const GENDERS = Object.freeze({ __proto__: null, female: 1, male: 2 });

// The fields of the library's sorvane_limits, in order, each 32 bits; `signed` for int32_t.
const LIMIT_FIELDS = [
  ['batchNames'], ['weightCount'], ['weightMin', 'signed'], ['weightMax', 'signed'],
  ['weightInitial', 'signed'], ['minNameLetters'], ['maxNameLetters'], ['maxLineBytes'],
  ['maxRefusedInRow'], ['exclusionFileMax'], ['presetCount'], ['filterCount'],
];

/** The library's limits (weights, a batch, names, the exclusion file's cap), read from engine `m`. */
export function limitsOf(m, memory, faults) {
  const size = LIMIT_FIELDS.length * 4;
  const at = memory.allocate(size);
  try {
    faults.check(m._sorvane_get_limits(at, size));
    const limits = Object.fromEntries(LIMIT_FIELDS.map(([key, signed], i) =>
      [key, signed ? m.HEAPU32[(at >>> 2) + i] | 0 : m.HEAPU32[(at >>> 2) + i]]));
    // The weight file's format is the package's too: an engine of other letters is no engine it knows.
    if (limits.weightCount !== WEIGHT_COUNT) throw new Error(`The engine has ${limits.weightCount} letters, the package ${WEIGHT_COUNT}`);
    return Object.freeze(limits);
  } finally {
    m._free(at);
  }
}
