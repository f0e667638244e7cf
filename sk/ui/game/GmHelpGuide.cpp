// The help guide window: the search, the page with its two lists of groups,
// and the groups that fill their web links from the modules and the help
// guide's context.
#include "sk/const/ConstText.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlWebLink.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiUrl.h"

#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a three-level window: the window holds the search controls and a scrolling view, the view
// holds a page, and the page holds two frame lists of groups whose entries are web links. Data
// flows down when a group clears its list and refills it from the client modules, at creation and
// again on the messages it registered for. Availability flows up: a link reports whether it has a
// page, the group counts such links, and the page shows or hides the group when that count leaves
// or reaches zero. Open states are shared by the groups through one static bit set, and both Stack
// and the window's Arrange measure or place children with y growing upward from the bottom.
constexpr uint32_t TEXT_SEARCH = 70138, TEXT_TOPICS = 69096, TEXT_GROUPS = 70163, TEXT_PROFESSION = 70157,
                   TEXT_MISSION_ENTRY = 70139, TEXT_PLACEHOLDER = 3;
// Indexed by group type, so the order must match the HELP_ENTRY_GROUP enum. A type added there
// without a text here would get 0, because the array takes its size from the enum.
constexpr uint32_t HEADER_TEXTS[HELP_ENTRY_GROUP_TYPES] = {69095, 70159, 70160, 70161, 70162, 69096};
// The order on the page, independent of the enum's values. The topics type is left out because the
// page puts it in a list of its own without a header; a new type has to be added here to appear.
constexpr uint32_t GROUP_ORDER[] = {HELP_ENTRY_GROUP_QUESTS, HELP_ENTRY_GROUP_PROFESSIONS, HELP_ENTRY_GROUP_SKILLS,
                                    HELP_ENTRY_GROUP_MISSIONS, HELP_ENTRY_GROUP_GUILD};
// The fixed topics: label text, URL id.
constexpr uint32_t TOPICS[][2] = {{69093, 4}, {69091, 5}, {70158, 19}, {69090, 3}, {91435, 39}};
// Both OnBar and FillProfessions ask for keys 0 to 7. A skill on one of them is therefore listed
// with the professions and kept out of the recent skills.
constexpr uint32_t HOT_KEYS = 8;
// Index into a mission's client data row, not a region type itself: AddMission reads row[2] and
// passes it on to choose the kind text.
constexpr uint32_t MISSION_DATA_REGION_TYPE = 2;
constexpr int32_t  TITLE_TEXT_STYLE = 8;
constexpr uint32_t SEARCH_BTN_STYLES = 0x20100, SEARCH_BOX_STYLES = 0x100, HEADER_STYLES = 0x2100,
                   VIEW_STYLES = 0x20100, TITLE_STYLES = 0x80300, ENTRY_STYLES = 0x1000;
// MEASURE_HEIGHT is the height offered when a child is measured, large enough that the child
// answers with the height it wants rather than one cut to the window.
constexpr float    SEARCH_GAP = 3, LISTS_GAP = 12, ENTRY_INDENT = 18, MEASURE_HEIGHT = 10000;
// The lists grow and shrink with their groups and entries after the page was
// arranged: a change of their size measures and lays out their parent again,
// up to the view, so the rows that Stack placed move apart.
constexpr uint32_t LIST_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_REMEASURE_PARENT;
// The guild client's messages that change the guild or its alliance.
constexpr uint32_t GUILD_MESSAGES[] = {0x100000c6, 0x100000c7, 0x100000c8, 0x100000c9,
                                       0x100000ca, 0x100000cc, 0x100000d3, 0x100000d4};

// The open state of every group type for the program run.
uint32_t s_groupTypeOpenBits;

