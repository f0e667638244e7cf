// Transform-state snapshots: a shared copy of the view and projection with
// the world-space frustum and occluder planes, and the device callbacks that
// read snapshots and model matrices in the device's 4 x 4 form.
//
// The current snapshot is built lazily after every change of view or
// projection and takes a device id (type 3) when built. The cache's pointer
// owns one reference; models that capture the state add their own. A
// snapshot released at reference count 1 loses its id and waits on the spare
// list for the next build; only IGrTransformStateDestroyAll frees snapshots.
//
// Frustum planes point outwards: a point p is inside when n . p + d <= 0 for
// all five. Game thread only.
#include "engine/gr/GrInt.h"

#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"

#include <cmath>
#include <cstring>

// Game-thread state for the whole run.
static struct GrTransformStateCache {
    // Null from a change of view or projection until the next request, which is what triggers a
    // rebuild.
    CIGrTransformState*       m_current = nullptr;
    TList<CIGrTransformState> m_spareList{(int32_t)RtlMemberOffset(&CIGrTransformState::m_spareLink)};

    // IGrTransformStateDestroyAll has to run before static destruction, or these checks fail.
    ~GrTransformStateCache() {
        ASSERT(!m_current);
        ASSERT(!m_spareList.Head());
    }
} s_stateCache;

CIGrTransformState::CIGrTransformState() : IGrIdObject(DDI_IDS), m_depth(0), m_view{}, m_projection{} {
    memset(m_planes, 0, sizeof(m_planes));
    memset(m_points, 0, sizeof(m_points));
}

CIGrTransformState::~CIGrTransformState() {
    // Freeing a snapshot takes it off the spare list here; the loop in IGrTransformStateDestroyAll
    // depends on that to advance.
    m_spareLink.Unlink();
}

// Carries fixed corners of projected space back through the inverse projection and then the view
// into world space, and lays the planes through them. The snapshot must hold no id on entry.
// Occluders are not touched: they were emptied when the snapshot was released.
void CIGrTransformState::Build(const GrMatrix* view, const GrMatrix* projection, const GrMatrix* inverse) {
    ASSERT(m_id == DDI_INVALID_ID);
    ASSERT(m_type == DDI_IDS);
    AcquireId(DDI_ID_TRANSFORM_STATE);
    m_view = *view;
    m_projection = *projection;
    // Entry 0 is the eye in a perspective projection and the centre of the near face in an
    // orthographic one. Entries 1 to 4 go round the far face.
    static const GrVec3 FAR_CORNERS[5] = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    static const GrVec3 NEAR_CORNERS[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 5; ++i)
        m_points[i] = GrMatrixUntransformPoint(view, GrMatrixTransformPoint(inverse, FAR_CORNERS[i]));
    const GrVec3* p = m_points;
    if (!(projection->flags & GR_MATRIX_ORTHO)) {
        // Side k holds far corner k + 1 and the one before it, wrapping round: k = 0 takes corners
        // 1 and 4, the side at x = -1. The four sides of a perspective view meet in p[0], which
        // serves as their third point.
        for (int k = 0; k < 4; ++k)
            MathTriangleNormal(&m_planes[k], p[k + 1], p[(k + 3) % 4 + 1], p[0]);
        MathTriangleNormal(&m_planes[4], p[1], p[2], p[3]);
    } else {
        GrVec3 n[4];
        for (int i = 0; i < 4; ++i)
            n[i] = GrMatrixUntransformPoint(view, GrMatrixTransformPoint(inverse, NEAR_CORNERS[i]));
        // Orthographic sides are parallel and share no apex, so the third point is the near corner
        // that lies in front of the second far corner.
        for (int k = 0; k < 4; ++k)
            MathTriangleNormal(&m_planes[k], p[k + 1], p[(k + 3) % 4 + 1], n[(k + 3) % 4]);
        // The same plane and winding as in the perspective case, started from another corner.
        MathTriangleNormal(&m_planes[4], p[3], p[4], p[1]);
    }
    // The depth runs from 1/1024 of the way along the projected z axis to the centre of the far
    // face, so a view volume 1024 units long gives 1023.
    GrVec3 c = GrMatrixUntransformPoint(view, GrMatrixTransformPoint(inverse, GrVec3{0, 0, 1.0f / 1024.0f}));
    GrVec3 g{(p[1].x + p[2].x + p[3].x + p[4].x) * 0.25f, (p[1].y + p[2].y + p[3].y + p[4].y) * 0.25f,
             (p[1].z + p[2].z + p[3].z + p[4].z) * 0.25f};
    GrVec3 d{g.x - c.x, g.y - c.y, g.z - c.z};
    m_depth = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
}

