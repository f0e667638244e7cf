// The cipher (book type 1), the collection (type 2) and the note (type 3):
// the presentations of the "Book" window besides the bound book.
#include "sk/ui/game/book/BkMain.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlModel.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkCipherRoll.h"
#include "sk/ui/game/book/BkContext.h"
#include "sk/ui/game/book/BkPrivate.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPlace.h"

#include <algorithm>
#include <string>

namespace {

// The drag type tells a receiver how to read the payload: DRAG_PAGE carries a BkDragPage record,
// DRAG_ITEM a single 32-bit item id. Check the type before casting the data.
constexpr uint32_t DRAG_PAGE = 1, DRAG_ITEM = 5;
// The two values written through the accept pointer of a FRAME_MSG_DRAG_OVER message. Later the
// source sees the outcome as zero or non-zero.
constexpr int32_t  DRAG_ACCEPT = 3, DRAG_REFUSE = 0;
constexpr uint32_t CURSOR_ACCEPTED = 9075, CURSOR_REFUSED = 8957, CURSOR_REFUSED_FILE = 89820;
// Kept as a square, 3 * 3, so that the move test can compare squared lengths without a square
// root.
constexpr float    DRAG_DISTANCE_SQ = 9;

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

// The page an item fills that the open book still lacks; -1 for none.
int32_t MissingPageOf(uint32_t item) {
    // A page number of 0 or less fails the first test, so the book is not asked about it. An item
    // whose page the book already has gives -1 as well, which is why callers test for a result
    // above 0.
    const int32_t page = BkUtilFindPageOfItem(item);
    return page > 0 && !BkContextHasPage(*BkContextGet(), (uint32_t)page) ? page : -1;
}

// Called on every drag move of a source frame with the current verdict. The refused state sets a
// cursor file besides the image. FrameClearCursor at the end of the drag undoes this, so a new
// drag source must handle FRAME_MSG_DRAG_END too.
void DragCursor(uint32_t frame, bool accepted) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(accepted ? CURSOR_ACCEPTED : CURSOR_REFUSED, 0, path);
    FrameSetCursorImage(frame, path, 0, 0);
    if (!accepted) {
        EmbedArchiveFileId(CURSOR_REFUSED_FILE, 0, path);
        FrameSetCursorFile(frame, path);
    }
}

// --- Note ---------------------------------------------------------------------------------

enum : uint32_t { NOTE_CLOSE, NOTE_PAGE };

// A window with a single page and a close button. It keeps no state of its own: the page frame is
// told which page to show, and closing is left to the parent through BK_NOTIFY_CLOSE.
class CBkNote : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, BK_BUTTON_STYLE_CLOSE, NOTE_CLOSE, BkButtonProc, nullptr, nullptr);
        FrameSetLayer(FrameCreate(m_frameId, 0, NOTE_PAGE, BkNotePageProc, nullptr, nullptr), 1);
        BkArtLoad(ITEM_BOOK_TYPE_NOTE);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameSetRect(Child(m_frameId, NOTE_PAGE), FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
        FrameSetRect(Child(m_frameId, NOTE_CLOSE), FramePoint{391, 450}, FrameSize{64, 36});
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{400, 500});
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == NOTE_CLOSE && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, BK_NOTIFY_CLOSE, 0, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        // Messages other than these three are reported as unhandled by returning false, and the
        // answer is left untouched for them.
        if (hdr->msgId != BK_MSG_OPEN && hdr->msgId != BK_MSG_RELOAD && hdr->msgId != BK_MSG_REFRESH)
            return false;
        // Opening and reloading both send the page frame page 1, the one page a note shows. A
        // refresh is answered but does no work. The page number travels in the pointer parameter
        // itself and must not be dereferenced.
        if (hdr->msgId != BK_MSG_REFRESH)
            FrameSendMsg(Child(ctl->m_frameId, NOTE_PAGE), BK_PAGE_MSG_SET, (void*)(uintptr_t)1, nullptr);
        *answer = 0;
        return true;
    }
};

// --- Collection ---------------------------------------------------------------------------

enum : uint32_t { COLLECTION_BACK, COLLECTION_GRID };
enum : uint32_t { SLOT_BACK = 0, SLOT_PICTURE = 3 };
constexpr uint32_t GRID_COLUMNS = 3;

// The payload of a DRAG_PAGE drag. The slot is counted from 0, while pages in this window are
// counted from 1, so page 1 travels as pageSlot 0.
struct BkDragPage {
    uint32_t book, pageSlot;
};
// The record is handed to FrameDragStart as raw bytes with its size, so its layout is part of the
// contract with whoever receives the drop.
static_assert(sizeof(BkDragPage) == 8, "drag record");

// A slot that starts a drag once the primary button, pressed where the slot
// allows it, has moved 3 units: CanPress and StartDrag say what.
class CBkDragSlot : public CUiCtl {
public:
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // CanPress is asked before the position is stored, so a press on a slot with nothing to
        // drag leaves m_pressed false and later moves are ignored.
        if (mouse && mouse->button == 0 && CanPress()) {
            m_press[0] = mouse->x, m_press[1] = mouse->y;
            m_pressed = true;
        }
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            m_pressed = false;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || !m_pressed)
            return;
        const float dx = mouse->x - m_press[0], dy = mouse->y - m_press[1];
        // The distance is measured from the point of the press, not from the last move: an offset
        // of (2, 2) gives 8 and waits, (3, 0) gives 9 and starts. CanPress is asked again because
        // the page or the selection may have changed while the button was held.
        if (dx * dx + dy * dy < DRAG_DISTANCE_SQ || !CanPress())
            return;
        // Cleared before the drag starts, so one press starts at most one drag and a move that
        // arrives during StartDrag finds nothing to do.
        m_pressed = false;
        StartDrag();
    }

