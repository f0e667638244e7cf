// The teams of the current game and their parties (row 435, read as
// MissionCli.h pins it), kept for the game.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/net/cli/GcRecordRead.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps one record for each party that row 435 names and answers lookups by party number or by
// team. MissionTeamsOnRow checks a row in full before it touches the table, then updates the
// party's record or appends a new one, so the order of the table is the order of first arrival. No
// broadcast is made; readers ask when they need the data.
constexpr uint32_t NAME_CHARS = 32;
// Row 435's words after the code: party, team, colour, territory, four
// words unused here, rating, standing, name (16 words), tag (3 words).
constexpr uint32_t W_PARTY = 0, W_TEAM = 1, W_COLOR = 2, W_TERRITORY = 3, W_RATING = 8, W_STANDING = 9,
                   W_NAME = 10;

// The name string owns the text and row.name points at it, so whatever adds, moves or renames a
// record has to call Relink before the names are read.
struct TeamParty {
    MissionCliTeamPartyForTest row;
    std::wstring               name;   // coded
};
// Game state: the parties of the game joined, dropped when it ends.
std::vector<TeamParty> s_parties;

TeamParty* Find(uint32_t party) {
    for (TeamParty& p : s_parties)
        if (p.row.party == party)
            return &p;
    return nullptr;
}

// Names point into their own records again after the table moved.
void Relink() {
    // Short strings can keep their characters inside the object itself, so growing the vector may
    // change the address of every name, not just the new one.
    for (TeamParty& p : s_parties)
        p.row.name = p.name.c_str();
}

}  // namespace

uint32_t MissionTeamsOnRow(const void* r) {
    const uint32_t party = GcRecordWord(r, W_PARTY), team = GcRecordWord(r, W_TEAM);
    const uint32_t color = GcRecordWord(r, W_COLOR);
    uint32_t       territory = GcRecordWord(r, W_TERRITORY);
    const std::wstring name = GcRecordText(r, W_NAME, NAME_CHARS);
    const char*        why = nullptr;
    // The first failing check gives the reason. A full table still takes updates, because the size
    // counts only for a party that is not listed yet.
    if (!party)
        why = "no party";
    else if (!team || team > MISSION_TEAMS_MAX)
        why = "no such team";
    else if (color > MISSION_TEAM_COLOR_MAX)
        why = "no such colour";
    else if (!GcRecordTextIsPlain(name, NAME_CHARS))
        why = "unreadable name";
    else if (!Find(party) && s_parties.size() >= MISSION_TEAM_PARTIES_MAX)
        why = "too many parties";
    if (why) {
        LogMsg(2, "Mission: team party %u (team %u) dropped: %s", party, team, why);
        return 1;
    }
    // A territory out of range does not refuse the row; it is stored as none.
    if (territory > MISSION_TERRITORY_NONE)
        territory = MISSION_TERRITORY_NONE;
    TeamParty* p = Find(party);
    if (!p) {
        // Growing the table makes earlier pointers from Find invalid, so p is taken afresh from
        // the end.
        s_parties.push_back({});
        p = &s_parties.back();
    }
    p->row  = {team, party, nullptr, GcRecordWord(r, W_RATING), GcRecordWord(r, W_STANDING), territory, color};
    p->name = TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, name.c_str())});
    Relink();
    return 1;
}

void MissionTeamsReset() { s_parties.clear(); }

void MissionCliSetTeamsForTest(const MissionCliTeamPartyForTest* parties, uint32_t count) {
    s_parties.clear();
    for (uint32_t i = 0; parties && i < count; ++i)
        s_parties.push_back({parties[i], parties[i].name ? parties[i].name : L""});
    Relink();
}

uint32_t MissionCliTeamGetParty(uint32_t team, uint32_t index) {
    // The index is counted down only on parties of the asked team, as the team test comes first.
    // If team 2 has parties 7 and 9 in that order, index 1 passes 7 and returns 9; index 2 finds
    // none and returns 0.
    for (const TeamParty& p : s_parties)
        if (p.row.team == team && !index--)
            return p.row.party;
    return 0;
}

void MissionCliEnumTeams(std::vector<uint32_t>* teams) {
    // Duplicates are looked for only among the teams added by this call, so what the caller
    // already had in the list stays untouched and may appear again.
    const size_t first = teams->size();
    for (const TeamParty& p : s_parties)
        if (std::find(teams->begin() + first, teams->end(), p.row.team) == teams->end())
            teams->push_back(p.row.team);
}
const wchar_t* MissionCliTeamPartyGetName(uint32_t party) {
    const TeamParty* p = Find(party);
    // The text is the encoded form, borrowed from the table; it lasts until the table next
    // changes.
    return p ? p->row.name : nullptr;
}
uint32_t MissionCliTeamPartyGetRating(uint32_t party) {
    const TeamParty* p = Find(party);
    return p ? p->row.rating : 0;
}
uint32_t MissionCliTeamPartyGetStanding(uint32_t party) {
    const TeamParty* p = Find(party);
    return p ? p->row.standing : 0;
}
uint32_t MissionCliTeamPartyGetTerritory(uint32_t party) {
    const TeamParty* p = Find(party);
    return p ? p->row.territory : MISSION_TERRITORY_NONE;
}
const GuildTabard* MissionCliTeamPartyGetCape(uint32_t) { return nullptr; }
uint32_t    MissionCliTeamPartyGetTeam(uint32_t party) {
    const TeamParty* p = Find(party);
    // The result is the colour from the row, not the team number that MissionCliTeamGetParty
    // takes.
    return p ? p->row.colorId : 0;
}
