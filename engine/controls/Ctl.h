// Engine controls: the default procedures every control and dialog builds on,
// and the simple controls (static text, image list picture).
//
// A control is a frame procedure; its class messages are numbered from
// FRAME_MSG_EX and sent through the thin wrappers below. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "base/rtl/Array.h"

#include <cstdint>

// Styles the default procedures read.
enum : uint32_t {
    CTL_STYLE_NO_DIALOG_ENABLE = 0x20,    // a dialog's enable leaves this subtree alone
    CTL_STYLE_TAB_STOP         = 0x1000,  // takes the key focus by Tab and by a click
};

// Base of every engine control: Tab and Shift+Tab move the key focus among the
// tab stops of the nearest dialog; a click focuses a tab stop.
uint32_t CtlDefProc(const FrameMsgHdr* hdr, void* param, void* result);
// Base of dialogs: focus goes to the first tab stop inside; enabling the
// dialog enables its descendants.
uint32_t CtlDefDlgProc(const FrameMsgHdr* hdr, void* param, void* result);

// A quad of one solid colour (ARGB) on the layer, for a control's own answer
// to message 1; only while the frame paints. With a model slot the caller
// also gets the model (and closes it).
void CtlAddColorQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer, HGrModel* model);

// A solid colour material a control keeps between paints, so a part redrawn
// often (a scroll bar's thumb) does not make a texture and a material each
// time. Made on first use and again when the colour changes; the owner calls
// Release when it is done with it.
struct CtlColorMaterial {
    HGrMaterial material = nullptr;
    uint32_t    color = 0;
    void        Release();
};
// As CtlAddColorQuad, with the material taken from (or made into) cache.
void CtlAddCachedColorQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer, HGrModel* model,
                           CtlColorMaterial* cache);

// Moves the key focus from start forward (or backward) to the next enabled,
// visible tab stop; wraps only inside a dialog. Returns the focused frame or 0.
uint32_t CtlFocusTraverse(uint32_t startId, bool forward, bool skipOwnSubtree);
// Focuses the first tab stop inside the dialog; returns it or 0.
uint32_t CtlFocusFirstTabStop(uint32_t dialogId);

// --- Static text ------------------------------------------------------------------

// Text flags of the static text's styles (as the layout's flags 1, 2, 4, 8, 16).
enum : uint32_t {
    CTLTEXT_STYLE_FLAG1 = 0x4000,
    CTLTEXT_STYLE_FLAG2 = 0x8000,
    CTLTEXT_STYLE_FLAG8 = 0x10000,
    CTLTEXT_STYLE_FLAG4 = 0x20000,
    CTLTEXT_STYLE_LINE  = 0x80000,   // flag 16; an empty text measures one line high
    CTLTEXT_STYLE_MODEL = 0x100000,  // keeps its text models and colours them
};

enum : uint32_t {
    CTLTEXT_MSG_GET_CODED_TEXT = 70,
    CTLTEXT_MSG_GET_COLOR      = 71,
    CTLTEXT_MSG_GET_TEXT       = 72,
    CTLTEXT_MSG_SET_MODEL_COLOR = 73,
    CTLTEXT_MSG_SET_COLOR      = 74,
    CTLTEXT_MSG_SET_FORMAT     = 75,
    CTLTEXT_MSG_SET_CODED_TEXT = 76,
    CTLTEXT_MSG_SET_TEXT       = 77,
};
// Notification: a decoded text arrived (parameter: the request key).
constexpr uint32_t CTLTEXT_NOTIFY_TEXT_READY = 6;

// Create parameter: a coded string or null.
uint32_t CtlTextProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlTextGetCodedText(uint32_t frameId, TArray<wchar_t>* codedText);
uint32_t CtlTextGetColor(uint32_t frameId);
void     CtlTextGetText(uint32_t frameId, TArray<wchar_t>* decodedText);
void     CtlTextSetModelColor(uint32_t frameId, uint32_t color);
void     CtlTextSetColor(uint32_t frameId, uint32_t color);
void     CtlTextSetFormat(uint32_t frameId, uint32_t format);
void     CtlTextSetCodedText(uint32_t frameId, const wchar_t* codedText);
void     CtlTextSetText(uint32_t frameId, const wchar_t* text);

