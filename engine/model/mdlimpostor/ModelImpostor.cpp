// Impostors: target sets of pictures, picture rendering into sheets, the
// quad, its fade and the service that recycles sheet space.
#include "engine/model/ModelImpostor.h"
#include "engine/model/ModelAmatData.h"
#include "engine/model/ModelEffects.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelAnim.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A target becomes available in AllocRect, when it gets its rectangle, and goes back in
// ReleaseRect or Release. The material comes a step later, from RenderPicture, so between those
// two calls a target is available but has no mtl.
constexpr uint32_t IMP_STATUS_NOT_AVAILABLE = 0;
constexpr uint32_t IMP_STATUS_AVAILABLE     = 1;
// Equals the length of the CAMERA_DIR vectors. Window places its camera with this factor alone,
// AcquireSet places the eight cameras with the vectors, and both must give the same horizontal
// distance or the pictures would not fit the window worked out for them.
constexpr float    CAMERA_SCALE             = 0.9659258f;
// Up is negative z: the camera aims at the position's z - 76 and its eye stands at z - 205.4.
constexpr float    CAMERA_LIFT = 76.0f, CAMERA_RISE = 129.4f;
// Fraction of the sheet's side taken off each edge of a picture's rectangle when the quad reads
// it, so that texture filtering does not reach into a neighbouring picture.
constexpr float    RECT_INSET          = 0.006f;
constexpr uint32_t PICTURE_SEQUENCE    = 0x8985FC36;
constexpr uint32_t PICTURE_FLAGS       = 0x36;
constexpr uint32_t PICTURE_EFFECT      = 2;
constexpr uint32_t QUAD_RENDER_LAYER   = 3;
constexpr uint32_t QUAD_TAG            = 0xC0000000;
constexpr uint32_t QUAD_FORMAT         = 0x101;
constexpr uint32_t HASH_SEED           = 0x325D1EAE;
// Passing this limit only logs a message in AcquireSet; the set is still made.
constexpr uint32_t TARGET_SET_LIMIT    = 1024;

// Camera directions of the eight pictures: 0.9659258 (cos t, sin t) with
// t = -22.5 - 45 k degrees.
const float CAMERA_DIR[MODEL_IMPOSTOR_ANGLES][2] = {
    {0.892399f, -0.369644f}, {0.369644f, -0.892399f}, {-0.369644f, -0.892399f}, {-0.892399f, -0.369644f},
    {-0.892399f, 0.369644f}, {-0.369644f, 0.892399f}, {0.369644f, 0.892399f},   {0.892399f, 0.369644f},
};

// One view of a set. Camera and size are fixed when the set is made; rectangle, texture and
// material exist only while the view holds space in a sheet. Both mtl and renderTarget are owned
// handles.
struct ImpostorTarget {
    float       camera[3] = {};
    // Clock of the last Update that counted a request for this view. The count in users belongs to
    // that clock alone and restarts when the clock changes.
    int32_t     lastUsed  = 0;
    uint32_t    users     = 0;
    uint32_t    width = 0, height = 0;
    HGrMaterial mtl          = nullptr;
    HGrTexture  renderTarget = nullptr;
    uint32_t    status       = IMP_STATUS_NOT_AVAILABLE;
    // Min x, min y, max x, max y as fractions of the sheet's side, from 0 to 1.
    float       rect[4]      = {};
    int32_t     greatestFade = 0;
};

// Shared by impostors with the same geometry, skeleton, options and facing octant. The set does
// not own geom and skel, yet RenderPicture builds a model from them whenever a picture is needed,
// so both must outlive the set.
struct ImpostorTargetSet {
    uint32_t           hash         = 0;
    ModelGeometryData* geom         = nullptr;
    ModelSkeletonData* skel         = nullptr;
    uint32_t           octant       = 0;
    uint32_t           options      = 0;
    uint32_t           binaryOnly   = 0;
    // Impostors using the set; when it falls to 0, ReleaseSet frees the slot for reuse.
    uint32_t           count        = 0;
    uint32_t           index        = 0;
    uint32_t           numAngles    = MODEL_IMPOSTOR_ANGLES;
    // Position and direction come from the impostor that caused the set to be made. Pictures are
    // rendered there for the other users too, wherever they stand.
    float              position[3]  = {};
    float              direction[3] = {};
    float              window[4]    = {};
    float              depth        = 0.0f;
    ImpostorTarget     targets[MODEL_IMPOSTOR_ANGLES];
};

struct Impostor {
    HGrModel    quad        = nullptr;
    // A borrowed handle that is not closed through this field. It records what the quad shows, so
    // that Update can skip installing the same material and texture transform again.
    HGrMaterial currentMtl  = nullptr;
    uint32_t    numAngles   = MODEL_IMPOSTOR_ANGLES;
    uint8_t     alpha       = 0;
    uint32_t    targetSet   = 0;
    float       position[3] = {};
    int32_t     lastClock   = -1;
    // Stays -1 until the first Update, then runs from 0 (model only) to MODEL_IMPOSTOR_FADE_UNITS
    // (impostor only).
    int32_t     fade        = -1;
    float       quatA[4] = {}, quatB[4] = {};
    uint32_t    index = 0;
};

class CModelImpostors {
public:
    // Slot 0 of both tables is a placeholder, so that id 0 can mean none. Rebalance lists the
    // empty set 0 too and has to skip it when handing out space.
    CModelImpostors() {
        m_impostors.push_back(std::make_unique<Impostor>());
        m_targetSetRef.push_back(std::make_unique<ImpostorTargetSet>());
    }
    ~CModelImpostors() { Release(); }

    void     Create();
    void     Release();
    uint32_t CreateImpostor(ModelGeometryData* g, ModelSkeletonData* s, const float pos[3], const float fwd[3],
                            const float up[3], uint32_t angles, uint32_t options);
    void     Destroy(uint32_t id);
    void     SetPosition(uint32_t id, const float pos[3], const float fwd[3], const float up[3]);
    uint32_t Update(uint32_t id, const ModelView& view, float switchDistSq, int32_t clock, uint32_t renderFlags,
                    uint32_t* used);
    void     Place(uint32_t id, const float facing[3][4], const float dir[2], const float* scale);
    uint32_t ApplyFade(uint32_t id, float alpha, uint8_t* modelAlpha);
    void     Service(int32_t clock);

