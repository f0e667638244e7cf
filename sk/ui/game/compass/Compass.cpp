// The compass frame (Compass.h): its parts, the flag ring, the markers,
// the agent dots, the quest marker and what the party draws.
//
// Content layers: 4 the ground disc; 5 the lines, the dots and the target
// ring; 6 the face and the flag ring; 8 pings, flag markers, the quest
// marker and the arrow; 9 the map markers.
#include "sk/ui/game/compass/Compass.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/map/Map.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/compass/CompassAiControl.h"
#include "sk/ui/game/compass/CompassCanvas.h"
#include "sk/ui/game/compass/CompassDraw.h"
#include "sk/ui/game/compass/CompassMap.h"
#include "sk/ui/game/compass/CompassMarker.h"
#include "sk/ui/game/compass/CompassModel.h"
#include "sk/ui/game/compass/CompassQuestEffect.h"
#include "sk/ui/game/map/GmMapHelpers.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr float    PI = 3.14159265f;
// Infinity stands for "no place" throughout: flags and the quest marker hold it while unset, and
// sending it as a flag's point takes that flag away.
constexpr float    INF = std::numeric_limits<float>::infinity();
constexpr uint32_t KEY_TIMER = 0;
constexpr uint32_t DRAG_FLAG = 0;
constexpr uint32_t MOUSE_FLAG_DROP_TARGET = 8;
constexpr uint32_t MAP_OUTPOST = 0;

// Art and sounds (archive file ids).
enum : uint32_t {
    ART_RING = 256680,
    ART_RING_BUTTONS = 256681,   // 64 x 64 images in 256 x 512
    ART_FLAG_MARKERS = 256682,   // 32 x 32 images in 128 x 64
    ART_LINE = 50465,            // lines and dots
    ART_TARGET_RING = 50466,
    ART_PING = 50468,
    ART_PING_RING = 49225,
    ART_ARROW = 23867,
    ART_ARROW_OBSERVING = 158487,
    ART_QUEST = 111829,
    SOUND_FLAG = 50466,
    SOUND_PING = 63533,
    SOUND_QUEST_MARKER = 122702,
    CURSOR_PARTY_FLAG = 265536,   // also with no flag selected
    CURSOR_HERO_FLAG = 265538,    // flags 1 and 4-7
    CURSOR_SECOND_HERO_FLAG = 265540,
    CURSOR_THIRD_HERO_FLAG = 265542,
    CURSOR_REFUSED = 89820,
};

// The agent groups the dots show, drawn in this order (later on top).
struct DotGroup {
    // The mask goes to AvEnumAgents as it stands. dim halves the dot's colour, second picks the
    // right half of the dot art. An agent returned for more than one group gets a dot for each,
    // the later one covering the earlier.
    uint32_t mask;
    bool     dim, second;
};
constexpr DotGroup DOT_GROUPS[] = {{0xfc0008, true, false}, {0x140900, true, false}, {0x40001, true, false},
                                   {0x1f8d0, false, true},  {0x1f808, false, false}, {0x5f900, false, false},
                                   {0x801, false, false}};

// False for infinity and NaN in either coordinate, so it serves both as the "is it placed" test
// and as the filter for mouse input.
bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// Scales the alpha byte and leaves the colour bytes alone. The factor is held to 0..1 first, so
// the product can't spill out of the byte: 0x80ffffff with 0.5 gives 128 * 0.5 = 64, that is
// 0x40ffffff.
uint32_t WithAlpha(uint32_t color, float alpha) {
    const float a = alpha < 0 ? 0.0f : alpha > 1 ? 1.0f : alpha;
    return ((uint32_t)((float)(color >> 24) * a) << 24) | (color & 0xffffff);
}

// The cursor of a flag drag by the selected flag.
uint32_t FlagCursor(uint32_t flag) {
    switch (flag) {
    case 2: return CURSOR_SECOND_HERO_FLAG;
    case 3: return CURSOR_THIRD_HERO_FLAG;
    case 0:
    case COMPASS_FLAG_NONE: return CURSOR_PARTY_FLAG;
    default: return CURSOR_HERO_FLAG;
    }
}

// Halves red, green and blue in one shift. The mask drops the bit each channel would push into its
// lower neighbour, and alpha is kept: 0xffff8001 becomes 0xff7f4000.
uint32_t Halved(uint32_t color) { return (color & 0xff000000) | ((color >> 1) & 0x7f7f7f); }

// The art's cell k of cols x rows, as a texture region.
void Cell(uint32_t k, uint32_t cols, uint32_t rows, float uv[4]) {
    // Integer division gives the row, which wraps at the row count. Cell 9 of a 4 x 8 sheet is
    // column 1, row 2: 0.25, 0.25 to 0.5, 0.375.
    uv[0] = (float)(k % cols) / cols;
    uv[1] = (float)(k / cols % rows) / rows;
    uv[2] = uv[0] + 1.0f / cols;
    uv[3] = uv[1] + 1.0f / rows;
}

// The activated heroes in the order of the hero table: flag n is the n-th.
uint32_t HeroAgentOfFlag(uint32_t flag) {
    // The count moves on only for heroes that have an agent, so with table agents 0, 41, 57 flag 1
    // is 41 and flag 2 is 57. Flag 0, the party's, never matches because the count is at least 1
    // when compared, and the answer is 0, as for a flag past the last hero.
    uint32_t cursor = 0, n = 0;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor))
        if (hero->agent && ++n == flag)
            return hero->agent;
    return 0;
}
// The inverse of HeroAgentOfFlag and bound to the same counting: change one and the other must
// follow. Flags stay below COMPASS_FLAGS, so the result is either an index into m_flagMarkers or
// COMPASS_FLAG_NONE. Agent 0 is never found.
uint32_t FlagOfHeroAgent(uint32_t agent) {
    uint32_t cursor = 0, n = 0;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor)) {
        if (hero->agent && ++n < COMPASS_FLAGS && hero->agent == agent)
            return n;
    }
    return COMPASS_FLAG_NONE;
}
// Counts with the same test as the two lookups above, which is what lets IsFlagAvailable compare a
// flag number with this count.
uint32_t ActivatedHeroes() {
    uint32_t cursor = 0, n = 0;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor))
        n += hero->agent ? 1 : 0;
    return n;
}

// Leaves out untouched when the agent is 0 or not valid. Update relies on this: it fills the point
// with the last followed one beforehand and keeps it if the lookup fails.
bool AgentPosition(uint32_t agent, CompassVec* out) {
    if (!agent || !AgentIsValid(agent))
        return false;
    AgentGetPosition2d(agent, &out->x, &out->y);
    return true;
}

// What the compass draws for one flag. at is a world position; onMarker picks the second row of
// the flag art. These follow the move messages, while IsFlagPlaced asks the client directly.
struct FlagMarker {
    bool       shown = false;
    bool       onMarker = false;
    CompassVec at{INF, INF};
};

// OnCreate registers each of these. The UI messages among them are answered in ClassMsg, so a new
// one needs an entry here and a case there.
const uint32_t s_compassMessages[] = {
    FRAME_MSG_RENDER,           UI_MSG_MAP_BLOCKS_REVEALED,  UI_MSG_MARKER_CHANGED,    UI_MSG_COMPASS_LINE_RECEIVED,
    UI_MSG_COMPASS_PING_RECEIVED, UI_MSG_HERO_COMMAND_MOVE,  UI_MSG_PARTY_COMMAND_MOVE, UI_MSG_PARTY_PLAYER_TARGET_CHANGED,
    UI_MSG_PARTY_HERO_ADDED,    UI_MSG_PARTY_HERO_REMOVED,   UI_MSG_QUEST_NOTICE,      UI_MSG_QUEST_MARKER_MOVED,
    UI_MSG_QUEST_ACTIVATED,     UI_MSG_QUEST_MARKER_SET,     UI_MSG_QUEST_ACTIVE_CLEARED, UI_MSG_QUEST_REMOVED,
};

