// The hint's search timed in the page's WebAssembly, in Debian's headless
// Chromium: the page plays the busiest level (49 by default, `carpark_levels busiest`) on a profile
// set to it, waits for a quiet board 6 s in, as game_bench's HintAtStart does,
// and asks window.carparkHintTiming() several times: reading the board, the
// whole search from there, and a long one (a board the search wanders in to
// its 150,000-position limit) in the page's per-frame steps, with its longest
// step. Prints the medians (the page's clock counts in 0.1 ms). Not a test: the figures of
// docs/performance.md, "The hint's search".
//   node bench/page_hint.mjs [SITE] [LEVEL] [RUNS]
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
// playwright-core and the server live with the browser test under web/.
const require = createRequire(join(here, '..', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import(join(here, '..', 'web', 'test', 'serve.mjs'));

const SITE = process.argv[2] ?? join(here, '..', 'build', 'web', 'site');
const LEVEL = Number(process.argv[3] ?? 49);
const RUNS = Number(process.argv[4] ?? 7);
const CHROMIUM = process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium';
const args = ['--disable-background-networking', '--no-first-run', '--use-angle=swiftshader',
              '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');

const site = await serve(SITE);
const browser = await chromium.launch({ executablePath: CHROMIUM, args, headless: true });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await context.addInitScript((level) => {
    for (const [k, v] of [['coin', 0], ['level', level], ['levelIndex', level], ['sound', 0], ['haptic', 1]])
      localStorage.setItem(`com.carpark.game/${k}`, `i:${v}`);
  }, LEVEL);
  const page = await context.newPage();
  await page.goto(site.url);
  // The level's intro cards stop the clock until they are closed, as a player does.
  for (const until = Date.now() + 180_000; ; await page.waitForTimeout(300)) {
    if (Date.now() > until) throw new Error('the busiest level never came to a quiet board');
    const s = await page.evaluate(() => window.carparkState && window.carparkState());
    if (!s || s.scene !== 'GamePlay') continue;
    const close = s.buttons.find((b) => /IntroCard|SymbolLegend/.test(b) && b.endsWith('closeButton'));
    if (close) {
      const at = await page.evaluate((b) => window.carparkButtonPoint(b), close);
      await page.touchscreen.tap(at.x, at.y);
      continue;
    }
    if (s.passsengerInPos && s.t >= 6) break;
  }
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await page.evaluate(() => window.carparkHintTiming()));
  const median = (f) => { const v = runs.map(f).sort((a, b) => a - b); return v[v.length >> 1]; };
  const r = runs[0];
  if (r.error) throw new Error(r.error);
  console.log(`level ${r.level}, ${RUNS} runs, load average ${loadavg()[0].toFixed(1)}`);
  console.log(`reading the board into the rules model: ${median((x) => x.readMs).toFixed(2)} ms`);
  console.log(`whole search from the board in play: ${median((x) => x.whole.ms).toFixed(2)} ms ` +
              `(${r.whole.positions} positions, ${r.whole.kind})`);
  console.log(`long search: ${median((x) => x.long.ms).toFixed(1)} ms of work for ` +
              `${r.long.positions} positions (${r.long.kind}) in ${r.long.steps} steps of ${r.long.positionsPerStep}; ` +
              `longest step ${median((x) => x.long.longestStepMs).toFixed(2)} ms, ` +
              `${(median((x) => x.long.ms) * 1000 / r.long.positions).toFixed(2)} µs a position; start ${median((x) => x.long.startMs).toFixed(2)} ms`);
} finally {
  await browser.close();
  await site.close();
}
