// The login control: account e-mail (with the regional login-name suffix of
// some territories), password and security character name.
//
// The three fields are game edit boxes: the engine edit (the account field
// through its own procedure) with the game's edit box added at creation.
// The password field shows masks and never reaches the clipboard (the edit's
// password style); the control hands the password out only inside a
// LoginCredentials block, which the reader wipes.
#include "sk/ui/account/UiLogin.h"

#include "base/os/Err.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmEmail.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/account/UiLoginPrivate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

// Child frames do the typing and this code ties them together: typing in a field raises a change
// notification, NotifyFromChild answers it with NotifyComplete, and the parent learns whether a
// login could start. CLoginCtl keeps no fields of its own, so its helpers look the children up by
// code on each call. The account edit does keep state, namely the chosen login territory and the
// suffix it shows. Credentials leave through LOGIN_MSG_GET_CREDENTIALS, for which GetCredentials
// asks the account edit for the name with its suffix and reads the other two fields directly.
enum : uint32_t {
    CHILD_TXT_ACCOUNT    = 0,
    CHILD_EDIT_ACCOUNT   = 1,
    CHILD_BTN_REMEMBER   = 2,
    CHILD_TXT_PASSWORD   = 3,
    CHILD_EDIT_PASSWORD  = 4,
    CHILD_TXT_SEC_TITLE  = 5,
    CHILD_TXT_SEC_DESC   = 6,
    CHILD_EDIT_SECURITY  = 7,
};
// The control sends these to its account edit, and CAccountEdit::ClassMsg answers them. They share
// that switch with CTLEDIT_MSG_SET_TEXT, so the numbers must stay distinct from the engine edit's
// messages.
enum : uint32_t {
    ACCOUNT_MSG_GET_NAME      = 82,  // param: LoginNameBuffer
    ACCOUNT_MSG_SET_TERRITORY = 83,  // param: login territory
};
constexpr uint32_t SUFFIX_CHILD       = 0;
// Matches no suffix territory (1, 3, 4, 5, 6), so the comparison in UpdateSuffix fails for a new
// child and its text gets set.
constexpr uint32_t SUFFIX_NONE_YET    = 7;
constexpr uint32_t SUFFIX_COLOR       = 0x60FFFFFF;
constexpr uint32_t SUFFIX_TEXT        = 8;
constexpr uint32_t SECURITY_URL       = 15;
constexpr uint32_t LINK_NOTIFY        = 7;
// UiLoginDlg.cpp defines the same number: the checkbox here writes the flag and the dialog there
// reads it, so the two must change together.
constexpr uint32_t PREF_FLAG_EMAIL_ADDRESS = 45;
constexpr float    SUFFIX_GAP         = 4.0f;

// chars counts the whole buffer, terminator included.
struct LoginNameBuffer {
    uint32_t chars;
    wchar_t* buffer;
};

// --- Account edit ----------------------------------------------------------------------

bool HasAtSign(uint32_t edit) {
    // One more than the field's limit of 64 characters, so a full field still fits with its
    // terminator.
    wchar_t text[LOGIN_NAME_CHARS + 1];
    CtlEditGetText(edit, LOGIN_NAME_CHARS + 1, text);
    // A typed @ means the user gives a whole address; UpdateSuffix then drops the suffix.
    return wcschr(text, L'@') != nullptr;
}

// Measures the typed text in the edit's own frame and puts the suffix child right behind it. It
// must run again whenever the text, the suffix or the size of the edit changes.
void PlaceSuffix(uint32_t edit) {
    uint32_t suffix = FrameGetChild(edit, SUFFIX_CHILD);
    if (!suffix)
        return;
    wchar_t text[LOGIN_NAME_CHARS + 1];
    CtlEditGetText(edit, LOGIN_NAME_CHARS + 1, text);
    FrameRect content = FrameGetContentRect(edit);
    FrameRect room    = {0, 0, 100000.0f, content.top - content.bottom};
    // Empty text counts as width 0, which puts the suffix at 4. With typed text 50 wide and a
    // suffix 90 wide, the child spans 54 to 144.
    FrameSize typed   = text[0] ? FrameMeasureText(edit, text, -1, room, 0, -1, 0) : FrameSize{0, 0};
    FrameSize size    = FrameMeasureSize(suffix, {100000.0f, room.top});
    FramePosition position = {FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, typed.width + SUFFIX_GAP, 0,
                              typed.width + SUFFIX_GAP + size.width, room.top};
    FrameSetPosition(suffix, &position);
}

