// The character summary's short forms and set rules, and the info card's
// lines for PvE, PvP, instanced and undecodable characters.
#include "../UiGcApiFakes.h"
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/char/UiChInfo.h"
#include "sk/ui/char/UiChSummary.h"

#include <cstring>

namespace {

class UiChInfoTest : public UiTest {};

// A null text becomes an empty string, since a std::wstring must not be built from a null pointer.
std::wstring Coded(CodedString text) { return text ? std::wstring(text) : std::wstring(); }

// Reads the coded text of one of the card's children, not the displayed words, so the tests
// compare ids and parameters without depending on a language. An empty array gives an empty
// string.
std::wstring Line(uint32_t card, uint32_t code) {
    TArray<wchar_t> text;
    CtlTextGetCodedText(FrameGetChild(card, code), &text);
    return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
}

// Packs the fields as a real summary, so the card has to unpack them again and the test covers
// both directions.
GcApiCharacter Character(const wchar_t* name, const CharSummaryFields& f) {
    GcApiCharacter c = {};
    wcsncpy(c.name, name, 20);
    c.summaryBytes = CharSummaryPack(f, c.summary);
    return c;
}

uint32_t Ask(uint32_t card, uint32_t msg) {
    // Preset to a value no test expects, so a message the card leaves unanswered cannot pass for
    // an answer of 0.
    uint32_t out = 0xEEEE;
    FrameSendMsg(card, msg, nullptr, &out);
    return out;
}

}  // namespace

TEST(CharSummaryShort, AppearanceWordsZeroBytesAndTheSetRules) {
    CCharSummary s;
    uint32_t     upgrade = 9;
    // The appearance is stored low byte first: 78 56 34 12 reads as 0x12345678. The upgrade value
    // starts at 9, so finding 0 shows that the call wrote it.
    const uint8_t word[8] = {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0};
    EXPECT_TRUE(s.Unpack(8, word, &upgrade));
    EXPECT_EQ(0x12345678u, s.Fields().appearance);
    EXPECT_EQ(0u, upgrade);
    // A single zero byte is a valid summary and unpacks to default fields, unlike the three junk
    // bytes further down.
    const uint8_t zero = 0;
    EXPECT_TRUE(s.Unpack(1, &zero, &upgrade));
    EXPECT_EQ(0u, s.Fields().appearance);
    EXPECT_EQ(CHAR_SUMMARY_MAP_VALUE_RESET, s.Fields().mapValue);
    const uint8_t junk[3] = {1, 2, 3};
    EXPECT_FALSE(s.Unpack(3, junk, &upgrade));
    EXPECT_EQ(1u, s.Fields().chapter) << "a failed unpack resets";

    const uint32_t instance[4] = {0, 0, 5, 0};
    const uint32_t ids[2] = {11, 12}, colors[2] = {3, 4};
    EXPECT_TRUE(s.Set(1, true, 877, 9, instance, 0x44, 1, 2, ids, colors, nullptr, 3, 20, 0));
    EXPECT_EQ(0u, s.Fields().chapter) << "a PvP character with chapter 1 keeps chapter 0";
    EXPECT_TRUE(s.HasLocationInstance()) << "map 877 takes the location";
    // The same arguments again return false: the result tells whether anything changed, not
    // whether the values were accepted.
    EXPECT_FALSE(s.Set(1, true, 877, 9, instance, 0x44, 1, 2, ids, colors, nullptr, 3, 20, 0)) << "nothing new";
    // All three start at 1, so the sum of 0 after the failed call proves that each was cleared.
    // Two items were set, which makes index 2 the first one out of range.
    uint32_t id = 1, color = 1, third = 1;
    EXPECT_TRUE(s.GetItem(1, &id, &color, &third));
    EXPECT_EQ(12u, id);
    EXPECT_FALSE(s.GetItem(2, &id, &color, &third));
    EXPECT_EQ(0u, id + color + third);
}

