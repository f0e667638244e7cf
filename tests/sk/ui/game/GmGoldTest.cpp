// The gold display, the gold amount edit and the gold amount dialog on the
// frame tests' root over the item client fed by its own gold rows: what the
// display shows and when it warns, the edit's limits, typing and steps, and
// the dialog's OK and Max.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmGoldEdit.h"
#include "sk/ui/game/GmGoldSplit.h"
#include "sk/ui/shared/GmItem.h"
#include "tests/engine/controls/CtlTextRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gold amounts enter as rows dispatched to the item client, just as the server's would, and its
// broadcasts carry the change to the display, the edit and the dialog under test. A control is
// made under a parent frame that records its notifications in s_notes, and the tests ask it for
// amounts or read its child frames. The inventory row has to come before the gold rows, which name
// the same inventory; SetUp sends it.
constexpr uint32_t INVENTORY = 1, AGENT = 10;

// Has the form the item client wants for its broadcast procedure and passes a message on to the
// frames, without which the controls would not follow a change of gold.
void Broadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }

// The first word is the message id, the others its fields. The record is padded with zeros to 64
// words, so a handler that reads further than the words given stays inside it.
void Row(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    record.resize(64, 0);
    ItemCliDispatchRow(record.data(), nullptr);
}
// Sets both purses to these amounts and does not add to them.
void Gold(uint32_t carried, uint32_t stored) { Row({ITEM_MSG_GOLD, INVENTORY, carried, stored}); }

// Compares by encoded text, so the checks do not depend on how a number is finally written out.
std::wstring Number(uint32_t n) { return TextEncode(4, {TextParam(TEXT_PARAM_NUM1, n)}); }

// What the parent of a control under test heard: notification id and param.
std::vector<std::pair<uint32_t, uint32_t>> s_notes;
class Parent : public CUiCtl {
public:
    void OnNotify(const FrameNotifyMsg* note) override {
        // Takes the controls' own notifications and leaves out those of the frame system, which
        // lie below FRAME_NOTIFY_EX; otherwise they would spoil the exact comparisons.
        if (note && note->notifyId >= FRAME_NOTIFY_EX)
            s_notes.push_back({note->notifyId, (uint32_t)note->param});
    }
};
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Parent>(hdr, param, result);
}

class GmGoldTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        ItemCliReset();
        ItemCliSetBroadcastProc(Broadcast);
        // Opens the inventory that the gold rows refer to.
        Row({ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
        // Comes last, so nothing heard while the parent was made counts in a test.
        s_notes.clear();
    }
    void TearDown() override {
        // The parent goes before the broadcast procedure and the client are reset, so no control
        // is left to react to the reset.
        if (m_parent && FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        GmViewFrameTest::TearDown();
    }
    uint32_t Make(FrameProc proc, uint32_t styles, const void* param = nullptr) {
        return FrameCreate(m_parent, styles, 1, proc, param, nullptr);
    }
    static uint32_t Ask(uint32_t frame, uint32_t msg) {
        // A value no test expects, so a message left unanswered cannot pass for an amount of 0.
        uint32_t out = 0xdeadbeef;
        FrameSendMsg(frame, msg, nullptr, &out);
        return out;
    }
    static void Send(uint32_t frame, uint32_t msg, uint32_t value) {
        // The number travels in the pointer itself; nothing is pointed to.
        FrameSendMsg(frame, msg, (void*)(uintptr_t)value, nullptr);
    }
    static void Type(uint32_t edit, uint32_t code, const wchar_t* text) {
        uint32_t box = FrameGetChild(edit, code);
        CtlEditSetText(box, text);
        // Setting the text is followed by the notice that typing would send, and it is this notice
        // that makes the edit read its boxes.
        FrameNotifyParent(box, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    static std::wstring EditText(uint32_t edit, uint32_t code) {
        wchar_t text[16] = {};
        CtlEditGetText(FrameGetChild(edit, code), 15, text);
        return text;
    }

    uint32_t m_parent = 0;
};

// --- The display ----------------------------------------------------------------

TEST_F(GmGoldTest, TheDisplayShowsPlatinumFromAThousand) {
    // Platinum is the amount divided by 1000 and gold the remainder: 123456 shows 123 and 456, and
    // 1000 shows 1 and 0. The platinum style shows the platinum part even when it is 0, and the
    // single style leaves the whole amount in the gold text.
    const struct {
        uint32_t styles, amount;
        bool     platinum;
        uint32_t gold, plat;
    } cases[] = {
        {0, 999, false, 999, 0},
        {0, 1000, true, 0, 1},
        {0, 123456, true, 456, 123},
        {GM_GOLD_STYLE_PLATINUM, 999, true, 999, 0},
        {GM_GOLD_STYLE_SINGLE, 123456, false, 123456, 0},
    };
    for (const auto& c : cases) {
        uint32_t display = Make(GmGoldProc, c.styles);
        Send(display, GM_GOLD_MSG_SET_AMOUNT, c.amount);
        const uint32_t plat = FrameGetChild(display, GM_GOLD_CHILD_PLATINUM);
        EXPECT_EQ(c.platinum, FrameIsShown(plat) != 0) << c.amount << " style " << c.styles;
        EXPECT_EQ(c.platinum, FrameIsShown(FrameGetChild(display, GM_GOLD_CHILD_PLATINUM_COIN)) != 0);
        EXPECT_EQ(Number(c.gold), CtlTestCodedText(FrameGetChild(display, GM_GOLD_CHILD_GOLD))) << c.amount;
        if (c.platinum) {
            EXPECT_EQ(Number(c.plat), CtlTestCodedText(plat)) << c.amount;
        }
        // The label child exists in the single style alone.
        EXPECT_EQ((c.styles & GM_GOLD_STYLE_SINGLE) != 0, FrameGetChild(display, GM_GOLD_CHILD_LABEL) != 0);
        FrameDestroy(display);
    }
}

TEST_F(GmGoldTest, TheDisplayFollowsItsPurseAndWarnsWhatCannotBePaid) {
    Gold(4999, 200);
    uint32_t carried = Make(GmGoldProc, GM_GOLD_STYLE_CHARACTER);
    // 4999 carried leaves 999 beside 4 platinum; the stored 200 would read 200, so this also shows
    // which purse the style follows.
    EXPECT_EQ(Number(999), CtlTestCodedText(FrameGetChild(carried, GM_GOLD_CHILD_GOLD)));
    Gold(7001, 200);
    EXPECT_EQ(Number(1), CtlTestCodedText(FrameGetChild(carried, GM_GOLD_CHILD_GOLD)));
    EXPECT_EQ(Number(7), CtlTestCodedText(FrameGetChild(carried, GM_GOLD_CHILD_PLATINUM)));

    // The first style counts the carried gold alone, so 9000 stored do not help 4999 pay 5000. The
    // second adds both: 4999 + 1 just pays, 4000 + 999 is one short. An amount equal to the gold
    // can be paid, and without either style nothing warns.
    const struct {
        uint32_t styles, carried, stored, amount, colour;
    } cases[] = {
        {GM_GOLD_STYLE_AFFORD, 4999, 0, 5000, GM_GOLD_COLOR_WARN},
        {GM_GOLD_STYLE_AFFORD, 5000, 0, 5000, GM_GOLD_COLOR},
        {GM_GOLD_STYLE_AFFORD, 4999, 9000, 5000, GM_GOLD_COLOR_WARN},
        {GM_GOLD_STYLE_AFFORD_STORED, 4999, 1, 5000, GM_GOLD_COLOR},
        {GM_GOLD_STYLE_AFFORD_STORED, 4000, 999, 5000, GM_GOLD_COLOR_WARN},
        {0, 0, 0, 5000, GM_GOLD_COLOR},
    };
    for (const auto& c : cases) {
        Gold(c.carried, c.stored);
        uint32_t price = Make(GmGoldProc, c.styles);
        Send(price, GM_GOLD_MSG_SET_AMOUNT, c.amount);
        for (uint32_t code : {GM_GOLD_CHILD_GOLD, GM_GOLD_CHILD_PLATINUM})
            EXPECT_EQ(c.colour, CtlTextGetColor(FrameGetChild(price, code)))
                << "style " << c.styles << ", " << c.carried << " + " << c.stored << " for " << c.amount;
        FrameDestroy(price);
    }
    // A gold change that covers the price turns it back.
    Gold(4999, 0);
    uint32_t price = Make(GmGoldProc, GM_GOLD_STYLE_AFFORD);
    Send(price, GM_GOLD_MSG_SET_AMOUNT, 5000);
    EXPECT_EQ(GM_GOLD_COLOR_WARN, CtlTextGetColor(FrameGetChild(price, GM_GOLD_CHILD_GOLD)));
    // The amount is not set again; the gold broadcast alone makes the display judge the price
    // anew.
    Gold(5000, 0);
    EXPECT_EQ(GM_GOLD_COLOR, CtlTextGetColor(FrameGetChild(price, GM_GOLD_CHILD_GOLD)));
}

TEST_F(GmGoldTest, OnlyAPurseWithGoldCanBeDragged) {
    Gold(0, 300);
    // 0x1000 goes with the carried purse and 0x2000 with the stored one, as the two gold rows in
    // this test show; 0 names no purse and can't be dragged.
    EXPECT_FALSE(GmGoldCoinCanDrag(0x1000)) << "an empty purse";
    EXPECT_TRUE(GmGoldCoinCanDrag(0x2000));
    EXPECT_FALSE(GmGoldCoinCanDrag(0));
    Gold(5, 0);
    EXPECT_TRUE(GmGoldCoinCanDrag(0x1000));
    EXPECT_FALSE(GmGoldCoinCanDrag(0x2000));
    // The coins of a display that forbids the drag, or shows no purse, are
    // plain pictures.
    for (uint32_t styles : {GM_GOLD_STYLE_CHARACTER | GM_GOLD_STYLE_NO_DRAG, 0u}) {
        // The carried purse holds 5 at this point, so it is the style that disables the coin and
        // not an empty purse.
        uint32_t display = Make(GmGoldProc, styles);
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(display, GM_GOLD_CHILD_GOLD_COIN))) << styles;
        FrameDestroy(display);
    }
    uint32_t display = Make(GmGoldProc, GM_GOLD_STYLE_CHARACTER);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(display, GM_GOLD_CHILD_GOLD_COIN)));
}

