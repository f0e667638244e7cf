// The battle guide: the battles a queued party may enter, as one selectable
// list of entries (icon, title, description) sorted by battle type, with the
// enter, leave and details buttons and the name row of the named battles.
#include "sk/ui/game/party/PtPanels.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {


constexpr uint32_t BUTTON_STYLES = 0x20100, NAME_STYLES = 0x2C100;
constexpr uint32_t VIEW_STYLES = 0x20000, LABEL_STYLES = 0x100;
constexpr uint32_t ENTRY_IMAGE_STYLES = 0x300, ENTRY_TEXT_STYLES = 0x300, ENTRY_TITLE_STYLES = 0x80300;
constexpr uint32_t TEXT_LEAVE = 24, TEXT_DETAILS = 63141, TEXT_NONE = 100298;
constexpr uint32_t TEXT_TITLE_4 = 61770, TEXT_TITLE_15 = 61771;
constexpr uint32_t TEXT_CONFIRM_4 = 63142, TEXT_CONFIRM_15 = 63143;
constexpr uint32_t TEXT_NAME_LABEL_4 = 59813, TEXT_NAME_LABEL_15 = 59814;
// Battle types with rules of their own: 3 needs a typed name, 6 is where the tournament types
// begin, 7 asks a question before entering, and 10 ends the range that shows the details button.
constexpr uint32_t TYPE_NAMED = 3, TYPE_TOURNAMENT = 6, TYPE_CONFIRMED = 7, TYPE_DETAILS_LAST = 10;
constexpr uint32_t REGION_4 = 4, REGION_15 = 15;
// Counts the terminator, so the edit box accepts 63 characters.
constexpr uint32_t NAME_CHARS = 64;
// MEASURE_HEIGHT is a height limit large enough not to matter, so that measuring gives the height
// a text or list wants at a given width.
constexpr float    BUTTON_MIN_WIDTH = 100, BUTTON_GAP = 3, LABEL_GAP = 5, MEASURE_HEIGHT = 10000;

constexpr uint32_t ENTRY_CHILD_ICON = 0, ENTRY_CHILD_HIGHLIGHT = 1, ENTRY_CHILD_DESCRIPTION = 2, ENTRY_CHILD_TITLE = 3;
constexpr uint32_t ENTRY_MSG_DESELECT = 70, ENTRY_MSG_SELECT = 71;
constexpr uint32_t ENTRY_ICONS = 4;
constexpr uint32_t ART_ICONS = 0x1045A54;

// Sort codes by battle type (lower codes first); types 8 and 9 are never
// listed and have none.
constexpr uint32_t NO_CODE = 0xFFFFFFFF;
// Read as an order, the codes list type 6 first, then 7, 0, 1, 3, 2, 5 and 4. Type 10 has no code
// either and so is not listed, although it has texts below.
constexpr uint32_t SORT_CODES[PT_BATTLE_TYPES] = {2, 3, 5, 4, 7, 6, 0, 1, NO_CODE, NO_CODE, NO_CODE};

// Entry texts by battle type: title and description in region type 4, then
// in region type 15 (0: the battle has no row there), and the icon.
struct EntryTexts {
    // A zero title4 is what the guide's Fill tests to leave a battle out in region type 4.
    uint32_t title4, desc4, title15, desc15, icon;
};
constexpr EntryTexts ENTRY_TEXTS[PT_BATTLE_TYPES] = {
    {59785, 59786, 59787, 59788, 1}, {0, 0, 59892, 59893, 0},         {59807, 59808, 59811, 59812, 0},
    {59805, 59806, 59809, 59810, 0}, {59791, 59792, 59874, 59875, 0}, {59789, 59790, 59872, 59873, 0},
    {59795, 59796, 59801, 59802, 2}, {59797, 59798, 59803, 59804, 3}, {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},                 {63135, 63136, 63137, 63138, 2},
};

// An entry passes the client's ticket type straight to the constant name lookup, so both ranges
// have to be the same size.
static_assert(MISSION_TICKET_TYPES == CONST_TICKET_TYPES, "every ticket type the mission client keeps has a name");
// One list serves the icons of all entries; it exists between the entry class's ClassInit and
// ClassTerm.
HFrameImageList s_icons;

