// The skill list's menu buttons (rarity filter, two-state option, sort
// method, view mode, sealed-deck choice), their option tables and the option
// item that draws an option's icon from three image lists.
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"

#include <string>

namespace {

// Runs a drop menu button whose options depend on a mode, and draws the option icons. A SET
// message goes through SetMode, which looks up the option in constant tables and updates the
// button and its tip. The drop menu asks for its entries by notification, and a choice passes
// through Choose to the parent. Button and entries carry just an icon index, which the item class
// turns into an image from one of three lists shared by its instances.
constexpr uint32_t CHILD_MENU = 0, MENU_STYLES = 0x280;
// Equal to ICON_INDEXES, so it lies one past the last valid icon index, 16, and must be caught
// before ICON_BASE is read.
constexpr uint32_t NO_ICON = 17, NO_TEXT = 100298;
constexpr uint32_t TIP_DISABLED_FILTER = 58762, TIP_DISABLED = 3;
constexpr uint32_t ITEM_SIDE = 23;
constexpr uint32_t ICON_INDEXES = 17;

// Ties a value, as messages and notifications carry it, to its option: an icon index and two text
// ids.
struct Row {
    uint32_t            value;
    SkillListMenuOption option;
};
// Rows by value; the menu orders below.
const Row RARITY[] = {{0, {0, 57738, 57739}}, {1, {1, 57740, 57741}}, {2, {2, 57742, 57743}}};
// The icon index is independent of the row's value, and tables may share one: sort value 3 uses
// icon 2, as rarity value 2 does.
const Row SORT[]   = {{0, {5, 901, 57811}},    {1, {6, 57812, 57813}},  {2, {7, 57814, 57815}},
                      {3, {2, 59867, 59868}},  {4, {8, 57816, 57817}},  {5, {9, 57823, 57824}},
                      {6, {10, 57825, 57826}}, {7, {11, 57827, 57828}}};
const Row VIEW[]   = {{0, {12, 57753, 57754}}, {1, {13, 57755, 57756}}, {2, {14, 57751, 57752}}};
const SkillListMenuOption TWO_STATE_ON = {3, 57747, 57748}, TWO_STATE_OFF = {4, 57749, 57750};
const SkillListMenuOption SEALED_ON = {15, 89070, 89071}, SEALED_OFF = {16, 89072, 89073};
// The order in which values are added to the menu, each value of a mode once. A list may hold at
// most eight, the size of the arrays Copy writes to, and the sort list already fills that.
const uint32_t ORDER_RARITY[] = {2, 1, 0}, ORDER_TWO_STATE[] = {0, 1}, ORDER_SORT[] = {0, 4, 6, 2, 7, 5, 3, 1},
               ORDER_VIEW[] = {2, 1, 0}, ORDER_SEALED[] = {1, 0};
// The icon image of an option's icon index: base + 1 lit, base unlit.
const uint32_t ICON_BASE[ICON_INDEXES] = {16, 14, 12, 9, 7, 18, 20, 22, 24, 26, 28, 30, 4, 2, 0, 34, 32};

// Matches by value and not by position, so the rows may stand in any order. On a miss nothing is
// written to out, so OptionOf still holds its placeholder.
template <size_t N>
bool Find(const Row (&rows)[N], uint32_t value, SkillListMenuOption* out) {
    for (const Row& row : rows)
        if (row.value == value) {
            *out = row.option;
            return true;
        }
    return false;
}

// N comes from the array itself and is not checked against the eight places in values.
template <size_t N>
uint32_t Copy(const uint32_t (&order)[N], uint32_t values[8]) {
    for (size_t i = 0; i < N; ++i)
        values[i] = order[i];
    return (uint32_t)N;
}

// The option of a value of our own: a value off the table is a fault of the caller.
SkillListMenuOption OptionOf(uint32_t mode, uint32_t value) {
    SkillListMenuOption option = {NO_ICON, NO_TEXT, NO_TEXT};
    if (!GmCtlSkillListMenuOption(mode, value, &option)) {
        const char* what = mode == GM_CTL_SKILL_LIST_MENU_RARITY ? "No valid case for switch variable 'rarityFilter'"
                           : mode == GM_CTL_SKILL_LIST_MENU_SORT ? "No valid case for switch variable 'sortMethod'"
                           : mode == GM_CTL_SKILL_LIST_MENU_NONE ? "No valid case for switch variable 'm_menuMode'"
                                                                 : "No valid case for switch variable 'viewMode'";
        ErrAssert(what, __FILE__, __LINE__);
    }
    return option;
}

// Indexed by the menu mode, so its order must follow the mode constants. The last two modes share
// the view notification.
constexpr uint32_t NOTIFY_OF[] = {0, GM_CTL_SKILL_LIST_MENU_NOTIFY_RARITY, GM_CTL_SKILL_LIST_MENU_NOTIFY_TWO_STATE,
                                  GM_CTL_SKILL_LIST_MENU_NOTIFY_SORT, GM_CTL_SKILL_LIST_MENU_NOTIFY_VIEW,
                                  GM_CTL_SKILL_LIST_MENU_NOTIFY_VIEW};

class GmCtlSkillListMenu : public CUiCtl {
public:
    uint32_t            m_menuMode = GM_CTL_SKILL_LIST_MENU_NONE;
    SkillListMenuOption m_option   = {NO_ICON, NO_TEXT, NO_TEXT};
    std::wstring        m_tip;

