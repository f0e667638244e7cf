// The frame record and what the frame system's own files share.
//
// A Frame is one heap record made of parts, one per concern; each part is
// built by its own constructor and torn down by its own destructor in the
// orders of FrameCreate and FrameDestroy (FrRecord.cpp). Game thread only.
#pragma once
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include "base/rtl/Array.h"
#include "base/rtl/Hash.h"
#include "base/rtl/List.h"

// Render cache part: the frame's place in the draw order.
struct FrameCachePart {
    uint32_t depth;
};

// Content part: the frame's opacity, its fade and the graphics models of its
// content layers.
struct FrameOverlay;

struct FrameFadeRec {
    float    duration;
    float    elapsed;
    uint32_t flags;
    float    source;
    float    target;
};

// The content's place on the fade list, the deferred-destroy list or the
// dirty list.
struct FrameFadeNode {
    TLink<FrameFadeNode> m_link;
    Frame*               m_frame;
};

struct FrameContent {
    FrameFadeRec                fade;
    uint32_t                    invalid;   // layers to rebuild at the next paint
    FrameOverlay*               overlay;   // modal frames: the dimming overlay
    TArray<TArray<HGrModel>>    m_layers;
    float                       opacity;
    FrameFadeNode               m_dirtyNode; // on the dirty list
    FrameFadeNode               m_fadeNode;
    Frame*                      m_frame;
};

// A class of a frame's class chain.
struct FrameClass {
    FrameProc proc;
    uintptr_t param;
    uint32_t  flags;
};

// One frame's registration for one broadcast id.
struct FrameMsgReg {
    Frame*              frame;
    uint32_t            id;
    TLink<FrameMsgReg>  m_entryLink; // in the id's entry
    TLink<FrameMsgReg>  m_frameLink; // in the frame's own registration list
};

// Message part.
struct FrameMsgPart {
    TArray<FrameClass>  m_classes;
    uint32_t            childCode;
    uint32_t            id;
    TList<FrameMsgReg>  m_regList;
    uint32_t            ncWord;
    bool                m_tornDown; // the class chain is being torn down: no second destroy
};

// Relation part. A record with a null m_frame is a marker: a cursor placed in
// a child or depth list that every walk skips.
struct FrameRel;

// {parent, child code}: the key of the code table.
struct FrameCodeKey {
    FrameRel* m_parent;
    uint32_t  code;
    uint32_t  GetHash() const;
};

// {parent, hash of the control name or 0}: the key of the name table.
struct FrameNameKey {
    FrameRel* m_parent;
    uint32_t  nameHash;
    uint32_t  GetHash() const;
};

struct FrameRel {
    FrameCodeKey           m_keyCode;
    FrameNameKey           m_nameKey;
    TList<FrameRel>        m_childList;
    TList<FrameRel>        m_depthList;
    int32_t                layer;
    TLink<FrameRel>        m_childLink;
    TLink<FrameRel>        m_depthLink;
    THashLink<FrameRel>    m_codeLink;
    THashLink<FrameRel>    m_nameLink;
    Frame*                 m_frame;

    FrameRel* GetParent() const { return m_keyCode.m_parent; }
    // Under the parent (the root has none) and into the code and name tables.
    void      LinkUnder(FrameRel* parent, uint32_t childCode, const wchar_t* controlName);
    // Out of the parent's lists and the tables; the frame has no child left.
    void      UnlinkAll();
    bool operator==(const FrameCodeKey& key) const {
        return m_keyCode.m_parent == key.m_parent && m_keyCode.code == key.code;
    }
    bool operator==(const FrameNameKey& key) const {
        return m_nameKey.m_parent == key.m_parent && m_nameKey.nameHash == key.nameHash;
    }
};

// Timer part and its nodes. A node with negative seconds is a walking marker.
struct FrameTimerNode {
    uint32_t              id;
    float                 seconds;
    float                 elapsed;
    TLink<FrameTimerNode> m_link;
};

