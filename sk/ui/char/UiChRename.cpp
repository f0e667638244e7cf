// The rename dialog, opened when the server requires a character to change
// its name before play, and what it shares with the paid rename dialog.
#include "sk/ui/char/UiChRename.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

constexpr uint32_t TEXT_CANCEL        = 444;
constexpr uint32_t TEXT_OK            = 445;
constexpr float    BUTTON_WIDTH       = 100.0f;
constexpr float    MAX_WIDTH          = 450.0f;
constexpr uint32_t REQUEST_RENAME     = 0x13;  // the rename transaction's type
// Not shown as an error: OnPosted just makes the dialog usable again.
constexpr uint32_t RESULT_CANCELLED   = 1;

}  // namespace

// --- Shared ---------------------------------------------------------------------------------

void CCharRenameDlg::OnCreate(void* record) {
    const wchar_t* name = (const wchar_t*)CreateParam(record);
    if (!name)
        ErrAssert("msg.createParam", __FILE__, __LINE__);
    // Has to come before CreateChildren, because both dialogs put the old name into their opening
    // text.
    StrCopy(m_oldCharacterName, name, NAME_UNITS + 1);
    FrameCreate(m_frameId, 0x222300, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), nullptr);
    FrameCreate(m_frameId, 0x224300, CHILD_OK, UiCtlBtnProc, TextEncodeId(TEXT_OK), nullptr);
    CreateChildren();
    Update();
    // OnPosted receives the server's answer through this message.
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
}

// The new state is the pointer's value itself, not something it points to. The name creator takes
// it directly; the buttons get theirs in Update.
void CCharRenameDlg::OnEnable(void* param) {
    if (uint32_t creator = Child(NameCreatorCode()))
        FrameEnable(creator, (uint32_t)(uintptr_t)param);
    Update();
}

// OK needs the dialog enabled, a valid new name that differs from the old
// one (a change of case counts) and whatever the paid dialog adds.
void CCharRenameDlg::Update() {
    const bool enabled = FrameIsEnabled(m_frameId) != 0;
    if (uint32_t cancel = Child(CHILD_CANCEL))
        FrameEnable(cancel, enabled ? 1 : 0);
    // UpdateExtra stands first so that it runs even while the dialog is disabled; the paid dialog
    // refreshes its match image and text in it.
    bool ok = UpdateExtra() && enabled;
    if (uint32_t creator = Child(NameCreatorCode())) {
        wchar_t name[NAME_UNITS + 1] = {};
        // The name is compared only if the creator reports a valid one. "Anna" to "anna" passes,
        // "Anna" to "Anna" does not.
        ok = NameCreatorGet(creator, name, NAME_UNITS + 1) && ok && StrCmp(name, m_oldCharacterName) != 0;
    } else {
        ok = false;
    }
    if (uint32_t button = Child(CHILD_OK))
        FrameEnable(button, ok ? 1 : 0);
}

// The name is kept in m_newCharacterName because OnPosted checks the answer against it. The dialog
// is disabled and the wait dialog is up before the request goes out, so OK can't start a second
// one and the answer finds the wait dialog to remove.
void CCharRenameDlg::Send() {
    NameCreatorGet(Child(NameCreatorCode()), m_newCharacterName, NAME_UNITS + 1);
    FrameEnable(m_frameId, 0);
    FrameCreate(m_frameId, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    Request(m_newCharacterName);
}

void CCharRenameDlg::OnNotify(const FrameNotifyMsg* n) {
    if (!n)
        return;
    // Tested apart from the switch because the code comes from a virtual call and can't be a case
    // label.
    if (n->childCode == NameCreatorCode()) {
        if (n->notifyId == NAMECREATOR_NOTIFY_CHANGED)
            Update();
        return;
    }
    switch (n->childCode) {
    case CHILD_OK:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            OnOk();
        break;
    case CHILD_CANCEL:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The parent may destroy the dialog while it handles the notification, and this object
            // with it. From there on only the local copy of the id is used, and the frame is
            // destroyed only if it still exists.
            const uint32_t frame = m_frameId;
            FrameNotifyParent(frame, CHARDLG_NOTIFY_CANCELLED, 0, 0);
            if (FrameIsValid(frame) && !FrameIsDestroying(frame))
                FrameDestroy(frame);
        }
        break;
    case CHILD_WAIT:
        // Only the request is cancelled here; the wait dialog and the disabled state last until
        // OnPosted accepts an answer.
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED)
            GcApiCancelRequests(REQUEST_RENAME);
        break;
    default:
        OnOtherNotify(n);
        break;
    }
}

