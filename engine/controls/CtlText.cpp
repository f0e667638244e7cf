// The static text control: a plain text, or a coded string decoded in the
// current language (and again when the language changes).
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

namespace {


// Draws a text in the frame's text layer and reports the size it needs. The record is created on
// FRAME_MSG_CREATE, kept in the frame's param word and freed on FRAME_MSG_DESTROY; the public
// functions at the end reach it by sending messages. A change of text goes through the label, then
// clears the text layer and invalidates the size, so that the next measure and paint use the new
// text. While the label has no decoded text the control measures as empty and paints nothing.
struct CtlText {
    CtlLabel         label;
    uint32_t         color = 0;
    uint32_t         format = 0;
    uint32_t         modelColor = 0xffffffff;
    TArray<HGrModel> models;  // the text's models, kept by the model variant
};

// The array is emptied after its handles are closed, so a later paint or the destroy case cannot
// close the same handles twice.
void CloseModels(CtlText* rec) {
    for (HGrModel model : rec->models)
        HandleCloseSafe(model);
    rec->models.Trim(0);
}

CtlText* Record(const FrameMsgHdr* hdr) { return (CtlText*)*hdr->param; }

// Translates the control's style bits into the flag bits of the frame text calls.
// CTLTEXT_STYLE_FLAG1 together with CTLTEXT_STYLE_LINE gives 1 | 16 = 17. Paint and measure both
// use it, so the measured size belongs to the text as drawn.
uint32_t TextFlags(uint32_t styles) {
    uint32_t flags = 0;
    if (styles & CTLTEXT_STYLE_FLAG1)
        flags |= 1;
    if (styles & CTLTEXT_STYLE_FLAG2)
        flags |= 2;
    if (styles & CTLTEXT_STYLE_FLAG4)
        flags |= 4;
    if (styles & CTLTEXT_STYLE_FLAG8)
        flags |= 8;
    if (styles & CTLTEXT_STYLE_LINE)
        flags |= 16;
    return flags;
}

const wchar_t* Decoded(const CtlText* rec) { return rec->label.Decoded(); }

// Both steps after the label call are needed: the layer still holds the old drawing, and the
// frame's size was measured from the old text.
void SetCoded(uint32_t frameId, CtlText* rec, const wchar_t* coded) {
    rec->label.SetCoded(frameId, coded);
    FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
    FrameInvalidateSize(frameId);
}

void SetPlain(uint32_t frameId, CtlText* rec, const wchar_t* text) {
    rec->label.SetPlain(frameId, text);
    FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
    FrameInvalidateSize(frameId);
}

}  // namespace

