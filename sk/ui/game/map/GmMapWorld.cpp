// The world map frame: its camera, the overview and detail states with the
// zoom between them, panning, the player's arrow, the location tags, the
// buttons and title, the travel dialog, the local map inset and the travel
// requests.
#include "sk/ui/game/map/GmMapWorld.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapCtlLocationTag.h"
#include "sk/ui/game/map/GmMapInfo.h"
#include "sk/ui/game/map/GmMapLayers.h"
#include "sk/ui/game/map/GmMapView.h"
#include "sk/ui/game/map/GmMapWindow.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPreferredDistrict.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Marks a point that is not there: no mouse position yet in m_lastMouse and m_press, no marker in
// SetQuestMarker.
constexpr float    INF = std::numeric_limits<float>::infinity();
constexpr uint32_t TEXT_CLOSE = 40, TEXT_LEAVE = 512, TEXT_TITLE = 688, TEXT_TITLE_OBSERVER = 689,
                   TEXT_LOCAL_MAP = 699, TEXT_TITLE_GAP = 2, TEXT_TITLE_HINT = 698;
constexpr uint32_t CLOSE_STYLES = 0x22100, BUTTON_STYLES = 0x20100, TAG_STYLES = 256, LOCAL_MAP_STYLES = 0x1300,
                   TITLE_STYLES = 0x4100, LOCAL_MAP_DIALOG_STYLE = 7;
constexpr int32_t  TITLE_TEXT_STYLE = 8;
constexpr uint32_t ARROW_FILE = 23867, ARROW_TEXOP = 7, ARROW_MATERIAL_FLAGS = 1225;
constexpr float    ARROW_SIZE = 32;
constexpr uint32_t CURSOR_DETAIL = 52795, CURSOR_OVERVIEW = 52793, CURSOR_PAN = 89821;
constexpr int32_t  CURSOR_HOT = 11, CURSOR_PAN_HOT = 6;
constexpr uint32_t TIMER_CLOSE = 0, TIMER_ZOOM_OUT = 1;
constexpr uint32_t KEY_TELEPORT = 84, KEY_TELEPORT_FLAGS = 41, KEY_LOCAL_MAP = 182, KEY_LOCAL_MAP_FLAGS = 4;
constexpr uint32_t TELEPORT_MODIFIERS = 0x6;
constexpr uint32_t MOUSE_FLAGS_SHOWN = 21;
// The BUTTON_ values are compared with the button of one event, the HELD_ values are bits of the
// held state. Button n is bit 1 << n, so the right button is 2 in the one and 0x4 in the other.
constexpr uint32_t BUTTON_LEFT = 0, BUTTON_RIGHT = 2;
constexpr uint32_t HELD_LEFT = 0x1, HELD_RIGHT = 0x4;
constexpr uint32_t PREF_FLAG_LOCAL_MAP = 70;
// Distances in frame units by which a place may lie outside the frame and still have a tag;
// Qualifies converts them to map units.
constexpr float    TAG_RANGE_X = 200, TAG_RANGE_Y = 100;
constexpr float    TAG_FADE_OUT = 0.16f, QUICK_FADE = 0.08f;
constexpr float    LOCAL_MAP_GAP = 28, DIALOG_GAP = 28;
constexpr float    BUTTON_WIDTH = 120, MARGIN = 8, LOCAL_MAP_BUTTON_AT = 4;
constexpr uint32_t PLACE_BUTTONS = 137;
constexpr uint32_t NOTIFY_CLICKED = 6, NOTIFY_CLOSED = FRAME_NOTIFY_CLOSE;
// One past the last mission number, and therefore also the value that stands for no mission.
constexpr uint32_t MISSIONS = GM_MAP_MISSIONS;
// The children's depth order, above the buttons (layer 0): tags, then the
// arrow and the local map, the title, the travel dialog.
constexpr int32_t  LAYER_TAGS = 1, LAYER_ARROW = 2, LAYER_LOCAL_MAP = 2, LAYER_TITLE = 3, LAYER_DIALOG = 4;

// The UI messages the map follows.
constexpr uint32_t MESSAGES[] = {UI_MSG_MAP_BLOCKS_REVEALED, UI_MSG_GUILD_CHANGED,       UI_MSG_GUILD_LIST_RESET,
                                 UI_MSG_GUILD_TOWNS_CHANGED, UI_MSG_FRONTIERS_CHANGED,   UI_MSG_QUEST_NOTICE,
                                 UI_MSG_QUEST_MARKER_MOVED,  UI_MSG_QUEST_ACTIVATED,     UI_MSG_QUEST_ACTIVE_CLEARED,
                                 UI_MSG_QUEST_REMOVED};

// Eases the zoom: 0, 0.5 and 1 stay as they are, 0.25 becomes 0.15625. The slope is 0 at both
// ends, so the movement starts and stops gently. p is expected in 0 to 1.
float Smoothstep(float p) { return 3 * p * p - 2 * p * p * p; }

// Strict on both axes: a rectangle shrunk to a point, as Create makes from an icon, is not valid.
bool Valid(const GmMapRect& r) { return r.x0 < r.x1 && r.y0 < r.y1; }

GmMapPoint Icon(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    // (0, 0) stands both for an unknown mission and for one with no icon.
    return row ? GmMapPoint{(float)row[GM_MAP_DATA_ICON_X], (float)row[GM_MAP_DATA_ICON_Y]} : GmMapPoint{0, 0};
}

void SetCursor(uint32_t frame, uint32_t file, int32_t hot) {
    if (!file) {
        FrameClearCursor(frame);
        return;
    }
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(file, 0, path);
    FrameSetCursorImage(frame, path, hot, hot);
}

// The last place the player was seen on the world map, for every world map.
GmMapPoint s_lastPlayer = {0, 0};

