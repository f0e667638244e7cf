// The text button: a link-like label that changes colour under the mouse and
// notifies its parent when clicked, or activated by Enter, Space or keypad
// Enter.
#include "engine/controls/CtlTextBtn.h"
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"

#include <algorithm>

namespace {

// Turns mouse and keyboard input into click notifications and draws the label in the colour that
// fits the mouse focus. CtlTextBtnProc takes the messages: OnKey and OnMouse keep the pushed state
// and call Notify, Paint reads the label and colours, and Changed follows a new text or layout.
// With CTL_TEXTBTN_STYLE_ON_PRESS the parent hears of the press, otherwise of the release, and a
// release counts only while pushed is set. The record lives in the frame's param word from create
// to destroy.
struct CtlTextBtn {
    bool             pushed = false;
    CtlLabel         label;
    uint32_t         color = 0xff64beeb;
    uint32_t         hoverColor = 0xff78d2ff;
    uint32_t         textFlags = 256;
    TArray<HGrModel> models;
    uint32_t         modelColor = 0xffffffff;
};

CtlTextBtn* Record(const FrameMsgHdr* hdr) { return (CtlTextBtn*)*hdr->param; }

bool IsActivationKey(uint32_t key) { return key == KEY_ENTER || key == KEY_SPACE || key == KEY_PAD_ENTER; }

// x and y are relative to the frame's corner, so they are compared with its width and height, not
// with its edges. Height is top - bottom because y grows upwards. The far edges are outside: in a
// frame 100 wide, x = 0 is inside and x = 100 is not.
bool Inside(uint32_t frameId, float x, float y) {
    FrameRect r = FrameGetRect(frameId);
    return x >= 0 && y >= 0 && x < r.right - r.left && y < r.top - r.bottom;
}

// Returns early when nothing changes, so repeated mouse moves during a drag do not clear the text
// layer each time.
void SetPushed(uint32_t frameId, CtlTextBtn* rec, bool pushed) {
    if (rec->pushed == pushed)
        return;
    rec->pushed = pushed;
    FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
}

// data is the double-click flag for a mouse press and 0 for the other activations.
void Notify(uint32_t frameId, uintptr_t data) { FrameNotifyParent(frameId, CTL_TEXTBTN_NOTIFY_CLICKED, 0, data); }

void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlTextBtn* rec = Record(hdr);
    const wchar_t* text = rec->label.Decoded();
    // An empty text is skipped like a missing one, before the kept models are touched.
    if (!(paint->layers & CTL_LAYER_TEXT_BIT) || !text || !*text)
        return;
    FrameRect rect = CtlContentBox(hdr->frameId, paint);
    bool model = (hdr->styles & CTL_TEXTBTN_STYLE_MODEL) != 0;
    // Without a model colour call in the graphics layer, models are coloured
    // by drawing them in the model colour.
    uint32_t color = model ? rec->modelColor : FrameHasMouseFocus(hdr->frameId) ? rec->hoverColor : rec->color;
    // The old models are closed before their array is handed to FrameAddText for the new ones.
    if (model)
        CtlCloseModels(&rec->models);
    FrameAddText(hdr->frameId, text, -1, rect, 4, -1, rec->textFlags, color, nullptr, model ? &rec->models : nullptr,
                 CTL_LAYER_TEXT);
}

// For changes that alter the measured size as well as the drawing. Plain colour changes clear the
// layer only.
void Changed(uint32_t frameId) {
    FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
    FrameInvalidateSize(frameId);
}

// Returns 1 for an activation key, which keeps it from FrameDefProc, even for a release without a
// press before it. Other keys return 0 and go on to the default handler.
uint32_t OnKey(const FrameMsgHdr* hdr, const FrameKeyMsg* key, bool down) {
    if (!IsActivationKey(key->key))
        return 0;
    CtlTextBtn* rec = Record(hdr);
    bool onPress = (hdr->styles & CTL_TEXTBTN_STYLE_ON_PRESS) != 0;
    if (down) {
        SetPushed(hdr->frameId, rec, true);
        if (onPress)
            Notify(hdr->frameId, 0);
    } else if (rec->pushed) {
        // pushed is cleared before the parent is notified, so a parent that reacts with
        // CtlTextBtnClick is not turned away by the pushed test in that case.
        SetPushed(hdr->frameId, rec, false);
        if (!onPress)
            Notify(hdr->frameId, 0);
    }
    return 1;
}