protected:
    // Asked at the press and again just before StartDrag. StartDrag may therefore rely on whatever
    // CanPress checked, and does not test it again.
    virtual bool CanPress() = 0;
    virtual void StartDrag() = 0;
    float        m_press[2] = {0, 0};
    bool         m_pressed = false;
};

// One page of the collection, shown as a small picture. It learns its page through
// BK_PAGE_MSG_SET, and present, removable pages can be dragged out of it. Its drag messages are
// handled by DragMsg, which a derived class must call ahead of ClassMsg.
class CBkCollectionSlot : public CBkDragSlot {
public:
    // Page number counted from 1; -1 until the first BK_PAGE_MSG_SET arrives.
    int32_t      m_page = -1;
    // The title shown in the tooltip. The tooltip receives a pointer to these characters, so they
    // are kept in the slot and not in a local of SetPage.
    std::wstring m_tip;

    void OnCreate(void*) override {
        wchar_t  path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(332775, 0, path);
        uint32_t back = FrameCreate(m_frameId, 0, SLOT_BACK, CtlImgProc, nullptr, nullptr);
        // Neither the background nor the picture is to take the mouse: the press and the moves
        // have to reach the slot itself, which runs the drag.
        FrameSetMouseFlags(back, 0, ~0u);
        uint32_t picture = FrameCreate(m_frameId, 0, SLOT_PICTURE, BkPageImageProc, nullptr, nullptr);
        FrameSetLayer(picture, 1);
        FrameSetMouseFlags(picture, 0, ~0u);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        UiPlaceInMargins(Child(m_frameId, SLOT_BACK), 96, &m);
        BkPlace(Child(m_frameId, SLOT_PICTURE), 2, &m);
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{64, 64});
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != BK_PAGE_MSG_SET)
            return false;
        static_cast<CBkCollectionSlot*>(ctl)->SetPage((uint32_t)(uintptr_t)param);
        *answer = 0;
        return true;
    }
    // A page can be taken out when the book has it, its definition was found and that definition
    // marks it as removable. The definition test comes before the flags are read.
    bool CanPress() override {
        const BkPageInfo info = BkUtilGetPageInfo((uint32_t)m_page);
        return info.present && info.hasDef && (info.pageDef.flags & ITEM_BOOK_PAGE_REMOVABLE);
    }
    void StartDrag() override {
        const BkPageInfo info = BkUtilGetPageInfo((uint32_t)m_page);
        // The picture under the cursor is 64 by 64 and held at its centre, (32, 32).
        uint32_t drag = FrameDragFrameCreate(0, BkPageImageProc, nullptr, FrameSize{64, 64}, FramePoint{32, 32});
        // The last field is 0 here, the value SetPage uses for a present page, since CanPress has
        // already made sure that the page is in the book.
        BkPageImage image = {!(info.pageDef.flags & ITEM_BOOK_PAGE_COMPOSITE), info.pageDef.fileId, BK_IMAGE_ICON, 0};
        // Without a drag frame there is no picture to fill, but the drag itself still starts
        // below.
        if (drag)
            FrameSendMsg(drag, BK_IMAGE_MSG_SET, &image, nullptr);
        BkDragPage page = {BkContextGet()->itemId, (uint32_t)m_page - 1};
        FrameDragStart(m_frameId, 0, 0, DRAG_PAGE, &page, sizeof(page));
    }

    static bool DragMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param) {
        // The source is told on each move whether the target under the cursor accepts. Moves of
        // another drag type are left unhandled.
        if (hdr->msgId == FRAME_MSG_DRAG_MOVE && param && ((const FrameDragSourceMsg*)param)->type == DRAG_PAGE) {
            DragCursor(ctl->m_frameId, ((const FrameDragSourceMsg*)param)->accept != 0);
            return true;
        }
        // The end is handled whatever the outcome and without looking at param: the picture and
        // the cursor belong to the drag and have to go in both cases.
        if (hdr->msgId == FRAME_MSG_DRAG_END) {
            FrameDragFrameClose();
            FrameClearCursor(ctl->m_frameId);
            return true;
        }
        return false;
    }

private:
    // Called again each time the page's state is sent, so it sets the picture, the opacity and the
    // tooltip anew each time and leaves nothing over from an earlier page.
    void SetPage(uint32_t page) {
        m_page = (int32_t)page;
        const BkPageInfo info = BkUtilGetPageInfo(page);
        // A missing page still shows its picture, with the last field set to 1 and at half
        // opacity, so the player can see what belongs there.
        BkPageImage image = {!(info.pageDef.flags & ITEM_BOOK_PAGE_COMPOSITE), info.pageDef.fileId, BK_IMAGE_ICON,
                             info.present ? 0u : 1u};
        uint32_t picture = Child(m_frameId, SLOT_PICTURE);
        FrameSendMsg(picture, BK_IMAGE_MSG_SET, &image, nullptr);
        FrameSetOpacity(picture, info.present ? 1.0f : 0.5f);
        // Removed first, because both branches below may set nothing: a present page may have no
        // title, and a missing one may have no item. It also drops the old tooltip before m_tip is
        // overwritten.
        FrameClearTooltip(m_frameId);
        if (info.present) {
            const wchar_t* title = BkUtilGetPageTitle(info);
            if (title) {
                m_tip = title;
                const wchar_t* coded = m_tip.c_str();
                // The creation data of the text tooltip is the pointer itself, hence the address
                // of coded and the size of a pointer, not the length of the text.
                FrameSetTooltip(m_frameId, 8192, CtlTextProc, &coded, sizeof(coded));
            }
        } else if (info.inventoryItem) {
            // For a missing page with an item recorded in the page info, the tooltip describes
            // that item instead of the page.
            GmTipItemCreate tip = {info.inventoryItem, 255};
            FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
        }
    }
};

