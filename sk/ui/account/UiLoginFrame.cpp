// The login frame: hosts the login dialog, the message of the day, the screen
// buttons and the rating notice, and runs the chain of follow-up dialogs that
// a successful login may need (e-mail validation, agreement, matrix card)
// before it tells the pre-game frame that the player is logged in.
#include "sk/ui/account/ActFrLogin.h"

#include "base/os/win32/OsLocale.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPortalApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/UiLogin.h"
#include "sk/ui/account/UiLoginPrivate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlHideUi.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

// Child codes of the login frame, used both to look a child up and to tell which child sent a
// notification. The dialogs take the codes from CHILD_DIALOGS upwards, one for each entry of the
// DLG enum, so 10 to 16 are in use. A new plain child needs a code outside that range, or its
// notifications would be handled as a dialog's.
enum : uint32_t {
    CHILD_BOTTOM_BAR     = 0,
    CHILD_HIDE_UI        = 1,
    CHILD_RATING         = 2,
    CHILD_RATING_REASON  = 3,
    CHILD_MOTD           = 4,
    CHILD_OPTIONS        = 5,
    CHILD_RESENT_BOX     = 6,
    CHILD_MATRIX_ERROR   = 7,
    CHILD_RATING_TEXT    = 9,
    CHILD_DIALOGS        = 10,
};
// Each value is an index into DIALOG_DEFS and an offset from CHILD_DIALOGS, so the order here must
// match the order of the table.
enum : uint32_t {
    DLG_EULA = 0,
    DLG_LOGIN,
    DLG_MATRIX_CARD,
    DLG_RENAME,
    DLG_VALIDATION_ERROR,
    DLG_CHOOSE_ACCOUNT,
    DLG_SECONDARY_AUTH,
    DIALOGS
};
// OpenDialog sets a title only for text ids below this value.
constexpr uint32_t TEXT_NONE            = 100298;
constexpr uint32_t PREF_FLAG_AUTO_HIDE  = 20;
constexpr uint32_t TERRITORY_KOREA      = 1;
// Marks a server territory that has not been reported yet. It differs from 0, which is accepted as
// a real answer from the server.
constexpr int32_t  TERRITORY_UNKNOWN    = -1;
constexpr uint32_t REGION_NONE          = (uint32_t)-1;
constexpr uint32_t LOGIN_REQUESTS       = 1;  // GcApiCancelRequests: the portal login
constexpr const wchar_t* FORM           = L"ActFrLogin";
// The rating pictures, the rating reasons and the three logos have no file ids
// of their own in the content yet: these ids are placeholders until the login
// screen's art is delivered.
constexpr uint32_t RATING_ART_FILE      = 143790;  // 256 x 128, three 85 x 128 rating pictures
constexpr uint32_t REASON_ART_FILE      = 143791;  // 256 x 128, the rating reasons
constexpr uint32_t REASON_BORDER_FILE   = 164437;  // 128 x 128 nine-grid
constexpr uint32_t LANGUAGE_CHT         = 6;
constexpr uint32_t LANGUAGE_CHS         = 7;
// A bit index, not a mask: paint handlers test it as 1 << LAYER_BACK, but pass it as it stands to
// the drawing calls.
constexpr uint32_t LAYER_BACK           = 0;

// The logo over the login screen, by language.
struct LogoArt {
    uint32_t file;
    float    width, height;
    float    offset;  // of its upper edge above the frame's top
};
constexpr LogoArt LOGO_CHT   = {143787, 512, 256, 0};
constexpr LogoArt LOGO_CHS   = {143788, 512, 256, 26};
// The negative offset puts the logo's upper edge 18 below the frame's top, while the one for
// LANGUAGE_CHS reaches 26 above it.
constexpr LogoArt LOGO_OTHER = {143789, 512, 128, -18};

