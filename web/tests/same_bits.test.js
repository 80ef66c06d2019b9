// The core in WebAssembly gives the native build's JSON Lines records, byte
// for byte, full-precision figures included: every pair i<j (--pairs all) of
// a generated family of 400 sequences and of every real tool's file the
// format tests hold, as hcabatch --jsonl writes them, under Node and inside
// Chromium. The page, the Python module and the programs then agree to the
// last bit (their exp and log are the core's own).
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const {test, before} = require('node:test');
const native = require('./native.js');
const {openPage} = require('./browser.js');

let m, C, place;
before(async () => ({m, C, place} = await native.loadCore()));

// The records of every pair of `bytes`, named `name`, one string each.
function* records(bytes, name) {
  const nameAt = place(Buffer.from(name + '\0'));
  const bytesAt = place(bytes);
  m._web_open_pairs(bytesAt, bytes.length, nameAt, 1);
  try {
    while (m._web_next_record() !== C.done) {
      const at = m._web_text(C.record);
      yield Buffer.from(m.HEAPU8.subarray(at, at + m._web_text_size(C.record)));
    }
  } finally {
    m._free(bytesAt);
    m._free(nameAt);
  }
}

// hcabatch --pairs all --jsonl's records of `bytes` saved as `name`.
function nativeRecords(bytes, name) {
  const dir = native.freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const done = native.run(native.tool('hcabatch'),
                            ['-q', '--pairs', 'all', '--table', 'rows.txt', '--jsonl',
                             'records.jsonl', name], dir);
    assert.ok(done.status === 0 || done.status === 1, `${name}: ${done.stderr}`);
    return fs.readFileSync(path.join(dir, 'records.jsonl'));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function family() {
  const made = native.run('python3', [path.join(native.source, 'bench', 'make_family.py'),
                                      '400', '300', '0.6', '7', 'f'], native.source);
  assert.equal(made.status, 0, String(made.stderr));
  return made.stdout;
}

function compareRecords(bytes, name) {
  {
    const lines = nativeRecords(bytes, name);
    let at = 0, count = 0;
    for (const record of records(bytes, name)) {
      const end = lines.indexOf(0x0a, at) + 1;
      assert.ok(end > at && record.equals(lines.subarray(at, end)),
                `${name}: record ${count + 1}\n${record}\n!=\n${lines.subarray(at, end)}`);
      at = end;
      ++count;
    }
    assert.equal(at, lines.length, `${name}: hcabatch wrote more records`);
    return count;
  }
}

test('every pair of a family of 400 gives hcabatch --jsonl\'s record', () => {
  assert.equal(compareRecords(family(), 'family.sto'), 400 * 399 / 2);
});

// The same module inside the browser, put into the page beside its own (the
// page's policy refuses the module's first try at fetching its embedded code,
// after which it decodes it in place): its records of the family, hashed
// there, are hcabatch's.
test('in Chromium, the core gives the same records', async () => {
  const bytes = family();
  const expected = crypto.createHash('sha256').update(nativeRecords(bytes, 'family.sto'))
      .digest('hex');
  const opened = await openPage();
  try {
    const module = fs.readFileSync(path.join(native.webBuild(), 'web', 'hcapair_module.js'),
                                   'utf8');
    await opened.page.addScriptTag({content: module});
    const seen = await opened.page.evaluate(async (text, name) => {
      const m = await createHcapairModule();  // eslint-disable-line no-undef
      const C = JSON.parse(new TextDecoder().decode(
          m.HEAPU8.subarray(m._web_constants(), m.HEAPU8.indexOf(0, m._web_constants()))));
      const file = Uint8Array.from(atob(text), c => c.charCodeAt(0));
      const place = b => { const at = m._malloc(b.length); m.HEAPU8.set(b, at); return at; };
      const fileAt = place(file), nameAt = place(new TextEncoder().encode(name + '\0'));
      m._web_open_pairs(fileAt, file.length, nameAt, 1);
      const parts = [];
      let count = 0;
      while (m._web_next_record() !== C.done) {
        const at = m._web_text(C.record);
        parts.push(m.HEAPU8.slice(at, at + m._web_text_size(C.record)));
        ++count;
      }
      const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
      parts.reduce((at, p) => (all.set(p, at), at + p.length), 0);
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
      return {count, hash: Array.from(digest, b => b.toString(16).padStart(2, '0')).join('')};
    }, bytes.toString('base64'), 'family.sto');
    assert.deepEqual(seen, {count: 400 * 399 / 2, hash: expected});
  } finally {
    await opened.close();
  }
});

test('every pair of the real tools\' files gives hcabatch --jsonl\'s record', () => {
  let pairs = 0;
  // The page inflates gzip files before the core sees them.
  for (const file of native.realToolFiles().filter(f => !f.name.endsWith('.gz')))
    pairs += compareRecords(file.bytes, file.name);
  assert.ok(pairs > 300, `only ${pairs} pairs`);
});
