// The gold amount edit (GmGoldEdit.h).
#include "sk/ui/game/GmGoldEdit.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/GmItemSplit.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t EDIT_STYLE        = 0x800000;
constexpr uint32_t SPIN_STYLE        = 0x8000;
constexpr uint32_t SPIN_SET_RANGE    = 79;
constexpr uint32_t GOLD_CHARS        = 4;
// Besides limiting typing, this sizes the text in WriteTexts: five digits hold platinum up to
// 99999, so amounts through 99,999,999 can be shown.
constexpr uint32_t PLATINUM_CHARS    = 5;
constexpr uint32_t ICON_MOUSE_FLAGS  = 16;
constexpr uint32_t TEXT_TIP_GOLD     = 765;
constexpr uint32_t TEXT_TIP_PLATINUM = 766;
// Cannot equal a real part: gold stays below 1000 and platinum is at most 4,294,967, so the first
// unforced write goes through too.
constexpr uint32_t NOT_SHOWN         = 0xffffffffu;

// Shared by all instances: the first Icon call builds it and ClassTerm releases it. The null reset
// lets a later Icon build it again.
HFrameImageList s_coins = nullptr;

// The minimum is applied last and therefore wins when the limits cross: value 500 with minimum 100
// and maximum 50 gives 100.
uint32_t Clamp(uint64_t value, uint32_t minimum, uint32_t maximum) {
    return (uint32_t)std::max<uint64_t>(minimum, std::min<uint64_t>(value, maximum));
}

// Holds the money as one number, m_amount, and derives both edits from it: 12,345 shows as 12
// platinum and 345 gold. Typing, spinner clicks, owner messages and gold messages all end in a new
// m_amount followed by WriteTexts, which rewrites just the edits whose number differs. Changed
// tells the parent about typed, stepped or cut amounts; amounts set through class messages are not
// reported back.
class GmGoldEdit : public CUiCtl {
public:
    static void ClassTerm() {
        HandleCloseSafe(s_coins);
        s_coins = nullptr;
    }

    void OnCreate(void*) override {
        m_styles = FrameTestStyles(m_frameId, GM_GOLD_EDIT_STYLES_FOLLOW);
        Edit(GM_GOLD_EDIT_CHILD_GOLD, GOLD_CHARS, L"EditGold");
        Edit(GM_GOLD_EDIT_CHILD_PLATINUM, PLATINUM_CHARS, L"EditPlat");
        Spinner(GM_GOLD_EDIT_CHILD_SPIN_GOLD, L"SpinGold");
        Spinner(GM_GOLD_EDIT_CHILD_SPIN_PLAT, L"SpinPlat");
        Icon(GM_GOLD_EDIT_CHILD_GOLD_ICON, 1, TEXT_TIP_GOLD, L"IconGold");
        Icon(GM_GOLD_EDIT_CHILD_PLAT_ICON, 0, TEXT_TIP_PLATINUM, L"IconPlat");
        FrameApplyForm(m_frameId, L"GmGoldEdit");
        // Without a follow style the maximum stays 0, and with it the amount, until the owner
        // sends a maximum or a minimum.
        if (m_styles) {
            Follow(true);
            RecomputeMaximum();
        }
        // Forced so that both edits show a number even when the maximum came out as 0 and
        // RecomputeMaximum returned without writing.
        WriteTexts(true);
    }

