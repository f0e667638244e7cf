#!/usr/bin/env python3
"""Writes the water surface's pixel programs and its material image as a C++ header.

Usage: make-water-amat.py OUTPUT.h

The programs are Direct3D pixel programs of version 1.1, written here token by
token, over the textures perturbation map (t0), reflection (t1), Fresnel ramp
(t2) and pattern (t3); the second pass of the specular surface reads the
specular spot in t1 and the Fresnel ramp in t2. Constants: c0 the absorption
colour, c1 the pattern colour, c2 the specular colour, c3 the Fresnel factor.

The material image is "AMAT" version 4: "GRMT" (four textures, translucent),
"GRSN" (the reflection and the pattern as layers, for devices that draw
images by their layers) and "DX9S" (the surface program, the constant names
of its registers and its blend).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ALPHA, CONST, LRP, MOV, MUL, REPLICATE_ALPHA, RGB, TEMP, TEX, TEXTURE,  # noqa: E402
                           c_array, chunk, dst, header, op, program, src, tokens_bytes)

T1, T2, T3 = src(TEXTURE, 1), src(TEXTURE, 2), src(TEXTURE, 3)
C0, C1, C2, C3 = (src(CONST, n) for n in range(4))
R0, R1 = src(TEMP, 0), src(TEMP, 1)
CONSTANT_NAMES = ["waterAbsorption", "waterPattern", "waterSpecularColor", "waterFresnel"]
BLEND_ALPHA, BLEND_ADD = 7, 3


def surface_program():
    """colour = lerp(t2.a x c3.a, t3 x c1, t1 x c0); alpha = c0.a: the pattern
    where the ramp is high (looking down), the tinted reflection towards the
    horizon."""
    return program(
        op(TEX, dst(TEXTURE, 0)),
        op(TEX, dst(TEXTURE, 1)),
        op(TEX, dst(TEXTURE, 2)),
        op(TEX, dst(TEXTURE, 3)),
        op(MUL, dst(TEMP, 1, RGB), T3, C1),
        op(MUL, dst(TEMP, 1, ALPHA), T2, C3, coissue=True),
        op(MUL, dst(TEMP, 0, RGB), T1, C0),
        op(MOV, dst(TEMP, 0, ALPHA), C0, coissue=True),
        op(LRP, dst(TEMP, 0, RGB), src(TEMP, 1, REPLICATE_ALPHA), R1, R0),
    )


def specular_program():
    """colour = t1 x c2, added to what is there."""
    return program(
        op(TEX, dst(TEXTURE, 0)),
        op(TEX, dst(TEXTURE, 1)),
        op(TEX, dst(TEXTURE, 2)),
        op(MUL, dst(TEMP, 0), T1, C2),
    )


# Layer table of devices that draw the image without its program: the
# reflection under the model colour, blended over the frame by the colour's
# alpha (file op 6: the layer over what is drawn), then the pattern under it.
# Per layer: file op (0 load, 6 blend, 12 modulate),
# coordinate set (-1 the camera-space position), transform slot, flags (0x2
# modulate by the argument, 0x4 | 0x8 the constant colour and alpha as
# argument, 0x400 the layer's texture transform) and texture.
# Sort code 9 gives order 15: after the translucent models.
SORT_WATER, HEADER_TRANSLUCENT = 9, 0x80
LAYER_OPS = [6, 12]
LAYER_ARRAYS = [0xFFFFFFFF, 0]
LAYER_TRANSFORMS = [1, 0]
LAYER_FLAGS = [0x2 | 0x4 | 0x8 | 0x400, 0x400]
LAYER_TEXTURES = [1, 3]


def image(tokens):
    count = len(LAYER_OPS)
    arrays = [LAYER_OPS, LAYER_ARRAYS, LAYER_TRANSFORMS, LAYER_FLAGS, LAYER_TEXTURES]
    fields = b"".join(struct.pack("<i", 24 + 4 * count * a - (4 + 4 * a)) for a in range(5))
    layers = struct.pack("<I", count) + fields + b"".join(struct.pack("<%dI" % count, *a) for a in arrays)
    code = tokens_bytes(tokens)
    names = b"".join(n.encode() + b"\0" for n in CONSTANT_NAMES)
    while len(names) % 4:
        names += b"\0"
    dx9 = (b"PSH1" + struct.pack("<I", len(code)) + code + b"CNST" + struct.pack("<I", len(names)) + names +
           b"BLND" + struct.pack("<II", 4, BLEND_ALPHA))
    return (b"AMAT" + struct.pack("<I", 4) + header(4, SORT_WATER, HEADER_TRANSLUCENT) +
            chunk(b"GRSN", layers) + chunk(b"DX9S", dx9))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = ["// Written by tools/make-water-amat.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "",
           "// The surface pass and the specular pass (pixel programs 1.1).",
           c_array("uint32_t", "WATER_PROGRAM_SURFACE", surface_program(), 6, 8),
           c_array("uint32_t", "WATER_PROGRAM_SPECULAR", specular_program(), 6, 8),
           "// The surface as a material image, for devices that take programs only from images.",
           c_array("uint8_t", "WATER_AMAT_SURFACE", image(surface_program()), 16, 2),
           ""]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
