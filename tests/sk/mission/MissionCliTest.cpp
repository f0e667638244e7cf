// The mission client and the character client against the loopback game
// server: play through the fake login server's travel, the join and the
// broadcasts in order, the scripted character, every character row, hostile
// rows dropped with a log line, the teams and the tournaments, the score
// boxes, clock and status lines, a move and a skill use with exact fields,
// and leaving.
#include "GcLoopbackBattle.h"
#include "GcLoopbackScore.h"
#include "GcLoopbackObserve.h"
#include "GcLoopbackObserverMatch.h"
#include "GcLoopbackServer.h"
#include "GcLoopbackTeams.h"
#include "tests/sk/char/CharTestSupport.h"

#include "base/rtl/File.h"
#include "base/rtl/Str.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/const/ConstText.h"
#include "engine/text/Text.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/game/GmWalkHost.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgScore.h"

#include <memory>

using namespace CharClient;

namespace {

// The language fills the fifteen bytes not given here with zero. Play and the creation test log in
// with the same id and token.
const uint8_t USER_ID[16] = {0x11};
const uint8_t TOKEN[16] = {0x22};

// Serves as the character client's msgSend. With no game connection the record is dropped without
// a word, so a test that expects a record at the server has to have joined first.
void SendToGameServer(uint32_t bytes, const void* record) {
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, bytes, record);
}

// Passes the mission client's broadcasts into the session's own broadcast, looked up at each call,
// so that both clients' messages land in one log. That single log is what lets a test compare the
// order of messages.
void RecordMissionBroadcast(uint32_t msgId, void* param) { CharCliGetSession().broadcast(msgId, param); }

// Walking on the real character client: the controlled character, the
// test's world clock and positions, a camera looking along +y and a cursor
// ray straight down (a cursor point hits the ground at that point).
const GmWalkHost s_walkOnClient = {
    [] { return CharTest().now; },
    [](float, uint32_t) {},
    [](uint32_t) {},
    [](uint32_t, uint32_t, uint32_t) {},
    [](uint32_t) { return false; },
    [](uint32_t) { return CharCliAgentGetControlled(); },
    [](uint32_t agent) { return agent != 0; },
    [](uint32_t agent, AgentPoint* point) {
        // Only x, y and the plane come from the test's world; the walk is given 0 as the point's
        // last member, whatever the stored point holds there.
        Point p = CharTest().agents[agent].position;
        *point = AgentPoint{p.x, p.y, p.plane, 0};
    },
    [](uint32_t) { return MathVec2{0.0f, 0.0f}; },
    [](uint32_t, uint32_t) {},
    [] { return MathVec3{0.0f, 1.0f, 0.0f}; },
    [] { return false; },
    [] {},
    [](MathVec2 d) { CharCliSetCameraDirection(Vec2{d.x, d.y}); },
    [] {
        Vec2 d = CharCliGetCameraDirection();
        return MathVec2{d.x, d.y};
    },
    CharCliIsMovingOnItsOwn,
    [](MathVec2 n, float distance, float forward, float strafe, bool remember) {
        CharCliMoveInDirection(Vec2{n.x, n.y}, distance, forward, strafe, remember);
    },
    [](float x, float y, uint32_t plane, uint32_t word) { CharCliMoveToPoint(Point{x, y, plane, word}); },
    CharCliTurn,
    CharCliStopMove,
    [](float, float, uint32_t, uint32_t) {},
    [](float x, float y, bool onFar) { return MathVec3{x, y, onFar ? 1000.0f : -1000.0f}; },
    [](const MathVec3& start, const MathVec3&, MathVec3* hit, uint32_t* plane) {
        *hit = MathVec3{start.x, start.y, 0.0f};
        *plane = 0;
        // No ray misses here. The near and far ends of the cursor ray share x and y, so the start
        // alone gives the spot: a cursor at (-150, 400) yields the ground point (-150, 400, 0) on
        // plane 0.
        return true;
    },
    [](float, float, uint32_t) {},
    [](uint32_t, MathVec2*) { return false; },
};

// Two threads share each test. The test thread speaks for the login server and the game server,
// while the client runs on m_game's thread. Client state and the broadcast log are therefore read
// and changed inside Run, Get, OnGame or WaitFor, which execute their function over there. The
// usual step is Send, then Sync, then the checks.
class MissionLoopback : public CharFixture {
protected:
    MissionLoopback() : m_archive("MissionLoopback") {}

