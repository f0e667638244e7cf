// The fixture of the texture loader tests: the scratch archive, a device
// whose frames drive the loaders, the log read line by line, a scratch
// folder per test, and the check that no cache entry is left.
#pragma once
#include "GrImageFixtures.h"
#include "GrTestDdi.h"
#include "GrTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GrLoadFixture : public testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        GrTestSetUp();
        device = GrDeviceCreate(0, 0, nullptr);
        startFiles = IGrTextureFileCount();
        log = LogQueueOpen(0);
        dir = grfix::Wide(TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name())) + L"\\";
    }
    void TearDown() override {
        LogQueueClose(log);
        HandleClose(device);
        EXPECT_EQ(startFiles, IGrTextureFileCount()) << "no cache entry left";
    }
    std::vector<std::wstring> Log() { return grfix::ReadLog(log); }
    void Frames(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            GrDeviceEndFrame(device);
    }
    // Frames, one a millisecond, until the data is ready: its read ends in
    // its own time, later on a loaded machine.
    bool FramesUntilReady(CIGrTexture2dData* data) {
        return data->m_ready || TestWaitFor([&] {
                   GrDeviceEndFrame(device);
                   return data->m_ready;
               });
    }

    HGrDevice    device = nullptr;
    uint32_t     startFiles = 0;
    LogQueue*    log = nullptr;
    std::wstring dir;
};
