// The page's pictures for docs/look.md, taken in Debian's headless Chromium
// (WebGL 2 through SwiftShader) on a 390 x 844 phone at device pixel ratio 3:
// level 25 upright, with the symbols, with the VIP dim (bought through its
// popup like a player would), turned to landscape, and crops at device
// pixels of the labels and of a few cars. It also measures the symbols as drawn: two loads that
// differ only in the "Symbols" switch, and the pixels that changed grouped
// into blobs, the roofs' on the board and the passengers' above it. Not a
// test: pictures and figures for the docs.
//   node web/test/page-screenshots.mjs [SITE] [OUT_DIR]
// With --look it takes the look notes' before | after pairs instead: the same
// moments from an older build's site and from today's, paired side by side
// into docs/screenshots/look/page_*.png (scripts/pngpair.py):
//   node web/test/page-screenshots.mjs --look BEFORE_SITE [SITE]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { installPixelReader } from './page-pixels.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const LOOK = process.argv[2] === '--look';
const SITE = (LOOK ? process.argv[4] : process.argv[2]) ?? join(root, 'build', 'web', 'site');
const OUT = (LOOK ? null : process.argv[3]) ?? join(root, 'docs', 'screenshots', 'page');
const PHONE = { width: 390, height: 844 };
const DPR = 3;
const LEVEL = 25;

let site = await serve(SITE);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
mkdirSync(OUT, { recursive: true });

// A page on `level` with the stored preferences given (coins to spend, every
// intro card seen, the legend met), once the board takes taps or an intro card shows.
async function openAt(level, prefs = {}) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: DPR, isMobile: true, hasTouch: true });
  await context.addInitScript((stored) => {
    const p = 'com.carpark.game/';
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(p + k, 'i:' + v);
  }, { level, levelIndex: level, coin: 2000, introSeen: 63, symbolLegend: 1, symbols: 0, ...prefs });
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => {
    const s = window.carparkState?.();
    return s && s.scene === 'GamePlay' && (s.passsengerInPos || s.introCard);
  }, null, { timeout: 120_000 });
  await page.waitForTimeout(1500);  // the last passengers settle
  return { context, page };
}

// Level LEVEL with the symbols switch as given.
const open = (symbols) => openAt(LEVEL, { symbols: symbols ? 1 : 0 });

async function press(page, path) {
  const at = await page.evaluate((p) => window.carparkButtonPoint(p), path);
  if (!at) throw new Error(`no button at ${path}`);
  await page.touchscreen.tap(at.x, at.y);
}

const shot = (page, name, extra = {}) => page.screenshot({ path: join(OUT, name), scale: 'css', ...extra });

// The changed pixels of two device-pixel screenshots as blobs: their boxes in CSS pixels.
async function changedBlobs(page, a, b) {
  await installPixelReader(page);
  return page.evaluate(async ({ a, b, dpr }) => {
    const A = await window.carparkTestPixels(a), B = await window.carparkTestPixels(b);
    const w = A.width, h = A.height, seen = new Uint8Array(w * h), blobs = [];
    const differs = (i) => Math.abs(A.data[4 * i] - B.data[4 * i]) + Math.abs(A.data[4 * i + 1] - B.data[4 * i + 1]) +
                           Math.abs(A.data[4 * i + 2] - B.data[4 * i + 2]) > 60;
    for (let start = 0; start < w * h; ++start) {
      if (seen[start] || !differs(start)) continue;
      let x0 = w, y0 = h, x1 = 0, y1 = 0, n = 0;
      const stack = [start];
      seen[start] = 1;
      while (stack.length) {
        const i = stack.pop(), x = i % w, y = (i - x) / w;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y); ++n;
        for (const j of [i - 1, i + 1, i - w, i + w]) {
          if (j < 0 || j >= w * h || seen[j] || Math.abs((j % w) - x) > 1 || !differs(j)) continue;
          seen[j] = 1;
          stack.push(j);
        }
      }
      if (n >= 20) blobs.push({ x: x0 / dpr, y: y0 / dpr, w: (x1 - x0 + 1) / dpr, h: (y1 - y0 + 1) / dpr });
    }
    return blobs;
  }, { a: a.toString('base64'), b: b.toString('base64'), dpr: DPR });
}


// ---- The look notes' before | after pairs (--look) ----