// Declared ahead because the grid creates its slots with this procedure, while the class behind it
// is defined after the grid.
uint32_t BkCollectionSlotProc(const FrameMsgHdr* hdr, void* param, void* result);

// Lays the slots out row by row in three columns. The first item's size is used for all cells, so
// the items are expected to be equally large.
void GridArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    if (!count || !size)
        return;
    const FrameSize cell = FrameMeasureSize(items[0], FrameSize{size->contentWidth, size->contentHeight});
    for (uint32_t i = 0; i < count; ++i) {
        const float x = (float)(i % GRID_COLUMNS) * cell.width;
        // The y axis points up and a frame is placed by its lower edge, so the first row sits one
        // cell below the top. With cells of 64 by 64 in a height of 192, item 4 is in column 1 and
        // row 1: x = 64, y = 192 - 64 * 2 = 64.
        const float y = size->contentHeight - cell.height * (float)(i / GRID_COLUMNS + 1);
        FrameSetRect(items[i], FramePoint{x, y}, cell);
    }
}

// Must agree with GridArrange on the column count and on taking the cell from the first item. The
// row count is rounded up: 7 items give (7 + 2) / 3 = 3 rows, so cells of 64 want 192 by 192. An
// empty list leaves the wanted size as it was.
void GridMeasure(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure) {
    if (!count || !measure || !measure->wanted)
        return;
    const FrameSize cell = FrameMeasureSize(items[0], FrameSize{measure->width, measure->height});
    *measure->wanted = {GRID_COLUMNS * cell.width, (float)((count + GRID_COLUMNS - 1) / GRID_COLUMNS) * cell.height};
}

class CBkCollectionGrid : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t list = FrameCreate(m_frameId, 0x300, 0, CtlFrameListProc, nullptr, nullptr);
        CtlFrameListSetArrangeFunc(list, GridArrange);
        CtlFrameListSetMeasureFunc(list, GridMeasure);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            FrameSetRect(Child(m_frameId, 0), FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    // The grid has no size of its own and passes the question on to the list, which answers
    // through GridMeasure.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameMeasureSize(Child(m_frameId, 0), FrameSize{m->width, m->height});
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != BK_MSG_OPEN)
            return false;
        const uint32_t list = Child(ctl->m_frameId, 0);
        // The slots are thrown away and built anew on every BK_MSG_OPEN, so slots must not hold
        // state that has to survive a refresh.
        CtlFrameListClear(list);
        const uint32_t count = BkContextGet()->bookDef.pageCount;
        // Pages run from 1 up to pageCount - 1: with a pageCount of 10 there are nine slots, for
        // pages 1 to 9. The page number also serves as the slot's child code.
        for (uint32_t page = 1; page < count; ++page) {
            uint32_t slot = CtlFrameListAddItem(list, {0x300, page, BkCollectionSlotProc, nullptr});
            FrameSendMsg(slot, BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
        }
        // The number of rows may have changed with the slots, so the wanted size has to be asked
        // for again.
        FrameInvalidateSize(ctl->m_frameId);
        *answer = 0;
        return true;
    }
};

// Puts the drag handling in front of the slot's own messages. DragMsg has no access to the answer,
// so it is set to 0 here when DragMsg took the message.
class CBkCollectionSlotCtl : public CBkCollectionSlot {
public:
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        if (DragMsg(ctl, hdr, param)) {
            *answer = 0;
            return true;
        }
        return CBkCollectionSlot::ClassMsg(ctl, hdr, param, result, answer);
    }
};

uint32_t BkCollectionSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCollectionSlotCtl>(hdr, param, result);
}
uint32_t BkCollectionGridProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCollectionGrid>(hdr, param, result);
}

class CBkCollection : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x300, COLLECTION_GRID, BkCollectionGridProc, nullptr, nullptr);
        wchar_t     path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(332773, 0, path);
        FrameCreate(m_frameId, 0x300, COLLECTION_BACK, CtlImgProc, nullptr, nullptr);
        FrameSubclass(m_frameId, UiCtlDlgProc, 65);
        FrameSetMouseFlags(m_frameId, 8, 0);
        BkArtLoad(ITEM_BOOK_TYPE_COLLECTION);
    }
    // The window does not close itself: it vetoes the close and tells the parent, which decides
    // what happens to the book.
    void OnClose(uint32_t* veto) override {
        if (veto)
            *veto = 1;
        FrameNotifyParent(m_frameId, BK_NOTIFY_CLOSE, 0, 0);
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        UiPlaceInMargins(Child(m_frameId, COLLECTION_BACK), 96, &m);
        UiPlaceInMargins(Child(m_frameId, COLLECTION_GRID), 2, &m);
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{256, 256});
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkCollection* self = static_cast<CBkCollection*>(ctl);
        switch (hdr->msgId) {
        case BK_MSG_OPEN:
            if (const wchar_t* name = BkUtilGetBookName())
                FrameSetTitle(self->m_frameId, name);
            // Opening differs from the other two messages just in setting the title, and then
            // shares their work.
            [[fallthrough]];
        case BK_MSG_RELOAD:
        case BK_MSG_REFRESH: {
            uint32_t grid = Child(self->m_frameId, COLLECTION_GRID);
            FrameEnable(grid, 1);
            // The grid answers no book message but BK_MSG_OPEN, so a reload and a refresh are sent
            // on as an open too. This rebuilds all the slots.
            FrameSendMsg(grid, BK_MSG_OPEN, nullptr, nullptr);
            *answer = 0;
            return true;
        }
        case FRAME_MSG_DROP: {
            const FrameDragTargetMsg* drop = (const FrameDragTargetMsg*)param;
            if (drop && drop->type == DRAG_ITEM && drop->data) {
                // The item is looked up again at the drop instead of relying on the last
                // drag-over. An item that fits no page, or whose page the book has by now, is
                // ignored. The page itself is added by the parent.
                const int32_t page = MissingPageOf(*(const uint32_t*)drop->data);
                if (page > 0)
                    FrameNotifyParent(self->m_frameId, BK_NOTIFY_ADD_PAGE, (uintptr_t)page, 0);
            }
            *answer = 0;
            return true;
        }
        // Uses the same rule as the drop: an item is accepted when it fills a page the book still
        // lacks. The verdict goes back through the accept pointer, and the message's own answer
        // stays 0.
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragTargetMsg* over = (const FrameDragTargetMsg*)param;
            if (over && over->accept)
                *over->accept = over->type == DRAG_ITEM && over->data && MissingPageOf(*(const uint32_t*)over->data) > 0
                                    ? DRAG_ACCEPT
                                    : DRAG_REFUSE;
            *answer = 0;
            return true;
        }
        default: return false;
        }
    }
};