// Input handlers and ClassMsg only change state: m_flags for the selected flag, m_lines for lines
// and pings, m_flagMarkers and the quest fields. OnPaint fixes the geometry, builds the parts and
// attaches their models; Update, run by each render message, moves the clock and the centre and
// refills the quads from that state. Flags are sent to the client first and drawn when the move
// message comes back.
class Compass : public CUiCtl, public ICompassFlagHost {
public:
    // m_flags is the first data member, so the others are not yet initialised when it receives
    // this reference. Its constructor may keep the host but must not call it.
    Compass() : m_flags(*this) {}

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, MOUSE_FLAG_DROP_TARGET, 0);
        for (uint32_t msg : s_compassMessages)
            FrameRegisterMsg(m_frameId, msg);
        // The cast only changes the type the client call wants; the bits stay, so a knot of -1
        // travels as 0xffff.
        m_lines.send = [](uint32_t line, uint32_t count, const int16_t (*knots)[2]) {
            CharCliCompassDraw(line, count, (const uint16_t (*)[2])knots);
        };
        m_lines.agentPos = AgentPosition;
        // A hidden compass still collects pings, but makes no sound for them. Capturing this is
        // sound because m_lines is a member and dies with the compass.
        m_lines.pinged = [this] {
            if (FrameIsVisible(m_frameId))
                UiSoundPlayFile(SOUND_PING, 0);
        };
        // A quest may already be active when the frame is made, with no message to follow, so its
        // marker is read once here. This start is quiet: no ring effect and no sound.
        ReadActiveQuest();
    }
    void OnPaint(void* param) override;
    // The parameter points to the seconds since the last render; without it the clock and the
    // picture stay as they are.
    void OnRender(void* param) override {
        if (param)
            Update(*(const float*)param);
    }
    void OnMeasure(void* param) override {
        // The room the frame is given, to the compass's aspect.
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        // The size and the answer 1 are given only when the caller supplied a place for the wanted
        // size.
        if (m && m->wanted) {
            CompassMeasure(m->width, m->height, &m->wanted->width, &m->wanted->height);
            Answer(1);
        }
    }
    void OnMouseDown(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        // Only button 0 draws, and a press on the flag ring is left to the ring, even where the
        // ring overlaps the map circle.
        if (!m || m->button != 0 || !Finite(m->x, m->y) || OnRing(m->x, m->y))
            return;
        // A world point can be worked out only once a centre is known, hence m_hasCentre.
        if (CompassIsInside(m_rect, CompassVec{m->x, m->y}) && m_hasCentre)
            m_lines.OnPress(ToWorld(m->x, m->y), m_nowMs);
    }
    void OnMouseMove(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (!m || !Finite(m->x, m->y))
            return;
        // Hover is followed while a line is being drawn too, so the ring stays live under the
        // pointer.
        SetHover(RingButtonAt(m->x, m->y));
        if (m_lines.Drawing())
            m_lines.OnMove(ToWorld(m->x, m->y), m_nowMs);
    }
    void OnMouseUp(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (!m || !Finite(m->x, m->y))
            return;
        // The flags hear of every release, also one off the ring, which arrives as
        // COMPASS_RING_NONE. A line in progress is then ended at the same point, wherever that is.
        m_flags.OnMouseUp(RingButtonAt(m->x, m->y));
        if (m_lines.Drawing())
            m_lines.OnRelease(ToWorld(m->x, m->y), m_nowMs);
    }
    // Drops the hover on a focus change, so that no button stays lit and no ring tooltip stays up.
    void OnMouseFocus(void*) override {
        SetHover(COMPASS_RING_NONE);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == KEY_TIMER) {
            // Makes the timer fire once. It must be killed before OnKeyTimer runs, since that may
            // ask for a new one through SetKeyTimer and a later kill would remove it.
            FrameKillTimer(m_frameId, KEY_TIMER);
            m_flags.OnKeyTimer();
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    // ICompassFlagHost.
    bool RingExists() override { return m_ringExists; }
    bool IsFlagAvailable(uint32_t flag) override;
    bool IsFlagPlaced(uint32_t flag) override;
    // Both key timer calls use the one code KEY_TIMER, so the compass has a single key timer that
    // OnTimer recognises by that code.
    void SetKeyTimer(float seconds) override { FrameSetTimer(m_frameId, KEY_TIMER, seconds); }
    void KillKeyTimer() override { FrameKillTimer(m_frameId, KEY_TIMER); }
    void CancelDrag() override { FrameDragCancel(); }
    void ClearFlags(uint32_t flag) override;
    void Redraw() override { FrameClearContent(m_frameId); }
    void PlaceDropped(uint32_t flag, CompassVec point) override;

private:
    // CompassRingButton is asked only for its on-the-ring flag here; the button it returns is
    // ignored, so the "any flag placed" argument is a plain false. Where there is no ring the
    // answer is false whatever the point.
    bool       OnRing(float x, float y) const {
        bool on = false;
        CompassRingButton(x, y, m_ringSide, false, &on);
        return m_ringExists && on;
    }
    uint32_t   RingButtonAt(float x, float y) {
        return m_ringExists ? CompassRingButton(x, y, m_ringSide, AnyPlaced(), nullptr) : COMPASS_RING_NONE;
    }
    // Asks the client about each flag afresh, so the answer is current even if a move message has
    // not been handled yet.
    bool       AnyPlaced() {
        for (uint32_t f = 0; f < COMPASS_FLAGS; ++f)
            if (IsFlagPlaced(f))
                return true;
        return false;
    }
    CompassVec ToWorld(float x, float y) const { return CompassFrameToWorld(m_rect, m_centre, m_dir, CompassVec{x, y}); }
    // Redraws only on a change, but looks at the tooltip each time: a flag placed or cleared under
    // a resting pointer changes the text while the hovered button stays the same.
    void       SetHover(uint32_t button) {
        if (button != m_hover) {
            m_hover = button;
            Redraw();
        }
        UpdateRingTip();
    }
    void       UpdateRingTip();
    void       ShowMarkerTip(uint32_t marker);
    void       SetDragCursor(uint32_t file);
    void       SendFlag(uint32_t flag, float x, float y, uint32_t plane);
    void       SetFlagMarker(uint32_t flag, const CharClient::Point& point);
    void       PlaceAtScreenPoint(const FrameDragTargetMsg& drop);
    void       OnQuest(uint32_t msg, const void* param);
    void       ReadActiveQuest();
    void       StartQuestEffect();
    void       EndQuestEffect();
    void       Update(float seconds);
    void       MakeParts();
    void       DrawRing();
    void       DrawLines();
    void       DrawPings();
    void       DrawFlagMarkers();
    void       DrawDots();
    void       DrawQuest(float seconds);
    void       DrawFace();

    CCompassFlags                  m_flags;
    CCompassLines                  m_lines;
    CompassRect                    m_rect{0, 0, 0, 0};
    float                          m_ringSide = 0;
    bool                           m_ringExists = false;
    uint32_t                       m_hover = COMPASS_RING_NONE;
    uint32_t                       m_tipHover = COMPASS_RING_NONE;   // the ring button the tooltip tells of
    uint32_t                       m_tipText = 0;
    uint32_t                       m_tipMarker = 0;    // the marker a flag drag's tooltip names
    uint32_t                       m_dragCursor = 0;   // the art file of the flag drag's cursor
    CompassVec                     m_centre{0, 0};
    bool                           m_hasCentre = false;
    // The target in here doubles as the memory of the last followed point, which Update falls back
    // on when neither the view agent nor the view marker has a position.
    MathSmoothDamp2State           m_centreSpring = {COMPASS_CENTRE_SMOOTH_SECONDS, {0, 0}, {0, 0}, {0, 0}};
    CompassVec                     m_dir{0, 1};
    // The compass's own clock in whole milliseconds, summed from render times. Presses, knots,
    // path lines and line intensity are all timed by it, so they must not be mixed with another
    // clock.
    uint32_t                       m_nowMs = 0;
    float                          m_msCarry = 0;
    // Indexed by flag number: 0 the party's, 1 and up the activated heroes in table order.
    FlagMarker                     m_flagMarkers[COMPASS_FLAGS];
    int32_t                        m_questId = -1;
    // World position, infinite while there is nothing to show. The quest id may outlive it:
    // clearing the active quest resets only the position.
    CompassVec                     m_questPos{INF, INF};
    float                          m_questPhase = 0;
    // The parts below are null until the first paint, when MakeParts builds them together.
    // Messages can arrive earlier, so code outside painting tests m_markers before using it.
    std::unique_ptr<CCompassMap>   m_map;
    std::unique_ptr<CCompassMarkers> m_markers;
    std::unique_ptr<CCompassQuads> m_ring, m_buttons, m_ribbon, m_pings, m_pingRings, m_flagQuads, m_dots,
        m_targetRing, m_arrow, m_quest;
    std::unique_ptr<CCompassModel> m_face;
};


