// The web page in a real browser, read the way a screen reader reads it: every name the page
// shows must be the command-line tool's for the same seed and weights.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { writeServiceWorker } from '../../site/build.mjs';
import { launchChromium } from './browser.mjs';
import { serveSite } from './serve.mjs';
import { madeUpNames } from './lists.mjs';

const ROOT = resolve(fileURLToPath(new URL('../../..', import.meta.url)));
const SITE = process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site');
const CLI = process.env.SORVANE_CLI ?? join(ROOT, 'build/release/cli/sorvane-cli');
const SCREENSHOTS = process.env.SORVANE_WEB_SCREENSHOTS ?? join(ROOT, 'build/web/screenshots');
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const FIELD_NAMES = [
  ...[1, 2, 3, 4, 5].map((k) => `Русское имя ${k} / Russian name ${k}`),
  ...[1, 2, 3, 4, 5].map((k) => `Английское имя ${k} / English name ${k}`),
];
const NEW_NAMES = 'Новые имена / New names';
const SETTINGS = 'Настройки / Settings';
const ENG_TAB = 'ENG: английские буквы / English letters';
const RUS_TAB = 'RUS: русские буквы / Russian letters';
// The filters window's controls, by their names.
const FILTERS = 'Фильтры / Filters';
const FILTER = {
  unique: 'Без повторов в пачке / No repeats in a batch',
  clean: 'Без грубых слов / No rude words',
  min: 'Не короче, букв / Shortest, letters',
  max: 'Не длиннее, букв / Longest, letters',
  start: 'Начало / Starts with',
  end: 'Конец / Ends with',
  gender: 'Род / Gender',
  exclude: 'Исключить имена, содержащие строку / Leave out names holding a line',
  open: 'Открыть список исключений / Open a list of exclusions',
  reset: 'Без фильтров / No filters',
  close: 'Закрыть фильтры / Close filters',
};
const FILTERS_OFF = 'Фильтров нет / No filters';
const FILTERS_ON = 'Фильтры включены: новые имена проходят их / Filters on: new names pass them';
const WIDE = { width: 1280, height: 800 };
const PHONE = { width: 360, height: 740 };
const SMALL_PHONE = { width: 320, height: 568 };
const SCREENS = [WIDE, { width: 768, height: 1024 }, PHONE, SMALL_PHONE];

let server;
let chromium;
let scratch;

before(async () => {
  for (const [what, path] of [['the built site', join(SITE, 'index.html')], ['sorvane-cli', CLI]])
    assert.ok(existsSync(path), `${what} is missing at ${path}; build it first (scripts/build.sh web, scripts/build.sh)`);
  server = await serveSite(SITE);
  chromium = await launchChromium();
  scratch = await mkdtemp(join(tmpdir(), 'sorvane-page-test-'));
});

after(async () => {
  await chromium?.close();
  await server?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

// ---- The command line ----

function cli(...args) {
  return execFileSync(CLI, args, { encoding: 'utf8' }).split('\n').slice(0, -1);
}

let scratchFiles = 0;
async function scratchFile(name, content) {
  const path = join(scratch, `${++scratchFiles}-${name}`);
  await writeFile(path, content);
  return path;
}

// The 59 weights the command line ends with after `args`, as its saved file gives them.
async function cliWeights(...args) {
  const saved = join(scratch, `${++scratchFiles}-weights.svs`);
  cli('--seed', '0', ...args, '--save', saved);
  return (await readFile(saved, 'latin1')).split('\r\n').slice(0, -1).map(Number);
}

// ---- The page ----

// A fresh page at `query`, ready with its first names; `problems` collects every console
// error, uncaught exception and failed or refused request, and `requests` every address.
// `base` is the page's address (the test server's site by default), `context` the browser
// context it opens in.
// The page remembers its last visit in the browser's storage, which the tests' pages share:
// each starts as a first visit, unless `fresh` is false; a reload of it is the same visit.
async function openPage(query = '', viewport = WIDE, { base = server.url, context = chromium.browser, fresh = true } = {}) {
  const page = await context.newPage();
  if (fresh) {
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('sorvane-test-visit') !== null) return;
      sessionStorage.setItem('sorvane-test-visit', '1');
      localStorage.clear();
    });
  }
  page.problems = [];
  page.requests = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => page.problems.push(`failed: ${request.url()}`));
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400) page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.setViewport(viewport);
  await page.goto(base + query);
  await page.waitForSelector('body[data-state="ready"]');
  return page;
}

function control(page, name) {
  return page.waitForSelector(`::-p-aria(${name})`, { timeout: 5000 });
}

// Focuses the control the way a keyboard user reaches it, then presses `key` there.
// New names with filters are made aside; the button is busy until they are shown.
async function press(page, name, key = 'Enter') {
  await (await control(page, name)).focus();
  await page.keyboard.press(key);
  if (name === NEW_NAMES) await page.waitForSelector('#BitBtn1:not([aria-busy])');
}

function axNodes(root, out = []) {
  if (!root) return out;
  out.push(root);
  for (const child of root.children ?? []) axNodes(child, out);
  return out;
}

// The ten fields' text, read through the accessibility tree by the fields' names.
async function shownNames(page) {
  const nodes = axNodes(await page.accessibility.snapshot());
  return FIELD_NAMES.map((name) => {
    const field = nodes.find((node) => node.name === name);
    assert.ok(field, `no control named "${name}"`);
    assert.equal(field.role, 'textbox');
    return field.value ?? '';
  });
}

// The batch shown and the seed and weights its link gives.
async function shownBatch(page) {
  const names = await shownNames(page);
  const link = new URL(await page.$eval('#shownLink', (a) => a.href));
  const weights = link.searchParams.has('w') ? link.searchParams.get('w').split(',').map(Number) : Array(59).fill(10);
  return { names, seed: link.searchParams.get('seed'), weights, link: link.href };
}

async function openSettings(page) {
  if ((await page.$eval('#Form2', (form) => form.hidden))) await press(page, SETTINGS);
}

async function openFilters(page) {
  if ((await page.$eval('#FiltersDialog', (panel) => panel.hidden))) await press(page, FILTERS);
}

