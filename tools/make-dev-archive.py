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
  - the English string files (the rows of STRINGS and ERROR_STRINGS; every
    other id is empty),
  - placeholder art: flat-coloured and framed textures of the sizes the code
    cuts them into (nine-grids for fields, buttons and dialogs), and simple
    cursor shapes;
  - the agreement text of the territories that have one;
  - the in-game store's forms, texts, flat art and the pictures of the
    development catalogue (the store rows of tools/gen-const-tables.py);
  - the font files: every font gets the glyphs of tools/gen-builtin-font.py
    (characters 33 to 126, the first character range) in a 12 x 14 cell;
  - the login screen's sounds and the loopback map's ambient sound (tones
    encoded with lame) and the environment presets.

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
import math
import os
import re
import struct
import sys
import zlib


def tool_module(name, filename):
    """Loads another tool of this folder (its file name has dashes) as a module."""
    spec = importlib.util.spec_from_file_location(name, os.path.join(os.path.dirname(os.path.abspath(__file__)), filename))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module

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
    # The login screen (the root's size, 1024 x 768 at least, centres what
    # has no anchor): the login dialog in the middle, the options button and
    # the hide-interface toggle on the bottom band, the message of the day on
    # the right, the rating notice top left, and the follow-up dialogs in the
    # middle (a size of 0 takes the dialog's own measure; the matrix card
    # lays its card and keypad out in the room it is given).
    # The in-game store (the Game frame's child 4, filling it): "Store-Base"
    # places every child of the store frame; the state forms move what a
    # state shows differently (the pages of checkout, account and phone).
    ('Store-Base', [('DefSize', '800,600'),
                    ('TopBar', control(0, 0, 800, 100, 'LTR')),
                    ('Logo', control(8, 4, 256, 64, 'LT')),
                    ('Categories', control(470, 56, 320, 40, 'RT')),
                    ('NavBar', control(290, 560, 500, 32, 'RB')),
                    ('StartPage', control(20, 104, 760, 450, 'LTRB')),
                    ('Store', control(0, 100, 800, 456, 'LTRB')),
                    ('Promo', control(88, 104, 624, 450, 'TB')),
                    ('BtnShopPrev', control(10, 560, 130, 32, 'LB')),
                    ('Warning', control(150, 566, 320, 24, 'LB')),
                    ('Checkout', control(16, 104, 768, 428, 'LTRB')),
                    ('CheckoutNext', control(630, 552, 160, 32, 'RB')),
                    ('BtnPrev', control(10, 552, 130, 32, 'LB')),
                    ('BtnCancel', control(10, 552, 130, 32, 'LB')),
                    ('BtnNext', control(630, 552, 160, 32, 'RB')),
                    ('Confirm', control(200, 160, 400, 240, '')),
                    ('CreateNew', control(150, 104, 500, 440, 'TB')),
                    ('CreateLogin', control(150, 104, 500, 440, 'TB')),
                    ('NewNext', control(630, 552, 160, 32, 'RB')),
                    ('LinkExisting', control(150, 120, 500, 400, '')),
                    ('LoginNext', control(630, 552, 160, 32, 'RB')),
                    ('PhonePayment', control(0, 100, 800, 440, 'LTRB'))]),
    ('Store-Checkout', [('DefSize', '800,600'),
                        ('Checkout', control(16, 76, 768, 464, 'LTRB'))]),
    ('Store-CreateNew', [('DefSize', '800,600'),
                         ('CreateNew', control(150, 76, 500, 468, 'TB')),
                         ('CreateLogin', control(150, 76, 500, 468, 'TB'))]),
    ('Store-Link', [('DefSize', '800,600'),
                    ('LinkExisting', control(150, 100, 500, 420, ''))]),
    ('Store-PhonePay', [('DefSize', '800,600'),
                        ('PhonePayment', control(0, 76, 800, 464, 'LTRB'))]),
    # The loading screen: the mission's name at the top, the game server's
    # address in the top left corner.
    ('Loading', [('DefSize', '800,600'),
                 ('Mission', control(200, 24, 400, 40, 'T')),
                 ('ServerIp', control(8, 8, 300, 20, 'LT'))]),
    # The options window (the root's child "Options") in the middle.
    ('UiOptions', [('DefSize', '800,600'),
                   ('Options', control(120, 60, 560, 480, ''))]),
    # Character select: the title at the top, the cards across the middle,
    # the info card top right, the sort box and slot count top left, and the
    # buttons along the bottom.
    ('UiCharSelect', [('DefSize', '800,600'),
                      ('Title', control(250, 8, 300, 40, 'T')),
                      ('TxtAcctRestrict', control(200, 8, 400, 40, 'T')),
                      ('Sort', control(16, 16, 260, 36, 'LT')),
                      ('SlotCount', control(16, 58, 260, 24, 'LT')),
                      ('Purchase', control(16, 90, 244, 256, 'LT')),
                      ('Info', control(528, 56, 256, 160, 'RT')),
                      ('TxtCharRestrict', control(528, 220, 256, 40, 'RT')),
                      ('Selector', control(0, 220, 800, 270, 'LRB')),
                      ('StatusOverride', control(620, 494, 164, 36, 'RB')),
                      ('CharRename', control(276, 500, 130, 36, 'LB')),
                      ('Logout', control(6, 548, 120, 36, 'LB')),
                      ('EditAcct', control(136, 548, 130, 36, 'LB')),
                      ('CharDelete', control(276, 548, 130, 36, 'LB')),
                      ('CharCreate', control(440, 548, 170, 36, 'RB')),
                      ('CharCreateNoChar', control(440, 548, 170, 36, 'RB')),
                      ('Play', control(620, 548, 164, 36, 'RB')),
                      ('PlayNoChar', control(620, 548, 164, 36, 'RB'))]),
    # The kind of a new character: the title at the top, the two cards across
    # the page, the reasons under them, the buttons along the bottom.
    ('CharCreate-PvpPvm', [('DefSize', '800,600'),
                           ('Title', control(200, 8, 400, 40, 'T')),
                           ('TxtPvmRestrict', control(120, 480, 260, 40, 'B')),
                           ('TxtPvpRestrict', control(420, 480, 260, 40, 'B')),
                           ('Back', control(6, 548, 120, 36, 'LB')),
                           ('Next', control(674, 548, 120, 36, 'RB'))]),
    # Character creation: every state places all of the frame's children
    # (each state shows its own); the pages place their insides.
    ('CharCreate-StateChapterSelection', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-StateProfession', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-StateSex', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-StateAppearance', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-StateBody', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-StateName', [('DefSize', '800,600'),
         ('StateTitle', control(250, 44, 300, 40, 'T')),
         ('State', control(0, 0, 800, 40, 'LRT')),
         ('Chapter', control(0, 90, 800, 440, 'LTRB')),
         ('Profession', control(0, 90, 800, 440, 'LTRB')),
         ('Sex', control(0, 90, 800, 440, 'LTRB')),
         ('Appearance', control(0, 90, 800, 450, 'LTRB')),
         ('BodyScale', control(0, 90, 400, 450, 'LTB')),
         ('ItemColor', control(500, 110, 284, 420, 'RTB')),
         ('CameraHelp', control(16, 420, 240, 110, 'LB')),
         ('Name', control(250, 330, 300, 210, 'B')),
         ('Doll', control(300, 90, 200, 40, 'T')),
         ('StateCancel', control(6, 548, 120, 36, 'LB')),
         ('StatePrev', control(6, 548, 120, 36, 'LB')),
         ('StateNext', control(674, 548, 120, 36, 'RB')),
         ('StateCreate', control(674, 548, 120, 36, 'RB'))]),
    ('CharCreate-Profession', [('DefSize', '800,440'),
                               ('Name', control(300, 8, 200, 30, 'T')),
                               ('Description', control(150, 372, 500, 60, 'B'))]),
    ('CharCreate-AppearancePick', [('DefSize', '308,319'),
                                   ('Background', control(0, 0, 308, 319, 'LTRB')),
                                   ('Label', control(5, -24, 200, 24, 'LT'))]),
    ('CharCreate-ItemColorGroup', [('DefSize', '284,420'),
                                   ('HeadLabel', control(0, 0, 284, 20, 'LRT')),
                                   ('Head', control(0, 20, 284, 62, 'LRT')),
                                   ('TorsoLabel', control(0, 84, 284, 20, 'LRT')),
                                   ('Torso', control(0, 104, 284, 62, 'LRT')),
                                   ('LegsLabel', control(0, 168, 284, 20, 'LRT')),
                                   ('Legs', control(0, 188, 284, 62, 'LRT')),
                                   ('HandsLabel', control(0, 252, 284, 20, 'LRT')),
                                   ('Hands', control(0, 272, 284, 62, 'LRT')),
                                   ('FeetLabel', control(0, 336, 284, 20, 'LRT')),
                                   ('Feet', control(0, 356, 284, 62, 'LRT'))]),
    ('CharCreate-ItemColorGroupNoHelmColor', [('DefSize', '284,420'),
                                              ('HeadLabel', control(0, 0, 284, 20, 'LRT')),
                                              ('Head', control(0, 20, 284, 62, 'LRT')),
                                              ('TorsoLabel', control(0, 84, 284, 20, 'LRT')),
                                              ('Torso', control(0, 104, 284, 62, 'LRT')),
                                              ('LegsLabel', control(0, 168, 284, 20, 'LRT')),
                                              ('Legs', control(0, 188, 284, 62, 'LRT')),
                                              ('HandsLabel', control(0, 252, 284, 20, 'LRT')),
                                              ('Hands', control(0, 272, 284, 62, 'LRT')),
                                              ('FeetLabel', control(0, 336, 284, 20, 'LRT')),
                                              ('Feet', control(0, 356, 284, 62, 'LRT'))]),
    ('CharCreate-ItemColorPick', [('DefSize', '284,62'),
                                  ('ItemIcon', control(0, 0, 62, 62, 'LT')),
                                  ('Colors', control(70, 0, 214, 62, 'LTR'))]),
    ('CharCreate-ItemColorPickHead', [('DefSize', '284,62'),
                                      ('ItemIcon', control(0, 0, 62, 62, 'LT')),
                                      ('Colors', control(70, 0, 130, 62, 'LT')),
                                      ('ShowHead', control(204, 20, 80, 24, 'RT'))]),
    ('CharCreate-ItemColorNoHelmColor', [('DefSize', '284,62'),
                                         ('ItemIcon', control(0, 0, 62, 62, 'LT')),
                                         ('ShowHead', control(204, 20, 80, 24, 'RT'))]),
    ('CharCreate-CameraHelp', [('DefSize', '240,110'),
                               ('TxtHelp', control(72, 8, 160, 94, 'LTRB')),
                               ('ImgHelp', control(4, 8, 64, 94, 'LT'))]),
    ('CharCreate-Doll', [('DefSize', '200,40'),
                         ('Download', control(0, 0, 200, 24, 'LT'))]),
    ('CharCreate-Advert', [('DefSize', '800,440'),
                           ('ComingSoon', control(250, 8, 300, 30, 'T')),
                           ('Ok', control(340, 396, 120, 36, 'B')),
                           ('Url', control(250, 360, 300, 24, 'B'))]),
    # The message of the day (inside its 16-unit border): the title, then
    # the scrolling list of announcements.
    ('Motd', [('DefSize', '152,286'),
              ('Announce', control(0, 0, 152, 24, 'LRT')),
              ('List', control(0, 28, 152, 258, 'LTRB'))]),
    ('ActFrLogin', [('DefSize', '800,600'),
                    ('Login', control(210, 150, 380, 318, '')),
                    ('BottomBar', control(0, 540, 800, 60, 'LRB')),
                    ('OptionsBtn', control(16, 552, 120, 36, 'LB')),
                    ('HideUi', control(584, 558, 200, 24, 'RB')),
                    ('Motd', control(600, 150, 184, 318, 'RT')),
                    ('RatingKorea', control(16, 16, 85, 128, 'LT')),
                    ('RatingKoreaReason', control(116, 16, 256, 128, 'LT')),
                    ('RatingKoreaTxt', control(116, 156, 300, 20, 'LT')),
                    ('Eula', control(150, 90, 500, 420, '')),
                    ('Rename', control(190, 130, 420, 340, '')),
                    ('ValidationError', control(400, 300, 0, 0, '')),
                    ('MatrixCard', control(160, 100, 480, 400, '')),
                    ('ChooseAccount', control(400, 300, 0, 0, ''))]),
    # The login dialog's content (the dialog less its 14, 10, 14, 16 border):
    # the login fields, the log-in button, the territory choice (shown for
    # the Chinese installations only) and two rows of links.
    ('ActDlgLogin', [('DefSize', '352,292'),
                     ('Login', control(0, 0, 352, 160, 'LT')),
                     ('BtnLogin', control(116, 166, 120, 36, 'LT')),
                     ('TxtTerritory', control(0, 212, 124, 26, 'LT')),
                     ('DrpTerritory', control(128, 210, 224, 30, 'LT')),
                     ('BtnCreate', control(0, 246, 170, 20, 'LT')),
                     ('BtnForgot', control(182, 246, 170, 20, 'LT')),
                     ('BtnNetDiag', control(0, 272, 170, 20, 'LT')),
                     ('UrlSupport', control(182, 272, 170, 20, 'LT'))]),
    # The login fields: a label column and a field column; the security
    # character name has its own label and a line that says what it is for.
    ('ActCtlLogin', [('DefSize', '352,160'),
                     ('TxtAccount', control(0, 0, 124, 26, 'LT')),
                     ('EditAccount', control(128, 0, 224, 26, 'LT')),
                     ('BtnRemember', control(128, 30, 224, 22, 'LT')),
                     ('TxtPassword', control(0, 60, 124, 26, 'LT')),
                     ('EditPassword', control(128, 60, 224, 26, 'LT')),
                     ('TxtSecurityTitle', control(0, 96, 124, 26, 'LT')),
                     ('EditSecurity', control(128, 96, 224, 26, 'LT')),
                     ('TxtSecurityDesc', control(0, 126, 352, 34, 'LT'))]),
    # The sign-in again of a lost login (inside its error box).
    ('ActDlgAuth', [('DefSize', '352,250'),
                    ('TxtTitle', control(0, 0, 352, 24, 'LT')),
                    ('CtlLogin', control(0, 30, 352, 160, 'LT')),
                    ('BtnLogin', control(52, 204, 120, 36, 'LT')),
                    ('BtnCancel', control(180, 204, 120, 36, 'LT'))]),
    # The agreement: its title, the scrolling text and the two answers.
    ('ActDlgEula', [('DefSize', '472,394'),
                    ('TxtTitle', control(0, 0, 472, 24, 'LRT')),
                    ('TxtEula', control(0, 30, 472, 310, 'LRTB')),
                    ('BtnAccept', control(96, 354, 130, 36, 'LB')),
                    ('BtnDecline', control(246, 354, 130, 36, 'LB'))]),
    # The change of the login e-mail: labels left of their fields.
    ('ActCtlChangeEmail', [('DefSize', '392,314'),
                           ('TxtTitle', control(0, 0, 392, 44, 'LT')),
                           ('TxtEmail1', control(0, 60, 150, 26, 'LT')),
                           ('EditEmail1', control(156, 60, 236, 26, 'LT')),
                           ('TxtEmail2', control(0, 100, 150, 26, 'LT')),
                           ('EditEmail2', control(156, 100, 236, 26, 'LT')),
                           ('TxtPass', control(0, 140, 150, 26, 'LT')),
                           ('EditPass', control(156, 140, 236, 26, 'LT')),
                           ('BtnSubmit', control(66, 270, 120, 36, 'LT')),
                           ('BtnCancel', control(206, 270, 120, 36, 'LT'))]),
]



def game_view_forms():
    """The game view's form ("GmView", applied to its HUD windows): the two
    NPC dialogue queues on the right, one above the other; their bubbles
    stand at a queue's nearer edges; the mission status at the top."""
    return [('GmView', [('DefSize', '800,600'),
                        ('NpcDialogue1', control(460, 80, 330, 200, 'RT')),
                        ('NpcDialogue2', control(460, 290, 330, 200, 'RT')),
                        ('StartMenuBar', control(4, 4, 84, 21, 'LT')),
                        ('LevelProgress', control(200, 590, 400, 8, 'LB')),
                        ('MissionProgress', control(560, 120, 230, 150, 'RT')),
                        ('NotifyText', control(200, 140, 400, 60, 'T')),
                        ('MissionStatus', control(150, 30, 500, 260, 'T'))])]


FORMS.extend(game_view_forms())


def party_forms():
    """The party window's place until the player moves it ("GmView-Party",
    applied to the game view, sk/ui/game/GmViewPartyMsg.cpp): on the left,
    clear of the chat below it and of the NPC dialogue on the right."""
    return [('GmView-Party', [('DefSize', '800,600'), ('Party', control(8, 170, 200, 200, 'LT'))])]


FORMS.extend(party_forms())


def hint_form_controls():
    """The hint queue of the game view's form (child 95, "Hint"), on the left
    under the top edge; a hint stands at the queue's nearer edges."""
    return [('Hint', control(10, 60, 360, 140, 'LT'))]


dict(FORMS)['GmView'].extend(hint_form_controls())


def compass_form_controls():
    """The compass (child 13, "Compass") in the game view's form: 160 x 176
    at the top right, under the window buttons."""
    return [('Compass', control(630, 30, 160, 176, 'RT', 160, 176))]


dict(FORMS)['GmView'].extend(compass_form_controls())


def book_form_controls():
    """The "Book" window (child 10 of the game view, sk/ui/game/book) in the
    game view's form: a bound book's 512 x 450 spread, centred near the top,
    with room for the cipher's 490 units."""
    return [('Book', control(144, 50, 512, 490, 'T', 512, 490))]


dict(FORMS)['GmView'].extend(book_form_controls())


def observed_parties_form_controls():
    """The observer's strip of the watched teams' rosters (child 88,
    "ObservedPartiesHud", sk/ui/game/party/PtObserve.cpp) in the game view's
    form: along the bottom right, below the middle and right of it, so the
    strip keeps to those edges, clear of the party window on the left."""
    return [('ObservedPartiesHud', control(340, 400, 450, 190, 'RB'))]


dict(FORMS)['GmView'].extend(observed_parties_form_controls())


def skill_card_forms():
    """The skill card's two forms (sk/ui/controls/GmCtlSkCard.cpp): the icon
    top left, the name beside it over the stat row (cost, activation,
    recharge, upkeep: SkillStat2, 3, 4 and 1), the description below; with a
    tag line the tag stands under the name and the stat row moves down."""
    def card(stat_row, tag):
        controls = [('ImgIcon', control(4, 4, 64, 64, 'LT')), ('TxtName', control(76, 4, 220, 20, 'LTR'))]
        if tag:
            controls.append(('TxtTag', control(76, 26, 220, 16, 'LTR')))
        controls += [('SkillStat%d' % s, control(76 + 44 * k, stat_row, 40, 20, 'LT'))
                     for k, s in enumerate((2, 3, 4, 1))]
        controls.append(('TxtDesc', control(4, 76, 292, 160, 'LTRB')))
        return [('DefSize', '300,240')] + controls
    return [('GmCtlSkList-Description-NoTag', card(30, False)), ('GmCtlSkList-Description-Tag', card(46, True))]


FORMS.extend(skill_card_forms())

# --- String files ---------------------------------------------------------------------

STRINGS_PER_FILE = 1024
ENGLISH_FIRST_FILE = 200000  # the English string file of ids 1024 k .. 1024 k + 1023 is 200000 + k

# English texts by string id (development wording).
STRINGS = {
    1: '',
    3: '',  # the "none" text: a web link's label until it is given one, no profession, no name
    4: '%num1%',
    5: '-%num1%',
    7: ' ',
    8: '%str1%',
    10: '',
    11: '',
    17: 'International',
    20: 'Assign',
    21: 'Remove',
    22: 'Defaults',
    23: 'OK',
    24: 'Cancel',
    25: 'Yes',
    26: 'No',
    30: 'Undo',
    31: 'Confirm',
    33: 'Submit',
    35: 'OK',
    41: 'The quick brown fox',
    42: 'Caps Lock is on',
    82: 'Terms of Use',
    83: 'Accept',
    84: 'Decline',
    164: 'Bound to: %str1%',
    165: 'nothing',
    167: 'Actions',
    168: 'Press a key',
    169: 'Keys',
    171: 'Account',
    172: 'Password',
    173: 'Log In',
    174: 'Create Account',
    177: 'Forgot Password',
    292: 'Terms of Use',
    310: 'Change the login e-mail of %str1%',
    311: 'Change E-mail',
    312: 'New e-mail',
    313: 'Repeat e-mail',
    315: 'Your login e-mail has changed from %str1% to %str2%. Log in with the new address.',
    316: 'The two e-mail addresses differ.',
    317: 'This is the e-mail address you log in with now.',
    333: 'E-mail Not Confirmed',
    334: 'Mail to %str1% could not be delivered.',
    335: '<a=1>Change your login e-mail</a>',
    336: '<a=1>Send the confirmation mail again</a>',
    337: '<a=1>Go on without confirming</a>',
    338: 'A confirmation mail has been sent to %str1%.',
    342: 'Please wait...',
    343: 'Your login has ended. Log in again to go on.',
    344: 'Log In',
    345: 'Quit',
    379: 'Choose the Kind of Character',
    380: 'Role-Playing Character',
    382: 'PvP Character',
    384: 'This account cannot create role-playing characters.',
    85988: 'This account cannot create PvP characters.',
    447: 'Create',
    181: 'Coming Soon',
    346: 'Appearance',
    347: 'Body',
    348: 'Campaign',
    349: 'Profession',
    350: 'Name',
    351: 'Sex',
    359: 'Name your character:',
    360: 'Choose an Appearance',
    361: 'Choose a Build and Colours',
    362: 'Choose a Campaign',
    364: 'Choose a Profession',
    365: 'Name Your Character',
    366: 'Choose a Sex',
    385: 'Head',
    386: 'Chest',
    387: 'Legs',
    388: 'Hands',
    389: 'Feet',
    409: 'Show',
    415: 'Hair Style',
    416: 'Hair Colour',
    417: 'Skin Colour',
    418: 'Height',
    419: 'Face',
    # The sexes: creation's cards for sex 0 and 1 (421, 420) and the store
    # account's two choices.
    420: 'Female',
    421: 'Male',
    425: 'The %str1% fights at the front with sword and shield.',
    426: 'The %str1% walks between worlds.',
    427: 'The %str1% guards with spear and prayer.',
    428: 'The %str1% strikes from afar.',
    429: 'The %str1% heals and protects.',
    430: 'The %str1% wields death itself.',
    431: 'The %str1% bends minds.',
    432: 'The %str1% commands the elements.',
    438: 'Drag with the right mouse button to turn the camera; the wheel zooms.',
    448: 'Delete',
    449: 'Account',
    450: 'Log Out',
    451: 'Play',
    452: 'Select a Character',
    455: 'Location: %str1%',
    456: 'PvE Character',
    457: 'PvP Character',
    458: 'Level %num1%',
    460: 'This character needs an update before it can be shown.',
    481: 'Music plug-in: ready',
    482: 'Music plug-in: waiting',
    483: 'Music plug-in: off',
    511: 'Private Instance',
    680: 'Connecting...',
    681: 'Downloading %num1% KB (%num2% KB/s)',
    682: 'Downloading %num1%.%num2% MB (%num3% KB/s)',
    683: 'Decompressing...',
    684: 'Loading...',
    685: 'Download failed!',
    686: '%num1% files remaining',
    687: 'Travel',
    758: 'Drag a window or its corners to move or size it.',
    760: 'Tick a window to show it.',
    767: '%str1%/%str2%',
    1130: '%str1%:%str2%',
    1144: 'Travel to this district?',
    1345: 'Options',
    1346: 'Build %num1% (%str1%)',
    1349: 'Graphics',
    1350: 'Resolution',
    1351: 'Window',
    1352: '%str1%',
    1353: 'Refresh rate',
    1354: '%num1% Hz',
    1355: 'Default',
    1356: 'The display could not use these settings.',
    1357: 'Quality',
    1358: 'Faster',
    1359: 'Better',
    1360: 'None',
    1361: '2x',
    1362: '4x',
    1363: '8x',
    1364: 'Anti-aliasing',
    1365: 'Post-processing',
    1366: 'Advanced',
    1367: 'Detect',
    1368: 'Gamma',
    1369: 'Vertical sync',
    1370: '%str1%',
    1372: 'Software device',
    1373: 'Keep these display settings?',
    1374: 'Keep',
    1377: 'Text language',
    1378: 'Chat filter',
    1379: 'Off',
    1380: 'Moderate',
    1381: 'Strict',
    1382: '%str1% cannot be chosen for this account.',
    1383: 'Reflections',
    1384: 'None',
    1385: 'Terrain',
    1386: 'Terrain and sky',
    1387: 'All',
    1388: 'Terrain quality',
    1389: 'Low',
    1390: 'Medium',
    1391: 'High',
    1392: 'Act on a click of a target',
    1393: 'Walk with the mouse',
    1394: "Invert the mouse's vertical axis",
    1395: 'Interface size',
    1396: 'Normal',
    1397: 'Small',
    1398: 'Large',
    1399: 'Larger',
    1400: 'Shadows',
    1401: 'None',
    1402: 'Low',
    1403: 'Medium',
    1404: 'High',
    1405: 'Highlight the target',
    1406: 'Texture quality',
    1407: 'Low',
    1408: 'Medium',
    1409: 'High',
    1410: 'Sound',
    1411: 'Background',
    1412: 'Effects',
    1413: 'Music',
    1414: 'Output',
    1415: 'Run with a double tap',
    1416: '%str1% (%num1%)',
    1476: 'Show the names of other players',
    1478: 'Show the names of targets',
    1643: '%str1%: <quote>%str2%',   # the quote mark: where the line's own text (and its links) begins
    # The professions' names, and the other form of each that labels its
    # card in character creation.
    2040: 'No Profession',
    2041: 'Warrior', 2042: 'Ranger', 2043: 'Monk', 2044: 'Necromancer', 2045: 'Mesmer', 2046: 'Elementalist',
    2047: 'Assassin', 2048: 'Ritualist', 31548: 'Paragon', 31549: 'Dervish',
    2061: 'Warrior', 2062: 'Ranger', 2063: 'Monk', 2064: 'Necromancer', 2065: 'Mesmer', 2066: 'Elementalist',
    2067: 'Assassin', 2068: 'Ritualist', 2069: 'Paragon', 2070: 'Dervish',
    # The chapters' names (tools/gen-const-tables.py).
    6200: 'Core', 6201: 'Skarnhold', 6202: 'Thornmere', 6203: 'Ashen Reach', 6204: 'Deepvault', 6205: 'Farshore',
    2563: 'English',
    2564: 'Korean',
    2565: 'French',
    2566: 'German',
    2567: 'Italian',
    2568: 'Spanish',
    2569: 'Traditional Chinese',
    2570: 'Simplified Chinese',
    2572: 'Other',
    2573: '%str1% (simplified)',
    31476: 'You have been playing for %str1%.',
    31477: 'You have been playing for %str1%. Please take a break.',
    31686: 'Floating text size',
    38697: 'General',
    38698: 'Layout',
    38699: 'Keys',
    38700: 'Graphics',
    38701: 'Sound',
    38702: 'General options',
    38703: 'Key bindings',
    38704: 'Window layout',
    38705: 'Dialogue',
    38706: 'Interface',
    38707: 'Hardware 3D sound',
    38708: 'Environmental effects',
    40930: '%str1% is not available yet.',
    41930: 'Defaults',
    41982: 'Undo',
    44168: 'Shader quality',
    44169: 'Low',
    44170: 'Medium',
    44171: 'High',
    44179: 'Polish',
    47342: 'You were disconnected. Go back into your game?',
    47343: 'That character is still in a game. Go back into it?',
    47344: 'Your last game is still running. Go back into it?',
    47358: 'The game could not be started.',
    47364: 'Region',
    47368: 'China (simplified)',
    47369: 'Other regions',
    47759: 'Mainland China',
    50513: 'Hide interface',
    50541: 'Quality',
    50542: 'Sound quality',
    50543: 'Mute in the background',
    55110: 'Hide skill tips on hot keys',
    55111: 'Windows close only with their button',
    55297: 'Hide skill effect tips',
    56289: 'Show skill names in floating text',
    56290: 'Voice language',
    56291: 'Same as the text',
    57795: 'Japanese',
    58760: 'Security Card',
    58761: 'Type the values of the marked cells.',
    58781: 'Russian',
    61655: 'Clear',
    68155: 'any',
    68157: 'District %num1%',
    68159: '%str1% - %str2%',
    68160: '%str1% %str2%',
    68161: 'America',
    68162: 'Asia',
    68163: 'Europe',
    68164: 'International',
    68165: 'Other district...',
    68604: 'You are about to open a web page in your browser.',
    68605: 'Do not show this warning again',
    69099: 'The page is an external site.',
    71289: '%str1% (%str2%)',
    73187: 'Rated for ages 12 and up',
    73189: 'Force texture filtering',
    73529: 'Pick a target for combat skills',
    73530: 'Pick a target for other skills',
    73953: 'Show the rating notice',
    76863: 'Concise skill descriptions',
    78225: 'Fade target tags with distance',
    78864: 'Borderless window',
    78865: 'Frame rate limit',
    78866: '30',
    78867: '60',
    78868: 'Display refresh',
    78869: 'No level of detail',
    78870: 'Master',
    78871: 'Lock the compass',
    78873: 'Clock',
    78874: 'Off',
    78875: '12 hours',
    78876: '24 hours',
    82770: 'Network Test',
    82771: 'Support',
    83470: 'Speakers: %str1%',
    83471: 'unknown',
    83472: 'headphones',
    83473: 'stereo',
    83474: 'quad',
    83475: 'surround',
    83476: 'Optimise stereo',
    87737: 'Return to the character selection screen?',
    88097: 'Choose the game account to play:',
    88922: 'Enter the code that was sent to you.',
    89049: 'Character',
    89050: 'Optional: the name of one of your characters.',
    89051: 'Remember e-mail',
    89218: 'Log In',
    94122: 'High player detail',
    99707: 'Enter the code of your authenticator.',
    100267: 'Full-screen window',
    100268: '16x',
    100269: 'Whispers only from friends',
    100271: 'Time stamps in the chat',
    100272: 'Field of view',
    100273: 'Camera turn speed',
    100274: 'Highest',
    100276: 'Code',
    100277: 'Trust this computer',
    100278: 'No code? See %str1%.',
    100286: 'Collapse the bags',
    100287: 'Show item rarity',
    33901: 'Saved order',
    33903: 'By name',
    34767: 'By play type',
    36213: 'Sort:',
    41843: '%num2% of %num1% slots used',
    71968: 'Away',
    71969: 'Busy',
    71970: 'Offline',
    71971: 'Online',
    87533: 'Rename',
    # Character delete and rename dialogs.
    444: 'Cancel',
    445: 'OK',
    446: '%str1% must be renamed before it can be played. Choose a new name:',
    469: 'To delete %str1%, type the name again:',
    87530: 'Rename %str1%. Renames left on this account: %num1%',
    87531: 'Type the current name again:',
    87532: 'Choose the new name:',
    87733: 'This account has no rename left.',
    87734: 'This account has a rename left.',
    87735: 'The name does not match.',
    87736: 'The name matches.',
    87755: 'Rename this character? The rename cannot be undone.',
    # Name entry: modes, hints, feedback and the check rows (failed, satisfied).
    1165: 'Script:',
    1166: 'Simplified Chinese',
    1167: 'Traditional Chinese',
    1168: 'Latin letters',
    1169: 'Japanese',
    1170: 'Korean',
    1171: '%num1% more characters allowed.',
    1172: 'The name is at its full length.',
    1173: 'The name is too long.',
    1175: 'Traditional Chinese characters only.',
    1176: 'Two or more words, each starting with a capital letter.',
    1177: 'Japanese characters only.',
    1178: 'Hangul syllables, with Latin letters if you like.',
    1179: 'At most %num1% characters',
    1180: 'At most %num1% characters',
    1181: 'At least %num1% characters',
    1182: 'At least %num1% characters',
    1185: 'Traditional Chinese characters needed',
    1186: 'Has traditional Chinese characters',
    1187: 'Japanese characters needed',
    1188: 'Has Japanese characters',
    1189: 'A Hangul syllable needed',
    1190: 'Has a Hangul syllable',
    1191: 'Two words needed',
    1192: 'Two words or more',
    1193: 'Simplified Chinese characters only, no digits',
    1194: 'Only allowed characters',
    1195: 'Traditional Chinese characters only, no digits',
    1196: 'Only allowed characters',
    1197: 'Letters only, each word starting with a capital',
    1198: 'Only allowed characters',
    1199: 'Japanese characters only, no digits',
    1200: 'Only allowed characters',
    1201: 'Hangul and letters only',
    1202: 'Only allowed characters',
    1203: 'Letters only',
    1204: 'Only allowed characters',
    1205: 'No spaces',
    1206: 'No spaces',
    18430: 'Simplified Chinese characters needed',
    18431: 'Has simplified Chinese characters',
}

