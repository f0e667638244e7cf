// The frame tree: parents, child order, depth order, the tables that find a
// child by code or by control name, and the popup and overlay sets.
//
// Child order is creation order unless moved; depth order ascends by layer and
// keeps the latest of a layer last (drawn on top). The popup order ends with
// the active popup. Markers (relation records without a frame) may sit in the
// child and depth lists as walking cursors; every walk skips them.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Str.h"

#include <cstring>
#include <new>

// The bytes of the parent word, then the four of the second word.
static uint32_t KeyHash(const FrameRel* parent, uint32_t word) {
    // Packed by hand so that no padding bytes enter the hash. The parent counts by its address, so
    // equal codes under different parents are different keys.
    uint8_t bytes[sizeof(void*) + 4];
    memcpy(bytes, &parent, sizeof(void*));
    memcpy(bytes + sizeof(void*), &word, 4);
    return HashKeyFromBytes(bytes, sizeof(bytes));
}

uint32_t FrameCodeKey::GetHash() const { return KeyHash(m_parent, code); }
uint32_t FrameNameKey::GetHash() const { return KeyHash(m_parent, nameHash); }

// One popup or overlay, keyed by its frame's relation part.
struct FrameTopKey {
    // Left implicit on purpose of use: UnlinkAll passes a bare FrameRel pointer to Find.
    FrameTopKey(FrameRel* r) : rel(r) {}
    FrameRel* rel;
    uint32_t  GetHash() const { return HashKeyFromBytes(&rel, sizeof(rel)); }
};

// Refers to the relation without owning it. FrameRelPreDestroy must remove the node before the
// frame's record is freed.
struct FrameTopNode {
    FrameRel*                rel;
    THashLink<FrameTopNode>  m_hashLink;

    bool operator==(const FrameTopKey& key) const { return rel == key.rel; }
};

// Process lifetime. The root is the first frame filed in the code table; the
// popup table's order is the popup order, the active popup last.
static THashTable<FrameRel, FrameCodeKey>    s_codeTable(HASH_OFFSET(FrameRel, m_codeLink));
// Holds at most one child per parent and name, the first one filed; children without a control
// name are not in it.
static THashTable<FrameRel, FrameNameKey>    s_nameTable(HASH_OFFSET(FrameRel, m_nameLink));
static THashTable<FrameTopNode, FrameTopKey> s_popupTable(HASH_OFFSET(FrameTopNode, m_hashLink));
static THashTable<FrameTopNode, FrameTopKey> s_overlayTable(HASH_OFFSET(FrameTopNode, m_hashLink));

// Gives null both for no relation and for a marker, which has no frame.
static Frame* FrameOf(FrameRel* rel) { return rel ? rel->m_frame : nullptr; }

// The lists are threaded through links inside the children's own relations, so these offsets must
// be set before the first Link.
static void RelListsInit(FrameRel* rel) {
    rel->m_childList.SetLinkOffset(LIST_OFFSET(FrameRel, m_childLink));
    rel->m_depthList.SetLinkOffset(LIST_OFFSET(FrameRel, m_depthLink));
}

// The null frame is what makes this a marker: walks and DepthInsert test it. Markers are never
// filed in the code or name table.
void FrameRelMarkerInit(FrameRel* marker) {
    marker->m_keyCode = {nullptr, 0};
    marker->m_nameKey = {nullptr, 0};
    marker->layer     = 0;
    marker->m_frame   = nullptr;
    RelListsInit(marker);
}

// Files rel in its parent's depth list after every sibling of a lower or
// equal layer.
static void DepthInsert(FrameRel* parent, FrameRel* rel) {
    TList<FrameRel>& list = parent->m_depthList;
    FrameRel* existingNode = nullptr;
    for (FrameRel* node = list.Head(); node; node = list.Next(node)) {
        // rel itself is passed over because it may already be in the list when its layer changes.
        // With layers 0, 0, 2, 5 a new 2 goes before the 5; with no higher layer it goes to the
        // end.
        if (node != rel && node->m_frame && node->layer > rel->layer) {
            existingNode = node;
            break;
        }
    }
    ASSERT(rel != existingNode);
    if (existingNode)
        list.Link(rel, LIST_LINK_BEFORE, existingNode);
    else
        list.Link(rel, LIST_LINK_BEFORE, nullptr);
}

