// The skill image and its effects on the graphics stand-in: frame cells and
// colours of the development skills, the overlay and requirement rules, the
// charge flash, duration bar and capture timing on a stepped clock, the
// recharge sweep's geometry, what the image's children are, and the icon
// cache's references.
#include "../UiCharFakes.h"
#include "../UiCtlSkinSupport.h"
#include "../UiSkillImageGrFakes.h"

#include "base/rtl/Handle.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/ui/controls/GmClock.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmCtlSkillImageEffect.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiIcon.h"
#include "engine/gr/grdyn/GrDyn.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

// TYPE turns on the per-type frame cells and colours, and WARN turns on judging against the target
// and the held weapon. Tests combine them with | when an image needs both.
constexpr uint32_t TYPE = GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME,
                   WARN = GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS;
// Turns a child code into its mask bit. The code must stay below 32, since a wider shift of a
// 32-bit value is undefined.
uint32_t Bit(uint32_t code) { return 1u << code; }

class GmCtlSkillImageTest : public UiTest {
protected:
    // Takes a reference on the class's icon cache before a test creates its first image.
    void SetUp() override {
        UiTest::SetUp();
        Controls::SkillImage::AddCacheRef();
    }
    // Most tests leave their images alive, and an image holds an icon reference, so the base
    // teardown runs first and the cache reference goes last, the reverse of SetUp.
    void TearDown() override {
        UiTest::TearDown();
        Controls::SkillImage::ReleaseCacheRef();
    }
    // Creates a 56 by 56 image with no parent and gives it its skill by message, the way a later
    // change of skill arrives too.
    uint32_t Image(uint32_t styles, uint32_t skill) {
        uint32_t image = FrameCreate(0, styles, 4, GmCtlSkillImageProc, nullptr, nullptr);
        FrameSetRect(image, {0, 0}, {56, 56});
        // The skill id travels as the pointer's own value, so skill 0 arrives as a null pointer.
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
        return image;
    }
    // Returns a mask of the children that exist, bit n for child code n. A hidden child still
    // counts, so visibility has to be asked with FrameIsShown.
    static uint32_t Children(uint32_t image) {
        uint32_t bits = 0;
        for (uint32_t code = 0; code < GM_CTL_SKILL_IMAGE_CHILDREN; ++code)
            if (FrameGetChild(image, code))
                bits |= Bit(code);
        return bits;
    }
};

// The agent view and the character client as the requirement rule asks
// them: the controlled agent, the target and its looks, the weapon item.
struct Judged {
    // This is shared by all tests of the program, so a test that changes it resets it at its start
    // and its end. Any nonzero weapon means that the weapon slot is filled.
    uint32_t target = 0, allegiance = 0, charCode = 0, status = 0, weapon = 0;
} s_judged;

}  // namespace

uint32_t GmItemGetAgentInventory(uint32_t agent) { return agent ? 1000 + agent : 0; }
uint32_t AvGetTargetAgent() { return s_judged.target; }
// The agent argument is ignored here and in the next two, so the answers fit whichever agent is
// asked about.
uint32_t AvGetAllegiance(uint32_t) { return s_judged.allegiance; }
uint32_t AvGetCharCode(uint32_t) { return s_judged.charCode; }
uint32_t AvGetCharStatus(uint32_t) { return s_judged.status; }
// The weapon slot holds item 77 of the set item type.
uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot) {
    // Slot 0 is the weapon slot. Another slot, a zero inventory or an unset s_judged.weapon gives
    // item 0.
    return inventory && !slot && s_judged.weapon ? 77 : 0;
}

