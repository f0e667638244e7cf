#!/usr/bin/env python3
"""Map file writer: client map files (chunk containers of type 3) with a
header, map parameters, a mission and a terrain of 64 x 64 tiles.

  make-map.py OUT_DIR     writes into OUT_DIR:
    client.map      the bloated file the client loads (stage 2 chunks)
    stripped.map    its shipped twin (stage 1 chunks): the same heights through
                    the height encoder below, packed tables, no intensities
    bad-*.map       one corrupt variant per failure the loader and the bloat
                    report, listed with the kind they name in list.txt
    path-*.chunk    bare Path chunks (bloated) of the path tests: trapezoid
                    maps with their query graphs, portals and obstacle grids
    sight-*.chunk   bare Sight chunks (bloated): solids, placements, kd tree
    client-env.map  client.map with an Environment chunk (ENV_FIXTURE: a
                    global record, two circles, a polygon and a tag)
    client-water.map a map with a Water chunk of high reflection quality
                    and 32 noise layer names
    client-shore.map client-env.map with a Shore chunk (shore_fixture: a loop
                    and an open chain) naming "shore.dds"
    zones-*.chunk   bare Zones chunks: the fixture zones stripped and bloated
                    (a triangle and a square, layers on levels 0, 2 and 4),
                    and one bad variant per fault the import rejects
    stripped-zones.map  stripped-nav.map with the stripped Zones chunk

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
KIND = {"Header": 0, "Terrain": 2, "Zones": 3, "Props": 4, "Mission": 7, "Path": 8, "Environment": 9, "Locations": 10,
        "Map Parameters": 12, "Collision": 14, "Light": 15, "Sight": 17, "Sound": 18}
KIND["Water"] = 6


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


def bowl_coefficients(dims):
    """Flat 4 x 4 blocks: a floor ringed by two blocks of steep rim."""
    across = dims[0] // 4
    chunks = []
    for cy in range(dims[1] // 32):
        for cx in range(dims[0] // 32):
            blocks = []
            for b in range(64):
                col, row = cx * 8 + b % 8, cy * 8 + b // 8
                rim = min(col, row, across - 1 - col, dims[1] // 4 - 1 - row) < 2
                blocks.append([-900 if rim else -200] + [0] * 15)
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


def bloated_terrain(dims, chunks, types=(0, 1), surfaces=(0x41, 0xC5), tiles=None, shadow_bytes=None,
                    heights=None, shadow_colour=0x1234):
    """heights (stored block order) replaces the heights of chunks when given."""
    if heights is None:
        heights = heights_of(chunks)
    angle = ANGLE_CODE * 282.74335 / 45720.0
    out = struct.pack("<II", TERRAIN_MAGIC, 17)
    out += rec(0, struct.pack("<IIffHff", dims[0], dims[1], 8 * 3072.0, angle, shadow_colour, 70 * 2 / 255,
                              89 * 2 / 255), STAGE_BLOATED)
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


def write_map(stage, terrain, rect=RECT, head=None, param_bytes=None, path=None, sight=None, extra=(),
              dep_names=DEPS, extra_deps=()):
    chunks = [(chunk_id(KIND["Header"], 0, stage), head if head is not None else header()),
              (chunk_id(KIND["Map Parameters"], 0, stage), param_bytes if param_bytes is not None else params(rect)),
              (chunk_id(KIND["Mission"], 0, stage), mission())]
    if terrain is not None:
        chunks.append((chunk_id(KIND["Terrain"], 0, stage), terrain))
        chunks.append((chunk_id(KIND["Terrain"], 1, stage), deps(dep_names)))
    if path is not None:
        chunks.append((chunk_id(KIND["Path"], 0, stage), path))
    if sight is not None:
        chunks.append((chunk_id(KIND["Sight"], 0, stage), sight))
    for kind, data, *names in extra:
        chunks.append((chunk_id(KIND[kind], 0, stage), data))
        if names:
            chunks.append((chunk_id(KIND[kind], 1, stage), deps(names[0])))
    for kind, names in extra_deps:
        chunks.append((chunk_id(KIND[kind], 1, stage), deps(names)))
    return riff(3, chunks)


# Props chunk, bloated form (engine/map/props/Props.h): props are (name
# index, position, flags), standing upright facing +y at scale 1, with no
# outline; identifiers are (identifier, prop index). No collision outlines.
PROPS_MAGIC = 0x39583392


def props_bloated(props, ids=()):
    body = struct.pack("<H", len(props))
    for name, pos, flags in props:
        body += struct.pack("<H3f3f3fffBB", name, *pos, 0, 0, -1, 0, 1, 0, 1.0, 0.0, flags, 0)
    out = struct.pack("<IB", PROPS_MAGIC, 17) + rec(0, body, STAGE_BLOATED)
    for tag in (1, 2, 3):
        out += rec(tag, struct.pack("<I", 0), STAGE_BLOATED)
    out += rec(4, struct.pack("<H", len(ids)) + b"".join(struct.pack("<HH", *i) for i in ids), STAGE_BLOATED)
    return out + rec(255, b"", STAGE_BLOATED)


# "Sound" chunk (engine/map/sound/MapSound.h): two default sounds and sources
# (sound 1, sound 2, x, y, inner, middle, outer) by name index (0xFFFF: none),
# its sub-chunks in the stripped framing at every stage.
def sound_chunk(defaults, sources):
    out = struct.pack("<II", 0x6D736E64, 2) + bytes([0]) + struct.pack("<HH", *defaults)
    out += bytes([1]) + struct.pack("<H", len(sources))
    for sound1, sound2, x, y, inner, middle, outer in sources:
        out += struct.pack("<HHffIII", sound1, sound2, x, y, inner, outer, middle)
    return out + bytes([255])


# "Light" chunk: omni lights (x, y, z, near, far, (r, g, b), intensity code).
def lights(records):
    out = b"LITE" + struct.pack("<BH", 2, len(records))
    for x, y, z, near, far, colour, code in records:
        out += struct.pack("<iiiII3BB", x, y, z, near, far, *colour, code)
    return out


# Zones chunks (engine/map/zones/Zones.h). A definition is (id, layers), a
# layer (fade class, radius, clearance, density, scale, pattern, variants),
# a variant (threshold, flags, model name); names go to the dependency list.
# A zone is (definition id, seed, altitude code, clockwise vertices): the
# inside lies to the right of each edge. The bloated twin carries the
# coverage bits computed here exactly for convex outlines.
ZONES_MAGIC = 0x59220320
COVER = 192.0


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def zone_altitude(code):
    return f32(f32(code * 0.762939453125) - 25000.0)


def zone_def_arrays(layers):
    n, variants = len(layers), [v for layer in layers for v in layer[6]]
    out = struct.pack("<II", n, len(variants))
    for field in range(5):
        out += struct.pack("<%d%s" % (n, "I" if field == 0 else "f"), *[layer[field] for layer in layers])
    out += bytes(layer[5] for layer in layers)
    out += struct.pack("<%dI" % n, *[len(layer[6]) for layer in layers])
    out += struct.pack("<%df" % len(variants), *[v[0] for v in variants])
    out += struct.pack("<%dI" % len(variants), *[v[1] for v in variants])
    return out


def zone_names(defs):
    return "".join(v[2] + "\0" for _, layers in defs for layer in layers for v in layer[6])


def zone_ground_cover(textures):
    """textures: (name index, size code) pairs."""
    out = bytes([len(textures)]) + b"".join(struct.pack("<I", i) for i, _ in textures)
    codes = [c for _, c in textures] + [0]
    return out + bytes(codes[i] | codes[i + 1] << 4 for i in range(0, len(textures), 2))


def side(edge, px, py):
    (x, y), (ex, ey) = edge
    return (px - x) * (ey - y) - (py - y) * (ex - x)


def edges_of(poly):
    return [(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly))]


def segment_inside(poly, x, y, dx, dy):
    """(some part inside, all of it inside) of a segment and a convex zone."""
    t0, t1, every = 0.0, 1.0, True
    for e in edges_of(poly):
        s0, s1 = side(e, x, y), side(e, x + dx, y + dy)
        every = every and s0 > 0 and s1 > 0
        ds = s1 - s0
        if ds == 0:
            if s0 <= 0:
                t1 = -1.0
        elif ds > 0:
            t0 = max(t0, -s0 / ds)
        else:
            t1 = min(t1, -s0 / ds)
    return t0 < t1, every


def zone_coverage(poly, rect):
    xs, ys = [v[0] for v in poly], [v[1] for v in poly]
    x0, y0 = max(rect[0], min(xs)), max(rect[1], min(ys))
    x1, y1 = min(rect[2], max(xs)), min(rect[3], max(ys))
    cx0, cy0 = math.floor(x0 / COVER), math.floor(y0 / COVER)
    cx1, cy1 = max(cx0, math.ceil(x1 / COVER)), max(cy0, math.ceil(y1 / COVER))
    cx1 = cx0 + (cx1 - cx0 + 3) // 4 * 4
    codes = []
    for y in range(cy0, cy1):
        for x in range(cx0, cx1):
            fx, fy, c = x * COVER, y * COVER, COVER
            tests = [segment_inside(poly, *e) for e in ((fx, fy, c, 0), (fx, fy + c, c, 0), (fx, fy + c, 0, -c),
                                                        (fx + c, fy + c, 0, -c))]
            if any(some and not every for some, every in tests):
                codes.append(1)
            elif all(every for _, every in tests):
                codes.append(3)
            else:
                codes.append(1 if all(side(e, fx, fy) > 0 for e in edges_of(poly)) else 0)
    bits = bytes(codes[i] << 6 | codes[i + 1] << 4 | codes[i + 2] << 2 | codes[i + 3] for i in range(0, len(codes), 4))
    return (cx0, cy0, cx1, cy1), bits


def zones_stripped(defs, textures, zones):
    S = STAGE_STRIP
    out = struct.pack("<IB", ZONES_MAGIC, 10)
    body = struct.pack("<I", len(defs))
    for def_id, layers in defs:
        body += struct.pack("<I", def_id) + "unnamed\0".encode("utf-16-le") + zone_def_arrays(layers)
    out += rec(1, bytes(4) + body, S)
    out += rec(2, zone_ground_cover(textures), STAGE_BLOATED)
    body = struct.pack("<I", len(zones))
    for def_id, seed, code, poly in zones:
        body += struct.pack("<IBHI", def_id, seed, code, len(poly)) + b"".join(struct.pack("<2f", *v) for v in poly)
    out += rec(3, bytes(4) + body, S)
    return out + rec(255, b"", STAGE_BLOATED)


def zones_bloated(defs, textures, zones, rect=RECT, coverage=None, ground_cover=True):
    """coverage: sub-chunk 4's bytes instead of the computed ones;
    ground_cover: False leaves sub-chunk 2 out."""
    B = STAGE_BLOATED
    out = struct.pack("<II", ZONES_MAGIC, 10)
    out += rec(1, struct.pack("<I", len(defs)) + b"".join(struct.pack("<I", i) + zone_def_arrays(l) for i, l in defs), B)
    if ground_cover:
        out += rec(2, zone_ground_cover(textures), B)
    records, bits = [], b""
    for def_id, seed, code, poly in zones:
        cover, zone_bits = zone_coverage(poly, rect) if len(poly) <= 100 else ((0, 0, 0, 0), b"")
        records.append(struct.pack("<IBfI", def_id, seed, zone_altitude(code), len(poly)) +
                       b"".join(struct.pack("<2f", *v) for v in poly) + struct.pack("<I4i", len(bits), *cover))
        bits += zone_bits
    out += rec(3, struct.pack("<I", len(zones)) + b"".join(records), B)
    out += rec(4, bits if coverage is None else coverage, B)
    return out + rec(255, b"", B)


# One definition: ground cover (level 0), two bushes (level 2), a tree (level 4).
ZONE_LAYERS = [
    (0, 5.0, 0.0, 1.0, 0.0, 0, [(1.0, 0, "grass")]),
    (1, 30.0, 40.0, 0.8, 0.25, 0, [(0.5, 0, "bush"), (1.0, 0x800, "bush2")]),
    (2, 100.0, 200.0, 1.0, 0.5, 4, [(1.0, 0, "tree")]),
]
ZONE_DEFS = [(1, ZONE_LAYERS)]
ZONE_TEXTURES = [(0, 3)]
TRIANGLE = [(-2000.0, -2000.0), (-1200.0, -500.0), (-400.0, -2000.0)]
SQUARE_ZONE = [(300.0, 300.0), (300.0, 1700.0), (1700.0, 1700.0), (1700.0, 300.0)]
ZONES = [(1, 7, 32781, TRIANGLE), (1, 200, 32768, SQUARE_ZONE)]


def ring(count, radius=400.0, centre=(0.0, -1000.0)):
    return [(centre[0] + radius * math.cos(-2 * math.pi * i / count),
             centre[1] + radius * math.sin(-2 * math.pi * i / count)) for i in range(count)]


def zones_fixtures():
    def bad_layer(field, value):
        layer = list(ZONE_LAYERS[0])
        layer[field] = value
        return [(1, [tuple(layer)])]

    wide = [(0, 5.0, 0.0, 1.0, 0.0, 0, [(1.0, 0, "grass")] * 257)]
    full = zones_bloated(ZONE_DEFS, ZONE_TEXTURES, ZONES)
    return {
        "zones-stripped.chunk": zones_stripped(ZONE_DEFS, ZONE_TEXTURES, ZONES),
        "zones-bloated.chunk": full,
        "zones-vertices.chunk": zones_bloated(ZONE_DEFS, ZONE_TEXTURES,
                                              [(1, 1, 32768, ring(101)), (1, 2, 32768, ring(100)), ZONES[1]]),
        "zones-bad-magic.chunk": b"\x21" + full[1:],
        "zones-bad-version.chunk": full[:4] + struct.pack("<I", 9) + full[8:],
        "zones-bad-short.chunk": full[:-20],
        "zones-bad-order.chunk": zones_bloated(ZONE_DEFS, ZONE_TEXTURES, ZONES, ground_cover=False),
        "zones-bad-two-vertices.chunk": zones_bloated(ZONE_DEFS, ZONE_TEXTURES, [(1, 1, 32768, TRIANGLE[:2])]),
        "zones-bad-repeated-id.chunk": zones_bloated(ZONE_DEFS * 2, ZONE_TEXTURES, ZONES),
        "zones-bad-missing-id.chunk": zones_bloated(ZONE_DEFS, ZONE_TEXTURES, [(2, 1, 32768, TRIANGLE)]),
        "zones-bad-name-index.chunk": zones_bloated(ZONE_DEFS, [(4, 3)], ZONES),
        "zones-bad-variants.chunk": zones_bloated([(1, wide)], [], []),
        "zones-bad-pattern.chunk": zones_bloated(bad_layer(5, 5), [], []),
        "zones-bad-scale.chunk": zones_bloated(bad_layer(4, 0.75), [], []),
        "zones-bad-radius.chunk": zones_bloated(bad_layer(1, -200.0), [], []),
        "zones-bad-count.chunk": full[:8] + full[8:13] + struct.pack("<I", 0x10000000) + full[17:],
        "zones-bad-coverage.chunk": zones_bloated(ZONE_DEFS, ZONE_TEXTURES, ZONES, coverage=b"\x00" * 4),
    }


# Path chunks. A plane is a list of trapezoids (top y, bottom y, top-left x,
# top-right x, bottom-left x, bottom-right x) whose tops and bottoms lie on
# the plane's band lines, plus portals {"left"/"right": [trapezoid indices],
# "target", "link", "flags"}. Neighbours above and below come from shared
# edges; the query graph is a tree of Y nodes over the band lines with, in
# each band, a chain of X nodes on the trapezoids' sides (null outside).
PATH_MAGIC, PATH_VERSION = 0xEEFE704C, 12
NONE32 = 0xFFFFFFFF
Y_BASE, SINK_BASE = 0x40000000, 0x80000000


def path_plane(traps, portals=(), seeds=(), bad=None):
    """bad names one stored index to break: above, child, sink, root, run, vertex."""
    n = len(traps)
    above = [[] for _ in range(n)]
    below = [[] for _ in range(n)]
    for i, a in enumerate(traps):
        for j, b in enumerate(traps):
            if a[0] == b[1] and min(a[3], b[5]) > max(a[2], b[4]):
                above[i].append(j)
                below[j].append(i)
    for lst in above + below:
        lst.sort(key=lambda k: traps[k][2] + traps[k][4])
        assert len(lst) <= 2
    pl = [0xFFFF] * n
    pr = [0xFFFF] * n
    refs = []
    stored_portals = b""
    for index, portal in enumerate(portals):
        side = "left" if "left" in portal else "right"
        members = portal[side]
        for k in members:
            (pl if side == "left" else pr)[k] = index
        first = len(refs) + (1 if bad == "run" else 0)
        stored_portals += struct.pack("<HHHHB", len(members), first, portal["target"], portal["link"],
                                      portal.get("flags", 0))
        refs += members
    vertices, xnodes, ynodes = [], [], []

    def vertex(x, y):
        vertices.append((x, y))
        return len(vertices) - 1

    bands = sorted({t[0] for t in traps} | {t[1] for t in traps})

    def band_chain(lo, hi):
        members = sorted((k for k, t in enumerate(traps) if t[1] == lo and t[0] == hi), key=lambda k: traps[k][2])
        nxt = NONE32
        for k in reversed(members):
            t = traps[k]
            right = len(xnodes)
            xnodes.append([vertex(t[3], t[0]), vertex(t[5], t[1]), SINK_BASE + k, nxt])
            left = len(xnodes)
            xnodes.append([vertex(t[2], t[0]), vertex(t[4], t[1]), NONE32, right])
            nxt = left
        return nxt

    def tree(i0, i1):  # bands between line i0 and line i1
        if i1 - i0 == 1:
            return band_chain(bands[i0], bands[i1])
        mid = (i0 + i1) // 2
        node = len(ynodes)
        ynodes.append([vertex(-1e9, bands[mid]), NONE32, NONE32])
        ynodes[node][1] = tree(mid, i1)
        ynodes[node][2] = tree(i0, mid)
        return Y_BASE + node

    # Two Y nodes on the outer lines keep points above and below out.
    ynodes.append([vertex(-1e9, bands[-1]), NONE32, NONE32])
    ynodes.append([vertex(-1e9, bands[0]), NONE32, NONE32])
    ynodes[0][2] = Y_BASE + 1
    ynodes[1][1] = tree(0, len(bands) - 1)
    root_type = 1
    if bad == "child":
        xnodes[0][3] = len(xnodes)
    if bad == "vertex":
        xnodes[0][0] = len(vertices)
    if bad == "root":
        root_type = 3
    stored_traps = b""
    for k, t in enumerate(traps):
        ab = above[k] + [NONE32] * (2 - len(above[k]))
        be = below[k] + [NONE32] * (2 - len(below[k]))
        if bad == "above":
            ab[0] = n
        stored_traps += struct.pack("<4I2H6f", *ab, *be, pl[k], pr[k], t[0], t[1], t[2], t[3], t[4], t[5])
    B = STAGE_BLOATED
    out = rec(0, struct.pack("<8I", len(seeds), len(vertices), n, len(xnodes), len(ynodes), n, len(portals),
                             len(refs)), B)
    out += rec(11, b"".join(struct.pack("<2f", *p) for p in seeds), B)
    out += rec(1, b"".join(struct.pack("<2f", *v) for v in vertices), B)
    out += rec(2, stored_traps, B)
    out += rec(3, bytes([root_type]), B)
    out += rec(4, b"".join(struct.pack("<4I", *x) for x in xnodes), B)
    out += rec(5, b"".join(struct.pack("<3I", *y) for y in ynodes), B)
    out += rec(6, b"".join(struct.pack("<I", n if bad == "sink" else k) for k in range(n)), B)
    out += rec(10, b"".join(struct.pack("<I", k) for k in refs), B)
    out += rec(9, stored_portals, B)
    return out


def obstacle_grid(across, down, cells=None, obstacles=()):
    """cells: per cell (row-major) the list of obstacle indices."""
    cells = cells if cells is not None else [[] for _ in range(across * down)]
    order, body = [], b""
    for cell in cells:
        body += struct.pack("<BH", len(cell), len(order))
        order += cell
    return struct.pack("<3H", across, down, len(order)) + body + b"".join(
        struct.pack("<3f", *obstacles[i]) for i in order)


def path_chunk(planes, props=None, grid=None, starts=((0.0, 0.0),), checksum=0, flag=0, version=PATH_VERSION,
               magic=PATH_MAGIC, sequence=1):
    B = STAGE_BLOATED
    out = struct.pack("<3I", magic, version, sequence)
    out += rec(7, struct.pack("<H", len(starts)) + b"".join(struct.pack("<2f", *p) for p in starts), B)
    out += rec(8, struct.pack("<I", len(planes)) + b"".join(planes), B)
    props = props if props is not None else [0]
    out += rec(12, struct.pack("<H", len(props)) + b"".join(struct.pack("<H", p) for p in props), B)
    out += rec(13, grid if grid is not None else obstacle_grid(0, 0), B)
    out += rec(14, struct.pack("<IB", checksum, flag), B)
    out += rec(255, b"", B)
    return out


# A square outline whose first edge is special, and one location per list.
COLLISION = struct.pack("<IBHH", 0xfa9a8550, 0, 1, 4) + bytes([4]) + b"".join(
    struct.pack("<iiB", x, y, f) for x, y, f in ((-200, -200, 1), (200, -200, 0), (200, 200, 0), (-200, 200, 0)))
LOCATIONS = struct.pack("<II", 0x090923f8, 0) + b"".join(
    bytes([tag]) + struct.pack("<H2fBH", 1, 10.0 * tag, 20.0, 64, 65535) for tag in (0, 1)) + bytes([255])


def stripped_path(checksum=0x12345678):
    """The shipped form: start points and the checksum only."""
    out = struct.pack("<IBI", PATH_MAGIC, PATH_VERSION, 1)
    out += rec(7, struct.pack("<H2f", 1, -1000.0, -1000.0), STAGE_STRIP)
    return out + rec(14, struct.pack("<IB", checksum, 0), STAGE_STRIP) + rec(255, b"", STAGE_STRIP)


SQUARE = [(1000.0, 0.0, 0.0, 1000.0, 0.0, 1000.0)]
# A zigzag corridor 200 wide: leaning right, straight up, leaning back.
CORRIDOR = [(200.0, 0.0, 150.0, 350.0, 0.0, 200.0), (400.0, 200.0, 300.0, 500.0, 150.0, 350.0),
            (600.0, 400.0, 300.0, 500.0, 300.0, 500.0), (800.0, 600.0, 150.0, 350.0, 300.0, 500.0),
            (1000.0, 800.0, 150.0, 350.0, 150.0, 350.0)]
# Two arms of 300 joined by a floor 200 high.
U_TURN = [(200.0, 0.0, 0.0, 1000.0, 0.0, 1000.0), (1000.0, 200.0, 0.0, 300.0, 0.0, 300.0),
          (1000.0, 200.0, 700.0, 1000.0, 700.0, 1000.0)]
# 600 bands of 1 unit: a walk up it crosses more than 500 trapezoids.
LADDER = [(float(i + 1), float(i), 0.0, 100.0, 0.0, 100.0) for i in range(600)]
# The whole map rectangle with a wall 200 wide from y -1000 to 1000 across x 0.
WALL = [(-1000.0, -3072.0, -3072.0, 3072.0, -3072.0, 3072.0), (1000.0, -1000.0, -3072.0, -100.0, -3072.0, -100.0),
        (1000.0, -1000.0, 100.0, 3072.0, 100.0, 3072.0), (3072.0, 1000.0, -3072.0, 3072.0, -3072.0, 3072.0)]
SQUARE_EAST = [(1000.0, 0.0, 1000.0, 2000.0, 1000.0, 2000.0)]


def path_fixtures():
    two_planes = [path_plane(SQUARE, [{"right": [0], "target": 1, "link": 5}]),
                  path_plane(SQUARE_EAST, [{"left": [0], "target": 0, "link": 5}])]
    one_way = [path_plane(SQUARE, [{"right": [0], "target": 1, "link": 5, "flags": 4}]),
               path_plane(SQUARE_EAST, [{"left": [0], "target": 0, "link": 5}])]
    # 3000 x 1500 map: obstacles at x0 + 50 (column 0) and x0 + 1000 (columns 0 and 1), both in row 0.
    grid = obstacle_grid(3, 2, [[0, 1], [1], [], [], [], []], [(50.0, 1400.0, 10.0), (1000.0, 1400.0, 10.0)])
    files = {
        "path-square.chunk": path_chunk([path_plane(SQUARE)]),
        "path-corridor.chunk": path_chunk([path_plane(CORRIDOR)]),
        "path-uturn.chunk": path_chunk([path_plane(U_TURN)]),
        "path-ladder.chunk": path_chunk([path_plane(LADDER)]),
        "path-portal.chunk": path_chunk(two_planes, props=[0, 9]),
        "path-oneway.chunk": path_chunk(one_way),
        "path-obstacles.chunk": path_chunk([path_plane(SQUARE)], grid=grid, flag=1),
        "path-props.chunk": path_chunk([path_plane(SQUARE)] * 5, props=[7, 9, 9, 4, 9]),
        # Rejections: one per failure row.
        "path-bad-version11.chunk": path_chunk([path_plane(SQUARE)], version=11),
        "path-bad-version13.chunk": path_chunk([path_plane(SQUARE)], version=13),
        "path-bad-magic.chunk": path_chunk([path_plane(SQUARE)], magic=0xEEFE704D),
        "path-bad-sequence.chunk": path_chunk([path_plane(SQUARE)], sequence=0xFFFFFFFF),
        "path-bad-props.chunk": path_chunk([path_plane(SQUARE)], props=[0, 1]),
        "path-bad-pairing.chunk": path_chunk(two_planes + [path_plane(SQUARE, [{"left": [0], "target": 0,
                                                                                 "link": 5}])]),
        "path-bad-neighbour.chunk": path_chunk([path_plane(SQUARE, bad="above")]),
        "path-bad-child.chunk": path_chunk([path_plane(U_TURN, bad="child")]),
        "path-bad-vertex.chunk": path_chunk([path_plane(U_TURN, bad="vertex")]),
        "path-bad-sink.chunk": path_chunk([path_plane(SQUARE, bad="sink")]),
        "path-bad-root.chunk": path_chunk([path_plane(SQUARE, bad="root")]),
        "path-bad-run.chunk": path_chunk([path_plane(SQUARE, [{"right": [0], "target": 0, "link": 5}], bad="run")]),
        "path-bad-target.chunk": path_chunk([path_plane(SQUARE, [{"right": [0], "target": 3, "link": 5}])]),
        "path-bad-cell.chunk": path_chunk([path_plane(SQUARE)], grid=obstacle_grid(1, 1, [[0]], [(1, 1, 1)])[:6]
                                          + struct.pack("<BH", 1, 1) + struct.pack("<3f", 1, 1, 1)),
    }
    return files


# Sight chunks. Models are lists of solids (flags, planes); a box solid has
# six planes. Placements are (model index, x, y, key): a translation only.
SIGHT_MAGIC, SIGHT_VERSION = 0x53474854, 2


def box_planes(hx, hy=None, hz=None):
    hy = hx if hy is None else hy
    hz = hx if hz is None else hz
    return [(1, 0, 0, -hx), (-1, 0, 0, -hx), (0, 1, 0, -hy), (0, -1, 0, -hy), (0, 0, 1, -hz), (0, 0, -1, -hz)]


def sight_models(models):
    out, offsets = bytearray(), []
    for solids in models:
        solid_offsets = []
        body = bytearray()
        base = len(out) + 4 + 4 * len(solids)
        for flags, planes in solids:
            solid_offsets.append(base + len(body))
            body += struct.pack("<II", flags, len(planes)) + b"".join(struct.pack("<4f", *p) for p in planes)
        offsets.append(len(out))
        out += struct.pack("<I", len(solids)) + b"".join(struct.pack("<I", o) for o in solid_offsets) + body
    return bytes(out), offsets


def sight_tree(nodes):
    """nodes: (child0 index or None, child1 index or None, split, placement list); node 0 is the root."""
    offsets, at = [], 0
    for node in nodes:
        offsets.append(at)
        at += 16 + 4 * len(node[3])
    out = b""
    for c0, c1, split, indices in nodes:
        out += struct.pack("<IIfI", offsets[c0] if c0 is not None else 0, offsets[c1] if c1 is not None else 0,
                           split, len(indices)) + b"".join(struct.pack("<I", i) for i in indices)
    return out


def sight_chunk(tree, placements, models, version=SIGHT_VERSION, placement_bytes=None):
    model_bytes, offsets = sight_models(models)
    stored = b"".join(struct.pack("<I12fi", offsets[m], 1, 0, 0, -x, 0, 1, 0, -y, 0, 0, 1, 0, key)
                      for m, x, y, key in placements)
    B = STAGE_BLOATED
    out = struct.pack("<II", SIGHT_MAGIC, version)
    out += rec(0, tree, B) + rec(1, stored if placement_bytes is None else placement_bytes, B)
    out += rec(2, model_bytes, B) + rec(255, b"", B)
    return out


def sight_fixtures():
    # Boxes of 100: kind 8 walls at x 300 and 600, a kind 4 rock at (0, 500),
    # a kind 8 gate of value 2 at (0, -500) with key 42. The root splits x at
    # 450; the wall at 300 is listed on both sides.
    models = [[(8, box_planes(50))], [(4, box_planes(50))], [(8 | 2, box_planes(50))]]
    placements = [(0, 300, 0, -1), (0, 600, 0, -1), (1, 0, 500, -1), (2, 0, -500, 42)]
    tree = sight_tree([(1, 2, 450.0, []), (None, None, 0.0, [0, 2, 3]), (None, None, 0.0, [1, 0])])
    return {
        "sight-gate.chunk": sight_chunk(tree, placements, models),
        "sight-bad-version.chunk": sight_chunk(tree, placements, models, version=3),
        "sight-bad-length.chunk": sight_chunk(tree, placements, models, placement_bytes=bytes(57)),
        "sight-bad-index.chunk": sight_chunk(sight_tree([(None, None, 0.0, [4])]), placements, models),
        "sight-bad-child.chunk": sight_chunk(sight_tree([(1, None, 0.0, []), (1, None, 0.0, [0])]), placements,
                                             models),
        "sight-bad-model.chunk": sight_chunk(tree, placements, models, placement_bytes=struct.pack(
            "<I12fi", 10000, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1)),
    }


# Environment chunks (engine/map/environment/EnvDataImport.cpp): tables of
# group values, a global record, regions, tags and polygons. Group values are
# given in their decoded units; string indices name the chunk's dependency
# list (None for no name).
ENV_MAGIC, NO_NAME = 0x92991030, 0xFFFF


def env_name(index):
    return NO_NAME if index is None else index


def env_clouds(opacity=0.0, thickness=0.0, altitude=0, tiling=1.0, scroll=0.0, texture=None):
    return struct.pack("<BBIBBH", int(opacity * 256), int(thickness * 256), altitude, int((tiling - 1) * 256 / 15),
                       int(scroll * 256), env_name(texture))


def env_post(bloom=0.0, tint_a=0.0, tint_b=0.0, tint=(255, 255, 255)):
    return struct.pack("<BBB3B", int(bloom * 256), min(255, int(tint_a * 256)), int(tint_b * 256), *tint)


def env_fog(colour=(0, 0, 0), near=0, far=0, haze_near=0, haze_far=0):
    return struct.pack("<3BIIii", *colour, near, far, haze_near, haze_far)


def env_light(ambient=(0, 0, 0), ambient_intensity=0.0, sun=(0, 0, 0), sun_intensity=0.0):
    return struct.pack("<3BB3BB", *ambient, min(255, int(ambient_intensity * 256)), *sun,
                       min(255, int(sun_intensity * 256)))


def env_sky(dome=0.0, textures=(None, None, None), sun_texture=None, haze_distance=0.0, scroll=(0.0, 0.0),
            sun_size=0.0, haze_offset=0.0):
    return struct.pack("<B4HBHHBB", min(255, int(dome * 256)), *(env_name(t) for t in textures), env_name(sun_texture),
                       int(haze_distance * 256), int((scroll[0] + 1) * 32768), int((scroll[1] + 1) * 32768),
                       int(sun_size * 256), int(haze_offset * 256))


def env_water(technique=1, flags=7, height=0.0, coefficients=(1, 1, 1, 1, 1, 1, 0.5, 0, 0.5),
              colour1=(0xD0, 0xB0, 0x80, 0xC0), colour2=(0x80, 0x80, 0x80, 0x60), textures=(None, None)):
    return (struct.pack("<BB3xf9f", technique, flags, height, *coefficients) + bytes(colour1) + bytes(colour2) +
            struct.pack("<HH", *(env_name(t) for t in textures)))


def env_wind(azimuth=0.0, elevation=0.0, gustiness=0.0, speed=0.0):
    turn = 2 * math.pi
    return struct.pack("<4B", int(azimuth / turn * 256) % 256, int(elevation / turn * 256) % 256,
                       int(gustiness * 256), int(speed / 3.90625))


ENV_GROUPS = ("clouds", "post", "fog", "light", "name", "sky", "water", "wind")


def env_chunk(tables, global_block, sun_angle, regions=(), tags=(), polygons=None):
    """tables: {group: [entry bytes]}; global_block and each region's "groups":
    {group: index} (0 elsewhere); regions: {"groups", "centre", "inner",
    "outer"}; tags: (tag, record index or None for global, flags);
    polygons: (region, [(x, y)]) or None to leave tag 12 out."""
    def sub(tag, body):
        return bytes([tag]) + body

    def block(groups):
        return struct.pack("<8H", *(groups.get(g, 0) for g in ENV_GROUPS))

    out = struct.pack("<II", ENV_MAGIC, 0x10010)
    for tag, group in enumerate(ENV_GROUPS):
        entries = tables.get(group, [])
        if group == "name" and not entries:
            entries = [struct.pack("<H", NO_NAME)]
        out += sub(tag, struct.pack("<H", len(entries)) + b"".join(entries))
    out += sub(8, block(global_block) + bytes([int(sun_angle / (2 * math.pi) * 256) % 256]))
    body = struct.pack("<H", len(regions))
    for r in regions:
        body += block(r["groups"]) + struct.pack("<iiII", *r["centre"], r["inner"], r["outer"])
    out += sub(9, body)
    out += sub(11, struct.pack("<H", len(tags)) +
               b"".join(struct.pack("<HHB", t, NO_NAME if i is None else i, f) for t, i, f in tags))
    if polygons is not None:
        body = struct.pack("<H", len(polygons))
        for region, points in polygons:
            body += struct.pack("<BH", len(points), region) + b"".join(struct.pack("<ff", *p) for p in points)
        out += sub(12, body)
    return out + bytes([255])


DAY_LIGHT = env_light((200, 200, 200), 0.6, (170, 235, 255), 0.9)


DAY_FOG = env_fog((230, 200, 170), 3000, 20000, -1000, -1000)


def env_fixture(names=(None,) * 5, day_light=DAY_LIGHT, day_fog=DAY_FOG, day_water=None):
    """The fixture environment: a clear global day; a misty red circle west
    of the origin, a dark circle east of it, a polygon of calm green water in
    the north, and tag 7 on the dark circle (left out of the blend).
    names: sky ramp, sky cloud 1, sky cloud 2, sun, cloud layer texture (string
    indices of the dependency list); day_light, day_fog: the global light and
    fog entries; day_water: the global water entry (the built-in one when None)."""
    ramp, cloud1, cloud2, sun, cloud = names
    tables = {
        "clouds": [env_clouds(), env_clouds(0.5, 0.25, 1600, 4.0, 0.5, cloud)],
        "post": [env_post(), env_post(0.0, 1.0)],
        "fog": [env_fog(), day_fog,
                env_fog((60, 80, 200), 500, 6000, -1000, -1000), env_fog((40, 30, 30), 1000, 8000, -500, -500)],
        "light": [env_light(), day_light,
                  env_light((120, 120, 160), 0.4, (90, 140, 255), 0.7), env_light((90, 60, 60), 0.3, (120, 90, 90), 0.3)],
        "sky": [env_sky(), env_sky(0.5, (ramp, cloud1, cloud2), sun, 0.5, (0.25, -0.125), 0.125, 0.0)],
        "water": [env_water(), day_water or env_water(1, 7, 0.0),
                  env_water(0, 3, -20.0, colour1=(0x60, 0xA0, 0x40, 0xC0))],
        "wind": [env_wind(), env_wind(0.0, 0.0, 0.25, 200.0)],
    }
    day = {g: 1 for g in ENV_GROUPS if g != "name"}
    regions = [
        {"groups": {"fog": 2, "light": 2}, "centre": (-1536, 0), "inner": 400, "outer": 900},
        {"groups": {"fog": 3, "light": 3}, "centre": (1536, 0), "inner": 300, "outer": 700},
        {"groups": {"water": 2}, "centre": (0, 0), "inner": 200, "outer": 0},
    ]
    polygon = [(-500.0, 1500.0), (500.0, 1500.0), (500.0, 2500.0), (-500.0, 2500.0)]
    return env_chunk(tables, day, math.pi / 4, regions, tags=[(7, 1, 1)], polygons=[(2, polygon)])


# Water chunk (engine/map/mapwater): version 1 and the reflection quality; the
# 32 noise layer names go in its dependency list.
WATER_LAYERS = 32


def water_chunk(quality=1, version=1):
    return struct.pack("<IB", version, quality)


def water_names(name_of):
    return "".join(name_of(k) + "\0" for k in range(WATER_LAYERS))


# Shore chunk (engine/map/shore/Shore.h): chains of (flags, depth, opacity,
# wave frequency, points, texture name index); flag 1 closes a loop.
KIND["Shore"] = 16
SHORE_MAGIC, SHORE_VERSION = 0x53484F52, 3


def shore_chunk(chains):
    out = struct.pack("<III", SHORE_MAGIC, SHORE_VERSION, len(chains))
    for flags, depth, opacity, frequency, points, name in chains:
        out += struct.pack("<IfffI", flags, depth, opacity, frequency, len(points))
        out += b"".join(struct.pack("<ff", *p) for p in points) + struct.pack("<I", name)
    return out + struct.pack("<BI", 255, 0)


def shore_fixture(name=0, pond=None):
    """A loop round a pond (by default 12 points round (1700, 0); one wave
    every two seconds) and an open chain along a beach south of it (a wave a
    second), both drawing texture name index name."""
    if pond is None:
        pond = [(1700 + 650 * math.cos(2 * math.pi * k / 12), 650 * math.sin(2 * math.pi * k / 12)) for k in range(12)]
    beach = [(1000.0 + 240 * k, -1400.0 + 40 * (k % 2)) for k in range(7)]
    return shore_chunk([(1, 0.0, 0.8, 0.5, pond, name), (0, 0.0, 1.0, 1.0, beach, name)])


# The wall of WALL as a solid of both kinds, 1000 high.
WALL_SIGHT = sight_chunk(sight_tree([(None, None, 0.0, [0])]), [(0, 0, 0, -1)],
                         [[(4 | 8, box_planes(100, 1000, 500))]])


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    dims = (64, 64)
    chunks = coefficients(dims)
    files = {
        "client.map": write_map(STAGE_BLOATED, bloated_terrain(dims, chunks)),
        "client-wall.map": write_map(STAGE_BLOATED, bloated_terrain(dims, chunks), path=path_chunk([path_plane(WALL)]),
                                     sight=WALL_SIGHT),
        "stripped.map": write_map(STAGE_STRIP, stripped_terrain(dims, chunks)),
        "stripped-nav.map": write_map(STAGE_STRIP, stripped_terrain(dims, bowl_coefficients(dims)), path=stripped_path(),
                                      sight=struct.pack("<II", SIGHT_MAGIC, SIGHT_VERSION) + bytes([255]),
                                      extra=[("Collision", COLLISION), ("Locations", LOCATIONS)]),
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
    files["client-env.map"] = write_map(STAGE_BLOATED, bloated_terrain(dims, chunks),
                                        extra=[("Environment", env_fixture())])
    files["client-water.map"] = write_map(STAGE_BLOATED, None, extra=[
        ("Water", water_chunk(1), water_names(lambda k: "noise%02d.dds" % k))])
    files["client-shore.map"] = write_map(STAGE_BLOATED, bloated_terrain(dims, chunks),
                                          extra=[("Environment", env_fixture()),
                                                 ("Shore", shore_fixture(), "shore.dds\0")])
    files.update(path_fixtures())
    files.update(sight_fixtures())
    files.update(zones_fixtures())
    files["stripped-zones.map"] = write_map(
        STAGE_STRIP, stripped_terrain(dims, bowl_coefficients(dims)), path=stripped_path(),
        sight=struct.pack("<II", SIGHT_MAGIC, SIGHT_VERSION) + bytes([255]),
        extra=[("Collision", COLLISION), ("Locations", LOCATIONS),
               ("Zones", zones_stripped(ZONE_DEFS, ZONE_TEXTURES, ZONES), zone_names(ZONE_DEFS))])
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
