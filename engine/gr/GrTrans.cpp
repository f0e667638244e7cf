// Transform stacks: five global stacks of GrMatrix slots, plus a sixth that
// keeps the exact inverse of the projection's top.
//
// A push only records the slot of the current top. Every operation that
// changes a top writes the result into the slot above it and makes that the
// top, so the slot saved by the current level is never changed in place;
// translation and strip change the top in place when it is not that saved
// slot (copy on write). The inverse stack mirrors every projection operation:
// when the projection becomes P * X, its inverse becomes X^-1 * P^-1.
//
// Changes to the projection and the view drop the current transform-state
// snapshot. Game thread only; nothing here allocates.
#include "engine/gr/GrInt.h"

#include <cmath>

// Keeps the nested transforms that drawing code builds up, one stack for each kind, and hands
// their tops to the rest of the renderer. The public calls find their stack through
// GrTransformGet, and the multiplying ones (rotate, scale, general rows) meet in
// IGrTransformApply, which takes a step together with its inverse. For the projection that inverse
// goes onto a stack of its own, so it is read back instead of being computed from the product.
// Pushes and pops must pair up, because a changing call can take another of the fixed slots until
// a pop or a restart gives them back.
constexpr int32_t PUSH_COUNT = 30;
constexpr int32_t MATRIX_COUNT = 96;
// Sits just past the public transform numbers, so the range check in GrTransformGet refuses it and
// GrTransformInverse is the way to reach it.
constexpr uint32_t GR_TRANSFORM_INVERSE = GR_TRANSFORMS;

struct GrTransformStack {
    // Entry i is the slot that was on top when level i was opened. Entry 0 is the base level,
    // fixed at slot 0, which leaves room for 29 nested pushes.
    int32_t  m_pushStack[PUSH_COUNT];
    int32_t  m_pushIndex;
    GrMatrix m_matrices[MATRIX_COUNT];
    // Never below the slot saved by the current level; the slots above it hold nothing that is
    // still needed.
    int32_t  m_matrixIndex;

    GrTransformStack() : m_pushStack{}, m_pushIndex(0), m_matrixIndex(0) { GrMatrixSetIdentity(&m_matrices[0]); }

    GrMatrix* Top() { return &m_matrices[m_matrixIndex]; }
    // True right after a push, and also after a pop back to a slot that the outer level saved too,
    // so two pushes in a row still protect the matrix they share.
    bool      TopIsSaved() const { return m_matrixIndex == m_pushStack[m_pushIndex]; }
    // The slot above the top becomes the top.
    GrMatrix* NewTop() {
        // The old top stays intact one slot below, where callers read it as top[-1]. Index 96
        // would be past the array, so 95 slots are usable above slot 0.
        ++m_matrixIndex;
        ASSERT(m_matrixIndex != MATRIX_COUNT);
        return &m_matrices[m_matrixIndex];
    }
    // A top that may be changed in place: a new slot when the top is the
    // matrix saved by the current level.
    GrMatrix* WritableTop() {
        if (!TopIsSaved())
            return Top();
        GrMatrix* top = NewTop();
        *top = top[-1];
        return top;
    }
    // The slot above the current level's saved slot becomes the top.
    GrMatrix* RestartTop() {
        // Reloading a level again and again reuses one slot: with saved slot 4 and top 9, the new
        // top is 5. Its contents are stale until the caller writes them.
        m_matrixIndex = m_pushStack[m_pushIndex] + 1;
        ASSERT(m_matrixIndex != MATRIX_COUNT);
        return &m_matrices[m_matrixIndex];
    }
    void Push() {
        ++m_pushIndex;
        ASSERT(m_pushIndex != PUSH_COUNT);
        m_pushStack[m_pushIndex] = m_matrixIndex;
    }
    // Restores the slot saved by the outermost level removed. With saved slots 0, 2, 5 and two
    // levels open, Pop(2) goes back to level 0 and makes slot 2 the top.
    void Pop(int32_t popCount) {
        ASSERT(m_pushIndex >= popCount);
        m_pushIndex -= popCount;
        m_matrixIndex = m_pushStack[m_pushIndex + 1];
    }
    // Drops the innermost popCount levels and opens the last of them again, so its saved matrix is
    // the top and is still protected. With saved slots 0, 2, 5, PopPush(2) ends at level 1 with
    // slot 2 on top. A count of 0 is a plain push. The push comes first, so one free push entry is
    // needed even when levels are removed.
    void PopPush(int32_t popCount) {
        Push();
        ASSERT(m_pushIndex >= popCount);
        m_pushIndex -= popCount;
        m_matrixIndex = m_pushStack[m_pushIndex];
    }
};