    void SetUp() override {
        // The base comes first: the session copied below and the context destroyed below are what
        // it has set up.
        CharFixture::SetUp();
        // The character client runs on the game thread here; this thread
        // keeps no context of its own (the event system would wait for it to
        // end, and its context clocks would ask it for a time it never set).
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        // The context is gone, so the pointer goes too; CharFixture::TearDown still runs on this
        // object later.
        m_context = nullptr;
        // A failed assertion here leaves SetUp before m_game is made. Googletest then skips the
        // test body but still calls TearDown, which is why TearDown asks whether there is a game
        // thread.
        ASSERT_TRUE(m_auth.Bound());
        ASSERT_TRUE(m_server.Bound());
        // Starts from the session already in place and overrides four entries, so its broadcast
        // recorder stays. The three mission getters are the real mission client's, which makes the
        // character client see the ids of the game it has joined.
        m_session = CharCliGetSession();
        m_session.msgSend = SendToGameServer;
        m_session.missionGetPlayerId = MissionCliGetPlayerId;
        m_session.missionGetMap = MissionCliGetMap;
        m_session.missionGetMission = MissionCliGetMission;
        CharCliSetSession(&m_session);
        wchar_t text[64];
        StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)m_auth.Port());
        // The login server's port is known only now that it is bound. The text is set before the
        // game thread exists, so the client cannot start connecting without it.
        GcApiSetAuthServer(text);
        m_game = std::make_unique<CGcGameThread>();
        uint16_t port = m_server.Port();
        // Startup happens on the game thread, as the later calls do. The broadcast hook goes in
        // before any test body runs, so the log holds a test's mission broadcasts from the first
        // one on.
        m_game->Run([=] {
            TextSetStringCount(100298, nullptr);
            GcApiPortalInitialize(port);
            GcApiLogout();
            MissionCliStartup();
            MissionCliSetBroadcastForTest(RecordMissionBroadcast);
        });
        // A test body begins only after the client has reported its session; Play then takes up
        // the login server's end of it.
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_SESSION));
    }

    void TearDown() override {
        // The client leaves its game and the servers close before it shuts
        // down: its shutdown waits for its connections.
        if (m_game) {
            // Asked on the game thread. When a test has already left and its connection is gone,
            // the leave handshake below has nothing to do and is skipped.
            bool inGame = m_game->Get<bool>([] { return GcApiGetGameMsgConn() != nullptr; });
            if (inGame) {
                m_game->Run([] { GcApiLeaveGame(); });
                // The order is leave, the server's receipt of 9, the server's close, the client's
                // closed event. Closing before the 9 has arrived would end the connection under
                // the client's leave request.
                m_server.Server().Expect(9);
                m_server.Server().Close();
                m_game->WaitEvent(GCAPI_EVENT_GAME_CLOSED);
            }
            // The connection's record goes after its closure: the next test's
            // join needs it gone.
            TestWaitFor([&] { return m_game->Get<MsgConn*>([] { return GcApiGetGameMsgConn(); }) == nullptr; });
            // The hook is taken out before the shutdown, so nothing the shutdown broadcasts goes
            // through a session that is about to be taken down.
            m_game->Run([] {
                MissionCliSetBroadcastForTest(nullptr);
                MissionCliShutdown();
            });
        }
        // Stands outside the block above, so the servers also close when SetUp failed early or no
        // game was ever joined.
        m_server.Server().Close();
        m_auth.Close();
        // Ends the game thread before the base clears the shared test state; otherwise client code
        // could still be running on that state.
        m_game.reset();
        CharFixture::TearDown();
    }

    // Logs in, plays "Hero" and joins the loopback server, which sends its
    // script.
    void Play() {
        // Returns void because the ASSERT macros return from the function they stand in. A failure
        // in here ends Play itself, and googletest marks the test as failed.
        GcTestSession session;
        ASSERT_TRUE(GcTestAcceptSession(m_auth, &session));
        m_game->Run([] { GcApiLoginWithToken(USER_ID, TOKEN, L"Hero", L""); });
        GcTestRecord login;
        ASSERT_TRUE(m_auth.Expect(56, &login));
        // The word behind the login's code (the code fills bytes 0 to 3) goes back in the replies,
        // so they have to be built from the record just received.
        GcTestSendLoginReplies(m_auth, login.U32(4));
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN));
        const uint8_t guid[16] = {1};
        m_game->Run([&] {
            // The character is chosen before the redirect, since the travel request that follows
            // is made on that character's behalf.
            MissionCliSetCharacter(guid, L"Hero");
            MissionCliRedirectMission(1, 0, -3, 0, -1);
        });
        GcTestRecord travel;
        ASSERT_TRUE(m_auth.Expect(41, &travel));
        // The reply names the loopback game server's address, which is what sends the client
        // there; Join then takes the connection and plays the script.
        GcTestSendTravelReply(m_auth, travel, m_server.Address());
        ASSERT_TRUE(m_server.Join());
        GcTestEvent joined;
        ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_JOIN_GAME, &joined));
        // The event's first word is its result, and 0 is wanted. A payload shorter than a word
        // counts as 99, so it fails the check instead of being read past its end.
        ASSERT_EQ(0u, joined.payload.size() >= 4 ? *(const uint32_t*)joined.payload.data() : 99u);
        // The script arrives piece by piece on another thread, so this polls for its attributes;
        // the Sync after it takes in whatever was sent behind them.
        ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(0x10000030).empty(); }));   // the attributes arrived
        ASSERT_TRUE(Sync());
    }

    // Waits until the game thread has handled everything the server sent:
    // the frame-time request (12) is answered (11) after the messages before it.
    bool Sync() {
        // This works because records are handled in the order sent: an 11 can come only after all
        // before the 12 is done. A check that something did not happen needs it most, as there is
        // no event to wait for in that case.
        m_server.Server().Send(CGcRecord(12));
        return m_server.Server().Expect(11);
    }

    // The condition is run on the game thread at each poll, so it may read client state and the
    // broadcast log directly. It can run many times and should change nothing.
    bool WaitFor(std::function<bool()> condition) {
        return TestWaitFor([&] { return m_game->Get<bool>([&] { return condition(); }); });
    }

    // T has to be written out at the call, because it cannot be deduced from a lambda passed as a
    // std::function. Ask for values rather than pointers into client tables: the game thread may
    // change those once the query has returned.
    template <class T>
    T OnGame(std::function<T()> query) {
        return m_game->Get<T>(query);
    }

    // Returns without waiting for the client to handle the record; follow it with Sync, or
    // WaitFor, before checking its effect.
    void Send(const CGcRecord& record) { m_server.Server().Send(record); }

    // Declared first, so it is built before the servers and the thread and, members being
    // destroyed in reverse, goes after them.
    CGcTestArchive                 m_archive;
    CGcTestServer                  m_auth{GC_TEST_AUTH_CHANNEL, 0x7F000001};
    // Its address differs from the login server's. The first test compares the address in the play
    // result with this one, so a client that kept the login server's would be caught.
    CGcLoopbackGameServer          m_server{0x7F000002, 0};
    // Held by pointer so that SetUp can start the thread after the servers are bound and TearDown
    // can end it before the base is taken down.
    std::unique_ptr<CGcGameThread> m_game;
    // A member rather than a local of SetUp, since the client is handed its address and the tests
    // go on using it.
    CharCliSession                 m_session = {};
};

}  // namespace

TEST_F(MissionLoopback, PlayJoinsAndTheScriptedCharacterArrives) {
    Play();
    // Filled on the game thread and read here once Run has returned. Other broadcasts are skipped,
    // so the check covers the order of these three and that each came exactly once.
    std::vector<uint32_t> order;
    m_game->Run([&] {
        for (const CharTestBroadcast& b : CharTest().broadcasts) {
            if (b.msgId == UI_MSG_PLAY_RESULT || b.msgId == UI_MSG_LOADING_START || b.msgId == UI_MSG_MAP_LOAD)
                order.push_back(b.msgId);
        }
    });
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_PLAY_RESULT, UI_MSG_LOADING_START, UI_MSG_MAP_LOAD}), order);
    CharTestBroadcast result = OnGame<CharTestBroadcast>([&] { return BroadcastsOf(UI_MSG_PLAY_RESULT)[0]; });
    EXPECT_EQ(0u, result.Word(0));
    ExeAddrRecord address = m_server.Address();
    // The play result carries its code in word 0 and the server's four address bytes from byte 8
    // on.
    EXPECT_EQ(0, memcmp(&address.addr.addr, result.bytes.data() + 8, 4));
    CharTestBroadcast load = OnGame<CharTestBroadcast>([&] { return BroadcastsOf(UI_MSG_MAP_LOAD)[0]; });
    MissionMapLoad record;
    memcpy(&record, load.bytes.data(), sizeof(record));
    // A default world is what the script is built from, so the expected file id and start point
    // are taken from it and need no second copy here.
    GcLoopbackWorld world;
    // The broadcast names the map by a path that stands for an archive file, so the id is read
    // back out of the path before comparing.
    EXPECT_EQ(world.mapFileId, ExtractArchiveFileId(record.fileName, nullptr)) << "a pseudo path";
    EXPECT_FLOAT_EQ(world.startX, record.startX);
    EXPECT_FLOAT_EQ(world.startY, record.startY);
    EXPECT_NEAR(1.5707963f, record.yaw, 1e-5f);
    EXPECT_EQ(7u, record.music);
    EXPECT_EQ(1u, OnGame<uint32_t>([] { return MissionCliGetPlayerId(); }));
    EXPECT_EQ(1u, OnGame<uint32_t>([] { return MissionCliGetMap(); }));
    EXPECT_EQ(12u, OnGame<uint32_t>([] { return MissionCliGetMission(); }));
    EXPECT_EQ(53454u, OnGame<uint32_t>([] { return MissionCliGetMissionFlags(); })) << "mission 12's flag word, its fifth";
    EXPECT_EQ(1u, OnGame<uint32_t>([] { return MissionCliGetMissionWorld(); })) << "the world map fixture's world";
    EXPECT_EQ(70893u, OnGame<uint32_t>([] { return MissionCliGetRegionType(); })) << "its third word";
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliIsInGame(); }));
    EXPECT_EQ(10u, OnGame<uint32_t>([] { return CharCliAgentGetControlled(); }));
    EXPECT_TRUE(OnGame<bool>([] { return CharCliAttribHasState(10); }));
    // Hot keys count from 0: slot 2 holds skill 3 here, just as slot 1 holds skill 2 in the skill
    // use test below.
    EXPECT_EQ(3u, OnGame<uint32_t>([] {
        uint32_t skill = 0, copy = 0;
        HotKeyGetSkill(10, 2, &skill, &copy);
        return skill;
    }));
    // One entry is enough: the cursor starts at 0, and a null first answer would mean that no buff
    // of agent 10 has a target.
    EXPECT_TRUE(OnGame<bool>([] {
        uint32_t cursor = 0;
        return CharCliBuffEnumTargets(10, &cursor) != nullptr;
    }));
    EXPECT_EQ(30u, OnGame<uint32_t>([] { return CharCliStatGet(3); }));
}

