// The vote window: six reason buttons, the chosen reason's description, the
// named player, Cancel and Vote.
#include "sk/ui/game/vote/GmVote.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/party/PtImages.h"
#include "sk/ui/msg/UiMsgVote.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

// Turns clicks into a stored reason and, on Vote, into one vote call against the player named at
// opening. The preference is the only record of the choice: a click writes it, and both the
// display and the sent vote read it back through GmVoteResolveReason, so they follow one rule.
// REASONS ties button order, reason values and text ids together, and the free functions at the
// end give the same mapping to other code. The icon images are shared by the class, so ClassInit
// has to run before a window is created.
struct ReasonRow {
    uint32_t reason, buttonText, descriptionText;
};
// By button (child code).
constexpr ReasonRow REASONS[GM_VOTE_REASONS] = {
    {2, 77613, 77614}, {1, 77610, 77611}, {4, 77617, 77618},
    {0, 77608, 77609}, {5, 83740, 83741}, {GM_VOTE_REASON_LEECH, 77615, 77616},
};
// Index of the GM_VOTE_REASON_LEECH row in REASONS. OnCreate disables the button by this index, so
// it has to move with the row when the table is reordered.
constexpr uint32_t LEECH_BUTTON = 5;
constexpr uint32_t TEXT_NAME = 77607, TEXT_CANCEL = 24, TEXT_VOTE = 77606, TEXT_NO_LEECH = 77612;
// The longest name accepted is therefore 31 characters; OnCreate treats one of 32 like a missing
// name.
constexpr uint32_t NAME_CHARS = 32;   // the vote's name field, terminator included
constexpr uint32_t ART_ICONS = 144535, ICON_IMAGES = 3, ICON_SHOWN = 1;
constexpr uint32_t STYLES_REASON = 0x40300, STYLES_CANCEL = 0x22300, STYLES_VOTE = 0x20300, STYLES_TEXT = 768;
constexpr float    MIN_WIDTH = 450, HALF_LINE = 8, MIN_DESCRIPTION = 80;

HFrameImageList s_icons;

class CGmVote : public CUiCtlLaidOut {
public:
    static void ClassInit() {
        if (s_icons)
            ErrAssert("!s_icons", __FILE__, __LINE__);
        s_icons = PtImagesOpen({0, 7, 0, 64, 64, 256, 64, ART_ICONS, ICON_IMAGES});
    }
    static void ClassTerm() { PtImagesClose(&s_icons); }

