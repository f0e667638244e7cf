// Map overlays: the decal objects behind HMapOverlay handles, the map's list
// of them, and their drawing in the main render pass.
#include "engine/map/MapOverlay.h"
#include "engine/gr/Gr.h"
#include "base/rtl/Math.h"
#include "base/os/Err.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Prop.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/props/Props.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelObject.h"

#include <cmath>
#include <vector>

namespace {

// The two blends over the frame, in the graphics core's frame ops: by the
// texture's alpha, and adding the texture by its alpha (a glow).
constexpr uint32_t BLEND_FIRST = 7, BLEND_SECOND = 4;
// Taking the texture away from the frame (frame minus texture).
constexpr uint32_t BLEND_DARKEN = 10;
constexpr uint32_t STAGE_FLAGS = 7;
constexpr uint32_t MATERIAL_FLAGS = 64, MATERIAL_SORT = 4;
// Altitude runs downwards, so the negative offset raises the overlay half a unit above the surface
// whose triangles it copies.
constexpr float    LIFT = -0.5f;
// The layers' coordinates: the camera-space position (the geometry has no
// texture coordinates), through the layer's texture transform as three
// components, the texture clamped at its edges rather than repeated (the
// graphics core's layer flags).
constexpr int32_t  COORD_CAMERA_POSITION = -1;
constexpr uint32_t TEX_FLAG_CLAMP_U = 0x80, TEX_FLAG_CLAMP_V = 0x100;
constexpr uint32_t TEX_FLAG_TRANSFORM = 0x800, TEX_FLAG_GEN_3D = 0x1000;

// By index: 0 to 2 are the alpha pulse's depth, time offset and rate, 3 to 5 the same for the
// scale pulse, and 6 the turning speed. Rates are cycles per unit of elapsed time. The turn is in
// radians, so the default of a quarter of pi makes a full turn in 8 units.
const float s_defaults[MAP_OVERLAY_PARAMS] = {0.5f, 0.0f, 0.5f, 0.1f, 0.0f, 2.0f, 0.7853982f};

// Holds its own duplicate of the texture handle, which may be null. The overlay closes it.
struct Layer {
    HGrTexture texture;
    uint32_t   flags;
    float      params[MAP_OVERLAY_PARAMS];
};

}  // namespace

// Per-map state shared by the overlays: one animation clock, the list that MapOverlaysRender
// walks, and a camera flag that makes the next render check every visible overlay again.
struct MapOverlayList {
    double                   time = 0;
    TList<class MapOverlay>  list;
    bool                     cameraMoved = false;
    bool                     badLayerLogged = false;  // the path data named a layer a prop's model lacks
};

// One decal. The setters record its shape, place and colour here and mostly just raise
// MAP_OVERLAY_REBUILD; the next render then fetches the triangles beneath it and makes the model.
// The layers' images are placed by texture transforms, not by the geometry, so turning or scaling
// an image needs no new triangles.
class MapOverlay : public CRefObject {
public:
    TLink<MapOverlay> link;
    // Red, green, blue and alpha, in that order.
    uint8_t           color[4] = {255, 255, 255, 255};
    float             sine = 0, cosine = 1;
    // Starts with the rebuild flag set, so the first visible render builds the model.
    uint32_t          flags = MAP_OVERLAY_REBUILD;
    HGrGeoset         geometry = nullptr;
    // Goes with geometry into each query, which uses the pair to tell whether the triangles have
    // changed.
    uint32_t          geometryHash = 0;
    std::vector<Layer> layers;
    HGrMaterial       material = nullptr;
    HGrModel          model = nullptr;
    PathPoint         position = {0, 0, 0, nullptr};
    float             radius = 0;
    // Relative to position, before any turn.
    float             rect[4] = {0, 0, 0, 0};
    // Texture units per map unit, before the overlay's scale and any pulse are applied.
    float             texScale[2] = {0, 0};
    float             inverseScale = 1.0f;

    ~MapOverlay() override {
        HandleCloseSafe(model);
        HandleCloseSafe(material);
        HandleCloseSafe(geometry);
        for (Layer& l : layers)
            HandleCloseSafe(l.texture);
    }
};

