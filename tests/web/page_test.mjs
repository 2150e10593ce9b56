// Drives the web page in headless Chromium or Firefox, served by scripts/serve on a free local
// port, and compares its canvas with the frames the desktop game draws headless.
//
//   node page_test.mjs --browser chromium|firefox --page DIST --frames TOOL --game GAME
//                      --game-dir DIR --out DIR
//
// TOOL is updraft-desktop-frame, run in the desktop build's game directory DIR, and GAME that
// build's game, which says what it makes of a run; the page's screenshot and figures go to OUT.
// Chromium is UPDRAFT_CHROMIUM, else `chromium` on the PATH; Firefox is UPDRAFT_FIREFOX, else
// `firefox-esr` on the PATH. Puppeteer talks to Chromium by the DevTools protocol and to Firefox
// by WebDriver BiDi, so the tests use only what both protocols do.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
for (const name of ['browser', 'page', 'frames', 'game', 'game-dir', 'out']) {
  if (!args[name]) {
    console.error(`page_test: --${name} is missing`);
    process.exit(2);
  }
}
const browserName = args.browser;
if (browserName !== 'chromium' && browserName !== 'firefox') {
  console.error(`page_test: --browser is chromium or firefox, not ${browserName}`);
  process.exit(2);
}

const width = 1000;
const height = 600;
// The game's data directory in the browser's storage, and its best score file.
const storeDir = '/home/web_user/.local/share/updraft';
const bestFile = `${storeDir}/best_score.txt`;
const settingsFile = `${storeDir}/settings.txt`;
const runFile = `${storeDir}/best_run.txt`;
// The face's colour, drawn only in the character's sprites, which lie at x 250 onwards.
const skin = [246, 202, 158];
// Rows of the game-over screen: the "Game Over" line above, "Best score: N" between, "Z to
// restart" below.
const gameOverRows = [[0, 200], [480, 600]];
const bestRows = [[300, 470]];

function browserPath() {
  const [setting, command] = browserName === 'chromium' ? ['UPDRAFT_CHROMIUM', 'chromium']
    : ['UPDRAFT_FIREFOX', 'firefox-esr'];
  if (process.env[setting]) {
    return process.env[setting];
  }
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, command);
    if (dir && fs.existsSync(candidate)) {
      return candidate;
    }
  }
  throw new Error(`no ${command} on the PATH (install it with scripts/setup --web, ` +
                  `or set ${setting})`);
}

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.subarray(0, 32).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${file}: not a binary PPM`);
  assert.equal(Number(header[1]), width);
  assert.equal(Number(header[2]), height);
  return data.subarray(header[0].length);
}

const frameCache = new Map();
function desktopFrame(...screen) {
  const key = screen.join(' ');
  if (!frameCache.has(key)) {
    const file = path.join(scratch, `desktop-${screen.join('-')}.ppm`);
    execFileSync(args.frames, [...screen, file], {
      cwd: args['game-dir'],
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy' },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    frameCache.set(key, readPpm(file));
  }
  return frameCache.get(key);
}

// How the canvas differs from a desktop frame in the given rows; empty when it does not. The
// desktop's SDL blends the text's anti-aliased pixels with its MMX blitter and the page's with
// the portable C one, whose rounding differs by at most 2 in a channel; every other pixel, the
// art and the glyphs' places among them, must be equal.
function differences(rgba, rgb, rows = [[0, height]]) {
  let edges = 0;
  let compared = 0;
  for (const [top, bottom] of rows) {
    compared += (bottom - top) * width;
    for (let y = top; y < bottom; ++y) {
      for (let x = 0; x < width; ++x) {
        const p = y * width + x;
        let most = 0;
        for (let c = 0; c < 3; ++c) {
          most = Math.max(most, Math.abs(rgba[p * 4 + c] - rgb[p * 3 + c]));
        }
        if (most > 2 || rgba[p * 4 + 3] !== 255) {
          return `pixel (${x}, ${y}) is ${Array.from(rgba.subarray(p * 4, p * 4 + 4))}, ` +
                 `the desktop's ${Array.from(rgb.subarray(p * 3, p * 3 + 3))}`;
        }
        edges += most > 0;
      }
    }
  }
  // Text edges are a few per cent of a frame; a wholesale change of colour would be far more.
  return edges > compared * 0.03 ? `${edges} of ${compared} pixels differ` : '';
}

