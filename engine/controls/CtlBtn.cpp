// The button: push button, check box and radio button, with a label (coded
// or plain), an optional image-list image, hot keys and a flashing label.
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"
#include "base/rtl/Handle.h"

#include <algorithm>
#include <cwctype>

namespace {

// Runs push buttons, check boxes and radio buttons from one frame procedure, with the differences
// chosen by style bits. Mouse release or press, keys, the command message and CTLBTN_MSG_CLICK all
// end in Click, which changes the checked state and then notifies the parent. Each frame's record
// is made on create, reached through the frame's parameter slot and freed on destroy. Label text
// may arrive later than it is set, so the hot key is registered only once the decoded text is
// known. State changes clear content or single layers, and painting then rebuilds them from the
// record.
constexpr uint32_t STATE_CHECKED = 1;
// The label's flash phase: while set, the label is not drawn.
constexpr uint32_t STATE_FLASH = 2;
// Set while the mouse holds the button down; dragging off clears it without a click.
constexpr uint32_t STATE_PUSHED = 4;

constexpr uint32_t LAYER_IMAGE_BIT = 0x10;

// The frame owns this record. The image list is a duplicated handle, closed when it is replaced
// and on destroy.
struct CtlBtn {
    uint32_t        state = 0;
    CtlLabel        label;
    HFrameImageList imageList = nullptr;
    uint32_t        imageIndex = 0;
    // Above 0 the label flashes; 0 or less means no flashing.
    float           flashInterval = 0;
    // The key now registered, 0 for none. It must be the registered one, because unregistering
    // relies on it.
    uint32_t        hotKey = 0;
};

// Handed out as the raw float result of CTLBTN_MSG_BOX_METRICS, so the order of the fields has to
// match that message.
struct BoxMetrics {
    float height, width, gap;
};

CtlBtn* Record(const FrameMsgHdr* hdr) { return (CtlBtn*)*hdr->param; }

// Null while there is no decoded text to show; callers test for that.
const wchar_t* Decoded(const CtlBtn* rec) { return rec->label.Decoded(); }

// Drops both registrations made by RegisterHotKey, kinds 0 and 3. Clearing the key makes a second
// call do nothing.
void UnregisterHotKey(uint32_t frameId, CtlBtn* rec) {
    if (!rec->hotKey)
        return;
    FrameUnregisterKey(frameId, rec->hotKey, 0);
    FrameUnregisterKey(frameId, rec->hotKey, 3);
    rec->hotKey = 0;
}

// Overwrites the stored key, so an earlier one must be unregistered first, or its registrations
// could no longer be found.
void RegisterHotKey(uint32_t frameId, CtlBtn* rec) {
    const wchar_t* label = Decoded(rec);
    rec->hotKey = label ? CtlBtnHotKey(label) : 0;
    if (!rec->hotKey)
        return;
    FrameRegisterKey(frameId, rec->hotKey, 0);
    FrameRegisterKey(frameId, rec->hotKey, 3);
}

// Registers no new hot key: the label may still have to be decoded, and FRAME_MSG_TEXT_READY does
// that step.
void SetCoded(uint32_t frameId, CtlBtn* rec, const wchar_t* coded) {
    UnregisterHotKey(frameId, rec);
    rec->label.SetCoded(frameId, coded);
}

// Plain text needs no decoding, so the redraw, the new size and the hot key follow at once.
void SetPlain(uint32_t frameId, CtlBtn* rec, const wchar_t* text) {
    UnregisterHotKey(frameId, rec);
    rec->label.SetPlain(frameId, text);
    FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
    FrameInvalidateSize(frameId);
    RegisterHotKey(frameId, rec);
}

void Changed(uint32_t frameId) {
    FrameClearContent(frameId);
    FrameInvalidatePosition(frameId);
}

// A disabled button ignores every kind of click. The checked state changes before the parent hears
// of it, and CHECKED or UNCHECKED comes before CLICKED, so a handler of either reads the new
// state. Clicking a radio button that is already checked sends only CLICKED.
void Click(uint32_t frameId, uint32_t styles, CtlBtn* rec) {
    if (!FrameIsEnabled(frameId))
        return;
    if (styles & CTLBTN_STYLE_CHECKBOX) {
        // Read before the toggle, since the old state decides which notification goes out.
        bool was = rec->state & STATE_CHECKED;
        rec->state ^= STATE_CHECKED;
        Changed(frameId);
        FrameNotifyParent(frameId, was ? CTLBTN_NOTIFY_UNCHECKED : CTLBTN_NOTIFY_CHECKED, 0, 0);
    }
    if (styles & CTLBTN_STYLE_RADIO) {
        if (!(rec->state & STATE_CHECKED)) {
            rec->state |= STATE_CHECKED;
            Changed(frameId);
            FrameNotifyParent(frameId, CTLBTN_NOTIFY_CHECKED, 0, 0);
        }
        // Without a parent there are no siblings to walk, and both loops are skipped.
        uint32_t parent = FrameGetParent(frameId);
        // Back to the group's first button, included.
        for (uint32_t current = frameId; parent && !FrameTestStyles(current, CTLBTN_STYLE_GROUP);) {
            // The group style is tested on the button just left, so the first button is cleared
            // before the walk ends. With A (group), B and C, a click on C clears B, then A, and
            // stops there; a click on A does not walk back at all.
            uint32_t prev = FrameGetRelative(parent, FRAME_REL_PREV_SIBLING, current);
            if (!prev || !FrameHasClass(prev, CtlBtnProc))
                break;
            // Buttons without the radio style are stepped over and do not end the group.
            // CtlBtnSetChecked does not notify, so the parent hears nothing about the buttons
            // cleared here.
            if (FrameTestStyles(prev, CTLBTN_STYLE_RADIO))
                CtlBtnSetChecked(prev, 0);
            current = prev;
        }
        // Forward up to the next group.
        for (uint32_t next = parent ? FrameGetRelative(parent, FRAME_REL_NEXT_SIBLING, frameId) : 0;
             next && FrameHasClass(next, CtlBtnProc) && !FrameTestStyles(next, CTLBTN_STYLE_GROUP);
             next = FrameGetRelative(parent, FRAME_REL_NEXT_SIBLING, next)) {
            if (FrameTestStyles(next, CTLBTN_STYLE_RADIO))
                CtlBtnSetChecked(next, 0);
        }
    }
    FrameNotifyParent(frameId, CTLBTN_NOTIFY_CLICKED, 0, 0);
}

// Does nothing when the state is already right, so mouse moves do not clear the content each time.
// The toggle below depends on that test.
void SetPushed(uint32_t frameId, CtlBtn* rec, bool pushed) {
    if (pushed == !!(rec->state & STATE_PUSHED))
        return;
    rec->state ^= STATE_PUSHED;
    FrameClearContent(frameId);
}

bool HasSquare(uint32_t styles) {
    return (styles & (CTLBTN_STYLE_CHECKBOX | CTLBTN_STYLE_RADIO)) && !(styles & CTLBTN_STYLE_NO_SQUARE);
}

// The base answers the message without writing, so these zeros stand unless a class built on the
// button fills them in.
BoxMetrics Metrics(uint32_t frameId) {
    BoxMetrics metrics = {0, 0, 0};
    FrameSendMsg(frameId, CTLBTN_MSG_BOX_METRICS, nullptr, &metrics);
    return metrics;
}

// The least width as a multiple of the text or image height: a label 20 high with 0x200000 is at
// least 90 wide. Without a width style the button is at least as wide as it is high.
float WidthFactor(uint32_t styles) {
    switch (styles & CTLBTN_STYLE_WIDTH_MASK) {
    case 0x100000: return 3;
    case 0x200000: return 4.5f;
    case 0x300000: return 6;
    default: return 1;
    }
}

// A label decides the size if there is one, else the image list, else a square of the font's
// height.
FrameSize Measure(const FrameMsgHdr* hdr, float maxWidth, float maxHeight) {
    CtlBtn* rec = Record(hdr);
    BoxMetrics box = Metrics(hdr->frameId);
    bool square = HasSquare(hdr->styles);
    const wchar_t* label = Decoded(rec);
    FrameSize size;
    if (!label) {
        if (rec->imageList) {
            size = FrameImageListGetImageDims(rec->imageList);
        } else {
            float h = FrameGetFontHeight(hdr->frameId);
            size = {h, h};
        }
    } else {
        // Starting the text right of the square leaves it only the remaining width to be laid out
        // in.
        float x = square ? box.width + box.gap : 0;
        size = FrameMeasureText(hdr->frameId, label, -1, FrameRect{x, 0, maxWidth, maxHeight}, square ? 0 : 16, -1, 0);
    }
    // The least width counts for the label alone, and the square is added after it. With factor 3,
    // text of 30 by 20, a box 16 wide and a gap of 4, the width is 60 + 20 = 80.
    size.width = std::max(size.width, size.height * WidthFactor(hdr->styles));
    if (square) {
        size.width += box.width + box.gap;
        size.height = std::max(size.height, box.height);
    }
    return size;
}

void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlBtn* rec = Record(hdr);
    // The image and the label lie in content space: inside the insets a
    // skin gives the button (a framed game button's art border).
    FrameRect content = FrameGetContentRect(hdr->frameId);
    float width = content.right - content.left, height = content.top - content.bottom;
    BoxMetrics box = Metrics(hdr->frameId);
    bool square = HasSquare(hdr->styles);
    // Worked out even when only the text layer is painted, because the label starts at this
    // rectangle's right edge. It stays empty without an image or square, and the label then starts
    // at 0.
    FrameRect image = {0, 0, 0, 0};
    if (rec->imageList) {
        FrameSize dims = FrameImageListGetImageDims(rec->imageList);
        // Centred vertically: an image 20 high in a content height of 30 runs from 5 to 25.
        image = {0, (height - dims.height) / 2, dims.width, (height + dims.height) / 2};
    } else if (square) {
        image = {0, (height - box.height) / 2, box.width, (height + box.height) / 2};
    }
    if (paint->layers & LAYER_IMAGE_BIT) {
        if (rec->imageList)
            FrameAddImage(hdr->frameId, image, rec->imageList, rec->imageIndex, 4, nullptr);
        else if (square)
            FrameAddColorRect(hdr->frameId, 1, 0, image, 4, nullptr);
    }
    const wchar_t* label = Decoded(rec);
    if ((paint->layers & CTL_LAYER_TEXT_BIT) && label) {
        float x = image.right + (square ? box.gap : 0);
        const float rect[4] = {x, 0, width, height};
        // Sent as a message to the frame itself, so a class built on the button can draw the label
        // its own way.
        FrameSendTextMsg(hdr->frameId, CTLBTN_MSG_DRAW_LABEL, label, -1, rect, square ? 4 : 5, -1, 2,
                         (rec->state & STATE_FLASH) ? 1 : 0, nullptr);
    }
}

