// The checkout's payment details form and billing address form.
#include "sk/ui/store/StoreForms.h"

#include "base/os/win32/OsTime.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StorePrivate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

// --- Countries and states ---------------------------------------------------------------------

namespace {

// Collects payment and address input in two forms, tells the parent after changes whether the
// input is complete, and copies it into a StoreCheckoutRecord when asked. Both forms work from the
// data word stored with a list item and not from its position: a month, a year, a country index
// plus one, a state index or an index into m_cardData. The card form must receive its options
// before a type can be chosen, and the chosen type decides which fields are shown and required.
// The address form remembers country and state as two-letter codes, so they survive a refill in
// another language.
const char* const PRIORITY_CODES[] = {"__", "CA", "FR", "DE", "IT", "ES", "GB", "US"};

// Compares the first two characters, with case. A null or empty code equals nothing, not even
// another empty one, so callers can pass a code that was not chosen yet.
bool SameCode(const char* a, const char* b) { return a && b && a[0] == b[0] && a[0] && a[1] == b[1]; }

// Folds just a to z, so accented letters compare by their raw values. It stops at the first
// difference or the shared end: "bar" against "BAZ" gives R minus Z, which is -8.
int CompareNoCase(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t ca = *a >= L'a' && *a <= L'z' ? *a - 32 : *a, cb = *b >= L'a' && *b <= L'z' ? *b - 32 : *b;
        if (ca != cb || !ca)
            return (int)ca - (int)cb;
    }
}

uint32_t CurrentYear() {
    OsTimeDesc desc = {};
    OsTimeGetLocalDesc(TimeGetFileTime(), &desc);
    // A failed time query leaves the year at 0 from the initializer; 2000 then keeps the year
    // lists usable.
    return desc.year ? desc.year : 2000;
}

const wchar_t* NumberText(uint32_t n) { return TextEncode(4, {TextParam(TEXT_PARAM_NUM1, n)}); }

void FillMonths(uint32_t list) {
    for (uint32_t m = 1; m <= 12; ++m)
        CtlDropListAddItem(list, TextEncodeId(ConstTextMonthName(m, true)), m);
}

// The arguments are passed on swapped. StoreCountrySortCompare returns 1 when its first entry
// belongs after its second, so the swap makes this return 1 when A belongs before B.
int SortCountries(const wchar_t* textA, uint32_t dataA, const wchar_t* textB, uint32_t dataB) {
    return StoreCountrySortCompare(textB, StoreCountryCodeOfData(dataB), textA, StoreCountryCodeOfData(dataA));
}

int SortStates(const wchar_t* textA, uint32_t dataA, const wchar_t* textB, uint32_t dataB) {
    return StoreCountrySortCompare(textB, StoreStateCodeOfData(dataB), textA, StoreStateCodeOfData(dataA));
}

uint32_t Selection(uint32_t parent, uint32_t code) {
    uint32_t list = FrameGetChild(parent, code);
    return list ? CtlDropListGetSelection(list) : CTL_DROPLIST_NONE;
}

// A missing list and a list without a selection give the same CTL_DROPLIST_NONE, so callers need
// one test for both.
uint32_t SelectedData(uint32_t parent, uint32_t code) {
    uint32_t list = FrameGetChild(parent, code);
    uint32_t sel  = list ? CtlDropListGetSelection(list) : CTL_DROPLIST_NONE;
    return sel == CTL_DROPLIST_NONE ? CTL_DROPLIST_NONE : CtlDropListGetItemData(list, sel);
}

uint32_t EditLength(uint32_t parent, uint32_t code) {
    uint32_t edit = FrameGetChild(parent, code);
    return edit ? CtlEditGetTextLength(edit) : 0;
}

bool Shown(uint32_t parent, uint32_t code) {
    uint32_t child = FrameGetChild(parent, code);
    return child && FrameIsShown(child);
}

// Writes three characters in every case, so out needs room for them. The second character of the
// code is read only if the first is not the terminator.
void CopyCode(wchar_t* out, const char* code) {
    out[0] = code ? (wchar_t)code[0] : 0;
    out[1] = code && code[0] ? (wchar_t)code[1] : 0;
    out[2] = 0;
}

}  // namespace