// Replaces what the control named `name` holds with `text`, typed.
async function typeInto(page, name, text) {
  await (await control(page, name)).focus();
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

// Each sample list as [its number of names, the first, the last], one name a line.
async function shownLists(page) {
  return page.$$eval('#Form2-Memo1, #Form2-Memo2', (lists) => lists.map((list) => {
    const lines = list.value.split('\n').filter((line) => line !== '');
    return [lines.length, lines[0], lines.at(-1)];
  }));
}

async function errorBoxText(page) {
  return page.$eval('#errorBox', (box) => (box.open ? document.getElementById('errorText').textContent : null));
}

function noProblems(page) {
  assert.deepEqual(page.problems, [], 'the page reported problems');
}

// ---- Tests ----

describe('names', () => {
  test('?seed=N shows the first batch of sorvane-cli --seed N, with the window caption and no error', async () => {
    for (const seed of ['2', '0', '4294967295']) {
      const page = await openPage(`?seed=${seed}`);
      assert.deepEqual(await shownNames(page), cli('--seed', seed), `seed ${seed}`);
      assert.equal(await page.title(), `Sorvane ${cli('--version')[0].split(' ').at(-1)}`);
      noProblems(page);
      // Nothing from another site, and nothing needed from this one once loaded.
      for (const url of page.requests) assert.ok(url.startsWith(server.url) || /^(data|blob):/.test(url), url);
      await page.close();
    }
  });

  // The windows' pictures are drawn in the page itself, so the first names wait for no
  // picture file; drawn so, they keep what they say to a screen reader.
  test('the main window fetches no picture, and its named pictures keep their names', async () => {
    const page = await openPage('?seed=2');
    const pictures = page.requests.filter((url) => /\/images\//.test(url) && !url.endsWith('/images/sorvane.svg'));
    assert.deepEqual(pictures, []);
    const nodes = axNodes(await page.accessibility.snapshot());
    for (const name of ['Значок Sorvane / Sorvane logo', 'Флаг России: русские имена / Russian flag: Russian names',
      'Флаг США: английские имена / US flag: English names'])
      assert.equal(nodes.find((node) => node.name === name)?.role, 'image', name);
    // Drawn, not an empty box: every picture in sight has ink inside its box.
    const empty = await page.$$eval('svg', (all) => all.filter((svg) => svg.getClientRects().length > 0
      && svg.getBBox().width * svg.getBBox().height === 0).map((svg) => svg.outerHTML.slice(0, 60)));
    assert.deepEqual(empty, []);
    noProblems(page);
    await page.close();
  });

  test('the button gives the next batches, by Enter and by Space, and the link shows the batch again', async () => {
    const page = await openPage('?seed=2');
    const batches = cli('--seed', '2', '--batches', '3');
    const [first, second, third] = [0, 10, 20].map((at) => batches.slice(at, at + 10));
    assert.deepEqual((await shownBatch(page)).names, first);
    await press(page, NEW_NAMES, 'Enter');
    const shown = await shownBatch(page);
    assert.deepEqual(shown.names, second);
    assert.deepEqual(cli('--seed', shown.seed), second, 'the link seed starts the shown batch');
    await press(page, NEW_NAMES, 'Space');
    assert.deepEqual(await shownNames(page), third);

    const again = await openPage(new URL(shown.link).search);
    assert.deepEqual(await shownNames(again), second);
    noProblems(page);
    noProblems(again);
    await Promise.all([page.close(), again.close()]);
  });

  test('the link of a batch made with other weights gives a page with those weights and names', async () => {
    const page = await openPage('?seed=23');
    await openSettings(page);
    await press(page, 'Шипящие / Hissing');
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.deepEqual(shown.weights, await cliWeights('--preset', 'hiss'));

    const again = await openPage(new URL(shown.link).search);
    assert.deepEqual(await shownNames(again), shown.names);
    await openSettings(again);
    const slider = async (name) => axNodes(await again.accessibility.snapshot()).find((node) => node.name === name);
    assert.equal((await slider('Вес буквы Б / Weight of letter Б')).value, 0);
    assert.equal((await slider('Вес буквы Ж / Weight of letter Ж')).value, 100);
    await press(again, NEW_NAMES);
    assert.deepEqual((await shownBatch(again)).weights, shown.weights, 'the next batch keeps them');
    noProblems(again);
    await Promise.all([page.close(), again.close()]);
  });

  test('after loading, new batches need no network', async () => {
    const page = await openPage('?seed=5');
    await page.setOfflineMode(true);
    await press(page, NEW_NAMES);
    assert.deepEqual(await shownNames(page), cli('--seed', '5', '--batches', '2').slice(10));
    await page.close();
  });

  test('copy all names puts the ten names on the clipboard, one a line', async () => {
    const page = await openPage('?seed=3');
    await chromium.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await press(page, 'Копировать все имена / Copy all names');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, cli('--seed', '3').map((name) => `${name}\n`).join(''));
    await page.close();
  });
});

// ---- Remembering ----

describe('the page remembers', () => {
  // A reload and the page's plain address (the installed app's start) are both the same
  // visit going on; a link to another batch is not.
  test('a reload or the plain address shows the batch again and new names go on with the stream', async () => {
    const batches = cli('--seed', '61', '--batches', '4');
    const page = await openPage('?seed=61');
    await press(page, NEW_NAMES);
    await press(page, NEW_NAMES);
    assert.deepEqual(await shownNames(page), batches.slice(20, 30));
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    assert.deepEqual(await shownNames(page), batches.slice(20, 30), 'after a reload');
    await press(page, NEW_NAMES);
    assert.deepEqual(await shownNames(page), batches.slice(30, 40), 'the next batch after a reload');

    const app = await openPage('', WIDE, { fresh: false });
    assert.deepEqual(await shownNames(app), batches.slice(30, 40), 'the plain address');
    const other = await openPage('?seed=62', WIDE, { fresh: false });
    assert.deepEqual(await shownNames(other), cli('--seed', '62'), 'a link to another batch');
    noProblems(page);
    await Promise.all([page.close(), app.close(), other.close()]);
  });

  test('weights, filters not yet used, the open page and windows survive a reload', async () => {
    const page = await openPage('?seed=63');
    await openSettings(page);
    await press(page, 'Шипящие / Hissing');
    await press(page, ENG_TAB, 'Enter');
    await openFilters(page);
    await typeInto(page, FILTER.end, 'а a');
    await press(page, FILTER.clean, 'Space');
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    assert.deepEqual(await shownNames(page), cli('--seed', '63'), 'the batch shown stays the one made');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('Form2').hidden, document.getElementById('FiltersDialog').hidden,
      document.getElementById('tab2').getAttribute('aria-selected'), document.getElementById('filterEndsWith').value,
      document.getElementById('filterClean').checked]), [false, false, 'true', 'а a', true]);
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    const args = ['--preset', 'hiss', '--ends-with', 'а', '--ends-with', 'a', '--clean'];
    assert.deepEqual(shown.weights, await cliWeights('--preset', 'hiss'));
    assert.deepEqual(shown.names, cli('--seed', shown.seed, ...args));
    noProblems(page);
    await page.close();
  });

  test('start afresh gives the starting weights, no filters and a new stream', async () => {
    const page = await openPage('?seed=64&min=4&w=' + Array(59).fill(5).join(','));
    await press(page, 'Начать заново / Start afresh');
    await page.waitForSelector('#BitBtn1:not([aria-busy])');
    const shown = await shownBatch(page);
    assert.deepEqual(shown.weights, Array(59).fill(10));
    assert.notEqual(shown.seed, '64');
    assert.deepEqual(shown.names, cli('--seed', shown.seed));
    assert.equal(new URL(shown.link).search, `?seed=${shown.seed}`);
    assert.equal(await page.$eval('#filterState', (state) => state.textContent), FILTERS_OFF);
    await page.close();
  });

  test('a link holds an exclusion list while the address stays short, and otherwise the list stays on this device', async () => {
    const page = await openPage('?seed=65');
    await openFilters(page);
    await typeInto(page, FILTER.exclude, 'qq\nшщ');
    await press(page, NEW_NAMES);
    assert.match((await shownBatch(page)).link, /&exclude=qq&exclude=/);
    assert.equal(await page.$eval('#linkNote', (note) => note.hidden), true);

    const list = `${Array.from({ length: 400 }, (_, i) => `zz${i}q`).join('\n')}\n`;
    await page.$eval('#filterExcluded', (area, text) => {
      area.value = text;
      area.dispatchEvent(new Event('input', { bubbles: true }));
    }, list);
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.ok(shown.link.length <= 2000, `${shown.link.length} characters`);
    assert.ok(!shown.link.includes('exclude=zz'));
    assert.equal(await page.$eval('#linkNote', (note) => note.hidden), false);
    const args = ['--exclude', await scratchFile('kept-list.txt', list)];
    assert.deepEqual(shown.names, cli('--seed', shown.seed, ...args));
    // The same device opens the link with its list; the reload goes on with it.
    const again = await openPage(new URL(shown.link).search, WIDE, { fresh: false });
    assert.deepEqual(await shownNames(again), shown.names);
    await press(again, NEW_NAMES);
    const next = await shownBatch(again);
    assert.deepEqual(next.names, cli('--seed', next.seed, ...args));
    await Promise.all([page.close(), again.close()]);
    // Another device has no list to use, and says so.
    const elsewhere = await openPage(new URL(shown.link).search);
    assert.match(await errorBoxText(elsewhere), /stays on the device it was made on/);
    await elsewhere.close();
  });
});

