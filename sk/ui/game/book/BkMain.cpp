// The "Book" window: opens the item's book into the shared context, keeps
// the presentation's part as child 0, and turns the part's notifications into
// the book requests.
#include "sk/ui/game/book/BkMain.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkContext.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

constexpr uint32_t KEY_TAB = 9;
// A page taken out goes to the first free slot of any bag.
constexpr uint32_t BAG_SLOT_ANY = 0xFFFFFFFF, SLOT_ANY = 0xFFFFFFFF;
constexpr uint32_t PART_STYLE = 512;
constexpr uint32_t PREF_FLAG_CLOSE_STYLE = 69;
// Indexed by bookType, so the order has to match the ITEM_BOOK_TYPE values. BkContextOpen refuses
// types at or above ITEM_BOOK_TYPE_NONE, which keeps the index in range.
constexpr FrameProc s_bookProc[ITEM_BOOK_TYPE_NONE] = {BkBookProc, BkCipherProc, BkCollectionProc, BkNoteProc};

void (*s_soundForTest)(uint32_t) = nullptr;

class CBkMain : public CUiCtl {
public:
    void OnCreate(void*) override {
        // Comes first because the handlers below read the context without a null check.
        BkContextCreate();
        for (uint32_t msg : {UI_MSG_ITEM_PLACED, UI_MSG_ITEM_MOVED, UI_MSG_BOOK_CLOSE, UI_MSG_ITEM_UPDATED,
                             UI_MSG_PREF_FLAG_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        UiCtlDlgApplyCloseStyle(m_frameId, true, true);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    void OnDestroy() override {
        BkArtRelease();
        BkContextDestroy();
    }
    void OnKeyDown(void* record) override {
        const FrameKeyMsg* key = (const FrameKeyMsg*)record;
        if (key && key->key == KEY_TAB) {
            FrameClose(m_frameId);
            Answer(1);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // The part fills the whole content area; before the first open there is none to resize.
        if (uint32_t part = Part(); part && size)
            FrameSetRect(part, FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        uint32_t               part = Part();
        // Without a part the request is left unanswered.
        if (m && m->wanted && part) {
            *m->wanted = FrameMeasureSize(part, FrameSize{m->width, m->height});
            Answer(1);
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != BK_MAIN_CHILD_PART)
            return;
        BkContext* context = BkContextGet();
        switch (n->notifyId) {
        case BK_NOTIFY_CLOSE: FrameClose(m_frameId); break;
        case BK_NOTIFY_ACTION: ItemCliBookAction(context->itemId); break;
        case BK_NOTIFY_REMOVE_PAGE:
            // Page indices run one above slots, so page 5 removes slot 4. PageInBook has to pass
            // first, or the contents' index 0 would wrap.
            if (PageInBook((uint32_t)n->param))
                ItemCliBookRemovePage(context->itemId, (uint32_t)n->param - 1, BAG_SLOT_ANY, SLOT_ANY);
            break;
        case BK_NOTIFY_ADD_PAGE:
            // The item lookup runs first: a page that no inventory item fills ends here without a
            // request or a log line.
            if (uint32_t pageItem = BkUtilFindItemOfPage((uint32_t)n->param); pageItem && PageInBook((uint32_t)n->param))
                ItemCliBookAddPage(context->itemId, pageItem, (uint32_t)n->param - 1);
            break;
        default: break;
        }
    }

    // Messages listed here count as handled even when their record is null; other ids return false
    // to the caller.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkMain* self = static_cast<CBkMain*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case BK_MAIN_MSG_OPEN:
            if (param)
                self->Open(((const BkMainOpenMsg*)param)->item, true, ((const BkMainOpenMsg*)param)->soundFileId);
            return true;
        case UI_MSG_ITEM_PLACED: self->SendPart(BK_MSG_REFRESH, nullptr); return true;
        case UI_MSG_ITEM_MOVED:
            // The second word of the record is the moved item. The open book's own move closes the
            // window; any other move may change which pages can be filled, so the part refreshes.
            if (param && ((const uint32_t*)param)[1] == BkContextGet()->itemId)
                FrameClose(self->m_frameId);
            else
                self->SendPart(BK_MSG_REFRESH, nullptr);
            return true;
        case UI_MSG_BOOK_CLOSE:
            // A nonzero first word is a sound to play before closing.
            if (param && *(const uint32_t*)param)
                BkPlaySound(*(const uint32_t*)param);
            FrameClose(self->m_frameId);
            return true;
        case UI_MSG_ITEM_UPDATED:
            // With toggle false BkContextOpen cannot answer BK_OPEN_CLOSE, so an update is not
            // mistaken for a second open, and sound 0 keeps it silent.
            if (param && *(const uint32_t*)param == BkContextGet()->itemId)
                self->Open(*(const uint32_t*)param, false, 0);
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == PREF_FLAG_CLOSE_STYLE)
                UiCtlDlgApplyCloseStyle(self->m_frameId, true, true);
            return true;
        default: return false;
        }
    }

private:
    uint32_t Part() const { return FrameGetChild(m_frameId, BK_MAIN_CHILD_PART); }
    void     SendPart(uint32_t msg, void* param) {
        if (uint32_t part = Part())
            FrameSendMsg(part, msg, param, nullptr);
    }
    // A request names a page of the open book, never its contents.
    static bool PageInBook(uint32_t page) {
        const BkContext* context = BkContextGet();
        if (page == BK_PAGE_INDEX_TOC || page >= context->bookDef.pageCount) {
            LogMsg(2, "Book: page %u is no page of book %u", page, context->book);
            return false;
        }
        return true;
    }

    // toggle: the server opened the item (a second open closes the book);
    // else the item changed and its mask is re-read.
    void Open(uint32_t item, bool toggle, uint32_t sound) {
        BkContext*         context = BkContextGet();
        const BkOpenResult result = BkContextOpen(context, item, toggle);
        if (result == BK_OPEN_REFUSED) {
            // A first open that is refused leaves nothing to show, so the window closes; with a
            // part in place the previous book stays.
            if (!Part())
                FrameClose(m_frameId);
            return;
        }
        if (result == BK_OPEN_CLOSE) {
            FrameClose(m_frameId);
            return;
        }
        // Reached only once the open is accepted, so refused and closing opens play nothing.
        if (sound)
            BkPlaySound(sound);
        const FrameProc proc = s_bookProc[context->bookDef.bookType];
        uint32_t        part = Part();
        // The decision rests on the class of the live child, so BK_OPEN_NEW_PART and
        // BK_OPEN_SAME_PART take the same path here.
        if (part && !FrameHasClass(part, proc)) {
            FrameDestroy(part);
            // Zero makes the block below create the replacement.
            part = 0;
        }
        if (!part) {
            part = FrameCreate(m_frameId, PART_STYLE, BK_MAIN_CHILD_PART, proc, nullptr, nullptr);
            FrameInvalidateSize(m_frameId);
        }
        // Parts are created without parameters; this message tells new and kept ones alike that
        // the context has changed.
        if (part)
            FrameSendMsg(part, toggle ? BK_MSG_OPEN : BK_MSG_RELOAD, nullptr, nullptr);
    }
};

}  // namespace

void BkSetSoundProcForTest(void (*play)(uint32_t fileId)) { s_soundForTest = play; }

void BkPlaySound(uint32_t fileId) {
    // A hook set by BkSetSoundProcForTest replaces the real playback entirely.
    if (s_soundForTest)
        s_soundForTest(fileId);
    else
        UiSoundPlayFile(fileId, 0);
}

uint32_t BkMainProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkMain>(hdr, param, result);
}
