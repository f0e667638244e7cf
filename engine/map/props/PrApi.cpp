// The props collection: placement into the partition, the identifier,
// colour and texture-callback tables, the per-frame gathering of the visible
// props, the lazy creation of their models and the builders' exports.
#include "engine/map/props/PrPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/sight/Sight.h"
#include "engine/model/ModelObject.h"
#include "engine/services/postproc/PostProc.h"

#include <cmath>
#include <new>

using namespace IProps;

namespace {

constexpr float    PROPS_RANGE_STEP = 21504.0f;
constexpr float    PROPS_RANGE_MAX = 36864.0f;
constexpr float    PROPS_DEFAULT_RADIUS = 200.0f;
// A cell spans 16 tiles of 96 units, 1536 units a side. GatherCells reaches the same 16 by
// shifting tile numbers right by PROPS_GATHER_LEVEL + 1, so these two constants must change
// together.
constexpr uint32_t PROPS_CELL_TILES = 16;
constexpr uint32_t PROPS_GATHER_LEVEL = 3;
constexpr float    PROPS_TILE = 96.0f;
constexpr uint32_t PROPS_VIS_ORIGIN_CHUNKS = 12;
constexpr uint32_t PROPS_VIS_MODE_NORMAL = 6;
constexpr uint32_t PROPS_BLIT_TEXTURES = 6;
constexpr uint32_t PROPS_MODEL_FLAG_40 = 0x40;
constexpr uint32_t PROPS_RENDER_LAYER = 3;

// Process state: the range multiplier and the map's cube samples (set
// before maps load).
uint32_t         s_detail = 1;
// While this is null, slot 4 of a new model's blit textures stays empty.
PropsCubeMapProc s_cubeMap = nullptr;

// Folds the bit patterns of the five floats together. The result does not depend on their order,
// so different sets can share a key; it only speeds up the search in PropsSetColorAdjust, where
// memcmp decides.
uint32_t ColorKey(const float values[5]) {
    uint32_t key = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        uint32_t word;
        memcpy(&word, &values[i], 4);
        key ^= word;
    }
    return key;
}

// The radius is recorded for every prop, but one that is always visible stays out of the
// partition, since PropsSetView appends it to both lists by itself.
void Place(MapProps* props, Prop* prop, float radius) {
    prop->radius = radius;
    if (prop->flags & PROP_FLAG_ALWAYS_VISIBLE)
        return;
    const float centre[2] = {prop->position.x, prop->position.y};
    props->partition.PlaceTagCircle(prop, centre, radius);
}

// Props with the same model name, compared without case, share one record. The table owns it until
// PropsDestroy, so cylinder, flags and refusal learned through one prop hold for the others.
ModelData* FindModelData(MapProps* props, const wchar_t* name) {
    ModelData* data = props->models.Find(CHashKeyStrI(name));
    if (data)
        return data;
    data = new ModelData;
    data->name = name;
    props->models.Add(data, StrHashI(name));
    return data;
}

// Files named by a downloaded map load only from the data archive; a model
// name refused once is not tried again.
bool ModelNameAllowed(ModelData* data) {
    // The flag sits on the shared record, so a refused name is logged once and not once per prop
    // or frame.
    if (data->flags & MODEL_DATA_REFUSED)
        return false;
    if (ExtractArchiveFileId(data->name.c_str(), nullptr))
        return true;
    data->flags |= MODEL_DATA_REFUSED;
    LogMsg(2, "Props: a model name that is not an archive file is not loaded");
    return false;
}

// Tries texture 2 first and falls back to texture 1, with *second telling which one was found. The
// caller owns the handle in *texture and must close it; the alternate is closed here.
void TakeTexture(HModel model, HGrTexture* texture, uint32_t* second) {
    HGrTexture alt = nullptr;
    *second = 1;
    ModelGetTexture(model, 2, texture, &alt);
    HandleCloseSafe(alt);
    if (!*texture) {
        *second = 0;
        ModelGetTexture(model, 1, texture, &alt);
        HandleCloseSafe(alt);
    }
}

