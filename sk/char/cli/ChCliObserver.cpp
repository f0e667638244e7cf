// Watched matches: the observer ranks every team of the map by how much of
// the action is near the observed point and rebroadcasts the ranking every
// 5000 ms; the score history keeps per column a series of time slices of
// three values for the score charts.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"

#include <algorithm>

using namespace CharClient;

namespace {

constexpr uint32_t RANK_PERIOD_MS = 5000;
// Limits are kept squared so that distances can be compared without a square root.
constexpr float    NEAR_SQUARED = 1562500.0f;   // 1250 units
constexpr float    MID_SQUARED = 4000000.0f;    // 2000 units

uint32_t TeamKey(const ObserverTeam& t) { return t.teamToken; }

// Quicksort by score, highest first, with an explicit stack.
void SortByScore(TArray<ObserverTeam>& teams) {
    // Also keeps Count() - 1 below from wrapping on an empty list.
    if (teams.Count() < 2)
        return;
    uint32_t stack[64][2];
    uint32_t depth = 0;
    stack[depth][0] = 0;
    stack[depth][1] = teams.Count() - 1;
    ++depth;
    while (depth) {
        --depth;
        int32_t low = (int32_t)stack[depth][0], high = (int32_t)stack[depth][1];
        if (low >= high)
            continue;
        // The pivot is copied because the swaps may move the element it came from. Scores 1, 3, 2
        // have pivot 3: the first two are swapped to 3, 1, 2, which leaves i = 1, j = 0 and the
        // range 1 to 2 to sort.
        float   pivot = teams[(uint32_t)(low + high) / 2].score;
        int32_t i = low, j = high;
        while (i <= j) {
            // The comparisons are strict, so both scans stop at a score equal to the pivot and
            // cannot run past it.
            while (teams[(uint32_t)i].score > pivot)
                ++i;
            while (teams[(uint32_t)j].score < pivot)
                --j;
            if (i <= j) {
                std::swap(teams[(uint32_t)i], teams[(uint32_t)j]);
                ++i;
                --j;
            }
        }
        // The larger part goes on the stack first, so the stack stays shallow.
        if (j - low > high - i) {
            if (low < j && depth < 64) {
                stack[depth][0] = (uint32_t)low, stack[depth][1] = (uint32_t)j, ++depth;
            }
            if (i < high && depth < 64) {
                stack[depth][0] = (uint32_t)i, stack[depth][1] = (uint32_t)high, ++depth;
            }
        } else {
            if (i < high && depth < 64) {
                stack[depth][0] = (uint32_t)i, stack[depth][1] = (uint32_t)high, ++depth;
            }
            if (low < j && depth < 64) {
                stack[depth][0] = (uint32_t)low, stack[depth][1] = (uint32_t)j, ++depth;
            }
        }
    }
}

// One ranking round: add teams not yet listed, find the focus point, score, broadcast, restore the
// order and set the next deadline. Teams are not removed here, so a team whose players left stays
// listed with score 0 until CharObserverReset.
void Rank() {
    Context*              context = CharCliContext();
    CObserver&            observer = context->observer;
    const CharCliWorld&   world = CharWorld();
    for (const PlayerRecord& player : context->players) {
        if (!player.agent || !world.agentIsValid(player.agent))
            continue;
        uint32_t token = world.agentGetTeamToken(player.agent);
        if (!token)
            continue;
        bool found;
        CharSortedFind(observer.teams, token, TeamKey, &found);
        // Inserts at the token's sorted place, so the search for the next player still works.
        if (!found)
            CharSortedInsert(observer.teams, token, TeamKey) = ObserverTeam{0.0f, token};
    }
    float focusX, focusY;
    // A valid observed agent wins over a marker; marker 0 means none.
    if (observer.observedAgent && world.agentIsValid(observer.observedAgent)) {
        Point p = world.agentGetPosition(observer.observedAgent);
        focusX = p.x, focusY = p.y;
    } else if (observer.observedMarker && observer.observedMarker < context->markers.Count()) {
        const Marker& marker = context->markers[observer.observedMarker];
        focusX = marker.point.x, focusY = marker.point.y;
    } else {
        // With no focus nothing is broadcast and the timer is not armed, so the periodic ranking
        // rests until Rank is called again.
        return;
    }
    for (ObserverTeam& team : observer.teams)
        team.score = 0.0f;
    uint32_t manual = world.viewGetManualAgent();
    for (CChar* record = context->charList.Head(); record; record = context->charList.Next(record)) {
        // Scores come from players and from characters with one of the three flags; the teams
        // themselves come from the player list alone, so a character of a team without players is
        // passed over below.
        bool counts = record->IsPlayer() ||
                      (record->m_flags & (CChar::FLAG_TEAM_A | CChar::FLAG_TEAM_B | CChar::FLAG_DISPLAYED));
        if (!counts || !world.agentIsValid(record->m_agent))
            continue;
        ObserverTeam* team = CharSortedGet(observer.teams, world.agentGetTeamToken(record->m_agent), TeamKey);
        if (!team)
            continue;
        Point p = world.agentGetPosition(record->m_agent);
        float dx = p.x - focusX, dy = p.y - focusY, d2 = dx * dx + dy * dy;
        // The 100 points put the watched character's team ahead unless other teams gather as much
        // from many characters. Others count by distance: 1500 units is 2250000 squared, between
        // the two limits, and gives 0.5.
        if (record->m_agent == observer.observedAgent || (manual && record->m_agent == manual))
            team->score += 100.0f;
        else
            team->score += d2 <= NEAR_SQUARED ? 1.0f : d2 <= MID_SQUARED ? 0.5f : 0.25f;
    }
    SortByScore(observer.teams);
    // The tokens are copied out in ranked order. The array is local, so the message's pointer is
    // good only during the broadcast.
    TArray<uint32_t> tokens;
    for (const ObserverTeam& team : observer.teams)
        tokens.Add(team.teamToken);
    struct {
        uint32_t        count;
        const uint32_t* tokens;
    } msg = {tokens.Count(), tokens.Ptr()};
    CharBroadcast(UI_MSG_OBSERVER_TEAMS_RANKED, &msg);
    // Back to token order, which the sorted searches at the top of the next round depend on.
    std::sort(observer.teams.begin(), observer.teams.end(),
              [](const ObserverTeam& a, const ObserverTeam& b) { return a.teamToken < b.teamToken; });
    observer.timerBits |= 1;
    observer.dueMs = CharNow() + RANK_PERIOD_MS;
    CharArmTimer(&observer, observer.timerBits, 1, &observer.dueMs);
}

}  // namespace

