// The login dialog: checks the account name, starts the portal login, waits
// for its result and turns it into a notification of the login frame or an
// error box. Every failure, a hide and a loss of the key focus clear the
// typed password; the copies the dialog makes of it are wiped once handed on.
#include "sk/ui/account/UiLogin.h"

#include "base/os/Err.h"
#include "base/os/win32/install/Install.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsUserData.h"
#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "net/diaglib/Diag.h"
#include "net/gamelib/GmEmail.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/friend/Friend.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPortalApi.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiPalette.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/account/UiLoginPrivate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlWebLink.h"

#include <cstring>

namespace {

// Two dialogs here log the player in through GcApiPortalLogin, and both get their fields from the
// login control by way of CLoginPageHost. A login runs in two halves: the first reads the
// credentials, disables the dialog, creates the wait child and registers for posted messages, and
// the second starts when GCAPI_EVENT_LOGIN arrives. That result removes the wait child and ends
// the registration, then becomes a notification to the parent or an error box. In the login dialog
// the wait child also marks a login under way, and LoginDlg keeps what must outlast the result
// message. The re-authentication dialog follows the same path through its own Auth functions and
// keeps no state.
enum : uint32_t {
    CHILD_LOGIN         = 1,
    CHILD_BTN_LOGIN     = 2,
    CHILD_BTN_CREATE    = 3,
    CHILD_DRP_TERRITORY = 4,
    CHILD_TXT_TERRITORY = 5,
    CHILD_BTN_FORGOT    = 6,
    CHILD_URL_SUPPORT   = 8,
    CHILD_BTN_NETDIAG   = 9,
    CHILD_BOX_247       = 10,
    CHILD_WAIT          = 11,
    CHILD_BOX           = 12,
};
// Must equal the number in UiLoginCtl.cpp, where the checkbox sets this flag.
constexpr uint32_t PREF_FLAG_EMAIL_ADDRESS = 45;
constexpr uint32_t LANGUAGE_CHS            = 7;
constexpr uint32_t TERRITORY_CHS           = 5;
constexpr uint32_t TERRITORY_CHN           = 6;
constexpr uint32_t TERRITORY_OTHER         = 7;
constexpr uint32_t ERROR_CANCELLED         = 1;
constexpr uint32_t ERROR_SERVER            = 8;
// This code is replaced by 247 before the error box is made, and the box gets a child code of its
// own.
constexpr uint32_t ERROR_SHOWN_AS_247      = 3039;
constexpr uint32_t TEXT_COLOR              = UI_COLOR_TEXT_HIGHLIGHT;
constexpr uint32_t TEXT_HOVER_COLOR        = 0xFFFFF5DF;
constexpr uint32_t TEXT_SUPPORT_LINK       = 82771;

// Links one list entry's text to two numberings: loginTerritory is what the login control takes,
// territory is what the client territory is compared with.
struct TerritoryItem {
    uint32_t text, loginTerritory, territory;
};
// The order matters: Create adds the entries in this order and SelectTerritory selects by index.
// Client territory 6 finds index 2, whose login territory 2 gives the suffix of territory 6.
const TerritoryItem TERRITORY_ITEMS[] = {{47369, 0, TERRITORY_OTHER}, {47368, 1, TERRITORY_CHS}, {47759, 2, TERRITORY_CHN}};

struct LoginDlg {
    // Arrives in a posted message separate from the login result and is kept here until a
    // successful result hands both on.
    uint32_t         mailStatus = 0;
    // Kept in the dialog because the parent is given a pointer to it; OnDestroy wipes it.
    GcApiLoginResult reply      = {};  // the successful login's, handed to the login frame
};

uint32_t Control(uint32_t frame) { return FrameGetChild(frame, CHILD_LOGIN); }

// The answer is what the control writes through result. It stays 0 if there is no control or the
// message writes nothing, so a missing control counts as incomplete.
uint32_t SendControl(uint32_t frame, uint32_t msgId, void* param = nullptr) {
    uint32_t answer = 0;
    if (uint32_t control = Control(frame))
        LoginSend(control, msgId, param, &answer);
    return answer;
}

// --- The "Login" page host: one page, the login control ---------------------------------

class CLoginPageHost : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const LoginCtlInit* init = (const LoginCtlInit*)CreateParam(record);
        // The mask 0x7000 covers the three LOGIN_CTL styles (0x1000, 0x2000, 0x4000). They reach
        // the page, while the other creation styles stay with the host.
        FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT | (Msg().styles & 0x7000), 0, ActCtlLoginProc, init, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Passes the page's own notifications up unchanged, so the dialog receives them under the
        // host's child code. Those below FRAME_NOTIFY_EX stop here.
        if (n && n->childId == Page() && n->notifyId >= FRAME_NOTIFY_EX)
            FrameNotifyParent(m_frameId, n->notifyId, n->param, n->data);
    }
    // The host wants the size of its page. Without a page the message goes unanswered here.
    void OnMeasure(void* record) override {
        uint32_t page = Page();
        if (page && record) {
            FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
            if (measure->wanted)
                *measure->wanted = FrameMeasureSize(page, {measure->width, measure->height});
            Answer(1);
        }
    }

    // The login control's messages go to the page; every other message from
    // FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        *answer = 0;
        // Relies on the login control's messages running without a gap from 1070 to 1076. A new
        // one outside this range would end here with 0 and not reach the page.
        if (hdr->msgId >= LOGIN_MSG_GET_CREDENTIALS && hdr->msgId <= LOGIN_MSG_SET_TERRITORY) {
            if (uint32_t page = static_cast<CLoginPageHost*>(ctl)->Page())
                *answer = LoginSend(page, hdr->msgId, param, result);
            return true;
        }
        return hdr->msgId >= FRAME_MSG_EX;
    }

