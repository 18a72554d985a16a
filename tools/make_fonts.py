#!/usr/bin/env python3
"""Make the kit's bitmap fonts (data/*.fnt) from the X11 misc-fixed fonts.

The fonts are PC Screen Font version 2 files with 256 glyphs in code page 437
order. Each glyph is taken from a public-domain ISO10646 misc-fixed font and
placed into the target cell; data/FONTS.md says which source feeds which file.

Needs (Debian):  apt-get install xfonts-base pcf2bdf
Run from anywhere:

    python3 tools/make_fonts.py            # writes data/*.fnt
    python3 tools/make_fonts.py --check    # exit 1 if data/*.fnt differ

Options: --src DIR    where the *.pcf.gz files are (/usr/share/fonts/X11/misc)
         --out DIR    where the .fnt files go (data/ beside tools/)
         --table FILE also writes the expected bitmaps of the printable
                      characters (32..126) of every font, for the tests

The output depends only on the source fonts: the same xfonts-base version
gives byte-identical files on every run.
"""

import argparse
import gzip
import os
import struct
import subprocess
import sys

# Code page 437 as Unicode. 0..31 and 127 are the PC's graphic glyphs, not
# control codes; 0 stays blank, as on the PC.
CP437_LOW = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_table():
    table = list(CP437_LOW) + list(range(32, 127)) + [0x2302]
    table += [ord(bytes([b]).decode("cp437")) for b in range(128, 256)]
    assert len(table) == 256
    # Spot checks against the PC character set.
    assert table[179] == 0x2502 and table[219] == 0x2588
    assert table[254] == 0x25A0 and table[255] == 0x00A0
    return table


# Used when a source font lacks a glyph: similar shapes first, blank last.
FALLBACKS = {
    0x263B: [0x263A],              # black smiley -> white smiley
    0x2022: [0x00B7, 0x2219],      # bullet -> middle dot
    0x25D8: [0x2588],              # inverse bullet -> full block
    0x25D9: [0x2588],              # inverse circle -> full block
    0x25BA: [0x25B6, 0x003E],      # pointer right -> triangle, '>'
    0x25C4: [0x25C0, 0x003C],      # pointer left -> triangle, '<'
    0x25B2: [0x2191, 0x005E],      # up triangle -> up arrow, '^'
    0x25BC: [0x2193, 0x0076],      # down triangle -> down arrow, 'v'
    0x21A8: [0x2195],              # up-down arrow with base -> up-down arrow
    0x203C: [0x0021],              # double exclamation -> '!'
    0x25AC: [0x2584, 0x2013],      # black rectangle -> lower half, dash
    0x221F: [0x2514],              # right angle -> box corner
    0x2302: [0x005E],              # house -> '^'
    0x2310: [0x00AC],              # reversed not -> not
    0x2320: [0x2502],              # integral halves -> box line
    0x2321: [0x2502],
    0x25A0: [0x2588],              # small square -> full block
    0x2219: [0x00B7],
    0x221A: [0x0076],              # square root -> 'v'
    0x207F: [0x006E],              # superscript n -> 'n'
}

# Glyphs that join their neighbours: when the source cell is smaller than the
# target cell they are stretched to the cell edges so lines and blocks meet.
def joins_neighbours(cp):
    return 0x2500 <= cp <= 0x259F or cp in (0x25D8, 0x25D9)


class FontError(Exception):
    pass


class BdfFont:
    def __init__(self):
        self.name = ""
        self.ascent = 0
        self.descent = 0
        self.width = 0          # advance of 'A': the font's cell width
        self.copyright = ""
        self.glyphs = {}        # code point -> (w, h, xoff, yoff, rows, dwidth)


MAX_DIM = 256


def parse_int(tok, what, lineno):
    try:
        return int(tok, 10)
    except ValueError:
        raise FontError(f"line {lineno}: bad {what} {tok!r}") from None


