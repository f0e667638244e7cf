// The loopback server's vendor facts (the item client's detail rows,
// sk/item/cli/ItemCli.h) and its collector.
//
// After the join: the merchant's three wares get detail rows with their
// crafter's formulas (modifiers 607-610: multiplier 1, gold, skill points,
// element costs of iron, element 5, and oak, element 9) and the player's
// equipment pack (bag 2) holds iron stacks of 6, 3 and 12 and an oak stack of
// 4, so the crafter's costs show what is held. The pack also holds three
// wolf fangs stacks (7, 4 and 2), trophies matched by their loot definition
// (modifier 605; data flag 0x40).
//
// The collector, a named character beside the start (unless
// --merchant-only), answers an approach (57) or interaction (63) with the
// event source (197), its collect offer (132 {trophy sample, two rewards},
// then 198 {2, help text}: ten fangs buy one reward) and an upgrade trader's
// buy page (132 with three upgrade wares made for professions 1, 2 and any,
// 206 {12, kind 257}, and their prices 132, 250, 134 {12}): its Trader tab
// filters by profession (modifier 604). A collect transaction (83, service
// 2) that gives ten fangs is answered with the stacks taken (324, or 355
// with what is left), the reward's rows into the backpack (354, 317, 343)
// and done (205 {2}); a buy of an upgrade ware (service 12) with its rows and
// done. Each heard record has its log line.
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackServer.h"
#include "GcLoopbackVendor.h"
#include "GcTestAgents.h"
#include "GcTestRecord.h"

#include "sk/item/cli/ItemCli.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_COLLECTOR_AGENT   = 95;
const wchar_t      GC_LOOPBACK_COLLECTOR_NAME[]  = L"Collector Hela";
constexpr uint32_t GC_LOOPBACK_ELEMENT_IRON = 5, GC_LOOPBACK_ELEMENT_OAK = 9;
constexpr uint32_t GC_LOOPBACK_TYPE_MATERIAL = 11, GC_LOOPBACK_TYPE_UPGRADE = 8;
constexpr uint32_t GC_LOOPBACK_FANG_LOOT = 0x51, GC_LOOPBACK_FANGS_NEEDED = 10;
constexpr uint32_t GC_LOOPBACK_FANG_SAMPLE = 0x6200;
constexpr uint32_t GC_LOOPBACK_REWARD_FIRST = 0x6210, GC_LOOPBACK_UPGRADE_FIRST = 0x6220;
constexpr uint32_t GC_LOOPBACK_COLLECTED_FIRST = 0x6300;   // the ids of rewards handed out
constexpr uint32_t GC_LOOPBACK_TRADER_KIND_UPGRADES = 257;

struct GcLoopbackStack {
    uint32_t       item, type, quantity, element, flags, slot;
    const wchar_t* name;
};
// Iron and oak for the crafter, fangs for the collector, in the pack.
inline const std::vector<GcLoopbackStack>& GcLoopbackPackStacks() {
    static const std::vector<GcLoopbackStack> stacks = {
        {0x6201, GC_LOOPBACK_TYPE_MATERIAL, 6, GC_LOOPBACK_ELEMENT_IRON, 0x80000, 0, L"Iron Ingot"},
        {0x6202, GC_LOOPBACK_TYPE_MATERIAL, 3, GC_LOOPBACK_ELEMENT_IRON, 0x80000, 1, L"Iron Ingot"},
        {0x6203, GC_LOOPBACK_TYPE_MATERIAL, 12, GC_LOOPBACK_ELEMENT_IRON, 0x80000, 2, L"Iron Ingot"},
        {0x6204, GC_LOOPBACK_TYPE_MATERIAL, 4, GC_LOOPBACK_ELEMENT_OAK, 0x80000, 3, L"Oak Plank"},
        {0x6205, GC_LOOPBACK_TYPE_ARROWS, 7, 41, 0x80040, 4, L"Wolf Fang"},
        {0x6206, GC_LOOPBACK_TYPE_ARROWS, 4, 41, 0x80040, 5, L"Wolf Fang"},
        {0x6207, GC_LOOPBACK_TYPE_ARROWS, 2, 41, 0x80040, 6, L"Wolf Fang"},
    };
    return stacks;
}

