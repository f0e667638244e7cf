// The compass's lines, pings and the sending of the own drawing
// (CompassCanvas.h).
#include "sk/ui/game/compass/CompassCanvas.h"

#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds the lines and pings shown on the compass and sends the player's own drawing in batches.
// OnPress, OnMove and OnRelease build the own line in m_lines and, beside it, the queue m_pending;
// Step ages everything, sends the queue when due and frees lines that have run out of knots. Other
// drawers' lines and the path line share m_lines and are told apart by drawer. m_currentLine names
// the line for drawing and sending alike, so it must not change while knots wait.
constexpr uint32_t OWN_IDS = 8;

int16_t KnotUnit(float v) {
    // 150 / 96 is 1.56 and becomes 2. The limits come before the cast, since casting a float
    // outside the int16_t range is undefined; NaN fails both comparisons and ends as 0 through k
    // != k.
    const float k = std::round(v / COMPASS_KNOT_UNITS);
    return (int16_t)(k < -32768.0f ? -32768.0f : k > 32767.0f ? 32767.0f : k != k ? 0.0f : k);
}

}  // namespace

CCompassLines::CCompassLines() {
    // The ids go in from 7 down to 0 and OnPress takes the front, so the first line gets id 7.
    // Freed ids join at the back.
    for (uint32_t id = OWN_IDS; id-- > 0;)
        m_freeIds.push_back(id);
}

CompassLine* CCompassLines::Find(uint32_t drawer, uint32_t id) {
    for (CompassLine& line : m_lines)
        if (line.drawer == drawer && line.id == id)
            return &line;
    return nullptr;
}

void CCompassLines::FreeLine(size_t index) {
    // Only own ids 0-7 return to the pool; those from m_nextId are used once.
    if (m_lines[index].drawer == COMPASS_OWN_DRAWER && m_lines[index].id < OWN_IDS)
        m_freeIds.push_back(m_lines[index].id);
    m_lines.erase(m_lines.begin() + (ptrdiff_t)index);
}

void CCompassLines::Queue(CompassVec world) {
    m_pending.push_back({KnotUnit(world.x), KnotUnit(world.y)});
}

bool CCompassLines::OnPress(CompassVec world, uint32_t nowMs) {
    // Waiting knots go out under m_currentLine, so a new line before they are sent would put them
    // under the wrong id.
    if (!m_pending.empty() || m_drawing)
        return false;
    uint32_t id;
    if (!m_freeIds.empty()) {
        id = m_freeIds.front();
        m_freeIds.pop_front();
    } else {
        id = m_nextId++;
    }
    m_currentLine = id;
    // Both knots start at the pressed point: the first stays there and the last follows the
    // pointer.
    const CompassKnot start{0, 0.0f, world.x, world.y};
    m_lines.push_back(CompassLine{COMPASS_OWN_DRAWER, id, COMPASS_LINE_WHITE, {start, start}});
    m_lastKnotMs = nowMs;
    m_drawing = true;
    return true;
}

void CCompassLines::OnMove(CompassVec world, uint32_t nowMs) {
    CompassLine* line = m_drawing ? Find(COMPASS_OWN_DRAWER, m_currentLine) : nullptr;
    if (!line || line->knots.empty())
        return;
    // The unsigned difference stays right when the clock wraps. A move exactly 25 ms after the
    // last knot still only shifts that knot; at 26 ms one is added.
    if (nowMs - m_lastKnotMs > COMPASS_KNOT_MS) {
        m_lastKnotMs = nowMs;
        // The start point is queued only along with the first added knot, so a plain click leaves
        // just its release point in the queue.
        if (m_pending.empty() && line->knots.size() == 2)
            Queue(CompassVec{line->knots[0].x, line->knots[0].y});
        Queue(world);
        // The limit holds for the shown line only; the point has been queued either way.
        if (line->knots.size() < COMPASS_LINE_KNOTS)
            line->knots.push_back(CompassKnot{0, 0.0f, world.x, world.y});
    } else {
        line->knots.back().x = world.x;
        line->knots.back().y = world.y;
    }
}

void CCompassLines::OnRelease(CompassVec world, uint32_t nowMs) {
    (void)nowMs;
    if (!m_drawing)
        return;
    m_drawing = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        CompassLine& line = m_lines[i];
        if (line.drawer != COMPASS_OWN_DRAWER || line.id != m_currentLine || line.knots.empty())
            continue;
        line.knots.back().x = world.x;
        line.knots.back().y = world.y;
        Queue(world);
        // A click has two knots and one queued point. A send in mid-drag can also leave just the
        // release point queued, so the knot count is tested too. The queued point still goes out,
        // as m_currentLine keeps the id.
        if (line.knots.size() <= 2 && m_pending.size() == 1) {
            AddPing(world, COMPASS_RED);
            FreeLine(i);
        }
        return;
    }
}

void CCompassLines::AddKnots(uint32_t drawer, uint32_t id, uint32_t count, const int32_t* pairs, uint32_t nowMs) {
    if (!count || !pairs)
        return;
    CompassLine* line = Find(drawer, id);
    // A single knot is a ping only when its line is unknown; for a known line it is one more knot.
    if (!line && count == 1) {
        AddPing(CompassVec{pairs[0] * COMPASS_KNOT_UNITS, pairs[1] * COMPASS_KNOT_UNITS}, COMPASS_RED);
        return;
    }
    if (!line) {
        // The count takes in the own line and the path line as well.
        if (m_lines.size() >= COMPASS_LINES) {
            LogMsg(2, "Compass: line %u of drawer %u dropped: %u lines are shown", id, drawer, COMPASS_LINES);
            return;
        }
        m_lines.push_back(CompassLine{drawer, id, COMPASS_LINE_WHITE, {}});
        line = &m_lines.back();
    }
    uint32_t taken = 0;
    // Three knots arriving at 1000 ms fall due at 1025, 1050 and 1075 ms, which Intensity uses to
    // bring them in one after another.
    for (uint32_t k = 0; k < count && line->knots.size() < COMPASS_LINE_KNOTS; ++k, ++taken)
        line->knots.push_back(CompassKnot{nowMs + COMPASS_KNOT_MS * (k + 1), 0.0f, pairs[2 * k] * COMPASS_KNOT_UNITS,
                                          pairs[2 * k + 1] * COMPASS_KNOT_UNITS});
    if (taken < count)
        LogMsg(2, "Compass: %u knots of line %u of drawer %u dropped: a line keeps %u", count - taken, id, drawer,
               COMPASS_LINE_KNOTS);
}

