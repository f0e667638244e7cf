// Frames: the user interface as a tree of records addressed by small ids.
//
// Every call here runs on the game thread and takes no lock. A frame is known
// outside the frame system only by its id (never 0; the root is 1). Ids of
// destroyed frames stay dead until the next time tick, so a stale id fails
// "Validate(id)" instead of naming a newer frame.
//
// A frame behaves through its message classes: procedures chained from the most
// basic class (index 0) to the most derived one. A procedure that does not
// consume a message passes it on with FrameDefProc. Any procedure may create and
// destroy frames, register for broadcasts and send messages while it runs; the
// frame system re-tests a frame's id after every message it sends.
//
// Misuse (a zero or dead id, a bad index, a bad value) is a fatal assertion.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct Frame;

// Message ids. Below FRAME_MSG_EX only the frame system sends; class families
// number their own messages from FRAME_MSG_EX up; game-wide interface messages
// are FRAME_MSG_UI + n and are plain broadcast ids here.
enum FrameMsgId : uint32_t {
    FRAME_MSG_ADD_RECT      = 1,
    FRAME_MSG_ACTIVATE      = 2,  // the value 0 (deactivated) or 1 (activated)
    FRAME_MSG_CHAR          = 3,
    FRAME_MSG_GET_BASE      = 4,  // FrameGetBaseMsg, to each class being chained
    FRAME_MSG_CLASS_INIT    = 5,  // first use of a procedure
    FRAME_MSG_CLASS_TERM    = 6,  // every procedure, when the last frame goes
    FRAME_MSG_CLOSE         = 7,  // result word: non-zero vetoes
    FRAME_MSG_PAINT         = 8,
    FRAME_MSG_CREATE        = 9,  // pointer to the class's create parameter
    FRAME_MSG_CREATED       = 10,
    FRAME_MSG_DESTROY       = 11,
    FRAME_MSG_ENABLE        = 12, // the value 1 enabled, 0 disabled
    FRAME_MSG_COMMAND       = 15, // a record whose second word 1 asks a control to act; result word
    FRAME_MSG_QUERY_RECT    = 19,
    FRAME_MSG_HIT_CONTENT   = 20,
    FRAME_MSG_HIT_FRAME     = 21,
    FRAME_MSG_KEY_DOWN      = 30,
    FRAME_MSG_KEY_FOCUS     = 31,
    FRAME_MSG_KEY_UP        = 32,
    FRAME_MSG_OPACITY       = 33, // pointer to the effective opacity (float)
    FRAME_MSG_MOUSE_DOWN    = 34,
    FRAME_MSG_MOUSE_FOCUS   = 35,
    FRAME_MSG_DRAG_END      = 36,
    FRAME_MSG_DRAG_MOVE     = 37,
    FRAME_MSG_DROP          = 38,
    FRAME_MSG_DRAG_TARGET   = 39,
    FRAME_MSG_DRAG_OVER     = 40,
    FRAME_MSG_NC_ELEMENT    = 41,
    FRAME_MSG_MOUSE_MOVE    = 42,
    FRAME_MSG_MOUSE_MOTION  = 43,
    FRAME_MSG_MOUSE_UP      = 44,
    FRAME_MSG_MOUSE_WHEEL   = 45,
    FRAME_MSG_NOTIFY        = 46, // FrameNotifyMsg, to the parent; result null
    FRAME_MSG_NOTIFY_SELF   = 47, // FrameNotifyMsg, to the child; result word: non-zero keeps it from the parent
    FRAME_MSG_RECT_CHANGED  = 48,
    FRAME_MSG_RENDER_CUSTOM = 49,
    FRAME_MSG_SHOW          = 50, // the value 1 shown, 0 hidden
    FRAME_MSG_SIZE          = 51,
    FRAME_MSG_MEASURE       = 52,
    FRAME_MSG_TEXT_STYLE    = 53,
    FRAME_MSG_TEXT_READY    = 54,
    FRAME_MSG_TIMER         = 55, // FrameMsgTimer
    FRAME_MSG_MOVE_START    = 56,
    FRAME_MSG_MOVE_END      = 57,
    FRAME_MSG_SIZE_START    = 58,
    FRAME_MSG_SIZE_END      = 59,
    // System broadcasts: only frames registered with FrameRegisterMsg get them.
    FRAME_MSG_UPDATE             = 60,
    FRAME_MSG_TIME               = 61,
    FRAME_MSG_IME_STATUS         = 62,
    FRAME_MSG_KEY_REMAP          = 63,
    FRAME_MSG_LANGUAGE           = 64,
    FRAME_MSG_MOUSE_FOCUS_CHANGED = 65,
    FRAME_MSG_POSTED             = 66,
    FRAME_MSG_RENDER             = 67,
    FRAME_MSG_RENDER_DONE        = 68,
    FRAME_MSG_SCREEN_SIZE        = 69,
    FRAME_MSG_EX                 = 70,
    FRAME_MSG_UI                 = 0x10000000,
};

// Notification ids, carried in FrameNotifyMsg.
enum FrameNotifyId : uint32_t {
    FRAME_NOTIFY_CLOSE      = 1, // data points to the veto word
    FRAME_NOTIFY_CREATED    = 2,
    FRAME_NOTIFY_DESTROYED  = 3,
    FRAME_NOTIFY_RESIZED    = 4,
    FRAME_NOTIFY_MOUSE_DOWN = 5,
    FRAME_NOTIFY_EX         = 6,
};

// Style bits, given at creation; classes may change them while chaining.
enum FrameStyle : uint32_t {
    FRAME_STYLE_HIDDEN           = 0x1,   // created hidden
    FRAME_STYLE_DISABLED         = 0x2,   // created disabled
    FRAME_STYLE_EPHEMERAL        = 0x8,   // closed by a click outside or Escape
    FRAME_STYLE_MODAL            = 0x10,
    FRAME_STYLE_POPUP            = 0x20,  // top-level, in the popup order
    FRAME_STYLE_CLIP_CHILDREN    = 0x40,
    FRAME_STYLE_FILL_PARENT      = 0x80,
    FRAME_STYLE_RELAYOUT_PARENT  = 0x100,
    FRAME_STYLE_REMEASURE_PARENT = 0x200,
    FRAME_STYLE_OVERLAY          = 0x400, // top-level, not a popup
    FRAME_STYLE_TOP_LEVEL        = FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY,
};

