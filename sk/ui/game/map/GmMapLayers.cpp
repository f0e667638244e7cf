// The map window's image, view, command flag and agent layers.
#include "sk/ui/game/map/GmMapLayers.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/frame/Frame.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/map/GmMapView.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Draws four layers of the map window over a shared viewport, which they use but do not own: the
// explored-map view, the command flags, the agent dots and the map image. State changes arrive
// through Update, OnUiMsg and OnZoomChanged, and Render submits models that are already prepared.
// The flag, agent and image layers work in drawing space, where map y is negated, and set the
// viewport's transforms before drawing; the view layer gives its CGmMapView rectangles with y not
// negated. A coordinate of INF stands for no position. The functions at the end hold tile cutting
// and flag rules.
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr uint32_t FVF_POSITION_COLOR_UV = 0x109;
constexpr uint32_t RENDER_LAYER = 6;

struct ColorVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(ColorVertex) == 24, "position, colour and one texture set");

// Takes a map point with y not yet negated and flips it here. The models are built around the
// origin, so scale sets their size and the translation their place; push and pop leave the
// caller's world transform as it was.
void PlaceModel(HGrModel model, GmMapPoint map, float scale) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{map.x, -map.y, 0});
    GrTransformScale(GR_TRANSFORM_WORLD, scale);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// The viewport's transforms must already be in force, because they are captured for the models at
// this point, just before rendering.
void Draw(uint32_t count, const HGrModel* models) {
    GrModelArrayCaptureTransforms(count, models);
    GrDeviceRenderModels(nullptr, count, models, 0);
}

// --- The view layer -------------------------------------------------------------------------------

class CGmMapViewLayer : public CGmMapLayer {
public:
    explicit CGmMapViewLayer(CGmMapViewport* viewport) : m_viewport(viewport), m_view(viewport->World(), 0) {
        m_view.SetMissionRect(viewport->MapRect());
        const GmMapRect& b = viewport->Bounds();
        m_view.SetWorldRect(GrRect{(float)b.x0, (float)b.y0, (float)b.x1, (float)b.y1});
        m_view.SetShowFootprints(GmMapIsFootprintMap(MissionCliGetMap(), MissionCliGetMissionFlags()));
        m_view.SetZoomAmount(1.0f);
        m_view.SetTransparency(1.0f);
        uint32_t          quest = 0;
        CharClient::Point point;
        if (CharCliQuestGetActive(&quest, &point, nullptr))
            SetQuestMarker(quest, {point.x, point.y});
    }

    // Hands the view the visible rectangle in map units, so it has to run before Render. Width 400
    // at zoom 2 shows 200 map units; around a centre x of 1000 that is 900 to 1100.
    void Update(float dt) override {
        const float zoom = m_viewport->GetZoom();
        float       size[2] = {m_viewport->Width() / zoom, m_viewport->Height() / zoom};
        GmMapPoint  c = m_viewport->Centre();
        float       centre[2] = {c.x, c.y};
        // The viewport has the last word on size and centre, so this call must come before the
        // rectangle is computed.
        m_viewport->AdjustView(size, centre);
        const GrRect visible = {centre[0] - size[0] / 2, centre[1] - size[1] / 2, centre[0] + size[0] / 2,
                                centre[1] + size[1] / 2};
        m_view.SetViewRect(visible);
        m_view.SetRenderRect(visible);
        m_view.SetPlayerPosition(m_viewport->GetFocus());
        m_view.Update(dt);
    }

