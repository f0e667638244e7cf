// The mouse cursor: six system cursors, the frames' own cursors, the
// hardware or software cursor that shows the active one, and the drag frame
// that follows the mouse.
//
// Cursor art is 32 x 32 with a hot spot in pixels from its top-left corner.
// The device shows the active art as its hardware cursor when the adapter
// can (capability GR_ADAPTER_CAP_HW_CURSOR); otherwise a quad is drawn at the
// mouse after the frames. The cursor shows while the show counter is 0 or
// more. An art file that cannot be loaded leaves the art as it was (logged by
// the art cache). Game thread only.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

struct FrameCursorArt {
    int32_t     hotSpot[2];
    HGrMaterial material;  // the software cursor's, made on first use
    HGrTexture  texture;
    bool        dirty;     // not given to the device since it changed
};

// The default art: a white arrow with a black outline, its tip at the
// top-left pixel, as the 2-bit indices of 8 x 8 DXT1 blocks in row order
// (0 black, 1 white, 3 transparent).
static const uint32_t DEFAULT_ART[64] = {
    0x14C4F0FC, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0x54545454, 0x15C5F1FC, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0x54545454, 0x15555555, 0x00C5F1FC, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xF0C41454, 0x53531414, 0xFCFCFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFC, 0x3F3F4F4F, 0xC5C5F1F1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
};

constexpr uint32_t CURSOR_LOAD_FLAGS = 68;
constexpr uint32_t CURSOR_BLEND      = 7;
constexpr float    CURSOR_PIXELS     = 32;

// From the root's creation to the destruction of the last frame.
static struct {
    FrameCursorArt  sysArt[FRAME_CURSORS];
    uint32_t        count;        // live cursor parts
    FrameCursorArt* activeArt;
    Frame*          activeOwner;  // the frame whose cursor part chose it, or none
    uint32_t        sysCursor;
    HGrModel        swModel;
    float           swOffset[2];
    int32_t         show;
    float           mouse[2];     // window fractions of the last move
    uint32_t        dragId;
    FramePoint      dragOffset;
} s_cursor;

static void ReleaseArt(FrameCursorArt* art) {
    HandleCloseSafe(art->material);
    HandleCloseSafe(art->texture);
    *art = FrameCursorArt{};
}

// Copies the texture into the art's own texture (made on first use).
static void ArtTakeTexture(FrameCursorArt* art, HGrTexture texture) {
    HandleCloseSafe(art->material);
    art->material = nullptr;
    if (art->texture) {
        const uint32_t origin[2] = {0, 0};
        GrTextureCopy(art->texture, origin, texture, 0);
    } else {
        art->texture = GrTextureClone(texture);
    }
    art->dirty = true;
}

// --- Software cursor -------------------------------------------------------------------

static void SoftwarePlace() {
    FrameSet2dProjection({0, 0, s_rootSize.width, s_rootSize.height});
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrVec3 at = {s_cursor.mouse[0] * s_rootSize.width + s_cursor.swOffset[0],
                 s_cursor.mouse[1] * s_rootSize.height + s_cursor.swOffset[1], 0};
    GrTransformTranslate(GR_TRANSFORM_WORLD, at);
    GrModelCaptureTransforms(s_cursor.swModel);
}

static void SoftwareTakeArt(FrameCursorArt* art) {
    if (!art->material)
        art->material = FrameModelCreateMaterial(art->texture, CURSOR_BLEND, 0);
    GrModelSetSubmodelMaterial(s_cursor.swModel, 0, art->material);
    float s              = s_interfaceScale;
    s_cursor.swOffset[0] = -((float)art->hotSpot[0] + 0.5f) * s;
    s_cursor.swOffset[1] = -(31.5f - (float)art->hotSpot[1]) * s;
}

static void SoftwareBuild() {
    HandleCloseSafe(s_cursor.swModel);
    FrameCursorArt* arrow = &s_cursor.sysArt[0];
    if (!arrow->material)
        arrow->material = FrameModelCreateMaterial(arrow->texture, CURSOR_BLEND, 0);
    float side        = CURSOR_PIXELS * s_interfaceScale;
    s_cursor.swModel  = FrameModelCreateQuad({0, 0, side, side}, arrow->material);
    SoftwareTakeArt(arrow);
}

// --- Activation --------------------------------------------------------------------------

static void UseArt(FrameCursorArt* art) {
    if (art == s_cursor.activeArt)
        return;
    s_cursor.activeArt = art;
    if (s_cursor.swModel) {
        SoftwareTakeArt(art);
        SoftwarePlace();
    } else {
        art->dirty = true;
    }
}

static void Activate(Frame* owner) {
    FrameCursorArt* art = &s_cursor.sysArt[s_cursor.sysCursor];
    if (owner)
        art = owner->cursorArt ? owner->cursorArt : &s_cursor.sysArt[0];
    UseArt(art);
    s_cursor.activeOwner = owner;
}

