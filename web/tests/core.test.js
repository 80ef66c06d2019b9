// The core in WebAssembly, called as the page's worker calls it, against the
// native programs on the same files: console text and row against hcapair's,
// the pair picture against hcaplot pair's, the table picture against
// hcaplot table's, byte for byte.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test, before} = require('node:test');
const native = require('./native.js');

const SLOT_CONSOLE = 0, SLOT_ROW = 1, SLOT_MESSAGE = 2, SLOT_PICTURE = 3,
      SLOT_CONVERTED = 4;
const PAIR_WIDTH = 100;

let m;
before(async () => {
  const create = require(path.join(native.webBuild(), 'web', 'hcapair_module.js'));
  m = await create();
});

function place(bytes) {
  const at = m._malloc(Math.max(bytes.length, 1));
  m.HEAPU8.set(bytes, at);
  return at;
}

function slot(n) {
  const at = m._web_text(n);
  return Buffer.from(m.HEAPU8.slice(at, at + m._web_text_size(n)));
}

function judge(bytes, name, width) {
  const nameAt = place(Buffer.from(name + '\0'));
  const bytesAt = bytes ? place(bytes) : 0;
  const status = m._web_judge(bytesAt, bytes ? bytes.length : 0, nameAt, 1, width);
  if (bytesAt) m._free(bytesAt);
  m._free(nameAt);
  return {status, console: slot(SLOT_CONSOLE), row: slot(SLOT_ROW),
          message: slot(SLOT_MESSAGE).toString(), picture: slot(SLOT_PICTURE)};
}

