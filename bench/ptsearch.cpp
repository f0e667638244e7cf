// The party search's parties page with 1000 listings, one frame per step,
// against a Boost.MultiIndex container (libboost-dev, header-only) of the same
// listings:
//   1. add all: 1000 listing rows (482) into the party client, whose
//      broadcasts reach the page, which adds each to its category's list in
//      order and filters it by language;
//   2. flip 100 request marks (rows 485: incoming, outgoing, both, cleared),
//      each entry refreshed, moved to its place and filtered again;
//   3. a language change: the district's language turns to another one and
//      the page is told to filter again (as the window tells it);
//   4. remove half: 500 removal rows (483).
// The product's side is the code path a frame runs: the party client's rows
// in, the parties page and its category frames on the real frame lists (the
// list's order lives in its item frames and is read back through their
// codes, so it cannot be run apart from them), then one layout pass and one
// content pass of the frame system on the graphics layer's null device.
// The reference keeps the listings in a multi_index_container with an
// ordered index by (request group, sort value), a hashed index by language
// and a hashed index by id, and does the same four steps with the same rules
// (request group, filter) and the per-category shown counts the headers show.
// Both must show the same listings in the same order per category after
// every step. Figures are ms per step (the best of several runs) and the ratio
// product / reference; goals: each ratio at most 3 and each product step
// within 16 ms. A step's messages and its frame pass are printed apart; the
// category lists arrange their items once in the frame pass, not after each
// single add, move, show or delete.
//
// Usage: bench_ptsearch [runs]
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/party/PtSearch.h"
#include "sk/ui/game/party/PtUtil.h"
#include "tests/support/GcTestRecord.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#if SK_REF_BOOST_MULTI_INDEX
#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>
#endif

#include <cstdio>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t LISTINGS = 1000, FLIPS = 100, CATEGORIES = PARTY_CLI_SEARCH_CATEGORIES;
constexpr uint32_t FIRST_ID = 100, LANGUAGES = 3;
constexpr int      RUNS = 5;
constexpr uint32_t STEPS = 4;
const char* const  STEP_NAMES[STEPS] = {"add all", "flip 100 marks", "language change", "remove half"};
constexpr double   FRAME_MS = 16, RATIO_GOAL = 3;

// The district's language as the mission client would tell it.
uint32_t s_language = 0;

struct Listing {
    uint32_t id, category, language, sort;
};
struct Flip {
    uint32_t id;
    bool     incoming, outgoing;
};

// Scrambled but distinct sort values, categories and languages.
std::vector<Listing> MakeListings() {
    std::vector<Listing> out;
    for (uint32_t i = 0; i < LISTINGS; ++i)
        out.push_back({FIRST_ID + i, (i * 7u) % CATEGORIES, (i * 11u) % LANGUAGES, (i * 617u) % LISTINGS});
    return out;
}
// Marks set both ways and each way, and some of them cleared again.
std::vector<Flip> MakeFlips() {
    std::vector<Flip> out;
    for (uint32_t k = 0; k < FLIPS; ++k) {
        const uint32_t id = FIRST_ID + (k * 389u) % LISTINGS;
        out.push_back({id, k % 3 != 1, k % 3 != 0});
    }
    for (uint32_t k = 0; k < FLIPS; k += 10)
        out[k + 5] = {out[k].id, false, false};
    return out;
}
// The removals: every other listing, scrambled.
std::vector<uint32_t> MakeRemovals() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < LISTINGS / 2; ++i)
        out.push_back(FIRST_ID + 2 * ((i * 263u) % (LISTINGS / 2)));
    return out;
}

// A category's shown listings in list order.
using Shown = std::vector<std::vector<uint32_t>>;

// --- The product ---------------------------------------------------------------------

void Send(const CGcRecord& r) { PartyCliDispatch(r.Bytes().data(), nullptr); }

void Frame() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    TextRecycleBuffers();
}

uint32_t CategoryList(uint32_t page, uint32_t category) {
    const uint32_t frame = CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(page, 1)), category + 1);
    return frame ? FrameGetChild(frame, 1) : 0;
}

Shown ReadPage(uint32_t page) {
    Shown shown(CATEGORIES);
    for (uint32_t c = 0; c < CATEGORIES; ++c) {
        const uint32_t list = CategoryList(page, c);
        for (uint32_t code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, code, nullptr))
            if (CtlFrameListIsItemShown(list, code))
                shown[c].push_back(code);
    }
    return shown;
}

