// The entry Node takes (the exports map's "node" condition): the engine of index.js, given
// the .wasm's bytes read from disk, since Node's fetch takes no files, and Node's own random
// source. A .wasm named by a path keeps every character of it, '#' and '?' included.
import { webcrypto } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { loadSorvane as loadWith, MAX_NAMES_PER_CALL, SorvaneError } from './index.js';
import { optionFaults } from './lib/errors.js';
import { checkWasm, LOAD_OPTIONS } from './lib/load.js';
import { ownOptions } from './lib/options.js';

export { MAX_NAMES_PER_CALL, SorvaneError };

const nodeSeed = () => webcrypto.getRandomValues(new Uint32Array(1))[0];

// A URL, or a file's path: only a scheme of two letters or more makes text a URL, so that
// C:\... stays a path on Windows.
function urlOf(wasm) {
  if (wasm instanceof URL) return wasm;
  return /^[a-z][a-z\d+.-]+:/i.test(wasm) ? new URL(wasm) : pathToFileURL(resolve(wasm));
}

async function wasmOf(wasm) {
  if (wasm instanceof WebAssembly.Module || wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) return wasm;
  const url = urlOf(wasm);
  return url.protocol === 'file:' ? readFile(url) : url;
}

const besideThisModule = () => new URL('./engine.wasm', import.meta.url);

let defaultEngine = null;

/**
 * Loads the engine once and gives its API; later calls give the same object. `options.wasm`
 * (a path, a URL, the bytes of engine.wasm or the WebAssembly.Module compiled from them)
 * serves a .wasm kept elsewhere, or one compiled ahead, and loads a fresh copy.
 */
export function loadSorvane(options) {
  let given;
  try {
    given = ownOptions(options, LOAD_OPTIONS, optionFaults);
    checkWasm(given.get('wasm'));
  } catch (e) {
    return Promise.reject(e);
  }
  const load = async (wasm) => loadWith({ randomSeed: given.get('randomSeed') ?? nodeSeed, wasm: await wasmOf(wasm) });
  if (given.size !== 0) return load(given.get('wasm') ?? besideThisModule());
  if (defaultEngine === null) {
    defaultEngine = load(besideThisModule());
    defaultEngine.catch(() => { defaultEngine = null; });
  }
  return defaultEngine;
}