describe('kept names', () => {
  test('the star and Ctrl+K keep names that survive a reload, copied, saved and cleared', async () => {
    const page = await openPage('?seed=66');
    await chromium.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const names = cli('--seed', '66');
    await press(page, 'Отметить русское имя 2 / Keep Russian name 2', 'Space');
    await (await control(page, FIELD_NAMES[7])).focus();
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyK');
    await page.keyboard.up('Control');
    await press(page, NEW_NAMES);
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    await press(page, 'Отмеченные / Kept (2)');
    assert.equal(await page.$eval('#keptList', (list) => list.value), `${names[1]}\n${names[7]}`);
    await press(page, 'Копировать / Copy');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${names[1]}\n${names[7]}\n`);

    const downloads = join(scratch, 'kept-downloads');
    await mkdir(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolveDone) => cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') resolveDone(); }));
    await press(page, 'Сохранить / Save');
    await done;
    assert.equal(await readFile(join(downloads, 'sorvane-names.txt'), 'utf8'), `${names[1]}\r\n${names[7]}\r\n`);

    await press(page, 'Очистить / Clear');
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    assert.equal(await page.$eval('#keptList', (list) => list.value), '');
    noProblems(page);
    await page.close();
  });

  test('names are read-only, and a tap copies one', async () => {
    const page = await openPage('?seed=67');
    await chromium.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await (await control(page, FIELD_NAMES[0])).click();
    await page.keyboard.type('x');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), cli('--seed', '67')[0]);
    assert.deepEqual(await shownNames(page), cli('--seed', '67'));
    await page.close();
  });
});

describe('a batch the filters refuse', () => {
  // A filter no name meets makes the engine try a million names, which it does aside: the
  // page answers meanwhile, and the names stay.
  test('an unmeetable length keeps the batch, says why in both languages, and no task runs over 100 ms', async () => {
    const page = await openPage('?seed=68');
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => Math.round(e.duration))))
        .observe({ type: 'longtask' });
    });
    await openFilters(page);
    await typeInto(page, FILTER.min, '20');
    await press(page, NEW_NAMES);
    assert.equal(await errorBoxText(page), 'Русские имена: 1000000 имён подряд не прошли фильтры / '
      + 'Russian names: 1000000 names in a row failed the filters.\nИмена остались прежними / The names stay as they were.');
    await page.keyboard.press('Enter');
    const kept = await shownBatch(page);
    assert.deepEqual([kept.names, kept.seed], [cli('--seed', '68'), '68']);
    await typeInto(page, FILTER.end, 'zzz');
    await typeInto(page, FILTER.min, '');
    await press(page, NEW_NAMES);
    assert.match(await errorBoxText(page), /English names: 1000000 names in a row failed the filters/);
    await page.keyboard.press('Enter');
    assert.deepEqual(await shownNames(page), cli('--seed', '68'));
    assert.deepEqual(await page.evaluate(() => window.longTasks.filter((ms) => ms > 100)), []);
    noProblems(page);
    await page.close();
  });
});

const ODD_SVS = ['150', '', '25 extra', '-5', '$1F', ...Array.from({ length: 30 }, (_, i) => String((i * 37) % 101))].join('\r\n');

// Each setting changes the weights as the command line's options do; the next batch and the
// link's weights must then be the command line's for those options.
describe('settings give the names of the same command-line options', () => {
  const SAMPLE_NAMES = 'Xavier\nzoe\nQUINN\r\nЁлка';
  const operations = [
    {
      what: 'a slider moved by the keyboard',
      cli: async () => ['--load', await scratchFile('a.svs', ['98', ...Array(58).fill('10')].join('\n'))],
      act: async (page) => {
        await press(page, 'Вес буквы А / Weight of letter А', 'End');
        await page.keyboard.press('ArrowLeft');
        await page.keyboard.press('ArrowLeft');
        assert.equal(await page.$eval('#Form2-TrackBar1', (s) => s.closest('.letter-row').querySelector('.value').textContent), '98');
      },
    },
    // A preset also fills both sample lists with its names, which Get then counts.
    ...[
      ['equal', 'Все буквы поровну / Every letter equally', [4, 'аеёиоуыэюя', 'нпрстфхцчшщ'], [3, 'aeiouy', 'npqrstvwxz']],
      ['names', 'Частые имена / Common first names', [90, 'Александр', 'Ярослав'], [190, 'Aaliyah', 'Zoe']],
      ['hiss', 'Шипящие / Hissing', [4, 'аеёиоуыэюя', 'чшщ'], [2, 'aeiouy', 'cfhjpstvwz']],
      ['lala', 'Гласные и Л / Vowels and L', [2, 'аеёиоуыэюя', 'л'], [2, 'aeiouy', 'l']],
    ].map(([preset, button, ru, en]) => ({
      what: `the preset ${preset}`,
      cli: async () => ['--preset', preset],
      act: async (page) => {
        await press(page, button, 'Space');
        assert.deepEqual(await shownLists(page), [ru, en], 'sample lists');
      },
    })),
    {
      what: 'Get on both pages',
      cli: async () => ['--samples-ru', await scratchFile('ru.txt', 'Барбос\nБобик\nРекс\nШарик'),
        '--samples-en', await scratchFile('en.txt', SAMPLE_NAMES)],
      act: async (page) => {
        await press(page, 'Получить/Get: русские веса из списка / Russian weights from the list');
        await press(page, ENG_TAB, 'Enter');
        const list = await control(page, 'Список английских имён / English names list');
        await list.evaluate((area, text) => { area.value = text; }, SAMPLE_NAMES);
        await press(page, 'Получить/Get: английские веса из списка / English weights from the list', 'Space');
      },
    },
    {
      what: 'scale with each page\'s factor',
      cli: async () => ['--preset', 'names', '--scale-ru', '0.5', '--scale-en', '2.5'],
      act: async (page) => {
        await press(page, 'Частые имена / Common first names');
        await press(page, 'Умножить русские веса на N / Multiply the Russian weights by N');
        await press(page, ENG_TAB, 'Enter');
        const factor = await control(page, 'Множитель N / Factor N');
        await factor.click({ count: 3 });
        await page.keyboard.type('2.5');
        await press(page, 'Умножить английские веса на N / Multiply the English weights by N');
      },
    },
    ...[
      ['clamped, blank lines, trailing words, hex, short', ODD_SVS],
      ['its values ending just inside the first MiB', `${' '.repeat((1 << 20) - 200)}${'7\r\n'.repeat(59)}`],
    ].map(([kind, content]) => ({
      what: `a .svs file loaded (${kind})`,
      cli: async () => ['--load', await scratchFile('chosen.svs', content)],
      act: async (page) => {
        const chosen = await scratchFile('chosen.svs', content);
        const before = await page.$eval('#Form2-TrackBar1', (slider) => slider.value);
        const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, 'Загрузить веса / Load weights')]);
        await chooser.accept([chosen]);
        await page.waitForFunction((old) => document.getElementById('Form2-TrackBar1').value !== old, {}, before);
      },
    })),
  ];

  for (const { what, cli: cliArgs, act } of operations) {
    test(what, async () => {
      const page = await openPage('?seed=11');
      await openSettings(page);
      await act(page);
      await press(page, NEW_NAMES);
      const shown = await shownBatch(page);
      const args = await cliArgs();
      assert.deepEqual(shown.weights, await cliWeights(...args), 'weights');
      assert.deepEqual(shown.names, cli('--seed', shown.seed, ...args), 'names');
      assert.equal(await errorBoxText(page), null);
      noProblems(page);
      await page.close();
    });
  }

  test('save downloads the weights as the command line saves them, and they load back', async () => {
    const page = await openPage('?seed=13');
    const downloads = join(scratch, 'downloads');
    await mkdir(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolveDone) => cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') resolveDone(); }));
    await openSettings(page);
    await press(page, 'Шипящие / Hissing');
    await press(page, 'Вес буквы Щ / Weight of letter Щ', 'Home');
    await press(page, 'Сохранить веса / Save weights', 'Space');
    await done;
    const saved = await readFile(join(downloads, 'sorvane.svs'));
    const expected = join(scratch, 'expected.svs');
    cli('--seed', '0', '--load', await scratchFile('hiss-no-shch.svs', (await cliWeights('--preset', 'hiss')).map((v, i) => (i === 32 ? 0 : v)).join('\n')), '--save', expected);
    assert.deepEqual(saved, await readFile(expected));

    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.deepEqual(shown.names, cli('--seed', shown.seed, '--load', join(downloads, 'sorvane.svs')));
    noProblems(page);
    await page.close();
  });
});

describe('errors', () => {
  const cases = [
    {
      what: 'a factor with a comma',
      act: async (page) => {
        const factor = await control(page, 'Множитель N / Factor N');
        await factor.click({ count: 3 });
        await page.keyboard.type('0,5');
        await press(page, 'Умножить русские веса на N / Multiply the Russian weights by N');
      },
      message: "'0,5': Недопустимое число с плавающей точкой; пишите с точкой: 0.5, 2, 1e3 / '0,5' is not a valid floating point value; write it with a decimal point: 0.5, 2, 1e3.",
    },
    ...[
      ['a word that is no number', '10\r\n1.5\r\n', 'Неверный числовой ввод', 'Invalid numeric input'],
      ['no values in its first MiB', ' '.repeat(2 << 20), 'Не файл весов: в первом 1 МиБ нет 59 значений',
        'Not a weight file: no 59 values in its first 1 MiB'],
    ].map(([kind, content, russian, english]) => ({
      what: `a weight file with ${kind}`,
      act: async (page) => {
        const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, 'Загрузить веса / Load weights')]);
        await chooser.accept([await scratchFile('bad.svs', content)]);
        await page.waitForSelector('#errorBox[open]');
      },
      message: new RegExp(`^Файл \\d+-bad\\.svs: ${russian} / File \\d+-bad\\.svs: ${english}\\.$`),
    })),
  ];
  for (const { what, act, message } of cases) {
    test(`${what} is refused with the program's message and changes no weight`, async () => {
      const page = await openPage('?seed=17');
      await openSettings(page);
      await act(page);
      const text = await errorBoxText(page);
      if (message instanceof RegExp) assert.match(text, message);
      else assert.equal(text, message);
      await page.keyboard.press('Enter');  // OK has the focus
      assert.equal(await errorBoxText(page), null);
      await press(page, NEW_NAMES);
      const shown = await shownBatch(page);
      assert.deepEqual(shown.weights, Array(59).fill(10));
      assert.deepEqual(shown.names, cli('--seed', shown.seed));
      noProblems(page);
      await page.close();
    });
  }

  test('a site without its .wasm says the names cannot be made, in the error box', async () => {
    const broken = join(scratch, 'broken-site');
    await cp(SITE, broken, { recursive: true });
    await rm(join(broken, 'engine.wasm'));
    const brokenServer = await serveSite(broken);
    const page = await chromium.browser.newPage();
    await page.goto(`${brokenServer.url}?seed=2`);
    await page.waitForSelector('body[data-state="failed"]');
    assert.equal(await errorBoxText(page), 'Генератор имён не загрузился; обновите страницу / The name maker could not be loaded; try reloading the page.');
    await page.close();
    await brokenServer.close();
  });

  test('an address the page cannot read says so and still shows names', async () => {
    for (const [query, message] of [
      ['?seed=-1', /seed '-1' is not a whole number from 0 to 4294967295\.$/],
      ['?seed=4294967296', /seed '4294967296'/],
      ['?seed=1&w=10,10', /weights must be 59 whole numbers from 0 to 100/],
      ['?seed=1&min=five&max=', /min 'five' is not a whole number\.\n.* \/ The address's max '' is not a whole number\.$/],
      ['?seed=1&gender=any&unique=yes', /unique 'yes' is neither 1 nor 0\.\n.* \/ The address's gender 'any' is neither female nor male\.$/],
    ]) {
      const page = await openPage(query);
      assert.match(await errorBoxText(page), message, query);
      await page.keyboard.press('Enter');
      assert.ok((await shownNames(page)).every((name) => name.length >= 2), query);
      noProblems(page);
      await page.close();
    }
  });

  test('weights from which no Russian name can be made empty that column and say so; English fills', async () => {
    // Only Ь: every draw is a sign, and no name is two letters with a vowel.
    const onlySoftSign = [...Array(11).fill(0), 100, ...Array(21).fill(0), ...Array(26).fill(10)];
    const page = await openPage(`?seed=5&w=${onlySoftSign.join(',')}`);
    assert.equal(await errorBoxText(page), 'Из этих весов не составить ни одного имени / No name can be made from the current weights.');
    await page.keyboard.press('Enter');
    const names = await shownNames(page);
    assert.deepEqual(names.slice(0, 5), Array(5).fill(''));
    // The failed column uses up nothing of the stream, so English starts where the batch did.
    assert.deepEqual(names.slice(5), cli('--seed', '5', '--lang', 'en'));
    noProblems(page);
    await page.close();
  });

  test('all-zero weights leave every field empty, as the command line prints empty lines', async () => {
    const page = await openPage('?seed=19');
    await openSettings(page);
    await press(page, 'Всё в ноль / All to zero');
    assert.deepEqual(await page.$$eval('#Form2-Memo1, #Form2-Memo2', (lists) => lists.map((list) => list.value)), ['', '']);
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.deepEqual(shown.names, Array(10).fill(''));
    assert.deepEqual(shown.names, cli('--seed', shown.seed, '--preset', 'zero'));
    assert.equal(await errorBoxText(page), null);
    await page.close();
  });
});

describe('keyboard, accessibility and screens', () => {
  // Every control a visible page offers, by id: what Tab must reach.
  function visibleControls(page) {
    return page.$$eval('button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])', (all) => all
      .filter((c) => c.tabIndex >= 0 && !c.disabled && c.getClientRects().length > 0)
      .map((c) => c.id));
  }

  // The controls Tab visits, in order, once round the page: from where the focus leaves the
  // page after its last control, through the first control, to that point again.
  async function tabRound(page) {
    const focused = () => page.evaluate(() => (document.activeElement === document.body ? null : document.activeElement.id));
    for (let i = 0; i < 300 && (await focused()) !== null; ++i) await page.keyboard.press('Tab');
    const reached = [];
    for (let i = 0; i < 300; ++i) {
      await page.keyboard.press('Tab');
      const id = await focused();
      if (id === null) return reached;
      reached.push(id);
    }
    assert.fail(`Tab never left the page: ${reached.join(' ')}`);
  }

  test('Tab reaches every control on both pages, in the windows\' order', async () => {
    const page = await openPage('?seed=2');
    await openSettings(page);
    for (const tab of ['RUS', 'ENG']) {
      if (tab === 'ENG') await press(page, 'RUS: русские буквы / Russian letters', 'ArrowRight');
      const reached = await tabRound(page);
      assert.deepEqual([...reached].sort(), [...await visibleControls(page)].sort(), tab);
      const order = (ids) => ids.map((id) => reached.indexOf(id));
      const rising = (list) => list.every((v, i) => i === 0 || v > list[i - 1]);
      const page1 = tab === 'RUS';
      assert.ok(rising(order(['BitBtn1', 'Edit1', 'Edit5', 'Edit6', 'Edit10'])), `${tab}: names in field order`);
      const settings = (page1 ? ['TrackBar1', 'TrackBar12', 'TrackBar13', 'TrackBar33', 'Edit1', 'BitBtn10', 'Memo1', 'BitBtn8']
        : ['TrackBar34', 'TrackBar39', 'TrackBar46', 'TrackBar65', 'Edit2', 'BitBtn11', 'Memo2', 'BitBtn9']).map((name) => `Form2-${name}`);
      assert.ok(rising(order(settings)), `${tab}: letter columns, then N, then the list`);
      assert.equal(reached.filter((id) => id.startsWith('Form2-TrackBar')).length, page1 ? 33 : 26);
    }
    await page.close();
  });

  test('Ctrl+Shift+F opens the filters at their first control, Tab reaches each, named in both languages, and Escape closes them', async () => {
    const page = await openPage('?seed=2');
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyF');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'filterUnique');
    assert.equal(await page.$eval('#openFilters', (button) => button.getAttribute('aria-expanded')), 'true');
    const reached = await tabRound(page);
    assert.deepEqual([...reached].sort(), [...await visibleControls(page)].sort());
    const inPanel = reached.filter((id) => /^filter/.test(id));
    assert.deepEqual(inPanel, ['filterUnique', 'filterClean', 'filterMinLength', 'filterMaxLength', 'filterStartsWith',
      'filterEndsWith', 'filterGender', 'filterExcluded', 'filterOpenExcluded', 'filterReset']);

    // Each control by its name and role, as a screen reader finds it; the button that opens
    // the filters says whether any is on.
    const named = async () => {
      const nodes = axNodes(await page.accessibility.snapshot());
      return (name, role) => nodes.find((node) => node.name === name && node.role === role);
    };
    let find = await named();
    for (const [name, role] of [[FILTER.unique, 'checkbox'], [FILTER.clean, 'checkbox'], [FILTER.min, 'spinbutton'],
      [FILTER.max, 'spinbutton'], [FILTER.start, 'textbox'], [FILTER.end, 'textbox'], [FILTER.gender, 'combobox'],
      [FILTER.exclude, 'textbox'], [FILTER.open, 'button'], [FILTER.reset, 'button'], [FILTER.close, 'button']])
      assert.ok(find(name, role), `no ${role} named "${name}"`);
    assert.match(find(FILTER.start, 'textbox').description, /^Через запятую или пробел.* \/ Separated by commas or spaces/);
    assert.equal(find(FILTERS, 'button').description, FILTERS_OFF);
    await press(page, FILTER.end, 'a');
    find = await named();
    assert.equal(find(FILTERS, 'button').description, FILTERS_ON);

    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#FiltersDialog', (panel) => panel.hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'openFilters');
    assert.equal(await page.$eval('#openFilters', (button) => button.getAttribute('aria-expanded')), 'false');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'filterUnique');
    await page.close();
  });

  test('the filters window fits every screen, and a filter set moves none of its controls', async () => {
    await mkdir(SCREENSHOTS, { recursive: true });
    for (const viewport of SCREENS) {
      const size = `${viewport.width}x${viewport.height}`;
      const page = await openPage('?seed=5', viewport);
      await openFilters(page);
      const boxes = () => page.$$eval('#Form1 button, #Form1 a, #FiltersDialog button, #FiltersDialog input:not([hidden]), #FiltersDialog select, #FiltersDialog textarea',
        (controls) => controls.map((c) => { const r = c.getBoundingClientRect(); return `${c.id} ${r.x} ${r.y} ${r.width} ${r.height}`; }));
      const before = await boxes();
      await press(page, FILTER.clean, 'Space');
      assert.deepEqual(await boxes(), before, `${size}: controls moved`);
      assert.equal(await page.$eval('#filterState', (state) => state.textContent), FILTERS_ON);
      const layout = await page.evaluate(() => ({
        sideways: document.documentElement.scrollWidth - window.innerWidth,
        outside: [...document.querySelectorAll('#FiltersDialog *')].filter((e) => e.getClientRects().length > 0)
          .filter((e) => { const r = e.getBoundingClientRect(); return r.left < 0 || r.right > window.innerWidth; }).map((e) => e.id || e.tagName),
      }));
      assert.deepEqual(layout, { sideways: 0, outside: [] }, size);
      await page.evaluate(() => document.fonts.ready);
      await page.evaluate(() => document.activeElement.blur());
      await page.screenshot({ path: join(SCREENSHOTS, `page-${size}-filters.png`), fullPage: true });
      await page.close();
    }
  });

  test('at 1280 by 800, opening the filters and the kept names moves neither the main window nor the settings', async () => {
    const page = await openPage('?seed=2');
    await openSettings(page);
    // Where each window lies on the page, wherever the page is scrolled to.
    const places = () => page.$$eval('#Form1, #Form2', (windows) => windows.map((w) => {
      const r = w.getBoundingClientRect();
      return [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height];
    }));
    const before = await places();
    await openFilters(page);
    await press(page, 'Отмеченные / Kept (0)');
    assert.deepEqual(await places(), before);
    const [, top] = before[1];
    assert.ok(top < 100, `the settings start ${top} px down the page`);
    await page.close();
  });

  test('Ctrl+, opens the settings at their page tab and Escape closes them, back at the picture', async () => {
    const page = await openPage('?seed=2');
    await page.keyboard.down('Control');
    await page.keyboard.press('Comma');
    await page.keyboard.up('Control');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'RUS: русские буквы / Russian letters');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#Form2', (form) => form.hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), SETTINGS);
    assert.equal(await page.$eval('#Image5', (button) => button.getAttribute('aria-expanded')), 'false');
    await page.close();
  });

  test('axe-core finds no violation, wide and narrow, with settings and the error box open', async () => {
    const page = await openPage('?seed=2');
    await page.addScriptTag({ path: AXE });
    const audit = async (state) => {
      const result = await page.evaluate(() => window.axe.run(document));
      assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], state);
    };
    await audit('main window');
    await openFilters(page);
    await audit('filters');
    await press(page, 'Отметить английское имя 3 / Keep English name 3');
    await press(page, 'Отмеченные / Kept (1)');
    await audit('kept names');
    await openSettings(page);
    await audit('RUS page');
    await press(page, ENG_TAB, 'Enter');
    await audit('ENG page');
    await page.setViewport(PHONE);
    await audit('phone');
    const factor = await control(page, 'Множитель N / Factor N');
    await factor.click({ count: 3 });
    await page.keyboard.type('abc');
    await press(page, 'Умножить английские веса на N / Multiply the English weights by N');
    assert.match(await errorBoxText(page), /'abc' is not a valid floating point value/);
    await audit('error box');
    await page.close();
  });

  // The widest name of 24 letters each language can make: its widest capital, then its
  // widest small letter.
  const WIDEST_NAMES = ['Щ' + 'щ'.repeat(23), 'W' + 'm'.repeat(23)];

  test('screenshots at four sizes; on a phone no sideways scrolling, and names, text, sliders and toolbar fit', async () => {
    await mkdir(SCREENSHOTS, { recursive: true });
    for (const viewport of SCREENS) {
      const size = `${viewport.width}x${viewport.height}`;
      const page = await openPage('?seed=7', viewport);
      await page.evaluate(() => document.fonts.ready);
      await page.evaluate(() => document.activeElement.blur());
      await page.screenshot({ path: join(SCREENSHOTS, `page-${size}.png`), fullPage: true });
      await openSettings(page);
      for (const tab of ['RUS', 'ENG']) {
        if (tab === 'ENG') await press(page, ENG_TAB, 'Enter');
        await page.waitForFunction(() => [...document.images].every((image) => image.complete || image.getClientRects().length === 0));
        await page.mouse.move(0, viewport.height - 1);
        await page.evaluate(() => document.activeElement.blur());
        await page.screenshot({ path: join(SCREENSHOTS, `page-${size}-settings-${tab}.png`), fullPage: true });
        const layout = await page.evaluate((widest) => {
          const visible = (e) => e.getClientRects().length > 0;
          // Every piece of text the page shows, with its size.
          const small = [];
          const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
          for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const parent = node.parentElement;
            if (node.textContent.trim() === '' || !visible(parent) || parent.closest('[hidden], dialog:not([open]), noscript')) continue;
            const px = parseFloat(getComputedStyle(parent).fontSize);
            if (px < 12) small.push(`${px}px: ${node.textContent.trim().slice(0, 20)}`);
          }
          for (const field of document.querySelectorAll('textarea, input[type="text"]'))
            if (visible(field) && parseFloat(getComputedStyle(field).fontSize) < 12) small.push(`${field.id}`);
          // Each row of letter columns ends where the page's room ends.
          const gaps = [...document.querySelectorAll('.letter-columns')].filter(visible).flatMap((area) => {
            const right = area.getBoundingClientRect().right;
            const rows = new Map();
            for (const column of area.children) {
              const box = column.getBoundingClientRect();
              rows.set(Math.round(box.top), Math.max(rows.get(Math.round(box.top)) ?? 0, box.right));
            }
            return [...rows.values()].filter((end) => right - end > 2).map((end) => right - end);
          });
          // Each toolbar group on one row.
          const groups = [...document.querySelectorAll('.tool-group')]
            .map((group) => new Set([...group.children].map((button) => button.getBoundingClientRect().top)).size);
          const names = [...document.querySelectorAll('input.name')];
          names.forEach((field, i) => { field.value = widest[i < 5 ? 0 : 1]; });
          const cut = names.filter((field) => field.scrollWidth > field.clientWidth).map((field) => field.id);
          return { small, gaps, groups, cut, sideways: document.documentElement.scrollWidth - window.innerWidth };
        }, WIDEST_NAMES);
        assert.equal(layout.sideways, 0, `${size} ${tab}: sideways scrolling`);
        assert.deepEqual(layout.groups, [1, 1], `${size} ${tab}: toolbar groups split over rows`);
        if (viewport.width <= 520) {
          assert.deepEqual(layout.small, [], `${size} ${tab}: text under 12 px`);
          assert.deepEqual(layout.gaps, [], `${size} ${tab}: letter columns leave room empty`);
          assert.deepEqual(layout.cut, [], `${size}: 24-letter names cut off`);
        }
      }
      await page.close();
    }
  });

  // A text box draws nothing beyond its line box: a mark that rises above the font's ascent
  // is lost there, though a taller box shows it. Each capital is drawn in every field and
  // in a box three lines tall in the fields' font, and their ink must be as tall.
  test('every capital a name can start with is drawn whole in every field, at every size', async () => {
    const capitals = [...'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯABCDEFGHIJKLMNOPQRSTUVWXYZ'];
    for (const viewport of [WIDE, PHONE, SMALL_PHONE]) {
      const page = await openPage('?seed=2', viewport);
      await page.evaluate(() => {
        document.activeElement.blur();
        const field = document.getElementById('Edit1');
        const tall = document.createElement('div');
        tall.id = 'tall';
        tall.style.cssText = `position: absolute; left: 0; top: ${document.documentElement.scrollHeight + 20}px; `
          + `font: ${getComputedStyle(field).font}; line-height: 3; padding: 0 20px; background: #fff`;
        document.body.append(tall);
        return document.fonts.ready;
      });
      const failures = [];
      for (const capital of capitals) {
        const rects = await page.evaluate((letter) => {
          const fields = [...document.querySelectorAll('input.name')];
          for (const field of fields) field.value = letter;
          document.getElementById('tall').textContent = letter;
          // The fields' insides, within their borders, and the tall box.
          return [...fields.map((field) => field.getBoundingClientRect()).map((r) => [r.x + 1, r.y + 1, r.width - 2, r.height - 2]),
            ...[document.getElementById('tall').getBoundingClientRect()].map((r) => [r.x, r.y, r.width, r.height])]
            .map(([x, y, w, h]) => [x + window.scrollX, y + window.scrollY, w, h].map(Math.round));
        }, capital);
        const shot = await page.screenshot({ fullPage: true, encoding: 'base64' });
        const heights = await page.evaluate(async (png, boxes) => {
          const image = new Image();
          image.src = `data:image/png;base64,${png}`;
          await image.decode();
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return boxes.map(([x, y, w, h]) => {
            const { data } = context.getImageData(x, y, w, h);
            const inked = [];
            for (let row = 0; row < h; ++row) {
              for (let col = 0; col < w; ++col) {
                const at = 4 * (row * w + col);
                if (data[at] + data[at + 1] + data[at + 2] < 3 * 128) {
                  inked.push(row);
                  break;
                }
              }
            }
            return inked.length === 0 ? 0 : inked.at(-1) - inked[0] + 1;
          });
        }, shot, rects);
        const tall = heights.pop();
        heights.forEach((height, i) => {
          if (Math.abs(height - tall) > 1) failures.push(`${capital} in Edit${i + 1}: ${height} px of ink, ${tall} px in a tall box`);
        });
      }
      assert.deepEqual(failures, [], `${viewport.width}x${viewport.height}`);
      await page.close();
    }
  });
});