// --- The edit ----------------------------------------------------------------------

TEST_F(GmGoldTest, TheEditsMaximumFollowsWhatMayMove) {
    // The maximum is the smaller of what the source holds and the room left at the target, with
    // room for 100,000 carried and 1,000,000 stored. With 99,500 carried 500 may be withdrawn,
    // though 10,000 are stored; with 999,999 stored 1 may be deposited. A full target gives 0. The
    // last style takes what is carried.
    const struct {
        uint32_t styles, carried, stored, maximum;
    } cases[] = {
        {GM_GOLD_EDIT_STYLE_WITHDRAW, 99500, 10000, 500},
        {GM_GOLD_EDIT_STYLE_WITHDRAW, 100000, 10000, 0},
        {GM_GOLD_EDIT_STYLE_WITHDRAW, 200, 300, 300},
        {GM_GOLD_EDIT_STYLE_DEPOSIT, 5000, 999999, 1},
        {GM_GOLD_EDIT_STYLE_DEPOSIT, 5000, 1000000, 0},
        {GM_GOLD_EDIT_STYLE_DEPOSIT, 5000, 10, 5000},
        {GM_GOLD_EDIT_STYLE_CARRIED, 4321, 10, 4321},
    };
    for (const auto& c : cases) {
        Gold(c.carried, c.stored);
        uint32_t edit = Make(GmGoldEditProc, c.styles);
        EXPECT_EQ(c.maximum, Ask(edit, GM_GOLD_EDIT_MSG_GET_MAXIMUM))
            << "style " << c.styles << ", " << c.carried << " carried, " << c.stored << " stored";
        // The free functions must agree with the edit's own limit for the same gold.
        if (c.styles == GM_GOLD_EDIT_STYLE_WITHDRAW) {
            EXPECT_EQ(c.maximum, GmGoldGetMaxWithdraw());
        }
        if (c.styles == GM_GOLD_EDIT_STYLE_DEPOSIT) {
            EXPECT_EQ(c.maximum, GmGoldGetMaxDeposit());
        }
        // Class message 74 fills the maximum in.
        Send(edit, GM_GOLD_EDIT_MSG_FILL, 0);
        EXPECT_EQ(c.maximum, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
        FrameDestroy(edit);
    }
}

TEST_F(GmGoldTest, AGoldChangeCutsTheAmountAndTellsTheParent) {
    Gold(9000, 0);
    uint32_t edit = Make(GmGoldEditProc, GM_GOLD_EDIT_STYLE_CARRIED);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MINIMUM, 100);
    Send(edit, GM_GOLD_EDIT_MSG_SET_AMOUNT, 8000);
    s_notes.clear();
    // The amount of 8000 is cut to 7000. The parent hears the new amount first and the new maximum
    // after it, and the comparison holds the control to that order.
    Gold(7000, 0);
    EXPECT_EQ(7000u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{GM_GOLD_EDIT_NOTIFY_AMOUNT, 7000},
                                                           {GM_GOLD_EDIT_NOTIFY_MAXIMUM, 7000}}),
              s_notes);
    s_notes.clear();
    Gold(50, 0);
    EXPECT_EQ(GM_GOLD_EDIT_NOTIFY_TOO_LOW, s_notes.back().first) << "below the minimum of 100";
    // Not followed any more: a change of gold leaves it.
    Send(edit, GM_GOLD_EDIT_MSG_FOLLOW, 0);
    s_notes.clear();
    Gold(9000, 0);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_EQ(50u, Ask(edit, GM_GOLD_EDIT_MSG_GET_MAXIMUM));
}

