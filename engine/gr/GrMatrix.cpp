// GrMatrix operations: products, inverses, stripping, taking points back
// through a matrix, and the device's 4 x 4 forms.
//
// All arithmetic is single precision. Products OR the flags of their operands
// and never reclassify; only GrMatrixSetRows classifies from the values.
#include "engine/gr/Gr.h"

#include "base/os/Err.h"
#include "base/rtl/Math.h"

#include <cmath>
#include <cstring>

typedef float GrRows[3][4];

// out = a * b for 3 x 4 matrices with the implied row (0, 0, 0, 1); out may
// alias either operand.
static void GrRowsMultiply(GrRows out, const GrRows a, const GrRows b) {
    // The product is built in a local because out may be a or b, whose values are needed until the
    // last row is done.
    GrRows r;
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c)
            r[i][c] = a[i][0] * b[0][c] + a[i][1] * b[1][c] + a[i][2] * b[2][c];
        // This is the share of b's implied last row: its 1 in column 3 picks up a's translation.
        r[i][3] += a[i][3];
    }
    memcpy(out, r, sizeof(r));
}

static void GrRowsSet(GrRows out, const float row0[4], const float row1[4], const float row2[4]) {
    memcpy(out[0], row0, 4 * sizeof(float));
    memcpy(out[1], row1, 4 * sizeof(float));
    memcpy(out[2], row2, 4 * sizeof(float));
}

void GrMatrixSetIdentity(GrMatrix* m) {
    memset(m->m, 0, sizeof(m->m));
    m->m[0][0] = m->m[1][1] = m->m[2][2] = 1.0f;
    m->flags = 0;
}

// The rows are copied straight into m one after another, so they must not point into m itself.
void GrMatrixSetRows(GrMatrix* m, const float row0[4], const float row1[4], const float row2[4]) {
    GrRowsSet(m->m, row0, row1, row2);
    const float(*r)[4] = m->m;
    uint32_t flags = 0;
    if (r[0][1] != 0.0f || r[0][2] != 0.0f || r[1][0] != 0.0f || r[1][2] != 0.0f || r[2][0] != 0.0f ||
        r[2][1] != 0.0f)
        flags |= GR_MATRIX_ROTATION;
    // These are squared row lengths, so the 0.01 tolerance applies to the square: a scale of 1.004
    // gives about 1.008 and counts as none. Rows scaled by 2, 2, 2 give 4, 4, 4 and set only the
    // scale flag; 1, 1, 2 give 1, 1, 4 and set the non-uniform flag too.
    float len[3];
    for (int i = 0; i < 3; ++i)
        len[i] = r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2];
    if (fabsf(len[0] - 1.0f) > 0.01f || fabsf(len[1] - 1.0f) > 0.01f || fabsf(len[2] - 1.0f) > 0.01f) {
        flags |= GR_MATRIX_SCALE;
        if (fabsf(len[0] - len[1]) > 0.01f || fabsf(len[0] - len[2]) > 0.01f)
            flags |= GR_MATRIX_NON_UNIFORM_SCALE;
    }
    m->flags = flags;
}

// Points go through b first, then a. The flags are read before out is written, since out may be
// either operand.
void GrMatrixMultiply(GrMatrix* out, const GrMatrix* a, const GrMatrix* b) {
    uint32_t flags = a->flags | b->flags;
    GrRowsMultiply(out->m, a->m, b->m);
    out->flags = flags;
}

// The rows are the left factor, so they act after m. The caller supplies their flags, as nothing
// here derives them from the values.
void GrMatrixMultiplyRows(GrMatrix* out, const float row0[4], const float row1[4], const float row2[4],
                          uint32_t flags, const GrMatrix* m) {
    GrRows r;
    GrRowsSet(r, row0, row1, row2);
    flags |= m->flags;
    GrRowsMultiply(out->m, r, m->m);
    out->flags = flags;
}

// The rows are the right factor here, so they act on a point before m does.
void GrMatrixMultiplyByRows(GrMatrix* out, const GrMatrix* m, const float row0[4], const float row1[4],
                            const float row2[4], uint32_t flags) {
    GrRows r;
    GrRowsSet(r, row0, row1, row2);
    flags |= m->flags;
    GrRowsMultiply(out->m, m->m, r);
    out->flags = flags;
}

