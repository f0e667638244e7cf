// The observer's party panels: the party window's observe panel (a team
// switch over the chosen team's roster) and the heads-up strip of the
// rosters of the teams most worth watching.
#include "sk/ui/game/party/PtObserve.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/party/PtAssist.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace {

// Lets an observer pick a team and see its party's roster, and shows the rosters of ranked teams
// in a strip on the screen. The switch owns the choice of party; the panel asks for it by message,
// or hears of it by notification, and rebuilds its roster each time. A pop-out request travels
// from the switch through the panel to the panel's parent. The heads-up display creates its strip
// once the party data is ready, and the strip turns each ranking into parties and then into roster
// frames. Child codes are party ids plus an offset, so a party's frame is found without a separate
// map.
constexpr uint32_t TEAM_BUTTON_STYLES = 0x850000, POP_OUT_CHILD = 0, TEXT_POP_OUT = 1234;
constexpr uint32_t SWITCH_MSG_PARTY = 70, SWITCH_MSG_SELECT = 71;
// The panel's message numbers equal the switch's 70 and 71. Only the receiving frame tells them
// apart, so a message sent to the wrong one is taken for another request.
constexpr uint32_t PANEL_MSG_EXTRA_HEIGHT = 70, PANEL_MSG_OBSERVED = 71;
constexpr uint32_t NOTIFY_PARTY = 6, NOTIFY_POP_OUT = 7, NOTIFY_CHANGED = 8;
constexpr float    PANEL_GAP = 8;

// Both helpers return 0 when there is no further child, which is what ends the sibling loops
// below.
uint32_t FirstChild(uint32_t parent) { return FrameGetRelative(parent, FRAME_REL_FIRST_CHILD, 0); }
uint32_t NextChild(uint32_t parent, uint32_t child) { return FrameGetRelative(parent, FRAME_REL_NEXT_SIBLING, child); }

// Null text leaves the frame without a tip. The size is in bytes and includes the terminating
// zero.
void SetTip(uint32_t frame, CodedString text) {
    if (!text)
        return;
    FrameSetTooltip(frame, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipStyle(frame, 8, 1, {0, 0});
}

// --- Observe switch --------------------------------------------------------------------

class CPtObserveSwitch : public CUiCtl {
public:
    void OnCreate(void*) override {
        std::vector<uint32_t> teams;
        MissionCliEnumTeams(&teams);
        uint32_t first = 0;
        for (uint32_t team : teams) {
            const uint32_t party = MissionCliTeamGetParty(team, 0);
            // Rejects 0 and the two highest values. The child code is party + 1, which for
            // 0xFFFFFFFF would wrap to 0, the pop-out button's code.
            if (!party || party >= 0xFFFFFFFF - 1) {
                LogMsg(2, "Observe switch: team %u has no party", team);
                continue;
            }
            // Two teams may lead to the same party; it gets one button, because the code must be
            // unique for lookups. Party 7 has code 8.
            if (FrameGetChild(m_frameId, party + 1))
                continue;
            const uint32_t b = FrameCreate(m_frameId, TEAM_BUTTON_STYLES, party + 1, PtObserveBtnProc, nullptr, nullptr);
            FrameSendMsg(b, PT_OBSERVE_MSG_SET_PARTY, (void*)(uintptr_t)party, nullptr);
            SetTip(b, PtUtilGetTeamPartyName(party));
            if (!first)
                first = party;
        }
        // Without a usable team m_party stays 0, which the panel takes as no party to show. No
        // notification is sent from here; the panel asks for the choice itself.
        if (first)
            Select(first);
        const uint32_t popOut =
            FrameCreate(m_frameId, PT_OBSERVE_STYLE_PLAIN, POP_OUT_CHILD, PtObserveBtnProc, nullptr, nullptr);
        SetTip(popOut, TextEncodeId(TEXT_POP_OUT));
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == POP_OUT_CHILD && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The pop-out record holds the button's rectangle relative to the switch's lower left
            // corner, with the chosen party.
            const FrameRect r = FrameGetRect(n->childId), me = FrameGetRect(m_frameId);
            // The record lives on the stack and its address goes up through the panel, so a
            // receiver must copy what it needs before the notification returns.
            PtObservePopOut out = {r.left - me.left, r.bottom - me.bottom, r.right - me.left, r.top - me.bottom,
                                   m_party};
            FrameNotifyParent(m_frameId, NOTIFY_POP_OUT, (uintptr_t)&out, 0);
        } else if (n->childCode != POP_OUT_CHILD && n->notifyId == CTLBTN_NOTIFY_CHECKED) {
            Select(n->childCode - 1);
            FrameNotifyParent(m_frameId, NOTIFY_PARTY, n->childCode - 1, 0);
        }
    }

    // 24 x 24 buttons from the top left, 1 apart (8 before the pop-out
    // button, which comes last), in rows 25 apart.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // y grows upwards, so the first row starts 24 below the top and later rows subtract.
        float x = 0, y = size->contentHeight - 24;
        const std::vector<uint32_t> codes = Codes();
        for (size_t i = 0; i < codes.size(); ++i) {
            FrameSetRect(FrameGetChild(m_frameId, codes[i]), {x, y}, {24, 24});
            if (i + 1 == codes.size())
                break;
            // The step depends on the next button, not the current one. In a width of 100, team
            // buttons stand at 0, 25, 50 and 75; a fifth would start at 100, beyond the limit of
            // 76, and opens a new row.
            x += 24 + (codes[i + 1] == POP_OUT_CHILD ? 8 : 1);
            if (x > size->contentWidth - 24) {
                x = 0;
                y -= 25;
            }
        }
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = PtObserveSwitchMeasure(Codes(), measure->width);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtObserveSwitch* self = static_cast<CPtObserveSwitch*>(ctl);
        if (hdr->msgId == SWITCH_MSG_PARTY) {
            if (!result)
                ErrAssert("partyId", __FILE__, __LINE__);
            *(uint32_t*)result = self->m_party;
        } else if (hdr->msgId == SWITCH_MSG_SELECT) {
            // Takes the same record as the pop-out notification, but reads only its party. A null
            // record leaves the choice alone. The sender is not notified and has to ask with
            // SWITCH_MSG_PARTY.
            if (param)
                self->Select(((const PtObservePopOut*)param)->party);
        } else {
            return false;
        }
        *answer = 1;
        return true;
    }

