/*
 * Springs the roll's openness toward its target: RollUp aims it at 0, and Animate turns it back to
 * 1 once it is below 0.1 and page and mask agree.
 */
#include "sk/ui/game/book/BkCipherRoll.h"

#include "base/rtl/Math.h"
#include "sk/ui/game/book/BkSpring.h"

void CBkCipherRoll::Open(uint32_t pageMask) {
    // Bit n stands for page n + 1: mask 5 has its highest bit at position 2 and opens page 3.
    if (pageMask)
        m_page = MathHighBitPos(pageMask) + 1;
}

void CBkCipherRoll::RollUp() {
    m_target = 0;
    m_open = false;
}

bool CBkCipherRoll::Animate(float dt, uint32_t pageMask) {
    BkSpringStep(&m_openness, &m_velocity, m_target, m_smoothTime, dt);
    const bool consistent = (m_page == 0) == (pageMask == 0);
    if (m_open || m_openness >= 0.1f || !consistent)
        return false;
    m_target = 1;
    m_openness = 0.1f;
    m_open = true;
    return true;
}
