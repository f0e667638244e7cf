// EAX over DirectSound: the property sets of the EAX 2.0 and 3.0 listener
// and buffer properties, and their all-parameters records (property 1) as
// the drivers read them.
#pragma once
#include <windows.h>

#include <cstdint>

namespace Aural {

const GUID kIidPropertySet = {0x31efac30, 0x515c, 0x11d0, {0xa9, 0xaa, 0x00, 0xaa, 0x00, 0x61, 0xbe, 0x93}};
const GUID kEax2Listener = {0x0306a6a8, 0xb224, 0x11d2, {0x99, 0xe5, 0x00, 0x00, 0xe8, 0xd8, 0xc7, 0x22}};
const GUID kEax2Buffer = {0x0306a6a7, 0xb224, 0x11d2, {0x99, 0xe5, 0x00, 0x00, 0xe8, 0xd8, 0xc7, 0x22}};
const GUID kEax3Listener = {0xa8fa6882, 0xb476, 0x11d3, {0xbd, 0xb9, 0x00, 0xc0, 0xf0, 0x2d, 0xdf, 0x87}};
const GUID kEax3Buffer = {0xa8fa6881, 0xb476, 0x11d3, {0xbd, 0xb9, 0x00, 0xc0, 0xf0, 0x2d, 0xdf, 0x87}};
constexpr ULONG kEaxAllParameters = 1;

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

}  // namespace Aural