private:
    // The buttons in child order: the teams' in creation order, then the
    // pop-out button.
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (uint32_t child = FirstChild(m_frameId); child; child = NextChild(m_frameId, child))
            if (FrameGetChildCode(child) != POP_OUT_CHILD)
                codes.push_back(FrameGetChildCode(child));
        // Added last whatever its place among the siblings; the layout relies on the pop-out
        // button ending the list.
        if (FrameGetChild(m_frameId, POP_OUT_CHILD))
            codes.push_back(POP_OUT_CHILD);
        return codes;
    }

    // Moves the check mark and the raised layer from the old party's button to the new one's. A
    // party without a button is still stored, so later questions get it as the answer.
    void Select(uint32_t party) {
        if (party == m_party)
            return;
        // m_party is 0 until the first choice, and 0 + 1 would look up a button that stands for no
        // party.
        if (uint32_t old = m_party ? FrameGetChild(m_frameId, m_party + 1) : 0) {
            CtlBtnSetChecked(old, 0);
            FrameSetLayer(old, 0);
        }
        if (uint32_t now = FrameGetChild(m_frameId, party + 1)) {
            CtlBtnSetChecked(now, 1);
            FrameSetLayer(now, 1);
        }
        m_party = party;
    }

    uint32_t m_party = 0;
};

// --- Observe panel ---------------------------------------------------------------------

