// The start menu bar on the HUD, the list of items it opens and the list's
// entries: choosing by a click or by pressing on the bar and releasing over
// an entry, and dragging an entry out to leave an icon on the screen.
#include "sk/ui/game/GmStartMenu.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/dialog/DlgKey.h"

namespace {

constexpr uint32_t ART_BAR = 143780;       // 128 x 128: four images of 128 x 27
constexpr uint32_t ART_LIST = 143778;      // 128 x 128, a nine-grid
constexpr uint32_t TEXT_BAR = 842;
constexpr uint32_t BAR_STYLES = 0x38000;
constexpr uint32_t LIST_STYLES = 0x28;
constexpr uint32_t CHILD_STYLES = 0x300;
// The three separators get 100, 101 and 102. Code that takes a child code for an item tests it
// against START_MENU_ITEMS, which these must stay above.
constexpr uint32_t SEPARATOR_FIRST = 100;   // separators' child codes, outside 0..16
constexpr uint32_t KEYBOARD_KEY_NONE = 117;
constexpr uint32_t COLOR_ENABLED = 0xFFFFEAB8, COLOR_GREY = 0xFFA0A0A0;
constexpr float    BAR_WIDTH = 84, BAR_HEIGHT = 21;
constexpr float    LIST_MIN_WIDTH = 180;
constexpr float    ENTRY_HEIGHT = 24, ICON_SIDE = 21, LABEL_X = 28, SHORT_KEY = 26;
constexpr uint32_t BAR_LAYER = 2;

// Class messages of the list and of an entry.
enum : uint32_t {
    // The list and the entries both use 70, without a clash, because the two go to frames of
    // different classes.
    LIST_MSG_CHOOSE_AT = 70,   // FramePoint*
    LIST_MSG_HOVER_AT  = 71,   // FramePoint*
    ENTRY_MSG_HOVER    = 70,   // flag
};
// Notifications of an entry to the list and of the list to the bar.
enum : uint32_t {
    // An entry and the list send the same numbers, one hop each: entry to list, list to bar. The
    // data of a drop changes on the way, from a bare point to a GmStartMenuDrop, so the receiver
    // must know which of the two sent it.
    NOTIFY_DROPPED = 6,   // entry: data FramePoint* in the list; list: data GmStartMenuDrop* in the bar
    NOTIFY_CHOSEN  = 7,   // list: param the item
    NOTIFY_DISMISS = 8,
};
enum : uint32_t {
    ENTRY_CHILD_ICON = 0, ENTRY_CHILD_SELECTION = 1, ENTRY_CHILD_LABEL = 2, ENTRY_CHILD_KEY = 3,
};

// One image list shared by the bars, made in ClassInit and released in ClassTerm.
HFrameImageList sm_imageList;

FrameSize ParentSize(uint32_t frame) {
    const FrameRect rect = FrameGetContentRect(FrameGetParent(frame));
    return {rect.right - rect.left, rect.top - rect.bottom};
}

// The bar's centre against its parent's: right of it, below it.
struct Mirror {
    // Both directions must break ties as GmStartMenuPopupPlace does. A bar exactly in the middle
    // counts as neither right nor below, and there its list is placed flush left and opens
    // downward; if the two disagreed, the art and the insets would be flipped against the
    // placement.
    bool sides, ends;
};
Mirror MirrorOf(uint32_t bar) {
    const FrameRect r = FrameGetRect(bar), p = FrameGetContentRect(FrameGetParent(bar));
    const float     cx = (r.left + r.right) / 2 - p.left, cy = (r.bottom + r.top) / 2 - p.bottom;
    return {cx > (p.right - p.left) / 2, cy < (p.top - p.bottom) / 2};
}

// The child frame is the sole record of whether the list is open: 0 means closed.
uint32_t ListOf(uint32_t bar) { return FrameGetChild(bar, GM_START_MENU_CHILD_LIST); }

// The list has to be created before it can be measured, and measured before it can be placed,
// since its height and width decide the offset. The bar's position is taken relative to its
// parent's content, while the resulting point is relative to the bar, whose child the list is. If
// creation fails, the list simply stays closed.
void OpenList(uint32_t bar) {
    uint32_t list = FrameCreate(bar, CHILD_STYLES, GM_START_MENU_CHILD_LIST, GmStartMenuPopupProc, nullptr, nullptr);
    if (!FrameIsValid(list))
        return;
    const FrameSize parent = ParentSize(bar);
    const FrameSize listSize = FrameMeasureSize(list, parent);
    const FrameRect barRect = FrameGetRect(bar), parentRect = FrameGetContentRect(FrameGetParent(bar));
    const FramePoint at = GmStartMenuPopupPlace({barRect.left - parentRect.left, barRect.bottom - parentRect.bottom},
                                                {barRect.right - barRect.left, barRect.top - barRect.bottom}, listSize,
                                                parent);
    FrameSetRect(list, at, listSize);
}

// --- The bar ---------------------------------------------------------------------------------

class GmStartMenuBar : public CUiCtl {
public:
    // The bar is built on the game button, which is why the CtlBtn calls for text, checked and
    // pushed state work on its frame.
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) {
        // Added to the styles already there, not put in their place.
        if (base->styles)
            *base->styles |= BAR_STYLES;
    }
    // Cuts the art into four images of 128 x 27, in the order that OnPaint computes its index.
    static void ClassInit() {
        if (sm_imageList)
            ErrAssert("!sm_imageList", __FILE__, __LINE__);
        sm_imageList = UiArtImageList(0, 128, 27, 128, 128, ART_BAR, 4);
    }
    static void ClassTerm() {
        if (!sm_imageList)
            ErrAssert("sm_imageList", __FILE__, __LINE__);
        HandleCloseSafe(sm_imageList);
        // Cleared so that a later ClassInit passes its assertion and OnPaint finds no list to draw
        // from.
        sm_imageList = nullptr;
    }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 8, 0);
        CtlBtnSetCodedText(m_frameId, TextEncodeId(TEXT_BAR));
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << BAR_LAYER)) || !sm_imageList)
            return;
        const bool     pushed = CtlBtnGetChecked(m_frameId) || CtlBtnIsPushed(m_frameId);
        const bool     lit = FrameHasMouseFocus(m_frameId) || FrameHasKeyFocus(m_frameId);
        // Gives 0 plain, 1 lit, 2 pushed, 3 pushed and lit. An open list counts as pushed, because
        // Toggle() keeps the button checked while it is there.
        const uint32_t image = (pushed ? 2 : 0) + (lit ? 1 : 0);
        // The scale of the bar against its height of 21. The image is 27 high, so it reaches 3
        // scaled units past the frame at top and bottom: at height 42, f is 2 and the image is 54
        // high and 256 wide.
        const float    f = (paint->frame.top - paint->frame.bottom) / BAR_HEIGHT;
        FrameRect      rect = {paint->frame.left, paint->frame.bottom - 3 * f, paint->frame.left + 128 * f,
                               paint->frame.top + 3 * f};
        // The image is wider than the bar. In the left half it starts at the frame's left edge and
        // runs over to the right; otherwise it ends at the right edge and runs over to the left.
        if (!m_leftHalf)
            rect = {paint->frame.right - 128 * f, rect.bottom, paint->frame.right, rect.top};
        FrameAddImage(m_frameId, rect, sm_imageList, image, BAR_LAYER, nullptr);
    }
    void OnQueryRect(float* result) override {
        UiSetInsets(result, 0, 0, 0, 0);
        Answer(1);
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* rect = (const FrameRectChangedMsg*)record;
        if (!rect)
            return;
        // Under a parent 800 wide, x 399 is the left half and x 400 is not. The content is cleared
        // just when the half changes, because the image's alignment depends on it; a move within
        // the same half needs nothing.
        const bool left = rect->parentWidth / 2 > rect->x;
        if (left != m_leftHalf) {
            m_leftHalf = left;
            FrameClearContent(m_frameId);
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {BAR_WIDTH, BAR_HEIGHT};
        Answer(0);
    }
    // The list opens on the press, not the release, so that one gesture can press the bar, slide
    // onto an entry and let go there. A press while it is open closes it, and the moves and the
    // release that follow then find no list.
    void OnMouseDown(void* record) override {
        PassOn();
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        Toggle();
        m_press = {mouse->x, mouse->y};
        m_dragThrough = false;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        uint32_t             list = ListOf(m_frameId);
        if (!mouse || !list || !(mouse->buttonState & FRAME_MOUSE_LEFT))
            return;
        const float dx = mouse->x - m_press.x, dy = mouse->y - m_press.y;
        // Compares squares to save the root: the threshold of 4 gives 16, so a move of (3, 2)
        // makes 13 and is ignored, while (4, 0) makes 16 and counts. Once passed, the test is
        // skipped until the next press, so sliding back toward the start still updates the
        // highlight.
        if (!m_dragThrough && dx * dx + dy * dy < GM_START_MENU_DRAG_THROUGH * GM_START_MENU_DRAG_THROUGH)
            return;
        FramePoint at = FrameMapPoint(m_frameId, {mouse->x, mouse->y}, list);
        FrameSendMsg(list, LIST_MSG_HOVER_AT, &at, nullptr);
        m_dragThrough = true;
    }
    void OnMouseUp(void* record) override {
        PassOn();
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        uint32_t             list = ListOf(m_frameId);
        // Without a drag-through this was a plain click on the bar, and the list stays open for a
        // second click.
        if (!mouse || mouse->button != 0 || !m_dragThrough || !list)
            return;
        FramePoint at = FrameMapPoint(m_frameId, {mouse->x, mouse->y}, list);
        FrameSendMsg(list, LIST_MSG_CHOOSE_AT, &at, nullptr);
    }
    // Handles what the list reports. The two ways of choosing, by click and by sliding from the
    // bar, meet here in NOTIFY_CHOSEN, so the check of the item stands in one place.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode != GM_START_MENU_CHILD_LIST)
            return;
        switch (note->notifyId) {
        // Unchecks the button however the list came to be destroyed, since CloseList() does not do
        // it.
        case FRAME_NOTIFY_DESTROYED:
            CtlBtnSetChecked(m_frameId, 0);
            break;
        case NOTIFY_DROPPED:
            if (const GmStartMenuDrop* drop = (const GmStartMenuDrop*)note->data) {
                // Second and last step of the drop point, from the bar to its parent. The struct
                // is a local, so the receiver must read it during the notification and not keep
                // the pointer.
                GmStartMenuDrop out = {drop->item, FrameMapPoint(m_frameId, drop->point, FrameGetParent(m_frameId))};
                FrameNotifyParent(m_frameId, GM_START_MENU_NOTIFY_DROP, 0, (uintptr_t)&out);
            }
            CloseList();
            break;
        case NOTIFY_CHOSEN: {
            const uint32_t item = (uint32_t)note->param;
            // The range test must come first, because GmStartMenuIsItemEnabled asserts on numbers
            // from 17 up. Enabled is asked again at this moment, as the state may have changed
            // since the entry was coloured. A greyed item does nothing and leaves the list open.
            if (item < START_MENU_ITEMS && GmStartMenuIsItemEnabled(item)) {
                FrameNotifyParent(m_frameId, GM_START_MENU_NOTIFY_CHOOSE, item, item);
                CloseList();
            }
            break;
        }
        case NOTIFY_DISMISS:
            CloseList();
            break;
        default:
            break;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmStartMenuBar* self = static_cast<GmStartMenuBar*>(ctl);
        switch (hdr->msgId) {
        case GM_START_MENU_MSG_TOGGLE:
            self->Toggle();
            *answer = 0;
            return true;
        case FRAME_MSG_DRAG_OVER:
            // Accepts an icon dragged from the screen with the non-zero answer
            // START_MENU_DRAG_ITEM; for other drags the accept value is left as it was.
            if (const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param)
                if (drag->type == START_MENU_DRAG_ICON && drag->accept)
                    *drag->accept = START_MENU_DRAG_ITEM;
            *answer = 0;
            return true;
        default:
            return false;
        }
    }

private:
    void Toggle() {
        if (ListOf(m_frameId))
            CloseList();
        else
            OpenList(m_frameId);
        // Looks for the list again instead of assuming success, so the button does not stay
        // checked when the list could not be created.
        CtlBtnSetChecked(m_frameId, ListOf(m_frameId) ? 1 : 0);
    }
    void CloseList() {
        if (uint32_t list = ListOf(m_frameId))
            FrameDestroy(list);
    }

    // In the bar's own coordinates, as the mouse messages give them.
    FramePoint m_press = {0, 0};
    // True once the mouse, held since the press, has gone far enough for its release to count as a
    // choice.
    bool       m_dragThrough = false;
    bool       m_leftHalf = true;
};

