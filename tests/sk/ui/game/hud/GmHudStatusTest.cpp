// The status bars' numbers, pips and marks, the clicks' select flags, the
// names' colours, the dots, the core-action lists by target kind and
// allegiance, the target panel's tint; then the target panel and the
// player's bars as frames on the frame tests' root over a fake selection.
#include "../../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlProgress.h"
#include "engine/text/Text.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/agentview/AvCharClient.h"
#include "base/rtl/Handle.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmCoreAction.h"
#include "sk/ui/msg/UiMsg.h"

#include "../GmTestSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The selection and the stats the HUD reads (the program's one selection
// fake: the dialog tests use it too): agent 40 is a character with 0.4 of
// 480 health; the manual and automatic agents are set by the tests.
bool AvIsCharacter(uint32_t agent) { return agent == 40 || agent == 41; }
// The same health for every agent. The numbers expected below come from it: 0.4 x 2048 = 819.2,
// cut to 819.
void AvGetHealth(uint32_t, AvCharStat* out) { *out = AvCharStat{0.4f, 480, 0.01f, 1.0f, 0}; }
// Only the status word differs by agent. It is looked up with find, so that asking about an agent
// doesn't add an entry to the test's map.
void AvGetEnergy(uint32_t agent, AvCharStat* out) {
    auto it = GmTestSel().energyStatus.find(agent);
    *out = AvCharStat{0.5f, 30, 0.02f, 1.0f, it == GmTestSel().energyStatus.end() ? 0 : it->second};
}
uint32_t AvGetCharTeamColor(uint32_t) { return 0; }
bool     AvIsCharFlagged(uint32_t) { return false; }
// No team colours here.
const AvCharClientProcs& AvCharClient() {
    // Every entry of the table is null. It is static because the caller gets a reference to it.
    static const AvCharClientProcs procs = {};
    return procs;
}
// The call-target key is never held here.

