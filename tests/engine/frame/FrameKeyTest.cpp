// Keyboard focus, key routing, characters, the remap table, the modal stack
// and the input-method relay, as message logs.
#include "FrameInputSupport.h"

#include "base/os/win32/OsInput.h"

#include <cstring>

namespace {

// Sends key, character and input-method events and compares the messages the frames receive, in
// order, with exact logs. A line such as A:30(65 0 4)@a gives the message (30 key down, 32 key up,
// 3 character), then key, repeat, modifiers and the receiver; 31=1 and 31=0 tell of the focus won
// and lost. The input code remembers which frame got a key-down until the key comes up, and many
// cases turn on that memory. The fixture therefore releases held keys and restores the remap table
// after a test.
constexpr std::initializer_list<uint32_t> KEY_MSGS = {FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_FOCUS, FRAME_MSG_KEY_UP,
                                                       FRAME_MSG_CHAR};

class FrameKeyTest : public FrameTest {
protected:
    void TearDown() override {
        // As when the window loses the activation: every held key comes up.
        for (uint32_t k = 0; k < 256; ++k)
            InputKey(EVENT_KEY_UP, k);
        // Puts the identity mapping back, since a test may have remapped a key.
        int32_t identity[KEYS];
        for (uint32_t k = 0; k < KEYS; ++k)
            identity[k] = (int32_t)k;
        FrameSetKeyRemapTable(KEYS, identity);
        FrameTest::TearDown();
    }
};

TEST_F(FrameKeyTest, KeyWithNoReceiverStillHoldsItsEntryUntilTheKeyUp) {
    uint32_t a = TestCreate(0, "a");
    InputKey(EVENT_KEY_DOWN, KEY_A);
    FrameSetKeyFocus(a);
    TestTakeLog();
    // The first key-down holds the key although no frame took it, so the new focus does not get
    // this one.
    InputKey(EVENT_KEY_DOWN, KEY_A);
    EXPECT_EQ(Lines{}, TestTakeLog(KEY_MSGS)) << "a second key-down without a key-up is ignored";
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ(Lines{}, TestTakeLog(KEY_MSGS)) << "nobody got the key-down";
    InputKey(EVENT_KEY_DOWN, KEY_A);
    EXPECT_EQ(Lines{"A:30(65 0 0)@a"}, TestTakeLog(KEY_MSGS));
    InputKey(EVENT_KEY_UP, KEY_A, 0, 4);
    EXPECT_EQ(Lines{"A:32(65 0 4)@a"}, TestTakeLog(KEY_MSGS));
}

TEST_F(FrameKeyTest, RegistrationsCompeteWithTheFocusByTheRules) {
    // r registers the key and f has the focus. A registration must match the modifiers held unless
    // it accepts any, with Ctrl's own modifier allowed for Ctrl itself. For a letter it also needs
    // priority to beat the focus, while F5 does without.
    struct Case {
        const char* what;
        uint32_t    key, flags, modifiers;
        const char* receiver;
    } cases[] = {
        {"registered F5 beats the focus", KEY_F1 + 4, 0, 0, "r"},
        {"a letter without priority stays with the focus", KEY_A, 0, 0, "f"},
        {"priority beats the focus", KEY_A, KEY_REG_PRIORITY, 0, "r"},
        {"Ctrl alone counts its own modifier", KEY_CTRL, KEY_REG_PRIORITY, EVENT_MODIFIER_CTRL, "r"},
        {"Ctrl with Shift held does not match", KEY_CTRL, KEY_REG_PRIORITY, 6, "f"},
        {"a modifier flag must be held", KEY_A, KEY_REG_PRIORITY | KEY_REG_ALT, 0, "f"},
        {"any modifiers matches whatever is held", KEY_A, KEY_REG_PRIORITY | KEY_REG_ANY_MODIFIERS, 7, "r"},
    };
    uint32_t f = TestCreate(0, "f");
    uint32_t r = TestCreate(0, "r");
    FrameSetKeyFocus(f);
    for (const Case& c : cases) {
        // Registered and removed within a pass, so that one case cannot answer for the next. With
        // KEY_F1 at 32 the first case expects key 36 at r.
        FrameRegisterKey(r, c.key, c.flags);
        TestTakeLog();
        InputKey(EVENT_KEY_DOWN, c.key, 0, c.modifiers);
        InputKey(EVENT_KEY_UP, c.key, 0, c.modifiers);
        std::string at = std::string("@") + c.receiver;
        Lines       expected = {"A:30(" + std::to_string(c.key) + " 0 " + std::to_string(c.modifiers) + ")" + at,
                                "A:32(" + std::to_string(c.key) + " 0 " + std::to_string(c.modifiers) + ")" + at};
        EXPECT_EQ(expected, TestTakeLog(KEY_MSGS)) << c.what;
        FrameUnregisterKey(r, c.key, c.flags);
    }
}

TEST_F(FrameKeyTest, AmongEqualRegistrationsTheFrameDrawnLaterWinsElseTheEarlierOne) {
    uint32_t p  = TestCreate(0, "p");
    uint32_t c  = TestCreate(p, "c");
    uint32_t s1 = TestCreate(0, "s1");
    uint32_t s2 = TestCreate(0, "s2");
    FrameRegisterKey(p, KEY_A, 0);
    FrameRegisterKey(c, KEY_A, 0);  // drawn above its parent
    // s2 registers first although it was created after s1, so s2 winning shows that the order of
    // registration decides.
    FrameRegisterKey(s2, KEY_A + 1, 0);
    FrameRegisterKey(s1, KEY_A + 1, 0);  // same depth, registered later
    TestTakeLog();
    InputKey(EVENT_KEY_DOWN, KEY_A);
    InputKey(EVENT_KEY_DOWN, KEY_A + 1);
    InputKey(EVENT_KEY_UP, KEY_A);
    InputKey(EVENT_KEY_UP, KEY_A + 1);
    EXPECT_EQ((Lines{"A:30(65 0 0)@c", "A:30(66 0 0)@s2", "A:32(65 0 0)@c", "A:32(66 0 0)@s2"}),
              TestTakeLog(KEY_MSGS));
    (void)s1;
}

TEST_F(FrameKeyTest, RemappedKeyReachesTheRemappedRegistrationDownAndUp) {
    int32_t table[KEYS];
    FrameGetKeyRemapTable(KEYS, table);
    table[KEY_A] = KEY_A + 2;
    FrameSetKeyRemapTable(KEYS, table);
    uint32_t f = TestCreate(0, "f");
    uint32_t r = TestCreate(0, "r");
    FrameSetKeyFocus(f);
    FrameRegisterKey(r, KEY_A + 2, KEY_REG_PRIORITY);
    TestTakeLog();
    InputKey(EVENT_KEY_DOWN, KEY_A);
    // Dropping the focus while the key is down must not redirect the key-up: r still gets it after
    // f's 31=0.
    FrameSetKeyFocus(0);
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ((Lines{"A:30(67 0 0)@r", "A:31=0@f", "A:32(67 0 0)@r"}), TestTakeLog(KEY_MSGS));

    // Codes past the table are never remapped; the key and its alias list.
    InputKey(EVENT_KEY_DOWN, 200);
    InputKey(EVENT_KEY_UP, 200);
    EXPECT_EQ(Lines{}, TestTakeLog(KEY_MSGS));
    uint32_t index = 0, osKey = 0;
    std::vector<uint32_t> keys;
    // Lists the keys that lead to code 67: A through the table and 67 itself. index carries the
    // position from call to call and starts at 0.
    while (FrameEnumKeys(KEY_A + 2, &index, &osKey))
        keys.push_back(osKey);
    EXPECT_EQ((std::vector<uint32_t>{KEY_A, KEY_A + 2}), keys);
}

TEST_F(FrameKeyTest, KeyUpGoesWhereTheKeyDownWentAndRepeatsOnlyToTheFocusOrRepeatRegistrations) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    FrameSetKeyFocus(a);
    InputKey(EVENT_KEY_DOWN, KEY_A);
    FrameSetKeyFocus(b);
    // A repeat follows the focus to b, while the key-up still goes to a, which got the first
    // key-down.
    InputKey(EVENT_KEY_DOWN, KEY_A, 1);
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ((Lines{"A:31=1@a", "A:30(65 0 0)@a", "A:31=0@a", "A:31=1@b", "A:30(65 1 0)@b", "A:32(65 0 0)@a"}),
              TestTakeLog(KEY_MSGS));

