// The account screens' entry panels (see ActEntry.h): the postal address
// with its country list, and the e-mail address and password with their
// confirmations. No field is refused while typing; the checks only drive
// the pictures and the parent's buttons. Neither panel logs what is typed.
#include "sk/ui/account/ActEntry.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmEmail.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>
#include <cwchar>

namespace {

// The status pictures: four 32 x 32 images of a 64 x 64 art piece.
constexpr uint32_t ART_STATUS = 155621;
// Must agree with the sizes in MakeStatusImages: 64 / 32 gives two images a side, so four in all.
constexpr uint32_t STATUS_IMAGES = 4;
constexpr uint32_t STYLE_ERROR_TEXT = 0x2000;
constexpr uint32_t STYLE_STATUS_IMAGE = 0x300;
constexpr uint32_t STYLE_COUNTRY_LIST = 0x1000;
constexpr uint32_t TEXT_STYLE_WRAPPED = 8;
constexpr uint32_t TEXT_NO_COUNTRY = 79;
constexpr uint32_t TEXT_PASSWORD_LENGTH = 297;
constexpr float    COUNTRY_LIST_HEIGHT = 160.0f;
constexpr uint32_t NOTIFY_PRESSED = 5;  // a text child was pressed

// The index is the rank in the country list, so the order of this array matters. "__", the code
// for no country, has rank 0 and comes before every real country.
const char* const PRIORITY_CODES[] = {"__", "CA", "FR", "DE", "IT", "ES", "GB", "US"};
constexpr uint32_t PRIORITY_COUNT = sizeof(PRIORITY_CODES) / sizeof(PRIORITY_CODES[0]);

// Returns a new image list that the caller owns. Each panel class makes its own in ClassInit and
// closes it in ClassTerm.
HFrameImageList MakeStatusImages() {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(ART_STATUS, 0, path);
    const uint32_t imgDims[2] = {32, 32}, artDims[2] = {64, 64};
    return FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, STATUS_IMAGES);
}

// Ignores case. A null or unlisted code gets PRIORITY_COUNT, which ranks it behind all listed
// ones: "de" gives 3, an unlisted code gives 8.
uint32_t PriorityOf(const char* code) {
    for (uint32_t i = 0; i < PRIORITY_COUNT; ++i)
        if (code && !StrCmpI(code, PRIORITY_CODES[i]))
            return i;
    return PRIORITY_COUNT;
}

// Item data: 0 for no country, else the country's index + 1.
const char* CodeOfData(uint32_t data) {
    if (!data)
        return "__";
    // Data 0 has already returned, so the subtraction cannot wrap. A country without a code is
    // treated like no country.
    const char* code = ConstCountryGetCode(data - 1);
    return code ? code : "__";
}

int SortCountries(const wchar_t* textA, uint32_t dataA, const wchar_t* textB, uint32_t dataB) {
    return ActCountryCompare(textA, CodeOfData(dataA), textB, CodeOfData(dataB));
}

// Leaves a terminated string in out whatever happens: empty when the edit does not exist, cut to
// chars - 1 characters when the text fills the buffer. chars must be at least 1.
void ReadEdit(uint32_t edit, wchar_t* out, uint32_t chars) {
    out[0] = 0;
    if (edit)
        CtlEditGetText(edit, chars, out);
    out[chars - 1] = 0;
}

uint32_t MakeEdit(uint32_t parent, uint32_t code, uint32_t styles, uint32_t chars, const wchar_t* name) {
    uint32_t edit = FrameCreate(parent, CTL_STYLE_TAB_STOP | styles, code, UiCtlEditFieldProc, nullptr, name);
    CtlEditSetMaxChars(edit, chars);
    return edit;
}

void MakeLabel(uint32_t parent, uint32_t code, const wchar_t* coded, const wchar_t* name) {
    FrameCreate(parent, 0, code, UiCtlLabelProc, coded, name);
}

// --- The address ------------------------------------------------------------------------

HFrameImageList s_addressImages;

