// The roster's entries: player (with its heroes, its status menu, its
// assist button and, for the player's own entry in an outpost, the add-hero
// list), hero (with its commander button) and henchman.
#include "sk/ui/game/party/PtEntries.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/party/PtAssist.h"
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtHeroAdd.h"
#include "sk/ui/game/party/PtMinions.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Builds the roster's entries as small trees of frames: a name label, plus heroes, buttons and an
// add-hero list where the kind of entry has them. CPtEntry holds the shared layout and the
// selection protocol, and the derived entries supply their member type, id and children. A
// selected name becomes a PtSelection record sent to the parent, and a hero's record passes
// through its player entry on the way up. The roster's answer comes back down as
// PT_ENTRY_MSG_SELECTION and highlights the entry whose type and id match. CPtPlayer also follows
// party messages to add, remove and renumber its heroes and to run the assist button.
constexpr uint32_t CHILD_STYLES = 0x300, ASSIST_STYLES = 0x20, HERO_ADD_STYLES = 0x300;
constexpr uint32_t NAME_NOTIFY_SELECTED = 6;
constexpr uint32_t NAME_STYLE_TRACK_PRESENCE = 0x40000;
constexpr uint32_t MOUSE_DISPATCH = 17;
constexpr float    HERO_INDENT = 12, MEASURE_HEIGHT = 10000, COMMANDER_ROOM = 20, COMMANDER_GAP = 2;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_LITERAL = 8, TEXT_TOGGLE_SET = 65933, TEXT_TOGGLE_CLEAR = 68603;
constexpr uint32_t MENU_ITEM_SET = 1, MENU_ITEM_CLEAR = 2;
constexpr uint32_t MISSION_FLAG_NO_HEROES = 0x4000000;

// Packs a number into the pointer-sized message parameter; the receiver casts it back and must not
// dereference it.
void* Word(uint32_t value) { return (void*)(uintptr_t)value; }

bool InOutpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

