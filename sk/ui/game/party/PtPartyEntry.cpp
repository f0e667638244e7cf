// The party listing entry: one line for a whole party (an invitation in the
// roster) with its leader's name and professions, the member count from two members on, a
// selection highlight and a tooltip that names every member.
#include "sk/ui/game/party/PtEntries.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/hud/GmNameProf.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {


// Shows a whole party as one selectable line and keeps it in step with the party client. OnCreate
// builds the highlight, name and count children first, because the refresh methods look them up by
// code, and then registers for changes, which arrive in ClassMsg. A click or a matching target
// does not light the line directly: Report tells the parent, and the line lights when
// PT_ENTRY_MSG_SELECTION comes back to Highlight. The tooltip's content object holds just the
// party id and builds its text anew from the party client on each GetText.
constexpr uint32_t NAME_STYLES = 0x8000, COUNT_STYLES = 0x88000;
constexpr uint32_t TEXT_EMPTY = 1, TEXT_BREAK = 2, TEXT_NO_NAME = 704, TEXT_COUNT = 1221, TEXT_MEMBER = 1222,
                   TEXT_HERO = 50540, TEXT_PARTY = 1207;
constexpr uint32_t COLOUR_HIGHLIGHT = 0xFFFFEAB8, COLOUR_NORMAL = 0xFFF0F0F0;
constexpr uint32_t STYLE_INCOMING = ROSTER_STYLE_INCOMING_INVITES_ONLY;
constexpr uint32_t SELECT_MODE_ADD = 3, SELECT_MODE_PLAIN = 6;
// The height offered when a child is measured, large enough that in practice the width alone
// limits the text.
constexpr float    MEASURE_HEIGHT = 10000;

// Serves both as the tooltip's subscriptions and as its filter. FilterMsg reads the first word of
// the parameter as the party id, so a message belongs here only if its record starts with one.
constexpr uint32_t TIP_MSGS[] = {UI_MSG_PARTY_HENCHMAN_ADDED, UI_MSG_PARTY_HENCHMAN_REMOVED,
                                 UI_MSG_PARTY_HENCHMEN_CLEARED, UI_MSG_PARTY_HERO_ADDED,
                                 UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_ADDED,
                                 UI_MSG_PARTY_PLAYER_REMOVED};

// A member's line: the profession of the agent (with its level) and the
// name, or text 704 for a missing or empty name.
CodedString MemberLine(uint32_t textId, uint32_t agent, CodedString name) {
    // Covers both a null pointer and an empty string, so the callers may pass on whatever the name
    // lookup gave them.
    if (!name || !name[0])
        name = TextEncodeId(TEXT_NO_NAME);
    CodedString profession = GmAgentFormatProfessionOfAgent(agent, true);
    // The text takes two coded parameters, so an agent without a profession still fills the first
    // one, here with text 1.
    if (!profession)
        profession = TextEncodeId(TEXT_EMPTY);
    return TextEncode(textId, {TextParam(TEXT_PARAM_CODED1, profession),
                               TextParam(TEXT_PARAM_CODED1 + 1, name)});
}

// The tooltip's content: players in party order, each followed by its
// heroes, then the henchmen.
struct PartyTipCreate {
    // Must stay the first member: MakeTip gets a pointer to this base and casts it back to
    // PartyTipCreate to reach the party.
    UiTipCreateParam base;
    uint32_t         party;
};

class CPtPartyEntryTip : public CUiTipContent {
public:
    explicit CPtPartyEntryTip(uint32_t party) : m_party(party) {}
    const wchar_t* GetText() override {
        // The string is kept in the member so that the returned pointer outlives this call; the
        // next GetText replaces it.
        m_text = PtPartyEntryBuildTip(m_party);
        return m_text.c_str();
    }
    uint32_t FilterMsg(const FrameMsgHdr* hdr, void* param, void*) override {
        const bool ours = std::find(std::begin(TIP_MSGS), std::end(TIP_MSGS), hdr->msgId) != std::end(TIP_MSGS);
        // True for a listed message about this party; a null parameter or another party's id gives
        // false.
        return ours && param && *(const uint32_t*)param == m_party;
    }
    void GetSubscriptions(TArray<uint32_t>* ids) override {
        for (uint32_t msg : TIP_MSGS)
            ids->Add(msg);
    }

private:
    uint32_t     m_party;
    std::wstring m_text;
};

