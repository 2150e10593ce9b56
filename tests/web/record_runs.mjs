// Records one run with the web page's build of the recorder in headless Chromium, as
// scripts/record-runs asks: the recorder's own arguments after DIR's, the run written to OUT.
//
//   node record_runs.mjs DIR OUT SEED STEPS GIVE_UP [PAUSE_EVERY]
import fs from 'node:fs';
import { openRecorder } from './recorder_page.mjs';

const [dir, out, ...game] = process.argv.slice(2);
const recorder = await openRecorder(dir);
try {
  const file = '/out/run.txt';
  const { status, printed, texts } =
    await recorder.start(['/share/updraft', 'record', file, ...game], { '/out/.keep': '' }, [file]);
  console.log(printed.join('\n').replaceAll(file, out));
  if (status !== 0 || !texts[file]) {
    console.error(`record_runs: the recorder ended with ${status}`);
    process.exitCode = 1;
  } else {
    fs.writeFileSync(out, texts[file]);
  }
} finally {
  await recorder.close();
}
