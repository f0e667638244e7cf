// The skill list control: the groups of one agent's skills under the
// player's sort method, the sort, view and sealed-deck buttons, the card of
// the selected skill and the caption; the groups' expanded states come from
// the skill list context.
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <list>
#include <vector>

namespace {

// Shows one agent's skills as a list of groups and keeps the buttons, the card and the caption
// around it in step. The host drives it through ClassMsg; an added entry goes by way of AddChecked
// to Add, which asks the grouping strategy for the skill's key and finds or makes that group. Sort
// and view clicks only write preferences and a group toggle only changes SkillListContext; the
// control alters itself when the matching UI message arrives. Group notes travel the other way,
// through OnNotify and GroupNote to the card and the host. OnCreate has to set a strategy before a
// skill can be added.
enum : uint32_t {
    CHILD_GROUPS = 0,
    CHILD_SEALED = 1,
    CHILD_SORT   = 2,
    CHILD_VIEW   = 3,
    CHILD_CARD   = 4,
    CHILD_CAPTION = 5,
};
// With NO_CARD_STYLE on the control's own frame no card is made, and Add hands the style on to the
// groups it creates.
constexpr uint32_t NO_CARD_STYLE = 4096, GROUPS_STYLES = 0x20000, PAGE_STYLES = 0x8000, BUTTON_STYLES = 0x100,
                   CAPTION_STYLES = 0x80100;
constexpr int32_t  CAPTION_TEXT_STYLE = 8, VIEW_STEP = 64;
// A flag's number, read with PrefGetFlag; the preferences on the next line are values and go
// through PrefGetValue.
constexpr uint32_t PREF_FLAG_ATTRIBUTES = 53;
constexpr uint32_t PREF_RARITY = 16, PREF_SORT = 17, PREF_VIEW = 18;
// Seed and count are values, but PREF_SEALED_C0 is the first of five flags in a row, 73 to 77.
constexpr uint32_t PREF_SEALED_SEED = 34, PREF_SEALED_COUNT = 35, PREF_SEALED_C0 = 73, SEALED_FLAGS = 5;
// Bits of m_refreshFlags: they select which preference changes make the list refresh.
constexpr uint32_t REFRESH_ON_FLAG_53 = 0x1, REFRESH_ON_RARITY = 0x2;
constexpr uint32_t PLACE_BUTTON = 0x98, PLACE_CAPTION = 0x14, PLACE_CARD = 0x121, PLACE_GROUPS = 0x60;
// LayOut keeps the card only while the card, a gap of 3 and at least GROUPS_MIN for the groups fit
// below the buttons: 145 + 3 + 60 = 208 units.
constexpr float    CARD_HEIGHT = 145, GROUPS_MIN = 60;

// UI_MSG_SEALED_DECK_REQUEST's record.
struct SealedDeckRequest {
    // The flags keep the order of their preferences, flags[0] being 73; choice is the value the
    // sealed-deck menu reported.
    uint32_t seed, count, flags[SEALED_FLAGS], choice;
};
// The broadcast passes a bare pointer, so receivers depend on this layout: 2 + 5 + 1 words of 4
// bytes are 32.
static_assert(sizeof(SealedDeckRequest) == 32, "eight words");

// The groups own the listed entries; this class holds only what decides their grouping and look,
// and asks the groups for the rest by message.
class GmCtlSkillList : public CUiCtl {
public:
    // Part of the context's key and an input of the grouping strategy, so a change has to go
    // through SetAgent.
    uint32_t                  m_agent        = 0;
    // All bits set: until the host narrows them, both preference triggers are on.
    uint32_t                  m_refreshFlags = 0xFFFFFFFF;
    // Null until OnCreate's SetSortMethod; KeyOf and CopyCount assert on it.
    SkillListStrategy         m_groupingStrategy = nullptr;
    // Entries not yet in a group. Remove, CopyCount and the empty test look here as well as in the
    // groups.
    std::list<SkillListEntry> m_queue;
    uint32_t                  m_prefType   = GM_CTL_SKILL_LIST_PREF_NONE;
    // Starts one past the last method, so the first SetSortMethod never counts as unchanged and
    // always installs a strategy.
    uint32_t                  m_sortMethod = SKILL_LIST_SORT_METHODS;
    uint32_t                  m_viewMode   = SKILL_LIST_VIEW_NONE;

