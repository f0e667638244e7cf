#!/usr/bin/env python3
"""Writes the water surface's programs and its material image as a C++ header.

Usage: make-water-amat.py OUTPUT.h

The programs are Direct3D pixel programs of version 1.1, written here token by
token, over the textures perturbation map (t0), reflection (t1), Fresnel ramp
(t2) and pattern (t3); the second pass of the specular surface reads the
specular spot in t1 and the Fresnel ramp in t2. Constants: c0 the absorption
colour, c1 the pattern colour, c2 the specular colour, c3 the Fresnel factor.

The programs of devices that draw materials by their programs are a vertex
program 1.1 and a pixel program 2.0 per pass (WATER_VS_*, WATER_PS_*). The
vertex programs place the disc and hand the pixel programs:
  t0  the perturbation map's coordinates: world (x, y) x scale + offset of
      "waterPerturbUv" (scale, scale, offset u, offset v)
  t1  surface pass: the reflection's projective coordinates (x + w, y + w,
      0, 2w) / 2 of the clip position: after the division the screen's
      point, with v counted upwards, which is where the mirrored camera
      (the eye mirrored in the level, up kept up) draws what this point of
      the level mirrors. Specular pass: the spot's projective coordinates,
      0.5 + f (p - s) / 2 with p the screen's point, s the sun's mirrored
      point and f its scale ("waterSpecularSpot": s.x, s.y, f, 0)
  t2  the Fresnel ramp's coordinate: 1 - |cos| of the angle between the
      eye's ray and the vertical (0 looking straight down)
  t3  surface pass: the pattern's coordinates, as t0 with "waterPatternUv"
Vertex program registers: c0..c3 "grWorldViewProj", c4..c6 "grWorldT0".."T2",
c7 "grCamera", c8 "waterPatternUv", c9 "waterPerturbUv", c10
"waterSpecularSpot", c11 fixed (0.5, 1, 0, 0).
Pixel program registers: c0 the absorption colour, c1 the pattern colour,
c2 the specular colour, c3 the Fresnel factor, c4 the perturbation strength
("waterPerturbStrength": the perturbation map's (u, v) move the screen point
by strength x (u, v)). The surface pass:
  colour = lerp(ramp x c3.a, pattern x c1, reflection x c0), alpha c0.a;
the specular pass adds spot x c2 x (1 - ramp x c3.a), the spot read at its
point clamped to the texture (it shows once).

The material image is "AMAT" version 4: "GRMT" (four textures, translucent),
"GRSN" (the reflection and the pattern as layers, for devices that draw
images by their layers) and "DX9S" (the surface program, the constant names
of its registers and its blend).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (  # noqa: E402
    ADD, ALPHA, COLOROUT, CONST, DP3, DP4, INPUT, LRP, MAD, MAX, MOV, MUL, NEG, PS_2_0, RASTOUT, RCP,
    REPLICATE_ALPHA, RGB, RSQ, SAMPLER, SAT, SWIZ_W, SWIZ_X, SWIZ_Y, SWIZ_Z, TEMP, TEX, TEXCRDOUT, TEXTURE, VS_1_1, W, X, Y, Z, c_array,
    c_names, chunk, declare_position, declare_sampler, declare_texture, define, dst, header, op, program, src,
    tokens_bytes)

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


VS_NAMES = ["grWorldViewProj", "", "", "", "grWorldT0", "grWorldT1", "grWorldT2", "grCamera", "waterPatternUv",
            "waterPerturbUv", "waterSpecularSpot"]
PS_NAMES = ["waterAbsorption", "waterPattern", "waterSpecularColor", "waterFresnel", "waterPerturbStrength"]
C_WVP, C_WORLD, C_EYE, C_PATTERN, C_PERTURB, C_SPOT, C_FIXED = 0, 4, 7, 8, 9, 10, 11
XYZW = (X, Y, Z, W)
SWIZ_ZWZW = 0xEE << 16


def c(n, swizzle=0xE4 << 16, mods=0):
    return src(CONST, n, swizzle, mods)


def r(n, swizzle=0xE4 << 16, mods=0):
    return src(TEMP, n, swizzle, mods)


def plane_coordinates(out, constant):
    """out.xy = r0.xy x constant.xy + constant.zw (r0 the world position)."""
    return [op(MUL, dst(TEMP, 5, X | Y), r(0), c(constant)),
            op(ADD, dst(TEXCRDOUT, out, X | Y), r(5), c(constant, SWIZ_ZWZW))]


def vertex_program(specular):
    body = [define(C_FIXED, (0.5, 1.0, 0.0, 0.0)), declare_position(0)]
    # r1 the clip position, r0 the world position.
    body += [op(DP4, dst(TEMP, 1, XYZW[k]), src(INPUT, 0), c(C_WVP + k)) for k in range(4)]
    body.append(op(MOV, dst(RASTOUT, 0), r(1)))
    body += [op(DP4, dst(TEMP, 0, XYZW[k]), src(INPUT, 0), c(C_WORLD + k)) for k in range(3)]
    body += plane_coordinates(0, C_PERTURB)
    if specular:
        # (w / 2 + f (clip.xy - s.xy w) / 2) over w.
        body += [op(MUL, dst(TEMP, 2, X | Y), c(C_SPOT), r(1, SWIZ_W)),
                 op(ADD, dst(TEMP, 2, X | Y), r(1), r(2, mods=NEG)),
                 op(MUL, dst(TEMP, 2, X | Y), r(2), c(C_SPOT, SWIZ_Z)),
                 op(MUL, dst(TEMP, 3, X | Y), r(1, SWIZ_W), c(C_FIXED, SWIZ_X)),
                 op(MAD, dst(TEXCRDOUT, 1, X | Y), r(2), c(C_FIXED, SWIZ_X), r(3))]
    else:
        body += [op(ADD, dst(TEMP, 2, X | Y), r(1), r(1, SWIZ_W)),
                 op(MUL, dst(TEXCRDOUT, 1, X | Y), r(2), c(C_FIXED, SWIZ_X))]
    body.append(op(MOV, dst(TEXCRDOUT, 1, Z | W), r(1, SWIZ_W)))
    # The eye's ray: 1 - |d.z| / |d|.
    body += [op(ADD, dst(TEMP, 3, X | Y | Z), c(C_EYE), r(0, mods=NEG)),
             op(DP3, dst(TEMP, 3, W), r(3), r(3)),
             op(RSQ, dst(TEMP, 3, W), r(3, SWIZ_W)),
             op(MUL, dst(TEMP, 3, Z), r(3, SWIZ_Z), r(3, SWIZ_W)),
             op(MAX, dst(TEMP, 3, Z), r(3, SWIZ_Z), r(3, SWIZ_Z, NEG)),
             op(ADD, dst(TEXCRDOUT, 2, X), c(C_FIXED, SWIZ_Y), r(3, SWIZ_Z, NEG)),
             op(MOV, dst(TEXCRDOUT, 2, Y), c(C_FIXED, SWIZ_X))]
    if not specular:
        body += plane_coordinates(3, C_PATTERN)
    return program(*body, version=VS_1_1)


def texld(dest, coordinates, sampler):
    return op(TEX, dst(TEMP, dest), coordinates, src(SAMPLER, sampler))


def perturbed_point(dest, clamped):
    """r<dest>.xy: t1's point after the division, moved by the perturbation
    map's (u, v) (in r0) times c4; clamped to 0..1 for the spot, whose
    texture is dark at its rim, so that it shows once."""
    return [op(RCP, dst(TEMP, dest, W), src(TEXTURE, 1, SWIZ_W)),
            op(MUL, dst(TEMP, dest, X | Y), src(TEXTURE, 1), r(dest, SWIZ_W)),
            op(MAD, dst(TEMP, dest, X | Y, SAT if clamped else 0), r(0), c(4), r(dest))]


def pixel_program(specular):
    body = [declare_texture(0, X | Y), declare_texture(1), declare_texture(2, X | Y)]
    body += [declare_sampler(k) for k in range(3)]
    if not specular:
        body += [declare_texture(3, X | Y), declare_sampler(3)]
    body.append(texld(0, src(TEXTURE, 0), 0))
    body += perturbed_point(1, specular)
    body += [texld(1, r(1), 1), texld(2, src(TEXTURE, 2), 2)]
    body.append(op(MUL, dst(TEMP, 2, W), r(2, SWIZ_W), c(3, SWIZ_W)))
    if specular:
        body += [op(MUL, dst(TEMP, 1, RGB), r(1), c(2)),
                 op(MAD, dst(TEMP, 1, RGB), r(1), r(2, SWIZ_W, NEG), r(1)),
                 op(MOV, dst(TEMP, 1, ALPHA), c(2)),
                 op(MOV, dst(COLOROUT, 0), r(1))]
    else:
        body += [texld(3, src(TEXTURE, 3), 3),
                 op(MUL, dst(TEMP, 3, RGB), r(3), c(1)),
                 op(MUL, dst(TEMP, 1, RGB), r(1), c(0)),
                 op(LRP, dst(TEMP, 0, RGB), r(2, SWIZ_W), r(3), r(1)),
                 op(MOV, dst(TEMP, 0, ALPHA), c(0)),
                 op(MOV, dst(COLOROUT, 0), r(0))]
    return program(*body, version=PS_2_0)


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
           "// The programs of devices that draw materials by their programs: the",
           "// surface pass and the specular pass, each a vertex program 1.1 and a",
           "// pixel program 2.0, and their registers' constant names.",
           c_array("uint32_t", "WATER_VS_SURFACE", vertex_program(False), 6, 8),
           c_array("uint32_t", "WATER_VS_SPECULAR", vertex_program(True), 6, 8),
           c_array("uint32_t", "WATER_PS_SURFACE", pixel_program(False), 6, 8),
           c_array("uint32_t", "WATER_PS_SPECULAR", pixel_program(True), 6, 8),
           "inline constexpr uint32_t WATER_VS_CONSTANTS = %d, WATER_PS_CONSTANTS = %d;" % (len(VS_NAMES),
                                                                                           len(PS_NAMES)),
           c_names("WATER_VS_CONSTANT_NAMES", VS_NAMES),
           c_names("WATER_PS_CONSTANT_NAMES", PS_NAMES),
           "// The surface as a material image, for devices that take programs only from images.",
           c_array("uint8_t", "WATER_AMAT_SURFACE", image(surface_program()), 16, 2),
           ""]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
