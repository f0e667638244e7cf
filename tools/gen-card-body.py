#!/usr/bin/env python3
"""Writes sk/ui/cards/UiCardBodyMesh.cpp: the bevelled tile that is the body of
every carousel card.

The tile is built corner by corner. Each corner is a quarter arc of rings
around a corner centre; a ring is the edge's cross-section (front face,
bevel, side, back edge). The corners' rings join into one closed loop round
the tile; the front face is fanned from one vertex at each corner centre and
the back face closes the back edge. Every vertex belongs to the corner it
lies in (group 0 top left, 1 top right, 2 bottom left, 3 bottom right) and
lies at least 0.0912 from the centre in both axes, so moving the groups apart
stretches the tile without bending the bevel.

    python3 tools/gen-card-body.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "sk", "ui", "cards", "UiCardBodyMesh.cpp")

X_EXT = 0.1946
Y_TOP, Y_BOTTOM = 0.1942, -0.1933
Z_FRONT, Z_BACK = -0.0191, 0.0159
# The front is a recessed panel behind the card's face picture (which stands
# at z = -0.005) inside a raised rim.
Z_PANEL = -0.0002
RADIUS = 0.07
# Cross-section: (distance from the corner centre, z); outward first at the front.
PROFILE = [
    (RADIUS - 0.030, Z_PANEL),
    (RADIUS - 0.012, Z_FRONT),
    (RADIUS - 0.004, Z_FRONT + 0.004),
    (RADIUS, Z_FRONT + 0.012),
    (RADIUS, Z_BACK - 0.004),
    (RADIUS - 0.006, Z_BACK),
]
# Corners in loop order round the tile (counter-clockwise seen from the
# front): group, sign of x, sign of y, arc start angle, ring count.
CORNERS = [
    (1, 1, 1, 0.0, 8),
    (0, -1, 1, 90.0, 8),
    (2, -1, -1, 180.0, 7),
    (3, 1, -1, 270.0, 7),
]


def profile_normal(k):
    a = PROFILE[max(k - 1, 0)]
    b = PROFILE[min(k + 1, len(PROFILE) - 1)]
    dr, dz = b[0] - a[0], b[1] - a[1]
    # Outward normal of the section walked from front to back.
    nr, nz = dz, -dr
    if k == 0:
        nr, nz = 0.0, -1.0
    length = math.hypot(nr, nz)
    return nr / length, nz / length


def uv(x, y):
    u = 0.0005 + 0.999 * (x + X_EXT) / (2 * X_EXT)
    v = 0.0005 + 0.999 * (Y_TOP - y) / (Y_TOP - Y_BOTTOM)
    return u, v


def build():
    verts = []
    rings = []      # per ring in loop order: vertex index per profile point
    centres = []    # per corner: index of its front-face centre vertex
    corner_rings = []
    for group, sx, sy, start, count in CORNERS:
        cx = sx * (X_EXT - RADIUS)
        cy = (Y_TOP if sy > 0 else -Y_BOTTOM) - RADIUS
        cy *= sy
        first = len(rings)
        for r in range(count):
            ang = math.radians(start + 90.0 * r / (count - 1))
            dx, dy = math.cos(ang), math.sin(ang)
            ring = []
            for k, (dist, z) in enumerate(PROFILE):
                nr, nz = profile_normal(k)
                x, y = cx + dx * dist, cy + dy * dist
                ring.append(len(verts))
                verts.append((x, y, z, group, dx * nr, dy * nr, nz) + uv(x, y))
            rings.append(ring)
        corner_rings.append((first, first + count))
        centres.append(len(verts))
        verts.append((cx, cy, Z_PANEL, group, 0.0, 0.0, -1.0) + uv(cx, cy))

    tris = []
    total = len(rings)
    last = len(PROFILE) - 1
    for r in range(total):
        a, b = rings[r], rings[(r + 1) % total]
        for k in range(last):
            tris.append((a[k], b[k], b[k + 1]))
            tris.append((a[k], b[k + 1], a[k + 1]))
    # Front face: a fan per corner, a quad between neighbouring corners and
    # the middle quad over the four centres.
    for c, (lo, hi) in enumerate(corner_rings):
        for r in range(lo, hi - 1):
            tris.append((centres[c], rings[r + 1][0], rings[r][0]))
        nxt = (c + 1) % len(CORNERS)
        tris.append((centres[c], centres[nxt], rings[hi - 1][0]))
        tris.append((centres[nxt], rings[corner_rings[nxt][0]][0], rings[hi - 1][0]))
    tris.append((centres[0], centres[2], centres[1]))
    tris.append((centres[0], centres[3], centres[2]))
    # Back face: a fan over the back edge loop.
    for r in range(1, total - 1):
        tris.append((rings[0][last], rings[r][last], rings[r + 1][last]))
    return verts, tris


def fl(value):
    text = "%.7g" % (0.0 if abs(value) < 1e-9 else value)
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def main():
    verts, tris = build()
    for v in verts:
        assert abs(v[0]) >= 0.0912 and abs(v[1]) >= 0.0912
    out = ["// The carousel card body: a bevelled tile in four corner groups.",
           "// Made by tools/gen-card-body.py; edit the script, not this file.",
           '#include "sk/ui/cards/UiCardSelectMath.h"', "",
           "const CardBodyVertex CARD_BODY_MESH[CARD_BODY_VERTEX_COUNT] = {"]
    assert len(verts) == 184
    for v in verts:
        x, y, z, group, nx, ny, nz, u, w = v
        out.append("    {{%s, %s, %s}, %d, {%s, %s, %s}, {%s, %s}}," % (
            fl(x), fl(y), fl(z), group, fl(nx), fl(ny), fl(nz), fl(u), fl(w)))
    out.append("};")
    out.append("")
    out.append("const uint16_t CARD_BODY_INDICES[] = {")
    for t in tris:
        out.append("    %d, %d, %d," % t)
    out.append("};")
    out.append("const uint32_t CARD_BODY_INDEX_COUNT = %d;" % (3 * len(tris)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