CUiTipContent* MakeTip(const UiTipCreateParam* p) { return new CPtPartyEntryTip(((const PartyTipCreate*)p)->party); }

class CPtPartyEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is the party id itself, cast to a pointer, so it must not be
        // dereferenced.
        m_party = (uint32_t)(uintptr_t)CreateParam(record);
        ASSERT(m_party && "msg.partyId");
        uint32_t highlight = FrameCreate(m_frameId, 0, PT_PARTY_ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr,
                                         L"Selection");
        // The highlight covers the whole line, so it goes one layer down to leave the name and
        // count readable.
        FrameSetLayer(highlight, -1);
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, PT_ENTRY_CHILD_NAME, GmNameProfProc, nullptr, L"NameProf");
        FrameCreate(m_frameId, COUNT_STYLES, PT_PARTY_ENTRY_CHILD_COUNT, CtlTextProc, nullptr, L"TxtCount");
        // The children give up their mouse flags so that clicks and hovering reach the entry,
        // whose OnMouseDown and OnMouseFocus handle them for the whole line.
        for (uint32_t child : {highlight, name})
            FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
        FrameSetMouseFlags(Child(PT_PARTY_ENTRY_CHILD_COUNT), 0, 0xFFFFFFFF);
        RefreshCount();
        RefreshLeader();
        SetColour(false);
        // A target chosen before this entry existed sends no further message, so the current one
        // is checked once here.
        if (uint32_t target = AvGetTargetAgent())
            CheckTarget(target);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SELECTION_CHANGED);
        PtUtilRegisterMemberMsgs(m_frameId);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        // Player 0 of the party is taken as its leader. A party without players skips the
        // broadcast but is still reported to the parent below.
        if (const PartyCliPlayer* leader = PartyCliGetPlayer(m_party, 0)) {
            // The record is the mode followed by the player: modifier bit 1 gives mode 3,
            // otherwise mode 6.
            uint32_t select[2] = {(mouse->modifiers & 1) ? SELECT_MODE_ADD : SELECT_MODE_PLAIN, leader->player};
            FrameBroadcastMsg(UI_MSG_GAME_SELECT_PLAYER, select, nullptr);
        }
        Report();
    }
    void OnMouseFocus(void* record) override {
        // The record points to the focus word; a null record counts as not hovered.
        const uint32_t focus = record ? *(const uint32_t*)record : 0;
        FrameSendMsg(Child(PT_PARTY_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)focus,
                     nullptr);
    }
    // The tip opens toward the middle of the screen.
    void OnRectChanged(void*) override {
        const FrameRect r = FrameGetRect(m_frameId);
        // With a root 1000 wide, an entry from 700 to 900 has its centre at 800, beyond 500, so it
        // takes 10 and 12; one centred at 300 takes them the other way round.
        const bool      right = (r.left + r.right) / 2 > FrameGetRootSize().width / 2;
        FrameSetTooltipStyle(m_frameId, right ? 10 : 12, right ? 12 : 10, {0, 0});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtPartyEntry*  self = static_cast<CPtPartyEntry*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer = 0;
        if (hdr->msgId == PT_ENTRY_MSG_SELECTION) {
            self->Highlight((const PtSelection*)param);
            *answer = 1;
            return true;
        }
        if (hdr->msgId == UI_MSG_AGENT_SELECTION_CHANGED) {
            // The message's own parameter is not read; the agent view is asked for the target as
            // it stands now.
            self->CheckTarget(AvGetTargetAgent());
            return true;
        }
        if (!PtUtilIsMemberMsg(hdr->msgId))
            return false;
        // Member messages come for other parties too. Those change nothing here but still count as
        // handled.
        if (words && words[0] == self->m_party) {
            self->RefreshCount();
            // A henchman or hero changes the count but not who stands first among the players, so
            // the leader's name is left alone for them.
            if (hdr->msgId == UI_MSG_PARTY_PLAYER_REMOVED || hdr->msgId == UI_MSG_PARTY_PLAYER_ADDED)
                self->RefreshLeader();
        }
        return true;
    }

