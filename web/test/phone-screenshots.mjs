// The page on two phones for docs/look.md: 390 x 844 CSS px and a 1080 x 1920
// one (360 x 640 CSS px at ratio 3), level 1 and level 24 (every intro card seen), the
// settings popup over the board and the no-connection popup. With a build
// that has them it measures, in the page, every car's tap target and bare
// outline (window.carparkCarTarget) and every text drawn
// (window.carparkTextSizes), in CSS pixels. Not a test: pictures and figures.
//   node web/test/phone-screenshots.mjs [SITE] [OUT_DIR] [PREFIX]
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.argv[2] ?? join(here, '..', '..', 'build', 'web', 'site');
const OUT = process.argv[3] ?? join(here, '..', '..', 'docs', 'screenshots', 'phone');
const PREFIX = process.argv[4] ?? '';
const PHONES = [{ name: '390x844', width: 390, height: 844 }, { name: '1080x1920', width: 360, height: 640 }];

const site = await serve(SITE);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium', args, headless: true });
mkdirSync(OUT, { recursive: true });

async function open(phone, level) {
  const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await context.addInitScript((level) => {
    const p = 'com.carpark.game/';
    for (const [k, v] of Object.entries({ level, levelIndex: level, coin: 2000, introSeen: 63 })) localStorage.setItem(p + k, 'i:' + v);
  }, level);
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => {
    const s = window.carparkState?.();
    return s && s.scene === 'GamePlay' && s.passsengerInPos;
  }, null, { timeout: 120_000 });
  await page.waitForTimeout(1500);
  return { context, page };
}

const measures = await (async () => {
  const figures = {};
  for (const phone of PHONES) {
    const f = (figures[phone.name] = {});
    for (const level of [1, 24]) {
      const { context, page } = await open(phone, level);
      await page.screenshot({ path: join(OUT, `${PREFIX}${phone.name}_level_${level}.png`), scale: 'css' });
      const m = await page.evaluate(() => {
        if (!window.carparkCarTarget) return null;
        const s = window.carparkState();
        const t = s.cars.filter((c) => c.active && !c.hasSlot).map((c) => window.carparkCarTarget(c.i));
        const small = (k) => Math.min(...t.map((x) => Math.min(x[k].width, x[k].height)));
        const texts = window.carparkTextSizes();
        const least = texts.reduce((a, b) => (b.css < a.css ? b : a));
        return { outline: small('outline'), target: small('target'), text: least };
      });
      if (m) f[`level ${level}`] = m;
      if (level === 24) {
        const at = await page.evaluate(() => window.carparkButtonPoint('PlayScreen/settingButton'));
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForTimeout(800);
        await page.screenshot({ path: join(OUT, `${PREFIX}${phone.name}_settings.png`), scale: 'css' });
        const t = await page.evaluate(() => window.carparkTextSizes?.());
        if (t) f.settings = { text: t.reduce((a, b) => (b.css < a.css ? b : a)) };
        await context.setOffline(true);
        await page.waitForFunction(() => window.carparkState().offlinePopup, null, { timeout: 10_000 });
        await page.waitForTimeout(500);
        await page.screenshot({ path: join(OUT, `${PREFIX}${phone.name}_offline.png`), scale: 'css' });
        const o = await page.evaluate(() => window.carparkTextSizes?.());
        if (o) f.offline = { text: o.filter((x) => !x.label).reduce((a, b) => (b.css < a.css ? b : a)) };
      }
      await context.close();
    }
  }
  return figures;
})();
console.log(JSON.stringify(measures, null, 1));
if (Object.values(measures).some((f) => Object.keys(f).length))
  writeFileSync(join(OUT, `${PREFIX}sizes.json`), JSON.stringify(measures, null, 1) + '\n');
await browser.close();
await site.close();
