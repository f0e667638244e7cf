// Render cache: the draw order of the visible frames, numbered by depth, and
// the command list the device executes each render tick (viewport changes,
// custom-render calls and runs of content models).
//
// Both live from one tick to the next: the order is rebuilt after visibility,
// layers or popups change, the commands after any content change. Frames of
// one depth that share a viewport give their first non-empty layers to one
// run, their second ones to the next, and so on.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>

enum : uint32_t {
    CMD_MODELS          = 0,   // a: first model, b: count
    CMD_CUSTOM          = 1,   // a: frame reference
    CMD_CONTENT_VIEWPORT = 2,  // a: frame reference
    CMD_FRAME_VIEWPORT  = 3,   // a: frame reference
};

struct FrCacheCmd {
    uint32_t type;
    uint32_t a;
    uint32_t b;
};
static_assert(sizeof(FrCacheCmd) == 12, "three words");

// Layer groups: layers [first, last] share a viewport.
struct FrCacheGroup {
    uint32_t first, last;
    bool     content;   // the content rectangle, else the frame rectangle
};
static const FrCacheGroup GROUPS[] = {{0, 3, false}, {4, 8, true}, {9, 9, false}};

// Game thread.
static uint32_t                  s_cacheCount;
static TArray<Frame*>            s_order;
static TArray<FrCacheCmd>        s_commands;
static TArray<Frame*>            s_frameRefs;
static TArray<HGrModel>          s_models;   // each counted as cached while listed
static TArray<TArray<HGrModel>>  s_buckets;
static uint32_t                  s_bucketsUsed;

static void ModelsRelease() {
    if (s_models.Count())
        GrModelArrayReleaseCache(s_models.Count(), s_models.Ptr());
    s_models.SetCount(0);
}

void FrCacheInvalidateCommands() {
    ModelsRelease();
    s_commands.SetCount(0);
    s_frameRefs.SetCount(0);
}

void FrCacheInvalidateOrder() {
    s_order.SetCount(0);
    FrCacheInvalidateCommands();
    // What lies under the mouse may have changed.
    FrameMouseSetHitTestDue();
}

void FrCacheFrameInit(Frame* frame) {
    frame->cache.depth = 0;
    ++s_cacheCount;
    FrCacheInvalidateOrder();
}

void FrCacheFrameDestroy(Frame* frame) {
    (void)frame;
    ASSERT(s_cacheCount);
    --s_cacheCount;
    FrCacheInvalidateOrder();
    if (!s_cacheCount) {
        s_buckets.SetCount(0);
        s_bucketsUsed = 0;
    }
}

void FrCacheOnStateChange(Frame*, uint32_t, uint32_t changed) {
    if (changed & FRAME_STATE_INVISIBLE)
        FrCacheInvalidateOrder();
}

static bool VisibleToRoot(const Frame* frame) { return FrameIsVisibleRec(frame); }

// Gathers f and its subtree from depth d; returns the highest depth reached.
static uint32_t Gather(Frame* f, uint32_t d) {
    if (f->state.Test(FRAME_STATE_INVISIBLE))
        return d;
    if (!(f->state.Test(FRAME_STATE_HIDE_WITH_UI) && !FrameIsUiShown())) {
        f->cache.depth = d;
        s_order.Add(f);
    }
    // Children of one layer share a depth; each later layer starts above
    // everything the layers below it reached.
    uint32_t highest = d, layerDepth = d + 1;
    Frame*   prev    = nullptr;
    for (Frame* child = FrameRelGetRelative(f, FRAME_REL_FIRST_DEPTH, nullptr); child;
         child = FrameRelGetRelative(f, FRAME_REL_NEXT_DEPTH, child)) {
        // Top-level children are gathered on their own; hidden ones reach no depth.
        if (FrameRelIsTopLevel(child) || child->state.Test(FRAME_STATE_INVISIBLE))
            continue;
        if (prev && FrameRelGetLayer(child) != FrameRelGetLayer(prev))
            layerDepth = highest + 1;
        prev    = child;
        highest = std::max(highest, Gather(child, layerDepth));
    }
    return highest;
}

