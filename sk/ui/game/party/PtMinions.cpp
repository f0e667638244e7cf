// The team agents: the minions window and its roster, the team-agent entry
// and the agent-commander button.
#include "sk/ui/game/party/PtMinions.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlShared.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/game/party/PtImages.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// Shows a party's team agents in a window of two headed lists. CPtMinions wraps the roster in a
// view and resizes itself when the roster reports a change or a membership message arrives. The
// roster sorts agents into the lists by their monster flags and creates one CPtTeamAgent row for
// each agent it accepts. A row holds a name and, if the agent has pet data, a numbered checkbox
// button kept in step with the pet commander by broadcast messages. Selection runs upward: a row's
// notice passes through its list to the roster, which stores it and tells its own parent.
constexpr uint32_t CHILD_STYLES = 0x300, LIST_STYLES = 0x300, HEADER_STYLES = 0x2300, VIEW_STYLES = 0x20380;
constexpr uint32_t TEXT_MINIONS = 88052, TEXT_SPIRITS = 94075, TEXT_NUMBER = 4;
constexpr uint32_t MOUSE_DISPATCH = 0x11;
constexpr uint32_t LAYER_IMAGE = 0, LAYER_HIGHLIGHT = 2;
constexpr uint32_t ART_COMMANDER = 0x1038441, ART_COMMANDER_HIGHLIGHT = 0x102112B;
constexpr uint32_t LABEL_FLAGS = 5;
constexpr uint32_t COLOUR_DISABLED = 0xFFA0A0A0, COLOUR_HOVER = 0xFFFFFF00, COLOUR_LABEL = 0xFFFFFFFF;
constexpr float    BUTTON_SIZE = 20, MEASURE_HEIGHT = 10000, STACK_RAISE = 5;
constexpr float    MIN_WIDTH = 150, EMPTY_HEIGHT = 50;

// Carries a small integer in a message's pointer parameter; the receiver casts it back and must
// not dereference it.
void* Word(uint32_t value) { return (void*)(uintptr_t)value; }

void SetMouse(uint32_t frame, bool enable) {
    if (frame)
        FrameSetMouseFlags(frame, enable ? MOUSE_DISPATCH : 0, enable ? 0 : 0xFFFFFFFF);
}

// --- Agent-commander button --------------------------------------------------------

HFrameImageList s_imageList, s_highlightImageList;

