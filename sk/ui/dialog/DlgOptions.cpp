// The options window: the version line, the page control with its five
// pages, the page remembered between windows and the window's placement.
#include "sk/ui/dialog/DlgOptions.h"

#include "base/rtl/Product.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/dialog/DlgKey.h"
#include "sk/ui/dialog/DlgOptGr.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Creating the window builds the version line and the page control, adds a tab for each row of the
// page table, picks the page to show and puts the window at its stored place. From then on,
// selections in the page control update the remembered page and broadcast whether the layout page
// is the one shown. The end of a move or resize writes the placement back to the preference it was
// read from. The remembered page and the building flag are shared by all options windows of the
// process.
constexpr uint32_t TEXT_VERSION        = 1346;
constexpr uint32_t VERSION_FORMAT      = 16;
constexpr uint32_t PAGES_STYLES        = 0x20000;
constexpr uint32_t PLACE_STACKED       = FRAME_PLACE_CONSUME_V | FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM;
constexpr uint32_t WINDOW_FLAGS        = 12;
constexpr uint32_t POSITION_FLAGS      = 0x12;

struct Page {
    uint32_t  tabText;
    FrameProc proc;       // null: the page is not built; its tab is disabled
    bool      wrapped;    // inside a scrolling view
    bool      pregame;    // present before entering the game
};
// Indexed by page code, so the rows must stay in the order of the DLGOPTIONS_PAGE_ codes. The text
// ids do not follow that order: code 3 has 38699 and code 4 has 38698.
const Page s_pages[DLGOPTIONS_PAGES] = {
    {38697, DlgOptGeneralProc, true, true},
    {38700, DlgOptGrProc, true, true},
    {38701, DlgOptAudioProc, true, true},
    {38699, DlgKeyProc, false, false},
    {38698, DlgCustomizeProc, false, false},
};

// The page shown last, for the next window (process-wide).
uint32_t s_rememberedPage = DLGOPTIONS_PAGE_GENERAL;
// Set while a window adds its pages: the page control's own selection of its
// first page is not the user's.
bool s_building;

uint32_t WindowPref(uint32_t frameId) {
    return FrameTestStyles(frameId, DLGOPTIONS_STYLE_PREGAME) ? DLGOPTIONS_PREF_WINDOW_PREGAME
                                                              : DLGOPTIONS_PREF_WINDOW_GAME;
}

// The message parameter is the number 1 or 0 itself, not a pointer to it.
void BroadcastCustomize(bool on) { FrameBroadcastMsg(UI_MSG_OPTIONS_CUSTOMIZE, (void*)(uintptr_t)(on ? 1 : 0), nullptr); }

