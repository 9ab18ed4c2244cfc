// The settings window's sample lists: a text box per language whose names Get counts, and
// sample files opened into it. A long list is counted by a worker, so the page goes on
// answering while millions of names are counted; a file too long for the text box to hold
// without stalling the page is kept aside, with its first names shown.

import { bilingual, element, guarded, picture } from './dom.js';
import { faultOf } from './messages.js';

// Text up to this many characters the engine counts at once on the page's own thread, in
// a few milliseconds; anything longer goes to the worker.
const COUNT_HERE_LIMIT = 1 << 18;
// A file of up to this many characters goes into the text box whole; of a longer one the
// box shows the first names and Get counts the file.
const WHOLE_LIST_CHARS = 1 << 18;
const SHOWN_NAMES = 400;
const SHOWN_CHARS = 1 << 14;

// ---- The worker's side ----

// What the text box shows of an opened file: the whole text when it is short, else its
// first names; and how many names (lines that are not blank) it has, and shows. The text is
// the engine's reading of the file, the one the command line makes of it.
function describeList(sv, bytes) {
  const text = sv.decodeText(bytes);
  const cut = text.length <= WHOLE_LIST_CHARS ? text.length : SHOWN_CHARS;
  let names = 0;
  let shown = 0;
  let shownEnd = 0;
  for (let at = 0; at < text.length;) {
    let end = text.indexOf('\n', at);
    if (end < 0) end = text.length;
    if (text.slice(at, end).trim() !== '') ++names;
    if (end <= cut && (names <= SHOWN_NAMES || cut === text.length)) {
      shown = names;
      shownEnd = end;
    }
    at = end + 1;
  }
  // A first line longer than the box can show is cut short.
  if (shownEnd === 0 && text.length > 0) shownEnd = Math.min(text.length, SHOWN_CHARS);
  return {
    text: text.slice(0, shownEnd).replace(/\r\n?/g, '\n'),
    whole: shownEnd >= text.length || text.slice(shownEnd).trim() === '',
    names,
    shown,
  };
}

// One task, on whichever thread it runs: `count` gives the 59 weights after Get on `data`
// (text), `open` those of a file, which it also checks and describes. The file goes to the
// worker as it is, and only there are its bytes read, so the page never copies them.
export async function runTask(sv, task) {
  const data = task.data instanceof Blob ? new Uint8Array(await task.data.arrayBuffer()) : task.data;
  // A file is read as text first, so that one that is none is refused with the reader's words.
  const list = task.kind === 'count' ? {} : describeList(sv, data);
  return { values: new sv.Weights().fromSamples(task.lang, data).values, ...list };
}

// The worker's side of the messages.
export function serveTasks(loadSorvane) {
  let engine = null;
  self.addEventListener('message', async ({ data: { id, wasm, task } }) => {
    try {
      engine ??= loadSorvane(wasm === undefined ? {} : { wasm });
      self.postMessage({ id, result: await runTask(await engine, task) });
    } catch (error) {
      self.postMessage({ id, error: { status: error?.status, text: String(error?.message ?? error), russian: error?.russian } });
    }
  });
}

// ---- The page's side ----

let sv = null;
let workerSource = null;
let engineWasm;
let worker = null;
let tasks = 0;
const waiting = new Map();

// `source` gives the worker's script address; `wasm` the engine, compiled or as bytes, when
// the page has it inside itself.
export function setUpCounting(engine, { source, wasm }) {
  sv = engine;
  workerSource = source;
  engineWasm = wasm;
}

function startWorker() {
  const started = new Worker(workerSource(), { name: 'sorvane-counting' });
  started.addEventListener('message', ({ data }) => {
    const task = waiting.get(data.id);
    waiting.delete(data.id);
    if ('error' in data) {
      const { text, status, russian } = data.error;
      task.reject(faultOf(Object.assign(new Error(text), { status, russian })));
    } else {
      task.resolve(data.result);
    }
  });
  // A worker that cannot start leaves its tasks to the page, which counts them itself.
  started.addEventListener('error', (event) => {
    event.preventDefault();
    worker = false;
    for (const task of waiting.values()) task.runHere();
    waiting.clear();
  });
  return started;
}