// Item code 0 means "no item" to the list walk and to Selected, so battle ids are shifted by one:
// battle 0 becomes code 1.
uint32_t ItemCode(uint32_t battle) { return battle + 1; }
// Must not be given code 0, which would wrap round to 0xFFFFFFFF; callers test for it first.
uint32_t BattleOfCode(uint32_t code) { return code - 1; }
// The range test comes first because it guards the table access.
bool     Listable(uint32_t type) { return type < PT_BATTLE_TYPES && SORT_CODES[type] != NO_CODE; }
bool     NeedsTournament(uint32_t type) { return type >= TYPE_TOURNAMENT && type <= 8; }

// The battle's tournament, when its type has one and the record is known
// (null: none).
const MissionCliTournament* TournamentOf(const PartyCliBattle& b) {
    return NeedsTournament(b.type) ? MissionCliTournamentGet(b.tournament) : nullptr;
}

// --- Entry -----------------------------------------------------------------------

class CPtBattleEntry : public CUiCtlArranged {
public:
    static void ClassInit() {
        ASSERT(!s_icons && "!sm_iconImageList");
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(ART_ICONS, 0, path);
        const uint32_t imgDims[2] = {64, 64}, artDims[2] = {128, 128};
        s_icons = FrameImageListCreateFromArt(19, 7, 18, imgDims, artDims, path, ENTRY_ICONS);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_icons);
        s_icons = nullptr;
    }

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        ASSERT(param && "m_battleId");
        // Copies the id, because the guide passes the address of a loop variable that is gone
        // after the item is added.
        m_battle = *(const uint32_t*)param;
        // Created before the texts and put on layer -1, so it lies behind them.
        uint32_t highlight = FrameCreate(m_frameId, 0, ENTRY_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
        FrameSetLayer(highlight, -1);
        Fill();
        // Clears the children's mouse flags, so that clicks and hovering over a text or the icon
        // count for the entry. Fill may have created no icon or texts, hence the test.
        for (uint32_t code : {ENTRY_CHILD_ICON, ENTRY_CHILD_HIGHLIGHT, ENTRY_CHILD_DESCRIPTION, ENTRY_CHILD_TITLE})
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        // Selecting has to come before the double click notice, because the guide answers that
        // notice by clicking Enter, which acts on the selected battle.
        FrameNotifyParent(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
        if (mouse->doubleClick)
            FrameNotifyParent(m_frameId, PT_BATTLE_ENTRY_NOTIFY_DOUBLE_CLICK, 0, 0);
    }
    // The focus message carries the flag itself (1 gained, 0 lost).
    void OnMouseFocus(void* record) override {
        FrameSendMsg(Child(ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED,
                     (void*)(uintptr_t)(record != nullptr), nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        CPtBattleEntry* self = static_cast<CPtBattleEntry*>(ctl);
        if (hdr->msgId != ENTRY_MSG_DESELECT && hdr->msgId != ENTRY_MSG_SELECT)
            return false;
        // Both messages end in one highlight message whose parameter is 1 for select and 0 for
        // deselect.
        FrameSendMsg(self->Child(ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     (void*)(uintptr_t)(hdr->msgId == ENTRY_MSG_SELECT), nullptr);
        *answer = 1;
        return true;
    }

    uint32_t Battle() const { return m_battle; }

protected:
    // Icon at the top left inside a margin of m, the title right of it at
    // the top and the description m below the title.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // With font height 15, m is 8 and the texts start at 80; a width of 300 leaves them 212.
        // The clamp keeps a narrow entry from asking for a negative width.
        const float m = std::ceil(FrameGetFontHeight(m_frameId) / 2);
        const float icon = 64, left = m + icon + m, inner = std::max(0.0f, width - left - m);
        FrameSize title = FrameMeasureSize(Child(ENTRY_CHILD_TITLE), {inner, MEASURE_HEIGHT});
        FrameSize desc = FrameMeasureSize(Child(ENTRY_CHILD_DESCRIPTION), {inner, MEASURE_HEIGHT});
        // The icon sets the least height. Title 16 and description 30 need 54 with the margin
        // between them, less than 64, so the entry is 8 + 64 + 8 = 80 high.
        const float content = std::max(icon, title.height + m + desc.height);
        if (wanted) {
            *wanted = {width, m + content + m};
            return;
        }
        FrameSetRect(Child(ENTRY_CHILD_HIGHLIGHT), {0, 0}, {width, height});
        // Positions count from the bottom, so items hung from the top subtract from height. In an
        // 80 high entry with m 8 the icon is at 8, a 16 high title at 56 and a 30 high description
        // at 18.
        FrameSetRect(Child(ENTRY_CHILD_ICON), {m, height - m - icon}, {icon, icon});
        FrameSetRect(Child(ENTRY_CHILD_TITLE), {left, height - m - title.height}, {inner, title.height});
        FrameSetRect(Child(ENTRY_CHILD_DESCRIPTION), {left, height - m - title.height - m - desc.height},
                     {inner, desc.height});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The texts and icon by region type and battle type. The guide lists
    // only the types and tournaments this can show.
    void Fill() {
        const PartyCliBattle* b = PartyCliGetBattle(m_battle);
        const uint32_t        region = PtUtilGetRegionType();
        // An unknown battle or a type beyond the table leaves the entry with its highlight alone.
        if (!b || b->type >= PT_BATTLE_TYPES)
            return;
        const EntryTexts& t = ENTRY_TEXTS[b->type];
        // Any region type other than 4 takes the texts of region type 15.
        const uint32_t    titleId = region == REGION_4 ? t.title4 : t.title15;
        const uint32_t    descId = region == REGION_4 ? t.desc4 : t.desc15;
        const MissionCliTournament* tour = TournamentOf(*b);
        CodedString                 title = nullptr, desc = nullptr;
        // Types 2 and 4 put the battle's name into both texts, and type 4 adds its count to the
        // description.
        if (b->type == 2 || b->type == 4) {
            title = TextEncode(titleId, {TextParam(TEXT_PARAM_STR1, b->name)});
            desc = b->type == 2 ? TextEncode(descId, {TextParam(TEXT_PARAM_STR1, b->name)})
                                : TextEncode(descId, {TextParam(TEXT_PARAM_STR1, b->name),
                                                      TextParam(TEXT_PARAM_NUM1, b->count)});
        } else if (b->type == TYPE_TOURNAMENT && tour) {
            title = TextEncode(titleId, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(tour->nameText))});
            // The description takes two numbers, the ticket count in the first number slot and the
            // extra count in the one after it, with the ticket's name between them as coded text.
            desc = TextEncode(descId, {TextParam(TEXT_PARAM_NUM1, tour->ticketCount),
                                       TextParam(TEXT_PARAM_CODED1,
                                                 TextEncodeId(ConstTournamentGetTicketName(tour->ticketType))),
                                       TextParam(TEXT_PARAM_NUM1 + 1, tour->extraCount)});
        } else if (b->type == TYPE_CONFIRMED && tour) {
            title = TextEncode(titleId, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(tour->nameText))});
            desc = TextEncodeId(descId);
        } else {
            // Types whose texts take no parameters end here, and so do types 6 and 7 when their
            // tournament is unknown.
            title = TextEncodeId(titleId);
            desc = TextEncodeId(descId);
        }
        // Limits the index to the last icon, 3, should a table row name a higher one.
        CtlImageListImage image = {s_icons, (int32_t)std::min(t.icon, ENTRY_ICONS - 1)};
        FrameCreate(m_frameId, ENTRY_IMAGE_STYLES, ENTRY_CHILD_ICON, CtlImageListProc, &image, nullptr);
        uint32_t d = FrameCreate(m_frameId, ENTRY_TEXT_STYLES, ENTRY_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(d, desc);
        uint32_t h = FrameCreate(m_frameId, ENTRY_TITLE_STYLES, ENTRY_CHILD_TITLE, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(h, title);
    }

    uint32_t m_battle = 0;
};

// --- Window ----------------------------------------------------------------------

uint32_t CompareEntries(uint32_t left, uint32_t right);

// The guide window keeps no copy of the battles: its list holds item codes, and details are looked
// up in the party client when needed. A change of battles or tournaments, of the selection or of
// the typed name leads back to the update methods, which derive the button and name row state from
// the current selection. Entering goes through Enter, or through Confirm and EnterConfirmed for
// battles that need a question.
class CPtBattleGuide : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        m_region = PtUtilGetRegionType();
        // Gets no text here; UpdateEnterButton sets one from the selection.
        FrameCreate(m_frameId, BUTTON_STYLES, PT_BATTLE_CHILD_ENTER, UiCtlBtnProc, nullptr, L"BtnEnter");
        FrameCreate(m_frameId, BUTTON_STYLES, PT_BATTLE_CHILD_LEAVE, UiCtlBtnProc, TextEncodeId(TEXT_LEAVE), L"BtnLeave");
        FrameCreate(m_frameId, BUTTON_STYLES, PT_BATTLE_CHILD_DETAILS, UiCtlBtnProc, TextEncodeId(TEXT_DETAILS),
                    L"BtnDetails");
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, PT_BATTLE_CHILD_NAME, UiCtlEditFieldProc, nullptr, L"EditName");
        CtlEditSetMaxChars(name, NAME_CHARS - 1);
        // The list is the page inside the scrolling view, which is why List() reaches it through
        // the view.
        const CtlViewChild page = {0, CtlFrameListSelectProc, nullptr};
        uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, PT_BATTLE_CHILD_VIEW, UiCtlViewProc, &page, L"List");
        FrameSubclass(view, UiCtlBorderProc, 0);
        // Set before Fill adds the first items, so that they are sorted as they come in.
        CtlFrameListSetSortFunc(List(), CompareEntries);
        FrameCreate(m_frameId, LABEL_STYLES, PT_BATTLE_CHILD_LABEL, CtlTextProc, nullptr, L"TxtName");
        Fill();
        // The name box takes the name typed last in this kind of outpost.
        m_filling = true;
        // Setting the text may raise the same change notice as typing; while m_filling is set
        // OnName does not store the name again.
        CtlEditSetText(name, GmApiGetBattleGuideName(m_region));
        m_filling = false;
        // Needs the list filled, since it searches the listed items.
        SelectRememberedType();
        FrameSetTitle(m_frameId, TextEncodeId(m_region == REGION_4    ? TEXT_TITLE_4
                                              : m_region == REGION_15 ? TEXT_TITLE_15
                                                                      : TEXT_NONE));
        // Called even if no remembered type was found, so that the buttons and the name row get a
        // proper state without a selection.
        UpdateAll();
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_BATTLES_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_TOURNAMENTS_CHANGED);
    }
    // The close box leaves the queue as well.
    void OnClose(uint32_t* veto) override {
        // Zero lets the window close.
        if (veto)
            *veto = 0;
        PartyCliLeaveQueue();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PT_BATTLE_CHILD_ENTER:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Enter();
            return;
        case PT_BATTLE_CHILD_LEAVE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
                // Leaving comes first and destroying last; no member is used after FrameDestroy.
                PartyCliLeaveQueue();
                FrameDestroy(m_frameId);
            }
            return;
        case PT_BATTLE_CHILD_DETAILS:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                if (const PartyCliBattle* b = Selected())
                    FrameBroadcastMsg(UI_MSG_MISSION_STATUS_BUTTON_THIRD, (void*)(uintptr_t)b->tournament, nullptr);
            return;
        case PT_BATTLE_CHILD_CONFIRM:
            // Button 6 is the one answer that enters the battle; other notices of the question are
            // ignored here.
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                EnterConfirmed(m_confirmTournament);
            return;
        case PT_BATTLE_CHILD_NAME: OnName(n); return;
        case PT_BATTLE_CHILD_VIEW: OnList(n); return;
        default: return;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PARTY_BATTLES_CHANGED && hdr->msgId != UI_MSG_TOURNAMENTS_CHANGED)
            return false;
        CPtBattleGuide* self = static_cast<CPtBattleGuide*>(ctl);
        // Rebuilds the list first, then closes a question whose tournament has no battle left, and
        // updates the buttons last so that they see the restored selection.
        self->Fill();
        if (uint32_t box = FrameGetChild(self->m_frameId, PT_BATTLE_CHILD_CONFIRM))
            if (!FindByTournament(self->m_confirmTournament, nullptr))
                FrameDestroy(box);
        self->UpdateAll();
        *answer = 0;
        return true;
    }

    // Writes the battle ids in the list's order and returns how many were written, at most max.
    // The walk ends at code 0, and a missing list gives 0.
    uint32_t Listed(uint32_t* out, uint32_t max) const {
        uint32_t n = 0, list = List();
        for (uint32_t c = list ? CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr) : 0; c && n < max;
             c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
            out[n++] = BattleOfCode(c);
        return n;
    }

    // The first battle of the tournament (false: none).
    static bool FindByTournament(uint32_t tournament, uint32_t* battle) {
        uint32_t cursor = 0;
        while (const PartyCliBattle* b = PartyCliEnumBattles(&cursor)) {
            // A matching id is not enough: the battle's type must also be one that uses a
            // tournament.
            if (b->tournament == tournament && NeedsTournament(b->type)) {
                if (battle)
                    *battle = b->id;
                return true;
            }
        }
        return false;
    }

