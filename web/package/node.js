// The entry Node takes (the exports map's "node" condition): the engine of index.js, given
// the .wasm's bytes read from disk, since Node's fetch takes no files, and Node's own random
// source. A .wasm named by a path keeps every character of it, '#' and '?' included.
import { webcrypto } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { loadSorvane as loadWith, MAX_NAMES_PER_CALL, SorvaneError } from './index.js';

export { MAX_NAMES_PER_CALL, SorvaneError };

const nodeSeed = () => webcrypto.getRandomValues(new Uint32Array(1))[0];

// A URL, or a file's path: only a scheme of two letters or more makes text a URL, so that
// C:\... stays a path on Windows.
function urlOf(wasm) {
  if (wasm instanceof URL) return wasm;
  const text = String(wasm);
  return /^[a-z][a-z\d+.-]+:/i.test(text) ? new URL(text) : pathToFileURL(resolve(text));
}

async function wasmOf(wasm) {
  if (wasm instanceof WebAssembly.Module || wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) return wasm;
  const url = urlOf(wasm);
  return url.protocol === 'file:' ? readFile(url) : url;
}

let defaultEngine = null;

/**
 * Loads the engine once and gives its API; later calls give the same object. `options.wasm`
 * (a path, a URL, the bytes of engine.wasm or the WebAssembly.Module compiled from them)
 * serves a .wasm kept elsewhere, or one compiled ahead, and loads a fresh copy.
 */
export function loadSorvane(options = {}) {
  const load = async (wasm) => loadWith({ randomSeed: nodeSeed, ...options, wasm: await wasmOf(wasm) });
  if (options.wasm !== undefined || options.randomSeed !== undefined) return load(options.wasm);
  if (defaultEngine === null) {
    defaultEngine = load(new URL('./engine.wasm', import.meta.url));
    defaultEngine.catch(() => { defaultEngine = null; });
  }
  return defaultEngine;
}
