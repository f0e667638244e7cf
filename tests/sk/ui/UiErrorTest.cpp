// Error texts as coded strings: account blocks, the portal's sub-codes, the
// server detail suffix, addresses, and the boxes of the special codes.
#include "UiTestSupport.h"

#include "base/os/win32/exe/ExeAddr.h"
#include "engine/text/Text.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/account/UiLogin.h"

#include <cstring>
#include <string>

namespace {

// Compares the coded strings that error codes, block reasons and portal sub-codes produce, and
// checks the boxes opened for some codes. The expected strings are built with the same text
// encoder from text ids, so the comparison is of coded strings and not of displayed words. Error
// records are filled by hand and passed to UiErrorText, which returns the string and writes the
// code to show through its last argument. The box tests hang each box under a parent frame of
// their own, press a button by sending its notification, and destroy the parent at the end.
class UiErrorTest : public UiTest {};

// A null result becomes visible text, so it fails the comparison with a readable message; building
// a std::wstring from a null pointer is undefined.
std::wstring S(const wchar_t* coded) { return coded ? coded : L"(null)"; }

// The address goes in as it is and must already be in network byte order, while the port is given
// in host order.
UiServerAddress Address(uint32_t a, uint16_t port) {
    UiServerAddress out = {};
    ExeSockAddr     addr = {};
    addr.family          = 2;
    // Swaps the two bytes: 6112 is 0x17E0, the shifts give 0x17 and 0x17E000, and the cast keeps
    // 0xE017.
    addr.port            = (uint16_t)((port >> 8) | (port << 8));
    addr.addr            = a;
    memcpy(out.bytes, &addr, sizeof(addr));
    return out;
}

// The result is itself a coded string, ready to be nested as a parameter of a larger message.
std::wstring AddressText(const UiServerAddress& a) {
    ExeSockAddr addr;
    memcpy(&addr, a.bytes, sizeof(addr));
    wchar_t text[64];
    ExeAddrToString(&addr, text, 64, 0);
    return S(TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}));
}

}  // namespace

// Minutes round up to hours: 60 gives 1 and 61 gives 2. 525540 minutes are exactly 8759 hours and
// still show a number; one minute more would round to 8760, which is 365 days, and the text
// changes to the one without a number. Zero minutes has a text of its own.
TEST_F(UiErrorTest, BlockHoursRoundUpAndAYearIsPermanent) {
    struct Case {
        uint32_t minutes, reason;
        uint32_t text, hours;  // hours 0: no number
    } const cases[] = {
        {0, 1, 1271, 0},        {1, 1, 1319, 1},       {60, 1, 1319, 1},      {61, 2, 1321, 2},
        {525540, 7, 1316, 8759}, {525541, 7, 1307, 0},  {525541, 99, 1310, 0}, {600000, 29, 88053, 0},
        {120, 3, 1323, 2},      {120, 30, 88053, 2},
    };
    for (const Case& c : cases) {
        std::wstring want = c.hours ? S(TextEncode(c.text, {TextParam(TEXT_PARAM_NUM1, c.hours)}))
                                    : S(TextEncodeId(c.text));
        EXPECT_EQ(want, S(UiErrorBanText(c.minutes, c.reason))) << c.minutes << " min, reason " << c.reason;
    }
    // Reason 25 nests its own text inside a general sentence; 150 minutes round up to 3 hours.
    std::wstring reason25 =
        S(TextEncode(79423, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(81877)), TextParam(TEXT_PARAM_NUM1, 3u)}));
    EXPECT_EQ(reason25, S(UiErrorBanText(150, 25)));
}

