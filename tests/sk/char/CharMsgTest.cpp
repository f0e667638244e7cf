// The character messages: every sender's record has its send row's size and
// encodes; the clamps and packings of the senders; the player's requests
// and their refusals.
#include "CharTestSupport.h"

#include "net/msg/MsgPrivate.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcCatalogue.h"

#include <functional>
#include <set>

using namespace CharClient;

namespace {

// Searches the send table for the row whose first field word is the message code. A code without a
// row gives null, so the caller has to check the result before it reads the row's fields.
const MsgSendDef* SendRow(uint32_t code) {
    for (uint32_t i = 0; i < GC_CHAR_MSG_CATALOGUE.sendCount; ++i) {
        if (GC_CHAR_MSG_CATALOGUE.send[i].fields[0] == code)
            return &GC_CHAR_MSG_CATALOGUE.send[i];
    }
    return nullptr;
}

}  // namespace

TEST_F(CharFixture, TheTablesHoldEightyFiveAndTwoHundredThreeRows) {
    EXPECT_EQ(85u, GC_CHAR_MSG_CATALOGUE.sendCount);
    EXPECT_EQ(203u, GC_CHAR_MSG_CATALOGUE.recvCount);
    std::set<uint32_t> codes;
    for (uint32_t i = 0; i < GC_CHAR_MSG_CATALOGUE.recvCount; ++i)
        codes.insert(GC_CHAR_MSG_CATALOGUE.recv[i].fields[0]);
    // The set drops repeats, so a size equal to the row count shows that no two receive rows share
    // a code.
    EXPECT_EQ(203u, codes.size());
    for (uint32_t absent : {79u, 85u, 127u})
        EXPECT_EQ(0u, codes.count(absent));
    // A set is sorted, so its first and last entries are the lowest and highest codes. From 49 to
    // 254 there are 206 values. Less the three absent ones above, that leaves 203, so the range
    // has no other gap.
    EXPECT_EQ(49u, *codes.begin());
    EXPECT_EQ(254u, *codes.rbegin());
}

