// The tabard control: designs shared through the registry, ids reused, the
// measured size, the picture's quad, and the own guild's cape followed.
#include "../UiTestSupport.h"

#include "sk/composite/CompositeCape.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/controls/UiCtlTabard.h"
#include "tests/support/GcTestGuild.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t s_texturesMade;
// The overlay picture is there and the device takes two-pass materials when
// the test says so.
bool     s_overlayThere, s_deviceTakesPasses;
uint32_t s_overlayFlags, s_passMaterials, s_validated;

class UiCtlTabardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_texturesMade = s_overlayFlags = s_passMaterials = s_validated = 0;
        s_overlayThere = s_deviceTakesPasses = false;
    }
    void TearDown() override {
        // Guild state outlives the frames of a test, so it is reset here after each one, before
        // the base class tears down.
        GuildCliReset();
        UiTest::TearDown();
    }
};

// Only the emblem varies, so Cape(17) and Cape(18) differ in a single field and a test can tell
// whether that alone makes a new design.
GuildTabard Cape(uint32_t emblem) { return GuildTabard{0x21, 0x85, 0x0f, 2, 5, emblem, 0}; }

}  // namespace

// Ignores the design and returns a plain colour. What matters is the count, which shows whether
// controls of one design had their texture made once or several times.
HGrTexture CompositeCreateTabardTexture(const GuildTabard*, uint32_t, bool) {
    ++s_texturesMade;
    static const uint32_t colour = 0xff406080;
    return GrTextureCreateColor(&colour);
}
// A two-pass material is the stand-in's material of its textures with the
// passes' frame-buffer ops as its layer ops.
HGrTexture CompositeLoadTabardOverlay(uint32_t textureFlags) {
    // Recorded before the switch is looked at, so the flags can be checked even when no overlay is
    // returned.
    s_overlayFlags = textureFlags;
    static const uint32_t grey = 0xff808080;
    return s_overlayThere ? GrTextureCreateColor(&grey) : nullptr;
}
HGrMaterial GrMaterialCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                   uint32_t stageTotalCount, const uint32_t*, const HGrTexture* textures,
                                   const uint32_t*, const uint32_t*, const uint32_t*, const int32_t*,
                                   const int32_t*, uint32_t materialFlags, uint32_t sortOrder) {
    ++s_passMaterials;
    // With as many stages as passes and one stage in each, texture p belongs to pass p, so
    // passCount can serve as the layer count below.
    EXPECT_EQ(passCount, stageTotalCount);
    for (uint32_t p = 0; p < passCount; ++p)
        EXPECT_EQ(1u, stageCounts[p]) << "one texture a pass";
    // bufferOps goes in where the layer ops belong, which lets a test read the passes' ops back
    // from the finished material.
    return GrMaterialCreate(passCount, textures, bufferOps, nullptr, nullptr, nullptr, materialFlags, sortOrder);
}
uint32_t GrDeviceValidateMaterial(HGrDevice, HGrMaterial) {
    ++s_validated;
    return s_deviceTakesPasses ? 1 : 0;
}

TEST_F(UiCtlTabardTest, ControlsWithOneDesignShareAnEntryAndItsMaterial) {
    uint32_t         parent = TestCreate(0, "window");
    const GuildTabard cape  = Cape(17), other = Cape(18);
    TabardCtlShowMsg  show  = {7, &cape};
    uint32_t          a = FrameCreate(parent, 0, 1, TabardCtlProc, &show, nullptr);
    uint32_t          b = FrameCreate(parent, 0, 2, TabardCtlProc, nullptr, nullptr);
    EXPECT_EQ(0u, TabardCtlGetTabardId(b)) << "nothing without a create parameter";
    // The same message struct works as create parameter and as message, and both ways must lead to
    // the same registry entry.
    FrameSendMsg(b, TABARDCTL_MSG_SHOW, &show, nullptr);
    const uint32_t id = TabardCtlGetTabardId(a);
    ASSERT_NE(0u, id);
    EXPECT_EQ(id, TabardCtlGetTabardId(b));
    EXPECT_EQ(2u, TabardRefCount(id));

    HGrMaterial material = TabardMaterial(id);
    ASSERT_TRUE(material);
    EXPECT_EQ(material, TabardMaterial(id));
    EXPECT_EQ(1u, s_texturesMade) << "one texture for the shared design";

    // The owner value and the cape words are both part of the design.
    TabardCtlShowMsg otherOwner = {8, &cape}, otherCape = {7, &other}, noCape = {7, nullptr};
    // Each variant changes one thing against owner 7 with emblem 17: the owner becomes 8, the
    // emblem becomes 18, or the cape is null. The extra control is destroyed in each round, so
    // child id 3 is free for the next.
    for (const TabardCtlShowMsg& differs : {otherOwner, otherCape, noCape}) {
        uint32_t c = FrameCreate(parent, 0, 3, TabardCtlProc, (void*)&differs, nullptr);
        EXPECT_NE(id, TabardCtlGetTabardId(c));
        FrameDestroy(c);
    }

    // Two controls hold the entry, so destroying them takes the count from 2 to 1 to 0. The
    // material must survive the first step, and after the second the old id must give null.
    FrameDestroy(a);
    EXPECT_EQ(1u, TabardRefCount(id));
    EXPECT_EQ(material, TabardMaterial(id)) << "the other control keeps the material";
    FrameDestroy(b);
    EXPECT_EQ(0u, TabardRefCount(id)) << "the last release frees the entry";
    EXPECT_EQ(nullptr, TabardMaterial(id));
    FrameDestroy(parent);
}

