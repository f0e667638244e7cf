// The deck builder window and its deck panel.
#include "sk/ui/game/GmDeckBuilder.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmDeckSkills.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmPosseRoster.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t STYLE_CHILD = 0x100, STYLE_BAR = 0x11100, STYLE_LIST = 0x1100, STYLE_EMPTY = 0x24100;
constexpr uint32_t LIST_PREF_SEALED = 1;
constexpr uint32_t TEMPLATE_SKILLS = 0;
constexpr uint32_t TEXT_NONE = 3;
constexpr float    GAP_ROSTER = 3.0f, GAP_PANEL = 6.0f, GAP_BOTTOM = 2.0f;

std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

bool IsHero(uint32_t agent) { return agent && CharCliAgentGetHero(agent) != nullptr; }

// The game-view context's saved list state of the agent, or null.
uint32_t* SavedState(uint32_t agent) {
    GmContext* context = GmContextFind();
    if (!context || !agent)
        return nullptr;
    if (agent == CharCliAgentGetControlled())
        return &context->deckSlotPlayer;
    uint32_t cursor = 0;
    for (uint32_t slot = 0; slot < GM_HERO_SLOTS; ++slot) {
        const CharClient::HeroData* hero = CharCliHeroEnum(&cursor);
        if (!hero)
            break;
        if (hero->agent == agent)
            return &context->deckSlotHeroes[slot];
    }
    return nullptr;
}

// --- Deck panel ----------------------------------------------------------------------------

const uint32_t s_panelMessages[] = {UI_MSG_AGENT_PROFESSIONS_CHANGED, UI_MSG_SKILL_UNLOCKED,
                                    UI_MSG_ACCOUNT_SKILL_UNLOCKED,    UI_MSG_SKILL_BAR_CHANGED,
                                    UI_MSG_SKILLS_UNLOCKED_RESET,     UI_MSG_SKILL_REMOVED,
                                    UI_MSG_ACCOUNT_SKILLS_RESET,      UI_MSG_SEALED_DECK_CHANGED};

