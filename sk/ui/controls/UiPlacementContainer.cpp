// The placement container: children at their measured size against the
// container's nearer edges.
#include "sk/ui/controls/UiFrameQueue.h"

#include "base/rtl/Log.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiDistrictCounts.h"

#include <unordered_map>

namespace {

FrameSize ContentSize(uint32_t container) {
    FrameRect r = FrameGetContentRect(container);
    return {r.right - r.left, r.top - r.bottom};
}

class UiPlacementContainer : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF); }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const FrameSize room = {size->contentWidth, size->contentHeight};
        if (m_laidOut && (m_room.width != room.width || m_room.height != room.height))
            ChooseAnchors(m_room);
        LayOut(room);
    }
    void OnRectChanged(void*) override { LayOut(ContentSize(m_frameId)); }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->notifyId == UI_QUEUED_NOTIFY_DESTROYED)
            m_anchors.erase(note->childId);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        *answer = static_cast<UiPlacementContainer*>(ctl)->Request(hdr->msgId, param, result);
        return true;
    }

private:
    // A class message; its answer (0 for one the container does not know).
    uint32_t Request(uint32_t msgId, const void* param, void* result) {
        uint32_t child = 0;
        switch (msgId) {
        case UI_PLACEMENT_MSG_CREATE:
            if (const UiPlacementCreate* c = (const UiPlacementCreate*)param) {
                child = FrameCreate(m_frameId, c->styles | 0x300, c->childCode, c->proc, c->createParam, nullptr);
                if (child && FrameIsValid(child))
                    Place(child, ContentSize(m_frameId));
            }
            break;
        case UI_PLACEMENT_MSG_DESTROY:
            if (uint32_t gone = Child(param)) {
                m_anchors.erase(gone);
                FrameDestroy(gone);
            }
            return 0;
        case UI_PLACEMENT_MSG_GET: child = Child(param); break;
        default: return 0;
        }
        if (result)
            *(uint32_t*)result = child;
        return child;
    }

    void Place(uint32_t child, FrameSize room) {
        FrameSize  size    = FrameMeasureSize(child, room);
        auto       at      = m_anchors.find(child);
        uint32_t   anchors = at == m_anchors.end() ? 0 : at->second;
        FramePoint position;
        position.x = (anchors & UI_ANCHOR_LEFT)    ? 0.0f
                     : (anchors & UI_ANCHOR_RIGHT) ? room.width - size.width
                                                   : (room.width - size.width) / 2;
        position.y = (anchors & UI_ANCHOR_BOTTOM) ? 0.0f
                     : (anchors & UI_ANCHOR_TOP)  ? room.height - size.height
                                                  : (room.height - size.height) / 2;
        FrameSetRect(child, position, size);
    }

    void LayOut(FrameSize room) {
        m_room    = room;
        m_laidOut = true;
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child          = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child))
            Place(child, room);
    }

    // Each child's nearer edges where it stands in the room of the last layout
    // (where the user may have moved it since).
    void ChooseAnchors(FrameSize room) {
        const float screen[2] = {room.width, room.height};
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child          = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child)) {
            FramePoint at;
            FrameSize  size;
            FrameGetPlacement(child, &at, &size, nullptr, nullptr);
            // Positions count from the bottom; the anchors' rule counts from the top.
            const float position[2] = {at.x, room.height - at.y - size.height};
            const float extent[2]   = {size.width, size.height};
            m_anchors[child]        = UiPlacementChooseAnchors(position, extent, screen, false);
        }
    }

    uint32_t Child(const void* param) const {
        uint32_t child = FrameGetChild(m_frameId, (uint32_t)(uintptr_t)param);
        if (!child)
            LogMsg(2, "Placement container %u has no child %u", m_frameId, (uint32_t)(uintptr_t)param);
        return child;
    }

    // The edges each child keeps, by child id (0: centred both ways), and the
    // room the children were laid out in last. When the size changes, each
    // child's edges are chosen again from where it stood in the old room (the
    // user may have moved it there).
    std::unordered_map<uint32_t, uint32_t> m_anchors;
    FrameSize                              m_room    = {0, 0};
    bool                                   m_laidOut = false;
};

}  // namespace

uint32_t UiPlacementContainerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiPlacementContainer>(hdr, param, result);
}

uint32_t UiPlacementSend70(uint32_t container, uint32_t styles, uint32_t childCode, FrameProc proc,
                           const void* createParam) {
    UiPlacementCreate create = {styles, childCode, proc, createParam};
    uint32_t          child  = 0;
    FrameSendMsg(container, UI_PLACEMENT_MSG_CREATE, &create, &child);
    return child;
}
