// The arithmetic of the texts over agents: anchors, placement, the overlap
// pass, the floaters' sideways step, glyphs, curves, fades and bubble text.
#include "sk/ui/game/agenttext/AtCore.h"
#include "base/os/Err.h"
#include "net/const/ConstFilterChat.h"

#include <cmath>

bool AtRectsOverlap(const AtRect& a, const AtRect& b) {
    float right = a.right < b.right ? a.right : b.right;
    float left = a.left > b.left ? a.left : b.left;
    float top = a.top < b.top ? a.top : b.top;
    float bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    // Strict on both axes, so rectangles that merely touch do not overlap. The stacking relies on
    // this: a text lifted onto another's top edge has come free of it.
    return right > left && top > bottom;
}

// --- Anchors -------------------------------------------------------------------------------

MathVec3 AtAnchorWorldPoint(const MathVec3& position, float height, uint32_t flags) {
    // World z grows downward, so subtracting raises the point. With height 72, above the head is z
    // - 84 and three quarters is z - 66; the head flag wins when both are set.
    MathVec3 p = position;
    if (flags & AT_FLAG_ABOVE_HEAD)
        p.z -= height + 12.0f;
    else if (flags & AT_FLAG_THREE_QUARTERS)
        p.z -= 0.75f * height + 12.0f;
    else
        p.z += 2.0f;
    return p;
}

bool AtAnchorFromClip(const float clip[4], const float viewSize[2], MathVec2* anchor) {
    float w = clip[3];
    // A w of 0 or less lies at or behind the camera, where the division would fail or mirror the
    // point. The negated test also turns away NaN, as does the one below.
    if (!(w > 0.0f))
        return false;
    float nx = clip[0] / w, ny = clip[1] / w;
    if (!(nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f))
        return false;
    // Maps -1..1 to 0..size: nx 0.5 in a view 800 wide gives 600. y is not flipped, since view
    // coordinates grow upward too.
    anchor->x = (nx + 1.0f) * 0.5f * viewSize[0];
    anchor->y = (ny + 1.0f) * 0.5f * viewSize[1];
    return true;
}

AtRect AtPlaceRect(const MathVec2& anchor, const MathVec2& offset, float width, float height, float viewWidth) {
    float  cx = anchor.x + offset.x, cy = anchor.y + offset.y;
    AtRect r = {cx - 0.5f * width, cy - 0.5f * height, cx + 0.5f * width, cy + 0.5f * height};
    // Keeps the text one unit inside the view's sides; nothing limits it vertically. In a view 800
    // wide, a text 100 wide centred on 780 spans 730..830 and shifts by -31 to 699..799. The right
    // edge is tested first, so a text wider than the view lines up on the right.
    float  shift = 0.0f;
    if (r.right > viewWidth - 1.0f)
        shift = viewWidth - 1.0f - r.right;
    else if (r.left < 1.0f)
        shift = 1.0f - r.left;
    r.left += shift;
    r.right += shift;
    return r;
}

// --- The overlap pass ----------------------------------------------------------------------

namespace {

float CentreY(const AtAvoidNode* node) {
    return 0.5f * (node->rect.bottom + node->rect.top);
}

void Lift(AtAvoidNode* node, float by) {
    node->rect.bottom += by;
    node->rect.top += by;
    node->position.y += by;
}

}  // namespace

// Takes the node out of whichever list holds it. A node in no list is left alone, so callers need
// not know whether it was ever placed.
void AtAvoidUnlink(AtAvoidNode* node) {
    AtAvoidList* list = node->list;
    if (!list)
        return;
    (node->prev ? node->prev->next : list->head) = node->next;
    (node->next ? node->next->prev : list->tail) = node->prev;
    node->prev = node->next = nullptr;
    node->list = nullptr;
}

