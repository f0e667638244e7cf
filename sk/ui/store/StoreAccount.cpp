// The store account pages: linking an existing store account or creating a
// new one (personal details, then login name, password and answers). Each
// page checks its fields as they are typed and tells the store frame when
// it is complete; the store frame sends the request with what the pages
// write into its records.
#include "sk/ui/store/StorePrivate.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmEmail.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreForms.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

// Compares only the first two characters, so "US" also equals "USA". Null and empty codes match
// nothing, not even each other, which lets callers pass m_country or m_state before a choice has
// been reported.
bool SameCode(const char* a, const char* b) { return a && b && a[0] == b[0] && a[0] && a[1] == b[1]; }

// Needs room for three characters in out. A null or empty code gives an empty text, and the second
// character is read only when the first isn't the terminator.
void CopyCode(wchar_t* out, const char* code) {
    out[0] = code ? (wchar_t)code[0] : 0;
    out[1] = code && code[0] ? (wchar_t)code[1] : 0;
    out[2] = 0;
}

// A missing child counts as an empty field. Checking the length keeps the typed text out of local
// buffers, so these checks leave nothing to wipe.
uint32_t Length(uint32_t parent, uint32_t code) {
    uint32_t edit = FrameGetChild(parent, code);
    return edit ? CtlEditGetTextLength(edit) : 0;
}

// Returns the position in the list, while ListData returns the value stored with the item there.
// For the month list, position 0 holds the value 1.
uint32_t ListSelection(uint32_t parent, uint32_t code) {
    uint32_t list = FrameGetChild(parent, code);
    return list ? CtlDropListGetSelection(list) : CTL_DROPLIST_NONE;
}

// CTL_DROPLIST_NONE stands for both a missing list and a list without a selection, so callers need
// one test only.
uint32_t ListData(uint32_t parent, uint32_t code) {
    uint32_t list = FrameGetChild(parent, code);
    uint32_t sel  = list ? CtlDropListGetSelection(list) : CTL_DROPLIST_NONE;
    return sel == CTL_DROPLIST_NONE ? CTL_DROPLIST_NONE : CtlDropListGetItemData(list, sel);
}

// Plain a-z and A-Z only. An accented letter is not a letter here: it can't begin a login name or
// password, but it does count as the non-letter a password needs.
bool IsLetter(wchar_t ch) { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }

wchar_t Lower(wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? ch + 32 : ch; }

void Panel(uint32_t frame) {
    // The panel takes child code 0, which is why the child enums of the pages start at 1.
    if (uint32_t panel = FrameCreate(frame, 0x300, 0, UiCtlPanelProc, nullptr, nullptr))
        FrameSetMouseFlags(panel, 0, 0xFFFFFFFF);
}

// Bit i of word belongs to line i. A line gets 1 while its rule is unmet and 0 once it is met:
// word 5 with three lines sends 0, 1, 0. The line codes therefore have to follow the order of the
// rule bits.
void UpdateLines(uint32_t frame, uint32_t firstLine, uint32_t lines, uint32_t word) {
    for (uint32_t i = 0; i < lines; ++i) {
        if (uint32_t line = FrameGetChild(frame, firstLine + i))
            FrameSendMsg(line, 70, StoreWord((word >> i) & 1 ? 0 : 1), nullptr);
    }
}

}  // namespace

// --- Rules ---------------------------------------------------------------------------------------

// The age on today's date (year Y, month M, day D) of a birth date.
int32_t StoreAccountAge(uint32_t Y, uint32_t M, uint32_t D, uint32_t y, uint32_t m, uint32_t d) {
    // Starts from the plain difference in years and takes one off while this year's birthday is
    // still ahead. With today as 2024, 5, 10, a birth date of 2011, 5, 10 gives 13 and 2011, 5, 11
    // gives 12.
    int32_t age = (int32_t)Y - (int32_t)y;
    if (m < M)
        return age;
    // Reached with the birth month equal to or after the current one. Only the equal month needs
    // the day compared; a later month always loses the year.
    return (m == M && D >= d) ? age : age - 1;
}