// Digit runs by their value, the rest by character, letters without case.
int NaturalCompare(const wchar_t* a, const wchar_t* b) {
    // Each pass consumes either one digit run from both strings or one character from both, so the
    // two pointers always stand at matching positions. "Map 9" sorts before "Map 10" because the
    // runs compare as 9 < 10, where a plain character comparison would put '1' before '9'.
    while (*a && *b) {
        if (iswdigit(*a) && iswdigit(*b)) {
            unsigned long long x = 0, y = 0;
            for (; iswdigit(*a); ++a)
                x = x * 10 + (*a - L'0');
            for (; iswdigit(*b); ++b)
                y = y * 10 + (*b - L'0');
            if (x != y)
                return x < y ? -1 : 1;
            // Equal values continue after the runs even if their lengths differ, so "07" and "7"
            // count as the same and the following text decides.
            continue;
        }
        wint_t ca = towlower(*a++), cb = towlower(*b++);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One string has ended: the longer one sorts after its own prefix, and 0 means both ended
    // together.
    return *a ? 1 : *b ? -1 : 0;
}

// Asks the link control for its text on each call instead of keeping a copy, so sorting uses the
// label as it is now. The added terminator makes the array a valid C string, and gives an empty
// string when the link returned no text.
std::wstring Label(uint32_t entry) {
    TArray<wchar_t> text;
    FrameSendMsg(entry, UICTLWEBLINK_MSG_GET_TEXT, nullptr, &text);
    text.Add(L'\0');
    return text.Ptr();
}

// The sort callback of the quest and guild lists: nonzero only when a belongs strictly after b.
// Equal labels give 0 in both directions, so neither asks to be moved behind the other.
uint32_t ByLabel(uint32_t a, uint32_t b) { return NaturalCompare(Label(a).c_str(), Label(b).c_str()) > 0; }


// One frame's children stacked from the top, each across the width less its
// indent, a gap before it: placed, or measured into wanted.
struct Row {
    uint32_t child;
    float    gapBefore, indent;
};
// Works in two modes. With wanted null, the rows are placed downward from height; otherwise
// nothing moves, and wanted receives the given width and the summed height. For height 100 and two
// rows of 20 and 30, the second with a gap of 12, the first is placed at y 80 and the second at
// 100 - 20 - 12 - 30 = 38; measuring gives 62.
void Stack(const std::vector<Row>& rows, float width, float height, FrameSize* wanted) {
    float top = height, used = 0;
    for (const Row& r : rows) {
        // A missing or hidden child takes neither its height nor its gap, so a closed list or a
        // group without header leaves no hole.
        if (!r.child || !FrameIsShown(r.child))
            continue;
        // Measured at the width it will be placed with, less the indent, so a height that depends
        // on the width agrees between measuring and placing.
        FrameSize s = FrameMeasureSize(r.child, {width - r.indent, MEASURE_HEIGHT});
        used += r.gapBefore + s.height;
        top -= r.gapBefore;
        if (!wanted)
            FrameSetRect(r.child, {r.indent, top - s.height}, {width - r.indent, s.height});
        top -= s.height;
    }
    if (wanted)
        *wanted = {width, used};
}

// --- A group ---------------------------------------------------------------------------------

class CGmHelpGuideGroup : public CUiCtlArranged {
public:
    // One bit for each group type, all set: with 6 types the value is 63, so every group starts
    // open. Closing type 3 later clears 8 and leaves 55.
    static void ClassInit() { s_groupTypeOpenBits = (1u << HELP_ENTRY_GROUP_TYPES) - 1; }
    static void ClassTerm() { s_groupTypeOpenBits = 0; }

    // The order matters: the list must exist before Fill adds to it, and the sort function is set
    // before the first entry arrives. The type is copied out of the create parameter, so the group
    // keeps no pointer to the caller's variable.
    void OnCreate(void* record) override {
        const uint32_t* type = (const uint32_t*)CreateParam(record);
        ASSERT(type && *type < HELP_ENTRY_GROUP_TYPES && "m_groupType < HELP_ENTRY_GROUP_TYPES");
        m_type = *type;
        const bool open = (s_groupTypeOpenBits >> m_type) & 1;
        if (FrameTestStyles(m_frameId, HELP_GUIDE_GROUP_STYLE_HEADER)) {
            uint32_t header = FrameCreate(m_frameId, 0, HELP_GUIDE_GROUP_HEADER, UiCtlGroupHeaderProc,
                                          TextEncodeId(HEADER_TEXTS[m_type]), nullptr);
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)(open ? 1 : 0), nullptr);
        }
        uint32_t list =
            FrameCreate(m_frameId, LIST_STYLES, HELP_GUIDE_GROUP_ENTRIES, CtlFrameListProc, nullptr, nullptr);
        if (m_type == HELP_ENTRY_GROUP_QUESTS || m_type == HELP_ENTRY_GROUP_GUILD)
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void*)ByLabel, nullptr);
        // A group without a header could not be opened by the player, so its list is shown
        // whatever its open bit says.
        FrameShow(list, open || !FrameGetChild(m_frameId, HELP_GUIDE_GROUP_HEADER) ? 1 : 0);
        // Mission and topic groups register for nothing, so their entries are those gathered at
        // creation.
        for (uint32_t msg : Messages())
            FrameRegisterMsg(m_frameId, msg);
        Fill();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == HELP_GUIDE_GROUP_HEADER && n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
            SetOpen(n->param != 0);
        } else if (n->childCode == HELP_GUIDE_GROUP_ENTRIES && n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            // The frame list wraps a link's notification in its own: itemCode is the code AddEntry
            // gave the link, and the inner notifyId and param are the link's.
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            // A link may learn about its page or its label after it was added. The first changes
            // its visibility and the group's count; the second moves it to its sorted place, since
            // it was inserted before its label was known.
            if (item->notifyId == UICTLWEBLINK_NOTIFY_AVAILABLE)
                PageFound(item->itemCode, item->param != 0);
            else if (item->notifyId == UICTLWEBLINK_NOTIFY_LABEL && item->param == 0)
                FrameSendMsg(List(), CTL_FRAMELIST_MSG_RESORT_ITEM, (void*)(uintptr_t)item->itemCode, nullptr);
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmHelpGuideGroup* self = static_cast<CGmHelpGuideGroup*>(ctl);
        // The page sends this right after creating a group, when Fill has already run, to choose
        // the group's first visibility.
        if (hdr->msgId == HELP_GUIDE_GROUP_MSG_HAS_PAGES) {
            ASSERT(result && "pagesAreAvailable");
            *(bool*)result = self->m_available != 0;
            *answer = 0;
            return true;
        }
        if (hdr->msgId < FRAME_MSG_UI)
            return false;
        // The message is still reported as not handled after the refill, and answer stays
        // untouched.
        self->OnUiMsg(hdr->msgId, param);
        return false;
    }

