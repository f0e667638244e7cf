// The match-up display: the teams ordered by rating, their panels' delays
// and places on the circle, and a panel's texts, emblem and timeline.
#include "sk/ui/game/GmMatch.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiDistrictCounts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shows the teams of a competitive match as panels on a circle, ordered by rating, each fading in
// and out on its own timers. GmMatchCreate decides whether the display is due and collects the
// team ids; GmMatchShow passes them to CGmMatch, which sorts the teams and creates one
// CGmMatchTeam for each that has a party. The creation records live on the callers' stacks, so
// both classes read them only in OnCreate. Each panel destroys itself after its fade-out, and the
// display follows when the last one goes.
constexpr uint32_t MAP_EXPLORABLE = 1;
constexpr uint32_t REGION_RATED_ARENA = 16;
constexpr uint32_t DISPLAY_STYLES = FRAME_STYLE_POPUP | FRAME_STYLE_FILL_PARENT;
constexpr uint32_t PANEL_STYLES = FRAME_STYLE_RELAYOUT_PARENT;
constexpr uint32_t NAME_STYLES = 0x100, TERRITORY_STYLES = 0x80100, RATING_STYLES = 0x100, EMBLEM_STYLES = 0xF100;
constexpr int32_t  NAME_TEXT_STYLE = 8, TERRITORY_TEXT_STYLE = 7, RATING_TEXT_STYLE = 0;
constexpr float    FADE_IN = 1, FADE_OUT = 0.5f, TEXT_LEFT = 100, LINE_GAP = 4, MEASURE_HEIGHT = 10000;
constexpr float    EMBLEM_SIDE = 96;
// A rating of 0 counts as unrated; UNRATED replaces it as the sort key, the largest possible
// value, so these teams come last. DEFAULT_STANDING is what the rating text shows for a standing
// of 0.
constexpr uint32_t UNRATED = 0xFFFFFFFF, DEFAULT_STANDING = 1000;
constexpr uint32_t TEXT_RATING = 531, TEXT_RATING_ARENA = 61746, TEXT_NUMBER = 4, TEXT_NO_RATING = 537;
// The emblem figure: its part mask, the view preset and full opacity.
constexpr intptr_t EMBLEM_PART_MASK = -129;
constexpr float    TWO_PI = 6.28318531f;

// Region 16 is also REGION_RATED_ARENA, which changes the wording of the rating line in
// MakeRating.
bool CompetitiveRegion(uint32_t region) { return region == 3 || region == 12 || region == 16; }

// Borrows the caller's array, which has to stay alive until FrameCreate returns.
struct Teams {
    const uint32_t* ids;
    uint32_t        count;
};
struct Panel {
    uint32_t team, party;
    float    delay;
};