// ---- Sample files ----

// Text in Windows-1251, as an older editor saves a Russian list.
function windows1251(text) {
  return Buffer.from([...text].map((c) => {
    const u = c.codePointAt(0);
    if (u < 0x80) return u;
    if (u >= 0x410 && u <= 0x44f) return u - 0x410 + 0xc0;
    if (u === 0x401) return 0xa8;
    if (u === 0x451) return 0xb8;
    throw new Error(`no ${c} in this table`);
  }));
}

// The same text in each encoding the command line reads a list in, by name.
function eachEncoding(text) {
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
  return [
    ['windows-1251', windows1251(text)],
    ['utf-8-mark', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text)])],
    ['utf-16le', utf16],
    ['utf-16be', Buffer.from(utf16).swap16()],
  ];
}

const OPEN_RU = 'Открыть файл списка русских имён / Open a Russian names list file';
const OPEN_EN = 'Открыть файл списка английских имён / Open an English names list file';
const GET_RU = 'Получить/Get: русские веса из списка / Russian weights from the list';
const GET_EN = 'Получить/Get: английские веса из списка / English weights from the list';

async function openList(page, button, path, list) {
  const before = await page.$eval(list, (area) => area.value);
  const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, button)]);
  await chooser.accept([path]);
  await page.waitForFunction((id, old) => document.querySelector(id).value !== old || document.getElementById('errorBox').open,
    {}, list, before);
}

