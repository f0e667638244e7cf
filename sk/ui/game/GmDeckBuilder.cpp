// The deck builder window and its deck panel.
#include "sk/ui/game/GmDeckBuilder.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliTypes.h"
#include "sk/comm/CommCli.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlMission.h"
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

// Runs the window that picks a character and the panel that lists the skills it can use. The
// window's SetAgent is the hub: the roster's choice goes through it to the attributes, the
// templates menu and the panel, and is then broadcast. The panel refills its skill list from
// GmDeckSkillList whenever the agent, its skills or the sealed-deck options change. The selected
// skill is kept in GmContext, so it outlives the window. A preference flag switches the panel
// between the list with the bar and the descriptions, and both controls lay out in coordinates
// that grow upwards.
constexpr uint32_t STYLE_CHILD = 0x100, STYLE_BAR = 0x11100, STYLE_LIST = 0x1100, STYLE_EMPTY = 0x24100;
constexpr uint32_t STYLE_VIEW = 0x20000, STYLE_HEADER = 0x300 | UICTLGROUPHEADER_STYLE_FIXED;
constexpr uint32_t CHANNEL_NOTICE = 10;
constexpr uint32_t LABEL_COLOR = 0xFFFFEAB8, LABEL_FORMAT = 16, LABEL_TEXT_STYLE = 8;
constexpr uint32_t MOUSE_FLAG_DROP_TARGET = 8;
// The hotKeyIndex of a dragged skill that did not come from a bar slot; DragOver leaves such drags
// alone.
constexpr uint32_t HOT_KEY_FROM_LIST = 8;
constexpr uint32_t LIST_PREF_SEALED = 1;
constexpr uint32_t TEMPLATE_SKILLS = 0;
constexpr uint32_t TEXT_NONE = 3;
constexpr float    GAP_ROSTER = 3.0f, GAP_PANEL = 6.0f, GAP_BOTTOM = 2.0f, GAP_VIEW_OUT = 2.0f, GAP_VIEW = 4.0f;
// MIN_LIST_WIDTH keeps the profession list's width above zero when the label has used up the row.
constexpr float    GAP_MENU = 1.0f, GAP_LABEL = 10.0f, GAP_LIST = 5.0f, MIN_LIST_WIDTH = 0.000001f;

// Null gives an empty string, since building a std::wstring from a null pointer is undefined.
std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

bool IsHero(uint32_t agent) { return agent && CharCliAgentGetHero(agent) != nullptr; }

// The game-view context's saved list state of the agent, or null.
uint32_t* SavedState(uint32_t agent) {
    // The context exists only between its create and destroy, hence the Find variant, which may
    // return null where GmContextGet asserts.
    GmContext* context = GmContextFind();
    if (!context || !agent)
        return nullptr;
    // The controlled character has a slot of its own and is not looked up among the heroes.
    if (agent == CharCliAgentGetControlled())
        return &context->deckSlotPlayer;
    uint32_t cursor = 0;
    // The slot is the hero's place in the enumeration, not its id, so a saved value belongs to the
    // position. Heroes past GM_HERO_SLOTS have no saved state.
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
                                    UI_MSG_ACCOUNT_SKILLS_RESET,      UI_MSG_SEALED_DECK_CHANGED,
                                    UI_MSG_SEALED_DECK_REQUEST,       UI_MSG_PREF_FLAG_CHANGED};

// UI_MSG_SEALED_DECK_REQUEST's record: the options the skill list's
// sealed-deck page accepted.
struct SealedOptions {
    uint32_t seed, size, options[5], anyProfession;
};
// The message parameter is cast straight to this struct, so its layout must stay 1 + 1 + 5 + 1
// words of 4 bytes.
static_assert(sizeof(SealedOptions) == 32, "eight words");

bool DeckMode() { return PrefGetFlag(GM_DECK_PREF_DECK_MODE) != 0; }
bool Outpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

