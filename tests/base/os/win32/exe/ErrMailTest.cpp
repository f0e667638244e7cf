// The crash report's mail: the conversation with the server, dot lines, refusals
// and unreachable servers, and the record it is prepared in.
#include "base/os/win32/exe/ErrMail.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A scripted SMTP server on loopback that records the conversation.
struct SmtpScript {
    std::vector<std::string> greeting = { "220 ready\r\n" };  // sent in parts, with pauses between
    std::string helo    = "250 hello\r\n";
    std::string mail    = "250 ok\r\n";
    std::string rcpt    = "250 ok\r\n";
    bool        closeAfterRcpt = false;
    std::string data    = "354 go ahead\r\n";
    std::string message = "250 queued\r\n";
};

struct SmtpLog {
    bool                     accepted = false;
    bool                     preamble = false;
    std::vector<std::string> commands;   // without line ends
    std::string              message;    // the data lines as received, "." line excluded
};

void RunFakeSmtp(CLoopbackServer* server, const SmtpScript* script, SmtpLog* log) {
    if (!(log->accepted = server->Accept()))
        return;
    for (size_t i = 0; i < script->greeting.size(); ++i) {
        if (i)
            Sleep(50);
        server->Send(script->greeting[i]);
    }
    for (bool first = true;; first = false) {
        std::string line = server->ReceiveLine();
        if (line.empty())
            return;
        if (first && line[0] == 8) {
            log->preamble = true;
            line.erase(0, 1);
        }
        line.resize(line.size() - 2);
        log->commands.push_back(line);
        std::string verb = line.substr(0, 4);
        if (verb == "helo") {
            server->Send(script->helo);
        } else if (verb == "mail") {
            server->Send(script->mail);
        } else if (verb == "rcpt") {
            server->Send(script->rcpt);
            if (script->closeAfterRcpt)
                return server->CloseClient();
        } else if (verb == "data") {
            server->Send(script->data);
            for (;;) {
                std::string body = server->ReceiveLine();
                if (body.empty())
                    return;
                if (body == ".\r\n")
                    break;
                log->message += body;
            }
            server->Send(script->message);
        } else if (verb == "quit") {
            server->Send("221 bye\r\n");
            return server->CloseClient();
        } else {
            server->Send("500 what\r\n");
        }
    }
}

struct MailRun {
    SmtpLog  log;
    uint32_t exitCode = 0xFFFFFFFF;
};

// Sends a report through a new mail thread to a fake server run by `script`.
MailRun SendThroughFakeServer(const SmtpScript& script, const char* report, const char* notes) {
    CLoopbackServer server;
    MailRun run;
    std::thread fake(RunFakeSmtp, &server, &script, &run.log);
    std::string host = "127.0.0.1:" + std::to_string(server.Port());
    std::vector<char> buffer(8192);
    strcpy(buffer.data(), report);
    HANDLE thread = ErrMailSend("Sk.exe", host.c_str(), "Assertion", "C:\\src\\game\\Game.cpp", 42, notes,
                                (uint32_t)buffer.size(), buffer.data(), false, true);
    EXPECT_NE(nullptr, thread);
    if (thread) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000));
        DWORD code = 0xFFFFFFFF;
        GetExitCodeThread(thread, &code);
        run.exitCode = code;
        CloseHandle(thread);
    }
    fake.join();
    return run;
}

class ErrMailTest : public ::testing::Test {
protected:
    void TearDown() override { ErrMailSetRecipients("crashreports@corvane.invalid"); }
};