async function canvas(page) {
  const data = await page.evaluate(() => {
    const element = document.getElementById('canvas');
    const pixels = element.getContext('2d').getImageData(0, 0, element.width, element.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

// The top of the character's face, or -1 when no character is drawn.
function characterTop(rgba) {
  for (let y = 0; y < height; ++y) {
    for (let x = 240; x < 340; ++x) {
      const p = (y * width + x) * 4;
      if (rgba[p] === skin[0] && rgba[p + 1] === skin[1] && rgba[p + 2] === skin[2]) {
        return y;
      }
    }
  }
  return -1;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` on the canvas until it gives a truthy value, which is returned.
async function waitForCanvas(page, what, check, timeout = 20000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    const shown = await page.evaluate(() => {
      const status = document.getElementById('status');
      return status.hidden ? '' : document.getElementById('message').textContent;
    });
    if (shown && shown !== 'Loading…') {
      throw new Error(`waiting for ${what}, the page says: ${shown}`);
    }
    last = await canvas(page);
    const result = check(last);
    if (result) {
      return result;
    }
    await sleep(50);
  }
  fs.writeFileSync(path.join(args.out, 'page-failed.png'), await page.screenshot());
  throw new Error(`no ${what} within ${timeout} ms (screenshot in ${args.out}/page-failed.png)`);
}

// The title's prompt above the best score and the keys, which name the buttons under a finger,
// and the line low on the screen.
const titleRows = [[0, 400], [480, height]];
const onTitle = (rgba) => differences(rgba, desktopFrame('title', 'page'), titleRows) === '';
const onGameOver = (rgba) =>
  differences(rgba, desktopFrame('game-over', 0, 0), gameOverRows) === '';
const playing = (rgba) => !onTitle(rgba) && characterTop(rgba) >= 0 && rgba;

// Puts `digits` in the browser's storage as the best score, as a save in another tab does.
async function storeBest(page, digits) {
  await page.evaluate((dir, file, text) => new Promise((resolve, reject) => {
    const open = indexedDB.open(dir);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const put = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
        .put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) },
             file);
      put.onerror = () => reject(put.error);
      put.onsuccess = () => {
        db.close();
        resolve();
      };
    };
  }), storeDir, bestFile, digits);
}

// A file of the game's data directory as the browser's storage holds it, or null.
async function storedFile(page, path) {
  return page.evaluate((dir, file) => new Promise((resolve, reject) => {
    const open = indexedDB.open(dir);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(file);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
        db.close();
      };
    };
  }), storeDir, path);
}

const storedBest = (page) => storedFile(page, bestFile);

// Holds SPACE on the keyboard (or `hold` pressing and releasing it some other way) from the title
// screen: the game starts and the character rises. Then lets go, and the game ends by itself
// (rockets aim at where the character is). Returns the game-over frame.
async function playOneGame(page, hold = { down: () => page.keyboard.down(' '),
                                          up: () => page.keyboard.up(' ') }) {
  await hold.down();
  const first = characterTop(await waitForCanvas(page, 'play screen', playing));
  await sleep(400);
  const later = characterTop(await canvas(page));
  await hold.up();
  // It starts with its top half-way down the window, and without SPACE could only sink from
  // there. Near the ceiling a rise that would cross it is a sink instead, so where frames come
  // slowly, a first look taken late may see it up there and then lower.
  assert.ok(later >= 0 && Math.min(first, later) < height / 2,
            `the character rises while SPACE is held: its face went from y ${first} to ${later}`);
  return waitForCanvas(page, 'game-over screen', (rgba) => onGameOver(rgba) && rgba, 60000);
}

// Plays until a game scores, on which the game saves or keeps the stored best; returns its
// game-over frame.
async function playUntilScored(page) {
  for (let game = 0; game < 6; ++game) {
    if (game > 0) {
      await page.keyboard.down('z');
      await waitForCanvas(page, 'title screen after Z', onTitle);
      await page.keyboard.up('z');
    }
    const over = await playOneGame(page);
    if (differences(over, desktopFrame('game-over', 0, 0), [[200, 300]]) !== '') {
      return over;
    }
  }
  throw new Error('no game scored');
}

let server;
let browser;
let url;
let scratch;
let downloads;
const consoleLines = [];

async function newPage(setup, context = browser) {
  const page = await context.newPage();
  await page.setViewport({ width: 1100, height: 820, hasTouch: true });
  page.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(url) && !request.url().startsWith('data:')) {
      consoleLines.push(`foreign request: ${request.url()}`);
    }
  });
  if (setup) {
    await setup(page);
  }
  return page;
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'updraft-web-'));
  fs.mkdirSync(args.out, { recursive: true });
  server = spawn(path.join(here, '../../scripts/serve'), ['0', args.page],
                 { stdio: ['ignore', 'pipe', 'ignore'] });
  url = await new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`scripts/serve ended with ${code}`)));
    server.stdout.on('data', (chunk) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(chunk));
      if (found) {
        resolve(found[0]);
      }
    });
  });
  downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  browser = await (browserName === 'chromium' ? launchChromium() : launchFirefox());
});

// Each browser with a new empty profile, and nothing that would reach the network. A call that
// hangs fails within a minute rather than puppeteer's three.
const protocolTimeout = 60000;
function launchChromium() {
  // As a browser does by default: no sound before a gesture of the player's.
  const flags = ['--headless', '--autoplay-policy=document-user-activation-required', '--disable-gpu',
                 '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 `--user-data-dir=${path.join(scratch, 'profile')}`];
  if (process.getuid && process.getuid() === 0) {
    flags.push('--no-sandbox');
  }
  return puppeteer.launch({ executablePath: browserPath(), headless: true, args: flags,
                            protocolTimeout });
}

function launchFirefox() {
  const off = {
    // Updates, of the browser, its add-ons and its media plug-ins.
    'app.update.auto': false, 'app.update.disabledForTesting': true,
    'extensions.update.enabled': false, 'extensions.getAddons.cache.enabled': false,
    'extensions.blocklist.enabled': false, 'media.gmp-manager.updateEnabled': false,
    'media.gmp-manager.url': '', 'browser.search.update': false,
    // Telemetry and studies.
    'toolkit.telemetry.enabled': false, 'toolkit.telemetry.unified': false,
    'toolkit.telemetry.archive.enabled': false, 'toolkit.telemetry.server': '',
    'datareporting.policy.dataSubmissionEnabled': false,
    'datareporting.healthreport.uploadEnabled': false, 'app.normandy.enabled': false,
    'app.normandy.api_url': '', 'app.shield.optoutstudies.enabled': false,
    'messaging-system.rsexperimentloader.enabled': false, 'nimbus.rollouts.enabled': false,
    // The captive-portal and connectivity checks, remote settings, the region's lookup.
    'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
    'services.settings.server': 'data:,#remote-settings-off', 'browser.region.update.enabled': false,
    'browser.region.network.url': '',
    // Guesses ahead of the page, DNS over HTTPS, safe browsing's lists.
    'network.dns.disablePrefetch': true, 'network.prefetch-next': false,
    'network.http.speculative-parallel-limit': 0, 'network.trr.mode': 5,
    'browser.safebrowsing.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'browser.newtabpage.activity-stream.feeds.section.topstories': false,
    'browser.newtabpage.activity-stream.feeds.telemetry': false,
    'browser.topsites.contile.enabled': false,
  };
  const prefs = {
    ...off,
    // Downloads go to the scratch directory, unasked: the runs' test saves one.
    'browser.download.folderList': 2, 'browser.download.dir': downloads,
    'browser.download.useDownloadDir': true,
    'browser.download.always_ask_before_handling_new_types': false,
    'browser.download.manager.showWhenStarting': false,
    // A sound device or none, whatever the machine has: none, so that the page's "no sound" is
    // seen. Chromium plays on a stand-in output where it finds no device.
    'media.cubeb.force_null_context': true,
  };
  return puppeteer.launch({ browser: 'firefox', executablePath: browserPath(), headless: true,
                            extraPrefsFirefox: prefs, protocolTimeout,
                            args: ['--profile', path.join(scratch, 'profile')] });
}

after(async () => {
  if (browser) {
    await browser.close();
  }
  if (server) {
    server.kill();
  }
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the page plays the game as the desktop draws it, by keyboard and by touch', async (t) => {
  const page = await newPage((p) => p.evaluateOnNewDocument(() => {
    // When the first frame reaches the canvas, in ms since the page's navigation began.
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
      if (window.firstFrameAt === undefined) {
        window.firstFrameAt = performance.now();
      }
      return put.apply(this, rest);
    };
  }));
  await page.goto(url);

  await t.test('the title screen shows the desktop\'s title frame', async () => {
    await waitForCanvas(page, 'title screen', onTitle, 15000);
    assert.equal(differences(await canvas(page), desktopFrame('title', 'page')), '');
    const firstFrame = await page.evaluate(() => window.firstFrameAt);
    fs.writeFileSync(path.join(args.out, 'first-frame-ms'), `${Math.round(firstFrame)}\n`);
    fs.writeFileSync(path.join(args.out, 'page.png'), await page.screenshot());
    console.log(`# first title frame ${Math.round(firstFrame)} ms after the navigation began`);
  });

  let best;
  await t.test('SPACE held raises the character; let go, the game ends, the best is stored',
               async () => {
    // A game that scores nothing saves no best, so until one scores, Z goes back and SPACE plays
    // again.
    for (let game = 0; game < 6 && best === undefined; ++game) {
      if (game > 0) {
        await page.keyboard.down('z');
        await waitForCanvas(page, 'title screen after Z', onTitle);
        await page.keyboard.up('z');
      }
      const over = await playOneGame(page);
      const stored = await storedBest(page);
      if (stored !== null) {
        assert.match(stored, /^[0-9]+$/, 'the best score is stored as bare digits');
        best = Number(stored);
        assert.equal(differences(over, desktopFrame('game-over', best, best)), '',
                     'the game-over screen shows the stored score as both score and best');
      }
    }
    assert.ok(best > 0, 'some game scored');
  });

  await t.test('Z goes back to the title', async () => {
    await page.keyboard.down('z');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    await page.keyboard.up('z');
  });

  await t.test('the best score survives a reload and shows on the next game-over screen',
               async () => {
    await page.reload();
    await waitForCanvas(page, 'title screen after the reload', onTitle, 15000);
    const over = await playOneGame(page);
    const stored = Number(await storedBest(page));
    assert.ok(stored >= best, `the stored best ${stored} is at least the earlier ${best}`);
    // With "new best!" beside it when this game set it.
    const shown = stored > best ? desktopFrame('game-over', stored, stored)
      : desktopFrame('game-over', 0, stored);
    assert.equal(differences(over, shown, bestRows), '',
                 `the game-over screen shows "Best score: ${stored}"`);
    await page.keyboard.down('z');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    await page.keyboard.up('z');
  });

  await t.test('R plays the best run, kept in the storage over a reload; a key ends it',
               async () => {
    const kept = await storedFile(page, runFile);
    assert.match(kept || '', /^updraft run [0-9]+\n/, `the stored run begins ${kept?.slice(0, 40)}`);
    assert.ok(kept.includes(`\nscore ${await storedBest(page)}\n`), 'the run is the best score\'s');
    await page.keyboard.press('r');
    await waitForCanvas(page, 'the replay', playing);
    await page.keyboard.press('x');
    await waitForCanvas(page, 'title screen after the replay', onTitle);
    assert.equal(await storedFile(page, runFile), kept, 'the replay changed the run kept');
  });

  await t.test('the SPACE button, touched and held, starts a game and raises the character',
               async () => {
    const button = await page.$('#buttons button[data-code="Space"]');
    const box = await button.boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await playOneGame(page, { down: () => page.touchscreen.touchStart(x, y),
                              up: () => page.touchscreen.touchEnd() });
  });

  await t.test('a game stands still while the canvas has no focus or the tab is hidden, and ' +
               'goes on at SPACE once back; P pauses it and goes on', async () => {
    await page.keyboard.down('z');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    await page.keyboard.up('z');
    await page.keyboard.down(' ');
    await waitForCanvas(page, 'play screen', playing);
    await page.keyboard.up(' ');
    await page.keyboard.press('p');
    await sleep(200);
    const paused = await canvas(page);
    await sleep(500);
    assert.ok((await canvas(page)).equals(paused), 'the game moved on while paused by P');
    await page.keyboard.press('p');
    await waitForCanvas(page, 'the game going on after P',
                        (rgba) => !rgba.equals(paused) && playing(rgba));
    const leaves = [
      ['the canvas loses the focus',
       () => page.evaluate(() => document.getElementById('canvas').blur()),
       () => page.evaluate(() => document.getElementById('canvas').focus())],
      ['another tab comes to the front', async () => {
        const other = await browser.newPage();
        await other.bringToFront();
        return other;
      }, async (other) => {
        await other.close();
        await page.bringToFront();
      }],
    ];
    for (const [what, leave, come_back] of leaves) {
      const left = await leave();
      await sleep(200);
      const still = await canvas(page);
      await sleep(700);
      assert.ok((await canvas(page)).equals(still), `the game moved on while ${what}`);
      await come_back(left);
      await sleep(500);
      assert.ok((await canvas(page)).equals(still), `the game went on by itself after ${what}`);
      await page.keyboard.press(' ');
      await waitForCanvas(page, `the game going on after ${what}`,
                          (rgba) => !rgba.equals(still) && playing(rgba));
    }
    await waitForCanvas(page, 'game-over screen', onGameOver, 60000);
  });

  await t.test('the picture fills what the window allows, in the game\'s shape', async () => {
    for (const [w, h] of [[1100, 820], [480, 900], [1600, 500]]) {
      await page.setViewport({ width: w, height: h, hasTouch: true });
      // The page lays the picture out at the window's resize event, which may come a moment
      // after the new size: until then the old layout shows.
      await page.waitForFunction((W, H) =>
        document.getElementById('canvas').getBoundingClientRect().right <= W + 0.5 &&
        document.getElementById('buttons').getBoundingClientRect().bottom <= H + 0.5 &&
        document.getElementById('runs').getBoundingClientRect().bottom <= H + 0.5,
      { timeout: 2000 }, w, h).catch(() => {});
      const box = await page.evaluate(() => {
        const rect = document.getElementById('canvas').getBoundingClientRect();
        const buttons = document.getElementById('buttons').getBoundingClientRect();
        // The run controls, below the picture, or not shown at all.
        const runs = Array.from(document.querySelectorAll('#runs button'),
                                (button) => button.getBoundingClientRect())
          .filter((r) => r.width > 0);
        return { left: rect.left, top: rect.top, width: rect.width, height: rect.height,
                 buttonsBottom: Math.max(buttons.bottom, ...runs.map((r) => r.bottom)),
                 runsTop: runs.length ? Math.min(...runs.map((r) => r.top)) : null };
      });
      const at = `in a ${w} x ${h} window`;
      assert.ok(Math.abs(box.width / box.height - width / height) < 0.01, `shape ${at}`);
      assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= w + 0.5, `inside ${at}`);
      assert.ok(box.buttonsBottom <= h + 0.5, `the buttons in view ${at}`);
      assert.ok(box.runsTop === null || box.runsTop >= box.top + box.height,
                `the run controls below the picture ${at}`);
      assert.ok(box.width >= w - 1 || box.buttonsBottom >= h * 0.9, `as large as it fits ${at}`);
    }
    await page.setViewport({ width: 1100, height: 820, hasTouch: true });
  });

  await t.test('SPACE does not scroll the page, and nothing is asked of another host', async () => {
    // Heard after the page's own handler: the browser's default, scrolling, must be off.
    await page.evaluate(() => window.addEventListener('keydown', (event) => {
      window.spaceScrolls = !event.defaultPrevented;
    }));
    await page.keyboard.press(' ');
    assert.equal(await page.evaluate(() => window.spaceScrolls), false);
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.deepEqual(consoleLines.filter((line) => line.startsWith('foreign')), []);
  });

  await t.test('M turns the sound off and on, kept in the storage beside the best score ' +
               'when the screen ends', async () => {
    const toTitle = async () => {
      await page.keyboard.down('z');
      await waitForCanvas(page, 'title screen after Z', onTitle);
      await page.keyboard.up('z');
    };
    const toPlay = async () => {
      await page.keyboard.down(' ');
      await waitForCanvas(page, 'play screen', playing);
      await page.keyboard.up(' ');
    };
    // From the game-over screen.
    for (const [kept, endScreen] of [['sound=off', toTitle], ['sound=on', toPlay]]) {
      await page.keyboard.press('m');
      await endScreen();
      const end = Date.now() + 5000;
      let stored;
      while (((stored = await storedFile(page, settingsFile)) || '').trim() !== kept) {
        assert.ok(Date.now() < end, `the stored settings are ${stored}, not ${kept}`);
        await sleep(50);
      }
    }
  });
  await page.close();
});