// After the frame's art changed: it shows at once when the frame's cursor is
// the active one.
static void Refresh(Frame* frame) {
    if (s_cursor.activeOwner != frame)
        return;
    s_cursor.activeArt = nullptr;
    Activate(frame);
}

// After an art changed in place: the device or the software cursor takes it.
static void ArtChanged(FrameCursorArt* art) {
    if (art != s_cursor.activeArt)
        return;
    if (s_cursor.swModel) {
        SoftwareTakeArt(art);
        SoftwarePlace();
    }
}

// --- Parts -------------------------------------------------------------------------------

static void SystemCursorsCreate() {
    uint8_t blocks[64 * 8];
    for (uint32_t i = 0; i < 64; ++i) {
        uint8_t* b = blocks + i * 8;
        b[0] = b[1] = 0x00;  // colour 0: black
        b[2] = b[3] = 0xFF;  // colour 1: white
        for (uint32_t k = 0; k < 4; ++k)
            b[4 + k] = (uint8_t)(DEFAULT_ART[i] >> (8 * k));
    }
    const uint32_t dims[2] = {32, 32};
    void*          levels[2] = {blocks, nullptr};  // the level table of one level
    HGrTexture     arrow   = GrTextureCreate(levels, GR_PIXEL_DXT1, dims, 1, CURSOR_LOAD_FLAGS);
    ASSERT(arrow);
    for (FrameCursorArt& art : s_cursor.sysArt) {
        ArtTakeTexture(&art, arrow);
        art.hotSpot[0] = art.hotSpot[1] = 0;
    }
    HandleClose(arrow);
    uint32_t caps = 0;
    GrDeviceGetAdapterInfo(0, 0, 0, nullptr, &caps, nullptr);
    if (!(caps & GR_ADAPTER_CAP_HW_CURSOR)) {
        SoftwareBuild();
        SoftwarePlace();
    }
    s_cursor.activeArt = nullptr;
    Activate(nullptr);
}

void FrameCursorInit(Frame* frame) {
    frame->cursorArt = nullptr;
    if (!s_cursor.count++)
        SystemCursorsCreate();
}

static void ClearArt(Frame* frame) {
    if (!frame->cursorArt)
        return;
    ReleaseArt(frame->cursorArt);
    delete frame->cursorArt;
    frame->cursorArt = nullptr;
}

void FrameCursorDestroy(Frame* frame) {
    if (s_cursor.activeOwner == frame)
        Activate(nullptr);
    if (frame->msg.id == s_cursor.dragId)
        s_cursor.dragId = 0;
    ClearArt(frame);
    ASSERT(s_cursor.count);
    if (--s_cursor.count)
        return;
    HandleCloseSafe(s_cursor.swModel);
    s_cursor.swModel = nullptr;
    for (FrameCursorArt& art : s_cursor.sysArt)
        ReleaseArt(&art);
    s_cursor.activeArt   = nullptr;
    s_cursor.activeOwner = nullptr;
    s_cursor.sysCursor   = 0;
    // A hide that outlives the frames (a replay hides the cursor for the
    // whole session) does not carry over to the next root.
    s_cursor.show = 0;
    FrameArtCacheEmpty(FRAME_ART_CURSORS);
}

// The frame's own art, made as a copy of system cursor 0 when it has none.
static FrameCursorArt* OwnArt(Frame* frame) {
    if (!frame->cursorArt) {
        frame->cursorArt  = new FrameCursorArt{};
        const FrameCursorArt& arrow = s_cursor.sysArt[0];
        ArtTakeTexture(frame->cursorArt, arrow.texture);
        frame->cursorArt->hotSpot[0] = arrow.hotSpot[0];
        frame->cursorArt->hotSpot[1] = arrow.hotSpot[1];
    }
    return frame->cursorArt;
}

// --- Calls --------------------------------------------------------------------------------

void FrameSetSysCursor(uint32_t cursor, const wchar_t* filename, int32_t hotX, int32_t hotY) {
    ASSERT(filename);
    ASSERT(cursor < FRAME_CURSORS);
    HGrTexture texture = FrameArtCacheGet(FRAME_ART_CURSORS, filename);
    if (!texture)
        return;
    FrameCursorArt* art = &s_cursor.sysArt[cursor];
    ArtTakeTexture(art, texture);
    art->hotSpot[0] = hotX;
    art->hotSpot[1] = hotY;
    ArtChanged(art);
}

void FrameSetCursor(uint32_t frameId, uint32_t cursor) {
    ASSERT(frameId);
    ASSERT(cursor < FRAME_CURSORS);
    Frame*                frame  = FrameFromId(frameId);
    FrameCursorArt*       art    = OwnArt(frame);
    const FrameCursorArt& source = s_cursor.sysArt[cursor];
    ArtTakeTexture(art, source.texture);
    art->hotSpot[0] = source.hotSpot[0];
    art->hotSpot[1] = source.hotSpot[1];
    Refresh(frame);
}