    void OnCreate(void*) override {
        // The icon index travels in the pointer field as a plain number; it is not an address to
        // read from. The button shows no icon until a message sets a mode.
        const UiCtlDropMenuCreate create = {GmCtlSkillListMenuItemProc, (const void*)(uintptr_t)NO_ICON};
        FrameCreate(m_frameId, MENU_STYLES, CHILD_MENU, UiCtlDropMenuProc, &create, nullptr);
        UpdateLook();
    }

    void OnEnable(void*) override {
        // The inner menu must take over the state first, because UpdateLook asks the menu, not
        // this frame, whether it is enabled when it picks the tip.
        FrameEnable(Menu(), FrameIsEnabled(m_frameId));
        UpdateLook();
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = FrameMeasureSize(Menu(), FrameSize{measure->width, measure->height});
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode != CHILD_MENU)
            return;
        // A fill may come in any mode, as a menu without a mode simply has no values. A choice is
        // dropped in that case, because there is no option to look up for it.
        if (note->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            Fill();
        else if (note->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN && m_menuMode != GM_CTL_SKILL_LIST_MENU_NONE)
            Choose((uint32_t)note->param);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmCtlSkillListMenu* self  = static_cast<GmCtlSkillListMenu*>(ctl);
        const uint32_t      value = (uint32_t)(uintptr_t)param;
        *answer                   = 0;
        switch (hdr->msgId) {
        case GM_CTL_SKILL_LIST_MENU_MSG_SET_RARITY: self->SetMode(GM_CTL_SKILL_LIST_MENU_RARITY, value); return true;
        case GM_CTL_SKILL_LIST_MENU_MSG_SET_TWO_STATE:
            // Any nonzero value means on and is reduced to 1 here.
            self->SetMode(GM_CTL_SKILL_LIST_MENU_TWO_STATE, value != 0);
            return true;
        case GM_CTL_SKILL_LIST_MENU_MSG_SET_SORT: self->SetMode(GM_CTL_SKILL_LIST_MENU_SORT, value); return true;
        case GM_CTL_SKILL_LIST_MENU_MSG_SET_VIEW: self->SetMode(GM_CTL_SKILL_LIST_MENU_VIEW, value); return true;
        // The message's value is not read: the sealed menu starts on option 0 each time it is set.
        case GM_CTL_SKILL_LIST_MENU_MSG_SET_SEALED: self->SetMode(GM_CTL_SKILL_LIST_MENU_SEALED, 0); return true;
        default: return false;
        }
    }

private:
    uint32_t Menu() const { return FrameGetChild(m_frameId, CHILD_MENU); }