TEST(GmCtlSkillImageRules, FrameCellsAndColoursOfTheDevelopmentSkills) {
    // cell and color are expected with the TYPE style, plainCell without it. Skills 1 and 45 share
    // a colour but take cells 0 and 1: the second group uses the odd cell next to the first
    // group's even one, and its plain cell is 9 instead of 8.
    struct {
        uint32_t skill, cell, plainCell, color;
    } cases[] = {
        {0, 8, 8, 0xFFFFFFFF},  {1, 0, 8, 0xFFDFB13E},  {2, 2, 8, 0xFFA8D438},   {3, 4, 8, 0xFFE93DB5},
        {4, 6, 8, 0xFF4E9C49},  {6, 6, 8, 0xFF4E9C49},  {10, 10, 8, 0xFFBE9F49}, {45, 1, 9, 0xFFDFB13E},
        {46, 3, 9, 0xFFA8D438}, {47, 5, 9, 0xFFE93DB5}, {48, 7, 9, 0xFF4E9C49},  {54, 11, 9, 0xFFBE9F49},
    };
    // Both columns go into the set, because cell 9 turns up only as a plain cell. The typed column
    // alone would reach 11 cells.
    std::set<uint32_t> cells;
    for (const auto& c : cases) {
        EXPECT_EQ(c.cell, GmCtlSkillImageFrameCell(c.skill, TYPE)) << c.skill;
        EXPECT_EQ(c.plainCell, GmCtlSkillImageFrameCell(c.skill, 0)) << c.skill;
        EXPECT_EQ(c.color, GmCtlSkillImageTypeColor(c.skill, TYPE)) << c.skill;
        cells.insert(c.cell);
        cells.insert(c.plainCell);
    }
    EXPECT_EQ(12u, cells.size()) << "every cell of the atlas is reached";
    // Without the style the colour is one grey, even for skill 1, which has a colour of its own
    // above.
    EXPECT_EQ(0xFFC3C1BBu, GmCtlSkillImageTypeColor(1, 0));
}

TEST(GmCtlSkillImageRules, TheVeilHidesClockAnimationAndChargeAndIdleNeedsNothingShown) {
    const uint32_t veil = Bit(GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED), clock = Bit(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE),
                   animated = Bit(GM_CTL_SKILL_IMAGE_CHILD_ANIMATED), charge = Bit(GM_CTL_SKILL_IMAGE_CHILD_CHARGE);
    // children holds the bits of the overlays that exist, shown those that may be visible. The
    // veil beats everything, the clock beats the animation, and the animation hides the charge
    // unless the clock is there. Idle needs an empty shown mask, no failed requirement and the
    // wish for it; the second row fails on the requirement alone.
    struct {
        uint32_t children;
        bool     failed, idleWanted;
        uint32_t shown;
        bool     idle;
    } cases[] = {
        {0, false, true, 0, true},
        {0, true, true, 0, false},
        {veil | clock | animated | charge, false, true, veil, false},
        {clock | animated | charge, false, false, clock | charge, false},  // charge shows beside the clock only
        {animated | charge, false, true, animated, false},
        {charge, false, true, charge, false},
        {clock, false, false, clock, false},
    };
    for (const auto& c : cases) {
        GmCtlSkillImageOverlays rule = GmCtlSkillImageOverlayRule(c.children, c.failed, c.idleWanted);
        EXPECT_EQ(c.shown, rule.shown) << std::hex << c.children;
        EXPECT_EQ(c.idle, rule.idle) << std::hex << c.children;
    }
}

