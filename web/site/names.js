// The main window's names: the ten fields, the batch they show and where the stream stands,
// the link to them, and copying them. A batch replaces the names only once it is whole; one
// the filters or the library refuse leaves the names and the stream as they were.

import { linkTo } from './address.js';
import { batch, NAMES_PER_LANGUAGE } from './batches.js';
import { byId, element, showError } from './dom.js';
import { explain, PageFault, say } from './messages.js';

let nameFields = [];
// The stream state the next batch starts from.
let nextState = null;
// What the fields show: the state the batch started from, and the weights and filters it
// used; `listLeftOut` when its link could not hold the exclusion list.
let shown = null;
let making = null;
let onShown = () => {};

export const shownBatch = () => shown;
export const namesShown = () => nameFields.map((field) => field.value);
export const nameFieldsOf = () => nameFields;

// Each name field is read-only: a tap selects the name and copies it.
export function setUpNames(whenShown) {
  onShown = whenShown;
  nameFields = Array.from({ length: 2 * NAMES_PER_LANGUAGE }, (_, i) => byId(`Edit${i + 1}`));
  for (const field of nameFields) {
    field.addEventListener('focus', () => field.select());
    field.addEventListener('click', () => {
      field.select();
      if (field.value !== '') copyText(field.value, field.value).catch((error) => showError(explain(error)));
    });
  }
}

/** Shows names kept from the last visit while the engine loads; the batch replaces them. */
export function showEarly(names) {
  if (Array.isArray(names) && names.length === nameFields.length && nameFields.every((field) => field.value === ''))
    nameFields.forEach((field, i) => { field.value = String(names[i] ?? ''); });
}

/**
 * Makes and shows the batch from `state` (the stream's next when left out) with `weights`
 * and `filters`, whose key `filtersKey` names them. Resolves once it is shown; throws,
 * leaving everything as it was, when it is refused. A press while a batch is made waits
 * for that one.
 */
export function newBatch(weights, filters, filtersKey, state = nextState) {
  if (making) return making;
  const values = Array.from(weights.values);
  making = (async () => {
    byId('BitBtn1').setAttribute('aria-busy', 'true');
    try {
      const made = await batch(state, values, filters, filtersKey);
      nameFields.forEach((field, i) => { field.value = made.names[i]; });
      nextState = made.state;
      shown = { seed: state, values, filters };
      const link = linkTo(shown, window.location.href);
      byId('shownLink').href = link.href;
      byId('linkNote').hidden = !link.listLeftOut;
      onShown(link.href);
      if (made.empty.length > 0) throw new PageFault('noName');
    } finally {
      byId('BitBtn1').removeAttribute('aria-busy');
      making = null;
    }
  })();
  return making;
}

// On the clipboard, or, without the clipboard API (an address that is not a secure
// context), through a selection; `what` is the status line's word for it.
async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const scratch = element('textarea', { class: 'offscreen', 'aria-hidden': 'true' });
    scratch.value = text;
    document.body.append(scratch);
    scratch.select();
    const copied = document.execCommand('copy');
    scratch.remove();
    if (!copied) throw new PageFault('copyFailed');
  }
  const status = byId('status');
  status.textContent = what === undefined ? say('copied') : say('copiedName', { name: what });
  setTimeout(() => { if (status.textContent) status.textContent = ''; }, 3000);
}

export const copyLines = (lines) => copyText(lines.map((line) => `${line}\n`).join(''));
export const copyAllNames = () => copyLines(namesShown());
