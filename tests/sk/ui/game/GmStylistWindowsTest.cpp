// The stylist and the mercenary roster on the frame tests' root over the
// real character and mission clients with a recording session: what Apply
// may do, the request each sends once, the name a removal needs, and the
// doll strips' fades on the frame timers' clock with the hero's look shown.
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/dialog/DlgMsg.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/game/GmDollStrip.h"
#include "sk/ui/game/GmHairStyle.h"
#include "sk/ui/game/GmMercRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// The recording doll (hud/GmHudStatusTest.cpp).
extern std::map<uint32_t, float>    s_dollAlpha;
// Keyed by the doll's frame id. The maps outlive a test, so an entry may be left over from an
// earlier one.
extern std::map<uint32_t, uint32_t> s_dollLook;
extern std::map<uint32_t, bool>     s_dollHighlight;

namespace {

// The client is given a pointer to this, so it has to outlast the call that installs it.
CharCliSession s_session;

// Windows made through Make are remembered in m_frames and removed at the end, while m_char
// records the requests they send.
class GmStylistWindowsTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        // Starts as a copy of the session in place, so requests still go to the recorder. Only the
        // broadcast is replaced, so that messages from the client reach the frames under test.
        s_session = CharCliGetSession();
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        // With these counts at zero, a test has just the free units and roster slots it grants
        // itself.
        for (uint32_t feature : {101u, 102u, 119u, 120u, 121u})
            AccountCliFeatureSetCount(feature, 0);
    }
    void TearDown() override {
        // A window may have closed itself during the test, so each id is checked before it is
        // destroyed. This comes before the clients are taken down, as the windows work on them.
        for (uint32_t frame : m_frames)
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        for (uint32_t feature : {101u, 102u, 119u, 120u, 121u})
            AccountCliFeatureSetCount(feature, 0);
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    uint32_t Make(FrameProc proc, const void* param = nullptr) {
        // The size is read before the new id is added, so the codes run 40, 41 and so on and no
        // two windows of a test share one.
        m_frames.push_back(FrameCreate(0, 0, 40 + (uint32_t)m_frames.size(), proc, param, nullptr));
        FrameSetRect(m_frames.back(), {0, 0}, {600, 500});
        return m_frames.back();
    }
    // What the test binary's recording doll was last sent.
    static GmDollState Doll(uint32_t doll) {
        GmDollState state = {};
        // An alpha of -1 means that the doll was never sent one, which keeps it apart from a doll
        // faded to 0. Checking with count first keeps the lookup from adding an entry.
        state.alpha      = s_dollAlpha.count(doll) ? s_dollAlpha[doll] : -1;
        state.appearance = s_dollLook.count(doll) ? s_dollLook[doll] : 0;
        return state;
    }
    // How far the art of an archive file reaches left of the frame and right
    // of it on a content layer; {} without that art there.
    static std::vector<float> ArtReach(uint32_t frame, uint32_t layer, uint32_t fileId) {
        const auto& layers = FrameLookup(frame)->content.m_layers;
        wchar_t     path[FILE_ID_MAX_PATH + 1] = {};
        // Textures are recorded by path, so the file id is turned into its path before comparing.
        EmbedArchiveFileId(fileId, 0, path);
        const float width = FrameGetRect(frame).right - FrameGetRect(frame).left;
        for (uint32_t k = 0; k < layers.Count(); ++k)
            for (HGrModel model : layers[k]) {
                GrTestObject* object = GrTestObjectOf(model);
                if (k != layer || !object->material || object->material->textures.empty() ||
                    object->material->textures[0]->file != path)
                    continue;
                const std::vector<float> x = GrTestColumn(model, 0);
                // Measured on the first model that matches. On a frame 600 wide, art running from
                // x = -4 to 604 gives {4, 4}, and art that ends at the frame's edges gives {0, 0}.
                return {-*std::min_element(x.begin(), x.end()), *std::max_element(x.begin(), x.end()) - width};
            }
        return {};
    }
    // Sends the click to the button itself and leaves it to the button to notify the window.
    static void Click(uint32_t window, uint32_t code) {
        FrameSendMsg(FrameGetChild(window, code), CTLBTN_MSG_CLICK, nullptr, nullptr);
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    std::vector<uint32_t>             m_frames;
};

TEST_F(GmStylistWindowsTest, TheStylistAppliesOnlyAChangeAndSendsItOnceConfirmed) {
    AccountCliFeatureSetCount(GM_HAIR_FEATURE_SEX_CHANGE, 1);
    const uint32_t window = Make(GmHairStyleProc);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(window, GM_HAIR_CHILD_APPLY))) << "nothing changed yet";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(window, GM_HAIR_CHILD_COST)));

    Click(window, GM_HAIR_CHILD_SEX_SWAP);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(window, GM_HAIR_CHILD_APPLY))) << "the sex swap alone is a change";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, GM_HAIR_CHILD_COST)));

    Click(window, GM_HAIR_CHILD_APPLY);
    const uint32_t box = FrameGetChild(window, GM_HAIR_CHILD_CONFIRM);
    ASSERT_TRUE(box) << "a free sex change asks first";
    EXPECT_TRUE(m_char->SentOf(91).empty()) << "nothing before the confirmation";
    // Button 6 of the box is the one that confirms. The notification is raised for it directly.
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    const std::vector<GcTestRecord> sent = m_char->SentOf(91);
    ASSERT_EQ(1u, sent.size());
    // Read after the request went out and still the old look, since sending does not change the
    // agent here. The request must hold the other sex: 0 becomes 1 and 1 becomes 0.
    const uint32_t before = CharCliAgentGetAppearance(CharCliAgentGetControlled());
    EXPECT_EQ(CharCliAppearanceUnpack(GM_HAIR_SLOT_SEX, before) ^ 1, CharCliAppearanceUnpack(GM_HAIR_SLOT_SEX, sent[0].U32(4)));
    EXPECT_FALSE(FrameIsValid(window)) << "the window closes";
}

