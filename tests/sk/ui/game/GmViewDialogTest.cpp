// The floating dialogs on the game view: the registry, opening, closing and
// toggling on a recording window procedure with the real preferences, the
// placements they remember, their reopening with the view, and the view's
// messages that ask for them.
#include "../../../engine/frame/FrameTestSupport.h"
#include "../../pref/PrefTestSupport.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmStartMenu.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewDialogMsg.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgVote.h"
#include "sk/ui/game/vote/GmVote.h"

#include "GmTestSelection.h"
#include "GmViewTestBase.h"

#include "engine/controls/CtlPage.h"
#include "sk/ui/game/vendor/Vn.h"

#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern std::vector<uint32_t> s_chatMsgs;   // the chat window's class messages

namespace {

// Keeps the address of the creation parameter, not what it points to; the tests compare it with
// the address of their own variable.
struct Created {
    uint32_t    code;
    const void* param;
};
std::vector<Created> s_created;
uint32_t             s_records;       // class messages 70 the windows were sent
// Dialog child codes start at 18, so 0 means that no dialog refuses.
uint32_t             s_refuseClose;   // child code whose window refuses to close
bool                 s_menuAvailable = true;

}  // namespace

// A recording window the tests give dialog rows: notes its creation and its
// parameter; one refuses to close when asked to.
static uint32_t RecordingDialogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The create message's parameter points to a record that begins with the creator's own
    // pointer, hence the double indirection. There is no return here: creation must still reach
    // the default procedure.
    if (hdr->msgId == FRAME_MSG_CREATE)
        s_created.push_back({FrameGetChildCode(hdr->frameId), param ? *(const void* const*)param : nullptr});
    if (hdr->msgId == 70)
        ++s_records;
    // Writing 1 into the result and leaving before the default procedure is how a window refuses.
    // A close sent without a result pointer cannot be answered and takes the default way.
    if (hdr->msgId == FRAME_MSG_CLOSE && result && FrameGetChildCode(hdr->frameId) == s_refuseClose) {
        *(uint32_t*)result = 1;
        return 0;
    }
    // Messages from FRAME_MSG_EX up belong to the window classes and are answered with 0; the
    // default procedure is given just the frame system's own.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// Every test of the view program sees the start menu's items as available
// unless a test withholds them.
static bool MenuAvailable(uint32_t) { return s_menuAvailable && !GmTestSel().menuWithheld; }
// The comma expression installs the hook during static initialisation, before main, so it holds
// for every test in the program without a fixture of its own. The variable exists for that side
// effect.
[[maybe_unused]] static const bool s_menuSeam = (GmStartMenuSetAvailableForTest(MenuAvailable), true);
// The icon cache notes the items it was asked to drop (negative: with the
// broadcast).
std::vector<int32_t> s_iconsReleased;
// These two take the place of the real icon cache at link time. The sign tells them apart in one
// list: 21 is a plain release, -23 a release with the broadcast.
void UiIconReleaseItem(uint32_t item) { s_iconsReleased.push_back((int32_t)item); }
void UiIconReleaseItemNotify(uint32_t item) { s_iconsReleased.push_back(-(int32_t)item); }

namespace {

class GmViewDialogTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // Clears the shown bits before the view is made, because a view reopens remembered dialogs
        // as it is created and would otherwise start with windows of an earlier test. Rows without
        // a preference hold GM_DIALOG_NO_PREF, which must not be used as an index.
        for (uint32_t d = 0; d < GM_DIALOGS; ++d)
            if (GmViewDialogGetDef(d).windowPref < GM_DIALOG_NO_PREF)
                PrefSetWindowVisible(GmViewDialogGetDef(d).windowPref, 0);
        s_created.clear();
        s_refuseClose = 0;
        s_records = 0;
        s_menuAvailable = true;
        // One dialog gets the recording window, so creation and closing can be watched there
        // without the needs of a real one; TearDown takes it off again because the registry is
        // shared by the program.
        GmViewDialogSetProcForTest(DLG_FEATS, RecordingDialogProc);
        m_view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_view);
        GmViewDialogSetProcForTest(DLG_FEATS, nullptr);
        GmViewFrameTest::TearDown();
    }
    uint32_t Open(uint32_t dialog, const void* param = nullptr) {
        return GmViewDialogOpen(m_view, dialog, true, param);
    }
    bool IsOpen(uint32_t dialog) const { return DialogGetFrame(m_view, dialog) != 0; }
    // Just the lowest bit says whether the window is shown, so the rest is masked off.
    static uint32_t Shown(uint32_t pref) { return PrefGetWindowVisible(pref) & 1; }
    uint32_t     m_view = 0;
};

}  // namespace