// An entry whose children stand one under another from the top: the name
// label at the full width, then the others indented.
class CPtEntry : public CUiCtlArranged {
public:
    void OnNotify(const FrameNotifyMsg* n) override {
        // The label's parameter is read as a flag: nonzero reports the entry as selected, zero as
        // no longer selected.
        if (n && n->childCode == PT_ENTRY_CHILD_NAME && n->notifyId == NAME_NOTIFY_SELECTED)
            Report(n->param != 0);
    }
    // Enabled entries take the mouse; the name follows the entry.
    void OnEnable(void* record) override {
        // The record serves as a flag here: non-null means enabled, null means disabled, and its
        // contents are not read.
        const bool enable = record != nullptr;
        FrameSetMouseFlags(m_frameId, enable ? MOUSE_DISPATCH : 0, enable ? 0 : 0xFFFFFFFF);
        FrameEnable(Name(), enable ? 1 : 0);
    }

protected:
    uint32_t Name() const { return FrameGetChild(m_frameId, PT_ENTRY_CHILD_NAME); }
    // The bits in drop are cleared last, so they stay off even when PtEntryNameStyles or
    // CHILD_STYLES sets them.
    uint32_t MakeName(uint32_t drop = 0) {
        return FrameCreate(m_frameId, (PtEntryNameStyles(m_frameId) | CHILD_STYLES) & ~drop, PT_ENTRY_CHILD_NAME,
                           PtEntryNameProc, nullptr, L"Name");
    }
    // The record the entry reports; it stays valid while the entry lives.
    void Report(bool active) {
        // The record lives in the member because the parent receives its address, not a copy. The
        // next report overwrites it, so a receiver that needs the values longer has to copy them.
        m_note = {Type(), active ? 1u : 0u, Id()};
        FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, (uintptr_t)&m_note, 0);
    }
    // The roster's selection record for this entry: highlight the name.
    bool Highlight(const PtSelection* s) {
        // Both type and id must match, since a player and a henchman could carry the same number.
        // False means that the record is for another entry and nothing was sent.
        if (!s || s->memberType != Type() || s->id != Id())
            return false;
        FrameSendMsg(Name(), AGENT_STATUS_MSG_SET_SELECTED, Word(s->active), nullptr);
        return true;
    }
    // Type and Id together identify the entry in both directions: Report sends them up and
    // Highlight compares against them.
    virtual uint32_t Type() const = 0;
    virtual uint32_t Id() const = 0;
    // The children below the name, in order.
    virtual uint32_t Below(uint32_t* out, uint32_t max) const {
        (void)out, (void)max;
        return 0;
    }
    // The lead of the name's row (a control at its left) and what hangs
    // beside the row once it is placed.
    virtual uint32_t Lead() const { return 0; }
    virtual void     Beside(float width, float rowBottom, float rowHeight) { (void)width, (void)rowBottom, (void)rowHeight; }
    // Runs in two modes: with wanted set it only measures and returns the total height, without it
    // the children are placed. Both use the same widths, so the measured height fits the
    // placement. Heights count upward from the bottom edge, so placing starts at height and
    // subtracts. For a height of 60 with a 20 high name and two 20 high children, the bottoms are
    // 40, 20 and 0.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t lead = Lead();
        const float    leadWidth = lead ? FrameMeasureSize(lead, {width, MEASURE_HEIGHT}).width : 0;
        // The lead takes its width from the name's row alone: at width 200 with a 20 wide lead the
        // name gets 180, while the children below get 188 after the indent of 12. The clamp keeps
        // a narrow entry from producing a negative width.
        const float    rowWidth = std::max(0.0f, width - leadWidth);
        // One place more than the hero limit, for the add-hero list that can follow the heroes.
        uint32_t       below[PT_PLAYER_HEROES + 1];
        const uint32_t count = Below(below, PT_PLAYER_HEROES + 1);
        FrameSize      name = FrameMeasureSize(Name(), {rowWidth, MEASURE_HEIGHT});
        float          total = name.height;
        FrameSize      sizes[PT_PLAYER_HEROES + 1];
        const float    inner = width > HERO_INDENT ? width - HERO_INDENT : 0;
        for (uint32_t i = 0; i < count; ++i) {
            sizes[i] = FrameMeasureSize(below[i], {inner, MEASURE_HEIGHT});
            total += sizes[i].height;
        }
        if (wanted) {
            *wanted = {width, total};
            return;
        }
        float top = height;
        if (lead)
            FrameSetRect(lead, {0, top - name.height}, {leadWidth, name.height});
        FrameSetRect(Name(), {leadWidth, top - name.height}, {rowWidth, name.height});
        // Called only while placing, after the name has its rectangle, so what hangs beside the
        // row adds nothing to the measured height.
        Beside(width, top - name.height, name.height);
        top -= name.height;
        for (uint32_t i = 0; i < count; ++i) {
            FrameSetRect(below[i], {HERO_INDENT, top - sizes[i].height}, {inner, sizes[i].height});
            top -= sizes[i].height;
        }
    }

    PtSelection m_note = {};
};

// --- Hero -------------------------------------------------------------------------

