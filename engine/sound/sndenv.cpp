// Environment presets and per-sound environment properties.
//
// The environment init file is a text profile with one section per preset
// (its index is what a script's environment opcode names); every key has a
// default, the two pan keys carry three values. The listener hears the mix of
// the presets the first four requesting scripts ask for, weighted by their
// sounds' own volumes; every sound carries its own properties, with an
// occlusion from line-of-sight tests against the map when there is one. All
// game thread.
#include "engine/sound/SndPrivate.h"

#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "base/services/Profile.h"

#include <cstddef>
#include <cstring>

namespace {

// Two results come from here: one listener environment and a set of properties for each sound.
// SndLoadEnvironments fills the presets, SndEnvQueueSound lists the scripted sounds that request
// one, and SndEnvUpdateListener blends them and passes the mix to Send. SndEnvStepList must run
// once before the per-sound work of a frame, as it steps the fader and renews the budget of
// line-of-sight tests that SndEnvSoundProperties spends. The table s_fields drives loading, mixing
// and clamping alike, so a preset field without a row there would be skipped by all three.
constexpr uint32_t ENV_MAX_REQUESTS    = 4;
constexpr uint32_t ENV_TESTS_PER_FRAME = 3;
constexpr float    ENV_LISTENER_DROP   = 120.0f;
constexpr float    ENV_NEAR_SQ         = 57600.0f;     // 240 units
constexpr float    ENV_FAR_SQ          = 35942400.0f;  // about 6000 units
constexpr uint32_t ENV_SIGHT_FLAGS     = 0x1c;
// A hit at 0.75 of the way or beyond, close to the sound itself, does not count as blocking.
constexpr float    ENV_BLOCKED_BELOW   = 0.75f;

// Describes one four-byte member of SndEnvPreset by its offset. isInt must match the member's real
// type, because the accessors below cast on the strength of it.
struct EnvField {
    const wchar_t* key;
    uint32_t       value;   // value number of the key
    uint32_t       offset;  // into SndEnvPreset
    bool           isInt;
    float          lo, hi;
};

#define ENV_INT(key, member, lo, hi) \
    { key, 0, offsetof(SndEnvPreset, member), true, lo, hi }
#define ENV_FLOAT(key, member, lo, hi) \
    { key, 0, offsetof(SndEnvPreset, member), false, lo, hi }
// Three rows share one key: i picks both the value read from the profile and the array element, so
// i = 2 lands 8 bytes past the start of the array.
#define ENV_PAN(key, member, i) \
    { key, i, offsetof(SndEnvPreset, member) + 4 * i, false, -1.0f, 1.0f }

const EnvField s_fields[] = {
    ENV_INT(L"RoomEffect", room, -10000, 0),
    ENV_INT(L"RoomEffectHF", roomHf, -10000, 0),
    ENV_INT(L"RoomEffectLF", roomLf, -10000, 0),
    ENV_FLOAT(L"RoomRolloffFactor", roomRolloffFactor, 0.0f, 10.0f),
    ENV_FLOAT(L"DecayTime", decayTime, 0.1f, 20.1f),
    ENV_FLOAT(L"DecayHFRatio", decayHfRatio, 0.1f, 2.0f),
    ENV_FLOAT(L"DecayLFRatio", decayLfRatio, 0.1f, 2.0f),
    ENV_INT(L"Reflections", reflections, -10000, 1000),
    ENV_FLOAT(L"ReflectionsDelay", reflectionsDelay, 0.0f, 0.3f),
    ENV_PAN(L"ReflectionsPan", reflectionsPan, 0),
    ENV_PAN(L"ReflectionsPan", reflectionsPan, 1),
    ENV_PAN(L"ReflectionsPan", reflectionsPan, 2),
    ENV_FLOAT(L"EchoTime", echoTime, 0.075f, 0.25f),
    ENV_FLOAT(L"EchoDepth", echoDepth, 0.0f, 1.0f),
    ENV_FLOAT(L"ModulationTime", modulationTime, 0.04f, 4.0f),
    ENV_FLOAT(L"ModulationDepth", modulationDepth, 0.0f, 1.0f),
    ENV_INT(L"Reverb", reverb, -10000, 2000),
    ENV_FLOAT(L"ReverbDelay", reverbDelay, 0.0f, 1.0f),
    ENV_PAN(L"ReverbPan", reverbPan, 0),
    ENV_PAN(L"ReverbPan", reverbPan, 1),
    ENV_PAN(L"ReverbPan", reverbPan, 2),
    ENV_FLOAT(L"EnvironmentDiffusion", environmentDiffusion, 0.0f, 1.0f),
    ENV_FLOAT(L"AirAbsorptionHF", airAbsorptionHf, -100.0f, 0.0f),
};
static_assert(sizeof(s_fields) / sizeof(s_fields[0]) == 23, "one row per field");

// The values are positional and must follow the member order of SndEnvPreset. They are also the
// base that SndEnvUpdateListener measures each preset against.
const SndEnvPreset s_default = {-1000, -100, 0,     0.0f, 1.49f, 0.83f,  1.0f,         -2602, 0.007f, {0, 0, 0},
                                0.25f, 0.0f, 0.25f, 0.0f, 200,   0.011f, {1.0f, 0, 0}, 0.0f,  -5.0f};

int32_t& IntAt(SndEnvPreset& p, const EnvField& f) { return *(int32_t*)((uint8_t*)&p + f.offset); }
float&   FloatAt(SndEnvPreset& p, const EnvField& f) { return *(float*)((uint8_t*)&p + f.offset); }
int32_t  IntOf(const SndEnvPreset& p, const EnvField& f) { return *(const int32_t*)((const uint8_t*)&p + f.offset); }
float    FloatOf(const SndEnvPreset& p, const EnvField& f) { return *(const float*)((const uint8_t*)&p + f.offset); }

bool                NoMap() { return false; }
bool                NoSight(const SndVector&, const SndVector&, uint32_t, float*) { return false; }
// Stands in when there is no map, so s_env.map is never null. isCreated answers false, and no
// sight test is made.
const SndMapQueries s_noMap = {NoMap, NoSight};

// Presets: from SndLoadEnvironments to SndShutdown. The rest: the run.
struct EnvState {
    TArray<SndEnvPreset> presets;
    SndEnvPreset         current = s_default;
    SndTypeFader         fader;
    TList<CSound>        requests{RtlMemberOffset(&CSound::m_envLink)};
    uint32_t             testsThisFrame = 0;
    const SndMapQueries* map            = &s_noMap;
    CRandom              random;
};
EnvState s_env;

template <class T>
T ClampTo(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Needed after mixing, because several weighted differences added together can leave a field's
// range even when each preset lies within it.
void ClampPreset(SndEnvPreset* p) {
    for (const EnvField& f : s_fields) {
        if (f.isInt)
            IntAt(*p, f) = ClampTo(IntAt(*p, f), (int32_t)f.lo, (int32_t)f.hi);
        else
            FloatAt(*p, f) = ClampTo(FloatAt(*p, f), f.lo, f.hi);
    }
}

void Send(const SndEnvPreset& p) {
    // A byte compare works because the struct is 23 four-byte fields without padding. An unchanged
    // mix is not sent to the device again.
    if (!memcmp(&p, &s_env.current, sizeof(p)))
        return;
    // Stored even when EAX is off, so SndEnvCurrent still reports the mix.
    s_env.current = p;
    if (SndGetEax())
        SndGetDevice()->SetEnvironment(&s_env.current);
}

float DistanceSq(const SndVector& a, const SndVector& b) {
    float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace

void SndSetMapQueries(const SndMapQueries* queries) { s_env.map = queries ? queries : &s_noMap; }

void SndLoadEnvironments(const wchar_t* path) {
    // The fader is set to full level before the path is checked, so it is valid even when no
    // presets are loaded.
    s_env.fader = SndTypeFader();
    SndFaderStart(&s_env.fader, 1.0f, 0, SndNow());
    if (!path)
        return;
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, path)) {
        wchar_t id[16];
        LogMsg(2, L"Sound: Failed to load eax init file %s", SndNameForLog(path, id));
        HandleClose(profile);
        return;
    }
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections)) {
        // Each section starts from the defaults and is appended, so a preset's index is the order
        // of its section; moving sections in the file changes what scripts refer to.
        SndEnvPreset p = s_default;
        for (const EnvField& f : s_fields) {
            if (f.isInt)
                IntAt(p, f) = ProfileGetInt(profile, section, f.key, IntOf(s_default, f), f.value);
            else
                FloatAt(p, f) = ProfileGetFloat(profile, section, f.key, FloatOf(s_default, f), f.value);
        }
        s_env.presets.Add(p);
    }
    HandleClose(sections);
    HandleClose(profile);
}

