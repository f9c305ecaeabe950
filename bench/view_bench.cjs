// Benchmarks of `zarf view`, each figure beside its floor measured in the
// same run:
//  - the time from a writer's flush to disk to the new values being drawn
//    in the page (headless Chromium), median over the flushes, beside the
//    page's own round trip for the tree (what any update costs at least);
//  - the server's answer for a full-range request on one long channel
//    (reduced per pixel column while it is read), beside a plain read of
//    the same file's bytes; rounds interleaved, medians.
// usage: node bench/view_bench.cjs [--quick]
// Needs ZARF_CLI, ZARF_WRITER, ZARF_PLOT_BENCH and NODE_PATH (playwright-core),
// as `make bench` sets them. --quick only checks that everything runs.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/view/view_harness.cjs');

const quick = process.argv.includes('--quick');
const FLUSHES = quick ? 5 : 100;
const VALUES_PER_FLUSH = 1000;
const LONG_VALUES = quick ? 1e6 : 1e8;
const ROUNDS = quick ? 2 : 5;
const COLUMNS = 2000;
const DRAW_TIMEOUT_MS = 10000;
const READ_BLOCK = 16 << 20;
const CHANNEL = "/'live'/'a'";

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function flushToDrawn(dir, browser) {
  const writer = h.startWriter(path.join(dir, 'live.zarf'));
  let view;
  try {
    writer.send(`append ${CHANNEL} ${VALUES_PER_FLUSH}`);
    await h.flush(writer);
    view = await h.startView(path.join(dir, 'live.zarf'));
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(view.url);
    await page.waitForFunction(() => window.zarfView.drawLog.length > 0, null, { timeout: DRAW_TIMEOUT_MS });
    const latencies = [];
    for (let k = 0; k < FLUSHES; ++k) {
      writer.send(`append ${CHANNEL} ${VALUES_PER_FLUSH}`);
      const flushed = await h.flush(writer);
      const drawnAt = await page.waitForFunction(([channel, total]) => {
        const entry = window.zarfView.drawLog.find((e) => (e.counts[channel] || 0) >= total);
        return entry ? entry.at : null;
      }, [CHANNEL, flushed.total], { timeout: DRAW_TIMEOUT_MS, polling: 5 });
      latencies.push((await drawnAt.jsonValue()) - flushed.at);
    }
    const trips = await page.evaluate(async (count) => {
      const token = new URLSearchParams(location.search).get('token');
      const times = [];
      for (let i = 0; i < count; ++i) {
        const start = performance.now();
        await (await fetch('/api/tree?token=' + token)).json();
        times.push(performance.now() - start);
      }
      return times;
    }, FLUSHES);
    await page.close();
    return { latency: median(latencies), trip: median(trips) };
  } finally {
    await h.stopProcess(view && view.child);
    await writer.close();
  }
}

async function timed(action) {
  const start = process.hrtime.bigint();
  await action();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

function readAll(file) {
  const fd = fs.openSync(file, 'r');
  const buffer = Buffer.allocUnsafe(READ_BLOCK);
  let total = 0;
  try {
    for (let n; (n = fs.readSync(fd, buffer, 0, READ_BLOCK, null)) > 0;) total += n;
  } finally {
    fs.closeSync(fd);
  }
  return total;
}

async function fullRange(dir) {
  const file = path.join(dir, 'long.zarf');
  execFileSync(h.tool('ZARF_PLOT_BENCH'), [file, String(LONG_VALUES)], { stdio: 'ignore' });
  const view = await h.startView(file);
  try {
    const url = `http://127.0.0.1:${view.port}/api/series?token=${view.token}&axis=seconds&columns=${COLUMNS}` +
      `&path=${encodeURIComponent("/'bench'/'signal'")}`;
    const answers = [];
    const reads = [];
    let points = 0;
    readAll(file);
    for (let round = 0; round < ROUNDS; ++round) {
      answers.push(await timed(async () => {
        const answer = await (await fetch(url)).json();
        if (!answer.envelope || answer.count !== LONG_VALUES) throw new Error('unexpected answer');
        points = answer.lo.length;
      }));
      reads.push(await timed(async () => readAll(file)));
    }
    return { answer: median(answers), read: median(reads), points, bytes: fs.statSync(file).size };
  } finally {
    await h.stopProcess(view.child);
  }
}

(async () => {
  const dir = h.tempDir('zarf-view-bench-');
  let browser;
  try {
    browser = await h.launchBrowser();
    const live = await flushToDrawn(dir, browser);
    console.log(`flush to drawn in the page: median ${live.latency.toFixed(1)} ms over ${FLUSHES} flushes; ` +
      `the page's round trip for the tree: ${live.trip.toFixed(1)} ms; ratio ${(live.latency / live.trip).toFixed(1)}`);
    const long = await fullRange(dir);
    console.log(`full-range request on ${LONG_VALUES.toExponential(0)} values (${points(long)}): ` +
      `median ${long.answer.toFixed(0)} ms; plain read of the file's ${(long.bytes / 2 ** 20).toFixed(0)} MiB: ` +
      `${long.read.toFixed(0)} ms; ratio ${(long.answer / long.read).toFixed(2)}`);
  } finally {
    if (browser) await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error('view_bench: ' + error.message);
  process.exit(1);
});

function points(long) {
  return `${long.points} columns of min/max`;
}
