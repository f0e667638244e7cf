// The loopback game server's side of the compass and the maps: the
// exploration of the world the player's map lies on, its markers, and what
// the party member Kestrel draws on the compass.
//
// Exploration: after the join the revealed-block grid of world 1 (32 x 32
// blocks of 32 world-map units) starts (139 {columns, rows, encoded bytes})
// and its encoded bits follow in pieces of at most 64 words (138 {count,
// words}); the blocks round the player's start are revealed. As the player
// walks (its position reports, client message 77) each block it enters is
// revealed with its neighbours (140 {column, row}).
//
// Encoded bits (sk/char/cli/ChCliMap.cpp): per 16 rows {u16 length, runs};
// runs alternate hidden and revealed cells starting with hidden, each a sum
// of bytes up to the first that is not 255, every run after a piece's first
// one less than its length.
//
// Markers (141 {id, x, y, flags (u8), colour id, icon file id, coded text}):
// two markers beside the start shown on the compass (flags bit 1), the
// second also where the map is not revealed (bit 0), and a third one far
// away in a hidden block.
//
// Kestrel (player 2): every KESTREL_EVERY_MS a line of knots from its place
// outward (146 {drawer, line id, count, knots}) and a ping a little further
// (147 {knot, colour}); a knot is (y << 16) | (x & 0xffff) in units of 96
// game units.
//
// Heard: the compass's drawing (49 {line id, count, knots}), the hero and
// party flags (30 {hero agent, x, y, plane}, 31 {x, y, plane}), each noted
// for the server's log; a flag is confirmed back (102 {hero agent, x, y},
// 103 {x, y}).
#pragma once
#include "GcTestRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The loopback map's rectangle in game units (tools/make-map.py) and where
// mission 12's game rectangle starts on world 1 (tools/gen-const-tables.py).
constexpr float    GC_LOOPBACK_MAP_X0 = -3072.0f, GC_LOOPBACK_MAP_Y1 = 3072.0f;
constexpr uint32_t GC_LOOPBACK_WORLD_RECT_X0 = 100, GC_LOOPBACK_WORLD_RECT_Y0 = 100;
constexpr uint32_t GC_LOOPBACK_BLOCK_UNITS = 32;
constexpr uint32_t GC_LOOPBACK_BLOCKS = 32;   // on each side of world 1 (1024 units)
constexpr uint32_t GC_LOOPBACK_PIECE_WORDS = 64;

constexpr uint32_t GC_LOOPBACK_MARKER_ICON = 0x1093C01;   // tools/make-dev-archive.py
constexpr uint32_t GC_LOOPBACK_MARKER_FLAG_UNREVEALED = 1, GC_LOOPBACK_MARKER_FLAG_COMPASS = 2;
struct GcLoopbackMarker {
    uint32_t id;
    float    dx, dy;   // from the start point
    uint32_t flags, colour;
};
constexpr GcLoopbackMarker GC_LOOPBACK_MARKERS[] = {
    {1, 900.0f, 1200.0f, GC_LOOPBACK_MARKER_FLAG_COMPASS, 0},
    {2, -1500.0f, -600.0f, GC_LOOPBACK_MARKER_FLAG_COMPASS | GC_LOOPBACK_MARKER_FLAG_UNREVEALED, 1},
    {3, 2800.0f, -2900.0f, GC_LOOPBACK_MARKER_FLAG_COMPASS, 0},
};

constexpr uint32_t GC_LOOPBACK_KESTREL = 2;
constexpr uint32_t GC_LOOPBACK_KESTREL_EVERY_MS = 9000;
constexpr uint32_t GC_LOOPBACK_KESTREL_PING_COLOUR = 0xFF30C0FF;

// The world-map block of a game point of the loopback map.
inline void GcLoopbackBlockOf(float x, float y, uint32_t* column, uint32_t* row) {
    const float tx = (x - GC_LOOPBACK_MAP_X0) / 96.0f + GC_LOOPBACK_WORLD_RECT_X0;
    const float ty = (GC_LOOPBACK_MAP_Y1 - y) / 96.0f + GC_LOOPBACK_WORLD_RECT_Y0;
    *column = tx <= 0 ? 0 : (uint32_t)tx / GC_LOOPBACK_BLOCK_UNITS;
    *row = ty <= 0 ? 0 : (uint32_t)ty / GC_LOOPBACK_BLOCK_UNITS;
}

