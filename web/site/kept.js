// The kept names: a star beside each name field (or Ctrl+K in it) keeps the name in a list
// that outlives the page, shown in a window of its own, from which it can be copied, saved
// as a text file and cleared. Pressed again, the star lets the name go.

import { recallKept, rememberKept } from './address.js';
import { byId, element } from './dom.js';
import { PageFault } from './messages.js';
import { copyLines, nameFieldsOf } from './names.js';

const SAVED_FILE_NAME = 'sorvane-names.txt';
let kept = [];

function showKept() {
  byId('keptList').value = kept.join('\n');
  byId('openKept').textContent = `Отмеченные / Kept (${kept.length})`;
  for (const button of byId('KeptDialog').querySelectorAll('.kept-action')) button.disabled = kept.length === 0;
  showStars();
}

/** Each star pressed when its field's name is kept. */
export function showStars() {
  nameFieldsOf().forEach((field, i) => {
    const star = byId(`keep${i + 1}`);
    star.setAttribute('aria-pressed', String(field.value !== '' && kept.includes(field.value)));
    star.disabled = field.value === '';
  });
}

function toggle(field) {
  const name = field.value;
  if (name === '') return;
  // Another tab of the page may have kept names meanwhile.
  kept = recallKept();
  kept = kept.includes(name) ? kept.filter((other) => other !== name) : [...kept, name];
  rememberKept(kept);
  showKept();
}

/** Keeps or lets go the name of the field that has the focus, or beside the star that has it. */
export function toggleFocused() {
  const index = nameFieldsOf().findIndex((field, i) => [field, byId(`keep${i + 1}`)].includes(document.activeElement));
  if (index >= 0) toggle(nameFieldsOf()[index]);
  return index >= 0;
}

function saveKept() {
  const bytes = new Blob([kept.map((name) => `${name}\r\n`).join('')], { type: 'text/plain;charset=utf-8' });
  const url = URL.createObjectURL(bytes);
  const link = element('a', { href: url, download: SAVED_FILE_NAME });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export function setKeptShown(show, focus = true) {
  const panel = byId('KeptDialog');
  if (panel.hidden === !show) return;
  panel.hidden = !show;
  byId('openKept').setAttribute('aria-expanded', String(show));
  rememberSoon();
  if (!focus) return;
  if (show) {
    byId('keptList').focus();
    panel.scrollIntoView({ block: 'nearest' });
  } else {
    byId('openKept').focus();
  }
}

let rememberSoon = () => {};

export const keptHasFocus = () => byId('KeptDialog').contains(document.activeElement);

export function setUpKept(guarded, onChange) {
  rememberSoon = onChange;
  nameFieldsOf().forEach((field, i) => {
    byId(`keep${i + 1}`).addEventListener('click', () => toggle(field));
  });
  byId('openKept').addEventListener('click', () => setKeptShown(byId('KeptDialog').hidden));
  byId('closeKept').addEventListener('click', () => setKeptShown(false));
  byId('keptCopy').addEventListener('click', guarded(() => {
    if (kept.length === 0) throw new PageFault('nothingKept');
    return copyLines(kept);
  }));
  byId('keptSave').addEventListener('click', guarded(saveKept));
  byId('keptClear').addEventListener('click', () => {
    kept = [];
    rememberKept(kept);
    showKept();
  });
  // A name kept or cleared in another tab shows here too.
  window.addEventListener('storage', () => {
    kept = recallKept();
    showKept();
  });
  kept = recallKept();
  showKept();
}