// --- Cipher -------------------------------------------------------------------------------

enum : uint32_t { CIPHER_CLOSE, CIPHER_MODEL, CIPHER_CONTENTS, CIPHER_TEXT, CIPHER_ROLLER };
// The roller's 3D model: its file, its camera and light, the roll-up
// sequence (played once) and the fade-in of the whole cipher.
constexpr uint32_t CIPHER_MODEL_FILE = 329762, CIPHER_MODEL_STYLES = 0x140, CIPHER_MODEL_LAYER = 3;
constexpr uint32_t CIPHER_ROLL_UP_SEQUENCE = 0x30502BC2, CIPHER_ROLL_UP_MODE = 4;
constexpr float    CIPHER_EYE[3] = {0, 39.5f, 0};
constexpr float    CIPHER_FADE_SECONDS = 0.5f;
constexpr uint32_t PLACE_LEFT_FULL_HEIGHT = 196;
enum : uint32_t { CTEXT_TAKE_OUT, CTEXT_DIVIDER, CTEXT_BODY, CTEXT_TITLE = 4 };
enum : uint32_t { CTOC_INTRO = 0, CTOC_DIVIDER = 1, CTOC_SLOT = 2, CTOC_LIST = 3, CTOC_NAME = 4, CTOC_DESC = 5 };
constexpr uint32_t CIPHER_TEXT_ENABLE = 73;
// Two notifications share the value 9. They come from different children, CIPHER_CONTENTS and
// CIPHER_TEXT, so CBkCipher::OnNotify must test the child code before the notification id.
constexpr uint32_t CIPHER_NOTIFY_SELECTED = 9, CIPHER_NOTIFY_DESELECT = 10, CIPHER_TEXT_NOTIFY_TAKE_OUT = 9;
constexpr uint32_t TEXT_CIPHER_INTRO = 72194, TEXT_CIPHER_CHOOSE = 77603, TEXT_TAKE_OUT = 69950, TEXT_CONTENTS = 71972;

// The decoded page with its take-out button.
class CBkCipherText : public CBkPaper {
public:
    void OnCreate(void*) override {
        BkMarkupViewCreate(m_frameId, CTEXT_BODY);
        BkTextCreate(m_frameId, CTEXT_TITLE, BkTextProc, nullptr);
        FrameCreate(m_frameId, 0x1100, CTEXT_DIVIDER, UiCtlSeparatorProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x20100, CTEXT_TAKE_OUT, UiCtlBtnProc, TextEncodeId(TEXT_TAKE_OUT), nullptr);
        // Sent to the frame itself, so it passes through ClassMsg, where PaperMsg gets the first
        // look at each message.
        FrameSendMsg(m_frameId, BK_PAPER_MSG_MODE, (void*)(uintptr_t)BK_PAPER_RIGHT, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkCipherText* self = static_cast<CBkCipherText*>(ctl);
        *answer = 0;
        if (self->PaperMsg(hdr, param))
            return true;
        if (hdr->msgId == BK_PAGE_MSG_SET) {
            const BkPageInfo info = BkUtilGetPageInfo((uint32_t)(uintptr_t)param);
            BkMarkupViewShow(Child(self->m_frameId, CTEXT_BODY), info.text.body);
            BkShowText(Child(self->m_frameId, CTEXT_TITLE), BkUtilGetPageTitle(info));
            return true;
        }
        // The parameter is used as a flag: null disables the take-out button, anything else
        // enables it. CBkCipher switches it off while the roll moves.
        if (hdr->msgId == CIPHER_TEXT_ENABLE) {
            FrameEnable(Child(self->m_frameId, CTEXT_TAKE_OUT), param != nullptr);
            return true;
        }
        return false;
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // No page number is sent along: CBkCipher knows from its roll which page is on show.
        if (n && n->childCode == CTEXT_TAKE_OUT && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, CIPHER_TEXT_NOTIFY_TAKE_OUT, 0, 0);
    }
    // All parts are placed through the same rectangle, so the order of the calls matters. The body
    // comes last and gets the room left under the title, the divider and the button.
    void Layout(FrameRect m) override {
        BkPlace(Child(m_frameId, CTEXT_TITLE), 304, &m);
        BkPlace(Child(m_frameId, CTEXT_DIVIDER), 304, &m);
        m.top -= FrameGetFontHeight(m_frameId);
        BkPlace(Child(m_frameId, CTEXT_TAKE_OUT), 259, &m);
        BkPlace(Child(m_frameId, CTEXT_BODY), 48, &m);
    }
};

// The cipher's roller: art 1 over the frame, the top 450/512 of it.
class CBkCipherRoller : public CUiCtl {
public:
    // The 450 matches the height CBkCipher::Animate gives this frame: 490 less a border of 20 at
    // the top and the bottom.
    void OnPaint(void* record) override {
        if (const FramePaintMsg* paint = (const FramePaintMsg*)record)
            BkArtDraw(m_frameId, BK_ART_CIPHER_ROLLER, paint->frame, 1, 450.0f / 512, 0);
    }
};
uint32_t BkCipherRollerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCipherRoller>(hdr, param, result);
}

