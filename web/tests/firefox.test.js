// The page in Firefox: the shipped examples judged, one of them also as a
// gzip file that Firefox inflates, a row's trace as hcapair prints it and its
// picture drawn, the table picture drawn, no error. The
// byte-for-byte downloads are checked in Chromium (page.test.js), whose
// DevTools protocol can catch them; the bytes come from the same worker.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {test} = require('node:test');
const native = require('./native.js');

const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

test('the page judges and draws in Firefox', {
  skip: !fs.existsSync(FIREFOX) && `no Firefox at ${FIREFOX} (set FIREFOX)`,
}, async () => {
  const puppeteer = require('puppeteer-core');
  const profile = native.freshDirectory(), packed = native.freshDirectory();
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: FIREFOX,
                                          headless: true, userDataDir: profile});
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', error => errors.push(String(error)));
    page.on('console', message => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.goto('file://' + path.join(native.webBuild(), 'hcapair.html'));
    await page.waitForFunction(() => document.body.dataset.state === 'idle');
    const examples = path.join(native.source, 'examples');
    const names = ['close-pair.aln', 'distant-pair.aln', 'gapped-pair.aln'];
    fs.writeFileSync(path.join(packed, 'close-pair.aln.gz'),
                     zlib.gzipSync(fs.readFileSync(path.join(examples, names[0]))));
    await (await page.$('#files')).uploadFile(...names.map(n => path.join(examples, n)),
                                              path.join(packed, 'close-pair.aln.gz'));
    await page.waitForFunction(() => document.body.dataset.state === 'done');

    // Each row's cells as the expected table has them.
    const shown = await page.$$eval('#results tbody tr[data-index]', rows => rows.map(
        tr => Array.from(tr.cells).slice(1).map(td => td.textContent)));
    const expected = fs.readFileSync(path.join(examples, 'expected-results.txt'), 'latin1')
        .trimEnd().split('\n').slice(1).map(line => {
          const c = line.split('\t').map(x => x.trim());
          const colon = c[14].lastIndexOf(': ');
          return [c[0], c[13], c[8], c[9], c[10], c[11], c[14].slice(colon + 2),
                  c[14].slice(0, colon)];
        });
    expected.push(['close-pair.aln.gz', ...expected[0].slice(1)]);
    assert.deepEqual(shown, expected);

    await page.click('#results tbody tr[data-index]');
    await page.waitForFunction(() => {
      const image = document.getElementById('pair-picture');
      return document.getElementById('detail').dataset.state === 'shown' &&
             image.complete && image.naturalWidth > 0;
    });
    const dir = native.freshDirectory();
    fs.copyFileSync(path.join(examples, names[0]), path.join(dir, names[0]));
    const want = native.run(native.tool('hcapair'), [names[0]], dir).stdout.toString();
    fs.rmSync(dir, {recursive: true, force: true});
    assert.equal(await page.$eval('#trace', pre => pre.textContent), want);

    await page.click('#tab-picture');
    await page.waitForFunction(() => {
      const image = document.getElementById('table-picture');
      return image.complete && image.naturalWidth > 0;
    });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(packed, {recursive: true, force: true});
  }
});