inline void GcLoopbackPutRun(std::vector<uint8_t>* out, uint32_t run) {
    for (; run >= 255; run -= 255)
        out->push_back(255);
    out->push_back((uint8_t)run);
}

// The encoded bits of a grid (row-major, one bool a cell; rows a multiple
// of 16).
inline std::vector<uint8_t> GcLoopbackEncodeBlocks(const std::vector<bool>& cells, uint32_t columns) {
    std::vector<uint8_t> out;
    const uint32_t       pieceCells = 16 * columns;
    for (size_t first = 0; first + pieceCells <= cells.size(); first += pieceCells) {
        std::vector<uint8_t> runs;
        bool                 value = false;
        uint32_t             run = 0;
        bool                 firstRun = true;
        for (size_t i = first; i < first + pieceCells; ++i) {
            if (cells[i] != value) {
                GcLoopbackPutRun(&runs, firstRun ? run : run - 1);
                firstRun = false;
                value = !value;
                run = 0;
            }
            ++run;
        }
        GcLoopbackPutRun(&runs, firstRun ? run : run - 1);
        out.push_back((uint8_t)(runs.size() & 0xff));
        out.push_back((uint8_t)(runs.size() >> 8));
        out.insert(out.end(), runs.begin(), runs.end());
    }
    return out;
}

// The exploration's start: the grid with the start's block and its
// neighbours revealed.
inline std::vector<CGcRecord> GcLoopbackExplorationScript(float startX, float startY) {
    std::vector<bool> cells(GC_LOOPBACK_BLOCKS * GC_LOOPBACK_BLOCKS, false);
    uint32_t          column, row;
    GcLoopbackBlockOf(startX, startY, &column, &row);
    for (uint32_t y = row ? row - 1 : 0; y <= row + 1 && y < GC_LOOPBACK_BLOCKS; ++y)
        for (uint32_t x = column ? column - 1 : 0; x <= column + 1 && x < GC_LOOPBACK_BLOCKS; ++x)
            cells[y * GC_LOOPBACK_BLOCKS + x] = true;
    std::vector<uint8_t> bytes = GcLoopbackEncodeBlocks(cells, GC_LOOPBACK_BLOCKS);
    std::vector<CGcRecord> out;
    out.push_back(CGcRecord(139).U32(GC_LOOPBACK_BLOCKS).U32(GC_LOOPBACK_BLOCKS).U32((uint32_t)bytes.size()));
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    for (size_t at = 0; at < bytes.size(); at += 4 * GC_LOOPBACK_PIECE_WORDS) {
        const uint32_t words = (uint32_t)std::min<size_t>(GC_LOOPBACK_PIECE_WORDS, (bytes.size() - at) / 4);
        out.push_back(CGcRecord(138).U32(words).Raw(bytes.data() + at, 4 * words).Zero(4 * (GC_LOOPBACK_PIECE_WORDS - words)));
    }
    return out;
}

inline CGcRecord GcLoopbackMarkerRecord(const GcLoopbackMarker& m, float startX, float startY) {
    return CGcRecord(141)
        .U32(m.id)
        .F32(startX + m.dx)
        .F32(startY + m.dy)
        .U32(m.flags)
        .U32(m.colour)
        .U32(GC_LOOPBACK_MARKER_ICON)
        .Str(L"", 8);
}

inline uint32_t GcLoopbackKnot(float x, float y) {
    const int32_t kx = (int32_t)std::lround(x / 96.0f), ky = (int32_t)std::lround(y / 96.0f);
    return (uint32_t)ky << 16 | ((uint32_t)kx & 0xffff);
}

// Kestrel's line (its id grows with each) and ping from its place.
inline std::vector<CGcRecord> GcLoopbackKestrelDrawing(uint32_t lineId, float x, float y) {
    uint32_t knots[16] = {};
    constexpr uint32_t COUNT = 8;
    for (uint32_t k = 0; k < COUNT; ++k)
        knots[k] = GcLoopbackKnot(x + 260.0f * k, y + 120.0f * k + 40.0f * (float)(k * k % 3));
    return {CGcRecord(146).U32(GC_LOOPBACK_KESTREL).U32(lineId).U32(COUNT).Raw(knots, sizeof(knots)),
            CGcRecord(147).U32(GcLoopbackKnot(x + 2400.0f, y + 800.0f)).U32(GC_LOOPBACK_KESTREL_PING_COLOUR)};
}

