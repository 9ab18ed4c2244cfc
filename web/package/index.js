// Sorvane's engine, compiled to WebAssembly, with weights and a random stream as classes.
// The names are the command-line tool's for the same seed, weights and filters.
// This is the entry for browsers and bundlers, with no import of Node's modules; Node takes
// node.js, which hands this one the .wasm's bytes and its random source.

import { loadFaults, optionFaults } from './lib/errors.js';
import { checkRandomSeed, checkWasm, instantiate, LOAD_OPTIONS } from './lib/load.js';
import { ownOptions } from './lib/options.js';

export { SorvaneError } from './lib/errors.js';
export { MAX_NAMES_PER_CALL } from './lib/limits.js';

// engine.wasm beside this module: written so that bundlers which follow
// `new URL(…, import.meta.url)` (vite, webpack) ship the file and give its address.
function besideThisModule() {
  try {
    return new URL('./engine.wasm', import.meta.url);
  } catch {
    throw loadFaults.noAddress('engine.wasm');
  }
}

let defaultEngine = null;

/**
 * Loads the engine once and gives its API; later calls give the same object. `options.wasm`
 * (a URL, the bytes of engine.wasm or the WebAssembly.Module compiled from them) serves a
 * .wasm kept elsewhere, or one compiled ahead, and loads a fresh copy;
 * `options.randomSeed` gives seeds where crypto.getRandomValues is missing.
 */
export function loadSorvane(options) {
  let given;
  try {
    given = ownOptions(options, LOAD_OPTIONS, optionFaults);
    checkWasm(given.get('wasm'));
    checkRandomSeed(given.get('randomSeed'));
  } catch (e) {
    return Promise.reject(e);
  }
  if (given.size !== 0)
    return (async () => instantiate(given.get('wasm') ?? besideThisModule(), given.get('randomSeed')))();
  if (defaultEngine === null) {
    defaultEngine = (async () => instantiate(besideThisModule()))();
    defaultEngine.catch(() => { defaultEngine = null; });
  }
  return defaultEngine;
}
