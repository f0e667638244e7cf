// The development servers that `make run` starts beside Sk.exe, built from
// the tests' fakes: the login server on 127.0.0.1 (a free port, printed when
// it listens) that logs in the test account with three characters (a PvE
// character, a PvP character and one whose summary cannot be read) and answers a play's travel with the game server's address, and the
// loopback game server on 127.0.0.2 at the client port (6112 unless
// --game-port says otherwise), which sends its script after a join and
// prints what the client sends. Both serve one client at a time, again and
// again, until the program is ended.
#include "GcLoopbackServer.h"
#include "sk/char/CharData.h"
#include "sk/composite/CharSummary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t WAIT_FOREVER_MS = 24u * 3600u * 1000u;
constexpr uint32_t PUMP_MS = 200;

std::vector<uint8_t> Summary(uint32_t profession, uint32_t secondary, uint32_t level, uint32_t chapter, uint32_t pvp,
                             uint32_t map) {
    CharSummaryFields f = {};
    f.appearance          = CharDataAppearancePack(3, profession);
    f.secondaryProfession = secondary;
    f.level               = level;
    f.chapter             = chapter;
    f.isPvp               = pvp;
    f.map                 = map;
    uint8_t  bytes[CHAR_SUMMARY_MAX_BYTES];
    uint32_t size = CharSummaryPack(f, bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// The scripted characters: PvE, PvP, and a summary of a newer version than
// the client reads.
std::vector<GcTestCharacterRecord> Characters() {
    return {{1, 100, L"Alba Ward", Summary(2, 4, 17, 2, 0, 5)},
            {2, 200, L"Brann Veil", Summary(6, 0, 20, 0, 1, 0)},
            {3, 300, L"Odd One", {9, 0, 1, 2, 3}}};
}

void Print(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
}

// One login session after another: the session handshake, the token login
// (56) and, whenever the client plays, the travel (41 or 37).
void ServeLogins(CGcTestServer& auth, ExeAddrRecord game) {
    for (;;) {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, WAIT_FOREVER_MS))
            continue;
        Print("login: session");
        while (auth.Pump(PUMP_MS)) {
            for (const GcTestRecord& r : auth.TakeReceived()) {
                if (r.code == 56) {
                    GcTestLoginReply reply;
                    reply.value = 23;   // the agreement of the account's region is accepted
                    reply.matrixCard = false;
                    reply.characters = Characters();
                    GcTestSendLoginReplies(auth, r.U32(4), reply);
                    Print("login: the test account logged in");
                } else if (r.code == 41 || r.code == 37) {
                    GcTestSendTravelReply(auth, r, game);
                    Print("login: travel answered with the game server at 127.0.0.2");
                } else {
                    char line[64];
                    snprintf(line, sizeof(line), "login: client message %u", r.code);
                    Print(line);
                }
            }
        }
        Print("login: session closed");
    }
}

// One game after another: the join, the script, then the client's messages.
void ServeGames(CGcLoopbackGameServer& game) {
    for (;;) {
        if (!game.Join(WAIT_FOREVER_MS))
            continue;
        char line[128];
        snprintf(line, sizeof(line), "game: joined, %u scripted messages sent", (uint32_t)game.script.size());
        Print(line);
        while (game.Server().Pump(PUMP_MS)) {
            for (const GcTestRecord& r : game.Server().TakeReceived())
                Print(("game: " + GcLoopbackDescribe(r)).c_str());
        }
        Print("game: the client left");
    }
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t gamePort = 6112;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!strcmp(argv[i], "--game-port"))
            gamePort = (uint16_t)atoi(argv[i + 1]);
    }
    CGcLoopbackGameServer game(0x7F000002, gamePort);
    if (!game.Bound()) {
        fprintf(stderr, "game server: 127.0.0.2:%u is taken\n", gamePort);
        return 1;
    }
    CGcTestServer auth(GC_TEST_AUTH_CHANNEL, 0x7F000001);
    if (!auth.Bound()) {
        fprintf(stderr, "login server: no port on 127.0.0.1\n");
        return 1;
    }
    char line[96];
    snprintf(line, sizeof(line), "game server listening on 127.0.0.2:%u", gamePort);
    Print(line);
    snprintf(line, sizeof(line), "login server listening on 127.0.0.1:%u", auth.Port());
    Print(line);
    ExeAddrRecord address = game.Address();
    std::thread games([&] { ServeGames(game); });
    ServeLogins(auth, address);
    games.join();
    return 0;
}