// Checkbox button whose face is picked from an image list by its checked state, with a highlight
// drawn while it has the mouse. Both image lists are shared by all instances: ClassInit opens them
// and ClassTerm closes and nulls them, which is what lets ClassInit's assertions hold if it runs
// again.
class CPtAgentCommanderBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    // Adding the style here lets CPtTeamAgent create the button with plain CHILD_STYLES and still
    // receive the checked and unchecked notices it handles.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= CTLBTN_STYLE_CHECKBOX; }
    static void      ClassInit() {
        ASSERT(!s_imageList && "!s_imageList");
        ASSERT(!s_highlightImageList && "!s_highlightImageList");
        // The values follow PtArt's field order: images of 20 x 20 in art of 64 x 32, two of them.
        // OnPaint uses index 0 for unchecked and 1 for checked, so the order of the images in the
        // art matters.
        s_imageList = PtImagesOpen({17, 7, 18, 20, 20, 64, 32, ART_COMMANDER, 2});
        s_highlightImageList = PtImagesOpen({21, 14, 0x100000, 32, 32, 32, 32, ART_COMMANDER_HIGHLIGHT, 1});
    }
    static void ClassTerm() {
        PtImagesClose(&s_imageList);
        PtImagesClose(&s_highlightImageList);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        const FrameRect screen = FrameGetContentRect(m_frameId);
        // Painting uses coordinates local to the frame. A content rect with left 100, right 120,
        // bottom 40 and top 60 becomes {0, 0, 20, 20}; the height is top minus bottom because y
        // points up.
        const FrameRect box = {0, 0, screen.right - screen.left, screen.top - screen.bottom};
        // The layers field has one bit per layer to paint: layer 0 is bit value 1, layer 2 is bit
        // value 4. A list that is null is skipped, so the button then simply lacks that image.
        if ((paint->layers & (1u << LAYER_IMAGE)) && s_imageList)
            FrameAddImage(m_frameId, box, s_imageList, CtlBtnGetChecked(m_frameId) ? 1 : 0, LAYER_IMAGE, nullptr);
        if ((paint->layers & (1u << LAYER_HIGHLIGHT)) && s_highlightImageList && FrameHasMouseFocus(m_frameId))
            FrameAddImage(m_frameId, box, s_highlightImageList, 0, LAYER_HIGHLIGHT, nullptr);
    }
    void OnQueryRect(float* insets) override {
        if (insets)
            insets[0] = insets[1] = insets[2] = insets[3] = 0;
        Answer(1);
    }
    // The size is fixed whatever room is offered. CPtTeamAgent::Arrange places the button by the
    // same constant, so the two must change together.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = {BUTTON_SIZE, BUTTON_SIZE};
        Answer(1);
    }
    // The label (the number) one pixel inside the button.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // Takes over label drawing alone; any other message is reported as not handled.
        if (hdr->msgId != CTLBTN_MSG_DRAW_LABEL || !param)
            return false;
        const uint32_t      frame = ctl->m_frameId;
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        const FrameRect     screen = FrameGetContentRect(frame);
        const FrameRect     box = {1, 1, screen.right - screen.left - 1, screen.top - screen.bottom - 1};
        // Disabled is tested before hover, so a disabled button stays grey even under the mouse.
        const uint32_t colour = !FrameIsEnabled(frame) ? COLOUR_DISABLED
                                : FrameHasMouseFocus(frame) ? COLOUR_HOVER
                                                             : COLOUR_LABEL;
        FrameAddText(frame, text->text, text->count, box, LABEL_FLAGS, -1, text->fontFlags, colour, nullptr, nullptr,
                     CTL_LAYER_TEXT);
        *answer = 1;
        return true;
    }
};

// --- Team-agent entry ----------------------------------------------------------------

