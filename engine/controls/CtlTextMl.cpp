// The marked-up text control: its text (coded, then decoded behind it), the
// walks that draw, measure and build link and image children, and clicks.
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlShared.h"
#include "engine/controls/CtlTextBtn.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Str.h"

#include <cstring>
#include <vector>

using namespace CtlTextMl;

namespace {

// Runs a text control whose string must be decoded before it can be shown: a setter stores the
// coded text and requests a decode, the answer is appended behind it, and the frame is
// invalidated. Painting, measuring and building children each repeat the same markup walk with
// their own callbacks, so wrapping is worked out anew each time rather than stored. All state
// hangs off one heap record kept in the frame's param slot from create to destroy. Clicks on link
// children come back as notifications and go on to the parent with the anchor id.
constexpr uint32_t CONTENT_TEXT_BIT = 0x40;
constexpr uint32_t CODE_LINK_IMAGE = 1;
constexpr uint32_t CODE_LINK = 2;

struct AnchorParam {
    uint32_t anchorId;
    wchar_t  text[MARKUP_TEXT_CHARS];
};

// decodedStart is -1 while no decoded text is held, and is an index rather than a pointer because
// appending may move the array. Link children keep raw pointers to the AnchorParam objects owned
// here, and the order of images is the numbering that image tags use.
struct CtlTextMlRec {
    TArray<wchar_t>              text;  // coded string, terminator, decoded text, terminator
    int32_t                      decodedStart = -1;
    uint32_t                     filter = 0;
    uint32_t                     frameId = 0;
    MarkupState                  initial = {};
    std::vector<CtlTextMlAnchor> anchors;
    CtlTextMlAnchors             reported = {nullptr, 0};  // what notification 6 points at
    std::vector<AnchorParam*>    anchorParams;
    std::vector<HGrMaterial>     images;
};

CtlTextMlRec* Record(const FrameMsgHdr* hdr) {
    CtlTextMlRec* rec = (CtlTextMlRec*)*hdr->param;
    ASSERT(rec);
    return rec;
}

// The result points into text, so it is good only until the next Trim or Append. Null means that
// no decoded text is held for the current coded string.
const wchar_t* Decoded(const CtlTextMlRec* rec) {
    return rec->decodedStart >= 0 ? rec->text.Ptr() + rec->decodedStart : nullptr;
}

// Link children carry these objects as their user values, so the size handler destroys the
// children before it calls this.
void FreeAnchorParams(CtlTextMlRec* rec) {
    for (AnchorParam* p : rec->anchorParams)
        delete p;
    rec->anchorParams.clear();
}

// The strings come from MemAlloc in CollectRun, hence MemFree. Pointers handed out with the anchor
// notification end here.
void FreeAnchors(CtlTextMlRec* rec) {
    for (CtlTextMlAnchor& a : rec->anchors)
        MemFree(a.text);
    rec->anchors.clear();
}

// A slot can be null, because a file that failed to load still takes its place in the list.
void CloseImages(CtlTextMlRec* rec) {
    for (HGrMaterial m : rec->images)
        HandleCloseSafe(m);
    rec->images.clear();
}

// Drops both the old coded and the old decoded text. The new decoded text arrives later through
// TextReady; until then paint, measure and size skip their walks because decodedStart is -1. The
// index is reset before the request, so an answer delivered during the call would not be
// overwritten.
void SetCoded(CtlTextMlRec* rec, const wchar_t* coded) {
    ASSERT(coded);
    rec->text.Trim(0);
    rec->text.Append(coded, StrLen(coded) + 1);
    rec->decodedStart = -1;
    FrameTextDecode(rec->frameId, rec->text.Ptr(), 0);
}

// Lives on the stack of Walk and reaches the callbacks as their control pointer, so no callback
// may keep it.
struct WalkCtx {
    CtlTextMlRec* rec;
    uint32_t      styles;
};

// Lays a run out with the frame's text layout; models null: measured only.
void LayoutRun(const WalkCtx* ctx, const MarkupState& state, const FrameRect& rect, float pen[2],
               FrameRect* runBounds, uint32_t* count, const wchar_t* text, bool draw,
               TArray<FrameTextLine>* lines) {
    // count goes in as the characters offered and comes out as the characters that fitted; the
    // markup walk advances by that number, so both branches below have to fill chars through
    // params.
    uint32_t        chars = 0;
    FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_PEN,
                              &runBounds->left, &chars, lines, pen};
    if (lines)
        params.flags |= FRAME_TEXT_PARAM_LINE_DATA;
    uint32_t layoutFlags = (ctx->styles & CTL_TEXTML_STYLE_LINE_FLAG) ? (uint32_t)FRAME_TEXT_SINGLE_LINE : 0u;
    // Link text has its own format, which replaces the surrounding one instead of adding to it.
    uint32_t format = state.anchorActive ? state.linkFormat : state.format;
    if (draw)
        FrameAddText(ctx->rec->frameId, text, (int32_t)*count, rect, layoutFlags, state.font, format,
                     state.textColor, &params, nullptr, CTL_LAYER_TEXT);
    else
        FrameLayoutText(ctx->rec->frameId, text, (int32_t)*count, rect, layoutFlags, state.font, format, 0, &params,
                        nullptr);
    *count = chars;
}