protected:
    // The highlight behind the whole line, the name at the left and the
    // count at the right.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        FrameSetRect(Child(PT_PARTY_ENTRY_CHILD_SELECTION), {0, 0}, {w, h});
        float countWidth = 0;
        // The count is placed first because the name gets what is left. At width 200 a count 30
        // wide starts at 170 and the name gets 170; a hidden count leaves the name all 200.
        if (PtUtilIsShown(Child(PT_PARTY_ENTRY_CHILD_COUNT))) {
            FrameSize c = FrameMeasureSize(Child(PT_PARTY_ENTRY_CHILD_COUNT), {w, MEASURE_HEIGHT});
            countWidth = std::min(c.width, w);
            FrameSetRect(Child(PT_PARTY_ENTRY_CHILD_COUNT), {w - countWidth, 0}, {countWidth, h});
        }
        FrameSetRect(Child(PT_ENTRY_CHILD_NAME), {0, 0}, {std::max(0.0f, w - countWidth), h});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The line takes the full width offered and the taller child's height. A hidden count is
        // left out, so it cannot make the line higher.
        FrameSize name = FrameMeasureSize(Child(PT_ENTRY_CHILD_NAME), {m->width, MEASURE_HEIGHT});
        FrameSize count = PtUtilIsShown(Child(PT_PARTY_ENTRY_CHILD_COUNT))
                              ? FrameMeasureSize(Child(PT_PARTY_ENTRY_CHILD_COUNT), {m->width, MEASURE_HEIGHT})
                              : FrameSize{};
        *m->wanted = {m->width, std::max(name.height, count.height)};
        Answer(1);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The roster creates incoming entries with this style and outgoing ones without it, so the
    // kind matches the list that holds the entry. Highlight compares the same value.
    uint32_t Kind() const { return FrameTestStyles(m_frameId, STYLE_INCOMING) ? MEMBER_TYPE_INVITE_IN : MEMBER_TYPE_INVITE_OUT; }

    void Report() {
        // The note is a member, not a local, so the pointer handed to the parent stays good after
        // this method returns.
        m_note = {Kind(), 1, m_party};
        FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, (uintptr_t)&m_note, 0);
    }

    void Highlight(const PtSelection* s) {
        // Kind and id must both match, as an id alone does not tell an incoming invitation from an
        // outgoing one.
        if (!s || s->memberType != Kind() || s->id != m_party)
            return;
        FrameSendMsg(Child(PT_PARTY_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     (void*)(uintptr_t)s->active, nullptr);
        SetColour(s->active != 0);
    }

    void SetColour(bool highlighted) {
        const uint32_t colour = highlighted ? COLOUR_HIGHLIGHT : COLOUR_NORMAL;
        FrameSendMsg(Child(PT_ENTRY_CHILD_NAME), GM_AGENT_NAME_MSG_SET_COLOR, (void*)(uintptr_t)colour, nullptr);
        CtlTextSetColor(Child(PT_PARTY_ENTRY_CHILD_COUNT), colour);
    }

    // A target that is a player of this party highlights the entry through
    // the roster.
    void CheckTarget(uint32_t agent) {
        // Agent 0 means no target. A target that gives player 0 ends here too, without a party
        // lookup.
        const uint32_t player = agent ? AvGetCharPlayer(agent) : 0;
        if (player && PartyCliFindPlayer(m_party, player))
            Report();
    }

    // The leader's name and professions; a leader without a name, or a
    // party without players, reads "party".
    void RefreshLeader() {
        const PartyCliPlayer* leader = PartyCliGetPlayer(m_party, 0);
        const uint32_t        label = Child(PT_ENTRY_CHILD_NAME);
        // The player goes first, 0 when there is no leader, and the fallback name after it, so
        // that setting the player cannot replace the fallback.
        FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_PLAYER, (void*)(uintptr_t)(leader ? leader->player : 0), nullptr);
        CodedString name = leader ? PtUtilGetLeaderName(m_party) : nullptr;
        if (!name || !name[0])
            FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_NAME, (void*)TextEncodeId(TEXT_PARTY), nullptr);
    }

    void RefreshCount() {
        const uint32_t n = PtUtilGetMemberCount(m_party);
        const uint32_t count = Child(PT_PARTY_ENTRY_CHILD_COUNT);
        // A party of one or none needs neither number nor member list. Dropping the tooltip here
        // also makes the test below build a new one when the count gets back to two.
        if (n < 2) {
            FrameClearTooltip(m_frameId);
            FrameShow(count, 0);
            FrameApplyForm(m_frameId, L"PartyEntry-NoCount");
            return;
        }
        // From two members on an existing tooltip is kept, since its content follows member
        // changes through its own subscriptions; going from 3 to 4 members changes just the
        // number.
        if (!FrameHasTooltip(m_frameId)) {
            const PartyTipCreate tip = {{MakeTip}, m_party};
            FrameSetTooltip(m_frameId, 0, UiTipProc, &tip, sizeof(tip));
        }
        CtlTextSetCodedText(count, TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_NUM1, n)}));
        FrameShow(count, 1);
        FrameApplyForm(m_frameId, L"PartyEntry");
    }

    uint32_t    m_party = 0;
    PtSelection m_note = {};
};

}  // namespace

