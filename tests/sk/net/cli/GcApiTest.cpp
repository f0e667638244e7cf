// The network client against fake login and game servers on loopback: the
// session start, the login with a token, the character requests, joining a
// game with its control messages and leaving, connect retries, id wrap and
// the server's text file, portal logins through the stand-in library, the
// store's requests, and the development servers' program of `make run`
// (a second copy of it takes the next game server address).
// Results are compared byte by byte.
#include "GcTestServer.h"
#include "GcTestStore.h"
#include "TestDevServers.h"
#include "portal/PortalStandIn.h"
#include "tests/net/gamelib/RsaOaepTestKey.h"

#include "base/compress/Cmp.h"
#include "base/rtl/Crc.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "base/os/win32/exe/ExeSys.h"
#include "engine/agent/Agent.h"
#include "engine/event/EventPrivate.h"
#include "base/crypt/Crypt.h"
#include "base/os/win32/install/Install.h"
#include "sk/net/cli/GcPortalApi.h"
#include "sk/net/cli/GcPortal.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

const uint8_t* const USER_ID = PORTAL_STANDIN_USER_ID;
const uint8_t* const TOKEN = PORTAL_STANDIN_TOKEN;
const uint8_t* const ACCOUNT_ID = GC_TEST_ACCOUNT_ID;
const uint8_t* const DISTRICT_ID = GC_TEST_DISTRICT_ID;
const uint8_t* const EXTRA = GC_TEST_EXTRA;
const uint64_t CONTENT_MASK = GC_TEST_CONTENT_MASK;
const uint64_t UNLOCK_MASK = GC_TEST_UNLOCK_MASK;

// Copies exactly n bytes, zeros included, so that records and payloads compare by both length and
// content. The length has to be given even for literals: "\x07\0\0\0" with 4 takes all four bytes,
// while a plain conversion to std::string would stop after the first.
std::string Bytes(const void* p, size_t n) {
    return std::string((const char*)p, n);
}

// Counts log lines that contain a text.
std::atomic<uint32_t> s_authRetries{ 0 }, s_gameRetries{ 0 };
// The sink is registered as a plain function, so its counts are globals, and atomics let the test
// read them whichever thread logs. Nothing here resets them; the test sets both to 0 just before
// it registers the sink.
void CountRetries(uint32_t, const wchar_t* text) {
    if (wcsstr(text, L"Retrying auth server connection"))
        ++s_authRetries;
    if (wcsstr(text, L"Retrying game server connection"))
        ++s_gameRetries;
}

// Gives a test its own archive and temporary folder. gtest knows the current test only while one
// runs, so a fixture's constructor may call this but a static initializer may not. The suite's
// name is left out: two tests of the same name in different suites would get the same result.
std::string TestName() {
    return std::string("Gc") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Holds the fake login server and the client's game thread. A test usually calls Start, Connect
// and then LogIn; each step takes the messages and events that belong to it, so that the next
// Expect or WaitEvent begins at a known point. The client's calls are made on the game thread
// through Run or Get, except for the choice of login server, which is made before that thread
// exists.
class GcApiTest : public ::testing::Test {
protected:
    GcApiTest() : m_archive(TestName().c_str()) {}

    // A fatal failure in SetUp keeps gtest from running the test body, which without a bound
    // server would only run from one timeout into the next.
    void SetUp() override { ASSERT_TRUE(m_auth.Bound()); }

    // Starts the client with the login server fixed at the fake's address.
    void Start(uint16_t gamePort = 6112) {
        wchar_t text[64];
        StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)m_auth.Port());
        // Has to come before GcApiPortalInitialize, which starts a login connection on its own. A
        // numeric address also keeps the client from looking up a host name, as
        // ALostSessionEndsTheWaitingRequestAndTheSession checks with the lookup counter.
        GcApiSetAuthServer(text);
        m_game = std::make_unique<CGcGameThread>();
        m_game->Run([=] {
            GcApiPortalInitialize(gamePort);
            GcApiLogout();  // the account state of an earlier test goes
        });
        // Takes the session event that follows the start, so that a later wait for this event
        // finds the one caused by the login.
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION));
    }

    // The connect header, the handshake messages and the session hello.
    void Connect() {
        GcTestSession session;
        ASSERT_TRUE(GcTestAcceptSession(m_auth, &session));
        // Four little-endian words compared as raw bytes: the first lies in memory as 00 04 0C 00.
        // A game connection opens with 0x000C0500 instead, see JoinControlMessagesAndLeave.
        const uint32_t expected[4] = { 0x000C0400, 36992, 1, 4 };
        EXPECT_EQ(Bytes(expected, 16), session.header);
        EXPECT_EQ(36992u, session.build.U32(4));
        uint8_t machineId[16];
        m_game->Run([&] { GcApiGetMachineId(machineId); });
        // Offsets in a received record count from its message code: the code is at 0, the first
        // field at 4, and here the 16 bytes of the id follow at 8.
        EXPECT_EQ(Bytes(machineId, 16), session.build.bytes.substr(8, 16));
        EXPECT_EQ(1u, session.keepAlive.U32(4) & 1) << "the keep-alive value is odd";
        m_fileCrc = session.fileCrc.U32(4);
        GcTestEvent hello;
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_HELLO, &hello));
        EXPECT_EQ(Bytes("\x07\0\0\0", 4), hello.payload);
        // Skipped holds the messages that Expect passed over while looking for another code. None
        // here means that the client sent nothing the handshake did not ask for.
        EXPECT_EQ(0u, m_auth.Skipped().size());
    }

    // A login with a token; the server lists two characters.
    GcApiLoginResult LogIn(const wchar_t* characterName, uint32_t* transId = nullptr) {
        // Plays a whole login: the request, the check of message 56, the server's replies and the
        // result event, whose record goes back to the caller. The checks are EXPECT and not ASSERT
        // because gtest's fatal assertions can only be used in functions returning void.
        m_game->Run([=] { GcApiLoginWithToken(USER_ID, TOKEN, characterName, L"Second"); });
        GcTestRecord login;
        EXPECT_TRUE(m_auth.Expect(56, &login));
        // The client chooses the transaction id and the replies must repeat it, since a reply that
        // names another request is dropped.
        uint32_t trans = login.U32(4);
        if (transId)
            *transId = trans;
        EXPECT_EQ(Bytes(USER_ID, 16), login.bytes.substr(8, 16));
        EXPECT_EQ(Bytes(TOKEN, 16), login.bytes.substr(24, 16));
        // A null name is sent as an empty one. A name field has 20 characters of two bytes, so the
        // second name starts 40 bytes on, at 80.
        EXPECT_EQ(std::wstring(characterName ? characterName : L""), login.Str(40));
        EXPECT_EQ(std::wstring(L"Second"), login.Str(80));

        GcTestSendLoginReplies(m_auth, trans);
        GcTestEvent result;
        EXPECT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN, &result));
        GcApiLoginResult record = {};
        EXPECT_EQ(sizeof(record), result.payload.size());
        // The size check above does not stop the function, so the copy is limited to the smaller
        // of the two sizes. What a short payload does not cover stays zero.
        memcpy(&record, result.payload.data(), std::min(sizeof(record), result.payload.size()));
        return record;
    }

    // Closes the named transaction without an error.
    void CloseOk(uint32_t code, GcTestRecord* out = nullptr) {
        // Message 3 carries a transaction id and an error, here 0, and ends the request. The id is
        // read from the request that has just arrived, so this works wherever the id counter
        // stands. A fatal failure only leaves this helper; the calling test goes on.
        GcTestRecord r;
        ASSERT_TRUE(m_auth.Expect(code, &r));
        m_auth.Send(CGcRecord(3).U32(r.U32(4)).U32(0));
        if (out)
            *out = r;
    }

    // The order matters, because members are destroyed in reverse: the game thread ends first,
    // then the server it talks to, and the archive with the client's files goes last.
    CGcTestArchive                 m_archive;
    CGcTestServer                  m_auth{ GC_TEST_AUTH_CHANNEL, 0x7F000001 };
    std::unique_ptr<CGcGameThread> m_game;
    // The CRC of stored file 10 as the client reported it in the handshake, and 0 when there is no
    // such file. Connect fills it.
    uint32_t                       m_fileCrc = 0;
};