// State bits of a frame.
enum FrameState : uint32_t {
    FRAME_STATE_CONTENT_OFFSET = 0x1,
    FRAME_STATE_CLIPPED_OUT    = 0x2,
    FRAME_STATE_CREATED        = 0x4,
    FRAME_STATE_DESTROYING     = 0x8,
    FRAME_STATE_DISABLED       = 0x10,
    FRAME_STATE_KEY_FOCUS      = 0x20,
    FRAME_STATE_MOUSE_FOCUS    = 0x40,
    FRAME_STATE_DRAG_TARGET    = 0x80,
    FRAME_STATE_HIDDEN         = 0x200,
    FRAME_STATE_OPACITY_BY_MSG = 0x400,
    FRAME_STATE_PLACED         = 0x800,
    FRAME_STATE_NO_CUSTOM_RENDER = 0x1000,
    FRAME_STATE_SIZE_DUE       = 0x2000,
    FRAME_STATE_HIDE_WITH_UI   = 0x4000,
    FRAME_STATE_MOVING         = 0x8000,
    FRAME_STATE_SIZING         = 0x10000,
    FRAME_STATE_TRANSPARENT    = 0x20000,
    // Any of these on a frame or an ancestor: not visible, not drawn, not hit.
    FRAME_STATE_INVISIBLE      = FRAME_STATE_CLIPPED_OUT | FRAME_STATE_HIDDEN | FRAME_STATE_TRANSPARENT,
};

// Child codes of the two system popups, children of the root.
constexpr uint32_t FRAME_CODE_TOOLTIP = 0xFFFFFFFF;
constexpr uint32_t FRAME_CODE_DRAG    = 0xFFFFFFFE;

// Class flags: bit 31 belongs to the frame system, the rest to the classes.
constexpr uint32_t CLASS_FLAG_DISPATCHABLE = 0x80000000;

// The first argument of every frame procedure.
struct FrameMsgHdr {
    uint32_t   frameId;    // 0 in messages 4, 5 and 6
    uint32_t   msgId;
    uintptr_t* param;      // the receiving class's own word; null in 4, 5 and 6
    uint32_t   styles;     // the frame's styles at the time of the call
    uint32_t   classFlags; // the receiving class's flags
    uint32_t   reserved;   // the receiving class's index (FrameDefProc starts below it)
};

// A frame procedure. What param points to and what result receives depend on
// the message; the value returned goes back to the sender.
typedef uint32_t (*FrameProc)(const FrameMsgHdr* hdr, void* param, void* result);

// Parameter of message 4: a class names its base class.
struct FrameGetBaseMsg {
    uint32_t     parentId;        // the new frame's parent, 0 for none
    uint32_t*    styles;          // the new frame's styles; may be changed
    const void*  createParam;     // what this class will receive in message 9
    FrameProc*   baseProc;        // preset null: the base class's procedure
    uint32_t*    baseFlags;       // preset 0: the base class's flags (bit 31 clear)
    const void** baseCreateParam; // preset to createParam: the base class's
};

// Parameter of messages 46 and 47.
struct FrameNotifyMsg {
    uint32_t  childId;
    uint32_t  childCode;
    uint32_t  notifyId;
    uintptr_t param;
    uintptr_t data;
};

// Parameter of message 55.
struct FrameMsgTimer {
    uint32_t code;    // the timer id
    float    elapsed; // the accumulated seconds, at least the delay
};

// Parameter of a text message sent with FrameSendTextMsg.
struct FrameTextMsg {
    const wchar_t* text;
    int32_t         count; // -1: to the terminator
    float           rect[4];
    uint32_t        layoutFlags;
    int32_t         style;
    uint32_t        fontFlags;
    uint32_t        color;
    const void*     textParams;
};

// Relation codes of FrameGetRelative.
enum FrameRelation : uint32_t {
    FRAME_REL_FIRST_DEPTH  = 0,
    FRAME_REL_FIRST_CHILD  = 1,
    FRAME_REL_NEXT_DEPTH   = 2,
    FRAME_REL_LAST_CHILD   = 3,
    FRAME_REL_PREV_DEPTH   = 4,
    FRAME_REL_NEXT_SIBLING = 5,
    FRAME_REL_PREV_SIBLING = 6,
    FRAME_REL_LAST_DEPTH   = 7,
};

// Lifecycle. FrameCreate's parent 0 is the root; the control name (or null)
// files the frame under its hash among its siblings. The id returned may
// already be dead when a handler destroyed the frame during its creation.
uint32_t FrameCreate(uint32_t parentId, uint32_t styles, uint32_t childCode, FrameProc frameProc,
                     const void* createParam, const wchar_t* controlName);
// Destroys the frame and its subtree; an id that is no longer live is ignored.
void     FrameDestroy(uint32_t frameId);
// Destroys every child, last first; the frame stays.
void     FrameDestroyChildren(uint32_t frameId);
// Asks the frame to close: its class or its parent may veto.
void     FrameClose(uint32_t frameId);
uint32_t FrameIsValid(uint32_t frameId);
void     FrameValidate(uint32_t frameId);
// The record, for controls that keep a direct reference.
Frame*   FrameLookup(uint32_t frameId);
uint32_t FrameGetChildCode(uint32_t frameId);
// The parent's id; 0 for the root.
uint32_t FrameGetParent(uint32_t frameId);
// 1 when frameId is ancestorId or one of its descendants; 0 for frameId 0.
uint32_t FrameIsAncestor(uint32_t ancestorId, uint32_t frameId);
uint32_t FrameIsDestroying(uint32_t frameId);
void     FrameSetUserValue(uint32_t frameId, uintptr_t value);
uintptr_t FrameGetUserValue(uint32_t frameId);
uint32_t FrameTestStyles(uint32_t frameId, uint32_t bits);

// Messages. FrameSendMsg and FrameBroadcastMsg take class ids only (70 up);
// a frame without a dispatchable class drops the message with result 0.
uint32_t FrameSendMsg(uint32_t frameId, uint32_t msgId, void* param, void* result);
uint32_t FrameSendTextMsg(uint32_t frameId, uint32_t msgId, const wchar_t* text, int32_t count,
                          const float rect[4], uint32_t layoutFlags, int32_t style, uint32_t fontFlags,
                          uint32_t color, const void* textParams);
// Reaches the registered frames in registration order; frames registered
// during the broadcast are not called by it.
void     FrameBroadcastMsg(uint32_t msgId, void* param, void* result);
// Registering twice keeps one registration.
void     FrameRegisterMsg(uint32_t frameId, uint32_t msgId);
void     FrameUnregisterMsg(uint32_t frameId, uint32_t msgId);
// Message 47 to the child, then 46 to its parent unless the child handled it.
void     FrameNotifyParent(uint32_t childId, uint32_t notifyId, uintptr_t param, uintptr_t data);
// Passes a message to the next base class; 0 below the most basic one.
uint32_t FrameDefProc(const FrameMsgHdr* hdr, void* param, void* result);

