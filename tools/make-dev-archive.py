#!/usr/bin/env python3
"""Writes the development data archive "Sk.dat": what the interface needs to
come up without the game's real data.

Run: tools/make-dev-archive.py [--portal LIBRARY] OUT.dat
--portal adds the portal login library's bytes as file 376457 (the
development build adds the stand-in library whose digest Sk.exe pins; see
base/os/win32/exe/main/ExeMain.cpp). The build runs it (CMake custom command) into the build's bin folder, beside
Sk.exe, which opens "Sk.dat" in its own folder; `make run` and the
end-to-end tests use it. The program writes its local preferences into the
same archive: delete bin/Sk.dat and build again for a fresh one.

What it holds (the table ENTRIES below, one row per archive file):
  - the interface form file (text profile, one section per form),
  - the English string files (the rows of STRINGS; every other id is empty),
  - placeholder art: flat-coloured textures of the sizes the code cuts them
    into, and simple cursor shapes;
  - the font files: every font gets the glyphs of tools/gen-builtin-font.py
    (characters 33 to 126, the first character range) in a 12 x 14 cell.

Adding a file: append a row to ENTRIES, (file id, what it is, bytes), with
the bytes made by one of the helpers: form_file(...) for forms (add a section
to FORMS instead when the form belongs to the interface form file),
flat_art(...) or mask_art(...) for textures. Adding an English text: a row in
STRINGS (string id: text; "%str1%" and "%num1%" name the parameters).

The archive format is the client's own (base/rtl/exe/ArcFormat.h): a 32-byte
header, the stored streams at block boundaries, the directory and the MFT.
Every file here is one uncompressed stream 0 with its CRC; files of equal
bytes are linked ids of one stream.
"""
import importlib.util
import os
import struct
import sys
import zlib

# --- Archive ------------------------------------------------------------------

ARCHIVE_MAGIC = 0x1A564332 + 1
BLOCK = 512
MFT_SIGNATURE = 0x1A74664D
FIRST_FILE = 16
FLAGS_FIRST_STREAM = 3  # used, first stream of its file
ENTRY = struct.Struct('<QIHBBII')  # offset, size, extra bytes, flags, stream, next, crc


def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def pad(data):
    return data + b'\0' * (-len(data) % BLOCK)


def archive(files):
    """The bytes of an archive holding files: {file id: bytes} (stream 0) or
    {file id: {stream: bytes}}."""
    body = bytearray(pad(b'\0' * 32))  # the header's block, filled last
    entries = [None] * FIRST_FILE
    directory = bytearray()
    stored = {}  # bytes: MFT index; files of equal bytes are linked ids of one stream
    for file_id in sorted(files):
        data = files[file_id]
        if not 0 < file_id < 0x7FFFFFFF or not data:
            raise ValueError('file %d: bad id or no bytes' % file_id)
        if isinstance(data, dict):
            # Streams chained from the first one's entry.
            first = len(entries)
            for k, stream in enumerate(sorted(data)):
                more = k + 1 < len(data)
                entries.append((len(body), len(data[stream]), 0, FLAGS_FIRST_STREAM if k == 0 else 1, stream,
                                len(entries) + 1 if more else 0, crc(data[stream])))
                body += pad(data[stream])
            directory += struct.pack('<II', file_id, first)
            continue
        if data not in stored:
            stored[data] = len(entries)
            entries.append((len(body), len(data), 0, FLAGS_FIRST_STREAM, 0, 0, crc(data)))
            body += pad(data)
        directory += struct.pack('<II', file_id, stored[data])
    entries[1] = (0, 32, 0, FLAGS_FIRST_STREAM, 0, 0, 0)
    if directory:
        entries[2] = (len(body), len(directory), 0, FLAGS_FIRST_STREAM, 0, 0, crc(bytes(directory)))
        body += pad(bytes(directory))
    else:
        entries[2] = (0, 0, 0, FLAGS_FIRST_STREAM, 0, 0, 0)
    mft_offset = len(body)
    mft_bytes = len(entries) * ENTRY.size
    entries[3] = (mft_offset, mft_bytes, 0, FLAGS_FIRST_STREAM, 0, 0, 0)
    descriptor = struct.pack('<IIII8x', MFT_SIGNATURE, 1, 0, len(entries))
    for i in range(4, FIRST_FILE):
        entries[i] = (0, 0, 0, 0, 0, 0, 0)
    mft = bytearray(descriptor + b''.join(ENTRY.pack(*e) for e in entries[1:]))
    # The MFT's CRC leaves out its own entry (bytes 72..95).
    mft_crc = crc(bytes(mft[:72]) + bytes(mft[96:]))
    mft[72:96] = ENTRY.pack(mft_offset, mft_bytes, 0, FLAGS_FIRST_STREAM, 0, 0, mft_crc)
    body += pad(bytes(mft))
    head = struct.pack('<III', ARCHIVE_MAGIC, 32, BLOCK)
    body[0:32] = head + struct.pack('<IQII', crc(head), mft_offset, mft_bytes, 0)
    return bytes(body)


