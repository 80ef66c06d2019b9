// The page's worker: judges the files the page has read with the core and
// sends back, for each pair of each file, its row or its message, in the
// order given; a file or pair that cannot be read or judged never stops the
// others. Also draws a pair's trace and picture, the table picture, and a
// multiple alignment's family and matrix pictures, on request.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The slots, statuses and the row's layout of web/calls.h (see
// web_constants), by name, as the module gives them.
function constants(m) {
  if (!m.hcapairConstants) {
    const at = m._web_constants();
    m.hcapairConstants = JSON.parse(decoder.decode(
        m.HEAPU8.subarray(at, m.HEAPU8.indexOf(0, at))));
  }
  return m.hcapairConstants;
}

function slotBytes(m, slot) {
  const at = m._web_text(slot), size = m._web_text_size(slot);
  return m.HEAPU8.slice(at, at + size);
}

function slotText(m, slot) { return decoder.decode(slotBytes(m, slot)); }

function crlf(m, bytes) {
  const input = placeInput(m, '', bytes);
  m._web_crlf(input.bytesAt, input.size);
  return slotBytes(m, constants(m).converted);
}

// Puts `path` (NUL ended) and `bytes` side by side in the module's input
// buffer, which every call into the module takes its input from; returns
// where each starts. UTF-8 takes at most 3 bytes per UTF-16
// unit.
function placeInput(m, path, bytes) {
  const size = bytes ? bytes.length : 0;
  const at = m._web_input(3 * path.length + 1 + size);
  const written = encoder.encodeInto(
      path, m.HEAPU8.subarray(at, at + 3 * path.length)).written;
  m.HEAPU8[at + written] = 0;
  const bytesAt = at + written + 1;
  if (bytes) m.HEAPU8.set(bytes, bytesAt);
  return {pathAt: at, bytesAt: bytes ? bytesAt : 0, size};
}

// Names the columns of the files opened next by `fields` (see web_fields);
// the message when it is no list of fields, else undefined.
function fieldsFault(m, fields) {
  const input = placeInput(m, fields || '', null);
  return m._web_fields(input.pathAt) ? undefined : slotText(m, constants(m).message);
}

// Opens a file as the page read it: its bytes, null bytes when it could not
// be read, or none with a `message` when the page did not read it (too
// large, or a gzip stream it could not inflate); its tabular columns named
// by `fields`, the Fields box's text when it was given (a list that is not
// one leaves the file unread, with the core's message). Returns the message
// to give for a file the core sees as not opened.
function open(m, item) {
  const message = item.message !== undefined ? item.message : fieldsFault(m, item.fields);
  const unread = message !== undefined;
  const input = placeInput(m, item.path, unread ? null : item.bytes);
  m._web_open(input.bytesAt, input.size, input.pathAt);
  return unread ? message : null;
}

// What the slots say of the pair just taken, `status` as the core gave it;
// `figures` is the search tool's (see web_figures), null for none.
function pairResult(m, status, unreadMessage) {
  const C = constants(m);
  // Checked as hcabatch checks: a path that breaks the row says so first.
  const message = status === C.judged ? ''
      : unreadMessage !== null && status === C.notOpened ? unreadMessage
      : slotText(m, C.message);
  const figures = m._web_text_size(C.figures) > 0
      ? JSON.parse(slotText(m, C.figures)) : null;
  return {status, message, name: slotText(m, C.name),
          format: slotText(m, C.format), warnings: slotText(m, C.warnings), figures,
          clusters: slotText(m, C.clusters), several: m._web_text_size(C.several) > 0};
}

// Judges a batch of files as the page read them (see open), each file's
// pairs in file order. Returns a result for each pair, with its file's
// `index`, its `number` among the file's results (from 1), its name, format,
// figures, status and, when it has no row, its message; and the rows of the batch
// together: each result's `end` and `endCrlf` say where its row ends in
// `rows` and `rowsCrlf`, and the row starts where the one before ended.
function judgeBatch(m, items) {
  const C = constants(m);
  m._web_clear_rows();
  const results = [];
  for (const item of items) {
    const unreadMessage = open(m, item);
    for (let number = 1;; ++number) {
      const status = m._web_next_row();
      if (status === C.done) break;
      results.push(Object.assign(pairResult(m, status, unreadMessage), {
        index: item.index, number,
        end: m._web_text_size(C.rows), endCrlf: m._web_text_size(C.rowsCrlf)}));
    }
  }
  return {results, rows: slotBytes(m, C.rows), rowsCrlf: slotBytes(m, C.rowsCrlf)};
}

// The `number`th pair of a file (from 1) judged with its trace and picture,
// as hcaplot pair --pair NUMBER draws it.
function judgePair(m, item, number, blockWidth) {
  const C = constants(m);
  const unreadMessage = open(m, item);
  const status = m._web_pair(number, blockWidth);
  const picture = slotBytes(m, C.picture);
  return Object.assign(pairResult(m, status, unreadMessage), {
    console: slotText(m, C.console), picture: picture.length > 0 ? picture : null});
}