// The speakers' figures: agent 40 has one (a composite handle of the
// test's, the bubble's to close), the others none.
struct FakeComposite : CRefObject {};
// Null except during the doll test, which creates and closes it. In the other tests even agent 40
// therefore has no figure, and its bubble gets no doll.
HCompositePlayer s_composite;
// Hands out a duplicate, never s_composite itself: the receiver owns the copy and must close it,
// which the doll test checks by the reference count at its end.
bool AvGetModel(uint32_t agent, HModel* model, uintptr_t* composite) {
    *model = nullptr;
    *composite = agent == 40 && s_composite ? (uintptr_t)HandleDuplicate(s_composite) : 0;
    return *composite != 0;
}
// The doll notes what the bubble sends it: "COMPOSITE given", "ALPHA 0.5";
// and per frame the last opacity, appearance word and highlight flag (the
// stylist's tests).
std::vector<std::string>     s_dollMsgs;
std::map<uint32_t, float>    s_dollAlpha;
std::map<uint32_t, uint32_t> s_dollLook;
std::map<uint32_t, bool>     s_dollHighlight;
// Notes the doll messages and answers them with 0. Other ids from FRAME_MSG_EX up are ignored, and
// the frame system's own go to FrameDefProc so that the doll still behaves as a frame.
uint32_t GmDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Reads the parameter as an array of at least n words, so it may be called just for messages
    // that carry such a record.
    auto words = [&](uint32_t n) {
        std::string w;
        for (uint32_t i = 0; i < n; ++i)
            w += " " + std::to_string(((const uint32_t*)param)[i]);
        return w;
    };
    switch (hdr->msgId) {
    case GMDOLL_MSG_VIEW: s_dollMsgs.push_back("VIEW" + words(3)); return 0;
    case GMDOLL_MSG_COMPOSITE:
        // Compares the objects behind the handles, because the bubble holds a duplicate and not
        // the test's own handle. A null parameter is noted as "own".
        s_dollMsgs.push_back(!param ? "COMPOSITE own"
                             : HandleGetObject(param, HandleKey("test")) == HandleGetObject(s_composite, HandleKey("test"))
                                 ? "COMPOSITE given"
                                 : "COMPOSITE ?");
        return 0;
    case GMDOLL_MSG_PRESET: s_dollMsgs.push_back("PRESET" + words(2)); return 0;
    // Here the parameter is itself the value, cast to a pointer; the opacity message below passes
    // the address of a float instead.
    case GMDOLL_MSG_APPEARANCE: s_dollLook[hdr->frameId] = (uint32_t)(uintptr_t)param; return 0;
    case GMDOLL_MSG_HIGHLIGHT: s_dollHighlight[hdr->frameId] = param != nullptr; return 0;
    case GMDOLL_MSG_ALPHA: {
        s_dollAlpha[hdr->frameId] = *(const float*)param;
        char line[32];
        // Two fixed decimals make the note a stable string to compare: 0.5 becomes "ALPHA 0.50".
        snprintf(line, sizeof(line), "ALPHA %.2f", (double)*(const float*)param);
        s_dollMsgs.push_back(line);
        return 0;
    }
    default: break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

TEST(GmHudStatus, BarNumbersPipsAndMarks) {
    struct Case {
        AvCharStat stat;
        bool       statBar, dead;
        float      step;
        uint32_t   minimum;
        float      scale;
        uint32_t   value, mark, number;
        int32_t    pips;
    } cases[] = {
        {{0.4f, 480, 0.01f, 1, 0}, true, false, 2, 1, 0, 819, 2048, 192, 2},      // 0.4 x 480, 4.8 / 2
        {{0.4f, 480, 0.01f, 1, 0x10}, true, true, 2, 1, 0, 819, 2048, 0, 2},      // dead: number 0
        {{0.5f, 30, 0.02f, 1, 0}, true, false, 0.33f, 0, 0, 1024, 2048, 15, 2},   // 0.6 / 0.33
        {{0.5f, 30, -0.02f, 1, 0}, true, false, 0.33f, 0, 0, 1024, 2048, 15, -2}, // draining
        {{0.0f, 480, 0, 1, 0}, true, false, 2, 1, 0, 0, 2048, 1, 0},             // at least the minimum
        {{0.5f, 100, 0, 0.25f, 0}, false, false, 2, 1, 0, 512, 512, 0, 0},       // level is the pending value
        {{0.5f, 100, 0, 1, 0}, false, false, 2, 1, 0.8f, 819, 1638, 0, 0},       // status 0x20: 0.8
        {{NAN, 100, NAN, 1, 0}, true, false, 2, 1, 0, 0, 2048, 1, 0},            // not finite: 0
        {{1.0f, 100, 0, 3.0f, 0}, false, false, 2, 1, 0, 2048, 2048, 0, 0},      // inside the range
    };
    for (const Case& c : cases) {
        GmAgentStatusBar bar = GmAgentStatusFill(c.stat, c.statBar, c.dead, c.step, c.minimum, c.scale);
        EXPECT_EQ(bar.value, c.value) << c.stat.fraction;
        EXPECT_EQ(bar.mark, c.mark) << c.stat.fraction;
        // A bar that isn't a stat bar has no number, and its number field stays 0 even when a
        // minimum of 1 is passed.
        EXPECT_EQ(bar.hasNumber, c.statBar);
        EXPECT_EQ(bar.number, c.number) << c.stat.fraction;
        EXPECT_EQ(bar.pips, c.pips) << c.stat.fraction;
    }
}

TEST(GmHudStatus, SkinsFlagsColoursAndDots) {
    // The result depends on the combination of bits: 0x400 alone gives skin 1, but together with
    // 0x1 it gives 0. With no bit set the skin is 5.
    EXPECT_EQ(GmAgentStatusHealthSkin(0x41), 7u);
    EXPECT_EQ(GmAgentStatusHealthSkin(0x401), 0u);
    EXPECT_EQ(GmAgentStatusHealthSkin(0x400), 1u);
    EXPECT_EQ(GmAgentStatusHealthSkin(0), 5u);
    // The first argument matters only when the second is set: then the flags are 7 or 3, which
    // differ in bit 0x4. Without the second they are 6 either way.
    EXPECT_EQ(GmAgentStatusSelectFlags(true, true), 7u);
    EXPECT_EQ(GmAgentStatusSelectFlags(true, false), 6u);
    EXPECT_EQ(GmAgentStatusSelectFlags(false, true), 3u);
    EXPECT_EQ(GmAgentStatusSelectFlags(false, false), 6u);
    // Each row sets two neighbouring states to pin their order: inactive beats dead, dead beats
    // gone, gone beats selected. The selected colour also needs the second argument; without it
    // the name is white.
    EXPECT_EQ(GmAgentStatusNameColor(AGENT_STATUS_INACTIVE | AGENT_STATUS_DEAD, true), 0xff808080u);
    EXPECT_EQ(GmAgentStatusNameColor(AGENT_STATUS_DEAD | AGENT_STATUS_GONE, true), 0xffa0a0a0u);
    EXPECT_EQ(GmAgentStatusNameColor(AGENT_STATUS_GONE | AGENT_STATUS_SELECTED, true), 0xffc0c0c0u);
    EXPECT_EQ(GmAgentStatusNameColor(AGENT_STATUS_SELECTED, true), 0xffffeb46u);
    EXPECT_EQ(GmAgentStatusNameColor(AGENT_STATUS_SELECTED, false), 0xffffffffu);
    // The result has one bit for each dot. 0x9 is the first and the fourth, 0x6 the second and the
    // third; the latter comes from three status bits, so not every bit brings a dot of its own.
    EXPECT_EQ(GmAgentStatusDotMask(0x80 | 0x8000), 0x9u);
    EXPECT_EQ(GmAgentStatusDotMask(0x2 | 0x800 | 0x10), 0x6u);
    EXPECT_EQ(GmAgentStatusComboImage(0), -1);
    // The image index is one less than the status value, and -1 means no image.
    EXPECT_EQ(GmAgentStatusComboImage(3), 2);
    EXPECT_EQ(GmAgentStatusComboImage(4), -1);   // out of range from the server: hidden, logged
}

// Everything not set here is false or zero, so each case below turns on just the facts it is
// about.
GmCoreActionFacts Char(uint32_t allegiance) {
    GmCoreActionFacts f = {};
    f.valid = true;
    f.type = AV_TYPE_CHAR;
    f.allegiance = allegiance;
    return f;
}

// The list is built from the facts in a fixed order, with the target's own action in front. The
// default is a separate number: in most rows it is the first code less 24, as 26 gives 2 and 29
// gives 5. The exceptions are the player itself and an observer, who get 1 whatever the list
// holds, and allegiance 7, which gets 6 although its list starts with 25.
TEST(GmHudStatus, CoreActionListsByAllegiance) {
    GmCoreActionFacts armed = Char(3);
    armed.hasWeapon = true;
    GmCoreActionFacts trader = Char(1);
    trader.outpost = trader.canInteract = trader.playerControls = true;
    GmCoreActionFacts item = {}, gadget = {}, self = Char(1), observing = Char(3), dead = Char(3), ally = Char(6);
    item.valid = gadget.valid = true;
    item.type = AV_TYPE_ITEM;
    gadget.type = AV_TYPE_GADGET;
    self.isControlled = true;
    observing.observing = true;
    // The dead target is given a weapon on purpose: death has to remove action 24 even when the
    // weapon would allow it.
    dead.dead = dead.hasWeapon = true;
    // Copied after the trader's facts are set, so the two cases differ in the outpost alone, and
    // with it in action 26.
    GmCoreActionFacts awayFromOutpost = trader;
    awayFromOutpost.outpost = false;
    struct Case {
        const char*           what;
        GmCoreActionFacts     facts;
        std::vector<uint32_t> codes;
        uint32_t              def;
    } cases[] = {
        {"armed at a hostile", armed, {24, 25, 3}, 0},
        {"unarmed at a hostile", Char(3), {25, 3}, 1},
        {"player in an outpost", trader, {26, 25, 28, 3}, 2},
        {"player in a game map", awayFromOutpost, {25, 28, 3}, 1},
        {"allegiance 6", ally, {26, 25, 3}, 2},
        {"item", item, {27, 25, 3}, 3},
        {"gadget", gadget, {29, 25, 3}, 5},
        {"dead hostile", dead, {25, 3}, 1},
        {"itself", self, {3}, 1},
        {"observing", observing, {}, 1},
        {"allegiance 7", Char(7), {25, 3}, 6},
    };
    for (const Case& c : cases) {
        // Only the first n codes are filled in; the rest of the array is uninitialised and must
        // not be read.
        uint32_t out[CORE_ACTION_LIST_MAX];
        uint32_t n = GmCoreActionListOf(c.facts, out);
        EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.codes) << c.what;
        EXPECT_EQ(GmCoreActionDefaultOf(c.facts), c.def) << c.what;
    }
    // Action 25 has two texts, chosen by the flag.
    EXPECT_EQ(GmCoreActionText(25, true), 38890u);
    EXPECT_EQ(GmCoreActionText(25, false), 38891u);
    EXPECT_EQ(GmCoreActionText(CORE_ACTION_NONE, false), 38889u);
}

