// The page's workers, each with an engine of its own: one counts long sample lists, the
// other makes filtered batches. Built as a classic script, which a browser starts also from
// the single file, where it starts no module worker.
import { loadSorvane } from './sorvane/index.js';
import { serveBatches } from './batches.js';
import { serveTasks } from './samples.js';

if (self.name === 'sorvane-names') serveBatches(loadSorvane);
else serveTasks(loadSorvane);