static GrTransformStack s_stacks[GR_TRANSFORMS + 1];

static GrTransformStack& GrTransformGet(uint32_t transform) {
    ASSERT(transform < GR_TRANSFORMS);
    return s_stacks[transform];
}

static GrTransformStack& GrTransformInverse() {
    return s_stacks[GR_TRANSFORM_INVERSE];
}

// The common tail: projection and view changes drop the snapshot.
static void GrTransformChanged(uint32_t transform) {
    if (transform == GR_TRANSFORM_PROJECTION || transform == GR_TRANSFORM_VIEW)
        IGrTransformStateReleaseCurrent();
}

const GrMatrix* IGrTransformGetMatrix(uint32_t transform) {
    return GrTransformGet(transform).Top();
}

const GrMatrix* IGrTransformGetInverse() {
    return GrTransformInverse().Top();
}

// The rows are applied before the matrix already on the stack. The caller must supply the true
// inverse in invRows for the projection, since nothing here checks it; for other transforms
// invRows is not read.
void IGrTransformApply(uint32_t transform, const float rows[3][4], uint32_t flags, const float invRows[3][4]) {
    GrTransformStack& s = GrTransformGet(transform);
    GrMatrix*         top = s.NewTop();
    GrMatrixMultiplyByRows(top, top - 1, rows[0], rows[1], rows[2], flags);
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION) {
        GrMatrix* inv = GrTransformInverse().NewTop();
        GrMatrixMultiplyRows(inv, invRows[0], invRows[1], invRows[2], flags, inv - 1);
    }
}

void GrTransformPush(uint32_t transform) {
    GrTransformGet(transform).Push();
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrTransformInverse().Push();
}

void GrTransformPop(uint32_t transform, uint32_t popCount) {
    ASSERT(transform < GR_TRANSFORMS);
    // A count of 0 would make Pop read the entry above the current level, which is left over from
    // an earlier push.
    ASSERT(popCount);
    GrTransformGet(transform).Pop((int32_t)popCount);
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrTransformInverse().Pop((int32_t)popCount);
}

void GrTransformPopPush(uint32_t transform, uint32_t popCount) {
    ASSERT(transform < GR_TRANSFORMS);
    GrTransformGet(transform).PopPush((int32_t)popCount);
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrTransformInverse().PopPush((int32_t)popCount);
}

void GrTransformLoadIdentity(uint32_t transform) {
    GrMatrixSetIdentity(GrTransformGet(transform).RestartTop());
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrMatrixSetIdentity(GrTransformInverse().RestartTop());
}

void GrTransformLoadMatrix(uint32_t transform, const GrMatrix* matrix) {
    *GrTransformGet(transform).RestartTop() = *matrix;
}

// Rows of the transpose of a rotation with translation -R^T t.
static void GrTransformRigidInverseRows(float inv[3][4], const float rows[3][4]) {
    // Holds only while the 3 x 3 part is orthonormal. For the rows (0,-1,0,5), (1,0,0,0),
    // (0,0,1,0) the origin goes to (5,0,0); the inverse gets the translation (0,5,0) and takes
    // (5,0,0) back to the origin.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inv[i][j] = rows[j][i];
        inv[i][3] = -(rows[0][i] * rows[0][3] + rows[1][i] * rows[1][3] + rows[2][i] * rows[2][3]);
    }
}

void GrTransformMultiply(uint32_t transform, const float row0[4], const float row1[4], const float row2[4]) {
    float rows[3][4], inv[3][4];
    for (int j = 0; j < 4; ++j) {
        rows[0][j] = row0[j];
        rows[1][j] = row1[j];
        rows[2][j] = row2[j];
    }
    // The rows must be a rotation with a translation: a scale in them would give the projection a
    // wrong inverse, and the rotation flag would not announce it.
    GrTransformRigidInverseRows(inv, rows);
    IGrTransformApply(transform, rows, GR_MATRIX_ROTATION, inv);
}

void GrTransformMultiplyInverseView(uint32_t transform) {
    GrMatrix view = *IGrTransformGetMatrix(GR_TRANSFORM_VIEW);
    GrMatrix x = view;
    GrMatrixInvertOrthogonal(&x);
    // The step is the inverse of the view, so the view's own rows serve as the inverse of the
    // step.
    IGrTransformApply(transform, x.m, x.flags, view.m);
}

