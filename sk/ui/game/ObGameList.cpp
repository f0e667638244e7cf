// The observe-select window's game list: categories (each an expandable
// header over its games, the shortest-running first) in a scrolling list
// over the card of the selected game.
#include "sk/const/ConstText.h"
#include "sk/ui/game/ObGame.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstTime.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlTabard.h"

#include <algorithm>

namespace {

// Shows the observable games as nested frames: a list of categories, each with a header over its
// own list of entries, and one card for the selected game. Messages go down and notifications come
// up: a category reports a selected or double-clicked game by key, and the list clears the other
// categories' selection, updates the card and tells its parent. Item codes are the link between
// the levels, category number plus one for a category and the game key for an entry. Sorting and
// the card look the record up again by that key.
constexpr uint32_t TEXT_UNKNOWN = 3, TEXT_SPECIAL = 2663, TEXT_EVENT = 2670;
constexpr uint32_t TEXT_VERSUS = 833, TEXT_NOBODY = 834, TEXT_TITLE = 835, TEXT_TIME = 829;
constexpr uint32_t COLOR_PLAIN = 0xfff0f0f0, COLOR_SELECTED = 0xffffeab8;
constexpr uint32_t EVENT_SPECIAL_LAST = 24;
// Indexed by game kind; kind 5, for instance, gives category 8. ObGameGetCategory settles kind 0
// from the event before it reads the table, so slot 0 is only a filler.
constexpr uint32_t KIND_CATEGORY[CONST_OBSERVE_CATEGORIES] = {0, 7, 3, 4, 5, 8, 9, 6, 2, 1};
// CATEGORY_PREFERENCES is a count: categories 0 to 8 have a preference, and from 9 on there is
// none.
constexpr uint32_t CATEGORY_NO_EVENT = 10, CATEGORY_LATE_EVENT = 12, CATEGORY_PREFERENCES = 9;
constexpr uint32_t PREF_FIRST_CATEGORY = 27;
constexpr uint32_t CARD_STYLES = 768, HEADER_STYLES = 768, GAMES_STYLES = 768, VIEW_STYLES = 0x20000;
constexpr uint32_t TEXT_STYLES = 0xa0000, VERSUS_STYLES = 0xa4000, FORMAT_CENTRED = 64;
// Entries and categories number their notifications separately. 8 is a double click at both
// levels, but 7 is a click from an entry and CATEGORY_NOTIFY_LEAVE from a category.
constexpr uint32_t ENTRY_NOTIFY_CLICK = 7, ENTRY_NOTIFY_DOUBLE = 8;
constexpr uint32_t CATEGORY_NOTIFY_DOUBLE = 8, CATEGORY_NOTIFY_TOGGLED = 9, CATEGORY_NOTIFY_RESORT = 10,
                   CATEGORY_NOTIFY_LEAVE = 7, CATEGORY_NOTIFY_SELECTED = 11;
// Sent to the items of a list. A category answers 70 as well, by clearing the selection among its
// games, but leaves 71 unhandled.
constexpr uint32_t ITEM_MSG_DESELECTED = 70, ITEM_MSG_SELECTED = 71;
constexpr uint32_t CARD_MINUTE_MS = 60000, TEAM_COLOR_NONE = 7;
constexpr float    CARD_TICK_SECONDS = 30.0f, ENTRY_HEIGHT = 28, MEASURE_HEIGHT = 1000;
// 0 is a valid image index, so "no icon" needs a value outside the range.
constexpr uint32_t ART_ICONS = 158156, ICON_NONE = 0xffffffff;

// Shared by all entries: ClassInit makes it, OnCreate passes it to each icon and ClassTerm closes
// it.
HFrameImageList s_imageList;

// Building a wstring from a null pointer is undefined, so a null text becomes an empty string. The
// result owns its characters.
std::wstring Copy(CodedString text) { return text ? text : L""; }

// Places a child the form of its parent does not place (a form control of
// the development or game archive places it otherwise).
void Place(uint32_t child, FramePoint at, FrameSize size) {
    // A child code of 0 is skipped as well, so callers can pass a lookup result without testing
    // it.
    if (child && !FrameIsFormPlaced(child))
        FrameSetRect(child, at, size);
}

uint32_t TeamColor(uint32_t colorId) {
    if (!colorId)
        return COLOR_PLAIN;
    // Set to plain beforehand, so the colour stays defined if the lookup writes nothing.
    uint32_t color = COLOR_PLAIN;
    ConstColorGetSecondary(&color, colorId);
    return color;
}

// The entry's icon: by special event, else by the mission's region.
uint32_t IconOf(const MissionCliObserveRecord& g) {
    // Events come before the mission: event 2 gives image 23, events 4 to 12 give their own
    // number. Events 15 to 24 are special too but have no image here, so they fall through to the
    // mission's region.
    if (g.event >= 1 && g.event <= 3)
        return 21 + g.event;
    if (g.event >= 4 && g.event <= 12)
        return g.event;
    if (g.event == 13)
        return 29;
    if (g.event == 14)
        return 28;
    // The mission number is checked against CONST_MISSIONS before the lookup; an unknown mission
    // or an empty row means no icon.
    const uint32_t* row = g.mission < CONST_MISSIONS ? ConstMissionGetClientData(g.mission) : nullptr;
    if (!row)
        return ICON_NONE;
    if (row[MISSION_CLIENT_DATA_REGION_TYPE] == 3)
        return 0;
    if (row[MISSION_CLIENT_DATA_REGION_TYPE] == 16)
        return 30;
    if (g.mission == 75)
        return 3;
    const uint32_t players = row[28];
    // 0 gives no icon, 1 to 6 give image 1, and 7 or more give image 2.
    return players == 0 ? ICON_NONE : players <= 6 ? 1 : 2;
}

// Guards the mission number the same way as IconOf, but falls back to the unknown text so that the
// card has something to show.
uint32_t MissionName(uint32_t mission) {
    const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    return row ? row[MISSION_CLIENT_DATA_NAME_TEXT] : TEXT_UNKNOWN;
}

// --- Entry -----------------------------------------------------------------------------

class CObGameEntry : public CUiCtlArranged {
public:
    // Has to run before the first entry is created, since OnCreate copies the handle into the icon
    // child. A second call without ClassTerm between them asserts.
    static void ClassInit() {
        ASSERT(!s_imageList && "!s_imageList");
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(ART_ICONS, 0, path);
        // An area of 256 by 128 has room for 10 columns and 5 rows of 24 by 24 images, 50 in all;
        // the highest index IconOf returns is 30.
        const uint32_t imgDims[2] = {24, 24}, artDims[2] = {256, 128};
        s_imageList = FrameImageListCreateFromArt(19, 7, 18, imgDims, artDims, path, 50);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imageList);
        // Cleared so that a later ClassInit passes its assert.
        s_imageList = nullptr;
    }

