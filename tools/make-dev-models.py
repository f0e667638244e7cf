#!/usr/bin/env python3
"""Run-time model files (archive stream 2) for the development archive.

tools/make-dev-archive.py imports this module: backdrop(...) is the pre-game
scene (file 301007) and fixture(...) the animated model beside it (file
301016); each takes the archive file ids of the flat-coloured textures it
draws with. The formats are the client's run-time model file (a chunk
container of type 2 with chunks 4005 texture paths, 4000 geometry and 4001
skeleton; engine/model/ModelFile.h).

The pre-game camera orbits the scene's stand point (action point 36543) in
the login view; the backdrop is round about it (a ground disc and a low
wall), so that the orbit leaves it unchanged on the screen, and stays below
the login screen's texts. The fixture stands at the world origin, beside
the stand and level with the eye, where it shows right of the login dialog. The scene's other models draw nothing
(empty(...)). The animated model has two transforms, the root turning about z
(a full turn in 4 s in its first sequence, in 2 s in its second) and a
child bobbing on it, with two crossed blades on the root and a block on the
child.
"""
import math
import struct

RIFF_SIGNATURE = 0x76636666
MODEL_TYPE = 2
VERSION = 38
UNIT = 100000  # model time units a second

STAND_KEY = 36543
STAND = (110.0, 210.0, 75.0)  # the stand point; the fixture is at the origin, level with the eye

FVF_POS_TEX = 0x11  # position and one texture coordinate pair
FVF_PIECE = 0x17    # position, group, normal and one texture coordinate pair


