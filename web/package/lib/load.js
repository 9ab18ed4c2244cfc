// Loading the engine: engine.js, handed the engine's compiled module rather than left to find
// and fetch the .wasm itself, so that a .wasm that is missing or is no engine is reported by
// its address.

import createEngine from '../engine.js';
import { makeApi } from './api.js';
import { ERR_IO, ERR_NOT_FOUND, loadFaults, optionFaults } from './errors.js';

export const LOAD_OPTIONS = Object.freeze(['wasm', 'randomSeed']);

const isBytes = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v);

export function checkWasm(wasm) {
  if (wasm !== undefined && typeof wasm !== 'string' && !(wasm instanceof URL) && !isBytes(wasm) &&
      !(wasm instanceof WebAssembly.Module)) throw optionFaults.notWasm(wasm);
}

export function checkRandomSeed(randomSeed) {
  if (randomSeed !== undefined && typeof randomSeed !== 'function') throw optionFaults.notFunction('randomSeed', randomSeed);
}

// A dev server's page for any address, or a file that is not there, comes back as something
// that fails to compile; either way the message names the address.
async function fetchModule(url) {
  let response;
  try {
    response = await fetch(url, { credentials: 'same-origin' });
  } catch (e) {
    throw loadFaults.unreadable(url, e.message, ERR_IO);
  }
  if (!response.ok) {
    throw loadFaults.unreadable(url, `${response.status} ${response.statusText}`.trim(), response.status === 404 ? ERR_NOT_FOUND : ERR_IO);
  }
  try {
    // Compiled while it downloads where the server says what it is, as browsers require.
    if (typeof WebAssembly.compileStreaming === 'function' && /^application\/wasm\b/.test(response.headers.get('content-type') ?? ''))
      return await WebAssembly.compileStreaming(response);
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (e) {
    throw loadFaults.unreadable(url, `not WebAssembly (${e.message})`, ERR_IO);
  }
}

function moduleOf(wasm) {
  if (wasm instanceof WebAssembly.Module) return wasm;
  if (isBytes(wasm)) return WebAssembly.compile(wasm);
  return fetchModule(new URL(String(wasm), globalThis.location?.href));
}

// 32 bits from the system's random source, for a stream given no seed.
function cryptoSeed() {
  const crypto = globalThis.crypto;
  if (typeof crypto?.getRandomValues !== 'function') throw loadFaults.noCrypto();
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

/** A fresh engine from `wasm` (its address, bytes or compiled module) and its API. */
export async function instantiate(wasm, randomSeed = cryptoSeed) {
  const compiled = await moduleOf(wasm);
  // engine.js would wait for ever on an instance that fails to link; the race hands that
  // failure to the caller instead. Whatever goes wrong reaches the caller as the rejection,
  // so the loader prints nothing.
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const engine = await Promise.race([createEngine({
    print() {},
    printErr() {},
    // Asked for even when the module is handed over: without it engine.js reads
    // import.meta.url, which a bundle that is not an ES module lacks.
    locateFile: (path) => path,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)).catch(failed);
      return {};
    },
  }), failure]);
  return makeApi(engine, randomSeed);
}
