// The filters panel: which of the names made a batch shows, by sorvane-cli's filters. Its
// controls are the store of the filters; a batch reads them as it is made, and the link to
// the names shown carries the ones that batch used. The rules are the library's: the panel
// only gathers what was typed, and the library says what it refuses.

import { bilingual, byId, guarded } from './dom.js';
import { PageFault } from './messages.js';

// Each filter's parameter in the page's address, in the order a link gives them.
const PARAMS = {
  unique: 'unique', minLength: 'min', maxLength: 'max', startsWith: 'start', endsWith: 'end',
  gender: 'gender', clean: 'clean', exclude: 'exclude',
};
const LENGTHS = [['minLength', 'filterMinLength', 'min'], ['maxLength', 'filterMaxLength', 'max']];
const AFFIXES = [['startsWith', 'filterStartsWith'], ['endsWith', 'filterEndsWith']];
const STATE = {
  on: 'Фильтры включены: новые имена проходят их / Filters on: new names pass them',
  off: 'Фильтров нет / No filters',
};

// Beginnings or endings as the window reads them: words separated by spaces or commas.
const affixesIn = (text) => text.split(/[\s,]+/).filter((word) => word !== '');

// The lines of an exclusion list that say anything, trimmed as the library trims them.
export const exclusionLines = (text) => text.split('\n').map((line) => line.replace(/^[ \t\r]+|[ \t\r]+$/g, '')).filter((line) => line !== '');

// A list longer than this stalls the page for seconds in a text box, which then shows only
// its first lines, read-only; the list itself is kept aside.
const SHOWN_LIST_CHARS = 1 << 16;
let listAside = null;

/** The exclusion list the panel holds, all of it. */
export const exclusionList = () => listAside ?? byId('filterExcluded').value;

function showList(text) {
  const area = byId('filterExcluded');
  const note = byId('filterListNote');
  if (text.length <= SHOWN_LIST_CHARS) {
    listAside = null;
    area.readOnly = false;
    area.value = text;
    note.hidden = true;
    return;
  }
  listAside = text;
  const head = text.slice(0, SHOWN_LIST_CHARS);
  area.value = head.slice(0, Math.max(head.lastIndexOf('\n'), 0));
  area.readOnly = true;
  let lines = text.endsWith('\n') ? 0 : 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++lines;
  note.textContent = bilingual(
    `Список длинный: показано начало, в фильтре все ${new Intl.NumberFormat('ru').format(lines)} строк; поле только для чтения`,
    `A long list: its start is shown, and the filter has all ${new Intl.NumberFormat('en').format(lines)} lines; the box is read-only`);
  note.hidden = false;
}

// Whether an exclusion list has a line that says anything; a list of megabytes answers at
// its first word.
const holdsWords = (text) => /[^ \t\r\n]/.test(text);

// Bumped at every change of the panel, so that a batch knows whether the filters it was
// last given still hold.
let version = 0;
let changed = () => {};

/** Names the filters the panel holds: the same key, the same filters. */
export const filtersKey = () => version;

// The filter options the panel holds, as the package takes them: only those set, so that a
// panel with none gives the unfiltered names. The exclusion list goes as the one text it
// is, which the library splits and trims as it reads it.
export function currentFilters() {
  const filters = {};
  if (byId('filterUnique').checked) filters.unique = true;
  for (const [key, id, which] of LENGTHS) {
    const field = byId(id);
    if (field.validity.badInput) throw new PageFault('lengthNotNumber', { which });
    if (field.value !== '') filters[key] = Number(field.value);
  }
  for (const [key, id] of AFFIXES) {
    const affixes = affixesIn(byId(id).value);
    if (affixes.length > 0) filters[key] = affixes;
  }
  if (byId('filterGender').value !== '') filters.gender = byId('filterGender').value;
  if (byId('filterClean').checked) filters.clean = true;
  const exclude = exclusionList();
  if (holdsWords(exclude)) filters.exclude = [exclude];
  return filters;
}

// The panel's controls as they stand, typed but perhaps not yet a filter, to be kept; the
// exclusion list is kept apart.
const CONTROLS = ['filterUnique', 'filterClean', 'filterMinLength', 'filterMaxLength', 'filterStartsWith',
  'filterEndsWith', 'filterGender'];
export function panelState() {
  return Object.fromEntries(CONTROLS.map((id) => [id, byId(id).type === 'checkbox' ? byId(id).checked : byId(id).value]));
}

export function showPanel(state, list) {
  for (const id of CONTROLS) {
    const value = state?.[id];
    if (byId(id).type === 'checkbox') byId(id).checked = value === true;
    else if (typeof value === 'string') byId(id).value = value;
  }
  showList(list);
  panelChanged();
}