TEST_F(GmViewDialogTest, TheRegistryHasItsRowsCodesAndSharedPreferences) {
    uint32_t reopenWithoutMenu = 0, rows = 0;
    for (uint32_t d = 0; d < GM_DIALOGS; ++d) {
        const FloatingDialogDef& def = GmViewDialogGetDef(d);
        ++rows;
        if ((def.flags & GM_DIALOG_REMEMBER_SHOWN) && def.menuItem == GM_DIALOG_NO_MENU &&
            (def.flags & GM_DIALOG_REOPEN_NO_MENU))
            reopenWithoutMenu = d;
        if (def.flags & GM_DIALOG_REMEMBER_SHOWN) {
            EXPECT_LT(def.windowPref, GM_DIALOG_NO_PREF) << "a remembered row keeps a preference: " << d;
        }
    }
    EXPECT_EQ(57u, rows);
    EXPECT_EQ(28u, reopenWithoutMenu) << "only the minion roster reopens without a menu item";
    EXPECT_EQ(85u, GmViewDialogGetDef(DLG_LOAD_EQUIP).windowPref);
    EXPECT_EQ(85u, GmViewDialogGetDef(DLG_LOAD_SKILL).windowPref);
    EXPECT_STREQ(L"Inventory", GmViewDialogGetDef(DLG_INVENTORY).name);
    EXPECT_STREQ(L"Vote", GmViewDialogGetDef(DLG_VOTE).name);
    // Pairs of template type and dialog index: each dialog is 46 plus its type, so type 6 gives
    // 52. The message tests below rely on 46 and 52.
    const uint32_t templates[][2] = {{0, 46}, {2, 48}, {4, 50}, {6, 52}};
    for (const auto& t : templates)
        EXPECT_EQ(t[1], GmViewTemplateDialog(t[0]));

    uint32_t frame = Open(DLG_VOTE);
    ASSERT_TRUE(frame);
    // A dialog's child code under the view is 18 plus its index. The other tests use this to hide
    // a dialog or to make it refuse before it has a frame.
    EXPECT_EQ(18u + DLG_VOTE, FrameGetChildCode(frame));
    EXPECT_EQ(frame, DialogGetFrame(m_view, DLG_VOTE));
}

TEST_F(GmViewDialogTest, OpeningWithoutAParameterActivatesAndWithOneRecreates) {
    uint32_t first = Open(DLG_FEATS);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, Open(DLG_FEATS)) << "brought to the front, not made again";
    EXPECT_EQ(1u, s_created.size());

    uint32_t param = 5;
    // A parameter forces a new window, even for a dialog that is already open, because a window
    // takes its parameter at creation. The old frame is destroyed, so an id kept from before is
    // dead afterwards.
    uint32_t second = Open(DLG_FEATS, &param);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(FrameIsValid(first));
    ASSERT_EQ(2u, s_created.size());
    EXPECT_EQ(&param, s_created.back().param) << "made again with the new parameter";
    EXPECT_EQ(18u + DLG_FEATS, s_created.back().code);
}