    // The payload's meaning depends on the message. For the quest marker messages it points to a
    // GmMapQuestMsg, but for UI_MSG_QUEST_REMOVED the pointer value itself is the quest id and
    // must not be dereferenced.
    void OnUiMsg(uint32_t msgId, const void* payload) override {
        const GmMapQuestMsg* quest = (const GmMapQuestMsg*)payload;
        switch (msgId) {
        case UI_MSG_MAP_BLOCKS_REVEALED: {
            // The revealed area is taken as a square around the followed point, since the payload
            // is not used for this message.
            const GmMapPoint f = m_viewport->GetFocus();
            m_view.OnBlocksRevealed(GrRect{f.x - GM_MAP_REVEAL_REACH, f.y - GM_MAP_REVEAL_REACH,
                                           f.x + GM_MAP_REVEAL_REACH, f.y + GM_MAP_REVEAL_REACH});
            break;
        }
        case UI_MSG_FRONTIERS_CHANGED: m_view.RebuildFrontiers(); break;
        case UI_MSG_QUEST_NOTICE:
        case UI_MSG_QUEST_MARKER_MOVED:
        case UI_MSG_QUEST_ACTIVATED:
        case UI_MSG_QUEST_MARKER_SET: {
            uint32_t active = 0;
            // A marker is taken when no quest is active or when it belongs to the active one, so
            // news about another quest does not replace the marker on show.
            if (quest && (!CharCliQuestGetActive(&active, nullptr, nullptr) || active == quest->quest))
                SetQuestMarker(quest->quest, {quest->point.x, quest->point.y});
            break;
        }
        case UI_MSG_QUEST_REMOVED:
            if ((int32_t)(uintptr_t)payload == m_view.GetQuestId())
                m_view.ClearQuestMarkers();
            break;
        case UI_MSG_QUEST_ACTIVE_CLEARED: m_view.ClearQuestMarkers(); break;
        default: break;
        }
    }

    // Needs no ApplyMapTransforms: the view got its visible rectangle in Update, and here it is
    // only projected onto the frame.
    void Render() override {
        FrameProjectOntoFrame(m_viewport->FrameId(), false);
        m_view.Render();
    }
    void RenderOverlay() override { m_view.RenderQuestMarker(); }

private:
    void SetQuestMarker(uint32_t quest, GmMapPoint point) {
        // INF marks a quest without a position on this map and must reach the view unchanged, so
        // it is not put through the conversion.
        if (point.x != INF)
            point = m_viewport->GameToMap(point);
        m_view.SetQuestMarkers(quest, {INF, INF}, point);
    }

    CGmMapViewport* m_viewport;
    CGmMapView      m_view;
};

// --- The command flag layer ---------------------------------------------------------------------

constexpr uint32_t FLAG_ART = 256682, FLAG_TEXOP = 7, FLAG_TEXTURE_FLAGS = 32;
// Slot 0 is the party's flag and slots 1 to 3 belong to the first three heroes in CharCliHeroEnum
// order; GmMapHeroFlagIndex counts the same way.
constexpr uint32_t FLAGS = 4;
// The squared distance avoids a square root: 384 * 384 = 147456, and 384 game units are 4 map
// units.
constexpr float    FLAG_HALF = 16, FLAG_NEAR_SQUARED = 147456;   // 384 game units

// Each flag keeps its game position apart from its model, so it can be placed again when the zoom
// changes. If the art fails to load the models stay null, and the methods skip them while still
// recording positions.
class CGmMapFlagLayer : public CGmMapLayer {
public:
    // The 128 x 64 art holds the four flags in a row, their near forms
    // below them.
    explicit CGmMapFlagLayer(CGmMapViewport* viewport) : m_viewport(viewport) {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(FLAG_ART, 0, path);
        HGrTexture  texture = GrTextureLoad(path, FLAG_TEXTURE_FLAGS);
        HGrMaterial material = texture ? GrMaterialCreate(1, &texture, &FLAG_TEXOP, nullptr, nullptr, nullptr,
                                                          FRAME_MODEL_MATERIAL_FLAGS, 0)
                                       : nullptr;
        HandleCloseSafe(texture);
        for (uint32_t i = 0; i < FLAGS; ++i) {
            // Starts with the upper-row form; SetFlag swaps in the geoset that suits the flag's
            // actual position.
            HGrGeoset geoset = Quad(i, false);
            m_flags[i].model = geoset && material ? GrModelCreate(1, &geoset, &material) : nullptr;
            HandleCloseSafe(geoset);
        }
        HandleCloseSafe(material);
        CharClient::Point party;
        CharCliGetGuidePoint(&party);
        SetFlag(0, {party.x, party.y});
        // The cursor carries the enumeration from one slot to the next. Once the heroes run out,
        // HeroPoint turns the null into an INF point and SetFlag hides that flag.
        uint32_t cursor = 0;
        for (uint32_t i = 1; i < FLAGS; ++i)
            SetFlag(i, HeroPoint(CharCliHeroEnum(&cursor)));
    }
    ~CGmMapFlagLayer() override {
        for (Flag& flag : m_flags)
            HandleCloseSafe(flag.model);
    }

