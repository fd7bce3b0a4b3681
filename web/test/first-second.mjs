// The page's first second in Debian's headless Chromium (WebGL 2 through
// SwiftShader, as the browser test has it), for one site or two side by side:
// each site is loaded LOADS times in a fresh browser context (nothing cached,
// no service worker yet), the sites in turn, and the medians printed: when the
// first frame came (the loading cover went), when the module's download began
// and how many WebGL contexts the page's main thread made. One
// load before them is not counted (the browser's own start). With --second
// each load is a second visit instead: the first visit in the same context
// runs until its service worker is active and its font atlas kept (where the
// site keeps one), and the reload is measured. Not a test: the figures of
// docs/performance.md.
//   node web/test/first-second.mjs SITE [SITE_B] [--loads N] [--dpr R] [--second]
import { loadavg } from 'node:os';

import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  if (i < 0) return fallback;
  const v = Number(argv[i + 1]);
  argv.splice(i, 2);
  return v;
};
const SECOND = argv.includes('--second');
if (SECOND) argv.splice(argv.indexOf('--second'), 1);
const LOADS = option('--loads', 7);
const DPR = option('--dpr', 2);
const sites = argv.length ? argv : ['build/web/site'];
const PHONE = { width: 390, height: 844 };

// Counts the WebGL contexts made and notes the first frame, from the page's
// first line on.
function watch() {
  const made = new Set();
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attrs) {
    const ctx = getContext.call(this, kind, attrs);
    if (ctx && /webgl/.test(kind)) made.add(ctx);
    return ctx;
  };
  window.carparkContexts = () => made.size;
  const look = () => {
    if (document.getElementById('loading')?.classList.contains('done')) window.carparkFirstFrameAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const servers = [];
for (const s of sites) servers.push(await serve(s));
const browser = await chromium.launch({ executablePath: process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
const runs = sites.map(() => []);
const loads = [];
try {
  // One load first, not counted: a browser's first page also waits for its GPU
  // process to start, which is the browser's start, not the page's.
  {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: DPR, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(servers[0].url);
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
    await context.close();
  }
  for (let k = 0; k < LOADS; ++k) {
    for (let i = 0; i < sites.length; ++i) {
      const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: DPR, isMobile: true, hasTouch: true });
      await context.addInitScript(watch);
      const page = await context.newPage();
      await page.goto(servers[i].url);
      if (SECOND) {
        await page.waitForFunction(() => window.carparkFirstFrameAt, null, { timeout: 60_000 });
        await page.evaluate(async () => {
          const r = await navigator.serviceWorker.ready;
          while (!r.active || r.active.state !== 'activated' || (window.carparkAtlas && !window.carparkAtlas.kept))
            await new Promise((ok) => setTimeout(ok, 50));
        });
        await page.reload();
      }
      await page.waitForFunction(() => window.carparkFirstFrameAt || document.getElementById('loading').classList.contains('failed'),
        null, { timeout: 60_000 });
      const r = await page.evaluate(() => {
        const wasm = performance.getEntriesByType('resource').find((e) => /\.wasm$/.test(e.name));
        return { first: window.carparkFirstFrameAt ?? NaN, wasmAt: wasm ? wasm.startTime : NaN,
                 contexts: window.carparkContexts(), atlas: window.carparkAtlas?.from ?? '' };
      });
      runs[i].push(r);
      loads.push(loadavg()[0]);
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const s of servers) await s.close();
}

console.log(`${LOADS} ${SECOND ? 'second visits' : 'loads'} each, in turn, dpr ${DPR}; load average ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}`);
const firsts = runs.map((r) => median(r.map((x) => x.first)));
runs.forEach((r, i) => {
  const f = (key) => median(r.map((x) => x[key])).toFixed(0);
  console.log(`${sites[i]}: first frame ${f('first')} ms (${r.map((x) => x.first.toFixed(0)).join(', ')}), ` +
              `module asked for at ${f('wasmAt')} ms, ` +
              `WebGL contexts made ${[...new Set(r.map((x) => x.contexts))].join('/')}` +
              (r.some((x) => x.atlas) ? `, font atlas ${[...new Set(r.map((x) => x.atlas))].join('/')}` : ''));
});
if (sites.length === 2) console.log(`first frame, second / first: ${(firsts[1] / firsts[0]).toFixed(2)}`);
