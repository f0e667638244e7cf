#!/usr/bin/env python3
"""Writes the Media Center thumbnail as a C++ byte table: a 224 x 124 grey
baseline JPEG (one component, DC-only blocks) padded with a comment segment to
exactly 9755 bytes. Usage: make-mce-thumbnail.py OUT.cpp"""
import struct, sys

WIDTH, HEIGHT, SIZE = 224, 124, 9755

def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

def image(comment_bytes):
    out = b"\xFF\xD8"
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC0, struct.pack(">BHHB", 8, HEIGHT, WIDTH, 1) + b"\x01\x11\x00")
    # One code each: DC category 0 and the AC end of block, both the 1-bit code 0.
    out += segment(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00")
    out += segment(0xC4, b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00")
    if comment_bytes:
        out += segment(0xFE, b"Skarnhold".ljust(comment_bytes, b" "))
    out += segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    blocks = ((WIDTH + 7) // 8) * ((HEIGHT + 7) // 8)
    bits = 2 * blocks
    data = bytearray(b"\x00" * (bits // 8))
    if bits % 8:
        data.append((1 << (8 - bits % 8)) - 1)   # pad the last byte with 1 bits
    out += bytes(data) + b"\xFF\xD9"
    return out

base = len(image(0))
jpeg = image(SIZE - base - 4)
assert len(jpeg) == SIZE, len(jpeg)
lines = ["// Made by tools/make-mce-thumbnail.py: the Media Center thumbnail.",
         '#include "base/os/win32/install/Install.h"', "",
         "static const uint8_t s_mceImage[%d] = {" % SIZE]
for i in range(0, SIZE, 20):
    lines.append("    " + ", ".join("0x%02X" % b for b in jpeg[i:i + 20]) + ",")
lines += ["};", "", "const uint8_t* InstallGetMceImage(uint32_t* bytes) {",
          "    if (bytes)", "        *bytes = sizeof(s_mceImage);", "    return s_mceImage;", "}", ""]
open(sys.argv[1], "w").write("\n".join(lines))
