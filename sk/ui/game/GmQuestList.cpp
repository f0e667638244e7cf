// The quest log's list: groups of entries under collapsible headers, each
// group a selectable list of quest entries (and, in the mission's group, the
// mission entry), with the rules that file a tag into its group and the
// groups' open state for the program run.
//
// Selection is two-level: one group selected in the list, one entry in that
// group. An entry asks its group to select it; the group asks the list to
// select the group; the list tells the window which tag was selected or
// deselected.
#include "sk/ui/game/GmQuest.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <map>

namespace {

constexpr uint32_t TEXT_GROUP_MISSION = 1123, TEXT_GROUP_PRIMARY = 1124, TEXT_GROUP_OTHER = 1125,
                   TEXT_GROUP_AREA = 71288, TEXT_NAME_MARKED = 1121, TEXT_MISSION_ENTRY = 1122;
constexpr uint32_t MISSION_DATA_NAME = 29;
constexpr uint32_t COLOR_SELECTED = 0xFFFFEAB8, COLOR_TEXT = 0xFFF0F0F0;
// Every frame of the list tells its parent when its size changes.
constexpr uint32_t LIST_STYLES = 0x380, ENTRIES_STYLES = 0x300, NAME_STYLES = 0x2300, ITEM_STYLES = 0x300;
constexpr uint32_t NAME_FORMAT_FIRST = 64;
constexpr float    NAME_INDENT = 4, MEASURE_HEIGHT = 10000, HEADER_PAD = 4, HEADER_BUTTON = 16;

enum : uint32_t { LIST_CHILD_GROUPS = 0 };
enum : uint32_t { GROUP_CHILD_HEADER = 0, GROUP_CHILD_ENTRIES = 1 };
enum : uint32_t { ENTRY_CHILD_SELECTION = 0, ENTRY_CHILD_NAME = 1 };

// Group class messages.
enum : uint32_t {
    GROUP_MSG_DESELECTED = 70,
    GROUP_MSG_SELECTED   = 71,
    GROUP_MSG_ADD        = 72,  // const QuestTag*
    GROUP_MSG_IS_EMPTY   = 73,  // out u32
    GROUP_MSG_NAME       = 74,  // out TArray<wchar_t>: the decoded header
    GROUP_MSG_SELECTED_TAG = 75,  // out QuestTag
    GROUP_MSG_SORT_CODE  = 76,  // out u32
    GROUP_MSG_REMOVE     = 77,  // const QuestTag*
    GROUP_MSG_SELECT     = 78,  // const QuestTag*
};
// A group's notifications to the list.
enum : uint32_t {
    // The select request reuses the frame list control's own code, as ENTRY_NOTIFY_SELECT_ME does,
    // which is why neither OnNotify below has a case for it.
    GROUP_NOTIFY_SELECT_ME   = CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
    GROUP_NOTIFY_DESELECTED  = 8,   // param: const QuestTag*
    GROUP_NOTIFY_SELECTED    = 9,   // param: const QuestTag*
    GROUP_NOTIFY_RESORT      = 10,
};
// Entry class messages (70 and 71 come from the selecting list).
enum : uint32_t {
    ENTRY_MSG_DESELECTED = 70,
    ENTRY_MSG_SELECTED   = 71,
    ENTRY_MSG_IS_GUIDE   = 72,  // out u32
    ENTRY_MSG_NAME       = 73,  // out TArray<wchar_t>: the decoded name
    ENTRY_MSG_TAG        = 74,  // out QuestTag
};
enum : uint32_t {
    ENTRY_NOTIFY_SELECT_ME = CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
    ENTRY_NOTIFY_RESORT    = 8,
};

// The create parameter of a group. CQuestList::Add builds it on its stack, so the group copies
// both fields in OnCreate and keeps no pointer to it.
struct GroupCreate {
    CodedString header;
    uint32_t    sortCode;
};

// Whether a group is open, by its coded header, for the program run.
std::map<std::wstring, bool>* s_groupOpen;

// Returns a reference into the map, so SetOpen stores a new state by assigning to the result. The
// map is made on first use, and emplace inserts true only when the header is absent: a group seen
// for the first time starts open, and a known one keeps its state. Groups whose headers encode
// alike share one state.
bool& GroupOpenState(const wchar_t* header) {
    if (!s_groupOpen)
        s_groupOpen = new std::map<std::wstring, bool>;
    return s_groupOpen->emplace(header, true).first->second;
}

// The mission id is checked against the table size before the row is fetched. An id out of range,
// or a null row, falls back to text 1.
CodedString MissionName() {
    const uint32_t  mission = MissionCliGetMission();
    const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    return TextEncodeId(row ? row[MISSION_DATA_NAME] : 1);
}

// The group's header for a tag; the quest's flags and group name.
CodedString GroupHeader(uint32_t sortCode, const wchar_t* groupName) {
    // A null name or one that is not valid coded text must not be placed inside another coded
    // string. Both area and other groups then use the plain TEXT_GROUP_OTHER header.
    const bool named = groupName && TextValidateCoded(groupName);
    switch (sortCode) {
    case QUEST_GROUP_MISSION: return TextEncode(TEXT_GROUP_MISSION, {TextParam(TEXT_PARAM_CODED1, MissionName())});
    case QUEST_GROUP_PRIMARY: return TextEncodeId(TEXT_GROUP_PRIMARY);
    case QUEST_GROUP_AREA:
        return named ? TextEncode(TEXT_GROUP_AREA, {TextParam(TEXT_PARAM_CODED1, groupName)})
                     : TextEncodeId(TEXT_GROUP_OTHER);
    case QUEST_GROUP_OTHER:
        return named ? TextEncode(TEXT_GROUP_OTHER, {TextParam(TEXT_PARAM_CODED1, groupName)})
                     : TextEncodeId(TEXT_GROUP_OTHER);
    default: ErrAssert("No valid case for switch variable 'sortCode'", __FILE__, __LINE__); return TextEncodeId(1);
    }
}

// Reads a tag's flags and, on request, its group name. Only a challenge is looked up in the
// client; for a mission tag the initial values stand, so the flags are 0 and the name is the
// initial literal.
uint32_t Flags(const QuestTag& tag, const wchar_t** groupName) {
    CharCliQuestInfo info = {L"", L"", 0};
    if (tag.questType == QUEST_TYPE_CHALLENGE)
        CharCliQuestGetInfo(tag.challengeCode, &info);
    if (groupName)
        *groupName = info.groupName;
    return info.flags;
}

// The name is fetched even when the caller passes null for it, because QuestGroupOf hashes it into
// the group's key.
QuestGroup GroupOfTag(const QuestTag& tag, const wchar_t** groupName) {
    const wchar_t* name = L"";
    const uint32_t flags = Flags(tag, &name);
    if (groupName)
        *groupName = name;
    return QuestGroupOf(tag.questType, flags, name);
}

// Asks a group or an entry for its decoded text. The terminator is added before the array is read
// as a C string, which also makes an empty answer come out as an empty string.
std::wstring TextOf(uint32_t frame, uint32_t msg) {
    TArray<wchar_t> text;
    FrameSendMsg(frame, msg, nullptr, &text);
    text.Add(L'\0');
    return text.Ptr();
}

// Orders groups by sort code, then by decoded header. The answer is nonzero when a ranks after b:
// codes 2 and 1 give 1, and two equal groups give 0 either way round. The header text may be
// decoded after the group was placed, so GROUP_NOTIFY_RESORT has to place it again.
uint32_t QuestGroupSort(uint32_t a, uint32_t b) {
    uint32_t codeA = 0, codeB = 0;
    FrameSendMsg(a, GROUP_MSG_SORT_CODE, nullptr, &codeA);
    FrameSendMsg(b, GROUP_MSG_SORT_CODE, nullptr, &codeB);
    if (codeA != codeB)
        return codeA > codeB;
    return StrCmp(TextOf(a, GROUP_MSG_NAME).c_str(), TextOf(b, GROUP_MSG_NAME).c_str()) > 0;
}

// Guides rank before other entries, and names decide within each half. The answer has the same
// sense as in QuestGroupSort: nonzero when a ranks after b.
uint32_t QuestEntrySort(uint32_t a, uint32_t b) {
    uint32_t guideA = 0, guideB = 0;
    FrameSendMsg(a, ENTRY_MSG_IS_GUIDE, nullptr, &guideA);
    FrameSendMsg(b, ENTRY_MSG_IS_GUIDE, nullptr, &guideB);
    // The negations reduce both answers to 0 or 1, so any two nonzero values count as equal. With
    // a guide in a and none in b the result is 0, and a stays in front.
    if (!guideA != !guideB)
        return !guideA;
    return StrCmp(TextOf(a, ENTRY_MSG_NAME).c_str(), TextOf(b, ENTRY_MSG_NAME).c_str()) > 0;
}

// --- Entries ---------------------------------------------------------------------------------

// One row: its selection highlight behind its name. The derived classes say
// which tag the row names, its coded name and whether it is a guide.
class CQuestEntry : public CUiCtlArranged {
public:
    // Builds the two children and sets the name for the first time. Refresh calls the virtual
    // CodedName, so a derived class must have its own data ready before it calls this method.
    void OnCreate(void*) override {
        if (uint32_t selection = FrameCreate(m_frameId, 0, ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr,
                                             L"Selection"))
            FrameSetLayer(selection, -1);
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, ENTRY_CHILD_NAME, CtlTextMlProc, nullptr, L"TxtName");
        FrameSetMouseFlags(name, 0, 0xFFFFFFFF);   // the row takes the clicks
        CtlTextMlSetFormat(name, NAME_FORMAT_FIRST);
        CtlTextMlSetLinkColor(name, COLOR_TEXT);
        Refresh();
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    }
    void OnLanguageChanged(void*) override { Refresh(); }
    // A click with button 0 only sends a request to the parent. The highlight changes later, when
    // the selecting list sends back ENTRY_MSG_SELECTED or ENTRY_MSG_DESELECTED.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, ENTRY_NOTIFY_SELECT_ME, 0, 0);
    }
    // A non-null record counts as gaining the mouse focus and null as losing it; the highlight
    // receives that as 1 or 0.
    void OnMouseFocus(void* record) override {
        FrameSendMsg(Child(ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED,
                     (void*)(uintptr_t)(record != nullptr), nullptr);
    }
    // The decoded name decides both the row's height and its place in the order, so when the name
    // is ready the row asks to be measured again and to be sorted again.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == ENTRY_CHILD_NAME && n->notifyId == CTL_TEXTML_NOTIFY_READY) {
            FrameInvalidateSize(m_frameId);
            FrameNotifyParent(m_frameId, ENTRY_NOTIFY_RESORT, 0, 0);
        }
    }

    // Both derived entry classes inherit this handler, and the virtual calls lead to the right
    // row's data. Returning true means the message was answered with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestEntry* self = static_cast<CQuestEntry*>(ctl);
        switch (hdr->msgId) {
        case ENTRY_MSG_DESELECTED: self->SetSelected(false); break;
        case ENTRY_MSG_SELECTED: self->SetSelected(true); break;
        case ENTRY_MSG_IS_GUIDE:
            ASSERT(result && "isGuide");
            *(uint32_t*)result = self->IsGuide() ? 1 : 0;
            break;
        case ENTRY_MSG_NAME:
            ASSERT(result && "decodedName");
            CtlTextMlGetText(self->Child(ENTRY_CHILD_NAME), (TArray<wchar_t>*)result);
            break;
        case ENTRY_MSG_TAG:
            ASSERT(result && "questTag");
            *(QuestTag*)result = self->Tag();
            break;
        default:
            // Registered UI messages go to the derived class, but false is still returned, so they
            // do not count as answered here.
            if (hdr->msgId >= FRAME_MSG_UI)
                self->OnUiMsg(hdr->msgId, param);
            return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // The tag and the guide state are asked for through messages, the latter on each comparison in
    // QuestEntrySort, so these should stay cheap.
    virtual QuestTag    Tag() const = 0;
    virtual CodedString CodedName() const = 0;
    virtual bool        IsGuide() const = 0;
    virtual void        OnUiMsg(uint32_t, void*) {}

    // The name again, and the row placed again in its group's order.
    void Refresh() {
        uint32_t name = Child(ENTRY_CHILD_NAME);
        // The new order is not requested here. It follows when the text control reports
        // CTL_TEXTML_NOTIFY_READY, which OnNotify turns into ENTRY_NOTIFY_RESORT.
        CtlTextMlSetCodedText(name, CodedName());
        CtlTextMlSetFormat(name, 0);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Selection shows in two places, the highlight frame and the name's colour, and both must
    // change together.
    void     SetSelected(bool selected) {
        FrameSendMsg(Child(ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)selected,
                     nullptr);
        CtlTextMlSetLinkColor(Child(ENTRY_CHILD_NAME), selected ? COLOR_SELECTED : COLOR_TEXT);
    }
    // Serves two calls: with wanted set it only reports a size, and with wanted null it places the
    // children. At a width of 300 the name is measured at 296, and the large measuring height
    // leaves the text free to take as many lines as it needs.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  name = Child(ENTRY_CHILD_NAME);
        FrameSize s = FrameMeasureSize(name, {width > NAME_INDENT ? width - NAME_INDENT : 0, MEASURE_HEIGHT});
        if (wanted) {
            *wanted = {width, s.height};
            return;
        }
        FrameSetRect(Child(ENTRY_CHILD_SELECTION), {0, 0}, {width, height});
        // Centres the name vertically: a name 14 high in a row of 20 starts at 3. In a row of
        // exactly the wanted height the offset is 0.
        FrameSetRect(name, {NAME_INDENT, (height - s.height) / 2}, {s.width, s.height});
    }
};

