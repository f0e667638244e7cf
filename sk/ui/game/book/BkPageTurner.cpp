/*
 * Runs the page fold of a bound book as a small state machine over a fold position and two page
 * numbers. Presses and jumps start a turn by placing the fold at one edge and aiming it at the
 * pointer or the other edge; Update then springs it along. The front page advances in Update by
 * one page per finished turn until it meets the target page. Reset or SetPageCount has to supply a
 * page count before a press or jump has any effect.
 */
#include "sk/ui/game/book/BkPageTurner.h"

#include "sk/ui/game/book/BkSpring.h"

#include <cmath>

namespace {

struct Rect {
    float x0, y0, x1, y1;
};
// Corners precede the halves they overlap, so HitTest(10, 10) gives 0 rather than 4. Even entries
// lie on the left and odd ones on the right, which the two helpers below depend on.
constexpr Rect s_elements[BK_PAGE_ELEMENTS] = {
    {0, 0, 64, 64},    {448, 0, 512, 64},  {0, 386, 64, 450},
    {448, 386, 512, 450}, {0, 0, 256, 450}, {256, 0, 512, 450},
};

bool IsRightSide(uint32_t element) { return element & 1; }
bool IsCorner(uint32_t element) { return element < 4; }

float ClampX(float x) { return x < 0 ? 0 : x > BK_BOOK_WIDTH ? BK_BOOK_WIDTH : x; }

// A turn held for less than this sounds as a flick of the page.
constexpr uint32_t QUICK_TURN_MS = 1000;
// Released past these, a turn from the left or the right completes.
constexpr float LEFT_TURN_X = 179.2f, RIGHT_TURN_X = 332.8f;

}  // namespace

uint32_t CBkPageTurner::HitTest(float x, float y) {
    for (uint32_t e = 0; e < BK_PAGE_ELEMENTS; ++e) {
        const Rect& r = s_elements[e];
        if (r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1)
            return e;
    }
    return BK_PAGE_ELEMENTS;
}

void CBkPageTurner::Settle(uint32_t page) {
    m_stepSound = false;
    m_position = m_target = 0;
    m_velocity = 0;
    m_smoothTime = 0.1f;
    m_side = BK_SIDE_NONE;
    m_turningPage = -1;
    m_pageFront = m_pageTarget = page;
    m_dragElement = BK_PAGE_ELEMENTS;
}

void CBkPageTurner::Reset(uint32_t pageCount, uint32_t page) {
    m_pageCount = pageCount;
    Settle(page < pageCount ? page : 0);
}

void CBkPageTurner::SetPageCount(uint32_t pageCount) {
    m_pageCount = pageCount;
    if (m_pageFront >= pageCount || m_pageTarget >= pageCount || m_turningPage >= (int32_t)pageCount)
        Settle(0);
}

void CBkPageTurner::Update(float dt) {
    if (m_position != m_target) {
        BkSpringStep(&m_position, &m_velocity, m_target, m_smoothTime, dt);
        // Snapping within one unit lets the exact comparisons with m_target succeed, which is what
        // ends a turn.
        if (std::fabs(m_position - m_target) < 1)
            m_position = m_target;
    }
    if (m_pageTarget == m_pageFront || Dragging() || m_position != m_target)
        return;
    const bool forward = m_pageFront < m_pageTarget;
    // The finished turn is counted here. Going from page 0 to 3, the front becomes 1 and then 2,
    // each time starting another fold, and at 3 it stops.
    m_pageFront = forward ? m_pageFront + 1 : m_pageFront - 1;
    if (m_pageFront == m_pageTarget) {
        m_turningPage = -1;
        return;
    }
    m_position = forward ? BK_BOOK_WIDTH : 0;
    m_target = forward ? 0 : BK_BOOK_WIDTH;
    m_turningPage = (int32_t)(forward ? m_pageFront + 1 : m_pageFront - 1);
    if (m_stepSound)
        Play(BK_SOUND_PAGE_TURN);
}