    uint32_t r = TestCreate(0, "r");
    FrameRegisterKey(r, KEY_F1, 0);
    // r's registration takes the key away from the focus b but does not accept repeats, so the
    // repeat reaches nobody.
    InputKey(EVENT_KEY_DOWN, KEY_F1, 1);
    FrameUnregisterKey(r, KEY_F1, 0);
    FrameRegisterKey(r, KEY_F1, KEY_REG_REPEAT);
    InputKey(EVENT_KEY_DOWN, KEY_F1, 1);
    EXPECT_EQ(Lines{"A:30(32 1 0)@r"}, TestTakeLog(KEY_MSGS)) << "the first repeat is dropped";
}

TEST_F(FrameKeyTest, CharactersGoToTheRegisteredReceiverElseToTheFocusHoldingItsKey) {
    uint32_t f = TestCreate(0, "f");
    uint32_t r = TestCreate(0, "r");
    FrameSetKeyFocus(f);
    TestTakeLog();
    InputKey(EVENT_CHAR, 'a');
    EXPECT_EQ(Lines{}, TestTakeLog(KEY_MSGS)) << "the focus holds no key";
    InputKey(EVENT_KEY_DOWN, KEY_A);
    // Of 0x10061 the low 16 bits, 0x61 = 97, are delivered.
    InputKey(EVENT_CHAR, 0x10061);
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ((Lines{"A:30(65 0 0)@f", "A:3(97 0 0)@f", "A:32(65 0 0)@f"}), TestTakeLog(KEY_MSGS));

    FrameRegisterKey(r, KEY_A, KEY_REG_PRIORITY);
    InputKey(EVENT_KEY_DOWN, KEY_A);
    InputKey(EVENT_CHAR, 'a');
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ((Lines{"A:30(65 0 0)@r", "A:32(65 0 0)@r"}), TestTakeLog(KEY_MSGS))
        << "a character whose key-down went elsewhere does not reach the focus";

    FrameRegisterChars(r, 0);
    FrameRegisterChars(r, KEY_REG_REPEAT);  // replaces the first
    InputKey(EVENT_CHAR, 'b', 1);
    // One call is enough because the second registration replaced the first; were both kept, 'c'
    // would still reach r.
    FrameUnregisterChars(r);
    InputKey(EVENT_CHAR, 'c');
    EXPECT_EQ(Lines{"A:3(98 1 0)@r"}, TestTakeLog(KEY_MSGS));
}

