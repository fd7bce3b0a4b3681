// The web build in a phone-sized headless Chromium (Debian's, WebGL 2 through
// SwiftShader), served from 127.0.0.1: level 1 starts, a tapped car drives off
// the board to a slot, the picture is not blank, the page keeps one WebGL
// context, progress survives a reload and the canvas follows a turn to
// landscape (bars of grass, the hint to turn upright); a lost touchend blocks
// nothing; the page is an installable app
// whose downloads come precompressed and whose loading bar counts their bytes;
// every car is a thumb-sized target, a popup's dim covers the whole phone, and
// a second start comes from the service worker with the network cut, loading
// the font atlas the first one kept (a damaged one is baked again); a
// shipped recording opened as a replay link wins and leaves the profile as it was;
// a level won by touch shares its link, which a fresh browser plays to the same win.
// shipped recording opened as a replay link wins and leaves the profile as it
// was; the page keeps the ad network's and the game's own records and gives
// every kind out as one file for the report.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { installPixelReader } from './page-pixels.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.env.CARPARK_WEB_SITE ?? join(here, '..', '..', 'build', 'web', 'site');
const CHROMIUM = process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium';
const PHONE = { width: 390, height: 844 };
const DPR = 2;  // 3 is closer to phones but SwiftShader then draws ~5 frames a second

let site, browser;
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');

before(async () => {
  site = await serve(SITE);
  browser = await chromium.launch({ executablePath: CHROMIUM, args, headless: true });
});

after(async () => {
  await browser?.close();
  await site?.close();
});

async function openGame(context, errors) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    // An audio context made before a gesture is a warning, and the page must not make one.
    if (m.type() === 'error' || /AudioContext/.test(m.text())) errors.push(`console: ${m.text()}`);
  });
  await page.goto(site.url);
  await page.waitForFunction(() => {
    const l = document.getElementById('loading');
    return l.classList.contains('done') || l.classList.contains('failed');
  }, null, { timeout: 60_000 });
  const failed = await page.evaluate(() => document.getElementById('loading').classList.contains('failed'));
  assert.equal(failed, false, await page.evaluate(() => document.getElementById('status').textContent));
  return page;
}

// Decodes a PNG with the browser itself and counts its colours.
async function colourStats(page, png) {
  await installPixelReader(page);
  return page.evaluate(async (b64) => {
    const px = (await window.carparkTestPixels(b64)).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const k = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
      counts.set(k, (counts.get(k) ?? 0) + 1);
    }
    return { colours: counts.size, topShare: Math.max(...counts.values()) / (px.length / 4) };
  }, png.toString('base64'));
}

// The page opens on the start-up scene (a 5 s loading bar); cars take taps
// once the play scene has taken over and its queue has run in.
async function playing(page) {
  await page.waitForFunction(() => {
    const s = window.carparkState();
    return s && s.scene === 'GamePlay' && s.passsengerInPos;
  }, null, { timeout: 60_000 });
}

