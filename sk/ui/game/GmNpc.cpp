// The NPC dialogue window: the window with its name, view and window
// buttons, the page that adds the server's and the text's answers and sends
// the one answer, and the answer button with its icon and text.
#include "sk/ui/game/GmNpc.h"
#include "sk/ui/game/GmViewDialogMsg.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/gadget/GadgetCli.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiUrl.h"

#include <vector>

namespace {

// The kinds of speaker. The page maps any higher value to KIND_UNKNOWN, for which Send has no
// route to the server.
constexpr uint32_t KIND_OBJECT = 0, KIND_CHARACTER = 1, KIND_UNKNOWN = 2;
// The text id that wraps a plain string, used for the labels of the link buttons.
constexpr uint32_t LITERAL_TEXT = 8;
constexpr int32_t  NAME_TEXT_STYLE = 8, BUTTON_TEXT_STYLE = 3, BUTTON_TEXT_STYLE_HOVERED = 5;
constexpr uint32_t VIEW_STYLES = 0x20300, PAGE_TEXT_STYLES = 0x4300, BUTTON_STYLES = 0x300;
constexpr uint32_t LINK_HIGHLIGHT = 0xFFF0F0F0;
constexpr uint32_t TIP_STYLE = 10, TIP_PLACEMENT = 3;   // a skill offer's tooltip
constexpr uint32_t ART_BUTTON = 0x1021127, ART_BUTTON_HOVERED = 0x1021129;
constexpr uint32_t ART_ICONS_LARGE = 0x1023797, ART_ICONS_SMALL = 0x1023798;
constexpr float    MIN_WIDTH = 272, MAX_VIEW_HEIGHT = 350, MAX_BUTTON_WIDTH = 250, BUTTON_GAP = 4;
constexpr float    ICON_GAP = 4, SKILL_SIDE = 32, NO_ICON_HEIGHT = 16, MEASURE_HEIGHT = 10000;
// The icon placed at the left edge, centred vertically, taking its width;
// the text across the rest, centred vertically.
constexpr uint32_t PLACE_ICON = FRAME_PLACE_CONSUME_H | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr uint32_t PLACE_TEXT = FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CENTER;

// Both lists are shared by all answer buttons. They exist from ClassInit to ClassTerm, so a button
// can't be created outside that span.
HFrameImageList s_iconLargeImageList;
HFrameImageList s_iconSmallImageList;

// --- The answer button ---------------------------------------------------------------------

class CGmNpcButton : public CUiCtl {
public:
    static void ClassInit() {
        if (s_iconLargeImageList)
            ErrAssert("!s_iconLargeImageList", __FILE__, __LINE__);
        if (s_iconSmallImageList)
            ErrAssert("!s_iconSmallImageList", __FILE__, __LINE__);
        // 26 and 22 images cover the highest index in GmNpcIconOf, 24 for the large list and 20
        // for the small one, plus the hovered picture that follows it. A new icon beyond these
        // needs a larger count.
        s_iconLargeImageList = UiArtImageList(0, 32, 32, 256, 128, ART_ICONS_LARGE, 26);
        s_iconSmallImageList = UiArtImageList(0, 16, 16, 128, 64, ART_ICONS_SMALL, 22);
    }
    static void ClassTerm() {
        for (HFrameImageList* list : {&s_iconLargeImageList, &s_iconSmallImageList}) {
            // Set back to null after closing, so that the asserts in ClassInit hold if the class
            // is set up again.
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }

    // Builds the button from a GmNpcButtonMsg. The three answer fields are copied because they are
    // needed at click time, when the message may be gone. A kind without an icon gets the text
    // child alone, and the layout code handles a missing icon.
    void OnCreate(void* record) override {
        const GmNpcButtonMsg* msg = (const GmNpcButtonMsg*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        m_answer = {msg->kind, msg->value, msg->extra};
        m_icon = GmNpcIconOf(msg->kind);
        if (m_icon.list == GM_NPC_ICON_LARGE || m_icon.list == GM_NPC_ICON_SMALL) {
            CtlImageListImage image = {m_icon.list == GM_NPC_ICON_LARGE ? s_iconLargeImageList : s_iconSmallImageList,
                                       (int32_t)m_icon.index};
            Inert(FrameCreate(m_frameId, 0, GM_NPC_BUTTON_ICON, CtlImageListProc, &image, nullptr));
        } else if (m_icon.list == GM_NPC_ICON_SKILL) {
            // The checked id goes to both the picture and the tooltip, so the two show the same
            // skill.
            const uint32_t id = GmCtlSkillImageCheckSkill(msg->extra);
            uint32_t skill = FrameCreate(m_frameId, 0, GM_NPC_BUTTON_SKILL, GmCtlSkillImageProc, nullptr, nullptr);
            FrameSendMsg(skill, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)id, nullptr);
            Inert(skill);
            // The offer's tooltip stands on the button, the one the mouse is over.
            const TipSkillMsgCreate tip = {id, 0, TIP_SKILL_POWER_AGENT, CharCliAgentGetControlled(), 0};
            GmTipSkillSet(m_frameId, tip);
            FrameSetTooltipStyle(m_frameId, TIP_STYLE, TIP_PLACEMENT, FramePoint{0, 0});
        }
        uint32_t text = FrameCreate(m_frameId, BUTTON_STYLES, GM_NPC_BUTTON_TEXT, CtlTextMlProc, msg->codedText,
                                    nullptr);
        FrameSetTextStyle(text, BUTTON_TEXT_STYLE);
        // Children let the mouse through, so that presses on the icon or the text reach the button
        // itself.
        Inert(text);
        // Drives SetHovered through ClassMsg; without it the button would keep its normal look
        // under the mouse.
        FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // The art depends on m_hovered, which is why a change of that flag has to go through
        // Rebuild.
        if (paint && (paint->layers & 0x2))
            UiArtGrid(m_frameId, paint->frame, m_hovered ? ART_BUTTON_HOVERED : ART_BUTTON, 32, 32, 1);
    }
    void OnQueryRect(float* insets) override {
        // Both sets add up to 8 in each direction, 5 + 3 and 4 + 4. Pressing therefore shifts the
        // content by one without changing the button's size.
        if (m_pressed)
            UiSetInsets(insets, 5, 3, 3, 5);
        else
            UiSetInsets(insets, 4, 4, 4, 4);
        Answer(1);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m || m->button != 0 || !m->over)
            return;
        m_pressed = true;
        Rebuild();
        Answer(1);
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        // Without a press that began on this button, a release does nothing. After such a press,
        // releasing elsewhere restores the look but sends no click.
        if (!m || m->button != 0 || !m_pressed)
            return;
        // The button's own state and look are finished before Click, because the click can lead to
        // the window being closed.
        m_pressed = false;
        Rebuild();
        Answer(1);
        if (m->over)
            Click();
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // m is the room still free. The icon takes its width from the left, then the gap is cut
        // off, and the text gets what remains: of 240 with a 32 wide icon, 240 - 32 - 4 = 204.
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t icon = Icon()) {
            FrameMarginsParams p = {};
            p.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
            FrameSize s = IconSize();
            p.width = s.width;
            p.height = s.height;
            FramePlaceInMargins(icon, PLACE_ICON, &m, &p);
            FrameMarginsShrink(ICON_GAP, FRAME_EDGE_LEFT, &m);
        }
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_NPC_BUTTON_TEXT), PLACE_TEXT, &m, nullptr);
        Answer(1);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // Without an icon the button still keeps a height of at least 16.
        FrameSize icon = Icon() ? IconSize() : FrameSize{0, NO_ICON_HEIGHT};
        if (Icon())
            icon.width += ICON_GAP;
        // The text is measured in the width left beside the icon, so a wrapped text gives the
        // right height. The test keeps the width from going negative when the icon alone is wider
        // than the offer.
        float     rest = measure->width > icon.width ? measure->width - icon.width : 0;
        FrameSize text = FrameMeasureSize(FrameGetChild(m_frameId, GM_NPC_BUTTON_TEXT), {rest, MEASURE_HEIGHT});
        *measure->wanted = {icon.width + text.width, icon.height > text.height ? icon.height : text.height};
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmNpcButton* self = static_cast<CGmNpcButton*>(ctl);
        if (hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED && param) {
            const FrameMouseFocusMsg* focus = (const FrameMouseFocusMsg*)param;
            // A new focus of 0 counts as not hovered. ClassMsg returns false here, so the message
            // isn't claimed as handled.
            self->SetHovered(focus->newFocusId && FrameIsAncestor(self->m_frameId, focus->newFocusId));
            return false;
        }
        // A command whose second word is 1 acts like a mouse click.
        if (hdr->msgId == FRAME_MSG_COMMAND && param && ((const uint32_t*)param)[1] == 1) {
            // Result and answer are written before Click, since the click can end in the window
            // closing.
            if (result)
                *(uint32_t*)result = 1;
            *answer = 1;
            self->Click();
            return true;
        }
        return false;
    }

