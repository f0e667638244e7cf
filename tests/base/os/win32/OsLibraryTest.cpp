// Guarded calls: a fault inside comes back as false (nested guards unwind to
// the innermost), and libraries load from the program's or the system folder
// only.
#include "base/os/win32/OsLibrary.h"

#include <gtest/gtest.h>

namespace {

int s_reached;

void Fault(void*) {
    ++s_reached;
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    ++s_reached;
}

void Fine(void* arg) { *(int*)arg += 1; }

void Nested(void* arg) {
    *(bool*)arg = OsCallGuarded(Fault, nullptr);
    ++s_reached;
}

TEST(OsCallGuarded, FaultsReturnFalseAndTheProgramGoesOn) {
    int calls = 0;
    EXPECT_TRUE(OsCallGuarded(Fine, &calls));
    EXPECT_EQ(1, calls);
    s_reached = 0;
    EXPECT_FALSE(OsCallGuarded(Fault, nullptr));
    EXPECT_EQ(1, s_reached);
    bool inner = true;
    s_reached = 0;
    EXPECT_TRUE(OsCallGuarded(Nested, &inner));
    EXPECT_FALSE(inner);
    EXPECT_EQ(2, s_reached);
    // Guarded calls go on working after a fault.
    EXPECT_TRUE(OsCallGuarded(Fine, &calls));
    EXPECT_EQ(2, calls);
}

TEST(OsLibraryLoadBesideOrSystem, SystemLibrariesOnlyByFileName) {
    void* module = OsLibraryLoadBesideOrSystem(L"dsound.dll");
    EXPECT_NE(nullptr, module);
    EXPECT_NE(nullptr, OsLibraryGetProc(module, "DirectSoundCreate8"));
    OsLibraryFree(module);
    EXPECT_EQ(nullptr, OsLibraryLoadBesideOrSystem(L"no-such-library-here.dll"));
}

}  // namespace