private:
    uint32_t Page() const { return FrameGetChild(m_frameId, 0); }
};

uint32_t LoginPageHostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CLoginPageHost>(hdr, param, result);
}

// --- Dialog -------------------------------------------------------------------------------

void EnableLoginButton(uint32_t frame) {
    LoginEnable(FrameGetChild(frame, CHILD_BTN_LOGIN), SendControl(frame, LOGIN_MSG_IS_COMPLETE) ? 1 : 0);
}

// Makes the form usable after a failed or cancelled login. Enabling comes first because the focus
// rule passes over a disabled account field. The password is cleared before the focus is chosen,
// and clearing it reports the completeness again, so the button ends up matching the emptied
// field.
void Reenable(uint32_t frame) {
    LoginEnable(frame, 1);
    LoginEnable(Control(frame), 1);
    EnableLoginButton(frame);
    SendControl(frame, LOGIN_MSG_CLEAR_PASSWORD);
    SendControl(frame, LOGIN_MSG_FOCUS_FIRST_EMPTY);
}

// Picks the list entry and the login territory from the language and the client territory, then
// decides whether the list is visible. It runs at creation and on each language change, and so
// replaces an earlier choice by the user.
void SelectTerritory(uint32_t frame, uint32_t language) {
    uint32_t territory = TERRITORY_CHS;
    // LANGUAGE_CHS gives TERRITORY_CHS whatever the client territory is. In another language
    // client territory 6 stays 6, while 3 becomes TERRITORY_OTHER and so login territory 0.
    if (language != LANGUAGE_CHS) {
        int32_t client = UiLoginClientTerritory();
        territory      = client == (int32_t)TERRITORY_CHS || client == (int32_t)TERRITORY_CHN ? (uint32_t)client
                                                                                              : TERRITORY_OTHER;
    }
    uint32_t drop = FrameGetChild(frame, CHILD_DRP_TERRITORY);
    uint32_t item = 0;
    bool     matched = false;
    // The territory is 5, 6 or 7 at this point and the table holds all three, so the search
    // succeeds as long as both stay in step.
    for (uint32_t i = 0; i < sizeof(TERRITORY_ITEMS) / sizeof(TERRITORY_ITEMS[0]); ++i) {
        if (TERRITORY_ITEMS[i].territory == territory) {
            item    = i;
            matched = true;
            break;
        }
    }
    if (drop)
        LoginSend(drop, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)item, nullptr);
    // Told to the control directly, so the suffix is right even if the list could not be created.
    if (matched)
        SendControl(frame, LOGIN_MSG_SET_TERRITORY, (void*)(uintptr_t)TERRITORY_ITEMS[item].loginTerritory);
    int32_t install = InstallGetTerritory();
    // Visibility goes by the installed territory, not the client territory used above. A hidden
    // list still has its entry selected and its territory sent.
    bool    shown   = install == (int32_t)TERRITORY_CHS || install == (int32_t)TERRITORY_CHN || language == LANGUAGE_CHS;
    LoginShow(drop, shown ? 1 : 0);
    LoginShow(FrameGetChild(frame, CHILD_TXT_TERRITORY), shown ? 1 : 0);
}

