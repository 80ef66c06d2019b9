// The page's worker: judges the files the page has read with the core and
// sends back, for each, its row or its message, in the order given; a file
// that cannot be read or judged never stops the others. Also draws a file's
// trace and pair picture, and the table picture, on request.
'use strict';

// Slots and statuses of web/calls.h.
const SLOT_CONSOLE = 0, SLOT_ROW = 1, SLOT_MESSAGE = 2, SLOT_PICTURE = 3,
      SLOT_CONVERTED = 4, SLOT_ROWS = 5, SLOT_ROWS_CRLF = 6;
const JUDGED = 0, NOT_OPENED = 2;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function slotBytes(m, slot) {
  const at = m._web_text(slot), size = m._web_text_size(slot);
  return m.HEAPU8.slice(at, at + size);
}

function slotText(m, slot) { return decoder.decode(slotBytes(m, slot)); }

function judge(m, bytes, path, keepConsole, blockWidth) {
  const input = placeInput(m, path, bytes);
  return m._web_judge(input.bytesAt, input.size, input.pathAt,
                      keepConsole ? 1 : 0, blockWidth);
}

function crlf(m, bytes) {
  const input = placeInput(m, '', bytes);
  m._web_crlf(input.bytesAt, input.size);
  return slotBytes(m, SLOT_CONVERTED);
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

// Judges a batch of files as the page read them, each with `bytes`, or null
// bytes when the file could not be read, or a `message` when the page did
// not read it (too large). Returns each file's status and, when it has no
// row, its message, with the rows of the batch together: each result's
// `end` and `endCrlf` say where its row ends in `rows` and `rowsCrlf`, and
// the row starts where the one before ended.
function judgeBatch(m, items) {
  m._web_clear_rows();
  const results = items.map(item => {
    const unread = item.message !== undefined;
    const input = placeInput(m, item.path, unread ? null : item.bytes);
    const status = m._web_judge_row(input.bytesAt, input.size, input.pathAt);
    let message = '';
    // Checked as hcabatch checks: a path that breaks the row says so first.
    if (unread && status === NOT_OPENED)
      message = item.message;
    else if (status !== JUDGED)
      message = slotText(m, SLOT_MESSAGE);
    return {index: item.index, status, message,
            end: m._web_text_size(SLOT_ROWS),
            endCrlf: m._web_text_size(SLOT_ROWS_CRLF)};
  });
  return {results, rows: slotBytes(m, SLOT_ROWS),
          rowsCrlf: slotBytes(m, SLOT_ROWS_CRLF)};
}

async function detail(m, request) {
  const read = request.item;
  if (read.message !== undefined) return {message: read.message};
  const status = judge(m, read.bytes, request.item.path, true, request.blockWidth);
  // A path that breaks the row still has a judgement worth showing: judge it
  // under a name that fits, as hcaplot pair would draw it.
  if (status === 1 && read.bytes) {
    const message = slotText(m, SLOT_MESSAGE);
    judge(m, read.bytes, 'alignment', true, request.blockWidth);
    return {console: message + '\n', message,
            picture: slotBytes(m, SLOT_PICTURE)};
  }
  const picture = slotBytes(m, SLOT_PICTURE);
  return {console: slotText(m, SLOT_CONSOLE),
          message: slotText(m, SLOT_MESSAGE),
          picture: picture.length > 0 ? picture : null};
}

function tablePicture(m, request) {
  const input = placeInput(m, request.name, request.bytes);
  m._web_table_picture(input.bytesAt, input.size, input.pathAt);
  return slotBytes(m, SLOT_PICTURE);
}

// Under Node the functions above serve the tests and the benchmark.
if (typeof module !== 'undefined') module.exports = {judgeBatch};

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
      const header = slotBytes(m, SLOT_CONVERTED);
      postMessage({type: 'ready', header, headerCrlf: crlf(m, header)});
    } else if (request.type === 'judge') {
      const batch = judgeBatch(m, request.items);
      postMessage(Object.assign({type: 'results'}, batch),
                  [batch.rows.buffer, batch.rowsCrlf.buffer]);
    } else if (request.type === 'detail') {
      postMessage(Object.assign({type: 'detail', id: request.id},
                                await detail(m, request)));
    } else if (request.type === 'table') {
      postMessage({type: 'table', id: request.id,
                   picture: tablePicture(m, request)});
    }
  }).catch(error => {
    postMessage({type: 'failed', message: String(error && error.message || error)});
  });
}
