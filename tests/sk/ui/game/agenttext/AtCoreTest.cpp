// The arithmetic of the texts over agents: plates over agents standing
// together stack on a fake projection, texts stay inside the view and hide
// behind the camera, the glyphs of rising numbers, the profiles' curves, the
// floaters' sideways step, the fades and the cleaning of bubble text.
#include "sk/ui/game/agenttext/AtCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A camera looking down +y at the origin: the view is 800 x 600 units and
// world x, -z map onto it at 1/400 of a unit per unit; points behind the
// camera (y < 0) get w < 0.
const float s_view[2] = {800.0f, 600.0f};
void FakeProject(const MathVec3& p, float clip[4]) {
    clip[0] = p.x / 400.0f;
    clip[1] = -p.z / 300.0f;
    clip[2] = 0.0f;
    clip[3] = p.y < 0.0f ? -1.0f : 1.0f;
}

struct Plate {
    AtAvoidNode node = {};
    MathVec3    agent;
    float       width, height;
};

bool PlacePlate(AtAvoidNode* node, void*) {
    Plate*   plate = (Plate*)node;
    float    clip[4];
    MathVec2 anchor;
    FakeProject(AtAnchorWorldPoint(plate->agent, 100.0f, AT_FLAG_ABOVE_HEAD), clip);
    if (!AtAnchorFromClip(clip, s_view, &anchor))
        return false;
    node->rect = AtPlaceRect(anchor, MathVec2{0, 0}, plate->width, plate->height, s_view[0]);
    node->position = MathVec2{node->rect.left, node->rect.bottom};
    return true;
}

std::vector<AtRect> RunPass(std::vector<Plate>& plates, AtAvoidLists* lists) {
    std::vector<AtAvoidNode*> nodes;
    for (Plate& p : plates)
        nodes.push_back(&p.node);
    AtAvoidList*        list = AtAvoidPass(lists, nodes.data(), (uint32_t)nodes.size(), PlacePlate, nullptr);
    std::vector<AtRect> out;
    for (AtAvoidNode* n = list->head; n; n = n->next)
        out.push_back(n->rect);
    return out;
}

TEST(AtAvoid, PlatesOverAgentsStandingTogetherStackUpward) {
    // Two plates 60 x 20 whose agents stand 4 units apart in height: the
    // higher-centred one is lifted onto the other's top; a third that overlaps
    // both ends above both.
    std::vector<Plate> plates(3);
    plates[0].agent = MathVec3{0, 10, -8};    // anchor y 300 + 112/300*300 ...
    plates[1].agent = MathVec3{10, 10, 0};
    plates[2].agent = MathVec3{-20, 10, -4};
    for (Plate& p : plates)
        p.width = 60, p.height = 20;
    AtAvoidLists lists = {};
    std::vector<Plate> two(plates.begin(), plates.begin() + 2);
    std::vector<AtRect> r = RunPass(two, &lists);
    ASSERT_EQ(2u, r.size());
    EXPECT_FLOAT_EQ(r[0].top, r[1].bottom);
    EXPECT_FLOAT_EQ(two[1].node.rect.top + 0.0f, r[0].top);   // agent 1 stands lower: its plate stays
    EXPECT_FLOAT_EQ(two[0].node.position.y, two[0].node.rect.bottom);

    AtAvoidLists lists3 = {};
    r = RunPass(plates, &lists3);
    ASSERT_EQ(3u, r.size());
    EXPECT_FLOAT_EQ(r[0].top, r[1].bottom);
    EXPECT_FLOAT_EQ(r[1].top, r[2].bottom);
    EXPECT_FLOAT_EQ(plates[0].node.rect.bottom, r[2].bottom);   // the highest agent ends on top

    // Every tick starts again from the anchors, in the other list.
    r = RunPass(plates, &lists3);
    EXPECT_EQ(3u, r.size());
    EXPECT_EQ(nullptr, lists3.lists[lists3.current ^ 1].head);
    EXPECT_FLOAT_EQ(r[1].top, r[2].bottom);
}

