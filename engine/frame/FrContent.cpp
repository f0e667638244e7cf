// Frame content: the models of a frame's content layers, their rebuilding, the
// blinking caret layer, the dimming overlay behind modal frames, and the
// frame's opacity and opacity fades.
//
// A frame builds its models only when asked: invalid layers put the content on
// the dirty list, and once per render tick each dirty content of a visible
// frame is sent message 8 to add models to exactly those layers. Layers 0 to 3
// and 9 are drawn in the frame rectangle's space, 4 to 8 in the content
// rectangle's.
//
// A frame's effective opacity is its own times its ancestors' up to the first
// top-level frame. Applying it sets every model's alpha, or, for a frame that
// asked for it, sends message 33 instead; top-level children keep their own.
// A fade that ends with the destroy flag destroys its frame at the next tick.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <new>

constexpr uint32_t ALL_LAYERS          = (1u << FRAME_CONTENT_LAYERS) - 1;
constexpr uint32_t CONTENT_SPACE_LAYERS = FRAME_CONTENT_SPACE_LAYERS;
// The two masks share no layer and together cover all of them, so CaptureGroups binds each layer
// under just one of its two origins.
constexpr uint32_t FRAME_SPACE_LAYERS  = ALL_LAYERS & ~CONTENT_SPACE_LAYERS;
constexpr float    CARET_BLINK         = 0.5f;
// Seconds an overlay takes to reach its full alpha; OverlayAlpha's factor of 4 is the inverse of
// this value, so the two must change together.
constexpr float    OVERLAY_RISE        = 0.25f;

// Owned by one modal frame's content. The model is null until the first rebuild of layer 0 and
// again whenever creating the quad fails, so users test it first.
struct FrameOverlay {
    float               time;
    HGrModel            model;
    TLink<FrameOverlay> m_link;
};

// Process lifetime: running fades, and fades that ended with a destruction due.
static TList<FrameFadeNode> s_fadeList(LIST_OFFSET(FrameFadeNode, m_link));
static TList<FrameFadeNode> s_destroyList(LIST_OFFSET(FrameFadeNode, m_link));
// Contents with invalid layers, and overlays still rising.
static TList<FrameFadeNode> s_dirtyList(LIST_OFFSET(FrameFadeNode, m_link));
static TList<FrameOverlay>  s_overlayList(LIST_OFFSET(FrameOverlay, m_link));
// The layers being rebuilt right now (only these take models).
static uint32_t             s_layerInvalid;
// One material serves the overlays of all modal frames. It exists exactly while s_materialUsers is
// above zero: the first overlay creates it, the last one released closes it.
static HGrMaterial          s_material;
static uint32_t             s_materialUsers;
// The content pointer is not counted; FrameContentDestroy clears it so that the blink in
// FrameContentUpdate cannot reach a destroyed frame.
static struct {
    float         timer;
    bool          visible;
    FrameContent* content;   // the frame with key focus
} s_caret;

// Starts with every layer invalid and the content already on the dirty list, so the next
// FrameContentUpdate builds it without a separate request. The list nodes carry a pointer back to
// the frame because the lists hand out nodes, not contents.
void FrameContentInit(Frame* frame) {
    FrameContent* content = &frame->content;
    content->fade    = {0, 0, 0, 0, 0};
    content->invalid = ALL_LAYERS;
    content->overlay = nullptr;
    content->opacity = 1;
    content->m_frame = frame;
    content->m_fadeNode.m_frame = frame;
    content->m_dirtyNode.m_frame = frame;
    s_dirtyList.Link(&content->m_dirtyNode, LIST_LINK_BEFORE, nullptr);
}

// Rounds to the nearest step, halves upwards: 0.5 gives 127.5 and so 128. An opacity above zero
// can still give 0, as 0.001 does (0.255), and ApplyOpacity then treats the frame as transparent.
static uint8_t AlphaOf(float opacity) { return (uint8_t)lroundf(opacity * 255); }

// Rises along a parabola that flattens out at 20% of full alpha. At time 0, c is 1 and the result
// 0; at 0.125, c is 0.5 and 255 * 0.15 rounds to 38; from 0.25 on, c is held at 0 and the result
// stays 51.
static uint8_t OverlayAlpha(float time) {
    float c = fmaxf(0, (OVERLAY_RISE - time) * 4);
    return (uint8_t)lroundf(255 * (0.2f - 0.2f * c * c));
}

