"""Direct3D shader programs of versions 1.x and 2.0 written token by token,
and the pieces of "AMAT" material images that carry them.

Imported by the scripts that write built-in material images and programs
(make-model-amat.py, make-postproc-amat.py, make-terrain-amat.py,
make-water-amat.py, make-sky-programs.py, make-footprint-programs.py,
make-skill-icon-amat.py).
"""
import struct

# Register types.
TEMP, INPUT, CONST, TEXTURE, RASTOUT, TEXCRDOUT = 0, 1, 2, 3, 4, 6
# Opcodes.
MOV, ADD, MAD, MUL, RSQ, DP3, DP4, MIN, SGE, LRP, FRC = (0x01, 0x02, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x12,
                                                       0x13)
DCL, TEX, DEF, END = 0x1F, 0x42, 0x51, 0x0000FFFF
COISSUE = 0x40000000
# Write masks.
X, Y, Z, W = 0x10000, 0x20000, 0x40000, 0x80000
RGB, ALPHA, ALL = X | Y | Z, W, X | Y | Z | W
# Result modifiers: saturate; shifts x2 and /2.
SAT, X2, D2 = 0x100000, 1 << 24, 0xF << 24
# Swizzles (one component replicated, or none) and source modifiers.
NOSWIZ, REPLICATE_ALPHA = 0xE4 << 16, 0xFF << 16
SWIZ_X, SWIZ_Y, SWIZ_Z, SWIZ_W = 0x00 << 16, 0x55 << 16, 0xAA << 16, 0xFF << 16
NEG, BX2, COMP = 1 << 24, 4 << 24, 6 << 24

PS_1_1, VS_1_1, PS_2_0 = 0xFFFF0101, 0xFFFE0101, 0xFFFF0200
# Version 2.0 pixel programs: samplers, the colour output, the projected
# texture read and the reciprocal; a sampler's 2D declaration.
SAMPLER, COLOROUT, RCP, MAX, TEXLD_PROJECT, SAMPLER_2D = 10, 8, 0x06, 0x0B, 0x10000, 0x90000000
USAGE_POSITION, USAGE_NORMAL = 0, 3


def reg(kind, number):
    return 0x80000000 | ((kind & 7) << 28) | ((kind & 0x18) << 8) | number


def dst(kind, number, mask=ALL, mods=0):
    return reg(kind, number) | mask | mods


def src(kind, number, swizzle=NOSWIZ, mods=0):
    return reg(kind, number) | swizzle | mods


def op(code, *params, coissue=False):
    return [code | (COISSUE if coissue else 0)] + list(params)


def f32(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def define(number, values):
    """def c#, four floats."""
    return op(DEF, dst(CONST, number), *[f32(v) for v in values])


def declare_position(number):
    """dcl_position v#."""
    return op(DCL, 0x80000000 | USAGE_POSITION, dst(INPUT, number))


def declare_normal(number):
    """dcl_normal v#."""
    return op(DCL, 0x80000000 | USAGE_NORMAL, dst(INPUT, number))


def declare_texture(number, mask=ALL):
    """dcl t# of a pixel program 2.0."""
    return op(DCL, 0x80000000, dst(TEXTURE, number, mask))


def declare_sampler(number):
    """dcl_2d s#."""
    return op(DCL, SAMPLER_2D, dst(SAMPLER, number))


def program(*instructions, version=PS_1_1):
    """Programs of version 2.0 and later carry each instruction's length
    (its parameter tokens) in bits 24..27 of its opcode token."""
    tokens = [version]
    for ins in instructions:
        if (version & 0xFFFF) >= 0x200:
            ins = [ins[0] | (len(ins) - 1) << 24] + ins[1:]
        tokens += ins
    tokens.append(END)
    return tokens


def chunk(tag, payload):
    while len(payload) % 4:
        payload += b"\0"
    return tag + struct.pack("<I", len(payload)) + payload


def header(textures, sort, flags, tex_array_range=1):
    """The "GRMT" chunk: ranges, texture count, sort code, flags, cube mask and
    the per-level texture masks."""
    return chunk(b"GRMT", struct.pack("<BBBBHH4I", tex_array_range, textures, 0, sort, flags, 0,
                                      *([(1 << textures) - 1] * 4)))


def layer_table(layers):
    """A "GRSN" layer table: the count, five offsets, each from its own field
    to its array behind the 24 bytes, and the arrays of op, coordinate set,
    transform slot, flags and texture."""
    count = len(layers)
    names = ("op", "array", "transform", "flags", "texture")
    fields = b"".join(struct.pack("<i", 24 + 4 * count * a - (4 + 4 * a)) for a in range(5))
    body = b"".join(struct.pack("<%dI" % count, *[l[n] & 0xFFFFFFFF for l in layers]) for n in names)
    return struct.pack("<I", count) + fields + body


def tokens_bytes(tokens):
    return struct.pack("<%dI" % len(tokens), *tokens)


def c_array(ctype, name, values, per_line, digits):
    lines = ["inline constexpr %s %s[%d] = {" % (ctype, name, len(values))]
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join("0x%0*x" % (digits, v) for v in values[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def c_names(name, values):
    """A C++ array of constant names."""
    return "inline const char* const %s[%d] = {%s};" % (name, len(values), ", ".join('"%s"' % v for v in values))



def write_program_pair(path, tool, prefix, vertex, pixel, names, more=()):
    """Writes a C++ header of a vertex and a pixel program, PREFIX_VS and
    PREFIX_PS, and the vertex program's constant names; then each further
    (suffix, tokens) program as PREFIX_suffix."""
    listed = ", ".join('"%s"' % n for n in names)
    out = ["// Written by tools/%s: do not edit." % tool,
           "#pragma once",
           "#include <cstdint>",
           "",
           c_array("uint32_t", prefix + "_VS", vertex, 6, 8),
           "",
           c_array("uint32_t", prefix + "_PS", pixel, 6, 8),
           "",
           "inline constexpr uint32_t %s_CONSTANTS = %d;" % (prefix, len(names)),
           "inline const char* const %s_CONSTANT_NAMES[%d] = {%s};" % (prefix, len(names), listed),
           ""]
    for suffix, tokens in more:
        out += [c_array("uint32_t", "%s_%s" % (prefix, suffix), tokens, 6, 8), ""]
    with open(path, "w") as f:
        f.write("\n".join(out))
