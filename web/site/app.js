import { loadSorvane } from './sorvane/index.js';
import { bilingual, byId, element, guarded, messageOf, picture, showError } from './dom.js';
import { currentFilters, filterParams, filtersFromAddress, filtersHaveFocus, setFiltersShown, setUpFilters, showFilters } from './filters.js';
import { keepForOffline } from './offline.js';
import { SampleList, setUpCounting } from './samples.js';

const NAMES_PER_LANGUAGE = 5;
const INITIAL_WEIGHT = 10;
const MAX_SEED = 0xffffffff;
// A weight file's values all lie in its first mebibyte or it is refused, so a chosen file is
// read no further; the extra bytes let a last word that straddles the mark end as it would.
const WEIGHT_FILE_READ_LIMIT = (1 << 20) + 64;
const SAVED_FILE_NAME = 'sorvane.svs';

// Both windows have a BitBtn1 and an Edit1, so the settings window's controls carry their
// names after "Form2-" in the page.

// The settings window's toolbar, in its order. A preset replaces both sample lists and all
// weights, so its tooltip says so.
const PRESETS_REPLACE = ['. Заменяет оба списка имён и все веса', '. Replaces both names lists and all weights'];
const TOOLBAR = [
  { id: 'Form2-BitBtn1', picture: 'ring', preset: 'equal', name: ['Все буквы поровну', 'Every letter equally'],
    tip: ['Все буквы поровну', 'Every letter equally'] },
  { id: 'Form2-BitBtn2', picture: 'person', preset: 'names', name: ['Частые имена', 'Common first names'],
    tip: ['Буквы частых имён', 'The letters of common first names'] },
  { id: 'Form2-BitBtn3', picture: 'snake', preset: 'hiss', name: ['Шипящие', 'Hissing'],
    tip: ['Гласные и шипящие согласные', 'Vowels and hissing consonants'] },
  { id: 'Form2-BitBtn4', picture: 'laugh', preset: 'lala', name: ['Гласные и Л', 'Vowels and L'],
    tip: ['Только гласные и Л', 'Only vowels and L'] },
  { id: 'Form2-BitBtn5', picture: 'zero', preset: 'zero', name: ['Всё в ноль', 'All to zero'],
    tip: ['Пустые списки имён, все веса 0', 'Empty names lists, every weight 0'] },
  { id: 'Form2-BitBtn6', picture: 'folder', action: 'load', name: ['Загрузить веса', 'Load weights'],
    tip: ['Загрузить все веса из файла .svs', 'Load all weights from a .svs file'] },
  { id: 'Form2-BitBtn7', picture: 'floppy', action: 'save', name: ['Сохранить веса', 'Save weights'],
    tip: ['Сохранить все веса в файл .svs', 'Save all weights to a .svs file'] },
];

// The two letter pages. Each language's weights are a run of vowels, which fills the first
// column, and a run of consonants, which fills the second column and goes on in the third.
// The sliders keep the numbers they have in the windows, which skip 40..45.
const PAGES = [
  { lang: 'ru', sheet: 'TabSheet1', samples: 'Form2-Memo1', get: 'Form2-BitBtn8', factor: 'Form2-Edit1', scale: 'Form2-BitBtn10',
    open: 'Form2-BitBtn12', openDialog: 'Form2-OpenDialog2',
    firstWeight: 0, vowels: 12, consonants: 21, firstVowelTrackBar: 1, firstConsonantTrackBar: 13,
    initialSamples: 'Барбос\nБобик\nРекс\nШарик',
    listName: ['Список русских имён', 'Russian names list'],
    openName: ['Открыть файл списка русских имён', 'Open a Russian names list file'],
    openTip: ['Открыть список русских имён из файла (UTF-8 или Windows-1251)', 'Open a Russian names list from a file (UTF-8 or Windows-1251)'],
    getName: ['Получить/Get: русские веса из списка', 'Russian weights from the list'],
    scaleName: ['Умножить русские веса на N', 'Multiply the Russian weights by N'],
    scaleTip: ['Умножить все русские веса на N', 'Multiply every Russian weight by N'] },
  { lang: 'en', sheet: 'TabSheet2', samples: 'Form2-Memo2', get: 'Form2-BitBtn9', factor: 'Form2-Edit2', scale: 'Form2-BitBtn11',
    open: 'Form2-BitBtn13', openDialog: 'Form2-OpenDialog3',
    firstWeight: 33, vowels: 6, consonants: 20, firstVowelTrackBar: 34, firstConsonantTrackBar: 46,
    initialSamples: 'Bella\nCharlie\nLuna\nLucy\nMax\nBailey\nCooper\nDaisy',
    listName: ['Список английских имён', 'English names list'],
    openName: ['Открыть файл списка английских имён', 'Open an English names list file'],
    openTip: ['Открыть список английских имён из файла (UTF-8 или Windows-1251)', 'Open an English names list from a file (UTF-8 or Windows-1251)'],
    getName: ['Получить/Get: английские веса из списка', 'English weights from the list'],
    scaleName: ['Умножить английские веса на N', 'Multiply the English weights by N'],
    scaleTip: ['Умножить все английские веса на N', 'Multiply every English weight by N'] },
];
const ROWS_PER_COLUMN = 12;
const FACTOR_NAME = ['Множитель N', 'Factor N'];
const FACTOR_TIP = ['Число с точкой, не запятой: 0.5, 2, 1e3', 'A number with a decimal point, not a comma: 0.5, 2, 1e3'];