// One labelled edit of the address form. OnCreate builds the children from these rows and OnNotify
// recognises their edits by them, so a new row is created and watched without more code; Read and
// Fill name each edit themselves and must be extended by hand.
struct Field {
    uint32_t       labelCode, labelText, editCode, chars;
    const wchar_t *labelName, *editName;
};
const Field ADDRESS_FIELDS[] = {
    {0, 45, ACTADDR_CHILD_FIRST_EDIT, ACT_NAME_CHARS, L"NameFirstText", L"NameFirstEdit"},
    {2, 46, ACTADDR_CHILD_LAST_EDIT, ACT_NAME_CHARS, L"NameLastText", L"NameLastEdit"},
    {5, 47, ACTADDR_CHILD_LINE1_EDIT, ACT_LINE_CHARS, L"Address1Text", L"Address1Edit"},
    {7, 48, ACTADDR_CHILD_LINE2_EDIT, ACT_LINE_CHARS, L"Address2Text", L"Address2Edit"},
    {9, 49, ACTADDR_CHILD_CITY_EDIT, ACT_NAME_CHARS, L"CityText", L"CityEdit"},
    {11, 50, ACTADDR_CHILD_POSTAL_EDIT, ACT_POSTAL_CHARS, L"PostalText", L"PostalEdit"},
};

