// The party window: its content, title, tint and size.
#include "sk/ui/game/party/PtFrame.h"
#include "base/os/Err.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstText.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"

#include <algorithm>

namespace {

// Runs the party window as a dialog frame holding one content child, picked at creation from the
// mission state: observe panel, roster view or formation panel. Later code does not ask which mode
// was chosen; it looks up which child exists and acts on that. Class messages from outside are
// renumbered and passed down to that child, while the child's notifications are passed up to the
// parent or turned into a new title, tint or size. Membership messages refresh title and size, and
// the sizing ends in PtFrameUpdateSize, which sets a minimum and then fits the measured content.
constexpr uint32_t VIEW_STYLES = 0x20380, PANEL_STYLES = 0x380;
constexpr uint32_t TEXT_PARTY = 1207, TEXT_MEMBERS = 52068;
constexpr uint32_t TEAM_ALPHA = 190;
constexpr uint32_t PANEL_MSG_EXTRA_HEIGHT_FORMATION = 71, PANEL_MSG_EXTRA_HEIGHT_OBSERVE = 70;
constexpr uint32_t FORMATION_MSG_MISSION_CHOSEN = 72, FORMATION_MSG_MISSIONS_OPEN = 73;
constexpr uint32_t OBSERVE_MSG_OBSERVED = 71;
constexpr uint32_t NOTIFY_CONTENT_CHANGED = CTL_VIEW_NOTIFY_PAGE_SIZE;
// 7 and 8 depend on the sender. From the formation panel both mean a new size; from the observe
// panel 7 is passed to the parent and only 8 resizes.
constexpr uint32_t PANEL_NOTIFY_CHOOSE = 6, PANEL_NOTIFY_SIZE_A = 7, PANEL_NOTIFY_SIZE_B = 8;
constexpr float    MIN_WIDTH = 200, SOLO_WIDTH = 150, SOLO_HEIGHT = 50, PANEL_PAD = 100, EMPTY_HEIGHT = 50;

bool InGameMap() { return MissionCliGetMap() == MISSION_MAP_GAME; }

class CPtFrame : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlDlgProc; }
    // Observing is tested before the map, as in OnCreate, so an observer in an outpost still gets
    // the general style.
    static void      GetBase(FrameGetBaseMsg* base) {
        uint32_t style = PT_FRAME_DIALOG_STYLE;
        if (!MissionCliIsObserving() && MissionCliGetMap() == MISSION_MAP_OUTPOST)
            style = PtUtilCanFormParty() ? PT_FRAME_DIALOG_STYLE_FORM : PT_FRAME_DIALOG_STYLE_SOLO;
        *base->baseFlags = style;
    }

    void OnCreate(void*) override {
        if (MissionCliIsObserving()) {
            FrameCreate(m_frameId, PANEL_STYLES, PT_FRAME_CHILD_OBSERVE, PtObserveProc, nullptr, L"Observe");
            SetTeamColour(m_observed);
        } else if (InGameMap()) {
            const CtlViewChild page = {0, PtRosterProc, nullptr};
            FrameCreate(m_frameId, VIEW_STYLES, PT_FRAME_CHILD_ROSTER_VIEW, UiCtlViewProc, &page, L"Roster");
            const uint32_t party = PartyCliGetPartyId();
            ASSERT(party && "partyId");
            SetTeamColour(party);
        } else {
            FrameCreate(m_frameId, PANEL_STYLES, PT_FRAME_CHILD_FORMATION, PtFormationProc, nullptr, L"Formation");
        }
        // Needs the child created above, because UpdateTitle picks its text by which child exists.
        UpdateTitle();
        PtUtilRegisterMemberMsgs(m_frameId);
        // With no party to form, the window starts from a smaller default than UpdateSize would
        // set: 150 by 50, then its measured height at a width of 150. The measure goes to the
        // content child, so this too must follow its creation.
        if (!InGameMap() && !MissionCliIsObserving() && !PtUtilCanFormParty()) {
            FrameSetDefaultSize(m_frameId, (int32_t)SOLO_WIDTH, (int32_t)SOLO_HEIGHT);
            FrameSize s = FrameMeasureSize(m_frameId, {SOLO_WIDTH, 0});
            FrameSetSize(m_frameId, s);
        }
    }
    void OnClose(uint32_t* veto) override {
        // The parent receives the veto pointer itself and can write through it, so the
        // notification has to come before the value is read for the answer. A null pointer answers
        // 0.
        FrameNotifyParent(m_frameId, PT_FRAME_NOTIFY_CLOSE, (uintptr_t)veto, 0);
        Answer(veto ? *veto : 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PT_FRAME_CHILD_ROSTER_VIEW: {
            if (n->notifyId != NOTIFY_CONTENT_CHANGED)
                return;
            uint32_t changed = 0;
            // A page size notification alone does not resize the window; the roster must also
            // report a change.
            FrameSendMsg(n->childId, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
            if (changed)
                UpdateSize();
            return;
        }
        case PT_FRAME_CHILD_FORMATION:
            if (n->notifyId == PANEL_NOTIFY_CHOOSE)
                FrameNotifyParent(m_frameId, PT_FRAME_NOTIFY_CHOOSE_MISSION, n->param, n->data);
            else if (n->notifyId == PANEL_NOTIFY_SIZE_A || n->notifyId == PANEL_NOTIFY_SIZE_B)
                UpdateSize();
            return;
        case PT_FRAME_CHILD_OBSERVE:
            if (n->notifyId == PANEL_NOTIFY_CHOOSE) {
                // Stored before the two calls below, since UpdateTitle reads m_observed to name
                // the party.
                m_observed = (uint32_t)n->param;
                SetTeamColour(m_observed);
                UpdateTitle();
            } else if (n->notifyId == PANEL_NOTIFY_SIZE_A) {
                FrameNotifyParent(m_frameId, PT_FRAME_NOTIFY_OBSERVE, n->param, n->data);
            } else if (n->notifyId == PANEL_NOTIFY_SIZE_B) {
                UpdateSize();
            }
            return;
        default: return;
        }
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        uint32_t child = Content();
        ASSERT(child && "childFrame");
        if (!m || !m->wanted || !child)
            return;
        *m->wanted = FrameMeasureSize(child, {m->width, m->height});
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // The child fills the whole content area from its origin; without a child or a size record
        // nothing is placed.
        if (uint32_t child = Content(); child && size)
            FrameSetRect(child, {0, 0}, {size->contentWidth, size->contentHeight});
    }

    // Returning true marks the message as handled. An id that is neither a window message nor a
    // membership message returns false with the answer already set to 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtFrame* self = static_cast<CPtFrame*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case PT_FRAME_MSG_PLACEMENT:
            ASSERT(result && "placement");
            if (uint32_t formation = self->Child(PT_FRAME_CHILD_FORMATION))
                FrameSendMsg(formation, PT_FRAME_MSG_PLACEMENT, param, result);
            else if (result)
                *(uint32_t*)result = self->Child(PT_FRAME_CHILD_OBSERVE) ? 1 : 0;
            return true;
        case PT_FRAME_MSG_MISSION_CHOSEN:
            // The number must change on the way: the window's 71 becomes 72, because 71 asks the
            // formation panel for its extra height and would write a float to result.
            if (uint32_t formation = self->Child(PT_FRAME_CHILD_FORMATION))
                FrameSendMsg(formation, FORMATION_MSG_MISSION_CHOSEN, param, result);
            return true;
        case PT_FRAME_MSG_OBSERVED:
            if (uint32_t observe = self->Child(PT_FRAME_CHILD_OBSERVE))
                FrameSendMsg(observe, OBSERVE_MSG_OBSERVED, param, result);
            return true;
        case PT_FRAME_MSG_MISSIONS_OPEN:
            if (uint32_t formation = self->Child(PT_FRAME_CHILD_FORMATION))
                FrameSendMsg(formation, FORMATION_MSG_MISSIONS_OPEN, param, result);
            return true;
        default:
            if (!PtUtilIsMemberMsg(hdr->msgId))
                return false;
            // Only a payload whose first word is 0 refreshes the title, matching the party 0 that
            // UpdateTitle counts. The size is updated for every membership message.
            if (param && *(const uint32_t*)param == 0)
                self->UpdateTitle();
            self->UpdateSize();
            return true;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Content() const {
        // OnCreate makes just one of these, so the order does not matter. Child code 0 is valid; a
        // returned frame of 0 means none was found.
        for (uint32_t code : {PT_FRAME_CHILD_ROSTER_VIEW, PT_FRAME_CHILD_FORMATION, PT_FRAME_CHILD_OBSERVE})
            if (uint32_t child = Child(code))
                return child;
        return 0;
    }

    void SetTeamColour(uint32_t party) {
        ASSERT(FrameHasClass(m_frameId, UiCtlDlgProc) && "FrameHasClass(frame, UiCtlDlgProc)");
        uint32_t colour = 0;
        if (uint32_t team = MissionCliTeamPartyGetTeam(party)) {
            // Keeps the low 24 bits of the team's colour and replaces the top byte with 190
            // (0xBE), so 0xFF112233 becomes 0xBE112233.
            ConstColorGetPrimary(&colour, team);
            colour = (colour & 0x00FFFFFF) | TEAM_ALPHA << 24;
        }
        // Sent even when the party has no team, with colour 0, so a tint from an earlier observed
        // party does not remain.
        FrameSendMsg(m_frameId, UICTLDLG_MSG_SET_TINT, &colour, nullptr);
    }

    void UpdateTitle() {
        CodedString title = nullptr;
        if (Child(PT_FRAME_CHILD_OBSERVE))
            title = PtUtilGetTeamPartyName(m_observed);
        else if (PtUtilCanFormParty() && Child(PT_FRAME_CHILD_FORMATION))
            title = TextEncode(TEXT_MEMBERS, {TextParam(TEXT_PARAM_NUM1, PtUtilGetMemberCount(0)),
                                              TextParam(TEXT_PARAM_NUM1 + 1, PtUtilGetMissionPartySize())});
        // The general party title covers the roster, an outpost where no party can be formed, and
        // an observed party without a name.
        FrameSetTitle(m_frameId, title ? title : TextEncodeId(TEXT_PARTY));
        if (!InGameMap())
            return;
        uint32_t index = 0, osKey = 0;
        // Takes the first key bound to the action. With no key, or a code outside the key table,
        // the hotkey is left as it was.
        if (FrameEnumKeys(PT_FRAME_KEY_ACTION, &index, &osKey) && osKey < CONST_KEY_CODES)
            FrameSetHotkey(m_frameId, ConstKeyEncodeName(osKey));
    }

    void UpdateSize() {
        float height = EMPTY_HEIGHT;
        uint32_t panel = Child(PT_FRAME_CHILD_FORMATION), msg = PANEL_MSG_EXTRA_HEIGHT_FORMATION;
        if (!panel)
            panel = Child(PT_FRAME_CHILD_OBSERVE), msg = PANEL_MSG_EXTRA_HEIGHT_OBSERVE;
        if (panel) {
            float extra = 0;
            FrameSendMsg(panel, msg, nullptr, &extra);
            // The extra height is left out of the minimum only. A panel measuring 300 with 80
            // extra gives 300 - 80 + 100 = 320. Without either panel the minimum stays 50.
            height = FrameMeasureSize(panel, {0, 0}).height - extra + PANEL_PAD;
        }
        PtFrameUpdateSize(m_frameId, MIN_WIDTH, height);
    }

    uint32_t m_observed = 0;
};

}  // namespace

uint32_t PtFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtFrame>(hdr, param, result);
}

void PtFrameUpdateSize(uint32_t frameId, float minWidth, float minHeight) {
    FrameSetDefaultSize(frameId, (int32_t)minWidth, (int32_t)minHeight);
    FrameSize placed = {};
    FrameGetPlacement(frameId, nullptr, &placed, nullptr, nullptr);
    // An unplaced window has no width to measure at, so only its default size is set.
    if (placed.width <= 0)
        return;
    FrameSize measured = FrameMeasureSize(frameId, {placed.width, 0});
    // Each dimension is raised to its minimum separately: a measure of 180 by 400 with minimums
    // 200 and 320 gives 200 by 400.
    FrameSetSize(frameId, {std::max(measured.width, minWidth), std::max(measured.height, minHeight)});
}