function inWorker(task) {
  return new Promise((resolve, reject) => {
    const runHere = () => runTask(sv, task).then(resolve, reject);
    if (worker === null) {
      try {
        worker = startWorker();
      } catch {
        worker = false;
      }
    }
    if (worker === false) {
      runHere();
      return;
    }
    const id = ++tasks;
    waiting.set(id, { resolve, reject, runHere });
    worker.postMessage({ id, wasm: engineWasm, task });
  });
}

// One language's sample list in its settings page.
export class SampleList {
  constructor(page) {
    this.page = page;
    // What Get counts when it is not the text box: an opened file too long to show whole.
    this.file = null;
    // Bumped whenever the list changes, so a count of an earlier list is not applied.
    this.version = 0;
    this.busy = false;
    this.area = element('textarea', {
      id: page.samples, spellcheck: 'false', wrap: 'soft', 'aria-label': bilingual(...page.listName),
      'aria-describedby': `${page.samples}-note`,
    });
    this.area.value = page.initialSamples;
    this.area.addEventListener('input', () => { ++this.version; });
    this.note = element('p', { class: 'list-note', id: `${page.samples}-note`, 'aria-live': 'polite' });
    this.chooser = element('input', { type: 'file', id: page.openDialog, hidden: '' });
    this.open = element('button', {
      type: 'button', id: page.open, class: 'push-button picture-tool open-list',
      'aria-label': bilingual(...page.openName), title: page.openTip.join('\n'),
    }, [picture('folder', 16)]);
    this.open.addEventListener('click', () => this.chooser.click());
    this.chooser.addEventListener('change', guarded(() => this.openChosen()));
  }

  setText(text) {
    ++this.version;
    this.file = null;
    this.area.readOnly = false;
    this.area.value = text;
    this.note.textContent = '';
  }

  // The 59 weights after Get, given the ones now; a promise when the list is counted aside.
  weightsAfterGet(current) {
    const lang = this.page.lang;
    if (this.file) return this.withLanguage(current, this.file.values);
    const text = this.area.value;
    if (text.length <= COUNT_HERE_LIMIT) return current.fromSamples(lang, text).values;
    const version = this.version;
    return this.whileBusy(inWorker({ kind: 'count', lang, data: text }).then(({ values }) =>
      (version === this.version ? this.withLanguage(current, values) : null)));
  }

  withLanguage(current, values) {
    const all = current.values;
    const { firstWeight, vowels, consonants } = this.page;
    all.set(values.slice(firstWeight, firstWeight + vowels + consonants), firstWeight);
    return all;
  }

  async whileBusy(promise) {
    this.busy = true;
    this.area.setAttribute('aria-busy', 'true');
    this.note.textContent = 'Считаю имена… / Counting the names…';
    try {
      return await promise;
    } finally {
      this.busy = false;
      this.area.removeAttribute('aria-busy');
      this.showNote();
    }
  }

  showNote() {
    if (!this.file) {
      this.note.textContent = '';
      return;
    }
    const { name, names, shown } = this.file;
    const ru = new Intl.NumberFormat('ru').format(names);
    const en = new Intl.NumberFormat('en').format(names);
    this.note.textContent = bilingual(
      `Файл ${name}: показаны первые ${shown} имён из ${ru}, Получить/Get считает все; поле только для чтения`,
      `File ${name}: the first ${shown} of ${en} names are shown, Get counts them all; the box is read-only`);
  }

  async openChosen() {
    const file = this.chooser.files[0];
    this.chooser.value = '';
    if (!file) return;
    const version = ++this.version;
    let list;
    try {
      list = await this.whileBusy(inWorker({ kind: 'open', lang: this.page.lang, data: file }));
    } catch (error) {
      throw faultOf(error, { file: file.name });
    }
    if (version !== this.version) return;
    this.area.value = list.text;
    this.area.readOnly = !list.whole;
    this.file = list.whole ? null : { name: file.name, names: list.names, shown: list.shown, values: list.values };
    this.showNote();
  }
}
