// The attributes window's faction and title pages: four faction entries
// (icon, name, the points available against the faction's maximum), the
// player's titles sorted by tier and progress, each with its bar, its tier
// line and the check box that makes it the title shown; and their rules.
#include "sk/ui/game/GmAttrib.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlProgress.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>
#include <vector>

namespace {

// Statistics by faction: points available, total earned.
constexpr uint32_t FACTION_AVAILABLE[GM_ATTRIB_FACTIONS] = {1, 3, 11, 5};
// Indexed by faction like the other tables here. The tip shows this statistic, and the page uses
// those of factions 0, 1 and 3 to decide what is shown.
constexpr uint32_t FACTION_TOTAL[GM_ATTRIB_FACTIONS] = {2, 4, 12, 6};
// The tip text of each faction, which takes the total earned as its number.
constexpr uint32_t FACTION_TIP[GM_ATTRIB_FACTIONS] = {695, 696, 27708, 95124};
constexpr uint32_t BAR_SKIN = 6;   // the pages' bars
// Faction 2 is shown whatever the totals are and is moved to the top of its page. The two mission
// constants are the column read from a mission's row and the value in it that shows the other
// factions as well.
constexpr uint32_t FACTION_ALWAYS = 2, MISSION_KIND_COLUMN = 2, MISSION_KIND_FACTIONS = 2;
constexpr uint32_t TEXT_FACTION_BAR = 31262, TEXT_POINTS_OF_NEXT = 32924, TEXT_NO_RANK = 30909,
                   TEXT_LAST_TIER_TIP = 27531, TEXT_DISPLAY_TIER_TIP = 32619, TEXT_LINE_BREAK = 7;
constexpr uint32_t NAME_STYLES = 0x80300, CHECK_STYLES = 0x18300, VIEW_STYLES = 0x20080,
                   ICON_STYLES = 0x300, NAME_COLOR = 0xffffeab8, TITLE_APPEARANCE_SLOT = 6;
// ICON_GAP lies between the left part of an entry and its texts, ENTRY_GAP above an entry and
// between its body and the divider. MEASURE_HEIGHT is a height limit large enough for a frame to
// report the height it wants.
constexpr float    ICON_SIZE = 32, ICON_GAP = 4, ENTRY_GAP = 6, DIVIDER_OPACITY = 0.5f, MEASURE_HEIGHT = 10000;

// Filled and released by the faction entry's ClassInit and ClassTerm. An element may be null, in
// which case the entry's icon frame is created without an image.
HFrameImageList s_factionIcons[GM_ATTRIB_FACTIONS];

// A server's coded text, or none when it does not validate.
const wchar_t* Checked(const CharClient::CText& text) {
    // Callers test for null and fall back: the title tip stays empty, and the title bar shows the
    // bare points.
    return TextReadable(text.Get());
}

uint32_t List(uint32_t page) { return CtlViewGetPage(FrameGetChild(page, GM_ATTRIB_PAGE_CHILD_VIEW)); }

// The entries in list order.
std::vector<uint32_t> Entries(uint32_t list) {
    // Collects the frames first, so that callers can send messages to them without walking the
    // sibling chain at the same time.
    std::vector<uint32_t> out;
    for (uint32_t c = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); c; c = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, c))
        out.push_back(c);
    return out;
}

// Every entry's position flags: the first and the last shown entry.
void FlagsUpdate(uint32_t list) {
    // Needs two passes, because the last shown entry is known only after the whole list has been
    // seen. Hidden entries still get a message, with flags 0. If the order is 2, 0, 1, 3 and only
    // 2 is shown, entry 2 gets both flags and so has neither a gap above nor a divider. Call it
    // after anything that changes the order, the number or the visibility of the entries.
    std::vector<uint32_t> shown;
    for (uint32_t e : Entries(list))
        if (FrameIsShown(e))
            shown.push_back(e);
    for (uint32_t e : Entries(list)) {
        uint32_t flags = 0;
        if (!shown.empty() && e == shown.front())
            flags |= GM_ATTRIB_ENTRY_FIRST;
        if (!shown.empty() && e == shown.back())
            flags |= GM_ATTRIB_ENTRY_LAST;
        FrameSendMsg(e, GM_ATTRIB_ENTRY_MSG_SET_FLAGS, (void*)(uintptr_t)flags, nullptr);
    }
}

// An entry's bar: the stat bar in its page skin, its label (the points)
// drawn over the fill.
uint32_t MakeBar(uint32_t entry, uint32_t code) {
    // The skin number travels in the pointer argument itself. Entries find the bar again later by
    // the child code given here.
    uint32_t bar = FrameCreate(entry, 0, code, UiCtlProgressStatProc, nullptr, nullptr);
    FrameSendMsg(bar, UICTL_STAT_MSG_SET_SKIN, (void*)(uintptr_t)BAR_SKIN, nullptr);
    return bar;
}