struct FrameTimerPart {
    TLink<FrameTimerPart> m_link; // in the list of frames with timers
    TList<FrameTimerNode> m_list; // oldest first
    Frame*                m_frame; // null in a walking marker
};

// Rectangle part: the position record and the rectangles of the last layout.
struct FrameRectPart {
    TLink<FrameRectPart> m_dirtyLink;
    FramePosition        position;
    FrameRect            content;   // screen: the frame rectangle less its insets
    FrameRect            clip;      // screen: where the children show and are hit
    FrameRect            frame;     // screen
    uint16_t             maxSize[2];
    uint16_t             defaultSize[2];
    int16_t              contentOffset[2];
    Frame*               m_frame;
};

// Key part: a registration or a delivered key-down, on the frame's list and
// on its key's list (or the character list). A node without a frame is a
// walking marker.
struct KeyRegNode {
    uint32_t          key;   // 0xFFFFFFFF: character input
    uint32_t          flags;
    Frame*            frame;
    TLink<KeyRegNode> m_frameLink;
    TLink<KeyRegNode> m_keyLink;
};

struct FrameKeyPart {
    TList<KeyRegNode> m_dispatchList; // key-downs delivered here, not yet released
    TList<KeyRegNode> m_registerList;
};

// Mouse part: a pressed button held by a frame, on the frame's list and on
// the list of all presses. A node without a frame is a walking marker.
struct MouseDownNode {
    uint32_t             button;
    Frame*               frame;
    TLink<MouseDownNode> m_frameLink;
    TLink<MouseDownNode> m_allLink;
};

struct FrameMousePart {
    uint32_t             m_buttonState; // buttons pressed here and still held
    uint32_t             flags;         // FRAME_MOUSE_*
    TList<MouseDownNode> m_dispatchList;
};

// Layout part: the frame's anchors in the order added.
class FrameLayoutItem;
struct FrameLayoutPart {
    TArray<FrameLayoutItem*> m_items;
};

struct CFrameState {
    uint32_t bits;
    bool Test(uint32_t mask) const { return (bits & mask) != 0; }
};

// Form part: the form control that places the frame (an index of the
// control table, -1 for none) and the form applied to its children.
constexpr uint32_t FRAME_FORM_NONE = 0xFFFFFFFF;
struct FrameFormPart {
    int32_t  m_ctlSpec = -1;
    uint32_t formHash = FRAME_FORM_NONE;
};

struct Frame {
    FrameCachePart cache;
    FrameContent   content;
    FrameMsgPart   msg;
    FrameRectPart  rect;
    FrameRel       relation;
    CFrameState    state;
    uint32_t       styles;
    FrameTimerPart timer;
    uintptr_t      userValue;
    // Input routing and layout.
    FrameKeyPart    key;
    FrameLayoutPart layout;
    FrameMousePart  mouse;
    FrameFormPart   form;
    // Text style, own cursor and tooltip.
    uint32_t              textStyle;
    struct FrameCursorArt* cursorArt;
    struct FrameTip*       tip;
};

// Records and ids (FrRecord.cpp).
bool     FrameIdValidate(uint32_t id);
Frame*   FrameFromId(uint32_t id);
// Live frames, the root included.
uint32_t FrameGetCount();
// The root frame: all parts, no class, created at once, no message.
Frame*   FrameRootCreate();
// Destroys the root and with it every frame.
void     FrameRootDestroy();
// Frees the ids of the frames destroyed since the last call (the time tick).
void     FrameReleaseIds();
// Create and destroy by record, for the system popups (tooltip and drag frame).
Frame*   FrameCreateByRecord(Frame* parent, uint32_t styles, uint32_t childCode, FrameProc frameProc,
                             const void* createParam, const wchar_t* controlName);
void     FrameDestroyByRecord(Frame* frame);
// Close by record: true when the frame went, false when it was vetoed.
bool     FrameCloseByRecord(Frame* frame);