// Keeps only the challenge code and asks the client for the name and flags each time they are
// needed, so a refresh picks up changed quest data.
class CQuestChallengeEntry : public CQuestEntry {
public:
    void OnCreate(void* record) override {
        const QuestTag* tag = (const QuestTag*)CreateParam(record);
        ASSERT(tag && "msg.createParam");
        // The code must be stored before the base OnCreate runs, because that one already calls
        // CodedName through Refresh. Only the number is kept; the tag itself belongs to the code
        // that adds the row.
        m_challengeCode = tag->challengeCode;
        CQuestEntry::OnCreate(record);
        FrameRegisterMsg(m_frameId, UI_MSG_QUEST_MARKER_SET);
    }

protected:
    QuestTag    Tag() const override { return QuestTagChallenge(m_challengeCode); }
    CodedString CodedName() const override {
        CharCliQuestInfo info;
        CharCliQuestGetInfo(m_challengeCode, &info);
        // A name that is not valid coded text is replaced by text 1, so that the marked form below
        // never wraps a broken string.
        CodedString name = TextValidateCoded(info.codedName) ? info.codedName : TextEncodeId(1);
        if (info.flags & CHAR_QUEST_FLAG_MARKED)
            return TextEncode(TEXT_NAME_MARKED, {TextParam(TEXT_PARAM_CODED1, name)});
        return name;
    }
    bool IsGuide() const override {
        CharCliQuestInfo info;
        CharCliQuestGetInfo(m_challengeCode, &info);
        return (info.flags & CHAR_QUEST_FLAG_GUIDE) != 0;
    }
    // The message reaches every challenge row that registered for it, and its parameter points to
    // a challenge code. Only the row with that code renews its name, since the marked flag changes
    // how the name reads.
    void OnUiMsg(uint32_t msg, void* param) override {
        if (msg == UI_MSG_QUEST_MARKER_SET && param && *(const uint32_t*)param == m_challengeCode)
            Refresh();
    }

private:
    uint32_t m_challengeCode = 0;
};