    // The record is read only during creation. The entry keeps no pointer to it, so its texts do
    // not follow later changes; whoever needs the game afterwards finds it by the key in the
    // entry's child code.
    void OnCreate(void* record) override {
        const MissionCliObserveRecord* g = (const MissionCliObserveRecord*)CreateParam(record);
        ASSERT(g && "msg.createParam");
        // Events 1 to 24 get an extra event line and a form of their own; for any other event the
        // event child does not exist, which Arrange tests for.
        const bool special = g->event >= 1 && g->event <= EVENT_SPECIAL_LAST;
        if (special) {
            const uint32_t event =
                FrameCreate(m_frameId, TEXT_STYLES, OB_ENTRY_CHILD_EVENT, CtlTextProc, nullptr, L"TxtEvent");
            FrameSetTextStyle(event, 7);
            CtlTextSetCodedText(event, ObGameGetEventName(*g).c_str());
        }
        const uint32_t title = FrameCreate(m_frameId, special ? TEXT_STYLES : 0x20000, OB_ENTRY_CHILD_TITLE, CtlTextProc,
                                           nullptr, L"TxtTitle");
        CtlTextSetCodedText(title, ObGameGetTitle(*g).c_str());
        FrameSendMsg(title, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)FORMAT_CENTRED, nullptr);
        CtlTextSetColor(title, COLOR_PLAIN);
        const uint32_t icon = IconOf(*g);
        // Without an icon no child is made, and Arrange then gives its space to the texts.
        if (icon != ICON_NONE) {
            CtlImageListImage image = {s_imageList, (int32_t)icon};
            FrameCreate(m_frameId, 0, OB_ENTRY_CHILD_ICON, CtlImageListProc, &image, L"Icon");
        }
        // The negative layer keeps the highlight beneath the icon and the texts.
        FrameSetLayer(FrameCreate(m_frameId, 0, OB_ENTRY_CHILD_SELECT, GmCtlSelectionProc, nullptr, L"Select"), -2);
        // Applied once the children exist, so that the form can place them. Arrange positions
        // those the form leaves out.
        FrameApplyForm(m_frameId, special ? L"ObGameEntry-SpecialEvent" : L"ObGameEntry");
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Only button 0 counts. A double click sends its own notification in place of the plain
        // click, not in addition to it.
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, mouse->doubleClick ? ENTRY_NOTIFY_DOUBLE : ENTRY_NOTIFY_CLICK, 0, 0);
    }
    void OnMouseFocus(void* record) override {
        // A missing payload counts as focus lost, which switches the hover highlight off.
        const uint32_t focus = record ? *(const uint32_t*)record : 0;
        FrameSendMsg(Child(OB_ENTRY_CHILD_SELECT), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)focus, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        // Anything but the two selection messages is answered with false, meaning not handled
        // here. Title colour and highlight change together, so they cannot disagree.
        if (hdr->msgId != ITEM_MSG_DESELECTED && hdr->msgId != ITEM_MSG_SELECTED)
            return false;
        CObGameEntry* self = static_cast<CObGameEntry*>(ctl);
        const bool    selected = hdr->msgId == ITEM_MSG_SELECTED;
        CtlTextSetColor(self->Child(OB_ENTRY_CHILD_TITLE), selected ? COLOR_SELECTED : COLOR_PLAIN);
        FrameSendMsg(self->Child(OB_ENTRY_CHILD_SELECT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     (void*)(uintptr_t)(selected ? 1 : 0), nullptr);
        *answer = 0;
        return true;
    }

protected:
    // The height of a line; without the entry's form (ObGameEntry, or
    // ObGameEntry-SpecialEvent) the icon at the left, the event line above
    // the title, the highlight under everything.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // A non-null wanted asks for the size only: it is filled in and no child is moved. With
        // null the children are placed. The other controls here follow the same convention.
        if (wanted) {
            *wanted = {width, ENTRY_HEIGHT};
            return;
        }
        Place(Child(OB_ENTRY_CHILD_SELECT), {0, 0}, {width, height});
        float left = 2;
        if (const uint32_t icon = Child(OB_ENTRY_CHILD_ICON)) {
            Place(icon, {left, (height - 24) / 2}, {24, 24});
            left += 26;
        }
        // At a width of 200 with an icon, left is 28 and the texts get 170; without one, left is 2
        // and they get 196. The lower bound of 0 keeps a very narrow row from producing a negative
        // width.
        const float w = std::max(0.0f, width - left - 2);
        if (const uint32_t event = Child(OB_ENTRY_CHILD_EVENT)) {
            Place(event, {left, height / 2}, {w, height / 2});
            Place(Child(OB_ENTRY_CHILD_TITLE), {left, 0}, {w, height / 2});
        } else {
            Place(Child(OB_ENTRY_CHILD_TITLE), {left, 0}, {w, height});
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
};

// --- Category --------------------------------------------------------------------------

uint32_t GameOrder(uint32_t itemA, uint32_t itemB) {
    // A nonzero answer puts itemA after itemB: games at 12 and 5 minutes give 1, so the 5-minute
    // game comes first. The item code is the game key; if either game can no longer be found the
    // two count as equal.
    const MissionCliObserveRecord* a = MissionCliObserveFindGame(FrameGetChildCode(itemA));
    const MissionCliObserveRecord* b = MissionCliObserveFindGame(FrameGetChildCode(itemB));
    return a && b && a->minutes > b->minutes;
}

// Lives only on the stack of CObGameList::Add while the item is created, so OnCreate has to copy
// both fields.
struct CategoryCreate {
    uint32_t     category;
    std::wstring name;
};

// One expandable group: a header that opens and closes it, over a selectable list of entries.
// Whether it is open is not held in a member; the visibility of the games frame is the state that
// Arrange and CollectKeys read.
class CObGameCategory : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const CategoryCreate* create = (const CategoryCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        m_category = create->category;
        m_name = create->name;
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameCreate(m_frameId, HEADER_STYLES, OB_CATEGORY_CHILD_HEADER, UiCtlGroupHeaderProc, m_name.c_str(), nullptr);
        const uint32_t games = FrameCreate(m_frameId, GAMES_STYLES, OB_CATEGORY_CHILD_GAMES, CtlFrameListSelectProc,
                                           nullptr, nullptr);
        FrameSetMouseFlags(games, 0, ~0u);
        CtlFrameListSetSortFunc(games, GameOrder);
        const uint32_t pref = ObGameCategoryGetPref(m_category);
        // A set flag means collapsed, so a clear flag opens the category. PREF_FLAGS stands for
        // "no preference", and such a category starts open.
        const bool     open = pref == PREF_FLAGS || !PrefGetFlag(pref);
        SetOpen(open);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == OB_CATEGORY_CHILD_HEADER) {
            if (n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
                const uint32_t pref = ObGameCategoryGetPref(m_category);
                // Stored inverted: opening writes 0 and closing writes 1. Without a preference
                // nothing is stored, but the category still opens or closes below.
                if (pref != PREF_FLAGS)
                    PrefSetFlag(pref, n->param ? 0 : 1);
                SetOpen(n->param != 0);
                FrameNotifyParent(m_frameId, CATEGORY_NOTIFY_TOGGLED, n->param, 0);
            } else if (n->notifyId == UICTLGROUPHEADER_NOTIFY_NAME_READY && n->param == 0) {
                // The list answers by sorting this category's item again.
                FrameNotifyParent(m_frameId, CATEGORY_NOTIFY_RESORT, 0, 0);
            }
            return;
        }
        if (n->childCode != OB_CATEGORY_CHILD_GAMES)
            return;
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            // Only the double click is passed on, with the game key taken from the item code.
            // Selection arrives separately, as CTL_FRAMELIST_NOTIFY_SELECTED.
            if (item && item->notifyId == ENTRY_NOTIFY_DOUBLE)
                FrameNotifyParent(m_frameId, CATEGORY_NOTIFY_DOUBLE, item->itemCode, 0);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
            // Copied first because a handler of the first notification may destroy this category.
            // After it neither the members nor n may be touched, and the second notification goes
            // out only if the frame is still valid.
            const uint32_t frame = m_frameId, key = (uint32_t)n->param;
            FrameNotifyParent(frame, CATEGORY_NOTIFY_LEAVE, 0, 0);
            if (FrameIsValid(frame))
                FrameNotifyParent(frame, CATEGORY_NOTIFY_SELECTED, key, 0);
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CObGameCategory* self = static_cast<CObGameCategory*>(ctl);
        // The numbers below are a private protocol with CObGameList, which sends them as literals;
        // changing one here means changing it there too.
        const uint32_t   games = self->Games();
        switch (hdr->msgId) {
            case 70: CtlFrameListClearSelection(games); break;
            case 72:
                if (param) {
                    const MissionCliObserveRecord* g = (const MissionCliObserveRecord*)param;
                    // The game key becomes the item code, and sorting, collecting and removing all
                    // rely on that.
                    CtlFrameListAddItem(games, {0, g->key, ObGameEntryProc, g});
                }
                break;
            case 73:
                if (param)
                    self->CollectKeys(*(const ObKeyCollect*)param);
                break;
            case 74:
                if (result)
                    *(uint32_t*)result = CtlFrameListIsEmpty(games);
                break;
            case 76:
                if (result) {
                    // Answers 0 when nothing is selected, so 0 cannot serve as the key of a game.
                    const CtlFrameListSelection s = CtlFrameListGetSelection(games);
                    *(uint32_t*)result = s.hasSelection ? s.code : 0;
                }
                break;
            case 77:
                // CObGameList::Remove sends the key to each category, so a key this one does not
                // hold is normal and is tested for first.
                if (CtlFrameListGetItemFrameId(games, (uint32_t)(uintptr_t)param))
                    CtlFrameListDeleteItem(games, (uint32_t)(uintptr_t)param);
                break;
            case 78: {
                // In an empty category the answer is 0 and nothing is selected; SelectFirst then
                // leaves the current selection alone.
                const uint32_t first = CtlFrameListGetRelatedItem(games, CTL_FRAMELIST_FIRST, 0, nullptr);
                if (first)
                    CtlFrameListSelect(games, first);
                if (result)
                    *(uint32_t*)result = first;
                break;
            }
            default: return false;
        }
        *answer = 0;
        return true;
    }

    uint32_t Category() const { return m_category; }
    const std::wstring& Name() const { return m_name; }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t header = Child(OB_CATEGORY_CHILD_HEADER), games = Games();
        const float    h = FrameMeasureSize(header, {width, MEASURE_HEIGHT}).height;
        // A collapsed category counts only its header. With a header of 20 and games measuring 84
        // it wants 104 when open and 20 when collapsed.
        const float    g = FrameIsShown(games) ? FrameMeasureSize(games, {width, MEASURE_HEIGHT}).height : 0;
        if (wanted) {
            *wanted = {width, h + g};
            return;
        }
        // Y grows upwards, so the header sits at the top edge and the games fill the space from
        // the bottom up to it.
        FrameSetRect(header, {0, height - h}, {width, h});
        if (FrameIsShown(games))
            FrameSetRect(games, {0, 0}, {width, std::max(0.0f, height - h)});
    }