// The sound's state and what the page says of it, told on the console by a script of the test's
// own: reading either through the protocol would count as a gesture of the player's (puppeteer's
// page.evaluate does, by both protocols) and let the sound start. As soon as SDL's context is
// there, the script sends a key of its own making, which is no gesture, as SDL's own listener
// would take it for its one try.
function tellSound() {
  window.addEventListener('unhandledrejection', (event) => {
    console.error(`unhandled rejection: ${event.reason}`);
  });
  let last = 'none';
  const look = setInterval(() => {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && last === 'none') {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', code: 'KeyZ',
                                                            bubbles: true }));
    }
    const state = context ? context.state : 'none';
    if (state !== last) {
      console.log(`sound: ${state}`);
      last = state;
    }
    if (state === 'running') {
      clearInterval(look);
    }
  }, 20);
}

// Rows of the title screen that hold the sound's mark, in its top-right corner.
const markRows = [[0, 100]];
const noSoundShown = (rgba) => differences(rgba, desktopFrame('title-no-sound'), markRows) === '';
const noMarkShown = (rgba) => differences(rgba, desktopFrame('title'), markRows) === '';

test('the sound waits for the first gesture of the player\'s, whatever came before it, and ' +
     'where it cannot run the game says "no sound"', async (t) => {
  assert.notEqual(differences(desktopFrame('title'), desktopFrame('title-no-sound'), markRows)
    .length, 0, 'the desktop frames differ by the mark');
  const tapButton = async (page) => {
    const box = await (await page.$('#buttons button[data-code="Space"]')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const key = (page) => page.keyboard.press('x');
  const click = (page) => page.click('#canvas');
  // A gesture lets the sound start; the page gives a context that has not started two seconds.
  const grace = 2000;
  // Firefox is launched with no sound device; Chromium plays on without one.
  const cases = [
    { name: 'a key starts it', gesture: key, sound: true, browsers: ['chromium'] },
    { name: 'a touch of the SPACE button starts it', gesture: tapButton, sound: true,
      browsers: ['chromium'], onGame: true },
    { name: 'a click on the game starts it', gesture: click, sound: true, browsers: ['chromium'] },
    { name: 'with no sound device, a key', gesture: key, sound: false, browsers: ['firefox'] },
    { name: 'resume() rejecting, a click', gesture: click, sound: false,
      refuse: () => {
        AudioContext.prototype.resume = () =>
          Promise.reject(new DOMException('no audio device', 'NotSupportedError'));
      } },
    { name: 'resume() never settling, a key', gesture: key, sound: false,
      refuse: () => {
        AudioContext.prototype.resume = () => new Promise(() => {});
      } },
    { name: 'no AudioContext at all, from the start', sound: false,
      refuse: () => {
        delete window.AudioContext;
        delete window.webkitAudioContext;
      } },
  ];
  for (const c of cases.filter((c) => !c.browsers || c.browsers.includes(browserName))) {
    await t.test(c.name, async () => {
      const context = await browser.createBrowserContext();
      const lines = [];
      const page = await newPage(async (p) => {
        p.on('console', (message) => lines.push(message.text()));
        if (c.refuse) {
          await p.evaluateOnNewDocument(c.refuse);
        }
        await p.evaluateOnNewDocument(tellSound);
      }, context);
      const state = () => lines.filter((line) => line.startsWith('sound: ')).pop()?.slice(7);
      const said = () => lines.filter((line) => line.includes('the browser plays no sound'));
      const until = async (what, check, timeout) => {
        const end = Date.now() + timeout;
        while (!check()) {
          assert.ok(Date.now() < end, `${what}; the console says:\n${lines.join('\n')}`);
          await sleep(20);
        }
      };
      await page.goto(url);
      if (c.gesture) {
        await until('the sound never waited', () => state() === 'suspended', 15000);
        await page.keyboard.press('Escape');
        // Nor may the page take either for a gesture and give the sound up.
        await sleep(c.sound ? 300 : grace + 500);
        assert.equal(state(), 'suspended', 'the sound started without a gesture');
        assert.deepEqual(said(), [], 'the page gave the sound up before a gesture');
        const before = Date.now();
        await c.gesture(page);
        if (c.sound) {
          await until(`the sound did not run after ${c.name}`, () => state() === 'running', 15000);
          console.log(`# sound running ${Date.now() - before} ms after ${c.name}`);
        } else {
          await until('the page never gave the sound up', () => said().length > 0, grace + 5000);
          console.log(`# "no sound" said ${Date.now() - before} ms after ${c.name}`);
        }
      }
      if (!c.sound) {
        // For three seconds, then again at M, twice: off and on again.
        await waitForCanvas(page, 'the "no sound" mark', noSoundShown, 5000);
        for (const m of ['off', 'on']) {
          await waitForCanvas(page, 'the title without the mark', onTitle, 5000);
          await page.keyboard.press('m');
          await waitForCanvas(page, `the "no sound" mark at M (${m})`, noSoundShown, 2000);
        }
        assert.ok(said().length <= 1, `the page said it more than once: ${said()}`);
        assert.notEqual(state(), 'running');
      } else if (!c.onGame) {
        await sleep(grace + 300);
        assert.ok(noMarkShown(await canvas(page)), 'a mark shows while the sound runs');
        assert.deepEqual(said(), []);
      }
      assert.deepEqual(lines.filter((line) => line.startsWith('unhandled')), []);
      await context.close();
    });
  }
});

test('two tabs keep the higher best, and a save writes the storage once', async (t) => {
  // Each case in a browser context of its own, its storage empty.
  const countWrites = (p) => p.evaluateOnNewDocument(() => {
    window.storageWrites = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      window.storageWrites.push(String(key));
      return put.call(this, value, key);
    };
  });
  await t.test('a tab that loaded the best before another tab saved a higher one keeps it',
               async () => {
    const context = await browser.createBrowserContext();
    const stale = await newPage(countWrites, context);
    await stale.goto(url);
    await waitForCanvas(stale, 'title screen', onTitle, 15000);
    const other = await newPage(null, context);
    await other.goto(url);
    await waitForCanvas(other, 'title screen', onTitle, 15000);
    await storeBest(other, '999999');
    await stale.bringToFront();
    const over = await playUntilScored(stale);
    assert.equal(await storedBest(other), '999999');
    assert.equal(differences(over, desktopFrame('game-over', 0, 999999), bestRows), '',
                 'the game-over screen shows the other tab\'s "Best score: 999999"');
    assert.deepEqual(await stale.evaluate(() => window.storageWrites), []);
    await context.close();
  });

  await t.test('a new best is written to the storage once, and its run once', async () => {
    const context = await browser.createBrowserContext();
    const page = await newPage(countWrites, context);
    await page.goto(url);
    await waitForCanvas(page, 'title screen', onTitle, 15000);
    await playUntilScored(page);
    assert.match(await storedBest(page), /^[1-9][0-9]*$/);
    assert.deepEqual(await page.evaluate(() => window.storageWrites), [runFile, bestFile]);
    await context.close();
  });
});

// A pad of the browser's Gamepad API, faked: navigator.getGamepads gives what the test sets, and
// plugging it in dispatches gamepadconnected, as a browser does at a pad's first press.
function fakeGamepad() {
  const pads = [null, null, null, null];
  Object.defineProperty(Navigator.prototype, 'getGamepads',
                        { value: () => pads, configurable: true });
  let stamp = 1;
  const button = (down) => ({ pressed: down, touched: down, value: down ? 1 : 0 });
  window.testPad = {
    plug() {
      pads[0] = { id: 'Updraft test pad', index: 0, connected: true, mapping: 'standard',
                  timestamp: stamp++, axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => button(false)) };
      const event = new Event('gamepadconnected');
      event.gamepad = pads[0];
      window.dispatchEvent(event);
    },
    // Buttons by the standard layout: 0 is A, 1 is B.
    set(index, down) {
      pads[0].buttons[index] = button(down);
      pads[0].timestamp = stamp++;
    },
  };
}