// Messages (FrMsg.cpp).
void     FrameMsgInit(Frame* frame);
// Builds the class chain; frame is live on return unless a handler destroyed it.
void     FrameMsgBuildChain(Frame* frame, uint32_t parentId, FrameProc proc, const void* createParam);
void     FrameMsgDestroyChain(Frame* frame);
// Unlinks the frame's broadcast registrations.
void     FrameMsgDestroy(Frame* frame);
// Every class procedure gets message 6 and the registry empties.
void     FrameMsgClassTerm();
uint32_t FrameMsgDispatch(Frame* frame, uint32_t msgId, void* param, void* result);
uint32_t FrameMsgNotify(Frame* frame, uint32_t notifyId, uintptr_t param, uintptr_t data);
void     FrameMsgBroadcast(uint32_t msgId, void* param, void* result);

// Relations (FrRelation.cpp).
void     FrameRelInit(Frame* frame, Frame* parent, uint32_t childCode, const wchar_t* controlName);
// After the styles are final: popup or overlay registration.
void     FrameRelOnCreate(Frame* frame);
// Out of the popup and overlay tables.
void     FrameRelPreDestroy(Frame* frame);
void     FrameRelDestroy(Frame* frame);
Frame*   FrameRelGetParent(const Frame* frame);
Frame*   FrameRelGetLastChild(const Frame* frame);
Frame*   FrameGetRoot();
Frame*   FrameRelChildByNameHash(Frame* frame, uint32_t nameHash);
Frame*   FrameRelGetRelative(Frame* frame, uint32_t relation, Frame* reference);
// A walk that survives changes of the tree: the marker is a FrameRel with no
// frame, constructed by the caller and unlinked by its destructor.
void     FrameRelMarkerInit(FrameRel* marker);
Frame*   FrameRelStep(Frame* frame, uint32_t relation, FrameRel* marker);
Frame*   FrameRelGetRelativeLayer(Frame* frame, uint32_t relation, Frame* reference, bool* layerChanged);
void     FrameRelCollectPopups(TArray<Frame*>* array);
void     FrameRelCollectOverlays(TArray<Frame*>* array);
int32_t  FrameRelGetLayer(const Frame* frame);
bool     FrameRelIsTopLevel(const Frame* frame);

// State (FrState.cpp).
void     FrameStateChange(Frame* frame, uint32_t set, uint32_t clear, uint32_t toggle);
// The initial state from the styles, written without the change hooks.
void     FrameStateInitFromStyles(Frame* frame);
bool     FrameStateVisibilityChanged(uint32_t oldState, uint32_t newState);
bool     FrameIsVisibleRec(const Frame* frame);

// Content (FrContent.cpp).
void     FrameContentInit(Frame* frame);
void     FrameContentDestroy(Frame* frame);
// After the styles are final: a modal frame gets its overlay.
void     FrameContentOnCreate(Frame* frame);
void     FrameContentOnStateChange(Frame* frame, uint32_t newState, uint32_t changed);
// Elements: 0 and 2 rebuild every layer, 4 the layers of the mask, 1 and 3
// only capture the transforms again (the frame moved).
void     FrameContentInvalidate(FrameContent* content, uint32_t element, uint32_t layerMask);
void     FrameContentInvalidateLayers(FrameContent* content, uint32_t layerFlags);
void     FrameContentInvalidateTree(FrameContent* content);
void     FrameContentClearLayers(FrameContent* content, uint32_t mask);
void     FrameContentAddModels(FrameContent* content, uint32_t modelCount, const HGrModel* models, uint32_t layer,
                               bool takeOwnership);
// Appends the layer's models (layer 0: the overlay first); false when the
// frame has no such layer.
bool     FrameContentGetLayerModels(const FrameContent* content, uint32_t layer, TArray<HGrModel>* buffer);
void     FrameContentSetOpacity(FrameContent* content, float opacity);
void     FrameContentFade(FrameContent* content, float sourceOpacity, float targetOpacity, float seconds,
                          uint32_t flags);