void FrameRel::LinkUnder(FrameRel* parent, uint32_t childCode, const wchar_t* controlName) {
    // Must be set before DepthInsert, which compares it; a new child therefore lands on top of its
    // siblings in layer 0.
    layer     = 0;
    m_keyCode = {parent, childCode};
    m_nameKey = {parent, controlName ? StrHashI(controlName) : 0};
    RelListsInit(this);
    // A relation without a parent is accepted only as the very first, since the head of the code
    // table is taken for the root.
    ASSERT(m_keyCode.m_parent || !s_codeTable.Head());
    if (parent) {
        parent->m_childList.Link(this, LIST_LINK_BEFORE, nullptr);
        DepthInsert(parent, this);
    }
    s_codeTable.Add(this, m_keyCode.GetHash());
    // The first child of a name keeps it; a later one with the same name stays out of the table
    // and is reached by code or by walking.
    if (controlName && !s_nameTable.Find(m_nameKey))
        s_nameTable.Add(this, m_nameKey.GetHash());
}

void FrameRelInit(Frame* frame, Frame* parent, uint32_t childCode, const wchar_t* controlName) {
    // With its frame set, the relation counts as a real child and not as a marker.
    frame->relation.m_frame = frame;
    frame->relation.LinkUnder(parent ? &parent->relation : nullptr, childCode, controlName);
}

// The tooltip and drag popups are known by their code directly under the root; the same code
// deeper in the tree does not count.
static bool IsSystemPopup(FrameRel* rel, uint32_t code) {
    FrameRel* root = s_codeTable.Head();
    return rel->m_keyCode.m_parent == root && rel->m_keyCode.code == code;
}

// Activates popup node p (or none): the active popup hears 0, p moves to its
// place in the order and hears 1.
static void Activate(FrameTopNode* p) {
    FrCacheInvalidateOrder();
    // The id is taken before the first message, because its handler may destroy p's frame and free
    // the node with it.
    uint32_t pId = p ? p->rel->m_frame->msg.id : 0;
    if (FrameTopNode* last = s_popupTable.Tail())
        FrameMsgDispatch(last->rel->m_frame, FRAME_MSG_ACTIVATE, (void*)(uintptr_t)0, nullptr);
    // With no p the old popup has heard 0 and nobody takes its place.
    if (!p || !FrameIdValidate(pId))
        return;
    // The tooltip goes to the very end, above ordinary popups.
    if (IsSystemPopup(p->rel, FRAME_CODE_TOOLTIP)) {
        if (s_popupTable.Tail() != p)
            s_popupTable.LinkFull(p, LIST_LINK_BEFORE, nullptr);
    } else if (IsSystemPopup(p->rel, FRAME_CODE_DRAG)) {
        FrameTopNode* last = s_popupTable.Tail();
        FrameTopNode* before = last ? s_popupTable.Prev(last) : nullptr;
        if (before && before != p)
            s_popupTable.LinkFull(before, LIST_LINK_BEFORE, nullptr);
    } else {
        // Looks down from the top for the highest ordinary popup other than p and puts p right
        // after it, below the system popups. From A, p, B, tooltip the order becomes A, B, p,
        // tooltip.
        for (FrameTopNode* node = s_popupTable.Tail(); node; node = s_popupTable.Prev(node)) {
            if (node == p || IsSystemPopup(node->rel, FRAME_CODE_TOOLTIP) ||
                IsSystemPopup(node->rel, FRAME_CODE_DRAG))
                continue;
            // Already in place, so the table is left alone.
            if (s_popupTable.Next(node) != p)
                s_popupTable.LinkFull(p, LIST_LINK_AFTER, node);
            break;
        }
    }
    // Sent once the order is final, so a handler that reads the popup order sees p in its new
    // place.
    FrameMsgDispatch(p->rel->m_frame, FRAME_MSG_ACTIVATE, (void*)(uintptr_t)1, nullptr);
}

static FrameTopNode* TopNodeAdd(THashTable<FrameTopNode, FrameTopKey>& table, FrameRel* rel) {
    // Placed in memory from MEMALLOC, which is why TopNodeRemove calls the destructor itself and
    // then MemFree.
    FrameTopNode* node = new (MEMALLOC(sizeof(FrameTopNode), 0)) FrameTopNode();
    node->rel          = rel;
    table.Add(node, FrameTopKey{rel}.GetHash());
    FrCacheInvalidateOrder();
    return node;
}