// --- Flags ---------------------------------------------------------------------------

bool Compass::IsFlagAvailable(uint32_t flag) {
    // No flags at all in an outpost. Elsewhere flag n needs n activated heroes: with two, flags 1
    // and 2 are available and 3 is not.
    if (MissionCliGetMap() == MAP_OUTPOST || flag >= COMPASS_FLAGS)
        return false;
    const uint32_t heroes = ActivatedHeroes();
    if (flag)
        return heroes >= flag;
    // The party flag needs one activated hero, or a party leader with a non-zero hero count. This
    // also decides in OnPaint whether the ring exists.
    return heroes || (PartyCliIsLeader() && PartyCliGetHeroCount(0));
}

bool Compass::IsFlagPlaced(uint32_t flag) {
    if (flag >= COMPASS_FLAGS)
        return false;
    // The party flag is read from the guide point, a hero's from its command point. In both, a
    // coordinate that isn't finite means no flag stands, the same form SendFlag uses to clear one.
    if (!flag) {
        CharClient::Point p{};
        CharCliGetGuidePoint(&p);
        return Finite(p.x, p.y);
    }
    const uint32_t                agent = HeroAgentOfFlag(flag);
    const CharClient::HeroActive* hero = agent ? CharCliAgentGetHero(agent) : nullptr;
    return hero && Finite(hero->commandPoint.x, hero->commandPoint.y);
}

// Only tells the client; the drawn marker changes in SetFlagMarker when the move message arrives.
// A hero flag with no activated hero behind it is dropped silently. Infinite coordinates take the
// flag away.
void Compass::SendFlag(uint32_t flag, float x, float y, uint32_t plane) {
    if (!flag) {
        CharCliCompassPoint(x, y, plane);
    } else if (uint32_t agent = HeroAgentOfFlag(flag)) {
        CharCliCompassAgentPoint(agent, x, y, plane);
    }
}

void Compass::ClearFlags(uint32_t flag) {
    // COMPASS_FLAG_NONE means every flag. Flags that aren't placed are skipped, so no needless
    // clear is sent for them.
    for (uint32_t f = 0; f < COMPASS_FLAGS; ++f)
        if ((flag == COMPASS_FLAG_NONE || flag == f) && IsFlagPlaced(f))
            SendFlag(f, INF, INF, 0);
}

// Takes a point in the frame's coordinates. Map markers are tried first, ahead of the circle test,
// so a marker drawn outside the circle can still take a flag.
void Compass::PlaceDropped(uint32_t flag, CompassVec point) {
    uint32_t marker = 0;
    CompassVec at;
    if (m_markers && m_markers->HitTest(point, &marker, &at)) {
        CharClient::Marker record;
        // A flag dropped on a marker goes to the marker's own world position rather than the
        // pointer's. If the record can't be read the drop ends here and is not taken as a spot on
        // the ground.
        if (CharCliMarkerGet(marker, &record))
            SendFlag(flag, record.point.x, record.point.y, 0);
        return;
    }
    // A drop outside both the markers and the circle sends nothing.
    if (m_hasCentre && CompassIsInside(m_rect, point)) {
        const CompassVec world = ToWorld(point.x, point.y);
        SendFlag(flag, world.x, world.y, 0);
    }
}

void Compass::PlaceAtScreenPoint(const FrameDragTargetMsg& drop) {
    const FrameRect screen = FrameGetRect(1);
    const float     w = screen.right - screen.left, h = screen.top - screen.bottom;
    // Written as a negated test so that NaN sizes leave too; it also guards the divisions below.
    if (!(w > 0 && h > 0))
        return;
    // Maps the point to -1..1 across the screen, with y growing upward. On a screen from 0 to 800
    // wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5.
    const float    nx = 2 * (drop.x - screen.left) / w - 1, ny = 2 * (drop.y - screen.bottom) / h - 1;
    // The same screen point on the near and the far plane gives two world points; the ray through
    // them is what the pointer points at.
    const GrVec3   nearPoint = GrTransformScreenToWorld(nx, ny, false), farPoint = GrTransformScreenToWorld(nx, ny, true);
    MathVec3       dir = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
    const float    length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (!(length > 0))
        return;
    dir = {dir.x / length, dir.y / length, dir.z / length};
    MathVec3 hit;
    uint32_t plane = 0;
    // The flag lands where the ray meets the map, with the plane it hit. This is the one placing
    // path that passes a plane; the others send 0. A miss sends nothing. Selected() is read here,
    // so callers deselect afterwards.
    if (MapIntersectRay(MathVec3{nearPoint.x, nearPoint.y, nearPoint.z}, dir, &hit, &plane))
        SendFlag(m_flags.Selected(), hit.x, hit.y, plane);
}

void Compass::SetFlagMarker(uint32_t flag, const CharClient::Point& point) {
    if (flag >= COMPASS_FLAGS)
        return;
    // Keeps the compass's marker and the flag in the agent view in step: each branch changes both.
    FlagMarker& f = m_flagMarkers[flag];
    if (std::isfinite(point.x) || std::isfinite(point.y) || point.plane) {
        uint32_t   marker;
        CompassVec at;
        // Decided once, when the flag is set, from the markers known then. Before the first paint
        // there are no markers and the flag counts as standing on open ground.
        f.onMarker = m_markers && m_markers->FindNearWorldPoint(CompassVec{point.x, point.y}, m_centre, &marker);
        f.shown = true;
        f.at = CompassVec{point.x, point.y};
        UiSoundPlayFile(SOUND_FLAG, 0);
        AvSetFlag(flag, AgentPoint{point.x, point.y, point.plane, 0});
        (void)at;
    } else {
        f.shown = false;
        f.at = CompassVec{INF, INF};
        AvClearFlag(flag);
    }
    Redraw();
}

// --- Quest marker --------------------------------------------------------------------

struct QuestMsg {
    // Laid over the parameter of the quest messages that carry a marker, so the order and types of
    // these fields must match what is sent.
    uint32_t          id;
    CharClient::Point point;
    uint32_t          mission, flags;
};

// A quest without a finite point counts as none. Unlike OnQuest this starts no effect.
void Compass::ReadActiveQuest() {
    uint32_t          id = 0, mission = 0;
    CharClient::Point point{};
    if (CharCliQuestGetActive(&id, &point, &mission) && Finite(point.x, point.y)) {
        m_questId = (int32_t)id;
        m_questPos = CompassVec{point.x, point.y};
    } else {
        m_questId = -1;
        m_questPos = CompassVec{INF, INF};
    }
}