function detail(m, request) {
  const C = constants(m), read = request.item;
  if (read.message !== undefined) return {message: read.message};
  const fault = fieldsFault(m, read.fields);
  if (fault !== undefined) return {message: fault};
  const shown = judgePair(m, read, request.number, request.blockWidth);
  // Each row of the pair alone, as hcaplot seq --pair N --id ID draws it.
  const ids = slotText(m, constants(m).pairIds).split('\n').slice(0, 2);
  if (ids.length === 2 && ids[0] && ids[1] && read.bytes) {
    shown.sequences = ids.map(id => sequencePicture(m, read, id, request.number,
                                                    request.blockWidth).picture);
  } else if (read.bytes) {
    // A file that gives no whole pair, a FASTA file of one sequence say, still
    // has its first sequence, as hcaplot seq draws it.
    shown.sequences = [sequencePicture(m, read, '', 0, request.blockWidth).picture, null];
  }
  // A path that breaks the row still has a judgement worth showing: judge it
  // under a name that fits, as hcaplot pair would draw it.
  if (shown.status === C.pathBreaksRow && read.bytes) {
    const again = judgePair(m, {path: 'alignment', bytes: read.bytes, fields: read.fields},
                            request.number, request.blockWidth);
    return {console: shown.message + '\n', message: shown.message,
            picture: again.picture};
  }
  return shown;
}

function tablePicture(m, request) {
  const input = placeInput(m, request.name, request.bytes);
  m._web_table_picture(input.bytesAt, input.size, input.pathAt);
  return slotBytes(m, constants(m).picture);
}

// The file's family picture and map, as hcaplot msa and hcaplot map draw
// them, unless `family` is false; and its matrix picture unless `matrix` is
// null, as hcaplot matrix draws it with `matrix.cluster` (--order cluster),
// `matrix.width` (--width) and `matrix.first` (--max), the last two 0 for
// hcaplot's defaults. Each picture comes as SVG bytes or null, with what
// hcaplot says of it; `sequences` is 0 for a file that is no multiple
// alignment.
function familyPictures(m, item, family, matrix) {
  const C = constants(m);
  const input = placeInput(m, item.path, item.bytes);
  const picture = slot => m._web_text_size(slot) > 0 ? slotBytes(m, slot) : null;
  const drawn = {};
  if (family) {
    m._web_family(input.bytesAt, input.size, input.pathAt);
    Object.assign(drawn, {family: picture(C.familyPicture),
                          familyNotes: slotText(m, C.familyNotes)});
  }
  if (matrix) {
    drawn.sequences = m._web_matrix(input.bytesAt, input.size, input.pathAt,
                                    matrix.cluster ? 1 : 0, matrix.width, matrix.first);
    Object.assign(drawn, {matrix: picture(C.matrixPicture),
                          matrixNotes: slotText(m, C.matrixNotes)});
  }
  return family ? Object.assign(drawn, mapPicture(m, item)) : drawn;
}

// The file's map, as hcaplot map draws it: SVG bytes or null, and what
// hcaplot says of it.
function mapPicture(m, item) {
  const C = constants(m);
  const input = placeInput(m, item.path, item.bytes);
  m._web_map(input.bytesAt, input.size, input.pathAt);
  return {map: m._web_text_size(C.mapPicture) > 0 ? slotBytes(m, C.mapPicture) : null,
          mapNotes: slotText(m, C.mapNotes)};
}

// One sequence's plot of the file, as hcaplot seq --id ID --pair PAIR draws
// it (`id` empty, `pair` 0: without them), as SVG bytes or null, with what
// hcaplot says when there is none.
function sequencePicture(m, item, id, pair, blockWidth) {
  const C = constants(m);
  const input = placeInput(m, item.path, item.bytes);
  // The id after the file and its path, in the room web_input keeps.
  const idBytes = new TextEncoder().encode(id + '\0');
  const idAt = m._malloc(idBytes.length);
  m.HEAPU8.set(idBytes, idAt);
  const status = m._web_sequence(input.bytesAt, input.size, input.pathAt, idAt, pair,
                                 blockWidth);
  m._free(idAt);
  return {status, picture: m._web_text_size(C.sequencePicture) > 0
                               ? slotBytes(m, C.sequencePicture) : null,
          notes: slotText(m, C.sequenceNotes)};
}

// Under Node the functions above serve the tests and the benchmark.
if (typeof module !== 'undefined')
  module.exports = {open, judgeBatch, judgePair, detail, familyPictures, mapPicture, sequencePicture,
                    constants};

let core = null;
// Requests are served one after another, in the order they came.
let queue = Promise.resolve();
if (typeof WorkerGlobalScope !== 'undefined') {
  // The module would fetch its own embedded WebAssembly through a data: URL;
  // without fetch it decodes it in place, and nothing in the worker can send
  // a request.
  self.fetch = undefined;
  core = createHcapairModule();
  onmessage = serve;
}

function serve(event) {
  const request = event.data;
  queue = queue.then(async () => {
    const m = await core;
    if (request.type === 'hello') {
      m._web_header();
      const header = slotBytes(m, constants(m).converted);
      postMessage({type: 'ready', header, headerCrlf: crlf(m, header),
                   constants: constants(m)});
    } else if (request.type === 'judge') {
      const batch = judgeBatch(m, request.items);
      postMessage(Object.assign({type: 'results'}, batch),
                  [batch.rows.buffer, batch.rowsCrlf.buffer]);
    } else if (request.type === 'detail') {
      postMessage(Object.assign({type: 'detail', id: request.id},
                                detail(m, request)));
    } else if (request.type === 'family') {
      const drawn = familyPictures(m, request.item, request.family, request.matrix);
      postMessage(Object.assign({type: 'family', id: request.id}, drawn),
                  [drawn.family, drawn.map, drawn.matrix].filter(b => b).map(b => b.buffer));
    } else if (request.type === 'table') {
      postMessage({type: 'table', id: request.id,
                   picture: tablePicture(m, request)});
    }
  }).catch(error => {
    postMessage({type: 'failed', message: String(error && error.message || error)});
  });
}