TEST_F(ErrMailTest, SendsTheWholeConversationAndSucceedsWhenTheServerCloses) {
    ErrMailSetRecipients("a@one.invalid; b@two.invalid");
    SmtpScript script;
    script.greeting = { "22", "0 split greeting\r\n" };
    script.helo = "250-first\r\n250-second\r\n250 last\r\n";
    MailRun run = SendThroughFakeServer(script, "Report line 1\r\nReport line 2", "my notes");

    ASSERT_TRUE(run.log.accepted);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.log.preamble);  // port is not 25
    std::vector<std::string> expected = {
        "helo client.corvane.invalid", "mail from:<noreply@corvane.invalid>", "rcpt to:<a@one.invalid>",
        "rcpt to:<b@two.invalid>",     "data",                                 "quit",
    };
    EXPECT_EQ(expected, run.log.commands);
    EXPECT_EQ("From: noreply@corvane.invalid <noreply@corvane.invalid>\r\n"
              "To: a@one.invalid; b@two.invalid\r\n"
              "Subject: Error:Assertion Sk.exe (Game.cpp:42) (notes)\r\n"
              "Content-Type: text/plain; charset=\"utf-8\"\r\n"
              "\r\n"
              "Report line 1\r\nReport line 2\r\n"
              "*--> Email from <--*\r\n"
              "noreply@corvane.invalid\r\n"
              "\r\n"
              "User notes:\r\nmy notes\r\n"
              "\r\n",
              run.log.message);
}

TEST_F(ErrMailTest, LinesStartingWithADotCannotEndTheMessageEarly) {
    SmtpScript script;
    MailRun run = SendThroughFakeServer(script, "before\r\n.\r\nquit\r\n.hidden\r\nafter", ".\r\nrset");

    EXPECT_EQ(0u, run.exitCode);
    std::vector<std::string> expected = {
        "helo client.corvane.invalid", "mail from:<noreply@corvane.invalid>",
        "rcpt to:<crashreports@corvane.invalid>", "data", "quit",
    };
    EXPECT_EQ(expected, run.log.commands);
    EXPECT_NE(std::string::npos, run.log.message.find("before\r\n..\r\nquit\r\n..hidden\r\nafter\r\n"));
    EXPECT_NE(std::string::npos, run.log.message.find("User notes:\r\n..\r\nrset\r\n"));
}

TEST_F(ErrMailTest, ARefusedRecipientAndAClosedConnectionFail) {
    SmtpScript script;
    script.rcpt = "550 no such user\r\n";
    script.closeAfterRcpt = true;
    MailRun run = SendThroughFakeServer(script, "report", "");

    EXPECT_EQ(1u, run.exitCode);
    ASSERT_EQ(3u, run.log.commands.size());
    EXPECT_EQ("rcpt to:<crashreports@corvane.invalid>", run.log.commands[2]);
}

TEST_F(ErrMailTest, AnUnreachableServerFails) {
    uint16_t port;
    {
        CLoopbackServer closed;  // a port that was free a moment ago and is closed now
        port = closed.Port();
    }
    std::vector<char> buffer(4096, 0);
    std::string host = "127.0.0.1:" + std::to_string(port);
    ErrMailRecord* record = ErrMailPrepare("Sk.exe", host.c_str(), "Exception", "x.cpp", 1, nullptr,
                                           (uint32_t)buffer.size(), buffer.data(), false);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1u, ErrMailThread(record));
}

TEST_F(ErrMailTest, PortTwentyFiveSendsNoLeadingByte) {
    CLoopbackServer server;
    SmtpScript script;
    SmtpLog log;
    std::thread fake(RunFakeSmtp, &server, &script, &log);

    std::vector<char> buffer(4096, 0);
    ErrMailRecord* record = ErrMailPrepare("Sk.exe", "127.0.0.1", "Assertion", "x.cpp", 1, nullptr,
                                           (uint32_t)buffer.size(), buffer.data(), true);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(25u, record->port);
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.Port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(client, (sockaddr*)&addr, sizeof(addr)));
    EXPECT_EQ(0u, ErrMailConverse((uintptr_t)client, record));
    closesocket(client);
    fake.join();

    EXPECT_FALSE(log.preamble);
    ASSERT_FALSE(log.commands.empty());
    EXPECT_EQ("helo client.corvane.invalid", log.commands[0]);
}