private:
    std::vector<uint32_t> Messages() const {
        switch (m_type) {
        case HELP_ENTRY_GROUP_QUESTS:
            return {UI_MSG_QUEST_NOTICE, UI_MSG_QUEST_REMOVED, UI_MSG_MISSION_OBJECTIVE_ADDED};
        case HELP_ENTRY_GROUP_GUILD: return {std::begin(GUILD_MESSAGES), std::end(GUILD_MESSAGES)};
        case HELP_ENTRY_GROUP_SKILLS: return {UI_MSG_SKILL_BAR_CHANGED};
        case HELP_ENTRY_GROUP_PROFESSIONS: return {UI_MSG_AGENT_PROFESSIONS_CHANGED, UI_MSG_SKILL_BAR_CHANGED};
        default: return {};
        }
    }
    void OnUiMsg(uint32_t msg, void* param) {
        const bool controlled = param && *(const uint32_t*)param == CharCliAgentGetControlled();
        // These two messages name an agent in the parameter's first word. Changes of other agents,
        // or a null parameter, must not rebuild a list that describes only the controlled
        // character.
        if ((msg == UI_MSG_SKILL_BAR_CHANGED || msg == UI_MSG_AGENT_PROFESSIONS_CHANGED) && !controlled)
            return;
        Fill();
    }
    uint32_t List() const { return FrameGetChild(m_frameId, HELP_GUIDE_GROUP_ENTRIES); }

    // Keeps the list's visibility and the shared bit in step. The bit is read again only in
    // OnCreate, so it affects groups created later, not other groups that already exist. The size
    // is invalidated because the hidden list no longer takes up height.
    void SetOpen(bool open) {
        FrameShow(List(), open ? 1 : 0);
        s_groupTypeOpenBits = open ? (s_groupTypeOpenBits | (1u << m_type)) : (s_groupTypeOpenBits & ~(1u << m_type));
        FrameInvalidateSize(m_frameId);
    }
    // Moves the count by one per call, so it relies on a link reporting changes of its
    // availability and not repeating the same state.
    void PageFound(uint32_t code, bool found) {
        CtlFrameListShow show = {code, found ? 1u : 0u};
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_SHOW_ITEM, &show, nullptr);
        Count(found ? +1 : -1);
    }
    // Tells the page only about crossing zero: 0 to 1 sends 1, 1 to 0 sends 0, and 1 to 2 sends
    // nothing. The count does not go below zero.
    void Count(int delta) {
        const uint32_t before = m_available;
        m_available = delta > 0 ? m_available + 1 : (m_available ? m_available - 1 : 0);
        if (!before != !m_available)
            FrameNotifyParent(m_frameId, HELP_GUIDE_GROUP_NOTIFY_PAGES, m_available ? 1 : 0, 0);
    }

    // A web link of the list: its subject (message 70 to 75 and its
    // parameter), shown while it has a page, with its label.
    void AddEntry(uint32_t subjectMsg, void* subject, CodedString label) {
        // Codes run from 0 in the order of adding and are unique within the list until Clear. A
        // code is used up even if the list fails to create the item.
        const uint32_t   code = m_nextCode++;
        CtlFrameListItem item = {ENTRY_STYLES, code, UiCtlWebLinkProc, nullptr};
        uint32_t         entry = 0;
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_ADD_ITEM, &item, &entry);
        if (!entry)
            return;
        // The subject goes first because availability is asked about it. The answer sets the
        // starting visibility and count, which later notifications through PageFound adjust.
        FrameSendMsg(entry, subjectMsg, subject, nullptr);
        bool page = false;
        FrameSendMsg(entry, UICTLWEBLINK_MSG_IS_AVAILABLE, nullptr, &page);
        CtlFrameListShow show = {code, page ? 1u : 0u};
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_SHOW_ITEM, &show, nullptr);
        if (page)
            Count(+1);
        FrameSendMsg(entry, UICTLWEBLINK_MSG_SET_TEXT, (void*)label, nullptr);
    }
    void AddValue(uint32_t subjectMsg, uint32_t value, CodedString label) {
        AddEntry(subjectMsg, (void*)(uintptr_t)value, label);
    }
    void AddSkill(uint32_t skill) {
        // An id outside the skill table still gets a link, labelled with the placeholder text.
        // AddMission differs: without a data row it adds nothing.
        const ConstSkillData* data = skill < CONST_SKILLS ? ConstSkillGetData(skill) : nullptr;
        AddValue(UICTLWEBLINK_MSG_SET_SKILL, skill, data ? TextEncodeId(data->nameText) : TextEncodeId(TEXT_PLACEHOLDER));
    }
    // The map must be below HELP_GUIDE_MISSION_MAPS, which the kind text lookup asserts. The label
    // combines the mission's name with its kind, so the outpost and explorable forms of one
    // mission can be told apart.
    void AddMission(uint32_t mission, uint32_t map) {
        const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
        if (!row)
            return;
        UiWebLinkMission subject = {mission, map};
        CodedString      label = TextEncode(
            TEXT_MISSION_ENTRY,
            {TextParam(TEXT_PARAM_CODED1, TextEncodeId(row[MISSION_CLIENT_DATA_NAME_TEXT])),
             TextParam(TEXT_PARAM_CODED1 + 1,
                       TextEncodeId(GmHelpGuideMissionKindText(mission, row[MISSION_DATA_REGION_TYPE], map)))});
        AddEntry(UICTLWEBLINK_MSG_SET_MISSION, &subject, label);
    }

    void Clear() {
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        // Counting down step by step instead of assigning 0 lets Count tell the page that the last
        // link went. With three available links only the third step notifies; with none, as at
        // creation, nothing is sent.
        while (m_available)
            Count(-1);
        // Codes can start over only because the list was emptied first; otherwise new links would
        // share codes with old ones.
        m_nextCode = 0;
    }
    // Rebuilds from nothing rather than merging, so repeated messages cannot leave duplicates. If
    // links with pages remain, the page sees the group go to 0 and then back to 1.
    void Fill() {
        Clear();
        const uint32_t agent = CharCliAgentGetControlled();
        switch (m_type) {
        case HELP_ENTRY_GROUP_QUESTS: FillQuests(); break;
        case HELP_ENTRY_GROUP_GUILD: FillGuild(); break;
        case HELP_ENTRY_GROUP_MISSIONS:
            for (const HelpGuideMission& m : HelpGuideRecentMissions())
                AddMission(m.missionId, m.missionMap);
            break;
        case HELP_ENTRY_GROUP_SKILLS: {
            uint32_t added = 0;
            for (uint32_t skill : HelpGuideRecentSkills()) {
                // The limit counts added links, not recent skills looked at: with 14 recent skills
                // of which 3 are on the bar, 11 qualify and the first 10 are added. A link hidden
                // for want of a page still uses up a place.
                if (added >= HELP_GUIDE_RECENT_SKILLS_SHOWN)
                    break;
                if (OnBar(agent, skill))
                    continue;
                AddSkill(skill);
                ++added;
            }
            break;
        }
        case HELP_ENTRY_GROUP_PROFESSIONS: FillProfessions(agent); break;
        case HELP_ENTRY_GROUP_TOPICS:
            for (const auto& topic : TOPICS)
                AddValue(UICTLWEBLINK_MSG_SET_URL, topic[1], TextEncodeId(topic[0]));
            break;
        default: ErrAssert("No valid case for switch variable 'm_groupType'", __FILE__, __LINE__);
        }
    }
    void FillQuests() {
        uint32_t cursor = 0;
        for (int32_t id; (id = CharCliQuestEnum(&cursor)) >= 0;) {
            const CharClient::Challenge* quest = CharCliQuestGet((uint32_t)id);
            // A quest whose name is unset or not a valid coded string is skipped, since that name
            // is the link's label.
            if (quest && quest->name.IsSet() && TextValidateCoded(quest->name.Get()))
                AddValue(UICTLWEBLINK_MSG_SET_QUEST, (uint32_t)id, quest->name.Get());
        }
        uint32_t objectives = 0;
        // One objective is enough to list the current mission, so the enumeration is asked only
        // once. The map is tested here because AddMission needs it in range.
        if (CharCliMissionObjectiveEnum(&objectives) >= 0 && MissionCliGetMap() < HELP_GUIDE_MISSION_MAPS)
            AddMission(MissionCliGetMission(), MissionCliGetMap());
    }
    void FillGuild() {
        // The two enumerations can return the same guild. The set keeps the first occurrence,
        // comparing names exactly, and the lambda also drops null and empty names.
        std::set<std::wstring> seen;
        auto add = [&](const wchar_t* name) {
            if (name && name[0] && seen.insert(name).second)
                AddEntry(UICTLWEBLINK_MSG_SET_GUILD, (void*)name, ConstTextLiteral(name));
        };
        uint32_t cursor = 0;
        while (uint32_t guild = GuildCliEnumAllianceGuilds(&cursor))
            add(GuildCliGetGuildName(guild));
        // The cursor belongs to one enumeration, so the second has to start from 0 again.
        cursor = 0;
        while (const wchar_t* name = GuildCliEnumNames(&cursor))
            add(name);
    }
    void FillProfessions(uint32_t agent) {
        const CharClient::CharacterData* record = CharCliGetControlledRecord();
        if (!agent || !record)
            return;
        // A value of 0 means no profession in that place, so a character without a secondary one
        // gets a single profession link.
        for (uint32_t p : {record->professionPrimary, record->professionSecondary})
            if (p)
                AddValue(UICTLWEBLINK_MSG_SET_PROFESSION, p,
                         TextEncode(TEXT_PROFESSION,
                                    {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(p)))}));
        for (uint32_t key = 0; key < HOT_KEYS; ++key) {
            uint32_t skill = 0, copy = 0;
            if (CharCliSkillGetHotkeyState(agent, key, &skill, &copy) && skill)
                AddSkill(skill);
        }
    }
    // False for agent 0, since the loop then never starts; without a controlled agent no recent
    // skill is filtered out.
    static bool OnBar(uint32_t agent, uint32_t skill) {
        for (uint32_t key = 0; agent && key < HOT_KEYS; ++key) {
            uint32_t onKey = 0, copy = 0;
            if (CharCliSkillGetHotkeyState(agent, key, &onKey, &copy) && onKey == skill)
                return true;
        }
        return false;
    }

    void Arrange(float width, float height, FrameSize* wanted) override {
        Stack({{FrameGetChild(m_frameId, HELP_GUIDE_GROUP_HEADER), 0, 0}, {List(), 0, ENTRY_INDENT}}, width, height,
              wanted);
    }

    uint32_t m_type = HELP_ENTRY_GROUP_TYPES;
    uint32_t m_nextCode = 0;
    uint32_t m_available = 0;
};

