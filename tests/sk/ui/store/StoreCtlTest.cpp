// The store's controls and rules: prices, fields, payment forms, countries and
// pages.
#include "StoreTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/ui/store/StoreForms.h"
#include "sk/ui/store/StorePrivate.h"

#include <cwchar>

// Checks the store's rules as plain function calls and its smaller controls as real frames. The
// rule tests run tables of inputs through the price, payment form, country, account and provider
// address functions. The frame tests create a control, type into it, lay it out or send it a mouse
// press, then inspect its children, its text or the notifications its parent received. Frames are
// built parent first, and a control must be laid out before its placed size can be read.
TEST_F(StoreTest, PriceTextsUseTheCurrencysDecimalMark) {
    struct Case { uint32_t currency; float value; const wchar_t* shown; const wchar_t* not_shown; };
    const Case cases[] = {{2, 4.5f, L"4,50", L"4.50"}, {3, 4.5f, L"4.50", L"4,50"}, {1, 12.0f, L"12.00", L"12,00"}};
    for (const Case& c : cases) {
        const wchar_t* text = StorePriceFormat(c.currency, c.value);
        EXPECT_TRUE(wcsstr(text, c.shown)) << c.currency;
        EXPECT_FALSE(wcsstr(text, c.not_shown)) << c.currency;
    }
    // Currency 0 shows the price of currency 2 and then of currency 3; a
    // regular price shows beside the price of the other currencies.
    StorePriceRecord r = {{1.0f, 2.0f, 3.25f, 4.75f}, 0, 9.0f};
    // The prices are indexed by currency: 3.25 is entry 2 and shows with a comma, 4.75 is entry 3
    // and shows with a point. The regular price 9 is left out for currency 0.
    const wchar_t*   text = StorePriceRecordFormat(r);
    EXPECT_TRUE(wcsstr(text, L"3,25"));
    EXPECT_TRUE(wcsstr(text, L"4.75"));
    EXPECT_FALSE(wcsstr(text, L"9.00"));
    r.currency = 1;
    // The record is formatted again after the change: currency 1 takes entry 1, 2.00, and now the
    // regular price appears too.
    text       = StorePriceRecordFormat(r);
    EXPECT_TRUE(wcsstr(text, L"2.00"));
    EXPECT_TRUE(wcsstr(text, L"9.00"));
}

TEST_F(StoreTest, StoreFieldsRefuseMarkupAndKeepTheirTextSecret) {
    uint32_t parent = FrameCreate(0, 0, 1, CtlDefDlgProc, nullptr, nullptr);
    uint32_t edit   = StoreCreateLabelEdit(parent, 0, 0, 34879, 8);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(edit, 0), CTLEDIT_STYLE_SECRET));
    // The focus goes to the inner edit, child 0 of the labelled control, which is also the one
    // carrying the secret style.
    FrameSetKeyFocus(FrameGetChild(edit, 0));
    StoreType(L"a<b>c123456789");
    wchar_t text[32];
    StoreGetEditText(parent, 0, text, 32);
    // Dropping the angle brackets leaves abc123456789, and the limit of 8 cuts that to abc12345.
    EXPECT_EQ(std::wstring(L"abc12345"), text);  // no markup; at most the limit
    StoreClearEdit(parent, 0);
    StoreGetEditText(parent, 0, text, 32);
    EXPECT_EQ(std::wstring(L""), text);
    FrameDestroy(parent);
}

TEST_F(StoreTest, PaymentFormsAreCompleteByTheirOptionsRules) {
    struct Case { StoreCardFields f; bool complete; };
    // Builds a card that is filled in apart from its account lengths, with a start date ten years
    // before its expiry, so that a case varies just the type and the code length.
    auto f = [](uint32_t type, uint32_t code) {
        StoreCardFields fields = {};
        fields.type = type;
        fields.nameLength = 5;
        fields.numberLength = 16;
        fields.codeLength = code;
        fields.expiryYear = 2030;
        fields.expiryMonth = 5;
        fields.startYear = 2020;
        fields.startMonth = 5;
        return fields;
    };
    StoreCardFields sameMonth = f(9, 3);
    // Start and expiry are now both May 2030, which type 9 refuses.
    sameMonth.startYear       = 2030;
    StoreCardFields boxTicked = sameMonth;
    boxTicked.type            = 8;
    // The same equal dates pass for type 8 once the box for no start date is ticked.
    boxTicked.noStartDate     = true;
    StoreCardFields account   = f(12, 3);
    StoreCardFields filled    = account;
    // Type 12 is incomplete while these three lengths are 0, even with all the card fields filled.
    filled.accountLengths[0] = filled.accountLengths[1] = filled.accountLengths[2] = 2;
    StoreCardFields noName    = f(1, 3);
    noName.nameLength         = 0;
    const Case cases[] = {
        {f(0, 3), false},  {f(1, 3), true},    {f(1, 2), false}, {f(4, 3), false}, {f(5, 4), true},
        {sameMonth, false}, {boxTicked, true}, {account, false}, {filled, true},  {f(13, 0), true},
        {noName, false},
    };
    // The code length depends on the type: type 1 accepts 3 digits but not 2, type 5 accepts 4,
    // and type 13 is complete with none. Type 0 is not complete even with every other field
    // filled.
    for (const Case& c : cases)
        EXPECT_EQ(c.complete, StoreCardComplete(c.f)) << "type " << c.f.type << " code " << c.f.codeLength;
}

