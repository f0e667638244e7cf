// The loopback server's items (the item client's reading of the rows,
// sk/item/cli/ItemCli.h): after the join the player's inventory with a
// backpack (bag slot 0) and the equipment pack (bag slot 4), a sword worn in
// the weapon hand, a chest plate worn on the chest, a second sword and a
// stack of arrows in the backpack, and some gold. It answers the client's
// item moves (120), splits (123), bag moves (131), bag swaps (122, answered
// with the bag's move, 326) and destructions (111), the use of a wearable
// item (character message 54: it is worn, what was worn goes to its place)
// and the taking off of a worn item (85) with the rows of the result, and
// writes one "item: ..." line for each request.
#pragma once
#include "GcTestRecord.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_INVENTORY = 1;
constexpr uint32_t GC_LOOPBACK_BACKPACK = 1, GC_LOOPBACK_PACK = 2;   // bag ids
constexpr uint32_t GC_LOOPBACK_BACKPACK_SLOTS = 20, GC_LOOPBACK_PACK_SLOTS = 10;
constexpr uint32_t GC_LOOPBACK_SWORD = 0x401, GC_LOOPBACK_CHEST = 0x402, GC_LOOPBACK_SPARE_SWORD = 0x403,
                   GC_LOOPBACK_ARROWS = 0x404;
constexpr uint32_t GC_LOOPBACK_ARROW_COUNT = 25;
constexpr uint32_t GC_LOOPBACK_GOLD = 1250, GC_LOOPBACK_STORAGE_GOLD = 40000;
// Item types (the item client's type table): 2 a one-handed weapon (worn in
// slot 0), 19 chest armour (slot 3), 21 a material without a slot.
constexpr uint32_t GC_LOOPBACK_TYPE_SWORD = 2, GC_LOOPBACK_TYPE_CHEST = 19, GC_LOOPBACK_TYPE_ARROWS = 21;
// The development archive's art (tools/make-dev-archive.py): the chest
// plate's composite (100) and its interface texture, used as every icon.
constexpr uint32_t GC_LOOPBACK_CHEST_COMPOSITE = 100, GC_LOOPBACK_ITEM_ICON = 2990014;

// The item's record (354, or 355 for a change) {item, model, type, look
// code, dye, quantity, element 41, flags, icon}; the chest plate is a
// composite item (flag 4).
inline CGcRecord GcLoopbackItemRecord(uint32_t item, uint32_t type, uint32_t quantity, bool change = false) {
    const bool composite = type == GC_LOOPBACK_TYPE_CHEST;
    return CGcRecord(change ? 355 : 354)
        .U32(item)
        .U32(composite ? GC_LOOPBACK_CHEST_COMPOSITE : 0)
        .U32(type)
        .U32(0)
        .U32(0)
        .U32(quantity)
        .U32(41)
        .U32((composite ? 4 : 0) | (type == GC_LOOPBACK_TYPE_SWORD ? 0x2000000 : 0))   // swords can be customised
        .U32(composite ? GC_LOOPBACK_CHEST_COMPOSITE : GC_LOOPBACK_ITEM_ICON);
}
inline CGcRecord GcLoopbackItemIn(uint32_t item, uint32_t bagId, uint32_t slot) {
    return CGcRecord(343).U32(GC_LOOPBACK_INVENTORY).U32(item).U32(bagId).U32(slot);
}
inline CGcRecord GcLoopbackItemOut(uint32_t item) { return CGcRecord(324).U32(GC_LOOPBACK_INVENTORY).U32(item); }
inline CGcRecord GcLoopbackEquipped(uint32_t slot, uint32_t item) {
    return CGcRecord(330).U32(GC_LOOPBACK_INVENTORY).U32(slot).U32(item).U32(1);
}
inline CGcRecord GcLoopbackUnequipped(uint32_t slot) {
    return CGcRecord(331).U32(GC_LOOPBACK_INVENTORY).U32(slot);
}

// What the server keeps of the player's items, and its answers.
class CGcLoopbackItems {
public:
    using Note = std::function<void(const std::string&)>;

    explicit CGcLoopbackItems(uint32_t agent) : m_agent(agent) {
        m_items[GC_LOOPBACK_SWORD] = {GC_LOOPBACK_TYPE_SWORD, 1, 0, 0, 0};
        m_items[GC_LOOPBACK_CHEST] = {GC_LOOPBACK_TYPE_CHEST, 1, 0, 0, 3};
        m_items[GC_LOOPBACK_SPARE_SWORD] = {GC_LOOPBACK_TYPE_SWORD, 1, GC_LOOPBACK_BACKPACK, 0, NOT_WORN};
        m_items[GC_LOOPBACK_ARROWS] = {GC_LOOPBACK_TYPE_ARROWS, GC_LOOPBACK_ARROW_COUNT, GC_LOOPBACK_BACKPACK, 1,
                                       NOT_WORN};
    }