// m_zoom holds the state that decides what a click, a drag or a tick may do: overview, detail,
// panning, or one of the two zooms between. The camera turns target, frame size and zoom amount
// into the visible map rectangle, and the tags, the arrow and the local map are placed from it.
// They do not follow by themselves: Tick, Pan, StepZoom and OnSize place them again after the
// camera changes.
class CGmMapWorld : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= FRAME_STYLE_CLIP_CHILDREN; }

    void OnCreate(void* record) override {
        const uint32_t* world = (const uint32_t*)CreateParam(record);
        // A missing or out-of-range world number falls back to world 0.
        m_world = world && *world < GM_MAP_WORLDS ? *world : 0;
        m_view.reset(new CGmMapView(m_world, GMMAPVIEW_FLAG_ANIMATED));
        // Create measures the world and clamps the first camera target against this rectangle, so
        // it has to be set before.
        m_camera.worldRect = GmMapWorldRectOf(m_world);
        Create();
    }

    void OnDestroy() override { m_view.reset(); }

    void OnKeyDown(void* record) override {
        const FrameKeyMsg* key = (const FrameKeyMsg*)record;
        if (!key)
            return;
        // Both modifier bits must be down for the teleport. The local map key is tied to the
        // detail state, because the zoom out hides the inset and the overview has no place for it.
        if (key->key == KEY_TELEPORT && (key->modifiers & TELEPORT_MODIFIERS) == TELEPORT_MODIFIERS &&
            MissionCliIsGameMaster() && !MissionCliIsObserving())
            Teleport();
        else if (key->key == KEY_LOCAL_MAP && m_zoom.state == GM_MAP_STATE_DETAIL)
            ToggleLocalMap();
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m)
            return;
        const GmMapPoint p = MouseToFrame(m->x, m->y);
        FirstMouse(p);
        if (m_zoom.state == GM_MAP_STATE_OVERVIEW && m->button == BUTTON_LEFT) {
            ZoomIn(p);
        } else if (m_zoom.state == GM_MAP_STATE_DETAIL && m->button == BUTTON_RIGHT) {
            BeginPan();
        } else if (m_zoom.state == GM_MAP_STATE_DETAIL && m->button == BUTTON_LEFT && m_large) {
            // In a large world a left press in detail is still undecided: moving by
            // GM_MAP_DRAG_START or more makes it a pan, otherwise the timer turns it into a zoom
            // out.
            m_press = p;
            FrameSetTimer(m_frameId, TIMER_ZOOM_OUT, GM_MAP_ZOOM_OUT_DELAY);
        }
        m_lastMouse = p;
    }

    void OnMouseMove(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m)
            return;
        const GmMapPoint p = MouseToFrame(m->x, m->y);
        FirstMouse(p);
        if (m_zoom.state == GM_MAP_STATE_DETAIL && m_large && (m->buttonState & HELD_LEFT) &&
            std::isfinite(m_press.x)) {
            const float dx = p.x - m_press.x, dy = p.y - m_press.y;
            if (dx * dx + dy * dy >= GM_MAP_DRAG_START * GM_MAP_DRAG_START) {
                // The timer has to go. After a short drag the state is detail again, and a timer
                // still pending would then zoom out.
                FrameKillTimer(m_frameId, TIMER_ZOOM_OUT);
                BeginPan();
            }
        }
        if (m_zoom.state == GM_MAP_STATE_PANNING)
            Pan(p);
        // Stored last, because Pan measures its step from the previous position.
        m_lastMouse = p;
    }

    void OnMouseUp(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        // A release counts once neither left nor right is held, so with both down a pan goes on
        // until the second is let go. A plain click leaves the zoom-out timer running.
        if (!m || (m->buttonState & (HELD_LEFT | HELD_RIGHT)))
            return;
        if (m_zoom.state == GM_MAP_STATE_PANNING || m_zoom.state == 1) {
            m_zoom.state = GM_MAP_STATE_DETAIL;
            UpdateTagStates();
            DetailCursor();
        }
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        const uint32_t code = n->childCode;
        if (code == GMMAPWORLD_CHILD_CLOSE && n->notifyId == NOTIFY_CLICKED) {
            // The map does not destroy itself here; it tells the parent and leaves the closing to
            // it.
            FrameNotifyParent(m_frameId, FRAME_NOTIFY_EX, 0, 0);
        } else if (code == GMMAPWORLD_CHILD_LEAVE && n->notifyId == NOTIFY_CLICKED) {
            FrameBroadcastMsg(UI_MSG_TRAVEL_BACK, nullptr, nullptr);
        } else if (code == GMMAPWORLD_CHILD_LOCAL_MAP_BUTTON && n->notifyId == NOTIFY_CLICKED) {
            ToggleLocalMap();
        } else if (code == GMMAPWORLD_CHILD_CHOOSER && n->notifyId == GMMAPWORLD_CHOOSER_NOTIFY_TRAVEL) {
            // The request starts out with no mission, so the assert catches a chooser that did not
            // fill it in.
            GmMapTravelRequest r = {MISSIONS, 0, 0, 0};
            FrameSendMsg(n->childId, GMMAPWORLD_CHOOSER_MSG_GET, nullptr, &r);
            ASSERT(MISSIONS != r.mission && "MISSIONS != dialogMission.mission");
            RequestTravel(r.mission, r.territory, r.language, r.district);
        } else if (code == GMMAPWORLD_CHILD_TRAVEL && n->notifyId == GMMAPINFO_NOTIFY_TRAVEL) {
            GmMapTravelDestination d = GM_MAP_TRAVEL_NONE;
            FrameSendMsg(n->childId, GMMAPINFO_MSG_GET_DESTINATION, &d, nullptr);
            // The request is broadcast, and a receiver may destroy this frame. The id is kept in a
            // local so that the check afterwards reads no member, and the dialog is destroyed only
            // if both frames are still there.
            const uint32_t self = m_frameId;
            RequestTravel(d.mission, (uint32_t)d.territory, (uint32_t)d.language, (uint32_t)d.district);
            if (FrameIsValid(self) && FrameIsValid(n->childId))
                FrameDestroy(n->childId);
        } else if (code == GMMAPWORLD_CHILD_LOCAL_MAP && n->notifyId == NOTIFY_CLOSED) {
            LocalMapClosed();
        } else if (code >= GMMAPWORLD_CHILD_TAG_FIRST && code <= GMMAPWORLD_CHILD_TAG_LAST) {
            // The child code carries the mission: the tag of mission 5 has the code
            // GMMAPWORLD_CHILD_TAG_FIRST + 5.
            const uint32_t mission = code - GMMAPWORLD_CHILD_TAG_FIRST;
            if (n->notifyId == GMMAPTAG_NOTIFY_CLICK) {
                OpenTravelDialog(mission);
            } else if (n->notifyId == GMMAPTAG_NOTIFY_DOUBLE_CLICK && (GmMapGetMissionAccess(mission) & GM_MAP_ACCESS_TRAVEL)) {
                // A double click skips the dialog and takes the preferred district, so travel
                // access is tested in this branch; for a single click OpenTravelDialog tests it.
                int32_t territory = 0, language = 0;
                UiGetPreferredDistrict(mission, &territory, &language);
                RequestTravel(mission, (uint32_t)territory, (uint32_t)language, 0);
            }
        }
    }

    void OnRenderCustom(void*) override {
        if (!m_view)
            return;
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        FrameProjectOntoFrame(m_frameId, false);
        m_view->Render();
        // Drawn after the map, so the marker lies over it.
        m_view->RenderQuestMarker();
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // An empty frame is ignored, because m_size is a divisor in MapToFrame, PixelScale and
        // Qualifies.
        if (!size || !size->contentWidth || !size->contentHeight)
            return;
        m_size[0] = size->contentWidth;
        m_size[1] = size->contentHeight;
        // The size goes in before the target, since the clamp in GmMapCameraSetTarget depends on
        // it. Setting the target to itself clamps it again for the new size.
        GmMapCameraSetViewSize(&m_camera, m_size[0], m_size[1]);
        GmMapCameraSetTarget(&m_camera, Target(), true);
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        m_view->SetRenderRect(r);
        m_view->SetPixelScale(PixelScale());
        // This rests on the numeric order of the state constants. When it is false the view
        // rectangle stays as it was, and tags are made for the whole world.
        const bool ranged = m_zoom.state <= GM_MAP_STATE_DETAIL;
        if (ranged)
            m_view->SetViewRect(r);
        UpdateTags(ranged);
        // UpdateTags places just the tags it creates; those that existed before need this call to
        // follow the new size.
        PlaceTags();
        Layout();
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, measure->height};
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        if (timer->code == TIMER_CLOSE) {
            // After a travel request the map closes by a click on its own close button, the same
            // path as for the user, so the parent gets the usual notification.
            if (uint32_t close = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_CLOSE))
                FrameSendMsg(close, CTLBTN_MSG_CLICK, nullptr, nullptr);
        } else if (timer->code == TIMER_ZOOM_OUT && m_zoom.state == GM_MAP_STATE_DETAIL && m_large) {
            // The state was tested again when the timer fired, because a pan or a zoom may have
            // begun since the press.
            ZoomOut();
        }
    }

    void OnTime(void* record) override {
        if (record && m_view)
            Tick(((const FrameTimeMsg*)record)->elapsed);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMapWorld* self = static_cast<CGmMapWorld*>(ctl);
        if (hdr->msgId == GMMAPWORLD_MSG_SHOW) {
            // The parameter is a flag in pointer form and is not dereferenced: non-zero turns the
            // mouse flags on, zero turns them off.
            if ((uintptr_t)param)
                FrameSetMouseFlags(self->m_frameId, MOUSE_FLAGS_SHOWN, 0);
            else
                FrameSetMouseFlags(self->m_frameId, 0, MOUSE_FLAGS_SHOWN);
            *answer = 0;
            return true;
        }
        // OnUiMsg uses m_view without testing it, so messages that arrive before it is made or
        // after OnDestroy stop here.
        if (self->m_view)
            self->OnUiMsg(hdr->msgId, param);
        return false;
    }

