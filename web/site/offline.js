// The served page keeps every file it needs in the browser, through its service worker, so
// that after one visit it opens and works with no network. The single file needs none.

import { byId } from './dom.js';

// `onUpdate` is told when a new version has taken over from the one this page runs, which
// a reload then shows.
export function keepForOffline(onUpdate) {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol) || byId('sorvane-engine')) return;
  // A page that had no worker is the first visit, which has nothing to update.
  if (navigator.serviceWorker.controller) navigator.serviceWorker.addEventListener('controllerchange', onUpdate, { once: true });
  const register = () => {
    // Without it the page still works while online, so a refusal (a private window, an
    // address that is not a secure context) is only noted.
    navigator.serviceWorker.register('sw.js')
      // Looked for at every start, not only when the browser gets round to it.
      .then((registration) => registration.update().catch(() => {}))
      .catch((error) => console.warn(`Sorvane works online only: ${error.message}`));
  };
  // Taken once the page has loaded, so that storing its files does not slow the first names.
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