bool CBkPageTurner::MouseDown(float x, float y, uint32_t timeMs) {
    // A turn still under way blocks a new press; a cancelled one does not, since its target is
    // again the front page.
    if (m_pageTarget != m_pageFront || !m_pageCount)
        return false;
    const uint32_t element = HitTest(x, y);
    if (element == BK_PAGE_ELEMENTS)
        return false;
    if (IsRightSide(element)) {
        if (m_pageFront + 1 >= m_pageCount)
            return false;
        m_turningPage = (int32_t)m_pageFront + 1;
        m_position = BK_BOOK_WIDTH;
    } else {
        if (m_pageFront == 0)
            return false;
        m_turningPage = (int32_t)m_pageFront - 1;
        m_position = 0;
    }
    m_smoothTime = 0.15f;
    m_target = ClampX(x);
    m_side = IsRightSide(element) ? BK_SIDE_RIGHT : BK_SIDE_LEFT;
    m_dragElement = element;
    m_pressTime = timeMs;
    return true;
}

void CBkPageTurner::MouseMove(float x) {
    if (Dragging())
        m_target = ClampX(x);
}

void CBkPageTurner::MouseUp(float x, float y, uint32_t timeMs) {
    if (!Dragging())
        return;
    uint32_t element = HitTest(x, y);
    if (element == BK_PAGE_ELEMENTS)
        element = x < BK_BOOK_WIDTH / 2 ? 4 : 5;
    // A click in one corner turns the page without a drag: pressed and released at x = 500, it
    // would miss the 332.8 limit but still completes.
    const bool cornerClick = IsCorner(m_dragElement) && m_dragElement == element;
    const bool turns = cornerClick || (m_side == BK_SIDE_LEFT && x > LEFT_TURN_X) ||
                       (m_side == BK_SIDE_RIGHT && x < RIGHT_TURN_X);
    if (turns) {
        m_target = m_side == BK_SIDE_LEFT ? BK_BOOK_WIDTH : 0;
        m_pageTarget = m_side == BK_SIDE_LEFT ? m_pageFront - 1 : m_pageFront + 1;
    } else {
        m_pageTarget = m_pageFront;
        m_target = m_side == BK_SIDE_LEFT ? 0 : BK_BOOK_WIDTH;
    }
    // Unsigned subtraction gives the right hold time across a clock wrap. A completed turn held
    // for 1000 ms or longer uses the same sound as a cancelled one.
    Play(turns && timeMs - m_pressTime < QUICK_TURN_MS ? BK_SOUND_PAGE_TURN : BK_SOUND_TURN_CANCEL);
    m_dragElement = BK_PAGE_ELEMENTS;
}

void CBkPageTurner::GoToPage(uint32_t page, bool immediate) {
    if (page >= m_pageCount)
        return;
    m_pageTarget = page;
    m_dragElement = BK_PAGE_ELEMENTS;
    m_stepSound = false;
    m_smoothTime = 0.1f;
    if (immediate) {
        m_position = m_target = 0;
        m_pageFront = page;
        m_turningPage = -1;
        m_side = BK_SIDE_NONE;
        return;
    }
    // A fold already in motion keeps its position and only changes its aim, which avoids a visible
    // jump.
    const bool moving = m_target != m_position;
    if (m_pageFront < page) {
        m_target = 0;
        if (!moving)
            m_position = BK_BOOK_WIDTH;
        m_side = BK_SIDE_RIGHT;
        m_turningPage = (int32_t)m_pageFront + 1;
    } else if (page < m_pageFront) {
        m_target = BK_BOOK_WIDTH;
        if (!moving)
            m_position = 0;
        m_side = BK_SIDE_LEFT;
        m_turningPage = (int32_t)m_pageFront - 1;
    }
    const uint32_t distance = page > m_pageFront ? page - m_pageFront : m_pageFront - page;
    // Short trips sound on each page through m_stepSound; from 3 pages on, one riffle covers the
    // whole way.
    if (distance < 3) {
        m_stepSound = true;
        Play(BK_SOUND_PAGE_TURN);
    } else {
        Play(BK_SOUND_RIFFLE);
    }
}

void CBkPageTurner::JumpToPage(uint32_t page) {
    if (page >= m_pageCount)
        return;
    const uint32_t distance = page > m_pageFront ? page - m_pageFront : m_pageFront - page;
    // From page 2 to 10 the book settles at 7 and riffles the last three; backwards from 10 to 2
    // it settles at 5.
    if (distance >= 4)
        Settle(page > m_pageFront ? page - 3 : page + 3);
    GoToPage(page, false);
}