// Closes one level and leaves inverse(top) * saved as the new top, where saved is the matrix the
// level was opened with.
void GrTransformPopInverse(uint32_t transform) {
    GrTransformStack& s = GrTransformGet(transform);
    GrTransformChanged(transform);
    // Copied by value because the result can land in the slot that holds the top: with saved slot
    // 2 and top 3, the pop followed by NewTop yields slot 3 again.
    GrMatrix top = *s.Top();
    GrMatrix topInv;
    if (transform == GR_TRANSFORM_PROJECTION) {
        topInv = *IGrTransformGetInverse();
    } else {
        topInv = top;
        // The cheaper orthogonal inversion is used unless the flags report shear or unequal axis
        // scales.
        if (top.flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))
            GrMatrixInvert(&topInv);
        else
            GrMatrixInvertOrthogonal(&topInv);
    }
    int32_t popCount = 1;
    ASSERT(s.m_pushIndex >= popCount);
    s.m_pushIndex -= popCount;
    int32_t slot = s.m_pushStack[s.m_pushIndex + 1];
    s.m_matrixIndex = slot;
    // A new slot, because the outer level may have saved this same slot.
    GrMatrix* result = s.NewTop();
    GrMatrixMultiply(result, &topInv, &s.m_matrices[slot]);
    if (transform == GR_TRANSFORM_PROJECTION) {
        GrTransformStack& inv = GrTransformInverse();
        ASSERT(inv.m_pushIndex >= popCount);
        inv.m_pushIndex -= popCount;
        int32_t invSlot = inv.m_pushStack[inv.m_pushIndex + 1];
        inv.m_matrixIndex = invSlot;
        GrMatrix* invResult = inv.NewTop();
        // The inverse of inverse(top) * saved is inverse(saved) * top, hence the saved inverse on
        // the left and the uninverted top on the right.
        GrMatrixMultiply(invResult, &inv.m_matrices[invSlot], &top);
    }
}

// A run of translations takes at most one new slot, since only the first can find the top saved.
void GrTransformTranslate(uint32_t transform, const GrVec3& v) {
    GrTransformStack& s = GrTransformGet(transform);
    if (s.TopIsSaved()) {
        GrMatrix* top = s.NewTop();
        GrMatrixTranslatePre(top, top - 1, v);
    } else {
        GrMatrixTranslatePre(s.Top(), s.Top(), v);
    }
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION) {
        GrTransformStack& inv = GrTransformInverse();
        // The inverse undoes the newest step first, so the negated offset is applied on the other
        // side of the matrix (post instead of pre).
        GrVec3            back{-v.x, -v.y, -v.z};
        if (inv.TopIsSaved()) {
            GrMatrix* top = inv.NewTop();
            GrMatrixTranslatePost(top, back, top - 1);
        } else {
            GrMatrixTranslatePost(inv.Top(), back, inv.Top());
        }
    }
}

static void GrTransformApplyDiagonal(uint32_t transform, const GrVec3& s, const GrVec3& t, uint32_t flags) {
    const float rows[3][4] = {{s.x, 0, 0, t.x}, {0, s.y, 0, t.y}, {0, 0, s.z, t.z}};
    float       inv[3][4] = {};
    // Inverts x' = s * x + t as x = x' / s - t / s: with s = 2 and t = 6 the inverse has scale 0.5
    // and offset -3. Other transforms skip this, as a texture scale may be 0.
    if (transform == GR_TRANSFORM_PROJECTION) {
        const float r[3] = {1.0f / s.x, 1.0f / s.y, 1.0f / s.z};
        const float v[3] = {t.x, t.y, t.z};
        for (int i = 0; i < 3; ++i) {
            inv[i][i] = r[i];
            inv[i][3] = -v[i] * r[i];
        }
    }
    IGrTransformApply(transform, rows, flags, inv);
}

static uint32_t GrTransformScaleFlags(const GrVec3& scale) {
    // Nearly equal axes count as uniform: (1, 1, 1.005) gives 0.000025 and stays uniform, while
    // (1, 1, 1.02) gives 0.0004 and does not. GrTransformPopInverse chooses its inversion by this
    // flag.
    float dxy = scale.x - scale.y, dyz = scale.y - scale.z;
    return dxy * dxy + dyz * dyz < 0.0001f ? GR_MATRIX_SCALE : GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
}