TEST_F(GmViewDialogTest, OnlyRememberedRowsKeepTheirShownBitAlsoWhenClosingAClosedOne) {
    struct Case {
        uint32_t dialog;
        bool     remembered;
    };
    const Case cases[] = {{DLG_INVENTORY, true}, {DLG_PARTY_MINIONS, true}, {DLG_TRADE, false}, {DLG_SALVAGE, false}};
    for (const Case& c : cases) {
        uint32_t pref = GmViewDialogGetDef(c.dialog).windowPref;
        Open(c.dialog);
        EXPECT_EQ(c.remembered ? 1u : 0u, Shown(pref)) << c.dialog;
        GmViewDialogOpen(m_view, c.dialog, false, nullptr);
        EXPECT_FALSE(IsOpen(c.dialog));
        // Sets the bit by hand while the window is closed. Closing it again must clear the bit for
        // a remembered row (1 becomes 0) and leave it alone for the others (1 stays 1), which
        // shows that the flag in the row decides and not whether a frame existed.
        PrefSetWindowVisible(pref, 1);
        GmViewDialogOpen(m_view, c.dialog, false, nullptr);
        EXPECT_EQ(c.remembered ? 0u : 1u, Shown(pref)) << "closing a closed one: " << c.dialog;
        // Undoes the bit set by hand, which a row that is not remembered would carry into later
        // tests.
        PrefSetWindowVisible(pref, 0);
    }

    // The toggle and the window's own close go the same way.
    GmViewDialogToggle(m_view, DLG_QUEST, nullptr);
    EXPECT_TRUE(IsOpen(DLG_QUEST));
    EXPECT_EQ(1u, Shown(79));
    // FrameClose is the way a user's close takes. It must reach the same bookkeeping as
    // GmViewDialogOpen with false, or the quest log would come back with the next view.
    FrameClose(DialogGetFrame(m_view, DLG_QUEST));
    EXPECT_FALSE(IsOpen(DLG_QUEST));
    EXPECT_EQ(0u, Shown(79)) << "closed by the user: forgotten";
}

TEST_F(GmViewDialogTest, TheTwoTemplateLoadsShareWhereTheyOpen) {
    const TemplatesLoadCreate equip = {ACCOUNT_TEMPLATE_TYPE_EQUIP, 1}, skill = {ACCOUNT_TEMPLATE_TYPE_SKILL, 1};
    uint32_t      frame = Open(DLG_LOAD_EQUIP, &equip);
    FramePosition moved = {0, 40, 60, 240, 300};
    FrameSetPosition(frame, &moved);
    // Setting a position stores nothing by itself; this message makes the view save it, with the
    // frame id passed by address.
    FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, &frame, nullptr);
    FramePosition stored = {};
    // Read back from the frame, so the comparison uses the position it really has and not the
    // numbers asked for.
    FrameGetPosition(frame, &stored);
    GmViewDialogOpen(m_view, DLG_LOAD_EQUIP, false, nullptr);

    FramePosition other = {};
    // Both rows name preference 85, so the skill window opens where the equipment window was left,
    // although it was never moved itself.
    FrameGetPosition(Open(DLG_LOAD_SKILL, &skill), &other);
    EXPECT_EQ(stored.anchorFlags, other.anchorFlags);
    EXPECT_FLOAT_EQ(stored.x0, other.x0);
    EXPECT_FLOAT_EQ(stored.y0, other.y0);
    EXPECT_FLOAT_EQ(stored.x1, other.x1);
    EXPECT_FLOAT_EQ(stored.y1, other.y1);

    // The merchant keeps its place in preference 92; a frame that is not the
    // view's child is ignored.
    PrefWindow before = {};
    PrefGetWindow(92, &before);
    uint32_t vendor = Open(DLG_VENDOR);
    FrameSetPosition(vendor, &moved);
    FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, &vendor, nullptr);
    PrefWindow after = {};
    PrefGetWindow(92, &after);
    EXPECT_FALSE(PrefWindowEqual(before, after));
    // Has the inventory's child code but no view as its parent. If the code alone were checked,
    // its move would overwrite preference 62.
    uint32_t stray = FrameCreate(0, 0, 18 + DLG_INVENTORY, RecordingDialogProc, nullptr, nullptr);
    PrefGetWindow(62, &before);
    FrameSetPosition(stray, &moved);
    FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, &stray, nullptr);
    PrefGetWindow(62, &after);
    EXPECT_TRUE(PrefWindowEqual(before, after));
    // Made outside the view, so the fixture's TearDown would not remove it.
    FrameDestroy(stray);
}