void Compass::OnQuest(uint32_t msg, const void* param) {
    // The parameter differs by message: unused for a cleared quest, the quest id itself in place
    // of a pointer for a removed one, and a pointer to a QuestMsg for the rest. The first two must
    // be handled before the cast below.
    if (msg == UI_MSG_QUEST_ACTIVE_CLEARED) {
        m_questPos = CompassVec{INF, INF};
        EndQuestEffect();
        return;
    }
    if (msg == UI_MSG_QUEST_REMOVED) {
        if ((int32_t)(uintptr_t)param == m_questId) {
            m_questPos = CompassVec{INF, INF};
            EndQuestEffect();
        }
        return;
    }
    const QuestMsg* q = (const QuestMsg*)param;
    if (!q)
        return;
    uint32_t          active = 0, mission = 0;
    CharClient::Point point{};
    // News about a quest other than the active one is ignored. With no active quest reported, the
    // message's own quest is taken.
    if (CharCliQuestGetActive(&active, &point, &mission) && active != q->id)
        return;
    m_questId = (int32_t)q->id;
    m_questPos = Finite(q->point.x, q->point.y) ? CompassVec{q->point.x, q->point.y} : CompassVec{INF, INF};
    if (Finite(m_questPos.x, m_questPos.y))
        StartQuestEffect();
    else
        EndQuestEffect();
}

// A new quest marker is greeted by the ring effect (one at a time) and its
// sound; a hidden marker ends it.
void Compass::StartQuestEffect() {
    EndQuestEffect();
    const float base = COMPASS_QUEST_EFFECT_SIZE;
    uint32_t    effect = FrameCreate(m_frameId, 0, COMPASS_QUEST_EFFECT_CHILD, CompassQuestEffectProc, &base,
                                     L"QuestEffect");
    if (!effect)
        return;
    FrameSetLayer(effect, 1);
    // Placed in the corner for now; DrawQuest moves it onto the marker with each update.
    FrameSetRect(effect, {0, 0}, {COMPASS_QUEST_EFFECT_SIZE, COMPASS_QUEST_EFFECT_SIZE});
    UiSoundPlayFile(SOUND_QUEST_MARKER, 0);
}

void Compass::EndQuestEffect() {
    // Looks the effect up by its child code instead of keeping an id, so ending it when there is
    // none does nothing.
    if (uint32_t effect = FrameGetChild(m_frameId, COMPASS_QUEST_EFFECT_CHILD))
        FrameDestroy(effect);
}

// --- Messages ------------------------------------------------------------------------

bool Compass::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    // Returning true marks the message as handled, also when its parameter is null; false leaves
    // it to the base handling. param and result change type from message to message, so each case
    // casts for itself.
    Compass*        c = static_cast<Compass*>(ctl);
    const uint32_t* words = (const uint32_t*)param;
    uint32_t*       out = (uint32_t*)result;
    *answer = 0;
    switch (hdr->msgId) {
    case FRAME_MSG_HIT_CONTENT: {
        FrameHitMsg* hit = (FrameHitMsg*)param;
        if (!hit)
            return true;
        uint32_t   marker;
        CompassVec at;
        const bool on = c->OnRing(hit->x, hit->y) || CompassIsInside(c->m_rect, CompassVec{hit->x, hit->y}) ||
                        (c->m_markers && c->m_markers->HitTest(CompassVec{hit->x, hit->y}, &marker, &at));
        // Off the ring, the circle and the markers, as in the frame's corners, the element is
        // zeroed. Elsewhere the value the message came with is kept.
        if (!on && hit->element)
            *hit->element = 0;
        return true;
    }
    case FRAME_MSG_DRAG_OVER: {
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        // Only ever says yes, and only to flag drags; for another type the field is left as the
        // sender set it.
        if (drag && drag->accept && drag->type == DRAG_FLAG)
            *drag->accept = 1;
        if (drag && c->m_markers) {
            uint32_t   marker = 0;
            CompassVec at;
            // marker starts at 0, which the two calls below read as no marker, so moving off a
            // marker drops its highlight and its tooltip.
            c->m_markers->HitTest(CompassVec{drag->x, drag->y}, &marker, &at);
            c->m_markers->SetHovered(marker);
            c->ShowMarkerTip(marker);
        }
        return true;
    }
    case FRAME_MSG_DRAG_MOVE: {
        const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param;
        // The source side of the drag: the cursor shows the selected flag where a target accepts
        // it and the refusing one elsewhere.
        if (drag && drag->type == DRAG_FLAG)
            c->SetDragCursor(drag->accept ? FlagCursor(c->m_flags.Selected()) : (uint32_t)CURSOR_REFUSED);
        return true;
    }
    case FRAME_MSG_DRAG_TARGET:
    case FRAME_MSG_DRAG_END:
        // Both messages drop the marker highlight and the marker tooltip. Only the end of the drag
        // also gives the cursor back.
        if (c->m_markers)
            c->m_markers->SetHovered(0);
        c->ShowMarkerTip(0);
        if (hdr->msgId == FRAME_MSG_DRAG_END) {
            c->SetDragCursor(0);
            const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param;
            // A drag that nobody accepted gives up the selection. After an accepted one the
            // selection is settled by the drop handling instead.
            if (drag && drag->type == DRAG_FLAG && !drag->accept) {
                c->m_flags.Deselect();
                c->Redraw();
            }
        }
        return true;
    case FRAME_MSG_DROP: {
        const FrameDragTargetMsg* drop = (const FrameDragTargetMsg*)param;
        if (drop && drop->type == DRAG_FLAG)
            c->m_flags.OnDrop(c->RingButtonAt(drop->x, drop->y), drop->doubleClick != 0, CompassVec{drop->x, drop->y});
        return true;
    }
    case COMPASS_MSG_DROP_IN_WORLD:
        // Answered before the flag is placed, because placing deselects: the caller learns whether
        // a flag was there to drop.
        if (out)
            *out = c->m_flags.Selected() != COMPASS_FLAG_NONE;
        if (param && c->m_flags.Selected() != COMPASS_FLAG_NONE) {
            // Placing must come before deselecting, as it reads the selected flag. The selection
            // ends even when the ray meets no ground.
            c->PlaceAtScreenPoint(*(const FrameDragTargetMsg*)param);
            c->m_flags.Deselect();
            c->Redraw();
        }
        return true;
    case COMPASS_MSG_PLACE_AT:
        if (param && c->m_flags.Selected() != COMPASS_FLAG_NONE) {
            // The parameter is a world position as two floats, so no conversion is needed.
            const float* p = (const float*)param;
            c->SendFlag(c->m_flags.Selected(), p[0], p[1], 0);
            c->m_flags.Deselect();
            c->Redraw();
        }
        return true;
    case COMPASS_MSG_IS_SELECTED:
        if (out)
            *out = c->m_flags.Selected() != COMPASS_FLAG_NONE;
        return true;
    case COMPASS_MSG_PATH_LINE: {
        const CompassPathLine* path = (const CompassPathLine*)param;
        if (path) {
            std::vector<CompassVec> points;
            // points holds x and y in turn, so point k sits at 2k and 2k + 1. The count is cut at
            // COMPASS_LINE_KNOTS, and a null array gives an empty line.
            for (uint32_t k = 0; k < path->count && k < COMPASS_LINE_KNOTS && path->points; ++k)
                points.push_back(CompassVec{path->points[2 * k], path->points[2 * k + 1]});
            c->m_lines.ShowPathLine((uint32_t)points.size(), points.data(), c->m_nowMs);
        }
        return true;
    }
    case COMPASS_MSG_FLAG_KEY:
        if (words)
            c->m_flags.OnKey(words[0]);
        return true;
    case COMPASS_MSG_CLEAR_FLAGS:
        if (c->m_ringExists) {
            c->ClearFlags(COMPASS_FLAG_NONE);
            c->m_flags.Deselect();
            c->Redraw();
            // The flag's drag may still be running when the key or command comes, so it is stopped
            // along with the selection.
            FrameDragCancel();
        }
        return true;
    case COMPASS_MSG_GET_SELECTED:
        if (out)
            *out = c->m_flags.Selected();
        return true;
    case COMPASS_MSG_IS_PLACED:
        if (out)
            *out = words && c->IsFlagPlaced(words[0]);
        return true;
    case UI_MSG_MAP_BLOCKS_REVEALED:
        // Before the first paint there is nothing to refresh; MakeParts fills the markers when it
        // creates them.
        if (c->m_markers)
            c->m_markers->RefreshVisibility();
        return true;
    case UI_MSG_MARKER_CHANGED:
        // The parameter is the marker's id itself, not a pointer to it.
        if (c->m_markers)
            c->m_markers->AddOrUpdate((uint32_t)(uintptr_t)param);
        return true;
    case UI_MSG_COMPASS_LINE_RECEIVED: {
        struct LineMsg {
            uint32_t       drawer, line, count;
            const int32_t* pairs;
        };
        const LineMsg* line = (const LineMsg*)param;
        if (line)
            c->m_lines.AddKnots(line->drawer, line->line, line->count, line->pairs, c->m_nowMs);
        return true;
    }
    case UI_MSG_COMPASS_PING_RECEIVED: {
        const int32_t* ping = (const int32_t*)param;
        // Three integers: a position in knot units, scaled here to world units, and a colour. No
        // agent is passed, so DrawPings closes the ring at the plain speed.
        if (ping)
            c->m_lines.AddPing(CompassVec{ping[0] * COMPASS_KNOT_UNITS, ping[1] * COMPASS_KNOT_UNITS}, (uint32_t)ping[2]);
        return true;
    }
    case UI_MSG_HERO_COMMAND_MOVE: {
        struct HeroMsg {
            uint32_t          agent;
            CharClient::Point point;
        };
        const HeroMsg* move = (const HeroMsg*)param;
        if (move) {
            const uint32_t flag = FlagOfHeroAgent(move->agent);
            // The message can name an agent that has no flag number, for instance a hero beyond
            // the last flag. It is logged and dropped, since COMPASS_FLAG_NONE is no index.
            if (flag == COMPASS_FLAG_NONE)
                LogMsg(2, "Compass: a flag for agent %u, no activated hero, ignored", move->agent);
            else
                c->SetFlagMarker(flag, move->point);
        }
        return true;
    }
    case UI_MSG_PARTY_COMMAND_MOVE:
        if (param)
            c->SetFlagMarker(0, *(const CharClient::Point*)param);
        return true;
    case UI_MSG_PARTY_PLAYER_TARGET_CHANGED:
        if (words && words[0]) {
            CompassVec at;
            // Pings where the new target stands now. Handing over the agent makes the ring close
            // in twice as fast in DrawPings. A target without a valid agent gives no ping.
            if (AgentPosition(words[0], &at))
                c->m_lines.AddPing(at, COMPASS_RED, words[0]);
        }
        return true;
    case UI_MSG_PARTY_HERO_ADDED:
    case UI_MSG_PARTY_HERO_REMOVED:
        // The set of heroes decides which flags are available and, through OnPaint, whether there
        // is a ring at all.
        c->Redraw();
        return true;
    case UI_MSG_QUEST_NOTICE:
    case UI_MSG_QUEST_MARKER_MOVED:
    case UI_MSG_QUEST_ACTIVATED:
    case UI_MSG_QUEST_MARKER_SET:
    case UI_MSG_QUEST_ACTIVE_CLEARED:
    case UI_MSG_QUEST_REMOVED:
        c->OnQuest(hdr->msgId, param);
        return true;
    default:
        return false;
    }
}