namespace {

MapOverlay* Get(HMapOverlay handle) {
    MapOverlay* overlay = static_cast<MapOverlay*>(HandleGetObject(handle, MAP_OVERLAY_KEY));
    ASSERT(overlay);
    return overlay;
}

// The list is made on first use. The link offset must be set before anything is linked, because
// the links live inside the overlays.
MapOverlayList* List(MapData* map) {
    if (!map->overlays) {
        map->overlays = new MapOverlayList;
        map->overlays->list.SetLinkOffset(RtlMemberOffset(&MapOverlay::link));
    }
    return map->overlays;
}

// A half size below 1 is raised to 1, which also keeps the division below away from zero. A half
// size of 50 gives a texture scale of 0.01, so the texture spans the full 100 units once.
void SetSquare(MapOverlay* o, float halfSize) {
    halfSize = std::max(halfSize, 1.0f);
    o->flags |= MAP_OVERLAY_SQUARE | MAP_OVERLAY_REBUILD;
    o->radius = halfSize;
    o->rect[0] = o->rect[1] = -halfSize;
    o->rect[2] = o->rect[3] = halfSize;
    o->texScale[0] = o->texScale[1] = 0.5f / halfSize;
}

void SetRect(MapOverlay* o, const float in[4]) {
    float r[4] = {in[0], in[1], in[2], in[3]};
    ASSERT(r[2] > r[0] && r[3] > r[1] && "!MathRectIsEmpty(rect)");
    for (uint32_t axis = 0; axis < 2; ++axis) {
        float width = r[axis + 2] - r[axis];
        // A side shorter than 1 unit is widened about its centre: 2.0 to 2.4 becomes 1.7 to 2.7.
        if (width < 1.0f) {
            float centre = (r[axis] + r[axis + 2]) * 0.5f;
            r[axis] = centre - 0.5f;
            r[axis + 2] = centre + 0.5f;
        }
    }
    o->flags = (o->flags & ~MAP_OVERLAY_SQUARE) | MAP_OVERLAY_REBUILD;
    memcpy(o->rect, r, sizeof(r));
    float w = r[2] - r[0], h = r[3] - r[1];
    // Half the diagonal, so the circle reaches the corners from the centre: a 30 by 40 rectangle
    // gets 25. Prop-layer and altitude queries use this radius.
    o->radius = 0.5f * sqrtf(w * w + h * h);
    o->texScale[0] = 1.0f / w;
    // The negative sign runs the texture's second axis against y, which a square does not do.
    o->texScale[1] = -1.0f / h;
}

// Makes one pass with one texture for each layer, in layer order. Needed again whenever a layer's
// texture changes, since the material is built from the texture handles.
void BuildMaterial(MapOverlay* o) {
    HandleCloseSafe(o->material);
    uint32_t                n = (uint32_t)o->layers.size();
    std::vector<uint32_t>   ops(n), counts(n, 1), args(n), colorOps(n, GR_TEXOP_MODULATE), alphaOps(n, GR_TEXOP_MODULATE);
    std::vector<uint32_t>   texFlags(n, TEX_FLAG_CLAMP_U | TEX_FLAG_CLAMP_V | TEX_FLAG_TRANSFORM | TEX_FLAG_GEN_3D);
    std::vector<HGrTexture> textures(n);
    std::vector<int32_t>    arrays(n, COORD_CAMERA_POSITION), transforms(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Layer& l = o->layers[i];
        // Darken wins when a layer carries both blend flags.
        ops[i] = (l.flags & MAP_OVERLAY_LAYER_DARKEN)   ? BLEND_DARKEN
                 : (l.flags & MAP_OVERLAY_LAYER_BLEND2) ? BLEND_SECOND
                                                        : BLEND_FIRST;
        args[i] = STAGE_FLAGS | (l.flags & MAP_OVERLAY_LAYER_STAGE8);
        textures[i] = l.texture;
        // Pass i reads texture transform i, the slot that Animate fills for layer i.
        transforms[i] = (int32_t)i;
    }
    o->material = GrMaterialCreatePasses(n, ops.data(), counts.data(), n, args.data(), textures.data(),
                                         colorOps.data(), alphaOps.data(), texFlags.data(), arrays.data(),
                                         transforms.data(), MATERIAL_FLAGS, MATERIAL_SORT);
}

HMapOverlay Create(uint32_t layerCount, const HGrTexture* textures, const uint32_t* layerFlags, MapOverlay* o) {
    ASSERT(layerCount && textures);
    for (uint32_t i = 0; i < layerCount; ++i) {
        Layer l;
        // The caller keeps its own handle and may close it after this call.
        l.texture = textures[i] ? reinterpret_cast<HGrTexture>(HandleDuplicate(textures[i])) : nullptr;
        l.flags = layerFlags ? layerFlags[i] : 0;
        memcpy(l.params, s_defaults, sizeof(l.params));
        o->layers.push_back(l);
    }
    BuildMaterial(o);
    // An overlay joins the current map's list, so a map has to exist before one is created.
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map && "map");
    List(map)->list.Link(o, LIST_LINK_BEFORE, nullptr);
    return reinterpret_cast<HMapOverlay>(HandleCreate(o, "HMapOverlay", MAP_OVERLAY_KEY, nullptr, nullptr));
}