// --- Image list picture --------------------------------------------------------------

enum : uint32_t {
    CTLIMAGELIST_MSG_GET_IMAGE = 70,
    CTLIMAGELIST_MSG_GET_INDEX = 71,
    CTLIMAGELIST_MSG_SET_INDEX = 72,
    CTLIMAGELIST_MSG_SET_IMAGE = 73,
};
// Notifications of pictures: mouse down, mouse focus and drag ended, each
// with the frame message's record.
enum : uint32_t {
    CTL_NOTIFY_MOUSE_FOCUS = 6,
    CTL_NOTIFY_MOUSE_DOWN  = 7,
    CTL_NOTIFY_DRAG_END    = 8,
};
// Sends the picture notification of messages 34, 35 and 36 to the parent;
// 1 when the message was one of them.
uint32_t CtlNotifyMouse(const FrameMsgHdr* hdr, void* param);
struct CtlImageListImage {
    HFrameImageList imageList;
    int32_t         index;
};
// Create parameter: a CtlImageListImage or null.
uint32_t CtlImageListProc(const FrameMsgHdr* hdr, void* param, void* result);
// The caller closes the image list it receives.
CtlImageListImage CtlImageListGetImage(uint32_t frameId);
int32_t  CtlImageListGetIndex(uint32_t frameId);
void     CtlImageListSetIndex(uint32_t frameId, int32_t index);
void     CtlImageListSetImage(uint32_t frameId, const CtlImageListImage& image);

// --- Image -----------------------------------------------------------------------------

enum : uint32_t {
    CTLIMG_STYLE_COVER_CENTER = 0x2000,   // fills the frame, the picture cut evenly
    CTLIMG_STYLE_COVER_CORNER = 0x4000,   // fills the frame from the texture offset
    CTLIMG_STYLE_CONTAIN      = 0x8000,   // whole picture, centred (letterbox)
};
enum : uint32_t {
    CTLIMG_MSG_IMAGE_TO_FRAME = 70,
    CTLIMG_MSG_FRAME_TO_IMAGE = 71,
    CTLIMG_MSG_SET_IMAGE      = 72,
    CTLIMG_MSG_SET_TEXTURE_TRANSFORMS = 73,
};
// A texture transform of one texture stage: three rows of a rotation plus
// translation, composed on an identity each time the image is drawn.
struct CtlImgTextureTransform {
    uint32_t stage;
    float    rows[3][4];
};
struct CtlImgTextureTransforms {
    uint32_t                      count;
    const CtlImgTextureTransform* entries;
};
struct CtlImgImage {
    HGrMaterial material;     // duplicated by the control
    float       texScale[2];  // the part of the texture shown, in fractions of it
    float       texOffset[2];
    float       artSize[2];   // the size the picture wants
};
// Where the picture goes in a frame of width w and height h with the image
// styles: the quad {left, bottom, right, top} and the texture part shown.
struct CtlImgPlacement {
    FrameRect quad;
    float     texScale[2];
    float     texOffset[2];
};
CtlImgPlacement CtlImgPlace(uint32_t styles, float w, float h, const CtlImgImage& image);
// The art size scaled down proportionally to fit the width, then the height.
FrameSize       CtlImgMeasure(const float artSize[2], float maxWidth, float maxHeight);

// Create parameter: a CtlImgImage or null. Notifies as the image list picture.
uint32_t   CtlImgProc(const FrameMsgHdr* hdr, void* param, void* result);
FramePoint CtlImgImageToFrame(uint32_t frameId, FramePoint uv);
FramePoint CtlImgFrameToImage(uint32_t frameId, FramePoint point);
void       CtlImgSetImage(uint32_t frameId, const CtlImgImage& image);
// Replaces the texture transforms (copied); count 0 removes them.
void       CtlImgSetTextureTransforms(uint32_t frameId, uint32_t count, const CtlImgTextureTransform* entries);