    // Ids are slot numbers and slots are reused, so an id must not be kept after Destroy: it may
    // already name another impostor.
    Impostor& Get(uint32_t id) {
        ASSERT(id && "impostorId");
        ASSERT(id < m_impostors.size() && "impostorId < m_impostors.Count()");
        return *m_impostors[id];
    }
    ImpostorTargetSet& Set(uint32_t id) {
        ASSERT(id && "targetId");
        ASSERT(id < m_targetSetRef.size() && "targetId < m_targetSetRef.Count()");
        return *m_targetSetRef[id];
    }

    uint32_t m_enabled  = 0;
    uint32_t m_pictures = 0;  // targets holding a rectangle

private:
    void CreateSheets();
    void AcquireSet(uint32_t id, ModelGeometryData* g, ModelSkeletonData* s, const float pos[3], const float facing[2],
                    uint32_t options);
    void ReleaseSet(uint32_t setId);
    void MakeQuad(Impostor& imp);
    bool RoomFor(const ImpostorTarget& t) const;
    bool AllocRect(uint32_t setId, uint32_t angle);
    void ReleaseRect(uint32_t setId, uint32_t angle);
    void RenderPicture(uint32_t setId, uint32_t angle);
    void MoveFullSheets();
    void MoveRoomySheets();
    void Refresh();
    void Rebalance(int32_t clock);

    // A sheet is in just one of the two lists. RoomFor and AllocRect search only m_freeSheets, so
    // space returned to a full sheet goes unseen until MoveRoomySheets has run.
    std::list<HGrTextureSheet>                      m_freeSheets, m_fullSheets;
    // Slots are held by pointer, so a reference to an impostor or a set stays valid while the
    // vectors grow.
    std::vector<std::unique_ptr<Impostor>>          m_impostors;
    std::vector<std::unique_ptr<ImpostorTargetSet>> m_targetSetRef;
    std::unordered_multimap<uint32_t, uint32_t>     m_table;  // hash to set id
    std::vector<uint32_t>                           m_freeImpostors, m_freeSets;
    HGrMaterial                                     m_dummyMtl = nullptr;
    TArray<HGrModel>                                m_modelArray;
    // Set when sheets are made or a rectangle is handed out; it tells Service that space may have
    // run short since its last check.
    uint32_t                                        m_dirty       = 0;
    int32_t                                         m_lastService = 0;
    uint32_t                                        m_frameCount  = 0;
};

CModelImpostors s_impostors;

// Closes a handle (when set) and forgets it.
template <class H>
void Drop(H& handle) {
    HandleCloseSafe(handle);
    handle = nullptr;
}

float Length2(float x, float y) { return std::sqrt(x * x + y * y); }

// (x, y) made unit length; a zero vector faces (0, 1).
void UnitFacing(const float fwd[3], float out[2]) {
    const float len = Length2(fwd[0], fwd[1]);
    // Written as a negated test so that a NaN length also takes the fallback instead of spreading
    // through the division.
    if (!(len > 0.0f)) {
        out[0] = 0.0f, out[1] = 1.0f;
        return;
    }
    out[0] = fwd[0] / len, out[1] = fwd[1] / len;
}

// The quad's two tilts, between which the view's height blends.
void Quaternions(const float up[3], const float f[2], float a[4], float b[4]) {
    // Here e is the part of up across the facing and g the part along it; both are then squared
    // with their sign kept. An up of (0, 0, -1) makes both 0 and both results (0, 0, 0, -1). With
    // up (0.6, 0, -0.8) and facing (0, 1), e is 0.6, so a starts as (0, 0.36, 0, -1) while b keeps
    // no tilt.
    const float e = f[1] * up[0] - up[1] * f[0], g = up[0] * f[0] + f[1] * up[1];
    const float fe = e * std::fabs(e), h = g * std::fabs(g);
    if (up[2] > 0.0f) {
        const float qa[4] = {0.0f, -1.0f, 0.0f, fe}, qb[4] = {0.0f, -1.0f, 0.0f, h};
        memcpy(a, qa, sizeof(qa)), memcpy(b, qb, sizeof(qb));
    } else {
        const float qa[4] = {0.0f, fe, 0.0f, -1.0f}, qb[4] = {0.0f, h, 0.0f, -1.0f};
        memcpy(a, qa, sizeof(qa)), memcpy(b, qb, sizeof(qb));
    }
    for (float* q : {a, b}) {
        // Components 0 and 2 are zero, so 1 and 3 give the full length. One of them is -1, so the
        // length is at least 1 and the division cannot be by zero.
        const float len = Length2(q[1], q[3]);
        for (int k = 0; k < 4; ++k)
            q[k] /= len;
    }
}

uint32_t KeyHash(const ModelGeometryData* g, const ModelSkeletonData* s) {
    // Only the two addresses are hashed, byte by byte from the lowest. Sets of one model that
    // differ in octant or options therefore share a hash, and AcquireSet has to compare the whole
    // key. The value means nothing outside the running process.
    uint32_t h = HASH_SEED;
    for (const void* p : {static_cast<const void*>(g), static_cast<const void*>(s)}) {
        const uintptr_t id = reinterpret_cast<uintptr_t>(p);
        for (uint32_t k = 0; k < sizeof(id); ++k) {
            const uint8_t byte = static_cast<uint8_t>(id >> (8 * k));
            h                  = h + (HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[byte] ^ (h >> 6));
        }
    }
    return h;
}