uint32_t OnMouse(const FrameMsgHdr* hdr, const FrameMouseMsg* m) {
    CtlTextBtn* rec = Record(hdr);
    bool onPress = (hdr->styles & CTL_TEXTBTN_STYLE_ON_PRESS) != 0;
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        // Only button 0 pushes; the others return 0 and reach the default handler.
        if (m->button)
            return 0;
        SetPushed(hdr->frameId, rec, true);
        if (onPress)
            Notify(hdr->frameId, m->doubleClick);
        return 1;
    case FRAME_MSG_MOUSE_MOVE:
        // While button 0 is held, pushed follows the pointer: dragging out clears it and dragging
        // back in sets it again. A release after dragging out therefore notifies nobody. The move
        // returns 0 either way, so the default handler sees it too.
        if (m->buttonState & 1)
            SetPushed(hdr->frameId, rec, Inside(hdr->frameId, m->x, m->y));
        return 0;
    default:  // released
        if (m->button || !rec->pushed)
            return 0;
        SetPushed(hdr->frameId, rec, false);
        // The position is tested again, since the release may lie outside without a move message
        // before it. pushed is cleared in either case.
        if (!onPress && Inside(hdr->frameId, m->x, m->y))
            Notify(hdr->frameId, 0);
        return 1;
    }
}

}  // namespace

