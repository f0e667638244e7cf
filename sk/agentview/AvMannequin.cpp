// Mannequins (dressed player figures at fixed spots, drawn within 5000 units
// of the camera) and flags (effect models standing at map points).
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvManager.h"
#include "base/rtl/File.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Keeps two sets of map decorations in vectors indexed by the caller's number. A mannequin's
// placement is stored first and read when its model is created; the manager's render then adds
// each model near enough to the camera. Flags are ghosts that this code creates and destroys, with
// a callback that empties the slot when a ghost ends by itself. Both vectors grow on demand, and
// empty slots are normal.
constexpr float    MANNEQUIN_SCALE = 2.5f;
// Compared with a squared distance to avoid a square root: 5000 * 5000 = 25000000.
constexpr float    MANNEQUIN_RANGE_SQUARED = 25000000.0f;
constexpr uint32_t MANNEQUIN_SEQUENCE = 0x8985fc38;

struct Mannequin {
    MathVec2        forward = { 1.0f, 0.0f };
    MathVec3        position = {};
    AvCompositeWord composite = 0;
    HModel          model = nullptr;

    // Clears both handles so that a second call does nothing. Position and forward survive, so a
    // mannequin can be created again in the same place.
    void Close() {
        if (composite)
            AvSession().closeComposite(composite);
        if (model)
            AvModel().close(model);
        composite = 0;
        model = nullptr;
    }
};
// Held by pointer so that a Mannequin keeps its address when the vector grows.
std::vector<std::unique_ptr<Mannequin>> s_mannequins;

// Makes the slot on first use: index 3 on an empty vector gives four slots, of which only the last
// holds a mannequin. Returns null only for an index out of range.
Mannequin* Get(uint32_t index, const char* what) {
    if (index >= AV_MANNEQUINS) {
        AvLog(2, "%s: mannequin %u refused", what, index);
        return nullptr;
    }
    if (s_mannequins.size() <= index)
        s_mannequins.resize(index + 1);
    if (!s_mannequins[index])
        s_mannequins[index].reset(new Mannequin);
    return s_mannequins[index].get();
}

const uint32_t s_flagFiles[AV_FLAGS] = { 254690, 254695, 254696, 254697, 254695, 254695, 254695, 254695 };
std::vector<HGhost> s_flagGhosts;

// Without this the slot would keep the handle of an ended ghost, which AvFlagIsSet would report as
// set and RemoveFlag would destroy again.
void FlagEnded(HGhost ghost) {
    for (HGhost& g : s_flagGhosts) {
        if (g == ghost) {
            g = nullptr;
            return;
        }
    }
}

void RemoveFlag(uint32_t flag) {
    if (flag >= s_flagGhosts.size() || !s_flagGhosts[flag])
        return;
    HGhost ghost = s_flagGhosts[flag];
    s_flagGhosts[flag] = nullptr;
    // The callback is taken off first, since the slot is already empty and the end of this ghost
    // needs no report.
    AvGhostSetDestroyCallback(ghost, nullptr);
    AvGhostDestroy(ghost);
}

}  // namespace

void AvCreateMannequin(uint32_t index, const void* compositeRecord, uint32_t count, const uint32_t* itemIds,
                       const uint32_t* firstValues, const uint32_t* lastValues) {
    Mannequin* m = Get(index, "AvCreateMannequin");
    if (!m)
        return;
    // Creating over an existing mannequin replaces it, so the old composite and model are released
    // first.
    m->Close();
    if (count && (!itemIds || !firstValues || !lastValues)) {
        AvLog(2, "AvCreateMannequin: mannequin %u has no item lists", index);
        // Missing lists do not stop the creation; the mannequin is made without items.
        count = 0;
    }
    // The composite is stored even when no model comes back, so that a later Close can release it.
    m->composite =
        AvSession().mannequin(compositeRecord, count, itemIds, firstValues, lastValues, m->position, &m->model);
    if (!m->model)
        return;
    AvModel().setPosition(m->model, m->position, { m->forward.x, m->forward.y, 0.0f }, { 0.0f, 0.0f, -1.0f });
    AvModel().playSequence(m->model, MANNEQUIN_SEQUENCE, 0);
    AvModel().setScale(m->model, MANNEQUIN_SCALE);
}

// Only stores the values. A model that already exists does not move until it is created again, so
// call this before AvCreateMannequin.
void AvSetMannequinPlacement(uint32_t index, const MathVec3& position, const MathVec2& forward) {
    if (Mannequin* m = Get(index, "AvSetMannequinPlacement")) {
        m->position = position;
        m->forward = forward;
    }
}

void AvDestroyMannequin(uint32_t index) {
    if (index < s_mannequins.size() && s_mannequins[index])
        s_mannequins[index]->Close();
}

HModel AvMannequinGetModel(uint32_t index) {
    return index < s_mannequins.size() && s_mannequins[index] ? s_mannequins[index]->model : nullptr;
}

void AvMannequinRender(const MathVec3& camera, TArray<HGrModel>* rayModels) {
    for (const std::unique_ptr<Mannequin>& m : s_mannequins) {
        if (!m || !m->model)
            continue;
        float dx = m->position.x - camera.x, dy = m->position.y - camera.y, dz = m->position.z - camera.z;
        if (dx * dx + dy * dy + dz * dz < MANNEQUIN_RANGE_SQUARED)
            AvModel().prepareRender(m->model, 0.0f, rayModels, 0);
    }
}

void AvMannequinShutdown() {
    for (std::unique_ptr<Mannequin>& m : s_mannequins) {
        if (m)
            m->Close();
    }
    // Swapping with an empty vector also frees the storage, which clear() need not do.
    std::vector<std::unique_ptr<Mannequin>>().swap(s_mannequins);
}

// --- Flags ---------------------------------------------------------------------------

void AvSetFlag(uint32_t flag, const AgentPoint& point) {
    if (flag >= AV_FLAGS || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        AvLog(2, "AvSetFlag: flag %u refused", flag);
        return;
    }
    // Done before the enabled check, so setting a flag while the manager is disabled removes the
    // old one and shows nothing new.
    RemoveFlag(flag);
    if (!ManagerIsEnabled())
        return;
    if (s_flagGhosts.size() <= flag)
        s_flagGhosts.resize(flag + 1, nullptr);
    wchar_t name[32];
    EmbedArchiveFileId(s_flagFiles[flag], 0, name);
    MathVec3 at = { point.x, point.y, AvGround().altitude(point) };
    HGhost   ghost = AvGhostCreate(name, 0, std::numeric_limits<float>::infinity(), at, GHOST_FLAG_NO_PRELOAD);
    if (!ghost) {
        AvLog(2, "AvSetFlag: flag %u has no model", flag);
        return;
    }
    // Stored before the callback is attached, because FlagEnded finds the slot by its ghost
    // handle.
    s_flagGhosts[flag] = ghost;
    AvGhostSetDestroyCallback(ghost, FlagEnded);
}

void AvClearFlag(uint32_t flag) {
    RemoveFlag(flag);
}

bool AvFlagIsSet(uint32_t flag) {
    return flag < s_flagGhosts.size() && s_flagGhosts[flag];
}

// After the ghosts' shut-down, which has ended them all.
void AvFlagShutdown() {
    std::vector<HGhost>().swap(s_flagGhosts);
}