// The keys that click a button: its registered keys, and Enter and Space while
// it has the key focus. Other keys (Tab among them) pass on to the base.
bool ClicksOn(uint32_t styles, const CtlBtn* rec, uint32_t key) {
    if (key == KEY_ENTER || key == KEY_PAD_ENTER || key == KEY_SPACE)
        return true;
    if (key == KEY_ESCAPE && (styles & CTLBTN_STYLE_ESCAPE))
        return true;
    // The first test keeps a key code of 0 from matching a button without a hot key.
    return rec->hotKey && key == rec->hotKey;
}

}  // namespace

// Only the first '_' counts: "Save _as" gives 'A', while "a__b" gives 0 because another '_'
// follows. A '_' at the very end reads the terminator and also gives 0. The label must not be
// null.
uint32_t CtlBtnHotKey(const wchar_t* label) {
    for (const wchar_t* c = label; *c; ++c) {
        if (*c != L'_')
            continue;
        wchar_t key = c[1];
        if (key >= L'a' && key <= L'z')
            key = (wchar_t)(key - L'a' + L'A');
        return iswalnum(key) ? (uint32_t)key : 0;
    }
    return 0;
}

// A case that breaks goes on to FrameDefProc after its own work; one that returns ends the message
// here.
uint32_t CtlBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlBtn* rec = new CtlBtn;
        *hdr->param = (uintptr_t)rec;
        // The create parameter points to the string pointer, not to the characters.
        const wchar_t* coded = param ? *(const wchar_t* const*)param : nullptr;
        if (coded)
            SetCoded(hdr->frameId, rec, coded);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        if (hdr->styles & CTLBTN_STYLE_KEYS) {
            FrameRegisterKey(hdr->frameId, KEY_ENTER, 0);
            FrameRegisterKey(hdr->frameId, KEY_PAD_ENTER, 0);
            FrameRegisterKey(hdr->frameId, KEY_SPACE, 0);
        }
        // Enter is registered with priority for a default button, Space without it.
        if (hdr->styles & CTLBTN_STYLE_DEFAULT) {
            FrameRegisterKey(hdr->frameId, KEY_ENTER, KEY_REG_PRIORITY);
            FrameRegisterKey(hdr->frameId, KEY_PAD_ENTER, KEY_REG_PRIORITY);
            FrameRegisterKey(hdr->frameId, KEY_SPACE, 0);
        }
        if (hdr->styles & CTLBTN_STYLE_ESCAPE)
            FrameRegisterKey(hdr->frameId, KEY_ESCAPE, KEY_REG_PRIORITY);
        break;
    }
    case FRAME_MSG_DESTROY:
        if (CtlBtn* rec = Record(hdr)) {
            HandleCloseSafe(rec->imageList);
            delete rec;
            *hdr->param = 0;
        }
        break;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        // Only kind 0 is drawn here; the rest goes on to the base.
        if (add->kind)
            break;
        CtlBtn* rec = Record(hdr);
        // Checked or pushed wins over mouse focus, so a checked button looks the same with the
        // mouse on it.
        uint32_t color = (rec->state & (STATE_CHECKED | STATE_PUSHED)) ? 0xff8080ff
                         : FrameHasMouseFocus(hdr->frameId)             ? 0xff808080
                                                                        : 0xff404040;
        FrameRect rect = {add->rect.left + 1, add->rect.bottom + 1, add->rect.right - 1, add->rect.top - 1};
        CtlAddColorQuad(hdr->frameId, rect, color, add->layer, add->model);
        return 1;
    }
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_QUERY_RECT:
        if (result) {
            float* insets = (float*)result;
            insets[0] = insets[1] = insets[2] = insets[3] = 4;
        }
        return 1;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        *measure->wanted = Measure(hdr, measure->width, measure->height);
        return 0;
    }
    case FRAME_MSG_TEXT_READY: {
        CtlBtn* rec = Record(hdr);
        // If the label does not take this text, the size, the drawing and the hot key stay as they
        // are.
        if (!rec->label.TextReady((const FrameTextReadyMsg*)param))
            break;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        FrameInvalidateSize(hdr->frameId);
        RegisterHotKey(hdr->frameId, rec);
        break;
    }
    case FRAME_MSG_LANGUAGE: {
        CtlBtn* rec = Record(hdr);
        // Plain text does not depend on the language and keeps its hot key. A coded label loses
        // its key until the new text is ready.
        if (rec->label.Coded()) {
            UnregisterHotKey(hdr->frameId, rec);
            rec->label.LanguageChanged(hdr->frameId);
        }
        break;
    }
    case FRAME_MSG_MOUSE_DOWN: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        CtlBtn* rec = Record(hdr);
        if (!mouse->button && FrameIsEnabled(hdr->frameId) && !(rec->state & STATE_PUSHED)) {
            SetPushed(hdr->frameId, rec, true);
            // The click happens now, and the release will then only lift the button.
            if (hdr->styles & CTLBTN_STYLE_ON_PRESS)
                Click(hdr->frameId, hdr->styles, Record(hdr));
        }
        break;
    }
    case FRAME_MSG_MOUSE_MOVE: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        // With the left button held, moving off lifts the button and moving back pushes it again.
        // A disabled button can still be lifted but not pushed.
        if ((mouse->buttonState & FRAME_MOUSE_LEFT) && (FrameIsEnabled(hdr->frameId) || !mouse->over))
            SetPushed(hdr->frameId, Record(hdr), mouse->over != 0);
        break;
    }
    case FRAME_MSG_MOUSE_UP: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        CtlBtn* rec = Record(hdr);
        if (!mouse->button && (rec->state & STATE_PUSHED)) {
            // Lifted before the click, so a parent asking CtlBtnIsPushed from its notification
            // gets 0.
            SetPushed(hdr->frameId, rec, false);
            if (mouse->over && !(hdr->styles & CTLBTN_STYLE_ON_PRESS))
                Click(hdr->frameId, hdr->styles, Record(hdr));
        }
        break;
    }
    case FRAME_MSG_KEY_DOWN:
        if (ClicksOn(hdr->styles, Record(hdr), ((const FrameKeyMsg*)param)->key))
            Click(hdr->frameId, hdr->styles, Record(hdr));
        break;
    case FRAME_MSG_COMMAND:
        // The result is set to 1 even when the button is disabled and Click does nothing.
        if (param && ((const uint32_t*)param)[1] == 1) {
            Click(hdr->frameId, hdr->styles, Record(hdr));
            if (result)
                *(uint32_t*)result = 1;
        }
        break;
    // Drawing reads the enabled state and mouse focus to choose its colours, so the content is
    // rebuilt.
    case FRAME_MSG_ENABLE:
    case FRAME_MSG_KEY_FOCUS:
    case FRAME_MSG_MOUSE_FOCUS:
    case FRAME_MSG_SHOW:
        FrameClearContent(hdr->frameId);
        break;
    case FRAME_MSG_TEXT_STYLE:
        FrameClearContentLayers(hdr->frameId, 0x50);
        FrameInvalidateSize(hdr->frameId);
        break;
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)param)->code == 0) {
            CtlBtn* rec = Record(hdr);
            rec->state ^= STATE_FLASH;
            // Each tick sets the next one with the interval then stored; at 0 or less the timer is
            // not set again.
            if (rec->flashInterval > 0)
                FrameSetTimer(hdr->frameId, 0, rec->flashInterval);
            FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        }
        break;
    case CTLBTN_MSG_DRAW_LABEL: {
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        if (text->color)  // the flash phase: nothing drawn while it is 1
            return 1;
        uint32_t color = !FrameIsEnabled(hdr->frameId)  ? 0xff808080
                         : FrameHasMouseFocus(hdr->frameId) ? 0xffffffff
                                                            : 0xffdcdcdc;
        FrameRect rect = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
        FrameAddText(hdr->frameId, text->text, text->count, rect, text->layoutFlags, -1, text->fontFlags, color,
                     nullptr, nullptr, 6);
        return 1;
    }
    case CTLBTN_MSG_BOX_METRICS:
        return 0;
    case CTLBTN_MSG_CLICK:
        // Ignored while the mouse holds the button. With CTLBTN_STYLE_ON_PRESS this also stops a
        // handler that calls CtlBtnClick during the press from clicking again.
        if (!(Record(hdr)->state & STATE_PUSHED))
            Click(hdr->frameId, hdr->styles, Record(hdr));
        return 1;
    case CTLBTN_MSG_SET_CHECKED: {
        CtlBtn* rec = Record(hdr);
        // The value travels in the pointer itself; anything but 0 means checked.
        bool checked = (uintptr_t)param != 0;
        if (checked != !!(rec->state & STATE_CHECKED)) {
            rec->state ^= STATE_CHECKED;
            Changed(hdr->frameId);
        }
        return 1;
    }
    case CTLBTN_MSG_GET_CHECKED:
        ASSERT(result);
        *(uint32_t*)result = Record(hdr)->state & STATE_CHECKED ? 1 : 0;
        return 1;
    case CTLBTN_MSG_IS_PUSHED:
        ASSERT(result);
        *(uint32_t*)result = Record(hdr)->state & STATE_PUSHED ? 1 : 0;
        return 1;
    case CTLBTN_MSG_SET_IMAGE_INDEX:
        // The size is left alone, because measuring asks the list for its dimensions and never
        // uses the index.
        Record(hdr)->imageIndex = (uint32_t)(uintptr_t)param;
        FrameClearContentLayers(hdr->frameId, LAYER_IMAGE_BIT);
        return 1;
    case CTLBTN_MSG_SET_IMAGE_LIST: {
        CtlBtn* rec = Record(hdr);
        // The new handle is duplicated before the old one is closed, so setting the same list
        // again does not release it in between.
        HFrameImageList old = rec->imageList;
        rec->imageList = param ? (HFrameImageList)HandleDuplicate(param) : nullptr;
        HandleCloseSafe(old);
        FrameClearContentLayers(hdr->frameId, LAYER_IMAGE_BIT);
        FrameInvalidateSize(hdr->frameId);
        return 1;
    }
    case CTLBTN_MSG_SET_CODED_TEXT:
        ASSERT(param);
        SetCoded(hdr->frameId, Record(hdr), (const wchar_t*)param);
        return 1;
    case CTLBTN_MSG_SET_FLASH: {
        CtlBtn* rec = Record(hdr);
        float interval = param ? *(const float*)param : 0;
        // Only a change between flashing and not flashing touches the timer here. Going from 0.5
        // to 0.2 leaves the running timer alone, and the new interval is used from the next tick.
        if ((interval > 0) != (rec->flashInterval > 0)) {
            rec->state ^= STATE_FLASH;
            if (interval > 0)
                FrameSetTimer(hdr->frameId, 0, interval);
            else
                FrameKillTimer(hdr->frameId, 0);
        }
        rec->flashInterval = interval;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        return 1;
    }
    case CTLBTN_MSG_SET_TEXT:
        ASSERT(param);
        SetPlain(hdr->frameId, Record(hdr), (const wchar_t*)param);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void CtlBtnClick(uint32_t frameId) { FrameSendMsg(frameId, CTLBTN_MSG_CLICK, nullptr, nullptr); }
// Sets the state without notifying the parent, unlike a click.
void CtlBtnSetChecked(uint32_t frameId, uint32_t checked) {
    FrameSendMsg(frameId, CTLBTN_MSG_SET_CHECKED, (void*)(uintptr_t)checked, nullptr);
}
uint32_t CtlBtnGetChecked(uint32_t frameId) {
    // Stands as the answer if the frame does not handle the message.
    uint32_t checked = 0;
    FrameSendMsg(frameId, CTLBTN_MSG_GET_CHECKED, nullptr, &checked);
    return checked;
}
uint32_t CtlBtnIsPushed(uint32_t frameId) {
    uint32_t pushed = 0;
    FrameSendMsg(frameId, CTLBTN_MSG_IS_PUSHED, nullptr, &pushed);
    return pushed;
}
void CtlBtnSetText(uint32_t frameId, const wchar_t* text) {
    ASSERT(frameId);
    ASSERT(text);
    FrameSendMsg(frameId, CTLBTN_MSG_SET_TEXT, (void*)text, nullptr);
}
// The label's old hot key is gone as soon as this returns; the new one works once the text is
// decoded.
void CtlBtnSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    ASSERT(frameId);
    ASSERT(codedText);
    FrameSendMsg(frameId, CTLBTN_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}