TEST_F(MissionLoopback, EveryCharacterRowReachesItsHandlerAndTheClientRunsOn) {
    Play();
    uint32_t count = 0;
    const GcCatalogue* const* all = GcCatalogueGetAll(&count);
    const GcCatalogue*        chars = nullptr;
    // The codec's catalogue lists the records by module. Walking it, instead of a list kept here,
    // means a character row added to the codec is tested without a change to this test.
    for (uint32_t i = 0; i < count; ++i) {
        if (!strcmp(all[i]->module, "Char"))
            chars = all[i];
    }
    ASSERT_TRUE(chars);
    // Each row is sent with its own code and zeros in its fields. This tests that the row is
    // dispatched, not what it does, so a handler may well refuse the zeros.
    for (uint32_t i = 0; i < chars->recvCount; ++i)
        Send(GcTestZeroRecord(chars->recv[i].fields[0]));
    ASSERT_TRUE(Sync());
    // Only the line about a row without a handler counts as a failure; other lines that zero
    // fields provoke are allowed.
    EXPECT_FALSE(OnGame<bool>([&] { return Logged(L"has no handler"); }));
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliIsInGame(); }));
}

TEST_F(MissionLoopback, HostileRowsAreLoggedAndDropped) {
    Play();
    // Zero filler for the raw fields. The longest use takes 24 bytes, which is these six words; a
    // longer raw field needs a longer array.
    const uint32_t none[6] = {};
    // The order of the rows matters, for a row with a null line prepares the one after it. The
    // first 49 is taken so that the second is refused as already set. Likewise 138 must come
    // before 139 opens a transfer, and 139 gives a map 64 wide, whose columns are 0 to 63, so that
    // 140 at x 64 falls outside it.
    std::vector<std::pair<CGcRecord, const wchar_t*>> cases = {
        {CGcRecord(49).Str(L"a", 32).Raw(none, 24), nullptr},
        {CGcRecord(49).Str(L"b", 32).Raw(none, 24), L"AcctNameData: already set"},
        {CGcRecord(76).U32(99).Str(L"", 128).Str(L"", 128), L"ChallengeDescription (challenge 99): no such challenge"},
        {CGcRecord(111).U32(10).U32(9).U32(5), L"Equipment (agent 10, slot 9): no such slot"},
        {CGcRecord(239).U32(15).U32(1), L"StatAdd (stat 15): out of range"},
        {CGcRecord(122).U32(0x10000001).Str(L"", 8).U32(1).U32(0).U32(0), L"a client hint id from the server dropped"},
        {CGcRecord(175).U32(10).U32(3), L"AgentMonsterOverride (agent 10): not a character"},
        {CGcRecord(132).U32(3).Raw(none, 12).Zero(52), nullptr},
        {CGcRecord(134).U32(0), L"Paired lists of 3 and 0 entries dropped"},
        {CGcRecord(138).U32(1).Raw(none, 4).Zero(252), L"Map exploration data without a transfer dropped"},
        {CGcRecord(139).U32(64).U32(32).U32(0), nullptr},
        {CGcRecord(140).U32(64).U32(0), L"Map exploration at (64, 0) outside the map dropped"},
        {CGcRecord(55).U32(10).U32(7), nullptr},
        {CGcRecord(100).U32(10).U32(8).U32(1), L"HotKeySetFlag (agent 10, hot key 8): dropped"},
        {CGcRecord(218).U32(10).U32(8).U32(1).U32(0), L"HotKeySetFromServer (agent 10, hot key 8): dropped"},
        {CGcRecord(210).U32(10).U32(0).U32(0).U32(1), L"AdrenalineSet (agent 10): skill 0"},
        {CGcRecord(192).U32(2).Raw(none, 8).Zero(248), nullptr},
        {CGcRecord(194).U32(4).U32(5), L"ScoreSetAll (slices 4, columns 0x5): 2 score words"},
        {CGcRecord(65).U32(10).U32(11).U32(3).U32(1).U32(600), nullptr},
        {CGcRecord(67).U32(10).U32(1).U32(600).F32(2.0f), L"BuffTargetExtendTimed (agent 10, buffId 600): BuffId has a source agent"},
        {CGcRecord(198).U32(1).Str(L"", 122), L"EventList (kind 1): no entries"},
        {CGcRecord(161).U32(10).U32(14).U32(5).U32(1), L"Value update 14 (agent 10): source slot 5 dropped"},
        {CGcRecord(114).U32(30).U32(40).U32(0).U32(0), L"HeroActivate (hero 30, agent 40): Hero not in hero pool"},
    };
    for (auto& c : cases)
        Send(c.first);
    // One Sync covers the whole batch, since the rows are handled in order.
    ASSERT_TRUE(Sync());
    for (auto& c : cases) {
        // The preparing rows have no line to look for. The label narrows the wide text character
        // by character, which loses nothing as these lines are plain ASCII.
        if (c.second) {
            EXPECT_TRUE(OnGame<bool>([&] { return Logged(c.second); })) << std::string(c.second, c.second + wcslen(c.second));
        }
    }
    // The attribute acknowledgement named a sequence nothing is pending for.
    EXPECT_TRUE(OnGame<bool>([] { return CharCliAttribHasState(10); }));
    // A refused row costs only itself: the client must still be in its game after all of them.
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliIsInGame(); }));
}

