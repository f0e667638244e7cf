// The start-up's territory repair: the stored preference reaches the
// installation's registry folder of the test prefix. The folder is one of
// this process's own (its product name), so the product's folder and other
// test programs' are never touched.
#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "base/os/win32/OsReg.h"
#include "base/os/win32/install/Install.h"
#include "sk/main/MainPrivate.h"
#include "sk/pref/Pref.h"

#include <windows.h>
#include <string>

namespace {

const std::wstring& Product() {
    static const std::wstring name = L"SkTerritoryTest" + std::to_wstring(GetCurrentProcessId());
    return name;
}
std::wstring Folder() { return L"Software\\Corvane\\" + Product(); }

void UseOwnFolder() {
    static bool done;
    if (done)
        return;
    done = true;
    InstallTestSetProductName(Product().c_str());
    const char*   texts[INSTALL_STRINGS] = {};
    const uint8_t appId[16]              = {};
    InstallInitialize(texts, appId);
}

void RemoveFolder() {
    OsRegKey parent = OsRegOpenKey(OsRegRootCurrentUser(), L"Software\\Corvane", OS_REG_ALL);
    OsRegDeleteKey(parent, Product().c_str());
    OsRegCloseKey(parent);
}

}  // namespace

TEST(PrefTerritory, StartUpWritesTheStoredTerritoryOnlyWhereItIsMissingOrOutOfRange) {
    PrefTestReset();
    UseOwnFolder();
    const uint32_t kept = PrefGetValue(PREF_VALUE_TERRITORY);
    const int32_t  NONE = -1;
    struct Case {
        bool     installed;
        int32_t  before;  // NONE: no value
        uint32_t stored;  // the preference
        int32_t  after;
    } const cases[] = {
        {true, NONE, 5, 5},   {true, 7, 4, 4},      {true, -2, 3, 3},    // missing, too large, negative
        {true, 6, 2, 6},      {true, 0, 2, 0},                           // the range's ends stay
        {false, NONE, 5, NONE},                                         // not installed: nothing written
    };
    for (const Case& c : cases) {
        RemoveFolder();
        OsRegKey key = OsRegCreateKey(OsRegRootCurrentUser(), Folder().c_str(), OS_REG_ALL);
        ASSERT_NE(nullptr, key);
        if (c.installed)
            OsRegSetString(key, L"Path", L"C:\\Games\\Skarnhold\\Sk.exe");
        if (c.before != NONE)
            OsRegSetDword(key, L"Territory", (uint32_t)c.before);
        OsRegCloseKey(key);
        PrefSetValue(PREF_VALUE_TERRITORY, c.stored);
        ASSERT_EQ(c.stored, PrefGetValue(PREF_VALUE_TERRITORY));

        MainFixTerritory();
        EXPECT_EQ(c.after, InstallGetTerritory()) << c.installed << " " << c.before << " " << c.stored;
    }
    RemoveFolder();
    PrefSetValue(PREF_VALUE_TERRITORY, kept);
}