// The page's scroll view of a frame list, framed.
uint32_t MakeView(uint32_t page) {
    // Returns the frame list inside the view, not the view, because entries are added to the list.
    const CtlViewChild list = {0, CtlFrameListProc, nullptr};
    uint32_t view = FrameCreate(page, VIEW_STYLES, GM_ATTRIB_PAGE_CHILD_VIEW, UiCtlViewProc, &list, nullptr);
    FrameSubclass(view, UiCtlPanelProc, 0);
    return CtlViewGetPage(view);
}

// The code serves twice: as the item code in the list and, through param, as the value the entry
// reads on creation. Param is a local, so the entry must copy the value while it is being created.
uint32_t AddEntry(uint32_t list, uint32_t code, FrameProc proc) {
    const uint32_t   param = code;
    CtlFrameListItem item = {0, code, proc, &param};
    uint32_t         frame = 0;
    FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &item, &frame);
    return frame;
}

// An entry's common part: its position flags, the divider below it unless
// it is last, its space above unless it is first.
class CAttribEntry : public CUiCtl {
protected:
    // Starts at 0, an entry that is neither first nor last and so has a divider. SetFlags acts on
    // differences only, which is why the entries create their divider themselves in OnCreate.
    uint32_t m_flags = 0;

    // The exclusive or leaves just the bits that differ. Going from 0 to LAST destroys the
    // divider, and going back makes it again; a change of FIRST alone affects only the gap above.
    void SetFlags(uint32_t flags, uint32_t dividerCode) {
        const uint32_t changed = flags ^ m_flags;
        m_flags = flags;
        if (changed & GM_ATTRIB_ENTRY_LAST) {
            if (flags & GM_ATTRIB_ENTRY_LAST)
                FrameDestroy(FrameGetChild(m_frameId, dividerCode));
            else
                MakeDivider(dividerCode);
        }
        // Both the gap and the divider count in the measured height, so any change needs a new
        // layout. Unchanged flags cause none, which matters because FlagsUpdate sends to every
        // entry each time.
        if (changed)
            FrameInvalidateSize(m_frameId);
    }
    void MakeDivider(uint32_t code) {
        // An existing divider is kept, so a repeated call does not add a second child with the
        // same code.
        if (FrameGetChild(m_frameId, code))
            return;
        uint32_t divider = FrameCreate(m_frameId, 0, code, UiCtlSeparatorProc, nullptr, nullptr);
        FrameSetOpacity(divider, DIVIDER_OPACITY);
    }
    // The body (its content) placed or measured between the gaps.
    float Above() const { return (m_flags & GM_ATTRIB_ENTRY_FIRST) ? 0 : ENTRY_GAP; }
    // Places the divider at y = 0, the bottom edge, as y grows upwards. An entry without a divider
    // is left alone.
    void  PlaceDivider(uint32_t code, float width) {
        if (uint32_t divider = FrameGetChild(m_frameId, code)) {
            FrameSize d = FrameMeasureSize(divider, {width, MEASURE_HEIGHT});
            FrameSetRect(divider, {0, 0}, {width, d.height});
        }
    }
    // The space to reserve under the body: the gap plus the divider's own height, or 0 for the
    // last entry. OnSize lays the body out from the top down, so whatever is reserved here stays
    // free at the bottom.
    float Below(uint32_t code, float width) const {
        uint32_t divider = FrameGetChild(m_frameId, code);
        return divider ? ENTRY_GAP + FrameMeasureSize(divider, {width, MEASURE_HEIGHT}).height : 0;
    }
};

// --- Factions --------------------------------------------------------------------------------

uint32_t FactionMax(uint32_t faction) { return CharCliStatGetValue(faction); }

// The base has to stay the first member: MakeFactionTip receives a pointer to it and casts that
// back to the whole record to reach the faction.
struct FactionTipCreate {
    UiTipCreateParam base;
    uint32_t         faction;
};
class CFactionTip : public CUiTipContent {
public:
    explicit CFactionTip(uint32_t faction) : m_faction(faction) {}
    const wchar_t* GetText() override {
        // The text is kept in a member because the caller receives a bare pointer. That pointer
        // holds until the next GetText or the end of the tip.
        m_text = TextEncode(FACTION_TIP[m_faction], {TextParam(TEXT_PARAM_NUM1, CharCliStatGet(FACTION_TOTAL[m_faction]))});
        return m_text.c_str();
    }
    // Lets through only the change of the total this tip shows. The param is the statistic's
    // number itself, and changes of the available points are ignored here.
    uint32_t FilterMsg(const FrameMsgHdr* hdr, void* param, void*) override {
        return hdr->msgId == UI_MSG_CHAR_STAT_CHANGED && (uint32_t)(uintptr_t)param == FACTION_TOTAL[m_faction];
    }
    void GetSubscriptions(TArray<uint32_t>* ids) override { ids->Add(UI_MSG_CHAR_STAT_CHANGED); }

private:
    uint32_t     m_faction;
    std::wstring m_text;
};
// Creates the tip on the heap and hands it to the caller; nothing here keeps or deletes it.
CUiTipContent* MakeFactionTip(const UiTipCreateParam* p) {
    return new CFactionTip(((const FactionTipCreate*)p)->faction);
}