    // A party move carries x and y in words 0 and 1. A hero move carries the agent id as an
    // integer in word 0 and x and y in words 1 and 2.
    void OnUiMsg(uint32_t msgId, const void* payload) override {
        const float* words = (const float*)payload;
        if (!payload)
            return;
        if (msgId == UI_MSG_PARTY_COMMAND_MOVE) {
            SetFlag(0, {words[0], words[1]});
        } else if (msgId == UI_MSG_HERO_COMMAND_MOVE) {
            const uint32_t index = GmMapHeroFlagIndex(*(const uint32_t*)payload);
            // There are flags for three heroes, so a fourth, with index 4, is dropped here before
            // it could write past m_flags.
            if (index < FLAGS)
                SetFlag(index, {words[1], words[2]});
        }
    }

    // A flag's scale depends on the zoom, so the placed flags are transformed again. Unset ones
    // are skipped, as an INF position would give a useless transform.
    void OnZoomChanged() override {
        for (uint32_t i = 0; i < FLAGS; ++i)
            if (!(m_flags[i].x == INF && m_flags[i].y == INF))
                Place(i);
    }

    void Render() override {
        m_viewport->ApplyMapTransforms();
        HGrModel models[FLAGS];
        uint32_t count = 0;
        // Unset flags go into the list too; SetFlag has already made their models invisible.
        for (const Flag& flag : m_flags)
            if (flag.model)
                models[count++] = flag.model;
        if (count)
            Draw(count, models);
    }

private:
    struct Flag {
        HGrModel model = nullptr;
        float    x = INF, y = INF;
    };

    // Gives INF for a missing hero and for one whose agent has no active hero data, so both end up
    // as a hidden flag.
    static GmMapPoint HeroPoint(const CharClient::HeroData* hero) {
        const CharClient::HeroActive* active = hero ? CharCliAgentGetHero(hero->agent) : nullptr;
        return active ? GmMapPoint{active->commandPoint.x, active->commandPoint.y} : GmMapPoint{INF, INF};
    }

    // Picks one 32 x 32 cell of the art. For i = 2 in the near form s runs from 0.5 to 0.75 and t
    // from 0.5 to 1, which is pixels 64 to 96 across and 32 to 64 down.
    static HGrGeoset Quad(uint32_t i, bool near) {
        const float s0 = (float)i / 4, s1 = (float)(i + 1) / 4, t0 = near ? 0.5f : 0.0f, t1 = t0 + 0.5f;
        const ColorVertex v[4] = {{-FLAG_HALF, FLAG_HALF, 0, 0xFFFFFFFF, s0, t0},
                                  {FLAG_HALF, FLAG_HALF, 0, 0xFFFFFFFF, s1, t0},
                                  {-FLAG_HALF, -FLAG_HALF, 0, 0xFFFFFFFF, s0, t1},
                                  {FLAG_HALF, -FLAG_HALF, 0, 0xFFFFFFFF, s1, t1}};
        static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
        return GrGeosetCreate(4, FVF_POSITION_COLOR_UV, v, 6, INDICES, 0);
    }

    // Setting a flag stores the point, shows or hides the model, chooses the near or plain form
    // and then places it. The point is stored first because Place reads it back from m_flags. The
    // form is decided here and not in OnZoomChanged, since zoom does not alter distances in game
    // units.
    void SetFlag(uint32_t i, GmMapPoint p) {
        Flag& flag = m_flags[i];
        flag.x = p.x;
        flag.y = p.y;
        const bool set = !(p.x == INF && p.y == INF);
        if (flag.model)
            GrModelSetVisible(flag.model, set ? 1 : 0);
        if (!set || !flag.model)
            return;
        HGrGeoset geoset = Quad(i, GmMapFlagIsNearMarker(p));
        if (geoset)
            GrModelSetGeosets(flag.model, 1, &geoset);
        HandleCloseSafe(geoset);
        Place(i);
    }

    // The scale 1 / zoom cancels the viewport's magnification: at zoom 2 the quad's half size is 8
    // map units, which covers as much of the window as 16 do at zoom 1.
    void Place(uint32_t i) {
        if (m_flags[i].model)
            PlaceModel(m_flags[i].model, m_viewport->GameToMap({m_flags[i].x, m_flags[i].y}),
                       1.0f / m_viewport->GetZoom());
    }

    CGmMapViewport* m_viewport;
    Flag            m_flags[FLAGS];
};

