// The page in headless Chromium on a phone-sized landscape screen: a scripted touch sequence (the
// stick dragged forward, Jump pressed while the stick is held, then Attack) moves and lifts the
// hero; a hidden tab stops the game; a coin count set on the first visit is still there after a
// reload, and after one more without the server (the service worker's copy); nothing reaches the
// console as an error. Screenshots go to build/web-test/ (and to HOLLOWICK_WEB_SHOTS when set).
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {Browser, findChromium, sleep} from './browser.mjs';
import {serve} from './server.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = join(repo, 'build/web');
const shots = join(repo, 'build/web-test');
const screen = {width: 844, height: 390, scale: Number(process.env.HOLLOWICK_WEB_SCALE || 1)};

let server;
let browser;
let page;
let origin;

// The hero and the on-screen controls as the game sees them (its --dump-state view), with the
// controls' rectangles turned from drawable pixels (origin bottom left) into page pixels.
const probe = `(() => {
  const state = Module.hwState();
  const find = (path) => state.objects.find((o) => o.path === path);
  const fields = (o, type) => o && (o.components.find((c) => c.type === type) || {}).fields;
  const canvas = Module.canvas;
  const box = canvas.getBoundingClientRect();
  const sx = box.width / canvas.width, sy = box.height / canvas.height;
  const centre = (path) => {
    const r = fields(find(path), 'RectTransform').screenRect;
    return {x: box.left + (r[0] + r[2] / 2) * sx, y: box.top + (canvas.height - r[1] - r[3] / 2) * sy,
            size: Math.min(r[2] * sx, r[3] * sy)};
  };
  const hero = find('Main_Player');
  const fader = fields(find('ScreenFader'), 'FadeOverlay');
  return {
    frame: state.frame, prefs: state.prefs, fading: !!(fader && fader.blocksInput),
    hero: {position: hero.position, grounded: fields(hero, 'CharacterCapsule').isGrounded,
           blocked: fields(hero, 'PlayerInput').playerControllerInputBlocked,
           state: fields(hero, 'StateMachine').layers[0].state,
           movement: fields(hero, 'PlayerInput').m_Movement,
           stick: fields(find('HUD/ControlsGroup/JoystickArea'), 'Joystick').value},
    stick: centre('HUD/ControlsGroup/JoystickArea'), jump: centre('HUD/ControlsGroup/Jump'),
    attack: centre('HUD/ControlsGroup/Fire1'),
    canvas: {width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height},
  };
})()`;

async function look() {
  return page.evaluate(probe);
}

async function shoot(name) {
  const png = await page.screenshot();
  mkdirSync(shots, {recursive: true});
  writeFileSync(join(shots, name), png);
  if (process.env.HOLLOWICK_WEB_SHOTS) {
    mkdirSync(process.env.HOLLOWICK_WEB_SHOTS, {recursive: true});
    writeFileSync(join(process.env.HOLLOWICK_WEB_SHOTS, name), png);
  }
  return png;
}

/// Samples the hero every 50 ms for `ms`, while `during` runs.
async function watch(ms, during) {
  const samples = [];
  let running = true;
  const sampler = (async () => {
    while (running) {
      samples.push(await look());
      await sleep(50);
    }
  })();
  await during();
  await sleep(ms);
  running = false;
  await sampler;
  return samples;
}

async function openGame(query) {
  // The mark tells the old page from the new one until the navigation has replaced it.
  await page.evaluate('window.hwOldPage = true').catch(() => {});
  await page.goto(`${origin}/?${query}`);
  await page.waitFor('!window.hwOldPage && typeof Module === "object" && Module.hwRunning === true', 120);
  // The hero stands, the level has handed over the controls and the fade-in no longer blocks touches.
  await page.waitFor(`(() => { const s = ${probe}; return s.hero.grounded && !s.hero.blocked && !s.fading; })()`, 60);
  return look();
}

const chromium = findChromium();

