// The loopback server's non-combatant and its hint (the character client's
// readings, sk/char/CharMsgText.cpp and CharMsgQuest.cpp): a named character
// of the player's team beside the start point, and a hint (122) of kind 6,
// which flashes the first skill-bar slot.
//
// Approaching the NPC (client 57 {agent}) or interacting with it (63 {agent,
// call}) is answered with its dialogue: the text in two pieces (128, a
// literal coded text), its end naming the speaker (129 {agent}) and three
// answers (126 {kind, coded text, value, extra}): two to send back and the
// close (value 128). The answer the client sends back (65 {value}) is noted
// for the server's log.
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"

#include "sk/char/CharCliTypes.h"

#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_NPC_AGENT = 96;
constexpr uint32_t GC_LOOPBACK_NPC_MONSTER = 1;
constexpr uint32_t GC_LOOPBACK_NPC_ANSWERS[2] = {0x2A01, 0x2A02};
constexpr uint32_t GC_LOOPBACK_HINT_ID = 41;
constexpr uint32_t GC_LOOPBACK_HINT_KIND = 6;
constexpr uint32_t GC_LOOPBACK_HINT_SECONDS = 4;
constexpr uint32_t GC_LOOPBACK_HINT_TEXT = 100901;   // tools/make-dev-archive.py (below the 99 string files' end)
const wchar_t      GC_LOOPBACK_NPC_NAME[] = L"Warden Ysolde";
const wchar_t      GC_LOOPBACK_NPC_TEXT[] = L"Well met, traveller. The road north is closed; what do you need?";

// After the join: the NPC, beside the start point in the player's team,
// with its name.
inline std::vector<CGcRecord> GcLoopbackNpcStart(const GcLoopbackWorld& w) {
    std::vector<CGcRecord> out;
    out.push_back(GcTestAgentCreate(GC_LOOPBACK_NPC_AGENT, SK_AGENTDEF_CHAR, w.startX + 30.0f, w.startY - 20.0f,
                                    CHAR_CLASS_MONSTER_BASE + GC_LOOPBACK_NPC_MONSTER));
    out.push_back(CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_NPC_AGENT).U32(w.teamToken));
    out.push_back(CGcRecord(156).U32(GC_LOOPBACK_NPC_AGENT).Str(GcLoopbackCodedLiteral(GC_LOOPBACK_NPC_NAME), 32));
    return out;
}

// A coded text of one string id: its digits of base 0x7F00 from 0x100 up,
// all but the last with bit 0x8000 (engine/text/TextEncode.cpp).
inline std::wstring GcLoopbackCodedId(uint32_t id) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), (wchar_t)(id % 0x7F00 + 0x100 + (digits.empty() ? 0 : 0x8000)));
        id /= 0x7F00;
    } while (id);
    return digits;
}

// The hint: string GC_LOOPBACK_HINT_TEXT (the message has room for a short
// coded text only) for GC_LOOPBACK_HINT_SECONDS, no image.
inline CGcRecord GcLoopbackHint() {
    return CGcRecord(122)
        .U32(GC_LOOPBACK_HINT_ID)
        .Str(GcLoopbackCodedId(GC_LOOPBACK_HINT_TEXT), 8)
        .U32(GC_LOOPBACK_HINT_SECONDS)
        .U32(0)
        .U32(GC_LOOPBACK_HINT_KIND);
}

// The NPC's dialogue, as the server sends it after an approach.
inline std::vector<CGcRecord> GcLoopbackNpcDialogue() {
    const std::wstring text = GcLoopbackCodedLiteral(GC_LOOPBACK_NPC_TEXT);
    const size_t       half = text.size() / 2;
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(128).Str(text.substr(0, half), 122));
    out.push_back(CGcRecord(128).Str(text.substr(half), 122));
    out.push_back(CGcRecord(129).U32(GC_LOOPBACK_NPC_AGENT));
    const struct {
        uint32_t       kind;
        const wchar_t* text;
        uint32_t       value;
    } answers[] = {
        {1, L"Tell me about the closed road.", GC_LOOPBACK_NPC_ANSWERS[0]},
        {3, L"I need supplies.", GC_LOOPBACK_NPC_ANSWERS[1]},
        {11, L"Farewell.", 128},
    };
    for (const auto& a : answers)
        out.push_back(CGcRecord(126).U32(a.kind).Str(GcLoopbackCodedLiteral(a.text), 128).U32(a.value).U32(0));
    return out;
}

// The server's side of one client record: the dialogue for an approach or
// interaction on the NPC; a line for the log (empty: none) for those and
// for an answer.
inline std::vector<CGcRecord> GcLoopbackNpcAnswer(const GcTestRecord& r, std::string* note) {
    char line[96];
    note->clear();
    if ((r.code == 57 || r.code == 63) && r.U32(4) == GC_LOOPBACK_NPC_AGENT) {
        snprintf(line, sizeof(line), "the NPC is addressed (client %u): its dialogue sent", r.code);
        *note = line;
        return GcLoopbackNpcDialogue();
    }
    if (r.code == 65) {
        snprintf(line, sizeof(line), "the NPC hears answer 0x%x", r.U32(4));
        *note = line;
    }
    return {};
}

// The dev server's side: the NPC after a join, the hint HINT_FIRST_MS after
// it and again every HINT_EVERY_MS (the client drops a hint that comes
// before its game view is up, and one already queued), and the answer to
// each client record with its log line (empty: none).
class CGcLoopbackNpc {
public:
    static constexpr uint32_t HINT_FIRST_MS = 3000, HINT_EVERY_MS = 30000;

    void Join(CGcTestServer& server, const GcLoopbackWorld& w) {
        for (const CGcRecord& r : GcLoopbackNpcStart(w))
            server.Send(r);
        m_nextHintMs = HINT_FIRST_MS;
    }
    // Returns a log line when the hint went.
    std::string Step(CGcTestServer& server, uint32_t sinceJoinMs) {
        if (sinceJoinMs < m_nextHintMs)
            return std::string();
        server.Send(GcLoopbackHint());
        m_nextHintMs = sinceJoinMs + HINT_EVERY_MS;
        return "the hint of kind 6 sent";
    }
    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        std::string note;
        for (const CGcRecord& answer : GcLoopbackNpcAnswer(r, &note))
            server.Send(answer);
        return note;
    }

private:
    uint32_t m_nextHintMs = HINT_FIRST_MS;
};