TEST_F(GmStylistWindowsTest, WithoutFreeUnitsApplyOnlyExplains) {
    AccountCliFeatureSetCount(GM_HAIR_FEATURE_MAKEOVER, 1);   // a makeover does not pay a sex change
    const uint32_t window = Make(GmHairStyleProc);
    Click(window, GM_HAIR_CHILD_SEX_SWAP);
    Click(window, GM_HAIR_CHILD_APPLY);
    // With no unit that pays for the change, the window opens the explanation in place of the
    // confirmation, sends nothing and stays open.
    EXPECT_FALSE(FrameGetChild(window, GM_HAIR_CHILD_CONFIRM));
    EXPECT_TRUE(FrameGetChild(window, GM_HAIR_CHILD_NO_UNITS));
    EXPECT_TRUE(m_char->SentOf(91).empty());
    EXPECT_TRUE(FrameIsValid(window));
}

TEST_F(GmStylistWindowsTest, TheColourStripShowsEachColourOnAStyleThatShowsIt) {
    const uint32_t picker = Make(GmHairStylePickerProc);
    // A base of profession 3 and style 0, with the sex slot left at 0.
    const uint32_t base = CharCliAppearancePack(GM_HAIR_SLOT_PROF, 3) | CharCliAppearancePack(GM_HAIR_SLOT_STYLE, 0);
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_KIND, (void*)(uintptr_t)GM_HAIR_SLOT_COLOR, nullptr);
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_BASE, (void*)(uintptr_t)base, nullptr);
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_LAST, (void*)3, nullptr);
    uint32_t word = 0;
    // In the colour strip the index becomes the colour, here 2, and the style is replaced by one
    // that shows colour.
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_GET_ICON_WORD, (void*)2, &word);
    EXPECT_EQ(2u, CharCliAppearanceUnpack(GM_HAIR_SLOT_COLOR, word));
    EXPECT_EQ(3u, CharCliAppearanceUnpack(GM_HAIR_SLOT_STYLE, word)) << "profession 3, sex 0, style 0 draws style 3";

    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_KIND, (void*)(uintptr_t)GM_HAIR_SLOT_STYLE, nullptr);
    // Index 5 lies past the last index of 3 set above. The word is worked out from the index
    // alone, so it can still be asked for.
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_GET_ICON_WORD, (void*)5, &word);
    EXPECT_EQ(5u, CharCliAppearanceUnpack(GM_HAIR_SLOT_STYLE, word)) << "the style strip shows the style itself";
}

