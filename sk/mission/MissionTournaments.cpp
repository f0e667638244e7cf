// The tournaments the game server announces (rows 374, 375 and 377, read
// as MissionCli.h pins them), kept for the game.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

namespace {

// Rows 374 and 377: the words after the code, field by field (the two
// size numbers follow the instance count).
constexpr uint32_t W_ID = 0, W_SIZES = 14;
// Pairs a word with its member so that Read can fill the record in one loop. Word 7 is not read;
// words 14 and 15 go to sizes[], whose elements a pointer to a uint32_t member cannot name.
constexpr struct {
    uint32_t word;
    uint32_t MissionCliTournament::*field;
} FIELDS[] = {
    {W_ID, &MissionCliTournament::id},
    {1, &MissionCliTournament::type},
    {2, &MissionCliTournament::nameText},
    {3, &MissionCliTournament::descriptionText},
    {4, &MissionCliTournament::startTime},
    {5, &MissionCliTournament::endTime},
    {6, &MissionCliTournament::thirdTime},
    {8, &MissionCliTournament::roundCount},
    {9, &MissionCliTournament::roundKind},
    {10, &MissionCliTournament::currentRound},
    {11, &MissionCliTournament::ticketType},
    {12, &MissionCliTournament::period},
    {13, &MissionCliTournament::instanceCount},
    {16, &MissionCliTournament::extraCount},
    {17, &MissionCliTournament::ticketCount},
};
constexpr uint32_t ROW_GONE = 375, ROW_CHANGED = 377;
constexpr uint32_t TYPE_MAX = 1;

// Game state: the tournaments in the order they were first listed.
std::vector<MissionCliTournament> s_tournaments;

// The pointer leads into the vector, so adding or removing a tournament can make it stale.
MissionCliTournament* Find(uint32_t id) {
    for (MissionCliTournament& t : s_tournaments)
        if (t.id == id)
            return &t;
    return nullptr;
}

MissionCliTournament Read(const void* r) {
    MissionCliTournament t = {};
    for (const auto& f : FIELDS)
        t.*f.field = GcRecordWord(r, f.word);
    t.sizes[0] = GcRecordWord(r, W_SIZES);
    t.sizes[1] = GcRecordWord(r, W_SIZES + 1);
    return t;
}

// Why the record cannot be listed (null: it can); mustBeListed for a change.
const char* Refusal(const MissionCliTournament& t, bool mustBeListed) {
    // Id 0 must stay out of the list because MissionCliTournamentGet takes it to mean no
    // tournament.
    if (!t.id || t.id >= MISSION_TOURNAMENT_IDS)
        return "no such id";
    if (t.type > TYPE_MAX)
        return "no such type";
    if (t.ticketType >= MISSION_TICKET_TYPES)
        return "no such ticket type";
    if (t.period > MISSION_TOURNAMENT_PERIOD_MAX)
        return "no such period";
    // This count is also the upper bound for the instance numbers that
    // MissionTournamentParties.cpp accepts.
    if (t.instanceCount > MISSION_TOURNAMENT_INSTANCES_MAX)
        return "too many instances";
    const bool listed = Find(t.id) != nullptr;
    if (mustBeListed && !listed)
        return "not listed";
    // A full list still takes new contents for a tournament it already holds; the limit stops
    // additions.
    if (!listed && s_tournaments.size() >= MISSION_TOURNAMENTS_MAX)
        return "too many tournaments";
    return nullptr;
}

// Lists or replaces the record; false (with a log line) when it is refused.
bool Take(const MissionCliTournament& t, bool mustBeListed) {
    if (const char* why = Refusal(t, mustBeListed)) {
        LogMsg(2, "Mission: tournament %u dropped: %s", t.id, why);
        return false;
    }
    // Overwriting in place keeps the first-listed order, and pointers to the record stay valid but
    // show the new contents.
    if (MissionCliTournament* known = Find(t.id))
        *known = t;
    else
        s_tournaments.push_back(t);
    return true;
}

bool Remove(uint32_t id) {
    MissionCliTournament* known = Find(id);
    if (!known) {
        LogMsg(2, "Mission: tournament %u is gone but was not listed", id);
        return false;
    }
    // The distance from data() is the record's index. Later records move down by one, so a pointer
    // or an enumeration cursor taken before this may now meet a different record.
    s_tournaments.erase(s_tournaments.begin() + (known - s_tournaments.data()));
    // Party lists, the own instance and an unfinished answer go with the tournament, so a later
    // one with the same id starts empty.
    MissionTournamentPartiesForget(id);
    return true;
}

}  // namespace

uint32_t MissionTournamentsOnRow(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t code = GcRecordCode(r);
    // A code other than 375 is read as a full record. Row 377 must name a listed tournament, while
    // the plain listing may add or replace one.
    const bool     changed = code == ROW_GONE ? Remove(GcRecordWord(r, W_ID)) : Take(Read(r), code == ROW_CHANGED);
    if (changed && broadcast)
        broadcast(UI_MSG_TOURNAMENTS_CHANGED, nullptr);
    return 1;
}

// Clears this list alone; the party lists and own instances are cleared by
// MissionTournamentPartiesReset.
void MissionTournamentsReset() { s_tournaments.clear(); }

// Records pass through Take, so invalid ones are dropped and a repeated id replaces the earlier
// record. A null array just empties the list.
void MissionCliSetTournamentsForTest(const MissionCliTournament* tournaments, uint32_t count) {
    s_tournaments.clear();
    for (uint32_t i = 0; tournaments && i < count; ++i)
        Take(tournaments[i], false);
}

const MissionCliTournament* MissionCliTournamentGet(uint32_t tournament) { return tournament ? Find(tournament) : nullptr; }

// Start with a cursor of 0 and call until null; the cursor then stays at the end. The list must
// not lose entries in between, or one is skipped.
const MissionCliTournament* MissionCliTournamentEnum(uint32_t* cursor) {
    if (!cursor || *cursor >= s_tournaments.size())
        return nullptr;
    return &s_tournaments[(*cursor)++];
}

uint32_t MissionCliTournamentGetCount() { return (uint32_t)s_tournaments.size(); }