class CPtHero : public CPtEntry {
public:
    void OnCreate(void* record) override {
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)CreateParam(record);
        ASSERT(msg && msg->entry && "msg.createParam");
        // The entry is a run of words: agent, owner, hero number. They are copied here, so the
        // entry does not depend on the message afterwards.
        m_agent = msg->entry[0];
        m_owner = msg->entry[1];
        m_hero = msg->entry[2];
        // In an outpost the name is made without NAME_STYLE_TRACK_PRESENCE; elsewhere it keeps the
        // style if PtEntryNameStyles gives it.
        FrameSendMsg(MakeName(InOutpost() ? NAME_STYLE_TRACK_PRESENCE : 0), AGENT_STATUS_MSG_SET_AGENT, Word(m_agent),
                     nullptr);
        // Another player's hero gets no commander button and no commander messages. Commander()
        // then returns 0, which SetIndex and Arrange test for.
        if (m_owner != MissionCliGetPlayerId())
            return;
        uint32_t button = FrameCreate(m_frameId, CHILD_STYLES, PT_HERO_CHILD_COMMANDER, PtAgentCommanderBtnProc,
                                      nullptr, L"BtnCommander");
        // A receiver of the broadcast answers through the pointer in the record. Without an answer
        // open stays 0 and the button starts unchecked.
        uint32_t                  open = 0;
        GmAgentCommanderIsOpenMsg ask = {m_agent, &open};
        FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_IS_OPEN, &ask, nullptr);
        CtlBtnSetChecked(button, open ? 1 : 0);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_COMMANDER_AGENT_SET);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_COMMANDER_CLOSED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != PT_HERO_CHILD_COMMANDER) {
            CPtEntry::OnNotify(n);
            return;
        }
        if (n->notifyId == CTLBTN_NOTIFY_CHECKED) {
            // Opening passes the address of this local, which is valid only during the broadcast,
            // whereas closing passes the hero number itself in the parameter. A receiver must read
            // the two messages differently.
            uint32_t hero = m_hero;
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_OPEN, &hero, nullptr);
        } else if (n->notifyId == CTLBTN_NOTIFY_UNCHECKED) {
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSE, Word(m_hero), nullptr);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtHero*       self = static_cast<CPtHero*>(ctl);
        // The same parameter is a pointer for the selection message and a plain number for the
        // others, so each case picks its own reading.
        const uint32_t value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case PT_ENTRY_MSG_SELECTION: self->Highlight((const PtSelection*)param); break;
        case PT_HERO_MSG_SET_INDEX: self->SetIndex((int32_t)value); break;
        case UI_MSG_AGENT_COMMANDER_AGENT_SET:
        case UI_MSG_AGENT_COMMANDER_CLOSED:
            // The messages name an agent and reach each own hero's entry, so the others must
            // ignore them.
            if (value == self->m_agent)
                CtlBtnSetChecked(self->Commander(), hdr->msgId == UI_MSG_AGENT_COMMANDER_AGENT_SET ? 1 : 0);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }
    int32_t Index() const { return m_index; }

protected:
    uint32_t Type() const override { return MEMBER_TYPE_HERO; }
    // The key joins owner and agent, so the selection record can carry both in its one id field.
    uint32_t Id() const override { return PtUtilMakeHeroKey(m_owner, m_agent); }
    // The commander button (or its room) at the left, then the name.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The room of 22 at the left is kept even without a button, so names line up between own
        // and foreign heroes. At width 188 the name gets 166.
        const float left = COMMANDER_ROOM + COMMANDER_GAP, inner = std::max(0.0f, width - left);
        FrameSize   name = FrameMeasureSize(Name(), {inner, MEASURE_HEIGHT});
        const uint32_t button = Commander();
        if (wanted) {
            *wanted = {width, std::max(name.height, button ? COMMANDER_ROOM : 0.0f)};
            return;
        }
        if (button)
            FrameSetRect(button, {0, (height - COMMANDER_ROOM) / 2}, {COMMANDER_ROOM, COMMANDER_ROOM});
        FrameSetRect(Name(), {left, 0}, {inner, height});
    }

private:
    uint32_t Commander() const { return FrameGetChild(m_frameId, PT_HERO_CHILD_COMMANDER); }
    void     SetIndex(int32_t index) {
        // The index counts from 0 and the button shows it from 1, so the first hero reads 1. The
        // index is stored even when there is no button, because PtHeroGetIndex reads it.
        m_index = index;
        if (uint32_t button = Commander())
            CtlBtnSetCodedText(button, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, index + 1)}));
    }

    uint32_t m_agent = 0, m_owner = 0, m_hero = PT_HERO_NONE;
    int32_t  m_index = -1;
};

// --- Player -----------------------------------------------------------------------

