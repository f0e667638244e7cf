// The crash report dialog: its details, sending, cancelling and the countdown.
#include "base/os/win32/exe/errdump/ErrReport.h"

#include "base/os/Err.h"
#include "LoopbackServer.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char TITLE[] = "DialogUnderTest";

// The error dialog on a thread of its own, driven from the test thread.
class ErrDialogTest : public testing::Test {
protected:
    void Show(const char* server, uint32_t timeoutMs) {
        ErrDialogSetMailServer(server, timeoutMs);
        m_text.assign(ERR_REPORT_CAPACITY + 1, 0);
        strcpy(&m_text[0], "*--> Crash <--*\r\nAssertion: x\r\nfile.cpp(1)\r\n");
        m_result = std::async(std::launch::async, [this] {
            return ErrDialogShow(TITLE, "Assertion", "file.cpp", 1, ERR_REPORT_CAPACITY, &m_text[0]);
        });
        TestWaitFor([this] { return (m_dialog = FindWindowA("#32770", TITLE)) != nullptr; });
        ASSERT_NE(nullptr, m_dialog);
        // Shown once its set-up is done.
        ASSERT_TRUE(TestWaitFor([this] { return IsWindowVisible(m_dialog) != 0; }));
    }
    void TearDown() override {
        if (m_dialog && IsWindow(m_dialog))
            PostMessageA(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (m_result.valid())
            m_result.wait_for(TEST_WAIT);
        ErrDialogSetMailServer(nullptr, 0);
    }
    void Press(int id) { PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Visible(int id) { return IsWindowVisible(GetDlgItem(m_dialog, id)) != 0; }
    // Waits for the task-modal message box of the dialog's thread and answers it.
    std::string AnswerMessageBox() {
        std::string answered;
        TestWaitFor([&] {
            HWND box = nullptr;
            while ((box = FindWindowExA(nullptr, box, "#32770", TITLE)) != nullptr) {
                if (box == m_dialog)
                    continue;
                char text[256] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                answered = text;
                return true;
            }
            return false;
        });
        return answered;
    }
    std::string Caption(int id) {
        char caption[64] = {};
        GetDlgItemTextA(m_dialog, id, caption, sizeof(caption));
        return caption;
    }

    std::string               m_text;
    std::future<intptr_t>     m_result;
    HWND                      m_dialog = nullptr;
};

TEST_F(ErrDialogTest, DetailsEnlargeTheDialogOnceAndDisappear) {
    Show("127.0.0.1:1", 5000);
    RECT before, after;
    GetWindowRect(m_dialog, &before);
    EXPECT_FALSE(Visible(1003)) << "the report view starts hidden";
    EXPECT_TRUE(Visible(1006));
    Press(1006);
    EXPECT_TRUE(TestWaitFor([this] { return Visible(1003); }));
    GetWindowRect(m_dialog, &after);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_FALSE(Visible(1006));
    EXPECT_TRUE(Visible(1003));
    Press(IDCANCEL);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(TEST_WAIT));
    EXPECT_EQ(IDCANCEL, m_result.get());
}

// A mail server that takes one message and says goodbye.
void ServeOneMail(CLoopbackServer* server) {
    if (!server->Accept())
        return;
    server->Send("220 ready\r\n");
    for (;;) {
        std::string line = server->ReceiveLine();
        if (line.empty())
            return;
        std::string verb = line.substr(line[0] == 8 ? 1 : 0, 4);
        if (verb == "data") {
            server->Send("354 go ahead\r\n");
            for (std::string body; (body = server->ReceiveLine()) != ".\r\n";)
                if (body.empty())
                    return;
            server->Send("250 queued\r\n");
        } else if (verb == "quit") {
            server->Send("221 bye\r\n");
            return server->CloseClient();
        } else {
            server->Send("250 ok\r\n");
        }
    }
}

TEST_F(ErrDialogTest, SuccessfulSendShowsItsTextAndClosesTheDialog) {
    CLoopbackServer server;
    std::thread fake(ServeOneMail, &server);
    std::string address = "127.0.0.1:" + std::to_string(server.Port());
    Show(address.c_str(), 15000);
    Press(IDOK);
    EXPECT_EQ(ErrGetDialogText(6), AnswerMessageBox());
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(TEST_WAIT));
    EXPECT_EQ(IDOK, m_result.get());
    fake.join();
}