TEST_F(GcApiTest, LoginWithATokenFillsTheAccountAndStartsTheSession) {
    Start();
    Connect();
    EXPECT_EQ(0u, m_fileCrc) << "no server file yet";
    // Returns 0 because the server's blob has not come yet. After the login the same call with the
    // blob's own bytes returns 1 but sends nothing, which the last Drain of this test confirms.
    EXPECT_EQ(0u, m_game->Get<uint32_t>([] { return GcApiUploadAuthData(1, "x"); })) << "before the server's blob";
    GcApiLoginResult got = LogIn(L"Hero");

    // The comparison covers the whole record, so whatever is not set below has to come back as
    // zero, such as the error and the characters behind each name.
    GcApiLoginResult expected = {};
    StrCopy(expected.characterName, L"Hero", 20);
    StrCopy(expected.secondName, L"Second", 20);
    expected.region = 2;
    expected.mailStatus = 1;
    expected.loginValue = 0x55;
    expected.accountValue = 3;
    memcpy(expected.accountId, ACCOUNT_ID, 16);
    memcpy(expected.districtId, DISTRICT_ID, 16);
    expected.contentMask = CONTENT_MASK;
    expected.unlockMask = UNLOCK_MASK;
    expected.value = 9;
    expected.accountCounter = 41;
    expected.reply27[0] = 0x61;
    expected.reply27[1] = 0x62;
    expected.flag = 1;
    memcpy(expected.extra, EXTRA, 12);
    EXPECT_EQ(Bytes(&expected, sizeof(expected)), Bytes(&got, sizeof(got)));

    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_MAIL_STATUS, &e));
    EXPECT_EQ(Bytes("\x01\0\0\0", 4), e.payload);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));
    EXPECT_EQ(Bytes("\x01\0\0\0", 4), e.payload) << "logged in";

    GcTestRecord sysInfo;
    ASSERT_TRUE(m_auth.Expect(15, &sysInfo));
    EXPECT_EQ(92u, sysInfo.U32(4));
    m_game->Run([] { GcApiSetPlayerStatus(4); });
    // The one message 14 must come from GcApiSetPlayerStatus: a login that names its character
    // sends no status by itself, unlike the login without a name in the next test. A second
    // message 15 would show up here as well.
    std::vector<uint32_t> rest = m_auth.Drain();
    EXPECT_EQ(std::vector<uint32_t>{ 14 }, rest) << "system information once per connection, no status of its own";

    // The ASSERT inside returns from the lambda only, so a missing character skips the remaining
    // checks here but not the Drain below.
    m_game->Run([&] {
        EXPECT_EQ(1u, GcApiIsLoggedIn());
        EXPECT_EQ(2u, GcApiGetCharacterCount());
        GcApiCharacter c;
        ASSERT_EQ(1u, GcApiFindCharacter(L"Alt", &c));
        EXPECT_EQ(200u, c.value);
        EXPECT_EQ(3u, c.summaryBytes);
        EXPECT_EQ(0, memcmp(c.summary, "xyz", 3));
        EXPECT_EQ(2u, GcApiGetProductCount(9));
        EXPECT_EQ(5u, GcApiGetProductCount(3));
        EXPECT_EQ(0u, GcApiGetProductCount(4));
        // Argument 1 adds fixed bits to what the server sent and argument 0 returns the mask
        // unchanged. The 1ull is needed because shifting a 32-bit 1 by 32 places is undefined.
        EXPECT_EQ(CONTENT_MASK | 0x3f, GcApiGetAccountContentFlags(1));
        EXPECT_EQ(UNLOCK_MASK | 0x20000 | (1ull << 32), GcApiGetAccountUnlockFlags(1));
        EXPECT_EQ(CONTENT_MASK, GcApiGetAccountContentFlags(0));
        EXPECT_EQ(2u, GcApiGetCurrentRegion());
        EXPECT_EQ(0x55u, GcApiGetConnectionKind()) << "the login value";
        uint32_t bytes;
        const uint8_t* data;
        GcApiGetAuthData(&bytes, &data);
        EXPECT_EQ(std::string("prefs"), Bytes(data, bytes));
        EXPECT_EQ(1u, GcApiUploadAuthData(5, "prefs")) << "the same blob is not sent again";
    });
    EXPECT_TRUE(m_auth.Drain().empty());
}

TEST_F(GcApiTest, LoginWithoutACharacterNameTakesTheFirstAndSendsTheStatus) {
    Start();
    Connect();
    // LogIn checks that the null name travels as an empty string, so the name Hero found below
    // cannot come from the request; it comes from the server's replies.
    LogIn(nullptr);
    GcTestRecord status;
    ASSERT_TRUE(m_auth.Expect(14, &status));
    EXPECT_EQ(1u, status.U32(4));
    wchar_t name[20];
    m_game->Run([&] { GcApiGetCurrentCharacterName(name, 20); });
    EXPECT_STREQ(L"Hero", name);
}

TEST_F(GcApiTest, CharactersAreCreatedDeletedAndPlayedWithIdsThatWrap) {
    Start();
    Connect();
    // Set before the login, so that the login itself uses up the last id. Adding 1 to 0xFFFFFFFF
    // gives 0 in 32 bits, which is passed over, and the create request gets 1.
    m_game->Run([] { GcApiSetNextTransIdForTest(0xFFFFFFFF); });
    uint32_t loginId = 0;
    LogIn(L"Hero", &loginId);
    EXPECT_EQ(0xFFFFFFFFu, loginId);

    // Create: the next id after 0xFFFFFFFF is 1.
    const uint8_t newId[16] = { 7, 7 };
    m_game->Run([&] { GcApiCreateCharacter(L"Newbie", newId, 3, "abc"); });
    GcTestRecord create;
    CloseOk(9, &create);
    EXPECT_EQ(1u, create.U32(4));
    EXPECT_EQ(std::wstring(L"Newbie"), create.Str(8));
    // The name takes 40 bytes from offset 8, so the summary's length is at 48 and its bytes follow
    // at 52.
    EXPECT_EQ(3u, create.U32(48));
    EXPECT_EQ(std::string("abc"), create.bytes.substr(52, 3));
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_CREATE_CHARACTER, &e));
    GcApiCreateCharResult created = {};
    created.summaryBytes = 3;
    StrCopy(created.name, L"Newbie", 20);
    memcpy(created.summary, "abc", 3);
    EXPECT_EQ(Bytes(&created, sizeof(created)), e.payload);

    // Delete the current character: the session changes.
    m_game->Run([] { GcApiDeleteCharacter(L"Hero"); });
    CloseOk(7);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_DELETE_CHARACTER, &e));
    GcApiCharNameResult deleted = {};
    StrCopy(deleted.name, L"Hero", 20);
    EXPECT_EQ(Bytes(&deleted, sizeof(deleted)), e.payload);
    // LogIn leaves the session event of the login in the queue. It has to be taken first, or the
    // check for 0 below would look at the login's event and not at the one caused by the deletion.
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));  // the login's
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));
    EXPECT_EQ(Bytes("\0\0\0\0", 4), e.payload);

    // Play: the district id and the game server's address come back.
    m_game->Run([] { GcApiPlayCharacter(L"Newbie"); });
    GcTestRecord play;
    ASSERT_TRUE(m_auth.Expect(10, &play));
    uint32_t trans = play.U32(4);
    const uint8_t district[16] = { 0x44, 0x45 };
    // Two replies serve this request: message 17 brings the district id and message 8 the address.
    // No message 3 follows, so the address also completes the request.
    m_auth.Send(CGcRecord(17).U32(trans).U32(0).U32(0).Zero(16).Raw(ACCOUNT_ID, 16).Raw(district, 16).U32(0)
                    .Arr(nullptr, 0, 200).U32(0).U32(0));
    ExeAddrRecord address = {};
    // Port and address are kept in network byte order, hence htons and htonl; 0x7F000002 is
    // 127.0.0.2.
    address.addr.family = AF_INET;
    address.addr.port = htons(9112);
    address.addr.addr = htonl(0x7F000002);
    m_auth.Send(CGcRecord(8).U32(trans).U32(77).Raw(&address, 24).U32(0));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_PLAY_CHARACTER, &e));
    GcApiPlayResult played = {};
    StrCopy(played.name, L"Newbie", 20);
    memcpy(played.districtId, district, 16);
    played.address = address;
    played.addressValue = 77;
    EXPECT_EQ(Bytes(&played, sizeof(played)), e.payload);

    // Deletion does not take Hero off the list: the lookup by name still finds it, now with status
    // 3600, while the new character has 0. Code that looks up a name must therefore read the
    // status too.
    m_game->Run([] {
        GcApiCharacter c;
        ASSERT_EQ(1u, GcApiFindCharacter(L"Hero", &c));
        EXPECT_EQ(3600u, c.status);
        ASSERT_EQ(1u, GcApiFindCharacter(L"Newbie", &c));
        EXPECT_EQ(0u, c.status);
        EXPECT_EQ(7, c.id[0]);
    });
}

TEST_F(GcApiTest, TravelToTheCurrentRegionTakesItsAddressFromAnyState) {
    Start();
    Connect();
    LogIn(L"Hero");
    const uint8_t district[16] = { 0x31 }, id[16] = { 0x32 };
    m_game->Run([&] {
        GcApiSetCurrentRegion(GCAPI_REGION_CURRENT);
        EXPECT_EQ(2u, GcApiGetCurrentRegion()) << "-3 keeps the region";
        GcApiTravel(5, 6, 7, GCAPI_REGION_CURRENT, L"Alt", district, id, 9);
    });
    GcTestRecord r;
    ASSERT_TRUE(m_auth.Expect(41, &r));
    // The fourth word is the region itself, 2 from the login, and not GCAPI_REGION_CURRENT: the
    // client replaces the placeholder before it sends.
    const uint32_t fields[5] = { 5, 6, 7, 2, 9 };
    EXPECT_EQ(Bytes(fields, 20), r.bytes.substr(8, 20));
    ExeAddrRecord address = {};
    address.addr.family = AF_INET;
    address.addr.addr = htonl(0x7F000003);
    m_auth.Send(CGcRecord(9).U32(r.U32(4)).U32(15).U32(16).Raw(&address, 24).U32(17));
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_TRAVEL, &e));
    // Each number is different, so that swapped fields would show: 15, 16 and 17 come from the
    // reply, 2 and 9 from the request. The address is passed on byte for byte.
    GcApiTravelResult travel = { 0, 15, 16, 17, 2, 9, {}, {}, address, 0 };
    memcpy(travel.districtId, district, 16);
    memcpy(travel.id, id, 16);
    EXPECT_EQ(Bytes(&travel, sizeof(travel)), e.payload);
    wchar_t name[20];
    m_game->Run([&] { GcApiGetCurrentCharacterName(name, 20); });
    EXPECT_STREQ(L"Alt", name);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));  // the login's
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e)) << "travel changes the session";
}

