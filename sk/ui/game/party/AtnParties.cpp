// The tournament parties page: the detail panel, the status line, the
// instance chooser and the sort menu over the list of the chosen instance's
// parties, grouped in categories and, sorted by match, paired.
#include "sk/ui/game/party/AtnTourn.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"

#include <algorithm>
#include <cwchar>

namespace {

// Runs the parties page as a parent frame that drives a detail panel and a party list by messages.
// A choice in the instance chooser or sort menu is not applied on the spot: it goes to the page's
// parent as a notification, and takes effect when an ATN_PAGE_MSG_SET message comes in. Set the
// tournament before the instance, because the list receives both ids together. The list only
// stores what it is given; its rows are rebuilt when ATN_PAGE_MSG_REFRESH makes the page send it a
// refill.
constexpr uint32_t STATUS_STYLES = 0x80100, STATUS_TEXT_STYLE = 8, CHOOSER_STYLES = 0x100, MENU_STYLES = 0x100;
constexpr uint32_t BUTTON_STYLES = 0x20100, DETAIL_STYLES = 0x100, VIEW_STYLES = 0x20000;
constexpr uint32_t TEXT_BACK = 27, TEXT_CLOSE = 40;
constexpr uint32_t TEXT_INSTANCE_WAITING = 63454, TEXT_INSTANCE = 63059, TEXT_INSTANCE_OWN = 63060;
constexpr uint32_t TEXT_SORT_TIP[2] = {64052, 64054}, TEXT_SORT_TIP_OTHER = 100298;
constexpr uint32_t TEXT_SORT_BY_MATCH = 64051, TEXT_SORT_PLAIN = 64053;
constexpr uint32_t TEXT_NO_PARTIES_WAITING = 61758, TEXT_NO_PARTIES = 61759;
constexpr uint32_t TIP_STYLES = 0x1000;
// Held in m_stage while no tournament is found, so that it differs from a real stage when Update
// compares the two.
constexpr uint32_t STAGE_NONE = 4;
// The minimum width applies to shown buttons only. The height is the room offered to a child when
// its wanted size is measured.
constexpr float    BUTTON_MIN_WIDTH = 120, MEASURE_HEIGHT = 1000;

enum : uint32_t { LIST_CHILD_VIEW = 0, LIST_CHILD_EMPTY = 1 };

// The sort menu's art, made when the first page is and kept by the class:
// the item icons (24 x 24 images of a 128 x 32 art file: item 0 shows icon
// 2, item 1 icon 0, the next image each one's open look), the button's
// backgrounds (three 24 x 24 of 64 x 64: 2 open, 1 closed) and its
// mouse-over highlight (32 x 32).
constexpr uint32_t ART_SORT_ICONS = 293024, SORT_ICONS = 4;
constexpr uint32_t ART_SORT_BACKGROUNDS = 293022, SORT_BACKGROUNDS = 3, ART_SORT_HIGHLIGHT = 152636;
constexpr float    SORT_BUTTON_SIDE = 24;
// Shared by all pages: ClassInit fills these handles, ClassTerm closes them, and the menu looks
// and entry icons read them in between.
HFrameImageList    s_iconImageList, s_backgroundImageList, s_highlightImageList;
int32_t            SortIcon(uint32_t item) { return item == ATN_SORT_BY_MATCH ? 2 : 0; }
// The button's icon: the chosen sort's; before one is chosen the toggle's
// plain look.
bool IconOf(uint32_t sort, bool open, uint32_t* image) {
    if (sort != ATN_SORT_BY_MATCH && sort != ATN_SORT_PLAIN)
        return false;
    *image = (uint32_t)SortIcon(sort) + (open ? 1 : 0);
    return true;
}

// The image list is created from a path, so the file id is first turned into one in the local
// buffer. The caller owns the returned handle.
HFrameImageList ArtList(uint32_t fileId, uint32_t format, uint32_t texOp, uint32_t texFlags, uint32_t side,
                        uint32_t artW, uint32_t artH, uint32_t count) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    const uint32_t imgDims[2] = {side, side}, artDims[2] = {artW, artH};
    return FrameImageListCreateFromArt(format, texOp, texFlags, imgDims, artDims, path, count);
}