// Collects the tooltip's lines without formatting them. A player's line carries the player id, a
// hero's or henchman's carries 0. Players A and B, a hero of B and one henchman give the order A,
// B, hero, henchman.
std::vector<PtTipLine> PtPartyEntryGetTipLines(uint32_t party) {
    std::vector<PtTipLine> lines;
    const uint32_t         players = PartyCliGetPlayerCount(party), heroes = PartyCliGetHeroCount(party);
    for (uint32_t i = 0; i < players; ++i) {
        const PartyCliPlayer* p = PartyCliGetPlayer(party, i);
        if (!p)
            continue;
        lines.push_back({TEXT_MEMBER, CharCliPlayerGetAgent(p->player), p->player});
        // The party's hero list is searched once per player, which groups heroes under their
        // owner. A hero whose owner is not among the players gets no line.
        for (uint32_t h = 0; h < heroes; ++h)
            if (const PartyCliHero* hero = PartyCliGetHero(party, h); hero && hero->owner == p->player)
                lines.push_back({TEXT_HERO, hero->agent, 0});
    }
    const uint32_t henchmen = PartyCliGetHenchmanCount(party);
    for (uint32_t i = 0; i < henchmen; ++i)
        if (const PartyCliHenchman* h = PartyCliGetHenchman(party, i))
            lines.push_back({TEXT_MEMBER, h->agent, 0});
    return lines;
}

std::wstring PtPartyEntryBuildTip(uint32_t party) {
    // Text 1 is the base that the lines are appended to, and it is the whole result for a party
    // without lines.
    std::wstring text = TextEncodeId(TEXT_EMPTY);
    bool         first = true;
    for (const PtTipLine& line : PtPartyEntryGetTipLines(party)) {
        // The break goes before a line, not after it, so three lines get two breaks and nothing
        // trails at the end.
        if (!first)
            text = TextEncodeAppendId(text.c_str(), TEXT_BREAK);
        first = false;
        // Player 0 marks a hero or henchman, whose name is found by agent. Either lookup may give
        // no name, which MemberLine replaces.
        CodedString name = line.player ? CharCliPlayerGetName(line.player) : CharCliAgentGetName(line.agent);
        text = TextAppendCoded(text.c_str(), MemberLine(line.text, line.agent, name));
    }
    return text;
}

uint32_t PtPartyEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtPartyEntry>(hdr, param, result);
}