// What native hcapair and hcaplot give for `bytes` saved as `name` in a
// fresh directory.
function nativeRun(bytes, name) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const pair = native.run(native.tool('hcapair'), [name], dir);
    const table = path.join(dir, 'results.txt');
    const rows = fs.existsSync(table) ? fs.readFileSync(table) : Buffer.alloc(0);
    const header = rows.indexOf(0x0a) + 1;
    const plot = native.run(native.tool('hcaplot'), ['pair', name], dir);
    return {console: pair.stdout, row: rows.subarray(header),
            picture: plot.status === 0 ? plot.stdout : Buffer.alloc(0)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function compare(bytes, name) {
  const web = judge(bytes, name, PAIR_WIDTH), want = nativeRun(bytes, name);
  assert.ok(web.console.equals(want.console),
            `${name}: console\n${web.console}\n!=\n${want.console}`);
  assert.ok(web.row.equals(want.row), `${name}: row\n${web.row}\n!=\n${want.row}`);
  assert.ok(web.picture.equals(want.picture), `${name}: pair picture differs`);
  assert.equal(web.status === 0, web.row.length > 0, name);
  return web;
}

const record = (header, body) => `>${header}\n${body}*\n`;

test('the worked cases and the shipped examples give hcapair\'s bytes', () => {
  const cases = [
    ['vvv.aln', record('s1', 'VVVVVAAAAA') + record('s2', 'LLLLLGGGGG')],
    ['mkp.aln', record('a', '--MKPLVDE-AW') + record('b', 'MMKP-IVEEXAW-')],
    // A gap-free share of 3/40, which lies just below 0.075.
    ['share.aln', record('a', 'L'.repeat(40)) +
                      record('b', 'L' + '-'.repeat(37) + 'LL')],
    // A share of exactly 1/8, a tie that rounds away from zero.
    ['one-eighth.aln', record('a', 'V'.repeat(16)) + record('b', 'V' + '-'.repeat(14) + 'V')],
  ];
  for (const [name, text] of cases) compare(Buffer.from(text), name);
  const examples = path.join(native.source, 'examples');
  // The FASTA file is the example of what hcapair does not read.
  for (const name of fs.readdirSync(examples).filter(n => /\.(aln|fasta)$/.test(n)))
    assert.equal(compare(fs.readFileSync(path.join(examples, name)), name).status,
                 name.endsWith('.aln') ? 0 : 3);
});

test('files that stop or fail give hcapair\'s message', () => {
  const corpus = path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge');
  const statuses = new Set();
  for (const name of fs.readdirSync(corpus))
    statuses.add(compare(fs.readFileSync(path.join(corpus, name)), name).status);
  // Judged and stopped files both among them.
  assert.deepEqual([...statuses].sort(), [0, 3]);

  // A file the page could not read, as hcapair says of one it cannot open.
  const missing = judge(null, 'gone.aln', 0);
  assert.equal(missing.status, 2);
  assert.equal(missing.console.toString(), 'File failed to open\n');
  assert.equal(missing.console.toString(),
               native.run(native.tool('hcapair'), ['/nonexistent/gone.aln']).stdout.toString());
});

test('a name with a tab or line break is refused as hcapair refuses it', () => {
  const text = Buffer.from(record('a', 'LLVV') + record('b', 'LLVV'));
  for (const name of ['tab\there.aln', 'line\nbreak.aln', 'cr\rhere.aln']) {
    const web = judge(text, name, PAIR_WIDTH);
    assert.equal(web.status, 1);
    assert.equal(web.row.length, 0);
    assert.ok(web.console.equals(nativeRun(text, name).console), JSON.stringify(name));
  }
  // Names that are not ASCII go into the row as their UTF-8 bytes.
  compare(text, 'séquence α.aln');
});

test('generated alignments give hcapair\'s and hcaplot\'s bytes', () => {
  const dir = native.freshDirectory();
  try {
    native.generateAlignments(dir, 300);
    const names = fs.readdirSync(dir);
    assert.ok(names.length >= 300);
    for (const name of names) compare(fs.readFileSync(path.join(dir, name)), name);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test('the worker\'s batches give each file\'s row and message, LF and CR LF', () => {
  const {judgeBatch} = require('../worker.js');
  const corpus = path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge');
  const items = fs.readdirSync(corpus).map(
      name => ({path: name, bytes: fs.readFileSync(path.join(corpus, name))}));
  const text = Buffer.from(record('a', 'LLVV') + record('b', 'LLVV'));
  items.push({path: 'gone.aln', bytes: null},
             {path: 'huge.aln', message: 'File too large for the page'},
             {path: 'tab\thuge.aln', message: 'File too large for the page'},
             {path: 'séquence α.aln', bytes: text});
  items.forEach((item, index) => { item.index = index; });
  // Split so that a batch starts with rows left over from none before it.
  for (const batch of [items.slice(0, 5), items.slice(5)]) {
    const got = judgeBatch(m, batch);
    let start = 0, startCrlf = 0;
    batch.forEach((item, i) => {
      const result = got.results[i];
      const one = judge(item.bytes, item.path, 0);
      const message = item.message !== undefined && one.status === 2
          ? item.message : one.message;
      assert.deepEqual([result.index, result.status, result.message],
                       [item.index, one.status, message], item.path);
      const row = Buffer.from(got.rows.subarray(start, result.end));
      assert.ok(row.equals(one.row), item.path);
      assert.equal(Buffer.from(got.rowsCrlf.subarray(startCrlf, result.endCrlf))
                       .toString('latin1'),
                   row.toString('latin1').replace(/\n/g, '\r\n'));
      start = result.end;
      startCrlf = result.endCrlf;
    });
    assert.equal(start, got.rows.length);
  }
});

test('the table picture and CR LF rows are hcaplot\'s and the text rule\'s', () => {
  const golden = path.join(native.source, 'tests', 'golden');
  for (const table of [path.join(golden, 'small-results.txt'),
                       path.join(native.source, 'examples', 'expected-results.txt'),
                       path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge',
                                 'results-table.txt')]) {
    const bytes = fs.readFileSync(table);
    const dir = native.freshDirectory();
    fs.writeFileSync(path.join(dir, 'results.txt'), bytes);
    const want = native.run(native.tool('hcaplot'), ['table', 'results.txt'], dir).stdout;
    fs.rmSync(dir, {recursive: true, force: true});
    const at = place(bytes), name = place(Buffer.from('results.txt\0'));
    m._web_table_picture(at, bytes.length, name);
    m._free(at);
    m._free(name);
    assert.ok(slot(SLOT_PICTURE).equals(want), table);

    const converted = place(bytes);
    m._web_crlf(converted, bytes.length);
    m._free(converted);
    assert.equal(slot(SLOT_CONVERTED).toString('latin1'),
                 bytes.toString('latin1').replace(/\n/g, '\r\n'));
  }
  m._web_header();
  const header = slot(SLOT_CONVERTED);
  assert.ok(header.equals(fs.readFileSync(
      path.join(native.source, 'examples', 'expected-results.txt')).subarray(0, header.length)));
  assert.equal(header.at(-1), 0x0a);
});