// Link runs are measured but not drawn, because text-button children show them; measuring still
// moves the pen, so the plain text after a link starts where the link ends.
void DrawRun(const MarkupState& state, const FrameRect& rect, float pen[2], FrameRect* runBounds, uint32_t* count,
             const wchar_t* text, void* control) {
    const WalkCtx* ctx = (const WalkCtx*)control;
    // Leaving count and pen as they came tells the markup walk that the whole run was placed at no
    // width.
    if (state.anchorActive && (ctx->styles & CTL_TEXTML_STYLE_COLLECT))
        return;  // skipped: counts as placed, takes no room
    LayoutRun(ctx, state, rect, pen, runBounds, count, text, !state.anchorActive, nullptr);
}

// Draws nothing; only the bounds gathered by the walk matter to the measure handler.
void MeasureRun(const MarkupState& state, const FrameRect& rect, float pen[2], FrameRect* runBounds, uint32_t* count,
                const wchar_t* text, void* control) {
    LayoutRun((const WalkCtx*)control, state, rect, pen, runBounds, count, text, false, nullptr);
}

// Builds one button for each laid-out line of a link, since a wrapped link is not a single
// rectangle: a link running over two lines becomes two children with the same anchor id. Plain
// runs are only measured, to bring the pen to the next link.
void ChildRun(const MarkupState& state, const FrameRect& rect, float pen[2], FrameRect* runBounds, uint32_t* count,
              const wchar_t* text, void* control) {
    const WalkCtx* ctx = (const WalkCtx*)control;
    if (!state.anchorActive) {
        LayoutRun(ctx, state, rect, pen, runBounds, count, text, false, nullptr);
        return;
    }
    TArray<FrameTextLine> lines;
    LayoutRun(ctx, state, rect, pen, runBounds, count, text, false, &lines);
    CtlTextMlRec* rec = ctx->rec;
    for (const FrameTextLine& line : lines) {
        uint32_t style = (ctx->styles & CTL_TEXTML_STYLE_LINK_PRESS) ? (uint32_t)CTL_TEXTBTN_STYLE_ON_PRESS : 0u;
        // The child code is what the notify handler and AnchorText use to tell these buttons from
        // image children, whose user value has another meaning.
        uint32_t child = FrameCreate(rec->frameId, style, CODE_LINK, CtlTextBtnProc, nullptr, nullptr);
        AnchorParam* param = new AnchorParam;
        param->anchorId = (uint32_t)state.anchorId;
        StrCopy(param->text, state.anchorText, MARKUP_TEXT_CHARS);
        // The record owns the object; the child only gets the pointer, so both must go before the
        // next build.
        rec->anchorParams.push_back(param);
        FrameSetUserValue(child, (uintptr_t)param);
        CtlTextBtnSetText(child, line.text, line.drawn);
        CtlTextBtnSetColor(child, state.linkColor);
        CtlTextBtnSetHoverColor(child, state.linkHoverColor);
        CtlTextBtnSetTextFlags(child, state.linkFormat);
        // Position is the line's bottom-left corner and size its extent: x0 10 and x1 50 give a
        // width of 40.
        FrameSetRect(child, {line.x0, line.y0}, {line.x1 - line.x0, line.y1 - line.y0});
    }
}