TEST_F(FrameKeyTest, ModalFrameTakesTheFocusAndGivesItBackUnlessItsOwnerDied) {
    uint32_t a = TestCreate(0, "a");
    FrameSetKeyFocus(a);
    // Making a modal frame takes the focus from a without giving it to m; a is remembered as the
    // owner to give it back to.
    uint32_t m = TestCreate(0, "m", TC_A, FRAME_STYLE_MODAL);
    EXPECT_EQ(0u, FrameGetKeyFocus());
    FrameDestroy(m);
    EXPECT_EQ(a, FrameGetKeyFocus());
    EXPECT_EQ((Lines{"A:31=1@a", "A:31=0@a", "A:31=1@a"}), TestTakeLog(KEY_MSGS));

    // Keys outside the modal frame stop; inside it they go on.
    uint32_t m2    = TestCreate(0, "m2", TC_A, FRAME_STYLE_MODAL);
    uint32_t inner = TestCreate(m2, "inner");
    // a lies outside m2, so its F1 stops; inner lies inside, so F1 + 1 = 33 gets through.
    FrameRegisterKey(a, KEY_F1, 0);
    FrameRegisterKey(inner, KEY_F1 + 1, 0);
    TestTakeLog();
    InputKey(EVENT_KEY_DOWN, KEY_F1);
    InputKey(EVENT_KEY_DOWN, KEY_F1 + 1);
    EXPECT_EQ(Lines{"A:30(33 0 0)@inner"}, TestTakeLog(KEY_MSGS));

    FrameDestroy(a);
    FrameDestroy(m2);
    EXPECT_EQ(0u, FrameGetKeyFocus()) << "the owner died: nobody gets the focus";
}

TEST_F(FrameKeyTest, ModalFrameHoldingTheFocusNeverKeepsItWhenItGoes) {
    uint32_t a = TestCreate(0, "a");
    FrameSetKeyFocus(a);
    uint32_t m = TestCreate(0, "m", TC_A, FRAME_STYLE_MODAL);
    FrameSetKeyFocus(m);
    FrameShow(a, 0);  // the focus to give back cannot be taken
    // m has the focus itself when it goes, and with a hidden the focus must end at 0, not at the
    // dying frame.
    FrameDestroy(m);
    EXPECT_EQ(0u, FrameGetKeyFocus());
}