// --- The page --------------------------------------------------------------------------------

class CGmHelpGuidePage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        for (uint32_t code : {HELP_GUIDE_PAGE_TOPICS_TITLE, HELP_GUIDE_PAGE_GROUPS_TITLE}) {
            uint32_t title =
                FrameCreate(m_frameId, TITLE_STYLES, code, CtlTextProc,
                            TextEncodeId(code == HELP_GUIDE_PAGE_TOPICS_TITLE ? TEXT_TOPICS : TEXT_GROUPS), nullptr);
            FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        }
        uint32_t topics =
            FrameCreate(m_frameId, LIST_STYLES, HELP_GUIDE_PAGE_TOPICS, CtlFrameListProc, nullptr, nullptr);
        uint32_t groups =
            FrameCreate(m_frameId, LIST_STYLES, HELP_GUIDE_PAGE_GROUPS, CtlFrameListProc, nullptr, nullptr);
        // The topics group gets no header style because the page already has a title above it, and
        // for that reason its list cannot be closed.
        AddGroup(topics, 0, HELP_ENTRY_GROUP_TOPICS);
        for (uint32_t type : GROUP_ORDER)
            AddGroup(groups, HELP_GUIDE_GROUP_STYLE_HEADER, type);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || (n->childCode != HELP_GUIDE_PAGE_TOPICS && n->childCode != HELP_GUIDE_PAGE_GROUPS) ||
            n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        // The item code is the group type, because AddGroup used it as such, and childId is the
        // list that holds the group. This handles both lists without telling them apart.
        if (item->notifyId == HELP_GUIDE_GROUP_NOTIFY_PAGES) {
            CtlFrameListShow show = {item->itemCode, item->param ? 1u : 0u};
            FrameSendMsg(n->childId, CTL_FRAMELIST_MSG_SHOW_ITEM, &show, nullptr);
            FrameInvalidateSize(m_frameId);
        }
    }