// What OpenDialog needs to create one dialog: its frame procedure, its frame name (null for the
// secondary authentication) and the text id of its title.
struct DialogDef {
    FrameProc      proc;
    const wchar_t* name;
    uint32_t       title;
};
const DialogDef DIALOG_DEFS[] = {
    {ActDlgEulaProc, L"Eula", 292},
    {ActDlgLoginProc, L"Login", 173},
    {ActMatrixCardProc, L"MatrixCard", 58760},
    {ActCtlChangeEmailProc, L"Rename", 311},
    {ActDlgValidationErrorProc, L"ValidationError", 333},
    {ActDlgChooseAcctProc, L"ChooseAccount", 1},
    {ActDlgSecondaryAuthProc, nullptr, 1},
};
// Catches a missing or surplus row, but not two rows in the wrong order, which would open the
// wrong dialog for a code.
static_assert(sizeof(DIALOG_DEFS) / sizeof(DIALOG_DEFS[0]) == DIALOGS, "dialog table");

// State of one login frame. The record has to stay here for the whole chain, because later steps
// run from separate notifications and read its flag, value, extra and account name long after the
// login dialog reported success.
struct LoginFrameData {
    int32_t          serverTerritory = TERRITORY_UNKNOWN;
    int32_t          localeTerritory = 0;
    GcApiLoginResult record          = {};  // the successful login's reply
    uint32_t         mailStatus      = 0;
    ActLoginDone     done            = {};  // points at record: the validation dialog's parameter
    const GcApiLoginResult* recordPtr = nullptr;  // what notification 6 points to
    int32_t          ratingTerritory = 0;        // the territory the rating notice was made for
};

// The territory the server reported wins over the one from the system locale. With server -1 and
// locale 1 the result is 1; once the server reports 0, the result is 0 even though the locale
// still says 1.
int32_t EffectiveTerritory(const LoginFrameData* data) {
    return data->serverTerritory == TERRITORY_UNKNOWN ? data->localeTerritory : data->serverTerritory;
}

// Turns a DLG value into the child's frame id, for example DLG_MATRIX_CARD (2) into the child with
// code 12. A result of 0 is taken to mean that the dialog is not open.
uint32_t Dialog(uint32_t frame, uint32_t dialog) { return FrameGetChild(frame, CHILD_DIALOGS + dialog); }

void DestroyDialog(uint32_t frame, uint32_t dialog) { LoginDestroy(Dialog(frame, dialog)); }

// Opens a dialog of the table. A dialog that is open already stays as it is
// (a repeated server notification must not open a second one).
uint32_t OpenDialog(uint32_t frame, uint32_t dialog, const void* createParam) {
    ASSERT(dialog < DIALOGS);
    if (uint32_t open = Dialog(frame, dialog)) {
        LogMsg(1, "Login: dialog %u is open already", (unsigned)dialog);
        // The createParam of this call is dropped here. A caller that needs new parameters to take
        // effect has to destroy the open dialog first.
        return open;
    }
    const DialogDef& def = DIALOG_DEFS[dialog];
    uint32_t child = FrameCreate(frame, 0, CHILD_DIALOGS + dialog, def.proc, createParam, def.name);
    // Callers in the chain ignore the returned id, so a failed creation leaves the chain standing
    // at this step with no dialog to continue it.
    if (!FrameIsValid(child))
        return 0;
    FrameSubclass(child, UiCtlDlgProc, 0);
    if (def.title < TEXT_NONE)
        FrameSetTitle(child, TextEncodeId(def.title));
    FrameApplyForm(frame, FORM);
    return child;
}

// Clears the screen for a follow-up dialog. Both frames are hidden and not destroyed, so
// ShowLoginDialog can bring them back when the player cancels or logs out.
void HideLoginAndMotd(uint32_t frame) {
    LoginShow(Dialog(frame, DLG_LOGIN), 0);
    LoginShow(FrameGetChild(frame, CHILD_MOTD), 0);
}

// The common way back to the start from every cancelled or failed step. It does not close other
// dialogs, so callers destroy the follow-up dialog before they come here.
void ShowLoginDialog(uint32_t frame) {
    uint32_t login = Dialog(frame, DLG_LOGIN);
    LoginShow(login, 1);
    LoginEnable(login, 1);
    LoginFocus(login);
    if (uint32_t motd = FrameGetChild(frame, CHILD_MOTD))
        LoginShow(motd, 1);
}

// Leaves the chain after a login that had already succeeded: the session is ended first, then the
// player gets the login dialog again. Cancelling a login that is still pending uses
// GcApiCancelRequests instead.
void Logout(uint32_t frame) {
    GcApiLogout();
    ShowLoginDialog(frame);
}