TEST_F(FrameKeyTest, HidingAnAncestorClearsTheFocusAndDisablingReleasesHeldKeys) {
    uint32_t p = TestCreate(0, "p");
    uint32_t f = TestCreate(p, "f");
    FrameSetKeyFocus(f);
    InputKey(EVENT_KEY_DOWN, KEY_A, 0, 4);
    TestTakeLog();
    // Disabling keeps the focus but ends held keys: the frame gets a key-up at once with modifiers
    // 0, not the 4 of the key-down, and the real key-up later finds no receiver.
    FrameEnable(f, 0);
    EXPECT_EQ(f, FrameGetKeyFocus());
    EXPECT_EQ(Lines{"A:32(65 0 0)@f"}, TestTakeLog(KEY_MSGS));
    InputKey(EVENT_KEY_UP, KEY_A);
    EXPECT_EQ(Lines{}, TestTakeLog(KEY_MSGS));
    FrameShow(p, 0);
    EXPECT_EQ(0u, FrameGetKeyFocus());
    EXPECT_EQ(Lines{"A:31=0@f"}, TestTakeLog(KEY_MSGS));
    EXPECT_EQ(0u, FrameSetKeyFocus(f)) << "a frame that is not visible cannot take the focus";
}

TEST_F(FrameKeyTest, FocusMoveStopsWhenTheLostFocusHandlerMovesItOrKillsTheNewFrame) {
    uint32_t a = TestCreate(0, "a");
    uint32_t b = TestCreate(0, "b");
    uint32_t c = TestCreate(0, "c");
    FrameSetKeyFocus(a);
    // A null param means the focus was lost. Moving it to c from here makes the outer call for b
    // give up: b gets no message and the call returns 0.
    TestOn("a", FRAME_MSG_KEY_FOCUS, [&](const FrameMsgHdr*, void* param, void*) {
        if (!param)
            FrameSetKeyFocus(c);
        return 0u;
    });
    TestTakeLog();
    EXPECT_EQ(0u, FrameSetKeyFocus(b));
    EXPECT_EQ(c, FrameGetKeyFocus());
    EXPECT_EQ((Lines{"A:31=0@a", "A:31=1@c"}), TestTakeLog(KEY_MSGS));
    EXPECT_EQ(0u, FrameHasKeyFocus(b));

    TestOn("c", FRAME_MSG_KEY_FOCUS, [&](const FrameMsgHdr*, void* param, void*) {
        if (!param)
            FrameSetKeyFocus(a);
        return 0u;
    });
    FrameSetKeyFocus(0);
    EXPECT_EQ(a, FrameGetKeyFocus()) << "clearing the focus leaves the one the handler set";
    EXPECT_EQ(1u, FrameHasKeyFocus(a));
}

TEST_F(FrameKeyTest, FocusMoveStopsWhenTheNewFrameDiesMeanwhile) {
    uint32_t a = TestCreate(0, "a");
    uint32_t d = TestCreate(0, "d");
    FrameSetKeyFocus(a);
    // a has the focus already, so this first runs when a loses it to d; a has let go by then, so
    // nobody has the focus at the end.
    TestOn("a", FRAME_MSG_KEY_FOCUS, [&](const FrameMsgHdr*, void*, void*) {
        FrameDestroy(d);
        return 0u;
    });
    EXPECT_EQ(0u, FrameSetKeyFocus(d));
    EXPECT_EQ(0u, FrameGetKeyFocus());
}

TEST_F(FrameKeyTest, FadeWithTheFocusFlagGivesTheFocusWhenItEnds) {
    uint32_t f = TestCreate(0, "f");
    FrameFade(f, 0, 1, 0.5f, FRAME_FADE_KEY_FOCUS | FRAME_FADE_FROM_SOURCE);
    FrameContentUpdate(0.25f);
    EXPECT_EQ(0u, FrameGetKeyFocus());
    FrameContentUpdate(0.25f);
    EXPECT_EQ(f, FrameGetKeyFocus());
}