void AtAvoidInsertSorted(AtAvoidList* list, AtAvoidNode* node) {
    // This moves the node over from the last tick's list, if it was there. Its rectangle must
    // already be this tick's, as the centre is read from it.
    AtAvoidUnlink(node);
    float        centre = CentreY(node);
    AtAvoidNode* before = list->head;
    // Ascending by centre height. The walk stops only at a strictly higher centre, so of two equal
    // ones the node inserted first stays first and the later one is lifted.
    while (before && !(CentreY(before) > centre))
        before = before->next;
    node->next = before;
    node->prev = before ? before->prev : list->tail;
    (node->prev ? node->prev->next : list->head) = node;
    (before ? before->prev : list->tail) = node;
    node->list = list;
}

// The predecessors r may meet are those that share its columns (x does not
// change); one whose top is not above r's bottom never meets r again, since r
// only rises, and leaves the chain. The first one met in the chain is so the
// first one met by a scan of all predecessors from the nearest backwards.
void AtAvoidStack(AtAvoidList* list) {
    // The lowest text never moves. Each later one is settled against predecessors that are already
    // final, so one walk from head to tail is enough; the list is not sorted again after lifts.
    for (AtAvoidNode* r = list->head ? list->head->next : nullptr; r; r = r->next) {
        // The chain runs through nextCandidate, nearest predecessor first. It needs no allocation
        // and is rebuilt for each r, so the links mean nothing afterwards.
        AtAvoidNode* chain = nullptr;
        AtAvoidNode** tail = &chain;
        for (AtAvoidNode* other = r->prev; other; other = other->prev) {
            float right = r->rect.right < other->rect.right ? r->rect.right : other->rect.right;
            float left = r->rect.left > other->rect.left ? r->rect.left : other->rect.left;
            if (right > left) {
                *tail = other;
                tail = &other->nextCandidate;
            }
        }
        *tail = nullptr;
        AtAvoidNode** link = &chain;
        while (*link) {
            AtAvoidNode* other = *link;
            if (!(other->rect.top > r->rect.bottom)) {
                *link = other->nextCandidate;
            } else if (AtRectsOverlap(r->rect, other->rect)) {
                // Puts r's bottom on the other's top: r at 10..30 over another at 0..20 rises by
                // 10 to 20..40. The scan then restarts, because r may have risen into a candidate
                // that was still above it when passed.
                Lift(r, other->rect.top - r->rect.bottom);
                link = &chain;
            } else {
                // Reached when the candidate lies wholly above r; it stays in the chain, as a
                // later lift may bring r up to it.
                link = &other->nextCandidate;
            }
        }
    }
}

AtAvoidList* AtAvoidPass(AtAvoidLists* lists, AtAvoidNode* const* nodes, uint32_t count,
                         bool (*place)(AtAvoidNode* node, void* user), void* user) {
    // The two lists take turns. Each node moves from the last tick's list to this one or is
    // unlinked, which leaves the old list empty for the next tick. So the array must hold every
    // node that is still linked, and a node dropped from it must be unlinked first, as
    // AtTextDetach does.
    lists->current ^= 1;
    AtAvoidList* list = &lists->lists[lists->current];
    ASSERT(!list->head && "the sorted list of the last tick but one is empty");
    for (uint32_t i = 0; i < count; ++i) {
        AtAvoidNode* node = nodes[i];
        // The callback has to set the rectangle before it returns true, since the insertion sorts
        // by it.
        if (!place(node, user)) {
            AtAvoidUnlink(node);
            continue;
        }
        AtAvoidInsertSorted(list, node);
    }
    AtAvoidStack(list);
    return list;
}

// --- Rising texts and numbers --------------------------------------------------------------