// The page's sample files against the command line's --samples-ru and --samples-en, on the
// served page and on the single file opened from disk.
async function samplesFilesCheck(base) {
  const russian = await scratchFile('ru-1251.txt', windows1251('Ёлка\r\nЙод\r\n\r\nщука\r\nЯна\r\n'));
  const long = await scratchFile('long.txt', madeUpNames(20 << 20));
  const page = await openPage('?seed=29', WIDE, { base });
  await openSettings(page);

  await openList(page, OPEN_RU, russian, '#Form2-Memo1');
  assert.equal(await page.$eval('#Form2-Memo1', (area) => area.value), 'Ёлка\nЙод\n\nщука\nЯна\n');
  await press(page, GET_RU);
  await press(page, ENG_TAB, 'Enter');
  await openList(page, OPEN_EN, long, '#Form2-Memo2');
  // Too long to show whole: its first names, read-only, and how many there are.
  const shown = await page.$eval('#Form2-Memo2', (area) => ({ names: area.value.split('\n').filter(Boolean).length, readOnly: area.readOnly }));
  assert.deepEqual(shown, { names: 400, readOnly: true });
  const count = (await readFile(long, 'utf8')).split('\n').filter(Boolean).length;
  assert.match(await page.$eval('#Form2-Memo2-note', (note) => note.textContent),
    new RegExp(`the first 400 of ${count.toLocaleString('en')} names are shown`));
  assert.equal(page.workers().length, 1, 'the long list is counted in a worker');
  await press(page, GET_EN, 'Space');
  await press(page, NEW_NAMES);
  const args = ['--samples-ru', russian, '--samples-en', long];
  const batch = await shownBatch(page);
  assert.deepEqual(batch.weights, await cliWeights(...args));
  assert.deepEqual(batch.names, cli('--seed', batch.seed, ...args));

  // A Russian list in UTF-16 reads as the command line reads it, whichever byte order.
  await press(page, RUS_TAB, 'Enter');
  for (const [name, bytes] of eachEncoding('Жучка\r\nЁж\r\n').slice(2)) {
    const path = await scratchFile(`ru-${name}.txt`, bytes);
    await page.$eval('#Form2-Memo1', (area) => { area.value = ''; });
    await openList(page, OPEN_RU, path, '#Form2-Memo1');
    assert.equal(await page.$eval('#Form2-Memo1', (area) => area.value), 'Жучка\nЁж\n', name);
    await press(page, GET_RU);
    await press(page, NEW_NAMES);
    assert.deepEqual((await shownBatch(page)).weights, await cliWeights('--samples-ru', path, '--samples-en', long), name);
  }
  await press(page, ENG_TAB, 'Enter');

  // A file that is no text changes nothing, and says so as the command line does.
  const binary = await scratchFile('picture.txt', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0x0d]));
  await openList(page, OPEN_EN, binary, '#Form2-Memo2');
  assert.match(await errorBoxText(page), /^Файл \d+-picture\.txt: .+ \/ File \d+-picture\.txt: .+\.$/);
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#Form2-Memo2', (area) => area.value.split('\n').filter(Boolean).length), 400);
  noProblems(page);
  await page.close();
}

