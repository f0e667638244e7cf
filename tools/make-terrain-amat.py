#!/usr/bin/env python3
"""Writes the ground's pixel programs and material images as a C++ header.

Usage: make-terrain-amat.py OUTPUT.h

The programs are Direct3D pixel programs of version 1.1, written here token
by token. They read only their textures: every value they need is in the
textures or defined in the program, so they draw the same whatever registers
the material constants get.

  tile      t0..t2 the tile layers (each laid over the last by its alpha),
            t3 the light texture: its colour is the shadow colour, its
            alpha how far the ground is darkened towards it
  blended   t0 the blended colour, t1 the light texture, as above
  shiny     t0 the shiny texture, t1 the cube texture (reflection
            coordinates): the reflection weighted by the shiny texture's
            alpha and a quarter, added over the ground
  reflect   t0 the cube texture alone, weighted by a quarter

The vertex programs (version 1.1) draw the shiny pass of the program forms.
Their registers are the terrain's constant names, in order: c0..c3 the
columns of world x view x projection, c4..c6 the world's columns, c9
(0, 0.5, 1, 2), c11 the eye and c12 one over the shiny texture's scale.

  vs_shiny   oT0 the shiny texture's coordinates (world x, y over its
             scale), oT1 the reflection of the eye's ray off the ground in
             world space (the cube's coordinates)
  vs_reflect oT0 that reflection alone

Each material image is "AMAT" version 4 with three chunks: "GRMT" (texture
count, sort order, flags, cube mask), "GRSN" (a layer table that draws the
same picture without programs) and "DX9S" (one "PSH1" record holding the
program of the first pass). The eight images, by the textures they take:

  TILE, TILE_LIT                 tile x 3, light
  BLENDED, BLENDED_LIT           colour, light
  TILE_SHINY                     tile x 3, light, shiny, cube
  TILE_REFLECT                   tile x 3, light, cube
  BLENDED_SHINY                  colour, light, shiny, cube
  BLENDED_REFLECT                colour, light, cube

The _LIT forms modulate the ground by the vertex colour (the device's lights).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ADD, ALPHA, ALL, CONST, DP3, DP4, INPUT, LRP, MAD, MOV, MUL, NEG, RASTOUT,  # noqa: E402
                           REPLICATE_ALPHA, RGB, SWIZ_W, SWIZ_X, TEMP, TEX, TEXCRDOUT, TEXTURE, VS_1_1, X, Y, Z,
                           c_array, chunk, declare_normal, declare_position, define, dst, f32, op, program, src,
                           tokens_bytes)

R0 = src(TEMP, 0)


def t(number, swizzle=None):
    return src(TEXTURE, number, swizzle) if swizzle is not None else src(TEXTURE, number)


def laid_over(layers):
    """r0 = t0, then each next texture laid over r0 by its own alpha."""
    body = [op(TEX, dst(TEXTURE, k)) for k in range(layers)]
    body.append(op(LRP, dst(TEMP, 0), t(1, REPLICATE_ALPHA), t(1), t(0)))
    for k in range(2, layers):
        body.append(op(LRP, dst(TEMP, 0), t(k, REPLICATE_ALPHA), t(k), R0))
    return program(*body)


def reflection(shiny):
    """rgb the cube's colour, alpha a quarter (times the shiny texture's alpha)."""
    cube = 1 if shiny else 0
    body = [define(0, (0.0, 0.0, 0.0, 0.25))]
    body += [op(TEX, dst(TEXTURE, k)) for k in range(cube + 1)]
    body.append(op(MOV, dst(TEMP, 0, RGB), t(cube)))
    body.append(op(MUL, dst(TEMP, 0, ALPHA), t(0), src(CONST, 0), coissue=True) if shiny
                else op(MOV, dst(TEMP, 0, ALPHA), src(CONST, 0), coissue=True))
    return program(*body)


# Registers of the terrain's constant names.
C_WORLD_VIEW_PROJ, C_WORLD, C_ZHOT, C_CAMERA, C_SHINY_SCALE = 0, 4, 9, 11, 12


def shiny_vertex(shiny):
    """The shiny pass's vertices: clip position, the shiny texture's
    coordinates (shiny form) and the world-space reflection of the eye's ray."""
    position, normal = src(INPUT, 0), src(INPUT, 1)
    r = [src(TEMP, k) for k in range(4)]
    body = [declare_position(0), declare_normal(1)]
    body += [op(DP4, dst(RASTOUT, 0, mask), position, src(CONST, C_WORLD_VIEW_PROJ + k))
             for k, mask in enumerate((X, Y, Z, 0x80000))]
    # r0 the world position, r1 the world normal.
    body += [op(DP4, dst(TEMP, 0, mask), position, src(CONST, C_WORLD + k)) for k, mask in enumerate((X, Y, Z))]
    body += [op(DP3, dst(TEMP, 1, mask), normal, src(CONST, C_WORLD + k)) for k, mask in enumerate((X, Y, Z))]
    # r2 = the ray from the eye; reflected: r2 - 2 (r2 . n) n.
    body.append(op(ADD, dst(TEMP, 2, RGB), r[0], src(CONST, C_CAMERA, mods=NEG)))
    body.append(op(DP3, dst(TEMP, 3, X), r[2], r[1]))
    body.append(op(MUL, dst(TEMP, 3, X), r[3], src(CONST, C_ZHOT, SWIZ_W)))
    reflection = 1 if shiny else 0
    body.append(op(MAD, dst(TEXCRDOUT, reflection, RGB), r[1], src(TEMP, 3, SWIZ_X, NEG), r[2]))
    if shiny:
        body.append(op(MUL, dst(TEXCRDOUT, 0, X | Y), r[0], src(CONST, C_SHINY_SCALE)))
    return program(*body, version=VS_1_1)