struct GcLoopbackGood {
    uint32_t       item, type, profession;
    const wchar_t* name;
};
inline const std::vector<GcLoopbackGood>& GcLoopbackRewards() {
    static const std::vector<GcLoopbackGood> rewards = {
        {GC_LOOPBACK_REWARD_FIRST, GC_LOOPBACK_TYPE_ARROWS, ITEM_PROFESSION_ANY, L"Fang Charm"},
        {GC_LOOPBACK_REWARD_FIRST + 1, GC_LOOPBACK_TYPE_CHEST, ITEM_PROFESSION_ANY, L"Hunter's Coat"},
    };
    return rewards;
}
inline const std::vector<GcLoopbackGood>& GcLoopbackUpgradeWares() {
    static const std::vector<GcLoopbackGood> wares = {
        {GC_LOOPBACK_UPGRADE_FIRST, GC_LOOPBACK_TYPE_UPGRADE, 1, L"Rune of Might"},
        {GC_LOOPBACK_UPGRADE_FIRST + 1, GC_LOOPBACK_TYPE_UPGRADE, 2, L"Rune of Aim"},
        {GC_LOOPBACK_UPGRADE_FIRST + 2, GC_LOOPBACK_TYPE_UPGRADE, ITEM_PROFESSION_ANY, L"Rune of Warding"},
    };
    return wares;
}

inline uint32_t GcLoopbackModifier(uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; }

// A detail row (356) {item, formula, tool class 10, no description, the
// modifier words}.
inline CGcRecord GcLoopbackDetail(uint32_t item, uint32_t formula, const std::vector<uint32_t>& modifiers) {
    return CGcRecord(356).U32(item).U32(formula).U32(ITEM_MODIFIER_CLASS_NONE).Str(L"", 64)
        .U32((uint32_t)modifiers.size()).Raw(modifiers.data(), modifiers.size() * 4)
        .Zero((ITEM_DETAIL_MODIFIERS - modifiers.size()) * 4);
}

// A formula's modifiers: multiplier 1, gold and skill points per unit and
// {element, count} costs.
inline std::vector<uint32_t> GcLoopbackFormula(uint32_t gold, uint32_t skillPoints,
                                               const std::vector<std::pair<uint32_t, uint32_t>>& costs) {
    std::vector<uint32_t> m = {GcLoopbackModifier(ITEM_MODIFIER_FORMULA_MULTIPLIER, 1),
                               GcLoopbackModifier(ITEM_MODIFIER_FORMULA_GOLD, gold),
                               GcLoopbackModifier(ITEM_MODIFIER_FORMULA_SKILL_POINTS, skillPoints)};
    for (const auto& [element, count] : costs)
        m.push_back(GcLoopbackModifier(ITEM_MODIFIER_FORMULA_ELEMENT, element << ITEM_FORMULA_ELEMENT_SHIFT | count));
    return m;
}

// The rows of an item the client is told about: record, name and, for a
// trophy or a ware with a profession, its detail row.
inline std::vector<CGcRecord> GcLoopbackGoodRows(uint32_t item, uint32_t type, uint32_t quantity, uint32_t element,
                                                 uint32_t flags, const wchar_t* name, std::vector<uint32_t> modifiers) {
    std::vector<CGcRecord> rows;
    rows.push_back(CGcRecord(354).U32(item).U32(0).U32(type).U32(0).U32(0).U32(quantity).U32(element).U32(flags)
                       .U32(GC_LOOPBACK_ITEM_ICON));
    rows.push_back(CGcRecord(317).U32(item).Str(GcLoopbackCodedLiteral(name), 32));
    if (!modifiers.empty())
        rows.push_back(GcLoopbackDetail(item, ITEM_FORMULA_NONE, modifiers));
    return rows;
}

inline std::vector<CGcRecord> GcLoopbackCollectorOffers() {
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(197).U32(GC_LOOPBACK_COLLECTOR_AGENT));
    std::vector<uint32_t> list = {GC_LOOPBACK_FANG_SAMPLE};
    for (const GcLoopbackGood& g : GcLoopbackRewards())
        list.push_back(g.item);
    out.push_back(CGcRecord(132).U32((uint32_t)list.size()).Raw(list.data(), list.size() * 4)
                      .Zero((16 - list.size()) * 4));
    out.push_back(CGcRecord(198).U32(2).Str(GcLoopbackCodedLiteral(L"Bring me ten wolf fangs for a reward."), 122));
    std::vector<uint32_t> wares;
    for (const GcLoopbackGood& g : GcLoopbackUpgradeWares())
        wares.push_back(g.item);
    out.push_back(CGcRecord(132).U32((uint32_t)wares.size()).Raw(wares.data(), wares.size() * 4)
                      .Zero((16 - wares.size()) * 4));
    out.push_back(CGcRecord(206).U32(12).U32(GC_LOOPBACK_TRADER_KIND_UPGRADES).U32(0).U32(0));
    for (CGcRecord& row : GcLoopbackPriceList(12, wares, std::vector<uint32_t>(wares.size(), GC_LOOPBACK_TRADER_PRICE)))
        out.push_back(row);
    return out;
}