// --- The agent layer ------------------------------------------------------------------------------

constexpr uint32_t DOT_FILE = 50465, HIGHLIGHT_FILE = 50466, DOT_TEXTURE_FLAGS = 32;
constexpr uint32_t DOT_TEXOP = 7, DOT_MATERIAL_FLAGS = 482, DOT_SORT = 10;
constexpr uint32_t HIGHLIGHT_TEXOP = 4, HIGHLIGHT_MATERIAL_FLAGS = 2458, HIGHLIGHT_SORT = 11;
constexpr uint32_t HIGHLIGHT_COLOR = 0xFFFFFF00;
// Half a dot's side at zoom 1, the bottom texture coordinate of a dot (31/64, just under half the
// texture), and the highlight's side as a multiple of the dot's half side.
constexpr float    DOT_HALF = 7, DOT_T1 = 0.484375f, HIGHLIGHT_SCALE = 3;
// The first bit halves a dot's colour and the second takes the dot from the right half of the
// texture instead of the left.
constexpr uint32_t STYLE_DIM = 0x1, STYLE_RIGHT_HALF = 0x2;
constexpr uint32_t SELECT_CLICK = 6, SELECT_DOUBLE_CLICK = 3;

struct AgentKind {
    uint32_t mask, style;
};
// The row order matters: Update stores one count per row, and WriteDots matches counts to styles
// by that index. Quads of later rows also come later in the index buffer.
const AgentKind AGENT_KINDS[] = {
    {0x00FC0008, STYLE_DIM}, {0x00140900, STYLE_DIM}, {0x00040001, STYLE_DIM}, {0x0001F8D0, STYLE_RIGHT_HALF},
    {0x0001F808, 0},         {0x0005F900, 0},         {0x00000801, 0},
};

// Update gathers the agents anew each time and rewrites the dots; the mouse methods test against
// that same gathered list. m_agents and m_positions run in parallel and must be filled together.
class CGmMapAgentLayer : public CGmMapLayer {
public:
    explicit CGmMapAgentLayer(CGmMapViewport* viewport) : m_viewport(viewport) {
        m_dynaset = GrDynasetCreate(FVF_POSITION_COLOR_UV, 0);
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(DOT_FILE, 0, path);
        HGrTexture  texture = GrTextureLoad(path, DOT_TEXTURE_FLAGS);
        HGrMaterial material = texture ? GrMaterialCreate(1, &texture, &DOT_TEXOP, nullptr, nullptr, nullptr,
                                                          DOT_MATERIAL_FLAGS, DOT_SORT)
                                       : nullptr;
        HandleCloseSafe(texture);
        // The dynaset itself serves as the model's geoset, so vertices written in WriteDots show
        // up without building a new model.
        HGrGeoset geoset = (HGrGeoset)m_dynaset;
        if (m_dynaset && material) {
            m_dots = GrModelCreate(1, &geoset, &material);
            GrModelSetRenderLayer(m_dots, RENDER_LAYER);
        }
        HandleCloseSafe(material);
        m_highlight = GmMapCreateImageQuad(HIGHLIGHT_FILE, DOT_TEXTURE_FLAGS, HIGHLIGHT_TEXOP,
                                           HIGHLIGHT_MATERIAL_FLAGS, HIGHLIGHT_SORT);
        if (m_highlight) {
            GrModelSetRenderLayer(m_highlight, RENDER_LAYER);
            // A colour of zero hides the highlight until an Update finds the followed agent among
            // the dots.
            const uint32_t hidden = 0;
            GrModelSetColor(m_highlight, &hidden);
        }
        FrameRegisterMsg(viewport->FrameId(), UI_MSG_VIEW_AGENT_CHANGED);
    }
    ~CGmMapAgentLayer() override {
        HandleCloseSafe(m_highlight);
        HandleCloseSafe(m_dots);
        HandleCloseSafe(m_dynaset);
    }