// The sort menu button's looks, added to the menu's toggle: its backgrounds,
// highlight and the chosen sort's icon drawn from the page's art.
class CAtnSortImages : public CUiCtlMenuToggleLooks {
protected:
    UiCtlMenuToggleArt Art() const override {
        // The numbers 2 and 1 are the background images for the open and the closed button. IconOf
        // is passed as a function so the icon can follow the chosen sort.
        return {s_backgroundImageList, 2, 1, s_highlightImageList, s_iconImageList, IconOf};
    }
    float Side() const override { return SORT_BUTTON_SIDE; }
};

uint32_t AtnSortImagesProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnSortImages>(hdr, param, result);
}

std::wstring Copy(CodedString text) { return text ? text : L""; }

// Copies the fields the list works with into its own party type, so the rows do not have to be
// built from the client's records.
AtnParty ToParty(const MissionCliTournamentParty& p) {
    AtnParty out;
    out.name = p.name;
    out.tag = p.tag;
    out.opponent = p.opponent;
    // The size is that of the target array, so the source must hold at least as many bytes.
    memcpy(out.counters, p.counters, sizeof(out.counters));
    out.seed = p.seed;
    out.active = p.active;
    out.position = p.position;
    out.state = p.state;
    return out;
}

// --- The party list ------------------------------------------------------------