// --- The list --------------------------------------------------------------------------------

class GmStartMenuPopup : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) {
        if (base->styles)
            *base->styles |= LIST_STYLES;
    }
    // Visibility is judged here, once per opening; a list already open does not gain or lose
    // entries. The item number serves as the entry's child code, and lookup, highlight and
    // notifications all rely on that to get from a child to its item.
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        uint32_t separator = SEPARATOR_FIRST;
        for (uint32_t row : GmStartMenuOrder) {
            if (row == START_MENU_NONE)
                FrameCreate(m_frameId, CHILD_STYLES, separator++, UiCtlSeparatorProc, nullptr, nullptr);
            else if (GmStartMenuIsItemVisible(row))
                FrameCreate(m_frameId, CHILD_STYLES, row, GmStartMenuEntryProc, (const void*)(uintptr_t)row, nullptr);
        }
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & 1))
            return;
        // The list's parent is the bar, so art and insets follow the bar's place on the screen.
        const Mirror m = MirrorOf(FrameGetParent(m_frameId));
        wchar_t      path[FILE_ID_MAX_PATH];
        UiArtPath(ART_LIST, path);
        FrameAddArtGridThirdsMirrored(m_frameId, paint->frame, path, FrameArtDims{128, 128}, 7, 0, 0, m.sides, m.ends,
                                      nullptr);
    }
    // The larger inset of 24 is at the end that lies over the bar, and the smaller side inset of 4
    // at the side flush with it. For a bar at the lower left, sides is false and ends true: left
    // 4, right 10, top 10, bottom 24.
    void OnQueryRect(float* result) override {
        const Mirror m = MirrorOf(FrameGetParent(m_frameId));
        const float  left = m.sides ? 10 : 4, right = m.sides ? 4 : 10;
        const float  top = m.ends ? 10 : 24, bottom = m.ends ? 24 : 10;
        UiSetInsets(result, left, bottom, right, top);
        Answer(1);
    }
    // Stacks the children from the top down. y runs up, so each height is subtracted before its
    // child is placed: with content 100 high, entries of 24 land at 76, then 52. Hidden children
    // are skipped here and in OnMeasure alike; otherwise the measured height would not fit the
    // stack.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        float top = size->contentHeight;
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child)) {
            if (!FrameIsShown(child))
                continue;
            const float h = FrameMeasureSize(child, {size->contentWidth, size->contentHeight}).height;
            top -= h;
            FrameSetRect(child, {0, top}, {size->contentWidth, h});
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // The width starts at the minimum of 180 and grows with the widest entry; the height is
        // the sum of the shown children.
        FrameSize wanted = {LIST_MIN_WIDTH, 0};
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child)) {
            if (!FrameIsShown(child))
                continue;
            const FrameSize s = FrameMeasureSize(child, {measure->width, measure->height});
            // Separators stretch across; the entries set the width.
            if (FrameGetChildCode(child) < START_MENU_ITEMS)
                wanted.width = s.width > wanted.width ? s.width : wanted.width;
            wanted.height += s.height;
        }
        *measure->wanted = wanted;
        Answer(0);
    }
    // The bar sends both messages while it follows the held mouse. They use the same lookup, so
    // the entry highlighted at a point is also the one a release there chooses.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmStartMenuPopup* self = static_cast<GmStartMenuPopup*>(ctl);
        const FramePoint* at = (const FramePoint*)param;
        switch (hdr->msgId) {
        case LIST_MSG_CHOOSE_AT:
            if (at) {
                const uint32_t item = GmStartMenuPopupFindItem(self->m_frameId, *at);
                // Drops START_MENU_NONE and separator codes, so a release beside the entries or on
                // a separator chooses nothing and the list stays open.
                if (item < START_MENU_ITEMS)
                    FrameNotifyParent(self->m_frameId, NOTIFY_CHOSEN, item, 0);
            }
            *answer = 0;
            return true;
        case LIST_MSG_HOVER_AT:
            if (at)
                self->Hover(GmStartMenuPopupFindItem(self->m_frameId, *at));
            *answer = 0;
            return true;
        default:
            return false;
        }
    }
    // Adds what an entry leaves out: the child code is the item number, so an entry need not name
    // itself.
    void OnNotify(const FrameNotifyMsg* note) override {
        const uint32_t item = note->childCode;
        if (item >= START_MENU_ITEMS)
            return;
        switch (note->notifyId) {
        case NOTIFY_DROPPED:
            if (const FramePoint* point = (const FramePoint*)note->data) {
                // First step of the drop point, from the list to the bar; the bar maps it on to
                // its own parent.
                GmStartMenuDrop drop = {item, FrameMapPoint(m_frameId, *point, FrameGetParent(m_frameId))};
                FrameNotifyParent(m_frameId, NOTIFY_DROPPED, 0, (uintptr_t)&drop);
            }
            break;
        case NOTIFY_CHOSEN:
            FrameNotifyParent(m_frameId, NOTIFY_CHOSEN, item, 0);
            break;
        case NOTIFY_DISMISS:
            FrameNotifyParent(m_frameId, NOTIFY_DISMISS, 0, 0);
            break;
        default:
            break;
        }
    }