protected:
    // Buttons along the bottom from the right (leave, enter, details), the
    // name row above them when shown, the list filling the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t buttons[3] = {Child(PT_BATTLE_CHILD_LEAVE), Child(PT_BATTLE_CHILD_ENTER),
                                     Child(PT_BATTLE_CHILD_DETAILS)};
        float     row = 0, x = width;
        // A hidden button keeps width 0, which the placing loop below takes as the sign to skip
        // it. Shown ones are at least 100 wide and so cannot be mistaken for hidden.
        FrameSize sizes[3] = {};
        for (uint32_t i = 0; i < 3; ++i) {
            if (!PtUtilIsShown(buttons[i]))
                continue;
            sizes[i] = FrameMeasureSize(buttons[i], {width, MEASURE_HEIGHT});
            sizes[i].width = std::max(sizes[i].width, BUTTON_MIN_WIDTH);
            row = std::max(row, sizes[i].height);
        }
        // Where the next row starts. With buttons 20 high this is 23, and a name row 18 high moves
        // the list up to 23 + 18 + 3 = 44.
        float bottom = row + BUTTON_GAP;
        const uint32_t name = Child(PT_BATTLE_CHILD_NAME), label = Child(PT_BATTLE_CHILD_LABEL);
        FrameSize nameSize = {}, labelSize = {};
        float nameRow = 0;
        if (PtUtilIsShown(name)) {
            labelSize = FrameMeasureSize(label, {width, MEASURE_HEIGHT});
            // The name box gets what the label and the gap leave over, so the label has to be
            // measured first.
            nameSize = FrameMeasureSize(name, {std::max(0.0f, width - labelSize.width - LABEL_GAP), MEASURE_HEIGHT});
            nameRow = std::max(labelSize.height, nameSize.height);
        }
        const uint32_t view = Child(PT_BATTLE_CHILD_VIEW);
        if (wanted) {
            FrameSize list = FrameMeasureSize(view, {width, MEASURE_HEIGHT});
            *wanted = {width, bottom + (nameRow ? nameRow + BUTTON_GAP : 0) + list.height};
            return;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            if (!sizes[i].width)
                continue;
            // Moves left from the right edge in array order. In a width of 400, buttons of 100,
            // 120 and 100 start at 300, 180 and 80, and each takes the height of the tallest.
            x -= sizes[i].width;
            FrameSetRect(buttons[i], {x, 0}, {sizes[i].width, row});
        }
        if (nameRow) {
            // Centres the label in the row: one 12 high in a row of 18 sits 3 above the row's
            // bottom.
            FrameSetRect(label, {0, bottom + (nameRow - labelSize.height) / 2}, {labelSize.width, labelSize.height});
            const float left = labelSize.width + LABEL_GAP;
            FrameSetRect(name, {left, bottom + (nameRow - nameSize.height) / 2},
                         {std::max(0.0f, width - left), nameSize.height});
            bottom += nameRow + BUTTON_GAP;
        }
        // In a window too low for the rows the list shrinks to height 0 rather than going
        // negative.
        FrameSetRect(view, {0, bottom}, {width, std::max(0.0f, height - bottom)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(PT_BATTLE_CHILD_VIEW)); }

    // Null when nothing is selected and also when the party client has no battle for the selected
    // id, so callers test the result.
    const PartyCliBattle* Selected() const {
        const CtlFrameListSelection s = CtlFrameListGetSelection(List());
        return s.hasSelection && s.code ? PartyCliGetBattle(BattleOfCode(s.code)) : nullptr;
    }

    bool HasName() const { return CtlEditGetTextLength(Child(PT_BATTLE_CHILD_NAME)) > 0; }
    std::wstring Name() const {
        // Has room for the 63 characters the box accepts and the terminator, and starts zeroed.
        wchar_t buffer[NAME_CHARS] = {};
        CtlEditGetText(Child(PT_BATTLE_CHILD_NAME), NAME_CHARS, buffer);
        return buffer;
    }

    // The list anew from the party client, keeping the selected battle.
    // A battle whose tournament the guide cannot read is left out.
    void Fill() {
        uint32_t list = List();
        if (!list)
            return;
        // The selection has to be read before the list is cleared. It is kept as a battle id, not
        // as a position, because the new list may hold other battles in other places.
        const PartyCliBattle* selected = Selected();
        // A flag of its own is needed since battle id 0 is possible and keep alone could not tell
        // it from no selection.
        const bool            had = selected != nullptr;
        const uint32_t        keep = had ? selected->id : 0;
        m_filling = true;
        CtlFrameListClear(list);
        uint32_t cursor = 0;
        while (const PartyCliBattle* b = PartyCliEnumBattles(&cursor)) {
            if (!Listable(b->type))
                continue;
            // Both tests are needed: TournamentOf also gives null for types that have no
            // tournament, and those must stay listed.
            if (NeedsTournament(b->type) && !TournamentOf(*b)) {
                LogMsg(2, "Battle guide: battle %u names tournament %u, which is not known: not listed", b->id,
                       b->tournament);
                continue;
            }
            // Among the listable types this concerns type 1, whose table row has no texts for
            // region type 4.
            if (PtUtilGetRegionType() == REGION_4 && !ENTRY_TEXTS[b->type].title4) {
                LogMsg(2, "Battle guide: battle %u of type %u has no entry in this outpost: not listed", b->id,
                       b->type);
                continue;
            }
            const uint32_t id = b->id;
            // The address of id is good for this call only; the new entry copies the value in its
            // OnCreate.
            CtlFrameListAddItem(list, {0, ItemCode(id), PtBattleEntryProc, &id});
        }
        // Selects the old battle again if it is still listed; otherwise the list is left without a
        // selection.
        if (had && CtlFrameListGetItemFrameId(list, ItemCode(keep)))
            CtlFrameListSelect(list, ItemCode(keep));
        // Cleared after the reselection, so that neither clearing nor selecting above overwrites
        // the remembered type.
        m_filling = false;
    }

    // Takes the first listed battle of the type stored last. If there is none, or
    // PT_BATTLE_TYPE_NONE was stored, nothing is selected.
    void SelectRememberedType() {
        const uint32_t type = GmApiGetBattleGuideType();
        uint32_t       ids[PARTY_CLI_MAX_BATTLES];
        const uint32_t n = Listed(ids, PARTY_CLI_MAX_BATTLES);
        for (uint32_t i = 0; i < n; ++i) {
            const PartyCliBattle* b = PartyCliGetBattle(ids[i]);
            if (b && b->type == type) {
                CtlFrameListSelect(List(), ItemCode(ids[i]));
                return;
            }
        }
    }

    void UpdateAll() {
        UpdateEnterButton();
        UpdateDetailsButton();
        UpdateNameRow();
    }

    void UpdateEnterButton() {
        const PartyCliBattle*       b = Selected();
        const MissionCliTournament* tour = b ? TournamentOf(*b) : nullptr;
        uint32_t                    text = 0;
        bool                        enabled = false;
        // Without a selection the type is PT_BATTLE_TYPE_NONE, which gives the choose text and a
        // disabled button. A type without a label returns false and leaves the button as it was.
        if (!PtBattleGuideEnterLabel(b ? b->type : PT_BATTLE_TYPE_NONE, HasName(), tour ? tour->ticketType : 0, &text,
                                     &enabled))
            return;
        uint32_t button = Child(PT_BATTLE_CHILD_ENTER);
        CtlBtnSetCodedText(button, TextEncodeId(text));
        FrameEnable(button, enabled);
    }
    void UpdateDetailsButton() {
        const PartyCliBattle* b = Selected();
        FrameShow(Child(PT_BATTLE_CHILD_DETAILS), b && b->type >= TYPE_TOURNAMENT && b->type <= TYPE_DETAILS_LAST);
    }
    void UpdateNameRow() {
        const PartyCliBattle* b = Selected();
        const bool            show = b && b->type == TYPE_NAMED;
        if (show)
            CtlTextSetCodedText(Child(PT_BATTLE_CHILD_LABEL),
                                TextEncodeId(m_region == REGION_4 ? TEXT_NAME_LABEL_4 : TEXT_NAME_LABEL_15));
        FrameShow(Child(PT_BATTLE_CHILD_LABEL), show);
        FrameShow(Child(PT_BATTLE_CHILD_NAME), show);
        // Showing or hiding the name row changes the height left for the list, so the window has
        // to be arranged again.
        FrameInvalidateSize(m_frameId);
    }

    void Enter() {
        const PartyCliBattle* b = Selected();
        if (!b)
            return;   // the button is disabled without a selection
        // This type is not entered yet: the guide stays open until the question is answered.
        if (b->type == TYPE_CONFIRMED) {
            Confirm(*b);
            return;
        }
        // Other types send an empty name, even if the hidden box still holds text from an earlier
        // use.
        const std::wstring name = b->type == TYPE_NAMED ? Name() : std::wstring();
        PartyCliEnterBattle(b->id, name.c_str());
        FrameDestroy(m_frameId);
    }

    // Asks before entering and remembers the tournament rather than the battle, so that the answer
    // can be matched to whichever of its battles exists by then. The id is stored only if the
    // question was really shown.
    void Confirm(const PartyCliBattle& b) {
        const MissionCliTournament* tour = TournamentOf(b);
        if (!tour)
            return;
        CodedString text = TextEncode(m_region == REGION_4 ? TEXT_CONFIRM_4 : TEXT_CONFIRM_15,
                                      {TextParam(TEXT_PARAM_CODED1, TextEncodeId(tour->nameText))});
        if (PtUtilShowQuestion(m_frameId, PT_BATTLE_CHILD_CONFIRM, text))
            m_confirmTournament = b.tournament;
    }

    void EnterConfirmed(uint32_t tournament) {
        uint32_t battle = 0;
        // Looks the battle up again, since the list of battles may have changed while the question
        // was open.
        if (!FindByTournament(tournament, &battle))
            return;   // the box goes with its last battle
        PartyCliEnterBattle(battle, L"");
        FrameDestroy(m_frameId);
    }

    void OnName(const FrameNotifyMsg* n) {
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            // Stores what was typed under the region type, but not text the guide itself put in.
            // The button is updated in both cases, as type 3 can be entered only with a name.
            if (!m_filling)
                GmApiSetBattleGuideName(m_region, Name().c_str());
            UpdateEnterButton();
        } else if (n->notifyId == CTLEDIT_NOTIFY_ENTER) {
            uint32_t button = Child(PT_BATTLE_CHILD_ENTER);
            // Pressing return goes through the button instead of calling Enter, so a disabled
            // button blocks it too.
            if (PtUtilIsEnabled(button))
                FrameSendMsg(button, CTLBTN_MSG_CLICK, nullptr, nullptr);
        }
    }

    void OnList(const FrameNotifyMsg* n) {
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED || n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED) {
            // Without this test, clearing the list in Fill could store "no type" over the player's
            // last choice.
            if (!m_filling) {
                const PartyCliBattle* b = Selected();
                GmApiSetBattleGuideType(b ? b->type : PT_BATTLE_TYPE_NONE);
            }
            UpdateAll();
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            // The list wraps notices from its entries in a record of its own, so the entry's
            // notice is read from inside it.
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            uint32_t                  button = Child(PT_BATTLE_CHILD_ENTER);
            if (item->notifyId == PT_BATTLE_ENTRY_NOTIFY_DOUBLE_CLICK && PtUtilIsEnabled(button))
                FrameSendMsg(button, CTLBTN_MSG_CLICK, nullptr, nullptr);
        }
    }

    // Read once at creation; it picks the window's texts and is the key under which the name is
    // stored.
    uint32_t m_region = 0;
    // Has meaning only while the question child exists, and is replaced when another question is
    // shown.
    uint32_t m_confirmTournament = 0;   // the question's (child PT_BATTLE_CHILD_CONFIRM)
    // Set while the guide itself changes the list or the name box, to keep those changes out of
    // the remembered settings.
    bool     m_filling = false;
};