class CAtnPartyList : public CUiCtlArranged {
public:
    // Makes two bordered views over the same area: one scrolls the list and has the column header,
    // the other holds the text for an empty list. Header and text view start hidden until Refill
    // knows what to show.
    void OnCreate(void*) override {
        // These descriptions are locals passed by address, and they stay alive for the whole
        // creating call.
        const CtlViewChild page = {0, CtlFrameListProc, nullptr};
        const uint32_t     view = FrameCreate(m_frameId, VIEW_STYLES, LIST_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        FrameSubclass(view, UiCtlBorderProc, 0);
        const CtlViewChild header = {0, AtnPartyListHeaderProc, nullptr};
        FrameSendMsg(view, CTL_VIEW_MSG_CREATE_HEADER, (void*)&header, nullptr);
        FrameSendMsg(view, CTL_VIEW_MSG_SHOW_HEADER, (void*)(uintptr_t)0, nullptr);
        const CtlViewChild text = {0, CtlTextProc, nullptr};
        const uint32_t     empty = FrameCreate(m_frameId, VIEW_STYLES, LIST_CHILD_EMPTY, UiCtlViewProc, &text, nullptr);
        FrameSubclass(empty, UiCtlBorderProc, 0);
        FrameShow(empty, 0);
    }

    // SET and SORT only store their values, SET also emptying the list. New rows appear with the
    // next REFILL, so send that last.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CAtnPartyList* self = static_cast<CAtnPartyList*>(ctl);
        switch (hdr->msgId) {
            case ATN_LIST_MSG_REFILL: self->Refill(); break;
            case ATN_LIST_MSG_SET:
                if (param)
                    self->Set(*(const AtnListSet*)param);
                break;
            case ATN_LIST_MSG_SORT: self->m_sort = (uint32_t)(uintptr_t)param; break;
            default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // A non-null wanted is a question about size, not an order to place children: the list
        // takes all the room it is offered.
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        // Both views get the full area, since Refill shows just one of them at a time.
        for (uint32_t code : {LIST_CHILD_VIEW, LIST_CHILD_EMPTY})
            FrameSetRect(FrameGetChild(m_frameId, code), {0, 0}, {width, height});
    }

private:
    // Sort starts at 2, a value for which SetSort on the page uses the tooltip that belongs to
    // neither listed sort.
    uint32_t              m_tournId = 0, m_instanceId = 0, m_sort = 2;
    std::vector<AtnParty> m_parties;

    uint32_t View() const { return FrameGetChild(m_frameId, LIST_CHILD_VIEW); }
    uint32_t List() const { return CtlViewGetPage(View()); }

    void Set(const AtnListSet& set) {
        m_tournId = set.tournId;
        m_instanceId = set.instanceId;
        // The old rows belong to the former tournament or instance, so they go at once rather than
        // staying until the refill.
        CtlFrameListClear(List());
        const MissionCliTournament* t = MissionCliTournamentGet(m_tournId);
        uint32_t                    header = 0;
        FrameSendMsg(View(), CTL_VIEW_MSG_GET_HEADER, nullptr, &header);
        // The header is told the tournament type here, as it differs by tournament and not by
        // refill. No header or no tournament means nothing to tell.
        if (header && t)
            FrameSendMsg(header, ATN_HEADER_MSG_SET_TYPE, (void*)(uintptr_t)t->type, nullptr);
    }

    // Finds the category item by its kind, which is also its code in the list, or adds it. The
    // stage is sent either way, so an existing item is brought up to date as well.
    uint32_t Category(uint32_t kind, uint32_t stage) {
        const uint32_t list = List();
        uint32_t       item = CtlFrameListGetItemFrameId(list, kind);
        if (!item)
            item = CtlFrameListAddItem(list, {0, kind, AtnPartyCategoryProc, nullptr});
        const AtnCategorySet set = {kind, stage};
        FrameSendMsg(item, ATN_CATEGORY_MSG_SET, (void*)&set, nullptr);
        return item;
    }

    void Refill() {
        CtlFrameListClear(List());
        const MissionCliTournament* t = MissionCliTournamentGet(m_tournId);
        // A tournament that cannot be found counts as having no parties and as waiting, which
        // leads to the "no parties" text at the end.
        const uint32_t              n = t ? MissionCliTournamentGetPartyCount(m_tournId, m_instanceId) : 0;
        const uint32_t              stage = t ? AtnTournamentGetStage(*t) : ATN_STAGE_WAITING;
        m_parties.clear();
        for (uint32_t i = 0; i < n; ++i)
            if (const MissionCliTournamentParty* p = MissionCliTournamentGetParty(m_tournId, m_instanceId, i))
                m_parties.push_back(ToParty(*p));
        // The column header needs both parties and a stage other than zero.
        FrameSendMsg(View(), CTL_VIEW_MSG_SHOW_HEADER, (void*)(uintptr_t)(n && stage ? 1 : 0), nullptr);
        // No row is expected to have the kind ~0u, so the first row always opens a category.
        uint32_t lastKind = ~0u, category = 0;
        for (const AtnPartyRow& row : AtnPartyListRows(m_parties, stage, m_sort)) {
            // Rows of one kind that follow each other share the category, and it is looked up
            // again only when the kind changes.
            if (row.kind != lastKind) {
                category = Category(row.kind, stage);
                lastKind = row.kind;
            }
            FrameSendMsg(category, ATN_CATEGORY_MSG_ADD, (void*)&row, nullptr);
        }
        const uint32_t empty = FrameGetChild(m_frameId, LIST_CHILD_EMPTY);
        FrameShow(View(), n ? 1 : 0);
        FrameShow(empty, n ? 0 : 1);
        if (!n)
            CtlTextSetCodedText(CtlViewGetPage(empty),
                                TextEncodeId(stage == ATN_STAGE_WAITING ? TEXT_NO_PARTIES_WAITING : TEXT_NO_PARTIES));
    }
};

// --- The page ----------------------------------------------------------------------

class CAtnViewParties : public CUiCtlArranged {
public:
    // Loads the art once for the class, so pages do not each load their own copy.
    static void ClassInit() {
        s_iconImageList = ArtList(ART_SORT_ICONS, 19, 7, 18, 24, 128, 32, SORT_ICONS);
        s_backgroundImageList = ArtList(ART_SORT_BACKGROUNDS, 19, 7, 18, 24, 64, 64, SORT_BACKGROUNDS);
        s_highlightImageList = ArtList(ART_SORT_HIGHLIGHT, 21, 14, 0x100000, 32, 32, 32, 1);
    }
    static void ClassTerm() {
        for (HFrameImageList* list : {&s_iconImageList, &s_backgroundImageList, &s_highlightImageList}) {
            // The handle is cleared after closing, so a later ClassInit starts from empty handles
            // and nothing keeps a closed one.
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }

    void OnCreate(void*) override {
        const uint32_t status = FrameCreate(m_frameId, STATUS_STYLES, ATN_PAGE_CHILD_STATUS, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(status, STATUS_TEXT_STYLE);
        FrameCreate(m_frameId, CHOOSER_STYLES, ATN_PAGE_CHILD_INSTANCE, UiCtlDropListProc, nullptr, nullptr);
        const UiCtlDropMenuCreate menu = {nullptr, nullptr};
        const uint32_t sort = FrameCreate(m_frameId, MENU_STYLES, ATN_PAGE_CHILD_SORT, UiCtlDropMenuProc, &menu, nullptr);
        // Adds the icon looks to the menu's toggle button; without it the art loaded in ClassInit
        // would serve only the menu entries.
        FrameSendMsg(sort, UICTLDROPMENU_MSG_SET_IMAGE_PROC, (void*)AtnSortImagesProc, nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, ATN_PAGE_CHILD_BACK, UiCtlBtnProc, TextEncodeId(TEXT_BACK), nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, ATN_PAGE_CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(TEXT_CLOSE), nullptr);
        FrameCreate(m_frameId, 0, ATN_PAGE_CHILD_LIST, AtnPartyListProc, nullptr, nullptr);
        FrameCreate(m_frameId, DETAIL_STYLES, ATN_PAGE_CHILD_DETAIL, AtnTournamentDetailProc, nullptr, nullptr);
        // Chooser and sort menu stay hidden until FillChooser and UpdateSortMenu know the
        // tournament's instances and stage.
        FrameShow(Child(ATN_PAGE_CHILD_INSTANCE), 0);
        FrameShow(Child(ATN_PAGE_CHILD_SORT), 0);
    }

    // Passes the user's actions up to the parent. Only filling the sort menu is dealt with here,
    // because its entries are made when the menu asks for them.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
            case ATN_PAGE_CHILD_BACK:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    FrameNotifyParent(m_frameId, ATN_PAGE_NOTIFY_BACK, 0, 0);
                return;
            case ATN_PAGE_CHILD_CLOSE:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    FrameNotifyParent(m_frameId, ATN_PAGE_NOTIFY_CLOSE, 0, 0);
                return;
            case ATN_PAGE_CHILD_INSTANCE:
                // Selections made by the page's own code are ignored while m_filling is set;
                // otherwise they would be reported as the user's choice. Items count from 0 and
                // instances from 1, so item 2 is sent as instance 3.
                if (n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION && !m_filling && n->param != CTL_DROPLIST_NONE)
                    FrameNotifyParent(m_frameId, ATN_PAGE_NOTIFY_INSTANCE, n->param + 1, 0);
                return;
            case ATN_PAGE_CHILD_SORT:
                if (n->notifyId == UICTLDROPMENU_NOTIFY_FILL)
                    FillSortMenu();
                else if (n->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
                    FrameNotifyParent(m_frameId, ATN_PAGE_NOTIFY_SORT, n->param, 0);
                return;
            default: return;
        }
    }

    // The messages that need a value carry it as a plain number in param. An unhandled message
    // returns false and leaves answer alone.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CAtnViewParties* self = static_cast<CAtnViewParties*>(ctl);
        const uint32_t   value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
            case ATN_PAGE_MSG_SHOW_BACK:
                FrameShow(self->Child(ATN_PAGE_CHILD_BACK), value ? 1 : 0);
                // Showing or hiding the back button can change the height of the button row, so
                // the page has to be measured again.
                FrameInvalidateSize(self->m_frameId);
                break;
            case ATN_PAGE_MSG_REFRESH: self->Refresh(); break;
            case ATN_PAGE_MSG_SET_INSTANCE: self->SetInstance(value); break;
            case ATN_PAGE_MSG_SET_SORT: self->SetSort(value); break;
            case ATN_PAGE_MSG_UPDATE: self->Update(); break;
            case ATN_PAGE_MSG_SET_TOURNAMENT: self->SetTournament(value); break;
            default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // Top down: the detail panel, an empty line, the row of the status line
    // (left) and the chooser and sort menu (right), half a line; at the
    // bottom the close button (right) and the back button left of it, a line
    // above them; the party list between.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float line = FrameGetFontHeight(m_frameId);
        const uint32_t detail = Child(ATN_PAGE_CHILD_DETAIL), status = Child(ATN_PAGE_CHILD_STATUS);
        const uint32_t chooser = Child(ATN_PAGE_CHILD_INSTANCE), sort = Child(ATN_PAGE_CHILD_SORT);
        const float    detailHeight = FrameMeasureSize(detail, {width, MEASURE_HEIGHT}).height;
        const FrameSize s = Measured(status, width), c = Measured(chooser, width), m = Measured(sort, width);
        const float     band = std::max({s.height, c.height, m.height});
        const FrameSize back = Button(ATN_PAGE_CHILD_BACK, width), close = Button(ATN_PAGE_CHILD_CLOSE, width);
        const float     buttons = std::max(back.height, close.height);
        const float     top = detailHeight + line + band + line / 2, bottom = buttons + line;
        if (wanted) {
            *wanted = {width, top + bottom + FrameMeasureSize(Child(ATN_PAGE_CHILD_LIST), {width, MEASURE_HEIGHT}).height};
            return;
        }
        FrameSetRect(detail, {0, height - detailHeight}, {width, detailHeight});
        const float bandY = height - detailHeight - line - band;
        float       right = width;
        // Places from the right edge inwards. At width 600, a sort button 24 wide goes to 576 and
        // a chooser 150 wide to 426; the status line gets the 426 that remain. A hidden frame
        // takes no width.
        for (const auto& [frame, size] : {std::pair<uint32_t, FrameSize>{sort, m}, {chooser, c}}) {
            if (!FrameIsShown(frame))
                continue;
            right -= size.width;
            FrameSetRect(frame, {right, bandY}, size);
        }
        FrameSetRect(status, {0, bandY}, {std::max(0.0f, right), band});
        right = width - close.width;
        FrameSetRect(Child(ATN_PAGE_CHILD_CLOSE), {right, 0}, close);
        if (FrameIsShown(Child(ATN_PAGE_CHILD_BACK)))
            FrameSetRect(Child(ATN_PAGE_CHILD_BACK), {right - back.width, 0}, back);
        // In a page too low for all parts the list shrinks to nothing instead of getting a
        // negative height.
        FrameSetRect(Child(ATN_PAGE_CHILD_LIST), {0, bottom}, {width, std::max(0.0f, height - top - bottom)});
    }

private:
    uint32_t m_instanceCount = 0, m_instanceId = 0, m_stage = STAGE_NONE, m_tournId = 0;
    // Set while the code itself clears, fills or selects in the chooser; OnNotify drops selection
    // notices during that time.
    bool     m_filling = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // A hidden frame measures as zero by zero, so it takes no part in the heights and widths
    // worked out in Arrange.
    static FrameSize Measured(uint32_t frame, float width) {
        return FrameIsShown(frame) ? FrameMeasureSize(frame, {width, MEASURE_HEIGHT}) : FrameSize{0, 0};
    }
    FrameSize Button(uint32_t code, float width) const {
        FrameSize size = Measured(Child(code), width);
        // A height of zero marks a hidden button, which must not be widened to the minimum.
        if (size.height)
            size.width = std::max(size.width, BUTTON_MIN_WIDTH);
        return size;
    }

