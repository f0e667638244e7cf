// The loopback server's party search (the party client's reading of rows
// 482-485, sk/party/cli/PartyCli.h): in an outpost three listings of other
// parties in two categories (category 1: "Wren" and "Sparrow", the latter
// in another district language; category 4: "Finch"), no own listing (484
// {0}) and a join request from "Wren" (485 {id, 1, 0}).
//
// Answers: posting (177 {category, message, id to ask}) lists the own
// listing (482 with the player's name, 484 {own id}) and, with an id,
// marks the request to it (485 {id, 0, 1}); removing it (178) ends it (483,
// 484 {0}); asking to join (179 {id}) marks the request (485 {id, 0, 1});
// refusing (180 {id}) clears the marks (485 {id, 0, 0}); a category (181)
// lists the own listing again in it. Each is noted. With --vote-at the
// server asks for a vote against "Sparrow" (character message 254 {name,
// leech allowed 1}) that long after the join, which opens the vote window.
#pragma once
#include "GcTestRecord.h"

#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_SEARCH_WREN = 31, GC_LOOPBACK_SEARCH_SPARROW = 32, GC_LOOPBACK_SEARCH_FINCH = 33;
constexpr uint32_t GC_LOOPBACK_SEARCH_OWN = 40;
constexpr uint32_t GC_LOOPBACK_SEARCH_LANGUAGE = 0, GC_LOOPBACK_SEARCH_OTHER_LANGUAGE = 2;

struct GcLoopbackSearchRow {
    uint32_t       id, category, language, size;
    const wchar_t* message;
    const wchar_t* leader;
    uint32_t       sortValue;
};

inline CGcRecord GcLoopbackVoteRequest() { return CGcRecord(254).Str(L"Sparrow", 32).U32(1); }

inline CGcRecord GcLoopbackSearchListing(const GcLoopbackSearchRow& r) {
    return CGcRecord(482)
        .U32(r.id).U32(1).U32(r.category).U32(0).U32(r.language).U32(r.size).U32(0)
        .Str(r.message, 32).Str(r.leader, 20).U32(3).U32(1).U32(20).U32(r.sortValue);
}

inline std::vector<CGcRecord> GcLoopbackSearchScript() {
    const GcLoopbackSearchRow rows[] = {
        {GC_LOOPBACK_SEARCH_WREN, 1, GC_LOOPBACK_SEARCH_LANGUAGE, 2, L"Need a healer", L"Wren", 20},
        {GC_LOOPBACK_SEARCH_SPARROW, 1, GC_LOOPBACK_SEARCH_OTHER_LANGUAGE, 1, L"Anyone for the caves?", L"Sparrow", 10},
        {GC_LOOPBACK_SEARCH_FINCH, 4, GC_LOOPBACK_SEARCH_LANGUAGE, 3, L"", L"Finch", 5},
    };
    std::vector<CGcRecord> out;
    for (const GcLoopbackSearchRow& r : rows)
        out.push_back(GcLoopbackSearchListing(r));
    out.push_back(CGcRecord(484).U32(0));
    out.push_back(CGcRecord(485).U32(GC_LOOPBACK_SEARCH_WREN).U32(1).U32(0));
    return out;
}

class CGcLoopbackSearch {
public:
    explicit CGcLoopbackSearch(const wchar_t* playerName) : m_name(playerName) {}

    std::vector<CGcRecord> Answer(const GcTestRecord& r, const std::function<void(const std::string&)>& note) {
        const uint32_t value = r.U32(4);
        switch (r.code) {
        case 177: {
            m_category = value;
            m_message = r.bytes.size() >= 8 + 64 ? std::wstring((const wchar_t*)(r.bytes.data() + 8), 32) : L"";
            m_message.resize(wcsnlen(m_message.c_str(), 31));
            const uint32_t ask = r.U32(72);
            note("party search: listing posted in category " + std::to_string(value) +
                 (ask ? ", asking " + std::to_string(ask) : std::string()));
            std::vector<CGcRecord> out = {Own(), CGcRecord(484).U32(GC_LOOPBACK_SEARCH_OWN)};
            if (ask)
                out.push_back(CGcRecord(485).U32(ask).U32(0).U32(1));
            return out;
        }
        case 178:
            note("party search: listing removed");
            return {CGcRecord(483).U32(GC_LOOPBACK_SEARCH_OWN), CGcRecord(484).U32(0)};
        case 179:
            note("party search: asked to join " + std::to_string(value));
            return {CGcRecord(485).U32(value).U32(0).U32(1)};
        case 180:
            note("party search: request of " + std::to_string(value) + " refused");
            return {CGcRecord(485).U32(value).U32(0).U32(0)};
        case 181:
            m_category = value;
            note("party search: category " + std::to_string(value));
            return {Own()};
        default: return {};
        }
    }

private:
    CGcRecord Own() const {
        return GcLoopbackSearchListing(
            {GC_LOOPBACK_SEARCH_OWN, m_category, GC_LOOPBACK_SEARCH_LANGUAGE, 1, m_message.c_str(), m_name, 30});
    }

    const wchar_t* m_name;
    uint32_t       m_category = 1;
    std::wstring   m_message;
};
