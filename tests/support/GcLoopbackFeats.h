// The loopback server's feat board, in the mission client's reading of rows
// 404, 433, 386 and 432 (sk/mission/MissionCli.h): a scripted trigger (character row 131
// {agent, kind 2, feat class 4}) opens the board; every list request (147
// {class, category}) is answered for the three categories: ranks 1 to 4,
// 1 to 3 and 1 to 2, the first entry of each with details and three
// members. Each request writes one "feats: ..." line.
#pragma once
#include "GcTestRecord.h"

#include <cstdio>
#include <string>

constexpr uint32_t GC_LOOPBACK_FEAT_CLASS = 4;

inline CGcRecord GcLoopbackFeatBoardOpen(uint32_t agent) {
    return CGcRecord(131).U32(agent).U32(2).U32(GC_LOOPBACK_FEAT_CLASS);
}

// The note of a request it answered, empty for others.
template <class Server> std::string GcLoopbackFeatsHear(Server& server, const GcTestRecord& r) {
    if (r.code != 147)
        return "";
    const uint32_t featClass = r.U32(4), category = r.U32(8), key = featClass << 8 | category;
    static const wchar_t* const teams[] = {L"Lantern Keepers", L"Oak Guard", L"Ash Watch", L"Reed Hall"};
    static const wchar_t* const members[] = {L"Hero", L"Wren", L"Sorrel"};
    server.Send(CGcRecord(404).U32(featClass).U32(category).U32(4 - category));
    for (uint32_t i = 0; i < 4 - category; ++i) {
        server.Send(CGcRecord(433).U32(i).U32(5000 - 700 * i - 100 * category).U32(i == 0 ? 1 : 0).Str(teams[i], 20));
        for (uint32_t m = 0; i == 0 && m < 3; ++m)
            server.Send(CGcRecord(386).Str(members[m], 20));
    }
    server.Send(CGcRecord(432).U32(key));
    char line[64];
    snprintf(line, sizeof(line), "feats: list %u/%u sent", featClass, category);
    return line;
}
