// The observable games (row 411, read as MissionCli.h pins it), the list
// request (150) with its 15-second spacing and the observe request (148);
// and the one way the mission client's requests leave.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Parses row 411 into a table of observable games, lends the games out by index or key, and sends
// the list and observe requests. MissionObserveOnRow reads a row into a local list through
// ReadGames and ReadTeam and puts it in place only when all of it reads, so a refused row leaves
// the former list standing. MissionCliObserveGame takes just the keys in that table, so a list has
// to arrive first. Both requests leave through MissionMsgSend, where a test's hook goes ahead of
// the game connection.
constexpr uint32_t REQUEST_OBSERVE = 148, REQUEST_LIST = 150;
constexpr uint32_t ROW_BYTES_ROOM = 1024;
constexpr uint32_t KINDS = 10;
constexpr uint32_t HEAD_WORDS = 7, TEAM_BYTES = 80, CAPE_BYTES = 28;
static_assert(sizeof(MissionCliObserveTeam::cape) == CAPE_BYTES, "cape bytes");

// Process state: the test's seam.
MissionSendProc s_sendForTest;

// Game state: the games last listed and when the list was last asked for.
struct {
    std::vector<MissionCliObserveRecord> games;
    bool                               asked;
    uint32_t                           askedMs;
} s_observe;

// Every name unit is read even after the terminator, so Ok answers for the whole field. The check
// for control characters sees only the units ahead of the first zero.
bool ReadTeam(ByteReader* in, MissionCliObserveTeam* team) {
    team->colorId = in->Get<uint32_t>();
    team->unused = in->Get<uint32_t>();
    team->hasCape = in->Get<uint32_t>() ? 1 : 0;
    in->Copy(team->cape, CAPE_BYTES);
    // The name ends at its first zero unit; the units after it are room.
    std::wstring name;
    bool         ended = false;
    for (uint32_t i = 0; i < MISSION_OBSERVE_NAME_CHARS; ++i) {
        const uint16_t c = in->Get<uint16_t>();
        ended = ended || !c;
        if (!ended)
            name.push_back((wchar_t)c);
    }
    if (!in->Ok() || !GcRecordTextHasNoControls(name.c_str()))
        return false;
    wcsncpy(team->name, name.c_str(), MISSION_OBSERVE_NAME_CHARS);
    team->name[MISSION_OBSERVE_NAME_CHARS] = 0;
    return true;
}

// The games of the row's bytes; null reason when they all read.
const char* ReadGames(ByteReader in, std::vector<MissionCliObserveRecord>* games) {
    // A game is a 28-byte head and one or two 80-byte teams, 108 or 188 bytes, with no game count
    // in front; the loop ends when the bytes are used up. Zero bytes give an empty list and no
    // reason.
    while (in.Ok() && !in.AtEnd()) {
        if (games->size() >= MISSION_OBSERVE_GAMES)
            return "too many games";
        MissionCliObserveRecord g;
        uint32_t head[HEAD_WORDS] = {};
        for (uint32_t& w : head)
            w = in.Get<uint32_t>();
        if (!in.Ok())
            return "a game cut short";
        g = {head[0], head[1], head[2], head[3], head[4], head[5], head[6], {}};
        if (!g.key)
            return "a game without a key";
        // Has to come before the team loop, since the count bounds the index into g.teams.
        if (g.teamCount < 1 || g.teamCount > 2)
            return "a team count outside 1..2";
        for (const MissionCliObserveRecord& known : *games)
            if (known.key == g.key)
                return "a repeated key";
        for (uint32_t t = 0; t < g.teamCount; ++t) {
            ByteReader team;
            if (!in.Sub(TEAM_BYTES, &team) || !ReadTeam(&team, &g.teams[t]))
                return "a team that does not read";
        }
        if (g.kind >= KINDS)
            LogMsg(2, "Mission: observable game %u has kind %u; listed as other", g.key, g.kind);
        games->push_back(g);
    }
    return nullptr;
}

}  // namespace

void MissionMsgSend(const void* record, uint32_t bytes) {
    if (s_sendForTest) {
        s_sendForTest(record, bytes);
        return;
    }
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, bytes, record);
}

void MissionCliSetSendForTest(MissionSendProc proc) { s_sendForTest = proc; }

uint32_t MissionObserveOnRow(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t bytes = GcRecordWord(r, 0);
    if (bytes > ROW_BYTES_ROOM) {
        LogMsg(2, "Mission: observable games dropped: %u bytes", bytes);
        return 1;
    }
    std::vector<MissionCliObserveRecord> games;
    // The eight bytes skipped are the row's code and the byte count in word 0.
    if (const char* why = ReadGames(ByteReader((const uint8_t*)r + 8, bytes), &games)) {
        LogMsg(2, "Mission: observable games dropped: %s", why);
        return 1;
    }
    s_observe.games = std::move(games);
    if (broadcast)
        broadcast(UI_MSG_OBSERVE_LIST_UPDATED, nullptr);
    return 1;
}

void MissionObserveReset() { s_observe = {}; }

uint32_t MissionCliObserveGetCount() { return (uint32_t)s_observe.games.size(); }

const MissionCliObserveRecord* MissionCliObserveGetGame(uint32_t index) {
    return index < s_observe.games.size() ? &s_observe.games[index] : nullptr;
}

// Key 0 matches nothing. The pointer leads into the table and goes stale when the next accepted
// row replaces it.
const MissionCliObserveRecord* MissionCliObserveFindGame(uint32_t key) {
    for (const MissionCliObserveRecord& g : s_observe.games)
        if (key && g.key == key)
            return &g;
    return nullptr;
}

void MissionCliObserveRequestList() {
    const uint32_t now = TimeGetMs();
    // Unsigned subtraction keeps the spacing right when the millisecond counter wraps: asked at
    // 0xFFFFFF00 and now 0x100 gives 512. A call inside the spacing sends nothing but still
    // broadcasts, so the caller is answered from the list at hand. The asked flag lets the first
    // call through whatever the clock reads.
    if (s_observe.asked && now - s_observe.askedMs < MISSION_OBSERVE_REQUEST_MS) {
        MissionMsgBroadcast(UI_MSG_OBSERVE_LIST_UPDATED, nullptr);
        return;
    }
    s_observe.asked = true;
    s_observe.askedMs = now;
    const uint32_t record[1] = {REQUEST_LIST};
    MissionMsgSend(record, sizeof(record));
}

void MissionCliObserveGame(uint32_t key) {
    if (!MissionCliObserveFindGame(key)) {
        LogMsg(2, "Mission: game %u is not listed; not observed", key);
        return;
    }
    const uint32_t record[2] = {REQUEST_OBSERVE, key};
    MissionMsgSend(record, sizeof(record));
}

void MissionCliSetObserveGamesForTest(const MissionCliObserveRecord* games, uint32_t count) {
    // Null games empty the table and also forget the last request, so the next list request is
    // sent at once; otherwise the request clock stays as it was.
    s_observe.games.assign(games, games + (games ? count : 0));
    if (!games)
        s_observe.asked = false;
}