class CPtPlayer : public CPtEntry {
public:
    void OnCreate(void* record) override {
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        ASSERT(msg->entry && "uiMsg.member");
        m_party = msg->party;
        m_player = msg->entry[0];
        // The menu is made for the entry of the controlled character alone, and only in an outpost
        // while not observing. Other entries have no lead control and their name takes the full
        // width.
        if (CharCliPlayerGetAgent(m_player) == CharCliAgentGetControlled() && InOutpost() && !MissionCliIsObserving())
            MakeStatusMenu();
        // The assist button is made hidden for each player and shown once that player has called a
        // target.
        FrameShow(FrameCreate(m_frameId, ASSIST_STYLES, PT_PLAYER_CHILD_ASSIST, PtAssistBtnProc, nullptr, L"BtnAssist"),
                  0);
        uint32_t name = MakeName();
        FrameSendMsg(name, AGENT_STATUS_MSG_SET_PLAYER, Word(m_player), nullptr);
        // Must follow AGENT_STATUS_MSG_SET_PLAYER: it puts the party's name into the label that
        // was just given its player.
        ShowPartyName();
        if (!(msg->entry[2] & PARTY_CLI_PLAYER_PRESENT))
            FrameSendMsg(name, AGENT_STATUS_MSG_SET_ACTIVE, Word(0), nullptr);
        // The party's row already holds a call made before this entry existed, so the button is
        // brought to the state that OnCall would have given it.
        if (const uint32_t called = msg->entry[1]) {
            m_called = called;
            FrameShow(Assist(), 1);
            const PartyCliPlayer* latest = PartyCliGetLastCaller(0);
            FrameSendMsg(Assist(), PT_ASSIST_MSG_SET_LATEST, Word(latest && latest->player == m_player), nullptr);
        }
        for (uint32_t i = 0; const PartyCliHero* hero = PartyCliGetHero(m_party, i); ++i) {
            if (hero->owner == m_player) {
                // The address of the row's agent field serves as the entry, so AddHero and the
                // hero's OnCreate read the words that follow as owner and hero number.
                PartyCliEntryMsg add = {m_party, &hero->agent};
                AddHero(add);
            }
        }
        EvaluateHeroAdd();
        // Registered after the first fill above; from here on the messages keep the heroes, the
        // call and the presence current.
        for (uint32_t id : {UI_MSG_HERO_DATA_ADDED, UI_MSG_PARTY_HERO_ADDED, UI_MSG_PARTY_HERO_REMOVED,
                            UI_MSG_PARTY_PLAYER_TARGET_CHANGED, UI_MSG_PARTY_PLAYER_PRESENT, UI_MSG_PARTY_PLAYER_ABSENT})
            FrameRegisterMsg(m_frameId, id);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode >= PT_PLAYER_CHILD_HERO_FIRST && n->notifyId == PT_ENTRY_NOTIFY_SELECT) {
            // The hero's own record is passed on unchanged, so the roster sees the hero's type and
            // key, not the player's.
            FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, n->param, n->data);
            return;
        }
        switch (n->childCode) {
        case PT_PLAYER_CHILD_STATUS: OnStatusMenu(n->notifyId, n->param); return;
        case PT_PLAYER_CHILD_ASSIST:
            // The called agent may be gone by the time of the click, so it is validated before it
            // becomes the manual target.
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED && m_called && AvValidate(m_called))
                AvSetManualAgent(m_called);
            return;
        default: CPtEntry::OnNotify(n); return;
        }
    }
    // The assist button hangs on the right of an entry whose centre is at
    // or left of the screen's middle.
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // The rectangle is in the parent's coordinates, so its centre is mapped from the parent
        // before it is compared with the screen's middle.
        const FramePoint centre =
            FrameMapPoint(FrameGetParent(m_frameId), {r->x + r->width / 2, r->y + r->height / 2}, 0);
        // A new layout is asked for only when the side flips, so ordinary moves cost none.
        if (AssistSide(centre.x))
            FrameInvalidatePosition(m_frameId);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtPlayer* self = static_cast<CPtPlayer*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case PT_ENTRY_MSG_SELECTION: self->Selected((const PtSelection*)param); return true;
        case UI_MSG_HERO_DATA_ADDED: self->EvaluateHeroAdd(); return true;
        case UI_MSG_PARTY_HERO_ADDED: {
            const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param;
            // The message concerns any hero joining any party; only one of this party and this
            // player belongs here.
            if (msg && msg->entry && msg->party == self->m_party && msg->entry[1] == self->m_player)
                self->AddHero(*msg);
            return true;
        }
        case UI_MSG_PARTY_HERO_REMOVED: {
            // The words are party, agent and owner, in an order different from the added message's
            // entry.
            const uint32_t* w = (const uint32_t*)param;
            if (w && w[0] == self->m_party && w[2] == self->m_player)
                self->RemoveHero(w[1]);
            return true;
        }
        case UI_MSG_PARTY_PLAYER_TARGET_CHANGED:
            if (const uint32_t* w = (const uint32_t*)param)
                self->OnCall(w[0], w[1], w[2]);
            return true;
        case UI_MSG_PARTY_PLAYER_PRESENT:
        case UI_MSG_PARTY_PLAYER_ABSENT: {
            // The label takes the player again when present: active once
            // more, so that its name follows the player again.
            const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param;
            if (!msg || !msg->entry || msg->entry[0] != self->m_player)
                return true;
            const bool present = hdr->msgId == UI_MSG_PARTY_PLAYER_PRESENT;
            FrameSendMsg(self->Name(), AGENT_STATUS_MSG_SET_ACTIVE, Word(present ? 1 : 0), nullptr);
            if (present) {
                FrameSendMsg(self->Name(), AGENT_STATUS_MSG_SET_PLAYER, Word(self->m_player), nullptr);
                self->ShowPartyName();
            } else
                FrameShow(self->Assist(), 0);
            return true;
        }
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            // The list has to exist for this to matter, and EvaluateHeroAdd registers the message
            // only while it does. Below leaves out a hidden list, so showing or hiding it changes
            // the entry's height and calls for a new layout.
            if (uint32_t add = self->HeroAdd()) {
                FrameShow(add, PartyCliIsMembershipLocked() ? 0 : 1);
                FrameInvalidateSize(self->m_frameId);
                FrameInvalidatePosition(self->m_frameId);
            }
            return true;
        default: return false;
        }
    }
    uint32_t Heroes(uint32_t out[PT_PLAYER_HEROES]) const {
        uint32_t n = 0;
        // The list is packed from the front, so the first zero ends it and the result is both the
        // count and the filled part of out.
        for (; n < PT_PLAYER_HEROES && m_heroes[n]; ++n)
            out[n] = m_heroes[n];
        return n;
    }
    uint32_t Called() const { return m_called; }

