// The tabard's emblem picker: every emblem a guild may choose as a 64 x 64
// thumbnail in a horizontally scrolling strip of two rows, the selected one
// marked and kept in view. It follows the tabard pickers' protocol
// (VnGuild.h): random choice, write into and load from a tabard, and a
// change notification after every click.
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/gr/Gr.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Shows the selectable emblems as items of a frame list inside a scrolling view, and keeps one
// index as the selection. A click goes from the item to the picker, which moves the mark, stores
// the index and tells its parent. Random choice and loading change the selection in the same way
// but send no notification. Each item composes its picture into its own image of a shared
// two-layer list, and composes again only when its mark has changed. A timer repeats the first
// scroll once the view has a range.
constexpr uint32_t LAYOUT_ART        = 61201;
constexpr uint32_t IMAGE_FRAME       = 0;
constexpr uint32_t IMAGE_HIGHLIGHT   = 1;
constexpr uint32_t IMAGE_BACKGROUND  = 2;
constexpr uint32_t IMAGE_FORMAT      = 19;
constexpr float    CELL              = 64;
constexpr float    SCROLL_LOOK_SECONDS = 0.1f;
constexpr uint32_t SCROLL_TIMER      = 0;
constexpr uint32_t ITEM_NOTIFY_CLICK = 6;
constexpr uint32_t EMBLEM_TEXTURE_FLAGS = 0x50;
const ConstColorGuild EMBLEM_TINT = {15, 15};   // the thumbnails' emblems in the lightest guild colour
// A quarter turn inside the 64-unit cell: (x, y) goes to (64 - y, x).
const float TURN_ROW0[4] = {0, -1, 0, CELL}, TURN_ROW1[4] = {1, 0, 0, 0}, TURN_ROW2[4] = {0, 0, 1, 0};

// The frame, the highlight and the background, cut from one sheet; and the
// thumbnails' composed pictures, one image each: the background with the
// emblem on the first layer, the frame (over the highlight when selected)
// on the second.
HFrameImageList s_layoutImages;
HFrameImageList s_emblemImages;

// --- A thumbnail -----------------------------------------------------------------------------------