// The window (min x, min y, max x, max y) and depth of a skeleton's first
// cylinder seen from the picture distance.
void Window(const ModelCylinderRecord& c, float distance, float window[4], float* depth) {
    // Corners of the box around the cylinder, with heights negated because up is negative z. A
    // cylinder looks the same from every side, so one camera on the x axis stands for the set's
    // eight.
    GrVec3 corners[8];
    for (uint32_t i = 0; i < 8; ++i)
        corners[i] =
            GrVec3{(i & 1) ? c.radius : -c.radius, (i & 2) ? c.radius : -c.radius, (i & 4) ? -c.top : -c.bottom};
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformLookAt(GR_TRANSFORM_WORLD, GrVec3{distance * CAMERA_SCALE, 0.0f, -(CAMERA_LIFT + CAMERA_RISE)},
                      GrVec3{0.0f, 0.0f, -CAMERA_LIFT}, GrVec3{0.0f, 0.0f, -1.0f});
    GrTransformPoints(GR_TRANSFORM_WORLD, false, 8, corners);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    // The window lies in the plane of the farthest corner, so its depth is needed before the
    // corners can be projected.
    float d = corners[0].z;
    for (const GrVec3& p : corners)
        d = std::max(d, p.z);
    window[0] = window[1] = INFINITY;
    window[2] = window[3] = -INFINITY;
    for (const GrVec3& p : corners) {
        // Moves a nearer corner along its line of sight onto that plane: with d = 500, a corner at
        // x = 40 and z = 400 counts as x = 50. The corners must lie in front of the camera, since
        // p.z is the divisor.
        const float x = p.x * (d / p.z), y = p.y * (d / p.z);
        window[0] = std::min(window[0], x), window[1] = std::min(window[1], y);
        window[2] = std::max(window[2], x), window[3] = std::max(window[3], y);
    }
    *depth = d;
}

uint32_t Caps() { return GrDeviceGetMetric(nullptr, GR_METRIC_CAPS); }

// The caller owns the returned handle: the manager keeps one in m_dummyMtl until Release, and
// MakeQuad closes the one it makes for itself.
HGrMaterial MakeDummyMaterial() {
    const uint32_t white = 0xFFFFFFFF;
    HGrTexture     tex   = GrTextureCreateColor(&white);
    const uint32_t op = 0, flags = 0x12;
    const int32_t  array = 0, transform = -1;
    HGrMaterial    m = GrMaterialCreate(1, &tex, &op, &flags, &array, &transform, 0, 0);
    HandleClose(tex);
    return m;
}

// --- Manager -----------------------------------------------------------------------

void CModelImpostors::CreateSheets() {
    const uint32_t          dims[2] = {MODEL_IMPOSTOR_SHEET_SIDE, MODEL_IMPOSTOR_SHEET_SIDE};
    std::vector<HGrTexture> textures;
    for (uint32_t i = 0; i < MODEL_IMPOSTOR_SHEETS; ++i) {
        HGrTextureSheet sheet = GrTextureSheetCreate(dims);
        m_freeSheets.push_back(sheet);
        textures.push_back(GrTextureSheetGetTexture(sheet));
    }
    // The texture handles serve this single call and are closed after it. The sheets stay owned by
    // the list until Release.
    GrDeviceTouchTextures(nullptr, static_cast<uint32_t>(textures.size()), textures.data());
    for (HGrTexture t : textures)
        HandleClose(t);
    m_dirty = 1;
}

void CModelImpostors::Create() {
    ASSERT(m_freeSheets.empty() && "!m_freeSheetCount");
    // Without the needed capabilities m_enabled stays 0 and no sheet is made; Service then returns
    // at once.
    if (!(Caps() & MODEL_IMPOSTOR_CAPS))
        return;
    m_enabled    = 1;
    // Service compares this count with the device's and renders the pictures again when it has
    // changed.
    m_frameCount = GrDeviceGetFrameCount(nullptr);
    CreateSheets();
    if (!m_dummyMtl)
        m_dummyMtl = MakeDummyMaterial();
}

// Only device objects go. Impostors, sets and their use counts stay, so live ids remain valid, and
// Update or Place builds a missing quad again.
void CModelImpostors::Release() {
    for (uint32_t id = 1; id < m_targetSetRef.size(); ++id) {
        ImpostorTargetSet& set = *m_targetSetRef[id];
        for (uint32_t a = 0; a < MODEL_IMPOSTOR_ANGLES; ++a) {
            ImpostorTarget& t = set.targets[a];
            Drop(t.mtl);
            Drop(t.renderTarget);
            if (t.status == IMP_STATUS_AVAILABLE && m_pictures)
                --m_pictures;
            t.status = IMP_STATUS_NOT_AVAILABLE;
            t.users  = 0;
        }
    }
    for (auto& imp : m_impostors) {
        Drop(imp->quad);
        imp->currentMtl = nullptr;
        imp->alpha      = 0;
    }
    for (HGrTextureSheet s : m_freeSheets)
        HandleClose(s);
    for (HGrTextureSheet s : m_fullSheets)
        HandleClose(s);
    m_freeSheets.clear();
    m_fullSheets.clear();
    Drop(m_dummyMtl);
    m_enabled = 0;
}

// Looks for a set with the same key and adds a use to it, or makes a new one with a use count of
// 1. The caller must already have given up the impostor's former set, because imp.targetSet is
// simply overwritten.
void CModelImpostors::AcquireSet(uint32_t id, ModelGeometryData* g, ModelSkeletonData* s, const float pos[3],
                                 const float facing[2], uint32_t options) {
    Impostor&      imp    = Get(id);
    const uint32_t octant = ModelImpostorOctant(facing[0], facing[1]);
    const uint32_t hash   = KeyHash(g, s);
    auto           range  = m_table.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        ImpostorTargetSet& existing = Set(it->second);
        if (existing.geom != g || existing.skel != s || existing.options != options || existing.octant != octant)
            continue;
        ASSERT(existing.count > 0 && "existing->count");
        ++existing.count;
        imp.targetSet = existing.index;
        return;
    }
    uint32_t setId;
    if (!m_freeSets.empty()) {
        setId = m_freeSets.back();
        m_freeSets.pop_back();
        *m_targetSetRef[setId] = ImpostorTargetSet{};
    } else {
        setId = static_cast<uint32_t>(m_targetSetRef.size());
        m_targetSetRef.push_back(std::make_unique<ImpostorTargetSet>());
    }
    ImpostorTargetSet& set = *m_targetSetRef[setId];
    set.index              = setId;
    set.geom = g, set.skel = s, set.octant = octant, set.options = options, set.count = 1;
    // Geometry without layered materials gets its picture in one pass; otherwise RenderPicture may
    // need two.
    set.binaryOnly = g->layeredMtls.empty() ? 1 : 0;
    ASSERT(imp.numAngles);
    set.numAngles = imp.numAngles;
    memcpy(set.position, pos, sizeof(set.position));
    set.direction[0] = facing[0], set.direction[1] = facing[1], set.direction[2] = 0.0f;
    const float distance = s->impostorDistance;
    // Window, picture size and quad are all taken from the first cylinder, so the skeleton must
    // have at least one.
    Window(s->cylinders[0], distance, set.window, &set.depth);
    uint32_t dims[2];
    ModelImpostorPictureSize(s->cylinders[0], dims);
    for (uint32_t k = 0; k < MODEL_IMPOSTOR_ANGLES; ++k) {
        ImpostorTarget& t = set.targets[k];
        // With a distance of 1000, camera 0 stands at +892.4 in x and -369.6 in y from the
        // position. The height offset must match the one in Window.
        t.camera[0]       = pos[0] + distance * CAMERA_DIR[k][0];
        t.camera[1]       = pos[1] + distance * CAMERA_DIR[k][1];
        t.camera[2]       = (pos[2] - CAMERA_LIFT) - CAMERA_RISE;
        t.width = dims[0], t.height = dims[1];
        t.status = IMP_STATUS_NOT_AVAILABLE;
    }
    set.hash = hash;
    if (m_table.size() >= TARGET_SET_LIMIT)
        LogMsg(2, "Impostors: more than %u target sets", TARGET_SET_LIMIT);
    m_table.emplace(hash, setId);
    imp.targetSet = setId;
}