describe('sample files', () => {
  test('a Windows-1251 list, UTF-16 lists and a 20 MB UTF-8 list give the command line\'s weights; a file that is no text is refused', async () => {
    await samplesFilesCheck(server.url);
  });
});

// ---- Filters ----

// An exclusion list opened from a file in each encoding the command line reads, with a
// beginning typed beside it, against the command line's --exclude and --starts-with; on the
// served page and on the single file.
async function exclusionFileCheck(base) {
  const page = await openPage('?seed=37', WIDE, { base });
  await openFilters(page);
  await typeInto(page, FILTER.start, 'М');
  for (const [name, bytes] of eachEncoding(' с\r\n\r\nОР\t\r\ne\r\n')) {
    const list = await scratchFile(`exclude-${name}.txt`, bytes);
    const args = ['--exclude', list, '--starts-with', 'М'];
    await page.$eval('#filterExcluded', (area) => { area.value = ''; });
    const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, FILTER.open)]);
    await chooser.accept([list]);
    await page.waitForFunction(() => document.getElementById('filterExcluded').value !== '');
    assert.equal(await page.$eval('#filterExcluded', (area) => area.value), ' с\n\nОР\t\ne\n', name);
    await press(page, NEW_NAMES);
    const batch = await shownBatch(page);
    assert.notDeepEqual(cli('--seed', batch.seed, ...args), cli('--seed', batch.seed, '--starts-with', 'М'), 'the list leaves names out');
    assert.deepEqual(batch.names, cli('--seed', batch.seed, ...args), name);
  }
  noProblems(page);
  await page.close();
}