TEST_F(CharFixture, EverySenderFillsItsRowAndTheCodecEncodesIt) {
    // The lambdas below that need these arrays take them by reference, so they have to live in the
    // test body until the loop has run every call.
    const uint32_t four[4] = {1, 2, 3, 4};
    const uint16_t knots[2][2] = {{3, 5}, {7, 9}};
    const uint32_t tabard[7] = {1, 2, 3, 4, 5, 6, 7};
    const uint8_t  blob[3] = {1, 2, 3};
    const Point    p{1.5f, 2.5f, 3, 0};
    std::vector<std::function<void()>> calls = {
        [] { CharMsgSendAttribDecrease(1, 2, 3); }, [] { CharMsgSendAttribIncrease(1, 2, 3); },
        [&] { CharMsgSendAttribSetMany(1, 4, four, four); }, [] { CharMsgSendQuestRequest(1); },
        [] { CharMsgSendQuestChallengeRequest(1); }, [] { CharMsgSendQuestClearActive(); },
        [] { CharMsgSendQuestSetActive(1, 1); }, [] { CharMsgSendAgentAiMode(1, 2); },
        [] { CharMsgSendCommandAgentTarget(1, 2); }, [] { CharMsgSendCommandAgent(1); },
        [] { CharMsgSendHotKeyRequest(1, 2); }, [] { CharMsgSendCompassAgentPoint(1, 2, 3, 4); },
        [] { CharMsgSendCompassPoint(2, 3, 4); }, [] { CharMsgSendHotKeyUse(1, 2, 3, 4); },
        [] { CharMsgSendHotKeyUseNoTarget(1, 2, 3); }, [] { CharMsgSendHeroAdd(3); },
        [] { CharMsgSendHeroKick(3); }, [] { CharMsgSendByte37(1); },
        [] { CharMsgSendAgentValue(38, 1, 2); }, [] { CharMsgSendAgentValue(39, 1, 2); },
        [] { CharMsgSendAgentInteract(1, 2); }, [] { CharMsgSendAgentValue(42, 1, 2); },
        [] { CharMsgSendWeaponBarRequest(1, 2, 3); }, [] { CharMsgSendAgentByte(44, 1, 2); },
        [] { CharMsgSendSkillUse(45, 1, 2, 3, 4); }, [] { CharMsgSendNoFields(46); },
        [] { CharMsgSendValue(47, 1); }, [&] { CharMsgSendCompassDraw(1, 2, knots); },
        [] { CharMsgSendGameRequest50(1, 2); }, [] { CharMsgSendNoFields(52); },
        [] { CharMsgSendValue(53, 1); }, [] { CharMsgSendValue(54, 1); },
        [] { CharMsgSendAgentValue(55, 1, 2); }, [] { CharMsgSendByte(56, 1); },
        [] { CharMsgSendValue(57, 1); }, [&] { CharMsgSendGuildServiceBuy(1, 2, 4, four); },
        [] { CharMsgSendGuildAdjustFaction(1, 2, 3); }, [] { CharMsgSendGuildRegister(1, L"Guild", L"TAG"); },
        [&] { CharMsgSendGuildTabard(1, tabard); }, [] { CharMsgSendAgentByte(63, 1, 2); },
        [] { CharMsgSendValue(65, 1); }, [] { CharMsgSendValue(66, 1); },
        [&] { CharMsgSendMoveInDirection(p, 1, 0, 4); }, [&] { CharMsgSendPoint(68, p); },
        [] { CharMsgSendAgentByte(69, 1, 2); }, [] { CharMsgSendFacing(1, 0.5f); },
        [] { CharMsgSendAgentByte(71, 1, 2); }, [] { CharMsgSendValue(72, 1); },
        [] { CharMsgSendByte(73, 1); }, [] { CharMsgSendValue(74, 1); },
        [&] { CharMsgSendPrefUpload(3, blob); }, [] { CharMsgSendSkillUse(76, 1, 2, 3, 4); },
        [&] { CharMsgSendPoint(77, p); }, [&] { CharMsgSendPoint(78, p); },
        [] { CharMsgSendValue(79, 1); },
        [&] { CharMsgSendTransact(1, 2, 2, four, nullptr, 3, 1, four, nullptr); },
        [] { CharMsgSendByte(81, 1); }, [&] { CharMsgSendTraderQuote(1, 1, 2, 2, four, 3, 1, four); },
        [&] { CharMsgSendTransact(1, 2, 2, four, four, 3, 1, four, nullptr); },
        [] { CharMsgSendAccountNameChange(1, L"Name"); }, [] { CharMsgSendItemHelper(1, 2, 3); },
        [] { CharMsgSendItemHelperAgent(1, 2, 3, 4); }, [] { CharMsgSendAgentByte(87, 1, 2); },
        [] { CharMsgSendAgentValue(88, 1, 2); }, [] { CharMsgSendValue(89, 1); },
        [] { CharMsgSendValue(91, 1); }, [] { CharMsgSendHeroLook(1, 2); },
        [] { CharMsgSendAgentValue(93, 1, 2); }, [] { CharMsgSendValue(94, 1); },
        [] { CharMsgSendNoFields(95); }, [] { CharMsgSendNoFields(96); },
        [] { CharMsgSendValue(97, 1); }, [] { CharMsgSendHotKeySet(1, 2, 3, 4); },
        [&] { CharMsgSendHotKeySetAll(1, 4, four); }, [] { CharMsgSendHotKeySwap(1, 2, 3, 4, 5); },
        [] { CharMsgSendHotKeyMove(1, 2, 3, 4); }, [] { CharMsgSendCharCreateRequest(1, 2); },
        [] { CharMsgSendVote(L"Name", 2); },
    };
    std::set<uint32_t> seen;
    for (auto& call : calls) {
        // Emptied before each call, so that the count of one and sent[0] below speak of this call
        // alone.
        CharTest().sent.clear();
        call();
        ASSERT_EQ(1u, CharTest().sent.size());
        const CharTestSent& s = CharTest().sent[0];
        SCOPED_TRACE(s.code);
        const MsgSendDef* row = SendRow(s.code);
        // Stops the test here, since the lines below read through the row pointer.
        ASSERT_TRUE(row);
        // The encoder is handed the record without its length and can only follow the row's
        // fields. This comparison is what ties the sender's struct to the row: a field added to
        // one and not the other shows up here as a size difference.
        EXPECT_EQ(MsgChannelCalcMsgBytes(row->fields, row->count, MSG_FIELD_MAX_SEND_BYTES), s.bytes.size());
        uint8_t wire[MSG_WIRE_BUFFER_SIZE];
        EXPECT_LT(0u, MsgEncodeRecord(row, s.bytes.data(), wire));
        seen.insert(s.code);
    }
    // Every row but those no operation of the client sends.
    for (uint32_t i = 0; i < GC_CHAR_MSG_CATALOGUE.sendCount; ++i) {
        uint32_t code = GC_CHAR_MSG_CATALOGUE.send[i].fields[0];
        // The check works both ways. A code outside this list that no call above sent fails, and
        // so does a listed code that was sent. A new sender therefore needs a call in the list
        // above and, if its code stands here, its removal from this line.
        bool     unsent = code == 27 || code == 48 || code == 61 || code == 64 || code == 90 || code == 103 ||
                      code == 104;
        EXPECT_EQ(!unsent, seen.count(code) == 1) << code;
    }
}