def parse_bdf(data, label):
    """Parse BDF text. Every count, size and row is checked before use."""
    try:
        text = data.decode("ascii", errors="strict")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    lines = text.split("\n")
    font = BdfFont()
    n = len(lines)
    i = 0
    cur = None
    have_font = False
    have_end = False
    declared = None     # CHARS
    count = 0

    def fail(msg):
        raise FontError(f"{label}: line {i + 1}: {msg}")

    while i < n:
        line = lines[i].rstrip("\r")
        parts = line.split()
        i += 1
        if not parts:
            continue
        key = parts[0]
        if key == "STARTFONT":
            have_font = True
        elif key == "FONT" and len(parts) >= 2:
            font.name = line[5:].strip()
        elif key == "FONT_ASCENT":
            if len(parts) != 2:
                fail("bad FONT_ASCENT")
            font.ascent = parse_int(parts[1], "ascent", i)
        elif key == "FONT_DESCENT":
            if len(parts) != 2:
                fail("bad FONT_DESCENT")
            font.descent = parse_int(parts[1], "descent", i)
        elif key == "COPYRIGHT":
            font.copyright = line[len("COPYRIGHT"):].strip().strip('"')
        elif key == "CHARS":
            if len(parts) != 2:
                fail("bad CHARS")
            declared = parse_int(parts[1], "CHARS", i)
        elif key == "STARTCHAR":
            cur = {"enc": None, "bbx": None, "dw": None}
        elif key == "ENCODING":
            if cur is None or len(parts) < 2:
                fail("ENCODING outside a glyph")
            cur["enc"] = parse_int(parts[1], "encoding", i)
        elif key == "DWIDTH":
            if cur is None or len(parts) != 3:
                fail("bad DWIDTH")
            cur["dw"] = parse_int(parts[1], "DWIDTH", i)
        elif key == "BBX":
            if cur is None or len(parts) != 5:
                fail("bad BBX")
            w, h, xo, yo = (parse_int(p, "BBX", i) for p in parts[1:5])
            if not (0 <= w <= MAX_DIM and 0 <= h <= MAX_DIM
                    and abs(xo) <= MAX_DIM and abs(yo) <= MAX_DIM):
                fail("BBX out of range")
            cur["bbx"] = (w, h, xo, yo)
        elif key == "BITMAP":
            if cur is None or cur["bbx"] is None:
                fail("BITMAP without BBX")
            w, h, xo, yo = cur["bbx"]
            digits = (w + 7) // 8 * 2
            if i + h > n:
                fail("bitmap runs past the end of the file")
            rows = []
            for r in range(h):
                hexrow = lines[i + r].strip()
                if len(hexrow) < digits or len(hexrow) % 2:
                    fail(f"short bitmap row {r}")
                try:
                    bits = int(hexrow[:digits], 16) if digits else 0
                except ValueError:
                    fail(f"bad bitmap row {r}")
                # Row as a list of pixel flags, leftmost first.
                rows.append([(bits >> (digits * 4 - 1 - x)) & 1
                             for x in range(w)])
            i += h
            if i >= n or lines[i].strip() != "ENDCHAR":
                fail("missing ENDCHAR")
            i += 1
            enc = cur["enc"]
            if enc is None:
                fail("glyph without ENCODING")
            if enc >= 0:
                if enc in font.glyphs:
                    fail(f"glyph U+{enc:04X} defined twice")
                dw = cur["dw"] if cur["dw"] is not None else w
                font.glyphs[enc] = (w, h, xo, yo, rows, dw)
            cur = None
            count += 1
        elif key == "ENDFONT":
            have_end = True
            break
    if not have_font:
        raise FontError(f"{label}: not a BDF file")
    # A file cut short at a glyph boundary would otherwise pass unnoticed.
    if not have_end or declared != count:
        raise FontError(f"{label}: truncated (CHARS {declared}, "
                        f"read {count} glyphs)")
    if not (0 < font.ascent <= MAX_DIM and 0 <= font.descent <= MAX_DIM):
        raise FontError(f"{label}: missing or bad FONT_ASCENT/FONT_DESCENT")
    if 0x41 not in font.glyphs:
        raise FontError(f"{label}: no glyph for 'A'")
    font.width = font.glyphs[0x41][5]
    if not 0 < font.width <= MAX_DIM:
        raise FontError(f"{label}: bad advance width of 'A'")
    return font


def load_font(src_dir, stem):
    path = os.path.join(src_dir, stem + ".pcf.gz")
    try:
        with gzip.open(path, "rb") as f:
            pcf = f.read()
    except OSError as e:
        raise FontError(f"cannot read {path}: {e}") from None
    try:
        res = subprocess.run(["pcf2bdf"], input=pcf, capture_output=True,
                             check=False)
    except OSError as e:
        raise FontError(f"cannot run pcf2bdf: {e}") from None
    if res.returncode != 0 or not res.stdout:
        raise FontError(f"pcf2bdf failed on {path}: "
                        f"{res.stderr.decode(errors='replace').strip()}")
    font = parse_bdf(res.stdout, path)
    if "ISO10646" not in font.name:
        raise FontError(f"{path}: not an ISO10646 font ({font.name})")
    return font