// Checks the parameters of layers that use a pulse; the others may hold any values. The range
// tests are written as a negated condition so that a NaN fails them too.
bool Validated(const MapOverlay* o) {
    const Layer* pulse = nullptr;
    for (const Layer& l : o->layers) {
        if (l.flags & MAP_OVERLAY_LAYER_ALPHA_PULSE) {
            if (!(l.params[0] > 0 && l.params[0] <= 1 && l.params[2] >= 0))
                return false;
            // All alpha-pulsing layers must share depth, offset and rate, because the model has a
            // single colour and each such layer writes it in Animate.
            if (pulse && (pulse->params[0] != l.params[0] || pulse->params[1] != l.params[1] ||
                          pulse->params[2] != l.params[2]))
                return false;
            pulse = &l;
        }
        if ((l.flags & MAP_OVERLAY_LAYER_SCALE_PULSE) && !(l.params[3] > 0 && l.params[3] <= 1 && l.params[5] >= 0))
            return false;
    }
    return true;
}

void SetModelColor(MapOverlay* o, uint8_t alpha) {
    if (!o->model)
        return;
    // Packs as ARGB: colour bytes 10, 20, 30 (hex) with alpha FF give FF102030. Alpha comes in
    // separately so that a pulse can vary it without changing the stored colour.
    uint32_t argb = (uint32_t)alpha << 24 | (uint32_t)o->color[0] << 16 | (uint32_t)o->color[1] << 8 | o->color[2];
    GrModelSetSubmodelColor(o->model, 0, &argb);
}

