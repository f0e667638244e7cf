// The guild registration page: a player without a guild types a guild name
// and tag (the name creators check them) and pays the fixed cost; one with
// a guild sees its name and Cancel. The request goes only while both texts
// are valid, and the texts sent are the checked ones cut to their fields.
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"

namespace {

constexpr uint32_t TEXT_HAS_GUILD  = 1032;
constexpr uint32_t TEXT_NAME_LABEL = 1025;
constexpr uint32_t TEXT_TAG_LABEL  = 1026;
constexpr uint32_t TEXT_ACCEPT     = 35;
constexpr uint32_t TEXT_CANCEL     = 967;
constexpr uint32_t COLOR_LABEL     = 0xffffeab8;
constexpr uint32_t LABEL_STYLE     = 7;
constexpr float    LINE            = 16;
constexpr float    CREATOR_HEIGHT  = 120;

// The mode says which set of children exists. Both build methods assert MODE_UNINITIALIZED, so a
// page that is already built must be torn down and reset before it is built again.
enum : uint32_t {
    MODE_UNINITIALIZED = 0,
    MODE_HAS_GUILD     = 1,
    MODE_FORM          = 2,
};

// --- The name-and-tag form -------------------------------------------------------------------------

class CVnGuildRegisterForm : public CUiCtl {
public:
    void OnCreate(void*) override {
        Label(VN_REG_FORM_NAME_LABEL, TEXT_NAME_LABEL);
        // The parameter is the creator type as a number, not a pointer; it makes the two otherwise
        // equal controls check a guild name or a tag.
        uint32_t name = FrameCreate(m_frameId, 0x300, VN_REG_FORM_NAME, NameCreatorProc,
                                    (void*)(uintptr_t)NAME_CREATOR_TYPE_GUILD, L"GuildName");
        Label(VN_REG_FORM_TAG_LABEL, TEXT_TAG_LABEL);
        FrameCreate(m_frameId, 0x300, VN_REG_FORM_TAG, NameCreatorProc, (void*)(uintptr_t)NAME_CREATOR_TYPE_GUILD_TAG,
                    L"GuildTag");
        // The focus goes to the edit inside the name creator, since the creator is only its
        // container.
        FrameSetKeyFocus(FrameGetChild(name, NAMECREATOR_CHILD_EDIT));
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        // Either creator's change goes up as the same notify with no detail. Whether the pair is
        // usable is asked for separately with VN_REG_FORM_MSG_IS_VALID.
        if (n && (n->childCode == VN_REG_FORM_NAME || n->childCode == VN_REG_FORM_TAG) &&
            n->notifyId == NAMECREATOR_NOTIFY_CHANGED)
            FrameNotifyParent(m_frameId, NAMECREATOR_NOTIFY_CHANGED, 0, 0);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth;
        float       y = 0;
        for (uint32_t code : {VN_REG_FORM_NAME_LABEL, VN_REG_FORM_NAME, VN_REG_FORM_TAG_LABEL, VN_REG_FORM_TAG}) {
            const bool  label = code == VN_REG_FORM_NAME_LABEL || code == VN_REG_FORM_TAG_LABEL;
            const float h = label ? LINE : CREATOR_HEIGHT;
            VnSetRect(H, Child(code), {0, y}, {w, h});
            // Labels are followed by 8, the name creator by 32 and the tag creator by nothing. The
            // name creator thus starts at 24, the tag label at 176 and the tag creator at 200,
            // ending at 320.
            y += h + (label ? LINE / 2 : code == VN_REG_FORM_NAME ? 2 * LINE : 0);
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, 2 * (LINE + LINE / 2 + CREATOR_HEIGHT) + 2 * LINE};
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildRegisterForm* form = static_cast<CVnGuildRegisterForm*>(self);
        switch (hdr->msgId) {
        case VN_REG_FORM_MSG_GET_NAME:
        case VN_REG_FORM_MSG_GET_TAG: {
            ASSERT(result && "dest");
            const uint32_t code = hdr->msgId == VN_REG_FORM_MSG_GET_NAME ? VN_REG_FORM_NAME : VN_REG_FORM_TAG;
            // For the two getters param is the capacity of the result buffer in characters, not a
            // pointer. With 0 nothing is written to the buffer.
            const uint32_t chars = (uint32_t)(uintptr_t)param;
            if (chars)
                NameCreatorGet(form->Child(code), (wchar_t*)result, chars);
            break;
        }
        case VN_REG_FORM_MSG_IS_VALID: {
            ASSERT(result && "nameAndTagAreValid");
            // Both texts must pass; a valid name with an invalid tag still answers 0.
            const bool valid = NameCreatorIsValid(form->Child(VN_REG_FORM_TAG)) &&
                               NameCreatorIsValid(form->Child(VN_REG_FORM_NAME));
            *(uint32_t*)result = valid ? 1 : 0;
            break;
        }
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Label(uint32_t code, uint32_t text) {
        uint32_t label = FrameCreate(m_frameId, 0x300, code, CtlTextProc, TextEncodeId(text), nullptr);
        CtlTextSetFormat(label, LABEL_STYLE);
        CtlTextSetColor(label, COLOR_LABEL);
    }
};

// --- The page --------------------------------------------------------------------------------------

class CVnGuildRegister : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_GUILD_REGISTER && "tabDesc->service == CHAR_TRANSACTION_GUILD_REGISTER");
        // Kept because the gold display, the check against the player's gold and the request must
        // all use the same cost.
        m_cost = d->cost;
        // The guild state at creation picks the layout. A guild gained or lost later is handled in
        // ClassMsg.
        if (GuildCliGetPlayerGuild())
            BuildHasGuild();
        else
            BuildForm();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        switch (n->childCode) {
        case VN_REG_CHILD_ACCEPT: Accept(); break;
        case VN_REG_CHILD_CANCEL: FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0); break;
        case VN_REG_CHILD_FORM: RefreshAccept(); break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 28, cell = 100, goldH = 24;
        const float bottom = h > btnH ? h - btnH : 0;
        VnSetRect(H, Child(VN_REG_CHILD_CANCEL), {w > cell ? w - cell : 0, bottom}, {cell, btnH});
        float top = 0;
        // Child returns 0 for a control the current mode didn't create, so one routine lays out
        // both modes. Cancel exists in both and needs no test.
        if (uint32_t text = Child(VN_REG_CHILD_TEXT)) {
            VnSetRect(H, text, {0, 0}, {w, 2 * LINE});
            top = 2 * LINE;
        }
        if (uint32_t accept = Child(VN_REG_CHILD_ACCEPT))
            VnSetRect(H, accept, {w > 2 * cell ? w - 2 * cell : 0, bottom}, {cell, btnH});
        if (uint32_t gold = Child(VN_REG_CHILD_GOLD))
            VnSetRect(H, gold, {0, bottom > goldH ? bottom - goldH : 0}, {w, goldH});
        if (uint32_t form = Child(VN_REG_CHILD_FORM)) {
            const float end = bottom > goldH ? bottom - goldH : 0;
            // At the measured 360 by 420 the buttons start at 392 and the gold at 368, which
            // leaves the form 368 high for the 320 it asks for.
            VnSetRect(H, form, {0, top}, {w, end > top ? end - top : 0});
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {360, 420};
        Answer(1);
    }

