#!/usr/bin/env python3
"""Map file writer: client map files (chunk containers of type 3) with a
header, map parameters, a mission and a terrain of 64 x 64 tiles.

  make-map.py OUT_DIR     writes into OUT_DIR:
    client.map      the bloated file the client loads (stage 2 chunks)
    stripped.map    its shipped twin (stage 1 chunks): the same heights through
                    the height encoder below, packed tables, no intensities
    bad-*.map       one corrupt variant per failure the loader and the bloat
                    report, listed with the kind they name in list.txt

The functions are importable (write_map, stripped_terrain, bloated_terrain)
so that other tools can put a map into an archive.

Heights come from coefficients: each 4 x 4 sub-block is the inverse
transform of 16 integers, so the encoder writes exactly the coefficients it
chose and the bloated twin stores the heights they decode to.
"""
import math
import os
import struct
import sys

TERRAIN_MAGIC = 0x87821134
STAGE_STRIP, STAGE_BLOATED = 1, 2
KIND = {"Header": 0, "Terrain": 2, "Mission": 7, "Map Parameters": 12}


def chunk_id(kind, chunk_type, stage):
    return kind | chunk_type << 24 | stage << 28


def riff(riff_type, chunks):
    out = bytearray(b"ffcv" + bytes([riff_type]))
    for cid, data in chunks:
        out += struct.pack("<II", cid, len(data)) + data
    return bytes(out)


def header(version=3):
    return struct.pack("<II", 0x39871124, version)


def params(rect, flags=0x3000000, guid=(1, 2, 3, 4)):
    return struct.pack("<IB4fI4I", 0x5943EEEF, 2, *rect, flags, *guid)


def mission():
    out = struct.pack("<IB6f", 0x40010020, 10, 0, 0, -7000, 0, 1, 0)
    out += struct.pack("<H", 1) + struct.pack("<iibI", 100, -200, 64, 7)
    out += struct.pack("<H", 0) + struct.pack("<H", 0)
    return out


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, count, value):
        assert 0 <= value < (1 << count)
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)

    def data(self):
        self.align()
        return bytes(int("".join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))


# Canonical code of the test encoder: symbol -> length, listed in canonical
# order (by length, then by code).
CODE = [(512, 1), (511, 3), (513, 3), (1023, 3), (510, 4), (514, 4)]


def code_table(code):
    codes, value, length = {}, 0, 0
    for symbol, l in code:
        value <<= l - length
        length = l
        codes[symbol] = (value, l)
        value += 1
    return codes


def inverse(k):
    w = [0] * 16
    for c in range(4):
        s, d1, d2, d3 = k[c], k[4 + c], k[8 + c], k[12 + c]
        w[c], w[4 + c], w[8 + c], w[12 + c] = s - d1 - d2, s - d1 + d2, s + d1 - d3, s + d1 + d3
    h = [0] * 16
    for r in range(4):
        s, d1, d2, d3 = w[4 * r:4 * r + 4]
        h[4 * r:4 * r + 4] = [s - d1 - d2, s - d1 + d2, s + d1 - d3, s + d1 + d3]
    return h