uint32_t CtlTextBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        // The record is stored in the param word before the label is set, so a message handled
        // during the calls below already finds it.
        CtlTextBtn* rec = new CtlTextBtn;
        *hdr->param = (uintptr_t)rec;
        // param points to the string pointer, and both pointers may be null.
        const wchar_t* coded = param ? *(const wchar_t* const*)param : nullptr;
        if (coded)
            rec->label.SetCoded(hdr->frameId, coded);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        FrameSetCursor(hdr->frameId, 1);
        break;
    }
    case FRAME_MSG_DESTROY: {
        CtlTextBtn* rec = Record(hdr);
        // The models are closed here explicitly, as the array holds plain handles.
        CtlCloseModels(&rec->models);
        delete rec;
        *hdr->param = 0;
        break;
    }
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP:
        // A message that OnKey has used stops here; otherwise it falls to FrameDefProc, as with
        // OnMouse below.
        if (OnKey(hdr, (const FrameKeyMsg*)param, hdr->msgId == FRAME_MSG_KEY_DOWN))
            return 1;
        break;
    case FRAME_MSG_KEY_FOCUS:
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        break;
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_UP:
        if (OnMouse(hdr, (const FrameMouseMsg*)param))
            return 1;
        break;
    // Paint picks the colour from FrameHasMouseFocus, so the layer is cleared both on entering and
    // on leaving.
    case FRAME_MSG_MOUSE_FOCUS:
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        FrameNotifyParent(hdr->frameId, CTL_TEXTBTN_NOTIFY_HOVER, (uintptr_t)param ? 1 : 0, 0);
        break;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        const wchar_t* text = Record(hdr)->label.Decoded();
        *m->wanted = text && *text ? FrameMeasureText(hdr->frameId, text, -1, FrameRect{0, 0, m->width, m->height}, 0,
                                                      -1, Record(hdr)->textFlags)
                                   : FrameSize{0, 0};
        return 0;
    }
    case FRAME_MSG_TEXT_STYLE:
        Changed(hdr->frameId);
        break;
    case FRAME_MSG_TEXT_READY: {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)param;
        // A result the label does not accept changes nothing and is not passed on to the parent.
        if (!Record(hdr)->label.TextReady(ready))
            break;
        Changed(hdr->frameId);
        FrameNotifyParent(hdr->frameId, CTL_TEXTBTN_NOTIFY_TEXT_READY, ready->key, 0);
        break;
    }
    case FRAME_MSG_LANGUAGE:
        if (Record(hdr)->label.LanguageChanged(hdr->frameId))
            Changed(hdr->frameId);
        break;
    case CTL_TEXTBTN_MSG_CLICK:
        // A click by message is dropped while the button is held down, but still counts as
        // handled. It notifies at once, whatever CTL_TEXTBTN_STYLE_ON_PRESS says, and leaves
        // pushed alone.
        if (!Record(hdr)->pushed)
            Notify(hdr->frameId, 0);
        return 1;
    case CTL_TEXTBTN_MSG_GET_COLOR:
        *(uint32_t*)result = Record(hdr)->color;
        return 1;
    case CTL_TEXTBTN_MSG_GET_HOVER_COLOR:
        *(uint32_t*)result = Record(hdr)->hoverColor;
        return 1;
    case CTL_TEXTBTN_MSG_GET_TEXT: {
        // param is a pair of words: the output buffer and its capacity in characters, terminator
        // included.
        const uintptr_t* words = (const uintptr_t*)param;
        wchar_t* out = (wchar_t*)words[0];
        uint32_t capacity = (uint32_t)words[1];
        const wchar_t* text = Record(hdr)->label.Decoded();
        // With no room even for a terminator nothing is written. The test must come first, as
        // capacity - 1 would wrap around to a huge unsigned count.
        if (!capacity)
            return 1;
        // One place is kept for the terminator: 10 characters with a capacity of 5 give 4
        // characters and a terminator. Without a decoded text n is 0 and the caller gets an empty
        // string.
        uint32_t n = text ? std::min(CtlTextLength(text), capacity - 1) : 0;
        std::copy(text, text + n, out);
        out[n] = 0;
        return 1;
    }
    case CTL_TEXTBTN_MSG_GET_TEXT_LENGTH: {
        const wchar_t* text = Record(hdr)->label.Decoded();
        *(uint32_t*)result = text ? CtlTextLength(text) : 0;
        return 1;
    }
    case CTL_TEXTBTN_MSG_SET_COLOR:
        // The colour messages take a pointer to the colour, while CTL_TEXTBTN_MSG_SET_TEXT_FLAGS
        // carries its value in param itself. A sender that mixes them up makes the handler read a
        // wrong address.
        Record(hdr)->color = *(const uint32_t*)param;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        return 1;
    case CTL_TEXTBTN_MSG_SET_TEXT_FLAGS:
        Record(hdr)->textFlags = (uint32_t)(uintptr_t)param;
        // The flags are used for measuring as well as drawing, so the size is invalidated too.
        Changed(hdr->frameId);
        return 1;
    case CTL_TEXTBTN_MSG_SET_HOVER_COLOR:
        Record(hdr)->hoverColor = *(const uint32_t*)param;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        return 1;
    case CTL_TEXTBTN_MSG_SET_MODEL_COLOR:
        // The model colour is given to FrameAddText at paint time, so the layer has to be drawn
        // again to show it.
        Record(hdr)->modelColor = *(const uint32_t*)param;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        return 1;
    case CTL_TEXTBTN_MSG_SET_CODED_TEXT:
        Record(hdr)->label.SetCoded(hdr->frameId, (const wchar_t*)param);
        Changed(hdr->frameId);
        return 1;
    case CTL_TEXTBTN_MSG_SET_TEXT: {
        const uintptr_t* words = (const uintptr_t*)param;
        const wchar_t* text = (const wchar_t*)words[0];
        // The length is counted before it is cut, so the text needs its terminator even when
        // maxLength is shorter. "hello" with a limit of 3 becomes "hel", and the copy gets a
        // terminator of its own because the source has none at that point.
        uint32_t n = std::min(CtlTextLength(text), (uint32_t)words[1]);
        TArray<wchar_t> copy;
        copy.Append(text, n);
        copy.Add(0);
        Record(hdr)->label.SetPlain(hdr->frameId, copy.Ptr());
        Changed(hdr->frameId);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void CtlTextBtnClick(uint32_t frameId) { FrameSendMsg(frameId, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr); }
uint32_t CtlTextBtnGetColor(uint32_t frameId) {
    uint32_t color = 0;
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_GET_COLOR, nullptr, &color);
    return color;
}
uint32_t CtlTextBtnGetHoverColor(uint32_t frameId) {
    uint32_t color = 0;
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_GET_HOVER_COLOR, nullptr, &color);
    return color;
}
void CtlTextBtnGetText(uint32_t frameId, wchar_t* text, uint32_t capacity) {
    ASSERT(text);
    // The pair lives on this stack frame and is valid only during the call, so a handler must not
    // keep its address.
    uintptr_t words[2] = {(uintptr_t)text, capacity};
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_GET_TEXT, words, nullptr);
}
uint32_t CtlTextBtnGetTextLength(uint32_t frameId) {
    // The result stays 0 if the message is not answered. It excludes the terminator, so a buffer
    // for CtlTextBtnGetText needs one character more.
    uint32_t textLen = 0;
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_GET_TEXT_LENGTH, nullptr, &textLen);
    return textLen;
}
void CtlTextBtnSetColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_COLOR, &color, nullptr);
}
void CtlTextBtnSetTextFlags(uint32_t frameId, uint32_t textFlags) {
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_TEXT_FLAGS, (void*)(uintptr_t)textFlags, nullptr);
}
void CtlTextBtnSetHoverColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, &color, nullptr);
}
void CtlTextBtnSetModelColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_MODEL_COLOR, &color, nullptr);
}
void CtlTextBtnSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}
void CtlTextBtnSetText(uint32_t frameId, const wchar_t* text, uint32_t maxLength) {
    ASSERT(text);
    uintptr_t words[2] = {(uintptr_t)text, maxLength};
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_TEXT, words, nullptr);
}
