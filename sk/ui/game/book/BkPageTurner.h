// The page turning of a bound book: a fold position between the left edge
// (0) and the right edge (512) of a 512 x 450 book, moved by a critically
// damped spring on the elapsed time the caller gives, the page lying open
// under any turn and the page the turns head to. Mouse presses, drags and
// releases turn one page; a jump riffles through the pages between.
#pragma once

#include <cstdint>

constexpr float    BK_BOOK_WIDTH = 512, BK_BOOK_HEIGHT = 450;
constexpr uint32_t BK_PAGE_ELEMENTS = 6;   // corners 0..3, halves 4 and 5; 6 none
constexpr uint32_t BK_SIDE_LEFT = 0, BK_SIDE_RIGHT = 1, BK_SIDE_NONE = 2;
constexpr uint32_t BK_SOUND_PAGE_TURN = 332789, BK_SOUND_RIFFLE = 332791, BK_SOUND_TURN_CANCEL = 332785;

class CBkPageTurner {
public:
    // Where the sounds go (archive file id); null: none.
    void SetSoundProc(void (*play)(uint32_t fileId)) { m_play = play; }

    // The element of the book under a point in book units (y upward).
    static uint32_t HitTest(float x, float y);

    // Opens the book at a page (below the page count) with no turn.
    void Reset(uint32_t pageCount, uint32_t page);
    // A new page count for the same book; the open page stays when it still
    // lies in the book, else the book opens at its contents.
    void SetPageCount(uint32_t pageCount);

    void Update(float dt);

    // The primary button at a point, the time in ms; false when it starts no turn.
    bool MouseDown(float x, float y, uint32_t timeMs);
    void MouseMove(float x);
    void MouseUp(float x, float y, uint32_t timeMs);

    // Turns to a page (ignored past the last page); immediate: no animation.
    void GoToPage(uint32_t page, bool immediate);
    // As GoToPage, but a jump of more than 3 pages puts the book 3 pages
    // short of the target at once and riffles the last three.
    void JumpToPage(uint32_t page);

    float    Position() const { return m_position; }
    float    Target() const { return m_target; }
    uint32_t Side() const { return m_side; }
    int32_t  TurningPage() const { return m_turningPage; }
    uint32_t PageFront() const { return m_pageFront; }
    uint32_t PageTarget() const { return m_pageTarget; }
    uint32_t PageCount() const { return m_pageCount; }
    bool     Dragging() const { return m_dragElement != BK_PAGE_ELEMENTS; }

private:
    void Play(uint32_t fileId) const {
        if (m_play)
            m_play(fileId);
    }
    void Settle(uint32_t page);

    void (*m_play)(uint32_t) = nullptr;
    float    m_smoothTime = 0.15f;
    float    m_position = 0, m_target = 0, m_velocity = 0;
    bool     m_stepSound = false;
    uint32_t m_side = BK_SIDE_NONE;
    uint32_t m_dragElement = BK_PAGE_ELEMENTS;
    uint32_t m_pressTime = 0;
    int32_t  m_turningPage = -1;
    uint32_t m_pageCount = 0;
    uint32_t m_pageFront = 0, m_pageTarget = 0;
};
