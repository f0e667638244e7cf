// The pages of a book: the page host inside a sheet, the paper, the left and
// right page of a bound book's spread, the two halves of its contents with
// their entries, the note's page and the page picture.
#include "sk/ui/game/book/BkPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/composite/Composite.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPlace.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkContext.h"

#include <algorithm>

namespace {

constexpr uint32_t PLACE_TOP_ROW = 304, PLACE_TOP_CENTRED = 274, PLACE_FILL = 96, PLACE_CENTRED = 2,
                   PLACE_FROM_TOP = 48, PLACE_BOTTOM_CENTRED_ROW = 259, PLACE_BOTTOM_CENTRED = 3,
                   PLACE_TOP_LEFT = 276, PLACE_LEFT_COLUMN = 148, PLACE_AT_TOP_LEFT = 20;
constexpr float    ADD_GAP = 10;
constexpr uint32_t BUTTON_STYLES = 0x20100, DIVIDER_STYLES = 0x1100;
constexpr uint32_t TEXT_TAKE_OUT = 69950, TEXT_ACTION = 31437, TEXT_MISSING = 69949, TEXT_ADD = 69948,
                   TEXT_CONTENTS = 71972;
constexpr uint32_t IMAGE_TEXTURE_FLAGS = 48, IMAGE_TEXTURE_FLAGS_DIMMED = 112, TEXTURE_OP = 7, LAYER_FLAGS = 402;

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

}  // namespace

// --- Shared helpers -----------------------------------------------------------------------

uint32_t BkTextCreate(uint32_t parent, uint32_t code, FrameProc textProc, const wchar_t* coded, uint32_t styles) {
    return FrameCreate(parent, styles, code, textProc, coded, nullptr);
}

uint32_t BkMarkupCreate(uint32_t parent, uint32_t code, uint32_t styles) {
    return FrameCreate(parent, styles, code, BkMarkupProc, nullptr, nullptr);
}

uint32_t BkViewCreate(uint32_t parent, uint32_t code, FrameProc pageProc, uint32_t styles) {
    // The view's page is made from pageProc; callers reach it later through CtlViewGetPage, not by
    // the view's own id.
    const CtlViewChild page = {0, pageProc, nullptr};
    return FrameCreate(parent, styles, code, BkViewProc, &page, nullptr);
}

uint32_t BkMarkupViewCreate(uint32_t parent, uint32_t code) {
    return BkViewCreate(parent, code, BkMarkupProc);
}

// Returns true only when visibility changed, not when the text did. Null text hides the view and
// leaves the old text in it.
bool BkMarkupViewShow(uint32_t view, const wchar_t* coded) {
    if (coded && view)
        CtlTextMlSetCodedText(CtlViewGetPage(view), coded);
    return BkShow(view, coded != nullptr);
}

bool BkShow(uint32_t child, bool shown) {
    // A missing child and an unchanged state both report false, so callers can collect the results
    // to decide whether a new layout is needed.
    if (!child || (FrameIsShown(child) != 0) == shown)
        return false;
    FrameShow(child, shown);
    return true;
}

bool BkShowText(uint32_t child, const wchar_t* coded, bool markup) {
    if (!child)
        return false;
    // The markup flag has to match how the child was created, because the two kinds take their
    // text through different calls. Null text skips the setter and only hides the child.
    if (coded) {
        if (markup)
            CtlTextMlSetCodedText(child, coded);
        else
            CtlTextSetCodedText(child, coded);
    }
    return BkShow(child, coded != nullptr);
}

void BkWantSize(void* measureRecord, FrameSize size) {
    const FrameMeasureMsg* m = (const FrameMeasureMsg*)measureRecord;
    if (m && m->wanted)
        *m->wanted = size;
}

void BkPlace(uint32_t child, uint32_t flags, FrameRect* margins) {
    // Hidden children take no room, as margins stays untouched for them. UiPlaceInMargins receives
    // it by pointer, so the order of BkPlace calls shapes the layout.
    if (child && FrameIsShown(child))
        UiPlaceInMargins(child, flags, margins);
}

// --- Page host ----------------------------------------------------------------------------

namespace {

// Holds one replaceable page as child 0 and stands between it and the parent: notifications go up
// and class messages go down through it, so the parent can keep one host id while pages change.
class CBkPageHost : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetContentOffset(m_frameId, FramePoint{0, 0});
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Ids below FRAME_NOTIFY_EX stop here; the rest go up with their param and data unchanged.
        if (n && n->childCode == 0 && n->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(m_frameId, n->notifyId, n->param, n->data);
    }
    void OnSize(void*) override {
        // Half of the 512 x 450 book, whatever size the host itself is given.
        if (uint32_t page = Child(m_frameId, 0))
            FrameSetRect(page, FramePoint{0, 0}, FrameSize{256, 450});
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{256, 450});
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        // Messages from FRAME_MSG_EX up to, but not including, FRAME_MSG_UI belong to the page.
        // The host's own set message is let through even if it lies above that range.
        if (hdr->msgId < FRAME_MSG_EX || (hdr->msgId >= FRAME_MSG_UI && hdr->msgId != BK_HOST_MSG_SET))
            return false;
        *answer = 0;
        if (hdr->msgId == BK_HOST_MSG_SET) {
            const BkHostSet* set = (const BkHostSet*)param;
            // The old page goes first because the new one takes the same child code 0. A null
            // record therefore just empties the host.
            if (uint32_t old = Child(ctl->m_frameId, 0))
                FrameDestroy(old);
            if (set)
                FrameCreate(ctl->m_frameId, set->styles, 0, set->proc, set->param, nullptr);
            return true;
        }
        // With no page the message still counts as handled, with answer 0.
        if (uint32_t page = Child(ctl->m_frameId, 0))
            *answer = FrameSendMsg(page, hdr->msgId, param, result);
        return true;
    }
};

}  // namespace