// The team party rows build the teams; a later row of a known party
// replaces it, bad rows are logged and dropped, and the game's end clears
// them.
TEST_F(MissionLoopback, TeamPartyRowsBuildTheTeamsAndBadOnesAreDropped) {
    Play();
    for (const CGcRecord& row : GcLoopbackMatchTeams())
        Send(row);
    // A second party for team 1. Its territory 99 is one the client does not know; the row is
    // still taken, and the territory reads as MISSION_TERRITORY_NONE below.
    Send(GcLoopbackTeamPartyRecord({3, 1, 1, 99, 1400, 0, L"Late Joiners"}));
    // Party 2 is told of again. The checks below want the new rating 1490 and standing 6, and
    // still just one party in team 2, so the row must replace and not append.
    Send(GcLoopbackTeamPartyRecord({2, 2, 2, 1, 1490, 6, L"Ash Runners"}));
    // Each row has a single bad field beside good ones, so its log line shows which check refused
    // it: id 0, teams 0 and 9, colour 8, an empty name, and a name with a control character.
    const std::vector<std::pair<GcLoopbackTeamParty, const wchar_t*>> bad = {
        {{0, 1, 1, 0, 1, 1, L"Nobody"}, L"team party 0 (team 1) dropped: no party"},
        {{9, 0, 1, 0, 1, 1, L"Nowhere"}, L"team party 9 (team 0) dropped: no such team"},
        {{10, 9, 1, 0, 1, 1, L"Ninth"}, L"team party 10 (team 9) dropped: no such team"},
        {{11, 1, 8, 0, 1, 1, L"Tint"}, L"team party 11 (team 1) dropped: no such colour"},
        {{12, 1, 1, 0, 1, 1, L""}, L"team party 12 (team 1) dropped: unreadable name"},
        {{13, 1, 1, 0, 1, 1, L"Bell\x07"}, L"team party 13 (team 1) dropped: unreadable name"},
    };
    for (auto& c : bad)
        Send(GcLoopbackTeamPartyRecord(c.first));
    ASSERT_TRUE(Sync());
    for (auto& c : bad)
        EXPECT_TRUE(OnGame<bool>([&] { return Logged(c.second); })) << std::string(c.second, c.second + wcslen(c.second));
    EXPECT_EQ(OnGame<std::vector<uint32_t>>([] {
                  // The 77 put in beforehand must still stand at the front: enumerating appends to
                  // the caller's vector and does not clear it.
                  std::vector<uint32_t> teams = {77};
                  MissionCliEnumTeams(&teams);
                  return teams;
              }),
              (std::vector<uint32_t>{77, 1, 2}));
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamGetParty(1, 0); }), 1u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamGetParty(1, 1); }), 3u);
    // An index past the last party gives 0. The counting loop further down relies on that as its
    // end, which works because a party with id 0 is refused.
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamGetParty(1, 2); }), 0u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamGetParty(2, 1); }), 0u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetRating(2); }), 1490u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetStanding(2); }), 6u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetTeam(2); }), 2u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetTerritory(2); }), 1u);
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetTerritory(3); }), MISSION_TERRITORY_NONE);
    EXPECT_TRUE(OnGame<bool>([] {
        // The client holds the name as encoded text, so the expected value is encoded the same
        // way; comparing with the plain name would fail.
        const std::wstring want = TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, L"Ash Runners")});
        const wchar_t*     name = MissionCliTeamPartyGetName(2);
        return name && want == name;
    }));
    // Party 12 came with an empty name. It must have no entry at all, not an entry without a name.
    EXPECT_FALSE(OnGame<bool>([] { return MissionCliTeamPartyGetName(12) != nullptr; }));
    // A server cannot grow the table past its bound.
    for (uint32_t party = 100; party < 100 + MISSION_TEAM_PARTIES_MAX; ++party)
        Send(GcLoopbackTeamPartyRecord({party, 3, 3, 0, 1, 1, L"Crowd"}));
    ASSERT_TRUE(Sync());
    EXPECT_EQ(OnGame<uint32_t>([] {
                  uint32_t n = 0;
                  // The limit on n ends the loop even if the client's table were to grow past its
                  // bound. Parties 1, 2 and 3 already take three places, so of the rows just sent
                  // all but the last three fit, and those three produce the log line.
                  while (n <= MISSION_TEAM_PARTIES_MAX && MissionCliTeamGetParty(3, n))
                      ++n;
                  return n;
              }),
              MISSION_TEAM_PARTIES_MAX - 3);
    EXPECT_TRUE(OnGame<bool>([&] { return Logged(L"dropped: too many parties"); }));
    m_game->Run([] { MissionCliLeaveGame(); });
    ASSERT_TRUE(m_server.Server().Expect(9));
    m_server.Server().Close();
    // Polled, because Sync needs the connection that has just been closed.
    EXPECT_TRUE(WaitFor([] {
        std::vector<uint32_t> teams;
        MissionCliEnumTeams(&teams);
        return teams.empty() && !MissionCliTeamPartyGetName(1);
    }));
}

// The tournament rows through the codec: listed in arrival order, replaced
// and changed by id, removed; each change broadcast; bad rows logged and
// dropped; the table bounded; the game's end clears it.
TEST_F(MissionLoopback, TournamentRowsListTheTournamentsAndBadOnesAreDropped) {
    Play();
    for (const CGcRecord& row : GcLoopbackBattleOutpostScript())
        Send(row);
    GcLoopbackTournament cup = GcLoopbackTournaments()[0];
    // Two fields differ from the listed cup. Sent with code 377, the row changes a tournament
    // already in the list, while 374 adds one or replaces it.
    cup.currentRound = 2, cup.ticketCount = 65535;
    Send(GcLoopbackTournamentRow(cup, 377));
    GcLoopbackTournament bad = cup;
    // The field number picks an entry of the pointer array in the loop below. The log lines show
    // that the cup's id is 31: most of these rows name a tournament that is listed, so a refused
    // row must also leave the stored one as it was.
    const struct {
        uint32_t       field, value, code;
        const wchar_t* line;
    } cases[] = {
        {0, 0, 374, L"tournament 0 dropped: no such id"},
        {0, MISSION_TOURNAMENT_IDS, 374, L"tournament 4096 dropped: no such id"},
        {1, 2, 374, L"tournament 31 dropped: no such type"},
        {2, MISSION_TICKET_TYPES, 374, L"tournament 31 dropped: no such ticket type"},
        {3, 6, 374, L"tournament 31 dropped: no such period"},
        {4, MISSION_TOURNAMENT_INSTANCES_MAX + 1, 374, L"tournament 31 dropped: too many instances"},
        {0, 40, 377, L"tournament 40 dropped: not listed"},
    };
    for (const auto& c : cases) {
        // Starts again from the good cup each time, so one row's bad value does not carry over
        // into the next. The pointers lead into this copy and not into the cup.
        bad = cup;
        uint32_t* fields[] = {&bad.id, &bad.type, &bad.ticketType, &bad.period, &bad.instances};
        *fields[c.field] = c.value;
        Send(GcLoopbackTournamentRow(bad, c.code));
    }
    // Tournament 41 was never listed. Its removal is logged and, as the count of three broadcasts
    // below shows, not broadcast.
    Send(CGcRecord(375).U32(41));
    ASSERT_TRUE(Sync());
    for (const auto& c : cases)
        EXPECT_TRUE(OnGame<bool>([&] { return Logged(c.line); })) << std::string(c.line, c.line + wcslen(c.line));
    EXPECT_TRUE(OnGame<bool>([&] { return Logged(L"tournament 41 is gone but was not listed"); }));
    EXPECT_EQ(3u, OnGame<size_t>([&] { return BroadcastsOf(UI_MSG_TOURNAMENTS_CHANGED).size(); }))
        << "two listed, one changed";
    EXPECT_EQ(OnGame<std::vector<uint32_t>>([] {
                  // The cursor starts at 0 and the enumeration ends with null. The cup still comes
                  // first, so a change keeps a tournament's place in the list.
                  std::vector<uint32_t> ids;
                  for (uint32_t cursor = 0; const MissionCliTournament* t = MissionCliTournamentEnum(&cursor);)
                      ids.push_back(t->id);
                  return ids;
              }),
              (std::vector<uint32_t>{GC_LOOPBACK_CUP, GC_LOOPBACK_TRIAL}));
    const MissionCliTournament got = OnGame<MissionCliTournament>([] { return *MissionCliTournamentGet(GC_LOOPBACK_CUP); });
    // The round 2 and the ticket count 65535 are the changed values; the rest are as first listed,
    // so the refused rows left no trace.
    EXPECT_EQ((std::vector<uint32_t>{0, GC_LOOPBACK_CUP_NAME, 100298, 5, 1, 2, 2, 4, 8, 3, 65535,
                                     GC_LOOPBACK_TICKET_TYPE, 0}),
              (std::vector<uint32_t>{got.type, got.nameText, got.descriptionText, got.roundCount, got.roundKind,
                                     got.currentRound, got.instanceCount, got.sizes[0], got.sizes[1], got.extraCount,
                                     got.ticketCount, got.ticketType, got.period}))
        << "every field in its place, the change taken";
    EXPECT_EQ(1u, OnGame<uint32_t>([] { return MissionCliTournamentGet(GC_LOOPBACK_TRIAL)->type; }));
    // With the cup gone the trial alone is left. MISSION_TOURNAMENTS_MAX new rows then make one
    // more than the table holds, so exactly the last is refused.
    Send(CGcRecord(375).U32(GC_LOOPBACK_CUP));
    // A server cannot grow the table past its bound.
    for (uint32_t id = 100; id < 100 + MISSION_TOURNAMENTS_MAX; ++id) {
        GcLoopbackTournament t = cup;
        t.id = id;
        Send(GcLoopbackTournamentRow(t));
    }
    ASSERT_TRUE(Sync());
    // Null shows the removal. The ids that fill the table start at 100, so none of them brings the
    // cup's 31 back.
    EXPECT_EQ(nullptr, OnGame<const MissionCliTournament*>([] { return MissionCliTournamentGet(GC_LOOPBACK_CUP); }));
    EXPECT_EQ(MISSION_TOURNAMENTS_MAX, OnGame<uint32_t>([] { return MissionCliTournamentGetCount(); }));
    EXPECT_TRUE(OnGame<bool>([&] { return Logged(L"dropped: too many tournaments"); }));
    m_game->Run([] { MissionCliLeaveGame(); });
    ASSERT_TRUE(m_server.Server().Expect(9));
    m_server.Server().Close();
    EXPECT_TRUE(WaitFor([] { return MissionCliTournamentGetCount() == 0; }));
}

