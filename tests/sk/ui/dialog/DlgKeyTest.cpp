// The key bindings page: capturing a key, assigning and removing it, the
// default and opening tables, and the keys that bind nothing.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlList.h"
#include "sk/const/ConstKey.h"
#include "sk/pref/Pref.h"
#include "sk/ui/dialog/DlgKey.h"

#include <cstring>
#include <vector>

namespace {

class DlgKeyTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The default table goes in before the page is created, so the page opens on it. That is
        // why the defaults and undo buttons start disabled, and why both lead back to the same
        // table in this test.
        PrefSetKeys(CONST_KEYS, ConstKeyGetDefaultTable());
        m_page = FrameCreate(0, 0, 3, DlgKeyProc, nullptr, nullptr);
        FrameSetRect(m_page, {0, 0}, {600, 400});
    }
    void TearDown() override {
        FrameDestroy(m_page);
        UiTest::TearDown();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    // Hands the key straight to the capture child, so the test does not depend on keyboard focus.
    void Press(uint32_t key) {
        FrameKeyMsg msg = {key, 0, 0};
        FrameMsgDispatch(FrameLookup(Child(DLGKEY_CAPTURE)), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    }
    uint32_t Rows() const {
        uint32_t n = 0;
        FrameSendMsg(Child(DLGKEY_KEYS), CTL_LIST_MSG_GET_ROW_COUNT, nullptr, &n);
        return n;
    }
    bool Enabled(uint32_t code) const { return FrameIsEnabled(Child(code)) != 0; }
    // Returns a copy of the table, so a snapshot taken at opening does not change with later
    // assignments.
    static std::vector<uint32_t> Keys() { return std::vector<uint32_t>(PrefGetKeys(), PrefGetKeys() + CONST_KEYS); }
    uint32_t m_page = 0;
};

}  // namespace

TEST_F(DlgKeyTest, AssignRemoveAndRestore) {
    const uint32_t* defaults = ConstKeyGetDefaultTable();
    const std::vector<uint32_t> opening = Keys();
    // The loop counts the keys bound to the first action and takes the first usable key that is
    // not. CONST_KEYS means none was found, and the assertion after the loop stops the test before
    // that value could index the table.
    uint32_t bound = 0, free = CONST_KEYS;
    for (uint32_t k = 0; k < CONST_KEYS; ++k) {
        if (defaults[k] == DLGKEY_FIRST_ACTION)
            ++bound;
        else if (free == CONST_KEYS && k != DLGKEY_NEVER_BOUND && k >= 32 && k != 41 && k != 72)
            free = k;
    }
    ASSERT_LT(free, CONST_KEYS);
    EXPECT_EQ(bound, Rows()) << "the keys of the first action";
    EXPECT_FALSE(Enabled(DLGKEY_ASSIGN));
    EXPECT_FALSE(Enabled(DLGKEY_DEFAULTS)) << "the table is the default one";
    EXPECT_FALSE(Enabled(DLGKEY_UNDO));

    // Key 116 and codes outside the table are never captured.
    Press(DLGKEY_NEVER_BOUND);
    // This code lies past the end of the table, so capturing it would give an index with no entry.
    Press(CONST_KEYS + 20);
    EXPECT_FALSE(Enabled(DLGKEY_ASSIGN));

    Press(free);
    EXPECT_TRUE(Enabled(DLGKEY_ASSIGN));
    CtlBtnClick(Child(DLGKEY_ASSIGN));
    // The preferences are read right after the click: the page has no separate step for accepting
    // changes.
    EXPECT_EQ(DLGKEY_FIRST_ACTION, PrefGetKeys()[free]) << "stored at once";
    EXPECT_EQ(bound + 1, Rows());
    EXPECT_FALSE(Enabled(DLGKEY_ASSIGN));
    EXPECT_TRUE(Enabled(DLGKEY_DEFAULTS));
    EXPECT_TRUE(Enabled(DLGKEY_UNDO));
    Press(free);
    EXPECT_FALSE(Enabled(DLGKEY_ASSIGN)) << "already bound to the action";

    // Removing the key binds it to itself.
    uint32_t last = Rows() - 1;
    // The new binding is expected in the last row, since the check below looks at the key just
    // assigned. The row is selected in the list and then reported to the page, which enables the
    // remove button.
    FrameSendMsg(Child(DLGKEY_KEYS), CTL_LIST_MSG_SELECT, (void*)(uintptr_t)last, nullptr);
    FrameNotifyParent(Child(DLGKEY_KEYS), CTL_LIST_NOTIFY_SELECTION, last, 0);
    EXPECT_TRUE(Enabled(DLGKEY_REMOVE));
    CtlBtnClick(Child(DLGKEY_REMOVE));
    // An unbound key holds its own index, not zero, so a removed key 50 would read 50.
    EXPECT_EQ(free, PrefGetKeys()[free]);
    EXPECT_EQ(bound, Rows());

    // Defaults, then the table as it was at opening.
    Press(free);
    // The key is assigned again so that the defaults button has a difference to take back.
    CtlBtnClick(Child(DLGKEY_ASSIGN));
    CtlBtnClick(Child(DLGKEY_DEFAULTS));
    EXPECT_EQ(std::vector<uint32_t>(defaults, defaults + CONST_KEYS), Keys());
    EXPECT_FALSE(Enabled(DLGKEY_DEFAULTS));
    CtlBtnClick(Child(DLGKEY_UNDO));
    // Undo compares with the snapshot from the start of the test, not with the state before the
    // last click.
    EXPECT_EQ(opening, Keys());
}