TEST_F(CharFixture, SendersClampCountsPackKnotsAndCutNames) {
    // Each value tells its own index: 100 is entry 0 and 115 is entry 15.
    std::vector<uint32_t> twenty(20);
    for (uint32_t i = 0; i < 20; ++i)
        twenty[i] = 100 + i;
    CharMsgSendAttribSetMany(1, 20, twenty.data(), twenty.data());
    CharMsgSendAttribSetMany(1, 10, twenty.data(), twenty.data());
    std::vector<CharTestSent> many = SentOf(16);
    EXPECT_EQ(16u, many[0].U32(8));
    // After the code, one word and the count, the values start at byte 12 in 16 fixed slots. Byte
    // 12 + 15 * 4 = 72 is the last slot and holds 100 + 15. The second list's count follows the
    // slots at 12 + 64 = 76 and is clamped too, while the 10 of the second call goes through
    // unchanged.
    EXPECT_EQ(115u, many[0].U32(12 + 15 * 4));
    EXPECT_EQ(16u, many[0].U32(12 + 64));
    EXPECT_EQ(10u, many[1].U32(8));
    const uint16_t knot[1][2] = {{3, 5}};
    CharMsgSendCompassDraw(9, 1, knot);
    // A knot is one word with its first number in the low half and its second in the high half: 5
    // << 16 | 3 is 0x00050003.
    EXPECT_EQ(0x00050003u, SentOf(49)[0].U32(12));
    const uint32_t items[2] = {7, 8}, quantities[1] = {4};
    // The first item list comes with null for its quantities and the second with a real array. The
    // record has to carry quantities for the first list all the same, a 1 for each item.
    CharMsgSendTransact(1, 2, 2, items, nullptr, 3, 1, items, quantities);
    CharTestSent t = SentOf(83)[0];
    // This is byte 80: the code and two words take 12, the item count 4 and the 16 item slots 64.
    // The quantity count of 2 stands there and the quantities follow as single bytes at 84 and 85.
    uint32_t giveQuantities = 12 + 64 + 4;   // after kind, a, give items
    EXPECT_EQ(2u, t.U32(giveQuantities));
    EXPECT_EQ(1, t.bytes[giveQuantities + 4]);
    EXPECT_EQ(1, t.bytes[giveQuantities + 5]);
    std::wstring forty(40, L'n');
    CharMsgSendVote(forty.c_str(), 1);
    CharTestSent v = SentOf(199)[0];
    // The name starts right after the code. The string is built up to the first terminator, so
    // equality shows both that 40 characters were cut to 31 and that a terminator follows them.
    EXPECT_EQ(std::wstring(31, L'n'), std::wstring((const wchar_t*)(v.bytes.data() + 4)));
}