// Needs a live model. It runs when the model is created and again when a setter changes the prop's
// entry.
void ApplyTextureCallback(MapProps* props, Prop* prop) {
    HGrTexture texture = nullptr;
    uint32_t   second = 0;
    TakeTexture(prop->model, &texture, &second);
    if (!texture)
        return;
    // A callback wins over a colour adjustment when the prop has both. Index 0 means none in
    // either table, because PropsCreate puts an empty entry there.
    if (prop->textureCallback) {
        const TextureCallback& cb = props->textureCallbacks[prop->textureCallback];
        ModelUpdateBlitTexture(prop->model, second ? 2 : 1);
        cb.callback(texture, cb.user, second);
    } else if (prop->colorAdjust) {
        const float* v = props->colorAdjusts[prop->colorAdjust].values;
        GrTextureAdjustColor(texture, v[0], v[1], v[2], v[3], v[4]);
    }
    // Our handle goes as soon as the callback returns, so a callback that keeps the texture needs
    // a handle of its own.
    HandleClose(texture);
}

HGrTexture Duplicate(HGrTexture texture) {
    return texture ? reinterpret_cast<HGrTexture>(HandleDuplicate(texture)) : nullptr;
}

// The visible cells of the partition around the eye: 1 seen in the view, 2 in
// the reflection, 3 both.
void GatherCells(MapProps* props, const MathVec3& eye, uint32_t radius,
                 TArray<std::pair<PartitionCell*, uint32_t>>* cells) {
    const PartRect& b = props->bounds;
    // An eye outside the map is pulled to its edge, so that the tile numbers below do not turn
    // negative.
    float           x = std::min(std::max(eye.x, b.x0), b.x1 - 1);
    float           y = std::min(std::max(eye.y, b.y0), b.y1 - 1);
    int32_t         tx = (int32_t)floorf((x - b.x0) / PROPS_TILE);
    // Rows are counted downward from the upper edge b.y1, so row 0 has the greatest y, while
    // columns grow with x.
    int32_t         ty = (int32_t)floorf((b.y1 - y) / PROPS_TILE);
    // From tiles to partition cells: an eye 5000 units right of b.x0 is in tile 52 and so in cell
    // column 3.
    int32_t         cx = tx >> (PROPS_GATHER_LEVEL + 1), cy = ty >> (PROPS_GATHER_LEVEL + 1);
    // The cap keeps cx + r and cy + r far from signed overflow, whatever radius is asked for.
    int32_t         r = (int32_t)std::min<uint32_t>(radius, 1024);
    int32_t         x0 = std::max(cx - r, 0), y0 = std::max(cy - r, 0);
    int32_t         x1 = std::min(cx + r, (int32_t)props->partition.DimsX());
    int32_t         y1 = std::min(cy + r, (int32_t)props->partition.DimsY());
    const uint32_t* maps[2] = {MapVisGetLevel(0, PROPS_GATHER_LEVEL, nullptr),
                               MapVisGetLevel(1, PROPS_GATHER_LEVEL, nullptr)};
    const int32_t   side = (int32_t)(MAP_VIS_CX >> PROPS_GATHER_LEVEL);
    // Each bitmap row is padded to whole 32-bit words; a side of 48 cells would take two.
    const int32_t   rowWords = (side + 31) / 32;
    const int32_t   perChunk = 32 >> (PROPS_GATHER_LEVEL + 1);
    // The bitmap follows the eye: its first column lies twelve chunks before the eye's chunk, at
    // two cells per chunk. For tile 52 the chunk is 1 and ox is (1 - 12) * 2 = -22, so cell column
    // 3 reads bitmap column 25.
    const int32_t   ox = (tx / 32 - (int32_t)PROPS_VIS_ORIGIN_CHUNKS) * perChunk;
    const int32_t   oy = (ty / 32 - (int32_t)PROPS_VIS_ORIGIN_CHUNKS) * perChunk;
    for (int32_t j = y0; j < y1; ++j) {
        for (int32_t i = x0; i < x1; ++i) {
            int32_t  bx = i - ox, by = j - oy;
            uint32_t seen = 0;
            // Cells beyond the bitmap's edge count as unseen, and so does a whole view whose map
            // is null.
            if (bx >= 0 && by >= 0 && bx < side && by < side) {
                for (uint32_t t = 0; t < 2; ++t) {
                    if (maps[t] && (maps[t][by * rowWords + (bx >> 5)] >> (bx & 31) & 1))
                        seen |= 1u << t;
                }
            }
            PartitionCell* cell = props->partition.Cell((uint32_t)i, (uint32_t)j);
            if (seen && cell->tags.Head())
                cells->Add({cell, seen});
        }
    }
}

}  // namespace

