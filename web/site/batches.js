// Making a batch: five names of each language from a stream state. Without filters a batch
// takes well under a millisecond and is made where it is asked for; with filters it can
// take a million tries, so it is made by a worker, and the page goes on answering. The
// worker keeps the filters built from one batch to the next: a long exclusion list costs
// far more to read than a batch costs to make.

import { faultOf, PageFault } from './messages.js';

export const NAMES_PER_LANGUAGE = 5;
const NO_NAME = -3;

// The filters as the engine takes them: built once, unless no repeats is asked for, which
// holds within one language of one batch and so needs a filter of its own each time.
function filterOptions(sv, held) {
  if (held.filters.unique) return held.filters;
  held.filter ??= new sv.Filter(held.filters);
  return { filter: held.filter };
}

/**
 * The batch from `state` with the weights `values` and the filters `held` gives
 * ({ filters, filter }, the filter built once). A language whose weights make no name leaves
 * its five fields empty and is named in `empty`; any other fault throws before anything is
 * shown, with the language it met.
 */
export function makeBatch(sv, { state, values }, held = { filters: {} }) {
  const weights = new sv.Weights(values);
  const stream = new sv.Stream(state);
  const options = { weights, ...filterOptions(sv, held) };
  const names = [];
  const empty = [];
  for (const lang of ['ru', 'en']) {
    try {
      names.push(...stream.names(lang, NAMES_PER_LANGUAGE, options));
    } catch (error) {
      if (error?.status !== NO_NAME) throw faultOf(error, { lang });
      names.push(...Array(NAMES_PER_LANGUAGE).fill(''));
      empty.push(lang);
    }
  }
  return { names, state: stream.seed, empty };
}

// ---- The worker's side ----

export function serveBatches(loadSorvane) {
  let engine = null;
  let held = null;
  self.addEventListener('message', async ({ data: { id, wasm, job } }) => {
    try {
      engine ??= loadSorvane(wasm === undefined ? {} : { wasm });
      const sv = await engine;
      if (job.filters !== undefined) {
        held?.filter?.free();
        held = { key: job.key, filters: job.filters, filter: null };
      }
      self.postMessage({ id, result: makeBatch(sv, job, held) });
    } catch (error) {
      const fault = faultOf(error);
      const { cause, ...details } = fault.details;
      if (cause) console.warn('Sorvane:', cause);
      self.postMessage({ id, fault: { key: fault.key, details } });
    }
  });
}

// ---- The page's side ----

let sv = null;
let workerSource = null;
let engineWasm;
let worker = null;
// The filters the worker holds, by the key the panel gave them.
let sentKey = null;
let jobs = 0;
const waiting = new Map();

// `source` gives the worker's script address; `wasm` the engine, compiled or as bytes, when
// the page has it inside itself.
export function setUpBatches(engine, { source, wasm }) {
  sv = engine;
  workerSource = source;
  engineWasm = wasm;
}

// The page's own held filters, for when no worker can start.
const heldHere = { key: null, filters: {}, filter: null };

function makeHere(job, filters, key) {
  if (heldHere.key !== key) {
    heldHere.filter?.free();
    Object.assign(heldHere, { key, filters, filter: null });
  }
  return makeBatch(sv, job, heldHere);
}

function startWorker() {
  const started = new Worker(workerSource(), { name: 'sorvane-names' });
  started.addEventListener('message', ({ data }) => {
    const job = waiting.get(data.id);
    waiting.delete(data.id);
    if (data.fault) job.reject(new PageFault(data.fault.key, data.fault.details));
    else job.resolve(data.result);
  });
  // A worker that cannot start leaves its batches to the page.
  started.addEventListener('error', (event) => {
    event.preventDefault();
    worker = false;
    for (const job of waiting.values()) job.runHere();
    waiting.clear();
  });
  return started;
}

/**
 * The batch from `state` with the weights `values` and `filters`, which the key `key`
 * names: the same key, the same filters. A promise when filters are set.
 */
export function batch(state, values, filters, key) {
  if (Object.keys(filters).length === 0) return makeBatch(sv, { state, values });
  return new Promise((resolve, reject) => {
    const runHere = () => {
      try {
        resolve(makeHere({ state, values }, filters, key));
      } catch (error) {
        reject(error);
      }
    };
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
    const id = ++jobs;
    waiting.set(id, { resolve, reject, runHere });
    const job = { state, values, key };
    // The filters cross to the worker only when they change: a list of megabytes is
    // copied once, not at every press.
    if (key !== sentKey) job.filters = filters;
    sentKey = key;
    worker.postMessage({ id, wasm: engineWasm, job });
  });
}