// --- Paint and render ---------------------------------------------------------------

void Compass::MakeParts() {
    if (!m_map)
        m_map.reset(new CCompassMap(CompassMapCurrentSource(), m_rect));
    m_map->SetRect(m_rect);
    if (!m_markers) {
        m_markers.reset(new CCompassMarkers(m_frameId));
        // The markers get their rectangle before they are added, so that none is placed with an
        // unset one.
        m_markers->SetRect(m_rect);
        m_markers->AddAll();
    }
    m_markers->SetRect(m_rect);
    // Creates a part only once, so the art is settled at the first paint. The arrow's picture
    // therefore depends on whether the player is observing at that moment.
    auto make = [](std::unique_ptr<CCompassQuads>& quads, uint32_t art, uint32_t op, uint32_t flags, uint32_t sort) {
        if (!quads)
            quads.reset(new CCompassQuads(art, op, flags, sort));
    };
    make(m_ring, ART_RING, GR_TEXOP_BLEND, 0x192, 0);
    make(m_buttons, ART_RING_BUTTONS, GR_TEXOP_BLEND, 0x192, 0);
    make(m_ribbon, ART_LINE, GR_TEXOP_BLEND, 482, 0);
    make(m_pings, ART_PING, GR_TEXOP_BLEND, 482, 0);
    make(m_pingRings, ART_PING_RING, GR_TEXOP_BLEND, 482, 0);
    make(m_flagQuads, ART_FLAG_MARKERS, GR_TEXOP_BLEND, 482, 0);
    make(m_dots, ART_LINE, GR_TEXOP_BLEND, 482, 10);
    make(m_targetRing, ART_TARGET_RING, GR_TEXOP_ADD_WEIGHTED, 2458, 0);
    make(m_arrow, MissionCliIsObserving() ? ART_ARROW_OBSERVING : ART_ARROW, GR_TEXOP_BLEND, 402, 0);
    make(m_quest, ART_QUEST, GR_TEXOP_BLEND, 2458, 0);
    if (!m_face)
        m_face.reset(new CCompassModel(m_rect));
    m_face->Resize(m_rect);
}

void Compass::OnPaint(void* param) {
    const FramePaintMsg* paint = (const FramePaintMsg*)param;
    if (!paint)
        return;
    const float w = paint->content.right - paint->content.left, h = paint->content.top - paint->content.bottom;
    if (!(w > 0 && h > 0))
        return;
    // The rectangle, the ring's side and m_ringExists are set before MakeParts and Update, which
    // read all three.
    m_rect = CompassCircleRect(w, h, &m_ringSide);
    m_ringExists = MissionCliGetMap() != MAP_OUTPOST && IsFlagAvailable(0);
    MakeParts();
    struct Layered {
        HGrModel model;
        uint32_t layer;
    };
    const Layered content[] = {
        {m_map->Base(), 4},       {m_map->Model(), 4},       {m_ribbon->Model(), 5},  {m_dots->Model(), 5},
        {m_targetRing->Model(), 5}, {m_face->Model(), 6},    {m_ring->Model(), 6},
        {m_buttons->Model(), 6},  {m_pingRings->Model(), 8}, {m_pings->Model(), 8},   {m_flagQuads->Model(), 8},
        {m_quest->Model(), 8},    {m_arrow->Model(), 8},
    };
    for (const Layered& l : content)
        if (l.model && (paint->layers & (1u << l.layer)))
            FrameAddModels(m_frameId, 1, &l.model, l.layer);
    if (paint->layers & (1u << 9))
        m_markers->AddContent(m_frameId, 9);
    // Fills the quads at once without moving the clock, so the freshly attached models have
    // content before the next render.
    Update(0.0f);
}