// The bottom band behind everything.
class CBottomBar : public CUiCtl {
public:
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & (1u << LAYER_BACK)))
            UiArtAddHeader(m_frameId, paint->frame.right - paint->frame.left, LAYER_BACK);
    }
};

uint32_t BottomBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBottomBar>(hdr, param, result);
}

// Whole art pieces, the art file as large as the piece.
void AddArtPiece(uint32_t frame, const FrameRect& rect, uint32_t file, float width, float height, uint32_t layer) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(file, path);
    const float pos[2] = {0, 0}, size[2] = {width, height};
    FrameAddArt(frame, rect, path, FrameArtDims{(uint32_t)width, (uint32_t)height}, pos, size, 7, 0, layer, nullptr);
}

// A hidden message of the day is created when another dialog covers the screen; ShowLoginDialog
// makes it visible later.
uint32_t CreateMotd(uint32_t frame, bool hidden) {
    uint32_t motd = FrameCreate(frame, hidden ? (uint32_t)FRAME_STYLE_HIDDEN : 0u, CHILD_MOTD, ActMotdProc, nullptr, L"Motd");
    FrameApplyForm(frame, FORM);
    return motd;
}

// The rating reasons: an image control with the reason art (one material for
// the class), inside a border that reaches out of its rectangle.
HGrMaterial s_reasonMaterial;

HGrMaterial ArtMaterial(uint32_t file) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(file, path);
    return CtlTextMl::ImageMaterialCreate(path);
}

class CRatingReason : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlImgProc; }
    static void      ClassInit() { s_reasonMaterial = ArtMaterial(REASON_ART_FILE); }
    static void      ClassTerm() {
        HandleCloseSafe(s_reasonMaterial);
        s_reasonMaterial = nullptr;
    }

    void OnCreate(void*) override {
        if (s_reasonMaterial)
            CtlImgSetImage(m_frameId, CtlImgImage{s_reasonMaterial, {1, 1}, {0, 0}, {256, 128}});
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & (1u << LAYER_BACK))) {
            const FrameRect& r = paint->frame;
            // Rectangles have y growing upwards, so the border reaches 12 below, 5 above and 3 to
            // each side. A control of 100, 100 to 200, 150 (left, bottom to right, top) gets a
            // border of 97, 88 to 203, 155.
            UiArtGrid(m_frameId, FrameRect{r.left - 3, r.bottom - 12, r.right + 3, r.top + 5}, REASON_BORDER_FILE,
                      128, 128, LAYER_BACK);
        }
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 9, 10, 9, 3);
        Answer(1);
    }
};

uint32_t RatingReasonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CRatingReason>(hdr, param, result);
}

// The rating picture: image 2 of a strip of three, from one class-wide list.
HFrameImageList s_ratingImages;

class CRatingPicture : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlImageListProc; }
    static void      ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(RATING_ART_FILE, 0, path);
        // Three pictures of 85 fill 255 of the 256 columns, so the last column of the art belongs
        // to no picture.
        const uint32_t imgDims[2] = {85, 128}, artDims[2] = {256, 128};
        s_ratingImages = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, 3);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_ratingImages);
        s_ratingImages = nullptr;
    }

    void OnCreate(void*) override {
        // Index 2 counts from 0 and so picks the third and last picture of the strip.
        if (s_ratingImages)
            CtlImageListSetImage(m_frameId, {s_ratingImages, 2});
    }
};

uint32_t RatingPictureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CRatingPicture>(hdr, param, result);
}