// The mission row has a fixed tag and a fixed text, so it needs no create parameter and no
// OnCreate of its own.
class CQuestMissionEntry : public CQuestEntry {
protected:
    QuestTag    Tag() const override { return QUEST_TAG_MISSION; }
    CodedString CodedName() const override { return TextEncodeId(TEXT_MISSION_ENTRY); }
    bool        IsGuide() const override { return false; }
};

uint32_t QuestChallengeEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestChallengeEntry>(hdr, param, result);
}
uint32_t QuestMissionEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestMissionEntry>(hdr, param, result);
}

// --- Groups ----------------------------------------------------------------------------------

class CQuestEntryGroup : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const GroupCreate* create = (const GroupCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        // The header is copied because it is needed beyond creation: it is the key under which
        // SetOpen records the open state.
        m_header = create->header;
        m_sortCode = create->sortCode;
        uint32_t header = FrameCreate(m_frameId, ITEM_STYLES, GROUP_CHILD_HEADER, UiCtlGroupHeaderProc, m_header.c_str(),
                                      nullptr);
        uint32_t entries = FrameCreate(m_frameId, ENTRIES_STYLES, GROUP_CHILD_ENTRIES, CtlFrameListSelectProc,
                                       nullptr, nullptr);
        CtlFrameListSetSortFunc(entries, QuestEntrySort);
        // The header's open mark and the visibility of the entries are separate things, so the
        // saved state is applied to both.
        const bool open = GroupOpenState(m_header.c_str());
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)(open ? 1 : 0), nullptr);
        FrameShow(entries, open ? 1 : 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GROUP_CHILD_HEADER) {
            if (n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN)
                SetOpen(n->param != 0);
            else if (n->notifyId == UICTLGROUPHEADER_NOTIFY_NAME_READY) {
                // The decoded header affects the group's height and, among groups with the same
                // sort code, its place. Hence both a new measurement and a new sort.
                FrameInvalidateSize(m_frameId);
                FrameNotifyParent(m_frameId, GROUP_NOTIFY_RESORT, 0, 0);
            }
            return;
        }
        if (n->childCode != GROUP_CHILD_ENTRIES)
            return;
        switch (n->notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: {
            // The frame list wraps an entry's notification in a record holding the entry's code
            // and the original notification. That code is what the resort call needs.
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            if (item && item->notifyId == ENTRY_NOTIFY_RESORT)
                CtlFrameListResortItem(Entries(), item->itemCode);
            break;
        }
        case CTL_FRAMELIST_NOTIFY_DESELECTED: {
            // The parameter is an entry code, which is turned into a tag here. If the entry's
            // frame can no longer be found the tag is QUEST_TAG_NONE.
            QuestTag tag = EntryTag((uint32_t)n->param);
            // The tag is a local, so its address is good only during the call. The list passes the
            // same pointer on to the window, and whoever wants to keep the tag must copy it.
            FrameNotifyParent(m_frameId, GROUP_NOTIFY_DESELECTED, (uintptr_t)&tag, 0);
            break;
        }
        case CTL_FRAMELIST_NOTIFY_SELECTED: {
            // The frame id and the code are copied first because the notification below may end
            // with this group's frame destroyed. After the validity check fails, no member may be
            // touched.
            const uint32_t self = m_frameId, code = (uint32_t)n->param;
            // The group is made the selected one before its tag is announced. A group that loses
            // the selection clears its own entry and reports that, and such a report must come
            // before the new tag, or the window would blank the page it has just shown.
            FrameNotifyParent(self, GROUP_NOTIFY_SELECT_ME, 0, 0);
            if (!FrameIsValid(self))
                return;
            QuestTag tag = EntryTag(code);
            FrameNotifyParent(self, GROUP_NOTIFY_SELECTED, (uintptr_t)&tag, 0);
            break;
        }
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestEntryGroup* self = static_cast<CQuestEntryGroup*>(ctl);
        const uint32_t    entries = self->Entries();
        switch (hdr->msgId) {
        // Clearing the entry here keeps the rule that only the selected group has a selected
        // entry.
        case GROUP_MSG_DESELECTED: CtlFrameListClearSelection(entries); break;
        // A group that is selected without a chosen entry takes its first one. When the selection
        // began with an entry, hasSelection is already set and that choice stays. In an empty
        // group first remains 0 and nothing is selected.
        case GROUP_MSG_SELECTED: {
            uint32_t first = 0;
            if (!CtlFrameListGetSelection(entries).hasSelection) {
                CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_FIRST, 0, &first);
                if (first)
                    CtlFrameListSelect(entries, FrameGetChildCode(first));
            }
            break;
        }
        case GROUP_MSG_ADD: self->Add(*(const QuestTag*)param); break;
        case GROUP_MSG_IS_EMPTY:
            ASSERT(result && "isEmpty");
            *(uint32_t*)result = CtlFrameListIsEmpty(entries);
            break;
        case GROUP_MSG_NAME:
            ASSERT(result && "decodedNameText");
            // The group holds only the coded header; the decoded text lives in the header control,
            // so the caller's array is handed straight on to it.
            FrameSendMsg(self->Child(GROUP_CHILD_HEADER), UICTLGROUPHEADER_MSG_GET_NAME, nullptr, result);
            break;
        case GROUP_MSG_SELECTED_TAG: {
            ASSERT(result && "questTag");
            CtlFrameListSelection s = CtlFrameListGetSelection(entries);
            *(QuestTag*)result = s.hasSelection ? self->EntryTag(s.code) : QUEST_TAG_NONE;
            break;
        }
        case GROUP_MSG_SORT_CODE:
            ASSERT(result && "sortCode");
            *(uint32_t*)result = self->m_sortCode;
            break;
        // The list sends this to each of its groups, so a group without the entry must ignore it.
        // Looking up the item frame before deleting does that.
        case GROUP_MSG_REMOVE: {
            uint32_t code;
            if (QuestEntryGetCode(*(const QuestTag*)param, &code) && CtlFrameListGetItemFrameId(entries, code)) {
                CtlFrameListDeleteItem(entries, code);
                FrameInvalidateSize(self->m_frameId);
            }
            break;
        }
        case GROUP_MSG_SELECT: {
            uint32_t code;
            if (QuestEntryGetCode(*(const QuestTag*)param, &code) && CtlFrameListGetItemFrameId(entries, code)) {
                // The entries' visibility stands for the open state. A closed group is opened
                // before the entry is selected.
                if (!FrameIsShown(entries))
                    self->OpenForSelection();
                CtlFrameListSelect(entries, code);
            }
            // This is sent even when the entry was not found. The group is then selected on its
            // own, and GROUP_MSG_SELECTED picks the first entry if none is selected.
            FrameNotifyParent(self->m_frameId, GROUP_NOTIFY_SELECT_ME, 0, 0);
            break;
        }
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Entries() const { return Child(GROUP_CHILD_ENTRIES); }
    QuestTag EntryTag(uint32_t code) const {
        QuestTag tag = QUEST_TAG_NONE;
        if (uint32_t entry = CtlFrameListGetItemFrameId(Entries(), code))
            FrameSendMsg(entry, ENTRY_MSG_TAG, nullptr, &tag);
        return tag;
    }
    void Add(const QuestTag& tag) {
        uint32_t code;
        // A tag without an entry code, or one that already has a row, is dropped silently. Callers
        // can therefore add the same quest repeatedly without getting a second row.
        if (!QuestEntryGetCode(tag, &code) || CtlFrameListGetItemFrameId(Entries(), code))
            return;
        FrameProc        proc = tag.questType == QUEST_TYPE_MISSION ? QuestMissionEntryProc : QuestChallengeEntryProc;
        // The item points to the caller's tag, which lasts only for this call; the challenge row
        // copies its code from it while it is being created.
        CtlFrameListItem item = {ITEM_STYLES, code, proc, &tag};
        CtlFrameListAddItem(Entries(), item);
        FrameInvalidateSize(m_frameId);
    }
    // A selection inside a closed group opens it, so that the selected
    // entry shows.
    void OpenForSelection() {
        FrameSendMsg(Child(GROUP_CHILD_HEADER), UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)1, nullptr);
        SetOpen(true);
    }
    // Stores the state under the coded header, so a group that is deleted and made again later
    // comes back as it was left. The size is invalidated because Arrange counts hidden entries as
    // height 0.
    void SetOpen(bool open) {
        FrameShow(Entries(), open ? 1 : 0);
        GroupOpenState(m_header.c_str()) = open;
        FrameInvalidateSize(m_frameId);
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  header = Child(GROUP_CHILD_HEADER), entries = Entries();
        FrameSize hs = FrameMeasureSize(header, {width, MEASURE_HEIGHT});
        // The header measures nothing of its own: a row of its expand button
        // or its text, whichever is taller.
        const float row = FrameGetFontHeight(header) + HEADER_PAD;
        // With a font height of 14 the row is 18 high; with a font height of 10 the text row would
        // be 14, and the button's 16 wins.
        hs.height = std::max(hs.height, std::max(row, HEADER_BUTTON));
        FrameSize es = FrameIsShown(entries) ? FrameMeasureSize(entries, {width, MEASURE_HEIGHT}) : FrameSize{0, 0};
        if (wanted) {
            *wanted = {width, hs.height + es.height};
            return;
        }
        // Vertical positions grow upward from the bottom edge. In a group 100 high with an 18 high
        // header, the header sits at 82 and the entries fill 0 to 82.
        FrameSetRect(header, {0, height - hs.height}, {width, hs.height});
        const float rest = height - hs.height;
        FrameSetRect(entries, {0, 0}, {width, rest > 0 ? rest : 0});
    }

    std::wstring m_header;
    uint32_t     m_sortCode = 0;
};

