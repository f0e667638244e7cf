// The default control and dialog procedures and key-focus traversal.
#include "engine/controls/Ctl.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"
#include "base/rtl/Handle.h"

namespace {

// Supplies the fallback message handling of controls and dialogs, the Tab traversal that both
// share, and helpers that draw a quad in one colour. CtlDefProc turns Tab and mouse presses into
// focus changes, while CtlDefDlgProc hands focus to a tab stop inside the dialog and passes its
// enable state down. Both reach CtlFocusTraverse, which walks siblings and subtrees and wraps at
// the enclosing dialog. What neither procedure returns early on goes to FrameDefProc. The quad
// helpers build a material per call or keep one in a cache that the caller owns.
constexpr uint32_t MODIFIER_SHIFT = 4;

struct Traversal {
    uint32_t start;
    bool     forward;
    uint32_t found;  // the frame focused
    bool     done;   // found one, or met the start again
};

// The sibling after (or before) frameId; 0 at the end or without a parent.
uint32_t Sibling(uint32_t frameId, bool forward) {
    uint32_t parent = FrameGetParent(frameId);
    return parent ? FrameGetRelative(parent, forward ? FRAME_REL_NEXT_SIBLING : FRAME_REL_PREV_SIBLING, frameId) : 0;
}

// The tab stop style is tested apart from this, so a frame passing here may still be refused
// focus.
bool IsCandidate(uint32_t frameId) {
    return FrameHasClass(frameId, CtlDefProc) && FrameIsEnabledInTree(frameId) && FrameIsVisible(frameId);
}

// Visits the subtree of frameId: its children first, then the frame itself.
void Visit(Traversal* t, uint32_t frameId) {
    uint32_t child = FrameGetRelative(frameId, t->forward ? FRAME_REL_FIRST_CHILD : FRAME_REL_LAST_CHILD, 0);
    while (child && !t->done) {
        // Meeting the start here means the walk has wrapped round. Take a dialog with children A
        // (holding w and x) and B: going forward from x it visits B, wraps to A, tries w, then
        // meets x and ends with found still 0.
        if (child == t->start) {
            t->done = true;
            return;
        }
        Visit(t, child);
        child = Sibling(child, t->forward);
    }
    if (t->done)
        return;
    if (IsCandidate(frameId) && FrameTestStyles(frameId, CTL_STYLE_TAB_STOP)) {
        FrameSetKeyFocus(frameId);
        t->found = frameId;
        t->done = true;
    }
}

}  // namespace

// Moves key focus to the next tab stop and returns its id, or 0 with the focus untouched when
// there is none. With skipOwnSubtree the start frame is not a candidate, which is what Tab needs
// to leave the focused control.
uint32_t CtlFocusTraverse(uint32_t startId, bool forward, bool skipOwnSubtree) {
    Traversal t = {startId, forward, 0, false};
    if (!skipOwnSubtree) {
        // The start frame's own subtree, itself included, without ending at it.
        uint32_t child = FrameGetRelative(startId, forward ? FRAME_REL_FIRST_CHILD : FRAME_REL_LAST_CHILD, 0);
        while (child && !t.done) {
            Visit(&t, child);
            child = Sibling(child, forward);
        }
        if (!t.done && IsCandidate(startId) && FrameTestStyles(startId, CTL_STYLE_TAB_STOP)) {
            FrameSetKeyFocus(startId);
            return startId;
        }
        if (t.done)
            return t.found;
    }
    uint32_t current = startId;
    // Bounded by the number of frames: every step moves to a new frame or up.
    for (uint32_t steps = 0; steps < 1000000 && !t.done; ++steps) {
        uint32_t next = Sibling(current, forward);
        uint32_t parent = FrameGetParent(current);
        if (!next) {
            if (!parent)
                break;
            // At the last child of a dialog the walk wraps to the first one, or the reverse when
            // going backward, so Tab stays inside the dialog. Other parents are climbed through,
            // and the search goes on with their siblings.
            if (FrameHasClass(parent, CtlDefDlgProc)) {
                next = FrameGetRelative(parent, forward ? FRAME_REL_FIRST_CHILD : FRAME_REL_LAST_CHILD, 0);
            } else {
                current = parent;
                continue;
            }
        }
        if (next == startId)
            break;
        Visit(&t, next);
        current = next;
    }
    return t.found;
}

// Passing false lets the first child and its subtree be chosen too. The walk then goes on through
// the later siblings.
uint32_t CtlFocusFirstTabStop(uint32_t dialogId) {
    uint32_t first = FrameGetRelative(dialogId, FRAME_REL_FIRST_CHILD, 0);
    return first ? CtlFocusTraverse(first, true, false) : 0;
}

