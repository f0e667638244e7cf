#include "StoreTestSupport.h"

#include "engine/controls/Ctl.h"
#include "sk/ui/store/StorePrivate.h"

#include <cwchar>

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
    const wchar_t*   text = StorePriceRecordFormat(r);
    EXPECT_TRUE(wcsstr(text, L"3,25"));
    EXPECT_TRUE(wcsstr(text, L"4.75"));
    EXPECT_FALSE(wcsstr(text, L"9.00"));
    r.currency = 1;
    text       = StorePriceRecordFormat(r);
    EXPECT_TRUE(wcsstr(text, L"2.00"));
    EXPECT_TRUE(wcsstr(text, L"9.00"));
}

TEST_F(StoreTest, StoreFieldsRefuseMarkupAndKeepTheirTextSecret) {
    uint32_t parent = FrameCreate(0, 0, 1, CtlDefDlgProc, nullptr, nullptr);
    uint32_t edit   = StoreCreateLabelEdit(parent, 0, 0, 34879, 8);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(edit, 0), CTL_EDIT_STYLE_SECRET));
    FrameSetKeyFocus(FrameGetChild(edit, 0));
    StoreType(L"a<b>c123456789");
    wchar_t text[32];
    StoreGetEditText(parent, 0, text, 32);
    EXPECT_EQ(std::wstring(L"abc12345"), text);  // no markup; at most the limit
    StoreClearEdit(parent, 0);
    StoreGetEditText(parent, 0, text, 32);
    EXPECT_EQ(std::wstring(L""), text);
    FrameDestroy(parent);
}