// One mark per character: 1 where an e-mail address cannot hold it.
void MarkCharacters(uint32_t edit) {
    wchar_t  text[LOGIN_NAME_CHARS + 1];
    CtlEditGetText(edit, LOGIN_NAME_CHARS + 1, text);
    uint32_t marks[LOGIN_NAME_CHARS];
    uint32_t count = 0;
    // Stops at 64 marks, the size of the array; only the first count entries are filled and handed
    // on.
    for (const wchar_t* readPtr = text; *readPtr && count < LOGIN_NAME_CHARS; ++readPtr) {
        // Capital letters A to Z are folded first, so a capital gets the same mark as its small
        // letter.
        wchar_t ch = *readPtr >= L'A' && *readPtr <= L'Z' ? (wchar_t)(*readPtr - L'A' + L'a') : *readPtr;
        marks[count++] = ValidateEmailChar(ch, VALIDATE_EMAIL_BACKSLASH) ? 0 : 1;
    }
    CtlEditSetHighlights(edit, count, marks);
}

// The account field: an engine edit without white space whose typed name a
// regional suffix follows, drawn just after the text.
class CAccountEdit : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlEditProc; }
    // Adds its bit to the styles already there, so those given at creation stay in force.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= CTLEDIT_STYLE_NO_WHITESPACE; }

    void OnCreate(void*) override {
        CtlEditSetMaxChars(m_frameId, LOGIN_NAME_CHARS);
        // The suffix can depend on the text language, so the edit asks to hear of language
        // changes; OnLanguageChanged then works the suffix out again.
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        // LOGIN_TERRITORIES stands for "not chosen", so the language and then the client territory
        // decide the first suffix.
        UpdateSuffix(LOGIN_TERRITORIES, false);
    }
    void OnLanguageChanged(void*) override { UpdateSuffix(m_territory, false); }
    void OnNotifySelf(const FrameNotifyMsg* n, uint32_t*) override {
        if (n && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            MarkCharacters(m_frameId);
            UpdateSuffix(m_territory, false);
        }
    }
    // The base handles the new size first, because PlaceSuffix reads the edit's content rectangle.
    void OnSize(void*) override {
        PassOn();
        PlaceSuffix(m_frameId);
        Answer(0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CAccountEdit* edit = static_cast<CAccountEdit*>(ctl);
        switch (hdr->msgId) {
        case CTLEDIT_MSG_SET_TEXT:
            // The edit must hold the new text before UpdateSuffix looks for an @ in it. Setting a
            // full address this way removes the suffix.
            FrameDefProc(hdr, param, result);
            edit->UpdateSuffix(edit->m_territory, false);
            break;
        case ACCOUNT_MSG_GET_NAME:
            if (const LoginNameBuffer* name = (const LoginNameBuffer*)param)
                edit->CopyNameWithSuffix(name->chars, name->buffer);
            break;
        case ACCOUNT_MSG_SET_TERRITORY: {
            // The parameter is the number itself, not a pointer. Only 0 to 2 may be sent; the
            // value 3 exists just as the initial state of the field.
            uint32_t territory = (uint32_t)(uintptr_t)param;
            ASSERT(territory < LOGIN_TERRITORIES);
            edit->m_territory = territory;
            // Forced, so the text is written again even if the suffix territory stays the same.
            edit->UpdateSuffix(territory, true);
            break;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }

private:
    uint32_t m_territory       = LOGIN_TERRITORIES;  // not chosen
    // Holds true only while the suffix child exists. It keeps its old value when the child is
    // destroyed, so the child has to be checked before this is used.
    uint32_t m_suffixTerritory = SUFFIX_NONE_YET;    // what the suffix child shows

    // Brings the suffix child in line with the typed text and the territory: removes it, creates
    // it or changes its text, then places it. Callers pass the territory in, as OnCreate and the
    // territory message do, but the shown suffix is tracked in m_suffixTerritory.
    void UpdateSuffix(uint32_t loginTerritory, bool forced) {
        uint32_t suffix    = FrameGetChild(m_frameId, SUFFIX_CHILD);
        // An @ in the field overrides everything with 0, no suffix. Otherwise login territory 1,
        // for example, gives 5.
        uint32_t territory = HasAtSign(m_frameId) ? 0
                                                  : LoginSuffixTerritory(loginTerritory, TextGetLanguage(),
                                                                         UiLoginClientTerritory());
        if (!territory) {
            if (suffix)
                LoginDestroy(suffix);
            return;
        }
        if (!suffix) {
            suffix = FrameCreate(m_frameId, 0x20100, SUFFIX_CHILD, CtlTextProc, nullptr, nullptr);
            // Without the child there is nothing to place, and CopyNameWithSuffix then returns the
            // typed text alone.
            if (!FrameIsValid(suffix))
                return;
            CtlTextSetColor(suffix, SUFFIX_COLOR);
            // A new child has no text yet. If the user types an @ and deletes it again, the
            // territory is the same as before, say 5; without this reset the comparison below
            // would match and the new child would stay blank.
            m_suffixTerritory = SUFFIX_NONE_YET;
        }
        if (m_suffixTerritory != territory || forced) {
            // LoginSuffixTerritory gives 0 or one of the values LoginSuffixText knows, and 0 has
            // returned above. A territory added to one of the two functions must be added to the
            // other.
            const wchar_t* text = LoginSuffixText(territory);
            if (!text)
                ASSERT_NO_CASE(territory);
            CtlTextSetCodedText(suffix, TextEncode(SUFFIX_TEXT, {TextParam(TEXT_PARAM_STR1, text)}));
            m_suffixTerritory = territory;
        }
        // Done even when the suffix is unchanged, since each typed character moves the end of the
        // text.
        PlaceSuffix(m_frameId);
    }

    // The typed text and the suffix, within chars (terminator included).
    void CopyNameWithSuffix(uint32_t chars, wchar_t* buffer) {
        if (!chars || !buffer)
            return;
        CtlEditGetText(m_frameId, chars, buffer);
        // The child's presence decides, so the name handed out matches what the field shows.
        if (!FrameGetChild(m_frameId, SUFFIX_CHILD))
            return;
        const wchar_t* text = LoginSuffixText(m_suffixTerritory);
        if (!text)
            return;
        size_t used = wcslen(buffer);
        // Keeps one place for the terminator and cuts a suffix that does not fit. With chars 64
        // and 60 characters typed, three suffix characters are added and the terminator lands at
        // index 63.
        for (; *text && used + 1 < chars; ++text)
            buffer[used++] = *text;
        buffer[used] = 0;
    }
};

uint32_t AccountEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAccountEdit>(hdr, param, result);
}

// --- The control -----------------------------------------------------------------------

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

void ReadName(uint32_t frame, wchar_t* buffer, uint32_t chars) {
    // Leaves an empty string when the account edit does not exist. The buffer must therefore hold
    // at least one character.
    buffer[0]            = 0;
    LoginNameBuffer name = {chars, buffer};
    if (uint32_t edit = Child(frame, CHILD_EDIT_ACCOUNT))
        LoginSend(edit, ACCOUNT_MSG_GET_NAME, &name, nullptr);
}

uint32_t IsComplete(uint32_t frame) {
    wchar_t name[LOGIN_NAME_CHARS];
    ReadName(frame, name, LOGIN_NAME_CHARS);
    uint32_t account  = Child(frame, CHILD_EDIT_ACCOUNT);
    uint32_t password = Child(frame, CHILD_EDIT_PASSWORD);
    // Tests the typed length and not the name read above: with a suffix shown, that name is not
    // empty even when the field is.
    if (!account || !CtlEditGetTextLength(account))
        return 0;
    // A name with a backslash counts as complete without a password. The security name plays no
    // part.
    return (password && CtlEditGetTextLength(password)) || wcschr(name, L'\\') ? 1 : 0;
}

void NotifyComplete(uint32_t frame) { FrameNotifyParent(frame, LOGIN_NOTIFY_COMPLETE, IsComplete(frame), 0); }

uint32_t IsUsable(uint32_t edit) { return edit && FrameIsEnabled(edit); }

// Takes the account only if it is both enabled and empty. In the other cases the password gets the
// focus even when it is filled, and the security field is not considered.
void FocusFirstEmpty(uint32_t frame) {
    uint32_t account = Child(frame, CHILD_EDIT_ACCOUNT);
    if (IsUsable(account) && !CtlEditGetTextLength(account))
        LoginFocus(account);
    else if (uint32_t password = Child(frame, CHILD_EDIT_PASSWORD))
        LoginFocus(password);
}

// Reports the completeness afterwards so the parent's login button can follow. An emptied password
// makes the form incomplete unless the name holds a backslash.
void ClearPassword(uint32_t frame) {
    if (uint32_t password = Child(frame, CHILD_EDIT_PASSWORD))
        CtlEditSetText(password, L"");
    NotifyComplete(frame);
}

void GetCredentials(uint32_t frame, LoginCredentials* out) {
    if (!out)
        return;
    // A field whose edit is missing comes out as an empty string.
    memset(out, 0, sizeof(*out));
    ReadName(frame, out->accountName, LOGIN_NAME_CHARS);
    // Reads 100 characters and a terminator, although the field accepts up to 404 and the block
    // holds 202. Anything typed beyond the first 100 is not sent.
    if (uint32_t password = Child(frame, CHILD_EDIT_PASSWORD))
        CtlEditGetText(password, LOGIN_PASSWORD_USED + 1, out->password);
    if (uint32_t security = Child(frame, CHILD_EDIT_SECURITY))
        CtlEditGetText(security, LOGIN_SECURITY_CHARS, out->securityName);
}

uint32_t CreateText(uint32_t frame, uint32_t code, uint32_t text, const wchar_t* name) {
    uint32_t child = FrameCreate(frame, 0x20000, code, CtlTextProc, TextEncodeId(text), name);
    if (FrameIsValid(child))
        LoginSetTextStyle(child, 8);
    return child;
}

// A game edit box: the engine edit (or a procedure based on it) with the
// game's edit box added.
uint32_t CreateEdit(uint32_t frame, uint32_t code, FrameProc proc, uint32_t styles, uint32_t maxChars,
                    const wchar_t* name) {
    uint32_t edit = FrameCreate(frame, styles, code, proc, nullptr, name);
    // Turns a failed creation into 0, which the callers can test before they use the frame.
    if (!FrameIsValid(edit))
        return 0;
    // Added on top of whichever procedure the edit was created with, so the account edit keeps its
    // own behaviour under the game's edit box.
    FrameSubclass(edit, UiCtlEditBoxProc, 0);
    CtlEditSetMaxChars(edit, maxChars);
    return edit;
}

// Builds the children, fills in the given texts, applies the fixed styles and then sets the focus.
// The texts and styles need the edits to exist, and the focus depends on whether an e-mail was
// given.
void Create(uint32_t frame, uint32_t styles, const LoginCtlInit* init) {
    FrameSetMouseFlags(frame, 0, (uint32_t)-1);
    ASSERT(init);
    CreateText(frame, CHILD_TXT_ACCOUNT, 171, L"TxtAccount");
    uint32_t account = CreateEdit(frame, CHILD_EDIT_ACCOUNT, AccountEditProc, 0, LOGIN_NAME_CHARS, L"EditAccount");
    if (!(styles & LOGIN_CTL_NO_REMEMBER)) {
        uint32_t remember = FrameCreate(frame, CTLBTN_STYLE_CHECKBOX, CHILD_BTN_REMEMBER, UiCtlBtnProc,
                                        TextEncodeId(89051), L"BtnRemember");
        // The box starts out showing the stored flag; NotifyFromChild writes it back when the user
        // changes it.
        if (FrameIsValid(remember) && PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS))
            LoginSend(remember, CTLBTN_MSG_SET_CHECKED, (void*)(uintptr_t)1, nullptr);
    }
    CreateText(frame, CHILD_TXT_PASSWORD, 172, L"TxtPassword");
    CreateEdit(frame, CHILD_EDIT_PASSWORD, CtlEditProc, CTLEDIT_STYLE_PASSWORD, LOGIN_PASSWORD_FIELD, L"EditPassword");
    CreateText(frame, CHILD_TXT_SEC_TITLE, 89049, L"TxtSecurityTitle");
    uint32_t desc = FrameCreate(frame, 0, CHILD_TXT_SEC_DESC, CtlTextMlProc, TextEncodeId(89050), L"TxtSecurityDesc");
    if (FrameIsValid(desc))
        LoginSetTextStyle(desc, 0);
    uint32_t security = CreateEdit(frame, CHILD_EDIT_SECURITY, CtlEditProc, 0x92e000, LOGIN_SECURITY_CHARS,
                                   L"EditSecurity");
    bool hasEmail = init && init->email && init->email[0];
    if (hasEmail && FrameIsValid(account))
        CtlEditSetText(account, init->email);
    if (init && init->securityName && init->securityName[0] && FrameIsValid(security))
        CtlEditSetText(security, init->securityName);
    if (styles & LOGIN_CTL_ACCOUNT_FIXED)
        LoginEnable(account, 0);
    if (styles & LOGIN_CTL_SECURITY_FIXED)
        LoginEnable(security, 0);
    // With an e-mail filled in, the password is the next thing to type; without one the user
    // starts at the account.
    LoginFocus(Child(frame, hasEmail ? CHILD_EDIT_PASSWORD : CHILD_EDIT_ACCOUNT));
    // Comes after the creation of the children it applies to.
    FrameApplyForm(frame, L"ActCtlLogin");
}