TEST_F(StoreTest, CountriesSortByPriorityThenByName) {
    // A nonzero result means that the first country sorts after the second.
    auto after = [](const wchar_t* a, const char* ca, const wchar_t* b, const char* cb) {
        return StoreCountrySortCompare(a, ca, b, cb) != 0;
    };
    EXPECT_FALSE(after(L"Choose", "__", L"Albania", "AL"));
    EXPECT_TRUE(after(L"Albania", "AL", L"Choose", "__"));
    EXPECT_FALSE(after(L"Canada", "CA", L"France", "FR"));
    EXPECT_TRUE(after(L"United States", "US", L"United Kingdom", "GB"));
    // By name Albania would come first, so this pair shows the priority of US winning over the
    // alphabet.
    EXPECT_TRUE(after(L"Albania", "AL", L"United States", "US"));
    EXPECT_TRUE(after(L"benin", "BJ", L"Albania", "AL"));
    // Compared by character code, a lower-case a would follow an upper-case B, so this pair shows
    // that case is ignored.
    EXPECT_FALSE(after(L"albania", "AL", L"Benin", "BJ"));
}

TEST_F(StoreTest, AccountPageRulesFromTheirEdgeCases) {
    // Age on 2026-05-10: a birthday today counts.
    EXPECT_EQ(13, StoreAccountAge(2026, 5, 10, 2013, 5, 10));
    // The thirteenth birthday is one day away, so the age is still 12.
    EXPECT_EQ(12, StoreAccountAge(2026, 5, 10, 2013, 5, 11));
    EXPECT_EQ(13, StoreAccountAge(2026, 5, 10, 2013, 4, 30));
    EXPECT_EQ(12, StoreAccountAge(2026, 5, 10, 2013, 6, 1));
    // A birth date in the future gives a negative age, not a wrapped or clamped one.
    EXPECT_LT(StoreAccountAge(2026, 5, 10, 2030, 1, 1), 0);

    struct Tel { const wchar_t* typed; const wchar_t* kept; bool changed, ok; };
    const Tel tels[] = {{L"+44 (0)20 7946-0000", L"+44 (0)20 7946-0000", false, true},
                        {L"0123a45b678", L"012345678", true, true},
                        {L"12345678x9", L"12345678x9", false, true},
                        {L"1/2\\3 4-5", L"1/2\\3 4-5", false, false}};
    for (const Tel& t : tels) {
        // The function edits the text in place, so each literal is copied into a writable buffer
        // first.
        wchar_t text[32];
        wcscpy(text, t.typed);
        bool changed = false;
        // Validity and change are separate answers: 0123a45b678 loses its letters and is then
        // accepted, while the last entry is left as typed and still refused. An x between digits
        // is kept.
        EXPECT_EQ(t.ok, StoreCleanTelephone(text, &changed)) << t.typed;
        EXPECT_EQ(std::wstring(t.kept), text);
        EXPECT_EQ(t.changed, changed);
    }

    EXPECT_TRUE(StoreLoginNameOk(L"Abcde"));
    // Four characters are too few where five pass; the next name has five but starts with a digit.
    EXPECT_FALSE(StoreLoginNameOk(L"Abcd"));
    EXPECT_FALSE(StoreLoginNameOk(L"1bcde"));
    // The two entries are compared without regard to case. The refusals below are, in order, seven
    // characters, a leading digit, no digit at all, and two entries that differ.
    EXPECT_TRUE(StorePasswordOk(L"Secret12", L"sECRET12"));
    EXPECT_FALSE(StorePasswordOk(L"Secret1", L"Secret1"));
    EXPECT_FALSE(StorePasswordOk(L"1Secret2", L"1Secret2"));
    EXPECT_FALSE(StorePasswordOk(L"Secretxy", L"Secretxy"));
    EXPECT_FALSE(StorePasswordOk(L"Secret12", L"Secret13"));
}