float    FrameContentGetOpacity(const FrameContent* content);
// Per render tick: rebuilds, deferred destructions, the caret, fades and overlays.
void     FrameContentUpdate(float seconds);

// Render cache (FrCache.cpp).
void     FrCacheFrameInit(Frame* frame);
void     FrCacheFrameDestroy(Frame* frame);
void     FrCacheOnStateChange(Frame* frame, uint32_t newState, uint32_t changed);
void     FrCacheInvalidateOrder();
void     FrCacheInvalidateCommands();
uint32_t FrCacheGetDepth(Frame* frame);
Frame**  FrCacheGetOrder(uint32_t* count);
void     FrCacheRender(float elapsed);

// Rectangles and the layout pass (FrRect.cpp).
extern FrameSize s_rootSize;
extern float     s_interfaceScale;
void      FrameRectInit(Frame* frame);
void      FrameRectDestroy(Frame* frame);
bool      FrameRectIsValid(const FrameRect& rect);
bool      FrameRectEqual(const FrameRect& a, const FrameRect& b);
bool      FrameRectIsEmpty(const FrameRect& rect);
FrameRect FrameRectSnap(const FrameRect& rect);
FrameSize FrameRectSize(const FrameRect& rect);
// The rectangle the position record gives inside a parent content of (w, h).
FrameRect FrameRectDecode(const FramePosition& position, float w, float h);
FramePosition FrameRectEncode(uint32_t anchorFlags, FramePoint position, FrameSize size, float w, float h);
// The parent's content size (the root size for the root).
FrameSize FrameRectParentSize(const Frame* frame);
// Moves the frame to the tail of the dirty list; with size, a size message is due.
void      FrameRectMarkDirty(Frame* frame, bool size);
void      FrameRectMarkChildrenDirty(Frame* frame);
// Forgets the placement of the frame and its subtree.
void      FrameRectReset(Frame* frame);
void      FrameRectLayoutPass();
// The clip the parent gives the frame (the screen for top-level frames).
FrameRect FrameRectClipGiven(const Frame* frame);
// 0 outside, 1 the frame's own area; the frame may answer otherwise.
uint32_t  FrameRectElementTest(Frame* frame, FramePoint point);
// Content insets from message 19; false when the frame died meanwhile.
bool      FrameRectQueryInsets(Frame* frame, FrameRect* insets);
void      FrameSet2dProjection(const FrameRect& rect);
// Projection and world transform for building the frame's models: the
// whole screen's 2D projection, translated to origin (the frame's or its
// content's bottom-left corner).
void      FrameRectSetDrawTransforms(FramePoint origin);

// Placement and measuring (FrPlace.cpp).
FrameRect FramePlacement(Frame* frame);
FrameSize FrameMeasure(Frame* frame, FrameSize available);
FrameSize FrameDefaultSize(const Frame* frame);

// Start-up and ticks (FrSystem.cpp); the handlers, for the tests.
void      FrameScreenSize(uint32_t width, uint32_t height);
void      FrameOnTimeTick(uint32_t ms);
void      FrameOnRenderTick(uintptr_t param);
void      FrameOnSize(uint32_t width, uint32_t height);
void      FrameOnPosted(const void* payload, uint32_t bytes);
// Playback: with a "Capture" file or folder in the current folder, every
// render tick from now writes a numbered 640 x 480 picture into it.
void      FrameCaptureBegin();
void      FrameCaptureEnd();
// The device given to FrameInitialize (null before).
HGrDevice FrameGetDevice();

// Forms (FrForm.cpp). A frame without a form control (or without an applied
// form, for the design size) gets 0; positions are in design units from the
// parent's top-left, y down; reference is the parent content's top-left on the
// screen, y down (used for screen-anchored controls).
bool      FrameFormHasControl(const Frame* frame);
FrameSize FrameFormGetDefaultSize(const Frame* frame);
FrameSize FrameFormGetControlSize(const Frame* frame, FrameSize parentSize);
FrameSize FrameFormGetDesignSize(const Frame* frame);
FramePoint FrameFormPlace(const Frame* frame, FramePoint reference, FrameSize parentSize, FrameSize size);