// Moves the result of m, so t is added unchanged. With m scaling by 2 and t = (1, 0, 0), x grows
// by 1 here but by 2 in GrMatrixTranslatePre.
void GrMatrixTranslatePost(GrMatrix* out, const GrVec3& t, const GrMatrix* m) {
    *out = *m;
    out->m[0][3] += t.x;
    out->m[1][3] += t.y;
    out->m[2][3] += t.z;
}

void GrMatrixTranslatePre(GrMatrix* out, const GrMatrix* m, const GrVec3& t) {
    *out = *m;
    // The offset first passes through the 3 x 3 part. Only column 3 is written and only columns 0
    // to 2 are read, so out may be m.
    for (int i = 0; i < 3; ++i)
        out->m[i][3] += m->m[i][0] * t.x + m->m[i][1] * t.y + m->m[i][2] * t.z;
}

// Inverts through cofactors and the determinant, so it also handles non-uniform scale and shear,
// unlike GrMatrixInvertOrthogonal. The flags stay as they were.
void GrMatrixInvert(GrMatrix* m) {
    float(*a)[4] = m->m;
    // The cofactors of row 0 serve twice: they give the determinant and, divided by it, the first
    // column of the inverse.
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // Written as a negated test so that NaN is caught as well. A determinant of 1e-8 or less,
    // negative ones included, leaves all twelve values zero.
    if (!(det > 1e-8f)) {
        memset(m->m, 0, sizeof(m->m));
        return;
    }
    float  s = 1.0f / det;
    GrRows inv;
    inv[0][0] = c00 * s;
    inv[1][0] = c01 * s;
    inv[2][0] = c02 * s;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * s;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * s;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * s;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * s;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * s;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * s;
    // The new translation is the old one taken through the inverted 3 x 3 part and negated, so
    // that part has to be complete first.
    for (int i = 0; i < 3; ++i)
        inv[i][3] = -(inv[i][0] * a[0][3] + inv[i][1] * a[1][3] + inv[i][2] * a[2][3]);
    memcpy(m->m, inv, sizeof(inv));
}

// For rotation with uniform scale the inverse is the transpose divided by the squared scale, taken
// from row 0, which must not be zero. A scale of 2 with x translation 6 gives s = 1/4, a diagonal
// of 2 * 1/4 = 0.5 and a translation of -0.5 * 6 = -3.
void GrMatrixInvertOrthogonal(GrMatrix* m) {
    uint32_t flags = m->flags;
    ASSERT(!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR)));
    const float(*a)[4] = m->m;
    float  s = 1.0f / (a[0][0] * a[0][0] + a[0][1] * a[0][1] + a[0][2] * a[0][2]);
    GrRows inv;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inv[i][j] = a[j][i] * s;
        inv[i][3] = -(inv[i][0] * a[0][3] + inv[i][1] * a[1][3] + inv[i][2] * a[2][3]);
    }
    memcpy(m->m, inv, sizeof(inv));
}

// Removes the chosen parts in place and clears the matching flags. Stripping both rotation and
// scale leaves an identity 3 x 3 part.
void GrMatrixStrip(GrMatrix* m, uint32_t parts) {
    float(*a)[4] = m->m;
    if (parts & GR_STRIP_ROTATION) {
        float len[3];
        for (int i = 0; i < 3; ++i) {
            len[i] = 1.0f;
            // When scale is to stay, each row's length survives on the diagonal: a first row of
            // (0, 2, 0) becomes (2, 0, 0).
            if (!(parts & GR_STRIP_SCALE)) {
                len[i] = a[i][0] * a[i][0] + a[i][1] * a[i][1] + a[i][2] * a[i][2];
                MathSqrt(&len[i]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                a[i][j] = i == j ? len[i] : 0.0f;
        }
    } else if (parts & GR_STRIP_SCALE) {
        for (int i = 0; i < 3; ++i) {
            // Dividing each row by its own length also removes non-uniform row scale. A zero row
            // has no direction to keep and must not be passed.
            float s = a[i][0] * a[i][0] + a[i][1] * a[i][1] + a[i][2] * a[i][2];
            MathRecipSqrt(&s);
            for (int j = 0; j < 3; ++j)
                a[i][j] *= s;
        }
    }
    if (parts & GR_STRIP_TRANSLATION)
        a[0][3] = a[1][3] = a[2][3] = 0.0f;
    if (parts & GR_STRIP_SCALE)
        m->flags &= ~(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE);
    if (parts & GR_STRIP_ROTATION)
        m->flags &= ~GR_MATRIX_ROTATION;
}

// 1 / s^2 of a uniformly scaled matrix (1 without GR_MATRIX_SCALE).
static float GrMatrixUntransformScale(const GrMatrix* m) {
    uint32_t flags = m->flags;
    if (!(flags & GR_MATRIX_SCALE))
        return 1.0f;
    ASSERT(!(flags & GR_MATRIX_NON_UNIFORM_SCALE));
    const float(*a)[4] = m->m;
    // Column 0 is enough to measure the scale because all axes share it.
    return 1.0f / (a[0][0] * a[0][0] + a[1][0] * a[1][0] + a[2][0] * a[2][0]);
}

// A w of 1 adds the translation, for points; 0 leaves it out, for directions.
static GrVec3 GrMatrixApply(const GrMatrix* m, const GrVec3& p, float w) {
    const float(*a)[4] = m->m;
    return GrVec3{a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3] * w,
                  a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3] * w,
                  a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3] * w};
}