// The postal address panel. The parent reads or fills it with ACTENTRY_MSG_GET and
// ACTENTRY_MSG_SET, both carrying an ActAddressRecord. Edits and country choices arrive in
// OnNotify and lead to Check, which sets the picture and tells the parent whether the address is
// valid.
class CActAddress : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    // The image list is shared by all panels of the class, and OnCreate hands it to the status
    // picture, so this has to run before the first panel is created. The asserts here and in
    // ClassTerm catch an unpaired call.
    static void      ClassInit() {
        if (s_addressImages)
            ErrAssert("!sm_imageList", __FILE__, __LINE__);
        s_addressImages = MakeStatusImages();
    }
    static void ClassTerm() {
        if (!s_addressImages)
            ErrAssert("sm_imageList", __FILE__, __LINE__);
        HandleCloseSafe(s_addressImages);
        s_addressImages = nullptr;
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CActAddress* self = static_cast<CActAddress*>(ctl);
        // A null param is not handled here, so the message falls through as unanswered. The param
        // is cast without a check and must point to an ActAddressRecord.
        if (hdr->msgId == ACTENTRY_MSG_GET && param) {
            self->Read((ActAddressRecord*)param);
        } else if (hdr->msgId == ACTENTRY_MSG_SET && param) {
            self->Fill(*(const ActAddressRecord*)param);
        } else {
            return false;
        }
        *answer = 1;
        return true;
    }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, 4, UiCtlLabelProc, TextEncodeId(44), L"AddressExplainText");
        CtlTextSetFormat(Child(4), TEXT_STYLE_WRAPPED);
        for (const Field& f : ADDRESS_FIELDS) {
            MakeLabel(m_frameId, f.labelCode, TextEncodeId(f.labelText), f.labelName);
            MakeEdit(m_frameId, f.editCode, 0, f.chars, f.editName);
        }
        MakeLabel(m_frameId, 13, TextEncodeId(51), L"CountryText");
        uint32_t list = FrameCreate(m_frameId, CTL_STYLE_TAB_STOP | STYLE_COUNTRY_LIST, ACTADDR_CHILD_COUNTRY,
                                    UiCtlDropListProc, nullptr, L"CountryDroplist");
        // Set before the first item is added, so that the order is in place for every insertion.
        CtlDropListSetSortFunc(list, SortCountries);
        CtlDropListAddItem(list, TextEncodeId(TEXT_NO_COUNTRY), 0);
        // The item data is the country index + 1, which keeps 0 free for the no-country item:
        // country 0 is stored as 1, and CodeOfData subtracts the 1 again.
        for (uint32_t i = 0; i < CONST_COUNTRIES; ++i)
            CtlDropListAddItem(list, TextEncodeId(ConstCountryGetNameText(i)), i + 1);
        CtlDropListSetListHeight(list, COUNTRY_LIST_HEIGHT);
        // Sorting decides where an item ends up, so the no-country item is looked up by its data
        // instead of assuming index 0.
        CtlDropListSelect(list, IndexOfData(0));
        FrameCreate(m_frameId, STYLE_ERROR_TEXT, ACTADDR_CHILD_ERROR, CtlTextProc, TextEncodeId(43), L"ErrorAddress");
        // The picture starts as failed because the fields are empty. The parent is not notified
        // here; it first hears from the panel after a change or a fill.
        CtlImageListImage image = {s_addressImages, ACTENTRY_IMAGE_FAILED};
        FrameCreate(m_frameId, STYLE_STATUS_IMAGE, ACTADDR_CHILD_ERROR_IMG, CtlImageListProc, &image,
                    L"ErrorAddressImg");
        // Applied last, when all the children the form can refer to exist.
        FrameApplyForm(m_frameId, L"ActCrAddress");
    }

    // Finds an item by its data, since sorting makes positions differ from the order of adding.
    // Returns CTL_DROPLIST_NONE when no item carries it.
    uint32_t IndexOfData(uint32_t data) const {
        uint32_t list = Child(ACTADDR_CHILD_COUNTRY), count = CtlDropListGetCount(list);
        for (uint32_t i = 0; i < count; ++i)
            if (CtlDropListGetItemData(list, i) == data)
                return i;
        return CTL_DROPLIST_NONE;
    }

    // The selected country's code; "__" when nothing is selected (an address
    // filled with an unknown code leaves no selection).
    const char* SelectedCode() const {
        uint32_t list = Child(ACTADDR_CHILD_COUNTRY);
        uint32_t selected = list ? CtlDropListGetSelection(list) : CTL_DROPLIST_NONE;
        if (selected == CTL_DROPLIST_NONE)
            return "__";
        return CodeOfData(CtlDropListGetItemData(list, selected));
    }

    void Read(ActAddressRecord* r) const {
        // Clearing first gives the unused tail of each field defined contents and terminates the
        // country, whose loop below copies no terminator.
        memset(r, 0, sizeof(*r));
        ReadEdit(Child(ACTADDR_CHILD_FIRST_EDIT), r->firstName, ACT_NAME_CHARS);
        ReadEdit(Child(ACTADDR_CHILD_LAST_EDIT), r->lastName, ACT_NAME_CHARS);
        ReadEdit(Child(ACTADDR_CHILD_LINE1_EDIT), r->line1, ACT_LINE_CHARS);
        ReadEdit(Child(ACTADDR_CHILD_LINE2_EDIT), r->line2, ACT_LINE_CHARS);
        ReadEdit(Child(ACTADDR_CHILD_POSTAL_EDIT), r->postalCode, ACT_POSTAL_CHARS);
        ReadEdit(Child(ACTADDR_CHILD_CITY_EDIT), r->city, ACT_NAME_CHARS);
        const char* code = SelectedCode();
        // Stops one short of the field so that its last character stays 0. The cast through
        // unsigned char keeps a byte above 0x7F from being sign-extended.
        for (uint32_t i = 0; i + 1 < ACT_NAME_CHARS && code[i]; ++i)
            r->country[i] = (wchar_t)(unsigned char)code[i];
    }

    // Shows a record in the fields and checks it once at the end. m_filling makes OnNotify ignore
    // whatever the controls report meanwhile, so half-filled states are not checked and the fill
    // does not count as the player's own edit.
    void Fill(const ActAddressRecord& in) {
        ActAddressRecord r = in;
        r.country[ACT_NAME_CHARS - 1] = 0;
        m_filling = true;
        CtlEditSetText(Child(ACTADDR_CHILD_FIRST_EDIT), TerminatedCopy(r.firstName, ACT_NAME_CHARS).c);
        CtlEditSetText(Child(ACTADDR_CHILD_LAST_EDIT), TerminatedCopy(r.lastName, ACT_NAME_CHARS).c);
        CtlEditSetText(Child(ACTADDR_CHILD_LINE1_EDIT), TerminatedCopy(r.line1, ACT_LINE_CHARS).c);
        CtlEditSetText(Child(ACTADDR_CHILD_LINE2_EDIT), TerminatedCopy(r.line2, ACT_LINE_CHARS).c);
        CtlEditSetText(Child(ACTADDR_CHILD_POSTAL_EDIT), TerminatedCopy(r.postalCode, ACT_POSTAL_CHARS).c);
        CtlEditSetText(Child(ACTADDR_CHILD_CITY_EDIT), TerminatedCopy(r.city, ACT_NAME_CHARS).c);
        char code[ACT_NAME_CHARS] = {};
        // A character outside ASCII becomes '?' instead of being cut to its low byte, which could
        // otherwise turn it into a letter and match a wrong country.
        for (uint32_t i = 0; i + 1 < ACT_NAME_CHARS && r.country[i]; ++i)
            code[i] = r.country[i] < 0x80 ? (char)r.country[i] : '?';
        // A code no item has selects no country ("__"): the record read back
        // then says so instead of naming a country that was not given.
        uint32_t list = Child(ACTADDR_CHILD_COUNTRY), count = CtlDropListGetCount(list);
        // The fallback is the no-country item. The loop replaces it with the first item whose code
        // matches, ignoring case, so "de" finds DE while an empty code stays on the fallback.
        uint32_t match = IndexOfData(0);
        for (uint32_t i = 0; i < count; ++i) {
            if (!StrCmpI(CodeOfData(CtlDropListGetItemData(list, i)), code)) {
                match = i;
                break;
            }
        }
        if (match != CTL_DROPLIST_NONE)
            CtlDropListSelect(list, match);
        // Must be cleared before returning, or OnNotify would ignore every later edit.
        m_filling = false;
        Check();
    }

    // Carries a terminated copy by value. The temporary lives until the end of the statement that
    // uses it, which covers the CtlEditSetText call.
    struct Copy {
        wchar_t c[ACT_LINE_CHARS + 1];
    };
    // The source field need not be terminated: at most chars - 1 characters are read, and the
    // zeroed buffer ends the copy. chars may be at most ACT_LINE_CHARS + 1, or the terminator no
    // longer fits.
    static Copy TerminatedCopy(const wchar_t* field, uint32_t chars) {
        Copy out = {};
        for (uint32_t i = 0; i + 1 < chars && field[i]; ++i)
            out.c[i] = field[i];
        return out;
    }

    void Check() {
        ActAddressRecord r;
        Read(&r);
        bool valid = ActAddressHasRequired(r) && ActAddressHasCountry(r.country);
        // The local record holds the player's address, so it is wiped as soon as the result is
        // known.
        MemWipe(&r, sizeof(r));
        CtlImageListSetIndex(Child(ACTADDR_CHILD_ERROR_IMG), valid ? ACTENTRY_IMAGE_PASSED : ACTENTRY_IMAGE_FAILED);
        // The picture follows the contents alone, but the parent also needs a change by the
        // player. After Fill with a complete address the picture shows passed while the parent
        // still gets ACTENTRY_NOTIFY_INVALID, until something is edited.
        FrameNotifyParent(m_frameId, valid && m_touched ? ACTENTRY_NOTIFY_VALID : ACTENTRY_NOTIFY_INVALID, 0, 0);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || m_filling)
            return;
        if (n->childCode == ACTADDR_CHILD_COUNTRY && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            m_touched = true;
            Check();
            return;
        }
        // Pressing the error text leads to the first field to fill in, not to the particular field
        // that is missing.
        if (n->childCode == ACTADDR_CHILD_ERROR && n->notifyId == NOTIFY_PRESSED) {
            FrameSetKeyFocus(Child(ACTADDR_CHILD_FIRST_EDIT));
            return;
        }
        for (const Field& f : ADDRESS_FIELDS) {
            if (n->childCode == f.editCode && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
                m_touched = true;
                Check();
                return;
            }
        }
    }