test('a tap of SPACE starts a game, and a gamepad plugged in plays one and goes back',
     async (t) => {
  const page = await newPage((p) => p.evaluateOnNewDocument(fakeGamepad));
  await page.goto(url);
  await waitForCanvas(page, 'title screen', onTitle, 15000);

  await t.test('SPACE pressed and released at once starts a game', async () => {
    await page.keyboard.press(' ');
    await waitForCanvas(page, 'play screen after a tap of SPACE', playing, 5000);
    await waitForCanvas(page, 'game-over screen', onGameOver, 60000);
  });

  await t.test('the pad\'s B goes back, and A held starts a game and raises the character',
               async () => {
    await page.evaluate(() => window.testPad.plug());
    // The game opens the pad in a frame after it is plugged in, and a button already down then
    // counts only from its next press: on a busy machine that frame can come after the first.
    for (let tries = 1; ; ++tries) {
      await page.evaluate(() => window.testPad.set(1, true));
      try {
        await waitForCanvas(page, 'title screen after B', onTitle, 1000);
        break;
      } catch (error) {
        if (tries === 20) {
          throw error;
        }
      } finally {
        await page.evaluate(() => window.testPad.set(1, false));
      }
      await sleep(200);
    }
    await playOneGame(page, { down: () => page.evaluate(() => window.testPad.set(0, true)),
                              up: () => page.evaluate(() => window.testPad.set(0, false)) });
  });
  await page.close();
});

