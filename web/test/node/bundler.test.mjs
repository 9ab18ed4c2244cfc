// A one-page app that imports the package, built by each bundler as a user would build it: no
// warning (nothing of Node's for the browser), and the page shows sorvane-cli --seed 7's batch
// in Chromium. Vite and webpack follow the package's `new URL('./engine.wasm',
// import.meta.url)` and ship the .wasm; esbuild and rollup leave it to the user, whose page,
// until engine.wasm is copied beside the bundle, says which address it could not load.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { launchChromium } from '../browser/browser.mjs';
import { serveSite } from '../browser/serve.mjs';
import { installPackage, root, runCli } from './support.mjs';

const tools = join(root, 'web/node_modules');
const use = async (path) => import(pathToFileURL(join(tools, path)).href);

const MAIN = `import { loadSorvane } from 'sorvane';

loadSorvane().then((sv) => {
  const list = document.getElementById('names');
  for (const name of new sv.Stream(7).batch()) list.append(Object.assign(document.createElement('li'), { textContent: name }));
  document.body.dataset.ready = 'yes';
}, (e) => { document.body.dataset.ready = String(e); });
`;

const page = (script) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Names</title></head>
<body><ol id="names"></ol>${script}</body></html>
`;

// Each bundler builds app/main.js into app/dist and gives what it said: its warnings and errors.
// `shipsWasm`: whether the .wasm is among what it builds.
const bundlers = {
  vite: {
    shipsWasm: true,
    async build(app) {
      writeFileSync(join(app, 'index.html'), page('<script type="module" src="./main.js"></script>'));
      const vite = join(tools, 'vite/bin/vite.js');
      const run = await promisify(execFile)(process.execPath, [vite, 'build'], { cwd: app, env: { ...process.env, NO_COLOR: '1' } });
      return run.stdout + run.stderr;
    },
  },
  webpack: {
    shipsWasm: true,
    async build(app) {
      const { default: webpack } = await use('webpack/lib/index.js');
      const stats = await promisify(webpack)({
        mode: 'production', context: app, entry: './main.js', output: { path: join(app, 'dist'), filename: 'main.js' },
        // The engine's .wasm, with the built-in style inside, is past webpack's default size
        // hint of 244 KiB; the package's README tells a webpack user to raise it the same way.
        performance: { maxAssetSize: 512 * 1024 },
      });
      // A classic script, as webpack's output is, which finds its own address to load the .wasm from.
      writeFileSync(join(app, 'dist/index.html'), page('<script defer src="./main.js"></script>'));
      return stats.toString({ all: false, warnings: true, errors: true });
    },
  },
  esbuild: {
    shipsWasm: false,
    async build(app) {
      const { build } = await use('esbuild/lib/main.js');
      const result = await build({
        entryPoints: [join(app, 'main.js')], bundle: true, format: 'esm', outdir: join(app, 'dist'), logLevel: 'silent',
      });
      writeFileSync(join(app, 'dist/index.html'), page('<script type="module" src="./main.js"></script>'));
      return [...result.warnings, ...result.errors].map((w) => w.text).join('\n');
    },
  },
  rollup: {
    shipsWasm: false,
    async build(app) {
      const { rollup } = await use('rollup/dist/es/rollup.js');
      const { nodeResolve } = await use('@rollup/plugin-node-resolve/dist/es/index.js');
      const said = [];
      const bundle = await rollup({ input: join(app, 'main.js'), plugins: [nodeResolve({ browser: true })], onwarn: (w) => said.push(w.message) });
      await bundle.write({ dir: join(app, 'dist'), format: 'es' });
      await bundle.close();
      writeFileSync(join(app, 'dist/index.html'), page('<script type="module" src="./main.js"></script>'));
      return said.join('\n');
    },
  },
};

let chromium;
const served = [];
before(async () => { chromium = await launchChromium(); });
after(async () => {
  await chromium?.close();
  for (const server of served) await server.close();
});

// What the page at `url` shows: the batch, or the message it got.
async function shown(url) {
  const tab = await chromium.browser.newPage();
  try {
    await tab.goto(url);
    await tab.waitForSelector('body[data-ready]');
    return {
      ready: await tab.$eval('body', (b) => b.dataset.ready),
      names: await tab.$$eval('#names li', (items) => items.map((li) => li.textContent)),
    };
  } finally {
    await tab.close();
  }
}

for (const [name, bundler] of Object.entries(bundlers)) {
  describe(name, () => {
    let app;
    let said;
    before(async () => {
      assert.ok(existsSync(tools), 'the npm tools are missing: run npm ci --prefix web');
      app = installPackage(`sorvane-${name}-app-`);
      writeFileSync(join(app, 'main.js'), MAIN);
      said = await bundler.build(app);
    });

    test('builds the app with no configuration and no warning', () => {
      assert.doesNotMatch(said, /warn|externalized|\(!\)|error/i, said);
      const wasm = readdirSync(join(app, 'dist'), { recursive: true }).filter((f) => f.endsWith('.wasm'));
      assert.equal(wasm.length !== 0, bundler.shipsWasm, `.wasm files built: ${wasm.join(', ') || 'none'}`);
    });

    test('the built page shows the batch of sorvane-cli --seed 7', async () => {
      const server = await serveSite(join(app, 'dist'));
      served.push(server);
      if (!bundler.shipsWasm) {
        const missing = await shown(server.url);
        assert.equal(missing.ready, `SorvaneError: Cannot load the engine from ${server.url}engine.wasm: 404 Not Found; ` +
          'serve engine.wasm from the package there (a bundler that does not copy it needs it copied beside the bundle), ' +
          'or pass loadSorvane({ wasm })');
        copyFileSync(join(app, 'node_modules/sorvane/engine.wasm'), join(app, 'dist/engine.wasm'));
      }
      const expected = runCli(['--seed', '7']);
      assert.ok(expected.ok, expected.message);
      assert.deepEqual(await shown(server.url), { ready: 'yes', names: expected.names });
    });
  });
}

test('a bundle that is not an ES module, with no address to find the .wasm by, says to pass it', async () => {
  const app = installPackage('sorvane-iife-app-');
  writeFileSync(join(app, 'main.js'), MAIN);
  const { build } = await use('esbuild/lib/main.js');
  await build({ entryPoints: [join(app, 'main.js')], bundle: true, format: 'iife', outdir: join(app, 'dist'), logLevel: 'silent' });
  writeFileSync(join(app, 'dist/index.html'), page('<script defer src="./main.js"></script>'));
  // Beside the bundle, where an ES module would find it.
  copyFileSync(join(app, 'node_modules/sorvane/engine.wasm'), join(app, 'dist/engine.wasm'));
  const server = await serveSite(join(app, 'dist'));
  served.push(server);
  assert.deepEqual(await shown(server.url), {
    ready: 'SorvaneError: Cannot tell where engine.wasm is: this module has no import.meta.url (a bundle that is not an ES module?); ' +
      'serve engine.wasm from the package and pass loadSorvane({ wasm: itsUrl })',
    names: [],
  });
});