def pseudo_path(file_id):
    """An archive file reference as a path (base/rtl/File.cpp)."""
    units = ((file_id - 1) % 0xFF00 + 0x100, (file_id - 1) // 0xFF00 + 0x100)
    return ''.join(chr(u) for u in units)


def string_list(names):
    out = struct.pack('<I', len(names))
    for name in names:
        out += name.encode('utf-16-le') + b'\0\0'
    return out


def container(chunks):
    out = struct.pack('<IB', RIFF_SIGNATURE, MODEL_TYPE)
    for chunk_id, data in chunks:
        out += struct.pack('<II', chunk_id, len(data)) + data
    return out


def quad(a, b, c, d):
    """Four corners (x, y, z) drawn as two triangles, texture corners 0..1."""
    return [a, b, c, d], [0, 1, 2, 2, 1, 3]


def geometry(geosets, textures, seams=None, effects=None):
    """Chunk 4000: one layered material per texture (one shader loading it,
    not culled), and geosets of (material, transform, corners, indices).
    With seams (one list of (corner, key 1, key 2) a geoset) the geosets are
    composite pieces: every corner carries group 0 and the normal +z.
    effects (an Effects) adds its cloth, lightning, streak and particle
    sections."""
    materials = len(textures)
    fx = effects or Effects()
    header = struct.pack('<IIIIII', VERSION, 0, 0x8 | fx.section_flags(), 0, 0, 0)
    header += struct.pack('<BBHBBHII', materials, 0, 0, materials, 0, 0, 0, 0)
    header += struct.pack('<ff', 0.0, 0.0)
    header += struct.pack('<BBBBIIIIIIHHHH', 0, len(fx.streaks), len(fx.streak_sources), 0, len(fx.emitter_section()),
                          len(fx.clouds), len(fx.emitters), 0, len(geosets), 0, 0, 0, 0, len(fx.lightnings))
    assert len(header) == 84
    body = b''
    for _ in range(materials):
        body += struct.pack('<BBIBB', 0x1, 0, 0, 0, 1)
    body += struct.pack('<%dH' % materials, *([0x0001] * materials))   # texture flags
    body += struct.pack('<%db' % materials, *([0] * materials))       # texture arrays
    body += struct.pack('<%dI' % materials, *([0] * materials))       # transform hashes
    body += struct.pack('<%dB' % materials, *([0] * materials))       # operations: load
    body += struct.pack('<%dB' % materials, *range(materials))        # texture paths
    body += fx.cloth_section() + fx.lightning_section()
    for g, (material, transform, corners, indices) in enumerate(geosets):
        n = len(indices)
        seam_list = seams[g] if seams else []
        body += struct.pack('<HHIIIIIIII', material, 0, n, n, n, len(corners), FVF_PIECE if seams else FVF_POS_TEX,
                            1, 1, len(seam_list))
        body += struct.pack('<%dH' % n, *indices)
        for k, (x, y, z) in enumerate(corners):
            if seams:
                body += struct.pack('<3fI5f', x, y, z, 0, 0.0, 0.0, 1.0, float(k & 1), float((k >> 1) & 1))
            else:
                body += struct.pack('<5f', x, y, z, float(k & 1), float((k >> 1) & 1))
        body += struct.pack('<II', 1, transform)
        body += b''.join(struct.pack('<III', *seam) for seam in seam_list)
    body += fx.streak_section() + fx.emitter_section()
    return header + body


NO_TRANSFORM = 0xFFFFFFFF


class Effects:
    """Effect records of a geometry (engine/model/ModelFile.h; the cloth record
    in its run-time form). Each add_* takes the material index and the values
    of one record."""

    def __init__(self):
        self.cloths, self.lightnings, self.sources, self.targets = [], [], [], []
        self.streaks, self.streak_sources, self.clouds, self.emitters = [], [], [], []

    def section_flags(self):
        return ((0x20 if self.cloths else 0) | (0x80 if self.lightnings else 0) |
                (0x200 if self.streaks else 0) | (0x4 if self.clouds else 0))

    def add_cloud(self, material, scale, drag, force, lifetime, emitters, flags=0x1, transform=NO_TRANSFORM):
        """A cloud and its emitters: (action point, shape code, period, offset,
        velocity, speed, mass)."""
        self.clouds.append(struct.pack('<IIIIfIf3f3f2f5I2I', flags, transform, material, 0, scale, 0, drag, *force,
                                       0.0, 0.0, 0.0, *lifetime, 0, 0, 0, 0, 0, len(emitters), 0))
        for point, shape, period, offset, velocity, speed, mass in emitters:
            self.emitters.append(struct.pack('<I3fIIf2f3f2f2f2f2f', 0, 0.0, 0.0, 0.0, point, shape, period, *offset,
                                             *velocity, 0.0, 0.0, *speed, 0.0, 0.0, *mass))

    def add_lightning(self, material, lifetime, flicker, segments, scroll, length, half_width, amplitude,
                      sources, targets, flags=0x4):
        """Sources of (action point, shape, period, spread, target mask) and
        targets of (action point, shape, spread)."""
        self.lightnings.append(struct.pack('<II2ffIffffII', flags, material, *lifetime, flicker, segments, scroll,
                                           length, half_width, amplitude, len(sources), len(targets)))
        self.sources += [struct.pack('<IIf2fI', p, shape, period, *spread, mask)
                         for p, shape, period, spread, mask in sources]
        self.targets += [struct.pack('<II2f', p, shape, *spread) for p, shape, spread in targets]

    def add_streak(self, material, sources, transform=NO_TRANSFORM):
        """Sources of (action point A, action point B, life, period, texture scale)."""
        system = len(self.streaks)
        self.streaks.append(struct.pack('<IIII', 0, material, transform, 0))
        for k, (a, b, life, period, scale) in enumerate(sources):
            self.streak_sources.append(struct.pack('<IIIII6I3f3ffffI', 0, system, k, a, b, *([0] * 6),
                                                   *([0.0] * 6), life, period, scale, 0))

    def add_cloth(self, material, transform, vertices, indices, locked, edges, mass, iterations, flags=0x3):
        """A cloth of one level on one transform: vertices (x, y, z, u, v), the
        first `locked` of them locked, edges (a, b, rest length)."""
        head = struct.pack('<IIIBfBBBHIIIHHHHI', 1, 1, material, flags, mass, iterations, 0, 1, len(vertices),
                           len(indices), locked, 0, 0, len(edges), 0, 0, 0)
        assert len(head) == 46
        data = struct.pack('<II', 1, transform) + struct.pack('<%dI' % locked, *([0] * locked))
        data += b''.join(struct.pack('<5f', *v) for v in vertices)
        data += struct.pack('<%dH' % len(indices), *indices)
        data += b''.join(struct.pack('<HH', a, b) for a, b, _ in edges)
        data += b''.join(struct.pack('<f', rest) for _, _, rest in edges)
        self.cloths.append(head + data)

    def cloth_section(self):
        if not self.cloths:
            return b''
        records = b''.join(self.cloths)
        return struct.pack('<II', len(records), len(self.cloths)) + records

    def lightning_section(self):
        return b''.join(self.lightnings + self.sources + self.targets)

    def streak_section(self):
        return b''.join(self.streaks + self.streak_sources)

    def emitter_section(self):
        return b''.join(self.clouds + self.emitters)


# The stored (compact) form: a chunk container of type 2 in stream 0 with
# chunks 3000 (geometry), 3001 (skeleton) and 3003 (texture paths with a
# version word), which the client expands into the run-time chunks before
# first use (engine/model/mdldecomp). Only what the composite pieces use is
# written: layered materials, geosets with groups, normals, one texture
# coordinate set and seams, and skeletons of transforms without keys.
STORED_GEO_GROUPS = 0x1   # geometry section flag: every geoset keeps its group words
STORED_SKEL_TRANSFORMS = 0x10


def runs(values):
    """Run lengths and values of equal neighbours."""
    lengths, parts = [], []
    for v in values:
        if parts and parts[-1] == v:
            lengths[-1] += 1
        else:
            lengths.append(1)
            parts.append(v)
    return lengths, parts


def stored_geometry(geosets, textures, seams):
    """Chunk 3000 of the composite pieces that geometry(..., seams) writes
    in run-time form: corners at whole texture coordinates, normal +z,
    every corner in group 0."""
    runtime = geometry(geosets, textures, seams)
    header = bytearray(runtime[:48])
    struct.pack_into('<I', header, 8, 0x8 | STORED_GEO_GROUPS)
    materials = len(textures)
    body = runtime[84:84 + 8 * materials + 9 * materials]  # layered materials, copied; no binary ones
    body += struct.pack('<I', len(geosets))
    for g, (material, transform, corners, indices) in enumerate(geosets):
        seam_list = seams[g]
        body += struct.pack('<8I', 0, material, len(indices), len(corners), 1, 1, 1, len(seam_list))
        body += struct.pack('<%dH' % len(indices), *indices)
        for x, y, z in corners:
            body += struct.pack('<3f', x, y, z)
        body += struct.pack('<HH', 0x7FFF, 0x7FFF) * len(corners)  # packed +z (x, y of 2/65535 steps)
        u_runs, u_parts = runs([k & 1 for k in range(len(corners))])
        v_runs, v_parts = runs([(k >> 1) & 1 for k in range(len(corners))])
        body += struct.pack('<HH', len(u_runs), len(v_runs))
        body += struct.pack('<%dH' % len(u_runs), *u_runs) + struct.pack('<%dH' % len(v_runs), *v_runs)
        body += struct.pack('<%dh' % len(u_parts), *u_parts) + struct.pack('<%dh' % len(v_parts), *v_parts)
        body += struct.pack('<HH', 0, 0) * len(corners)  # no fractions
        body += struct.pack('<HBB', len(corners), 1, transform)  # one group of every corner, one transform
        body += b''.join(struct.pack('<III', *seam) for seam in seam_list)
    return bytes(header) + body


def delta_delta_times(times):
    """Rising key times in the stored form: each one against the prediction
    of its two predecessors (2 * last - one before), sign in bit 0x40, six
    bits then 7, 7, 7 and 5 bits, continued by bit 0x80."""
    out, last1, last2 = b'', 0, 0
    for t in times:
        assert t >= last1, 'key times rise'
        prediction = (last1 + (last1 - last2)) & 0xFFFFFFFF
        diff = (t - prediction) & 0xFFFFFFFF
        add = diff < 0x80000000
        v = diff if add else (prediction - t) & 0xFFFFFFFF
        first = (v & 0x3F) | (0x40 if add else 0)
        rest, v = [], v >> 6
        for bits in (7, 7, 7, 5):
            if not v:
                break
            rest.append(v & ((1 << bits) - 1))
            v >>= bits
        assert not v
        parts = [first] + rest
        out += bytes(b | (0x80 if k + 1 < len(parts) else 0) for k, b in enumerate(parts))
        last2, last1 = last1, t
    return out


def word_delta(prev, word):
    """A word in the stored form against the one before it: sign in bit
    0x40, six bits then 7 and 3, continued by bit 0x80."""
    up = (word - prev) & 0xFFFF
    sub = up > 0x7FFF
    v = (prev - word) & 0xFFFF if sub else up
    b0 = (v & 0x3F) | (0x40 if sub else 0)
    if v < 0x40:
        return bytes([b0])
    if v < 0x2000:
        return bytes([b0 | 0x80, (v >> 6) & 0x7F])
    return bytes([b0 | 0x80, ((v >> 6) & 0x7F) | 0x80, v >> 13])


def rotation_words(rotations):
    """Rotation keys' words, each of the three against the same word of
    the key before (from 0)."""
    out, prev = b'', [0, 0, 0]
    for words in rotations:
        out += b''.join(word_delta(p, w) for p, w in zip(prev, words))
        prev = words
    return out


def angle_words(x, y, z):
    """Three angles (about x, then y, then z) as the stored rotation's
    words: angle = word * 2 pi / 65535 - pi."""
    return [max(0, min(0xFFFF, int(round((a + math.pi) * 65535 / (2 * math.pi))))) for a in (x, y, z)]


STORED_SKEL_POINTS = 0x8
STORED_SKEL_SEQKEYS = 0x100


def stored_skeleton(bones, sequences, final_pop, flags=0, points=(), keys=()):
    """Chunk 3001 of a skeleton: bones of (pivot, flags) or (pivot, flags,
    positions, rotations) with key lists [(time, value)], a rotation value
    being its three angles; action points of (key, position, bone);
    sequences of (id, start, end) or (id, start, end, first key, end key)
    into keys, a list of (time in the sequence, value)."""
    runtime = skeleton([(b[0], b[1], [], []) for b in bones], [], [s[:3] for s in sequences], final_pop, flags)
    header = bytearray(runtime[:44])
    section = STORED_SKEL_TRANSFORMS | (STORED_SKEL_POINTS if points else 0) | (STORED_SKEL_SEQKEYS if keys else 0)
    struct.pack_into('<I', header, 8, flags | section)
    body = b''
    if points:
        body += struct.pack('<I', len(points))
        body += b''.join(struct.pack('<I3fII', key, *pos, bone, 0) for key, pos, bone in points)
    body += struct.pack('<II', len(bones), final_pop)
    for bone in bones:
        pivot, bone_flags = bone[0], bone[1]
        positions, rotations = (bone[2], bone[3]) if len(bone) > 2 else ([], [])
        body += struct.pack('<3fIHHH', *pivot, bone_flags, len(positions), len(rotations), 0)
        body += delta_delta_times([t for t, _ in positions])
        body += b''.join(struct.pack('<3f', *v) for _, v in positions)
        body += delta_delta_times([t for t, _ in rotations])
        body += rotation_words([angle_words(*v) for _, v in rotations])
    if keys:
        body += struct.pack('<I', len(keys))
        body += b''.join(struct.pack('<I', t) for t, _ in keys) + bytes(v for _, v in keys)
    for seq in sequences:
        seq_id, start, end = seq[:3]
        first, last = seq[3:5] if len(seq) > 3 else (0, 0)
        body += struct.pack('<IIIBBfI', seq_id, start, end, first, last, 1.0, 0)
    return bytes(header) + body


def versioned(data):
    return struct.pack('<I', 1) + data


def quat_z(angle):
    return (0.0, 0.0, math.sin(angle / 2), math.cos(angle / 2))


def skeleton(bones, points, sequences, final_pop, flags=0, seq_keys=None, cylinders=()):
    """Chunk 4001: bones of (pivot, flags, positions, rotations) with key
    lists [(time, value)], action points of (key, position, bone), and
    sequences of (id, start, end); seq_keys (optional) gives each sequence
    its trigger keys [(time into the sequence, key byte)]; cylinders
    (optional) are (slot, radius, top, bottom), without them the model
    takes the loader's default."""
    seq_keys = seq_keys or [[] for _ in sequences]
    key_count = sum(len(k) for k in seq_keys)
    header = struct.pack('<IIIIIIIIfIf', VERSION, 0, flags, 0, 0, len(cylinders), len(sequences), 0, 0.0, 0, 1.0)
    header += struct.pack('<IIIIHHIIIIHHBBBB', len(bones), final_pop, len(points), 0, key_count, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0)
    assert len(header) == 88
    body = b''.join(struct.pack('<I3f', *c) for c in cylinders)
    for key, pos, bone in points:
        body += struct.pack('<I3fII', key, *pos, bone, 0)
    for pivot, flags, _, _ in bones:
        body += struct.pack('<3fI', *pivot, flags)
    for _, _, positions, rotations in bones:
        body += struct.pack('<HHH', len(positions), len(rotations), 0)
        body += b''.join(struct.pack('<I', t) for t, _ in positions)
        body += b''.join(struct.pack('<3f', *v) for _, v in positions)
        body += b''.join(struct.pack('<I', t) for t, _ in rotations)
        body += b''.join(struct.pack('<4f', *v) for _, v in rotations)
    body += b''.join(struct.pack('<I', t) for keys in seq_keys for t, _ in keys)
    body += bytes(v for keys in seq_keys for _, v in keys)
    first = 0
    for (seq_id, start, end), keys in zip(sequences, seq_keys):
        body += struct.pack('<BIIIBBIf', 0, seq_id, start, end, first, first + len(keys), 0, 1.0)
        first += len(keys)
    return header + body


def backdrop(ground_texture, wall_texture, rim_texture):
    """The pre-game scene: a ground disc of radius 2000 at the stand's height
    and a low wall round the stand (radius 700, 28 high) in a colour close to
    the ground's; above them the clear colour, behind the login screen's
    texts. The wall is round to well below a pixel, so the orbit moves none
    of its edges in the view."""
    sx, sy, sz = STAND

    def ring(sides):
        return [(math.cos(2 * math.pi * k / sides), math.sin(2 * math.pi * k / sides)) for k in range(sides + 1)]

    def merged(quads):
        corners, indices = [], []
        for c, i in quads:
            indices += [len(corners) + k for k in i]
            corners += c
        return corners, indices

    ground = merged(quad((sx, sy, sz), (sx, sy, sz), (sx + 2000 * c0, sy + 2000 * s0, sz),
                         (sx + 2000 * c1, sy + 2000 * s1, sz))
                    for (c0, s0), (c1, s1) in zip(ring(64)[:-1], ring(64)[1:]))
    wall = merged(quad((sx + 700 * c0, sy + 700 * s0, sz - 28), (sx + 700 * c1, sy + 700 * s1, sz - 28),
                       (sx + 700 * c0, sy + 700 * s0, sz), (sx + 700 * c1, sy + 700 * s1, sz))
                  for (c0, s0), (c1, s1) in zip(ring(256)[:-1], ring(256)[1:]))
    geosets = [(0, 0) + ground, (1, 0) + wall]
    bones = [((0.0, 0.0, 0.0), 1 << 8, [], [])]
    chunks = [
        (4005, string_list([pseudo_path(t) for t in (ground_texture, wall_texture, rim_texture)])),
        (4000, geometry(geosets, [ground_texture, wall_texture, rim_texture])),
        (4001, skeleton(bones, [(STAND_KEY, STAND, 0)], [(1, 0, 0)], 1)),
    ]
    return container(chunks)


def empty(texture):
    """A model that draws nothing (one triangle of no area): the scene's other
    models, which the development archive does not have."""
    corners = [(0.0, 0.0, 0.0)] * 3
    chunks = [
        (4005, string_list([pseudo_path(texture)])),
        (4000, geometry([(0, 0, corners, [0, 1, 2])], [texture])),
        (4001, skeleton([((0.0, 0.0, 0.0), 0, [], [])], [], [(1, 0, 0)], 1)),
    ]
    return container(chunks)


def block(texture, half_x, half_y, height, bounded=False):
    """A box standing on its base at the origin: four sides and a top of
    half_x by half_y, height high (toward -z), one texture; bounded: its
    skeleton has the box's bounding cylinder (through its corners, its top
    the height above the base) in all three slots."""
    x0, x1, y0, y1, top = -half_x, half_x, -half_y, half_y, -height
    sides = [quad((x0, y0, top), (x1, y0, top), (x0, y0, 0.0), (x1, y0, 0.0)),
             quad((x1, y0, top), (x1, y1, top), (x1, y0, 0.0), (x1, y1, 0.0)),
             quad((x1, y1, top), (x0, y1, top), (x1, y1, 0.0), (x0, y1, 0.0)),
             quad((x0, y1, top), (x0, y0, top), (x0, y1, 0.0), (x0, y0, 0.0)),
             quad((x0, y0, top), (x0, y1, top), (x1, y0, top), (x1, y1, top))]
    corners, indices = [], []
    for c, i in sides:
        indices += [len(corners) + k for k in i]
        corners += c
    chunks = [
        (4005, string_list([pseudo_path(texture)])),
        (4000, geometry([(0, 0, corners, indices)], [texture])),
        (4001, skeleton([((0.0, 0.0, 0.0), 0, [], [])], [], [(1, 0, 0)], 1,
                        cylinders=[(k, math.hypot(half_x, half_y), height, 0.0) for k in range(3)] if bounded else ())),
    ]
    return container(chunks)


def banner(columns, rows, step, left, top):
    """A sheet hanging from its top row: vertices, triangle indices and its
    grid edges and diagonals."""
    vertices, indices, edges = [], [], []

    def at(c, r):
        return r * columns + c
    for r in range(rows):
        for c in range(columns):
            vertices.append((left + c * step, 0.0, top + r * step, c / (columns - 1), r / (rows - 1)))
    for r in range(rows):
        for c in range(columns):
            if c + 1 < columns:
                edges.append((at(c, r), at(c + 1, r), step))
            if r + 1 < rows:
                edges.append((at(c, r), at(c, r + 1), step))
            if c + 1 < columns and r + 1 < rows:
                edges.append((at(c, r), at(c + 1, r + 1), step * math.sqrt(2.0)))
                indices += [at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)]
    return vertices, indices, edges


