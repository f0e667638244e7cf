#!/usr/bin/env python3
"""Writes the skill image's two icon material images as a C++ header.

Usage: make-skill-icon-amat.py OUTPUT.h

Each image is "AMAT" version 4 with three chunks: "GRMT" (the header),
"GRSN" (a layer table for devices without pixel programs) and "DX9S" (one
"PSH1" record holding a pixel program of version 1.1, written here token by
token). The programs read the icon in t0 and the frame atlas in t1; c0 is
the model colour, whose alpha becomes the output alpha.

  normal:       colour = icon.rgb x icon.a; colour = lerp(colour, frame.rgb, frame.a)
  desaturated:  colour = icon.rgb x icon.a; L = dot(colour, (0.2125, 0.7154, 0.0721));
                colour = 0.25 colour + 0.75 L; then the frame as above

The desaturated image has a third texture, the grey fallback (ARGB
0xC0404040): its program does not read it; its layer table lays it over the
icon by its alpha (three quarters grey), the nearest the layers come to the
program's arithmetic.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ALPHA, CONST, DP3, INPUT, LRP, MOV, MUL, REPLICATE_ALPHA, RGB, TEMP,  # noqa: E402
                           TEX, TEXTURE, c_array, chunk, define, dst, header, layer_table, op, program, src,
                           tokens_bytes)

T0, T1 = src(TEXTURE, 0), src(TEXTURE, 1)
T0A, T1A = src(TEXTURE, 0, REPLICATE_ALPHA), src(TEXTURE, 1, REPLICATE_ALPHA)
R0, R1 = src(TEMP, 0), src(TEMP, 1)
C0A = src(CONST, 0, REPLICATE_ALPHA)
LUMINANCE = (0.2125, 0.7154, 0.0721, 0.0)
GREY_SHARE = 0.75

# Layer table codes: op 0 loads the texture, op 6 lays it over what is
# there by its own alpha; layer flag 0x2 modulates by the model colour.
FILE_LOAD, FILE_BLEND_ALPHA, FILE_MODULATE = 0, 6, 0x2
SORT_TRANSLUCENT, HEADER_TRANSLUCENT = 8, 0x80


def icon_start():
    """r0.rgb = icon.rgb x icon.a, r0.a = c0.a."""
    return [op(TEX, dst(TEXTURE, 0)), op(TEX, dst(TEXTURE, 1)),
            op(MUL, dst(TEMP, 0, RGB), T0, T0A),
            op(MOV, dst(TEMP, 0, ALPHA), C0A, coissue=True)]


def frame_over():
    """r0.rgb = lerp(r0, frame, frame.a)."""
    return [op(LRP, dst(TEMP, 0, RGB), T1A, T1, R0)]


def normal_program():
    return program(*icon_start(), *frame_over())


def desaturated_program():
    return program(
        define(1, LUMINANCE),
        define(2, (0.0, 0.0, 0.0, GREY_SHARE)),
        *icon_start(),
        op(DP3, dst(TEMP, 1, RGB), R0, src(CONST, 1)),
        op(LRP, dst(TEMP, 0, RGB), src(CONST, 2, REPLICATE_ALPHA), R1, R0),
        *frame_over(),
    )


def image(tokens, textures):
    """The icon (coordinate set 0, modulated by the model colour), the grey
    fallback when there is one, then the frame (coordinate set 1)."""
    layers = [{"op": FILE_LOAD, "array": 0, "transform": -1, "flags": FILE_MODULATE, "texture": 0}]
    if textures == 3:
        layers.append({"op": FILE_BLEND_ALPHA, "array": 0, "transform": -1, "flags": 0, "texture": 2})
    layers.append({"op": FILE_BLEND_ALPHA, "array": 1, "transform": -1, "flags": 0, "texture": 1})
    code = tokens_bytes(tokens)
    dx9 = b"PSH1" + struct.pack("<I", len(code)) + code
    return (b"AMAT" + struct.pack("<I", 4) + header(textures, SORT_TRANSLUCENT, HEADER_TRANSLUCENT, tex_array_range=2) +
            chunk(b"GRSN", layer_table(layers)) + chunk(b"DX9S", dx9))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = ["// Written by tools/make-skill-icon-amat.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "",
           "// The skill icon inside its frame cell (textures: icon, frames).",
           c_array("uint8_t", "GM_CTL_SKILL_ICON_AMAT", image(normal_program(), 2), 16, 2),
           "",
           "// The same, greyed (textures: icon, frames, grey fallback).",
           c_array("uint8_t", "GM_CTL_SKILL_ICON_AMAT_DESATURATED", image(desaturated_program(), 3), 16, 2),
           ""]
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
