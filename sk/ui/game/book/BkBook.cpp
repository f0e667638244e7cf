// The bound book (book type 0): two sheets, each showing one spread, and the
// fold between them that the page turner moves on the time broadcasts; the
// close and contents buttons.
#include "sk/ui/game/book/BkMain.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkContext.h"
#include "sk/ui/game/book/BkPageTurner.h"
#include "sk/ui/game/book/BkPrivate.h"

#include <algorithm>
#include <cmath>

namespace {

// The sheet codes double as indices into CBkBook::m_sheets, so they must stay 0 and 1.
enum : uint32_t { BOOK_SHEET_0, BOOK_SHEET_1, BOOK_CLOSE, BOOK_CONTENTS };
// Child codes within one sheet. The page pair and the contents pair have separate codes so that a
// sheet can tell which of the two it holds.
enum : uint32_t { SHEET_LEFT, SHEET_RIGHT, SHEET_STRIP_A, SHEET_STRIP_B, SHEET_TOC_LEFT, SHEET_TOC_RIGHT };
// Marks a role without a sheet in ArrangeSheets; it has to lie outside the valid indices 0 and 1.
constexpr uint32_t SHEET_NONE = 4;
// The layout and mirror messages share the number 70 without a clash because one goes to sheets
// and the other to strips.
constexpr uint32_t SHEET_MSG_LAYOUT = 70, SHEET_MSG_SET_PAGE = 71, STRIP_MSG_MIRROR = 70;
// Notifications a sheet sends the book.
constexpr uint32_t SHEET_NOTIFY_ACTION = 6, SHEET_NOTIFY_ADD = 9, SHEET_NOTIFY_TAKE_OUT = 10,
                   SHEET_NOTIFY_TOC_ADD = 12, SHEET_NOTIFY_GO_TO = 13;
constexpr uint32_t CURSOR_FILE = 134684;
constexpr uint32_t BUTTON_LAYER = 1;

// Passed by pointer to a local of the sender, so a sheet may use it during the message but not
// keep it. Position is the x of the fold, and under is 1 for the sheet lying beneath and 0 for the
// turning one.
struct SheetGeometry {
    float    position;
    uint32_t under, side;
};

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

// The curl strips: art 8 (A) or 9 (B) over the whole strip, mirrored by one
// flag shared by every strip of that kind.
template <uint32_t ART>
class CBkCurlStrip : public CUiCtl {
public:
    // Each instantiation has its own flag, so A and B are switched separately, but the A strips of
    // both sheets share one.
    static inline bool s_mirror = false;
    void OnPaint(void* record) override {
        if (const FramePaintMsg* paint = (const FramePaintMsg*)record)
            BkArtDraw(m_frameId, ART, paint->frame, 1, 1, 0, s_mirror);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != STRIP_MSG_MIRROR)
            return false;
        const bool mirror = param != nullptr;
        if (mirror != s_mirror) {
            s_mirror = mirror;
            // Clears just the strip that received the message, and just on a change; the same
            // strip in the other sheet is not touched here.
            FrameClearContent(ctl->m_frameId);
        }
        *answer = 0;
        return true;
    }
};
uint32_t BkCurlStripAProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCurlStrip<BK_ART_CURL_A>>(hdr, param, result);
}
uint32_t BkCurlStripBProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCurlStrip<BK_ART_CURL_B>>(hdr, param, result);
}

// One sheet: a spread (its page index), the contents (page 0) or nothing
// (-1), cut to the fold of a turn.
class CBkSheet : public CUiCtl {
public:
    int32_t m_page = -1;

