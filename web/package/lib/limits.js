// The engine's ranges as this side restates them, in one place, to check arguments before
// they reach the engine and to size what is handed to it.

export const WEIGHT_COUNT = 59;
export const WEIGHT_MIN = 0;
export const WEIGHT_MAX = 100;
// The weight every letter starts from, as the window's sliders do.
export const WEIGHT_INITIAL = 10;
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
