// The loopback server's merchant (the character client's offer rows,
// sk/char/CharMsgVendor.cpp, and the item client's rows, sk/item/cli/
// ItemCli.h): a named character beside the start point whose approach (57)
// or interaction (63) is answered with its offers: the event source (197),
// then buy at factor 1.5 with three items (the list 132, then 203 {1, the
// factor's bits}), sell (196 {11, 0}), craft of the same three (132, then
// 203 {3, 0}) and the trader's buy page (206 {12, kind 10, name context 0,
// 0}), then the trader's price list of its three wares (132, 250, 134
// {12}): Buy, Sell, Craft and Trader tabs. The merchant's items are known to the client
// from the join on: their records (354), names (317) and base values (353).
//
// An item transaction (83 {service, gold given, give list, give
// quantities, gold received, receive list, receive quantities}, or 80 for
// whole stacks without the quantities) of service 1 or 12 for one of the
// merchant's items that the gold covers, or a craft (service 3) of one, taking
// the stacks given (324 each), is answered with the new stack's
// rows (its record, name and value, then 343 into the backpack from slot 10
// on), the new gold (341) and done (205 {service}); --vendor-refuse N
// refuses every transaction with 199 {service, N}, and a purchase the gold
// does not cover is refused with reason 3. A sale (service 11 or 13) of an
// item takes it out (324) and pays what was asked. A trader request (82
// {service, flag, gold, give list, gold, receive list}) is answered: with
// flag 1 by the price list of the items given (GC_LOOPBACK_TRADER_PRICE
// each: 132, 250, 134 {service}), else by a quote (248 {item,
// GC_LOOPBACK_TRADER_QUOTE}) for the item received or given. Each heard
// record has its log line.
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"
#include "GcTestRecord.h"

#include "sk/char/CharCliTypes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_MERCHANT_AGENT   = 97;
constexpr uint32_t GC_LOOPBACK_MERCHANT_MONSTER = 1;   // the NPC's look
const wchar_t      GC_LOOPBACK_MERCHANT_NAME[]  = L"Merchant Odvar";
constexpr float    GC_LOOPBACK_MERCHANT_FACTOR  = 1.5f;
constexpr uint32_t GC_LOOPBACK_BOUGHT_FIRST     = 0x6100;   // the ids of bought stacks
constexpr uint32_t GC_LOOPBACK_BOUGHT_SLOT      = 10;       // the first backpack slot they take
constexpr uint32_t GC_LOOPBACK_TRADER_QUOTE     = 100;
constexpr uint32_t GC_LOOPBACK_TRADER_PRICE     = 80;
constexpr uint32_t GC_LOOPBACK_TRADER_KIND_BUY  = 10;

struct GcLoopbackWare {
    uint32_t       item, type, value, flags;
    const wchar_t* name;
};
// Bread (value 33: 99 gold each), arrows (5: 15 each) and a shield (40: 120).
inline const std::vector<GcLoopbackWare>& GcLoopbackWares() {
    static const std::vector<GcLoopbackWare> wares = {
        {0x6001, GC_LOOPBACK_TYPE_ARROWS, 33, 0x80000, L"Travel Bread"},
        {0x6002, GC_LOOPBACK_TYPE_ARROWS, 5, 0x80000, L"Bundle of Arrows"},
        {0x6003, GC_LOOPBACK_TYPE_SWORD, 40, 0, L"Oak Shield"},
    };
    return wares;
}

// A stack's rows as the client learns them: record, name, value.
inline std::vector<CGcRecord> GcLoopbackWareRows(const GcLoopbackWare& w, uint32_t item, uint32_t quantity) {
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(354)
                      .U32(item)
                      .U32(0)
                      .U32(w.type)
                      .U32(0)
                      .U32(0)
                      .U32(quantity)
                      .U32(41)
                      .U32(w.flags)
                      .U32(GC_LOOPBACK_ITEM_ICON));
    out.push_back(CGcRecord(317).U32(item).Str(GcLoopbackCodedLiteral(w.name), 32));
    out.push_back(CGcRecord(353).U32(item).U32(w.value));
    return out;
}