// An entry takes its faction once, on creation, and then follows the character's statistics by
// itself. The page decides only its place, visibility and flags.
class CGmAttribFactionEntry : public CAttribEntry {
public:
    void OnCreate(void* record) override {
        const uint32_t* faction = (const uint32_t*)CreateParam(record);
        // The faction indexes the fixed tables and the icon array, so a value outside them has to
        // be caught before its first use.
        ASSERT(faction && *faction < GM_ATTRIB_FACTIONS && "m_charFaction < CHAR_FACTIONS");
        m_faction = *faction;
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, GM_ATTRIB_FACTION_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        CtlTextSetColor(name, NAME_COLOR);
        CtlTextSetCodedText(name, TextEncodeId(ConstCharGetFactionName(m_faction)));
        MakeBar(m_frameId, GM_ATTRIB_FACTION_CHILD_BAR);
        // The icon frame is created even without art, with a null parameter, so the layout does
        // not depend on whether the art was loaded.
        CtlImageListImage icon = {s_factionIcons[m_faction], 0};
        FrameCreate(m_frameId, ICON_STYLES, GM_ATTRIB_FACTION_CHILD_ICON, CtlImageListProc,
                    s_factionIcons[m_faction] ? &icon : nullptr, nullptr);
        MakeDivider(GM_ATTRIB_FACTION_CHILD_DIVIDER);
        // The size passed on is that of the whole record. With the size of the base alone the
        // faction would not be covered.
        const FactionTipCreate tip = {{MakeFactionTip}, m_faction};
        FrameSetTooltip(m_frameId, 0, UiTipProc, &tip, sizeof(tip));
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
        // Each faction has its own message for a changed maximum, numbered from a common base:
        // faction 3 listens to the base + 3. ClassMsg compares with the same sum.
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_FACTION_MAX_CHANGED + m_faction);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmAttribFactionEntry* self = static_cast<CGmAttribFactionEntry*>(ctl);
        if (hdr->msgId == GM_ATTRIB_ENTRY_MSG_SET_FLAGS) {
            self->SetFlags((uint32_t)(uintptr_t)param, GM_ATTRIB_FACTION_CHILD_DIVIDER);
            *answer = 0;
            return true;
        }
        // The bar shows available points against the maximum, so these two changes matter here. A
        // change of the total concerns the tip and the page.
        if ((hdr->msgId == UI_MSG_CHAR_STAT_CHANGED && (uint32_t)(uintptr_t)param == FACTION_AVAILABLE[self->m_faction]) ||
            hdr->msgId == UI_MSG_CHAR_FACTION_MAX_CHANGED + self->m_faction)
            self->Refresh();
        return false;
    }
    // The icon at the left, the name and under it the bar 4 units to its
    // right, the divider below.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Top is where the body starts, below the gap. With a width of 200 the texts start at x =
        // 36 and are 164 wide.
        const float w = size->contentWidth, top = size->contentHeight - Above(), textX = ICON_SIZE + ICON_GAP;
        const float textW = w > textX ? w - textX : 0;
        uint32_t    name = FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_NAME);
        uint32_t    bar = FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_BAR);
        FrameSize   n = FrameMeasureSize(name, {textW, MEASURE_HEIGHT});
        FrameSize   b = FrameMeasureSize(bar, {textW, MEASURE_HEIGHT});
        // Positions are lower left corners, so each part subtracts its height from top. With top =
        // 50, a name 14 high and a bar 16 high, the icon stands at y = 18, the name at 36 and the
        // bar at 20.
        FrameSetRect(FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_ICON), {0, top - ICON_SIZE}, {ICON_SIZE, ICON_SIZE});
        FrameSetRect(name, {textX, top - n.height}, {textW, n.height});
        FrameSetRect(bar, {textX, top - n.height - b.height}, {textW, b.height});
        PlaceDivider(GM_ATTRIB_FACTION_CHILD_DIVIDER, w);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The same text width as in OnSize, so that the heights measured here are the ones used
        // when the entry is placed.
        const float textW = m->width > ICON_SIZE + ICON_GAP ? m->width - ICON_SIZE - ICON_GAP : 0;
        float body = FrameMeasureSize(FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_NAME), {textW, MEASURE_HEIGHT}).height +
                     FrameMeasureSize(FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_BAR), {textW, MEASURE_HEIGHT}).height;
        // The body is at least as high as the icon: a name of 14 and a bar of 16 make 30, which
        // becomes 32.
        body = body > ICON_SIZE ? body : ICON_SIZE;
        *m->wanted = {m->width, Above() + body + Below(GM_ATTRIB_FACTION_CHILD_DIVIDER, m->width)};
        Answer(1);
    }
    // Each faction has a single 32 x 32 image of its own, which is why the entry uses image index
    // 0.
    static void ClassInit() {
        for (uint32_t f = 0; f < GM_ATTRIB_FACTIONS; ++f) {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(GM_ATTRIB_ART_FACTION_ICONS[f], path);
            const uint32_t dims[2] = {32, 32};
            s_factionIcons[f] = FrameImageListCreateFromArt(19, 7, 18, dims, dims, path, 1);
        }
    }
    static void ClassTerm() {
        // Iterates by reference, so that the null is stored in the array and not in a copy.
        for (HFrameImageList& list : s_factionIcons) {
            HandleCloseSafe(list);
            list = nullptr;
        }
    }

