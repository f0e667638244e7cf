// The services the preference store calls: the event timers and clock, the
// frames' broadcast and key remapping, the login-server and character clients
// and the graphics device.
#include "sk/pref/PrefInt.h"
#include "base/rtl/Time.h"
#include "engine/frame/Frame.h"
#include "sk/net/cli/GcApi.h"

namespace {

void RealTimerAdd(float seconds, EventHandler handler, uint32_t param) { EventTimerAdd(seconds, handler, param); }
void RealTimerRemove(EventHandler handler, uint32_t param) { EventTimerRemove(handler, param); }
bool RealIsPlayback() { return EventIsPlayback(); }
void RealBroadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }
void RealSetKeyRemap(const uint32_t* keys) {
    int32_t table[KEYS];
    for (uint32_t i = 0; i < KEYS; ++i)
        table[i] = (int32_t)keys[i];
    FrameSetKeyRemapTable(KEYS, table);
}
void RealUploadAccount(uint32_t bytes, const void* data) { GcApiUploadAuthData(bytes, data); }
// The character client stands above the preferences: it hands its upload in.
void RealUploadChar(uint32_t bytes, const void* data) {
    if (PrefUploadProc upload = PrefGetCharUploadProc())
        upload(bytes, data);
}
// The graphics device binds its interface to the thread that first uses it,
// which is the game thread's; the store runs first on the main thread, so it
// asks nothing and recommends from no capabilities until the interface
// start-up hands over the device's answers (PrefSetGraphicsInputs).
bool RealGraphicsInputs(bool, PrefGraphicsInputs*) { return false; }

}  // namespace

extern const PrefServices g_prefServices;
const PrefServices g_prefServices = {
    TimeGetMs,         RealTimerAdd,      RealTimerRemove,        RealIsPlayback,    RealBroadcast,
    RealSetKeyRemap,   GcApiGetAccountRegion, RealUploadAccount, RealUploadChar, RealGraphicsInputs,
};