// Enabling the control must not open a fixed field: with LOGIN_CTL_ACCOUNT_FIXED the account stays
// disabled for either value of enabled.
void EnableFields(uint32_t frame, uint32_t styles, uint32_t enabled) {
    LoginEnable(Child(frame, CHILD_EDIT_ACCOUNT), enabled && !(styles & LOGIN_CTL_ACCOUNT_FIXED));
    LoginEnable(Child(frame, CHILD_EDIT_PASSWORD), enabled);
    LoginEnable(Child(frame, CHILD_EDIT_SECURITY), enabled && !(styles & LOGIN_CTL_SECURITY_FIXED));
    // On disabling, the key focus is given up only if it lies inside this control, so a focus
    // elsewhere is left alone.
    if (enabled)
        FocusFirstEmpty(frame);
    else if (FrameIsAncestor(frame, FrameGetKeyFocus()))
        FrameSetKeyFocus(0);
}

// Field finished: where the key focus goes next.
void OnFieldFinished(uint32_t frame, uint32_t code) {
    uint32_t account  = Child(frame, CHILD_EDIT_ACCOUNT);
    uint32_t password = Child(frame, CHILD_EDIT_PASSWORD);
    uint32_t security = Child(frame, CHILD_EDIT_SECURITY);
    if (code == CHILD_EDIT_PASSWORD) {
        if (IsUsable(security))
            LoginFocus(security);
        else if (IsUsable(account))
            LoginFocus(account);
    } else if (code == CHILD_EDIT_SECURITY) {
        LoginFocus(IsUsable(account) ? account : password);
    } else {
        LoginFocus(password);
    }
}