static void OverlayRelease(FrameContent* content) {
    FrameOverlay* overlay = content->overlay;
    if (!overlay)
        return;
    // Detached before anything is closed, so that HasModels and FrameContentGetLayerModels no
    // longer find the overlay. The command list is dropped next, since it may still name the model
    // about to be closed.
    content->overlay = nullptr;
    if (overlay->model)
        FrCacheInvalidateCommands();
    HandleCloseSafe(overlay->model);
    // The overlay was built by placement new in MEMALLOC memory, so it is taken down in two steps,
    // the destructor and then MemFree.
    overlay->~FrameOverlay();
    MemFree(overlay);
    ASSERT(s_material);
    if (!--s_materialUsers) {
        HandleClose(s_material);
        s_material = nullptr;
    }
}

// Only modal frames get an overlay. The quad itself is left to Rebuild, which knows the frame's
// position; until then the overlay only counts as a user of the material.
void FrameContentOnCreate(Frame* frame) {
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    if (!s_materialUsers) {
        ASSERT(!s_material);
        uint32_t   color   = 0xff000000;
        HGrTexture texture = GrTextureCreateColorEx(&color, 0);
        uint32_t   texOp = 7, layerFlags = 18;
        s_material =
            GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 10);
        // Only the material is kept; the local handle to its texture is closed once the material
        // has been made.
        HandleCloseSafe(texture);
    }
    ++s_materialUsers;
    FrameOverlay* overlay = new (MEMALLOC(sizeof(FrameOverlay), 0)) FrameOverlay();
    overlay->time         = 0;
    overlay->model        = nullptr;
    frame->content.overlay = overlay;
    s_overlayList.Link(overlay, LIST_LINK_BEFORE, nullptr);
}

// Closes the models of the layers in mask but keeps the layer arrays themselves, so the layer
// count never shrinks here. Mask bits past the last layer in use have no effect. The overlay's
// model is held apart from the layers and is not touched.
void FrameContentClearLayers(FrameContent* content, uint32_t mask) {
    for (uint32_t layer = content->m_layers.Count(); layer-- > 0;) {
        if (!(mask & (1u << layer)))
            continue;
        TArray<HGrModel>& models = content->m_layers[layer];
        if (!models.Count())
            continue;
        // The command list lets go of the models before they close.
        FrCacheInvalidateCommands();
        for (uint32_t i = models.Count(); i-- > 0;)
            HandleClose(models[i]);
        models.SetCount(0);
    }
}

void FrameContentDestroy(Frame* frame) {
    FrameContent* content = &frame->content;
    FrameContentClearLayers(content, ALL_LAYERS);
    OverlayRelease(content);
    if (s_caret.content == content)
        s_caret.content = nullptr;
    content->m_layers.SetCount(0);
    // Unlinks through the node and not through a named list, because the node may sit on one of
    // the local lists of a running FrameContentUpdate, or on the fade or destroy list.
    content->m_dirtyNode.m_link.Unlink();
    content->m_fadeNode.m_link.Unlink();
}

// Adds to the layers already waiting, so several calls before a tick cost one rebuild. A call made
// during a rebuild puts the content back on s_dirtyList, where it waits for the next tick.
void FrameContentInvalidateLayers(FrameContent* content, uint32_t layerFlags) {
    ASSERT(layerFlags);
    content->invalid |= layerFlags;
    s_dirtyList.Link(&content->m_dirtyNode, LIST_LINK_BEFORE, nullptr);
}

// Goes down into top-level children as well, unlike ApplyOpacity, which leaves them out.
void FrameContentInvalidateTree(FrameContent* content) {
    Frame* frame = content->m_frame;
    for (Frame* child = FrameRelGetRelative(frame, FRAME_REL_FIRST_CHILD, nullptr); child;
         child = FrameRelGetRelative(frame, FRAME_REL_NEXT_SIBLING, child))
        FrameContentInvalidateTree(&child->content);
    FrameContentInvalidateLayers(content, ALL_LAYERS);
}

// Whether any layer of mask holds models (layer 0: or the overlay).
static bool HasModels(const FrameContent* content, uint32_t mask) {
    if ((mask & 1) && content->overlay && content->overlay->model)
        return true;
    for (uint32_t layer = 0; layer < content->m_layers.Count(); ++layer) {
        if ((mask & (1u << layer)) && content->m_layers[layer].Count())
            return true;
    }
    return false;
}