uint32_t QuestEntryGroupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestEntryGroup>(hdr, param, result);
}

// --- The list --------------------------------------------------------------------------------

class CQuestList : public CUiCtlArranged {
public:
    // Ends the lifetime of the open states. The pointer is reset so that a later GroupOpenState
    // call would start a new map instead of using the deleted one.
    static void ClassTerm() {
        delete s_groupOpen;
        s_groupOpen = nullptr;
    }

    void OnCreate(void*) override {
        uint32_t groups = FrameCreate(m_frameId, LIST_STYLES, LIST_CHILD_GROUPS, CtlFrameListSelectProc, nullptr,
                                      nullptr);
        CtlFrameListSetSortFunc(groups, QuestGroupSort);
    }
    // Passes the groups' selection reports up to the window under the list's own codes. The tag
    // pointer goes through uncopied, so it still points to the group's local.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != LIST_CHILD_GROUPS || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        switch (item->notifyId) {
        case GROUP_NOTIFY_DESELECTED: FrameNotifyParent(m_frameId, QUEST_LIST_NOTIFY_DESELECTED, item->param, 0); break;
        case GROUP_NOTIFY_SELECTED: FrameNotifyParent(m_frameId, QUEST_LIST_NOTIFY_SELECTED, item->param, 0); break;
        case GROUP_NOTIFY_RESORT: CtlFrameListResortItem(Groups(), item->itemCode); break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestList* self = static_cast<CQuestList*>(ctl);
        switch (hdr->msgId) {
        case QUEST_LIST_MSG_ADD: self->Add(*(const QuestTag*)param); break;
        case QUEST_LIST_MSG_SELECTED: {
            ASSERT(result);
            // The selected tag is found in two steps, first the selected group and then that
            // group's entry. If either level has no selection the answer is QUEST_TAG_NONE.
            CtlFrameListSelection s = CtlFrameListGetSelection(self->Groups());
            QuestTag tag = QUEST_TAG_NONE;
            if (s.hasSelection)
                if (uint32_t group = CtlFrameListGetItemFrameId(self->Groups(), s.code))
                    FrameSendMsg(group, GROUP_MSG_SELECTED_TAG, nullptr, &tag);
            *(QuestTag*)result = tag;
            break;
        }
        case QUEST_LIST_MSG_REMOVE: self->Remove(*(const QuestTag*)param); break;
        case QUEST_LIST_MSG_SELECT: self->Select(*(const QuestTag*)param); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Groups() const { return FrameGetChild(m_frameId, LIST_CHILD_GROUPS); }

    void Add(const QuestTag& tag) {
        uint32_t code;
        // The tag is checked before any group is made, so a tag that can have no row does not
        // leave an empty group behind.
        if (!QuestEntryGetCode(tag, &code))
            return;
        const wchar_t*   name = L"";
        const QuestGroup group = GroupOfTag(tag, &name);
        // Groups are found by key alone. The first quest filed under a key therefore fixes the
        // group's header and sort code for those that follow.
        uint32_t         frame = CtlFrameListGetItemFrameId(Groups(), group.key);
        if (!frame) {
            GroupCreate      create = {GroupHeader(group.sortCode, name), group.sortCode};
            CtlFrameListItem item = {ITEM_STYLES, group.key, QuestEntryGroupProc, &create};
            frame = CtlFrameListAddItem(Groups(), item);
        }
        if (frame)
            FrameSendMsg(frame, GROUP_MSG_ADD, (void*)&tag, nullptr);
        FrameInvalidateSize(m_frameId);
    }
    // Asks every group instead of working out the tag's own one. That needs neither flags nor
    // group name, so it works even if the client no longer holds the quest.
    void Remove(const QuestTag& tag) {
        // Empty groups are noted during the walk and deleted after it, because deleting a frame
        // while stepping from sibling to sibling would lose the way to the next one.
        std::vector<uint32_t> empty;
        for (uint32_t g = FrameGetRelative(Groups(), FRAME_REL_FIRST_CHILD, 0); g;
             g = FrameGetRelative(Groups(), FRAME_REL_NEXT_SIBLING, g)) {
            FrameSendMsg(g, GROUP_MSG_REMOVE, (void*)&tag, nullptr);
            uint32_t isEmpty = 0;
            FrameSendMsg(g, GROUP_MSG_IS_EMPTY, nullptr, &isEmpty);
            if (isEmpty)
                empty.push_back(FrameGetChildCode(g));
        }
        for (uint32_t code : empty)
            CtlFrameListDeleteItem(Groups(), code);
        FrameInvalidateSize(m_frameId);
    }
    void Select(const QuestTag& tag) {
        if (QuestTagEqual(tag, QUEST_TAG_NONE)) {
            CtlFrameListClearSelection(Groups());
            return;
        }
        // The group is worked out from the quest's present flags and name and must already exist:
        // selecting never creates a group, and a miss is logged and leaves the selection alone.
        uint32_t group = CtlFrameListGetItemFrameId(Groups(), GroupOfTag(tag, nullptr).key);
        if (!group) {
            LogMsg(2, "Quest log: no group for the tag {%u, %u} to select", tag.questType, tag.challengeCode);
            return;
        }
        FrameSendMsg(group, GROUP_MSG_SELECT, (void*)&tag, nullptr);
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted)
            *wanted = FrameMeasureSize(Groups(), {width, height});
        else
            FrameSetRect(Groups(), {0, 0}, {width, height});
    }
};

}  // namespace

