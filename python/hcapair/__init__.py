"""Judge pairwise protein alignments from Python, with the same core as the
hcapair programs: the same figures, the same console bytes and the same
results rows.

    from_biopython(alignment)     two rows of a Biopython alignment, as
                                  hcabatch takes a pair of its file
    project_rows(seq_a, seq_b)    two rows of any alignment, the same way
    judge_pair(seq_a, seq_b)      two aligned sequences as strings
    judge(data, name)             an alignment file's bytes in memory
    judge_files(paths, threads)   files on threads, in order, as hcabatch
    read_pairs(source)            the pairs of a file in any format read
    sequence_svg(source)          one sequence's plot, as hcaplot seq
    clusters(sequence)            one aligned sequence's hydrophobic clusters
    write_table(path, judgements) append rows to a results table
    read_table(path)              a results table as a list of dicts
"""

import errno
import os
import re

from . import _core
from ._core import Judgement, Pair, Window

__all__ = [
    "Judgement",
    "Pair",
    "Table",
    "Window",
    "COLUMNS",
    "FIELDS",
    "FORMATS",
    "MAX_THREADS",
    "clusters",
    "from_biopython",
    "judge",
    "judge_files",
    "judge_pair",
    "project_rows",
    "read_pairs",
    "read_table",
    "sequence_svg",
    "write_table",
]

# What read_table's dicts hold, in the table's order: the header row's cell
# names, except that its last cell, "Threshold", holds the verdict and the
# threshold, which come apart here.
COLUMNS = tuple(
    cell.strip() for cell in _core.results_header.decode("latin-1").split("\t")
)[:-1] + ("Verdict", "Threshold")

# Largest thread count judge_files takes, as hcabatch --jobs.
MAX_THREADS = _core.max_threads

# The names `format` takes, as hcabatch --format ("a2m" is read as "fasta").
FORMATS = _core.formats

# A judged Judgement's fields, in the order and under the names of the JSON
# Lines record hcabatch --jsonl writes for a judged pair: one list, the
# core's, drives both.
FIELDS = _core.judgement_fields

_FIELDS = """
A Judgement has these attributes. Figures of the judgement are None when
judging stopped (see `stop`).

    name                the row's first cell (str)
    stop                None when judged; else why not: 'ended_before_header',
                        'ended_in_header', 'ended_in_body' (the input ended
                        before that part of a record), 'too_long' (a record
                        holds more than 2799 letters and gaps), 'no_residue'
                        (a record holds no capital letter); from
                        judge_files also 'malformed' (the file's reader
                        refused the pair, or the file is in no format
                        read), and with errors='keep' 'not_opened' and
                        'path_breaks_row'
    stopped_record      1 or 2, the record that stopped judging; 0 otherwise
    message             None when judged; else hcapair's message (str)
    warnings            what the judge read otherwise than the file most
                        likely means, as hcabatch warns of it (list of str;
                        [] for none): lower case, digits, '.' or '~' that
                        the own format skips, records of different length;
                        from judge_pair also columns that are a gap in both
                        records
    console             bytes hcapair prints for the alignment
    row                 bytes of the row hcapair appends for `name`, line feed
                        included; b'' when not judged
    header_a, header_b  each record's header line without '>' and line end
    first_non_gap_a, last_non_gap_a, first_non_gap_b, last_non_gap_b
                        0-based index of each record's first and last
                        letter (-1 when it holds none)
    residue_count_a, residue_count_b
                        capital letters of each record ('Length A' and
                        'Length B')
    stored_length_a, stored_length_b
                        letters and gaps of each record ('Align length' is
                        stored_length_b)
                        The record figures are None for a record that was
                        not read to its '*'.
    window              Window(start, end, length): the columns both records
                        cover, 0-based and inclusive; length may be 0 or
                        negative when they do not overlap
    align_length, length_a, length_b
                        the table's 'Align length', 'Length A' and
                        'Length B': stored_length_b, residue_count_a and
                        residue_count_b of a judged alignment
    identities, hydrophobic_a, hydrophobic_b, shared_hydrophobic,
    total_hydrophobic_a, total_hydrophobic_b, proline_a, proline_b,
    shared_proline, charged_a, charged_b, shared_charged, ungapped_columns
                        the thirteen column counts over the window (int);
                        in the table: 'Identities', 'Hydrophobic A',
                        'Hydrophobic B', 'Common Hydrophobic' and
                        'Length (no gaps)'; hydrophobic_a/_b are raised
                        from 0 to 1
    hca_score, proline_score, charged_score
                        the three scores, 0 to 1: the single-precision values
                        the table prints with 2, 6 and 6 decimals
    ungapped_fraction   ungapped_columns / window length, single precision,
                        as the verdict tests it
    share               the same quotient in double precision, as the console
                        prints it
    significance        '-log P\u00b4' (float); -9999.999000000002 when no
                        column is hydrophobic in both
    observed_log        ln P(X >= k) as the console prints it; None when no
                        column is hydrophobic in both
    expected_count      e, the expected shared hydrophobic count; None as
                        observed_log
    threshold           window length * 0.0484 + 15.26
    verdict             'Below threshold', 'Too many gaps, but still above
                        threshold' or 'Above threshold'
    clusters            both records' hydrophobic clusters, the dict of
                        hcabatch --clusters: {'name', 'a', 'b', 'pairs'}
                        (see clusters()); 'pairs' lists [i, j, shared]:
                        a[i] and b[j] share that many columns

What the file says about the pair, as hcabatch --jsonl writes it (None where
the file does not say, or nothing was read):

    file                the path as given (str); None for judge()
    format              the format the file was read as: one of FORMATS
                        but 'a2m', or 'unknown'; 'own' for judge()
    pair                the pair's 1-based place among its file's pairs
    id_a, id_b          the sequences' ids as the file gives them
    description_a, description_b
                        the rest of their name lines ('' for none)
    start_a, end_a, start_b, end_b
                        1-based numbers of each row's first and last residue
                        in its sequence
    figures             the search tool's own figures, a dict of str to str
                        in file order ({'E-value': '1e-30', ...}); {} for
                        none
"""