def fixture(blade_texture, block_texture, effect_textures):
    """The animated model: crossed blades 60 across on the turning root, a
    block on the bobbing child, and its effects: a streak behind a turning
    edge on the root, a torch throwing particles and a lightning arc on a
    still third transform, and a banner on a fourth swaying to and fro. effect_textures: the torch,
    banner, arc and streak colours."""
    h = 12.0
    blades = [
        quad((-30, 0, -h), (30, 0, -h), (-30, 0, h), (30, 0, h)),
        quad((0, -30, -h), (0, 30, -h), (0, -30, h), (0, 30, h)),
    ]
    block = quad((-10, -10, -h - 20), (10, 10, -h - 20), (-10, -10, -h - 4), (10, 10, -h - 4))
    geosets = [(0, 0) + b for b in blades] + [(1, 1) + block]
    turn = [(k * UNIT, quat_z(math.pi * k / 2)) for k in range(5)]
    fast = [(4 * UNIT + k * UNIT // 2, quat_z(2 * math.pi + math.pi * k / 2)) for k in range(1, 5)]
    bob = [(0, (0.0, 0.0, 0.0)), (2 * UNIT, (0.0, 0.0, -10.0)), (4 * UNIT, (0.0, 0.0, 0.0)),
           (5 * UNIT, (0.0, 0.0, -10.0)), (6 * UNIT, (0.0, 0.0, 0.0))]
    # Action points: 0 and 1 the streak's edge on the root; 2 the torch, 3 and
    # 4 the arc's ends on the still transform.
    points = [(1, (35.0, 0.0, 0.0), 0), (2, (35.0, 0.0, -12.0), 0),
              (3, (-70.0, 0.0, -10.0), 2), (4, (-40.0, 0.0, -55.0), 2), (5, (-110.0, 0.0, -70.0), 2)]
    # The banner hangs from a fourth transform that turns to and fro about
    # the upright through the middle of its top.
    top = (-110.0, 0.0, -50.0)
    sway = [(k * UNIT // 2, quat_z(0.4 * math.sin(math.pi * k / 2))) for k in range(13)]
    bones = [((0.0, 0.0, 0.0), 2 << 8, [], turn + fast), ((0.0, 0.0, 0.0), 0, bob, []),
             ((0.0, 0.0, 0.0), 2 | 3 << 8, [], []), (top, 1, [], sway)]
    torch, cloth, arc, trail = 2, 3, 4, 5
    fx = Effects()
    fx.add_cloud(torch, 4.0, 0.5, (0.0, 0.0, -40.0), (0.6, 1.2),
                 [(2, 3, 0.02, (0.0, 3.0), (0.0, 0.0, -30.0), (5.0, 15.0), (1.0, 1.0))])
    vertices, indices, edges = banner(6, 8, 6.0, -125.0, -50.0)
    fx.add_cloth(cloth, 3, vertices, indices, 6, edges, 1.0, 4)
    fx.add_lightning(arc, (0.08, 0.2), 15.0, 6, 2.0, 30.0, 1.5, 0.15, [(3, 2, 0.05, (0.0, 4.0), 0x1)],
                     [(4, 2, (0.0, 4.0))])
    fx.add_streak(trail, [(0, 1, 0.4, 0.02, 1.0)])
    textures = [blade_texture, block_texture] + list(effect_textures)
    chunks = [
        (4005, string_list([pseudo_path(t) for t in textures])),
        (4000, geometry(geosets, textures, effects=fx)),
        (4001, skeleton(bones, points, [(1, 0, 4 * UNIT), (2, 4 * UNIT, 6 * UNIT)], 1)),
    ]
    return container(chunks)


def lettered(base, letter='u'):
    """A character animation's sequence id for a weapon class's letter
    (sk/agentview/AvCharAnim.h)."""
    ch = ord(letter)
    idx = (ch - ord('a')) - (ch >= ord('k')) - (ch >= ord('v')) - 4 * (ch == ord('v')) - (ch >= ord('z')) - \
        (ch == ord('z'))
    return (base * 23 + idx - 0x20000000) & 0xFFFFFFFF


# The character animations the body plays (unarmed): idle, walk, run and an
# attack; the others fall back on these.
SEQ_IDLE, SEQ_WALK, SEQ_RUN, SEQ_ATTACK = (lettered(b) for b in (0x33e46f23, 0x365be353, 0x365bea51, 0x337c96c1))
# Sequence keys: 1 the attack's contact, 2 and 6 the feet down.
KEY_CONTACT, KEY_FOOT_A, KEY_FOOT_B = 1, 2, 6

# The body's link points (key, position, transform): the card camera's and
# the map prop's at the face, the chest, the hands, the feet, over the head
# and the back.
LINK_FACE, LINK_CHEST, LINK_OVERHEAD, LINK_BACK = 0x9A20, 0x5D820664, 0x8EBF, 0x2AE38F
LINK_HAND_RIGHT, LINK_HAND_LEFT, LINK_FOOT_RIGHT, LINK_FOOT_LEFT = 0x5F19EA9B, 0x932B878, 0x5F19F6F2, 0x932A411
BODY_POINTS = [(LINK_FACE, (0.0, 0.0, -72.0), 1), (LINK_CHEST, (0.0, 0.0, -60.0), 1),
               (LINK_OVERHEAD, (0.0, 0.0, -90.0), 1), (LINK_BACK, (0.0, 2.0, -64.0), 1),
               (LINK_HAND_RIGHT, (16.0, 0.0, -48.0), 1), (LINK_HAND_LEFT, (-16.0, 0.0, -48.0), 1),
               (LINK_FOOT_RIGHT, (8.0, 0.0, 0.0), 2), (LINK_FOOT_LEFT, (-8.0, 0.0, 0.0), 2)]


def body_motion():
    """The body's sequences on one time line: idle (0..2 s, the torso
    rising a unit and back), walk (2..3 s, the torso swaying 3 aside and
    bobbing 2, the legs swaying against it), run (3..3.6 s, 6 aside and 4
    up) and attack (3.6..4.6 s, the torso turning 0.7 rad and back, its
    contact half-way). Every sequence starts and ends in the rest pose."""
    def s(seconds):
        return int(round(seconds * UNIT))
    torso = [(0, (0.0, 0.0, 0.0)), (s(1.0), (0.0, 0.0, -1.0)), (s(2.0), (0.0, 0.0, 0.0))]
    legs = [(0, (0.0, 0.0, 0.0)), (s(2.0), (0.0, 0.0, 0.0))]
    for start, length, aside, up in ((2.0, 1.0, 3.0, 2.0), (3.0, 0.6, 6.0, 4.0)):
        for k, (x, z) in enumerate(((aside, -up), (0.0, 0.0), (-aside, -up), (0.0, 0.0)), 1):
            torso.append((s(start + length * k / 4), (x, 0.0, z)))
            legs.append((s(start + length * k / 4), (-x / 2, 0.0, 0.0)))
    turn = [(0, (0.0, 0.0, 0.0)), (s(3.6), (0.0, 0.0, 0.0)), (s(4.1), (0.0, 0.0, 0.7)), (s(4.6), (0.0, 0.0, 0.0))]
    # (id, start, end, its keys) with key times into the sequence.
    table = [(SEQ_IDLE, 0.0, 2.0, []), (SEQ_WALK, 2.0, 3.0, [(0.25, KEY_FOOT_A), (0.75, KEY_FOOT_B)]),
             (SEQ_RUN, 3.0, 3.6, [(0.15, KEY_FOOT_A), (0.45, KEY_FOOT_B)]),
             (SEQ_ATTACK, 3.6, 4.6, [(0.5, KEY_CONTACT)])]
    sequences, keys = [], []
    for seq_id, start, end, seq_keys in sorted(table):
        sequences.append((seq_id, s(start), s(end), len(keys), len(keys) + len(seq_keys)))
        keys += [(s(t), value) for t, value in seq_keys]
    return {'positions': {1: torso, 2: legs}, 'rotations': {1: turn}, 'sequences': sequences, 'keys': keys}


def composite_parts(body_texture, armour_texture, stored=False):
    """A composited skeleton (a root, the torso on it and the legs under it)
    and three pieces combined on it, standing on the origin with up toward
    -z: the body (a torso 30 wide and 40 high above the hips, on the torso
    bone) and two armour pieces, a chest plate in front of it and greaves
    under it from the hips to the ground, each meeting the body on the seam
    (7, 9) at the body's lower right corner (corner 1 of every piece,
    texture corner (1, 0)). Returns (skeleton, body, chest, legs) model
    files, in run-time form or, with stored, in the stored form; the
    stored skeleton moves (body_motion()) and has the body's link points."""
    root, torso, legs = 0, 1, 2
    bones = [((0.0, 0.0, 0.0), 0, [], []), ((0.0, 0.0, 0.0), root + 1, [], []),
             ((0.0, 0.0, 0.0), root + 1, [], [])]
    if stored:
        motion = body_motion()
        keyed = [(p, f, motion['positions'].get(k, []), motion['rotations'].get(k, []))
                 for k, (p, f, _, _) in enumerate(bones)]
        skeleton_file = container([(3001, stored_skeleton(keyed, motion['sequences'], 1, flags=0x1,
                                                          points=BODY_POINTS, keys=motion['keys']))])
    else:
        skeleton_file = container([(4001, skeleton(bones, [], [(1, 0, 0)], 1, flags=0x1))])

    def piece(texture, transform, corners, seam_corner):
        geosets, seams = [(0, transform) + quad(*corners)], [[(seam_corner, 7, 9)]]
        if stored:
            return container([(3003, versioned(string_list([pseudo_path(texture)]))),
                              (3000, stored_geometry(geosets, [texture], seams))])
        return container([(4005, string_list([pseudo_path(texture)])),
                          (4000, geometry(geosets, [texture], seams=seams))])

    # Up is -z: the figure stands on its origin, the greaves from the
    # ground to the hips (40 up), the body above them to 80 up.
    seam = (15.0, 0.0, -40.0)
    body = piece(body_texture, torso, ((-15.0, 0.0, -40.0), seam, (-15.0, 0.0, -80.0), (15.0, 0.0, -80.0)), 1)
    chest = piece(armour_texture, torso, ((15.0, -2.0, -40.0), seam, (15.0, -2.0, -76.0), (15.0, 0.0, -76.0)), 1)
    greaves = piece(armour_texture, legs, ((-15.0, -1.0, -40.0), seam, (-15.0, -1.0, 0.0), (15.0, -1.0, 0.0)), 1)
    return skeleton_file, body, chest, greaves