// What the desktop game makes of the run in `file`: its stdout and stderr, and its status.
function desktopGame(...gameArgs) {
  try {
    const stdout = execFileSync(args.game, gameArgs, {
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
      stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8', timeout: 60000 });
    return { stdout, stderr: '', status: 0 };
  } catch (error) {
    if (error.status === null || error.status === undefined) {
      throw error;
    }
    return { stdout: error.stdout, stderr: error.stderr, status: error.status };
  }
}

// Opens `file` with "Open a run…", and watches it or flies against it: the page loads again.
async function openRun(page, file, how) {
  // The page may still be loading again after the game before ended.
  const chooser = await acrossLoads(page, 'the file chooser', async () => {
    const [opened] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
                                        page.click('#open-run')]);
    return opened;
  });
  await chooser.accept([file]);
  await page.waitForSelector('#run-choice:not([hidden])', { timeout: 5000 });
  await Promise.all([page.waitForNavigation({ timeout: 15000 }),
                     page.click(how === 'watch' ? '#watch-run' : '#fly-run')]);
}

const runNote = (page) => page.$eval('#run-note', (element) => element.textContent);

// Polls `check` until it gives a truthy value, through the page's loads as it starts the game
// again.
async function acrossLoads(page, what, check, timeout = 30000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await check();
      if (last) {
        return last;
      }
    } catch (error) {
      if (!/context|navigat|detached|does not belong to the document/i.test(error.message)) {
        throw error;
      }
    }
    await sleep(100);
  }
  throw new Error(`no ${what} within ${timeout} ms`);
}
const focusedId = (page) => page.evaluate(() => document.activeElement?.id);