private:
    static void Inert(uint32_t child) {
        if (child)
            FrameSetMouseFlags(child, 0, ~0u);
    }
    // Gives 0 for a button without an icon. Check that before calling IconSize, which measures
    // this frame unless the icon is a skill.
    uint32_t Icon() const {
        return FrameGetChild(m_frameId, m_icon.list == GM_NPC_ICON_SKILL ? GM_NPC_BUTTON_SKILL : GM_NPC_BUTTON_ICON);
    }
    FrameSize IconSize() const {
        if (m_icon.list == GM_NPC_ICON_SKILL)
            return {SKILL_SIDE, SKILL_SIDE};
        return FrameMeasureSize(Icon(), {MEASURE_HEIGHT, MEASURE_HEIGHT});
    }
    // The insets depend on m_pressed and the art on m_hovered, so after a change of either the
    // frame is both measured and painted again.
    void Rebuild() {
        FrameInvalidateSize(m_frameId);
        FrameClearContent(m_frameId);
    }
    void SetHovered(bool hovered) {
        if (hovered == m_hovered)
            return;
        m_hovered = hovered;
        // The hovered picture is the one right after the normal one, which is why GmNpcIconOf
        // holds even indices. The button has either this child or the skill child, not both.
        if (uint32_t icon = FrameGetChild(m_frameId, GM_NPC_BUTTON_ICON))
            CtlImageListSetIndex(icon, (int32_t)(m_icon.index + (hovered ? 1 : 0)));
        if (uint32_t skill = FrameGetChild(m_frameId, GM_NPC_BUTTON_SKILL))
            FrameSendMsg(skill, GM_CTL_SKILL_IMAGE_MSG_OVERLAY8, (void*)(uintptr_t)(hovered ? 1 : 0), nullptr);
        FrameSetTextStyle(FrameGetChild(m_frameId, GM_NPC_BUTTON_TEXT),
                          hovered ? BUTTON_TEXT_STYLE_HOVERED : BUTTON_TEXT_STYLE);
        Rebuild();
    }
    void Click() {
        // The parent gets a pointer to this local copy, valid until the notification returns and
        // independent of the button's own life.
        GmNpcAnswer answer = m_answer;
        FrameNotifyParent(m_frameId, GM_NPC_NOTIFY_CLICK, (uintptr_t)&answer, 0);
    }

    GmNpcAnswer m_answer = {GM_NPC_KIND_NONE, 0, 0};
    GmNpcIcon   m_icon = {GM_NPC_ICON_NONE, 0};
    bool        m_hovered = false, m_pressed = false;
};