class CPtObservePanel : public CUiCtl {
public:
    void OnCreate(void*) override {
        const uint32_t sw = FrameCreate(m_frameId, 0x300, 0, PtObserveSwitchProc, nullptr, nullptr);
        uint32_t       party = 0;
        // The switch made its first choice while it was being created and told nobody, so the
        // panel fetches it here. party stays 0 if there is none.
        FrameSendMsg(sw, SWITCH_MSG_PARTY, nullptr, &party);
        ShowParty(party);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == 0 && n->notifyId == NOTIFY_PARTY) {
            ShowParty((uint32_t)n->param);
        } else if (n->childCode == 0 && n->notifyId == NOTIFY_POP_OUT) {
            // Passes the switch's record on unchanged; the pointer is still valid only during this
            // call.
            FrameNotifyParent(m_frameId, NOTIFY_POP_OUT, n->param, 0);
        } else if (n->childCode == 1 && n->notifyId == CTL_VIEW_NOTIFY_PAGE_SIZE) {
            // Starts at 0, so a message that nobody answers counts as no change.
            uint32_t changed = 0;
            FrameSendMsg(n->childId, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
            if (changed)
                FrameNotifyParent(m_frameId, NOTIFY_CHANGED, 0, 0);
        }
    }
    // The switch at the top left, 8 below it the roster filling the rest.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float     w = size->contentWidth, h = size->contentHeight;
        const FrameSize sw = FrameMeasureSize(Child(0), {w, 0});
        FrameSetRect(Child(0), {0, h - sw.height}, sw);
        // Example: with a height of 300 and a switch 24 high, the roster gets 300 - 24 - 8 = 268.
        // The limit at 0 covers a panel lower than the switch and the gap together.
        if (uint32_t view = Child(1))
            FrameSetRect(view, {0, 0}, {w, std::max(0.0f, h - sw.height - PANEL_GAP)});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        const FrameSize sw = FrameMeasureSize(Child(0), {measure->width, 0});
        // The roster is missing while no party is chosen; it then adds nothing, though the gap is
        // still counted.
        const FrameSize roster = Child(1) ? FrameMeasureSize(Child(1), {measure->width, 0}) : FrameSize{0, 0};
        *measure->wanted = {std::max(sw.width, roster.width), sw.height + PANEL_GAP + roster.height};
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtObservePanel* self = static_cast<CPtObservePanel*>(ctl);
        if (hdr->msgId == PANEL_MSG_EXTRA_HEIGHT) {
            // Answers the roster view's own height, measured with width 0, or 0 when there is no
            // roster.
            if (result)
                *(float*)result = self->Child(1) ? FrameMeasureSize(self->Child(1), {0, 0}).height : 0;
        } else if (hdr->msgId == PANEL_MSG_OBSERVED) {
            // The switch must take the choice first, since the next message reads it back. With a
            // null parameter the choice stays, and the current party's roster is built anew.
            FrameSendMsg(self->Child(0), SWITCH_MSG_SELECT, param, nullptr);
            uint32_t party = 0;
            FrameSendMsg(self->Child(0), SWITCH_MSG_PARTY, nullptr, &party);
            self->ShowParty(party);
        } else {
            return false;
        }
        *answer = 1;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The chosen party's roster in place of the last one; a game that
    // names no party shows none.
    void ShowParty(uint32_t party) {
        // The old view has to go first, because the new one takes the same child code 1. It goes
        // even when no party follows, so an outdated roster does not stay on display.
        if (uint32_t old = Child(1))
            FrameDestroy(old);
        if (!party) {
            LogMsg(2, "Observe panel: the game names no party to show");
            return;
        }
        // The party travels as a number in the page's create parameter. The record itself is on
        // the stack, so it only has to last through FrameCreate.
        const CtlViewChild page = {0x300, PtRosterProc, (const void*)(uintptr_t)party};
        FrameCreate(m_frameId, 0x20300, 1, UiCtlViewProc, &page, nullptr);
        // Tells the parent after the new view exists, so that it can measure the panel with its
        // new roster. Without a party no notification is sent.
        FrameNotifyParent(m_frameId, NOTIFY_PARTY, party, 0);
    }
};

// --- Observed parties strip ------------------------------------------------------------

constexpr uint32_t ROSTER_CODE_BASE = 0x1000000;
constexpr uint32_t STRIP_ROSTER_STYLES =
    ROSTER_STYLE_SHOW_NAME | ROSTER_STYLE_DIM_NAME | 0x2000 | ROSTER_STYLE_MARKED_AGENTS_ONLY | 0x300;
// SLOT_WIDTH decides how many rosters fit, MEASURE_SLOT how much width is asked for. Three parties
// ask for 840; if the parent allows only 500, that is still three slots.
constexpr float SLOT_WIDTH = 220, MEASURE_SLOT = 280, ROSTER_GAP = 4;

// Keeps the ranked parties in order and one roster frame for each party shown so far. Rosters that
// drop out are hidden, not destroyed, so a party that comes back gets its frame again.
class CPtObservedStrip : public CUiCtl {
public:
    void OnCreate(void*) override {
        // Hidden until a ranking brings at least one party. The messages are registered before the
        // ranking is asked for, so that one raised by that call already reaches the strip.
        FrameShow(m_frameId, 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_OBSERVER_TEAMS_RANKED);
        CharCliRankObservedTeams();
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        float height = 0;
        // Only shown rosters count towards the height; hidden ones are kept as children but take
        // no room.
        for (uint32_t child = FirstChild(m_frameId); child; child = NextChild(m_frameId, child))
            if (FrameIsShown(child))
                height = std::max(height, FrameMeasureSize(child, {0, 0}).height);
        *measure->wanted = {std::min((float)m_parties.size() * MEASURE_SLOT, measure->width), height};
        Answer(1);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CPtObservedStrip* self = static_cast<CPtObservedStrip*>(ctl);
        if (hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED) {
            const uint32_t focus = param ? *(const uint32_t*)param : 0;
            // Inside means on the strip itself or on any frame below it, such as a roster's entry.
            // Focus 0 means no frame has the mouse.
            self->m_mouseInside = focus && (focus == self->m_frameId || FrameIsAncestor(self->m_frameId, focus) != 0);
        } else if (hdr->msgId == UI_MSG_OBSERVER_TEAMS_RANKED && !self->m_mouseInside && param) {
            const PtObservedRanking* r = (const PtObservedRanking*)param;
            self->Update(r->count, r->tokens);
        }
        // Returns false even for messages acted on, so they are not claimed here.
        return false;
    }