private:
    // --- Creation ---------------------------------------------------------------------------------

    void Create() {
        FrameSetHideWithUi(m_frameId, 0);
        const bool     observer = MissionCliIsObserving();
        const uint32_t mission = MissionCliGetMission();
        std::wstring   title;
        bool           footprints = false;
        if (observer) {
            title = TextEncodeId(TEXT_TITLE_OBSERVER);
        } else {
            m_missionRect = GmMapGetMissionRect(mission);
            const GmMapPoint icon = Icon(mission);
            // A mission without a rectangle gets its icon as a rectangle of zero size. Positions
            // can still be reckoned from it, but Valid is false, so the arrow stays hidden. An
            // observer's rectangle stays all zero, with the same effect on the arrow.
            if (!m_missionRect.x0 && !m_missionRect.y0 && !m_missionRect.x1 && !m_missionRect.y1)
                m_missionRect = {(uint32_t)icon.x, (uint32_t)icon.y, (uint32_t)icon.x, (uint32_t)icon.y};
            const uint32_t* row = GmMapMissionRow(mission);
            const std::wstring name = TextEncodeId(row ? row[GM_MAP_DATA_NAME] : 1);
            title = TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, name.c_str())});
            footprints = GmMapIsFootprintMap(MissionCliGetMap(), MissionCliGetMissionFlags());
            // Map y grows downward, so such a mission lies below the world's lower edge: with a
            // world that ends at 4000, a rectangle that starts at 4100 is off the map.
            m_offMap = m_camera.worldRect.y1 < m_missionRect.y0;
            m_offMapWithIcon = m_offMap && (icon.x || icon.y);
        }
        const GmMapRect& w = m_camera.worldRect;
        // One long side is enough. Only a large world has an overview to zoom out to; a small one
        // starts in detail and leaves it only to pan.
        m_large = w.x1 - w.x0 > GM_MAP_WORLD_LARGE || w.y1 - w.y0 > GM_MAP_WORLD_LARGE;
        // Asked for only now, because PlayerPosition reads m_offMap and m_missionRect. A
        // coordinate near 0 on either axis counts as no position, and (0, 0) is what an observer
        // gets.
        const GmMapPoint player = PlayerPosition();
        const bool       available = std::fabs(player.x) >= 0.0001f && std::fabs(player.y) >= 0.0001f;
        if (!m_large || available) {
            // State and amount have to agree in the timeline, the camera and the view: 1 for
            // detail here, 0 for the overview below. StepZoom, which otherwise keeps them
            // together, runs during zooms only.
            m_zoom.state = GM_MAP_STATE_DETAIL;
            m_zoom.amount = 1;
            GmMapCameraSetZoomAmount(&m_camera, 1);
            m_view->SetZoomAmount(1);
            m_view->SetPixelScale(PixelScale());
            GmMapCameraSetTarget(&m_camera, available ? player : WorldCentre(), true);
            DetailCursor();
        } else {
            m_zoom.state = GM_MAP_STATE_OVERVIEW;
            m_zoom.amount = 0;
            GmMapCameraSetZoomAmount(&m_camera, 0);
            m_view->SetZoomAmount(0);
            SetCursor(m_frameId, CURSOR_OVERVIEW, CURSOR_HOT);
        }
        m_view->SetMissionRect(m_missionRect);
        m_view->SetShowFootprints(footprints);
        // If the call fills in no mission, MISSIONS stays, and SetQuestMarker then treats the
        // point as one in the current mission.
        uint32_t          quest = 0, questMission = MISSIONS;
        CharClient::Point point;
        if (CharCliQuestGetActive(&quest, &point, &questMission))
            SetQuestMarker(quest, questMission, {point.x, point.y});
        CreateArrow();
        CreateTitle(title);
        FrameCreate(m_frameId, CLOSE_STYLES, GMMAPWORLD_CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(TEXT_CLOSE), nullptr);
        if (MissionCliGetRegionType() == GM_MAP_REGION_GUILD_HALL)
            FrameCreate(m_frameId, BUTTON_STYLES, GMMAPWORLD_CHILD_LEAVE, UiCtlBtnProc, TextEncodeId(TEXT_LEAVE),
                        nullptr);
        if (MissionCliIsGameMaster())
            FrameRegisterKey(m_frameId, KEY_TELEPORT, KEY_TELEPORT_FLAGS);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        for (uint32_t msg : MESSAGES)
            FrameRegisterMsg(m_frameId, msg);
        // The button, the key and the inset exist only for a mission off the map that has an icon.
        // An inset that was open the last time is opened again from the preference.
        if (m_offMapWithIcon) {
            FrameRegisterKey(m_frameId, KEY_LOCAL_MAP, KEY_LOCAL_MAP_FLAGS);
            FrameCreate(m_frameId, BUTTON_STYLES, GMMAPWORLD_CHILD_LOCAL_MAP_BUTTON, UiCtlBtnProc,
                        TextEncodeId(TEXT_LOCAL_MAP), nullptr);
            if (PrefGetFlag(PREF_FLAG_LOCAL_MAP))
                OpenLocalMap();
        }
    }

    void CreateArrow() {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(ARROW_FILE, 0, path);
        HGrTexture  texture = GrTextureLoad(path, 0);
        // A failed texture leaves a null material, and the arrow's frame is created all the same.
        // Both handles are closed here once they have been passed on.
        HGrMaterial material = texture ? GrMaterialCreate(1, &texture, &ARROW_TEXOP, nullptr, nullptr, nullptr,
                                                          ARROW_MATERIAL_FLAGS, 0)
                                       : nullptr;
        HandleCloseSafe(texture);
        CtlImgImage image = {material, {1, 1}, {0, 0}, {ARROW_SIZE, ARROW_SIZE}};
        uint32_t    arrow = FrameCreate(m_frameId, 0, GMMAPWORLD_CHILD_ARROW, CtlImgProc, &image, nullptr);
        HandleCloseSafe(material);
        if (!arrow)
            return;
        FrameSetLayer(arrow, LAYER_ARROW);
        FrameSetSize(arrow, {ARROW_SIZE, ARROW_SIZE});
        PlacePlayerArrow();
        // A mission rectangle without area gives no usable position for the arrow, so the frame
        // exists but stays hidden.
        FrameShow(arrow, Valid(m_missionRect) ? 1 : 0);
    }

    void CreateTitle(const std::wstring& title) {
        std::wstring text = TextEncodeAppendId(TextEncodeAppendId(title.c_str(), TEXT_TITLE_GAP), TEXT_TITLE_HINT);
        uint32_t     child = FrameCreate(m_frameId, TITLE_STYLES, GMMAPWORLD_CHILD_TITLE, CtlTextProc, text.c_str(),
                                         nullptr);
        if (!child)
            return;
        FrameSubclass(child, UiCtlTipProc, 0);
        FrameSetLayer(child, LAYER_TITLE);
        FrameSetTextStyle(child, TITLE_TEXT_STYLE);
    }

    // --- Coordinates ------------------------------------------------------------------------------

    // Frame points here run from the top-left corner, y down.
    GmMapPoint MouseToFrame(float x, float y) const {
        // The mouse comes in as -1 to 1 with y up. In a frame of 800 by 600, (0, 0) becomes (400,
        // 300) and (-1, 1) becomes (0, 0).
        return {(x + 1) / 2 * m_size[0], (1 - y) / 2 * m_size[1]};
    }
    // A map point as a frame point counted from the top-left, as Place takes
    // it: map y grows downward like the frame's rows from the top.
    GmMapPoint MapToFrame(GmMapPoint p) {
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        // With the view covering map x 1000 to 2600 in a frame 800 wide, map x 1400 lands at 400 /
        // 1600 * 800 = 200.
        const float   w = r.x1 - r.x0, h = r.y1 - r.y0;
        return {(p.x - r.x0) / w * m_size[0], (p.y - r.y0) / h * m_size[1]};
    }
    // A frame point from the bottom-left (the mouse's) as a map point.
    GmMapPoint FrameToMap(GmMapPoint p) {
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        return {r.x0 + p.x / m_size[0] * (r.x1 - r.x0), r.y0 + (1 - p.y / m_size[1]) * (r.y1 - r.y0)};
    }
    // A child's rectangle from its top-left frame point.
    void Place(uint32_t child, GmMapPoint topLeft, FrameSize size) {
        // FrameSetRect counts from the bottom-left. In a frame 600 high, a child 50 high with its
        // top at 10 gets its bottom edge at 540.
        FrameSetRect(child, {topLeft.x, m_size[1] - topLeft.y - size.height}, size);
    }
    GmMapPoint WorldCentre() const {
        const GmMapRect& w = m_camera.worldRect;
        return {((float)w.x0 + (float)w.x1) / 2, ((float)w.y0 + (float)w.y1) / 2};
    }
    // Where the camera is heading, which differs from where it is during a glide. Pan and OnSize
    // start from this point.
    GmMapPoint Target() const { return {m_camera.centre.target[0], m_camera.centre.target[1]}; }
    float PixelScale() {
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        // Map units per frame unit, capped at 1. A view 8000 wide in a frame of 800 gives 10 and
        // is capped; a small world enlarged so that 400 units fill the 800 gives 0.5.
        return std::fmin(1.0f, (r.x1 - r.x0) / m_size[0]);
    }

    GmMapPoint PlayerPosition() {
        if (MissionCliIsObserving())
            return {0, 0};
        // Off the map the agent's game position has no place in this world, so the mission's own
        // position is used.
        if (m_offMap)
            return GmMapGetMissionPosition(MissionCliGetMission());
        MathVec3       position;
        const uint32_t agent = CharCliAgentGetControlled();
        // With no valid controlled agent the last known position is returned. It outlives the
        // frame, so a map opened at such a moment still has a place to start from.
        if (agent && AvValidate(agent) && AvGetPosition(&position, agent))
            s_lastPlayer = GmMapGameToWorld(m_missionRect, {position.x, position.y});
        return s_lastPlayer;
    }

    // --- Ticks and zooms ----------------------------------------------------------------------------

    void Tick(float dt) {
        // The second test catches changes made since the last tick, such as a snapped target,
        // which leave the camera at rest but its rectangle out of date.
        if (GmMapCameraAdvance(&m_camera, dt) || !m_camera.valid) {
            const GrRect& r = GmMapCameraGetViewRect(&m_camera);
            m_view->SetViewRect(r);
            m_view->SetRenderRect(r);
            UpdateTags(true);
            PlaceTags();
        }
        // In detail the arrow and the local map are placed on each tick, as the player may walk on
        // while the camera rests. Pan and StepZoom do the same for their own states.
        if (m_zoom.state == GM_MAP_STATE_DETAIL) {
            PlacePlayerArrow();
            PlaceLocalMap();
        } else if (m_zoom.state == GM_MAP_STATE_ZOOM_IN || m_zoom.state == GM_MAP_STATE_ZOOM_OUT) {
            StepZoom(dt);
        }
        m_view->Update(dt);
        m_view->SetTransparency(std::min(1.0f, std::max(0.0f, FrameGetOpacity(m_frameId))));
    }

    void ZoomIn(GmMapPoint mouse) {
        // The timeline starts first, because UpdateTagStates reads the new state from it.
        m_zoom.BeginZoomIn();
        UpdateTagStates();
        GmMapCameraSetTarget(&m_camera, FrameToMap(mouse), true);
        const GmMapPoint c = {m_camera.centre.value[0], m_camera.centre.value[1]};
        // The view is told at once which part the zoom will end on, one map unit per frame unit
        // around the new centre. For a centre of (2000, 1500) and a frame of 800 by 600 that is x
        // 1600 to 2400 and y 1200 to 1800.
        m_view->SetViewRect(GrRect{c.x - m_size[0] / 2, c.y - m_size[1] / 2, c.x + m_size[0] / 2, c.y + m_size[1] / 2});
        FadeTags(1, 0, TAG_FADE_OUT);
    }

    void ZoomOut() {
        m_zoom.BeginZoomOut();
        ShowLocalMap(false);
        // Tags for the whole world are made before states and fades are applied, so that the new
        // ones take part in both.
        UpdateTags(false);
        UpdateTagStates();
        FadeTags(1, 0, QUICK_FADE);
        if (uint32_t arrow = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_ARROW))
            FrameFade(arrow, 1, 0, QUICK_FADE, 0);
        if (uint32_t dialog = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_TRAVEL)) {
            FrameFade(dialog, 1, 0, QUICK_FADE, 1);
            // While it fades the dialog is still on the screen, so it is disabled to keep it from
            // taking clicks.
            FrameEnable(dialog, 0);
        }
    }

    void StepZoom(float dt) {
        // The direction and the fade time are read before Step, which may end the zoom and replace
        // the state.
        const bool     zoomingIn = m_zoom.state == GM_MAP_STATE_ZOOM_IN;
        const float    fadeIn = m_zoom.FadeInSeconds();
        const uint32_t events = m_zoom.Step(dt);
        if (events & GM_MAP_ZOOM_TAGS_FADE_IN) {
            FadeTags(0, 1, fadeIn);
            if (zoomingIn)
                if (uint32_t arrow = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_ARROW))
                    FrameFade(arrow, 0, 1, QUICK_FADE, 0);
        }
        if ((events & GM_MAP_ZOOM_DONE) && zoomingIn) {
            ShowLocalMap(true);
            // The zoom in began with tags for the whole world; those too far from the view are
            // destroyed now.
            UpdateTags(true);
            DetailCursor();
        } else if (events & GM_MAP_ZOOM_DONE) {
            SetCursor(m_frameId, CURSOR_OVERVIEW, CURSOR_HOT);
        }
        // The end of the zoom counts too, because tags are enabled again only once the state is
        // detail or overview.
        if (events & (GM_MAP_ZOOM_TAGS_UPDATE | GM_MAP_ZOOM_DONE))
            UpdateTagStates();
        // The camera gets the amount before anything is placed: the pixel scale, the tags, the
        // arrow and the local map are derived from its view rectangle.
        GmMapCameraSetZoomAmount(&m_camera, m_zoom.amount);
        m_view->SetZoomAmount(m_zoom.amount);
        m_view->SetPixelScale(PixelScale());
        PlaceTags();
        PlacePlayerArrow();
        PlaceLocalMap();
        m_view->SetRenderRect(GmMapCameraGetViewRect(&m_camera));
    }

    void BeginPan() {
        // The travel dialog is placed once, beside its icon, and would not move along with the
        // map, so it goes when a pan begins.
        if (uint32_t dialog = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_TRAVEL))
            FrameDestroy(dialog);
        m_zoom.state = GM_MAP_STATE_PANNING;
        UpdateTagStates();
        SetCursor(m_frameId, CURSOR_PAN, CURSOR_PAN_HOT);
    }

    void Pan(GmMapPoint p) {
        const GmMapPoint from = FrameToMap(m_lastMouse), to = FrameToMap(p);
        // The step is added to the target and snapped, so no damping lags behind the mouse. The
        // clamp in GmMapCameraSetTarget stops the pan at the world's edges.
        GmMapCameraSetTarget(&m_camera, {Target().x + from.x - to.x, Target().y + from.y - to.y}, true);
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        m_view->SetViewRect(r);
        m_view->SetRenderRect(r);
        UpdateTags(true);
        PlaceTags();
        PlacePlayerArrow();
        PlaceLocalMap();
    }

    void FirstMouse(GmMapPoint p) {
        // The first mouse message has no predecessor. Taking its own point as the last one makes
        // its step 0 instead of infinite.
        if (!std::isfinite(m_lastMouse.x)) {
            m_lastMouse = p;
            m_press = p;
        }
    }

    void DetailCursor() {
        // In a small world a left click on the map does nothing, so the cursor is cleared instead
        // of announcing a zoom.
        if (m_large)
            SetCursor(m_frameId, CURSOR_DETAIL, CURSOR_HOT);
        else
            SetCursor(m_frameId, 0, 0);
    }

    // --- Tags ---------------------------------------------------------------------------------------

    bool Qualifies(uint32_t mission, bool ranged, bool world3Only) {
        const uint32_t* row = GmMapMissionRow(mission);
        if (!row)
            return false;
        const uint32_t* c = row + GM_MAP_DATA_ICON_X;
        const uint32_t* o = row + GM_MAP_DATA_OUTPOST_RECT;
        const uint32_t* g = row + GM_MAP_DATA_GAME_RECT;
        // A mission has a place if its icon, its outpost rectangle or its game rectangle holds a
        // non-zero value. Missions of the port list count only while that list has entries, so
        // m_portCount must be up to date.
        const bool      placed = c[0] || c[1] || o[0] || o[1] || o[2] || o[3] || g[0] || g[1] || g[2] || g[3];
        const uint32_t  region = row[GM_MAP_DATA_REGION_TYPE];
        if (!placed || ((row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_PORT_LIST) && !m_portCount))
            return false;
        // A guild hall gets a tag only if it is the hall GuildCliGetGuildHallMission names. With
        // world3Only, other regions are left out altogether.
        if ((world3Only && region != GM_MAP_REGION_GUILD_HALL) ||
            (region == GM_MAP_REGION_GUILD_HALL && GuildCliGetGuildHallMission() != mission))
            return false;
        // One of the two bits is enough for a tag; travel access is tested later, when the tag is
        // used.
        if (!(GmMapGetMissionAccess(mission) & (GM_MAP_ACCESS_ICON | GM_MAP_ACCESS_NAME)))
            return false;
        if (!ranged)
            return true;
        const GrRect& r = GmMapCameraGetViewRect(&m_camera);
        // Map units per frame unit, which keeps the margin the same on the screen at any zoom: 200
        // frame units are 200 map units in detail, and 2000 where one frame unit covers 10.
        const float   sx = (r.x1 - r.x0) / m_size[0], sy = (r.y1 - r.y0) / m_size[1];
        const GmMapPoint p = GmMapGetMissionPosition(mission);
        return p.x >= r.x0 - TAG_RANGE_X * sx && p.x < r.x1 + TAG_RANGE_X * sx && p.y >= r.y0 - TAG_RANGE_Y * sy &&
               p.y < r.y1 + TAG_RANGE_Y * sy;
    }

    void UpdateTags(bool ranged) {
        TArray<uint32_t> ports;
        GmMapGetPortList(m_world, &ports);
        // Set before the loop, because Qualifies reads it for each mission.
        m_portCount = ports.Count();
        const bool world3Only = m_world == GM_MAP_PVP_HOME_WORLD && !CharCliIsPvpCharacter() && !m_portCount;
        const ConstWorldMissions* list = ConstMissionGetWorldMissions(m_world);
        for (uint32_t i = 0; list && i < list->count; ++i) {
            // A world's missions are one run of numbers: first 100 and count 3 give 100, 101 and
            // 102. A null list gives no tags, and the run is cut at the end of the mission table.
            const uint32_t mission = list->first + i;
            if (mission >= MISSIONS)
                break;
            uint32_t tag = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_TAG_FIRST + mission);
            if (!Qualifies(mission, ranged, world3Only)) {
                // Tags are added and removed by difference. One that still qualifies is kept as it
                // is, so its state and a running fade are not disturbed.
                if (tag)
                    FrameDestroy(tag);
                continue;
            }
            if (tag)
                continue;
            // The mission number travels in the pointer argument itself, so there is no record to
            // keep alive.
            tag = FrameCreate(m_frameId, TAG_STYLES, GMMAPWORLD_CHILD_TAG_FIRST + mission, GmMapCtlLocationTagProc,
                              (const void*)(uintptr_t)mission, nullptr);
            if (!tag)
                continue;
            FrameSetLayer(tag, LAYER_TAGS);
            // A new tag is given the timeline's current state here, since UpdateTagStates runs
            // only when that state changes and would leave it as created until then.
            FrameSendMsg(tag, GMMAPTAG_MSG_SET_COMPACT, (void*)(uintptr_t)(m_zoom.TagsCompact() ? 1 : 0), nullptr);
            FrameEnable(tag, m_zoom.TagsEnabled() ? 1 : 0);
            PlaceTag(tag);
        }
    }

    template <typename F>
    void ForEachTag(F f) {
        // Goes through the whole range of codes and skips the gaps, so it does not depend on the
        // world's mission list.
        for (uint32_t code = GMMAPWORLD_CHILD_TAG_FIRST; code <= GMMAPWORLD_CHILD_TAG_LAST; ++code)
            if (uint32_t tag = FrameGetChild(m_frameId, code))
                f(tag);
    }

    void UpdateTagStates() {
        const uint32_t compact = m_zoom.TagsCompact() ? 1 : 0, enabled = m_zoom.TagsEnabled() ? 1 : 0;
        ForEachTag([&](uint32_t tag) {
            FrameSendMsg(tag, GMMAPTAG_MSG_SET_COMPACT, (void*)(uintptr_t)compact, nullptr);
            FrameEnable(tag, enabled);
        });
    }

    void PlaceTag(uint32_t tag) {
        const uint32_t mission = FrameSendMsg(tag, GMMAPTAG_MSG_GET_MISSION, nullptr, nullptr);
        if (mission >= MISSIONS)
            return;
        // The size is measured at each placing, and the tag is centred on its mission: one 120
        // wide at frame x 400 starts at 340.
        const FrameSize  size = FrameMeasureSize(tag, {m_size[0], m_size[1]});
        const GmMapPoint at = MapToFrame(GmMapGetMissionPosition(mission));
        Place(tag, {at.x - size.width / 2, at.y - size.height / 2}, size);
    }

    void PlaceTags() {
        ForEachTag([&](uint32_t tag) { PlaceTag(tag); });
    }

    void FadeTags(float from, float to, float seconds) {
        ForEachTag([&](uint32_t tag) { FrameFade(tag, from, to, seconds, 0); });
    }

    // --- The arrow, the local map and the dialog -----------------------------------------------------

    void PlacePlayerArrow() {
        const GmMapPoint player = PlayerPosition();
        // The view needs the position even when there is no arrow to place, so this stands before
        // the early return.
        m_view->SetPlayerPosition(player);
        uint32_t arrow = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_ARROW);
        if (!arrow || !Valid(m_missionRect))
            return;
        const GmMapPoint at = MapToFrame(player);
        Place(arrow, {at.x - ARROW_SIZE / 2, at.y - ARROW_SIZE / 2}, {ARROW_SIZE, ARROW_SIZE});
        MathVec3 view = {0, 1, 0};
        GmApiGetCameraViewVector(&view, 0);
        const float length = std::sqrt(view.x * view.x + view.y * view.y);
        // A view with no horizontal part has length 0, and (0, 1) then leaves the image unturned.
        const float nx = length > 0 ? view.x / length : 0, ny = length > 0 ? view.y / length : 1;
        // Turned about the image's centre to the camera's heading.
        CtlImgTextureTransform turn = {0,
                                       {{ny, nx, 0, 0.5f - 0.5f * ny - 0.5f * nx},
                                        {-nx, ny, 0, 0.5f + 0.5f * nx - 0.5f * ny},
                                        {0, 0, 1, 0}}};
        // The offsets keep the point (0.5, 0.5) in place. For a view along +x, with nx 1 and ny 0,
        // the middle of the right edge (1, 0.5) samples (0.5, 0), so the top of the image shows on
        // the right.
        CtlImgSetTextureTransforms(arrow, 1, &turn);
    }

    GrRect LocalMapRect() {
        const uint32_t mission = MissionCliGetMission();
        const GmMapPoint icon = Icon(mission);
        float            map[4] = {0, 0, 0, 0};
        GmMapGetCurrentGameRect(map);
        // The inset has the size of the current map, converted from game units to map units.
        const float w = (map[2] - map[0]) / GM_MAP_GAME_UNITS, h = (map[3] - map[1]) / GM_MAP_GAME_UNITS;
        const GmMapRect& world = m_camera.worldRect;
        // The inset stands 28 map units from the icon, toward the middle of the world. In a world
        // from 0 to 4000, an icon at 1000 puts x0 at 1028; one at 3000 with a map 200 wide puts it
        // at 2772.
        const float x0 = icon.x < (float)(world.x1 - world.x0) / 2 ? icon.x + LOCAL_MAP_GAP : icon.x - LOCAL_MAP_GAP - w;
        const float y0 = icon.y < (float)(world.y1 - world.y0) / 2 ? icon.y + LOCAL_MAP_GAP : icon.y - LOCAL_MAP_GAP - h;
        return {x0, y0, x0 + w, y0 + h};
    }

    void OpenLocalMap() {
        // The inset draws an arrow of its own, so the world map's arrow is hidden until
        // LocalMapClosed shows it again.
        if (uint32_t arrow = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_ARROW))
            FrameShow(arrow, 0);
        uint32_t local = FrameCreate(m_frameId, LOCAL_MAP_STYLES, GMMAPWORLD_CHILD_LOCAL_MAP, GmMapWindowProc, nullptr,
                                     L"MapWindow");
        if (!local)
            return;
        FrameSubclass(local, UiCtlDlgProc, LOCAL_MAP_DIALOG_STYLE);
        FrameSetLayer(local, LAYER_LOCAL_MAP);
        PlaceLocalMap();
        // Remembered so that Create opens the inset again with the next world map.
        PrefSetFlag(PREF_FLAG_LOCAL_MAP, 1);
        const GrRect     r = LocalMapRect();
        const GmMapPoint c = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        const GrRect&    view = GmMapCameraGetViewRect(&m_camera);
        // The camera moves only if the inset's centre is out of view. It is not snapped, so
        // GmMapCameraAdvance glides there over the following ticks.
        if (c.x < view.x0 || c.x > view.x1 || c.y < view.y0 || c.y > view.y1)
            GmMapCameraSetTarget(&m_camera, c, false);
    }

    void ToggleLocalMap() {
        if (uint32_t local = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_LOCAL_MAP)) {
            FrameDestroy(local);
            // Called directly to restore the arrow and clear the preference; when the inset closes
            // by itself, OnNotify does it.
            LocalMapClosed();
        } else {
            OpenLocalMap();
        }
    }

    void LocalMapClosed() {
        if (uint32_t arrow = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_ARROW))
            FrameShow(arrow, 1);
        PrefSetFlag(PREF_FLAG_LOCAL_MAP, 0);
    }

    void ShowLocalMap(bool show) {
        // The preference is left alone, so hiding the inset for a zoom out does not count as
        // closing it.
        for (uint32_t code : {GMMAPWORLD_CHILD_LOCAL_MAP, GMMAPWORLD_CHILD_LOCAL_MAP_BUTTON})
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FrameShow(child, show ? 1 : 0);
    }

    void PlaceLocalMap() {
        uint32_t local = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_LOCAL_MAP);
        if (!local)
            return;
        const GmMapPoint icon = MapToFrame(Icon(MissionCliGetMission()));
        // The inset reads its anchor in this frame's coordinates, counted from the bottom, while
        // Place takes points from the top. That is why the anchor alone is turned over here.
        const GmMapPoint anchor = {icon.x, m_size[1] - icon.y};
        FrameSendMsg(local, GMMAPWINDOW_MSG_SET_ANCHOR, (void*)&anchor, nullptr);
        const GrRect     r = LocalMapRect();
        // Both corners go through the camera, so the inset changes size with the zoom.
        const GmMapPoint a = MapToFrame({r.x0, r.y0}), b = MapToFrame({r.x1, r.y1});
        Place(local, a, {b.x - a.x, b.y - a.y});
        // The callout depends on the anchor, which can change while the inset keeps its size, so
        // its content is cleared on each placing.
        FrameClearContent(local);
    }

    void OpenTravelDialog(uint32_t mission) {
        if (!(GmMapGetMissionAccess(mission) & GM_MAP_ACCESS_TRAVEL))
            return;
        // There is at most one travel dialog; opening another replaces it.
        if (uint32_t old = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_TRAVEL))
            FrameDestroy(old);
        const GmMapPoint at = MapToFrame(Icon(mission));
        GmMapInfoCreate  create = {mission, at.x, m_size[1] - at.y};
        uint32_t dialog = FrameCreate(m_frameId, 0, GMMAPWORLD_CHILD_TRAVEL, GmMapInfoProc, &create, L"GmMapInfo");
        if (!dialog)
            return;
        FrameSetLayer(dialog, LAYER_DIALOG);
        const FrameSize size = FrameMeasureSize(dialog, {m_size[0], m_size[1]});
        // The dialog opens toward the roomier side. In a frame 800 wide, an icon at 200 puts it at
        // 228; an icon at 600 with a dialog 250 wide puts it at 322.
        const float     x = at.x < m_size[0] / 2 ? at.x + DIALOG_GAP : at.x - DIALOG_GAP - size.width;
        const float     y = at.y < m_size[1] / 2 ? at.y + DIALOG_GAP : at.y - DIALOG_GAP - size.height;
        Place(dialog, {x, y}, size);
    }

    void RequestTravel(uint32_t mission, uint32_t territory, uint32_t language, uint32_t district) {
        // The delayed close follows only a request that was sent; a refused one leaves the map
        // open.
        if (GmMapWorldTravel(mission, territory, language, district))
            FrameSetTimer(m_frameId, TIMER_CLOSE, GM_MAP_TRAVEL_CLOSE_DELAY);
    }

    // --- Quest markers and the rest ----------------------------------------------------------------

    void SetQuestMarker(uint32_t quest, uint32_t mission, GmMapPoint point) {
        // The view gets two points. For a quest in the current mission, or with no mission, only
        // the second is set, to the quest's own point. For a quest elsewhere the second is the
        // marker position for that mission, and the first is the point reckoned in the current
        // one. An infinite x is passed on unconverted.
        GmMapPoint first = {INF, INF}, second;
        if (mission >= MISSIONS || mission == MissionCliGetMission()) {
            second = point.x == INF ? point : GmMapGameToWorld(m_missionRect, point);
        } else {
            second = GmMapGetMissionMarkerPosition(m_missionRect, mission);
            first = point.x == INF ? point : GmMapGameToWorld(m_missionRect, point);
        }
        m_view->SetQuestMarkers(quest, first, second);
        UpdateTags(false);
    }

    void OnUiMsg(uint32_t msgId, const void* payload) {
        // What the payload means depends on the message. It is read as a quest record only in the
        // cases that share one branch below, and after a null test.
        const GmMapQuestMsg* quest = (const GmMapQuestMsg*)payload;
        switch (msgId) {
        case UI_MSG_MAP_BLOCKS_REVEALED: {
            // Only a square of GM_MAP_REVEAL_REACH to each side of the player is handed on, not
            // the whole world.
            const GmMapPoint p = PlayerPosition();
            m_view->OnBlocksRevealed(GrRect{p.x - GM_MAP_REVEAL_REACH, p.y - GM_MAP_REVEAL_REACH,
                                            p.x + GM_MAP_REVEAL_REACH, p.y + GM_MAP_REVEAL_REACH});
            break;
        }
        case UI_MSG_GUILD_CHANGED:
        case UI_MSG_GUILD_LIST_RESET:
        case UI_MSG_GUILD_TOWNS_CHANGED: UpdateTags(false); break;
        case UI_MSG_FRONTIERS_CHANGED: m_view->RebuildFrontiers(); break;
        case UI_MSG_QUEST_NOTICE:
        case UI_MSG_QUEST_MARKER_MOVED:
        case UI_MSG_QUEST_ACTIVATED: {
            uint32_t active = 0;
            // While a quest is active, messages about other quests are ignored; with none active,
            // any quest may set the marker.
            if (quest && (!CharCliQuestGetActive(&active, nullptr, nullptr) || active == quest->quest))
                SetQuestMarker(quest->quest, quest->mission, {quest->point.x, quest->point.y});
            break;
        }
        case UI_MSG_QUEST_ACTIVE_CLEARED: m_view->ClearQuestMarkers(); break;
        case UI_MSG_QUEST_REMOVED:
            // Here the payload is the quest number itself and must not be dereferenced. Markers of
            // another quest stay.
            if ((int32_t)(uintptr_t)payload == m_view->GetQuestId())
                m_view->ClearQuestMarkers();
            break;
        default: break;
        }
    }

    void Teleport() {
        ASSERT(!MissionCliIsObserving());
        const GmMapPoint m = FrameToMap(m_lastMouse);
        const GmMapRect  r = GmMapGetMissionRect(MissionCliGetMission());
        float            map[4] = {0, 0, 0, 0};
        GmMapGetCurrentGameRect(map);
        // The offset from the mission's rectangle is scaled to game units and added to the left
        // edge of the game rectangle. For y it is subtracted from map[3], because game y grows
        // upward and map y downward.
        CharCliRequestTeleport((m.x - (float)r.x0) * GM_MAP_GAME_UNITS + map[0],
                               map[3] - (m.y - (float)r.y0) * GM_MAP_GAME_UNITS);
    }

    // The buttons in the top right corner, the title centred at the top (below
    // the buttons when it would reach them), the local map button low left.
    void Layout() {
        FrameRect margins = {0, 0, m_size[0], m_size[1]};
        FrameMarginsShrink(MARGIN, FRAME_EDGE_FLAGS, &margins);
        float buttonsLeft = margins.right, buttonsBottom = margins.top;
        for (uint32_t code : {GMMAPWORLD_CHILD_CLOSE, GMMAPWORLD_CHILD_LEAVE}) {
            uint32_t button = FrameGetChild(m_frameId, code);
            if (!button)
                continue;
            // The button's place is read back from params after the call. The smallest x and y
            // over both buttons bound the corner that the title has to keep out of; y counts from
            // the bottom here.
            FrameMarginsParams params = {FRAME_MARGINS_FIXED_WIDTH, BUTTON_WIDTH, 0, 0, 0, 0, 0};
            FramePlaceInMargins(button, PLACE_BUTTONS, &margins, &params);
            buttonsLeft = std::fmin(buttonsLeft, params.x);
            buttonsBottom = std::fmin(buttonsBottom, params.y);
        }
        if (uint32_t title = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_TITLE)) {
            const FrameSize size = FrameMeasureSize(title, {m_size[0], m_size[1]});
            float           x = (m_size[0] - size.width) / 2, top = MARGIN;
            // In a frame of 800 by 600 a title 500 wide ends at 650. If the buttons begin at 552
            // it has to move below them: with their lower edge at 560, its top is 600 - 560 + 8 =
            // 48.
            if (x + size.width > buttonsLeft)
                top = m_size[1] - buttonsBottom + MARGIN;
            Place(title, {x, top}, size);
        }
        if (uint32_t button = FrameGetChild(m_frameId, GMMAPWORLD_CHILD_LOCAL_MAP_BUTTON)) {
            FrameSize size = FrameMeasureSize(button, {m_size[0], m_size[1]});
            // The text may widen the button but not make it narrower than the others.
            size.width = std::fmax(size.width, BUTTON_WIDTH);
            FrameSetRect(button, {LOCAL_MAP_BUTTON_AT, LOCAL_MAP_BUTTON_AT}, size);
        }
    }

    uint32_t                    m_world = 0;
    bool                        m_large = true;
    GmMapPoint                  m_press = {INF, INF};
    GmMapCamera                 m_camera;
    GmMapPoint                  m_lastMouse = {INF, INF};
    std::unique_ptr<CGmMapView> m_view;
    bool                        m_offMap = false, m_offMapWithIcon = false;
    GmMapZoomTimeline           m_zoom;
    GmMapRect                   m_missionRect = {0, 0, 0, 0};
    // Starts at 1 by 1 and not at 0, because the coordinate helpers may divide by it before the
    // first OnSize.
    float                       m_size[2] = {1, 1};
    // Written by UpdateTags and read by Qualifies.
    uint32_t                    m_portCount = 0;
};

}  // namespace