TEST_F(GcApiTest, NotesAndNoticesReachTheAccountAndTheInterface) {
    Start();
    Connect();
    const uint8_t noteA[16] = { 0xA }, noteB[16] = { 0xB }, player[16] = { 0xC };
    // Message 16 stores a note quietly, while message 18 stores one and announces it. That is why
    // the first NOTE_ADDED event below carries noteB although noteA was sent before it. No login
    // is needed for these messages.
    m_auth.Send(CGcRecord(16).U32(1).U32(100).Raw(noteA, 16).Str(L"Ann", 20).Str(L"Bo", 20).Str(L"hello", 256));
    m_auth.Send(CGcRecord(18).U32(2).U32(200).Raw(noteB, 16).Str(L"Cy", 20).Str(L"Di", 20).Str(L"again", 256));
    m_auth.Send(CGcRecord(19).U32(0));
    m_auth.Send(CGcRecord(19).U32(5));
    m_auth.Send(CGcRecord(11).U32(3).Raw(player, 16).Str(L"Eve", 20).Str(L"Fay", 20));
    m_auth.Send(CGcRecord(12).U32(4).Str(L"Gus", 20).Str(L"hi", 256));
    m_auth.Send(CGcRecord(32).Str(L"Hal", 20).U32(1).U32(2).U32(3).U32(4));
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_NOTE_ADDED, &e));
    EXPECT_EQ(Bytes(noteB, 16), e.payload);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_NOTES, &e));
    // The payload is the number of notes, so it counts both the quiet one and the announced one.
    EXPECT_EQ(Bytes("\x02\0\0\0", 4), e.payload);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SERVER_TEXT, &e));
    GcApiServerText code = { { 5, 0 }, {} };
    EXPECT_EQ(Bytes(&code, sizeof(code)), e.payload);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_PLAYER_NOTICE, &e));
    GcApiPlayerNotice notice = { 3, {}, {} };
    memcpy(notice.playerId, player, 16);
    StrCopy(notice.names[0], L"Eve", 20);
    StrCopy(notice.names[1], L"Fay", 20);
    EXPECT_EQ(Bytes(&notice, sizeof(notice)), e.payload);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_PLAYER_TEXT, &e));
    // A 4-byte value, a name of 20 characters and the text with its terminator: 4 + 40 + 6 = 50
    // bytes, with the text at offset 44. The text field of the message allows 256 characters, but
    // the event carries only those in use.
    EXPECT_EQ(4u + 40 + 6, e.payload.size()) << "the size follows the text";
    EXPECT_EQ(std::wstring(L"hi"), std::wstring((const wchar_t*)(e.payload.data() + 44)));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_NOTIFY_A, &e));
    GcApiNotifyRecord notify = { {}, { 1, 2, 3, 4 } };
    StrCopy(notify.name, L"Hal", 20);
    EXPECT_EQ(Bytes(&notify, sizeof(notify)), e.payload);

    GcApiNote note = {};
    ASSERT_EQ(1u, m_game->Get<uint32_t>([&] { return GcApiFindNote(noteA, &note); }));
    EXPECT_EQ(1u, note.value);
    EXPECT_STREQ(L"Bo", note.secondName);
    EXPECT_STREQ(L"hello", note.text);
    // The server gives the time in seconds, and the note stores it converted to a file time.
    EXPECT_EQ(TimeSecondsToFileTime(100), note.time);
}

TEST_F(GcApiTest, RepliesForOtherRequestsOrStatesAreDropped) {
    Start();
    Connect();
    m_game->Run([] {
        // Both requests are made in one Run, so the second is already waiting when the first
        // reaches the server. Ids are given in sequence, which is why trans + 1 below names the
        // waiting request.
        GcApiGetAccountContent();
        GcApiRequestValidationMail();
    });
    GcTestRecord content;
    ASSERT_TRUE(m_auth.Expect(21, &content));
    uint32_t trans = content.U32(4);
    // The second request waits behind the first; a reply naming it is dropped.
    m_auth.Send(CGcRecord(3).U32(trans + 1).U32(99));
    // A reply meant for another request number is dropped too.
    m_auth.Send(CGcRecord(5).U32(trans).Zero(376));
    // An entry is a pair of 16-bit words, so these 8 bytes make a count of 2. Neither of the two
    // stray replies may have left a trace in the result: its error is still 0 and not 99.
    const uint16_t entries[4] = { 4, 1, 6, 2 };
    m_auth.Send(CGcRecord(14).U32(trans).U32(8).Arr(entries, 8, 32));
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_ACCOUNT_CONTENT, &e));
    GcApiContentResult expected = {};
    expected.value = 8;
    expected.count = 2;
    expected.entries[0][0] = 4;
    expected.entries[0][1] = 1;
    expected.entries[1][0] = 6;
    expected.entries[1][1] = 2;
    EXPECT_EQ(Bytes(&expected, sizeof(expected)), e.payload);
    // The second request is answered only now, after the first has finished, and the dropped
    // message 3 with error 99 has not ended it early.
    CloseOk(23);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_VALIDATION_MAIL, &e));
    EXPECT_EQ(Bytes("\0\0\0\0", 4), e.payload);
}

TEST_F(GcApiTest, TheServerFileIsStoredReplacedAndDeleted) {
    {
        uint32_t error;
        // The file has to be written and closed before Start, because the client reports its CRC
        // in the handshake, where Connect reads it.
        HFile file = FileOpenId(10, FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, file);
        FileWrite(file, "old", 3);
        HandleClose(file);
    }
    Start();
    Connect();
    EXPECT_EQ(CrcCompute(0, "old", 3), m_fileCrc);

    // Plays the server's side of a transfer: a head of size and CRC, then the data, cut into
    // pieces, and an empty piece as the end mark. Size and CRC describe the unpacked file, while
    // data is what goes over the wire.
    auto transfer = [&](uint32_t size, uint32_t crc, const std::string& data) {
        std::string all = Bytes(&size, 4) + Bytes(&crc, 4) + data;
        // Pieces of 4000 bytes stay below the field's limit of 4096. The head is part of the
        // stream: 40000 bytes of data make 40008 in all, that is ten full pieces and one of 8
        // bytes. A deletion is a single piece with the head alone.
        for (size_t at = 0; at < all.size(); at += 4000) {
            std::string chunk = all.substr(at, 4000);
            m_auth.Send(CGcRecord(23).Arr(chunk.data(), (uint32_t)chunk.size(), 4096));
        }
        m_auth.Send(CGcRecord(23).Arr(nullptr, 0, 4096));
        // The event comes for a refused file as well as for a stored one, so the file can be
        // examined right after the call in either case.
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SERVER_FILE));
    };
    auto fileText = [] {
        uint32_t error, bytes = 0;
        HFile file = FileOpenId(10, FILE_OPEN_READ, &error);
        // A marker of its own keeps a missing file apart from an empty one. When there is a file,
        // its text is copied before FileUnlock, because the locked pointer must not be used
        // afterwards.
        if (!file)
            return std::string("<none>");
        const void* data = FileLock(file, &bytes);
        std::string text((const char*)data, bytes);
        FileUnlock(file, data);
        HandleClose(file);
        return text;
    };

    std::string text(20000, 'x');
    // Every seventh character is replaced by a letter that depends on its position, 'a' at 0, 'h'
    // at 7, 'o' at 14, so that lost or shifted pieces change the text. At 20000 bytes it stays
    // below the limit of 32768.
    for (size_t i = 0; i < text.size(); i += 7)
        text[i] = (char)('a' + i % 26);
    std::string packed(text.size(), '\0');
    uint32_t packedBytes = 0;
    CmpCompress(&packed[0], &packedBytes, text.data(), (uint32_t)text.size(), nullptr, 0, 0);
    packed.resize(packedBytes);
    uint32_t crc = CrcCompute(0, text.data(), (uint32_t)text.size());

    // One flipped bit makes the CRC wrong while size and data are right. The whole transfer is
    // received, and then the stored file must be left as it was.
    transfer((uint32_t)text.size(), crc ^ 1, packed);
    EXPECT_EQ(std::string("old"), fileText()) << "a CRC that differs keeps the file";
    transfer((uint32_t)text.size(), crc, packed);
    EXPECT_EQ(text, fileText());
    EXPECT_EQ(0, m_game->Get<int32_t>([] { return GcApiGetServerFileStatus(); }));

    std::string huge(40000, 'q');
    transfer(40000, CrcCompute(0, huge.data(), 40000), huge);
    EXPECT_EQ(text, fileText()) << "a file above 32768 bytes is dropped";
    transfer(0, 0, std::string());
    EXPECT_EQ(std::string("<none>"), fileText()) << "size 0 deletes the file";
}