TEST_F(GmGoldTest, TypingKeepsTheOtherPartAndUndoesWhatIsOutOfBounds) {
    // Without a purse style the limits come from the messages sent here, not from the gold.
    uint32_t edit = Make(GmGoldEditProc, 0);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAXIMUM, 8000);
    Send(edit, GM_GOLD_EDIT_MSG_SET_AMOUNT, 2345);
    EXPECT_EQ(L"2", EditText(edit, GM_GOLD_EDIT_CHILD_PLATINUM));
    EXPECT_EQ(L"345", EditText(edit, GM_GOLD_EDIT_CHILD_GOLD));
    s_notes.clear();

    // The gold part stays: 7 x 1000 + 345 = 7345, reported to the parent once.
    Type(edit, GM_GOLD_EDIT_CHILD_PLATINUM, L"7");
    EXPECT_EQ(7345u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{GM_GOLD_EDIT_NOTIFY_AMOUNT, 7345}}), s_notes);

    // 9,345 lies above the maximum: both texts are written back.
    Type(edit, GM_GOLD_EDIT_CHILD_PLATINUM, L"9");
    EXPECT_EQ(7345u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    EXPECT_EQ(L"7", EditText(edit, GM_GOLD_EDIT_CHILD_PLATINUM));
    EXPECT_EQ(L"345", EditText(edit, GM_GOLD_EDIT_CHILD_GOLD));

    // 7 x 1000 + 12 = 7012, and the gold box keeps "12" without a leading zero.
    Type(edit, GM_GOLD_EDIT_CHILD_GOLD, L"12");
    EXPECT_EQ(7012u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    EXPECT_EQ(L"12", EditText(edit, GM_GOLD_EDIT_CHILD_GOLD));

    // A platinum number whose thousands pass 32 bits does not wrap into the
    // limits (4,294,968 x 1000 would wrap to 704).
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAXIMUM, 0xffffffffu);
    Send(edit, GM_GOLD_EDIT_MSG_SET_AMOUNT, 704);
    uint32_t out = 0;
    // Wrapped to 704, the platinum part plus 704 gold would be 1408 and fit below 8000. The true
    // sum, 4,294,968,704, lies above even the largest 32-bit maximum of the next line, so both are
    // refused.
    EXPECT_FALSE(GmGoldEditTyped(704, 4294968, true, 0, 8000, &out));
    EXPECT_FALSE(GmGoldEditTyped(704, 4294968, true, 0, 0xffffffffu, &out));
}