class DeckPanel : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, STYLE_BAR, GM_DECK_PANEL_CHILD_BAR, GmSkBarProc, nullptr, L"SkillBar");
        uint32_t list = FrameCreate(m_frameId, STYLE_LIST, GM_DECK_PANEL_CHILD_LIST, GmCtlSkillListProc, nullptr,
                                    L"SkillList");
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)LIST_PREF_SEALED, nullptr);
        if (ConstSealedDeckIsMission(MissionCliGetMission())) {
            m_sealed.seed = PrefGetValue(GM_DECK_PREF_SEALED_SEED);
            m_sealed.size = PrefGetValue(GM_DECK_PREF_SEALED_COUNT);
            for (uint32_t i = 0; i < 5; ++i)
                m_sealed.options[i] = PrefGetFlag(GM_DECK_PREF_SEALED_C0 + i);
        }
        Rebuild();
        for (uint32_t msg : s_panelMessages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override { SaveState(); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckPanel* self = static_cast<DeckPanel*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_DECK_PANEL_MSG_SET_AGENT: self->SetAgent((uint32_t)(uintptr_t)param); break;
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
        case UI_MSG_ACCOUNT_SKILLS_RESET:
            if (IsHero(self->m_agent))
                self->Rebuild();
            break;
        case UI_MSG_SKILLS_UNLOCKED_RESET:
            if (self->Controlled())
                self->Rebuild();
            break;
        case UI_MSG_SKILL_BAR_CHANGED:
            if (MissionCliIsChapterFive())
                self->Rebuild();
            break;
        case UI_MSG_SKILL_UNLOCKED:
            if (words && self->Controlled())
                self->Add(words[0]);
            break;
        case UI_MSG_ACCOUNT_SKILL_UNLOCKED:
            if (words && IsHero(self->m_agent))
                self->Add(words[0]);
            break;
        case UI_MSG_SKILL_REMOVED:
            if (words && self->Controlled())
                FrameSendMsg(self->List(), GM_CTL_SKILL_LIST_MSG_REMOVE, (void*)(uintptr_t)words[0], nullptr);
            break;
        case UI_MSG_SEALED_DECK_CHANGED:
            if (words) {
                self->m_sealed = GmDeckSealed{words[0], 20, {1, 1, 1, 1, 1}, 0};
                self->Rebuild();
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = FrameSize{width, height};
            return;
        }
        FrameRect margins = {0.0f, 0.0f, width, height};
        FrameRect lower = {0.0f, 0.0f, width, height / 2.0f};
        FrameMarginsParams bar = {};
        FramePlaceInMargins(Child(GM_DECK_PANEL_CHILD_BAR),
                            FRAME_PLACE_CONSUME_V | FRAME_PLACE_CENTER | FRAME_PLACE_BOTTOM, &lower, &bar);
        margins.bottom = bar.y + bar.placedHeight;
        FrameMarginsShrink(GAP_BOTTOM, FRAME_EDGE_BOTTOM, &margins);
        FrameMarginsParams fill = {};
        for (uint32_t code : {(uint32_t)GM_DECK_PANEL_CHILD_LIST, (uint32_t)GM_DECK_PANEL_CHILD_EMPTY}) {
            FrameRect rest = margins;
            if (uint32_t child = Child(code))
                FramePlaceInMargins(child, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &rest, &fill);
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(GM_DECK_PANEL_CHILD_LIST); }
    bool     Controlled() const { return m_agent && m_agent == CharCliAgentGetControlled(); }

    void SaveState() {
        uint32_t* slot = SavedState(m_agent);
        if (!slot || !List())
            return;
        SkillListEntry selected = {};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &selected);
        *slot = selected.skillId;
    }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        SaveState();
        m_agent = agent;
        FrameSendMsg(Child(GM_DECK_PANEL_CHILD_BAR), GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        const wchar_t* name = agent ? CharCliAgentGetName(agent) : nullptr;
        std::wstring   title = name ? Copy(TextEncode(GM_DECK_TEXT_LIST_TITLE, {TextParam(TEXT_PARAM_CODED1, name)}))
                                    : Copy(TextEncodeId(TEXT_NONE));
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SET_CAPTION, (void*)title.c_str(), nullptr);
        Rebuild();
    }

    void Add(uint32_t skill) {
        SkillListEntry entry = {GmDeckListedSkill(GmDeckSourcesDefault(), skill, GmDeckSourcesDefault().linkedMission()),
                                0};
        if (!entry.skillId || entry.skillId >= CONST_SKILLS)
            return;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, &entry, nullptr);
        UpdateEmpty();
    }

    void Rebuild() {
        uint32_t list = List();
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
        for (uint32_t skill : GmDeckSkillList(GmDeckSourcesDefault(), m_agent, m_sealed)) {
            SkillListEntry entry = {skill, 0};
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, &entry, nullptr);
        }
        UpdateEmpty();
        if (uint32_t* slot = SavedState(m_agent))
            if (*slot)
                FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)*slot, nullptr);
    }

    void UpdateEmpty() {
        uint32_t empty = 0;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
        uint32_t notice = Child(GM_DECK_PANEL_CHILD_EMPTY);
        if (empty && !notice) {
            std::wstring text = Copy(TextEncodeId(GM_DECK_TEXT_EMPTY));
            FrameCreate(m_frameId, STYLE_EMPTY, GM_DECK_PANEL_CHILD_EMPTY, CtlTextProc, text.c_str(), L"Empty");
        } else if (!empty && notice) {
            FrameDestroy(notice);
        }
        FrameShow(List(), !empty);
        FrameInvalidateSize(m_frameId);
    }

    uint32_t     m_agent = 0;
    GmDeckSealed m_sealed = {};
};

// --- The window ----------------------------------------------------------------------------

const uint32_t s_windowMessages[] = {UI_MSG_PROFESSION_SECONDARY_CHANGED, UI_MSG_AGENT_PROFESSIONS_CHANGED,
                                     UI_MSG_DECK_BUILDER_GET_AGENT};