    // The highlight is hidden first and coloured again by WriteDots when the followed agent turns
    // up, so it does not linger on an agent that is no longer listed.
    void Update(float) override {
        if (m_highlight) {
            const uint32_t hidden = 0;
            GrModelSetColor(m_highlight, &hidden);
        }
        m_followed = AvGetViewAgent();
        m_agents.clear();
        m_positions.clear();
        std::vector<uint32_t> counts;
        for (const AgentKind& kind : AGENT_KINDS) {
            TArray<uint32_t> ids;
            AvEnumAgents(kind.mask, &ids);
            for (uint32_t id : ids) {
                float x = 0, y = 0;
                AgentGetPosition2d(id, &x, &y);
                GmMapPoint p = m_viewport->GameToMap({x, y});
                m_agents.push_back(id);
                // Negated once here so that dots and hit tests share the drawing space.
                m_positions.push_back({p.x, -p.y});
            }
            counts.push_back(ids.Count());
        }
        WriteDots(counts);
    }

    // Returning 0 when no dot is hit lets the window start a map drag.
    uint32_t OnMouseDown(const GmMapMouse& mouse) override {
        const uint32_t hit = HitTest(mouse.point);
        if (!hit)
            return 0;
        // Set before the broadcast, so that OnUiMsg already sees it if the view agent changes
        // while the message is being handled.
        m_clicked = true;
        uint32_t select[2] = {mouse.doubleClick ? SELECT_DOUBLE_CLICK : SELECT_CLICK, hit};
        FrameBroadcastMsg(UI_MSG_SELECT_AGENT, select, nullptr);
        return 1;
    }

    // Does nothing while the mouse stays on the same agent, so the tooltip is not made again on
    // every move. An agent without a usable name counts as none and clears a tooltip left by
    // another.
    void OnMouseMove(const GmMapMouse& mouse) override {
        const uint32_t hit = HitTest(mouse.point);
        if (hit == m_hovered)
            return;
        const wchar_t* name = hit && AvValidate(hit) ? CharCliAgentGetName(hit) : nullptr;
        if (name && *name) {
            m_hovered = hit;
            GmMapSetTooltip(m_viewport->FrameId(), mouse.point, name);
        } else if (m_hovered) {
            m_hovered = 0;
            GmMapSetTooltip(m_viewport->FrameId(), mouse.point, nullptr);
        }
    }

    void OnUiMsg(uint32_t msgId, const void*) override {
        if (msgId != UI_MSG_VIEW_AGENT_CHANGED)
            return;
        // A change of view agent that follows a click on the map leaves the centre alone, so the
        // map does not slide away under the mouse. Other changes glide to the new focus; the flag
        // is used up by one message.
        if (m_clicked)
            m_clicked = false;
        else
            m_viewport->SetCentre(m_viewport->GetFocus(), false);
    }