// The models of the layers in mask, one layer after another.
static void CaptureLayers(FrameContent* content, uint32_t mask) {
    for (uint32_t layer = 0; layer < content->m_layers.Count(); ++layer) {
        const TArray<HGrModel>& models = content->m_layers[layer];
        if ((mask & (1u << layer)) && models.Count())
            GrModelArrayCaptureTransforms(models.Count(), models.Ptr());
    }
}

// The rectangle content layers 4 to 8 are drawn in.
static FrameRect ContentSpaceRect(const Frame* frame) {
    // Insets wider than the frame collapse the rectangle to zero size instead of turning it inside
    // out. With a frame from 0 to 10 and insets of 8 left and 6 right, left is 8 and right 4, so
    // left becomes 4; Rebuild then finds it empty and builds nothing.
    FrameRect nc = FrameNcGetInsets(frame);
    const FrameRect& r = frame->rect.frame;
    FrameRect c = {r.left + nc.left, r.bottom + nc.bottom, r.right - nc.right, r.top - nc.top};
    if (c.left > c.right)
        c.left = c.right;
    if (c.bottom > c.top)
        c.bottom = c.top;
    return c;
}

// Sets each group's transforms and binds the rebuilt layers' models to them.
static void CaptureGroups(FrameContent* content, uint32_t mask) {
    // The draw transforms are shared state that a capture reads, so each group must set its own
    // origin immediately before its models are captured. A group without models is skipped and
    // leaves the transforms alone.
    Frame* frame = content->m_frame;
    if (HasModels(content, mask & FRAME_SPACE_LAYERS)) {
        FrameRectSetDrawTransforms({frame->rect.frame.left, frame->rect.frame.bottom});
        CaptureLayers(content, mask & FRAME_SPACE_LAYERS);
        if ((mask & 1) && content->overlay && content->overlay->model)
            GrModelArrayCaptureTransforms(1, &content->overlay->model);
    }
    if (HasModels(content, mask & CONTENT_SPACE_LAYERS)) {
        FrameRectSetDrawTransforms({frame->rect.content.left, frame->rect.content.bottom});
        CaptureLayers(content, mask & CONTENT_SPACE_LAYERS);
    }
}

void FrameContentInvalidate(FrameContent* content, uint32_t element, uint32_t layerMask) {
    switch (element) {
    case 0:
    case 2: FrameContentInvalidateLayers(content, ALL_LAYERS); break;
    case 4: FrameContentInvalidateLayers(content, layerMask); break;
    // These elements keep the models and only bind them again at the frame's present position; no
    // layer is rebuilt and no paint message is sent.
    case 1:
    case 3: CaptureGroups(content, ALL_LAYERS); break;
    default: ASSERT_NO_CASE(element);
    }
}

// Dispatching a message can destroy the frame, and content with it. The id taken at the start is
// therefore checked before each later use of either.
static void Rebuild(FrameContent* content) {
    Frame*           frame = content->m_frame;
    uint32_t         id    = frame->msg.id;
    const FrameRect& r     = frame->rect.frame;
    FrameRect        c     = ContentSpaceRect(frame);
    FrameRect localFrame   = {0, 0, r.right - r.left, r.top - r.bottom};
    FrameRect localContent = {c.left - r.left, c.bottom - r.bottom, c.right - r.left, c.top - r.bottom};
    // The invalid bits stay set on this path, so the layers are still due when the content is put
    // on the dirty list again, as FrameContentOnStateChange does when visibility changes.
    if (!FrameIsVisibleRec(frame) || FrameRectIsEmpty(c)) {
        FrameContentClearLayers(content, ALL_LAYERS);
        return;
    }
    uint32_t invalid = content->invalid;
    FrameContentClearLayers(content, invalid);
    // Opens the layers for FrameContentAddModels, which asserts on any other. The content's own
    // mask is cleared before the messages go out, so that bits found in it afterwards can only
    // come from the handlers.
    s_layerInvalid   = invalid;
    content->invalid = 0;
    if ((invalid & 1) && content->overlay) {
        FrameOverlay* overlay = content->overlay;
        FrCacheInvalidateCommands();
        HandleCloseSafe(overlay->model);
        // The whole screen seen from the frame's lower left corner, which the transforms below add
        // back. For a frame at (100, 50) on an 800 by 600 root this is (-100, -50, 700, 550).
        FrameRect screen = {-r.left, -r.bottom, s_rootSize.width - r.left, s_rootSize.height - r.bottom};
        overlay->model   = FrameModelCreateQuad(screen, s_material);
        FrameRectSetDrawTransforms({r.left, r.bottom});
        if (overlay->model) {
            GrModelArrayCaptureTransforms(1, &overlay->model);
            GrModelSetAlpha(overlay->model, OverlayAlpha(overlay->time));
        }
    }
    if (invalid & 1) {
        FrameAddRectMsg add = {0, 0, localContent, 0, nullptr};
        FrameMsgDispatch(frame, FRAME_MSG_ADD_RECT, &add, nullptr);
    }
    if (FrameIdValidate(id)) {
        FramePaintMsg paint = {invalid, localFrame, localContent};
        FrameMsgDispatch(frame, FRAME_MSG_PAINT, &paint, nullptr);
    }
    if (FrameIdValidate(id)) {
        CaptureGroups(content, invalid);
        if (content->invalid)
            LogMsg(1, "Frame: Cyclical model invalidation detected (layers:%u)", content->invalid);
    }
    s_layerInvalid = 0;
}