class CPtTeamAgent : public CUiCtlArranged {
public:
    // Builds the name label and a hidden commander button for one agent. Refresh comes last
    // because it needs m_agent and the button; it gets false so that the parent is not notified
    // while the row is still being created.
    void OnCreate(void* record) override {
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        ASSERT(msg && msg->entry && "uiMsg.teamAgent");
        // Only the first word of the entry, the agent id, is kept. The message itself may be a
        // temporary of the roster's, so no pointer to it is stored.
        m_agent = msg && msg->entry ? msg->entry[0] : 0;
        uint32_t name = FrameCreate(m_frameId, PtEntryNameStyles(m_frameId) | CHILD_STYLES, PT_TEAM_AGENT_CHILD_NAME,
                                    PtEntryNameProc, nullptr, L"Name");
        FrameSendMsg(name, AGENT_STATUS_MSG_SET_AGENT, Word(m_agent), nullptr);
        FrameEnable(name, FrameIsEnabled(m_frameId));
        uint32_t button = FrameCreate(m_frameId, CHILD_STYLES, PT_TEAM_AGENT_CHILD_COMMANDER, PtAgentCommanderBtnProc,
                                      nullptr, L"BtnCommander");
        FrameShow(button, 0);
        // Registered for every row, with or without a pet, because pet data can arrive after the
        // row was made. The other pet messages wait until Refresh finds a pet.
        FrameRegisterMsg(m_frameId, UI_MSG_PET_ADDED);
        Refresh(false);
    }
    // The name label's clicks select the agent in the world; the roster
    // does not hear them.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != PT_TEAM_AGENT_CHILD_COMMANDER)
            return;
        // The click becomes a broadcast request carrying the agent id. The OPENED and CLOSED
        // messages handled in ClassMsg set the check mark to the actual state.
        if (n->notifyId == CTLBTN_NOTIFY_CHECKED)
            FrameBroadcastMsg(UI_MSG_PET_COMMANDER_OPEN, Word(m_agent), nullptr);
        else if (n->notifyId == CTLBTN_NOTIFY_UNCHECKED)
            FrameBroadcastMsg(UI_MSG_PET_COMMANDER_CLOSE, Word(m_agent), nullptr);
    }
    void OnEnable(void* record) override {
        // The record pointer itself is the flag: non-null means enabled.
        const bool enable = record != nullptr;
        SetMouse(m_frameId, enable);
        FrameEnable(FrameGetChild(m_frameId, PT_TEAM_AGENT_CHILD_NAME), enable ? 1 : 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtTeamAgent* self = static_cast<CPtTeamAgent*>(ctl);
        // Meaningful just for OPENED and CLOSED, where the agent id travels in the pointer itself.
        // ADDED and NUMBER pass a real pointer to data instead.
        const uint32_t value = (uint32_t)(uintptr_t)param;
        *answer = 0;
        switch (hdr->msgId) {
        case UI_MSG_PET_ADDED:
            if (param && *(const uint32_t*)param == self->m_agent)
                self->Refresh(true);
            return true;
        case UI_MSG_PET_COMMANDER_NUMBER: {
            const PtPetNumberMsg* ask = (const PtPetNumberMsg*)param;
            // The question reaches every registered row, but only the one with the matching agent
            // writes; the others leave the asker's value untouched.
            if (ask && ask->number && ask->agent == self->m_agent)
                *ask->number = self->m_number;
            return true;
        }
        case UI_MSG_PET_COMMANDER_CLOSED:
        case UI_MSG_PET_COMMANDER_OPENED:
            if (value == self->m_agent) {
                uint32_t button = self->Button();
                ASSERT(button && "petFrame");
                CtlBtnSetChecked(button, hdr->msgId == UI_MSG_PET_COMMANDER_OPENED ? 1 : 0);
            }
            return true;
        default: return false;
        }
    }

protected:
    // The commander button (when shown) at the top left; the name fills
    // the rest to its right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The name is measured at the width left beside the button. With width 150, the button
        // shown and a name 16 high, left is 20, the name gets 130 and the wanted size is 150 x 20.
        // Placed in height 20, the button sits at y 0 and the name at (20, 4), so their top edges
        // line up.
        const uint32_t name = FrameGetChild(m_frameId, PT_TEAM_AGENT_CHILD_NAME), button = Button();
        const bool     shown = FrameIsShown(button) != 0;
        const float    left = shown ? BUTTON_SIZE : 0;
        FrameSize      ns = FrameMeasureSize(name, {std::max(0.0f, width - left), MEASURE_HEIGHT});
        if (wanted) {
            *wanted = {width, std::max(ns.height, shown ? BUTTON_SIZE : 0.0f)};
            return;
        }
        if (shown)
            FrameSetRect(button, {0, height - BUTTON_SIZE}, {BUTTON_SIZE, BUTTON_SIZE});
        FrameSetRect(name, {left, height - ns.height}, {std::max(0.0f, width - left), ns.height});
    }

private:
    uint32_t Button() const { return FrameGetChild(m_frameId, PT_TEAM_AGENT_CHILD_COMMANDER); }

    // Shows the button exactly when the agent has pet data, then updates its number, label and
    // check mark. Without a pet it stops after hiding the button.
    void Refresh(bool notify) {
        const bool pet = CharCliPetGetData(m_agent) != nullptr;
        FrameShow(Button(), pet ? 1 : 0);
        if (!pet)
            return;
        m_number = PtTeamAgentPetNumber(m_agent);
        CtlBtnSetCodedText(Button(), TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, m_number)}));
        // Word 0 names the agent, word 1 takes the answer. It starts at 0, so the button ends up
        // unchecked when nobody replies.
        uint32_t query[2] = {m_agent, 0};
        FrameBroadcastMsg(UI_MSG_PET_COMMANDER_IS_OPEN, query, &query[1]);
        CtlBtnSetChecked(Button(), query[1] ? 1 : 0);
        // Refresh runs again on each UI_MSG_PET_ADDED for this agent; the flag keeps the messages
        // from being registered twice.
        if (!m_registered) {
            m_registered = true;
            for (uint32_t id : {UI_MSG_PET_COMMANDER_CLOSED, UI_MSG_PET_COMMANDER_OPENED, UI_MSG_PET_COMMANDER_NUMBER})
                FrameRegisterMsg(m_frameId, id);
        }
        // A newly shown button takes 20 units of width from the name and sets a minimum height, so
        // the row has to be measured again.
        FrameInvalidateSize(m_frameId);
        if (notify)
            FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_PET_CHANGED, m_agent, 0);
    }

    uint32_t m_agent = 0, m_number = 0;
    bool     m_registered = false;
};