    const std::vector<uint32_t>& Parties() const { return m_parties; }

private:
    void Update(uint32_t count, const uint32_t* tokens) {
        if (count && !tokens) {
            LogMsg(2, "Observed parties: a ranking of %u teams without its tokens", count);
            return;
        }
        std::vector<uint32_t> parties;
        // The count is capped at the most parties a mission can have, whatever the message says.
        // Teams without a party are left out, so there may be fewer parties than tokens.
        for (uint32_t i = 0; i < count && i < MISSION_TEAMS_MAX * MISSION_TEAM_PARTIES_MAX; ++i)
            if (uint32_t party = MissionCliTeamGetParty(tokens[i], 0))
                parties.push_back(party);
        // Done before the comparison below, so the strip's visibility follows each accepted
        // ranking even if the parties are the same.
        FrameShow(m_frameId, parties.empty() ? 0 : 1);
        // The comparison includes the order: the same parties ranked differently count as a
        // change, because with few slots the order decides who is shown.
        if (parties == m_parties)
            return;
        m_parties.swap(parties);
        FrameInvalidatePosition(m_frameId);
        if (!m_parties.empty())
            FrameInvalidateSize(m_frameId);
    }

    // One roster per slot of 220 across the width, the first parties first,
    // each w / c wide along the top edge, 4 apart.
    void Arrange(float width, float height) {
        const uint32_t shown = PtObservedStripSlots(width, (uint32_t)m_parties.size());
        // Bit 0 of the user value marks a roster to be hidden. All children are marked first, then
        // the marks of the parties that have a slot are removed; what keeps its mark is hidden
        // further down.
        for (uint32_t child = FirstChild(m_frameId); child; child = NextChild(m_frameId, child))
            FrameSetUserValue(child, 1);
        for (uint32_t i = 0; i < shown; ++i)
            if (uint32_t roster = FrameGetChild(m_frameId, m_parties[i] + ROSTER_CODE_BASE))
                FrameSetUserValue(roster, 0);
        bool changed = false;
        for (uint32_t i = 0; i < shown; ++i) {
            const uint32_t code = m_parties[i] + ROSTER_CODE_BASE;
            uint32_t       roster = FrameGetChild(m_frameId, code);
            const bool     fresh = !roster;
            if (fresh) {
                roster = FrameCreate(m_frameId, STRIP_ROSTER_STYLES, code, PtRosterProc,
                                     (const void*)(uintptr_t)m_parties[i], nullptr);
                // A new roster was not there for the marking pass, so its mark is cleared here;
                // otherwise its value would be undecided in the last pass.
                FrameSetUserValue(roster, 0);
                changed = true;
            }
            // Only new and returning rosters are given a place among the siblings. One already on
            // display keeps its position, so a change of rank alone does not make it jump.
            if (fresh || !FrameIsShown(roster)) {
                // Finds the first child still marked for hiding, as the reference for the new
                // position; 0 if no child is marked.
                uint32_t before = 0;
                for (uint32_t c = FirstChild(m_frameId); c && !before; c = NextChild(m_frameId, c))
                    if (FrameGetUserValue(c) & 1)
                        before = c;
                FrameSetSiblingOrder(roster, 1, before);
            }
        }
        std::vector<uint32_t> order;
        for (uint32_t child = FirstChild(m_frameId); child; child = NextChild(m_frameId, child)) {
            const bool show = !(FrameGetUserValue(child) & 1);
            // Visibility is touched only where it differs, so changed stays false when the same
            // rosters remain and no new measuring is asked for.
            if ((FrameIsShown(child) != 0) != show) {
                FrameShow(child, show ? 1 : 0);
                changed = true;
            }
            if (show)
                order.push_back(child);
        }
        // The strip's height is that of its tallest shown roster, so a different set may need
        // another size.
        if (changed)
            FrameInvalidateSize(m_frameId);
        // Leaves before the division by shown. The hiding above has already been done by then.
        if (!shown)
            return;
        // The shown rosters share the width evenly: at 660 with three of them, each is 220 wide.
        // The height is then measured for that width.
        const float w = width / (float)shown;
        for (size_t i = 0; i < order.size(); ++i) {
            const FrameSize s = FrameMeasureSize(order[i], {w, 0});
            FrameSetRect(order[i], {(float)i * (w + ROSTER_GAP), height - s.height}, {w, s.height});
        }
    }