static FrameTopNode* TopNodeFind(const THashTable<FrameTopNode, FrameTopKey>& table, FrameRel* rel) {
    return table.Find(FrameTopKey{rel});
}

static void TopNodeRemove(THashTable<FrameTopNode, FrameTopKey>& table, FrameTopNode* node) {
    // Unlinked while rel and the link are still intact; afterwards the node may be freed.
    table.Unlink(node);
    FrCacheInvalidateOrder();
    node->~FrameTopNode();
    MemFree(node);
}

void FrameRelOnCreate(Frame* frame) {
    uint32_t styles = frame->styles;
    // The two sets are exclusive: FrameRelPreDestroy looks in one table only, according to the
    // style.
    if ((styles & FRAME_STYLE_POPUP) && (styles & FRAME_STYLE_OVERLAY))
        ErrAssert("A frame cannot be both a popup and an overlay.", __FILE__, __LINE__);
    // A popup becomes active as soon as it is created, while an overlay is just filed and hears
    // nothing.
    if (styles & FRAME_STYLE_POPUP)
        Activate(TopNodeAdd(s_popupTable, &frame->relation));
    else if (styles & FRAME_STYLE_OVERLAY)
        TopNodeAdd(s_overlayTable, &frame->relation);
}

// Runs while the frame's class chain still stands, so that a popup can hear its last deactivation.
// UnlinkAll later asserts that the node is gone.
void FrameRelPreDestroy(Frame* frame) {
    FrameRel* rel = &frame->relation;
    if (frame->styles & FRAME_STYLE_POPUP) {
        FrameTopNode* thisNode = TopNodeFind(s_popupTable, rel);
        ASSERT(thisNode);
        // Only the active popup hands over, to the one before it; with none before it, Activate
        // gets null and just sends the 0.
        if (s_popupTable.Tail() == thisNode) {
            Activate(s_popupTable.Prev(thisNode));
            // Handlers ran in Activate and may have changed the popup table, so the node is looked
            // up again instead of trusting the old pointer.
            thisNode = TopNodeFind(s_popupTable, rel);
            ASSERT(thisNode);
        }
        TopNodeRemove(s_popupTable, thisNode);
    } else if (frame->styles & FRAME_STYLE_OVERLAY) {
        FrameTopNode* thisNode = TopNodeFind(s_overlayTable, rel);
        ASSERT(thisNode);
        TopNodeRemove(s_overlayTable, thisNode);
    }
}

// The parent's lists must still hold this relation, and FrameRelPreDestroy must have run. The
// parent key is left in place, but the frame can no longer be found through any table or list.
void FrameRel::UnlinkAll() {
    ASSERT(!m_keyCode.m_parent || m_keyCode.m_parent->m_childList.IsLinked(this));
    ASSERT(!m_keyCode.m_parent || m_keyCode.m_parent->m_depthList.IsLinked(this));
    ASSERT(!s_overlayTable.Find(this));
    ASSERT(!s_popupTable.Find(this));
    s_codeTable.Unlink(this);
    s_nameTable.Unlink(this);
    m_childLink.Unlink();
    m_depthLink.Unlink();
    // FrameDestroyByRecord destroys the children beforehand; this also releases walking markers,
    // which have no frame to destroy.
    m_childList.UnlinkAll();
    m_depthList.UnlinkAll();
}

void FrameRelDestroy(Frame* frame) { frame->relation.UnlinkAll(); }

// Null for the root, whose parent key is null.
Frame* FrameRelGetParent(const Frame* frame) { return FrameOf(frame->relation.m_keyCode.m_parent); }

Frame* FrameGetRoot() {
    // Asking for the root before FrameRootCreate or after the last frame is gone is an error, not
    // a null answer.
    ASSERT(s_codeTable.Head());
    return FrameOf(s_codeTable.Head());
}

// Frames only: markers are skipped in both directions.
static FrameRel* SkipMarkers(const TList<FrameRel>& list, FrameRel* node, bool forward) {
    // Goes on in the direction of the walk, so a skipped marker never sends a walk back to a frame
    // it has passed.
    while (node && !node->m_frame)
        node = forward ? list.Next(node) : list.Prev(node);
    return node;
}