// Each handle stored here is closed once by FrameContentClearLayers. With takeOwnership the
// caller's handle is stored and the caller must not close it; without it a duplicate is stored and
// the caller keeps its own.
void FrameContentAddModels(FrameContent* content, uint32_t modelCount, const HGrModel* models, uint32_t layer,
                           bool takeOwnership) {
    ASSERT(modelCount);
    ASSERT(models);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    ASSERT(s_layerInvalid & 1 << layer);
    TArray<TArray<HGrModel>>& layers = content->m_layers;
    // Layer arrays are created only up to the highest layer used so far, which is why other
    // methods compare against the count before indexing.
    if (layers.Count() <= layer) {
        uint32_t from = layers.Count();
        layers.New(layer + 1 - from);
    }
    Frame*   frame  = content->m_frame;
    uint8_t  alpha  = AlphaOf(FrameContentGetOpacity(content));
    // New models must match what ApplyOpacity and CaretShow last set, since neither runs again
    // just because a layer was rebuilt. Frames that take their opacity by message are left to do
    // this themselves.
    bool     dimmed = !frame->state.Test(FRAME_STATE_OPACITY_BY_MSG) && alpha < 255;
    bool     hidden = layer == FRAME_LAYER_CARET && !(s_caret.content == content && s_caret.visible);
    for (uint32_t i = 0; i < modelCount; ++i) {
        HGrModel model = takeOwnership ? models[i] : (HGrModel)HandleDuplicate(models[i]);
        layers[layer].Add(model);
        if (dimmed)
            GrModelSetAlpha(model, alpha);
        if (hidden)
            GrModelSetVisible(model, 0);
    }
    FrCacheInvalidateCommands();
}

// False means that no layer from this one upwards has an array, so a caller can stop asking. At
// layer 0 the overlay's model may have been added even then, ahead of the layer's own models so
// that it comes first.
bool FrameContentGetLayerModels(const FrameContent* content, uint32_t layer, TArray<HGrModel>* buffer) {
    ASSERT(buffer);
    if (layer == 0 && content->overlay && content->overlay->model)
        buffer->Add(content->overlay->model);
    if (layer >= content->m_layers.Count())
        return false;
    const TArray<HGrModel>& models = content->m_layers[layer];
    if (models.Count())
        buffer->Append(models.Ptr(), models.Count());
    return true;
}

// Only switches visibility on the existing models, so a blink needs neither a rebuild of the layer
// nor a new command list.
static void CaretShow(FrameContent* content, bool visible) {
    if (!content || content->m_layers.Count() <= FRAME_LAYER_CARET)
        return;
    const TArray<HGrModel>& models = content->m_layers[FRAME_LAYER_CARET];
    for (uint32_t i = 0; i < models.Count(); ++i)
        GrModelSetVisible(models[i], visible ? 1 : 0);
}