// A tint is the given colour with its alpha replaced by 0x80: 0xffff0000 becomes 0x80ff0000. A
// fact that forbids it gives 0, which is fully clear. The third argument limits the tint to
// hostile targets, so allegiance 1 loses it and 3 keeps it; the last two rows show team words that
// suppress it although all else would allow it.
TEST(GmHudStatus, TargetTint) {
    const uint32_t red = 0xffff0000, team = 0x61626364;
    EXPECT_EQ(GmAgentSelectionTint(true, true, false, 1, team, red), 0x80ff0000u);
    EXPECT_EQ(GmAgentSelectionTint(false, true, false, 3, team, red), 0u);         // outpost
    EXPECT_EQ(GmAgentSelectionTint(true, false, false, 3, team, red), 0u);         // not a character
    EXPECT_EQ(GmAgentSelectionTint(true, true, true, 1, team, red), 0u);           // hostile only
    EXPECT_EQ(GmAgentSelectionTint(true, true, true, 3, team, red), 0x80ff0000u);
    EXPECT_EQ(GmAgentSelectionTint(true, true, false, 3, 0x6e6f6e63, red), 0u);    // "cnon"
    EXPECT_EQ(GmAgentSelectionTint(true, true, false, 3, 0x6e6f6e6e, red), 0u);    // "nnon"
}