TEST(GmCtlSkillImageRules, RequirementMarksOfTheDevelopmentSkills) {
    // Skill 1: combo 1, melee weapons (type 4). Skill 2: combo 2, ranged
    // (type 5). Skill 3: type 4, targets of code 1. Skill 4: type 25,
    // targets of code 3 with both status bits. Skill 5: combo 3, weapon bit
    // 0x8. Skill 7: weapon bit 0x80, status bit 0x800.
    GmCtlSkillImageJudged base = {};
    // The base case is the one in which judging applies: the image's agent is the controlled one
    // and the target is valid with allegiance 3. Each row changes only the fields it lists.
    base.agent = base.controlledAgent = 7;
    base.targetValid                  = true;
    base.targetAllegiance             = 3;
    struct {
        const char* name;
        uint32_t    skill, styles;
        uint32_t    charCode, status, itemType;
        bool        observing;
        // weapon 9 means no weapon mark. provided depends on the skill alone, for instance 4 in
        // each row of skill 3. The WARN style acts unevenly: without it the weapon mark falls back
        // to 9 and failed to 0, but the required link is still reported, as the row of skill 3
        // with styles 0 shows with its 1.
        uint32_t    provided, required, weapon, failed;
    } cases[] = {
        {"no skill", 0, WARN, 0, 0, 0, false, 6, 6, 9, 0},
        {"melee skill with a sword-type item", 1, WARN, 0, 0, 27, false, 1, 6, 9, 0},
        {"melee skill with a bow-type item", 1, WARN, 0, 0, 5, false, 1, 6, 4, 1},
        {"ranged skill with no weapon", 2, WARN, 0, 0, 0, false, 2, 6, 5, 1},
        {"ranged skill while observing", 2, WARN, 0, 0, 0, true, 2, 6, 9, 0},
        {"without the warning style no weapon mark", 2, 0, 0, 0, 0, false, 2, 6, 9, 0},
        {"target of code 1 meets skill 3", 3, WARN, 1, 0, 0, false, 4, 6, 9, 0},
        {"target of code 3 fails skill 3", 3, WARN, 3, 0, 0, false, 4, 1, 9, 1},
        {"skill 3 without the style shows its link", 3, 0, 3, 0, 0, false, 4, 1, 9, 0},
        {"skill 4 met", 4, WARN, 3, 0x880, 0, false, 5, 6, 9, 0},
        {"skill 4 missing a status bit", 4, WARN, 3, 0x80, 0, false, 5, 0, 9, 1},
        {"combo 3 provides link 0, dagger-type item", 5, WARN, 0, 0, 32, false, 0, 6, 9, 0},
        {"skill 7 with both failing", 7, WARN, 0, 0, 0, false, 6, 4, 8, 1},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps one row's target or weapon from leaking into the next.
        GmCtlSkillImageJudged j = base;
        j.skill                 = c.skill;
        j.styles                = c.styles;
        j.targetCharCode        = c.charCode;
        j.targetStatus          = c.status;
        j.weaponItemType        = c.itemType;
        j.observing             = c.observing;
        GmCtlSkillImageMarks m  = GmCtlSkillImageRequirementRule(j);
        EXPECT_EQ(c.provided, m.providedComboLink) << c.name;
        EXPECT_EQ(c.required, m.requiredComboLink) << c.name;
        EXPECT_EQ(c.weapon, m.weaponType) << c.name;
        EXPECT_EQ(c.failed, m.failed) << c.name;
    }
    // Another agent than the controlled one is never judged by its target.
    GmCtlSkillImageJudged other = base;
    // These are the inputs of the failing row for skill 3, target code 3, with only the controlled
    // agent changed from 7 to 8. The result turns from 1 to 0.
    other.skill = 3, other.styles = WARN, other.targetCharCode = 3, other.controlledAgent = 8;
    EXPECT_EQ(0u, GmCtlSkillImageRequirementRule(other).failed);
    // A hostile target is needed: allegiance 1 satisfies nothing.
    GmCtlSkillImageJudged friendly = base;
    // Code 1 met skill 3 in the table, so the allegiance is the only thing that can make this
    // fail.
    friendly.skill = 3, friendly.styles = WARN, friendly.targetCharCode = 1, friendly.targetAllegiance = 1;
    EXPECT_EQ(1u, GmCtlSkillImageRequirementRule(friendly).failed);
}