// The tournament instances' and the observable games' requests and answers
// through the codec, each as the loopback server writes and reads them.
TEST_F(MissionLoopback, InstancePartiesAndObservableGamesCrossTheCodec) {
    Play();
    for (const CGcRecord& row : GcLoopbackBattleOutpostScript())
        Send(row);
    ASSERT_TRUE(Sync());
    m_game->Run([] { MissionCliTournamentRequestInstance(GC_LOOPBACK_CUP, 2); });
    GcTestRecord asked;
    // The request is caught here and answered by hand, as the test is the server. It carries the
    // tournament and the instance in the two words behind its code.
    ASSERT_TRUE(m_server.Server().Expect(157, &asked));
    EXPECT_EQ((std::vector<uint32_t>{GC_LOOPBACK_CUP, 2}), (std::vector<uint32_t>{asked.U32(4), asked.U32(8)}));
    // The answer is made from the request as it arrived, so a wrong id or instance would spoil the
    // checks below as well. The empty function takes the helper's log text and drops it.
    for (const CGcRecord& row : GcLoopbackTournamentAnswer(asked, [](const std::string&) {}))
        Send(row);
    Send(GcLoopbackTournamentOwnEntry());
    ASSERT_TRUE(Sync());
    EXPECT_EQ(4u, OnGame<uint32_t>([] { return MissionCliTournamentGetPartyCount(GC_LOOPBACK_CUP, 2); }));
    EXPECT_EQ(std::wstring(L"Moss Keepers"), OnGame<std::wstring>([] {
                  return std::wstring(MissionCliTournamentGetParty(GC_LOOPBACK_CUP, 2, 2)->name);
              }));
    EXPECT_EQ(1u, OnGame<uint32_t>([] { return MissionCliTournamentGetOwnInstance(GC_LOOPBACK_TRIAL); }));
    // A party state outside 1..13 reads as none.
    std::vector<GcLoopbackTournamentParty> parties = GcLoopbackTournamentParties();
    // One past the highest state. The party itself is kept and only its state becomes 0, while its
    // neighbour keeps state 2.
    parties[1].state = 14;
    // Row 378 opens the list with the tournament, the instance and the number of parties; the
    // party rows follow, and 379 closes it. The rows are sent one by one here so that the altered
    // state can be among them.
    Send(CGcRecord(378).U32(GC_LOOPBACK_TRIAL).U32(1).U32((uint32_t)parties.size()).Str(L"", 64));
    for (uint32_t i = 0; i < parties.size(); ++i)
        Send(GcLoopbackTournamentPartyRow(i, parties[i]));
    Send(CGcRecord(379).U32(GC_LOOPBACK_TRIAL).U32(1));
    ASSERT_TRUE(Sync());
    EXPECT_EQ((std::vector<uint32_t>{2, 0}), OnGame<std::vector<uint32_t>>([] {
                  return std::vector<uint32_t>{MissionCliTournamentGetParty(GC_LOOPBACK_TRIAL, 1, 0)->state,
                                               MissionCliTournamentGetParty(GC_LOOPBACK_TRIAL, 1, 1)->state};
              }));
    EXPECT_TRUE(OnGame<bool>([&] { return Logged(L"party 1 has state 14, read as 0"); }));
    // A tournament gone from the list takes its parties and the own entry:
    // listed again, it has neither.
    Send(CGcRecord(375).U32(GC_LOOPBACK_TRIAL));
    // The same tournament is listed anew. Its own entry and party count must read 0, while the
    // cup's four parties stay: the removal touches one tournament only.
    Send(GcLoopbackTournamentRow(GcLoopbackTournaments()[1]));
    ASSERT_TRUE(Sync());
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 4}), OnGame<std::vector<uint32_t>>([] {
                  return std::vector<uint32_t>{MissionCliTournamentGetOwnInstance(GC_LOOPBACK_TRIAL),
                                               MissionCliTournamentGetPartyCount(GC_LOOPBACK_TRIAL, 1),
                                               MissionCliTournamentGetPartyCount(GC_LOOPBACK_CUP, 2)};
              }));

    m_game->Run([] { MissionCliObserveRequestList(); });
    GcTestRecord list;
    ASSERT_TRUE(m_server.Server().Expect(150, &list));
    for (const CGcRecord& row : GcLoopbackObserveAnswer(list, [](const std::string&) {}))
        Send(row);
    ASSERT_TRUE(Sync());
    EXPECT_EQ(3u, OnGame<uint32_t>([] { return MissionCliObserveGetCount(); }));
    // Found by the game's id and not by its place in the list; the name is copied out on the game
    // thread.
    EXPECT_EQ(std::wstring(L"Reed Hawks"), OnGame<std::wstring>([] {
                  return std::wstring(MissionCliObserveFindGame(GC_LOOPBACK_OBSERVE_EVENT)->teams[1].name);
              }));
    m_game->Run([] { MissionCliObserveGame(GC_LOOPBACK_OBSERVE_LONE); });
    GcTestRecord observe;
    ASSERT_TRUE(m_server.Server().Expect(148, &observe));
    // The request names the game in the word behind its code. Nothing answers it, so the test
    // covers the request alone.
    EXPECT_EQ(GC_LOOPBACK_OBSERVE_LONE, observe.U32(4));
}