before(async () => {
  if (!chromium) return;
  server = await serve(site, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await Browser.launch(screen);
  page = await browser.page();
  await page.enable(screen);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('touch moves and lifts the hero, a hidden tab pauses, a coin count survives a reload, the console stays clean', {skip: !chromium && 'no Chromium'}, async () => {
  const start = await openGame('scene=Sandbox&pref=coins=250');
  assert.equal(start.prefs.coins, 250);
  assert.equal(start.canvas.cssWidth, screen.width, 'the game fills the screen');
  assert.equal(start.canvas.cssHeight, screen.height);
  // Thumb-sized controls: at least 48 page pixels across (about 9 mm on a phone).
  for (const control of ['stick', 'jump', 'attack']) assert.ok(start[control].size >= 48, `${control}: ${start[control].size}`);
  await shoot('web-start.png');

  // The stick pushed forward and held; Jump with a second finger while it is held.
  const stick = {id: 1, x: start.stick.x, y: start.stick.y};
  const jump = {id: 2, x: start.jump.x, y: start.jump.y};
  const moving = await watch(2500, async () => {
    await page.touch('touchStart', [stick]);
    for (let step = 1; step <= 6; ++step) {
      await page.touch('touchMove', [{...stick, y: stick.y - step * 15}]);
      await sleep(30);
    }
    await sleep(700);
    // A protocol touch event lists the fingers on the screen: Jump goes down, then up again.
    await page.touch('touchStart', [{...stick, y: stick.y - 90}, jump]);
    await sleep(250);  // long enough for a frame to see it on a slow software renderer
    await page.touch('touchMove', [{...stick, y: stick.y - 90}]);
  });
  await shoot('web-run-jump.png');
  await page.touch('touchEnd', []);

  const first = start.hero.position;
  if (process.env.HOLLOWICK_WEB_DEBUG === '1') for (const s of moving) console.log(JSON.stringify(s.hero), s.frame);
  const last = moving[moving.length - 1].hero.position;
  const travelled = Math.hypot(last[0] - first[0], last[2] - first[2]);
  assert.ok(travelled > 1, `the hero moved ${travelled.toFixed(2)} m on the ground`);
  const highest = Math.max(...moving.map((s) => s.hero.position[1]));
  assert.ok(highest > first[1] + 0.5, `the hero rose ${(highest - first[1]).toFixed(2)} m`);
  assert.ok(moving.some((s) => !s.hero.grounded), 'the hero left the ground');

  // The first jump stops the game with a hint to jump again in the air: a second tap flies on,
  // and the hero comes down.
  await page.touch('touchStart', [jump]);
  await sleep(120);
  await page.touch('touchEnd', []);
  await page.waitFor(`(() => { const h = ${probe}.hero; return h.grounded && h.state === 'Locomotion'; })()`, 20);

  // Attack: a tap on its button starts the staff combo.
  const attacking = await watch(800, async () => {
    const attack = await look();
    await page.touch('touchStart', [{id: 3, x: attack.attack.x, y: attack.attack.y}]);
    await sleep(100);
    await page.touch('touchEnd', []);
  });
  const states = [...new Set(attacking.map((s) => s.hero.state))];
  assert.ok(states.some((s) => /combo/i.test(s)), `the hero attacked (states: ${states.join(', ')})`);
  await shoot('web-attack.png');

  // Sound started with the first touch.
  const audio = await page.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  assert.equal(audio, 'running');

  // A hidden tab stops the game and its sound; shown again, it goes on.
  const frameNow = '(() => Module.hwState().frame)()';
  await page.evaluate(`Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
                       document.dispatchEvent(new Event('visibilitychange'))`);
  const hiddenAt = await page.evaluate(frameNow);
  await sleep(500);
  assert.equal(await page.evaluate(frameNow), hiddenAt, 'no frames while the tab is hidden');
  await page.waitFor('Module.SDL2.audioContext.state === "suspended"', 5);
  await page.evaluate(`delete document.hidden; document.dispatchEvent(new Event('visibilitychange'))`);
  await page.waitFor(`${frameNow} > ${hiddenAt} + 5`, 10);

  // The coin count reached IndexedDB; a reload without the parameter reads it back.
  await page.waitFor('Module.hwSaves > 0 && !Module.hwSaving()', 20);
  const reloaded = await openGame('scene=Sandbox');
  assert.equal(reloaded.prefs.coins, 250);

  // Frame times for the notes: the game's own work per frame (engine and GL calls), and the time
  // from one displayed frame to the next, which includes SwiftShader's drawing.
  const stats = await page.evaluate('Module.hwFrameStats()');
  const intervals = await page.evaluate(`new Promise((done) => {
    const times = [];
    const tick = (t) => { times.push(t); if (times.length < 121) requestAnimationFrame(tick); else done(times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b)); };
    requestAnimationFrame(tick);
  })`);
  console.log(`headless Chromium, SwiftShader, ${start.canvas.width}x${start.canvas.height} drawable: game work per frame ` +
              `mean ${stats.mean.toFixed(1)} ms, median ${stats.median.toFixed(1)} ms, p95 ${stats.p95.toFixed(1)} ms (${stats.frames} frames); ` +
              `displayed frame to frame median ${intervals[60].toFixed(1)} ms, p95 ${intervals[114].toFixed(1)} ms`);
  assert.deepEqual(page.errors, [], 'no errors in the console');
});

test('once loaded, the page starts again without the server, and with its saved coins', {skip: !chromium && 'no Chromium'}, async () => {
  await page.waitFor('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)', 30);
  await new Promise((done) => { server.close(done); server.closeAllConnections(); });
  server = null;
  const offline = await openGame('scene=Sandbox');
  assert.equal(offline.prefs.coins, 250);
  assert.deepEqual(page.errors, [], 'no errors in the console');
});