// Classes. FrameSubclass appends a new most derived class and returns its index.
uint32_t FrameSubclass(uint32_t frameId, FrameProc proc, uint32_t flags);
// Replaces the class of slot index: message 11 to the old procedure, which
// must clear the slot's word (asserted), then message 9 to proc.
void     FrameSetClass(uint32_t frameId, uint32_t index, FrameProc proc, uint32_t flags);
// Drops the last class without a message.
void     FrameUnsubclass(uint32_t frameId, uint32_t index);
void     FrameSetClassFlags(uint32_t frameId, FrameProc proc, uint32_t set, uint32_t clear);
uint32_t FrameHasClass(uint32_t frameId, FrameProc proc);

// Relations. FrameGetChild's frame 0 is the root; 0 when nothing matches.
uint32_t FrameGetChild(uint32_t frameId, uint32_t childCode);
uint32_t FrameGetRelative(uint32_t frameId, uint32_t relation, uint32_t referenceId);
// where 0: directly after the sibling (0: to the front); 1: directly before it
// (0: to the end).
void     FrameSetSiblingOrder(uint32_t frameId, uint32_t where, uint32_t siblingId);
// Depth order among siblings: ascending layer, the latest last.
void     FrameSetLayer(uint32_t frameId, int32_t layer);
// Activates the popup that holds the frame.
void     FrameActivate(uint32_t frameId);

// State.
uint32_t FrameIsShown(uint32_t frameId);
uint32_t FrameIsEnabled(uint32_t frameId);
uint32_t FrameHasKeyFocus(uint32_t frameId);
uint32_t FrameHasMouseFocus(uint32_t frameId);
// 0 when the frame or an ancestor is hidden, clipped out or transparent.
uint32_t FrameIsVisible(uint32_t frameId);
// 0 when the frame or an ancestor up to the nearest popup or overlay is disabled.
uint32_t FrameIsEnabledInTree(uint32_t frameId);
// Message 50 (or 12) only when the state changes; else the current value.
uint32_t FrameShow(uint32_t frameId, uint32_t show);
uint32_t FrameEnable(uint32_t frameId, uint32_t enable);
void     FrameSetHideWithUi(uint32_t frameId, uint32_t flag);
void     FrameSetOpacityByMsg(uint32_t frameId, uint32_t flag);
void     FrameEnableCustomRender(uint32_t frameId, uint32_t enable);
// Calls nest: two hides need two shows. Returns 1 when the interface is shown.
uint32_t FrameShowUi(uint32_t show);
uint32_t FrameIsUiShown();

// Opacity and fades. Fade flags: 1 destroy the frame when the fade ends,
// 2 give it the key focus then, 4 start from the source opacity.
enum : uint32_t {
    FRAME_FADE_DESTROY     = 1,
    FRAME_FADE_KEY_FOCUS   = 2,
    FRAME_FADE_FROM_SOURCE = 4,
};
float    FrameGetOpacity(uint32_t frameId);
void     FrameSetOpacity(uint32_t frameId, float opacity);
void     FrameFade(uint32_t frameId, float sourceOpacity, float targetOpacity, float seconds, uint32_t flags);

// One-shot timers: message 55 once, seconds (finite, 0 or more) after the call.
// Timers with equal ids may coexist; FrameKillTimer removes all of them.
void     FrameSetTimer(uint32_t frameId, uint32_t id, float seconds);
void     FrameKillTimer(uint32_t frameId, uint32_t id);


// --- Geometry ----------------------------------------------------------------
//
// Coordinates are floats in interface units, origin at the bottom-left of the
// screen, y upwards. A frame is placed by its position record relative to its
// parent's content rectangle; the layout pass of each render tick turns the
// records of the frames marked dirty into screen rectangles.

struct FramePoint {
    float x, y;
};
struct FrameSize {
    float width, height;
};
// {left, bottom, right, top}; valid when right >= left and top >= bottom.
struct FrameRect {
    float left, bottom, right, top;
};

// Anchor flags of a position record.
enum FrameAnchorFlags : uint32_t {
    FRAME_ANCHOR_FORM   = 0x1,  // placed by the frame's form control
    FRAME_ANCHOR_LEFT   = 0x2,
    FRAME_ANCHOR_BOTTOM = 0x4,
    FRAME_ANCHOR_RIGHT  = 0x8,
    FRAME_ANCHOR_TOP    = 0x10,
};

// Each edge told from the anchored parent edge: left and right (0xA) keep
// both margins (x0 from the left, x1 from the right); left only (2) stores
// the left and right edges; right only (8) both distances from the right;
// neither centres (x0 and x1 from the centre). Vertically the same.
struct FramePosition {
    uint32_t anchorFlags;
    float    x0, y0, x1, y1;
};

// Margins calls: optional input and output record.
enum : uint32_t {
    FRAME_MARGINS_FIXED_WIDTH  = 0x1,
    FRAME_MARGINS_MAX_WIDTH    = 0x2,
    FRAME_MARGINS_MIN_WIDTH    = 0x4,
    FRAME_MARGINS_FIXED_HEIGHT = 0x8,
    FRAME_MARGINS_MAX_HEIGHT   = 0x10,
    FRAME_MARGINS_MIN_HEIGHT   = 0x20,
};
struct FrameMarginsParams {
    enum : uint32_t { INPUT_ILLEGAL_BIT_FIRST = 0x40 };
    uint32_t inputMask;
    float    width, height;                       // what the input bits refer to
    float    x, y, placedWidth, placedHeight;     // out: relative to the margins' parent
};

// Placement flags of the margins calls.
enum : uint32_t {
    FRAME_PLACE_BOTTOM       = 0x1,
    FRAME_PLACE_CENTER       = 0x2,
    FRAME_PLACE_LEFT         = 0x4,
    FRAME_PLACE_RIGHT        = 0x8,
    FRAME_PLACE_TOP          = 0x10,
    FRAME_PLACE_FILL_WIDTH   = 0x20,
    FRAME_PLACE_FILL_HEIGHT  = 0x40,
    FRAME_PLACE_CONSUME_H    = 0x80,
    FRAME_PLACE_CONSUME_V    = 0x100,
};
// Edge flags of FrameMarginsShrink and FrameMarginsReserve.
enum : uint32_t {
    FRAME_EDGE_BOTTOM = 0x1,
    FRAME_EDGE_LEFT   = 0x4,
    FRAME_EDGE_RIGHT  = 0x8,
    FRAME_EDGE_TOP    = 0x10,
    FRAME_EDGE_FLAGS  = 0x1d,
};

// Parameters of the geometry messages.
struct FrameMeasureMsg {        // 52
    float      width, height;   // available inside the insets
    FrameSize* wanted;          // preset {0, 0}
};
struct FrameSizeMsg {           // 51
    float     contentWidth, contentHeight;
    FrameRect frame;            // relative to the content rectangle's bottom-left
};
struct FrameRectChangedMsg {    // 48
    float x, y;                 // relative to the parent's content rectangle
    float width, height;
    float parentWidth, parentHeight;
};
struct FrameHitMsg {            // 20 and 21
    float     x, y;             // relative to the rectangle's bottom-left
    float     width, height;
    uint32_t* element;
};

