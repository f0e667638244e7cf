// Frame content: the models of a frame's content layers, its opacity and its
// opacity fades.
//
// A frame's effective opacity is its own times its ancestors' up to the first
// top-level frame. Applying it sets every model's alpha, or, for a frame that
// asked for it, sends message 33 instead; top-level children keep their own.
// A fade that ends with the destroy flag destroys its frame at the next tick.
#include "engine/frame/FrPrivate.h"

#include "base/os/win32/exe/Err.h"
#include "base/rtl/Handle.h"

#include <cmath>

// Process lifetime: running fades, and fades that ended with a destruction due.
static TList<FrameFadeNode> s_fadeList(LIST_OFFSET(FrameFadeNode, m_link));
static TList<FrameFadeNode> s_destroyList(LIST_OFFSET(FrameFadeNode, m_link));

void FrameContentInit(Frame* frame) {
    FrameContent* content = &frame->content;
    content->fade    = {0, 0, 0, 0, 0};
    content->opacity = 1;
    content->m_frame = frame;
    content->m_fadeNode.m_frame = frame;
}

void FrameContentDestroy(Frame* frame) {
    FrameContent* content = &frame->content;
    for (uint32_t layer = content->m_layers.Count(); layer-- > 0;) {
        TArray<HGrModel>& models = content->m_layers[layer];
        for (uint32_t i = models.Count(); i-- > 0;)
            HandleClose(models[i]);
    }
    content->m_layers.SetCount(0);
    content->m_fadeNode.m_link.Unlink();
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
    uint32_t id    = frame->msg.id;
    uint8_t  alpha = (uint8_t)lroundf(x * 255);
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
    if (s_fadeList.IsLinked(&content->m_fadeNode))
        FadeRetime(content);
    ApplyOpacity(content->m_frame, FrameContentGetOpacity(content));
}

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
    if (fade.duration > 0)
        content->opacity = fade.source + fminf(fade.elapsed / fade.duration, 1) * (fade.target - fade.source);
    else
        content->opacity = fade.target;
    bool ended = fade.elapsed >= fade.duration;
    bool destroy = (fade.flags & FRAME_FADE_DESTROY) != 0;
    ApplyOpacity(frame, FrameContentGetOpacity(content));
    if (!FrameIdValidate(id) || !ended)
        return;
    if (destroy)
        s_destroyList.Link(&content->m_fadeNode, LIST_LINK_BEFORE, nullptr);
    else
        s_fadeList.Unlink(&content->m_fadeNode);
}

void FrameContentUpdate(float seconds) {
    while (FrameFadeNode* node = s_destroyList.Head()) {
        s_destroyList.Unlink(node);
        FrameDestroyByRecord(node->m_frame);
    }
    TList<FrameFadeNode> pending(LIST_OFFSET(FrameFadeNode, m_link));
    pending.Splice(&s_fadeList, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    while (FrameFadeNode* node = pending.Head()) {
        s_fadeList.Link(node, LIST_LINK_BEFORE, nullptr);
        FadeStep(&node->m_frame->content, seconds);
    }
}
