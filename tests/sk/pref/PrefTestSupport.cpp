// The preference tests' clock, timers, messages, uploads and archive
// (PrefTestSupport.h).
#include "PrefTestSupport.h"
#include "TestChild.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/frame/Frame.h"

#include <string>

// Stands in for the services the preference store calls, so tests decide the time, region and
// playback state and can read back what the store did. The store reaches the fakes through
// g_prefServices, and they read from or append to g_prefFake. PrefTestReset has to run first: it
// opens the scratch archive and starts the store once, then gives the test a fresh fake.
PrefFake g_prefFake;

namespace {

// The handler from the latest timer added. One is enough for every location, as the location
// travels in the payload.
EventHandler s_timerHandler;
HArchive     s_archive;

uint32_t FakeNow() { return g_prefFake.now; }
void     FakeTimerAdd(float seconds, EventHandler handler, uint32_t param) {
    s_timerHandler = handler;
    g_prefFake.timers.push_back({param, seconds});
}
// Removals are ignored, so the timers list keeps replaced timers too.
void FakeTimerRemove(EventHandler, uint32_t) {}
bool FakeIsPlayback() { return g_prefFake.playback; }
void FakeBroadcast(uint32_t msgId, void* param) {
    g_prefFake.msgIds.push_back(msgId);
    // Copies the message, since the pointer belongs to the caller. Whatever is broadcast here must
    // therefore be a PrefUiMsg.
    g_prefFake.msgs.push_back(*(const PrefUiMsg*)param);
    if (g_prefFake.toFrames)
        FrameBroadcastMsg(msgId, param, nullptr);
}
void     FakeSetKeyRemap(const uint32_t*) { ++g_prefFake.remaps; }
uint32_t FakeRegion() { return g_prefFake.region; }
void     FakeUploadAccount(uint32_t bytes, const void* data) {
    g_prefFake.accountUploads.emplace_back((const uint8_t*)data, (const uint8_t*)data + bytes);
}
void FakeUploadChar(uint32_t bytes, const void* data) {
    g_prefFake.charUploads.emplace_back((const uint8_t*)data, (const uint8_t*)data + bytes);
}
bool FakeGraphics(bool, PrefGraphicsInputs* in) {
    *in = g_prefFake.graphics;
    return g_prefFake.haveGraphics;
}

}  // namespace

// A const object at namespace scope has internal linkage in C++ unless it is declared extern
// first; without this line the store could not link to it.
extern const PrefServices g_prefServices;
const PrefServices g_prefServices = {FakeNow,         FakeTimerAdd, FakeTimerRemove,   FakeIsPlayback, FakeBroadcast,
                             FakeSetKeyRemap, FakeRegion,   FakeUploadAccount, FakeUploadChar, FakeGraphics};

void PrefTestReset() {
    static bool initialized;
    if (!initialized) {
        initialized      = true;
        std::string dir  = TestTempDir("Pref");
        std::wstring arc = std::wstring(dir.begin(), dir.end()) + L"\\Pref.arc";
        uint32_t error   = 0;
        s_archive        = ArchiveOpen(arc.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ArchiveSetDefault(s_archive);
        TestCloseArchiveAtEnd(&s_archive, dir);
        PrefInitialize();
    }
    PrefSetLocalWriteProc(nullptr);
    PrefForgetGraphicsInputs();
    // Pending changes are flushed and server data reset while the old fake is in place. The new
    // fake comes last, so messages and timers from these steps do not show up in the test.
    PrefFlushLocal();
    PrefResetServerData();
    g_prefFake = PrefFake();
}

void PrefTestFireTimer(uint32_t location) {
    // A timer must have been added earlier in the process, or there is no handler to call.
    EventTimerPayload payload = {location, 0};
    s_timerHandler(nullptr, &payload);
}

HArchive PrefTestArchive() { return s_archive; }

PrefLogCapture::PrefLogCapture() : queue(LogQueueOpen(0)) {}
PrefLogCapture::~PrefLogCapture() { LogQueueClose(queue); }
std::vector<std::wstring> PrefLogCapture::Take() {
    std::vector<std::wstring> lines;
    uint32_t severity;
    // Reading empties the queue, so a second call returns just the lines logged since.
    while (const wchar_t* text = LogQueueRead(queue, &severity))
        lines.push_back(text);
    return lines;
}
