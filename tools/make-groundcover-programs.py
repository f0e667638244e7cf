#!/usr/bin/env python3
"""Writes the ground cover's shaded programs as a C++ header.

Usage: make-groundcover-programs.py OUTPUT.h

All are Direct3D programs of version 1.1, written here token by token. A
cluster's vertices are already in the world (its instances are baked);
texture set 0 holds the atlas coordinates and, for the clusters whose
meshes want the terrain's light texture, set 2 the instance's own x and y.
ZN_COVER_VS and ZN_COVER_PS draw those; ZN_COVER_VS_PLAIN and
ZN_COVER_PS_PLAIN the others: the same sway (its wave taken from the
vertex's own x and y), the atlas times the fade colour, no light texture.

The vertex program's registers are its constant names, in order:
  c0       "grConstColor": the cluster's fade colour (1, 1, 1, alpha)
  c1, c2   "lightAmbient", "lightDiffusePlusAmbient" (named, not read)
  c3       "znAfs": (amplitude, scale, 0, sway phase)
  c4       "znConst3": (1 / 2 pi, 0.25, wave step per world unit, 0)
  c5       "znConst1": (2 pi, -pi, 1, -0.5)
  c6       "znConst2": the higher cosine terms (x^10 .. x^4)
  c7       "grZhot"
  c8..c11  "grViewProjT0".."T3"
  c12..c14 "grWorldViewT0".."T2" (named, not read)
  c15, c16 "grTexTrans0T0", "grTexTrans0T1": world x, y to the light
           texture's u, v
It sways every instance in x and y by amplitude x scale x sin(phase + step x
(x + y)) of its own position (a wave across the field), and gives
  oT0   the atlas coordinates
  oT1   the light texture's coordinates of the instance's foot
  oD0   the fade colour

The pixel program lays the light texture over the atlas as the ground does
(its colour is the shadow colour, its alpha how far towards it), keeps the
atlas alpha and multiplies by the fade colour.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ADD, CONST, DCL, DP4, FRC, INPUT, LRP, MAD, MOV, MUL, RASTOUT,  # noqa: E402
                           REPLICATE_ALPHA, RGB, ALPHA, SWIZ_W, SWIZ_X, SWIZ_Y, SWIZ_Z, TEMP, TEX, TEXCRDOUT,
                           TEXTURE, VS_1_1, X, Y, Z, W, dst, op, program, src, write_program_pair)

ATTROUT = 5  # oD0 in vertex programs 1.x
USAGE_POSITION, USAGE_TEXCOORD = 0, 5
NAMES = ["grConstColor", "lightAmbient", "lightDiffusePlusAmbient", "znAfs", "znConst3", "znConst1", "znConst2",
         "grZhot", "grViewProjT0", "grViewProjT1", "grViewProjT2", "grViewProjT3", "grWorldViewT0",
         "grWorldViewT1", "grWorldViewT2", "grTexTrans0T0", "grTexTrans0T1"]
C_COLOR, C_AFS, C_CONST3, C_CONST1, C_CONST2, C_VIEW_PROJ, C_LIGHT_UV = 0, 3, 4, 5, 6, 8, 15


def declare(usage, index, number):
    return op(DCL, 0x80000000 | usage | (index << 16), dst(INPUT, number))


def c(number, swizzle):
    return src(CONST, number, swizzle)


def vertex_program(light=True):
    r3 = src(TEMP, 3)
    body = [declare(USAGE_POSITION, 0, 0), declare(USAGE_TEXCOORD, 0, 1)]
    if light:
        body.append(declare(USAGE_TEXCOORD, 2, 2))
    wave = 2 if light else 0  # the instance's foot, else the vertex itself
    # r0.x the angle, then the turns plus a quarter (the sine as a cosine).
    body.append(op(ADD, dst(TEMP, 0, X), src(INPUT, wave, SWIZ_X), src(INPUT, wave, SWIZ_Y)))
    body.append(op(MAD, dst(TEMP, 0, X), src(TEMP, 0, SWIZ_X), c(C_CONST3, SWIZ_Z), c(C_AFS, SWIZ_W)))
    body.append(op(MAD, dst(TEMP, 0, X), src(TEMP, 0, SWIZ_X), c(C_CONST3, SWIZ_X), c(C_CONST3, SWIZ_Y)))
    # r1.x = 2 pi frac - pi; r1.z its square; r2.x the cosine series.
    body.append(op(FRC, dst(TEMP, 1, Y), src(TEMP, 0, SWIZ_X)))
    body.append(op(MAD, dst(TEMP, 1, X), src(TEMP, 1, SWIZ_Y), c(C_CONST1, SWIZ_X), c(C_CONST1, SWIZ_Y)))
    body.append(op(MUL, dst(TEMP, 1, Z), src(TEMP, 1, SWIZ_X), src(TEMP, 1, SWIZ_X)))
    body.append(op(MAD, dst(TEMP, 2, X), src(TEMP, 1, SWIZ_Z), c(C_CONST2, SWIZ_X), c(C_CONST2, SWIZ_Y)))
    for term in (c(C_CONST2, SWIZ_Z), c(C_CONST2, SWIZ_W), c(C_CONST1, SWIZ_W), c(C_CONST1, SWIZ_Z)):
        body.append(op(MAD, dst(TEMP, 2, X), src(TEMP, 2, SWIZ_X), src(TEMP, 1, SWIZ_Z), term))
    # cos(2 pi frac(t) - pi) = -cos(angle + pi / 2) = sin(angle): times the amplitude.
    body.append(op(MUL, dst(TEMP, 2, Y), c(C_AFS, SWIZ_X), c(C_AFS, SWIZ_Y)))
    body.append(op(MUL, dst(TEMP, 2, X), src(TEMP, 2, SWIZ_X), src(TEMP, 2, SWIZ_Y)))
    body.append(op(MOV, dst(TEMP, 3), src(INPUT, 0)))
    body.append(op(ADD, dst(TEMP, 3, X | Y), r3, src(TEMP, 2, SWIZ_X)))
    body += [op(DP4, dst(RASTOUT, 0, (X, Y, Z, W)[k]), r3, src(CONST, C_VIEW_PROJ + k)) for k in range(4)]
    body.append(op(MOV, dst(TEXCRDOUT, 0, X | Y), src(INPUT, 1)))
    if light:
        body.append(op(DP4, dst(TEXCRDOUT, 1, X), src(INPUT, 2), src(CONST, C_LIGHT_UV)))
        body.append(op(DP4, dst(TEXCRDOUT, 1, Y), src(INPUT, 2), src(CONST, C_LIGHT_UV + 1)))
    body.append(op(MOV, dst(ATTROUT, 0), src(CONST, C_COLOR)))
    return program(*body, version=VS_1_1)


def plain_pixel_program():
    return program(op(TEX, dst(TEXTURE, 0)), op(MUL, dst(TEMP, 0), src(TEXTURE, 0), src(INPUT, 0)))


def pixel_program():
    t0, t1, r0, v0 = src(TEXTURE, 0), src(TEXTURE, 1), src(TEMP, 0), src(INPUT, 0)
    return program(
        op(TEX, dst(TEXTURE, 0)),
        op(TEX, dst(TEXTURE, 1)),
        op(LRP, dst(TEMP, 0, RGB), src(TEXTURE, 1, REPLICATE_ALPHA), t1, t0),
        op(MOV, dst(TEMP, 0, ALPHA), t0, coissue=True),
        op(MUL, dst(TEMP, 0), r0, v0),
    )


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_program_pair(sys.argv[1], "make-groundcover-programs.py", "ZN_COVER", vertex_program(), pixel_program(),
                       NAMES, [("VS_PLAIN", vertex_program(light=False)), ("PS_PLAIN", plain_pixel_program())])


if __name__ == "__main__":
    main()