# File codes of texture ops (0 load, 4 S x Sa + D, 6 S x Sa + D x (1 - Sa)),
# layer flags (0xC0 clamps u and v, 0x32 modulates by the vertex colour,
# 0x800 three-component generated coordinates) and header flags (0x40
# generated coordinates). Sort code 0 is sort order 1.
OP_LOAD, OP_ADD_WEIGHTED, OP_BLEND = 0, 4, 6
FILE_CLAMP, FILE_VERTEX, FILE_GEN_3D = 0xC0, 0x32, 0x800
HEADER_GENERATED = 0x40
REFLECTION_ARRAY = -3


def grmt(textures, coordinate_sets, flags, cube_mask):
    return chunk(b"GRMT", struct.pack("<BBBBHH4I", coordinate_sets, textures, 0, 0, flags, cube_mask,
                                      *([(1 << textures) - 1] * 4)))


def grsn(layers):
    """layers: (op code, coordinate set, flags, texture index) each."""
    count = len(layers)
    arrays = [[l[0] for l in layers], [l[1] & 0xFFFFFFFF for l in layers], [0xFFFFFFFF] * count,
              [l[2] for l in layers], [l[3] for l in layers]]
    fields = b"".join(struct.pack("<i", 24 + 4 * count * a - (4 + 4 * a)) for a in range(5))
    body = b"".join(struct.pack("<%dI" % count, *arr) for arr in arrays)
    return chunk(b"GRSN", struct.pack("<I", count) + fields + body)


def image(textures, coordinate_sets, layers, tokens, cube=None):
    flags = HEADER_GENERATED if cube is not None else 0
    code = tokens_bytes(tokens)
    return (b"AMAT" + struct.pack("<I", 4) + grmt(textures, coordinate_sets, flags, 0 if cube is None else 1 << cube) +
            grsn(layers) + chunk(b"DX9S", b"PSH1" + struct.pack("<I", len(code)) + code))


def ground_layers(tiles, lit):
    """The tile layers (or the blended colour) and the light texture over them."""
    first = FILE_CLAMP | (FILE_VERTEX if lit else 0)
    layers = [(OP_LOAD, 0, first, 0)]
    for k in range(1, tiles):
        layers.append((OP_BLEND, k, FILE_CLAMP, k))
    layers.append((OP_BLEND, tiles if tiles > 1 else 0, FILE_CLAMP, tiles))
    return layers


def shiny_image(tiles, shiny):
    """The ground, then the reflection of the cube added over it."""
    light = tiles
    cube = light + (2 if shiny else 1)
    layers = ground_layers(tiles, False)
    layers.append((OP_ADD_WEIGHTED, REFLECTION_ARRAY, FILE_GEN_3D, cube))
    sets = tiles + 1 if tiles > 1 else 1
    return image(cube + 1, sets, layers, laid_over(tiles + 1), cube)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = [
        ("TRN_AMAT_TILE", image(4, 4, ground_layers(3, False), laid_over(4))),
        ("TRN_AMAT_TILE_LIT", image(4, 4, ground_layers(3, True), laid_over(4))),
        ("TRN_AMAT_BLENDED", image(2, 1, ground_layers(1, False), laid_over(2))),
        ("TRN_AMAT_BLENDED_LIT", image(2, 1, ground_layers(1, True), laid_over(2))),
        ("TRN_AMAT_TILE_SHINY", shiny_image(3, True)),
        ("TRN_AMAT_TILE_REFLECT", shiny_image(3, False)),
        ("TRN_AMAT_BLENDED_SHINY", shiny_image(1, True)),
        ("TRN_AMAT_BLENDED_REFLECT", shiny_image(1, False)),
    ]
    programs = [
        ("TRN_PS_TILE", laid_over(4)),
        ("TRN_PS_BLENDED", laid_over(2)),
        ("TRN_PS_SHINY", reflection(True)),
        ("TRN_PS_REFLECT", reflection(False)),
        ("TRN_VS_SHINY", shiny_vertex(True)),
        ("TRN_VS_REFLECT", shiny_vertex(False)),
    ]
    out = ["// Written by tools/make-terrain-amat.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           ""]
    for name, tokens in programs:
        out.append(c_array("uint32_t", name, tokens, 6, 8))
        out.append("")
    for name, data in images:
        out.append(c_array("uint8_t", name, data, 16, 2))
        out.append("")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
