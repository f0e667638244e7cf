// The cinematic client (CinematicCli.h): the running flag, the skip request
// and the server's cinematic messages turned into the layer's UI messages.
#include "sk/cinematic/CinematicCli.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/cinematic/cli/CineCli.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>

namespace {

// Fades the server asks for go to black with the blending layer op.
constexpr uint32_t FADE_COLOR = 0xff000000;
constexpr uint32_t FADE_BLEND = 7;

bool     s_running = false;
// Not cleared by a stop; the getter hides it by returning 0 while nothing runs.
uint32_t s_startParam = 0;
// The running cinematic's screen, for a layer made after it started.
bool     s_letterbox = false, s_black = false;
void (*s_send)(uint32_t bytes, const void* record) = nullptr;
void (*s_broadcast)(uint32_t msgId, void* param) = nullptr;

void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

// Only logs; leaving the message without effect is up to the caller.
void Drop(const char* what, uint32_t value) { LogMsg(2, "Cinematic: %s (%u): dropped", what, value); }

// Does not ask whether a cinematic runs. A fade outside one can change s_black, but the getter
// hides that and the next start sets it anew.
void Scene(const void* record) {
    const uint32_t     ms = GcRecordWord(record, 0);
    const uint32_t     kind = GcRecordWord(record, 1);
    const std::wstring text = GcRecordText(record, 2, CINE_SCENE_TEXT_CHARS);
    switch (kind) {
    case CINE_SCENE_SUBTITLE: {
        if (text.empty() || !TextValidateCoded(text.c_str())) {
            Drop("a subtitle that is no coded text", ms);
            break;
        }
        // The message points into the local text, so a receiver that needs the subtitle after the
        // broadcast has to copy it.
        CinematicSubtitleMsg msg = {text.c_str(), ms};
        Broadcast(UI_MSG_CINEMATIC_SUBTITLE, &msg);
        break;
    }
    case CINE_SCENE_FADE_IN: {
        // Set when the fade begins, not when it ends, so a layer made halfway through already sees
        // the final state.
        s_black = false;
        float seconds = (float)ms / 1000.0f;
        Broadcast(UI_MSG_CINEMATIC_FADE_IN, &seconds);
        break;
    }
    case CINE_SCENE_FADE_OUT: {
        s_black = true;
        CinematicFadeOutMsg msg = {(float)ms / 1000.0f, FADE_COLOR, FADE_BLEND};
        Broadcast(UI_MSG_CINEMATIC_FADE_OUT, &msg);
        break;
    }
    default: Drop("a scene of an unknown kind", kind); break;
    }
}

}  // namespace

bool     CinematicCliIsRunning() { return s_running; }
uint32_t CinematicCliGetStartParam() { return s_running ? s_startParam : 0; }
bool     CinematicCliIsLetterboxed() { return s_running && s_letterbox; }
bool     CinematicCliIsBlack() { return s_running && s_black; }

// True means that a cinematic was running, not that the request went out: without a send proc it
// is only logged. The running state does not change here; that waits for CINE_MSG_STOP.
bool CinematicCliSendSkip() {
    if (!s_running)
        return false;
    const uint32_t code = CINE_MSG_SKIP;
    if (s_send)
        s_send(sizeof(code), &code);
    else
        LogMsg(2, "Cinematic: client message %u with no connection to send it on", code);
    return true;
}

// Returns 1 in every case, for a null record and a dropped message too, so the result does not
// tell whether anything was done.
uint32_t CinematicCliDispatch(const void* record, void* /*param*/) {
    if (!record)
        return 1;
    const uint32_t code = GcRecordCode(record);
    switch (code) {
    case CINE_MSG_SKIP_DISABLE: Broadcast(UI_MSG_CINEMATIC_SKIP_DISABLE, nullptr); break;
    case CINE_MSG_SKIP_COUNT: {
        CinematicSkipCountMsg msg = {GcRecordWord(record, 0), GcRecordWord(record, 1)};
        // A count equal to the total passes, so 2 of 2 is sent on while 3 of 2 is dropped.
        if (msg.count > msg.total)
            Drop("a skip count above its total", msg.count);
        else
            Broadcast(UI_MSG_CINEMATIC_SKIP_COUNT, &msg);
        break;
    }
    case CINE_MSG_LETTERBOX:
        s_letterbox = GcRecordWord(record, 0) != 0;
        // The flag travels as the pointer's own value, 0 or 1, and must not be dereferenced; any
        // nonzero word counts as 1.
        Broadcast(UI_MSG_CINEMATIC_LETTERBOX, (void*)(uintptr_t)(GcRecordWord(record, 0) ? 1 : 0));
        break;
    case CINE_MSG_START:
        // A second start leaves the running cinematic's parameter and screen state untouched.
        if (s_running) {
            Drop("a start while a cinematic runs", GcRecordWord(record, 0));
            break;
        }
        // All state is set before the broadcast, so a receiver that calls the getters sees the new
        // cinematic.
        s_running = true;
        s_startParam = GcRecordWord(record, 0);
        s_letterbox = true;
        // A start parameter of 0 begins on a black screen; with any other the picture shows at
        // once.
        s_black = s_startParam == 0;
        Broadcast(UI_MSG_CINEMATIC_STARTED, (void*)(uintptr_t)GcRecordWord(record, 0));
        break;
    case CINE_MSG_SCENE: Scene(record); break;
    case CINE_MSG_STOP:
        if (!s_running) {
            Drop("a stop with no cinematic running", code);
            break;
        }
        // Cleared before the broadcast, so receivers already find nothing running.
        s_running = false;
        s_letterbox = s_black = false;
        Broadcast(UI_MSG_CINEMATIC_STOPPED, nullptr);
        break;
    // Known messages that need nothing done here; listing them keeps them out of the unknown
    // message log.
    case CINE_MSG_STATEMENTS:
    case CINE_MSG_CAMERA_DONE: break;
    default: Drop("an unknown cinematic message", code); break;
    }
    return 1;
}

void CinematicCliSetSendProc(void (*send)(uint32_t bytes, const void* record)) { s_send = send; }
void CinematicCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }
// Clears the state without telling the UI, and keeps the send and broadcast procs for the next
// use.
void CinematicCliReset() {
    s_running = false;
    s_startParam = 0;
    s_letterbox = s_black = false;
}