// The frame's unclamped rectangle is measured through messages 19 and 52.
FrameSize FrameMeasureSize(uint32_t frameId, FrameSize available);
FrameSize FrameGetDesiredSize(uint32_t frameId);
FrameSize FrameGetDefaultSize(uint32_t frameId);
// frameId 0: the root. Every out may be null.
void      FrameGetPlacement(uint32_t frameId, FramePoint* position, FrameSize* size, FrameSize* parentSize,
                            uint32_t* anchorFlags);
// Content insets {left, bottom, right, top}, as the frame reports them.
FrameRect FrameGetInsets(uint32_t frameId);
FrameRect FrameGetClipRect(uint32_t frameId);
// Screen rectangles of the last layout pass.
FrameRect FrameGetRect(uint32_t frameId);
FrameRect FrameGetContentRect(uint32_t frameId);

void FrameMarginsShrink(float size, uint32_t marginsFlags, FrameRect* margins);
void FrameMarginsReserve(float size, uint32_t marginsFlags, FrameRect* margins, FrameSize* occupiedDims);
void FramePlaceInMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params);
void FrameMeasureInMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameSize* occupiedDims,
                           FrameMarginsParams* params);

// The interface pixel scale: interface units per screen pixel.
float      FrameGetScale();
// Up to the next whole pixel, with 0.01 pixel of tolerance.
float      FrameSnapToPixel(float value);
FramePoint FrameRoundToPixel(FramePoint point);
// Between the content coordinates of two frames (0: the screen).
FramePoint FrameMapPoint(uint32_t srcFrameId, FramePoint point, uint32_t dstFrameId);
// {-1..1, -1..1} over the content rectangle to content coordinates.
FramePoint FrameUnitToLocal(uint32_t frameId, FramePoint unit);

void FrameGetPosition(uint32_t frameId, FramePosition* position);
void FrameSetPosition(uint32_t frameId, const FramePosition* position);
void FrameSetRect(uint32_t frameId, FramePoint position, FrameSize size);
void FrameSetAnchoredRect(uint32_t frameId, FramePoint position, FrameSize size, uint32_t anchorFlags);
void FrameMoveTo(uint32_t frameId, FramePoint position);
// x from the parent's left, distance from the parent's top down to the frame's top.
void FrameMoveToFromTop(uint32_t frameId, float x, float fromTop);
FramePoint FrameGetPositionFromTop(uint32_t frameId);
void FrameSetWidth(uint32_t frameId, float width);
void FrameSetHeight(uint32_t frameId, float height);
void FrameSetSize(uint32_t frameId, FrameSize size);
// 16-bit values; 0: no limit (max) or the form's (default).
void FrameSetMaxSize(uint32_t frameId, int32_t width, int32_t height);
void FrameSetDefaultSize(uint32_t frameId, int32_t width, int32_t height);
// The children's offset; the first one turns on clipping of the children.
void FrameSetContentOffset(uint32_t frameId, FramePoint offset);
void FrameInvalidateSize(uint32_t frameId);
void FrameInvalidatePosition(uint32_t frameId);
// The next layout pass sends the frame its size message even when its size
// stays: one arrangement of its children for any number of changes.
void FrameInvalidateArrangement(uint32_t frameId);
void FrameSetProjection(uint32_t frameId, float fov, float zFar, uint32_t kind);
// Loads the projection with the mapping of clip space onto the frame's clip
// rectangle of the target (identity for a frame that fills the screen): a
// projection multiplied after it draws into the frame. False, with the
// identity loaded, when the frame's clip rectangle is empty. A perspective
// projection's clip space is moved through its w (the view's depth); an
// orthographic one (perspective false) has w = 1 and is moved as it is.
bool FrameProjectOntoFrame(uint32_t frameId, bool perspective = true);

// --- Start-up, screen and ticks ------------------------------------------------

// On the game thread of the interactive context: installs the frame system's
// event handlers, sizes the screen and builds the root frame.
void      FrameInitialize(HGrDevice device);
void      FrameShutdown();
FrameSize FrameGetRootSize();
void      FrameSetInterfaceSize(uint32_t step);
uint32_t  FrameGetInterfaceSize();
uint32_t  FrameIsInterfaceSizeAuto();
// Use flags: 1 keep the font set, 2 passed on in message 64.
void      FrameSetFontSet(uint32_t language, uint32_t useFlags);

// Parameters of the system broadcasts.
struct FrameUpdateMsg {         // 60
    float     elapsed, raw;
    uintptr_t param;            // the render event's wake record
};
struct FrameTimeMsg {           // 61
    float elapsed, raw;
};
struct FrameImeStatusMsg {      // 62
    uint32_t oldStatus, newStatus;
};
struct FrameLanguageMsg {       // 64
    uint32_t language, flag;
};
struct FramePostedMsg {         // 66
    uint32_t    msgId, key, bytes;
    const void* data;
};

// --- Content -------------------------------------------------------------------

constexpr uint32_t FRAME_CONTENT_LAYERS = 10;
// Layers 4 to 8 are drawn from the content rectangle's corner, the others from
// the frame rectangle's.
constexpr uint32_t FRAME_CONTENT_SPACE_LAYERS = 0x1F0;
constexpr uint32_t FRAME_LAYER_CARET    = 7;

struct FramePaintMsg {          // 8
    uint32_t  layers;           // the layers being rebuilt
    FrameRect frame;            // relative to the frame rectangle's bottom-left
    FrameRect content;
};
struct FrameAddRectMsg {        // 1
    uint32_t  kind, value;
    FrameRect rect;
    uint32_t  layer;
    HGrModel* model;            // out, or null
};
struct FrameRenderCustomMsg {   // 49
    FrameRect viewport;         // fractions of the screen
    float     elapsed;
};

// Adds the caller's models (the layer keeps handles of its own); only while
// the frame paints that layer (message 8).
void FrameAddModels(uint32_t frameId, uint32_t modelCount, const HGrModel* models, uint32_t layer);
// The layers are emptied and painted again before the next render.
void FrameClearContent(uint32_t frameId);
void FrameClearContentLayers(uint32_t frameId, uint32_t layerFlags);

// Quads. Each call snaps the rectangle outward to whole pixels, builds the
// quad and adds it to the layer (only while the frame paints it). With a model
// slot the caller also gets the model (and closes it); the layer keeps its own.
//
// The colour of each content layer in the default colour rectangle.
extern const uint32_t s_layerColor[FRAME_CONTENT_LAYERS];
// Message 1 (FrameAddRectMsg) to the frame's classes; the procedure's value.
uint32_t FrameAddColorRect(uint32_t frameId, uint32_t kind, uint32_t value, const FrameRect& rect, uint32_t layer,
                           HGrModel* model);