float AtFloaterSideStep(const AtRect& rect, const AtRect* others, uint32_t count, bool toLeft, float gap) {
    // Works on a copy; the caller gets only the sum of the steps, negative to the left, and moves
    // the floater itself.
    AtRect   r = rect;
    float    shift = 0.0f;
    // Every step moves the floater by a positive amount one way; the cap only
    // guards against rectangles that are not numbers.
    uint32_t steps = 0, cap = 4 * count + 8;
    for (uint32_t i = 0; i < count && steps < cap; ++i) {
        if (!AtRectsOverlap(r, others[i]))
            continue;
        // To the left this makes the edges touch: 0..10 against 4..14 steps by -6 to -6..4.
        float by = r.right - others[i].left;
        by = toLeft ? -by : by;
        r.left += by;
        r.right += by;
        shift += by;
        ++steps;
        // Wraps to 0 at the loop's increment. All the others are tested again, because the step
        // may have pushed the floater into one already passed.
        i = (uint32_t)-1;
    }
    // The gap is added once, after the last step, and is not tested against the others; without an
    // overlap the result is 0.
    if (steps)
        shift += toLeft ? -gap : gap;
    return shift;
}

uint32_t AtNumberGlyphs(int32_t number, uint8_t glyphs[AT_NUMBER_GLYPHS_MAX]) {
    // Zero is a single digit without a sign.
    if (number == 0) {
        glyphs[0] = 0;
        return 1;
    }
    // Widened to 64 bits because the lowest int32_t has no positive counterpart.
    int64_t magnitude = number < 0 ? -(int64_t)number : (int64_t)number;
    // Five digits at most, so with the sign no more than six glyphs are written.
    if (magnitude > 99999)
        magnitude = 99999;
    uint32_t digits = 1;
    for (int64_t m = magnitude; m >= 10; m /= 10)
        ++digits;
    glyphs[0] = number < 0 ? AT_GLYPH_MINUS : AT_GLYPH_PLUS;
    // Filled from the last digit back to index 1, behind the sign: -120 becomes minus, 1, 2, 0 and
    // returns 4.
    for (uint32_t i = digits; i >= 1; --i) {
        glyphs[i] = (uint8_t)(magnitude % 10);
        magnitude /= 10;
    }
    return digits + 1;
}

void AtGlyphCell(uint32_t glyph, float uv[2]) {
    ASSERT(glyph < AT_FLOATER_CHARACTERS && "index < FLOATER_CHARACTERS");
    // The sheet is four cells by four, counted along the rows: glyph 6 is column 2 of row 1, at
    // {0.5, 0.25}.
    uv[0] = 0.25f * (float)(glyph % 4);
    uv[1] = 0.25f * (float)(glyph / 4);
}

uint32_t AtNumberSheet(uint32_t kind, int32_t number, bool sourceValid, uint32_t sourceAllegiance) {
    if (kind == 2)
        return 1;
    if (kind)
        return 2;
    if (number > 0)
        return 0;
    // Reached with kind 0 and a number of zero or less. An invalid source gets sheet 3 whatever
    // its allegiance.
    return sourceValid && sourceAllegiance != 3 ? 4 : 3;
}

// Holds the first value before the first key and the last value after the last key. The keys must
// be in ascending order of time.
float AtCurveEval(const AtCurve& curve, float t) {
    const AtCurveKey* k = curve.keys;
    uint32_t          n = curve.count;
    if (!n)
        return 0.0f;
    if (n == 1 || t > k[n - 1].time)
        return k[n - 1].value;
    uint32_t end = 0;
    // Stops inside the array, since a t beyond the last key has already returned above.
    while (k[end].time < t)
        ++end;
    uint32_t start = end ? end - 1 : 0;
    if (t < k[start].time || start == end)
        return k[start].value;
    float span = k[end].time - k[start].time;
    float u = span > 0.0f ? (t - k[start].time) / span : 0.0f;
    float b = k[start].value, c = k[end].value;
    // The linear form: s_height01 at 0.625, halfway between its keys, gives 42.1021 + 0.5 *
    // 107.8979, about 96.05.
    if (!curve.smooth)
        return b + u * (c - b);
    // A uniform Catmull-Rom spline through b and c, with the outer keys setting the slopes; at
    // either end of the curve the missing neighbour is the end key itself. It meets every key but
    // can swing past them: midway between the two keys of 1 in s_opacity0 it gives about 1.079.
    float a = k[start ? start - 1 : 0].value;
    float d = k[end + 1 < n ? end + 1 : end].value;
    return b + u * (u * (u * (d + 3.0f * b - a - 3.0f * c) / 2.0f + (a + 2.0f * c - (d + 5.0f * b) / 2.0f)) +
                    (c - a) / 2.0f);
}

