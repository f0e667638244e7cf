// The parties of the tournaments' instances (rows 376 and 378-381, read as
// MissionCli.h pins them), the player's own instance of each tournament,
// and the request that asks for an instance's parties (157).
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include <vector>

namespace {

// Collects an instance's party list from a run of rows (one 378, a 381 for each party, then a 379)
// and keeps the finished lists for lookup. MissionTournamentPartiesOnRow hands a row to its
// handler: Begin opens s_answer, Party appends to it, and End moves it into s_instances through
// Store once it is whole, so readers do not see a half-received list. The player's own instances
// are held apart in s_own, set by row 380. Rows are checked against the tournament list, so a
// tournament must be listed before its rows arrive.
constexpr uint32_t ROW_FORGET = 376, ROW_BEGIN = 378, ROW_END = 379, ROW_OWN = 380, ROW_PARTY = 381;
constexpr uint32_t REQUEST_INSTANCE = 157;
constexpr uint32_t NO_OPPONENT = 0xFFFF;
// Row 381's words after the code.
constexpr uint32_t W_INDEX = 0, W_NAME = 1, W_TAG = 33, W_OPPONENT = 36, W_GROUPS = 37, W_SEED = 49, W_ACTIVE = 50,
                   W_STATE = 51;
// Row 381 holds two groups back to back: group 1, counter 2 is word 37 + 6 + 2 = 45, and the last
// counter, word 48, ends right before W_SEED.
constexpr uint32_t GROUP_WORDS = 6;

struct Instance {
    uint32_t                               tournament, instance;
    std::vector<MissionCliTournamentParty> parties;
};
struct Answer {
    // Set by an accepted row 378 and cleared by row 379 or a bad party; while it is false, row 381
    // is dropped.
    bool                                   open;
    uint32_t                               tournament, instance, count;
    std::vector<MissionCliTournamentParty> parties;
};
struct Own {
    // An instance of 0 is a valid entry and reads the same as no entry in
    // MissionCliTournamentGetOwnInstance.
    uint32_t tournament, instance;
};

// Game state: the instances answered (oldest first), the answer being
// received and the player's own instances.
std::vector<Instance> s_instances;
Answer                s_answer;
std::vector<Own>      s_own;

// The pointer goes stale as soon as s_instances gains or loses an entry, so use it at once and do
// not keep it.
Instance* Find(uint32_t tournament, uint32_t instance) {
    for (Instance& i : s_instances)
        if (i.tournament == tournament && i.instance == instance)
            return &i;
    return nullptr;
}

// Why the tournament's instance cannot be answered (null: it can).
const char* BadInstance(uint32_t tournament, uint32_t instance) {
    const MissionCliTournament* t = MissionCliTournamentGet(tournament);
    if (!t)
        return "a tournament not listed";
    // Instances are numbered from 1: with an instanceCount of 4, both 0 and 5 are refused, and a
    // count of 0 refuses every number.
    if (!instance || instance > t->instanceCount)
        return "no such instance";
    return nullptr;
}

void Store(uint32_t tournament, uint32_t instance, std::vector<MissionCliTournamentParty>&& parties) {
    // Positions count from 1 while lookups count from 0, so parties[0] gets position 1.
    for (uint32_t i = 0; i < parties.size(); ++i)
        parties[i].position = i + 1;
    // A known instance is refreshed in place and keeps its age, so it can still be the next one
    // evicted.
    if (Instance* known = Find(tournament, instance)) {
        known->parties = std::move(parties);
        return;
    }
    // The front entry is the one that was added longest ago; erasing it before the push keeps the
    // vector within the limit.
    if (s_instances.size() >= MISSION_TOURNAMENT_INSTANCES_KEPT)
        s_instances.erase(s_instances.begin());
    s_instances.push_back({tournament, instance, std::move(parties)});
}

void Copy(wchar_t* out, const std::wstring& text, size_t chars) {
    // out needs room for chars + 1 characters. wcsncpy writes no terminator when the text fills
    // chars, so the next line sets one.
    wcsncpy(out, text.c_str(), chars);
    out[chars] = 0;
}

// The result is false in every case, so a handler can log the reason and report "nothing changed"
// in one return statement.
bool Drop(uint32_t code, uint32_t tournament, const char* why) {
    LogMsg(2, "Mission: tournament row %u for %u dropped: %s", code, tournament, why);
    return false;
}

bool Begin(const void* r) {
    const uint32_t tournament = GcRecordWord(r, 0), instance = GcRecordWord(r, 1), count = GcRecordWord(r, 2);
    if (const char* why = BadInstance(tournament, instance))
        return Drop(ROW_BEGIN, tournament, why);
    // Bounds the count before it sizes the reserve below and sets the range of indexes that Party
    // accepts.
    if (count > MISSION_TOURNAMENT_PARTIES_MAX)
        return Drop(ROW_BEGIN, tournament, "too many parties");
    // An answer still in progress is replaced and its parties are lost. A count of 0 is accepted;
    // End then stores an empty list.
    s_answer = {true, tournament, instance, count, {}};
    s_answer.parties.reserve(count);
    return false;
}

bool Party(const void* r) {
    if (!s_answer.open)
        return Drop(ROW_PARTY, 0, "no answer begun");
    const uint32_t index = GcRecordWord(r, W_INDEX);
    // Parties must come as 0, 1, 2 and so on without gaps or repeats. With a count of 2, a third
    // party with index 2 matches the size but fails the count test.
    if (index != s_answer.parties.size() || index >= s_answer.count) {
        // One bad party spoils the whole answer: once it is closed, the remaining 381 rows and the
        // closing 379 are dropped as well.
        s_answer.open = false;
        return Drop(ROW_PARTY, s_answer.tournament, "a party out of order");
    }
    const std::wstring name = GcRecordText(r, W_NAME, MISSION_TOURNAMENT_PARTY_NAME_CHARS);
    const std::wstring tag = GcRecordText(r, W_TAG, MISSION_TOURNAMENT_PARTY_TAG_CHARS);
    if (!GcRecordTextIsPlain(name, MISSION_TOURNAMENT_PARTY_NAME_CHARS + 1) ||
        !GcRecordTextHasNoControls(tag.c_str())) {
        s_answer.open = false;
        return Drop(ROW_PARTY, s_answer.tournament, "a name that is not plain text");
    }
    MissionCliTournamentParty p = {};
    Copy(p.name, name, MISSION_TOURNAMENT_PARTY_NAME_CHARS);
    Copy(p.tag, tag, MISSION_TOURNAMENT_PARTY_TAG_CHARS);
    const uint32_t opponent = GcRecordWord(r, W_OPPONENT);
    // -1 means no opponent. In an answer of 8 parties, party 3 may name 5 even though 5 has not
    // arrived yet; naming itself or 9 is logged and leaves -1, while 0xFFFF leaves -1 without a
    // log line.
    p.opponent = -1;
    if (opponent < s_answer.count && opponent != index)
        p.opponent = (int32_t)opponent;
    else if (opponent != NO_OPPONENT)
        LogMsg(2, "Mission: tournament %u party %u names opponent %u, read as none", s_answer.tournament, index,
               opponent);
    for (uint32_t g = 0; g < 2; ++g)
        for (uint32_t c = 0; c < GROUP_WORDS; ++c)
            p.counters[g][c] = GcRecordWord(r, W_GROUPS + g * GROUP_WORDS + c);
    p.seed = GcRecordWord(r, W_SEED);
    p.active = GcRecordWord(r, W_ACTIVE) ? 1 : 0;
    p.state = GcRecordWord(r, W_STATE);
    // A state outside the range becomes 0 but the party is kept, so the index sequence goes on
    // undisturbed.
    if (p.state < 1 || p.state > MISSION_TOURNAMENT_PARTY_STATE_MAX) {
        LogMsg(2, "Mission: tournament %u party %u has state %u, read as 0", s_answer.tournament, index, p.state);
        p.state = 0;
    }
    s_answer.parties.push_back(p);
    return false;
}

bool End(const void* r) {
    const uint32_t tournament = GcRecordWord(r, 0), instance = GcRecordWord(r, 1);
    const bool     ours = s_answer.open && s_answer.tournament == tournament && s_answer.instance == instance;
    const bool     whole = ours && s_answer.parties.size() == s_answer.count;
    // Closed only after both flags above were taken, since they depend on open. Row 379 ends the
    // answer whether or not it is kept, even when it names another instance.
    s_answer.open = false;
    if (!ours)
        return Drop(ROW_END, tournament, "no such answer begun");
    if (!whole)
        return Drop(ROW_END, tournament, "parties missing");
    // Begin checked this too, but a record replaced since then may have a smaller instanceCount.
    if (const char* why = BadInstance(tournament, instance))
        return Drop(ROW_END, tournament, why);
    Store(tournament, instance, std::move(s_answer.parties));
    return true;
}

bool SetOwn(uint32_t tournament, uint32_t instance) {
    for (Own& o : s_own)
        if (o.tournament == tournament) {
            o.instance = instance;
            return true;
        }
    // The limit applies to new entries; an existing one is updated above even when the table is
    // full.
    if (s_own.size() >= MISSION_TOURNAMENTS_MAX)
        return false;
    s_own.push_back({tournament, instance});
    return true;
}

bool OwnRow(const void* r) {
    const uint32_t tournament = GcRecordWord(r, 0), instance = GcRecordWord(r, 1);
    if (!MissionCliTournamentGet(tournament))
        return Drop(ROW_OWN, tournament, "a tournament not listed");
    // Instance 0 skips the range check and is stored, which is how the server withdraws an own
    // instance.
    if (instance && BadInstance(tournament, instance))
        return Drop(ROW_OWN, tournament, "no such instance");
    if (!SetOwn(tournament, instance))
        return Drop(ROW_OWN, tournament, "too many own entries");
    return true;
}

// Drops the stored party lists but leaves the own instance and an answer in progress, unlike
// MissionTournamentPartiesForget.
bool Forget(uint32_t tournament) {
    if (!MissionCliTournamentGet(tournament))
        return Drop(ROW_FORGET, tournament, "a tournament not listed");
    // Walking from the back keeps the indexes still to be visited right after an erase.
    for (size_t i = s_instances.size(); i-- > 0;)
        if (s_instances[i].tournament == tournament)
            s_instances.erase(s_instances.begin() + (ptrdiff_t)i);
    return true;
}

}  // namespace