    // A new mode first empties an open menu, which then asks for the new
    // mode's options.
    void SetMode(uint32_t mode, uint32_t value) {
        // Looked up before a member changes, so a bad value is reported while the old mode is
        // still in place.
        SkillListMenuOption option = OptionOf(mode, value);
        if (mode != m_menuMode) {
            // The mode must be stored before the refill is sent, because Fill reads it to choose
            // the values. Setting a new value in the same mode leaves the menu's entries alone.
            m_menuMode = mode;
            FrameSendMsg(Menu(), UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
        }
        m_option = option;
        UpdateLook();
    }

    void UpdateLook() {
        uint32_t menu = Menu();
        if (!menu)
            return;
        FrameSendMsg(menu, UICTLDROPMENU_MSG_SET_BUTTON_VALUE, (void*)(uintptr_t)m_option.icon, nullptr);
        uint32_t button = 0;
        FrameSendMsg(menu, UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &button);
        if (!button)
            ErrAssert("buttonFrameId", __FILE__, __LINE__);
        uint32_t tip = m_option.tip;
        // A disabled menu replaces the option's own tip: the rarity and two-state menus share one
        // text, the other modes another.
        if (!FrameIsEnabled(menu))
            tip = m_menuMode == GM_CTL_SKILL_LIST_MENU_RARITY || m_menuMode == GM_CTL_SKILL_LIST_MENU_TWO_STATE
                      ? TIP_DISABLED_FILTER
                      : TIP_DISABLED;
        m_tip = TextEncodeId(tip);
        // The size is in bytes and includes the closing zero: a tip of 4 characters gives 10 bytes
        // where wchar_t takes 2.
        FrameSetTooltip(button, 0, UiTipPlainProc, m_tip.c_str(), (uint32_t)((m_tip.size() + 1) * sizeof(wchar_t)));
    }

    // Only into an open list (the menu also asks when it is closed).
    void Fill() {
        if (!FrameGetChild(Menu(), UICTLDROPMENU_CHILD_ENTRIES))
            return;
        uint32_t values[8];
        uint32_t count = GmCtlSkillListMenuValues(m_menuMode, values);
        for (uint32_t i = 0; i < count; ++i) {
            SkillListMenuOption option = OptionOf(m_menuMode, values[i]);
            // Held in a local because the entry record carries only a pointer to the characters,
            // which must stay valid while the message below is handled.
            std::wstring        label  = TextEncodeId(option.label);
            // The entry is identified by its value, not its place in the menu, and that value is
            // what Choose expects back.
            UiCtlDropMenuEntryAdd add  = {values[i],
                                          {nullptr, GmCtlSkillListMenuItemProc, (const void*)(uintptr_t)option.icon,
                                           label.c_str()}};
            FrameSendMsg(Menu(), UICTLDROPMENU_MSG_ADD_ENTRY, &add, nullptr);
        }
    }

    void Choose(uint32_t value) {
        // The mode indexes NOTIFY_OF below, so one past the last would read beyond the table.
        if (m_menuMode > GM_CTL_SKILL_LIST_MENU_SEALED)
            ErrAssert("No valid case for switch variable 'm_menuMode'", __FILE__, __LINE__);
        // Only the lookup reduces a two-state value to 0 or 1; the parent is sent the value as the
        // menu gave it.
        m_option = OptionOf(m_menuMode, m_menuMode == GM_CTL_SKILL_LIST_MENU_TWO_STATE ? value != 0 : value);
        UpdateLook();
        FrameNotifyParent(m_frameId, NOTIFY_OF[m_menuMode], value, 0);
    }
};

// The option item's three image lists, for every item of the class.
HFrameImageList sm_backgroundImageList, sm_iconImageList, sm_highlightImageList;

HFrameImageList ListFromArt(uint32_t art, uint32_t format, uint32_t param, uint32_t flags, uint32_t side,
                            uint32_t artWidth, uint32_t artHeight, uint32_t count) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(art, path);
    const uint32_t imgDims[2] = {side, side}, artDims[2] = {artWidth, artHeight};
    return FrameImageListCreateFromArt(format, param, flags, imgDims, artDims, path, count);
}

bool Draw(uint32_t frameId, const FrameAddRectMsg& add) {
    SkillListMenuImage image;
    if (!GmCtlSkillListMenuItemImage(add.kind, add.value, FrameIsEnabled(frameId) != 0, &image))
        return false;
    // The order is fixed by the list numbers GmCtlSkillListMenuItemImage returns: 0 background, 1
    // icon, 2 highlight.
    HFrameImageList lists[3] = {sm_backgroundImageList, sm_iconImageList, sm_highlightImageList};
    // A missing list draws nothing, yet the part still counts as handled, so OnAddRect answers for
    // it all the same.
    if (lists[image.list])
        FrameAddImage(frameId, add.rect, lists[image.list], image.index, add.layer, add.model);
    return true;
}

class GmCtlSkillListMenuItem : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlMenuToggleProc; }

    // The part's image, drawn here instead of the toggle's.
    void OnAddRect(void* record) override {
        if (record && Draw(m_frameId, *(const FrameAddRectMsg*)record))
            Answer(1);
    }

    // The image chosen depends on the enabled state, so what was added for the old state has to be
    // dropped.
    void OnEnable(void*) override { FrameClearContent(m_frameId); }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {(float)ITEM_SIDE, (float)ITEM_SIDE};
        Answer(1);
    }

    static void ClassInit() {
        // The lists belong to the class, not to one item. Creating them again without ClassTerm in
        // between would overwrite open handles and leak them.
        if (sm_backgroundImageList || sm_iconImageList || sm_highlightImageList)
            ErrAssert("!sm_backgroundImageList", __FILE__, __LINE__);
        sm_backgroundImageList = ListFromArt(0x1047d9d, 19, 7, 18, 24, 64, 64, 3);
        // The image count must cover the highest index in use: the largest ICON_BASE entry, 34,
        // plus 1 for lit gives 35, so 36 images. The background list likewise needs 3 for indexes
        // 0 to 2.
        sm_iconImageList       = ListFromArt(0x1043fa3, 19, 7, 18, 24, 256, 128, 36);
        sm_highlightImageList  = ListFromArt(0x102573b, 21, 14, 0x100000, 32, 32, 32, 1);
    }
    static void ClassTerm() {
        for (HFrameImageList* list : {&sm_backgroundImageList, &sm_iconImageList, &sm_highlightImageList}) {
            // Closed handles are also set to null, because ClassInit insists on finding all three
            // empty.
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }
};

}  // namespace

