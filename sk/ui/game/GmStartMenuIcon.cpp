// The start menu's icon button: a game button that paints one item's icon
// from the shared 72-image list, drags itself out as a shortcut and answers
// icons dragged onto it.
#include "sk/ui/game/GmStartMenu.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"

#include <cwchar>

namespace {

// UiArtImageList receives these sizes together: a 256 x 256 sheet, cut into 24 x 24 images.
constexpr uint32_t ART_ICONS = 143781;   // 256 x 256: 72 images of 24 x 24
// Each icon number owns four images in a row, one per button state. The largest number in s_iconOf
// is 17, so the last image used is 4 * 17 + 3 = 71.
constexpr uint32_t ICON_IMAGES = 72;
constexpr uint32_t ICON_LAYER = 5;
constexpr uint32_t ART_CURSOR_OVER = 134684, ART_CURSOR_PLAIN = 8957, ART_CURSOR_DROP = 9075;
constexpr uint32_t ART_CURSOR_FILE = 89820;
constexpr uint32_t DROP_EFFECT_BAR = 9;

// The icon number of each item; items 13 and 14 share one.
const uint32_t s_iconOf[START_MENU_ITEMS] = {2, 0, 3, 9, 8, 7, 17, 1, 6, 12, 14, 15, 11, 13, 13, 5, 10};

// All buttons share this list. The first OnCreate makes it and the last OnDestroy closes it, with
// s_instanceCount deciding which call is first or last.
HFrameImageList s_icons;
uint32_t        s_instanceCount;

void SetCursorArt(uint32_t frame, uint32_t art, int32_t hotX, int32_t hotY) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(art, path);
    FrameSetCursorImage(frame, path, hotX, hotY);
}