# --- Text profiles (forms) ----------------------------------------------------------


def profile(sections):
    """A UTF-16 text profile: [(section, [(key, value), ...]), ...]."""
    lines = []
    for name, keys in sections:
        lines.append('[%s]' % name)
        lines += ['%s=%s' % (k, v) for k, v in keys]
        lines.append('')
    return '\ufeff'.encode('utf-16-le') + '\r\n'.join(lines).encode('utf-16-le')


def control(x, y, width, height, letters, def_width=0, def_height=0):
    """A form control: its rectangle in design units (y down from the top),
    anchor letters (L, T, R, B; S for the screen) and default size."""
    return '%d,%d,%d,%d,%s,%d,%d' % (x, y, width, height, letters, def_width, def_height)


# Forms of the interface form file, by name: the design size, then the
# controls by control name.
FORMS = [
    ('SCREEN', [('DefSize', '800,600'),
                ('Root', control(0, 0, 800, 600, 'LTRB'))]),
    ('UiRoot', [('DefSize', '800,600'),
                ('Game', control(0, 0, 800, 600, 'LTRB')),
                ('BtnMin', control(729, 4, 21, 21, 'TR')),
                ('BtnRestore', control(752, 4, 21, 21, 'TR')),
                ('BtnExit', control(775, 4, 21, 21, 'TR')),
                ('RatingKorea', control(8, 40, 256, 128, 'LT'))]),
    # The login screen: the login dialog in the middle, its login fields and
    # the log-in button; the other children keep no room.
    ('ActFrLogin', [('DefSize', '800,600'),
                    ('Login', control(230, 200, 340, 200, ''))]),
    ('ActDlgLogin', [('DefSize', '340,200'),
                     ('Login', control(10, 40, 320, 90, 'LT')),
                     ('BtnLogin', control(120, 150, 100, 28, 'LT'))]),
    ('ActCtlLogin', [('DefSize', '320,90'),
                     ('TxtAccount', control(0, 0, 110, 24, 'LT')),
                     ('EditAccount', control(120, 0, 200, 24, 'LT')),
                     ('TxtPassword', control(0, 40, 110, 24, 'LT')),
                     ('EditPassword', control(120, 40, 200, 24, 'LT'))]),
]

# --- String files ---------------------------------------------------------------------

STRINGS_PER_FILE = 1024
ENGLISH_FIRST_FILE = 200000  # the English string file of ids 1024 k .. 1024 k + 1023 is 200000 + k

# English texts by string id (development wording).
STRINGS = {
    1: '',
    7: ' ',
    8: '%str1%',
    17: 'International',
    23: 'OK',
    24: 'Cancel',
    25: 'Yes',
    26: 'No',
    171: 'Account',
    172: 'Password',
    173: 'Log In',
    174: 'Create Account',
    177: 'Forgot Password',
    342: 'Please wait...',
    1240: '%str1%\n\n[%str2%]',
    1241: '%str1%\n\n%str2%',
    1272: 'An unknown error occurred.',
    1345: 'Options',
    1643: '%str1%: %str2%',
    31476: 'You have been playing for %str1%.',
    31477: 'You have been playing for %str1%. Please take a break.',
    47358: 'The game could not be started.',
    68604: 'You are about to open a web page in your browser.',
    68605: 'Do not show this warning again',
    69099: 'The page is an external site.',
    87737: 'Return to the character selection screen?',
}