test('level 1 plays by touch in a phone browser', { timeout: 180_000 }, async () => {
  const context = await browser.newContext({
    viewport: PHONE, deviceScaleFactor: DPR, isMobile: true, hasTouch: true,
  });
  // Every WebGL context the page's own thread makes: the WebGL 2 probe keeps none.
  await context.addInitScript(() => {
    const made = new Set();
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (...a) {
      const ctx = getContext.apply(this, a);
      if (ctx && /webgl/.test(a[0])) made.add(ctx);
      return ctx;
    };
    window.carparkLiveContexts = () => [...made].filter((c) => !c.isContextLost()).length;
  });
  const errors = [];
  const page = await openGame(context, errors);
  assert.equal(await page.evaluate(() => window.carparkLiveContexts()), 1, 'one WebGL context, the game\'s');

  const buffer = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  // Device pixels (the ratio capped at 2), scaled down while the frames are slow.
  assert.ok(buffer[0] <= PHONE.width * DPR && buffer[0] >= PHONE.width * DPR / 2 &&
            Math.abs(buffer[0] / buffer[1] - PHONE.width / PHONE.height) < 0.01,
            `the canvas draws in device pixels: ${buffer}`);

  const opening = await page.evaluate(() => window.carparkState());
  assert.equal(opening.scene, 'startup', 'the page opens on the loading bar');
  await playing(page);
  const start = await page.evaluate(() => window.carparkState());
  assert.equal(start.currentLevel, 1);
  const car = start.cars.find((c) => c.active && c.canMove && !c.hasSlot);
  assert.ok(car, 'level 1 has a free car');

  const at = await page.evaluate((i) => window.carparkScreenPoint(i), car.i);
  assert.ok(at.x > 0 && at.x < PHONE.width && at.y > 0 && at.y < PHONE.height, `car ${car.i} is on screen at ${at.x},${at.y}`);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction((i) => window.carparkState().cars[i].hasSlot, car.i, { timeout: 30_000 });
  // The first touch is the gesture that lets the page's sound start.
  const audio = await page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state));
  assert.deepEqual(audio, ['running']);

  const stats = await colourStats(page, await page.screenshot());
  assert.ok(stats.colours > 50 && stats.topShare < 0.6, `the picture is not blank: ${JSON.stringify(stats)}`);

  // Boarding pays coins into the preferences; localStorage keeps them over a reload.
  await page.waitForFunction(() => window.carparkState().coin > 0, null, { timeout: 30_000 });
  const coins = await page.evaluate(() => window.carparkState().coin);
  await page.reload();
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
  await playing(page);
  const again = await page.evaluate(() => window.carparkState());
  assert.ok(again.coin >= coins, `coins kept over a reload: ${coins} before, ${again.coin} after`);

  // Turned to landscape: the canvas follows, the picture keeps its shape in the middle.
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return c.width > c.height;
  }, null, { timeout: 10_000 });
  const column = PHONE.width * 9 / 16;
  // The camera is fitted again on the next frame: poll for it rather than sleep.
  await page.waitForFunction(({ mid, half }) => Math.abs(window.carparkScreenPoint(1).x - mid) < half,
    { mid: PHONE.height / 2, half: column / 2 }, { timeout: 10_000 }).catch(() => {});
  const side = await page.evaluate(() => window.carparkScreenPoint(1));
  assert.ok(Math.abs(side.x - PHONE.height / 2) < column / 2, `a car stays in the centred 9:16 column: ${side.x}`);
  // The bars continue the game's grass, and a touch screen on its side asks to be turned.
  const bar = await pixelAt(page, await page.screenshot(), 8, PHONE.width / 2);
  assert.ok(bar[1] > 180 && bar[1] > bar[0] && bar[1] > bar[2], `the bars are grass, not black: ${bar}`);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex');
  assert.equal(await page.evaluate(() => document.getElementById('turn').textContent), 'Turn your phone upright');
  await page.setViewportSize(PHONE);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none', null, { timeout: 10_000 });

  assert.deepEqual(errors, []);
  await context.close();
});

// The colour of one CSS pixel of a screenshot.
async function pixelAt(page, png, x, y) {
  await installPixelReader(page);
  return page.evaluate(async ({ b64, x, y }) => {
    const im = await window.carparkTestPixels(b64);
    const s = im.width / window.innerWidth;
    const i = 4 * (Math.round(y * s) * im.width + Math.round(x * s));
    return Array.from(im.data.slice(i, i + 3));
  }, { b64: png.toString('base64'), x, y });
}