// The cases sit on the edges of runs in which the text id rises with the sub-code: 1001 to 1008
// map to 39379 to 39386, then 1009 skips one id to 39388. A 0 means that the sub-code has no text.
TEST_F(UiErrorTest, PortalSubCodesFollowTheirRunsAndGapsHaveNoRow) {
    struct Case {
        uint32_t sub, text;
    } const cases[] = {
        {1000, 0},     {1001, 39379}, {1008, 39386}, {1009, 39388}, {1021, 39400}, {1022, 38529},
        {1032, 39410}, {1033, 0},     {1035, 0},     {1036, 39411}, {1050, 0},     {1051, 39425},
        {1126, 40833}, {1127, 0},     {1128, 0},     {1129, 78168}, {1130, 0},     {1131, 38529},
        {1134, 0},     {1174, 0},     {1175, 58887}, {1176, 0},     {1186, 0},     {1187, 68153},
        {1238, 81373}, {1239, 81089}, {1340, 81466}, {1346, 81472}, {1347, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, UiErrorPortalSubText(c.sub)) << c.sub;
    // The total guards the inside of the runs, which the cases above do not touch: a row lost or
    // added there changes the count.
    uint32_t rows = 0;
    for (uint32_t sub = 0; sub < 2000; ++sub)
        rows += UiErrorPortalSubText(sub) ? 1 : 0;
    EXPECT_EQ(287u, rows);

    UiErrorRecord record = {};
    record.code          = 175;
    record.subCode       = 1009;
    uint32_t code        = 0;
    EXPECT_EQ(S(TextEncodeId(39388)), S(UiErrorText(55, record, &code)));
    // The shown code joins both numbers as 175 * 10000 + 1009. Without a row for the sub-code, as
    // with 1033 below, it stays 175.
    EXPECT_EQ(1751009u, code);
    record.subCode = 1033;
    EXPECT_EQ(S(TextEncodeId(1272)), S(UiErrorText(59, record, &code))) << "no row: the general table";
    EXPECT_EQ(175u, code);
}

TEST_F(UiErrorTest, ServerDetailSuffixOnlyForANonZeroFirstNumber) {
    UiErrorRecord record = {};
    record.code          = 32;
    uint32_t code        = 0;
    EXPECT_EQ(S(TextEncodeId(1261)), S(UiErrorText(14, record, &code)));
    record.detail[0]  = 3;
    record.detail[1]  = 4;
    record.detail[2]  = 5;
    record.detailLast = -6;
    std::wstring want = S(TextEncodeId(1261));
    // The suffix is plain text appended to the coded string, so it needs the literal marker before
    // it and the terminator after it. The last number is signed and keeps its minus.
    want.push_back((wchar_t)CONCAT_LITERAL);
    want += L"\n\n[3:4:5:-6]";
    want.push_back((wchar_t)TERM_INTERMEDIATE);
    EXPECT_EQ(want, S(UiErrorText(14, record, &code)));
}

// The steps build on each other: the record stays the same while the game server goes from none to
// equal to different, and only then is the record's address cleared. Text 1241 takes one address,
// text 38864 takes two.
TEST_F(UiErrorTest, Error7AddsTheGameServerUnlessItIsTheSameAddress) {
    UiErrorRecord record = {};
    record.code          = 7;
    record.address       = Address(0x0100000a, 6112);
    UiServerAddress game = Address(0x0200000a, 9112);
    uint32_t code        = 0;
    std::wstring text    = S(TextEncodeId(1257));

    // No game server: the request's address alone.
    std::wstring one = S(TextEncode(1241, {TextParam(TEXT_PARAM_CODED1, text.c_str()),
                                           TextParam(11, AddressText(record.address).c_str())}));
    EXPECT_EQ(one, S(UiErrorText(22, record, &code)));
    // The same address as the game server: still one.
    memcpy(g_uiFake.gameServer, record.address.bytes, 24);
    EXPECT_EQ(one, S(UiErrorText(22, record, &code)));
    // Another game server: two addresses.
    memcpy(g_uiFake.gameServer, game.bytes, 24);
    std::wstring first = AddressText(record.address), second = AddressText(game);
    std::wstring two   = S(TextEncode(38864, {TextParam(TEXT_PARAM_CODED1, text.c_str()), TextParam(11, first.c_str()),
                                            TextParam(12, second.c_str())}));
    EXPECT_EQ(two, S(UiErrorText(22, record, &code)));
    // No request address: the game server's comes first.
    record.address = {};
    // The game server's address moves into parameter 11 here, the slot the request's address held
    // before.
    std::wstring only = S(TextEncode(1241, {TextParam(TEXT_PARAM_CODED1, text.c_str()), TextParam(11, second.c_str())}));
    EXPECT_EQ(only, S(UiErrorText(22, record, &code)));
}

// The same code can read differently by kind, and codes without a row of their own, such as 999,
// end at text 1272. In each case the shown code stays the plain code, as no sub-code is set.
TEST_F(UiErrorTest, GeneralTableAndKindRows) {
    struct Case {
        uint32_t kind, code, text;
    } const cases[] = {
        {0, 3, 1262},   {0, 241, 1262},  {0, 5, 1258},    {0, 186, 47358}, {0, 2, 1272},   {0, 999, 1272},
        {16, 70, 1252}, {18, 68, 1269},  {29, 33, 1291},  {29, 19, 1289},  {14, 18, 1280}, {14, 249, 1272},
        {37, 232, 1272}, {0, 165, 1260},
    };
    for (const Case& c : cases) {
        UiErrorRecord record = {};
        record.code          = c.code;
        uint32_t code        = 0;
        EXPECT_EQ(S(TextEncodeId(c.text)), S(UiErrorText(c.kind, record, &code))) << c.kind << "/" << c.code;
        EXPECT_EQ(c.code, code);
    }
    // The flag alone changes the text: kind 29 with code 19 gives 1289 in the table above and 1290
    // here.
    UiErrorRecord flagged = {};
    flagged.code          = 19;
    flagged.flag          = 1;
    uint32_t code         = 0;
    EXPECT_EQ(S(TextEncodeId(1290)), S(UiErrorText(29, flagged, &code)));
}

TEST_F(UiErrorTest, Box227IsWide) {
    uint32_t parent = TestCreate(0, "parent");
    uint32_t wide   = UiErrorBoxCreateForCode(parent, 1, 227);
    // Box7IsPlain expects this same style bit to be clear, so the two tests together show that the
    // code decides it.
    EXPECT_TRUE(FrameTestStyles(wide, 0x2000));
    FrameDestroy(parent);
}

TEST_F(UiErrorTest, Box7IsPlain) {
    uint32_t parent = TestCreate(0, "parent");
    uint32_t plain = UiErrorBoxCreateForCode(parent, 2, 7);
    EXPECT_FALSE(FrameTestStyles(plain, 0x2000));
    FrameDestroy(parent);
}

TEST_F(UiErrorTest, Box14IsTheLoginDialog) {
    uint32_t parent = TestCreate(0, "parent");
    UiTakeCalls();
    uint32_t box = UiErrorBoxCreateForCode(parent, 3, 14);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(box, 0), UiLoginDlgProc));
    FrameDestroy(parent);
}