TEST_F(GmStylistWindowsTest, TheRosterStoresTheCharacterWithTheChosenChatter) {
    // One unit in each of two features adds up to two slots, which is why picking index 2 below
    // means the index equal to the count.
    AccountCliFeatureSetCount(119, 1);
    AccountCliFeatureSetCount(120, 1);
    const uint32_t window = Make(GmMercRosterProc);
    // Starts at 99, a value no slot here has, so an unanswered message could not pass for slot 0.
    uint32_t       selected = 99;
    FrameSendMsg(window, GM_MERC_MSG_GET_SELECTED, nullptr, &selected);
    EXPECT_EQ(0u, selected);
    FrameNotifyParent(FrameGetChild(window, GM_MERC_CHILD_PICKER), GM_MERC_NOTIFY_PICKED, 2, 0);
    FrameSendMsg(window, GM_MERC_MSG_GET_SELECTED, nullptr, &selected);
    EXPECT_EQ(0u, selected) << "the index equal to the count selects slot 0";

    const uint32_t spinner = FrameGetChild(window, GM_MERC_CHILD_CHATTER);
    FrameNotifyParent(spinner, 6, 0, 0);   // down from 0 wraps to 13
    FrameNotifyParent(spinner, 7, 0, 0);   // and up again to 0
    // The chatter has gone 0, 13, 0 and now 1. Ending on a value other than 0 lets the stored
    // record show that the choice was used.
    FrameNotifyParent(spinner, 7, 0, 0);
    uint32_t chatter = 99;
    FrameSendMsg(window, GM_MERC_MSG_GET_CHATTER, nullptr, &chatter);
    EXPECT_EQ(1u, chatter);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(window, GM_MERC_CHILD_REMOVE))) << "an empty slot has nothing to remove";

    Click(window, GM_MERC_CHILD_STORE);
    const std::vector<GcTestRecord> looks = m_char->SentOf(92);
    ASSERT_EQ(1u, looks.size());
    EXPECT_EQ(28u, looks[0].U32(4)) << "slot 0 is hero 28";
    // The chatter is sent counted from 1, so choice 1 travels as 2.
    EXPECT_EQ(2u, looks[0].U32(8)) << "chatter + 1";
}

TEST_F(GmStylistWindowsTest, TheNameConfirmationEnablesOkOnlyForTheExactName) {
    const uint32_t parent = Make(GmHairStyleProc);
    // The name to be typed is passed as the creation parameter. The parent serves merely as a
    // window to hold the dialog.
    const uint32_t dialog = FrameCreate(parent, 48, 30, GmNameConfirmProc, L"Ada Brook", nullptr);
    ASSERT_TRUE(dialog);
    const uint32_t edit = FrameGetChild(dialog, GM_NAME_CONFIRM_CHILD_EDIT);
    const uint32_t ok = FrameGetChild(dialog, GM_NAME_CONFIRM_CHILD_OK);
    EXPECT_FALSE(FrameIsEnabled(ok));
    const struct {
        // Letter case and a doubled space are forgiven, but a missing or an extra character is
        // not. The results alternate, so OK must also switch off again after it was on.
        const wchar_t* typed;
        bool           enabled;
    } cases[] = {{L"Ada Broo", false}, {L"ada  brook", true}, {L"Ada Brook!", false}, {L"Ada Brook", true}};
    for (const auto& c : cases) {
        CtlEditSetText(edit, c.typed);
        // The notification is raised by hand after the text is set, so that the dialog compares
        // the name again.
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
        EXPECT_EQ(c.enabled, FrameIsEnabled(ok) != 0) << (int)c.enabled;
    }
}

