// The core in WebAssembly, called as the page's worker calls it, against the
// native programs on the same files: each pair's console text, row and
// message against hcabatch --trace's, an own format file's also against
// hcapair's (as the page judged it before other formats were read), each
// pair's picture against hcaplot pair --pair N's, the table picture against
// hcaplot table's, byte for byte.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {test, before} = require('node:test');
const native = require('./native.js');
const {judgeBatch, judgePair, detail} = require('../worker.js');

let m, C, place, slot;
before(async () => ({m, C, place, slot} = await native.loadCore()));

// Every pair of the file `bytes` (null: not read) named `name`, judged with
// its console text, and the file's console text, rows and messages as
// hcabatch would write them.
function judge(bytes, name) {
  const nameAt = place(Buffer.from(name + '\0'));
  const bytesAt = bytes ? place(bytes) : 0;
  m._web_open(bytesAt, bytes ? bytes.length : 0, nameAt);
  const pairs = [];
  for (;;) {
    const status = m._web_next(1);
    if (status === C.done) break;
    pairs.push({status, name: slot(C.name).toString(), format: slot(C.format).toString(),
                console: slot(C.console), row: slot(C.row),
                message: slot(C.message).toString()});
  }
  if (bytesAt) m._free(bytesAt);
  m._free(nameAt);
  return {pairs, console: Buffer.concat(pairs.map(p => p.console)),
          rows: Buffer.concat(pairs.map(p => p.row)),
          messages: pairs.filter(p => p.status !== C.judged)
                        .map(p => `hcabatch: ${native.shownPath(p.name)}: ${native.shownPath(p.message)}`)};
}