    void Render() override {
        m_viewport->ApplyMapTransforms();
        HGrModel models[2];
        uint32_t count = 0;
        if (m_dots)
            models[count++] = m_dots;
        if (m_highlight)
            models[count++] = m_highlight;
        if (count)
            Draw(count, models);
    }

private:
    void WriteDots(const std::vector<uint32_t>& counts) {
        const uint32_t agents = (uint32_t)m_agents.size();
        // Indices are 16 bits wide and each dot needs four vertices, so 16383 dots is the limit:
        // they use 65532 vertices, the last with index 65531.
        if (!m_dynaset || !agents || agents > UINT16_MAX / 4)
            return;
        ColorVertex* vertex = (ColorVertex*)GrDynasetLockVertices(m_dynaset, 4 * agents);
        if (!vertex)
            return;
        ColorVertex* v = vertex;
        // Starts inverted so that the first dot sets both corners; the finished box is handed over
        // with the vertices as their extent.
        float        lo[3] = {INF, INF, 0}, hi[3] = {-INF, -INF, 0};
        // Dividing by the zoom keeps dots the same size in the window: at zoom 2 the half side is
        // 3.5 map units.
        const float  h = DOT_HALF / m_viewport->GetZoom();
        uint32_t     n = 0;
        for (size_t k = 0; k < counts.size(); ++k) {
            const uint32_t style = AGENT_KINDS[k].style;
            const float    s0 = (style & STYLE_RIGHT_HALF) ? 0.5f : 0.0f, s1 = s0 + 0.5f;
            for (uint32_t i = 0; i < counts[k]; ++i, ++n) {
                const float x = m_positions[n].x, y = m_positions[n].y;
                uint32_t    color = AvGetAgentColor(m_agents[n]);
                // Halves red, green and blue and keeps alpha. The mask removes the bit that each
                // channel's shift pushes into its neighbour: 0xFF80C0FF becomes 0xFF40607F.
                if (style & STYLE_DIM)
                    color = (color & 0xFF000000) | ((color >> 1) & 0x007F7F7F);
                *v++ = {x - h, y + h, 0, color, s0, 0};
                *v++ = {x + h, y + h, 0, color, s1, 0};
                *v++ = {x - h, y - h, 0, color, s0, DOT_T1};
                *v++ = {x + h, y - h, 0, color, s1, DOT_T1};
                lo[0] = std::fmin(lo[0], x - h), lo[1] = std::fmin(lo[1], y - h);
                hi[0] = std::fmax(hi[0], x + h), hi[1] = std::fmax(hi[1], y + h);
                if (m_agents[n] == m_followed && m_highlight)
                    Highlight(x, y, h, s0);
            }
        }
        // Holds because the counts add up to the size of m_agents; the lock reserved exactly four
        // vertices per agent.
        ASSERT(v == vertex + agents * 4 && "v == vertex + targetCount * 4");
        GrDynasetUnlockVertices(m_dynaset, lo, hi);
        uint16_t* index = GrDynasetLockIndices(m_dynaset, 6 * agents);
        if (!index)
            return;
        for (uint32_t i = 0; i < agents; ++i) {
            // Two triangles share the quad's diagonal: the third agent has b = 8 and gets 8, 9, 10
            // and 10, 9, 11.
            const uint16_t b = (uint16_t)(4 * i);
            const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1),
                                      (uint16_t)(b + 3)};
            memcpy(index + 6 * i, quad, sizeof(quad));
        }
        GrDynasetUnlockIndices(m_dynaset);
    }

    void Highlight(float x, float y, float h, float s0) {
        // The stored y is already negated and PlaceModel negates again, so it is turned back
        // first. At zoom 1 the unit quad becomes 3 * 7 = 21 units wide behind a dot of 14.
        PlaceModel(m_highlight, {x, -y}, HIGHLIGHT_SCALE * h);
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        // Halving the texture coordinates and shifting them by s0 makes the highlight use the same
        // half of its texture as the dot it marks.
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{s0, 0, 0});
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, 0.5f, 1.0f});
        GrModelSetTextureTransform(m_highlight, 0);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
        const uint32_t color = HIGHLIGHT_COLOR;
        GrModelSetColor(m_highlight, &color);
    }

    // Returns the nearest agent within a circle of the dot's half side, or 0. At zoom 2 the radius
    // is 3.5 map units and best starts at 12.25; the strict comparison lets the earlier agent win
    // a tie.
    uint32_t HitTest(GmMapPoint frame) {
        GmMapPoint  p = m_viewport->FrameToMap(frame);
        p.y = -p.y;
        const float radius = DOT_HALF / m_viewport->GetZoom();
        float       best = radius * radius;
        uint32_t    hit = 0;
        for (size_t i = 0; i < m_agents.size(); ++i) {
            const float dx = m_positions[i].x - p.x, dy = m_positions[i].y - p.y, d = dx * dx + dy * dy;
            // The list dates from the last Update, so an agent may have gone since; validation
            // runs just for candidates that would become the best.
            if (d < best && AvValidate(m_agents[i])) {
                best = d;
                hit = m_agents[i];
            }
        }
        return hit;
    }

    CGmMapViewport*         m_viewport;
    std::vector<uint32_t>   m_agents;
    HGrDynaset              m_dynaset = nullptr;
    bool                    m_clicked = false;
    HGrModel                m_dots = nullptr;
    uint32_t                m_followed = 0;
    std::vector<GmMapPoint> m_positions;   // map units, y negated
    HGrModel                m_highlight = nullptr;
    uint32_t                m_hovered = 0;
};

// --- The image layer ------------------------------------------------------------------------------

constexpr uint32_t TILE_TEXTURE_FLAGS = 32, TILE_TEXOP = 7, TILE_MATERIAL_FLAGS = 410;

constexpr float    BORDER_WIDTH = 32;