void Compass::Update(float seconds) {
    // A drag asked for by the flag logic starts here, on the next update, rather than inside the
    // input handler. The flag number travels as the drag's data.
    if (m_flags.TakeStartDrag()) {
        const uint32_t flag = m_flags.Selected();
        FrameDragStart(m_frameId, 0, 0, DRAG_FLAG, &flag, sizeof(flag));
    }
    // Zero, negative, NaN and steps of 600 seconds or more count as no time passed. The fraction
    // of a millisecond is carried over so the clock doesn't lag: two steps of 16.6 ms add 16, then
    // 17 with 0.2 left.
    const float ms = seconds > 0 && seconds < 600.0f ? seconds * 1000.0f + m_msCarry : m_msCarry;
    const uint32_t elapsedMs = (uint32_t)ms;
    m_msCarry = ms - (float)elapsedMs;
    m_nowMs += elapsedMs;
    // The followed point: the view agent, else the view's marker, else the
    // last one; an observer's centre glides to it.
    CompassVec at = {m_centreSpring.target[0], m_centreSpring.target[1]};
    bool       found = AgentPosition(AvGetViewAgent(), &at);
    if (!found) {
        CharClient::Marker record;
        if (uint32_t marker = AvGetViewMarker();
            marker && CharCliMarkerGet(marker, &record) && Finite(record.point.x, record.point.y)) {
            at = CompassVec{record.point.x, record.point.y};
            found = true;
        }
    }
    // Until something has been found once there is no centre, and the map, the quest marker and
    // line drawing wait for it. The first point found is passed with the "no centre yet" flag;
    // after that a lost target keeps the last point.
    if (found || m_hasCentre) {
        m_centre = CompassFollowCentre(&m_centreSpring, at, MissionCliIsObserving(), !m_hasCentre,
                                       seconds > 0 && seconds < 600.0f ? seconds : 0.0f);
        m_hasCentre = true;
    }
    MathVec3 camera = {};
    GmApiGetCameraViewVector(&camera, 0);
    m_dir = CompassViewDir(m_dir, CompassVec{camera.x, camera.y}, PrefGetFlag(COMPASS_PREF_FIXED) != 0);
    m_lines.Step(elapsedMs, m_nowMs);
    // The clock, the centre and the lines run on before the first paint, but drawing needs the
    // parts. MakeParts builds them all together, so testing the map covers the others.
    if (!m_map || !(m_rect.Width() > 0))
        return;
    if (m_hasCentre)
        m_map->Update(m_centre, m_dir);
    DrawFace();
    DrawRing();
    DrawLines();
    DrawPings();
    DrawFlagMarkers();
    DrawDots();
    DrawQuest(seconds > 0 && seconds < 600.0f ? seconds : 0.0f);
    m_markers->Update(m_centre, m_dir);
}

void Compass::DrawFace() { m_face->Rotate(m_dir); }

// The ring's tooltip follows the hovered button; it stands beside the
// compass's top-left corner, on the side of the screen with room.
void Compass::UpdateRingTip() {
    // m_hover may also be the clear button or COMPASS_RING_NONE, which are not flags; the bound
    // keeps them from being asked about as such.
    const bool     placed = m_hover < COMPASS_RING_BUTTONS && IsFlagPlaced(m_hover);
    const uint32_t text = m_ringExists ? CompassRingTipText(m_hover, placed, PartyCliIsLeader()) : 0;
    // Without a change the tooltip is left alone, so moving within one button doesn't set it
    // again.
    if (text == m_tipText && m_hover == m_tipHover)
        return;
    m_tipText = text;
    m_tipHover = m_hover;
    if (!text) {
        FrameClearTooltip(m_frameId);
        return;
    }
    CodedString coded = TextEncodeId(text);
    if (text == COMPASS_TIP_HERO)
        if (uint32_t agent = HeroAgentOfFlag(m_hover))
            coded = TextEncode(text, {TextParam(TEXT_PARAM_CODED1, CharCliAgentGetName(agent))});
    const std::wstring tip = coded;
    // The size is in bytes and counts the closing null.
    FrameSetTooltip(m_frameId, 0, UiTipPlainProc, tip.c_str(), (uint32_t)((tip.size() + 1) * sizeof(wchar_t)));
    // Anchored a quarter of the ring in from the frame's top-left corner and
    // a tenth down: the tip lies to the left of a compass in the screen's
    // right three quarters, else to its right.
    const FrameRect r = FrameGetRect(m_frameId);
    // On a root 1600 wide, a compass whose left edge is past 400 gets its tip on the left side,
    // otherwise on the right.
    const bool      right = r.left > FrameGetRootSize().width / 4;
    const float     a = m_ringSide;
    FrameSetTooltipStyle(m_frameId, FRAME_TIP_LEFT | FRAME_TIP_TOP,
                         (right ? FRAME_TIP_RIGHT : FRAME_TIP_LEFT) | FRAME_TIP_TOP,
                         FramePoint{right ? a / 4 : -a / 4, -a / 10});
}

// During a flag drag the marker under the point names itself in the
// tooltip, at the compass's centre moved 12 units toward the screen's middle.
void Compass::ShowMarkerTip(uint32_t marker) {
    if (marker == m_tipMarker)
        return;
    m_tipMarker = marker;
    // Ring and marker tips share the frame's one tooltip. Forgetting the ring's text and button
    // makes UpdateRingTip set its own again the next time a button is hovered.
    m_tipText = 0;
    m_tipHover = COMPASS_RING_NONE;
    CharClient::Marker record;
    // An unknown marker, one without text and one with an empty text all clear the tooltip rather
    // than show an empty box.
    if (!marker || !CharCliMarkerGet(marker, &record) || !record.text.IsSet() || !record.text.Get()[0]) {
        FrameClearTooltip(m_frameId);
        return;
    }
    const std::wstring text = record.text.Get();
    FrameSetTooltip(m_frameId, 0, UiTipPlainProc, text.c_str(), (uint32_t)((text.size() + 1) * sizeof(wchar_t)));
    const FrameRect r = FrameGetRect(m_frameId);
    const FrameSize screen = FrameGetRootSize();
    // Each axis is judged by the frame's middle against the screen's. A compass 200 wide in the
    // right half anchors the tip at 100 - 12 = 88 from its left edge.
    const bool      right = (r.left + r.right) / 2 > screen.width / 2, top = (r.bottom + r.top) / 2 > screen.height / 2;
    const float     w = r.right - r.left, h = r.top - r.bottom;
    FrameSetTooltipStyle(m_frameId, FRAME_TIP_LEFT | FRAME_TIP_BOTTOM,
                         (right ? FRAME_TIP_RIGHT : FRAME_TIP_LEFT) | (top ? FRAME_TIP_TOP : FRAME_TIP_BOTTOM),
                         FramePoint{w / 2 + (right ? -12.0f : 12.0f), h / 2 + (top ? -12.0f : 12.0f)});
}

void Compass::SetDragCursor(uint32_t file) {
    // Drag moves come in a stream, so the image is loaded only when the file changes. File 0
    // stands for the ordinary cursor.
    if (file == m_dragCursor)
        return;
    m_dragCursor = file;
    if (!file) {
        FrameClearCursor(m_frameId);
        return;
    }
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(file, 0, path);
    FrameSetCursorImage(m_frameId, path, 0, 0);
}