TEST_F(ErrDialogTest, FailedSendShowsItsTextAndKeepsTheDialogWithoutItsButtons) {
    Show("127.0.0.1:1", 5000);   // nothing listens there
    Press(IDOK);
    std::string text = AnswerMessageBox();
    EXPECT_EQ(ErrGetDialogText(7), text);
    EXPECT_TRUE(TestWaitFor([this] { return !Visible(IDOK) && !Visible(IDCANCEL) && !Visible(1005); }));
    EXPECT_TRUE(IsWindow(m_dialog)) << "the dialog stays open";
    EXPECT_NE(std::future_status::ready, m_result.wait_for(0ms));
}

// A server that never answers (nor accepts): a send to it runs until
// cancelled or timed out.
class SilentServer {
public:
    const char* Address() {
        m_address = "127.0.0.1:" + std::to_string(m_server.Port());
        return m_address.c_str();
    }

private:
    CLoopbackServer m_server;
    std::string     m_address;
};

TEST_F(ErrDialogTest, PressingSendAgainWhileSendingCancels) {
    SilentServer server;
    Show(server.Address(), 30000);
    Press(IDOK);
    EXPECT_TRUE(TestWaitFor([this] { return Caption(IDOK).compare(0, 12, "Cancel send:") == 0; })) << Caption(IDOK);
    EXPECT_FALSE(Visible(IDCANCEL));
    Press(IDOK);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(TEST_WAIT));
}

// A translated countdown is text with one number put in, whatever else it holds.
TEST(ErrDialogCountdown, OnlyTheFirstNumberIsSubstituted) {
    struct Case {
        const char* format;
        uint32_t    seconds;
        const char* expect;
    } cases[] = {
        {"Cancel send:%u", 12, "Cancel send:12"},
        {"%s%s%n wait %u", 3, "%s%s%n wait 3"},
        {"%u of %u, 100%%", 7, "7 of %u, 100%"},
        {"no number", 5, "no number"},
        {"trailing %", 5, "trailing %"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        ErrFormatCountdown(out, sizeof(out), c.format, c.seconds);
        EXPECT_STREQ(c.expect, out) << c.format;
    }
    char small[6];
    ErrFormatCountdown(small, sizeof(small), "%u seconds", 4294967295u);
    EXPECT_STREQ("42949", small);
}

TEST_F(ErrDialogTest, CountdownWithAFormatInItsTextIsShownAsText) {
    const char* saved = ErrGetDialogText(8);
    ErrSetDialogText(8, "%s%s%s wait %u s");
    SilentServer server;
    Show(server.Address(), 30000);
    Press(IDOK);
    std::string caption;
    EXPECT_TRUE(TestWaitFor([&] { return (caption = Caption(IDOK)).compare(0, 12, "%s%s%s wait ") == 0; }))
        << caption;
    EXPECT_EQ(" s", caption.substr(caption.size() < 2 ? 0 : caption.size() - 2));
    Press(IDOK);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(TEST_WAIT));
    ErrSetDialogText(8, saved);
}

TEST_F(ErrDialogTest, CountdownRestsAtZeroAfterTheDeadline) {
    SilentServer server;
    Show(server.Address(), 1);
    Press(IDOK);
    EXPECT_EQ(ErrGetDialogText(7), AnswerMessageBox());
    EXPECT_EQ("Cancel send:0", Caption(IDOK));
}

}  // namespace