// Brings the rating notice in line with the current territory. Create calls it with the best guess
// at that moment, and HandlePosted calls it again when the server reports its territory, which may
// add, keep or remove the notice.
void UpdateRatingNotice(uint32_t frame, LoginFrameData* data) {
    int32_t  territory = EffectiveTerritory(data);
    uint32_t rating    = FrameGetChild(frame, CHILD_RATING);
    // A repeated server hello with the same territory ends here, so the notice is not torn down
    // and rebuilt. Without a rating picture the function always goes on, since there is nothing to
    // keep.
    if (rating && data->ratingTerritory == territory)
        return;
    // All three parts go before the territory is tested. That is how the notice disappears when
    // the locale suggested Korea but the server then reports another territory.
    LoginDestroy(rating);
    LoginDestroy(FrameGetChild(frame, CHILD_RATING_REASON));
    LoginDestroy(FrameGetChild(frame, CHILD_RATING_TEXT));
    if (territory == (int32_t)TERRITORY_KOREA) {
        FrameCreate(frame, 0, CHILD_RATING_REASON, RatingReasonProc, nullptr, L"RatingKoreaReason");
        rating                = FrameCreate(frame, 0, CHILD_RATING, RatingPictureProc, nullptr, L"RatingKorea");
        // Recorded only if the picture really exists; otherwise 0 is stored, so the early return
        // above cannot mistake a failed creation for a finished notice.
        data->ratingTerritory = LoginLive(rating) ? (int32_t)TERRITORY_KOREA : 0;
        uint32_t text = FrameCreate(frame, 0x4000, CHILD_RATING_TEXT, CtlTextProc, TextEncodeId(73187),
                                    L"RatingKoreaTxt");
        LoginSetTextStyle(text, 7);
    }
    FrameApplyForm(frame, FORM);
}

// --- The login chain ----------------------------------------------------------------------

void ChainDone(uint32_t frame, LoginFrameData* data) {
    LoginEnable(frame, 0);
    data->recordPtr = &data->record;
    // The parent receives the address of recordPtr, a pointer to a pointer, and has to dereference
    // twice to reach the record. Both live in the frame's data and the record is wiped on
    // destruction, so the parent must take what it needs before the frame goes.
    FrameNotifyParent(frame, ACTFRLOGIN_NOTIFY_LOGGED_IN, (uintptr_t)&data->recordPtr, 0);
}

// The last optional step. A record whose flag is zero needs no card and completes the login at
// once; otherwise the chain pauses until the dialog notifies or GCAPI_EVENT_AUTH_CODE arrives.
void ChainMatrixCard(uint32_t frame, LoginFrameData* data) {
    if (!data->record.flag) {
        ChainDone(frame, data);
        return;
    }
    HideLoginAndMotd(frame);
    OpenDialog(frame, DLG_MATRIX_CARD, data->record.extra);
}

// A home region outside the agreement table has no agreement to show.
void ChainAgreement(uint32_t frame, LoginFrameData* data) {
    uint32_t         region = GcApiGetAccountRegion();
    const ConstEula* row    = region != REGION_NONE ? ConstEulaGet(region) : nullptr;
    // The step is skipped if the region has no row, the row's number is 0, or that number equals
    // the low byte of the account's value. With a value of 0x0203 the low byte is 3: a row
    // numbered 3 is skipped, a row numbered 4 opens the agreement.
    if (!row || !row->number || row->number == (data->record.value & 0xFF)) {
        ChainMatrixCard(frame, data);
        return;
    }
    HideLoginAndMotd(frame);
    // The territory itself travels in the pointer argument; it is a number and must not be
    // dereferenced by the dialog.
    OpenDialog(frame, DLG_EULA, (const void*)(uintptr_t)row->territory);
}

void ChainStart(uint32_t frame, LoginFrameData* data, const ActLoginDone* done) {
    if (!done || !done->login)
        return;
    // The reply is copied before any dialog is destroyed, and done is rebuilt to point at the
    // copy. From here on nothing depends on how long the sender keeps the memory behind the
    // notification.
    data->record     = *done->login;
    data->mailStatus = done->emailStatus;
    data->done       = {&data->record, data->mailStatus};
    DestroyDialog(frame, DLG_SECONDARY_AUTH);
    // These two mail states interrupt the chain. The validation dialog decides how it goes on:
    // OnValidationError either resumes at ChainAgreement, opens the rename dialog or returns to
    // the login. Any other state goes straight to the agreement.
    if (data->mailStatus == NET_MAIL_VALIDATION_REJECTED || data->mailStatus == NET_MAIL_VALIDATION_RETURNED) {
        LoginShow(Dialog(frame, DLG_LOGIN), 0);
        OpenDialog(frame, DLG_VALIDATION_ERROR, &data->done);
        return;
    }
    ChainAgreement(frame, data);
}