private:
    uint32_t     m_category = 0;
    std::wstring m_name;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Games() const { return Child(OB_CATEGORY_CHILD_GAMES); }

    // Keeps the header's state and the games' visibility in step, then invalidates the size,
    // because opening or closing changes the height Arrange reports. It does not touch the
    // preference, so OnCreate can use it to apply the stored state.
    void SetOpen(bool open) {
        FrameSendMsg(Child(OB_CATEGORY_CHILD_HEADER), UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)(open ? 1 : 0),
                     nullptr);
        FrameShow(Games(), open ? 1 : 0);
        FrameInvalidateSize(m_frameId);
    }

    void CollectKeys(const ObKeyCollect& collect) {
        const bool shown = FrameIsShown(Games()) != 0;
        // OB_COLLECT_ALL matches neither test and so passes in both states. A null vector ends the
        // call before anything is written.
        if (!collect.keys || (collect.kind == OB_COLLECT_COLLAPSED && shown) ||
            (collect.kind == OB_COLLECT_EXPANDED && !shown))
            return;
        const uint32_t games = Games();
        // Item codes are the game keys, and 0 ends the walk. Keys are appended, so one vector
        // gathers those of several categories in turn.
        for (uint32_t c = CtlFrameListGetRelatedItem(games, CTL_FRAMELIST_FIRST, 0, nullptr); c;
             c = CtlFrameListGetRelatedItem(games, CTL_FRAMELIST_AFTER, c, nullptr))
            collect.keys->push_back(c);
    }
};