_PAIR_FIELDS = """
A Pair has these attributes (None where the file does not say):

    name                the name a batch gives its row: the source's name for
                        a source of one pair, else 'NAME#N A/B' (N the pair's
                        number, A and B its ids; 'NAME#N' for a fault)
    file                the path read (str); None for bytes
    format, number      the format read (see FORMATS; 'unknown' for a file
                        in none) and the pair's 1-based place in its file
    line                the file's line where the pair or its alignment
                        begins
    id_a, id_b, description_a, description_b, start_a, end_a, start_b,
    end_b, figures      as a Judgement's
    row_a, row_b        the rows as the judge takes them: capitals and '-',
                        columns where both rows hold a gap dropped; for the
                        own format, each record as hcapair reads it (they
                        may differ in length; '' for one not read)
    text                the pair as hcapair's own two records (bytes):
                        judge(pair.text, pair.name) judges it as judge_files
                        does
    fault               None for a pair read; else why not (str), 'line N:
                        what is wrong' when a line is to blame; rows and
                        text are None then
"""

_path_breaks_row = _core.path_breaks_row


def _name_bytes(name, what="name"):
    if not isinstance(name, (str, bytes, os.PathLike)):
        raise TypeError(
            "%s must be str, bytes or os.PathLike, not %s"
            % (what, type(name).__name__)
        )
    encoded = os.fsencode(name)
    if b"\0" in encoded:
        raise ValueError("%s %r holds a NUL byte" % (what, name))
    return encoded


def _row_name(name):
    encoded = _name_bytes(name)
    if not _core.path_fits_row(encoded):
        raise ValueError("%r: %s" % (name, _path_breaks_row))
    return encoded


def judge(data, name="alignment.aln"):
    """Judge one alignment file given as bytes (a str is taken as UTF-8).

    `name` is the row's first cell (str, bytes or a path), as the path is for
    hcapair. Returns a Judgement; an alignment that cannot be judged (cut
    short, a record too long or without residues) is not an error: its
    `stop` and `message` say why. Raises TypeError for data that is not bytes
    or str, ValueError for a name holding a tab, line break or NUL.
    """
    if isinstance(data, str):
        data = data.encode("utf-8")
    elif isinstance(data, (bytearray, memoryview)):
        data = bytes(data)
    elif not isinstance(data, bytes):
        raise TypeError(
            "data must be the bytes (or str) of an alignment file, not %s"
            % type(data).__name__
        )
    return _core.judge(data, _row_name(name))