// Adds one entry per run, not per link: a link with a bold word in its middle is split by the tags
// into three runs and gives three entries with the same id. Plain runs are ignored, and since
// count stays as it came, the walk goes through to the end.
void CollectRun(const MarkupState& state, const FrameRect&, float[2], FrameRect*, uint32_t* count,
                const wchar_t* text, void* control) {
    if (!state.anchorActive)
        return;
    // The run ends at the next tag, not at a terminator, so the copy needs one more character for
    // its own.
    wchar_t* copy = (wchar_t*)MemAlloc((*count + 1) * sizeof(wchar_t), 0, __FILE__, __LINE__);
    memcpy(copy, text, *count * sizeof(wchar_t));
    copy[*count] = 0;
    ((const WalkCtx*)control)->rec->anchors.push_back({(uint32_t)state.anchorId, copy});
}

// Differs from passing no flush at all: with a callback present the walk still reserves the room
// of images, so text wraps around them as it does when the children are built.
void NoFlush(const MarkupState&, HGrMaterial, FramePoint, FrameSize, const float[2], const float[2], const float[2],
             void*) {}

// Turns view size and position into fractions of the art size. A 64x64 view at (128, 0) of 256x256
// art becomes size 0.25 by 0.25 at 0.5, 0.
void ChildFlush(const MarkupState& state, HGrMaterial material, FramePoint position, FrameSize size,
                const float artSize[2], const float viewPos[2], const float viewSize[2], void* control) {
    ASSERT(material);
    const WalkCtx* ctx = (const WalkCtx*)control;
    ASSERT(ctx);
    bool        link = state.anchorActive != 0;
    CtlImgImage image = {material,
                         {viewSize[0] / artSize[0], viewSize[1] / artSize[1]},
                         {viewPos[0] / artSize[0], viewPos[1] / artSize[1]},
                         {size.width, size.height}};
    uint32_t child = FrameCreate(ctx->rec->frameId, 0, link ? CODE_LINK_IMAGE : 0, CtlImgProc, &image, nullptr);
    if (link) {
        FrameSetMouseFlags(child, 17, 0);
        // An image child holds the anchor id itself, not an AnchorParam pointer. The inner cast
        // keeps an id of -1 at 0xffffffff instead of widening it to all pointer bits, which
        // matches the id a text link reports.
        FrameSetUserValue(child, (uintptr_t)(uint32_t)state.anchorId);
    } else {
        FrameSetMouseFlags(child, 0, 0xffffffffu);
    }
    FrameSetRect(child, position, size);
}

// Needs decoded text, as Markup asserts on null; callers test Decoded first, or have just stored
// it. The rectangle starts at 0, 0, so results are relative to the frame.
FrameRect Walk(const FrameMsgHdr* hdr, float width, float height, FlushProc flush, RunProc run) {
    CtlTextMlRec* rec = Record(hdr);
    WalkCtx       ctx = {rec, hdr->styles};
    FrameRect     bounds;
    Markup(rec->initial, FrameGetFontHeight(hdr->frameId), {0, 0, width, height}, &bounds, Decoded(rec),
           rec->images.data(), (uint32_t)rec->images.size(), flush, run, &ctx);
    return bounds;
}

void Invalidate(uint32_t frameId) {
    FrameInvalidatePosition(frameId);
    FrameInvalidateSize(frameId);
    FrameClearContent(frameId);
}