// By category number, then name.
uint32_t CategoryOrder(uint32_t itemA, uint32_t itemB) {
    // Nonzero puts itemA after itemB, as in GameOrder. Category 0 therefore comes first and
    // OB_CATEGORY_OTHER, 13, last.
    const CObGameCategory* a = UiCtlFind<CObGameCategory>(itemA);
    const CObGameCategory* b = UiCtlFind<CObGameCategory>(itemB);
    if (!a || !b)
        return 0;
    if (a->Category() != b->Category())
        return a->Category() > b->Category();
    return a->Name() > b->Name();
}

// --- Card --------------------------------------------------------------------------------

struct CardChild {
    uint32_t       code;
    const wchar_t* name;
    FrameProc      proc;
    uint32_t       styles;
};
// Drives both creation in OnCreate and showing or hiding in SetGame, so a child added here is
// covered by both. Its fallback position still has to be added to Arrange.
const CardChild CARD_CHILDREN[] = {
    {OB_CARD_CHILD_TEAM1, L"TxtTeam1", CtlTextProc, TEXT_STYLES},
    {OB_CARD_CHILD_TEAM2, L"TxtTeam2", CtlTextProc, TEXT_STYLES},
    {OB_CARD_CHILD_VERSUS, L"TxtVersus", CtlTextProc, VERSUS_STYLES},
    {OB_CARD_CHILD_MISSION, L"TxtMission", CtlTextProc, TEXT_STYLES},
    {OB_CARD_CHILD_TIME, L"TxtTime", CtlTextProc, TEXT_STYLES},
    {OB_CARD_CHILD_TABARD1, L"TabardTeam1", TabardCtlProc, 0},
    {OB_CARD_CHILD_TABARD2, L"TabardTeam2", TabardCtlProc, 0},
    {OB_CARD_CHILD_PICTURE, L"ImgMission", MapPictureProc, 0},
};

