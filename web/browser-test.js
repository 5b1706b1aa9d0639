// The browser build in a real browser: Debian's Chromium, headless, driven by puppeteer-core.
//   node web/browser-test.js --url http://127.0.0.1:PORT/ --out DIR [--chromium PATH]
//                            [--seconds 60] [--seed 7] [--runs 1]
// Each run loads the page from the game server in a fresh profile, waits for the start screen,
// presses start, plays, reads the player record through the page's script driver (the commands
// of --script), measures, then reloads the page and reads the record again from the save the
// page kept in IndexedDB, and exports the save through the settings' clipboard button.
// It writes DIR/runN.json (the measures and both records), DIR/exportN.txt (the exported save
// text) and the screenshots DIR/start.png, lobby.png and dialog.png of the first run; it fails
// (exit 1, the reason on standard error) when the page did not start, fight, earn or keep its
// save. The checks on the figures against their goals are left to the caller.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const url = option('url');
const out = option('out', '.');
const chromium = option('chromium', '/usr/bin/chromium');
const seconds = Number(option('seconds', '60'));
const seed = option('seed', '7');
const runs = Number(option('runs', '1'));
if (!url) {
  console.error('usage: node web/browser-test.js --url URL --out DIR [--chromium PATH] [--seconds N] [--seed N] [--runs N]');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

let lastMessages = null;  // the page's console of the run going on
function fail(why) {
  throw new Error(why);
}

// Processor seconds (user + system) of a process, from /proc.
function cpuSeconds(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;  // clock ticks of 1/100 s
  } catch {
    return 0;
  }
}

// The browser's processes by their kind (--type=renderer, gpu-process, ...), under `root`.
function processesOf(root) {
  const kinds = {};
  const walk = (pid) => {
    let cmd = '';
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      return;
    }
    const m = /--type=([a-z-]+)/.exec(cmd);
    const kind = m ? m[1] : 'browser';
    (kinds[kind] = kinds[kind] || []).push(pid);
    let children = '';
    try {
      children = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8');
    } catch {}
    for (const c of children.split(' ').filter(Boolean)) walk(Number(c));
  };
  walk(root);
  return kinds;
}

function cpuByKind(root) {
  const kinds = processesOf(root);
  const total = {};
  for (const [kind, pids] of Object.entries(kinds)) total[kind] = pids.reduce((s, p) => s + cpuSeconds(p), 0);
  return total;
}

// Records compared without the device clock's moments (seconds since 1970).
function withoutMoments(v) {
  if (Array.isArray(v)) return v.map(withoutMoments);
  if (v && typeof v === 'object') {
    const o = {};
    for (const [k, x] of Object.entries(v)) if (!(Number.isInteger(x) && x > 1e9)) o[k] = withoutMoments(x);
    return o;
  }
  return v;
}

async function script(page, text) {
  const r = await page.evaluate((t) => window.Module.qyScript(t), text);
  if (r.code !== 0) fail(`the page's script failed: ${r.err}\n--- script ---\n${text}`);
  return r.out;
}

function recordOf(text) {
  const line = text.split('\n').find((l) => l.startsWith('{'));
  if (!line) fail('no player record in: ' + text);
  return JSON.parse(line);
}

// A file the game wrote into the page's file system, as bytes.
async function pageFile(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = window.Module.FS.readFile(f);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, file);
  return Buffer.from(b64, 'base64');
}

// Loads the page and waits for the start screen; the time from the navigation's start.
async function startScreen(page, target) {
  await page.goto(target, { waitUntil: 'domcontentloaded' });
  const deadline = Date.now() + 60000;
  for (;;) {
    const open = await page.evaluate(async () => {
      if (!window.Module || !window.Module.calledRun || !window.Module.qyScript) return false;
      const r = await window.Module.qyScript('expect-open UIStart');
      return r.code === 0;
    });
    if (open) return page.evaluate(() => performance.now());
    if (Date.now() > deadline) fail('the start screen did not open within 60 s');
    await new Promise((r) => setTimeout(r, 25));
  }
}

