// A model's sounds: the paths beside its skeleton, the emitters placed and
// moved with the model, event sounds and sound values.
#include "engine/model/ModelObject.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"

#include <algorithm>

namespace {

// Places a model's sounds in the world and keeps them there while the model moves. Emitters
// started with the model go into m_sounds and event sounds into m_eventSounds; both keep an offset
// in the model's own space, which PlaceOffset turns into a world position at the start and again
// at each refresh. Script values stay in m_soundValues, so a sound started later still gets the
// values set before it. MODEL_FLAG_SOUNDS_PLAYING is raised when a sound starts and worked out
// anew by the refresh.
constexpr uint32_t MODEL_PATH_CHARS = 260;

SndVector ToSnd(const float v[3]) { return {v[0], v[1], v[2]}; }

}  // namespace

std::wstring ModelSoundPath(const std::wstring& skeleton, const std::wstring& sound) {
    // A skeleton named by an archive file id has no folder to look beside, and a sound path that
    // is not relative stands by itself; either way the path is used unchanged.
    if (ExtractArchiveFileId(skeleton.c_str(), nullptr) || !PathIsRelative(sound.c_str()))
        return sound;
    wchar_t folder[MODEL_PATH_CHARS];
    PathGetDirectory(folder, skeleton.c_str(), MODEL_PATH_CHARS);
    if (!folder[0])
        return sound;
    wchar_t joined[MODEL_PATH_CHARS];
    PathJoin(joined, folder, sound.c_str(), MODEL_PATH_CHARS);
    return joined;
}

// Forward (0, 1, 0) with up (0, 0, -1) gives a = (-1, 0, 0), and the rows come out as the
// identity. Scale multiplies the axes but not the position in the fourth column.
void ModelBuildPlacementRows(const float p[3], const float f[3], const float u[3], float scale, float rows[3][4]) {
    // Each row is (-a.x, a.y, -a.z) of a = forward x up, forward and up in turn.
    const float  a[3]    = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
    const float* axes[3] = {a, f, u};
    for (uint32_t r = 0; r < 3; ++r) {
        rows[r][0] = -axes[r][0] * scale;
        rows[r][1] = axes[r][1] * scale;
        rows[r][2] = -axes[r][2] * scale;
        rows[r][3] = p[r];
    }
}

void CModel::PlaceOffset(const float offset[3], float world[3]) const {
    // Without the oriented flag, forward and up are ignored and the offset is just added to the
    // position.
    if (!(m_flags & MODEL_FLAG_ORIENTED)) {
        for (uint32_t k = 0; k < 3; ++k)
            world[k] = offset[k] + m_position[k];
        return;
    }
    float rows[3][4];
    ModelBuildPlacementRows(m_position, m_forward, m_up, 1.0f, rows);
    for (uint32_t r = 0; r < 3; ++r)
        world[r] = rows[r][0] * offset[0] + rows[r][1] * offset[1] + rows[r][2] * offset[2] + rows[r][3];
}

void CModel::StartSoundEmitters() {
    if ((m_flags & MODEL_FLAG_NO_SOUNDS) || !m_skel)
        return;
    const ModelSkeletonData* s     = m_skel;
    // Records are sorted by sequence, and those whose index is past the last sequence belong to
    // the model itself. With 3 sequences and indices {0, 0, 2, 5, 5}, first stops at 3 and records
    // 3 and 4 start here; the others wait for FireSoundEvents.
    size_t                   first = s->soundRecords.size();
    while (first > 0 && s->soundSeqIndex[first - 1] >= s->sequences.size())
        --first;
    for (size_t i = first; i < s->soundRecords.size(); ++i) {
        const ModelSoundRecord& r = s->soundRecords[i];
        ModelSound              entry;
        for (uint32_t k = 0; k < 3; ++k)
            entry.offset[k] = static_cast<float>(r.offset[k]);
        float world[3];
        PlaceOffset(entry.offset, world);
        // Sound file indices were checked against the list at load.
        const std::wstring path = ModelSoundPath(s->name, s->soundFiles[r.soundFile]);
        entry.sound             = SndPlay3d(path.c_str(), MODEL_SOUND_EMITTER_FLAGS, ToSnd(world), r.distanceScale);
        // SetSoundValue reaches just the sounds that exist when it is called, so a new one is
        // given the stored values here.
        for (const auto& kv : m_soundValues)
            SndSetScriptValue(entry.sound, kv.first, static_cast<int32_t>(kv.second));
        m_sounds.push_back(entry);
        m_flags |= MODEL_FLAG_SOUNDS_PLAYING;
    }
}