// --- The page ------------------------------------------------------------------------------

class CGmNpcPage : public CUiCtlArranged {
public:
    // The page shows the text and collects answer buttons from two sources: server messages and
    // the links found in the text. Clicks on either reach Click, which closes, opens a web address
    // or answers; the window's own buttons come in through GM_NPC_MSG_ANSWER. All answers end in
    // Send, which lets one through.
    void OnCreate(void* record) override {
        const GmNpcDialogMsg* msg = (const GmNpcDialogMsg*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        ASSERT(msg->text && msg->text[0] && "interactMsg.codedText && interactMsg.codedText[0]");
        // Kinds 0 and 1 are kept and anything else becomes 2, so Send has to tell just these three
        // apart.
        m_agentKind = msg->kind <= KIND_CHARACTER ? msg->kind : KIND_UNKNOWN;
        uint32_t text = FrameCreate(m_frameId, PAGE_TEXT_STYLES, GM_NPC_PAGE_TEXT, CtlTextMlProc, msg->text, nullptr);
        CtlTextMlSetLinkHoverColor(text, LINK_HIGHLIGHT);
        for (uint32_t id : {UI_MSG_NPC_DIALOG_BUTTON, UI_MSG_URL_LAUNCH_DECLINED, UI_MSG_URL_LAUNCHED})
            FrameRegisterMsg(m_frameId, id);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // The text control reports its links with this notification, and the link buttons are
        // built from it rather than in OnCreate.
        if (n->childCode == GM_NPC_PAGE_TEXT && n->notifyId == CTL_TEXTML_NOTIFY_ANCHORS)
            AddLinkButtons((const CtlTextMlAnchors*)n->param);
        else if ((n->childCode == GM_NPC_PAGE_SERVER_BTN || n->childCode == GM_NPC_PAGE_LINK_BTN) &&
                 n->notifyId == GM_NPC_NOTIFY_CLICK && n->param)
            Click(*(const GmNpcAnswer*)n->param);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmNpcPage* self = static_cast<CGmNpcPage*>(ctl);
        switch (hdr->msgId) {
        // The parameter is the answer value itself, not a pointer. It goes straight to Send, past
        // the close and web link cases of Click.
        case GM_NPC_MSG_ANSWER: self->Send((uint32_t)(uintptr_t)param); break;
        case UI_MSG_NPC_DIALOG_BUTTON:
            if (param)
                self->AddServerButton(*(const GmNpcButtonMsg*)param);
            break;
        // The player's choice counts as made whether the address was opened or declined, so both
        // outcomes send the pending answer.
        case UI_MSG_URL_LAUNCH_DECLINED:
        case UI_MSG_URL_LAUNCHED: self->LinkDone(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    // Becomes true with the first answer the client accepts and isn't reset, so one page gives one
    // answer. GmNpcHasAnswered reads it from outside.
    bool m_answered = false;

private:
    void AddServerButton(const GmNpcButtonMsg& msg) {
        // A button of this kind belongs to the window's bottom row. The message is passed up to
        // CGmNpcInteract, which creates the button while this notification runs.
        if (msg.kind == GM_NPC_KIND_WINDOW_BUTTON) {
            FrameNotifyParent(m_frameId, GM_NPC_NOTIFY_WINDOW_BTN, (uintptr_t)&msg, 0);
            return;
        }
        uint32_t button = FrameCreate(m_frameId, BUTTON_STYLES, GM_NPC_PAGE_SERVER_BTN, GmNpcButtonProc, &msg, nullptr);
        if (!button)
            return;
        FrameSetUserValue(button, msg.value);
        // Remembers where AddLinkButtons has to insert. The validity test lets a later button take
        // over when the remembered frame no longer exists.
        if (!m_firstServerButton || !FrameIsValid(m_firstServerButton))
            m_firstServerButton = button;
        FrameInvalidateSize(m_frameId);
    }
    // The anchors of the text, in order, each after the first server button
    // (at the end without one); their labels are literal texts.
    void AddLinkButtons(const CtlTextMlAnchors* anchors) {
        // The old link buttons are gathered first and destroyed afterwards, because destroying a
        // frame during the walk would take away the sibling the next step starts from.
        std::vector<uint32_t> old;
        for (uint32_t c = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, c))
            if (FrameGetChildCode(c) == GM_NPC_PAGE_LINK_BTN)
                old.push_back(c);
        for (uint32_t c : old)
            FrameDestroy(c);
        uint32_t after = m_firstServerButton && FrameIsValid(m_firstServerButton) ? m_firstServerButton : 0;
        for (uint32_t i = 0; anchors && i < anchors->count; ++i) {
            const CtlTextMlAnchor& a = anchors->anchors[i];
            // label has to outlive the FrameCreate call below, since msg points to its characters.
            // A link without text gets an empty label.
            CodedString    label = TextEncode(LITERAL_TEXT, {TextParam(TEXT_PARAM_STR1, a.text ? a.text : L"")});
            // extra is 0, so Click doesn't treat a link from the text as a web address; unless the
            // id is the close value, it is sent as the answer.
            GmNpcButtonMsg msg = {GmNpcAnchorKind(a.id), label, a.id, 0};
            uint32_t button = FrameCreate(m_frameId, BUTTON_STYLES, GM_NPC_PAGE_LINK_BTN, GmNpcButtonProc, &msg, nullptr);
            if (!button)
                continue;
            FrameSetUserValue(button, a.id);
            if (after) {
                FrameSetSiblingOrder(button, 0, after);
                // Moving the mark along keeps the links in text order: with server buttons S and T
                // and links A and B, the result is S, A, B, T.
                after = button;
            }
        }
        FrameInvalidateSize(m_frameId);
    }
    // Decides what a pressed answer does. The close value is tested first and applies to any kind
    // of button; it ends the dialogue without sending an answer.
    void Click(const GmNpcAnswer& a) {
        if (a.value == GM_NPC_VALUE_CLOSE) {
            FrameNotifyParent(m_frameId, GM_NPC_NOTIFY_CLOSE, 0, 0);
            return;
        }
        if (a.kind == GM_NPC_KIND_WEB_LINK && a.extra) {
            // Stored before the launch, so the value is in place however soon the launched or
            // declined message arrives. The answer itself waits for that message.
            m_pendingLink = a.value;
            if (a.extra < URL_IDS) {
                UiLaunchUrlById(a.extra);
            } else {
                LogMsg(2, "NPC dialogue: the web link's URL id %u is not in the table; not opened", a.extra);
                // Nothing is opened, so no outcome message will follow; the answer is sent at once
                // instead of staying pending.
                LinkDone();
            }
            return;
        }
        Send(a.value);
    }
    void LinkDone() {
        uint32_t value = m_pendingLink;
        // Cleared before sending, so a second outcome message finds 0 and sends nothing. Launches
        // started elsewhere are ignored the same way.
        m_pendingLink = 0;
        if (value)
            Send(value);
    }
    // The one answer: a send the character client refuses leaves the page
    // unanswered.
    void Send(uint32_t value) {
        // Once an answer has gone out, further clicks on the page or the window's buttons have no
        // effect.
        if (m_answered)
            return;
        bool sent = false;
        if (m_agentKind == KIND_CHARACTER)
            sent = CharCliSendSkillAction(value);
        else if (m_agentKind == KIND_OBJECT)
            sent = CharCliSendGadgetAction(value);
        // Just an accepted send closes the question, so after a refusal the player can try again.
        if (sent)
            m_answered = true;
        else
            LogMsg(2, "NPC dialogue: answer %u not sent (no living controlled character)", value);
    }
    // The text at the top; a line height below it the buttons in child
    // order, 4 apart, each min(width, 250) wide and centred.
    void Arrange(float width, float, FrameSize* wanted) override {
        // With wanted set this only measures; with null it places the children. Both use the
        // heights gathered here, and the height passed in is ignored.
        const float line = FrameGetFontHeight(m_frameId);
        const float w = width < MAX_BUTTON_WIDTH ? width : MAX_BUTTON_WIDTH;
        uint32_t    text = FrameGetChild(m_frameId, GM_NPC_PAGE_TEXT);
        FrameSize   ts = FrameMeasureSize(text, {width, MEASURE_HEIGHT});
        std::vector<std::pair<uint32_t, FrameSize>> buttons;
        for (uint32_t c = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, c)) {
            uint32_t code = FrameGetChildCode(c);
            // The child order decides the order on screen, so the insertion done in AddLinkButtons
            // shows up here without any sorting.
            if (code == GM_NPC_PAGE_SERVER_BTN || code == GM_NPC_PAGE_LINK_BTN)
                buttons.push_back({c, FrameMeasureSize(c, {w, MEASURE_HEIGHT})});
        }
        // A text of 60, a line of 14 and two buttons of 24 need 60 + 14 + 24 + 4 + 24 = 126.
        float height = ts.height + line;
        for (size_t i = 0; i < buttons.size(); ++i)
            height += buttons[i].second.height + (i ? BUTTON_GAP : 0);
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        // Placing works downward from the top edge, with y counted from the bottom. In a page of
        // 126 the text of 60 starts at 66, the first button at 28 and the second at 0.
        float top = height > 0 ? height : 0;
        FrameSetRect(text, {0, top - ts.height}, {width, ts.height});
        top -= ts.height + line;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (i)
                top -= BUTTON_GAP;
            const FrameSize& s = buttons[i].second;
            // Buttons are centred as a column: 250 wide in a page of 300 they start at 25.
            FrameSetRect(buttons[i].first, {(width - w) / 2, top - s.height}, {w, s.height});
            top -= s.height;
        }
    }

    uint32_t m_agentKind = KIND_UNKNOWN;
    uint32_t m_firstServerButton = 0;
    // The answer owed once a web link's launch is decided; 0 means none.
    uint32_t m_pendingLink = 0;
};

// --- The window ----------------------------------------------------------------------------

class CGmNpcInteract : public CUiCtlArranged {
public:
    // The window holds the speaker's name, a view with the page in it, and the row of window
    // buttons. The page gets the same create message, while later traffic passes through the view:
    // the page notifies upward to add a button or to close, and the window sends the value of a
    // pressed button down.
    void OnCreate(void* record) override {
        const GmNpcDialogMsg* msg = (const GmNpcDialogMsg*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        ASSERT(msg->text && msg->text[0] && "interactMsg.codedText && interactMsg.codedText[0]");
        // Without a usable name no child is made, and Arrange gives its space to the view.
        if (CodedString name = SpeakerName(*msg)) {
            uint32_t child = FrameCreate(m_frameId, 0, GM_NPC_CHILD_NAME, CtlTextProc, name, nullptr);
            FrameSetTextStyle(child, NAME_TEXT_STYLE);
        }
        CtlViewChild page = {0, GmNpcPageProc, msg};
        FrameCreate(m_frameId, VIEW_STYLES, GM_NPC_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_NPC_CHILD_VIEW && n->notifyId == GM_NPC_NOTIFY_CLOSE) {
            FrameClose(m_frameId);
        } else if (n->childCode == GM_NPC_CHILD_VIEW && n->notifyId == GM_NPC_NOTIFY_WINDOW_BTN && n->param) {
            AddWindowButton(*(const GmNpcButtonMsg*)n->param);
        } else if (n->childCode == GM_NPC_CHILD_WINDOW_BTN && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The answer value was stored on the button by AddWindowButton. It goes to the page as
            // the parameter itself, so that the page's rule of one answer covers these buttons
            // too.
            FrameSendMsg(FrameGetChild(m_frameId, GM_NPC_CHILD_VIEW), GM_NPC_MSG_ANSWER,
                         (void*)FrameGetUserValue(n->childId), nullptr);
        }
    }

private:
    static CodedString SpeakerName(const GmNpcDialogMsg& msg) {
        // The agent is checked before its name is asked for, as it may no longer exist when the
        // dialogue opens.
        if (!AvValidate(msg.agent))
            return nullptr;
        CodedString name = msg.kind == KIND_OBJECT      ? GadgetCliAgentGetName(msg.agent)
                         : msg.kind == KIND_CHARACTER ? CharCliAgentGetName(msg.agent)
                                                      : nullptr;
        // An empty name is treated like none, so no blank name child is created.
        return name && name[0] ? name : nullptr;
    }
    void AddWindowButton(const GmNpcButtonMsg& msg) {
        uint32_t button = FrameCreate(m_frameId, 0, GM_NPC_CHILD_WINDOW_BTN, UiCtlBtnProc, msg.codedText, nullptr);
        if (!button)
            return;
        FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_MIN_100, 0);
        FrameSetUserValue(button, msg.value);
        FrameSetSiblingOrder(button, 0, 0);
        FrameInvalidateSize(m_frameId);
    }
    // y grows upward: the name at the top, a line below it, the window
    // buttons side by side along the bottom from the right, the view
    // between.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float line = FrameGetFontHeight(m_frameId);
        uint32_t    name = FrameGetChild(m_frameId, GM_NPC_CHILD_NAME);
        uint32_t    view = FrameGetChild(m_frameId, GM_NPC_CHILD_VIEW);
        // A missing name counts with height 0, so the sums below need no separate case for it.
        FrameSize   ns = name ? FrameMeasureSize(name, {width, MEASURE_HEIGHT}) : FrameSize{0, 0};
        float       buttonsWidth = 0, buttonsHeight = 0;
        std::vector<std::pair<uint32_t, FrameSize>> buttons;
        for (uint32_t c = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, c)) {
            if (FrameGetChildCode(c) != GM_NPC_CHILD_WINDOW_BTN)
                continue;
            FrameSize s = FrameMeasureSize(c, {width, MEASURE_HEIGHT});
            buttons.push_back({c, s});
            buttonsWidth += s.width;
            buttonsHeight = s.height > buttonsHeight ? s.height : buttonsHeight;
        }
        if (wanted) {
            // The buttons set the width, not the text: three of 100 make the window 300 wide, two
            // leave it at the minimum of 272.
            float     w = buttonsWidth > MIN_WIDTH ? buttonsWidth : MIN_WIDTH;
            FrameSize vs = view ? FrameMeasureSize(view, {w, MAX_VIEW_HEIGHT}) : FrameSize{0, 0};
            // A long page makes the window grow up to this height and no further.
            float     vh = vs.height < MAX_VIEW_HEIGHT ? vs.height : MAX_VIEW_HEIGHT;
            *wanted = {w, buttonsHeight + ns.height + line + vh};
            return;
        }
        if (name)
            FrameSetRect(name, {0, height - ns.height}, {width, ns.height});
        float right = width;
        for (const auto& b : buttons) {
            // Each button starts where the previous one ended, going left without a gap: in a
            // width of 300, buttons of 100 and 80 start at 200 and 120.
            FrameSetRect(b.first, {right - b.second.width, 0}, b.second);
            right -= b.second.width;
        }
        float top = height - ns.height - (name ? line : 0), bottom = buttonsHeight;
        // The view takes what lies between the name and the buttons, and 0 rather than a negative
        // height when they leave no room.
        if (view)
            FrameSetRect(view, {0, bottom}, {width, top > bottom ? top - bottom : 0});
    }
};

}  // namespace

