// Options objects read strictly: a caller's own enumerable keys only, so that a property
// inherited from Object.prototype applies to no call, and every key one the call takes, of
// the type it takes, so that a misspelt or mistyped option is refused rather than ignored.
// A key whose value is undefined counts as left out.

// The filters of names(), iterNames() and batch(), each read into the value the engine is
// handed. Adding a filter is a row here and its use in names.js.
const FILTERS = {
  unique: { read: flag, absent: false },
  minLength: { read: whole, absent: undefined },
  maxLength: { read: whole, absent: undefined },
  exclude: { read: strings, absent: [] },
  startsWith: { read: affixes, absent: [] },
  endsWith: { read: affixes, absent: [] },
  gender: { read: oneOf('female', 'male'), absent: undefined },
  clean: { read: flag, absent: false },
};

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

/**
 * The own keys of `options` (undefined giving `{}`), each checked to be one of `known`, and
 * their values; anything else is refused with `faults`.
 */
export function ownOptions(options, known, faults) {
  if (options === undefined) return {};
  if (options === null || typeof options !== 'object' || Array.isArray(options)) throw faults.notAnObject(options);
  // Of no prototype, so that what is not given reads as undefined whatever Object.prototype holds.
  const given = Object.create(null);
  for (const key of Object.keys(options)) {
    if (!known.includes(key)) throw faults.unknown(key, known);
    if (options[key] !== undefined) given[key] = options[key];
  }
  return given;
}

export const FILTER_KEYS = Object.freeze(Object.keys(FILTERS));

/**
 * The filters of checked options, each filled in, or null when none is set (which makes the
 * same names faster).
 */
export function filtersOf(given, faults) {
  let any = false;
  const filters = {};
  for (const key of FILTER_KEYS) {
    const row = FILTERS[key];
    if (Object.hasOwn(given, key)) {
      filters[key] = row.read(key, given[key], faults);
      any ||= filters[key] !== row.absent && !(Array.isArray(filters[key]) && filters[key].length === 0);
    } else {
      filters[key] = Array.isArray(row.absent) ? [] : row.absent;
    }
  }
  return any ? filters : null;
}
