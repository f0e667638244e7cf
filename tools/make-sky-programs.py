#!/usr/bin/env python3
"""Writes the sky dome's programs as a C++ header.

Usage: make-sky-programs.py OUTPUT.h

Drawn where the device reports programs: a vertex program 1.1 for each dome
and pixel programs 2.0 for one and for two sky layers, written here token by
token.

The vertex programs' registers are their constant names:
  c0..c3  "grWorldViewProj" (its columns)
  c4      the cloud scroll: "skyCloudScroll1" (main dome) or
          "skyCloudScroll2" (upper dome), (u, 0, 0, 0)
  c5      fixed (0, 0, 0, 1)
They give t0, the dome's texture coordinates, and t1, the same moved along
the rings by the scroll.

The pixel programs' registers: c0 "skyBlendWeights0", c1 "skyBlendWeights1"
(w: the layer's weight). The main dome's textures, per layer: its ramp (at
t0), its first cloud layer (at t1): a layer is lerp(cloud alpha, ramp,
cloud); two layers are lerp(weight of the second, first, second); opaque.
The upper dome's textures: the second cloud layer of each layer (at t1),
blended the same way by weight, over the frame by its alpha.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shader_tokens import (ADD, ALPHA, COLOROUT, CONST, DCL, DP4, INPUT, LRP, MOV, PS_2_0, RASTOUT,  # noqa: E402
                           RGB, SAMPLER, SWIZ_W, TEMP, TEX, TEXCRDOUT, TEXTURE, VS_1_1, W, X, Y, Z, c_array, c_names,
                           declare_position, declare_sampler, declare_texture, define, dst, op, program, src)

USAGE_TEXCOORD = 5
XYZW = (X, Y, Z, W)


def vertex_program():
    body = [define(5, (0.0, 0.0, 0.0, 1.0)), declare_position(0),
            op(DCL, 0x80000000 | USAGE_TEXCOORD, dst(INPUT, 1))]
    body += [op(DP4, dst(RASTOUT, 0, XYZW[k]), src(INPUT, 0), src(CONST, k)) for k in range(4)]
    body += [op(MOV, dst(TEXCRDOUT, 0, X | Y), src(INPUT, 1)),
             op(ADD, dst(TEXCRDOUT, 1, X | Y), src(INPUT, 1), src(CONST, 4))]
    return program(*body, version=VS_1_1)


def texld(dest, coordinates, sampler):
    return op(TEX, dst(TEMP, dest), src(TEXTURE, coordinates), src(SAMPLER, sampler))


def dome_program(layers):
    """Per layer k: ramp on sampler 2k, cloud on 2k + 1."""
    body = [define(7, (0.0, 0.0, 0.0, 1.0)), declare_texture(0, X | Y), declare_texture(1, X | Y)]
    body += [declare_sampler(k) for k in range(2 * layers)]
    for k in range(layers):
        ramp, cloud = 2 * k, 2 * k + 1
        body += [texld(ramp, 0, ramp), texld(cloud, 1, cloud),
                 op(LRP, dst(TEMP, ramp, RGB), src(TEMP, cloud, SWIZ_W), src(TEMP, cloud), src(TEMP, ramp))]
    if layers == 2:
        body.append(op(LRP, dst(TEMP, 0, RGB), src(CONST, 1, SWIZ_W), src(TEMP, 2), src(TEMP, 0)))
    body += [op(MOV, dst(TEMP, 0, ALPHA), src(CONST, 7)), op(MOV, dst(COLOROUT, 0), src(TEMP, 0))]
    return program(*body, version=PS_2_0)


def upper_program(layers):
    """Per layer k: its second cloud layer on sampler k."""
    body = [declare_texture(1, X | Y)] + [declare_sampler(k) for k in range(layers)]
    body += [texld(k, 1, k) for k in range(layers)]
    if layers == 2:
        body.append(op(LRP, dst(TEMP, 0), src(CONST, 1, SWIZ_W), src(TEMP, 1), src(TEMP, 0)))
    body.append(op(MOV, dst(COLOROUT, 0), src(TEMP, 0)))
    return program(*body, version=PS_2_0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main_names = ["grWorldViewProj", "", "", "", "skyCloudScroll1"]
    upper_names = ["grWorldViewProj", "", "", "", "skyCloudScroll2"]
    pixel_names = ["skyBlendWeights0", "skyBlendWeights1"]
    out = ["// Written by tools/make-sky-programs.py: do not edit.",
           "#pragma once",
           "#include <cstdint>",
           "",
           "// The domes' vertex program (both), and the pixel programs of the main",
           "// dome and of the upper dome for one and for two layers.",
           c_array("uint32_t", "SKY_VS_DOME", vertex_program(), 6, 8),
           c_array("uint32_t", "SKY_PS_DOME_1", dome_program(1), 6, 8),
           c_array("uint32_t", "SKY_PS_DOME_2", dome_program(2), 6, 8),
           c_array("uint32_t", "SKY_PS_UPPER_1", upper_program(1), 6, 8),
           c_array("uint32_t", "SKY_PS_UPPER_2", upper_program(2), 6, 8),
           "inline constexpr uint32_t SKY_VS_CONSTANTS = %d, SKY_PS_CONSTANTS = %d;" % (len(main_names),
                                                                                       len(pixel_names)),
           c_names("SKY_VS_MAIN_CONSTANT_NAMES", main_names),
           c_names("SKY_VS_UPPER_CONSTANT_NAMES", upper_names),
           c_names("SKY_PS_CONSTANT_NAMES", pixel_names),
           ""]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
