// Options objects read strictly: a caller's own enumerable keys only, so that a property
// inherited from Object.prototype applies to no call, and every key one the call takes, of
// the type it takes, so that a misspelt or mistyped option is refused rather than ignored.
// A key whose value is undefined counts as left out.

// The filters of names(), iterNames() and batch(), each read into the value the engine is
// handed. Adding a filter is a row here and its use in names.js.
const FILTERS = new Map(Object.entries({
  unique: { read: flag, absent: false },
  minLength: { read: whole, absent: undefined },
  maxLength: { read: whole, absent: undefined },
  exclude: { read: strings, absent: [] },
  startsWith: { read: affixes, absent: [] },
  endsWith: { read: affixes, absent: [] },
  gender: { read: oneOf('female', 'male'), absent: undefined },
  clean: { read: flag, absent: false },
}));

function flag(key, v, faults) {
  if (typeof v !== 'boolean') throw faults.notFlag(key, v);
  return v;
}

function whole(key, v, faults) {
  if (!Number.isInteger(v)) throw faults.notWhole(key, v);
  return v;
}

function strings(key, v, faults) {
  if (!Array.isArray(v) || v.some((e) => typeof e !== 'string')) throw faults.notStrings(key, v);
  return v.slice();
}

// One beginning or ending as a string, or several in an array, any one of which will do.
function affixes(key, v, faults) {
  if (typeof v === 'string') return [v];
  if (!Array.isArray(v) || v.some((e) => typeof e !== 'string')) throw faults.notAffixes(key, v);
  return v.slice();
}

function oneOf(...choices) {
  return (key, v, faults) => {
    if (!choices.includes(v)) throw faults.notOneOf(key, v, choices);
    return v;
  };
}

const NO_OPTIONS = new Map();

/**
 * The own keys of `options` (undefined giving none), each checked to be one of `known`, and
 * their values, as a Map that no caller changes; anything else is refused with `faults`.
 */
export function ownOptions(options, known, faults) {
  if (options === undefined) return NO_OPTIONS;
  if (options === null || typeof options !== 'object' || Array.isArray(options)) throw faults.notAnObject(options);
  const keys = Object.keys(options);
  if (keys.length === 0) return NO_OPTIONS;
  const given = new Map();
  for (const key of keys) {
    if (!known.includes(key)) throw faults.unknown(key, known);
    if (options[key] !== undefined) given.set(key, options[key]);
  }
  return given;
}

export const FILTER_KEYS = Object.freeze([...FILTERS.keys()]);

// Every filter left out; copied, and the copy's own values set, for a call that sets any. Its
// empty lists are frozen, as they are only ever read.
const NO_FILTERS = Object.freeze(Object.fromEntries([...FILTERS].map(([key, { absent }]) =>
  [key, Array.isArray(absent) ? Object.freeze([]) : absent])));

/**
 * The filters of `ownOptions`' checked options, each filled in, or null when none is set
 * (which makes the same names faster).
 */
export function filtersOf(given, faults) {
  let filters = null;
  for (const [key, passed] of given) {
    const row = FILTERS.get(key);
    if (row === undefined) continue;
    const value = row.read(key, passed, faults);
    if (value === row.absent || (Array.isArray(value) && value.length === 0)) continue;
    filters ??= { ...NO_FILTERS };
    filters[key] = value;
  }
  return filters;
}