// Shows one game, or nothing. The texts are written once when the game is set; afterwards only the
// running time changes, counted here from the clock without asking for the record again.
class CObGameCard : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        // Created hidden: the card stays blank until SetGame finds a game.
        for (const CardChild& c : CARD_CHILDREN)
            FrameShow(FrameCreate(m_frameId, c.styles, c.code, c.proc, nullptr, c.name), 0);
        FrameSetTextStyle(Child(OB_CARD_CHILD_TEAM1), 8);
        FrameSetTextStyle(Child(OB_CARD_CHILD_TEAM2), 8);
        FrameSetTextStyle(Child(OB_CARD_CHILD_MISSION), 7);
        CtlTextSetCodedText(Child(OB_CARD_CHILD_VERSUS), TextEncodeId(TEXT_VERSUS));
        FrameSendMsg(Child(OB_CARD_CHILD_VERSUS), CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)FORMAT_CENTRED, nullptr);
        FrameSetLayer(Child(OB_CARD_CHILD_TABARD1), -2);
        FrameSetLayer(Child(OB_CARD_CHILD_TABARD2), -1);
        FrameApplyForm(m_frameId, L"ObGameCard");
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != OB_CARD_TIMER)
            return;
        // Unsigned subtraction gives the right distance even when the millisecond clock wraps past
        // zero between two ticks.
        const uint32_t now = TimeGetMs(), passed = now - m_updatedMs;
        // True from 60000 ms on. Ticks come every 30 s, so after a tick at 30000 ms nothing
        // changes, and one at 60000 ms adds a minute and starts the measure anew.
        if (passed > CARD_MINUTE_MS - 1) {
            m_minutes += passed / CARD_MINUTE_MS;
            m_updatedMs = now;
            WriteTime();
        }
        // Armed again after each tick, so the ticks go on until SetGame kills the timer.
        FrameSetTimer(m_frameId, OB_CARD_TIMER, CARD_TICK_SECONDS);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != OB_CARD_MSG_SET)
            return false;
        // The key travels in the pointer value itself, so a null param is key 0 and empties the
        // card.
        static_cast<CObGameCard*>(ctl)->SetGame((uint32_t)(uintptr_t)param);
        *answer = 0;
        return true;
    }

protected:
    // The card's height; without its form (ObGameCard) team 1 on the left,
    // team 2 on the right, "versus" between, the mission's name and picture
    // and the time below.
    void Arrange(float width, float height, FrameSize* wanted) override {
        constexpr float LINE = 20, TABARD = 32;
        if (wanted) {
            *wanted = {width, TABARD + 3 * LINE};
            return;
        }
        // At a width of 300 the tabards take 0 to 16 and 284 to 300, team 1 takes 16 to 100,
        // "versus" 100 to 200 and team 2 200 to 284. At the wanted height of 92 this row fills 60
        // to 92, the mission's name 20 to 40 and the time 0 to 20.
        const float third = width / 3;
        Place(Child(OB_CARD_CHILD_TABARD1), {0, height - TABARD}, {TABARD / 2, TABARD});
        Place(Child(OB_CARD_CHILD_TEAM1), {TABARD / 2, height - TABARD}, {third - TABARD / 2, TABARD});
        Place(Child(OB_CARD_CHILD_VERSUS), {third, height - TABARD}, {third, TABARD});
        Place(Child(OB_CARD_CHILD_TEAM2), {2 * third, height - TABARD}, {third - TABARD / 2, TABARD});
        Place(Child(OB_CARD_CHILD_TABARD2), {width - TABARD / 2, height - TABARD}, {TABARD / 2, TABARD});
        Place(Child(OB_CARD_CHILD_PICTURE), {0, 0}, {2 * LINE, 2 * LINE});
        Place(Child(OB_CARD_CHILD_MISSION), {2 * LINE + 4, LINE}, {std::max(0.0f, width - 2 * LINE - 4), LINE});
        Place(Child(OB_CARD_CHILD_TIME), {2 * LINE + 4, 0}, {std::max(0.0f, width - 2 * LINE - 4), LINE});
    }