// The select broadcasts a click sends, noted by a registered frame.
std::vector<GmViewSelectRecord> s_selects;
// Copies the record, so the tests can look at it after the broadcast has returned.
uint32_t SelectNoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_SELECT_AGENT && param)
        s_selects.push_back(*(const GmViewSelectRecord*)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Sets up the frame tests' root with an interactive property context, a set clock and a string
// table large enough for the text ids used here. The fake selection and the noted selects are
// shared by the whole program, so they are reset before each test.
class GmHudFrameTest : public FrameTest {
protected:
    void SetUp() override {
        GmTestSel() = GmTestSelection{};
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(0x01d9000000000000ull, 1000);
        // 25000 bytes, one bit for each string id. The array is static so that the pointer handed
        // over stays valid after SetUp returns.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        GmTestSel().manual = GmTestSel().autoAgent = 0;
        GmTestSel().manualSets.clear();
        s_selects.clear();
    }
    // The property context stays current until the frame system has been torn down, and is unset
    // before it is destroyed so that no current pointer is left to a dead context.
    void TearDown() override {
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // Writing to GmTestSel() tells no frame anything; the panels take up a new selection when this
    // broadcast reaches them.
    void SelectionChanged() { FrameBroadcastMsg(UI_MSG_AGENT_SELECTION_CHANGED, nullptr, nullptr); }
    PropContext* m_context = nullptr;
};

TEST_F(GmHudFrameTest, TargetPanelShowsOnlyWithAManualSelectionAndFlashesOnAChange) {
    uint32_t panel = FrameCreate(0, 0, 111, GmAgentSelectionProc, nullptr, L"Target");
    uint32_t status = FrameGetChild(panel, AGENT_SELECTION_CHILD_STATUS);
    ASSERT_TRUE(status);
    EXPECT_FALSE(FrameIsShown(status));
    GmTestSel().autoAgent = 41;   // an automatic target alone: hidden
    SelectionChanged();
    for (uint32_t code : {AGENT_SELECTION_CHILD_STATUS, AGENT_SELECTION_CHILD_BACKDROP, AGENT_SELECTION_CHILD_CLEAR})
        EXPECT_FALSE(FrameIsShown(FrameGetChild(panel, code))) << code;
    // Going from no manual target to one shows the panel at full opacity. The flash belongs to a
    // change from one target to another, as with 41 below.
    GmTestSel().manual = 40;
    SelectionChanged();
    EXPECT_TRUE(FrameIsShown(status));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(panel, AGENT_SELECTION_CHILD_CLEAR)));
    EXPECT_FLOAT_EQ(FrameGetOpacity(status), 1.0f);
    EXPECT_EQ(GmAgentStatusGetAgent(status), 40u);
    EXPECT_EQ(CtlProgressGetCurrent(FrameGetChild(status, AGENT_STATUS_CHILD_HEALTH)), 819u);
    GmTestSel().manual = 41;   // another target: the flash starts at 0.65
    SelectionChanged();
    EXPECT_NEAR(FrameGetOpacity(status), AGENT_SELECTION_FLASH_OPACITY, 0.01f);
    EXPECT_EQ(GmAgentStatusGetAgent(status), 41u);
    // The clear button clears the manual selection, and the panel hides.
    FrameNotifyParent(FrameGetChild(panel, AGENT_SELECTION_CHILD_CLEAR), CTLBTN_NOTIFY_CLICKED, 0, 0);
    // The click leads to exactly one request, for agent 0, which means no target.
    EXPECT_EQ(GmTestSel().manualSets, std::vector<uint32_t>{0});
    SelectionChanged();
    EXPECT_FALSE(FrameIsShown(status));
    FrameDestroy(panel);
}