// The ground or prop-layer triangles under the overlay; false when there
// are none. *changed is false when they are the ones the overlay had.
bool QueryGeometry(MapData* map, MapOverlay* o, bool* changed) {
    *changed = true;
    // A nonzero plane means the overlay lies on a prop's walkable layer, and plane 0 means the
    // terrain.
    if (o->position.plane) {
        uint32_t prop = 0, layer = 0;
        if (!map->path || !map->props || !PathGetProp(map->path, o->position.plane, &prop, &layer) ||
            prop >= PropsGetCount(map->props))
            return false;
        // This handle belongs to the function and has to be closed on each way out below.
        HModel model = PropsGetModel(map->props, prop);
        if (!model)
            return false;
        // The layer comes from the path data: one the prop's loaded model
        // lacks (0xFFFFFFFF among them) has nothing to draw on, with one
        // line for the map.
        const uint32_t layers = ModelGetCollisionLayerCount(model);
        if (layer >= layers) {
            MapOverlayList* list = map->overlays;
            // A model still loading may not have its layers yet, so the line is logged only for a
            // loaded one.
            if (ModelIsLoaded(model) && list && !list->badLayerLogged) {
                list->badLayerLogged = true;
                LogMsg(2, "Map overlay: path plane %u names layer %u of prop %u, whose model has %u",
                       o->position.plane, layer, prop, layers);
            }
            HandleClose(model);
            HandleCloseSafe(o->geometry);
            // With the geometry and its hash both cleared, the next successful query starts from
            // nothing instead of being compared with old triangles.
            o->geometry = nullptr;
            o->geometryHash = 0;
            return false;
        }
        float    altitude = 0;
        MapQueryAltitude(o->position, o->radius, &altitude, nullptr);
        const float point[3] = {o->position.x, o->position.y, altitude};
        uint32_t    geoChanged = 0;
        // The path data counts layers from 0 and this call takes them one higher, so layer 0 is
        // passed as 1.
        ModelGetLayerGeoset(model, point, layer + 1, o->radius, &o->geometry, &o->geometryHash, &geoChanged);
        HandleClose(model);
        *changed = geoChanged != 0;
        return o->geometry != nullptr;
    }
    if (!map->terrain)
        return false;
    // A circle looks the same at every angle, so turning a square leaves its triangles alone and
    // only its texture turns.
    if (o->flags & MAP_OVERLAY_SQUARE) {
        TerrainQueryGeometryCircle(map->terrain, {o->position.x, o->position.y, o->radius}, &o->geometry,
                                   &o->geometryHash, changed);
        return o->geometry != nullptr;
    }
    const float corners[4][2] = {{o->rect[0], o->rect[1]}, {o->rect[0], o->rect[3]}, {o->rect[2], o->rect[3]},
                                 {o->rect[2], o->rect[1]}};
    MathVec2    quad[4];
    for (uint32_t i = 0; i < 4; ++i) {
        // Turns each corner about the overlay's position. With sine 1 and cosine 0, a corner at
        // (10, 0) lands at (0, 10) from it.
        quad[i] = {o->position.x + o->cosine * corners[i][0] - o->sine * corners[i][1],
                   o->position.y + o->sine * corners[i][0] + o->cosine * corners[i][1]};
    }
    TerrainQueryGeometryQuad(map->terrain, quad, &o->geometry, &o->geometryHash, changed);
    return o->geometry != nullptr;
}

// A model stays while the triangles under it are the same (a camera move, a
// square turned, a step within the same cells): its material, colour and
// transform are kept up to date on it.
void Rebuild(MapData* map, MapOverlay* o) {
    bool changed = true;
    // With nothing to draw on, the model is dropped, and MapOverlaysRender passes over the overlay
    // until a later rebuild finds triangles.
    if (!QueryGeometry(map, o, &changed) || !o->material) {
        HandleCloseSafe(o->model);
        o->model = nullptr;
        return;
    }
    if (o->model && !changed)
        return;
    HandleCloseSafe(o->model);
    o->model = GrModelCreate(1, &o->geometry, &o->material);
    if (!o->model)
        return;
    // The geometry is already in map coordinates, so the world transform holds nothing but the
    // lift. The push and pop leave the caller's transform as it was.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, {0, 0, LIFT});
    GrModelSetTransform(o->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    // A new model has not been given the overlay's colour, and the setters only reach a model that
    // exists at the time.
    SetModelColor(o, o->color[3]);
}

// Runs for every drawn overlay on every frame, since the texture transforms depend on the camera
// as well as on time. The caller makes sure that the model exists.
void Animate(MapOverlay* o, double time) {
    const float t = (float)time;
    for (uint32_t i = 0; i < o->layers.size(); ++i) {
        const Layer& l = o->layers[i];
        const float* p = l.params;
        if (l.flags & MAP_OVERLAY_LAYER_ALPHA_PULSE) {
            float s = sinf((t + p[1]) * p[2] * MATH_TWO_PI);
            // Alpha swings between its full value and that value times (1 - depth). At depth 0.5,
            // an alpha of 255 moves between 255 and 128.
            SetModelColor(o, (uint8_t)lroundf(o->color[3] * (1 - (s + 1) * p[0] * 0.5f)));
        }
        // A turning layer takes its angle from the clock and ignores the overlay's own sine and
        // cosine.
        float angle = (l.flags & MAP_OVERLAY_LAYER_TURN) ? t * p[6] : atan2f(o->sine, o->cosine);
        float sx = o->inverseScale * o->texScale[0], sy = o->inverseScale * o->texScale[1];
        if (l.flags & MAP_OVERLAY_LAYER_SCALE_PULSE) {
            // Larger texture coordinates make a smaller image. At depth 0.1, k runs from 1 to
            // about 1.11, so the image shrinks to 90 percent of its size and grows back.
            float k = 2 / (2 - (sinf((p[4] + t) * p[5] * MATH_TWO_PI) + 1) * p[3]);
            sx *= k;
            sy *= k;
        }
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        // These steps act on a point in reverse order: it is made relative to the rectangle's
        // centre, turned, scaled, and then shifted so that the centre falls on the middle of the
        // texture. For a square of half size 50, a point 50 units along an axis from the centre
        // gets 0.01 x 50 + 0.5 = 1, the texture's edge.
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, {0.5f, 0.5f, 0});
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, {sx, sy, 1});
        GrTransformRotate(GR_TRANSFORM_TEXTURE, angle, {0, 0, 1});
        GrTransformTranslate(GR_TRANSFORM_TEXTURE,
                             {-o->position.x - o->rect[0] - (o->rect[2] - o->rect[0]) * 0.5f,
                              -o->position.y - o->rect[1] - (o->rect[3] - o->rect[1]) * 0.5f, 0});
        // From the camera-space position the layer's coordinates come from.
        GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(o->model, i);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

}  // namespace