private:
    // m_minutes is the running time as of m_updatedMs; the two must change together, or the next
    // tick counts time twice or loses it.
    uint32_t m_minutes = 0, m_updatedMs = 0, m_mission = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void WriteTime() {
        // The bound of 71582788 minutes keeps the product at 4294967280, just inside 32 bits. The
        // string has a name because TextParam gets a bare pointer that must stay valid through
        // TextEncode.
        const std::wstring elapsed = Copy(ConstTimeFormatElapsed(std::min<uint32_t>(m_minutes, UINT32_MAX / 60) * 60, 0));
        CtlTextSetCodedText(Child(OB_CARD_CHILD_TIME),
                            TextEncode(TEXT_TIME, {TextParam(TEXT_PARAM_CODED1, elapsed.c_str())}));
    }

    // Fills one side of the card. A null team means there is no opponent: the "nobody" text in the
    // plain colour and a tabard without colour or cape. Each branch sets text, colour and tabard,
    // so nothing of the previous game remains.
    void Team(uint32_t text, uint32_t tabard, const MissionCliObserveTeam* team) {
        if (!team) {
            CtlTextSetCodedText(Child(text), TextEncodeId(TEXT_NOBODY));
            CtlTextSetColor(Child(text), COLOR_PLAIN);
            const TabardCtlShowMsg show = {TEAM_COLOR_NONE, nullptr};
            FrameSendMsg(Child(tabard), TABARDCTL_MSG_SHOW, (void*)&show, nullptr);
            return;
        }
        CtlTextSetCodedText(Child(text), ConstTextLiteral(team->name));
        CtlTextSetColor(Child(text), TeamColor(team->colorId));
        // Colour id 0 means the team has none and is replaced by TEAM_COLOR_NONE; the cape is
        // passed only when the team has one.
        const TabardCtlShowMsg show = {team->colorId ? team->colorId : TEAM_COLOR_NONE,
                                       team->hasCape ? team->cape : nullptr};
        FrameSendMsg(Child(tabard), TABARDCTL_MSG_SHOW, (void*)&show, nullptr);
    }

    void SetGame(uint32_t key) {
        // Key 0 empties the card silently; a key whose game has left the list empties it too, but
        // is logged.
        const MissionCliObserveRecord* g = key ? MissionCliObserveFindGame(key) : nullptr;
        for (const CardChild& c : CARD_CHILDREN)
            FrameShow(Child(c.code), g ? 1 : 0);
        if (!g) {
            if (key)
                LogMsg(2, "Observe: game %u is no longer listed; the card is empty", key);
            FrameKillTimer(m_frameId, OB_CARD_TIMER);
            return;
        }
        // The record's minutes are the starting value, and time is counted on from this moment.
        m_minutes = g->minutes;
        m_updatedMs = TimeGetMs();
        WriteTime();
        // Killed first so that the 30 s run from now, not from the tick set for the previous game.
        FrameKillTimer(m_frameId, OB_CARD_TIMER);
        FrameSetTimer(m_frameId, OB_CARD_TIMER, CARD_TICK_SECONDS);
        Team(OB_CARD_CHILD_TEAM1, OB_CARD_CHILD_TABARD1, &g->teams[0]);
        // The second side is filled only for exactly two teams; any other count shows it as
        // "nobody".
        Team(OB_CARD_CHILD_TEAM2, OB_CARD_CHILD_TABARD2, g->teamCount == 2 ? &g->teams[1] : nullptr);
        CtlTextSetCodedText(Child(OB_CARD_CHILD_MISSION), TextEncodeId(MissionName(g->mission)));
        // The message takes an address, and a member stays valid after this call returns.
        m_mission = g->mission;
        FrameSendMsg(Child(OB_CARD_CHILD_PICTURE), UICTLMISSIONTHUMB_MSG_SET_MISSION, &m_mission, nullptr);
    }
};

// --- List ----------------------------------------------------------------------------------