// Appends the decoded text behind the coded one: with coded "ab" the array holds 3 characters, so
// decodedStart becomes 3, and a decoded "xyz" brings the count to 7. Each notification may destroy
// the frame and with it rec, so validity is tested before rec is touched again.
void TextReady(const FrameMsgHdr* hdr, const FrameTextReadyMsg* ready) {
    CtlTextMlRec* rec = Record(hdr);
    uint32_t      frameId = hdr->frameId;
    rec->decodedStart = (int32_t)rec->text.Count();
    rec->text.Append(ready->text, StrLen(ready->text) + 1);
    if (rec->filter) {
        TArray<wchar_t> filtered;
        // The parent edits a copy, so the coded text in front of the decoded part is out of its
        // reach.
        filtered.Append(Decoded(rec), StrLen(Decoded(rec)) + 1);
        FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_FILTER, 0, (uintptr_t)&filtered);
        if (!FrameIsValid(frameId))
            return;
        // Cuts back to the coded string and its terminator, then puts the filtered text where the
        // decoded one stood.
        rec->text.Trim((uint32_t)rec->decodedStart);
        // The parent may have emptied the array or dropped the terminator, which every later walk
        // relies on.
        if (!filtered.Count() || filtered[filtered.Count() - 1] != 0)
            filtered.Add(0);
        rec->text.Append(filtered.Ptr(), filtered.Count());
    }
    Invalidate(frameId);
    FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_READY, ready->key, 0);
    if (!FrameIsValid(frameId) || !FrameTestStyles(frameId, CTL_TEXTML_STYLE_COLLECT))
        return;
    FreeAnchors(rec);
    // Without a flush callback image tags are skipped before any material is looked up or loaded.
    Walk(hdr, 100000, 100000, nullptr, CollectRun);
    // Taken only after the walk, since adding entries may move the vector's storage.
    rec->reported = {rec->anchors.data(), (uint32_t)rec->anchors.size()};
    FrameNotifyParent(frameId, CTL_TEXTML_NOTIFY_ANCHORS, (uintptr_t)&rec->reported, 0);
}

// Stores a changed value and redraws; nothing when it is the same.
template <class T>
void SetValue(const FrameMsgHdr* hdr, T* field, T value, bool redraw = true) {
    if (*field == value)
        return;
    *field = value;
    if (redraw)
        Invalidate(hdr->frameId);
}

// The texts (or the first text= parameter) of the links with an id, bounded by max.
void AnchorText(const FrameMsgHdr* hdr, const CtlTextMlAnchorQuery& q, wchar_t* out, bool param) {
    ASSERT(out && q.maxChars);
    // used counts the characters written so far without the terminator, so each further text
    // overwrites the previous terminator.
    uint32_t used = 0;
    out[0] = 0;
    for (uint32_t c = FrameGetRelative(hdr->frameId, FRAME_REL_FIRST_CHILD, 0); c;
         c = FrameGetRelative(hdr->frameId, FRAME_REL_NEXT_SIBLING, c)) {
        // Image children must be passed over: their user value is a plain id and would be followed
        // as a pointer below.
        if (FrameGetChildCode(c) != CODE_LINK)
            continue;
        const AnchorParam* a = (const AnchorParam*)FrameGetUserValue(c);
        if (!a || a->anchorId != q.anchorId)
            continue;
        if (param) {
            StrCopy(out, a->text, q.maxChars);
            return;
        }
        // With maxChars 8 and "Hello" written, 3 characters are left for the next text and its
        // terminator. Once only the terminator's place remains, further links add nothing.
        if (used + 1 < q.maxChars) {
            CtlTextBtnGetText(c, out + used, q.maxChars - used);
            used += StrLen(out + used);
        }
    }
}

