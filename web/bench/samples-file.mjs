// The longest the page stops answering while it opens a 20 MB sample file and Get counts it,
// as the browser's long tasks give it, and how long until the list shows and the weights
// change. Usage: node web/bench/samples-file.mjs [megabytes]
//   (SORVANE_WEB_SITE: the built site; SORVANE_WEB_SINGLE: the single file)
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from '../test/browser/browser.mjs';
import { serveSite } from '../test/browser/serve.mjs';
import { madeUpNames } from '../test/browser/lists.mjs';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const SITE = process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site');
const SINGLE = resolve(process.env.SORVANE_WEB_SINGLE ?? join(ROOT, 'build/web/sorvane.html'));
const MEGABYTES = Number(process.argv[2] ?? 20);

const scratch = await mkdtemp(join(tmpdir(), 'sorvane-samples-bench-'));
const file = join(scratch, 'names.txt');
await writeFile(file, madeUpNames(MEGABYTES << 20));
const server = await serveSite(SITE);
const chromium = await launchChromium();

async function measure(url) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-state="ready"]');
  await page.click('#Image5');
  await page.click('#tab2');
  await new Promise((resolve) => setTimeout(resolve, 500));  // the settings window is drawn
  // From here on only the file: its opening, counting and Get.
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((entries) => {
      for (const task of entries.getEntries()) window.longest = Math.max(window.longest, task.duration);
    }).observe({ type: 'longtask' });
  });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#Form2-BitBtn13')]);
  const opened = Date.now();
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('Form2-Memo2').readOnly, { polling: 10, timeout: 120000 });
  const shown = Date.now() - opened;
  const before = await page.$$eval('#TabSheet2 input[type="range"]', (all) => all.map((s) => s.value).join());
  await page.click('#Form2-BitBtn9');
  const after = await page.$$eval('#TabSheet2 input[type="range"]', (all) => all.map((s) => s.value).join());
  await new Promise((resolve) => setTimeout(resolve, 200));  // a long task is reported once it ends
  const longest = await page.evaluate(() => window.longest);
  await context.close();
  return { shown, longest, changed: before !== after };
}

try {
  for (const [what, url] of [['served page', `${server.url}?seed=2`], ['single file', `${pathToFileURL(SINGLE).href}?seed=2`]]) {
    const { shown, longest, changed } = await measure(url);
    console.log(`${what}: ${MEGABYTES} MB list shown after ${shown} ms; longest task ${longest.toFixed(0)} ms `
      + `(none over 50 ms is 0); Get ${changed ? 'changed' : 'did not change'} the weights`);
  }
} finally {
  await chromium.close();
  await server.close();
  await rm(scratch, { recursive: true, force: true });
}