// The server's answer. Its names must be the ones asked for; an answer to
// another request is logged and left alone.
void CCharRenameDlg::OnPosted(void* param) {
    const FramePostedMsg* posted = (const FramePostedMsg*)param;
    if (!posted || posted->msgId != ResultEvent())
        return;
    if (posted->bytes < sizeof(GcApiRenameResult) || !posted->data) {
        LogMsg(1, "Rename: a result of %u bytes is too short; ignored", posted->bytes);
        return;
    }
    GcApiRenameResult rename;
    memcpy(&rename, posted->data, sizeof(rename));
    // The extra zeroed unit keeps a terminator behind a name that fills all 20 units of its field.
    wchar_t oldName[NAME_UNITS + 1] = {}, newName[NAME_UNITS + 1] = {};
    memcpy(oldName, rename.oldName, sizeof(rename.oldName));
    memcpy(newName, rename.newName, sizeof(rename.newName));
    if (StrCmp(m_oldCharacterName, oldName) || StrCmp(m_newCharacterName, newName)) {
        LogMsg(1, "Rename: the answer names other characters than the request; ignored");
        return;
    }
    // The request is over from here on, whatever its result: the dialog becomes usable again, so
    // after a cancel or an error the player can try another name.
    if (uint32_t wait = Child(CHILD_WAIT))
        FrameDestroy(wait);
    FrameEnable(m_frameId, 1);
    if (rename.error == RESULT_CANCELLED)
        return;
    if (rename.error) {
        UiErrorRecord record = {};
        record.code          = rename.error;
        UiErrorBoxCreate(m_frameId, CHILD_ERROR, ResultEvent(), record);
        return;
    }
    // Must precede the notification, after which this object may be gone.
    OnSuccess();
    // Two fixed fields of 20 units: the old name from index 0, the new one from index 20. A full
    // 20-unit name has no terminator, so the receiver has to read by length, and during the call,
    // since the array is on the stack.
    wchar_t names[2 * NAME_UNITS] = {};
    memcpy(names, m_oldCharacterName, NAME_UNITS * sizeof(wchar_t));
    memcpy(names + NAME_UNITS, m_newCharacterName, NAME_UNITS * sizeof(wchar_t));
    const uint32_t frame = m_frameId;
    FrameNotifyParent(frame, CHARDLG_NOTIFY_CONFIRMED, (uintptr_t)names, 0);
    if (FrameIsValid(frame) && !FrameIsDestroying(frame))
        FrameDestroy(frame);
}

void CCharRenameDlg::OnSize(void* param) {
    if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
        Stack(size->contentWidth, size->contentHeight, true);
}

// Asks Stack for the size without placing anything; the height of 0 is harmless because it affects
// positions alone.
void CCharRenameDlg::OnMeasure(void* param) {
    const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
    if (m && m->wanted)
        *m->wanted = Stack(m->width < MAX_WIDTH ? m->width : MAX_WIDTH, 0, false);
}