uint32_t CtlTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlText* rec = new CtlText;
        *hdr->param = (uintptr_t)rec;
        FrameSetMouseFlags(hdr->frameId, 0, 0xffffffffu);
        // The FRAME_MSG_LANGUAGE case relies on this registration to decode a coded text again.
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        // param points to the string pointer, not to the characters. Either pointer may be null,
        // and the control then starts without a text.
        const wchar_t* coded = param ? *(const wchar_t* const*)param : nullptr;
        if (coded)
            SetCoded(hdr->frameId, rec, coded);
        return 0;
    }
    case FRAME_MSG_DESTROY:
        // A null record is accepted. The param word is zeroed after the delete, so the default
        // handler that runs next does not see a dangling pointer.
        if (CtlText* rec = Record(hdr)) {
            CloseModels(rec);
            delete rec;
            *hdr->param = 0;
        }
        break;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        CtlText* rec = Record(hdr);
        const wchar_t* text = Decoded(rec);
        // paint->layers is a bit mask, tested with CTL_LAYER_TEXT_BIT, while FrameAddText below
        // takes the layer itself, CTL_LAYER_TEXT.
        if ((paint->layers & CTL_LAYER_TEXT_BIT) && text) {
            FrameRect rect = CtlContentBox(hdr->frameId, paint);
            bool keep = hdr->styles & CTLTEXT_STYLE_MODEL;
            // The models of the previous paint are closed before the same array is handed to
            // FrameAddText; otherwise their handles would be mixed up with the new ones or lost.
            if (keep)
                CloseModels(rec);
            FrameAddText(hdr->frameId, text, -1, rect, TextFlags(hdr->styles), -1, rec->format, rec->color,
                         nullptr, keep ? &rec->models : nullptr, CTL_LAYER_TEXT);
            // New models take the stored colour here, because CTLTEXT_MSG_SET_MODEL_COLOR reaches
            // only the models that exist when it arrives.
            for (HGrModel model : rec->models)
                GrModelSetColor(model, &rec->modelColor);
        }
        break;
    }
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        CtlText* rec = Record(hdr);
        const wchar_t* text = Decoded(rec);
        // A missing or empty text has no width. With CTLTEXT_STYLE_LINE it still takes one font
        // height, so a row keeps its height while its text is pending; without the style it is 0
        // high.
        if (!text || !*text) {
            *measure->wanted = {0, (hdr->styles & CTLTEXT_STYLE_LINE) ? FrameGetFontHeight(hdr->frameId) : 0};
        } else {
            *measure->wanted = FrameMeasureText(hdr->frameId, text, -1, FrameRect{0, 0, measure->width, measure->height},
                                                TextFlags(hdr->styles), -1, rec->format);
        }
        return 0;
    }
    case FRAME_MSG_TEXT_STYLE:
        FrameClearContent(hdr->frameId);
        FrameInvalidateSize(hdr->frameId);
        break;
    case FRAME_MSG_TEXT_READY: {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)param;
        // If the label does not accept the result, nothing is redrawn and the parent is not
        // notified.
        if (!Record(hdr)->label.TextReady(ready))
            break;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        FrameInvalidateSize(hdr->frameId);
        FrameNotifyParent(hdr->frameId, CTLTEXT_NOTIFY_TEXT_READY, ready->key, 0);
        break;
    }
    case FRAME_MSG_LANGUAGE:
        // The layer and size are left alone unless the label reports a change.
        if (Record(hdr)->label.LanguageChanged(hdr->frameId)) {
            FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
            FrameInvalidateSize(hdr->frameId);
        }
        break;
    case CTLTEXT_MSG_GET_CODED_TEXT: {
        TArray<wchar_t>* out = (TArray<wchar_t>*)result;
        ASSERT(out);
        out->Trim(0);
        // The label keeps the decoding behind the coded text in the same array. Copying only up to
        // the first terminator returns the coded part without the decoding; the array's full count
        // would include both.
        const TArray<wchar_t>& text = Record(hdr)->label.text;
        if (text.Count())
            out->Append(text.Ptr(), CtlTextLength(text.Ptr()));
        out->Add(0);
        return 1;
    }
    case CTLTEXT_MSG_GET_COLOR:
        ASSERT(result);
        *(uint32_t*)result = Record(hdr)->color;
        return 1;
    case CTLTEXT_MSG_GET_TEXT: {
        TArray<wchar_t>* out = (TArray<wchar_t>*)result;
        ASSERT(out);
        // Unlike the coded text case, this one appends without emptying the array first;
        // CtlTextGetText does that before it sends the message. Without a decoded text the result
        // is a lone terminator.
        const wchar_t* text = Decoded(Record(hdr));
        if (text)
            out->Append(text, CtlTextLength(text));
        out->Add(0);
        return 1;
    }
    case CTLTEXT_MSG_SET_MODEL_COLOR:
        ASSERT(FrameTestStyles(hdr->frameId, CTLTEXT_STYLE_MODEL));
        // The colour is applied straight to the kept models, so the text layer need not be cleared
        // and drawn again.
        if (Record(hdr)->modelColor != (uint32_t)(uintptr_t)param) {
            CtlText* rec = Record(hdr);
            rec->modelColor = (uint32_t)(uintptr_t)param;
            for (HGrModel model : rec->models)
                GrModelSetColor(model, &rec->modelColor);
        }
        return 1;
    case CTLTEXT_MSG_SET_COLOR: {
        CtlText* rec = Record(hdr);
        uint32_t color = (uint32_t)(uintptr_t)param;
        // A colour has no effect on the measured size, so only the drawing is dropped. An
        // unchanged colour costs nothing.
        if (color != rec->color) {
            rec->color = color;
            FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
        }
        return 1;
    }
    case CTLTEXT_MSG_SET_FORMAT: {
        CtlText* rec = Record(hdr);
        uint32_t format = (uint32_t)(uintptr_t)param;
        // The format is passed to FrameMeasureText as well as FrameAddText, so a new one
        // invalidates the size too.
        if (format != rec->format) {
            rec->format = format;
            FrameClearContentLayers(hdr->frameId, CTL_LAYER_TEXT_BIT);
            FrameInvalidateSize(hdr->frameId);
        }
        return 1;
    }
    case CTLTEXT_MSG_SET_CODED_TEXT:
        ASSERT(param);
        SetCoded(hdr->frameId, Record(hdr), (const wchar_t*)param);
        return 1;
    case CTLTEXT_MSG_SET_TEXT:
        ASSERT(param);
        SetPlain(hdr->frameId, Record(hdr), (const wchar_t*)param);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void CtlTextGetCodedText(uint32_t frameId, TArray<wchar_t>* codedText) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTLTEXT_MSG_GET_CODED_TEXT, nullptr, codedText);
}
uint32_t CtlTextGetColor(uint32_t frameId) {
    // Stays 0 if the message is not answered.
    uint32_t color = 0;
    FrameSendMsg(frameId, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    return color;
}
void CtlTextGetText(uint32_t frameId, TArray<wchar_t>* decodedText) {
    ASSERT(decodedText);
    decodedText->Trim(0);
    FrameSendMsg(frameId, CTLTEXT_MSG_GET_TEXT, nullptr, decodedText);
}
void CtlTextSetModelColor(uint32_t frameId, uint32_t color) {
    // The colour itself travels in the pointer argument; the handler casts it back and must not
    // dereference it.
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_MODEL_COLOR, (void*)(uintptr_t)color, nullptr);
}
void CtlTextSetColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_COLOR, (void*)(uintptr_t)color, nullptr);
}
void CtlTextSetFormat(uint32_t frameId, uint32_t format) {
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)format, nullptr);
}
void CtlTextSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}
void CtlTextSetText(uint32_t frameId, const wchar_t* text) {
    ASSERT(text);
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_TEXT, (void*)text, nullptr);
}