TEST(AtAvoid, ApartPlatesStayAndEqualCentresKeepArrivalOrder) {
    std::vector<Plate> plates(3);
    plates[0].agent = MathVec3{-300, 10, 0};
    plates[1].agent = MathVec3{300, 10, 0};
    plates[2].agent = MathVec3{300, 10, 0};
    for (Plate& p : plates)
        p.width = 40, p.height = 10;
    AtAvoidLists lists = {};
    RunPass(plates, &lists);
    EXPECT_FLOAT_EQ(plates[0].node.rect.bottom, plates[1].node.rect.bottom);
    EXPECT_FLOAT_EQ(plates[1].node.rect.top, plates[2].node.rect.bottom);   // the later one is lifted
}

TEST(AtAvoid, TextsStayInsideTheViewAndHideBehindTheCamera) {
    struct Case {
        float x;
        float left, right;
    } cases[] = {
        {-399.0f, 1.0f, 61.0f},     // at the left border
        {399.0f, 739.0f, 799.0f},   // at the right border
        {0.0f, 370.0f, 430.0f},
    };
    for (const Case& c : cases) {
        AtRect r = AtPlaceRect(MathVec2{(c.x / 400.0f + 1.0f) * 400.0f, 300.0f}, MathVec2{0, 0}, 60, 20, 800);
        EXPECT_FLOAT_EQ(c.left, r.left) << c.x;
        EXPECT_FLOAT_EQ(c.right, r.right) << c.x;
    }
    std::vector<Plate> plates(2);
    plates[0].agent = MathVec3{0, -10, 0};   // behind the camera
    plates[1].agent = MathVec3{900, 10, 0};  // off the side
    for (Plate& p : plates)
        p.width = 40, p.height = 10;
    AtAvoidLists lists = {};
    EXPECT_TRUE(RunPass(plates, &lists).empty());
    plates[0].agent.y = 10;   // walks back in front
    EXPECT_EQ(1u, RunPass(plates, &lists).size());
    EXPECT_EQ(&lists.lists[lists.current], plates[0].node.list);
}

TEST(AtAnchor, HeightsOfTheThreeAnchors) {
    MathVec3 p = {1, 2, 50};
    EXPECT_FLOAT_EQ(50 - 112, AtAnchorWorldPoint(p, 100, AT_FLAG_ABOVE_HEAD).z);
    EXPECT_FLOAT_EQ(50 - 87, AtAnchorWorldPoint(p, 100, AT_FLAG_THREE_QUARTERS).z);
    EXPECT_FLOAT_EQ(52, AtAnchorWorldPoint(p, 100, 0).z);
}

std::string Glyphs(int32_t number) {
    uint8_t     g[AT_NUMBER_GLYPHS_MAX];
    uint32_t    n = AtNumberGlyphs(number, g);
    std::string s;
    for (uint32_t i = 0; i < n; ++i)
        s += g[i] == AT_GLYPH_MINUS ? '-' : g[i] == AT_GLYPH_PLUS ? '+' : (char)('0' + g[i]);
    return s;
}