class CObGameList : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const CtlViewChild page = {0, CtlFrameListSelectProc, nullptr};
        // The view scrolls a single page, itself a list whose items are the categories;
        // Categories() fetches that page from the view.
        const uint32_t     view = FrameCreate(m_frameId, VIEW_STYLES, OB_LIST_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        FrameSubclass(view, UiCtlBorderProc, 0);
        // Set while the list is still empty, so no category is ever added without it.
        CtlFrameListSetSortFunc(Categories(), CategoryOrder);
        FrameCreate(m_frameId, CARD_STYLES, OB_LIST_CHILD_CARD, ObGameCardProc, nullptr, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != OB_LIST_CHILD_VIEW || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        // Translates the categories' numbers into the list's own: 8 becomes 7, 9 becomes 6 and 11
        // becomes 8. itemCode names the category, while param holds what it sent, a game key or
        // the open state.
        switch (item->notifyId) {
            case CATEGORY_NOTIFY_DOUBLE: FrameNotifyParent(m_frameId, OB_LIST_NOTIFY_DOUBLE, item->param, 0); return;
            case CATEGORY_NOTIFY_TOGGLED: FrameNotifyParent(m_frameId, OB_LIST_NOTIFY_TOGGLED, item->param, 0); return;
            case CATEGORY_NOTIFY_RESORT: CtlFrameListResortItem(Categories(), item->itemCode); return;
            case CATEGORY_NOTIFY_SELECTED: Select(item->itemCode, (uint32_t)item->param, true); return;
            default: return;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CObGameList* self = static_cast<CObGameList*>(ctl);
        switch (hdr->msgId) {
            case OB_LIST_MSG_ADD:
                if (param)
                    self->Add(*(const MissionCliObserveRecord*)param);
                break;
            case OB_LIST_MSG_CLEAR: CtlFrameListClear(self->Categories()); break;
            case OB_LIST_MSG_COLLECT: self->EachCategory([&](uint32_t c) { FrameSendMsg(c, 73, param, nullptr); }); break;
            case OB_LIST_MSG_REMOVE: self->Remove((uint32_t)(uintptr_t)param); break;
            case OB_LIST_MSG_SELECT_FIRST: {
                const uint32_t key = self->SelectFirst();
                if (result)
                    *(uint32_t*)result = key;
                break;
            }
            default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // The card at the bottom while it takes at most half the height; the
    // categories fill the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        const uint32_t card = Child(OB_LIST_CHILD_CARD);
        const float    h = FrameMeasureSize(card, {width, MEASURE_HEIGHT}).height;
        // A card 92 high needs a list at least 184 high. At 183 it is hidden and the categories
        // take the whole height.
        const bool     fits = height / 2 >= h;
        FrameShow(card, fits ? 1 : 0);
        if (fits)
            FrameSetRect(card, {0, 0}, {width, h});
        FrameSetRect(Child(OB_LIST_CHILD_VIEW), {0, fits ? h : 0}, {width, std::max(0.0f, height - (fits ? h : 0))});
    }

private:
    // Key of the selected game, 0 for none. Remove compares against it to tell whether the
    // selection goes with the game.
    uint32_t m_selected = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Categories() const { return CtlViewGetPage(Child(OB_LIST_CHILD_VIEW)); }

    template <class F>
    void EachCategory(F f) const {
        const uint32_t list = Categories();
        // The frames are gathered before f runs, because f may delete items, as Remove does, and
        // that would break a walk in progress. Each frame is tested again just before its turn in
        // case an earlier call destroyed it.
        std::vector<uint32_t> items;
        for (uint32_t c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); c;
             c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
            items.push_back(CtlFrameListGetItemFrameId(list, c));
        for (uint32_t item : items)
            if (FrameIsValid(item))
                f(item);
    }

    // Category item codes count from 1 (code 0 is no item): category + 1.
    static uint32_t CodeOf(uint32_t category) { return category + 1; }

    void Add(const MissionCliObserveRecord& g) {
        const uint32_t list = Categories(), category = ObGameGetCategory(g);
        uint32_t       item = CtlFrameListGetItemFrameId(list, CodeOf(category));
        if (!item) {
            // The first game of a category brings its item into being and also supplies its name;
            // later games join the existing item.
            const CategoryCreate create = {category, ObGameGetCategoryName(g)};
            item = CtlFrameListAddItem(list, {0, CodeOf(category), ObGameCategoryProc, &create});
        }
        FrameSendMsg(item, 72, (void*)&g, nullptr);
    }

    void Remove(uint32_t key) {
        const uint32_t list = Categories();
        // The key goes to each category without working out which one holds it. A category left
        // empty is deleted at once, which EachCategory allows for.
        EachCategory([&](uint32_t c) {
            FrameSendMsg(c, 77, (void*)(uintptr_t)key, nullptr);
            uint32_t empty = 0;
            FrameSendMsg(c, 74, nullptr, &empty);
            if (empty)
                CtlFrameListDeleteItem(list, FrameGetChildCode(c));
        });
        // Without the test for 0, removing key 0 while nothing is selected would match and send a
        // needless notification.
        if (key && key == m_selected) {
            // Cleared before the card and the parent are told, so a handler that calls back finds
            // no selection left.
            m_selected = 0;
            CtlFrameListClearSelection(list);
            FrameSendMsg(Child(OB_LIST_CHILD_CARD), OB_CARD_MSG_SET, nullptr, nullptr);
            FrameNotifyParent(m_frameId, OB_LIST_NOTIFY_SELECTED, 0, 0);
        }
    }

    uint32_t SelectFirst() {
        const uint32_t list = Categories();
        // Takes the first category item that is shown; in an empty list this is 0 and the answer
        // stays 0.
        const uint32_t first = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_FIRST, 0, nullptr);
        uint32_t       key = 0;
        if (first)
            FrameSendMsg(CtlFrameListGetItemFrameId(list, first), 78, nullptr, &key);
        if (key)
            Select(first, key, false);
        return key;
    }

    void Select(uint32_t categoryCode, uint32_t key, bool notify) {
        const uint32_t list = Categories();
        m_selected = key;
        if (key) {
            // Each category keeps a selection of its own, so the others are cleared here;
            // otherwise two games could look selected at once. The chosen category is left out,
            // since clearing it would drop the new selection.
            CtlFrameListSelect(list, categoryCode);
            EachCategory([&](uint32_t c) {
                if (FrameGetChildCode(c) != categoryCode)
                    FrameSendMsg(c, 70, nullptr, nullptr);
            });
        } else {
            CtlFrameListClearSelection(list);
        }
        FrameSendMsg(Child(OB_LIST_CHILD_CARD), OB_CARD_MSG_SET, (void*)(uintptr_t)key, nullptr);
        // Comes last, when m_selected, the lists and the card already agree, because the parent
        // may react by sending messages back.
        if (notify)
            FrameNotifyParent(m_frameId, OB_LIST_NOTIFY_SELECTED, key, 0);
    }
};

}  // namespace