// One team's panel: an emblem beside a name, a territory and a rating. All its content is fetched
// once in OnCreate from the party, so later changes to the party do not show.
class CGmMatchTeam : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        const Panel* p = (const Panel*)CreateParam(record);
        if (!p)
            return;
        m_delay = p->delay;
        MakeName(p->party);
        MakeText(GM_MATCH_TEAM_CHILD_TERRITORY, TERRITORY_STYLES, TERRITORY_TEXT_STYLE,
                 TextEncodeId(UiTerritoryGetTextId((int32_t)MissionCliTeamPartyGetTerritory(p->party))));
        MakeRating(p->party);
        MakeEmblem(p->party);
        // The panel is invisible until its show timer, but exists from the start, so its texts can
        // be decoded and laid out before it is seen.
        FrameSetOpacity(m_frameId, 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        FrameSetTimer(m_frameId, GM_MATCH_TEAM_TIMER_SHOW, m_delay);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        // The show time is counted from the start of the fade-in. A panel therefore lives for its
        // delay, plus GM_MATCH_SHOW_SECONDS (which includes the 1 s fade-in), plus the 0.5 s
        // fade-out.
        if (timer->code == GM_MATCH_TEAM_TIMER_SHOW) {
            FrameFade(m_frameId, 0, 1, FADE_IN, 0);
            FrameSetTimer(m_frameId, GM_MATCH_TEAM_TIMER_HIDE, GM_MATCH_SHOW_SECONDS);
        } else if (timer->code == GM_MATCH_TEAM_TIMER_HIDE) {
            FrameFade(m_frameId, 1, 0, FADE_OUT, FRAME_FADE_DESTROY);
        }
    }
    // The emblem fades with the panel.
    void OnTime(void*) override {
        // The doll takes its opacity by message, so the panel's current value is copied to it on
        // every time message; otherwise it would stay at the 0 set by MakeEmblem.
        if (uint32_t emblem = FrameGetChild(m_frameId, GM_MATCH_TEAM_CHILD_EMBLEM)) {
            float opacity = FrameGetOpacity(m_frameId);
            FrameSendMsg(emblem, GMDOLL_MSG_ALPHA, &opacity, nullptr);
        }
    }
    // A text measures once decoded: the layout follows.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->notifyId == CTLTEXT_NOTIFY_TEXT_READY)
            FrameInvalidateSize(m_frameId);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        // The size is fixed and does not depend on the texts; CGmMatch::OnSize centres the panels
        // using the same two constants.
        if (m && m->wanted)
            *m->wanted = {GM_MATCH_PANEL_WIDTH, GM_MATCH_PANEL_HEIGHT};
        Answer(0);
    }
    // The emblem at the left; the name (two lines at least) ends at the
    // bottom, the territory and the rating stacked above it.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The texts start at 100, which leaves 4 units beside the 96 wide emblem.
        const float width = size->contentWidth - TEXT_LEFT;
        float       bottom = 0;
        if (uint32_t name = FrameGetChild(m_frameId, GM_MATCH_TEAM_CHILD_NAME)) {
            FrameSize s = FrameMeasureSize(name, {width, MEASURE_HEIGHT});
            // Reserving two lines keeps the upper rows at the same height for names of one or two
            // lines. With a line height of 20, both take 40 and the territory starts at 44; a name
            // of three lines takes 60 and moves it to 64.
            s.height = std::max(s.height, 2 * FrameGetFontHeight(name));
            Place(name, TEXT_LEFT, bottom, {width, s.height});
            bottom += s.height + LINE_GAP;
        }
        // The order of the codes is the stacking order from the bottom up, so the rating ends on
        // top. A missing child takes no room.
        for (uint32_t code : {(uint32_t)GM_MATCH_TEAM_CHILD_TERRITORY, (uint32_t)GM_MATCH_TEAM_CHILD_RATING}) {
            if (uint32_t text = FrameGetChild(m_frameId, code)) {
                const FrameSize s = FrameMeasureSize(text, {width, MEASURE_HEIGHT});
                Place(text, TEXT_LEFT, bottom, {width, s.height});
                bottom += s.height + LINE_GAP;
            }
        }
        // Positions count from the bottom, so this puts the emblem against the upper edge.
        if (uint32_t emblem = FrameGetChild(m_frameId, GM_MATCH_TEAM_CHILD_EMBLEM))
            Place(emblem, 0, size->contentHeight - EMBLEM_SIDE, {EMBLEM_SIDE, EMBLEM_SIDE});
    }

    float Delay() const { return m_delay; }