// The cipher's slot: the picture of the last page listed, dimmed while
// missing with nothing selected; the selected item is dragged out of it.
constexpr uint32_t SLOT_NOTIFY_TAKEN = 6, SLOT_NOTIFY_ASK = 7;
// The slot does not store the selection. It asks for it when needed, by a notification that the
// contents page relays to CBkCipher, the owner of the selected item.
class CBkCipherSlot : public CBkDragSlot {
public:
    void OnCreate(void*) override {
        uint32_t picture = FrameCreate(m_frameId, 256, 0, BkPageImageProc, nullptr, nullptr);
        FrameSetMouseFlags(picture, 0, ~0u);
    }
    void OnPaint(void* record) override {
        if (const FramePaintMsg* paint = (const FramePaintMsg*)record)
            BkArtDraw(m_frameId, BK_ART_CIPHER_SLOT, paint->frame, 1, 1, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // Centres a picture of 52 by 64: in a slot of 64 by 64 its corner is at (6, 0).
        if (size)
            FrameSetRect(Child(m_frameId, 0), FramePoint{(size->contentWidth - 52) / 2, (size->contentHeight - 64) / 2},
                         FrameSize{52, 64});
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{64, 64});
        Answer(1);
    }
    bool CanPress() override { return Selected() > 0; }
    void StartDrag() override {
        GmCtlItemImageCreate image = {10, 0, (uint32_t)Selected(), 0};
        // Held at its centre, half of 39 by 48.
        FrameDragFrameCreate(0, GmCtlItemImageProc, &image, FrameSize{39, 48}, FramePoint{19.5f, 24});
        const uint32_t item = (uint32_t)Selected();
        FrameDragStart(m_frameId, 0, 0, DRAG_ITEM, &item, sizeof(item));
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkCipherSlot* self = static_cast<CBkCipherSlot*>(ctl);
        *answer = 0;
        // Here the parameter is a page number, whereas the picture child takes the address of a
        // BkPageImage under the same message. SetPage turns the one into the other.
        if (hdr->msgId == BK_IMAGE_MSG_SET) {
            self->SetPage((uint32_t)(uintptr_t)param);
        } else if (hdr->msgId == FRAME_MSG_DRAG_MOVE && param && ((const FrameDragSourceMsg*)param)->type == DRAG_ITEM) {
            DragCursor(self->m_frameId, ((const FrameDragSourceMsg*)param)->accept != 0);
        } else if (hdr->msgId == FRAME_MSG_DRAG_END) {
            // Sent only when a target took the item, and CBkCipher then drops the selection. After
            // a refused drag the item stays selected and can be dragged again.
            if (param && ((const FrameDragSourceMsg*)param)->accept)
                FrameNotifyParent(self->m_frameId, SLOT_NOTIFY_TAKEN, 0, 0);
            FrameDragFrameClose();
            FrameClearCursor(self->m_frameId);
        } else {
            return false;
        }
        return true;
    }

private:
    // The address of a local goes up as the notification's parameter and CBkCipher writes the item
    // id into it, so this works only while notifications are delivered before FrameNotifyParent
    // returns. The result stays -1 when nobody answers.
    int32_t Selected() {
        int32_t selected = -1;
        FrameNotifyParent(m_frameId, SLOT_NOTIFY_ASK, (uintptr_t)&selected, 0);
        return selected;
    }
    void SetPage(uint32_t page) {
        const BkPageInfo info = BkUtilGetPageInfo(page);
        // A page without a definition or a picture leaves the previous picture and opacity in
        // place.
        if (!info.hasDef || !info.pageDef.fileId)
            return;
        // With an item selected, the picture of a page that is still missing is shown at full
        // strength, as it now stands for something the player can drag or fill in.
        const bool  dimmed = !info.present && Selected() == -1;
        BkPageImage image = {!(info.pageDef.flags & ITEM_BOOK_PAGE_COMPOSITE), info.pageDef.fileId, BK_IMAGE_ICON,
                             dimmed ? 1u : 0u};
        FrameSendMsg(Child(m_frameId, 0), BK_IMAGE_MSG_SET, &image, nullptr);
        FrameSetOpacity(m_frameId, dimmed ? 0.5f : 1.0f);
    }
};
uint32_t BkCipherSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCipherSlot>(hdr, param, result);
}

// The cipher's contents: the slots the selected item can fill.
class CBkCipherContents : public CBkListPage {
public:
    // Tells the base class which child code its list has, so that List() and CreateList() work on
    // CTOC_LIST.
    CBkCipherContents() : CBkListPage(CTOC_LIST) {}
    uint32_t m_side = 2;