// The button takes its item number at creation, keeps the first of that item's four images and
// picks one of them at each paint. A press stores its point, later moves may turn it into a drag,
// and the drag messages come back through ClassMsg. Hovering, moves and removals go to the parent
// as notifications; the button itself doesn't change the menu.
class GmStartMenuIcon : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    // The item is this class's parameter; the button below gets none.
    static void GetBase(FrameGetBaseMsg* base) {
        if (base->baseCreateParam)
            *base->baseCreateParam = nullptr;
    }

    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 8, 0);
        // The old count is tested, so only the instance that takes it from 0 to 1 makes the list.
        if (s_instanceCount++ == 0) {
            if (s_icons)
                ErrAssert("!s_icons", __FILE__, __LINE__);
            s_icons = UiArtImageList(0, 24, 24, 256, 256, ART_ICONS, ICON_IMAGES);
        }
        // The create parameter is the item number itself cast to a pointer, so it must not be
        // dereferenced.
        m_item = (uint32_t)(uintptr_t)CreateParam(record);
        // An item out of range becomes 0 after the assert, which keeps the lookups by item below
        // within their tables.
        if (m_item >= START_MENU_ITEMS) {
            ErrAssert("m_item < START_MENU_ITEMS", __FILE__, __LINE__);
            m_item = 0;
        }
        m_firstImage = GmStartMenuIconImage(m_item);
        FrameClearContent(m_frameId);
        // The copy that follows the pointer during a drag is created with this style and so sets
        // no tooltip.
        if (!(Msg().styles & GM_START_MENU_ICON_STYLE_NO_TIP)) {
            const CodedString text = GmStartMenuGetItemText(m_item);
            // The size is in bytes and includes the terminator: a text of 5 units passes 6 *
            // sizeof(*text).
            FrameSetTooltip(m_frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(*text)));
        }
    }
    void OnDestroy() override {
        // Testing for zero first keeps an unmatched destroy from wrapping the unsigned count.
        if (s_instanceCount && --s_instanceCount == 0) {
            if (!s_icons)
                ErrAssert("s_icons", __FILE__, __LINE__);
            HandleCloseSafe(s_icons);
            // The next first OnCreate asserts that the list is null, so the closed handle must not
            // stay here.
            s_icons = nullptr;
        }
    }
    void OnAddRect(void*) override { Answer(0); }
    void OnQueryRect(float* result) override {
        UiSetInsets(result, 0, 0, 0, 0);
        Answer(1);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Only the icon layer is painted here; for other layers, or without a list, the method
        // returns before it sets an answer.
        if (!paint || !(paint->layers & (1u << ICON_LAYER)) || !s_icons)
            return;
        const bool     lit = FrameHasMouseFocus(m_frameId) || FrameHasKeyFocus(m_frameId) || m_mark;
        const uint32_t h = lit ? 3 : 2;
        // The offset is 0 plain, 1 lit, 2 pushed and 3 pushed while lit. Item 0 has icon 2, so its
        // images start at 8 and a lit, pushed button paints 11.
        const uint32_t image = m_firstImage + (CtlBtnIsPushed(m_frameId) ? h : (h & 1));
        const float    width = paint->frame.right - paint->frame.left, height = paint->frame.top - paint->frame.bottom;
        // The left and top edges stay put while the image reaches past the right and bottom ones.
        // A 21 x 21 frame gives a rect 24 wide and 23.625 high.
        const FrameRect rect = {paint->frame.left, paint->frame.bottom - 3 * height / 24,
                                paint->frame.left + width * 24 / 21, paint->frame.top};
        FrameAddImage(m_frameId, rect, s_icons, image, ICON_LAYER, nullptr);
        Answer(0);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        // This point is what OnMouseMove measures the drag distance from.
        m_press = {mouse->x, mouse->y};
        m_dragging = false;
    }
    void OnMouseFocus(void* record) override {
        // The record is used as a flag and not read through: non-null means the pointer came in,
        // null that it left.
        const uint32_t entered = record ? 1 : 0;   // the value itself
        if (Msg().styles & GM_START_MENU_ICON_STYLE_CURSOR) {
            if (entered)
                SetCursorArt(m_frameId, ART_CURSOR_OVER, 7, 14);
            else
                SetCursorArt(m_frameId, ART_CURSOR_PLAIN, 0, 0);
        }
        // The parent hears of both entering and leaving, whether or not the cursor style is set.
        FrameNotifyParent(m_frameId, GM_START_MENU_ICON_NOTIFY_HOVER, 0, entered);
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Once a drag has started the flag stops further moves from starting another; the next
        // press or the end of the drag clears it.
        if (mouse && !m_dragging)
            m_dragging = GmStartMenuDragIfMoved(m_frameId, m_press, *mouse, GM_START_MENU_ICON_DRAG,
                                                START_MENU_DRAG_ICON, &m_item);
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* rect = (const FrameRectChangedMsg*)record;
        if (!rect)
            return;
        // The side of the parent the button lies on picks the pair 10 and 3 or 12 and 5, and the
        // vertical half picks their order. At x 100 of 800 and y 50 of 600 the call gets 10, 3; at
        // y 500 it gets 3, 10.
        const uint32_t c = rect->x <= rect->parentWidth / 2 ? 10 : 12;
        if (rect->y <= rect->parentHeight / 2)
            FrameSetTooltipStyle(m_frameId, c, c - 7, FramePoint{0, 0});
        else
            FrameSetTooltipStyle(m_frameId, c - 7, c, FramePoint{0, 0});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {GM_START_MENU_ICON_SIZE, GM_START_MENU_ICON_SIZE};
        Answer(0);
    }

    // Returns true with an answer of 0 for the messages it handles, and false for the rest.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmStartMenuIcon* self = static_cast<GmStartMenuIcon*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_END:
            if (param)
                self->DragEnded(*(const FrameDragSourceMsg*)param);
            *answer = 0;
            return true;
        case FRAME_MSG_DRAG_MOVE:
            if (param)
                GmStartMenuDragFeedback(self->m_frameId, ((const FrameDragSourceMsg*)param)->accept);
            *answer = 0;
            return true;
        case FRAME_MSG_DRAG_OVER:
            // As a drop target the button takes only icon drags. It writes the drag type into
            // accept, the same value DragEnded looks for on the source side.
            if (const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param)
                if (drag->type == START_MENU_DRAG_ICON && drag->accept)
                    *drag->accept = START_MENU_DRAG_ICON;
            *answer = 0;
            return true;
        case GM_START_MENU_ICON_MSG_SET_MARK:
            // The parameter is the mark's value, not an address; any nonzero value makes OnPaint
            // treat the button as lit.
            self->m_mark = (uint32_t)(uintptr_t)param;
            FrameClearContent(hdr->frameId);
            *answer = 0;
            return true;
        default:
            return false;
        }
    }