private:
    static void AddGroup(uint32_t list, uint32_t styles, uint32_t type) {
        CtlFrameListItem item = {styles, type, GmHelpGuideGroupProc, &type};
        uint32_t         group = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &item, &group);
        // Stays false if the list created no group. Asking the group directly sets its first
        // visibility without relying on notifications sent while it was being created.
        bool pages = false;
        if (group)
            FrameSendMsg(group, HELP_GUIDE_GROUP_MSG_HAS_PAGES, nullptr, &pages);
        CtlFrameListShow show = {type, pages ? 1u : 0u};
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SHOW_ITEM, &show, nullptr);
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        auto child = [&](uint32_t code) { return FrameGetChild(m_frameId, code); };
        Stack({{child(HELP_GUIDE_PAGE_TOPICS_TITLE), 0, 0},
               {child(HELP_GUIDE_PAGE_TOPICS), 0, 0},
               {child(HELP_GUIDE_PAGE_GROUPS_TITLE), LISTS_GAP, 0},
               {child(HELP_GUIDE_PAGE_GROUPS), 0, 0}},
              width, height, wanted);
    }
};

// --- The window ------------------------------------------------------------------------------

class CGmHelpGuide : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t button = FrameCreate(m_frameId, SEARCH_BTN_STYLES, HELP_GUIDE_CHILD_SEARCH_BTN, UiCtlBtnProc,
                                      TextEncodeId(TEXT_SEARCH), nullptr);
        FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_SMALL | UICTLBTN_FLAG_MIN_100, 0);
        FrameCreate(m_frameId, SEARCH_BOX_STYLES, HELP_GUIDE_CHILD_SEARCH_BOX, UiCtlEditFieldProc, nullptr, nullptr);
        FrameCreate(m_frameId, HEADER_STYLES, HELP_GUIDE_CHILD_HEADER, UiCtlGroupHeaderProc, nullptr, nullptr);
        CtlViewChild page = {0, GmHelpGuidePageProc, nullptr};
        FrameCreate(m_frameId, VIEW_STYLES, HELP_GUIDE_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // Enter in the box clicks the button instead of calling Search, so both ways arrive here
        // as the button's click and start one search.
        if (n->childCode == HELP_GUIDE_CHILD_SEARCH_BTN && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Search();
        else if (n->childCode == HELP_GUIDE_CHILD_SEARCH_BOX && n->notifyId == CTLEDIT_NOTIFY_ENTER)
            FrameSendMsg(FrameGetChild(m_frameId, HELP_GUIDE_CHILD_SEARCH_BTN), CTLBTN_MSG_CLICK, nullptr, nullptr);
    }

private:
    // Both buffers have HELP_GUIDE_SEARCH_CHARS elements, the limit passed to the calls that fill
    // them. An empty box is not refused: it leads to the start page.
    void Search() {
        wchar_t text[HELP_GUIDE_SEARCH_CHARS] = {};
        CtlEditGetText(FrameGetChild(m_frameId, HELP_GUIDE_CHILD_SEARCH_BOX), HELP_GUIDE_SEARCH_CHARS, text);
        char address[HELP_GUIDE_SEARCH_CHARS];
        GmHelpGuideSearchAddress(text, address);
        UiLaunchUrl(address);
    }
    // The search button at the bottom right, the box on its left 3 units
    // before it, centred on it; the header line above them and the view in
    // the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  button = FrameGetChild(m_frameId, HELP_GUIDE_CHILD_SEARCH_BTN);
        uint32_t  box = FrameGetChild(m_frameId, HELP_GUIDE_CHILD_SEARCH_BOX);
        uint32_t  header = FrameGetChild(m_frameId, HELP_GUIDE_CHILD_HEADER);
        uint32_t  view = FrameGetChild(m_frameId, HELP_GUIDE_CHILD_VIEW);
        FrameSize bs = FrameMeasureSize(button, {width, MEASURE_HEIGHT});
        FrameSize hs = FrameMeasureSize(header, {width, MEASURE_HEIGHT});
        // The box does not count towards the wanted height, as it shares the button's row.
        if (wanted) {
            FrameSize vs = FrameMeasureSize(view, {width, MEASURE_HEIGHT});
            *wanted = {width, bs.height + hs.height + vs.height};
            return;
        }
        FrameSetRect(button, {width - bs.width, 0}, bs);
        // With width 300 and a button 100 wide and 24 high, the button starts at x 200 and the box
        // gets 197. A box 20 high is centred at y 2. A width too small for both gives the box 0
        // instead of a negative size.
        const float boxWidth = width - bs.width - SEARCH_GAP;
        FrameSize   xs = FrameMeasureSize(box, {boxWidth > 0 ? boxWidth : 0, MEASURE_HEIGHT});
        FrameSetRect(box, {0, (bs.height - xs.height) / 2}, {boxWidth > 0 ? boxWidth : 0, xs.height});
        FrameSetRect(header, {0, bs.height}, {width, hs.height});
        // The view takes what the button row and header leave: with height 400, a button of 24 and
        // a header of 30 it starts at y 54 and is 346 high. A window lower than both gives it 0.
        const float rest = height - bs.height - hs.height;
        FrameSetRect(view, {0, bs.height + hs.height}, {width, rest > 0 ? rest : 0});
    }
};

}  // namespace