// Cuts the mission's DXT1 image into square tiles once, at construction. Without a usable image
// m_image stays null and Render draws nothing, not even the border.
class CGmMapImageLayer : public CGmMapLayer {
public:
    explicit CGmMapImageLayer(CGmMapViewport* viewport) : m_viewport(viewport) {
        const uint32_t* row = GmMapMissionRow(MissionCliGetMission());
        const uint32_t  file = row ? row[GM_MAP_DATA_PARCHMENT] : 0;
        if (!file || file > FILE_ID_MAX)
            return;
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(file, 0, path);
        ImgBits   bits = nullptr;
        EGrFormat format = GR_FORMATS;
        Coord2u   dims = {0, 0};
        uint32_t  levels = 0;
        // Other formats are refused because the tile cutter copies 8-byte DXT1 blocks without
        // decoding them.
        if (!GrImageLoadFile(path, &bits, nullptr, &format, &dims, &levels) || format != GR_FORMAT_DXT1) {
            LogMsg(2, "Map image %u: not a DXT1 image, the map draws without it", file);
            GrImageFree(bits);
            return;
        }
        // Just the first level is used; each tile texture is created with a single level.
        Build(bits[0], dims);
        GrImageFree(bits);
    }
    ~CGmMapImageLayer() override {
        HandleCloseSafe(m_border);
        HandleCloseSafe(m_image);
    }

    // The border darkens what lies beyond the map's bounds, rebuilt when the
    // view leaves the rectangle it was last made for.
    void Update(float) override {
        const float      zoom = m_viewport->GetZoom();
        const float      w = m_viewport->Width() / zoom, h = m_viewport->Height() / zoom;
        const GmMapPoint c = m_viewport->Centre();
        // The rectangle is in drawing space, y negated: centre (100, 50) with a view of 200 by 100
        // gives x 0 to 200 and y -100 to 0. The cache starts empty, so the first view with a size
        // builds the border.
        const GrRect     visible = {c.x - w / 2, -c.y - h / 2, c.x + w / 2, h / 2 - c.y};
        if (visible.x0 >= m_cached.x0 && visible.y0 >= m_cached.y0 && visible.x1 <= m_cached.x1 &&
            visible.y1 <= m_cached.y1)
            return;
        m_cached = visible;
        const GmMapRect& b = m_viewport->Bounds();
        // Negating y swaps top and bottom: bounds from y 10 to 110 become -110 to -10, which keeps
        // y0 below y1.
        const GrRect     bounds = {(float)b.x0, -(float)b.y1, (float)b.x1, -(float)b.y0};
        if (!m_border)
            m_border = GmMapCreateBorderModel(m_cached, BORDER_WIDTH, bounds);
        else
            GmMapUpdateBorderModel(m_border, m_cached, BORDER_WIDTH, bounds);
    }

    void Render() override {
        if (!m_image)
            return;
        m_viewport->ApplyMapTransforms();
        // The border comes second so that it lies after the image in the list; when it is null the
        // count of 1 leaves it out.
        HGrModel models[2] = {m_image, m_border};
        Draw(m_border ? 2 : 1, models);
    }

private:
    void Build(const uint8_t* source, const Coord2u& dims) {
        // Rounds up, so an image one pixel wider than a tile gets two columns.
        const uint32_t columns = (dims.x + GM_MAP_TILE_SIZE - 1) / GM_MAP_TILE_SIZE,
                       rows = (dims.y + GM_MAP_TILE_SIZE - 1) / GM_MAP_TILE_SIZE;
        std::vector<HGrMaterial> materials;
        const uint32_t           tileDims[2] = {GM_MAP_TILE_SIZE, GM_MAP_TILE_SIZE};
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c) {
                std::vector<uint8_t> tile = GmMapCutDxt1Tile(source, dims.x, dims.y, c, r);
                // The level list ends with a null pointer, and tile has to stay alive until the
                // texture has been created from it.
                uint8_t*             levels[2] = {tile.data(), nullptr};
                HGrTexture texture = GrTextureCreate(levels, GR_PIXEL_DXT1, tileDims, 1, TILE_TEXTURE_FLAGS);
                HGrMaterial material = texture ? GrMaterialCreate(1, &texture, &TILE_TEXOP, nullptr, nullptr,
                                                                  nullptr, TILE_MATERIAL_FLAGS, 0)
                                               : nullptr;
                HandleCloseSafe(texture);
                // A failed tile is stored as null too, which keeps the row-by-row order and makes
                // the completeness check below reject the whole image.
                materials.push_back(material);
            }
        }
        bool complete = !materials.empty();
        for (HGrMaterial m : materials)
            complete = complete && m;
        if (complete) {
            // Covers whole tiles, padding included, with the map's top edge at y 0 and the rest
            // below it, as the negated y demands.
            const GrRect area = {0, -(float)(rows * GM_MAP_TILE_SIZE), (float)(columns * GM_MAP_TILE_SIZE), 0};
            m_image = GmMapBuildTileGridModel(area, columns, rows, tileDims, 0, materials.data());
        }
        for (HGrMaterial m : materials)
            HandleCloseSafe(m);
    }

    CGmMapViewport* m_viewport;
    HGrModel        m_border = nullptr;
    GrRect          m_cached = {0, 0, 0, 0};
    HGrModel        m_image = nullptr;
};

}  // namespace