    void OnEnable(void* record) override {
        if (record)
            return;
        // Focus is dropped just when one of this control's own edits holds it, so focus elsewhere
        // is left alone.
        const uint32_t focus = FrameGetKeyFocus();
        if (focus && (focus == Child(GM_GOLD_EDIT_CHILD_GOLD) || focus == Child(GM_GOLD_EDIT_CHILD_PLATINUM)))
            FrameSetKeyFocus(0);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case GM_GOLD_EDIT_CHILD_GOLD:
        case GM_GOLD_EDIT_CHILD_PLATINUM:
            // m_writing filters out change notifications raised by WriteTexts itself; without it a
            // programmatic write would be handled as typing and re-enter Typed.
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED && !m_writing)
                Typed(note->childCode == GM_GOLD_EDIT_CHILD_PLATINUM);
            else if (note->notifyId == CTLEDIT_NOTIFY_ENTER || note->notifyId == CTLEDIT_NOTIFY_ESCAPE)
                FrameSetKeyFocus(0);
            break;
        case GM_GOLD_EDIT_CHILD_SPIN_GOLD:
        case GM_GOLD_EDIT_CHILD_SPIN_PLAT: {
            // Steps work on the whole amount, so they carry between the edits: one gold up from
            // 1,999 gives 2,000, shown as 2 platinum and 0 gold.
            const int64_t unit = note->childCode == GM_GOLD_EDIT_CHILD_SPIN_GOLD ? 1 : 1000;
            if (note->notifyId == GM_GOLD_EDIT_SPIN_UP)
                Step(unit);
            else if (note->notifyId == GM_GOLD_EDIT_SPIN_DOWN)
                Step(-unit);
            break;
        }
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmGoldEdit*    self = static_cast<GmGoldEdit*>(ctl);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        uint32_t*      out = (uint32_t*)result;
        switch (hdr->msgId) {
        case GM_GOLD_EDIT_MSG_FOLLOW:
            if (self->m_styles)
                self->Follow(value != 0);
            break;
        case GM_GOLD_EDIT_MSG_GET_AMOUNT:
            // The value goes out both through result, which may be null, and through the answer.
            if (out)
                *out = self->m_amount;
            *answer = self->m_amount;
            return true;
        case GM_GOLD_EDIT_MSG_GET_MAXIMUM:
            if (out)
                *out = self->m_maximum;
            *answer = self->m_maximum;
            return true;
        case GM_GOLD_EDIT_MSG_SET_AMOUNT: self->Set(Clamp(value, self->m_minimum, self->m_maximum)); break;
        case GM_GOLD_EDIT_MSG_FILL: self->Set(std::max(self->m_maximum, self->m_minimum)); break;
        // On a control with a follow style this holds until a gold message makes RecomputeMaximum
        // find a different value.
        case GM_GOLD_EDIT_MSG_SET_MAXIMUM:
            self->m_maximum = value;
            self->Set(Clamp(self->m_amount, self->m_minimum, value));
            break;
        // Raising the minimum can raise the amount: amount 0, minimum 100 and maximum 500 give
        // 100.
        case GM_GOLD_EDIT_MSG_SET_MINIMUM:
            self->m_minimum = value;
            self->Set(std::max(value, std::min(self->m_maximum, self->m_amount)));
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
        case UI_MSG_GOLD_STORAGE_CHANGED: self->RecomputeMaximum(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_styles = 0;
    uint32_t m_amount = 0, m_maximum = 0, m_minimum = 0;
    // The number each edit is known to display, which can differ from the matching part of
    // m_amount until WriteTexts runs.
    uint32_t m_shown[2] = {NOT_SHOWN, NOT_SHOWN};   // gold, platinum
    bool     m_writing = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Edit(uint32_t code, uint32_t chars, const wchar_t* name) {
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLE, code, CtlEditProc, nullptr, name);
        FrameSubclass(edit, UiCtlEditBoxProc, 0);
        CtlEditSetMaxChars(edit, chars);
    }
    void Spinner(uint32_t code, const wchar_t* name) {
        uint32_t spin = FrameCreate(m_frameId, SPIN_STYLE, code, UiCtlSpinnerProc, nullptr, name);
        // The spinner's own position is not used as the amount; OnNotify reacts to its up and down
        // notifications alone.
        uint32_t range[2] = {0, 1};
        FrameSendMsg(spin, SPIN_SET_RANGE, range, nullptr);
    }
    void Icon(uint32_t code, int32_t image, uint32_t tip, const wchar_t* name) {
        if (!s_coins) {
            wchar_t path[FILE_ID_MAX_PATH + 1] = {};
            UiArtPath(GM_GOLD_COIN_ART, path);
            // The art is 64 by 32 and holds two 32 by 32 coins side by side: image 0 is platinum,
            // image 1 gold.
            const uint32_t imgDims[2] = {32, 32}, artDims[2] = {64, 32};
            s_coins = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, 2);
        }
        const CtlImageListImage picture = {s_coins, image};
        uint32_t    icon = FrameCreate(m_frameId, 0, code, CtlImageListProc, &picture, name);
        FrameSetMouseFlags(icon, ICON_MOUSE_FLAGS, 0);
        CodedString text = TextEncodeId(tip);
        // The size is in bytes and includes the terminator.
        FrameSetTooltip(icon, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    }

    void Follow(bool on) {
        for (uint32_t msg : {UI_MSG_GOLD_STORAGE_CHANGED, UI_MSG_GOLD_CHARACTER_CHANGED}) {
            // Carried gold does not depend on the storage, so that style needs the character
            // message alone. The same test guards registering and unregistering, which keeps the
            // two matched.
            if (msg == UI_MSG_GOLD_STORAGE_CHANGED && !(m_styles & (GM_GOLD_EDIT_STYLE_DEPOSIT | GM_GOLD_EDIT_STYLE_WITHDRAW)))
                continue;
            if (on)
                FrameRegisterMsg(m_frameId, msg);
            else
                FrameUnregisterMsg(m_frameId, msg);
        }
    }

    // Writes the edits' numbers when forced or when they show another.
    void WriteTexts(bool force) {
        const uint32_t parts[2] = {m_amount % 1000, m_amount / 1000};
        const uint32_t codes[2] = {GM_GOLD_EDIT_CHILD_GOLD, GM_GOLD_EDIT_CHILD_PLATINUM};
        const uint32_t chars[2] = {GOLD_CHARS, PLATINUM_CHARS};
        for (uint32_t k = 0; k < 2; ++k) {
            if (!force && m_shown[k] == parts[k])
                continue;
            m_shown[k] = parts[k];
            wchar_t text[8] = {};
            // The count passed includes the terminator. A number with more digits than the edit
            // takes makes swprintf return a negative value and reaches the assert.
            const int written = swprintf(text, chars[k] + 1, L"%u", parts[k]);
            if (written < 0)
                ErrAssert("charsWritten != (unsigned)-1", __FILE__, __LINE__);
            m_writing = true;
            CtlEditSetText(Child(codes[k]), text);
            m_writing = false;
        }
    }

    // Neither clamps nor notifies: callers pass an amount already within the limits and call
    // Changed themselves where the parent must hear of it.
    void Set(uint32_t amount) {
        m_amount = amount;
        WriteTexts(false);
    }

    void Changed(uint32_t old) {
        if (m_amount != old)
            FrameNotifyParent(m_frameId, GM_GOLD_EDIT_NOTIFY_AMOUNT, m_amount, 0);
    }

    void Typed(bool platinum) {
        const uint32_t code = platinum ? GM_GOLD_EDIT_CHILD_PLATINUM : GM_GOLD_EDIT_CHILD_GOLD;
        wchar_t        text[8] = {};
        CtlEditGetText(Child(code), 7, text);
        const uint32_t typed = GmItemSplitParseCount(text);
        uint32_t       d = 0;
        // A refused number leaves m_amount alone, and the forced write puts the previous numbers
        // back over the typed text.
        if (!GmGoldEditTyped(m_amount, typed, platinum, m_minimum, m_maximum, &d)) {
            WriteTexts(true);
            return;
        }
        const uint32_t old = m_amount;
        m_amount = d;
        // Recording the typed number keeps WriteTexts from replacing matching text under the
        // user's cursor. An overflowing gold entry is still normalised: 1500 typed over 2,300
        // makes 3,500, and as 1500 differs from 500 the edits become 3 platinum and 500 gold.
        m_shown[platinum ? 1 : 0] = typed;
        WriteTexts(false);
        Changed(old);
    }

    void Step(int64_t delta) {
        const uint32_t old = m_amount;
        Set(GmGoldEditStep(m_amount, delta, m_minimum, m_maximum));
        Changed(old);
    }

    void RecomputeMaximum() {
        uint32_t maximum = m_maximum;
        if (m_styles & GM_GOLD_EDIT_STYLE_DEPOSIT)
            maximum = GmGoldGetMaxDeposit();
        else if (m_styles & GM_GOLD_EDIT_STYLE_WITHDRAW)
            maximum = GmGoldGetMaxWithdraw();
        else if (m_styles & GM_GOLD_EDIT_STYLE_CARRIED)
            maximum = ItemCliGetGold();
        // An unchanged maximum ends here, so repeated gold messages cause no notifications.
        if (maximum == m_maximum)
            return;
        m_maximum = maximum;
        const uint32_t old = m_amount;
        Set(Clamp(m_amount, m_minimum, m_maximum));
        // The parent may destroy this control while handling a notification, so the frame id is
        // kept in a local and checked before any member is read again. If the maximum falls to
        // 3,200 with 5,000 entered, the parent first hears the amount 3,200, then the maximum
        // 3,200.
        const uint32_t frame = m_frameId;
        Changed(old);
        if (!FrameIsValid(frame))
            return;
        FrameNotifyParent(frame, GM_GOLD_EDIT_NOTIFY_MAXIMUM, m_maximum, 0);
        if (FrameIsValid(frame) && m_maximum < m_minimum)
            FrameNotifyParent(frame, GM_GOLD_EDIT_NOTIFY_TOO_LOW, 0, 0);
    }
};

}  // namespace

