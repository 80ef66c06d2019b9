// A multiple alignment's family picture, map and matrix picture as the
// page's worker draws them, against hcaplot msa's, hcaplot map's and hcaplot
// matrix's for the same file, byte for byte, with the same messages; and
// whether the file counts as a multiple alignment at all.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test, before} = require('node:test');
const native = require('./native.js');
const {familyPictures, mapPicture} = require('../worker.js');

let m, C;
before(async () => ({m, C} = await native.loadCore()));

const example = name => fs.readFileSync(path.join(native.source, 'examples', name));

// `count` sequences of 60 columns (58 residues `times` over, and two gaps),
// each a little unlike the one before.
function fasta(count, times = 1) {
  let text = '', sequence = 'MVLSEGEWQLVLHVWAKVEADVAGHGQDILIRLFKSHPETLEKFDRVKHLKTEAEMKA'.split('');
  for (let i = 0; i < count; ++i) {
    sequence[(i * 7) % sequence.length] = 'ACDEFGHIKLMNPQRSTVWY'[i % 20];
    text += `>s${i} sequence ${i}\n${sequence.join('').repeat(times)}--\n`;
  }
  return Buffer.from(text);
}

const hcaplot = native.hcaplotOn;

const asBuffer = bytes => Buffer.from(bytes || []);
const asMessages = notes => notes.split('\n').filter(l => l).map(l => `hcaplot: ${l}\n`).join('');

test('the family picture, map and matrix are hcaplot msa\'s, map\'s and matrix\'s', () => {
  const cases = [
    // name, bytes, the matrix's N (0: no multiple alignment), a family
    // picture drawn, and the page's words where a picture is too large
    // (hcaplot's name its options, which the page has not)
    ['globins.sto', example('globins.sto'), 10, true],
    ['three.fa', fasta(3), 3, true],
    // A pair in hcapair's own format is no multiple alignment: hcaplot msa
    // draws its two records, hcaplot matrix says why it draws nothing.
    ['close-pair.aln', example('close-pair.aln'), 0, true],
    // Past 100 sequences there is no family picture, only the page's
    // message, while the matrix is drawn.
    ['many.fa', fasta(101), 101, false,
     'many.fa: 101 sequences; a picture draws at most 100: give the page an ' +
     'alignment of the ones to draw, with Files or Paste one alignment\n'],
    // Too tall at 100 columns a block: drawn, as hcaplot draws it at its
    // defaults, with wider blocks, each saying so in its own words.
    ['long.fa', fasta(100, 5), 100, true, 'fitted'],
    ['empty.fa', Buffer.alloc(0), 0, false],
  ];
  for (const [name, bytes, sequences, drawn, pageWords] of cases) {
    for (const cluster of [false, true]) {
      const web = familyPictures(m, {path: name, bytes}, true, {cluster, width: 0, first: 0});
      assert.equal(web.sequences, sequences, name);
      const msa = hcaplot(['msa'], bytes, name);
      assert.equal(web.family !== null, drawn, name);
      assert.ok(asBuffer(web.family).equals(msa.svg), `${name}: family picture`);
      if (pageWords === 'fitted') {
        const [, width, height] =
            msa.errors.match(/^hcaplot: .*: drawn with --width (\d+) so that the picture fits \((\d+) pixels tall\)\n$/);
        assert.equal(web.familyNotes, `${name}: drawn with blocks of ${width} columns so ` +
                     `that the picture fits (${height} pixels tall)\n`, `${name}: family messages`);
      } else if (pageWords) {
        assert.equal(web.familyNotes, pageWords, `${name}: family messages`);
        assert.match(msa.errors, /^hcaplot: .*--max.*\n$/, `${name}: hcaplot's message`);
      } else {
        assert.equal(asMessages(web.familyNotes), msa.errors, `${name}: family messages`);
      }

      const map = hcaplot(['map'], bytes, name);
      assert.equal(web.map !== null, map.status === 0, `${name}: map drawn`);
      assert.ok(asBuffer(web.map).equals(map.svg), `${name}: map`);
      assert.equal(asMessages(web.mapNotes), map.errors, `${name}: map messages`);

      const matrix = hcaplot(['matrix', ...(cluster ? ['--order', 'cluster'] : [])], bytes, name);
      assert.equal(web.matrix !== null, sequences > 0, name);
      // Past 100 sequences the cells are an embedded PNG: the same bytes too.
      assert.ok(asBuffer(web.matrix).equals(matrix.svg), `${name}: matrix picture`);
      assert.equal(asMessages(web.matrixNotes), matrix.errors, `${name}: matrix messages`);
    }
  }
  assert.equal(C.familySequences, 100);
});

