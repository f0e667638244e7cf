// The character action menu: the button, its drop-down list and its entries.
#include "sk/ui/game/GmCharAction.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiArt.h"

#include <string>

namespace {

constexpr uint32_t MENU_STYLES = 0x4028, ITEM_TEXT_STYLES = 0x20280;
constexpr uint32_t TEXT_FORMAT = 16, HIGHLIGHT_LAYER = 5, HIGHLIGHT_PASS = 0x20, CONTENT_LAYERS = 32;
constexpr uint32_t COLOR_TEXT = 0xFFF0F0F0, COLOR_HIGHLIGHT = 0xFFFFEAB8;
// One bit for each action, from bit 0 up; with six actions this is 0x3F.
constexpr uint32_t ACTION_MASK = (1u << CHAR_ACTIONS) - 1;
// Compared with a squared distance, so a drag starts 4 units from the press: a move of (3, 2)
// gives 13 and is ignored, (4, 0) gives 16 and counts.
constexpr float    DRAG_SQUARED = 16.0f;
constexpr uint32_t BUTTON_FLAGS = 0x38000, BUTTON_FLAG_NO_PARAM = 2;
// Indexed by action number, so the order must match the bits of actionBits.
constexpr uint32_t ACTION_TEXTS[CHAR_ACTIONS] = {443, 439, 440, 441, 442, 445};

void* Word(uint32_t v) { return (void*)(uintptr_t)v; }

// Keeps at most GM_CHAR_ACTION_NAME_CHARS - 1 characters, as a buffer of that size with its
// terminator would; a null name gives an empty string.
std::wstring KeptName(const wchar_t* name) {
    std::wstring kept;
    for (uint32_t i = 0; name && name[i] && i + 1 < GM_CHAR_ACTION_NAME_CHARS; ++i)
        kept += name[i];
    return kept;
}

// The button supports two ways to choose: press, drag onto an entry and release, which it tracks
// itself through EntryAt, or click an entry of the open list, which arrives through OnNotify. Both
// end in Choose.
class CGmCharAction : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    // The game button gets no label of the create parameter.
    static void GetBase(FrameGetBaseMsg* base) {
        *base->baseFlags |= BUTTON_FLAGS | (base->createParam ? 0 : BUTTON_FLAG_NO_PARAM);
        *base->baseCreateParam = nullptr;
    }

    // Without a create parameter m_bits stays 0, and a press then opens nothing.
    void OnCreate(void* record) override {
        if (const GmCharActionCreate* c = (const GmCharActionCreate*)CreateParam(record)) {
            m_bits = c->actionBits & ACTION_MASK;
            m_name = KeptName(c->name);
        }
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m || m->button != 0)
            return;
        // The list child's existence is the only record of the menu being open, so a second press
        // closes it.
        if (uint32_t menu = Menu())
            FrameDestroy(menu);
        else if (m_bits)
            OpenMenu();
        m_press = {m->x, m->y};
        m_moved = false;
    }
    void OnMouseMove(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m || !Menu() || !(m->buttonState & 1))
            return;
        const float dx = m->x - m_press.x, dy = m->y - m_press.y;
        // Once m_moved is set it holds until the next press, so moving back near the press point
        // still updates the highlight.
        if (!m_moved && dx * dx + dy * dy < DRAG_SQUARED)
            return;
        m_moved = true;
        Hover(EntryAt({m->x, m->y}));
    }
    // A release without a drag leaves the list open for a later click; so does a drag released off
    // the entries.
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m || m->button != 0 || !m_moved || !Menu())
            return;
        uint32_t action = EntryAt({m->x, m->y});
        if (action != GM_CHAR_ACTION_NONE)
            Choose(action);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_CHAR_ACTION_CHILD_MENU)
            return;
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            if (item->notifyId == GM_CHAR_ACTION_ITEM_NOTIFY_CLICKED && item->itemCode < CHAR_ACTIONS)
                Choose(item->itemCode);
        }
    }
    // OpenMenu creates the list without a place; it gets one here. A list measured 120 high is put
    // at y = -120, so its far edge meets the button's y = 0.
    void OnSize(void*) override {
        uint32_t menu = Menu();
        if (!menu)
            return;
        FrameSize s = FrameMeasureSize(menu, {10000, 10000});
        FrameSetRect(menu, {0, -s.height}, s);
    }