uint32_t CreateTextButton(uint32_t frame, uint32_t code, uint32_t text, const wchar_t* name) {
    uint32_t button = FrameCreate(frame, 0, code, CtlTextBtnProc, TextEncodeId(text), name);
    if (FrameIsValid(button)) {
        uint32_t color = TEXT_COLOR, hover = TEXT_HOVER_COLOR;
        LoginSend(button, CTL_TEXTBTN_MSG_SET_COLOR, &color, nullptr);
        LoginSend(button, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, &hover, nullptr);
    }
    return button;
}

void Create(uint32_t frame) {
    const wchar_t* email    = nullptr;
    const wchar_t* security = nullptr;
    // The stored names are used only while the user wants them remembered; otherwise both fields
    // start empty unless a parameter fills them.
    if (PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS)) {
        email    = PrefGetString(PREF_STRING_EMAIL);
        security = PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME);
    }
    // The parameters win over the stored names, each for its own field: an e-mail parameter alone
    // leaves the stored security name in place.
    const wchar_t* switchEmail = ParamGetString(PARAM_EMAIL);
    if (switchEmail && switchEmail[0])
        email = switchEmail;
    const wchar_t* switchChar = ParamGetString(PARAM_CHARACTER);
    if (switchChar && switchChar[0])
        security = switchChar;
    // Holds only pointers and lives on the stack, so the page has to read the texts while it is
    // being created.
    LoginCtlInit init = {email, security};

    uint32_t host = FrameCreate(frame, 0, CHILD_LOGIN, LoginPageHostProc, &init, L"Login");
    LoginSetLayer(host, -1);
    uint32_t button = FrameCreate(frame, 0x224002, CHILD_BTN_LOGIN, UiCtlBtnProc, TextEncodeId(173), L"BtnLogin");
    LoginSetTextStyle(button, 1);
    uint32_t text = FrameCreate(frame, 0, CHILD_TXT_TERRITORY, CtlTextProc, TextEncodeId(47364), L"TxtTerritory");
    LoginSetLayer(text, 1);
    uint32_t drop = FrameCreate(frame, 0, CHILD_DRP_TERRITORY, UiCtlDropListProc, nullptr, L"DrpTerritory");
    if (FrameIsValid(drop)) {
        LoginSetLayer(drop, 1);
        CtlDropListSetListHeight(drop, 100.0f);
        // The login territory is stored as the entry's data, and NotifyFromChild reads it back
        // when the user selects an entry.
        for (const TerritoryItem& item : TERRITORY_ITEMS)
            CtlDropListAddItem(drop, TextEncodeId(item.text), item.loginTerritory);
    }
    // Looks up the control, the list and its label by child code, so it has to follow their
    // creation.
    SelectTerritory(frame, TextGetLanguage());
    CreateTextButton(frame, CHILD_BTN_CREATE, 174, L"BtnCreate");
    CreateTextButton(frame, CHILD_BTN_FORGOT, 177, L"BtnForgot");
    CreateTextButton(frame, CHILD_BTN_NETDIAG, 82770, L"BtnNetDiag");
    uint32_t url = FrameCreate(frame, 0, CHILD_URL_SUPPORT, UiCtlWebLinkProc, nullptr, L"UrlSupport");
    if (FrameIsValid(url)) {
        LoginSend(url, UICTLWEBLINK_MSG_SET_URL, (void*)(uintptr_t)13, nullptr);
        // The link's own label: the control's default, text 3, is the empty "none" text.
        LoginSend(url, UICTLWEBLINK_MSG_SET_TEXT, (void*)TextEncodeId(TEXT_SUPPORT_LINK), nullptr);
    }
    FrameApplyForm(frame, L"ActDlgLogin");
    // Needed for OnLanguageChanged, which selects the territory again.
    FrameRegisterMsg(frame, FRAME_MSG_LANGUAGE);
}