// Input events of the frame system (FrInput.cpp): payloads are checked
// there and handed on as records.
void      FrameInputOnEvent(const EventMsg* msg, const void* payload);
// A fixed-size event payload, copied out; false (logged) for any other size
// (FrSystem.cpp).
bool      FramePayloadIs(const EventMsg* msg, const void* payload, void* out, uint32_t bytes);

// Keys, focus and the modal stack (FrKey.cpp).
void      FrameKeyInit(Frame* frame);
// Creation, after the styles are final: a modal frame takes the focus away.
void      FrameKeyOnCreate(Frame* frame);
void      FrameKeyOnStateChange(Frame* frame, uint32_t newState, uint32_t changed);
// Destruction: focus, modal stack, registrations and held keys released.
void      FrameKeyRelease(Frame* frame);
void      FrameKeyDestroy(Frame* frame);
bool      FrameCanTakeKeys(const Frame* frame);
uint32_t  FrameKeySetFocus(Frame* frame);
void      FrameKeyOnKeyDown(const EventKeyPayload& evt);
void      FrameKeyOnKeyUp(const EventKeyPayload& evt);
void      FrameKeyOnChar(const EventKeyPayload& evt);
// Input-method events 15-18 and 20-23, whole payload (checked by the caller
// for its head only).
void      FrameKeyOnIme(uint32_t eventId, const void* payload, uint32_t bytes);
void      FrameImeStatusRelay(uint32_t type, uint32_t status);
uint32_t  FrameImeGetStatus();

// Mouse dispatch, capture, drag and drop (FrMouse.cpp).
void      FrameMouseInit(Frame* frame);
void      FrameMouseOnCreate(Frame* frame);
void      FrameMouseOnStateChange(Frame* frame, uint32_t newState, uint32_t changed);
void      FrameMouseRelease(Frame* frame);
void      FrameMouseDestroy(Frame* frame);
void      FrameMouseOnEvent(uint32_t eventId, const EventMousePayload& evt);
// Escape: 1 when it ended a drag or closed the ephemeral frame.
uint32_t  FrameMouseOfferEscape();
void      FrameMouseSetHitTestDue();
void      FrameMouseHitTestIfDue();

// Non-client parts and titles (FrNc.cpp). The calls of the mouse part take
// the tracked frame, the event and the element under the mouse (0 when the
// mouse is over another frame).
void      FrameNcOnPress(Frame* frame, const EventMousePayload& evt, uint32_t element);
void      FrameNcOnMove(Frame* frame, const EventMousePayload& evt, uint32_t element);
void      FrameNcOnRelease(Frame* frame, const EventMousePayload& evt, uint32_t element);
void      FrameNcReleaseTracking(Frame* frame);
void      FrameNcDestroy(Frame* frame);
void      FrameNcRedecodeTitles();
FrameRect FrameNcGetInsets(const Frame* frame);

// Layout anchors (FrLayout.cpp).
void      FrameLayoutDestroy(Frame* frame);
FrameSize FrameLayoutMeasure(Frame* frame, FrameSize available);
void      FrameLayoutArrange(Frame* frame, FrameSize contentSize);
// The line height of text style 0, the unit of anchor spacing.
float     FrameLayoutSpacing();

// Tooltips (FrTooltip.cpp): the frame under the mouse whose tip is active.
void      FrameTooltipSetActive(Frame* frame);