// The order of the tests decides when several flags are set: a quest with both the mission and the
// primary flag belongs to the mission's group. The fixed groups use their sort code as key as
// well.
QuestGroup QuestGroupOf(uint32_t questType, uint32_t flags, const wchar_t* groupName) {
    if (questType == QUEST_TYPE_MISSION || (flags & CHAR_QUEST_FLAG_MISSION))
        return {QUEST_GROUP_MISSION, QUEST_GROUP_MISSION};
    if (flags & CHAR_QUEST_FLAG_PRIMARY)
        return {QUEST_GROUP_PRIMARY, QUEST_GROUP_PRIMARY};
    // The remaining quests are grouped by the hash of their group name, with null treated as an
    // empty name. The area flag changes the sort code but not the key.
    const uint32_t key = StrHash(groupName ? groupName : L"");
    return {key, (flags & CHAR_QUEST_FLAG_AREA) ? QUEST_GROUP_AREA : QUEST_GROUP_OTHER};
}

// Maps a tag to its item code within a group. Code 0 belongs to the mission entry, and challenges
// are shifted up by QUEST_CHALLENGE_CODE_FIRST. When the result is false, code is left unwritten.
bool QuestEntryGetCode(const QuestTag& tag, uint32_t* code) {
    switch (tag.questType) {
    case QUEST_TYPE_CHALLENGE:
        // Comparing with the difference avoids an addition that could overflow. If FIRST were 1
        // and TERM 100, challenge 98 would get code 99 and challenge 99 would be refused.
        if (tag.challengeCode >= QUEST_CHALLENGE_CODE_TERM - QUEST_CHALLENGE_CODE_FIRST) {
            LogMsg(2, "Quest log: challenge %u has no entry code: dropped", tag.challengeCode);
            return false;
        }
        *code = tag.challengeCode + QUEST_CHALLENGE_CODE_FIRST;
        return true;
    case QUEST_TYPE_MISSION: *code = 0; return true;
    case QUEST_TYPE_NONE: return false;
    default: ErrAssert("No valid case for switch variable 'questTag.questType'", __FILE__, __LINE__); return false;
    }
}