// A family of 1,000, whose strips are an embedded PNG, and one past the
// most a map draws, said in the page's words (hcaplot's name its options).
test('the map of 1,000 sequences is hcaplot map\'s, and past 2,500 the page says why', () => {
  const thousand = native.run('python3', [path.join(native.source, 'bench', 'make_family.py'),
                                          '1000', '300', '0.6', '11', 's']).stdout;
  const web = mapPicture(m, {path: 'f1000.sto', bytes: thousand});
  const map = hcaplot(['map'], thousand, 'f1000.sto');
  assert.equal(map.status, 0);
  assert.ok(asBuffer(web.map).equals(map.svg), 'map of 1,000');
  assert.match(map.svg.toString(), /<image class="strips" /);
  assert.ok(map.svg.length < 5e6);

  const many = mapPicture(m, {path: 'many.fa', bytes: fasta(C.mapSequences + 1)});
  assert.equal(many.map, null);
  assert.equal(many.mapNotes, `many.fa: ${C.mapSequences + 1} sequences; a map draws at most ` +
               `${C.mapSequences}: give the page an alignment of the ones to draw, with Files ` +
               'or Paste one alignment\n');
  assert.match(hcaplot(['map'], fasta(C.mapSequences + 1), 'many.fa').errors, /--max/);
});

test('the matrix controls draw what hcaplot matrix --width and --max draw', () => {
  // Names long enough to be shortened in the middle, two of them alike but
  // for their ends; the file's first 12 of 130 are drawn as shapes.
  let text = '';
  for (let i = 0; i < 130; ++i)
    text += `>sp|Q${String(i).padStart(5, '0')}|GLOBIN_FAMILY_MEMBER_${i}/1-60\n` +
            'MVLSEGEWQLVLHVWAKVEADVAGHGQDILIRLFKSHPETLEKFDRVKHLKTEAEMKA'.slice(i % 7) +
            '-'.repeat(i % 7) + '\n';
  const bytes = Buffer.from(text);
  const cases = [
    // the controls, hcaplot's options
    [{width: 100, first: 0}, ['--width', '100']],   // 130 on 100 pixels: blocks
    [{width: 2000, first: 0}, ['--width', '2000']],
    [{width: 0, first: 12}, ['--max', '12']],
    [{width: 300, first: 2}, ['--width', '300', '--max', '2']],
  ];
  for (const [choice, args] of cases) {
    const web = familyPictures(m, {path: 'long.fa', bytes}, false,
                               Object.assign({cluster: true}, choice));
    const native = hcaplot(['matrix', '--order', 'cluster', ...args], bytes, 'long.fa');
    assert.equal(native.status, 0, native.errors);
    assert.equal(web.family, undefined, 'the family picture is not drawn again');
    assert.equal(web.sequences, choice.first || 130, args.join(' '));
    assert.ok(asBuffer(web.matrix).equals(native.svg), `${args.join(' ')}: matrix picture`);
    assert.equal(asMessages(web.matrixNotes), native.errors, `${args.join(' ')}: messages`);
  }
  // Out of hcaplot's bounds, nothing is drawn.
  for (const [width, first] of [[99, 0], [2001, 0], [0, 1], [0, 5001]])
    assert.equal(familyPictures(m, {path: 'long.fa', bytes}, false,
                                {cluster: false, width, first}).matrix, null);
  assert.deepEqual(C.matrixWidth, {default: 1000, least: 100, most: 2000});
  assert.deepEqual(C.matrixSequences, {least: 2, most: 5000});
});