# The texts of failed requests (the login's among them): the general table of
# error codes and the login's own texts. Shown inside 1240 with the code.
ERROR_STRINGS = {
    1240: '%str1%\n\n[%str2%]',
    1241: '%str1%\n\n%str2%',
    1243: 'The character could not be found.',
    1244: 'The character name is already taken.',
    1245: 'The account is already logged in.',
    1246: 'Do you want to try again?',
    1247: 'The character is in use.',
    1248: 'The game server is full.',
    1249: 'The game server is closing.',
    1250: 'The game server is not running.',
    1251: 'The district is full.',
    1252: 'The password is wrong.',
    1253: 'The login server could not be reached. Check the network connection and try again.',
    1254: 'The character could not be deleted.',
    1255: 'The server refused the connection.',
    1256: 'The server is busy. Please try again later.',
    1257: 'The connection to the server was lost.',
    1258: 'The game server could not be reached.',
    1259: 'The account has no access to this content.',
    1260: 'The account has no access to this area.',
    1261: 'The account has not been activated yet.',
    1262: 'The server could not do this. Please try again later.',
    1263: 'This version of the game is out of date. Please restart it.',
    1264: 'The address of the server is not known.',
    1265: 'The e-mail address or the password is wrong.',
    1266: 'The account is closed.',
    1267: 'The account is suspended.',
    1268: 'The account has been closed for a breach of the rules.',
    1269: 'The password could not be reset.',
    1270: 'The name %str1% is already in use.',
    1271: 'The account is blocked.',
    1272: 'An unknown error occurred.',
    1273: 'The name %str1% is not allowed.',
    1274: 'The name %str1% is too short.',
    1275: 'The name %str1% is too long.',
    1276: '"%str1%" is not a valid e-mail address.',
    1277: 'There is no account %str1%.',
    1278: 'The account %str1% has no e-mail address.',
    1279: 'The server is down for maintenance.',
    1280: 'Too many failed logins: please wait a few minutes.',
    1281: 'The request timed out.',
    1282: 'The account is already in use on another computer.',
    1283: 'The server is full. Please try again later.',
    1284: 'The security character name is wrong.',
    1288: 'The account has no playable content.',
    1289: 'The map could not be entered.',
    1290: 'The map could not be entered: the party is too large.',
    1291: 'The map is full.',
    1295: 'The login server of %str1% is not available. %str2%',
    1296: 'The login server of %str1% at %str2% is not available. %str3%',
    1297: 'The account has no game time left.',
    1298: 'The account is waiting for payment.',
    1299: 'The security card answer is wrong.',
    1300: 'The security card has expired.',
    1302: 'The game is not available in your region.',
    1305: 'The purchase could not be completed.',
    1306: 'The item is not available.',
    1307: 'The account is closed for good: cheating.',
    1308: 'The account is closed for good: payment fraud.',
    1309: 'The account is closed for good: account trading.',
    1310: 'The account is closed for good.',
    1316: 'The account is blocked for %num1% hours: cheating.',
    1317: 'The account is blocked for %num1% hours: payment problems.',
    1318: 'The account is blocked for %num1% hours: account trading.',
    1319: 'The account is blocked for %num1% hours: offensive language.',
    1323: 'The account is blocked for %num1% hours.',
    31412: 'the account website',
    31413: 'The account needs attention: see %str1%.',
    38864: '%str1%\n\nServers: %str2%, %str3%',
    41983: 'The account has not been confirmed.',
    59815: 'The server is being updated.',
    61773: 'This account has been moved.',
    81475: 'The region is closed.',
    81862: 'the parental controls',
    81864: 'the play-time limit',
    81871: 'Playing is not allowed at this time.',
    81872: 'The login was stopped by %str1%.',
    81873: 'The play time for today is used up (%str1%).',
    82873: 'The account must be upgraded to log in.',
    89055: 'The account must confirm its age.',
    99708: 'The account %str1% has been locked. Check your e-mail.',
}
STRINGS.update(ERROR_STRINGS)

# The store's texts and the development catalogue's rows (name 104000 + row,
# description 104100 + row, second text 104200 + row; see
# tools/gen-const-tables.py).
STORE_STRINGS = {
    4: '%num1%',
    27: 'Back',
    28: 'Next',
    40: 'Close',
    79: 'Choose a country',
    353: 'Skills of this pack',
    57818: 'Common',
    32943: 'Game content', 32944: 'Items and services', 32947: 'Cart', 32948: 'Add to cart',
    33141: 'Store', 33142: '$%str1%', 34850: 'A store account keeps your payment details for you.',
    34851: 'Create a new store account', 34852: 'Use my store account',
    34854: 'Visa', 34855: 'MasterCard', 34856: 'American Express', 34857: 'Discover', 34858: 'JCB',
    34859: 'Diners Club', 34860: 'Delta', 34861: 'Maestro', 34862: 'Solo', 34863: 'Visa Electron',
    34864: 'Carte Bleue', 34865: 'Bank account', 34866: '%str1% (saved)',
    34867: 'First name', 34868: 'Last name', 34869: 'Your answer', 34870: 'Short answer',
    34871: 'Birth date', 34872: 'Address', 34873: 'Telephone', 34874: 'Telephone number',
    34875: 'E-mail', 34876: 'E-mail address', 34877: 'Login name', 34878: 'Password',
    34879: 'Name on card', 34880: 'Tax', 34881: 'Total', 34882: 'Card number', 34883: 'Discount',
    34884: 'Security code', 34885: 'Shipping', 34886: 'Expires', 34887: 'Postal code', 34888: 'Quantity',
    34889: '%str1% EUR', 34891: '%str1% GBP', 34893: 'Subtotal', 34894: 'Thank you. Your order number is %str1%.',
    36095: 'City', 36096: 'State', 36097: 'Country', 36098: 'Password again', 36099: 'Balance: %str1%',
    36300: 'A login name of 5 letters or more, starting with a letter',
    36301: 'A password of 8 characters or more, starting with a letter, with a digit or sign, typed twice',
    36302: 'Both answers',
    37711: 'Prices include the taxes of your country.', 37736: 'Buy now',
    38393: 'Leave the store', 38394: 'Continue shopping', 38536: 'Checkout',
    38537: 'Your cart is not empty. Leave the store anyway?', 38551: 'Leave',
    40394: 'Security question', 40395: 'Choose a password', 40396: 'Choose a login name',
    40397: 'Remember my login name', 40398: 'Date of birth', 40399: 'Other',
    40461: 'Billing address', 40462: 'Payment details', 40542: 'Purchases are final.',
    40824: 'Remove', 40930: 'The store is not offered in %str1%.',
    41043: 'First and last name', 41044: 'A valid e-mail address', 41045: 'A telephone number of 9 digits or more',
    41046: 'A complete address', 41250: 'Please wait...',
    41252: 'The checkout was left unattended and has been closed.',
    43662: 'Sort code', 43663: 'Account holder', 43664: 'Bank name', 43665: 'Issue number',
    43666: 'Valid from', 44248: 'You must be 13 or older', 44249: 'No start date',
    54218: 'Show skills', 54242: 'This item cannot be bought now.',
    57695: 'This item needs the first chapter.', 63256: 'About phone payment',
    71948: 'Buy by phone', 71949: 'Pay by phone', 71950: 'Pay by text message',
    73491: 'Welcome to the store.', 73492: 'See all', 73493: 'New in the store', 73494: 'Featured', 73495: 'Services',
    78935: 'This item needs %str1% first.', 78936: '%str2% (was %str1%)', 78980: 'This item needs a game.',
    82763: 'another item', 88095: 'Extra character slots', 94066: 'Items and services for your account',
    100298: '',
}
for r in range(100):
    STORE_STRINGS[104000 + r] = 'Store item %d' % r
    STORE_STRINGS[104100 + r] = '<b>Store item %d</b>\nA development item of the store catalogue.' % r
    STORE_STRINGS[104200 + r] = 'item %d' % r
STRINGS.update(STORE_STRINGS)


def credits_strings():
    """The texts of the credits rows (tools/gen-const-tables.py makes the rows
    and their texts: heading, subheading, lines and pairs ids from 95000)."""
    return tool_module('gen_const_tables', 'gen-const-tables.py').credits_strings()


STRINGS.update(credits_strings())


def book_feat_strings():
    """The books' and the feat board's texts (sk/ui/game/book, sk/ui/game/feat)."""
    return {71972: 'Contents', 69948: 'Put the page in', 69949: 'This page is missing', 69950: 'Take the page out',
            72194: 'Drop a page on the cipher to read it.', 77603: 'Choose where the page goes:',
            27505: '%num1%.', 31715: 'Heroes', 31843: 'Guilds', 58890: 'Alliances', 32232: 'The best heroes',
            32233: 'The best guilds', 58891: 'The best alliances', 34034: '%str1%, rank %str2%, score %num1%'}


STRINGS.update(book_feat_strings())


def world_map_strings():
    """The world map's title, hint and buttons and the map window's title
    (sk/ui/game/map/GmMapWorld.cpp, GmMapWindow.cpp), and the names of world
    1's places the loopback character has unlocked (their name ids are
    column 29 of their rows in sk/const/ConstData.cpp)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sk', 'const', 'ConstData.cpp')) as f:
        text = f.read()
    body = text[text.index('{', text.index('s_missionClientData[')) + 1:]
    rows = re.findall(r'\{([^{}]*)\}', body[:400000])
    names = {12: 'Mill Crossing', 13: 'Frostgate', 14: 'Amber Hollow'}
    out = {2: ' ', 688: 'World Map: %str1%', 689: 'Observer Map', 698: '- click a place to travel there',
           699: 'Map', 512: 'Leave Hall', 55784: '%str1%: %str2%'}
    for mission, name in names.items():
        out[int(rows[mission].split(',')[29])] = name
    return out


STRINGS.update(world_map_strings())


def travel_dialog_forms():
    """The world map's travel dialog ("GmMapInfo": the place's name, its
    picture with the alliance's tabard beside it, the description, the
    district and the buttons; "GmMapInfo-UsingPortList" has the ports' list
    above the district; "GmMapInfo-GuildHall" no district)."""
    head = [('TxtTitle', control(10, 8, 280, 24, 'LTR')), ('ImgThumb', control(10, 36, 120, 90, 'LT')),
            ('BorderThumb', control(8, 34, 124, 94, 'LT')), ('TabardAlliance', control(140, 36, 150, 90, 'LT')),
            ('TxtDesc', control(10, 132, 280, 40, 'LTR'))]

    def foot(top):
        return [('BtnTravel', control(40, top, 100, 30, 'LB')), ('BtnCancel', control(160, top, 100, 30, 'LB'))]
    plain = [('DefSize', '300,250')] + head + [('District', control(10, 178, 280, 26, 'LTR'))] + foot(212)
    ports = ([('DefSize', '300,350')] + head +
             [('GapPorts', control(10, 178, 280, 16, 'LTR')), ('TxtPorts', control(10, 178, 280, 16, 'LTR')),
              ('ListPorts', control(10, 196, 280, 80, 'LTR')), ('District', control(10, 280, 280, 26, 'LTR'))] +
             foot(312))
    hall = [('DefSize', '300,220')] + head + foot(182)
    return [('GmMapInfo', plain), ('GmMapInfo-UsingPortList', ports), ('GmMapInfo-GuildHall', hall)]


FORMS.extend(travel_dialog_forms())


def compass_ring_strings():
    """The compass ring's tooltips (sk/ui/game/compass/CompassAiControl.h)."""
    return {51741: 'Click to take the flag up again', 50495: 'Place the party flag',
            51766: 'Place the flag your party follows', 50496: 'Place the flag of %str1%'}


STRINGS.update(compass_ring_strings())


def hud_title_strings():
    """The titles of the game view's HUD windows, which the options' window
    layout page lists (sk/ui/game/GmView.cpp)."""
    return {
        731: 'NPC dialogue', 732: 'Second NPC dialogue', 733: 'Notices', 734: 'Bundle', 735: 'Compass',
        736: 'District', 737: 'Effects', 738: 'Energy', 739: 'Level progress', 740: 'Health', 741: 'Hints',
        742: 'Mission progress', 743: 'Observer camera', 744: 'Observed parties', 745: 'Skill bar',
        746: 'Skill monitor', 747: 'Skill warm-up', 748: 'Skill upkeep', 749: 'Start menu', 750: 'Target',
        752: 'Weapon sets', 845: 'Chat', 39368: 'Trade', 51742: 'Damage monitor', 51771: 'Notices of the map',
        57883: 'Download status', 59866: 'Mission status', 78872: 'Clock',
    }


def mission_status_strings():
    """The mission status's leader wait and tournament button
    (sk/ui/game/GmMissionStatus.cpp) and the score chart's score types
    (sk/ui/game/score/ScoreChart.cpp)."""
    return {
        59834: 'Waiting for %str1% to start the mission', 63139: 'Tournament',
        53736: 'Team score', 53227: 'Kills', 53228: 'Objectives',
    }


STRINGS.update(mission_status_strings())


def concise_offer_strings():
    """The concise skill text offer after a login and the texts of its example
    skill 345 (sk/ui/account/ActDlgConciseSkillTextOffer.cpp; the skill's
    texts are the constant table's name 10000, full description 20000 and
    concise description 30000 + skill): its description with the skill's
    three values, its type and dependency lines (sk/ui/controls/GmSkDesc.cpp).
    The skill's row names title track 0, so its dependency line is the title
    line with the title's name (title 0's text, sk/const/ConstData.cpp), and
    its type (12) has the type text 952 (skill_text_strings): without them the
    descriptions never decode."""
    return {
        81865: 'Use concise descriptions', 81866: 'Keep full descriptions',
        81867: 'Skill descriptions can be shown in a concise form. Which do you prefer?',
        81868: '<b>%str1%</b>\n%str2%', 81869: '<b>%str1%</b>\n%str2%',
        10345: 'Loopback Strike', 20345: 'Strike for %str1% damage. You gain %str2% energy over %str3% seconds.',
        30345: '%str1% damage. Gain %str2% energy (%str3% seconds).',
        859: '%num1%...%num2%', 876: '%str1%. %str2% %str3%', 877: '%str1% %str2%', 878: '(%str1%)',
        97702: '(%str1% rank)', 50256: 'Loopback Title',
    }


def npc_dialogue_strings():
    """The loopback hint's text (tests/support/GcLoopbackNpc.h), a string of
    its own as the hint message has room for a short coded text only, and the
    help guide's captions and group headers (sk/ui/game/GmHelpGuide.cpp)."""
    return {
        100901: 'Press 1 to use the first skill of your bar.',
        69097: 'Help guide', 70138: 'Search', 69096: 'Topics', 70163: 'Your game', 69095: 'Quests and mission',
        70159: 'Guild and alliance', 70160: 'Recent missions', 70161: 'Recent skills', 70162: 'Your professions and skills',
        69093: 'Getting started', 69091: 'Controls', 70158: 'Skills', 69090: 'Professions', 91435: 'Heroes',
        70157: '%str1% (profession)', 70139: '%str1% (%str2%)',
    }


def skill_dialog_strings():
    """The skill capture, skill place and tome dialogs' texts
    (sk/ui/game/GmSkillCapture.cpp, GmSkillPlace.cpp, GmSkillTome.cpp)."""
    return {
        860: 'Skill capture', 861: 'Choose one skill to capture from the fallen:', 863: 'Capture',
        864: 'Decline', 865: 'A skill you have not learned yet can be captured.',
        866: 'You know all of these skills already.', 867: 'There is no skill to capture.',
        868: 'Skills for %str1%/%str2%', 869: 'Skills for %str1%',
        71304: '%str1% belongs to %str2%, which your account cannot play.',
        870: 'New skill', 871: 'You have learned a new skill.', 872: 'Choose a slot of your skill bar for it.',
        873: 'You can equip it later from your skills window.', 874: 'Equip', 875: 'Later',
        56175: 'Equip', 56176: 'You have learned a skill of a campaign you do not own.',
        56177: 'Choose a slot for it anyway.',
        58763: 'Learn', 58764: 'Choose a skill to learn with this tome.',
        58898: 'Elite %str1% skills', 58899: '%str1% skills',
    }


def quest_log_strings():
    """The quest log's title, headings, button, confirmation and group
    headers (sk/ui/game/GmQuestLog.cpp, GmQuestList.cpp, GmQuestPages.cpp),
    and the loopback server's two quests and mission objective
    (tests/support/GcLoopbackQuests.h): their names and group names are
    strings of their own, as the quest messages have room for a short coded
    text only."""
    return {
        1116: 'Quest log', 1117: 'Abandon', 1118: 'Abandon this quest?',
        1119: 'Quests can be abandoned only in an outpost.', 1120: 'Quests', 1121: '%str1% (marked)',
        1122: 'Mission objectives', 1123: '%str1%', 1124: 'Primary quests', 1125: '%str1%', 1126: '%str1%',
        1127: '%str1% in %str2%', 1128: 'Details', 71288: '%str1%', 73947: 'This quest cannot be abandoned.',
        100910: 'Clear the Old Mill', 100911: 'Mill Road',
        100912: 'Bandits hold the old mill. Drive them out before the harvest.',
        100913: '{s}Reach the old mill.{sc}Speak with the miller.',
        100914: 'Gather Marsh Herbs', 100915: 'The Marsh',
        100916: 'The healer needs herbs from the marsh.', 100917: '{s}Pick five marsh herbs.',
        100918: 'Hold the gate until dawn.',
    }


def party_strings():
    """The party window, its roster's headers and the party client's
    refusals (sk/ui/game/party, sk/party/cli/PartyCli.h), the party-search
    categories and the mission select window (sk/ui/game/GmSelectMission.cpp)."""
    return {
        1207: 'Party', 52068: 'Party (%num1% of %num2%)', 2655: '%str1% (%num1%)',
        56559: 'Allies', 51862: 'Pets',
        52101: 'Only the party leader can do that.', 52102: 'Please wait for the last request to be answered.',
        52103: 'That cannot be done now.',
        57782: 'Hunting', 57784: 'Missions', 57785: 'Quests', 57786: 'Trading', 57833: 'Guild',
        836: 'Select a mission', 837: 'Foes:', 838: 'Random', 839: 'The foes are chosen at random.',
        840: 'A random mission', 841: 'One of the missions above', 31436: 'OK',
        1209: 'Remove', 1211: 'Withdraw the invitation', 1212: 'Leave party', 39942: 'Leave your party',
        79358: 'More', 79355: 'More', 57810: 'Search', 52266: 'Party search',
    }


def party_panel_strings():
    """The party window's panels: the redirect panel, the party listing
    entry, the battle guide and the formation panel (sk/ui/game/party)."""
    return {
        1224: 'Move the party on?', 1225: 'The leader may move the party on.',
        1226: 'Accept', 1221: '(%num1%)', 1222: '%str2% (%str1%)', 50540: '  %str2% (%str1%)',
        59780: 'Choose a battle', 59871: 'Enter battle', 63140: 'Enter', 59783: 'Join', 59784: 'Enter tournament',
        63141: 'Details', 61770: 'Battles', 61771: 'Battles', 59813: 'Name:', 59814: 'Name:',
        63142: 'Enter %str1%? It costs a ticket.', 63143: 'Enter %str1%? It costs a ticket.',
        59785: 'Skirmish', 59786: 'Fight the next party in the queue.',
        59787: 'Skirmish', 59788: 'Fight the next party in the queue.',
        59892: 'Practice', 59893: 'A practice battle.',
        59805: 'Challenge', 59806: 'Fight the party whose name you type.',
        59809: 'Challenge', 59810: 'Fight the party whose name you type.',
        59807: '%str1%', 59808: 'A battle at %str1%.', 59811: '%str1%', 59812: 'A battle at %str1%.',
        59791: '%str1%', 59792: '%str1%: %num1% parties wait.', 59874: '%str1%', 59875: '%str1%: %num1% parties wait.',
        59789: 'Open battle', 59790: 'Any party may join.', 59872: 'Open battle', 59873: 'Any party may join.',
        59795: '%str1%', 59796: '%num1% x %str1%, %num2% more', 59801: '%str1%', 59802: '%num1% x %str1%, %num2% more',
        59797: '%str1%', 59798: 'A tournament battle.', 59803: '%str1%', 59804: 'A tournament battle.',
        63135: 'Tournament', 63136: 'See the tournament.', 63137: 'Tournament', 63138: 'See the tournament.',
        1214: 'Ready', 61767: 'Queue up', 61768: 'Queue up', 36701: 'Enter', 31437: 'Enter mission',
        1223: '%str1% is made for %num1%; your party has %num2%. Enter anyway?', 68602: 'Invite',
    }


STRINGS.update(party_panel_strings())


def battle_outpost_strings():
    """The loopback battle outpost's tournaments (tests/support/GcLoopbackBattle.h):
    their names and the names of the first ticket types (text 6000 + the
    type, sk/const/ConstData.cpp)."""
    return {
        63150: 'Open Cup', 63151: 'Champions\' Trial',
        6000: 'Free entry', 6001: 'Guild ticket', 6002: 'Tournament ticket', 6003: 'Champion ticket',
    }


STRINGS.update(battle_outpost_strings())


def tournament_window_strings():
    """The tournament window, its list, detail panel and parties page
    (sk/ui/game/AtnWindow.cpp, sk/ui/game/party/Atn*.cpp); ids other
    windows name already keep their texts."""
    return {
        63120: 'Tournaments', 61756: '%str1% (%str2%)', 65453: 'Entered', 62465: '%str1%',
        59861: 'Entries open %str1% on %str2% until %str3%.', 59862: 'The first round starts %str1% on %str2%.',
        73510: 'Playing: %str1%', 73511: 'Final: %str1%', 59879: 'The tournament is over.',
        59856: 'Parties of %num1% to %num2% players', 61748: 'Parties of %num1% players', 63452: '%num1% more may enter.',
        69946: 'Entry costs %num1% x %str1%.', 59860: 'No rounds are being played.', 59858: 'Waiting for the first round',
        73505: 'Now: %str1%', 73504: 'Round %num2% of %num1%', 73499: 'Round %num2% of %num1%',
        73500: 'Group round %num2% of %num1%', 73501: 'Play-off %num2% of %num1%', 73497: 'Final %num2% of %num1%',
        73496: 'Round %num2%', 63454: 'Group %num1%', 63059: 'Instance %num1%', 63060: 'Instance %num1% (yours)',
        64051: 'By match', 64053: 'By arrival', 64052: 'Parties paired by match', 64054: 'Parties by arrival',
        61758: 'No party has entered yet.', 61759: 'This instance has no parties.',
        59851: '#', 61752: 'Order of arrival', 59849: 'Won/Lost', 61749: 'Matches won and lost',
        59850: 'Record', 61750: 'Wins, losses and draws', 59853: 'Score', 61751: 'Score and points',
        59852: 'State', 61753: 'Where the party stands', 61754: 'Status', 61755: 'The party\'s status',
        73507: 'Playing', 73508: 'All parties', 73509: 'All parties (out of play greyed)',
        2654: '%str1% [%str2%]', 61757: '%str1% (seed %num1%)', 64873: '%str1%', 63455: '-',
        59857: '%num1%-%num2%-%num3%', 59855: '%num1% (%str3%)',
        61760: 'Waiting', 61761: 'Playing', 61762: 'Won', 61763: 'Lost', 63121: 'Out', 63126: 'Bye',
        61764: 'Ready', 61765: 'Absent', 63123: 'Champion', 63122: 'Runner-up', 63125: 'Withdrawn', 63247: 'Done',
    }


STRINGS.update({k: v for k, v in tournament_window_strings().items() if k not in STRINGS})


def observe_select_strings():
    """The observe-select window, its game list and card and the observing
    panel (sk/ui/game/ObGame*.cpp), and the names of the game kinds
    (ConstObserveGetCategoryName: text 6100 + the kind)."""
    names = ['Random arenas', 'Team arenas', 'Guild battles', 'Hero battles', 'Alliance battles',
             'Competitive missions', 'Challenge missions', 'Tournament games', 'Codex arenas', 'Team matches']
    texts = {6100 + kind: name for kind, name in enumerate(names)}
    texts.update({
        827: 'Observe', 828: 'Follow the action', 831: 'Games you can watch', 832: 'No game can be watched now.',
        833: 'vs.', 834: 'no one', 835: '%str1% vs. %str2%', 829: 'Running for %str1%',
        2663: 'Special events', 2670: 'Event %num1%', 50511: 'Next game in', 50512: 'Watch a game at random',
    })
    return texts


STRINGS.update({k: v for k, v in observe_select_strings().items() if k not in STRINGS})


def observe_game_forms():
    """The observed game's card under the game list and the list's game
    entries (sk/ui/game/ObGameList.cpp): the card's team line on top (tabard,
    name, "vs.", name, tabard), the mission's picture below it with the
    mission's name and the running time beside; an entry's highlight under
    it all, the icon at the left and the title (under the event's name for
    a special event) beside it."""
    card = [('DefSize', '400,92'),
            ('TabardTeam1', control(0, 0, 16, 32, 'LT')),
            ('TxtTeam1', control(16, 0, 117, 32, 'LT')),
            ('TxtVersus', control(133, 0, 134, 32, 'T')),
            ('TxtTeam2', control(267, 0, 117, 32, 'RT')),
            ('TabardTeam2', control(384, 0, 16, 32, 'RT')),
            ('ImgMission', control(0, 52, 40, 40, 'LT')),
            ('TxtMission', control(44, 52, 356, 20, 'LTR')),
            ('TxtTime', control(44, 72, 356, 20, 'LTR'))]
    entry = [('DefSize', '300,28'),
             ('Select', control(0, 0, 300, 28, 'LTRB')),
             ('Icon', control(2, 2, 24, 24, 'LT')),
             ('TxtTitle', control(28, 0, 270, 28, 'LTRB'))]
    special = [('DefSize', '300,28'),
               ('Select', control(0, 0, 300, 28, 'LTRB')),
               ('Icon', control(2, 2, 24, 24, 'LT')),
               ('TxtEvent', control(28, 0, 270, 14, 'LTR')),
               ('TxtTitle', control(28, 14, 270, 14, 'LRB'))]
    return [('ObGameCard', card), ('ObGameEntry', entry), ('ObGameEntry-SpecialEvent', special)]


FORMS.extend(observe_game_forms())