// Runs a ranking if the deadline that fired is the one set by Rank. The bit is cleared first
// because Rank sets it again when it completes; if Rank returns early, the bit stays clear and no
// further round is scheduled.
void CObserver::OnTimer() {
    ASSERT(IsLinked());
    if ((timerBits & 1) && dueMs == GetTargetMs()) {
        timerBits &= ~1u;
        Rank();
    }
    CharArmTimer(this, timerBits, 1, &dueMs);
    // The signed difference still gives the right order when the millisecond clock wraps.
    if (IsLinked())
        ASSERT((int32_t)(GetTargetMs() - CharNow()) >= 0);
}

void CharCliRankObservedTeams() { Rank(); }

// Setting one focus clears the other, here and in ObserverWatchMarker. Ranking at once updates the
// listeners without waiting for the timer and, if the focus is usable, starts a new 5000 ms
// period.
void ObserverWatchAgent(uint32_t agent) {
    CObserver& observer = CharCliContext()->observer;
    observer.observedAgent = agent;
    observer.observedMarker = 0;
    CharView(CHAR_AV_SET_VIEWED_AGENT, {CharArgU(agent)});
    Rank();
}

void ObserverWatchMarker(uint32_t markerId) {
    CObserver& observer = CharCliContext()->observer;
    observer.observedAgent = 0;
    observer.observedMarker = markerId;
    CharView(CHAR_AV_SET_VIEWED_MARKER, {CharArgU(markerId)});
    Rank();
}

uint32_t CharCliObserverGetAgent() { return CharCliContext()->observer.observedAgent; }

void CharObserverReset(Context* context) {
    CObserver& observer = context->observer;
    observer.teams.SetCount(0);
    // The bits are cleared as well as the timer removed, so no old deadline is armed again.
    observer.timerBits = 0;
    observer.observedAgent = 0;
    observer.observedMarker = 0;
    if (observer.IsLinked())
        CharWorld().timerRemove(&observer);
}

// --- Score history --------------------------------------------------------------------------

void CharScoreReset(Context* context) {
    context->scoreColumns.SetCount(0);
    context->scoreTimeSliceCount = 0;
    context->scoreList.SetCount(0);
}

// Calls f with the slices of each column of columnMask, lowest first,
// adding the columns not held yet.
template <class F>
static void EachColumn(Context* context, uint32_t columnMask, F f) {
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (!(columnMask & (1u << bit)))
            continue;
        // Growing to bit + 1 also creates the columns below that are not in the mask: on an empty
        // history, mask 0x5 makes three columns, with column 1 left without slices.
        if (bit >= context->scoreColumns.Count())
            context->scoreColumns.Resize(0, bit + 1);
        f(context->scoreColumns[bit].slices);
    }
}