// Removes what a telephone number may not hold; true when it has at least
// nine digits. *changed: something was removed.
bool StoreCleanTelephone(wchar_t* text, bool* changed) {
    // Filters in place: out never runs ahead of i, so the result fits the same buffer. "555-12a3
    // 456" becomes "555-123 456" with *changed set, and its nine digits are just enough.
    // Separators and the extension mark x are kept but not counted.
    uint32_t out = 0, digits = 0;
    *changed = false;
    for (uint32_t i = 0; text[i]; ++i) {
        wchar_t ch = text[i];
        bool    keep = (ch >= L'0' && ch <= L'9') || ch == L' ' || ch == L'(' || ch == L')' || ch == L'+' ||
                    ch == L'-' || ch == L'/' || ch == L'X' || ch == L'\\' || ch == L'x';
        if (!keep) {
            *changed = true;
            continue;
        }
        digits += (ch >= L'0' && ch <= L'9') ? 1 : 0;
        text[out++] = ch;
    }
    text[out] = 0;
    return digits >= 9;
}

// At least five characters, the first a letter: "ab12c" passes, "1abcd" and "abcd" fail.
bool StoreLoginNameOk(const wchar_t* name) { return wcslen(name) >= 5 && IsLetter(name[0]); }

// Both texts need the same length of at least eight, a leading letter and at least one non-letter.
// Case is ignored when they are compared, so "abcdefg1" matches "ABCDEFG1", while "abcdefgh" fails
// for want of a non-letter.
bool StorePasswordOk(const wchar_t* a, const wchar_t* b) {
    size_t n = wcslen(a);
    if (n != wcslen(b) || n < 8 || !IsLetter(a[0]))
        return false;
    bool other = false;
    for (size_t i = 0; i < n; ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
        if (i && !IsLetter(a[i]))
            other = true;
    }
    return other;
}