    // The page does not close itself. It sends the parent the same notice as a click would: back
    // if that button is shown, close if not.
    void Gone() {
        LogMsg(2, "Tournament: %u is no longer listed; its parties page leaves", m_tournId);
        FrameNotifyParent(m_frameId, FrameIsShown(Child(ATN_PAGE_CHILD_BACK)) ? ATN_PAGE_NOTIFY_BACK : ATN_PAGE_NOTIFY_CLOSE,
                          0, 0);
    }

    void Refresh() {
        // Waits until both a tournament and an instance are set, since the list needs the pair to
        // find its parties.
        if (!m_tournId || !m_instanceId)
            return;
        const MissionCliTournament* t = MissionCliTournamentGet(m_tournId);
        if (!t) {
            Gone();
            return;
        }
        FrameSendMsg(Child(ATN_PAGE_CHILD_LIST), ATN_LIST_MSG_REFILL, nullptr, nullptr);
        FrameSendMsg(Child(ATN_PAGE_CHILD_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
        CtlTextSetCodedText(Child(ATN_PAGE_CHILD_STATUS), AtnTournamentFormatStatus(*t).c_str());
    }

    // Instance numbers start at 1 and 0 is ignored. The list gets the new pair but stays empty
    // until a refresh.
    void SetInstance(uint32_t instance) {
        if (!instance)
            return;
        m_instanceId = instance;
        const uint32_t chooser = Child(ATN_PAGE_CHILD_INSTANCE);
        // The instance is stored even when the chooser has no such item yet; FillChooser selects
        // it later if the item then exists.
        if (instance - 1 < CtlDropListGetCount(chooser)) {
            m_filling = true;
            CtlDropListSelect(chooser, instance - 1);
            m_filling = false;
        }
        const AtnListSet set = {m_tournId, instance};
        FrameSendMsg(Child(ATN_PAGE_CHILD_LIST), ATN_LIST_MSG_SET, (void*)&set, nullptr);
    }

    // Saves the sort as a preference, then brings the button, its tooltip and the list into line.
    // The list uses the new order at its next refill.
    void SetSort(uint32_t sort) {
        PrefSetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT, sort);
        const uint32_t menu = Child(ATN_PAGE_CHILD_SORT);
        FrameSendMsg(menu, UICTLDROPMENU_MSG_SET_BUTTON_VALUE, (void*)(uintptr_t)sort, nullptr);
        uint32_t button = 0;
        FrameSendMsg(menu, UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &button);
        // The menu may have no button to give, and then there is nothing to attach a tooltip to.
        if (button) {
            // Only 0 and 1 are valid indexes into the two tips; any other sort gets the general
            // one.
            const CodedString tip = TextEncodeId(sort < 2 ? TEXT_SORT_TIP[sort] : TEXT_SORT_TIP_OTHER);
            // The size is in bytes and counts the closing zero: a tip of 10 characters with a
            // 2-byte wchar_t gives 22.
            FrameSetTooltip(button, TIP_STYLES, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
        }
        FrameSendMsg(Child(ATN_PAGE_CHILD_LIST), ATN_LIST_MSG_SORT, (void*)(uintptr_t)sort, nullptr);
    }

    void Update() {
        const MissionCliTournament* t = MissionCliTournamentGet(m_tournId);
        if (!t) {
            // With no tournament set there is nothing to leave, so only a tournament that was set
            // and has vanished ends the page.
            if (m_tournId)
                Gone();
            return;
        }
        FrameSendMsg(Child(ATN_PAGE_CHILD_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
        const uint32_t count = t->instanceCount, stage = AtnTournamentGetStage(*t);
        // Both comparisons must come before the members are overwritten below, or no change would
        // ever be seen.
        const bool     stageChanged = stage != m_stage, countChanged = count != m_instanceCount;
        m_instanceCount = count;
        m_stage = stage;
        if (stageChanged)
            UpdateSortMenu();
        // A new stage can change the wording of the items and a new count their number, so either
        // one means filling the chooser again. Otherwise the open chooser is left undisturbed.
        if (stageChanged || countChanged)
            FillChooser();
    }

    void SetTournament(uint32_t tournament) {
        m_tournId = tournament;
        FrameSendMsg(Child(ATN_PAGE_CHILD_DETAIL), ATN_DETAIL_MSG_SET, (void*)(uintptr_t)tournament, nullptr);
        const MissionCliTournament* t = MissionCliTournamentGet(tournament);
        // Count and stage are stored first, because FillChooser and UpdateSortMenu read them from
        // the members. A tournament not found leaves no instances, which hides both controls.
        m_instanceCount = t ? t->instanceCount : 0;
        m_stage = t ? AtnTournamentGetStage(*t) : STAGE_NONE;
        FillChooser();
        UpdateSortMenu();
    }

    void FillChooser() {
        const uint32_t chooser = Child(ATN_PAGE_CHILD_INSTANCE);
        // Covers the clearing as well as the selecting, as either could send a selection notice.
        m_filling = true;
        CtlDropListClear(chooser);
        FrameShow(chooser, m_instanceCount ? 1 : 0);
        const uint32_t own = MissionCliTournamentGetOwnInstance(m_tournId);
        for (uint32_t i = 1; i <= m_instanceCount; ++i) {
            // While the tournament is waiting, all instances get the same wording; the own
            // instance is marked only in later stages.
            const uint32_t     text = m_stage == ATN_STAGE_WAITING ? TEXT_INSTANCE_WAITING
                                      : i == own                  ? TEXT_INSTANCE_OWN
                                                                  : TEXT_INSTANCE;
            const std::wstring item = Copy(TextEncode(text, {TextParam(TEXT_PARAM_NUM1, i)}));
            CtlDropListAddItem(chooser, item.c_str(), 0);
        }
        // Selects the current instance again after the clearing. The test for 0 comes first
        // because 0 - 1 would wrap to a huge unsigned number.
        if (m_instanceId && m_instanceId - 1 < m_instanceCount)
            CtlDropListSelect(chooser, m_instanceId - 1);
        m_filling = false;
        FrameInvalidateSize(m_frameId);
    }

    void UpdateSortMenu() {
        // The menu is offered once the waiting stage is over and there is at least one instance
        // whose parties can be sorted.
        FrameShow(Child(ATN_PAGE_CHILD_SORT), m_stage != ATN_STAGE_WAITING && m_instanceCount ? 1 : 0);
        FrameInvalidateSize(m_frameId);
    }

    // Answers the menu's request for entries, plain sort first. Each entry pairs the sort value
    // with its closed icon and its text.
    void FillSortMenu() {
        const uint32_t menu = Child(ATN_PAGE_CHILD_SORT);
        for (const auto& [value, text] : {std::pair<uint32_t, uint32_t>{ATN_SORT_PLAIN, TEXT_SORT_PLAIN},
                                          {ATN_SORT_BY_MATCH, TEXT_SORT_BY_MATCH}}) {
            // The entry points to this local icon, so it has to stay alive until the message below
            // has been sent.
            const CtlImageListImage icon = {s_iconImageList, SortIcon(value)};
            UiCtlDropMenuEntryAdd   add = {value, {nullptr, CtlImageListProc, &icon, TextEncodeId(text)}};
            FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_ENTRY, &add, nullptr);
        }
    }
};

}  // namespace

// The page creates its list child with this proc and from then on drives it by ATN_LIST_MSG
// messages alone.
uint32_t AtnPartyListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnPartyList>(hdr, param, result);
}

uint32_t AtnViewPartiesProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnViewParties>(hdr, param, result);
}