// The result is 1 even for a dropped or unknown row, so it does not tell whether anything changed;
// the broadcast does.
uint32_t MissionTournamentPartiesOnRow(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t code = GcRecordCode(r);
    switch (code) {
        case ROW_BEGIN: Begin(r); break;
        case ROW_PARTY: Party(r); break;
        case ROW_END:
            if (End(r) && broadcast) {
                // The payload is the tournament, then the instance. It lives on this stack frame,
                // so it ends with the broadcast call.
                uint32_t changed[2] = {GcRecordWord(r, 0), GcRecordWord(r, 1)};
                broadcast(UI_MSG_TOURNAMENT_INSTANCE_CHANGED, changed);
            }
            break;
        case ROW_OWN:
        case ROW_FORGET:
            if ((code == ROW_OWN ? OwnRow(r) : Forget(GcRecordWord(r, 0))) && broadcast)
                broadcast(UI_MSG_TOURNAMENTS_CHANGED, nullptr);
            break;
        default: break;
    }
    return 1;
}

// Remove in MissionTournaments.cpp calls this when a tournament leaves the list. An answer under
// way for it is abandoned too, so its later 381 and 379 rows are dropped.
void MissionTournamentPartiesForget(uint32_t tournament) {
    for (size_t i = s_instances.size(); i-- > 0;)
        if (s_instances[i].tournament == tournament)
            s_instances.erase(s_instances.begin() + (ptrdiff_t)i);
    for (size_t i = s_own.size(); i-- > 0;)
        if (s_own[i].tournament == tournament)
            s_own.erase(s_own.begin() + (ptrdiff_t)i);
    if (s_answer.tournament == tournament)
        s_answer = Answer();
}