TEST(GmCtlSkillImageRules, ChargeFlashStartsFourSecondsBeforeTheEndAndSpeedsUp) {
    // A timer started with 0 has nothing to count: the step reports no change and the flash stays
    // off, unlike a timer that has run out, which stays covered.
    GmCtlSkillChargeTimer none = GmCtlSkillChargeTimerStart(0);
    EXPECT_FALSE(GmCtlSkillChargeTimerStep(&none, 0.1f));
    EXPECT_FALSE(none.flash);

    // A 10 s timer on a clock stepped by 1/64 s.
    GmCtlSkillChargeTimer timer = GmCtlSkillChargeTimerStart(10);
    std::vector<float>    toggles;  // remaining seconds at each toggle
    // Ten seconds take 640 ticks. The bound of 704 only stops the loop if remaining never reaches
    // zero. 1/64 is exact in binary, so the repeated subtraction adds no rounding error.
    for (int tick = 0; tick < 11 * 64 && timer.remaining > 0; ++tick) {
        bool before = timer.flash;
        // A true return means that the flash flipped. The step that reaches zero is left out,
        // because it leaves the flash on for good and need not be a flip.
        if (GmCtlSkillChargeTimerStep(&timer, 1.0f / 64) && timer.remaining > 0) {
            EXPECT_NE(before, timer.flash);
            toggles.push_back(timer.remaining);
        }
    }
    // This has to stop the test on failure, since the lines below index the first two and the last
    // two toggles.
    ASSERT_GE(toggles.size(), 10u);
    EXPECT_NEAR(4.0f, toggles.front(), 1.0f / 64);
    // Toggles can only fall on ticks. A third of a second is 21.33 ticks, so the measured gap is
    // 21 or 22 ticks, and one tick of tolerance covers both.
    EXPECT_NEAR(1.0f / 3, toggles[0] - toggles[1], 1.0f / 64 + 1e-4f) << "the first steps are a third of a second";
    const float lastGap = toggles[toggles.size() - 2] - toggles.back();
    // A sixteenth of a second is 4 ticks, so a last gap of up to 5 ticks passes.
    EXPECT_LE(lastGap, 1.0f / 16 + 1.0f / 64 + 1e-4f) << "the last steps are a sixteenth";
    EXPECT_TRUE(timer.flash) << "covered for good at the end";
    // Stepping a finished timer again must report no change and must not uncover the image.
    EXPECT_FALSE(GmCtlSkillChargeTimerStep(&timer, 1.0f / 64));
    EXPECT_TRUE(timer.flash);
}

TEST(GmCtlSkillImageRules, DurationBarTargetsSpeedsAndPlace) {
    const float inf = std::numeric_limits<float>::infinity();
    // Targets are in parts of 10000. With 0.25 of 8 s left the target is 312.5, cut to 312, and
    // the speed is -10000 / 8 = -1250 a second. An infinite time fills the bar and stands still,
    // and a total of 0 gives 0 and 0 instead of a division. In each row flash is true exactly when
    // the target lies above the current value.
    struct {
        uint32_t current;
        float    remaining, total;
        uint32_t target;
        float    speed;
        bool     flash;
    } cases[] = {
        {0, inf, 10, 10000, 0, true},      {10000, inf, 10, 10000, 0, false}, {5000, 3, 0, 0, 0, false},
        {0, 5, 10, 5000, -1000, true},     {9000, 5, 10, 5000, -1000, false}, {0, 10, 10, 10000, -1000, true},
        {100, 0.25f, 8, 312, -1250, true},
    };
    for (const auto& c : cases) {
        GmCtlSkillDurationSet set = GmCtlSkillDurationTarget(c.current, 10000, c.remaining, c.total);
        EXPECT_EQ(c.target, set.target) << c.remaining << "/" << c.total;
        EXPECT_FLOAT_EQ(c.speed, set.speed) << c.remaining << "/" << c.total;
        EXPECT_EQ(c.flash, set.flash) << c.remaining << "/" << c.total;
    }
    // The width is 85% of 56, and x centres it: (56 - 47.6) / 2 = 4.2.
    GmCtlSkillDurationPlace place = GmCtlSkillDurationPlacement(56, 56, 1);
    EXPECT_FLOAT_EQ(47.6f, place.width);
    EXPECT_FLOAT_EQ(4.2f, place.x);
    EXPECT_FLOAT_EQ(2, place.y);  // floor(2.24)
    // 1.5 * 2.24 = 3.36 floors to 3. The result fits the width of 56 and not the height of 100.
    EXPECT_FLOAT_EQ(3, GmCtlSkillDurationPlacement(56, 100, 1.5f).y);
}