void GrTransformScale(uint32_t transform, float scale) {
    ASSERT(transform < GR_TRANSFORMS);
    ASSERT(transform != GR_TRANSFORM_VIEW);
    if (transform != GR_TRANSFORM_TEXTURE) {
        ASSERT(scale > 0);
        ASSERT(scale < 10000.0f);
    }
    if (transform == GR_TRANSFORM_PROJECTION)
        ASSERT(scale);
    GrTransformApplyDiagonal(transform, GrVec3{scale, scale, scale}, GrVec3{0, 0, 0}, GR_MATRIX_SCALE);
}

// The positive-scale checks of the per-axis scales (skipped for some transforms).
static void GrTransformCheckScale(uint32_t transform, const GrVec3& scale, bool checkPositive) {
    ASSERT(transform < GR_TRANSFORMS);
    ASSERT(transform != GR_TRANSFORM_VIEW);
    if (checkPositive) {
        ASSERT(scale.x > 0);
        ASSERT(scale.y > 0);
        ASSERT(scale.z > 0);
    }
    if (transform == GR_TRANSFORM_PROJECTION) {
        ASSERT(scale.x);
        ASSERT(scale.y);
        ASSERT(scale.z);
    }
}

void GrTransformScaleXyz(uint32_t transform, const GrVec3& scale) {
    // Texture and perturb transforms may mirror or flatten an axis; GrTransformScaleTranslate
    // exempts the texture transform alone.
    GrTransformCheckScale(transform, scale, transform != GR_TRANSFORM_TEXTURE && transform != GR_TRANSFORM_PERTURB);
    GrTransformApplyDiagonal(transform, scale, GrVec3{0, 0, 0}, GrTransformScaleFlags(scale));
}

void GrTransformScaleTranslate(uint32_t transform, const GrVec3& scale, const GrVec3& v) {
    GrTransformCheckScale(transform, scale, transform != GR_TRANSFORM_TEXTURE);
    // The offset is added after the scale and is not scaled by it: scale 2 and offset 3 take 5 to
    // 13.
    GrTransformApplyDiagonal(transform, scale, v, GrTransformScaleFlags(scale));
}

void GrTransformRotate(uint32_t transform, float angle, const GrVec3& axis) {
    float magSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // The axis is used as given, without normalising, so its length must be within about one
    // percent of 1.
    ASSERT(fabs(magSq - 1.0f) < 0.02f);
    float c = cosf(angle), s = sinf(angle), k = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    // The angle is in radians. A quarter turn about z takes (1,0,0) to (0,-1,0).
    const float rows[3][4] = {
        {c + k * x * x, k * x * y + s * z, k * x * z - s * y, 0},
        {k * x * y - s * z, c + k * y * y, k * y * z + s * x, 0},
        {k * x * z + s * y, k * y * z - s * x, c + k * z * z, 0},
    };
    float inv[3][4];
    GrTransformRigidInverseRows(inv, rows);
    IGrTransformApply(transform, rows, GR_MATRIX_ROTATION, inv);
}

void GrTransformStrip(uint32_t transform, uint32_t stripFlags) {
    // Stripping edits a matrix in place, so a saved top is copied first and a later pop still
    // brings back the whole matrix.
    GrMatrixStrip(GrTransformGet(transform).WritableTop(), stripFlags);
    GrTransformChanged(transform);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrMatrixStrip(GrTransformInverse().WritableTop(), stripFlags);
}

// Points (w = 1) or directions (w = 0) through the top or back.
static void GrTransformMap(uint32_t transform, bool inverse, uint32_t count, GrVec3* v, bool points) {
    const GrMatrix* top = GrTransformGet(transform).Top();
    // With inverse set, this is the projection's inverse whatever the transform is, so it may be
    // used only when exact is true. The other transforms go backwards through their own top.
    const GrMatrix* forward = inverse ? IGrTransformGetInverse() : top;
    bool            exact = !inverse || transform == GR_TRANSFORM_PROJECTION;
    for (uint32_t i = 0; i < count; ++i) {
        if (exact)
            v[i] = points ? GrMatrixTransformPoint(forward, v[i]) : GrMatrixTransformVector(forward, v[i]);
        else
            v[i] = points ? GrMatrixUntransformPoint(top, v[i]) : GrMatrixUntransformVector(top, v[i]);
    }
}

void GrTransformPoints(uint32_t transform, bool inverse, uint32_t count, GrVec3* points) {
    GrTransformMap(transform, inverse, count, points, true);
}

void GrTransformVectors(uint32_t transform, bool inverse, uint32_t count, GrVec3* vectors) {
    GrTransformMap(transform, inverse, count, vectors, false);
}