// Rebuilds both lists after their texts changed and finds the old choice again by its code,
// because sorting by the new texts can move it. A list whose code is null keeps its items and gets
// item 1 selected.
void StoreRefillLists(uint32_t form, uint32_t countryCode, const char* country, uint32_t stateCode, const char* state) {
    for (auto def : {std::pair<uint32_t, const char*>{countryCode, country}, {stateCode, state}}) {
        uint32_t list = FrameGetChild(form, def.first);
        if (!list)
            continue;
        uint32_t index = 1;
        if (def.second) {
            CtlDropListClear(list);
            if (def.first == countryCode)
                StoreFillCountryList(list, false);
            else
                StoreFillStateList(list);
            // StoreFindListCode returns the item count when the code is absent, which the next
            // test turns into index 1. The country list is refilled without the "__" entry, so
            // that code takes this path.
            index = StoreFindListCode(list, def.second, def.first == stateCode);
            if (index >= CtlDropListGetCount(list))
                index = 1;
        }
        CtlDropListSelect(list, index);
    }
}

// Returns 1 if A belongs after B, else 0. Entries with a priority code come first, in the order of
// PRIORITY_CODES, and the rest follow by name. France (FR) against Belgium (BE) returns 0 although
// B precedes F, because FR is in the table and BE is not.
int StoreCountrySortCompare(const wchar_t* textA, const char* codeA, const wchar_t* textB, const char* codeB) {
    for (const char* code : PRIORITY_CODES) {
        bool a = SameCode(code, codeA), b = SameCode(code, codeB);
        // Two entries with the same code cannot be ranked by it, so the names decide.
        if (a && b)
            break;
        if (a)
            return 0;
        if (b)
            return 1;
    }
    return CompareNoCase(textA ? textA : L"", textB ? textB : L"") > 0 ? 1 : 0;
}

// Country data is the table index plus one, which leaves 0 free for the entry that stands for no
// choice. Data 1 therefore reads country 0.
const char* StoreCountryCodeOfData(uint32_t data) {
    if (!data)
        return "__";
    const char* code = ConstCountryGetCode(data - 1);
    return code ? code : "__";
}

// State data is the plain table index, without the offset that countries use. An index that has no
// code counts as "Ot".
const char* StoreStateCodeOfData(uint32_t data) {
    const char* code = ConstStateGetCode(data);
    return code ? code : "Ot";
}

void StoreFillCountryList(uint32_t list, bool withNone) {
    if (!list)
        return;
    CtlDropListSetSortFunc(list, SortCountries);
    // "__" is the first priority code, so this entry sorts to the top and the address form can
    // select it as item 0.
    if (withNone)
        CtlDropListAddItem(list, TextEncodeId(79), 0);
    for (uint32_t i = 0; i < CONST_COUNTRIES; ++i)
        CtlDropListAddItem(list, TextEncodeId(ConstCountryGetNameText(i)), i + 1);
    CtlDropListSetListHeight(list, 160);
}

void StoreFillStateList(uint32_t list) {
    if (!list)
        return;
    CtlDropListSetSortFunc(list, SortStates);
    for (uint32_t i = 0; i < CONST_STATES; ++i)
        CtlDropListAddItem(list, TextEncodeId(ConstStateGetNameText(i)), i);
    CtlDropListSetListHeight(list, 160);
}

// Returns the item count when nothing matches, and 0 for a missing list, so the caller has to
// compare the result with the count before using it. The state flag must fit the list, as the two
// kinds of data decode differently.
uint32_t StoreFindListCode(uint32_t list, const char* code, bool state) {
    uint32_t count = list ? CtlDropListGetCount(list) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t data = CtlDropListGetItemData(list, i);
        if (SameCode(state ? StoreStateCodeOfData(data) : StoreCountryCodeOfData(data), code))
            return i;
    }
    return count;
}