uint32_t BkPageHostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkPageHost>(hdr, param, result);
}

// Works in two steps: the host is created empty, then told its page. The styles argument applies
// to the host frame, not to the page inside it.
uint32_t BkPageHostCreate(uint32_t parent, uint32_t code, FrameProc proc, uint32_t styles) {
    uint32_t host = FrameCreate(parent, styles, code, BkPageHostProc, nullptr, nullptr);
    if (host) {
        BkHostSet set = {0, proc, nullptr};
        FrameSendMsg(host, BK_HOST_MSG_SET, &set, nullptr);
    }
    return host;
}

// The id holds only until the next BK_HOST_MSG_SET, which destroys the page; ask again rather than
// storing it.
uint32_t BkHostedPage(uint32_t host) { return host ? Child(host, 0) : 0; }

// --- Paper --------------------------------------------------------------------------------

void CBkPaper::OnPaint(void* record) {
    const FramePaintMsg* paint = (const FramePaintMsg*)record;
    const BkContext*     context = BkContextGet();
    if (!paint || !context || m_mode == BK_PAPER_NONE)
        return;
    // The first match wins: a cipher book uses its own paper on both sides, a mode other than
    // BK_PAPER_LEFT counts as right, and only a left page looks at m_bare.
    uint32_t art = context->bookDef.bookType == ITEM_BOOK_TYPE_CIPHER ? BK_ART_CIPHER_PAPER
                   : m_mode != BK_PAPER_LEFT                          ? BK_ART_RIGHT
                   : m_bare                                           ? BK_ART_LEFT_BARE
                                                                      : BK_ART_LEFT_PICTURE;
    const FrameArtDims dims = BkArtGetSize(art);
    // The fractions select a 256 x 450 area of the art: art of 512 x 512 would give 0.5 and about
    // 0.88.
    BkArtDraw(m_frameId, art, paint->frame, 256.0f / dims.x, 450.0f / dims.y, 0);
    // Drawn after the paper so that the corners lie on top of it.
    PaintOver(paint->frame);
}

// Left and right paper swap their first and third insets, 20 and 8. Both add up to 28, so the two
// pages of a spread keep equal room.
void CBkPaper::OnQueryRect(float* insets) {
    const BkContext* context = BkContextGet();
    if (context && context->bookDef.bookType == ITEM_BOOK_TYPE_CIPHER)
        UiSetInsets(insets, 8, 12, 16, 24);
    else if (m_mode != BK_PAPER_LEFT)
        UiSetInsets(insets, 8, 20, 20, 24);
    else
        UiSetInsets(insets, 20, 12, 8, 24);
    Answer(1);
}

void CBkPaper::OnSize(void* record) {
    if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
        Layout(FrameRect{0, 0, size->contentWidth, size->contentHeight});
}

// Wanted() supplies the size; the message is answered even when the record has no place for it.
void CBkPaper::OnMeasure(void* record) {
    const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
    if (m && m->wanted)
        *m->wanted = Wanted();
    Answer(1);
}

// Both messages carry their value in the pointer itself, not behind it. One body serves m_bare and
// m_mode, and an unchanged value leaves the content alone.
bool CBkPaper::PaperMsg(const FrameMsgHdr* hdr, void* param) {
    if (hdr->msgId != BK_PAPER_MSG_BARE && hdr->msgId != BK_PAPER_MSG_MODE)
        return false;
    uint32_t& field = hdr->msgId == BK_PAPER_MSG_BARE ? m_bare : m_mode;
    if (field != (uint32_t)(uintptr_t)param) {
        field = (uint32_t)(uintptr_t)param;
        FrameClearContent(m_frameId);
    }
    return true;
}

// Paper messages are tried first. The set message takes a pointer to a BkTocRange, and a null one
// is handled without effect.
bool CBkListPage::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
    CBkListPage* self = static_cast<CBkListPage*>(ctl);
    *answer = 0;
    if (self->PaperMsg(hdr, param))
        return true;
    if (hdr->msgId != BK_PAGE_MSG_SET)
        return false;
    if (param)
        self->SetRange(*(const BkTocRange*)param);
    return true;
}

