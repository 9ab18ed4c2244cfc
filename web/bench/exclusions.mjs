// A press of "new names" with a long exclusion list on the page against sorvane-cli's whole
// run with the same list as --exclude, and the longest the page stops answering meanwhile.
// The list is made-up words of 7 to 12 letters, so that most names pass it.
// Usage: node web/bench/exclusions.mjs [megabytes] [presses]
//   (SORVANE_WEB_SITE: the built site; SORVANE_CLI: the command line)
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../test/browser/browser.mjs';
import { serveSite } from '../test/browser/serve.mjs';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const SITE = process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site');
const CLI = process.env.SORVANE_CLI ?? join(ROOT, 'build/release/cli/sorvane-cli');
const MEGABYTES = Number(process.argv[2] ?? 3.8);
const PRESSES = Number(process.argv[3] ?? 5);

function madeUpWords(bytes) {
  const letters = [...'abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя'];
  const lines = [];
  let size = 0;
  for (let x = 11; size < bytes;) {
    let word = '';
    for (let n = 0; n < 7 + (x % 6); ++n) {
      x = (x * 1103515245 + 12345) % 2147483648;
      word += letters[(x >> 8) % letters.length];
    }
    lines.push(word);
    size += Buffer.byteLength(word) + 1;
  }
  return `${lines.join('\n')}\n`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const scratch = await mkdtemp(join(tmpdir(), 'sorvane-exclusions-bench-'));
const list = madeUpWords(MEGABYTES * (1 << 20));
const file = join(scratch, 'exclude.txt');
await writeFile(file, list);

// The command line: a whole process, its list read and its filter built each time.
const cliTimes = [];
for (let i = 0; i < PRESSES; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(CLI, ['--seed', String(i), '--exclude', file], { stdio: ['ignore', 'ignore', 'inherit'] });
  cliTimes.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await serveSite(SITE);
const chromium = await launchChromium();
try {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${server.url}?seed=2`);
  await page.waitForSelector('body[data-state="ready"]');
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((entries) => {
      for (const task of entries.getEntries()) window.longest = Math.max(window.longest, task.duration);
    }).observe({ type: 'longtask' });
  });
  // The list opened from its file, as a user opens it.
  await page.click('#openFilters');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#filterOpenExcluded')]);
  const opening = Date.now();
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('filterExcluded').value !== '', { polling: 10, timeout: 60000 });
  const opened = Date.now() - opening;
  await new Promise((resolve) => setTimeout(resolve, 1000));  // the list stored, a piece a task
  const longestOpening = await page.evaluate(() => window.longest);
  await page.evaluate(() => { window.longest = 0; });
  const pageTimes = [];
  for (let i = 0; i < PRESSES; ++i) {
    pageTimes.push(await page.evaluate(async () => {
      const button = document.getElementById('BitBtn1');
      const start = performance.now();
      button.click();
      while (button.hasAttribute('aria-busy')) await new Promise((resolve) => setTimeout(resolve, 1));
      return performance.now() - start;
    }));
  }
  await new Promise((resolve) => setTimeout(resolve, 200));  // a long task is reported once it ends
  const longest = await page.evaluate(() => window.longest);
  const errors = await page.evaluate(() => document.getElementById('errorBox').open);
  await context.close();
  const [first, ...rest] = pageTimes;
  console.log(`${MEGABYTES} MB exclusion list, ${list.split('\n').length - 1} lines: opened in ${opened} ms, `
    + `longest task then ${longestOpening.toFixed(0)} ms`);
  console.log(`sorvane-cli whole run: median ${median(cliTimes).toFixed(0)} ms (${cliTimes.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`page: first press ${first.toFixed(0)} ms (the list built), then median ${median(rest).toFixed(0)} ms `
    + `(${rest.map((t) => t.toFixed(0)).join(', ')}); longest task ${longest.toFixed(0)} ms (none over 50 ms is 0)`
    + `${errors ? '; THE PAGE SHOWED AN ERROR' : ''}`);
  console.log(`first press / command line: ${(first / median(cliTimes)).toFixed(2)}; `
    + `later presses / command line: ${(median(rest) / median(cliTimes)).toFixed(2)}`);
} finally {
  await chromium.close();
  await server.close();
  await rm(scratch, { recursive: true, force: true });
}