private:
    // Bit n set means action n is offered.
    uint32_t     m_bits = 0;
    std::wstring m_name;
    FramePoint   m_press = {0, 0};
    bool         m_moved = false;
    // The entry last highlighted by a drag; a highlight from mouse focus is kept by the item alone
    // and does not change this.
    uint32_t     m_hovered = GM_CHAR_ACTION_NONE;

    uint32_t Menu() const { return FrameGetChild(m_frameId, GM_CHAR_ACTION_CHILD_MENU); }

    void OpenMenu() {
        uint32_t menu = FrameCreate(m_frameId, MENU_STYLES, GM_CHAR_ACTION_CHILD_MENU, CtlFrameListProc, nullptr, nullptr);
        FrameSubclass(menu, UiCtlTipProc, 0);
        // The action number doubles as the item code, which lets OnNotify pass itemCode straight
        // to Choose. Bits 0x5 add entries 0 and 2.
        for (uint32_t action = 0; action < CHAR_ACTIONS; ++action) {
            if (!(m_bits & (1u << action)))
                continue;
            GmCharActionItemCreate item = {action, m_name.c_str()};
            CtlFrameListAddItem(menu, {0, action, GmCharActionItemProc, &item});
        }
        // A new list starts with no highlighted entry, so a code left from the previous list must
        // not reach Hover.
        m_hovered = GM_CHAR_ACTION_NONE;
        FrameInvalidatePosition(m_frameId);
    }

    // The first entry in list order whose rectangle holds the point (left
    // and bottom edges included); GM_CHAR_ACTION_NONE when none does.
    uint32_t EntryAt(FramePoint point) const {
        uint32_t menu = Menu();
        if (!menu)
            return GM_CHAR_ACTION_NONE;
        // The entries' placements are compared in the list's coordinates, while the mouse point is
        // in the button's.
        FramePoint p = FrameMapPoint(m_frameId, point, menu);
        uint32_t   frame = 0;
        for (uint32_t code = CtlFrameListGetRelatedItem(menu, CTL_FRAMELIST_FIRST, 0, &frame); code;
             code = CtlFrameListGetRelatedItem(menu, CTL_FRAMELIST_AFTER, code, &frame)) {
            if (Holds(frame, p))
                return code;
        }
        uint32_t first = CtlFrameListGetItemFrameId(menu, 0);   // action 0 has code 0
        return first && (m_bits & 1) && Holds(first, p) ? 0 : GM_CHAR_ACTION_NONE;
    }
    // The far edges are excluded so that entries sharing an edge cannot both match: x = 10 with
    // width 20 accepts 10 up to but not including 30.
    static bool Holds(uint32_t frame, FramePoint p) {
        FramePoint at = {0, 0};
        FrameSize  size = {0, 0};
        FrameGetPlacement(frame, &at, &size, nullptr, nullptr);
        return p.x >= at.x && p.x < at.x + size.width && p.y >= at.y && p.y < at.y + size.height;
    }

    // Clears the old entry before lighting the new one, so the drag leaves one lit at most;
    // GM_CHAR_ACTION_NONE only clears. The caller must have checked that the list exists.
    void Hover(uint32_t action) {
        uint32_t menu = Menu();
        if (m_hovered != GM_CHAR_ACTION_NONE)
            FrameSendMsg(CtlFrameListGetItemFrameId(menu, m_hovered), GM_CHAR_ACTION_ITEM_MSG_HIGHLIGHT, Word(0), nullptr);
        m_hovered = action;
        if (action != GM_CHAR_ACTION_NONE)
            FrameSendMsg(CtlFrameListGetItemFrameId(menu, action), GM_CHAR_ACTION_ITEM_MSG_HIGHLIGHT, Word(1), nullptr);
    }

    // The list is destroyed before the parent hears of the choice, and the frame id is copied
    // first so that the notification needs no member afterwards.
    void Choose(uint32_t action) {
        const uint32_t frame = m_frameId;
        if (uint32_t menu = Menu())
            FrameDestroy(menu);
        FrameNotifyParent(frame, GM_CHAR_ACTION_NOTIFY_CHOSEN, action, 0);
    }
};

class CGmCharActionItem : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GmCharActionItemCreate* c = (const GmCharActionItemCreate*)CreateParam(record);
        // A missing parameter or an action out of range falls back to 0, which keeps the
        // ACTION_TEXTS index valid.
        m_action = c && c->action < CHAR_ACTIONS ? c->action : 0;
        const std::wstring name = KeptName(c ? c->name : nullptr);
        // The text gets child code 0, the code by which OnMeasure and SetHighlighted find it.
        uint32_t text = FrameCreate(m_frameId, ITEM_TEXT_STYLES, 0, CtlTextProc,
                                    TextEncode(ACTION_TEXTS[m_action], {TextParam(TEXT_PARAM_STR1, name.c_str())}),
                                    nullptr);
        CtlTextSetFormat(text, TEXT_FORMAT);
        CtlTextSetColor(text, COLOR_TEXT);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & HIGHLIGHT_PASS) && m_highlighted)
            UiArtAddHighlight(m_frameId, paint->frame, HIGHLIGHT_LAYER, false, true);
    }
    void OnQueryRect(float* insets) override {
        if (!insets)
            return;
        insets[0] = 1, insets[1] = 0, insets[2] = 1, insets[3] = 2;
        Answer(1);
    }
    void OnMouseFocus(void* record) override { SetHighlighted(record != nullptr); }   // the word itself: 1 gained
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (m && m->button == 0)
            FrameNotifyParent(m_frameId, GM_CHAR_ACTION_ITEM_NOTIFY_CLICKED, 0, 0);
    }
    // The entry is as tall as its text needs at the offered width; 10000 merely leaves the height
    // open.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = FrameMeasureSize(FrameGetChild(m_frameId, 0), {m->width, 10000});
        Answer(1);
    }
    // Receives the highlight that Hover sends during a drag. The parameter is a number in pointer
    // form, tested against null and not to be dereferenced.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GM_CHAR_ACTION_ITEM_MSG_HIGHLIGHT)
            return false;
        static_cast<CGmCharActionItem*>(ctl)->SetHighlighted(param != nullptr);
        *answer = 0;
        return true;
    }
    bool Highlighted() const { return m_highlighted; }

private:
    uint32_t m_action = 0;
    bool     m_highlighted = false;

    // Mouse focus and drag messages both arrive here. Clearing the content layers goes with the
    // flag because OnPaint draws the highlight from it.
    void SetHighlighted(bool on) {
        m_highlighted = on;
        CtlTextSetColor(FrameGetChild(m_frameId, 0), on ? COLOR_HIGHLIGHT : COLOR_TEXT);
        FrameClearContentLayers(m_frameId, CONTENT_LAYERS);
    }
};

}  // namespace

uint32_t GmCharActionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmCharAction>(hdr, param, result);
}

uint32_t GmCharActionItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmCharActionItem>(hdr, param, result);
}

// An action out of range gives 0 instead of reading past the table.
uint32_t GmCharActionTextId(uint32_t action) { return action < CHAR_ACTIONS ? ACTION_TEXTS[action] : 0; }