TEST_F(CharFixture, RequestsRefuseWithTheirReason) {
    CharTest().mapKind = 0;
    // In map kind 0 the request returns 0 and still sends nothing, so a result of 0 alone does not
    // prove that a record went out.
    EXPECT_EQ(0u, CharCliUseSkill(100, 0, 5, 0));
    EXPECT_TRUE(CharTest().sent.empty());
    CharTest().mapKind = 1;
    EXPECT_EQ(1u, CharCliUseSkill(100, 0, 5, 0));   // no controlled character
    CChar* self = MakeControlled(1, 100);
    CharCliOnConditionFlags(100, CHAR_STATUS_DEAD);
    // The refusal for a dead character is the status bit shifted right by four and inverted. The
    // position report below gives the same value.
    EXPECT_EQ(~(CHAR_STATUS_DEAD >> 4), CharCliUseSkill(100, 0, 5, 0));
    CharCliSendNoFieldRequest();
    CharCliCoreAction57(5);
    // The two requests above have their results unused here, so the empty list is what shows their
    // refusal. It has not been cleared since the test began, so it covers the earlier refusals as
    // well.
    EXPECT_TRUE(CharTest().sent.empty());
    EXPECT_EQ(~(CHAR_STATUS_DEAD >> 4), CharCliReportPosition());
    CharCliOnConditionFlags(100, 0);
    CharCliSendNoFieldRequest();
    EXPECT_EQ(1u, SentOf(46).size());
    CharTest().mapKind = 1;
    // For heroes the map kind works the other way round than for skills: kind 1 refuses with 1,
    // and in kind 0 the kick is sent.
    EXPECT_EQ(1u, CharCliHeroAdd(3));
    CharTest().mapKind = 0;
    EXPECT_EQ(0u, CharCliHeroKick(38));
    EXPECT_EQ(1u, SentOf(36).size());
    (void)self;
}

TEST_F(CharFixture, PositionsAreReportedAfterAUnitOfMovement) {
    MakeControlled(1, 100, Point{10, 10, 0, 0});
    // The first report goes out without any movement, as there is no earlier one to compare with.
    EXPECT_EQ(0u, CharCliReportPosition());
    ASSERT_EQ(1u, SentOf(77).size());
    EXPECT_FLOAT_EQ(10.0f, SentOf(77)[0].F32(4));
    // Moving 0.9 on both axes is about 1.27 in a straight line, yet nothing is sent. The next step
    // moves exactly 1.0 on x alone and is sent. The result is 0 in both cases, so only the record
    // count tells them apart.
    CharTest().agents[100].position = Point{10.9f, 10.9f, 0, 0};
    EXPECT_EQ(0u, CharCliReportPosition());   // the plane
    EXPECT_EQ(1u, SentOf(77).size());
    CharTest().agents[100].position = Point{11.0f, 10.0f, 0, 0};
    EXPECT_EQ(0u, CharCliReportPosition());
    EXPECT_EQ(2u, SentOf(77).size());
    // x and y stay as last reported and only the third member changes, which is enough for a new
    // report. It stands at byte 12, after the code, x and y.
    CharTest().agents[100].position = Point{11.0f, 10.0f, 2, 0};
    CharCliReportPosition();
    EXPECT_EQ(3u, SentOf(77).size());
    EXPECT_EQ(2u, SentOf(77)[2].U32(12));
}

