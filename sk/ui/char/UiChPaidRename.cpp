// The paid rename dialog: spends one of the account's rename products. The
// player types the current name again, picks the new one and confirms in a
// message box before the request goes out.
#include "sk/ui/char/UiChRename.h"

#include "sk/const/ConstText.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmName.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Starts at 4 because CCharRenameDlg already uses 0 to 3 for Cancel, OK, the wait dialog and the
// error box; Child() finds a frame by its code alone.
enum : uint32_t {
    CHILD_RETYPE       = 4,
    CHILD_NAME         = 5,
    CHILD_INTRO        = 6,
    CHILD_RETYPE_TEXT  = 7,
    CHILD_NAME_TEXT    = 8,
    CHILD_LEFT_IMAGE   = 9,
    CHILD_LEFT_TEXT    = 10,
    CHILD_MATCH_IMAGE  = 11,
    CHILD_MATCH_TEXT   = 12,
    CHILD_CONFIRM      = 13,
};
constexpr uint32_t PRODUCT_PAID_RENAME = 89;
constexpr uint32_t TEXT_INTRO          = 87530;
constexpr uint32_t TEXT_RETYPE         = 87531;
constexpr uint32_t TEXT_NEW_NAME       = 87532;
constexpr uint32_t TEXT_NONE_LEFT      = 87733;
constexpr uint32_t TEXT_SOME_LEFT      = 87734;
constexpr uint32_t TEXT_NO_MATCH       = 87735;
constexpr uint32_t TEXT_MATCH          = 87736;
constexpr uint32_t TEXT_CONFIRM        = 87755;
constexpr uint32_t STATE_TEXT_STYLES   = 0x20300;
constexpr float    STATE_INDENT        = 32.0f;
constexpr float    RETYPE_WIDTH        = 250.0f;
// Well above the 20 units of a character name, so a longer entry is still read as longer and fails
// the comparison.
constexpr uint32_t TYPED_CHARS         = 64;

// One list for all instances: CharPaidRenameDlgProc hands its address to NameCheckImagesClassMsg,
// and CreateChildren builds the tick and cross images on it.
HFrameImageList sm_imageList;

// Both counts are unsigned, so the comparison comes before the subtraction: owned 3 and used 1
// give 2, while owned 1 and used 2 give 0 instead of wrapping to 4294967295.
uint32_t RenamesLeft() {
    uint32_t owned = GcApiGetProductCount(PRODUCT_PAID_RENAME), used = GcApiGetRenamesUsed();
    return owned > used ? owned - used : 0;
}