TEST_F(GmGoldTest, StepsStopAtTheLimits) {
    // A step that would pass below zero leaves the amount as it is: 500 - 1000 stays 500 and does
    // not become 0. Other results are brought to the limits: 8500 + 1000 gives 9000, and 200 + 1
    // is raised to the minimum of 300. The fifth case has to be added in more than 32 bits, or it
    // would wrap to a small amount.
    const struct {
        uint32_t amount;
        int64_t  delta;
        uint32_t minimum, maximum, expected;
    } cases[] = {
        {500, -1000, 0, 9000, 500},               // a platinum step down from 500
        {0, -1, 0, 9000, 0},                      // a gold step down from 0
        {1500, -1000, 0, 9000, 500},
        {8500, 1000, 0, 9000, 9000},
        {0xffffff00u, 1000, 0, 0xfffffff0u, 0xfffffff0u},   // past 32 bits: the maximum
        {200, 1, 300, 9000, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GmGoldEditStep(c.amount, c.delta, c.minimum, c.maximum))
            << c.amount << " + " << c.delta;

    uint32_t edit = Make(GmGoldEditProc, 0);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAXIMUM, 3000);
    s_notes.clear();
    // The steps run 0, 1000, 1001, 1; the last platinum step down from 1 would pass below zero and
    // leaves 1, so three notifications remain.
    FrameNotifyParent(FrameGetChild(edit, GM_GOLD_EDIT_CHILD_SPIN_PLAT), GM_GOLD_EDIT_SPIN_UP, 0, 0);
    FrameNotifyParent(FrameGetChild(edit, GM_GOLD_EDIT_CHILD_SPIN_GOLD), GM_GOLD_EDIT_SPIN_UP, 0, 0);
    EXPECT_EQ(1001u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    FrameNotifyParent(FrameGetChild(edit, GM_GOLD_EDIT_CHILD_SPIN_PLAT), GM_GOLD_EDIT_SPIN_DOWN, 0, 0);
    FrameNotifyParent(FrameGetChild(edit, GM_GOLD_EDIT_CHILD_SPIN_PLAT), GM_GOLD_EDIT_SPIN_DOWN, 0, 0);
    EXPECT_EQ(1u, Ask(edit, GM_GOLD_EDIT_MSG_GET_AMOUNT));
    EXPECT_EQ(3u, s_notes.size()) << "the step that changed nothing is not told";
}

// --- The dialog ----------------------------------------------------------------------

TEST_F(GmGoldTest, TheDialogsOkWaitsForAnAmountAndMaxFollowsTheLimit) {
    // Leaves room for 500 more carried gold, the limit the dialog's edit must show.
    Gold(99500, 10000);
    const GmGoldSplitCreate create = {TextEncodeId(801), TextEncodeId(799)};
    uint32_t dialog = Make(GmGoldSplitProc, GM_GOLD_SPLIT_STYLE_WITHDRAW, &create);
    uint32_t ok = FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_OK);
    uint32_t edit = FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_EDIT);
    EXPECT_FALSE(FrameIsEnabled(ok));
    EXPECT_EQ(500u, Ask(edit, GM_GOLD_EDIT_MSG_GET_MAXIMUM));
    Type(edit, GM_GOLD_EDIT_CHILD_GOLD, L"40");
    EXPECT_TRUE(FrameIsEnabled(ok));
    // An amount of 0 disables OK again, just as when the dialog opened.
    Type(edit, GM_GOLD_EDIT_CHILD_GOLD, L"0");
    EXPECT_FALSE(FrameIsEnabled(ok));
    // The Max label follows the limit as the gold changes.
    Gold(99000, 10000);
    EXPECT_EQ(1000u, Ask(edit, GM_GOLD_EDIT_MSG_GET_MAXIMUM));
    FrameSendMsg(FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_MAX), CTLBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(ok));
    s_notes.clear();
    FrameSendMsg(ok, CTLBTN_MSG_CLICK, nullptr, nullptr);
    // OK reports the amount once and then the dialog destroys itself, so its id may not be used
    // after the click.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{GM_GOLD_SPLIT_NOTIFY_OK, 1000}}), s_notes);
    EXPECT_FALSE(FrameIsValid(dialog));

    // Max enables OK even when the limit is 0; Cancel ends it silently.
    Gold(100000, 10000);
    dialog = Make(GmGoldSplitProc, GM_GOLD_SPLIT_STYLE_WITHDRAW, &create);
    FrameSendMsg(FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_MAX), CTLBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_OK)));
    // Emptied before the click, so the check that follows sees just what Cancel sends.
    s_notes.clear();
    FrameSendMsg(FrameGetChild(dialog, GM_GOLD_SPLIT_CHILD_CANCEL), CTLBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_FALSE(FrameIsValid(dialog));
}

}  // namespace