// A price list for a trader's service: the items (132), their prices (250),
// then the pair's end (134 {service}).
inline std::vector<CGcRecord> GcLoopbackPriceList(uint32_t service, const std::vector<uint32_t>& items,
                                                  const std::vector<uint32_t>& prices) {
    std::vector<CGcRecord> out;
    const size_t n = items.size() < 16 ? items.size() : 16;
    out.push_back(CGcRecord(132).U32((uint32_t)n).Raw(items.data(), n * 4).Zero((16 - n) * 4));
    out.push_back(CGcRecord(250).U32((uint32_t)n).Raw(prices.data(), n * 4).Zero((16 - n) * 4));
    out.push_back(CGcRecord(134).U32(service));
    return out;
}

// The merchant's offers, as the server sends them for an approach.
inline std::vector<CGcRecord> GcLoopbackMerchantOffers() {
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(197).U32(GC_LOOPBACK_MERCHANT_AGENT));
    std::vector<uint32_t> items;
    for (const GcLoopbackWare& w : GcLoopbackWares())
        items.push_back(w.item);
    out.push_back(CGcRecord(132).U32((uint32_t)items.size()).Raw(items.data(), items.size() * 4).Zero((16 - items.size()) * 4));
    float    factor = GC_LOOPBACK_MERCHANT_FACTOR;
    uint32_t bits = 0;
    memcpy(&bits, &factor, 4);
    out.push_back(CGcRecord(203).U32(1).U32(bits));
    out.push_back(CGcRecord(196).U32(11).U32(0));
    out.push_back(CGcRecord(132).U32((uint32_t)items.size()).Raw(items.data(), items.size() * 4).Zero((16 - items.size()) * 4));
    out.push_back(CGcRecord(203).U32(3).U32(0));
    out.push_back(CGcRecord(206).U32(12).U32(GC_LOOPBACK_TRADER_KIND_BUY).U32(0).U32(0));
    std::vector<uint32_t> prices(items.size(), GC_LOOPBACK_TRADER_PRICE);
    for (CGcRecord& row : GcLoopbackPriceList(12, items, prices))
        out.push_back(row);
    return out;
}

// The dev server's side of the merchant, for one game.
class CGcLoopbackVendor {
public:
    CGcLoopbackVendor(uint32_t refuseReason, uint32_t gold) : m_refuse(refuseReason), m_gold(gold) {}

    void Join(CGcTestServer& server, const GcLoopbackWorld& w) {
        server.Send(GcTestAgentCreate(GC_LOOPBACK_MERCHANT_AGENT, SK_AGENTDEF_CHAR, w.startX + 40.0f, w.startY + 30.0f,
                                      CHAR_CLASS_MONSTER_BASE + GC_LOOPBACK_MERCHANT_MONSTER));
        server.Send(CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_MERCHANT_AGENT).U32(w.teamToken));
        server.Send(CGcRecord(156).U32(GC_LOOPBACK_MERCHANT_AGENT).Str(GcLoopbackCodedLiteral(GC_LOOPBACK_MERCHANT_NAME), 32));
        for (const GcLoopbackWare& ware : GcLoopbackWares())
            for (const CGcRecord& row : GcLoopbackWareRows(ware, ware.item, 1))
                server.Send(row);
    }

    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        char line[160];
        if ((r.code == 57 || r.code == 63) && r.U32(4) == GC_LOOPBACK_MERCHANT_AGENT) {
            for (const CGcRecord& row : GcLoopbackMerchantOffers())
                server.Send(row);
            snprintf(line, sizeof(line), "the merchant is addressed (client %u): buy, sell, craft and trader offered",
                     r.code);
            return line;
        }
        if (r.code == 82)
            return Trader(server, r);
        if (r.code != 83 && r.code != 80)
            return std::string();
        if (r.U32(4) == 15)
            return std::string();   // the trainer's component unlocks
        return Transaction(server, r);
    }