GrVec3 GrMatrixTransformPoint(const GrMatrix* m, const GrVec3& p) {
    return GrMatrixApply(m, p, 1.0f);
}

GrVec3 GrMatrixTransformVector(const GrMatrix* m, const GrVec3& v) {
    return GrMatrixApply(m, v, 0.0f);
}

// Multiplies by the transpose instead of inverting, which holds only for rotation with uniform
// scale. At scale 2 the transpose is twice the inverse rotation, and the factor 1/4 brings it to
// the needed half.
GrVec3 GrMatrixUntransformVector(const GrMatrix* m, const GrVec3& v) {
    const float(*a)[4] = m->m;
    float s = GrMatrixUntransformScale(m);
    return GrVec3{(a[0][0] * v.x + a[1][0] * v.y + a[2][0] * v.z) * s,
                  (a[0][1] * v.x + a[1][1] * v.y + a[2][1] * v.z) * s,
                  (a[0][2] * v.x + a[1][2] * v.y + a[2][2] * v.z) * s};
}

GrVec3 GrMatrixUntransformPoint(const GrMatrix* m, const GrVec3& p) {
    const float(*a)[4] = m->m;
    // The translation was added last on the way in, so it comes off first.
    return GrMatrixUntransformVector(m, GrVec3{p.x - a[0][3], p.y - a[1][3], p.z - a[2][3]});
}

// Writes the transpose: each column of m becomes a row of four, which puts the translation in
// out[12] to out[14] and 1 in out[15].
void GrMatrixToDevice(const GrMatrix* m, float out[16]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            out[i * 4 + j] = m->m[j][i];
        out[i * 4 + 3] = i == 3 ? 1.0f : 0.0f;
    }
}

// Transposes the projection and takes both depth and w from its third row. With p[2][2] = 1, a
// point at z gets depth z * k - k / 1024 and w = z, so the divided depth is 0 at z = 1/1024 and 1
// at z = 1.
void GrMatrixPerspectiveToDevice(const GrMatrix* projection, float out[16]) {
    const float k = 1024.0f / 1023.0f;
    const float(*p)[4] = projection->m;
    float(*d)[4] = (float(*)[4])out;
    for (int i = 0; i < 4; ++i) {
        d[i][0] = p[0][i];
        d[i][1] = p[1][i];
        d[i][3] = p[2][i];
        d[i][2] = i < 3 ? p[2][i] * k : (p[2][3] - 0.0009765625f) * k;
    }
    float(*m)[4] = d;
    // Scaling all sixteen values does not change a point after the divide by w, but makes w equal
    // to z.
    if (m[2][3] != 1.0f) {
        ASSERT(m[2][3]);
        float s = 1.0f / m[2][3];
        for (int i = 0; i < 16; ++i)
            out[i] *= s;
        // Set outright because x * (1 / x) can round to just off 1, and the assert below compares
        // exactly.
        m[2][3] = 1.0f;
    }
    // Together these require w to be exactly z, with no share of x, y or a constant.
    ASSERT(m[0][3] == 0);
    ASSERT(m[1][3] == 0);
    ASSERT(m[2][3] == 1);
    ASSERT(m[3][3] == 0);
}