namespace {

const AtCurveKey s_scale0[] = {{0, 0.757401f}};
const AtCurveKey s_opacity0[] = {{0, 0.001f},       {0.200865f, 0.37137f}, {0.424039f, 1},
                                 {0.837391f, 1},    {1.08088f, 0.37137f},  {1.25f, 0}};
const AtCurveKey s_height01[] = {{0, 42.1021f}, {1.25f, 150}};
const AtCurveKey s_scale1[] = {{0, 0.757401f}, {0.07879f, 1.2301f}, {0.248886f, 0.88414f}};
const AtCurveKey s_opacity12[] = {{0, 1}, {1.12f, 1}, {1.25f, 0}};
const AtCurveKey s_scale2[] = {{0, 0.432134f}, {0.218691f, 0.757401f}};
const AtCurveKey s_height2[] = {{0, 22.1021f}};

template <uint32_t N>
constexpr AtCurve Curve(const AtCurveKey (&keys)[N], bool smooth) {
    return AtCurve{keys, N, smooth};
}

// The first two profiles share the height keys. With just two keys the spline eases in and out,
// where the linear form rises evenly.
const AtProfile s_profiles[AT_FLOATER_SPLINES] = {
    {Curve(s_scale0, true), Curve(s_opacity0, true), Curve(s_height01, false)},
    {Curve(s_scale1, true), Curve(s_opacity12, true), Curve(s_height01, true)},
    {Curve(s_scale2, false), Curve(s_opacity12, false), Curve(s_height2, false)},
};

const AtPlainProfile s_plainProfiles[2] = {
    {50.0f, 40.0f, 0.05f, 0.5f},
    {50.0f, 25.0f, 0.25f, 0.75f},
};

float LastTime(const AtCurve& curve) {
    return curve.count ? curve.keys[curve.count - 1].time : 0.0f;
}

}  // namespace

const AtProfile& AtProfileGet(uint32_t profile) {
    ASSERT(profile < AT_FLOATER_SPLINES && "index < FLOATER_SPLINES");
    return s_profiles[profile];
}

float AtProfileEnd(uint32_t profile) {
    const AtProfile& p = AtProfileGet(profile);
    // The profile lasts as long as its longest curve; shorter ones hold their last value. Profile
    // 2 ends at 1.25 by its opacity, though its scale stops changing at 0.218691.
    return fmaxf(LastTime(p.scale), fmaxf(LastTime(p.opacity), LastTime(p.height)));
}

const AtPlainProfile& AtPlainProfileGet(uint32_t profile) {
    ASSERT(profile < 2 && "profile < 2");
    return s_plainProfiles[profile];
}

// p is the part of the lifetime gone by, 0 to 1. With fadeInEnd 0.25 and fadeOutStart 0.75, p
// 0.125 gives 127.5, rounded to 128, and p 0.9 gives 102. The clamp covers a p outside that range.
uint32_t AtPlainAlpha(const AtPlainProfile& profile, float p) {
    float alpha = 255.0f;
    if (p < profile.fadeInEnd)
        alpha = 255.0f * p / profile.fadeInEnd;
    else if (p > profile.fadeOutStart)
        alpha = 255.0f * (1.0f - p) / (1.0f - profile.fadeOutStart);
    alpha = fminf(fmaxf(alpha, 0.0f), 255.0f);
    return (uint32_t)lroundf(alpha);
}