// --- Travel ---------------------------------------------------------------------------------------

bool GmMapWorldTravel(uint32_t mission, uint32_t territory, uint32_t language, uint32_t district) {
    const uint32_t* row = GmMapMissionRow(mission);
    if (!row) {
        LogMsg(2, "World map: travel to mission %u refused, no such mission", mission);
        return false;
    }
    // True is returned only when a request was broadcast. Missions of the port list are not
    // reached this way.
    if (row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_PORT_LIST)
        return false;
    if (row[GM_MAP_DATA_REGION_TYPE] == GM_MAP_REGION_GUILD_HALL) {
        // For a guild hall the target comes from the guild, and the mission, territory, language
        // and district passed in play no further part.
        GuildTravelTarget target = GuildCliGetTravelTarget();
        FrameBroadcastMsg(UI_MSG_TRAVEL_TO_TARGET, &target, nullptr);
        return true;
    }
    // A local record, like the guild target above: receivers may use the pointer only during the
    // broadcast.
    GmMapTravelRequest request = {mission, territory, language, district};
    FrameBroadcastMsg(UI_MSG_TRAVEL_TO_DISTRICT, &request, nullptr);
    return true;
}

uint32_t GmMapWorldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapWorld>(hdr, param, result);
}

// --- The camera -------------------------------------------------------------------------------------