void RunProduct(const std::vector<Listing>& listings, const std::vector<Flip>& flips,
                const std::vector<uint32_t>& removals, double times[STEPS], double messages[STEPS], Shown shown[STEPS]) {
    PartyCliReset();
    s_language = 0;
    const uint32_t parent = FrameCreate(0, 0, 0, FrameDefProc, nullptr, nullptr);
    FrameSetRect(parent, {0, 0}, {1024, 768});
    const uint32_t page = FrameCreate(parent, 0, 1, PtSearchPartyListProc, nullptr, nullptr);
    FrameSetRect(page, {0, 0}, {600, 500});
    Frame();

    // One step: its messages, then one frame.
    auto step = [&](uint32_t s, const auto& work) {
        const double start = Seconds();
        work();
        messages[s] = Seconds() - start;
        Frame();
        times[s] = Seconds() - start;
        shown[s] = ReadPage(page);
    };
    auto sendAll = [](const std::vector<CGcRecord>& rows) {
        for (const CGcRecord& r : rows)
            Send(r);
    };
    std::vector<CGcRecord> added, marks, removed;
    for (const Listing& l : listings)
        added.push_back(std::move(CGcRecord(482).U32(l.id).U32(1).U32(l.category).U32(0).U32(l.language).U32(2).U32(0)
                                      .Str(L"Looking for more", PARTY_CLI_SEARCH_MESSAGE_CHARS)
                                      .Str(L"Leader", PARTY_CLI_NAME_CHARS).U32(3).U32(1).U32(20).U32(l.sort)));
    for (const Flip& f : flips)
        marks.push_back(std::move(CGcRecord(485).U32(f.id).U32(f.incoming).U32(f.outgoing)));
    for (uint32_t id : removals)
        removed.push_back(std::move(CGcRecord(483).U32(id)));
    step(0, [&] { sendAll(added); });
    step(1, [&] { sendAll(marks); });
    step(2, [&] {
        s_language = 1;
        FrameSendMsg(page, PT_SEARCH_PAGE_MSG_REFILTER, nullptr, nullptr);
    });
    step(3, [&] { sendAll(removed); });

    FrameDestroy(parent);
    Frame();
}

// --- The reference -----------------------------------------------------------------------

#if SK_REF_BOOST_MULTI_INDEX
namespace bmi = boost::multi_index;

struct Entry {
    uint32_t      id, category, language, sort;
    uint32_t      group;  // both ways 0, outgoing 1, incoming 2, none 3
    bool          incoming, outgoing;
    mutable bool  shown;
};
struct ByOrder {};
struct ByLanguage {};
struct ById {};
using Container = bmi::multi_index_container<
    Entry,
    bmi::indexed_by<
        bmi::ordered_non_unique<bmi::tag<ByOrder>,
                                bmi::composite_key<Entry, bmi::member<Entry, uint32_t, &Entry::group>,
                                                   bmi::member<Entry, uint32_t, &Entry::sort>>>,
        bmi::hashed_non_unique<bmi::tag<ByLanguage>, bmi::member<Entry, uint32_t, &Entry::language>>,
        bmi::hashed_unique<bmi::tag<ById>, bmi::member<Entry, uint32_t, &Entry::id>>>>;

struct Reference {
    Container set;
    uint32_t  language = 0;
    uint32_t  shownCount[CATEGORIES] = {}, total[CATEGORIES] = {};

    bool Visible(const Entry& e) const { return e.language == language || e.incoming || e.outgoing; }
    void Show(const Entry& e, bool now) {
        if (e.shown == now)
            return;
        e.shown = now;
        shownCount[e.category] += now ? 1 : -1;
    }
    void Add(const Listing& l) {
        Entry e = {l.id, l.category, l.language, l.sort, 3, false, false, false};
        auto done = set.insert(e);
        if (!done.second)
            return;
        ++total[l.category];
        Show(*done.first, Visible(*done.first));
    }
    void Mark(const Flip& f) {
        auto& ids = set.get<ById>();
        auto  it = ids.find(f.id);
        if (it == ids.end())
            return;
        ids.modify(it, [&](Entry& e) {
            if (!f.incoming && !f.outgoing)
                e.incoming = e.outgoing = false;
            e.incoming = e.incoming || f.incoming;
            e.outgoing = e.outgoing || f.outgoing;
            e.group = PtSearchRequestGroup(e.incoming, e.outgoing);
        });
        Show(*it, Visible(*it));
    }
    // Only the listings of the old and the new language can change.
    void SetLanguage(uint32_t now) {
        const uint32_t was = language;
        language = now;
        auto& byLanguage = set.get<ByLanguage>();
        for (uint32_t l : {was, now}) {
            auto range = byLanguage.equal_range(l);
            for (auto it = range.first; it != range.second; ++it)
                Show(*it, Visible(*it));
        }
    }
    void Remove(uint32_t id) {
        auto& ids = set.get<ById>();
        auto  it = ids.find(id);
        if (it == ids.end())
            return;
        --total[it->category];
        if (it->shown)
            --shownCount[it->category];
        ids.erase(it);
    }
    Shown Read() const {
        Shown shown(CATEGORIES);
        for (const Entry& e : set.get<ByOrder>())
            if (e.shown)
                shown[e.category].push_back(e.id);
        return shown;
    }
};