// --- Notifications ------------------------------------------------------------------------

void OnLoginDialog(uint32_t frame, LoginFrameData* data, const FrameNotifyMsg* n) {
    switch (n->notifyId) {
    case LOGIN_DLG_NOTIFY_LOGGED_IN:
        ChainStart(frame, data, (const ActLoginDone*)n->param);
        break;
    case LOGIN_DLG_NOTIFY_CREATE_ACCOUNT: {
        int32_t territory = EffectiveTerritory(data);
        // The parameter is the address of a local variable, so the parent has to read the
        // territory during this call and must not keep the pointer.
        FrameNotifyParent(frame, ACTFRLOGIN_NOTIFY_CREATE_ACCOUNT, (uintptr_t)&territory, 0);
        break;
    }
    case LOGIN_DLG_NOTIFY_EDIT_ACCOUNT:
        FrameNotifyParent(frame, ACTFRLOGIN_NOTIFY_EDIT_ACCOUNT, 0, 0);
        break;
    case LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT:
        HideLoginAndMotd(frame);
        // Both dialogs belong to the same pending login, so the secondary authentication is closed
        // before the account choice takes its place.
        DestroyDialog(frame, DLG_SECONDARY_AUTH);
        OpenDialog(frame, DLG_CHOOSE_ACCOUNT, nullptr);
        break;
    case LOGIN_DLG_NOTIFY_SECONDARY_AUTH:
        HideLoginAndMotd(frame);
        OpenDialog(frame, DLG_SECONDARY_AUTH, (const void*)n->param);
        break;
    default:
        break;
    }
}

// Runs for a changed and for a cancelled rename. Either way the session ends and the login dialog
// returns; only a change resets that dialog and shows the message with the old and the new
// address.
void OnRename(uint32_t frame, const FrameNotifyMsg* n) {
    DestroyDialog(frame, DLG_RENAME);
    GcApiLogout();
    if (n->notifyId == ACTCHANGEEMAIL_NOTIFY_CHANGED)
        LoginSend(Dialog(frame, DLG_LOGIN), LOGIN_DLG_RESET, nullptr, nullptr);
    ShowLoginDialog(frame);
    const GcApiChangeEmailResult* changed = (const GcApiChangeEmailResult*)n->param;
    if (n->notifyId != ACTCHANGEEMAIL_NOTIFY_CHANGED || !changed)
        return;
    wchar_t oldEmail[64], newEmail[64];
    wcsncpy(oldEmail, changed->oldEmail, 63);
    wcsncpy(newEmail, changed->newEmail, 63);
    // wcsncpy writes no terminator when the source fills the count, so the last element is set by
    // hand. Addresses longer than 63 characters are shown cut off.
    oldEmail[63] = newEmail[63] = 0;
    UiMsgBoxCreate(frame, 0, TextEncode(315, {TextParam(TEXT_PARAM_STR1, oldEmail), TextParam(8, newEmail)}), true,
                   false);
}

void OnValidationError(uint32_t frame, LoginFrameData* data, const FrameNotifyMsg* n) {
    // Relies on the four validation ids being consecutive, from CHANGE_EMAIL to MAIL_SENT. Any
    // other notification must leave before the dialog is destroyed below.
    if (n->notifyId < ACTDLGVALIDATION_NOTIFY_CHANGE_EMAIL || n->notifyId > ACTDLGVALIDATION_NOTIFY_MAIL_SENT)
        return;
    DestroyDialog(frame, DLG_VALIDATION_ERROR);
    switch (n->notifyId) {
    case ACTDLGVALIDATION_NOTIFY_CHANGE_EMAIL:
        LoginShow(Dialog(frame, DLG_LOGIN), 0);
        // The session stays open while the address is being changed; OnRename logs out once the
        // rename dialog reports back.
        OpenDialog(frame, DLG_RENAME, nullptr);
        break;
    case ACTDLGVALIDATION_NOTIFY_LOG_OUT:
        Logout(frame);
        break;
    case ACTDLGVALIDATION_NOTIFY_CONTINUE:
        ChainAgreement(frame, data);
        break;
    case ACTDLGVALIDATION_NOTIFY_MAIL_SENT:
        ShowLoginDialog(frame);
        // The chain is only paused here. The stored record stays in place, and when this box
        // closes, NotifyFromChild goes on with ChainAgreement.
        UiMsgBoxCreate(frame, CHILD_RESENT_BOX,
                       TextEncode(338, {TextParam(TEXT_PARAM_STR1, data->record.accountName)}), true, false);
        break;
    default:
        break;
    }
}