TEST(GmCtlSkillImageRules, CaptureFadesInAndOutOverThreeSeconds) {
    // The ramps last 0.3 s at each end, so 0.15 s and 2.85 s both lie halfway, at 127.5. The
    // tolerance of 1 absorbs the rounding. Past 3 s the opacity stays 0 and does not wrap round.
    struct {
        float   t;
        uint8_t opacity;
    } cases[] = {{0, 0}, {0.15f, 127}, {0.3f, 255}, {1.5f, 255}, {2.7f, 255}, {2.85f, 127}, {3, 0}, {4, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.opacity, GmCtlSkillCaptureAt(c.t).opacity, 1) << c.t;
    // By the end the image has made half a turn, and scale[2] has halved from 1.5 to 0.75.
    GmCtlSkillCaptureFrame end = GmCtlSkillCaptureAt(3);
    EXPECT_FLOAT_EQ(0.75f, end.scale[0]);
    EXPECT_FLOAT_EQ(0.75f, end.scale[2]);
    EXPECT_FLOAT_EQ(3.14159265f, end.angle[0]);
    EXPECT_FLOAT_EQ(1.5f, GmCtlSkillCaptureAt(0).scale[2]);
}

TEST(GmCtlSkillImageRules, TheSweepShrinksClockwiseAndKeepsItsShapeWhenDone) {
    const float rect[4] = {0, 0, 56, 56};
    // The buffer holds the largest sweep. Entry 1 is the tip of the hand, and y grows upwards, so
    // y = 56 is the top edge.
    float       points[GM_CLOCK_VERTICES][2];
    // The count is three vertices per triangle. The untouched square takes five triangles, since
    // the hand starts in the middle of the top edge. Each corner that the hand passes removes one:
    // a quarter leaves 12 vertices and half leaves 9.
    EXPECT_EQ(15u, GmClockSweep(rect, 0, 10, points));
    EXPECT_FLOAT_EQ(28, points[1][0]) << "the hand starts at 12 o'clock";
    EXPECT_FLOAT_EQ(56, points[1][1]);
    EXPECT_EQ(9u, GmClockSweep(rect, 5, 10, points));
    EXPECT_NEAR(28, points[1][0], 1e-3f) << "at half the hand points down";
    EXPECT_NEAR(0, points[1][1], 1e-3f);
    EXPECT_EQ(12u, GmClockSweep(rect, 2.5f, 10, points));
    EXPECT_NEAR(56, points[1][0], 1e-3f) << "at a quarter the hand points right";
    EXPECT_NEAR(28, points[1][1], 1e-3f);
    // At the full time nothing is left to draw and the count is 0, the same answer as for a total
    // of 0 below. A caller therefore can't tell the two apart by the count.
    EXPECT_EQ(0u, GmClockSweep(rect, 10, 10, points));
    EXPECT_EQ(0u, GmClockSweep(rect, 0, 0, points)) << "total 0 keeps the geometry";
    // The hand starts exactly vertical and ends just short of it, where a slope could turn into a
    // division by zero. Only the n vertices returned are checked, as the rest of the buffer is not
    // part of the result.
    for (float elapsed : {0.0f, 1.0f, 3.3f, 7.7f, 9.99f}) {
        uint32_t n = GmClockSweep(rect, elapsed, 10, points);
        for (uint32_t k = 0; k < n; ++k)
            EXPECT_TRUE(std::isfinite(points[k][0]) && std::isfinite(points[k][1])) << elapsed;
    }
}

TEST_F(GmCtlSkillImageTest, TheClockEndsAndSharesOneMaterial) {
    {
        // The inner block ends both clocks' lives before the count is checked for 0 after it.
        GmClock a(4), b(2);
        EXPECT_EQ(2u, GmClock::LiveCountForTest());
        const float unit[4] = {0, 0, 1, 1};
        HGrModel    model   = a.BuildModel(unit);
        ASSERT_TRUE(model);
        EXPECT_TRUE(a.Advance(1));
        EXPECT_TRUE(a.Advance(2.5f));
        // 1 + 2.5 + 1 would be 4.5. The advance that crosses the total returns false, and the
        // elapsed time is held at 4.
        EXPECT_FALSE(a.Advance(1)) << "the time is over";
        EXPECT_FLOAT_EQ(4, a.Elapsed());
        // The model belongs to the caller, who closes it while the clock still lives.
        HandleClose(model);
        // A total of 0 counts as over at once, so the first advance already returns false.
        b.SetTime(0, 0);
        EXPECT_FALSE(b.Advance(1));
    }
    EXPECT_EQ(0u, GmClock::LiveCountForTest());
}

TEST_F(GmCtlSkillImageTest, MessagesMakeAndDropTheirChildren) {
    uint32_t                    image = Image(TYPE, 2);
    // Only a partly filled charge has a child. Sending full later removes the one that half made.
    const GmCtlSkillImageCharge half = {1, 2}, full = {2, 2};
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE, (void*)&half, nullptr);
    const GmCtlSkillImageTime recharge = {5, 10}, duration = {3, 6};
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, (void*)&recharge, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, (void*)&duration, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY, (void*)(uintptr_t)51, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_OVERLAY5, (void*)1, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE, nullptr, nullptr);
    // Six messages have made six children. Bit 13 is masked out, so that child may exist or not
    // without changing the result.
    EXPECT_EQ(Bit(1) | Bit(2) | Bit(3) | Bit(5) | Bit(6) | Bit(12), Children(image) & ~Bit(13));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_CHARGE)));
    // The veil hides the clock and the charge but does not destroy them, so lifting it can show
    // the clock again without a new recharge message.
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED, (void*)1, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE))) << "the veil hides the clock";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_CHARGE)));
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)));

    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE, (void*)&full, nullptr);
    // CONST_KEYS, one past the last key, means no key and removes the hotkey child, while null
    // removes the duration bar and the overlay.
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY, (void*)(uintptr_t)CONST_KEYS, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, nullptr, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_OVERLAY5, nullptr, nullptr);
    // What remains are the clock and the capture, which were not told to go.
    EXPECT_EQ(Bit(2) | Bit(12), Children(image) & ~Bit(13));
    // The clock's end notification removes it; then the idle overlay may show.
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_OVERLAY, (void*)1, nullptr);
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_IDLE)) << "not while the clock shows";
    // The notification is sent by hand in the clock's name, so no time has to run. The parent
    // drops the clock and then applies the overlay rule again, which lets in the idle overlay
    // asked for earlier. The capture is still there and does not hold it back.
    FrameNotifyParent(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE), GM_CTL_SKILL_RECHARGE_NOTIFY_DONE, 0, 0);
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE));
    EXPECT_TRUE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_IDLE));
}