TEST_F(GmViewDialogTest, CloseAllSparesTheTradeWindowAndAWindowThatRefuses) {
    for (uint32_t d : {(uint32_t)DLG_INVENTORY, (uint32_t)DLG_TRADE, (uint32_t)DLG_QUEST, (uint32_t)DLG_FEATS})
        Open(d);
    // Set after the windows are open and matched by child code: the feats dialog is the one that
    // runs the recording procedure, so it is the one that can refuse.
    s_refuseClose = 18 + DLG_FEATS;
    s_chatMsgs.clear();
    GmViewCloseAllDialogs(m_view);
    EXPECT_FALSE(IsOpen(DLG_INVENTORY));
    EXPECT_FALSE(IsOpen(DLG_QUEST));
    EXPECT_TRUE(IsOpen(DLG_TRADE));
    EXPECT_TRUE(IsOpen(DLG_FEATS)) << "a window may refuse";
    // The chat window is asked exactly once, with its own message, since it is not one of the
    // registry's dialogs.
    EXPECT_EQ(std::vector<uint32_t>{GMCHAT_MSG_CLOSE}, s_chatMsgs);
}

TEST_F(GmViewDialogTest, TheViewReopensRememberedDialogsWithAnAvailableMenuItem) {
    // The fixture's view has already decided what to reopen, so it is removed and a new one made
    // after the bits are set.
    FrameDestroy(m_view);
    for (uint32_t d : {0u, (uint32_t)DLG_INVENTORY, (uint32_t)DLG_PARTY_MINIONS, (uint32_t)DLG_ANNOUNCEMENT})
        if (GmViewDialogGetDef(d).windowPref < GM_DIALOG_NO_PREF)
            PrefSetWindowVisible(GmViewDialogGetDef(d).windowPref, 1);
    PrefSetWindowVisible(GmViewDialogGetDef(DLG_TOURNAMENTS).windowPref, 1);   // not remembered

    m_view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    EXPECT_TRUE(IsOpen(DLG_INVENTORY));
    EXPECT_TRUE(IsOpen(DLG_PARTY_MINIONS)) << "reopened without a menu item";
    EXPECT_FALSE(IsOpen(0)) << "hero commanders wait for their slots";
    EXPECT_FALSE(IsOpen(DLG_TOURNAMENTS));

    // Destroying the view is not closing its dialogs: the shown bits survive, or the minion roster
    // could not come back in the third view.
    FrameDestroy(m_view);
    s_menuAvailable = false;
    m_view = FrameCreate(0, 0x80, 6, GmViewProc, nullptr, nullptr);
    EXPECT_FALSE(IsOpen(DLG_INVENTORY)) << "its menu item is not available";
    EXPECT_TRUE(IsOpen(DLG_PARTY_MINIONS));
}

TEST_F(GmViewDialogTest, ADialogOpenedWhileItsCodeIsHiddenStartsHidden) {
    // The dialog is not open yet. The view keeps the hidden mark by child code, so it applies to a
    // frame made later; the third argument is the visibility, false to hide and true to show
    // again.
    GmViewSetHidden(m_view, 18 + DLG_QUEST, false, GM_VIEW_HIDE_CUSTOMISE);
    uint32_t frame = Open(DLG_QUEST);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(FrameIsShown(frame));
    GmViewSetHidden(m_view, 18 + DLG_QUEST, true, GM_VIEW_HIDE_CUSTOMISE);
    EXPECT_TRUE(FrameIsShown(frame));
    EXPECT_TRUE(FrameIsShown(Open(DLG_INVENTORY)));
}

TEST_F(GmViewDialogTest, TheInventoryKeyTogglesItsDialog) {
    FrameKeyMsg key = {139, 0, 0};
    // Sent to the view's own frame, which owns the key. The same press opens and closes, and both
    // directions go through the remembered bit.
    FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_TRUE(IsOpen(DLG_INVENTORY));
    EXPECT_EQ(1u, Shown(62));
    FrameMsgDispatch(FrameLookup(m_view), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_FALSE(IsOpen(DLG_INVENTORY));
    EXPECT_EQ(0u, Shown(62));
}

TEST_F(GmViewDialogTest, ServerRequestsThatDoNotFitAreDroppedWithALogLine) {
    // The first word tells who asked: 0 is the player's own request, which goes straight to the
    // trade and brings the inventory along; 1 is the partner's, which brings up the prompt alone.
    GmTradeStartMsg ours = {0, 3};
    FrameBroadcastMsg(UI_MSG_TRADE_START, &ours, nullptr);
    uint32_t trade = DialogGetFrame(m_view, DLG_TRADE);
    ASSERT_TRUE(trade);
    EXPECT_TRUE(IsOpen(DLG_INVENTORY)) << "our own request opens the inventory";

    // Capturing starts after the good request, so the three lines belong to the three messages
    // that follow: a second trade, a hero commander 77 that does not fit, and an NPC dialogue
    // without a record.
    PrefLogCapture  log;
    GmTradeStartMsg again = {1, 4};
    FrameBroadcastMsg(UI_MSG_TRADE_START, &again, nullptr);
    // The context is set up around the hero message alone and taken down again, so the other
    // messages here run without one.
    GmContextCreate();
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSE, (void*)(uintptr_t)77, nullptr);
    GmContextDestroy();
    FrameBroadcastMsg(UI_MSG_NPC_DIALOG, nullptr, nullptr);
    EXPECT_EQ(trade, DialogGetFrame(m_view, DLG_TRADE)) << "the open trade stays";
    EXPECT_EQ(3u, log.Take().size());

    // The other side's request: the prompt, without the inventory.
    GmViewDialogOpen(m_view, DLG_TRADE, false, nullptr);
    GmViewDialogOpen(m_view, DLG_INVENTORY, false, nullptr);
    FrameBroadcastMsg(UI_MSG_TRADE_START, &again, nullptr);
    EXPECT_TRUE(IsOpen(DLG_TRADE));
    EXPECT_FALSE(IsOpen(DLG_INVENTORY));
}