judge.__doc__ += _FIELDS

# What an alignment file stores of a sequence: anything else is dropped by
# the reader and would shift the columns.
_not_stored = re.compile(r"[^A-Z-]")

_PROJECT = "project_rows(seq_a, seq_b)"


def _row_text(seq, what):
    if isinstance(seq, str):
        return seq
    if type(seq).__module__.startswith("Bio."):
        return str(seq)
    raise TypeError("%s must be str, not %s" % (what, type(seq).__name__))


def _sequence_text(seq, what):
    text = _row_text(seq, what)
    bad = _not_stored.search(text)
    if bad:
        c = bad.group()
        if c.islower():
            hint = (
                "an alignment file drops lower-case letters; %s upper-cases "
                "them as hcabatch's readers do" % _PROJECT
            )
        elif c in ".~":
            hint = (
                "an alignment file takes only '-' as a gap; %s writes %r as "
                "'-' as hcabatch's readers do" % (_PROJECT, c)
            )
        else:
            hint = "an alignment file stores only capital letters A-Z and '-'"
        raise ValueError("%s holds %r at position %d: %s" % (what, c, bad.start(), hint))
    return text


def clusters(sequence, start=1):
    """The hydrophobic clusters of one aligned sequence, as hcabatch
    --clusters lists them: a list of dicts {'first', 'last', 'first_column',
    'last_column', 'code'}, in the order of their first residue.

    Two hydrophobic residues (V I L F M Y W) are neighbours when their
    residue numbers (gaps not counted) differ by 1, 3 or 4 with no proline
    between; a cluster is a connected set of neighbours, a lone hydrophobic
    residue one of its own. 'first' and 'last' are residue numbers counted
    from `start`; the columns count from 1; 'code' has a '1' for each
    residue of the cluster from its first to its last, '0' for any other
    ('LAAAL' gives '10001'). Takes a str of capital letters and '-' gaps, as
    project_rows returns them; raises ValueError for any other character.
    """
    if not isinstance(sequence, str):
        raise TypeError("clusters() takes a str, not %s" % type(sequence).__name__)
    return _core.clusters(sequence, start)


def project_rows(seq_a, seq_b):
    """Two aligned rows of any alignment as hcabatch's readers hand a pair
    of a multiple alignment to the judge: returns them (a tuple of two str)
    with every letter upper-cased, '.' and '~' gaps written '-', '*' as 'X',
    and the columns where both rows hold a gap dropped.

    judge_pair(*project_rows(seq_a, seq_b)) judges them as hcabatch judges
    the pair in its file. Takes str or Biopython sequences; raises
    ValueError when the rows differ in length or hold a character no row
    may (a digit, a blank), TypeError for anything else.
    """
    rows = []
    for seq, what in ((seq_a, "seq_a"), (seq_b, "seq_b")):
        text = _row_text(seq, what)
        if not text.isascii():
            c = next(c for c in text if not c.isascii())
            raise ValueError("%s holds %r at position %d: a row holds letters "
                             "and gaps only" % (what, c, text.index(c)))
        rows.append(text.encode("ascii"))
    try:
        return _core.project_rows(*rows)
    except ValueError as error:
        raise ValueError("seq_a and seq_b: %s" % error) from None


def _double_gaps(a, b):
    # The columns both records hold a gap in, which a reader's projection
    # drops; for records of different length, of the columns both have.
    n = min(len(a), len(b))
    kept = _core.project_rows(a[:n].encode("ascii"), b[:n].encode("ascii"))
    return n - len(kept[0])


def _header_text(header, what):
    if not isinstance(header, str):
        raise TypeError("%s must be str, not %s" % (what, type(header).__name__))
    if "\n" in header:
        raise ValueError("%s holds a line feed, which would end the header line" % what)
    return header