void FrameContentOnStateChange(Frame* frame, uint32_t newState, uint32_t changed) {
    FrameContent* content = &frame->content;
    if (changed & FRAME_STATE_KEY_FOCUS) {
        bool gained = (newState & FRAME_STATE_KEY_FOCUS) != 0;
        CaretShow(content, gained);
        // Restarts the blink with the caret shown for a full interval after any change of focus.
        s_caret.visible = true;
        s_caret.timer   = 0;
        // A loss clears the pointer only if it still names this frame. If the new frame gains
        // focus before the old one reports its loss, the new owner is kept.
        if (gained)
            s_caret.content = content;
        else if (s_caret.content == content)
            s_caret.content = nullptr;
    }
    // Runs in both directions: on hiding, the next rebuild closes the subtree's models; on
    // showing, it builds them again.
    if (changed & FRAME_STATE_INVISIBLE)
        FrameContentInvalidateTree(content);
}

float FrameContentGetOpacity(const FrameContent* content) {
    float opacity = 1;
    for (const Frame* frame = content->m_frame; frame; frame = FrameRelGetParent(frame)) {
        opacity *= frame->content.opacity;
        if (FrameRelIsTopLevel(frame))
            break;
    }
    return opacity < 0 ? 0 : opacity > 1 ? 1 : opacity;
}

// Applies opacity x to frame and its subtree (top-level frames excepted).
static void ApplyOpacity(Frame* frame, float x) {
    // x is the effective opacity, ancestors included, not the frame's own value; children receive
    // it multiplied by theirs. The id is kept because the opacity message, here or further down,
    // may destroy the frame.
    uint32_t id    = frame->msg.id;
    uint8_t  alpha = AlphaOf(x);
    if (alpha)
        FrameStateChange(frame, 0, FRAME_STATE_TRANSPARENT, 0);
    else
        FrameStateChange(frame, FRAME_STATE_TRANSPARENT, 0, 0);
    if (frame->state.Test(FRAME_STATE_OPACITY_BY_MSG)) {
        FrameMsgDispatch(frame, FRAME_MSG_OPACITY, &x, nullptr);
        if (!FrameIdValidate(id))
            return;
    } else {
        TArray<TArray<HGrModel>>& layers = frame->content.m_layers;
        for (uint32_t layer = 0; layer < layers.Count(); ++layer) {
            for (uint32_t i = 0; i < layers[layer].Count(); ++i)
                GrModelSetAlpha(layers[layer][i], alpha);
        }
    }
    // The walk continues from the marker and not from child, which a handler may have destroyed by
    // the time the next step is taken.
    FrameRel marker;
    FrameRelMarkerInit(&marker);
    for (Frame* child = FrameRelStep(frame, FRAME_REL_FIRST_CHILD, &marker); child;
         child = FrameRelStep(frame, FRAME_REL_NEXT_SIBLING, &marker)) {
        if (!FrameRelIsTopLevel(child))
            ApplyOpacity(child, x * child->content.opacity);
        if (!FrameIdValidate(id))
            return;
    }
}

// Elapsed time that makes a fade from source to target stand at the content's
// opacity now.
static void FadeRetime(FrameContent* content) {
    // Inverts the line FadeStep follows. For a fade from 0 to 1 over 2 seconds with opacity at
    // 0.25, elapsed becomes 0.5. An opacity short of the source gives a negative time, so the fade
    // runs longer at the same speed; one past the target ends at the next step. Equal ends or no
    // duration count as already finished.
    FrameFadeRec& fade = content->fade;
    if (fade.duration > 0 && fade.source != fade.target)
        fade.elapsed = fade.duration * (content->opacity - fade.source) / (fade.target - fade.source);
    else
        fade.elapsed = fade.duration;
}

void FrameContentSetOpacity(FrameContent* content, float opacity) {
    ASSERT(opacity >= 0.0f);
    ASSERT(opacity <= 1.0f);
    if (content->opacity == opacity)
        return;
    content->opacity = opacity;
    // A running fade is moved to the new value and goes on from there; it is not cancelled.
    if (s_fadeList.IsLinked(&content->m_fadeNode))
        FadeRetime(content);
    ApplyOpacity(content->m_frame, FrameContentGetOpacity(content));
}