void CModelImpostors::ReleaseSet(uint32_t setId) {
    ImpostorTargetSet& set = Set(setId);
    ASSERT(set.count);
    if (--set.count)
        return;
    // ReleaseRect comes before the slot is given up, because it also moves quads that still show
    // this set onto the dummy material.
    for (uint32_t a = 0; a < MODEL_IMPOSTOR_ANGLES; ++a)
        if (set.targets[a].renderTarget)
            ReleaseRect(setId, a);
    for (uint32_t a = 0; a < MODEL_IMPOSTOR_ANGLES; ++a)
        Drop(set.targets[a].mtl);
    // The space just freed may belong to a sheet in the full list, where RoomFor would not see it.
    MoveRoomySheets();
    auto range = m_table.equal_range(set.hash);
    // Other sets can share the hash, so the entry is picked by set id. The erase invalidates the
    // iterator, hence the break.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == setId) {
            m_table.erase(it);
            break;
        }
    m_freeSets.push_back(setId);
}

// Does nothing while a quad exists. The impostor must already have a set, since the quad's size
// comes from the set's window and depth.
void CModelImpostors::MakeQuad(Impostor& imp) {
    if (imp.quad)
        return;
    const ImpostorTargetSet&   set = Set(imp.targetSet);
    const ModelCylinderRecord& c   = set.skel->cylinders[0];
    // Scales the window from its own plane to the camera's horizontal distance from the model.
    // With a distance of 1000 and a depth of 1200, a is 0.805, so a window edge at 60 puts the
    // quad's edge at 48.3.
    const float                a   = set.skel->impostorDistance * CAMERA_SCALE / set.depth;
    const float                x0 = a * set.window[0], x1 = a * set.window[2];
    // The quad is centred on the cylinder's middle height: top 80 and bottom 0 give m = -40, and k
    // is half the scaled window height.
    const float                m = -(c.top + c.bottom) / 2.0f, k = a * (set.window[3] - set.window[1]) / 2.0f;
    const float                z0 = m - k, z1 = m + k;
    const float                vertices[4][5] = {
                       {x0, 0.0f, z0, 1.0f, 1.0f}, {x1, 0.0f, z0, 0.0f, 1.0f}, {x0, 0.0f, z1, 1.0f, 0.0f}, {x1, 0.0f, z1, 0.0f, 0.0f}};
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    HGrGeoset      geoset     = GrGeosetCreate(4, QUAD_FORMAT, vertices, 6, indices, 0);
    HGrMaterial    mtl        = m_dummyMtl ? m_dummyMtl : MakeDummyMaterial();
    imp.quad                  = GrModelCreate(1, &geoset, &mtl);
    ASSERT(imp.quad && "grImpostor");
    if (!m_dummyMtl)
        HandleClose(mtl);
    HandleClose(geoset);
    imp.currentMtl = nullptr;
    imp.alpha      = 0;
    GrModelSetRenderLayer(imp.quad, QUAD_RENDER_LAYER);
    GrModelSetTag(imp.quad, QUAD_TAG | ExtractArchiveFileId(set.skel->name.c_str(), nullptr));
}

// The fields are filled before AcquireSet, which copies numAngles into a new set, and MakeQuad
// comes last because it reads that set. Rebalance asserts that the angle count is
// MODEL_IMPOSTOR_ANGLES, so callers must pass that value.
uint32_t CModelImpostors::CreateImpostor(ModelGeometryData* g, ModelSkeletonData* s, const float pos[3],
                                         const float fwd[3], const float up[3], uint32_t angles, uint32_t options) {
    float facing[2];
    UnitFacing(fwd, facing);
    uint32_t id;
    if (!m_freeImpostors.empty()) {
        id = m_freeImpostors.back();
        m_freeImpostors.pop_back();
        *m_impostors[id] = Impostor{};
    } else {
        id = static_cast<uint32_t>(m_impostors.size());
        m_impostors.push_back(std::make_unique<Impostor>());
    }
    ASSERT(id && "newIndex");
    Impostor& imp = *m_impostors[id];
    imp.index     = id;
    imp.numAngles = angles;
    memcpy(imp.position, pos, sizeof(imp.position));
    Quaternions(up, facing, imp.quatA, imp.quatB);
    AcquireSet(id, g, s, pos, facing, options);
    MakeQuad(imp);
    return id;
}

void CModelImpostors::Destroy(uint32_t id) {
    Impostor& imp = Get(id);
    // The set is released while targetSet and quad are still in place, because ReleaseRect finds
    // the quads to switch through these fields.
    if (imp.targetSet)
        ReleaseSet(imp.targetSet);
    imp.targetSet = 0;
    Drop(imp.quad);
    ASSERT(imp.index == id && "m_impostors[impostorId]->index == impostorId");
    m_freeImpostors.push_back(id);
}

