// What the party marks on the compass: lines drawn with the mouse and
// shared with the party, pings, the path line, and the sending of the own
// drawing to the game server.
//
// Own lines: a press starts a line of two knots at the point; while the
// button is held a knot is added at most every COMPASS_KNOT_MS (within it
// the last knot follows the pointer), each queued in knot units (world / 96,
// rounded); the release queues its point. A press and release with no knot
// in between is a click: a red ping, and the one queued knot still goes out
// so the party sees the ping. Every COMPASS_SEND_MS the queued knots go out
// as message 49 of the own line, at most COMPASS_SEND_KNOTS a message: a
// stalled frame that queued more sends them in as many messages as it
// takes. A press while knots wait draws nothing. Own line ids 0-7 are
// reused, then 8 and up.
//
// Lines of others replay at one knot every COMPASS_KNOT_MS; a line of one
// knot is a ping. Every knot fades out over COMPASS_KNOT_LIFE seconds and
// goes; a line without knots goes. At most COMPASS_LINES lines of others
// and COMPASS_LINE_KNOTS knots a line are kept (the server's line ids and
// counts are outside input); more are dropped with a log line.
//
// Pings: at most COMPASS_PINGS alive, COMPASS_PING_LIFE seconds each; a
// ping that follows an agent goes with it.
//
// CCompassLines is the logic alone, on a clock in milliseconds the caller
// hands in; the frame draws what it holds. Game thread only.
#pragma once
#include "sk/ui/game/compass/CompassGeom.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

constexpr uint32_t COMPASS_KNOT_MS = 25;
constexpr uint32_t COMPASS_SEND_MS = 250;
constexpr uint32_t COMPASS_SEND_KNOTS = 16;
constexpr float    COMPASS_KNOT_LIFE = 5.0f;
constexpr uint32_t COMPASS_PINGS = 8;
constexpr float    COMPASS_PING_LIFE = 3.0f;
constexpr uint32_t COMPASS_LINES = 64;
constexpr uint32_t COMPASS_LINE_KNOTS = 512;
constexpr uint32_t COMPASS_OWN_DRAWER = 0;
constexpr uint32_t COMPASS_PATH_DRAWER = 0xffffffff;
constexpr uint32_t COMPASS_RED = 0xffff0000;
constexpr uint32_t COMPASS_LINE_WHITE = 0xffffffff;
constexpr uint32_t COMPASS_PATH_COLOR = 0xffffff20;
constexpr float    COMPASS_KNOT_UNITS = 96.0f;

struct CompassKnot {
    uint32_t due;   // ms; 0 for own knots
    float    age;   // seconds
    float    x, y;  // world
};
struct CompassLine {
    uint32_t                 drawer, id, color;
    std::vector<CompassKnot> knots;
};
struct CompassPing {
    float    age;
    uint32_t agent;   // 0: a fixed point
    uint32_t color;
    float    x, y;
};

class CCompassLines {
public:
    // send(line id, count, knots {x, y}): one message 49 (count <= 16).
    // agentPos(agent, out): false once the agent is gone. pinged: a ping was
    // added (its sound).
    std::function<void(uint32_t, uint32_t, const int16_t (*)[2])> send;
    std::function<bool(uint32_t, CompassVec*)>                    agentPos;
    std::function<void()>                                         pinged;

    CCompassLines();

    // The own line (world points): false when the press draws nothing.
    bool OnPress(CompassVec world, uint32_t nowMs);
    void OnMove(CompassVec world, uint32_t nowMs);
    void OnRelease(CompassVec world, uint32_t nowMs);
    bool Drawing() const { return m_drawing; }

    // A line of another drawer (knot units).
    void AddKnots(uint32_t drawer, uint32_t line, uint32_t count, const int32_t* pairs, uint32_t nowMs);
    // False when COMPASS_PINGS are alive.
    bool AddPing(CompassVec world, uint32_t color, uint32_t agent = 0);
    void ShowPathLine(uint32_t count, const CompassVec* points, uint32_t nowMs);

    // Every render: pings and knots age, the queue is sent when due.
    void Step(uint32_t elapsedMs, uint32_t nowMs);

    const std::vector<CompassLine>& Lines() const { return m_lines; }
    const std::vector<CompassPing>& Pings() const { return m_pings; }
    uint32_t                        Queued() const { return (uint32_t)m_pending.size(); }
    // A knot's intensity this render (0..1).
    static float                    Intensity(const CompassLine& line, const CompassKnot& knot, uint32_t nowMs);

private:
    CompassLine* Find(uint32_t drawer, uint32_t id);
    void         FreeLine(size_t index);
    void         Queue(CompassVec world);
    void         SendQueued();

    std::vector<CompassLine>    m_lines;
    std::vector<CompassPing>    m_pings;
    std::deque<uint32_t>        m_freeIds;
    std::vector<std::array<int16_t, 2>> m_pending;
    uint32_t                    m_nextId = 8;
    uint32_t                    m_currentLine = 0;
    uint32_t                    m_lastKnotMs = 0;
    int32_t                     m_sendCountdown = (int32_t)COMPASS_SEND_MS;
    bool                        m_drawing = false;
};
