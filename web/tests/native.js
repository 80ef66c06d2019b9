// What the tests need from outside the page: the native programs, built in
// the directory HCAPAIR_NATIVE_BUILD names, and the WebAssembly module.
'use strict';

const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const source = path.resolve(__dirname, '..', '..');

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; see .ci/web.sh`);
  return path.resolve(value);
}

const nativeBuild = () => required('HCAPAIR_NATIVE_BUILD');
const webBuild = () => required('HCAPAIR_WEB_BUILD');

function tool(name) { return path.join(nativeBuild(), name); }

// Runs a native program in `cwd`; its standard output as bytes.
function run(program, args, cwd) {
  const done = spawnSync(program, args, {cwd, maxBuffer: 1 << 28});
  if (done.error) throw done.error;
  return done;
}

function freshDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'hcapair-web-'));
}

// Writes the generated alignments of bench/make_alignments.c into `dir`:
// `count` typical pairs of 100 to 700 columns, typical pairs at the length
// limits and the pairs whose significance sums run longest.
function generateAlignments(dir, count) {
  const make = path.join(nativeBuild(), 'bench', 'hcapair_make_alignments');
  const check = done => {
    if (done.status !== 0) throw new Error(`make_alignments: ${done.stderr}`);
  };
  check(run(make, ['batch', String(count), dir]));
  [30, 31, 64, 1500, 2798, 2799].forEach((n, seed) =>
    check(run(make, ['typical', String(n), String(seed + 1),
                     path.join(dir, `typical_${n}.aln`)])));
  for (const n of [10, 400, 2799])
    check(run(make, ['worst', String(n), path.join(dir, `worst_${n}.aln`)]));
}

// Runs `hcaplot ARGS NAME` on `bytes` saved as `name` in a fresh directory:
// the picture it writes, its messages and its status.
function hcaplotOn(args, bytes, name) {
  const dir = freshDirectory();
  try {
    fs.writeFileSync(path.join(dir, name), bytes);
    const done = run(tool('hcaplot'), [...args, name], dir);
    return {svg: done.stdout, errors: done.stderr.toString(), status: done.status};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Every file of every format's folder of the format tests (the scripts that
// made them and the options files aside), each with its folder, name, bytes
// and hcabatch's options for it from FILE.args beside it: one line, a field
// list (--fields, --blast-fields) taking the rest of it as its one argument.
function realToolFiles() {
  const data = path.join(source, 'tests', 'formats', 'data');
  const options = line => {
    const words = line.trim().split(/\s+/).filter(w => w);
    const list = words.findIndex(w => w === '--fields' || w === '--blast-fields');
    return list < 0 ? words : [...words.slice(0, list + 1),
                               line.slice(line.indexOf(words[list]) + words[list].length).trim()];
  };
  const files = [];
  for (const folder of fs.readdirSync(data).sort()) {
    if (!fs.statSync(path.join(data, folder)).isDirectory()) continue;
    for (const name of fs.readdirSync(path.join(data, folder)).sort()) {
      if (name.endsWith('.sh') || name.endsWith('.args')) continue;
      const file = path.join(data, folder, name);
      const args = file + '.args';
      files.push({folder, name, path: file, bytes: fs.readFileSync(file),
                  options: fs.existsSync(args) ? options(fs.readFileSync(args, 'utf8')) : []});
    }
  }
  return files;
}

// `bytes` with each LF not already after a CR as CR LF.
function crlfTwin(bytes) {
  const out = [];
  bytes.forEach((b, i) => {
    if (b === 0x0a && (i === 0 || bytes[i - 1] !== 0x0d)) out.push(0x0d);
    out.push(b);
  });
  return Buffer.from(out);
}

// A name or message as hcabatch's messages show it: a tab or line break
// would split the line, and other control characters (C0, DEL, C1) would
// reach the terminal, so each is written as an escape.
function shownPath(p) {
  const hex = code => '\\x' + code.toString(16).padStart(2, '0');
  return p.replace(/\t/g, '\\t').replace(/\n/g, '\\n').replace(/\r/g, '\\r')
      .replace(/[\x00-\x1f\x7f]/g, c => hex(c.charCodeAt(0)))
      .replace(/[\x80-\x9f]/g, c => hex(0xc2) + hex(c.charCodeAt(0)));
}

// hcabatch's message as the page words it (web/words.h): its Fields box
// stands for --fields.
const pageWords = message => message.replaceAll('--fields', 'Fields');

// The page's WebAssembly module, loaded as the page's worker loads it, with
// its constants (worker.js's) and two helpers over its memory: `place` copies
// bytes in (for m._free to free) and `slot` copies a slot's text out.
async function loadCore() {
  const m = await require(path.join(webBuild(), 'web', 'hcapair_module.js'))();
  const {constants} = require('../worker.js');
  const place = bytes => {
    const at = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, at);
    return at;
  };
  const slot = n => {
    const at = m._web_text(n);
    return Buffer.from(m.HEAPU8.slice(at, at + m._web_text_size(n)));
  };
  return {m, C: constants(m), place, slot};
}

module.exports = {source, nativeBuild, webBuild, tool, run, freshDirectory,
                  generateAlignments, hcaplotOn, realToolFiles, crlfTwin, shownPath,
                  pageWords, loadCore};