// The skill list panel. It starts with agent 0 and waits for GM_DECK_PANEL_MSG_SET_AGENT; m_agent
// then decides which of the skill messages concern it.
class DeckPanel : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t toggle = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_PANEL_CHILD_TOGGLE, GmDeckToggleBtnProc,
                                      nullptr, L"Mode");
        FrameSetLayer(toggle, 1);
        // The button is checked while the descriptions show, the reverse of the deck mode flag.
        // The preference message below repeats this rule.
        CtlBtnSetChecked(toggle, DeckMode() ? 0 : 1);
        const CtlViewChild page = {0, GmDeckDescPageProc, nullptr};
        FrameCreate(m_frameId, STYLE_VIEW, GM_DECK_PANEL_CHILD_VIEW, UiCtlViewProc, &page, L"Descriptions");
        FrameCreate(m_frameId, STYLE_BAR, GM_DECK_PANEL_CHILD_BAR, GmSkBarProc, nullptr, L"SkillBar");
        uint32_t list = FrameCreate(m_frameId, STYLE_LIST, GM_DECK_PANEL_CHILD_LIST, GmCtlSkillListProc, nullptr,
                                    L"SkillList");
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)LIST_PREF_SEALED, nullptr);
        // In a sealed-deck mission the options are restored from preferences before the first
        // Rebuild, which passes them to GmDeckSkillList. Elsewhere they stay zero until a
        // sealed-deck message sets them.
        if (ConstSealedDeckIsMission(MissionCliGetMission())) {
            m_sealed.seed = PrefGetValue(GM_DECK_PREF_SEALED_SEED);
            m_sealed.size = PrefGetValue(GM_DECK_PREF_SEALED_COUNT);
            for (uint32_t i = 0; i < 5; ++i)
                m_sealed.options[i] = PrefGetFlag(GM_DECK_PREF_SEALED_C0 + i);
            // Seed 0 means that no deck was stored, so there is nothing to announce.
            if (m_sealed.seed)
                CommCliShowMessage(CHANNEL_NOTICE, TextEncodeId(GM_DECK_TEXT_SEALED));
        }
        Rebuild();
        // Outside an outpost a notice is laid over the bar; Arrange gives it exactly the bar's
        // rectangle.
        if (!Outpost() && !Child(GM_DECK_PANEL_CHILD_FIXED)) {
            std::wstring text = Copy(TextEncodeId(MissionCliIsChapterFive() ? GM_DECK_TEXT_FIXED_CHAPTER5
                                                                            : GM_DECK_TEXT_FIXED));
            uint32_t fixed = FrameCreate(m_frameId, STYLE_EMPTY, GM_DECK_PANEL_CHILD_FIXED, UiCtlTextShyProc,
                                         text.c_str(), L"Fixed");
            FrameSubclass(fixed, UiCtlTipProc, 0);
            FrameSetLayer(fixed, 1);
            FrameSendMsg(fixed, UICTLTEXTSHY_MSG_WATCH, (void*)(uintptr_t)GM_DECK_PANEL_CHILD_BAR, nullptr);
        } else if (Outpost()) {
            if (uint32_t fixed = Child(GM_DECK_PANEL_CHILD_FIXED))
                FrameDestroy(fixed);
        }
        // Runs once more after the notice is made, because Rebuild applied the mode before that
        // child existed.
        ShowMode();
        for (uint32_t msg : s_panelMessages)
            FrameRegisterMsg(m_frameId, msg);
    }
    // The list may be destroyed before or after this call. SaveState does nothing once the list is
    // gone, so the list's own destroy notification saves as well.
    void OnDestroy() override { SaveState(); }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_DECK_PANEL_CHILD_TOGGLE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // Only the preference is written here. The button and the children change when
            // UI_MSG_PREF_FLAG_CHANGED comes in, so a change made elsewhere has the same effect.
            PrefSetFlag(GM_DECK_PREF_DECK_MODE, DeckMode() ? 0 : 1);
            return;
        }
        if (n->childCode != GM_DECK_PANEL_CHILD_LIST)
            return;
        switch (n->notifyId) {
        case FRAME_NOTIFY_DESTROYED: SaveState(); break;
        case GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE:
            if (FrameSize* size = (FrameSize*)n->data) {
                uint32_t bar = Child(GM_DECK_PANEL_CHILD_BAR);
                // The drag image takes the size of the bar's icons: the list's size goes in as two
                // floats, the bar may overwrite them, and the result goes back to the list.
                ASSERT(bar && "dragModelDims");
                float dims[2] = {size->width, size->height};
                FrameSendMsg(bar, GM_SK_BAR_MSG_GET_ICON_DIMS, dims, nullptr);
                *size = FrameSize{dims[0], dims[1]};
            }
            break;
        case GM_CTL_SKILL_LIST_NOTIFY_DRAG_ALLOW:
            if (uint32_t* allow = (uint32_t*)n->data)
                if (Outpost())
                    *allow = 1;
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckPanel* self = static_cast<DeckPanel*>(ctl);
        // Usable only for messages that point at a record. For SET_AGENT and SKILL_BAR_CHANGED the
        // parameter is the agent itself and must not be read through.
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_DECK_PANEL_MSG_SET_AGENT: self->SetAgent((uint32_t)(uintptr_t)param); break;
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            // Rebuilds for a hero only; a profession change of the controlled character does not
            // refill the list here.
            if (words && words[0] == self->m_agent && IsHero(self->m_agent))
                self->Rebuild();
            break;
        // Account-wide unlocks concern heroes, while the character's own unlocks concern the
        // controlled agent. The single-skill messages below split the same way, so each panel
        // follows only the source that feeds its agent.
        case UI_MSG_ACCOUNT_SKILLS_RESET:
            if (IsHero(self->m_agent))
                self->Rebuild();
            break;
        case UI_MSG_SKILLS_UNLOCKED_RESET:
            if (self->Controlled())
                self->Rebuild();
            break;
        case UI_MSG_SKILL_BAR_CHANGED:   // the agent
            if (MissionCliIsChapterFive() && (uint32_t)(uintptr_t)param == self->m_agent)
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
                // This message carries the seed alone; the rest is set to a size of 20, all five
                // options on and anyProfession off.
                self->m_sealed = GmDeckSealed{words[0], 20, {1, 1, 1, 1, 1}, 0};
                self->Rebuild();
            }
            break;
        case UI_MSG_SEALED_DECK_REQUEST:
            if (const SealedOptions* o = (const SealedOptions*)param) {
                self->m_sealed = GmDeckSealed{o->seed, o->size, {}, o->anyProfession};
                std::copy(o->options, o->options + 5, self->m_sealed.options);
                self->Rebuild();
            }
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words && words[0] == GM_DECK_PREF_DECK_MODE) {
                CtlBtnSetChecked(self->Child(GM_DECK_PANEL_CHILD_TOGGLE), DeckMode() ? 0 : 1);
                self->ShowMode();
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // With a wanted pointer this is a measuring pass, which accepts the offered size and must
        // not move children.
        if (wanted) {
            *wanted = FrameSize{width, height};
            return;
        }
        FrameRect margins = {0.0f, 0.0f, width, height};
        uint32_t  toggle = Child(GM_DECK_PANEL_CHILD_TOGGLE), bar = Child(GM_DECK_PANEL_CHILD_BAR);
        FrameSize toggleSize = toggle ? FrameMeasureSize(toggle, {width, height}) : FrameSize{0, 0};
        if (bar && FrameIsShown(bar)) {
            // Bounds the bar to the lower half of the panel, so it can take at most height / 2
            // away from the list.
            FrameRect          lower = {0.0f, 0.0f, width, height / 2.0f};
            FrameMarginsParams placed = {};
            FramePlaceInMargins(bar, FRAME_PLACE_CONSUME_V | FRAME_PLACE_CENTER | FRAME_PLACE_BOTTOM, &lower, &placed);
            if (uint32_t fixed = Child(GM_DECK_PANEL_CHILD_FIXED))
                FrameSetRect(fixed, {placed.x, placed.y}, {placed.placedWidth, placed.placedHeight});
            float barTop = placed.y + placed.placedHeight;
            if (toggle)
                FrameSetRect(toggle, {placed.x + (placed.placedWidth - toggleSize.width) / 2.0f, barTop}, toggleSize);
            margins.bottom = barTop;
        }
        uint32_t list = List();
        if (list && FrameIsShown(list)) {
            FrameMarginsShrink(GAP_BOTTOM, FRAME_EDGE_BOTTOM, &margins);
            FrameMarginsParams fill = {};
            FramePlaceInMargins(list, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &fill);
            if (uint32_t empty = Child(GM_DECK_PANEL_CHILD_EMPTY))
                FrameSetRect(empty, {fill.x, fill.y}, {fill.placedWidth, fill.placedHeight});
        } else if (uint32_t empty = Child(GM_DECK_PANEL_CHILD_EMPTY); empty && FrameIsShown(empty)) {
            FrameMarginsShrink(GAP_BOTTOM, FRAME_EDGE_BOTTOM, &margins);
            FrameMarginsParams fill = {};
            FramePlaceInMargins(empty, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &fill);
        }
        uint32_t view = Child(GM_DECK_PANEL_CHILD_VIEW);
        if (view && FrameIsShown(view)) {
            // A negative shrink moves the top edge out by 2. ShowMode has hidden the bar when the
            // view shows, so the toggle is placed at the top instead and the view fills what
            // remains below it.
            FrameMarginsShrink(-GAP_VIEW_OUT, FRAME_EDGE_TOP, &margins);
            FrameMarginsParams top = {};
            if (toggle)
                FramePlaceInMargins(toggle, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, &margins,
                                    &top);
            FrameMarginsShrink(GAP_VIEW, FRAME_EDGE_TOP, &margins);
            FrameMarginsParams fill = {};
            FramePlaceInMargins(view, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &fill);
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
        // Starts zeroed, so having no selection stores 0, which Rebuild takes as nothing to
        // restore.
        SkillListEntry selected = {};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &selected);
        *slot = selected.skillId;
    }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        // Must run before m_agent changes, because SavedState looks up the slot by agent; later it
        // would write the old selection into the new agent's slot.
        SaveState();
        m_agent = agent;
        if (uint32_t view = Child(GM_DECK_PANEL_CHILD_VIEW))
            FrameSendMsg(CtlViewGetPage(view), GM_DECK_DESC_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        // The bar takes a pointer to the agent, whereas the list and the description page take the
        // value itself.
        FrameSendMsg(Child(GM_DECK_PANEL_CHILD_BAR), GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        const wchar_t* name = agent ? CharCliAgentGetName(agent) : nullptr;
        std::wstring   title = name ? Copy(TextEncode(GM_DECK_TEXT_LIST_TITLE, {TextParam(TEXT_PARAM_CODED1, name)}))
                                    : Copy(TextEncodeId(TEXT_NONE));
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SET_CAPTION, (void*)title.c_str(), nullptr);
        // Last, so the list already has its new agent and caption when it is filled.
        Rebuild();
    }

    void Add(uint32_t skill) {
        // The unlocked skill is first turned into the one the list shows for it. A result of 0 or
        // one outside the skill table is dropped.
        SkillListEntry entry = {GmDeckListedSkill(GmDeckSourcesDefault(), skill, GmDeckSourcesDefault().linkedMission()),
                                0};
        if (!entry.skillId || entry.skillId >= CONST_SKILLS)
            return;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, &entry, nullptr);
        UpdateEmpty();
    }

    // Clears and refills the whole list. The saved skill is selected only after every entry is in,
    // since before that there would be no entry to select; the selection restored is the one
    // SaveState last stored.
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

    // Keeps the notice existing exactly while the list is empty. ShowMode reads that existence as
    // its empty flag, so the notice has to be created or destroyed before it is called.
    void UpdateEmpty() {
        uint32_t empty = 0;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
        uint32_t notice = Child(GM_DECK_PANEL_CHILD_EMPTY);
        if (empty && !notice) {
            std::wstring text = Copy(TextEncodeId(GM_DECK_TEXT_EMPTY));
            uint32_t     made = FrameCreate(m_frameId, STYLE_EMPTY, GM_DECK_PANEL_CHILD_EMPTY, CtlTextProc,
                                            text.c_str(), L"Empty");
            FrameSubclass(made, UiCtlTipProc, 0);
            FrameSetLayer(made, 1);
        } else if (!empty && notice) {
            FrameDestroy(notice);
        }
        ShowMode();
    }

    // Deck mode: the bar, the notices and the list (unless it is empty);
    // otherwise the descriptions. The toggle always shows.
    void ShowMode() {
        bool deck = DeckMode();
        bool empty = Child(GM_DECK_PANEL_CHILD_EMPTY) != 0;
        FrameShow(Child(GM_DECK_PANEL_CHILD_VIEW), !deck);
        for (uint32_t code : {(uint32_t)GM_DECK_PANEL_CHILD_FIXED, (uint32_t)GM_DECK_PANEL_CHILD_BAR,
                              (uint32_t)GM_DECK_PANEL_CHILD_EMPTY})
            if (uint32_t child = Child(code))
                FrameShow(child, deck);
        FrameShow(List(), deck && !empty);
        FrameShow(Child(GM_DECK_PANEL_CHILD_TOGGLE), true);
        // What is visible decides the layout, so each switch asks for a new one.
        FrameInvalidateSize(m_frameId);
    }

    uint32_t     m_agent = 0;
    GmDeckSealed m_sealed = {};
};