// Without FRAME_FADE_FROM_SOURCE the fade carries on from the present opacity, so reversing one
// halfway shows no jump. Nothing is applied to the models until the next FadeStep. A fade waiting
// on the destroy list shares the same node, so a new fade takes it off that list.
void FrameContentFade(FrameContent* content, float sourceOpacity, float targetOpacity, float seconds,
                      uint32_t flags) {
    ASSERT(seconds >= 0.0f);
    ASSERT(sourceOpacity >= 0.0f);
    ASSERT(sourceOpacity <= 1.0f);
    ASSERT(targetOpacity >= 0.0f);
    ASSERT(targetOpacity <= 1.0f);
    FrameFadeRec& fade = content->fade;
    fade.duration   = seconds;
    fade.flags      = flags;
    fade.source     = sourceOpacity;
    fade.target     = targetOpacity;
    if (flags & FRAME_FADE_FROM_SOURCE)
        content->opacity = sourceOpacity;
    FadeRetime(content);
    s_fadeList.Link(&content->m_fadeNode, LIST_LINK_BEFORE, nullptr);
}

// One step of one fade; the content may be gone afterwards.
static void FadeStep(FrameContent* content, float dt) {
    FrameFadeRec& fade = content->fade;
    Frame*     frame = content->m_frame;
    uint32_t   id    = frame->msg.id;
    fade.elapsed += dt;
    // The fraction is capped at 1 so that a long tick lands exactly on the target: 2.1 seconds
    // into a 2 second fade still gives the target. A zero duration skips the division.
    if (fade.duration > 0)
        content->opacity = fade.source + fminf(fade.elapsed / fade.duration, 1) * (fade.target - fade.source);
    else
        content->opacity = fade.target;
    bool ended = fade.elapsed >= fade.duration;
    // Read before ApplyOpacity, whose messages may destroy the content that holds the flags.
    bool destroy = (fade.flags & FRAME_FADE_DESTROY) != 0;
    bool focus   = (fade.flags & FRAME_FADE_KEY_FOCUS) != 0;
    ApplyOpacity(frame, FrameContentGetOpacity(content));
    if (!FrameIdValidate(id) || !ended)
        return;
    if (focus) {
        FrameKeySetFocus(frame);
        if (!FrameIdValidate(id))
            return;
    }
    if (destroy)
        s_destroyList.Link(&content->m_fadeNode, LIST_LINK_BEFORE, nullptr);
    else
        s_fadeList.Unlink(&content->m_fadeNode);
}

// Destructions run before fades are stepped, so a frame whose fade ends in this tick stays alive,
// at its final opacity, until the next one.
void FrameContentUpdate(float seconds) {
    TList<FrameFadeNode> dirty(LIST_OFFSET(FrameFadeNode, m_link));
    // Moved to a local list so that contents invalidated by the rebuilds wait for the next tick;
    // working on s_dirtyList directly, a frame that invalidates itself while painting would keep
    // the loop running forever.
    dirty.Splice(&s_dirtyList, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    while (FrameFadeNode* node = dirty.Head()) {
        dirty.Unlink(node);
        Rebuild(&node->m_frame->content);
    }
    while (FrameFadeNode* node = s_destroyList.Head()) {
        s_destroyList.Unlink(node);
        FrameDestroyByRecord(node->m_frame);
    }
    s_caret.timer += seconds;
    if (s_caret.timer >= CARET_BLINK) {
        s_caret.visible = !s_caret.visible;
        CaretShow(s_caret.content, s_caret.visible);
        // Reset to zero instead of carrying the rest over: a tick of several intervals toggles the
        // caret once, and ticks of 0.3 seconds toggle it every 0.6.
        s_caret.timer = 0;
    }
    TList<FrameFadeNode> pending(LIST_OFFSET(FrameFadeNode, m_link));
    pending.Splice(&s_fadeList, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    while (FrameFadeNode* node = pending.Head()) {
        // Goes back on the running list before its step, because FadeStep may unlink it, move it
        // to the destroy list or destroy it. This also takes it off pending, which lets the loop
        // end.
        s_fadeList.Link(node, LIST_LINK_BEFORE, nullptr);
        FadeStep(&node->m_frame->content, seconds);
    }
    for (FrameOverlay* overlay = s_overlayList.Head(); overlay;) {
        // Fetched before the overlay can be unlinked below. Time advances even without a model,
        // and a quad rebuilt after the rise still gets the full alpha from the stored time.
        FrameOverlay* next = s_overlayList.Next(overlay);
        overlay->time += seconds;
        if (overlay->model)
            GrModelSetAlpha(overlay->model, OverlayAlpha(overlay->time));
        if (overlay->time >= OVERLAY_RISE)
            s_overlayList.Unlink(overlay);
        overlay = next;
    }
}