TEST_F(CharFixture, ActivatingAQuestWithoutAPointSendsFlagOne) {
    CharCliOnChallengeAdd(4, 0, L"", L"", L"", 0);
    CharCliQuestSetActive(4);
    EXPECT_TRUE(BroadcastsOf(0x1000014c).empty());
    EXPECT_EQ(1u, SentOf(22)[0].U32(8));
    CharCliOnChallengeMark(4, Point{3, 4, 0, 0}, 9);
    // Activating the same quest again is not swallowed: a second record goes out, now with flag 0
    // because the mark gave the quest a point.
    CharCliQuestSetActive(4);
    EXPECT_EQ(1u, BroadcastsOf(0x1000014c).size());
    EXPECT_EQ(0u, SentOf(22)[1].U32(8));
    CharCliQuestClearActive();
    // No active quest is kept as all ones, not as zero.
    EXPECT_EQ(~0u, Context()->activeChallenge);
}

TEST_F(CharFixture, ASkillUseStopsTheCharacterMarksThePendingKeyAndSends) {
    CChar* self = MakeControlled(1, 100);
    const uint32_t skills[1] = {5}, copies[1] = {0};
    // Key 0 is loaded with skill 5. The use below names the key, and the record is expected to
    // name the skill.
    HotKeyLoad(100, 1, skills, copies, 1);
    CharTest().path = {Point{20, 0, 0, 0}, Point{30, 0, 0, 0}};
    self->MoveInDirection(Point{0, 0, 0, 0}, Vec2{1, 0}, Point{30, 0, 0, 0}, 1);
    uint32_t result = CharCliUseSkill(100, 0, 77, 1);
    const ConstSkillData* data = ConstSkillGetData(5);
    // What is expected depends on the constant data of skill 5. Kinds 0 and 17 have to be refused,
    // and the test ends there because there is no record to look at.
    if (data->kind == 0 || data->kind == 17) {
        EXPECT_NE(0u, result);
        return;
    }
    EXPECT_EQ(0u, result);
    EXPECT_TRUE(HotKeyIsPending(100, 0));
    // Kind 14 is sent under code 45 and the other usable kinds under 76.
    std::vector<CharTestSent> uses = SentOf(data->kind == 14 ? 45 : 76);
    ASSERT_EQ(1u, uses.size());
    EXPECT_EQ(77u, uses[0].U32(4));
    EXPECT_EQ(5u, uses[0].U32(8));
    EXPECT_EQ(1u, uses[0].U32(16));
}

// What walking asks of the client: the camera direction kept for the
// living controlled character, a stop that reports where it ended, and the
// blocked state as moving on its own.
TEST_F(CharFixture, WalkingCameraDirectionStopAndBlockedState) {
    CharCliSetCameraDirection(Vec2{0.0f, 1.0f});
    EXPECT_EQ(0.0f, CharCliGetCameraDirection().y);   // no controlled character
    CharCliStopMove();
    EXPECT_FALSE(CharCliIsMovingOnItsOwn());
    EXPECT_TRUE(CharTest().sent.empty());

    CChar* self = MakeControlled(1, 100, Point{10, 10, 0, 0});
    CharCliSetCameraDirection(Vec2{0.6f, 0.8f});
    // Compared exactly, without a float tolerance: the direction has to come back as it was set.
    EXPECT_EQ(0.8f, CharCliGetCameraDirection().y);
    CharCliOnConditionFlags(100, CHAR_STATUS_DEAD);
    CharCliSetCameraDirection(Vec2{1.0f, 0.0f});
    EXPECT_EQ(0.8f, CharCliGetCameraDirection().y);   // kept while dead
    CharCliOnConditionFlags(100, 0);

    CharCliStopMove();
    ASSERT_EQ(1u, SentOf(77).size());
    CharCliStopMove();
    EXPECT_EQ(1u, SentOf(77).size());   // not moved since

    // Value 8 turns the state on with a last argument of 1 and off again with 0.
    self->OnValueUpdate(8, 0, 1);
    EXPECT_TRUE(CharCliIsMovingOnItsOwn());
    self->OnValueUpdate(8, 0, 0);
    EXPECT_FALSE(CharCliIsMovingOnItsOwn());
}