test('the page installs as a phone app, downloads precompressed, and its bar counts the module', { timeout: 120_000 }, async () => {
  // Chromium offers no install from an incognito context: this one keeps a profile.
  const profile = mkdtempSync(join(tmpdir(), 'carpark-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, args, headless: true, viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  // The bar's widths as drawn, sampled every animation frame from the start.
  await context.addInitScript(() => {
    window.carparkBar = [];
    const sample = () => {
      const fill = document.getElementById('fill');
      if (fill) window.carparkBar.push(parseFloat(fill.style.width) || 0);
      if (!document.getElementById('loading')?.classList.contains('done')) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  const page = await context.newPage();
  const encodings = {};
  page.on('response', (r) => {
    const name = new URL(r.url()).pathname.replace(/^\//, '');
    encodings[name.replace(/\.[0-9a-f]{10}\./, '.')] = { encoding: r.headers()['content-encoding'] ?? '', url: name };
  });
  // A slow line (about 3G), so the bar is seen between its steps.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024,
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(site.url);
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 90_000 });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // Every download but the page carries its content's hash and comes compressed.
  for (const name of ['carpark.js', 'carpark.wasm', 'carpark.data']) {
    assert.ok(encodings[name], `${name} was fetched: ${JSON.stringify(encodings)}`);
    assert.match(encodings[name].url, /^carpark\.[0-9a-f]{10}\.(js|wasm|data)$/);
    assert.equal(encodings[name].encoding, 'br', `${name} came as its .br copy`);
  }
  // While the module downloads the bar keeps moving instead of waiting at one step.
  const bar = await page.evaluate(() => window.carparkBar);
  const between = new Set(bar.filter((w) => w > 10 && w < 90).map((w) => Math.round(w / 10)));
  assert.ok(between.size >= 4, `the bar passes through its middle: ${[...between].sort()}`);

  // Chromium's own installability check, through the DevTools protocol.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifestErrors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'carpark');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && i.purpose === 'maskable'));
  const links = await page.evaluate(() => ['apple-touch-icon', 'icon'].map((rel) => document.querySelector(`link[rel="${rel}"]`)?.href));
  for (const href of links) {
    const r = await page.request.get(href);
    assert.equal(r.status(), 200, href);
    assert.ok((await r.body()).length > 1000, `${href} is a real picture`);
  }
  assert.deepEqual(errors, []);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
});

test('a touch whose end never came does not block the next tap', { timeout: 120_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const errors = [];
  const page = await openGame(context, errors);
  await playing(page);
  const car = (await page.evaluate(() => window.carparkState())).cars.find((c) => c.active && c.canMove && !c.hasSlot);
  assert.ok(car, 'level 1 has a free car');
  const at = await page.evaluate((i) => window.carparkScreenPoint(i), car.i);
  // A finger goes down on the bar above the picture and its touchend is lost (a system
  // gesture took it). Chromium's own touches never list it.
  await page.evaluate(({ x, y }) => {
    const canvas = document.getElementById('canvas');
    const t = new Touch({ identifier: 99, target: canvas, clientX: x, clientY: y });
    canvas.dispatchEvent(new TouchEvent('touchstart', {
      touches: [t], targetTouches: [t], changedTouches: [t], bubbles: true, cancelable: true,
    }));
  }, { x: PHONE.width / 2, y: 2 });
  // A few frames run with the touch held: poll the game clock instead of sleeping.
  const held = await page.evaluate(() => window.carparkState().t);
  await page.waitForFunction((t) => window.carparkState().t > t + 0.1, held, { timeout: 10_000 });
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction((i) => window.carparkState().cars[i].hasSlot, car.i, { timeout: 30_000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a damaged stored value is set aside and the game still starts', { timeout: 120_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await context.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('com.carpark.game/coin', 'not a number');
  });
  const errors = [];
  const page = await openGame(context, errors);
  const state = await page.evaluate(() => window.carparkState());
  assert.equal(state.coin, 0);
  const kept = await page.evaluate(() => [localStorage.getItem('com.carpark.game/damaged/coin'),
                                          localStorage.getItem('com.carpark.game/coin')]);
  assert.equal(kept[0], 'not a number');
  assert.notEqual(kept[1], 'not a number');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a full storage at start still plays the saved profile and says it cannot save', { timeout: 120_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await context.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const p = 'com.carpark.game/';
    for (const [k, v] of Object.entries({ level: 7, levelIndex: 7, coin: 500 })) localStorage.setItem(p + k, 'i:' + v);
    localStorage.setItem(p + 'rateGame', 'i:1');
    // Fill what is left, down to the last character.
    let n = 0;
    for (let size = 1 << 22; size >= 1; size >>= 1) {
      const chunk = 'x'.repeat(size);
      for (;;) {
        try { localStorage.setItem('fill' + n++, chunk); } catch (e) { break; }
      }
    }
  });
  const errors = [];
  const page = await openGame(context, errors);
  await page.waitForFunction(() => window.carparkState().scene === 'GamePlay', null, { timeout: 30_000 });
  const state = await page.evaluate(() => window.carparkState());
  assert.equal(state.levelIndex, 7, 'the saved level');
  assert.equal(state.coin, 500, 'the saved coins');
  assert.equal(state.savesFailing, true, 'the player is told progress cannot be saved');
  assert.equal(await page.evaluate(() => localStorage.getItem('com.carpark.game/coin')), 'i:500');
  assert.deepEqual(errors, []);
  await context.close();
});

test('offline, the game is blocked and quitting leaves a tab to close', { timeout: 120_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const errors = [];
  const page = await openGame(context, errors);
  await context.setOffline(true);
  await page.waitForFunction(() => window.carparkState().offlinePopup, null, { timeout: 10_000 });
  // Back online, the popup stays until the player quits.
  await context.setOffline(false);
  await page.waitForTimeout(2500);
  assert.equal(await page.evaluate(() => window.carparkState().offlinePopup), true);
  const quit = await page.evaluate(() => window.carparkButtonPoint('PopupCheckInternet/checkInternetPopup/card/quitButton'));
  await page.touchscreen.tap(quit.x, quit.y);
  await page.waitForSelector('#closed', { timeout: 10_000 });
  assert.equal(await page.textContent('#closed'), 'You can close this tab');
  // Cut off while the service worker's script is still on its way, Chromium logs the
  // failed fetch itself; the page only warns (no offline start next time) and plays on.
  assert.deepEqual(errors.filter((e) => !/An unknown error occurred when fetching the script/.test(e)), []);
  await context.close();
});

// Opens the page on a given level of a profile with coins.
async function openLevel(context, errors, level) {
  await context.addInitScript((level) => {
    const p = 'com.carpark.game/';
    if (localStorage.getItem(p + 'level')) return;  // a reload keeps what play stored
    // introSeen: every intro card already met, so the level opens straight onto its board.
    for (const [k, v] of Object.entries({ level, levelIndex: level, coin: 2000, introSeen: 63 })) localStorage.setItem(p + k, 'i:' + v);
  }, level);
  const page = await openGame(context, errors);
  await playing(page);
  return page;
}

// A popup's dim covers the whole phone: the corners, the bands above and below
// the picture and the HUD (compared with the same points before it opened).
async function expectWholeScreenDim(page) {
  const sort = await page.evaluate(() => window.carparkButtonPoint('PlayScreen/sortButton'));
  const points = [[2, 2], [PHONE.width - 3, 2], [2, PHONE.height - 3], [PHONE.width - 3, PHONE.height - 3],
                  [2, PHONE.height / 2], [sort.x, sort.y - 20]];
  const shot = await page.screenshot();
  const before = [];
  for (const [x, y] of points) before.push(await pixelAt(page, shot, x, y));
  const settings = await page.evaluate(() => window.carparkButtonPoint('PlayScreen/settingButton'));
  await page.touchscreen.tap(settings.x, settings.y);
  await page.waitForFunction(() => window.carparkState().buttons.some((b) => b.includes('SettingPopup')), null, { timeout: 10_000 });
  await page.waitForTimeout(500);
  const dimmed = await page.screenshot();
  const lum = (p) => p[0] + p[1] + p[2];
  for (let i = 0; i < points.length; ++i) {
    const after = await pixelAt(page, dimmed, ...points[i]);
    assert.ok(lum(after) < 0.7 * lum(before[i]), `dimmed at ${points[i]}: ${before[i]} -> ${after}`);
  }
}

test('every car is a thumb-sized target on level 1 and the busiest level, and a popup dims the whole phone', { timeout: 180_000 }, async (t) => {
  for (const level of [1, 24]) {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const errors = [];
    const page = await openLevel(context, errors, level);
    const state = await page.evaluate(() => window.carparkState());
    const cars = state.cars.filter((c) => c.active && !c.hasSlot);
    assert.ok(cars.length >= 4, `level ${level} shows its cars`);
    const targets = await page.evaluate((ids) => ids.map((i) => window.carparkCarTarget(i)), cars.map((c) => c.i));
    const smallest = Math.min(...targets.map((t) => Math.min(t.target.width, t.target.height)));
    const bare = Math.min(...targets.map((t) => Math.min(t.outline.width, t.outline.height)));
    t.diagnostic(`level ${level}: smallest car outline ${bare.toFixed(1)} CSS px, smallest target ${smallest.toFixed(1)} CSS px`);
    assert.ok(smallest >= 44, `level ${level}: the smallest car target is ${smallest.toFixed(1)} CSS px`);
    if (level === 1) {
      // A tap beside the first car's outline, off its body, still sends it.
      const car = state.cars.find((c) => c.active && c.canMove && !c.hasSlot);
      const t = targets[cars.indexOf(car)];
      const x = t.outline.x - 6, y = t.outline.y + t.outline.height / 2;
      await page.touchscreen.tap(x, y);
      await page.waitForFunction((i) => window.carparkState().cars[i].hasSlot, car.i, { timeout: 30_000 });
    } else {
      await expectWholeScreenDim(page);
    }
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('the page keeps the ad network\'s and the game\'s own records and gives them out as one file', { timeout: 120_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const errors = [];
  const page = await openLevel(context, errors, 24);
  const tap = async (path) => {
    const at = await page.evaluate((p) => window.carparkButtonPoint(p), path);
    await page.touchscreen.tap(at.x, at.y);
  };
  await tap('PlayScreen/sortButton');
  await page.waitForFunction(() => window.carparkState().popups.includes('SortPopUp'), null, { timeout: 10_000 });
  await page.waitForTimeout(600);  // the popup grows in before its buttons take presses
  await tap('PlayScreen/SortPopUp/card/closeButton');
  // Batches reach localStorage every 2 s of play.
  await page.waitForFunction(() => window.carparkRecords('play').some((r) => r.step === 'closed'), null, { timeout: 15_000 });
  const steps = await page.evaluate(() => window.carparkRecords('play').map((r) => [r.play, r.offer, r.level, r.step]));
  assert.deepEqual(steps, [['offer', 'SORT', 24, 'opened'], ['offer', 'SORT', 24, 'closed']]);
  assert.ok(await page.evaluate(() => window.carparkRecords('adnetwork').some((r) => r.event === 'load')),
            'the ad network keeps its records in the page');
  const lines = (await page.evaluate(() => window.carparkRecordsText())).trimEnd().split('\n').map((l) => JSON.parse(l));
  assert.ok(lines.some((r) => r.name === 'BUTTON_SORT_OPEN'), 'the analytics events are in the file');
  assert.ok(lines.some((r) => r.event === 'load') && lines.some((r) => r.play === 'offer'), 'and every other kind');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a second start comes from the service worker with the network cut', { timeout: 180_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const errors = [];
  const page = await openGame(context, errors);
  // The worker is registered once the game draws, then keeps the build's files.
  await page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    while (!r.active || r.active.state !== 'activated') await new Promise((ok) => setTimeout(ok, 100));
  });
  const files = await page.evaluate(async () => {
    const keys = await caches.keys();
    const cache = await caches.open(keys.find((k) => k.startsWith('carpark-')));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  assert.ok(files.some((f) => /\.wasm$/.test(f)) && files.some((f) => /\.data$/.test(f)), `cached: ${files}`);
  // The first visit baked the font atlas behind the loading bar and keeps it.
  assert.equal(await page.evaluate(() => window.carparkAtlas.from), 'baked');
  await page.waitForFunction(() => window.carparkAtlas.kept, null, { timeout: 20_000 });

  await context.setOffline(true);
  const served = [];
  page.on('response', (r) => served.push({ url: new URL(r.url()).pathname, sw: r.fromServiceWorker(), status: r.status() }));
  await page.reload();
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
  const main = served.filter((r) => /\/$|\.(js|wasm|data)$/.test(r.url) && !/sw\.js$/.test(r.url));
  assert.ok(main.length >= 4, `the page and its three downloads: ${JSON.stringify(served)}`);
  assert.ok(main.every((r) => r.sw && r.status === 200), `all from the service worker: ${JSON.stringify(main)}`);
  assert.equal(await page.evaluate(() => window.carparkState().scene), 'startup', 'the game starts offline');
  assert.equal(await page.evaluate(() => window.carparkAtlas.from), 'stored', 'the second visit loads the kept atlas');
  // The connectivity watch still does its job: no network, the blocking popup.
  await page.waitForFunction(() => window.carparkState().offlinePopup, null, { timeout: 10_000 });

  // A damaged stored atlas is refused with a line, baked again and kept anew.
  await page.evaluate(async () => {
    const cache = await caches.open('font-atlas');
    await cache.put('font-atlas.bin', new Response(new Uint8Array(5000).fill(7)));
  });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.reload();
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('done'), null, { timeout: 60_000 });
  assert.equal(await page.evaluate(() => window.carparkAtlas.from), 'rebaked');
  assert.ok(lines.some((l) => /stale or damaged; baking it again/.test(l)), `says so: ${lines.join(' | ')}`);
  await page.waitForFunction(() => window.carparkAtlas.kept, null, { timeout: 20_000 });
  const kept = await page.evaluate(async () => (await (await caches.open('font-atlas')).match('font-atlas.bin')).arrayBuffer().then((b) => b.byteLength));
  assert.ok(kept > 100_000, `the atlas baked again is kept: ${kept} bytes`);
  assert.deepEqual(errors.filter((e) => !/Failed to load resource|net::ERR_INTERNET_DISCONNECTED/.test(e)), []);
  await context.close();
});

// A recording as the game's replay link: version 1, LEB128 varints (level, taps,
// per tap the frames before it and the car, then the frames after), base64url.
function replayLink(level) {
  const name = `level_${String(level).padStart(3, '0')}.txt`;
  const script = readFileSync(join(here, '..', '..', 'assets', 'levels', 'solutions', name), 'utf8');
  const taps = [];
  let frames = 0;
  for (const raw of script.split('\n')) {
    const w = raw.replace(/#.*/, '').trim().split(/\s+/);
    if (w[0] === 'advance') frames += Math.max(1, Math.floor(Number(w[1]) * 60 + 1e-4));
    else if (w[0] === 'tap' && w[1] === 'car') { taps.push([frames, Number(w[2])]); frames = 0; }
  }
  const bytes = [1];
  const varint = (v) => { do { bytes.push((v & 0x7f) | (v > 0x7f ? 0x80 : 0)); v >>>= 7; } while (v > 0); };
  varint(level);
  varint(taps.length);
  for (const [f, car] of taps) { varint(f); varint(car); }
  varint(frames);
  return '#replay=' + Buffer.from(bytes).toString('base64url');
}

test('a replay link plays the recording to a win and leaves the profile untouched', { timeout: 180_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await context.addInitScript(() => { window.carparkReplaySpeed = 20; });
  const errors = [];
  const page = await openGame(context, errors);
  const before = await page.evaluate(() => { const s = window.carparkState(); return { coin: s.coin, level: s.currentLevel }; });
  // Each link in a page of its own: a change of fragment alone loads nothing.
  const open = async (hash) => { const p = await context.newPage(); await p.goto(site.url + hash); return p; };
  for (const level of [2, 3]) {
    const page = await open(replayLink(level));
    await page.waitForFunction(() => window.carparkReplayResult, null, { timeout: 120_000 });
    const result = await page.evaluate(() => window.carparkReplayResult);
    assert.equal(result.won, true, `level ${level}`);
    assert.equal(result.currentLevel, level + 1, 'the win moves on to the next level');
    await page.waitForFunction(() => window.carparkState() && !document.getElementById('carpark-replay'));
    assert.equal(await page.evaluate(() => location.hash), '');
    const after = await page.evaluate(() => { const s = window.carparkState(); return { coin: s.coin, level: s.currentLevel }; });
    assert.deepEqual(after, before, `the player's profile after level ${level}'s replay`);
    await page.close();
  }
  // A damaged link is refused with a note and the player's game starts as usual.
  const damaged = await open('#replay=AQ');
  await damaged.waitForFunction(() => document.querySelector('.carpark-toast') && window.carparkState());
  assert.match(await damaged.evaluate(() => document.querySelector('.carpark-toast').textContent), /cannot be played/);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a level won by touch shares a replay link that a fresh browser plays to the same win', { timeout: 240_000 }, async () => {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
  // A player on level 2 (the tutorial behind them); set once, before the game reads its store.
  await context.addInitScript(() => {
    if (localStorage.getItem('com.carpark.game/coin') !== null) return;
    for (const [k, v] of [['coin', 0], ['level', 2], ['levelIndex', 2], ['sound', 1], ['haptic', 1]])
      localStorage.setItem(`com.carpark.game/${k}`, `i:${v}`);
  });
  const errors = [];
  const page = await openGame(context, errors);
  await playing(page);
  // Toasts come once per carparkState() call: keep them all.
  await page.evaluate(() => {
    window.toastsSeen = [];
    const read = window.carparkState;
    window.carparkState = () => { const s = read(); if (s) window.toastsSeen.push(...s.toasts); return s; };
  });
  assert.equal(await page.evaluate(() => window.carparkState().currentLevel), 2);
  // Level 2's recording by touch: each car once the game's clock has run its wait.
  const script = readFileSync(join(here, '..', '..', 'assets', 'levels', 'solutions', 'level_002.txt'), 'utf8');
  let wait = 0;
  for (const raw of script.split('\n')) {
    const w = raw.replace(/#.*/, '').trim().split(/\s+/);
    if (w[0] === 'advance') wait += Number(w[1]);
    if (w[0] !== 'tap') continue;
    const t0 = await page.evaluate(() => window.carparkState().t);
    await page.waitForFunction((t) => window.carparkState().t >= t, t0 + wait, { timeout: 30_000 });
    wait = 0;
    const at = await page.evaluate((i) => window.carparkScreenPoint(i), Number(w[2]));
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction((i) => window.carparkState().cars[i].hasSlot, Number(w[2]), { timeout: 30_000 });
  }
  const share = 'PlayScreen/WinPopup/card/shareButton';
  await page.waitForFunction((b) => window.carparkState().buttons.includes(b), share, { timeout: 60_000 });
  const at = await page.evaluate((b) => window.carparkButtonPoint(b), share);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction(() => window.carparkState().shareLink, null, { timeout: 10_000 });
  const link = await page.evaluate(() => window.carparkState().shareLink);
  assert.ok(link.startsWith(site.url + '#replay='), `the page's address and the replay: ${link}`);
  assert.ok((await page.evaluate(() => window.toastsSeen)).includes('Replay link copied'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, 'the link is on the clipboard');
  const mine = await page.evaluate(() => { const s = window.carparkState(); return { coin: s.coin, level: s.currentLevel }; });
  await context.close();

  // Someone else opens it in a browser of their own.
  const fresh = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await fresh.addInitScript(() => { window.carparkReplaySpeed = 20; });
  const watcher = await fresh.newPage();
  watcher.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await watcher.goto(link);
  await watcher.waitForFunction(() => /Watching a replay/.test(document.getElementById('carpark-replay')?.textContent ?? ''),
                                null, { timeout: 60_000 });
  await watcher.waitForFunction(() => window.carparkReplayResult, null, { timeout: 120_000 });
  const result = await watcher.evaluate(() => window.carparkReplayResult);
  assert.equal(result.won, true, 'the shared game wins again');
  assert.equal(result.currentLevel, mine.level, 'on to the level the player went on to');
  await watcher.waitForFunction(() => window.carparkState() && !document.getElementById('carpark-replay'));
  const theirs = await watcher.evaluate(() => { const s = window.carparkState(); return { coin: s.coin, level: s.currentLevel }; });
  assert.deepEqual(theirs, { coin: 0, level: 1 }, "the watcher's own game starts on their untouched new profile");
  assert.deepEqual(errors, []);
  await fresh.close();
});