TEST_F(GcApiTest, JoinControlMessagesAndLeave) {
    CGcTestServer gameServer(GC_TEST_GAME_CHANNEL, 0x7F000002);
    ASSERT_TRUE(gameServer.Bound());
    // The login connection is to take the last id, and Start already connects, so the counter is
    // set before it. Set again after the login, it makes the game connection look for a free id.
    GcConnSetNextIdForTest(0xFFFFFFFF);
    Start(gameServer.Port());
    Connect();
    LogIn(L"Hero");
    uint32_t authId = 0;
    EXPECT_EQ(0, m_game->Get<int32_t>([&] { return GcAuthConnCheck(&authId); }));
    EXPECT_EQ(0xFFFFFFFFu, authId);
    GcConnSetNextIdForTest(0xFFFFFFFF);  // still in use: the game connection skips it, and 0

    ExeAddrRecord address = gameServer.Address();
    // Nothing is expected to listen at port 1, so the Accept below succeeds only if the client
    // uses the port given to Start. The join result still reports the address as it was passed in,
    // with port 1.
    address.addr.port = htons(1);  // replaced by the client's port
    m_game->Run([&] { GcApiJoinGame(1, 2, &address, 3, 4, 5); });
    std::string hello;
    ASSERT_TRUE(gameServer.Accept(64, &hello));
    // The hello is 24 + 16 + 16 + 8 = 64 bytes: six words, the account and district ids taken from
    // the login, and the last two arguments of the join.
    const uint32_t head[6] = { 0x000C0500, 36992, 1, 1, 2, 3 };
    EXPECT_EQ(Bytes(head, 24), hello.substr(0, 24));
    EXPECT_EQ(Bytes(ACCOUNT_ID, 16), hello.substr(24, 16));
    EXPECT_EQ(Bytes(DISTRICT_ID, 16), hello.substr(40, 16));
    const uint32_t tail[2] = { 4, 5 };
    EXPECT_EQ(Bytes(tail, 8), hello.substr(56, 8));

    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_JOIN_GAME, &e));
    GcApiJoinResult joined = { 0, 1, 2, address, 3, 4, 5 };
    EXPECT_EQ(Bytes(&joined, sizeof(joined)), e.payload);
    // 0xFFFFFFFF is still held by the login connection and 0 is not given out, so the next id is
    // 1.
    EXPECT_EQ(1u, m_game->Get<uint32_t>([] { return GcGameGetConnIdForTest(); }));
    // Joining also gives the agents their connection; after the close it must be null again, which
    // is checked near the end.
    EXPECT_NE(nullptr, m_game->Get<MsgConn*>([] { return AgentGetConnection(); }));

    gameServer.Send(CGcRecord(12));
    GcTestRecord frameTime;
    ASSERT_TRUE(gameServer.Expect(11, &frameTime));
    EXPECT_EQ(40u, frameTime.U32(4));
    gameServer.Send(CGcRecord(13).U32(50));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LATENCY));
    // A sample that is not kept still posts the event. Waiting for it proves that the client has
    // handled the 5001 before the two values are read; otherwise the check could pass too early.
    gameServer.Send(CGcRecord(13).U32(5001));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LATENCY));
    uint32_t last = 0, average = 0;
    m_game->Run([&] { GcApiGetLatency(&last, &average); });
    EXPECT_EQ(50u, last) << "a sample above 5000 is not kept";
    EXPECT_EQ(50u, average);
    gameServer.Send(CGcRecord(14).U32(6).U32(8).Str(L"one", 256).Str(L"two", 256));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SERVER_TEXT, &e));
    GcApiServerText text = { { 6, 8 }, {} };
    StrCopy(text.texts[0], L"one", 256);
    StrCopy(text.texts[1], L"two", 256);
    EXPECT_EQ(Bytes(&text, sizeof(text)), e.payload);
    gameServer.Send(CGcRecord(11).U32(9));
    gameServer.Send(CGcRecord(10).U32(12345).U32(3));  // names no request: dropped
    // Serves as a fence. Messages are handled in order, so once the answer 11 arrives, the status
    // and the stray message 10 before it have been dealt with and the status can be read without
    // waiting.
    gameServer.Send(CGcRecord(12));
    ASSERT_TRUE(gameServer.Expect(11));
    EXPECT_EQ(9u, m_game->Get<uint32_t>([] { return GcGameGetStatus(); }));

    // The connection stays 4 s after the leave: never closed sooner, however
    // slow the machine.
    auto leaveStart = std::chrono::steady_clock::now();
    m_game->Run([] {
        GcGameLeave();
        GcGameLeave();
    });
    ASSERT_TRUE(gameServer.Expect(9));
    EXPECT_TRUE(gameServer.Drain().empty()) << "the leave message goes once";
    EXPECT_TRUE(gameServer.WaitClosed(TEST_WAIT_MS));
    // The bound is half a second below the 4 s, so that small differences between clocks cannot
    // fail the test. The upper end is only limited by the wait above.
    EXPECT_GE(std::chrono::steady_clock::now() - leaveStart, std::chrono::milliseconds(3500));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_GAME_CLOSED, &e));
    EXPECT_EQ(Bytes("\x09\0\0\0", 4), e.payload);
    // Polled and not read once, so it does not matter whether the agents lose the connection
    // before or after the closed event is seen.
    EXPECT_TRUE(TestWaitFor([&] { return m_game->Get<MsgConn*>([] { return AgentGetConnection(); }) == nullptr; }));
    // Ends the game thread and with it the client, so the count below is read after the shutdown.
    m_game.reset();
    EXPECT_EQ(0, GcConnGetOutstandingForTest()) << "shutdown waits for every connection";
}

TEST_F(GcApiTest, ShutdownDoesNotWaitForAConnectionNobodyTookYet) {
    wchar_t text[64];
    StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)m_auth.Port());
    GcApiSetAuthServer(text);
    // Start is not used here, because it would wait for the session event and so let the game
    // thread handle its queue. The connected event has to stay in it.
    m_game = std::make_unique<CGcGameThread>();
    EventContext* context = m_game->Context();
    auto start = std::chrono::steady_clock::now();
    m_game->Run([context] {
        GcApiPortalInitialize(6112);
        // The connection is made while the game thread is busy: its
        // connected event is still queued when the client shuts down.
        EXPECT_TRUE(TestWaitFor([context] { return !EventQueueIsEmpty(EventContextQueue(context)); }));
        // Runs on the very thread that would have to take the queued event. A shutdown waiting for
        // that event to be handled would wait for itself, so it has to dispose of the connection
        // on its own.
        GcApiShutdown();
        EXPECT_EQ(0, GcConnGetOutstandingForTest());
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25)) << "shutdown waited for nothing";
}

TEST_F(GcApiTest, RefusedConnectsRetryThenFailTheRequest) {
    // Ports with nothing listening behind them.
    auto freePort = [](uint32_t host) {
        // Binding a server finds a port the system has to give, and the probe releases it when the
        // lambda returns. A connect to it is then refused and does not wait for an answer.
        CGcTestServer probe(GC_TEST_GAME_CHANNEL, host);
        return probe.Port();
    };
    uint16_t authPort = freePort(0x7F000001);
    uint16_t gamePort = freePort(0x7F000002);
    wchar_t text[64];
    StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)authPort);
    GcApiSetAuthServer(text);
    m_game = std::make_unique<CGcGameThread>();
    // Start is no use here: it would point the client at the fake server, which does listen, and
    // would then wait for a session event.
    m_game->Run([=] { GcApiPortalInitialize(gamePort); });
    // The start's own login connect has failed for good before the request's
    // begins: its attempts are not counted.
    ASSERT_TRUE(TestWaitFor([] { return GcConnGetOutstandingForTest() == 0; }));
    s_authRetries = 0;
    s_gameRetries = 0;
    LogSinkRegister(CountRetries);
    m_game->Run([] { GcApiGetAccountContent(); });
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_ACCOUNT_CONTENT, &e));
    // A payload shorter than one word counts as 0, so a missing record fails the comparison and is
    // not read beyond its end.
    EXPECT_EQ(58u, e.payload.size() >= 4 ? *(const uint32_t*)e.payload.data() : 0u);
    // The log line is written for a retry and not for the first attempt, so one line means two
    // attempts. In the same way the two lines of the join below mean three.
    EXPECT_EQ(1u, s_authRetries.load()) << "two login attempts";

    ExeAddrRecord address = {};
    address.addr.family = AF_INET;
    address.addr.addr = htonl(0x7F000002);
    // The address has no port, because the client puts in the one it was given by
    // GcApiPortalInitialize.
    m_game->Run([&] { GcApiJoinGame(0, 0, &address, 0, 0, 0); });
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_JOIN_GAME, &e));
    EXPECT_EQ(5u, *(const uint32_t*)e.payload.data());
    EXPECT_EQ(2u, s_gameRetries.load()) << "three game attempts";
    LogSinkUnregister(CountRetries);
}

TEST_F(GcApiTest, ACancelledRequestPostsItsResult) {
    Start();
    Connect();
    // All three calls are made in one Run, so no reply can be handled in between: the second
    // request is certain to be still waiting when it is cancelled.
    m_game->Run([] {
        GcApiFriendRemove((const uint8_t*)"0123456789abcdef", L"Pal");
        GcApiFriendAddByName(L"Hero", L"Buddy", 2);
        GcApiCancelRequests(0x16);  // the second, not the first
    });
    GcTestEvent e;
    GcTestRecord remove;
    ASSERT_TRUE(m_auth.Expect(27, &remove));
    // The name in the server's reply replaces the one in the request, so the event says Pal2 and
    // not Pal. The message 3 after it ends the request.
    m_auth.Send(CGcRecord(4).U32(remove.U32(4)).Str(L"Pal2", 2048));
    m_auth.Send(CGcRecord(3).U32(remove.U32(4)).U32(0));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_FRIEND_REMOVE, &e));
    GcApiFriendRemoveResult removed = {};
    memcpy(removed.playerId, "0123456789abcdef", 16);
    StrCopy(removed.name, L"Pal2", 20);
    EXPECT_EQ(Bytes(&removed, sizeof(removed)), e.payload);
    // The cancelled request finishes once it is the head, without being sent.
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_FRIEND_ADD, &e));
    // The first word is the error of a cancelled request, 1, and the second is the 2 passed to
    // GcApiFriendAddByName. The caller gets its own names back, so it can tell which request
    // ended.
    GcApiFriendResult cancelled = { 1, 2, {}, {}, {} };
    StrCopy(cancelled.characterName, L"Hero", 20);
    StrCopy(cancelled.friendName, L"Buddy", 20);
    EXPECT_EQ(Bytes(&cancelled, sizeof(cancelled)), e.payload);
    EXPECT_TRUE(m_auth.Drain().empty());
}