void NotifyFromChild(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_EDIT_ACCOUNT:
    case CHILD_EDIT_PASSWORD:
    case CHILD_EDIT_SECURITY:
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            NotifyComplete(frame);
        else if (n->notifyId == CTLEDIT_NOTIFY_TAB)
            OnFieldFinished(frame, n->childCode);
        break;
    case CHILD_BTN_REMEMBER:
        // Stored at once on a click, whether or not a login follows.
        if (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)
            PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, n->notifyId == CTLBTN_NOTIFY_CHECKED ? 1 : 0);
        break;
    case CHILD_TXT_SEC_DESC:
        if (n->notifyId == LINK_NOTIFY && n->param == 1)
            UiLaunchUrlById(SECURITY_URL);
        break;
    default:
        break;
    }
}

}  // namespace

const wchar_t* LoginSuffixText(uint32_t suffixTerritory) {
    switch (suffixTerritory) {
    case 1: return L"@kr.corvane.net";
    case 3: return L"@tw.corvane.net";
    case 4: return L"@jp.corvane.net";
    case 5: return L"@cn.corvane.net";
    case 6: return L"@cn2.corvane.net";
    default: return nullptr;
    }
}

// The chosen login territory wins, then the language, then the client territory. Language 1 gives
// 1 even for client territory 3. A client territory of 5 or 6 alone gives 0, since those suffixes
// come only from a chosen login territory.
uint32_t LoginSuffixTerritory(uint32_t loginTerritory, uint32_t language, int32_t clientTerritory) {
    if (loginTerritory == 2)
        return 6;
    if (loginTerritory == 1)
        return 5;
    switch (language) {
    case 1: return 1;
    case 6: return 3;
    case 8: return 4;
    default: break;
    }
    return clientTerritory == 1 || clientTerritory == 3 || clientTerritory == 4 ? (uint32_t)clientTerritory : 0;
}