HMapOverlay MapOverlayCreate(float halfSize, uint32_t layerCount, const HGrTexture* textures,
                             const uint32_t* layerFlags) {
    MapOverlay* o = new MapOverlay;
    SetSquare(o, halfSize);
    return Create(layerCount, textures, layerFlags, o);
}

HMapOverlay MapOverlayCreateRect(const float rect[4], uint32_t layerCount, const HGrTexture* textures,
                                 const uint32_t* layerFlags) {
    MapOverlay* o = new MapOverlay;
    SetRect(o, rect);
    return Create(layerCount, textures, layerFlags, o);
}

void MapOverlayUpdate(HMapOverlay overlay, const PathPoint& point, float sine, float cosine) {
    MapOverlay* o = Get(overlay);
    // Callers may repeat the same placement every frame, and an unchanged one costs no geometry
    // query.
    if (o->position.x == point.x && o->position.y == point.y && o->position.plane == point.plane &&
        o->sine == sine && o->cosine == cosine)
        return;
    o->position = point;
    o->sine = sine;
    o->cosine = cosine;
    o->flags |= MAP_OVERLAY_REBUILD;
}

void MapOverlaySetRect(HMapOverlay overlay, const float rect[4]) { SetRect(Get(overlay), rect); }

void MapOverlaySetSize(HMapOverlay overlay, float halfSize) { SetSquare(Get(overlay), halfSize); }

void MapOverlaySetScale(HMapOverlay overlay, float scale) {
    ASSERT(scale <= 1.0f && "scale <= 1.0f");
    MapOverlay* o = Get(overlay);
    // A scale of 0.5 gives 2, so the texture coordinates grow twice as fast and the image is half
    // as large on the same triangles. A scale above 1 would outgrow them, hence the assertion.
    o->inverseScale = 1.0f / scale;
    o->flags |= MAP_OVERLAY_REBUILD;
}

void MapOverlaySetColor(HMapOverlay overlay, const uint8_t color[4]) {
    MapOverlay* o = Get(overlay);
    if (!memcmp(o->color, color, 4))
        return;
    memcpy(o->color, color, 4);
    // Applied at once, because Rebuild colours only the models it creates.
    SetModelColor(o, o->color[3]);
}

void MapOverlaySetAlpha(HMapOverlay overlay, uint8_t alpha) {
    MapOverlay* o = Get(overlay);
    if (o->color[3] == alpha)
        return;
    o->color[3] = alpha;
    SetModelColor(o, alpha);
}