void Compass::DrawRing() {
    // Cleared and committed even without a ring, so that a ring that has gone leaves nothing on
    // screen.
    m_ring->Clear();
    m_buttons->Clear();
    if (m_ringExists) {
        // s is the size of one art pixel, the ring art being 256 across; the numbers below are
        // positions in that art.
        const float a = m_ringSide, s = a / 256.0f, uvAll[4] = {0, 0, 1, 1};
        m_ring->Add(CompassRect{0, 0, a, a}, uvAll, 0xffffffff);
        bool anyPlaced = false;
        for (uint32_t i = 0; i < COMPASS_RING_BUTTONS; ++i) {
            const bool placed = IsFlagPlaced(i);
            anyPlaced |= placed;
            float uv[4];
            Cell(CompassRingImage(i, IsFlagAvailable(i), m_hover == i, m_flags.Selected() == i, placed), 4, 8, uv);
            // Buttons are 64 wide but only 32 apart, so neighbouring images overlap by half.
            // Button 2 starts at 53 + 64 = 117 art pixels.
            const float x = 53 * s + 32 * s * i, y = -s;
            m_buttons->Add(CompassRect{x, y, x + 64 * s, y + 64 * s}, uv, 0xffffffff);
        }
        // Flags beyond the ring's buttons count too: the clear button must light up for a flag
        // that has no button of its own.
        for (uint32_t f = COMPASS_RING_BUTTONS; f < COMPASS_FLAGS && !anyPlaced; ++f)
            anyPlaced = IsFlagPlaced(f);
        float uv[4];
        Cell(CompassClearImage(anyPlaced, m_hover == COMPASS_RING_CLEAR), 4, 8, uv);
        m_buttons->Add(CompassRect{165 * s, 14 * s, 229 * s, 78 * s}, uv, 0xffffffff);
    }
    m_ring->Commit();
    m_buttons->Commit();
}

// A Catmull-Rom curve through each segment's neighbours, four steps a
// segment, as a ribbon 2 x 1.92 units wide.
void Compass::DrawLines() {
    m_ribbon->Clear();
    const float  side = std::fmin(m_rect.Width(), m_rect.Height());
    const CompassVec mid{(m_rect.x0 + m_rect.x1) / 2, (m_rect.y0 + m_rect.y1) / 2};
    const float  limit = COMPASS_DRAW_RADIUS * side;
    for (const CompassLine& line : m_lines.Lines()) {
        std::vector<CompassVec> p;
        std::vector<float>      intensity;
        for (const CompassKnot& knot : line.knots) {
            p.push_back(CompassWorldToFrame(m_rect, m_centre, m_dir, CompassVec{knot.x, knot.y}, COMPASS_DRAW_RADIUS, nullptr));
            intensity.push_back(CCompassLines::Intensity(line, knot, m_nowMs));
        }
        // A single knot has no segment and so no direction to give the ribbon a width.
        if (p.size() < 2)
            continue;
        CompassVec prevA{0, 0}, prevB{0, 0}, prevNormal{0, 0};
        bool       first = true;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            // Missing neighbours at the ends are replaced by the end point itself. With two knots
            // the curve runs through p0, p0, p1, p1.
            const CompassVec p0 = p[i ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
            const uint32_t   color = WithAlpha(line.color, intensity[i]);
            // Only the line's first segment draws step 0. Later ones would repeat step 4 of the
            // segment before, whose corners are already held in prevA and prevB.
            for (uint32_t step = 0; step <= 4; ++step) {
                if (step == 0 && !first)
                    continue;
                const float t = step * 0.25f, t2 = t * t, t3 = t2 * t;
                auto        curve = [&](float a, float b, float c, float d) {
                    // Runs from b at t = 0 to c at t = 1, with a and d shaping the bend. For 0, 0,
                    // 10, 20 the value at t = 0.5 is 4.375.
                    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
                };
                auto tangent = [&](float a, float b, float c, float d) {
                    // The derivative of curve; it must change with it, as the ribbon's width is
                    // laid across this direction.
                    return 0.5f * ((-a + c) + 2 * (2 * a - 5 * b + 4 * c - d) * t + 3 * (-a + 3 * b - 3 * c + d) * t2);
                };
                CompassVec q{curve(p0.x, p1.x, p2.x, p3.x), curve(p0.y, p1.y, p2.y, p3.y)};
                const float dx = q.x - mid.x, dy = q.y - mid.y, r = std::sqrt(dx * dx + dy * dy);
                // The curve can bulge out between knots that lie inside, so each point is pulled
                // back along its radius to the drawing circle.
                if (r > limit && r > 0)
                    q = CompassVec{mid.x + dx * limit / r, mid.y + dy * limit / r};
                CompassVec tg{tangent(p0.x, p1.x, p2.x, p3.x), tangent(p0.y, p1.y, p2.y, p3.y)};
                const float tl = std::sqrt(tg.x * tg.x + tg.y * tg.y);
                // Coinciding knots can give a zero tangent; the last normal is used again instead
                // of dividing by zero.
                CompassVec  normal = tl > 0 ? CompassVec{-tg.y / tl, tg.x / tl} : prevNormal;
                // Keeps the two edges on their own sides. Without the flip a sharp turn would swap
                // them and the ribbon would cross itself.
                if (normal.x * prevNormal.x + normal.y * prevNormal.y < 0)
                    normal = CompassVec{-normal.x, -normal.y};
                const CompassVec a{q.x + normal.x * 1.92f, q.y + normal.y * 1.92f}, b{q.x - normal.x * 1.92f, q.y - normal.y * 1.92f};
                if (!first) {
                    // The line art is a cap, a body and a cap along v: the first piece runs 0 to
                    // 0.25, the last ends at 0.5, and those between stay at 0.25.
                    const float      v0 = i == 0 && step == 1 ? 0.0f : 0.25f;
                    const float      v1 = i + 2 == p.size() && step == 4 ? 0.5f : 0.25f;
                    const CompassVec corners[4] = {prevA, prevB, a, b};
                    const CompassVec uvs[4] = {{0, v0}, {0.5f, v0}, {0, v1}, {0.5f, v1}};
                    m_ribbon->AddCorners(corners, uvs, color);
                }
                prevA = a;
                prevB = b;
                prevNormal = normal;
                first = false;
            }
        }
    }
    m_ribbon->Commit();
}

void Compass::DrawPings() {
    m_pings->Clear();
    m_pingRings->Clear();
    const float side = std::fmin(m_rect.Width(), m_rect.Height()), uv[4] = {0, 0, 1, 1};
    for (const CompassPing& ping : m_lines.Pings()) {
        const CompassVec at = CompassWorldToFrame(m_rect, m_centre, m_dir, CompassVec{ping.x, ping.y}, COMPASS_DRAW_RADIUS, nullptr);
        // Everything repeats by the second: at age 2.5, t is 0.5 and the fade 1 - 0.25 = 0.75.
        const float      t = std::fmod(ping.age, 1.0f), fade = 1 - t * t;
        // The first closing is the fastest; later ones run at 0.4 of that. At age 1.5 a plain
        // ping's ring is at 1 - 0.5 * 0.4 = 0.8 of its full size, an agent's at 0.6.
        const float      speed = (ping.age >= 1.0f ? 0.4f : 1.0f) * (ping.agent ? 2.0f : 1.0f);
        // The ring closes in on the point once a second.
        const float ringSize = 2 * COMPASS_RADIUS * side * std::fmax(0.05f, 1 - std::fmin(1.0f, t * speed));
        m_pingRings->Add(CompassRect{at.x - ringSize / 2, at.y - ringSize / 2, at.x + ringSize / 2, at.y + ringSize / 2},
                         uv, WithAlpha(ping.color, fade));
        const float quad = 19.2f / 2;
        // The point itself stays at full strength for two seconds and only then pulses with the
        // ring.
        m_pings->Add(CompassRect{at.x - quad, at.y - quad, at.x + quad, at.y + quad}, uv,
                     ping.age < 2.0f ? ping.color : WithAlpha(ping.color, fade));
    }
    m_pings->Commit();
    m_pingRings->Commit();
}

