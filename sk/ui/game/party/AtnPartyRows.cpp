// The parties page's rows: the categories a stage lists and the pairs of
// parties that name each other as opponents.
#include "sk/ui/game/party/AtnTourn.h"

#include "base/rtl/Log.h"

namespace {

// Turns the parties of an instance into a flat list of rows, choosing by stage which categories
// appear and by sort whether opponents stand together. The rows point into the caller's vector, so
// it must outlive them and must not be resized or reordered while they are in use. An unknown
// stage gives an empty list.
constexpr uint32_t SORT_BY_MATCH = 0;
constexpr uint32_t KIND_PLAIN = 0, KIND_ACTIVE = 1, KIND_ALL = 2;

bool Listed(const AtnParty& p, uint32_t kind) { return kind != KIND_ACTIVE || p.active; }

void Plain(const std::vector<AtnParty>& parties, uint32_t kind, uint32_t stage, std::vector<AtnPartyRow>* rows) {
    // Iterates by reference because the address of the element itself goes into the row; a copy
    // would leave a dangling pointer.
    for (const AtnParty& p : parties)
        if (Listed(p, kind))
            rows->push_back({kind, stage, ATN_ROW_UNPAIRED, &p});
}

// The index of the party that pairs with party i, or -1.
int32_t PartnerOf(const std::vector<AtnParty>& parties, size_t i) {
    const AtnParty& p = parties[i];
    if (p.opponent < 0)
        return -1;
    // The range is tested before the index is used below. A negative opponent is the normal case
    // of none and is not logged, while an index past the end or the party's own index is.
    if ((size_t)p.opponent >= parties.size() || (size_t)p.opponent == i) {
        LogMsg(2, "Tournament: party %u names opponent %d, not a party of its instance", (uint32_t)i, p.opponent);
        return -1;
    }
    const AtnParty& o = parties[(size_t)p.opponent];
    // One party being out does not break the pair; both must be.
    if (o.opponent != (int32_t)i || (p.state == ATN_PARTY_STATE_OUT && o.state == ATN_PARTY_STATE_OUT))
        return -1;
    return p.opponent;
}

// Pairs come first, in the order of their earlier member, and unpaired parties follow in a second
// pass. Opponents {1, 0, -1, 4, 3} give parties 0 and 1 with styles 0 and 1, parties 3 and 4 with
// styles 2 and 3, then party 2 with style 4.
void Paired(const std::vector<AtnParty>& parties, uint32_t kind, uint32_t stage, std::vector<AtnPartyRow>* rows) {
    std::vector<bool> done(parties.size()), unpaired(parties.size());
    uint32_t          style = ATN_ROW_EVEN_FIRST;
    for (size_t i = 0; i < parties.size(); ++i) {
        if (!Listed(parties[i], kind) || done[i])
            continue;
        const int32_t partner = PartnerOf(parties, i);
        if (partner < 0) {
            unpaired[i] = true;
            continue;
        }
        rows->push_back({kind, stage, style, &parties[i]});
        rows->push_back({kind, stage, style + 1, &parties[(size_t)partner]});
        // Marking the partner keeps the loop from listing the same pair again when it reaches that
        // index.
        done[i] = done[(size_t)partner] = true;
        style = style == ATN_ROW_EVEN_FIRST ? ATN_ROW_ODD_FIRST : ATN_ROW_EVEN_FIRST;
    }
    for (size_t i = 0; i < parties.size(); ++i)
        if (unpaired[i] && !done[i])
            rows->push_back({kind, stage, ATN_ROW_UNPAIRED, &parties[i]});
}

void ByMatchOrPlain(const std::vector<AtnParty>& parties, uint32_t kind, uint32_t stage, uint32_t sort,
                    std::vector<AtnPartyRow>* rows) {
    if (sort == SORT_BY_MATCH)
        Paired(parties, kind, stage, rows);
    else
        Plain(parties, kind, stage, rows);
}

}  // namespace

std::vector<AtnPartyRow> AtnPartyListRows(const std::vector<AtnParty>& parties, uint32_t stage, uint32_t sort) {
    std::vector<AtnPartyRow> rows;
    switch (stage) {
        case ATN_STAGE_WAITING: Plain(parties, KIND_PLAIN, stage, &rows); break;
        case ATN_STAGE_OPENING: ByMatchOrPlain(parties, KIND_ACTIVE, stage, sort, &rows); break;
        case ATN_STAGE_RUNNING:
            ByMatchOrPlain(parties, KIND_ACTIVE, stage, sort, &rows);
            // The full list stays plain whatever the sort, and repeats the parties already listed
            // as active.
            Plain(parties, KIND_ALL, stage, &rows);
            break;
        case ATN_STAGE_FINAL: ByMatchOrPlain(parties, KIND_ALL, stage, sort, &rows); break;
        default: break;
    }
    return rows;
}
