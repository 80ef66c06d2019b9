// The page: gathers the files, hands them to the worker in the order given,
// and shows what comes back. Every byte of a row, trace or picture comes
// from the core in the worker; this script only moves and shows them.
'use strict';

const $ = id => document.getElementById(id);
const workerSource = $('worker-source').textContent;
const workerUrl = URL.createObjectURL(
    new Blob([workerSource], {type: 'text/javascript'}));
// What the core says of the rows it writes (web_constants in web/calls.h):
// which cells hold what, the verdicts' texts, hcaplot pair's block width.
// Null until the worker is ready, before which no row is shown.
let core = null;

// Every file given, in order: {path, file | bytes, fields, size, read,
// rows}; fields is the Fields box's text when the file was given; rows is
// null until the file is judged, then the indices in `rows` of its pairs'
// results.
let items = [];
// Every pair's result, files in the order their results came, each file's
// pairs in file order: {item (its file's index), number (its place among the
// file's results, from 1), name, format, status, message, row, rowCrlf,
// cells, figures}; row and rowCrlf view the batch's rows, and are absent when
// the pair has none; status is null for a file cancelled before it was
// judged; figures are the search tool's (web_figures), null for none.
let rows = [];
let received = 0;      // items with their rows
let judgedCount = 0, failedCount = 0;  // pairs
let several = false;   // a file gave more than one pair
// A pair has a figure the table gives a column (a search's Prob or E-value):
// until then the columns stay hidden, and a table of plain pairs is as it
// always was.
let figuresShown = false;
let header = null;     // {lf, crlf}: the table's header row
let sortKey = 'order', sortDescending = false;
let selected = -1;     // index in `rows` of the pair whose detail is shown
let batchWorker = null;

// A second worker draws a row's trace and picture and the table picture,
// so that they come at once while a long batch is being judged. Started at
// the first request.
let detailWorker = null;
let detailRequest = 0;

function detailPost(message, moved) {
  if (!detailWorker) {
    detailWorker = new Worker(workerUrl);
    detailWorker.onmessage = onDetailMessage;
  }
  detailWorker.postMessage(message, moved || []);
}

function setState(state) { document.body.dataset.state = state; }

function startBatchWorker() {
  batchWorker = new Worker(workerUrl);
  batchWorker.onmessage = onBatchMessage;
  batchWorker.onerror = event => fail(event.message || 'the worker stopped');
  batchWorker.postMessage({type: 'hello'});
}

function fail(message) {
  $('progress-text').textContent = 'Judging stopped: ' + message;
  cancel('Not judged: ' + message);
}

// ---- Gathering files -------------------------------------------------------

const encoder = new TextEncoder();

// Orders paths as their bytes order, as LC_ALL=C sort does.
function byteOrder(paths) {
  const keys = paths.map(p => encoder.encode(p.path));
  const order = keys.map((_, i) => i);
  order.sort((a, b) => {
    const x = keys[a], y = keys[b], n = Math.min(x.length, y.length);
    for (let i = 0; i < n; ++i)
      if (x[i] !== y[i]) return x[i] - y[i];
    return x.length - y.length;
  });
  return order.map(i => paths[i]);
}