// Splits the text into lines, each opened by a marker that tells whether it is completed. For
// "{s}Find{sc}Done" the first marker moves pos to 3 and the next brace is at 7, giving "Find" as
// open; the second moves pos to 11, giving "Done" as completed. Null text gives no lines, and text
// before any marker counts as open.
std::vector<QuestObjective> QuestParseObjectives(const wchar_t* text) {
    static const wchar_t* const s_markers[] = {L"{s}", L"{sc}"};
    std::vector<QuestObjective> lines;
    const std::wstring          all = text ? text : L"";
    size_t                      pos = 0;
    while (pos < all.size()) {
        bool completed = false;
        for (uint32_t m = 0; m < 2; ++m) {
            const size_t n = StrLen(s_markers[m]);
            if (!StrCmpI(all.c_str() + pos, s_markers[m], (uint32_t)n)) {
                pos += n;
                completed = m == 1;
                break;
            }
        }
        // A marker at the very end of the text has nothing after it and adds no empty line.
        if (pos >= all.size())
            break;
        // The search starts one past pos, so each line has at least one character and the loop
        // always moves on, even when pos stands on a brace that opens no known marker.
        size_t next = all.find(L'{', pos + 1);
        if (next == std::wstring::npos)
            next = all.size();
        lines.push_back({all.substr(pos, next - pos), completed});
        pos = next;
    }
    return lines;
}

// The result holds whether the button is shown, whether it is enabled, and the tooltip's text id,
// 0 for none. The window uses it both for the button and for the last check before abandoning, so
// the two follow one rule.
QuestAbandonState QuestAbandonStateOf(const QuestTag& selected, uint32_t flags, uint32_t missionMap) {
    constexpr uint32_t TEXT_NO_ABANDON = 73947, TEXT_OUTPOST_ONLY = 1119;
    if (selected.questType != QUEST_TYPE_CHALLENGE || (flags & CHAR_QUEST_FLAG_MISSION))
        return {false, false, 0};
    // This test comes before the map test: a quest that can't be abandoned at all says so
    // everywhere, instead of sending the player to an outpost first.
    if (flags & CHAR_QUEST_FLAG_NO_ABANDON)
        return {true, false, TEXT_NO_ABANDON};
    if (missionMap != MISSION_MAP_OUTPOST)
        return {true, false, TEXT_OUTPOST_ONLY};
    return {true, true, 0};
}

uint32_t QuestListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestList>(hdr, param, result);
}