    // Returns false even for messages acted on here. The words are read only for the transaction
    // results, where word 1 is the reason for a refusal.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnGuildRegister* page = static_cast<CVnGuildRegister*>(self);
        const uint32_t*   words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (page->m_pending.Take(words))
                page->Failed(words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            // Success closes the page, as the form has no further use once the guild exists.
            if (page->m_pending.Take(words))
                FrameNotifyParent(page->m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case UI_MSG_GUILD_CHANGED:
            // A guild change while the form is up also ends the page, even if the change didn't
            // come from this request.
            if (page->m_mode == MODE_FORM)
                FrameNotifyParent(page->m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case UI_MSG_GUILD_LIST_RESET: page->GuildCleared(); break;
        // The cost may have become affordable or too high, so Accept is decided again.
        case UI_MSG_GOLD_CHARACTER_CHANGED: page->RefreshAccept(); break;
        default: break;
        }
        return false;
    }

private:
    uint32_t   m_cost = 0;
    uint32_t   m_mode = MODE_UNINITIALIZED;
    CVnPending m_pending{CHAR_TRANSACTION_GUILD_REGISTER};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The form sits as a page inside a view control. Its messages must go to that page, not to the
    // child with the code VN_REG_CHILD_FORM, which is the view.
    uint32_t Form() const { return CtlViewGetPage(Child(VN_REG_CHILD_FORM)); }

    void BuildHasGuild() {
        ASSERT(m_mode == MODE_UNINITIALIZED && "m_mode == MODE_UNINITIALIZED");
        // Guild 0 asks for the player's own guild. A name not known yet is shown as an empty
        // string.
        const wchar_t* name = GuildCliGetGuildName(0);
        FrameCreate(m_frameId, 0x100, VN_REG_CHILD_TEXT, CtlTextProc,
                    TextEncode(TEXT_HAS_GUILD, {TextParam(TEXT_PARAM_STR1, name ? name : L"")}), L"TxtGuild");
        FrameCreate(m_frameId, 0x20100, VN_REG_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        // The only message this mode needs: losing the guild is what turns the page into the form.
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_LIST_RESET);
        m_mode = MODE_HAS_GUILD;
    }

    void BuildForm() {
        ASSERT(m_mode == MODE_UNINITIALIZED && "m_mode == MODE_UNINITIALIZED");
        for (uint32_t msg : {(uint32_t)UI_MSG_GUILD_CHANGED, (uint32_t)UI_MSG_GUILD_LIST_RESET,
                             (uint32_t)UI_MSG_GOLD_CHARACTER_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        CVnPending::Register(m_frameId);
        const CtlViewChild page = {0, VnGuildRegisterFormProc, nullptr};
        FrameCreate(m_frameId, 0x20100, VN_REG_CHILD_FORM, UiCtlViewProc, &page, L"Form");
        uint32_t gold = FrameCreate(m_frameId, 0x20100, VN_REG_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
        // The amount travels in the pointer parameter itself.
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)m_cost, nullptr);
        FrameCreate(m_frameId, 0x20100, VN_REG_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT), L"BtnAccept");
        FrameCreate(m_frameId, 0x20100, VN_REG_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        m_mode = MODE_FORM;
        // Comes last because it reads the form's validity and sets the Accept button, so both must
        // have been created.
        RefreshAccept();
    }

    bool FormValid() const {
        // Preset to 0, so a form that doesn't answer counts as invalid.
        uint32_t valid = 0;
        FrameSendMsg(Form(), VN_REG_FORM_MSG_IS_VALID, nullptr, &valid);
        return valid == 1;
    }

    void RefreshAccept() {
        uint32_t accept = Child(VN_REG_CHILD_ACCEPT);
        // The page for a player with a guild has no Accept button, so there is nothing to update.
        if (!accept)
            return;
        // Requires no request under way, no guild, enough gold and two valid texts. Gold equal to
        // the cost is enough: a cost of 100 with 100 gold passes, with 99 it doesn't.
        const bool enabled = !m_pending.IsSet() && !GuildCliGetPlayerGuild() && m_cost <= ItemCliGetGold() && FormValid();
        FrameEnable(accept, enabled ? 1 : 0);
    }

    // The texts go only as the creators checked them; a form that is no
    // longer valid (edited since Accept was enabled) sends nothing.
    void Accept() {
        if (m_pending.IsSet() || !FormValid()) {
            RefreshAccept();
            return;
        }
        // Disabled at once so that a second click can't send the request twice. While m_pending is
        // set, RefreshAccept keeps the button disabled.
        FrameEnable(Child(VN_REG_CHILD_ACCEPT), 0);
        wchar_t name[VN_REG_NAME_CHARS] = {}, tag[VN_REG_TAG_CHARS] = {};
        FrameSendMsg(Form(), VN_REG_FORM_MSG_GET_NAME, (void*)(uintptr_t)VN_REG_NAME_CHARS, name);
        FrameSendMsg(Form(), VN_REG_FORM_MSG_GET_TAG, (void*)(uintptr_t)VN_REG_TAG_CHARS, tag);
        // The last element of each buffer is forced to 0, so the request gets terminated strings
        // however long the texts were. The usable length is one less than each constant.
        name[VN_REG_NAME_CHARS - 1] = tag[VN_REG_TAG_CHARS - 1] = 0;
        CharCliGuildRegister(m_cost, name, tag);
        m_pending.Set();
    }

    void Failed(uint32_t reason) {
        // The form and its texts stay, so the player can correct them and accept again.
        RefreshAccept();
        const uint32_t text = VnTransactionGetErrorTextId(CHAR_TRANSACTION_GUILD_REGISTER, reason);
        wchar_t        name[VN_REG_NAME_CHARS] = {};
        // Only this reason's text quotes the guild name. It is fetched from the form at this
        // point, as Accept() keeps no copy of what it sent.
        if (reason == VN_REG_REASON_NAMED)
            FrameSendMsg(Form(), VN_REG_FORM_MSG_GET_NAME, (void*)(uintptr_t)VN_REG_NAME_CHARS, name);
        // A box from an earlier refusal may still be open under the same child code, so it is
        // removed before the new one is created.
        if (uint32_t old = Child(VN_REG_CHILD_BOX))
            FrameDestroy(old);
        LogMsg(1, "Guild registration refused (reason %u)", reason);
        UiMsgBoxCreate(m_frameId, VN_REG_CHILD_BOX,
                       reason == VN_REG_REASON_NAMED ? TextEncode(text, {TextParam(TEXT_PARAM_STR1, name)})
                                                     : TextEncodeId(text),
                       true, false);
    }

    // Acts by mode: a page showing the guild is torn down and rebuilt as the form, while a page
    // already showing the form is left alone, which keeps what has been typed.
    void GuildCleared() {
        if (m_mode == MODE_HAS_GUILD) {
            FrameDestroyChildren(m_frameId);
            // BuildForm registers this message again, so dropping it here avoids registering it
            // twice.
            FrameUnregisterMsg(m_frameId, UI_MSG_GUILD_LIST_RESET);
            // BuildForm asserts this mode, so the reset must come before the call below.
            m_mode = MODE_UNINITIALIZED;
        }
        if (m_mode != MODE_FORM)
            BuildForm();
    }
};

}  // namespace

// BuildForm hands this procedure to the view control, which hosts the form as its page.
uint32_t VnGuildRegisterFormProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildRegisterForm>(hdr, param, result);
}

uint32_t VnGuildRegisterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildRegister>(hdr, param, result);
}