private:
    // Set by the first edit or country choice outside Fill and never cleared, not even by a later
    // Fill.
    bool m_touched = false;
    bool m_filling = false;
};

// --- The e-mail address and the password ------------------------------------------------------

HFrameImageList s_emailImages;

// Ties one check to its message, its picture and the edit it judges. Pressing the message moves
// the focus to that edit.
struct Check {
    uint32_t       textCode, text, imageCode, editCode;
    const wchar_t *textName, *imageName;
};
// The order is that of the passed array from ActEmailChecks: RunChecks uses the same index for
// both, so a reordering here has to be made there too.
const Check EMAIL_CHECKS[4] = {
    {16, 52, 11, ACTEMAIL_CHILD_EMAIL_EDIT, L"ErrorEmail", L"ErrorEmailImg"},
    {17, 129, 12, ACTEMAIL_CHILD_VERIFY_EDIT, L"ErrorEmailVerify", L"ErrorEmailVerifyImg"},
    {18, TEXT_PASSWORD_LENGTH, 13, ACTEMAIL_CHILD_PASSWORD_EDIT, L"ErrorPassword", L"ErrorPasswordImg"},
    {19, 53, 14, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT, L"ErrorPasswordVerify", L"ErrorPasswordVerifyImg"},
};

// The e-mail and password panel. It answers only ACTENTRY_MSG_GET, so it cannot be filled from
// outside. A change in one of the four edits runs all the checks again, and the parent is told
// valid only when all four pass.
class CActEmail : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    static void      ClassInit() {
        if (s_emailImages)
            ErrAssert("!sm_imageList", __FILE__, __LINE__);
        s_emailImages = MakeStatusImages();
    }
    static void ClassTerm() {
        if (!s_emailImages)
            ErrAssert("sm_imageList", __FILE__, __LINE__);
        HandleCloseSafe(s_emailImages);
        s_emailImages = nullptr;
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != ACTENTRY_MSG_GET || !param)
            return false;
        static_cast<CActEmail*>(ctl)->Read((ActEmailRecord*)param);
        *answer = 1;
        return true;
    }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, 1, UiCtlLabelProc, TextEncodeId(54), L"EmailPolicyText");
        CtlTextSetFormat(Child(1), TEXT_STYLE_WRAPPED);
        FrameCreate(m_frameId, 0, 0, UiCtlLabelProc, TextEncodeId(31429), L"EmailExplain");
        MakeLabel(m_frameId, 2, TextEncodeId(55), L"EmailText");
        MakeEdit(m_frameId, ACTEMAIL_CHILD_EMAIL_EDIT, 0, ACT_EMAIL_CHARS, L"EmailEdit");
        MakeLabel(m_frameId, 4, TextEncodeId(56), L"EmailVerifyText");
        MakeEdit(m_frameId, ACTEMAIL_CHILD_VERIFY_EDIT, 0, ACT_EMAIL_CHARS, L"EmailVerifyEdit");
        MakeLabel(m_frameId, 6, TextEncodeId(172), L"PasswordText");
        MakeEdit(m_frameId, ACTEMAIL_CHILD_PASSWORD_EDIT, CTLEDIT_STYLE_PASSWORD, ACT_PASSWORD_CHARS, L"PasswordEdit");
        MakeLabel(m_frameId, 8, TextEncodeId(57), L"PasswordVerifyText");
        MakeEdit(m_frameId, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT, CTLEDIT_STYLE_PASSWORD, ACT_PASSWORD_CHARS,
                 L"PasswordVerifyEdit");
        for (const Check& c : EMAIL_CHECKS) {
            // The length message takes its number from ACT_PASSWORD_MIN, the same constant
            // ActEmailChecks tests, so text and rule cannot drift apart.
            const wchar_t* coded = c.text == TEXT_PASSWORD_LENGTH
                                       ? TextEncode(c.text, {TextParam(TEXT_PARAM_NUM1, ACT_PASSWORD_MIN)})
                                       : TextEncodeId(c.text);
            FrameCreate(m_frameId, STYLE_ERROR_TEXT, c.textCode, CtlTextProc, coded, c.textName);
            CtlImageListImage image = {s_emailImages, ACTENTRY_IMAGE_FAILED};
            FrameCreate(m_frameId, STYLE_STATUS_IMAGE, c.imageCode, CtlImageListProc, &image, c.imageName);
        }
        FrameApplyForm(m_frameId, L"ActCrEmail");
    }

    // Returns the address and the password but not their confirmations, and checks nothing. The
    // parent has to rely on the last ACTENTRY_NOTIFY_VALID or ACTENTRY_NOTIFY_INVALID it received.
    void Read(ActEmailRecord* r) const {
        memset(r, 0, sizeof(*r));
        ReadEdit(Child(ACTEMAIL_CHILD_EMAIL_EDIT), r->email, ACT_EMAIL_CHARS);
        ReadEdit(Child(ACTEMAIL_CHILD_PASSWORD_EDIT), r->password, ACT_PASSWORD_CHARS);
    }

    void RunChecks() {
        wchar_t email[ACT_EMAIL_CHARS], verify[ACT_EMAIL_CHARS];
        wchar_t password[ACT_PASSWORD_CHARS], passwordVerify[ACT_PASSWORD_CHARS];
        ReadEdit(Child(ACTEMAIL_CHILD_EMAIL_EDIT), email, ACT_EMAIL_CHARS);
        ReadEdit(Child(ACTEMAIL_CHILD_VERIFY_EDIT), verify, ACT_EMAIL_CHARS);
        ReadEdit(Child(ACTEMAIL_CHILD_PASSWORD_EDIT), password, ACT_PASSWORD_CHARS);
        ReadEdit(Child(ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT), passwordVerify, ACT_PASSWORD_CHARS);
        bool passed[4];
        ActEmailChecks(email, verify, password, passwordVerify, passed);
        // The passwords are needed only for the checks, so both copies are wiped before the
        // pictures and the parent are updated.
        MemWipe(password, sizeof(password));
        MemWipe(passwordVerify, sizeof(passwordVerify));
        bool all = true;
        // Runs through all four even after a failure, so that every picture matches the current
        // text.
        for (uint32_t i = 0; i < 4; ++i) {
            CtlImageListSetIndex(Child(EMAIL_CHECKS[i].imageCode),
                                 passed[i] ? ACTENTRY_IMAGE_PASSED : ACTENTRY_IMAGE_FAILED);
            all = all && passed[i];
        }
        FrameNotifyParent(m_frameId, all ? ACTENTRY_NOTIFY_VALID : ACTENTRY_NOTIFY_INVALID, 0, 0);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        for (const Check& c : EMAIL_CHECKS) {
            // All the checks run whichever edit changed, because they depend on each other: a new
            // e-mail address also invalidates a confirmation that matched the old one.
            if (n->childCode == c.editCode && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
                RunChecks();
                return;
            }
            if (n->childCode == c.textCode && n->notifyId == NOTIFY_PRESSED) {
                FrameSetKeyFocus(Child(c.editCode));
                return;
            }
        }
    }
};

}  // namespace