def observe_event_strings():
    """The names of the observable games' special events
    (ConstObserveGetEventName, sk/const/Const.cpp)."""
    names = ['Winter Festival', 'Lantern Night', 'Spring Fair', 'Midsummer Games', 'Harvest Feast',
             'Night of Masks', 'Dragon Days', 'Year\'s End', 'Championship Qualifiers', 'Championship Finals',
             'Exhibition Matches']
    return {6110 + i: name for i, name in enumerate(names)}


STRINGS.update({k: v for k, v in observe_event_strings().items() if k not in STRINGS})


def battle_guide_forms():
    """The battle guide's place until the player moves it ("GmView-Dialog",
    which the game view applies to its floating windows,
    sk/ui/game/GmViewDialog.cpp): at the top centre, clear of the party
    window on the left."""
    return [('GmView-Dialog', [('DefSize', '800,600'), ('PartyBattle', control(250, 40, 420, 320, 'T'))])]


FORMS.extend(battle_guide_forms())


def tournament_window_controls():
    """Where the tournament window and the observe-select window open until
    the player moves them ("GmView-Dialog"): beside the battle guide."""
    return [('AutoTourn', control(160, 60, 480, 480, 'T')), ('ObserveSelect', control(200, 60, 400, 460, 'T'))]


dict(FORMS)['GmView-Dialog'].extend(tournament_window_controls())


def feat_board_form_controls():
    """The feat board's place until the player moves it, in the game view's
    dialog form (sk/ui/game/feat): at the top centre, 420 x 360."""
    return [('FeatBoard', control(190, 60, 420, 360, 'T', 420, 360))]


dict(FORMS)['GmView-Dialog'].extend(feat_board_form_controls())


def party_search_strings():
    """The party search window, its listing entries, categories and pages
    (sk/ui/game/party/PtSearch*.cpp) and the vote window
    (sk/ui/game/vote/GmVote.cpp); ids other windows name already keep
    their texts."""
    return {
        52135: 'Find a party to play with, or list your own.', 57317: '%str1% listed the party: %str2%',
        57764: '%str1% listed the party.', 57318: 'Only %str1% can list the party.',
        57769: 'Heroes of your pool', 57766: 'Henchmen of this outpost', 57767: 'Only %str1% can add henchmen.',
        57829: 'Show every language', 53637: 'List my party', 57316: 'A message for the listing',
        1210: 'Ask to join', 57765: 'Add henchman', 57768: 'Add hero', 39926: 'Whisper', 77606: 'Vote',
        40: 'Close', 24: 'Cancel', 52140: 'Parties', 52139: 'Heroes', 52138: 'Henchmen',
        47766: 'Leader', 47767: 'Size', 47768: 'District', 47769: 'Message',
        57884: '%str1% (%num1%)', 57885: '%str1% (%num1% of %num2%)',
        52271: '%num1%', 52272: '%num1% (fills)', 52273: '%num1% (too many)',
        57787: '%num1% and %num3% more', 57788: '%num1%+%num3%', 57789: '%num1% and %num3% more (fills)',
        57790: '%num1%+%num3%', 57791: '%num1% and %num3% more (too many)', 57792: '%num1%+%num3%',
        57778: 'Size: %str1%', 57776: 'District: %str1%', 52269: '%str1% %num1%', 52270: '%str1% %num1% (here)',
        57761: '%str1% %num1%', 57762: '%str1% %num1% (here)', 57736: '%str1%', 57775: 'Message: %str1%',
        57770: '%str1% asks to join your party.', 57771: 'You asked %str1% to join.',
        57772: '%str1% and you asked each other.', 57760: 'In party', 64056: 'Open: %str1%',
        64057: 'Open (hard mode): %str1%', 64898: 'Open: %str1%',
        77607: 'Why do you vote against %str1%?', 77608: 'Abusive', 77609: 'The player insults others.',
        77610: 'Idle', 77611: 'The player does nothing.', 77612: 'This reason is not offered here.',
        77613: 'Other', 77614: 'Another reason.', 77615: 'Leeching', 77616: 'The player takes without helping.',
        77617: 'Griefing', 77618: 'The player hinders the party.', 83740: 'Cheating', 83741: 'The player cheats.',
    }


STRINGS.update({k: v for k, v in party_search_strings().items() if k not in STRINGS})


def party_panel_forms():
    """The game view's pop-ups ("GmView-Popup": the redirect panel at the top
    centre), the redirect panel ("PtRedirect": the text above its button) and the
    party listing entry ("PartyEntry" with the member count at the right,
    "PartyEntry-NoCount" without)."""
    return [('GmView-Popup', [('DefSize', '800,600'), ('DlgRedirect', control(250, 60, 300, 80, 'T'))]),
            ('PtRedirect', [('DefSize', '300,80'), ('TxtRedirect', control(10, 8, 280, 36, 'LTR')),
                            ('BtnRedirect', control(100, 46, 100, 26, 'LB'))]),
            ('PartyEntry', [('DefSize', '200,20'), ('NameProf', control(0, 0, 160, 20, 'LTB')),
                            ('TxtCount', control(160, 0, 40, 20, 'RTB'))]),
            ('PartyEntry-NoCount', [('DefSize', '200,20'), ('NameProf', control(0, 0, 200, 20, 'LTRB'))])]


FORMS.extend(party_panel_forms())


def monitor_strings():
    """The damage monitor's hit count beside a skill hit more than once
    (sk/ui/game/hud/GmDmgMonitor.cpp)."""
    return {55319: 'x%num1%'}


# The skill texts (sk/ui/controls/GmSkType.cpp, GmSkDesc.cpp, GmTipSkill.cpp):
# every type text of the type tables (plain, elite and their touch and
# half-range forms), the names of the attributes (4000 + attribute), the
# tooltip's hint lines, and the names and both descriptions of the fixture
# skills 1-8 (tools/gen-const-tables.py) with their three values.
SKILL_TYPE_TEXTS = {
    # type: (plain, elite, half range, half range elite, touch, touch elite)
    1: (34036,), 2: (931,), 3: (956, 957), 4: (948, 949, 64890, 71977, 64891, 64889),
    5: (946, 947, 64887, 71976, 64888, 64886), 6: (950, 951), 7: (936, 937, 82819, 82818, 64885, 64884),
    8: (940, 941), 9: (32224, 32225), 10: (960, 961, 71979, 71978, 64895, 64894), 11: (32222, 32223),
    12: (952, 953), 13: (52243,), 15: (944, 945), 16: (942, 943), 19: (923, 924), 20: (938, 939),
    21: (958, 959), 23: (32219,), 24: (32220, 32221), 25: (954, 955), 26: (38863, 39729), 27: (36382, 36383),
    28: (18450, 18451), 29: (51773,),
}
SKILL_ATTACK_TEXTS = {
    # weapons (and combo state): (plain, elite, variant, variant elite)
    '1': (913, 914), '2': (915, 916, 64883, 71973), '16': (917, 918), '32': (36630, 36631),
    '64': (36632, 36633, 71975, 71974), '70': (40705, 40706), '128': (921, 922), '185': (919, 920),
    '255': (911, 912), '8, combo 1': (927, 928), '8, combo 2': (929, 930), '8, combo 3': (925, 926),
}
SKILL_TYPE_FORMS = ('', 'Elite ', 'Half-range ', 'Elite half-range ', 'Touch ', 'Elite touch ')


def skill_text_strings():
    texts = {}
    for kind, ids in SKILL_TYPE_TEXTS.items():
        for form, text in zip(SKILL_TYPE_FORMS, ids):
            texts[text] = '%sskill of type %d' % (form, kind)
    for weapons, ids in SKILL_ATTACK_TEXTS.items():
        forms = ('', 'Elite ', 'Touch ' if weapons == '64' else 'Half-range ', 'Elite touch ' if weapons == '64'
                 else 'Elite half-range ')
        for form, text in zip(forms, ids):
            texts[text] = '%sattack (weapons %s)' % (form, weapons)
    texts.update({73526: 'Global skill', 73527: 'Elite global skill', 932: 'Skill of profession 2',
                  933: 'Elite skill of profession 2', 934: 'Skill of profession 8', 935: 'Elite skill of profession 8',
                  54515: '%str1% uses this skill.', 56680: '%str1% turns this skill on.'})
    texts.update({4000 + a: 'Attribute %d' % a for a in range(51)})
    fixtures = {
        1: ('Deal %str1% damage, %str2% more to a moving foe; %str3% strikes.', '%str1% damage (+%str2%), %str3%.'),
        2: ('Heal an ally for %str1% health over %str2% seconds.', 'Heal %str1% over %str2% s.'),
        3: ('Burn the target for %str1% damage over %str2% seconds; %str3% more each second.',
            '%str1% damage, %str2% s, +%str3%.'),
        4: ('While you maintain it, allies near you gain %str1% armour.', 'Allies: +%str1% armour.'),
        5: ('A quick strike for %str1% damage.', '%str1% damage.'),
        6: ('An attack for %str1% damage.', '%str1% damage.'),
        7: ('Allies nearby gain %str1% health and %str2% energy for %str3% seconds.',
            '+%str1% health, +%str2% energy, %str3% s.'),
        8: ('For %str1% seconds your next skill is free.', 'Free next skill (%str1% s).'),
    }
    for skill, (full, concise) in fixtures.items():
        texts[10000 + skill] = 'Loopback Skill %d' % skill
        texts[20000 + skill] = full
        texts[30000 + skill] = concise
    return texts


STRINGS.update(hud_title_strings())
STRINGS.update(npc_dialogue_strings())
STRINGS.update(skill_dialog_strings())
STRINGS.update(quest_log_strings())
STRINGS.update(concise_offer_strings())