void CModel::StartEventSound(uint32_t fileIndex, const int16_t offset[3], float distanceScale) {
    if ((m_flags & MODEL_FLAG_NO_SOUNDS) || !m_skel)
        return;
    // The index comes with the animation's events, from the file.
    if (fileIndex >= m_skel->soundFiles.size()) {
        LOG_MSG_ONCE(2, L"Model: event sound %u of %u in '%s'", fileIndex, (uint32_t)m_skel->soundFiles.size(),
                     m_skel->name.c_str());
        return;
    }
    ModelSound entry;
    for (uint32_t k = 0; k < 3; ++k)
        entry.offset[k] = static_cast<float>(offset[k]);
    float world[3];
    PlaceOffset(entry.offset, world);
    const uint32_t flags =
        (m_flags & MODEL_FLAG_ALT_SOUND_PLAY) ? MODEL_SOUND_EVENT_ALT_FLAGS : MODEL_SOUND_EVENT_FLAGS;
    const std::wstring path = ModelSoundPath(m_skel->name, m_skel->soundFiles[fileIndex]);
    entry.sound             = SndPlay3d(path.c_str(), flags, ToSnd(world), distanceScale);
    for (const auto& kv : m_soundValues)
        SndSetScriptValue(entry.sound, kv.first, static_cast<int32_t>(kv.second));
    m_eventSounds.push_back(entry);
    m_flags |= MODEL_FLAG_SOUNDS_PLAYING;
}

void CModel::RefreshSoundPositions() {
    // Cleared first and raised again below, so the flag drops once the last event sound has ended
    // and the model has no emitters.
    m_flags &= ~MODEL_FLAG_SOUNDS_PLAYING;
    for (size_t i = 0; i < m_eventSounds.size();) {
        float world[3];
        PlaceOffset(m_eventSounds[i].offset, world);
        if (SndSetPosition(m_eventSounds[i].sound, ToSnd(world))) {
            m_flags |= MODEL_FLAG_SOUNDS_PLAYING;
            ++i;
            continue;
        }
        // A sound that no longer takes a position is finished: its handle is closed and the last
        // entry moves into its place. The index stays put so that the moved entry is looked at
        // too.
        HandleCloseSafe(m_eventSounds[i].sound);
        m_eventSounds[i] = m_eventSounds.back();
        m_eventSounds.pop_back();
    }
    for (const ModelSound& s : m_sounds) {
        float world[3];
        PlaceOffset(s.offset, world);
        SndSetPosition(s.sound, ToSnd(world));
    }
    // Emitters count as playing whatever SndSetPosition returned for them, and are not removed
    // here.
    if (!m_sounds.empty())
        m_flags |= MODEL_FLAG_SOUNDS_PLAYING;
}

void CModel::SetSoundValue(uint32_t key, uint32_t value) {
    // The list stays sorted by key with one entry per key; the insert at the found place keeps it
    // so.
    auto at = std::lower_bound(m_soundValues.begin(), m_soundValues.end(), key,
                               [](const std::pair<uint32_t, uint32_t>& kv, uint32_t k) { return kv.first < k; });
    if (at != m_soundValues.end() && at->first == key) {
        // An unchanged value returns early, sparing a call for each sound.
        if (at->second == value)
            return;
        at->second = value;
    } else {
        m_soundValues.insert(at, {key, value});
    }
    for (const ModelSound& s : m_eventSounds)
        SndSetScriptValue(s.sound, key, static_cast<int32_t>(value));
    for (const ModelSound& s : m_sounds)
        SndSetScriptValue(s.sound, key, static_cast<int32_t>(value));
}

void ModelSetSoundValue(HModel model, uint32_t key, uint32_t value) {
    CModel* iModel = ModelFromHandle(model);
    ASSERT(iModel);
    iModel->SetSoundValue(key, value);
}