protected:
    uint32_t Type() const override { return MEMBER_TYPE_PLAYER; }
    uint32_t Id() const override { return m_player; }
    uint32_t Below(uint32_t* out, uint32_t max) const override {
        uint32_t n = 0;
        for (uint32_t i = 0; i < PT_PLAYER_HEROES && m_heroes[i] && n < max; ++i)
            if (uint32_t hero = HeroFrame(m_heroes[i]))
                out[n++] = hero;
        if (uint32_t add = HeroAdd(); add && FrameIsShown(add) && n < max)
            out[n++] = add;
        return n;
    }
    // The status menu (when there is one) leads the name's row; the assist
    // button hangs outside the entry beside it.
    uint32_t Lead() const override { return FrameGetChild(m_frameId, PT_PLAYER_CHILD_STATUS); }
    void     Beside(float width, float rowBottom, float rowHeight) override {
        const uint32_t assist = Assist();
        if (!assist)
            return;
        // The side is settled first because the rectangle below depends on it. The result can be
        // ignored: the button is being placed right now.
        AssistSide(FrameMapPoint(m_frameId, {width / 2, rowBottom + rowHeight / 2}, 0).x);
        uint32_t right = 0;
        FrameSendMsg(assist, PT_ASSIST_MSG_GET_RIGHT, nullptr, &right);
        FrameSize s = FrameMeasureSize(assist, {width, MEASURE_HEIGHT});
        // On the right the button starts at the entry's right edge, on the left it ends at the
        // entry's left edge, which makes x negative. Its height is centred on the row: 16 in a row
        // of 20 lies 2 above the row's bottom.
        FrameSetRect(assist, {right ? width : -s.width, rowBottom + (rowHeight - s.height) / 2}, s);
    }