// The ghost's face: the character's skin drawn faint, over whatever lies behind, at x 250 on.
// Returns the rows where a pixel of the character's columns is the skin blended into what the
// same row shows left of the character, or none.
function ghostRows(rgba) {
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const p0 = (y * width + 225) * 4;
    const behind = [rgba[p0], rgba[p0 + 1], rgba[p0 + 2]];
    for (let x = 250; x < 340; ++x) {
      const p = (y * width + x) * 4;
      const pixel = [rgba[p], rgba[p + 1], rgba[p + 2]];
      const part = (pixel[0] - behind[0]) / (skin[0] - behind[0]);
      if (part > 0.2 && part < 0.6 && [1, 2].every((c) => Math.abs(
        behind[c] + part * (skin[c] - behind[c]) - pixel[c]) < 3)) {
        rows.push(y);
        break;
      }
    }
  }
  return rows;
}

test('a run sent from the page, watched and flown against', async (t) => {
  const context = await browser.createBrowserContext();
  // Firefox's downloads go there by its preferences, set at its launch.
  if (browserName === 'chromium') {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  }
  const page = await newPage(null, context);
  await page.goto(url);
  await waitForCanvas(page, 'title screen', onTitle, 15000);
  const saved = path.join(downloads, 'best_run.txt');

  await t.test('with no best yet, "Save my best run" says so and downloads nothing', async () => {
    await page.click('#save-run');
    assert.match(await runNote(page), /No best run yet/);
    await sleep(500);
    assert.deepEqual(fs.readdirSync(downloads), []);
    assert.equal(await focusedId(page), 'canvas', 'the button took the focus from the game');
  });

  let score;
  await t.test('"Save my best run" downloads the stored run, which the desktop replays',
               async () => {
    await playUntilScored(page);
    const stored = await storedFile(page, runFile);
    score = Number(await storedBest(page));
    await page.click('#save-run');
    const end = Date.now() + 10000;
    while (!fs.existsSync(saved) || fs.readdirSync(downloads).length !== 1) {
      assert.ok(Date.now() < end, `no download, only ${fs.readdirSync(downloads)}`);
      await sleep(50);
    }
    assert.equal(fs.readFileSync(saved, 'latin1'), stored);
    assert.equal(await focusedId(page), 'canvas', 'the button took the focus from the game');
    const desktop = desktopGame('--replay', saved);
    assert.equal(desktop.stdout, `replay: score ${score}\n`, desktop.stderr);
  });

  await t.test('"Open a run…" watches it, says its score in the console, then shows the title',
               async () => {
    consoleLines.length = 0;
    await openRun(page, saved, 'watch');
    const back = page.waitForNavigation({ timeout: 120000 });
    await waitForCanvas(page, 'the replay', playing, 10000);
    assert.match(await runNote(page), /^Watching best_run\.txt/);
    assert.equal(await focusedId(page), 'canvas');
    await back;
    await waitForCanvas(page, 'title screen after the replay', onTitle, 15000);
    assert.ok(consoleLines.includes(`log: replay: score ${score}`), consoleLines.join('\n'));
    assert.equal(await runNote(page), `Watched best_run.txt: replay: score ${score}`);
    await playOneGame(page);
  });

  await t.test('"Open a run…" to fly against it plays games with its ghost, until Stop',
               async () => {
    await page.keyboard.down('z');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    await page.keyboard.up('z');
    await openRun(page, saved, 'fly');
    await waitForCanvas(page, 'title screen', onTitle, 15000);
    assert.equal(await runNote(page), 'Flying against best_run.txt.');
    // A tap starts a game: the character sinks, and the ghost rises as the run did.
    await page.keyboard.press(' ');
    const seen = await waitForCanvas(page, 'the ghost', (rgba) => playing(rgba) &&
                                     ghostRows(rgba).length > 0 && rgba, 10000);
    fs.writeFileSync(path.join(args.out, 'ghost.png'), await page.screenshot());
    assert.ok(ghostRows(seen).length > 0);
    await waitForCanvas(page, 'game-over screen', onGameOver, 60000);
    await Promise.all([page.waitForNavigation({ timeout: 15000 }), page.click('#stop-run')]);
    await waitForCanvas(page, 'title screen after Stop', onTitle, 15000);
    assert.equal(await runNote(page), '');
    assert.equal(await page.$eval('#stop-run', (element) => element.hidden), true);
    await page.keyboard.press(' ');
    await waitForCanvas(page, 'a game without the ghost', (rgba) => playing(rgba) &&
                        ghostRows(rgba).length === 0, 5000);
    await waitForCanvas(page, 'game-over screen', onGameOver, 60000);
    await page.keyboard.down('z');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    await page.keyboard.up('z');
  });

  await t.test('a file that is no run ends in the game\'s own message, on the page too',
               async (tt) => {
    const whole = fs.readFileSync(saved, 'latin1');
    const cases = [
      { name: 'notes.txt', text: 'a note, not a run\n', how: 'watch' },
      { name: 'cut short.txt', text: whole.slice(0, whole.length >> 1), how: 'fly' },
    ];
    for (const c of cases) {
      await tt.test(`${c.name}, to ${c.how}`, async () => {
        const file = path.join(scratch, c.name);
        fs.writeFileSync(file, c.text, 'latin1');
        const desktop = desktopGame(c.how === 'watch' ? '--replay' : '--ghost', file);
        assert.equal(desktop.status, 2, desktop.stderr);
        const why = desktop.stderr.trim().replace(`updraft: ${file}: `, '');
        assert.notEqual(why, desktop.stderr.trim(), `the desktop's message names the file`);
        await acrossLoads(page, 'the title screen', async () => onTitle(await canvas(page)));
        consoleLines.length = 0;
        await openRun(page, file, c.how);
        const message = `updraft: /tmp/${c.name}: ${why}`;
        await acrossLoads(page, 'the game\'s message on the page',
                          async () => (await runNote(page)) === message);
        await waitForCanvas(page, 'title screen', onTitle, 15000);
        assert.ok(consoleLines.includes(`error: ${message}`), consoleLines.join('\n'));
      });
    }
  });
  await context.close();
});