namespace IProps {

Prop* PropAt(const MapProps* props, uint32_t index) {
    ASSERT(props && "props");
    ASSERT(index < props->propArray.Count() && "index < props->propArray.Count()");
    return props->propArray[index];
}

Prop* PropAdd(MapProps* props, const wchar_t* modelName, const MathVec3& position, const MathVec3& forward,
              const MathVec3& up, float scale, float radius, uint32_t flags) {
    // Built in place inside the pool, so delete must not be used on a prop. PropsDestroy calls the
    // destructor by hand and then frees the pool as a whole.
    Prop* prop = new (props->pool.Alloc(sizeof(Prop), "IProps::Prop")) Prop();
    PartitionRecordInit(&prop->part);
    // gatherStamp starts at 0 and counts up, so this value marks the prop as not yet gathered by
    // either list.
    prop->mainStamp = prop->reflectionStamp = 0xFFFFFFFF;
    // Taken before the prop is added, which makes it the prop's position in propArray, the index
    // the public calls use.
    prop->index = props->propArray.Count();
    prop->position = position;
    prop->forward = forward;
    prop->up = up;
    prop->scale = scale;
    prop->modelData = FindModelData(props, modelName);
    prop->opacity = 1.0f;
    // The same value as FADE_HOLD in PrAnimate.cpp: a new prop starts opaque with the full delay
    // before it can fade.
    prop->fadeTimer = 1.5f;
    prop->flags = flags;
    // Without a radius from the caller, the shared cylinder is used if it is known by now: a model
    // radius of 80 at scale 1.5 gives 120. Failing that, the default stands in until
    // PropCreateModel places the prop again.
    if (radius == 0)
        radius = prop->modelData->radius * scale;
    if (radius == 0)
        radius = PROPS_DEFAULT_RADIUS;
    props->propArray.Add(prop);
    if (flags & PROP_FLAG_ALWAYS_VISIBLE)
        props->alwaysVisible.Add(prop);
    Place(props, prop, radius);
    return prop;
}

// The drawing passes call this for a prop as long as it has no model, so each early return here
// means another attempt in a later pass.
void PropCreateModel(MapProps* props, Prop* prop) {
    ASSERT(prop->modelData && "prop->modelData");
    ModelData* data = prop->modelData;
    if (!ModelNameAllowed(data))
        return;
    // Every handle put in this array belongs to this function, and slots left null mean no
    // texture. That is why the cube map and the post-processing target are duplicated first.
    HGrTexture blit[PROPS_BLIT_TEXTURES] = {};
    if (prop->textureName && ExtractArchiveFileId(prop->textureName, nullptr))
        blit[3] = GrTextureLoad(prop->textureName, 0);
    if ((prop->flags & PROP_FLAG_CUBE_MAP) && s_cubeMap)
        if (HGrTextureCube cube = s_cubeMap(prop->position))
            blit[4] = reinterpret_cast<HGrTexture>(HandleDuplicate(cube));
    if (prop->flags & PROP_FLAG_POST_PROCESS)
        blit[5] = Duplicate(PostProcGetTargetTexture(3));
    const float pos[3] = {prop->position.x, prop->position.y, prop->position.z};
    prop->model = ModelCreate(data->name.c_str(), pos, (prop->flags & PROP_FLAG_MODEL_40) ? PROPS_MODEL_FLAG_40 : 0,
                              blit);
    // Runs before the result is checked, so the textures are released even when no model was made.
    for (HGrTexture t : blit)
        HandleCloseSafe(t);
    if (!prop->model)
        return;
    // Starts the sequence that PropsPlaySequence stored while the prop had no model.
    ModelPlaySequence(prop->model, prop->sequence[0], prop->sequence[1]);
    if (prop->textureCallback || prop->colorAdjust)
        ApplyTextureCallback(props, prop);
    // The first model created under a name fills in the cylinder for all props that share the
    // record. With the flag set, later props skip the query and values already there are kept.
    if (!(data->flags & MODEL_DATA_CYLINDER)) {
        ModelGetCylinder(prop->model, 0, &data->radius, &data->top, &data->bottom);
        data->flags |= MODEL_DATA_CYLINDER;
        if (ModelGetFileFlags(prop->model) & 0x40)
            data->flags |= MODEL_DATA_NO_FADE;
    }
    const float fwd[3] = {prop->forward.x, prop->forward.y, prop->forward.z};
    const float up[3] = {prop->up.x, prop->up.y, prop->up.z};
    ModelSetPosition(prop->model, pos, fwd, up);
    if (prop->scale != 1.0f)
        ModelSetScale(prop->model, prop->scale);
    // The first placement may have used a guessed radius, so the prop is placed again with the
    // model's own. This happens while a pass walks its list; the lists stay as they are until the
    // next PropsSetView.
    if (!(prop->flags & PROP_FLAG_ALWAYS_VISIBLE))
        Place(props, prop, data->radius * prop->scale);
    ModelSetRenderLayer(prop->model, PROPS_RENDER_LAYER);
}

// Takes a block of zero-terminated strings closed by an empty one and notes where each begins. The
// names "ab" and "cde" give offsets 0 and 3. A null block leaves the index empty, so NameAt then
// returns null for any number.
void NameIndexBuild(const wchar_t* names, TArray<uint32_t>* index) {
    ASSERT(!index->Count() && "!m_charIndex.Count()");
    if (!names)
        return;
    uint32_t at = 0;
    while (names[at]) {
        index->Add(at);
        at += StrLen(names + at) + 1;
    }
}

const wchar_t* NameAt(const wchar_t* names, const TArray<uint32_t>& index, uint32_t i) {
    return i < index.Count() ? names + index[i] : nullptr;
}

}  // namespace IProps