static GrPlane GrStateEdgePlane(const GrVec3& a, const GrVec3& b, const GrVec3& eye) {
    GrVec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    GrVec3 v{eye.x - a.x, eye.y - a.y, eye.z - a.z};
    GrVec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    float  len = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
    // When the eye is in line with the edge, or the edge has no length, the normal stays zero and
    // the plane gives 0 for every point.
    if (len > 0.0f)
        n = GrVec3{n.x / len, n.y / len, n.z / len};
    // The plane passes through the eye, which fixes its distance.
    return GrPlane{n.x, n.y, n.z, -(n.x * eye.x + n.y * eye.y + n.z * eye.z)};
}

void CIGrTransformState::SetOccluders(uint32_t quadCount, const GrVec3 (*quads)[4]) {
    GrVec3 eye = GrMatrixUntransformPoint(&m_view, GrVec3{0, 0, 0});
    // Five planes for each quad: its own face, then one through the eye for each edge.
    m_occluders.Resize(0, 5 * quadCount);
    for (uint32_t j = 0; j < quadCount; ++j) {
        const GrVec3* q = quads[j];
        GrPlane*      out = &m_occluders[5 * j];
        MathTriangleNormal(&out[0], q[0], q[1], q[2]);
        // Reversing the corner order, or moving the eye to the other side of the quad, turns the
        // edge planes round and changes the result of this test too. Negating all five together
        // therefore gives the same orientation towards the eye in each case.
        bool flipped = (eye.x - q[0].x) * out[0].x + (eye.y - q[0].y) * out[0].y + (eye.z - q[0].z) * out[0].z < 0;
        for (int k = 0; k < 4; ++k)
            out[k + 1] = GrStateEdgePlane(q[k], q[(k + 1) % 4], eye);
        if (flipped) {
            for (int k = 0; k < 5; ++k)
                out[k] = GrPlane{-out[k].x, -out[k].y, -out[k].z, -out[k].distance};
        }
    }
}

// Builds from the present tops of the stacks when needed. The pointer is borrowed: a caller that
// keeps it past the next view or projection change must add a reference.
CIGrTransformState* IGrTransformStateGetCurrent() {
    GrTransformStateCache& cache = s_stateCache;
    if (cache.m_current)
        return cache.m_current;
    ASSERT(IGrDeviceGetCount());
    CIGrTransformState* state = cache.m_spareList.Head();
    if (state) {
        // A spare still carries the one reference it was released with, so only a new snapshot
        // needs AddRef.
        cache.m_spareList.Unlink(state);
    } else {
        state = new CIGrTransformState;
        state->AddRef();
    }
    cache.m_current = state;
    ASSERT(cache.m_current->GetRefCount() == 1);
    state->Build(IGrTransformGetMatrix(GR_TRANSFORM_VIEW), IGrTransformGetMatrix(GR_TRANSFORM_PROJECTION),
                 IGrTransformGetInverse());
    return state;
}

void IGrTransformStateRelease(CIGrTransformState* state) {
    // Whoever lets go last retires the snapshot. With one model holding it, the cache's release
    // takes the count from 2 to 1, and the model's own release then finds 1 and moves it to the
    // spare list, keeping that count.
    if (state->GetRefCount() != 1) {
        state->Release();
        return;
    }
    state->ReleaseId();
    state->m_occluders.Trim(0);
    s_stateCache.m_spareList.Link(state, LIST_LINK_BEFORE, nullptr);
}

void IGrTransformStateReleaseCurrent() {
    // Several changes in a row cost one release, because the pointer is already null after the
    // first.
    if (!s_stateCache.m_current)
        return;
    CIGrTransformState* state = s_stateCache.m_current;
    s_stateCache.m_current = nullptr;
    IGrTransformStateRelease(state);
}