namespace {

// --- Personal details ------------------------------------------------------------------------------

class CStoreCreateNewFrame : public CUiCtl {
public:
    // Codes 17 to 22 are the text labels and 23 to 27 the five rule lines. OnCreate numbers both
    // by counting up, so another label would run into LINES unless the codes are moved.
    enum : uint32_t {
        COUNTRY = 1, MONTH = 2, DAY = 3, YEAR = 4, STATE = 5, BOX = 6, BOX2 = 7, FIRST = 8, LAST = 9, ADDRESS1 = 10,
        ADDRESS2 = 11, CITY = 12, POSTAL = 13, OTHER_STATE = 14, TELEPHONE = 15, EMAIL = 16, STATE_LABEL = 22,
        LINES = 23,
    };
    // Both codes are kept as pointers to what the lookup functions return, not as copies, so those
    // texts must outlive the page. They stay null until a list reports a change.
    const char* m_country = nullptr;
    const char* m_state   = nullptr;
    // One bit for each met rule: 1 first and last name, 2 age, 4 address, 8 telephone, 16 e-mail.
    // The page is complete at 31, all five together.
    uint32_t    m_rules   = 0;
    uint32_t    m_year    = 2000;

    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void*) override {
        OsTimeDesc today = {};
        OsTimeGetLocalDesc(TimeGetFileTime(), &today);
        // A clock that yields year 0 falls back to 2000, so the year list below is never left
        // empty for that reason.
        m_year = today.year ? today.year : 2000;
        Panel(m_frameId);
        StoreFillCountryList(FrameCreate(m_frameId, 0x1300, COUNTRY, UiCtlDropListProc, nullptr, nullptr), true);
        if (uint32_t list = FrameGetChild(m_frameId, COUNTRY))
            CtlDropListSelect(list, 0);
        uint32_t month = FrameCreate(m_frameId, 0x1300, MONTH, UiCtlDropListProc, nullptr, nullptr);
        uint32_t day   = FrameCreate(m_frameId, 0x1300, DAY, UiCtlDropListProc, nullptr, nullptr);
        uint32_t year  = FrameCreate(m_frameId, 0x1300, YEAR, UiCtlDropListProc, nullptr, nullptr);
        // The item data is the month number itself, one more than the item's position. AgeOk reads
        // the data, Fill works from the position, so the items must stay in order and without
        // gaps.
        for (uint32_t m = 1; month && m <= 12; ++m)
            CtlDropListAddItem(month, TextEncodeId(ConstTextMonthName(m, true)), m);
        for (uint32_t d = 1; day && d <= 31; ++d)
            CtlDropListAddItem(day, TextEncode(4, {TextParam(TEXT_PARAM_NUM1, d)}), d);
        // Ends with the year in which someone can turn 13 this year; for m_year 2000 that is 1987.
        // The test adds 13 to y instead of subtracting from the unsigned m_year. The last year can
        // still hold twelve-year-olds, so AgeOk remains necessary.
        for (uint32_t y = 1900; year && y + 13 <= m_year; ++y)
            CtlDropListAddItem(year, TextEncode(4, {TextParam(TEXT_PARAM_NUM1, y)}), y);
        StoreFillStateList(FrameCreate(m_frameId, 0x1301, STATE, UiCtlDropListProc, nullptr, nullptr));
        if (uint32_t list = FrameGetChild(m_frameId, STATE))
            CtlDropListSelect(list, 1);
        FrameCreate(m_frameId, 0x40300, BOX, UiCtlBtnProc, TextEncodeId(420), nullptr);
        FrameCreate(m_frameId, 0x40300, BOX2, UiCtlBtnProc, TextEncodeId(421), nullptr);
        static const uint32_t EDITS[9][4] = {{FIRST, 0x20000, 34867, 28},    {LAST, 0x20000, 34868, 28},
                                             {ADDRESS1, 0x20000, 34872, 32}, {ADDRESS2, 0x20000, 1, 32},
                                             {CITY, 0x20000, 36095, 28},     {POSTAL, 0, 34887, 12},
                                             {OTHER_STATE, 0x20000, 40399, 32}, {TELEPHONE, 0, 34874, 18},
                                             {EMAIL, 0, 34876, 50}};
        // OTHER_STATE alone is created with 0x302, and it is hidden right after the loop until the
        // country and state call for it.
        for (const auto& e : EDITS)
            StoreCreateLabelEdit(m_frameId, e[0], e[1], e[2], e[3], e[0] == OTHER_STATE ? 0x302 : 0x300);
        StoreShowChild(m_frameId, OTHER_STATE, false);
        static const uint32_t LABELS[6][2] = {{36097, 0x8000}, {34871, 0x8000}, {40398, 0}, {34873, 0},
                                              {34875, 0x8000}, {36096, 0x8001}};
        for (uint32_t i = 0; i < 6; ++i)
            FrameCreate(m_frameId, LABELS[i][1] | 0x300, 17 + i, CtlTextProc, TextEncodeId(LABELS[i][0]), nullptr);
        static const uint32_t LINE_TEXTS[5] = {41043, 44248, 41046, 41045, 41044};
        // The order of LINE_TEXTS must match the bits of m_rules, because UpdateLines pairs line i
        // with bit i. The text id travels in the parameter pointer itself, so no storage has to
        // outlive the call.
        for (uint32_t i = 0; i < 5; ++i)
            FrameCreate(m_frameId, 0x300, LINES + i, StoreErrorProc, StoreWord(LINE_TEXTS[i]), nullptr);
        ApplyVisibility();
        // No rule is met yet, so this puts all five lines in the unmet state from the start.
        UpdateLines(m_frameId, LINES, 5, m_rules);
    }
    // The state list and its label show for "US" only, and the free state field only when "Ot" is
    // chosen there as well. Hiding changes the height of the stacked page, hence the new size
    // request.
    void ApplyVisibility() {
        bool us = SameCode(m_country, "US");
        StoreShowChild(m_frameId, STATE, us);
        StoreShowChild(m_frameId, STATE_LABEL, us);
        StoreShowChild(m_frameId, OTHER_STATE, us && SameCode(m_state, "Ot"));
        FrameInvalidateSize(m_frameId);
    }
    // Every call reports to the parent, with 1 or 0, even when the rule didn't change. Losing a
    // rule later therefore withdraws an earlier complete report.
    void SetRule(uint32_t bit, bool ok) {
        m_rules = ok ? (m_rules | bit) : (m_rules & ~bit);
        UpdateLines(m_frameId, LINES, 5, m_rules);
        FrameNotifyParent(m_frameId, STOREACCOUNT_NOTIFY_COMPLETE, m_rules == 31 ? 1 : 0, 0);
    }
    bool AgeOk() {
        uint32_t m = ListData(m_frameId, MONTH), d = ListData(m_frameId, DAY), y = ListData(m_frameId, YEAR);
        if (m == CTL_DROPLIST_NONE || d == CTL_DROPLIST_NONE || y == CTL_DROPLIST_NONE)
            return false;
        // Reads the clock again instead of using m_year, so the age is right even if the day
        // changes while the page is open.
        OsTimeDesc today = {};
        OsTimeGetLocalDesc(TimeGetFileTime(), &today);
        return StoreAccountAge(today.year, today.month, today.day, y, m, d) >= 13;
    }
    // ADDRESS2 is optional. The free state field counts only while it is shown, so the visibility
    // has to be up to date before this is called. The country code "__" is refused like no country
    // at all.
    bool AddressOk() {
        uint32_t other = FrameGetChild(m_frameId, OTHER_STATE);
        return Length(m_frameId, ADDRESS1) && Length(m_frameId, POSTAL) && Length(m_frameId, CITY) &&
               (!other || !FrameIsShown(other) || Length(m_frameId, OTHER_STATE)) && m_country &&
               !SameCode(m_country, "__");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // The two check boxes take no part in the rules; their states are only read when the
        // record is filled.
        if (n->notifyId != STOREFORM_FIELD_CHANGED)
            return;
        switch (n->childCode) {
        case FIRST:
        case LAST: SetRule(1, Length(m_frameId, FIRST) && Length(m_frameId, LAST)); break;
        case MONTH:
        case DAY:
        case YEAR:
            SetRule(2, AgeOk());
            SetRule(4, AddressOk());
            break;
        case COUNTRY:
            m_country = StoreCountryCodeOfData(ListData(m_frameId, COUNTRY));
            // Must come before AddressOk, which looks at whether OTHER_STATE is shown. In the
            // other order, leaving "US" with an empty OTHER_STATE would still fail the address
            // rule.
            ApplyVisibility();
            SetRule(4, AddressOk());
            break;
        case STATE:
            m_state = StoreStateCodeOfData(ListData(m_frameId, STATE));
            ApplyVisibility();
            SetRule(4, AddressOk());
            break;
        case ADDRESS1:
        case ADDRESS2:
        case CITY:
        case POSTAL:
        case OTHER_STATE: SetRule(4, AddressOk()); break;
        case TELEPHONE: {
            wchar_t text[20];
            StoreGetEditText(m_frameId, TELEPHONE, text, 20);
            bool changed = false, ok = StoreCleanTelephone(text, &changed);
            // Writes the cleaned text back so that Fill later reads the same text that was
            // checked. If setting it raises another change, that pass finds nothing to remove and
            // stops here.
            if (changed) {
                if (uint32_t edit = FrameGetChild(m_frameId, TELEPHONE))
                    CtlEditSetText(edit, text);
            }
            // Wiped before SetRule, so the number is gone from the stack before the parent is
            // notified.
            MemWipe(text, sizeof(text));
            SetRule(8, ok);
            break;
        }
        case EMAIL: {
            wchar_t text[64], checked[64];
            StoreGetEditText(m_frameId, EMAIL, text, 64);
            // A result of 0 means accepted. The text in checked is thrown away; Fill takes the
            // address from the field as typed.
            bool ok = ValidateEmail(checked, text, 64, 0) == 0;
            MemWipe(text, sizeof(text));
            MemWipe(checked, sizeof(checked));
            SetRule(16, ok);
            break;
        }
        default: break;
        }
    }
    void OnEnable(void*) override { ApplyVisibility(); }
    void OnLanguageChanged(void*) override {
        // The selections are handed over as codes, since the texts of the lists change with the
        // language.
        StoreRefillLists(m_frameId, COUNTRY, m_country, STATE, m_state);
    }
    // Writes only the fields of this page; the login page adds its own to the same kind of record.
    // The rules are not checked again, so incomplete fields are copied as they are.
    void Fill(StoreAccountRecord* r) {
        if (!r)
            return;
        uint32_t y = ListSelection(m_frameId, YEAR), m = ListSelection(m_frameId, MONTH), d = ListSelection(m_frameId, DAY);
        // Turns list positions into values, relying on years from 1900 in steps of one: position
        // 90 gives 1990, and month position 0 gives 1. No selection gives 0.
        r->birthYear  = y == CTL_DROPLIST_NONE ? 0 : y + 1900;
        r->birthMonth = m == CTL_DROPLIST_NONE ? 0 : m + 1;
        r->birthDay   = d == CTL_DROPLIST_NONE ? 0 : d + 1;
        uint32_t box  = FrameGetChild(m_frameId, BOX);
        r->detailsBox = box ? CtlBtnGetChecked(box) : 0;
        StoreGetEditText(m_frameId, FIRST, r->firstName, 28);
        StoreGetEditText(m_frameId, LAST, r->lastName, 28);
        StoreGetEditText(m_frameId, ADDRESS1, r->address1, 32);
        StoreGetEditText(m_frameId, ADDRESS2, r->address2, 32);
        StoreGetEditText(m_frameId, CITY, r->city, 28);
        CopyCode(r->countryCode, m_country ? m_country : "__");
        r->otherCountry[0] = 0;
        // Outside "US", or with no state chosen, the state code is "Ot", whatever m_state still
        // holds from an earlier country.
        CopyCode(r->stateCode, SameCode(m_country, "US") && m_state ? m_state : "Ot");
        uint32_t other = FrameGetChild(m_frameId, OTHER_STATE);
        // When the field is hidden, otherState is left untouched and keeps what the caller put
        // there.
        if (other && FrameIsShown(other))
            StoreGetEditText(m_frameId, OTHER_STATE, r->otherState, 32);
        StoreGetEditText(m_frameId, POSTAL, r->postalCode, 12);
        StoreGetEditText(m_frameId, TELEPHONE, r->telephone, 20);
        StoreGetEditText(m_frameId, EMAIL, r->email, 64);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // Message 70 carries the StoreAccountRecord to fill in. The same number sent to a rule
        // line means its met or unmet state, so the meaning depends on the receiver.
        if (hdr->msgId != 70)
            return false;
        static_cast<CStoreCreateNewFrame*>(ctl)->Fill((StoreAccountRecord*)param);
        *answer = 0;
        return true;
    }
    void OnSize(void* record) override {
        // The true argument makes the call place the children; OnMeasure passes false and uses the
        // returned height. The two lists must hold the same codes in the same order, or the
        // measured height won't fit the layout.
        StoreStackChildren(m_frameId, ((const FrameSizeMsg*)record)->contentWidth, true,
                           {FIRST, LAST, 18, MONTH, DAY, YEAR, ADDRESS1, ADDRESS2, CITY, 17, COUNTRY, STATE_LABEL,
                            STATE, OTHER_STATE, POSTAL, TELEPHONE, EMAIL, BOX, BOX2, 23, 24, 25, 26, 27});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, StoreStackChildren(m_frameId, m->width, false,
                                                                {FIRST, LAST, 18, MONTH, DAY, YEAR, ADDRESS1, ADDRESS2,
                                                                 CITY, 17, COUNTRY, STATE_LABEL, STATE, OTHER_STATE,
                                                                 POSTAL, TELEPHONE, EMAIL, BOX, BOX2, 23, 24, 25, 26,
                                                                 27})};
    }
};