TEST(AtNumber, GlyphsOfRisingNumbers) {
    const struct {
        int32_t     number;
        const char* glyphs;
    } cases[] = {
        {0, "0"},          {-5, "-5"},          {5, "+5"},           {10, "+10"},
        {99999, "+99999"}, {100000, "+99999"},  {123456, "+99999"},  {-123456, "-99999"},
        {INT32_MIN, "-99999"}, {INT32_MAX, "+99999"}, {-1000, "-1000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.glyphs, Glyphs(c.number)) << c.number;
    float uv[2];
    AtGlyphCell(AT_GLYPH_PLUS, uv);
    EXPECT_FLOAT_EQ(0.75f, uv[0]);
    EXPECT_FLOAT_EQ(0.5f, uv[1]);
}

TEST(AtNumber, DigitSheets) {
    EXPECT_EQ(0u, AtNumberSheet(0, 5, false, 0));
    EXPECT_EQ(1u, AtNumberSheet(2, -5, true, 1));
    EXPECT_EQ(2u, AtNumberSheet(1, 5, true, 1));
    EXPECT_EQ(3u, AtNumberSheet(0, -5, true, 3));
    EXPECT_EQ(3u, AtNumberSheet(0, 0, false, 1));
    EXPECT_EQ(4u, AtNumberSheet(0, -5, true, 1));
}

TEST(AtCurve, ProfilesFollowTheirKeys) {
    const AtProfile& up = AtProfileGet(0);
    const AtProfile& down = AtProfileGet(1);
    const AtProfile& text = AtProfileGet(2);
    // A positive number fades in over its first 0.42 s.
    EXPECT_NEAR(0.001f, AtCurveEval(up.opacity, 0.0f), 1e-6f);
    EXPECT_LT(AtCurveEval(up.opacity, 0.1f), 0.37137f);
    EXPECT_NEAR(0.37137f, AtCurveEval(up.opacity, 0.200865f), 1e-5f);
    EXPECT_NEAR(1.0f, AtCurveEval(up.opacity, 0.424039f), 1e-5f);
    EXPECT_NEAR(0.757401f, AtCurveEval(up.scale, 0.9f), 1e-6f);
    // A negative one pops to 1.23 within 0.08 s and stays opaque to 1.12 s.
    EXPECT_NEAR(1.2301f, AtCurveEval(down.scale, 0.07879f), 1e-5f);
    EXPECT_GT(AtCurveEval(down.scale, 0.04f), 0.757401f);
    EXPECT_GE(AtCurveEval(down.opacity, 0.6f), 0.99999f);   // the spline bulges; the update clamps to 1
    EXPECT_NEAR(1.0f, AtCurveEval(down.opacity, 1.12f), 1e-5f);
    EXPECT_NEAR(0.0f, AtCurveEval(down.opacity, 1.25f), 1e-5f);
    // Linear height of numbers, and the drawn text's single key.
    EXPECT_NEAR(42.1021f + 0.5f * (150 - 42.1021f), AtCurveEval(up.height, 0.625f), 1e-3f);
    EXPECT_NEAR(22.1021f, AtCurveEval(text.height, 0.3f), 1e-5f);
    EXPECT_NEAR(0.432134f + 0.5f * (0.757401f - 0.432134f), AtCurveEval(text.scale, 0.2186910f / 2), 1e-5f);
    // Past the last key: the last value; no keys: 0.
    EXPECT_NEAR(0.88414f, AtCurveEval(down.scale, 5.0f), 1e-6f);
    EXPECT_EQ(0.0f, AtCurveEval(AtCurve{nullptr, 0, true}, 1.0f));
    for (uint32_t p = 0; p < AT_FLOATER_SPLINES; ++p)
        EXPECT_FLOAT_EQ(1.25f, AtProfileEnd(p)) << p;
}

TEST(AtFloater, NumbersStepSidewaysAlternatingSides) {
    // Two of equal width stand side by side 10 apart; a third goes to the
    // other side of the first.
    AtRect first = {0, 0, 30, 20};
    float  second = AtFloaterSideStep(first, &first, 1, true, 10);
    EXPECT_FLOAT_EQ(-40.0f, second);
    AtRect shown[2] = {first, {first.left + second, 0, first.right + second, 20}};
    EXPECT_FLOAT_EQ(40.0f, AtFloaterSideStep(first, shown, 2, false, 10));
    EXPECT_FLOAT_EQ(0.0f, AtFloaterSideStep(AtRect{100, 0, 130, 20}, shown, 2, false, 10));
    // Plain texts use the gap 4.
    EXPECT_FLOAT_EQ(-34.0f, AtFloaterSideStep(first, &first, 1, true, 4));
}

TEST(AtFloater, BaseScaleAndPlainFades) {
    EXPECT_FLOAT_EQ(0.7f, AtFloaterBaseScale(1.0f, 0, false, 0));
    EXPECT_FLOAT_EQ(0.7f, AtFloaterBaseScale(0.5f, 0, false, 0));   // never above 1 / font scale = 1
    EXPECT_FLOAT_EQ(0.5f, AtFloaterBaseScale(2.0f, 0, false, 0));   // 0.35 lifted to 0.5
    EXPECT_FLOAT_EQ(1.5f * 1.1f, AtFloaterBaseScale(1.0f, 100, true, 0));
    EXPECT_FLOAT_EQ(0.5f, AtFloaterBaseScale(1.0f, 0, true, 9.0e6f));
    const AtPlainProfile& fast = AtPlainProfileGet(0);
    const AtPlainProfile& slow = AtPlainProfileGet(1);
    EXPECT_EQ(128u, AtPlainAlpha(slow, 0.125f));
    EXPECT_EQ(255u, AtPlainAlpha(slow, 0.5f));
    EXPECT_EQ(128u, AtPlainAlpha(slow, 0.875f));
    EXPECT_EQ(255u, AtPlainAlpha(fast, 0.05f));
    EXPECT_EQ(0u, AtPlainAlpha(fast, 1.0f));
}

TEST(AtPlate, OpacityFadesWithDistance) {
    EXPECT_FLOAT_EQ(1.0f, AtPlateOpacity(0));
    EXPECT_FLOAT_EQ(1.0f, AtPlateOpacity(1000.0f * 1000.0f));
    EXPECT_FLOAT_EQ(1.0f - 0.45f * 0.375f, AtPlateOpacity(2000.0f * 2000.0f));
    EXPECT_FLOAT_EQ(0.55f, AtPlateOpacity(3000.0f * 3000.0f));
    EXPECT_FLOAT_EQ(0.55f, AtPlateOpacity(1e12f));
}

std::wstring Clean(std::wstring text, bool shorten = false) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 4, 0);
    uint32_t n = AtBubbleClean(buffer.data(), (uint32_t)text.size());
    if (shorten)
        n = AtBubbleShorten(buffer.data(), n);
    return std::wstring(buffer.data(), n);
}