TEST_F(GmHudFrameTest, PlayerBarsShowTheAgentAndClicksSelectIt) {
    // The listener has to be registered before the first click, because a broadcast isn't repeated
    // for frames that come later.
    uint32_t note = FrameCreate(0, 0, 5, SelectNoteProc, nullptr, nullptr);
    FrameRegisterMsg(note, UI_MSG_SELECT_AGENT);
    // The two style words share 0x82000; the health bar adds 0x20000 and the energy bar 0x10000,
    // and the bar made with the first has no energy child.
    uint32_t health = FrameCreate(0, 0xA2000, 109, GmAgentStatusProc, nullptr, L"StatHealth");
    uint32_t energy = FrameCreate(0, 0x92000, 108, GmAgentStatusProc, nullptr, L"StatEnergy");
    EXPECT_FALSE(FrameGetChild(health, AGENT_STATUS_CHILD_DOT));   // stat bars have no dots
    EXPECT_FALSE(FrameGetChild(health, AGENT_STATUS_CHILD_ENERGY));
    FrameSendMsg(health, AGENT_STATUS_MSG_SET_AGENT, (void*)(uintptr_t)40, nullptr);
    FrameSendMsg(energy, AGENT_STATUS_MSG_SET_AGENT, (void*)(uintptr_t)40, nullptr);
    EXPECT_EQ(CtlProgressGetCurrent(FrameGetChild(health, AGENT_STATUS_CHILD_HEALTH)), 819u);
    EXPECT_EQ(CtlProgressGetCurrent(FrameGetChild(energy, AGENT_STATUS_CHILD_ENERGY)), 1024u);
    // The clicks go straight to the procedure with a hand-made header, so neither the bar's
    // rectangle nor the mouse position plays a part.
    FrameMouseMsg click = {};
    FrameMsgHdr hdr = {};
    hdr.frameId = health;
    hdr.msgId = FRAME_MSG_MOUSE_DOWN;
    GmAgentStatusProc(&hdr, &click, nullptr);
    click.doubleClick = 1;
    GmAgentStatusProc(&hdr, &click, nullptr);
    // The double-click mark from the step before is still set, so the button alone is what makes
    // the bar ignore this click.
    click.button = 1;   // not the left button: nothing
    GmAgentStatusProc(&hdr, &click, nullptr);
    ASSERT_EQ(s_selects.size(), 2u);
    // A single click sends 6; a double click adds bit 0x1 and sends 7.
    EXPECT_EQ(s_selects[0].flags, 6u);
    EXPECT_EQ(s_selects[1].flags, 7u);
    EXPECT_EQ(s_selects[1].id, 40u);
    // Selection follows the manual agent.
    GmTestSel().manual = 40;
    SelectionChanged();
    EXPECT_TRUE(GmAgentStatusGetFlags(health) & AGENT_STATUS_SELECTED);
    // An inactive control empties its bar.
    FrameSendMsg(health, AGENT_STATUS_MSG_SET_ACTIVE, nullptr, nullptr);
    EXPECT_TRUE(GmAgentStatusGetFlags(health) & AGENT_STATUS_INACTIVE);
    EXPECT_EQ(CtlProgressGetCurrent(FrameGetChild(health, AGENT_STATUS_CHILD_HEALTH)), 0u);
    FrameDestroy(health);
    FrameDestroy(energy);
    FrameDestroy(note);
}

}  // namespace

