// What the shared interface services ask of the rest of the client, faked:
// the interface state, territory and region, game-master flag, the login
// server's requests and downloads.
#pragma once
#include "../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct UiSharedFake {
    uint32_t state       = 2;   // UiGetState
    int32_t  territory   = 0;   // InstallGetTerritory
    uint32_t region      = 0;   // GcApiGetAccountRegion
    bool     gameMaster  = false;
    uint32_t now         = 1000;  // the district counts' clock
    std::map<uint32_t, uint32_t> prefs;  // PrefSetValue
    std::vector<std::string> calls;  // "GcApiSetLanguage 3", "GcApiDistrictCounts 4 12 1", "GrTextureAdjustColor 0.25", ...
};
extern UiSharedFake g_sharedFake;

// The calls noted since the last take.
std::vector<std::string> SharedTakeCalls();

class UiSharedTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    PropContext* m_context = nullptr;
};
