// The map window: its viewport and layers, the mouse (drag, zoom, clicks
// the layers take), following the player, the position arrow and the
// callout of the world map's inset.
#include "sk/ui/game/map/GmMapWindow.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapLayer.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t TEXT_TITLE = 699, TEXT_TITLE_OF = 55784;
constexpr uint32_t ARROW_FILE = 23867, ARROW_FILE_OBSERVER = 158487, ARROW_TEXTURE_FLAGS = 16,
                   ARROW_MATERIAL_FLAGS = 402, DRAG_CURSOR_FILE = 89821;
constexpr int32_t  DRAG_CURSOR_HOT = 6;
constexpr uint32_t TEXOP_ALPHA_BLEND = 7;
constexpr uint32_t FVF_POSITION = 0x1, FVF_POSITION_UV = 0x101;
constexpr float    PARCHMENT_ZOOM = 2.5f;
constexpr float    DEFAULT_SIZE = 320;
constexpr float    MOVED_SQUARED = 0.0004f;
constexpr float    DRAG_ZOOM_PER_UNIT = 0.25f;
constexpr uint32_t MODIFIERS_TELEPORT = 0x3;
constexpr uint32_t BUTTON_PAN = 0x1, BUTTON_ZOOM = 0x2;
constexpr uint32_t MOUSE_FLAGS_CREATE = 0x22, MOUSE_FLAGS_AFTER = 0x08;
constexpr uint32_t CALLOUT_COLOR = 0x60000000, CALLOUT_LAYER = 1;
constexpr uint32_t DRAG_PLAIN = 0;
// Upper end, inclusive, of the message range that ClassMsg hands to the layers. A message added to
// MESSAGES has to lie between FRAME_MSG_UI and this id, or the window registers for it and the
// layers still do not hear of it.
constexpr uint32_t UI_MSG_LAYERS_LAST = 0x10000166;
constexpr uint32_t PAINT_CONTENT = 0x1;

// The messages the window follows for its layers.
constexpr uint32_t MESSAGES[] = {UI_MSG_MAP_BLOCKS_REVEALED, UI_MSG_HERO_COMMAND_MOVE,  UI_MSG_PARTY_COMMAND_MOVE,
                                 UI_MSG_FRONTIERS_CHANGED,   UI_MSG_QUEST_NOTICE,       UI_MSG_QUEST_ACTIVE_CLEARED,
                                 UI_MSG_QUEST_MARKER_MOVED,  UI_MSG_QUEST_ACTIVATED,    UI_MSG_QUEST_REMOVED,
                                 UI_MSG_QUEST_MARKER_SET};

// GrGeosetCreate gets these as a bare array with an FVF code and no stride, so the fields must
// stay in this order, position first and then the texture pair, as FVF_POSITION_UV announces.
struct ArrowVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(ArrowVertex) == 20, "position and one texture set");
struct CalloutVertex {
    float x, y, z;
};
// Two triangles that share the edge between vertices 1 and 2, so a quad lists its vertices top
// left, top right, bottom left, bottom right.
const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

// The position arrow: a 32 x 32 quad whose pivot lies 4.5 units below its
// middle.
HGrModel CreateArrow(bool observer) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(observer ? ARROW_FILE_OBSERVER : ARROW_FILE, 0, path);
    HGrTexture texture = GrTextureLoad(path, ARROW_TEXTURE_FLAGS);
    // Without a texture there is no arrow. UpdateArrow and OnRenderCustom both test m_arrow, so
    // the window works on without one.
    if (!texture)
        return nullptr;
    const uint32_t op = TEXOP_ALPHA_BLEND;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, ARROW_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    // The image is sampled from 1/64 to 63/64 instead of edge to edge, which is half a texel in on
    // an image 32 wide.
    const float       lo = 0.015625f, hi = 0.984375f;
    const ArrowVertex v[4] = {{-16, 20.5f, 0, lo, lo}, {16, 20.5f, 0, hi, lo}, {-16, -11.5f, 0, lo, hi},
                              {16, -11.5f, 0, hi, hi}};
    HGrGeoset geoset = GrGeosetCreate(4, FVF_POSITION_UV, v, 6, QUAD_INDICES, 0);
    // The model needs both parts, and either creation may have failed. The two part handles are
    // closed here in any case; the model's handle goes to the caller, which closes it in
    // OnDestroy.
    HGrModel  model = geoset && material ? GrModelCreate(1, &geoset, &material) : nullptr;
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    return model;
}

