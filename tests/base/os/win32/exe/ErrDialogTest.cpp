#include "base/os/win32/exe/errdump/ErrReport.h"

#include "base/os/win32/exe/Err.h"
#include "LoopbackServer.h"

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
        for (int i = 0; i < 500 && !m_dialog; ++i) {
            m_dialog = FindWindowA("#32770", TITLE);
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_NE(nullptr, m_dialog);
        std::this_thread::sleep_for(100ms);
    }
    void TearDown() override {
        if (m_dialog && IsWindow(m_dialog))
            PostMessageA(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (m_result.valid())
            m_result.wait_for(5s);
        ErrDialogSetMailServer(nullptr, 0);
    }
    void Press(int id) { PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Visible(int id) { return IsWindowVisible(GetDlgItem(m_dialog, id)) != 0; }
    // Waits for the task-modal message box of the dialog's thread and answers it.
    std::string AnswerMessageBox() {
        for (int i = 0; i < 500; ++i) {
            HWND box = nullptr;
            while ((box = FindWindowExA(nullptr, box, "#32770", TITLE)) != nullptr) {
                if (box == m_dialog)
                    continue;
                char text[256] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return text;
            }
            std::this_thread::sleep_for(10ms);
        }
        return "";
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
    for (int i = 0; i < 500 && !Visible(1003); ++i)
        std::this_thread::sleep_for(10ms);
    GetWindowRect(m_dialog, &after);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_FALSE(Visible(1006));
    EXPECT_TRUE(Visible(1003));
    Press(IDCANCEL);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(5s));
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
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(5s));
    EXPECT_EQ(IDOK, m_result.get());
    fake.join();
}

TEST_F(ErrDialogTest, FailedSendShowsItsTextAndKeepsTheDialogWithoutItsButtons) {
    Show("127.0.0.1:1", 5000);   // nothing listens there
    Press(IDOK);
    std::string text = AnswerMessageBox();
    EXPECT_EQ(ErrGetDialogText(7), text);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(IsWindow(m_dialog)) << "the dialog stays open";
    EXPECT_FALSE(Visible(IDOK));
    EXPECT_FALSE(Visible(IDCANCEL));
    EXPECT_FALSE(Visible(1005));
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
    std::this_thread::sleep_for(300ms);
    char caption[64] = {};
    GetDlgItemTextA(m_dialog, IDOK, caption, sizeof(caption));
    EXPECT_EQ(0, strncmp(caption, "Cancel send:", 12)) << caption;
    EXPECT_FALSE(Visible(IDCANCEL));
    Press(IDOK);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(5s));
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
    char caption[64] = {};
    bool shown = false;
    for (int i = 0; i < 500 && !shown; ++i) {
        GetDlgItemTextA(m_dialog, IDOK, caption, sizeof(caption));
        shown = !strncmp(caption, "%s%s%s wait ", 12);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(shown) << caption;
    EXPECT_STREQ(" s", caption + strlen(caption) - 2);
    Press(IDOK);
    ASSERT_EQ(std::future_status::ready, m_result.wait_for(5s));
    ErrSetDialogText(8, saved);
}

TEST_F(ErrDialogTest, CountdownRestsAtZeroAfterTheDeadline) {
    SilentServer server;
    Show(server.Address(), 1);
    Press(IDOK);
    EXPECT_EQ(ErrGetDialogText(7), AnswerMessageBox());
    char caption[64] = {};
    GetDlgItemTextA(m_dialog, IDOK, caption, sizeof(caption));
    EXPECT_STREQ("Cancel send:0", caption);
}

}  // namespace