// Runs `program` on `bytes` saved as `name` in a fresh directory; its output,
// and the rows it left in results.txt.
function nativeRun(program, args, bytes, name) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const done = native.run(native.tool(program), [...args, name], dir);
    const table = path.join(dir, 'results.txt');
    const rows = fs.existsSync(table) ? fs.readFileSync(table) : Buffer.alloc(0);
    return {console: done.stdout, errors: done.stderr.toString(), status: done.status,
            rows: rows.subarray(rows.indexOf(0x0a) + 1)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Each pair's picture as the page's detail draws it, with the core's block
// width (hcaplot pair's default), against what hcaplot pair --pair N writes
// for the same file: none where hcaplot draws none. The pictures drawn.
function comparePictures(bytes, name, pairs) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const drawn = [];
    for (let number = 1; number <= pairs; ++number) {
      const shown = detail(m, {item: {path: name, bytes}, number, blockWidth: C.blockWidth});
      const picture = Buffer.from(shown.picture || []);
      const plot = native.run(native.tool('hcaplot'), ['pair', '--pair', String(number), name],
                              dir);
      assert.ok(picture.equals(plot.status === 0 ? plot.stdout : Buffer.alloc(0)),
                `${name}: pair ${number}'s picture differs from hcaplot's`);
      if (picture.length > 0) drawn.push(picture.toString());
    }
    return drawn;
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function compare(bytes, name) {
  const web = judge(bytes, name);
  const batch = nativeRun('hcabatch', ['--trace', '-q'], bytes, name);
  assert.ok(web.console.equals(batch.console),
            `${name}: console\n${web.console}\n!=\n${batch.console}`);
  assert.ok(web.rows.equals(batch.rows), `${name}: rows\n${web.rows}\n!=\n${batch.rows}`);
  // hcabatch's messages end at a NUL byte (one in a sequence's name).
  const cut = line => line.split('\0')[0];
  assert.deepEqual(web.messages.map(cut),
                   batch.errors.split('\n').filter(line => line).map(cut).map(native.pageWords),
                   name);
  for (const pair of web.pairs)
    assert.equal(pair.status === C.judged, pair.row.length > 0, name);
  // A file in the program's own format is judged as hcapair judges it.
  const [first] = web.pairs;
  if (web.pairs.length === 1 && first.format === 'own') {
    const pair = nativeRun('hcapair', [], bytes, name);
    assert.ok(first.console.equals(pair.console), `${name}: hcapair's console`);
    assert.ok(first.row.equals(pair.rows), `${name}: hcapair's row`);
  }
  web.pictures = comparePictures(bytes, name, web.pairs.length);
  return web;
}

const record = (header, body) => `>${header}\n${body}*\n`;

// The page finds a row's cells by the indices the core gives, and splits the
// last one with its separator: each index must be that of the header's cell
// of the same meaning, and the split must give a verdict the core names and
// the threshold's number.
test('the constants name the cells the page shows, as the header names them', () => {
  m._web_header();
  const header = slot(C.converted).toString('latin1').split('\t').map(c => c.trim());
  assert.deepEqual(Object.fromEntries(Object.entries(C.cells).map(([k, i]) => [k, header[i]])),
                   {window: 'Length', hca: 'HCA score', proline: 'Proline score',
                    charged: 'Charged aa score', significance: '-log P\u00b4',
                    threshold: 'Threshold'});
  const seen = new Set();
  for (const name of ['close-pair.aln', 'distant-pair.aln', 'gapped-pair.aln']) {
    const [pair] = judge(fs.readFileSync(path.join(native.source, 'examples', name)),
                         name).pairs;
    const cells = pair.row.toString('latin1').trimEnd().split('\t').map(c => c.trim());
    const last = cells[C.cells.threshold], at = last.lastIndexOf(C.verdictSeparator);
    seen.add(last.slice(0, at));
    assert.match(last.slice(at + C.verdictSeparator.length), /^\d+\.\d\d$/, name);
  }
  // The examples give every verdict, and no other text.
  assert.deepEqual([...seen].sort(), Object.values(C.verdicts).sort());
});

test('the worked cases and the shipped examples give hcabatch\'s and hcapair\'s bytes', () => {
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
  for (const name of fs.readdirSync(examples).filter(n => /\.(aln|fasta)$/.test(n))) {
    const web = compare(fs.readFileSync(path.join(examples, name)), name);
    if (name.endsWith('.aln'))
      assert.deepEqual(web.pairs.map(p => [p.format, p.status]), [['own', C.judged]]);
  }
});

// The shipped examples and the format readers' test files, a file of every
// format the page reads: each pair's picture is hcaplot pair --pair N's, an
// .hhr hit's with the secondary structure tracks it shows.
test('the pairs of a file of every format are drawn as hcaplot pair draws them', () => {
  const examples = path.join(native.source, 'examples');
  const files = [
    ...fs.readdirSync(examples).filter(n => n !== 'expected-results.txt')
        .map(n => path.join(examples, n)),
    ...native.realToolFiles().map(f => f.path),
  ];
  const formats = new Set();
  let tracked = 0;
  for (const file of files) {
    // A gzip file the page inflates before the core sees it.
    const stored = fs.readFileSync(file);
    const bytes = stored[0] === 0x1f && stored[1] === 0x8b ? zlib.gunzipSync(stored) : stored;
    const web = compare(bytes, path.basename(file));
    for (const pair of web.pairs) formats.add(pair.format);
    tracked += web.pictures.filter(svg => svg.includes('ss_pred, ss_dssp')).length;
  }
  for (const format of ['own', 'pir', 'fasta', 'a3m', 'clustal', 'stockholm', 'emboss', 'hhr',
                        'blast', 'blast-tab'])
    assert.ok(formats.has(format), format);
  // examples/globin-tracks.hhr's hit and hhalign_tracks.hhr's at the least.
  assert.ok(tracked >= 2, `${tracked} pictures with tracks`);
});

test('files that stop or fail give hcabatch\'s message', () => {
  const corpus = path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge');
  const statuses = new Set();
  for (const name of fs.readdirSync(corpus))
    for (const pair of compare(fs.readFileSync(path.join(corpus, name)), name).pairs)
      statuses.add(pair.status);
  // Judged and stopped pairs both among them.
  assert.ok(statuses.has(C.judged) && statuses.has(C.stopped), [...statuses].join());

  // A file the page could not read, as hcapair says of one it cannot open.
  const missing = judge(null, 'gone.aln');
  assert.deepEqual(missing.pairs.map(p => [p.status, p.name, p.format]),
                   [[C.notOpened, 'gone.aln', '']]);
  assert.equal(missing.console.toString(), 'File failed to open\n');
  assert.equal(missing.console.toString(),
               native.run(native.tool('hcapair'), ['/nonexistent/gone.aln']).stdout.toString());
  // Nothing open, or a file whose pairs are all taken: no more pairs.
  assert.equal(m._web_next(1), C.done);
  assert.equal(m._web_pair(1, C.blockWidth), C.done);
});

test('a name with a tab or line break is refused as hcabatch refuses it', () => {
  const text = Buffer.from(record('a', 'LLVV') + record('b', 'LLVV'));
  for (const name of ['tab\there.aln', 'line\nbreak.aln', 'cr\rhere.aln']) {
    const web = compare(text, name);
    assert.deepEqual(web.pairs.map(p => [p.status, p.row.length]), [[C.pathBreaksRow, 0]]);
  }
  // Names that are not ASCII go into the row as their UTF-8 bytes.
  compare(text, 'séquence α.aln');
});

// Three aligned sequences of 80 columns; the last column is a gap in a and c
// only, so that the pair a/c loses it.
const THREE = (() => {
  const a = 'LLVVKKAAEELLIIGGPPDD'.repeat(4) + '-';
  const b = 'LLVIKKA-EELMIIGNPPDE'.repeat(4) + 'W';
  const c = 'LIVV-KAAEDLLIVGGPP-D'.repeat(4) + '-';
  return `>a first of three\n${a}\n>b\n${b}\n>c\n${c}\n`;
})();

test('an aligned FASTA file of three sequences gives a row for the first against each other', t => {
  const web = judge(Buffer.from(THREE), 'x.fa');
  if (web.pairs[0].message === 'not read yet')
    return t.skip('the FASTA reader is a stub in this build ("not read yet")');
  assert.deepEqual(web.pairs.map(p => [p.name, p.format, p.status]),
                   [['x.fa#1 a/b', 'fasta', C.judged], ['x.fa#2 a/c', 'fasta', C.judged]]);
  assert.equal(web.rows.toString().split('\t')[0].trim(), 'x.fa#1 a/b');
  compare(Buffer.from(THREE), 'x.fa');

  // The second pair alone, as the page's detail asks for it: hcapair's trace
  // of the pair's own two records, which hcabatch writes out (its picture,
  // titled as the second of two, compare checked).
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, 'x.fa'), THREE);
    fs.mkdirSync(path.join(dir, 'pairs'));
    native.run(native.tool('hcabatch'), ['-q', '--write-pairs', 'pairs', 'x.fa'], dir);
    const own = path.join('pairs', 'x.fa_2_a_c.aln');
    const second = judgePair(m, {path: 'x.fa', bytes: Buffer.from(THREE)}, 2, C.blockWidth);
    assert.deepEqual([second.name, second.status], ['x.fa#2 a/c', C.judged]);
    assert.equal(second.console,
                 native.run(native.tool('hcapair'), [own], dir).stdout.toString());
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

// The page shows a search's figures as the file writes them and sorts on
// their numbers: the numbers must be those hcabatch's --jsonl records give,
// the texts the file's own, and a file without figures gives none.
test('a search\'s hits carry its figures as written, with --jsonl\'s numbers', () => {
  const data = path.join(native.source, 'tests', 'formats', 'data');
  const files = {'cut.hhr': path.join(data, 'hhr', 'hhblits_example_cut.hhr'),
                 'alt2.hhr': path.join(data, 'hhr', 'hhalign_alt2.hhr'),
                 'blast.txt': path.join(data, 'blast', 'blastp_globins.txt'),
                 'close-pair.aln': path.join(native.source, 'examples', 'close-pair.aln')};
  const dir = native.freshDirectory();
  try {
    const items = Object.entries(files).map(([name, from], index) => {
      fs.copyFileSync(from, path.join(dir, name));
      return {index, path: name, bytes: fs.readFileSync(from)};
    });
    const got = judgeBatch(m, items).results;
    native.run(native.tool('hcabatch'),
               ['-q', '--jsonl', 'records.jsonl', ...Object.keys(files)], dir);
    const records = fs.readFileSync(path.join(dir, 'records.jsonl'), 'utf8')
                        .trimEnd().split('\n').map(line => JSON.parse(line));
    assert.deepEqual(got.map(r => r.name), records.map(r => r.name));
    got.forEach((result, i) => {
      const want = records[i].figures;
      if (Object.keys(want).length === 0) return assert.equal(result.figures, null);
      assert.deepEqual(Object.fromEntries(Object.entries(result.figures).map(
                           ([name, f]) => [name, f.number === null ? f.written : f.number])),
                       want, result.name);
    });
    const shown = got.map(r => r.figures && Object.values(C.figureColumns).map(
        name => r.figures[name] ? r.figures[name].written : ''));
    // Written as the file has them, "95.40" and "5e-52" included.
    assert.deepEqual(shown.slice(0, 5), [['99.16', '5.2e-14'], ['95.40', '0.003'],
                                         ['69.53', '6.9'], ['96.52', '7.9e-10'],
                                         ['0.11', '0.51']]);
    assert.deepEqual(shown[5], ['', '5e-52']);
    assert.equal(shown[shown.length - 1], null);

    // The detail's pair carries them too.
    const second = judgePair(m, items[0], 2, 0);
    assert.equal(second.figures.Prob.written, '95.40');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test('generated alignments give hcabatch\'s, hcapair\'s and hcaplot\'s bytes', () => {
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

// The page gives hcabatch's warnings in its words, less the advice to use
// --format, which the page does not have.
test('the worker\'s batches warn as hcabatch does', () => {
  const dir = native.freshDirectory();
  try {
    const corpus = path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge');
    for (const name of fs.readdirSync(corpus))
      fs.copyFileSync(path.join(corpus, name), path.join(dir, name));
    const close = fs.readFileSync(path.join(native.source, 'examples', 'close-pair.aln'));
    const body = close.indexOf(10) + 1;
    const lower = Buffer.from(close);
    for (let i = body; i < body + 5; ++i) lower[i] += 32;
    fs.writeFileSync(path.join(dir, 'lower.aln'), lower);
    fs.writeFileSync(path.join(dir, 'unaligned.aln'),
                     record('a', 'MKVLAAGIVGLLVVLW') + record('b', 'MKALAGGIVLAW'));
    const names = fs.readdirSync(dir).sort();
    const got = judgeBatch(m, names.map(
        (name, index) => ({index, path: name, bytes: fs.readFileSync(path.join(dir, name))})));
    const lines = got.results.flatMap(
        r => r.warnings.split('\n').filter(Boolean).map(
            w => `hcabatch: ${native.shownPath(r.name)}: warning: ${native.shownPath(w)}`));
    const want = native.run(native.tool('hcabatch'), ['-j1', ...names], dir)
                     .stderr.toString('latin1').split('\n')
                     .filter(line => line.includes(': warning: '))
                     .map(line => line.replace('; read it as FASTA with --format fasta to keep them', ''));
    assert.ok(lines.includes('hcabatch: lower.aln: warning: record 1 skips 5 lower-case letters'));
    assert.ok(lines.includes(
        'hcabatch: unaligned.aln: warning: records differ in stored length: 16 and 12'));
    assert.deepEqual(lines, want.map(line => Buffer.from(line, 'latin1').toString()));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test('the worker\'s batches give each pair\'s row and message, LF and CR LF', () => {
  const corpus = path.join(native.source, 'tests', 'fuzzing', 'corpus', 'judge');
  const items = fs.readdirSync(corpus).map(
      name => ({path: name, bytes: fs.readFileSync(path.join(corpus, name))}));
  const text = Buffer.from(record('a', 'LLVV') + record('b', 'LLVV'));
  items.splice(2, 0, {path: 'x.fa', bytes: Buffer.from(THREE)});
  items.push({path: 'gone.aln', bytes: null},
             {path: 'huge.aln', message: 'File too large for the page'},
             {path: 'tab\thuge.aln', message: 'File too large for the page'},
             {path: 'séquence α.aln', bytes: text});
  items.forEach((item, index) => { item.index = index; });
  // Split so that a batch starts with rows left over from none before it.
  for (const batch of [items.slice(0, 5), items.slice(5)]) {
    const got = judgeBatch(m, batch);
    const want = [];
    for (const item of batch) {
      judge(item.bytes || null, item.path).pairs.forEach((pair, i) => {
        // What the page says of a file it did not read, unless its name
        // says more first.
        const message = item.message !== undefined && pair.status === C.notOpened
            ? item.message : pair.message;
        want.push({index: item.index, number: i + 1, status: pair.status,
                   name: pair.name, format: pair.format, message, row: pair.row});
      });
    }
    let start = 0, startCrlf = 0;
    assert.deepEqual(got.results.map(r => [r.index, r.number, r.status, r.name, r.format,
                                           r.message]),
                     want.map(w => [w.index, w.number, w.status, w.name, w.format, w.message]));
    got.results.forEach((result, i) => {
      const row = Buffer.from(got.rows.subarray(start, result.end));
      assert.ok(row.equals(want[i].row), result.name);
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
    assert.ok(slot(C.picture).equals(want), table);

    const converted = place(bytes);
    m._web_crlf(converted, bytes.length);
    m._free(converted);
    assert.equal(slot(C.converted).toString('latin1'),
                 bytes.toString('latin1').replace(/\n/g, '\r\n'));
  }
  m._web_header();
  const header = slot(C.converted);
  assert.ok(header.equals(fs.readFileSync(
      path.join(native.source, 'examples', 'expected-results.txt')).subarray(0, header.length)));
  assert.equal(header.at(-1), 0x0a);
});