// The address buffer must hold HELP_GUIDE_SEARCH_CHARS characters, as its size is not passed in.
// Only a null or empty text selects the fixed address; a text of blanks is still searched for.
void GmHelpGuideSearchAddress(const wchar_t* text, char* address) {
    if (text && text[0])
        UrlBuildSearch(text, HELP_GUIDE_SEARCH_CHARS, address);
    else
        UrlGet(URL_ID_WIKI_SEARCH, HELP_GUIDE_SEARCH_CHARS, address);
}

uint32_t GmHelpGuideMissionKindText(uint32_t missionId, uint32_t regionType, uint32_t missionMap) {
    ASSERT(missionMap < HELP_GUIDE_MISSION_MAPS && "No valid case for switch variable 'missionMap'");
    constexpr uint32_t NONE = 0;
    // {explorable, outpost} by region type.
    static const uint32_t s_kinds[][2] = {
        {70143, 70144}, {70150, 70151}, {70145, NONE},  {70146, NONE},  {NONE, 70147}, {70148, 70149},
        {70148, 70149}, {70148, 70149}, {70148, 70149}, {70148, 70149}, {NONE, 70152}, {70153, 70154},
        {70150, 70151}, {NONE, 70155},  {NONE, NONE},   {NONE, 70142},  {70140, 70141}, {NONE, NONE},
        {71286, NONE},  {NONE, 77604},  {3, NONE},
    };
    // The explorable column comes first, so a nonzero map picks index 0: region type 0 gives 70143
    // for map 1 and 70144 for map 0. Types past the last row, 20, count as having no text instead
    // of reading beyond the table.
    const uint32_t text = regionType < sizeof(s_kinds) / sizeof(s_kinds[0]) ? s_kinds[regionType][missionMap ? 0 : 1]
                                                                             : NONE;
    if (text == NONE) {
        LogMsg(2,
               "CHelpEntryGroupFrame::CreateEntryForWikiMission() ERROR: There's no type string for missionId %u "
               "and missionMap (%u)",
               missionId, missionMap);
        return TEXT_PLACEHOLDER;
    }
    return text;
}

uint32_t GmHelpGuideProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmHelpGuide>(hdr, param, result);
}
uint32_t GmHelpGuidePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmHelpGuidePage>(hdr, param, result);
}
// Of the three classes only the group has ClassInit, ClassTerm and ClassMsg, because only it keeps
// state shared between instances and answers a query of its own.
uint32_t GmHelpGuideGroupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmHelpGuideGroup>(hdr, param, result);
}