bool CommandFlagsShown() {
    if (!MissionCliGetMap())
        return false;
    // The henchman count matters only for the party's leader, while one hero is enough for anyone.
    // OnCreate asks this once, so the flag layer is there or not for the window's whole life.
    return (PartyCliIsLeader() && PartyCliGetHenchmanCount(PartyCliGetPartyId())) || CharCliHeroGetCount();
}

// The viewport holds centre and zoom and converts between frame, map and game points; the layers
// are built on it and do the map's drawing and hit tests. The window turns messages into viewport
// changes: render ticks go through Update, drawing through OnRenderCustom. The order in m_layers
// matters: drawing runs forward and clicks run backward, so the layer drawn last is asked first.
class CGmMapWindow : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= FRAME_STYLE_CLIP_CHILDREN; }

    void OnCreate(void*) override {
        GmMapViewportInit init = GmMapViewportInitCurrent(m_frameId);
        // The style is read once, here. The choice of viewport holds until the window is
        // destroyed.
        if (FrameTestStyles(m_frameId, GMMAPWINDOW_STYLE_FIXED))
            m_viewport.reset(new CGmMapViewportFixed(init));
        else
            m_viewport.reset(new CGmMapViewportZoom(init));
        if (GmMapIsParchmentMode()) {
            m_viewport->SetZoom(PARCHMENT_ZOOM);
            Add(GmMapCreateImageLayer(m_viewport.get()));
        } else {
            Add(GmMapCreateViewLayer(m_viewport.get()));
        }
        if (CommandFlagsShown())
            Add(GmMapCreateFlagLayer(m_viewport.get()));
        Add(GmMapCreateMarkerLayer(m_viewport.get()));
        if (MissionCliIsObserving())
            Add(GmMapCreateAgentLayer(m_viewport.get()));
        FrameSetMouseFlags(m_frameId, MOUSE_FLAGS_CREATE, 0);

        SetTitle();
        FrameSetMouseFlags(m_frameId, MOUSE_FLAGS_AFTER, 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        for (uint32_t msg : MESSAGES)
            FrameRegisterMsg(m_frameId, msg);
        // The arrow is made after the viewport, because UpdateArrow places it with the viewport's
        // zoom and coordinates.
        m_arrow = CreateArrow(MissionCliIsObserving());
        UpdateArrow();
        m_viewport->SetCentre(m_viewport->GetFocus(), true);
    }

    void OnDestroy() override {
        HandleCloseSafe(m_arrow);
        m_arrow = nullptr;
        // Layers go before the viewport, since they were created with a bare pointer to it.
        // Leaving this to the destructor would reverse the order: m_viewport is declared after
        // m_layers, and members are destroyed last declared first.
        m_layers.clear();
        m_viewport.reset();
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m)
            return;
        const GmMapMouse mouse = Mouse(*m);
        // Both modifier bits have to be down, hence the comparison with the mask instead of a test
        // for non-zero. The request uses up the click: no layer sees it and no drag starts.
        if (MissionCliIsPlayerFlag2() && (m->modifiers & MODIFIERS_TELEPORT) == MODIFIERS_TELEPORT) {
            GmMapPoint game = m_viewport->MapToGame(m_viewport->FrameToMap(mouse.point));
            CharCliRequestTeleport(game.x, game.y);
            return;
        }
        // From the topmost layer down, ending at the first that takes the click. The test i-- > 0
        // lets the unsigned index run 2, 1, 0 for three layers and stop without wrapping.
        for (size_t i = m_layers.size(); i-- > 0;)
            if (m_layers[i]->OnMouseDown(mouse))
                return;
        // Any button gets this far; OnMouseMove decides from the held buttons what the drag does.
        m_dragging = true;
        m_lastMouse = mouse.point;
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(DRAG_CURSOR_FILE, 0, path);
        FrameSetCursorImage(m_frameId, path, DRAG_CURSOR_HOT, DRAG_CURSOR_HOT);
    }

    void OnMouseMove(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m)
            return;
        const GmMapMouse mouse = Mouse(*m);
        // During a drag the moves belong to the viewport, and the layers get none.
        if (!m_dragging) {
            for (auto& layer : m_layers)
                layer->OnMouseMove(mouse);
            return;
        }
        if (m->buttonState & BUTTON_PAN) {
            // Both points are converted before the centre changes. The centre then moves against
            // the mouse: from map x 10 to 12 it moves by -2, which keeps the grabbed spot under
            // the pointer.
            GmMapPoint from = m_viewport->FrameToMap(m_lastMouse), to = m_viewport->FrameToMap(mouse.point);
            GmMapPoint centre = m_viewport->Centre();
            m_viewport->SetCentre({centre.x + from.x - to.x, centre.y + from.y - to.y}, true);
        }
        // With both buttons held, one move pans and zooms. A change of 0.4 in mouse y changes the
        // requested zoom by 0.1.
        if (m->buttonState & BUTTON_ZOOM) {
            m_viewport->SetZoom(m_viewport->GetZoom() + (mouse.point.y - m_lastMouse.y) * DRAG_ZOOM_PER_UNIT);
            ZoomChanged();
        }
        m_lastMouse = mouse.point;
    }

    // The release of any button ends the drag, even if another is still held.
    void OnMouseUp(void*) override {
        if (!m_dragging)
            return;
        m_dragging = false;
        FrameClearCursor(m_frameId);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size || !m_viewport)
            return;
        m_viewport->SetFrameSize(size->contentWidth, size->contentHeight);
        m_viewport->SetCentre(m_viewport->Target(), true);
    }

    // Until the player sizes it: a square of the default size, within the
    // room there is.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // Room of zero or less counts as no limit: room 200 gives 200, room 500 gives 320, and
        // room 0 gives 320.
        auto fit = [](float room, float size) { return room > 0 && room < size ? room : size; };
        *measure->wanted = {fit(measure->width, DEFAULT_SIZE), fit(measure->height, DEFAULT_SIZE)};
    }

    void OnRender(void* record) override {
        if (record && m_viewport)
            Update(*(const float*)record);
    }

    void OnRenderCustom(void*) override {
        if (!m_viewport)
            return;
        PushTransforms();
        // Two passes, so the overlay of the lowest layer still lies above the main drawing of the
        // topmost one.
        for (auto& layer : m_layers)
            layer->Render();
        for (auto& layer : m_layers)
            layer->RenderOverlay();
        PopTransforms();
        // The arrow is drawn over the layers and outside the pushed transforms, because
        // UpdateArrow has already stored its placement in the model.
        if (m_arrow && GmMapRectIsValid(m_viewport->MapRect()))
            GrDeviceRenderModels(nullptr, 1, &m_arrow, 0);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & PAINT_CONTENT) && m_viewport && !m_viewport->IsFloating())
            PaintCallout(paint->frame);
    }

    // True reports the message as answered, with the value in answer. The wheel and drag messages
    // are acted on and still reported as not answered. A null anchor is answered too and leaves
    // the old one in place.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmMapWindow* self = static_cast<CGmMapWindow*>(ctl);
        switch (hdr->msgId) {
        case GMMAPWINDOW_MSG_SET_ANCHOR:
            if (param)
                self->m_anchor = *(const GmMapPoint*)param;
            *answer = 0;
            return true;
        case FRAME_MSG_MOUSE_WHEEL: self->Wheel((const FrameMouseMsg*)param); return false;
        case FRAME_MSG_DROP: self->Drop((const FrameDragTargetMsg*)param); return false;
        case FRAME_MSG_DRAG_OVER: self->DragOver((const FrameDragTargetMsg*)param); return false;
        default: break;
        }
        (void)result;
        if (hdr->msgId >= FRAME_MSG_UI && hdr->msgId <= UI_MSG_LAYERS_LAST)
            for (auto& layer : self->m_layers)
                layer->OnUiMsg(hdr->msgId, param);
        return false;
    }

