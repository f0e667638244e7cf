// The arithmetic of the texts over agents, apart from their frames: where an
// anchor lands on the view, the rectangle a text takes there, the per-tick
// overlap pass that stacks name plates, markers and bubbles upward, the
// sideways step of rising texts, the glyphs of rising numbers and the
// key-framed curves they follow, the fades, and the cleaning of a speech
// bubble's text. Nothing here allocates or touches a frame; the frames of
// AgentText.h call it. Game thread.
//
// Coordinates are the game view's: origin bottom-left, y upward; world
// positions are the agent view's (z grows downward, so "up" subtracts).
#pragma once
#include "base/rtl/Math.h"

#include <cstdint>

// Flags of an agent text record.
enum : uint32_t {
    AT_FLAG_BACKGROUND = 0x1,
    AT_FLAG_DARK       = 0x2,
    AT_FLAG_HIDDEN     = 0x4,
    AT_FLAG_SHORTEN    = 0x8,
    AT_FLAG_MOUSE      = 0x10,
    AT_FLAG_ABOVE_HEAD = 0x20,
    AT_FLAG_THREE_QUARTERS = 0x40,
    AT_FLAG_DEAD_OR_TIMED  = 0x80,   // a dead agent (plates), a given display time (bubbles)
};

// {left, bottom, right, top}.
struct AtRect {
    float left, bottom, right, top;
};

// Overlap on both axes; touching edges do not overlap.
bool AtRectsOverlap(const AtRect& a, const AtRect& b);

// --- Anchors -------------------------------------------------------------------------------

// The world point a text hangs from: raised by height + 12 above the head,
// by 0.75 x height + 12 at three quarters, else lowered by 2.
MathVec3 AtAnchorWorldPoint(const MathVec3& position, float height, uint32_t flags);
// The anchor in the view from a clip-space point {x, y, z, w}: false (the
// text hides) when w < 0 or the normalised x or y lies outside -1..1.
bool AtAnchorFromClip(const float clip[4], const float viewSize[2], MathVec2* anchor);

// The rectangle of size centred on anchor + offset, kept inside the view
// horizontally (1 unit from either edge; the right edge wins when the text
// is wider than the view).
AtRect AtPlaceRect(const MathVec2& anchor, const MathVec2& offset, float width, float height, float viewWidth);

// --- The overlap pass ----------------------------------------------------------------------

// One avoider in the sorted list of a tick: links, its rectangle and its
// position (the frame's lower-left corner), both lifted by the pass.
struct AtAvoidNode {
    AtAvoidNode* prev;
    AtAvoidNode* next;
    struct AtAvoidList* list;   // the list it is linked into, or null
    AtRect       rect;
    MathVec2     position;
    void*        owner;     // the caller's record of the node
    AtAvoidNode* nextCandidate;   // the stacking's own chain
};
struct AtAvoidList {
    AtAvoidNode* head;
    AtAvoidNode* tail;
};

// Links the node (out of any list it is in) before the first node whose
// vertical centre is greater than its own: equal centres keep arrival order.
void AtAvoidInsertSorted(AtAvoidList* list, AtAvoidNode* node);
void AtAvoidUnlink(AtAvoidNode* node);
// Walks the list from the lowest centre: every node that overlaps one before
// it (checked from the nearest backwards) is lifted onto that one's top and
// checked again from its nearest predecessor.
void AtAvoidStack(AtAvoidList* list);

// Two sorted lists, swapped every tick: the pass takes the nodes out of last
// tick's list into this tick's.
struct AtAvoidLists {
    AtAvoidList lists[2];
    uint32_t    current;
};
// One tick over count nodes: place(node, user) sets the node's rectangle and
// position from its anchor and returns false for a hidden text, which is
// left out of every list; the rest are sorted and stacked. Returns the list
// of this tick (lowest first).
AtAvoidList* AtAvoidPass(AtAvoidLists* lists, AtAvoidNode* const* nodes, uint32_t count,
                         bool (*place)(AtAvoidNode* node, void* user), void* user);

// --- Rising texts and numbers --------------------------------------------------------------