namespace {

TEST_F(GmHudFrameTest, CoreActionMenuKeepsOneTargetAndAShortName) {
    uint32_t menu = FrameCreate(0, 0, 1, GmCoreActionProc, nullptr, nullptr);
    ASSERT_TRUE(FrameGetChild(menu, 0));
    FrameSendMsg(menu, GM_CORE_ACTION_MSG_SET_NAME, (void*)L"A name much longer than nineteen", nullptr);
    // The menu keeps 19 characters, and the space after "longer" is the nineteenth.
    EXPECT_STREQ(GmCoreActionMenuName(menu), L"A name much longer ");
    // A refused agent must leave the menu as it was: no target, and the name still there.
    FrameSendMsg(menu, GM_CORE_ACTION_MSG_SET_AGENT, (void*)(uintptr_t)99, nullptr);   // no view: dropped
    EXPECT_EQ(GmCoreActionMenuTarget(menu), 0u);
    EXPECT_STREQ(GmCoreActionMenuName(menu), L"A name much longer ");
    FrameSendMsg(menu, GM_CORE_ACTION_MSG_SET_VALUE1, (void*)(uintptr_t)5, nullptr);  // another kind clears the name
    EXPECT_STREQ(GmCoreActionMenuName(menu), L"");
    // Opening with nothing to offer lists the single "no action" entry.
    uint32_t drop = FrameGetChild(menu, 0);
    // Sends the drop menu the notice its own button gives on opening; the entries are looked at
    // after it.
    FrameNotifyParent(FrameGetChild(drop, UICTLDROPMENU_CHILD_BUTTON), UICTLMENUTOGGLE_NOTIFY_OPENED, 0, 0);
    uint32_t list = FrameGetChild(drop, UICTLDROPMENU_CHILD_ENTRIES);
    ASSERT_TRUE(list);
    std::vector<uintptr_t> entries;
    // Asks for the codes 0 to 15 and skips those without an item. The action code sits in the
    // item's user value, and the one entry found has to be disabled.
    for (uint32_t code = 0; code < 16; ++code)
        if (uint32_t item = CtlFrameListGetItemFrameId(list, code)) {
            entries.push_back(FrameGetUserValue(item));
            EXPECT_FALSE(FrameIsEnabled(item));
        }
    EXPECT_EQ(entries, std::vector<uintptr_t>{CORE_ACTION_NONE});
    FrameDestroy(menu);
}

}  // namespace

namespace {

// What a bubble tells its parent.
std::vector<uint32_t> s_bubbleNotes;
// Keeps the notices in the order they arrive. Bubbles under one parent write to the same list,
// which outlives a test, so each test that counts them clears it first.
uint32_t BubbleParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param)
        s_bubbleNotes.push_back(((const FrameNotifyMsg*)param)->notifyId);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