TEST_F(FrameKeyTest, InputMethodEventsReachTheFocusOnlyWhenTheirLengthsFit) {
    uint32_t f = TestCreate(0, "f");
    std::vector<std::string> got;
    for (uint32_t id = 22; id <= 29; ++id) {
        TestOn("f", id, [&got, id](const FrameMsgHdr*, void* param, void*) {
            std::string line = std::to_string(id);
            if (id == 29) {
                const FrameImeCompositionMsg* m = (const FrameImeCompositionMsg*)param;
                line += " " + std::to_string(m->textChars) + " " + std::to_string(m->runCount) +
                        (m->runs ? " runs" : " -") + " " + std::to_string(m->text[0]);
            }
            if (id == 22 || id == 24)
                line += " " + std::to_string(((const FrameImeListMsg*)param)->head[7]);
            got.push_back(line);
            return 0u;
        });
    }
    FrameSetKeyFocus(f);
    auto send = [](uint32_t id, std::vector<uint32_t> words) {
        InputSend(id, words.empty() ? nullptr : words.data(), (uint32_t)(4 * words.size()));
    };
    // Lengths are checked against the bytes that follow the fixed head. The first case claims 4
    // string bytes and has one word left, so it fits; claiming 8 does not. For EVENT_IME_8 words 6
    // to 9 are run count, text bytes, run bytes and their sum: 4 + 12 = 16, with 12 bytes for one
    // run. 0x420041 holds two characters, the first 65. The wrapping case would pass a plain sum,
    // as 0xFFFFFFFC + 8 is 4 in 32 bits, and must still be dropped.
    struct Case {
        uint32_t              id;
        std::vector<uint32_t> words;
        const char*           line;  // null: dropped
    } cases[] = {
        {EVENT_IME_0, {1, 2, 0, 0, 0, 10, 1, 4, 0x410041}, "22 4"},
        {EVENT_IME_0, {1, 2, 0, 0, 0, 10, 1, 8, 0x410041}, nullptr},     // string area past the event
        {EVENT_IME_2, {1, 2, 0}, nullptr},                                // no whole head
        {EVENT_IME_2, {1, 2, 0, 0, 0, 10, 1, 0}, "24 0"},
        {EVENT_IME_1, {}, "23"},
        {EVENT_IME_5, {1, 0, 0, 0}, "26"},
        {EVENT_IME_5, {1, 1, 0, 4, 0x41}, "27"},
        {EVENT_IME_5, {1, 2, 0, 4, 0x41}, nullptr},                       // two entries in four bytes
        {EVENT_IME_6, {}, "26"},
        {EVENT_IME_7, {1, 2, 3}, "28"},
        {EVENT_IME_8, {0, 1, 1, 1, 0, 1, 4, 12, 16, 0x420041, 0, 1, 0}, "29 2 1 runs 65"},
        {EVENT_IME_8, {0, 1, 1, 1, 0, 0, 4, 0, 4, 0x420041}, "29 2 0 - 65"},
        {EVENT_IME_8, {0, 1, 1, 1, 0, 1, 4, 12, 16, 0x420041}, nullptr},  // runs past the event
        {EVENT_IME_8, {0, 1, 1, 1, 0, 2, 4, 12, 16, 0x420041, 0, 1, 0}, nullptr},  // two runs in 12 bytes
        {EVENT_IME_8, {0, 1, 1, 1, 0, 0, 0xFFFFFFFC, 8, 4, 0x420041}, nullptr},    // lengths that wrap
        {EVENT_IME_3, {0x10042, 5, 6}, nullptr},
    };
    for (const Case& c : cases) {
        got.clear();
        TestTakeLog();
        send(c.id, c.words);
        EXPECT_EQ(c.line ? Lines{c.line} : Lines{}, got) << "event " << c.id << " of " << c.words.size() << " words";
    }
    // This sees the last case alone, because the log is emptied before a case is sent; EVENT_IME_3
    // must therefore stay last. 0x10042 is cut to 66, and 5 and 6 become repeat and modifiers.
    EXPECT_EQ(Lines{"A:3(66 5 6)@f"}, TestTakeLog(KEY_MSGS)) << "a composed character goes to the focus at once";

    // The status is kept and relayed to the focus as {type, status}.
    FrameImeStatusRelay(4, 0x10001);
    EXPECT_EQ(0x10001u, FrameImeGetStatus());
    EXPECT_EQ(Lines{"A:25@f"}, TestTakeLog({25}));

    // Nothing reaches a focus that cannot take keys.
    FrameEnable(f, 0);
    got.clear();
    send(EVENT_IME_1, {});
    FrameImeStatusRelay(4, 0);
    EXPECT_EQ(Lines{}, got);
    EXPECT_EQ(0u, FrameImeGetStatus());
}

}  // namespace