    void OnCreate(void* record) override {
        const UiMsgVoteStart* start = (const UiMsgVoteStart*)CreateParam(record);
        // The name and the leech permission are taken together or not at all. With a null, empty
        // or overlong name the window still opens, but m_name stays empty, which disables Vote,
        // and m_leechAllowed stays false.
        if (start && start->name && start->name[0] && wcslen(start->name) < NAME_CHARS) {
            m_name = start->name;
            m_leechAllowed = start->leechAllowed != 0;
        } else {
            LogMsg(2, "Vote: opened without a player's name");
        }
        m_layout.SetFrame(m_frameId);
        for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
            FrameCreate(m_frameId, STYLES_REASON, b, UiCtlBtnProc, TextEncodeId(REASONS[b].buttonText), nullptr);
        CtlImageListImage icon = {s_icons, ICON_SHOWN};
        FrameCreate(m_frameId, 0, GM_VOTE_CHILD_IMAGE, CtlImageListProc, &icon, nullptr);
        const uint32_t name = FrameCreate(m_frameId, STYLES_TEXT, GM_VOTE_CHILD_NAME, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(name, TextEncode(TEXT_NAME, {TextParam(TEXT_PARAM_STR1, m_name.c_str())}));
        FrameCreate(m_frameId, STYLES_TEXT, GM_VOTE_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, STYLES_CANCEL, GM_VOTE_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), nullptr);
        FrameCreate(m_frameId, STYLES_VOTE, GM_VOTE_CHILD_VOTE, UiCtlBtnProc, TextEncodeId(TEXT_VOTE), nullptr);
        if (!m_leechAllowed) {
            const uint32_t leech = Child(LEECH_BUTTON);
            FrameEnable(leech, 0);
            const CodedString tip = TextEncodeId(TEXT_NO_LEECH);
            // The tooltip data is the coded string itself, so its size is given in bytes and
            // counts the terminator.
            FrameSetTooltip(leech, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
            FrameSetTooltipStyle(leech, 10, 5, {0, 0});
        }
        if (m_name.empty())
            FrameEnable(Child(GM_VOTE_CHILD_VOTE), 0);
        BuildLayout();
        // Needs the reason buttons and the description child, so it comes after their creation.
        UpdateReason();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (n->childCode < GM_VOTE_REASONS) {
            // Stored at the click, not at Vote, so the choice survives Cancel. UpdateReason then
            // reads it back from the preference.
            PrefSetValue(GM_VOTE_PREF_REASON, REASONS[n->childCode].reason);
            UpdateReason();
        } else if (n->childCode == GM_VOTE_CHILD_CANCEL) {
            // Cancel sends nothing.
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_VOTE_CHILD_VOTE && !m_name.empty()) {
            // The name is tested again here, so an empty one is not sent even if the click
            // arrives. Reason() resolves the preference anew instead of asking which button is
            // checked.
            CharCliVote(m_name.c_str(), Reason());
            FrameDestroy(m_frameId);
        }
    }

    // The base class measures first; the result is then only ever widened, so 380 becomes 450 and
    // 500 stays.
    void OnMeasure(void* record) override {
        CUiCtlLaidOut::OnMeasure(record);
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            measure->wanted->width = std::max(measure->wanted->width, MIN_WIDTH);
    }

private:
    std::wstring m_name;
    bool         m_leechAllowed = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    uint32_t Reason() const { return GmVoteResolveReason(PrefGetValue(GM_VOTE_PREF_REASON), m_leechAllowed); }

    // Checks the button of the stored reason (the fallback's when that is
    // disabled or there is none) and shows its description.
    void UpdateReason() {
        const uint32_t stored = PrefGetValue(GM_VOTE_PREF_REASON);
        // Only logged: the preference keeps its value until a reason button is clicked. The same
        // holds for a stored leech reason that is not allowed here, so a later window that allows
        // it preselects it again.
        if (stored >= GM_VOTE_REASONS)
            LogMsg(2, "Vote: the stored reason %u is none; reason %u is taken", stored, GM_VOTE_REASON_FALLBACK);
        // Reason() yields 0 to 5 and each of these has a row in REASONS, so the button found is a
        // valid index below. A stored 3 without leech permission resolves to 2, which is button 0.
        const uint32_t checked = GmVoteReasonToButton(Reason());
        // Sets every button, not just the new one, because this loop is what leaves a single one
        // checked.
        for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
            CtlBtnSetChecked(Child(b), b == checked ? 1 : 0);
        CtlTextMlSetCodedText(Child(GM_VOTE_CHILD_DESCRIPTION), TextEncodeId(REASONS[checked].descriptionText));
    }

    // The icon at the left; beside it the name, the reason buttons and the
    // description one below the other, then Cancel and Vote at the right.
    void BuildLayout() {
        m_layout.Reset();
        m_layout.PushRow(3, 3, false);
        m_layout.PushFrame(GM_VOTE_CHILD_IMAGE, 0, 0, true)->SetMargins(0, 0, 2 * HALF_LINE, 0);
        m_layout.PushColumn(3, 0, true);
        m_layout.PushFrame(GM_VOTE_CHILD_NAME, 3, 0, true)->SetMargins(0, HALF_LINE, 0, 0);
        for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
            m_layout.PushFrame(b, 0, 0, true)->SetMargins(0, HALF_LINE, 0, 0);
        Ui::CLayout::SizeNode* description = m_layout.PushFrame(GM_VOTE_CHILD_DESCRIPTION, 3, 0, true);
        description->SetMargins(0, HALF_LINE, 0, 0);
        description->SetDims({0, MIN_DESCRIPTION}, Ui::CLayout::DIMS_MIN);
        m_layout.PushRow(2, 2, true);
        m_layout.PushFrame(GM_VOTE_CHILD_CANCEL, 0, 1, true)->SetMargins(0, 0, HALF_LINE, 0);
        m_layout.PushFrame(GM_VOTE_CHILD_VOTE, 0, 1, true);
        // The three pops close the button row, the column and the outer row, in that order.
        m_layout.Pop();
        m_layout.Pop();
        m_layout.Pop();
    }
};

}  // namespace

// An unknown button gives 0, which is also the real reason of button 3, so the result alone does
// not tell the two apart.
uint32_t GmVoteButtonReason(uint32_t button) { return button < GM_VOTE_REASONS ? REASONS[button].reason : 0; }

uint32_t GmVoteReasonToButton(uint32_t reason) {
    for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
        if (REASONS[b].reason == reason)
            return b;
    return GM_VOTE_REASONS;
}

// The result is below GM_VOTE_REASONS for any input, which UpdateReason relies on when it indexes
// REASONS. A stored 7 gives 2; a stored 3 gives 3 or 2, depending on leechAllowed.
uint32_t GmVoteResolveReason(uint32_t stored, bool leechAllowed) {
    if (stored >= GM_VOTE_REASONS || (stored == GM_VOTE_REASON_LEECH && !leechAllowed))
        return GM_VOTE_REASON_FALLBACK;
    return stored;
}

uint32_t GmVoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmVote>(hdr, param, result);
}