uint32_t SndEnvPresetCount() { return s_env.presets.Count(); }

const SndEnvPreset& SndEnvCurrent() { return s_env.current; }

// Sets room to the bottom of its range and sends that without the compare in Send. Storing it in
// current makes the next mix that differs go out.
void SndEnvApplyDefault() {
    s_env.current        = s_default;
    s_env.current.room   = -10000;
    s_env.current.roomHf = 0;
    SndGetDevice()->SetEnvironment(&s_env.current);
}

// This level does not touch the listener's mix; it acts as a ceiling on each sound's occlusion in
// SndEnvSoundProperties.
void SndEnvFade(float scale, uint32_t ms) { SndFaderStart(&s_env.fader, Clamp01(scale), ms, SndNow()); }

void SndEnvQueueSound(CSound* sound) {
    // A sound that is already queued keeps its place, which matters because only the head of the
    // list is mixed.
    if (!sound->m_envLink.IsLinked())
        s_env.requests.Link(sound, LIST_LINK_BEFORE, nullptr);
}

void SndEnvUpdateListener() {
    // Without presets or requests nothing is sent, and the last environment stays in force.
    if (!s_env.presets.Count() || !s_env.requests.Head())
        return;
    SndEnvPreset mix = s_default;
    uint32_t     n   = 0;
    for (CSound* s = s_env.requests.Head(); s && n < ENV_MAX_REQUESTS; s = s_env.requests.Next(s), ++n) {
        HSndScriptContext context = s->GetScriptContext();
        // A sound without a script context adds nothing, but the loop step still counts it towards
        // the four.
        if (!context)
            continue;
        uint32_t index = (uint32_t)SndScriptGetEnvValue(context);
        ASSERT(index < s_env.presets.Count());
        const SndEnvPreset& p      = s_env.presets[index];
        float               weight = FromMillibels(s->GetOwnVolume());
        // Each preset adds its weighted distance from the default. For roomHf, default -100,
        // presets of -500 and -900 at weights 0.5 and 0.25 give -100 - 200 - 200 = -500. Integer
        // fields drop the fraction at each addition.
        for (const EnvField& f : s_fields) {
            if (f.isInt)
                IntAt(mix, f) += (int32_t)(weight * (float)(IntOf(p, f) - IntOf(s_default, f)));
            else
                FloatAt(mix, f) += weight * (FloatOf(p, f) - FloatOf(s_default, f));
        }
    }
    ClampPreset(&mix);
    Send(mix);
}