void RunReference(const std::vector<Listing>& listings, const std::vector<Flip>& flips,
                  const std::vector<uint32_t>& removals, double times[STEPS], Shown shown[STEPS]) {
    Reference ref;
    auto      step = [&](uint32_t s, const auto& work) {
        const double start = Seconds();
        work();
        times[s] = Seconds() - start;
        shown[s] = ref.Read();
    };
    step(0, [&] {
        for (const Listing& l : listings)
            ref.Add(l);
    });
    step(1, [&] {
        for (const Flip& f : flips)
            ref.Mark(f);
    });
    step(2, [&] { ref.SetLanguage(1); });
    step(3, [&] {
        for (uint32_t id : removals)
            ref.Remove(id);
    });
}
#endif

}  // namespace

// The district the player is in: the benchmark's own language.
uint32_t MissionCliGetDistrictLanguage() { return s_language; }
uint32_t MissionCliGetDistrictInstance() { return 1; }
// What the page's code reaches of modules the benchmark leaves out: the
// view's border draws nothing here, no chat line is written.
uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }
bool     MissionCliIsTextUnrestricted() { return false; }
bool     MissionCliIsGameMaster() { return false; }

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::min(100, atoi(argv[1]))) : RUNS;
#if !SK_REF_BOOST_MULTI_INDEX
    BenchFail("Boost.MultiIndex (libboost-dev) is not installed");
    return BenchGoalSummary();
#else
    // An empty archive: the entries' icon art is looked up and not found.
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string  narrow = std::string(tmp) + "sk-bench-ptsearch-" + std::to_string(GetCurrentProcessId()) + ".arc";
    const std::wstring path(narrow.begin(), narrow.end());
    uint32_t           error = 0;
    HArchive           archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    if (!archive) {
        printf("ptsearch: no archive (error %u)\n", error);
        BenchFail("no archive");
        return BenchGoalSummary();
    }
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    TimeDisableContextClock();  // the system's clock: no event loop runs here
    static uint8_t bits[200000 / 8] = {};
    TextSetStringCount(200000, bits);
    PrefInitialize();
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    if (!device) {
        BenchFail("no graphics device");
        return BenchGoalSummary();
    }
    FrameRootCreate();
    PartyCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
    GcApiSetCurrentRegion(2);  // where the language filter applies
    static uint32_t missionRow[64] = {};
    missionRow[MISSION_CLIENT_DATA_MAX_PARTY] = 8;
    missionRow[MISSION_CLIENT_DATA_MAX_PLAYERS] = 8;
    PtUtilSetMissionRowForTest(missionRow);

    const std::vector<Listing>  listings = MakeListings();
    const std::vector<Flip>     flips = MakeFlips();
    const std::vector<uint32_t> removals = MakeRemovals();
    double   best[STEPS], bestMessages[STEPS] = {}, bestRef[STEPS];
    uint32_t shownCount[STEPS] = {};
    std::fill(best, best + STEPS, 1e9);
    std::fill(bestRef, bestRef + STEPS, 1e9);
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        double times[STEPS], messages[STEPS], refTimes[STEPS];
        Shown  shown[STEPS], refShown[STEPS];
        RunProduct(listings, flips, removals, times, messages, shown);
        RunReference(listings, flips, removals, refTimes, refShown);
        for (uint32_t s = 0; s < STEPS; ++s) {
            if (times[s] < best[s])
                bestMessages[s] = messages[s];
            best[s] = std::min(best[s], times[s]);
            bestRef[s] = std::min(bestRef[s], refTimes[s]);
            shownCount[s] = 0;
            for (const std::vector<uint32_t>& c : shown[s])
                shownCount[s] += (uint32_t)c.size();
            if (shown[s] != refShown[s] && same) {
                same = false;
                printf("after step %s the page and the reference show different listings\n", STEP_NAMES[s]);
            }
        }
    }
    if (!same)
        BenchFail("the page's lists differ from the reference");
    printf("%u listings in %u categories, best of %d runs:\n", LISTINGS, CATEGORIES, runs);
    for (uint32_t s = 0; s < STEPS; ++s) {
        printf("%-16s %4u shown, page %7.2f ms (messages %.2f, frame pass %.2f; %s), reference %7.3f ms, ",
               STEP_NAMES[s], shownCount[s], best[s] * 1e3, bestMessages[s] * 1e3, (best[s] - bestMessages[s]) * 1e3,
               BenchGoalMark(best[s] * 1e3, FRAME_MS, BENCH_AT_MOST), bestRef[s] * 1e3);
        BenchRatio(best[s] / bestRef[s], RATIO_GOAL, BENCH_AT_MOST);
        printf("\n");
    }
    PartyCliSetBroadcastProc(nullptr);
    PtUtilSetMissionRowForTest(nullptr);
    PartyCliReset();
    FrameRootDestroy();
    FrameReleaseIds();
    HandleClose(device);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    std::thread([archive] { HandleClose(archive); }).join();  // the default archive ends outside the context
    DeleteFileA(narrow.c_str());
    return BenchGoalSummary();
#endif
}