// One of the two address lines is enough. Only the first character of each field is tested, so a
// single space already counts as filled.
bool ActAddressHasRequired(const ActAddressRecord& r) {
    return r.firstName[0] && r.lastName[0] && r.city[0] && r.postalCode[0] && (r.line1[0] || r.line2[0]);
}

// False for null, empty and exactly "__". The tests run from left to right, so no character after
// the terminator is read.
bool ActAddressHasCountry(const wchar_t* code) {
    return code && code[0] && !(code[0] == L'_' && code[1] == L'_' && !code[2]);
}

// The strings must be terminated and not null. A confirmation passes only when its original does,
// so two equal but invalid entries do not show as confirmed. Comparison is exact, including case.
void ActEmailChecks(const wchar_t* email, const wchar_t* emailVerify, const wchar_t* password,
                    const wchar_t* passwordVerify, bool passed[4]) {
    // Only the validator's verdict is used; the cleaned text is dropped, and Read returns the
    // address as typed.
    wchar_t cleaned[ACT_EMAIL_CHARS + 1];
    passed[0] = email[0] && ValidateEmail(cleaned, email, ACT_EMAIL_CHARS + 1, 0) == VALIDATE_EMAIL_OK &&
                wcslen(email) <= ACT_EMAIL_CHARS;
    passed[1] = passed[0] && !wcscmp(email, emailVerify);
    passed[2] = wcslen(password) >= ACT_PASSWORD_MIN;
    passed[3] = passed[2] && !wcscmp(password, passwordVerify);
}

// Returns 1 when A goes before B, otherwise 0, also for equal entries. Rank decides first: CA (1)
// against US (7) gives 1, the reverse gives 0. Countries of equal rank, such as all unlisted ones
// with 8, are ordered by name without regard to case; a null name counts as empty.
int ActCountryCompare(const wchar_t* nameA, const char* codeA, const wchar_t* nameB, const char* codeB) {
    uint32_t a = PriorityOf(codeA), b = PriorityOf(codeB);
    if (a != b)
        return a < b ? 1 : 0;
    return StrCmpI(nameA ? nameA : L"", nameB ? nameB : L"") < 0 ? 1 : 0;
}

// The template argument binds this frame procedure to CActAddress; the panel's whole behaviour is
// in that class.
uint32_t ActCrAddressProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActAddress>(hdr, param, result);
}

uint32_t ActCrEmailProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActEmail>(hdr, param, result);
}