private:
    // The child code is the agent id plus an offset, so a hero's frame is found without a table
    // and codes below the offset stay free for the fixed children.
    uint32_t HeroFrame(uint32_t agent) const { return FrameGetChild(m_frameId, agent + PT_PLAYER_CHILD_HERO_FIRST); }
    uint32_t Assist() const { return FrameGetChild(m_frameId, PT_PLAYER_CHILD_ASSIST); }
    uint32_t HeroAdd() const { return FrameGetChild(m_frameId, PT_PLAYER_CHILD_HERO_ADD); }

    // The label names the player from the character client once it knows
    // the player; until then it shows the name the party's row gave, as a
    // literal text.
    void ShowPartyName() {
        const CodedString known = CharCliPlayerGetName(m_player);
        const wchar_t*    party = PartyCliGetPlayerName(m_party, m_player);
        // A non-empty name from the character client wins, and with no name in the party's row
        // either the label is left as it is.
        if ((known && known[0]) || !party)
            return;
        const std::wstring copy = party;
        FrameSendMsg(FrameGetChild(Name(), AGENT_STATUS_CHILD_NAME), GM_AGENT_NAME_MSG_SET_NAME,
                     (void*)TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, copy.c_str())}), nullptr);
    }

    // The assist button's side for the entry's centre (screen x); whether
    // it changed.
    bool AssistSide(float centreX) {
        const bool right = PtPlayerAssistOnRight(centreX, FrameGetRootSize().width);
        // The button itself holds the current side, so there is no second copy here that could
        // disagree with it.
        uint32_t   was = 0;
        FrameSendMsg(Assist(), PT_ASSIST_MSG_GET_RIGHT, nullptr, &was);
        if ((was != 0) == right)
            return false;
        FrameSendMsg(Assist(), PT_ASSIST_MSG_SET_RIGHT, Word(right ? 1 : 0), nullptr);
        return true;
    }

    void MakeStatusMenu() {
        // Static, because the frame is given its address and not its contents; the same holds for
        // the two menu items further down.
        static const PtStatusItem button = {PT_STATUS_KIND_SET, 0};
        const UiCtlDropMenuCreate menu = {PtStatusItemProc, &button};
        FrameCreate(m_frameId, CHILD_STYLES, PT_PLAYER_CHILD_STATUS, UiCtlDropMenuProc, &menu, L"Status");
    }
    void OnStatusMenu(uint32_t notifyId, uintptr_t value) {
        const uint32_t menu = FrameGetChild(m_frameId, PT_PLAYER_CHILD_STATUS);
        if (notifyId == UICTLDROPMENU_NOTIFY_FILL) {
            static const PtStatusItem set = {PT_STATUS_KIND_SET, 1}, clear = {PT_STATUS_KIND_CLEAR, 2};
            const UiCtlDropMenuEntryAdd items[2] = {
                {MENU_ITEM_SET, {nullptr, PtStatusItemProc, &set, TextEncodeId(TEXT_TOGGLE_SET)}},
                {MENU_ITEM_CLEAR, {nullptr, PtStatusItemProc, &clear, TextEncodeId(TEXT_TOGGLE_CLEAR)}},
            };
            for (const UiCtlDropMenuEntryAdd& item : items)
                FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_ENTRY, (void*)&item, nullptr);
        } else if (notifyId == UICTLDROPMENU_NOTIFY_CHOSEN) {
            // A request goes out only if it would change the toggle: choosing set while it is
            // already 1 sends nothing.
            const uint32_t toggle = PartyCliGetPlayerToggle(m_party, m_player);
            if (value == MENU_ITEM_SET && toggle == 0)
                PartyCliSendPlayerToggle(1);
            else if (value == MENU_ITEM_CLEAR && toggle == 1)
                PartyCliSendPlayerToggle(0);
        }
    }

    // A player's call: this player's ended, this player's is now the
    // latest, or another player's is.
    void OnCall(uint32_t shown, uint32_t agent, uint32_t ended) {
        // The end of this player's call is tested first, so it wins when one message names the
        // player both as ended and as shown.
        if (ended == m_player) {
            m_called = 0;
            FrameShow(Assist(), 0);
        } else if (shown == m_player) {
            m_called = agent;
            if (agent)
                FrameShow(Assist(), 1);
            FrameSendMsg(Assist(), PT_ASSIST_MSG_SET_LATEST, Word(1), nullptr);
        } else if (shown) {
            // Another player has called: this player's call stays and its button stays visible,
            // but it is no longer the latest.
            FrameSendMsg(Assist(), PT_ASSIST_MSG_SET_LATEST, Word(0), nullptr);
        }
    }

    // The add-hero list stands in the player's own entry in an outpost of a
    // mission that allows heroes, while the hero pool has a hero.
    void EvaluateHeroAdd() {
        if (m_player != MissionCliGetPlayerId() || !InOutpost() ||
            (MissionCliGetMissionFlags() & MISSION_FLAG_NO_HEROES))
            return;
        // One enumeration step from a zero cursor is enough to learn whether the pool holds a
        // hero.
        uint32_t   cursor = 0;
        const bool pool = CharCliHeroPoolEnum(&cursor) != nullptr;
        // Acts only when the pool and the list disagree, so repeated calls neither make a second
        // list nor register the lock message twice.
        if (pool && !HeroAdd()) {
            uint32_t add = FrameCreate(m_frameId, HERO_ADD_STYLES, PT_PLAYER_CHILD_HERO_ADD, PtHeroAddProc, nullptr,
                                       L"HeroAdd");
            FrameShow(add, PartyCliIsMembershipLocked() ? 0 : 1);
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
            FrameInvalidateSize(m_frameId);
        } else if (!pool && HeroAdd()) {
            FrameDestroy(HeroAdd());
            FrameUnregisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
            FrameInvalidateSize(m_frameId);
        }
    }

    void Selected(const PtSelection* s) {
        if (!s)
            return;
        if (s->memberType == MEMBER_TYPE_HERO) {
            uint32_t agent = 0;
            PtUtilSplitHeroKey(s->id, nullptr, &agent);
            // The agent is remembered so that RemoveHero can withdraw the selection when that hero
            // goes. An inactive record clears it.
            m_highlighted = s->active ? agent : 0;
            if (uint32_t hero = HeroFrame(agent))
                FrameSendMsg(hero, PT_ENTRY_MSG_SELECTION, (void*)s, nullptr);
            return;
        }
        Highlight(s);
    }

    void AddHero(const PartyCliEntryMsg& msg) {
        const uint32_t agent = msg.entry[0], owner = msg.entry[1];
        uint32_t       slot = 0;
        // Stops at the hero's own slot, at the first free one or at the end. With 7 and 9 listed,
        // agent 9 stops at slot 1 and is already shown, while agent 12 takes slot 2.
        while (slot < PT_PLAYER_HEROES && m_heroes[slot] && m_heroes[slot] != agent)
            ++slot;
        if (slot < PT_PLAYER_HEROES && m_heroes[slot] == agent)
            return;   // a hero that is shown already keeps its entry
        // The limit is tested along with the key because a hero whose key cannot be made could not
        // be told apart in selections.
        if (slot == PT_PLAYER_HEROES || !PtUtilCanMakeHeroKey(owner, agent)) {
            LogMsg(2, "Party window: hero agent %u of player %u cannot be shown (more than %u heroes or an id "
                      "of 0xFFFF or more): not listed", agent, owner, PT_PLAYER_HEROES);
            return;
        }
        const uint32_t code = agent + PT_PLAYER_CHILD_HERO_FIRST;
        ASSERT(!FrameGetChild(m_frameId, code) && "!FrameGetChild(ThisFrame(), childCode)");
        m_heroes[slot] = agent;
        // The item styles of this entry are handed down, so the hero is drawn like the player
        // above it.
        uint32_t styles = (FrameTestStyles(m_frameId, ROSTER_STYLE_ITEM_MASK) & ROSTER_STYLE_ITEM_MASK) | CHILD_STYLES;
        uint32_t hero = FrameCreate(m_frameId, styles, code, PtHeroProc, &msg, L"Hero");
        // Sent after creation because the number belongs to the slot and not to the message; the
        // hero's commander button then shows slot + 1.
        FrameSendMsg(hero, PT_HERO_MSG_SET_INDEX, Word(slot), nullptr);
        FrameInvalidateSize(m_frameId);
    }

    void RemoveHero(uint32_t agent) {
        uint32_t slot = 0;
        while (slot < PT_PLAYER_HEROES && m_heroes[slot] != agent)
            ++slot;
        // Agent 0 is refused because it would match an empty slot in the search above.
        if (slot == PT_PLAYER_HEROES || !agent)
            return;
        // The deselection is reported by the player entry in the hero's name, before the frame
        // goes, so the roster does not keep a selection for a hero that has left.
        if (agent == m_highlighted) {
            m_highlighted = 0;
            m_note = {MEMBER_TYPE_HERO, 0, PtUtilMakeHeroKey(m_player, agent)};
            FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, (uintptr_t)&m_note, 0);
        }
        FrameDestroy(HeroFrame(agent));
        // Closes the gap so the list stays packed, and renumbers the heroes that moved. Removing 7
        // from 7, 9, 12 leaves 9 and 12 with indexes 0 and 1, shown as 1 and 2.
        for (uint32_t i = slot; i + 1 < PT_PLAYER_HEROES; ++i) {
            m_heroes[i] = m_heroes[i + 1];
            if (m_heroes[i])
                FrameSendMsg(HeroFrame(m_heroes[i]), PT_HERO_MSG_SET_INDEX, Word(i), nullptr);
        }
        m_heroes[PT_PLAYER_HEROES - 1] = 0;
        FrameInvalidateSize(m_frameId);
    }

    uint32_t m_party = 0, m_player = 0, m_highlighted = 0, m_called = 0;
    uint32_t m_heroes[PT_PLAYER_HEROES] = {};
};