// The default colour rectangle: the most basic class of every control. For
// message 1 it adds a quad of the layer's colour; the rest goes on.
uint32_t FrameColorRectProc(const FrameMsgHdr* hdr, void* param, void* result);
// Material flags of every frame model, its image lists and colour quads; a
// window that builds a material for a frame's quad passes the same.
constexpr uint32_t FRAME_MODEL_MATERIAL_FLAGS = 0x3e0;
// A quad of the material over the texture region from texOffset to
// texOffset + texSize.
void     FrameAddMaterialQuad(uint32_t frameId, const FrameRect& rect, HGrMaterial material, const float texSize[2],
                              const float texOffset[2], uint32_t layer, HGrModel* model);
// Size of an art file in pixels.
struct FrameArtDims {
    uint32_t x, y;
};
// Art: the sub-rectangle (position and size in art pixels) of an art file
// whose dims are powers of two with x >= y, mapped onto the rectangle. An
// empty rectangle (left >= right or bottom >= top) adds nothing and clears
// the model slot.
void     FrameAddArt(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename, const FrameArtDims& artDims,
                     const float artPos[2], const float artSize[2], uint32_t blendMode, uint32_t flags,
                     uint32_t layer, HGrModel* model);
// A nine-grid of the art: the edges {left, bottom, right, top} keep their
// size, the centre stretches; the thirds form takes a third of the art dims.
void     FrameAddArtGrid(uint32_t frameId, const FrameRect& rect, const FrameRect& edges, const wchar_t* artFilename,
                         const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                         HGrModel* model);
void     FrameAddArtGridThirds(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                               const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                               HGrModel* model);
// The thirds grid upside down: the art's top row along the rectangle's bottom
// edge (for a popup that opens above what it belongs to).
void     FrameAddArtGridThirdsFlipped(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                                      const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags,
                                      uint32_t layer, HGrModel* model);
// The thirds grid mirrored left to right (sides) and or top to bottom (ends),
// for a bar whose art faces the other way at the other screen edge.
void     FrameAddArtGridThirdsMirrored(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                                       const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags,
                                       uint32_t layer, bool sides, bool ends, HGrModel* model);
// Drops the art textures kept for frame models.
void     FrameEmptyArtCache();
// A dashed outline of *rect: bit i of the pattern set draws column i of every
// 32 units in the colour. Every coordinate is first rounded up to the pixel
// scale.
struct FrameDashedRectRec {
    uint32_t         frameId;
    const FrameRect* rect;
    uint32_t         color;
    uint32_t         pattern;
    uint32_t         layer;
    HGrModel*        model;   // or null
};
void     FrameAddDashedRect(const FrameDashedRectRec* rec);

// --- Image lists -----------------------------------------------------------------
//
// Many small images of one size packed on shared texture pages, addressed by
// indexes the list gives out and takes back (the last freed first). A list is
// a reference-counted handle closed with HandleClose. Sizes are {x, y} in
// pixels.

HANDLE_DECLARE(HFrameImageList);

// The last word is not used.
HFrameImageList FrameImageListCreate(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2],
                                     uint32_t reserved);
// A list over an art file holding imageCount images in a grid.
HFrameImageList FrameImageListCreateFromArt(uint32_t format, uint32_t texOp, uint32_t texFlags,
                                            const uint32_t imgDims[2], const uint32_t artDims[2],
                                            const wchar_t* artFilename, uint32_t imageCount);
void            FrameImageListAddLayer(HFrameImageList imgList, uint32_t format, uint32_t texOp, uint32_t texFlags);
void            FrameImageListSetParams(HFrameImageList imgList, uint32_t materialFlags, uint32_t sortOrder);
uint32_t        FrameImageListAllocImage(HFrameImageList imgList);
void            FrameImageListFreeImage(HFrameImageList imgList, uint32_t index);
// The material of the image's page (a new reference the caller closes) and
// the image's region on it.
HGrMaterial     FrameImageListGetMaterial(HFrameImageList imgList, uint32_t index, float texDims[2],
                                          float texPos[2]);
// A new texture of the image alone.
HGrTexture      FrameImageListGetTexture(HFrameImageList imgList, uint32_t index);
FrameSize       FrameImageListGetImageDims(HFrameImageList imgList);
// Modes of the copy and the texture blit: bit 0 blends the source over the
// image by the source's alpha (else the source replaces it), bit 1 writes the
// image's second texture layer (else the first).
enum : uint32_t {
    FRAME_IMAGE_MODE_BLEND  = 0x1,
    FRAME_IMAGE_MODE_LAYER1 = 0x2,
};
// Layer 0 of the source image into the destination image (same image size).
void            FrameImageListCopyImage(HFrameImageList dstList, uint32_t dstIndex, HFrameImageList srcList,
                                        uint32_t srcIndex, uint32_t mode = 0);
// The picture's top-left image-sized area becomes the image.
void            FrameImageListSetImage(HFrameImageList imgList, uint32_t index, const GrPicture* pixels);
// The image-sized area of the picture at sourcePos becomes the image.
void            FrameImageListBlitImage(HFrameImageList imgList, uint32_t index, const GrPicture* picture,
                                        const uint32_t sourcePos[2]);
// The texture's top level into the image with its top-left corner at pos
// (what lies past the image is cut off). A texture still loading or still
// being changed is written once it is ready, after the changes issued first.
void            FrameImageListBlitImage(HFrameImageList imgList, uint32_t index, HGrTexture texture,
                                        const uint32_t pos[2], uint32_t mode);
// A quad of the image: its page's material over the image's region.
void            FrameAddImage(uint32_t frameId, const FrameRect& rect, HFrameImageList imgList, uint32_t index,
                              uint32_t layer, HGrModel* model);

// --- Text ------------------------------------------------------------------------
//
// Text is laid out in lines inside a rectangle of frame coordinates (y up:
// the first line sits against the top) in a text style; the line models go
// into a content layer or a caller's list (whose handles the caller owns).
// Styles, layout flags and the optional outputs (FrameTextParams) are those
// of the text layout below.

struct FrameTextParams;

// Lays the text out (count -1: to the terminator; colour alpha 0: the style's)
// and adds the line models to the layer; a given model list gets the handles
// as well, else the layer takes them.
void      FrameAddText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect,
                       uint32_t layoutFlags, int32_t style, uint32_t fontFlags, uint32_t color,
                       FrameTextParams* params, TArray<HGrModel>* models, uint32_t layer);
// FrameAddText in the frame's style and colour, into content layer 6.
struct FrameTextRec {
    const wchar_t*    text;
    int32_t           count;
    FrameRect         rect;
    uint32_t          layoutFlags;
    uint32_t          fontFlags;
    uint32_t          reserved;
    FrameTextParams*  params;
    TArray<HGrModel>* models;   // or null
};
void      FrameAddTextRec(uint32_t frameId, const FrameTextRec* rec);
// Lays the text out into the caller's list only.
void      FrameLayoutText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect,
                          uint32_t layoutFlags, int32_t style, uint32_t fontFlags, uint32_t color,
                          FrameTextParams* params, TArray<HGrModel>* models);