const state = (page) => page.evaluate(() => window.carparkState());
const until = (page, test, arg) => page.waitForFunction(test, arg, { timeout: 30_000 });
async function tapCar(page, i) {
  const at = await page.evaluate((k) => window.carparkScreenPoint(k), i);
  await page.touchscreen.tap(at.x, at.y);
}
// A recorded winning script played by touch at the clock's pace.
async function playSolution(page, level) {
  const text = readFileSync(join(root, 'assets', 'levels', 'solutions', `level_${String(level).padStart(3, '0')}.txt`), 'utf8');
  for (const line of text.split('\n')) {
    const w = line.trim().split(/\s+/);
    if (w[0] === 'advance') await page.waitForTimeout(1000 * Number(w[1]));
    else if (w[0] === 'tap' && w[1] === 'car') await tapCar(page, Number(w[2]));
  }
}
const popupShown = (name) => window.carparkState().popups.includes(name);

// Each moment: a level, the stored preferences, what a player does, and the
// pictures taken on the way (name, then a box in CSS pixels).
const MOMENTS = [
  { level: 5, prefs: { symbols: 1 }, run: async (page, shoot) => shoot('symbols') },
  { level: 5, prefs: { symbolLegend: 0 }, run: async (page, shoot) => {
      await press(page, 'PlayScreen/settingButton');
      await page.waitForTimeout(800);
      await press(page, 'PlayScreen/SettingPopup/card/symbolSetting');
      await page.waitForTimeout(1000);
      await shoot('legend');
    } },
  { level: 3, run: async (page, shoot) => {
      for (const i of [0, 2, 4, 5]) {
        await tapCar(page, i);
        await page.waitForTimeout(500);
      }
      await until(page, popupShown, 'ContinuePopup');
      await page.waitForTimeout(1000);
      await shoot('continue');
      await press(page, 'PlayScreen/ContinuePopup/card/closeButton');
      await until(page, popupShown, 'LosePopup');
      await page.waitForTimeout(1000);
      await shoot('lose');
    } },
  { level: 2, run: async (page, shoot) => {
      await playSolution(page, 2);
      await until(page, () => window.carparkState().win.shown);
      await page.waitForTimeout(1000);  // the confetti on its way down
      await shoot('win');
      await until(page, () => window.carparkState().buttons.includes('PlayScreen/WinPopup/card/noThankButton'));
      await press(page, 'PlayScreen/WinPopup/card/noThankButton');
      await until(page, () => window.carparkState().win.paying);
      await shoot('no_thanks');
    } },
  { level: 2, prefs: { coin: 10 }, run: async (page, shoot) => {
      await press(page, 'PlayScreen/sortButton');
      await page.waitForTimeout(800);
      await shoot('unaffordable');
      await press(page, 'PlayScreen/SortPopUp/card/cointButton');
      await page.waitForTimeout(300);
      await shoot('toast');
    } },
  { level: 19, prefs: { introSeen: 62 }, run: async (page, shoot) => shoot('intro') },
  { level: 2, run: async (page, shoot) => {
      await press(page, 'PlayScreen/settingButton');
      await page.waitForTimeout(800);
      await shoot('tips');
    } },
  { level: 2, run: async (page, shoot) => {
      await press(page, 'PlayScreen/sortButton');
      await page.waitForTimeout(800);
      await press(page, 'PlayScreen/SortPopUp/card/cointButton');
      await page.waitForTimeout(120);
      await shoot('sort_hop');
    } },
];

// Boxes in CSS pixels of the 390 x 844 page.
const BOXES = {
  symbols: [0, 60, 390, 620], legend: [0, 0, 390, 844], continue: [20, 150, 350, 420], lose: [20, 150, 350, 420],
  win: [20, 120, 350, 560], no_thanks: [20, 120, 350, 560], unaffordable: [0, 150, 390, 694], toast: [0, 150, 390, 694],
  intro: [0, 100, 390, 600], tips: [20, 160, 350, 440], sort_hop: [30, 120, 330, 140],
};