// Routes a child's notification by its child code first and its id second, because ids of
// different kinds of children may overlap. Each handler that ends a follow-up dialog also picks
// the next step of the chain or the way back to the login.
void NotifyFromChild(uint32_t frame, LoginFrameData* data, const FrameNotifyMsg* n) {
    uint32_t id = n->notifyId;
    switch (n->childCode) {
    case CHILD_HIDE_UI:
        if (id == CTLBTN_NOTIFY_CHECKED || id == CTLBTN_NOTIFY_UNCHECKED)
            PrefSetFlag(PREF_FLAG_AUTO_HIDE, id == CTLBTN_NOTIFY_CHECKED ? 1 : 0);
        break;
    case CHILD_OPTIONS:
        if (id == CTLBTN_NOTIFY_CLICKED)
            FrameBroadcastMsg(UI_MSG_SHOW_OPTIONS, nullptr, nullptr);
        break;
    case CHILD_RESENT_BOX:
        if (id == UIMSGBOX_NOTIFY_CLOSED)
            ChainAgreement(frame, data);
        break;
    case CHILD_MATRIX_ERROR:
        if (id == UIMSGBOX_NOTIFY_CLOSED) {
            // A refused card answer gives no second try in the same session: closing the error box
            // removes the box and the card dialog and logs the player out.
            LoginDestroy(n->childId);
            DestroyDialog(frame, DLG_MATRIX_CARD);
            Logout(frame);
        }
        break;
    case CHILD_DIALOGS + DLG_EULA:
        if (id == ACTDLGEULA_NOTIFY_ACCEPTED) {
            GcApiSendAccountFlag((uint32_t)n->param & 0xFF);
            DestroyDialog(frame, DLG_EULA);
            // Continues past the agreement and does not call ChainAgreement again: the stored
            // record still holds the old value, so the same agreement would open once more.
            ChainMatrixCard(frame, data);
        } else if (id == ACTDLGEULA_NOTIFY_DECLINED) {
            DestroyDialog(frame, DLG_EULA);
            Logout(frame);
        }
        break;
    case CHILD_DIALOGS + DLG_LOGIN:
        OnLoginDialog(frame, data, n);
        break;
    case CHILD_DIALOGS + DLG_MATRIX_CARD:
        if (id == ACTMATRIXCARD_NOTIFY_ANSWERED) {
            wchar_t answer[32] = {};
            if (n->param)
                wcsncpy(answer, (const wchar_t*)n->param, 31);
            GcApiSendAuthCode(answer);
            // The answer is a login credential, so the copy on the stack is erased as soon as it
            // has been handed over.
            MemWipe(answer, sizeof(answer));
            // Blocks a second answer while the first is under way. HandlePosted enables the dialog
            // again when GCAPI_EVENT_AUTH_CODE arrives.
            LoginEnable(n->childId, 0);
        } else if (id == ACTMATRIXCARD_NOTIFY_CANCELLED) {
            DestroyDialog(frame, DLG_MATRIX_CARD);
            Logout(frame);
        }
        break;
    case CHILD_DIALOGS + DLG_RENAME:
        if (id == ACTCHANGEEMAIL_NOTIFY_CHANGED || id == ACTCHANGEEMAIL_NOTIFY_CANCELLED)
            OnRename(frame, n);
        break;
    case CHILD_DIALOGS + DLG_VALIDATION_ERROR:
        OnValidationError(frame, data, n);
        break;
    case CHILD_DIALOGS + DLG_CHOOSE_ACCOUNT:
        if (id == ACTCHOOSEACCT_NOTIFY_CHOSEN) {
            wchar_t name[LOGIN_NAME_CHARS] = {};
            if (n->param)
                wcsncpy(name, (const wchar_t*)n->param, LOGIN_NAME_CHARS - 1);
            // Choosing an account lets the pending portal login go on with that name, so the
            // requests are not cancelled here as they are in the branch below.
            GcApiPortalSetAccount(name);
            DestroyDialog(frame, DLG_CHOOSE_ACCOUNT);
            ShowLoginDialog(frame);
        } else if (id == ACTCHOOSEACCT_NOTIFY_CANCELLED) {
            DestroyDialog(frame, DLG_CHOOSE_ACCOUNT);
            GcApiCancelRequests(LOGIN_REQUESTS);
            ShowLoginDialog(frame);
        }
        break;
    case CHILD_DIALOGS + DLG_SECONDARY_AUTH:
        if (id == ACTSECONDARYAUTH_NOTIFY_FINISHED) {
            DestroyDialog(frame, DLG_SECONDARY_AUTH);
            GcApiCancelRequests(LOGIN_REQUESTS);
            ShowLoginDialog(frame);
        }
        break;
    default:
        break;
    }
}