MapProps* PropsCreate(const float rect[4]) {
    MapProps* props = new MapProps;
    props->ids.Initialize(HASH_OFFSET(IdEntry, link));
    props->models.Initialize(HASH_OFFSET(ModelData, link));
    // These empty entries occupy index 0 of both tables, which lets 0 on a prop mean none. The
    // searches in the setters start at 1 for that reason.
    props->colorAdjusts.Add(ColorAdjust{});
    props->textureCallbacks.Add(TextureCallback{});
    // Fixed here for the collection's lifetime: detail 1 gives 21504, and detail 2 would give
    // 43008 but is cut to 36864.
    props->viewRange = std::min((float)s_detail * PROPS_RANGE_STEP, PROPS_RANGE_MAX);
    props->fadeOff = 0;
    props->visMode = PROPS_VIS_MODE_NORMAL;
    props->bounds = {rect[0], rect[1], rect[2], rect[3]};
    props->partition.Create(props->bounds, PROPS_CELL_TILES);
    // Tells the partition where its record lies inside a Prop, so a tag's owner must always be a
    // Prop pointer. PropsSetView casts it back.
    props->partition.SetRecordOffset((uint32_t)offsetof(Prop, part));
    props->gatherStamp = 0;
    props->updateCounter = 1;
    props->postTexture = nullptr;
    props->viewDistance = 0;
    props->eye = props->toTarget = props->viewDir = {0, 0, 0};
    return props;
}

// The order matters. Tags leave the partition before it is destroyed, destructors run before the
// pool gives up their memory, and the shared model records go last because props point at them.
void PropsDestroy(MapProps* props) {
    ASSERT(props && "props");
    for (Prop* prop : props->propArray) {
        HandleCloseSafe(prop->model);
        MemFree(prop->textureName);
        if (!(prop->flags & PROP_FLAG_ALWAYS_VISIBLE))
            props->partition.RemoveTag(prop);
        prop->~Prop();
    }
    props->partition.Destroy();
    props->pool.FreeAll();
    for (IdEntry* entry : props->idEntries) {
        // Taken out of the table first, so that the table holds no link into a deleted entry.
        props->ids.Unlink(entry);
        delete entry;
    }
    props->models.DeleteAll();
    delete props;
}

// Zero counts as 1. Only collections created afterwards see the change, since PropsCreate works
// out the range once.
void PropsSetDetail(uint32_t detail) { s_detail = detail ? detail : 1; }

void PropsSetCubeMapProc(PropsCubeMapProc proc) { s_cubeMap = proc; }