// The reference must be linked in the list of rel that the relation names, since its neighbours
// are read from its own links. The next and previous relations give null without a reference; the
// first and last ones ignore it.
static FrameRel* RelativeOf(FrameRel* rel, uint32_t relation, FrameRel* reference) {
    switch (relation) {
    case FRAME_REL_FIRST_DEPTH: return SkipMarkers(rel->m_depthList, rel->m_depthList.Head(), true);
    case FRAME_REL_FIRST_CHILD: return SkipMarkers(rel->m_childList, rel->m_childList.Head(), true);
    case FRAME_REL_LAST_CHILD:  return SkipMarkers(rel->m_childList, rel->m_childList.Tail(), false);
    case FRAME_REL_LAST_DEPTH:  return SkipMarkers(rel->m_depthList, rel->m_depthList.Tail(), false);
    case FRAME_REL_NEXT_DEPTH:
        return reference ? SkipMarkers(rel->m_depthList, rel->m_depthList.Next(reference), true) : nullptr;
    case FRAME_REL_PREV_DEPTH:
        return reference ? SkipMarkers(rel->m_depthList, rel->m_depthList.Prev(reference), false) : nullptr;
    case FRAME_REL_NEXT_SIBLING:
        return reference ? SkipMarkers(rel->m_childList, rel->m_childList.Next(reference), true) : nullptr;
    case FRAME_REL_PREV_SIBLING:
        return reference ? SkipMarkers(rel->m_childList, rel->m_childList.Prev(reference), false) : nullptr;
    default: ASSERT_NO_CASE(relation);
    }
}

Frame* FrameRelGetRelative(Frame* frame, uint32_t relation, Frame* reference) {
    return FrameOf(RelativeOf(&frame->relation, relation, reference ? &reference->relation : nullptr));
}

// The teardown loops call this again after each destroy, so the children go from last to first,
// and a handler may add or remove some in between.
Frame* FrameRelGetLastChild(const Frame* frame) {
    const FrameRel* rel = &frame->relation;
    return FrameOf(SkipMarkers(rel->m_childList, rel->m_childList.Tail(), false));
}

// A walk that survives changes: the marker, not the last frame returned, remembers the place. The
// caller starts with a first or last relation and goes on with the matching next or previous one.
Frame* FrameRelStep(Frame* frame, uint32_t relation, FrameRel* marker) {
    ASSERT(marker);
    FrameRel* rel = &frame->relation;
    bool      depth;
    FrameRel* found;
    switch (relation) {
    case FRAME_REL_FIRST_DEPTH:
    case FRAME_REL_FIRST_CHILD:
    case FRAME_REL_LAST_CHILD:
    case FRAME_REL_LAST_DEPTH:
        found = RelativeOf(rel, relation, nullptr);
        break;
    case FRAME_REL_NEXT_DEPTH:
    case FRAME_REL_PREV_DEPTH:
    case FRAME_REL_NEXT_SIBLING:
    case FRAME_REL_PREV_SIBLING:
        found = RelativeOf(rel, relation, marker);
        break;
    default: ASSERT_NO_CASE(relation);
    }
    // At the end the marker stays linked where it was; the step does not take it out.
    if (!found)
        return nullptr;
    depth = relation == FRAME_REL_FIRST_DEPTH || relation == FRAME_REL_NEXT_DEPTH ||
            relation == FRAME_REL_PREV_DEPTH || relation == FRAME_REL_LAST_DEPTH;
    // The marker goes past the frame just found, after it in a forward walk and before it in a
    // backward one. In A, B, C the first step leaves A, marker, B, C; if A is destroyed, the next
    // step still finds B.
    bool after = relation == FRAME_REL_FIRST_DEPTH || relation == FRAME_REL_FIRST_CHILD ||
                 relation == FRAME_REL_NEXT_DEPTH || relation == FRAME_REL_NEXT_SIBLING;
    FrameRel* node = marker;
    FrameRel* existingNode = found;
    // Holds because found always has a frame and a marker has none.
    ASSERT(node != existingNode);
    TList<FrameRel>& list = depth ? rel->m_depthList : rel->m_childList;
    list.Link(node, after ? LIST_LINK_AFTER : LIST_LINK_BEFORE, existingNode);
    return found->m_frame;
}

