// Small helpers every part of the page uses: making elements, its pictures, and the error
// box that every handler's failure reaches.

import { explain } from './messages.js';

export const byId = (id) => document.getElementById(id);
export const bilingual = (russian, english) => `${russian} / ${english}`;

export function element(tag, attributes = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'text') node.textContent = value;
    else node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

// The single-file page carries its pictures inside itself, as data: addresses in a block
// of JSON; the served one has them beside it.
let embeddedPictures;
export function pictureUrl(name) {
  if (embeddedPictures === undefined) {
    const block = byId('sorvane-pictures');
    embeddedPictures = block ? JSON.parse(block.textContent) : null;
  }
  return embeddedPictures?.[name] ?? `images/${name}.svg`;
}

// The settings window's pictures load when it is first shown, not while the first names
// are on their way.
export function picture(name, size = 32) {
  return element('img', { src: pictureUrl(name), width: size, height: size, alt: '', loading: 'lazy' });
}

// The windows' error box: the message gets a full stop unless it already ends in one or in
// another character that sorts before it.
export function showError(message) {
  const text = message.length > 0 && message.at(-1) > '.' ? `${message}.` : message;
  byId('errorText').textContent = text;
  const box = byId('errorBox');
  if (!box.open) box.showModal();
}

// Every handler runs through this, so a failure reaches the user as a message, never as an
// unanswered click.
export function guarded(handler) {
  return (...args) => {
    try {
      const result = handler(...args);
      if (result instanceof Promise) result.catch((error) => showError(explain(error)));
    } catch (error) {
      showError(explain(error));
    }
  };
}