TEST_F(GcApiTest, ALostSessionEndsTheWaitingRequestAndTheSession) {
    // Read before Start, so that the start's own connection is covered by the comparison further
    // down as well.
    uint32_t lookups = IoGetPerfCounter(IOPERF_LOOKUPS_STARTED);
    Start();
    Connect();
    LogIn(L"Hero");
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));
    uint32_t id = 0;
    EXPECT_EQ(0u, m_game->Get<uint32_t>([&] {
        ExeAddrRecord none = {};
        return GcConnAuthConnect(0, &none);
    })) << "the current group: nothing switches";
    EXPECT_EQ(0, m_game->Get<int32_t>([&] { return GcAuthConnCheck(&id); })) << "the session stays";

    m_game->Run([] { GcApiGetAccountAddress(); });
    ASSERT_TRUE(m_auth.Expect(34));
    // Closed only after message 34 has arrived: the request is then sent but not answered. It must
    // end with an error of its own and not wait for a reply that cannot come.
    m_auth.Close();
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_GET_ADDRESS, &e));
    EXPECT_EQ(7u, *(const uint32_t*)e.payload.data()) << "connection lost";
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, &e));
    EXPECT_EQ(Bytes("\0\0\0\0", 4), e.payload);
    EXPECT_EQ(lookups, IoGetPerfCounter(IOPERF_LOOKUPS_STARTED)) << "no host lookup with a fixed server";

    // The next request connects afresh; the language chosen meanwhile goes
    // with the new session's first messages.
    m_game->Run([] {
        GcApiSetLanguage(3);
        GcApiRequestValidationMail();
    });
    std::string header;
    // The new connection is accepted by hand and not through Connect, because the test has to look
    // at message 22 among the first messages.
    ASSERT_TRUE(m_auth.Accept(16, &header));
    GcTestRecord language;
    ASSERT_TRUE(m_auth.Expect(22, &language));
    EXPECT_EQ(3u, language.U32(4));
    // The language outlives a connection, as the check above shows, so it is put back to 0.
    m_game->Run([] { GcApiSetLanguage(0); });
    m_auth.Send(CGcRecord(1).U32(1).U32(2).U32(0).U32(0));
    CloseOk(23);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_VALIDATION_MAIL, &e));
    EXPECT_EQ(Bytes("\0\0\0\0", 4), e.payload);
}

TEST_F(GcApiTest, DistrictAndCatalogueRepliesKeepToTheirBounds) {
    Start();
    Connect();
    m_game->Run([] { GcApiDistrictCounts(1, 2, 3); });
    GcTestRecord r;
    ASSERT_TRUE(m_auth.Expect(11, &r));
    EXPECT_EQ(1u, r.U32(8));
    EXPECT_EQ(3u, r.U32(12)) << "a, c, b";
    EXPECT_EQ(2u, r.U32(16));
    CGcRecord counts(26);
    // A count of 3, three pairs of index and number, and eight zero pairs that fill the array up
    // to 11. The total is 5 + 6 + 7 = 18, but the 7 belongs to index 11, which has no place in the
    // result; index 10 is still kept.
    counts.U32(r.U32(4)).U32(3).U32(0).U32(5).U32(10).U32(6).U32(11).U32(7).Zero(8 * 8);
    m_auth.Send(counts);
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_DISTRICT_COUNTS, &e));
    GcApiDistrictCountsResult districts = { 0, 1, 2, 3, 18, { 5 } };
    districts.counts[10] = 6;
    EXPECT_EQ(Bytes(&districts, sizeof(districts)), e.payload) << "index 11 adds to the total only";

    m_game->Run([] { GcApiStoreGetCatalogue(); });
    ASSERT_TRUE(m_auth.Expect(39, &r));
    uint32_t trans = r.U32(4);
    // Sends one entry more than the result holds. Float k of entry i is i + k, so a value tells
    // where it came from: groups[1][1][127] must be 127 + 5, the float with k = 5 of the last
    // entry kept.
    for (uint32_t i = 0; i < 129; ++i) {
        wchar_t name[16];
        StrPrintf(name, 16, L"item%u", i);
        CGcRecord entry(35);
        entry.U32(trans).U32(i);
        for (uint32_t k = 0; k < 12; ++k)
            entry.F32((float)(i + k));
        m_auth.Send(entry.Str(name, 16));
    }
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CATALOGUE, &e));
    GcApiCatalogueResult catalogue;
    ASSERT_EQ(sizeof(catalogue), e.payload.size());
    memcpy(&catalogue, e.payload.data(), sizeof(catalogue));
    // The entry that no longer fits ends the request with an error, without a message 3. The 128
    // entries before it stay in the result, and the text is still that of item127.
    EXPECT_EQ(10u, catalogue.error) << "the 129th entry";
    EXPECT_EQ(128u, catalogue.count);
    EXPECT_EQ(127u, catalogue.entryValues[127]);
    EXPECT_EQ(127.0f + 5, catalogue.groups[1][1][127]);
    EXPECT_STREQ(L"item127", catalogue.text);

    m_game->Run([] {
        const uint32_t none[1] = { 0 };
        GcApiStoreCheckout(1, none, none);
    });
    ASSERT_TRUE(m_auth.Expect(43, &r));
    // Two arrays that belong together, but 12 bytes make three elements and 16 bytes make four.
    // The client does not cut them to a common length; it gives up the connection, and the request
    // ends with 7, the same error as for a lost connection.
    const uint32_t three[3] = { 1, 2, 3 }, four[4] = { 1, 2, 3, 4 };
    CGcRecord checkout(31);
    checkout.U32(r.U32(4)).Arr(three, 12, 64).Arr(four, 16, 64);
    m_auth.Send(checkout);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CHECKOUT, &e));
    EXPECT_EQ(7u, *(const uint32_t*)e.payload.data()) << "counts 3 and 4 are refused: the connection fails";
}

TEST_F(GcApiTest, APurchaseSendsTheCardAndCheckTextsOnlyEncrypted) {
    Start();
    Connect();
    const wchar_t* texts[14] = { L"First", L"Last", L"Street", L"c", L"d", L"4111111111111234", L"Zip",
                                 L"1/29",  L"City", L"State",  L"mail", L"phone", L"Land", L"987" };
    const uint32_t ids[2] = { 5, 6 }, quantities[2] = { 1, 2 }, values[5] = { 10, 11, 12, 13, 14 };
    m_game->Run([&] { GcApiStorePurchase(2, ids, quantities, values, texts); });
    GcTestRecord r;
    ASSERT_TRUE(m_auth.Expect(54, &r));
    const uint32_t sent[6] = { 10, 11, 12, 13, 14, 0 };
    EXPECT_EQ(Bytes(sent, 24), r.bytes.substr(8, 24));
    // The encrypted block lies between offset 32 and the card's tail at 288. The test key opens it
    // and shows the card and check texts joined by a colon.
    EXPECT_EQ(std::string("4111111111111234:987"), RsaTestDecrypt((const uint8_t*)r.bytes.data() + 32));
    EXPECT_EQ(std::wstring(L"1234"), r.Str(288)) << "a tail of the card text";
    EXPECT_EQ(std::wstring(L"First"), r.Str(352));
    EXPECT_EQ(std::wstring(L"Zip"), r.Str(680));
    EXPECT_EQ(std::wstring(L"01/29"), r.Str(704)) << "the expiry with a leading zero";
    std::wstring card = L"4111111111111234", check = L"987";
    // Searches the whole message for the texts in their wide form of two bytes per character, the
    // form used by the readable fields. The tail 1234 is in the message on purpose and does not
    // match, because the search is for the full text.
    EXPECT_EQ(std::string::npos, r.bytes.find(Bytes(card.data(), 2 * card.size())));
    EXPECT_EQ(std::string::npos, r.bytes.find(Bytes(check.data(), 2 * check.size())));

    uint32_t trans = r.U32(4);
    m_auth.Send(CGcRecord(30).U32(trans).U32(1).U32(2).U32(3).F32(1).F32(2).F32(3).F32(4).F32(5));
    // Message 30 only fills in the result; this message ends the request and lets the event go
    // out.
    m_auth.Send(CGcRecord(3).U32(trans).U32(0));
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_PURCHASE, &e));
    // The second and third values change places, so 1, 2, 3 arrive as 1, 3, 2. Among the five
    // amounts only the third changes its sign.
    GcApiPurchaseResult expected = { 0, { 1, 3, 2 }, { 1, 2, -3, 4, 5 } };
    EXPECT_EQ(Bytes(&expected, sizeof(expected)), e.payload) << "the third amount is negated";
}

TEST(GcAuthRecords, ReplyLayoutsMatchTheTables) {
    const MsgSendDef* send;
    const MsgRecvDef* recv;
    uint32_t sendCount, recvCount;
    GcAuthGetTables(&send, &sendCount, &recv, &recvCount);
    EXPECT_EQ(53u, sendCount);
    EXPECT_EQ(34u, recvCount);
    for (uint32_t i = 0; i < recvCount; ++i) {
        uint32_t code = recv[i].fields[0];
        // The first field of a definition is its message code. Where GcApiReplyRecordBytes gives 0
        // there is nothing to compare. For the others the two sizes must agree, or the client
        // would read fields at offsets the table does not produce.
        uint32_t mine = GcApiReplyRecordBytes(code);
        if (mine) {
            EXPECT_EQ(MsgChannelCalcMsgBytes(recv[i].fields, recv[i].count, MSG_FIELD_MAX_RECV_BYTES), mine)
                << "server message " << code;
        }
    }
}