private:
    void Refresh() {
        // The maximum is looked up by the faction index, the available points by a statistic
        // number from the table; the two are not interchangeable.
        const uint32_t max = FactionMax(m_faction), available = CharCliStatGet(FACTION_AVAILABLE[m_faction]);
        uint32_t       bar = FrameGetChild(m_frameId, GM_ATTRIB_FACTION_CHILD_BAR);
        CtlProgressSetMax(bar, max);
        // Only the fill is limited to the maximum. With 12000 points available and a maximum of
        // 10000 the bar is full, while its label still names 12000.
        CtlProgressSetCurrent(bar, available < max ? available : max);
        CtlProgressSetCodedText(bar, TextEncode(TEXT_FACTION_BAR, {TextParam(TEXT_PARAM_NUM1, available),
                                                                   TextParam(TEXT_PARAM_NUM1 + 1, max)}));
    }
    uint32_t m_faction = 0;
};

// Creates an entry for every faction once and afterwards only shows, hides and moves them, so
// hidden entries keep following their statistics.
class CGmAttribFactionsPage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t list = MakeView(m_frameId);
        // The faction is the item code, by which Update addresses the entries.
        for (uint32_t f = 0; f < GM_ATTRIB_FACTIONS; ++f)
            AddEntry(list, f, GmAttribFactionEntryProc);
        Update();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        const uint32_t stat = (uint32_t)(uintptr_t)param;
        // These are the three totals that GmAttribFactionsShown looks at. That of faction 2 is
        // left out because its entry is shown in any case.
        if (hdr->msgId == UI_MSG_CHAR_STAT_CHANGED &&
            (stat == FACTION_TOTAL[0] || stat == FACTION_TOTAL[1] || stat == FACTION_TOTAL[3]))
            static_cast<CGmAttribFactionsPage*>(ctl)->Update();
        return false;
    }

private:
    void Update() {
        const uint32_t  mission = MissionCliGetMission();
        // A mission number outside the table gives no row and counts as kind 0, so the totals
        // alone decide then.
        const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
        const bool      shown = GmAttribFactionsShown(row ? row[MISSION_KIND_COLUMN] : 0, CharCliStatGet(FACTION_TOTAL[0]),
                                                      CharCliStatGet(FACTION_TOTAL[1]), CharCliStatGet(FACTION_TOTAL[3]));
        uint32_t list = List(m_frameId);
        for (uint32_t f = 0; f < GM_ATTRIB_FACTIONS; ++f) {
            // The conditional binds more loosely than the || before it, so this reads as (f ==
            // FACTION_ALWAYS || shown) ? 1 : 0.
            CtlFrameListShow show = {f, f == FACTION_ALWAYS || shown ? 1u : 0u};
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SHOW_ITEM, &show, nullptr);
        }
        // Faction 2 goes to the top. The flags are updated last, because they depend on both the
        // visibility and the order set above.
        CtlFrameListMove first = {FACTION_ALWAYS, CTL_FRAMELIST_FIRST, 0};
        FrameSendMsg(list, CTL_FRAMELIST_MSG_MOVE_ITEM, &first, nullptr);
        FlagsUpdate(list);
    }
    // One method for two jobs: with wanted it reports the size and moves nothing, without it the
    // view is placed over the whole page.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t view = FrameGetChild(m_frameId, GM_ATTRIB_PAGE_CHILD_VIEW);
        if (wanted)
            *wanted = {width, FrameMeasureSize(view, {width, MEASURE_HEIGHT}).height};
        else
            FrameSetRect(view, {0, 0}, {width, height});
    }
};