// --- Login name, password and answers -----------------------------------------------------------------

class CStoreCreateLoginFrame : public CUiCtl {
public:
    enum : uint32_t { BOX = 1, LOGIN = 2, PASSWORD = 3, AGAIN = 4, LONG_ANSWER = 5, SHORT_ANSWER = 6, LINES = 11 };
    // Bit 1 is the login name, 2 the password pair, 4 the answers; 7 means complete.
    uint32_t m_rules = 0;

    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void*) override {
        Panel(m_frameId);
        FrameCreate(m_frameId, 0x8300, BOX, UiCtlBtnProc, TextEncodeId(40397), nullptr);
        static const uint32_t EDITS[5][4] = {{LOGIN, 0x802000, 34877, 12}, {PASSWORD, 0x1400000, 34878, 13},
                                             {AGAIN, 0x1400000, 36098, 13}, {LONG_ANSWER, 0x20000, 34869, 256},
                                             {SHORT_ANSWER, 0x20000, 34870, 32}};
        for (const auto& e : EDITS)
            StoreCreateLabelEdit(m_frameId, e[0], e[1], e[2], e[3]);
        static const uint32_t LABELS[4][2] = {{40396, 0x8000}, {34873, 0}, {40395, 0}, {40394, 0}};
        for (uint32_t i = 0; i < 4; ++i)
            FrameCreate(m_frameId, LABELS[i][1] | 0x300, 7 + i, CtlTextProc, TextEncodeId(LABELS[i][0]), nullptr);
        // The three texts have consecutive ids, so 36300 + i must stay in the order of the rule
        // bits.
        for (uint32_t i = 0; i < 3; ++i)
            FrameCreate(m_frameId, 0x300, LINES + i, StoreErrorProc, StoreWord(36300 + i), nullptr);
        UpdateLines(m_frameId, LINES, 3, m_rules);
    }
    void SetRule(uint32_t bit, bool ok) {
        m_rules = ok ? (m_rules | bit) : (m_rules & ~bit);
        UpdateLines(m_frameId, LINES, 3, m_rules);
        // While the page is disabled, the rules and lines keep following the fields but the parent
        // hears nothing, so a hidden or inactive page can't change its state.
        if (FrameIsEnabled(m_frameId))
            FrameNotifyParent(m_frameId, STOREACCOUNT_NOTIFY_COMPLETE, m_rules == 7 ? 1 : 0, 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n->notifyId != CTLEDIT_NOTIFY_CHANGED)
            return;
        switch (n->childCode) {
        case LOGIN: {
            wchar_t name[16];
            StoreGetEditText(m_frameId, LOGIN, name, 16);
            bool ok = StoreLoginNameOk(name);
            MemWipe(name, sizeof(name));
            SetRule(1, ok);
            break;
        }
        // Either field triggers a check of both, because editing one can make or break the match
        // with the other.
        case PASSWORD:
        case AGAIN: {
            wchar_t a[16], b[16];
            StoreGetEditText(m_frameId, PASSWORD, a, 16);
            StoreGetEditText(m_frameId, AGAIN, b, 16);
            bool ok = StorePasswordOk(a, b);
            MemWipe(a, sizeof(a));
            MemWipe(b, sizeof(b));
            SetRule(2, ok);
            break;
        }
        case LONG_ANSWER:
        // The long answer needs at least three characters, the short one at least one. Only
        // lengths are read, so nothing has to be wiped.
        case SHORT_ANSWER: SetRule(4, Length(m_frameId, LONG_ANSWER) > 2 && Length(m_frameId, SHORT_ANSWER)); break;
        default: break;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // Unlike the personal details page, a null record leaves the message unhandled here.
        if (hdr->msgId != 70 || !param)
            return false;
        CStoreCreateLoginFrame* self = static_cast<CStoreCreateLoginFrame*>(ctl);
        StoreAccountRecord*     r    = (StoreAccountRecord*)param;
        StoreGetEditText(self->m_frameId, LOGIN, r->loginName, 36);
        // AGAIN is not sent anywhere; it only serves the comparison. As case is ignored there, the
        // spelling in PASSWORD is the one that goes into the record.
        StoreGetEditText(self->m_frameId, PASSWORD, r->password, 16);
        StoreGetEditText(self->m_frameId, LONG_ANSWER, r->longAnswer, 256);
        StoreGetEditText(self->m_frameId, SHORT_ANSWER, r->shortAnswer, 32);
        uint32_t box = FrameGetChild(self->m_frameId, BOX);
        r->loginBox  = box ? CtlBtnGetChecked(box) : 0;
        *answer      = 0;
        return true;
    }
    void OnSize(void* record) override {
        StoreStackChildren(m_frameId, ((const FrameSizeMsg*)record)->contentWidth, true,
                           {7, LOGIN, 8, PASSWORD, AGAIN, 9, LONG_ANSWER, SHORT_ANSWER, 10, BOX, 11, 12, 13});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, StoreStackChildren(m_frameId, m->width, false,
                                                                {7, LOGIN, 8, PASSWORD, AGAIN, 9, LONG_ANSWER,
                                                                 SHORT_ANSWER, 10, BOX, 11, 12, 13})};
    }
};