// --- Button -----------------------------------------------------------------------------

enum : uint32_t {
    CTLBTN_STYLE_ESCAPE     = 0x2000,   // Escape clicks it (priority)
    CTLBTN_STYLE_DEFAULT    = 0x4000,   // Enter clicks it (priority), Space as well
    CTLBTN_STYLE_CHECKBOX   = 0x8000,
    CTLBTN_STYLE_ON_PRESS   = 0x10000,  // clicks on press instead of release
    CTLBTN_STYLE_NO_SQUARE  = 0x20000,
    CTLBTN_STYLE_RADIO      = 0x40000,
    CTLBTN_STYLE_GROUP      = 0x80000,  // first button of a radio group
    CTLBTN_STYLE_WIDTH_MASK = 0x300000, // minimum width 3, 4.5 or 6 heights
    CTLBTN_STYLE_KEYS       = 0x400000, // Enter and Space click it
};
enum : uint32_t {
    CTLBTN_MSG_CLICK          = 70,
    CTLBTN_MSG_SET_CHECKED    = 71,
    CTLBTN_MSG_GET_CHECKED    = 72,
    CTLBTN_MSG_IS_PUSHED      = 73,
    CTLBTN_MSG_SET_IMAGE_INDEX = 74,
    CTLBTN_MSG_SET_IMAGE_LIST = 75,
    CTLBTN_MSG_SET_CODED_TEXT = 76,
    CTLBTN_MSG_SET_FLASH      = 77,
    CTLBTN_MSG_SET_TEXT       = 78,
    CTLBTN_MSG_DRAW_LABEL     = 79,  // to itself: a FrameTextMsg of its label, color the flash phase (1: hidden)
    CTLBTN_MSG_BOX_METRICS    = 80,  // to itself: out float {box height, box width, gap}; the base answers 0
};
enum : uint32_t {
    CTLBTN_NOTIFY_CLICKED   = 6,
    CTLBTN_NOTIFY_CHECKED   = 7,
    CTLBTN_NOTIFY_UNCHECKED = 8,
};
// Create parameter: a coded string or null.
uint32_t CtlBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlBtnClick(uint32_t frameId);
void     CtlBtnSetChecked(uint32_t frameId, uint32_t checked);
uint32_t CtlBtnGetChecked(uint32_t frameId);
uint32_t CtlBtnIsPushed(uint32_t frameId);
void     CtlBtnSetText(uint32_t frameId, const wchar_t* text);
void     CtlBtnSetCodedText(uint32_t frameId, const wchar_t* codedText);
// The hot key of a label: the character after its first '_' (ASCII letters
// upper-cased) when it is a letter or digit; 0 for none.
uint32_t CtlBtnHotKey(const wchar_t* label);

// --- Scroll bar ---------------------------------------------------------------------------
//
// A bar with a button at each end, a track and a thumb. It never moves itself:
// presses, drags, keys and smooth scrolls become notifications, and the parent
// sends the new position back. Positions run from min to max - size + 1 (only
// min when the size covers the whole range). A vertical bar has its forward
// button at the bottom, a horizontal one at the right; position min shows the
// top (left) end unless reversed.