def coefficients(dims, seed=7):
    """Per chunk (row-major) 64 sub-blocks of 16 coefficients."""
    state = seed
    chunks = []
    for cy in range(dims[1] // 32):
        for cx in range(dims[0] // 32):
            blocks = []
            for b in range(64):
                state = (state * 48271) % 2147483647
                k = [-(200 + 10 * cx + 7 * cy + (b % 8) * 3 + (b // 8) * 2)]
                for i in range(1, 16):
                    state = (state * 48271) % 2147483647
                    r = state % 16
                    k.append([0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 2, -2, 0, 0, 40, -35][r])
                blocks.append(k)
            chunks.append(blocks)
    return chunks


def encode_heights(chunks, w=3, code=CODE, extra_symbols=()):
    """The height stream of every chunk."""
    codes = code_table(code)
    out = bytearray()
    for blocks in chunks:
        bw = BitWriter()
        base1, width1, base2, width2 = -1000, 10, -64, 7
        bw.put(16, base1 & 0xFFFF)
        bw.put(4, width1 - 1)
        bw.put(16, base2 & 0xFFFF)
        bw.put(4, width2 - 1)
        bw.align()
        bw.put(8, w)
        counts = [0] * 19
        for _, l in code:
            counts[l] += 1
        for l in range(1, 19):
            bw.put(w + 1, counts[l] if l < 19 else 0)
        for symbol, _ in list(code) + list(extra_symbols):
            bw.put(10, symbol)
        for k in blocks:
            bw.put(width1, k[0] - base1)
            for v in k[1:]:
                s = v + 512
                if s in codes and s != 1023:
                    bw.put(codes[s][1], codes[s][0])
                else:
                    bw.put(codes[1023][1], codes[1023][0])
                    bw.put(width2, v - base2)
        out += bw.data()
    return bytes(out)


def heights_of(chunks):
    """Heights in stored block order (the chunk's 32 x 32 block)."""
    out = []
    for blocks in chunks:
        grid = [0] * 1024
        for b, k in enumerate(blocks):
            h = inverse(k)
            for r in range(4):
                for c in range(4):
                    grid[((b // 8) * 4 + r) * 32 + (b % 8) * 4 + c] = h[4 * r + c]
        out += grid
    return out


def packed_table(values, width=3):
    bw = BitWriter()
    bw.put(8, len(values))
    if values:
        bw.put(3, width)
        for v in values:
            if width:
                bw.put(width, v)
    return bw.data()


def tile_ids(dims):
    return bytes((1 if (x // 8 + y // 8) % 3 == 0 else 0) for y in range(dims[1]) for x in range(dims[0]))


def block_order(dims, samples):
    """Row-major samples (a list) into stored block order."""
    out = []
    for by in range(dims[1] // 32):
        for bx in range(dims[0] // 32):
            for y in range(32):
                row = (by * 32 + y) * dims[0] + bx * 32
                out += samples[row:row + 32]
    return out


def shadows(dims):
    empty = bytes([255, 18]) * 272
    rec = struct.pack("<I", len(empty)) + empty + bytes(range(128))
    return rec * ((dims[0] // 32) * (dims[1] // 32))


def intensities(dims, heights):
    """Per vertex, block order, from stored heights (exact arithmetic)."""
    bx = dims[0] // 32

    def h(x, y):
        return heights[((y // 32) * bx + x // 32) * 1024 + (y % 32) * 32 + x % 32]

    e = 40 * math.pi / 180
    light = (math.cos(e), 0, math.sin(e))
    out = [0] * (dims[0] * dims[1])

    def unit(v):
        n = math.sqrt(sum(c * c for c in v))
        return [c / n for c in v]

    def normal(p, q, r):
        a = [r[i] - q[i] for i in range(3)]
        b = [p[i] - q[i] for i in range(3)]
        return unit([a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]])

    for y in range(dims[1]):
        for x in range(dims[0]):
            c = h(x, y)
            up = h(x, y - 1) if y else c
            left = h(x - 1, y) if x else c
            right = h(x + 1, y) if x + 1 < dims[0] else c
            down = h(x, y + 1) if y + 1 < dims[1] else c
            A, B, C, D, E = (0, -96, up), (-96, 0, left), (0, 0, c), (96, 0, right), (0, 96, down)
            ns = [normal(A, C, B), normal(A, D, C), normal(B, C, E), normal(C, D, E)]
            n = unit([sum(v[i] for v in ns) for i in range(3)])
            d = min(1, max(0, n[0] * light[0] + n[2] * light[2]))
            f = (1 - d) ** 2
            out[((y // 32) * bx + x // 32) * 1024 + (y % 32) * 32 + x % 32] = int(255 * (1 - f * f) + 0.5)
    return bytes(out)


def rec(tag, body, stage):
    return bytes([tag]) + (struct.pack("<I", len(body)) if stage != STAGE_STRIP else b"") + body


ANGLE_CODE = 113  # about 40 degrees


def stripped_terrain(dims, chunks, word=None, types=(0, 1), surfaces=(0x41, 0xC5), type_width=3,
                     heights_stream=None, shadow_bytes=None, shiny=True):
    if word is None:
        word = 8 | 0x80 | 96 << 8 | (dims[1] // 32 - 1) << 16 | (dims[0] // 32 - 1) << 24
    out = struct.pack("<II", TERRAIN_MAGIC, 17)
    out += rec(0, struct.pack("<IBHBB", word, ANGLE_CODE, 0x1234, 70, 89), STAGE_STRIP)
    out += rec(1, heights_stream if heights_stream is not None else encode_heights(chunks), STAGE_STRIP)
    out += rec(2, bytes(block_order(dims, list(tile_ids(dims)))), STAGE_STRIP)
    out += rec(4, packed_table(list(types), type_width), STAGE_STRIP)
    out += rec(5, packed_table([s & 0x7F for s in surfaces], 7), STAGE_STRIP)
    out += rec(3, bytes(range(256)) * (dims[0] * dims[1] // 1024), STAGE_STRIP)
    out += rec(7, shadow_bytes if shadow_bytes is not None else shadows(dims), STAGE_STRIP)
    if shiny:
        out += rec(3, bytes([9]) + struct.pack("<4f", 1, 2, 3, 4), STAGE_STRIP)
    out += rec(255, b"", STAGE_STRIP)
    return out


def bloated_terrain(dims, chunks, types=(0, 1), surfaces=(0x41, 0xC5), tiles=None, shadow_bytes=None):
    heights = heights_of(chunks)
    angle = ANGLE_CODE * 282.74335 / 45720.0
    out = struct.pack("<II", TERRAIN_MAGIC, 17)
    out += rec(0, struct.pack("<IIffHff", dims[0], dims[1], 8 * 3072.0, angle, 0x1234, 70 * 2 / 255, 89 * 2 / 255),
               STAGE_BLOATED)
    out += rec(1, struct.pack("<%df" % len(heights), *heights), STAGE_BLOATED)
    out += rec(2, tiles if tiles is not None else bytes(block_order(dims, list(tile_ids(dims)))), STAGE_BLOATED)
    out += rec(4, bytes([len(types)] + list(types)), STAGE_BLOATED)
    out += rec(5, bytes([len(surfaces)] + list(surfaces)), STAGE_BLOATED)
    out += rec(3, bytes(range(256)) * (dims[0] * dims[1] // 1024), STAGE_BLOATED)
    out += rec(9, intensities(dims, heights), STAGE_BLOATED)
    out += rec(7, shadow_bytes if shadow_bytes is not None else shadows(dims), STAGE_BLOATED)
    out += rec(3, bytes([9]) + struct.pack("<4f", 1, 2, 3, 4), STAGE_BLOATED)
    out += rec(255, b"", STAGE_BLOATED)
    return out


RECT = (-3072.0, -3072.0, 3072.0, 3072.0)
DEPS = "tile0.dat\0tile1.dat\0"


def deps(names):
    return struct.pack("<IB", 0x29939830, 1) + names.encode("utf-16-le")


def write_map(stage, terrain, rect=RECT, head=None, param_bytes=None):
    chunks = [(chunk_id(KIND["Header"], 0, stage), head if head is not None else header()),
              (chunk_id(KIND["Map Parameters"], 0, stage), param_bytes if param_bytes is not None else params(rect)),
              (chunk_id(KIND["Mission"], 0, stage), mission())]
    if terrain is not None:
        chunks.append((chunk_id(KIND["Terrain"], 0, stage), terrain))
        chunks.append((chunk_id(KIND["Terrain"], 1, stage), deps(DEPS)))
    return riff(3, chunks)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    dims = (64, 64)
    chunks = coefficients(dims)
    files = {
        "client.map": write_map(STAGE_BLOATED, bloated_terrain(dims, chunks)),
        "stripped.map": write_map(STAGE_STRIP, stripped_terrain(dims, chunks)),
    }
    strip_bad = {
        "bad-dims.map": stripped_terrain((96, 64), coefficients((96, 64))),
        "bad-word-bits.map": stripped_terrain(dims, chunks, word=8 | 0xC0 | 96 << 8 | 1 << 16 | 1 << 24),
        "bad-word-dist.map": stripped_terrain(dims, chunks, word=8 | 0x80 | 95 << 8 | 1 << 16 | 1 << 24),
        "bad-width0.map": stripped_terrain(dims, chunks, type_width=0),
        "bad-huffman-w.map": stripped_terrain(dims, chunks, heights_stream=encode_heights(chunks, w=31)),
        "bad-oversubscribed.map": stripped_terrain(dims, chunks, heights_stream=table_only(3, {1: 3})),
        "bad-symbols.map": stripped_terrain(dims, chunks, heights_stream=too_many_symbols()),
        "bad-heights-short.map": stripped_terrain(dims, chunks, heights_stream=encode_heights(chunks)[:300]),
        "bad-shadows.map": stripped_terrain(dims, chunks, shadow_bytes=shadows(dims)[:-10], shiny=False),
    }
    for name, terrain in strip_bad.items():
        files[name] = write_map(STAGE_STRIP, terrain)
    bloat_bad = {
        "bad-tile-ids.map": bloated_terrain(dims, chunks, types=(0,)),
        "bad-counts.map": bloated_terrain(dims, chunks, surfaces=(1, 2, 3)),
        "bad-shadow-records.map": bloated_terrain(dims, chunks, shadow_bytes=shadows(dims)[:-200]),
    }
    for name, terrain in bloat_bad.items():
        files[name] = write_map(STAGE_BLOATED, terrain)
    files["bad-rect-part.map"] = write_map(STAGE_BLOATED, None, param_bytes=params((-3072.0, -3072.0, 3000.0, 3072.0)))
    files["bad-rect-large.map"] = write_map(STAGE_BLOATED, None, param_bytes=params((0.0, 0.0, 4097 * 96.0, 3072.0)))
    files["bad-header.map"] = write_map(STAGE_BLOATED, None, head=header(2))
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out_dir, "list.txt"), "w") as f:
        f.write("\n".join(sorted(files)) + "\n")


def table_only(w, counts):
    """A height stream of a code table with the given counts per length and
    the symbols it names, then zeros."""
    bw = BitWriter()
    bw.put(16, 0)
    bw.put(4, 0)
    bw.put(16, 0)
    bw.put(4, 0)
    bw.align()
    bw.put(8, w)
    for l in range(1, 19):
        bw.put(w + 1, counts.get(l, 0))
    for i in range(sum(counts.values())):
        bw.put(10, i % 1024)
    return bw.data() + bytes(64)


def too_many_symbols():
    """A height stream whose code table names 1025 symbols."""
    return table_only(10, {18: 1025})


if __name__ == "__main__":
    main()