uint32_t GmGoldEditStep(uint32_t amount, int64_t delta, uint32_t minimum, uint32_t maximum) {
    const int64_t n = (int64_t)amount + delta;
    if (delta > 0 && n > 0xffffffffll)
        return maximum;
    // A step below zero is dropped, not cut to the minimum: 500 less 1000 stays 500, while 1,500
    // less 1000 with minimum 600 gives 600.
    if (n < 0)
        return amount;
    return Clamp((uint64_t)n, minimum, maximum);
}

// With amount 12,345, typing 7 as platinum gives 7,345 and as gold 12,007. On false, out is left
// unwritten. In 32 bits, 4,294,968 platinum would wrap to 704 and could pass the limits.
bool GmGoldEditTyped(uint32_t amount, uint32_t typed, bool platinum, uint32_t minimum, uint32_t maximum,
                     uint32_t* out) {
    // In 64 bits: a typed platinum number must not wrap into the limits.
    const uint64_t d = platinum ? (uint64_t)typed * 1000 + amount % 1000 : (uint64_t)typed + (amount / 1000) * 1000ull;
    if (d < minimum || d > maximum)
        return false;
    *out = (uint32_t)d;
    return true;
}

uint32_t GmGoldEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmGoldEdit>(hdr, param, result);
}
