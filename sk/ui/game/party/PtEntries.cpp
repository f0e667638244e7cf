// The roster's entries: player (with its heroes), hero, henchman, team agent
// and party listing.
#include "sk/ui/game/party/PtEntries.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_STYLES = 0x300;
constexpr uint32_t NAME_NOTIFY_SELECTED = 6;
constexpr float    HERO_INDENT = 12, MEASURE_HEIGHT = 10000;

void* Word(uint32_t value) { return (void*)(uintptr_t)value; }

// An entry whose children stand one under another from the top: the name
// label at the full width, then the others indented.
class CPtEntry : public CUiCtlArranged {
public:
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == PT_ENTRY_CHILD_NAME && n->notifyId == NAME_NOTIFY_SELECTED)
            Report(n->param != 0);
    }

protected:
    uint32_t Name() const { return FrameGetChild(m_frameId, PT_ENTRY_CHILD_NAME); }
    uint32_t MakeName() {
        return FrameCreate(m_frameId, PtEntryNameStyles(m_frameId) | CHILD_STYLES, PT_ENTRY_CHILD_NAME,
                           PtEntryNameProc, nullptr, L"Name");
    }
    // The record the entry reports; it stays valid while the entry lives.
    void Report(bool active) {
        m_note = {Type(), active ? 1u : 0u, Id()};
        FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, (uintptr_t)&m_note, 0);
    }
    // The roster's selection record for this entry: highlight the name.
    bool Highlight(const PtSelection* s) {
        if (!s || s->memberType != Type() || s->id != Id())
            return false;
        FrameSendMsg(Name(), AGENT_STATUS_MSG_SET_SELECTED, Word(s->active), nullptr);
        return true;
    }
    virtual uint32_t Type() const = 0;
    virtual uint32_t Id() const = 0;
    // The children below the name, in order.
    virtual uint32_t Below(uint32_t* out, uint32_t max) const {
        (void)out, (void)max;
        return 0;
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  below[PT_PLAYER_HEROES + 1];
        uint32_t  count = Below(below, PT_PLAYER_HEROES + 1);
        FrameSize name = FrameMeasureSize(Name(), {width, MEASURE_HEIGHT});
        float     total = name.height;
        FrameSize sizes[PT_PLAYER_HEROES + 1];
        const float inner = width > HERO_INDENT ? width - HERO_INDENT : 0;
        for (uint32_t i = 0; i < count; ++i) {
            sizes[i] = FrameMeasureSize(below[i], {inner, MEASURE_HEIGHT});
            total += sizes[i].height;
        }
        if (wanted) {
            *wanted = {width, total};
            return;
        }
        float top = height;
        FrameSetRect(Name(), {0, top - name.height}, {width, name.height});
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
        m_agent = msg->entry[0];
        m_owner = msg->entry[1];
        m_hero = msg->entry[2];
        FrameSendMsg(MakeName(), AGENT_STATUS_MSG_SET_AGENT, Word(m_agent), nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtHero* self = static_cast<CPtHero*>(ctl);
        if (hdr->msgId == PT_ENTRY_MSG_SELECTION)
            self->Highlight((const PtSelection*)param);
        else if (hdr->msgId == PT_HERO_MSG_SET_INDEX)
            self->m_index = (int32_t)(uintptr_t)param;
        else
            return false;
        *answer = 0;
        return true;
    }

protected:
    uint32_t Type() const override { return MEMBER_TYPE_HERO; }
    uint32_t Id() const override { return PtUtilMakeHeroKey(m_owner, m_agent); }

private:
    uint32_t m_agent = 0, m_owner = 0, m_hero = 0;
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
        uint32_t name = MakeName();
        FrameSendMsg(name, AGENT_STATUS_MSG_SET_PLAYER, Word(m_player), nullptr);
        if (!(msg->entry[2] & PARTY_CLI_PLAYER_PRESENT))
            FrameSendMsg(name, AGENT_STATUS_MSG_SET_ACTIVE, Word(0), nullptr);
        for (uint32_t i = 0; const PartyCliHero* hero = PartyCliGetHero(m_party, i); ++i) {
            if (hero->owner == m_player) {
                PartyCliEntryMsg add = {m_party, &hero->agent};
                AddHero(add);
            }
        }
        for (uint32_t id : {UI_MSG_PARTY_HERO_ADDED, UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_PRESENT,
                            UI_MSG_PARTY_PLAYER_ABSENT})
            FrameRegisterMsg(m_frameId, id);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode >= PT_PLAYER_CHILD_HERO_FIRST && n->notifyId == PT_ENTRY_NOTIFY_SELECT) {
            FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, n->param, n->data);
            return;
        }
        CPtEntry::OnNotify(n);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtPlayer* self = static_cast<CPtPlayer*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case PT_ENTRY_MSG_SELECTION: self->Selected((const PtSelection*)param); return true;
        case UI_MSG_PARTY_HERO_ADDED: {
            const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param;
            if (msg && msg->entry && msg->party == self->m_party && msg->entry[1] == self->m_player)
                self->AddHero(*msg);
            return true;
        }
        case UI_MSG_PARTY_HERO_REMOVED: {
            const uint32_t* w = (const uint32_t*)param;
            if (w && w[0] == self->m_party && w[2] == self->m_player)
                self->RemoveHero(w[1]);
            return true;
        }
        case UI_MSG_PARTY_PLAYER_PRESENT:
        case UI_MSG_PARTY_PLAYER_ABSENT: {
            // The label takes the player again when present: active once
            // more, so that its name follows the player again.
            const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param;
            if (!msg || !msg->entry || msg->entry[0] != self->m_player)
                return true;
            const bool present = hdr->msgId == UI_MSG_PARTY_PLAYER_PRESENT;
            FrameSendMsg(self->Name(), AGENT_STATUS_MSG_SET_ACTIVE, Word(present ? 1 : 0), nullptr);
            if (present)
                FrameSendMsg(self->Name(), AGENT_STATUS_MSG_SET_PLAYER, Word(self->m_player), nullptr);
            return true;
        }
        default: return false;
        }
    }
    uint32_t Heroes(uint32_t out[PT_PLAYER_HEROES]) const {
        uint32_t n = 0;
        for (; n < PT_PLAYER_HEROES && m_heroes[n]; ++n)
            out[n] = m_heroes[n];
        return n;
    }