// In fullscreen, where the picture lies on the screen (its bounds, found as what is not black on
// the middle row and column of a screenshot), the fullscreen element and its backing store.
async function shownFullscreen(page) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (png) => {
    const element = document.fullscreenElement;
    if (!element) {
      return null;
    }
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const W = image.width;
    const H = image.height;
    const paper = new OffscreenCanvas(W, H);
    const context = paper.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, W, H).data;
    const lit = (x, y) => {
      const p = (y * W + x) * 4;
      return pixels[p] + pixels[p + 1] + pixels[p + 2] > 30;
    };
    const first = (n, at) => {
      for (let i = 0; i < n; ++i) {
        if (at(i)) {
          return i;
        }
      }
      return n;
    };
    const left = first(W, (x) => lit(x, H >> 1));
    const right = W - first(W, (x) => lit(W - 1 - x, H >> 1));
    const top = first(H, (y) => lit(W >> 1, y));
    const bottom = H - first(H, (y) => lit(W >> 1, H - 1 - y));
    return { id: element.id, left, top, width: right - left, height: bottom - top,
             store: [element.width, element.height], screen: [W, H] };
  }, shot);
}

test('fullscreen by F11, by Alt+Enter and by the button, the picture letterboxed', async (t) => {
  const page = await newPage();
  await page.goto(url);
  await waitForCanvas(page, 'title screen', onTitle, 15000);
  const f11 = () => page.keyboard.press('F11');
  const altEnter = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
  };
  // The button lies under the fullscreen canvas: F11 leaves what it made.
  const ways = [['F11', f11, f11], ['Alt+Enter', altEnter, altEnter],
                ['the button', () => page.click('#fullscreen'), f11]];
  for (const [w, h] of [[1920, 1080], [3840, 2160]]) {
    await page.setViewport({ width: w, height: h });
    for (const [name, press, leave] of ways) {
      await t.test(`${name} at ${w} x ${h}`, async () => {
        await press();
        await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
        await sleep(300);
        const shown = await shownFullscreen(page);
        assert.equal(shown.id, 'canvas');
        assert.deepEqual(shown.store, [width, height], 'the canvas keeps its 1000 x 600');
        const [W, H] = shown.screen;
        assert.ok(Math.abs(shown.width / shown.height - width / height) < 0.02,
                  `the picture keeps its shape: ${shown.width} x ${shown.height}`);
        assert.ok(Math.abs(shown.width - W) < 2 || Math.abs(shown.height - H) < 2,
                  `the picture fills the screen one way: ${shown.width} x ${shown.height} in ${W} x ${H}`);
        assert.ok(Math.abs(shown.left - (W - shown.width) / 2) < 2 &&
                  Math.abs(shown.top - (H - shown.height) / 2) < 2,
                  `centred: at (${shown.left}, ${shown.top}) in ${W} x ${H}`);
        // A mark saying there is no sound may show a few seconds after the first key.
        await waitForCanvas(page, 'the title frame in fullscreen', onTitle, 10000);
        if (name === 'F11') {
          fs.writeFileSync(path.join(args.out, `fullscreen-${w}x${h}.png`),
                           await page.screenshot());
        }
        // F11 or Alt+Enter again brings the page back.
        await leave();
        await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
      });
    }
  }
  await page.close();
});

test('an upright phone is told to turn; sideways, the picture fills the screen', async () => {
  const page = await newPage();
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  await page.setViewport({ width: 390, height: 844, ...phone });
  await page.goto(url);
  await waitForCanvas(page, 'title screen', onTitle, 15000);
  const layout = () => page.evaluate(() => {
    const turn = document.getElementById('turn');
    const rect = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
               height: r.height };
    };
    return { turn: getComputedStyle(turn).display !== 'none' && turn.textContent,
             canvas: rect(document.getElementById('canvas')),
             buttons: Array.from(document.querySelectorAll('#buttons button'), rect),
             runs: Array.from(document.querySelectorAll('#runs button'), rect)
               .filter((r) => r.width > 0) };
  });
  const upright = await layout();
  assert.equal(upright.turn, 'Turn your phone sideways to play.');
  for (const r of upright.runs) {
    assert.ok(r.top >= upright.canvas.bottom && r.right <= 390, 'the run controls below, in view');
  }
  fs.writeFileSync(path.join(args.out, 'phone-upright.png'), await page.screenshot());

  await page.setViewport({ width: 844, height: 390, ...phone });
  await sleep(300);
  const sideways = await layout();
  assert.equal(sideways.turn, false, 'no hint held sideways');
  assert.ok(sideways.canvas.height >= 389 || sideways.canvas.width >= 843,
            `the picture fills the screen: ${sideways.canvas.width} x ${sideways.canvas.height}`);
  for (const b of sideways.buttons) {
    assert.ok(b.left >= 0 && b.top >= 0 && b.right <= 844 && b.bottom <= 390,
              'every button in view');
  }
  for (const r of sideways.runs) {
    assert.ok(r.top >= sideways.canvas.bottom || r.bottom <= sideways.canvas.top ||
              r.left >= sideways.canvas.right || r.right <= sideways.canvas.left,
              'a run control over the picture');
  }
  fs.writeFileSync(path.join(args.out, 'phone-sideways.png'), await page.screenshot());
  await page.close();
});

