// The page's start: the engine, the first names, the windows' keys, and remembering where
// the user left it.
import { loadSorvane } from './sorvane/index.js';
import { forget, readAddress, recall, recallList, remember, rememberList } from './address.js';
import { setUpBatches } from './batches.js';
import { byId, guarded, showError } from './dom.js';
import { currentFilters, exclusionList, filtersHaveFocus, filtersKey, panelState, setFiltersShown, setUpFilters, showFilters, showPanel } from './filters.js';
import { keptHasFocus, setKeptShown, setUpKept, showStars, toggleFocused } from './kept.js';
import { explain, PageFault, say } from './messages.js';
import { copyAllNames, namesShown, newBatch, setUpNames, showEarly, shownBatch } from './names.js';
import { keepForOffline } from './offline.js';
import { setUpCounting } from './samples.js';
import { buildSettings, currentWeights, openTab, setSettingsShown, setUpSettings, showTab, showWeights, wireTabs } from './settings.js';

let sv = null;

function freshSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// ---- Remembering ----

// Kept a moment after the last change, so that a slider dragged or a word typed is one write.
const REMEMBER_AFTER_MS = 300;
let rememberTimer = 0;
let listRoomWarned = false;

function rememberSoon() {
  if (shownBatch() === null) return;
  clearTimeout(rememberTimer);
  rememberTimer = setTimeout(rememberNow, REMEMBER_AFTER_MS);
}

function rememberNow(event) {
  clearTimeout(rememberTimer);
  remember({
    query: window.location.search,
    names: namesShown(),
    values: Array.from(currentWeights().values),
    panel: panelState(),
    tab: openTab(),
    windows: { settings: !byId('Form2').hidden, filters: !byId('FiltersDialog').hidden, kept: !byId('KeptDialog').hidden },
  });
  rememberList(exclusionList(), {
    now: event?.type === 'pagehide' || event?.type === 'visibilitychange',
    onFull: () => {
      if (listRoomWarned) return;
      listRoomWarned = true;
      showError(say('storageFull'));
    },
  });
}

// The address follows the batch shown, so that a reload or a dropped tab shows it again.
function batchShown(href) {
  try {
    window.history.replaceState(null, '', href);
  } catch {
    // An address the browser will not show for this page (a file: page in some browsers):
    // the browser's storage still has it.
  }
  showStars();
  rememberNow();
}

// ---- New names ----

// A batch the filters or the library refuse leaves the names as they were, and says so.
function pressNewNames() {
  if (!sv) return undefined;
  let filters;
  try {
    filters = currentFilters();
  } catch (error) {
    showError(`${explain(error)}.\n${say('namesStay')}`);
    return undefined;
  }
  return newBatch(currentWeights(), filters, filtersKey()).catch((error) => {
    showError(error?.key === 'noName' ? explain(error) : `${explain(error)}.\n${say('namesStay')}`);
  });
}

// Back to the starting weights, no filters and a new stream; the kept names stay.
function startAfresh() {
  forget();
  const weights = new sv.Weights();
  showWeights(weights);
  showFilters({});
  return newBatch(weights, {}, filtersKey(), freshSeed());
}

// ---- Keys ----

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
    } else if (ctrl && !event.shiftKey && event.code === 'KeyK') {
      if (toggleFocused()) event.preventDefault();
    } else if (event.key === 'Escape' && byId('Form2').contains(document.activeElement)) {
      setSettingsShown(false);
    } else if (event.key === 'Escape' && filtersHaveFocus()) {
      setFiltersShown(false);
    } else if (event.key === 'Escape' && keptHasFocus()) {
      setKeptShown(false);
    }
  });
}

// ---- Start-up ----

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

// The visit goes on from where the last one left off when it comes back to the same batch
// (a reload, a tab the browser dropped) or to no batch in particular (the installed app, the
// page's plain address); a link to another batch starts from that link.
function lastVisit() {
  const kept = recall();
  if (typeof kept?.query !== 'string') return null;
  const search = window.location.search;
  return search === '' || search === kept.query ? kept : null;
}