// Tells a depth walk where one layer ends and another begins; at the end of the list layerChanged
// is false.
Frame* FrameRelGetRelativeLayer(Frame* frame, uint32_t relation, Frame* sibling, bool* layerChanged) {
    ASSERT(sibling);
    ASSERT(layerChanged);
    Frame* found  = FrameRelGetRelative(frame, relation, sibling);
    *layerChanged = found && found->relation.layer != sibling->relation.layer;
    return found;
}

// Appends in popup order, the active popup last, without clearing what the array already holds.
void FrameRelCollectPopups(TArray<Frame*>* array) {
    ASSERT(array);
    for (FrameTopNode* node = s_popupTable.Head(); node; node = s_popupTable.Next(node))
        array->Add(node->rel->m_frame);
}

void FrameRelCollectOverlays(TArray<Frame*>* array) {
    ASSERT(array);
    for (FrameTopNode* node = s_overlayTable.Head(); node; node = s_overlayTable.Next(node))
        array->Add(node->rel->m_frame);
}

int32_t FrameRelGetLayer(const Frame* frame) { return frame->relation.layer; }

bool FrameRelIsTopLevel(const Frame* frame) { return (frame->styles & FRAME_STYLE_TOP_LEVEL) != 0; }

Frame* FrameRelChildByNameHash(Frame* frame, uint32_t nameHash) {
    // nameHash must come from the same hash that LinkUnder applies to the control name.
    FrameNameKey key = {&frame->relation, nameHash};
    return FrameOf(s_nameTable.Find(key));
}

// Id 0 stands for the root, and the answer 0 means there is no such child.
uint32_t FrameGetChild(uint32_t frameId, uint32_t childCode) {
    Frame*      frame = frameId ? FrameFromId(frameId) : FrameGetRoot();
    FrameCodeKey key   = {&frame->relation, childCode};
    Frame*      child = FrameOf(s_codeTable.Find(key));
    return child ? child->msg.id : 0;
}

uint32_t FrameGetRelative(uint32_t frameId, uint32_t relation, uint32_t referenceId) {
    ASSERT(frameId);
    Frame* frame     = FrameFromId(frameId);
    // Reference 0 becomes null, which suits the first and last relations; the next and previous
    // ones then answer 0.
    Frame* reference = referenceId ? FrameFromId(referenceId) : nullptr;
    Frame* found     = FrameRelGetRelative(frame, relation, reference);
    return found ? found->msg.id : 0;
}

void FrameSetSiblingOrder(uint32_t frameId, uint32_t where, uint32_t siblingId) {
    ASSERT(frameId);
    FrameRel* rel     = &FrameFromId(frameId)->relation;
    FrameRel* parent  = rel->GetParent();
    Frame*    sibling = siblingId ? FrameFromId(siblingId) : nullptr;
    ASSERT(parent);
    // A sibling under another parent would tie the child into the wrong list.
    ASSERT(!sibling || sibling->relation.GetParent() == parent);
    FrameRel* existingNode = sibling ? &sibling->relation : nullptr;
    // 0 puts the frame after the sibling and 1 before it; 1 without a sibling makes it the last
    // child, and other values change nothing. Depth order is separate, so drawing is not affected.
    if (where == 0)
        parent->m_childList.Link(rel, LIST_LINK_AFTER, existingNode);
    else if (where == 1)
        parent->m_childList.Link(rel, LIST_LINK_BEFORE, existingNode);
}

void FrameSetLayer(uint32_t frameId, int32_t layer) {
    ASSERT(frameId);
    FrameRel* rel = &FrameFromId(frameId)->relation;
    // Setting the same layer again keeps the frame's place; a real change would put it on top of
    // its new layer.
    if (rel->layer == layer)
        return;
    rel->layer = layer;
    FrCacheInvalidateOrder();
    // DepthInsert links the relation at its new place in the parent's depth list. The root has no
    // siblings, so just its value is stored.
    if (FrameRel* parent = rel->GetParent())
        DepthInsert(parent, rel);
}

void FrameActivate(uint32_t frameId) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    // Climbs to the nearest popup, counting the frame itself, so activating a control raises the
    // popup it sits in. If none is met up to the root, the active popup is deactivated and no
    // other takes over.
    while (!(frame->styles & FRAME_STYLE_POPUP) && FrameRelGetParent(frame))
        frame = FrameRelGetParent(frame);
    Activate((frame->styles & FRAME_STYLE_POPUP) ? TopNodeFind(s_popupTable, &frame->relation) : nullptr);
}
