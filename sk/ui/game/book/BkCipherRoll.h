// The cipher's roll: open, it shows its sheet; a page put in or taken out
// rolls it up, and it unrolls again only once the book's page mask agrees
// with the page it shows (a page shown exactly when the mask holds one).
#pragma once

#include <cstdint>

class CBkCipherRoll {
public:
    // Opens at the book's page: the highest page in the mask, 0 (the
    // contents) when the mask is empty.
    void Open(uint32_t pageMask);
    void ShowPage(uint32_t page) { m_page = page; }
    void RollUp();
    // Runs the roll for dt seconds against the book's current mask; true
    // when the cipher unrolled on this step.
    bool Animate(float dt, uint32_t pageMask);

    bool     IsOpen() const { return m_open; }
    uint32_t Page() const { return m_page; }
    float    Openness() const { return m_openness; }

private:
    bool     m_open = true;
    uint32_t m_page = 0;
    float    m_smoothTime = 1, m_openness = 1, m_target = 1, m_velocity = 0;
};