// The list wraps an entry's notification in a CtlFrameListNotify that adds the entry's item code.
// CBkContents uses the page index as that code, so a click on the title of page 7 leaves here as
// BK_TOC_NOTIFY_GO_TO with 7.
void CBkListPage::OnNotify(const FrameNotifyMsg* n) {
    if (!n || n->childCode != m_listCode || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
        return;
    const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
    if (item->notifyId == BK_TOC_NOTIFY_ADD || item->notifyId == BK_TOC_NOTIFY_GO_TO)
        FrameNotifyParent(m_frameId, item->notifyId, item->itemCode, 0);
}

// m_listCode names the view, while the returned id is the list inside it. Notifications are
// matched against the view's code, but entries are added to the list.
uint32_t CBkListPage::CreateList() {
    uint32_t view = BkViewCreate(m_frameId, m_listCode, CtlFrameListProc);
    FrameSetMouseFlags(view, 0, ~0u);
    FrameSetMouseFlags(List(), 0, ~0u);
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    return List();
}

uint32_t CBkListPage::List() const {
    const uint32_t view = Child(m_frameId, m_listCode);
    return view ? CtlViewGetPage(view) : 0;
}

// --- Page picture -------------------------------------------------------------------------

namespace {

// Shows one page picture in an image child and reports the picture's own size when measured, so
// the layout chosen in Set decides how much room it takes.
class CBkPageImage : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 896, 0, CtlImgProc, nullptr, nullptr);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t img = Child(m_frameId, 0); img && size)
            FrameSetRect(img, FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = m_size;
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != BK_IMAGE_MSG_SET)
            return false;
        if (param)
            static_cast<CBkPageImage*>(ctl)->Set(*(const BkPageImage*)param);
        *answer = 0;
        return true;
    }
    FrameSize m_size = {0, 0};
    BkPageImage m_image = {2, 0, 2, 0};

private:
    void Set(const BkPageImage& image) {
        m_image = image;
        CtlImgImage img = {};
        HGrTexture  texture = nullptr;
        // The archive flag chooses the loader: a path built from the file id, or the composite
        // texture of that id. A file id of 0 loads nothing and texture stays null.
        if (image.fileId && image.archive) {
            wchar_t path[FILE_ID_MAX_PATH];
            EmbedArchiveFileId(image.fileId, 0, path);
            texture = GrTextureLoad(path, image.dimmed ? IMAGE_TEXTURE_FLAGS_DIMMED : IMAGE_TEXTURE_FLAGS);
        } else if (image.fileId) {
            texture = CompositeLoadUiTextureById(image.fileId);
        }
        // Dimming changes the texture before the material is built on it, and goes together with
        // the separate load flags above.
        if (texture && image.dimmed)
            GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
        if (texture)
            img.material = GrMaterialCreate(1, &texture, &TEXTURE_OP, &LAYER_FLAGS, nullptr, nullptr,
                                            FRAME_MODEL_MATERIAL_FLAGS, 0);
        // The scales cut the drawn area out of the texture: for one of 256 x 512, 0.9375 gives 240
        // and 0.64453125 gives 330. Another layout leaves the art size at 0, which OnMeasure then
        // reports.
        if (image.layout == BK_IMAGE_ICON)
            img.texScale[0] = img.texScale[1] = 1, img.artSize[0] = img.artSize[1] = 64;
        else if (image.layout == BK_IMAGE_PAGE)
            img.texScale[0] = 0.9375f, img.texScale[1] = 0.64453125f, img.artSize[0] = 240, img.artSize[1] = 330;
        m_size = {img.artSize[0], img.artSize[1]};
        // Runs even without a texture, so a failed load replaces the previous picture with an
        // empty image.
        if (uint32_t child = Child(m_frameId, 0))
            CtlImgSetImage(child, img);
        // Both handles are local to this call, and null when nothing loaded. They are closed only
        // after the control has been given the image.
        HandleCloseSafe(img.material);
        HandleCloseSafe(texture);
    }
};

}  // namespace

uint32_t BkPageImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkPageImage>(hdr, param, result);
}

// --- Left page ----------------------------------------------------------------------------

namespace {

// Child codes of the left page; Layout, SetPage and OnNotify find their frames by them.
enum : uint32_t { LEFT_TAKE_OUT, LEFT_ACTION, LEFT_DIVIDER, LEFT_PICTURE, LEFT_NAME };

// The left side of a spread, with the picture and the buttons that act on the page or the whole
// book. SetPage derives all of it from the context again on each BK_PAGE_MSG_SET, so nothing but
// the page index and the paper state is kept.
class CBkLeftPage : public CBkPaper {
public:
    int32_t m_page = -1;