private:
    // Moves the highlight during a drag from the bar: the old entry is turned off, then the new
    // one on. Numbers from 17 up, whether none or a separator, have no entry to light, so passing
    // onto them just clears the old one. Moves within the same entry send nothing.
    void Hover(uint32_t item) {
        if (item == m_hover)
            return;
        if (uint32_t old = m_hover < START_MENU_ITEMS ? FrameGetChild(m_frameId, m_hover) : 0)
            FrameSendMsg(old, ENTRY_MSG_HOVER, (void*)(uintptr_t)0, nullptr);
        if (uint32_t now = item < START_MENU_ITEMS ? FrameGetChild(m_frameId, item) : 0)
            FrameSendMsg(now, ENTRY_MSG_HOVER, (void*)(uintptr_t)1, nullptr);
        m_hover = item;
    }

    // The child code last passed to Hover(), which can also be a separator's.
    uint32_t m_hover = START_MENU_NONE;
};

// --- An entry --------------------------------------------------------------------------------

uint32_t CreateText(uint32_t parent, uint32_t styles, uint32_t code, CodedString text, uint32_t color) {
    // Returns 0 when the frame cannot be created, before the text calls would use it.
    uint32_t label = FrameCreate(parent, styles, code, CtlTextProc, nullptr, nullptr);
    if (!FrameIsValid(label))
        return 0;
    FrameSetTextStyle(label, 7);
    FrameSendMsg(label, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)16, nullptr);
    CtlTextSetCodedText(label, text);
    CtlTextSetColor(label, color);
    return label;
}

