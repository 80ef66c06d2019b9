// Every real tool's file of the format tests, each format's folder taken as
// it comes, as it is and with CR LF line ends, read by the page's core as
// the page reads it (gzip files inflated first): its rows, messages and JSON
// Lines records are hcabatch's (its messages in the page's words), and its
// picture of the first pair is hcaplot pair's, for the file as it is; a
// file's field list (FILE.args) goes in the Fields box. The programs' own agreement, natively and
// under wine, is tests/same_reading_test.cpp's; the module's,
// python/tests/test_same_bytes.py's.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {test, before} = require('node:test');
const native = require('./native.js');
const {judgeBatch, detail} = require('../worker.js');

let m, C, place, slot;
before(async () => ({m, C, place, slot} = await native.loadCore()));

// What the native programs make of `bytes` saved as `name`: hcabatch's rows
// (header aside), records and messages, and hcaplot pair's picture ('' when
// it draws none).
function nativeReading(bytes, name, options) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const batch = native.run(native.tool('hcabatch'),
                             ['-q', '--table', 't.txt', '--jsonl', 'r.jsonl', ...options, name],
                             dir);
    const read = file => fs.existsSync(path.join(dir, file))
        ? fs.readFileSync(path.join(dir, file)) : Buffer.alloc(0);
    const table = read('t.txt');
    const plot = native.run(native.tool('hcaplot'), ['pair', ...options, name], dir);
    return {rows: table.subarray(table.indexOf(0x0a) + 1), records: read('r.jsonl'),
            messages: native.pageWords(batch.stderr.toString()),
            picture: plot.status === 0 ? plot.stdout : Buffer.alloc(0)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The same as the page's core makes it, of `bytes` as the page holds them,
// with `fields` in the Fields box.
function pageReading(bytes, name, fields) {
  const {results, rows} = judgeBatch(m, [{index: 0, path: name, bytes, fields}]);
  const messages = results.filter(r => r.status !== C.judged)
      .map(r => `hcabatch: ${native.shownPath(r.name)}: ${native.shownPath(r.message)}\n`);
  const nameAt = place(Buffer.from(name + '\0'));
  const bytesAt = place(bytes);
  const fieldsAt = place(Buffer.from(fields + '\0'));
  assert.equal(m._web_fields(fieldsAt), 1, slot(C.message).toString());
  m._free(fieldsAt);
  const records = [];
  m._web_open(bytesAt, bytes.length, nameAt);
  while (m._web_next_record() !== C.done) records.push(slot(C.record));
  m._free(bytesAt);
  m._free(nameAt);
  const shown = detail(m, {item: {path: name, bytes, fields}, number: 1,
                           blockWidth: C.blockWidth});
  return {rows: Buffer.from(rows), records: Buffer.concat(records),
          messages: messages.join(''),
          picture: Buffer.from(shown.picture || [])};
}

function expectSame(got, want, what) {
  assert.ok(got.rows.equals(want.rows), `${what}: rows\n${got.rows}\n!=\n${want.rows}`);
  assert.ok(got.records.equals(want.records),
            `${what}: records\n${got.records}\n!=\n${want.records}`);
  assert.equal(got.messages, want.messages, `${what}: messages`);
  assert.ok(got.picture.equals(want.picture), `${what}: the pair picture differs`);
}

test('every real tool\'s file reads as hcabatch and hcaplot read it, with LF and CR LF',
     async t => {
  for (const file of native.realToolFiles()) {
    await t.test(`${file.folder}/${file.name}`, t => {
      // The page inflates a gzip file before the core sees it.
      const gzip = file.bytes[0] === 0x1f && file.bytes[1] === 0x8b;
      const plain = gzip ? zlib.gunzipSync(file.bytes) : file.bytes;
      // The page's one option is the Fields box.
      const [option, fields] = file.options;
      if (file.options.length > 0 &&
          (file.options.length !== 2 || !['--fields', '--blast-fields'].includes(option)))
        return t.skip(`the page has nothing for ${file.options.join(' ')}`);
      const want = nativeReading(file.bytes, file.name, file.options);
      assert.ok(want.records.length > 0 || want.messages.length > 0, 'hcabatch said nothing');
      expectSame(pageReading(plain, file.name, fields || ''), want, 'as it is');
      expectSame(pageReading(native.crlfTwin(plain), file.name, fields || ''), want, 'CR LF');
    });
  }
});
