#!/usr/bin/env python3
"""Writes the programs of the footprints' bump material as a C++ header.

Usage: make-footprint-programs.py OUTPUT.h

Both are Direct3D programs of version 1.1, written here token by token. The
print's texture holds the sole's normals (rgb, tangent space: u, v and out of
the ground) and its shape (alpha). The material blends as 2 x S x D: a
picture of 0.5 leaves the ground as it is, darker or lighter values shade it.

The vertex program's registers are its constant names, in order:
  c0..c3   "grWorldViewProj" (its columns)
  c4..c7   "grView"
  c8..c11  "grWorld"
  c12      "grLightDirDir0": the way the sun's light travels
  c13      "grHazeParams": (start, end, 1 / (end - start), w); fade = (end -
           depth) x z + w, (0, 0, 0, 1) without haze
Its vertices carry the ground normal, the print's tangent (along u, 3.5 x
size x strength long) and binormal (along v, 7 x size x strength). It gives
  oT0   the texture coordinates
  oD0   rgb: the way to the sun in the print's frame (tangent over 3.5,
        binormal over 7, normal), biased into 0..1; a: the haze fade
  oD1   a: the sun's height over the ground (its share along the normal)

The pixel program shades the ground by how much more or less the sole's
normal faces the sun than flat ground does:
  shade = 0.5 + 0.5 x (dot(normal, sun) - sun.z), laid over 0.5 by the
  sole's alpha times the fade.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ADD, ALPHA, BX2, CONST, DCL, DP3, DP4, INPUT, LRP, MAD, MOV, MUL, NEG, RASTOUT,  # noqa: E402
                           REPLICATE_ALPHA, RGB, TEMP, TEX, TEXCRDOUT, TEXTURE, VS_1_1, W, X, Y, Z, define,
                           dst, op, program, src, write_program_pair)

SUB = 0x03
ATTROUT = 5  # oD0, oD1 in vertex programs 1.x
USAGE_NORMAL, USAGE_TEXCOORD, USAGE_TANGENT, USAGE_BINORMAL = 3, 5, 6, 7
NAMES = ["grWorldViewProj", "", "", "", "grView", "", "", "", "grWorld", "", "", "",
         "grLightDirDir0", "grHazeParams"]
C_WVP, C_VIEW, C_WORLD, C_LIGHT, C_HAZE, C_SCALE = 0, 4, 8, 12, 13, 20
XYZW = (X, Y, Z, W)


def declare(usage, number):
    return op(DCL, 0x80000000 | usage, dst(INPUT, number))


def vertex_program():
    v = [src(INPUT, k) for k in range(5)]
    r = [src(TEMP, k) for k in range(6)]
    body = [define(C_SCALE, (1 / 3.5, 1 / 7.0, 1.0, 0.5)),
            declare(0, 0), declare(USAGE_NORMAL, 1), declare(USAGE_TANGENT, 2), declare(USAGE_BINORMAL, 3),
            declare(USAGE_TEXCOORD, 4)]
    body += [op(DP4, dst(RASTOUT, 0, XYZW[k]), v[0], src(CONST, C_WVP + k)) for k in range(4)]
    body.append(op(MOV, dst(TEXCRDOUT, 0, X | Y), v[4]))
    # r0 the world position; r1.x its depth before the eye.
    body += [op(DP4, dst(TEMP, 0, XYZW[k]), v[0], src(CONST, C_WORLD + k)) for k in range(4)]
    body.append(op(DP4, dst(TEMP, 1, X), r[0], src(CONST, C_VIEW + 2)))
    body.append(op(ADD, dst(TEMP, 1, X), src(CONST, C_HAZE, 0x55 << 16), src(TEMP, 1, 0x00 << 16, NEG)))
    body.append(op(MAD, dst(ATTROUT, 0, W), src(TEMP, 1, 0x00 << 16), src(CONST, C_HAZE, 0xAA << 16),
                   src(CONST, C_HAZE, 0xFF << 16)))
    # r2 normal, r3 tangent, r4 binormal in the world; r5 the way to the sun in their frame.
    for k, reg in ((2, 1), (3, 2), (4, 3)):
        body += [op(DP3, dst(TEMP, k, XYZW[c]), v[reg], src(CONST, C_WORLD + c)) for c in range(3)]
    light = src(CONST, C_LIGHT, mods=NEG)
    body.append(op(DP3, dst(TEMP, 5, X), r[3], light))
    body.append(op(DP3, dst(TEMP, 5, Y), r[4], light))
    body.append(op(DP3, dst(TEMP, 5, Z), r[2], light))
    body.append(op(MUL, dst(TEMP, 5, X | Y | Z), r[5], src(CONST, C_SCALE)))
    half = src(CONST, C_SCALE, 0xFF << 16)
    body.append(op(MAD, dst(ATTROUT, 0, X | Y | Z), r[5], half, half))
    body.append(op(MOV, dst(ATTROUT, 1, W), src(TEMP, 5, 0xAA << 16)))
    return program(*body, version=VS_1_1)


def pixel_program():
    t0, v0, v1, r0, r1, c0 = (src(TEXTURE, 0), src(INPUT, 0), src(INPUT, 1), src(TEMP, 0), src(TEMP, 1),
                              src(CONST, 0))
    return program(
        define(0, (0.5, 0.5, 0.5, 0.5)),
        op(TEX, dst(TEXTURE, 0)),
        op(DP3, dst(TEMP, 0, RGB), src(TEXTURE, 0, mods=BX2), src(INPUT, 0, mods=BX2)),
        op(SUB, dst(TEMP, 0, RGB), r0, src(INPUT, 1, REPLICATE_ALPHA)),
        op(MAD, dst(TEMP, 0, RGB), r0, c0, c0),
        op(MUL, dst(TEMP, 1, ALPHA), t0, v0),
        op(LRP, dst(TEMP, 0, RGB), src(TEMP, 1, REPLICATE_ALPHA), r0, c0),
        op(MOV, dst(TEMP, 0, ALPHA), c0, coissue=True),
    )


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_program_pair(sys.argv[1], "make-footprint-programs.py", "AV_FOOTPRINT_BUMP", vertex_program(), pixel_program(),
                       NAMES)


if __name__ == "__main__":
    main()