TEST_F(UiCtlTabardTest, IdsAreNeverZeroAndComeBackMostRecentlyFreedFirst) {
    TabardDesc d[3] = {};
    for (uint32_t i = 0; i < 3; ++i)
        d[i].owner = 100 + i;
    uint32_t id[3];
    for (uint32_t i = 0; i < 3; ++i) {
        id[i] = TabardRegister(d[i]);
        EXPECT_NE(0u, id[i]);
    }
    // An equal descriptor returns the existing id but adds a reference, so id[0] now has to be
    // released twice.
    EXPECT_EQ(id[0], TabardRegister(d[0])) << "the same nine words";
    // The first release leaves one reference and the second frees the entry. id[1] is freed after
    // it, so the next two registrations get id[1] and then id[0], last freed first.
    TabardRelease(id[0]);
    TabardRelease(id[0]);
    TabardRelease(id[1]);
    TabardDesc fresh = {};
    fresh.owner      = 200;
    EXPECT_EQ(id[1], TabardRegister(fresh)) << "the most recently freed id";
    fresh.owner = 201;
    EXPECT_EQ(id[0], TabardRegister(fresh));
    // id[0] and id[1] now belong to owners 200 and 201. Releasing them along with id[2] leaves
    // none of this test's entries in the registry.
    TabardRelease(id[1]);
    TabardRelease(id[0]);
    TabardRelease(id[2]);
    EXPECT_EQ(0u, TabardRefCount(id[2]));
}

TEST_F(UiCtlTabardTest, MeasuresAtOneToTwoAndCentresThePicture) {
    uint32_t parent = TestCreate(0, "window");
    uint32_t ctl    = FrameCreate(parent, 0, 1, TabardCtlProc, nullptr, nullptr);
    struct Case {
        FrameSize offered, wanted;
    };
    // The expected width is the smallest of the offered width, half the offered height and 64, and
    // the height is twice that. An offer of 200 x 400 stops at the cap with 64 x 128, while 64 x
    // 60 is limited by its height to 30 x 60.
    for (const Case& c : {Case{{200, 100}, {50, 100}}, Case{{200, 400}, {64, 128}}, Case{{40, 400}, {40, 80}},
                          Case{{64, 60}, {30, 60}}}) {
        FrameSize size = FrameMeasureSize(ctl, c.offered);
        EXPECT_EQ(c.wanted.width, size.width) << c.offered.width << " x " << c.offered.height;
        EXPECT_EQ(c.wanted.height, size.height) << c.offered.width << " x " << c.offered.height;
    }
    FrameDestroy(parent);

    struct Quad {
        float     width, height;
        FrameRect rect;
    };
    // The rectangles read left, bottom, right, top. In 100 x 100 the picture is 50 wide with 25
    // free on either side; in 50 x 200 it is 100 high with 50 free below and above. A width of 0
    // must give all zeros.
    for (const Quad& q : {Quad{100, 100, {25, 0, 75, 100}}, Quad{50, 200, {0, 50, 50, 150}},
                          Quad{50, 100, {0, 0, 50, 100}}, Quad{0, 100, {0, 0, 0, 0}}}) {
        FrameRect r = TabardQuad(q.width, q.height);
        // Compares the bytes, so a negative zero would fail here although it equals 0 as a float.
        EXPECT_EQ(0, memcmp(&q.rect, &r, sizeof r))
            << q.width << " x " << q.height << ": " << r.left << " " << r.bottom << " " << r.right << " " << r.top;
    }
}