    // The strips start hidden because a sheet at rest shows none; Layout shows them during a turn.
    // Layer 1 puts them over the pages they shade.
    void OnCreate(void*) override {
        for (uint32_t code : {SHEET_STRIP_A, SHEET_STRIP_B}) {
            uint32_t strip = FrameCreate(m_frameId, 0, code, code == SHEET_STRIP_A ? BkCurlStripAProc : BkCurlStripBProc,
                                         nullptr, nullptr);
            FrameShow(strip, 0);
            FrameSetLayer(strip, 1);
        }
        // Lets the mouse through, as for the marked-up text, since the book's own mouse handlers
        // drive the page turner.
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{BK_BOOK_WIDTH, BK_BOOK_HEIGHT});
        Answer(1);
    }
    // Translates what pages and contents report into the sheet's own notifications. Taking out
    // carries no page, so the book looks up the page by the sheet that sent it.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == SHEET_LEFT || n->childCode == SHEET_RIGHT) {
            if (n->notifyId == BK_PAGE_NOTIFY_ADD)
                FrameNotifyParent(m_frameId, SHEET_NOTIFY_ADD, n->param, 0);
            else if (n->notifyId == BK_PAGE_NOTIFY_ACTION)
                FrameNotifyParent(m_frameId, SHEET_NOTIFY_ACTION, 0, 0);
            else if (n->notifyId == BK_PAGE_NOTIFY_TAKE_OUT)
                FrameNotifyParent(m_frameId, SHEET_NOTIFY_TAKE_OUT, 0, 0);
        } else if (n->childCode == SHEET_TOC_LEFT || n->childCode == SHEET_TOC_RIGHT) {
            if (n->notifyId == BK_TOC_NOTIFY_ADD)
                FrameNotifyParent(m_frameId, SHEET_NOTIFY_TOC_ADD, n->param, 0);
            else if (n->notifyId == BK_TOC_NOTIFY_GO_TO)
                FrameNotifyParent(m_frameId, SHEET_NOTIFY_GO_TO, n->param, 0);
        }
    }
    // The page travels as a signed number inside param, so that -1 survives the cast; the layout
    // message carries a real pointer, and null is ignored.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkSheet* self = static_cast<CBkSheet*>(ctl);
        *answer = 0;
        if (hdr->msgId == SHEET_MSG_SET_PAGE) {
            self->SetPage((int32_t)(intptr_t)param);
            return true;
        }
        if (hdr->msgId == SHEET_MSG_LAYOUT) {
            if (param)
                self->Layout(*(const SheetGeometry*)param);
            return true;
        }
        return false;
    }