    // The order matters: the children come first, because SetSortMethod and SetViewMode send to
    // the buttons and walk the groups, and the messages are registered once the control's state is
    // complete.
    void OnCreate(void*) override {
        // The groups child is a scrolling view; this record names the frame list that becomes its
        // page.
        const CtlViewChild page = {PAGE_STYLES, CtlFrameListSelectProc, nullptr};
        if (uint32_t groups = FrameCreate(m_frameId, GROUPS_STYLES, CHILD_GROUPS, UiCtlViewProc, &page, nullptr)) {
            FrameSendMsg(groups, CTL_VIEW_MSG_SET_STEP, (void*)(uintptr_t)VIEW_STEP, nullptr);
            // Set while the list is still empty, so that the first group already finds its order
            // function.
            CtlFrameListSetSortFunc(groups, SkillListGroupCompare);
            FrameSubclass(groups, UiCtlPanelProc, 0);
        }
        // Outside a sealed-deck mission this child does not exist, and LayOut skips it.
        if (ConstSealedDeckIsMission(MissionCliGetMission()))
            if (uint32_t sealed = FrameCreate(m_frameId, BUTTON_STYLES, CHILD_SEALED, GmCtlSkillListMenuProc, nullptr,
                                              nullptr))
                FrameSendMsg(sealed, GM_CTL_SKILL_LIST_MENU_MSG_SET_SEALED, nullptr, nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_SORT, GmCtlSkillListMenuProc, nullptr, nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_VIEW, GmCtlSkillListMenuProc, nullptr, nullptr);
        if (!FrameTestStyles(m_frameId, NO_CARD_STYLE))
            FrameCreate(m_frameId, 0, CHILD_CARD, GmCtlSkillCardProc, nullptr, nullptr);
        if (uint32_t caption = FrameCreate(m_frameId, CAPTION_STYLES, CHILD_CAPTION, CtlTextProc, nullptr, nullptr))
            FrameSetTextStyle(caption, CAPTION_TEXT_STYLE);
        // Stored values are range checked first, because both setters assert on a value past their
        // range.
        SetSortMethod(CheckedPref(PREF_SORT, PrefGetValue(PREF_SORT), SKILL_LIST_SORT_METHODS));
        SetViewMode(CheckedPref(PREF_VIEW, PrefGetValue(PREF_VIEW), SKILL_LIST_VIEW_MODES));
        for (uint32_t msg : {UI_MSG_AGENT_SKILLBAR_CHANGED, UI_MSG_AGENT_PROFESSIONS_CHANGED, UI_MSG_PREF_FLAG_CHANGED,
                             UI_MSG_PREF_VALUE_CHANGED, UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnDestroy() override { m_queue.clear(); }

    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case CHILD_GROUPS:
            // A group's note arrives wrapped in the frame list's own record, which carries the
            // group's key as itemCode.
            if (note->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && note->param)
                GroupNote(*(const CtlFrameListNotify*)note->param);
            break;
        case CHILD_SEALED:
            if (note->notifyId == GM_CTL_SKILL_LIST_MENU_NOTIFY_VIEW)
                RequestSealedDeck((uint32_t)note->param);
            break;
        case CHILD_SORT:
            // Only the preference is written here. The regrouping follows from
            // UI_MSG_PREF_VALUE_CHANGED, which reaches other open lists registered for it too.
            if (note->notifyId == GM_CTL_SKILL_LIST_MENU_NOTIFY_SORT)
                PrefSetValue(PREF_SORT, (uint32_t)note->param);
            break;
        case CHILD_VIEW:
            if (note->notifyId == GM_CTL_SKILL_LIST_MENU_NOTIFY_VIEW)
                PrefSetValue(PREF_VIEW, (uint32_t)note->param);
            break;
        case CHILD_CARD:
            // The card's drag questions go up under the card's own ids with param and data
            // untouched, whereas GroupNote translates the groups' ids into the list's.
            if (note->notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE ||
                note->notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_ALLOW)
                FrameNotifyParent(m_frameId, note->notifyId, note->param, note->data);
            break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // A frame without width or height has nothing to lay out; the children keep their places
        // until a real size comes.
        if (size && size->contentWidth && size->contentHeight)
            LayOut(size->contentWidth, size->contentHeight);
    }

    // Takes the whole offered size, since the groups fill whatever the other children leave.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, measure->height};
        Answer(1);
    }

    // Returns true for a message the list handles, with the answer set to 0; results go out
    // through the result pointer instead. The param is a pointer for some messages and a plain
    // number for others, and value is meaningful only for the latter.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlSkillList* self  = static_cast<GmCtlSkillList*>(ctl);
        const uint32_t  value = (uint32_t)(uintptr_t)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case GM_CTL_SKILL_LIST_MSG_CLEAR:
            // Both places are emptied, or a queued entry would still be counted and would keep the
            // list from reading as empty.
            self->m_queue.clear();
            CtlFrameListClear(self->Groups());
            return true;
        case GM_CTL_SKILL_LIST_MSG_ADD:
            // A missing entry or skill 0 is the host's error and asserts; an id past the skill
            // table is data and is only logged, in AddChecked.
            if (!param || !((const SkillListEntry*)param)->skillId)
                ErrAssert("entry.skillId", __FILE__, __LINE__);
            self->AddChecked(*(const SkillListEntry*)param);
            return true;
        case GM_CTL_SKILL_LIST_MSG_REMOVE: self->Remove(value); return true;
        case GM_CTL_SKILL_LIST_MSG_IS_EMPTY:
            // The list is empty only when neither the queue nor the groups hold anything.
            GmCtlSkillListOut(result, "isEmpty") = self->m_queue.empty() && CtlFrameListIsEmpty(self->Groups()) ? 1 : 0;
            return true;
        case GM_CTL_SKILL_LIST_MSG_GET_SELECTION: {
            if (!result)
                ErrAssert("selection", __FILE__, __LINE__);
            *(SkillListEntry*)result = self->Selection();
            return true;
        }
        case GM_CTL_SKILL_LIST_MSG_COPY_COUNT: GmCtlSkillListOut(result, "copyCount") = self->CopyCount(value); return true;
        case GM_CTL_SKILL_LIST_MSG_SELECT_SKILL: self->SelectSkill(value); return true;
        case GM_CTL_SKILL_LIST_MSG_SET_AGENT: self->SetAgent(value); return true;
        case GM_CTL_SKILL_LIST_MSG_SET_REFRESH_FLAGS:
            if (value != self->m_refreshFlags) {
                self->m_refreshFlags = value;
                self->Refresh();
            }
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE:
            // GM_CTL_SKILL_LIST_PREF_NONE itself passes, so a host can go back to no preference
            // type.
            if (value > GM_CTL_SKILL_LIST_PREF_NONE)
                ErrAssert("prefType <= GM_CTL_SKILL_LIST_PREF_TYPES", __FILE__, __LINE__);
            if (value != self->m_prefType) {
                // The type does not enter the grouping, only the key of the expanded states, so
                // the groups stay and just their states are read again.
                self->m_prefType = value;
                self->UpdateExpandedStates();
            }
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_CAPTION: CtlTextSetCodedText(self->Child(CHILD_CAPTION), (const wchar_t*)param); return true;
        case UI_MSG_AGENT_SKILLBAR_CHANGED:
            // The message's first word is the agent.
            if (param && *(const uint32_t*)param == self->m_agent && PrefGetFlag(PREF_FLAG_ATTRIBUTES))
                self->Refresh();
            return true;
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            // Changed professions move skills between groups under the profession strategy. The
            // strategies are compared, not the methods, so a method that shares this strategy
            // counts too.
            if (param && *(const uint32_t*)param == self->m_agent &&
                self->m_groupingStrategy == SkillListGetStrategy(SKILL_LIST_SORT_PROFESSION))
                self->Regroup();
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == PREF_FLAG_ATTRIBUTES && (self->m_refreshFlags & REFRESH_ON_FLAG_53))
                self->Refresh();
            return true;
        case UI_MSG_PREF_VALUE_CHANGED:
            // The record is two words, the preference and its new value.
            if (param)
                self->PrefChanged(((const uint32_t*)param)[0], ((const uint32_t*)param)[1]);
            return true;
        case UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED:
            if (param)
                self->GroupStateChanged(*(const SkillListGroupStateMsg*)param);
            return true;
        default: return false;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Groups() const { return Child(CHILD_GROUPS); }
    // The frame of the group with this key, or 0 when the list has none; Add relies on the 0 to
    // know that it must make one.
    uint32_t GroupOf(uint32_t key) const { return CtlFrameListGetItemFrameId(Groups(), key); }
    // Asks the strategy for the key alone and passes null for the outputs it does not want.
    // Callers keep ids past the skill table away from it.
    uint32_t KeyOf(uint32_t skill) const {
        if (!m_groupingStrategy)
            ErrAssert("m_groupingStrategy", __FILE__, __LINE__);
        uint32_t key = 0;
        m_groupingStrategy(skill, m_agent, &key, nullptr, nullptr, nullptr);
        return key;
    }

