// A one-page app that imports the package, built by vite with no configuration as a user
// would build it: no warning (nothing of Node's for the browser), and the page shows
// sorvane-cli --seed 7's batch in Chromium.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';

import { launchChromium } from '../browser/browser.mjs';
import { serveSite } from '../browser/serve.mjs';
import { installPackage, root, runCli } from './support.mjs';

const vite = join(root, 'web/node_modules/vite/bin/vite.js');

let app;
let build;
before(async () => {
  assert.ok(existsSync(vite), 'vite is missing: run npm ci --prefix web');
  app = installPackage('sorvane-vite-app-');
  writeFileSync(join(app, 'index.html'), `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Names</title></head>
<body><ol id="names"></ol><script type="module" src="./main.js"></script></body></html>
`);
  writeFileSync(join(app, 'main.js'), `import { loadSorvane } from 'sorvane';

loadSorvane().then((sv) => {
  const list = document.getElementById('names');
  for (const name of new sv.Stream(7).batch()) list.append(Object.assign(document.createElement('li'), { textContent: name }));
  document.body.dataset.ready = 'yes';
}, (e) => { document.body.dataset.ready = String(e); });
`);
  build = await promisify(execFile)(process.execPath, [vite, 'build'], { cwd: app, env: { ...process.env, NO_COLOR: '1' } });
});

test('vite builds the app with no configuration and no warning', () => {
  const said = build.stdout + build.stderr;
  assert.doesNotMatch(said, /warn|externalized|\(!\)|error/i, said);
  assert.ok(readdirSync(join(app, 'dist/assets')).some((f) => f.endsWith('.wasm')), 'the .wasm is among the built files');
});

let served;
let chromium;
after(async () => {
  await chromium?.close();
  await served?.close();
});

test('the built page shows the batch of sorvane-cli --seed 7', async () => {
  served = await serveSite(join(app, 'dist'));
  chromium = await launchChromium();
  const page = await chromium.browser.newPage();
  await page.goto(served.url);
  await page.waitForSelector('body[data-ready]');
  assert.equal(await page.$eval('body', (b) => b.dataset.ready), 'yes');
  const shown = await page.$$eval('#names li', (items) => items.map((li) => li.textContent));
  const expected = runCli(['--seed', '7']);
  assert.ok(expected.ok, expected.message);
  assert.deepEqual(shown, expected.names);
});