void SndEnvStepList() {
    SndFaderStep(&s_env.fader, SndNow());
    s_env.testsThisFrame = 0;
}

void SndEnvSoundProperties(const SndVector& position, int32_t effects, SndEnvSoundProps* props, float* occlusion,
                           int32_t* nextTest) {
    bool eax       = SndGetEax() != 0;
    props->room    = eax ? effects : SND_MIN_MILLIBELS;
    props->roomHf  = eax ? effects : SND_MIN_MILLIBELS;
    // nextTest stays 0 until a sight test has really run, so until then the sound counts as first
    // and its occlusion is applied without smoothing.
    bool     first = *nextTest == 0;
    uint32_t now   = SndNow();
    // The signed difference keeps the comparison right when the millisecond clock wraps: with
    // nextTest at 0xFFFFFFF0 and now at 0x10 the result is 32, so the test is due.
    if (first || (int32_t)(now - (uint32_t)*nextTest) > 0) {
        SndVector listener = SndGetListenerPosition();
        listener.z -= ENV_LISTENER_DROP;
        float d2     = DistanceSq(listener, position);
        float factor = 1.0f;
        if (s_env.map->isCreated() && eax && d2 > ENV_NEAR_SQ) {
            if (SndGetQuality() <= 2) {
                factor = 1.0f;
            } else if (s_env.testsThisFrame >= ENV_TESTS_PER_FRAME && !first) {
                factor = 1.0f;
            } else {
                float fraction = 1.0f;
                bool  blocked  = s_env.map->testLineOfSight(listener, position, ENV_SIGHT_FLAGS, &fraction) &&
                               fraction < ENV_BLOCKED_BELOW;
                // The random part spreads the tests of sounds that started together over different
                // frames. A time of 0 is stored as 1, because 0 means not yet tested.
                uint32_t next = now + 1500 + s_env.random.NextRange(0, 499);
                *nextTest     = (int32_t)(next ? next : 1);
                ++s_env.testsThisFrame;
                // A blocked sound drops to between 0.4 and 0.2, linear in the squared distance: at
                // half of ENV_FAR_SQ the factor is 0.4 - 0.2 * 0.5 = 0.3.
                factor = blocked ? 0.4f - 0.2f * ClampTo(d2 / ENV_FAR_SQ, 0.0f, 1.0f) : 1.0f;
            }
        }
        *occlusion = factor;
    }
    float v = *occlusion;
    if (!first) {
        float from = FromMillibels(props->occlusion);
        // The factor moves by at most 0.5 per 1000 units of SndElapsed, starting from the value
        // last stored in props and never overshooting. An elapsed value of 20 allows a step of
        // 0.01.
        float step = 0.5f * (float)SndElapsed() / 1000.0f;
        v          = from < v ? (v - from > step ? from + step : v) : (from - v > step ? from - step : v);
    }
    int32_t mb                = ToMillibels(Clamp01(v));
    // Both values are in millibels and the lower, quieter one wins, so the environment fade can
    // only add to the occlusion.
    props->occlusion          = mb < s_env.fader.output ? mb : s_env.fader.output;
    props->direct             = ClampTo(props->direct, -10000, 1000);
    props->directHf           = ClampTo(props->directHf, -10000, 0);
    props->room               = ClampTo(props->room, -10000, 1000);
    // room and roomHf both start from effects but have different upper limits: an effects value of
    // 500 gives room 500 and roomHf 0.
    props->roomHf             = ClampTo(props->roomHf, -10000, 0);
    props->roomRolloff        = ClampTo(props->roomRolloff, 0.0f, 10.0f);
    props->obstruction        = ClampTo(props->obstruction, -10000, 0);
    props->occlusionLfRatio   = ClampTo(props->occlusionLfRatio, 0.0f, 1.0f);
    props->occlusion          = ClampTo(props->occlusion, -10000, 0);
    props->occlusionRoomRatio = ClampTo(props->occlusionRoomRatio, 0.0f, 1.0f);
    props->exclusion          = ClampTo(props->exclusion, -10000, 0);
    props->exclusionLfRatio   = ClampTo(props->exclusionLfRatio, 0.0f, 1.0f);
}

// The fader and the map queries keep their values; only presets, requests and the current
// environment are reset.
void SndEnvShutdown() {
    s_env.presets.SetCount(0);
    s_env.requests.UnlinkAll();
    s_env.current = s_default;
}