private:
    // The drag frame and cursor are cleaned up before the parent is told. An accept value other
    // than the two tested here ends the drag with no notification.
    void DragEnded(const FrameDragSourceMsg& drag) {
        GmStartMenuDragEnd(m_frameId);
        m_dragging = false;
        if (drag.accept == START_MENU_DRAG_ICON) {
            // The dragged copy is held by its centre, so half the icon size is taken off to get
            // its corner from the pointer position.
            FramePoint point = {drag.x - GM_START_MENU_ICON_SIZE / 2, drag.y - GM_START_MENU_ICON_SIZE / 2};
            point = FrameMapPoint(m_frameId, point, FrameGetParent(m_frameId));
            // The point is a local, so the parent must copy it if it needs it after the call.
            FrameNotifyParent(m_frameId, GM_START_MENU_ICON_NOTIFY_MOVE, 0, (uintptr_t)&point);
        } else if (drag.accept == (int32_t)DROP_EFFECT_BAR) {
            FrameNotifyParent(m_frameId, GM_START_MENU_ICON_NOTIFY_REMOVE, 0, 0);
        }
    }

    FramePoint m_press = {0, 0};
    bool       m_dragging = false;
    uint32_t   m_mark = 0;
    uint32_t   m_firstImage = 0;
    uint32_t   m_item = START_MENU_NONE;
};

}  // namespace

uint32_t GmStartMenuIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmStartMenuIcon>(hdr, param, result);
}

// Item 3 has icon 9, so its images start at 36. An item out of range asserts and gives 0, which is
// also a real image number.
uint32_t GmStartMenuIconImage(uint32_t item) {
    if (item >= START_MENU_ITEMS) {
        ErrAssert("item < START_MENU_ITEMS", __FILE__, __LINE__);
        return 0;
    }
    return 4 * s_iconOf[item];
}

// Starts a drag once the pointer is at least threshold away from press with the left button held;
// true tells the caller to stop asking.
bool GmStartMenuDragIfMoved(uint32_t source, FramePoint press, const FrameMouseMsg& mouse, float threshold,
                            uint32_t op, const uint32_t* item) {
    if (!(mouse.buttonState & FRAME_MOUSE_LEFT))
        return false;
    const float dx = mouse.x - press.x, dy = mouse.y - press.y;
    // Squared lengths are compared, so no root is needed. With a threshold of 4, a move of (2, 3)
    // gives 13 < 16 and waits, while (3, 3) gives 18 and starts.
    if (dx * dx + dy * dy < threshold * threshold)
        return false;
    const FrameSize size = {GM_START_MENU_ICON_SIZE, GM_START_MENU_ICON_SIZE};
    // The drag frame runs this same button procedure, so it gets the item by value as OnCreate
    // expects. FrameDragStart below gets the item's address and size instead.
    FrameDragFrameCreate(GM_START_MENU_ICON_STYLE_NO_TIP, GmStartMenuIconProc, (const void*)(uintptr_t)*item, size,
                         FramePoint{size.width / 2, size.height / 2});
    FrameDragStart(source, 0, 0, op, item, sizeof(*item));
    return true;
}

// Zero means that nothing under the pointer accepts the drag; any other value shows the drop
// cursor.
void GmStartMenuDragFeedback(uint32_t source, int32_t accept) {
    if (accept == 0) {
        SetCursorArt(source, ART_CURSOR_PLAIN, 0, 0);
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ART_CURSOR_FILE, path);
        FrameSetCursorFile(source, path);
    } else {
        SetCursorArt(source, ART_CURSOR_DROP, 0, 0);
    }
}

// Undoes both the frame made by GmStartMenuDragIfMoved and the cursor set by
// GmStartMenuDragFeedback.
void GmStartMenuDragEnd(uint32_t source) {
    FrameDragFrameClose();
    FrameClearCursor(source);
}

uint32_t GmStartMenuIconCount() { return s_instanceCount; }
bool     GmStartMenuIconHasImages() { return s_icons != nullptr; }