def source_cell(font, cp):
    """The glyph drawn in the source font's own cell: width x (ascent+descent)
    pixels, baseline below row ascent-1. None when the font lacks it."""
    g = font.glyphs.get(cp)
    if g is None:
        return None
    w, h, xo, yo, rows, dw = g
    if dw != font.width:
        # A double-width glyph would not fit one cell.
        raise FontError(f"{font.name}: U+{cp:04X} is not one cell wide")
    cw, ch = font.width, font.ascent + font.descent
    cell = [[0] * cw for _ in range(ch)]
    for r in range(h):
        y = font.ascent - (yo + h) + r
        for c in range(w):
            if rows[r][c]:
                x = xo + c
                if not (0 <= x < cw and 0 <= y < ch):
                    raise FontError(f"{font.name}: U+{cp:04X} leaves its cell")
                cell[y][x] = 1
    return cell


def line_period(lines, shade):
    """How far back a stretched row or column is copied from: 1 (the edge
    itself) for lines and blocks; for a shade the pattern's own period
    (up to 4), so the dither carries on without a seam."""
    if not shade:
        return 1
    n = len(lines)
    for p in range(1, 5):
        if all(lines[k] == lines[k - p] for k in range(p, n)):
            return p
    return 1


def place(cell, cp, width, height, dx, dy):
    """Put a source cell at (dx, dy) of a width x height cell."""
    ch, cw = len(cell), len(cell[0])
    out = [[0] * width for _ in range(height)]
    for y in range(ch):
        for x in range(cw):
            if not cell[y][x]:
                continue
            tx, ty = x + dx, y + dy
            if not (0 <= tx < width and 0 <= ty < height):
                raise FontError(f"U+{cp:04X}: ink falls outside the "
                                f"{width}x{height} cell")
            out[ty][tx] = 1
    if joins_neighbours(cp):
        stretch(out, dx, dy, cw, ch, 0x2591 <= cp <= 0x2593)
    return out


def stretch(out, dx, dy, cw, ch, shade):
    height, width = len(out), len(out[0])
    top, bottom = max(dy, 0), min(dy + ch, height)   # rows the source covers
    left, right = max(dx, 0), min(dx + cw, width)
    rows = [out[y][left:right] for y in range(top, bottom)]
    p = line_period(rows, shade)
    for y in range(top - 1, -1, -1):
        src = y + p
        while src >= bottom:
            src -= p
        out[y][left:right] = list(out[src][left:right])
    for y in range(bottom, height):
        src = y - p
        while src < top:
            src += p
        out[y][left:right] = list(out[src][left:right])
    cols = [[out[y][x] for y in range(height)] for x in range(left, right)]
    p = line_period(cols, shade)
    for x in range(left - 1, -1, -1):
        src = x + p
        while src >= right:
            src -= p
        for y in range(height):
            out[y][x] = out[y][src]
    for x in range(right, width):
        src = x - p
        while src < left:
            src += p
        for y in range(height):
            out[y][x] = out[y][src]


# name, source font, cell width, cell height, where the source cell's top-left
# corner goes. The offsets centre the ink of the source's Latin letters (from
# the tallest ascender to the lowest descender) in the cell; the unused
# column of the narrower sources goes on the right, as the gap between
# letters, except in draw.fnt, whose marks are drawn one at a time and
# centred on a map cell, so there the ink is centred across too.
FONTS = [
    ("pc6x8.fnt", "5x8", 6, 8, 0, 0),
    ("pc6x14.fnt", "6x13", 6, 14, 0, 0),
    ("pc8x14.fnt", "7x14", 8, 14, 0, 0),
    ("draw.fnt", "5x8", 6, 8, 1, 0),
    ("text8x16.fnt", "8x13", 8, 16, 0, 1),
]


# At 8 to 16 pixels the sources draw the full stop (and the dots of the colon,
# the semicolon and the bullet operator) as a tiny plus, which reads as "+":
# "velkrin.rtl" became "velkrin+rtl". Each such plus becomes a 2 x 2 dot whose
# bottom row is the plus's centre row, which is the baseline row of the letters.
DOT_CODES = (46, 58, 59, 249)


def ink_components(glyph):
    """The 8-connected groups of ink pixels, each a list of (y, x)."""
    height, width = len(glyph), len(glyph[0])
    seen = set()
    groups = []
    for y in range(height):
        for x in range(width):
            if not glyph[y][x] or (y, x) in seen:
                continue
            stack, group = [(y, x)], []
            seen.add((y, x))
            while stack:
                cy, cx = stack.pop()
                group.append((cy, cx))
                for ny in (cy - 1, cy, cy + 1):
                    for nx in (cx - 1, cx, cx + 1):
                        if (0 <= ny < height and 0 <= nx < width
                                and glyph[ny][nx] and (ny, nx) not in seen):
                            seen.add((ny, nx))
                            stack.append((ny, nx))
            groups.append(group)
    return groups