// --- Link ------------------------------------------------------------------------------------------------

class CStoreLinkFrame : public CUiCtl {
public:
    enum : uint32_t { EXISTING = 1, CREATE = 2, LOGIN = 3, PASSWORD = 4, PICTURE = 5, TEXT = 6 };

    void OnCreate(void*) override {
        Panel(m_frameId);
        FrameCreate(m_frameId, 0x40300, EXISTING, UiCtlBtnProc, TextEncodeId(34852), nullptr);
        FrameCreate(m_frameId, 0x40300, CREATE, UiCtlBtnProc, TextEncodeId(34851), nullptr);
        StoreCreateLabelEdit(m_frameId, LOGIN, 0, 34877, 35, 0x302);
        StoreCreateLabelEdit(m_frameId, PASSWORD, CTLEDIT_STYLE_PASSWORD, 172, 15, 0x302);
        StoreSetPicture(FrameCreate(m_frameId, 0x300, PICTURE, CtlImgProc, nullptr, nullptr), 200561, 256, 128, 1, 1);
        FrameCreate(m_frameId, 0x300, TEXT, CtlTextProc, TextEncodeId(34850), nullptr);
        // Registers for the broadcast that ClassMsg answers by setting the fields to match the
        // chosen button again.
        FrameRegisterMsg(m_frameId, STORE_MSG_LINK_SHOWN);
    }
    bool Checked(uint32_t code) {
        uint32_t button = FrameGetChild(m_frameId, code);
        return button && CtlBtnGetChecked(button);
    }
    void EnableFields(bool on) {
        for (uint32_t code : {LOGIN, PASSWORD}) {
            if (uint32_t edit = FrameGetChild(m_frameId, code))
                FrameEnable(edit, on ? 1 : 0);
        }
        // Drops the key focus when it lies anywhere inside this page, so that typing doesn't go on
        // into a field that has just been disabled.
        if (!on && FrameIsAncestor(m_frameId, FrameGetKeyFocus()))
            FrameSetKeyFocus(0);
    }
    void ReportFilled() {
        // Reports 1 only when both fields hold something. The contents are not judged, unlike the
        // rules for a new account.
        FrameNotifyParent(m_frameId, STORELINK_NOTIFY_FILLED, Length(m_frameId, LOGIN) && Length(m_frameId, PASSWORD), 0);
    }
    // Sets both buttons on every call, so exactly one is checked afterwards. Before the first
    // click neither has been checked by this page.
    void Choose(uint32_t code) {
        for (uint32_t button : {EXISTING, CREATE}) {
            if (uint32_t child = FrameGetChild(m_frameId, button))
                CtlBtnSetChecked(child, button == code ? 1 : 0);
        }
        if (code == EXISTING) {
            FrameNotifyParent(m_frameId, STORELINK_NOTIFY_MODE, 1, 0);
            EnableFields(true);
            // The focus goes to child 0 of the LOGIN frame, not to the frame itself.
            if (uint32_t login = FrameGetChild(m_frameId, LOGIN))
                FrameSetKeyFocus(FrameGetChild(login, 0));
            // The fields may still hold text from before, and no change notification would
            // announce it, so the state is reported at once.
            ReportFilled();
        } else {
            FrameNotifyParent(m_frameId, STORELINK_NOTIFY_MODE, 0, 0);
            EnableFields(false);
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if ((n->childCode == EXISTING || n->childCode == CREATE) && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Choose(n->childCode);
        else if ((n->childCode == LOGIN || n->childCode == PASSWORD) && n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            ReportFilled();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreLinkFrame* self = static_cast<CStoreLinkFrame*>(ctl);
        *answer               = 0;
        switch (hdr->msgId) {
        // Message 70 clears the password and keeps the login name; 71 copies both into a
        // StoreLinkRecord, and a null record is answered without copying.
        case 70: StoreClearEdit(self->m_frameId, PASSWORD); return true;
        case 71:
            if (StoreLinkRecord* r = (StoreLinkRecord*)param) {
                StoreGetEditText(self->m_frameId, LOGIN, r->loginName, 36);
                StoreGetEditText(self->m_frameId, PASSWORD, r->password, 16);
            }
            return true;
        case STORE_MSG_LINK_SHOWN:
            // With neither button checked, the fields stay as they are.
            if (self->Checked(CREATE))
                self->EnableFields(false);
            else if (self->Checked(EXISTING))
                self->EnableFields(true);
            return true;
        default: return false;
        }
    }
    void OnSize(void* record) override {
        StoreStackChildren(m_frameId, ((const FrameSizeMsg*)record)->contentWidth, true,
                           {TEXT, EXISTING, CREATE, LOGIN, PASSWORD, PICTURE});
    }
};

}  // namespace

// Adds 0x1000 to the styles when the base is asked for, then still passes the message on, so the
// class supplies its BaseProc as usual.
uint32_t StoreCreateNewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE && param)
        *((FrameGetBaseMsg*)param)->styles |= 0x1000;
    return UiCtlInstanceProc<CStoreCreateNewFrame>(hdr, param, result);
}

uint32_t StoreCreateLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE && param)
        *((FrameGetBaseMsg*)param)->styles |= 0x1000;
    return UiCtlInstanceProc<CStoreCreateLoginFrame>(hdr, param, result);
}

uint32_t StoreLinkProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreLinkFrame>(hdr, param, result);
}