// --- Henchman ---------------------------------------------------------------------

class CPtAgentEntry : public CPtEntry {
public:
    void OnCreate(void* record) override {
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)CreateParam(record);
        ASSERT(msg && msg->entry && "msg.createParam");
        m_agent = msg->entry[0];
        FrameSendMsg(MakeName(), AGENT_STATUS_MSG_SET_AGENT, Word(m_agent), nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // The selection record is the one message handled here; false leaves the others to the
        // caller.
        if (hdr->msgId != PT_ENTRY_MSG_SELECTION)
            return false;
        static_cast<CPtAgentEntry*>(ctl)->Highlight((const PtSelection*)param);
        *answer = 0;
        return true;
    }

protected:
    uint32_t Id() const override { return m_agent; }
    uint32_t m_agent = 0;
};

// Adds just the member type; creation, id and highlighting come from CPtAgentEntry.
class CPtHenchman : public CPtAgentEntry {
protected:
    uint32_t Type() const override { return MEMBER_TYPE_HENCHMAN; }
};

}  // namespace

uint32_t PtPlayerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtPlayer>(hdr, param, result);
}
uint32_t PtHeroProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtHero>(hdr, param, result);
}
uint32_t PtHenchmanProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtHenchman>(hdr, param, result);
}

uint32_t PtPlayerGetHeroes(uint32_t entryFrameId, uint32_t out[PT_PLAYER_HEROES]) {
    CPtPlayer* player = UiCtlFind<CPtPlayer>(entryFrameId);
    // Without a player control on the frame the count is 0 and out is left untouched, so callers
    // must read only the returned number of places.
    return player ? player->Heroes(out) : 0;
}

uint32_t PtPlayerGetCalled(uint32_t entryFrameId) {
    CPtPlayer* player = UiCtlFind<CPtPlayer>(entryFrameId);
    return player ? player->Called() : 0;
}

int32_t PtHeroGetIndex(uint32_t entryFrameId) {
    CPtHero* hero = UiCtlFind<CPtHero>(entryFrameId);
    // -1 stands both for a frame without a hero control and for a hero that has not been given its
    // index yet.
    return hero ? hero->Index() : -1;
}

// The middle itself counts as left of centre: with a root width of 800, a centre of 400 puts the
// button on the right and 401 puts it on the left.
bool PtPlayerAssistOnRight(float centreX, float rootWidth) { return centreX <= rootWidth / 2; }
