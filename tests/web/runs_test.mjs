// Every run of the corpus (tests/runs/), each recorded by one of the game's builds, played again
// by the web page's build of the recorder in headless Chromium: each to its own score, through
// its checkpoints.
//
//   node runs_test.mjs --recorder DIR --runs DIR
//
// DIR is the page's build of the recorder (build-web/tests), and the corpus.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { openRecorder } from './recorder_page.mjs';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}

test("the page's build plays every run of the corpus again the same way", async () => {
  const names = fs.readdirSync(args.runs).filter((name) => name.endsWith('.txt')).sort();
  assert.ok(names.length > 0, `no runs in ${args.runs}`);
  const files = {};
  for (const name of names) {
    files[`/runs/${name}`] = fs.readFileSync(path.join(args.runs, name), 'utf8');
  }
  const recorder = await openRecorder(args.recorder);
  try {
    const { status, printed } =
      await recorder.start(['/share/updraft', 'replay', ...Object.keys(files)], files);
    const failed = [];
    for (const name of names) {
      const score = /^score (-?\d+)$/m.exec(files[`/runs/${name}`])[1];
      if (!printed.includes(`/runs/${name}: replay: score ${score}`)) {
        const said = printed.filter((line) => line.includes(`/runs/${name}:`));
        failed.push(`runs: web: ${name}: the run's score ${score}; the recorder said: ` +
                    (said.join(' ') || 'nothing'));
      }
    }
    assert.deepEqual(failed, [], failed.join('\n'));
    assert.equal(status, 0, printed.join('\n'));
    console.log(`runs: web: ${names.length} runs played again to their scores, ` +
                'through their checkpoints');
  } finally {
    await recorder.close();
  }
});