TEST_F(UiCtlTabardTest, TheOwnGuildStyleFollowsThePlayersCape) {
    GuildCliReset();
    // Passes guild messages on to all frames; this is how the control hears of a new row without
    // being sent a message by the test.
    GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
    auto feed = [](const CGcRecord& r) { EXPECT_EQ(1u, GuildCliDispatch(r.Bytes().data(), nullptr)); };
    uint32_t parent = TestCreate(0, "window");

    feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 10, GUILD_RANK_LEADER));
    uint32_t ctl = FrameCreate(parent, TABARDCTL_STYLE_OWN_GUILD, 1, TabardCtlProc, nullptr, nullptr);
    EXPECT_EQ(0u, TabardCtlGetTabardId(ctl)) << "no cape below its standing";

    GcTestGuildCape cape;
    feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 20, GUILD_RANK_LEADER, 0, cape));
    const uint32_t first = TabardCtlGetTabardId(ctl);
    ASSERT_NE(0u, first);

    cape.emblem = 99;
    feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 20, GUILD_RANK_LEADER, 0, cape));
    const uint32_t second = TabardCtlGetTabardId(ctl);
    ASSERT_NE(0u, second);
    // This also fixes the order of the swap. The registry reuses the most recently freed id first,
    // so releasing the old design before registering the new one would give the same id again, and
    // its count would be 1 instead of 0.
    EXPECT_EQ(0u, TabardRefCount(first)) << "the old design was released";
    EXPECT_EQ(1u, TabardRefCount(second));

    uint32_t plain = FrameCreate(parent, 0, 2, TabardCtlProc, nullptr, nullptr);
    feed(GcTestOwnGuildRow(5, L"Lantern Keepers", L"LK", 20, GUILD_RANK_LEADER, 0, GcTestGuildCape{}));
    EXPECT_EQ(0u, TabardCtlGetTabardId(plain)) << "a control without the style ignores the guild";
    FrameDestroy(parent);
    EXPECT_EQ(0u, TabardRefCount(TabardCtlGetTabardId(ctl)));
}

TEST_F(UiCtlTabardTest, TheOverlayStyleDrawsTheOverlayInASecondPassWhenTheDeviceTakesIt) {
    uint32_t          parent = TestCreate(0, "window");
    const GuildTabard cape   = Cape(17);
    TabardCtlShowMsg  show   = {0, &cape};
    struct Case {
        const char* what;
        uint32_t    style;
        bool        overlayThere, deviceTakes;
        uint32_t    textures;   // of the material drawn
        uint32_t    tried;      // two-pass materials made
    } cases[] = {
        {"overlay and device", TABARDCTL_STYLE_OVERLAY, true, true, 2, 1},
        {"the device refuses", TABARDCTL_STYLE_OVERLAY, true, false, 1, 1},
        {"no overlay picture", TABARDCTL_STYLE_OVERLAY, false, true, 1, 0},
        {"no overlay style", 0, true, true, 1, 0},
    };
    // The switches are set before the control exists, so they hold whenever its material is built.
    // When the device refuses, a two-pass material is still made and checked once, but the one
    // drawn has a single texture; without a picture or the style none is tried.
    for (const Case& c : cases) {
        s_overlayThere     = c.overlayThere;
        s_deviceTakesPasses = c.deviceTakes;
        s_passMaterials = s_validated = s_overlayFlags = 0;
        uint32_t ctl = FrameCreate(parent, c.style, 1, TabardCtlProc, &show, nullptr);
        HGrMaterial material = TabardMaterial(TabardCtlGetTabardId(ctl));
        ASSERT_TRUE(material) << c.what;
        const GrTestObject* drawn = GrTestObjectOf(material);
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_EQ(c.textures, drawn->textures.size()) << c.what;
        EXPECT_EQ(c.tried, s_passMaterials) << c.what;
        EXPECT_EQ(c.tried, s_validated) << c.what << ": a two-pass material is always checked";
        // Checked for the missing picture too, since the overlay is asked for there as well.
        if (c.style) {
            EXPECT_EQ(16u, s_overlayFlags) << c.what << ": the overlay's texture flags";
        }
        const std::vector<uint32_t> ops =
            c.textures == 2 ? std::vector<uint32_t>{7, 14} : std::vector<uint32_t>{GR_TEXOP_BLEND};
        EXPECT_EQ(ops, drawn->texOps) << c.what << ": blended, then modulated twice";
        EXPECT_EQ(992u, drawn->materialFlags) << c.what;
        // This was the only control with the design, so its entry is freed. Otherwise the next
        // round, showing the same cape, could be handed the material built under the previous
        // switches.
        FrameDestroy(ctl);
    }
    FrameDestroy(parent);
}