private:
    static void Place(uint32_t child, float x, float y, FrameSize size) {
        FrameRect margins = {x, y, x + size.width, y + size.height};
        FramePlaceInMargins(child, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
    }
    // The child is made even without a text, so an empty name still keeps its two lines in OnSize.
    // Mouse flags are cleared on each text.
    uint32_t MakeText(uint32_t code, uint32_t styles, int32_t textStyle, const wchar_t* coded) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return 0;
        FrameSetTextStyle(text, textStyle);
        FrameSetMouseFlags(text, 0, ~0u);
        if (coded && coded[0])
            CtlTextSetCodedText(text, coded);
        return text;
    }
    void MakeName(uint32_t party) {
        const wchar_t* name = MissionCliTeamPartyGetName(party);
        // The name is the one text here that is not encoded on the spot, so it is checked before a
        // control gets it. An unreadable one is dropped and the rest of the panel is still shown.
        if (name && name[0] && !TextValidateCoded(name)) {
            LogMsg(2, "Match-up: the name of party %u is unreadable; shown without it", party);
            name = nullptr;
        }
        MakeText(GM_MATCH_TEAM_CHILD_NAME, NAME_STYLES, NAME_TEXT_STYLE, name);
    }
    void MakeRating(uint32_t party) {
        const uint32_t     rating = MissionCliTeamPartyGetRating(party);
        const uint32_t     standing = MissionCliTeamPartyGetStanding(party);
        // Copied into a string because its pointer is a parameter of the outer text. A rating of
        // 12 with a standing of 0 gives the number 12 and the standing 1000; a rating of 0 gives
        // text 537 in place of the number.
        const std::wstring number =
            rating ? TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, rating)}) : TextEncodeId(TEXT_NO_RATING);
        const uint32_t id = MissionCliGetRegionType() == REGION_RATED_ARENA ? TEXT_RATING_ARENA : TEXT_RATING;
        MakeText(GM_MATCH_TEAM_CHILD_RATING, RATING_STYLES, RATING_TEXT_STYLE,
                 TextEncode(id, {TextParam(TEXT_PARAM_CODED1, number.c_str()),
                                 TextParam(TEXT_PARAM_NUM1, standing ? standing : DEFAULT_STANDING)}));
    }
    void MakeEmblem(uint32_t party) {
        uint32_t doll = FrameCreate(m_frameId, EMBLEM_STYLES, GM_MATCH_TEAM_CHILD_EMBLEM, GmDollProc, nullptr, nullptr);
        if (!FrameIsValid(doll))
            return;
        FrameSubclass(doll, UiCtlBorderProc, 0);
        FrameSetMouseFlags(doll, 0, ~0u);
        FrameSendMsg(doll, GMDOLL_MSG_PART_MASK, (void*)EMBLEM_PART_MASK, nullptr);
        const uint32_t team = MissionCliTeamPartyGetTeam(party);
        // Without a team the emblem is still made, only with no backdrop colour.
        if (team) {
            uint32_t backdrop[2] = {0, 1};
            ConstColorGetPrimary(&backdrop[0], team);
            FrameSendMsg(doll, GMDOLL_MSG_BACKDROP, backdrop, nullptr);
        } else {
            LogMsg(2, "Match-up: party %u has no team colour", party);
        }
        FrameSendMsg(doll, GMDOLL_MSG_CAPE, (void*)MissionCliTeamPartyGetCape(party), nullptr);
        FrameSendMsg(doll, GMDOLL_MSG_OVERRIDE_ID, (void*)(uintptr_t)team, nullptr);
        uint32_t preset[2] = {1, 1};
        FrameSendMsg(doll, GMDOLL_MSG_PRESET, preset, nullptr);
        // Starts as invisible as the panel itself; OnTime then keeps the two equal.
        float opacity = 0;
        FrameSendMsg(doll, GMDOLL_MSG_ALPHA, &opacity, nullptr);
    }

    float m_delay = 0;
};

