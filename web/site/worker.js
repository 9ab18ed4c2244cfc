// The worker that counts long sample lists, with an engine of its own. Built as a classic
// script, which a browser starts also from the single file, where it starts no module worker.
import { loadSorvane } from './sorvane/index.js';
import { serveTasks } from './samples.js';

serveTasks(loadSorvane);