// Checks the name and starts the login; the password buffer is wiped either way.
void StartLogin(uint32_t frame, const wchar_t* accountName, wchar_t* password, const wchar_t* securityName) {
    // Disabled before anything else, so a second click cannot start another login. Reenable undoes
    // it once the attempt has failed and any message box is closed.
    LoginEnable(frame, 0);
    LoginEnable(Control(frame), 0);
    wchar_t  cleaned[LOGIN_NAME_CHARS];
    // The cleaned copy only goes into the error text below; the login itself sends accountName. A
    // backslash is allowed here, as it is in the control's marks and completeness rule.
    uint32_t check = ValidateEmail(cleaned, accountName, LOGIN_NAME_CHARS,
                                   VALIDATE_EMAIL_SHORT_PATTERN | VALIDATE_EMAIL_BACKSLASH);
    if (check != VALIDATE_EMAIL_OK) {
        // The wipe covers LOGIN_PASSWORD_CHARS characters, so the caller must pass a buffer of
        // that full size.
        MemWipe(password, LOGIN_PASSWORD_CHARS * sizeof(wchar_t));
        uint32_t box = UiMsgBoxCreate(frame, CHILD_BOX, TextEncode(1276, {TextParam(TEXT_PARAM_STR1, cleaned)}),
                                      false, true);
        if (FrameIsValid(box))
            FrameSetSize(box, {500.0f, 500.0f});
        // No wait child and no request exist on this path. The dialog stays disabled until the box
        // is closed, and NotifyFromChild then calls Reenable.
        return;
    }
    // From here until the result this child marks a running login, and OnFocusOrShow leaves the
    // form alone while it exists.
    FrameCreate(frame, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    // Registered before the request goes out, so the dialog is already listening when the answer
    // is posted.
    FrameRegisterMsg(frame, FRAME_MSG_POSTED);
    // Drops the friend data of the last login before a new one starts.
    FriendCliReset();
    // The party's and the guild's names belong to the last login as well.
    PartyCliReset();
    GuildCliReset();
    const wchar_t* character = ParamGetString(PARAM_CHARACTER);
    // An empty character parameter is passed as null, the same as a missing one.
    GcApiPortalLogin(accountName, password, character && character[0] ? character : nullptr, securityName);
    MemWipe(password, LOGIN_PASSWORD_CHARS * sizeof(wchar_t));
}

// Reads the control's fields; with a given password that one replaces the typed one.
void StartLoginFromFields(uint32_t frame, const wchar_t* givenPassword) {
    LoginCredentials credentials;
    SendControl(frame, LOGIN_MSG_GET_CREDENTIALS, &credentials);
    if (givenPassword) {
        // Wipes the whole field first, so no tail of a longer typed password remains behind a
        // shorter given one. The copy below then takes up to 201 characters and leaves the last
        // place zero.
        MemWipe(credentials.password, sizeof(credentials.password));
        wcsncpy(credentials.password, givenPassword, LOGIN_PASSWORD_CHARS - 1);
    }
    StartLogin(frame, credentials.accountName, credentials.password, credentials.securityName);
    // StartLogin wipes only the password; this also removes the names from the stack.
    MemWipe(&credentials, sizeof(credentials));
}

UiErrorRecord ErrorRecordOf(const GcApiLoginResult& r) {
    UiErrorRecord record = {};
    record.code          = r.error;
    record.text          = r.accountName;
    memcpy(record.address.bytes, &r.address, sizeof(record.address.bytes));
    record.territory = r.region;
    memcpy(record.detail, r.portal, sizeof(record.detail));
    // Keeps the low 16 bits of the fourth portal value.
    record.detailLast = (int16_t)r.portal[3];
    return record;
}

// Ends the login that StartLogin began. The wait child and the registration go first for every
// outcome; after that the error code decides between the notification, an error box and simply
// enabling the form again.
void OnLoginResult(uint32_t frame, LoginDlg* dlg, const FramePostedMsg* posted) {
    GcApiLoginResult r = {};
    // Copies no more than the message holds and no more than r can take. Fields missing from a
    // short message stay zero.
    memcpy(&r, posted->data, posted->bytes < sizeof(r) ? posted->bytes : sizeof(r));
    // The texts come from the message, so their last characters are set to zero before anything
    // reads them as strings.
    r.accountName[LOGIN_NAME_CHARS - 1] = 0;
    r.characterName[19] = r.secondName[19] = 0;
    LoginDestroy(FrameGetChild(frame, CHILD_WAIT));
    FrameUnregisterMsg(frame, FRAME_MSG_POSTED);
    if (r.error) {
        LogMsg(0, "OnAccountLogin err=%u", (unsigned)r.error);
        SendControl(frame, LOGIN_MSG_CLEAR_PASSWORD);
    }
    switch (r.error) {
    case 0: {
        bool remember = PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0;
        // With the flag off, empty strings are stored, which also removes a name remembered
        // earlier.
        PrefSetString(PREF_STRING_EMAIL, remember ? r.accountName : L"");
        PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, remember ? r.secondName : L"");
        MissionCliResetAccessCache();
        SendControl(frame, LOGIN_MSG_CLEAR_PASSWORD);  // the login is made: nothing needs it any more
        // Copied into the dialog so that the reply remains after this function returns. The done
        // block below stays on the stack, so the parent must read it during the notification.
        dlg->reply        = r;
        ActLoginDone done = {&dlg->reply, dlg->mailStatus};
        FrameNotifyParent(frame, LOGIN_DLG_NOTIFY_LOGGED_IN, (uintptr_t)&done, 0);
        return;
    }
    case ERROR_CANCELLED:
        // A cancelled login shows no box, so the form is enabled right here.
        Reenable(frame);
        return;
    case ERROR_SHOWN_AS_247: {
        UiErrorRecord record = ErrorRecordOf(r);
        record.code          = 247;
        UiErrorBoxCreate(frame, CHILD_BOX_247, GCAPI_EVENT_LOGIN, record);
        // NotifyFromChild does nothing when the 247 box closes, unlike with CHILD_BOX, so the form
        // is enabled now, with the box still open.
        Reenable(frame);
        return;
    }
    case ERROR_SERVER:
        // Logs out first, then joins the other errors at the common box below.
        GcApiLogout();
        break;
    default:
        break;
    }
    // The dialog stays disabled under this box; closing it leads to Reenable.
    UiErrorBoxCreate(frame, CHILD_BOX, GCAPI_EVENT_LOGIN, ErrorRecordOf(r));
}

