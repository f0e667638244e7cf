// The device window: messages to the input queue and the close request.
#include "engine/gr/dx9/DxWindow.h"

#include "base/os/win32/OsInput.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

void DrainInput() {
    OsInputMsg msg;
    while (OsInputRead(&msg)) {
    }
}

// Pumps until WM_QUIT (true) or until nothing is waiting (false).
bool PumpUntilQuit() {
    uint32_t quit = 0;
    while (OsInputPumpOne(&quit))
        if (quit)
            return true;
    return false;
}

TEST(DxWindow, MessagesReachTheInputQueue) {
    HWND window = (HWND)DxWindowCreate(L"Render", 320, 240, 0);
    ASSERT_NE(nullptr, window);
    // Found by its class name alone (other programs on the test desktop may
    // have windows of the same class).
    HWND found = nullptr;
    do
        found = FindWindowExA(nullptr, found, DX_WINDOW_CLASS, nullptr);
    while (found && found != window);
    EXPECT_EQ(window, found) << "found by its class name alone";
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(320, client.right);
    EXPECT_EQ(240, client.bottom);
    DrainInput();

    // The pump translates the key message, which adds its character.
    PostMessageA(window, WM_KEYDOWN, 'S', (LPARAM)(1 | (0x1F << 16)));
    EXPECT_FALSE(PumpUntilQuit());
    PostMessageA(window, OS_MSG_APP1, 0, 0);
    EXPECT_FALSE(PumpUntilQuit());
    OsInputMsg msg;
    ASSERT_TRUE(OsInputRead(&msg));
    EXPECT_EQ(OS_INPUT_KEY_DOWN, msg.type);
    EXPECT_EQ(83u, msg.value3);
    ASSERT_TRUE(OsInputRead(&msg));
    EXPECT_EQ(OS_INPUT_CHAR, msg.type);
    EXPECT_EQ((uint32_t)'s', msg.value3);
    ASSERT_TRUE(OsInputRead(&msg));
    EXPECT_EQ(OS_INPUT_APP1, msg.type);
    EXPECT_FALSE(OsInputRead(&msg));

    DxWindowDestroy(window);
    EXPECT_TRUE(PumpUntilQuit()) << "destroying the window posts WM_QUIT";
    DrainInput();
}

TEST(DxWindow, CloseRequestEndsInQuitOnceReadOrAfterPresentedFrames) {
    HWND window = (HWND)DxWindowCreate(L"Render", 320, 240, 0);
    ASSERT_NE(nullptr, window);
    DrainInput();
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(PumpUntilQuit());
    EXPECT_TRUE(IsWindow(window)) << "the close waits for the game";
    DrainInput();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(PumpUntilQuit());

    window = (HWND)DxWindowCreate(L"Render", 320, 240, 0);
    ASSERT_NE(nullptr, window);
    DrainInput();
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (int frame = 0; frame < 3; ++frame)
        DxWindowFramePresented(window);
    EXPECT_FALSE(IsWindow(window)) << "nobody read the close request";
    EXPECT_TRUE(PumpUntilQuit());
    DrainInput();
}

}  // namespace