    // A preference read from the stored settings, checked against its range.
    static uint32_t CheckedPref(uint32_t pref, uint32_t value, uint32_t count) {
        // Valid values are 0 to count - 1, so a value equal to count already falls back to 0.
        if (value < count)
            return value;
        LogMsg(2, "Skill list: preference %u holds %u, past its %u choices; 0 is used", pref, value, count);
        return 0;
    }

    // The next group is looked up from the current one's code after f has run, so f must not
    // delete the group it was given; Regroup clears the list only once its walk is over.
    template <class F>
    void EachGroup(F f) const {
        uint32_t frame = 0;
        // The frame ends the walk, not the code, because 0 can be a group's key.
        for (uint32_t code = CtlFrameListGetRelatedItem(Groups(), CTL_FRAMELIST_FIRST, 0, &frame); frame;
             code = CtlFrameListGetRelatedItem(Groups(), CTL_FRAMELIST_AFTER, code, &frame))
            f(frame, code);
    }
    void SendGroups(uint32_t msg, uint32_t value) const {
        EachGroup([&](uint32_t frame, uint32_t) { FrameSendMsg(frame, msg, (void*)(uintptr_t)value, nullptr); });
    }

    // A skill id off the skill table (a server's) is dropped with a log line.
    void AddChecked(const SkillListEntry& entry) {
        if (entry.skillId >= CONST_SKILLS) {
            LogMsg(2, "Skill list: skill %u is past the skill table; not listed", entry.skillId);
            return;
        }
        Add(entry);
    }