// The loopback server's match: a rated arena whose two teams are known by
// the time the map loads.
TEST_F(MissionLoopback, TheMatchScriptPlaysARatedArenaWithTwoTeams) {
    // Has to be set before Play, because joining is what plays the script.
    m_server.script = GcLoopbackMatchScript(GcLoopbackWorld());
    Play();
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliGetMap(); }), 1u);
    // The usual script's region type is 70893, so 16 shows that the match's own world was joined;
    // the map number is 1 in both.
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliGetRegionType(); }), 16u);
    EXPECT_EQ(OnGame<std::vector<uint32_t>>([] {
                  std::vector<uint32_t> teams;
                  MissionCliEnumTeams(&teams);
                  return teams;
              }),
              (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(OnGame<uint32_t>([] { return MissionCliTeamPartyGetRating(MissionCliTeamGetParty(2, 0)); }), 1480u);
}

// The rankings the character client broadcasts, their tokens copied (the
// record points into the client's own list).
struct Ranking {
    // RecordRanking lays this struct over the client's record by a cast, so the order and types of
    // the two fields must match that record.
    uint32_t        count;
    const uint32_t* tokens;
};
// The broadcast entry is a plain function pointer and cannot carry the test object, hence the file
// statics. The list is written on the game thread and read through OnGame.
static std::vector<std::vector<uint32_t>> s_rankings;
static void (*s_broadcastBeforeRanking)(uint32_t, void*) = nullptr;
static void RecordRanking(uint32_t msgId, void* param) {
    if (msgId == UI_MSG_OBSERVER_TEAMS_RANKED && param) {
        const Ranking* ranking = (const Ranking*)param;
        s_rankings.emplace_back(ranking->tokens, ranking->tokens + ranking->count);
    }
    // Passes each message on, rankings included. Play waits for the attributes in the recorder's
    // log and would wait in vain if this function kept them to itself.
    s_broadcastBeforeRanking(msgId, param);
}

// The loopback server's observed match (--observe): the player joins as an
// observer; the two teams' players arrive in their teams' parties with their
// characters, and watching the first team's first player ranks both teams,
// the watched one first. The engine's agents are the test's world here: the
// agent rows are applied to it.
TEST_F(MissionLoopback, TheObservedMatchRanksBothTeamsWhosePartiesHoldTheirPlayers) {
    const GcLoopbackWorld world;
    m_server.script = GcLoopbackObserveScript(world);
    s_rankings.clear();
    // Saved before the next line replaces it. The other way round, RecordRanking would be saved as
    // its own successor and call itself without end.
    s_broadcastBeforeRanking = m_session.broadcast;
    m_session.broadcast = RecordRanking;
    Play();
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliIsObserving(); }));
    // The rows are split in two: those that make or change an agent are applied to the test's
    // world, and the others go over the wire. Run has finished before the next Send, so an agent
    // exists before any row sent after its creation is handled.
    for (const CGcRecord& row : GcLoopbackObservedPlayerRows(world)) {
        const std::string b = row.Bytes();
        // Reads a word at a byte offset by copying, as the string's bytes need not be aligned for
        // a uint32_t.
        auto word = [&](uint32_t at) {
            uint32_t v;
            memcpy(&v, b.data() + at, 4);
            return v;
        };
        if (word(0) == AGENT_MSG_CREATE) {
            // In a create row the agent is at byte 4 and its position is two floats at bytes 20
            // and 24.
            float xy[2];
            memcpy(xy, b.data() + 20, 8);
            m_game->Run([&] { CreateChar(word(4), word(8), {xy[0], xy[1], 0, 0}); });
        } else if (word(0) == AGENT_MSG_SET_TEAM) {
            m_game->Run([&] { CharTest().agents[word(4)].team = word(8); });
        } else {
            Send(row);
        }
    }
    ASSERT_TRUE(Sync());
    const std::vector<std::vector<uint32_t>> rankings = OnGame<std::vector<std::vector<uint32_t>>>([] { return s_rankings; });
    ASSERT_FALSE(rankings.empty()) << "watching a player ranks the teams";
    // Only the latest ranking is compared, since earlier ones may have been broadcast while
    // players were still arriving.
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), rankings.back());
    EXPECT_EQ(40u, OnGame<uint32_t>([] { return CharCliObserverGetAgent(); }));
    for (const GcLoopbackObservedTeam& team : GcLoopbackObservedTeams()) {
        const uint32_t party = OnGame<uint32_t>([&] { return MissionCliTeamGetParty(team.team, 0); });
        EXPECT_EQ(team.party, party);
        std::vector<uint32_t> want, held(8);
        for (const GcLoopbackObservedPlayer& p : team.players)
            want.push_back(p.playerId);
        // The buffer has room for 8 ids and is then cut to the number the client reports. The
        // comparison thus covers the count and the order too: a party of two must leave exactly
        // two ids.
        held.resize(OnGame<uint32_t>([&] { return PartyCliGetPlayers(party, held.data(), 8); }));
        EXPECT_EQ(want, held) << "team " << team.team;
        for (const GcLoopbackObservedPlayer& p : team.players) {
            EXPECT_EQ(std::wstring(p.name), OnGame<std::wstring>([&] {
                          const wchar_t* name = PartyCliGetPlayerName(party, p.playerId);
                          // A name not found becomes an empty string, since a std::wstring must
                          // not be made from null; the check then fails and shows the difference.
                          // The 99 below does the same for a player without a record.
                          return std::wstring(name ? name : L"");
                      }));
            EXPECT_EQ(p.agent, OnGame<uint32_t>([&] { return CharCliPlayerGetAgent(p.playerId); }));
            EXPECT_EQ(p.profession, OnGame<uint32_t>([&] {
                          const CharacterData* c = CharCliPlayerGetRecord(p.playerId);
                          return c ? c->professionPrimary : 99u;
                      }));
        }
    }
    // Puts the recorder back, so that the teardown's broadcasts no longer pass through
    // RecordRanking.
    m_session.broadcast = s_broadcastBeforeRanking;
}

TEST_F(MissionLoopback, AMoveAndASkillUseArriveWithExactFields) {
    Play();
    m_game->Run([&] {
        // The script's character is known to the client, but the test's world has to hold agent 10
        // as well before it can be moved.
        CreateChar(10, 0x30000001, Point{100, 200, 0, 0}, GcLoopbackWorld().teamToken);
        Notify(10, 2, 1);
        CharTest().path = {Point{150, 200, 0, 0}};
        // The click lies a little off the path's end at (150, 200), which shows that the order
        // carries the point asked for and not the route's last point. Both fractions are exact in
        // binary.
        CharCliMoveToPoint(Point{150.5f, 200.25f, 0, 0});
        // No time has passed since the order, so the position reported is still the start, x 100.
        CharCliReportPosition();
    });
    GcTestRecord move, position;
    ASSERT_TRUE(m_server.Server().Expect(68, &move));
    float x, y;
    memcpy(&x, move.bytes.data() + 4, 4);
    memcpy(&y, move.bytes.data() + 8, 4);
    EXPECT_FLOAT_EQ(150.5f, x);
    EXPECT_FLOAT_EQ(200.25f, y);
    ASSERT_TRUE(m_server.Server().Expect(77, &position));
    memcpy(&x, position.bytes.data() + 4, 4);
    EXPECT_FLOAT_EQ(100.0f, x);
    uint32_t result = OnGame<uint32_t>([] { return CharCliUseSkill(10, 1, 10, 1); });
    const ConstSkillData* data = ConstSkillGetData(2);
    // What to expect follows the skill's data. Kinds 0 and 17 cannot be used: the call must give a
    // nonzero result, and there is no record to wait for.
    if (data->kind == 0 || data->kind == 17) {
        EXPECT_NE(0u, result);
        return;
    }
    ASSERT_EQ(0u, result);
    GcTestRecord use;
    // Kind 14 goes out under its own code, 45, and other usable kinds as 76; the fields checked
    // below are the same for both.
    ASSERT_TRUE(m_server.Server().Expect(data->kind == 14 ? 45 : 76, &use));
    EXPECT_EQ(10u, use.U32(4));
    // The call named hot key slot 1, but the record carries the skill found in it, 2.
    EXPECT_EQ(2u, use.U32(8));
    EXPECT_EQ(0u, use.U32(12));
    EXPECT_EQ(1u, use.U32(16));
}

// The salvage requests are their codes alone: cancel 126, end 127, confirm
// (break the item down) 128.
TEST_F(MissionLoopback, SalvageRequestsArriveAsTheirCodes) {
    Play();
    m_game->Run([] {
        ItemCliSalvageCancel();
        ItemCliSalvageEnd();
        ItemCliSalvageConfirm();
    });
    for (uint32_t code : {126u, 127u, 128u}) {
        GcTestRecord record;
        ASSERT_TRUE(m_server.Server().Expect(code, &record)) << code;
        // Four bytes are the code by itself, so a stray field would show here.
        EXPECT_EQ(4u, record.bytes.size()) << code;
    }
}