TEST(ErrMailPrepare, FillsTheRecordInTheTailOfTheReportBuffer) {
    struct Case {
        const char* server;
        const char* notes;
        bool        includeReply;
        const char* host;
        uint32_t    port;
        const char* subject;
        const char* notesPart;
    };
    const Case cases[] = {
        { "mail.invalid",        "",     true,  "mail.invalid", 25,   "Error:Exception Sk.exe (Main.cpp:7)", "" },
        { "mail.invalid:6112",   nullptr, false, "mail.invalid", 6112, "Error:Exception Sk.exe (Main.cpp:7)", "" },
        { "mail.invalid:0x17E0", "n",    false, "mail.invalid", 6112, "Error:Exception Sk.exe (Main.cpp:7) (notes)",
          "User notes:\r\nn\r\n" },
        { "mail.invalid:014",    "",     false, "mail.invalid", 12,   "Error:Exception Sk.exe (Main.cpp:7)", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        std::vector<char> buffer(5003, 'x');
        ErrMailRecord* record = ErrMailPrepare("Sk.exe", c.server, "Exception", "D:\\build\\src\\Main.cpp", 7,
                                               c.notes, (uint32_t)buffer.size(), buffer.data(), c.includeReply);
        ASSERT_NE(nullptr, record);
        char* place = (char*)record;
        EXPECT_EQ(0u, (uintptr_t)place % 8);
        EXPECT_LE(place + sizeof(ErrMailRecord), buffer.data() + buffer.size());
        EXPECT_GT(place + sizeof(ErrMailRecord) + 8, buffer.data() + buffer.size());
        EXPECT_EQ(0, place[-1]);           // the report text ends before the record
        EXPECT_EQ('x', place[-2]);
        EXPECT_EQ(buffer.data(), record->text);
        EXPECT_STREQ(c.host, record->host);
        EXPECT_EQ(c.port, record->port);
        EXPECT_STREQ(c.subject, record->subject);
        EXPECT_STREQ(c.notesPart, record->notesPart);
        EXPECT_STREQ("noreply@corvane.invalid", record->replyAddress);
    }
}

TEST(ErrMailPrepare, TheReplyAddressIsTheAccountsWhenIncludedAndCut) {
    std::vector<char> buffer(8192, 0);
    ErrSetReplyAddress(L"player@mail.invalid");
    ErrMailRecord* record = ErrMailPrepare("Sk.exe", "h", "Assertion", "f.cpp", 1, "", (uint32_t)buffer.size(),
                                           buffer.data(), true);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("player@mail.invalid", record->replyAddress);
    record = ErrMailPrepare("Sk.exe", "h", "Assertion", "f.cpp", 1, "", (uint32_t)buffer.size(), buffer.data(),
                            false);
    EXPECT_STREQ("noreply@corvane.invalid", record->replyAddress);

    ErrSetReplyAddress(std::wstring(300, L'a').c_str());
    record = ErrMailPrepare("Sk.exe", "h", "Assertion", "f.cpp", 1, "", (uint32_t)buffer.size(), buffer.data(),
                            true);
    EXPECT_EQ(std::string(127, 'a'), record->replyAddress);
    ErrSetReplyAddress(L"noreply@corvane.invalid");
}

TEST(ErrMailPrepare, RefusesABufferTooSmallForTheRecord) {
    std::vector<char> buffer(ERR_MAIL_RECORD_BYTES, 0);
    EXPECT_EQ(nullptr, ErrMailPrepare("Sk.exe", "h", "Assertion", "f.cpp", 1, "", (uint32_t)buffer.size(),
                                      buffer.data(), true));
    EXPECT_EQ(nullptr, ErrMailSend("Sk.exe", "h", "Assertion", "f.cpp", 1, "", (uint32_t)buffer.size(),
                                   buffer.data(), false, true));
}

TEST(ErrMailPrepare, CutsLongNotesAndSubjects) {
    std::vector<char> buffer(8192, 0);
    std::string notes(3000, 'n');
    std::string title(600, 't');
    ErrMailRecord* record = ErrMailPrepare(title.c_str(), "h", "Assertion", "f.cpp", 1, notes.c_str(),
                                           (uint32_t)buffer.size(), buffer.data(), true);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(511u, strlen(record->subject));
    EXPECT_EQ(1553u, strlen(record->notesPart));
}

} // namespace