// --- Titles ----------------------------------------------------------------------------------

bool ReadTitle(uint32_t index, GmAttribTitle* out) {
    // Returns false and leaves *out untouched when the title has no record, so callers must not
    // read it then. A missing tier is no failure; GmAttribTitleRead turns it into rank 0.
    const CharClient::Title* record = CharCliTitleGet(index);
    if (!record)
        return false;
    *out = GmAttribTitleRead(*record, CharCliTitleGetTier(record->words[2]));
    return true;
}

// The title's name from the constant rows; none past them.
uint32_t TitleText(uint32_t index) { return index < CONST_TITLES ? ConstTitleGetClientData(index)[1] : 3; }

// As with the faction tip, the base must come first for the cast in MakeTitleTip.
struct TitleTipCreate {
    UiTipCreateParam base;
    uint32_t         title;
};
class CTitleTip : public CUiTipContent {
public:
    explicit CTitleTip(uint32_t title) : m_title(title) {}
    const wchar_t* GetText() override {
        // Cleared first, because several paths below return early and would otherwise show the
        // text of the previous call.
        m_text.clear();
        GmAttribTitle t;
        const CharClient::Title* record = CharCliTitleGet(m_title);
        if (!record || !ReadTitle(m_title, &t))
            return m_text.c_str();
        // Held in a named string, since the parameters below take a pointer into it that must last
        // until the text has been encoded.
        std::wstring titleName = TextEncodeId(TitleText(m_title));
        // On the last tier there is no next goal, so the tip names the tier reached and the title.
        // Otherwise the record's own text is filled with the next tier's name and the points it
        // takes. If that text is unreadable, the tip stays empty.
        if (t.nextPoints == GM_ATTRIB_TITLE_LAST_TIER) {
            std::wstring tier = TierName(t.tier);
            m_text = TextEncode(TEXT_LAST_TIER_TIP, {TextParam(TEXT_PARAM_CODED1, tier.c_str()),
                                                     TextParam(TEXT_PARAM_CODED1 + 1, titleName.c_str())});
        } else if (const wchar_t* tip = Checked(record->name2)) {
            std::wstring next = TierName(t.nextTier);
            // Without a name the sentence would have a hole in it, so the tip is left empty and
            // the case is logged.
            if (next.empty()) {
                LogMsg(2, "Attributes: title %u has no name for its next tier %u", m_title, t.nextTier);
                return m_text.c_str();
            }
            std::wstring points = CharCliTitleFormatRank(t.flags, t.nextPoints);
            m_text = TextEncodeCoded(tip, {TextParam(TEXT_PARAM_CODED1, next.c_str()),
                                           TextParam(TEXT_PARAM_CODED1 + 1, points.c_str())});
        }
        // Adds a line for a title that cannot be displayed yet: with tier 3 and displayTier 5 it
        // names tier 5. It is the opposite of the test in CGmAttribTitleEntry::Refresh that shows
        // the check box. An empty tip gets no such line.
        if (t.tierStart && t.tier < t.displayTier && !m_text.empty()) {
            std::wstring display = TierName(t.displayTier);
            m_text = TextEncodeAppendId(m_text.c_str(), TEXT_LINE_BREAK);
            m_text = TextEncodeAppend(m_text.c_str(), TEXT_DISPLAY_TIER_TIP, {TextParam(TEXT_PARAM_CODED1, display.c_str())});
        }
        return m_text.c_str();
    }
    uint32_t FilterMsg(const FrameMsgHdr* hdr, void* param, void*) override {
        return hdr->msgId == UI_MSG_CHAR_TITLE_CHANGED && (uint32_t)(uintptr_t)param == m_title;
    }
    void GetSubscriptions(TArray<uint32_t>* ids) override { ids->Add(UI_MSG_CHAR_TITLE_CHANGED); }

private:
    static std::wstring TierName(uint32_t tier) {
        // Gives an empty string both for a missing name and for one that does not validate, so
        // callers need a single test.
        const wchar_t* name = CharCliTitleGetTierName(tier, 0, false);
        return name && TextValidateCoded(name) ? name : L"";
    }
    uint32_t     m_title;
    std::wstring m_text;
};
CUiTipContent* MakeTitleTip(const UiTipCreateParam* p) { return new CTitleTip(((const TitleTipCreate*)p)->title); }