    // The rows after the join.
    std::vector<CGcRecord> Script() const {
        std::vector<CGcRecord> rows;
        rows.push_back(CGcRecord(312).U32(m_agent).U32(GC_LOOPBACK_INVENTORY).U32(1));
        for (const auto& [item, it] : m_items)
            rows.push_back(GcLoopbackItemRecord(item, it.type, it.quantity));
        rows.push_back(CGcRecord(322).U32(GC_LOOPBACK_INVENTORY).U32(1).U32(0).U32(GC_LOOPBACK_BACKPACK)
                           .U32(GC_LOOPBACK_BACKPACK_SLOTS).U32(0));
        rows.push_back(CGcRecord(322).U32(GC_LOOPBACK_INVENTORY).U32(2).U32(4).U32(GC_LOOPBACK_PACK)
                           .U32(GC_LOOPBACK_PACK_SLOTS).U32(0));
        for (const auto& [item, it] : m_items) {
            if (it.worn != NOT_WORN)
                rows.push_back(GcLoopbackEquipped(it.worn, item));
            else
                rows.push_back(GcLoopbackItemIn(item, it.bag, it.slot));
        }
        rows.push_back(CGcRecord(341).U32(GC_LOOPBACK_INVENTORY).U32(GC_LOOPBACK_GOLD).U32(GC_LOOPBACK_STORAGE_GOLD));
        return rows;
    }

    // The rows that answer an item request of the client (none for records
    // that are not its own).
    std::vector<CGcRecord> Answer(const GcTestRecord& r, const Note& note) {
        std::vector<CGcRecord> rows;
        Rows server{&rows};
        char line[160];
        if (r.code == 120 || r.code == 131) {
            const uint32_t item = r.U32(4), bag = r.U32(8), slot = r.U32(12);
            snprintf(line, sizeof(line), "item: %s %u to bag %u slot %u", r.code == 120 ? "move" : "move bag", item,
                     bag, slot);
            note(line);
            Move(server, item, bag, slot, note);
        } else if (r.code == 123) {
            const uint32_t item = r.U32(4), count = r.U32(8), bag = r.U32(12), slot = r.U32(16);
            snprintf(line, sizeof(line), "item: split %u of %u to bag %u slot %u", count, item, bag, slot);
            note(line);
            Split(server, item, count, bag, slot, note);
        } else if (r.code == 111) {
            snprintf(line, sizeof(line), "item: destroy %u", r.U32(4));
            note(line);
            Destroy(server, r.U32(4), note);
        } else if (r.code == 122) {
            snprintf(line, sizeof(line), "item: swap bag slots %u and %u", r.U32(4), r.U32(8));
            note(line);
            SwapBags(server, r.U32(4), r.U32(8), note);
        } else if (r.code == 54) {
            snprintf(line, sizeof(line), "item: equip %u", r.U32(4));
            note(line);
            Equip(server, r.U32(4), note);
        } else if (r.code == 85) {
            const uint32_t worn = r.U32(4), bag = r.U32(8), slot = r.U32(12);
            snprintf(line, sizeof(line), "item: unequip slot %u to bag %u slot %u", worn, bag, slot);
            note(line);
            Unequip(server, worn, bag, slot, note);
        }
        return rows;
    }

private:
    static constexpr uint32_t NOT_WORN = 9, ANY = 255;
    struct Rows {
        std::vector<CGcRecord>* rows;
        void Send(const CGcRecord& row) { rows->push_back(row); }
    };
    struct Item {
        uint32_t type, quantity, bag, slot, worn;
    };
    uint32_t                 m_agent;
    std::map<uint32_t, Item> m_items;
    uint32_t                 m_nextItem = 0x480;
    std::map<uint32_t, uint32_t> m_bagSlots = {{0, GC_LOOPBACK_BACKPACK}, {4, GC_LOOPBACK_PACK}};

    static uint32_t Size(uint32_t bag) {
        return bag == GC_LOOPBACK_BACKPACK ? GC_LOOPBACK_BACKPACK_SLOTS
             : bag == GC_LOOPBACK_PACK     ? GC_LOOPBACK_PACK_SLOTS
                                           : 0;
    }
    static uint32_t WornSlot(uint32_t type) {
        return type == GC_LOOPBACK_TYPE_SWORD ? 0 : type == GC_LOOPBACK_TYPE_CHEST ? 3 : NOT_WORN;
    }
    uint32_t At(uint32_t bag, uint32_t slot) const {
        for (const auto& [item, it] : m_items)
            if (it.worn == NOT_WORN && it.bag == bag && it.slot == slot)
                return item;
        return 0;
    }
    uint32_t Worn(uint32_t slot) const {
        for (const auto& [item, it] : m_items)
            if (it.worn == slot)
                return item;
        return 0;
    }
    // The target slot: the one asked for, or the first free for ANY; past
    // the bag's size none (Size(bag) itself).
    uint32_t Target(uint32_t bag, uint32_t slot) const {
        if (slot != ANY)
            return slot < Size(bag) ? slot : Size(bag);
        for (uint32_t s = 0; s < Size(bag); ++s)
            if (!At(bag, s))
                return s;
        return Size(bag);
    }
    static void Refuse(const Note& note, const char* why) { note(std::string("item: refused: ") + why); }