// The words of scoreList must match the columns and slices exactly; a server
// that sends another count has its scores dropped.
static bool CheckScoreWords(Context* context, uint32_t columnMask, uint32_t slices, const char* op) {
    uint32_t columns = 0;
    // Each step removes the lowest set bit, so the loop counts the columns.
    for (uint32_t bits = columnMask; bits; bits &= bits - 1)
        ++columns;
    // Three words per column and slice: mask 0x5 with 2 slices needs 12 words. The limit on slices
    // matters for an empty mask, where 0 words would match a slice count of whatever size.
    if ((uint64_t)columns * slices * 3 == context->scoreList.Count() && slices <= 0x10000)
        return true;
    LogMsg(2, "%s (slices %u, columns 0x%x): %u score words", op, slices, columnMask, context->scoreList.Count());
    return false;
}

// Replaces the whole history. The words run column by column, lowest bit first, with all slices of
// a column together. The check comes first, so refused scores leave the old history in place.
void ScoreSetAll(uint32_t timeSlices, uint32_t columnMask) {
    Context* context = CharCliContext();
    if (!CheckScoreWords(context, columnMask, timeSlices, "ScoreSetAll"))
        return;
    context->scoreColumns.SetCount(0);
    const uint32_t* words = context->scoreList.Ptr();
    EachColumn(context, columnMask, [&](TArray<ScoreSlice>& slices) {
        if (slices.Count() < timeSlices)
            slices.Resize(0, timeSlices);
        for (uint32_t i = 0; i < timeSlices; ++i, words += 3)
            memcpy(slices[i].values, words, 12);
    });
    context->scoreTimeSliceCount = timeSlices;
}

// Appends one slice, with three words per column. Only the next free index is accepted, so a
// repeated or skipped slice changes nothing.
void ScoreAddSlice(uint32_t timeSlice, uint32_t columnMask) {
    Context* context = CharCliContext();
    if (!CheckScoreWords(context, columnMask, 1, "ScoreAddSlice"))
        return;
    if (timeSlice != context->scoreTimeSliceCount) {
        LogMsg(2, "ScoreAddSlice (slice %u): %u slices held", timeSlice, context->scoreTimeSliceCount);
        return;
    }
    const uint32_t* words = context->scoreList.Ptr();
    EachColumn(context, columnMask, [&](TArray<ScoreSlice>& slices) {
        uint32_t count = slices.Count();
        // A column that missed earlier slices is filled with zeros up to this one: with 2 slices
        // held and timeSlice 4, slots 2 to 4 are zeroed and slot 4 is then written. Columns
        // outside the mask stay shorter.
        if (count < timeSlice + 1) {
            slices.Resize(0, timeSlice + 1);
            slices.Zero(count, timeSlice + 1 - count);
        }
        memcpy(slices[timeSlice].values, words, 12);
        words += 3;
    });
    ++context->scoreTimeSliceCount;
}

uint32_t ScoreGetSliceCount() { return CharCliContext()->scoreTimeSliceCount; }

// The next column from *cursor with at least one slice; -1 at the end.
int32_t ScoreEnumColumns(uint32_t* cursor) {
    Context* context = CharCliContext();
    while (*cursor < context->scoreColumns.Count()) {
        uint32_t column = (*cursor)++;
        // Passes over columns created just to fill the gap below a higher one.
        if (context->scoreColumns[column].slices.Count())
            return (int32_t)column;
    }
    return -1;
}

// Shifts the column number up by one so that 0 can mean the end; CharCliScoreGetSamples takes the
// shifted number.
uint32_t CharCliScoreEnumNext(uint32_t* cursor) {
    const int32_t column = ScoreEnumColumns(cursor);
    return column < 0 ? 0 : (uint32_t)column + 1;
}

// Appends to out and does not clear it; a column not held adds nothing.
void ScoreGetColumn(uint32_t column, uint32_t valueIndex, TArray<uint32_t>* out) {
    Context* context = CharCliContext();
    ASSERT(valueIndex < 3);
    if (column >= context->scoreColumns.Count())
        return;
    for (const ScoreSlice& slice : context->scoreColumns[column].slices)
        out->Add(slice.values[valueIndex]);
}

void CharCliScoreGetSamples(uint32_t teamEntry, uint32_t scoreType, TArray<uint32_t>* out) {
    if (!teamEntry || scoreType >= CHAR_SCORE_TYPES)
        return;
    // Remembers where the new samples begin, so the cap at 255 leaves values the caller already
    // had in out alone.
    const uint32_t first = out->Count();
    ScoreGetColumn(teamEntry - 1, scoreType, out);
    for (uint32_t i = first; i < out->Count(); ++i)
        if ((*out)[i] > 255)
            (*out)[i] = 255;
}