class DeckBuilder : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const uint32_t* agent = (const uint32_t*)CreateParam(record);
        FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_PROFESSION, UiCtlDropListProc, nullptr, L"Secondary");
        uint32_t menu = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_TEMPLATES, TemplatesStorageMenuProc,
                                    nullptr, L"Templates");
        FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT, (void*)(uintptr_t)TEMPLATE_SKILLS, nullptr);
        uint32_t roster = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_ROSTER, GmPosseRosterProc, nullptr,
                                      L"Roster");
        FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_PANEL, GmDeckPanelProc, nullptr, L"Deck");
        if (MissionCliIsChapterFive())
            for (uint32_t code : {(uint32_t)GM_DECK_CHILD_PROFESSION, (uint32_t)GM_DECK_CHILD_TEMPLATES,
                                  (uint32_t)GM_DECK_CHILD_ROSTER})
                FrameShow(Child(code), false);
        if (agent && *agent)
            FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)*agent, nullptr);
        uint32_t chosen = 0;
        FrameSendMsg(roster, GM_POSSE_MSG_GET_AGENT, nullptr, &chosen);
        SetAgent(chosen);
        for (uint32_t msg : s_windowMessages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override {
        uint32_t none = 0;
        FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &none, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_DECK_CHILD_ROSTER && n->notifyId == GM_POSSE_NOTIFY_SELECTED)
            SetAgent((uint32_t)n->param);
        else if (n->childCode == GM_DECK_CHILD_PROFESSION && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
            ChooseProfession((uint32_t)n->param);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckBuilder* self = static_cast<DeckBuilder*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_DECK_BUILDER_GET_AGENT:
            if (param)
                *(uint32_t*)param = self->m_agent;
            break;
        case UI_MSG_PROFESSION_SECONDARY_CHANGED:
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            if (!param || *(const uint32_t*)param == self->m_agent)
                self->FillProfessions();
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = FrameSize{std::max(width, 380.0f), std::max(height, 420.0f)};
            return;
        }
        FrameRect margins = {0.0f, 0.0f, width, height};
        FrameMarginsParams p = {};
        uint32_t top = FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V;
        if (FrameIsShown(Child(GM_DECK_CHILD_ROSTER))) {
            FramePlaceInMargins(Child(GM_DECK_CHILD_ROSTER), top, &margins, &p);
            FrameMarginsShrink(GAP_ROSTER, FRAME_EDGE_TOP, &margins);
        }
        if (FrameIsShown(Child(GM_DECK_CHILD_PROFESSION))) {
            FramePlaceInMargins(Child(GM_DECK_CHILD_PROFESSION), top, &margins, &p);
            FrameMarginsShrink(GAP_PANEL, FRAME_EDGE_TOP, &margins);
        }
        FramePlaceInMargins(Child(GM_DECK_CHILD_PANEL), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &p);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent && m_titled)
            return;
        m_agent = agent;
        m_titled = true;
        FrameSendMsg(Child(GM_DECK_CHILD_PANEL), GM_DECK_PANEL_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(Child(GM_DECK_CHILD_TEMPLATES), GM_TEMPLATES_MENU_MSG_SET_AGENT, (void*)(uintptr_t)agent,
                     nullptr);
        FillProfessions();
        uint32_t     titleText = MissionCliIsChapterFive() ? GM_DECK_TEXT_TITLE_CHAPTER5 : GM_DECK_TEXT_TITLE;
        std::wstring title = Copy(TextEncodeId(titleText));
        const wchar_t* name = agent ? CharCliAgentGetName(agent) : nullptr;
        if (name && FrameIsShown(Child(GM_DECK_CHILD_ROSTER)))
            title = Copy(TextEncode(GM_DECK_TEXT_TITLE_AGENT,
                                    {TextParam(TEXT_PARAM_CODED1, title.c_str()), TextParam(TEXT_PARAM_CODED1 + 1, name)}));
        FrameSetTitle(m_frameId, title.c_str());
        FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &agent, nullptr);
    }

    void FillProfessions() {
        uint32_t list = Child(GM_DECK_CHILD_PROFESSION);
        CtlDropListClear(list);
        if (m_agent) {
            uint32_t primary = CharCliAgentGetProfessionPrimary(m_agent);
            uint32_t secondary = CharCliAgentGetProfessionSecondary(m_agent);
            const CharClient::Profession* prof = CharCliProfessionFind(m_agent);
            uint32_t available = IsHero(m_agent) ? GM_DECK_PROFESSION_MASK_ALL : (prof ? prof->secondaryBits : 0);
            std::wstring primaryName = Copy(primary ? TextEncodeId(ConstCharGetProfessionName(primary))
                                                    : TextEncodeId(TEXT_NONE));
            for (uint32_t p : GmDeckProfessionChoices(primary, secondary, available)) {
                std::wstring text = p ? Copy(TextEncode(GM_DECK_TEXT_PROFESSIONS,
                                                        {TextParam(TEXT_PARAM_CODED1, primaryName.c_str()),
                                                         TextParam(TEXT_PARAM_CODED1 + 1,
                                                                   TextEncodeId(ConstCharGetProfessionName(p)))}))
                                      : primaryName;
                CtlDropListAddItem(list, text.c_str(), p);
            }
            UiDropListSelectData(list, secondary);
        }
        FrameEnable(list, MissionCliGetMap() == MISSION_MAP_OUTPOST && CtlDropListGetCount(list) > 1);
    }

    void ChooseProfession(uint32_t index) {
        uint32_t list = Child(GM_DECK_CHILD_PROFESSION);
        if (!m_agent || index >= CtlDropListGetCount(list))
            return;
        uint32_t p = CtlDropListGetItemData(list, index);
        if (p != CharCliAgentGetProfessionSecondary(m_agent))
            CharCliTemplateRequest(m_agent, p);
    }

    uint32_t m_agent = 0;
    bool     m_titled = false;
};

}  // namespace

std::vector<uint32_t> GmDeckProfessionChoices(uint32_t primary, uint32_t secondary, uint32_t availableMask) {
    std::vector<uint32_t> out;
    for (uint32_t p = 0; p < GM_DECK_PROFESSIONS; ++p) {
        if (p == secondary || (p != 0 && p != primary && (availableMask & (1u << p))))
            out.push_back(p);
    }
    return out;
}

uint32_t GmDeckBuilderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DeckBuilder>(hdr, param, result);
}
uint32_t GmDeckPanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DeckPanel>(hdr, param, result);
}
