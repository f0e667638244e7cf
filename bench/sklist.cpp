// The skill lists' grouping and orders on the skill table, against a
// std::vector of the same entries sorted by the same keys with Boost.Sort's
// spinsort (libboost-dev, header-only):
//   the skills 0..N-1 are added, then the sort method steps 0 to 7; each step
//   regroups every entry: the method's strategy gives each skill its group
//   key, sort code and coded title, the groups are ordered by the group order
//   and each group's entries by the entry order, on the frame list's stable
//   merge sort (as the list's groups and entries are);
//   the reference computes the same keys with the same calls into a vector of
//   {sort code, title, the group's first skill, name, insertion index} and
//   spinsorts it.
// Both must give the same skill order at every step. Figures are ms per
// regroup and the ratio product / reference, at 342 and 3422 skills (all);
// goals: the ratio at most 10 at each size, and the ratio at 3422 at most 1.5
// times the ratio at 342. Names stand in for the decoded skill names ("skill"
// and a scrambled number), titles are the coded group titles.
//
// Usage: bench_sklist
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#if SK_REF_BOOST_SORT
#include <boost/sort/spinsort/spinsort.hpp>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

// The skills' type texts ask the mission client, which is not in the
// benchmark: no mission is of chapter 5.
bool MissionCliIsChapterFive() { return false; }

namespace {

constexpr uint32_t STRING_COUNT = 200000;
constexpr int      ROUNDS       = 5;
uint8_t            s_securityBits[STRING_COUNT / 8];

std::vector<std::wstring> s_names;

// The product's side: groups keyed as the list keys them, ordered by the
// list's comparators on the frame list's merge sort (items are indexes).
struct Group {
    uint32_t              key, sortCode;
    std::wstring          title;
    std::vector<uint32_t> entries;
};
std::vector<Group>* s_groups;

uint32_t GroupAfter(uint32_t a, uint32_t b) {
    const Group &ga = (*s_groups)[a], &gb = (*s_groups)[b];
    return SkillListGroupAfter(ga.sortCode, ga.title.c_str(), gb.sortCode, gb.title.c_str());
}
uint32_t EntryAfter(uint32_t a, uint32_t b) { return SkillListEntryAfter(s_names[a].c_str(), s_names[b].c_str()); }

std::vector<uint32_t> RegroupList(uint32_t method, uint32_t skills) {
    SkillListStrategy strategy = SkillListGetStrategy(method);
    std::vector<Group> groups;
    std::unordered_map<uint32_t, uint32_t> byKey;
    s_groups = &groups;
    for (uint32_t skill = 0; skill < skills; ++skill) {
        uint32_t    key = 0, sortCode = 0;
        CodedString title = nullptr;
        strategy(skill, 0, &key, &sortCode, &title, nullptr);
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            found = byKey.emplace(key, (uint32_t)groups.size()).first;
            groups.push_back(Group{key, sortCode, title, {}});
        }
        groups[found->second].entries.push_back(skill);
        if (skill % 256 == 255)
            TextRecycleBuffers();
    }
    std::vector<uint32_t> order(groups.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    CtlFrameListMergeSort(order.data(), (uint32_t)order.size(), GroupAfter);
    std::vector<uint32_t> skillsInOrder;
    skillsInOrder.reserve(skills);
    for (uint32_t g : order) {
        std::vector<uint32_t>& entries = groups[g].entries;
        CtlFrameListMergeSort(entries.data(), (uint32_t)entries.size(), EntryAfter);
        skillsInOrder.insert(skillsInOrder.end(), entries.begin(), entries.end());
    }
    TextRecycleBuffers();
    return skillsInOrder;
}

#if SK_REF_BOOST_SORT
struct Row {
    uint32_t     sortCode;
    std::wstring title;
    uint32_t     firstSeen;  // the group's first skill: equal groups keep their order
    uint32_t     index;
};
bool RowBefore(const Row& a, const Row& b) {
    if (a.sortCode != b.sortCode)
        return a.sortCode < b.sortCode;
    if (int c = a.title.compare(b.title))
        return c < 0;
    if (a.firstSeen != b.firstSeen)
        return a.firstSeen < b.firstSeen;
    return s_names[a.index] < s_names[b.index];
}

std::vector<uint32_t> RegroupVector(uint32_t method, uint32_t skills) {
    SkillListStrategy strategy = SkillListGetStrategy(method);
    std::vector<Row> rows;
    rows.reserve(skills);
    std::unordered_map<uint32_t, uint32_t> firstSeen;
    for (uint32_t skill = 0; skill < skills; ++skill) {
        uint32_t    key = 0, sortCode = 0;
        CodedString title = nullptr;
        strategy(skill, 0, &key, &sortCode, &title, nullptr);
        uint32_t first = firstSeen.emplace(key, skill).first->second;
        rows.push_back(Row{sortCode, title, first, skill});
        if (skill % 256 == 255)
            TextRecycleBuffers();
    }
    boost::sort::spinsort(rows.begin(), rows.end(), RowBefore);
    std::vector<uint32_t> order;
    order.reserve(skills);
    for (const Row& row : rows)
        order.push_back(row.index);
    TextRecycleBuffers();
    return order;
}
#endif

}  // namespace

int main() {
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    TimeDisableContextClock();  // the system's clock: no event loop runs here
    TextSetStringCount(STRING_COUNT, s_securityBits);
    for (uint32_t i = 0; i < CONST_SKILLS; ++i)
        s_names.push_back(L"skill " + std::to_wstring((i * 7919u) % 1009u));
#if !SK_REF_BOOST_SORT
    BenchFail("Boost.Sort's spinsort (libboost-dev) is not installed");
    return BenchGoalSummary();
#else
    const uint32_t sizes[2] = {342, CONST_SKILLS};
    double         ratios[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        double list = 1e30, ref = 1e30;
        for (int round = 0; round < ROUNDS; ++round) {
            double listTime = 0, refTime = 0;
            for (uint32_t method = 0; method < SKILL_LIST_SORT_METHODS; ++method) {
                double start = Seconds();
                std::vector<uint32_t> ours = RegroupList(method, sizes[k]);
                listTime += Seconds() - start;
                start = Seconds();
                std::vector<uint32_t> theirs = RegroupVector(method, sizes[k]);
                refTime += Seconds() - start;
                if (ours != theirs) {
                    BenchFail("the list's order differs from the reference's");
                    return BenchGoalSummary();
                }
            }
            list = std::min(list, listTime);
            ref  = std::min(ref, refTime);
        }
        ratios[k] = list / ref;
        printf("%5u skills: list %.2f ms per regroup, spinsort vector %.2f ms; ", sizes[k],
               list * 1e3 / SKILL_LIST_SORT_METHODS, ref * 1e3 / SKILL_LIST_SORT_METHODS);
        BenchRatio(ratios[k], 10, BENCH_AT_MOST);
        printf("\n");
    }
    printf("growth 342 -> 3422: ratio of ratios %.2f (%s)\n", ratios[1] / ratios[0],
           BenchGoalMark(ratios[1] / ratios[0], 1.5, BENCH_AT_MOST));
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return BenchGoalSummary();
#endif
}