GmNpcIcon GmNpcIconOf(uint32_t kind) {
    constexpr uint32_t L = GM_NPC_ICON_LARGE, S = GM_NPC_ICON_SMALL, N = GM_NPC_ICON_NONE;
    // Indexed by the button kind, so the order has to follow the kinds. The entries are the normal
    // pictures, and each index plus 1 is the hovered one. Kind 12 has no icon and kind 27 takes
    // the picture of the skill it offers.
    static const GmNpcIcon s_icons[] = {
        {L, 20}, {L, 12}, {L, 14}, {L, 2},  {L, 16}, {L, 8},  {L, 10}, {L, 6},  {L, 22}, {L, 18},
        {L, 24}, {S, 0},  {N, 0},  {S, 10}, {S, 12}, {S, 2},  {L, 0},  {L, 2},  {S, 4},  {S, 20},
        {S, 18}, {S, 6},  {S, 8},  {L, 4},  {S, 10}, {S, 12}, {S, 14}, {GM_NPC_ICON_SKILL, 0}, {S, 16},
    };
    static_assert(sizeof(s_icons) / sizeof(s_icons[0]) == GM_NPC_KIND_NONE, "one icon per button kind");
    // A kind outside the table gets no icon, so an unexpected value from the server still gives a
    // usable text button.
    return kind < GM_NPC_KIND_NONE ? s_icons[kind] : GmNpcIcon{N, 0};
}

// Chooses the button kind for a link in the text from its id, and through GmNpcIconOf its icon:
// 127 becomes kind 26 with small icon 14, and an id not listed becomes kind 11 with small icon 0.
uint32_t GmNpcAnchorKind(uint32_t value) {
    switch (value) {
    case 127: return 26;
    case 128: return 15;
    case 130: return 21;
    default: return 11;
    }
}

uint32_t GmNpcInteractProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmNpcInteract>(hdr, param, result);
}
uint32_t GmNpcPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmNpcPage>(hdr, param, result);
}
uint32_t GmNpcButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmNpcButton>(hdr, param, result);
}

// Takes the frame of a GmNpcInteractProc window and goes through its view to the page. If the view
// or the page isn't there, the result is false, the same as for an open question.
bool GmNpcHasAnswered(uint32_t window) {
    uint32_t view = FrameGetChild(window, GM_NPC_CHILD_VIEW);
    const CGmNpcPage* page = view ? UiCtlFind<CGmNpcPage>(CtlViewGetPage(view)) : nullptr;
    return page && page->m_answered;
}
