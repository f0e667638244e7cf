// The recording device layer and stand-in model of the graphics tests
// (GrTestDdi.h).
#include "GrTestDdi.h"

#include "base/os/Mem.h"
#include "base/rtl/Prop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

void* const GrTestDdi::WINDOW = (void*)(uintptr_t)0x5150;
static GrTestDdi* s_current;

GrTestDdi::GrTestDdi() : m_previous(s_current) {
    s_current = this;
    IGrDeviceSetDx9Process(Process);
}

GrTestDdi::~GrTestDdi() {
    s_current = m_previous;
    IGrDeviceSetDx9Process(m_previous ? Process : IDxDdiProcess);
}

GrTestDdi* GrTestDdi::Current() {
    return s_current;
}

std::vector<uint32_t> GrTestDdi::Types() const {
    std::vector<uint32_t> types;
    for (const GrTestCmd& c : cmds)
        types.push_back(c.Type());
    return types;
}

uint32_t GrTestDdi::Process(uint32_t deviceId, uint32_t bytes, const void* buffer) {
    GrTestDdi* ddi = s_current;
    uint32_t   thread = GetCurrentThreadId();
    if (!ddi->m_threadId)
        ddi->m_threadId = thread;
    EXPECT_EQ(ddi->m_threadId, thread) << "buffers from two threads";
    uint32_t       result = ddi->answer;
    uint32_t       index = ddi->buffers++;
    const uint8_t* p = (const uint8_t*)buffer;
    for (uint32_t offset = 0; offset < bytes;) {
        const DdiCmd* cmd = (const DdiCmd*)(p + offset);
        EXPECT_GE(cmd->bytes, sizeof(DdiCmd));
        EXPECT_LE(offset + cmd->bytes, bytes);
        // The expectations above do not stop the loop. Without this break a size of 0 would repeat
        // forever, and an oversized one would be copied from past the buffer's end.
        if (cmd->bytes < sizeof(DdiCmd) || offset + cmd->bytes > bytes)
            break;
        ddi->cmds.push_back(GrTestCmd{deviceId, index, std::vector<uint8_t>(p + offset, p + offset + cmd->bytes)});
        switch (cmd->type) {
        case DDI_CMD_CREATE_DEVICE:
            ddi->table = *((const DdiCmdCreateDevice*)cmd)->callbacks;
            ddi->haveTable = true;
            break;
        case DDI_CMD_GET_WINDOW:
            *((const DdiCmdGetWindow*)cmd)->window = WINDOW;
            break;
        case DDI_CMD_ADAPTER_INFO: {
            const DdiCmdAdapterInfo* info = (const DdiCmdAdapterInfo*)cmd;
            if (info->caps)
                *info->caps = ddi->caps;
            if (info->videoMemory)
                *info->videoMemory = 64u << 20;
            // Four letters and the terminator make five characters, hence the test for more than
            // 4.
            if (info->name && info->nameChars > 4)
                memcpy(info->name, L"Fake", 5 * sizeof(wchar_t));
            result = ddi->adapterAnswer;
            break;
        }
        case DDI_CMD_DISPLAY_MODE: {
            const DdiCmdDisplayMode* mode = (const DdiCmdDisplayMode*)cmd;
            *mode->width = 640 + mode->mode;
            *mode->height = 480;
            *mode->colorBits = 32;
            *mode->refreshRate = 60;
            break;
        }
        }
        // Comes after the switch, so failAnswer wins over adapterAnswer for the same command; an
        // adapter query later in the buffer sets the result again.
        if (cmd->type == ddi->failType)
            result = ddi->failAnswer;
        // Runs last, so the hook finds the answers already written and may overwrite them.
        if (ddi->onCommand)
            ddi->onCommand(cmd, deviceId);
        offset += cmd->bytes;
    }
    return result;
}

void GrTestScene::Open() {
    GrTestSetUp();
    device = GrDeviceCreate(0, 0, nullptr);
    // Sends what creation has queued, so that Clear drops it and a test starts with an empty cmds.
    GrDeviceFlush(device);
    ddi.Clear();
}

void GrTestScene::Close() {
    for (HGrModel h : models)
        HandleClose(h);
    models.clear();
    HandleClose(device);
}

void GrTestSetUp() {
    static bool s_interactive;
    if (!s_interactive) {
        PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
        s_interactive = true;
    }
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransformLoadIdentity(t);
}

HGrTexture GrTestTexture(uint32_t color) {
    const uint32_t dims[2] = {4, 4};
    ImgBits        bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1, nullptr);
    for (uint32_t i = 0; i < 16; ++i)
        ((uint32_t*)bits[0])[i] = color;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
    // The texture was created without the ownership flag, so the bits are still this function's to
    // free.
    MemFree(bits);
    return texture;
}
