// Debian's chromium under puppeteer-core, headless, in a profile of its own that is removed
// afterwards. Root has no sandbox to offer it; the other switches keep it from reaching for
// the network or updating itself while it is measured and tested.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.SORVANE_CHROMIUM ?? '/usr/bin/chromium';

// `debuggingPort` also opens a port for tools that drive the browser themselves (Lighthouse).
export async function launchChromium({ debuggingPort = false } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'sorvane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...(debuggingPort ? ['--remote-debugging-port=0'] : []),
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