export function showFilters(filters) {
  byId('filterUnique').checked = filters.unique === true;
  for (const [key, id] of LENGTHS) byId(id).value = filters[key] === undefined ? '' : String(filters[key]);
  for (const [key, id] of AFFIXES) byId(id).value = (filters[key] ?? []).join(', ');
  byId('filterGender').value = filters.gender ?? '';
  byId('filterClean').checked = filters.clean === true;
  showList((filters.exclude ?? []).join('\n'));
  panelChanged();
}

function panelChanged() {
  ++version;
  showFilterState();
  changed();
}

// The address's parameters of `filters` but the exclusion list, as [name, value] pairs; a
// list gives one pair an item.
export function filterParams(filters) {
  const pairs = [];
  for (const [key, name] of Object.entries(PARAMS)) {
    const value = filters[key];
    if (value === undefined || key === 'exclude') continue;
    for (const item of Array.isArray(value) ? value : [value]) pairs.push([name, item === true ? '1' : String(item)]);
  }
  return pairs;
}

// The filters an address asks for, with a message in `problems` for each value it cannot
// read, which is then left out. Values the library refuses are its to refuse.
export function filtersFromAddress(params, problems) {
  const filters = {};
  const bad = (name, text, what) => problems.push(new PageFault('address', { what, text: what === 'gender' ? text : `${name} '${text}'` }));
  for (const [key, name] of Object.entries(PARAMS)) {
    if (!params.has(name)) continue;
    const text = params.get(name);
    if (key === 'unique' || key === 'clean') {
      if (text === '1') filters[key] = true;
      else if (text !== '0') bad(name, text, 'flag');
    } else if (key === 'minLength' || key === 'maxLength') {
      if (/^\d{1,9}$/.test(text)) filters[key] = Number(text);
      else bad(name, text, 'length');
    } else if (key === 'gender') {
      if (text === 'female' || text === 'male') filters.gender = text;
      else bad(name, text, 'gender');
    } else {
      const all = key === 'exclude' ? exclusionLines(params.getAll(name).join('\n')) : params.getAll(name).flatMap(affixesIn);
      if (all.length > 0) filters[key] = key === 'exclude' ? [all.join('\n')] : all;
    }
  }
  return filters;
}

// Whether any control asks for a filter; also one that holds what is not yet a filter (a
// length that is no number), which the next batch refuses.
function anyFilterSet() {
  return byId('filterUnique').checked || byId('filterClean').checked || byId('filterGender').value !== ''
    || [...LENGTHS, ...AFFIXES].some(([, id]) => byId(id).value.trim() !== '' || byId(id).validity.badInput)
    || holdsWords(exclusionList());
}

// The panel and the button that opens it say when a filter is on, in room kept for it, so
// that nothing moves.
function showFilterState() {
  const on = anyFilterSet();
  const text = on ? STATE.on : STATE.off;
  const state = byId('filterState');
  if (state.textContent !== text) state.textContent = text;
  state.classList.toggle('on', on);
  byId('openFilters').classList.toggle('filtered', on);
}

export function setFiltersShown(show, focus = true) {
  const panel = byId('FiltersDialog');
  if (panel.hidden === !show) return;
  panel.hidden = !show;
  changed();
  byId('openFilters').setAttribute('aria-expanded', String(show));
  if (!focus) return;
  if (show) {
    byId('filterUnique').focus();
    panel.scrollIntoView({ block: 'nearest' });
  } else {
    byId('openFilters').focus();
  }
}

export const filtersHaveFocus = () => byId('FiltersDialog').contains(document.activeElement);

// An exclusion file replaces the list, read as the command line reads --exclude.
async function openExclusions() {
  const chooser = byId('filterOpenDialog');
  const file = chooser.files[0];
  // Cleared at once, so choosing the same file again after editing it opens it again.
  chooser.value = '';
  if (!file) return;
  // The library's cap, as the window's filters dialog takes: far more words than a writer
  // keeps, and still text a text box shows at once.
  const sv = await engine;
  const most = sv.limits.exclusionFileMax;
  if (file.size > most) throw new PageFault('tooLargeForExclusions', { file: file.name, most });
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new PageFault('unreadableFile', { file: file.name });
  }
  showList(sv.decodeText(bytes));
  panelChanged();
}

// The engine, as a promise: it reads the files opened into the list.
let engine = null;

/**
 * Wires the panel; `onChange` hears of every change of the filters or of the panel, and
 * `loading` is the engine that reads exclusion files.
 */
export function setUpFilters(onChange, loading) {
  changed = onChange;
  engine = loading;
  const panel = byId('FiltersDialog');
  panel.addEventListener('input', panelChanged);
  panel.addEventListener('change', panelChanged);
  byId('openFilters').addEventListener('click', () => setFiltersShown(panel.hidden));
  byId('closeFilters').addEventListener('click', () => setFiltersShown(false));
  byId('filterReset').addEventListener('click', () => showFilters({}));
  byId('filterOpenExcluded').addEventListener('click', () => byId('filterOpenDialog').click());
  byId('filterOpenDialog').addEventListener('change', guarded(openExclusions));
  showFilterState();
}