TEST_F(GmCtlSkillImageTest, SkillsHoldOneIconReferenceEach) {
    const uint32_t empty = GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON;
    uint32_t       a = Image(TYPE, 1), b = Image(TYPE, 2);
    // Skills 1 and 2 resolve to the same icon file here, so two images put two references on one
    // cache record.
    const uint32_t icon = UiSkillGetIconFileId(1);
    EXPECT_EQ(1u, Controls::SkillImage::CacheReferencesForTest(empty)) << "the class's empty icon";
    EXPECT_EQ(2u, Controls::SkillImage::CacheReferencesForTest(icon));
    FrameSendMsg(a, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(2u, Controls::SkillImage::CacheReferencesForTest(icon)) << "the same skill again changes nothing";
    // Skill 0 gives back the reference to the old icon. Only the one held by b is left.
    FrameSendMsg(a, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, nullptr, nullptr);
    EXPECT_EQ(1u, Controls::SkillImage::CacheReferencesForTest(icon));
    FrameDestroy(b);
    EXPECT_EQ(0u, Controls::SkillImage::CacheReferencesForTest(icon));
    Controls::SkillImage::TrimCache();
    // The two records are the empty icon and the skill icon, which now has no references but stays
    // loaded for reuse.
    EXPECT_EQ(2u, Controls::SkillImage::CacheCountForTest()) << "the idle icon stays below the trim's limit";
    const uint32_t many[3] = {600001, 600002, 600003};
    // Preloading adds three records to the two present and takes no reference on them, so a later
    // trim may free them.
    Controls::SkillImage::PreloadIcons(3, many);
    EXPECT_EQ(5u, Controls::SkillImage::CacheCountForTest());
    EXPECT_EQ(0u, Controls::SkillImage::CacheReferencesForTest(600002));
}

TEST_F(GmCtlSkillImageTest, TheIconModelSpansTheUnitSquare) {
    uint32_t image = Image(TYPE, 3);
    SkinTick();
    // The image fills in out, and the model in it is the test's to close.
    GmCtlSkillImageIconModel out = {};
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL, nullptr, &out);
    ASSERT_TRUE(out.model);
    EXPECT_EQ(1, out.x1);
    EXPECT_EQ(1, out.y1);
    // Cell 4 (type 4) is {0, 112}: half a texel inside on every side.
    std::vector<float> u = GrTestColumn(out.model, 3), v = GrTestColumn(out.model, 4);
    // The first vertex has the small u and the large v: 0.0625 in from one edge and 1 - 0.0625 =
    // 0.9375 on the other axis.
    EXPECT_FLOAT_EQ(0.0625f, u[0]);
    EXPECT_FLOAT_EQ(0.9375f, v[0]);
    HandleClose(out.model);
    // The texture window runs from origin to origin + size, u from 0.25 to 0.75 and v from 0.5 to
    // 0.75. The 2 by 1 rect does not enter into it. The first two vertices carry the larger v.
    const float    rect[4] = {0, 0, 2, 1}, origin[2] = {0.25f, 0.5f}, size[2] = {0.5f, 0.25f};
    const uint32_t white = 0xFFFFFFFF;
    HGrMaterial    solid = GrMaterialCreateSolid(&white);
    HGrModel       quad  = Controls::SkillImage::CreateQuadModel(rect, solid, origin, size);
    ASSERT_TRUE(quad);
    EXPECT_EQ((std::vector<float>{0.25f, 0.75f, 0.25f, 0.75f}), GrTestColumn(quad, 3));
    EXPECT_EQ((std::vector<float>{0.75f, 0.75f, 0.5f, 0.5f}), GrTestColumn(quad, 4));
    HandleClose(quad);
    HandleClose(solid);
}