static void BuildOrder() {
    s_order.SetCount(0);
    TArray<Frame*> overlays, popups;
    FrameRelCollectOverlays(&overlays);
    FrameRelCollectPopups(&popups);
    uint32_t highest = Gather(FrameGetRoot(), 0);
    for (uint32_t i = 0; i < overlays.Count(); ++i) {
        if (VisibleToRoot(overlays[i]))
            highest = Gather(overlays[i], highest + 1);
    }
    // By layer, keeping the popup order among equal layers.
    std::stable_sort(popups.begin(), popups.end(),
                     [](Frame* a, Frame* b) { return FrameRelGetLayer(a) < FrameRelGetLayer(b); });
    for (uint32_t i = 0; i < popups.Count(); ++i) {
        if (VisibleToRoot(popups[i]))
            highest = Gather(popups[i], highest + 1);
    }
    std::stable_sort(s_order.begin(), s_order.end(), [](Frame* a, Frame* b) { return a->cache.depth < b->cache.depth; });
}

static uint32_t FrameRef(Frame* frame) {
    ASSERT(frame);
    return s_frameRefs.Add(frame);
}

static void Flush() {
    for (uint32_t i = 0; i < s_bucketsUsed; ++i) {
        TArray<HGrModel>& bucket = s_buckets[i];
        if (!bucket.Count())
            continue;
        FrCacheCmd cmd = {CMD_MODELS, s_models.Count(), bucket.Count()};
        s_commands.Add(cmd);
        s_models.Append(bucket.Ptr(), bucket.Count());
        GrModelArrayAcquireCache(bucket.Count(), bucket.Ptr());
        bucket.SetCount(0);
    }
    s_bucketsUsed = 0;
}

static TArray<HGrModel>& Bucket(uint32_t index) {
    while (s_buckets.Count() <= index)
        s_buckets.New(1);
    if (s_bucketsUsed <= index)
        s_bucketsUsed = index + 1;
    return s_buckets[index];
}

static FrameRect ScreenClip(const FrameRect& r) {
    return {std::max(r.left, 0.0f), std::max(r.bottom, 0.0f), std::min(r.right, s_rootSize.width),
            std::min(r.top, s_rootSize.height)};
}

// Where a frame's group draws: its frame or content rectangle within the clip
// its parent gives it, so a child of a clipping parent (a scrolled page) shows
// only inside the parent.
static FrameRect ViewportRect(const Frame* frame, bool content) {
    const FrameRect& r    = content ? frame->rect.content : frame->rect.frame;
    FrameRect        clip = FrameRectClipGiven(frame);
    FrameRect        v    = {std::max(r.left, clip.left), std::max(r.bottom, clip.bottom), std::min(r.right, clip.right),
                             std::min(r.top, clip.top)};
    v.right = std::max(v.right, v.left);
    v.top   = std::max(v.top, v.bottom);
    return v;
}