// Looks at ancestors only: a dialog is not its own answer. The result is 0 outside a dialog, and
// Tab then moves nothing.
static uint32_t FindDialog(uint32_t frameId) {
    for (uint32_t id = FrameGetParent(frameId); id; id = FrameGetParent(id))
        if (FrameHasClass(id, CtlDefDlgProc))
            return id;
    return 0;
}

uint32_t CtlDefProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_ADD_RECT:
        if (!((const FrameAddRectMsg*)param)->kind)
            return 0;
        break;
    case FRAME_MSG_CREATE:
        ASSERT(FrameHasClass(hdr->frameId, CtlDefProc));
        break;
    case FRAME_MSG_KEY_DOWN: {
        const FrameKeyMsg* key = (const FrameKeyMsg*)param;
        // Shift alone reverses the direction. Tab with another modifier, or with Shift plus
        // another, is left to FrameDefProc.
        if (key->key == KEY_TAB && (key->modifiers == 0 || key->modifiers == MODIFIER_SHIFT) &&
            FindDialog(hdr->frameId))
            CtlFocusTraverse(hdr->frameId, key->modifiers == 0, true);
        break;
    }
    case FRAME_MSG_MOUSE_DOWN:
        if (!((const FrameMouseMsg*)param)->button && (hdr->styles & CTL_STYLE_TAB_STOP))
            FrameSetKeyFocus(hdr->frameId);
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

static void EnableDescendants(uint32_t frameId, uint32_t enable) {
    for (uint32_t child = FrameGetRelative(frameId, FRAME_REL_FIRST_CHILD, 0); child;
         child = Sibling(child, true)) {
        // Leaves out the child's whole subtree as well, since the recursion below is not reached
        // for it.
        if (FrameTestStyles(child, CTL_STYLE_NO_DIALOG_ENABLE))
            continue;
        FrameEnable(child, enable);
        EnableDescendants(child, enable);
    }
}

static bool FocusInside(uint32_t dialogId) {
    uint32_t focus = FrameGetKeyFocus();
    return focus && (focus == dialogId || FrameIsAncestor(dialogId, focus));
}

uint32_t CtlDefDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_ACTIVATE:
        // A nonzero param means activation. Focus already inside is kept, so the user returns to
        // the same control.
        if ((uint32_t)(uintptr_t)param && !FocusInside(hdr->frameId))
            CtlFocusFirstTabStop(hdr->frameId);
        break;
    case FRAME_MSG_MOUSE_DOWN:
        if (!FocusInside(hdr->frameId))
            CtlFocusFirstTabStop(hdr->frameId);
        break;
    case FRAME_MSG_CREATE:
        ASSERT(FrameHasClass(hdr->frameId, CtlDefDlgProc));
        break;
    case FRAME_MSG_ENABLE:
        EnableDescendants(hdr->frameId, (uint32_t)(uintptr_t)param);
        break;
    case FRAME_MSG_KEY_FOCUS:
        if ((uint32_t)(uintptr_t)param) {
            CtlFocusFirstTabStop(hdr->frameId);
            // If no tab stop took the focus, the dialog still holds it here and gives it up,
            // leaving no frame focused.
            if (FrameHasKeyFocus(hdr->frameId))
                FrameSetKeyFocus(0);
        }
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

// The caller owns the returned material and must close it. The texture handle is closed here once
// the material has been created from it.
static HGrMaterial CreateColorMaterial(uint32_t color) {
    uint32_t    texOp = 0, layerFlags = 0;
    HGrTexture  texture = GrTextureCreateColorEx(&color, 0);
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleCloseSafe(texture);
    return material;
}

static void AddMaterialQuad(uint32_t frameId, const FrameRect& rect, HGrMaterial material, uint32_t layer,
                            HGrModel* model) {
    // Without a material nothing is drawn, and the caller's model is set to null so that it does
    // not read an unset handle.
    if (!material) {
        if (model)
            *model = nullptr;
        return;
    }
    const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
    FrameAddMaterialQuad(frameId, rect, material, texSize, texOffset, layer, model);
}

void CtlAddColorQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer, HGrModel* model) {
    HGrMaterial material = CreateColorMaterial(color);
    AddMaterialQuad(frameId, rect, material, layer, model);
    HandleCloseSafe(material);
}

void CtlColorMaterial::Release() {
    HandleCloseSafe(material);
    // The null makes the next cached quad build a new material, whatever colour is still stored.
    material = nullptr;
}

// Builds a material only when the cache is empty or the colour differs, so repeated paints in one
// colour reuse it. The material stays in the cache after the call, and the owner of the cache must
// call Release.
void CtlAddCachedColorQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer, HGrModel* model,
                           CtlColorMaterial* cache) {
    if (!cache->material || cache->color != color) {
        cache->Release();
        cache->material = CreateColorMaterial(color);
        cache->color = color;
    }
    AddMaterialQuad(frameId, rect, cache->material, layer, model);
}
