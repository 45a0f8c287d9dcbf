// The browser test of the web build, in headless Chromium emulating a phone (touch, mobile,
// the device's pixel ratio): the page loads and shows the menu; the bot plays Level 1 to a
// win, each of its touches sent as a real touch event (CDP Input.dispatchTouchEvent) between
// two frames; the Win screen's button is tapped; a reload finds the stored level; offline,
// a reload still plays and a hurt vibrates; a hidden tab pauses. Prints the timings, the frame
// rate and the headless frame cost; writes a screenshot of Level 1.
//
//   node web/test-web.mjs URL [--screenshot FILE]      (scripts/test-web.sh serves build/web)
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const url = process.argv[2];
const shotAt = process.argv.indexOf('--screenshot');
const screenshot = shotAt > 0 ? process.argv[shotAt + 1] : null;
if (!url) {
  console.error('usage: node web/test-web.mjs URL [--screenshot FILE]');
  process.exit(2);
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kMaxFrames = 4000;  // Level 1's chain is about 1,560 frames from the menu
const State = { Menu: 0, Game: 1, EndSequence: 2, Win: 3, Lose: 4 };

function findChromium() {
  if (process.env.RS_CHROMIUM) return process.env.RS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set RS_CHROMIUM');
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
  return ok;
}

const profile = mkdtempSync(join(tmpdir(), 'railstrike-web-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  ...phone,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
await context.addInitScript(() => {
  // What the page got, against what the test sent.
  window.touchCounts = {};
  for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'contextmenu'])
    window.addEventListener(t, () => { window.touchCounts[t] = (window.touchCounts[t] || 0) + 1; }, { capture: true });
  // Headless Chromium has nothing to vibrate: count the page's asks instead.
  window.vibrations = 0;
  navigator.vibrate = () => { window.vibrations++; return true; };
});
const page = context.pages()[0] || await context.newPage();
const sent = {};
const lines = [];
page.on('console', (m) => lines.push(m.text()));
page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
const saw = (text) => lines.some((l) => l.includes(text));

// Loads the page with a query: '' plays as a player's page does (frames run freely), '?test'
// runs a frame only when the test allows it. Resolves at the menu, with the page's timings.
async function load(query) {
  lines.length = 0;
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.railstrikePage && ((window.Module && Module.calledRun) || window.railstrikePage.failed),
                             null, { timeout: 60000 });
  for (let i = 0; i < 600; i++) {
    const p = await page.evaluate(() => window.railstrikePage);
    if (p.failed) throw new Error('the page could not start: ' + p.failed);
    if (p.menuMs && saw('state Menu entered') && saw(' loaded (index')) return { firstFrame: p.firstFrameMs, menu: p.menuMs };
    if (query.includes('test')) await frame();
    else await page.waitForTimeout(20);
  }
  throw new Error('the page never reached its menu');
}

// One frame of the game, then the bot's touches of that frame, as the page's touch events.
const cdp = await context.newCDPSession(page);
const active = new Map();  // finger -> {x, y} in CSS pixels
async function frame(n = 1) {
  const raw = await page.evaluate(async (n) => {
    Module._rs_allow_frames(n);
    while (Module._rs_pending_frames() > 0) await new Promise((r) => requestAnimationFrame(r));
    return UTF8ToString(Module._rs_take_bot_touches());
  }, n);
  const touches = JSON.parse(raw);
  if (touches.length === 0) return;
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  for (const [finger, phase, sx, sy] of touches) await touch(finger, phase, box.x + sx * box.w, box.y + sy * box.h);
}

async function touch(finger, phase, x, y) {
  let type;
  if (phase === 0) {
    active.set(finger, { x, y });
    type = 'touchStart';
  } else if (phase === 1 || phase === 2) {
    if (!active.has(finger)) return;
    active.set(finger, { x, y });
    type = 'touchMove';
  } else {
    if (!active.has(finger)) return;
    active.delete(finger);
    type = phase === 4 ? 'touchCancel' : 'touchEnd';
  }
  // CDP takes the whole set of fingers down: a finger missing from it is lifted, and an end
  // carries no points, so a lift while others stay down is a move of the rest.
  const touchPoints = [...active].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 }));
  if ((type === 'touchEnd' || type === 'touchCancel') && touchPoints.length > 0) type = 'touchMove';
  sent[type] = (sent[type] || 0) + 1;
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : touchPoints });
}

const gameState = () => page.evaluate(() => Module._rs_game_state());