// Checks lengths and date order only; the contents of the fields are not looked at. Type 0 means
// that no option is selected.
bool StoreCardComplete(const StoreCardFields& f) {
    if (!f.type)
        return false;
    // This type uses none of the input fields, so it is complete as soon as it is selected.
    if (f.type == 13)
        return true;
    // Types 4 and 5 need a four-character code, the others three. A three-character code is thus
    // enough for type 1 but not for type 4.
    uint32_t minCode = (f.type == 4 || f.type == 5) ? 4 : 3;
    if (!f.nameLength || !f.numberLength || f.codeLength < minCode)
        return false;
    // The start date counts for types 8 and 9, and only type 8 may waive it through the check box.
    // For type 9 the box is ignored.
    if ((f.type == 8 || f.type == 9) && !(f.type == 8 && f.noStartDate)) {
        // The start must lie before the expiry by at least a month: 5/2012 to 5/2012 is rejected,
        // 4/2012 to 5/2012 passes.
        if (f.expiryYear < f.startYear || (f.expiryYear == f.startYear && f.startMonth >= f.expiryMonth))
            return false;
    }
    // The three account fields come on top of name, number and code, which were already required
    // above.
    if (f.type == 12)
        return f.accountLengths[0] && f.accountLengths[1] && f.accountLengths[2];
    return true;
}

namespace {

// --- Payment details --------------------------------------------------------------------------

const uint32_t CARD_TYPE_TEXTS[14] = {100298, 34854, 34855, 34856, 34857, 34858, 34859,
                                      34860,  34861, 34862, 34863, 34864, 34865, 34866};

// One payment option from the checkout result. A value of -1 marks a plain option; any other value
// gives it a different caption and makes it the preselected one.
struct CardData {
    uint32_t cardType;
    int32_t  value;
};

class StoreCardForm : public CUiCtl {
public:
    // The values are child codes and their order matters: OnNotify takes everything up to ISSUE as
    // an edit field and EXPIRY_MONTH to START_YEAR as date lists, and Check counts up from
    // ACCOUNT1.
    enum : uint32_t {
        NAME = 0, NUMBER = 1, CODE = 2, ACCOUNT1 = 3, ACCOUNT2 = 4, ACCOUNT3 = 5, ISSUE = 6, HEADING = 7,
        EXPIRY_LABEL = 8, NOTE = 9, START_LABEL = 10, EXPIRY_MONTH = 11, EXPIRY_YEAR = 12, START_MONTH = 13,
        START_YEAR = 14, NO_START = 15, LOGOS = 16, MARK = 17, OPTIONS = 18,
    };
    // Indexed by the data word of the OPTIONS items. Types that are not offered keep their slot,
    // so a list position must not be used as an index here.
    CardData m_cardData[NET_SHOP_CARDS] = {};
    uint32_t m_year = 2000;

