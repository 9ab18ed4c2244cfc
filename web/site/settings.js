// The settings window: the letters' weights on two pages, their sample lists, the presets
// and the weight files. Its sliders are the store of the weights.

import { bilingual, byId, element, guarded, picture } from './dom.js';
import { faultOf } from './messages.js';
import { SampleList } from './samples.js';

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
// Told whenever the weights or the open page change, so that they are remembered.
let changed = () => {};
// The sliders are the store of the weights, in weight-file order.
const sliders = [];
const valueLabels = [];
// Each language's sample list, by language.
const sampleLists = {};

// ---- Weights and sliders ----

// Until the sliders are made, the weights the page started with.
let startingWeights = null;

export function currentWeights() {
  if (sliders.length === 0) return new sv.Weights(startingWeights);
  const weights = new sv.Weights();
  sliders.forEach((slider, i) => weights.set(i, slider.valueAsNumber));
  return weights;
}

export function showWeights(weights) {
  if (sliders.length === 0) {
    startingWeights = weights;
    return;
  }
  sliders.forEach((slider, i) => {
    slider.value = String(weights.get(i));
    valueLabels[i].textContent = slider.value;
  });
  changed();
}

function letterColour(letter, vowel) {
  if (letter === 'ъ' || letter === 'ь') return 'sign';
  return vowel ? 'vowel' : 'consonant';
}

function letterRow(index, trackBar, vowel) {
  const letter = sv.letters[index];
  const upper = letter.toUpperCase();
  // The sliders' range and start are the library's, as the window's are.
  const { weightMin, weightMax, weightInitial } = sv.limits;
  const slider = element('input', {
    type: 'range', min: weightMin, max: weightMax, step: 1, value: weightInitial, id: `Form2-TrackBar${trackBar}`,
    'aria-label': bilingual(`Вес буквы ${upper}`, `Weight of letter ${upper}`),
  });
  const value = element('span', { class: 'value', text: String(weightInitial), 'aria-hidden': 'true' });
  slider.addEventListener('input', () => { value.textContent = slider.value; });
  slider.addEventListener('change', () => changed());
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
  scale.addEventListener('click', guarded(() => {
    try {
      showWeights(currentWeights().scaled(page.lang, factor.value));
    } catch (error) {
      throw faultOf(error, { text: factor.value });
    }
  }));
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
    throw faultOf(error, { file: file.name });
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
  const moved = tab.getAttribute('aria-selected') !== 'true';
  for (const other of document.querySelectorAll('[role="tab"]')) {
    const selected = other === tab;
    other.setAttribute('aria-selected', String(selected));
    other.tabIndex = selected ? 0 : -1;
    byId(other.getAttribute('aria-controls')).hidden = !selected;
  }
  if (focus) tab.focus();
  if (moved) changed();
}

/** The letter page open, by its tab's id. */
export const openTab = () => document.querySelector('[role="tab"][aria-selected="true"]').id;

export function showTab(id) {
  const tab = byId(id);
  if (tab?.getAttribute('role') === 'tab') selectTab(tab, false);
}

export function wireTabs() {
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
export function buildSettings() {
  if (settingsBuilt) return;
  settingsBuilt = true;
  buildToolbar();
  for (const page of PAGES) buildPage(page);
  showWeights(startingWeights);
}

export function setSettingsShown(show, focus = true) {
  const settings = byId('Form2');
  if (settings.hidden === !show) return;
  // Shown before the engine is in, it is made once the engine is.
  if (show && sv) buildSettings();
  settings.hidden = !show;
  changed();
  byId('Image5').setAttribute('aria-expanded', String(show));
  if (!focus) return;
  if (show) {
    document.querySelector('[role="tab"][aria-selected="true"]').focus();
    settings.scrollIntoView({ block: 'nearest' });
  } else {
    byId('Image5').focus();
  }
}

/** Hands the module the engine, and what to tell when the weights or the page change. */
export function setUpSettings(engine, onChange) {
  sv = engine;
  changed = onChange;
}
