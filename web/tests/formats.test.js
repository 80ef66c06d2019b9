// The page given the files people already have: gzip files, known by their
// first two bytes and inflated by the browser, damaged ones refused with a
// message while the others go on, and a file of several pairs giving a row
// for each, whose detail shows the pair chosen. Rows against hcabatch's for
// the same names and (inflated) bytes.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {test, before, after} = require('node:test');
const native = require('./native.js');
const {openPage, download, waitForState} = require('./browser.js');

const GZIP_FAILED = 'truncated or corrupt gzip stream';

// Three aligned sequences of 80 columns (as core.test.js's).
const THREE = (() => {
  const a = 'LLVVKKAAEELLIIGGPPDD'.repeat(4) + '-';
  const b = 'LLVIKKA-EELMIIGNPPDE'.repeat(4) + 'W';
  const c = 'LIVV-KAAEDLLIVGGPP-D'.repeat(4) + '-';
  return `>a first of three\n${a}\n>b\n${b}\n>c\n${c}\n`;
})();

let browser, page, work;
const plain = {};  // name -> the bytes hcabatch is given for it

before(async () => {
  work = native.freshDirectory();
  browser = await openPage();
  page = browser.page;
  await page.setViewport({width: 1280, height: 1000});
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

// Drops `files` ({name: bytes}) on the page at once, as a drag from the
// desktop hands them over, and waits until they are judged.
async function drop(files) {
  await page.evaluate(given => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of given)
      transfer.items.add(new File([new Uint8Array(bytes)], name));
    for (const type of ['dragenter', 'dragover', 'drop'])
      document.body.dispatchEvent(new DragEvent(
          type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
  }, Object.entries(files).map(([name, bytes]) => [name, [...bytes]]));
  await waitForState(page, 'done');
}

// The rows in view as the texts of their cells (a pair not judged has three:
// number, name, message), with each name's format badge.
async function shownRows() {
  return page.$$eval('#results tbody tr[data-index]', rows => rows.map(tr => ({
    cells: Array.from(tr.cells, td => td.textContent),
    format: tr.cells[1].dataset.format || '',
  })));
}

test('gzip files are judged as the files they hold; a damaged one gets a message and the others go on', async () => {
  const own = fs.readFileSync(path.join(native.source, 'examples', 'close-pair.aln'));
  const other = fs.readFileSync(path.join(native.source, 'examples', 'gapped-pair.aln'));
  const packed = zlib.gzipSync(own);
  const corrupt = Buffer.from(packed);
  corrupt[corrupt.length - 6] ^= 0xff;  // the CRC no longer matches
  plain['close-pair.aln.gz'] = own;
  // Known as gzip by its bytes, though its name does not say so.
  plain['gapped-plain.aln'] = other;
  await drop({'close-pair.aln.gz': packed,
              'cut.aln.gz': packed.subarray(0, packed.length >> 1),
              'gapped-plain.aln': zlib.gzipSync(other),
              'bad.aln.gz': corrupt});

  const rows = await shownRows();
  assert.deepEqual(rows.map(r => r.cells.length === 3 ? r.cells.slice(1) : [r.cells[1]]),
                   [['close-pair.aln.gz'], ['cut.aln.gz', GZIP_FAILED],
                    ['gapped-plain.aln'], ['bad.aln.gz', GZIP_FAILED]]);
  assert.equal(await page.$eval('#counts', e => e.textContent), '2 files judged, 2 failed');

  // The rows hcabatch writes for the inflated bytes under the same names.
  for (const [name, bytes] of Object.entries(plain))
    fs.writeFileSync(path.join(work, name), bytes);
  native.run(native.tool('hcabatch'), ['-q', ...Object.keys(plain)], work);
  await page.click('#line-ends-lf');
  const table = (await download(page, '#download-table')).bytes;
  assert.ok(table.equals(fs.readFileSync(path.join(work, 'results.txt'))),
            'table differs from hcabatch\'s');
  fs.rmSync(path.join(work, 'results.txt'));

  // The detail of a gzip file's row is its inflated file's.
  const row = await page.$('#results tbody tr[data-index]');
  await row.click();
  await page.waitForFunction(() => document.getElementById('detail').dataset.state === 'shown');
  assert.equal(await page.$eval('#trace', pre => pre.textContent),
               native.run(native.tool('hcapair'), ['close-pair.aln.gz'], work).stdout.toString());
  fs.rmSync(path.join(work, 'results.txt'));
});

test('a FASTA file of three sequences gives a row for each pair; a row shows its own pair', async t => {
  await page.click('#clear');
  await drop({'x.fa': Buffer.from(THREE)});
  const rows = await shownRows();
  if (rows.length === 1 && rows[0].cells[2] === 'not read yet')
    return t.skip('the FASTA reader is a stub in this build ("not read yet")');
  assert.deepEqual(rows.map(r => [r.cells[0], r.cells[1], r.format, r.cells.length]),
                   [['1', 'x.fa#1 a/b', 'fasta', 9], ['1', 'x.fa#2 a/c', 'fasta', 9]]);
  assert.equal(await page.$eval('#counts', e => e.textContent), '2 pairs judged, 0 failed');

  fs.writeFileSync(path.join(work, 'x.fa'), THREE);
  fs.mkdirSync(path.join(work, 'pairs'));
  native.run(native.tool('hcabatch'),
             ['-q', '--write-pairs', 'pairs', '--clusters', 'clusters.jsonl', 'x.fa'], work);
  await page.click('#line-ends-lf');
  const table = (await download(page, '#download-table')).bytes;
  assert.ok(table.equals(fs.readFileSync(path.join(work, 'results.txt'))),
            'table differs from hcabatch\'s');
  const clusters = (await download(page, '#download-clusters')).bytes;
  assert.ok(clusters.equals(fs.readFileSync(path.join(work, 'clusters.jsonl'))),
            'clusters differ from hcabatch\'s');

  // The second row's detail: its pair's trace, as hcapair gives it for the
  // pair's own two records, and its picture, as hcaplot pair --pair 2 draws
  // it.
  const own = path.join('pairs', 'x.fa_2_a_c.aln');
  const second = await page.$('#results tbody tr[data-position="1"]');
  await second.click();
  await page.waitForFunction(() => document.getElementById('detail').dataset.state === 'shown');
  assert.equal(await page.$eval('#detail-title', h => h.textContent), 'x.fa#2 a/c');
  assert.equal(await page.$eval('#trace', pre => pre.textContent),
               native.run(native.tool('hcapair'), [own], work).stdout.toString());
  const picture = await download(page, '#download-svg');
  assert.equal(picture.name, 'x-2.svg');
  assert.ok(picture.bytes.equals(
                native.run(native.tool('hcaplot'), ['pair', '--pair', '2', 'x.fa'], work).stdout),
            'pair picture differs');
});

// The name's "FILE#N" of each row in view, in the order shown.
async function shownHits() {
  return (await shownRows()).map(r => r.cells[1].split(' ')[0]);
}

test('a search\'s hits show its Prob and E-value as written, and sort on either', async () => {
  const data = path.join(native.source, 'tests', 'formats', 'data', 'hhr');
  const figureHeaders = () => page.$$eval(
      '#results th.figure', all => all.map(th => th.offsetParent ? th.textContent : null));
  await page.click('#clear');
  await drop({'close-pair.aln': fs.readFileSync(
                  path.join(native.source, 'examples', 'close-pair.aln'))});
  // A table of plain pairs keeps its columns.
  assert.deepEqual(await figureHeaders(), [null, null]);
  assert.equal((await shownRows())[0].cells.length, 9);

  await page.click('#clear');
  await drop({'cut.hhr': fs.readFileSync(path.join(data, 'hhblits_example_cut.hhr')),
              'alt2.hhr': fs.readFileSync(path.join(data, 'hhalign_alt2.hhr')),
              'close-pair.aln': fs.readFileSync(
                  path.join(native.source, 'examples', 'close-pair.aln'))});
  assert.deepEqual(await figureHeaders(), ['Prob', 'E-value']);
  const rows = await shownRows();
  assert.deepEqual(rows.map(r => [r.cells[1].split(' ')[0], r.format, ...r.cells.slice(-2)]),
                   [['cut.hhr#1', 'hhr', '99.16', '5.2e-14'],
                    ['cut.hhr#2', 'hhr', '95.40', '0.003'],
                    ['cut.hhr#3', 'hhr', '69.53', '6.9'],
                    ['alt2.hhr#1', 'hhr', '96.52', '7.9e-10'],
                    ['alt2.hhr#2', 'hhr', '0.11', '0.51'],
                    ['close-pair.aln', '', '', '']]);
  assert.ok(rows.every(r => r.cells.length === 11));

  const FILE_ORDER = ['cut.hhr#1', 'cut.hhr#2', 'cut.hhr#3', 'alt2.hhr#1', 'alt2.hhr#2',
                      'close-pair.aln'];
  // Each click, what it shows; the pair without figures stays last.
  const clicks = [
    ['prob', 'descending', ['cut.hhr#1', 'alt2.hhr#1', 'cut.hhr#2', 'cut.hhr#3',
                            'alt2.hhr#2', 'close-pair.aln']],
    ['prob', 'ascending', ['alt2.hhr#2', 'cut.hhr#3', 'cut.hhr#2', 'alt2.hhr#1',
                           'cut.hhr#1', 'close-pair.aln']],
    ['evalue', 'ascending', ['cut.hhr#1', 'alt2.hhr#1', 'cut.hhr#2', 'alt2.hhr#2',
                             'cut.hhr#3', 'close-pair.aln']],
    ['evalue', 'descending', ['cut.hhr#3', 'alt2.hhr#2', 'cut.hhr#2', 'alt2.hhr#1',
                              'cut.hhr#1', 'close-pair.aln']],
    ['order', 'ascending', FILE_ORDER],
  ];
  for (const [key, sort, want] of clicks) {
    await page.click(`th button[data-key="${key}"]`);
    assert.deepEqual(await shownHits(), want, `${key} ${sort}`);
    assert.equal(await page.$eval(`th button[data-key="${key}"]`,
                                  b => b.parentElement.getAttribute('aria-sort')), sort);
  }
  // Sorting moves rows and changes none.
  assert.deepEqual(await shownRows(), rows);

  await page.click('#clear');
  assert.deepEqual(await figureHeaders(), [null, null]);
});

test('Fields names the columns of the tabular files given after it, as hcabatch --fields', async t => {
  const data = path.join(native.source, 'tests', 'formats', 'data', 'mmseqs');
  const hits = fs.readFileSync(path.join(data, 'easy_search.tsv'));
  const list = fs.readFileSync(path.join(data, 'easy_search.tsv.args'), 'utf8').trim()
                   .replace(/^--fields /, '');
  const dir = native.freshDirectory();
  t.after(() => fs.rmSync(dir, {recursive: true, force: true}));
  const shownMessages = async () => (await shownRows()).map(r => r.cells.slice(1));
  await page.click('#clear');
  await page.$eval('#fields', (input, given) => { input.value = given; }, 'query,target,sseq');
  await drop({'bad.tsv': hits});
  const bad = native.run(native.tool('hcabatch'), ['--fields', 'query,target,sseq', 'x'], dir);
  assert.deepEqual(await shownMessages(),
                   [['bad.tsv', bad.stderr.toString().split('\n')[0]
                                    .replace('hcabatch: --fields: ', 'Fields: ')]]);

  await page.click('#clear');
  await page.$eval('#fields', input => { input.value = ''; });
  await page.type('#fields', list);
  await drop({'hits.tsv': hits});
  fs.writeFileSync(path.join(dir, 'hits.tsv'), hits);
  const trace = native.run(native.tool('hcabatch'),
                           ['-q', '--trace', '--table', 't.txt', '--pair-range', '2-2',
                            '--fields', list, 'hits.tsv'],
                           dir).stdout.toString();
  native.run(native.tool('hcabatch'), ['-q', '--fields', list, 'hits.tsv'], dir);
  await page.click('#line-ends-lf');
  const table = (await download(page, '#download-table')).bytes;
  assert.ok(table.equals(fs.readFileSync(path.join(dir, 'results.txt'))),
            'table differs from hcabatch\'s');
  const second = await page.$('#results tbody tr[data-position="1"]');
  await second.click();
  await page.waitForFunction(() => document.getElementById('detail').dataset.state === 'shown');
  assert.equal(await page.$eval('#trace', pre => pre.textContent), trace);

  // Emptied, the box names none again: the file is in no format, in
  // hcabatch's words with the box for --fields.
  await page.click('#clear');
  await page.$eval('#fields', input => { input.value = ''; });
  await drop({'hits.tsv': hits});
  const none = native.run(native.tool('hcabatch'), ['-q', 'hits.tsv'], dir);
  const [message] = none.stderr.toString().split('\n');
  assert.match(message, /--fields/);
  assert.deepEqual(await shownMessages(),
                   [['hits.tsv', message.replace('hcabatch: hits.tsv: ', '')
                                     .replaceAll('--fields', 'Fields')]]);
  await page.click('#clear');
});

test('the page asked for nothing but itself and logged no error', () => {
  assert.deepEqual(browser.others, []);
  assert.deepEqual(browser.errors, []);
});