def judge_pair(seq_a, seq_b, header_a="a", header_b="b", name="alignment.aln"):
    """Judge two aligned sequences given as strings, gaps written '-'.

    The same as judge() of the file that holds them as two records,
    '>header_a', seq_a, '*', '>header_b', seq_b, '*', columns and all.
    Lower-case letters, '.' gaps and any other character a file would drop
    raise ValueError saying how to convert; non-str arguments raise
    TypeError. Columns that are a gap in both records are judged as given,
    with a warning: hcabatch drops them from a multiple alignment's pairs,
    and so do project_rows() and from_biopython().
    """
    a = _sequence_text(seq_a, "seq_a")
    b = _sequence_text(seq_b, "seq_b")
    ha = _header_text(header_a, "header_a")
    hb = _header_text(header_b, "header_b")
    text = ">%s\n%s*\n>%s\n%s*\n" % (ha, a, hb, b)
    notes = []
    both = _double_gaps(a, b)
    if both:
        notes.append(
            "%d %s a gap in both records; hcabatch drops %s from a multiple "
            "alignment's pairs, as %s and from_biopython() do"
            % (both, "column is" if both == 1 else "columns are",
               "it" if both == 1 else "them", _PROJECT))
    return _core.judge(text.encode("utf-8"), _row_name(name), notes)


def _record_header(record, default):
    description = getattr(record, "description", None)
    if description and description != "<unknown description>":
        return description
    identifier = getattr(record, "id", None)
    if identifier and identifier != "<unknown id>":
        return identifier
    return default


def from_biopython(alignment, name="alignment.aln"):
    """Judge a Biopython alignment of two sequences as hcabatch judges the
    same pair of rows in a file.

    Takes a Bio.Align.Alignment (as PairwiseAligner returns) or a
    Bio.Align.MultipleSeqAlignment of two records, such as two rows of a
    multiple alignment (MultipleSeqAlignment([msa[i], msa[j]])). Its rows
    are projected as hcabatch's readers project them (see project_rows:
    letters upper-cased, '.' gaps as '-', columns gapped in both dropped)
    and judged with judge_pair(); a record's description (or id) is its
    header, else 'a' and 'b'. Biopython itself is not needed to import
    hcapair.
    """
    kind = type(alignment)
    if not kind.__module__.startswith("Bio."):
        raise TypeError(
            "alignment must be a Bio.Align.Alignment or "
            "MultipleSeqAlignment, not %s" % kind.__name__
        )
    if kind.__name__ == "MultipleSeqAlignment":
        records = list(alignment)
        if len(records) != 2:
            raise ValueError("the alignment holds %d records, not 2" % len(records))
        rows = [str(r.seq) for r in records]
    elif hasattr(alignment, "sequences"):
        records = list(alignment.sequences)
        if len(records) != 2:
            raise ValueError("the alignment holds %d sequences, not 2" % len(records))
        rows = [alignment[0], alignment[1]]
    else:
        raise TypeError("not an alignment Biopython makes: %s" % kind.__name__)
    row_a, row_b = project_rows(rows[0], rows[1])
    return judge_pair(
        row_a,
        row_b,
        _record_header(records[0], "a"),
        _record_header(records[1], "b"),
        name=name,
    )


def _open_error(path):
    # The file was not opened for judging; opening it here gives the
    # system's reason. Should it open now, it still failed then.
    try:
        with open(path, "rb"):
            pass
    except OSError as error:
        return error
    return OSError(errno.EIO, _core.file_failed_to_open, path)