// One row of the list: icon, hover highlight, label and, if a key is bound, its name. It turns
// clicks, drags and commands into notifications to the list and does not perform or check the item
// itself, so a greyed entry still reports a click and the bar refuses it.
class GmStartMenuEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The parameter is the item number itself, not a pointer to it.
        m_item = (uint32_t)(uintptr_t)CreateParam(record);
        if (m_item >= START_MENU_ITEMS) {
            ErrAssert("m_item < START_MENU_ITEMS", __FILE__, __LINE__);
            // Falls back to item 0, so that the lookups below stay in range if the assertion
            // returns.
            m_item = 0;
        }
        // The style holds 0x800000, no tooltip, and 0x1000000, the changing cursor, on top of
        // 0x300.
        uint32_t icon = FrameCreate(m_frameId, 0x1800300, ENTRY_CHILD_ICON, GmStartMenuIconProc,
                                    (const void*)(uintptr_t)m_item, nullptr);
        if (FrameIsValid(icon))
            FrameSetMouseFlags(icon, FRAME_MOUSE_HOVER, FRAME_MOUSE_LEFT);
        uint32_t selection = FrameCreate(m_frameId, 0x80, ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr);
        if (FrameIsValid(selection))
            FrameSetLayer(selection, -1);
        // Settled once, at creation; an item that becomes enabled or greyed while the list is open
        // keeps its colour until the list is opened again.
        const uint32_t color = GmStartMenuIsItemEnabled(m_item) ? COLOR_ENABLED : COLOR_GREY;
        CreateText(m_frameId, 0x22300, ENTRY_CHILD_LABEL, GmStartMenuGetItemText(m_item), color);
        uint32_t key = KEYBOARD_KEY_NONE;
        GmStartMenuGetItemKey(m_item, nullptr, &key);
        // With no key bound the value stays 117 and the key child is not made; OnSize and the
        // width calculation allow for its absence.
        if (key < KEYBOARD_KEY_NONE)
            CreateText(m_frameId, 0x20300, ENTRY_CHILD_KEY, DlgKeyGetName(key), color);
    }
    void OnMouseFocus(void* record) override { SetHover(record != nullptr); }   // the value itself
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        m_press = {mouse->x, mouse->y};
        m_dragging = false;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Once a drag has started, further moves must not start another; DragEnded() clears the
        // flag. The item is passed as a pointer to the member, which lasts as long as the entry
        // does.
        if (mouse && !m_dragging)
            m_dragging = GmStartMenuDragIfMoved(m_frameId, m_press, *mouse, GM_START_MENU_DRAG_THROUGH,
                                                START_MENU_DRAG_ITEM, &m_item);
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // The release that ends a drag is not a click and must not choose the item too.
        if (!mouse || mouse->button != 0 || m_dragging)
            return;
        FrameNotifyParent(m_frameId, NOTIFY_CHOSEN, 0, 0);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        // The icon is a frame of its own and reports the mouse over it separately; passing that on
        // keeps the whole row highlighted when the mouse is on the icon.
        if (note->childCode == ENTRY_CHILD_ICON && note->notifyId == GM_START_MENU_ICON_NOTIFY_HOVER)
            SetHover(note->data != 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        uint32_t    icon = FrameGetChild(m_frameId, ENTRY_CHILD_ICON), label = FrameGetChild(m_frameId, ENTRY_CHILD_LABEL);
        // Icon and label are required here, while the key text is optional.
        ASSERT(icon && "iconFrameId");
        ASSERT(label && "labelFrameId");
        FrameSetRect(icon, {0, (h - ICON_SIDE) / 2}, {ICON_SIDE, ICON_SIDE});
        const FrameSize l = FrameMeasureSize(label, {w, h});
        FrameSetRect(label, {LABEL_X, (h - ENTRY_HEIGHT) / 2}, {l.width, ENTRY_HEIGHT});
        if (uint32_t key = FrameGetChild(m_frameId, ENTRY_CHILD_KEY)) {
            const float kw = FrameMeasureSize(key, {w, h}).width;
            // Names up to 26 wide are centred 13 from the right edge, so that short keys line up
            // in a column; longer ones end 4 before the edge. In a row 180 wide, a name of 20
            // starts at 157 and one of 40 at 136.
            const float x = kw <= SHORT_KEY ? w - 13 - kw / 2 : w - kw - 4;
            FrameSetRect(key, {x, 0}, {kw, h});
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = {GmStartMenuEntryWidth(), ENTRY_HEIGHT};
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmStartMenuEntry* self = static_cast<GmStartMenuEntry*>(ctl);
        switch (hdr->msgId) {
        case ENTRY_MSG_HOVER:
            self->SetHover(param != nullptr);
            *answer = 0;
            return true;
        case FRAME_MSG_COMMAND: {
            const uint32_t* words = (const uint32_t*)param;
            // Value 1 chooses the item and 2 dismisses the list. Other values, and a null
            // parameter read as 0, are returned as not handled.
            const uint32_t  value = words ? words[1] : 0;
            if (value == 1 || value == 2) {
                FrameNotifyParent(self->m_frameId, value == 1 ? NOTIFY_CHOSEN : NOTIFY_DISMISS, 0, 0);
                *answer = 1;
                return true;
            }
            return false;
        }
        // This and the drag end below arrive here because the entry named itself as the source in
        // OnMouseMove.
        case FRAME_MSG_DRAG_MOVE:
            if (const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param)
                GmStartMenuDragFeedback(self->m_frameId, drag->accept);
            *answer = 0;
            return true;
        case FRAME_MSG_DRAG_END:
            if (const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param)
                self->DragEnded(*drag);
            *answer = 0;
            return true;
        default:
            return false;
        }
    }

private:
    // Measures the texts against a width of 10000, so that the row's present size does not limit
    // them. A label of 100 needs 24 + 100 + 4 = 128; a short key adds 30, making 158, and a key of
    // 40 adds 48, making 176. The limit for a short key must be the one used in OnSize.
    float GmStartMenuEntryWidth() const {
        const float label = FrameMeasureSize(FrameGetChild(m_frameId, ENTRY_CHILD_LABEL), {10000, ENTRY_HEIGHT}).width;
        float       width = ENTRY_HEIGHT + label + 4;
        if (uint32_t key = FrameGetChild(m_frameId, ENTRY_CHILD_KEY)) {
            const float kw = FrameMeasureSize(key, {10000, ENTRY_HEIGHT}).width;
            width += kw <= SHORT_KEY ? 30 : kw + 8;
        }
        return width;
    }
    // Reached from the entry's own mouse focus, from the icon's report and from the list during a
    // drag from the bar. It sets highlight and icon together so the two do not drift apart.
    void SetHover(bool hover) {
        uint32_t selection = FrameGetChild(m_frameId, ENTRY_CHILD_SELECTION);
        ASSERT(selection && "selectionFrameId");
        FrameSendMsg(selection, GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)hover, nullptr);
        if (uint32_t icon = FrameGetChild(m_frameId, ENTRY_CHILD_ICON))
            FrameSendMsg(icon, GM_START_MENU_ICON_MSG_SET_MARK, (void*)(uintptr_t)hover, nullptr);
    }
    // The dragged icon and the flag are cleared first, whether or not the drop was accepted. The
    // notification has to stay last: the bar answers it by destroying the list, and this entry
    // with it.
    void DragEnded(const FrameDragSourceMsg& drag) {
        GmStartMenuDragEnd(m_frameId);
        m_dragging = false;
        if (!drag.accept)
            return;
        // Half of 24 is taken off both ways, so the new icon is centred on the mouse: a drop at
        // (100, 50) gives a bottom-left of (88, 38).
        FramePoint point = {drag.x - GM_START_MENU_ICON_SIZE / 2, drag.y - GM_START_MENU_ICON_SIZE / 2};
        point = FrameMapPoint(m_frameId, point, FrameGetParent(m_frameId));
        FrameNotifyParent(m_frameId, NOTIFY_DROPPED, 0, (uintptr_t)&point);
    }

    FramePoint m_press = {0, 0};
    // Set while a drag from this entry is under way; it keeps moves from starting another and the
    // release from choosing.
    bool       m_dragging = false;
    uint32_t   m_item = START_MENU_NONE;
};

}  // namespace

