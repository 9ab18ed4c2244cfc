// The API of one loaded engine: its classes and facts, each class bound to this engine.

import { engineFaults, SorvaneError } from './errors.js';
import { filterOf } from './filter.js';
import { iteratorOf } from './iterator.js';
import { LANGUAGES, limitsOf, MAX_NAMES_PER_CALL, WEIGHT_COUNT } from './limits.js';
import { cStringOf, memoryOf } from './memory.js';
import { namesOf } from './names.js';
import { streamOf } from './stream.js';
import { styleOf } from './style.js';
import { weightsOf } from './weights.js';

export function makeApi(m, randomSeed) {
  const faults = engineFaults({
    strerror: (status) => cStringOf(m, m._sorvane_strerror(status)),
    strerrorRu: (status) => cStringOf(m, m._sorvane_strerror_ru(status)),
    errmsg: () => cStringOf(m, m._sorvane_errmsg()),
    errmsgRu: () => cStringOf(m, m._sorvane_errmsg_ru()),
  });
  const memory = memoryOf(m, faults);
  const limits = limitsOf(m, memory, faults);

  function languageOf(lang) {
    if (typeof lang !== 'string' || !Object.hasOwn(LANGUAGES, lang)) throw faults.language(lang);
    return LANGUAGES[lang];
  }

  const engine = { m, faults, memory, languageOf };
  const weights = weightsOf({ ...engine, limits });
  const names = namesOf(engine);
  const NameIterator = iteratorOf({ ...engine, names });
  const { Filter, engineFilter } = filterOf({ ...engine, names });
  const { Style, engineStyle } = styleOf(engine);
  const Stream = streamOf({
    ...engine, names, weights, engineFilter, engineStyle, NameIterator, randomSeed, batchNames: limits.batchNames,
  });

  // A text file's bytes as text, read as the engine reads sample and exclusion files.
  function decodeText(bytes) {
    return memory.withBytes(memory.bytesOf(bytes, 'text'), (p, n) => {
      const status = m._sorvane_web_decode_text(p, n, memory.at.out);
      const at = memory.u32(memory.at.out);
      if (at === 0) {
        faults.check(status);
        throw faults.memory();
      }
      try {
        const text = memory.cString(at);
        if (status !== 0) throw new SorvaneError(text, status);
        return text;
      } finally {
        m._free(at);
      }
    });
  }

  const version = memory.cString(m._sorvane_version());
  const letters = Object.freeze(Array.from({ length: WEIGHT_COUNT }, (_, i) => memory.cString(m._sorvane_letter(i))));
  return Object.freeze({ version, letters, Weights: weights.Weights, Stream, Filter, Style, SorvaneError, MAX_NAMES_PER_CALL, limits, decodeText });
}
