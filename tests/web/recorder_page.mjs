// The recorder of runs (tests/recorder/) as the web page's build makes it, run in headless
// Chromium: its directory (build-web/tests), with its page, served by scripts/serve on a free local port, each
// start in a page of its own. Chromium is UPDRAFT_CHROMIUM, else `chromium` on the PATH.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

function chromiumPath() {
  if (process.env.UPDRAFT_CHROMIUM) {
    return process.env.UPDRAFT_CHROMIUM;
  }
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) {
      return candidate;
    }
  }
  throw new Error('no chromium on the PATH (install it with scripts/setup --web, ' +
                  'or set UPDRAFT_CHROMIUM)');
}

// Opens the recorder in `dir`; `start(args, files)` writes `files` (name to text) into the page's
// file system, runs the recorder with `args` and gives back its status, what it printed and the
// text of each file named in `read`.
export async function openRecorder(given) {
  const dir = path.resolve(given);
  if (!fs.existsSync(path.join(dir, 'updraft-recorder.js'))) {
    throw new Error(`no recorder in ${dir}: build it with scripts/web --test`);
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'updraft-recorder-'));
  const server = spawn(path.join(here, '../../scripts/serve'), ['0', dir],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`scripts/serve ended with ${code}`)));
    server.stdout.on('data', (chunk) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(chunk));
      if (found) {
        resolve(found[0]);
      }
    });
  });
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 `--user-data-dir=${path.join(scratch, 'profile')}`];
  if (process.getuid && process.getuid() === 0) {
    flags.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
                                           args: flags });
  return {
    async start(args, files = {}, read = []) {
      const page = await browser.newPage();
      try {
        await page.goto(url);
        return await page.evaluate(async (args, files, read) => {
          await ready;
          for (const [name, text] of Object.entries(files)) {
            Module.FS.mkdirTree(name.slice(0, name.lastIndexOf('/')) || '/');
            Module.FS.writeFile(name, text);
          }
          let status;
          try {
            status = Module.callMain(args);
          } catch (error) {
            status = error && error.status !== undefined ? error.status : String(error);
          }
          const texts = {};
          for (const name of read) {
            try {
              texts[name] = Module.FS.readFile(name, { encoding: 'utf8' });
            } catch (error) {
              texts[name] = null;
            }
          }
          return { status, printed, texts };
        }, args, files, read);
      } finally {
        await page.close();
      }
    },
    async close() {
      await browser.close();
      server.kill();
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}