TEST(GcAuthCache, MachineIdAndCachedAddressFollowTheirRules) {
    CGcTestArchive archive("GcAuthCache");
    // Replaces one stream of the client's stored state, and closes it at once so that the next
    // read sees all of it. In this test stream 1 holds the machine id and stream 2 the cached
    // address.
    auto write = [](uint32_t stream, const void* data, uint32_t bytes) {
        uint32_t error;
        HFile file = FileOpenStream(nullptr, 2, stream, FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, file);
        FileWrite(file, data, bytes);
        HandleClose(file);
    };
#pragma pack(push, 1)
    // The id, a count of writes and a hash. The hash is not that of this computer, so the count
    // alone decides: with 3 the stored id is kept, with 2 a new one is made.
    struct {
        uint8_t  id[16];
        uint32_t writes;
        uint32_t hash;
    } record = { { 0xEE, 0xEE }, 3, 0xBAD };
#pragma pack(pop)
    write(1, &record, sizeof(record));
    EXPECT_EQ(0xEE, GcAuthGetMachineId()[0]) << "written three times: kept after a name change";

    // The client keeps the id for the rest of its run once it has read it. Without forgetting it,
    // the changed stream would not be read again.
    GcAuthForgetRunStateForTest();
    record.writes = 2;
    write(1, &record, sizeof(record));
    const uint8_t* fresh = GcAuthGetMachineId();
    EXPECT_NE(0, memcmp(fresh, record.id, 16)) << "a new id for another computer";

    ExeAddrRecord address = {};
    address.addr.family = AF_INET;
    // Given without htonl, because the value is only stored and read back, and its bytes are never
    // used for a connection.
    address.addr.addr = 0x04030201;
    // Kept while younger than half a day, forgotten from half a day on. The
    // clock may tick between the write and the read: the young record keeps
    // a few seconds' margin, the old one only grows older.
    for (uint32_t age : { 43190u, 43200u }) {
        // Half a day is 43200 s, so the age of 43190 leaves ten seconds for the test to get from
        // the write to the read. The loaded address is forgotten first in each round, or the
        // second would see the result of the first.
        GcAuthForgetRunStateForTest();
#pragma pack(push, 1)
        struct {
            ExeAddrRecord address;
            uint32_t      time;
        } cached = { address, TimeGetSeconds() - age };
#pragma pack(pop)
        write(2, &cached, sizeof(cached));
        ExeAddrRecord got;
        GcAuthGetCachedAddress(&got);
        // An address that is too old is not reported as an error; it reads as zero.
        EXPECT_EQ(age == 43190u ? 0x04030201u : 0u, got.addr.addr) << "age " << age;
    }
}

}  // namespace

// --- Portal logins through the stand-in library ---------------------------------

namespace {

// Guards s_logLines, since the client may log on another thread while the test reads. Hold it only
// where the same thread will not log: KeepLogLine takes it too, and a std::mutex cannot be locked
// twice by one thread.
std::mutex               s_logLock;
std::vector<std::wstring> s_logLines;
void KeepLogLine(uint32_t, const wchar_t* text) {
    std::lock_guard<std::mutex> hold(s_logLock);
    s_logLines.push_back(text);
}

// A missing file and an empty one both give an empty string, and the tests use that to see that no
// library was written. The binary mode matters, as text mode would change line ends and the bytes
// would no longer compare equal.
std::string ReadFileBytes(const std::wstring& path) {
    FILE* f = _wfopen(path.c_str(), L"rb");
    std::string bytes;
    if (!f)
        return bytes;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof(buffer), f)) > 0;)
        bytes.append(buffer, got);
    fclose(f);
    return bytes;
}

// The stand-in library built beside the tests.
std::string StandInBytes() {
    wchar_t path[MAX_PATH];
    // Without a path, or without a folder in it, the result is empty, and the first check in
    // Install stops the test.
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH) || !wcsrchr(path, L'\\'))
        return {};
    *wcsrchr(path, L'\\') = 0;
    return ReadFileBytes(std::wstring(path) + L"\\SkPortalStandIn.dll");
}

// Adds the portal library to the client's fixture. Install has to come before Start, because
// GcApiPortalInitialize, called there, takes the library from the archive, checks its digest,
// writes it beside the program and loads it.
class GcPortalTest : public GcApiTest {
protected:
    GcPortalTest() {
        std::string dir = TestTempDir(TestName().c_str());
        m_folder.assign(dir.begin(), dir.end());
        m_bytes = StandInBytes();
        LogSinkRegister(KeepLogLine);
    }
    // The game thread goes first, because the client may log and use the library until it ends.
    // Left to the base class, it would end only after the sink, the folder and the digest had been
    // taken away. The log is printed for failed tests only.
    ~GcPortalTest() override {
        m_game.reset();
        LogSinkUnregister(KeepLogLine);
        std::lock_guard<std::mutex> hold(s_logLock);
        if (HasFailure()) {
            for (const std::wstring& line : s_logLines)
                printf("log: %ls\n", line.c_str());
        }
        s_logLines.clear();
        GcPortalSetFolderForTest(nullptr);
        GcPortalPinDigest(nullptr);
    }

    // The archive holds `archived`; the digest of the stand-in is pinned.
    void Install(const std::string& archived) {
        ASSERT_FALSE(m_bytes.empty());
        uint8_t digest[32];
        // The digest is that of the real library, whatever is put into the archive. A test that
        // passes other bytes thus gets a mismatch without having to pin anything itself.
        CryptHash(CRYPT_ALG_SHA256, digest, (uint32_t)m_bytes.size(), m_bytes.data());
        GcPortalPinDigest(digest);
        GcPortalSetFolderForTest(m_folder.c_str());
        uint32_t error = 0;
        HFile    file = FileOpenId(376457, FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, file);
        FileWrite(file, archived.data(), (uint32_t)archived.size());
        HandleClose(file);
    }
    std::wstring Beside() const { return m_folder + L"\\SkLoginClient.dll"; }

    // A portal login whose result is a failure event.
    GcApiLoginResult Fails(const wchar_t* name) {
        // The password is an array of its own and not a literal, because the client overwrites it
        // with zeros.
        m_game->Run([=] {
            wchar_t password[] = L"pw";
            GcApiPortalLogin(name, password, L"Hero", L"Second");
        });
        GcTestEvent result;
        EXPECT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN, &result)) << "no result";
        GcApiLoginResult record = {};
        // Without an event the record stays zero, so its error is 0 and a comparison with the
        // expected code fails as well.
        memcpy(&record, result.payload.data(), std::min(sizeof(record), result.payload.size()));
        return record;
    }

    std::wstring m_folder;
    std::string  m_bytes;
};

}  // namespace

TEST_F(GcPortalTest, ALoginGoesThroughTheLibraryToTheTokenLoginAndTheSecretIsGone) {
    Install(m_bytes);
    Start();
    Connect();
    // The library is already in place at this point, before any login: starting the client has
    // written it.
    EXPECT_EQ(m_bytes, ReadFileBytes(Beside()));
    wchar_t password[] = L"Sw0rdfish-secret";
    m_game->Run([&] {
        GcApiSetLanguage(3);
        GcApiPortalLogin(L"tester", password, nullptr, L"Second");
    });
    // Goes over all 17 elements, the terminator included. They are already zero when Run returns,
    // before the login message has been looked at.
    for (wchar_t c : password)
        EXPECT_EQ(0, c) << "the password is wiped once the library has it";
    GcTestRecord login;
    ASSERT_TRUE(m_auth.Expect(56, &login));
    EXPECT_EQ(Bytes(USER_ID, 16), login.bytes.substr(8, 16));
    EXPECT_EQ(Bytes(TOKEN, 16), login.bytes.substr(24, 16));
    EXPECT_EQ(std::wstring(L"Second"), login.Str(80));

    // The search is for the first nine characters only, so a log line that cut the password short
    // would be found too.
    std::lock_guard<std::mutex> hold(s_logLock);
    for (const std::wstring& line : s_logLines)
        EXPECT_EQ(std::wstring::npos, line.find(L"Sw0rdfish")) << "logged: " << std::string(line.begin(), line.end());
}

TEST_F(GcPortalTest, FailedLoginsEndInTheirErrors) {
    Install(m_bytes);
    Start();
    struct Case {
        const wchar_t* name;
        uint32_t       error;
        uint16_t       portal[4];
        const wchar_t* accountName;
    } const cases[] = {
        { L"status42", 242, { 42, 1, 2, 3 }, L"" },
        { L"noaccount", 244, { 0, 0, 0, 0 }, L"noaccount" },
        { L"twoaccounts", 245, { 0, 0, 0, 0 }, L"" },
        { L"migrate", 243, { 0, 0, 0, 0 }, L"" },
        { L"stranger", 9, { 9, 0, 0, 0 }, L"" },
    };
    for (const Case& c : cases) {
        // The client is not restarted between the cases, so each one also shows that a failed
        // login leaves it able to take the next.
        GcApiLoginResult r = Fails(c.name);
        EXPECT_EQ(c.error, r.error) << c.name;
        EXPECT_EQ(Bytes(c.portal, 8), Bytes(r.portal, 8)) << c.name;
        EXPECT_EQ(std::wstring(c.accountName), std::wstring(r.accountName)) << c.name;
    }
    std::lock_guard<std::mutex> hold(s_logLock);
    bool named = false;
    for (const std::wstring& line : s_logLines)
        named |= line.find(L"PORTAL_NOTIFY_MIGRATE_ACCOUNT") != std::wstring::npos;
    EXPECT_TRUE(named);
}