    void OnCreate(void*) override {
        FrameCreate(m_frameId, BUTTON_STYLES, LEFT_TAKE_OUT, UiCtlBtnProc, TextEncodeId(TEXT_TAKE_OUT), nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, LEFT_ACTION, UiCtlBtnProc, TextEncodeId(TEXT_ACTION), nullptr);
        FrameCreate(m_frameId, 0x300, LEFT_PICTURE, BkPageImageProc, nullptr, nullptr);
        BkTextCreate(m_frameId, LEFT_NAME, BkTextProc, nullptr);
        FrameCreate(m_frameId, 4352, LEFT_DIVIDER, UiCtlSeparatorProc, nullptr, nullptr);
        // Sent to the page itself; it ends in PaperMsg, whose stored mode makes OnPaint choose
        // left paper.
        FrameSendMsg(m_frameId, BK_PAPER_MSG_MODE, (void*)(uintptr_t)BK_PAPER_LEFT, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkLeftPage* self = static_cast<CBkLeftPage*>(ctl);
        *answer = 0;
        if (self->PaperMsg(hdr, param))
            return true;
        if (hdr->msgId != BK_PAGE_MSG_SET)
            return false;
        // The page index travels in the pointer value, so a null param means page 0 and is not an
        // error.
        self->SetPage((uint32_t)(uintptr_t)param);
        return true;
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Neither notification names a page, so the receiver has to know which one is open.
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (n->childCode == LEFT_TAKE_OUT)
            FrameNotifyParent(m_frameId, BK_PAGE_NOTIFY_TAKE_OUT, 0, 0);
        else if (n->childCode == LEFT_ACTION)
            FrameNotifyParent(m_frameId, BK_PAGE_NOTIFY_ACTION, 0, 0);
    }
    void PaintOver(const FrameRect& r) override { BkArtDrawCorner(m_frameId, true, r); }
    void Layout(FrameRect m) override {
        // Placed from the edges inwards: name and divider at the top, then the buttons at the
        // bottom, and the picture centred in what remains.
        BkPlace(Child(m_frameId, LEFT_NAME), PLACE_TOP_ROW, &m);
        BkPlace(Child(m_frameId, LEFT_DIVIDER), PLACE_TOP_ROW, &m);
        BkPlace(Child(m_frameId, LEFT_ACTION), PLACE_BOTTOM_CENTRED_ROW, &m);
        BkPlace(Child(m_frameId, LEFT_TAKE_OUT), PLACE_BOTTOM_CENTRED_ROW, &m);
        BkPlace(Child(m_frameId, LEFT_PICTURE), PLACE_CENTRED, &m);
    }

private:
    void SetPage(uint32_t page) {
        m_page = (int32_t)page;
        const BkPageInfo info = BkUtilGetPageInfo(page);
        const BkContext* context = BkContextGet();
        if (const wchar_t* name = BkUtilGetBookName())
            CtlTextSetCodedText(Child(m_frameId, LEFT_NAME), name);
        // The hasDef test matters for page 0: its present field is the page count, yet it has no
        // definition, so neither a picture nor the take-out button appears.
        const bool picture = info.present && info.hasDef && info.pageDef.fileId;
        if (picture) {
            // ITEM_BOOK_PAGE_COMPOSITE clears the archive flag, which sends the image to the
            // composite loader.
            BkPageImage image = {!(info.pageDef.flags & ITEM_BOOK_PAGE_COMPOSITE), info.pageDef.fileId,
                                 (info.pageDef.flags & ITEM_BOOK_PAGE_ICON) ? BK_IMAGE_ICON : BK_IMAGE_PAGE, 0};
            FrameSendMsg(Child(m_frameId, LEFT_PICTURE), BK_IMAGE_MSG_SET, &image, nullptr);
        }
        bool changed = BkShow(Child(m_frameId, LEFT_PICTURE), picture);
        // Bare paper and paper for a picture are different art, so the paper has to follow the
        // picture's visibility.
        FrameSendMsg(m_frameId, BK_PAPER_MSG_BARE, (void*)(uintptr_t)(picture ? 0 : 1), nullptr);
        // Unlike ||, the |= still evaluates its right side after an earlier change, so each child
        // is updated.
        changed |= BkShow(Child(m_frameId, LEFT_TAKE_OUT),
                          info.present && info.hasDef && (info.pageDef.flags & ITEM_BOOK_PAGE_REMOVABLE));
        const uint32_t action = Child(m_frameId, LEFT_ACTION);
        changed |= BkShow(action, context && (context->bookDef.flags & ITEM_BOOK_FLAG_ACTION));
        // Visibility comes from the book's flags, but the button works only while MissionCliGetMap
        // returns 0. That is read here alone, so a later change shows at the next SetPage.
        FrameEnable(action, MissionCliGetMap() == 0);
        if (changed)
            FrameInvalidateSize(m_frameId);
    }
};

}  // namespace

uint32_t BkLeftPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkLeftPage>(hdr, param, result);
}

// --- Right page ---------------------------------------------------------------------------