void Compass::DrawFlagMarkers() {
    m_flagQuads->Clear();
    // An eighth of the compass: 32 units on a side of 256.
    const float size = std::fmin(m_rect.Width(), m_rect.Height()) * 32.0f / 256.0f;
    for (uint32_t f = 0; f < COMPASS_FLAGS; ++f) {
        const FlagMarker& m = m_flagMarkers[f];
        if (!m.shown || !Finite(m.at.x, m.at.y))
            continue;
        const CompassVec at = CompassWorldToFrame(m_rect, m_centre, m_dir, m.at, COMPASS_RADIUS, nullptr);
        float            uv[4];
        // Flags without a ring button of their own share image 1. Standing on a marker adds 4, one
        // row down in the 4 x 2 sheet, so flag 0 uses cell 0 or 4.
        Cell((f < COMPASS_RING_BUTTONS ? f : 1) + (m.onMarker ? 4 : 0), 4, 2, uv);
        m_flagQuads->Add(CompassRect{at.x - size / 2, at.y - size / 2, at.x + size / 2, at.y + size / 2}, uv, 0xffffffff);
    }
    m_flagQuads->Commit();
}

void Compass::DrawDots() {
    m_dots->Clear();
    m_targetRing->Clear();
    m_arrow->Clear();
    const float    d = std::fmin(m_rect.Width(), m_rect.Height()), half = d * 6.0f / 256.0f;
    const bool     fixed = PrefGetFlag(COMPASS_PREF_FIXED) != 0;
    const uint32_t view = AvGetViewAgent();
    // An observer has the ring around the agent being watched instead of a target of their own.
    const uint32_t target = MissionCliIsObserving() ? view : AvGetTargetAgent();
    TArray<uint32_t> agents;
    for (const DotGroup& group : DOT_GROUPS) {
        // One array serves all groups, so it is emptied before each is collected.
        agents.SetCount(0);
        AvEnumAgents(group.mask, &agents);
        for (uint32_t agent : agents) {
            CompassVec world;
            // With a fixed compass the viewed agent is drawn as the arrow below, not as a dot.
            if ((fixed && agent == view) || !AgentPosition(agent, &world))
                continue;
            bool             inside = false;
            const CompassVec at = CompassWorldToFrame(m_rect, m_centre, m_dir, world, COMPASS_RADIUS, &inside);
            // Dots outside the circle are dropped, unlike the quest marker, which is still drawn
            // when its point lies outside.
            if (!inside)
                continue;
            const float    s = group.second ? 0.5f : 0.0f;
            // v stops at 0.484375, just short of the half where the line art's other content would
            // begin to show.
            const float    uv[4] = {s, 0.0f, s + 0.5f, 0.484375f};
            const uint32_t color = AvGetAgentColor(agent);
            m_dots->Add(CompassRect{at.x - half, at.y - half, at.x + half, at.y + half}, uv, group.dim ? Halved(color) : color);
            if (agent == target) {
                const float ringUv[4] = {s, 0.0f, s + 0.5f, 0.5f}, r = 3 * half;
                m_targetRing->Add(CompassRect{at.x - r, at.y - r, at.x + r, at.y + r}, ringUv, 0xffffff00);
            }
        }
    }
    CompassVec world;
    if (fixed && AgentPosition(view, &world)) {
        MathVec3 camera = {};
        GmApiGetCameraViewVector(&camera, 0);
        // Asks for the camera's heading as a turning compass would have it, since m_dir itself is
        // that of the fixed map here.
        const CompassVec heading = CompassViewDir(CompassVec{0, 1}, CompassVec{camera.x, camera.y}, false);
        const CompassVec at = CompassWorldToFrame(m_rect, m_centre, m_dir, world, COMPASS_RADIUS, nullptr);
        // Zero for a heading straight up. A heading of (1, 0) gives -90 degrees, which turns the
        // arrow's top to the right.
        const float      scale = d * 0.6f / 256.0f, angle = std::atan2(-heading.x, heading.y);
        const float      c = std::cos(angle), s = std::sin(angle);
        // The arrow turns about a point below its middle: 20.5 above it and 11.5 under it, 32 in
        // all, scaled by the compass's size.
        const CompassVec shape[4] = {{-16, 20.5f}, {16, 20.5f}, {-16, -11.5f}, {16, -11.5f}};
        CompassVec       corners[4];
        for (uint32_t k = 0; k < 4; ++k)
            corners[k] = CompassVec{at.x + scale * (shape[k].x * c - shape[k].y * s), at.y + scale * (shape[k].x * s + shape[k].y * c)};
        const CompassVec uvs[4] = {{0.015625f, 0.015625f}, {0.984375f, 0.015625f}, {0.015625f, 0.984375f}, {0.984375f, 0.984375f}};
        m_arrow->AddCorners(corners, uvs, 0xffffffff);
    }
    m_dots->Commit();
    m_targetRing->Commit();
    m_arrow->Commit();
}

void Compass::DrawQuest(float seconds) {
    m_quest->Clear();
    if (Finite(m_questPos.x, m_questPos.y) && m_hasCentre) {
        // One turn backwards in 16 seconds. fmod keeps the sign, so a negative rest is lifted into
        // 0..2 pi below. The pulses use whole multiples of this phase and so don't jump when it
        // wraps.
        m_questPhase = std::fmod(m_questPhase - 2 * PI * seconds / 16.0f, 2 * PI);
        if (m_questPhase < 0)
            m_questPhase += 2 * PI;
        const float      d = std::fmin(m_rect.Width(), m_rect.Height());
        bool             inside = false;
        const CompassVec at = CompassWorldToFrame(m_rect, m_centre, m_dir, m_questPos, COMPASS_RADIUS, &inside);
        const CompassVec mid{(m_rect.x0 + m_rect.x1) / 2, (m_rect.y0 + m_rect.y1) / 2};
        // The direction from the compass's middle, less a quarter turn, so that the art's upward
        // side points outward.
        const float      angle = std::atan2(at.y - mid.y, at.x - mid.x) - PI / 2;
        if (!inside) {
            // Out of range: the right half of the art, pointing the way and pulsing between 1.4
            // and 1.6 times the base size.
            const float uv[4] = {0.5f, 0, 1, 1}, scale = 1.5f + 0.1f * std::sin(12 * m_questPhase);
            m_quest->AddTurned(at, d * 16.0f / 256.0f * scale, angle, uv, 0xffffffff);
        } else {
            const float g = CompassDistance(m_centre, m_questPos);
            // In range: the left half, spinning with the phase and pulsing between 0.8 and 1.2.
            const float uv[4] = {0, 0, 0.5f, 1}, scale = 1.0f + 0.2f * std::sin(8 * m_questPhase);
            // Fades as the followed point reaches the goal: at half the threshold distance the
            // marker is half transparent.
            const float alpha = g > 0.1015625f ? 1.0f : g / 0.1015625f;
            m_quest->AddTurned(at, d * 16.0f / 256.0f * scale, angle + m_questPhase, uv, WithAlpha(0xffffffff, alpha));
        }
        // The greeting effect is a child frame with its own rectangle, so it has to be moved along
        // as the map slides under the marker.
        if (uint32_t effect = FrameGetChild(m_frameId, COMPASS_QUEST_EFFECT_CHILD))
            FrameSetRect(effect, {at.x - COMPASS_QUEST_EFFECT_SIZE / 2, at.y - COMPASS_QUEST_EFFECT_SIZE / 2},
                         {COMPASS_QUEST_EFFECT_SIZE, COMPASS_QUEST_EFFECT_SIZE});
    }
    m_quest->Commit();
}

}  // namespace

// The frame system's entry point: the shared control template ties each frame to a Compass and
// passes its messages on.
uint32_t CompassProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Compass>(hdr, param, result);
}