// The box goes after its button, telling its parent.
TEST_F(UiErrorTest, BoxClosesAfterItsButtonAndTellsItsParent) {
    uint32_t parent = TestCreate(0, "parent");
    uint32_t box    = UiMsgBoxCreate(parent, 4, TextEncodeId(5), false, false);
    // Empties the log of the messages from creating the frames, so that notes[0] below is the
    // first notification after the press.
    TestTakeLog();
    // Notification 10 from the box's first child acts as the button press. The box is gone when
    // the call returns, hence the check right after it.
    FrameNotifyParent(FrameGetChild(box, 0), 10, 0, 0);
    EXPECT_FALSE(FrameIsValid(box));
    Lines notes = TestTakeLog({FRAME_MSG_NOTIFY});
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(std::string::npos, notes[0].find("(n6 "));
    FrameDestroy(parent);
}

// A question answers its OK as yes and its Cancel as no, then goes (the
// guild's confirmations act on the yes only).
TEST_F(UiErrorTest, QuestionAnswersYesForOkAndClosedForCancel) {
    struct Case {
        uint32_t button;
        // Cancel yields notification 6, the same one the plain message box sends when it closes,
        // so a parent that acts on 7 alone ignores both.
        const char* note;
    } const cases[] = {{10, "(n7 "}, {7, "(n6 "}};
    for (const Case& c : cases) {
        uint32_t parent = TestCreate(0, "parent");
        uint32_t box    = UiQuestionBoxCreate(parent, 4, TextEncodeId(5));
        TestTakeLog();
        FrameNotifyParent(FrameGetChild(box, 0), c.button, 0, 0);
        EXPECT_FALSE(FrameIsValid(box)) << c.button;
        Lines notes = TestTakeLog({FRAME_MSG_NOTIFY});
        ASSERT_FALSE(notes.empty()) << c.button;
        EXPECT_NE(std::string::npos, notes[0].find(c.note)) << c.button << ": " << notes[0];
        FrameDestroy(parent);
    }
}