TEST_F(UiChInfoTest, TheCardShowsPvePvpInstanceAndInvalidCharacters) {
    CharSummaryFields pve = {};
    // Field 3 of the appearance holds the primary profession, here 2, which the card is asked for
    // below.
    pve.appearance = CharDataAppearancePack(3, 2);
    pve.chapter = 2;
    pve.level = 17;
    pve.map = 5;
    pve.secondaryProfession = 4;
    // Copied from the PvE fields, so chapter 2 and map 5 are still present: the card must leave
    // out the chapter and the map's name by rule, not for want of a value.
    CharSummaryFields pvp = pve;
    pvp.isPvp = 1;
    pvp.locationInstance[1] = 8;
    pvp.secondaryProfession = 0;
    pvp.appearance = 0;
    GcApiCharacter bad = {};
    wcsncpy(bad.name, L"Odd One", 20);
    bad.summaryBytes = 3;
    // Filled before the card is created, because the card is given only a name and looks the
    // character up by it.
    g_uiGcFake.characters = {Character(L"Alba Ward", pve), Character(L"Brann Veil", pvp), bad};

    uint32_t card = FrameCreate(0, 0, 4, CharInfoProc, L"Alba Ward", L"Info");
    // The expected texts below append text 11 on the strength of this field being 0, so the test
    // stops here if it is not.
    ASSERT_EQ(0u, CharDataAppearanceUnpack(6, pve.appearance)) << "the texts end with the marker 11";
    EXPECT_EQ(Coded(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Alba Ward")})), Line(card, CHARINFO_CHILD_NAME));
    EXPECT_EQ(Coded(TextEncodeAppendId(TextEncodeId(456), 11)), Line(card, CHARINFO_CHILD_PLAY_TYPE));
    EXPECT_EQ(Coded(TextEncodeAppendId(TextEncode(458, {TextParam(TEXT_PARAM_NUM1, 17u)}), 11)),
              Line(card, CHARINFO_CHILD_LEVEL));
    EXPECT_EQ(Coded(TextEncodeAppendId(TextEncodeId(ConstChapterGetName(2)), 11)), Line(card, CHARINFO_CHILD_CHAPTER));
    EXPECT_EQ(Coded(TextEncodeAppendId(
                  TextEncode(767, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(2))),
                                   TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(ConstCharGetProfessionName(4)))}),
                  11)),
              Line(card, CHARINFO_CHILD_PROFESSION));
    EXPECT_EQ(Coded(TextEncode(455, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstMissionGetClientData(5)[29]))})),
              Line(card, CHARINFO_CHILD_LOCATION))
        << "the map's name text, the client data's 30th word";
    EXPECT_EQ(2u, Ask(card, CHARINFO_MSG_GET_CHAPTER));
    EXPECT_EQ(0u, Ask(card, CHARINFO_MSG_IS_PVP));
    EXPECT_EQ(2u, Ask(card, CHARINFO_MSG_GET_PROF_PRIMARY));
    EXPECT_EQ(1u, Ask(card, CHARINFO_MSG_SUMMARY_IS_VALID));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(card, CHARINFO_CHILD_INVALID)));

    // The same card is switched to another character, so lines left over from the previous one
    // would show up in these checks.
    FrameSendMsg(card, CHARINFO_MSG_SHOW, (void*)L"Brann Veil", nullptr);
    EXPECT_EQ(Coded(TextEncodeAppendId(TextEncodeId(457), 11)), Line(card, CHARINFO_CHILD_PLAY_TYPE));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(card, CHARINFO_CHILD_CHAPTER))) << "no chapter line for PvP";
    EXPECT_EQ(Coded(TextEncode(455, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(511))})),
              Line(card, CHARINFO_CHILD_LOCATION));
    EXPECT_EQ(Coded(TextEncodeAppendId(TextEncodeId(3), 11)), Line(card, CHARINFO_CHILD_PROFESSION))
        << "professions 0 and 0";
    EXPECT_EQ(1u, Ask(card, CHARINFO_MSG_IS_PVP));

    // One name is listed but its three-byte summary does not unpack, the other is not listed at
    // all; the card treats both alike.
    for (const wchar_t* name : {L"Odd One", L"Nobody"}) {
        FrameSendMsg(card, CHARINFO_MSG_SHOW, (void*)name, nullptr);
        EXPECT_TRUE(FrameIsShown(FrameGetChild(card, CHARINFO_CHILD_INVALID)));
        EXPECT_FALSE(FrameIsShown(FrameGetChild(card, CHARINFO_CHILD_LEVEL)));
        EXPECT_EQ(Coded(TextEncodeAppendId(TextEncodeId(460), 11)), Line(card, CHARINFO_CHILD_INVALID));
        // With no valid summary the chapter is all ones, which cannot be confused with chapter 0.
        EXPECT_EQ(0xFFFFFFFFu, Ask(card, CHARINFO_MSG_GET_CHAPTER));
        EXPECT_EQ(0u, Ask(card, CHARINFO_MSG_SUMMARY_IS_VALID));
        EXPECT_EQ(CHARINFO_PROF_NONE, Ask(card, CHARINFO_MSG_GET_PROF_SECONDARY));
    }
    // Measured while the card shows only its invalid line, so the minimum size must hold without
    // the character's lines.
    FrameSize size = FrameMeasureSize(card, {1000, 1000});
    EXPECT_GE(size.width, 256.0f);
    EXPECT_GE(size.height, 140.0f);
    FrameDestroy(card);
    // The list of characters is shared by the tests, so it is emptied once the card that reads it
    // is gone.
    g_uiGcFake.characters.clear();
}