void IGrTransformStateDestroyAll() {
    // Moves the current snapshot to the spare list first, provided no model still holds it, so
    // that the loop frees it as well.
    IGrTransformStateReleaseCurrent();
    while (CIGrTransformState* curr = s_stateCache.m_spareList.Head()) {
        ASSERT(curr->GetId() == DDI_INVALID_ID);
        ASSERT(curr->GetType() == DDI_IDS);
        ASSERT(curr->GetRefCount() == 1);
        curr->Release();
        ASSERT(curr != s_stateCache.m_spareList.Head());
    }
}

void GrTransformStateSetOccluders(uint32_t quadCount, const GrVec3 (*quads)[4]) {
    // The quads belong to the current snapshot and are lost to the cache with it, so they have to
    // be set after the view and projection of the frame.
    IGrTransformStateGetCurrent()->SetOccluders(quadCount, quads);
}

void IGrTransformStateGetFrustum(CIGrTransformState* state, const GrPlane** planes, const GrVec3** points) {
    *planes = state->m_planes;
    *points = state->m_points;
}

// The pointers lead into the snapshot and last as long as it is held unchanged. The occluder count
// is in planes, so two quads report 10.
void IGrTransformStateGetCullInfo(CIGrTransformState* state, uint32_t* id, const GrPlane** planes, float* depth,
                                  uint32_t* occluderPlanes, const GrPlane** occluders) {
    *id = state->GetId();
    *planes = state->m_planes;
    *depth = state->m_depth;
    *occluderPlanes = state->m_occluders.Count();
    *occluders = state->m_occluders.Ptr();
}

const GrMatrix* IGrTransformStateGetViewMatrix(CIGrTransformState* state) {
    return &state->m_view;
}

// Device callbacks. Each answer lives in a buffer of its own callback, valid
// until that callback's next call.

static CIGrTransformState* GrStateFromId(uint32_t stateId) {
    return static_cast<CIGrTransformState*>(IGrIdLookup(DDI_ID_TRANSFORM_STATE, stateId));
}

void DdiTransformStateGet(uint32_t stateId, float view[16], float projection[16], float eye[3]) {
    CIGrTransformState* state = GrStateFromId(stateId);
    GrMatrixToDevice(&state->m_view, view);
    // An orthographic matrix is converted as it stands; a perspective one needs the conversion
    // that supplies the divide.
    if (state->m_projection.flags & GR_MATRIX_ORTHO)
        GrMatrixToDevice(&state->m_projection, projection);
    else
        GrMatrixPerspectiveToDevice(&state->m_projection, projection);
    GrVec3 e = GrMatrixUntransformPoint(&state->m_view, GrVec3{0, 0, 0});
    eye[0] = e.x;
    eye[1] = e.y;
    eye[2] = e.z;
}

// Gives one row of four floats for each matrix of the submodel, whose dot product with a
// model-space point (x, y, z, 1) is that point's projected z.
void DdiTransformStateGetSubmodelMatrix(uint32_t stateId, uint32_t modelId, uint32_t submodel,
                                        const float (**out)[4]) {
    static TArray<float> s_rows;
    CIGrTransformState* state = GrStateFromId(stateId);
    uint32_t            count = 0;
    const GrMatrix*     matrices = IGrModelGetSubmodelMatrix(IGrIdLookup(DDI_ID_MODEL, modelId), submodel, &count);
    const float(*p)[4] = state->m_projection.m;
    const float(*v)[4] = state->m_view.m;
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = p[2][0] * v[0][j] + p[2][1] * v[1][j] + p[2][2] * v[2][j];
    // The 3 x 4 matrices leave out their last row (0, 0, 0, 1), so its share is added by hand,
    // here and for c == 3 below. With a z row of (0, 0, 0.01, 0), a view offset of 10 and a model
    // offset of 5 along z, the last element is 0.15.
    r[3] += p[2][3];
    s_rows.Resize(0, 4 * count);
    for (uint32_t i = 0; i < count; ++i) {
        const float(*m)[4] = matrices[i].m;
        for (int c = 0; c < 4; ++c)
            s_rows[4 * i + c] = r[0] * m[0][c] + r[1] * m[1][c] + r[2] * m[2][c] + (c == 3 ? r[3] : 0.0f);
    }
    *out = (const float(*)[4])s_rows.Ptr();
}