// Walking's orders on the wire: forward from the keyboard (67, code 1, the
// camera's direction), the stop with the position it ended at (77), and a
// ground click (68).
TEST_F(MissionLoopback, WalkingOrdersReachTheServer) {
    Play();
    m_game->Run([&] {
        CreateChar(10, 0x30000001, Point{100, 200, 0, 0}, GcLoopbackWorld().teamToken);
        Notify(10, 2, 1);
        // The route the test's world gives for a forward walk: 768 straight ahead along +y, from
        // 200 to 968.
        CharTest().path = {Point{100, 968, 0, 0}};
        GmWalkSetHost(&s_walkOnClient);
        GmWalkClearForTest();
        GmWalkSetPlayer(1);
        bool handled = false;
        GmWalkKeyDown(GMWALK_KEY_FORWARD, &handled);
        GmWalkUpdate(0.016f);
        // The clock moves by the same 16 ms as the step, and the character is put 30 further
        // along. The stop must then report y 230, the place reached, and not the 200 it set out
        // from.
        CharTest().now += 16;
        CharTest().agents[10].position = Point{100, 230, 0, 0};
        GmWalkKeyUp(GMWALK_KEY_FORWARD, &handled);
        GmWalkUpdate(0.016f);
        // A new route has to be in place before the click, or the walk would be given the forward
        // route's end.
        CharTest().path = {Point{-150, 400, 0, 0}};
        GmWalkClickGround(-150.0f, 400.0f);
        // The walk is shut down while it still has its host, and on the thread that used it.
        GmWalkShutdown();
        GmWalkSetHost(nullptr);
    });
    // The record hands out whole words, so the float is recovered by copying its bits; a plain
    // conversion would change the value.
    auto Float = [](const GcTestRecord& record, uint32_t offset) {
        uint32_t bits = record.U32(offset);
        float    f;
        memcpy(&f, &bits, 4);
        return f;
    };
    GcTestRecord move, stop, click;
    ASSERT_TRUE(m_server.Server().Expect(67, &move));
    EXPECT_FLOAT_EQ(100.0f, Float(move, 4));
    EXPECT_FLOAT_EQ(200.0f, Float(move, 8));
    EXPECT_FLOAT_EQ(0.0f, Float(move, 16));
    // The vector at bytes 16 and 20 is the camera's direction times the distance: (0, 1) times 768
    // gives (0, 768).
    EXPECT_FLOAT_EQ(768.0f, Float(move, 20));
    EXPECT_EQ(1u, move.U32(24));
    ASSERT_TRUE(m_server.Server().Expect(77, &stop));
    EXPECT_FLOAT_EQ(230.0f, Float(stop, 8));
    ASSERT_TRUE(m_server.Server().Expect(68, &click));
    EXPECT_FLOAT_EQ(-150.0f, Float(click, 4));
    EXPECT_FLOAT_EQ(400.0f, Float(click, 8));
}

TEST_F(MissionLoopback, LeavingSendsNineAndKeepsTheSurvivingMembers) {
    Play();
    // Codes are counted separately for each direction: 150 from the server sets mission bits,
    // while the 150 expected in the observing test is the client's request. This row's bits must
    // still read 2 after the game has been left.
    Send(CGcRecord(150).U32(40).U32(1));
    ASSERT_TRUE(Sync());
    m_game->Run([] { MissionCliLeaveGame(); });
    ASSERT_TRUE(m_server.Server().Expect(9));
    m_server.Server().Close();
    // Leaving ends in two steps that both have to be seen: the clients' own broadcast, and then
    // the closing of the connection.
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_GAME_LEFT).empty(); }));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_GAME_CLOSED));
    EXPECT_FALSE(OnGame<bool>([] { return MissionCliIsInGame(); }));
    EXPECT_EQ(0u, OnGame<uint32_t>([] { return MissionCliGetPlayerId(); }));
    // The map reads 2 once the game is left, where it was 1 during play. It does not fall back to
    // 0 as the player id does.
    EXPECT_EQ(2u, OnGame<uint32_t>([] { return MissionCliGetMap(); }));
    EXPECT_EQ(2u, OnGame<uint32_t>([] { return CharCliMissionGetBits(40); })) << "mission bits survive";
    EXPECT_FALSE(OnGame<bool>([] { return CharCliAttribHasState(10); }));
    EXPECT_EQ(0u, OnGame<uint32_t>([] { return CharCliContext()->players.Count(); }));
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliCanReconnect(nullptr); }));
}

// Creation: the travel asks for a creation game, whose join starts character
// creation instead of a map; the server's answers to the creation requests
// come back as the interface's broadcasts.
TEST_F(MissionLoopback, ACreationGameStartsCreationAndItsAnswersArriveAsBroadcasts) {
    // Logs in by hand instead of through Play, which picks a character and waits for attributes
    // that a creation game does not send. The character name is left empty here.
    GcTestSession session;
    ASSERT_TRUE(GcTestAcceptSession(m_auth, &session));
    m_game->Run([] { GcApiLoginWithToken(USER_ID, TOKEN, L"", L""); });
    GcTestRecord login;
    ASSERT_TRUE(m_auth.Expect(56, &login));
    GcTestSendLoginReplies(m_auth, login.U32(4));
    ASSERT_TRUE(m_game->WaitEvent(GCAPI_EVENT_LOGIN));
    m_game->Run([] { MissionCliPrepareCharCreate(0); });
    GcTestRecord travel;
    ASSERT_TRUE(m_auth.Expect(41, &travel));
    EXPECT_EQ(MISSION_GAME_TYPE_CHAR_CREATE, travel.U32(8));
    GcTestSendTravelReply(m_auth, travel, m_server.Address());
    // This join is given a script of its own, which starts creation; the later join in this test
    // uses the server's usual one.
    ASSERT_TRUE(m_server.Join([] { return GcLoopbackCreationScript(); }, TEST_WAIT_MS));
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_CHAR_CREATE_START).empty(); }));
    EXPECT_TRUE(OnGame<bool>([&] { return BroadcastsOf(UI_MSG_LOADING_START).empty(); })) << "no map is loaded";
    EXPECT_FALSE(OnGame<bool>([] { return MissionCliIsInGame(); })) << "playing the new character travels";

    const uint32_t words[2] = {0x00123456, 0};
    m_game->Run([&] { MissionCliCreateCharacter(L"Mary Ann", words); });
    GcTestRecord create;
    ASSERT_TRUE(m_server.Server().Expect(145, &create));
    EXPECT_EQ(0x00123456u, create.U32(44));
    // The answer is made from the request, so the name that comes back has made the trip in both
    // directions.
    for (const CGcRecord& answer : GcLoopbackCreationAnswer(create))
        Send(answer);
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_CHAR_CREATE_SUCCEEDED).empty(); }));
    CharTestBroadcast created =
        OnGame<CharTestBroadcast>([&] { return BroadcastsOf(UI_MSG_CHAR_CREATE_SUCCEEDED)[0]; });
    MissionCharCreated record = {};
    // Copies no more than the smaller of the two sizes. The record was zeroed first, so a shorter
    // broadcast leaves zeros behind and not stray bytes.
    memcpy(&record, created.bytes.data(), created.bytes.size() < sizeof(record) ? created.bytes.size() : sizeof(record));
    EXPECT_EQ(std::wstring(L"Mary Ann"), std::wstring(record.name));
    EXPECT_EQ(GcLoopbackWorld().mission, record.mission);

    // A failure row can follow a success in the same game; its reason, 31, must reach the
    // interface unchanged.
    Send(CGcRecord(396).U32(31));
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_CHAR_CREATE_FAILED).empty(); }));
    EXPECT_EQ(31u, OnGame<uint32_t>([&] { return BroadcastsOf(UI_MSG_CHAR_CREATE_FAILED)[0].Word(0); }));

    // Playing the new character leaves the creation game for its mission
    // without a game left.
    m_game->Run([] {
        const uint8_t guid[16] = {0xC7, 0x0E};
        MissionCliSetCharacter(guid, L"Mary Ann");
        MissionCliRedirectMission(1, 12, -3, 0, -1);
    });
    GcTestRecord again;
    // The travel goes through the login server once more, while the connection to the creation
    // game is the one being replaced.
    ASSERT_TRUE(m_auth.Expect(41, &again));
    GcTestSendTravelReply(m_auth, again, m_server.Address());
    ASSERT_TRUE(m_server.Join());
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_LOADING_START).empty(); }));
    ASSERT_TRUE(WaitFor([&] { return !BroadcastsOf(UI_MSG_MAP_LOAD).empty(); }));
    // Checked after the new map's load has been broadcast, so a message about a game left would
    // already be in the log.
    EXPECT_TRUE(OnGame<bool>([&] { return BroadcastsOf(UI_MSG_GAME_LEFT).empty(); }));
    EXPECT_TRUE(OnGame<bool>([] { return MissionCliIsInGame(); }));
}