uint32_t ObGameGetCategory(const MissionCliObserveRecord& g) {
    if (g.kind == 0)
        return g.event >= 1 && g.event <= EVENT_SPECIAL_LAST ? 0 : g.event == 0 ? CATEGORY_NO_EVENT : CATEGORY_LATE_EVENT;
    // The kind is checked against the table's size first, so an unknown kind never indexes past
    // its end.
    return g.kind < CONST_OBSERVE_CATEGORIES ? KIND_CATEGORY[g.kind] : OB_CATEGORY_OTHER;
}

std::wstring ObGameGetCategoryName(const MissionCliObserveRecord& g) {
    const uint32_t category = ObGameGetCategory(g);
    if (category == 0)
        return Copy(TextEncodeId(TEXT_SPECIAL));
    // These categories exist only for kind 0 and are named after the game's event.
    if (category >= CATEGORY_NO_EVENT && category <= CATEGORY_LATE_EVENT)
        return ObGameGetEventName(g);
    // Tests the kind, not the category, because the name lookup below takes a kind: kind 1 asks
    // for name 1 although its category is 7.
    if (g.kind >= CONST_OBSERVE_CATEGORIES)
        return Copy(TextEncodeId(TEXT_UNKNOWN));
    return Copy(TextEncodeId(ConstObserveGetCategoryName(g.kind)));
}

std::wstring ObGameGetEventName(const MissionCliObserveRecord& g) {
    // A name id of 0 means the event has no name; event 40 without one would show as the general
    // event text with the number 40.
    if (const uint32_t name = ConstObserveGetEventName(g.event))
        return Copy(TextEncodeId(name));
    return Copy(TextEncode(TEXT_EVENT, {TextParam(TEXT_PARAM_NUM1, g.event)}));
}

uint32_t ObGameCategoryGetPref(uint32_t category) {
    // Category 8 gives flag 35; category 9 gives PREF_FLAGS, which callers must test for before
    // reading or writing a flag.
    return category < CATEGORY_PREFERENCES ? PREF_FIRST_CATEGORY + category : (uint32_t)PREF_FLAGS;
}

std::wstring ObGameGetTitle(const MissionCliObserveRecord& g) {
    if (g.teamCount == 1) {
        // Both strings are named locals because TextParam receives bare pointers; a temporary
        // would be gone before TextEncode reads it.
        const std::wstring one = ConstTextLiteral(g.teams[0].name), none = Copy(TextEncodeId(TEXT_NOBODY));
        return Copy(TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, one.c_str()),
                                            TextParam(TEXT_PARAM_CODED1 + 1, none.c_str())}));
    }
    if (g.teamCount == 2) {
        const std::wstring one = ConstTextLiteral(g.teams[0].name), two = ConstTextLiteral(g.teams[1].name);
        return Copy(TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, one.c_str()),
                                            TextParam(TEXT_PARAM_CODED1 + 1, two.c_str())}));
    }
    return Copy(TextEncodeId(TEXT_UNKNOWN));
}

// These procs tie the classes above to the frame system. CObGameList creates the card in OnCreate
// and categories in Add; a category creates its entries on message 72.
uint32_t ObGameListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObGameList>(hdr, param, result);
}
uint32_t ObGameCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObGameCategory>(hdr, param, result);
}
uint32_t ObGameEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObGameEntry>(hdr, param, result);
}
uint32_t ObGameCardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObGameCard>(hdr, param, result);
}