void HandlePosted(uint32_t frame, LoginDlg* dlg, const FramePostedMsg* posted) {
    // Data that is announced but null is refused here, since the code below copies from it.
    if (!posted || !dlg || (posted->bytes && !posted->data))
        return;
    // The first four bytes of the message, or 0 if it is shorter. The mail status and the
    // secondary authentication use it; the login result reads the whole message.
    uint32_t word = 0;
    if (posted->bytes >= sizeof(word))
        memcpy(&word, posted->data, sizeof(word));
    switch (posted->msgId) {
    case GCAPI_EVENT_MAIL_STATUS:
        dlg->mailStatus = word;
        break;
    case GCAPI_EVENT_PORTAL_NOTIFY:
        FrameNotifyParent(frame, LOGIN_DLG_NOTIFY_SECONDARY_AUTH, word, 0);
        break;
    case GCAPI_EVENT_LOGIN:
        OnLoginResult(frame, dlg, posted);
        break;
    default:
        break;
    }
}

void RunNetDiag() {
    SndStopAll(100);
    wchar_t folder[PATH_CHARS], path[PATH_CHARS];
    OsGetUserDataPath(PATH_CHARS, folder);
    // The folder and its missing parents are created before DiagRun gets a path inside it.
    PathCreateDirectory(folder, PATH_CREATE_PARENTS);
    PathMake(path, PATH_CHARS, nullptr, folder, L"NetworkDiag.log", nullptr);
    DiagRun(path);
}