// An entry draws its title from the character client's record whenever Refresh runs, and keeps
// only the index. The order in the list is the page's business, so the entry notifies its parent
// after a change.
class CGmAttribTitleEntry : public CAttribEntry {
public:
    void OnCreate(void* record) override {
        const uint32_t* title = (const uint32_t*)CreateParam(record);
        ASSERT(title && "msg.createParam");
        m_title = *title;
        FrameCreate(m_frameId, CHECK_STYLES, GM_ATTRIB_TITLE_CHILD_CHECK, UiCtlBtnProc, nullptr, nullptr);
        MakeBar(m_frameId, GM_ATTRIB_TITLE_CHILD_BAR);
        FrameCreate(m_frameId, NAME_STYLES, GM_ATTRIB_TITLE_CHILD_TIER, CtlTextProc, nullptr, nullptr);
        MakeDivider(GM_ATTRIB_TITLE_CHILD_DIVIDER);
        const TitleTipCreate tip = {{MakeTitleTip}, m_title};
        FrameSetTooltip(m_frameId, 0, UiTipProc, &tip, sizeof(tip));
        // Fills the check box, the bar and the tier line, so it has to come after their creation.
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_TITLE_DISPLAY_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_TITLE_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_ATTRIB_TITLE_CHILD_CHECK || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        // The box's present state decides the request: checked asks for this title, unchecked
        // sends the other request. The mark is set again from the client's data at the next
        // Refresh.
        if (CtlBtnGetChecked(FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_CHECK)))
            CharCliTitleRequest(m_title);
        else
            CharCliTitlesWindowRequest();
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        uint32_t             check = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_CHECK);
        // A press of button 0 on the entry itself counts as a click on its check box. It goes
        // through CtlBtnClick, so the request is still made in one place, OnNotify. A title whose
        // box is hidden or disabled does not react.
        if (m && m->button == 0 && m->over && FrameIsShown(check) && FrameIsEnabled(check))
            CtlBtnClick(check);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmAttribTitleEntry* self = static_cast<CGmAttribTitleEntry*>(ctl);
        const uint32_t*      words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_ATTRIB_ENTRY_MSG_SET_FLAGS:
            self->SetFlags((uint32_t)(uintptr_t)param, GM_ATTRIB_TITLE_CHILD_DIVIDER);
            *answer = 0;
            return true;
        case UI_MSG_CHAR_TITLE_DISPLAY_CHANGED:
            // For this message the param points to words that begin with a player id; other
            // players' changes are ignored.
            if (words && words[0] == MissionCliGetPlayerId())
                self->Refresh();
            return false;
        case UI_MSG_CHAR_TITLE_CHANGED:
            // Here the param is the title index itself. The notification travels through the list
            // to the page, which sorts the entry anew, since its tier or progress may have
            // changed.
            if ((uint32_t)(uintptr_t)param == self->m_title) {
                self->Refresh();
                FrameNotifyParent(self->m_frameId, GM_ATTRIB_TITLE_NOTIFY_CHANGED, self->m_title, 0);
            }
            return false;
        default: return false;
        }
    }
    // The check box at the left, the bar and under it the tier line to its
    // right, the divider below.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, top = size->contentHeight - Above();
        uint32_t    check = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_CHECK);
        FrameSize   c = FrameMeasureSize(check, {w, MEASURE_HEIGHT});
        // The text starts after the check box as measured, so its width is not fixed as the
        // faction icon's is. It does not go below 0 in a narrow entry.
        const float textX = c.width + ICON_GAP, textW = w > textX ? w - textX : 0;
        uint32_t    bar = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_BAR);
        uint32_t    tier = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_TIER);
        FrameSize   b = FrameMeasureSize(bar, {textW, MEASURE_HEIGHT});
        FrameSize   t = FrameMeasureSize(tier, {textW, MEASURE_HEIGHT});
        // Centres the box on the bar and the tier line together. With top = 60 and heights 16, 14
        // and 20, the texts span 30 to 60 and the box stands at 60 - 25 = 35, reaching 55; both
        // have their middle at 45.
        FrameSetRect(check, {0, top - (b.height + t.height + c.height) / 2}, c);
        FrameSetRect(bar, {textX, top - b.height}, {textW, b.height});
        FrameSetRect(tier, {textX, top - b.height - t.height}, {textW, t.height});
        PlaceDivider(GM_ATTRIB_TITLE_CHILD_DIVIDER, w);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        float body = FrameMeasureSize(FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_BAR), {m->width, MEASURE_HEIGHT}).height +
                     FrameMeasureSize(FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_TIER), {m->width, MEASURE_HEIGHT}).height;
        *m->wanted = {m->width, Above() + body + Below(GM_ATTRIB_TITLE_CHILD_DIVIDER, m->width)};
        Answer(1);
    }
    uint32_t Title() const { return m_title; }