static bool RectSame(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

static void BuildCommands() {
    FrameRect viewport      = {0, 0, 0, 0};
    bool      viewportValid = false;
    uint32_t  prevDepth     = 0;
    for (uint32_t i = 0; i < s_order.Count(); ++i) {
        Frame* frame = s_order[i];
        if (i && frame->cache.depth != prevDepth)
            Flush();
        prevDepth      = frame->cache.depth;
        bool    custom = (frame->styles & FRAME_STYLE_CLIP_CHILDREN) != 0;
        uint32_t bucket = 0;
        bool    stopFrame = false;
        for (const FrCacheGroup& group : GROUPS) {
            const FrameRect rect   = ViewportRect(frame, group.content);
            bool            usable = !FrameRectIsEmpty(ScreenClip(rect));
            if (!RectSame(rect, viewport)) {
                viewport      = rect;
                viewportValid = usable;
                if (!usable)
                    continue;
                Flush();
                FrCacheCmd cmd = {group.content ? (uint32_t)CMD_CONTENT_VIEWPORT : (uint32_t)CMD_FRAME_VIEWPORT,
                                  FrameRef(frame), 0};
                s_commands.Add(cmd);
            }
            if (!viewportValid)
                continue;
            if (group.content && custom) {
                FrCacheCmd cmd = {CMD_CUSTOM, FrameRef(frame), 0};
                s_commands.Add(cmd);
                custom = false;
            }
            for (uint32_t layer = group.first; layer <= group.last; ++layer) {
                TArray<HGrModel>& into   = Bucket(bucket);
                uint32_t          before = into.Count();
                if (!FrameContentGetLayerModels(&frame->content, layer, &into)) {
                    stopFrame = !custom;
                    // An overlay model may have gone in before the missing layer.
                    if (into.Count() != before)
                        ++bucket;
                    break;
                }
                if (into.Count() != before)
                    ++bucket;
            }
            if (stopFrame)
                break;
        }
    }
    // The models gathered under the last usable viewport, even when frames
    // drawn nowhere (empty or off the screen) follow them: nothing stays in
    // the buckets uncounted for a later build to list once it is closed.
    Flush();
}

static void SetViewport(Frame* frame, bool content) {
    const FrameRect& r  = content ? frame->rect.content : frame->rect.frame;
    float            w  = s_rootSize.width, h = s_rootSize.height;
    float            v[4] = {std::max(r.left / w, 0.0f), std::max(r.bottom / h, 0.0f), std::min(r.right / w, 1.0f),
                  std::min(r.top / h, 1.0f)};
    if (v[2] >= v[0] && v[3] >= v[1]) {
        // Cut to the clip the parent gives (an empty cut draws nothing).
        FrameRect c    = ViewportRect(frame, content);
        float     cut[4] = {std::max(c.left / w, 0.0f), std::max(c.bottom / h, 0.0f), std::min(c.right / w, 1.0f),
                            std::min(c.top / h, 1.0f)};
        cut[0] = std::min(cut[0], 1.0f);
        cut[1] = std::min(cut[1], 1.0f);
        cut[2] = std::max(cut[2], cut[0]);
        cut[3] = std::max(cut[3], cut[1]);
        GrDeviceSetViewport(nullptr, cut);
        return;
    }
    if (content)
        LogMsg(1, "FrCache: ignored invalid client viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)", v[0], v[1], v[2], v[3]);
    else
        LogMsg(1, "FrCache: ignored invalid frame viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)", v[0], v[1], v[2], v[3]);
}

void FrCacheRender(float elapsed) {
    if (!s_order.Count())
        BuildOrder();
    if (!s_commands.Count())
        BuildCommands();
    FrameRect current = {0, 0, 1, 1};
    for (uint32_t i = 0; i < s_commands.Count(); ++i) {
        FrCacheCmd cmd = s_commands[i];
        switch (cmd.type) {
        case CMD_MODELS: GrDeviceRenderModels(nullptr, cmd.b, s_models.Ptr() + cmd.a, 0); break;
        case CMD_CUSTOM: {
            Frame* frame = s_frameRefs[cmd.a];
            ASSERT(frame);
            if (frame->state.Test(FRAME_STATE_NO_CUSTOM_RENDER))
                break;
            FrameRenderCustomMsg msg = {current, elapsed};
            FrameMsgDispatch(frame, FRAME_MSG_RENDER_CUSTOM, &msg, nullptr);
            break;
        }
        case CMD_CONTENT_VIEWPORT:
        case CMD_FRAME_VIEWPORT: {
            Frame* frame = s_frameRefs[cmd.a];
            ASSERT(frame);
            SetViewport(frame, cmd.type == CMD_CONTENT_VIEWPORT);
            const FrameRect& r = cmd.type == CMD_CONTENT_VIEWPORT ? frame->rect.content : frame->rect.frame;
            current = {r.left / s_rootSize.width, r.bottom / s_rootSize.height, r.right / s_rootSize.width,
                       r.top / s_rootSize.height};
            break;
        }
        default: ASSERT_NO_CASE(cmd.type);
        }
        // A custom renderer may have changed the tree: what is listed is rebuilt next time.
        if (!s_commands.Count())
            break;
    }
    float whole[4] = {0, 0, 1, 1};
    GrDeviceSetViewport(nullptr, whole);
}

uint32_t FrCacheGetDepth(Frame* frame) {
    if (!s_order.Count())
        BuildOrder();
    return frame->cache.depth;
}

Frame** FrCacheGetOrder(uint32_t* count) {
    ASSERT(count);
    if (!s_order.Count())
        BuildOrder();
    *count = s_order.Count();
    return s_order.Ptr();
}