// --- Minion roster -----------------------------------------------------------------

class CPtMinionRoster : public CUiCtl {
public:
    // The lists must exist before the agents are added, because Add looks them up. With the
    // invites-only style the roster stays empty: no lists, no rows, and no registration for
    // team-agent messages.
    void OnCreate(void* record) override {
        m_party = (uint32_t)(uintptr_t)CreateParam(record);
        if (FrameTestStyles(m_frameId, ROSTER_STYLE_INCOMING_INVITES_ONLY))
            return;
        CreateList(PT_MINIONS_CHILD_LIST, PT_MINIONS_CHILD_LIST_HEAD, TEXT_MINIONS);
        CreateList(PT_MINIONS_CHILD_SPIRITS, PT_MINIONS_CHILD_SPIRITS_HEAD, TEXT_SPIRITS);
        // The enumeration ends at the first index that yields null.
        for (uint32_t i = 0; const uint32_t* agent = PartyCliGetTeamAgent(m_party, i); ++i)
            Add({m_party, agent});
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_TEAM_AGENT_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_TEAM_AGENT_REMOVED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // A row's notice arrives wrapped: the list sends CTL_FRAMELIST_NOTIFY_ITEM, and the row's
        // own notifyId and param sit inside the structure it points to.
        if ((n->childCode == PT_MINIONS_CHILD_LIST || n->childCode == PT_MINIONS_CHILD_SPIRITS) &&
            n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            if (item->notifyId == PT_ENTRY_NOTIFY_SELECT && item->param)
                Select(*(const PtSelection*)item->param);
        } else if ((n->childCode == PT_MINIONS_CHILD_LIST_HEAD || n->childCode == PT_MINIONS_CHILD_SPIRITS_HEAD) &&
                   n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
            const uint32_t list =
                n->childCode == PT_MINIONS_CHILD_LIST_HEAD ? PT_MINIONS_CHILD_LIST : PT_MINIONS_CHILD_SPIRITS;
            // Collapsing a heading hides its list but keeps the rows. The param is non-zero when
            // the heading was opened.
            FrameShow(Child(list), n->param ? 1 : 0);
            FrameInvalidateSize(m_frameId);
            m_changed = 1;
        }
    }
    void OnEnable(void* record) override {
        const bool enable = record != nullptr;
        SetMouse(m_frameId, enable);
        // Covers the rows that exist now; a row added later takes its state from the roster frame
        // in Add.
        for (uint32_t code : {PT_MINIONS_CHILD_LIST, PT_MINIONS_CHILD_SPIRITS})
            PtRosterEnableList(Child(code), enable);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = {m->width, PtUtilStackHeight(m_frameId, ORDER, m->width)};
        Answer(1);
    }
    // Stacked from the top, each part at its measured height and raised by
    // a few units (the frame's y axis points up).
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        PtUtilStack(m_frameId, ORDER, size->contentWidth, size->contentHeight, STACK_RAISE);
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtMinionRoster* self = static_cast<CPtMinionRoster*>(ctl);
        // The queries common to rosters are tried first, answered from the selection and the
        // change flag; just what the helper declines reaches the switch.
        if (PtRosterAnswer(hdr->msgId, self->m_selection, &self->m_changed, result)) {
            *answer = 1;
            return true;
        }
        switch (hdr->msgId) {
        case UI_MSG_PARTY_TEAM_AGENT_ADDED:
            if (const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param; msg && msg->entry)
                self->Add(*msg);
            *answer = 0;
            return true;
        case UI_MSG_PARTY_TEAM_AGENT_REMOVED:
            // Word 0 is the party and word 1 the agent. The party is checked here because Remove
            // does not check it, whereas Add does so itself.
            if (const uint32_t* w = (const uint32_t*)param; w && w[0] == self->m_party)
                self->Remove(w[1]);
            *answer = 0;
            return true;
        default: return false;
        }
    }