try {
  // 1. The page loads and shows the menu: the first visit, as a player's, then the test's own.
  const first = await load('');
  console.log(`load: first frame ${first.firstFrame.toFixed(0)} ms, menu ${first.menu.toFixed(0)} ms after navigation (first visit)`);
  await load('?test');
  check(saw('state Menu entered') && saw('level Level1 loaded (index 0)'), 'the menu shows Level 1');

  // 2. The bot plays Level 1 to a win, through touch events only.
  const t0 = Date.now();
  let frames = 0, state = await gameState(), shot = false, gameFrames = 0;
  while (frames < kMaxFrames && state !== State.Win && state !== State.Lose) {
    await frame();
    frames++;
    state = await gameState();
    if (state === State.Game) gameFrames++;
    if (screenshot && !shot && gameFrames === 300) {
      await page.screenshot({ path: screenshot });
      shot = true;
    }
  }
  const seconds = (Date.now() - t0) / 1000;
  console.log(`play: ${frames} frames in ${seconds.toFixed(1)} s (${(frames / seconds).toFixed(1)} frames/s stepped by the test)`);
  check(saw('state Game entered'), 'a tap started the game');
  const sound = await page.evaluate(() => ({
    unlocked: window.railstrikePage.audioUnlocked,
    state: window.Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
  }));
  check(sound.unlocked && sound.state === 'running', `the first tap started the sound (audio context ${sound.state})`);
  console.log('touches sent', JSON.stringify(sent), 'received', JSON.stringify(await page.evaluate(() => window.touchCounts)));
  if (!check(state === State.Win && saw('run stopped (win)'), 'Level 1 is won'))
    console.log(lines.filter((l) => l.startsWith('[')).join('\n'));

  // 3. The Win screen's button, tapped: on to the next level, whose number is stored.
  let button = '';
  for (let i = 0; i < 400 && !button; i++) {
    await frame();
    button = await page.evaluate(() => UTF8ToString(Module._rs_next_button()));
  }
  if (check(button !== '', 'the Win screen shows its next-level button')) {
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    const [bx, by] = button.split(',').map(Number);
    await touch(1, 0, box.x + bx * box.w, box.y + by * box.h);
    await frame(2);
    await touch(1, 3, box.x + bx * box.w, box.y + by * box.h);
    for (let i = 0; i < 120 && !saw('level Level2 loaded'); i++) await frame();
    check(saw('(index 1)'), 'the tap loads the next level');
    await page.evaluate(() => Module.persist());
  }

  // 4. A reload finds the progress kept.
  await load('?test');
  const loaded = lines.filter((l) => l.includes(' loaded (index'));
  check(loaded.length > 0 && loaded.every((l) => l.includes('(index 1)')), `after a reload the stored level loads (${loaded.join('; ')})`);
  const stored = await page.evaluate(() => Module._rs_stored_level());
  check(stored === 1, `the stored level counter is 1 (${stored})`);

  // 5. Offline, a reload still plays: the service worker serves every file.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  const offline = await load('?test&weapon=Sword');
  check(saw('state Menu entered'), `offline the page loads to its menu (menu ${offline.menu.toFixed(0)} ms)`);
  const before = await page.evaluate(() => Module._rs_frames());
  for (let i = 0; i < 200 && (await gameState()) !== State.Game; i++) await frame();
  check((await gameState()) === State.Game, 'offline a tap starts the game');
  const after = await page.evaluate(() => Module._rs_frames());
  check(after > before, 'offline frames run');
  // The sword alone does not reach the riflemen: they hurt the player, and each hurt vibrates.
  for (let i = 0; i < 1200 && !saw('player hurt by'); i++) await frame();
  const hurts = lines.filter((l) => l.includes('player hurt by')).length;
  const vibrated = await page.evaluate(() => ({ hurts: window.railstrikePage.hurts, vibrations: window.vibrations }));
  check(hurts > 0 && vibrated.hurts === hurts && vibrated.vibrations === hurts,
        `a hurt vibrates (${hurts} hurts, ${vibrated.vibrations} vibrations)`);
  await context.setOffline(false);

  // 6. The frame rate as a player gets it: free-running frames, the bot inside the page playing.
  const warm = await load('?autoplay');
  console.log(`load: first frame ${warm.firstFrame.toFixed(0)} ms, menu ${warm.menu.toFixed(0)} ms after navigation (from the offline copy)`);
  const fps = await page.evaluate(async () => {
    await new Promise((r) => setTimeout(r, 3000));
    const f0 = Module._rs_frames(), t0 = performance.now();
    await new Promise((r) => setTimeout(r, 5000));
    return (Module._rs_frames() - f0) / ((performance.now() - t0) / 1000);
  });
  // The tab hidden: no frames; shown again: they go on.
  const paused = await page.evaluate(async () => {
    const hide = (hidden) => {
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    hide(true);
    await wait(100);
    const f0 = Module._rs_frames();
    await wait(1000);
    const hiddenFrames = Module._rs_frames() - f0;
    hide(false);
    await wait(1000);
    return { hiddenFrames, shownFrames: Module._rs_frames() - f0 - hiddenFrames };
  });
  check(paused.hiddenFrames === 0 && paused.shownFrames > 0,
        `hidden, the game pauses (${paused.hiddenFrames} frames hidden, ${paused.shownFrames} shown again)`);
  console.log(`fps: ${fps.toFixed(1)} playing Level 2, ${phone.viewport.width}x${phone.viewport.height} at ${phone.deviceScaleFactor}x`);

  // 7. The frame cost without drawing (the same run as the desktop's --headless).
  lines.length = 0;
  await page.goto(url + '?headless', { waitUntil: 'load' });
  await page.waitForFunction(() => window.railstrikePage && window.railstrikePage.headless, null, { timeout: 120000 });
  const h = await page.evaluate(() => window.railstrikePage.headless);
  console.log(`headless: Level 1's 1560 frames in ${h.ms.toFixed(0)} ms, ${(h.ms / 1560).toFixed(3)} ms a frame`);
  check(h.state === State.Win && saw('run stopped (win)'), 'headless in the page, the bot wins Level 1 too');
} catch (e) {
  check(false, String(e && e.stack || e));
  console.log(lines.slice(-30).join('\n'));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${failures === 0 ? 'web test passed' : 'web test FAILED'}`);
process.exit(failures === 0 ? 0 : 1);