let sv = null;
let stream = null;
// What the fields show: the stream state the batch started from, and the weights and filters
// it used.
let shown = null;
// The sliders are the store of the weights, in weight-file order.
const sliders = [];
const valueLabels = [];
let nameFields = [];
// Each language's sample list, by language.
const sampleLists = {};

// ---- Weights and sliders ----

// Until the sliders are made, the weights the page started with.
let startingWeights = null;

function currentWeights() {
  if (sliders.length === 0) return new sv.Weights(startingWeights);
  const weights = new sv.Weights();
  sliders.forEach((slider, i) => weights.set(i, slider.valueAsNumber));
  return weights;
}

function showWeights(weights) {
  sliders.forEach((slider, i) => {
    slider.value = String(weights.get(i));
    valueLabels[i].textContent = slider.value;
  });
}

function letterColour(letter, vowel) {
  if (letter === 'ъ' || letter === 'ь') return 'sign';
  return vowel ? 'vowel' : 'consonant';
}

function letterRow(index, trackBar, vowel) {
  const letter = sv.letters[index];
  const upper = letter.toUpperCase();
  const slider = element('input', {
    type: 'range', min: 0, max: 100, step: 1, value: INITIAL_WEIGHT, id: `Form2-TrackBar${trackBar}`,
    'aria-label': bilingual(`Вес буквы ${upper}`, `Weight of letter ${upper}`),
  });
  const value = element('span', { class: 'value', text: String(INITIAL_WEIGHT), 'aria-hidden': 'true' });
  slider.addEventListener('input', () => { value.textContent = slider.value; });
  sliders[index] = slider;
  valueLabels[index] = value;
  return element('div', { class: 'letter-row' }, [
    element('span', { class: `letter ${letterColour(letter, vowel)}`, text: upper, 'aria-hidden': 'true' }),
    value,
    slider,
  ]);
}

function columnHeadings() {
  return element('div', { class: 'column-headings', 'aria-hidden': 'true' }, [
    element('span', { text: 'Буква' }), element('span', { text: 'Вес (0-100)' }),
    element('span', { text: 'Letter', lang: 'en' }), element('span', { text: 'Weight (0-100)', lang: 'en' }),
  ]);
}

// The letter columns of one page: vowels in the first, consonants in the next ones.
function letterColumns(page) {
  const first = page.firstWeight;
  const columns = [[]];
  for (let k = 0; k < page.vowels; ++k) columns[0].push(letterRow(first + k, page.firstVowelTrackBar + k, true));
  for (let k = 0; k < page.consonants; ++k) {
    const column = 1 + Math.floor(k / ROWS_PER_COLUMN);
    (columns[column] ??= []).push(letterRow(first + page.vowels + k, page.firstConsonantTrackBar + k, false));
  }
  return columns.map((rows) => element('div', { class: 'letter-column' }, [columnHeadings(), ...rows]));
}