    // Relays the slot's two notifications to CBkCipher under its own ids. For the question the
    // parameter is passed on unchanged, since it is the address the answer is written to.
    // Everything else, such as clicks on the list, goes to the base class.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == CTOC_SLOT && n->notifyId == SLOT_NOTIFY_ASK)
            FrameNotifyParent(m_frameId, CIPHER_NOTIFY_SELECTED, n->param, 0);
        else if (n && n->childCode == CTOC_SLOT && n->notifyId == SLOT_NOTIFY_TAKEN)
            FrameNotifyParent(m_frameId, CIPHER_NOTIFY_DESELECT, 0, 0);
        else
            CBkListPage::OnNotify(n);
    }

    void OnCreate(void*) override {
        BkTextCreate(m_frameId, CTOC_NAME, BkHeadingProc, TextEncodeId(TEXT_CONTENTS));
        FrameCreate(m_frameId, 0x1100, CTOC_DIVIDER, UiCtlSeparatorProc, nullptr, nullptr);
        uint32_t desc = BkMarkupCreate(m_frameId, CTOC_DESC);
        CtlTextMlSetCodedText(desc, TextEncodeId(TEXT_CIPHER_CHOOSE));
        uint32_t intro = BkMarkupCreate(m_frameId, CTOC_INTRO);
        CtlTextMlSetCodedText(intro, TextEncodeId(TEXT_CIPHER_INTRO));
        FrameCreate(m_frameId, 256, CTOC_SLOT, BkCipherSlotProc, nullptr, nullptr);
        CreateList();
    }
    // Works from top to bottom through one shared rectangle, with half a line of space between the
    // parts. The list comes last and gets the rest.
    void Layout(FrameRect m) override {
        const float font = FrameGetFontHeight(m_frameId);
        BkPlace(Child(m_frameId, CTOC_NAME), 304, &m);
        BkPlace(Child(m_frameId, CTOC_DIVIDER), 304, &m);
        m.top -= font / 2;
        BkPlace(Child(m_frameId, CTOC_SLOT), 274, &m);
        m.top -= font / 2;
        // Insets the texts and the list within the paper: 20 units on the left, 10 on the right
        // and 32 at the bottom. The heading, the divider and the slot above keep the full width.
        m.bottom += 32, m.left += 20, m.right -= 10;
        BkPlace(Child(m_frameId, CTOC_INTRO), 304, &m);
        m.top -= font / 2;
        BkPlace(Child(m_frameId, CTOC_DESC), 276, &m);
        m.top -= font / 2;
        BkPlace(Child(m_frameId, CTOC_LIST), 48, &m);
    }

private:
    // Starts at 0 where the slot's version starts at -1. Both mean no item here, because the
    // callers in this class test for a value above 0.
    int32_t Selected() {
        int32_t selected = 0;
        FrameNotifyParent(m_frameId, CIPHER_NOTIFY_SELECTED, (uintptr_t)&selected, 0);
        return selected;
    }
    // Rebuilds the contents for the selected item. The list is filled first, because the last page
    // found in it decides the picture in the slot and the description.
    void SetRange(const BkTocRange& range) override {
        const BkContext* context = BkContextGet();
        m_side = range.side;
        const uint32_t list = List();
        CtlFrameListClear(list);
        const int32_t selected = Selected();
        ASSERT(range.first < range.term);
        const uint32_t count = context->bookDef.pageCount;
        // The range includes its term, hence the + 1, and both ends are held within the book. The
        // range of 1 to 9 sent by CBkCipher gives pages 1 to 6 in a book with a pageCount of 7.
        const uint32_t first = std::min(range.first, count), term = std::min(range.term + 1, count);
        // With no selection, or an item that fits nothing, the slot shows the first page of the
        // range.
        uint32_t       last = first;
        // Without a selected item the loop does not run at all and the list stays empty.
        for (uint32_t page = first; page < term && selected > 0; ++page) {
            ItemCliBookPageDef def;
            // Definitions are indexed from 0, so page 1 is definition 0. Pages that no item fills
            // cannot match and are skipped.
            if (!ItemCliGetBookPageDef(context->book, page - 1, &def) || def.itemCode == ITEM_BOOK_PAGE_NO_ITEM)
                continue;
            bool carried = false;
            // Walks the inventory's items of this page's code, starting from 0 and ending when 0
            // comes back, until it meets the selected id. A match on the code alone is not enough:
            // the selected item itself must be among them.
            for (uint32_t item = ItemCliInventoryGetNextItemOfCode(def.itemCode, 0); item && !carried;
                 item = ItemCliInventoryGetNextItemOfCode(def.itemCode, item))
                carried = item == (uint32_t)selected;
            if (!carried)
                continue;
            uint32_t entry = CtlFrameListAddItem(list, {0x300, page, BkContentsEntryProc, nullptr});
            FrameSendMsg(entry, BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
            last = page;
        }
        // The slot asks for the selection while it handles this message, so the answer has to be
        // current by now. If pages 2 and 5 matched, it shows page 5.
        FrameSendMsg(Child(m_frameId, CTOC_SLOT), BK_IMAGE_MSG_SET, (void*)(uintptr_t)last, nullptr);
        const BkPageInfo info = BkUtilGetPageInfo(last);
        const uint32_t   intro = Child(m_frameId, CTOC_INTRO);
        // With an item selected the intro gives way to the page's description. If the page has
        // none, the text shown before stays.
        if (selected > 0 && info.text.description)
            CtlTextMlSetCodedText(intro, info.text.description);
        else if (selected <= 0)
            CtlTextMlSetCodedText(intro, TextEncodeId(TEXT_CIPHER_INTRO));
        BkShow(Child(m_frameId, CTOC_DESC), selected > 0);
        FrameSendMsg(m_frameId, BK_PAPER_MSG_MODE, (void*)(uintptr_t)range.side, nullptr);
        if (const wchar_t* name = BkUtilGetBookName())
            CtlTextSetCodedText(Child(m_frameId, CTOC_NAME), name);
        // The texts and the list may now have other heights, so the layout has to run again.
        FrameInvalidateSize(m_frameId);
    }
};

uint32_t BkCipherTextPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCipherText>(hdr, param, result);
}
uint32_t BkCipherContentsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCipherContents>(hdr, param, result);
}

// Owns the two pieces of state the other cipher parts depend on: the roll, which knows the page on
// show and how far the sheet is open, and the selected item. The contents and text sheets share
// one place, and Animate decides which is shown. Adding and removing pages is left to the parent.
class CBkCipher : public CUiCtl {
public:
    CBkCipherRoll m_roll;
    // Id of the item chosen by a drop, or -1. It is cleared when the item moves, is dragged out to
    // a target that takes it, or when a page is taken out.
    int32_t       m_selected = -1;