def _pair_options(format, pairs, query, blast_fields, fields):
    # Values the extension checks against what the readers take.
    if format is not None and not isinstance(format, str):
        raise TypeError("format must be str or None, not %s" % type(format).__name__)
    if pairs not in ("first", "all"):
        raise ValueError("pairs must be 'first' or 'all', not %r" % (pairs,))
    if isinstance(query, str):
        query = query.encode("utf-8", "surrogateescape")
    elif query is not None and not isinstance(query, bytes):
        raise TypeError("query must be str or None, not %s" % type(query).__name__)
    if fields is not None and blast_fields is not None:
        raise TypeError("fields and blast_fields are one option: give one")
    given = "blast_fields" if fields is None else "fields"
    fields = blast_fields if fields is None else fields
    if fields is not None:
        if isinstance(fields, str):
            names = [fields]
        elif isinstance(fields, bytes):
            names = None
        else:
            names = list(fields)
        if names is None or not all(isinstance(f, str) for f in names):
            raise TypeError(
                "%s must be a str of the tool's field list or a list of "
                "BLAST's or DIAMOND's field names" % given
            )
        fields = " ".join(names)
    return format, pairs == "all", query, fields


_OPTIONS = """
    format          the files' format, one of FORMATS; None to detect it
    pairs           of a multiple alignment: 'first', the first (or `query`)
                    sequence against each other one; 'all', every pair in
                    file order
    query           the id of a multiple alignment's reference sequence
    fields          the columns of a tabular file that names none, as the
                    tool was given them: BLAST's or DIAMOND's
                    ('std qseq sseq', or a list of the names), MMseqs2's
                    ('query,target,qaln,taln'); a "# Fields:" line or
                    MMseqs2's header line names its own. blast_fields is
                    another name for it
"""


def judge_files(paths, threads=0, errors="raise", format=None, pairs="first",
                query=None, blast_fields=None, fields=None):
    """Judge alignment files on `threads` threads (0: one per processor),
    yielding a Judgement per pair in the order of `paths`, as hcabatch does.

    Each file may be in any format read (see read_pairs): a file of one pair
    gives one Judgement named by its path, a file of several one per pair,
    named 'PATH#N A/B'. Judging runs with the interpreter lock released. A
    path that cannot be opened raises OSError (with the path) when the
    iterator reaches it, and a path holding a tab or line break ValueError;
    iterating on after such an error goes on with the next path. With
    errors='keep' both are yielded instead, as Judgements whose `stop` is
    'not_opened' or 'path_breaks_row' and whose `message` is hcabatch's.
    Files that open but cannot be judged are yielded with their `stop`, as
    judge() gives them, and pairs a reader refuses with stop 'malformed' and
    the reader's message ('line N: ...'). close() or dropping the iterator
    stops the threads.
    """
    if isinstance(paths, (str, bytes, os.PathLike)):
        raise TypeError("paths must be an iterable of paths, not one path")
    paths = list(paths)
    encoded = [_name_bytes(p, "path") for p in paths]
    if not isinstance(threads, int) or isinstance(threads, bool):
        raise TypeError("threads must be int, not %s" % type(threads).__name__)
    if errors not in ("raise", "keep"):
        raise ValueError("errors must be 'raise' or 'keep', not %r" % (errors,))
    options = _pair_options(format, pairs, query, blast_fields, fields)

    def fail(index, stop):
        path = paths[index]
        if stop == "path_breaks_row":
            raise ValueError("%r: %s" % (path, _path_breaks_row))
        raise _open_error(path)

    return _core.FileBatch(
        encoded, threads, fail if errors == "raise" else None, *options
    )


judge_files.__doc__ += _OPTIONS


def read_pairs(source, format=None, pairs="first", query=None,
               blast_fields=None, name=None, fields=None):
    """Read the pairs of one file, as judge_files and hcabatch read them,
    yielding a Pair per pair in file order.

    `source` is a path (str or os.PathLike), read a piece at a time, or the
    file's content (bytes, bytearray or memoryview). The format is detected
    from the content unless `format` names it; a multiple alignment gives
    its first sequence against each other one. `name` is what the pairs'
    names are made from: by default the path, or '<bytes>' for content, so
    that read_pairs(data, name=path) names pairs as read_pairs(path) does.
    A pair the reader refuses is yielded with its `fault`, and reading goes
    on where the format allows. Raises OSError when the path cannot be
    opened, ValueError for a name holding a tab or line break, or options
    the readers do not take.
    """
    if isinstance(source, (bytes, bytearray, memoryview)):
        path, data = None, bytes(source)
        row = _row_name("<bytes>" if name is None else name)
    elif isinstance(source, (str, os.PathLike)):
        path, data = _name_bytes(source, "source"), None
        row = _row_name(source if name is None else name)
    else:
        raise TypeError(
            "source must be a path (str or os.PathLike) or a file's bytes, "
            "not %s" % type(source).__name__
        )
    options = _pair_options(format, pairs, query, blast_fields, fields)
    stream = _core.PairStream(path, data, row, *options)
    if not stream.opened():
        raise _open_error(source)
    return stream