private:
    void Destroy(uint32_t code) {
        if (uint32_t child = Child(m_frameId, code))
            FrameDestroy(child);
    }
    // Reuses a host that exists, so turning from one spread to another keeps the frames and just
    // sends them a new page.
    uint32_t Host(uint32_t code, FrameProc proc) {
        uint32_t host = Child(m_frameId, code);
        return host ? host : BkPageHostCreate(m_frameId, code, proc);
    }
    // Keeps at most one pair of hosts: spread or contents. The other pair must go first, because
    // Layout looks for the page hosts before the contents hosts and would pick up a leftover one.
    void SetPage(int32_t page) {
        m_page = page;
        const BkContext* context = BkContextGet();
        const uint32_t   count = context ? context->bookDef.pageCount : 0;
        if (page < 0) {
            for (uint32_t code : {SHEET_LEFT, SHEET_RIGHT, SHEET_TOC_LEFT, SHEET_TOC_RIGHT})
                Destroy(code);
        } else if (page == 0) {
            Destroy(SHEET_LEFT);
            Destroy(SHEET_RIGHT);
            // Entries start at 1 because page 0 is the contents itself, with nine to a side. For
            // 12 pages the bounds are 1 to 10 and 10 to 12; for 5 pages they are 1 to 5 and 5 to
            // 5, which leaves the right side empty. The ranges are locals, valid only during the
            // sends.
            BkTocRange left = {std::min(count, 1u), std::min(count, 10u), 0};
            BkTocRange right = {std::min(count, 10u), std::min(count, 19u), 1};
            FrameSendMsg(Host(SHEET_TOC_LEFT, BkContentsProc), BK_PAGE_MSG_SET, &left, nullptr);
            FrameSendMsg(Host(SHEET_TOC_RIGHT, BkContentsProc), BK_PAGE_MSG_SET, &right, nullptr);
            FrameInvalidateSize(m_frameId);
        } else {
            Destroy(SHEET_TOC_LEFT);
            Destroy(SHEET_TOC_RIGHT);
            // The page number itself is sent in the pointer argument, unlike the contents ranges
            // above, which are sent by address.
            FrameSendMsg(Host(SHEET_LEFT, BkLeftPageProc), BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
            FrameSendMsg(Host(SHEET_RIGHT, BkRightPageProc), BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
            FrameInvalidateSize(m_frameId);
        }
    }
    // Places both halves of the spread. The sheet beneath lies flat at full width, while the
    // turning sheet squeezes both halves between the fold and the book's outer edge and shades the
    // place where they meet.
    void Layout(const SheetGeometry& g) {
        uint32_t l = Child(m_frameId, SHEET_LEFT), r = Child(m_frameId, SHEET_RIGHT);
        if (!l)
            l = Child(m_frameId, SHEET_TOC_LEFT);
        if (!r)
            r = Child(m_frameId, SHEET_TOC_RIGHT);
        if (!l || !r)
            return;
        uint32_t a = Child(m_frameId, SHEET_STRIP_A), b = Child(m_frameId, SHEET_STRIP_B);
        // These starting values describe the flat sheet: two halves of 256 meeting at x 256.
        float    h = 256, left = 0, edge = 256, offset = 0;
        bool     mirror = false, showL = true, showR = true;
        if (!g.under && g.side == BK_SIDE_RIGHT) {
            // The sheet fills the space from the fold to the right edge, half for each page. In a
            // book 512 wide, position 300 gives h = 106, with the left page from 300 to 406 and
            // the right one from 406 to 512.
            h = (BK_BOOK_WIDTH - g.position) * 0.5f, left = g.position, edge = g.position + h, mirror = true;
        } else if (!g.under && g.side == BK_SIDE_LEFT) {
            // The same from the left edge: position 100 gives h = 50, with the pages from 0 to 50
            // and 50 to 100.
            h = g.position * 0.5f, left = 0, edge = h;
            // From here on a means the strip left of the edge and b the one right of it, so a left
            // turn exchanges the two arts.
            std::swap(a, b);
        } else if (!g.under) {
            // The upper sheet has no side to turn from, so it is hidden completely and the sheet
            // beneath stays visible.
            for (uint32_t f : {l, r, a, b})
                FrameShow(f, 0);
            return;
        }
        if (!g.under) {
            // The left page shows its content from the start, while the right page is shifted so
            // that its outer part shows: h = 106 gives -150, leaving content 150 to 256 in view.
            offset = -(256 - h);
            // At a width of 8 or less the halves are hidden, and their strips with them.
            showL = showR = h > 8;
        }
        FrameShow(l, showL);
        FrameShow(r, showR);
        FrameSetRect(l, FramePoint{std::round(left) + 0.5f, 0}, FrameSize{std::round(h), BK_BOOK_HEIGHT});
        FrameSetContentOffset(l, FramePoint{0, 0});
        FrameSetRect(r, FramePoint{std::round(edge), 0}, FrameSize{std::round(h), BK_BOOK_HEIGHT});
        FrameSetContentOffset(r, FramePoint{offset, 0});
        const bool strips = !g.under;
        FrameShow(a, strips && showL);
        FrameShow(b, strips && showR);
        if (!strips)
            return;
        const float x0 = g.position - 20, x1 = g.position + 20;
        // Fades the strips over the last 64 units before either outer edge. In a book 512 wide,
        // position 460 gives x1 = 480 and opacity 0.5, as position 52 does with x0 = 32; in
        // between it is 1.
        float       opacity = x1 > 448 ? (BK_BOOK_WIDTH - x1) / 64 : x0 < 64 ? x0 / 64 : 1;
        // Needed because x0 and x1 can pass the edges: position 10 gives x0 = -10 and a negative
        // opacity before the clamp.
        opacity = std::min(1.0f, std::max(0.0f, opacity));
        // Strips are 128 wide like their art, but never wider than the half they cover.
        const float width = std::min(h, 128.0f);
        for (uint32_t strip : {a, b}) {
            FrameSendMsg(strip, STRIP_MSG_MIRROR, (void*)(uintptr_t)mirror, nullptr);
            // Needed besides the mirror message: the flag is shared, so if the other sheet's strip
            // already changed it, this strip sees no difference and would keep its old drawing.
            FrameClearContent(strip);
            FrameSetOpacity(strip, opacity);
        }
        // The left strip ends half a unit past the edge and the right one starts half a unit
        // before it, so they overlap by one unit and leave no gap.
        FrameSetRect(a, FramePoint{edge - width + 0.5f, 0}, FrameSize{width, BK_BOOK_HEIGHT});
        FrameSetRect(b, FramePoint{edge - 0.5f, 0}, FrameSize{width, BK_BOOK_HEIGHT});
    }
};
uint32_t BkSheetProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkSheet>(hdr, param, result);
}