// Fills in the hooks of CCharRenameDlg. OK opens the confirm box instead of sending; its Yes comes
// back through OnOtherNotify, which calls the shared Send, and that calls Request here.
class CCharPaidRenameDlg : public CCharRenameDlg {
    // Runs from OnCreate after the old name is stored, which the intro needs, and before the first
    // Update, which looks up the children made here.
    void CreateChildren() override {
        FrameCreate(m_frameId, 768, CHILD_INTRO, CtlTextMlProc, nullptr, nullptr);
        FrameSendMsg(Child(CHILD_INTRO), CTL_TEXTML_MSG_SET_CODED_TEXT,
                     (void*)TextEncode(TEXT_INTRO, {TextParam(TEXT_PARAM_STR1, m_oldCharacterName),
                                                    TextParam(TEXT_PARAM_NUM1, RenamesLeft())}),
                     nullptr);
        // Decides this row's image and text once, at creation; UpdateExtra refreshes the match row
        // but not this one.
        const bool        left  = RenamesLeft() != 0;
        CtlImageListImage image = {sm_imageList, left ? NAMECREATOR_IMAGE_TICK : NAMECREATOR_IMAGE_CROSS};
        FrameCreate(m_frameId, 0, CHILD_LEFT_IMAGE, CtlImageListProc, &image, nullptr);
        FrameCreate(m_frameId, STATE_TEXT_STYLES, CHILD_LEFT_TEXT, CtlTextProc,
                    TextEncodeId(left ? TEXT_SOME_LEFT : TEXT_NONE_LEFT), nullptr);
        FrameCreate(m_frameId, 768, CHILD_RETYPE_TEXT, CtlTextProc, TextEncodeId(TEXT_RETYPE), nullptr);
        uint32_t retype = FrameCreate(m_frameId, 0x2C300, CHILD_RETYPE, UiCtlEditFieldProc, nullptr, nullptr);
        image.index     = NAMECREATOR_IMAGE_CROSS;
        FrameCreate(m_frameId, 0, CHILD_MATCH_IMAGE, CtlImageListProc, &image, nullptr);
        FrameCreate(m_frameId, STATE_TEXT_STYLES, CHILD_MATCH_TEXT, CtlTextProc, TextEncodeId(TEXT_NO_MATCH), nullptr);
        FrameCreate(m_frameId, 768, CHILD_NAME_TEXT, CtlTextProc, TextEncodeId(TEXT_NEW_NAME), nullptr);
        FrameCreate(m_frameId, 768, CHILD_NAME, NameCreatorProc, (const void*)(uintptr_t)NAME_CREATOR_TYPE_CHARACTER,
                    nullptr);
        FrameSetKeyFocus(retype);
    }
    uint32_t NameCreatorCode() const override { return CHILD_NAME; }
    uint32_t ResultEvent() const override { return GCAPI_EVENT_RENAME_PAID; }
    void     Request(const wchar_t* newName) override { GcApiRenameCharacterPaid(m_oldCharacterName, newName); }
    // Seven rows, within the eight Stack has room for. An image pushes its text one font height to
    // the right: at a font height of 16 the renames-left text starts at 32 + 16 = 48, the match
    // text at 16.
    uint32_t Rows(Row* rows) const override {
        rows[0] = {CHILD_INTRO, NO_IMAGE, 0, 0};
        rows[1] = {CHILD_LEFT_TEXT, CHILD_LEFT_IMAGE, STATE_INDENT, 0};
        rows[2] = {CHILD_RETYPE_TEXT, NO_IMAGE, 0, 0};
        rows[3] = {CHILD_RETYPE, NO_IMAGE, 0, RETYPE_WIDTH};
        rows[4] = {CHILD_MATCH_TEXT, CHILD_MATCH_IMAGE, 0, 0};
        rows[5] = {CHILD_NAME_TEXT, NO_IMAGE, 0, 0};
        rows[6] = {CHILD_NAME, NO_IMAGE, 0, 0};
        return 7;
    }

    // The retyped name's state; OK also needs the retyped name to match and
    // a rename left.
    bool UpdateExtra() override {
        uint32_t retype = Child(CHILD_RETYPE);
        if (!retype)
            return false;
        wchar_t typed[TYPED_CHARS] = {};
        CtlEditGetText(retype, TYPED_CHARS, typed);
        // Only the typed name is normalized; the old one is compared as the opener passed it in.
        GmNameNormalize(typed);
        const bool match = !StrCmp(typed, m_oldCharacterName);
        CtlImageListSetIndex(Child(CHILD_MATCH_IMAGE), match ? NAMECREATOR_IMAGE_TICK : NAMECREATOR_IMAGE_CROSS);
        CtlTextSetCodedText(Child(CHILD_MATCH_TEXT), TextEncodeId(match ? TEXT_MATCH : TEXT_NO_MATCH));
        return match && RenamesLeft() != 0;
    }

    void OnOk() override {
        // A box left from an earlier press goes first, so that CHILD_CONFIRM stands for the new
        // one alone.
        if (uint32_t old = Child(CHILD_CONFIRM))
            FrameDestroy(old);
        uint32_t box = FrameCreate(m_frameId, UICTLMSGBOX_STYLES_CONFIRM, CHILD_CONFIRM, UiCtlMsgBoxProc,
                                   TextEncodeId(TEXT_CONFIRM), nullptr);
        if (!FrameIsValid(box))
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        // Button 6 has to carry Yes, since OnOtherNotify sends on its notification; button 4 has
        // no handler here, so No sends nothing.
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(CONST_TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(CONST_TEXT_NO), nullptr);
    }

    void OnOtherNotify(const FrameNotifyMsg* n) override {
        if (n->childCode == CHILD_RETYPE && n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            Update();
        else if (n->childCode == CHILD_CONFIRM && n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
            Send();
    }

    // Reached for an answer without an error, before the parent is told; a cancelled or refused
    // rename leaves the used count as it was.
    void OnSuccess() override { GcApiAddRenameUsed(); }
};

}  // namespace

uint32_t CharPaidRenameDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (NameCheckImagesClassMsg(hdr->msgId, &sm_imageList))
        return 0;
    return UiCtlInstanceProc<CCharPaidRenameDlg>(hdr, param, result);
}

void CharPaidRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name) {
    CharDlgOpen(parent, childCode, CharPaidRenameDlgProc, name);
}
