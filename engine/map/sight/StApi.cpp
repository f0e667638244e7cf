// The sight layer: creation, destruction and the placements' values.
#include "engine/map/sight/StData.h"
#include "base/rtl/Log.h"

#include <cstring>

// Creates and destroys the sight layer and sets its gate values. Both an empty layer and an
// imported one end in StNewSight, which gives them zeroed arrays with one entry per placement and
// takes over the data that SightDestroy deletes.
StData::StData() : check{}, rect{}, keyTable(HASH_OFFSET(StKey, link)) {}

StData::~StData() = default;

StSight* StNewSight(StData* data) {
    StSight* sight = new StSight();
    sight->data = data;
    sight->stamps.SetCount(data->placements.Count());
    sight->stamps.Zero(0, sight->stamps.Count());
    sight->values.SetCount(data->placements.Count());
    sight->values.Zero(0, sight->values.Count());
    sight->counter = 0;
    return sight;
}

StSight* SightCreate(const uint32_t check[4], const float rect[4]) {
    StData* data = new StData();
    memcpy(data->check, check, sizeof(data->check));
    memcpy(data->rect, rect, sizeof(data->rect));
    return StNewSight(data);
}

void SightDestroy(StSight* sight) {
    if (!sight)
        return;
    delete sight->data;
    delete sight;
}

// A placement stored with key -1 has no entry in keyTable, and an empty layer has none at all.
void SightSetValue(StSight* sight, int32_t key, uint32_t value) {
    ASSERT(sight);
    if (const StKey* entry = sight->data->keyTable.Find((uint32_t)key))
        sight->values[entry->placement] = value;
}