void NotifyFromChild(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_LOGIN:
        if (n->notifyId == LOGIN_NOTIFY_COMPLETE)
            LoginEnable(FrameGetChild(frame, CHILD_BTN_LOGIN), n->param ? 1 : 0);
        break;
    case CHILD_BTN_LOGIN:
        // Null means the typed password is used.
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            StartLoginFromFields(frame, nullptr);
        break;
    case CHILD_BTN_CREATE:
        if (n->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED)
            FrameNotifyParent(frame, LOGIN_DLG_NOTIFY_CREATE_ACCOUNT, 0, 0);
        break;
    case CHILD_DRP_TERRITORY:
        if (n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            uint32_t territory = CtlDropListGetItemData(n->childId, (uint32_t)n->param);
            // Only 0 to 2 may reach the account edit, which asserts that range.
            if (territory < LOGIN_TERRITORIES)
                SendControl(frame, LOGIN_MSG_SET_TERRITORY, (void*)(uintptr_t)territory);
        }
        break;
    case CHILD_BTN_FORGOT:
        if (n->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED)
            UiLaunchUrlById(11);
        break;
    case CHILD_BTN_NETDIAG:
        if (n->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED)
            RunNetDiag();
        break;
    case CHILD_WAIT:
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
            // Cancelling only sends the request. The wait child stays, disabled against a second
            // press, until the login result arrives and OnLoginResult removes it.
            GcApiCancelRequests(1);
            LoginEnable(n->childId, 0);
        }
        break;
    case CHILD_BOX:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
            LoginDestroy(n->childId);
            Reenable(frame);
        }
        break;
    default:
        break;
    }
}

// Focus (message 31) and visibility (50): on losing either the password goes.
void OnFocusOrShow(uint32_t frame, uint32_t on) {
    // While a login runs the dialog's fields are disabled and the result decides what happens to
    // them, so changes of focus or visibility are ignored.
    if (FrameGetChild(frame, CHILD_WAIT))
        return;
    if (!on) {
        SendControl(frame, LOGIN_MSG_CLEAR_PASSWORD);
        return;
    }
    // Also runs when the dialog is shown, so the user can type at once; the button is then brought
    // in line with the fields.
    SendControl(frame, LOGIN_MSG_FOCUS_FIRST_EMPTY);
    EnableLoginButton(frame);
}

// --- Re-authentication dialog -------------------------------------------------------------

enum : uint32_t {
    AUTH_TITLE      = 0,
    AUTH_LOGIN      = 1,
    AUTH_BTN_LOGIN  = 2,
    AUTH_BTN_CANCEL = 3,
    AUTH_WAIT       = 4,
    AUTH_BOX_FOCUS  = 5,  // closed: focus the first empty field
    AUTH_BOX_247    = 6,
    AUTH_BOX        = 7,  // closed: focus the account
};