// The width and height the text takes; (0, 0) when no line is made.
FrameSize FrameMeasureText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect,
                           uint32_t layoutFlags, int32_t style, uint32_t fontFlags);
// A text that a frame draws: the arguments of the layout that made its line
// models (FrameAddText, FrameLayoutText with a model list) and the content
// layer they went into (FRAME_TEXT_OWN_MODELS: only the caller's list, which
// places them itself).
constexpr uint32_t FRAME_TEXT_OWN_MODELS = 0xFFFFFFFF;
struct FrameTextDrawn {
    uint32_t       frameId;
    const wchar_t* text;
    int32_t        count;
    FrameRect      rect;
    uint32_t       layoutFlags;
    int32_t        style;
    uint32_t       fontFlags;
    uint32_t       layer;
};
typedef void (*FrameTextDrawnHook)(const FrameTextDrawn& drawn);
// Tests: the hook is called after every layout that makes line models (null:
// none); it may lay the text out again without models.
void      FrameSetTextDrawnHookForTest(FrameTextDrawnHook hook);
// Stores the frame's text style, then sends it message 53.
void      FrameSetTextStyle(uint32_t frameId, int32_t style);
// Line heights: of the frame's style, and of a style by number (not -1).
float     FrameGetFontHeight(uint32_t frameId);
float     FrameGetTextStyleHeight(int32_t style);

// --- Keys, mouse, window parts and layout anchors --------------------------------
//
// Keys go to the frame with the key focus unless a registration claims them;
// a key-up reaches exactly the frames that got its key-down, with the code
// they got. Mouse events go to the topmost frame under the mouse that takes
// them (a modal frame hides everything beneath it), and a pressed button stays
// with the frame it was pressed on until its release. Windows claim their
// close box, title bar, edges and corners by answering message 21.

// Registration flags of FrameRegisterKey and FrameRegisterChars.
enum : uint32_t {
    KEY_REG_PRIORITY      = 0x1,  // wins over the focus frame
    KEY_REG_ALT           = 0x2,  // modifiers that must be held
    KEY_REG_ANY_MODIFIERS = 0x4,  // matches whatever modifiers are held
    KEY_REG_CTRL          = 0x8,
    KEY_REG_REPEAT        = 0x10, // also gets auto-repeated keys and characters
    KEY_REG_SHIFT         = 0x20,
    KEY_REG_REGISTERED    = 0x40, // set on every key registration; never given
};

// Mouse flags of a frame (17 at creation): a frame takes part in a hit test
// only when it has every flag the test asks for.
enum : uint32_t {
    FRAME_MOUSE_LEFT        = 0x1,
    FRAME_MOUSE_MIDDLE      = 0x2,
    FRAME_MOUSE_RIGHT       = 0x4,
    FRAME_MOUSE_DRAG_TARGET = 0x8,
    FRAME_MOUSE_HOVER       = 0x10,
    FRAME_MOUSE_WHEEL       = 0x20,
};

// Elements a frame may claim in message 21 (element 1 is its client area).
enum FrameNcElement : uint32_t {
    FRAME_NC_NONE         = 0,
    FRAME_NC_CLIENT       = 1,
    FRAME_NC_CLOSE        = 2,
    FRAME_NC_TOP_LEFT     = 4,
    FRAME_NC_TOP_RIGHT    = 5,
    FRAME_NC_BOTTOM_RIGHT = 6,
    FRAME_NC_BOTTOM_LEFT  = 7,
    FRAME_NC_TOP          = 8,
    FRAME_NC_RIGHT        = 9,
    FRAME_NC_BOTTOM       = 10,
    FRAME_NC_LEFT         = 11,
    FRAME_NC_TITLE        = 12,
};

// Layout anchor flags (FrameAddAnchor). "Across" is the height for right of
// and left of, the width for above and below.
enum : uint32_t {
    FRAME_LAYOUT_ABOVE        = 0x1,
    FRAME_LAYOUT_RIGHT_OF     = 0x2,
    FRAME_LAYOUT_LEFT_OF      = 0x4,
    FRAME_LAYOUT_BELOW        = 0x8,
    FRAME_LAYOUT_ROW          = 0x10,      // against the sibling's whole row or column
    FRAME_LAYOUT_SPACING      = 0x20,      // one text line between child and reference
    FRAME_LAYOUT_BOTTOM       = 0x40,
    FRAME_LAYOUT_CENTER       = 0x80,
    FRAME_LAYOUT_LEFT         = 0x100,
    FRAME_LAYOUT_RIGHT        = 0x200,
    FRAME_LAYOUT_TOP          = 0x400,
    FRAME_LAYOUT_PARENT       = 0x800,     // against the parent (the first anchor always is)
    FRAME_LAYOUT_FILL_WIDTH   = 0x10000,
    FRAME_LAYOUT_FILL_HEIGHT  = 0x20000,
    FRAME_LAYOUT_NO_HEIGHT    = 0x40000,   // measuring only
    FRAME_LAYOUT_NO_WIDTH     = 0x80000,   // measuring only
    FRAME_LAYOUT_COPY_ACROSS  = 0x100000,
    FRAME_LAYOUT_MAX_ACROSS   = 0x200000,
    FRAME_LAYOUT_MIN_ACROSS   = 0x400000,
    FRAME_LAYOUT_LIMIT        = 0x800000,
    FRAME_LAYOUT_MINIMUM      = 0x1000000,
    FRAME_LAYOUT_OFFSET       = 0x2000000,
    FRAME_LAYOUT_HIDDEN_EMPTY = 0x4000000,
};