    void OnCreate(void*) override {
        BkArtLoad(ITEM_BOOK_TYPE_CIPHER);
        CreateModel();
        FrameSetLayer(FrameCreate(m_frameId, 0, CIPHER_ROLLER, BkCipherRollerProc, nullptr, nullptr), 1);
        FrameSetLayer(FrameCreate(m_frameId, BK_BUTTON_STYLE_CLOSE, CIPHER_CLOSE, BkButtonProc, nullptr, nullptr), 2);
        uint32_t contents = BkPageHostCreate(m_frameId, CIPHER_CONTENTS, BkCipherContentsProc);
        // Both sheets start hidden. BK_MSG_OPEN shows the one that fits the book's state.
        FrameShow(contents, 0);
        uint32_t text = BkPageHostCreate(m_frameId, CIPHER_TEXT, BkCipherTextPageProc);
        FrameShow(text, 0);
        // Time drives the roll through OnTime, and item moves clear a stale selection. Both
        // messages are registered for explicitly.
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        FrameSetMouseFlags(m_frameId, 8, 0);
        FrameFade(m_frameId, 0, 1, CIPHER_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{512, 490});
        Answer(1);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record) {
            FrameRect          m = {0, 0, size->contentWidth, size->contentHeight};
            FrameMarginsParams half = {};
            half.inputMask = FRAME_MARGINS_FIXED_WIDTH;
            half.width = size->contentWidth / 2;
            const uint32_t model = Part(CIPHER_MODEL);
            // The model frame may not exist, and a rectangle turned inside out is not passed on
            // for placement.
            if (model && m.left <= m.right && m.bottom <= m.top)
                FramePlaceInMargins(model, PLACE_LEFT_FULL_HEIGHT, &m, &half);
        }
        // A step of 0 seconds lays out the roller, the sheet and the close button for the current
        // openness.
        Animate(0);
    }
    void OnTime(void* record) override {
        if (const FrameTimeMsg* time = (const FrameTimeMsg*)record)
            Animate(time->elapsed);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == CIPHER_CLOSE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, BK_NOTIFY_CLOSE, 0, 0);
        } else if (n->childCode == CIPHER_CONTENTS) {
            // Adding and going to a page are treated alike. The sheet is rolled up and locked
            // first, then the parent is asked to add the page, and then the text sheet is given
            // its page.
            if (n->notifyId == BK_TOC_NOTIFY_ADD || n->notifyId == BK_TOC_NOTIFY_GO_TO) {
                RollUp();
                FrameNotifyParent(m_frameId, BK_NOTIFY_ADD_PAGE, n->param, 0);
                ShowPage((uint32_t)n->param);
            } else if (n->notifyId == CIPHER_NOTIFY_SELECTED && n->param) {
                *(int32_t*)n->param = m_selected;
            } else if (n->notifyId == CIPHER_NOTIFY_DESELECT) {
                m_selected = -1;
            }
        } else if (n->childCode == CIPHER_TEXT && n->notifyId == CIPHER_TEXT_NOTIFY_TAKE_OUT) {
            // The parent is told the page while the roll still holds it; m_roll.ShowPage(0) below
            // forgets it, so these steps cannot be swapped.
            RollUp();
            FrameNotifyParent(m_frameId, BK_NOTIFY_REMOVE_PAGE, m_roll.Page(), 0);
            m_selected = -1;
            m_roll.ShowPage(0);
            RefreshContents();
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkCipher* self = static_cast<CBkCipher*>(ctl);
        *answer = 0;
        const uint32_t mask = BkContextGet()->bookDef.pageMask;
        switch (hdr->msgId) {
        case BK_MSG_OPEN:
            self->m_roll.Open(mask);
            self->Refresh();
            // On opening the right sheet is shown at once, without waiting for Animate to report a
            // change. Page 0 stands for the contents.
            BkShow(self->Part(CIPHER_TEXT), self->m_roll.Page() != 0);
            BkShow(self->Part(CIPHER_CONTENTS), self->m_roll.Page() == 0);
            return true;
        case BK_MSG_RELOAD: self->Refresh(); return true;
        case BK_MSG_REFRESH: self->RefreshContents(); return true;
        case UI_MSG_ITEM_MOVED:
            // The second word of the message is compared with the selected id. A moved item may no
            // longer be where the contents list expects it, so the selection is dropped and the
            // list rebuilt.
            if (param && (int32_t)((const uint32_t*)param)[1] == self->m_selected) {
                self->m_selected = -1;
                self->RefreshContents();
            }
            return true;
        // A drop here just selects the item and lists the pages it fits. The page is added later,
        // when the player picks an entry from that list.
        case FRAME_MSG_DROP: {
            const FrameDragTargetMsg* drop = (const FrameDragTargetMsg*)param;
            if (drop && drop->type == DRAG_ITEM && drop->data) {
                const uint32_t item = *(const uint32_t*)drop->data;
                if ((int32_t)item != self->m_selected && BkUtilFindPageOfItem(item) > 0) {
                    self->m_selected = (int32_t)item;
                    self->RefreshContents();
                }
            }
            return true;
        }
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragTargetMsg* over = (const FrameDragTargetMsg*)param;
            if (over && over->accept)
                *over->accept = self->Accepts(over->type, over->data) ? DRAG_ACCEPT : DRAG_REFUSE;
            return true;
        }
        default: return false;
        }
    }

    // Accepts an item while the cipher holds no page at all, so a filled cipher has to be emptied
    // first. The item already selected is refused, so dragging it out of the slot and letting go
    // over the cipher counts as not taken and keeps the selection.
    bool Accepts(uint32_t type, const void* data) const {
        if (type != DRAG_ITEM || !data || BkContextGet()->bookDef.pageMask != 0)
            return false;
        const uint32_t item = *(const uint32_t*)data;
        return (int32_t)item != m_selected && MissingPageOf(item) > 0;
    }