TEST_F(StoreTest, ProviderPagesAreFixedHttpsAddressesOrNone) {
    char url[256];
    // The first argument picks the page: 2 is terms, 0 is privacy and 1 is support.
    StorePhoneProviderAddress(2, 19, 0, 0, url, sizeof(url));
    EXPECT_STREQ("https://payments.skarnhold.invalid/terms.aspx?PaywinID=921", url);
    StorePhoneProviderAddress(0, 19, 1, 0, url, sizeof(url));
    EXPECT_STREQ("https://payments.skarnhold.invalid/privacy.aspx?PaywinID=911", url);
    StorePhoneProviderAddress(1, 40, 0, 1, url, sizeof(url));
    EXPECT_STREQ("https://payments.skarnhold.invalid/support.aspx?PaywinID=942&langID=2", url);
    StorePhoneProviderAddress(2, 49, 0, 0, url, sizeof(url));  // option 0 outside "DE": only indices 0 and 1
    EXPECT_STREQ("", url);
    StorePhoneProviderAddress(2, 20, 0, 0, url, sizeof(url));  // a row without links opens nothing
    EXPECT_STREQ("", url);
}

// The store's logo and top bar put their art above their text but off the
// caret layer, so it shows in a frame that never has the key focus.
TEST_F(StoreTest, TheLogoAndTopBarArtShowsWithoutTheKeyFocus) {
    for (FrameProc proc : {StoreLogoProc, StoreTopBarProc}) {
        uint32_t hidden = 0;
        // At least one model must be shown, otherwise the check for no hidden ones would pass on a
        // frame that paints nothing.
        EXPECT_NE(0u, TestPaintShownModels(proc, {256, 64}, &hidden));
        EXPECT_EQ(0u, hidden);
    }
}

TEST_F(StoreTest, OnlyBanners2And3AndThosePastTheTableCarryTheMoreButton) {
    struct Case { uint32_t number; bool more; };
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {21, false}, {22, true}};
    for (const Case& c : cases) {
        // The banner's number travels as the pointer value itself, not as an address to read from.
        uint32_t banner = FrameCreate(0, 0, 0, StorePromoBannerProc, (void*)(uintptr_t)c.number, nullptr);
        ASSERT_TRUE(FrameIsValid(banner));
        FrameSetRect(banner, {0, 0}, {1024, 256});
        // The button's rectangle is read below and is filled in by this layout pass.
        FrameRectLayoutPass();
        uint32_t more = FrameGetChild(banner, 1);
        EXPECT_EQ(c.more, more != 0) << c.number;
        if (more) {
            EXPECT_EQ(1, FrameLookup(more)->relation.layer) << c.number;
            uint32_t       text = FrameGetChild(more, 0);
            TArray<wchar_t> coded;
            CtlTextGetCodedText(text, &coded);
            // The caption is compared in its coded form, so the check does not depend on the
            // translated string.
            EXPECT_EQ(0, wcscmp((const wchar_t*)TextEncodeId(80950), coded.Ptr())) << c.number;
            FrameSize s = FrameMeasureSize(more, FrameSize{1024, 256});
            EXPECT_GE(s.width, 120 + FrameGetFontHeight(more)) << c.number;
            EXPECT_GT(FrameRectSize(FrameLookup(more)->rect.frame).width, 0) << "placed on the banner, " << c.number;
        }
        FrameDestroy(banner);
    }
    uint32_t hidden = 0;
    EXPECT_EQ(1u, TestPaintShownModels(StorePromoMoreProc, {120, 30}, &hidden)) << "the button's plate";
}

namespace {
std::vector<uint32_t> s_logoNotes;
uint32_t LogoParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The frame system's own notifications (below 6) are not the logo's.
    if (hdr->msgId == FRAME_MSG_NOTIFY && param && ((const FrameNotifyMsg*)param)->notifyId >= 6)
        s_logoNotes.push_back(((const FrameNotifyMsg*)param)->notifyId);
    return FrameDefProc(hdr, param, result);
}
}  // namespace

TEST_F(StoreTest, OnlyTheFirstMouseButtonPressesTheLogo) {
    s_logoNotes.clear();
    uint32_t parent = FrameCreate(0, 0, 0, LogoParentProc, nullptr, nullptr);
    uint32_t logo   = FrameCreate(parent, 0, 13, StoreLogoProc, nullptr, nullptr);
    ASSERT_TRUE(FrameIsValid(logo));
    // The ignored buttons come first and button 0 last, so exactly one notification 6 must have
    // been noted at the end.
    for (uint32_t button : {1u, 2u, 0u}) {
        FrameMouseMsg press = {};
        press.button        = button;
        press.over          = 1;
        FrameMsgDispatch(FrameLookup(logo), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    }
    EXPECT_EQ(std::vector<uint32_t>{6}, s_logoNotes) << "the second and third buttons do nothing";
    FrameDestroy(parent);
}
