// The loopback server's PvP equipment (sk/item/cli/ItemCli.h): it keeps one
// setup for the player's inventory, the helm made of PvP item
// GC_LOOPBACK_PVP_HELM with no upgrades and the chest left empty, answers the client's request
// for it (139) with row 352, and answers a create request (140) with the new
// item's record, the item worn in the slot asked for (or put in the
// backpack's first slot for slot 9) and the setup again, writing one
// "pvp: ..." line for each request. Before the first setup it describes
// the template items the compiled-in PvP item rows name (their word 7):
// each item's record and a detail row asking rank 1 + row % 5 of attribute
// 0, which the player holds at 3, so the item lists sort by it. With them
// come the account's upgrades (sk/account/AccountCli.h): its unlock bits
// (row 30, the even upgrades owned) and the texts of the upgrades that fit
// armour (row 15: "Rune of ..." with a line on what it does).
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_PVP_ITEM_FIRST = 0x900;   // ids of the items it creates
constexpr uint32_t GC_LOOPBACK_PVP_FLAGS = 0x10000010;   // the data flags of a PvP-made item
// A helm of the compiled-in PvP item rows (type 16, any profession, the
// first chapter), so the helm page's list offers it.
constexpr uint32_t GC_LOOPBACK_PVP_HELM = 13;

class CGcLoopbackPvp {
public:
    using Note = std::function<void(const std::string&)>;

    std::vector<CGcRecord> Answer(const GcTestRecord& r, const Note& note) {
        std::vector<CGcRecord> rows;
        char line[160];
        if (r.code == 139) {
            snprintf(line, sizeof(line), "pvp: setup of inventory %u", r.U32(4));
            note(line);
            if (!m_described) {
                Templates(&rows);
                AccountUpgrades(&rows);
            }
            m_described = true;
            rows.push_back(Spec());
        } else if (r.code == 140) {
            // {inventory, item, count + four u16 upgrades, colour, slot, equip}
            const uint32_t item = r.U32(8), count = r.U32(12), colour = r.U32(24), slot = r.U32(28);
            snprintf(line, sizeof(line), "pvp: create item %u with %u upgrades, colour %u, slot %u", item, count,
                     colour, slot);
            note(line);
            const uint32_t id = m_next++;
            const uint32_t type = slot == 4 ? 16 : slot == 2 ? 7 : GC_LOOPBACK_TYPE_SWORD;
            rows.push_back(CGcRecord(354)
                               .U32(id)
                               .U32(0)
                               .U32(type)
                               .U32(0)
                               .U32(0)
                               .U32(1)
                               .U32(41)
                               .U32(GC_LOOPBACK_PVP_FLAGS)
                               .U32(GC_LOOPBACK_ITEM_ICON));
            if (slot < 9)
                rows.push_back(CGcRecord(330).U32(GC_LOOPBACK_INVENTORY).U32(slot).U32(id).U32(1));
            else
                rows.push_back(CGcRecord(343).U32(GC_LOOPBACK_INVENTORY).U32(id).U32(GC_LOOPBACK_BACKPACK).U32(19));
            if (slot < 9 && item)
                for (Entry& e : m_entries)
                    if (e.slot == slot)
                        e.item = item;
            rows.push_back(Spec());
        }
        return rows;
    }

private:
    struct Entry {
        uint32_t slot, item;
    };
    std::vector<Entry> m_entries = {{4, GC_LOOPBACK_PVP_HELM}, {2, 0}};
    uint32_t           m_next = GC_LOOPBACK_PVP_ITEM_FIRST;
    bool               m_described = false;

    static void AccountUpgrades(std::vector<CGcRecord>* rows) {
        constexpr uint32_t WORDS = (ITEM_PVP_UNLOCK_COUNT + 31) / 32;
        rows->push_back(CGcRecord(30).U32(WORDS));
        for (uint32_t i = 0; i < 128; ++i)
            rows->back().U32(i < WORDS ? 0x55555555u : 0);
        static const wchar_t* const kinds[] = {L"Vigor", L"Warding", L"Absorption", L"Tenacity", L"Radiance"};
        for (uint32_t index = 1; index < ITEM_PVP_UNLOCK_COUNT; ++index) {
            const uint32_t* row = ConstItemPvpGetUnlock(index);
            if (!row[0] || row[1] != 0 || (row[4] & 1))
                continue;   // not valid, not for armour, or hidden
            const std::wstring kind = kinds[index % 5];
            rows->push_back(CGcRecord(15)
                                .U32(index)
                                .U32(0)
                                .Str(GcLoopbackCodedLiteral(L"Rune of " + kind), ACCOUNT_UNLOCK_NAME_CHARS)
                                .Str(GcLoopbackCodedLiteral(kind + L" for the armour it is set into"),
                                     ACCOUNT_UNLOCK_DESCRIPTION_CHARS));
        }
    }

    static void Templates(std::vector<CGcRecord>* rows) {
        for (uint32_t index = 1; index < ITEM_PVP_ITEM_COUNT; ++index) {
            const uint32_t* row = ConstItemPvpGetItem(index);
            const uint32_t  item = row[CONST_PVP_ITEM_TEMPLATE];
            if (!row[0] || !item)
                continue;
            rows->push_back(GcLoopbackItemRecord(item, row[1], 1));
            const uint32_t requirement = ITEM_MODIFIER_REQUIREMENT << ITEM_MODIFIER_ID_SHIFT | (1 + index % 5);
            rows->push_back(CGcRecord(356).U32(item).U32(ITEM_FORMULA_NONE).U32(ITEM_MODIFIER_CLASS_NONE)
                                .Str(L"", 64).U32(1).U32(requirement).Zero((ITEM_DETAIL_MODIFIERS - 1) * 4));
        }
    }

    // Row 352: {inventory, count, seven entries of {slot, item, upgrade count, four upgrades}}.
    CGcRecord Spec() const {
        CGcRecord row = CGcRecord(352).U32(GC_LOOPBACK_INVENTORY).U32((uint32_t)m_entries.size());
        for (const Entry& e : m_entries)
            row.U32(e.slot).U32(e.item).U32(0).U32(0).U32(0).U32(0).U32(0);
        row.Zero((7 - m_entries.size()) * 7 * 4);
        return row;
    }
};