void PropsEnableFade(MapProps* props, bool enable) {
    ASSERT(props && "props");
    props->fadeOff = enable ? 0 : 1;
}

uint32_t PropsGetCount(const MapProps* props) {
    ASSERT(props && "props");
    return props->propArray.Count();
}

uint32_t PropsFindIndex(const MapProps* props, uint32_t id) {
    ASSERT(props && "props");
    const IdEntry* entry = props->ids.Find(id);
    return entry ? entry->propIndex : PROPS_NO_INDEX;
}

// Null until the model exists, so a prop that has not been drawn yet, or whose name was refused,
// reports no name.
const wchar_t* PropsGetModelName(const MapProps* props, uint32_t index) {
    const Prop* prop = PropAt(props, index);
    return prop->model && prop->modelData ? prop->modelData->name.c_str() : nullptr;
}

// Hands out a duplicate that the caller must close; the prop keeps its own handle.
HModel PropsGetModel(const MapProps* props, uint32_t index) {
    const Prop* prop = PropAt(props, index);
    return prop->model ? reinterpret_cast<HModel>(HandleDuplicate(prop->model)) : nullptr;
}

void PropsUpdateBlitTexture(MapProps* props, uint32_t index, uint32_t blitTexId) {
    Prop* prop = PropAt(props, index);
    if (prop->model)
        ModelUpdateBlitTexture(prop->model, blitTexId);
}

// Stored on the prop even without a model, so that PropCreateModel can start it later.
void PropsPlaySequence(MapProps* props, uint32_t index, uint32_t id, uint32_t mode) {
    Prop* prop = PropAt(props, index);
    prop->sequence[0] = id;
    prop->sequence[1] = mode;
    if (prop->model)
        ModelPlaySequence(prop->model, id, mode);
}

// Props with bitwise equal values share one table entry. A new set is added at the end, so indices
// already stored on props stay valid.
void PropsSetColorAdjust(MapProps* props, uint32_t index, const float values[5]) {
    Prop*    prop = PropAt(props, index);
    uint32_t key = ColorKey(values);
    uint32_t found = 0;
    for (uint32_t i = 1; i < props->colorAdjusts.Count() && !found; ++i) {
        const ColorAdjust& c = props->colorAdjusts[i];
        if (c.key == key && !memcmp(c.values, values, sizeof(c.values)))
            found = i;
    }
    if (!found) {
        ColorAdjust c;
        c.key = key;
        memcpy(c.values, values, sizeof(c.values));
        found = props->colorAdjusts.Add(c);
    }
    // Setting the same values again stops here, so the texture is not adjusted a second time.
    if (found == prop->colorAdjust)
        return;
    prop->colorAdjust = (uint16_t)found;
    if (prop->model)
        ApplyTextureCallback(props, prop);
}

void PropsSetTextureCallback(MapProps* props, uint32_t index, PropsTextureProc callback, uintptr_t user) {
    Prop*    prop = PropAt(props, index);
    uint32_t found = 0;
    if (callback) {
        for (uint32_t i = 1; i < props->textureCallbacks.Count() && !found; ++i) {
            if (props->textureCallbacks[i].callback == callback)
                found = i;
        }
        if (!found)
            found = props->textureCallbacks.Add({callback, user});
    }
    // A null callback leaves found at 0, which returns the prop to the empty entry without
    // touching its model.
    prop->textureCallback = (uint16_t)found;
    if (prop->model && found)
        ApplyTextureCallback(props, prop);
}

// Steps from 6 to 0 and then up by one, so seven calls lead back to the starting mode.
void PropsCycleVisMode(MapProps* props) {
    ASSERT(props && "props");
    if (props->visMode > PROPS_VIS_MODE_NORMAL)
        ASSERT_NO_CASE(props->visMode);
    props->visMode = props->visMode == PROPS_VIS_MODE_NORMAL ? 0 : props->visMode + 1;
}

uint32_t PropsGetVisMode(const MapProps* props) {
    ASSERT(props && "props");
    return props->visMode;
}