// The rows top down, half a font height apart, then OK and Cancel side by
// side at the bottom right, 100 wide each.
FrameSize CCharRenameDlg::Stack(float width, float height, bool place) {
    // Heights count up from the bottom edge: rows go down from the given height, buttons sit at 0.
    // With height 300, font height 16 and rows 20 and 30 high, the rows land at 280 and 280 - (8 +
    // 30) = 242.
    width = width < MAX_WIDTH ? width : MAX_WIDTH;
    const float font = FrameGetFontHeight(m_frameId);
    Row         rows[8];
    uint32_t    count = Rows(rows);
    float       top = height, used = 0, widest = 2 * BUTTON_WIDTH;
    for (uint32_t i = 0; i < count; ++i) {
        // A row whose child doesn't exist takes no space.
        uint32_t child = Child(rows[i].code);
        if (!child)
            continue;
        float     x    = rows[i].indent + (rows[i].image != NO_IMAGE ? font : 0);
        float     w    = rows[i].width ? rows[i].width : (width > x ? width - x : 0);
        FrameSize size = FrameMeasureSize(child, FrameSize{w, 0});
        // A row with an image is at least a font height tall, so the square image fits; beside
        // taller text the image is centred.
        float     h    = size.height > font || rows[i].image == NO_IMAGE ? size.height : font;
        float     gap  = i ? font / 2 : 0;
        top -= gap + h;
        used += gap + h;
        if (place) {
            FrameSetRect(child, FramePoint{x, top}, FrameSize{w, h});
            if (uint32_t image = rows[i].image != NO_IMAGE ? Child(rows[i].image) : 0)
                FrameSetRect(image, FramePoint{rows[i].indent, top + (h - font) / 2}, FrameSize{font, font});
        }
        // A full-width row counts with its measured width, not the width offered, so the dialog
        // can be narrower than 450; a fixed row counts in full.
        float right = x + (rows[i].width ? rows[i].width : size.width);
        widest      = right > widest ? right : widest;
    }
    float buttons = 0;
    for (uint32_t code : {CHILD_OK, CHILD_CANCEL}) {
        FrameSize size = FrameMeasureSize(Child(code), FrameSize{BUTTON_WIDTH, 0});
        buttons        = size.height > buttons ? size.height : buttons;
    }
    if (place) {
        // At a width of 450 Cancel starts at 350 and OK at 250, edge to edge.
        FrameSetRect(Child(CHILD_CANCEL), FramePoint{width - BUTTON_WIDTH, 0}, FrameSize{BUTTON_WIDTH, buttons});
        FrameSetRect(Child(CHILD_OK), FramePoint{width - 2 * BUTTON_WIDTH, 0}, FrameSize{BUTTON_WIDTH, buttons});
    }
    widest = widest < MAX_WIDTH ? widest : MAX_WIDTH;
    // One font height separates the last row from the buttons.
    return FrameSize{widest, used + font + buttons};
}

// --- The free rename -------------------------------------------------------------------------

namespace {

// Keeps the base's defaults for the other hooks: no extra condition on OK, and a press sends at
// once without a confirm box.
class CCharFreeRenameDlg : public CCharRenameDlg {
    enum : uint32_t {
        CHILD_NAME = 4,
        CHILD_TEXT = 5,
    };
    static constexpr uint32_t TEXT_PROMPT = 446;

    void CreateChildren() override {
        FrameCreate(m_frameId, 768, CHILD_TEXT, CtlTextProc,
                    TextEncode(TEXT_PROMPT, {TextParam(TEXT_PARAM_STR1, m_oldCharacterName)}), nullptr);
        uint32_t creator = FrameCreate(m_frameId, 768, CHILD_NAME, NameCreatorProc,
                                       (const void*)(uintptr_t)NAME_CREATOR_TYPE_CHARACTER, nullptr);
        FrameSetKeyFocus(creator);
    }
    uint32_t NameCreatorCode() const override { return CHILD_NAME; }
    uint32_t ResultEvent() const override { return GCAPI_EVENT_RENAME_CHARACTER; }
    void     Request(const wchar_t* newName) override { GcApiRenameCharacter(m_oldCharacterName, newName); }
    uint32_t Rows(Row* rows) const override {
        rows[0] = {CHILD_TEXT, NO_IMAGE, 0, 0};
        rows[1] = {CHILD_NAME, NO_IMAGE, 0, 0};
        return 2;
    }
};

}  // namespace

uint32_t CharRenameDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharFreeRenameDlg>(hdr, param, result);
}

// The name travels as the create parameter to OnCreate, which asserts that it isn't null. The
// dialog class is put over the procedure once the frame exists; if creation fails, nothing is
// opened and the caller isn't told.
void CharDlgOpen(uint32_t parent, uint32_t childCode, FrameProc proc, const wchar_t* name) {
    uint32_t dialog = FrameCreate(parent, 48, childCode, proc, name, nullptr);
    if (FrameIsValid(dialog))
        FrameSubclass(dialog, UiCtlDlgProc, 0);
}

void CharRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name) {
    CharDlgOpen(parent, childCode, CharRenameDlgProc, name);
}