void AuthCreate(uint32_t frame) {
    wchar_t account[LOGIN_NAME_CHARS] = {}, character[LOGIN_SECURITY_CHARS] = {};
    GcApiGetAccountName(account, LOGIN_NAME_CHARS);
    // The name of the character the player plays, without its tag.
    if (uint32_t player = MissionCliGetPlayerId())
        ChatCopyNameWithoutTag(character, CharCliPlayerGetCharName(player), LOGIN_SECURITY_CHARS);
    // With a player present, both names are known and fixed, which leaves only the password to
    // type. Without one the security name comes from the preferences and can be edited.
    uint32_t styles = LOGIN_CTL_ACCOUNT_FIXED | LOGIN_CTL_NO_REMEMBER | (character[0] ? (uint32_t)LOGIN_CTL_SECURITY_FIXED : 0u);
    LoginCtlInit init = {account, character[0] ? character : PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME)};
    uint32_t title = FrameCreate(frame, 0, AUTH_TITLE, CtlTextProc, TextEncodeId(343), L"TxtTitle");
    LoginSetTextStyle(title, 1);
    // The host hands these styles down to the login control, which disables the fixed fields and
    // leaves out the checkbox.
    FrameCreate(frame, styles, AUTH_LOGIN, LoginPageHostProc, &init, L"CtlLogin");
    FrameCreate(frame, 0x224002, AUTH_BTN_LOGIN, UiCtlBtnProc, TextEncodeId(344), L"BtnLogin");
    FrameCreate(frame, 0x222000, AUTH_BTN_CANCEL, UiCtlBtnProc, TextEncodeId(345), L"BtnCancel");
    FrameApplyForm(frame, L"ActDlgAuth");
}

// Unlike StartLogin this does not check the name, because the account field is fixed to the name
// GcApiGetAccountName gave. The fields are read before the dialog is disabled.
void AuthLogin(uint32_t frame) {
    LoginCredentials credentials;
    LoginSend(FrameGetChild(frame, AUTH_LOGIN), LOGIN_MSG_GET_CREDENTIALS, &credentials, nullptr);
    FrameCreate(frame, 0, AUTH_WAIT, DlgNetCancelProc, nullptr, nullptr);
    FrameRegisterMsg(frame, FRAME_MSG_POSTED);
    LoginEnable(frame, 0);
    GcApiPortalLogin(credentials.accountName, credentials.password, nullptr, credentials.securityName);
    // The block is wiped whole as soon as the login call returns.
    MemWipe(&credentials, sizeof(credentials));
}

void AuthResult(uint32_t frame, const FramePostedMsg* posted) {
    // Other posted messages, such as the mail status, are ignored here and leave the wait child in
    // place.
    if (!posted || posted->msgId != GCAPI_EVENT_LOGIN || (posted->bytes && !posted->data))
        return;
    GcApiLoginResult r = {};
    memcpy(&r, posted->data, posted->bytes < sizeof(r) ? posted->bytes : sizeof(r));
    r.accountName[LOGIN_NAME_CHARS - 1] = 0;
    LoginDestroy(FrameGetChild(frame, AUTH_WAIT));
    FrameUnregisterMsg(frame, FRAME_MSG_POSTED);
    UiErrorRecord record = ErrorRecordOf(r);
    switch (r.error) {
    case 0:
        MissionCliResetAccessCache();
        FrameNotifyParent(frame, UILOGINDLG_NOTIFY_LOGGED_IN, 0, 0);
        break;
    // No box is shown, so nothing else would enable the dialog again.
    case ERROR_CANCELLED:
        LoginEnable(frame, 1);
        break;
    case ERROR_SERVER:
        GcApiLogout();
        UiErrorBoxCreate(frame, AUTH_BOX, GCAPI_EVENT_LOGIN, record);
        break;
    case 11:
        // Uses its own child code so that AuthNotify can tell which field gets the focus once the
        // box is closed.
        UiErrorBoxCreate(frame, AUTH_BOX_FOCUS, GCAPI_EVENT_LOGIN, record);
        break;
    case ERROR_SHOWN_AS_247:
        record.code = 247;
        UiErrorBoxCreate(frame, AUTH_BOX_247, GCAPI_EVENT_LOGIN, record);
        break;
    default:
        UiErrorBoxCreate(frame, AUTH_BOX, GCAPI_EVENT_LOGIN, record);
        break;
    }
}