namespace {

enum : uint32_t { RIGHT_ADD, RIGHT_DIVIDER, RIGHT_EMPTY_PICTURE, RIGHT_BODY, RIGHT_ADD_TEXT, RIGHT_TITLE,
                  RIGHT_MISSING, RIGHT_NUMBER };

// The picture of a missing page: the first 101 x 103 texels of art 5.
class CBkEmptyPicture : public CUiCtl {
public:
    void OnPaint(void* record) override {
        if (const FramePaintMsg* paint = (const FramePaintMsg*)record)
            BkArtDraw(m_frameId, BK_ART_EMPTY_PAGE, paint->frame, 101.0f / 128, 103.0f / 128, 0);
    }
    void OnMeasure(void* record) override {
        BkWantSize(record, FrameSize{101, 103});
        Answer(1);
    }
};
uint32_t BkEmptyPictureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkEmptyPicture>(hdr, param, result);
}

// The right side of a spread has two faces. A held page shows title, divider and body; a missing
// one shows the empty picture, a message and, if the inventory can fill it, the add button.
// m_missing selects the face, and the page number appears on both.
class CBkRightPage : public CBkPaper {
public:
    int32_t m_page = -1;
    bool    m_missing = false;

    void OnCreate(void*) override {
        BkMarkupViewCreate(m_frameId, RIGHT_BODY);
        BkTextCreate(m_frameId, RIGHT_TITLE, BkTextProc, nullptr);
        FrameCreate(m_frameId, DIVIDER_STYLES, RIGHT_DIVIDER, UiCtlSeparatorProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x300, RIGHT_EMPTY_PICTURE, BkEmptyPictureProc, nullptr, nullptr);
        BkTextCreate(m_frameId, RIGHT_MISSING, BkTextProc, TextEncodeId(TEXT_MISSING));
        uint32_t add = FrameCreate(m_frameId, 0x300, RIGHT_ADD, BkStateButtonProc, nullptr, nullptr);
        FrameSendMsg(add, BK_STATE_MSG_SET_KIND, (void*)(uintptr_t)BK_STATE_KIND_ADD, nullptr);
        BkTextCreate(m_frameId, RIGHT_ADD_TEXT, BkTextProc, TextEncodeId(TEXT_ADD));
        BkTextCreate(m_frameId, RIGHT_NUMBER, BkHeadingProc, nullptr);
        FrameSendMsg(m_frameId, BK_PAPER_MSG_MODE, (void*)(uintptr_t)BK_PAPER_RIGHT, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkRightPage* self = static_cast<CBkRightPage*>(ctl);
        *answer = 0;
        // BK_PAPER_MSG_BARE means a missing page here. It has to be caught before PaperMsg, which
        // would store it in m_bare and report it handled.
        if (hdr->msgId == BK_PAPER_MSG_BARE) {
            self->SetMissing(param != nullptr);
            return true;
        }
        if (self->PaperMsg(hdr, param))
            return true;
        if (hdr->msgId != BK_PAGE_MSG_SET)
            return false;
        self->SetPage((uint32_t)(uintptr_t)param);
        return true;
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Unlike the left page's notifications, this one carries the page index.
        if (n && n->childCode == RIGHT_ADD && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, BK_PAGE_NOTIFY_ADD, (uintptr_t)m_page, 0);
    }
    void PaintOver(const FrameRect& r) override {
        const BkContext* context = BkContextGet();
        // The last page has nothing to turn to: with 6 pages, counting the contents, page 5 gives
        // 5 + 1 = 6 and no corner is drawn.
        if (context && (uint32_t)(m_page + 1) != context->bookDef.pageCount)
            BkArtDrawCorner(m_frameId, false, r);
    }
    void Layout(FrameRect m) override {
        const float font = FrameGetFontHeight(m_frameId);
        if (!m_missing) {
            BkPlace(Child(m_frameId, RIGHT_TITLE), PLACE_TOP_ROW, &m);
            BkPlace(Child(m_frameId, RIGHT_DIVIDER), PLACE_TOP_ROW, &m);
            // Lengths run upward, so lowering top and raising bottom both shrink the room left for
            // the body, which is placed last.
            m.top -= font / 2;
            BkPlace(Child(m_frameId, RIGHT_NUMBER), PLACE_BOTTOM_CENTRED, &m);
            m.bottom += 32;
            BkPlace(Child(m_frameId, RIGHT_BODY), PLACE_FROM_TOP, &m);
            return;
        }
        BkPlace(Child(m_frameId, RIGHT_NUMBER), PLACE_BOTTOM_CENTRED, &m);
        // Fixed steps down from the top: 100 above the picture, then 20 above the text and 20
        // above the button pair.
        m.top -= 100;
        BkPlace(Child(m_frameId, RIGHT_EMPTY_PICTURE), PLACE_TOP_CENTRED, &m);
        m.top -= 20;
        BkPlace(Child(m_frameId, RIGHT_MISSING), PLACE_TOP_CENTRED, &m);
        m.top -= 20;
        LayoutAdd(m);
    }
    // The add button and its text side by side under the missing text,
    // centred as a pair with 10 between them, the text centred on the button.
    void LayoutAdd(const FrameRect& m) {
        const uint32_t add = Child(m_frameId, RIGHT_ADD), text = Child(m_frameId, RIGHT_ADD_TEXT);
        // SetMissing shows and hides the two together, so if either is hidden there is no pair to
        // place.
        if (!add || !text || !FrameIsShown(add) || !FrameIsShown(text))
            return;
        const float     width = std::max(0.0f, m.right - m.left);
        // The label may use what the button and gap leave; the clamps stop a narrow page from
        // yielding negative sizes. With a width of 220, a button of 30 and a label of 80, the pair
        // starts (220 - 30 - 10 - 80) / 2 = 50 from the left.
        const FrameSize button = FrameMeasureSize(add, {width, m.top - m.bottom});
        const FrameSize label = FrameMeasureSize(text, {std::max(0.0f, width - button.width - ADD_GAP), m.top - m.bottom});
        const float     left = m.left + std::max(0.0f, (width - button.width - ADD_GAP - label.width) / 2);
        FrameRect       row = {left, m.bottom, m.right, m.top};
        BkPlace(add, PLACE_LEFT_COLUMN, &row);
        // A button 32 high under a top of 200 has its middle at 184, so a label 16 high spans 176
        // to 192.
        const float     middle = m.top - button.height / 2;
        row = {left + button.width + ADD_GAP, middle - label.height / 2, m.right, middle + label.height / 2};
        BkPlace(text, PLACE_AT_TOP_LEFT, &row);
    }

private:
    void SetPage(uint32_t page) {
        // Taken before m_page is overwritten. Setting the same page again keeps the reader's
        // scroll position; a different page starts at its beginning.
        const bool changed = m_page != (int32_t)page;
        m_page = (int32_t)page;
        const BkPageInfo info = BkUtilGetPageInfo(page);
        const uint32_t   body = Child(m_frameId, RIGHT_BODY);
        BkMarkupViewShow(body, info.text.body);
        if (changed)
            CtlViewSetVertScrollPos(body, CtlViewGetVertScroll(body).min);
        CtlTextSetCodedText(Child(m_frameId, RIGHT_NUMBER), TextEncode(4, {TextParam(TEXT_PARAM_NUM1, page)}));
        BkShowText(Child(m_frameId, RIGHT_TITLE), BkUtilGetPageTitle(info));
        // Has to come last: it ends in SetMissing, which reads the new m_page and has the final
        // say over the title and body shown above.
        FrameSendMsg(m_frameId, BK_PAPER_MSG_BARE, (void*)(uintptr_t)(info.present ? 0 : 1), nullptr);
    }
    void SetMissing(bool missing) {
        m_missing = missing;
        // The inventory is searched only for a missing page, so a held page never offers the add
        // button.
        const bool fillable = missing && BkUtilFindItemOfPage((uint32_t)m_page) != 0;
        BkShow(Child(m_frameId, RIGHT_ADD), fillable);
        BkShow(Child(m_frameId, RIGHT_ADD_TEXT), fillable);
        BkShow(Child(m_frameId, RIGHT_MISSING), missing);
        BkShow(Child(m_frameId, RIGHT_EMPTY_PICTURE), missing);
        BkShow(Child(m_frameId, RIGHT_DIVIDER), !missing);
        const BkPageInfo info = BkUtilGetPageInfo((uint32_t)m_page);
        // A held page can still lack a body or title; those stay hidden rather than showing the
        // previous page's text.
        BkShow(Child(m_frameId, RIGHT_BODY), !missing && info.text.body);
        BkShow(Child(m_frameId, RIGHT_TITLE), !missing && BkUtilGetPageTitle(info));
        // Requested on each call, not only when a child's visibility changed, so new text also
        // gets a fresh layout.
        FrameInvalidateSize(m_frameId);
    }
};

}  // namespace

