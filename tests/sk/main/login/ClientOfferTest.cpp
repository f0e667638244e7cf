// The concise skill text offer end to end: Sk.exe at the development servers
// of a new account (--concise-offer) shows the offer after the login: its two
// answers and its texts, read back from the screen.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Anywhere in the window: the offer stands where its dialog class puts it.
Place Anywhere(const RECT& c) { return Place{0, 0, (int32_t)c.right, (int32_t)c.bottom}; }

}  // namespace

TEST(ClientOffer, ANewAccountIsOfferedTheConciseDescriptionsAfterItsLogin) {
    std::wstring sk, servers;
    if (!ProductBuilt(&sk, &servers))
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    CExpectedText fonts{OwnFolder() + L"Sk.dat"};
    ASSERT_TRUE(fonts.Ready()) << "the development archive's font";
    std::string                  port;
    std::unique_ptr<CDevServers> started = StartDevServers(servers, &port, L" --concise-offer");
    ASSERT_TRUE(started) << "the development servers did not start";

    PROCESS_INFORMATION pi;
    ASSERT_TRUE(StartProductCopy(sk, "client-offer", port, &pi));
    HWND window = (HWND)TestFindProductWindow(pi, 60000);
    EXPECT_NE(nullptr, window) << "the window never showed; " << TestProductLockHolder();
    if (window) {
        LogInToTheCharacterSelect(window, fonts);
        std::vector<double> mismatch;
        // Its two answers.
        EXPECT_TRUE(WaitForTexts(window, fonts,
                                 {{L"Use concise descriptions", Anywhere}, {L"Keep full descriptions", Anywhere}},
                                 60000, &mismatch))
            << "the offer differs by " << mismatch[0] << " and " << mismatch[1];
        // Its marked-up texts: the explanation and the example skill's two
        // descriptions (the full one, the concise one, and the title line
        // that ends both; the skill's bold name draws in another look).
        EXPECT_TRUE(WaitForTexts(window, fonts,
                                 {{L"Skill descriptions", Anywhere},
                                  {L"Strike for", Anywhere},
                                  {L"energy (", Anywhere},
                                  {L"Title rank)", Anywhere}},
                                 30000, &mismatch))
            << "the texts differ by " << mismatch[0] << ", " << mismatch[1] << ", " << mismatch[2] << " and "
            << mismatch[3];
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
}
