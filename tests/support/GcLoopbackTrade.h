// The loopback server's trade partner (the trade client's reading of the
// trade messages, sk/trade/TradeCli.h): Kestrel, another player beside the
// start point. A trade request with Kestrel's character (character message
// 79 {agent}) opens the trade at once (trade message 5 {player}); with
// --trade-invite Kestrel asks first, a few seconds after the join (0
// {player}, which the client answers with its 0). Once the trade is open
// Kestrel offers an item (4 {item, 1}) and 250 gold and submits (3 {250}).
// Every trade request of the client (codes 1-7) is answered carried out
// (1 {0}); after the player's acceptance (7) Kestrel accepts too and the
// exchange is done (9), followed by the item client's rows of the result:
// the player's offered items leave the inventory (324), Kestrel's item
// comes into the backpack's last slot (354, 343) and the carried gold
// changes by the difference (341). Each heard trade message has its line.
#pragma once
#include "GcLoopbackItems.h"
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_KESTREL_PLAYER = 2, GC_LOOPBACK_KESTREL_AGENT = 20;
constexpr uint32_t GC_LOOPBACK_KESTREL_ITEM   = 0x7101;
constexpr uint32_t GC_LOOPBACK_KESTREL_GOLD   = 250;
constexpr uint32_t GC_LOOPBACK_TRADE_INVITE_MS = 5000;

class CGcLoopbackTrade {
public:
    explicit CGcLoopbackTrade(bool invite) : m_invite(invite) {}

    // Kestrel's invitation, once, when it is due.
    std::string Step(CGcTestServer& server, uint32_t sinceJoinMs) {
        if (!m_invite || m_invited || sinceJoinMs < GC_LOOPBACK_TRADE_INVITE_MS || m_open)
            return std::string();
        m_invited = true;
        Open(server, 0);
        return "trade: Kestrel asks the player to trade";
    }

    // The answer to a heard client record (empty: not a trade record).
    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        char line[160];
        if (r.code == 79) {
            if (r.U32(4) != GC_LOOPBACK_KESTREL_AGENT || m_open)
                return std::string();
            Open(server, 5);
            return "trade: the trade with Kestrel opens; Kestrel offers an item and 250 gold";
        }
        if (!m_open || r.code > 7)
            return std::string();
        switch (r.code) {
        case 0: return "trade: the player answers Kestrel's invitation";
        case 1:
            server.Send(CGcRecord(1).U32(0));
            Reset();
            return "trade: client 1 cancel: done";
        case 2:
            m_offered.push_back(r.U32(4));
            server.Send(CGcRecord(1).U32(0));
            snprintf(line, sizeof(line), "trade: client 2 offer item %u x %u: done", r.U32(4), r.U32(8));
            return line;
        case 3:
            m_gold = r.U32(4);
            server.Send(CGcRecord(1).U32(0));
            snprintf(line, sizeof(line), "trade: client 3 submit %u gold: done", m_gold);
            return line;
        case 5:
            for (size_t i = 0; i < m_offered.size(); ++i)
                if (m_offered[i] == r.U32(4)) {
                    m_offered.erase(m_offered.begin() + (ptrdiff_t)i);
                    break;
                }
            server.Send(CGcRecord(1).U32(0));
            snprintf(line, sizeof(line), "trade: client 5 take back item %u: done", r.U32(4));
            return line;
        case 4:
        case 6:
            server.Send(CGcRecord(1).U32(0));
            snprintf(line, sizeof(line), "trade: client %u %s: done", r.code, r.code == 4 ? "unaccept" : "modify");
            return line;
        case 7: {
            server.Send(CGcRecord(1).U32(0));
            server.Send(CGcRecord(9));
            for (uint32_t item : m_offered)
                server.Send(GcLoopbackItemOut(item));
            server.Send(GcLoopbackItemIn(GC_LOOPBACK_KESTREL_ITEM, GC_LOOPBACK_BACKPACK, GC_LOOPBACK_BACKPACK_SLOTS - 1));
            const uint32_t given = m_gold < m_carried ? m_gold : m_carried;
            m_carried = m_carried - given + GC_LOOPBACK_KESTREL_GOLD;
            server.Send(CGcRecord(341).U32(GC_LOOPBACK_INVENTORY).U32(m_carried).U32(GC_LOOPBACK_STORAGE_GOLD));
            snprintf(line, sizeof(line),
                     "trade: client 7 accept: Kestrel accepts, the trade is done (%u items and %u gold for an item "
                     "and %u gold)",
                     (uint32_t)m_offered.size(), given, GC_LOOPBACK_KESTREL_GOLD);
            Reset();
            return line;
        }
        default: return std::string();
        }
    }

private:
    bool                  m_invite, m_invited = false, m_open = false;
    uint32_t              m_gold = 0, m_carried = GC_LOOPBACK_GOLD;
    std::vector<uint32_t> m_offered;

    void Open(CGcTestServer& server, uint32_t code) {
        m_open = true;
        server.Send(CGcRecord(code).U32(GC_LOOPBACK_KESTREL_PLAYER));
        server.Send(GcLoopbackItemRecord(GC_LOOPBACK_KESTREL_ITEM, GC_LOOPBACK_TYPE_SWORD, 1));
        server.Send(CGcRecord(2).U32(0).U32(1));
        server.Send(CGcRecord(4).U32(GC_LOOPBACK_KESTREL_ITEM).U32(1));
        server.Send(CGcRecord(3).U32(GC_LOOPBACK_KESTREL_GOLD));
    }
    void Reset() {
        m_open = false;
        m_gold = 0;
        m_offered.clear();
    }
};
