// Figures of the page in Debian's headless Chromium (WebGL 2 through
// SwiftShader) on a phone-sized screen, side by side in one run so the
// machine's load cancels: first a page that only clears a full-size WebGL 2
// canvas every animation frame (the most the browser gives here), then the
// game on a level (the busiest by default) while its recorded solution plays
// by touch, sampled only in play. Prints animation frames a second, frames the
// game drew a second, frames over 33 ms, the drawing buffer's smallest and
// largest size while sampled, and when the first frame came. Not a test: the
// figures of docs/performance.md.
//   node web/test/page-figures.mjs [SITE] [DPR] [LEVEL]
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.argv[2] ?? join(here, '..', '..', 'build', 'web', 'site');
const DPR = Number(process.argv[3] ?? 3);
const LEVEL = Number(process.argv[4] ?? 24);
const PHONE = { width: 390, height: 844 };
const solution = readFileSync(join(here, '..', '..', 'assets', 'levels', 'solutions',
                                   `level_${String(LEVEL).padStart(3, '0')}.txt`), 'utf8');

// Counts animation frames, frames drawn and slow frames, and the buffer's size, until stopped.
function startSampling() {
  const c = document.getElementById('canvas');
  const drawn = () => (window.carparkState ? window.carparkState().framesDrawn ?? null : null);
  const s = { frames: 0, slow: 0, start: performance.now(), d0: drawn(), min: [c.width, c.height], max: [c.width, c.height] };
  let last = s.start;
  const tick = (now) => {
    s.frames += 1;
    if (now - last > 33.4) s.slow += 1;
    last = now;
    if (c.width * c.height < s.min[0] * s.min[1]) s.min = [c.width, c.height];
    if (c.width * c.height > s.max[0] * s.max[1]) s.max = [c.width, c.height];
    if (!s.stop) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.carparkSampling = s;
  window.carparkSampled = () => {
    s.stop = true;
    const seconds = (performance.now() - s.start) / 1000;
    const d1 = drawn();
    return { seconds, raf: s.frames / seconds, slow: s.slow / Math.max(1, s.frames),
             drawn: s.d0 === null ? null : (d1 - s.d0) / seconds, min: s.min, max: s.max };
  };
}

const CLEAR_PAGE = `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}#canvas{position:fixed;inset:0;width:100%;height:100%;display:block}</style>
</head><body><canvas id="canvas"></canvas><script>
const c = document.getElementById('canvas');
const r = c.getBoundingClientRect();
c.width = Math.round(r.width * devicePixelRatio); c.height = Math.round(r.height * devicePixelRatio);
const gl = c.getContext('webgl2', { antialias: false });
let k = 0;
const frame = () => { k = (k + 1) % 60; gl.clearColor(0.4, 0.7, 0.5 + k / 600, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
requestAnimationFrame(frame);
</script></body></html>`;

const site = await serve(SITE);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
const phone = { viewport: PHONE, deviceScaleFactor: DPR, isMobile: true, hasTouch: true };
try {
  // The clear-only page, for as long as the level's play will take.
  let seconds = 0;
  for (const line of solution.split('\n')) {
    const m = /^advance\s+([0-9.]+)/.exec(line.trim());
    if (m) seconds += Number(m[1]);
  }
  const clearContext = await browser.newContext(phone);
  const clearPage = await clearContext.newPage();
  await clearPage.setContent(CLEAR_PAGE);
  await clearPage.evaluate(startSampling);
  await clearPage.waitForTimeout(Math.min(seconds, 20) * 1000);
  const clear = await clearPage.evaluate(() => window.carparkSampled());
  await clearContext.close();

  // The game, on the level, its queue in, then the recording tapped in real time.
  const context = await browser.newContext(phone);
  await context.addInitScript((level) => {
    if (localStorage.getItem('com.carpark.game/coin') !== null) return;
    localStorage.setItem('com.carpark.game/coin', 'i:0');
    localStorage.setItem('com.carpark.game/level', `i:${level}`);
    localStorage.setItem('com.carpark.game/levelIndex', `i:${level}`);
    localStorage.setItem('com.carpark.game/rateGame', 'i:1');
    // Every intro card already met: the level opens straight onto its board.
    localStorage.setItem('com.carpark.game/introSeen', 'i:63');
  }, LEVEL);
  // When the loading cover went: the first frame, in the page's own clock.
  await context.addInitScript(() => {
    const look = () => {
      if (document.getElementById('loading')?.classList.contains('done')) window.carparkFirstFrameAt = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(site.url);
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
  const firstFrameMs = Date.now() - t0;
  const timing = await page.evaluate(() => window.carparkFirstFrameAt ?? performance.now());
  await page.waitForFunction(() => { const s = window.carparkState(); return s && s.scene === 'GamePlay'; }, null, { timeout: 60_000 });
  // The level played, read before the win moves the profile on to the next.
  const played = await page.evaluate(() => window.carparkState().currentLevel);
  await page.evaluate(startSampling);
  let taps = 0;
  for (const raw of solution.split('\n')) {
    const line = raw.trim();
    let m;
    if ((m = /^advance\s+([0-9.]+)/.exec(line))) {
      await page.waitForTimeout(Number(m[1]) * 1000);
    } else if ((m = /^tap car\s+(\d+)/.exec(line))) {
      const at = await page.evaluate((i) => window.carparkScreenPoint(i), Number(m[1]));
      if (at) { await page.touchscreen.tap(at.x, at.y); taps += 1; }
    }
  }
  const play = await page.evaluate(() => window.carparkSampled());
  const state = await page.evaluate(() => { const s = window.carparkState(); return { won: s.won }; });
  await context.close();

  const ratio = (b) => (b[0] / PHONE.width).toFixed(2);
  console.log(`dpr ${DPR}, level ${played} (${taps} taps, ${state.won ? 'won' : 'not won'} in real time), load ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  console.log(`clear-only page: ${clear.raf.toFixed(1)} animation frames/s, ${(100 * clear.slow).toFixed(0)}% over 33 ms, buffer ${clear.max.join(' x ')}`);
  console.log(`game in play:    ${play.raf.toFixed(1)} animation frames/s, ${play.drawn === null ? '?' : play.drawn.toFixed(1)} drawn/s, ` +
              `${(100 * play.slow).toFixed(0)}% over 33 ms, buffer ${play.min.join(' x ')} (ratio ${ratio(play.min)}) to ${play.max.join(' x ')} (ratio ${ratio(play.max)}), ${play.seconds.toFixed(0)} s`);
  console.log(`play / clear-only: ${(play.raf / clear.raf).toFixed(2)}; first frame ${firstFrameMs} ms after the page was asked for (${timing.toFixed(0)} ms in the page's clock)`);
} finally {
  await browser.close();
  await site.close();
}