void CModelImpostors::SetPosition(uint32_t id, const float pos[3], const float fwd[3], const float up[3]) {
    Impostor& imp = Get(id);
    memcpy(imp.position, pos, sizeof(imp.position));
    float facing[2];
    UnitFacing(fwd, facing);
    const ImpostorTargetSet& set = Set(imp.targetSet);
    // A move within the same octant keeps the set and its pictures; only the position has changed.
    if (ModelImpostorOctant(facing[0], facing[1]) == set.octant)
        return;
    // Copied out first: ReleaseSet may free this slot, and AcquireSet may then take the same slot
    // and reset it. The quad can stay, since the skeleton that shapes it is the same.
    ModelGeometryData* g       = set.geom;
    ModelSkeletonData* s       = set.skel;
    const uint32_t     options = set.options;
    ReleaseSet(imp.targetSet);
    AcquireSet(id, g, s, pos, facing, options);
    Quaternions(up, facing, imp.quatA, imp.quatB);
}

bool CModelImpostors::RoomFor(const ImpostorTarget& t) const {
    const uint32_t dims[2] = {t.width, t.height};
    for (HGrTextureSheet sheet : m_freeSheets)
        if (GrTextureSheetCanFit(sheet, dims))
            return true;
    return false;
}

uint32_t CModelImpostors::Update(uint32_t id, const ModelView& view, float switchDistSq, int32_t clock,
                                 uint32_t renderFlags, uint32_t* used) {
    Impostor&   imp    = Get(id);
    const float d[3]   = {imp.position[0] - view.eye[0], imp.position[1] - view.eye[1], imp.position[2] - view.eye[2]};
    const float d2     = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float       dir[2] = {0.0f, 1.0f};
    float       h2     = d[0] * d[0] + d[1] * d[1];
    // Seen from straight above or below there is no horizontal direction and (0, 1) stands.
    // MathRecipSqrt replaces h2 by the reciprocal of its root.
    if (h2 > 0.0f) {
        MathRecipSqrt(&h2);
        dir[0] = d[0] * h2, dir[1] = d[1] * h2;
    }
    const uint32_t     angle = ModelImpostorOctant(dir[0], dir[1]);
    ImpostorTargetSet& set   = Set(imp.targetSet);
    ASSERT(angle < set.numAngles && "angle < m_targetSetRef[targetId]->numAngles");
    ImpostorTarget& target = set.targets[angle];
    const bool      room   = RoomFor(target);
    const uint32_t  status = target.status;
    // Beyond the switch distance the impostor is still wanted only if its picture exists or a
    // sheet has room for it; otherwise the detailed model has to stay.
    const bool      want   = d2 >= switchDistSq && (room || status == IMP_STATUS_AVAILABLE);

    // The first Update starts at an end of the range, so an impostor that appears far away does
    // not fade in.
    if (imp.fade == -1) {
        imp.lastClock = clock;
        imp.fade      = want ? MODEL_IMPOSTOR_FADE_UNITS : 0;
    }
    // The fade moves by the clock time passed: a step of 16 takes 40 to 56, or back to 24. With
    // the flag set lastClock stands still as well, so the next Update without it counts the whole
    // gap.
    if (!(renderFlags & MODEL_RENDER_KEEP_DETAIL)) {
        const int32_t step = clock - imp.lastClock;
        imp.fade += want ? step : -step;
        imp.lastClock = clock;
        imp.fade      = std::min(std::max(imp.fade, 0), MODEL_IMPOSTOR_FADE_UNITS);
    }
    // Leaves before the request is counted and without writing *used, so the caller must
    // initialise *used.
    if ((renderFlags & MODEL_RENDER_IMPOSTOR_ONLY) && d2 < switchDistSq)
        return 0;
    // Requests are counted even when there is no room, as this is how Rebalance learns of views
    // that lack a picture. Three impostors asking for one view at the same clock give users = 3.
    if (!(renderFlags & MODEL_RENDER_KEEP_DETAIL) && (d2 >= switchDistSq || imp.fade != 0)) {
        if (target.lastUsed != clock) {
            target.lastUsed     = clock;
            target.users        = 0;
            target.greatestFade = 0;
        }
        ++target.users;
        target.greatestFade = std::max(target.greatestFade, imp.fade);
    }
    *used = 1;
    // A result of 0 with *used set means that the impostor counts as in use but has no picture to
    // draw this time.
    if (status == IMP_STATUS_NOT_AVAILABLE && !room)
        return 0;
    MakeQuad(imp);
    if (target.status == IMP_STATUS_NOT_AVAILABLE && AllocRect(imp.targetSet, angle))
        RenderPicture(imp.targetSet, angle);
    ASSERT(target.mtl && "mtl");
    // Material and texture transform are installed together, so the same material means that the
    // transform still fits.
    if (target.mtl == imp.currentMtl)
        return 1;
    GrModelSetSubmodelMaterial(imp.quad, 0, target.mtl);
    imp.currentMtl = target.mtl;
    // Maps the quad's 0 to 1 coordinates onto the inset rectangle. For u from 0.25 to 0.5 it reads
    // 0.256 to 0.494; v runs the other way, hence 1 - v0 and the negative scale.
    const float u0 = target.rect[0] + RECT_INSET, v0 = target.rect[1] + RECT_INSET;
    const float u1 = target.rect[2] - RECT_INSET, v1 = target.rect[3] - RECT_INSET;
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{u0, 1.0f - v0, 0.0f});
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{u1 - u0, -(v1 - v0), 1.0f});
    GrModelSetTextureTransform(imp.quad, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    return 1;
}

// Splits alpha between quad and model so that the two add up to it: 255 at half fade gives 127 for
// the quad and 128 for the model. Alpha must lie in 0 to 255 because both parts are cast to a
// byte.
uint32_t CModelImpostors::ApplyFade(uint32_t id, float alpha, uint8_t* modelAlpha) {
    Impostor&     imp = Get(id);
    const uint8_t q =
        static_cast<uint8_t>(alpha * static_cast<float>(imp.fade) / static_cast<float>(MODEL_IMPOSTOR_FADE_UNITS));
    *modelAlpha = static_cast<uint8_t>(alpha - static_cast<float>(q));
    if (q != imp.alpha && imp.quad) {
        imp.alpha             = q;
        const uint32_t colour = static_cast<uint32_t>(q) << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(imp.quad, 0, &colour);
    }
    // Becomes 1 only at full fade, when the quad has taken over the whole alpha.
    return imp.fade > MODEL_IMPOSTOR_FADE_UNITS - 1;
}

