// The page of `zarf view` in headless Chromium: over a recording that zarf
// demo writes at the pace of the clock, and over a file that a scripted
// writer grows and adds a channel to while the page watches.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { after, before, describe, test } = require('node:test');
const h = require('./view_harness.cjs');

const OUT = process.env.ZARF_VIEW_OUT || h.tempDir('zarf-view-out-');
// The page must show what a flush brought within this time.
const LIVE_DEADLINE_MS = 2000;
const WAIT_MS = 10000;

function get(port, pathAndQuery) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: pathAndQuery }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    }).on('error', reject);
  });
}

// Opens the page and collects what the console reports as errors.
async function openPage(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  return { page, errors };
}

// The share of the plot canvas's pixels that were drawn on.
function inkedShare(page, plot) {
  return page.$eval(`.plot[data-plot="${plot}"] canvas`, (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) ++inked;
    return inked / (pixels.length / 4);
  });
}

async function tick(page, channelPath) {
  await page.locator(`.channel[data-path="${channelPath}"] input[type=checkbox]`).check();
}

describe('zarf view over a recording in progress', { skip: !h.chromiumAvailable() && 'no chromium' }, () => {
  let dir, demo, view, browser, page, errors;

  before(async () => {
    dir = h.tempDir('zarf-view-test-');
    const file = path.join(dir, 'demo.zarf');
    demo = spawn(h.tool('ZARF_CLI'), ['demo', file, '--seconds', '60', '--rate', '5000', '--realtime'],
      { stdio: 'ignore' });
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    view = await h.startView(file);
    browser = await h.launchBrowser();
    ({ page, errors } = await openPage(browser, view.url));
  });

  after(async () => {
    if (browser) await browser.close();
    const stopped = await h.stopProcess(view && view.child);
    await h.stopProcess(demo);
    fs.rmSync(dir, { recursive: true, force: true });
    // A clean stop: also what the sanitizers report at exit.
    assert.equal(stopped, 0, 'zarf view did not stop cleanly');
  });

  test('the tree lists the groups and channels', async () => {
    await page.waitForSelector('.channel[data-path="/\'daq2\'/\'event_time\'"]', { timeout: WAIT_MS });
    const groups = await page.$$eval('.group', (nodes) => nodes.map((node) => node.dataset.path));
    assert.deepEqual(groups, ["/'daq1'", "/'daq2'"]);
    const channels = await page.$$eval('.channel > .name', (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(channels, ['sine_5Hz', 'sine_13Hz', 'noise', 'ramp', 'thermocouple', 'events', 'event_time']);
    const meta = await page.textContent(`.channel[data-path="/'daq2'/'thermocouple'"] .meta`);
    assert.match(meta, /°C, float64, [\d,]+ values/);
  });

  test('the search box filters the tree by name and property', async () => {
    await page.fill('#search', 'thermocouple_type');
    await page.waitForFunction(() => document.querySelectorAll('.channel').length === 1);
    assert.equal(await page.textContent('.channel > .name'), 'thermocouple');
    await page.fill('#search', '');
    await page.waitForFunction(() => document.querySelectorAll('.channel').length === 7);
  });

  test('a plot of channels of two units renders, with an axis per unit', async () => {
    await page.waitForFunction(() => window.zarfView.plots[0].drawn.length === 1, null, { timeout: WAIT_MS });
    await tick(page, "/'daq1'/'sine_13Hz'");
    await tick(page, "/'daq2'/'thermocouple'");
    await page.waitForFunction(() => window.zarfView.plots[0].drawn.length === 3, null, { timeout: WAIT_MS });
    const labels = await page.$$eval('.plot[data-plot="1"] .u-legend .u-series .u-label',
      (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(labels.slice(1), ['sine_5Hz (V)', 'sine_13Hz (V)', 'thermocouple (°C)']);
    assert.equal(await page.locator('.plot[data-plot="1"] .u-axis').count(), 3);
    await page.waitForTimeout(300);
    assert.ok(await inkedShare(page, 1) > 0.005, 'the canvas stays blank');
    await page.screenshot({ path: path.join(OUT, 'zarf-view.png') });
  });

  test('the live indicator follows the writer', async () => {
    await page.waitForSelector('#live[data-mode="following"]', { timeout: WAIT_MS });
    assert.match(await page.textContent('#live'), /following · last segment \d\d:\d\d:\d\d\.\d · [\d,]+ values\/s/);
  });

  test('zooming in fetches the visible range at full resolution', async () => {
    const before = await page.evaluate(() => window.zarfView.plots[0].drawn[0]);
    assert.equal(before.envelope, true, 'the whole recording should be reduced');
    const zoomed = page.waitForResponse((response) => response.url().includes('/api/series') &&
      response.url().includes('x0='));
    const over = await page.locator('.plot[data-plot="1"] .u-over').boundingBox();
    await page.mouse.move(over.x + over.width / 2, over.y + over.height / 2);
    await page.mouse.down();
    await page.mouse.move(over.x + over.width / 2 + 8, over.y + over.height / 2, { steps: 4 });
    await page.mouse.up();
    const answer = await (await zoomed).json();
    assert.equal(answer.envelope, false);
    assert.equal(answer.x.length, answer.last - answer.first + 1);
    assert.ok(answer.x.length > 2 && answer.x.length < before.last - before.first);
    await page.waitForFunction(() => window.zarfView.plots[0].zoom !== null &&
      window.zarfView.plots[0].drawn.every((series) => !series.envelope), null, { timeout: WAIT_MS });
    await page.click('.plot[data-plot="1"] .reset');
    await page.waitForFunction(() => window.zarfView.plots[0].zoom === null &&
      window.zarfView.plots[0].drawn[0].envelope, null, { timeout: WAIT_MS });
  });

  test('the wheel zooms about the pointer and shift-drag pans', async () => {
    const over = await page.locator('.plot[data-plot="1"] .u-over').boundingBox();
    const middle = { x: over.x + over.width / 2, y: over.y + over.height / 2 };
    await page.mouse.move(middle.x, middle.y);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => window.zarfView.plots[0].zoom !== null, null, { timeout: WAIT_MS });
    const zoomed = await page.evaluate(() => window.zarfView.plots[0].zoom);
    await page.keyboard.down('Shift');
    await page.mouse.down();
    await page.mouse.move(middle.x + 100, middle.y, { steps: 5 });
    await page.mouse.up();
    await page.keyboard.up('Shift');
    await page.waitForFunction((before) => window.zarfView.plots[0].zoom.min < before.min, zoomed, { timeout: WAIT_MS });
    const panned = await page.evaluate(() => window.zarfView.plots[0].zoom);
    assert.ok(Math.abs((panned.max - panned.min) - (zoomed.max - zoomed.min)) < 1e-3 * (zoomed.max - zoomed.min));
    await page.dblclick('.plot[data-plot="1"] .u-over');
    await page.waitForFunction(() => window.zarfView.plots[0].zoom === null, null, { timeout: WAIT_MS });
  });

  test('requests without the right token or with a foreign host are refused', async () => {
    assert.equal(await get(view.port, '/'), 403);
    assert.equal(await get(view.port, '/api/tree'), 403);
    assert.equal(await get(view.port, '/api/tree?token=' + '0'.repeat(32)), 403);
    assert.equal(await get(view.port, '/api/tree?token=' + view.token), 200);
  });

  test('the page logged no errors', () => {
    assert.deepEqual(errors, []);
  });
});

describe('zarf view while a writer appends and adds a channel', { skip: !h.chromiumAvailable() && 'no chromium' }, () => {
  let dir, writer, view, browser, page, errors;

  before(async () => {
    dir = h.tempDir('zarf-view-live-');
    const file = path.join(dir, 'live.zarf');
    writer = h.startWriter(file);
    writer.send("append /'live'/'a' 1000");
    await h.flush(writer);
    view = await h.startView(file);
    browser = await h.launchBrowser();
    ({ page, errors } = await openPage(browser, view.url));
    await page.waitForFunction(() => (window.zarfView.plots[0].drawn[0] || {}).last === 999, null,
      { timeout: WAIT_MS });
  });

  after(async () => {
    if (browser) await browser.close();
    const stopped = await h.stopProcess(view && view.child);
    if (writer) await writer.close();
    fs.rmSync(dir, { recursive: true, force: true });
    // A clean stop: also what the sanitizers report at exit.
    assert.equal(stopped, 0, 'zarf view did not stop cleanly');
  });

  test('new values and a new channel appear within two seconds of the flush', async () => {
    writer.send("append /'live'/'a' 500", "append /'live'/'b' 300");
    await h.flush(writer);
    await page.waitForFunction(() => {
      const view = window.zarfView;
      const b = document.querySelector(`.channel[data-path="/'live'/'b'"] .count`);
      return b && b.textContent === '300' && view.plots[0].drawn[0].last === 1499;
    }, null, { timeout: LIVE_DEADLINE_MS });
    assert.equal(await page.textContent(`.channel[data-path="/'live'/'a'"] .count`), '1,500');
  });

  test('a channel added later can be plotted beside the first', async () => {
    await tick(page, "/'live'/'b'");
    await page.waitForFunction(() => window.zarfView.plots[0].drawn.length === 2, null, { timeout: WAIT_MS });
    const drawn = await page.evaluate(() => window.zarfView.plots[0].drawn);
    assert.deepEqual(drawn.map((series) => [series.path, series.count]), [["/'live'/'a'", 1500], ["/'live'/'b'", 300]]);
  });

  test('pausing holds the page; following again catches up', async () => {
    await page.click('#pause');
    writer.send("append /'live'/'a' 100");
    await h.flush(writer);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.zarfView.plots[0].drawn[0].last), 1499);
    assert.equal(await page.getAttribute('#live', 'data-mode'), 'paused');
    await page.click('#pause');
    await page.waitForFunction(() => window.zarfView.plots[0].drawn[0].last === 1599, null, { timeout: WAIT_MS });
  });

  test('live mode ends when the writer closes the file', async () => {
    await writer.close();
    await page.waitForSelector('#live[data-mode="closed"]', { timeout: WAIT_MS });
    assert.match(await page.textContent('#live'), /writer closed the file/);
  });

  test('the page says so when the file is deleted', async () => {
    fs.rmSync(path.join(dir, 'live.zarf'));
    await page.waitForSelector('#live[data-mode="unavailable"]', { timeout: WAIT_MS });
    assert.match(await page.textContent('#notice'), /the file was deleted/);
    assert.equal(await page.locator('.channel').count(), 0);
  });

  test('the page logged no errors', () => {
    assert.deepEqual(errors, []);
  });
});