async function lookPairs() {
  const before = process.argv[3];
  if (!before) throw new Error('--look takes the older build\'s site folder');
  const tmp = mkdtempSync(join(tmpdir(), 'carpark-look-'));
  try {
    for (const [side, folder] of [['before', before], ['after', SITE]]) {
      await site.close();
      site = await serve(folder);
      mkdirSync(join(tmp, side));
      for (const m of MOMENTS) {
        const { context, page } = await openAt(m.level, m.prefs);
        await m.run(page, (name) => page.screenshot({ path: join(tmp, side, `${name}.png`), scale: 'css' }));
        await context.close();
      }
    }
    const look = join(root, 'docs', 'screenshots', 'look');
    for (const [name, box] of Object.entries(BOXES)) {
      execFileSync('python3', [join(root, 'scripts', 'pngpair.py'), join(tmp, 'before', `${name}.png`),
                               join(tmp, 'after', `${name}.png`), join(look, `page_${name}.png`), ...box.map(String)]);
    }
  } finally {
    rmSync(tmp, { recursive: true, force: true });
    await browser.close();
    await site.close();
  }
}

if (LOOK) await lookPairs();
else {
try {
  const plain = await open(false);
  await shot(plain.page, 'portrait.png');
  // The queue's counter and the VIP space with their labels, at the phone's own pixels.
  await plain.page.screenshot({ path: join(OUT, 'labels_device_pixels.png'), scale: 'device',
                                clip: { x: 75, y: 150, width: 240, height: 150 } });
  // Turned on its side: bars of grass and the hint to turn upright.
  await plain.page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await plain.page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'flex', null, { timeout: 10_000 });
  await plain.page.waitForTimeout(1500);
  await shot(plain.page, 'landscape.png');
  await plain.page.setViewportSize(PHONE);
  await plain.page.waitForTimeout(1500);
  // The VIP booster bought with coins: the dim over all but the cars it may lift.
  await press(plain.page, 'PlayScreen/vipslotButton');
  await plain.page.waitForTimeout(800);
  await press(plain.page, 'PlayScreen/VipSlotPopup/card/cointButton');
  await plain.page.waitForFunction(() => window.carparkState().canMoveByVipSlot, null, { timeout: 10_000 });
  await plain.page.waitForTimeout(800);
  await shot(plain.page, 'vip.png');
  await plain.context.close();

  const { context, page } = await open(true);
  await shot(page, 'symbols.png');
  // A few cars at the phone's own pixels.
  const car = await page.evaluate(() => window.carparkScreenPoint(0));
  await page.screenshot({
    path: join(OUT, 'symbols_device_pixels.png'), scale: 'device',
    clip: { x: Math.max(0, car.x - 70), y: Math.max(0, car.y - 70), width: 140, height: 140 },
  });
  // The same board with the switch turned off and on again in the settings:
  // what changed is the symbols. The page lowers its drawing size while frames
  // are slow (the popup's animation), so both pictures must share one size.
  const toggle = async () => {
    await press(page, 'PlayScreen/settingButton');
    await page.waitForTimeout(800);
    await press(page, 'PlayScreen/SettingPopup/card/symbolSetting');
    await page.waitForTimeout(300);
    await press(page, 'PlayScreen/SettingPopup/card/closeButton');
    await page.waitForTimeout(2000);
    return page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`);
  };
  let blobs = [];
  for (let attempt = 0; attempt < 4; ++attempt) {
    const offSize = await toggle();
    const withoutSymbols = await page.screenshot();
    const onSize = await toggle();
    const withSymbols = await page.screenshot();
    if (offSize !== onSize) continue;
    blobs = await changedBlobs(page, withoutSymbols, withSymbols);
    break;
  }
  await context.close();

  // The queue and its symbols stand above the board (its far edge is at about 0.4 of the page).
  const cars = blobs.filter((b) => b.y > PHONE.height * 0.38), people = blobs.filter((b) => b.y <= PHONE.height * 0.38);
  const median = (v) => v.sort((x, y) => x - y)[Math.floor(v.length / 2)];
  const sizes = (list) => list.length ? { count: list.length, medianCss: median(list.map((b) => Math.max(b.w, b.h))).toFixed(1),
                                           minCss: Math.min(...list.map((b) => Math.max(b.w, b.h))).toFixed(1),
                                           maxCss: Math.max(...list.map((b) => Math.max(b.w, b.h))).toFixed(1) } : null;
  const report = { viewport: PHONE, dpr: DPR, level: LEVEL, roofSymbols: sizes(cars), passengerSymbols: sizes(people) };
  writeFileSync(join(OUT, 'symbol_sizes.json'), JSON.stringify(report, null, 1) + '\n');
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
  await site.close();
}
}