private:
    // Reads the record again and sets every part from it. Without a record it returns at once and
    // leaves the parts as they are.
    void Refresh() {
        const CharClient::Title* record = CharCliTitleGet(m_title);
        GmAttribTitle            t;
        if (!record || !ReadTitle(m_title, &t))
            return;
        uint32_t   check = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_CHECK);
        // A title may be displayed from displayTier on. Below that the box is both disabled and
        // hidden, and OnMouseDown tests both.
        const bool may = t.tier >= t.displayTier;
        // The mark follows the player's current value and not the last click: the box is checked
        // when that value equals this title's tier.
        CtlBtnSetChecked(check, CharCliPlayerGetValue(MissionCliGetPlayerId()) == t.tier ? 1 : 0);
        FrameEnable(check, may ? 1 : 0);
        FrameShow(check, may ? 1 : 0);

        const GmAttribBar shown = GmAttribTitleBar(t);
        uint32_t          bar = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_BAR);
        CtlProgressSetMax(bar, shown.max);
        CtlProgressSetCurrent(bar, shown.value);
        std::wstring points;
        // True when bit 1 of the flags is set and bit 0 is not: 2 and 6 qualify, 1 and 3 do not.
        // Such titles show their points against the next goal, the others only their formatted
        // points.
        if ((t.flags & 3) == 2) {
            // On the last tier nextPoints holds a marker and not a number of points, so the start
            // of the tier reached is shown instead.
            const uint32_t next = t.nextPoints == GM_ATTRIB_TITLE_LAST_TIER ? t.tierStart : t.nextPoints;
            points = TextEncode(TEXT_POINTS_OF_NEXT, {TextParam(TEXT_PARAM_NUM1, t.points), TextParam(TEXT_PARAM_NUM1 + 1, next)});
        } else {
            points = CharCliTitleFormatRank(t.flags, t.points);
        }
        // The record's text has a place for the points. When it is unreadable the points stand
        // alone, so the bar has a label either way.
        const wchar_t* progress = Checked(record->name);
        CtlProgressSetCodedText(bar, progress ? TextEncodeCoded(progress, {TextParam(TEXT_PARAM_CODED1, points.c_str())})
                                              : points.c_str());

        uint32_t tier = FrameGetChild(m_frameId, GM_ATTRIB_TITLE_CHILD_TIER);
        const CharClient::CharacterData* player = CharCliPlayerGetRecord(MissionCliGetPlayerId());
        // Without a player record the appearance value is 0. It is passed on to the tier name
        // lookup.
        const uint32_t appearance = player ? CharCliAppearanceUnpack(TITLE_APPEARANCE_SLOT, player->appearance) : 0;
        // Rank 0 means that no tier has been found or reached, so no name is asked for. That case
        // and an invalid name both end in the text for no rank, which names the title itself.
        const wchar_t* tierName = t.rank ? CharCliTitleGetTierName(t.tier, appearance, true) : nullptr;
        if (tierName && TextValidateCoded(tierName))
            CtlTextSetCodedText(tier, tierName);
        else
            CtlTextSetCodedText(tier, TextEncode(TEXT_NO_RANK, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(TitleText(m_title)))}));
    }
    uint32_t m_title = 0;
};

// Works because AddEntry gives the title index as the item code.
uint32_t TitleOf(uint32_t entry) { return FrameGetChildCode(entry); }

// Receives two entry frames and answers 1 when the first belongs after the second. If either title
// cannot be read it answers 0. It is handed over as an untyped pointer, so its signature has to
// stay the one the list calls.
uint32_t TitleCompare(uint32_t a, uint32_t b) {
    GmAttribTitle ta, tb;
    if (!ReadTitle(TitleOf(a), &ta) || !ReadTitle(TitleOf(b), &tb))
        return 0;
    return GmAttribTitleAfter(ta, tb) ? 1 : 0;
}

// Keeps the list sorted and its flags current. New titles come in through ClassMsg; changes of
// listed ones come from the entries through OnNotify.
class CGmAttribTitlesPage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t list = MakeView(m_frameId);
        // Set before the first entry is added, so the order is defined while the list fills.
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void*)TitleCompare, nullptr);
        uint32_t cursor = 0;
        // The enumeration ends with a negative value, so the result stays signed until it has been
        // tested.
        for (int32_t title = CharCliTitleEnum(&cursor); title >= 0; title = CharCliTitleEnum(&cursor))
            AddEntry(list, (uint32_t)title, GmAttribTitleEntryProc);
        FlagsUpdate(list);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_TITLE_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_ATTRIB_PAGE_CHILD_VIEW || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        // The list wraps what its items send, so the entry's own notification and its item code
        // are read from the inner record.
        if (item->notifyId != GM_ATTRIB_TITLE_NOTIFY_CHANGED)
            return;
        // Sorting comes first and the flags after it, because the move may have changed which
        // entry is first or last.
        FrameSendMsg(List(m_frameId), CTL_FRAMELIST_MSG_RESORT_ITEM, (void*)(uintptr_t)item->itemCode, nullptr);
        FlagsUpdate(List(m_frameId));
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId != UI_MSG_CHAR_TITLE_CHANGED)
            return false;
        CGmAttribTitlesPage* self = static_cast<CGmAttribTitlesPage*>(ctl);
        const uint32_t       title = (uint32_t)(uintptr_t)param;
        uint32_t             list = List(self->m_frameId), existing = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)title, &existing);
        // Handles titles that have no entry yet, and adds one only if the title has a nonzero
        // value. For a listed title nothing is done here, as its entry reports the change itself.
        if (!existing && CharCliTitleGetValue(title)) {
            AddEntry(list, title, GmAttribTitleEntryProc);
            FlagsUpdate(list);
        }
        return false;
    }