// Answers 1 for the messages it knows and 0 for others. Colours arrive through a pointer but
// formats and the filter as the param value itself, so a sender has to match the message.
uint32_t ClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlTextMlRec* rec = Record(hdr);
    switch (hdr->msgId) {
    case CTL_TEXTML_MSG_REDECODE:
        // Without a filter there is nothing to run again, so the message does nothing. The trim
        // keeps the coded string and its terminator: StrLen stops at the first one.
        if (rec->filter && rec->text.Count()) {
            rec->text.Trim(StrLen(rec->text.Ptr()) + 1);
            rec->decodedStart = -1;
            FrameTextDecode(rec->frameId, rec->text.Ptr(), 0);
        }
        return 1;
    case CTL_TEXTML_MSG_GET_ANCHOR_TEXT:
    case CTL_TEXTML_MSG_GET_ANCHOR_PARAM:
        ASSERT(param);
        AnchorText(hdr, *(const CtlTextMlAnchorQuery*)param, (wchar_t*)result,
                   hdr->msgId == CTL_TEXTML_MSG_GET_ANCHOR_PARAM);
        return 1;
    case CTL_TEXTML_MSG_GET_TEXT:
    case CTL_TEXTML_MSG_GET_CODED_TEXT: {
        TArray<wchar_t>* out = (TArray<wchar_t>*)result;
        ASSERT(out);  // decodedText, codedText
        const wchar_t* text = hdr->msgId == CTL_TEXTML_MSG_GET_TEXT ? Decoded(rec)
                              : rec->text.Count()                   ? rec->text.Ptr()
                                                                    : nullptr;
        out->Trim(0);
        // The caller gets at least a terminator, even when no text is held or the decode is still
        // under way.
        out->Append(text ? text : L"", text ? StrLen(text) + 1 : 1);
        return 1;
    }
    case CTL_TEXTML_MSG_SET_LINK_COLOR: SetValue(hdr, &rec->initial.linkColor, *(const uint32_t*)param); return 1;
    case CTL_TEXTML_MSG_SET_LINK_FORMAT:
        SetValue(hdr, &rec->initial.linkFormat, (uint32_t)(uintptr_t)param);
        return 1;
    case CTL_TEXTML_MSG_SET_LINK_HOVER_COLOR:
        SetValue(hdr, &rec->initial.linkHoverColor, *(const uint32_t*)param);
        return 1;
    case CTL_TEXTML_MSG_SET_TEXT_COLOR: SetValue(hdr, &rec->initial.textColor, *(const uint32_t*)param); return 1;
    // Does not redraw, because the filter is consulted only when decoded text arrives; a redecode
    // applies a nonzero one to the current text.
    case CTL_TEXTML_MSG_SET_TEXT_FILTER: SetValue(hdr, &rec->filter, (uint32_t)(uintptr_t)param, false); return 1;
    case CTL_TEXTML_MSG_SET_FORMAT: SetValue(hdr, &rec->initial.format, (uint32_t)(uintptr_t)param); return 1;
    case CTL_TEXTML_MSG_SET_CODED_TEXT:
        ASSERT(param);  // codedText
        // The old images belong to the old text; kept, its numbers would resolve in the new one.
        CloseImages(rec);
        SetCoded(rec, (const wchar_t*)param);
        return 1;
    case CTL_TEXTML_MSG_SET_CODED_TEXT_WITH_IMAGES: {
        const CtlTextMlImagesMsg& msg = *(const CtlTextMlImagesMsg*)param;
        ASSERT(msg.codedText);
        ASSERT(!(msg.imageCount && !msg.imageFilenames));
        CloseImages(rec);
        for (uint32_t i = 0; i < msg.imageCount; ++i) {
            ASSERT(msg.imageFilenames[i]);  // filename
            // A failed load is stored as null so that the files after it keep their numbers.
            rec->images.push_back(ImageMaterialCreate(msg.imageFilenames[i]));
        }
        SetCoded(rec, msg.codedText);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

// Returns 1 for handled messages, but 0 from measuring, whose answer goes through the wanted size.
uint32_t CtlTextMlProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
    case FRAME_MSG_CLASS_INIT:
    case FRAME_MSG_CLASS_TERM: return 0;  // no base class
    case FRAME_MSG_CREATE: {
        CtlTextMlRec* rec = new CtlTextMlRec;
        *hdr->param = (uintptr_t)rec;
        rec->frameId = hdr->frameId;
        // Values follow the field order of MarkupState: links start underlined, the font is the
        // control's own (-1) and no link is open.
        rec->initial = {0, 0xff64beeb, 0x100, 0xff78d2ff, 0, 0, -1, 0, 0, {0}};
        const wchar_t* coded = param ? *(const wchar_t* const*)param : nullptr;
        if (coded)
            SetCoded(rec, coded);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        return 1;
    }
    case FRAME_MSG_DESTROY: {
        CtlTextMlRec* rec = Record(hdr);
        FreeAnchorParams(rec);
        CloseImages(rec);
        FreeAnchors(rec);
        delete rec;
        *hdr->param = 0;
        return 1;
    }
    case FRAME_MSG_TEXT_READY: TextReady(hdr, (const FrameTextReadyMsg*)param); return 1;
    case FRAME_MSG_LANGUAGE: {
        // Decodes the kept coded string again, passing on the message's flag; the old decoded text
        // is dropped at once.
        CtlTextMlRec* rec = Record(hdr);
        if (rec->text.Count() && rec->text[0]) {
            rec->text.Trim(StrLen(rec->text.Ptr()) + 1);
            rec->decodedStart = -1;
            FrameTextDecode(hdr->frameId, rec->text.Ptr(), ((const FrameLanguageMsg*)param)->flag);
        }
        return 1;
    }
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (Decoded(Record(hdr)) && (paint->layers & CONTENT_TEXT_BIT))
            Walk(hdr, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom, NoFlush,
                 DrawRun);
        return 1;
    }
    case FRAME_MSG_SIZE: {
        CtlTextMlRec*       rec = Record(hdr);
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        // Children go first, because link children point at the objects freed next. This happens
        // even while no decoded text is held, which leaves the control without children.
        FrameDestroyChildren(hdr->frameId);
        FreeAnchorParams(rec);
        if (Decoded(rec))
            Walk(hdr, size->contentWidth, size->contentHeight, ChildFlush, ChildRun);
        return 1;
    }
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {0, 0};
        if (Decoded(Record(hdr))) {
            FrameRect b = Walk(hdr, m->width, m->height, NoFlush, MeasureRun);
            // A walk that laid out nothing returns inverted bounds, and the wanted size then stays
            // 0 by 0.
            if (b.right >= b.left && b.top >= b.bottom)
                *m->wanted = {b.right - b.left, b.top - b.bottom};
        }
        return 0;
    }
    case FRAME_MSG_TEXT_STYLE:
        FrameClearContent(hdr->frameId);
        FrameInvalidateSize(hdr->frameId);
        return 1;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // The user value is read by child code: an image child holds the id itself, a text link an
        // object that contains it.
        if (n->childCode == CODE_LINK_IMAGE && n->notifyId == CTL_NOTIFY_MOUSE_DOWN)
            FrameNotifyParent(hdr->frameId, CTL_TEXTML_NOTIFY_LINK, FrameGetUserValue(n->childId), n->data);
        else if (n->childCode == CODE_LINK && n->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED) {
            const AnchorParam* a = (const AnchorParam*)FrameGetUserValue(n->childId);
            if (a)
                FrameNotifyParent(hdr->frameId, CTL_TEXTML_NOTIFY_LINK, a->anchorId, n->data);
        }
        return 1;
    }
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            return ClassMsg(hdr, param, result);
        return 0;
    }
}