function buildPage(page) {
  const sheet = byId(page.sheet);
  const columns = letterColumns(page);
  const factor = element('input', {
    type: 'text', id: page.factor, value: '0.5', spellcheck: 'false', autocomplete: 'off', inputmode: 'decimal',
    'aria-label': bilingual(...FACTOR_NAME), title: FACTOR_TIP.join('\n'),
  });
  const scale = element('button', {
    type: 'button', id: page.scale, class: 'push-button picture-tool',
    'aria-label': bilingual(...page.scaleName), title: page.scaleTip.join('\n'),
  }, [picture('scale')]);
  columns.at(-1).append(element('div', { class: 'factor' }, [
    element('label', { for: page.factor, text: 'N =', 'aria-hidden': 'true' }), factor, scale,
  ]));
  const list = new SampleList(page);
  sampleLists[page.lang] = list;
  // The name starts with the caption the button shows, so that a user of speech input who
  // says what they see reaches it.
  const get = element('button', {
    type: 'button', id: page.get, class: 'push-button get-button', 'aria-label': bilingual(...page.getName),
  }, [picture('gear', 16), element('span', { text: 'Получить/Get' })]);

  sheet.append(
    element('div', { class: 'weights-area' }, [
      element('p', { class: 'heading', text: 'Настройка веса вероятности появления буквы в генерируемом имени' }),
      element('p', { class: 'heading', lang: 'en', text: 'Setting of weight of probability for letter in generated name' }),
      element('div', { class: 'letter-columns' }, columns),
    ]),
    element('div', { class: 'samples-area' }, [
      element('p', { class: 'heading', text: 'Получить вес из списка имен' }),
      element('p', { class: 'heading', lang: 'en', text: 'Get weight from names list' }),
      list.area,
      list.note,
      element('div', { class: 'list-buttons' }, [list.open, get]),
      list.chooser,
    ]),
  );
  get.addEventListener('click', guarded(() => weightsFromSamples(page)));
  scale.addEventListener('click', guarded(() => showWeights(currentWeights().scaled(page.lang, factor.value))));
}

// Get: at once for a list of a usual length, else once the worker has counted it; a second
// press while it counts waits for the same count.
function weightsFromSamples(page) {
  const list = sampleLists[page.lang];
  if (list.busy) return undefined;
  const values = list.weightsAfterGet(currentWeights());
  if (!(values instanceof Promise)) {
    showWeights(new sv.Weights(values));
    return undefined;
  }
  return values.then((counted) => { if (counted) showWeights(new sv.Weights(counted)); });
}

// A preset is its sample texts followed by Get on both pages, as in the settings window, so
// the weights it gives always match the lists the user then sees and can edit. The engine
// keeps the texts with CR LF, as the window does; a text box holds lines ending in "\n".
function applyPreset(id) {
  for (const page of PAGES)
    sampleLists[page.lang].setText(sv.Weights.presetSamples(id, page.lang).replaceAll('\r\n', '\n'));
  for (const page of PAGES) weightsFromSamples(page);
}

// The presets and the file buttons are two groups, each kept whole on a narrow screen.
function buildToolbar() {
  const groups = [element('div', { class: 'tool-group' }), element('div', { class: 'tool-group file-tools' })];
  byId('toolbar').append(...groups);
  for (const tool of TOOLBAR) {
    const tip = tool.preset ? tool.tip.map((line, i) => line + PRESETS_REPLACE[i]) : tool.tip;
    const button = element('button', {
      type: 'button', id: tool.id, class: `push-button tool${tool.action ? ' file-tool' : ''}`,
      'aria-label': bilingual(...tool.name), title: tip.join('\n'),
    }, [picture(tool.picture)]);
    groups[tool.action ? 1 : 0].append(button);
    if (tool.preset) button.addEventListener('click', guarded(() => applyPreset(tool.preset)));
  }
  byId('Form2-BitBtn6').addEventListener('click', () => byId('Form2-OpenDialog1').click());
  byId('Form2-BitBtn7').addEventListener('click', guarded(saveWeights));
  byId('Form2-OpenDialog1').addEventListener('change', guarded(loadChosenFile));
}

async function loadChosenFile() {
  const chooser = byId('Form2-OpenDialog1');
  const file = chooser.files[0];
  // Cleared at once, so choosing the same file again after editing it loads it again.
  chooser.value = '';
  if (!file) return;
  try {
    const bytes = new Uint8Array(await file.slice(0, WEIGHT_FILE_READ_LIMIT).arrayBuffer());
    // Parsed whole before any slider moves, so a bad file changes nothing.
    showWeights(sv.Weights.parse(bytes));
  } catch (error) {
    throw new Error(`${file.name}: ${messageOf(error)}`);
  }
}