// What the page measures of its own frames: every animation frame's gap and every task of
// the main thread over 50 ms.
function frameProbe() {
  window.qyFrames = { gaps: [], long: [] };
  let last = 0;
  const tick = (t) => {
    if (last) window.qyFrames.gaps.push(t - last);
    last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.qyFrames.long.push(e.duration);
    }).observe({ type: 'longtask', buffered: true });
  } catch {}
}

async function run(n, browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const messages = [];
  lastMessages = messages;
  page.on('console', (m) => messages.push(m.text()));
  page.on('pageerror', (e) => messages.push('page error: ' + e.message));
  // What the page took over the network, as sent (compressed).
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let transferred = 0;
  cdp.on('Network.loadingFinished', (e) => (transferred += e.encodedDataLength));
  await page.evaluateOnNewDocument(frameProbe);

  const target = `${url}?seed=${seed}`;
  const startMs = await startScreen(page, target);
  const pageBytes = transferred;
  const shots = n === 1;
  if (shots) await page.screenshot({ path: path.join(out, 'start.png') });

  await script(page, 'click UIStart ContentRoot/StartGameBtn\nwait 3\nclick UIOffline ContentRoot/ConfirmBtn\nwait 1');
  // A minute of play; the browser's processes measured over it.
  await page.evaluate(() => { window.qyFrames.gaps = []; window.qyFrames.long = []; });
  const browserPid = browser.process().pid;
  const cpu0 = cpuByKind(browserPid);
  const t0 = Date.now();
  await script(page, `wait ${seconds}`);
  const wall = (Date.now() - t0) / 1000;
  const cpu1 = cpuByKind(browserPid);
  const frames = await page.evaluate(() => window.qyFrames);
  const played = recordOf(await script(page, 'print-player'));
  const kills = played.history_kill_monster || 0;
  const coin = Number(played.coin || 0);
  if (kills <= 0 || coin <= 0) fail(`${seconds} s of play in the browser killed ${kills} and earned ${coin} coin`);
  if (shots) {
    await script(page, 'screenshot /lobby.png');
    fs.writeFileSync(path.join(out, 'lobby.png'), await pageFile(page, '/lobby.png'));
  }

  // The settings dialog and its clipboard export: the save text as the player would copy it.
  await script(page, 'click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 1');
  if (shots) {
    await script(page, 'screenshot /dialog.png');
    fs.writeFileSync(path.join(out, 'dialog.png'), await pageFile(page, '/dialog.png'));
  }
  // The record beside the text: a frame after the press, the one the text was made from.
  const [recordLine, exported] = (await script(page, 'click UISetting ContentRoot/ExportClipBtn\nprint-player\nprint-clipboard'))
    .trim()
    .split('\n');
  if (!exported || exported.length < 100) fail('the clipboard export gave no save text: ' + exported);
  fs.writeFileSync(path.join(out, `export${n}.txt`), exported + '\n');
  fs.writeFileSync(path.join(out, `exported${n}.json`), recordLine + '\n');
  await script(page, 'close UISetting\nwait 0.5');

  // The tab hidden for a while: the browser gives a hidden page no animation frames, so the
  // frame loop stands still (paused here, as headless Chromium does not hide a tab); shown
  // again, the game pays that time by the offline rules, in the offline view.
  const hiddenSeconds = 20;
  const state = (s) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    Object.defineProperty(document, 'hidden', { value: v === 'hidden', configurable: true });
    if (v === 'hidden') window.Module.pauseMainLoop();
    document.dispatchEvent(new Event('visibilitychange'));
    if (v === 'visible') window.Module.resumeMainLoop();
  }, s);
  await state('hidden');
  await new Promise((r) => setTimeout(r, hiddenSeconds * 1000));
  await state('visible');
  const away = await script(page, 'wait 1.5\nexpect-open UIOffline\nprint-text UIOffline ContentRoot/OfflineTime\nclick UIOffline ContentRoot/ConfirmBtn\nwait 0.5');
  const paid = Number((/^(\d+)秒$/.exec(away.trim()) || [])[1]);
  if (!(Math.abs(paid - hiddenSeconds) <= 1)) fail(`hidden ${hiddenSeconds} s, the offline view paid "${away.trim()}"`);

  // The save the page kept: the next one the game writes and the page copies into IndexedDB,
  // read back after a reload as a player coming back would find it (no quit before).
  await page.evaluate(() => new Promise((resolve, reject) => {
    window.Module.qyPersisted = resolve;
    setTimeout(() => reject(new Error('no save reached IndexedDB within 30 s')), 30000);
  }));
  const reloadMs = await startScreen(page, target);
  await script(page, 'click UIStart ContentRoot/StartGameBtn\nwait 3');
  const again = recordOf(await script(page, 'print-player'));
  const keptKills = again.history_kill_monster || 0;
  if (keptKills <= 0) fail(`after the reload the page holds a new player, not the one that killed ${kills}`);

  const renderer = (cpu1.renderer || 0) - (cpu0.renderer || 0);
  const gpu = (cpu1['gpu-process'] || 0) - (cpu0['gpu-process'] || 0);
  const gaps = frames.gaps.slice().sort((a, b) => a - b);
  const result = {
    run: n,
    startScreenMs: Math.round(startMs),
    reloadStartScreenMs: Math.round(reloadMs),
    transferBytes: pageBytes,
    playedSeconds: wall,
    rendererCoreShare: renderer / wall,
    gpuCoreShare: gpu / wall,
    animationFrames: frames.gaps.length,
    medianFrameGapMs: gaps.length ? gaps[gaps.length >> 1] : 0,
    maxFrameGapMs: gaps.length ? gaps[gaps.length - 1] : 0,
    longTasksMs: frames.long,
    hiddenSeconds,
    paidAway: away.trim(),
    kills,
    coin,
    keptKills,
    record: played,
  };
  fs.writeFileSync(path.join(out, `run${n}.json`), JSON.stringify(result, null, 1) + '\n');
  fs.writeFileSync(path.join(out, `console${n}.log`), messages.join('\n') + '\n');
  await context.close();
  return result;
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // SwiftShader's GL without WebGL: the page draws with SDL's software renderer into a 2D
    // canvas, the cheapest way without a GPU.
    args: ['--no-sandbox', '--use-gl=swiftshader', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
  });
  let code = 0;
  try {
    const results = [];
    for (let n = 1; n <= runs; ++n) results.push(await run(n, browser));
    if (runs > 1) {
      const a = JSON.stringify(withoutMoments(results[0].record));
      for (const r of results.slice(1))
        if (JSON.stringify(withoutMoments(r.record)) !== a) console.log(`browser-test: run ${r.run}'s record differs from run 1's`);
    }
    for (const r of results)
      console.log(
        `browser-test: run ${r.run}: start screen ${r.startScreenMs} ms (reload ${r.reloadStartScreenMs} ms), ` +
          `${(r.transferBytes / 1e6).toFixed(2)} MB sent, ${r.kills} kills and ${r.coin} coin in ${r.playedSeconds.toFixed(1)} s, ` +
          `renderer ${(100 * r.rendererCoreShare).toFixed(1)} % of a core, GPU process ${(100 * r.gpuCoreShare).toFixed(1)} %, ` +
          `frame gaps median ${r.medianFrameGapMs.toFixed(1)} ms, max ${r.maxFrameGapMs.toFixed(1)} ms, ` +
          `${r.longTasksMs.length} tasks over 50 ms; hidden ${r.hiddenSeconds} s, then paid "${r.paidAway}"; ` +
          `the save kept ${r.keptKills} kills over a reload`);
  } catch (e) {
    console.error('browser-test: ' + e.message);
    if (lastMessages) console.error(lastMessages.slice(-15).join('\n'));
    code = 1;
  } finally {
    await browser.close();
  }
  process.exit(code);
})();
