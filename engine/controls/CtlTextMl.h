// Text markup: the angle-bracket tags of long game texts and the walk that
// lays them out.
//
// A marked-up text carries line and paragraph breaks (<br>, <brx>, <p>),
// bold, underline and strike runs (<b>, <u>, <s>), colours (<c=...>), fonts
// (<font=$Name>), indents and bulleted items (<indent>, <li>), links
// (<a=id ...>), inline images (<img=N ...> or <img fileId=N ...>) and verbatim
// runs (<quote=N>). Tag and parameter names match without regard to case, as
// prefixes ("<bold>" is <b> with the unknown parameter "old").
//
// Markup comes from string files and servers, so it is outside input:
// - every read stops at the terminator; a value past its limit (a text= of
//   more than 127 characters, a colour name of more than 79, a decimal past
//   32 bits) is invalid, and each walk step consumes a character or ends;
// - tags opened past MARKUP_MAX_DEPTH are logged and ignored;
// - a log line quotes at most MARKUP_CONTEXT_CHARS characters of the text,
//   from the tag's '<' up to its '>', and is never used as a format;
// - a walk logs at most MARKUP_MAX_LOGS lines, each through LogMsgOnce.
// Errors are logged and skipped: the walk never stops for one.
//
// Coordinates: the layout rectangle is {left, bottom, right, top} with y up;
// text starts at the top. The run callback places a run from the pen, which
// is an offset {x, y <= 0} from the region's top-left, wrapping at the
// region's right edge; it reports how many characters it placed, the moved
// pen and the run's bounds ({left, bottom, right, top}, inverted when empty).
// A run that ends in a line break (10) leaves the pen on its line: the walk
// starts the next line.
//
// One walk at a time, on the game thread; callbacks never start another.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

constexpr uint32_t MARKUP_MAX_DEPTH     = 64;
constexpr uint32_t MARKUP_CONTEXT_CHARS = 1024;
constexpr uint32_t MARKUP_MAX_LOGS      = 16;
constexpr uint32_t MARKUP_TEXT_CHARS    = 128;   // anchor and text= parameter, terminator included

// Format bits of the frame system's text drawing used by the markup.
enum : uint32_t {
    MARKUP_FORMAT_BOLD      = 0x1,
    MARKUP_FORMAT_STRIKE    = 0x80,
    MARKUP_FORMAT_UNDERLINE = 0x100,
};

namespace CtlTextMl {

// The state a run is drawn with; the control's initial state plus the open tags.
struct MarkupState {
    int32_t  anchorId;         // -1: an anchor without id
    uint32_t linkColor;
    uint32_t linkFormat;
    uint32_t linkHoverColor;
    uint32_t textColor;        // 0xffffffff: a colour tag without a valid value
    uint32_t format;
    int32_t  font;             // text style; -1 the control's own
    uint32_t indent;
    uint32_t anchorActive;
    wchar_t  anchorText[MARKUP_TEXT_CHARS];
};

// Parameter bits of TagParams::specified.
enum : uint32_t {
    MARKUP_PARAM_HALIGN      = 1u << 0,
    MARKUP_PARAM_ART_SIZE    = 1u << 1,
    MARKUP_PARAM_CONSUME_V   = 1u << 2,
    MARKUP_PARAM_FILE_ID     = 1u << 3,
    MARKUP_PARAM_COLOR       = 1u << 4,
    MARKUP_PARAM_SIZE        = 1u << 5,
    MARKUP_PARAM_HOVER_COLOR = 1u << 6,
    MARKUP_PARAM_TEXT_FLOW   = 1u << 7,
    MARKUP_PARAM_VIEW_POS    = 1u << 8,
    MARKUP_PARAM_VIEW_SIZE   = 1u << 9,
    MARKUP_PARAM_VALUE       = 1u << 10,
    MARKUP_PARAM_TEXT        = 1u << 11,
};
enum : uint32_t { MARKUP_HALIGN_CENTER = 1, MARKUP_HALIGN_LEFT = 2, MARKUP_HALIGN_RIGHT = 3 };

// Parameters of one tag; only the fields whose bit is in specified are meaningful.
struct TagParams {
    uint32_t specified;
    float    artSize[2];
    uint32_t halign;
    uint32_t consumeV;
    uint32_t fileId;
    uint32_t textFlow;
    uint32_t color;
    float    size[2];
    uint32_t hoverColor;
    float    viewPos[2];
    float    viewSize[2];
    uint32_t value;
    wchar_t  text[MARKUP_TEXT_CHARS];
};

// Places as many of *count characters of text as fit in rect from pen;
// writes the characters placed into *count, moves pen and sets runBounds.
typedef void (*RunProc)(const MarkupState& state, const FrameRect& rect, float pen[2], FrameRect* runBounds,
                        uint32_t* count, const wchar_t* text, void* control);
// An image or a list bullet: material, bottom-left position and size.
typedef void (*FlushProc)(const MarkupState& state, HGrMaterial material, FramePoint position, FrameSize size,
                          const float artSize[2], const float viewPos[2], const float viewSize[2], void* control);

// Walks text (zero-terminated) through the callbacks. h0 is the control's
// font height (of font -1); images holds imageCount materials for <img=N>.
// Without flush, images and bullets are skipped. bounds (may be null)
// receives the union of everything laid out, inverted when nothing was.
void Markup(const MarkupState& initial, float h0, const FrameRect& rect, FrameRect* bounds, const wchar_t* text,
            const HGrMaterial* images, uint32_t imageCount, FlushProc flush, RunProc run, void* control);

// The one-texture material of a texture file (null when it cannot be loaded).
HGrMaterial ImageMaterialCreate(const wchar_t* filename);

}  // namespace CtlTextMl

