// Runs the browser test, or exits 77 (ctest's "skipped") when it cannot run
// here: no web build, no playwright-core (npm ci in web/) or no Chromium.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.CARPARK_WEB_SITE ?? join(here, '..', '..', 'build', 'web', 'site');
const chromium = process.env.CARPARK_CHROMIUM ?? '/usr/bin/chromium';

function skip(why) {
  // CI builds everything first: there a missing piece is a failure, not a skip.
  if (process.env.CI === 'true') {
    console.error(`web_browser_test cannot run: ${why}`);
    process.exit(1);
  }
  console.log(`web_browser_test skipped: ${why}`);
  process.exit(77);
}
if (!existsSync(join(site, 'index.html'))) skip(`no web build in ${site} (cmake --preset web && cmake --build --preset web)`);
try {
  createRequire(import.meta.url).resolve('playwright-core');
} catch {
  skip('playwright-core is not installed (npm ci in web/)');
}
if (!existsSync(chromium)) skip(`no Chromium at ${chromium}`);

const run = spawnSync(process.execPath, ['--test', join(here, 'browser.test.mjs')], {
  stdio: 'inherit',
  env: { ...process.env, CARPARK_WEB_SITE: site, CARPARK_CHROMIUM: chromium },
});
process.exit(run.status ?? 1);
