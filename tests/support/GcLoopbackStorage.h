// The loopback server's account storage: the NPC's second answer ("I need
// supplies.", GcLoopbackNpc.h) opens it. The server then sends the storage's
// bags (two panes, bag slots 7 and 8, and the material storage, bag slot 5),
// a sword in the first pane, a stack of arrows as the material of element
// 3 in its slot and the stored gold (the item client's rows, sk/item/cli/ItemCli.h), and last the
// window row (the character client's 131 {agent, kind 0, value}) with the
// material flag, so the client opens the storage window with its
// fifteenth tab. Deposits and withdrawals (client 130 {character gold,
// storage gold}) are answered with the gold row of the new totals.
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_STORAGE_ANSWER    = 0x2A02;   // the NPC's second answer
constexpr uint32_t GC_LOOPBACK_STORAGE_PANES     = 2;
constexpr uint32_t GC_LOOPBACK_STORAGE_PANE_SIZE = 20;
constexpr uint32_t GC_LOOPBACK_STORAGE_BAG_ID    = 0x207;    // pane k: the id + k
constexpr uint32_t GC_LOOPBACK_MATERIAL_BAG_ID   = 0x205;
constexpr uint32_t GC_LOOPBACK_STORAGE_ITEM      = 0x7001;
constexpr uint32_t GC_LOOPBACK_MATERIAL_ITEM     = 0x7002;
constexpr uint32_t GC_LOOPBACK_MATERIAL_ELEMENT  = 3;
constexpr uint32_t GC_LOOPBACK_MATERIAL_COUNT    = 25;
constexpr uint32_t GC_LOOPBACK_STORAGE_MATERIAL_FLAG = 1;   // the window row's value: show the material tab

// The rows that open the storage of the player's inventory (the loopback
// items' GC_LOOPBACK_INVENTORY) whose character carries the given gold.
inline std::vector<CGcRecord> GcLoopbackStorageOpen(uint32_t agent, uint32_t inventory, uint32_t carriedGold,
                                                    uint32_t storedGold) {
    constexpr uint32_t BAG_TYPE_MATERIALS = 3, BAG_TYPE_STORAGE = 4, FIRST_PANE_SLOT = 7, MATERIAL_SLOT = 5;
    constexpr uint32_t NO_ELEMENT = 41;
    std::vector<CGcRecord> out;
    for (uint32_t k = 0; k < GC_LOOPBACK_STORAGE_PANES; ++k)
        out.push_back(CGcRecord(322)
                          .U32(inventory)
                          .U32(BAG_TYPE_STORAGE)
                          .U32(FIRST_PANE_SLOT + k)
                          .U32(GC_LOOPBACK_STORAGE_BAG_ID + k)
                          .U32(GC_LOOPBACK_STORAGE_PANE_SIZE)
                          .U32(0));
    out.push_back(CGcRecord(322)
                      .U32(inventory)
                      .U32(BAG_TYPE_MATERIALS)
                      .U32(MATERIAL_SLOT)
                      .U32(GC_LOOPBACK_MATERIAL_BAG_ID)
                      .U32(NO_ELEMENT)
                      .U32(0));
    // {item, model file, type, look code, dye, quantity, element, flags, icon file}
    out.push_back(GcLoopbackItemRecord(GC_LOOPBACK_STORAGE_ITEM, GC_LOOPBACK_TYPE_SWORD, 1));
    out.push_back(CGcRecord(354)
                      .U32(GC_LOOPBACK_MATERIAL_ITEM)
                      .U32(0)
                      .U32(GC_LOOPBACK_TYPE_ARROWS)
                      .U32(0)
                      .U32(0)
                      .U32(GC_LOOPBACK_MATERIAL_COUNT)
                      .U32(GC_LOOPBACK_MATERIAL_ELEMENT)
                      .U32(0)
                      .U32(GC_LOOPBACK_ITEM_ICON));
    out.push_back(CGcRecord(343).U32(inventory).U32(GC_LOOPBACK_STORAGE_ITEM).U32(GC_LOOPBACK_STORAGE_BAG_ID).U32(0));
    out.push_back(CGcRecord(343)
                      .U32(inventory)
                      .U32(GC_LOOPBACK_MATERIAL_ITEM)
                      .U32(GC_LOOPBACK_MATERIAL_BAG_ID)
                      .U32(GC_LOOPBACK_MATERIAL_ELEMENT));
    out.push_back(CGcRecord(341).U32(inventory).U32(carriedGold).U32(storedGold));
    out.push_back(CGcRecord(131).U32(agent).U32(0).U32(GC_LOOPBACK_STORAGE_MATERIAL_FLAG));
    return out;
}

// The dev server's side: the gold as the server keeps it, the storage rows
// for the NPC's second answer, and the new totals for a gold move (client
// 130) within the limits (carried at most 100,000, stored at most
// 1,000,000, the sum kept); a move outside them is refused with the old
// totals. Each heard record has its log line (empty: none).
class CGcLoopbackStorage {
public:
    CGcLoopbackStorage(uint32_t agent, uint32_t inventory, uint32_t carriedGold)
        : m_agent(agent), m_inventory(inventory), m_carried(carriedGold) {}

    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        char line[128];
        if (r.code == 65 && r.U32(4) == GC_LOOPBACK_STORAGE_ANSWER) {
            for (const CGcRecord& row : GcLoopbackStorageOpen(m_agent, m_inventory, m_carried, m_stored))
                server.Send(row);
            snprintf(line, sizeof(line), "the storage opens: %u panes, %u gold stored", GC_LOOPBACK_STORAGE_PANES,
                     m_stored);
            return line;
        }
        if (r.code != 130)
            return std::string();
        const uint32_t carried = r.U32(4), stored = r.U32(8);
        const bool     fits = carried <= 100000 && stored <= 1000000 &&
                          (uint64_t)carried + stored == (uint64_t)m_carried + m_stored;
        if (fits) {
            m_carried = carried;
            m_stored  = stored;
        }
        server.Send(CGcRecord(341).U32(m_inventory).U32(m_carried).U32(m_stored));
        snprintf(line, sizeof(line), "the storage gold move to %u carried, %u stored: %s", carried, stored,
                 fits ? "done" : "refused");
        return line;
    }

private:
    uint32_t m_agent, m_inventory, m_carried, m_stored = GC_LOOPBACK_STORAGE_GOLD;   // GcLoopbackItems.h
};

// The dev server's one storage, for its whole run.
inline std::string GcLoopbackStorageHear(CGcTestServer& server, const GcTestRecord& r, const GcLoopbackWorld& w) {
    static CGcLoopbackStorage storage(w.agent, GC_LOOPBACK_INVENTORY, GC_LOOPBACK_GOLD);
    return storage.Hear(server, r);
}