// Returns false for an unknown mode or a value off the mode's table, and then leaves out
// unwritten. The two-state mode cannot fail on a value, since whatever is not zero counts as on.
bool GmCtlSkillListMenuOption(uint32_t mode, uint32_t value, SkillListMenuOption* out) {
    switch (mode) {
    case GM_CTL_SKILL_LIST_MENU_RARITY: return Find(RARITY, value, out);
    case GM_CTL_SKILL_LIST_MENU_TWO_STATE: *out = value ? TWO_STATE_ON : TWO_STATE_OFF; return true;
    case GM_CTL_SKILL_LIST_MENU_SORT: return Find(SORT, value, out);
    case GM_CTL_SKILL_LIST_MENU_VIEW: return Find(VIEW, value, out);
    case GM_CTL_SKILL_LIST_MENU_SEALED:
        if (value > 1)
            return false;
        *out = value ? SEALED_ON : SEALED_OFF;
        return true;
    default: return false;
    }
}

// The caller provides room for eight values and reads only as many as the returned count. An
// unknown mode returns 0 and leaves the array untouched.
uint32_t GmCtlSkillListMenuValues(uint32_t mode, uint32_t values[8]) {
    switch (mode) {
    case GM_CTL_SKILL_LIST_MENU_RARITY: return Copy(ORDER_RARITY, values);
    case GM_CTL_SKILL_LIST_MENU_TWO_STATE: return Copy(ORDER_TWO_STATE, values);
    case GM_CTL_SKILL_LIST_MENU_SORT: return Copy(ORDER_SORT, values);
    case GM_CTL_SKILL_LIST_MENU_VIEW: return Copy(ORDER_VIEW, values);
    case GM_CTL_SKILL_LIST_MENU_SEALED: return Copy(ORDER_SEALED, values);
    default: return 0;
    }
}

bool GmCtlSkillListMenuItemImage(uint32_t part, uint32_t icon, bool enabled, SkillListMenuImage* out) {
    switch (part) {
    case 1:
    // Both background parts fall back to image 0 when disabled; enabled, part 1 takes image 2 and
    // part 2 takes image 1.
    case 2: *out = {0, !enabled ? 0u : part == 1 ? 2u : 1u}; return true;
    case 3: *out = {2, 0}; return true;
    case 4:
    case 5:
        if (icon == NO_ICON)
            return false;  // a button that never got a mode
        // Disabled icons 0 to 2 share image 11, and 3 and 4 share image 6, two indexes that no
        // pair in ICON_BASE uses. Higher icons have no disabled image and go on to their normal
        // one. The choice goes by icon and not by mode, so a disabled sort option with icon 2 gets
        // image 11 as well.
        if (!enabled && icon <= 4) {
            *out = {1, icon <= 2 ? 11u : 6u};
            return true;
        }
        // Guards the table read that follows. For icon 5 the base is 18, so part 4 gets the lit
        // image 19 and part 5 the unlit 18.
        if (icon > NO_ICON)
            ErrAssert("No valid case for switch variable 'skillMenuIconIndex'", __FILE__, __LINE__);
        *out = {1, ICON_BASE[icon] + (part == 4 ? 1 : 0)};
        return true;
    default: return false;
    }
}

uint32_t GmCtlSkillListMenuProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillListMenu>(hdr, param, result);
}

uint32_t GmCtlSkillListMenuItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillListMenuItem>(hdr, param, result);
}
