// What the HUD controls of this folder share: each keeps one object in its
// frame's user value, made at create and freed at destroy. Game thread.
#pragma once
#include "engine/frame/Frame.h"

// The frame's object, inside its own procedure; null for frame 0 (class
// messages), before create and after destroy.
template <class T>
T* GmHudObj(uint32_t frame) {
    return frame ? (T*)FrameGetUserValue(frame) : nullptr;
}
// The same for any id a caller hands in: null for a frame no longer live.
template <class T>
T* GmHudObjOf(uint32_t frame) {
    return frame && FrameIsValid(frame) ? GmHudObj<T>(frame) : nullptr;
}
template <class T>
void GmHudObjFree(uint32_t frame) {
    T* obj = GmHudObj<T>(frame);
    FrameSetUserValue(frame, 0);
    delete obj;
}