class CVnGuildTabardEmblemItem : public CUiCtl {
public:
    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(LAYOUT_ART, path);
        // The sheet is one row of four 64 x 64 cells, of which the first three are used, in the
        // order of the IMAGE_ constants.
        const uint32_t dims[2] = {64, 64}, sheet[2] = {256, 64};
        s_layoutImages = FrameImageListCreateFromArt(IMAGE_FORMAT, 7, 0, dims, sheet, path, 3);
        s_emblemImages = FrameImageListCreate(IMAGE_FORMAT, 0, 0, dims, ConstGuildGetEmblemCount());
        // Compose writes the frame and the highlight with FRAME_IMAGE_MODE_LAYER1, so this second
        // layer must exist before the first item is drawn.
        FrameImageListAddLayer(s_emblemImages, IMAGE_FORMAT, 7, 0);
        ASSERT(s_layoutImages && "sm_layoutImgList");
        ASSERT(s_emblemImages && "sm_emblemImgList");
    }
    static void ClassTerm() {
        HandleCloseSafe(s_layoutImages);
        HandleCloseSafe(s_emblemImages);
        // OnPaint and OnDestroy test s_emblemImages for null, so the closed handle must not stay
        // behind.
        s_layoutImages = nullptr;
        s_emblemImages = nullptr;
    }

    void OnCreate(void* record) override {
        // The create parameter is the emblem's index itself, not a pointer to it, so null simply
        // means emblem 0.
        m_emblem  = (uint32_t)(uintptr_t)CreateParam(record);
        m_image   = FrameImageListAllocImage(s_emblemImages);
        m_texture = EmblemTexture(m_emblem);
    }

    // The image goes back to the list, so that a picker made again reuses
    // the same images.
    void OnDestroy() override {
        HandleCloseSafe(m_texture);
        m_texture = nullptr;
        // Skipped if ClassTerm has already closed the list, as there is then nothing to return the
        // image to.
        if (s_emblemImages)
            FrameImageListFreeImage(s_emblemImages, m_image);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            m_rect = {0, 0, size->contentWidth, size->contentHeight};
    }

    // The picture is composed when first drawn and again when the mark
    // changes; a redraw for any other reason shows the image as it is, so a
    // scrolled or re-laid strip costs no texture work.
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & 1) || !s_emblemImages)
            return;
        // Two reasons to compose: nothing has been composed yet, or the picture shows the other
        // state of the mark.
        if (!m_composed || m_composedSelected != m_selected)
            Compose();
        HGrModel model = nullptr;
        FrameAddImage(m_frameId, m_rect, s_emblemImages, m_image, 0, &model);
        // FrameAddImage can hand back the model it made. The turn is built on the world transform
        // between a push and a pop, so that it applies to this model alone, and the model's handle
        // must be closed here. The point (10, 20) goes to (64 - 20, 10) = (44, 10), and the cell's
        // corners land on corners, so the picture stays inside its 64-unit cell.
        if (model) {
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrTransformMultiply(GR_TRANSFORM_WORLD, TURN_ROW0, TURN_ROW1, TURN_ROW2);
            GrModelSetTransform(model, 0);
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
            HandleClose(model);
        }
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0) {
            // The item does not mark itself. The picker does that, because it must also clear the
            // mark on the item selected before.
            FrameNotifyParent(m_frameId, ITEM_NOTIFY_CLICK, 0, 0);
            Answer(1);
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {CELL, CELL};
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildTabardEmblemItem* item = static_cast<CVnGuildTabardEmblemItem*>(self);
        switch (hdr->msgId) {
        case VN_EMBLEM_ITEM_MSG_SELECT: {
            const bool on = (uintptr_t)param != 0;
            // Only a real change clears the content. The next paint then finds that
            // m_composedSelected differs and composes the picture again.
            if (on != item->m_selected) {
                item->m_selected = on;
                FrameClearContent(item->m_frameId);
            }
            break;
        }
        case VN_EMBLEM_ITEM_MSG_IS_SELECTED:
            if (result)
                *(uint32_t*)result = item->m_selected ? 1 : 0;
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t   m_emblem = 0;
    uint32_t   m_image = 0;
    bool       m_selected = false;
    // m_composedSelected records which state of the mark the picture shows, and means something
    // only once m_composed is true.
    bool       m_composed = false, m_composedSelected = false;
    FrameRect  m_rect = {0, 0, CELL, CELL};
    HGrTexture m_texture = nullptr;

    // First layer: the background, the emblem blended over it. Second layer:
    // the frame, blended over the highlight when selected.
    void Compose() {
        const uint32_t origin[2] = {0, 0};
        // The background is copied without blending, so it replaces whatever the reused image
        // held. Without a texture the thumbnail stays a bare background.
        FrameImageListCopyImage(s_emblemImages, m_image, s_layoutImages, IMAGE_BACKGROUND, 0);
        if (m_texture)
            FrameImageListBlitImage(s_emblemImages, m_image, m_texture, origin, FRAME_IMAGE_MODE_BLEND);
        // The order matters. The highlight is a plain copy that wipes the old layer, and the frame
        // is then blended on top; the other way round the highlight would cover the frame. When
        // not selected, the plain copy of the frame is what removes an earlier highlight.
        if (m_selected) {
            FrameImageListCopyImage(s_emblemImages, m_image, s_layoutImages, IMAGE_HIGHLIGHT, FRAME_IMAGE_MODE_LAYER1);
            FrameImageListCopyImage(s_emblemImages, m_image, s_layoutImages, IMAGE_FRAME,
                                    FRAME_IMAGE_MODE_LAYER1 | FRAME_IMAGE_MODE_BLEND);
        } else {
            FrameImageListCopyImage(s_emblemImages, m_image, s_layoutImages, IMAGE_FRAME, FRAME_IMAGE_MODE_LAYER1);
        }
        m_composed         = true;
        m_composedSelected = m_selected;
    }

    // The emblem's texture without its largest level, tinted; null (logged)
    // for an emblem without a file.
    static HGrTexture EmblemTexture(uint32_t emblem) {
        const uint32_t file = ConstGuildGetEmblem(emblem);
        if (!file) {
            LogMsg(2, "Tabard emblems: emblem %u has no file; its thumbnail shows none", emblem);
            return nullptr;
        }
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(file, 0, path);
        HGrTexture texture = GrTextureLoad(path, EMBLEM_TEXTURE_FLAGS);
        if (!texture)
            return nullptr;
        // With level 0 gone the next level, half as wide and half as high, becomes the largest.
        // OnDestroy closes the texture returned here.
        GrTextureRemoveLevel(texture, 0);
        float tint[5];
        ConstColorGetGuild(EMBLEM_TINT, tint);
        GrTextureAdjustColor(texture, tint[0], tint[1], tint[2], tint[3], tint[4]);
        return texture;
    }
};

// --- The strip's two rows --------------------------------------------------------------------------

void ArrangeRows(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    if (!count || !size)
        return;
    // Items fill the first row from the left, then the second. With 5 items the first row takes 2:
    // items 0 and 1 are on top, item 2 starts the second row at x = 0, and item 4 sits at (4 - 2)
    // * 64 = 128.
    const uint32_t first = VnEmblemFirstRowCount(count);
    const float    h = size->contentHeight;
    for (uint32_t i = 0; i < count; ++i) {
        const bool  top = i < first;
        const float x = (float)(top ? i : i - first) * CELL;
        // Heights count from the bottom, so the top row starts one cell below the content's top
        // edge. With a height of 128 the rows sit at y = 64 and y = 0.
        FrameSetRect(items[i], {x, top ? h - CELL : h - 2 * CELL}, {CELL, CELL});
    }
}

void MeasureRows(const uint32_t*, uint32_t count, FrameMeasureMsg* measure) {
    if (!measure || !measure->wanted || !count)
        return;
    // The longer row sets the width: 5 items split into 2 and 3, which wants 3 * 64 = 192 by 128.
    // This must use the same split as ArrangeRows, or the last cells would fall outside the
    // measured strip.
    const uint32_t first = VnEmblemFirstRowCount(count), second = count - first;
    *measure->wanted = {(float)(first > second ? first : second) * CELL, 2 * CELL};
}

// --- The picker ------------------------------------------------------------------------------------

class CVnGuildTabardEmblem : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GuildTabard* tabard = (const GuildTabard*)CreateParam(record);
        const CtlViewChild page = {0, CtlFrameListProc, nullptr};
        // The view must come first, because List() finds the frame list through it.
        FrameCreate(m_frameId, 0xa000, VN_EMBLEM_CHILD_VIEW, UiCtlViewProc, &page, L"Emblems");
        CtlFrameListSetArrangeFunc(List(), ArrangeRows);
        CtlFrameListSetMeasureFunc(List(), MeasureRows);
        // The index serves both as the item's code, by which Mark and the click handler find it,
        // and as its create parameter, from which it picks its emblem.
        for (uint32_t i = 0; i < ConstGuildGetValidEmblemCount(); ++i)
            CtlFrameListAddItem(List(), CtlFrameListItem{0, i, VnGuildTabardEmblemItemProc, (const void*)(uintptr_t)i});
        // Marked directly, because Select returns early when the index is already m_selected, as
        // it is for 0 at this point.
        Mark(m_selected, true);
        if (tabard)
            Load(*tabard);
        // The scroll made by Load may come before the view is laid out, so the timer repeats it
        // later.
        FrameSetTimer(m_frameId, SCROLL_TIMER, SCROLL_LOOK_SECONDS);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != VN_EMBLEM_CHILD_VIEW || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        if (item->notifyId != ITEM_NOTIFY_CLICK)
            return;
        if (item->itemCode >= ConstGuildGetValidEmblemCount()) {
            LogMsg(2, "Tabard emblems: a click on item %u, past the emblems offered", item->itemCode);
            return;
        }
        // A click on the emblem already selected changes nothing in Select, yet the parent is
        // still notified.
        Select(item->itemCode);
        FrameNotifyParent(m_frameId, VN_PICKER_NOTIFY_CHANGED, 0, 0);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            FrameSetRect(Child(VN_EMBLEM_CHILD_VIEW), {0, 0}, {size->contentWidth, size->contentHeight});
    }

    // The view has no scroll range until it is laid out: look again.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != SCROLL_TIMER)
            return;
        // A range of 0 means there is nothing to scroll yet, so the timer is set again for another
        // tenth of a second.
        if (CtlViewGetHorzScroll(Child(VN_EMBLEM_CHILD_VIEW)).max == 0) {
            FrameSetTimer(m_frameId, SCROLL_TIMER, SCROLL_LOOK_SECONDS);
            return;
        }
        FrameKillTimer(m_frameId, SCROLL_TIMER);
        ScrollIntoView();
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildTabardEmblem* picker = static_cast<CVnGuildTabardEmblem*>(self);
        switch (hdr->msgId) {
        case VN_PICKER_MSG_RANDOM: picker->Random(); break;
        case VN_PICKER_MSG_WRITE:
            // Only the emblem field is written; the rest of the tabard keeps what the caller put
            // there.
            ASSERT(result && "tabard");
            ((GuildTabard*)result)->emblem = picker->m_selected;
            break;
        case VN_PICKER_MSG_LOAD:
            if (param)
                picker->Load(*(const GuildTabard*)param);
            break;
        case VN_EMBLEM_MSG_GET_SELECTED:
            if (result)
                *(uint32_t*)result = picker->m_selected;
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_selected = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(VN_EMBLEM_CHILD_VIEW)); }

    void Mark(uint32_t index, bool on) {
        // An index without an item gives frame id 0 and is passed over, so marking is harmless
        // while the list is empty.
        if (uint32_t item = CtlFrameListGetItemFrameId(List(), index))
            FrameSendMsg(item, VN_EMBLEM_ITEM_MSG_SELECT, (void*)(uintptr_t)(on ? 1 : 0), nullptr);
    }

    void Select(uint32_t index) {
        if (index == m_selected)
            return;
        // The old mark is cleared while m_selected still holds the old index. Going through here
        // keeps at most one item marked.
        Mark(m_selected, false);
        m_selected = index;
        Mark(m_selected, true);
    }

    // A server's emblem past the offered ones selects the first.
    void Load(const GuildTabard& tabard) {
        if (tabard.emblem >= ConstGuildGetValidEmblemCount())
            LogMsg(2, "Tabard emblems: the guild's emblem %u is not offered; the first is selected", tabard.emblem);
        Select(tabard.emblem < ConstGuildGetValidEmblemCount() ? tabard.emblem : 0);
        ScrollIntoView();
    }

    void Random() {
        const uint32_t n = ConstGuildGetValidEmblemCount();
        // With no emblems the remainder would divide by zero, so 0 is used instead.
        uint32_t       r = n ? RandGetUnsigned() % n : 0;
        // Steps past the current choice so that the button visibly changes something. With 10
        // emblems and 9 selected, a draw of 9 becomes (9 + 1) % 10 = 0. With a single emblem the
        // result is still 0.
        if (r == m_selected && n)
            r = (r + 1) % n;
        Select(r);
        ScrollIntoView();
    }

    void ScrollIntoView() {
        uint32_t item = CtlFrameListGetItemFrameId(List(), m_selected), view = Child(VN_EMBLEM_CHILD_VIEW);
        if (!item || !view)
            return;
        // The mapped point is relative to the view as scrolled now, so the current position is
        // added to get a place on the strip. Scrolled to 200 with the item seen at x = 56, the new
        // position is 256, which puts the item's left edge at the view's left edge.
        const FramePoint at = FrameMapPoint(item, FramePoint{0, 0}, view);
        const int32_t    pos = (int32_t)((float)CtlViewGetHorzScroll(view).pos + at.x);
        FrameSendMsg(view, CTL_VIEW_MSG_SET_HORZ_SCROLL_POS, (void*)(intptr_t)pos, nullptr);
    }
};

}  // namespace

// The product is cut down to a whole number, so an odd count puts the extra item in the second
// row: 5 gives 2, and 1 gives 0.
uint32_t VnEmblemFirstRowCount(uint32_t items) { return (uint32_t)(items * 0.5); }

uint32_t VnGuildTabardEmblemItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildTabardEmblemItem>(hdr, param, result);
}

uint32_t VnGuildTabardEmblemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildTabardEmblem>(hdr, param, result);
}