void CModelImpostors::Place(uint32_t id, const float facing[3][4], const float dir[2], const float* scale) {
    Impostor& imp = Get(id);
    float     rows[3][4];
    memcpy(rows, facing, sizeof(rows));
    // The fourth column holds the translation, so whatever facing carried there is replaced by the
    // impostor's position.
    for (int r = 0; r < 3; ++r)
        rows[r][3] = imp.position[r];
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    // The squared y part of dir is the blend weight between the two tilts. It loses the sign, so
    // the direction of the first tilt is turned separately below.
    const float w = dir[1] * dir[1];
    float       a[4];
    memcpy(a, imp.quatA, sizeof(a));
    if (dir[1] > 0.0f)
        a[1] = -a[1];
    float       q[4], tilt[3][4];
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    ModelQuatBlend(imp.quatB, a, w, q);
    ModelQuatToRows(q, zero, tilt);
    GrTransformMultiply(GR_TRANSFORM_WORLD, tilt[0], tilt[1], tilt[2]);
    if (*scale != 1.0f)
        GrTransformScale(GR_TRANSFORM_WORLD, *scale);
    MakeQuad(imp);
    // The quad takes the transform from the top of the stack, so this has to happen before the
    // pop.
    GrModelSetTransform(imp.quad, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// Takes space from the first sheet that can give it and returns false if none can. The rectangle
// has no picture yet: the caller must follow up with RenderPicture, as Update and Refresh assert a
// material on an available target.
bool CModelImpostors::AllocRect(uint32_t setId, uint32_t angle) {
    ImpostorTarget& t = Set(setId).targets[angle];
    ASSERT(t.status == IMP_STATUS_NOT_AVAILABLE &&
           "m_targetSetRef[id]->targets[angle].status == IMP_STATUS_NOT_AVAILABLE");
    const uint32_t dims[2] = {t.width, t.height};
    for (HGrTextureSheet sheet : m_freeSheets) {
        uint32_t   rect[4];
        HGrTexture tex = GrTextureSheetAlloc(sheet, dims, rect);
        if (!tex)
            continue;
        ASSERT(!t.renderTarget && "!impostor->renderTarget");
        t.renderTarget = tex;
        for (int k = 0; k < 4; ++k)
            t.rect[k] = static_cast<float>(rect[k]) / MODEL_IMPOSTOR_SHEET_SIDE;
        t.status = IMP_STATUS_AVAILABLE;
        ++m_pictures;
        m_dirty = 1;
        return true;
    }
    return false;
}

// Returns a view's space to its sheet. The sheet is not moved between the lists here, so callers
// run MoveRoomySheets afterwards.
void CModelImpostors::ReleaseRect(uint32_t setId, uint32_t angle) {
    ImpostorTarget& t = Set(setId).targets[angle];
    ASSERT(t.renderTarget && "m_targetSetRef[targetId]->targets[angle].renderTarget");
    ASSERT(m_pictures && "s_perfCounts[IMP_COUNTER_TARGETS]");
    ASSERT(m_dummyMtl && "s_dummyMtl");
    // Quads of this set go to the dummy material first, so that none goes on showing space that
    // may next hold another picture. The changed currentMtl also makes Update install material and
    // transform anew.
    for (auto& imp : m_impostors)
        if (imp->index && imp->targetSet == setId && imp->quad && imp->currentMtl != m_dummyMtl) {
            GrModelSetMaterial(imp->quad, m_dummyMtl);
            imp->currentMtl = m_dummyMtl;
        }
    Drop(t.mtl);
    Drop(t.renderTarget);
    t.status = IMP_STATUS_NOT_AVAILABLE;
    t.users  = 0;
    --m_pictures;
}

// Renders a temporary model of the set into the view's rectangle and makes the material that shows
// it. The target must hold a rectangle and no material. Transforms are pushed and popped, so the
// scene's own come back.
void CModelImpostors::RenderPicture(uint32_t setId, uint32_t angle) {
    ASSERT(setId != 0 && "targetId != 0");
    ImpostorTargetSet& set = Set(setId);
    ImpostorTarget&    t   = set.targets[angle];
    ASSERT(t.status != IMP_STATUS_NOT_AVAILABLE);

    const uint32_t flags = PICTURE_FLAGS | (set.options & MODEL_IMPOSTOR_OPTION);
    HModel         model = ModelCreateFromData(set.geom, set.skel, set.position, flags);
    ASSERT(model && "HModel");
    const float up[3] = {0.0f, 0.0f, -1.0f};
    ModelSetPosition(model, set.position, set.direction, up);
    ModelFromHandle(model)->PlaySequenceById(PICTURE_SEQUENCE, 2);

    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    // The device's viewport only cuts what is drawn; the projection spans the
    // whole sheet. The picture's projection is mapped from clip space onto its
    // own rectangle so that it lands inside the cut.
    const GrRect clipSpace{-1.0f, -1.0f, 1.0f, 1.0f};
    // Turns sheet fractions into clip space: a rectangle from 0.25 to 0.5 becomes -0.5 to 0.
    const GrRect place{2.0f * t.rect[0] - 1.0f, 2.0f * t.rect[1] - 1.0f, 2.0f * t.rect[2] - 1.0f,
                       2.0f * t.rect[3] - 1.0f};
    const float  offset[2] = {0.0f, 0.0f}, unit[2] = {1.0f, 1.0f};
    GrTransformMapRect(GR_TRANSFORM_PROJECTION, &clipSpace, &place, offset, unit, true);
    const GrRect window{set.window[0], set.window[1], set.window[2], set.window[3]};
    GrTransformFrustum(GR_TRANSFORM_PROJECTION, &window, set.depth);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{t.camera[0], t.camera[1], t.camera[2]},
                      GrVec3{set.position[0], set.position[1], set.position[2] - CAMERA_LIFT},
                      GrVec3{0.0f, 0.0f, -1.0f});

    // The array is a member so that its storage is reused; it is emptied again at the end, before
    // the model is closed.
    m_modelArray.SetCount(0);
    ModelPrepareRender(model, 0.0f, &m_modelArray, 0);
    ASSERT(m_modelArray.Count() > 0 && "s_modelArray.Count() > 0");
    GrModelArrayCaptureTransforms(m_modelArray.Count(), m_modelArray.Ptr());

    ASSERT(t.renderTarget && "tex");
    GrDeviceSetRenderTarget(nullptr, t.renderTarget, 1);
    // The scene's fog is set aside, because the picture is kept and shown later under other
    // conditions.
    GrDevicePushFog(nullptr);
    GrDeviceSetFog(nullptr, 0, 0.0f, 0.0f);
    GrDeviceSetHaze(nullptr, 0.0f, 0.0f);
    const uint32_t debugMode = GrDeviceGetDebugMode(nullptr);
    if (debugMode != 1)
        GrDeviceSetDebugMode(nullptr, 0);
    // Set before the clear, since the rest of the sheet holds other pictures.
    GrDeviceSetViewport(nullptr, t.rect);
    GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0);
    // The picture pass of effect 2 is drawn only where the effects file has
    // it: a key the file lacks gives the error material, which would paint
    // over the whole picture.
    uint8_t ids[MODEL_EFFECT_IDS];
    // The key is tested on a copy of the ids, so the model stays unchanged if the effect cannot be
    // used.
    memcpy(ids, ModelFromHandle(model)->m_effectIds, sizeof(ids));
    ModelEffectIdsInsert(ids, PICTURE_EFFECT);
    const bool programs = (Caps() & GR_CAPS_PS_11) != 0 && ModelEffectsHasKey(set.geom, ModelEffectIdsKey(ids));
    if (set.binaryOnly) {
        if (programs)
            ModelAddEffect(model, PICTURE_EFFECT);
        GrDeviceRenderModels(nullptr, m_modelArray.Count(), m_modelArray.Ptr(), 0);
        GrDeviceFlush(nullptr);
    } else {
        // Layered geometry is drawn first with its own effects, then once more with the added one.
        // The flush finishes the first pass before ModelAddEffect changes the model.
        GrDeviceRenderModels(nullptr, m_modelArray.Count(), m_modelArray.Ptr(), 0);
        GrDeviceFlush(nullptr);
        if (programs) {
            ModelAddEffect(model, PICTURE_EFFECT);
            GrDeviceRenderModels(nullptr, m_modelArray.Count(), m_modelArray.Ptr(), 0);
            GrDeviceFlush(nullptr);
        }
    }
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    // The viewport is not saved beforehand: afterwards it covers the whole target, whatever it was
    // before.
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    GrDeviceSetViewport(nullptr, whole);
    GrDevicePopFog(nullptr);
    if (debugMode != 1)
        GrDeviceSetDebugMode(nullptr, debugMode);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    m_modelArray.SetCount(0);
    HandleClose(model);

    ASSERT(!t.mtl && "!m_targetSetRef[targetId]->targets[angle].mtl");
    // The picture is read through the quad's texture transform 0: its
    // rectangle of the sheet.
    const uint32_t transformMap[1] = {0};
    t.mtl = GrMaterialCreateFromData(sizeof(MODEL_AMAT_IMPOSTOR_PICTURE), MODEL_AMAT_IMPOSTOR_PICTURE, 1,
                                     &t.renderTarget, 1, transformMap, 0x40);
}

