// Agent music: from the characters around the camera, when the game's music
// switches to combat music and back, told to the sound layer through its
// music state and global variables; and the game's music cues.
//
// Once a second (outside outposts) the intensity is the threat of the
// enemies within 2400 units (their levels, a boss four times, a third
// beyond 1200) over the levels of the alerted allies (at least 1). Combat
// starts while somebody is alerted, the combat clock (reset by attacks on
// alerted characters) is under 30 s and the intensity is at least 0.5; it
// ends when nobody is alerted and the clock reaches 30 s, or the intensity
// falls to 0.1 and the clock reaches 5 s.
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"

#include <cmath>

namespace {

constexpr uint32_t MUSIC_STATE = 0x4dd95b92;
constexpr uint32_t MUSIC_BOSS = 0xccbdd8bd;
constexpr uint32_t MUSIC_HIGH_INTENSITY = 0x44f40ce5;
constexpr uint32_t MUSIC_COMBAT = 0x8f249bb0;
constexpr uint32_t MUSIC_CALLBACK = 0x4f262824;
constexpr uint32_t MASK_ALLIES = 0x1F981;
constexpr uint32_t MASK_ENEMIES = 0x1F808;
constexpr uint32_t CHAR_ALERTED = 0x20000;
constexpr uint32_t CHAR_BOSS = 0x800;
constexpr int32_t  MUSIC_STATE_COMBAT = 2;
constexpr uint32_t MUSIC_CUES = 23;

const AvMusicSound s_soundLayer = {
    SndGetGlobal, SndSetGlobal, SndSetMusicState, SndRegisterCallback, SndUnregisterCallback,
};
const AvMusicSound* s_sound = &s_soundLayer;

struct Music {
    float            timer = 0.0f;
    float            intensity = 0.0f;
    bool             boss = false;
    uint32_t         combat = 0;
    double           clock = 30.0;
    TArray<uint32_t> ids;
} s_music;

void ComputeIntensity() {
    Music& m = s_music;
    m.intensity = 0.0f;
    m.boss = false;
    if (AvMapGetKind() == AV_MAP_OUTPOST)
        return;
    m.ids.SetCount(0);
    ManagerEnumAgents(MASK_ALLIES, &m.ids);
    uint32_t alerted = 0;
    for (uint32_t id : m.ids) {
        if (IAgentView::CAgent* view = AvFindChar(id)) {
            if (AvGame().charFlags(id) & CHAR_ALERTED)
                alerted += ((IAgentView::CChar*)view)->GetDataVisible().level;
        }
    }
    if (alerted < 2)
        alerted = 1;
    m.ids.SetCount(0);
    ManagerEnumAgents(MASK_ENEMIES, &m.ids);
    uint32_t threat = 0;
    for (uint32_t id : m.ids) {
        IAgentView::CAgent* view = AvFindChar(id);
        if (!view)
            continue;
        float d = AvGetCameraDistance(view->GetPosition());
        if (!(d <= 2400.0f))
            continue;
        uint32_t contribution = ((IAgentView::CChar*)view)->GetDataVisible().level;
        if (AvGame().charFlags(id) & CHAR_BOSS) {
            contribution *= 4;
            m.boss = true;
        }
        if (d > 1200.0f)
            contribution /= 3;
        threat += contribution;
    }
    m.intensity = (float)threat / (float)alerted;
}

}  // namespace

void AvMusicSetSoundForTest(const AvMusicSound* sound) {
    s_sound = sound ? sound : &s_soundLayer;
}

void AvMusicCallback(uintptr_t) {
    Music& m = s_music;
    if (m.combat && s_sound->getGlobal(MUSIC_STATE) == MUSIC_STATE_COMBAT && m.intensity <= 0.2f) {
        m.combat = 0;
        s_sound->setMusicState(0, 0);
    }
}

void AvMusicStartup() {
    Music& m = s_music;
    m.clock = 30.0;
    m.timer = m.intensity = 0.0f;
    m.boss = false;
    m.combat = 0;
    m.ids.SetCount(0);
    m.ids.Reserve(64);
    s_sound->registerCallback(AvMusicCallback, MUSIC_CALLBACK, 0);
}

void AvMusicShutdown() {
    s_sound->unregisterCallback(MUSIC_CALLBACK);
    s_music.ids.SetAlloc(0, 0);
}

void AvMusicResetClock() {
    s_music.clock = 0.0;
}

void AvMusicUpdate(float elapsedSeconds) {
    Music& m = s_music;
    if (!(elapsedSeconds >= 0.0f && elapsedSeconds < 60.0f))
        elapsedSeconds = 0.0f;
    m.timer += elapsedSeconds;
    if (m.timer >= 1.0f) {
        m.timer = 0.0f;
        ComputeIntensity();
    }
    m.clock += elapsedSeconds;
    bool alerted = ManagerIsAlerted();
    if (m.combat) {
        if ((!alerted && m.clock >= 30.0) || (m.intensity <= 0.1f && m.clock >= 5.0))
            m.combat = 0;
    } else if (alerted && m.clock < 30.0 && m.intensity >= 0.5f) {
        m.combat = 1;
    }
    int32_t state = s_sound->getGlobal(MUSIC_STATE);
    if (m.combat && state == 0) {
        s_sound->setGlobal(MUSIC_BOSS, 0);
        s_sound->setGlobal(MUSIC_HIGH_INTENSITY, 0);
        s_sound->setMusicState(MUSIC_STATE_COMBAT, 0);
    } else if (!m.combat && state == MUSIC_STATE_COMBAT) {
        s_sound->setGlobal(MUSIC_BOSS, m.boss ? 1 : 0);
        s_sound->setGlobal(MUSIC_HIGH_INTENSITY, m.intensity >= 1.5f ? 1 : 0);
        s_sound->setMusicState(0, 0);
    }
    s_sound->setGlobal(MUSIC_COMBAT, (int32_t)m.combat);
}

void AvPlayMusicCue(uint32_t cue) {
    int32_t state = 0, value = 0;
    if (cue < MUSIC_CUES && AvSession().musicCue(cue, &state, &value))
        s_sound->setMusicState(state, value);
}

float AvMusicGetIntensity() {
    return s_music.intensity;
}

bool AvMusicGetBoss() {
    return s_music.boss;
}

uint32_t AvMusicGetCombat() {
    return s_music.combat;
}

double AvMusicGetCombatClock() {
    return s_music.clock;
}
