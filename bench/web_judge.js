// The page's WebAssembly judge alone, under Node, alignments in memory: each
// file copied into the module, judged (judgement and row) and its row copied
// out, as the page's worker does once a file is read. Prints the
// best of ROUNDS rounds in microseconds per alignment.
//
//   node bench/web_judge.js MODULE.js ROUNDS FILE...
'use strict';

const fs = require('node:fs');

async function main() {
  const [module, rounds, ...names] = process.argv.slice(2);
  const m = await require(require('node:path').resolve(module))();
  const files = names.map(name => fs.readFileSync(name));
  const path = Buffer.from('alignment.aln\0');
  const pathAt = m._malloc(path.length);
  m.HEAPU8.set(path, pathAt);
  let best = Infinity, kept = 0;
  for (let r = 0; r < Number(rounds); ++r) {
    const start = process.hrtime.bigint();
    for (const bytes of files) {
      const at = m._malloc(Math.max(bytes.length, 1));
      m.HEAPU8.set(bytes, at);
      m._web_judge(at, bytes.length, pathAt, 0, 0);
      m._free(at);
      const row = m._web_text(1);
      kept += m.HEAPU8.slice(row, row + m._web_text_size(1)).length;
    }
    const took = Number(process.hrtime.bigint() - start) / 1000 / files.length;
    best = Math.min(best, took);
  }
  if (kept === 0) throw new Error('no row');
  console.log(best.toFixed(2));
}

main();
