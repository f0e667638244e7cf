// The look every book shares: the art set of the open presentation (loaded
// when a book part is made, released with the "Book" window), the page
// corner, the close and contents buttons and the small state buttons of the
// page lists. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum BkArtFile : uint32_t {
    BK_ART_CIPHER_PAPER,    // 256 x 512, cipher
    BK_ART_CIPHER_ROLLER,   // 128 x 512, cipher
    BK_ART_CIPHER_SLOT,     // 64 x 64, cipher
    BK_ART_LEFT_PICTURE,    // 256 x 512, bound: left paper of a page with a picture
    BK_ART_LEFT_BARE,       // 256 x 512, bound: left paper without picture
    BK_ART_EMPTY_PAGE,      // 128 x 128, bound: picture of a missing page
    BK_ART_RIGHT,           // 256 x 512, bound and cipher: right paper
    BK_ART_NOTE,            // 512 x 512, note paper
    BK_ART_CURL_A,          // 128 x 512, bound: curl strips
    BK_ART_CURL_B,
    BK_ART_CORNER,          // 64 x 64, bound: the page corner
    BK_ART_FILES
};

// Replaces the art set by the arts of a presentation (ITEM_BOOK_TYPE_*; the
// collection has none, so its set is empty).
void         BkArtLoad(uint32_t bookType);
// Closes the set (the window goes).
void         BkArtRelease();
bool         BkArtIsLoaded(uint32_t art);
FrameArtDims BkArtGetSize(uint32_t art);
// A quad of a loaded art over rect showing the part scale of its texture
// (1, 1: all of it); mirrored swaps left and right. Nothing for an art
// that is not loaded.
void         BkArtDraw(uint32_t frame, uint32_t art, const FrameRect& rect, float scaleX, float scaleY, uint32_t layer,
                       bool mirrored = false);
// The page corner in a page's top corner: at the right edge, or mirrored at
// the left edge.
void         BkArtDrawCorner(uint32_t frame, bool mirrored, const FrameRect& rect);

// The book's buttons (64 x 36): BK_BUTTON_STYLE_CLOSE draws the close
// button, any other the contents button; cell 2 disabled or pushed, 1 under
// the mouse, else 0.
constexpr uint32_t BK_BUTTON_STYLE_CLOSE = 0x800000, BK_BUTTON_STYLE_TOC = 0x1000000;
uint32_t BkButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkButtonCell(bool enabled, bool pushed, bool mouseOver);

// A state button of a page list (22 x 22): class messages set its state
// (BK_STATE_FOLLOW: follow the mouse) and kind (BK_STATE_KIND_NONE draws
// nothing); the cell is state + 3 * kind, none above 14.
constexpr uint32_t BK_STATE_MSG_SET_STATE = 81, BK_STATE_MSG_SET_KIND = 82;
constexpr uint32_t BK_STATE_FOLLOW = 3;
constexpr uint32_t BK_STATE_KIND_CIPHER_ADD = 2, BK_STATE_KIND_PRESENT = 3, BK_STATE_KIND_ADD = 4,
                   BK_STATE_KIND_NONE = 5;
uint32_t BkStateButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
// The cell a state button draws; -1 for none.
int32_t  BkStateButtonCell(uint32_t state, uint32_t kind, bool enabled, bool pushed, bool mouseOver);

// The book's scroll bar (16 thick, 16-long buttons): its buttons from a
// four-cell list (the pressed one lit), the thumb art and the track as a
// nine-grid; and the view every book page scrolls with, which hands out
// that bar.
uint32_t BkScrollBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkViewProc(const FrameMsgHdr* hdr, void* param, void* result);

// The book's texts, each taking its text style when made: the body text
// (13), the heading (14) and the small text (12) on the one-line text; the
// marked-up text (12), which lets the mouse through.
constexpr int32_t BK_TEXT_STYLE = 13, BK_HEADING_STYLE = 14, BK_SMALL_STYLE = 12, BK_MARKUP_STYLE = 12;
uint32_t BkTextProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkHeadingProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkSmallTextProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkMarkupProc(const FrameMsgHdr* hdr, void* param, void* result);