// The two sheet frames have no fixed role. Either can be the turning sheet or the one beneath, and
// they trade places so that a page already built can be kept.
class CBkBook : public CUiCtl {
public:
    CBkPageTurner m_turner;
    // The book's record of what each sheet was last told to show. SetSheet relies on it to skip
    // repeated messages, so the page of a sheet must not be changed without updating it.
    struct {
        uint32_t under;
        int32_t  page;
    } m_sheets[2] = {{1, -1}, {0, -1}};

    void OnCreate(void*) override {
        m_turner.SetSoundProc(BkPlaySound);
        FrameCreate(m_frameId, 0, BOOK_SHEET_0, BkSheetProc, nullptr, nullptr);
        FrameSetLayer(FrameCreate(m_frameId, 0, BOOK_SHEET_1, BkSheetProc, nullptr, nullptr), -1);
        FrameSetLayer(FrameCreate(m_frameId, BK_BUTTON_STYLE_CLOSE, BOOK_CLOSE, BkButtonProc, nullptr, nullptr),
                      BUTTON_LAYER);
        FrameSetLayer(FrameCreate(m_frameId, BK_BUTTON_STYLE_TOC, BOOK_CONTENTS, BkButtonProc, nullptr, nullptr),
                      BUTTON_LAYER);
        BkArtLoad(ITEM_BOOK_TYPE_BOUND);
        // Requests the time broadcasts that reach OnTime; without them the turner would not
        // advance and the sheets would not be laid out again.
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        wchar_t cursor[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(CURSOR_FILE, 0, cursor);
        FrameSetCursorImage(m_frameId, cursor, 7, 14);
    }
    void OnSize(void*) override {
        for (uint32_t code : {BOOK_SHEET_0, BOOK_SHEET_1})
            FrameSetRect(Child(m_frameId, code), FramePoint{0, 0}, FrameSize{BK_BOOK_WIDTH, BK_BOOK_HEIGHT});
        FrameSetRect(Child(m_frameId, BOOK_CLOSE), FramePoint{506, 380}, FrameSize{64, 36});
        // Each button hangs outside the book; this one runs from -58 to 6 and so overlaps the left
        // edge by 6.
        FrameSetRect(Child(m_frameId, BOOK_CONTENTS), FramePoint{-58, 380}, FrameSize{64, 36});
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{BK_BOOK_WIDTH, BK_BOOK_HEIGHT});
        Answer(1);
    }
    void OnTime(void* record) override {
        if (const FrameTimeMsg* time = (const FrameTimeMsg*)record)
            ArrangeSheets(time->elapsed);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            m_turner.MouseDown(mouse->x, mouse->y, TimeMs());
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Moves count only while the low button bit is set, so moving the mouse over the book
        // without pressing does not drag the page.
        if (mouse && (mouse->buttonState & 1))
            m_turner.MouseMove(mouse->x);
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            m_turner.MouseUp(mouse->x, mouse->y, TimeMs());
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == BOOK_SHEET_0 || n->childCode == BOOK_SHEET_1) {
            switch (n->notifyId) {
            case SHEET_NOTIFY_ACTION: FrameNotifyParent(m_frameId, BK_NOTIFY_ACTION, 0, 0); break;
            case SHEET_NOTIFY_ADD:
            case SHEET_NOTIFY_TOC_ADD: FrameNotifyParent(m_frameId, BK_NOTIFY_ADD_PAGE, n->param, 0); break;
            case SHEET_NOTIFY_TAKE_OUT:
                // The notification has no page of its own, so the sending sheet's code picks it
                // from m_sheets.
                FrameNotifyParent(m_frameId, BK_NOTIFY_REMOVE_PAGE, (uintptr_t)m_sheets[n->childCode].page, 0);
                break;
            case SHEET_NOTIFY_GO_TO: m_turner.JumpToPage((uint32_t)n->param); break;
            default: break;
            }
        } else if (n->childCode == BOOK_CLOSE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, BK_NOTIFY_CLOSE, 0, 0);
        } else if (n->childCode == BOOK_CONTENTS && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            m_turner.JumpToPage(0);
        }
    }
    // Opening and reloading read the book context without a null check, so it must be set before
    // either message is sent. A reload updates the turner's page count before the pages are sent
    // again.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        CBkBook* self = static_cast<CBkBook*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case BK_MSG_OPEN: self->Reset(0); return true;
        case BK_MSG_RELOAD:
            self->m_turner.SetPageCount(BkContextGet()->bookDef.pageCount);
            self->SendPages();
            return true;
        case BK_MSG_REFRESH: self->SendPages(); return true;
        default: return false;
        }
    }

    // One clock for all books; null means the system time from TimeGetMs.
    static uint32_t (*s_clock)();