TEST_F(GmHudFrameTest, DialogueBubbleStartsClearFadesOutOnItsTimerAndClosesOnADoubleClick) {
    s_bubbleNotes.clear();
    uint32_t parent = FrameCreate(0, 0, 3, BubbleParentProc, nullptr, nullptr);
    // The last field is the display time in milliseconds; 2500 reads back as 2.5 s.
    GmAgentDialogueCreate create = {40, TextEncodeId(1), TextEncodeId(1), 2500};
    uint32_t bubble = FrameCreate(parent, 0, 1, GmAgentDialogueProc, &create, nullptr);
    EXPECT_FLOAT_EQ(FrameGetOpacity(bubble), 0.0f);
    EXPECT_TRUE(FrameGetChild(bubble, GM_DIALOGUE_CHILD_TITLE));
    EXPECT_TRUE(FrameGetChild(bubble, GM_DIALOGUE_CHILD_MESSAGE));
    EXPECT_FALSE(FrameGetChild(bubble, GM_DIALOGUE_CHILD_DOLL));
    EXPECT_FLOAT_EQ(GmAgentDialogueGetDisplayTime(bubble), 2.5f);
    // The timer message is sent by hand with the bubble's whole time, so the test needn't run the
    // frame timers.
    FrameMsgTimer timer = {0, 2.5f};
    FrameMsgDispatch(FrameLookup(bubble), FRAME_MSG_TIMER, &timer, nullptr);
    EXPECT_EQ(std::count(s_bubbleNotes.begin(), s_bubbleNotes.end(), (uint32_t)GM_DIALOGUE_NOTIFY_FADING), 1);
    // The bubble was never shown and stood at 0 until now.
    EXPECT_FLOAT_EQ(FrameGetOpacity(bubble), 1.0f);   // the fade out starts from 1
    FrameMouseMsg click = {};
    click.doubleClick = 1;
    FrameMsgDispatch(FrameLookup(bubble), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    // The double click closes the bubble at once, although its fade out is still under way.
    EXPECT_FALSE(FrameIsValid(bubble));
    // Without its parameter a bubble stays empty (logged).
    uint32_t empty = FrameCreate(parent, 0, 2, GmAgentDialogueProc, nullptr, nullptr);
    EXPECT_FALSE(FrameGetChild(empty, GM_DIALOGUE_CHILD_MESSAGE));
    FrameDestroy(parent);
}

TEST_F(GmHudFrameTest, DialogueBubbleShowsTheSpeakersDollThatFadesWithIt) {
    // The test holds the one lasting reference. The key "test" must match the one used to look the
    // object up in GmDollProc and at the end.
    s_composite = (HCompositePlayer)HandleCreate(new FakeComposite, "composite", HandleKey("test"), nullptr, nullptr);
    s_dollMsgs.clear();
    uint32_t parent = FrameCreate(0, 0, 3, BubbleParentProc, nullptr, nullptr);
    GmAgentDialogueCreate create = {40, TextEncodeId(1), TextEncodeId(1), 2500};
    uint32_t bubble = FrameCreate(parent, 0, 1, GmAgentDialogueProc, &create, nullptr);
    uint32_t doll = FrameGetChild(bubble, GM_DIALOGUE_CHILD_DOLL);
    ASSERT_NE(0u, doll);
    EXPECT_TRUE(FrameHasClass(doll, UiCtlPanelProc)) << "the game's panel skin";
    // The whole sequence is compared, so its order counts too. The first opacity is 0.00 because a
    // new bubble starts clear.
    EXPECT_EQ((std::vector<std::string>{"VIEW 0 0 14", "COMPOSITE given", "PRESET 3 1", "ALPHA 0.00"}), s_dollMsgs);
    // Every time tick hands the bubble's opacity to the doll.
    s_dollMsgs.clear();
    // Setting the opacity sends the doll nothing by itself; the time tick that follows does, and
    // one note is expected for it.
    FrameSetOpacity(bubble, 0.5f);
    FrameTimeMsg tick = {0.1f, 0.1f};
    FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ALPHA 0.50"}, s_dollMsgs);

    // The doll of 70 x 70 units on the left (the right with style 0x1000),
    // the texts 4 units beside it; the bubble measures both.
    for (uint32_t styles : {0u, 0x1000u}) {
        uint32_t b = FrameCreate(parent, styles, 4, GmAgentDialogueProc, &create, nullptr);
        FrameSetRect(b, {0, 0}, {300, 100});
        // The children get their rectangles in the layout pass, so it has to run before they are
        // read.
        FrameRectLayoutPass();
        FrameRect d = FrameGetRect(FrameGetChild(b, GM_DIALOGUE_CHILD_DOLL));
        FrameRect t = FrameGetRect(FrameGetChild(b, GM_DIALOGUE_CHILD_TITLE));
        EXPECT_EQ(70.0f, d.right - d.left) << styles;
        EXPECT_EQ(70.0f, d.top - d.bottom) << styles;
        // In a bubble 300 wide the doll takes 70 units and the gap 4: on the right the texts end
        // at 300 - 70 - 4 = 226, on the left they begin at 70 + 4 = 74.
        if (styles) {
            EXPECT_EQ(300.0f, d.right);
            EXPECT_EQ(226.0f, t.right);
        } else {
            EXPECT_EQ(0.0f, d.left);
            EXPECT_EQ(74.0f, t.left);
        }
        FrameSize wanted = FrameMeasureSize(b, {300, 100});
        EXPECT_GE(wanted.width, 74.0f) << styles;
        EXPECT_GE(wanted.height, 70.0f) << styles;
        // Destroyed inside the loop, so the child code 4 is free for the second round and no doll
        // but the first bubble's is left to answer the tick below.
        FrameDestroy(b);
    }

    // A speaker without a figure: no doll, and no time tick either.
    s_dollMsgs.clear();
    GmAgentDialogueCreate other = {41, TextEncodeId(1), TextEncodeId(1), 2500};
    uint32_t plain = FrameCreate(parent, 0, 2, GmAgentDialogueProc, &other, nullptr);
    EXPECT_FALSE(FrameGetChild(plain, GM_DIALOGUE_CHILD_DOLL));
    // The broadcast reaches both bubbles. The first still stands at 0.5 and makes the one note;
    // the plain one adds nothing.
    FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ALPHA 0.50"}, s_dollMsgs) << "only the first bubble's doll";
    // Takes the bubbles with it, and they close their copies of the composite. The reference count
    // checked next can drop to the test's own one only after this.
    FrameDestroy(parent);
    EXPECT_EQ(1, HandleGetObject(s_composite, HandleKey("test"))->GetRefCount()) << "every copy closed";
    HandleClose(s_composite);
    // Back to null, so that in later tests agent 40 has no figure again.
    s_composite = nullptr;
}

// A bubble is shown one second longer than its display time. If others wait, a time above 4 is cut
// to exactly 4, without the extra second; 4 itself isn't above the limit and still gives 5.
// Hurrying leaves 4 less the elapsed time, so 10 after 1 s keeps 3. It returns false when 4 s have
// already passed or the display time is itself shorter than that.
TEST(GmAgentDialogueTimes, OthersWaitingCutTheTimeAndAHurriedBubbleKeepsWhatIsLeftOfFour) {
    const struct {
        float display;
        bool  waiting;
        float shown;
    } shows[] = {{10, true, 4}, {2.5f, true, 3.5f}, {4, true, 5}, {10, false, 11}};
    for (const auto& c : shows)
        EXPECT_FLOAT_EQ(c.shown, GmAgentDialogueShownSeconds(c.display, c.waiting)) << c.display << "/" << c.waiting;
    const struct {
        float display, elapsed;
        bool  shortened;
        float left;
    } hurries[] = {{10, 1, true, 3}, {10, 5, false, 0}, {10, 4, false, 0}, {3, 1, false, 0}};
    for (const auto& c : hurries) {
        // Starts at 0, so the rows that return false pass whether the function writes 0 or leaves
        // the value alone.
        float left = 0;
        EXPECT_EQ(c.shortened, GmAgentDialogueHurriedSeconds(c.display, c.elapsed, &left)) << c.elapsed;
        EXPECT_FLOAT_EQ(c.left, left) << c.elapsed;
    }
}

// A queue that answers the bubble's two questions: may it be hurried (10)
// and do others wait (11).
uint32_t s_mayHurry, s_othersWait;
// The asking bubble passes the address for the answer in the notice's parameter. The questions are
// noted in the list as well, which is why the tests count one notice id and not the size of the
// list.
uint32_t AnsweringParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        s_bubbleNotes.push_back(n->notifyId);
        // A notice without an address is just noted; there is nowhere to write the answer.
        if ((n->notifyId == 10 || n->notifyId == 11) && n->param)
            *(uint32_t*)n->param = n->notifyId == 10 ? s_mayHurry : s_othersWait;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

TEST_F(GmHudFrameTest, AHurriedBubbleGoesAfterFourSecondsOrKeepsTheRestOfThem) {
    s_bubbleNotes.clear();
    s_mayHurry = 1;
    s_othersWait = 0;
    uint32_t parent = FrameCreate(0, 0, 3, AnsweringParentProc, nullptr, nullptr);
    GmAgentDialogueCreate create = {40, TextEncodeId(1), TextEncodeId(1), 10000};
    uint32_t late = FrameCreate(parent, 0, 1, GmAgentDialogueProc, &create, nullptr);
    FrameSendMsg(late, GM_DIALOGUE_MSG_SHOW, nullptr, nullptr);
    EXPECT_FLOAT_EQ(11.0f, GmAgentDialogueGetDisplayTime(late)) << "nobody waits: a second more";
    // In milliseconds: one second of the four has passed, so the hurry leaves 3 s and the bubble
    // doesn't fade yet.
    TimeAdvance(1000);
    FrameSendMsg(late, GM_DIALOGUE_MSG_HURRY, nullptr, nullptr);
    EXPECT_FLOAT_EQ(3.0f, GmAgentDialogueGetDisplayTime(late));
    EXPECT_EQ(0, std::count(s_bubbleNotes.begin(), s_bubbleNotes.end(), (uint32_t)GM_DIALOGUE_NOTIFY_FADING));

    s_othersWait = 1;
    uint32_t early = FrameCreate(parent, 0, 2, GmAgentDialogueProc, &create, nullptr);
    FrameSendMsg(early, GM_DIALOGUE_MSG_SHOW, nullptr, nullptr);
    EXPECT_FLOAT_EQ(4.0f, GmAgentDialogueGetDisplayTime(early)) << "others wait: four seconds";
    // Five seconds are more than the four a hurried bubble may stay, so it has no time left to
    // keep. The count below is still 0 because the queue refuses the first hurry and no timer
    // message is sent here; moving the clock alone fades nothing.
    TimeAdvance(5000);
    s_mayHurry = 0;
    FrameSendMsg(early, GM_DIALOGUE_MSG_HURRY, nullptr, nullptr);
    EXPECT_EQ(0, std::count(s_bubbleNotes.begin(), s_bubbleNotes.end(), (uint32_t)GM_DIALOGUE_NOTIFY_FADING))
        << "the queue holds it";
    s_mayHurry = 1;
    // The same message again, now allowed: with its four seconds used up the bubble starts to fade
    // at once. The one notice is this bubble's, as the other hasn't been asked again.
    FrameSendMsg(early, GM_DIALOGUE_MSG_HURRY, nullptr, nullptr);
    EXPECT_EQ(1, std::count(s_bubbleNotes.begin(), s_bubbleNotes.end(), (uint32_t)GM_DIALOGUE_NOTIFY_FADING));
    // Starts at 1 so that the 0 below must have been written by the bubble as its answer.
    uint32_t hide = 1;
    FrameSendMsg(late, GM_DIALOGUE_MSG_HIDE, nullptr, &hide);
    EXPECT_EQ(0u, hide) << "it stays shown while it fades";
    FrameDestroy(parent);
}

}  // namespace
