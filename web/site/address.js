// The page's address and what the browser keeps for it. The address names the batch shown:
// its stream state, weights and filters, so that a reload, a tab the phone dropped and a
// link all show it again and go on from it. The browser's storage keeps the rest: the
// weights and filters being set, the open windows and page, the names kept, and an
// exclusion list too long for an address.

import { exclusionLines, filterParams, filtersFromAddress } from './filters.js';
import { PageFault } from './messages.js';

const MAX_SEED = 0xffffffff;
const INITIAL_WEIGHT = 10;
// Longer addresses are cut or refused by some browsers, mail programs and chats.
export const MAX_LINK_LENGTH = 2000;
// In a link whose exclusion list stayed behind: the list is this device's.
const LIST_HERE = 'exclude-here';

const STATE_KEY = 'sorvane.state';
const LIST_KEY = 'sorvane.exclude';
const KEPT_KEY = 'sorvane.kept';

// ---- The address ----

/**
 * The seed, weights and filters the query `search` asks for, with a PageFault in `problems`
 * for each part it gets wrong; `listHere` when its exclusion list is the one kept here.
 */
export function readAddress(search, letters) {
  const params = new URLSearchParams(search);
  const request = { seed: null, values: null, filters: {}, problems: [], listHere: params.get(LIST_HERE) === '1' };
  if (params.has('seed')) {
    const text = params.get('seed');
    if (/^\d{1,10}$/.test(text) && Number(text) <= MAX_SEED) request.seed = Number(text);
    else request.problems.push(new PageFault('address', { what: 'seed', text }));
  }
  if (params.has('w')) {
    const parts = params.get('w').split(',');
    if (parts.length === letters.length && parts.every((p) => /^\d{1,3}$/.test(p) && Number(p) <= 100))
      request.values = parts.map(Number);
    else request.problems.push(new PageFault('address', { what: 'weights' }));
  }
  request.filters = filtersFromAddress(params, request.problems);
  return request;
}

/**
 * The address that shows the batch `shown` again ({ seed, values, filters }): its seed, its
 * weights unless all are the starting ones, and its filters; the exclusion list only while
 * the address stays short enough to pass on, else `listLeftOut`.
 */
export function linkTo(shown, base) {
  let query = `?seed=${shown.seed}`;
  if (shown.values.some((v) => v !== INITIAL_WEIGHT)) query += `&w=${shown.values.join(',')}`;
  const filters = filterParams(shown.filters);
  if (filters.length > 0) query += `&${new URLSearchParams(filters)}`;
  const href = (q) => new URL(q, base).href;
  const [list] = shown.filters.exclude ?? [];
  if (list === undefined) return { href: href(query), listLeftOut: false };
  // Each character of a list takes at least one in the address: a longer one never fits.
  if (list.length < MAX_LINK_LENGTH) {
    const withList = href(`${query}&${new URLSearchParams(exclusionLines(list).map((line) => ['exclude', line]))}`);
    if (withList.length <= MAX_LINK_LENGTH) return { href: withList, listLeftOut: false };
  }
  return { href: href(`${query}&${LIST_HERE}=1`), listLeftOut: true };
}

// ---- What the browser keeps ----

// Storage can be missing (a browser's setting) or full; the page then works as before,
// remembering nothing.
function read(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key, text) {
  try {
    if (text === null) localStorage.removeItem(key);
    else localStorage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

function readJson(key) {
  try {
    return JSON.parse(read(key));
  } catch {
    return null;
  }
}

/** What the page last kept: { query, names, values, panel, tab, windows }, or null. */
export const recall = () => readJson(STATE_KEY);
export const remember = (state) => write(STATE_KEY, JSON.stringify(state));

// A list of megabytes takes the browser most of a second to store in one go, so it is
// stored in pieces, a piece a task; the pieces of one version are named after it, and the
// list's key names the version only once all of them are in.
const PIECE_CHARS = 1 << 17;
let listKept = null;
let storing = 0;
let unfinished = null;

export function recallList() {
  if (listKept !== null) return listKept;
  listKept = '';
  const index = readJson(LIST_KEY);
  if (Number.isInteger(index?.version) && Number.isInteger(index?.pieces)) {
    const pieces = [];
    for (let i = 0; i < index.pieces; ++i) pieces.push(read(`${LIST_KEY}.${index.version}.${i}`));
    if (pieces.every((piece) => piece !== null)) listKept = pieces.join('');
  }
  return listKept;
}

function dropPieces(except) {
  try {
    for (const key of Object.keys(localStorage))
      if (key.startsWith(`${LIST_KEY}.`) && !key.startsWith(`${LIST_KEY}.${except}.`)) localStorage.removeItem(key);
  } catch {
    // Nothing stored, nothing to drop.
  }
}

/**
 * Keeps the exclusion list: at once when `now` (the page is going away), else a piece at a
 * time; `onFull` hears when the browser has no room for it.
 */
export function rememberList(text, { now = false, onFull = () => {} } = {}) {
  if (text === recallList()) {
    // A list still being stored is finished before the page goes.
    if (now) unfinished?.();
    return;
  }
  listKept = text;
  const version = Date.now();
  const job = ++storing;
  const pieces = Math.ceil(text.length / PIECE_CHARS);
  let i = 0;
  const step = (all = now) => {
    if (job !== storing) return;
    unfinished = () => step(true);
    for (; i < pieces; ++i) {
      if (!write(`${LIST_KEY}.${version}.${i}`, text.slice(i * PIECE_CHARS, (i + 1) * PIECE_CHARS))) {
        unfinished = null;
        dropPieces(null);
        write(LIST_KEY, null);
        onFull();
        return;
      }
      if (!all && i + 1 < pieces) {
        ++i;
        setTimeout(step, 0);
        return;
      }
    }
    unfinished = null;
    ++storing;
    write(LIST_KEY, pieces === 0 ? null : JSON.stringify({ version, pieces }));
    dropPieces(version);
  };
  step();
}

export const recallKept = () => {
  const kept = readJson(KEPT_KEY);
  return Array.isArray(kept) ? kept.filter((name) => typeof name === 'string') : [];
};
export const rememberKept = (names) => write(KEPT_KEY, JSON.stringify(names));

/** Forgets everything but the names kept. */
export function forget() {
  write(STATE_KEY, null);
  rememberList('', { now: true });
}
