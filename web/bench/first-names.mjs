// How long the page takes from the start of navigation to its first ten names in the fields,
// in headless Chromium on this machine: the page marks the moment it has filled them.
// Usage: node web/bench/first-names.mjs [runs]   (SORVANE_WEB_SITE: the built site)
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../test/browser/browser.mjs';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const SITE = process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site');
const RUNS = Number(process.argv[2] ?? 30);

// Served as scripts/web.sh serves it, by Python's http.server in a process of its own.
const server = await servePython(SITE);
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

async function firstNames(cached) {
  const page = await chromium.browser.newPage();
  await page.setCacheEnabled(cached);
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(`${server.url}?seed=2`);
  await page.waitForSelector('body[data-state="ready"]');
  const times = await page.evaluate(async () => ({
    names: performance.getEntriesByName('sorvane:first-names')[0].startTime,
    // The first paint may come after the names are in their fields.
    paint: await new Promise((painted) => {
      new PerformanceObserver((entries) => {
        const first = entries.getEntriesByName('first-contentful-paint')[0];
        if (first) painted(first.startTime);
      }).observe({ type: 'paint', buffered: true });
    }),
  }));
  await page.close();
  return times;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
}

try {
  await firstNames(true);  // the browser's own start-up is not the page's
  for (const [label, cached] of [['no cache', false], ['cached', true]]) {
    const runs = [];
    for (let i = 0; i < RUNS; ++i) runs.push(await firstNames(cached));
    console.log(`${label.padEnd(8)} first names: ${summary(runs.map((r) => r.names))}`);
    console.log(`${label.padEnd(8)} first paint: ${summary(runs.map((r) => r.paint))}`);
  }
} finally {
  await chromium.close();
  await server.close();
}