float AtFloaterBaseScale(float fontScale, uint32_t floaterScalePref, bool agentValid, float distanceSquared) {
    // Undoes a font scale above 1 but does not enlarge for one below it; zero or less counts as 1.
    float font = fontScale > 0.0f ? fminf(1.0f / fontScale, 1.0f) : 1.0f;
    float scale = font * ((float)floaterScalePref / 100.0f * 0.8f + 0.7f);
    // Nearer agents get larger texts. Font scale 1 and preference 100 give 1.5; at a squared
    // distance of 3000000 the factor is 0.8, so 1.2. The floor of 0.5 keeps distant ones from
    // shrinking further or turning negative.
    if (agentValid)
        scale *= 1.1f - distanceSquared / 3000000.0f * 0.3f;
    return fmaxf(scale, 0.5f);
}

// --- Name plates and bubbles ---------------------------------------------------------------

float AtPlateOpacity(float distanceSquared) {
    // Opaque up to a distance of 1000, then fading to 0.55 at 3000 and beyond. It is linear in the
    // squared distance: at 2000, f is 0.375 and the opacity about 0.83.
    float f = (distanceSquared - 1000000.0f) / 8000000.0f;
    f = fminf(fmaxf(f, 0.0f), 1.0f);
    return 1.0f - 0.45f * f;
}

// Works in place: the write index never passes the read index. "[abc;def]" becomes "[abc]", while
// a bracket that does not fit the form is copied as it stands.
uint32_t AtBubbleClean(wchar_t* text, uint32_t length) {
    uint32_t out = 0;
    for (uint32_t i = 0; i < length;) {
        // "[first;second]" with both parts non-empty keeps "[first]".
        if (text[i] == L'[') {
            uint32_t semi = i + 1;
            while (semi < length && text[semi] != L';' && text[semi] != L']' && text[semi] != L'[')
                ++semi;
            uint32_t close = semi + 1;
            while (close < length && text[close] != L']' && text[close] != L'[')
                ++close;
            if (semi < length && text[semi] == L';' && semi > i + 1 && close < length && text[close] == L']' &&
                close > semi + 1) {
                for (uint32_t j = i; j < semi; ++j)
                    text[out++] = text[j];
                text[out++] = L']';
                i = close + 1;
                continue;
            }
        }
        text[out++] = text[i++];
    }
    // A second pass over the result, so a "<p>" inside the kept part of a link goes too.
    uint32_t cleaned = 0;
    for (uint32_t i = 0; i < out;) {
        if (i + 2 < out && text[i] == L'<' && text[i + 1] == L'p' && text[i + 2] == L'>') {
            i += 3;
            continue;
        }
        text[cleaned++] = text[i++];
    }
    ASSERT(cleaned <= length && "the cleaned text is not longer");
    // Text of unchanged length gets no terminator here; AtBubbleText has already set it.
    if (cleaned < length)
        text[cleaned] = 0;
    return cleaned;
}

uint32_t AtBubbleShorten(wchar_t* text, uint32_t length) {
    if (length <= 31)
        return length;
    // Keeps 28 characters and three dots, so 40 become 31. Exactly 31 stay whole.
    text[28] = text[29] = text[30] = L'.';
    text[31] = 0;
    return 31;
}

// The buffer needs length + 1 places. Cleaning comes before the filter, which then sees the words
// without link markup, and shortening comes last, so the filter sees the whole text. The length
// from the cleaning is used after the filter as well, which relies on the filter keeping it.
uint32_t AtBubbleText(wchar_t* text, uint32_t length, uint32_t filterLevel, bool shorten) {
    text[length] = 0;
    length = AtBubbleClean(text, length);
    ChatFilterApply(text, filterLevel);
    return shorten ? AtBubbleShorten(text, length) : length;
}

float AtBubblePointerLeft(float anchorX, float width) {
    // Centres the 8-unit pointer on the anchor and keeps it 4 units from either side: at width
    // 100, anchor 50 gives 46, anchor 98 gives 88 and anchor 0 gives 4. The lower limit comes last
    // and wins in a bubble narrower than 16.
    float x = fminf(fmaxf(anchorX, 0.0f), width) - 4.0f;
    x = fminf(x, width - 12.0f);
    return fmaxf(x, 4.0f);
}