// Goes from the item's frame to its entry and on to the battle. A frame that is no entry, or a
// battle the client has dropped, gives PT_BATTLE_TYPE_NONE.
uint32_t BattleTypeOfItem(uint32_t item) {
    const CPtBattleEntry*  entry = UiCtlFind<CPtBattleEntry>(item);
    const PartyCliBattle* b = entry ? PartyCliGetBattle(entry->Battle()) : nullptr;
    return b ? b->type : PT_BATTLE_TYPE_NONE;
}

// Left after right when its sort code is not lower.
uint32_t CompareEntries(uint32_t left, uint32_t right) {
    // Type 0 has code 2 and type 6 has code 0, so with type 0 on the left the result is 1 and type
    // 6 comes first. Equal codes also give 1.
    return PtBattleGuideSortCode(BattleTypeOfItem(left)) >= PtBattleGuideSortCode(BattleTypeOfItem(right));
}

}  // namespace

uint32_t PtBattleGuideSortCode(uint32_t type) {
    if (type < PT_BATTLE_TYPES && SORT_CODES[type] != NO_CODE)
        return SORT_CODES[type];
    // Reached by types without a code and by types beyond the table. The 0 returned after the log
    // line equals the code of type 6, so such an item sorts among the first.
    LogMsg(2, "Battle type %u is not being handled by CBattleGuideFrame::BattleTypeToSortCodeLut()!", type);
    return 0;
}