TEST_F(GmViewDialogTest, WindowAndTemplateMessagesOpenTheirDialogs) {
    // The second field is the agent speaking; the view remembers it, and the target test further
    // down depends on it.
    GmNpcDialogMsg  npc = {0, 9, TextEncodeId(55)};
    FrameBroadcastMsg(UI_MSG_NPC_DIALOG, &npc, nullptr);
    EXPECT_TRUE(IsOpen(DLG_NPC_INTERACT));
    EXPECT_EQ(9u, GmViewDialogGetNpcAgent());
    npc.text = L"";
    FrameBroadcastMsg(UI_MSG_NPC_DIALOG, &npc, nullptr);
    EXPECT_FALSE(IsOpen(DLG_NPC_INTERACT)) << "an empty text ends the dialogue";
    npc.text = L"Hello";
    FrameBroadcastMsg(UI_MSG_NPC_DIALOG, &npc, nullptr);
    EXPECT_FALSE(IsOpen(DLG_NPC_INTERACT)) << "a text that is not coded is dropped";

    Open(DLG_PARTY_SEARCH);
    uint32_t close = 1;
    FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_CLOSE, &close, nullptr);
    EXPECT_FALSE(IsOpen(DLG_PARTY_SEARCH));
    EXPECT_EQ(0u, Shown(GM_DIALOG_PREF_PARTY_SEARCH));

    // A template code window open with one parameter is made again with the next.
    TemplatesCodeOpen first = {0, 1, nullptr, nullptr}, second = {0, 1, nullptr, nullptr};
    // Both records hold the same values. The window is still made anew, so it is the presence of a
    // parameter that counts and not a change in it.
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &first, nullptr);
    uint32_t code = DialogGetFrame(m_view, 46);
    ASSERT_TRUE(code);
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &second, nullptr);
    EXPECT_NE(code, DialogGetFrame(m_view, 46));
    ASSERT_TRUE(DialogGetFrame(m_view, 46));
    uint32_t shown = 0;
    // The template type travels in the parameter itself, not behind a pointer; type 0 thus looks
    // like a null pointer and still means dialog 46.
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_IS_SHOWN, (void*)(uintptr_t)0, &shown);
    EXPECT_EQ(1u, shown);
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_CLOSE, (void*)(uintptr_t)0, nullptr);
    EXPECT_FALSE(DialogGetFrame(m_view, 46));

    TemplatesSaveCreate save = {};
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &save, nullptr);
    EXPECT_TRUE(DialogGetFrame(m_view, 52)) << "skills: template dialog 6";
    // The vote window gets the whole record: the flag (its leech reason may
    // be chosen) and the name (Vote is enabled).
    const std::wstring  name = L"Mira Dawn";
    const UiMsgVoteStart vote = {1, name.c_str()};
    FrameBroadcastMsg(UI_MSG_REPORT_PLAYER, (void*)&vote, nullptr);
    ASSERT_TRUE(IsOpen(DLG_VOTE));
    const uint32_t window = DialogGetFrame(m_view, DLG_VOTE);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(window, GM_VOTE_CHILD_VOTE)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(window, 5)));
}