const GrRect& GmMapCameraGetViewRect(GmMapCamera* c) {
    // The rectangle is cached. Code that changes the centre, target, frame size or zoom amount
    // must clear valid, as the functions below do, or callers go on getting the old one.
    if (c->valid)
        return c->viewRect;
    const GmMapRect& w = c->worldRect;
    const float      vw = c->viewSize[0], vh = c->viewSize[1], a = c->zoomAmount;
    // The scale at which the world fills the frame's shorter side. A frame of 800 by 600 and a
    // world 6000 high give 10: amount 0 shows 8000 by 6000 map units, amount 1 shows 800 by 600,
    // and 0.5 shows 4400 by 3300.
    const float      s = vw < vh ? (float)(w.x1 - w.x0) / vw : (float)(w.y1 - w.y0) / vh;
    const float      wx = ((float)w.x0 + (float)w.x1) / 2, wy = ((float)w.y0 + (float)w.y1) / 2;
    // The centre is blended like the size, so at amount 0 the middle of the world is shown
    // whatever the target is.
    const float      cx = c->centre.value[0] * a + wx * (1 - a), cy = c->centre.value[1] * a + wy * (1 - a);
    const float      hw = (vw * s * (1 - a) + vw * a) / 2, hh = (vh * a + vh * s * (1 - a)) / 2;
    c->viewRect = {cx - hw, cy - hh, cx + hw, cy + hh};
    c->valid = true;
    return c->viewRect;
}