    // Puts one entry into the group of its key and makes the group if needed. It does no range
    // check: new entries come through AddChecked, and Regroup passes back entries that were listed
    // before.
    void Add(const SkillListEntry& entry) {
        uint32_t key = KeyOf(entry.skillId);
        uint32_t group = GroupOf(key);
        bool     first = false;
        if (!group) {
            // Has to be asked before the new item is added, since afterwards the list is no longer
            // empty.
            first = CtlFrameListIsEmpty(Groups()) != 0;
            SkillListGroupCreate create = {0, nullptr, nullptr};
            std::wstring         title;
            m_groupingStrategy(entry.skillId, m_agent, nullptr, &create.sortCode, &create.title, &create.entryCompare);
            // A strategy may give no title; the group then gets an empty one. The local string
            // keeps create.title valid through CtlFrameListAddItem, but not beyond this block.
            title        = create.title ? create.title : L"";
            create.title = title.c_str();
            const uint32_t state = SkillListContext::GetGroupState(m_agent, m_prefType, m_sortMethod, key);
            const CtlFrameListItem item = {FrameTestStyles(m_frameId, NO_CARD_STYLE) ? NO_CARD_STYLE : 0u, key,
                                           GmCtlSkillListGroupProc, &create};
            group = CtlFrameListAddItem(Groups(), item);
            if (!group)
                return;
            // A new group has missed the earlier SendGroups calls, so it gets the current agent,
            // view mode and state here, ahead of its first entry.
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT, (void*)(uintptr_t)m_agent, nullptr);
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW, (void*)(uintptr_t)m_viewMode, nullptr);
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, (void*)(uintptr_t)state, nullptr);
        }
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_ADD, (void*)&entry, nullptr);
        // The first group of an empty list is selected, and only after its entry is in, so there
        // is something in it to select.
        if (first)
            CtlFrameListSelect(Groups(), key);
    }

    // Takes one queued copy if there is one, and only otherwise turns to the groups.
    void Remove(uint32_t skill) {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
            if (it->skillId == skill) {
                m_queue.erase(it);
                return;
            }
        if (skill >= CONST_SKILLS) {
            LogMsg(2, "Skill list: skill %u is past the skill table; nothing to remove", skill);
            return;
        }
        // From here the skill has to be listed: a key without a group means the host removes
        // something it never added, and asserts.
        uint32_t key = KeyOf(skill), group = GroupOf(key);
        if (!group)
            ErrAssert("groupFrameId", __FILE__, __LINE__);
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE, (void*)(uintptr_t)skill, nullptr);
        // Starts at 0, so a group that gives no answer is kept. An emptied group is deleted, and a
        // later Add makes it again with its state from the context.
        uint32_t empty = 0;
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY, nullptr, &empty);
        if (empty)
            CtlFrameListDeleteItem(Groups(), key);
    }

    // Two steps: the frame list knows the selected group, and that group knows its selected entry.
    // Without a selection the result is {0, 0}, so callers test skillId.
    SkillListEntry Selection() const {
        SkillListEntry selection = {0, 0};
        CtlFrameListSelection selected = CtlFrameListGetSelection(Groups());
        if (selected.hasSelection)
            FrameSendMsg(GroupOf(selected.code), GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }

    // Adds the group's copies to the queued ones: 2 in the group and 1 in the queue give 3.
    // Without a group the first part stays 0.
    uint32_t CopyCount(uint32_t skill) const {
        if (!m_groupingStrategy)
            ErrAssert("m_groupingStrategy", __FILE__, __LINE__);
        uint32_t count = 0;
        if (skill < CONST_SKILLS)
            if (uint32_t group = GroupOf(KeyOf(skill)))
                FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &count);
        for (const SkillListEntry& queued : m_queue)
            count += queued.skillId == skill;
        return count;
    }

    // An entry with skillId 0 goes through as well, which is how a cleared selection reaches the
    // card. Without a card nothing happens.
    void ShowOnCard(const SkillListEntry& entry) {
        if (uint32_t card = Child(CHILD_CARD)) {
            FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)(uintptr_t)entry.skillId, nullptr);
            FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_FLAGS,
                         (void*)(uintptr_t)(entry.flags & SKILL_LIST_ENTRY_SHOWN_FLAGS), nullptr);
        }
    }

    void SelectSkill(uint32_t skill) {
        if (skill >= CONST_SKILLS)
            return;
        if (uint32_t group = GroupOf(KeyOf(skill)))
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_SKILL, (void*)(uintptr_t)skill, nullptr);
        // The card is filled from the actual selection rather than from the requested id, so it
        // stays right when the skill has no group, and it gets the flags of the selected copy.
        if (!FrameTestStyles(m_frameId, NO_CARD_STYLE))
            ShowOnCard(Selection());
    }

    // Rebuilds the groups under the current strategy and agent: collect the entries, clear the
    // list, add them again under their new keys, then restore the selection.
    void Regroup() {
        // Read before the clear, which takes the groups and their selection away.
        SkillListEntry selection = Selection();
        std::vector<SkillListEntry> entries;
        entries.reserve(100);
        EachGroup([&](uint32_t frame, uint32_t) {
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_GROUP_MSG_COLLECT, &entries, nullptr);
        });
        CtlFrameListClear(Groups());
        for (const SkillListEntry& entry : entries)
            Add(entry);
        if (selection.skillId) {
            // SelectSkill goes by id alone, so with several copies of a skill it may land on
            // another one; the second call puts the saved entry's own flags on the card.
            SelectSkill(selection.skillId);
            ShowOnCard(selection);
        }
    }

    // Nothing queues entries, so a refresh leaves the groups as they are.
    void Refresh() {
        // The entry with skill 0 marks the end of the pass: entries ahead of it go to Add, and
        // taking the marker out ends the loop. With an empty queue the marker comes first and
        // nothing is added.
        m_queue.push_back({0, 0});
        std::vector<SkillListEntry> entries;
        EachGroup([&](uint32_t frame, uint32_t) {
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_GROUP_MSG_COLLECT, &entries, nullptr);
        });
        while (!m_queue.empty()) {
            SkillListEntry entry = m_queue.front();
            m_queue.pop_front();
            if (!entry.skillId)
                break;
            Add(entry);
        }
    }

    // Needed whenever a part of the context's key changes while groups stay in place; a group made
    // by Add reads its state there.
    void UpdateExpandedStates() {
        EachGroup([&](uint32_t frame, uint32_t key) {
            uint32_t state = SkillListContext::GetGroupState(m_agent, m_prefType, m_sortMethod, key);
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, (void*)(uintptr_t)state, nullptr);
        });
    }

    void SetSortMethod(uint32_t method) {
        if (method >= SKILL_LIST_SORT_METHODS)
            ErrAssert("sortMethod < SKILL_LIST_SORT_METHODS", __FILE__, __LINE__);
        if (method == m_sortMethod)
            return;
        // Stored before Regroup, because Add looks up the new groups' states under m_sortMethod.
        m_sortMethod = method;
        FrameSendMsg(Child(CHILD_SORT), GM_CTL_SKILL_LIST_MENU_MSG_SET_SORT, (void*)(uintptr_t)method, nullptr);
        SkillListStrategy strategy = SkillListGetStrategy(method);
        if (strategy != m_groupingStrategy) {
            m_groupingStrategy = strategy;
            Regroup();
        }
    }

    // Entries stay in their groups; the button and the present groups are told the mode, and later
    // groups get it from m_viewMode in Add.
    void SetViewMode(uint32_t mode) {
        if (mode >= SKILL_LIST_VIEW_MODES)
            ErrAssert("viewMode < SKILL_LIST_VIEW_MODES", __FILE__, __LINE__);
        if (mode == m_viewMode)
            return;
        m_viewMode = mode;
        FrameSendMsg(Child(CHILD_VIEW), GM_CTL_SKILL_LIST_MENU_MSG_SET_VIEW, (void*)(uintptr_t)mode, nullptr);
        SendGroups(GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW, mode);
    }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        // Set first, since the regrouping and the state lookups below read it.
        m_agent = agent;
        Refresh();
        if (uint32_t card = Child(CHILD_CARD))
            FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        SendGroups(GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT, agent);
        // Under the profession strategy the agent decides the keys, so the entries have to be
        // sorted into groups again.
        if (m_groupingStrategy == SkillListGetStrategy(SKILL_LIST_SORT_PROFESSION))
            Regroup();
        // Groups that stayed still show the previous agent's states.
        UpdateExpandedStates();
    }

    void PrefChanged(uint32_t pref, uint32_t value) {
        if (pref == PREF_RARITY && (m_refreshFlags & REFRESH_ON_RARITY))
            Refresh();
        else if (pref == PREF_SORT)
            SetSortMethod(CheckedPref(pref, value, SKILL_LIST_SORT_METHODS));
        else if (pref == PREF_VIEW)
            SetViewMode(CheckedPref(pref, value, SKILL_LIST_VIEW_MODES));
    }

    void GroupStateChanged(const SkillListGroupStateMsg& msg) {
        // The broadcast reaches every registered list, so one that shows another agent, type or
        // method ignores it.
        if (msg.agent != m_agent || msg.prefType != m_prefType || msg.sortMethod != m_sortMethod)
            return;
        // The state may belong to a group this list does not have at the moment.
        if (uint32_t group = GroupOf(msg.groupKey))
            FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, (void*)(uintptr_t)msg.state, nullptr);
    }

    // The host receives the same pointers the group passed, or one to a local record, so it must
    // copy an entry it wants to keep.
    void GroupNote(const CtlFrameListNotify& note) {
        switch (note.notifyId) {
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_CLEARED: {
            const SkillListEntry none = {0, 0};
            ShowOnCard(none);
            FrameNotifyParent(m_frameId, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, (uintptr_t)&none, 0);
            break;
        }
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE:
            FrameNotifyParent(m_frameId, GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE, note.param, note.data);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_ALLOW:
            FrameNotifyParent(m_frameId, GM_CTL_SKILL_LIST_NOTIFY_DRAG_ALLOW, note.param, note.data);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE:
            // The group is not changed here. The context flips the stored state and broadcasts it,
            // and GroupStateChanged then expands or collapses the group.
            SkillListContext::ToggleGroupState(m_agent, m_prefType, m_sortMethod, note.itemCode);
            break;
        // The title becomes ready only after the group was placed, so its position is worked out
        // again.
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_TITLE_READY: CtlFrameListResortItem(Groups(), note.itemCode); break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED: {
            const SkillListEntry* entry = (const SkillListEntry*)note.param;
            if (!entry || !entry->skillId)
                ErrAssert("selection.skillId", __FILE__, __LINE__);
            ShowOnCard(*entry);
            FrameNotifyParent(m_frameId, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, (uintptr_t)entry, 0);
            break;
        }
        default: break;
        }
    }

    void RequestSealedDeck(uint32_t choice) {
        // The record lives on the stack: a receiver that needs it after the broadcast must copy
        // it.
        SealedDeckRequest request = {PrefGetValue(PREF_SEALED_SEED), PrefGetValue(PREF_SEALED_COUNT), {}, choice};
        for (uint32_t i = 0; i < SEALED_FLAGS; ++i)
            request.flags[i] = PrefGetFlag(PREF_SEALED_C0 + i);
        FrameBroadcastMsg(UI_MSG_SEALED_DECK_REQUEST, &request, nullptr);
    }

    // Heights run upward, top minus bottom being what is left. Buttons are placed first, then the
    // caption, the card and last the groups, which take the remainder.
    void LayOut(float width, float height) {
        FrameRect margins = {0, 0, width, height};
        float     buttons = 0;
        // The margins carry over from one button to the next, so this order is the order of
        // placement; the tallest button sets the height of the strip.
        for (uint32_t code : {(uint32_t)CHILD_VIEW, (uint32_t)CHILD_SORT, (uint32_t)CHILD_SEALED}) {
            uint32_t button = Child(code);
            if (!button)
                continue;
            FrameMarginsParams placed = {};
            FramePlaceInMargins(button, PLACE_BUTTON, &margins, &placed);
            if (placed.placedHeight > buttons)
                buttons = placed.placedHeight;
        }
        FrameMarginsShrink(4, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(CHILD_CAPTION), PLACE_CAPTION, &margins, nullptr);
        // Start again from the full area: the groups and the card use the whole width below the
        // buttons, not what the buttons left beside them.
        margins = {0, 0, width, height};
        FrameMarginsShrink(buttons + 2, FRAME_EDGE_TOP, &margins);
        if (uint32_t card = Child(CHILD_CARD)) {
            const FrameRect before = margins;
            // Shown again each time, because an earlier, lower layout may have hidden it.
            FrameShow(card, 1);
            FrameMarginsParams fixed = {FRAME_MARGINS_FIXED_HEIGHT, 0, CARD_HEIGHT, 0, 0, 0, 0};
            FramePlaceInMargins(card, PLACE_CARD, &margins, &fixed);
            FrameMarginsShrink(3, FRAME_EDGE_BOTTOM, &margins);
            // With a height of 300 and buttons of 20, 278 units remain, and 130 after the card and
            // gap, so it stays. With a height of 220 only 50 of 198 would remain; the card is
            // hidden and the groups get the 198 back. Exactly 60 still keeps it.
            if (margins.top - margins.bottom < GROUPS_MIN) {
                margins = before;
                FrameShow(card, 0);
            }
        }
        FramePlaceInMargins(Groups(), PLACE_GROUPS, &margins, nullptr);
    }
};

}  // namespace

// The frame procedure a host creates the list with; it connects the frame's messages to a
// GmCtlSkillList instance.
uint32_t GmCtlSkillListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillList>(hdr, param, result);
}