// No rebuild is asked for, as Animate reads the parameters afresh on every frame.
void MapOverlaySetParams(HMapOverlay overlay, uint32_t count, const MapOverlayParam* params) {
    MapOverlay* o = Get(overlay);
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(params[i].layerIndex < o->layers.size() && "ptr->layerIndex < m_layerArray.Count()");
        ASSERT(params[i].param < MAP_OVERLAY_PARAMS && "ptr->param < MAP_OVERLAY_PARAMS");
        o->layers[params[i].layerIndex].params[params[i].param] = params[i].value;
    }
    // Checked after the whole batch, so that two alpha-pulsing layers can be moved together from
    // depth 0.5 to 0.8 although they disagree halfway through.
    bool validated = Validated(o);
    ASSERT(validated && "validated");
}

void MapOverlaySetLayerTexture(HMapOverlay overlay, uint32_t layerIndex, HGrTexture texture) {
    MapOverlay* o = Get(overlay);
    ASSERT(layerIndex < o->layers.size() && "layerIndex < m_layerArray.Count()");
    HandleCloseSafe(o->layers[layerIndex].texture);
    o->layers[layerIndex].texture = texture ? reinterpret_cast<HGrTexture>(HandleDuplicate(texture)) : nullptr;
    BuildMaterial(o);
    // An existing model must be given the new material here, because Rebuild keeps a model whose
    // triangles have not changed.
    if (o->model && o->material)
        GrModelSetMaterial(o->model, o->material);
    o->flags |= MAP_OVERLAY_REBUILD;
}

HGrTexture MapOverlayGetLayerTexture(HMapOverlay overlay, uint32_t layerIndex) {
    MapOverlay* o = Get(overlay);
    ASSERT(layerIndex < o->layers.size() && "layerIndex < m_layerArray.Count()");
    HGrTexture t = o->layers[layerIndex].texture;
    // The caller gets its own handle and has to close it.
    return t ? reinterpret_cast<HGrTexture>(HandleDuplicate(t)) : nullptr;
}

// A hidden overlay stays in the list, and a rebuild requested meanwhile stays pending until it is
// shown.
void MapOverlayHide(HMapOverlay overlay) { Get(overlay)->flags |= MAP_OVERLAY_HIDDEN; }

void MapOverlayShow(HMapOverlay overlay) { Get(overlay)->flags &= ~MAP_OVERLAY_HIDDEN; }

void MapOverlaysCameraMoved(MapData* map) { List(map)->cameraMoved = true; }

void MapOverlaysRender(MapData* map, float elapsed, TArray<HGrModel>* models) {
    MapOverlayList* list = List(map);
    // The clock returns to 0 while the list is empty, so the pulses of the next overlay start from
    // the beginning.
    list->time = list->list.Head() ? list->time + elapsed : 0.0;
    for (MapOverlay* o = list->list.Head(); o; o = list->list.Next(o)) {
        // An alpha of 0 is treated like hidden, which saves both the geometry query and the
        // drawing.
        if ((o->flags & MAP_OVERLAY_HIDDEN) || !o->color[3])
            continue;
        if ((o->flags & MAP_OVERLAY_REBUILD) || list->cameraMoved) {
            o->flags &= ~MAP_OVERLAY_REBUILD;
            // Comes before Animate, which writes its transforms and colour onto whichever model
            // this leaves in place.
            Rebuild(map, o);
        }
        if (!o->model)
            continue;
        Animate(o, list->time);
        models->Add(o->model);
    }
    // Cleared after the loop, so that every overlay in the list sees the same value.
    list->cameraMoved = false;
}

void MapOverlaysDestroy(MapData* map) {
    if (!map->overlays)
        return;
    // The overlays belong to their handles, not to the list, so all of them must be gone before
    // the map's list is deleted.
    ASSERT(!map->overlays->list.Head() && "!m_list.Head()");
    delete map->overlays;
    map->overlays = nullptr;
}

// Reports the stored shape after clamping: a square made with half size 0.25 shows radius 1 and a
// rectangle from -1 to 1.
void MapOverlayGetStateForTest(HMapOverlay overlay, uint32_t* flags, float* radius, float rect[4]) {
    MapOverlay* o = Get(overlay);
    *flags = o->flags;
    *radius = o->radius;
    memcpy(rect, o->rect, sizeof(o->rect));
}
