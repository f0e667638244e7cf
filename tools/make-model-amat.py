#!/usr/bin/env python3
"""Writes the models' built-in pixel programs and material images as a C++ header.

Usage: make-model-amat.py OUTPUT.h

The programs are Direct3D pixel programs of version 1.1, written here token by
token. Each material image is "AMAT" version 4 with three chunks: "GRMT" (the
header: texture count, sort order, flags, texture masks), "GRSN" (a layer
table that draws the material without programs) and "DX9S" (one "PSH1"
record holding the program).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ALPHA, BX2, COISSUE, CONST, DEF, INPUT, MAD, MOV, MUL, REPLICATE_ALPHA, RGB, SAT, TEMP,  # noqa: E402
                           TEX, TEXTURE, X2, c_array, chunk, dst, f32, header, layer_table, op, program, src,
                           tokens_bytes)

T0, T1, T2 = src(TEXTURE, 0), src(TEXTURE, 1), src(TEXTURE, 2)
V0, C0 = src(INPUT, 0), src(CONST, 0)
R0, R1 = src(TEMP, 0), src(TEMP, 1)


def weights(alpha_of):
    """r1.rgb = sat(2 x a - 1), r1.a = sat(2 x a), a the alpha of texture alpha_of."""
    return [
        op(MOV, dst(TEMP, 1, RGB, SAT), src(TEXTURE, alpha_of, REPLICATE_ALPHA, BX2)),
        op(MOV, dst(TEMP, 1, ALPHA, SAT | X2), src(TEXTURE, alpha_of), coissue=True),
    ]


def layered_program(doubled, opaque, third=False):
    """colour = t0 x v0 (doubled: 2 x) + t1 x sat(2 x t0.a - 1), then 2 x t2 x that
    with a third texture; alpha = sat(2 x t0.a) x c0.a, or 1 when opaque."""
    body = []
    if opaque:
        body.append(op(DEF, dst(CONST, 7), 0, 0, 0, f32(1.0)))
    body += [op(TEX, dst(TEXTURE, 0)), op(TEX, dst(TEXTURE, 1))]
    if third:
        body.append(op(TEX, dst(TEXTURE, 2)))
    body += weights(0)
    body.append(op(MUL, dst(TEMP, 0, RGB, X2 if doubled else 0), T0, V0))
    body.append(op(MOV, dst(TEMP, 0, ALPHA), src(CONST, 7)) if opaque
                else op(MUL, dst(TEMP, 0, ALPHA), R1, C0))
    body[-1][0] |= COISSUE
    body.append(op(MAD, dst(TEMP, 0, RGB), T1, R1, R0))
    if third:
        body.append(op(MUL, dst(TEMP, 0, RGB, X2), T2, R0))
    return program(*body)


def glow_program():
    """colour = t0 x sat(2 x t1.a - 1) + t1 x v0; alpha = sat(2 x t1.a) x c0.a."""
    return program(
        op(TEX, dst(TEXTURE, 0)),
        op(TEX, dst(TEXTURE, 1)),
        *weights(1),
        op(MUL, dst(TEMP, 0, RGB), T1, V0),
        op(MUL, dst(TEMP, 0, ALPHA), R1, C0, coissue=True),
        op(MAD, dst(TEMP, 0, RGB), T0, R1, R0),
    )




# File codes of texture ops (op 0 load, 4 S x Sa + D, 13 S x D, 14 2 x S x D)
# and layer flags (0x2 modulate by the argument, 0x200000 doubled, 0x10 the
# vertex colour as argument).
FILE_OP = {0: 0, 4: 4, 13: 12, 14: 13}
FILE_MODULATE, FILE_MODULATE_2X, FILE_ARG_VERTEX = 0x2, 0x200000, 0x10
# Sort order codes: 1 gives order 2 (opaque), 8 order 11 (translucent).
SORT_OPAQUE, SORT_TRANSLUCENT = 1, 8
HEADER_TRANSLUCENT = 0x80


def picture_program():
    """colour and alpha = t0 x v0: a picture under the vertex colour's fade."""
    return program(op(TEX, dst(TEXTURE, 0)), op(MUL, dst(TEMP, 0), T0, V0))


# The far picture of a model is one rectangle of a shared sheet, cleared to
# alpha 0 around the model: its layer reads the texture through texture
# transform 0 (flag 0x400; the rectangle's place in the sheet), takes the
# model colour as its argument (0x4 | 0x8: the quad's colour, whose alpha is
# the fade) and is blended over the frame by the alpha (file op 6).
PICTURE_LAYER = {"op": 6, "array": 0, "transform": 0, "flags": FILE_MODULATE | 0x4 | 0x8 | 0x400, "texture": 0}


def picture_image():
    code = tokens_bytes(picture_program())
    dx9 = b"PSH1" + struct.pack("<I", len(code)) + code
    return (b"AMAT" + struct.pack("<I", 4) + header(1, SORT_TRANSLUCENT, HEADER_TRANSLUCENT) +
            chunk(b"GRSN", layer_table([PICTURE_LAYER])) + chunk(b"DX9S", dx9))


def image(tokens, textures, doubled, opaque):
    """The material image: the program and a layer table of the same layers."""
    count = textures
    ops = ([0, 4] + ([14] if textures == 3 else []))[:count]
    flags = ([(FILE_MODULATE_2X if doubled else FILE_MODULATE) | FILE_ARG_VERTEX, 0] +
             ([0] if textures == 3 else []))[:count]
    layers = layer_table([{"op": FILE_OP[ops[k]], "array": 0, "transform": -1, "flags": flags[k], "texture": k}
                          for k in range(count)])
    code = tokens_bytes(tokens)
    dx9 = b"PSH1" + struct.pack("<I", len(code)) + code
    return (b"AMAT" + struct.pack("<I", 4) +
            header(count, SORT_OPAQUE if opaque else SORT_TRANSLUCENT, 0 if opaque else HEADER_TRANSLUCENT) +
            chunk(b"GRSN", layers) + chunk(b"DX9S", dx9))




def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = [
        ("MODEL_AMAT_TWO_LAYER", layered_program(False, False), 2, False, False),
        ("MODEL_AMAT_TWO_LAYER_DOUBLED", layered_program(True, False), 2, True, False),
        ("MODEL_AMAT_TWO_LAYER_OPAQUE", layered_program(False, True), 2, False, True),
        ("MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED", layered_program(True, True), 2, True, True),
        ("MODEL_AMAT_THREE_LAYER", layered_program(True, False, third=True), 3, True, False),
    ]
    out = ["// Written by tools/make-model-amat.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "",
           "// The glow program (pixel program 1.1).",
           c_array("uint32_t", "MODEL_GLOW_PROGRAM", glow_program(), 6, 8),
           ""]
    for name, tokens, textures, doubled, opaque in images:
        out.append(c_array("uint8_t", name, image(tokens, textures, doubled, opaque), 16, 2))
        out.append("")
    out.append("// A far picture of a model: its rectangle of a sheet, faded by the model colour's alpha.")
    out.append(c_array("uint8_t", "MODEL_AMAT_IMPOSTOR_PICTURE", picture_image(), 16, 2))
    out.append("")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