// The display that holds the panels. Its children's order is the order of the ratings, and OnSize
// relies on it for their places on the circle.
class CGmMatch : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= DISPLAY_STYLES; }

    void OnCreate(void* record) override {
        const Teams* teams = (const Teams*)CreateParam(record);
        if (!teams)
            return;
        struct Rated {
            uint32_t team, party, rating;
        };
        std::vector<Rated> rated;
        for (uint32_t i = 0; i < teams->count; ++i) {
            // The team's first party stands for the whole team: its rating sorts the team and its
            // data fills the panel.
            const uint32_t party = MissionCliTeamGetParty(teams->ids[i], 0);
            if (!party) {
                LogMsg(2, "Match-up: team %u has no party; left out", teams->ids[i]);
                continue;
            }
            const uint32_t rating = MissionCliTeamPartyGetRating(party);
            rated.push_back({teams->ids[i], party, rating ? rating : UNRATED});
        }
        // Lower numbers come first, and stability keeps teams of equal rating in the order they
        // were given. Ratings 30, 0 and 12 end up as 12, 30 and the unrated team.
        std::stable_sort(rated.begin(), rated.end(), [](const Rated& a, const Rated& b) { return a.rating < b.rating; });
        // Counts the teams left after those without a party were dropped. Two panels appear
        // together after the first delay; from three on, each waits one GM_MATCH_NEXT_DELAY longer
        // than the one before, so the third waits two more than the first.
        const bool staggered = rated.size() >= 3;
        for (size_t i = 0; i < rated.size(); ++i) {
            const Panel panel = {rated[i].team, rated[i].party,
                                 GM_MATCH_FIRST_DELAY + (staggered ? GM_MATCH_NEXT_DELAY * (float)i : 0)};
            // The panel's child code is its team id. Creating the panels in sorted order is what
            // gives OnSize its sequence.
            FrameCreate(m_frameId, PANEL_STYLES, rated[i].team, GmMatchTeamProc, &panel, nullptr);
        }
        m_count = (uint32_t)rated.size();
        m_radius = GmMatchRadius(m_count);
        // The test avoids a division by zero when no team has a party.
        m_step = m_count ? TWO_PI / (float)m_count : 0;
        // With no panels there would be no destroyed child to set off OnNotify, so the display has
        // to end itself here.
        if (!m_count)
            FrameFade(m_frameId, 1, 0, 0, FRAME_FADE_DESTROY);
    }
    // The panels in child order around the centre, the first below it, the
    // next ones towards the right.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        float       a = 0;
        for (uint32_t panel = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); panel;
             panel = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, panel), a += m_step) {
            // With four panels the radius is 200 and the step a quarter turn: the first lies 200
            // below the centre, the second 200 to the right, the third above and the fourth to the
            // left.
            const float cx = w / 2 + m_radius * std::sin(a);
            const float cy = h / 2 - m_radius * std::cos(a);   // from the bottom
            FrameRect   margins = {cx - GM_MATCH_PANEL_WIDTH / 2, cy - GM_MATCH_PANEL_HEIGHT / 2,
                                   cx + GM_MATCH_PANEL_WIDTH / 2, cy + GM_MATCH_PANEL_HEIGHT / 2};
            FramePlaceInMargins(panel, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
        }
    }
    // The last panel gone: the display goes too.
    void OnNotify(const FrameNotifyMsg* note) override {
        // While the display is itself being destroyed, its children's notifications must not start
        // another destroying fade.
        if (!note || note->notifyId != FRAME_NOTIFY_DESTROYED || FrameIsDestroying(m_frameId))
            return;
        const uint32_t first = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0);
        const uint32_t last = FrameGetRelative(m_frameId, FRAME_REL_LAST_CHILD, 0);
        // The leaving panel is taken to be still among the children, so a single child means that
        // it was the last.
        if (!first || first == last)
            FrameFade(m_frameId, 1, 0, 0, FRAME_FADE_DESTROY);
    }

private:
    uint32_t m_count = 0;
    float    m_radius = 0, m_step = 0;
};

}  // namespace

uint32_t GmMatchProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMatch>(hdr, param, result);
}

uint32_t GmMatchTeamProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMatchTeam>(hdr, param, result);
}

void GmMatchCreate(uint32_t parent) {
    // Tested before the teams are enumerated, to skip that work on other maps; GmMatchIsShown then
    // repeats the test together with the team count.
    if (MissionCliGetMap() != MAP_EXPLORABLE || !CompetitiveRegion(MissionCliGetRegionType()))
        return;
    std::vector<uint32_t> ids;
    ids.reserve(64);
    MissionCliEnumTeams(&ids);
    if (GmMatchIsShown(MissionCliGetMap(), MissionCliGetRegionType(), (uint32_t)ids.size()))
        GmMatchShow(parent, ids.data(), (uint32_t)ids.size());
}

// Depends on its arguments alone, so the rule can be asked without a running mission. A single
// team is no match-up.
bool GmMatchIsShown(uint32_t map, uint32_t regionType, uint32_t teams) {
    return map == MAP_EXPLORABLE && CompetitiveRegion(regionType) && teams > 1;
}

void GmMatchShow(uint32_t parent, const uint32_t* ids, uint32_t count) {
    // Checked again because this can be called without GmMatchCreate. It does not test the map or
    // the region.
    if (!ids || count < 2)
        return;
    const Teams teams = {ids, count};
    FrameCreate(parent, 0, 0, GmMatchProc, &teams, L"MatchUp");
}

// The circle widens in steps to make room: 100 for up to two teams, 200 for three or four, 240
// from five on.
float GmMatchRadius(uint32_t teams) { return teams <= 2 ? 100.0f : teams <= 4 ? 200.0f : 240.0f; }

// Returns -1 for a frame that is not a match panel.
float GmMatchTeamGetDelay(uint32_t frameId) {
    const CGmMatchTeam* panel = UiCtlFind<CGmMatchTeam>(frameId);
    return panel ? panel->Delay() : -1;
}