function saveWeights() {
  const bytes = new Blob([currentWeights().format()], { type: 'application/octet-stream' });
  const url = URL.createObjectURL(bytes);
  const link = element('a', { href: url, download: SAVED_FILE_NAME });
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click returns; the next turn may let it go.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// ---- Settings window ----

function selectTab(tab, focus) {
  for (const other of document.querySelectorAll('[role="tab"]')) {
    const selected = other === tab;
    other.setAttribute('aria-selected', String(selected));
    other.tabIndex = selected ? 0 : -1;
    byId(other.getAttribute('aria-controls')).hidden = !selected;
  }
  if (focus) tab.focus();
}

function wireTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  tabs.forEach((tab, i) => {
    tab.addEventListener('click', () => selectTab(tab, true));
    tab.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      let target = null;
      if (step) target = tabs[(i + step + tabs.length) % tabs.length];
      else if (event.key === 'Home') target = tabs[0];
      else if (event.key === 'End') target = tabs.at(-1);
      if (!target) return;
      event.preventDefault();
      selectTab(target, true);
    });
  });
}

// The settings window is made when it is first shown, so that a visit for names alone does
// not wait for its 59 sliders; its sliders start at the weights the page started with.
let settingsBuilt = false;
function buildSettings() {
  if (settingsBuilt) return;
  settingsBuilt = true;
  buildToolbar();
  for (const page of PAGES) buildPage(page);
  showWeights(startingWeights);
}

function setSettingsShown(show) {
  const settings = byId('Form2');
  if (settings.hidden === !show) return;
  // Shown before the engine is in, it is made once the engine is.
  if (show && sv) buildSettings();
  settings.hidden = !show;
  byId('Image5').setAttribute('aria-expanded', String(show));
  if (show) {
    document.querySelector('[role="tab"][aria-selected="true"]').focus();
    settings.scrollIntoView({ block: 'nearest' });
  } else {
    byId('Image5').focus();
  }
}

// ---- Names ----

// Filters the library refuses are refused as a whole before any name is made, as the
// command line refuses its options, so the names shown and the stream stay as they were.
function checkFilters(weights, filters) {
  if (Object.keys(filters).length > 0) new sv.Stream(0).names('ru', 0, { weights, ...filters });
}

// Each field gets the next name of its language that passes the filters; with none, every
// name made is shown.
function newBatch(weights = currentWeights(), filters = currentFilters()) {
  checkFilters(weights, filters);
  const startedFrom = stream.seed;
  const names = [];
  const failures = [];
  // A language whose weights can make no name, or none that passes, leaves its column
  // empty; the other one fills.
  for (const lang of ['ru', 'en']) {
    try {
      names.push(...stream.names(lang, NAMES_PER_LANGUAGE, { weights, ...filters }));
    } catch (error) {
      if (!(error instanceof sv.SorvaneError)) throw error;
      names.push(...Array(NAMES_PER_LANGUAGE).fill(''));
      failures.push(error.message);
    }
  }
  nameFields.forEach((field, i) => { field.value = names[i]; });
  shown = { seed: startedFrom, values: Array.from(weights.values), filters };
  byId('shownLink').href = linkToShown();
  if (failures.length > 0) throw new Error([...new Set(failures)].join('.\n'));
}

// An address that shows the same batch again: its seed, its weights unless all are the
// starting ones, and its filters.
function linkToShown() {
  let query = `?seed=${shown.seed}`;
  if (shown.values.some((v) => v !== INITIAL_WEIGHT)) query += `&w=${shown.values.join(',')}`;
  const filters = filterParams(shown.filters);
  if (filters.length > 0) query += `&${new URLSearchParams(filters)}`;
  return new URL(query, window.location.href).href;
}

async function copyAllNames() {
  const lines = nameFields.map((field) => `${field.value}\n`).join('');
  try {
    await navigator.clipboard.writeText(lines);
  } catch {
    // Without the clipboard API (an address that is not a secure context), a selection copies.
    const scratch = element('textarea', { class: 'offscreen', 'aria-hidden': 'true' });
    scratch.value = lines;
    document.body.append(scratch);
    scratch.select();
    const copied = document.execCommand('copy');
    scratch.remove();
    if (!copied) throw new Error('The names could not be copied to the clipboard');
  }
  const status = byId('status');
  status.textContent = 'Скопировано / Copied';
  setTimeout(() => { if (status.textContent) status.textContent = ''; }, 3000);
}

// ---- The address ----

// The seed, weights and filters the address asks for, with a message for each part it gets
// wrong.
function readAddress() {
  const params = new URLSearchParams(window.location.search);
  const request = { seed: null, weights: null, filters: {}, problems: [] };
  if (params.has('seed')) {
    const text = params.get('seed');
    if (/^\d{1,10}$/.test(text) && Number(text) <= MAX_SEED) request.seed = Number(text);
    else request.problems.push(`The address's seed '${text}' is not a whole number from 0 to ${MAX_SEED}`);
  }
  if (params.has('w')) {
    const text = params.get('w');
    const parts = text.split(',');
    if (parts.length === sv.letters.length && parts.every((p) => /^\d{1,3}$/.test(p) && Number(p) <= 100)) {
      request.weights = new sv.Weights();
      parts.forEach((p, i) => request.weights.set(i, Number(p)));
    } else {
      request.problems.push(`The address's weights must be ${sv.letters.length} whole numbers from 0 to 100, separated by commas`);
    }
  }
  request.filters = filtersFromAddress(params, request.problems);
  return request;
}

function freshSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// ---- Start-up ----

function wireKeys() {
  document.addEventListener('keydown', (event) => {
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && !event.shiftKey && event.key === ',') {
      event.preventDefault();
      setSettingsShown(byId('Form2').hidden);
    } else if (ctrl && event.shiftKey && event.code === 'KeyC') {
      event.preventDefault();
      guarded(copyAllNames)();
    } else if (ctrl && event.shiftKey && event.code === 'KeyF') {
      event.preventDefault();
      setFiltersShown(byId('FiltersDialog').hidden);
    } else if (event.key === 'Escape' && byId('Form2').contains(document.activeElement)) {
      setSettingsShown(false);
    } else if (event.key === 'Escape' && filtersHaveFocus()) {
      setFiltersShown(false);
    }
  });
}

// The single-file page holds the engine in a block of base64 and the worker's script in a
// block of text; the served page has both beside it, the engine at its default place.
function embeddedEngine() {
  const block = byId('sorvane-engine');
  if (!block) return undefined;
  const text = block.textContent.trim();
  return Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function workerSource(embedded) {
  if (!embedded) return () => new URL('worker.js', import.meta.url);
  return () => URL.createObjectURL(new Blob([byId('sorvane-worker').textContent], { type: 'text/javascript' }));
}

async function start() {
  // The engine loads while the page is still parsed and styled: the script runs as soon as
  // it is here, and waits for the document only after setting that going. A short script
  // ahead of this one has most often compiled it already; if it could not, the single file's
  // bytes are compiled here, and the served page's engine is fetched by the package.
  const embedded = byId('sorvane-engine') !== null;
  const wasm = Promise.resolve(self.sorvaneCompiledEngine).then((compiled) => compiled ?? embeddedEngine());
  const engine = wasm.then((ready) => loadSorvane(ready === undefined ? {} : { wasm: ready }));
  engine.catch(() => {});  // awaited below; this only keeps the browser from calling it unhandled
  if (document.readyState === 'loading')
    await new Promise((parsed) => document.addEventListener('DOMContentLoaded', parsed, { once: true }));
  nameFields = Array.from({ length: 2 * NAMES_PER_LANGUAGE }, (_, i) => byId(`Edit${i + 1}`));
  wireKeys();
  wireTabs();
  setUpFilters(engine);
  byId('Image5').addEventListener('click', () => setSettingsShown(byId('Form2').hidden));
  byId('closeSettings').addEventListener('click', () => setSettingsShown(false));
  byId('copyAllNames').addEventListener('click', guarded(copyAllNames));
  // Until the engine is in, a press has nothing to make names with; the first batch follows.
  byId('BitBtn1').addEventListener('click', guarded(() => { if (stream) newBatch(); }));

  try {
    sv = await engine;
  } catch (error) {
    document.body.dataset.state = 'failed';
    showError(`The name maker could not be loaded; try reloading the page (${messageOf(error)})`);
    return;
  }
  setUpCounting(sv, { source: workerSource(embedded), wasm: embedded ? await wasm : undefined });
  const caption = `Sorvane ${sv.version}`;
  document.title = caption;
  byId('caption1').textContent = caption;
  byId('errorCaption').textContent = caption;

  const request = readAddress();
  const weights = request.weights ?? new sv.Weights();
  stream = new sv.Stream(request.seed ?? freshSeed());
  const problems = [...request.problems];
  // Filters the library refuses are left out, so that the address still shows names.
  let { filters } = request;
  try {
    checkFilters(weights, filters);
  } catch (error) {
    if (!(error instanceof sv.SorvaneError)) throw error;
    problems.push(`The address's filters are left out: ${error.message}`);
    filters = {};
  }
  showFilters(filters);
  try {
    newBatch(weights, filters);
  } catch (error) {
    problems.push(messageOf(error));
  }
  performance.mark('sorvane:first-names');
  startingWeights = weights;
  if (!byId('Form2').hidden) buildSettings();
  document.body.dataset.state = 'ready';
  if (problems.length > 0) showError(problems.join('.\n'));
  keepForOffline();
}

start();