function readDirectory(reader) {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

function entryFile(entry) {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

// Every file under a dropped directory entry, as {path, entry}, path relative
// to the drop (the directory's own name first).
async function filesUnder(directory, out) {
  const reader = directory.createReader();
  for (;;) {
    const entries = await readDirectory(reader);
    if (entries.length === 0) return;
    for (const entry of entries) {
      if (entry.isDirectory)
        await filesUnder(entry, out);
      else
        out.push({path: entry.fullPath.replace(/^\//, ''), entry});
    }
  }
}

async function droppedItems(entries) {
  const gathered = [];
  for (const entry of entries) {
    if (!entry) continue;
    if (entry.isDirectory) {
      const found = [];
      await filesUnder(entry, found);
      for (const f of byteOrder(found)) gathered.push(f);
    } else {
      gathered.push({path: entry.name, entry});
    }
  }
  const out = [];
  for (const g of gathered) {
    let file = null;
    try {
      file = await entryFile(g.entry);
    } catch (e) {
      file = null;  // judged as a file that failed to open
    }
    out.push({path: g.path, file});
  }
  return out;
}

function add(newItems) {
  if (newItems.length === 0) return;
  if (!batchWorker) startBatchWorker();
  for (const item of newItems)
    items.push({path: item.path, file: item.file, bytes: item.bytes,
                fields: $('fields').value, size: 0, read: null, rows: null});
  pump();
  showProgress();
}

// ---- Reading ---------------------------------------------------------------

// The worker copies a file whole into the module's memory, which may not
// pass 2 GiB.
const LARGEST_FILE = 512 * 1024 * 1024;
const TOO_LARGE = 'File too large for the page (over 512 MiB)';
// Bytes read and waiting to be judged (and, once sizes are asked, being
// read): enough to keep the browser's file reading busy, little enough that
// a folder of large files does not fill the memory. One file is always let
// through, however large.
const BYTES_AT_ONCE = 64 * 1024 * 1024;
// Reads started at once. The browser tells a file's size only by asking its
// own process, one file after another, which on a folder of small files
// took longer than reading them all; so sizes are not asked until a read
// has returned more than LARGE_READ bytes. Reading slows down when fewer
// reads are started at once (256 took twice as long as 5,000).
const READS_AT_ONCE = 4096;
const LARGE_READ = 1024 * 1024;

let nextRead = 0;   // first item whose read has not started
let readsOpen = 0;  // reads started and not yet ended
let askSizes = false;  // whether each file's size is asked before its read
let readyToSend = [];  // indices of items read and not yet handed over
let bytesHeld = 0;  // bytes of items read (or being read) not yet judged
let sendTimer = null;
// Counts cancels and clears: a read that ends after one is dropped.
let generation = 0;

const GZIP_FAILED = 'truncated or corrupt gzip stream';
const GZIP_UNSUPPORTED = 'gzip input is not supported by this browser';

// A gzip file is known by its first two bytes, whatever its name.
const isGzip = bytes => bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b;

// The bytes a gzip file holds, inflated by the browser, or the message for
// a stream that is cut short or damaged, or that inflates to more than the
// page reads.
async function inflate(bytes) {
  if (typeof DecompressionStream === 'undefined') return {message: GZIP_UNSUPPORTED};
  const reader = new Blob([bytes]).stream()
                     .pipeThrough(new DecompressionStream('gzip')).getReader();
  const parts = [];
  let size = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      size += value.length;
      if (size > LARGEST_FILE) {
        reader.cancel().catch(() => {});
        return {message: TOO_LARGE};
      }
      parts.push(value);
    }
  } catch (e) {
    return {message: GZIP_FAILED};
  }
  const inflated = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    inflated.set(part, at);
    at += part.length;
  }
  return {bytes: inflated};
}

// What the worker is to judge for `item`: its bytes (a gzip file's
// inflated), null bytes for a file the browser could not read, or a message
// for one the page does not read. Without `askSize`, a file too large is
// known only once it is read, or once reading it failed.
async function readItem(item, askSize = true) {
  let bytes = null;
  if (item.bytes) {
    bytes = item.bytes.slice();
  } else if (!item.file) {
    return {bytes: null};
  } else {
    if (askSize && item.file.size > LARGEST_FILE) return {message: TOO_LARGE};
    try {
      const buffer = await item.file.arrayBuffer();
      if (buffer.byteLength > LARGEST_FILE) return {message: TOO_LARGE};
      bytes = new Uint8Array(buffer);
    } catch (e) {
      return !askSize && item.file.size > LARGEST_FILE ? {message: TOO_LARGE}
                                                       : {bytes: null};
    }
  }
  return isGzip(bytes) ? inflate(bytes) : {bytes};
}

// Starts reads in the order given, as many at once as READS_AT_ONCE and
// BYTES_AT_ONCE allow; they may end in any order.
function pump() {
  while (nextRead < items.length && readsOpen < READS_AT_ONCE &&
         (bytesHeld === 0 || bytesHeld < BYTES_AT_ONCE)) {
    const index = nextRead++, item = items[index], now = generation;
    const sized = Boolean(item.bytes) || askSizes;
    item.size = item.bytes ? item.bytes.length
                           : item.file && sized ? Math.min(item.file.size, LARGEST_FILE) : 0;
    bytesHeld += item.size;
    ++readsOpen;
    readItem(item, sized).then(read => {
      if (now !== generation) return;
      --readsOpen;
      if (!sized && read.bytes) {
        item.size = read.bytes.length;
        bytesHeld += item.size;
        if (item.size > LARGE_READ) askSizes = true;
      }
      item.read = read;
      readyToSend.push(index);
      if (!sendTimer) sendTimer = setTimeout(send, 0);
      pump();
    });
  }
}

// Hands the worker every file read so far, in the order the reads ended (the
// browser ends them in any order; each result says which file it is for, and
// the table keeps the order given). Buffers move to it without a copy.
function send() {
  sendTimer = null;
  const batch = [], moved = [];
  for (const index of readyToSend) {
    const item = items[index], read = item.read;
    item.read = null;
    batch.push({index, path: item.path, bytes: read.bytes, message: read.message,
                fields: item.fields});
    if (read.bytes) moved.push(read.bytes.buffer);
  }
  readyToSend = [];
  if (batch.length) batchWorker.postMessage({type: 'judge', items: batch}, moved);
}

// ---- Results from the worker -----------------------------------------------

function onBatchMessage(event) {
  const message = event.data;
  if (message.type === 'ready') {
    header = {lf: message.header, crlf: message.headerCrlf};
    if (!core) takeConstants(message.constants);
    showProgress();
  } else if (message.type === 'results') {
    let start = 0, startCrlf = 0, taken = false;
    for (const result of message.results) {
      const item = items[result.index];
      if (result.end > start) {
        result.row = message.rows.subarray(start, result.end);
        result.rowCrlf = message.rowsCrlf.subarray(startCrlf, result.endCrlf);
      }
      start = result.end;
      startCrlf = result.endCrlf;
      // A file's pairs come together, its first one first.
      if (result.number === 1) {
        taken = Boolean(item) && !item.rows;  // not cleared or cancelled meanwhile
        if (taken) {
          settle(item);
          bytesHeld -= item.size;
        }
      }
      if (taken) addRow(result.index, result);
    }
    pump();
    showResults();
  } else if (message.type === 'failed') {
    fail(message.message);
  }
}

const rowDecoder = new TextDecoder();

// The cells shown, taken from the row's own text, keyed as core.cells names
// them; the last cell's verdict and threshold come apart.
function cellsOf(result) {
  if (!result.row) return null;
  const cells = rowDecoder.decode(result.row).split('\t').map(c => c.trim());
  const shown = {};
  for (const [key, index] of Object.entries(core.cells)) shown[key] = cells[index];
  const last = shown.threshold, separator = core.verdictSeparator;
  const at = last.lastIndexOf(separator);
  shown.threshold = last.slice(at + separator.length);
  shown.verdict = last.slice(0, at);
  return shown;
}

// Takes the core's constants, and offers its verdicts in the filter, before
// the choice of rows not judged.
function takeConstants(constants) {
  core = constants;
  const filter = $('filter'), notJudged = filter.querySelector('option[value="failed"]');
  for (const [name, text] of Object.entries(core.verdicts)) {
    VERDICT_CLASS[text] = 'v-' + name;
    filter.insertBefore(new Option(text, text), notJudged);
  }
}

// Marks a file judged, before its pairs' results are added.
function settle(item) {
  item.rows = [];
  ++received;
}

function addRow(index, result) {
  const item = items[index];
  result.item = index;
  result.cells = cellsOf(result);
  item.rows.push(rows.length);
  rows.push(result);
  if (item.rows.length > 1) several = true;
  if (!figuresShown && result.figures && core &&
      Object.values(core.figureColumns).some(name => name in result.figures))
    figuresShown = true;
  if (result.cells) ++judgedCount; else ++failedCount;
}

function showProgress() {
  const working = received < items.length;
  // "loading" until the core is ready, "idle" before any file is given.
  setState(working ? 'working' : items.length ? 'done' : header ? 'idle' : 'loading');
  $('progress-area').hidden = !working;
  $('progress').max = Math.max(items.length, 1);
  $('progress').value = received;
  if (working)
    $('progress-text').textContent =
        `Judged ${received} of ${items.length} files`;
  $('counts').textContent =
      `${judgedCount} ${several ? 'pairs' : 'files'} judged, ${failedCount} failed` +
      (working ? `, ${items.length - received} to go` : '');
  if (!working) {
    updateDownload();
    if ($('tab-picture').getAttribute('aria-selected') === 'true')
      requestTablePicture();
  } else {
    setLink($('download-table'), null);
    setLink($('download-clusters'), null);
  }
}

// Rows come in small batches; the table and the counts are redrawn at most
// this often while files are being judged, and at once when the last is in.
const DRAW_INTERVAL = 100;
let drawTimer = null;

function showResults() {
  if (received === items.length) {
    clearTimeout(drawTimer);
    draw();
  } else if (!drawTimer) {
    drawTimer = setTimeout(draw, DRAW_INTERVAL);
  }
}

function draw() {
  drawTimer = null;
  $('results').classList.toggle('with-figures', figuresShown);
  order = visibleOrder();
  drawn = null;
  renderRows();
  showProgress();
  updateFamilyList();
}

// ---- The results table -----------------------------------------------------

// Only the rows in view, and a few either side, are in the page: a table of
// thousands of rows took the browser seconds to lay out, the page frozen
// meanwhile. Every row is one line of the same height, and a blank row
// above and one below stand for the rows not drawn, so that the scroll bar
// is that of the whole table.
let order = [];     // indices in `rows` of the pairs shown, in the order shown
let rowHeight = 0;  // pixels, measured from a drawn row
// The positions drawn, first and one past the last, while `order` and the
// row height stay as they were; null when the rows must be drawn again.
let drawn = null;
const ROWS_BEYOND = 20;  // rows drawn above and below the view
let scrollFrame = 0;

// Each verdict's text to its style (page.css), from the core's constants.
const VERDICT_CLASS = {};

const ESCAPES = {'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'};
const escape = text => text.replace(/[&<>"]/g, c => ESCAPES[c]);

// The format a row's tooltip names, as hcabatch's --format names it; a
// badge shows it beside a name read in another tool's format.
function formatNote(format) {
  if (!format) return ['', ''];
  const badge = format === 'own' || format === 'unknown' ? ''
                                                         : ` data-format="${escape(format)}"`;
  return [`&#10;format: ${escape(format)}`, badge];
}

// The row at `position` of the order shown, as HTML: one parse of the rows'
// text is several times faster than building each cell. Cut text keeps its
// whole in a tooltip. The first cell is the file's number in the order
// given.
function rowHtml(index, position) {
  const pair = rows[index], c = pair.cells, name = escape(pair.name);
  const [note, badge] = formatNote(pair.format);
  // A pair the judge read otherwise than its file most likely means is
  // marked, with hcabatch's warnings in the mark's tooltip.
  const warned = pair.warnings
      ? ` class="warned" title="${escape(pair.warnings.trimEnd()).replace(/\n/g, '&#10;')}"`
      : '';
  let html = `<tr tabindex="0" data-index="${index}" data-position="${position}"` +
             ` aria-rowindex="${position + 2}"` +
             (index === selected ? ' aria-selected="true">' : '>') +
             `<td${warned}>${pair.item + 1}</td><td class="name" title="${name}${note}"${badge}>${
                 name}</td>`;
  if (c) {
    for (const key of ['window', 'hca', 'proline', 'charged', 'significance',
                       'threshold'])
      html += `<td>${escape(c[key])}</td>`;
    html += `<td class="${VERDICT_CLASS[c.verdict] || ''}" title="${escape(c.verdict)}">${
        escape(c.verdict)}</td>`;
  } else {
    const message = escape(pair.message);
    html += `<td class="message" colspan="7" title="${message}">${message}</td>`;
  }
  // As the file writes them: a pair stopped before judging keeps its own.
  if (figuresShown) {
    for (const name of Object.values(core.figureColumns)) {
      const figure = pair.figures && pair.figures[name];
      const text = figure ? escape(figure.written) : '';
      html += `<td class="figure" title="${text}">${text}</td>`;
    }
  }
  return html + '</tr>';
}

function spacer(height) {
  return height > 0 ? '<tr class="spacer" aria-hidden="true"><td colspan="11" ' +
                      `style="height:${height}px"></td></tr>` : '';
}

// Draws the rows of `order` in view, unless they are drawn already (rows
// are not replaced under the pointer for nothing); the focused row keeps the
// focus.
function renderRows(measured = false) {
  const box = $('table-box'), table = $('results'), body = table.tBodies[0];
  const height = rowHeight || 24;
  const top = Math.max(0, box.scrollTop - table.tHead.offsetHeight);
  const first = Math.min(order.length,
                         Math.max(0, Math.floor(top / height) - ROWS_BEYOND));
  const last = Math.min(order.length,
                        first + Math.ceil(box.clientHeight / height) + 2 * ROWS_BEYOND);
  if (drawn && drawn.first === first && drawn.last === last) return;
  drawn = {first, last};
  const active = document.activeElement;
  const focused = active && active.dataset && body.contains(active)
                      ? active.dataset.position : null;
  let html = spacer(first * height);
  for (let position = first; position < last; ++position)
    html += rowHtml(order[position], position);
  body.innerHTML = html + spacer((order.length - last) * height);
  table.setAttribute('aria-rowcount', String(order.length + 1));
  // The height depends on the font and the zoom: measured once rows are
  // drawn, as the distance from one row to the next (collapsed borders are
  // shared), and the rows drawn again when it was not what was assumed.
  const row = body.querySelector('tr[data-index]');
  const next = row && row.nextElementSibling;
  const measuredHeight = next && next.dataset.index !== undefined
      ? next.getBoundingClientRect().top - row.getBoundingClientRect().top : 0;
  if (!measured && measuredHeight > 0 && Math.abs(measuredHeight - rowHeight) > 0.01) {
    rowHeight = measuredHeight;
    drawn = null;
    return renderRows(true);
  }
  if (focused !== null) {
    const again = body.querySelector(`tr[data-position="${focused}"]`);
    if (again) again.focus({preventScroll: true});
  }
}

// Scrolls the row at `position` into view, below the header that stays on
// top, and gives it the focus: first to where it would be, so that it is
// drawn, then to where it was drawn.
function focusRow(position) {
  const box = $('table-box'), head = $('results').tHead.offsetHeight;
  const show = (top, height) => {
    if (top < box.scrollTop + head)
      box.scrollTop = top - head;
    else if (top + height > box.scrollTop + box.clientHeight)
      box.scrollTop = top + height - box.clientHeight;
  };
  show(head + position * (rowHeight || 24), rowHeight || 24);
  renderRows();
  const row = $('results').tBodies[0].querySelector(`tr[data-position="${position}"]`);
  if (!row) return;
  show(row.offsetTop, row.offsetHeight);
  row.focus({preventScroll: true});
}

function sortValue(pair, key) {
  if (key === 'file') return pair.name;
  if (core && key in core.figureColumns) {
    const figure = pair.figures && pair.figures[core.figureColumns[key]];
    return figure && figure.number !== null ? figure.number : null;
  }
  if (key === 'verdict') return pair.cells ? pair.cells.verdict : null;
  return pair.cells ? parseFloat(pair.cells[key]) : null;
}

// The pairs that the filter lets through, sorted as chosen: taken file by
// file, since files' results come in the order their reads ended.
function visibleOrder() {
  const filter = $('filter').value;
  const shown = [];
  for (const item of items) {
    for (const i of item.rows || []) {
      const pair = rows[i];
      if (filter === 'failed' ? !pair.cells
                              : !filter || (pair.cells && pair.cells.verdict === filter))
        shown.push(i);
    }
  }
  if (sortKey !== 'order') {
    const sign = sortDescending ? -1 : 1;
    // The sort is stable: ties keep the order given.
    shown.sort((a, b) => {
      const x = sortValue(rows[a], sortKey), y = sortValue(rows[b], sortKey);
      // Pairs without a value stay at the end whichever way.
      if (x === null || y === null) return (x === null) - (y === null);
      const by = typeof x === 'string' ? (x < y ? -1 : x > y ? 1 : 0) : x - y;
      return by * sign;
    });
  } else if (sortDescending) {
    shown.reverse();
  }
  return shown;
}

// The best hits first at the first click: the highest probability, where a
// low E-value is the best.
const DESCENDING_FIRST = new Set(['prob']);

function sortBy(key) {
  if (sortKey === key) sortDescending = !sortDescending;
  else { sortKey = key; sortDescending = DESCENDING_FIRST.has(key); }
  for (const th of $('results').tHead.rows[0].cells) {
    const k = th.querySelector('button').dataset.key;
    if (k === sortKey) th.setAttribute('aria-sort', sortDescending ? 'descending' : 'ascending');
    else th.removeAttribute('aria-sort');
  }
  draw();
}

// ---- Downloads -------------------------------------------------------------

const links = new Map();  // element -> its blob URL

function setLink(a, blob) {
  const old = links.get(a);
  if (old) URL.revokeObjectURL(old);
  links.delete(a);
  if (!blob) {
    a.removeAttribute('href');
    a.setAttribute('aria-disabled', 'true');
    return null;
  }
  const url = URL.createObjectURL(blob);
  links.set(a, url);
  a.href = url;
  a.removeAttribute('aria-disabled');
  return url;
}

function crlfChosen() { return $('line-ends-crlf').checked; }

// The table's bytes: the header and every judged pair's row, in order.
function tableBytes(crlf) {
  const parts = [crlf ? header.crlf : header.lf];
  for (const item of items)
    for (const index of item.rows || [])
      if (rows[index].row) parts.push(crlf ? rows[index].rowCrlf : rows[index].row);
  return new Blob(parts, {type: 'text/tab-separated-values'});
}

// Every judged pair's clusters, as hcabatch --clusters writes them, in order.
function clustersBytes() {
  const parts = [];
  for (const item of items)
    for (const index of item.rows || [])
      if (rows[index].clusters) parts.push(rows[index].clusters);
  return new Blob(parts, {type: 'application/jsonl'});
}

function updateDownload() {
  if (!header) return;
  setLink($('download-table'), tableBytes(crlfChosen()));
  setLink($('download-clusters'), clustersBytes());
}

// ---- Detail: trace and pair picture ----------------------------------------

function showDetail(index) {
  const pair = rows[index];
  if (!pair) return;
  const item = items[pair.item];
  selected = index;
  for (const tr of $('results').tBodies[0].rows) {
    if (Number(tr.dataset.index) === index) tr.setAttribute('aria-selected', 'true');
    else tr.removeAttribute('aria-selected');
  }
  const detail = $('detail');
  detail.hidden = false;
  detail.dataset.state = 'working';
  $('detail-title').textContent = pair.name;
  // Said only of another tool's format, as the row's badge says it.
  $('detail-format').textContent =
      pair.format && pair.format !== 'own' && pair.format !== 'unknown'
          ? 'Format: ' + pair.format : '';
  $('trace').textContent = '';
  $('pair-picture').removeAttribute('src');
  setLink($('download-svg'), null);
  detailPictures = {pair: null, a: null, b: null};
  const id = ++detailRequest;
  readItem(item).then(read => {
    detailPost(
        {type: 'detail', id, blockWidth: core.blockWidth, number: pair.number,
         item: {path: item.path, bytes: read.bytes, message: read.message,
                fields: item.fields}},
        read.bytes ? [read.bytes.buffer] : []);
  });
}

function onDetailMessage(event) {
  const answer = event.data;
  if (answer.type === 'detail' && answer.id === detailRequest) {
    $('trace').textContent =
        answer.console !== undefined ? answer.console : answer.message + '\n';
    const sequences = answer.sequences || [null, null];
    detailPictures = {pair: answer.picture, a: sequences[0], b: sequences[1]};
    // Without a pair picture, the file's one sequence if it has one.
    if (!answer.picture && sequences[0]) $('detail-view').value = 'a';
    showDetailPicture();
    $('detail').dataset.state = 'shown';
  } else if (answer.type === 'family' && answer.id === familyRequest) {
    showFamily(answer);
  } else if (answer.type === 'table' && answer.id === tableRequest) {
    const url = setLink($('download-picture'),
                        new Blob([answer.picture], {type: 'image/svg+xml'}));
    $('table-picture').src = url;
    $('panel-picture').dataset.state = 'shown';
  }
}

// The detail's pictures as SVG bytes (null where there is none): the pair's,
// and each of its rows alone; the view chosen shows one of them.
let detailPictures = {pair: null, a: null, b: null};

function showDetailPicture() {
  const view = $('detail-view').value, bytes = detailPictures[view];
  const image = $('pair-picture');
  if (!bytes || !rows[selected]) {
    setLink($('download-svg'), null);
    image.removeAttribute('src');
    image.alt = '';
    return;
  }
  const url = setLink($('download-svg'), new Blob([bytes], {type: 'image/svg+xml'}));
  const pair = rows[selected], path = items[pair.item].path;
  // A file of several pairs gives a picture for each.
  $('download-svg').download = baseName(path) +
      (pair.several ? '-' + pair.number : '') +
      (view === 'pair' ? '' : '-' + view) + '.svg';
  image.src = url;
  image.alt = (view === 'pair' ? 'Hydrophobic cluster picture of '
                               : 'Hydrophobic cluster plot of ' + view.toUpperCase() +
                                 ' alone, of ') + pair.name;
}

// The file's name without its folder and extension (a .gz file's without
// both of its own).
function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1).replace(/\.gz$/i, '')
             .replace(/\.[^.]*$/, '') || 'pair';
}

async function copyTrace() {
  const text = $('trace').textContent;
  try {
    await navigator.clipboard.writeText(text);
  } catch (e) {
    const range = document.createRange();
    range.selectNodeContents($('trace'));
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    document.execCommand('copy');
  }
}

// ---- Table picture ---------------------------------------------------------

let tableRequest = 0;

function requestTablePicture() {
  if (!header) return;
  $('panel-picture').dataset.state = 'working';
  tableBytes(false).arrayBuffer().then(bytes => {
    detailPost({type: 'table', id: ++tableRequest, bytes: new Uint8Array(bytes),
                name: 'results.txt'}, [bytes]);
  });
}

// ---- Family: a multiple alignment's pictures --------------------------------

// A file is listed when it was read as a multiple alignment (one of the
// core's familyFormats) and gave two pairs or more (the first sequence
// against each other one): three sequences at least, the fewest whose
// family and matrix say more than the pair's own row.
let familyList = [];   // indices in `items` of the files listed, in order
let familyShown = '';  // "INDEX" of the family picture shown or asked for
let matrixShown = '';  // "INDEX CLUSTER WIDTH FIRST" of the matrix, likewise
let familyRequest = 0;

function isFamily(item) {
  return Boolean(item.rows) && item.rows.length >= 2 &&
         core.familyFormats.includes(rows[item.rows[0]].format);
}

function updateFamilyList() {
  const listed = [];
  items.forEach((item, index) => { if (isFamily(item)) listed.push(index); });
  if (listed.length === familyList.length && listed.every((v, i) => v === familyList[i]))
    return;
  familyList = listed;
  const select = $('family-file'), chosen = select.value;
  select.replaceChildren(...listed.map(i => new Option(items[i].path, String(i))));
  if (chosen !== '' && listed.includes(Number(chosen))) select.value = chosen;
  $('family-none').hidden = listed.length > 0;
  $('family-shown').hidden = listed.length === 0;
  if ($('tab-family').getAttribute('aria-selected') === 'true') requestFamily();
}

function clearFamilyPictures(names = ['map', 'family', 'matrix']) {
  for (const name of names) {
    setLink($('download-' + name), null);
    $(name + '-picture').removeAttribute('src');
    $(name + '-picture').alt = '';
    $(name + '-notes').textContent = '';
  }
}

// The matrix's controls as hcaplot matrix's --order, --width and --max
// (width and first 0 for its defaults), or null when one is out of bounds.
function matrixChoice() {
  const width = $('matrix-width'), first = $('matrix-first');
  for (const [input, bounds] of [[width, core.matrixWidth], [first, core.matrixSequences]]) {
    input.min = bounds.least;
    input.max = bounds.most;
  }
  if (width.value === '') width.value = core.matrixWidth.default;
  if (!width.checkValidity() || !first.checkValidity()) return null;
  return {cluster: $('family-cluster').checked, width: Number(width.value),
          first: Number(first.value)};
}

// Asks the detail worker for the chosen file's pictures, unless they are
// the ones shown: a matrix of hundreds of sequences takes a while, and a
// matrix control draws the matrix alone.
function requestFamily() {
  const select = $('family-file');
  if (select.value === '') return;
  const index = Number(select.value), matrix = matrixChoice();
  if (!matrix) {
    matrixShown = '';
    clearFamilyPictures(['matrix']);
    $('matrix-notes').textContent =
        `Width takes a whole number of pixels from ${core.matrixWidth.least} to ` +
        `${core.matrixWidth.most}; Sequences, none for all, or a whole number from ` +
        `${core.matrixSequences.least} to ${core.matrixSequences.most}`;
    return;
  }
  const key = `${index} ${matrix.cluster} ${matrix.width} ${matrix.first}`;
  const family = String(index) !== familyShown;
  if (!family && key === matrixShown) return;
  familyShown = String(index);
  matrixShown = key;
  const item = items[index], id = ++familyRequest;
  clearFamilyPictures(family ? undefined : ['matrix']);
  $('panel-family').dataset.state = 'working';
  readItem(item).then(read => {
    if (id !== familyRequest) return;
    if (!read.bytes) {
      $('family-notes').textContent = read.message || 'The file could not be read again';
      $('panel-family').dataset.state = 'shown';
      return;
    }
    detailPost({type: 'family', id, family, matrix, item: {path: item.path, bytes: read.bytes}},
               [read.bytes.buffer]);
  });
}

function showFamily(answer) {
  const index = Number(familyShown), item = items[index];
  const shown = [['map', answer.map, answer.mapNotes, 'Map of '],
                 ['family', answer.family, answer.familyNotes, 'Family picture of '],
                 ['matrix', answer.matrix, answer.matrixNotes, 'Matrix of every pair of ']];
  for (const [name, picture, notes, alt] of shown) {
    if (notes === undefined) continue;  // not drawn again
    $(name + '-notes').textContent = notes;
    if (!picture || !item) continue;
    const url = setLink($('download-' + name), new Blob([picture], {type: 'image/svg+xml'}));
    $('download-' + name).download = `${baseName(item.path)}-${name}.svg`;
    $(name + '-picture').src = url;
    $(name + '-picture').alt = alt + item.path;
  }
  $('panel-family').dataset.state = 'shown';
}

function showTab(tab) {
  for (const t of document.querySelectorAll('[role="tab"]')) {
    const chosen = t === tab;
    t.setAttribute('aria-selected', String(chosen));
    t.tabIndex = chosen ? 0 : -1;
    $(t.getAttribute('aria-controls')).hidden = !chosen;
  }
  tab.focus();
  if (tab.id === 'tab-picture' && received === items.length) requestTablePicture();
  if (tab.id === 'tab-family') requestFamily();
  // A hidden table has no height to draw rows into.
  if (tab.id === 'tab-results') { drawn = null; renderRows(); }
}

// ---- Cancel and clear ------------------------------------------------------

function stopJudging() {
  if (batchWorker) batchWorker.terminate();
  batchWorker = null;
  ++generation;
  clearTimeout(sendTimer);
  sendTimer = null;
  nextRead = items.length;
  readsOpen = 0;
  readyToSend = [];
  bytesHeld = 0;
}

function cancel(message) {
  stopJudging();
  items.forEach((item, index) => {
    if (item.rows) return;
    item.read = null;
    settle(item);
    addRow(index, {number: 1, name: item.path, format: '', status: null, message});
  });
  draw();
}

function clearAll() {
  stopJudging();
  items = [];
  rows = [];
  received = judgedCount = failedCount = 0;
  several = false;
  figuresShown = false;
  nextRead = 0;
  askSizes = false;
  selected = -1;
  $('detail').hidden = true;
  draw();
  setLink($('download-picture'), null);
  $('table-picture').removeAttribute('src');
  familyShown = matrixShown = '';
  ++familyRequest;
  clearFamilyPictures();
  delete $('panel-family').dataset.state;
}

// ---- Wiring ----------------------------------------------------------------

$('files').addEventListener('change', event => {
  add(Array.from(event.target.files, file => ({path: file.name, file})));
  event.target.value = '';
});

$('folder').addEventListener('change', event => {
  const chosen = Array.from(event.target.files,
                            file => ({path: file.webkitRelativePath || file.name, file}));
  add(byteOrder(chosen));
  event.target.value = '';
});

$('paste-judge').addEventListener('click', () => {
  const name = $('paste-name').value || 'pasted.aln';
  add([{path: name, bytes: encoder.encode($('paste').value)}]);
});

let dragDepth = 0;
document.addEventListener('dragenter', event => {
  event.preventDefault();
  if (++dragDepth === 1) document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => {
  if (--dragDepth === 0) document.body.classList.remove('dragging');
});
document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => {
  event.preventDefault();
  dragDepth = 0;
  document.body.classList.remove('dragging');
  const transfer = event.dataTransfer;
  // Entries must be taken while the event lasts.
  const entries = Array.from(transfer.items || [], i =>
      i.kind === 'file' && i.webkitGetAsEntry ? i.webkitGetAsEntry() : null);
  if (entries.some(e => e)) {
    setState('working');
    droppedItems(entries).then(add, error => fail(String(error)))
        .then(showProgress);
  } else {
    add(Array.from(transfer.files, file => ({path: file.name, file})));
  }
});

$('cancel').addEventListener('click', () => cancel('Cancelled before it was judged'));
$('clear').addEventListener('click', clearAll);
$('filter').addEventListener('change', draw);
for (const button of $('results').tHead.querySelectorAll('button'))
  button.addEventListener('click', () => sortBy(button.dataset.key));

const tbody = $('results').tBodies[0];
tbody.addEventListener('click', event => {
  const tr = event.target.closest('tr[data-index]');
  if (tr) showDetail(Number(tr.dataset.index));
});
tbody.addEventListener('keydown', event => {
  const tr = event.target.closest('tr[data-index]');
  if (!tr) return;
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    showDetail(Number(tr.dataset.index));
  } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    const next = Number(tr.dataset.position) + (event.key === 'ArrowDown' ? 1 : -1);
    if (next >= 0 && next < order.length) focusRow(next);
  }
});
$('table-box').addEventListener('scroll', () => {
  if (!scrollFrame)
    scrollFrame = requestAnimationFrame(() => { scrollFrame = 0; renderRows(); });
});
window.addEventListener('resize', () => { drawn = null; renderRows(); });

$('copy-trace').addEventListener('click', copyTrace);
$('family-file').addEventListener('change', requestFamily);
$('detail-view').addEventListener('change', showDetailPicture);
$('family-cluster').addEventListener('change', requestFamily);
for (const id of ['matrix-width', 'matrix-first']) $(id).addEventListener('change', requestFamily);
for (const tab of document.querySelectorAll('[role="tab"]')) {
  tab.addEventListener('click', () => showTab(tab));
  tab.addEventListener('keydown', event => {
    if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
    const tabs = Array.from(document.querySelectorAll('[role="tab"]'));
    const at = tabs.indexOf(tab) + (event.key === 'ArrowRight' ? 1 : -1);
    showTab(tabs[(at + tabs.length) % tabs.length]);
  });
}

for (const radio of document.querySelectorAll('input[name="line-ends"]'))
  radio.addEventListener('change', updateDownload);
const platform = (navigator.userAgentData && navigator.userAgentData.platform) ||
                 navigator.platform || '';
$(/win/i.test(platform) ? 'line-ends-crlf' : 'line-ends-lf').checked = true;

startBatchWorker();
