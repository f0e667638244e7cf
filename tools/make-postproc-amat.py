#!/usr/bin/env python3
"""Writes the post-processing passes' material images as a C++ header.

Usage: make-postproc-amat.py OUTPUT.h

Each pass is a screen pass drawn over a quad (or a 40 x 40 grid) whose points
(x, y) run over 0..1: a vertex program of version 1.1 maps them to the clip
position (2x - 1, 1 - 2y) and gives each texture register the coordinates of
its tap; a pixel program of version 1.1 computes the pass. Both are written
here token by token. Each image is "AMAT" version 4 with two chunks: "GRMT"
(texture count, sort order, flags) and "DX9S", which the device layer draws
from: "VSH1" and "PSH1" (the programs), "CNST" (the material constants of
registers c0 to c7) and "BLND" (the frame-buffer op). The image has no layer
table: without programs the device draws nothing of it.

Every texture of a pass is bound to the sampler of its index, so a pass that
takes four taps of one input lists that input four times.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ADD, ALPHA, ALL, COMP, CONST, D2, DP3, FRC, INPUT, LRP, MAD, MIN, MOV, MUL,  # noqa: E402
                           NEG, RASTOUT, REPLICATE_ALPHA, RGB, RSQ, SAT, SGE, SWIZ_W, SWIZ_X, SWIZ_Y, SWIZ_Z,
                           TEMP, TEX, TEXCRDOUT, TEXTURE, VS_1_1, X, X2, Y, Z, c_array, chunk, declare_position,
                           define, dst, header, op, program, src, tokens_bytes)

# Registers c0 to c7 of both programs, by constant name.
CONSTANTS = ["ScreenDimsInv", "BlurParams", "MotionBlur", "BloomAmount", "PostProcSaturation",
             "PostProcTintColor", "PostProcTintColorComp", "DistortAFT"]
SCREEN, BLUR, MOTION, BLOOM, SATURATION, TINT, TINT_COMP, DISTORT = range(8)

# Luminance weights: Y(c) = 0.2125 r + 0.7154 g + 0.0721 b.
LUMINANCE = (0.2125, 0.7154, 0.0721, 0.0)
# The blur's four taps (in units of k) and their weights.
BLUR_TAPS = (-2.24766, -0.444672, 1.33924, 3.0)
BLUR_WEIGHTS = (0.147914, 0.487427, 0.328026, 0.0366328)

V0 = src(INPUT, 0)


def c(number, swizzle=None, mods=0):
    return src(CONST, number, swizzle, mods) if swizzle is not None else src(CONST, number, mods=mods)


def r(number, swizzle=None, mods=0):
    return src(TEMP, number, swizzle, mods) if swizzle is not None else src(TEMP, number, mods=mods)


def t(number, swizzle=None, mods=0):
    return src(TEXTURE, number, swizzle, mods) if swizzle is not None else src(TEXTURE, number, mods=mods)


def rd(number, mask=ALL, mods=0):
    return dst(TEMP, number, mask, mods)


def td(number, mask=ALL):
    return dst(TEXTURE, number, mask)


def out_t(number, mask=ALL):
    return dst(TEXCRDOUT, number, mask)


# --- Vertex programs ----------------------------------------------------------------
# Named constants sit in c0 to c7; the programs' own in c16 and up. A vertex
# program of version 1.1 reads one constant register per instruction.

POS_SCALE, POS_OFFSET, HALF, EIGHTH = 16, 17, 18, 19


def vertex(*body):
    """A vertex program: its constants, then oPos = (2x - 1, 1 - 2y, 0, 1) of v0, then the body."""
    return program(declare_position(0),
                   define(POS_SCALE, (2.0, -2.0, 0.0, 0.0)),
                   define(POS_OFFSET, (-1.0, 1.0, 0.0, 1.0)),
                   define(HALF, (0.5, 0.5, 0.0, 0.0)),
                   define(EIGHTH, (0.125, 0.125, 0.0, 0.0)),
                   *body, version=VS_1_1)


def position_of(point):
    """oPos from the point (a source token)."""
    return [op(MOV, rd(11), c(POS_OFFSET)),
            op(MAD, dst(RASTOUT, 0), point, c(POS_SCALE), r(11))]


def offset_tap(texcoord, offset_register):
    """oT<n> = v0 + ScreenDimsInv x c<offset_register>."""
    return [op(MOV, rd(0), c(offset_register)),
            op(MAD, out_t(texcoord), c(SCREEN), r(0), V0)]


def vs_copy():
    """oT0 = (x + dx/2, y + dy/2), oT1 = (x + dx/8, y + dy/8)."""
    return vertex(*position_of(V0), *offset_tap(0, HALF), *offset_tap(1, EIGHTH))


def vs_downsample():
    """Four taps at (1, 1), (3, 1), (1, 3), (3, 3) input texels from the point."""
    steps = [(1.0, 1.0), (3.0, 1.0), (1.0, 3.0), (3.0, 3.0)]
    body = [define(20 + k, (sx, sy, 0.0, 0.0)) for k, (sx, sy) in enumerate(steps)]
    body += position_of(V0)
    for k in range(4):
        body += offset_tap(k, 20 + k)
    return vertex(*body)


def vs_blur(axis):
    """Four taps along u (axis 0) or v (axis 1) around (u + q/2, v + q'/2), at
    BLUR_TAPS x k with k = weight x q (or q'); BlurParams = (q, q', 0, weight)."""
    side = SWIZ_X if axis == 0 else SWIZ_Y
    body = [define(20, BLUR_TAPS), define(21, (1.0, 0.0, 0.0, 0.0) if axis == 0 else (0.0, 1.0, 0.0, 0.0))]
    body += position_of(V0)
    body += [
        op(MUL, rd(0), c(BLUR, side), c(BLUR, SWIZ_W)),      # k
        op(MUL, rd(0), r(0), c(20)),                          # the four offsets
        op(MOV, rd(1), c(HALF)),
        op(MAD, rd(1), c(BLUR), r(1), V0),                    # the centre
        op(MOV, rd(2), c(21)),                                # the axis
    ]
    for k, swizzle in enumerate((SWIZ_X, SWIZ_Y, SWIZ_Z, SWIZ_W)):
        body.append(op(MAD, out_t(k), r(0, swizzle), r(2), r(1)))
    return vertex(*body)


def vs_motion_blur():
    """oT0 = (x + dx/2, y + dy/2) x (2 - zoom) + (zoom - 1)/2; MotionBlur = ((zoom - 1)/2, 2 - zoom, 0, amount)."""
    return vertex(*position_of(V0),
                  op(MOV, rd(0), c(HALF)),
                  op(MAD, rd(0), c(SCREEN), r(0), V0),
                  op(MAD, rd(0, X | Y), r(0), c(MOTION, SWIZ_Y), c(MOTION, SWIZ_X)),
                  op(MOV, out_t(0), r(0)))


def vs_distortion():
    """The grid point moved by the waves of DistortAFT = (A, F, phase, 0); its
    texture coordinates those of the unmoved point, as vs_copy gives them."""
    two_pi = 2.0 * math.pi
    body = [
        define(20, (-0.5, -0.5, 0.0, 0.0)),
        define(21, (1.0 / two_pi, 0.5, two_pi, -math.pi)),
        define(22, (math.sqrt(2.0), 10.0, 0.001, 1.0 / 3.0)),
        define(23, (-1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0)),
        define(24, (-1.0 / 6.0, 1.0, 0.0, 0.0)),
        # p = (x - 0.5, y - 0.5); r1 = (r^2, 1/r, r)
        op(ADD, rd(0), V0, c(20)),
        op(DP3, rd(1, X), r(0), r(0)),
        op(RSQ, rd(1, Y), r(1, SWIZ_X)),
        op(MUL, rd(1, Z), r(1, SWIZ_X), r(1, SWIZ_Y)),
        # The three wave arguments: r F, sqrt 2 (p.x + p.y) F, sqrt 2 (p.y - p.x) F, plus the phase.
        op(MOV, rd(2, X), r(1, SWIZ_Z)),
        op(ADD, rd(2, Y), r(0, SWIZ_X), r(0, SWIZ_Y)),
        op(ADD, rd(2, Z), r(0, SWIZ_Y), r(0, SWIZ_X, NEG)),
        op(MUL, rd(2, Y | Z), r(2), c(22, SWIZ_X)),
        op(MAD, rd(2, X | Y | Z), r(2), c(DISTORT, SWIZ_Y), c(DISTORT, SWIZ_Z)),
        # Into -pi..pi: a = 2 pi frac(a / 2 pi + 1/2) - pi.
        op(MAD, rd(3, X | Y | Z), r(2), c(21, SWIZ_X), c(21, SWIZ_Y)),
        op(FRC, rd(4, X | Y), r(3)),
        op(FRC, rd(5, X), r(3, SWIZ_Z)),
        op(MOV, rd(4, Z), r(5, SWIZ_X)),
        op(MAD, rd(4, X | Y | Z), r(4), c(21, SWIZ_Z), c(21, SWIZ_W)),
        # sin a to the 11th power of a.
        op(MUL, rd(5, X | Y | Z), r(4), r(4)),
        op(MAD, rd(6, X | Y | Z), r(5), c(23, SWIZ_X), c(23, SWIZ_Y)),
        op(MAD, rd(6, X | Y | Z), r(6), r(5), c(23, SWIZ_Z)),
        op(MAD, rd(6, X | Y | Z), r(6), r(5), c(23, SWIZ_W)),
        op(MAD, rd(6, X | Y | Z), r(6), r(5), c(24, SWIZ_X)),
        op(MAD, rd(6, X | Y | Z), r(6), r(5), c(24, SWIZ_Y)),
        op(MUL, rd(6, X | Y | Z), r(6), r(4)),
        # D = A (sin_r p / r + sin_1 (sqrt 2, sqrt 2) + sin_2 (-sqrt 2, sqrt 2))
        op(MUL, rd(7, X | Y), r(0), r(1, SWIZ_Y)),
        op(MUL, rd(7, X | Y), r(7), r(6, SWIZ_X)),
        op(ADD, rd(8, X), r(6, SWIZ_Y), r(6, SWIZ_Z, NEG)),
        op(ADD, rd(8, Y), r(6, SWIZ_Y), r(6, SWIZ_Z)),
        op(MAD, rd(7, X | Y), r(8), c(22, SWIZ_X), r(7)),
        op(MUL, rd(7, X | Y), r(7), c(DISTORT, SWIZ_X)),
        # e = min(10 min(x, 1 - x), 1) min(10 min(y, 1 - y), 1), 0 below 0.001; then e / 3.
        op(ADD, rd(9, X | Y), src(INPUT, 0, mods=NEG), c(24, SWIZ_Y)),
        op(MIN, rd(9, X | Y), r(9), V0),
        op(MUL, rd(9, X | Y), r(9), c(22, SWIZ_Y)),
        op(MIN, rd(9, X | Y), r(9), c(24, SWIZ_Y)),
        op(MUL, rd(9, X), r(9, SWIZ_X), r(9, SWIZ_Y)),
        op(SGE, rd(9, Y), r(9, SWIZ_X), c(22, SWIZ_Z)),
        op(MUL, rd(9, X), r(9, SWIZ_X), r(9, SWIZ_Y)),
        op(MUL, rd(9, X), r(9, SWIZ_X), c(22, SWIZ_W)),
        # The moved point.
        op(MOV, rd(10), V0),
        op(MAD, rd(10, X | Y), r(7), r(9, SWIZ_X), r(10)),
    ]
    body += position_of(r(10))
    body += offset_tap(0, HALF) + offset_tap(1, EIGHTH)
    return vertex(*body)


# --- Pixel programs -----------------------------------------------------------------
# Named constants in c0 to c7 as CONSTANTS gives them; a def of the program
# takes the place of a register's named constant inside the pixel program.

def pixel(*body):
    return program(*body)


def texld(count):
    return [op(TEX, td(k)) for k in range(count)]


def ps_copy():
    return pixel(*texld(1), op(MOV, rd(0), t(0)))


def ps_downsample():
    """a = the mean of the four taps; a x Y(a) in all four channels."""
    return pixel(define(7, LUMINANCE), *texld(4),
                 op(ADD, rd(0, mods=D2), t(0), t(1)),
                 op(ADD, rd(1, mods=D2), t(2), t(3)),
                 op(ADD, rd(0, mods=D2), r(0), r(1)),
                 op(DP3, rd(1), r(0), c(7)),
                 op(MUL, rd(0), r(0), r(1)))


def ps_blur():
    """The four taps by their weights."""
    return pixel(*[define(4 + k, (w, w, w, w)) for k, w in enumerate(BLUR_WEIGHTS)], *texld(4),
                 op(MUL, rd(0), t(0), c(4)),
                 op(MAD, rd(0), t(1), c(5), r(0)),
                 op(MAD, rd(0), t(2), c(6), r(0)),
                 op(MAD, rd(0), t(3), c(7), r(0)))


def ps_motion_blur():
    """The previous frame with the amount as alpha."""
    return pixel(*texld(1),
                 op(MOV, rd(0, RGB), t(0)),
                 op(MOV, rd(0, ALPHA), c(MOTION), coissue=True))


def ps_bloom():
    """P + 2 B G."""
    return pixel(*texld(2),
                 op(MUL, rd(1, mods=X2), t(1), c(BLOOM)),
                 op(ADD, rd(0), t(0), r(1)))


def ps_bloom_add_smooth():
    """1 - (1 - P)(1 - 2 B G) = P + 2 B G (1 - P)."""
    return pixel(*texld(2),
                 op(MUL, rd(1, mods=X2), t(1), c(BLOOM)),
                 op(MAD, rd(0), r(1), t(0, mods=COMP), t(0)))


def ps_saturation():
    """s P + (1 - s) Y(P) + 2 B G, s the saturation clamped to 0..1."""
    return pixel(define(7, LUMINANCE), *texld(2),
                 op(DP3, rd(0), t(0), c(7)),
                 op(MOV, rd(1, mods=SAT), c(SATURATION)),
                 op(LRP, rd(0), r(1), t(0), r(0)),
                 op(MUL, rd(1, mods=X2), t(1), c(BLOOM)),
                 op(ADD, rd(0), r(0), r(1)))


def ps_tint():
    """C = S P + (1 - S) Y(P); t = Y(P)^2; M = t (1 - (1 - C)(1 - T)) + (1 - t) C T;
    amount M + (1 - amount) C + 2 B G. T and amount from PostProcTintColor,
    1 - T from PostProcTintColorComp."""
    return pixel(define(7, LUMINANCE), *texld(2),
                 op(MUL, rd(1, mods=X2), t(1), c(BLOOM)),                        # 2 B G
                 op(DP3, rd(0), t(0), c(7)),                                     # Y
                 op(LRP, td(1), c(SATURATION), t(0), r(0)),                      # C
                 op(MAD, rd(1, RGB), c(TINT, REPLICATE_ALPHA, COMP), t(1), r(1)),  # (1 - amount) C + 2 B G
                 op(MUL, rd(0, ALPHA), r(0, REPLICATE_ALPHA), r(0, REPLICATE_ALPHA), coissue=True),  # t
                 op(MUL, td(0), t(1, mods=COMP), c(TINT_COMP)),                  # (1 - C)(1 - T)
                 op(MUL, td(1), t(1), c(TINT)),                                  # C T
                 op(LRP, td(0, RGB), r(0, REPLICATE_ALPHA), t(0, mods=COMP), t(1)),  # M
                 op(MAD, rd(0, RGB), t(0), c(TINT, REPLICATE_ALPHA), r(1)))


# --- Images ---------------------------------------------------------------------------

SORT_OPAQUE, SORT_TRANSLUCENT = 1, 8
HEADER_TRANSLUCENT = 0x80
FRAME_LOAD, FRAME_BLEND = 0, 7  # overwrite; source alpha over inverse source alpha


def image(vertex_tokens, pixel_tokens, textures, blended):
    names = b"".join(name.encode("ascii") + b"\0" for name in CONSTANTS)
    dx9 = (chunk(b"VSH1", tokens_bytes(vertex_tokens)) + chunk(b"PSH1", tokens_bytes(pixel_tokens)) +
           chunk(b"CNST", names) + chunk(b"BLND", struct.pack("<I", FRAME_BLEND if blended else FRAME_LOAD)))
    return (b"AMAT" + struct.pack("<I", 4) +
            header(textures, SORT_TRANSLUCENT if blended else SORT_OPAQUE,
                   HEADER_TRANSLUCENT if blended else 0, tex_array_range=0) +
            chunk(b"DX9S", dx9))


# In the order of the pass kinds of PostProcInt.h.
PASSES = [
    ("BLOOM", vs_copy, ps_bloom, 2, False),
    ("BLOOM_ADD_SMOOTH", vs_copy, ps_bloom_add_smooth, 2, False),
    ("SATURATION", vs_copy, ps_saturation, 2, False),
    ("TINT", vs_copy, ps_tint, 2, False),
    ("DISTORTION", vs_distortion, ps_tint, 2, False),
    ("BLUR_A", lambda: vs_blur(0), ps_blur, 4, False),
    ("BLUR_B", lambda: vs_blur(1), ps_blur, 4, False),
    ("DOWNSAMPLE", vs_downsample, ps_downsample, 4, False),
    ("COPY", vs_copy, ps_copy, 1, False),
    ("MOTION_BLUR", vs_motion_blur, ps_motion_blur, 1, True),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = ["// Written by tools/make-postproc-amat.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           ""]
    for name, vs, ps, textures, blended in PASSES:
        out.append(c_array("uint8_t", "POSTPROC_AMAT_" + name, image(vs(), ps(), textures, blended), 16, 2))
        out.append("")
    out.append("// Every pass image in the order above, with the textures it samples.")
    out.append("struct PostProcAmatImage {")
    out.append("    const uint8_t* data;")
    out.append("    uint32_t       bytes;")
    out.append("    uint32_t       textures;")
    out.append("};")
    out.append("inline constexpr PostProcAmatImage POSTPROC_AMAT_IMAGES[%d] = {" % len(PASSES))
    for name, _, _, textures, _ in PASSES:
        out.append("    {POSTPROC_AMAT_%s, sizeof(POSTPROC_AMAT_%s), %d}," % (name, name, textures))
    out.append("};")
    out.append("")
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