TEST_F(GmStylistWindowsTest, AStripsIconsFadeInOverASecondAfterARefresh) {
    const uint32_t picker = Make(GmHairStylePickerProc);
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_KIND, (void*)(uintptr_t)GM_HAIR_SLOT_STYLE, nullptr);
    // This is the last index and not a count, so the strip has icons 0 to 2 and icon 2 exists.
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_LAST, (void*)2, nullptr);
    ASSERT_NE(0u, GmDollStripList(picker)) << "the icons scroll in a view";
    const uint32_t icon = GmDollStripIcon(picker, 2);
    ASSERT_NE(0u, icon);
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_REFRESH, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.0f, Doll(icon).alpha);
    // Alpha follows the time since the refresh: 0.25 after the first tick and 0.75 after the next.
    // The third would take it to 2.75, but it stops at 1.
    FrameTimerTick(0.25f);
    EXPECT_NEAR(0.25f, Doll(icon).alpha, 0.02f);
    FrameTimerTick(0.5f);
    EXPECT_NEAR(0.75f, Doll(icon).alpha, 0.02f);
    FrameTimerTick(2.0f);
    EXPECT_FLOAT_EQ(1.0f, Doll(icon).alpha) << "held at the end";
    FrameSendMsg(picker, GM_HAIR_PICKER_MSG_REFRESH, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.0f, Doll(icon).alpha) << "a refresh starts again";

    // The preview fades in again on every change but the size.
    const uint32_t window = Make(GmHairStyleProc);
    const uint32_t preview = FrameGetChild(window, GM_HAIR_CHILD_PREVIEW);
    // Lets the fade that began with the window finish, so the drop to 0 further down can be put
    // down to the style change.
    FrameTimerTick(2.0f);
    ASSERT_FLOAT_EQ(1.0f, Doll(preview).alpha);
    FrameSendMsg(preview, GM_HAIR_PREVIEW_MSG_SIZE, (void*)3, nullptr);
    EXPECT_FLOAT_EQ(1.0f, Doll(preview).alpha);
    FrameSendMsg(preview, GM_HAIR_PREVIEW_MSG_STYLE, (void*)1, nullptr);
    EXPECT_FLOAT_EQ(0.0f, Doll(preview).alpha);
    FrameTimerTick(0.5f);
    EXPECT_NEAR(0.5f, Doll(preview).alpha, 0.02f);
}

TEST_F(GmStylistWindowsTest, TheRosterShowsAStoredHerosLookAndFadesInOnlyOccupiedSlots) {
    const uint32_t zero[5] = {}, look = CharCliAppearancePack(GM_HAIR_SLOT_PROF, 2) | CharCliAppearancePack(GM_HAIR_SLOT_STYLE, 5);
    // The hero is added before the window is made, so the roster finds slot 0 filled when it first
    // draws. The zero arrays fill fields this test does not look at.
    HeroDataAdd(GmMercRosterHero(0), 20, zero, 0, look, zero, zero, L"Ada Brook");
    // A count of 2 gives two slots, one with the hero and one empty, to compare side by side.
    AccountCliFeatureSetCount(119, 2);
    const uint32_t window = Make(GmMercRosterProc);
    const uint32_t picker = FrameGetChild(window, GM_MERC_CHILD_PICKER);
    const uint32_t stored = GmDollStripIcon(picker, 0), empty = GmDollStripIcon(picker, 1);
    ASSERT_TRUE(stored && empty);
    EXPECT_EQ(look, Doll(stored).appearance) << "the portrait wears the hero's look";
    // Slot 0 is selected when the window opens, so the preview wears the same look without a
    // click.
    EXPECT_EQ(look, Doll(FrameGetChild(window, GM_MERC_CHILD_PREVIEW)).appearance);
    EXPECT_FLOAT_EQ(0.0f, Doll(stored).alpha);
    FrameTimerTick(0.5f);
    EXPECT_NEAR(0.5f, Doll(stored).alpha, 0.02f);
    EXPECT_FLOAT_EQ(0.0f, Doll(empty).alpha) << "an empty slot stays clear";
    // A second and a half has passed by now, more than the fade takes, so both dolls are held at
    // 1.
    FrameTimerTick(1.0f);
    EXPECT_FLOAT_EQ(1.0f, Doll(stored).alpha);
    EXPECT_FLOAT_EQ(1.0f, Doll(FrameGetChild(window, GM_MERC_CHILD_PREVIEW)).alpha);
}