// Handles the network events posted to the frame. Events with a size but no data are dropped; the
// first four bytes, if present, are copied out with memcpy, so the payload needs no particular
// alignment.
void HandlePosted(uint32_t frame, LoginFrameData* data, const FramePostedMsg* posted) {
    if (!posted || (posted->bytes && !posted->data))
        return;
    uint32_t word = 0;
    if (posted->bytes >= sizeof(word))
        memcpy(&word, posted->data, sizeof(word));
    switch (posted->msgId) {
    case GCAPI_EVENT_HELLO:
        // A shorter payload would leave word at 0 and be stored as territory 0, hiding the
        // locale's territory, so it is ignored.
        if (posted->bytes >= sizeof(word)) {
            data->serverTerritory = (int32_t)word;
            UpdateRatingNotice(frame, data);
        }
        break;
    case GCAPI_EVENT_SERVER_FILE:
        if (!FrameGetChild(frame, CHILD_MOTD))
            CreateMotd(frame, Dialog(frame, DLG_SECONDARY_AUTH) != 0);
        break;
    case GCAPI_EVENT_AUTH_CODE: {
        // A reply that comes after the player cancelled the card finds no dialog and is ignored;
        // otherwise it would complete a login that has been logged out.
        uint32_t matrix = Dialog(frame, DLG_MATRIX_CARD);
        if (!matrix)
            break;
        LoginEnable(matrix, 1);
        if (word) {
            UiErrorRecord record = {};
            record.code          = word;
            // The card dialog stays open behind the error box; the box's closing notification
            // removes both.
            UiErrorBoxCreate(frame, CHILD_MATRIX_ERROR, GCAPI_EVENT_AUTH_CODE, record);
        } else {
            LoginDestroy(matrix);
            ChainDone(frame, data);
        }
        break;
    }
    default:
        break;
    }
}

void Create(uint32_t frame, LoginFrameData* data, const void* createParam) {
    uint32_t hide = FrameCreate(frame, 0, CHILD_HIDE_UI, UiCtlHideUiProc, nullptr, L"HideUi");
    if (FrameIsValid(hide) && PrefGetFlag(PREF_FLAG_AUTO_HIDE))
        LoginSend(hide, CTLBTN_MSG_SET_CHECKED, (void*)(uintptr_t)1, nullptr);
    OpenDialog(frame, DLG_LOGIN, createParam);
    FrameCreate(frame, 0x20000, CHILD_OPTIONS, UiCtlBtnProc, TextEncodeId(1345), L"OptionsBtn");
    uint32_t bar = FrameCreate(frame, 0, CHILD_BOTTOM_BAR, BottomBarProc, nullptr, L"BottomBar");
    LoginSetLayer(bar, -1);
    data->serverTerritory = TERRITORY_UNKNOWN;
    int32_t locale        = OsGetLocaleTerritory();
    // A locale without a territory becomes 0, so EffectiveTerritory does not return the unknown
    // marker to its callers.
    data->localeTerritory = locale == -1 ? 0 : locale;
    FrameRegisterMsg(frame, FRAME_MSG_POSTED);
    // A server hello may have come before this frame existed, and its event would not be posted
    // again for it. Asking for the stored value covers that case, while the registration above
    // covers a hello that comes later.
    int32_t known = UiLoginClientTerritory();
    if (known != TERRITORY_UNKNOWN)
        data->serverTerritory = known;
    UpdateRatingNotice(frame, data);
    data->mailStatus = 0;
    ShowLoginDialog(frame);
    if (uint32_t motd = FrameGetChild(frame, CHILD_MOTD))
        LoginShow(motd, 1);
    else
        CreateMotd(frame, false);
    FrameApplyForm(frame, FORM);
    FrameRegisterMsg(frame, FRAME_MSG_LANGUAGE);
}