def string_record(text):
    """One record: {u16 bytes, u16 base, u8 bits per char, u8 0} and the
    characters; plain UTF-16 (base 0, 16 bits); an empty text has none."""
    data = text.encode('utf-16-le')
    if len(data) + 6 > 0xFFFF:
        raise ValueError('string too long: %r' % text[:40])
    return struct.pack('<HHBB', len(data) + 6, 0, 16 if data else 0, 0) + data


def string_files(strings, first_file_id):
    """{file id: bytes}: the files that hold at least one of the strings, each
    with all its STRINGS_PER_FILE records."""
    files = {}
    for k in sorted({i // STRINGS_PER_FILE for i in strings}):
        first = k * STRINGS_PER_FILE
        files[first_file_id + k] = b''.join(string_record(strings.get(i, ''))
                                            for i in range(first, first + STRINGS_PER_FILE))
    return files


# --- Textures ----------------------------------------------------------------------------
# Textures are "ATEX" files of DXT1 blocks, one level, no run-length passes:
# header {"ATEX", "DXT1", u16 width, u16 height}, level {u32 bytes, u32 flags 0},
# then word 0 of every block, then word 1 of every block.


def rgb565(c):
    r, g, b = c
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)


def dxt1_block(texels):
    """16 texels (r, g, b) or None for transparent, in rows: the two words.
    Three-colour mode (colour 0 <= colour 1); index 3 is transparent. A block
    of more than two colours keeps its two most common ones."""
    counts = {}
    for t in texels:
        if t is not None:
            counts[rgb565(t)] = counts.get(rgb565(t), 0) + 1
    common = sorted(counts, key=lambda c: -counts[c])[:2] or [0]
    c0, c1 = min(common), max(common)
    indices = 0
    for i, t in enumerate(texels):
        if t is None:
            index = 3
        else:
            index = 0 if abs(rgb565(t) - c0) <= abs(rgb565(t) - c1) else 1
        indices |= index << (2 * i)
    return c0 | c1 << 16, indices


def atex(width, height, pixel):
    """An ATEX texture; pixel(x, y) gives (r, g, b) or None (transparent)."""
    if width < 4 or height < 4 or width & (width - 1) or height & (height - 1):
        raise ValueError('texture sides must be powers of two from 4')
    words0, words1 = [], []
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            w0, w1 = dxt1_block([pixel(bx + x, by + y) for y in range(4) for x in range(4)])
            words0.append(w0)
            words1.append(w1)
    level = struct.pack('<%dI' % (2 * len(words0)), *(words0 + words1))
    return b'ATEXDXT1' + struct.pack('<HHII', width, height, len(level) + 8, 0) + level


def flat_art(width, height, cell, colors, background=None):
    """Art cut into cells of cell = (w, h) in rows from the top-left, cell k
    filled with colors[k] (outside the cells: background, None = transparent)."""
    per_row = width // cell[0]

    def pixel(x, y):
        k = (y // cell[1]) * per_row + x // cell[0]
        inside = x // cell[0] < per_row and k < len(colors)
        return colors[k] if inside else background
    return atex(width, height, pixel)


def mask_art(side, rows, colors):
    """Art drawn from rows of characters (top row first): '.' transparent,
    any other character the colour colors[character]."""
    def pixel(x, y):
        ch = rows[y][x] if y < len(rows) and x < len(rows[y]) else '.'
        return None if ch == '.' else colors[ch]
    return atex(side, side, pixel)


ARROW = [
    'O', 'OO', 'OWO', 'OWWO', 'OWWWO', 'OWWWWO', 'OWWWWWO', 'OWWWWWWO', 'OWWWWWWWO', 'OWWWWWWWWO',
    'OWWWWWOOOOO', 'OWWOWWO', 'OWO.OWWO', 'OO..OWWO', 'O....OWWO', '.....OWWO', '......OO',
]


def cross_rows():
    """A plus of white bars two pixels wide with a black outline, centred on (16, 16)."""
    def at(x, y):
        bar = lambda a, b: 15 <= a <= 16 and 5 <= b <= 26
        if bar(x, y) or bar(y, x):
            return 'W'
        near = any(bar(x + dx, y + dy) or bar(y + dy, x + dx) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return 'O' if near else '.'
    return [''.join(at(x, y) for x in range(32)) for y in range(32)]


CROSS = cross_rows()
CURSOR_COLORS = {'O': (0, 0, 0), 'W': (255, 255, 255)}

# --- Fonts ----------------------------------------------------------------------------------

FONTS, FIRST_FONT_FILE = 120, 270000  # font k's file of its first character range is 270000 + k


def font_glyphs():
    """The glyph streams of characters 33 to 126 in the fonts' 12 x 14 cell."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen-builtin-font.py')
    spec = importlib.util.spec_from_file_location('gen_builtin_font', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.glyph_streams(2)


FONT_GLYPHS = font_glyphs()

# --- The archive's files --------------------------------------------------------------------

ENTRIES = [
    (96337, 'interface form file', profile(FORMS)),
    (143762, 'title buttons: 6 of 21 x 21 (exit, restore, minimise; each then pushed)',
     flat_art(128, 32, (21, 21), [(170, 40, 40), (120, 20, 20), (90, 90, 100), (60, 60, 70),
                                  (60, 90, 150), (40, 60, 110)])),
    (144535, 'message-box images: 3 of 64 x 64',
     flat_art(256, 64, (64, 64), [(200, 160, 40), (200, 60, 40), (60, 120, 200)])),
    (106033, 'rating notice: 3 of 85 x 128', flat_art(256, 128, (85, 128), [(80, 80, 80)] * 3)),
    (192402, 'multi-line text: default image', flat_art(16, 16, (16, 16), [(40, 40, 48)])),
    (8957, 'cursor: arrow', mask_art(32, ARROW, CURSOR_COLORS)),
    (134682, 'cursor: pointer', mask_art(32, ARROW, CURSOR_COLORS)),
] + [(file_id, 'cursor: cross', mask_art(32, CROSS, CURSOR_COLORS))
     for file_id in (134688, 134690, 134692, 134694)] + [
    (file_id, 'English strings', data) for file_id, data in string_files(STRINGS, ENGLISH_FIRST_FILE).items()
] + [(FIRST_FONT_FILE + k, 'font %d: characters 33 to 126' % k, FONT_GLYPHS) for k in range(FONTS)]

# The pre-game scene's backdrop and animated model (run-time model files in
# stream 2, tools/make-dev-models.py) with their flat textures.
def dev_models():
    spec = importlib.util.spec_from_file_location(
        'make_dev_models', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'make-dev-models.py'))
    models = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(models)
    tex = {name: 2990001 + k for k, name in enumerate(('ground', 'wall', 'rim', 'blade', 'block'))}
    colours = {'ground': (62, 70, 86), 'wall': (70, 78, 96), 'rim': (235, 225, 190), 'blade': (230, 120, 40),
               'block': (60, 170, 220)}
    return [(tex[n], 'pre-game model texture: ' + n, flat_art(16, 16, (16, 16), [colours[n]])) for n in tex] + [
        (301007, 'pre-game backdrop (stream 2)', {2: models.backdrop(tex['ground'], tex['wall'], tex['rim'])}),
        (301016, 'pre-game animated model (stream 2)', {2: models.fixture(tex['blade'], tex['block'])}),
    ] + [(file_id, 'pre-game model that draws nothing (stream 2)', {2: models.empty(tex['rim'])})
         for file_id in (301072, 300852, 300851, 229360, 164377, 301069, 301026)]


ENTRIES += dev_models()


PORTAL_FILE = 376457  # the portal login library, written beside the program and loaded


def main():
    args = sys.argv[1:]
    portal = None
    if len(args) == 3 and args[0] == '--portal':
        portal, args = args[1], args[2:]
    if len(args) != 1:
        sys.exit('usage: make-dev-archive.py [--portal LIBRARY] OUT.dat')
    entries = list(ENTRIES)
    if portal:
        with open(portal, 'rb') as f:
            entries.append((PORTAL_FILE, 'portal login library', f.read()))
    files = {}
    for file_id, what, data in entries:
        if file_id in files:
            sys.exit('file %d (%s) is listed twice' % (file_id, what))
        files[file_id] = data
    out = args[0]
    with open(out + '.part', 'wb') as f:
        f.write(archive(files))
    os.replace(out + '.part', out)


if __name__ == '__main__':
    main()