inline std::vector<CGcRecord> GcLoopbackCompassScript(float startX, float startY) {
    std::vector<CGcRecord> out = GcLoopbackExplorationScript(startX, startY);
    for (const GcLoopbackMarker& m : GC_LOOPBACK_MARKERS)
        out.push_back(GcLoopbackMarkerRecord(m, startX, startY));
    return out;
}

inline float GcLoopbackF32(const GcTestRecord& r, uint32_t offset) {
    uint32_t v = r.U32(offset);
    float    f;
    memcpy(&f, &v, 4);
    return f;
}

// What the server keeps of the compass between messages.
struct GcLoopbackCompassState {
    uint32_t column = ~0u, row = ~0u;
    uint32_t kestrelLine = 0;
    uint32_t lastKestrelMs = 0;
};

// Kestrel's drawing when it is due (sinceJoin in ms).
inline std::vector<CGcRecord> GcLoopbackCompassStep(GcLoopbackCompassState* state, uint32_t sinceJoin, float kestrelX,
                                                    float kestrelY) {
    if (sinceJoin < state->lastKestrelMs + GC_LOOPBACK_KESTREL_EVERY_MS)
        return {};
    state->lastKestrelMs = sinceJoin;
    return GcLoopbackKestrelDrawing(++state->kestrelLine, kestrelX, kestrelY);
}

// The server's side of one client record: its answers, and a line for the
// log in *note (empty for a record that is none of the compass's).
inline std::vector<CGcRecord> GcLoopbackCompassHear(GcLoopbackCompassState* state, const GcTestRecord& r,
                                                    std::string* note) {
    char line[200];
    note->clear();
    if (r.code == 77) {
        uint32_t column, row;
        GcLoopbackBlockOf(GcLoopbackF32(r, 4), GcLoopbackF32(r, 8), &column, &row);
        if ((column == state->column && row == state->row) || column >= GC_LOOPBACK_BLOCKS || row >= GC_LOOPBACK_BLOCKS)
            return {};
        const bool first = state->column == ~0u;
        state->column = column;
        state->row = row;
        if (first)
            return {};
        snprintf(line, sizeof(line), "the player enters block (%u, %u): revealed", column, row);
        *note = line;
        return {CGcRecord(140).U32(column).U32(row)};
    }
    if (r.code == 49) {
        const uint32_t count = r.U32(8);
        int            at = snprintf(line, sizeof(line), "the compass draws line %u with %u knots:", r.U32(4), count);
        for (uint32_t k = 0; k < count && k < 16 && at > 0 && at < (int)sizeof(line) - 16; ++k) {
            const uint32_t knot = r.U32(12 + 4 * k);
            at += snprintf(line + at, sizeof(line) - at, " (%d, %d)", (int16_t)(knot & 0xffff), (int16_t)(knot >> 16));
        }
        *note = line;
        return {};
    }
    if (r.code == 31) {
        const float x = GcLoopbackF32(r, 4), y = GcLoopbackF32(r, 8);
        if (std::isinf(x))
            snprintf(line, sizeof(line), "the party flag is cleared");
        else
            snprintf(line, sizeof(line), "the party flag goes to (%.0f, %.0f)", (double)x, (double)y);
        *note = line;
        return {CGcRecord(103).F32(x).F32(y)};
    }
    if (r.code == 30) {
        const float x = GcLoopbackF32(r, 8), y = GcLoopbackF32(r, 12);
        if (std::isinf(x))
            snprintf(line, sizeof(line), "hero agent %u's flag is cleared", r.U32(4));
        else
            snprintf(line, sizeof(line), "hero agent %u's flag goes to (%.0f, %.0f)", r.U32(4), (double)x, (double)y);
        *note = line;
        return {CGcRecord(102).U32(r.U32(4)).F32(x).F32(y)};
    }
    return {};
}