// Cursor (FrCursor.cpp).
void      FrameCursorOnCapture(uint32_t released);  // 0 when a capture begins, 1 at its end
void      FrameCursorShow(uint32_t show);
void      FrameCursorUpdate(float seconds);
void      FrameCursorRender(float seconds);
void      FrameCursorRecreateModel();
// The cursor at a mouse event's position; the cursor of the mouse focus; the
// cursor index a non-client element asks for; the end of a drag.
void      FrameCursorSetPosition(const EventMousePayload& evt);
void      FrameCursorFollowFocus(Frame* focus);
void      FrameCursorSetNcCursor(uint32_t cursor);
void      FrameCursorOnDragEnd();

// Fonts and frame models (FrFont.cpp, FrModel.cpp).
void      FrameFontSetStep(uint32_t step);
uint32_t  FrameFontGetStep();
void      FrameFontSelectSet(uint32_t language);
void      FrameFontEmptyCache();
void      FrameModelEmptyArtCache();
// Lets go of the geosets the frame models of late share; with the root.
void      FrameModelEmptyGeosetCache();
// A quad of rect with the material over texture region {0, 0} to {1, 1}.
HGrModel  FrameModelCreateQuad(const FrameRect& rect, HGrMaterial material);
// The same over the region from uv0 (the top-left corner) to uv1 (the
// bottom-right one).
HGrModel  FrameModelCreateQuadUv(const FrameRect& rect, FramePoint uv0, FramePoint uv1, HGrMaterial material);
// Art textures by file name (case ignored), each loaded once and kept until
// its cache is emptied; null (logged) when it cannot be loaded. No new
// reference. Models load art with flags 48, cursors with 68.
enum : uint32_t { FRAME_ART_MODELS, FRAME_ART_CURSORS, FRAME_ART_CACHES };
HGrTexture  FrameArtCacheGet(uint32_t cache, const wchar_t* filename);
void        FrameArtCacheEmpty(uint32_t cache);
HGrTexture  FrameModelGetArt(const wchar_t* filename);
// One-layer materials of the frame models; the caller closes them.
HGrMaterial FrameModelCreateMaterial(HGrTexture texture, uint32_t blendMode, uint32_t flags);
HGrMaterial FrameModelCreateArtMaterial(const wchar_t* filename, uint32_t blendMode, uint32_t flags);
// Art models; null when the art cannot be loaded. The caller closes them.
// artPos and artSize: pixels of the art from its top-left corner.
HGrModel  FrameModelCreateArtQuad(const FrameRect& rect, const wchar_t* filename, FrameSize artDims,
                                  FramePoint artPos, FrameSize artSize, uint32_t blendMode, uint32_t flags);
// Edges {left, bottom, right, top} keep their size; the centre stretches. An
// area narrower than its two edges shrinks both in proportion.
HGrModel  FrameModelCreateNineGrid(const FrameRect& rect, const FrameRect& edges, const wchar_t* filename,
                                   FrameSize artDims, uint32_t blendMode, uint32_t flags);
// Bit i of the pattern set: column i of every 32 units drawn in the colour.
HGrModel  FrameModelCreateDashedRect(const FrameRect& rect, uint32_t color, uint32_t pattern);

// Debug hooks: every font definition and text style forgotten, the font
// selection back to set 0 and step 0.
void      FrameFontUndefineAll();
void      FrameTextUndefineStyles();

// Cursor and tooltip parts of every frame (FrCursor.cpp, FrTooltip.cpp); the
// root's cursor part builds the system cursors, the last one frees them.
void      FrameCursorInit(Frame* frame);
void      FrameCursorDestroy(Frame* frame);
bool      FrameIsDragFrame(const Frame* frame);
void      FrameTooltipDestroy(Frame* frame);
bool      FrameIsTipWindow(const Frame* frame);

// Timers (FrTimer.cpp).
void     FrameTimerInit(Frame* frame);
void     FrameTimerDestroy(Frame* frame);
void     FrameTimerAdd(Frame* frame, uint32_t id, float seconds);
void     FrameTimerKill(Frame* frame, uint32_t id);
// Per render tick, with the raw elapsed seconds of the last time tick.
void     FrameTimerTick(float seconds);
