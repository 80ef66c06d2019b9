// The page's Family tab in a real browser: the multiple alignments among the
// files chosen are listed, a pair is not, and the chosen file's family
// picture, map and matrix come as hcaplot msa, hcaplot map and hcaplot
// matrix draw them, the matrix again in cluster order. No request may leave the page.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test, before, after} = require('node:test');
const native = require('./native.js');
const {openPage, download, waitForState} = require('./browser.js');

// A multiple alignment, a pair in hcapair's own format, and a FASTA pair:
// two sequences are no family.
const FILES = ['globins.sto', 'close-pair.aln', 'gapped-pair.fasta'];
let work, browser, page;

before(async () => {
  work = native.freshDirectory();
  for (const name of FILES)
    fs.copyFileSync(path.join(native.source, 'examples', name), path.join(work, name));
  browser = await openPage();
  page = browser.page;
  await page.setViewport({width: 1280, height: 1000});
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

const shown = id => page.$eval(id, e => !e.hidden && e.offsetParent !== null);
const hcaplot = args => native.run(native.tool('hcaplot'), args, work).stdout;

async function pictures() {
  await page.waitForFunction(() => document.getElementById('panel-family').dataset.state === 'shown');
  // Both drawn by the browser, not only handed over.
  await page.waitForFunction(() => ['map-picture', 'family-picture', 'matrix-picture'].every(id => {
    const img = document.getElementById(id);
    return img.complete && img.naturalWidth > 0;
  }));
  return {map: (await download(page, '#download-map')).bytes,
          family: (await download(page, '#download-family')).bytes,
          matrix: (await download(page, '#download-matrix')).bytes};
}

test('with no multiple alignment read, the Family tab says so', async () => {
  await page.click('#tab-family');
  assert.ok(await shown('#family-none'));
  assert.ok(!(await shown('#family-shown')));
});

test('a multiple alignment is listed and shows hcaplot\'s map, family picture and matrix', async () => {
  await page.click('#tab-results');
  await (await page.$('#files')).uploadFile(...FILES.map(n => path.join(work, n)));
  await waitForState(page, 'done');
  // The other tabs go on as before: a row for every pair.
  assert.equal(await page.$$eval('#results tbody tr[data-index]', r => r.length), 9 + 1 + 1);

  await page.click('#tab-family');
  assert.ok(!(await shown('#family-none')));
  assert.deepEqual(await page.$$eval('#family-file option', o => o.map(e => e.textContent)),
                   ['globins.sto']);
  const got = await pictures();
  assert.ok(got.map.equals(hcaplot(['map', 'globins.sto'])), 'map differs');
  assert.ok(got.family.equals(hcaplot(['msa', 'globins.sto'])), 'family picture differs');
  assert.ok(got.matrix.equals(hcaplot(['matrix', 'globins.sto'])), 'matrix differs');

  await page.click('#family-cluster');
  const clustered = await pictures();
  assert.ok(clustered.matrix.equals(hcaplot(['matrix', '--order', 'cluster', 'globins.sto'])),
            'clustered matrix differs');
  assert.ok(clustered.family.equals(got.family));
});

test('the matrix\'s Width and Sequences draw as hcaplot matrix --width and --max', async () => {
  // Cluster order is still on from the test before.
  const set = async (id, value) => {
    await page.$eval(id, (e, v) => {
      e.value = v;
      e.dispatchEvent(new Event('change'));
    }, value);
  };
  // The matrix alone is drawn again; only its download is taken.
  const matrix = async () => {
    await page.waitForFunction(() => {
      const img = document.getElementById('matrix-picture');
      return document.getElementById('panel-family').dataset.state === 'shown' &&
             img.complete && img.naturalWidth > 0;
    });
    return (await download(page, '#download-matrix')).bytes;
  };
  // 8 sequences on 100 pixels: cells of 12, not 24.
  await set('#matrix-width', '100');
  await set('#matrix-first', '8');
  assert.ok((await matrix()).equals(hcaplot(['matrix', '--order', 'cluster', '--width', '100',
                                         '--max', '8', 'globins.sto'])),
            'matrix of the first 8 at 100 pixels differs');
  // Out of bounds: the page says so and draws nothing.
  await set('#matrix-first', '1');
  assert.match(await page.$eval('#matrix-notes', e => e.textContent),
               /^Width takes a whole number of pixels from 100 to 2000; Sequences/);
  assert.equal(await page.$eval('#matrix-picture', e => e.hasAttribute('src')), false);
  await set('#matrix-first', '');
  await set('#matrix-width', '1000');
  assert.ok((await matrix()).equals(hcaplot(['matrix', '--order', 'cluster', 'globins.sto'])));
});

test('Clear results empties the Family tab', async () => {
  await page.click('#clear');
  assert.ok(await shown('#family-none'));
  assert.equal(await page.$$eval('#family-file option', o => o.length), 0);
});

test('the page asked for nothing but itself and logged no error', () => {
  assert.deepEqual(browser.others, []);
  assert.deepEqual(browser.errors, []);
});