// Both strips frame their icons in their own art: the selected one grown by
// 4 units, the others inside the icon, each on its layer; selecting hands the
// doll its highlight and a new selection moves both away from the old icon.
TEST_F(GmStylistWindowsTest, AStripsIconsWearTheirFrameArtAndHighlightWhileSelected) {
    AccountCliFeatureSetCount(119, 3);
    // Leftover highlights from earlier tests could belong to frame ids that are used again here.
    s_dollHighlight.clear();
    // The stylist is told its last index, 2, and the roster its count, 3, which gives both three
    // icons. The stylist keeps both kinds of art on layer 0, while the roster puts the selected
    // art on layer 8 and the normal art on 9.
    const struct Strip {
        const char* name;
        FrameProc   proc;
        uint32_t    count, countValue, select;
        uint32_t    selectedArt, selectedLayer, normalArt, normalLayer;
    } strips[] = {
        {"stylist", GmHairStylePickerProc, GM_HAIR_PICKER_MSG_LAST, 2, GM_HAIR_PICKER_MSG_SELECT, 0x103F08A, 0, 0x102378B, 0},
        {"roster", GmMercRosterPickerProc, GM_MERC_PICKER_MSG_COUNT, 3, GM_MERC_PICKER_MSG_SELECT, 257163, 8, 144524, 9},
    };
    for (const Strip& strip : strips) {
        const uint32_t picker = Make(strip.proc);
        FrameSendMsg(picker, strip.count, (void*)(uintptr_t)strip.countValue, nullptr);
        const uint32_t first = GmDollStripIcon(picker, 0), second = GmDollStripIcon(picker, 1);
        ASSERT_TRUE(first && second) << strip.name;
        // Picking 0 and then 1 makes the second round a true change of selection, in which the art
        // and highlight must leave the first icon.
        for (uint32_t pick : {0u, 1u}) {
            FrameSendMsg(picker, strip.select, (void*)(uintptr_t)pick, nullptr);
            // The art is built from the icons' rectangles, so the layout has to run before the
            // content update, and both before the models are measured.
            FrameRectLayoutPass();
            FrameContentUpdate(0);
            const uint32_t chosen = pick ? second : first, other = pick ? first : second;
            EXPECT_TRUE(s_dollHighlight[chosen]) << strip.name << " " << pick;
            // An icon that was never sent a highlight counts as not highlighted, and looking it up
            // with count first adds no entry for it.
            EXPECT_FALSE(s_dollHighlight.count(other) && s_dollHighlight[other]) << strip.name << " " << pick;
            // The chosen icon has its own art reaching 4 units out on both sides and none of the
            // normal art. The other icon is the reverse, with its art ending at the icon's edges.
            EXPECT_EQ((std::vector<float>{4, 4}), ArtReach(chosen, strip.selectedLayer, strip.selectedArt)) << strip.name;
            EXPECT_EQ(std::vector<float>{}, ArtReach(chosen, strip.normalLayer, strip.normalArt)) << strip.name;
            EXPECT_EQ((std::vector<float>{0, 0}), ArtReach(other, strip.normalLayer, strip.normalArt)) << strip.name;
            EXPECT_EQ(std::vector<float>{}, ArtReach(other, strip.selectedLayer, strip.selectedArt)) << strip.name;
        }
    }
}

// The roster picker's message 84 reloads the portraits: a hero stored after
// the strip was drawn shows, and the fade starts again.
TEST_F(GmStylistWindowsTest, TheRosterPickersValueMessageReloadsThePortraits) {
    const uint32_t picker = Make(GmMercRosterPickerProc);
    FrameSendMsg(picker, GM_MERC_PICKER_MSG_COUNT, (void*)2, nullptr);
    FrameSendMsg(picker, GM_MERC_PICKER_MSG_REFRESH, nullptr, nullptr);
    // Runs the first fade to its end, so the alpha of 0 found later must come from the new
    // message.
    FrameTimerTick(2.0f);
    const uint32_t icon = GmDollStripIcon(picker, 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(0u, Doll(icon).appearance);

    const uint32_t zero[5] = {}, look = CharCliAppearancePack(GM_HAIR_SLOT_PROF, 4) | CharCliAppearancePack(GM_HAIR_SLOT_FACE, 2);
    // Adding the hero tells the picker nothing. The portrait, blank until now, can change only
    // through the message that follows.
    HeroDataAdd(GmMercRosterHero(1), 20, zero, 0, look, zero, zero, L"Cole Marsh");
    FrameSendMsg(picker, GM_MERC_PICKER_MSG_VALUE, (void*)5, nullptr);
    EXPECT_EQ(look, Doll(icon).appearance);
    EXPECT_FLOAT_EQ(0.0f, Doll(icon).alpha);
    FrameTimerTick(0.5f);
    EXPECT_NEAR(0.5f, Doll(icon).alpha, 0.02f);
}

}  // namespace
