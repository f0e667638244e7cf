// What the login screen's files share.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The territory the login server gave this connection; -1 until known.
int32_t UiLoginClientTerritory();

// Frame calls on children that may be missing (id 0): they do nothing then.
inline bool LoginLive(uint32_t id) { return id && FrameIsValid(id); }
inline void LoginDestroy(uint32_t id) {
    if (id)
        FrameDestroy(id);
}
inline void LoginShow(uint32_t id, uint32_t on) {
    if (LoginLive(id))
        FrameShow(id, on);
}
inline void LoginEnable(uint32_t id, uint32_t on) {
    if (LoginLive(id))
        FrameEnable(id, on);
}
inline void LoginFocus(uint32_t id) {
    if (LoginLive(id))
        FrameSetKeyFocus(id);
}
inline uint32_t LoginSend(uint32_t id, uint32_t msgId, void* param, void* result) {
    return LoginLive(id) ? FrameSendMsg(id, msgId, param, result) : 0;
}
inline void LoginSetTextStyle(uint32_t id, int32_t style) {
    if (LoginLive(id))
        FrameSetTextStyle(id, style);
}
inline void LoginSetLayer(uint32_t id, int32_t layer) {
    if (LoginLive(id))
        FrameSetLayer(id, layer);
}
