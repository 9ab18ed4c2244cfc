// The engine's memory as the other modules use it: C strings, bytes copied in for a call, and
// the scratch kept for the engine's lifetime (the weights handed to a call, four words of
// results and the buffer names are made into).

import { WEIGHT_COUNT } from './limits.js';

// Names are made into one buffer, a chunk at a time, so a run of millions costs memory for
// its strings only.
export const CHUNK_BYTES = 1 << 20;

const decoder = new TextDecoder();

/** The C string at `at` in the memory of engine `m`. */
export function cStringOf(m, at) {
  const heap = m.HEAPU8;
  let end = at;
  while (heap[end] !== 0) ++end;
  return decoder.decode(heap.subarray(at, end));
}

export function memoryOf(m, faults) {
  const encoder = new TextEncoder();

  // Views are taken afresh after every call, as memory may have grown and moved.
  const u8 = () => m.HEAPU8;
  const cString = (at) => cStringOf(m, at);

  function allocate(size) {
    const at = m._malloc(Math.max(size, 1));
    if (at === 0) throw faults.memory();
    return at;
  }

  // Text as UTF-8, or the bytes of a buffer or a view as they are.
  function bytesOf(data, what) {
    if (typeof data === 'string') return encoder.encode(data);
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    throw faults.notBytes(what, data);
  }

  // Runs `f` with `data` copied into the engine's memory, NUL-terminated.
  function withBytes(data, f) {
    const at = allocate(data.length + 1);
    try {
      const heap = u8();
      heap.set(data, at);
      heap[at + data.length] = 0;
      return f(at, data.length);
    } finally {
      m._free(at);
    }
  }

  const weightsBytes = WEIGHT_COUNT * 4;
  const scratch = allocate(weightsBytes + 16);
  const stateAt = scratch + weightsBytes;
  const at = {
    weights: scratch,
    state: stateAt,
    bytes: stateAt + 4,
    count: stateAt + 8,
    out: stateAt + 12,
    chunk: allocate(CHUNK_BYTES),
  };

  return {
    at,
    encoder,
    decoder,
    u8,
    u32: (address) => m.HEAPU32[address >>> 2],
    cString,
    allocate,
    bytesOf,
    withBytes,
    // The weights a call hands the engine, and what the engine left there.
    storeWeights: (values) => new Int32Array(u8().buffer, at.weights, WEIGHT_COUNT).set(values),
    loadWeights: (values) => values.set(new Int32Array(u8().buffer, at.weights, WEIGHT_COUNT)),
  };
}