uint32_t BkRightPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkRightPage>(hdr, param, result);
}

// --- Contents -----------------------------------------------------------------------------

namespace {

enum : uint32_t { TOC_DIVIDER, TOC_COVER, TOC_LIST, TOC_TITLE, TOC_NAME };
enum : uint32_t { ENTRY_STATE, ENTRY_TITLE, ENTRY_LEADER, ENTRY_NUMBER };

// One half of the contents spread. A half with entries lists its pages; an empty half shows the
// cover and the book title instead, where the book has them. After SetRange the list never shares
// the half with the cover or title, so Layout can handle both cases in one pass.
class CBkContents : public CBkListPage {
public:
    CBkContents() : CBkListPage(TOC_LIST) {}
    uint32_t m_side = 0;
    // True until SetRange has given this half some pages.
    bool     m_empty = true;

    void OnCreate(void*) override {
        BkTextCreate(m_frameId, TOC_TITLE, BkTextProc, nullptr, 0x24300);
        FrameCreate(m_frameId, 0x300, TOC_COVER, BkPageImageProc, nullptr, nullptr);
        BkTextCreate(m_frameId, TOC_NAME, BkHeadingProc, TextEncodeId(TEXT_CONTENTS));
        FrameCreate(m_frameId, DIVIDER_STYLES, TOC_DIVIDER, UiCtlSeparatorProc, nullptr, nullptr);
        CreateList();
    }
    void PaintOver(const FrameRect& r) override {
        // Side 1 is the right half; the left half of the contents has no earlier page to turn to.
        if (m_side == 1)
            BkArtDrawCorner(m_frameId, false, r);
    }
    void Layout(FrameRect m) override {
        const float font = FrameGetFontHeight(m_frameId);
        BkPlace(Child(m_frameId, TOC_NAME), PLACE_TOP_ROW, &m);
        BkPlace(Child(m_frameId, TOC_DIVIDER), PLACE_TOP_ROW, &m);
        m.top -= font / 2;
        if (FrameIsShown(Child(m_frameId, TOC_LIST))) {
            m.bottom += 32;
            BkPlace(Child(m_frameId, TOC_LIST), PLACE_FROM_TOP, &m);
        }
        if (FrameIsShown(Child(m_frameId, TOC_COVER))) {
            BkPlace(Child(m_frameId, TOC_COVER), PLACE_TOP_CENTRED, &m);
            m.top -= font / 2;
        }
        BkPlace(Child(m_frameId, TOC_TITLE), PLACE_FROM_TOP, &m);
    }