// Each case sets filters in the filters window, by their names; the next batch must be
// sorvane-cli's for the same options from the same seed, and so must the batch its link
// shows. `differsFrom` are options whose batch the case's must differ from, so that the
// filter the case is about has something to do.
describe('filters give the names of the same command-line options', () => {
  const cases = [
    {
      what: 'no repeats, beginnings of both alphabets and a longest length',
      cli: async () => ['--unique', '--starts-with', 'К', '--starts-with', 'K', '--max-length', '2'],
      differsFrom: ['--starts-with', 'К', '--starts-with', 'K', '--max-length', '2'],
      act: async (page) => {
        await press(page, FILTER.unique, 'Space');
        await typeInto(page, FILTER.start, 'К,K');
        await typeInto(page, FILTER.max, '2');
      },
    },
    {
      what: 'a shortest length and endings separated by a space, female names, no rude words',
      cli: async () => ['--min-length', '6', '--ends-with', 'на', '--ends-with', 'a', '--gender', 'female', '--clean'],
      differsFrom: [],
      act: async (page) => {
        await typeInto(page, FILTER.min, '6');
        await typeInto(page, FILTER.end, 'на a');
        await (await control(page, FILTER.gender)).select('female');
        await press(page, FILTER.clean, 'Space');
      },
    },
    {
      what: 'male names',
      cli: async () => ['--gender', 'male'],
      differsFrom: [],
      act: async (page) => {
        await (await control(page, FILTER.gender)).focus();
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        assert.equal(await page.$eval('#filterGender', (select) => select.value), 'male');
      },
    },
    {
      what: 'a typed exclusion list, with blank lines and spaces around its lines',
      cli: async () => ['--exclude', await scratchFile('exclude.txt', 'а\n\n  E \nо\n')],
      differsFrom: [],
      act: async (page) => typeInto(page, FILTER.exclude, 'а\n\n  E \nо\n'),
    },
    {
      what: 'a Russian beginning alone, which leaves the English names unfiltered',
      cli: async () => ['--starts-with', 'Б'],
      differsFrom: [],
      act: async (page) => typeInto(page, FILTER.start, 'б'),
    },
  ];

  for (const { what, cli: cliArgs, differsFrom, act } of cases) {
    test(what, async () => {
      const page = await openPage('?seed=41');
      await openFilters(page);
      await act(page);
      await press(page, NEW_NAMES);
      const shown = await shownBatch(page);
      const args = await cliArgs();
      assert.notDeepEqual(cli('--seed', shown.seed, ...args), cli('--seed', shown.seed, ...differsFrom), 'the case filters nothing out');
      assert.deepEqual(shown.names, cli('--seed', shown.seed, ...args));
      assert.equal(await errorBoxText(page), null);

      // The link gives the same names, and the same filters for the next batch. Each batch
      // is one run of the command line: no repeats holds within it.
      const again = await openPage(new URL(shown.link).search);
      assert.deepEqual(await shownBatch(again), shown);
      await press(again, NEW_NAMES);
      const next = await shownBatch(again);
      assert.deepEqual(next.names, cli('--seed', next.seed, ...args));
      assert.equal(new URL(next.link).search.replace(/^\?seed=\d+/, ''), new URL(shown.link).search.replace(/^\?seed=\d+/, ''));
      noProblems(page);
      noProblems(again);
      await Promise.all([page.close(), again.close()]);
    });
  }

  test('with every filter cleared, the batch is the unfiltered one', async () => {
    const page = await openPage('?seed=43&unique=1&min=3&end=n&gender=male&clean=1&exclude=x');
    assert.deepEqual(await shownNames(page), cli('--seed', '43', '--unique', '--min-length', '3', '--ends-with', 'n',
      '--gender', 'male', '--clean', '--exclude', await scratchFile('x.txt', 'x\n')));
    await openFilters(page);
    await press(page, FILTER.reset);
    assert.equal(await page.$eval('#filterState', (state) => state.textContent), FILTERS_OFF);
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.deepEqual(shown.names, cli('--seed', shown.seed));
    assert.equal(new URL(shown.link).search, `?seed=${shown.seed}`);
    await page.close();
  });

  // A list too long for a text box to hold without stalling the page shows its start; the
  // filter, the memory and a reload have all of it.
  test('a long exclusion list opened from a file filters with every line, and comes back after a reload', async () => {
    const words = Array.from({ length: 30000 }, (_, i) => `qz${i.toString(36)}x`);
    const list = await scratchFile('long-exclude.txt', `${words.join('\n')}\nе\ne\n`);
    const page = await openPage('?seed=73');
    await openFilters(page);
    const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, FILTER.open)]);
    await chooser.accept([list]);
    await page.waitForSelector('#filterListNote:not([hidden])');
    assert.match(await page.$eval('#filterListNote', (note) => note.textContent), /all 30,002 lines/);
    assert.equal(await page.$eval('#filterExcluded', (area) => area.readOnly), true);
    await press(page, NEW_NAMES);
    const shown = await shownBatch(page);
    assert.notDeepEqual(cli('--seed', shown.seed, '--exclude', list), cli('--seed', shown.seed), 'the list leaves names out');
    assert.deepEqual(shown.names, cli('--seed', shown.seed, '--exclude', list));
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    await press(page, NEW_NAMES);
    const next = await shownBatch(page);
    assert.deepEqual(next.names, cli('--seed', next.seed, '--exclude', list));
    await press(page, FILTER.reset);
    assert.equal(await page.$eval('#filterExcluded', (area) => area.readOnly), false);
    noProblems(page);
    await page.close();
  });

  test('an exclusion list opened from a file, in each encoding the command line reads', async () => {
    await exclusionFileCheck(server.url);
  });

  // Options the library refuses, and a filter no name of one language can pass, change
  // nothing and make no name.
  const STAY = '.\nИмена остались прежними / The names stay as they were.';
  const refusals = [
    ['a shortest length over the longest', { [FILTER.min]: '5', [FILTER.max]: '3' },
      'Наименьшая длина, 5 букв, больше наибольшей, 3 / The shortest length, 5 letters, is larger than the longest, 3'],
    ['a length past the longest name', { [FILTER.max]: '30' },
      'Наибольшая длина 30 вне 2..24 букв / A longest length of 30 lies outside 2..24 letters'],
    ['a beginning that is not letters alone', { [FILTER.start]: 'К1' },
      "'К1': Начало или окончание должно быть 1..24 буквами только русского или только английского алфавита / 'К1': A beginning or ending must be 1..24 letters of the Russian or the English alphabet alone"],
    ['a Russian beginning no name can have', { [FILTER.start]: 'Ъ' },
      'С этими весами ни одно русское имя не может начинаться на "Ъ" / No Russian name can start with "Ъ" with these weights'],
  ];
  for (const [what, fields, message] of refusals) {
    test(`${what} is refused with the library's message, and the stream stays`, async () => {
      const page = await openPage('?seed=47');
      await openFilters(page);
      for (const [name, text] of Object.entries(fields)) await typeInto(page, name, text);
      await press(page, NEW_NAMES);
      assert.equal(await errorBoxText(page), message + STAY);
      await page.keyboard.press('Enter');
      const shown = await shownBatch(page);
      assert.deepEqual(shown.names, cli('--seed', '47'));
      assert.equal(shown.seed, '47');
      await press(page, FILTER.reset);
      await press(page, NEW_NAMES);
      assert.deepEqual(await shownNames(page), cli('--seed', '47', '--batches', '2').slice(10));
      noProblems(page);
      await page.close();
    });
  }

  test('an address\'s filter values the page cannot read are left out, and ones the library refuses leave all out', async () => {
    for (const [query, message, args] of [
      ['?seed=59&gender=other&clean=1', /^Род в адресе «other» — не female и не male \/ The address's gender 'other' is neither female nor male\.$/, ['--clean']],
      ['?seed=59&start=1&clean=1', /^Фильтры из адреса не приняты, имена без них \/ The address's filters are left out\.\n'1': Начало или окончание .* \/ '1': A beginning or ending must be 1\.\.24 letters/, []],
    ]) {
      const page = await openPage(query);
      assert.match(await errorBoxText(page), message, query);
      await page.keyboard.press('Enter');
      assert.deepEqual(await shownNames(page), cli('--seed', '59', ...args), query);
      assert.equal(await page.$eval('#filterState', (state) => state.textContent), args.length > 0 ? FILTERS_ON : FILTERS_OFF);
      noProblems(page);
      await page.close();
    }
  });
});