def plus_centre(group):
    """The centre of a group that is exactly a 3 x 3 plus, else None."""
    if len(group) != 5:
        return None
    cells = set(group)
    for y, x in group:
        if {(y - 1, x), (y + 1, x), (y, x - 1), (y, x + 1)} <= cells:
            return y, x
    return None


def dots_for_pluses(glyph):
    groups = ink_components(glyph)
    others = [g for g in groups if plus_centre(g) is None]
    for group in groups:
        centre = plus_centre(group)
        if centre is None:
            continue
        y, x = centre
        left = x - 1
        # Over a comma (the semicolon) the dot stands over the comma's head.
        below = [g for g in others if min(p[0] for p in g) > y]
        if below:
            head = min(p[0] for p in below[0])
            left = min(p[1] for p in below[0] if p[0] == head)
        for py, px in group:
            glyph[py][px] = 0
        for py in (y - 1, y):
            for px in (left, left + 1):
                if 0 <= py < len(glyph) and 0 <= px < len(glyph[0]):
                    glyph[py][px] = 1
    return glyph


def build_glyphs(font, width, height, dx, dy, notes):
    table = cp437_table()
    glyphs = []
    for code, cp in enumerate(table):
        cell = None
        if cp != 0:
            cell = source_cell(font, cp)
            if cell is None:
                for alt in FALLBACKS.get(cp, []):
                    cell = source_cell(font, alt)
                    if cell is not None:
                        notes.append(f"{code}: U+{cp:04X} -> U+{alt:04X}")
                        cp = alt
                        break
                else:
                    notes.append(f"{code}: U+{cp:04X} -> blank")
        if cell is None:
            glyphs.append([[0] * width for _ in range(height)])
        else:
            glyph = place(cell, cp, width, height, dx, dy)
            if code in DOT_CODES:
                glyph = dots_for_pluses(glyph)
            glyphs.append(glyph)
    return glyphs


def table_lines(name, glyphs, width, height):
    """The printable characters as text: a header per font, then per code its
    rows, '#' for ink and '.' for none."""
    lines = [f"font {name} {width} {height}"]
    for code in range(32, 127):
        lines.append(f"code {code}")
        lines += ["".join("#" if v else "." for v in row) for row in glyphs[code]]
    return lines


def psf2_bytes(glyphs, width, height):
    row_bytes = (width + 7) // 8
    charsize = row_bytes * height
    out = bytearray(struct.pack("<8I", 0x864AB572, 0, 32, 0, len(glyphs),
                                charsize, height, width))
    for g in glyphs:
        for row in g:
            bits = 0
            for x in range(row_bytes * 8):
                bits = (bits << 1) | (row[x] if x < width else 0)
            out += bits.to_bytes(row_bytes, "big")   # MSB is the leftmost pixel
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--src", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out", default=os.path.join(here, "..", "data"))
    ap.add_argument("--check", action="store_true",
                    help="compare with the files in --out instead of writing")
    ap.add_argument("--table", help="write the expected printable bitmaps here")
    args = ap.parse_args(argv)

    cache = {}
    differ = 0
    table = []
    try:
        for name, stem, width, height, dx, dy in FONTS:
            if stem not in cache:
                cache[stem] = load_font(args.src, stem)
            notes = []
            glyphs = build_glyphs(cache[stem], width, height, dx, dy, notes)
            table += table_lines(name, glyphs, width, height)
            data = psf2_bytes(glyphs, width, height)
            path = os.path.join(args.out, name)
            for note in notes:
                print(f"{name}: fallback {note}", file=sys.stderr)
            if args.check:
                try:
                    with open(path, "rb") as f:
                        same = f.read() == data
                except OSError:
                    same = False
                print(f"{name}: {'same' if same else 'DIFFERS'}")
                differ += not same
            else:
                tmp = path + ".tmp"
                with open(tmp, "wb") as f:
                    f.write(data)
                os.replace(tmp, path)
                print(f"{name}: {width}x{height} from {stem} "
                      f"({len(data)} bytes)")
        if args.table:
            with open(args.table, "w") as f:
                f.write("\n".join(table) + "\n")
    except (FontError, OSError) as e:
        print(f"make_fonts: {e}", file=sys.stderr)
        return 1
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