void FrameSetCursorImage(uint32_t frameId, const wchar_t* filename, int32_t hotX, int32_t hotY) {
    ASSERT(frameId);
    ASSERT(filename);
    Frame*     frame   = FrameFromId(frameId);
    HGrTexture texture = FrameArtCacheGet(FRAME_ART_CURSORS, filename);
    if (!texture)
        return;
    FrameCursorArt* art = OwnArt(frame);
    ArtTakeTexture(art, texture);
    art->hotSpot[0] = hotX;
    art->hotSpot[1] = hotY;
    s_cursor.activeArt = nullptr;
    Activate(frame);
}

void FrameSetCursorTexture(uint32_t frameId, HGrTexture texture) {
    ASSERT(frameId);
    ASSERT(texture);
    Frame* frame = FrameFromId(frameId);
    ArtTakeTexture(OwnArt(frame), texture);
    Refresh(frame);
}

void FrameSetCursorFile(uint32_t frameId, const wchar_t* filename) {
    ASSERT(frameId);
    ASSERT(filename);
    FrameValidate(frameId);
    if (HGrTexture texture = FrameArtCacheGet(FRAME_ART_CURSORS, filename))
        FrameSetCursorTexture(frameId, texture);
}

void FrameClearCursor(uint32_t frameId) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    ClearArt(frame);
    Refresh(frame);
}

void FrameShowCursor(uint32_t show) {
    int32_t before = s_cursor.show;
    s_cursor.show += show ? 1 : -1;
    if (s_cursor.swModel)
        return;
    if (!show && before >= 0) {
        const uint32_t none[2] = {0, 0};
        GrDeviceSetCursor(FrameGetDevice(), nullptr, none);
    } else if (show && before < 0 && s_cursor.activeArt) {
        s_cursor.activeArt->dirty = true;
    }
}

// --- Hooks of the frame system ---------------------------------------------------------

void FrameCursorOnCapture(uint32_t released) { FrameShowCursor(released); }

void FrameCursorShow(uint32_t show) { FrameShowCursor(show); }

void FrameCursorUpdate(float) {
    FrameCursorArt* art = s_cursor.activeArt;
    if (s_cursor.swModel || s_cursor.show < 0 || !art || !art->dirty)
        return;
    const uint32_t hotSpot[2] = {(uint32_t)art->hotSpot[0], (uint32_t)art->hotSpot[1]};
    GrDeviceSetCursor(FrameGetDevice(), art->texture, hotSpot);
    art->dirty = false;
}

void FrameCursorRender(float) {
    if (s_cursor.swModel && s_cursor.show >= 0)
        GrDeviceRenderModels(FrameGetDevice(), 1, &s_cursor.swModel, 0);
}

void FrameCursorRecreateModel() {
    if (!s_cursor.swModel)
        return;
    SoftwareBuild();
    ASSERT(s_cursor.activeArt);
    SoftwareTakeArt(s_cursor.activeArt);
    SoftwarePlace();
}

static uint32_t DragFrameId() { return s_cursor.dragId && FrameIdValidate(s_cursor.dragId) ? s_cursor.dragId : 0; }

static FramePoint DragPosition() {
    return {s_cursor.mouse[0] * s_rootSize.width - s_cursor.dragOffset.x,
            s_cursor.mouse[1] * s_rootSize.height - s_cursor.dragOffset.y};
}

void FrameCursorSetPosition(const EventMousePayload& evt) {
    s_cursor.mouse[0] = evt.x;
    s_cursor.mouse[1] = evt.y;
    if (s_cursor.swModel)
        SoftwarePlace();
    if (uint32_t drag = DragFrameId())
        FrameMoveTo(drag, DragPosition());
}

void FrameCursorFollowFocus(Frame* focus) { Activate(focus); }

void FrameCursorSetNcCursor(uint32_t cursor) {
    ASSERT(cursor < FRAME_CURSORS);
    s_cursor.sysCursor = cursor;
    if (!s_cursor.activeOwner)
        UseArt(&s_cursor.sysArt[cursor]);
}

void FrameCursorOnDragEnd() { FrameDragFrameClose(); }

// --- Drag frame --------------------------------------------------------------------------

uint32_t FrameDragFrameCreate(uint32_t styles, FrameProc frameProc, const void* createParam, FrameSize size,
                              FramePoint grabOffset) {
    ASSERT(frameProc && !DragFrameId());
    uint32_t id = FrameCreate(0, styles | FRAME_STYLE_POPUP, FRAME_CODE_DRAG, frameProc, createParam, nullptr);
    if (!FrameIdValidate(id))
        return id;
    s_cursor.dragId     = id;
    s_cursor.dragOffset = grabOffset;
    FrameSetMouseFlags(id, 0, 0xFFFFFFFF);
    FrameSetAnchoredRect(id, DragPosition(), size, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
    return id;
}

void FrameDragFrameClose() {
    uint32_t drag   = DragFrameId();
    s_cursor.dragId = 0;
    if (drag)
        FrameCloseByRecord(FrameFromId(drag));
}

bool FrameIsDragFrame(const Frame* frame) { return frame && frame->msg.id == DragFrameId(); }