enum : uint32_t {
    CTLSCROLL_STYLE_HORZ         = 0x2000,
    CTLSCROLL_STYLE_REVERSE      = 0x4000,  // positions run the other way; step notifications swap
    CTLSCROLL_STYLE_BUTTONS_ONLY = 0x8000,  // no track and no thumb
};
enum : uint32_t {
    CTLSCROLL_MSG_METRICS        = 70,  // to itself: out float {thickness, button length}; 0 = default
    CTLSCROLL_MSG_GET_ELEMENT    = 71,
    CTLSCROLL_MSG_GET_SIZE       = 72,
    CTLSCROLL_MSG_GET_POS        = 73,
    CTLSCROLL_MSG_GET_RANGE      = 74,
    CTLSCROLL_MSG_SMOOTH         = 75,
    CTLSCROLL_MSG_ENSURE_VISIBLE = 76,
    CTLSCROLL_MSG_SET_SIZE       = 77,
    CTLSCROLL_MSG_SET_POS        = 78,
    CTLSCROLL_MSG_SET_RANGE      = 79,
};
enum : uint32_t {
    CTLSCROLL_NOTIFY_STEP_FORWARD = 6,
    CTLSCROLL_NOTIFY_STEP_BACK    = 7,
    CTLSCROLL_NOTIFY_PAGE_FORWARD = 8,
    CTLSCROLL_NOTIFY_PAGE_BACK    = 9,
    CTLSCROLL_NOTIFY_GOTO         = 10,  // param: the position (as intptr_t)
};
// Elements of the bar (the pressed one is kept until the button's release)
// and its drawn parts (1 to 4, asked of the classes with message 1).
enum : uint32_t {
    CTLSCROLL_NONE         = 0,
    CTLSCROLL_FORWARD      = 1,
    CTLSCROLL_BACK         = 2,
    CTLSCROLL_PAGE_FORWARD = 3,  // part 3: the track
    CTLSCROLL_PAGE_BACK    = 4,  // part 4: the thumb
    CTLSCROLL_THUMB        = 5,
};
struct CtlScrollRange {
    int32_t min, max;
};
// Geometry along the axis, measured from the back end of the bar towards the
// forward end.
struct CtlScrollGeometry {
    float len, button;       // bar length, button length
    float thumbBack, thumb;  // the thumb's back edge and length
    float step;              // track units per position, 0 when the size covers the range
};
// Button length default (0): the thickness; at most half the length.
CtlScrollGeometry CtlScrollLayout(float len, float thickness, float buttonLength, uint32_t size,
                                  const CtlScrollRange& range, int32_t pos, bool reverse);

// Create parameter: none.
uint32_t       CtlScrollProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t       CtlScrollGetElement(uint32_t frameId);
uint32_t       CtlScrollGetSize(uint32_t frameId);
int32_t        CtlScrollGetPos(uint32_t frameId);
CtlScrollRange CtlScrollGetRange(uint32_t frameId);
// Scrolls by delta positions over 0.25 s, in notifications 10.
void           CtlScrollSmooth(uint32_t frameId, int32_t delta);
// Asks the parent to bring positions range.min up to range.max into view.
void           CtlScrollEnsureVisible(uint32_t frameId, const CtlScrollRange& range);
// Sizes below 2 become 1. None of the setters notifies.
void           CtlScrollSetSize(uint32_t frameId, uint32_t size);
void           CtlScrollSetPos(uint32_t frameId, int32_t pos);
void           CtlScrollSetRange(uint32_t frameId, const CtlScrollRange& range);

// --- Edit ---------------------------------------------------------------------------------
//
// One UTF-16 text with a caret and a selection; typed and pasted characters
// are filtered by the styles, the length is limited, the clipboard copies,
// cuts and pastes (never from a password), a hint shows while the field is
// empty, and the input method composes into it. The multi-line form wraps
// its lines and scrolls them with a scroll bar (child 0).
//
// The maximum character count counts the terminator: a maximum of n holds
// n - 1 characters.

