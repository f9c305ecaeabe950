// Starting and stopping `zarf view`, a scripted writer and headless
// Chromium, for the view's browser tests and its benchmark. Every wait is
// bounded; every process started here is stopped here.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

// Debian's chromium; ZARF_CHROMIUM names another.
const CHROMIUM = process.env.ZARF_CHROMIUM || '/usr/bin/chromium';
const START_TIMEOUT_MS = 15000;
const STOP_TIMEOUT_MS = 5000;

function tool(name) {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set');
  return value;
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Resolves with the first line of the child's stdout that passes `test`.
function waitForLine(child, test, what) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error('timed out waiting for ' + what)), START_TIMEOUT_MS);
    lines.on('line', (line) => {
      if (!test(line)) return;
      clearTimeout(timer);
      lines.close();
      resolve(line);
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('exited with ' + code + ' before ' + what));
    });
  });
}

// Stops the child with SIGTERM (SIGKILL when it lingers); resolves with its
// exit code (null when a signal ended it).
async function stopProcess(child) {
  if (!child) return null;
  if (child.exitCode !== null || child.signalCode !== null) return child.exitCode;
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), STOP_TIMEOUT_MS);
  const code = await exited;
  clearTimeout(timer);
  return code;
}

// `zarf view FILE --no-browser` on a free port: { url, port, token, child }.
async function startView(file, extra = []) {
  const child = spawn(tool('ZARF_CLI'), ['view', file, '--no-browser', ...extra], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await waitForLine(child, (line) => line.startsWith('http://'), 'the address of zarf view');
  const parsed = new URL(url);
  return { url, port: Number(parsed.port), token: parsed.searchParams.get('token'), child };
}

// A scripted writer (zarf_scripted_writer): send(lines) writes commands,
// nextLine() resolves with the next line it prints.
function startWriter(file) {
  const child = spawn(tool('ZARF_WRITER'), [file], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const queue = [];
  const waiting = [];
  lines.on('line', (line) => (waiting.length ? waiting.shift()(line) : queue.push(line)));
  return {
    child,
    send(...commands) { child.stdin.write(commands.join('\n') + '\n'); },
    nextLine() {
      if (queue.length) return Promise.resolve(queue.shift());
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the writer printed nothing')), START_TIMEOUT_MS);
        waiting.push((line) => { clearTimeout(timer); resolve(line); });
      });
    },
    async close() {
      if (child.exitCode === null) child.stdin.end('close\n');
      await stopProcess(child);
    },
  };
}

// Flushes the writer and resolves with { at, total } of the flush.
async function flush(writer) {
  writer.send('flush');
  const [word, at, total] = (await writer.nextLine()).split(' ');
  if (word !== 'flushed') throw new Error('unexpected writer output ' + word);
  return { at: Number(at), total: Number(total) };
}

function chromiumAvailable() {
  return fs.existsSync(CHROMIUM);
}

async function launchBrowser() {
  const { chromium } = require('playwright-core');
  // Playwright passes the flags a headless run needs (--no-sandbox among them).
  return chromium.launch({ executablePath: CHROMIUM });
}

module.exports = { tool, tempDir, startView, startWriter, flush, stopProcess, chromiumAvailable, launchBrowser };
