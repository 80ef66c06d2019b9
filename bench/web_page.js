// hcapair.html against a page that only reads the same files (every read
// started at once), in the same harness: headless Chromium, the folder
// handed over through the folder picker, timed from handing it over to the
// page's "done". Rounds alternate between the two pages so that a change in
// the machine's load falls on both; prints each page's median in seconds and
// the median of the rounds' ratios.
//
//   HCAPAIR_WEB_BUILD=build-web node bench/web_page.js DIR ROUNDS
'use strict';

const path = require('node:path');
const {openPage} = require('../web/tests/browser.js');

async function timeOnce(url, dir) {
  const session = await openPage(url);
  try {
    const input = await session.page.$('#folder');
    const start = process.hrtime.bigint();
    await input.uploadFile(dir);
    await session.page.waitForFunction(
        () => document.body.dataset.state === 'done',
        {timeout: 600000, polling: 'mutation'});
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (session.others.length || session.errors.length)
      throw new Error(`${url}: ${session.others} ${session.errors}`);
    return seconds;
  } finally {
    await session.close();
  }
}

const median = xs => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function main() {
  const [dir, rounds] = process.argv.slice(2);
  const pages = {
    page: null,  // hcapair.html
    read_only: 'file://' + path.resolve(__dirname, 'read_page.html'),
  };
  const times = {page: [], read_only: []};
  for (let r = 0; r < Number(rounds); ++r)
    for (const name of Object.keys(pages))
      times[name].push(await timeOnce(pages[name], path.resolve(dir)));
  for (const name of Object.keys(pages))
    console.log(`${name} ${median(times[name]).toFixed(3)} ` +
                times[name].map(t => t.toFixed(3)).join(' '));
  // Each round's two runs ran back to back: their ratio moves less with the
  // machine's load than either time does.
  const ratios = times.page.map((t, i) => t / times.read_only[i]);
  console.log(`ratio ${median(ratios).toFixed(2)} ` +
              ratios.map(x => x.toFixed(2)).join(' '));
}

main().catch(error => { console.error(error); process.exit(1); });
