// How long the page takes from the start of navigation to its first ten names in the fields,
// in headless Chromium on this machine: the page marks the moment it has filled them. Beside
// it, in the same run and from the same server, the first paint of a trivial static page,
// and the single file opened from disk.
// Usage: node web/bench/first-names.mjs [runs]
//   (SORVANE_WEB_SITE: the built site; SORVANE_WEB_SINGLE: the single file)
import { spawn } from 'node:child_process';
import { mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from '../test/browser/browser.mjs';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const SITE = resolve(process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site'));
const SINGLE = resolve(process.env.SORVANE_WEB_SINGLE ?? join(ROOT, 'build/web/sorvane.html'));
const RUNS = Number(process.argv[2] ?? 30);

// Served as scripts/web.sh serves it, by Python's http.server in a process of its own, from
// a folder that holds the site and a trivial page beside it.
const served = await mkdtemp(join(tmpdir(), 'sorvane-first-names-'));
await symlink(SITE, join(served, 'site'));
await writeFile(join(served, 'trivial.html'),
  '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Trivial</title></head><body><p>Ten names</p></body></html>\n');
const server = await servePython(served);
const chromium = await launchChromium();

async function freePort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

async function servePython(root) {
  const port = await freePort();
  const child = spawn('/usr/bin/python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, String(port)],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(url);
      break;
    } catch (error) {
      if (i === 100) throw new Error(`http.server did not start on port ${port}`, { cause: error });
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return { url, close: async () => child.kill() };
}

function firstPaint() {
  return new Promise((painted) => {
    new PerformanceObserver((entries) => {
      const first = entries.getEntriesByName('first-contentful-paint')[0];
      if (first) painted(first.startTime);
    }).observe({ type: 'paint', buffered: true });
  });
}

// One visit to `url`; a cold one in a fresh browser context, which has no cache and no
// service worker, a warm one in `context`, which has visited it before.
async function visit(url, { names, context = null }) {
  const own = context ?? await chromium.browser.createBrowserContext();
  const page = await own.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url);
  if (names) await page.waitForSelector('body[data-state="ready"]');
  const time = names
    ? await page.evaluate(() => performance.getEntriesByName('sorvane:first-names')[0].startTime)
    : await page.evaluate(firstPaint);
  await page.close();
  if (!context) await own.close();
  return time;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
}

try {
  const page = `${server.url}site/?seed=2`;
  const single = `${pathToFileURL(SINGLE).href}?seed=2`;
  await visit(page, { names: true });  // the browser's own start-up is not the page's
  const warm = await chromium.browser.createBrowserContext();
  await visit(page, { names: true, context: warm });
  await new Promise((resolve) => setTimeout(resolve, 500));  // its service worker installs
  const runs = { trivial: [], cold: [], warm: [], single: [] };
  // Interleaved, so that a slower moment of the machine falls on all of them alike.
  for (let i = 0; i < RUNS; ++i) {
    runs.trivial.push(await visit(`${server.url}trivial.html`, { names: false }));
    runs.cold.push(await visit(page, { names: true }));
    runs.warm.push(await visit(page, { names: true, context: warm }));
    runs.single.push(await visit(single, { names: true }));
  }
  console.log(`trivial page, first paint (cold):   ${summary(runs.trivial)}`);
  console.log(`page, first names (cold):           ${summary(runs.cold)}`);
  console.log(`page, first names (after a visit):  ${summary(runs.warm)}`);
  console.log(`single file, first names:           ${summary(runs.single)}`);
  console.log(`medians: page cold / trivial paint = ${(median(runs.cold) / median(runs.trivial)).toFixed(2)}x, `
    + `single file / page cold = ${(median(runs.single) / median(runs.cold)).toFixed(2)}x`);
  await warm.close();
} finally {
  await chromium.close();
  await server.close();
  await rm(served, { recursive: true, force: true });
}