// A page that is not present still gets its tab, which is then disabled, so the set of tabs is the
// same in either kind of window.
void AddPage(uint32_t pages, uint32_t code, bool present) {
    const Page& page = s_pages[code];
    FrameProc   proc = present ? page.proc : nullptr;
    CtlPageAdd  add  = {TextEncodeId(page.tabText), 0, (int32_t)code, nullptr, nullptr};
    // For a wrapped page the page control is given the scrolling view; the page's own procedure
    // goes in further down as an item of the list inside that view.
    if (proc && page.wrapped)
        add.pageProc = UiCtlViewProc;
    else
        add.pageProc = proc;
    uint32_t frame = CtlPageAddPage(pages, add);
    if (!proc) {
        CtlPageEnablePage(pages, (int32_t)code, false);
        return;
    }
    if (!page.wrapped || !frame)
        return;
    // The nesting is view, frame list, page. The list is made by the view, so it has to be asked
    // for afterwards; if none comes back, list stays 0 and the page is left out.
    CtlViewChild content = {0, CtlFrameListProc, nullptr};
    FrameSendMsg(frame, CTL_VIEW_MSG_CREATE_PAGE, &content, nullptr);
    uint32_t list = 0;
    FrameSendMsg(frame, CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    if (list)
        CtlFrameListAddItem(list, {0, 0, proc, nullptr});
}

void SelectShownPage(uint32_t frameId, uint32_t pages) {
    // A window of this style ignores the remembered page and leaves it as it was.
    if (FrameTestStyles(frameId, DLGOPTIONS_STYLE_CUSTOMIZE)) {
        CtlPageSelectPage(pages, DLGOPTIONS_PAGE_CUSTOMIZE);
        BroadcastCustomize(true);
        return;
    }
    // The remembered page may be one this window has disabled. If page 3 was remembered in the
    // game, a pregame window keeps the page control's own selection, and 3 stays remembered until
    // another page is selected.
    if (!CtlPageIsPageEnabled(pages, (int32_t)s_rememberedPage))
        return;
    CtlPageSelectPage(pages, (int32_t)s_rememberedPage);
    BroadcastCustomize(s_rememberedPage == DLGOPTIONS_PAGE_CUSTOMIZE);
}

void ApplyPlacement(uint32_t frameId) {
    PrefWindow window;
    PrefGetWindow(WindowPref(frameId), &window);
    // The shown bit is masked off because it may be either way. The rest must equal the value
    // StorePlacement writes; otherwise the stored coordinates are not used and the window stays
    // where it is.
    if ((window.flags & ~PREF_WINDOW_SHOWN) != WINDOW_FLAGS)
        return;
    FramePosition position = {POSITION_FLAGS, window.c1, window.c2, window.c3, window.c4};
    FrameSetPosition(frameId, &position);
}

void StorePlacement(uint32_t frameId) {
    FramePoint position = {0, 0};
    FrameSize  size = {0, 0}, parent = {0, 0};
    FrameGetPlacement(frameId, &position, &size, &parent, nullptr);
    uint32_t   pref  = WindowPref(frameId);
    PrefWindow window;
    // The shown bit is read back from the preference, so that saving a placement does not change
    // whether the window counts as visible.
    window.flags = WINDOW_FLAGS | (PrefGetWindowVisible(pref) ? (uint32_t)PREF_WINDOW_SHOWN : 0u);
    window.c1    = position.x;
    // The vertical edges are stored measured from the opposite side of the parent. With a parent
    // 600 high, y 100 and height 200, c2 is 600 - 300 = 300 and c4 is 600 - 100 = 500.
    window.c2    = parent.height - (position.y + size.height);
    window.c3    = position.x + size.width;
    window.c4    = parent.height - position.y;
    PrefSetWindow(pref, window);
}

void Create(uint32_t frameId) {
    CodedString version = TextEncode(TEXT_VERSION, {TextParam(TEXT_PARAM_NUM1, ProductGetBuildId()),
                                                    TextParam(TEXT_PARAM_STR1, ProductGetShortName())});
    if (uint32_t text = FrameCreate(frameId, 0, DLGOPTIONS_CHILD_VERSION, CtlTextProc, version, nullptr))
        CtlTextSetFormat(text, VERSION_FORMAT);
    uint32_t pages = FrameCreate(frameId, PAGES_STYLES, DLGOPTIONS_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
    if (!pages)
        return;
    bool pregame = FrameTestStyles(frameId, DLGOPTIONS_STYLE_PREGAME) != 0;
    s_building   = true;
    for (uint32_t code = 0; code < DLGOPTIONS_PAGES; ++code)
        AddPage(pages, code, !pregame || s_pages[code].pregame);
    // Cleared before the page is chosen, so a selection from here on is handled by Notify like any
    // other.
    s_building = false;
    SelectShownPage(frameId, pages);
    ApplyPlacement(frameId);
}

void Size(uint32_t frameId, const FrameSizeMsg* size) {
    if (!size || size->contentWidth == 0 || size->contentHeight == 0)
        return;
    FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
    // The version line goes first: its placement takes its height out of margins, and the page
    // control is then sized to what is left. Reversing the two would leave no room for the line.
    FramePlaceInMargins(FrameGetChild(frameId, DLGOPTIONS_CHILD_VERSION), PLACE_STACKED, &margins, nullptr);
    FrameMarginsParams fill = {};
    fill.inputMask          = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
    fill.width              = margins.right - margins.left;
    fill.height             = margins.top - margins.bottom;
    FramePlaceInMargins(FrameGetChild(frameId, DLGOPTIONS_CHILD_PAGES), PLACE_STACKED, &margins, &fill);
}

void Notify(uint32_t frameId, const FrameNotifyMsg* note) {
    if (s_building || !note || note->childCode != DLGOPTIONS_CHILD_PAGES || note->notifyId != CTL_PAGE_NOTIFY_SELECTED)
        return;
    int32_t page = CtlPageGetCurrentPage(note->childId);
    // A negative page means that none is selected; storing it would turn into a huge unsigned page
    // code.
    if (!FrameTestStyles(frameId, DLGOPTIONS_STYLE_CUSTOMIZE) && page >= 0)
        s_rememberedPage = (uint32_t)page;
    BroadcastCustomize(note->param == DLGOPTIONS_PAGE_CUSTOMIZE);
}

class DlgOptions : public CUiCtl {
public:
    void OnCreate(void*) override { Create(m_frameId); }
    void OnNotify(const FrameNotifyMsg* note) override { Notify(m_frameId, note); }
    void OnSize(void* record) override { Size(m_frameId, (const FrameSizeMsg*)record); }

    // Returns false even after storing, so the message is not claimed here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_MOVE_END || hdr->msgId == FRAME_MSG_SIZE_END)
            StorePlacement(ctl->m_frameId);
        return false;
    }
};

}  // namespace

uint32_t DlgOptionsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgOptions>(hdr, param, result);
}

uint32_t DlgOptionsGetRememberedPage() { return s_rememberedPage; }

void DlgOptionsSetRememberedPageForTest(uint32_t page) { s_rememberedPage = page; }