enum : uint32_t {
    CTLEDIT_STYLE_ALPHA          = 0x2000,     // letters accepted
    CTLEDIT_STYLE_LOWERCASE      = 0x4000,
    CTLEDIT_STYLE_UPPERCASE      = 0x8000,
    CTLEDIT_STYLE_CAPITALIZE     = 0xC000,     // first letter of each word upper case
    CTLEDIT_STYLE_CASE_MASK      = 0xC000,
    CTLEDIT_STYLE_NO_PASTE       = 0x10000,
    CTLEDIT_STYLE_ENABLE_IME     = 0x20000,
    CTLEDIT_STYLE_NO_SCROLLBAR   = 0x40000,
    CTLEDIT_STYLE_MULTILINE      = 0x80000,
    CTLEDIT_STYLE_MULTIWORD      = 0x100000,   // words separated by single spaces
    CTLEDIT_STYLE_NO_NEWLINE     = 0x200000,
    CTLEDIT_STYLE_NO_WHITESPACE  = 0x400000,
    CTLEDIT_STYLE_NUMERIC        = 0x800000,   // digits accepted
    CTLEDIT_STYLE_PASSWORD       = 0x1000000,  // shown as '*', never copied
    CTLEDIT_STYLE_KEEP_SELECTION = 0x2000000,  // focus changes leave the selection
    CTLEDIT_STYLE_SECRET         = 0x4000000,  // shown, but stored as a password: wiped, never recorded or copied
};
enum : uint32_t {
    CTLEDIT_MSG_IS_READ_ONLY     = 70,
    CTLEDIT_MSG_GET_TEXT         = 71,
    CTLEDIT_MSG_GET_TEXT_LENGTH  = 72,
    CTLEDIT_MSG_SET_HIGHLIGHTS   = 73,
    CTLEDIT_MSG_SET_MAX_CHARS    = 74,
    CTLEDIT_MSG_SET_READ_ONLY    = 75,
    CTLEDIT_MSG_SET_HINT         = 76,
    CTLEDIT_MSG_SET_SELECTION    = 77,
    CTLEDIT_MSG_SET_TEXT         = 78,
    CTLEDIT_MSG_DRAW_TEXT        = 79,  // to itself: a FrameTextMsg of its display text
    CTLEDIT_MSG_CAPS_TEXT        = 80,  // to itself: out CtlEditCapsText
    CTLEDIT_MSG_CHILD_PROCS      = 81,  // to itself: in/out CtlEditChildProcs
};
enum : uint32_t {
    CTLEDIT_NOTIFY_CHANGED    = 6,
    CTLEDIT_NOTIFY_FOCUS      = 7,
    CTLEDIT_NOTIFY_FOCUS_LOST = 8,
    CTLEDIT_NOTIFY_ENTER      = 9,
    CTLEDIT_NOTIFY_ESCAPE     = 10,
    CTLEDIT_NOTIFY_TAB        = 11,
};
// The procedures of the children: preset to no candidate list, no reading
// window and the engine's scroll bar; a subclass may name others.
struct CtlEditChildProcs {
    FrameProc candidateList;  // child 1
    FrameProc readingWindow;  // child 2
    FrameProc scrollBar;      // child 0 of the multi-line form
};
// The caps-lock indicator of a password: coded strings that stay valid while
// the indicator lives (the tooltip's is read when the tip opens); no text, no
// indicator.
struct CtlEditCapsText {
    const wchar_t* text;
    const wchar_t* tooltip;
};
struct CtlEditGetTextParam {
    uint32_t chars;    // the buffer's size, terminator included
    wchar_t* buffer;
};
struct CtlEditHighlights {
    uint32_t        count;
    const uint32_t* kinds;  // one per character of the display text
};
struct CtlEditSelection {
    uint32_t cursor, term;
};

// The character as the styles take it (case folded, control characters as
// spaces), or 0 when they reject it; previous and next are its neighbours
// (0 at either end).
wchar_t  CtlEditFilterChar(uint32_t styles, wchar_t ch, wchar_t previous, wchar_t next);

// Create parameter: none.
uint32_t CtlEditProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CtlEditIsReadOnly(uint32_t frameId);
// Copies at most chars - 1 characters and a terminator.
void     CtlEditGetText(uint32_t frameId, uint32_t chars, wchar_t* buffer);
uint32_t CtlEditGetTextLength(uint32_t frameId);
void     CtlEditSetHighlights(uint32_t frameId, uint32_t count, const uint32_t* kinds);
void     CtlEditSetMaxChars(uint32_t frameId, uint32_t count);
void     CtlEditSetReadOnly(uint32_t frameId, uint32_t readOnly);
// Null or empty clears the hint.
void     CtlEditSetHint(uint32_t frameId, const wchar_t* codedString);
void     CtlEditSetSelection(uint32_t frameId, uint32_t cursor, uint32_t term);
void     CtlEditSetText(uint32_t frameId, const wchar_t* text);