    std::vector<uint32_t> m_parties;
    bool                  m_mouseInside = false;
};

// The strip against the sides of the display nearer to the screen's edges.
class CPtObservedHud : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_OBSERVE_READY);
        // The teams' parties may have come before the display.
        if (PartyCliIsObserveReady())
            CreateStrip(m_frameId);
    }
    // The display's centre against the screen's: below the middle keeps
    // the strip at the low edge, left of it at the left edge.
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // y grows upwards. With a screen height of 600 and a display at y = 100 and 200 high, the
        // centre is at 200, below 300, so the strip goes to the low edge. A display centred
        // exactly gives false for both tests and has its strip at the top right.
        const bool vertical = r->parentHeight / 2 > r->y + r->height / 2;
        const bool horizontal = r->x + r->width / 2 < r->parentWidth / 2;
        // Laying out again is needed only when the display crosses a middle line, not for every
        // move.
        if (vertical != m_vertical || horizontal != m_horizontal) {
            m_vertical = vertical;
            m_horizontal = horizontal;
            FrameInvalidatePosition(m_frameId);
        }
    }
    bool Vertical() const { return m_vertical; }
    bool Horizontal() const { return m_horizontal; }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        const uint32_t      strip = FrameGetChild(m_frameId, 0);
        if (!size || !strip)
            return;
        const float     w = size->contentWidth, h = size->contentHeight;
        const FrameSize s = FrameMeasureSize(strip, {w, 0});
        // True puts the strip at coordinate 0, the left or low edge; false moves it to the right
        // or top edge by the room left over.
        FrameSetRect(strip, {m_horizontal ? 0 : w - s.width, m_vertical ? 0 : h - s.height}, s);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        CPtObservedHud* self = static_cast<CPtObservedHud*>(ctl);
        if (hdr->msgId == UI_MSG_PARTY_OBSERVE_READY)
            CreateStrip(self->m_frameId);
        return false;
    }

private:
    static void CreateStrip(uint32_t hud) {
        // Child code 0 is the strip's; finding it means an earlier call has done the work.
        if (FrameGetChild(hud, 0))
            return;
        const uint32_t strip = FrameCreate(hud, 0x300, 0, PtObservedStripProc, nullptr, nullptr);
        FrameSubclass(strip, UiCtlBorderProc, 36);
    }

    bool m_vertical = false, m_horizontal = false;
};

}  // namespace

FrameSize PtObserveSwitchMeasure(const std::vector<uint32_t>& codes, float width) {
    float s = 0, answered = 0;
    uint32_t rows = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        s += 24 + (codes[i] == POP_OUT_CHILD ? 8 : 1);
        answered = std::max(answered, s + 24);
        // The last button never opens another row, since nothing would stand in it.
        if (i + 1 < codes.size() && s > width - 24) {
            s = 0;
            ++rows;
        }
    }
    // The first row is 24 high and each further one adds 25, so three rows give 74. An empty list
    // still answers a height of 24.
    return {answered, 24 + 25.0f * (float)rows};
}

uint32_t PtObservedStripSlots(float width, uint32_t parties) {
    // Rounds up, so a part of a slot counts as one: 500 / 220 is 2.27 and gives 3 slots, each then
    // narrower than 220. The test for a positive width also avoids converting a negative number to
    // unsigned.
    const uint32_t slots = width > 0 ? (uint32_t)std::ceil(width / SLOT_WIDTH) : 0;
    return std::min(slots, parties);
}

// Copies the ranked parties, best first, including those that have no slot at the current width.
// The return value is the number written, at most max, and not the total; it is 0 if no strip
// control is found for the frame. out must have room for max entries.
uint32_t PtObservedStripGetParties(uint32_t strip, uint32_t* out, uint32_t max) {
    const CPtObservedStrip* self = UiCtlFind<CPtObservedStrip>(strip);
    uint32_t                n = 0;
    if (self)
        for (uint32_t party : self->Parties())
            if (n < max)
                out[n++] = party;
    return n;
}

uint32_t PtObserveProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtObservePanel>(hdr, param, result);
}
uint32_t PtObserveSwitchProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtObserveSwitch>(hdr, param, result);
}
uint32_t PtObservedStripProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtObservedStrip>(hdr, param, result);
}
uint32_t PtObservedHudProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtObservedHud>(hdr, param, result);
}