TEST_F(GcPortalTest, ATokenWithoutAUserIdFailsInsteadOfCrashing) {
    Install(m_bytes);
    Start();
    // Start has loaded the library, so its handle can be fetched without loading it again and
    // without a matching FreeLibrary.
    HMODULE library = GetModuleHandleW(L"SkLoginClient.dll");
    ASSERT_NE(nullptr, library);
    typedef void(PORTAL_CALL * SetNoUserIdFn)(uint32_t);
    // The pointer type carries PORTAL_CALL, since the call must use the same convention as the
    // library. The way through void* converts between unrelated function types without a compiler
    // warning.
    SetNoUserIdFn setNoUserId = (SetNoUserIdFn)(void*)GetProcAddress(library, "StandInSetNoUserId");
    ASSERT_NE(nullptr, setNoUserId);
    setNoUserId(1);
    EXPECT_EQ(243u, Fails(L"tester").error);
    // The setting lives in the library and not in the client, so it is switched back as soon as
    // the login has failed.
    setNoUserId(0);
    std::lock_guard<std::mutex> hold(s_logLock);
    bool logged = false;
    for (const std::wstring& line : s_logLines)
        logged |= line.find(L"without a user id") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(GcPortalTest, SeveralAccountsLetTheUserChooseAndANullPasswordAsksForATokenAtOnce) {
    Install(m_bytes);
    Start();
    Connect();
    // Error 245 ends this login but keeps the list of accounts. GcApiPortalSetAccount then carries
    // on from there: message 56 follows without the user giving the password again.
    EXPECT_EQ(245u, Fails(L"twoaccounts").error);
    PortalAccountList list = {};
    EXPECT_EQ(1u, m_game->Get<uint32_t>([&] { return GcApiPortalGetAccountList(&list); }));
    EXPECT_EQ(2u, list.count);
    m_game->Run([] { GcApiPortalSetAccount(L"second"); });
    GcTestRecord login;
    ASSERT_TRUE(m_auth.Expect(56, &login));
    EXPECT_EQ(Bytes(TOKEN, 16), login.bytes.substr(24, 16));
    // Ends the token login, so that the next one does not have to wait behind it.
    m_auth.Send(CGcRecord(3).U32(login.U32(4)).U32(0));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN));

    // Without name and password the client asks for a token on the strength of the portal login
    // already made, and the token is the same as before.
    m_game->Run([] { GcApiPortalLogin(nullptr, nullptr, L"Alt", nullptr); });
    ASSERT_TRUE(m_auth.Expect(56, &login));
    EXPECT_EQ(Bytes(TOKEN, 16), login.bytes.substr(24, 16));
    EXPECT_EQ(std::wstring(L"Alt"), login.Str(40));
}

TEST_F(GcPortalTest, CancellingDropsTheHeldAnswer) {
    Install(m_bytes);
    Start();
    m_game->Run([] {
        wchar_t password[] = L"pw";
        GcApiPortalLogin(L"held", password, L"Hero", L"Second");
    });
    HMODULE library = GetModuleHandleW(L"SkLoginClient.dll");
    ASSERT_NE(nullptr, library);
    typedef void(PORTAL_CALL * ReleaseHeldFn)();
    ReleaseHeldFn releaseHeld = (ReleaseHeldFn)(void*)GetProcAddress(library, "StandInReleaseHeld");
    ASSERT_NE(nullptr, releaseHeld);
    releaseHeld();
    GcTestEvent result;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN, &result));
    ASSERT_GE(result.payload.size(), 4u);
    EXPECT_EQ(7u, *(const uint32_t*)result.payload.data()) << "uncancelled, the held answer comes";

    m_game->Run([] {
        wchar_t password[] = L"pw";
        GcApiPortalLogin(L"held", password, L"Hero", L"Second");
        // Cancelled in the same Run as the login, and the answer is released only afterwards, so
        // it always comes too late.
        GcApiCancelRequests(1);
    });
    releaseHeld();
    // Fails returns the first login event it gets. Had the held answer come through, it would be
    // the one taken here, and the error would not be 242.
    EXPECT_EQ(242u, Fails(L"status42").error) << "the next login's answer, not the held one";
}

TEST_F(GcPortalTest, TamperedOrUnpinnedBytesAreNeitherWrittenNorLoaded) {
    std::string tampered = m_bytes;
    ASSERT_GT(tampered.size(), 200u);
    // Changes a single bit in the middle. The size stays the same, so only the digest can tell the
    // two apart.
    tampered[tampered.size() / 2] ^= 0x40;
    Install(tampered);
    Start();
    EXPECT_EQ(248u, Fails(L"tester").error);
    // The digest is checked before anything is written, so a mismatch leaves no file behind, not
    // even an unused one.
    EXPECT_TRUE(ReadFileBytes(Beside()).empty());
    m_game.reset();

    Install(m_bytes);
    // Install has just pinned the digest; taking it back leaves the right bytes in the archive
    // with nothing to check them against. That too must end in error 248.
    GcPortalPinDigest(nullptr);
    Start();
    EXPECT_EQ(248u, Fails(L"tester").error);
    EXPECT_TRUE(ReadFileBytes(Beside()).empty());
}

// The product built with neither a digest nor the development stand-in: no
// digest is pinned and the archive carries no library.
TEST_F(GcPortalTest, WithoutADigestNoLibraryIsLoadedAndLoginsFailSayingSo) {
    GcPortalPinDigest(nullptr);
    GcPortalSetFolderForTest(m_folder.c_str());
    Start();
    EXPECT_EQ(248u, Fails(L"tester").error);
    EXPECT_TRUE(ReadFileBytes(Beside()).empty());
    // Error 248 is the same for changed bytes, a missing digest and a folder that cannot be
    // written. Only the log tells the cause, so its lines are checked here.
    std::lock_guard<std::mutex> hold(s_logLock);
    auto logged = [](const wchar_t* text) {
        return std::any_of(s_logLines.begin(), s_logLines.end(),
                           [=](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    EXPECT_TRUE(logged(L"Portal DLL not loaded: no digest is pinned"));
    EXPECT_TRUE(logged(L"Portal initialize failed = 0"));
}

TEST_F(GcPortalTest, AForeignFileBesideTheProgramIsReplacedAndAMatchingOneKept) {
    {
        FILE* f = _wfopen(Beside().c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        fputs("not the library", f);
        fclose(f);
    }
    Install(m_bytes);
    Start();
    EXPECT_EQ(m_bytes, ReadFileBytes(Beside()));
    EXPECT_EQ(242u, Fails(L"status42").error) << "loaded";
    m_game.reset();

    WIN32_FILE_ATTRIBUTE_DATA before, after;
    ASSERT_TRUE(GetFileAttributesExW(Beside().c_str(), GetFileExInfoStandard, &before));
    // Gives a rewritten file a time that clearly differs from the first; without the pause the two
    // could be equal and hide the rewrite.
    Sleep(50);
    Start();
    ASSERT_TRUE(GetFileAttributesExW(Beside().c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(0, CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime)) << "not rewritten";
    EXPECT_EQ(242u, Fails(L"status42").error);
}

TEST_F(GcPortalTest, NotificationsTheStandInNeverSendsFollowTheirRules) {
    Install(m_bytes);
    Start();
    // Status 0 or not makes the difference for code 1: with 0 it posts event 205 with the record's
    // first value, 77, and with 11 a failed login with error 11. Codes 3, 16 and 99 all end the
    // login with 243, and code 6 posts no login event.
    struct Case {
        uint32_t code;
        uint16_t status;
        uint32_t eventId;  // 0: none
        uint32_t value;    // the event's first word
    } const cases[] = {
        { 3, 0, GCAPI_EVENT_LOGIN, 243 }, { 16, 0, GCAPI_EVENT_LOGIN, 243 }, { 99, 0, GCAPI_EVENT_LOGIN, 243 },
        { 1, 0, 205, 77 },                { 1, 11, GCAPI_EVENT_LOGIN, 11 },  { 2, 12, GCAPI_EVENT_LOGIN, 12 },
        { 6, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        PortalNotifyRecord record = {};
        record.status = c.status;
        record.values[0] = 77;
        // Hands the notification to the client directly on its game thread, in place of the
        // library.
        m_game->Run([&] { GcApiPortalNotify(c.code, 0, &record); });
        if (!c.eventId) {
            // An event that must not come can only be waited for; 200 ms bounds the cost of this
            // one case.
            EXPECT_FALSE(m_game->WaitEvent(GCAPI_EVENT_LOGIN, nullptr, 200)) << c.code;
            continue;
        }
        GcTestEvent e;
        ASSERT_TRUE(m_game->WaitEvent(c.eventId, &e)) << c.code;
        uint32_t first = 0;
        memcpy(&first, e.payload.data(), std::min<size_t>(4, e.payload.size()));
        EXPECT_EQ(c.value, first) << c.code;
    }
}

TEST_F(GcPortalTest, AnUnwritableFolderLeavesTheLibraryUnloadedWithoutATemporaryCopy) {
    // A folder cannot be replaced by a file of the same name, so the write fails even for an
    // administrator.
    ASSERT_TRUE(CreateDirectoryW(Beside().c_str(), nullptr)) << "a folder where the file would go";
    Install(m_bytes);
    Start();
    EXPECT_EQ(248u, Fails(L"tester").error);
    // 7 is neither of the two valid answers, so a call that left the variable alone would be
    // noticed.
    uint32_t needsElevation = 7;
    EXPECT_EQ(0u, m_game->Get<uint32_t>([&] { return GcPortalLoad(L"", &needsElevation); }));
    // Elevation is only worth asking for when the program does not have the rights yet; an
    // administrator would meet the same refusal again.
    EXPECT_EQ(InstallIsAdministrator() ? 0u : 1u, needsElevation);
    {
        std::lock_guard<std::mutex> hold(s_logLock);
        bool denied = false;
        // 5 is the Windows error ERROR_ACCESS_DENIED.
        for (const std::wstring& line : s_logLines)
            denied |= line.find(L"not written err=5") != std::wstring::npos;
        EXPECT_TRUE(denied) << "refused for want of access";
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((std::wstring(temp) + L"\\SkA*.dll").c_str(), &found);
    // The failed placement must not leave its temporary file behind, so the search of the
    // temporary folder has to come back empty.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    // CreateDirectoryW fails when the folder is already there, so it is removed again.
    RemoveDirectoryW(Beside().c_str());
}

// The fake login server's store table against the real client: every store
// request is answered and its result decoded as the store reads it.
TEST_F(GcApiTest, TheFakeServersStoreAnswersReachTheStoreAsResults) {
    Start();
    Connect();
    GcTestStoreAccount account;
    account.status          = 176;
    // The first checkout is answered with error 34 and the next one with a result, so both
    // outcomes are reached with the same request.
    account.checkoutRetries = 1;
    // Waits for the request and lets the store's table answer it. The account is shared by all
    // calls: the retries are used up and the log grows from one to the next.
    auto answer = [&](uint32_t code) {
        GcTestRecord r;
        ASSERT_TRUE(m_auth.Expect(code, &r)) << code;
        ASSERT_TRUE(GcTestStoreAnswer(m_auth, r, account)) << code;
    };
    GcTestEvent e;
    m_game->Run([] { GcApiStoreGetPrices(7); });
    answer(29);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE, &e));
    EXPECT_EQ(176u, *(const uint32_t*)e.payload.data());

    m_game->Run([] { GcApiStoreGetCatalogue2(); });
    answer(48);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CATALOGUE, &e));
    GcApiCatalogueResult prices;
    memcpy(&prices, e.payload.data(), sizeof(prices));
    EXPECT_EQ(0u, prices.error);
    EXPECT_EQ(3u, prices.count);
    EXPECT_EQ(37u, prices.entryValues[0]);
    EXPECT_EQ(4.99f, prices.groups[0][2][0]);

    const wchar_t* login = L"Annie";
    m_game->Run([&] { GcApiStoreCheckPaymentMethod(login, L"Passw0rd"); });
    answer(36);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE, &e));
    EXPECT_EQ(0u, *(const uint32_t*)e.payload.data());

    const uint32_t ids[1] = {37}, counts[1] = {1};
    m_game->Run([&] { GcApiStoreCheckout(1, ids, counts); });
    answer(43);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CHECKOUT, &e));
    EXPECT_EQ(34u, *(const uint32_t*)e.payload.data()) << "try again";
    m_game->Run([&] { GcApiStoreCheckout(1, ids, counts); });
    answer(43);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CHECKOUT, &e));
    GcApiCheckoutResult subtotal;
    memcpy(&subtotal, e.payload.data(), sizeof(subtotal));
    EXPECT_EQ(0u, subtotal.error);
    EXPECT_EQ(2u, subtotal.count);
    EXPECT_EQ(1u, subtotal.second[0]);
    // The array is unsigned, so the -1 sent by the server is compared as 0xFFFFFFFF.
    EXPECT_EQ((uint32_t)-1, subtotal.first[0]);
    EXPECT_EQ(4.99f, subtotal.amounts[0]);

    const wchar_t* texts[14] = {L"A", L"B", L"C", L"Ot", L"GB", L"4111999988887777", L"Z", L"01/30",
                                L"",  L"",  L"",  L"",   L"",   L"123"};
    const uint32_t values[5] = {0, 1, 0, 0, 0};
    m_game->Run([&] { GcApiStorePurchase(1, ids, counts, values, texts); });
    answer(54);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_PURCHASE, &e));
    GcApiPurchaseResult bought;
    memcpy(&bought, e.payload.data(), sizeof(bought));
    EXPECT_EQ(0u, bought.error);
    EXPECT_EQ(4711u, bought.values[2]);
    // The client turns the sign of the third amount, as
    // APurchaseSendsTheCardAndCheckTextsOnlyEncrypted shows, so a positive value here means that
    // the server sent a negative one.
    EXPECT_GT(bought.amounts[2], 0.0f);

    m_game->Run([] { GcApiStorePhoneQuote(3, 0); });
    answer(52);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_PHONE_QUOTE, &e));
    GcApiPhoneQuoteResult quote;
    memcpy(&quote, e.payload.data(), sizeof(quote));
    EXPECT_STREQ(L"GB", quote.text4);

    m_game->Run([] { GcApiStoreGetBalance(); });
    answer(45);
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_BALANCE, &e));
    // The log names requests and sizes, never what they carry.
    for (const std::string& line : account.log) {
        EXPECT_EQ(std::string::npos, line.find("4111")) << line;
        EXPECT_EQ(std::string::npos, line.find("Passw0rd")) << line;
    }
    // One line for each call of answer: 29, 48, 36, 43 twice, 54, 52 and 45.
    EXPECT_EQ(8u, account.log.size());
}