    void OnCreate(void*) override {
        m_year = CurrentYear();
        static const uint32_t EDITS[7][4] = {{NAME, 0x20000, 34879, 64},  {NUMBER, 0x800000, 34882, 19},
                                             {CODE, 0x800000, 34884, 4},  {ACCOUNT1, 0, 43664, 64},
                                             {ACCOUNT2, 0, 43663, 64},    {ACCOUNT3, 0x800000, 43662, 8},
                                             {ISSUE, 0x800000, 43665, 32}};
        for (const auto& e : EDITS)
            StoreCreateLabelEdit(m_frameId, e[0], e[1], e[2], e[3]);
        uint32_t heading = FrameCreate(m_frameId, 0x300, HEADING, CtlTextProc, TextEncodeId(40462), nullptr);
        if (heading)
            FrameSetTextStyle(heading, 7);
        FrameCreate(m_frameId, 0x8300, EXPIRY_LABEL, CtlTextProc, TextEncodeId(34886), nullptr);
        FrameCreate(m_frameId, 0x300, NOTE, CtlTextProc, TextEncodeId(1), nullptr);
        FrameCreate(m_frameId, 0x8300, START_LABEL, CtlTextProc, TextEncodeId(43666), nullptr);
        for (uint32_t code : {EXPIRY_MONTH, EXPIRY_YEAR, START_MONTH, START_YEAR})
            FrameCreate(m_frameId, 0x1300, code, UiCtlDropListProc, nullptr, nullptr);
        FillMonths(FrameGetChild(m_frameId, EXPIRY_MONTH));
        FillMonths(FrameGetChild(m_frameId, START_MONTH));
        if (uint32_t years = FrameGetChild(m_frameId, EXPIRY_YEAR)) {
            // Offers 21 years, the current one included: 2024 gives 2024 to 2044. The year itself
            // is the item data, so Check and Fill need no conversion.
            for (uint32_t y = m_year; y <= m_year + 20; ++y)
                CtlDropListAddItem(years, NumberText(y), y);
        }
        if (uint32_t years = FrameGetChild(m_frameId, START_YEAR)) {
            // Runs from 2000 up to and including the current year, so 2024 gives 25 items.
            for (uint32_t y = 2000; y <= m_year; ++y)
                CtlDropListAddItem(years, NumberText(y), y);
        }
        for (uint32_t code : {EXPIRY_MONTH, START_MONTH}) {
            if (uint32_t list = FrameGetChild(m_frameId, code))
                CtlDropListSetListHeight(list, 160);
        }
        FrameCreate(m_frameId, 0x8301, NO_START, UiCtlBtnProc, TextEncodeId(44249), nullptr);
        StoreSetPicture(FrameCreate(m_frameId, 0x300, LOGOS, CtlImgProc, nullptr, nullptr), 200550, 128, 32, 1, 1);
        uint32_t mark = FrameCreate(m_frameId, 0x301, MARK, CtlImgProc, nullptr, nullptr);
        // The two fractions belong to the size: 48 / 64 is 0.75 and 29 / 64 is 0.453125. Changing
        // the size alone would leave them out of step.
        StoreSetPicture(mark, 296977, 48, 29, 0.75f, 0.453125f);
        FrameCreate(m_frameId, 0x1302, OPTIONS, UiCtlDropListProc, nullptr, nullptr);
        // Comes last because it sets values and visibility on the children created above.
        Reset();
    }
    // Gives 0 when the data word is no valid index, the type StoreCardComplete rejects.
    uint32_t SelectedType() {
        uint32_t data = SelectedData(m_frameId, OPTIONS);
        return data < NET_SHOP_CARDS ? m_cardData[data].cardType : 0;
    }
    void ShowNote(uint32_t index) {
        const CardData& d    = m_cardData[index < NET_SHOP_CARDS ? index : 0];
        uint32_t        note = FrameGetChild(m_frameId, NOTE);
        if (!note)
            return;
        // The note carries the value of a type-13 option and shows only then.
        if (d.cardType == 13) {
            // Sixteen characters are enough for any int32_t: the longest, -2147483648, takes 11
            // and the terminator.
            wchar_t value[16];
            swprintf(value, 16, L"%d", d.value);
            CtlTextSetCodedText(note, TextEncode(36099, {TextParam(TEXT_PARAM_STR1, value)}));
        }
        FrameShow(note, d.cardType == 13 ? 1 : 0);
    }
    void Reset() {
        // Emptying the list also unlocks FillOptions, which does nothing while options are
        // present.
        if (uint32_t list = FrameGetChild(m_frameId, OPTIONS))
            CtlDropListClear(list);
        for (uint32_t code : {NUMBER, CODE, ACCOUNT3, ACCOUNT2, ACCOUNT1, ISSUE, NAME})
            StoreClearEdit(m_frameId, code);
        for (uint32_t code : {EXPIRY_MONTH, EXPIRY_YEAR, START_MONTH, START_YEAR}) {
            if (uint32_t list = FrameGetChild(m_frameId, code))
                CtlDropListSelect(list, 0);
        }
        // The standard card fields are shown until an option is picked; ShowOption then adjusts
        // the selection of fields to its type.
        for (uint32_t code : {NAME, NUMBER, CODE, EXPIRY_LABEL, EXPIRY_MONTH, EXPIRY_YEAR})
            StoreShowChild(m_frameId, code, true);
        for (uint32_t code : {ACCOUNT1, ACCOUNT2, ACCOUNT3, ISSUE, START_LABEL, START_MONTH, START_YEAR, NO_START, MARK})
            StoreShowChild(m_frameId, code, false);
        ShowNote(0);
        FrameInvalidateSize(m_frameId);
    }
    void FillOptions(const GcApiCheckoutResult* r) {
        uint32_t list = FrameGetChild(m_frameId, OPTIONS);
        // Options are taken once; a second result is ignored until Reset has emptied the list.
        if (!r || !list || CtlDropListGetCount(list))
            return;
        CtlDropListClear(list);
        uint32_t count = r->count < NET_SHOP_CARDS ? r->count : NET_SHOP_CARDS - 1;
        uint32_t preselected = CTL_DROPLIST_NONE;
        for (uint32_t i = 0; i < count; ++i) {
            // The result holds parallel arrays: second has the type and first the value. The entry
            // is stored before the filter below, which keeps i valid as an index for the items
            // that do get added.
            m_cardData[i] = {r->second[i], (int32_t)r->first[i]};
            uint32_t type = m_cardData[i].cardType;
            // Types 3 and 5 are kept but not offered; type 0 and unknown types
            // are no options.
            if (type == NET_SHOP_CARD_INVALID || type > 13 || type == 3 || type == 5)
                continue;
            const wchar_t* name = m_cardData[i].value != -1
                                      ? TextEncode(34866, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(CARD_TYPE_TEXTS[type]))})
                                      : TextEncodeId(CARD_TYPE_TEXTS[type]);
            CtlDropListAddItem(list, name, i);
            // The list has no sort function, so the item just added is the last one. If several
            // options carry a value, the last of them wins. With types 1, 3, 13 and values -1, -1,
            // 500, the list gets two items with data 0 and 2, and position 1 is preselected.
            if (m_cardData[i].value != -1)
                preselected = CtlDropListGetCount(list) - 1;
        }
        uint32_t select = preselected != CTL_DROPLIST_NONE ? preselected : 0;
        if (CtlDropListGetCount(list)) {
            CtlDropListSelect(list, select);
            // Called directly so that the fields match the selection without relying on a
            // notification from the list.
            ShowOption(CtlDropListGetItemData(list, select));
        }
        FrameEnable(list, 1);
    }
    // Takes an index into m_cardData, not a list position. It sets the visibility of each
    // type-dependent field afresh, so nothing is left over from the option shown before.
    void ShowOption(uint32_t index) {
        if (index >= NET_SHOP_CARDS)
            return;
        const uint32_t type  = m_cardData[index].cardType;
        // Says whether the expiry date applies. Type 12 has account fields in its place but keeps
        // name, number and code.
        const bool     card  = type != 12 && type != 13;
        const bool     start = type == 8 || type == 9;
        for (uint32_t code : {NAME, NUMBER, CODE})
            StoreShowChild(m_frameId, code, type != 13);
        for (uint32_t code : {EXPIRY_LABEL, EXPIRY_MONTH, EXPIRY_YEAR})
            StoreShowChild(m_frameId, code, card);
        for (uint32_t code : {ACCOUNT1, ACCOUNT2, ACCOUNT3})
            StoreShowChild(m_frameId, code, type == 12);
        for (uint32_t code : {ISSUE, START_LABEL, START_MONTH, START_YEAR})
            StoreShowChild(m_frameId, code, start);
        StoreShowChild(m_frameId, NO_START, type == 8);
        StoreShowChild(m_frameId, MARK, type == 8);
        ShowNote(index);
        if (uint32_t focus = FrameGetChild(m_frameId, type == 13 ? NAME : NUMBER))
            FrameSetKeyFocus(FrameGetChild(focus, 0));
        // The required fields depend on the type, so the parent's completeness state has to be
        // renewed even though no text changed.
        Check();
        FrameInvalidateSize(m_frameId);
    }
    void Check() {
        StoreCardFields f = {};
        // Without a selection the type is forced to 0, so the form reports itself incomplete.
        f.type            = Selection(m_frameId, OPTIONS) == CTL_DROPLIST_NONE ? 0 : SelectedType();
        f.nameLength      = EditLength(m_frameId, NAME);
        f.numberLength    = EditLength(m_frameId, NUMBER);
        f.codeLength      = EditLength(m_frameId, CODE);
        uint32_t box      = FrameGetChild(m_frameId, NO_START);
        f.noStartDate     = box && CtlBtnGetChecked(box);
        f.expiryYear      = SelectedData(m_frameId, EXPIRY_YEAR);
        f.expiryMonth     = SelectedData(m_frameId, EXPIRY_MONTH);
        f.startYear       = SelectedData(m_frameId, START_YEAR);
        f.startMonth      = SelectedData(m_frameId, START_MONTH);
        for (uint32_t i = 0; i < 3; ++i)
            f.accountLengths[i] = EditLength(m_frameId, ACCOUNT1 + i);
        FrameNotifyParent(m_frameId, STOREFORM_NOTIFY_COMPLETE, StoreCardComplete(f) ? 1 : 0, 0);
    }
    // Does not check completeness, and leaves the record as it was when no valid option is
    // selected. Fields that do not apply to the type, such as the expiry for type 12 or the
    // account fields for the others, keep what the caller put there.
    void Fill(StoreCheckoutRecord* r) {
        uint32_t index = SelectedData(m_frameId, OPTIONS);
        if (!r || index >= NET_SHOP_CARDS)
            return;
        const uint32_t type = m_cardData[index].cardType;
        r->cardType         = type;
        StoreGetEditText(m_frameId, NUMBER, r->cardNumber, 64);
        StoreGetEditText(m_frameId, CODE, r->securityCode, 6);
        if (type != 12) {
            uint32_t month = SelectedData(m_frameId, EXPIRY_MONTH), year = SelectedData(m_frameId, EXPIRY_YEAR);
            // March 2027 becomes "03/2027". Data outside the range, as from a list without a
            // selection, is written as month 01 or year 0000, which also bounds the length of the
            // text.
            swprintf(r->expiry, 64, L"%02u/%04u", month <= 12 ? month : 1, year <= 9999 ? year : 0);
        }
        StoreGetEditText(m_frameId, NAME, r->nameOnCard, 64);
        if (type == 8 || type == 9) {
            wchar_t issue[32];
            StoreGetEditText(m_frameId, ISSUE, issue, 32);
            r->issueNumber = StrToUnsigned(issue, nullptr, 10);
            // The typed text is not left behind on the stack once the number is parsed.
            MemWipe(issue, sizeof(issue));
            uint32_t box = FrameGetChild(m_frameId, NO_START);
            // A waived start date is written as 0 for both month and year. The type is tested too,
            // because the box does not count for type 9.
            if (type == 8 && box && CtlBtnGetChecked(box)) {
                r->startMonth = r->startYear = 0;
            } else {
                r->startMonth = SelectedData(m_frameId, START_MONTH);
                // The start year is stored with two digits, 2009 as 9, while the expiry text has
                // four.
                r->startYear  = SelectedData(m_frameId, START_YEAR) % 100;
            }
        }
        if (type == 12) {
            StoreGetEditText(m_frameId, ACCOUNT1, r->accountField1, 64);
            StoreGetEditText(m_frameId, ACCOUNT2, r->accountField2, 64);
            StoreGetEditText(m_frameId, ACCOUNT3, r->accountField3, 10);
        }
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (!n)
            return;
        // Relies on the edit fields having the lowest child codes, 0 to ISSUE.
        if (n->childCode <= ISSUE && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            Check();
        } else if (n->childCode == NO_START &&
                   (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)) {
            for (uint32_t code : {START_MONTH, START_YEAR}) {
                if (uint32_t list = FrameGetChild(m_frameId, code))
                    FrameEnable(list, n->notifyId == CTLBTN_NOTIFY_UNCHECKED ? 1 : 0);
            }
            Check();
        } else if (n->childCode == OPTIONS && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            uint32_t list = FrameGetChild(m_frameId, OPTIONS);
            // The notification carries a list position, which is translated to the m_cardData
            // index through the item's data.
            if (list && (uint32_t)n->param < CtlDropListGetCount(list))
                ShowOption(CtlDropListGetItemData(list, (uint32_t)n->param));
        } else if (n->childCode >= EXPIRY_MONTH && n->childCode <= START_YEAR &&
                   n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            Check();
        }
    }
    void OnSize(void* param) override {
        // The order here is the order on the page, with ACCOUNT3 above ACCOUNT2. OnMeasure must
        // pass the same list, or the measured height will not fit the placed children.
        StoreStackChildren(m_frameId, ((const FrameSizeMsg*)param)->contentWidth, true,
                           {HEADING, NOTE, NAME, OPTIONS, MARK, NUMBER, CODE, LOGOS, EXPIRY_LABEL, EXPIRY_MONTH,
                            EXPIRY_YEAR, ACCOUNT1, ACCOUNT3, ACCOUNT2, START_LABEL, START_MONTH, START_YEAR,
                            NO_START, ISSUE});
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, StoreStackChildren(m_frameId, m->width, false,
                                                                {HEADING, NOTE, NAME, OPTIONS, MARK, NUMBER, CODE,
                                                                 LOGOS, EXPIRY_LABEL, EXPIRY_MONTH, EXPIRY_YEAR,
                                                                 ACCOUNT1, ACCOUNT3, ACCOUNT2, START_LABEL,
                                                                 START_MONTH, START_YEAR, NO_START, ISSUE})};
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StoreCardForm*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case STORECARD_MSG_RESET:
        // Both messages end in the same full reset, which also drops the options, so the form
        // needs STORECARD_MSG_OPTIONS again afterwards.
        case STOREFORM_MSG_WIPE: Reset(); *answer = 0; return true;
        case STORECARD_MSG_FILL: Fill((StoreCheckoutRecord*)param); *answer = 0; return true;
        case STORECARD_MSG_OPTIONS: FillOptions((const GcApiCheckoutResult*)param); *answer = 0; return true;
        default: break;
        }
        return false;
    }
};