void MissionTournamentPartiesReset() {
    s_instances.clear();
    s_answer = Answer();
    s_own.clear();
}

// The pointer leads into the stored list and holds until that instance is refreshed or s_instances
// changes; fetch it again after handling rows.
const MissionCliTournamentParty* MissionCliTournamentGetParty(uint32_t tournament, uint32_t instance, uint32_t index) {
    const Instance* i = Find(tournament, instance);
    return i && index < i->parties.size() ? &i->parties[index] : nullptr;
}

uint32_t MissionCliTournamentGetPartyCount(uint32_t tournament, uint32_t instance) {
    const Instance* i = Find(tournament, instance);
    return i ? (uint32_t)i->parties.size() : 0;
}

uint32_t MissionCliTournamentGetOwnInstance(uint32_t tournament) {
    for (const Own& o : s_own)
        if (o.tournament == tournament)
            return o.instance;
    return 0;
}

// Stores nothing itself: the parties arrive later as rows 378, 381 and 379. A zero in either
// number sends no request.
void MissionCliTournamentRequestInstance(uint32_t tournament, uint32_t instance) {
    if (!tournament || !instance)
        return;
    const uint32_t record[4] = {REQUEST_INSTANCE, tournament, instance, 0};
    MissionMsgSend(record, sizeof(record));
}

// Goes straight to Store, without the listing and count checks that rows pass through. A null
// parties stores an empty list whatever count says.
void MissionCliSetTournamentPartiesForTest(uint32_t tournament, uint32_t instance,
                                           const MissionCliTournamentParty* parties, uint32_t count) {
    std::vector<MissionCliTournamentParty> copy(parties, parties + (parties ? count : 0));
    Store(tournament, instance, std::move(copy));
}

void MissionCliSetTournamentOwnInstanceForTest(uint32_t tournament, uint32_t instance) { SetOwn(tournament, instance); }