private:
    uint32_t m_refuse, m_gold;
    uint32_t m_next = GC_LOOPBACK_BOUGHT_FIRST, m_slot = GC_LOOPBACK_BOUGHT_SLOT;

    // 82's fields (sk/char/CharMsgSend.cpp): service 4, flag 8, gold 12,
    // give count 16 and items 20, gold 84, receive count 88 and items 92.
    std::string Trader(CGcTestServer& server, const GcTestRecord& r) {
        char           line[160];
        const uint32_t service = r.U32(4), give = r.U32(16) < 16 ? r.U32(16) : 16;
        if (r.U32(8)) {
            std::vector<uint32_t> items, prices;
            for (uint32_t i = 0; i < give; ++i)
                items.push_back(r.U32(20 + 4 * i));
            prices.assign(items.size(), GC_LOOPBACK_TRADER_PRICE);
            for (const CGcRecord& row : GcLoopbackPriceList(service, items, prices))
                server.Send(row);
            snprintf(line, sizeof(line), "the trader prices %u items for service %u", give, service);
            return line;
        }
        const uint32_t item = r.U32(88) ? r.U32(92) : r.U32(20);
        server.Send(CGcRecord(248).U32(item).U32(GC_LOOPBACK_TRADER_QUOTE));
        snprintf(line, sizeof(line), "the trader quotes %u gold for item %u", GC_LOOPBACK_TRADER_QUOTE, item);
        return line;
    }

    // The record's fields (sk/char/CharMsgSend.cpp). 83: service 4, gold
    // given 8, give count 12 and items 16, their quantities' count 80 and
    // bytes 84, gold received 100, receive count 104 and items 108, their
    // quantities' count 172 and bytes 176. 80 (no quantities): service 4,
    // gold given 8, give count 12 and items 16, gold received 80, receive
    // count 84 and items 88.
    std::string Transaction(CGcTestServer& server, const GcTestRecord& r) {
        char           line[160];
        const bool     counted = r.code == 83;
        const uint32_t service = r.U32(4), paid = r.U32(8), asked = r.U32(counted ? 100 : 80);
        const bool     selling = service == 11 || service == 13;
        const bool     buying = service == 1 || service == 12 || service == 3;
        const uint32_t item = selling ? r.U32(16) : r.U32(counted ? 108 : 88);
        const uint32_t quantity = counted && r.bytes.size() > 176 ? (uint8_t)r.bytes[selling ? 84 : 176] : 1;
        const GcLoopbackWare* ware = Ware(item);
        uint32_t reason = m_refuse;
        if (!reason && buying && (!ware || !quantity || paid > m_gold))
            reason = 3;
        if (!reason && !buying && !selling)
            reason = 4;
        snprintf(line, sizeof(line), "the merchant hears %u: service %u, %u of item 0x%x for %u gold", r.code,
                 service, quantity, item, selling ? asked : paid);
        std::string note = line;
        if (reason) {
            server.Send(CGcRecord(199).U32(service).U32(reason));
            snprintf(line, sizeof(line), "; refused with reason %u", reason);
            return note + line;
        }
        if (buying) {
            for (uint32_t i = 0; service == 3 && i < r.U32(12) && i < 16; ++i)
                server.Send(GcLoopbackItemOut(r.U32(16 + 4 * i)));
            const uint32_t bought = m_next++;
            for (const CGcRecord& row : GcLoopbackWareRows(*ware, bought, quantity))
                server.Send(row);
            server.Send(GcLoopbackItemIn(bought, GC_LOOPBACK_BACKPACK, m_slot++ % GC_LOOPBACK_BACKPACK_SLOTS));
            m_gold -= paid;
            snprintf(line, sizeof(line), "; bought as item 0x%x, %u gold left", bought, m_gold);
        } else {
            server.Send(GcLoopbackItemOut(item));
            m_gold += asked;
            snprintf(line, sizeof(line), "; sold, %u gold now", m_gold);
        }
        server.Send(CGcRecord(341).U32(GC_LOOPBACK_INVENTORY).U32(m_gold).U32(GC_LOOPBACK_STORAGE_GOLD));
        server.Send(CGcRecord(205).U32(service));
        return note + line;
    }

    static const GcLoopbackWare* Ware(uint32_t item) {
        for (const GcLoopbackWare& w : GcLoopbackWares())
            if (w.item == item)
                return &w;
        return nullptr;
    }
};