private:
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t view = FrameGetChild(m_frameId, GM_ATTRIB_PAGE_CHILD_VIEW);
        if (wanted)
            *wanted = {width, FrameMeasureSize(view, {width, MEASURE_HEIGHT}).height};
        else
            FrameSetRect(view, {0, 0}, {width, height});
    }
};

}  // namespace

// --- The rules -------------------------------------------------------------------------------

bool GmAttribFactionsShown(uint32_t missionKind, uint32_t total0, uint32_t total1, uint32_t total3) {
    // Looks at totals earned and not at available points, so spending everything does not hide the
    // entries. Kind 0 with totals 0, 0, 5 gives true, kind 0 with zeros gives false, and kind 2
    // gives true with any totals.
    return missionKind == MISSION_KIND_FACTIONS || total0 || total1 || total3;
}

GmAttribTitle GmAttribTitleRead(const CharClient::Title& record, const CharClient::TitleTier* tier) {
    const uint32_t* w = record.words;
    // The fields are filled by position, so the order of the members in GmAttribTitle has to match
    // the order of the words, with the rank last. A missing tier gives rank 0, which the sorting
    // and the tier line treat as having no rank.
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], tier ? tier->rank : 0};
}

GmAttribBar GmAttribTitleBar(const GmAttribTitle& t) {
    // With bit 0 set the points are shown out of a fixed 1000: 250 gives 250 of 1000, and 1200 is
    // held at 1000. This is tested first, so it holds on the last tier too.
    if (t.flags & 1)
        return {1000, t.points < 1000 ? t.points : 1000};
    // Gives a full bar when there is no further goal. The second test also keeps the unsigned
    // subtraction below from wrapping and the maximum from being 0.
    if (t.nextPoints == GM_ATTRIB_TITLE_LAST_TIER || t.nextPoints <= t.tierStart)
        return {1, 1};
    const uint32_t max = t.nextPoints - t.tierStart;
    // Counts progress within the tier. With a start of 400 and a goal of 1000 the maximum is 600:
    // 550 points give 150, 300 points give 0 and 1200 points give 600.
    const uint32_t value = t.points <= t.tierStart ? 0 : t.points - t.tierStart;
    return {max, value < max ? value : max};
}

bool GmAttribTitleAfter(const GmAttribTitle& a, const GmAttribTitle& b) {
    const bool lastA = a.nextPoints == GM_ATTRIB_TITLE_LAST_TIER, lastB = b.nextPoints == GM_ATTRIB_TITLE_LAST_TIER;
    // Titles on their last tier come before all others: if only b is on it, a belongs after b.
    if (lastA != lastB)
        return lastB;
    // Groups the rest: 0 for ranked titles with flag bit 0 clear, 1 for ranked ones with it set, 2
    // for those without a rank. Lower groups come first.
    auto key = [](const GmAttribTitle& t) { return t.rank ? (t.flags & 1) : 2u; };
    if (key(a) != key(b))
        return key(a) > key(b);
    // Within a group the higher rank comes first.
    if (a.rank != b.rank)
        return a.rank < b.rank;
    // Compares the filled share of the bars, since their maxima differ: 150 of 600 is 0.25 and
    // ranks behind 500 of 1000, which is 0.5.
    auto fraction = [](const GmAttribTitle& t) {
        const GmAttribBar bar = GmAttribTitleBar(t);
        return bar.max ? (float)bar.value / (float)bar.max : 0.0f;
    };
    return fraction(a) <= fraction(b);
}

// These four procedures stand outside the unnamed namespace, as the classes behind them are not
// visible elsewhere. The pages above also pass the two entry procedures to AddEntry.
uint32_t GmAttribFactionsPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribFactionsPage>(hdr, param, result);
}
uint32_t GmAttribFactionEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribFactionEntry>(hdr, param, result);
}
uint32_t GmAttribTitlesPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribTitlesPage>(hdr, param, result);
}
uint32_t GmAttribTitleEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribTitleEntry>(hdr, param, result);
}