namespace {

// The login control; its fields and their rules are the functions above.
class CLoginCtl : public CUiCtl {
public:
    void OnCreate(void* record) override {
        ASSERT(CreateParam(record));
        Create(m_frameId, Msg().styles, (const LoginCtlInit*)CreateParam(record));
    }
    void OnEnable(void* record) override {
        PassOn();
        // The record is the enabled value itself, not a pointer.
        EnableFields(m_frameId, Msg().styles, (uint32_t)(uintptr_t)record);
        Answer(0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            NotifyFromChild(m_frameId, n);
    }

    // The control's own messages; every other message from FRAME_MSG_EX up
    // stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frame = ctl->m_frameId;
        *answer              = 1;
        switch (hdr->msgId) {
        case LOGIN_MSG_GET_CREDENTIALS: GetCredentials(frame, (LoginCredentials*)param); return true;
        case LOGIN_MSG_RESET: {
            ClearPassword(frame);
            uint32_t account = Child(frame, CHILD_EDIT_ACCOUNT);
            if (account) {
                CtlEditSetText(account, L"");
                LoginFocus(account);
            }
            // ClearPassword has already reported, but while the name was still there, and a name
            // with a backslash counts as complete by itself. This second report covers both
            // emptied fields.
            NotifyComplete(frame);
            return true;
        }
        case LOGIN_MSG_CLEAR_PASSWORD: ClearPassword(frame); return true;
        case LOGIN_MSG_IS_COMPLETE:
            // The completeness goes out through result; the answer of 1 only says the message was
            // handled.
            if (result)
                *(uint32_t*)result = IsComplete(frame);
            return true;
        case LOGIN_MSG_FOCUS_ACCOUNT: LoginFocus(Child(frame, CHILD_EDIT_ACCOUNT)); return true;
        case LOGIN_MSG_FOCUS_FIRST_EMPTY: FocusFirstEmpty(frame); return true;
        case LOGIN_MSG_SET_TERRITORY:
            // Passed on unchecked; the account edit asserts the range 0 to 2.
            if (uint32_t account = Child(frame, CHILD_EDIT_ACCOUNT))
                LoginSend(account, ACCOUNT_MSG_SET_TERRITORY, param, nullptr);
            return true;
        default: *answer = 0; return hdr->msgId >= FRAME_MSG_EX;
        }
    }
};

}  // namespace

uint32_t ActCtlLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CLoginCtl>(hdr, param, result);
}