private:
    static uint32_t TimeMs() { return s_clock ? s_clock() : TimeGetMs(); }
    // Sends both pages even when their numbers are unchanged, because the content behind a number
    // may have changed.
    void            SendPages() {
        for (uint32_t code : {BOOK_SHEET_0, BOOK_SHEET_1})
            FrameSendMsg(Child(m_frameId, code), SHEET_MSG_SET_PAGE, (void*)(intptr_t)m_sheets[code].page, nullptr);
    }
    // Order matters: the turner takes the new count and page, ArrangeSheets assigns pages from it,
    // and SendPages then rebuilds sheets that SetSheet skipped, such as one already at page 0 when
    // a book is opened again.
    void Reset(uint32_t page) {
        m_turner.Reset(BkContextGet()->bookDef.pageCount, page);
        ArrangeSheets(0);
        SendPages();
    }
    // Advances the turner and gives each sheet its role. Runs on every time broadcast, and with dt
    // 0 from Reset; without a context or a book it does nothing.
    void ArrangeSheets(float dt) {
        const BkContext* context = BkContextGet();
        if (!context || context->book == ITEM_BOOK_NONE)
            return;
        m_turner.Update(dt);
        const int32_t turning = m_turner.TurningPage(), front = (int32_t)m_turner.PageFront();
        uint32_t      sheetFront = SHEET_NONE, sheetBack = SHEET_NONE;
        // Prefers a sheet that already holds the wanted page. With pages {2, -1}, turning 3 and
        // front 2, sheet 0 stays beneath and sheet 1 builds page 3. When the turn ends on front 3,
        // sheet 1 moves beneath with its page intact and sheet 0 is emptied.
        for (uint32_t s = 0; s < 2; ++s) {
            if (turning >= 0 && m_sheets[s].page == turning && sheetFront == SHEET_NONE)
                sheetFront = s;
            else if (m_sheets[s].page == front && sheetBack == SHEET_NONE)
                sheetBack = s;
        }
        // A role without a match takes the sheet the other role left free; if neither matched,
        // sheet 0 turns and sheet 1 lies beneath.
        if (sheetFront == SHEET_NONE)
            sheetFront = sheetBack == 0 ? 1 : 0;
        if (sheetBack == SHEET_NONE || sheetBack == sheetFront)
            sheetBack = sheetFront == 0 ? 1 : 0;
        ASSERT(sheetFront != sheetBack);
        SetSheet(sheetFront, 0, turning);
        SetSheet(sheetBack, 1, front);
        for (uint32_t s = 0; s < 2; ++s) {
            uint32_t sheet = Child(m_frameId, s);
            FrameSetLayer(sheet, s == sheetFront ? 0 : -1);
            SheetGeometry g = {m_turner.Position(), m_sheets[s].under, m_turner.Side()};
            // Sent after SetSheet because Layout places the hosts that the page message creates.
            FrameSendMsg(sheet, SHEET_MSG_LAYOUT, &g, nullptr);
        }
    }
    void SetSheet(uint32_t s, uint32_t under, int32_t page) {
        // Stored before the early return, since a sheet can change its role while keeping its
        // page.
        m_sheets[s].under = under;
        if (m_sheets[s].page == page)
            return;
        m_sheets[s].page = page;
        FrameSendMsg(Child(m_frameId, s), SHEET_MSG_SET_PAGE, (void*)(intptr_t)page, nullptr);
    }
};
uint32_t (*CBkBook::s_clock)() = nullptr;

}  // namespace

uint32_t BkBookProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkBook>(hdr, param, result);
}

// Passing null returns to the system time; the change applies to books already open as well.
void BkBookSetClockForTest(uint32_t (*now)()) { CBkBook::s_clock = now; }