uint32_t GmStartMenuBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmStartMenuBar>(hdr, param, result);
}
uint32_t GmStartMenuPopupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmStartMenuPopup>(hdr, param, result);
}
uint32_t GmStartMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmStartMenuEntry>(hdr, param, result);
}

FramePoint GmStartMenuPopupPlace(FramePoint barPos, FrameSize barSize, FrameSize listSize, FrameSize parentSize) {
    // In a parent of 800 x 600, take a bar of 84 x 21 and a list of 180 x 300. With the bar at
    // (10, 5) the list goes to (0, 6), above it and flush left. At (700, 570) it goes to (-96,
    // -285): right edges level, and the list's top 15 above the bar's bottom.
    const float centreX = barPos.x + barSize.width / 2, centreY = barPos.y + barSize.height / 2;
    const float x = centreX <= parentSize.width / 2 ? 0 : barSize.width - listSize.width;
    // y runs up: a bar in the upper half opens its list below, else above.
    const float y = centreY >= parentSize.height / 2 ? GM_START_MENU_OVERLAP - listSize.height
                                                     : barSize.height - GM_START_MENU_OVERLAP;
    return {x, y};
}

uint32_t GmStartMenuPopupFindItem(uint32_t list, FramePoint point) {
    // The children's rectangles are compared in screen coordinates, so the point is mapped out of
    // the list first.
    const FramePoint screen = FrameMapPoint(list, point, 0);
    for (uint32_t child = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, child)) {
        const FrameRect r = FrameGetRect(child);
        // Rows touch, so a point on a shared edge must belong to one of them: the top is included
        // and the bottom is not, which gives it to the lower row. The result may be a separator's
        // code, so callers compare it with START_MENU_ITEMS.
        if (screen.x >= r.left && screen.x < r.right && screen.y > r.bottom && screen.y <= r.top)
            return FrameGetChildCode(child);
    }
    return START_MENU_NONE;
}