// The horizontal shift (negative to the left) that steps a new floater past
// the ones already shown: each overlapping one moves it by (its right - the
// other's left) toward the side, the scan restarting, then once more by the
// gap when any shift was made.
float AtFloaterSideStep(const AtRect& rect, const AtRect* others, uint32_t count, bool toLeft, float gap);

enum : uint32_t {
    AT_FLOATER_CHARACTERS = 12,   // digits 0..9, 10 '-', 11 '+'
    AT_GLYPH_MINUS        = 10,
    AT_GLYPH_PLUS         = 11,
    AT_NUMBER_GLYPHS_MAX  = 6,
    AT_FLOATER_SPLINES    = 3,
    AT_DIGIT_SHEETS       = 5,
};
// The glyphs of a rising number, sign first: 0 is the single glyph 0; any
// other number its sign and at most five digits. A number of 100000 or more
// (either sign) shows 99999 rather than losing its leading digits. Returns
// the count.
uint32_t AtNumberGlyphs(int32_t number, uint8_t glyphs[AT_NUMBER_GLYPHS_MAX]);
// The texture cell of a glyph in its 4 x 4 digit sheet: {u, v} of the cell's
// corner, cells 0.25 wide.
void     AtGlyphCell(uint32_t glyph, float uv[2]);
// The digit sheet: 0 kind 0 and number > 0, 1 kind 2, 2 any other non-zero
// kind, 3 kind 0 with number <= 0 from a hostile (allegiance 3), unknown or
// invalid source, 4 from a valid source that is not hostile.
uint32_t AtNumberSheet(uint32_t kind, int32_t number, bool sourceValid, uint32_t sourceAllegiance);

// A key-framed curve: keys in time order; smooth runs Catmull-Rom through
// them (end keys repeated), else the segments are linear.
struct AtCurveKey {
    float time, value;
};
struct AtCurve {
    const AtCurveKey* keys;
    uint32_t          count;
    bool              smooth;
};
float AtCurveEval(const AtCurve& curve, float t);

// The three animation profiles of drawn floaters: 0 numbers above 0, 1
// numbers at or below 0, 2 drawn texts.
struct AtProfile {
    AtCurve scale, opacity, height;
};
const AtProfile& AtProfileGet(uint32_t profile);
// The largest last key time of the profile's curves.
float            AtProfileEnd(uint32_t profile);

// Plain rising texts: profile 0 (fast) or 1, rise height 50.
struct AtPlainProfile {
    float rise, speed, fadeInEnd, fadeOutStart;
};
const AtPlainProfile& AtPlainProfileGet(uint32_t profile);
// The alpha (0..255) at progress p (0..1) of the rise.
uint32_t AtPlainAlpha(const AtPlainProfile& profile, float p);

// The base scale of a drawn floater: min(1 / font scale, 1) x (pref / 100 x
// 0.8 + 0.7), times (1.1 - d2 / 3,000,000 x 0.3) when the agent is known,
// and never below 0.5.
float AtFloaterBaseScale(float fontScale, uint32_t floaterScalePref, bool agentValid, float distanceSquared);

// --- Name plates and bubbles ---------------------------------------------------------------

// A plate's opacity at the squared camera distance: 1 up to 1000 units,
// 0.55 from 3000 on.
float AtPlateOpacity(float distanceSquared);

// Cleans a bubble's text in place: a bracketed link "[first;second]" keeps
// "[first]", then every "<p>" goes. Returns the new length (never longer).
uint32_t AtBubbleClean(wchar_t* text, uint32_t length);
// Shortens in place: more than 31 characters become the first 28 and "...".
// The buffer holds at least 32 characters when it is shortened. Returns the
// new length.
uint32_t AtBubbleShorten(wchar_t* text, uint32_t length);
// A bubble's shown text from its decoded text in place: cleaned, masked by
// the chat filter at the level, then shortened when asked. The buffer holds
// the text, its terminator and at least 32 characters in all. Returns the
// new length.
uint32_t AtBubbleText(wchar_t* text, uint32_t length, uint32_t filterLevel, bool shorten);
// The left edge of the bubble's pointer for an anchor at x from the bubble's
// left edge: clamped into the bubble, moved 4 left, kept 4..width - 12.
float    AtBubblePointerLeft(float anchorX, float width);