void DdiModelGetSubmodelMatrix(uint32_t modelId, uint32_t submodel, const GrMatrix** out) {
    // The count is dropped: the caller gets a pointer to the first matrix, not a copy.
    uint32_t count = 0;
    *out = IGrModelGetSubmodelMatrix(IGrIdLookup(DDI_ID_MODEL, modelId), submodel, &count);
}

void DdiModelGetSubmodelMatrices(uint32_t modelId, uint32_t submodel, uint32_t* count, const float** out) {
    static TArray<float> s_matrices;
    const GrMatrix*      matrices = IGrModelGetSubmodelMatrix(IGrIdLookup(DDI_ID_MODEL, modelId), submodel, count);
    s_matrices.Resize(0, 16 * *count);
    for (uint32_t i = 0; i < *count; ++i)
        GrMatrixToDevice(&matrices[i], &s_matrices[16 * i]);
    *out = s_matrices.Ptr();
}

void DdiModelGetSubmodelMatrixRows(uint32_t modelId, uint32_t submodel, uint32_t* count, const float** out) {
    static TArray<float> s_rows;
    const GrMatrix*      matrices = IGrModelGetSubmodelMatrix(IGrIdLookup(DDI_ID_MODEL, modelId), submodel, count);
    // Twelve floats per matrix in stored row order, with the translation at elements 3, 7 and 11.
    s_rows.Resize(0, 12 * *count);
    for (uint32_t i = 0; i < *count; ++i)
        memcpy(&s_rows[12 * i], matrices[i].m, sizeof(matrices[i].m));
    *out = s_rows.Ptr();
}

// The matrix an entry of the device names (its low byte), checked against the count.
static const GrMatrix* GrStateModelMatrix(const GrMatrix* matrices, uint32_t transformCount, uint32_t value) {
    // The upper 24 bits are ignored, so 0x0302 names matrix 2. Callers filter out 0xffffffff
    // beforehand, as its low byte would read as 255.
    uint32_t index = value & 0xff;
    ASSERT(index < transformCount);
    return &matrices[index];
}

void DdiModelGetPerturbMatrices(uint32_t modelId, uint32_t count, const uint32_t* values, const float** out) {
    static TArray<float> s_perturb;
    uint32_t             transformCount = 0;
    const GrMatrix* matrices = IGrModelGetPerturbMatrices(IGrIdLookup(DDI_ID_MODEL, modelId), &transformCount);
    s_perturb.Resize(0, 4 * count);
    for (uint32_t i = 0; i < count; ++i) {
        // An entry without a matrix keeps its place, so entry i is always at 4 * i, but its four
        // floats are not written.
        if (values[i] == 0xffffffffu)
            continue;
        const float(*m)[4] = GrStateModelMatrix(matrices, transformCount, values[i])->m;
        float* e = &s_perturb[4 * i];
        // The upper 2 x 2 part, transposed for row vectors; the translation is left out.
        e[0] = m[0][0];
        e[1] = m[1][0];
        e[2] = m[0][1];
        e[3] = m[1][1];
    }
    *out = s_perturb.Ptr();
}

void DdiModelGetTextureMatrices(uint32_t modelId, uint32_t count, const uint32_t* values, const uint32_t* is3d,
                                const float** out) {
    static TArray<float> s_texture;
    uint32_t             transformCount = 0;
    const GrMatrix* matrices = IGrModelGetTextureMatrices(IGrIdLookup(DDI_ID_MODEL, modelId), &transformCount);
    s_texture.Resize(0, 16 * count);
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i] == 0xffffffffu)
            continue;
        const GrMatrix* matrix = GrStateModelMatrix(matrices, transformCount, values[i]);
        float*          e = &s_texture[16 * i];
        if (is3d[i]) {
            GrMatrixToDevice(matrix, e);
            continue;
        }
        const float(*m)[4] = matrix->m;
        // For two-dimensional coordinates the translation goes into the third row, where a row
        // vector (u, v, 1) picks it up: an offset of 0.25 in m[0][3] yields u + 0.25.
        const float rows[16] = {m[0][0], m[1][0], 0, 0, m[0][1], m[1][1], 0, 0, m[0][3], m[1][3], 1, 0, 0, 0, 0, 1};
        memcpy(e, rows, sizeof(rows));
    }
    *out = s_texture.Ptr();
}