TEST(GmCtlSkillImageRules, ServerValuesOffTheTablesBecomeNothing) {
    // CONST_SKILLS is the first id past the table, so this pins the boundary as well as the far
    // end of the range.
    EXPECT_EQ(0u, GmCtlSkillImageCheckSkill(CONST_SKILLS));
    EXPECT_EQ(0u, GmCtlSkillImageCheckSkill(0xFFFFFFFF));
    EXPECT_EQ(12u, GmCtlSkillImageCheckSkill(12));
    // Keys fall back to CONST_KEYS and not to 0, in contrast to skills.
    EXPECT_EQ(CONST_KEYS, GmCtlSkillImageCheckKey(CONST_KEYS + 1));
    EXPECT_EQ(51u, GmCtlSkillImageCheckKey(51));
    EXPECT_EQ(2, GmCtlSkillWeaponImage(3));
    // 9 is the requirement rule's value for no weapon mark, and -1 means that there is no image to
    // draw for it.
    EXPECT_EQ(-1, GmCtlSkillWeaponImage(9));
    EXPECT_EQ(-1, GmCtlSkillRequiredComboImage(5));
}

// The warning image asks the agent view and the character client, and
// judges again when the target's status or the weapon slot changes.
TEST_F(GmCtlSkillImageTest, TheWarningImageJudgesTheTargetAndWeaponAgain) {
    // The fakes must be filled in before the image exists, because it reads them whenever it
    // judges.
    s_judged            = {};
    g_uiChar.controlled = 7;
    s_judged.target     = 30;
    g_uiChar.valid      = {30};
    s_judged.allegiance = 3;
    s_judged.charCode   = 3;
    uint32_t image      = Image(TYPE | WARN, 7);  // needs status bit 0x800 and weapon bit 0x80
    // The agent has to be the controlled one, 7, or the rule would not judge it at all.
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, (void*)(uintptr_t)7, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_OVERLAY, (void*)1, nullptr);
    // Returns 0 both when nothing failed and when the marks child is gone, so the end of the test
    // asks for the child itself.
    auto failed = [&] {
        uint32_t out = 0, marks = FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS);
        if (marks)
            FrameSendMsg(marks, GM_CTL_SKILL_REQUIREMENTS_MSG_GET_FAILED, nullptr, &out);
        return out;
    };
    EXPECT_EQ(1u, failed());
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_IDLE)) << "a failed mark keeps the idle overlay off";
    // The target gains the status bit: only the weapon fails now.
    s_judged.status         = 0x800;
    // The first value names the agent whose status changed. 31 is not the target and 30 is. The
    // weapon slot stays empty, so failed remains 1 after either message.
    const uint32_t other[3] = {31, 0x800, 0x800}, target[3] = {30, 0x800, 0x800};
    FrameBroadcastMsg(UI_MSG_CHAR_STATUS_CHANGED, (void*)other, nullptr);
    EXPECT_EQ(1u, failed());
    FrameBroadcastMsg(UI_MSG_CHAR_STATUS_CHANGED, (void*)target, nullptr);
    EXPECT_EQ(1u, failed());
    // The player now observes, whose weapon never fails: a change in another
    // slot is not looked at, one in the weapon slot is.
    g_uiFake.observing           = true;
    // The values are inventory, item and slot, here 1007, 77 and 1. Any new judgement would now
    // clear the mark, so a mark that still stands after this message proves that slot 1 was
    // ignored.
    const uint32_t offHand[3]    = {GmItemGetAgentInventory(7), 77, 1};
    const uint32_t weaponSlot[3] = {GmItemGetAgentInventory(7), 77, 0};
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_ADDED, (void*)offHand, nullptr);
    EXPECT_EQ(1u, failed());
    // Slot 0 triggers the judgement. The status bit is already met and an observer's weapon
    // passes, so the marks child goes and the waiting idle overlay appears.
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_REMOVED, (void*)weaponSlot, nullptr);
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS)) << "nothing left to mark";
    EXPECT_TRUE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_IDLE));
    // These fakes outlive the test, so they are put back for the ones that follow.
    g_uiFake.observing = false;
    s_judged           = {};
    g_uiChar.valid.clear();
}