// --- The marked-up text control -------------------------------------------------------
//
// Shows a coded string, decoded in the user's language, as wrapped marked-up
// text. Links become text-button children (code 2) and images image children
// (code 1 inside a link, else 0), rebuilt at every size change; a click on
// either reaches the parent as CTL_TEXTML_NOTIFY_LINK with the anchor id.
// Messages 75 to 80 do nothing when the value is unchanged.

enum : uint32_t {
    CTL_TEXTML_STYLE_LINE_FLAG   = 0x2000,  // text laid out with text flag 16
    CTL_TEXTML_STYLE_COLLECT     = 0x4000,  // links hidden, collected and reported
    CTL_TEXTML_STYLE_LINK_PRESS  = 0x8000,  // link children notify on press
};
enum : uint32_t {
    CTL_TEXTML_MSG_REDECODE            = 70,
    CTL_TEXTML_MSG_GET_ANCHOR_TEXT     = 71,  // CtlTextMlAnchorQuery; out wide buffer
    CTL_TEXTML_MSG_GET_ANCHOR_PARAM    = 72,  // CtlTextMlAnchorQuery; out wide buffer
    CTL_TEXTML_MSG_GET_TEXT            = 73,  // out TArray<wchar_t>
    CTL_TEXTML_MSG_GET_CODED_TEXT      = 74,  // out TArray<wchar_t>
    CTL_TEXTML_MSG_SET_LINK_COLOR      = 75,  // const uint32_t*
    CTL_TEXTML_MSG_SET_LINK_FORMAT     = 76,  // u32
    CTL_TEXTML_MSG_SET_LINK_HOVER_COLOR = 77, // const uint32_t*
    CTL_TEXTML_MSG_SET_TEXT_COLOR      = 78,  // const uint32_t*
    CTL_TEXTML_MSG_SET_TEXT_FILTER     = 79,  // u32
    CTL_TEXTML_MSG_SET_FORMAT          = 80,  // u32
    CTL_TEXTML_MSG_SET_CODED_TEXT      = 82,  // coded string
    CTL_TEXTML_MSG_SET_CODED_TEXT_WITH_IMAGES = 83,  // CtlTextMlImagesMsg
};
enum : uint32_t {
    CTL_TEXTML_NOTIFY_ANCHORS = 6,  // param: const CtlTextMlAnchors*, valid until the next decode (style 0x4000)
    CTL_TEXTML_NOTIFY_LINK    = 7,  // param: anchor id; data: the child's notification data
    CTL_TEXTML_NOTIFY_FILTER  = 8,  // param 0; data: TArray<wchar_t>* the parent may rewrite
    CTL_TEXTML_NOTIFY_READY   = 9,  // param: the request id
};
struct CtlTextMlAnchor {
    uint32_t id;
    wchar_t* text;  // owned by the control
};
struct CtlTextMlAnchors {
    const CtlTextMlAnchor* anchors;
    uint32_t               count;
};
struct CtlTextMlAnchorQuery {
    uint32_t anchorId;
    uint32_t maxChars;
};
struct CtlTextMlImagesMsg {
    const wchar_t*        codedText;
    uint32_t              imageCount;
    const wchar_t* const* imageFilenames;
};

// Create parameter: a coded string or null.
uint32_t CtlTextMlProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlTextMlSetCodedText(uint32_t frameId, const wchar_t* codedText);
void     CtlTextMlGetText(uint32_t frameId, TArray<wchar_t>* text);
void     CtlTextMlSetLinkColor(uint32_t frameId, uint32_t color);
void     CtlTextMlRedecode(uint32_t frameId);
// The texts of all link children with the anchor id, one after another, or
// the text= parameter of the first one, into buffer of maxChars characters
// (terminator included).
void     CtlTextMlGetAnchorText(uint32_t frameId, uint32_t anchorId, uint32_t maxChars, wchar_t* buffer);
void     CtlTextMlGetAnchorParam(uint32_t frameId, uint32_t anchorId, uint32_t maxChars, wchar_t* buffer);
void     CtlTextMlGetCodedText(uint32_t frameId, TArray<wchar_t>* codedText);
void     CtlTextMlSetLinkFormat(uint32_t frameId, uint32_t format);
void     CtlTextMlSetLinkHoverColor(uint32_t frameId, uint32_t color);
void     CtlTextMlSetTextColor(uint32_t frameId, uint32_t color);
void     CtlTextMlSetTextFilter(uint32_t frameId, uint32_t filter);
void     CtlTextMlSetFormat(uint32_t frameId, uint32_t format);
void     CtlTextMlSetCodedTextWithImages(uint32_t frameId, const CtlTextMlImagesMsg& msg);

// The bullet of list items, shared by every marked-up text: its texture file
// (null: none, the old one is only released), art size, view position, view
// size (also its drawn size) and position offset.
void CtlTextMlSetBulletImage(const wchar_t* filename, const float artSize[2], const float viewPos[2],
                             const float viewSize[2], const float offset[2]);
