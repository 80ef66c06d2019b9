#!/usr/bin/env python3
"""Checks pictures as rendered, on pixels.

usage: render_check.py SVG...

For each picture, rsvg-convert renders it and pngtopnm hands over its alpha
channel:
- drawn once more on a canvas larger than its own on every side, with its
  white background left out, no ink may fall outside its own width and
  height: text or shapes cut at an edge, between two words as well, show up
  there;
- a pair picture (one with gap columns) is drawn twice more, once with only
  its cluster outlines and fills and once with only its gap columns: no
  cluster ink may lie inside a gap column of the same band. One pixel at each
  side of a gap column is left out, where the outline of a residue in the
  next column ends;
- a table picture with labels (a group of class "labels") has each label's
  text drawn alone: no two labels may share an inked pixel.
Prints one line per fault and exits 1 when there is any.
"""
import re
import subprocess
import sys
import tempfile

MARGIN = 400
ONLY_CLUSTERS = ("* { visibility: hidden; }\n"
                 "clipPath *, .clusters, .clusters * { visibility: visible; }\n")
ONLY_GAPS = ("* { visibility: hidden; }\n"
             "clipPath *, .gaps, .gaps * { visibility: visible; }\n")
INK = bytes([0] + [1] * 255)  # alpha to 0 or 1 per pixel


def alpha(svg_path, stylesheet=None):
    """Width, height and the alpha bytes of the rendered picture."""
    command = ["rsvg-convert"]
    if stylesheet:
        command += ["-s", stylesheet]
    png = subprocess.run(command + [svg_path], check=True,
                         stdout=subprocess.PIPE).stdout
    pgm = subprocess.run(["pngtopnm", "-alpha"], input=png, check=True,
                         stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    magic, size, maxval, data = pgm.split(b"\n", 3)
    assert magic == b"P5" and maxval == b"255", "unexpected alpha format"
    width, height = map(int, size.split())
    return width, height, data


def check_edges(path, text, scratch):
    faults = []
    opening = re.search(r"<svg\b[^>]*>", text).group(0)
    width = int(re.search(r' width="(\d+)"', opening).group(1))
    height = int(re.search(r' height="(\d+)"', opening).group(1))
    larger = (opening
              .replace(' width="%d"' % width, ' width="%d"' % (width + 2 * MARGIN))
              .replace(' height="%d"' % height, ' height="%d"' % (height + 2 * MARGIN))
              .replace('viewBox="0 0 %d %d"' % (width, height),
                       'viewBox="%d %d %d %d"' % (-MARGIN, -MARGIN, width + 2 * MARGIN,
                                                  height + 2 * MARGIN)))
    body = text.replace(opening, larger, 1).replace(
        '<rect width="100%" height="100%" fill="#fff"/>', "", 1)
    with open(scratch, "w", encoding="utf-8") as out:
        out.write(body)
    w, h, data = alpha(scratch)
    assert (w, h) == (width + 2 * MARGIN, height + 2 * MARGIN)
    for y in range(h):
        row = data[y * w:(y + 1) * w]
        inside = MARGIN <= y < MARGIN + height
        parts = [(0, row[:MARGIN]), (MARGIN + width, row[MARGIN + width:])] \
            if inside else [(0, row)]
        for start, part in parts:
            ink = part.lstrip(b"\0")
            if ink:
                x = start + len(part) - len(ink) - MARGIN
                faults.append("%s: ink beyond the picture's %dx%d at x=%d y=%d"
                              % (path, width, height, x, y - MARGIN))
                return faults
    return faults


def check_gaps(path, scratch):
    with open(scratch + ".clusters.css", "w") as out:
        out.write(ONLY_CLUSTERS)
    with open(scratch + ".gaps.css", "w") as out:
        out.write(ONLY_GAPS)
    w, h, clusters = alpha(path, scratch + ".clusters.css")
    _, _, gaps = alpha(path, scratch + ".gaps.css")
    gap_pixels = 0
    for y in range(h):
        gap = int.from_bytes(gaps[y * w:(y + 1) * w].translate(INK), "big")
        gap_pixels += bin(gap).count("1")
        gap &= (gap << 8) & (gap >> 8)
        cluster = int.from_bytes(clusters[y * w:(y + 1) * w].translate(INK), "big")
        both = gap & cluster
        if both:
            x = w - 1 - (both.bit_length() - 1) // 8
            return ["%s: cluster ink inside a gap column at x=%d y=%d"
                    % (path, x, y)], gap_pixels
    return [], gap_pixels


def check_labels(path, text, scratch):
    """Each label drawn alone; a pixel inked by two of them is a fault."""
    group = re.search(r'(<g class="labels"[^>]*>)(.*?)</g>', text, re.S)
    opening = re.search(r"<svg\b[^>]*>", text).group(0)
    labels = re.findall(r"<text\b.*?</text>", group.group(2), re.S)
    inked = None
    for n, label in enumerate(labels):
        alone = "%s\n%s%s</g></svg>\n" % (opening, group.group(1), label)
        with open(scratch, "w", encoding="utf-8") as out:
            out.write(alone)
        w, h, data = alpha(scratch)
        mask = int.from_bytes(data.translate(INK), "big")
        if inked is not None and inked & mask:
            spot = ((w * h - 1) - ((inked & mask).bit_length() - 1) // 8)
            return ["%s: label %d overlaps another at x=%d y=%d"
                    % (path, n + 1, spot % w, spot // w)]
        inked = mask if inked is None else inked | mask
    return []


def main(paths):
    faults = []
    with tempfile.TemporaryDirectory() as work:
        for n, path in enumerate(paths):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            scratch = "%s/%d.svg" % (work, n)
            faults += check_edges(path, text, scratch)
            if '<g class="labels"' in text:
                faults += check_labels(path, text, scratch)
            if 'class="gaps"' in text:
                found, gap_pixels = check_gaps(path, scratch)
                faults += found
                if "<rect" in "".join(re.findall(r'<g class="gaps"[^>]*>(.*?)</g>', text)) \
                        and gap_pixels == 0:
                    faults.append("%s: gap columns drawn but none rendered" % path)
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