// --- The window ----------------------------------------------------------------------------

const uint32_t s_windowMessages[] = {UI_MSG_PROFESSION_SECONDARY_CHANGED, UI_MSG_AGENT_PROFESSIONS_CHANGED,
                                     UI_MSG_DECK_BUILDER_GET_AGENT};

// The outer window. It owns the choice of agent and hands it to its children; the skills
// themselves are left to the panel.
class DeckBuilder : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        // Optional: a pointer to the agent to open with.
        const uint32_t* agent = (const uint32_t*)CreateParam(record);
        FrameSetMouseFlags(m_frameId, MOUSE_FLAG_DROP_TARGET, 0);
        uint32_t attrib = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_ATTRIB, GmDeckAttribPanelProc, nullptr,
                                      L"Attributes");
        FrameSubclass(attrib, UiCtlBorderProc, 0);
        FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_PROFESSION, UiCtlDropListProc, nullptr, L"Secondary");
        uint32_t menu = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_TEMPLATES, TemplatesStorageMenuProc,
                                    nullptr, L"Templates");
        FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT, (void*)(uintptr_t)TEMPLATE_SKILLS, nullptr);
        FrameCreate(m_frameId, STYLE_HEADER, GM_DECK_CHILD_HEADER, UiCtlGroupHeaderProc, nullptr, L"Header");
        std::wstring label = Copy(TextEncodeId(GM_DECK_TEXT_LABEL));
        uint32_t     text = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_LABEL, CtlTextProc, label.c_str(),
                                        L"Label");
        CtlTextSetColor(text, LABEL_COLOR);
        CtlTextSetFormat(text, LABEL_FORMAT);
        FrameSetTextStyle(text, LABEL_TEXT_STYLE);
        uint32_t roster = FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_ROSTER, GmPosseRosterProc, nullptr,
                                      L"Roster");
        FrameCreate(m_frameId, STYLE_CHILD, GM_DECK_CHILD_PANEL, GmDeckPanelProc, nullptr, L"Deck");
        // In chapter five only the deck panel stays visible. The other children still exist, so
        // the code that sends them messages needs no special case; layout skips them through
        // Shown.
        if (MissionCliIsChapterFive())
            for (uint32_t code : {(uint32_t)GM_DECK_CHILD_ATTRIB, (uint32_t)GM_DECK_CHILD_PROFESSION,
                                  (uint32_t)GM_DECK_CHILD_HEADER, (uint32_t)GM_DECK_CHILD_LABEL,
                                  (uint32_t)GM_DECK_CHILD_ROSTER, (uint32_t)GM_DECK_CHILD_TEMPLATES})
                FrameShow(Child(code), false);
        if (agent && *agent)
            FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void*)(uintptr_t)*agent, nullptr);
        uint32_t chosen = 0;
        // The roster's answer decides, not the requested agent: the request is only passed on, and
        // the roster may have a choice of its own when none was given.
        FrameSendMsg(roster, GM_POSSE_MSG_GET_AGENT, nullptr, &chosen);
        SetAgent(chosen);
        // Cleared only if the attributes really show, which they do not in chapter five.
        if (FrameIsShown(attrib))
            PrefSetFlag(GM_DECK_PREF_ATTRIB_SEEN, 0);
        for (uint32_t msg : s_windowMessages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override {
        // Agent 0 tells listeners that the window no longer has a character.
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
        else if (n->childCode == GM_DECK_CHILD_LABEL && n->notifyId == CTLTEXT_NOTIFY_TEXT_READY)
            FrameInvalidateSize(m_frameId);   // the row measures the label's decoded text
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckBuilder* self = static_cast<DeckBuilder*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_OVER:
            self->DragOver((const FrameDragTargetMsg*)param);
            // Returns false even though the drop may have been accepted, so the message is not
            // reported as handled, unlike the cases below.
            return false;
        case UI_MSG_DECK_BUILDER_GET_AGENT:
            if (param)
                *(uint32_t*)param = self->m_agent;
            break;
        case UI_MSG_PROFESSION_SECONDARY_CHANGED:
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            // A null parameter refreshes whoever is shown; otherwise the first word names the
            // agent and others are ignored.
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
        FrameRect          margins = {0.0f, 0.0f, width, height};
        FrameMarginsParams p = {};
        // Every part placed with these flags takes the full width and uses up its height, so the
        // order of the calls below is the order from top to bottom. Hidden parts are skipped
        // together with their gap.
        const uint32_t     top = FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V;
        if (Shown(GM_DECK_CHILD_ROSTER)) {
            FramePlaceInMargins(Child(GM_DECK_CHILD_ROSTER), top, &margins, &p);
            FrameMarginsShrink(GAP_ROSTER, FRAME_EDGE_TOP, &margins);
        }
        if (Shown(GM_DECK_CHILD_HEADER))
            FramePlaceInMargins(Child(GM_DECK_CHILD_HEADER), top, &margins, &p);
        PlaceChoiceRow(&margins);
        if (Shown(GM_DECK_CHILD_ATTRIB)) {
            FramePlaceInMargins(Child(GM_DECK_CHILD_ATTRIB), top, &margins, &p);
            FrameMarginsShrink(GAP_PANEL, FRAME_EDGE_TOP, &margins);
        }
        // Goes last because it fills whatever height the parts above have left.
        FramePlaceInMargins(Child(GM_DECK_CHILD_PANEL), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &p);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     Shown(uint32_t code) const { return Child(code) && FrameIsShown(Child(code)); }

    // One row of the templates' menu, the label and the profession list,
    // each centred in the tallest one's height: the menu at x 1, the label
    // 10 after it, the list 5 after the label taking the rest of the width.
    void PlaceChoiceRow(FrameRect* margins) {
        const uint32_t codes[3] = {GM_DECK_CHILD_TEMPLATES, GM_DECK_CHILD_LABEL, GM_DECK_CHILD_PROFESSION};
        FrameSize      sizes[3] = {};
        float          row = 0.0f, width = margins->right - margins->left;
        for (uint32_t i = 0; i < 3; ++i) {
            if (Shown(codes[i]))
                sizes[i] = FrameMeasureSize(Child(codes[i]), {width, margins->top - margins->bottom});
            // A hidden item keeps size zero and so does not add to the row's height.
            row = std::max(row, sizes[i].height);
        }
        // With nothing to show, the margins stay untouched and the next part moves up.
        if (row <= 0.0f)
            return;
        float x = margins->left + GAP_MENU;
        for (uint32_t i = 0; i < 3; ++i) {
            if (!Shown(codes[i]))
                continue;
            // Only the list stretches; its measured width is replaced by what is left after the
            // menu and the label.
            if (i == 2)
                sizes[i].width = std::max(margins->right - x, MIN_LIST_WIDTH);
            // With the top at 400, a row of 24 and an item 16 high, y is 376 + 4 = 380, which
            // leaves 4 above and below.
            FrameSetRect(Child(codes[i]), {x, margins->top - row + (row - sizes[i].height) / 2.0f}, sizes[i]);
            x += sizes[i].width + (i == 0 ? GAP_LABEL : GAP_LIST);
        }
        FrameMarginsShrink(row, FRAME_EDGE_TOP, margins);
    }

    // A skill taken off a bar slot and dragged over the window goes off
    // the bar in an outpost.
    void DragOver(const FrameDragTargetMsg* drag) const {
        if (!drag || drag->type != MOUSE_OP_DRAG_SKILL || !drag->data || !drag->accept)
            return;
        const GmSkDragRecord* skill = (const GmSkDragRecord*)drag->data;
        // In every other case accept is left as it was, so another handler's answer stands.
        if (skill->hotKeyIndex != HOT_KEY_FROM_LIST && Outpost())
            *drag->accept = GM_SK_DROP_DISCARD;
    }

    void SetAgent(uint32_t agent) {
        // m_agent starts at 0, so without m_titled a first call with agent 0 would return here and
        // leave the window with no title and no broadcast.
        if (agent == m_agent && m_titled)
            return;
        m_agent = agent;
        m_titled = true;
        FrameSendMsg(Child(GM_DECK_CHILD_ATTRIB), GM_DECK_ATTRIB_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(Child(GM_DECK_CHILD_PANEL), GM_DECK_PANEL_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(Child(GM_DECK_CHILD_TEMPLATES), GM_TEMPLATES_MENU_MSG_SET_AGENT, (void*)(uintptr_t)agent,
                     nullptr);
        FillProfessions();
        uint32_t     titleText = MissionCliIsChapterFive() ? GM_DECK_TEXT_TITLE_CHAPTER5 : GM_DECK_TEXT_TITLE;
        std::wstring title = Copy(TextEncodeId(titleText));
        const wchar_t* name = agent ? CharCliAgentGetName(agent) : nullptr;
        // The name is added only while the roster shows. The plain title is copied first because
        // it becomes a parameter of the longer text.
        if (name && FrameIsShown(Child(GM_DECK_CHILD_ROSTER)))
            title = Copy(TextEncode(GM_DECK_TEXT_TITLE_AGENT,
                                    {TextParam(TEXT_PARAM_CODED1, title.c_str()), TextParam(TEXT_PARAM_CODED1 + 1, name)}));
        FrameSetTitle(m_frameId, title.c_str());
        // Sent after the children have the new agent, so a listener that asks back finds them up
        // to date.
        FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &agent, nullptr);
    }

    void FillProfessions() {
        uint32_t list = Child(GM_DECK_CHILD_PROFESSION);
        CtlDropListClear(list);
        if (m_agent) {
            uint32_t primary = CharCliAgentGetProfessionPrimary(m_agent);
            uint32_t secondary = CharCliAgentGetProfessionSecondary(m_agent);
            const CharClient::Profession* prof = CharCliProfessionFind(m_agent);
            // Heroes may take any profession, others only those in their secondaryBits. Without a
            // profession record the mask is 0, leaving just the current secondary.
            uint32_t available = IsHero(m_agent) ? GM_DECK_PROFESSION_MASK_ALL : (prof ? prof->secondaryBits : 0);
            std::wstring primaryName = Copy(primary ? TextEncodeId(ConstCharGetProfessionName(primary))
                                                    : TextEncodeId(TEXT_NONE));
            const CharClient::HeroActive* hero = CharCliAgentGetHero(m_agent);   // its entries carry its mark
            for (uint32_t p : GmDeckProfessionChoices(primary, secondary, available)) {
                // Choice 0, no secondary, is shown as the primary's name alone.
                std::wstring text = p ? Copy(TextEncode(GM_DECK_TEXT_PROFESSIONS,
                                                        {TextParam(TEXT_PARAM_CODED1, primaryName.c_str()),
                                                         TextParam(TEXT_PARAM_CODED1 + 1,
                                                                   TextEncodeId(ConstCharGetProfessionName(p)))}))
                                      : primaryName;
                if (hero)
                    text = Copy(TextEncodeAppendId(text.c_str(), CharCliHeroTestFlag(hero->hero) ? GM_DECK_TEXT_HERO_ON
                                                                                                 : GM_DECK_TEXT_HERO_OFF));
                // The profession number is stored as the item's data, because the list's positions
                // skip professions that are not available.
                CtlDropListAddItem(list, text.c_str(), p);
            }
            UiDropListSelectData(list, secondary);
        }
        // Can be changed only in an outpost, and only if there is something besides the current
        // choice.
        FrameEnable(list, Outpost() && CtlDropListGetCount(list) > 1);
    }

    void ChooseProfession(uint32_t index) {
        uint32_t list = Child(GM_DECK_CHILD_PROFESSION);
        // The notification carries a position, which is checked against the list before its data
        // is read.
        if (!m_agent || index >= CtlDropListGetCount(list))
            return;
        uint32_t p = CtlDropListGetItemData(list, index);
        // Choosing the current secondary again sends no request, so reselecting it after a refill
        // does no harm.
        if (p != CharCliAgentGetProfessionSecondary(m_agent))
            CharCliTemplateRequest(m_agent, p);
    }

    uint32_t m_agent = 0;
    bool     m_titled = false;
};

}  // namespace

// Returns ascending numbers, each at most once. The current secondary is always kept if it is in
// range, so the list can select it, while 0 is offered only when it is the current one. With
// primary 1 and mask 42 (bits 1, 3 and 5), secondary 5 gives {3, 5} and secondary 0 gives {0, 3,
// 5}; 1 is left out as the primary.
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