// Keeps full sheets out of the list that is searched for room. Handles only change lists, so
// ownership stays with the manager.
void CModelImpostors::MoveFullSheets() {
    for (auto it = m_freeSheets.begin(); it != m_freeSheets.end();) {
        ASSERT(*it && "(*curr).sheet");
        if (GrTextureSheetIsFull(*it)) {
            m_fullSheets.push_back(*it);
            it = m_freeSheets.erase(it);
        } else {
            ++it;
        }
    }
}

void CModelImpostors::MoveRoomySheets() {
    for (auto it = m_fullSheets.begin(); it != m_fullSheets.end();) {
        ASSERT(*it && "(*curr).sheet");
        if (!GrTextureSheetIsFull(*it)) {
            m_freeSheets.push_back(*it);
            it = m_fullSheets.erase(it);
        } else {
            ++it;
        }
    }
}

// Renders the existing pictures again after a device change. Views keep their rectangles; only
// material and contents are new. If the capabilities are gone, everything is released and the
// manager is switched off.
void CModelImpostors::Refresh() {
    if (!(Caps() & MODEL_IMPOSTOR_CAPS)) {
        Release();
        return;
    }
    if (m_enabled && m_freeSheets.empty() && m_fullSheets.empty())
        CreateSheets();
    for (uint32_t id = 1; id < m_targetSetRef.size(); ++id)
        for (uint32_t a = 0; a < MODEL_IMPOSTOR_ANGLES; ++a) {
            ImpostorTarget& t = m_targetSetRef[id]->targets[a];
            if (t.status == IMP_STATUS_NOT_AVAILABLE)
                continue;
            ASSERT(t.mtl && "m_targetSetRef[id]->targets[angle].mtl");
            // RenderPicture asserts that there is no material, so the old one goes first.
            HandleClose(t.mtl);
            t.mtl = nullptr;
            RenderPicture(id, a);
        }
}