TEST(AtBubble, TextIsCleanedOfLinksAndParagraphs) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"see [Kestrel;4711]<p>now", L"see [Kestrel]now"},
        {L"a<p>b<p>", L"ab"},
        {L"[;x] [x;] [x] [a;b", L"[;x] [x;] [x] [a;b"},
        {L"[a;b][c;d]", L"[a][c]"},
        {L"<<p>p>", L"<p>"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Clean(c.in)) << std::string(c.in, c.in + wcslen(c.in));
    std::wstring forty(40, L'x');
    EXPECT_EQ(std::wstring(28, L'x') + L"...", Clean(forty, true));
    EXPECT_EQ(std::wstring(31, L'x'), Clean(std::wstring(31, L'x'), true));
}

TEST(AtBubble, ShownTextIsCleanedThenFilteredThenShortened) {
    const struct {
        const wchar_t* in;
        uint32_t       level;
        bool           shorten;
        const wchar_t* out;
    } cases[] = {
        {L"you idiot<p>", 0, false, L"you idiot"},
        {L"you idiot<p>", 1, false, L"you -----"},
        // The link's second part goes before the length is counted.
        {L"[Kestrel;123456789012345678901234567890] waves", 0, true, L"[Kestrel] waves"},
        {L"an idiot in a very long line of text here", 1, true, L"an ----- in a very long line..."},
    };
    for (const auto& c : cases) {
        std::vector<wchar_t> buffer(c.in, c.in + wcslen(c.in));
        buffer.resize(buffer.size() + 32, 0);
        uint32_t n = AtBubbleText(buffer.data(), (uint32_t)wcslen(c.in), c.level, c.shorten);
        EXPECT_EQ(c.out, std::wstring(buffer.data(), n)) << std::string(c.in, c.in + wcslen(c.in));
    }
}

TEST(AtBubble, PointerStaysInsideTheBubble) {
    EXPECT_FLOAT_EQ(4.0f, AtBubblePointerLeft(-50.0f, 100.0f));   // speaker at the left edge
    EXPECT_FLOAT_EQ(46.0f, AtBubblePointerLeft(50.0f, 100.0f));
    EXPECT_FLOAT_EQ(88.0f, AtBubblePointerLeft(500.0f, 100.0f));
}

}  // namespace