// The development servers that `make run` starts, as their own program
// (SkDevServer.exe beside the test program), and the client logged in at
// them with a token.
class GcDevServersTest : public GcApiTest {
protected:
    static std::wstring Exe() {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // Cuts behind the last separator of either kind and keeps it, so the server's name can be
        // appended directly.
        std::wstring folder(self);
        return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"SkDevServer.exe";
    }
    // A port free on the game server's first address, so that nothing else
    // stands in the test's way there.
    static uint16_t GamePort() {
        // Port 0 lets the system pick a free one, and the probe gives it up on return so that the
        // server can take it. A result of 0 means that the address could not be bound, and the
        // tests check for it.
        CLoopbackServer probe(DEV_GAME_HOST_FIRST, 0);
        return probe.Bound() ? probe.Port() : 0;
    }
    // The address the servers' game server said it took, "" when it did not
    // listen.
    static std::string GameAddress(CDevServers& dev) {
        int32_t at = dev.WaitLine("game server listening on ", 0, std::chrono::seconds(60));
        if (at < 0)
            return std::string();
        const std::string line = dev.Lines()[at];
        return line.substr(line.rfind(' ') + 1);
    }
    // Logs the client in at the servers' login server; the login's result
    // (error 0xFFFFFFFF when none came).
    GcApiLoginResult LogIn(CDevServers& dev) {
        GcApiLoginResult login = {};
        login.error = 0xFFFFFFFF;
        const std::string listening = "login server listening on 127.0.0.1:";
        int32_t           at = dev.WaitLine(listening, 0, std::chrono::seconds(60));
        if (at < 0)
            return login;
        // The servers choose the login port themselves and only report it in their output, which
        // is why Start cannot be used. The number is read from behind the known text and ends at
        // the first character that is not a digit.
        const uint32_t port = (uint32_t)strtoul(dev.Lines()[at].c_str() + listening.size(), nullptr, 10);
        wchar_t        text[64];
        StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)port);
        GcApiSetAuthServer(text);
        m_game = std::make_unique<CGcGameThread>();
        m_game->Run([] {
            GcApiPortalInitialize(6112);
            GcApiLogout();
        });
        GcTestEvent e;
        // The waits here are longer than elsewhere, since the other side is a separate program
        // that may be slow to get going.
        EXPECT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION, nullptr, 60000));
        m_game->Run([] { GcApiLoginWithToken(USER_ID, TOKEN, nullptr, nullptr); });
        if (m_game->WaitEvent(GCAPI_EVENT_LOGIN, &e, 60000))
            memcpy(&login, e.payload.data(), std::min(sizeof(login), e.payload.size()));
        return login;
    }
};

// The client logs in with a token and the store's first two requests are
// answered as for an account without a store account.
TEST_F(GcDevServersTest, TheDevelopmentServersLogInAndAnswerTheStore) {
    const uint16_t gamePort = GamePort();
    ASSERT_NE(0u, gamePort);
    CDevServers dev(Exe(), gamePort);
    ASSERT_TRUE(dev.Started());
    GcApiLoginResult login = LogIn(dev);
    if (login.error == 0xFFFFFFFF) {
        ADD_FAILURE() << "no login result from the fake login server: " << dev.Transcript();
    } else {
        EXPECT_EQ(0u, login.error);
        GcTestEvent e;
        m_game->Run([] { GcApiStoreGetPrices(7); });
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE, &e));
        EXPECT_EQ(176u, *(const uint32_t*)e.payload.data()) << "no store account yet";
        m_game->Run([] { GcApiStoreGetCatalogue2(); });
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_STORE_CATALOGUE, &e));
        GcApiCatalogueResult prices;
        memcpy(&prices, e.payload.data(), sizeof(prices));
        EXPECT_EQ(3u, prices.count);
    }
    m_game->Run([] { GcApiLogout(); });
}

// A second copy of the servers, started while the first holds the game
// server's first address at the port, takes the next address, and its
// answer to a play's travel sends the client there.
TEST_F(GcDevServersTest, ASecondCopyTakesTheNextGameAddressAndThePlayAnswerNamesIt) {
    const uint16_t gamePort = GamePort();
    ASSERT_NE(0u, gamePort);
    const std::string port = ":" + std::to_string(gamePort);
    // Both copies live until the end of the test, so the first keeps holding its address while the
    // second looks for one.
    CDevServers       first(Exe(), gamePort);
    ASSERT_TRUE(first.Started());
    // The first copy must be listening before the second is started. Otherwise the two would
    // compete for the first address, and either could get it.
    ASSERT_EQ(DevHostText(DEV_GAME_HOST_FIRST) + port, GameAddress(first)) << first.Transcript();
    CDevServers second(Exe(), gamePort);
    ASSERT_TRUE(second.Started());
    ASSERT_EQ(DevHostText(DEV_GAME_HOST_FIRST + 1) + port, GameAddress(second)) << second.Transcript();

    GcApiLoginResult login = LogIn(second);
    ASSERT_EQ(0u, login.error) << second.Transcript();
    const uint8_t district[16] = {}, id[16] = {};
    m_game->Run([&] { GcApiTravel(0, 0, 0, GCAPI_REGION_CURRENT, L"Hero", district, id, 0); });
    GcTestEvent e;
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_TRAVEL, &e, 60000)) << second.Transcript();
    GcApiTravelResult travel = {};
    ASSERT_EQ(sizeof(travel), e.payload.size());
    memcpy(&travel, e.payload.data(), sizeof(travel));
    EXPECT_EQ(0u, travel.error);
    // The address in the answer must be that of the copy the client logged in at. Both copies use
    // the same port, so only the address can tell them apart.
    EXPECT_EQ(htonl(DEV_GAME_HOST_FIRST + 1), travel.address.addr.addr);
    EXPECT_EQ(htons(gamePort), travel.address.addr.port);
    EXPECT_LE(0, second.WaitLine("login: travel answered with the game server at 127.0.0.3", 0,
                                 std::chrono::seconds(60)))
        << second.Transcript();
    m_game->Run([] { GcApiLogout(); });
}