private:
    uint32_t Part(uint32_t code) const { return Child(m_frameId, code); }
    // Also the way to redraw after any change of m_selected: the contents page asks for the
    // selection anew while it handles the range. The range may exceed the book, since SetRange
    // cuts it to the page count.
    void     RefreshContents() {
        BkTocRange range = {1, 9, 1};
        FrameSendMsg(Part(CIPHER_CONTENTS), BK_PAGE_MSG_SET, &range, nullptr);
    }
    // Gives the new page to the roll and fills the matching sheet, but does not switch between the
    // sheets. That is done by BK_MSG_OPEN or Animate.
    void ShowPage(uint32_t page) {
        m_roll.ShowPage(page);
        if (page)
            FrameSendMsg(Part(CIPHER_TEXT), BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
        else
            RefreshContents();
    }
    // The book's page mask decides, not the roll: with an empty mask the roll is set back to page
    // 0, even if it still held a page.
    void Refresh() {
        if (BkContextGet()->bookDef.pageMask)
            ShowPage(m_roll.Page());
        else {
            m_roll.ShowPage(0);
            RefreshContents();
        }
    }
    void CreateModel() {
        uint32_t model = FrameCreate(m_frameId, CIPHER_MODEL_STYLES, CIPHER_MODEL, Ctl3dModelProc, nullptr, nullptr);
        // The cipher works without its model: the other users of this frame test for it before
        // use.
        if (!model)
            return;
        FrameSetLayer(model, CIPHER_MODEL_LAYER);
        Ctl3dModelSetEye(model, CIPHER_EYE);
        const Ctl3dModelLight light = {{255, 255, 255}, 0.1f, {1, -1, -1}, {255, 255, 255}, 0.75f};
        Ctl3dModelSetLight(model, light);
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(CIPHER_MODEL_FILE, 0, path);
        Ctl3dModelSetModel(model, path);
    }
    // Starts the model's sequence and the roll together and locks both sheets, so no second click
    // can arrive during the movement. Animate unlocks them when it swaps the sheets.
    void RollUp() {
        if (uint32_t model = Part(CIPHER_MODEL))
            Ctl3dModelPlaySequence(model, CIPHER_ROLL_UP_MODE, CIPHER_ROLL_UP_SEQUENCE);
        m_roll.RollUp();
        FrameSendMsg(Part(CIPHER_TEXT), CIPHER_TEXT_ENABLE, nullptr, nullptr);
        FrameEnable(Part(CIPHER_CONTENTS), 0);
    }
    void Animate(float dt) {
        // Without a context the mask counts as 0, which is the state of an empty cipher.
        const uint32_t mask = BkContextGet() ? BkContextGet()->bookDef.pageMask : 0;
        // When the roll reports true, the sheet is chosen by the mask as it is now, after the
        // parent has added or removed the page, and the controls locked by RollUp are enabled
        // again.
        if (m_roll.Animate(dt, mask)) {
            BkShow(Part(CIPHER_CONTENTS), mask == 0);
            BkShow(Part(CIPHER_TEXT), mask != 0);
            FrameSendMsg(Part(CIPHER_TEXT), CIPHER_TEXT_ENABLE, (void*)1, nullptr);
            FrameEnable(Part(CIPHER_CONTENTS), 1);
        }
        const float openness = m_roll.Openness(), w = 512, h = 490;
        // The roller appears in the last quarter of the opening. At an openness of 0.9 it is (0.9
        // - 0.75) * 4 = 0.6 of its full 128 units, so 76.8 wide; up to 0.75 its width is 0.
        const float roller = std::max(0.0f, (openness - 0.75f) * 4), rollerWidth = w * 0.25f * roller;
        const uint32_t rollerFrame = Part(CIPHER_ROLLER);
        // Hidden while less than a tenth of its width would show, which is below an openness of
        // about 0.775.
        FrameShow(rollerFrame, roller >= 0.1f);
        FrameSetRect(rollerFrame, FramePoint{w / 4, 20}, FrameSize{rollerWidth, h - 40});
        FrameSetContentOffset(rollerFrame, FramePoint{-(1 - openness) * w * 0.25f, 0});
        // The sheet unrolls during the first three quarters and then keeps its full width. An
        // openness of 0.6 gives f = 0.8 and a sheet of 0.8 * 384 = 307.2 units.
        const float f = openness <= 0.75f ? openness * 1.3333334f : 1;
        const uint32_t sheet = FrameIsShown(Part(CIPHER_CONTENTS)) ? Part(CIPHER_CONTENTS) : Part(CIPHER_TEXT);
        // The sheet starts where the roller ends, half a unit earlier so that no gap shows between
        // them.
        const float    x = w * 0.25f + rollerWidth - 0.5f;
        FrameSetRect(sheet, FramePoint{x, 20}, FrameSize{f * w * 0.75f, h - 40});
        // Shifts the content left by the part still rolled up, so the right end of the page shows
        // first. With f = 0.8 the shift is 384 * 0.2 = 76.8.
        FrameSetContentOffset(sheet, FramePoint{-w * 0.75f * (1 - f), 0});
        // The button travels with the sheet, 139 units left of its right edge. With f = 0.8 and no
        // roller that is 127.5 + 307.2 - 139 = 295.7.
        FrameMoveTo(Part(CIPHER_CLOSE), FramePoint{x + f * w * 0.75f - 139, 400});
    }
};

}  // namespace

// This procedure and the two below stand outside the unnamed namespace so that other sources can
// create these windows, while the classes stay private to this one.
uint32_t BkNoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkNote>(hdr, param, result);
}
uint32_t BkCollectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCollection>(hdr, param, result);
}
uint32_t BkCipherProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkCipher>(hdr, param, result);
}