private:
    // Top to bottom, each heading directly before its list. Measuring and placing share this
    // array, so both passes see the same parts in the same sequence.
    static constexpr uint32_t ORDER[4] = {PT_MINIONS_CHILD_LIST_HEAD, PT_MINIONS_CHILD_LIST,
                                          PT_MINIONS_CHILD_SPIRITS_HEAD, PT_MINIONS_CHILD_SPIRITS};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    static uint32_t HeaderOf(uint32_t list) {
        return list == PT_MINIONS_CHILD_LIST ? PT_MINIONS_CHILD_LIST_HEAD : PT_MINIONS_CHILD_SPIRITS_HEAD;
    }

    // Creates a list and its heading. The heading starts open, to match the visible list, but
    // hidden: Add shows it with the first row and Remove hides it after the last.
    void CreateList(uint32_t code, uint32_t headerCode, uint32_t text) {
        FrameCreate(m_frameId, LIST_STYLES, code, CtlFrameListProc, nullptr, nullptr);
        uint32_t header =
            FrameCreate(m_frameId, HEADER_STYLES, headerCode, UiCtlGroupHeaderProc, TextEncodeId(text), nullptr);
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, Word(1), nullptr);
        FrameShow(header, 0);
    }

    // Adds a row unless the entry belongs to another party, the lists were never created, the
    // flags rule the agent out, or it is listed already.
    void Add(const PartyCliEntryMsg& msg) {
        if (msg.party != m_party || !Child(PT_MINIONS_CHILD_LIST))
            return;
        const uint32_t                   agent = msg.entry[0];
        const CharClient::MonsterRecord* monster = CharCliDisplayGetMonster(agent);
        // An agent without a monster record counts as having no flags and is therefore not listed.
        const uint32_t                   flags = monster ? monster->data.flags : 0;
        if (!(flags & (PT_MINION_FLAG_LISTED | PT_MINION_FLAG_SPIRIT)))
            return;
        // The marked-only style narrows the choice further: the agent then needs the mark as well
        // as the listed or spirit flag.
        if (FrameTestStyles(m_frameId, ROSTER_STYLE_MARKED_AGENTS_ONLY) && !(flags & PT_MONSTER_FLAG_MARKED))
            return;
        // The spirit flag wins: an agent with both flags goes to the spirits list.
        const uint32_t code = (flags & PT_MINION_FLAG_SPIRIT) ? PT_MINIONS_CHILD_SPIRITS : PT_MINIONS_CHILD_LIST;
        const uint32_t list = Child(code);
        // The agent id is the row's key within its list, so one lookup is enough to find a
        // duplicate.
        if (CtlFrameListGetItemFrameId(list, agent)) {
            LogMsg(2, "Party minions: team agent %u is listed already: not added again", agent);
            return;
        }
        const uint32_t styles = FrameTestStyles(m_frameId, ROSTER_STYLE_ITEM_MASK);
        // The roster's own item styles are handed down to the row, and the message becomes the
        // create parameter that CPtTeamAgent::OnCreate reads the agent from.
        uint32_t       item = CtlFrameListAddItem(list, {styles, agent, PtTeamAgentProc, &msg});
        FrameEnable(item, FrameIsEnabled(m_frameId));
        FrameShow(Child(HeaderOf(code)), 1);
        m_changed = 1;
    }

    void Remove(uint32_t agent) {
        // Searches both lists instead of consulting the flags, so removal works even if the
        // monster record is already gone. An agent that is not listed changes nothing.
        for (uint32_t code : {PT_MINIONS_CHILD_LIST, PT_MINIONS_CHILD_SPIRITS}) {
            const uint32_t list = Child(code);
            if (!list || !CtlFrameListGetItemFrameId(list, agent))
                continue;
            CtlFrameListDeleteItem(list, agent);
            if (CtlFrameListIsEmpty(list))
                FrameShow(Child(HeaderOf(code)), 0);
            m_changed = 1;
        }
    }

    void Select(const PtSelection& request) {
        // A request to clear counts only if it names the current selection. With agent 7 selected,
        // clearing 5 is ignored, while clearing 7 leaves an empty selection; an active request for
        // 5 replaces 7.
        if (!request.active && (request.memberType != m_selection.memberType || request.id != m_selection.id))
            return;
        if (m_selection.memberType && m_selection.active)
            m_selection.active = 0;
        m_selection = request.active ? request : PtSelection{};
        // The parent receives the address of the member, not a copy, so it sees later changes
        // through it and must not use it after the roster is gone.
        FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_SELECTION, (uintptr_t)&m_selection, 0);
    }

    // m_changed gathers row and heading changes until the window asks with
    // PT_ROSTER_MSG_TAKE_CHANGED.
    uint32_t    m_party = 0, m_changed = 0;
    PtSelection m_selection = {};
};