// Returns false for a type without a label, such as 8 or 9, and then leaves both outputs
// unwritten; the caller must not use them.
bool PtBattleGuideEnterLabel(uint32_t type, bool hasName, uint32_t ticketType, uint32_t* text, bool* enabled) {
    constexpr uint32_t TEXT_CHOOSE = 59780, TEXT_ENTER = 59871, TEXT_ENTER_NAMED = 63140, TEXT_TOURNAMENT = 59783,
                       TEXT_CONFIRMED = 59784;
    switch (type) {
    case PT_BATTLE_TYPE_NONE: *text = TEXT_CHOOSE, *enabled = false; return true;
    case 0:
    case 1:
    case 2:
    case 4: *text = TEXT_ENTER, *enabled = true; return true;
    // Types 3 and 5 share a label, but type 3 also needs a typed name before the button is
    // enabled.
    case 3: *text = TEXT_ENTER_NAMED, *enabled = hasName; return true;
    case 5: *text = TEXT_ENTER_NAMED, *enabled = true; return true;
    case 6: *text = TEXT_TOURNAMENT, *enabled = true; return true;
    // Type 7 can be entered unless its tournament's ticket type is 1; the caller passes 0 when it
    // has no tournament.
    case 7: *text = TEXT_CONFIRMED, *enabled = ticketType != 1; return true;
    case 10: *text = TEXT_TOURNAMENT, *enabled = false; return true;
    default: return false;
    }
}

uint32_t PtBattleGuideProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtBattleGuide>(hdr, param, result);
}

uint32_t PtBattleEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtBattleEntry>(hdr, param, result);
}

uint32_t PtBattleGuideGetListed(uint32_t frameId, uint32_t* out, uint32_t max) {
    CPtBattleGuide* guide = UiCtlFind<CPtBattleGuide>(frameId);
    // Gives 0 for a frame that is not a guide and for a null out, so a zero does not prove that
    // the list is empty.
    return guide && out ? guide->Listed(out, max) : 0;
}