bool CCompassLines::AddPing(CompassVec world, uint32_t color, uint32_t agent) {
    // When the list is full the new ping is dropped and the old ones stay; pinged is not called.
    if (m_pings.size() >= COMPASS_PINGS)
        return false;
    m_pings.push_back(CompassPing{0.0f, agent, color, world.x, world.y});
    if (pinged)
        pinged();
    return true;
}

void CCompassLines::ShowPathLine(uint32_t count, const CompassVec* points, uint32_t nowMs) {
    // The old path line goes before the count is checked, so a call without points just removes
    // it.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].drawer == COMPASS_PATH_DRAWER) {
            m_lines.erase(m_lines.begin() + (ptrdiff_t)i);
            break;
        }
    }
    if (!count || !points)
        return;
    CompassLine path{COMPASS_PATH_DRAWER, COMPASS_PATH_DRAWER, COMPASS_PATH_COLOR, {}};
    for (uint32_t k = 0; k < count && k < COMPASS_LINE_KNOTS; ++k)
        path.knots.push_back(CompassKnot{nowMs, 0.0f, points[k].x, points[k].y});
    m_lines.push_back(std::move(path));
}

void CCompassLines::SendQueued() {
    // In messages of at most COMPASS_SEND_KNOTS knots each.
    for (size_t at = 0; at < m_pending.size(); at += COMPASS_SEND_KNOTS) {
        // 40 queued knots go out as 16, 16 and 8.
        const uint32_t count = (uint32_t)std::min<size_t>(COMPASS_SEND_KNOTS, m_pending.size() - at);
        int16_t        knots[COMPASS_SEND_KNOTS][2];
        for (uint32_t k = 0; k < count; ++k) {
            knots[k][0] = m_pending[at + k][0];
            knots[k][1] = m_pending[at + k][1];
        }
        if (send)
            send(m_currentLine, count, knots);
    }
    m_pending.clear();
}

void CCompassLines::Step(uint32_t elapsedMs, uint32_t nowMs) {
    (void)nowMs;
    for (size_t i = 0; i < m_pings.size();) {
        CompassPing& ping = m_pings[i];
        ping.age += elapsedMs / 1000.0f;
        CompassVec at;
        bool       gone = ping.age > COMPASS_PING_LIFE;
        if (!gone && ping.agent) {
            if (agentPos && agentPos(ping.agent, &at)) {
                ping.x = at.x;
                ping.y = at.y;
            } else {
                gone = true;
            }
        }
        if (gone)
            m_pings.erase(m_pings.begin() + (ptrdiff_t)i);
        else
            ++i;
    }
    // The limit keeps a huge elapsed time from turning negative in the cast.
    m_sendCountdown -= (int32_t)std::min<uint32_t>(elapsedMs, 0x7fffffff);
    if (m_sendCountdown <= 0) {
        // Adding the period keeps the overshoot: 10 ms left and 30 ms elapsed gives -20, then 230.
        // After a stall longer than a whole period the countdown restarts at 250 instead.
        m_sendCountdown += (int32_t)COMPASS_SEND_MS;
        if (m_sendCountdown <= 0)
            m_sendCountdown = (int32_t)COMPASS_SEND_MS;
        if (!m_pending.empty())
            SendQueued();
    }
    for (size_t i = 0; i < m_lines.size();) {
        CompassLine& line = m_lines[i];
        for (CompassKnot& knot : line.knots)
            knot.age += elapsedMs / 1000.0f;
        // Knots are appended with age 0, so the oldest are in front and the loop can stop at the
        // first one young enough.
        while (!line.knots.empty() && line.knots.front().age > COMPASS_KNOT_LIFE)
            line.knots.erase(line.knots.begin());
        // The line in hand is kept even when all its knots have faded; after the release the next
        // Step frees it.
        const bool drawingIt = m_drawing && line.drawer == COMPASS_OWN_DRAWER && line.id == m_currentLine;
        if (line.knots.empty() && !drawingIt)
            FreeLine(i);
        else
            ++i;
    }
}

float CCompassLines::Intensity(const CompassLine& line, const CompassKnot& knot, uint32_t nowMs) {
    float value;
    // A knot of another drawer rises to full over the 25 ms before it is due: 10 ms ahead gives
    // 0.6, 100 ms ahead gives -3, cut to 0. After that, and for own and path knots from the start,
    // it fades with the square of its age: 2.5 s gives 0.75. The signed cast keeps the test right
    // across a clock wrap.
    if (line.drawer != COMPASS_OWN_DRAWER && line.drawer != COMPASS_PATH_DRAWER && (int32_t)(knot.due - nowMs) > 0)
        value = 1.0f - (float)(knot.due - nowMs) / COMPASS_KNOT_MS;
    else
        value = 1.0f - (knot.age / COMPASS_KNOT_LIFE) * (knot.age / COMPASS_KNOT_LIFE);
    return value < 0 ? 0.0f : value > 1 ? 1.0f : value;
}
