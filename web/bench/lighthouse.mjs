// Lighthouse's scores for the built site, served compressed as a real host serves it, as a
// phone (its default: a slow 4G network and a slow processor, simulated) and as a desktop.
// Usage: node web/bench/lighthouse.mjs [--json DIR]   (SORVANE_WEB_SITE: the built site)
import { mkdir, writeFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { launchChromium } from '../test/browser/browser.mjs';
import { serveSite } from '../test/browser/serve.mjs';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const SITE = process.env.SORVANE_WEB_SITE ?? join(ROOT, 'build/web/site');
const jsonAt = process.argv.indexOf('--json');
const REPORTS = jsonAt > 0 ? process.argv[jsonAt + 1] : null;
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

const server = await serveSite(SITE, { compress: true });
const chromium = await launchChromium({ debuggingPort: true });
let failed = false;
try {
  const port = Number(new URL(chromium.browser.wsEndpoint()).port);
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const { lhr } = await lighthouse(`${server.url}?seed=2`, {
      port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES,
    }, config);
    const scores = CATEGORIES.map((c) => `${lhr.categories[c].title} ${Math.round(lhr.categories[c].score * 100)}`);
    const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index']
      .map((id) => `${id} ${lhr.audits[id].displayValue}`);
    console.log(`${form.padEnd(7)}: ${scores.join(', ')}`);
    console.log(`         ${metrics.join(', ')}`);
    for (const category of CATEGORIES) {
      for (const ref of lhr.categories[category].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1 && category !== 'performance')
          console.log(`         not passed (${category}): ${ref.id}: ${audit.title}`);
      }
    }
    if (REPORTS) {
      await mkdir(REPORTS, { recursive: true });
      await writeFile(join(REPORTS, `lighthouse-${form}.json`), JSON.stringify(lhr, null, 1));
    }
    const least = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
    if (CATEGORIES.some((c) => lhr.categories[c].score * 100 < least[c])) failed = true;
  }
} finally {
  await chromium.close();
  await server.close();
}
if (failed) {
  console.log('below Performance 95, Accessibility, Best Practices or SEO 100');
  process.exitCode = 1;
}
