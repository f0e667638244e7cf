// Model events: models that a sequence makes at moments of its time line
// and links to the model at the action point of their link key.
#include "engine/model/ModelObject.h"
#include "base/rtl/Log.h"

#include <cstring>

namespace {

uint32_t s_eventDepth = 0;  // model events firing inside model events

uint32_t EventTime(const ModelSkeletonData* s, uint32_t i) {
    uint32_t t;
    memcpy(&t, s->chunk.data() + s->eventTimes + 4 * i, 4);
    return t;
}

}  // namespace

void CModel::FireModelEvent(const ModelSkeletonData* skel, uint32_t index) {
    uint32_t record[2];
    memcpy(record, skel->chunk.data() + skel->events + 8 * index, sizeof(record));
    if (record[0])
        return;  // disabled
    // A file may name itself, or a ring of files one another.
    if (s_eventDepth >= MODEL_EVENT_MAX_DEPTH) {
        LOG_MSG_ONCE(2, L"Model: model events of '%s' nest deeper than %u", skel->name.c_str(), MODEL_EVENT_MAX_DEPTH);
        return;
    }
    // Name indices were checked against the name list at load.
    const std::wstring name      = ModelSoundPath(skel->name, skel->skeletonNames[record[1]]);
    const float        origin[3] = {0.0f, 0.0f, 0.0f};
    ++s_eventDepth;
    HModel child = ModelCreateBasic(name.c_str(), origin);
    --s_eventDepth;
    CModel*        iChild = ModelFromHandle(child);
    const uint32_t key    = iChild->m_skel ? iChild->m_skel->header.linkKey : 0;
    if (key)
        Link(key, iChild, EventTime(skel, index) == MODEL_EVENT_LASTING ? 0u : uint32_t(MODEL_LINK_STOPPING));
    HandleClose(child);
}

void CModel::FireModelEvents(const ModelSkeletonData* skel, int32_t from, int32_t to) {
    const uint32_t n = skel->header.eventCount;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t t = static_cast<int32_t>(EventTime(skel, i));
        if (t < from)
            continue;
        if (t >= to)
            break;
        FireModelEvent(skel, i);
    }
}