// The item rows after the join: the wares' formulas, the pack's stacks, the
// trophy sample, the rewards and the upgrade wares.
inline std::vector<CGcRecord> GcLoopbackVendorFactRows() {
    std::vector<CGcRecord> out;
    auto add = [&out](std::vector<CGcRecord> rows) { out.insert(out.end(), rows.begin(), rows.end()); };
    const std::vector<std::vector<uint32_t>> formulas = {
        GcLoopbackFormula(10, 0, {{GC_LOOPBACK_ELEMENT_IRON, 2}}),
        GcLoopbackFormula(2, 0, {{GC_LOOPBACK_ELEMENT_IRON, 1}}),
        GcLoopbackFormula(40, 1, {{GC_LOOPBACK_ELEMENT_IRON, 3}, {GC_LOOPBACK_ELEMENT_OAK, 1}}),
    };
    for (size_t i = 0; i < GcLoopbackWares().size() && i < formulas.size(); ++i)
        out.push_back(GcLoopbackDetail(GcLoopbackWares()[i].item, (uint32_t)(100 + i), formulas[i]));
    const std::vector<uint32_t> fang = {GcLoopbackModifier(ITEM_MODIFIER_LOOT_DEF, GC_LOOPBACK_FANG_LOOT)};
    for (const GcLoopbackStack& s : GcLoopbackPackStacks()) {
        add(GcLoopbackGoodRows(s.item, s.type, s.quantity, s.element, s.flags, s.name,
                               s.flags & 0x40 ? fang : std::vector<uint32_t>{}));
        out.push_back(GcLoopbackItemIn(s.item, GC_LOOPBACK_PACK, s.slot));
    }
    add(GcLoopbackGoodRows(GC_LOOPBACK_FANG_SAMPLE, GC_LOOPBACK_TYPE_ARROWS, GC_LOOPBACK_FANGS_NEEDED, 41, 0x80040,
                           L"Wolf Fang", fang));
    for (const GcLoopbackGood& g : GcLoopbackRewards())
        add(GcLoopbackGoodRows(g.item, g.type, 1, 41, 0, g.name, {}));
    for (const GcLoopbackGood& g : GcLoopbackUpgradeWares()) {
        add(GcLoopbackGoodRows(g.item, g.type, 1, 41, 0, g.name,
                               {GcLoopbackModifier(ITEM_MODIFIER_PROFESSION, g.profession)}));
        out.push_back(CGcRecord(353).U32(g.item).U32(GC_LOOPBACK_TRADER_PRICE / 2));
    }
    return out;
}

// The dev server's side, for one game.
class CGcLoopbackCollector {
public:
    explicit CGcLoopbackCollector(bool present) : m_present(present) {
        for (const GcLoopbackStack& s : GcLoopbackPackStacks())
            m_held[s.item] = s.quantity;
    }

    void Join(CGcTestServer& server, const GcLoopbackWorld& w) {
        for (const CGcRecord& row : GcLoopbackVendorFactRows())
            server.Send(row);
        if (!m_present)
            return;
        server.Send(GcTestAgentCreate(GC_LOOPBACK_COLLECTOR_AGENT, SK_AGENTDEF_CHAR, w.startX + 140.0f,
                                      w.startY + 60.0f, CHAR_CLASS_MONSTER_BASE + GC_LOOPBACK_MERCHANT_MONSTER));
        server.Send(CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_COLLECTOR_AGENT).U32(w.teamToken));
        server.Send(CGcRecord(156).U32(GC_LOOPBACK_COLLECTOR_AGENT)
                        .Str(GcLoopbackCodedLiteral(GC_LOOPBACK_COLLECTOR_NAME), 32));
    }

    // The line of what it heard and did; empty for a record that is not its own.
    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        std::vector<CGcRecord> rows;
        const std::string      note = Answer(r, &rows);
        for (const CGcRecord& row : rows)
            server.Send(row);
        return note;
    }

    // The rows that answer a record (its line, empty for none of its own).
    std::string Answer(const GcTestRecord& r, std::vector<CGcRecord>* out) {
        char line[192];
        if (!m_present)
            return std::string();
        if ((r.code == 57 || r.code == 63) && r.U32(4) == GC_LOOPBACK_COLLECTOR_AGENT) {
            *out = GcLoopbackCollectorOffers();
            snprintf(line, sizeof(line), "the collector is addressed (client %u): collect and upgrades offered", r.code);
            return line;
        }
        if (r.code != 83 || r.bytes.size() < 112)
            return std::string();
        const uint32_t service = r.U32(4), item = r.U32(108);
        if (service == 2)
            return Collect(r, out);
        if (service == 12 && Upgrade(item))
            return Buy(*Upgrade(item), out);
        return std::string();
    }