// Rows of the game-over screen between "Best score: N" and "Z to restart", where a best that
// was not saved says so.
const notSavedRows = [[445, 478]];

test('where the browser refuses storage, the game plays on, says so once, and says at a new ' +
     'best that it was not saved', async (t) => {
  const cases = [
    { name: 'no IndexedDB at all',
      refuse: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) },
    { name: 'IndexedDB refusing to open',
      refuse: () => {
        IDBFactory.prototype.open = () => {
          throw new DOMException('storage is off', 'SecurityError');
        };
      } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      consoleLines.length = 0;
      const page = await newPage((p) => p.evaluateOnNewDocument(c.refuse));
      await page.goto(url);
      await waitForCanvas(page, 'title screen', onTitle, 15000);
      // A game that scores nothing makes no new best; until one does, Z and SPACE again.
      let said = false;
      for (let game = 0; game < 6 && !said; ++game) {
        if (game > 0) {
          await page.keyboard.down('z');
          await waitForCanvas(page, 'title screen after Z', onTitle);
          await page.keyboard.up('z');
        }
        const over = await playOneGame(page);
        said = differences(over, desktopFrame('game-over', 0, 0), notSavedRows) !== '';
      }
      assert.ok(said, 'no game-over screen said "best not saved"');
      const refusals = consoleLines.filter((line) => line.includes('will not be saved'));
      assert.equal(refusals.length, 1, consoleLines.join('\n'));
      const errors = consoleLines.filter((line) => line.startsWith('error'));
      assert.ok(errors.length >= 1 && errors.every((line) => line.includes(
        'could not save the best score (the browser\'s storage did not keep it)')),
      consoleLines.join('\n'));
      await page.close();
    });
  }
});

test('a page that cannot run says why', async (t) => {
  const cases = [
    { name: 'no WebAssembly', expect: /WebAssembly/,
      setup: (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }) },
    { name: 'the data file missing', expect: /could not load.*updraft\.data/,
      setup: async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (request) => (request.url().endsWith('/updraft.data')
          ? request.respond({ status: 404, body: 'gone' }) : request.continue()));
      } },
    { name: 'the program missing', expect: /could not load.*updraft\.js/,
      setup: async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (request) => (request.url().endsWith('/updraft.js')
          ? request.respond({ status: 404, body: 'gone' }) : request.continue()));
      } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = await newPage(c.setup);
      await page.goto(url);
      const message = await page.waitForFunction(() => {
        const status = document.getElementById('status');
        const text = document.getElementById('message').textContent;
        return !status.hidden && text !== 'Loading…' && text;
      }, { timeout: 10000 });
      assert.match(await message.jsonValue(), c.expect);
      await page.close();
    });
  }
});

test('the help line names every key, and touch has a button for each of pause, the best run ' +
     'and the ghost', async (t) => {
  const context = await browser.createBrowserContext();
  const page = await newPage(null, context);
  await page.goto(url);
  await waitForCanvas(page, 'title screen', onTitle, 15000);
  const tap = async (selector) => {
    const box = await (await page.$(selector)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const holdSpace = async () => {
    const box = await (await page.$('#buttons button[data-code="Space"]')).boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    return { down: () => page.touchscreen.touchStart(x, y), up: () => page.touchscreen.touchEnd() };
  };

  await t.test('the help line names every key; the new buttons are as large as SPACE, in its row',
               async () => {
    const help = await page.$eval('#controls', (element) => element.textContent);
    for (const key of ['Space', 'Z', 'P', 'Escape', 'R', 'G', 'M', 'F11']) {
      assert.match(help, new RegExp(`\\b${key}\\b`), `the help line names ${key}`);
    }
    const space = await (await page.$('#buttons button[data-code="Space"]')).boundingBox();
    for (const id of ['pause', 'best-run', 'ghost']) {
      const box = await (await page.$(`#${id}`)).boundingBox();
      assert.deepEqual([box.width, box.height, box.y], [space.width, space.height, space.y], id);
    }
  });

  await t.test('a game played by touch scores; Ghost on the title puts its mark up', async () => {
    let over;
    for (let game = 0; game < 6 && (await storedBest(page)) === null; ++game) {
      if (game > 0) {
        await tap('#buttons button[data-code="KeyZ"]');
        await waitForCanvas(page, 'title screen after Z', onTitle);
      }
      over = await playOneGame(page, await holdSpace());
    }
    assert.ok(over && (await storedBest(page)) !== null, 'no game scored');
    assert.equal(await page.evaluate(() => Module.updraftTouched), true,
                 'the page says the keys came from a finger');
    await tap('#buttons button[data-code="KeyZ"]');
    await waitForCanvas(page, 'title screen after Z', onTitle);
    // The mark lies in the top-right corner, where the title draws nothing else.
    const corner = [[0, 80]];
    assert.equal(differences(await canvas(page), desktopFrame('title', 'page'), corner), '');
    await tap('#ghost');
    await waitForCanvas(page, 'the ghost\'s mark', (rgba) =>
      differences(rgba, desktopFrame('title', 'page'), corner) !== '', 3000);
  });

  await t.test('Best run plays the best run, and SPACE ends it', async () => {
    await tap('#best-run');
    await waitForCanvas(page, 'the replay', playing);
    await tap('#buttons button[data-code="Space"]');
    await waitForCanvas(page, 'title screen after the replay', onTitle);
  });

  await t.test('Pause stands a game still, and again goes on; a key of the keyboard ends the ' +
               'names of the buttons', async () => {
    const hold = await holdSpace();
    await hold.down();
    await waitForCanvas(page, 'play screen', playing);
    await hold.up();
    await tap('#pause');
    await sleep(200);
    const paused = await canvas(page);
    fs.writeFileSync(path.join(args.out, 'paused-by-touch.png'), await page.screenshot());
    await sleep(500);
    assert.ok((await canvas(page)).equals(paused), 'the game moved on while paused by Pause');
    await tap('#pause');
    await waitForCanvas(page, 'the game going on after Pause',
                        (rgba) => !rgba.equals(paused) && playing(rgba));
    await waitForCanvas(page, 'game-over screen', onGameOver, 60000);
    await page.keyboard.press('m');
    assert.equal(await page.evaluate(() => Module.updraftTouched), false);
  });
  await page.close();
  await context.close();
});