// ---- The single file ----

describe('the single file, opened from disk', () => {
  const SINGLE = process.env.SORVANE_WEB_SINGLE ?? join(ROOT, 'build/web/sorvane.html');
  const singleUrl = () => pathToFileURL(SINGLE).href;

  test('?seed=N shows sorvane-cli --seed N\'s batch and the page needs nothing beside the file', async () => {
    for (const seed of ['2', '7']) {
      const page = await openPage(`?seed=${seed}`, WIDE, { base: singleUrl() });
      assert.deepEqual(await shownNames(page), cli('--seed', seed), `seed ${seed}`);
      await openSettings(page);
      await press(page, ENG_TAB, 'Enter');
      await page.waitForFunction(() => [...document.images].every((image) => image.complete || image.getClientRects().length === 0));
      assert.deepEqual(await page.$$eval('img', (images) => images.filter((i) => i.getClientRects().length > 0 && i.naturalWidth === 0).map((i) => i.src)), []);
      assert.equal(await page.evaluate(() => document.fonts.check('19px "Sorvane Tahoma"', 'Ё')), true);
      for (const url of page.requests) assert.ok(/^(data|blob):/.test(url) || url.startsWith(singleUrl()), url);
      noProblems(page);
      await page.close();
    }
  });

  test('loads and saves a .svs file', async () => {
    const page = await openPage('?seed=31', WIDE, { base: singleUrl() });
    await openSettings(page);
    const chosen = await scratchFile('chosen.svs', ODD_SVS);
    const [chooser] = await Promise.all([page.waitForFileChooser(), press(page, 'Загрузить веса / Load weights')]);
    await chooser.accept([chosen]);
    await page.waitForFunction(() => document.getElementById('Form2-TrackBar1').value !== '10');
    const downloads = join(scratch, 'single-downloads');
    await mkdir(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolveDone) => cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') resolveDone(); }));
    await press(page, 'Сохранить веса / Save weights');
    await done;
    const expected = join(scratch, 'single-expected.svs');
    cli('--seed', '0', '--load', chosen, '--save', expected);
    assert.deepEqual(await readFile(join(downloads, 'sorvane.svs')), await readFile(expected));
    await press(page, NEW_NAMES);
    const batch = await shownBatch(page);
    assert.deepEqual(batch.names, cli('--seed', batch.seed, '--load', chosen));
    noProblems(page);
    await page.close();
  });

  test('opens sample files as the served page does', async () => {
    await samplesFilesCheck(singleUrl());
  });

  test('goes on with its stream after a reload, and keeps names', async () => {
    const page = await openPage('?seed=71', WIDE, { base: singleUrl() });
    await press(page, NEW_NAMES);
    await press(page, 'Отметить английское имя 1 / Keep English name 1');
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    const batches = cli('--seed', '71', '--batches', '3');
    assert.deepEqual(await shownNames(page), batches.slice(10, 20));
    await press(page, NEW_NAMES);
    assert.deepEqual(await shownNames(page), batches.slice(20, 30));
    assert.equal(await page.$eval('#keptList', (list) => list.value), batches[15]);
    noProblems(page);
    await page.close();
  });

  test('filters names, with an exclusion list from a file, as the served page does', async () => {
    await exclusionFileCheck(singleUrl());
  });
});

// ---- Offline and installed ----

describe('offline', () => {
  // Each test has a copy of the site on a server of its own, in a browser context of its
  // own, so that their service workers and caches meet nothing else.
  async function visitOnce(name) {
    const copy = join(scratch, name);
    await cp(SITE, copy, { recursive: true });
    const site = await serveSite(copy);
    const context = await chromium.browser.createBrowserContext();
    const page = await openPage('?seed=2', WIDE, { base: site.url, context });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    return { copy, site, context, page };
  }

  const cacheNames = (page) => page.evaluate(() => caches.keys());

  test('the page can be installed as an app', async () => {
    // In the browser's own profile: a private context installs nothing.
    const page = await openPage('?seed=2');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    noProblems(page);
    await page.close();
  });

  test('after one visit, with the server stopped, the page opens at its address and another seed, every picture included', async () => {
    const { site, context, page } = await visitOnce('offline-site');
    await site.close();

    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    assert.deepEqual(await shownNames(page), cli('--seed', '2'));
    await page.goto(`${site.url}?seed=9`);
    await page.waitForSelector('body[data-state="ready"]');
    assert.deepEqual(await shownNames(page), cli('--seed', '9'));
    await openSettings(page);
    for (const tab of ['RUS', 'ENG']) {
      if (tab === 'ENG') await press(page, ENG_TAB, 'Enter');
      await page.waitForFunction(() => [...document.images].every((image) => image.complete || image.getClientRects().length === 0));
      assert.deepEqual(await page.$$eval('img', (images) => images
        .filter((i) => i.getClientRects().length > 0 && i.naturalWidth === 0).map((i) => i.src)), [], tab);
    }
    assert.equal(await page.evaluate(() => document.fonts.check('19px "Sorvane Tahoma"', 'Ё')), true);
    noProblems(page);
    await context.close();
  });

  test('a new version takes the place of the old one\'s files', async () => {
    const { copy, site, context, page } = await visitOnce('updated-site');
    const [old] = await cacheNames(page);
    const index = join(copy, 'index.html');
    await writeFile(index, (await readFile(index, 'utf8')).replace('<title>', '<meta name="build" content="next">\n<title>'));
    await writeServiceWorker(copy);

    // The first visit after the change is still the old copy; the new one installs meanwhile.
    await page.reload();
    await page.waitForFunction((was) => caches.keys().then((names) => names.length === 1 && names[0] !== was), {}, old);
    // The page that still runs the old copy says a new one is ready.
    await page.waitForSelector('#updateNote:not([hidden])');
    await site.close();
    await page.reload();
    await page.waitForSelector('body[data-state="ready"]');
    assert.equal(await page.$eval('meta[name="build"]', (meta) => meta.content), 'next');
    assert.deepEqual(await shownNames(page), cli('--seed', '2'));
    await context.close();
  });
});
