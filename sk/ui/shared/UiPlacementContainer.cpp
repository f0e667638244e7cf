// The placement container: children at their measured size against the
// container's nearer edges.
#include "sk/ui/shared/UiFrameQueue.h"

#include "base/rtl/Log.h"
#include "sk/ui/shared/UiDistrictCounts.h"

#include <unordered_map>

namespace {

// The edges each child keeps, by child id (0: centred both ways), and the
// room each container laid its children out in last, by container id. When
// the container's size changes, each child's edges are chosen again from
// where it stood in the old room (the user may have moved it there).
std::unordered_map<uint32_t, uint32_t>  s_anchors;
std::unordered_map<uint32_t, FrameSize> s_rooms;

FrameSize ContentSize(uint32_t container) {
    FrameRect r = FrameGetContentRect(container);
    return {r.right - r.left, r.top - r.bottom};
}

void Place(uint32_t child, FrameSize room) {
    FrameSize size    = FrameMeasureSize(child, room);
    auto      at      = s_anchors.find(child);
    uint32_t  anchors = at == s_anchors.end() ? 0 : at->second;
    FramePoint position;
    position.x = (anchors & UI_ANCHOR_LEFT)    ? 0.0f
                 : (anchors & UI_ANCHOR_RIGHT) ? room.width - size.width
                                               : (room.width - size.width) / 2;
    position.y = (anchors & UI_ANCHOR_BOTTOM) ? 0.0f
                 : (anchors & UI_ANCHOR_TOP)  ? room.height - size.height
                                              : (room.height - size.height) / 2;
    FrameSetRect(child, position, size);
}

void LayOut(uint32_t container, FrameSize room) {
    s_rooms[container] = room;
    for (uint32_t child = FrameGetRelative(container, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(container, FRAME_REL_NEXT_SIBLING, child))
        Place(child, room);
}

// Each child's nearer edges where it stands in the room of the last layout
// (where the user may have moved it since).
void ChooseAnchors(uint32_t container, FrameSize room) {
    const float screen[2] = {room.width, room.height};
    for (uint32_t child = FrameGetRelative(container, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(container, FRAME_REL_NEXT_SIBLING, child)) {
        FramePoint at;
        FrameSize  size;
        FrameGetPlacement(child, &at, &size, nullptr, nullptr);
        // Positions count from the bottom; the anchors' rule counts from the top.
        const float position[2] = {at.x, room.height - at.y - size.height};
        const float extent[2]   = {size.width, size.height};
        s_anchors[child]        = UiPlacementChooseAnchors(position, extent, screen, false);
    }
}

uint32_t Child(uint32_t container, const void* param) {
    uint32_t child = FrameGetChild(container, (uint32_t)(uintptr_t)param);
    if (!child)
        LogMsg(2, "Placement container %u has no child %u", container, (uint32_t)(uintptr_t)param);
    return child;
}

}  // namespace

uint32_t UiPlacementContainerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const uint32_t frame = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        FrameSetMouseFlags(frame, 0, 0xFFFFFFFF);
        break;
    case FRAME_MSG_SIZE:
        if (param) {
            const FrameSizeMsg* size = (const FrameSizeMsg*)param;
            const FrameSize     room = {size->contentWidth, size->contentHeight};
            auto                last = s_rooms.find(frame);
            if (last != s_rooms.end() && (last->second.width != room.width || last->second.height != room.height))
                ChooseAnchors(frame, last->second);
            LayOut(frame, room);
        }
        break;
    case FRAME_MSG_RECT_CHANGED:
        LayOut(frame, ContentSize(frame));
        break;
    case FRAME_MSG_DESTROY:
        s_rooms.erase(frame);
        break;
    case FRAME_MSG_NOTIFY:
        if (param && ((const FrameNotifyMsg*)param)->notifyId == UI_QUEUED_NOTIFY_DESTROYED)
            s_anchors.erase(((const FrameNotifyMsg*)param)->childId);
        break;
    case UI_PLACEMENT_MSG_CREATE: {
        uint32_t child = 0;
        if (const UiPlacementCreate* c = (const UiPlacementCreate*)param) {
            child = FrameCreate(frame, c->styles | 0x300, c->childCode, c->proc, c->createParam, nullptr);
            if (child && FrameIsValid(child))
                Place(child, ContentSize(frame));
        }
        if (result)
            *(uint32_t*)result = child;
        return child;
    }
    case UI_PLACEMENT_MSG_DESTROY:
        if (uint32_t child = Child(frame, param)) {
            s_anchors.erase(child);
            FrameDestroy(child);
        }
        return 0;
    case UI_PLACEMENT_MSG_GET: {
        uint32_t child = Child(frame, param);
        if (result)
            *(uint32_t*)result = child;
        return child;
    }
    default:
        break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t UiPlacementSend70(uint32_t container, uint32_t styles, uint32_t childCode, FrameProc proc,
                           const void* createParam) {
    UiPlacementCreate create = {styles, childCode, proc, createParam};
    uint32_t          child  = 0;
    FrameSendMsg(container, UI_PLACEMENT_MSG_CREATE, &create, &child);
    return child;
}
