// Frame rate of the page in Debian's headless Chromium (WebGL 2 through
// SwiftShader) on a phone-sized screen, while the queue of level 1 runs in
// (everything moves): animation frames a second, and frames the game drew a
// second where the page reports framesDrawn. Not a test: a figure for
// docs/performance.md.
//   node web/test/page-figures.mjs [SITE] [DPR] [SECONDS]
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.argv[2] ?? join(here, '..', '..', 'build', 'web', 'site');
const DPR = Number(process.argv[3] ?? 3);
const SECONDS = Number(process.argv[4] ?? 3);

const site = await serve(SITE);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: DPR, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(site.url);
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
  const loadMs = Date.now() - t0;
  const r = await page.evaluate(async (seconds) => {
    const drawn = () => (window.carparkState().framesDrawn ?? null);
    const d0 = drawn();
    let frames = 0;
    const start = performance.now();
    await new Promise((done) => {
      const tick = () => {
        frames += 1;
        if (performance.now() - start < seconds * 1000) requestAnimationFrame(tick);
        else done();
      };
      requestAnimationFrame(tick);
    });
    const s = (performance.now() - start) / 1000;
    const d1 = drawn();
    const c = document.getElementById('canvas');
    return { raf: frames / s, drawn: d0 === null ? null : (d1 - d0) / s, buffer: [c.width, c.height] };
  }, SECONDS);
  console.log(`dpr ${DPR}: drawing buffer ${r.buffer.join(' x ')}, ${r.raf.toFixed(1)} animation frames/s` +
              (r.drawn === null ? '' : `, ${r.drawn.toFixed(1)} frames drawn/s`) + `, loaded in ${loadMs} ms`);
} finally {
  await browser.close();
  await site.close();
}