private:
    // Takes ownership. A factory that returns null leaves no gap in m_layers, so the loops over it
    // need no null test.
    void Add(CGmMapLayer* layer) {
        if (layer)
            m_layers.emplace_back(layer);
    }

    GmMapMouse Mouse(const FrameMouseMsg& m) const {
        return {{m.x, m.y}, m.buttonState, m.modifiers, m.doubleClick};
    }

    void ZoomChanged() {
        for (auto& layer : m_layers)
            layer->OnZoomChanged();
    }

    void SetTitle() {
        const uint32_t* row = GmMapMissionRow(MissionCliGetMission());
        if (row && row[GM_MAP_DATA_NAME]) {
            // Both strings are named locals because TextParam is given their c_str pointers, which
            // must stay alive until TextEncode has run. A mission without a row, or with name id
            // 0, gets the plain title.
            const std::wstring map = TextEncodeId(TEXT_TITLE), name = TextEncodeId(row[GM_MAP_DATA_NAME]);
            FrameSetTitle(m_frameId, TextEncode(TEXT_TITLE_OF, {TextParam(TEXT_PARAM_CODED1, map.c_str()),
                                                                TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())}));
        } else {
            FrameSetTitle(m_frameId, TextEncodeId(TEXT_TITLE));
        }
    }

    void Wheel(const FrameMouseMsg* m) {
        if (!m || !m_viewport)
            return;
        // The turn of the wheel arrives in the unsigned button field, and the cast through int32_t
        // restores its sign. Without it a turn of -1 would read as 4294967295 and zoom the wrong
        // way.
        m_viewport->SetZoom(m_viewport->GetZoom() + (float)(int32_t)m->button / GM_MAP_WHEEL_PER_ZOOM);
        ZoomChanged();
    }

    bool GamePointOf(const FrameDragTargetMsg* d, GmMapPoint* game) const {
        if (!d || !m_viewport)
            return false;
        *game = m_viewport->MapToGame(m_viewport->FrameToMap({d->x, d->y}));
        // The point is filled in even when it lies off the map, so callers go by the return value.
        return m_viewport->ContainsGame(*game);
    }

    void Drop(const FrameDragTargetMsg* d) {
        GmMapPoint game;
        // The parent receives the address of a local, so it has to copy the point while it handles
        // the notification.
        if (GamePointOf(d, &game))
            FrameNotifyParent(m_frameId, FRAME_NOTIFY_EX, (uintptr_t)&game, 0);
    }

    void DragOver(const FrameDragTargetMsg* d) {
        GmMapPoint game;
        // Other drag types leave accept as the sender set it.
        if (d && d->accept && d->type == DRAG_PLAIN)
            *d->accept = GamePointOf(d, &game) ? 1 : 0;
    }

    void Update(float dt) {
        const GmMapPoint f = m_viewport->GetFocus();
        const float      dx = f.x - m_lastFocus.x, dy = f.y - m_lastFocus.y;
        // m_lastFocus starts at (0, 0), so the first update reports a move unless the focus is
        // there.
        const bool       moved = dx * dx + dy * dy > MOVED_SQUARED;
        m_lastFocus = f;
        m_viewport->Advance(dt);
        const bool observer = MissionCliIsObserving();
        bool       outside = false;
        if (observer) {
            // Width and height are converted to map units. A window of 320 by 320 at zoom 2 shows
            // 160 by 160, the margin is 20, and the focus is outside once it is more than 60 from
            // the centre on either axis.
            const float zoom = m_viewport->GetZoom(), w = m_viewport->Width() / zoom,
                        h = m_viewport->Height() / zoom, margin = std::fmin(w, h) / 8;
            const GmMapPoint c = m_viewport->Centre();
            outside = std::fabs(f.x - c.x) > w / 2 - margin || std::fabs(f.y - c.y) > h / 2 - margin;
        }
        if (m_follow.Step(dt, moved, m_dragging, observer, outside))
            m_viewport->SetCentre(f, false);
        for (auto& layer : m_layers)
            layer->Update(dt);
        UpdateArrow();
    }

    // The arrow stands on the followed point (the camera for an observer)
    // and points where the camera looks; its size on screen is constant.
    void UpdateArrow() {
        if (!m_arrow)
            return;
        const bool observer = MissionCliIsObserving();
        GmMapPoint p;
        if (observer) {
            MathVec3 eye, look;
            GmApiGetCameraPose(&eye, &look);
            p = m_viewport->GameToMap({eye.x, eye.y});
        } else {
            p = m_viewport->GetFocus();
        }
        MathVec3 view = {0, 1, 0};
        GmApiGetCameraViewVector(&view, observer ? 1 : 0);
        // Only the horizontal part of the view counts, scaled to length 1 so that the rows below
        // turn without stretching. A camera looking straight down has length 0 and gets (0, 1),
        // which leaves the arrow unturned.
        float length = std::sqrt(view.x * view.x + view.y * view.y);
        const float nx = length > 0 ? view.x / length : 0, ny = length > 0 ? view.y / length : 1;
        PushTransforms();
        m_viewport->ApplyMapTransforms();
        GrModelArrayCaptureTransforms(1, &m_arrow);
        // The arrow's own y runs up and map y runs down, hence the minus.
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{p.x, -p.y, 0});
        // Carries the arrow's up direction (0, 1) to (nx, ny); for a view along +x that is (1, 0).
        const float row0[4] = {ny, nx, 0, 0}, row1[4] = {-nx, ny, 0, 0}, row2[4] = {0, 0, 1, 0};
        GrTransformMultiply(GR_TRANSFORM_WORLD, row0, row1, row2);
        // Undoes the map's magnification: at zoom 2 the arrow is scaled by 0.5.
        GrTransformScale(GR_TRANSFORM_WORLD, 1.0f / m_viewport->GetZoom());
        GrModelSetTransform(m_arrow, 0);
        PopTransforms();
        // Alpha goes in the top byte over white. An opacity of 0.5 gives 127; a value above 255 is
        // capped, as it would otherwise spill out of the byte.
        const uint32_t alpha = (uint32_t)std::floor(FrameGetOpacity(m_frameId) * m_arrowAlpha * 255.0f);
        const uint32_t color = (alpha > 255 ? 255u : alpha) << 24 | 0xFFFFFF;
        GrModelSetColor(m_arrow, &color);
    }

    // The dark wedge from the window's edge to its place on the world map.
    void PaintCallout(const FrameRect& r) {
        FramePoint     anchor = FrameMapPoint(FrameGetParent(m_frameId), {m_anchor.x, m_anchor.y}, m_frameId);
        const float    x0 = r.left + 5, y0 = r.bottom + 4, x1 = r.right - 4, y1 = r.top + 3;
        const bool     right = anchor.x >= (r.left + r.right) / 2, top = anchor.y >= (r.bottom + r.top) / 2;
        // Near and far are seen from the anchor. Vertex 1 is the corner on the anchor's side of
        // the middle in both axes, vertex 2 the other end of the near horizontal edge, vertex 3
        // the other end of the near vertical edge.
        const float    xNear = right ? x1 : x0, xFar = right ? x0 : x1, yNear = top ? y1 : y0,
                    yFar = top ? y0 : y1;
        const CalloutVertex v[4] = {{anchor.x, anchor.y, 0}, {xNear, yNear, 0}, {xFar, yNear, 0}, {xNear, yFar, 0}};
        std::vector<uint16_t> indices;
        // An anchor above or below the window opens a triangle onto the near horizontal edge, one
        // to the side opens it onto the near vertical edge. Past a corner both are drawn, joined
        // along the line to vertex 1. An anchor inside gives no triangle, and nothing is added.
        if (anchor.y > y1 || anchor.y < y0)
            indices.insert(indices.end(), {0, 2, 1});
        if (anchor.x > x1 || anchor.x < x0)
            indices.insert(indices.end(), {0, 1, 3});
        if (indices.empty())
            return;
        const uint32_t color = CALLOUT_COLOR;
        HGrMaterial    material = GrMaterialCreateColor(&color, 0, 0);
        HGrGeoset      geoset = GrGeosetCreate(4, FVF_POSITION, v, (uint32_t)indices.size(), indices.data(), 0);
        HGrModel       model = geoset && material ? GrModelCreate(1, &geoset, &material) : nullptr;
        if (model)
            FrameAddModels(m_frameId, 1, &model, CALLOUT_LAYER);
        HandleCloseSafe(model);
        HandleCloseSafe(geoset);
        HandleCloseSafe(material);
    }

    static void PushTransforms() {
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        GrTransformPush(GR_TRANSFORM_VIEW);
        GrTransformPush(GR_TRANSFORM_WORLD);
    }
    static void PopTransforms() {
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        GrTransformPop(GR_TRANSFORM_VIEW, 1);
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    }

    bool                                       m_dragging = false;
    GmMapPoint                                 m_lastMouse = {0, 0};
    GmMapPoint                                 m_lastFocus = {0, 0};
    std::vector<std::unique_ptr<CGmMapLayer>>  m_layers;
    float                                      m_arrowAlpha = 1.0f;
    HGrModel                                   m_arrow = nullptr;
    GmMapFollow                                m_follow;
    std::unique_ptr<CGmMapViewport>            m_viewport;
    // Kept in the parent's coordinates; PaintCallout converts it at each paint, so it stays right
    // when the window itself moves.
    GmMapPoint                                 m_anchor = {0, 0};
};

}  // namespace

uint32_t GmMapWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapWindow>(hdr, param, result);
}