TEST_F(GmViewDialogTest, AMerchantSwitchesToItsBigFormOnceAndTheSmallFormIsItsOwnWindow) {
    // The buy offer with no items (its list pointer null in the last words).
    uint32_t buy[8] = {1, 9, 0, 1, 0, 0, 0, 0};
    // The first word is the kind of transaction and the second the agent. Kind 1 opens the normal
    // merchant, whose frame user value 0 stands for the small size and 1 for the big one.
    FrameBroadcastMsg(UI_MSG_NPC_TRANSACTION, buy, nullptr);
    uint32_t merchant = DialogGetFrame(m_view, DLG_VENDOR);
    ASSERT_TRUE(merchant);
    EXPECT_EQ(0u, FrameGetUserValue(merchant));
    EXPECT_EQ(9u, GmViewDialogGetNpcAgent());

    uint32_t big[4] = {8, 9, 0, 0};
    FrameBroadcastMsg(UI_MSG_NPC_TRANSACTION, big, nullptr);
    EXPECT_EQ(merchant, DialogGetFrame(m_view, DLG_VENDOR)) << "the same window";
    EXPECT_EQ(1u, FrameGetUserValue(merchant)) << "now big";
    // The second big record must not switch again: the value stays 1 and the window is kept.
    FrameBroadcastMsg(UI_MSG_NPC_TRANSACTION, big, nullptr);
    EXPECT_EQ(1u, FrameGetUserValue(merchant));
    // Three records have arrived, one buy and two big, so pages 0 to 2 exist and page 3 does not.
    const uint32_t pages = FrameGetChild(merchant, VN_CHILD_PAGES);
    EXPECT_TRUE(CtlPageGetPageFrame(pages, 2) && !CtlPageGetPageFrame(pages, 3))
        << "every record reaches the window as a page";

    // Kind 6 goes to a dialog of its own and changes the remembered agent from 9 to 11.
    uint32_t small[4] = {6, 11, 0, 1};
    FrameBroadcastMsg(UI_MSG_NPC_TRANSACTION, small, nullptr);
    EXPECT_TRUE(IsOpen(DLG_VENDOR_SMALL));
    EXPECT_EQ(11u, GmViewDialogGetNpcAgent());
    GmNpcDialogMsg npc = {0, 12, TextEncodeId(55)};
    FrameBroadcastMsg(UI_MSG_NPC_DIALOG, &npc, nullptr);
    EXPECT_FALSE(IsOpen(DLG_VENDOR_SMALL)) << "a new NPC dialogue closes the small form";
    EXPECT_TRUE(IsOpen(DLG_NPC_INTERACT));

    // With no manual target the automatic one counts. Agent 12 is the one who opened the dialogue,
    // so it stays; with 13 the player has turned to someone else and it closes.
    GmTestSel().manual = 0;
    GmTestSel().autoAgent   = 12;
    FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, nullptr, nullptr);
    EXPECT_TRUE(IsOpen(DLG_NPC_INTERACT)) << "still facing the NPC";
    GmTestSel().autoAgent = 13;
    FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, nullptr, nullptr);
    EXPECT_FALSE(IsOpen(DLG_NPC_INTERACT)) << "another target ends the dialogue";
    // The selection record is shared by the program's tests, so the target is cleared again.
    GmTestSel().autoAgent = 0;
}

TEST_F(GmViewDialogTest, ItemMessagesDropTheCachedIcons) {
    s_iconsReleased.clear();
    // The position of the item id differs by message: second word for a move, after the bag, and
    // first word for the others.
    uint32_t moved[2] = {0, 21}, removed[1] = {22}, updated[1] = {23};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, moved, nullptr);
    FrameBroadcastMsg(UI_MSG_ITEM_REMOVED, removed, nullptr);
    FrameBroadcastMsg(UI_MSG_ITEM_UPDATED, updated, nullptr);
    FrameBroadcastMsg(UI_MSG_ITEM_DETAIL_CHANGED, updated, nullptr);
    // Moved and removed items are dropped quietly, 21 and 22. Updated and changed ones go through
    // the notifying release, so 23 appears twice with a minus sign, once per message.
    EXPECT_EQ((std::vector<int32_t>{21, 22, -23, -23}), s_iconsReleased);
}
