// The shared interface services' fakes of the rest of the client
// (UiSharedFakes.h).
#include "UiSharedFakes.h"

#include "base/os/win32/install/Install.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/shared/UiLanguage.h"

#include <cstdio>

// Stands in for the client functions that the shared interface code calls, with every answer and
// record kept in this one global. Queries such as UiGetState return its fields, preferences go
// through its map, and requests append a line of text to its calls for SharedTakeCalls to hand
// out. UiSharedTest::SetUp assigns a fresh record before each test, so a test sets its situation
// after SetUp has run.
UiSharedFake g_sharedFake;

namespace {
void Note(const std::string& call) { g_sharedFake.calls.push_back(call); }
// DistrictCountsStartForTest takes this as its clock, so a test moves time by writing
// g_sharedFake.now.
uint32_t FakeNow() { return g_sharedFake.now; }
}  // namespace

std::vector<std::string> SharedTakeCalls() {
    std::vector<std::string> calls;
    // The swap leaves the record's list empty, so a noted call is returned by a single take.
    calls.swap(g_sharedFake.calls);
    return calls;
}

UiState  UiGetState() { return (UiState)g_sharedFake.state; }
int32_t  InstallGetTerritory() { return g_sharedFake.territory; }
uint32_t GcApiGetAccountRegion() { return g_sharedFake.region; }
// The graphics stand-in has no colour adjustment: noted with the saturation.
void GrTextureAdjustColor(HGrTexture, float, float, float, float saturation, float) {
    char text[48];
    snprintf(text, sizeof(text), "GrTextureAdjustColor %.2f", (double)saturation);
    Note(text);
}
void     GcApiSetLanguage(uint32_t language) { Note("GcApiSetLanguage " + std::to_string(language)); }
void     GcApiDistrictCounts(uint32_t a, uint32_t b, uint32_t c) {
    Note("GcApiDistrictCounts " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}
void     PrefSetValue(uint32_t pref, uint32_t value) { g_sharedFake.prefs[pref] = value; }
// Looking for the key first keeps a read from inserting an entry; an unset preference reads as 0.
uint32_t PrefGetValue(uint32_t pref) { return g_sharedFake.prefs.count(pref) ? g_sharedFake.prefs[pref] : 0; }
bool     MissionCliIsGameMaster() { return g_sharedFake.gameMaster; }
void     MissionCliSetTextLanguage(uint32_t language) { Note("MissionCliSetTextLanguage " + std::to_string(language)); }
void     MissionCliSetAudioLanguage(uint32_t language) { Note("MissionCliSetAudioLanguage " + std::to_string(language)); }
// The type follows from the mission number alone: mission 10 gives 3.
uint32_t MissionCliGetGameType(uint32_t mission, uint32_t) { return mission % 7; }
uint32_t DownloadRequestFiles(uint32_t count, const uint32_t* ids, uint32_t flags) {
    // Just the first id is noted, or 0 for an empty list, whose ids are then not read.
    Note("DownloadRequestFiles " + std::to_string(count ? ids[0] : 0) + " " + std::to_string(flags));
    return 0;
}

void UiSharedTest::SetUp() {
    FrameTest::SetUp();
    m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(m_context);
    // One bit per string, 25000 bytes in all. Being static, the table stays valid after SetUp
    // returns.
    static uint8_t bits[200000 / 8] = {};
    TextSetStringCount(200000, bits);
    g_sharedFake = UiSharedFake{};
    UiLanguageResetForTest();
    DistrictCountsStartForTest(FakeNow);
    TextSetLanguage(0);
}

void UiSharedTest::TearDown() {
    DistrictCountsStartForTest(nullptr);
    TextSetLanguage(0);
    TextRecycleBuffers();
    FrameTest::TearDown();
    // The context is detached before it is destroyed, so the current context does not point at
    // freed memory.
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

// Icons: the composites' loads give nothing here.
HGrTexture CompositeLoadItemUiTexture(uint32_t) { return nullptr; }
HGrTexture CompositeLoadPvpItemUiTexture(const uint32_t*, uint32_t) { return nullptr; }
HGrTexture CompositeLoadUnlockUiTexture(const uint32_t*) { return nullptr; }