    void SetRange(const BkTocRange& range) override {
        const BkContext* context = BkContextGet();
        ASSERT(range.first <= range.term);
        // The range is half open: first 1 and term 6 lists pages 1 to 5, and equal ends make an
        // empty half.
        m_empty = range.first >= range.term;
        m_side = range.side;
        // The side number doubles as the paper mode, so its values have to agree with the BK_PAPER
        // ones.
        FrameSendMsg(m_frameId, BK_PAPER_MSG_MODE, (void*)(uintptr_t)range.side, nullptr);
        bool           changed = false;
        const uint32_t cover = Child(m_frameId, TOC_COVER);
        const bool     showCover = m_empty && context && context->bookDef.coverFileId;
        if (showCover) {
            BkPageImage image = {1, context->bookDef.coverFileId, BK_IMAGE_PAGE, 0};
            FrameSendMsg(cover, BK_IMAGE_MSG_SET, &image, nullptr);
        }
        changed |= BkShow(cover, showCover);
        const uint32_t list = List();
        // Emptying the list first lets SetRange run again without doubling the entries.
        CtlFrameListClear(list);
        for (uint32_t page = range.first; page < range.term; ++page) {
            // The page index serves as the item code, which CBkListPage::OnNotify later reads back
            // as the clicked page.
            uint32_t entry = CtlFrameListAddItem(list, {0x300, page, BkContentsEntryProc, nullptr});
            FrameSendMsg(entry, BK_PAGE_MSG_SET, (void*)(uintptr_t)page, nullptr);
        }
        changed |= BkShow(Child(m_frameId, TOC_LIST), !m_empty);
        // 100298 marks a book without a title; the null text then hides the child.
        const bool title = m_empty && context && context->bookDef.titleText != 100298;
        changed |= BkShowText(Child(m_frameId, TOC_TITLE), title ? TextEncodeId(context->bookDef.titleText) : nullptr);
        // Replaces the general contents heading from OnCreate once a name is available; otherwise
        // the text already there stays.
        if (const wchar_t* name = BkUtilGetBookName())
            CtlTextSetCodedText(Child(m_frameId, TOC_NAME), name);
        if (changed)
            FrameInvalidateSize(m_frameId);
    }
};

// One line of the contents.
class CBkContentsEntry : public CUiCtl {
public:
    uint32_t m_page = 0;

    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x300, ENTRY_TITLE, CtlBtnProc, nullptr, nullptr);
        // A fixed run of dots that does not follow the title's length; OnSize hides it when too
        // little room is left.
        BkTextCreate(m_frameId, ENTRY_LEADER, BkSmallTextProc,
                     TextEncode(8, {TextParam(TEXT_PARAM_STR1, L" . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .")}),
                     0x80300);
        BkTextCreate(m_frameId, ENTRY_NUMBER, BkSmallTextProc, nullptr);
        FrameCreate(m_frameId, 0x20300, ENTRY_STATE, BkStateButtonProc, nullptr, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != BK_PAGE_MSG_SET)
            return false;
        static_cast<CBkContentsEntry*>(ctl)->SetPage((uint32_t)(uintptr_t)param);
        *answer = 0;
        return true;
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        // Both go up with param 0, because the list adds the entry's item code on the way to the
        // contents page.
        if (n->childCode == ENTRY_STATE)
            FrameNotifyParent(m_frameId, BK_TOC_NOTIFY_ADD, 0, 0);
        else if (n->childCode == ENTRY_TITLE)
            FrameNotifyParent(m_frameId, BK_TOC_NOTIFY_GO_TO, 0, 0);
    }
    void OnQueryRect(float* insets) override {
        // The two insets of 4 are the 8 that OnMeasure adds to the height.
        UiSetInsets(insets, 0, 4, 0, 4);
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect   m = {0, 0, size->contentWidth, size->contentHeight};
        const float font = FrameGetFontHeight(m_frameId);
        // The leader comes last because it fills what the state button, number and title leave
        // free.
        BkPlace(Child(m_frameId, ENTRY_STATE), 134, &m);
        m.left += 2;
        const bool number = FrameIsShown(Child(m_frameId, ENTRY_NUMBER));
        if (number) {
            BkPlace(Child(m_frameId, ENTRY_NUMBER), 138, &m);
            m.right -= font / 2;
        }
        BkPlace(Child(m_frameId, ENTRY_TITLE), 134, &m);
        // Decided after the title is placed, when the remaining width is known, and before
        // BkPlace, which skips hidden children. With a font height of 12 the leader needs more
        // than 24 units.
        BkShow(Child(m_frameId, ENTRY_LEADER), number && m.right - m.left > 2 * font);
        BkPlace(Child(m_frameId, ENTRY_LEADER), 34, &m);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        // Two font heights plus the insets: a height of 12 gives 2 * 12 + 8 = 32. For a null
        // record the width is 0 and BkWantSize stores nothing.
        BkWantSize(record, FrameSize{m ? m->width : 0, 2 * FrameGetFontHeight(m_frameId) + 8});
        Answer(1);
    }