// Parameter of messages 30, 32 and 3 (the character in the low 16 bits).
struct FrameKeyMsg {
    uint32_t key;
    uint32_t repeat;
    uint32_t modifiers;
};
// Messages 34, 42, 43, 44 and 45; x and y frame-local (43: the motion).
struct FrameMouseMsg {
    uint32_t button;       // 45: the wheel value
    uint32_t doubleClick;
    float    x, y;
    uint32_t over;         // 1 when the frame is the one under the mouse
    uint32_t buttonState;  // the buttons held on the receiver after the event
    uint32_t modifiers;
};
// Messages 40 and 38 (to the target): set *accept non-zero to take the drop.
struct FrameDragTargetMsg {
    float       x, y;
    uint32_t    type;
    const void* data;
    int32_t*    accept;
    uint32_t    modifiers;
    uint32_t    doubleClick;
};
// Messages 37 and 36 (to the source).
struct FrameDragSourceMsg {
    float       x, y;
    uint32_t    type;
    const void* data;
    int32_t     accept;
    uint32_t    modifiers;
    uint32_t    doubleClick;
};
// Message 41: the pressed or hovered element changed.
struct FrameNcElementMsg {
    uint32_t doubleClick;
    uint32_t changed;      // bits 1 << old and 1 << new of each changed element
    uint32_t clickElement;
    uint32_t trackElement;
};
// Broadcast 65.
struct FrameMouseFocusMsg {
    uint32_t newFocusId;
    uint32_t oldFocusId;   // 0 when it no longer lives
};
// Input-method messages to the key focus: 22 and 24 (candidate list), 27
// (reading), 29 (composition), 25 (status) and 28.
struct FrameImeListMsg {
    uint32_t    head[8];   // head[7]: bytes of the string area at data
    const void* data;
};
struct FrameImeReadingMsg {
    uint32_t    head[4];
    const void* data;
};
struct FrameImeCompositionMsg {
    uint32_t       head[5];
    const wchar_t* text;
    uint32_t       textChars; // terminator included
    const void*    runs;      // null without runs
    uint32_t       runCount;
};
struct FrameImeStatusRelayMsg {
    uint32_t type, status;
};
struct FrameImeWordsMsg {
    uint32_t words[3];
};

// Key focus: 0 when nothing changed (already the focus, or frameId 0 given
// without a focus, or a frame that is not visible), else the new focus's
// answer to message 31 (1 when the focus was cleared).
uint32_t FrameSetKeyFocus(uint32_t frameId);
uint32_t FrameGetKeyFocus();
void     FrameRegisterKey(uint32_t frameId, uint32_t key, uint32_t flags);
void     FrameUnregisterKey(uint32_t frameId, uint32_t key, uint32_t flags);
void     FrameUnregisterAllKeys(uint32_t frameId);
// Characters while the frame is not the focus; a second call replaces the first.
void     FrameRegisterChars(uint32_t frameId, uint32_t flags);
void     FrameUnregisterChars(uint32_t frameId);
// Entry k of the remap table is the code key k also acts as; count is 117.
void     FrameSetKeyRemapTable(uint32_t count, const int32_t* table);
void     FrameGetKeyRemapTable(uint32_t count, int32_t* table);
// Lists the keys that act as key: 1 and *osKey set, 0 when exhausted.
uint32_t FrameEnumKeys(uint32_t key, uint32_t* enumIndex, uint32_t* osKey);
uint32_t FrameIsKeyDown(uint32_t key);
uint32_t FrameIsKeyToggled(uint32_t key);
uint32_t FrameIsButtonDown(uint32_t button);

// Drag and drop. Flags: 1 drops on the next press of the button, else on its
// release. With size non-zero the data is copied and the copy lives as long
// as the drag.
void     FrameDragStart(uint32_t sourceFrameId, uint32_t button, uint32_t flags, uint32_t type, const void* data,
                        uint32_t size);
void     FrameDragCancel();
void     FrameSetMouseFlags(uint32_t frameId, uint32_t set, uint32_t clear);
uint32_t FrameGetMouseFocus();
// Relative motion (message 43) while the button stays held.
void     FrameBeginMouseCapture(uint32_t button);

// Titles and hot-key texts from coded strings; the readers return the decoded
// text, empty until the text layer has answered. The text stays valid until
// the next change of that frame's texts.
void           FrameSetTitle(uint32_t frameId, const wchar_t* encodedTitle);
void           FrameSetHotkey(uint32_t frameId, const wchar_t* encodedHotkey);
const wchar_t* FrameGetTitleText(uint32_t frameId);
const wchar_t* FrameGetHotkeyText(uint32_t frameId);
// The pressed and hovered elements; 0 and 0 for a frame that is not tracked.
void           FrameGetNcElements(uint32_t frameId, uint32_t* clickElement, uint32_t* trackElement);

// Places the child of that code by the flags, against the parent or a sibling
// (the child placed just before for -1). Anchors run in the order added.
void FrameAddAnchor(uint32_t frameId, int32_t childCode, uint32_t anchorFlags, int32_t siblingCode);

// --- Forms ---------------------------------------------------------------------
//
// A form places a window's children by anchor letters: each control is a
// rectangle in design units (x right, y down from the form's top-left) that
// keeps its distance to the anchored edges of its parent, is stretched when
// anchored at both edges and keeps its offset from the centre when anchored at
// neither. A control anchored to the screen (S) follows the screen instead of
// the parent. Forms are known by the case-blind hash of their names and never
// change once defined; a second form of the same hash is ignored.

enum FormCtlFlags : uint32_t {
    FORM_CTL_BOTTOM  = 0x1,
    FORM_CTL_LEFT    = 0x2,
    FORM_CTL_RIGHT   = 0x4,
    FORM_CTL_TOP     = 0x8,
    FORM_CTL_SCREEN  = 0x10,
    FORM_CTL_DEFINED = 0x80000000,  // defined in memory: matched by child code
};

// A control defined in memory; sizes and positions are kept in 16 bits.
struct FormControl {
    uint32_t childCode;
    int32_t  x, y;
    uint32_t width, height;
    uint32_t flags;        // FORM_CTL_*
    uint32_t defWidth, defHeight;
};
static_assert(sizeof(FormControl) == 32, "eight words");

// Loads every form of a form file (a text profile: one section per form, key
// "DefSize" = design width, height; every other key a control: x, y, width,
// height, letters of BLRST, default width, default height). Failures are
// logged.
void FrameLoadFormFile(const wchar_t* filename);
// Places the frame's children (frameId 0: the root's) by the named form:
// file controls match children by control name, defined ones by child code.
// An unknown form changes nothing.
void FrameApplyForm(uint32_t frameId, const wchar_t* formName);
// True when the form applied to the frame's parent has a control for the
// frame (its placement is the form's while the frame keeps its form anchor).
bool FrameIsFormPlaced(uint32_t frameId);
// Defines the form unless one of the same name exists, then applies it.
void FrameDefineForm(uint32_t frameId, const wchar_t* formName, uint32_t width, uint32_t height,
                     uint32_t formControlCount, const FormControl* formControls);

// --- Fonts, text styles, text layout and decoding ----------------------------------
//
// Fonts are numbered (0, 1, 2 ...) within a row chosen by the font set and the
// interface size step; the graphics fonts of the current row are built on
// first use and shared by the numbers that fall back to one definition.

struct FrameFontExtents {
    uint32_t x, y;  // y: the height, never 0
};
struct FrameFontRange {
    uint32_t first, last;
};

// Stores a definition; a slot that already has files cannot be defined again.
// Names may be null (no file for that range).
void  FrameFontDefine(uint32_t fontSet, uint32_t sizeStep, uint32_t fontNumber, uint32_t flags,
                      FrameFontExtents extents, uint32_t fileCount, const wchar_t* const* filenames,
                      const FrameFontRange* charRanges);