void GmMapCameraSetTarget(GmMapCamera* c, GmMapPoint t, bool snap) {
    const GmMapRect& w = c->worldRect;
    // Keeps the detail view inside the world: from 0 to 4000 with a view of 800, the centre stays
    // within 400 to 3600. An axis no longer than the view is centred instead. The detail size is
    // used at any zoom amount, so the target is already right when a zoom in ends.
    auto clamp = [](float v, float low, float high, float size) {
        return size < high - low ? std::min(std::max(v, low + size / 2), high - size / 2) : (low + high) / 2;
    };
    c->centre.target[0] = clamp(t.x, (float)w.x0, (float)w.x1, c->viewSize[0]);
    c->centre.target[1] = clamp(t.y, (float)w.y0, (float)w.y1, c->viewSize[1]);
    // The velocity is cleared along with the jump, or a later glide would start with the speed of
    // an old one.
    if (snap) {
        c->centre.value[0] = c->centre.target[0];
        c->centre.value[1] = c->centre.target[1];
        c->centre.velocity[0] = c->centre.velocity[1] = 0;
    }
    c->valid = false;
}

void GmMapCameraSetViewSize(GmMapCamera* c, float width, float height) {
    // viewSize is a divisor in GmMapCameraGetViewRect, so a size of zero or less becomes 1.
    c->viewSize[0] = width > 0 ? width : 1;
    c->viewSize[1] = height > 0 ? height : 1;
    c->valid = false;
}