// --- The window --------------------------------------------------------------------

class CPtMinions : public CUiCtl {
public:
    void OnCreate(void*) override {
        const CtlViewChild page = {0, PtMinionRosterProc, nullptr};
        // The view is created under child code 0, the code by which the notify, measure and size
        // handlers recognise it.
        FrameCreate(m_frameId, VIEW_STYLES, 0, UiCtlViewProc, &page, L"Minions");
        PtUtilRegisterMemberMsgs(m_frameId);
    }
    // Leaves the decision to the parent by forwarding the veto pointer, through which it can
    // refuse the close.
    void OnClose(uint32_t* veto) override { FrameNotifyParent(m_frameId, PT_MINIONS_NOTIFY_CLOSE, (uintptr_t)veto, 0); }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != 0 || n->notifyId != CTL_VIEW_NOTIFY_PAGE_SIZE)
            return;
        uint32_t changed = 0;
        // The query goes to the view, which holds the roster as its page. A new page size alone
        // does not resize the window; changed stays 0 unless the roster reports a change.
        FrameSendMsg(n->childId, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
        if (changed)
            UpdateSize();
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        uint32_t         child = FrameGetChild(m_frameId, 0);
        ASSERT(child && "childFrame");
        if (!m || !m->wanted || !child)
            return;
        *m->wanted = FrameMeasureSize(child, {m->width, m->height});
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t child = FrameGetChild(m_frameId, 0); child && size)
            FrameSetRect(child, {0, 0}, {size->contentWidth, size->contentHeight});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (!PtUtilIsMemberMsg(hdr->msgId))
            return false;
        // Membership messages resize the window without consulting the roster's change flag.
        static_cast<CPtMinions*>(ctl)->UpdateSize();
        *answer = 0;
        return true;
    }

private:
    void UpdateSize() { PtFrameUpdateSize(m_frameId, MIN_WIDTH, EMPTY_HEIGHT); }
};

}  // namespace

// Numbers pets after the heroes that are out: the count of active heroes plus the pet's place,
// from 1, in the enumeration. With 3 heroes out, the second pet gets 3 + 2 = 5. The result is 0
// for an agent without pet data or one the enumeration does not reach.
uint32_t PtTeamAgentPetNumber(uint32_t agent) {
    if (!CharCliPetGetData(agent))
        return 0;
    uint32_t place = 0;
    // The cursor starts at 0 and is moved on by CharCliPetEnum itself; a null result ends the
    // loop.
    for (uint32_t cursor = 0; const CharClient::PetData* pet = CharCliPetEnum(&cursor);) {
        ++place;
        if (pet->agent == agent)
            return CharCliHeroGetActiveCount() + place;
    }
    return 0;
}

uint32_t PtMinionsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtMinions>(hdr, param, result);
}
// CPtMinions names this procedure as its view's page; the create parameter is read as the party
// id.
uint32_t PtMinionRosterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtMinionRoster>(hdr, param, result);
}
// Needs a PartyCliEntryMsg with an entry as create parameter, as CPtMinionRoster::Add supplies;
// CPtTeamAgent::OnCreate asserts both.
uint32_t PtTeamAgentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtTeamAgent>(hdr, param, result);
}
uint32_t PtAgentCommanderBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtAgentCommanderBtn>(hdr, param, result);
}