void AuthNotify(uint32_t frame, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case AUTH_LOGIN:
        if (n->notifyId == LOGIN_NOTIFY_COMPLETE)
            LoginEnable(FrameGetChild(frame, AUTH_BTN_LOGIN), n->param ? 1 : 0);
        break;
    case AUTH_BTN_LOGIN:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            AuthLogin(frame);
        break;
    case AUTH_BTN_CANCEL:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(frame, UILOGINDLG_NOTIFY_CANCELLED, 0, 0);
        break;
    case AUTH_WAIT:
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
            GcApiCancelRequests(1);
            LoginEnable(n->childId, 0);
        }
        break;
    case AUTH_BOX_FOCUS:
    case AUTH_BOX:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
            LoginDestroy(n->childId);
            // Enabled before the focus message, because the rule for the first empty field looks
            // at whether the account is enabled.
            LoginEnable(frame, 1);
            // AUTH_BOX sends the focus to the account. AUTH_BOX_FOCUS asks for the first empty
            // field, which is the password when the account is fixed.
            LoginSend(FrameGetChild(frame, AUTH_LOGIN),
                         n->childCode == AUTH_BOX ? LOGIN_MSG_FOCUS_ACCOUNT : LOGIN_MSG_FOCUS_FIRST_EMPTY, nullptr,
                         nullptr);
        }
        break;
    default:
        break;
    }
}

// The re-authentication dialog: a default dialog that keeps no state.
class CUiLoginDlg : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x30; }

    void OnCreate(void*) override { AuthCreate(m_frameId); }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            AuthNotify(m_frameId, n);
    }
    void OnPosted(void* record) override {
        AuthResult(m_frameId, (const FramePostedMsg*)record);
        Answer(0);
    }
    // Every message from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        return hdr->msgId >= FRAME_MSG_EX;
    }
};

class CActDlgLogin : public CUiCtl {
public:
    void OnCreate(void*) override { Create(m_frameId); }
    // The reply holds the account and character names of the login, so they do not outlive the
    // dialog.
    void OnDestroy() override { MemWipe(&m_dlg.reply, sizeof(m_dlg.reply)); }
    void OnLanguageChanged(void* record) override {
        // Without a record the current text language is used.
        SelectTerritory(m_frameId, record ? ((const FrameLanguageMsg*)record)->language : TextGetLanguage());
    }
    void OnPosted(void* record) override {
        HandlePosted(m_frameId, &m_dlg, (const FramePostedMsg*)record);
        Answer(0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            NotifyFromChild(m_frameId, n);
    }
    void OnShow(void* record) override {
        // The base handles the change of visibility before the focus is set or the password
        // cleared.
        PassOn();
        OnFocusOrShow(m_frameId, (uint32_t)(uintptr_t)record);
        Answer(0);
    }

    // The key focus as the visibility; the dialog's own messages; every other
    // message from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frame = ctl->m_frameId;
        *answer              = 1;
        switch (hdr->msgId) {
        case FRAME_MSG_KEY_FOCUS:
            // The default handling comes first, then the same rule as for visibility: losing the
            // focus clears the password unless a login is running.
            FrameDefProc(hdr, param, result);
            OnFocusOrShow(frame, (uint32_t)(uintptr_t)param);
            *answer = 0;
            return true;
        // A null parameter becomes an empty password here, because null would make
        // StartLoginFromFields use the typed one.
        case LOGIN_DLG_LOGIN_WITH: StartLoginFromFields(frame, param ? (const wchar_t*)param : L""); return true;
        case LOGIN_DLG_RESET: SendControl(frame, LOGIN_MSG_RESET); return true;
        case LOGIN_DLG_CLEAR_PASSWD: SendControl(frame, LOGIN_MSG_CLEAR_PASSWORD); return true;
        case LOGIN_DLG_CREDENTIALS: SendControl(frame, LOGIN_MSG_GET_CREDENTIALS, param); return true;
        default: *answer = 0; return hdr->msgId >= FRAME_MSG_EX;
        }
    }

private:
    LoginDlg m_dlg;
};

}  // namespace

uint32_t UiLoginDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiLoginDlg>(hdr, param, result);
}

uint32_t ActDlgLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActDlgLogin>(hdr, param, result);
}