private:
    void SetPage(uint32_t page) {
        m_page = page;
        const BkPageInfo info = BkUtilGetPageInfo(page);
        const BkContext* context = BkContextGet();
        const bool       cipher = context && context->bookDef.bookType == ITEM_BOOK_TYPE_CIPHER;
        const uint32_t   button = Child(m_frameId, ENTRY_STATE);
        uint32_t         kind = BK_STATE_KIND_NONE, state = BK_STATE_FOLLOW;
        bool             enabled = false;
        // Three cases: a held page gets the present mark, a missing page that an inventory item
        // can fill gets an enabled add button, and any other page keeps no mark. Only the add case
        // is enabled, since the other two have nothing to request.
        if (info.present) {
            kind = BK_STATE_KIND_PRESENT, state = 0;
        } else if (info.inventoryItem) {
            kind = cipher ? BK_STATE_KIND_CIPHER_ADD : BK_STATE_KIND_ADD, enabled = true;
        }
        FrameSendMsg(button, BK_STATE_MSG_SET_KIND, (void*)(uintptr_t)kind, nullptr);
        FrameSendMsg(button, BK_STATE_MSG_SET_STATE, (void*)(uintptr_t)state, nullptr);
        FrameEnable(button, enabled);
        // The mouse flags follow the enabled state; the two have to be kept in step.
        FrameSetMouseFlags(button, enabled ? 0x11 : 0, ~0u);
        // Cipher entries carry neither number nor leader. For other books this shows the leader
        // again, and the next OnSize checks whether it still has room.
        BkShow(Child(m_frameId, ENTRY_LEADER), !cipher);
        BkShow(Child(m_frameId, ENTRY_NUMBER), !cipher);
        if (!cipher)
            CtlTextSetCodedText(Child(m_frameId, ENTRY_NUMBER), TextEncode(4, {TextParam(TEXT_PARAM_NUM1, page)}));
        const wchar_t* title = BkUtilGetPageTitle(info);
        // For a page not held this may be its missing title. With no title at all the button keeps
        // its old text but is hidden.
        if (title)
            CtlBtnSetCodedText(Child(m_frameId, ENTRY_TITLE), title);
        BkShow(Child(m_frameId, ENTRY_TITLE), title != nullptr);
    }
};

}  // namespace

uint32_t BkContentsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkContents>(hdr, param, result);
}
uint32_t BkContentsEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkContentsEntry>(hdr, param, result);
}

// --- Note page ----------------------------------------------------------------------------

namespace {

// The single page of a note: its art with one markup text on top. It does not remember its page,
// so a changed context reaches it only through another BK_PAGE_MSG_SET.
class CBkNotePage : public CUiCtl {
public:
    void OnCreate(void*) override { BkMarkupCreate(m_frameId, 1, 0x20100); }
    void OnPaint(void* record) override {
        // The fractions pick an area of 400 x 500 out of 512 x 512.
        if (const FramePaintMsg* paint = (const FramePaintMsg*)record)
            BkArtDraw(m_frameId, BK_ART_NOTE, paint->frame, 400.0f / 512, 500.0f / 512, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Keeps 30 free at each side and 80 at top and bottom; a 400 x 500 page leaves 340 x 340
        // for the text.
        FrameRect m = {30, 80, size->contentWidth - 30, size->contentHeight - 80};
        BkPlace(Child(m_frameId, 1), PLACE_FROM_TOP, &m);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != BK_PAGE_MSG_SET)
            return false;
        const BkPageInfo info = BkUtilGetPageInfo((uint32_t)(uintptr_t)param);
        // The last argument has to be true, because child 1 was made by BkMarkupCreate and takes
        // its text through the markup call. A null body hides the child.
        BkShowText(Child(ctl->m_frameId, 1), info.text.body, true);
        *answer = 0;
        return true;
    }
};

}  // namespace

uint32_t BkNotePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkNotePage>(hdr, param, result);
}
