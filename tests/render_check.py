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
- a picture with labels (a group of class "labels") has its labels drawn a
  few at a time, those of one drawing too far apart to meet: no two labels
  may share an inked pixel.
Prints one line per fault and exits 1 when there is any.
"""
import concurrent.futures
import os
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


def anchor_and_reach(label, font_size):
    """Where a label is anchored and how far from there its ink may reach:
    each glyph at most an em wide, and an em more for ascenders and
    descenders. None when a transform other than a move and a turn could
    stretch it."""
    moved = re.search(r'transform="translate\(([-\d.]+)[ ,]+([-\d.]+)\)'
                      r'(?: rotate\([-\d.]+\))?"', label)
    if moved:
        x, y = float(moved.group(1)), float(moved.group(2))
    elif "transform=" in label:
        return None
    else:
        x = float(re.search(r'\bx="([-\d.]+)"', label).group(1))
        y = float(re.search(r'\by="([-\d.]+)"', label).group(1))
    size = re.search(r'font-size="([\d.]+)"', label)
    em = float(size.group(1)) if size else font_size
    text = re.sub(r"<[^>]*>", "", label)
    return x, y, em * (len(text) + 1)


def label_groups(labels, font_size):
    """The labels in groups whose members lie too far apart for their ink to
    meet, so that a group is drawn at once; a label whose reach is unknown
    gets a group of its own."""
    groups = []  # (members, [(x, y, reach)])
    for label in labels:
        place = anchor_and_reach(label, font_size)
        for members, places in groups:
            if place and places and all(
                    (place[0] - x) ** 2 + (place[1] - y) ** 2 > (place[2] + r) ** 2
                    for x, y, r in places):
                members.append(label)
                places.append(place)
                break
        else:
            groups.append(([label], [place] if place else []))
    return [members for members, _ in groups]


def check_labels(path, text, scratch):
    """The labels drawn a group at a time, each group's labels too far apart
    to meet; a pixel inked by two groups is a fault."""
    group = re.search(r'(<g class="labels"[^>]*>)(.*?)</g>', text, re.S)
    opening = re.search(r"<svg\b[^>]*>", text).group(0)
    labels = re.findall(r"<text\b.*?</text>", group.group(2), re.S)
    size = re.search(r'font-size="([\d.]+)"', group.group(1))
    inked = None
    for members in label_groups(labels, float(size.group(1)) if size else 16):
        alone = "%s\n%s%s</g></svg>\n" % (opening, group.group(1), "".join(members))
        with open(scratch, "w", encoding="utf-8") as out:
            out.write(alone)
        w, h, data = alpha(scratch)
        mask = int.from_bytes(data.translate(INK), "big")
        if inked is not None and inked & mask:
            spot = ((w * h - 1) - ((inked & mask).bit_length() - 1) // 8)
            return ["%s: a label overlaps another at x=%d y=%d"
                    % (path, spot % w, spot // w)]
        inked = mask if inked is None else inked | mask
    return []


def check_one(path, scratch):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    faults = check_edges(path, text, scratch)
    if '<g class="labels"' in text:
        faults += check_labels(path, text, scratch)
    if 'class="gaps"' in text:
        found, gap_pixels = check_gaps(path, scratch)
        faults += found
        if "<rect" in "".join(re.findall(r'<g class="gaps"[^>]*>(.*?)</g>', text)) \
                and gap_pixels == 0:
            faults.append("%s: gap columns drawn but none rendered" % path)
    return faults


def main(paths):
    # The work is the renderer's, in processes of its own: a thread a core
    # keeps them all busy.
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        found = pool.map(check_one, paths,
                         ["%s/%d.svg" % (work, n) for n in range(len(paths))])
        faults = [fault for faults in found for fault in faults]
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