// --- Shared rules ---------------------------------------------------------------------------------

std::vector<uint8_t> GmMapCutDxt1Tile(const uint8_t* source, uint32_t width, uint32_t height, uint32_t column,
                                      uint32_t row) {
    // DXT1 stores each 4 x 4 pixel square in 8 bytes, so a tile can be cut by copying runs of
    // blocks. The tile starts zeroed, and whatever lies beyond the image stays as zero blocks,
    // which decode to black.
    constexpr uint32_t BLOCK = 4, BLOCK_BYTES = 8, TILE_BLOCKS = GM_MAP_TILE_SIZE / BLOCK;
    std::vector<uint8_t> tile(TILE_BLOCKS * TILE_BLOCKS * BLOCK_BYTES, 0);
    // Partial blocks at the edge count as whole ones: a width of 10 pixels takes 3 blocks.
    const uint64_t       across = (width + BLOCK - 1) / BLOCK, down = (height + BLOCK - 1) / BLOCK;
    for (uint32_t by = 0; by < TILE_BLOCKS; ++by) {
        const uint64_t sy = (uint64_t)row * TILE_BLOCKS + by;
        if (sy >= down)
            break;
        const uint64_t sx = (uint64_t)column * TILE_BLOCKS;
        if (sx >= across)
            break;
        // The last column copies just the blocks the image still has; without this limit the copy
        // would run into the next block row of the source.
        const uint64_t count = across - sx < TILE_BLOCKS ? across - sx : TILE_BLOCKS;
        memcpy(&tile[by * TILE_BLOCKS * BLOCK_BYTES], source + (sy * across + sx) * BLOCK_BYTES, count * BLOCK_BYTES);
    }
    return tile;
}

// Counting starts at 1 because slot 0 is the party's: the third hero enumerated gets 3. The result
// can exceed the number of flags, so callers must check it before indexing.
uint32_t GmMapHeroFlagIndex(uint32_t heroAgent) {
    uint32_t cursor = 0, index = 1;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor)) {
        if (hero->agent == heroAgent)
            return index;
        ++index;
    }
    return index;
}

// True when a marker that counts lies closer than 384 game units. Offsets of 300 and 200 give
// 130000 and pass; 300 and 300 give 180000 and do not.
bool GmMapFlagIsNearMarker(GmMapPoint game) {
    uint32_t cursor = 0;
    while (const CharClient::Marker* marker = CharCliMarkerEnum(&cursor)) {
        const float dx = marker->point.x - game.x, dy = marker->point.y - game.y;
        if (dx * dx + dy * dy >= FLAG_NEAR_SQUARED)
            continue;
        // A marker counts if it carries the unrevealed flag, if the map is in parchment mode, or
        // if its block has been revealed. The block test works on world map units, hence the
        // conversion through the mission's rectangle.
        if ((marker->valueA & CharClient::CHAR_MARKER_FLAG_UNREVEALED) || GmMapIsParchmentMode() ||
            GmMapIsBlockRevealed(GmMapGameToWorld(GmMapGetMissionRect(MissionCliGetMission()),
                                                  {marker->point.x, marker->point.y})))
            return true;
    }
    return false;
}

// This and the next three functions return a layer allocated with new that the caller has to
// delete; the viewport must outlive it.
CGmMapLayer* GmMapCreateImageLayer(CGmMapViewport* viewport) { return new CGmMapImageLayer(viewport); }
CGmMapLayer* GmMapCreateViewLayer(CGmMapViewport* viewport) { return new CGmMapViewLayer(viewport); }
CGmMapLayer* GmMapCreateFlagLayer(CGmMapViewport* viewport) { return new CGmMapFlagLayer(viewport); }
CGmMapLayer* GmMapCreateAgentLayer(CGmMapViewport* viewport) { return new CGmMapAgentLayer(viewport); }