protected:
    uint32_t Type() const override { return MEMBER_TYPE_PLAYER; }
    uint32_t Id() const override { return m_player; }
    uint32_t Below(uint32_t* out, uint32_t max) const override {
        uint32_t n = 0;
        for (uint32_t i = 0; i < PT_PLAYER_HEROES && m_heroes[i] && n < max; ++i)
            if (uint32_t hero = HeroFrame(m_heroes[i]))
                out[n++] = hero;
        return n;
    }

private:
    uint32_t HeroFrame(uint32_t agent) const { return FrameGetChild(m_frameId, agent + PT_PLAYER_CHILD_HERO_FIRST); }

    void Selected(const PtSelection* s) {
        if (!s)
            return;
        if (s->memberType == MEMBER_TYPE_HERO) {
            uint32_t agent = 0;
            PtUtilSplitHeroKey(s->id, nullptr, &agent);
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
        while (slot < PT_PLAYER_HEROES && m_heroes[slot] && m_heroes[slot] != agent)
            ++slot;
        if (slot < PT_PLAYER_HEROES && m_heroes[slot] == agent)
            return;   // a hero that is shown already keeps its entry
        if (slot == PT_PLAYER_HEROES || !PtUtilCanMakeHeroKey(owner, agent)) {
            LogMsg(2, "Party window: hero agent %u of player %u cannot be shown (more than %u heroes or an id "
                      "of 0xFFFF or more): not listed", agent, owner, PT_PLAYER_HEROES);
            return;
        }
        const uint32_t code = agent + PT_PLAYER_CHILD_HERO_FIRST;
        ASSERT(!FrameGetChild(m_frameId, code) && "!FrameGetChild(ThisFrame(), childCode)");
        m_heroes[slot] = agent;
        uint32_t styles = (FrameTestStyles(m_frameId, ROSTER_STYLE_ITEM_MASK) & ROSTER_STYLE_ITEM_MASK) | CHILD_STYLES;
        uint32_t hero = FrameCreate(m_frameId, styles, code, PtHeroProc, &msg, L"Hero");
        FrameSendMsg(hero, PT_HERO_MSG_SET_INDEX, Word(slot), nullptr);
        FrameInvalidateSize(m_frameId);
    }

    void RemoveHero(uint32_t agent) {
        uint32_t slot = 0;
        while (slot < PT_PLAYER_HEROES && m_heroes[slot] != agent)
            ++slot;
        if (slot == PT_PLAYER_HEROES || !agent)
            return;
        if (agent == m_highlighted) {
            m_highlighted = 0;
            m_note = {MEMBER_TYPE_HERO, 0, PtUtilMakeHeroKey(m_player, agent)};
            FrameNotifyParent(m_frameId, PT_ENTRY_NOTIFY_SELECT, (uintptr_t)&m_note, 0);
        }
        FrameDestroy(HeroFrame(agent));
        for (uint32_t i = slot; i + 1 < PT_PLAYER_HEROES; ++i) {
            m_heroes[i] = m_heroes[i + 1];
            if (m_heroes[i])
                FrameSendMsg(HeroFrame(m_heroes[i]), PT_HERO_MSG_SET_INDEX, Word(i), nullptr);
        }
        m_heroes[PT_PLAYER_HEROES - 1] = 0;
        FrameInvalidateSize(m_frameId);
    }

    uint32_t m_party = 0, m_player = 0, m_highlighted = 0;
    uint32_t m_heroes[PT_PLAYER_HEROES] = {};
};

// --- Henchman and team agent ------------------------------------------------------

class CPtAgentEntry : public CPtEntry {
public:
    void OnCreate(void* record) override {
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)CreateParam(record);
        ASSERT(msg && msg->entry && "msg.createParam");
        m_agent = msg->entry[0];
        FrameSendMsg(MakeName(), AGENT_STATUS_MSG_SET_AGENT, Word(m_agent), nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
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

class CPtHenchman : public CPtAgentEntry {
protected:
    uint32_t Type() const override { return MEMBER_TYPE_HENCHMAN; }
};

// A team agent is not selected through the roster: its clicks select the
// agent in the world.
class CPtTeamAgent : public CPtAgentEntry {
public:
    void OnNotify(const FrameNotifyMsg*) override {}

protected:
    uint32_t Type() const override { return MEMBER_TYPE_NONE; }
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
uint32_t PtTeamAgentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtTeamAgent>(hdr, param, result);
}

uint32_t PtPlayerGetHeroes(uint32_t entryFrameId, uint32_t out[PT_PLAYER_HEROES]) {
    CPtPlayer* player = UiCtlFind<CPtPlayer>(entryFrameId);
    return player ? player->Heroes(out) : 0;
}
