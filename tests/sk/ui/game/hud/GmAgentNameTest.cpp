// The agent name label: its profession line, and the label's texts through
// clears, updates switched off and name changes. The agents here have no
// view (type 0), so the label names none by itself.
#include "../GmTestText.h"

#include "sk/const/ConstChar.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>

// The agent view's professions, levels and items for the labels here: none.
void     AvGetProfessions(uint32_t, uint32_t* primary, uint32_t* secondary) { *primary = *secondary = 0; }
uint32_t AvGetCharLevel(uint32_t) { return 255; }
uint32_t AvGetItemId(uint32_t) { return 0; }

namespace {

class GmAgentNameTest : public GmTextFrameTest {};

TEST_F(GmAgentNameTest, ProfessionLineByWhatIsKnown) {
    const std::wstring w = GmCoded(TextEncodeId(ConstCharGetProfessionAbbrev(1)));
    const std::wstring r = GmCoded(TextEncodeId(ConstCharGetProfessionAbbrev(2)));
    const TextParam    a(TEXT_PARAM_CODED1, w.c_str()), b(TEXT_PARAM_CODED1 + 1, r.c_str());
    const TextParam    ra(TEXT_PARAM_CODED1, r.c_str());
    struct Case {
        uint32_t     primary, secondary;
        int32_t      level;
        std::wstring want;
    } cases[] = {
        {1, 2, 20, GmCoded(TextEncode(826, {a, b, TextParam(TEXT_PARAM_NUM1, 20)}))},
        {1, 2, -1, GmCoded(TextEncode(826, {a, b}))},
        {1, 0, 7, GmCoded(TextEncode(825, {a, TextParam(TEXT_PARAM_NUM1, 7)}))},
        {0, 2, -1, GmCoded(TextEncode(825, {ra}))},   // a secondary alone reads as the only one
        {0, 0, 3, GmCoded(TextEncode(705, {TextParam(TEXT_PARAM_NUM1, 3)}))},
        {0, 0, -1, GmCoded(TextEncodeId(1))},
        {1, 99, -1, GmCoded(TextEncode(825, {a}))},  // a profession past the table is none
        {99, 99, 4, GmCoded(TextEncode(705, {TextParam(TEXT_PARAM_NUM1, 4)}))},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.want, GmCoded(GmAgentFormatProfession(k.primary, k.secondary, k.level)))
            << k.primary << "/" << k.secondary << " " << k.level;
}

TEST_F(GmAgentNameTest, LabelKeepsItsTextsWhileUpdatesAreOffAndClearsForANewAgent) {
    uint32_t label = FrameCreate(0, 0, 0, GmAgentNameProc, nullptr, nullptr);
    uint32_t name = FrameGetChild(label, GM_AGENT_NAME_CHILD_NAME);
    uint32_t prof = FrameGetChild(label, GM_AGENT_NAME_CHILD_PROFESSION);
    ASSERT_TRUE(name && prof);
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    EXPECT_EQ(GmCoded(TextEncodeId(1)), GmCoded(prof)) << "an agent that is no character has no profession line";
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_NAME, (void*)GmLiteral(L"Kestrel"), nullptr);
    const GmAgentProfession p = {1, 0, 12};
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_PROFESSION, (void*)&p, nullptr);
    const std::wstring shown = GmCoded(prof);
    EXPECT_NE(GmCoded(TextEncodeId(1)), shown);

    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_UPDATES, (void*)0, nullptr);
    uint32_t agent = 5;
    FrameBroadcastMsg(UI_MSG_AGENT_NAME_CHANGED, &agent, nullptr);
    FrameBroadcastMsg(UI_MSG_AGENT_DATA_CHANGED, &agent, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Kestrel")), GmCoded(name));
    EXPECT_EQ(shown, GmCoded(prof)) << "updates off keeps both lines";
    // Updates on refresh: the name stays (a viewless agent names nothing),
    // the profession line follows the agent.
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_UPDATES, (void*)1, nullptr);
    EXPECT_EQ(GmCoded(GmLiteral(L"Kestrel")), GmCoded(name));
    EXPECT_EQ(GmCoded(TextEncodeId(1)), GmCoded(prof));

    // Laid out with both lines shown (a placement without a horizontal
    // side asserted here).
    FrameSizeMsg size = {200, 20, {0, 0, 200, 20}};
    FrameMsgDispatch(FrameFromId(label), FRAME_MSG_SIZE, &size, nullptr);

    // A new agent clears both lines first.
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_AGENT, (void*)(uintptr_t)6, nullptr);
    EXPECT_EQ(GmCoded(TextEncodeId(1)), GmCoded(name));
    // A player id with class bits is no player: refused with a line, the
    // label stays clear (the character client asserts on such ids).
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_NAME, (void*)GmLiteral(L"Kestrel"), nullptr);
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_PLAYER, (void*)(uintptr_t)0x10000005u, nullptr);
    EXPECT_EQ(GmCoded(TextEncodeId(1)), GmCoded(name));
    FrameDestroy(label);

    // Without the name child only the profession line is made; half opacity.
    label = FrameCreate(0, GM_AGENT_NAME_STYLE_NO_NAME | GM_AGENT_NAME_STYLE_HALF, 0, GmAgentNameProc, nullptr, nullptr);
    EXPECT_EQ(0u, FrameGetChild(label, GM_AGENT_NAME_CHILD_NAME));
    EXPECT_NE(0u, FrameGetChild(label, GM_AGENT_NAME_CHILD_PROFESSION));
    FrameSendMsg(label, GM_AGENT_NAME_MSG_SET_NAME, (void*)GmLiteral(L"x"), nullptr);   // no child: nothing
    FrameDestroy(label);
}

}  // namespace