// The cast only drops const to fit the message parameter; the handler copies the string.
void CtlTextMlSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}

void CtlTextMlGetText(uint32_t frameId, TArray<wchar_t>* text) {
    ASSERT(text);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_TEXT, nullptr, text);
}

void CtlTextMlSetLinkColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_LINK_COLOR, &color, nullptr);
}

// Has an effect only while a filter is set and some text is stored.
void CtlTextMlRedecode(uint32_t frameId) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_REDECODE, nullptr, nullptr);
}

void CtlTextMlGetAnchorText(uint32_t frameId, uint32_t anchorId, uint32_t maxChars, wchar_t* buffer) {
    ASSERT(buffer);
    CtlTextMlAnchorQuery query = {anchorId, maxChars};
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_ANCHOR_TEXT, &query, buffer);
}

// Reads the parameter from the link children, so the buffer stays empty until a size message has
// built them.
void CtlTextMlGetAnchorParam(uint32_t frameId, uint32_t anchorId, uint32_t maxChars, wchar_t* buffer) {
    ASSERT(buffer);
    CtlTextMlAnchorQuery query = {anchorId, maxChars};
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_ANCHOR_PARAM, &query, buffer);
}

void CtlTextMlGetCodedText(uint32_t frameId, TArray<wchar_t>* codedText) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_CODED_TEXT, nullptr, codedText);
}

void CtlTextMlSetLinkFormat(uint32_t frameId, uint32_t format) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_LINK_FORMAT, (void*)(uintptr_t)format, nullptr);
}

void CtlTextMlSetLinkHoverColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_LINK_HOVER_COLOR, &color, nullptr);
}

void CtlTextMlSetTextColor(uint32_t frameId, uint32_t color) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_TEXT_COLOR, &color, nullptr);
}

// Takes effect at the next decode; follow a nonzero filter with CtlTextMlRedecode to apply it to
// the text already shown.
void CtlTextMlSetTextFilter(uint32_t frameId, uint32_t filter) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_TEXT_FILTER, (void*)(uintptr_t)filter, nullptr);
}

void CtlTextMlSetFormat(uint32_t frameId, uint32_t format) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)format, nullptr);
}

// The filename array may be null only when the image count is 0.
void CtlTextMlSetCodedTextWithImages(uint32_t frameId, const CtlTextMlImagesMsg& msg) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_CODED_TEXT_WITH_IMAGES, (void*)&msg, nullptr);
}