private:
    bool                         m_present;
    std::map<uint32_t, uint32_t> m_held;   // fang and material stacks still held
    uint32_t                     m_next = GC_LOOPBACK_COLLECTED_FIRST, m_slot = 14;

    static const GcLoopbackGood* Upgrade(uint32_t item) {
        for (const GcLoopbackGood& g : GcLoopbackUpgradeWares())
            if (g.item == item)
                return &g;
        return nullptr;
    }
    static const GcLoopbackGood* Reward(uint32_t item) {
        for (const GcLoopbackGood& g : GcLoopbackRewards())
            if (g.item == item)
                return &g;
        return nullptr;
    }

    // 83's fields (sk/char/CharMsgSend.cpp): give count 12 and items 16,
    // their quantities' bytes 84, receive items 108.
    std::string Collect(const GcTestRecord& r, std::vector<CGcRecord>* out) {
        char                  line[192];
        const GcLoopbackGood* reward = Reward(r.U32(108));
        const uint32_t        give = r.U32(12) < 16 ? r.U32(12) : 16;
        uint32_t              total = 0;
        bool                  held = true;
        for (uint32_t i = 0; i < give; ++i) {
            const uint32_t stack = r.U32(16 + 4 * i), q = (uint8_t)r.bytes[84 + i];
            auto           it = m_held.find(stack);
            held = held && it != m_held.end() && q && q <= it->second;
            total += q;
        }
        if (!reward || !held || total != GC_LOOPBACK_FANGS_NEEDED) {
            out->push_back(CGcRecord(199).U32(2).U32(3));
            snprintf(line, sizeof(line), "the collector refuses %u stacks holding %u fangs", give, total);
            return line;
        }
        for (uint32_t i = 0; i < give; ++i) {
            const uint32_t stack = r.U32(16 + 4 * i), q = (uint8_t)r.bytes[84 + i];
            if ((m_held[stack] -= q) == 0) {
                out->push_back(GcLoopbackItemOut(stack));
                m_held.erase(stack);
            } else {
                out->push_back(CGcRecord(355).U32(stack).U32(0).U32(GC_LOOPBACK_TYPE_ARROWS).U32(0).U32(0)
                                .U32(m_held[stack]).U32(41).U32(0x80040).U32(GC_LOOPBACK_ITEM_ICON));
            }
        }
        const uint32_t made = Hand(*reward, out);
        snprintf(line, sizeof(line), "the collector takes %u fangs from %u stacks and gives item 0x%x", total, give,
                 made);
        return line;
    }

    std::string Buy(const GcLoopbackGood& ware, std::vector<CGcRecord>* out) {
        char           line[160];
        const uint32_t made = Hand(ware, out);
        snprintf(line, sizeof(line), "the collector sells upgrade 0x%x as item 0x%x", ware.item, made);
        return line;
    }

    uint32_t Hand(const GcLoopbackGood& g, std::vector<CGcRecord>* out) {
        const uint32_t made = m_next++;
        for (const CGcRecord& row : GcLoopbackGoodRows(made, g.type, 1, 41, 0, g.name, {}))
            out->push_back(row);
        out->push_back(GcLoopbackItemIn(made, GC_LOOPBACK_BACKPACK, m_slot++ % GC_LOOPBACK_BACKPACK_SLOTS));
        out->push_back(CGcRecord(205).U32(g.type == GC_LOOPBACK_TYPE_UPGRADE ? 12 : 2));
        return made;
    }
};