    void Move(Rows& server, uint32_t item, uint32_t bag, uint32_t slot, const Note& note) {
        auto it = m_items.find(item);
        const uint32_t target = Target(bag, slot);
        if (it == m_items.end() || it->second.worn != NOT_WORN || target >= Size(bag))
            return Refuse(note, "no such item in a bag, or no such slot");
        Item& moved = it->second;
        if (moved.bag == bag && moved.slot == target)
            return;
        if (uint32_t other = At(bag, target)) {
            // The two change places.
            server.Send(GcLoopbackItemOut(other));
            server.Send(GcLoopbackItemIn(item, bag, target));
            server.Send(GcLoopbackItemIn(other, moved.bag, moved.slot));
            m_items[other].bag = moved.bag;
            m_items[other].slot = moved.slot;
        } else {
            server.Send(GcLoopbackItemIn(item, bag, target));
        }
        moved.bag = bag;
        moved.slot = target;
        char line[96];
        snprintf(line, sizeof(line), "item: %u lies in bag %u slot %u", item, bag, target);
        note(line);
    }

    void Split(Rows& server, uint32_t item, uint32_t count, uint32_t bag, uint32_t slot, const Note& note) {
        auto it = m_items.find(item);
        const uint32_t target = Target(bag, slot);
        if (it == m_items.end() || !count || count >= it->second.quantity || target >= Size(bag) ||
            At(bag, target))
            return Refuse(note, "no such stack, count or free slot");
        Item& source = it->second;
        source.quantity -= count;
        const uint32_t made = m_nextItem++;
        m_items[made] = {source.type, count, bag, target, NOT_WORN};
        server.Send(GcLoopbackItemRecord(item, source.type, source.quantity, true));
        server.Send(GcLoopbackItemRecord(made, source.type, count));
        server.Send(GcLoopbackItemIn(made, bag, target));
        char line[96];
        snprintf(line, sizeof(line), "item: %u of %u lie in bag %u slot %u as %u", count, item, bag, target, made);
        note(line);
    }

    // An item in a bag is gone for good.
    void Destroy(Rows& server, uint32_t item, const Note& note) {
        auto it = m_items.find(item);
        if (it == m_items.end() || it->second.worn != NOT_WORN)
            return Refuse(note, "no such item in a bag");
        server.Send(GcLoopbackItemOut(item));
        m_items.erase(it);
    }

    // The bag of the first bag slot goes to the second; a bag there comes
    // to the first.
    void SwapBags(Rows& server, uint32_t from, uint32_t to, const Note& note) {
        auto bag = m_bagSlots.find(from);
        if (bag == m_bagSlots.end() || to >= 21 || from == to)
            return Refuse(note, "no bag in that bag slot");
        const uint32_t id = bag->second;
        m_bagSlots.erase(bag);
        if (auto other = m_bagSlots.find(to); other != m_bagSlots.end()) {
            m_bagSlots[from] = other->second;
            m_bagSlots.erase(other);
        }
        m_bagSlots[to] = id;
        server.Send(CGcRecord(326).U32(id).U32(to));
    }

    void Equip(Rows& server, uint32_t item, const Note& note) {
        auto it = m_items.find(item);
        if (it == m_items.end() || it->second.worn != NOT_WORN || WornSlot(it->second.type) == NOT_WORN)
            return Refuse(note, "no wearable item in a bag");
        Item&          worn = it->second;
        const uint32_t slot = WornSlot(worn.type);
        server.Send(GcLoopbackItemOut(item));
        if (uint32_t old = Worn(slot)) {
            server.Send(GcLoopbackUnequipped(slot));
            server.Send(GcLoopbackItemIn(old, worn.bag, worn.slot));
            m_items[old] = {m_items[old].type, m_items[old].quantity, worn.bag, worn.slot, NOT_WORN};
        }
        server.Send(GcLoopbackEquipped(slot, item));
        worn.worn = slot;
        char line[64];
        snprintf(line, sizeof(line), "item: %u is worn in slot %u", item, slot);
        note(line);
    }

    void Unequip(Rows& server, uint32_t slot, uint32_t bag, uint32_t at, const Note& note) {
        const uint32_t item = Worn(slot), target = Target(bag, at);
        if (!item || target >= Size(bag) || At(bag, target))
            return Refuse(note, "nothing worn there, or no free slot");
        server.Send(GcLoopbackUnequipped(slot));
        server.Send(GcLoopbackItemIn(item, bag, target));
        m_items[item].worn = NOT_WORN;
        m_items[item].bag = bag;
        m_items[item].slot = target;
        char line[96];
        snprintf(line, sizeof(line), "item: %u lies in bag %u slot %u", item, bag, target);
        note(line);
    }
};

// The rows after the join, as the default script gathers them.
inline std::vector<CGcRecord> GcLoopbackItemScript(uint32_t agent) { return CGcLoopbackItems(agent).Script(); }