// Builds the font when needed. font: a new reference the caller closes;
// height: the line height in interface units; flags: the font's own flags. A
// number past the row uses the last definition, an undefined one the nearest
// lower one, and takes that definition's font, height and flags; without any
// definition every number is the built-in font of height 14 with flags 0.
void  FrameFontGet(uint32_t fontNumber, HGrFont* font, float* height, uint32_t* flags);
// 1 + 0.1 x step below step 0; else the current row's font-0 height over the
// base row's (set 0, step 0), 1 when either is undefined.
float FrameGetFontScale();
// Both empty the font cache.
void  FrameFontSetSet(uint32_t fontSet);
void  FrameFontSetScale(int32_t sizeStep);
void  FrameFontFlush();

// Text styles: style numbers name a font, font flags, an ARGB colour (alpha
// never 0) and an optional markup tag.
struct TextStyleData {
    uint32_t       font;
    uint32_t       fontFlags;
    uint32_t       color;
    const wchar_t* tag;
};
constexpr int32_t FRAME_TEXT_STYLE_DEFAULT = -1;  // the frame's own style

void                 FrameDefineTextStyle(uint32_t style, uint32_t font, uint32_t fontFlags, uint32_t color,
                                          const wchar_t* tag);
// Past the end: the last style; an undefined slot: the nearest lower defined
// one; no style at all: font 0 in opaque white.
const TextStyleData* FrameGetTextStyleData(uint32_t style);
// The first style whose tag matches without regard to ASCII case; -1 for none.
int32_t              FrameFindTextStyleTag(const wchar_t* tag);

// Layout flags.
enum : uint32_t {
    FRAME_TEXT_HCENTER     = 0x1,
    FRAME_TEXT_RIGHT       = 0x2,  // wins over FRAME_TEXT_HCENTER
    FRAME_TEXT_VCENTER     = 0x4,
    FRAME_TEXT_BOTTOM      = 0x8,  // wins over FRAME_TEXT_VCENTER
    FRAME_TEXT_SINGLE_LINE = 0x10,
};
// Members present in FrameTextParams.
enum : uint32_t {
    FRAME_TEXT_PARAM_BOUNDS    = 0x1,
    FRAME_TEXT_PARAM_CHARS     = 0x2,
    FRAME_TEXT_PARAM_LINE_DATA = 0x4,
    FRAME_TEXT_PARAM_PEN       = 0x8,
};

template <class T> class TArray;

struct FrameTextLine {
    const wchar_t* text;      // the line's first character
    uint32_t       drawn;     // characters drawn
    uint32_t       consumed;  // characters up to the next line's start
    float          x0, y0, x1, y1;
};
struct FrameTextParams {
    uint32_t                flags;     // FRAME_TEXT_PARAM_*
    float*                  bounds;    // {x0, y0, x1, y1}: the lines' union, inverted when none
    uint32_t*               chars;     // characters consumed
    TArray<FrameTextLine>*  lineData;  // one record appended per line
    float*                  pen;       // {x, y}, read and updated
};

// Lays text out in rect {x0, y0, x1, y1} (y up: the first line against y1).
// count -1: to the terminator. style FRAME_TEXT_STYLE_DEFAULT: *frameStyle.
// color with alpha 0: the style's. Line models are appended to models as
// handles the caller owns. params or models (or both) must be given.
void FrameTextLayout(const uint32_t* frameStyle, const wchar_t* text, int32_t count, const float rect[4],
                     uint32_t layoutFlags, int32_t style, uint32_t fontFlags, uint32_t color,
                     const FrameTextParams* params, TArray<HGrModel>* models);

// Parameter of message 54.
struct FrameTextReadyMsg {
    uint32_t       key;
    const wchar_t* text;
};
// Decodes a coded string for the frame; the text arrives as message 54. A
// newer request for the same frame and key cancels the older one.
void FrameTextDecode(uint32_t frameId, const wchar_t* codedString, uint32_t key);
void FrameTextDecodeCancelAll(uint32_t frameId);

// --- Cursors and the drag frame ------------------------------------------------------
//
// Six system cursors (0 arrow, 2 to 5 the resize shapes, 1 free for frames)
// of 32 x 32 art with a hot spot; a frame's own cursor shows while it is the
// mouse focus. The device shows the cursor when it can, else a software quad
// is drawn after the frames.

constexpr uint32_t FRAME_CURSORS = 6;

void     FrameSetSysCursor(uint32_t cursor, const wchar_t* filename, int32_t hotX, int32_t hotY);
void     FrameSetCursor(uint32_t frameId, uint32_t cursor);
void     FrameSetCursorImage(uint32_t frameId, const wchar_t* filename, int32_t hotX, int32_t hotY);
void     FrameSetCursorFile(uint32_t frameId, const wchar_t* filename);
void     FrameSetCursorTexture(uint32_t frameId, HGrTexture texture);
void     FrameClearCursor(uint32_t frameId);
// Nested: two hides need two shows.
void     FrameShowCursor(uint32_t show);
// A top-level child of the root (child code -2) that follows the mouse with
// grab offset under it, never hit by the mouse; one at a time.
uint32_t FrameDragFrameCreate(uint32_t styles, FrameProc frameProc, const void* createParam, FrameSize size,
                              FramePoint grabOffset);
void     FrameDragFrameClose();

// --- Tooltips --------------------------------------------------------------------------
//
// Anchor flags pick the point of the owner's frame rectangle, placement flags
// the point of the tip put on it: x left, else right, else the centre; y
// bottom, else top, else the middle. Defaults: anchor right and top (12),
// placement left and bottom (3), so the tip opens above and to the right.
enum : uint32_t {
    FRAME_TIP_BOTTOM = 0x1,
    FRAME_TIP_LEFT   = 0x2,
    FRAME_TIP_RIGHT  = 0x4,
    FRAME_TIP_TOP    = 0x8,
};

// paramSize non-zero: the parameter is copied and the copy lives with the tip.
void     FrameSetTooltip(uint32_t frameId, uint32_t styles, FrameProc frameProc, const void* createParam,
                         uint32_t paramSize);
void     FrameSetTooltipStyle(uint32_t frameId, uint32_t anchorFlags, uint32_t placementFlags, FramePoint offset);
void     FrameClearTooltip(uint32_t frameId);
uint32_t FrameHasTooltip(uint32_t frameId);

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(FrameMsgHdr) == 24, "six words");
static_assert(sizeof(FrameGetBaseMsg) == 24, "six words");
static_assert(sizeof(FrameNotifyMsg) == 20, "five words");
static_assert(sizeof(FrameMarginsParams) == 28, "seven words");
#endif
static_assert(sizeof(FramePosition) == 20, "five words");
static_assert(sizeof(FrameMouseMsg) == 28, "seven words");
static_assert(sizeof(FrameNcElementMsg) == 16, "four words");
