// EAX over DirectSound: the property sets of the EAX 2.0 and 3.0 listener
// and buffer properties, the EAX 4.0 context, FX slots and source, and their
// all-parameters records (property 1) as the drivers read them.
//
// EAX 4.0 has four FX slots; slot 1 is the driver's own (chorus), so the
// reverb instances 0, 1 and 2 live in slots 0, 2 and 3. An FX slot takes its
// effect through kEax4SlotAll (Eax4FxSlot) and tells the effect it holds
// through kEax4SlotEffect (a GUID); a source names the slots it feeds through
// kEax4ActiveSlots (two GUIDs, the all-zero GUID for none).
#pragma once
#include <windows.h>

#include <cstdint>

namespace Aural {

const GUID kIidPropertySet = {0x31efac30, 0x515c, 0x11d0, {0xa9, 0xaa, 0x00, 0xaa, 0x00, 0x61, 0xbe, 0x93}};
const GUID kEax2Listener = {0x0306a6a8, 0xb224, 0x11d2, {0x99, 0xe5, 0x00, 0x00, 0xe8, 0xd8, 0xc7, 0x22}};
const GUID kEax2Buffer = {0x0306a6a7, 0xb224, 0x11d2, {0x99, 0xe5, 0x00, 0x00, 0xe8, 0xd8, 0xc7, 0x22}};
const GUID kEax3Listener = {0xa8fa6882, 0xb476, 0x11d3, {0xbd, 0xb9, 0x00, 0xc0, 0xf0, 0x2d, 0xdf, 0x87}};
const GUID kEax3Buffer = {0xa8fa6881, 0xb476, 0x11d3, {0xbd, 0xb9, 0x00, 0xc0, 0xf0, 0x2d, 0xdf, 0x87}};
const GUID kEax4Context = {0x1d4870ad, 0x0def, 0x43c0, {0xa4, 0x0c, 0x52, 0x36, 0x32, 0x29, 0x63, 0x42}};
const GUID kEax4FxSlot[4] = {
    {0xc4d79f1e, 0xf1ac, 0x436b, {0xa8, 0x1d, 0xa7, 0x38, 0xe7, 0x04, 0x54, 0x69}},
    {0x08c00e96, 0x74be, 0x4491, {0x93, 0xaa, 0xe8, 0xad, 0x35, 0xa4, 0x91, 0x17}},
    {0x1d433b88, 0xf0f6, 0x4637, {0x91, 0x9f, 0x60, 0xe7, 0xe0, 0x6b, 0x5e, 0xdd}},
    {0xefff08ea, 0xc7d8, 0x44ab, {0x93, 0xad, 0x6d, 0xbd, 0x5f, 0x91, 0x00, 0x64}}};
const GUID kEax4Source = {0x1b86b823, 0x22df, 0x4eae, {0x8b, 0x3c, 0x12, 0x78, 0xce, 0x54, 0x42, 0x27}};
const GUID kEaxReverbEffect = {0x0cf95c8f, 0xa3cc, 0x4849, {0xb0, 0xb6, 0x83, 0x2e, 0xcc, 0x18, 0x22, 0xdf}};
// The EAX 5.0 context, FX slot and source sets, and the three FX slots of
// EAX 4.0 the OpenAL output uses for reverb instances 0, 1 and 2.
const GUID kEax5Context = {0x57e13437, 0xb932, 0x4ab2, {0xb8, 0xbd, 0x52, 0x66, 0xc1, 0xa8, 0x87, 0xee}};
const GUID kEax5FxSlot[4] = {{0x91f9590f, 0xc388, 0x407a, {0x84, 0xb0, 0x1b, 0xae, 0x0e, 0xf7, 0x1a, 0xbc}},
                             {0x8f5f7aca, 0x9608, 0x4965, {0x81, 0x37, 0x82, 0x13, 0xc7, 0xb9, 0xd9, 0xde}},
                             {0x3c0f5252, 0x9834, 0x46f0, {0xa1, 0xd8, 0x5b, 0x95, 0xc4, 0xa0, 0x0a, 0x30}},
                             {0xe2eb0eaa, 0xe806, 0x45e7, {0x9f, 0x86, 0x06, 0xc1, 0x57, 0x1a, 0x6f, 0xa3}}};
const GUID kEax5Source = {0x5edf82f0, 0x24a7, 0x4f38, {0x8e, 0x64, 0x2f, 0x09, 0xca, 0x05, 0xde, 0xe1}};
const GUID kOpenALEax4Slot[3] = {{0xc4d79f1e, 0xf1ac, 0x436b, {0xa8, 0x1d, 0xa7, 0x38, 0xe7, 0x04, 0x54, 0x69}},
                           {0x1d433b88, 0xf0f6, 0x4637, {0x91, 0x9f, 0x60, 0xe7, 0xe0, 0x6b, 0x5e, 0xdd}},
                           {0xefff08ea, 0xc7d8, 0x44ab, {0x93, 0xad, 0x6d, 0xbd, 0x5f, 0x91, 0x00, 0x64}}};

constexpr ULONG kEaxAllParameters = 1;
constexpr ULONG kEax4SlotAll      = 0x10001;
constexpr ULONG kEax4SlotEffect   = 0x10002;
constexpr ULONG kEax4ActiveSlots  = 27;

// What an EAX 4.0 FX slot holds: the effect, its volume, whether the driver
// may swap it out (lock), and the slot's flags.
struct Eax4FxSlot {
    GUID     effect;
    int32_t  volume;
    int32_t  lock;
    uint32_t flags;
};
static_assert(sizeof(Eax4FxSlot) == 28, "EAX 4.0 FX slot record");

// The EAX property records as the drivers read them.
struct Eax2Listener {
    int32_t room, roomHf;
    float   roomRolloffFactor, decayTime, decayHfRatio;
    int32_t reflections;
    float   reflectionsDelay;
    int32_t reverb;
    float   reverbDelay;
    uint32_t environment;
    float   environmentSize, environmentDiffusion, airAbsorptionHf;
    uint32_t flags;
};
static_assert(sizeof(Eax2Listener) == 56, "EAX 2.0 listener record");

struct Eax3Listener {
    uint32_t environment;
    float    environmentSize, environmentDiffusion;
    int32_t  room, roomHf, roomLf;
    float    decayTime, decayHfRatio, decayLfRatio;
    int32_t  reflections;
    float    reflectionsDelay, reflectionsPan[3];
    int32_t  reverb;
    float    reverbDelay, reverbPan[3];
    float    echoTime, echoDepth, modulationTime, modulationDepth, airAbsorptionHf;
    float    hfReference, lfReference, roomRolloffFactor;
    uint32_t flags;
};
static_assert(sizeof(Eax3Listener) == 112, "EAX 3.0 listener record");

struct Eax2Buffer {
    int32_t  direct, directHf, room, roomHf;
    float    roomRolloffFactor;
    int32_t  obstruction;
    float    obstructionLfRatio;
    int32_t  occlusion;
    float    occlusionLfRatio, occlusionRoomRatio;
    int32_t  outsideVolumeHf;
    float    airAbsorptionFactor;
    uint32_t flags;
};
static_assert(sizeof(Eax2Buffer) == 52, "EAX 2.0 buffer record");

struct Eax3Buffer {
    int32_t  direct, directHf, room, roomHf, obstruction;
    float    obstructionLfRatio;
    int32_t  occlusion;
    float    occlusionLfRatio, occlusionRoomRatio, occlusionDirectRatio;
    int32_t  exclusion;
    float    exclusionLfRatio;
    int32_t  outsideVolumeHf;
    float    dopplerFactor, rolloffFactor, roomRolloffFactor, airAbsorptionFactor;
    uint32_t flags;
};
static_assert(sizeof(Eax3Buffer) == 72, "EAX 3.0 buffer record");

// An EAX 4.0 source reads and writes the EAX 3.0 buffer record; its reverb
// (in an FX slot) the EAX 3.0 listener record.
typedef Eax3Buffer   Eax4Source;
typedef Eax3Listener Eax4Reverb;

}  // namespace Aural