def motd_strings():
    """The message of the day's title and the compiled-in announcements
    (sk/ui/account/ActMotd.cpp): the yearly events 99835 to 99860 and the
    weekly rotations 100057 to 100086, a header and a body each."""
    strings = {33250: 'Announcements'}
    for header in range(99835, 99861, 2):
        strings[header] = 'Yearly event %d' % ((header - 99835) // 2 + 1)
        strings[header + 1] = 'A yearly event of the loopback world is on.'
    for header in range(100057, 100087, 2):
        strings[header] = 'This week: bonus %d' % ((header - 100057) // 2 + 1)
        strings[header + 1] = 'A weekly bonus of the loopback world is on.'
    return strings


STRINGS.update(motd_strings())


def char_offer_strings():
    """Character select's offer panel (sk/ui/char/UiChOffer.cpp): its button,
    the titles of the offers the loopback account meets (the store item
    offers 7 and 14, the collection offer 31, the default 33141 is the
    store's) and the first flag rule's two lines."""
    return {
        60: 'Visit the store', 81805: 'Add %str1% to your account', 82398: 'Complete your collection',
        82399: 'Unlock every profession', 78771: 'A new chapter', 78769: 'Available now in the store',
    }


STRINGS.update(char_offer_strings())


def indicator_strings():
    """The connection indicator's tooltip (sk/ui/controls/UiDnStat.cpp): the
    frame rate, the pings, the game server and the bytes downloaded; the
    re-authentication panel's line and button (sk/ui/controls/UiReauth.cpp)
    and the map picture's caption (sk/ui/controls/UiCtlMapPicture.cpp)."""
    return {
        47357: '%num1% frames per second', 47339: 'Ping %num1% ms (average %num2% ms)',
        47338: 'Game server %str1%', 47336: '%num1% KB downloaded', 47337: '%num1%.%num2% MB downloaded',
        484: 'Please sign in again to see your friends.', 485: 'Sign in', 691: 'Mission',
    }


STRINGS.update(indicator_strings())
STRINGS.update(monitor_strings())
STRINGS.update(skill_text_strings())
STRINGS.update(party_strings())


def effect_strings():
    """The effects window's special icons and the upkeep tip
    (sk/ui/game/hud/GmEffectSpecial.cpp, sk/ui/controls/GmUpkeepInfo.h)."""
    return {
        704: 'something that is no character',
        1114: 'Kept up on the target while you pay its energy. Double-click to drop it.',
        50498: '%str1%: counter %num1%', 50499: 'Counter: %num1%',
        50500: '%str1%: morale bonus', 50501: 'Your morale is high.',
        50502: '%str1%: morale penalty', 50503: 'Your morale is low.',
        64875: 'The mission is complete in its second mode.',
        64876: 'Finish in the second mode for the medal.',
        64877: 'Finish in the second mode.',
        64878: 'The second mode cannot be completed here.',
        64879: 'Nothing counted yet.', 64880: '%num1% counted.',
    }


STRINGS.update(effect_strings())


def attribute_strings():
    """The attributes window's captions, bars and tips (sk/ui/game/GmAttrib.cpp,
    GmAttribPages.cpp), the faction names (sk/const/ConstCharData.cpp), two
    titles' names and the loopback server's tier names and title texts
    (tests/support/GcLoopbackRecord.h)."""
    return {
        706: 'Attributes', 27539: 'Factions', 27540: 'Titles', 61659: 'Account',
        776: 'Experience %num1%', 774: '%num1% to the next skill point',
        775: '%num1% to the next skill point.', 768: 'Skill points', 772: 'Level',
        59947: 'Account: %str1%', 68600: 'Account statistics', 68598: 'Characters made',
        2160: 'Northern Crown', 2161: 'Southern Vale', 2162: 'Free Cities', 2163: 'Wardens',
        31262: '%num1% / %num2%', 695: 'Earned in all: %num1%', 696: 'Earned in all: %num1%',
        27708: 'Earned in all: %num1%', 95124: 'Earned in all: %num1%',
        30909: '%str1%', 32924: '%num1% of %num2%', 27531: '%str1%: the last tier of %str2%.',
        32619: 'Shown from %str1% on.', 33146: '%str1% (rank %str2%)',
        51023: 'Explorer', 25951: 'Cartographer',
        100930: '%str1% points', 100931: 'Next: %str1% at %str2% points',
        100932: 'Novice Explorer', 100933: 'Adept Explorer', 100934: 'Master Cartographer',
    }


STRINGS.update(attribute_strings())


def inventory_strings():
    """The inventory window's texts (sk/ui/game/GmInventory.cpp and the panels
    beside it): its title, the trash's question, the equipment panel's
    buttons and cape tips, and the visibility toggles' tips and options."""
    return {
        849: 'Inventory', 51772: '%str1% - %str2%', 793: 'Destroy %str1%?',
        1160: 'Equipment sets', 50515: 'PvP equipment', 804: 'Guild cape', 805: 'Your guild has no cape yet',
        810: 'Cape: %str1%', 811: 'Headgear: %str1%', 89052: 'Costume: %str1%', 89053: 'Costume headgear: %str1%',
        812: 'Shown', 89054: 'Shown', 813: 'Shown in outposts', 814: 'Shown in explorable areas',
        815: 'Shown in combat', 816: 'Hidden', 817: 'Never shown',
    }


STRINGS.update(inventory_strings())


def inventory_forms():
    """The inventory's bag bar ("Inventory-Bags": the five bag slots in a
    row, the trash at the right end) and equipment panel
    ("Inventory-Equipment": the doll on its backdrop between a column of
    armour slots and a column of the hands, costumes and cape, the
    visibility toggles under the doll, the buttons and the gold below);
    their sizes are the panels' measures (sk/ui/game/GmInvBags.cpp,
    GmInvEquipment.cpp)."""
    bags = [('DefSize', '300,56')]
    bags += [('Slot%d' % (k + 1), control(4 + 50 * k, 4, 44, 48, 'LT')) for k in range(5)]
    bags += [('Trash', control(262, 12, 32, 32, 'LT'))]
    left = ['Helm', 'ChestArmor', 'Gloves', 'LegArmor', 'Boots']
    right = ['PrimaryHand', 'SecondaryHand', 'Costume1', 'Costume2', 'Cape']
    equipment = [('DefSize', '300,330'), ('Background', control(56, 4, 188, 250, 'LT')),
                 ('Doll', control(56, 4, 188, 250, 'LT'))]
    equipment += [(name, control(6, 4 + 52 * k, 44, 48, 'LT')) for k, name in enumerate(left)]
    equipment += [(name, control(250, 4 + 52 * k, 44, 48, 'LT')) for k, name in enumerate(right)]
    equipment += [(name, control(94 + 30 * k, 262, 24, 24, 'LT'))
                  for k, name in enumerate(['VisCape', 'VisHelm', 'VisCostume1', 'VisCostume2'])]
    equipment += [('ConfigEquipSets', control(6, 296, 110, 28, 'LT')), ('PvpItem', control(120, 296, 60, 28, 'LT')),
                  ('Gold', control(184, 296, 110, 28, 'LT'))]
    return [('Inventory-Bags', bags), ('Inventory-Equipment', equipment)]


FORMS.extend(inventory_forms())


def item_strings():
    """The names of the loopback server's item types (tests/support/
    GcLoopbackItems.h: a sword, chest armour, arrows), the item client's gold
    amounts (sk/item/cli/ItemCliNames.cpp) and the item quantity dialog's
    texts: its OK button and prompt as the game view opens it, and its Max
    button (sk/ui/game/GmItemSplit.cpp)."""
    return {
        37285: 'Sword', 37311: 'Chest Armour', 37313: 'Arrows',
        2960: '%num1% Gold', 2961: '%num1%',
        32942: 'Move', 32945: 'How many do you want to move?', 962: 'Max (%num1%)',
    }


STRINGS.update(item_strings())


def storage_strings():
    """The account storage, its material page, the weapon-set choice, the
    auxiliary, upgrade and aggregate windows and the salvage window
    (sk/ui/game/GmInvAccount.cpp, GmInvElementBag.cpp, GmInvEquipSet.cpp,
    GmInvAux.cpp, GmInvSalvage.cpp)."""
    texts = {
        795: 'Storage', 796: 'Deposit', 797: 'Deposit gold', 798: 'How much gold do you store?',
        799: 'Withdraw', 800: 'Withdraw gold', 801: 'How much gold do you take?', 18434: 'Pane %num1%',
        18435: 'Materials', 100279: 'Bonus pane',
        1161: 'Weapon sets', 1162: 'The weapon bar offers these sets:', 1163: 'Set %num1%',
        802: 'Waiting items', 803: 'Accept all', 843: 'All bags',
        39909: 'Upgrade', 52391: 'Apply %str1% to %str2%?',
        38526: 'Salvage', 38527: 'What do you take off %str1%?', 50580: 'Salvage one of %str1%?',
        51162: 'Salvage %str1% for its materials?', 38528: '%num1% percent: %str1%',
        52136: 'The item breaks down into its materials.', 44176: 'Materials',
        44177: 'Its upgrades are lost. Salvage the materials?',
    }
    for k, tip in enumerate([47760, 47761, 47762, 47763, 87534, 87535, 87536, 87537, 87538,
                             100282, 100283, 100284, 100285]):
        texts[tip] = 'Storage pane %d' % (k + 1)
    return texts


STRINGS.update(storage_strings())


def gold_strings():
    """The gold display's coin tips and label, the gold amount edit's tips
    and the gold amount dialog's Max button and the game view's gold drop
    question (sk/ui/controls/GmGold.cpp, sk/ui/game/GmGoldEdit.cpp,
    GmGoldSplit.cpp, GmViewGoldDrop.cpp)."""
    return {
        765: 'Gold', 766: 'Platinum', 31685: 'Gold', 963: 'Max (%str1%)',
        808: 'Drop', 809: 'How much gold do you drop?',
    }


STRINGS.update(gold_strings())


def trade_strings():
    """The trade window, its carts and its chat lines (sk/ui/game/GmTrade.cpp,
    GmTradeCart.cpp): the list separator, the prompt's
    buttons, the offer and accept captions, the partner's status lines and
    the exchange's report."""
    return {
        9: ', ', 19: 'Decline', 75295: '%str1%',
        1097: 'Offer', 1098: 'How many do you offer?',
        1099: 'Trade with %str1%', 1100: '%str1% gave you: %str2%', 1101: 'You gave %str1%: %str2%',
        1102: 'Change offer', 1103: '%str1% asks you to look at the offer.', 1104: "%str1%'s offer",
        1105: '%str1% is changing the offer (%num1% items)', 1106: 'Your offer', 1107: 'Submit offer',
        1108: '%str1% wants to trade with you.', 1109: 'View', 1110: 'Customised items: %str1%',
        1113: 'The trade was cancelled.', 40466: 'The offer was changed!',
        73528: '%str1% is putting an offer together (%num1% items)',
        77619: 'Items bound to you once traded: %str1%', 77620: 'Accept the trade?',
    }


STRINGS.update(trade_strings())

def dye_strings():
    """The dye window (sk/ui/game/GmDye.cpp): its title, Apply and the
    warnings in the order they are tested."""
    return {
        56399: 'Dye', 56283: 'Apply',
        56451: 'Drop an item to dye on the preview.', 56450: 'Drop a dye into a slot.',
        56400: 'Single-colour and mixed dyes do not mix.', 56453: 'The dyes are all the same colour.',
        56452: 'The item already has these colours.',
    }


STRINGS.update(dye_strings())


def dye_forms():
    """The dye window ("GmView-Dye": the four dye slots in a row, the preview
    below, the warning and the buttons at the foot)."""
    form = [('DefSize', '400,600')]
    form += [('Dye%d' % (k + 1), control(40 + 82 * k, 20, 52, 64, 'LT')) for k in range(4)]
    form += [('Preview', control(20, 100, 360, 400, 'LT')), ('MixWarning', control(20, 510, 360, 30, 'LB')),
             ('Apply', control(80, 550, 110, 30, 'LB')), ('Cancel', control(210, 550, 110, 30, 'LB'))]
    return [('GmView-Dye', form)]


FORMS.extend(dye_forms())


def stylist_strings():
    """The stylist window (sk/ui/game/GmHairStyle.cpp) and the mercenary
    roster (sk/ui/game/GmMercRoster.cpp): titles, labels, the cost lines
    and the chatter choices."""
    texts = {
        84433: 'Stylist', 84434: 'Hair style', 84435: 'Hair colour', 84436: 'Face', 84437: 'Skin colour',
        84438: 'Size', 84439: 'Change sex', 84440: 'Show headgear', 87740: 'Apply',
        87540: 'Makeovers left: %num1%   Sex changes left: %num2%', 87739: 'You have no makeovers left.',
        87541: 'This change costs one makeover.', 87542: 'This change costs one sex change.',
        87543: 'Spend one makeover on this look?', 87544: 'Spend one sex change on this look?',
        87741: 'You have no free unit for this change.',
        93655: 'Mercenaries', 93650: 'Store this character', 93651: 'Remove',
        93646: 'Type %str1% to remove this mercenary.', 93733: 'This character is already a mercenary.',
        93734: 'An empty mercenary slot.',
    }
    chatter = [93735, 93751, 93767, 93783, 93799, 93815, 93831, 93847, 93863, 93879, 93927, 93943, 93895, 93911]
    texts.update({text: 'Chatter %d' % k for k, text in enumerate(chatter)})
    return {k: v for k, v in texts.items() if k not in STRINGS}


STRINGS.update(stylist_strings())


def stylist_forms():
    """The stylist ("GmView-Hair": the four strips on the left, the preview on
    the right, the lines and buttons at the foot), its strips
    ("GmView-StylistOptions": the icons fill the strip) and the mercenary
    roster ("GmView-MercenaryRoster": the portraits along the top)."""
    hair = [('DefSize', '720,600')]
    for k, (label, picker) in enumerate([('StyleLabel', 'HairStylePicker'), ('ColorLabel', 'HairColorPicker'),
                                         ('FaceLabel', 'FacePicker'), ('SkinColorLabel', 'SkinColorPicker')]):
        hair += [(label, control(20, 20 + 110 * k, 400, 20, 'LT')), (picker, control(20, 40 + 110 * k, 400, 88, 'LT'))]
    hair += [('ScaleLabel', control(20, 460, 100, 20, 'LT')), ('SizeSlider', control(120, 460, 300, 20, 'LT')),
             ('Preview', control(440, 20, 260, 420, 'LT')), ('CheckboxGender', control(440, 450, 260, 20, 'LT')),
             ('CheckboxHelm', control(440, 475, 260, 20, 'LT')), ('InfoText', control(20, 490, 400, 20, 'LB')),
             ('CostText', control(20, 515, 400, 20, 'LB')), ('Random', control(330, 550, 110, 30, 'LB')),
             ('Apply', control(460, 550, 110, 30, 'LB')), ('Cancel', control(590, 550, 110, 30, 'LB'))]
    options = [('Icons', control(0, 0, 400, 88, 'LT'))]
    roster = [('DefSize', '720,560'), ('RosterPicker', control(20, 20, 680, 88, 'LT')),
              ('Preview', control(20, 120, 300, 380, 'LT')), ('InfoText', control(340, 120, 360, 60, 'LT')),
              ('SpinnerChatter', control(340, 200, 120, 30, 'LT')), ('CostText', control(470, 200, 230, 30, 'LT')),
              ('Random', control(340, 250, 200, 30, 'LT')), ('Apply', control(460, 510, 110, 30, 'LB')),
              ('Cancel', control(590, 510, 110, 30, 'LB'))]
    return [('GmView-Hair', hair), ('GmView-StylistOptions', options), ('GmView-MercenaryRoster', roster)]


FORMS.extend(stylist_forms())

def attribute_tip_strings():
    """The attribute rows' tooltips (sk/ui/game/GmTipCharAttrib.cpp)."""
    return {
        707: '%str1%: level %num1%', 708: '%str1%: level %num1% (%num2% with bonuses)',
        709: 'Lowering %str1% from %num2% to %num3% returns %num1% points.',
        710: ' Lowering it here takes effect at once.',
        711: 'Raising %str1% from %num2% to %num3% costs %num1% points.',
        712: ' You need %num1% more points to raise %str1%.',
    }


STRINGS.update(attribute_tip_strings())

def gold_forms():
    """The gold amount edit ("GmGoldEdit": platinum, its arrows and coin,
    then gold, its arrows and coin, in one row) and the gold amount dialog
    ("GmGoldSplit": the question, the edit, Max, then OK and Cancel)."""
    edit = [('DefSize', '220,32'),
            ('EditPlat', control(0, 2, 60, 28, 'LT')), ('SpinPlat', control(60, 2, 14, 28, 'LT')),
            ('IconPlat', control(76, 2, 28, 28, 'LT')),
            ('EditGold', control(110, 2, 48, 28, 'LT')), ('SpinGold', control(158, 2, 14, 28, 'LT')),
            ('IconGold', control(174, 2, 28, 28, 'LT'))]
    split = [('DefSize', '300,150'),
             ('TxtPrompt', control(10, 10, 280, 30, 'LTR')),
             ('GoldEdit', control(10, 46, 220, 32, 'LT')), ('BtnMax', control(236, 48, 54, 28, 'LT')),
             ('BtnOk', control(60, 110, 100, 30, 'LB')), ('BtnCancel', control(170, 110, 100, 30, 'LB'))]
    return [('GmGoldEdit', edit), ('GmGoldSplit', split)]


FORMS.extend(gold_forms())

def template_window_strings():
    """The template load and save windows' labels and result lines
    (sk/ui/game/templates/TemplatesLoadSave.cpp, TemplatesActions.cpp)."""
    return {
        50491: 'Load', 50492: 'Save', 50801: 'Name:', 59046: 'Refresh', 59775: 'Open',
        50525: 'Load equipment template', 50526: 'Load skill template',
        50530: 'Save equipment template', 50531: 'Save skill template',
        54245: 'equipment', 54246: 'skill',
        50524: '%str1% now uses the %str2% template "%str3%".',
        54096: 'The %str2% template "%str3%" holds no template.',
        54097: 'The %str2% template "%str3%" could not be read.',
        54098: 'The %str2% template "%str3%" could not be applied to %str1%.',
        50529: 'Saved the %str1% template "%str2%".',
        54103: 'The %str1% template "%str2%" could not be written.',
        54104: 'The %str1% template "%str2%" could not be saved: the name is not allowed.',
        54099: '%str1% has left: no template can be applied.',
        55528: '%str1% has left: there is nothing to save.',
        58903: 'Equipment of %str1%', 58904: 'Skills of %str1%',
    }


STRINGS.update(template_window_strings())

def template_window_forms():
    """The template load window ("TemplatesLoad": the folder list, the
    selected template's summary, then the bottom row of refresh, apply or
    open, and close) and the save window ("TemplatesSave": the summary of what
    is saved, the list, the name row, then the same bottom row)."""
    load = [('DefSize', '360,380'),
            ('List', control(8, 8, 344, 190, 'LTRB')),
            ('Summary', control(8, 204, 344, 126, 'LRB')),
            ('BtnRefresh', control(8, 340, 100, 30, 'LB')),
            ('BtnApply', control(144, 340, 100, 30, 'RB')), ('BtnOpen', control(144, 340, 100, 30, 'RB')),
            ('BtnClose', control(252, 340, 100, 30, 'RB')),
            ('TxtWarning', control(8, 8, 344, 24, 'LTR'))]
    save = [('DefSize', '360,400'),
            ('Summary', control(8, 8, 344, 110, 'LTR')),
            ('List', control(8, 124, 344, 184, 'LTRB')),
            ('TxtName', control(8, 318, 60, 28, 'LB')), ('EditName', control(72, 318, 280, 28, 'LRB')),
            ('BtnRefresh', control(8, 360, 100, 30, 'LB')),
            ('BtnSave', control(144, 360, 100, 30, 'RB')), ('BtnOpen', control(144, 360, 100, 30, 'RB')),
            ('BtnClose', control(252, 360, 100, 30, 'RB')),
            ('TxtWarning', control(8, 8, 344, 24, 'LTR'))]
    return [('TemplatesLoad', load), ('TemplatesSave', save)]


FORMS.extend(template_window_forms())


def template_manage_strings():
    """The template summary, list, code windows and manager: labels, the
    attribute line and the result lines of delete and rename
    (sk/ui/game/templates/TemplatesSummary.cpp, TemplatesCode.cpp,
    TemplatesManage.cpp, TemplatesActions.cpp)."""
    return {
        47348: '%num1% %str1%',
        47349: 'This template holds no template.', 47350: 'This template could not be read.',
        47351: 'This template file could not be opened.',
        54100: 'The %str1% template "%str2%" could not be deleted.',
        54101: 'The %str1% template "%str2%" was not deleted.',
        54102: 'Deleted the %str1% template "%str2%".',
        54202: 'Delete', 54203: 'Manage templates', 54205: 'Equipment', 54206: 'Skills',
        54455: 'Load template', 54456: 'Manage templates', 54457: 'Save template',
        59953: 'Code', 59954: 'Link in chat', 59955: 'Equipment of %str1%', 59956: 'Code:',
        63266: 'Rename', 63267: 'New name:', 63268: 'Rename "%str1%"',
        63269: 'Renamed the %str1% template "%str2%" to "%str3%".',
        63270: 'The %str1% template "%str2%" could not be renamed.',
    }


STRINGS.update(template_manage_strings())

def start_menu_strings():
    """The start menu's bar, its items' labels and the HUD's notices
    (sk/ui/game/GmStartMenu.cpp, GmStartMenuBar.cpp, GmLevelProgress.cpp)."""
    return {
        842: 'Menu', 844: 'Attributes', 35893: 'Skills', 78943: 'Skills and heroes', 846: 'Leave', 847: 'Friends',
        848: 'Guild', 69098: 'Help', 850: 'World map', 851: 'Map', 852: 'Observe', 853: 'Stop observing',
        854: 'Options', 855: 'Party', 47732: 'Party search', 856: 'Quest log', 1151: 'Score chart',
        821: 'Level %num1%', 822: 'Attribute points to spend',
        100950: 'Shrines claimed', 100951: 'Claim the three shrines of the loopback field',
    }


STRINGS.update(start_menu_strings())


def announce_strings():
    """The completion display's rewards and goals, the floating labels' and
    arrival labels' texts and the match-up's rating lines (sk/ui/game/
    GmQuestComplete.cpp, GmLabel.cpp, GmMatch.cpp); 100952 and 100953 are the
    loopback server's label (tests/support/GcLoopbackAnnounce.h)."""
    return {
        1237: 'Reward: %num1% experience', 61802: 'Reward: %num1% experience and %num2% gold',
        64899: 'Reward: %num1% experience and %num3% skill points',
        61803: 'Reward: %num1% experience, %num2% gold and %num3% skill points',
        1235: 'Primary objective complete', 1236: 'Bonus objective complete', 33631: 'Mission rewards:',
        33630: '%str1%: %num1% experience, %num2% gold, %num3% points',
        33632: '%str1% in %str2%: %num1% experience, %num2% gold, %num3% points',
        531: 'Rating %str1%, standing %num1%', 61746: 'Arena rating %str1%, standing %num1%', 537: 'Unrated',
        819: 'Outpost', 23681: 'Explorable area', 23682: 'Mission', 510: '%str1% [%str2%]',
        33061: '%str1%, held by %str2%',
        100952: 'The shrines are yours', 100953: 'Loopback field',
    }


STRINGS.update(announce_strings())


def promotion_strings():
    """The promotion window's texts (sk/ui/game/GmPromotion.cpp) that the
    loopback server's notice shows (tests/support/GcLoopbackPromotion.h):
    row 0's name and the flagged notice; the row's second text is the
    store's 73491."""
    return {
        91: 'Account upgrade', 92: 'Character slot',
        83571: 'Offer %num1%: %str1%. %str2%',
        81954: 'Offer %num1%: %str1%, ends in %str2%', 81955: 'Offer %num1%: %str1%. %str2%',
        81953: 'Offer %num1%: %str1% until %str2% (%str3% left)',
        82406: '%str1%', 82765: 'Click for details.',
    }


STRINGS.update(promotion_strings())


def deck_builder_strings():
    """The deck builder's title, label, attribute header, notices and
    description rows (sk/ui/game/GmDeckBuilder.h); the empty row's link 1
    turns the deck mode on."""
    return {
        35886: 'Skills and attributes', 78942: 'Skills', 44160: 'Skills of %str1%', 44161: 'Secondary profession',
        44162: '%str1%/%str2%', 43670: 'No skills to show.',
        43669: 'Skills can only be changed in towns and outposts.', 78941: 'Skills cannot be changed in this mission.',
        57737: 'Attributes: %num1% of %num2% points left', 58889: '%str1%<br>%str2%',
        58888: 'Empty slot. <a=1>Choose a skill</a>', 78940: 'Empty slot.',
        82871: 'A sealed deck is dealt for this mission.',
    }


STRINGS.update(deck_builder_strings())


def party_member_strings():
    """The party window's member entries, mode toggle, invitation panel and
    minions (sk/ui/game/party: PtEntries, PtMode, PtJoin, PtMinions,
    PtHeroAdd)."""
    return {
        61769: 'Hard mode', 64897: 'Normal mode', 68602: 'Invite', 1219: 'Accept', 1220: 'Decline',
        65933: 'Ready', 68603: 'Not ready', 88052: 'Minions', 94075: 'Spirits',
        50539: 'Add a hero...', 1222: '%str1% %str2%',
        2729: '%str1%',   # a player's name as the character client codes it
    }


STRINGS.update(party_member_strings())

def trade_forms():
    """The game view's trade layouts ("GmView-Trade": the trade window on the
    left and the inventory beside it; "GmView-Trade-Prompt": the invitation
    in the middle)."""
    return [('GmView-Trade', [('DefSize', '800,600'), ('DlgTrade', control(10, 60, 390, 480, 'LT')),
                              ('Inventory', control(410, 60, 380, 480, 'LT'))]),
            ('GmView-Trade-Prompt', [('DefSize', '800,600'), ('DlgTrade', control(250, 220, 300, 140, ''))])]


FORMS.extend(trade_forms())

def vendor_strings():
    """The vendor window (sk/ui/game/vendor): the pages' tab titles, the buy
    page's texts, the quantity label and the refusal texts by reason."""
    return {
        58765: 'Account name', 964: 'Buy', 968: 'Collect', 972: 'Craft', 977: 'Customize', 980: 'Guild services',
        1008: 'Faction', 1023: 'Register guild', 1036: 'Guild cape', 1038: 'Learn skills', 1045: 'Sell',
        1049: 'Trader', 1056: 'Sell to trader', 36206: 'Heroes', 1071: 'Unlock items', 1077: 'Unlock skills',
        965: 'Pick an item and how many you want.', 967: 'Exit', 1043: 'Your gold:', 1044: 'Quantity',
        1046: 'Pick an item of yours to sell.', 36303: 'Sell %str1%? It is worn or customised.',
        58771: 'That name is not available.', 58770: 'That name is already taken.',
        1033: 'That guild name or tag is taken.', 1083: 'You cannot afford that.',
        1084: 'The merchant cannot do that now.', 1085: 'Your inventory is full.', 1086: 'That item is not offered.',
        1087: 'That item cannot be sold.', 1088: 'You are too far away.', 1089: 'You are not in a guild.',
        1090: 'Your guild rank does not allow that.', 1091: 'That is already unlocked.',
        1092: 'You do not have enough points.', 1093: 'That is not available to this character.',
        1055: 'The trader has no more of that.', 1064: 'The quote has run out.', 1035: 'Your guild has a cape already.',
        1034: 'The guild tag %str1% is taken.',
    }


STRINGS.update(vendor_strings())


def guild_vendor_strings():
    """The vendor's account and guild pages (sk/ui/game/vendor/VnAcctNameSet.cpp,
    VnGuild*.cpp): the account name, the registration form, the guild
    services with their names and descriptions, the faction page's titles and
    status lines, and the tabard editor."""
    services = {
        986: 'Guild hall', 988: 'Merchant', 990: 'Storage', 992: 'Rune trader', 994: 'Dye trader',
        996: 'Skill trainer', 998: 'Crafter', 1000: 'Emissary', 1002: 'Healer', 1004: 'Banker',
        1006: 'Scribe', 79112: 'Armorer', 79113: 'Sells armor to guild members.', 79114: 'Weaponsmith',
        79115: 'Sells weapons to guild members.', 79116: 'Banner', 79117: 'Flies the guild colours in the hall.',
    }
    for name in range(987, 1008, 2):
        services[name] = 'A service for the guild hall.'
    texts = {
        34: 'Random', 58766: 'Set', 58767: 'Pick the character name to show as your account name.',
        58768: 'Type %str1% again to make it your account name.', 58769: 'Your account name is now %str1%.',
        63278: '(current)', 1025: 'Guild name', 1026: 'Guild tag', 1032: 'You are a member of %str1%.',
        981: 'Owned', 982: 'Buy', 983: '%str1% costs %str2% more than you have.', 984: 'Your guild owns %str1%.',
        985: 'Guild services', 1834: 'Your guild now has %str1%.', 1009: 'Your character name',
        1010: 'Give', 1027: 'Design the cape your guild wears.', 1028: 'Pattern', 1029: 'Emblem',
        1030: 'Background', 1031: 'Pattern colour', 1037: 'You must belong to a guild to design its cape.',
    }
    status = ('You can give %num3% points to %str2%.', 'You are sworn to the other side.',
              'You need at least 2500 points (you have %num2%).', 'Your alliance does not serve this faction.',
              'You have %num2% of %num3% points.', 'You are not in a guild.')
    # Per faction: its status lines (eligible, allegiance, few, alliance,
    # short, no guild), then its title, confirmation title and text.
    for ids, title, confirm, text in (((1011, 1013, 1014, 1015, 1016, 1017), 1012, 1021, 1020),
                                      ((31190, 31191, 31192, 31193, 31194, 31195), 1018, 1022, 1019)):
        texts.update(zip(ids, status))
        texts[title] = 'Give %num1% points for %num2% standing'
        texts[confirm] = 'Confirm the gift'
        texts[text] = 'Type %str1% to give for %str2%.'
    texts.update(services)
    return texts


STRINGS.update(guild_vendor_strings())


def unlock_strings():
    """The trainer's and the unlock pages (sk/ui/game/vendor/VnLearnSkill.cpp,
    VnUnlock*.cpp): buttons, help, prices, the reward points panel, the free
    account unlocks' summary and the account unlock types' names."""
    return {
        1039: 'Learn', 1047: 'Cost: %str1%', 2507: '%num1% skill point', 58900: '%str1% and %str2% skills',
        58901: '%str1% skills', 1070: 'Reward points: %num1%', 1074: 'Free: uses %num1% %str1%',
        1075: 'Price: %num1% reward points', 1080: 'Free: uses %num1% %str1%', 1081: 'Price: %num1% reward points',
        1065: '%num1% x %str1%', 1066: 'Free unlocks left: %str1%', 1067: '%str1% and %str2%',
        1068: '%str1%, %str2%', 1069: '%str1% and %str2%', 2074: 'skill unlock', 2075: 'elite skill unlock',
        2076: 'upgrade unlock', 2077: 'weapon upgrade unlock', 78987: 'item unlock', 1078: 'Unlock',
        1079: 'Pick a profession, then a skill to unlock for every character of the account.',
        58902: '%str1% skills', 54517: 'Pick a hero to unlock for the account.', 35046: 'Unlock',
        54516: 'Price: %num1% reward points', 54559: '%str1% is unlocked already.', 56262: '%str1% (%str2%)',
        1076: 'Unlocked',
    }


STRINGS.update(unlock_strings())


def vendor_forms():
    """The vendor pages and their entries (sk/ui/game/vendor/VnBuy.cpp,
    VnItem.cpp): the buy page's help at the top, the merchant's list, the
    selected item's detail under it and the gold and buttons at the bottom;
    an entry's icon on the left, its name beside it and its price on the
    right; the quantity editor's label, edit and spinner in a row. The
    sizes are the pages' and entries' measures."""
    buy = [('DefSize', '360,420'),
           ('TxtHelp', control(8, 4, 344, 32, 'LTR')),
           ('ListItems', control(8, 40, 344, 228, 'LTRB')),
           ('Detail', control(8, 272, 344, 100, 'LRB')),
           ('TxtGold', control(8, 384, 80, 20, 'LB')),
           ('GoldInv', control(90, 384, 110, 20, 'LB')),
           ('BtnBuy', control(212, 378, 68, 30, 'RB')),
           ('BtnExit', control(284, 378, 68, 30, 'RB'))]
    entry = [('DefSize', '320,44'),
             ('Selection', control(0, 0, 320, 44, 'LTRB')),
             ('ImgItem', control(2, 2, 40, 40, 'LT')),
             ('TxtName', control(48, 4, 180, 36, 'LTR')),
             ('Gold', control(232, 12, 84, 20, 'RT'))]
    detail = [('DefSize', '344,100'),
              ('Selection', control(0, 0, 344, 100, 'LTRB')),
              ('ImgItem', control(2, 2, 40, 40, 'LT')),
              ('TxtName', control(48, 2, 292, 20, 'LTR')),
              ('TxtDesc', control(48, 24, 292, 40, 'LTR')),
              ('QuantityEdit', control(48, 70, 160, 26, 'LB')),
              ('Gold', control(220, 72, 120, 20, 'RB'))]
    quantity = [('DefSize', '160,26'),
                ('TxtLabel', control(0, 3, 70, 20, 'LT')),
                ('Edit', control(72, 0, 60, 26, 'LT')),
                ('Spinner', control(134, 0, 24, 26, 'LT'))]
    return [('VnBuy', buy), ('VnBuy-Item', entry), ('VnItem', entry), ('VnBuy-Item-Detail', detail),
            ('VnItem-Detail', detail), ('VnQuantity', quantity)]


FORMS.extend(vendor_forms())


def item_unlock_page():
    """The item unlock page (sk/ui/game/vendor/VnUnlockItem.cpp): its button,
    help and the section of components for any profession; its entries are
    the buy page's without the price, the "Unlocked" tag at the right."""
    strings = {1072: 'Unlock', 1073: 'Pick an item type, then a component to unlock for the account.',
               61766: 'Any profession'}
    known = dict(FORMS)
    tag = [('TxtTag', control(232, 12, 84, 20, 'RT'))]
    entry = [f for f in known['VnBuy-Item'] if f[0] != 'Gold']
    detail = [f for f in known['VnBuy-Item-Detail'] if f[0] not in ('Gold', 'QuantityEdit')]
    forms = [('VnUnlockItem-Item', entry), ('VnUnlockItem-Item-Detail', detail),
             ('VnUnlockItem-Item-Unlocked', entry + tag), ('VnUnlockItem-Item-Unlocked-Detail', detail + tag)]
    return strings, forms


STRINGS.update(item_unlock_page()[0])
FORMS.extend(item_unlock_page()[1])


def customize_page():
    """The customisation page (sk/ui/game/vendor/VnCustomize.cpp): the sell
    page's layout with Customize for Sell; its entries are the buy page's,
    the "Customised" tag where the list form had the price."""
    strings = {977: 'Customize', 978: 'Pick an item to bind to this character.', 979: 'Customized'}
    known = dict(FORMS)
    entry = [f for f in known['VnBuy-Item'] if f[0] != 'Gold'] + [('TxtCustomized', control(232, 12, 84, 20, 'RT'))]
    detail = [f for f in known['VnBuy-Item-Detail'] if f[0] != 'QuantityEdit']
    page = [(name, box) for name, box in known.get('VnSell', []) if name not in ('BtnSell',)]
    page.append(('BtnCustomize', control(212, 378, 68, 30, 'RB')))
    return strings, [('VnCustomize', page), ('VnCustomize-Item', entry), ('VnCustomize-Item-Detail', detail)]


def vendor_page_strings():
    """The vendor's inventory panel, sell, trader, crafter and collector pages
    (sk/ui/game/vendor/VnInventory.cpp, VnSell.cpp, VnTrade.cpp, VnCraft.cpp,
    VnCollect.cpp)."""
    return {
        1041: '%str1% (nothing here)', 1042: 'Equipped', 1050: 'Ask for a price', 1051: 'Pick an item to buy.',
        1052: 'Ask the trader for a price first.', 1053: 'Price:', 1054: 'Ask', 1057: 'Ask for a price',
        1058: 'Pick an item to sell.', 1059: 'Ask the trader what it pays first.', 1062: 'Pays:', 1063: 'Ask',
        969: '%num1% more %str1% needed', 970: 'Trade in', 971: 'Take', 973: '%str1%',
        974: '%str1% (%num1% missing)', 975: 'Pick a product and how many.', 976: 'That takes too many stacks.',
        2506: '%num1% %str1%', 54505: '%str1%', 54506: '%str1% or %str2%', 69952: 'skill points',
    }


STRINGS.update(vendor_page_strings())


def vendor_page_forms():
    """The sell, trader and crafter pages: the help at the top, the player's
    inventory (or the list) in the middle, the detail (or the quote) and the
    buttons at the bottom; the inventory panel's gold and bag buttons over
    its list. Their entries are the buy page's with the quantity and the
    trader's price texts added."""
    known = dict(FORMS)
    top = [('DefSize', '360,420'), ('TxtHelp', control(8, 4, 344, 28, 'LTR'))]
    exit_button = [('BtnExit', control(284, 378, 68, 30, 'RB'))]

    def middle(name):
        return [(name, control(8, 34, 344, 236, 'LTRB'))]

    def band(name):
        return [(name, control(8, 272, 344, 100, 'LRB'))]

    def action(name):
        return [(name, control(212, 378, 68, 30, 'RB'))]

    def gold(label):
        return [(label, control(8, 384, 80, 20, 'LB')), ('GoldInv', control(90, 384, 110, 20, 'LB'))]

    quote = band('QuoteBackground') + band('ItemDetail') + [
        ('TxtHelpQuote', control(16, 280, 200, 40, 'LB')),
        ('BtnRequestQuote', control(224, 290, 120, 30, 'RB'))]
    sell = top + middle('PlayerInventory') + band('ItemDetail') + action('BtnSell') + exit_button
    trade_buy = top + middle('ListItems') + quote + gold('TxtGoldLabel') + action('BtnBuy') + exit_button
    trade_sell = top + middle('PlayerInventory') + quote + action('BtnSell') + exit_button
    craft = top + middle('ListItems') + band('Detail') + gold('TxtGold') + action('BtnCraft') + exit_button
    inventory = [('DefSize', '344,236'),
                 ('TxtGold', control(0, 0, 80, 20, 'LT')),
                 ('GoldInv', control(82, 0, 110, 20, 'LT')),
                 ('BagSelect', control(0, 22, 192, 32, 'LT')),
                 ('ListItems', control(0, 56, 344, 180, 'LTRB'))]
    entry = known['VnItem'] + [('TxtQuantity', control(190, 12, 40, 20, 'RT')),
                               ('TxtGoldLabel', control(232, 2, 84, 18, 'RT')),
                               ('TxtGoldUnknown', control(232, 22, 84, 18, 'RT'))]
    detail = known['VnItem-Detail']
    return [('VnSell', sell), ('VnPlayerInventory', inventory), ('VnTradeBuy', trade_buy),
            ('VnTradeSell', trade_sell), ('VnCraft', craft),
            ('VnSell-Item', entry), ('VnTradeBuy-Item', entry), ('VnTradeSell-Item', entry),
            ('VnTradeSell-Item-NonStackable', entry), ('VnSell-Item-Detail', detail),
            ('VnTradeBuy-Item-Detail', detail), ('VnTradeSell-Item-Detail', detail)]


FORMS.extend(vendor_page_forms())
STRINGS.update(customize_page()[0])
FORMS.extend(customize_page()[1])


def blurb_forms():
    """The notice blurb's queue (child 94, "Blurb") on the left under the
    party window, clear of the compass and the chat, and the unlock blurbs'
    queue (child 97, "UnlockBlurb") at the top centre of the game view's
    pop-ups."""
    return [('Blurb', control(10, 260, 330, 200, 'LT'))], [('UnlockBlurb', control(250, 90, 300, 140, 'T'))]


dict(FORMS)['GmView'].extend(blurb_forms()[0])
dict(FORMS)['GmView-Popup'].extend(blurb_forms()[1])


def blurb_and_cinematic_strings():
    """The notice and unlock blurbs, the bundle button, the cinematic layer's
    skip button and opening label, and the performance figures
    (sk/ui/game/GmUnlockBlurb.cpp, GmBundle.cpp, GmCinematicEffects.cpp, GmPerf.cpp)."""
    return {
        755: 'Skip', 756: 'Skip: %num1% of %num2%', 47340: 'The story continues', 47341: 'Watch what unfolds.',
        1115: 'Prims %num1%  FPS %num2%  Net %num3% B/s', 1864: '%str1% %str2%',
        762: 'Drop the bundle',
        55785: 'Hero unlocked', 55786: 'You unlocked the hero %str1%.',
        1154: 'Reward unlocked', 1155: 'Mission unlocked', 1156: 'Skill unlocked',
        1157: 'You unlocked %str1%.', 1158: 'You unlocked the mission %str1%.', 1159: 'You unlocked the skill %str1%.',
    }


STRINGS.update(blurb_and_cinematic_strings())


def guild_window_strings():
    """The guild window's texts (sk/ui/game/guild): the heading, pages,
    status line, roster categories and statuses, the message of the day,
    history, invitations, alliance and the transactions' results. Ids that
    other windows already named keep their text."""
    return {
        510: '%str1% [%str2%]', 512: 'Leave Guild Hall', 533: 'Alliance', 534: 'Invitations', 535: 'Roster',
        536: 'Status', 537: 'None', 31242: 'Rating %num1% - Points %num2% - Rank %num3% - %str1% - %str2% - %str3%',
        491: 'Busy', 492: 'Away', 493: 'Offline', 494: 'Online', 36697: 'Leader', 36699: 'Officers',
        36696: 'Members', 35881: 'Invited', 36692: 'Guests', 35880: '%str1% (%num1%/%num2%)', 33692: '%str1% (%num1%)',
        515: 'Invite a guest to the guild hall:', 516: 'Invite a new member:', 36693: 'Officers invite new members.',
        36694: 'Officers invite guests.', 36695: 'A guild hall is needed to invite guests.',
        580: 'Message of the Day', 579: 'By %str1%', 578: 'Editing the message...', 577: 'Guild History',
        31279: '%str1%  %str2%', 517: 'Alliance invitations', 530: 'Guest invitations', 27727: 'Guild invitations',
        518: 'Travel', 528: 'Accept', 529: 'Decline', 522: 'From %str1% on %str2%', 519: '%num1% hours left',
        520: '%num1% minutes left', 526: 'Create a guild', 527: 'Guild registrars in the towns found new guilds.',
        504: 'Alliance leader', 505: 'Alliance members', 506: 'Invited guilds', 507: 'Remove', 508: 'Travel to hall',
        509: 'Cancel invitation', 565: 'Leave alliance', 34456: 'Faction points: %num1%', 566: 'Joined %str1%',
        31678: 'Invited %str1%', 523: 'Invite %str2% to the alliance for %str1%?',
        524: 'Invite %str2% as a guest for %str1%?', 525: 'Invite %str2% to the guild for %str1%?',
        28231: 'You need %str1% more to invite %str2%.', 28232: 'You need %str1% more to invite %str2%.',
        28233: 'You need %str1% more to invite %str2%.', 1840: '%str1% was invited as a guest.',
        1841: '%str1% was invited to join the guild.', 1845: 'You joined the guild.',
        1846: 'Your guild joined the alliance.', 617: '%str1% failed for %str2% (error %num1%).',
        625: '%str1% cannot be invited now.', 613: 'Remove %str1% from the guild?', 612: 'Remove %str1% from the alliance?',
        597: 'Leave the alliance?', 1850: 'Cancel the invitation of %str1%?', 562: 'Remove from guild',
        568: 'Promote to officer', 600: 'Invite member', 598: 'Invite guest', 599: 'Invite guild', 1848: '%str1% left the alliance.',
        1849: '%str1% was removed from the guild.', 27939: 'The invitation of %str1% was cancelled.',
    }


STRINGS.update({k: v for k, v in guild_window_strings().items() if k not in STRINGS})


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


def framed_art(width, height, border, fill, edge=2, margins=(0, 0, 0, 0)):
    """Nine-grid art: a border edge pixels wide around a filled middle, inside
    transparent margins (left, top, right, bottom) for art drawn over a
    rectangle larger than its frame."""
    left, top, right, bottom = margins

    def pixel(x, y):
        if not (left <= x < width - right and top <= y < height - bottom):
            return None
        inside = left + edge <= x < width - right - edge and top + edge <= y < height - bottom - edge
        return fill if inside else border
    return atex(width, height, pixel)


def swatch_art():
    """The colour picker's swatches, 4 images of 32 x 32 in a 128 x 32 strip:
    0 the plain frame, 1 unused, 2 the highlighted frame, 3 the light grey
    base that each colour tints, inside the frame's edge."""
    def pixel(x, y):
        image, u = x // 32, x % 32
        edge = min(u, y, 31 - u, 31 - y)
        if image == 0:
            return (150, 130, 90) if edge < 2 else None
        if image == 2:
            return (250, 220, 140) if edge < 2 else None
        if image == 3:
            return (200, 200, 200) if edge >= 3 else None
        return None
    return atex(128, 32, pixel)


def check_art():
    """The check box images, 6 of 21 x 21 in a 128 x 32 strip: unchecked,
    unchecked pushed, checked, checked pushed, disabled checked, disabled
    unchecked; a box with a filled mark when checked."""
    looks = [(False, (200, 200, 210)), (False, (255, 255, 255)), (True, (200, 200, 210)),
             (True, (255, 255, 255)), (True, (110, 110, 110)), (False, (110, 110, 110))]

    def pixel(x, y):
        k = x // 21
        if k >= len(looks) or y >= 21:
            return None
        checked, color = looks[k]
        cx, cy = x % 21, y
        if 3 <= cx <= 17 and 3 <= cy <= 17:
            if cx in (3, 17) or cy in (3, 17):
                return color
            return color if checked and 7 <= cx <= 13 and 7 <= cy <= 13 else (30, 32, 40)
        return None
    return atex(128, 32, pixel)


ARROW = [
    'O', 'OO', 'OWO', 'OWWO', 'OWWWO', 'OWWWWO', 'OWWWWWO', 'OWWWWWWO', 'OWWWWWWWO', 'OWWWWWWWWO',
    'OWWWWWOOOOO', 'OWWOWWO', 'OWO.OWWO', 'OO..OWWO', 'O....OWWO', '.....OWWO', '......OO',
]


def footprint_art():
    """The footprint atlas: 4 columns by 2 rows of 32 x 32 cells, each a sole
    (an ellipse with a heel) on mid-grey ground, which the prints' material
    (2 x print x ground) leaves as it is; row 0 dark prints, row 1 light
    ones. Columns 0-1 and 2-3 are two pairs of feet."""
    def pixel(x, y):
        cx, cy = x % 32, y % 32
        dx, dy = (cx - 16) / 7.0, (cy - 12) / 10.0
        heel = ((cx - 16) / 5.0) ** 2 + ((cy - 25) / 5.0) ** 2 <= 1.0
        if dx * dx + dy * dy > 1.0 and not heel:
            return (128, 128, 128)
        shade = 10 if (x // 32) % 2 else 0
        return (70 + shade, 52 + shade, 36) if y < 32 else (170 + shade, 160 + shade, 140)
    return atex(128, 64, pixel)


def shadow_blob_art():
    """The round shadow under a character, as the silhouettes are drawn: a
    white disc fading to black at its rim, black around it."""
    def pixel(x, y):
        r = (((x - 31.5) / 30.0) ** 2 + ((y - 31.5) / 30.0) ** 2) ** 0.5
        v = int(round(255 * max(0.0, min(1.0, (1.0 - r) / 0.4))))
        return (v, v, v)
    return atex(64, 64, pixel)


def footprint_bump_art():
    """The footprints' bump atlas, cell by cell as the plain one: each sole
    a hollow whose normals (rgb: u right, v down, z out of the ground) lean
    in towards its middle; flat, transparent ground around it."""
    def pixel(x, y):
        cx, cy = x % 32, y % 32
        dx, dy = (cx - 16) / 7.0, (cy - 12) / 10.0
        hx, hy = (cx - 16) / 5.0, (cy - 25) / 5.0
        if dx * dx + dy * dy <= 1.0:
            nx, ny = -dx * 0.6, -dy * 0.6
        elif hx * hx + hy * hy <= 1.0:
            nx, ny = -hx * 0.6, -hy * 0.6
        else:
            return None
        nz = (1.0 - min(nx * nx + ny * ny, 1.0)) ** 0.5
        return tuple(int(round((c * 0.5 + 0.5) * 255)) for c in (nx, ny, nz))
    return atex(128, 64, pixel)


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
    module = tool_module('gen_builtin_font', 'gen-builtin-font.py')
    return module.glyph_streams(2)


FONT_GLYPHS = font_glyphs()

# --- Agreements ------------------------------------------------------------------------
# The agreement text of each territory whose agreement has a version (one
# file serves every language): UTF-16 with its byte-order mark.

AGREEMENT_FIRST_FILE, AGREEMENT_TERRITORIES = 260000, 4
AGREEMENT = (
    'Terms of Use (development text)\n\n'
    'This is the placeholder agreement of the development archive. A release '
    'build shows the agreement of the player\'s region in its place.\n\n'
    '1. You play with an account of your own and keep its password to yourself.\n'
    '2. You treat the other players with respect.\n'
    '3. You do not use programs that play for you or change the game.\n\n'
    'Accept to go on to your characters; decline to return to the login screen.')


def agreement_file():
    return '\ufeff'.encode('utf-16-le') + AGREEMENT.encode('utf-16-le')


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
    (134710, 'dialog frame without a title: 128 x 128 nine-grid, drawn 3, 12, 3, 5 beyond the frame',
     framed_art(128, 128, (150, 130, 90), (28, 30, 40), edge=3, margins=(3, 12, 3, 5))),
    (134716, 'edit box frame: 32 x 16 nine-grid', framed_art(32, 16, (110, 110, 120), (20, 22, 28))),
    (134717, 'edit box frame with the key focus: 32 x 16 nine-grid',
     framed_art(32, 16, (210, 180, 110), (26, 28, 36))),
    (134705, 'button: 32 x 32 nine-grid', framed_art(32, 32, (160, 140, 100), (60, 62, 80))),
    (134702, 'default button: 32 x 32 nine-grid', framed_art(32, 32, (210, 180, 110), (70, 72, 96))),
    (134704, 'button pressed: 32 x 32 nine-grid', framed_art(32, 32, (160, 140, 100), (40, 42, 56))),
    (195338, 'default button pressed: 32 x 32 nine-grid', framed_art(32, 32, (210, 180, 110), (44, 46, 62))),
    (134703, 'button disabled: 32 x 32 nine-grid', framed_art(32, 32, (90, 90, 96), (44, 44, 50))),
    (134707, 'small button disabled: 32 x 32 nine-grid', framed_art(32, 32, (90, 90, 96), (44, 44, 50))),
    (134708, 'small button pressed: 32 x 32 nine-grid', framed_art(32, 32, (160, 140, 100), (40, 42, 56))),
    (134709, 'small button: 32 x 32 nine-grid', framed_art(32, 32, (160, 140, 100), (60, 62, 80))),
    (134700, 'glow under the mouse: 32 x 32', flat_art(32, 32, (32, 32), [(40, 40, 56)])),
    (134699, 'check box: 6 of 21 x 21', check_art()),
    (134713, 'drop list: 128 x 32 nine-grid', framed_art(128, 32, (110, 110, 120), (20, 22, 28))),
    (134715, 'drop list open: 128 x 32 nine-grid', framed_art(128, 32, (210, 180, 110), (26, 28, 36))),
    (300838, 'drop list disabled: 128 x 32 nine-grid', framed_art(128, 32, (70, 70, 76), (20, 22, 28))),
    (134714, 'drop list popup: 32 x 32 nine-grid', framed_art(32, 32, (110, 110, 120), (20, 22, 28))),
    # The loading screen: its banner, band, default loading art (1024 x 512,
    # shown as 1024 x 768) and the picture's second layer (white: no change).
    (205453, 'loading banner: 1024 x 128', framed_art(1024, 128, (90, 78, 56), (20, 20, 28), edge=4)),
    (205455, 'loading band: 1024 x 256', framed_art(1024, 256, (150, 130, 90), (36, 32, 30), edge=8)),
    (134761, 'loading art: 1024 x 512', framed_art(1024, 512, (150, 130, 90), (40, 56, 72), edge=16)),
    (132626, 'loading picture layer: 16 x 16', flat_art(16, 16, (16, 16), [(255, 255, 255)])),
    (175123, 'colour swatches: 4 of 32 x 32', swatch_art()),
    (164307, 'card body: 64 x 64', flat_art(64, 64, (64, 64), [(96, 84, 64)])),
    (164397, 'card border glow: 64 x 16', flat_art(64, 16, (16, 16), [(120, 70, 10), (80, 40, 5)] * 2)),
    (164398, 'plain card: 128 x 128', framed_art(128, 128, (150, 130, 90), (40, 44, 60), edge=6)),
    (200570, 'character select strip: 256 x 128', flat_art(256, 128, (256, 128), [(28, 26, 30)])),
    (296984, 'info card background: 128 x 128', framed_art(128, 128, (120, 104, 72), (22, 24, 32), edge=4)),
] + [(file_id, 'character card region art: 128 x 128', flat_art(128, 128, (128, 128), [colour]))
     for file_id, colour in ((164400, (60, 80, 60)), (164402, (80, 70, 50)), (164404, (50, 50, 70)),
                             (164406, (70, 90, 60)), (164408, (90, 60, 50)), (164410, (60, 70, 90)),
                             (164412, (80, 80, 80)), (164414, (90, 80, 60)), (164416, (60, 90, 90)),
                             (164418, (70, 60, 80)), (164420, (50, 70, 50)), (164422, (90, 90, 60)),
                             (256670, (60, 60, 60)), (256672, (70, 70, 50)), (256674, (50, 60, 70)),
                             (256676, (80, 60, 60)), (256678, (60, 80, 80)), (283980, (80, 50, 70)),
                             (283982, (70, 80, 50)), (283984, (50, 80, 70)), (283986, (80, 70, 80)),
                             (293931, (70, 70, 90)))] + [
    (164426, 'bottom band: 256 x 64', framed_art(256, 64, (60, 52, 40), (24, 24, 32), edge=4)),
    (164471, 'PvE card: 128 x 128', framed_art(128, 128, (150, 130, 90), (40, 80, 50), edge=6)),
    (164473, 'PvP card: 128 x 128', framed_art(128, 128, (150, 130, 90), (110, 40, 40), edge=6)),
    (143789, 'login logo: 512 x 128', framed_art(512, 128, (150, 130, 90), (46, 40, 34), edge=8)),
    # The store: its logo, bars, button looks (4 images of 64 x 64: normal,
    # under the mouse, selected, glow), panels, requirement icons (met
    # green, unmet red), banner and poster art, the vignette and the
    # development catalogue's pictures.
    (134737, 'store logo: 512 x 128', framed_art(512, 128, (150, 130, 90), (40, 34, 30), edge=6)),
    (200563, 'store top bar: 256 x 8', flat_art(256, 8, (256, 8), [(60, 52, 40)])),
] + [(file_id, 'store button look %d: 4 of 64 x 64' % k,
      flat_art(128, 128, (64, 64), [base, tuple(min(255, c + 40) for c in base), tuple(min(255, c + 20) for c in base),
                                    (230, 200, 120)]))
     for k, (file_id, base) in enumerate([(200541, (70, 72, 96)), (200542, (90, 60, 50)), (200543, (50, 90, 60)),
                                          (200544, (60, 70, 110)), (200547, (80, 80, 80))])] + [
    (200552, 'store panel: 128 x 128 nine-grid', framed_art(128, 128, (120, 104, 72), (22, 24, 32), edge=4)),
    (200554, 'store drawer panel: 128 x 128 nine-grid', framed_art(128, 128, (170, 150, 100), (28, 30, 40), edge=4)),
    (296963, 'store hover glow: 32 x 32 nine-grid', framed_art(32, 32, (230, 200, 120), (40, 40, 56))),
    (366331, 'store badge: 128 x 128', framed_art(128, 128, (200, 60, 40), (120, 30, 20), edge=8)),
    (200550, 'store card logos: 128 x 32', flat_art(128, 32, (32, 32), [(30, 60, 160), (200, 60, 30), (40, 120, 80), (200, 160, 40)])),
    (296977, 'store card mark: 64 x 64', flat_art(64, 64, (48, 29), [(40, 120, 160)])),
    (200559, 'store small mark: 16 x 16', flat_art(16, 16, (16, 16), [(230, 200, 120)])),
    (157942, 'store requirement icons: 4 of 32 x 32', flat_art(64, 64, (32, 32), [(90, 90, 90), (60, 170, 70), (90, 90, 90), (200, 60, 40)])),
    (200548, 'store category band: 256 x 64', framed_art(256, 64, (90, 78, 56), (34, 32, 40), edge=2)),
    (296979, 'store section band: 32 x 32', flat_art(32, 32, (32, 32), [(44, 40, 48)])),
    (296965, 'store banner side: 64 x 64', flat_art(64, 64, (64, 64), [(30, 28, 36)])),
    (341296, 'store more button under the mouse: 64 x 64 nine-grid', framed_art(64, 64, (230, 200, 120), (70, 60, 40))),
    (341298, 'store more button: 64 x 64 nine-grid', framed_art(64, 64, (170, 150, 100), (50, 44, 34))),
    (352364, 'store banner 4: 1024 x 256', framed_art(1024, 256, (150, 130, 90), (60, 40, 80), edge=8)),
    (369093, 'store banner 12: 1024 x 256', framed_art(1024, 256, (150, 130, 90), (40, 60, 80), edge=8)),
    (200561, 'store account picture: 256 x 128', framed_art(256, 128, (120, 104, 72), (50, 60, 80), edge=4)),
    (200556, 'store vignette: 256 x 256', flat_art(256, 256, (256, 256), [(0, 0, 0)])),
    (104946, 'skill icon overlays: 256 x 128', flat_art(256, 128, (56, 56), [(0, 0, 0)])),
] + [(391000 + k, 'store item picture %d: 256 x 256' % k,
      framed_art(256, 256, (230, 200, 120), color, edge=8))
     for k, color in enumerate([(160, 60, 50), (50, 120, 70), (60, 80, 160), (140, 110, 40)])] + [
    (391010, 'store skill pack picture: 128 x 128', framed_art(128, 128, (230, 200, 120), (90, 50, 120), edge=4)),
    (87548, 'footprints: 4 x 2 atlas of 32 x 32', footprint_art()),
    (9087, 'shadow blob: 64 x 64 white disc', shadow_blob_art()),
    (9093, 'character bar: rows of 32 (frame, highlight, fill, empty)',
     flat_art(256, 128, (256, 32), [(180, 180, 180), (255, 255, 255), (255, 255, 255), (40, 40, 40)])),
    (9095, 'character bar pointer: 16 x 16', flat_art(16, 16, (16, 16), [(255, 255, 255)])),
    (191423, 'footprints bump: 4 x 2 atlas of 32 x 32 sole normals', footprint_bump_art()),
    (8957, 'cursor: arrow', mask_art(32, ARROW, CURSOR_COLORS)),
    (134682, 'cursor: pointer', mask_art(32, ARROW, CURSOR_COLORS)),
] + [(AGREEMENT_FIRST_FILE + k, 'agreement of territory %d' % k, agreement_file())
     for k in range(AGREEMENT_TERRITORIES)] + [(file_id, 'cursor: cross', mask_art(32, CROSS, CURSOR_COLORS))
     for file_id in (134688, 134690, 134692, 134694)] + [
    (file_id, 'English strings', data) for file_id, data in string_files(STRINGS, ENGLISH_FIRST_FILE).items()
] + [(FIRST_FONT_FILE + k, 'font %d: characters 33 to 126' % k, FONT_GLYPHS) for k in range(FONTS)]

# The loopback map's wall beside the start point (see dev_map): a block
# WALL_HALF_X by WALL_HALF_Y around WALL_CENTRE, WALL_HEIGHT high.
LOOPBACK_WALL_MODEL = 301017
WALL_CENTRE, WALL_HALF_X, WALL_HALF_Y, WALL_HEIGHT = (200.0, 540.0), 500.0, 40.0, 1000.0


# The pre-game scene's backdrop and animated model (run-time model files in
# stream 2, tools/make-dev-models.py) with their flat textures, and the
# loopback map's wall.
def dev_models():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    tex = {name: 2990001 + k for k, name in enumerate(('ground', 'wall', 'rim', 'blade', 'block'))}
    tex.update({name: 2990020 + k for k, name in enumerate(('torch', 'banner', 'arc', 'trail'))})
    colours = {'ground': (62, 70, 86), 'wall': (70, 78, 96), 'rim': (235, 225, 190), 'blade': (230, 120, 40),
               'block': (60, 170, 220), 'torch': (255, 160, 64), 'banner': (176, 40, 40), 'arc': (176, 216, 255),
               'trail': (232, 232, 232)}
    return [(tex[n], 'pre-game model texture: ' + n, flat_art(16, 16, (16, 16), [colours[n]])) for n in tex] + [
        (301007, 'pre-game backdrop (stream 2)', {2: models.backdrop(tex['ground'], tex['wall'], tex['rim'])}),
        (301016, 'pre-game animated model (stream 2)',
         {2: models.fixture(tex['blade'], tex['block'], [tex[n] for n in ('torch', 'banner', 'arc', 'trail')])}),
        (LOOPBACK_WALL_MODEL, 'the loopback map\'s wall (stream 2)',
         {2: models.block(tex['wall'], WALL_HALF_X, WALL_HALF_Y, WALL_HEIGHT, bounded=True)}),
    ] + [(file_id, 'pre-game model that draws nothing (stream 2)', {2: models.empty(tex['rim'])})
         for file_id in (301072, 300852, 300851, 229360, 164377, 301069, 301026)]


ENTRIES += dev_models()


# The loopback game server's gadget (file id 2990101, tests/support/
# GcLoopbackServer.h): an orange block on a root that turns slowly in its
# idle (2 s), a full turn in its action (1 s) and a half turn in its launch
# (1 s), each sequence keyed by its own kind (in the order of the ids, which
# the model layer searches); the action's trigger key 1
# at 0.5 s, the launch's at 0.25 s. The item it drops (item model 2990102,
# a small blue block), the drop animation (84584: a block that turns once
# in its sequence of kind 0, 1 s), the glint (23098, draws nothing) and the
# default drop and pick-up sounds (91607, 91614).
LOOPBACK_GADGET_MODEL, LOOPBACK_ITEM_MODEL = 2990101, 2990102
ITEM_DROP_MODEL, ITEM_GLINT_MODEL = 84584, 23098
ITEM_DROP_SOUND, ITEM_PICKUP_SOUND = 91607, 91614
GADGET_SEQ_IDLE, GADGET_SEQ_ACTION, GADGET_SEQ_LAUNCH = 0x36f05e31, 0x35e6ae29, 0x6ebf21c4


def turning_block(models, texture, half, turn, sequences, seq_keys):
    """A box of 2 half across and high on a root with rotation keys turn,
    with its sequences (id, start, end) and their trigger keys."""
    top = -2 * half
    sides = [models.quad((-half, -half, top), (half, -half, top), (-half, -half, 0.0), (half, -half, 0.0)),
             models.quad((half, -half, top), (half, half, top), (half, -half, 0.0), (half, half, 0.0)),
             models.quad((half, half, top), (-half, half, top), (half, half, 0.0), (-half, half, 0.0)),
             models.quad((-half, half, top), (-half, -half, top), (-half, half, 0.0), (-half, -half, 0.0)),
             models.quad((-half, -half, top), (-half, half, top), (half, -half, top), (half, half, top))]
    corners, indices = [], []
    for c, i in sides:
        indices += [len(corners) + k for k in i]
        corners += c
    return models.container([
        (4005, models.string_list([models.pseudo_path(texture)])),
        (4000, models.geometry([(0, 0, corners, indices)], [texture])),
        (4001, models.skeleton([((0.0, 0.0, 0.0), 0, [], turn)], [], sequences, 1, seq_keys=seq_keys)),
    ])


def loopback_gadget():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    tones = tool_module('sound_tones', 'sound_tones.py')
    blade, block = 2990001 + 3, 2990001 + 4  # the orange and blue colours
    u = models.UNIT
    q = models.quat_z
    gadget_turn = ([(k * u // 2, q(math.pi * k / 8)) for k in range(5)] +
                   [(2 * u + k * u // 4, q(math.pi / 2 + math.pi * k / 2)) for k in range(1, 5)] +
                   [(3 * u + k * u // 4, q(math.pi * k / 4)) for k in range(1, 5)])
    gadget = turning_block(models, blade, 30.0, gadget_turn,
                           [(GADGET_SEQ_ACTION, 2 * u, 3 * u), (GADGET_SEQ_IDLE, 0, 2 * u),
                            (GADGET_SEQ_LAUNCH, 3 * u, 4 * u)],
                           [[(u // 2, 1)], [], [(u // 4, 1)]])
    item = turning_block(models, block, 8.0, [], [(1, 0, 0)], None)
    drop = turning_block(models, block, 8.0, [(k * u // 4, q(math.pi * k / 2)) for k in range(5)], [(0, 0, u)],
                         None)
    return [
        (LOOPBACK_GADGET_MODEL, 'the loopback server\'s gadget (stream 2)', {2: gadget}),
        (LOOPBACK_ITEM_MODEL, 'the loopback server\'s item (stream 2)', {2: item}),
        (ITEM_DROP_MODEL, 'an item\'s drop animation (stream 2)', {2: drop}),
        (ITEM_GLINT_MODEL, 'an item\'s glint, drawing nothing (stream 2)', {2: models.empty(block)}),
        (ITEM_DROP_SOUND, 'an item\'s drop: 120 ms of 440 Hz', tones.tone_mp3(0.12, 440, 44100, 1, 0.4)),
        (ITEM_PICKUP_SOUND, 'an item\'s pick-up: 120 ms of 880 Hz', tones.tone_mp3(0.12, 880, 44100, 1, 0.4)),
    ]


ENTRIES += loopback_gadget()


# Character props (run-time model files in stream 2): small blocks for the
# weapon-mode props A..G (330101..330107), the sheathed props by weapon type
# (330111..330119), the map prop (330120), the status prop (330121) and the
# missile in hand (330122);
# the water's splash and wake, a step's mark and the cancel ghost
# (330130..330133) draw nothing. sk/agentview/AvChar.h and AvCharLink.cpp name them.
def character_props():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    prop_tex = 2990040
    props = list(range(330101, 330108)) + list(range(330111, 330120)) + [330120, 330121, 330122]
    return [(prop_tex, 'character prop texture', flat_art(16, 16, (16, 16), [(150, 150, 160)]))] + [
        (file_id, 'character prop (stream 2)', {2: models.block(prop_tex, 2.0, 2.0, 30.0)}) for file_id in props
    ] + [(file_id, 'character effect that draws nothing (stream 2)', {2: models.empty(prop_tex)})
         for file_id in (330130, 330131, 330132, 330133)]


ENTRIES += character_props()


# The books' art (sk/ui/game/book/BkArt.cpp, BkParts.cpp) and the feat
# board's medals (sk/ui/game/feat): flat colours in the files' sizes.
def book_art():
    paper, shade, ink = (225, 210, 170), (200, 185, 145), (120, 90, 60)
    flat = [
        (332762, 'cipher paper 256 x 512', 256, 512, (256, 512), [paper]),
        (329763, 'cipher roller 128 x 512', 128, 512, (128, 512), [ink]),
        (335309, 'cipher slot 64 x 64', 64, 64, (64, 64), [shade]),
        (329742, 'left page paper with a picture 256 x 512', 256, 512, (256, 512), [paper]),
        (329744, 'left page paper 256 x 512', 256, 512, (256, 512), [paper]),
        (329765, 'missing page picture and page picture 128 x 128', 128, 128, (128, 128), [shade]),
        (329746, 'right page paper 256 x 512', 256, 512, (256, 512), [(230, 216, 178)]),
        (329768, 'note paper 512 x 512', 512, 512, (512, 512), [paper]),
        (332766, 'curl strip A 128 x 512', 128, 512, (128, 512), [shade]),
        (332768, 'curl strip B 128 x 512', 128, 512, (128, 512), [shade]),
        (332770, 'page corner 64 x 64', 64, 64, (64, 64), [ink]),
        (329767, 'book close button: 3 of 64 x 36', 64, 128, (64, 36), [(150, 60, 40), (190, 80, 50), (90, 40, 30)]),
        (332772, 'book contents button: 3 of 64 x 36', 64, 128, (64, 36), [(60, 90, 150), (80, 120, 190), (40, 60, 90)]),
        (329741, 'book state buttons: 15 of 32 x 32', 256, 64, (32, 32), [ink] * 6 + [(60, 140, 60)] * 3 + [(140, 140, 140)] * 3 + [(200, 160, 40)] * 3),
        (332773, 'collection background 256 x 512', 256, 512, (256, 512), [(90, 70, 50)]),
        (332775, 'collection slot 64 x 64', 64, 64, (64, 64), [shade]),
        (193161, 'feat rank icons: 3 of 32 x 32', 128, 32, (32, 32), [(230, 190, 40), (190, 190, 200), (180, 110, 60)]),
        (193163, 'feat medals: 4 of 64 x 96', 256, 128, (64, 96), [(230, 190, 40), (190, 190, 200), (180, 110, 60), (90, 90, 110)]),
    ]
    return [(file_id, what, flat_art(w, h, cell, colors)) for file_id, what, w, h, cell, colors in flat]


ENTRIES += book_art()


# The book's scroll bar (sk/ui/game/book/BkArt.cpp): four 16 x 16 buttons
# (back, forward, back pressed, forward pressed), the thumb and the track.
def book_scroll_art():
    ink, lit = (120, 90, 60), (200, 160, 40)
    return [
        (329770, 'book scroll buttons: 4 of 16 x 16', flat_art(64, 16, (16, 16), [ink, ink, lit, lit])),
        (329771, 'book scroll thumb 16 x 16', flat_art(16, 16, (16, 16), [(170, 140, 90)])),
        (329772, 'book scroll track 16 x 16', flat_art(16, 16, (16, 16), [(210, 195, 155)])),
    ]


ENTRIES += book_scroll_art()


# The cipher's roller (sk/ui/game/book/BkParts.cpp, stream 2): a block in
# the roller's colour whose roll-up sequence (0x30502BC2) turns it once.
def cipher_roller_model():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    u = models.UNIT
    roll = [(k * u // 4, models.quat_z(math.pi * k / 2)) for k in range(5)]
    return [(329762, 'cipher roller model (stream 2)',
             {2: turning_block(models, 329763, 8.0, roll, [(0x30502BC2, 0, u)], None)})]


ENTRIES += cipher_roller_model()


# The template list's icons (sk/ui/game/templates/TemplatesList.cpp): open
# folder, closed folder and template, 16 x 16 each, in a 64 x 16 art.
def template_list_icons():
    return [(0x1045A56, 'template list icons: 3 of 16 x 16',
             flat_art(64, 16, (16, 16), [(230, 200, 110), (190, 160, 80), (150, 190, 230)]))]


ENTRIES += template_list_icons()


# Character effect ghosts (stream 2), each a small spinning block whose half
# second sequence is its life (sk/agentview/AvCharGhost.cpp names the ids):
# the gesture ghosts (330140, 330141), the special sequences' by level band
# (330142..330146) and by level (330150..330161), the hit, block and
# critical sparks (330162..330164), and the level-up, heal, damage and energy
# ghosts (330165..330168). The dancers of professions 7 and 8 (330170..330173)
# turn through their dance's sequence (0x43394f1d) for a second; the dance
# props of 9 and 10 (330174, 330175) and the emote props (330176..330185)
# are small blocks. The auras' models are the constant table's files (the
# aura table of sk/const), flat plates under the feet.
CHARACTER_GHOST_TEXTURE, CHARACTER_AURA_TEXTURE = 2990041, 2990042
CHARACTER_DANCE_SEQUENCE = 0x43394f1d
CHARACTER_AURA_FILES = (80561, 55212, 52372, 75874, 58370, 7425, 18683, 3906, 69428, 93825, 75337, 63883, 52908,
                        93634, 40138, 87743, 77539, 61931, 42696, 26583, 84304, 49827, 65569, 73918, 65498, 70036,
                        90322, 1065, 9619, 71790, 42787, 87154, 64175, 54298, 96418, 45031, 31873, 62957, 15594,
                        47082, 11204, 3451, 46612, 11640)


def character_ghosts():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    u = models.UNIT
    spin = [(k * u // 8, models.quat_z(math.pi * k / 2)) for k in range(5)]
    sizes = ([(330140 + k, 6.0) for k in range(2)] + [(330142 + k, 5.0 + 2.0 * k) for k in range(5)] +
             [(330150 + k, 4.0 + k) for k in range(12)] + [(330162, 3.0), (330163, 4.0), (330164, 5.0)] +
             [(330165, 14.0), (330166, 8.0), (330167, 8.0), (330168, 6.0)])
    entries = [
        (CHARACTER_GHOST_TEXTURE, 'character ghost texture', flat_art(16, 16, (16, 16), [(255, 220, 90)])),
        (CHARACTER_AURA_TEXTURE, 'character aura texture', flat_art(16, 16, (16, 16), [(90, 220, 255)])),
    ]
    entries += [(file_id, 'character effect ghost (stream 2)',
                 {2: turning_block(models, CHARACTER_GHOST_TEXTURE, half, spin, [(0, 0, u // 2)], None)})
                for file_id, half in sizes]
    dance = [(k * u // 4, models.quat_z(math.pi * k / 2)) for k in range(5)]
    entries += [(file_id, 'character dancer (stream 2)',
                 {2: turning_block(models, CHARACTER_GHOST_TEXTURE, 10.0, dance, [(CHARACTER_DANCE_SEQUENCE, 0, u)],
                                   None)})
                for file_id in range(330170, 330174)]
    entries += [(file_id, 'character dance or emote prop (stream 2)',
                 {2: models.block(CHARACTER_GHOST_TEXTURE, 2.0, 2.0, 12.0)})
                for file_id in range(330174, 330186)]
    entries += [(file_id, 'character aura (stream 2)', {2: models.block(CHARACTER_AURA_TEXTURE, 16.0, 16.0, 1.0)})
                for file_id in CHARACTER_AURA_FILES]
    return entries


ENTRIES += character_ghosts()


# The loopback game server's map (file id 0x1F2E3, tests/support/GcLoopbackServer.h):
# 2 x 2 terrain chunks (tools/make-map.py) with a ridge along x = 0 beside the
# start point, its shadow on the far side from the sun, a wall north of the
# start point (a prop with its path and sight data), and two tile textures
# in their raw form (256 x 256 DXT3 in DDS), which the client bloats in the
# archive the first time it loads them.
LOOPBACK_MAP = 0x1F2E3
LOOPBACK_START = (100.0, 200.0)  # the player's start point (GcLoopbackWorld)
LOOPBACK_TILES = (0x1F2E4, 0x1F2E5)
# Its environment (tools/make-map.py env_fixture) names a sky ramp, a sun and
# a half-transparent white cloud layer; its shore a foam picture.
LOOPBACK_SKY, LOOPBACK_SUN, LOOPBACK_CLOUD = 0x1F2E6, 0x1F2E7, 0x1F2E8
SKY_COLOUR, SUN_COLOUR, FOG_COLOUR = (90, 150, 230), (255, 240, 180), (200, 210, 220)  # R, G, B
# Its water: a pond in a basin east of the ridge (columns and rows of cells,
# BASIN_DEPTH below the flat ground), the water 100 units under the ground
# (height -100), a pattern picture and four noise pictures that the Water
# chunk's 32 layer names cycle through.
LOOPBACK_WATER_PATTERN, LOOPBACK_WATER_NOISE = 0x1F2E9, (0x1F2EA, 0x1F2EB, 0x1F2EC, 0x1F2ED)
BASIN_COLUMNS, BASIN_ROWS, BASIN_DEPTH, WATER_HEIGHT = (50, 61), (20, 45), 200.0, -100.0
WATER_PATTERN_COLOUR = (40, 110, 150)
LOOPBACK_PROP_MODEL = 301016
LOOPBACK_BROOK = 0x1F300  # the map's ambient sound (dev_sounds)
TILE_COLOURS = ((70, 140, 60), (150, 110, 60))  # grass, earth
SHADOW_COLOUR = (24, 28, 48)
RIDGE_HEIGHT, RIDGE_HALF_WIDTH = 700.0, 6.0  # world units; cells either side


# Its shore (tools/make-map.py shore_fixture): white foam whose alpha falls
# from the shore line outwards, so the sliding wave bands show.
LOOPBACK_SHORE = 0x1F380
SHORE_COLOUR = (240, 248, 255)


def shore_picture():
    """A 256 x 512 DXT3 DDS file of one level: SHORE_COLOUR with an alpha of
    15 in the rows nearest the line falling to 0 at the far edge."""
    c = rgb565(SHORE_COLOUR)
    blocks = b''
    for by in range(128):
        row = bytes([(15 - by * 15 // 127) * 17]) * 8 + struct.pack('<HHI', c, c, 0)
        blocks += row * 64
    head = struct.pack('<7I', 124, 0x81007, 512, 256, 131072, 0, 1) + bytes(44)
    pixel_format = struct.pack('<2I4s5I', 32, 0x4, b'DXT3', 0, 0, 0, 0, 0)
    caps = struct.pack('<5I', 0x1000, 0, 0, 0, 0)
    return b'DDS ' + head + pixel_format + caps + blocks


def pseudo_path(file_id):
    return chr((file_id - 1) % 65280 + 256) + chr((file_id - 1) // 65280 + 256)


def raw_tile(colour, alpha=15):
    """A 256 x 256 DXT3 DDS file of one level and one colour (alpha 0..15)."""
    c = rgb565(colour)
    blocks = (bytes([alpha * 17]) * 8 + struct.pack('<HHI', c, c, 0)) * (64 * 64)
    head = struct.pack('<7I', 124, 0x81007, 256, 256, 65536, 0, 1) + bytes(44)
    pixel_format = struct.pack('<2I4s5I', 32, 0x4, b'DXT3', 0, 0, 0, 0, 0)
    caps = struct.pack('<5I', 0x1000, 0, 0, 0, 0)
    return b'DDS ' + head + pixel_format + caps + bytes(blocks)


def wall_nav():
    """The wall's path and sight data as the bloat builds them: one ground
    plane over the map with the wall's rectangle left out (a band below it,
    the band beside it on either side, a band above it), the start point
    kept; one solid of both kinds over the wall, from well below the ground
    to its top (the bloated map is written here, as the client would bloat a
    shipped one)."""
    mm = map_writer()
    r = 3072.0
    x0, x1 = WALL_CENTRE[0] - WALL_HALF_X, WALL_CENTRE[0] + WALL_HALF_X
    y0, y1 = WALL_CENTRE[1] - WALL_HALF_Y, WALL_CENTRE[1] + WALL_HALF_Y
    traps = [(y0, -r, -r, r, -r, r), (y1, y0, -r, x0, -r, x0), (y1, y0, x1, r, x1, r), (r, y1, -r, r, -r, r)]
    path = mm.path_chunk([mm.path_plane(traps)], starts=((LOOPBACK_START[0], LOOPBACK_START[1]),))
    sight = mm.sight_chunk(mm.sight_tree([(None, None, 0.0, [0])]), [(0, WALL_CENTRE[0], WALL_CENTRE[1], -1)],
                           [[(4 | 8, mm.box_planes(WALL_HALF_X, WALL_HALF_Y, WALL_HEIGHT))]])
    return path, sight


def map_writer():
    mm = tool_module('make_map', 'make-map.py')
    return mm


def basin_rim():
    """The pond's rim, counter-clockwise, for the shore's loop: 12 points on
    the edges of the basin's cells."""
    x0, x1 = BASIN_COLUMNS[0] * 96 - 3072.0, BASIN_COLUMNS[1] * 96 - 3072.0
    y0, y1 = 3072.0 - BASIN_ROWS[1] * 96, 3072.0 - BASIN_ROWS[0] * 96
    rim = []
    for (ax, ay), (bx, by) in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))):
        rim += [(ax + (bx - ax) * k / 3, ay + (by - ay) * k / 3) for k in range(3)]
    return rim


# The loopback map's zones (see dev_map): a square far in the south-west
# corner and a triangle in the north-west one, away from the start point,
# both of one definition, dressed with ground cover (level 0:
# flat yellow flower patches of a cluster model, one mesh and one texture
# whose shader blends), sparse bushes (level 2) and a few trees (level 4,
# pattern 4: at the far corners of the slots whose trees fit in the zone,
# two in the square and one in the triangle), all placed by the client from
# the zones' seeds.
LOOPBACK_GROUND_COVER, LOOPBACK_GROUND_COVER_ART = 301018, 2990030
LOOPBACK_BUSH, LOOPBACK_TREE, LOOPBACK_ZONE_ART = 301019, 301020, (2990031, 2990032)
GROUND_COVER_COLOUR, BUSH_COLOUR, TREE_COLOUR = (240, 200, 40), (40, 110, 40), (90, 60, 30)
LOOPBACK_ZONE = [(-2900.0, -2900.0), (-2900.0, -1800.0), (-1800.0, -1800.0), (-1800.0, -2900.0)]
LOOPBACK_TRIANGLE_ZONE = [(-2900.0, 1800.0), (-2350.0, 2900.0), (-1800.0, 1800.0)]
ZONE_OP_BLEND = 4  # the stored texture op the cluster loader wants (blend)
GROUND_COVER_WANTS_LIGHT = 0x1000


def dev_models_module():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    return models


def ground_cover_model(models, texture):
    """A cluster model: one flat 48 x 48 quad 4 units above its foot, one
    material whose single shader blends its texture (stored op 4), wanting
    the ground's light texture; the
    development models' geometry writer loads (op 0), so its op byte is set
    here (header 84 bytes, one material record of 8, texture flags 2, array
    1, transform hash 4)."""
    corners, indices = models.quad((-24.0, -24.0, -4.0), (24.0, -24.0, -4.0), (-24.0, 24.0, -4.0), (24.0, 24.0, -4.0))
    geometry = bytearray(models.geometry([(0, 0, corners, indices)], [texture]))
    op_at = 84 + 8 + 2 + 1 + 4
    assert geometry[op_at] == 0
    geometry[op_at] = ZONE_OP_BLEND
    # Class flag 0x1000 (header word at 36): the patches take the ground's
    # light texture, so they are shaded with the ground's shadows.
    struct.pack_into('<I', geometry, 36, struct.unpack_from('<I', geometry, 36)[0] | GROUND_COVER_WANTS_LIGHT)
    chunks = [
        (4005, models.string_list([pseudo_path(texture)])),
        (4000, bytes(geometry)),
        (4001, models.skeleton([((0.0, 0.0, 0.0), 0, [], [])], [], [(1, 0, 0)], 1)),
    ]
    return models.container(chunks)


def zone_entries():
    models = dev_models_module()
    bush_tex, tree_tex = LOOPBACK_ZONE_ART
    return [
        (LOOPBACK_GROUND_COVER_ART, 'ground cover texture: 32 x 16', flat_art(32, 16, (32, 16), [GROUND_COVER_COLOUR])),
        (bush_tex, 'zone bush texture', flat_art(16, 16, (16, 16), [BUSH_COLOUR])),
        (tree_tex, 'zone tree texture', flat_art(16, 16, (16, 16), [TREE_COLOUR])),
        (LOOPBACK_GROUND_COVER, 'ground cover cluster model (stream 2)',
         {2: ground_cover_model(models, LOOPBACK_GROUND_COVER_ART)}),
        (LOOPBACK_BUSH, 'zone bush (streams 2 and 11)',
         {2: models.block(bush_tex, 20.0, 20.0, 60.0), 11: block_collision(models, 20.0, 60.0)}),
        (LOOPBACK_TREE, 'zone tree (streams 2 and 11)',
         {2: models.block(tree_tex, 40.0, 40.0, 500.0), 11: block_collision(models, 40.0, 500.0)}),
    ]


def block_collision(models, half, height):
    """The collision stream of a block standing on its base (stream 11):
    the signature (version 1, no class flags, so the block may fade when it
    hides the player) and two cylinders from the base up to its top, the
    bounding one (slot 0, through the corners) and the footprint's (slot 1,
    the half side: what the zones take as the model's radius and height),
    each with its top the height above the base."""
    signature = struct.pack('<3I', 1, 0, 0)
    cylinders = struct.pack('<2I', 1, 2) + struct.pack('<I3f', 0, half * math.sqrt(2), height, 0.0) + \
        struct.pack('<I3f', 1, half, height, 0.0)
    return models.container([(4012, signature), (4007, cylinders)])


def dev_zones(mm):
    """The Zones chunk (bloated) and its dependency names. The zones'
    altitude (code 32800, 24 units) lies above the flat ground (z 0), as
    population wants the ground at least 16 units over the zone's level."""
    layers = [
        (0, 5.0, 0.0, 1.0, 0.0, 0, [(1.0, 0, pseudo_path(LOOPBACK_GROUND_COVER))]),
        (1, 30.0, 40.0, 0.3, 0.25, 0, [(1.0, 0, pseudo_path(LOOPBACK_BUSH))]),
        (2, 100.0, 200.0, 1.0, 0.2, 4, [(1.0, 0, pseudo_path(LOOPBACK_TREE))]),
    ]
    defs = [(1, layers)]
    chunk = mm.zones_bloated(defs, [(0, 3)], [(1, 11, 32800, LOOPBACK_ZONE), (1, 7, 32800, LOOPBACK_TRIANGLE_ZONE)])
    return chunk, mm.zone_names(defs)


def dev_map():
    mm = map_writer()
    dims = (64, 64)

    def ground(col):
        # z of column col (z grows downwards): the ridge rises at column 32.
        return -RIDGE_HEIGHT * max(0.0, 1.0 - abs(col - 32) / RIDGE_HALF_WIDTH)

    def basin(x, y):
        inside = BASIN_COLUMNS[0] <= x < BASIN_COLUMNS[1] and BASIN_ROWS[0] <= y < BASIN_ROWS[1]
        return BASIN_DEPTH if inside else ground(x)

    rows = [[basin(x, y) for x in range(dims[0])] for y in range(dims[1])]
    heights = mm.block_order(dims, [h for row in rows for h in row])
    # The sun stands to -x, 40 degrees high: a cell lies in shadow when the
    # way to the sun from its centre passes under the ground.
    e = 40 * math.pi / 180
    shaded = set()
    for col in range(dims[0]):
        x, z = col + 0.5, (ground(col) + ground(min(col + 1, dims[0] - 1))) / 2
        for step in range(1, 400):
            t = step * 0.25
            px, pz = x - math.cos(e) * t, z - math.sin(e) * t * 96
            if px < 0:
                break
            lo = int(px)
            hz = ground(lo) + (ground(min(lo + 1, dims[0] - 1)) - ground(lo)) * (px - lo)
            if hz < pz - 1:
                shaded.add(col)
                break
    empty_rows = bytes([255, 18]) * 272
    records = b''
    for cy in range(dims[1] // 32):
        for cx in range(dims[0] // 32):
            block = bytearray(128)
            for j in range(32):
                for i in range(32):
                    if cx * 32 + i in shaded:
                        bit = j * 32 + i
                        block[bit // 8] |= 0x80 >> (bit % 8)
            records += struct.pack('<I', len(empty_rows)) + empty_rows + bytes(block)
    names = ''.join(pseudo_path(t) + '\0' for t in LOOPBACK_TILES)
    terrain = mm.bloated_terrain(dims, None, heights=heights, shadow_bytes=records, shadow_colour=rgb565(SHADOW_COLOUR))
    # The day keeps the built-in light, which the ground's pictures were
    # made for, and its fog starts beyond the map and ends far beyond the sky.
    env_names = ''.join(pseudo_path(f) + '\0' for f in (LOOPBACK_SKY, LOOPBACK_SUN, LOOPBACK_CLOUD,
                                                          LOOPBACK_WATER_PATTERN))
    env = mm.env_fixture((0, None, None, 1, 2), mm.env_light((255, 200, 200), 0.7, (128, 255, 255), 0.8),
                         mm.env_fog(FOG_COLOUR[::-1], 8000, 120000, -1000, -1000),
                         mm.env_water(1, 7, WATER_HEIGHT, textures=(3, None)))
    water = ('Water', mm.water_chunk(1),
             mm.water_names(lambda k: pseudo_path(LOOPBACK_WATER_NOISE[k % len(LOOPBACK_WATER_NOISE)])))
    # Props: the animated pre-game model standing on the flat ground beside
    # the ridge, a lamp near the start point, and a wall north of the start
    # point across the ridge.
    props = mm.props_bloated([(0, (900.0, -200.0, 0.0), 0), (0, (900.0, 400.0, 0.0), 0),
                              (0, (-900.0, -600.0, 0.0), 0), (1, (WALL_CENTRE[0], WALL_CENTRE[1], 0.0), 0)],
                             ids=[(1, 0)])
    lamp = mm.lights([(300, -200, -400, 100, 900, (255, 200, 140), 200)])
    # Ambient sound: a brook east of the start point, heard fully within 300
    # units and fading out by 1200.
    brook = mm.sound_chunk((0xFFFF, 0xFFFF), [(0, 0xFFFF, 600.0, 0.0, 300, 600, 1200)])
    path, sight = wall_nav()
    shore = mm.shore_fixture(0, pond=basin_rim())
    zones, zone_names = dev_zones(mm)
    data = mm.write_map(mm.STAGE_BLOATED, terrain, dep_names=names, path=path, sight=sight,
                        extra=[('Environment', env, env_names), ('Props', props), ('Light', lamp),
                               ('Zones', zones, zone_names),
                               ('Sound', brook, pseudo_path(LOOPBACK_BROOK) + '\0'), water,
                               ('Shore', shore, pseudo_path(LOOPBACK_SHORE) + '\0')],
                        extra_deps=[('Props', ''.join(pseudo_path(f) + '\0'
                                                      for f in (LOOPBACK_PROP_MODEL, LOOPBACK_WALL_MODEL)))])
    return [(LOOPBACK_MAP, 'the loopback game map (streams 0 and 1)', {0: data, 1: data})] + [
        (t, 'raw tile texture %d' % k, raw_tile(TILE_COLOURS[k])) for k, t in enumerate(LOOPBACK_TILES)] + [
        (LOOPBACK_SKY, 'the loopback map\'s sky ramp', raw_tile(SKY_COLOUR)),
        (LOOPBACK_SUN, 'the loopback map\'s sun', raw_tile(SUN_COLOUR)),
        (LOOPBACK_CLOUD, 'the loopback map\'s clouds', raw_tile((255, 255, 255), 8)),
        (LOOPBACK_WATER_PATTERN, 'the loopback map\'s water pattern', raw_tile(WATER_PATTERN_COLOUR))] + [
        (n, 'water noise layer %d' % k, raw_tile((112 + 10 * k,) * 3)) for k, n in enumerate(LOOPBACK_WATER_NOISE)] + [
        (LOOPBACK_SHORE, 'the loopback map\'s shore foam', shore_picture())] + zone_entries()


ENTRIES += dev_map()


# The model effects file ("AMET", engine/model/ModelEffects.cpp): materials and
# textures by archive file id; key 0x03 (effect 3) lays a warm colour over the
# layered materials and tints the model; no binary-material entries.
def effects_file():
    header = bytearray(0x4C)
    body = bytearray()

    def rel(field, target):
        struct.pack_into('<i', header if field < 0x4C else body, field if field < 0x4C else field - 0x4C,
                         target - field)

    def at():
        return 0x4C + len(body)

    header[0:4] = b'AMET'
    struct.pack_into('<IIIII', header, 4, 1, 0, 1, 1, 0)  # version, size word, by id, N
    struct.pack_into('<I', header, 0x3C, 1)  # one colour
    rel(0x14, at())
    body += struct.pack('<I', 0x03)
    layered = at()
    rel(0x1C, layered)
    body += bytes(4)
    entry = at()
    rel(layered, entry)
    body += struct.pack('<II', 1, 1) + bytes(20)  # colours the model; one layer
    for k, value in enumerate((5, 0, 0, 0, 0)):  # file op 5 (modulate), colour texture 0
        rel(entry + 8 + 4 * k, at())
        body += struct.pack('<I', value)
    for field in (0x24, 0x28, 0x30, 0x38, 0x48):
        rel(field, at())
    body += bytes(4)
    rel(0x40, at())
    body += struct.pack('<I', 0xFFFFC080)
    return bytes(header + body)


ENTRIES.append((206255, 'model effects file', effects_file()))


def dev_sounds():
    """The login screen's ambient tone and music, the interface click (sine
    tones encoded with lame, tools/sound_tones.py) and the environment presets."""
    tones = tool_module('sound_tones', 'sound_tones.py')
    presets = profile([('outdoors', [('RoomEffect', -2500), ('DecayTime', '1.2')]),
                       ('hall', [('RoomEffect', -800), ('DecayTime', '3.5'), ('Reverb', 400)])])
    return [
        (96693, 'ambient tone: 5 s of 330 Hz (decoded whole)', tones.tone_mp3(5.0, 330, 44100, 2, 0.4)),
        (134812, 'music: 30 s of 523 Hz (streamed)', tones.tone_mp3(30.0, 523, 44100, 2, 0.4)),
        (175328, 'interface click: 60 ms of 1000 Hz', tones.tone_mp3(0.06, 1000, 44100, 1, 0.5)),
        (175191, 'environment presets', presets),
        (LOOPBACK_BROOK, 'the loopback map\'s ambient sound: 10 s of 262 Hz', tones.tone_mp3(10.0, 262, 44100, 2, 0.3)),
    ]


ENTRIES += dev_sounds()


# Composite characters: the composite data (file 13290, sk/composite/CompositeData.h) names a body for
# every profession, all of one skeleton and body piece, and two armour item composites, a chest plate
# (component 3) and greaves (component 5), that meet the body on the seam (7, 9); the model files are
# tools/make-dev-models.py's composite parts in their stored form (stream 0), which the client expands on
# first use. The chest plate's last file is its interface texture (data word bit 17). Every race and
# profession offers six faces and eight hair styles to each sex (choice types 10 to 13), which creation's
# pickers show as thumbnails of the one body.
COMPOSITE_DATA_FILE = 13290
COMPOSITE_KIND_ITEM, COMPOSITE_KIND_BODY = 1, 2
COMPOSITE_WORD_UI_TEXTURE = 0x20000
COMPOSITE_CHEST, COMPOSITE_GREAVES = 100, 101
COMPOSITE_PROFESSIONS = 11
COMPOSITE_RACES = 3
COMPOSITE_CHOICES = {10: 6, 11: 6, 12: 8, 13: 8}  # faces and hair styles by sex


def composite_entries():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    body_tex, armour_tex = 2990006, 2990007
    skel, body, chest, greaves, chest_icon = 2990010, 2990011, 2990012, 2990013, 2990014
    skel_bytes, body_bytes, chest_bytes, greaves_bytes = models.composite_parts(body_tex, armour_tex, stored=True)

    def record(composite_id, kind, profession, component, files, word=0):
        files = list(files) + [0] * (4 - len(files))
        return struct.pack('<II4I', composite_id, word | kind << 22 | profession << 18 | component, *files)

    records = [record(1 + p, COMPOSITE_KIND_BODY, p, 0, [skel, body]) for p in range(COMPOSITE_PROFESSIONS)]
    records += [record(COMPOSITE_CHEST, COMPOSITE_KIND_ITEM, 0, 3, [chest, chest_icon], COMPOSITE_WORD_UI_TEXTURE),
                record(COMPOSITE_GREAVES, COMPOSITE_KIND_ITEM, 0, 5, [greaves])]
    choices = [struct.pack('<HBBI', kind, race, p, count) for kind, count in sorted(COMPOSITE_CHOICES.items())
               for race in range(COMPOSITE_RACES) for p in range(1, COMPOSITE_PROFESSIONS)]
    data = struct.pack('<4sIII', b'CMPD', 1, len(records), len(choices)) + b''.join(records) + b''.join(choices)
    return [
        (body_tex, 'composite texture: body', flat_art(16, 16, (16, 16), [(200, 160, 130)])),
        (armour_tex, 'composite texture: armour', flat_art(16, 16, (16, 16), [(120, 130, 150)])),
        (chest_icon, 'composite interface texture: chest plate', flat_art(16, 16, (16, 16), [(120, 130, 150)])),
        (skel, 'composite skeleton (stored)', skel_bytes),
        (body, 'composite body piece (stored)', body_bytes),
        (chest, 'composite chest plate (stored)', chest_bytes),
        (greaves, 'composite greaves (stored)', greaves_bytes),
        (COMPOSITE_DATA_FILE, 'composite data', data),
    ]


ENTRIES += composite_entries()


# The selection marks under a targeted agent: a plain ring (9089) and a
# dashed one of eight dashes (9091), light on transparent ground; and the
# target cursor (9097), a flat green diamond on the ground that plays one
# 0.8 s sequence, the cursor's life.
SELECT_TEXTURE, SELECT_DASHED_TEXTURE, TARGET_CURSOR_MODEL = 9089, 9091, 9097
TARGET_CURSOR_TEXTURE = 2990710


def ring_art(dashes):
    def pixel(x, y):
        dx, dy = (x + 0.5 - 32) / 32.0, (y + 0.5 - 32) / 32.0
        r = math.hypot(dx, dy)
        if r < 0.78 or r > 0.96:
            return None
        if dashes and int((math.atan2(dy, dx) + math.pi) / (2 * math.pi) * 2 * dashes) % 2:
            return None
        return (250, 235, 170)
    return atex(64, 64, pixel)


def selection_entries():
    models = tool_module('make_dev_models', 'make-dev-models.py')
    a, b, c, d = (-20.0, 0.0, -2.0), (0.0, -20.0, -2.0), (0.0, 20.0, -2.0), (20.0, 0.0, -2.0)
    front, back = models.quad(a, b, c, d), models.quad(b, a, d, c)
    corners = front[0] + back[0]
    indices = front[1] + [4 + k for k in back[1]]
    cursor = models.container([
        (4005, models.string_list([models.pseudo_path(TARGET_CURSOR_TEXTURE)])),
        (4000, models.geometry([(0, 0, corners, indices)], [TARGET_CURSOR_TEXTURE])),
        (4001, models.skeleton([((0.0, 0.0, 0.0), 0, [], [])], [], [(1, 0, 800)], 1)),
    ])
    return [
        (SELECT_TEXTURE, 'selection ring', ring_art(0)),
        (SELECT_DASHED_TEXTURE, 'selection ring, dashed', ring_art(8)),
        (TARGET_CURSOR_TEXTURE, 'target cursor texture', flat_art(16, 16, (16, 16), [(90, 220, 110)])),
        (TARGET_CURSOR_MODEL, 'target cursor (stream 2)', {2: cursor}),
    ]


ENTRIES += selection_entries()


# The texts over agents (sk/ui/game/agenttext/AgentText.h): five digit sheets
# of 4 x 4 cells of 32 x 32 (glyphs 0..9, '-', '+'; each drawn in the left
# 16 columns of its cell, outlined, so that a row of glyphs 16 apart
# stands inside its frame), the plate's nine-grid, the frame around a
# dead agent's name, the speech bubble's body and pointer, and the party
# marker's icon.
AT_ART_DIGITS, AT_ART_PLATE, AT_ART_DEAD, AT_ART_BUBBLE, AT_ART_PARTY_ICON, AT_ART_BUBBLE_POINTER = (
    0x1F420, 0x1F425, 0x1F426, 0x1F427, 0x1F428, 0x1F429)
DIGIT_ROWS = {
    '0': ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['.###.', '#....', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '....#', '.###.'],
    '-': ['.....', '.....', '.....', '#####', '.....', '.....', '.....'],
    '+': ['.....', '..#..', '..#..', '#####', '..#..', '..#..', '.....'],
}
DIGIT_COLOURS = [(90, 235, 90), (120, 170, 255), (245, 220, 90), (245, 70, 60), (255, 170, 70)]


def digit_sheet(colour):
    glyphs = '0123456789-+'

    def ink(x, y):
        g, cx, cy = (y // 32) * 4 + x // 32, x % 32, y % 32
        if g >= len(glyphs):
            return False
        gx, gy = (cx - 3) // 2, (cy - 9) // 2
        return 3 <= cx < 13 and 9 <= cy < 23 and DIGIT_ROWS[glyphs[g]][gy][gx] == '#'

    def pixel(x, y):
        if ink(x, y):
            return colour
        near = any(ink(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   if 0 <= x + dx < 128 and 0 <= y + dy < 128)
        return (16, 16, 16) if near else None
    return atex(128, 128, pixel)


def outline_art(side, colour, edge=2):
    """A square frame edge pixels wide, transparent inside."""
    def pixel(x, y):
        return colour if min(x, y, side - 1 - x, side - 1 - y) < edge else None
    return atex(side, side, pixel)


def bubble_pointer_art():
    """A white wedge narrowing downward, 16 x 16, grey along its sides."""
    def pixel(x, y):
        half = (16 - y) / 2.0
        d = abs(x + 0.5 - 8) - half
        return None if d > 0 else (150, 150, 150) if d > -1.5 else (255, 255, 255)
    return atex(16, 16, pixel)


def party_icon_art():
    """A gold diamond on 16 x 16."""
    def pixel(x, y):
        d = abs(x - 7.5) + abs(y - 7.5)
        return None if d > 7.5 else (90, 60, 10) if d > 6 else (240, 200, 70)
    return atex(16, 16, pixel)


def agent_text_art():
    entries = [(AT_ART_DIGITS + i, 'rising numbers: digit sheet %d, 4 x 4 cells of 32 x 32' % i, digit_sheet(c))
               for i, c in enumerate(DIGIT_COLOURS)]
    entries += [
        (AT_ART_PLATE, 'name plate with a description: 32 x 32 nine-grid',
         framed_art(32, 32, (150, 140, 110), (18, 18, 26))),
        (AT_ART_DEAD, 'frame around a dead agent\'s name: 32 x 32 nine-grid', outline_art(32, (170, 40, 40))),
        (AT_ART_BUBBLE, 'speech bubble body: 32 x 32 nine-grid', framed_art(32, 32, (150, 150, 150), (255, 255, 255))),
        (AT_ART_BUBBLE_POINTER, 'speech bubble pointer: 16 x 16', bubble_pointer_art()),
        (AT_ART_PARTY_ICON, 'party marker icon: 16 x 16', party_icon_art()),
    ]
    return entries


ENTRIES += agent_text_art()


def emblem_cell_art():
    """The tabard emblem strip's cells (sk/ui/game/vendor/VnGuildEmblem.cpp),
    3 images of 64 x 64 in a 256 x 64 sheet: 0 the frame (a 3-pixel border,
    clear inside), 1 the selection glow (a band just inside the frame, clear
    in the middle so the emblem shows), 2 the dark background."""
    def pixel(x, y):
        image, u = x // 64, x % 64
        edge = min(u, y, 63 - u, 63 - y)
        if image == 0:
            return (150, 130, 90) if edge < 3 else None
        if image == 1:
            return (250, 220, 140) if 3 <= edge < 7 else None
        if image == 2:
            return (28, 30, 40)
        return None
    return atex(256, 64, pixel)


ENTRIES.append((61201, 'tabard emblem cells: frame, glow, background, 3 of 64 x 64', emblem_cell_art()))


# --- Guild emblems -------------------------------------------------------------------------
# Every emblem of the guild table (s_guildEmblem in sk/const/ConstData.cpp) is
# a 128 x 128 ATEX of its whole mip chain down to 4 x 4: the tabard picker
# draws level 1 in its 64-unit cells, the map's location tags level 1 and the
# party assist faces level 2, so the file must hold those levels. Each is a
# light shape on a clear ground (the client tints it with the guild colour),
# drawn with a darker rim so it reads over a light cape: one of twelve shapes
# and one of fifteen marks over it, so no two emblems look the same.
EMBLEM_SIDE = 128
EMBLEM_FILL, EMBLEM_RIM = (240, 240, 240), (120, 120, 120)


def guild_emblem_files():
    """The emblem table's file ids, in index order."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sk', 'const', 'ConstData.cpp')) as f:
        text = f.read()
    start = text.index('s_guildEmblem[')
    body = text[text.index('{', start) + 1:text.index('}', start)]
    return [int(v) for v in body.replace('\n', ' ').split(',') if v.strip()]


def _polygon_distance(sides, radius, turn=0.0):
    """A regular polygon's distance function (negative inside) over (u, v, r, a)."""
    step = 2 * math.pi / sides
    apothem = radius * math.cos(step / 2)

    def d(u, v, r, a):
        k = (a - turn) % step - step / 2
        return r * math.cos(k) - apothem
    return d


def _star_distance(points, outer, inner):
    step = 2 * math.pi / points

    def d(u, v, r, a):
        k = abs((a + math.pi / 2) % step - step / 2) / (step / 2)  # 0 at a point, 1 between two
        return r - (outer + (inner - outer) * k)
    return d


EMBLEM_SHAPES = [
    lambda u, v, r, a: r - 0.8,                                              # disc
    lambda u, v, r, a: abs(r - 0.62) - 0.2,                                  # ring
    lambda u, v, r, a: max(abs(u), abs(v)) - 0.7,                            # square
    lambda u, v, r, a: abs(u) + abs(v) - 0.9,                                # diamond
    _polygon_distance(3, 0.85, -math.pi / 2),                                # triangle, point down
    _polygon_distance(3, 0.85, math.pi / 2),                                 # triangle, point up
    lambda u, v, r, a: max(min(abs(u), abs(v)) - 0.22, max(abs(u), abs(v)) - 0.85),   # cross
    lambda u, v, r, a: max(min(abs(u - v), abs(u + v)) * 0.7071 - 0.18, r - 0.9),    # saltire
    _star_distance(5, 0.9, 0.4),                                             # five-pointed star
    _star_distance(8, 0.9, 0.55),                                            # eight-pointed star
    lambda u, v, r, a: max(r - 0.8, 0.62 - math.hypot(u - 0.3, v + 0.15)),   # crescent
    _polygon_distance(6, 0.85),                                              # hexagon
]

EMBLEM_MARKS = [   # (scale, change of the distance or None): the shape drawn 1 / scale as large, then changed
    (1, None),
    (1, lambda d, u, v, r: max(d, 0.16 - min(math.hypot(u, v - 0.45), math.hypot(u - 0.32, v - 0.32)))),  # a hole up right
    (1, lambda d, u, v, r: -1 if r < 0.18 else 1 if r < 0.3 else d),             # a dot in a clear ring
    (1, lambda d, u, v, r: max(d, 0.08 - abs(v))),                               # cut across
    (1, lambda d, u, v, r: max(d, 0.08 - abs(u))),                               # cut down
    (1, lambda d, u, v, r: max(d, 0.08 - min(abs(u), abs(v)))),                  # quartered
    (1, lambda d, u, v, r: d if v < 0.05 else 1),                                # lower half only
    (1, lambda d, u, v, r: d if u < 0.05 else 1),                                # left half only
    (1.8, None),                                                                 # small
    (1, lambda d, u, v, r: max(d, -d - 0.16)),                                   # outline only
    (1, lambda d, u, v, r: min(max(d, -d - 0.12), max(d + 0.3, 0))),             # outline round an inner copy
    (1, lambda d, u, v, r: min(d, abs(r - 0.95) - 0.04)),                        # inside a thin ring
    (1, lambda d, u, v, r: max(d, 0.11 - _nearest_of_eight(u, v, r))),           # eight holes in a circle
    (1, lambda d, u, v, r: max(d, 0.07 - abs((u + v) * 0.7071))),                # cut on the slant
    (1, lambda d, u, v, r: max(d, 0.1 - abs(abs(v) - 0.35))),                    # two bars cut across
]


def _nearest_of_eight(u, v, r):
    """The distance to the nearest of eight points on the circle of radius 0.5."""
    k = round(math.atan2(v, u) / (math.pi / 4)) * (math.pi / 4)
    return math.hypot(u - 0.5 * math.cos(k), v - 0.5 * math.sin(k))


def _emblem_grid():
    """(u, v, r, a) of every level-0 texel's middle, rows from the top, v up."""
    out = []
    for y in range(EMBLEM_SIDE):
        v = 1 - (2 * y + 1) / EMBLEM_SIDE
        for x in range(EMBLEM_SIDE):
            u = (2 * x + 1) / EMBLEM_SIDE - 1
            out.append((u, v, math.hypot(u, v), math.atan2(v, u)))
    return out


def emblem_art(index, grid):
    """Emblem index's texture: shape index % 12, mark index // 12 % 15."""
    shape = EMBLEM_SHAPES[index % len(EMBLEM_SHAPES)]
    scale, mark = EMBLEM_MARKS[index // len(EMBLEM_SHAPES) % len(EMBLEM_MARKS)]
    rim = 4.0 / EMBLEM_SIDE
    texels = []
    for u, v, r, a in grid:
        d = shape(u * scale, v * scale, r * scale, a) / scale
        if mark:
            d = mark(d, u, v, r)
        texels.append(None if d > 0 else EMBLEM_RIM if d > -rim else EMBLEM_FILL)
    side, levels = EMBLEM_SIDE, []
    while side >= 4:
        step = EMBLEM_SIDE // side
        half = step // 2

        def pixel(x, y, step=step, half=half):
            return texels[(y * step + half) * EMBLEM_SIDE + x * step + half]
        level = atex(side, side, pixel)
        levels.append(level[12:] if levels else level)   # later levels: their record without the header
        side //= 2
    return b''.join(levels)


def guild_emblem_art():
    """Every emblem's file but those the generated skill icons already hold
    (emblem 5's file is skill icon 1, which keeps it)."""
    tables = tool_module('gen_const_tables', 'gen-const-tables.py')
    skill_icons = range(tables.SKILL_ICON_FIRST, tables.SKILL_ICON_FIRST + tables.SKILL_ICONS)
    grid = _emblem_grid()
    return [(file_id, 'guild emblem %d: 128 x 128 with its mip levels' % i, emblem_art(i, grid))
            for i, file_id in enumerate(guild_emblem_files()) if file_id not in skill_icons]


ENTRIES += guild_emblem_art()

# --- Guild cape pictures ---------------------------------------------------------------
# The tabard's ground (two per pattern group, s_guildPattern: bordered, then
# plain) and its 32 pattern pictures (s_guildBackground) in
# sk/const/ConstData.cpp, 64 x 64. The client tints each layer by its guild
# colour, which turns the hue of the picture's own colour: grounds are a
# light warm colour and opaque, patterns the same where they lie and clear
# elsewhere, so the background shows through.
CAPE_SIDE = 64
CAPE_LIGHT, CAPE_BORDER = (224, 128, 80), (112, 64, 40)


def _const_table_ids(name):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sk', 'const', 'ConstData.cpp')) as f:
        text = f.read()
    start = text.index(name + '[')
    body = text[text.index('=', start):text.index('};', start)]
    return [int(v) for v in re.findall(r'\d+', body)]


def cape_pattern_covers(index, x, y):
    """Whether pattern index covers texel (x, y): stripes, bands, checks and
    diagonals of widths that change with the index."""
    width = 4 << (index % 4)
    kind = index // 4
    if kind == 0:
        return (x // width) % 2 == 0
    if kind == 1:
        return (y // width) % 2 == 0
    if kind == 2:
        return (x // width + y // width) % 2 == 0
    if kind == 3:
        return ((x + y) // width) % 2 == 0
    if kind == 4:
        return ((x - y + CAPE_SIDE) // width) % 2 == 0
    if kind == 5:
        return x < CAPE_SIDE // 2 if index % 2 == 0 else y < CAPE_SIDE // 2
    if kind == 6:
        return abs(x - CAPE_SIDE // 2) < width
    return abs(y - CAPE_SIDE // 2) < width


def guild_cape_art():
    out = []
    groups = _const_table_ids('s_guildPattern')
    for i in range(0, len(groups), 2):
        bordered, plain = groups[i], groups[i + 1]
        rim = 2 + i // 2

        def ground(x, y, rim=rim):
            edge = min(x, y, CAPE_SIDE - 1 - x, CAPE_SIDE - 1 - y)
            return CAPE_BORDER if edge < rim else CAPE_LIGHT
        out.append((bordered, 'guild cape ground %d, bordered' % (i // 2), atex(CAPE_SIDE, CAPE_SIDE, ground)))
        out.append((plain, 'guild cape ground %d' % (i // 2), atex(CAPE_SIDE, CAPE_SIDE, lambda x, y: CAPE_LIGHT)))
    for index, file_id in enumerate(_const_table_ids('s_guildBackground')):
        out.append((file_id, 'guild cape pattern %d' % index,
                    atex(CAPE_SIDE, CAPE_SIDE,
                         lambda x, y, index=index: CAPE_LIGHT if cape_pattern_covers(index, x, y) else None)))
    return out


ENTRIES += guild_cape_art()

# The tabard controls' overlay (COMPOSITE_TABARD_OVERLAY_FILE in
# sk/composite/CompositeCape.h), laid over the cape modulated twice: mid grey
# keeps the cape's colour, so the picture is grey folds of cloth, lighter on
# their crests and darker in their valleys and towards the hem.
TABARD_OVERLAY_FILE, TABARD_OVERLAY_SIDE = 0x1F4A0, 128


def tabard_overlay_art():
    def pixel(x, y):
        fold = math.cos(2 * math.pi * 3 * x / TABARD_OVERLAY_SIDE)
        hem = y / (TABARD_OVERLAY_SIDE - 1)
        v = int(round(128 + 28 * fold - 24 * hem * hem))
        return (v, v, v)
    return atex(TABARD_OVERLAY_SIDE, TABARD_OVERLAY_SIDE, pixel)


ENTRIES.append((TABARD_OVERLAY_FILE, 'tabard overlay: grey folds of cloth, 128 x 128', tabard_overlay_art()))

ENTRIES.append((0x1045A54, 'battle guide icons: 4 of 64 x 64',
                flat_art(128, 128, (64, 64), [(150, 60, 40), (60, 110, 160), (200, 170, 60), (120, 70, 150)])))
# The party search's request icons (sk/ui/game/party/PtSearchEntry.cpp):
# asked to join, asking, both ways.
ENTRIES.append((265576, 'party search request icons: 3 of 32 x 16',
                flat_art(128, 16, (32, 16), [(90, 200, 70), (240, 200, 60), (80, 150, 240)])))


# The HUD controls' art (sk/ui/game/hud/GmHudArt.h): the four status dots
# and the three combo-state icons, each 16 x 16 in a 64 x 16 strip, the
# target panel's clear button (normal, mouse over, pushed) in the same form,
# and the dialogue bubble's 32 x 32 nine-grid.
GM_HUD_ART_DOTS, GM_HUD_ART_COMBO, GM_HUD_ART_CLEAR, GM_HUD_ART_DIALOGUE = 0x1F430, 0x1F431, 0x1F432, 0x1F433
HUD_DOT_COLOURS = [(220, 60, 50), (90, 200, 70), (170, 90, 220), (80, 150, 240)]
HUD_COMBO_COLOURS = [(250, 230, 110), (250, 170, 60), (240, 80, 50)]


def strip_art(cell_pixel, cells):
    """A 64 x 16 strip of cells of 16 x 16; cell_pixel(k, x, y) for cell k."""
    def pixel(x, y):
        k = x // 16
        return cell_pixel(k, x % 16, y) if k < cells else None
    return atex(64, 16, pixel)


def dot_pixel(k, x, y):
    d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
    return None if d > 6 else (20, 20, 20) if d > 4.8 else HUD_DOT_COLOURS[k]


def combo_pixel(k, x, y):
    # Stage k + 1: that many upright bars, bottom-aligned, in the stage colour.
    for bar in range(k + 1):
        left = 2 + bar * 5
        if left <= x < left + 3 and 13 - 3 * (bar + 2) <= y < 14:
            return HUD_COMBO_COLOURS[k]
    return None


def clear_pixel(k, x, y):
    # A cross: grey, white under the mouse, pushed one pixel down and darker.
    shift = 1 if k == 2 else 0
    cx, cy = x - 7.5, y - 7.5 - shift
    on_cross = abs(abs(cx) - abs(cy)) < 1.6 and abs(cx) < 5.5 and abs(cy) < 5.5
    if on_cross:
        return [(190, 190, 190), (255, 255, 255), (150, 150, 150)][k]
    return (40, 40, 48) if max(abs(x - 7.5), abs(y - 7.5)) < 7.5 else None


def hud_art():
    return [
        (GM_HUD_ART_DOTS, 'status dots: 4 of 16 x 16 in 64 x 16', strip_art(dot_pixel, 4)),
        (GM_HUD_ART_COMBO, 'combo-state icons: 3 of 16 x 16 in 64 x 16', strip_art(combo_pixel, 3)),
        (GM_HUD_ART_CLEAR, 'target clear button: normal, over, pushed, 16 x 16 in 64 x 16', strip_art(clear_pixel, 3)),
        (GM_HUD_ART_DIALOGUE, 'dialogue bubble body: 32 x 32 nine-grid',
         framed_art(32, 32, (200, 180, 120), (22, 22, 32))),
    ]


ENTRIES += hud_art()


# The commanders' buttons: the agent commander's AI modes (0x104125a: six 32 x
# 32 faces in a 128 x 64 sheet, mode m at 2m and 2m + 1 selected, rows from the
# top-left), its target button (0x104125b: lock, locked, disabled, release in a
# 128 x 32 strip) and the pet commander's modes (283999, laid out as the agent
# commander's); the pet commander's highlight over a face under the mouse
# (152636: a 32 x 32 ring; the agent commander's, 0x102573b, is the skill list
# menu's).
COMMANDER_MODE_COLOURS = [(220, 70, 50), (230, 200, 80), (80, 150, 230)]


def commander_face(colour, bright, shape):
    def pixel(x, y):
        d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
        if d > 15:
            return None
        if bright and d > 12.5:
            return (250, 220, 120)
        if shape == 'cross' and (abs(x - 15.5) < 1.5 or abs(y - 15.5) < 1.5) and d < 11:
            return (240, 240, 240)
        if shape == 'arrow' and abs(x - 15.5) < 1.5 + max(0, 8 - y) and 4 <= y < 26:
            return (240, 240, 240)
        if d < 7 and shape == 'disc':
            return tuple(min(255, c + 40) for c in colour) if bright else colour
        return (30, 30, 38) if d > 10 or shape != 'disc' else colour
    return pixel


def commander_sheet(width, height, faces):
    def pixel(x, y):
        k = (y // 32) * (width // 32) + x // 32
        return faces[k](x % 32, y % 32) if k < len(faces) else None
    return atex(width, height, pixel)


def commander_art():
    modes = [commander_face(COMMANDER_MODE_COLOURS[k // 2], k % 2 == 1, 'disc') for k in range(6)]
    target = [commander_face((200, 200, 200), False, 'cross'), commander_face((220, 70, 50), True, 'cross'),
              commander_face((90, 90, 90), False, 'disc'), commander_face((120, 190, 110), False, 'arrow')]
    ring = lambda x, y: (250, 235, 170) if 13.5 < ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5 <= 15.5 else None
    return [
        (0x104125a, 'agent commander AI modes: 6 of 32 x 32 in 128 x 64', commander_sheet(128, 64, modes)),
        (0x104125b, 'agent commander target button: 4 of 32 x 32 in 128 x 32', commander_sheet(128, 32, target)),
        (283999, 'pet commander modes: 6 of 32 x 32 in 128 x 64', commander_sheet(128, 64, modes)),
        (152636, 'pet commander highlight: 32 x 32', atex(32, 32, ring)),
    ]


ENTRIES += commander_art()


def tournament_sort_art():
    """The tournament parties page's sort menu (sk/ui/game/party/AtnParties.cpp):
    its item icons (293024: four 24 x 24 in a 128 x 32 strip, plain list 0,
    by match 2, each followed by its open look) and its button's backgrounds
    (293022: three 24 x 24 in 64 x 64, 1 closed, 2 open); the highlight is
    the pet commander's ring (152636)."""
    icons = [(90, 140, 210), (140, 190, 250), (210, 170, 60), (250, 215, 110)]
    backgrounds = [(40, 40, 48), (58, 58, 70), (84, 80, 60)]
    return [
        (293024, 'tournament sort icons: 4 of 24 x 24 in 128 x 32', flat_art(128, 32, (24, 24), icons)),
        (293022, 'tournament sort button backgrounds: 3 of 24 x 24 in 64 x 64', flat_art(64, 64, (24, 24), backgrounds)),
    ]


ENTRIES += tournament_sort_art()


# Character creation's pictures: the chapter cards (164475, 164478, 164479),
# the profession cards (164481 + profession 1..10), the two body cards
# (164493, 164495), the chapter advertisements (164497 + chapter - 1), the
# camera help (164501, 64 x 128), the download indicator's icons (2990201:
# 8 of 32 x 32 in a 128 x 64 sheet, one colour each), the pickers' background
# (2990202), the labels' strip (2990203), the state strip's images (2990204)
# and the body-scale slider's marker (2990205).
CREATION_CHAPTER_CARDS = (164475, 164478, 164479)


def creation_art():
    card = lambda colour: framed_art(128, 128, (200, 170, 110), colour, edge=3)
    chapters = [(CREATION_CHAPTER_CARDS[k], 'creation chapter card %d: 128 x 128' % (k + 1),
                 card((60 + 50 * k, 70, 110 - 20 * k))) for k in range(3)]
    professions = [(164481 + p, 'creation profession card %d: 128 x 128' % p,
                    card((30 + 20 * p, 90 + 10 * (p % 3), 150 - 10 * p))) for p in range(1, 11)]
    bodies = [(164493 + 2 * k, 'creation body card %d: 128 x 128' % k, card((90, 80 + 40 * k, 120))) for k in range(2)]
    adverts = [(164497 + k, 'creation chapter advertisement %d: 256 x 128' % (k + 1),
                framed_art(256, 128, (230, 200, 120), (40 + 40 * k, 50, 90), edge=4)) for k in range(3)]
    icons = [(200, 200, 200), (120, 120, 120), (200, 170, 90), (150, 110, 70), (110, 150, 190),
             (190, 120, 160), (120, 190, 130), (220, 220, 120)]
    return chapters + professions + bodies + adverts + [
        (164501, 'creation camera help: 64 x 128', framed_art(64, 128, (200, 200, 210), (50, 60, 80), edge=2)),
        (2990201, 'creation download indicator: 8 icons of 32 x 32', flat_art(128, 64, (32, 32), icons)),
        (2990202, 'creation picker background: 128 x 128 nine-grid',
         framed_art(128, 128, (170, 150, 110), (24, 26, 36), edge=3)),
        (2990203, 'creation label strip: 256 x 64 nine-grid', framed_art(256, 64, (120, 100, 70), (36, 30, 24))),
        (2990205, 'creation body-scale marker: 32 x 32 nine-grid', framed_art(32, 32, (230, 210, 150), (90, 80, 60))),
        (2990204, 'creation state strip: the bar, the done mark and the dot of 32 x 32', strip_art()),
    ]


def strip_art():
    """The state strip's images in a 128 x 32 sheet: 0 the current state's
    bar (filled), 1 the done mark (a tick, drawn over the dot), 2 the dot of
    every other state (a disc of radius 8 with a rim), 3 unused."""
    def pixel(x, y):
        image, u = x // 32, x % 32
        if image == 0:
            return (200, 170, 90)
        if image == 1:
            # Two strokes 3 wide: down from (9, 15) to (14, 20), up to (23, 10).
            on_first = 9 <= u <= 14 and abs((y - 15) - (u - 9)) <= 1
            on_second = 14 <= u <= 23 and abs((y - 20) + (u - 14) * 10 / 9) <= 1.5
            return (120, 220, 120) if on_first or on_second else None
        if image == 2:
            d = math.hypot(u - 15.5, y - 15.5)
            return None if d > 8 else (170, 150, 110) if d > 6 else (70, 72, 90)
        return None
    return atex(128, 32, pixel)


ENTRIES += creation_art()


# The weapon bar (sk/ui/game/hud/GmWeaponBar.h): the slot's background, 128 x
# 64 (the slot's frame on the left half, the active slot's gold highlight on
# the right), and the key glyphs, a 5 x 5 grid of cells of 25.6 pixels in
# 128 x 128, each glyph in the 24 x 24 one pixel inside its cell: "1".."9",
# "0", then twelve function keys as numbered bars.
WEAPON_ART_BACKGROUND, WEAPON_ART_GLYPHS = 0x1023875, 0x10231B7


def weapon_background_art():
    def pixel(x, y):
        half, cx = x // 64, x % 64
        edge = min(cx, y, 63 - cx, 63 - y)
        if half == 0:
            return (120, 110, 90) if edge < 3 else (28, 30, 38) if edge < 5 else (44, 46, 56)
        return (250, 210, 90) if edge < 3 else (255, 240, 170) if edge < 4 else None
    return atex(128, 64, pixel)


def weapon_glyph_art():
    labels = '1234567890'

    def ink(cell, gx, gy):
        if cell < 10:
            row, col = (gy - 5) // 2, (gx - 7) // 2
            return 0 <= row < 7 and 0 <= col < 5 and DIGIT_ROWS[labels[cell]][row][col] == '#'
        if cell < 22:
            # A function key: a bar with as many notches as its number.
            return 10 <= gy < 14 and 2 <= gx < 22 and not (gx % 2 == 0 and (gx - 2) // 2 < cell - 9)
        return False

    def pixel(x, y):
        col, row = int(x / 25.6), int(y / 25.6)
        gx, gy = int(x - col * 25.6) - 1, int(y - row * 25.6) - 1
        if not (0 <= gx < 24 and 0 <= gy < 24):
            return None
        if ink(row * 5 + col, gx, gy):
            return (240, 240, 240)
        return (20, 20, 20) if row * 5 + col < 22 and min(gx, gy, 23 - gx, 23 - gy) < 1 else None
    return atex(128, 128, pixel)


ENTRIES += [
    (WEAPON_ART_BACKGROUND, 'weapon bar slot: frame and highlight, 128 x 64', weapon_background_art()),
    (WEAPON_ART_GLYPHS, 'weapon bar key glyphs: 5 x 5 cells in 128 x 128', weapon_glyph_art()),
]
# The doll's backdrop: two tiling textures the cylinder scrolls (122669 a
# soft banded sky, 122670 a lighter haze that modulates it), and the agent
# doll's two highlight frames (17035402, 17044039: 32 x 32 nine-grids, clear
# in the middle).
def doll_art():
    def bands(x, y):
        return (40 + (y * 3) % 40, 50 + (y * 2) % 50, 90 + y % 60)

    def haze(x, y):
        v = 200 + ((x // 8 + y // 8) % 2) * 40
        return (v, v, v)
    return [
        (122669, 'doll backdrop: banded 64 x 64', atex(64, 64, bands)),
        (122670, 'doll backdrop haze: 64 x 64 checks', atex(64, 64, haze)),
        (17035402, 'agent doll highlight: 32 x 32 nine-grid', framed_art(32, 32, (230, 200, 90), None)),
        (17044039, 'agent doll selection: 32 x 32 nine-grid', framed_art(32, 32, (120, 200, 240), None)),
    ]


ENTRIES += doll_art()


# The frames of the doll icon strips (sk/ui/game/GmDollStrip.h), 32 x 32
# nine-grids clear in the middle: the stylist's plain frame (16922507; its
# selected one is the agent doll highlight above) and the mercenary roster's
# selected (257163) and plain (144524) frames.
def doll_strip_art():
    return [
        (16922507, 'stylist icon frame: 32 x 32 nine-grid', framed_art(32, 32, (120, 110, 150), None)),
        (257163, 'roster icon frame, selected: 32 x 32 nine-grid', framed_art(32, 32, (240, 210, 100), None, edge=3)),
        (144524, 'roster icon frame: 32 x 32 nine-grid', framed_art(32, 32, (110, 100, 130), None)),
    ]


ENTRIES += doll_strip_art()


# The attribute rank buttons (sk/ui/game/GmAttrib.h): 8 images of 32 x 32 on
# a 128 x 64 page, the lowering button's four states (plain, under the mouse,
# pushed, disabled) in the top row and the raising button's below, each a
# framed plate: red-brown for lowering, green for raising, lighter under the
# mouse, darker pushed, grey disabled.
ATTRIB_RANK_BUTTONS = 109042


def attribute_rank_button_art():
    plates = [[(150, 70, 50), (190, 100, 70), (110, 50, 35), (80, 80, 80)],
              [(60, 130, 60), (90, 170, 90), (40, 95, 40), (80, 80, 80)]]

    def pixel(x, y):
        plate = plates[y // 32][x // 32]
        u, v = x % 32, y % 32
        edge = min(u, v, 31 - u, 31 - v)
        if edge < 2:
            return (200, 190, 160) if plate != (80, 80, 80) else (120, 120, 120)
        return plate
    return [(ATTRIB_RANK_BUTTONS, 'attribute rank buttons: 8 of 32 x 32 on 128 x 64', atex(128, 64, pixel))]


ENTRIES += attribute_rank_button_art()


# The inventory controls' art (sk/ui/controls/GmInvSlot.h, GmInvBag.cpp). The
# slot backgrounds: 20 images of 52 x 64 on a page the image list reads as
# 260 x 256, stored as a 256 x 256 texture (so each image is 51.2 texels
# wide): a frame round a dark plate whose hue names the image, 13 (the open
# bag) gold and 16 (a filled equipment slot) bright; the second art of the
# other appearance is the same in cooler tones. Then the hand and drag
# cursors (32 x 32), the bag view's panel (32 x 32 nine-grid) and the three
# use-on cursor images.
INV_SLOT_ART, INV_SLOT_ART_ALT = 0x1024A30, 0x1024A31
INV_CURSORS = {0x1024A32: ('hand', (230, 220, 200)), 0x1024A33: ('drag', (120, 220, 120)),
               0x1024A34: ('drag refused', (230, 80, 70)), 0x1024A35: ('use', (120, 180, 240)),
               0x1024A36: ('use refused', (230, 80, 70)), 0x1024A37: ('salvage', (240, 200, 90)),
               0x1024A38: ('second salvage', (240, 150, 60)), 0x1024A39: ('salvage refused', (230, 80, 70)),
               0x1024A3B: ('use-on image A', (200, 120, 240)), 0x1024A3C: ('use-on image B', (250, 250, 250)),
               0x1024A3D: ('use-on image C', (120, 240, 220))}
INV_BAG_PANEL = 0x1024A3A


def inventory_slot_art(cool):
    def pixel(x, y):
        image = min(int(x / 51.2), 4) + 5 * (y // 64)
        u, v = int(x - int(x / 51.2) * 51.2), y % 64
        edge = min(u, v, 50 - u, 63 - v)
        if image == 13:
            border = (250, 210, 90)
        elif image == 16:
            border = (230, 230, 230)
        else:
            border = (90 + 7 * image, 100, 150 - 4 * image) if cool else (140, 110 + 5 * image, 80)
        if edge < 2:
            return border
        return (20, 24, 40) if cool else (32, 28, 24)
    return atex(256, 256, pixel)


def inventory_cursor_art(colour):
    def pixel(x, y):
        return colour if x <= y < 24 and x < 16 and (x == 0 or y == 23 or x == y or (4 < x < 12 and y > 16)) else None
    return atex(32, 32, pixel)


def inventory_art():
    entries = [
        (INV_SLOT_ART, 'item slot backgrounds: 20 of 52 x 64 on a 260 x 256 page', inventory_slot_art(False)),
        (INV_SLOT_ART_ALT, 'item slot backgrounds, second appearance', inventory_slot_art(True)),
        (INV_BAG_PANEL, 'bag view panel: 32 x 32 nine-grid', framed_art(32, 32, (110, 100, 80), (26, 24, 22), edge=3)),
    ]
    entries += [(file_id, 'item slot cursor, %s: 32 x 32' % name, inventory_cursor_art(colour))
                for file_id, (name, colour) in sorted(INV_CURSORS.items())]
    return entries


ENTRIES += inventory_art()


# The skill controls' art (sk/ui/controls/GmCtlSkillImage.h and the skill
# lists). The frame atlas holds twelve 56 x 56 cells at the image's cell
# places, each a SKILL_FRAME_EDGE-wide border of its own colour
# (SKILL_FRAME_COLOURS[cell]) around a clear middle, so a test that reads the
# screen back tells the cells apart; the icons of the constant table's
# skills (gen-const-tables.py's SKILL_ICON_FIRST + id % SKILL_ICONS) are
# plain squares of SKILL_ICON_COLOURS; the empty skill is a dark grey one.
# The provided and the required combo marks are 164476 and 164477.
SKILL_FRAME_ATLAS, SKILL_EMPTY_ICON = 265556, 265559
SKILL_FRAME_EDGE = 6
SKILL_FRAME_CELLS = ((0, 56), (56, 56), (112, 56), (168, 56), (0, 112), (56, 112), (112, 0), (168, 0),
                     (0, 0), (56, 0), (112, 112), (168, 112))
SKILL_FRAME_COLOURS = ((230, 40, 40), (250, 140, 40), (40, 200, 60), (40, 120, 40), (200, 60, 200), (120, 40, 160),
                       (40, 80, 230), (40, 200, 230), (200, 200, 200), (120, 120, 120), (230, 210, 40),
                       (150, 130, 20))
SKILL_EMPTY_COLOUR = (64, 64, 64)
SKILL_ICON_COLOURS = tuple(((37 * k + 200) % 256, (91 * k + 60) % 256, (53 * k + 140) % 256) for k in range(16))
assert len(set(SKILL_ICON_COLOURS)) == len(SKILL_ICON_COLOURS)
SKILL_KEY_SHEET, SKILL_STAT_ICONS = 143032, 9131


def skill_frame_atlas():
    def pixel(x, y):
        for k, (cx, cy) in enumerate(SKILL_FRAME_CELLS):
            if cx <= x < cx + 56 and cy <= y < cy + 56:
                u, v = x - cx, y - cy
                edge = min(u, v, 55 - u, 55 - v)
                return SKILL_FRAME_COLOURS[k] if edge < SKILL_FRAME_EDGE else None
        return None
    return atex(256, 256, pixel)


def skill_key_sheet():
    """The hot-key labels: 22 cells of 24 x 24 in 128 x 128 (five a row):
    "1".."9", "0", then twelve function keys as notched bars, white on a
    dark plate."""
    labels = '1234567890'

    def pixel(x, y):
        k, gx, gy = (y // 24) * 5 + x // 24, x % 24, y % 24
        if x >= 120 or k >= 22:
            return None
        if k < 10:
            row, col = (gy - 5) // 2, (gx - 7) // 2
            if 5 <= gy < 19 and 7 <= gx < 17 and DIGIT_ROWS[labels[k]][row][col] == '#':
                return (250, 250, 250)
        elif 10 <= gy < 14 and 2 <= gx < 22 and not (gx % 2 == 0 and (gx - 2) // 2 < k - 9):
            return (250, 250, 250)
        return (10, 10, 10) if 3 <= gy < 21 and 5 <= gx < 19 else None
    return atex(128, 128, pixel)


def skill_art():
    cells = lambda side, cell, colours: flat_art(side[0], side[1], cell, colours)
    ring = lambda colour: outline_art(64, colour, edge=5)
    tables = tool_module('gen_const_tables', 'gen-const-tables.py')
    icons = [(tables.SKILL_ICON_FIRST + k, 'skill icon %d: 64 x 64' % k, flat_art(64, 64, (64, 64), [c]))
             for k, c in enumerate(SKILL_ICON_COLOURS[:tables.SKILL_ICONS])]
    frames16 = [(60 + 12 * k,) * 3 for k in range(16)]
    return icons + [
        (SKILL_FRAME_ATLAS, 'skill frame atlas: 12 cells of 56 x 56', skill_frame_atlas()),
        (SKILL_EMPTY_ICON, 'empty skill icon: 64 x 64', flat_art(64, 64, (64, 64), [SKILL_EMPTY_COLOUR])),
        (265557, 'skill overlay 5: 56 x 56 in 64 x 64', ring((240, 240, 120))),
        (144753, 'skill overlay 8: 64 x 64', ring((120, 240, 240))),
        (143776, 'skill idle overlay: 64 x 64', ring((120, 240, 120))),
        (265562, 'skill overlay 14: 56 x 56 in 64 x 64', ring((240, 120, 240))),
        (257172, 'icon download placeholder: 56 x 56 in 64 x 64', flat_art(64, 64, (56, 56), [(30, 30, 40)])),
        (143772, 'skill charge fill: 16 frames of 64 x 64', cells((256, 256), (64, 64), frames16)),
        (143774, 'skill animated overlay: 16 frames of 64 x 64', cells((256, 256), (64, 64), frames16)),
        (SKILL_KEY_SHEET, 'skill hot-key labels: 22 of 24 x 24', skill_key_sheet()),
        (164476, 'provided combo marks: 6 of 32 x 32',
         cells((128, 64), (32, 32), [(250, 200, 60), (250, 120, 60), (250, 60, 60), (200, 250, 60), (60, 250, 120),
                                     (60, 200, 250)])),
        (164477, 'required combo marks: 6 of 32 x 32',
         cells((128, 64), (32, 32), [(160, 120, 250), (120, 60, 250), (60, 60, 250), (120, 250, 250), (250, 120, 200),
                                     (200, 60, 160)])),
        (158160, 'required weapon marks: 9 of 21 x 64',
         cells((128, 128), (21, 64), [(200, 200, 220 - 20 * k) for k in range(9)])),
        (158162, 'failed requirement mark: 56 x 56 in 64 x 64', outline_art(64, (250, 30, 30), edge=4)),
        (122685, 'not-allowed veil: 64 x 64', flat_art(64, 64, (64, 64), [(140, 20, 20)])),
        (85012, 'skill capture sparkle: 128 x 128', framed_art(128, 128, (255, 240, 160), (200, 170, 60), edge=12)),
        (SKILL_STAT_ICONS, 'skill stat icons: 11 of 16 x 16',
         cells((128, 32), (16, 16), [(60 + 18 * k, 200 - 12 * k, 120) for k in range(11)])),
        (0x1047d9d, 'skill list menu backgrounds: 3 of 24 x 24',
         cells((64, 64), (24, 24), [(60, 60, 70), (90, 90, 110), (130, 120, 80)])),
        (0x1043fa3, 'skill list menu icons: 36 of 24 x 24',
         cells((256, 128), (24, 24), [(80 + 4 * k, 160 - 3 * k, 90 + 2 * k) for k in range(36)])),
        (0x102573b, 'skill list menu highlight: 32 x 32', outline_art(32, (230, 200, 120), edge=2)),
        (155929, 'skill progress start glow: 16 x 16 nine-grid', framed_art(16, 16, (250, 230, 150), (200, 170, 60))),
        (155931, 'skill progress second start glow: 16 x 16 nine-grid',
         framed_art(16, 16, (250, 200, 120), (160, 120, 40))),
        (155927, 'skill progress end glow: 16 x 16 nine-grid', framed_art(16, 16, (150, 250, 150), (60, 160, 60))),
    ]


ENTRIES += skill_art()


NPC_ANSWER_BORDER = (40, 160, 200)  # tests/sk/main/login/ClientNpcTest.cpp finds the answers by it


def npc_dialogue_art():
    """The NPC dialogue's answer buttons (sk/ui/game/GmNpc.cpp): the nine-grid
    body and its hovered look, and the icon lists, plain and highlighted images
    in pairs: 26 large of 32 x 32 and 22 small of 16 x 16; and the hint's
    body and close button (the hint control, sk/ui/controls/UiCtlHint.cpp)."""
    def pairs(count, base):
        return [tuple(min(255, c + (60 if k % 2 else 0)) for c in base[(k // 2) % len(base)]) for k in range(count)]
    hues = [(70, 110, 170), (160, 120, 60), (80, 150, 90), (150, 70, 70), (120, 90, 160), (60, 140, 150)]
    return [
        (0x1021127, 'NPC answer button: 32 x 32 nine-grid', framed_art(32, 32, NPC_ANSWER_BORDER, (24, 36, 48), edge=3)),
        (0x1021129, 'NPC answer button under the mouse: 32 x 32 nine-grid',
         framed_art(32, 32, (230, 200, 120), (50, 46, 40), edge=3)),
        (0x1023797, 'NPC answer icons: 26 of 32 x 32', flat_art(256, 128, (32, 32), pairs(26, hues))),
        (0x1023798, 'NPC answer small icons: 22 of 16 x 16', flat_art(128, 64, (16, 16), pairs(22, hues))),
        (151817, 'hint body: 32 x 32 nine-grid', framed_art(32, 32, (200, 180, 120), (20, 22, 30), edge=3)),
        (151818, 'hint close button: 2 of 16 x 16', flat_art(32, 16, (16, 16), [(150, 60, 50), (220, 90, 70)])),
    ]


ENTRIES += npc_dialogue_art()


# The action bar's fills by skin (a use starting or stopped, the second
# start, executed, timed: the warm-up bar's), 256 x 16 each: the fill's
# colour left of its edge (column 184), a dark track right of it.
ACTION_BAR_FILLS = 205419
ACTION_BAR_COLOURS = [(230, 150, 40), (200, 200, 80), (80, 210, 90), (70, 140, 230)]


def action_bar_art():
    return [(ACTION_BAR_FILLS + k, 'action bar fill %d: 256 x 16' % k,
             flat_art(256, 16, (184, 16), [c], background=(30, 30, 45))) for k, c in enumerate(ACTION_BAR_COLOURS)]


ENTRIES += action_bar_art()


def effect_art():
    """The effects window's special icons (sk/ui/game/hud/GmEffectSpecial.cpp):
    the mission mode's 26 cells of 64 x 64 in 512 x 256 (cell 0 a red
    banner, the others gold), the counter's and the two morale pictures,
    64 x 64 each (a rising green mark, a falling red one)."""
    def morale(up):
        def pixel(x, y):
            edge = min(x, y, 63 - x, 63 - y)
            if edge < 3:
                return (200, 200, 200)
            arrow = abs(x - 32) < (y - 12 if up else 52 - y) // 2 and 12 <= y < 52
            return ((60, 200, 80) if up else (220, 60, 50)) if arrow else (30, 30, 36)
        return atex(64, 64, pixel)
    return [
        (293028, 'effects mission mode: 26 of 64 x 64 in 512 x 256',
         flat_art(512, 256, (64, 64), [(200, 40, 40)] + [(220, 180, 60)] * 25)),
        (193167, 'effects counter: 64 x 64', framed_art(64, 64, (200, 200, 200), (60, 90, 160), edge=3)),
        (32745, 'effects morale bonus: 64 x 64', morale(True)),
        (32746, 'effects morale penalty: 64 x 64', morale(False)),
    ]


ENTRIES += effect_art()


# The skill bar's backgrounds (sk/ui/game/hud/GmSkBar.cpp): 64 x 64
# nine-grids drawn a third of their size in from the bar's edges, a frame
# round a dark plate: steel for the locked bar of explorable areas, bronze
# for the unlocked bar of outposts, the vertical forms a shade lighter.
SKILL_BAR_PLATE = (22, 24, 32)
SKILL_BAR_FRAMES = {143021: (96, 110, 140), 143022: (116, 130, 160), 143023: (150, 110, 60), 143024: (170, 130, 80)}


def skill_bar_art():
    names = {143021: 'locked, across', 143022: 'locked, upright', 143023: 'unlocked, across',
             143024: 'unlocked, upright'}
    return [(file_id, 'skill bar background %s: 64 x 64 nine-grid' % names[file_id],
             framed_art(64, 64, colour, SKILL_BAR_PLATE, edge=5))
            for file_id, colour in sorted(SKILL_BAR_FRAMES.items())]


ENTRIES += skill_bar_art()


def attribute_art():
    """The attributes window's faction icons (sk/ui/game/GmAttrib.h), 32 x 32
    each, one colour per faction."""
    colours = [(170, 60, 60), (60, 130, 70), (200, 170, 70), (70, 100, 180)]
    return [(file_id, 'faction icon %d: 32 x 32' % k, framed_art(32, 32, (220, 220, 220), colour, edge=2))
            for k, (file_id, colour) in enumerate(zip([191406, 191408, 191412, 369945], colours))]


ENTRIES += attribute_art()


def inventory_window_art():
    """The inventory's art (sk/ui/game/GmInvBags.cpp, GmInvEquipment.cpp,
    GmInvVisibility.cpp): the trash, a 32 x 32 nine-grid; the doll's
    backdrops for the character and for a hero, 256 x 256; the visibility
    toggles' icons (8 of 24 x 24, in pairs of plain and highlighted: shown,
    partly shown, hidden in places, hidden), their entries' two backgrounds
    and the highlight."""
    icons = [(90, 170, 90), (140, 230, 140), (200, 170, 60), (250, 220, 110),
             (80, 130, 200), (130, 180, 250), (170, 60, 60), (230, 110, 110)]
    return [
        (0x1026C10, 'inventory trash: 32 x 32 nine-grid', framed_art(32, 32, (170, 70, 50), (60, 30, 26), edge=3)),
        (0x1026C11, 'inventory doll backdrop: 256 x 256', framed_art(256, 256, (120, 104, 72), (30, 32, 42), edge=4)),
        (0x1026C12, 'inventory hero doll backdrop: 256 x 256',
         framed_art(256, 256, (90, 110, 140), (28, 34, 46), edge=4)),
        (0x1026C13, 'visibility icons: 8 of 24 x 24', flat_art(128, 64, (24, 24), icons)),
        (0x1026C14, 'visibility entry backgrounds: 2 of 24 x 24', flat_art(64, 32, (24, 24), [(40, 40, 48), (70, 70, 84)])),
        (0x1026C15, 'visibility highlight: 32 x 32', outline_art(32, (230, 200, 120), edge=2)),
    ]


ENTRIES += inventory_window_art()


# The material page's element icons (sk/ui/game/GmInvElementBag.h): 38 of
# 16 x 16 in rows of eight on a 128 x 128 page, each a colour of its own; and
# the salvage window's pictures (sk/ui/game/GmInvSalvage.h): 3 of 64 x 64,
# and its options' own: 11 of 64 x 64 on a page read as 256 x 192 (stored as
# a 256 x 256 texture, each image 85 texels high).
# The storage's tab icons (sk/ui/game/GmInvAccount.h): 18 of 32 x 32 on a
# 256 x 256 page, each a colour of its own.
ELEMENT_ICON_ART, SALVAGE_PICTURE_ART, STORAGE_TAB_ART = 0x1024A40, 0x1024A41, 0x1024A42
ELEMENT_ICON_COLOURS = tuple(((41 * k + 90) % 256, (67 * k + 150) % 256, (29 * k + 60) % 256) for k in range(38))
SALVAGE_OPTION_ART = 0x1024A43
SALVAGE_OPTION_COLOURS = tuple(((37 * k + 120) % 256, (59 * k + 90) % 256, (23 * k + 140) % 256) for k in range(11))
STORAGE_TAB_COLOURS = tuple(((53 * k + 70) % 256, (97 * k + 40) % 256, (31 * k + 170) % 256) for k in range(18))


def storage_art():
    return [
        (ELEMENT_ICON_ART, 'material page: 38 element icons of 16 x 16',
         flat_art(128, 128, (16, 16), list(ELEMENT_ICON_COLOURS))),
        (STORAGE_TAB_ART, 'storage tab icons: 18 of 32 x 32', flat_art(256, 256, (32, 32), list(STORAGE_TAB_COLOURS))),
        (SALVAGE_PICTURE_ART, 'salvage pictures: 3 of 64 x 64',
         flat_art(256, 64, (64, 64), [(150, 110, 60), (110, 150, 90), (90, 110, 160)])),
        (SALVAGE_OPTION_ART, 'salvage option pictures: 11 of 64 x 64 on 256 x 192',
         atex(256, 256, lambda x, y: SALVAGE_OPTION_COLOURS[(y * 3 // 256) * 4 + x // 64]
              if (y * 3 // 256) * 4 + x // 64 < len(SALVAGE_OPTION_COLOURS) else None)),
    ]


ENTRIES += storage_art()


# The compass (sk/ui/game/compass): the ground's fill where no map is known
# (9153), the flag ring (256680) with its buttons (256681: 32 images of
# 64 x 64 in rows of four: flags 0-3 plain, hovered, placed, hovered and
# placed, selected, unavailable, then the clear button plain, hovered and
# without a flag), the flag markers (256682: 8 of 32 x 32, flags 0-3 and
# the same on a map marker), the dots and lines (50465: a disc left, a
# diamond right), the target ring (50466), the ping and its ring (50468,
# 49225), the player's arrow (23867, 158487 while observing), the face's rim
# (143015), rose (143016) and glass (143017: one flat glint, clear elsewhere
# so the rim and the ground show through), and the loopback markers' icon
# (0x1093C01); the
# quest marker is the world map's (111829).
COMPASS_FLAG_COLOURS = [(80, 150, 240), (230, 90, 70), (90, 200, 90), (230, 200, 80)]


def compass_disc(size, radius, colour, rim=None, rim_width=1.5):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0)
        if d > radius:
            return None
        return rim if rim and d > radius - rim_width else colour
    return pixel


def compass_art():
    def fill(x, y):
        return (46, 58, 44) if (x // 8 + y // 8) % 2 else (38, 50, 38)

    def ring(x, y):
        e, f = (x + 0.5) / 256 - 0.5, 0.5 - (y + 0.5) / 256
        r2 = e * e + f * f
        return (150, 120, 70) if 0.1295 < r2 < 0.2345 and f < 0 else None

    def buttons(x, y):
        k, u, v = (y // 64) * 4 + x // 64, x % 64, y % 64
        d = math.hypot(u + 0.5 - 32, v + 0.5 - 32)
        if d > 22:
            return None
        if k >= 24:
            base = {24: (200, 200, 200), 25: (255, 255, 255), 26: (90, 90, 90)}.get(k)
            if base is None:
                return None
            return (60, 20, 20) if abs(u - v) < 3 or abs(u + v - 63) < 3 else base
        flag, state = k % 4, k // 4
        c = COMPASS_FLAG_COLOURS[flag]
        c = {0: c, 1: tuple(min(255, v2 + 60) for v2 in c), 2: tuple(v2 // 2 + 100 for v2 in c),
             3: (255, 255, 255), 4: (255, 240, 120), 5: (70, 70, 70)}[state]
        return (20, 20, 20) if d > 19 else c

    def markers(x, y):
        k, u, v = (y // 32) * 4 + x // 32, x % 32, y % 32
        c = COMPASS_FLAG_COLOURS[k % 4]
        if 8 <= u <= 10 and 4 <= v <= 28:
            return (230, 230, 230)
        if 10 < u <= 24 and 4 <= v <= 14:
            return (255, 255, 255) if k >= 4 and (u in (11, 24) or v in (4, 14)) else c
        return None

    def dots(x, y):
        u, v = x % 32, y % 32
        if x < 32:
            return compass_disc(32, 13, (255, 255, 255))(u, v)
        return (255, 255, 255) if abs(u - 15.5) + abs(v - 15.5) < 14 else None

    def rings(x, y):
        d = math.hypot(x % 32 + 0.5 - 16, y % 32 + 0.5 - 16)
        return (255, 255, 255) if 11 < d < 15 else None

    def ping_ring(x, y):
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        return (255, 255, 255) if 27 < d < 31 else None

    def arrow(colour):
        def pixel(x, y):
            half = (y - 2) / 2.0
            return colour if 2 <= y <= 29 and abs(x + 0.5 - 16) <= half else None
        return pixel

    def face(x, y):
        d = math.hypot(x + 0.5 - 128, y + 0.5 - 128)
        if 104 <= d < 110:
            return (200, 80, 170)
        if 100 <= d < 104:
            return (60, 50, 30)
        return None

    def rose(x, y):
        # A red north mark inside the rim, pointing up.
        if 6 <= y <= 22 and abs(x + 0.5 - 128) <= (y - 6) / 2.0 + 1:
            return (220, 50, 40)
        return None

    def glass(x, y):
        return (230, 240, 255) if math.hypot(x + 0.5 - 88, y + 0.5 - 88) < 10 else None

    def icon(x, y):
        return (250, 220, 60) if abs(x - 15.5) + abs(y - 15.5) < 12 else (
            (40, 30, 10) if abs(x - 15.5) + abs(y - 15.5) < 14 else None)

    return [
        (9153, 'compass ground fill: 64 x 64', atex(64, 64, fill)),
        (256680, 'compass flag ring: 256 x 256', atex(256, 256, ring)),
        (256681, 'compass flag buttons: 32 of 64 x 64 in 256 x 512', atex(256, 512, buttons)),
        (256682, 'compass flag markers: 8 of 32 x 32 in 128 x 64', atex(128, 64, markers)),
        (50465, 'compass dots and lines: 64 x 32', atex(64, 32, dots)),
        (50466, 'compass target ring: 64 x 32', atex(64, 32, rings)),
        (50468, 'compass ping: 32 x 32', atex(32, 32, compass_disc(32, 8, (255, 255, 255)))),
        (49225, 'compass ping ring: 64 x 64', atex(64, 64, ping_ring)),
        (23867, 'compass player arrow: 32 x 32', atex(32, 32, arrow((250, 250, 250)))),
        (158487, 'compass observed arrow: 32 x 32', atex(32, 32, arrow((120, 200, 250)))),
        (143015, 'compass face rim: 256 x 256', atex(256, 256, face)),
        (143016, 'compass rose: 256 x 256', atex(256, 256, rose)),
        (143017, 'compass face glass: 256 x 256', atex(256, 256, glass)),
        (0x1093C01, 'loopback marker icon: 32 x 32', atex(32, 32, icon)),
    ]


ENTRIES += compass_art()

def gold_art():
    """The coins of the gold display and the gold amount edit
    (sk/ui/controls/GmGold.h): platinum and gold, 32 x 32 each, side by
    side; and the cursor over a coin that can be dragged."""
    return [
        (122674, 'gold coins: platinum and gold, 2 of 32 x 32', flat_art(64, 32, (32, 32), [(200, 210, 225), (235, 190, 60)])),
        (134684, 'cursor: a hand over a coin', inventory_cursor_art((235, 190, 60))),
    ]


ENTRIES += gold_art()
# The world map of mission 12's world (sk/ui/game/map/GmMapView.h): its map
# chunks, parchment and satellite tiles (the file ids of world 1's rows in
# sk/const/ConstData.cpp, made by tools/gen-const-tables.py), the reveal ramp,
# the background layers, the footprint dot, the quest markers; and the
# location tags' cursor and their 58 image lists (GmMapCtlLocationTag.cpp).
MAP_VIEW_WORLD = 1
MAP_TAG_OWN_ART = 0x1025300
MAP_TAG_LIST_ART = {0: 55410, 1: 79517, 3: 164508, 7: 175139, 14: 175153, 24: 265592, 49: 284001, 50: 284003}
MAP_TAG_COMPACT_LISTS = (1, 2)
MAP_TAG_MARK_LISTS = (9, 10, 18, 19, 20, 31, 32, 33, 40, 41, 42, 52, 53, 54)


def world_files(kind, world):
    """The file ids of a world's chunk, parchment or satellite tiles, in row order."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sk', 'const', 'ConstData.cpp')) as f:
        text = f.read()
    head = 's_world%sFiles%d[' % (kind, world)
    start = text.index(head)
    body = text[text.index('{', start) + 1:text.index('}', start)]
    return [int(v) for v in body.replace('\n', ' ').split(',') if v.strip()]


def dds(width, height, four_cc, blocks):
    """A DDS file of one level of 4 x 4 blocks."""
    head = struct.pack('<7I', 124, 0x81007, height, width, len(blocks), 0, 1) + bytes(44)
    pixel_format = struct.pack('<2I4s5I', 32, 0x4, four_cc, 0, 0, 0, 0, 0)
    caps = struct.pack('<5I', 0x1000, 0, 0, 0, 0)
    return b'DDS ' + head + pixel_format + caps + bytes(blocks)


def block_dxt1(colour):
    c = rgb565(colour)
    return struct.pack('<HHI', c, c, 0)


def map_chunk_image(cx, cy):
    """512 x 512 texels of ground in the chunk's own hue, with a darker line
    every 64 texels."""
    base = [(70, 110, 60), (110, 100, 60), (60, 100, 110), (100, 80, 110)][(cy * 2 + cx) % 4]
    line = tuple(v // 2 for v in base)
    plain, dark = block_dxt1(base), block_dxt1(line)
    rows = []
    for by in range(128):
        rows.append(b''.join(dark if by % 16 == 0 or bx % 16 == 0 else plain for bx in range(128)))
    return dds(512, 512, b'DXT1', b''.join(rows))


def map_parchment_image(k):
    blocks = b''.join(block_dxt1((200 - by // 4 - 10 * k, 180 - by // 4, 130)) * 128 for by in range(128))
    return dds(512, 512, b'DXT1', blocks)


def map_satellite_image(side):
    """Satellite texels, opaque (the view writes their alpha)."""
    blocks = b''
    for by in range(side // 4):
        for bx in range(side // 4):
            c = rgb565((60 + bx % 8 * 8, 90 + by % 8 * 6, 50))
            blocks += b'\xff' * 8 + struct.pack('<HHI', c, c, 0)
    return dds(side, side, b'DXT3', blocks)


def map_reveal_ramp():
    """64 x 64 white texels whose alpha grows with x: looked up at (v, v) it
    gives v."""
    blocks = b''
    white = rgb565((255, 255, 255))
    for by in range(16):
        for bx in range(16):
            nibbles = [min(15, (15 * (4 * bx + c)) // 63) for c in range(4)]
            row = nibbles[0] | nibbles[1] << 4 | nibbles[2] << 8 | nibbles[3] << 12
            blocks += struct.pack('<4H', row, row, row, row) + struct.pack('<HHI', white, white, 0)
    return dds(64, 64, b'DXT3', blocks)


def sparse_art(colour, step):
    """64 x 64, transparent but for a dot every step texels."""
    return atex(64, 64, lambda x, y: colour if x % step == 0 and y % step == 0 else None)


def map_tag_list_art(index):
    hue = ((53 * index + 80) % 200 + 40, (97 * index + 30) % 200 + 40, (31 * index + 150) % 200 + 40)
    bright = tuple(min(255, v + 60) for v in hue)
    if index in MAP_TAG_COMPACT_LISTS:
        colours = [((17 * k + hue[0]) % 256, hue[1], (29 * k + hue[2]) % 256) for k in range(16)]
        return flat_art(64, 64, (16, 16), colours), '16 of 16 x 16'
    if index in MAP_TAG_MARK_LISTS:
        return flat_art(32, 16, (16, 16), [hue, bright]), '2 of 16 x 16'
    return flat_art(64, 32, (32, 32), [hue, bright]), '2 of 32 x 32'


def map_view_art():
    entries = []
    for k, file_id in enumerate(world_files('Chunk', MAP_VIEW_WORLD)):
        entries.append((file_id, 'world map chunk (%d, %d): 512 x 512' % (k % 2, k // 2), map_chunk_image(k % 2, k // 2)))
    for k, file_id in enumerate(world_files('Parchment', MAP_VIEW_WORLD)):
        entries.append((file_id, 'world map parchment tile %d: 512 x 512' % k, map_parchment_image(k)))
    for file_id in world_files('Satellite', MAP_VIEW_WORLD):
        entries.append((file_id, 'world map satellite tile: 128 x 128', map_satellite_image(128)))
    entries += [
        (52024, 'world map reveal ramp: 64 x 64', map_reveal_ramp()),
        (78881, 'world map animated layer, first texture', sparse_art((200, 200, 220), 16)),
        (78880, 'world map animated layer, second texture', sparse_art((220, 220, 200), 12)),
        (72304, 'world map second animated layer', sparse_art((180, 200, 220), 20)),
        (72168, 'world map tiled layer', sparse_art((90, 80, 60), 8)),
        (66630, 'world map footprint dot: 16 x 16',
         atex(16, 16, lambda x, y: (120, 70, 40) if (x - 7.5) ** 2 + (y - 7.5) ** 2 < 36 else None)),
        (111829, 'world map quest markers: the spinning ring, then the arrow',
         atex(64, 32, lambda x, y: ((250, 210, 60) if x < 32 and 100 < (x - 15.5) ** 2 + (y - 15.5) ** 2 < 196
                                    else (250, 210, 60) if x >= 32 and abs(y - 15.5) < (x - 32) / 2 else None))),
        (36880, 'location tag cursor: 32 x 32',
         atex(32, 32, lambda x, y: (240, 230, 200) if x < 16 and y < 16 and x >= y // 2 else None)),
    ]
    for index in range(58):
        art, what = map_tag_list_art(index)
        entries.append((MAP_TAG_LIST_ART.get(index, MAP_TAG_OWN_ART + index), 'location tag list %d: %s' % (index, what),
                        art))
    return entries


ENTRIES += map_view_art()


def map_drag_cursor_art():
    """The cursors of the compass's and maps' drags: a command flag's (the
    party's 265536, the heroes' 265538, 265540 and 265542: a pennant in the
    flag's colour on a dark pole, the tip at the top left), the refusal over
    a place that takes no flag (89820, a red cross), the map window's pan
    (89821, four arrow heads) and the world map's zoom cursors (52793 out to
    the overview, 52795 into the detail: a lens with a minus or a plus)."""
    def flag(colour):
        def pixel(x, y):
            if x < 2 and y < 28:
                return (40, 30, 20)
            return colour if 2 <= x < 20 and 2 <= y < 14 and x - 2 <= 2 * (14 - y) else None
        return atex(32, 32, pixel)

    def pan(x, y):
        cx, cy = abs(x - 15.5), abs(y - 15.5)
        return (240, 240, 220) if (cx < 1.5 and cy < 12) or (cy < 1.5 and cx < 12) or \
            (cy < 12 and 9 <= cy and cx < 12 - cy + 1.5) or (cx < 12 and 9 <= cx and cy < 12 - cx + 1.5) else None

    def lens(plus):
        def pixel(x, y):
            r2 = (x - 12.5) ** 2 + (y - 12.5) ** 2
            if 64 <= r2 < 100 or (x > 18 and y > 18 and abs(x - y) < 2):
                return (230, 220, 190)
            if (abs(y - 12.5) < 1 and abs(x - 12.5) < 5) or (plus and abs(x - 12.5) < 1 and abs(y - 12.5) < 5):
                return (230, 220, 190)
            return None
        return atex(32, 32, pixel)
    return [
        (265536, 'compass drag cursor, party flag: 32 x 32', flag((230, 230, 230))),
        (265538, 'compass drag cursor, hero flag: 32 x 32', flag((80, 150, 230))),
        (265540, 'compass drag cursor, second hero flag: 32 x 32', flag((90, 200, 90))),
        (265542, 'compass drag cursor, third hero flag: 32 x 32', flag((230, 190, 60))),
        (89820, 'compass drag cursor, refused: 32 x 32', mask_art(32, CROSS, {'O': (0, 0, 0), 'W': (220, 40, 40)})),
        (89821, 'map window pan cursor: 32 x 32', atex(32, 32, pan)),
        (52793, 'world map cursor, zoom out: 32 x 32', lens(False)),
        (52795, 'world map cursor, zoom in: 32 x 32', lens(True)),
    ]


ENTRIES += map_drag_cursor_art()
def start_menu_art():
    """The bar (four 128 x 27 images: plain, lit, pushed, both), the list's
    nine-grid, the 72 icons of 24 x 24 and the progress items' nine-grid."""
    icon_colours = [((60 + 37 * k) % 200 + 40, (90 + 53 * k) % 180 + 50, (140 + 29 * k) % 160 + 60)
                    for k in range(18)]
    icons = []
    for colour in icon_colours:
        lit = tuple(min(255, c + 50) for c in colour)
        dark = tuple(c // 2 for c in colour)
        icons += [colour, lit, dark, lit]
    return [
        (143780, 'start menu bar: 4 of 128 x 27',
         flat_art(128, 128, (128, 27), [(70, 62, 48), (110, 96, 70), (44, 40, 34), (90, 80, 58)])),
        (143778, 'start menu list: 128 x 128 nine-grid',
         framed_art(128, 128, (150, 130, 90), (24, 26, 34), edge=3)),
        (143781, 'start menu icons: 72 of 24 x 24', flat_art(256, 256, (24, 24), icons)),
        (143005, 'mission progress item: 32 x 32 nine-grid', framed_art(32, 32, (120, 110, 90), (22, 24, 30))),
        (205430, 'stat bar fill of skin 4 (the experience): 16 x 16, dark under light text', flat_art(16, 16, (16, 16), [(60, 0, 40)])),
    ]


ENTRIES += start_menu_art()


def deck_builder_art():
    """The deck builder's mode toggle: four 64 x 16 images (plain, hovered,
    checked, checked and hovered) in a 64 x 64 art file."""
    return [
        (0x1043f9f, 'deck builder mode toggle: 4 of 64 x 16',
         flat_art(64, 64, (64, 16), [(70, 62, 48), (110, 96, 70), (60, 90, 150), (90, 120, 190)])),
    ]


ENTRIES += deck_builder_art()


def promotion_art():
    """The light look of the hint control (sk/ui/controls/UiCtlHint.cpp) that
    the promotion window wears: its body and its close button."""
    return [
        (344369, 'hint body, light look: 32 x 32 nine-grid', framed_art(32, 32, (210, 200, 170), (36, 40, 52), edge=3)),
        (151820, 'hint close button, light look: 2 of 16 x 16',
         flat_art(32, 16, (16, 16), [(160, 80, 60), (230, 110, 80)])),
    ]


ENTRIES += promotion_art()



def party_member_art():
    """The party entries' small buttons (sk/ui/game/party): the mode buttons
    (6 of 22 x 22), the party buttons' images (21 of 22 x 22), the commander
    number's face (2 of 20 x 20) and its ring, the assist faces (4 of 32 x
    16: earlier call left and right, the latest left and right) and the
    observe buttons (6 of 32 x 32)."""
    greys = [(70, 70, 80), (150, 130, 70), (50, 50, 55)]
    return [
        (0x1047DA2, 'party mode buttons: 6 of 22 x 22', flat_art(128, 64, (22, 22), greys + greys[::-1])),
        (0x1049D16, 'party buttons: 21 of 22 x 22',
         flat_art(256, 64, (22, 22), [greys[k % 3] for k in range(18)] + [(60, 140, 60), (60, 140, 60),
                                                                          (140, 60, 60)])),
        (0x1038441, 'commander number: 2 of 20 x 20', flat_art(64, 32, (20, 20), [(50, 50, 60), (150, 120, 50)])),
        (0x102112B, 'commander number ring: 32 x 32', outline_art(32, (230, 200, 120), edge=2)),
        (93156, 'assist faces: 4 of 32 x 16',
         flat_art(64, 32, (32, 16), [(90, 60, 60), (90, 60, 60), (200, 90, 60), (200, 90, 60)])),
        (158269, 'observe buttons: 6 of 32 x 32', flat_art(128, 64, (32, 32), greys * 2)),
    ]


ENTRIES += party_member_art()




def score_box_art():
    """The score boxes' icons (sk/ui/game/score/ScoreBox.cpp): 18 of 52 x 52
    on 512 x 128, light greys the team colour tints."""
    greys = [(200 + (k * 3) % 50, 200 + (k * 3) % 50, 200 + (k * 3) % 50) for k in range(18)]
    return [(332780, 'score box icons: 18 of 52 x 52', flat_art(512, 128, (52, 52), greys))]


ENTRIES += score_box_art()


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