const LogoArt& LogoFor(uint32_t textLanguage, uint32_t systemLanguage) {
    // LANGUAGE_CHT is tested first and either setting is enough, so a text language of 7 on a
    // system with language 6 gives LOGO_CHT.
    if (textLanguage == LANGUAGE_CHT || systemLanguage == LANGUAGE_CHT)
        return LOGO_CHT;
    if (textLanguage == LANGUAGE_CHS || systemLanguage == LANGUAGE_CHS)
        return LOGO_CHS;
    return LOGO_OTHER;
}

// The logo, centred; its upper edge lies offset above the frame's top.
void PaintLogo(uint32_t frame, const FramePaintMsg* paint) {
    if (!(paint->layers & (1u << LAYER_BACK)))
        return;
    const LogoArt& logo = LogoFor(TextGetLanguage(), OsGetSystemLanguage());
    const FrameRect& r  = paint->frame;
    // For a frame from 0 to 1024 with its top at 768, LOGO_CHS has its centre at 512 and its upper
    // edge at 794, which gives left 256, bottom 538, right 768 and top 794.
    float centre = (r.left + r.right) / 2, top = r.top + logo.offset;
    AddArtPiece(frame, FrameRect{centre - logo.width / 2, top - logo.height, centre + logo.width / 2, top},
                logo.file, logo.width, logo.height, LAYER_BACK);
}

class CActFrLogin : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void* record) override { Create(m_frameId, &m_data, CreateParam(record)); }
    // The reply to the login holds account data, so it is erased with the frame. The pointers in
    // done and recordPtr refer to this memory and are of no use afterwards.
    void OnDestroy() override { MemWipe(&m_data.record, sizeof(m_data.record)); }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            NotifyFromChild(m_frameId, &m_data, n);
    }
    void OnPosted(void* record) override {
        HandlePosted(m_frameId, &m_data, (const FramePostedMsg*)record);
        Answer(0);
    }
    void OnShow(void* record) override {
        PassOn();
        // The message carries a number in the pointer: nonzero means shown. The base handling runs
        // first, so the login dialog gets the focus in a frame that has already processed its own
        // show message.
        if ((uint32_t)(uintptr_t)record)
            ShowLoginDialog(m_frameId);
        Answer(0);
    }
    void OnPaint(void* record) override {
        if (record)
            PaintLogo(m_frameId, (const FramePaintMsg*)record);
    }
    // PaintLogo picks its art by language while painting, so the content drawn for the old
    // language has to be dropped.
    void OnLanguageChanged(void*) override { FrameClearContent(m_frameId); }
    // Every message from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        return hdr->msgId >= FRAME_MSG_EX;
    }

private:
    LoginFrameData m_data;
};

}  // namespace

// Asks the client for the territory of a server hello it already has. A nonzero return means there
// is none, and the caller gets TERRITORY_UNKNOWN, which Create takes as a sign to keep using the
// locale.
int32_t UiLoginClientTerritory() {
    uint32_t territory = 0;
    return GcApiGetServerHello(&territory) == 0 ? (int32_t)territory : TERRITORY_UNKNOWN;
}

uint32_t ActFrLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActFrLogin>(hdr, param, result);
}

void ActFrLoginAutoLogin(uint32_t frameId, const wchar_t*, const wchar_t* password, const wchar_t*) {
    if (uint32_t dialog = FrameGetChild(frameId, CHILD_DIALOGS + DLG_LOGIN))
        LoginSend(dialog, LOGIN_DLG_LOGIN_WITH, (void*)password, nullptr);
}