// Gives space to the views most asked for. It releases unwanted pictures and, if demand is still
// greater than the number of pictures, moves one rectangle to a view that lacks it.
void CModelImpostors::Rebalance(int32_t clock) {
    struct Entry {
        uint32_t priority, set, angle;
    };
    std::vector<Entry> entries;
    for (uint32_t id = 0; id < m_targetSetRef.size(); ++id) {
        const ImpostorTargetSet& set = *m_targetSetRef[id];
        ASSERT(set.numAngles == MODEL_IMPOSTOR_ANGLES && "(*imp)->numAngles == MODEL_IMPOSTOR_ANGLES");
        for (uint32_t a = 0; a < MODEL_IMPOSTOR_ANGLES; ++a) {
            const ImpostorTarget& t = set.targets[a];
            // Only requests made at this very clock count, so Service must run after the Updates
            // and with the same clock value.
            entries.push_back({t.lastUsed == clock && set.count ? t.users : 0, id, a});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.priority > y.priority; });
    // Index of the last entry that would have a picture if the most wanted views held them all. It
    // is fixed here, although m_pictures falls during the releases below.
    const int32_t k = static_cast<int32_t>(m_pictures) - 1;
    auto    holds   = [&](const Entry& e) { return m_targetSetRef[e.set]->targets[e.angle].renderTarget != nullptr; };
    int32_t end     = static_cast<int32_t>(entries.size()) - 1;
    // With four pictures k is 3. For priorities 9, 7, 5, 3, 2, 0, 0 the loop releases what entries
    // 6 and 5 hold and stops at entry 4.
    for (; end > k; --end) {
        if (entries[end].priority)
            break;
        if (holds(entries[end]))
            ReleaseRect(entries[end].set, entries[end].angle);
    }
    MoveRoomySheets();
    // If end reached k, no view past the cut was asked for and the releases are enough. With fewer
    // than two pictures nothing is exchanged.
    if (end == k || k < 1)
        return;
    for (int32_t j = 0; j < k; ++j) {
        const Entry& want = entries[j];
        if (!want.set || holds(want))
            continue;
        // Takes space from the least wanted holder first. One release may not leave a rectangle of
        // the right size, so it goes on until AllocRect succeeds; after one new picture the work
        // ends, which limits the cost of a call.
        for (int32_t e = end; e > k; --e) {
            if (!holds(entries[e]))
                continue;
            ReleaseRect(entries[e].set, entries[e].angle);
            MoveRoomySheets();
            if (AllocRect(want.set, want.angle)) {
                RenderPicture(want.set, want.angle);
                MoveFullSheets();
                return;
            }
        }
        return;
    }
}

void CModelImpostors::Service(int32_t clock) {
    if (!m_enabled)
        return;
    const uint32_t frames = GrDeviceGetFrameCount(nullptr);
    // Checked ahead of the interval, so pictures are renewed on the first call after the change.
    if (frames != m_frameCount) {
        m_frameCount = frames;
        Refresh();
    }
    if (clock <= m_lastService + MODEL_IMPOSTOR_SERVICE_UNITS)
        return;
    m_lastService = clock;
    if (!m_dirty)
        return;
    MoveFullSheets();
    MoveRoomySheets();
    // The smallest size ModelImpostorPictureSize gives. If even one sheet can take it, nothing is
    // redistributed.
    const uint32_t small[2] = {32, 32};
    for (HGrTextureSheet sheet : m_freeSheets)
        if (GrTextureSheetCanFit(sheet, small)) {
            m_dirty = 0;
            return;
        }
    Rebalance(clock);
    m_dirty = 0;
}

}  // namespace

// --- Interface ------------------------------------------------------------------------

uint32_t ModelImpostorOctant(float x, float y) {
    // Input is the direction from eye to object, and the result is the CAMERA_DIR index on the
    // opposite side: (0.9, 0.4) gives 3, whose camera stands at negative x and y. Equal sizes
    // count as not wide, so (1, 1) gives 2. AcquireSet uses the same split for the facing.
    const bool wide = std::fabs(x) > std::fabs(y);
    if (y > 0.0f)
        return x >= 0.0f ? (wide ? 3 : 2) : (wide ? 0 : 1);
    return x < 0.0f ? (wide ? 7 : 6) : (wide ? 4 : 5);
}

void ModelImpostorPictureSize(const ModelCylinderRecord& c, uint32_t dims[2]) {
    // Small objects get 32 by 32. Otherwise radius 100 with height 40 gives 64 by 32, radius 20
    // with height 100 gives 32 by 64, and radius 30 with height 100 stays at 64 by 64.
    const float r = c.radius, h = std::fabs(c.top - c.bottom);
    dims[0] = dims[1] = 64;
    if (r <= 45.0f && h <= 90.0f) {
        dims[0] = dims[1] = 32;
    } else if (r > 2.0f * h) {
        dims[1] = 32;
    } else if (h > 4.0f * r) {
        dims[0] = 32;
    }
}

void ModelImpostorsCreate() { s_impostors.Create(); }

void ModelImpostorsRelease() { s_impostors.Release(); }

uint32_t ModelImpostorsEnabled() { return s_impostors.m_enabled; }

uint32_t ModelImpostorCreate(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3],
                             const float forward[3], const float up[3], uint32_t angles, uint32_t options) {
    return s_impostors.CreateImpostor(geom, skel, position, forward, up, angles, options);
}

// Id 0 is accepted here and in ModelImpostorSetPosition and does nothing; the other calls that
// take an id assert that it is not 0.
void ModelImpostorDestroy(uint32_t impostorId) {
    if (impostorId)
        s_impostors.Destroy(impostorId);
}

void ModelImpostorSetPosition(uint32_t impostorId, const float position[3], const float forward[3], const float up[3]) {
    if (impostorId)
        s_impostors.SetPosition(impostorId, position, forward, up);
}

uint32_t ModelImpostorUpdate(uint32_t impostorId, const ModelView& view, float switchDistSq, int32_t clock,
                             uint32_t renderFlags, uint32_t* used) {
    return s_impostors.Update(impostorId, view, switchDistSq, clock, renderFlags, used);
}

int32_t ModelImpostorGetFade(uint32_t impostorId) { return s_impostors.Get(impostorId).fade; }

// The handle still belongs to the impostor, so callers must not close it. It is null after a
// release until Update or Place builds the quad again.
HGrModel ModelImpostorGetModel(uint32_t impostorId) { return s_impostors.Get(impostorId).quad; }

void ModelImpostorPlace(uint32_t impostorId, const float facing[3][4], const float dir[2], const float* scale) {
    s_impostors.Place(impostorId, facing, dir, scale);
}

uint32_t ModelImpostorApplyFade(uint32_t impostorId, float alpha, uint8_t* modelAlpha) {
    return s_impostors.ApplyFade(impostorId, alpha, modelAlpha);
}

void ModelImpostorsService(int32_t clock) { s_impostors.Service(clock); }

uint32_t ModelImpostorGetTargetSet(uint32_t impostorId) { return s_impostors.Get(impostorId).targetSet; }

uint32_t ModelImpostorGetPictureCount() { return s_impostors.m_pictures; }
