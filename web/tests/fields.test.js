// The Fields box on the core's side, as the page's worker passes it: every
// tabular file of the format tests, with the list its .args file gives
// hcabatch, gives hcabatch's rows, JSON Lines records, messages and first
// trace; a list that is not one, and a file that names no columns and is
// given none, get hcabatch's messages with the Fields box for --fields.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test, before} = require('node:test');
const native = require('./native.js');
const {open, judgeBatch, detail} = require('../worker.js');

let m, C, slot;
before(async () => ({m, C, slot} = await native.loadCore()));

const data = path.join(native.source, 'tests', 'formats', 'data');

// Every file of the tabular formats' folders (and BLAST's, whose tabular
// files may sit beside its text), with the list after --fields or
// --blast-fields in its .args file, '' for none.
function tabularFiles() {
  const files = [];
  for (const folder of ['blast-tab', 'diamond', 'mmseqs', 'blast']) {
    for (const name of fs.readdirSync(path.join(data, folder)).sort()) {
      if (name === 'make.sh' || name.endsWith('.args')) continue;
      const file = path.join(data, folder, name);
      const args = fs.existsSync(file + '.args') ? fs.readFileSync(file + '.args', 'utf8') : '';
      const given = args.trim().match(/^--(?:blast-)?fields (.*)$/);
      if (args && !given) throw new Error(`${file}.args: no --fields`);
      files.push({name, bytes: fs.readFileSync(file), fields: given ? given[1] : ''});
    }
  }
  return files;
}

// hcabatch on `bytes` saved as `name`, with --fields LIST unless `fields`
// is '': its rows, records, messages and status, and its first pair's trace.
function hcabatch(name, bytes, fields) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const given = fields ? ['--fields', fields] : [];
    const done = native.run(native.tool('hcabatch'),
                            ['-q', '--jsonl', 'j.jsonl', ...given, name], dir);
    const read = file => fs.existsSync(path.join(dir, file))
                             ? fs.readFileSync(path.join(dir, file)) : Buffer.alloc(0);
    const table = read('results.txt');
    const trace = native.run(native.tool('hcabatch'),
                             ['-q', '--trace', '--table', 't.txt', '--pair-range', '1-1',
                              ...given, name], dir);
    return {rows: table.subarray(table.indexOf(0x0a) + 1), records: read('j.jsonl'),
            errors: done.stderr.toString().split('\n').filter(line => line),
            status: done.status, trace: trace.stdout.toString()};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The page's batch of one file, as the worker judges it: its rows, its
// messages as hcabatch would print them, and its JSON Lines records.
function page(name, bytes, fields) {
  const batch = judgeBatch(m, [{index: 0, path: name, bytes: Buffer.from(bytes), fields}]);
  const messages = batch.results.filter(r => r.status !== C.judged)
                       .map(r => `hcabatch: ${native.shownPath(r.name)}: ${r.message}`);
  open(m, {path: name, bytes: Buffer.from(bytes), fields});
  const records = [];
  while (m._web_next_record() !== C.done) records.push(slot(C.record));
  return {results: batch.results, rows: Buffer.from(batch.rows), messages,
          records: Buffer.concat(records)};
}

test('each tabular file with its .args fields gives hcabatch\'s rows, records, messages and trace', () => {
  const files = tabularFiles();
  assert.ok(files.filter(f => f.fields).length >= 5, 'the .args files were not found');
  for (const {name, bytes, fields} of files) {
    const want = hcabatch(name, bytes, fields), got = page(name, bytes, fields);
    assert.ok(got.rows.equals(want.rows), `${name}: rows\n${got.rows}\n!=\n${want.rows}`);
    assert.ok(got.records.equals(want.records), `${name}: records`);
    assert.deepEqual(got.messages, want.errors.map(native.pageWords), name);
    // The row's detail reads the file as the batch did.
    const shown = detail(m, {item: {path: name, bytes: Buffer.from(bytes), fields}, number: 1,
                             blockWidth: C.blockWidth});
    if (got.results[0].status === C.judged) assert.equal(shown.console, want.trace, name);
    if (fields) assert.ok(got.rows.length > 0, `${name}: no row with its fields`);
  }
});

test('a list that is not one leaves each file unread with hcabatch\'s message', () => {
  const file = path.join(data, 'mmseqs', 'easy_search.tsv');
  const bytes = fs.readFileSync(file);
  for (const fields of ['qseqid sseqid qident qseq sseq', 'query,target,qaln,sseq',
                        'qseqid sseqid evalue', '6 qseqid sseqid qseq_gapped sseq']) {
    const want = hcabatch('hits.tsv', bytes, fields);
    assert.equal(want.status, 2, fields);
    assert.match(want.errors[0], /^hcabatch: --fields: /);
    const {results, rows} = page('hits.tsv', bytes, fields);
    assert.deepEqual(results.map(r => [r.status, r.name, r.message]),
                     [[C.notOpened, 'hits.tsv',
                       want.errors[0].replace(/^hcabatch: --fields: /, 'Fields: ')]], fields);
    assert.equal(rows.length, 0);
    // The row's detail says the same.
    assert.deepEqual(detail(m, {item: {path: 'hits.tsv', bytes, fields}, number: 1,
                                blockWidth: C.blockWidth}),
                     {message: results[0].message}, fields);
  }
  // A list that is one, after a list that was not, reads the file.
  assert.ok(page('hits.tsv', bytes, fs.readFileSync(file + '.args', 'utf8').trim()
                                        .replace(/^--fields /, '')).rows.length > 0);
});

test('a file that names no columns, given none, gets hcabatch\'s message with the Fields box', () => {
  for (const [folder, name] of [['mmseqs', 'easy_search.tsv'], ['diamond', 'diamond_gapped.tsv'],
                                ['blast-tab', 'blastp_csv.csv']]) {
    const bytes = fs.readFileSync(path.join(data, folder, name));
    const want = hcabatch(name, bytes, '');
    assert.equal(want.status, 1, name);
    assert.ok(want.errors.length > 0 && want.errors.every(line => line.includes('--fields')),
              `${name}: ${want.errors}`);
    // A blank box names no fields, as no --fields.
    for (const fields of ['', '  ']) {
      const got = page(name, bytes, fields);
      assert.deepEqual(got.messages, want.errors.map(native.pageWords), name);
      assert.equal(got.rows.length, 0, name);
    }
  }
});