// On a stepped clock: the capture lives through t = 3 and goes after it; the
// recharge clock removes itself when its time is over.
TEST_F(GmCtlSkillImageTest, CaptureAndClockEndOnTheSteppedClock) {
    uint32_t image = Image(TYPE, 2);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE, nullptr, nullptr);
    // One of the two seconds is left, which the two half-second time messages below use up
    // exactly.
    const GmCtlSkillImageTime recharge = {1, 2};
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, (void*)&recharge, nullptr);
    // The capture runs on render messages and the clock on time messages, so the three rendered
    // seconds do not move the clock. At t = 3 the capture is already fully transparent but still
    // exists; only the extra 0.01 s removes it.
    float        second = 1, bit = 0.01f;
    FrameTimeMsg half = {0.5f, 0.5f};
    for (int k = 0; k < 3; ++k)
        FrameMsgBroadcast(FRAME_MSG_RENDER, &second, nullptr);
    EXPECT_TRUE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_CAPTURE)) << "alive at t = 3";
    FrameMsgBroadcast(FRAME_MSG_RENDER, &bit, nullptr);
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_CAPTURE)) << "gone after it";
    FrameMsgBroadcast(FRAME_MSG_TIME, &half, nullptr);
    EXPECT_TRUE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE));
    FrameMsgBroadcast(FRAME_MSG_TIME, &half, nullptr);
    EXPECT_FALSE(FrameGetChild(image, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)) << "its time is over";
}