// Must run before PropsRender for a new view, as it sets the eye, direction and distance used by
// the fade and rebuilds both visible lists.
void PropsSetView(MapProps* props, const MathVec3& eye, const MathVec3& target, float range) {
    ASSERT(props && "props");
    props->eye = eye;
    props->toTarget = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    const MathVec3& d = props->toTarget;
    props->viewDistance = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
    // An eye on its target gives a zero vector instead of a division by zero, and Blocked then
    // treats nothing as standing between them.
    props->viewDir = props->viewDistance > 0 ? MathVec3{d.x / props->viewDistance, d.y / props->viewDistance,
                                                         d.z / props->viewDistance}
                                             : MathVec3{0, 0, 0};
    float    cellsPerUnit = 1.0f / (PROPS_TILE * PROPS_CELL_TILES);
    // Range becomes a radius in cells, rounded up so that a partly covered cell still counts: 5000
    // units over 1536 is about 3.26 and gives 4.
    uint32_t radius = MathFloatToUnsignedCeil(cellsPerUnit * std::min(props->viewRange, range));
    TArray<std::pair<PartitionCell*, uint32_t>> cells;
    GatherCells(props, eye, radius, &cells);
    // A prop can have tags in several cells. Comparing its stamp with this gather's number adds it
    // once per list, with no need to clear marks between gathers.
    uint32_t stamp = ++props->gatherStamp;
    props->mainList.SetCount(0);
    props->reflectionList.SetCount(0);
    for (const auto& cell : cells) {
        for (IPartition::Tag* tag = cell.first->tags.Head(); tag; tag = cell.first->tags.Next(tag)) {
            Prop* prop = (Prop*)tag->owner;
            if ((cell.second & 1) && prop->mainStamp != stamp) {
                prop->mainStamp = stamp;
                props->mainList.Add(prop);
            }
            if ((cell.second & 2) && prop->reflectionStamp != stamp) {
                prop->reflectionStamp = stamp;
                props->reflectionList.Add(prop);
            }
        }
    }
    // These props have no tags in the partition, so appending them without looking at stamps
    // cannot list them twice.
    if (props->alwaysVisible.Count()) {
        props->mainList.Append(props->alwaysVisible.Ptr(), props->alwaysVisible.Count());
        props->reflectionList.Append(props->alwaysVisible.Ptr(), props->alwaysVisible.Count());
    }
}

// Appends to whatever the caller's array already holds.
void PropsGetVisible(const MapProps* props, bool reflection, TArray<uint32_t>* indices) {
    ASSERT(props && "props");
    for (const Prop* prop : reflection ? props->reflectionList : props->mainList)
        indices->Add(prop->index);
}

// The pointer leads into the collection's own array, so the caller must not free it or use it
// after PropsDestroy.
const uint16_t* PropsGetLayerProps(const MapProps* props, uint32_t* count) {
    ASSERT(props && "props");
    ASSERT(count && "count");
    *count = props->layerProps.Count();
    return props->layerProps.Ptr();
}

void PropsGetCollision(const MapProps* props, TArray<PropCollisionPoint>* points, TArray<MathVec2>* portals) {
    ASSERT(points && portals);
    points->Append(props->collisionPoints.Ptr(), props->collisionPoints.Count());
    portals->Append(props->portalPoints.Ptr(), props->portalPoints.Count());
}

void PropsExportPlacements(const MapProps* props, std::vector<SightPropRecord>* records) {
    ASSERT(props && "props");
    for (const Prop* prop : props->propArray) {
        SightPropRecord r;
        r.model = prop->modelData->name;
        memcpy(r.position, &prop->position, sizeof(r.position));
        memcpy(r.forward, &prop->forward, sizeof(r.forward));
        memcpy(r.up, &prop->up, sizeof(r.up));
        r.scale = prop->scale;
        // An id of -1 marks a prop without an identifier entry.
        r.id = prop->idEntry ? (int32_t)prop->idEntry->id : -1;
        r.flags = prop->flags;
        r.propIndex = prop->index;
        records->push_back(r);
    }
}

float PropsGetRadiusForTest(const MapProps* props, uint32_t index) { return PropAt(props, index)->radius; }

// Changes the shared record, so all props of this model see the values. Setting the flag stops
// PropCreateModel from replacing them with the model's own cylinder.
void PropsSetModelCylinderForTest(MapProps* props, uint32_t index, float radius, float top, float bottom) {
    ModelData* data = PropAt(props, index)->modelData;
    data->radius = radius;
    data->top = top;
    data->bottom = bottom;
    data->flags |= MODEL_DATA_CYLINDER;
}