// The remembered controls, each only if it still makes sense.
function restore(kept) {
  if (Array.isArray(kept.values)) {
    try {
      showWeights(new sv.Weights(kept.values));
    } catch {
      // Weights of another version's making: the batch's stay.
    }
  }
  showPanel(kept.panel, recallList());
  if (typeof kept.tab === 'string') showTab(kept.tab);
  if (kept.windows?.filters) setFiltersShown(true, false);
  if (kept.windows?.kept) setKeptShown(true, false);
  if (kept.windows?.settings) setSettingsShown(true, false);
}

// The first batch the address asks for; filters the library refuses are left out, so that
// the address still shows names.
async function firstBatch(request, problems) {
  const weights = request.values ? new sv.Weights(request.values) : new sv.Weights();
  const seed = request.seed ?? freshSeed();
  showWeights(weights);
  showFilters(request.filters);
  try {
    await newBatch(weights, request.filters, filtersKey(), seed);
    return;
  } catch (error) {
    if (error?.key === 'noName' || Object.keys(request.filters).length === 0) {
      problems.push(error);
      return;
    }
    problems.push(new PageFault('address', { what: 'filters' }), error);
  }
  showFilters({});
  try {
    await newBatch(weights, {}, filtersKey(), seed);
  } catch (error) {
    problems.push(error);
  }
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
  const last = lastVisit();
  setUpNames(batchShown);
  // The names of the last visit, while the engine loads; the same batch replaces them.
  if (last) showEarly(last.names);
  wireKeys();
  wireTabs();
  setUpFilters(rememberSoon, engine);
  setUpKept(guarded, rememberSoon);
  byId('Image5').addEventListener('click', () => setSettingsShown(byId('Form2').hidden));
  byId('closeSettings').addEventListener('click', () => setSettingsShown(false));
  byId('copyAllNames').addEventListener('click', guarded(copyAllNames));
  byId('startAfresh').addEventListener('click', guarded(() => (sv ? startAfresh() : undefined)));
  // Until the engine is in, a press has nothing to make names with; the first batch follows.
  byId('BitBtn1').addEventListener('click', () => { pressNewNames(); });

  try {
    sv = await engine;
  } catch {
    document.body.dataset.state = 'failed';
    showError(say('engineFailed'));
    return;
  }
  setUpCounting(sv, { source: workerSource(embedded), wasm: embedded ? await wasm : undefined });
  setUpBatches(sv, { source: workerSource(embedded), wasm: embedded ? await wasm : undefined });
  setUpSettings(sv, rememberSoon);
  const caption = `Sorvane ${sv.version}`;
  document.title = caption;
  byId('caption1').textContent = caption;
  byId('errorCaption').textContent = caption;

  const request = readAddress(last ? last.query : window.location.search, sv.letters);
  const problems = [...request.problems];
  if (request.listHere) {
    const list = recallList();
    if (/[^ \t\r\n]/.test(list)) request.filters.exclude = [list];
    else problems.push(new PageFault('address', { what: 'listElsewhere' }));
  }
  await firstBatch(request, problems);
  performance.mark('sorvane:first-names');
  if (!byId('Form2').hidden) buildSettings();
  if (last) restore(last);
  rememberNow();
  document.body.dataset.state = 'ready';
  if (problems.length > 0) showError(problems.map(explain).join('.\n'));
  // A tab the browser drops, or a reload, may come before the moment's wait is over.
  window.addEventListener('pagehide', rememberNow);
  document.addEventListener('visibilitychange', (event) => { if (document.visibilityState === 'hidden') rememberNow(event); });
  keepForOffline(() => { byId('updateNote').hidden = false; });
  byId('reloadUpdate').addEventListener('click', () => window.location.reload());
}

start();