// --- Billing address ----------------------------------------------------------------------------

class StoreAddressForm : public CUiCtl {
public:
    enum : uint32_t {
        LINE1 = 0, LINE2 = 1, CITY = 2, OTHER_STATE = 3, OTHER_COUNTRY = 4, POSTAL = 5, HEADING = 6,
        COUNTRY_LABEL = 7, STATE_LABEL = 8, COUNTRY = 9, STATE = 10,
    };
    // Both pointers come from the code lookups and are not owned here. Null matches no code in
    // SameCode, so an unchosen country shows no extra fields and does not count as complete.
    const char* m_country = nullptr;  // null until a country was chosen
    const char* m_state   = nullptr;

    void OnCreate(void*) override {
        static const uint32_t EDITS[6][4] = {{LINE1, 0x20000, 34872, 32}, {LINE2, 0x20000, 1, 32},
                                             {CITY, 0x20000, 36095, 28},  {OTHER_STATE, 0x20000, 40399, 28},
                                             {OTHER_COUNTRY, 0x20000, 40399, 28}, {POSTAL, 0, 34887, 12}};
        for (const auto& e : EDITS)
            StoreCreateLabelEdit(m_frameId, e[0], e[1], e[2], e[3], (e[0] == OTHER_STATE || e[0] == OTHER_COUNTRY) ? 0x301 : 0x300);
        uint32_t heading = FrameCreate(m_frameId, 0x300, HEADING, CtlTextProc, TextEncodeId(40461), nullptr);
        if (heading)
            FrameSetTextStyle(heading, 7);
        FrameCreate(m_frameId, 0x8300, COUNTRY_LABEL, CtlTextProc, TextEncodeId(36097), nullptr);
        FrameCreate(m_frameId, 0x8301, STATE_LABEL, CtlTextProc, TextEncodeId(36096), nullptr);
        // This first fill includes the entry for no choice, which lands at item 0 and is selected
        // below.
        StoreFillCountryList(FrameCreate(m_frameId, 0x1300, COUNTRY, UiCtlDropListProc, nullptr, nullptr), true);
        StoreFillStateList(FrameCreate(m_frameId, 0x1301, STATE, UiCtlDropListProc, nullptr, nullptr));
        if (uint32_t list = FrameGetChild(m_frameId, COUNTRY))
            CtlDropListSelect(list, 0);
        if (uint32_t list = FrameGetChild(m_frameId, STATE))
            CtlDropListSelect(list, 1);
        // Country and state names depend on the language, so the lists are rebuilt when it
        // changes.
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    }
    // Derives the extra fields from the two codes: "US" brings up the state list and its label,
    // "US" with state "Ot" the free state field, and country "Ot" the free country field.
    void Visibility() {
        bool us = SameCode(m_country, "US");
        StoreShowChild(m_frameId, OTHER_COUNTRY, SameCode(m_country, "Ot"));
        StoreShowChild(m_frameId, STATE, us);
        StoreShowChild(m_frameId, STATE_LABEL, us);
        StoreShowChild(m_frameId, OTHER_STATE, us && SameCode(m_state, "Ot"));
        FrameInvalidateSize(m_frameId);
    }
    void Check() {
        bool complete = EditLength(m_frameId, LINE1) && EditLength(m_frameId, CITY) &&
                        (!Shown(m_frameId, OTHER_STATE) || EditLength(m_frameId, OTHER_STATE));
        if (complete) {
            if (Shown(m_frameId, OTHER_COUNTRY))
                complete = EditLength(m_frameId, OTHER_COUNTRY) && EditLength(m_frameId, POSTAL);
            else
                complete = m_country && !SameCode(m_country, "__") && EditLength(m_frameId, POSTAL);
        }
        FrameNotifyParent(m_frameId, STOREFORM_NOTIFY_COMPLETE, complete ? 1 : 0, 0);
    }
    void Fill(StoreCheckoutRecord* r) {
        if (!r)
            return;
        wchar_t line2[64];
        StoreGetEditText(m_frameId, LINE1, r->address, 64);
        StoreGetEditText(m_frameId, LINE2, line2, 64);
        if (line2[0]) {
            uint32_t n = (uint32_t)wcslen(r->address);
            if (n + 1 < 64) {
                r->address[n] = 10;
                wcsncpy(r->address + n + 1, line2, 63 - (n + 1));
                r->address[63] = 0;
            }
        }
        // The copy of the typed address is cleared from the stack.
        MemWipe(line2, sizeof(line2));
        StoreGetEditText(m_frameId, CITY, r->city, 28);
        // "__" stands in the record for a country that was not chosen.
        CopyCode(r->countryCode, m_country ? m_country : "__");
        if (Shown(m_frameId, OTHER_COUNTRY))
            StoreGetEditText(m_frameId, OTHER_COUNTRY, r->otherCountry, 28);
        // A state chosen earlier stays in m_state when the country changes, so it is written only
        // for "US"; otherwise the record gets "Ot".
        CopyCode(r->stateCode, SameCode(m_country, "US") && m_state ? m_state : "Ot");
        if (Shown(m_frameId, OTHER_STATE))
            StoreGetEditText(m_frameId, OTHER_STATE, r->otherState, 28);
        StoreGetEditText(m_frameId, POSTAL, r->postalCode, 12);
    }
    void Relocalize() {
        StoreRefillLists(m_frameId, COUNTRY, m_country, STATE, m_state);
        FrameInvalidateSize(m_frameId);
    }
    // Empties the text fields but keeps the chosen country and state. The closing Check tells the
    // parent that the form is incomplete again.
    void Wipe() {
        for (uint32_t code : {LINE1, LINE2, CITY, OTHER_STATE, OTHER_COUNTRY, POSTAL})
            StoreClearEdit(m_frameId, code);
        Check();
    }
    void OnEnable(void* param) override {
        // Visibility is derived again from the stored codes when the form is enabled; disabling
        // changes nothing.
        if (StoreWordOf(param))
            Visibility();
    }
    void OnLanguageChanged(void*) override {
        Relocalize();
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Edits and lists are told apart by the child code, as the same notification id is
        // accepted for both.
        if (!n || n->notifyId != STOREFORM_FIELD_CHANGED)
            return;
        if (n->childCode == COUNTRY) {
            m_country = StoreCountryCodeOfData(SelectedData(m_frameId, COUNTRY));
            Visibility();
        } else if (n->childCode == STATE) {
            m_state = StoreStateCodeOfData(SelectedData(m_frameId, STATE));
            // A new state affects just this one field, so the full Visibility pass is not needed.
            StoreShowChild(m_frameId, OTHER_STATE, SameCode(m_country, "US") && SameCode(m_state, "Ot"));
            FrameInvalidateSize(m_frameId);
        }
        // Runs after the visibility changes above, because it asks which of the free text fields
        // are shown.
        Check();
    }
    void OnSize(void* param) override {
        // OnMeasure has to stack the same children in the same order for the heights to agree.
        StoreStackChildren(m_frameId, ((const FrameSizeMsg*)param)->contentWidth, true,
                           {HEADING, LINE1, LINE2, CITY, COUNTRY_LABEL, COUNTRY, OTHER_COUNTRY, STATE_LABEL, STATE,
                            OTHER_STATE, POSTAL});
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, StoreStackChildren(m_frameId, m->width, false,
                                                                {HEADING, LINE1, LINE2, CITY, COUNTRY_LABEL,
                                                                 COUNTRY, OTHER_COUNTRY, STATE_LABEL, STATE,
                                                                 OTHER_STATE, POSTAL})};
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StoreAddressForm*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // Returning false leaves a message to the caller. The wipe message is shared with the card
        // form, but here it keeps the list choices.
        switch (hdr->msgId) {
        case STOREADDRESS_MSG_FILL: Fill((StoreCheckoutRecord*)param); *answer = 0; return true;
        case STOREFORM_MSG_WIPE: Wipe(); *answer = 0; return true;
        default: break;
        }
        return false;
    }
};

}  // namespace

uint32_t StoreCardFormProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreCardForm>(hdr, param, result);
}

uint32_t StoreAddressFormProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreAddressForm>(hdr, param, result);
}