// The match displays' rows: boxes, clocks and lines broadcast with their
// fields; a box id, flag, text or second count the client has no room or
// meaning for is logged and dropped, and a box's clock counts down to its
// limit.
TEST_F(MissionLoopback, ScoreBoxAndStatusRowsReachTheDisplaysAndBadOnesAreDropped) {
    Play();
    // Icon 12 and team 9 are out of range but do not condemn the row: the box is kept, and both
    // are read as none. The hostile rows below are refused whole.
    Send(GcLoopbackScoreBoxRow({1, UI_SCORE_BOX_VALUE_STYLE_10, L"Kills", 0xFFFFFFFF, L"3", 0xFF00FF00, 12, 9}));
    Send(GcLoopbackScoreBoxRow({0, UI_SCORE_BOX_CLOCK, L"Round", 0xFFFFEAB8, L"", 0, 4, 2}));
    Send(GcLoopbackScoreBoxClockRow(0, 5000));
    Send(GcLoopbackMissionClockRow(60000));
    // Both flag bits are set, and the broadcast gives them as two separate words, each 1.
    Send(GcLoopbackClockLineRow(L"Match time", 0x3));
    Send(GcLoopbackStatusLineRow(L"Next round", UI_MISSION_LINE_FIRST_BUTTON, 7, 20));
    // Each row has one thing wrong. Boxes are numbered 0 to 7, so 8 is the first id refused, and
    // one row is put together by hand because its label is text the client cannot read. Boxes 5
    // and 200 were never set.
    const struct {
        CGcRecord      row;
        const wchar_t* line;
    } hostile[] = {
        {GcLoopbackScoreBoxRow({MISSION_SCORE_BOXES, 0, L"", 0, L"1", 0, 18, 0}), L"score box 8 dropped: unreadable"},
        {GcLoopbackScoreBoxRow({3, 0x8, L"", 0, L"1", 0, 18, 0}), L"score box 3 dropped: unreadable"},
        {CGcRecord(427).U32(4).U32(0).U32(0).Str(L"\x0104\x010a", 122).U32(0).Str(L"", 122).U32(0).U32(18).U32(0),
         L"score box 4 dropped: unreadable"},
        {CGcRecord(428).U32(5), L"removal of score box 5 dropped: no such box"},
        {GcLoopbackScoreBoxClockRow(200, 1), L"clock of score box 200 dropped: no such box"},
        {GcLoopbackStatusLineRow(L"Bad", 0x8, 0, 0), L"status line dropped: unreadable"},
        {GcLoopbackStatusLineRow(L"Bad", 0, 0, MISSION_LINE_SECONDS_MAX + 1), L"status line dropped: unreadable"},
        {GcLoopbackClockLineRow(L"Bad", 0x4), L"clock line dropped: unreadable"},
    };
    for (const auto& h : hostile)
        Send(h.row);
    ASSERT_TRUE(Sync());
    for (const auto& h : hostile)
        EXPECT_TRUE(OnGame<bool>([&] { return Logged(h.line); })) << std::string(h.line, h.line + wcslen(h.line));

    const std::vector<CharTestBroadcast> boxes = OnGame<std::vector<CharTestBroadcast>>([&] {
        return BroadcastsOf(UI_MSG_SCORE_BOX_SET);
    });
    // Neither the refused rows nor the clock row adds a broadcast here; boxes 1 and 0 come in the
    // order they were sent.
    ASSERT_EQ(2u, boxes.size()) << "only the two sound boxes";
    UiMsgScoreBoxSet first = {};
    memcpy(&first, boxes[0].bytes.data(), std::min(sizeof first, boxes[0].bytes.size()));
    EXPECT_EQ((std::vector<uint32_t>{1, UI_SCORE_BOX_VALUE_STYLE_10, 0xFFFFFFFF, 0xFF00FF00, UI_SCORE_BOX_ICON_NONE, 0}),
              (std::vector<uint32_t>{first.boxId, first.box.flags, first.box.labelColor, first.box.valueColor,
                                     first.box.icon, first.box.team}))
        << "icon 12 and team 9 read as none";
    // The clock runs on from 5000 while the test does, so only a lower bound can be checked;
    // equality would depend on timing.
    EXPECT_GE(OnGame<uint32_t>([] { return MissionCliScoreGetClock(0); }), 5000u);
    EXPECT_EQ(0u, OnGame<uint32_t>([] { return MissionCliScoreGetClock(1); })) << "box 1 has no clock";
    EXPECT_GE(OnGame<uint32_t>([] { return MissionCliGetClockMs(); }), 60000u);
    const std::vector<CharTestBroadcast> clock = OnGame<std::vector<CharTestBroadcast>>([&] {
        return BroadcastsOf(UI_MSG_MISSION_CLOCK_CHANGED);
    });
    ASSERT_EQ(1u, clock.size());
    EXPECT_EQ(1u, clock[0].Word(0)) << "tooltip look";
    EXPECT_EQ(1u, clock[0].Word(1)) << "no running clock";
    const std::vector<CharTestBroadcast> lines = OnGame<std::vector<CharTestBroadcast>>([&] {
        return BroadcastsOf(UI_MSG_MISSION_STATUS_LINE);
    });
    ASSERT_EQ(1u, lines.size());
    UiMsgMissionStatusLine line = {};
    memcpy(&line, lines[0].bytes.data(), std::min(sizeof line, lines[0].bytes.size()));
    EXPECT_EQ((std::vector<uint32_t>{UI_MISSION_LINE_FIRST_BUTTON, 7, 20}),
              (std::vector<uint32_t>{line.flags, line.value, line.seconds}));

    // With a limit the clock shows the time left. It already stands at 5000 or more, and 4000 less
    // that would fall below zero, so it reads 0 and does not wrap to a huge number.
    Send(GcLoopbackScoreBoxLimitRow(0, 4000));
    Send(CGcRecord(428).U32(1));
    Send(CGcRecord(388));
    ASSERT_TRUE(Sync());
    EXPECT_EQ(0u, OnGame<uint32_t>([] { return MissionCliScoreGetClock(0); })) << "past its limit";
    // One removal only: the earlier one for box 5, which did not exist, must not have been
    // broadcast.
    EXPECT_EQ(1u, OnGame<size_t>([&] { return BroadcastsOf(UI_MSG_SCORE_BOX_REMOVED).size(); }));
    EXPECT_EQ(1u, OnGame<size_t>([&] { return BroadcastsOf(UI_MSG_MISSION_CLOCK_REMOVED).size(); }));
    EXPECT_EQ(0u, OnGame<uint32_t>([] { return MissionCliGetClockMs(); }));
}