void GmMapCameraSetZoomAmount(GmMapCamera* c, float amount) {
    // Outside 0 to 1 the blend would run past the overview or the detail view.
    c->zoomAmount = std::min(1.0f, std::max(0.0f, amount));
    c->valid = false;
}

bool GmMapCameraAdvance(GmMapCamera* c, float dt) {
    // At rest means exactly equal. The result tells Tick whether the view and the tags have to be
    // brought up to date.
    if (c->centre.value[0] == c->centre.target[0] && c->centre.value[1] == c->centre.target[1])
        return false;
    c->valid = false;
    MathSmoothDamp2(&c->centre, dt);
    return true;
}

// --- The zoom timeline -----------------------------------------------------------------------------

void GmMapZoomTimeline::BeginZoomIn() {
    progress = 0;
    state = GM_MAP_STATE_ZOOM_IN;
    // The stage counts down from 2 on the way in and up from 0 on the way out. The amount is left
    // alone until the first Step.
    fadeStage = 2;
}

void GmMapZoomTimeline::BeginZoomOut() {
    state = GM_MAP_STATE_ZOOM_OUT;
    progress = 0;
    fadeStage = 0;
}

// Zooming in the tags stay compact until 40 % and fade back from 80 %;
// zooming out they turn compact at 20 % and fade back from 60 %.
uint32_t GmMapZoomTimeline::Step(float dt) {
    uint32_t events = 0;
    // Progress is the elapsed share of GM_MAP_ZOOM_SECONDS and not yet the zoom amount, which is
    // eased from it below.
    progress += dt / GM_MAP_ZOOM_SECONDS;
    if (state == GM_MAP_STATE_ZOOM_IN) {
        // Separate tests instead of else branches: a long frame can pass several stages in one
        // call without losing an event. A dt of the full zoom time returns the update, the fade in
        // and the end together.
        if (fadeStage == 2 && progress >= 0.4f) {
            fadeStage = 1;
            events |= GM_MAP_ZOOM_TAGS_UPDATE;
        }
        if (fadeStage == 1 && progress >= 0.8f) {
            fadeStage = 0;
            events |= GM_MAP_ZOOM_TAGS_FADE_IN | GM_MAP_ZOOM_TAGS_UPDATE;
        }
        if (progress >= 1) {
            // The amount is set to exactly 1 and not eased, so no rounding is left over in the
            // detail view.
            state = GM_MAP_STATE_DETAIL;
            amount = 1;
            return events | GM_MAP_ZOOM_DONE;
        }
        amount = Smoothstep(progress);
    } else if (state == GM_MAP_STATE_ZOOM_OUT) {
        if (fadeStage == 0 && progress >= 0.2f) {
            fadeStage = 1;
            events |= GM_MAP_ZOOM_TAGS_UPDATE;
        }
        // Tags go compact in the earlier stage, while they are faded out, so the change of shape
        // is over before they fade back in here.
        if (fadeStage == 1 && progress >= 0.6f) {
            fadeStage = 2;
            events |= GM_MAP_ZOOM_TAGS_FADE_IN | GM_MAP_ZOOM_TAGS_UPDATE;
        }
        if (progress >= 1) {
            state = GM_MAP_STATE_OVERVIEW;
            amount = 0;
            return events | GM_MAP_ZOOM_DONE;
        }
        // The mirror of the zoom in: at progress 0.25 the amount is Smoothstep(0.75) = 0.84375.
        amount = Smoothstep(1 - progress);
    }
    return events;
}

bool GmMapZoomTimeline::TagsCompact() const {
    // While panning and in detail the tags are full. On the way out stage 0 still counts as full,
    // which leaves the tags unchanged while they fade.
    return state == GM_MAP_STATE_OVERVIEW || (state == GM_MAP_STATE_ZOOM_IN && fadeStage == 2) ||
           (state == GM_MAP_STATE_ZOOM_OUT && (fadeStage == 1 || fadeStage == 2));
}

bool GmMapZoomTimeline::TagsEnabled() const {
    // Tags are disabled during pans and zooms, so they take no clicks while they move under the
    // pointer.
    return state == GM_MAP_STATE_DETAIL || state == GM_MAP_STATE_OVERVIEW;
}
