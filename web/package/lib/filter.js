// The Filter class of one engine: filter options checked and built once, for callers that
// make batch after batch with the same filters. A long exclusion list costs the engine far
// more to read than a batch costs to make.

import { notA } from './errors.js';
import { FILTER_KEYS, filtersOf, ownOptions } from './options.js';

// Frees the engine's filter of a Filter its caller dropped without free().
const dropped = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((free) => free()) : null;

const FREED = -1;

export function filterOf({ m, faults, names }) {
  class Filter {
    #at;  // the engine's filter (0: no filter), FREED once freed

    /** The filter options of `names()` and `batch()`, checked and built once. */
    constructor(options) {
      const at = names.newFilter(filtersOf(ownOptions(options, FILTER_KEYS, faults.options), faults.options));
      this.#at = at;
      if (at !== 0) dropped?.register(this, () => m._sorvane_filter_free(at), this);
    }

    /**
     * Lets the engine's filter go; a call given it later is refused. With `unique`, names
     * never repeat over every call that shares one Filter.
     */
    free() {
      if (this === null || typeof this !== 'object' || !(#at in this)) throw notA('Filter', 'free', this);
      if (this.#at === FREED) return;
      dropped?.unregister(this);
      m._sorvane_filter_free(this.#at);
      this.#at = FREED;
    }

    // The engine's filter of a call's `filter` option, given with `filters` (the call's
    // other filter options, null for none).
    static engineFilter(filter, filters) {
      if (filter === null || typeof filter !== 'object' || !(#at in filter)) throw faults.notFilter(filter);
      if (filters !== null) throw faults.filterBeside();
      if (filter.#at === FREED) throw faults.filterFreed();
      return filter.#at;
    }
  }

  // Kept off the class the caller sees.
  const { engineFilter } = Filter;
  delete Filter.engineFilter;
  return { Filter, engineFilter };
}
