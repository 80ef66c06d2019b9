// The page's worker: reads the files it is handed and judges them with the
// core. Rows go back in the order the files were given; a file that cannot
// be read or judged gets its message and never stops the others.
'use strict';

// Slots and statuses of web/calls.h.
const SLOT_CONSOLE = 0, SLOT_ROW = 1, SLOT_MESSAGE = 2, SLOT_PICTURE = 3,
      SLOT_CONVERTED = 4;
const NOT_OPENED = 2;
// A file is copied whole into the module's memory, which may not pass 2 GiB.
const LARGEST_FILE = 512 * 1024 * 1024;
const TOO_LARGE = 'File too large for the page (over 512 MiB)';
// Reads under way at once: enough to keep the browser's file reading busy,
// few enough that a folder of large files does not fill the memory.
const READS_AT_ONCE = 1024, BYTES_AT_ONCE = 64 * 1024 * 1024;
// Results go back together, every this many milliseconds.
const SEND_INTERVAL = 100;

// The module would fetch its own embedded WebAssembly through a data: URL;
// without fetch it decodes it in place, and nothing in the worker can send a
// request.
self.fetch = undefined;
const core = createHcapairModule();
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function slotBytes(m, slot) {
  const at = m._web_text(slot), size = m._web_text_size(slot);
  return m.HEAPU8.slice(at, at + size);
}

function slotText(m, slot) { return decoder.decode(slotBytes(m, slot)); }

// Copies `bytes` (or a NUL-ended `text`) into the module's memory.
function place(m, bytes) {
  const at = m._malloc(Math.max(bytes.length, 1));
  m.HEAPU8.set(bytes, at);
  return at;
}

function judge(m, bytes, path, blockWidth) {
  const pathAt = place(m, encoder.encode(path + '\0'));
  const bytesAt = bytes ? place(m, bytes) : 0;
  const status = m._web_judge(bytesAt, bytes ? bytes.length : 0, pathAt,
                              blockWidth);
  if (bytesAt) m._free(bytesAt);
  m._free(pathAt);
  return status;
}

function crlf(m, bytes) {
  const at = place(m, bytes);
  m._web_crlf(at, bytes.length);
  m._free(at);
  return slotBytes(m, SLOT_CONVERTED);
}

// The bytes of an item, or a message saying why there are none.
async function readItem(item) {
  if (item.bytes) return {bytes: item.bytes};
  if (item.file.size > LARGEST_FILE) return {message: TOO_LARGE};
  try {
    return {bytes: new Uint8Array(await item.file.arrayBuffer())};
  } catch (e) {
    return {bytes: null};
  }
}

function judgeRead(m, item, read) {
  if (read.message !== undefined) {
    // Checked as hcabatch checks: a path that breaks the row says so first.
    const status = judge(m, null, item.path, 0);
    if (status !== NOT_OPENED) return {status, message: slotText(m, SLOT_MESSAGE)};
    return {status: NOT_OPENED, message: read.message};
  }
  const status = judge(m, read.bytes, item.path, 0);
  const result = {status, message: slotText(m, SLOT_MESSAGE)};
  const row = slotBytes(m, SLOT_ROW);
  if (row.length > 0) {
    result.row = row;
    result.rowCrlf = crlf(m, row);
  }
  return result;
}

// Judges `items` in order while up to READS_AT_ONCE of them are being read,
// sending finished results in order.
async function judgeBatch(m, first, items) {
  const reads = new Array(items.length);
  let started = 0, judged = 0, bytesReading = 0;
  const startReads = () => {
    while (started < items.length &&
           (started === judged || (started - judged < READS_AT_ONCE &&
                                   bytesReading < BYTES_AT_ONCE))) {
      const item = items[started];
      const size = item.bytes ? 0 : Math.min(item.file.size, LARGEST_FILE);
      bytesReading += size;
      reads[started] = readItem(item).then(read => {
        bytesReading -= size;
        return read;
      });
      ++started;
    }
  };
  let pending = [], sent = Date.now();
  const send = () => {
    postMessage({type: 'results', first: first + judged - pending.length,
                 results: pending});
    pending = [];
    sent = Date.now();
  };
  while (judged < items.length) {
    startReads();
    const read = await reads[judged];
    reads[judged] = null;
    pending.push(judgeRead(m, items[judged], read));
    ++judged;
    if (Date.now() - sent >= SEND_INTERVAL) send();
  }
  send();
}

async function detail(m, request) {
  const read = await readItem(request.item);
  if (read.message !== undefined) return {message: read.message};
  const status = judge(m, read.bytes, request.item.path, request.blockWidth);
  // A path that breaks the row still has a judgement worth showing: judge it
  // under a name that fits, as hcaplot pair would draw it.
  if (status === 1 && read.bytes) {
    const message = slotText(m, SLOT_MESSAGE);
    judge(m, read.bytes, 'alignment', request.blockWidth);
    return {console: message + '\n', message,
            picture: slotBytes(m, SLOT_PICTURE)};
  }
  const picture = slotBytes(m, SLOT_PICTURE);
  return {console: slotText(m, SLOT_CONSOLE),
          message: slotText(m, SLOT_MESSAGE),
          picture: picture.length > 0 ? picture : null};
}

function tablePicture(m, request) {
  const bytesAt = place(m, request.bytes);
  const nameAt = place(m, encoder.encode(request.name + '\0'));
  m._web_table_picture(bytesAt, request.bytes.length, nameAt);
  m._free(nameAt);
  m._free(bytesAt);
  return slotBytes(m, SLOT_PICTURE);
}

// Requests are served one after another, in the order they came.
let queue = Promise.resolve();

onmessage = event => {
  const request = event.data;
  queue = queue.then(async () => {
    const m = await core;
    if (request.type === 'hello') {
      m._web_header();
      const header = slotBytes(m, SLOT_CONVERTED);
      postMessage({type: 'ready', header, headerCrlf: crlf(m, header)});
    } else if (request.type === 'judge') {
      await judgeBatch(m, request.first, request.items);
      postMessage({type: 'batch-done', first: request.first});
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
};
