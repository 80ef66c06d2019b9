// The page's WebAssembly judge alone, under Node, alignments in memory: the
// worker's own judgeBatch (web/worker.js) over batches of BATCH files, each
// file copied into the module and judged (judgement and row), each batch's
// rows copied out at once, as the worker does once the files are read.
// Prints the best of ROUNDS rounds in microseconds per alignment.
//
//   node bench/web_judge.js MODULE.js ROUNDS FILE...
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {judgeBatch} = require('../web/worker.js');

const BATCH = 100;

async function main() {
  const [module, rounds, ...names] = process.argv.slice(2);
  const m = await require(path.resolve(module))();
  const items = names.map((name, index) =>
      ({index, path: path.basename(name), bytes: fs.readFileSync(name)}));
  let best = Infinity, kept = 0;
  for (let r = 0; r < Number(rounds); ++r) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < items.length; i += BATCH)
      kept += judgeBatch(m, items.slice(i, i + BATCH)).rows.length;
    const took = Number(process.hrtime.bigint() - start) / 1000 / items.length;
    best = Math.min(best, took);
  }
  if (kept === 0) throw new Error('no row');
  console.log(best.toFixed(2));
}

main();
