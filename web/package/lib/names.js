// Making names in the engine: its filter of checked options, a generator of one language's
// weights, and lines of names a chunk at a time.

import { GENDERS, SIZE_MAX } from './limits.js';
import { CHUNK_BYTES } from './memory.js';

export function namesOf({ m, faults, memory }) {
  const { at, u8, u32, decoder, encoder, withBytes, storeWeights } = memory;

  // A length limit as the library takes it, which checks it; a whole number no size_t holds
  // (a negative one too) lies past every limit, as the largest size_t does.
  const letterLimit = (v) => (v < 0 || v > SIZE_MAX ? SIZE_MAX : v);

  // The engine's filter of `filtersOf`'s filters, or 0 for none.
  function newFilter(filters) {
    if (filters === null) return 0;
    const { unique, minLength, maxLength, exclude, startsWith, endsWith, gender, clean } = filters;
    faults.check(m._sorvane_filter_new(at.out));
    const filter = u32(at.out);
    try {
      faults.check(m._sorvane_filter_set_unique(filter, unique ? 1 : 0));
      // The library's rule for length limits: one no name can meet is refused at once.
      const min = minLength === undefined ? 0 : letterLimit(minLength);
      faults.check(maxLength === undefined ? m._sorvane_filter_set_length(filter, min, 0)  // 0: no longest
        : m._sorvane_filter_set_length_limits(filter, min, letterLimit(maxLength)));
      if (exclude.length !== 0)
        withBytes(encoder.encode(exclude.join('\n')), (p, n) => faults.check(m._sorvane_filter_add_exclusions(filter, p, n)));
      for (const [key, list, add] of [['startsWith', startsWith, m._sorvane_filter_add_beginning],
                                      ['endsWith', endsWith, m._sorvane_filter_add_ending]])
        for (const text of list)
          withBytes(encoder.encode(text), (p) => {
            // A NUL would end the C string early and let the rest of the text through unread.
            if (text.includes('\0')) throw faults.affixLetters(key, text);
            faults.check(add(filter, p));
          });
      faults.check(m._sorvane_filter_set_gender(filter, gender === undefined ? 0 : GENDERS[gender]));
      faults.check(m._sorvane_filter_set_clean(filter, clean ? 1 : 0));
      return filter;
    } catch (e) {
      m._sorvane_filter_free(filter);
      throw e;
    }
  }

  // `style`: the engine's style whose names the generator makes, or 0 for the weights' own.
  function newGenerator(values, lang, style = 0) {
    storeWeights(values);
    faults.check(style === 0 ? m._sorvane_generator_new(at.weights, lang, at.out)
      : m._sorvane_generator_new_styled(at.weights, style, lang, at.out));
    return u32(at.out);
  }

  // `count` names of one language from `state`, appended to `out` as arrays of names (one per
  // chunk, which V8 makes faster than pushing names one by one), or with `asText` as the
  // chunk's text, each name ending in "\n". Gives the state after them, the library's status
  // and how many were made: on a failure, `out` holds the names made before it and the state
  // lies past them (and past the names a filter refused).
  function makeNames(generator, filter, state, count, out, asText = false) {
    m.HEAPU32[at.state >>> 2] = state;
    let left = count;
    let status = 0;
    while (left > 0 && status === 0) {
      // A chunk holds fewer lines than it has bytes; a count past 32 bits would wrap round.
      const want = Math.min(left, CHUNK_BYTES);
      status = filter === 0
        ? m._sorvane_generate_lines(generator, at.state, want, at.chunk, CHUNK_BYTES, at.bytes, at.count)
        : m._sorvane_generate_lines_filtered(generator, filter, at.state, want, at.chunk, CHUNK_BYTES, at.bytes, at.count);
      const made = u32(at.count);
      if (made === 0) break;
      const text = decoder.decode(u8().subarray(at.chunk, at.chunk + u32(at.bytes)));
      if (asText) {
        out.push(text);
      } else {
        const lines = text.split('\n');
        lines.length = made;  // drops the empty string after the last line end
        out.push(lines);
      }
      left -= made;
    }
    return { state: u32(at.state), status, made: count - left };
  }

  return { newFilter, newGenerator, makeNames };
}

// One array of the chunks' names; a few thousand chunks at a time, as each is an argument.
export function joined(parts) {
  if (parts.length === 1) return parts[0];
  let all = [];
  for (let i = 0; i < parts.length; i += 4096) all = all.concat(...parts.slice(i, i + 4096));
  return all;
}