read_pairs.__doc__ += _OPTIONS + _PAIR_FIELDS


def sequence_svg(source, id=None, pair=None, format=None, width=100,
                 name=None):
    """One sequence's hydrophobic cluster plot as SVG text, the bytes
    `hcaplot seq` writes for the same file: its residues numbered every 10
    in its own numbering, gaps removed.

    `source` is a path or the file's content, as for read_pairs, in any
    format read. `id` chooses the sequence (a row of a multiple alignment,
    or either row of a file's pairs; default the first), `pair` one of the
    two rows of the file's Nth pair, as hcaplot seq --pair N; `width` is
    the residues per block (1 to 2799). `name` is the file's name in the
    title (default the path, or '<bytes>'). Raises ValueError with
    hcaplot's message when the file gives no such sequence or the picture
    would pass 32767 pixels on a side.
    """
    if isinstance(source, (bytes, bytearray, memoryview)):
        data = bytes(source)
        shown = "<bytes>" if name is None else name
    elif isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as f:
            data = f.read()
        shown = os.fsdecode(source) if name is None else name
    else:
        raise TypeError(
            "source must be a path (str or os.PathLike) or a file's bytes, "
            "not %s" % type(source).__name__
        )
    if format is not None and not isinstance(format, str):
        raise TypeError("format must be str or None, not %s" % type(format).__name__)
    for value, what in ((width, "width"), (0 if pair is None else pair, "pair")):
        if not isinstance(value, int) or isinstance(value, bool):
            raise TypeError("%s must be int, not %s" % (what, type(value).__name__))
    if not 1 <= width <= 2799:
        raise ValueError("width must be 1 to 2799, not %d" % width)
    if pair is not None and pair < 1:
        raise ValueError("pair must be 1 or more, not %d" % pair)
    status, svg, message = _core.sequence_svg(
        data, shown, format, "" if id is None else id, pair or 0, width
    )
    if status != 0:
        raise ValueError(message)
    return svg.decode("utf-8")


def write_table(path, judgements):
    """Append the rows of `judgements` to the results table at `path`, as
    hcabatch --table does; returns the number of rows written.

    A table that does not exist is created with its header row (a concurrent
    writer that loses the race to create it adds no second header); each row
    lands whole, appended in runs of whole rows, so other processes appending
    to the same table never tear or lose a row. Judgements that stopped add
    no row, as with hcapair. Raises OSError when the table cannot be opened
    or a row could not be written, TypeError for anything not a Judgement.
    """
    target = _name_bytes(path, "path")
    written, rows, error = _core.write_table(target, judgements)
    if error:
        raise OSError(
            errno.EIO, "%s (%d of %d rows written)" % (error, written, rows), path
        )
    return written


class Table(list):
    """The rows of a results table: a list of dicts keyed by COLUMNS."""

    def to_pandas(self):
        """The rows as a pandas DataFrame with the columns COLUMNS."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError("to_pandas() needs pandas: pip install pandas") from error
        return pandas.DataFrame(list(self), columns=list(COLUMNS))


def read_table(path):
    """Read a results table (LF or CR LF line ends, header rows skipped).

    Returns a Table: a list with one dict per row, keyed by COLUMNS; counts
    are int, scores, significance and threshold float (nan and inf kept),
    the file name and the verdict str. Raises OSError when the file cannot
    be read, ValueError naming the line when a line is not a row hcapair
    writes.
    """
    _name_bytes(path, "path")  # open() would take an int as a descriptor
    with open(path, "rb") as f:
        data = f.read()
    rows, fault = _core.read_table(data, COLUMNS)
    if fault:
        raise ValueError("%s: %s" % (os.fsdecode(os.fspath(path)), fault))
    return Table(rows)
