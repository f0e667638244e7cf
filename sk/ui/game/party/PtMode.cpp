// The party's small image controls: the mode toggle with its two mode
// buttons, the invite image button and the status menu's item images.
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtImages.h"
#include "base/os/Err.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>

namespace {

// Draws the party's image controls and turns mouse presses on them into party calls or
// notifications to the parent frame. Mode buttons and status items keep no copy of the party's
// state: painting reads the current mode, leadership, lock or toggle, and the messages they
// register for clear the frame's content so that a change gets drawn. Free functions further down
// choose the image and tip from plain values, without touching a frame. The image lists belong to
// the classes, not the instances: ClassInit opens them, ClassTerm closes them, and painting skips
// a list that is not open.
constexpr uint32_t TEXT_ALT_MODE = 61769, TEXT_NORMAL_MODE = 64897, TEXT_INVITE = 68602;
constexpr uint32_t TEXT_TOGGLE_SET = 65933, TEXT_TOGGLE_CLEAR = 68603;
constexpr uint32_t TOGGLE_CHILD_STYLES = 0x300;
constexpr uint32_t LAYER_IMAGE = 0, LAYER_HIGHLIGHT = 5;
constexpr uint32_t MOUSE_ON = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;
constexpr float    MODE_SIZE = 24, INVITE_SIZE = 22, STATUS_SIZE = 23;
constexpr float    MEASURE_HEIGHT = 10000;

// The art of the classes (file ids of the archive).
constexpr uint32_t ART_MODE_BUTTONS = 0x1047DA2, ART_HIGHLIGHT = 0x102573B, ART_BUTTONS = 0x1049D16,
                   ART_STATUS_BACKGROUND = 0x1047D9D;
// Image counts of the lists. The indexes worked out below must stay under them: mode buttons use 0
// to 5, status items reach 20 in the button list and 2 in the backgrounds.
constexpr uint32_t MODE_IMAGES = 6, BUTTON_IMAGES = 21, STATUS_BACKGROUNDS = 3;

// The tip's size is passed in bytes and includes the terminating zero, hence the + 1 before the
// multiplication.
void SetTip(uint32_t frame, uint32_t textId) {
    const std::wstring text = TextEncodeId(textId);
    FrameSetTooltip(frame, 0, UiTipPlainProc, text.c_str(), (uint32_t)((text.size() + 1) * sizeof(wchar_t)));
}

// The content rectangle in the frame's own coordinates (the layout's
// rectangles are the screen's).
FrameRect Whole(uint32_t frame) {
    const FrameRect c = FrameGetContentRect(frame);
    // The y axis grows upwards, so the height is top minus bottom.
    return {0, 0, c.right - c.left, c.top - c.bottom};
}

// layers is a bit mask with one bit per layer number, so layer 5 is asked for by 0x20. A null
// record counts as nothing to paint.
bool Painting(const void* record, uint32_t layer) {
    const FramePaintMsg* paint = (const FramePaintMsg*)record;
    return paint && (paint->layers & (1u << layer));
}

// A small image control of one size that redraws as the mouse comes and
// goes.
class CPtImageCtl : public CUiCtl {
public:
    // The highlight is drawn only while the frame has the mouse focus, so a focus change in either
    // direction has to discard the drawn content.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = {Side(), Side()};
        Answer(1);
    }

protected:
    virtual float Side() const = 0;
};

// --- Mode button --------------------------------------------------------------------

HFrameImageList s_modeImages, s_modeHighlight;

// One of the two mode buttons. The mode it stands for is fixed at creation; whether it looks
// active, available or blocked is worked out from the party at each paint.
class CPtModeButton : public CPtImageCtl {
public:
    static void ClassInit() {
        // The lists are static, so a second ClassInit without a ClassTerm between would overwrite
        // handles still in use.
        ASSERT(!s_modeImages && "!sm_buttonImageList");
        s_modeImages = PtImagesOpen({2, 7, 18, 22, 22, 128, 64, ART_MODE_BUTTONS, MODE_IMAGES});
        s_modeHighlight = PtImagesOpen({21, 14, 0x100000, 32, 32, 32, 32, ART_HIGHLIGHT, 1});
    }
    static void ClassTerm() {
        PtImagesClose(&s_modeImages);
        PtImagesClose(&s_modeHighlight);
    }

    void OnCreate(void* record) override {
        // The create parameter is a number carried in a pointer. Any nonzero value becomes 1,
        // because PtModeButtonImage compares the mode with 0 or 1.
        m_mode = (uint32_t)(uintptr_t)CreateParam(record) ? 1 : 0;
        SetTip(m_frameId, Tip());
        FrameSetMouseFlags(m_frameId, MOUSE_ON, 0);
        // The lock is one of the inputs of Image(), so the button must hear of its changes to be
        // redrawn.
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
    }
    void OnPaint(void* record) override {
        SetTip(m_frameId, Tip());
        if (Painting(record, LAYER_IMAGE) && s_modeImages)
            FrameAddImage(m_frameId, Whole(m_frameId), s_modeImages, Image(), LAYER_IMAGE, nullptr);
        if (Painting(record, LAYER_HIGHLIGHT) && s_modeHighlight && FrameHasMouseFocus(m_frameId))
            FrameAddImage(m_frameId, Whole(m_frameId), s_modeHighlight, 0, LAYER_HIGHLIGHT, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Acts on the press, without waiting for the release as the invite button does. The
        // party's mode is not stored here; the button looks different once PartyCliIsAltMode
        // answers differently and the content is cleared.
        if (mouse && mouse->button == 0)
            PartyCliSetMode(m_mode);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED)
            return false;
        FrameClearContent(ctl->m_frameId);
        *answer = 0;
        return true;
    }

protected:
    float Side() const override { return MODE_SIZE; }

private:
    uint32_t Tip() const { return m_mode ? TEXT_ALT_MODE : TEXT_NORMAL_MODE; }
    uint32_t Image() const {
        return PtModeButtonImage(m_mode, PartyCliIsAltMode(), PartyCliIsLeader(), PartyCliIsMembershipLocked());
    }
    uint32_t m_mode = 0;
};

// --- Mode toggle --------------------------------------------------------------------

class CPtModeToggle : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        // The create parameter becomes the button's m_mode: 1 here for the alternate mode, null
        // and so 0 for the normal one.
        FrameCreate(m_frameId, TOGGLE_CHILD_STYLES, PT_MODE_CHILD_ALT, PtModeButtonProc, (const void*)(uintptr_t)1,
                    L"BtnAltMode");
        FrameCreate(m_frameId, TOGGLE_CHILD_STYLES, PT_MODE_CHILD_NORMAL, PtModeButtonProc, nullptr, L"BtnMode");
        FrameCreate(m_frameId, TOGGLE_CHILD_STYLES, PT_MODE_CHILD_TEXT, CtlTextMlProc, nullptr, L"TxtMode");
        // Refresh looks the children up by code, so it has to come after all three are created.
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MODE_CHANGED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != PT_MODE_MSG_REFRESH && hdr->msgId != UI_MSG_PARTY_MODE_CHANGED)
            return false;
        static_cast<CPtModeToggle*>(ctl)->Refresh();
        *answer = 0;
        return true;
    }

protected:
    // One row from the left, each centred vertically: the normal mode's
    // button, the alternate mode's, then the text.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Left-to-right order, which differs from the creation order above. Both loops go through
        // this array, so sizes[i] always belongs to order[i].
        const uint32_t order[3] = {PT_MODE_CHILD_NORMAL, PT_MODE_CHILD_ALT, PT_MODE_CHILD_TEXT};
        FrameSize      sizes[3];
        float          x = 0, tallest = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            // When placing, a child is offered what the ones before it left over: in a width of
            // 200, after two buttons of 24, the text gets 152. The test keeps the offer from going
            // negative. When measuring, each child is offered the full width instead.
            const float left = width > x ? width - x : 0;
            // The very large height keeps the offered height from limiting a child, so the text
            // can report the height its lines need.
            sizes[i] = FrameMeasureSize(FrameGetChild(m_frameId, order[i]), {wanted ? width : left, MEASURE_HEIGHT});
            tallest = sizes[i].height > tallest ? sizes[i].height : tallest;
            x += sizes[i].width;
        }
        // A non-null wanted means the call only measures: it answers the summed widths and the
        // tallest child and moves nothing.
        if (wanted) {
            *wanted = {x, tallest};
            return;
        }
        x = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            // Centring example: in a height of 30 a button of 24 sits at y = 3.
            FrameSetRect(FrameGetChild(m_frameId, order[i]), {x, (height - sizes[i].height) / 2}, sizes[i]);
            x += sizes[i].width;
        }
    }

private:
    // Brings text and buttons in line with the party's mode. The buttons register only for lock
    // changes, so on a mode change it is this call that gets them redrawn.
    void Refresh() {
        CtlTextMlSetCodedText(FrameGetChild(m_frameId, PT_MODE_CHILD_TEXT),
                              TextEncodeId(PartyCliIsAltMode() ? TEXT_ALT_MODE : TEXT_NORMAL_MODE));
        FrameClearContent(FrameGetChild(m_frameId, PT_MODE_CHILD_ALT));
        FrameClearContent(FrameGetChild(m_frameId, PT_MODE_CHILD_NORMAL));
        // The new text may have another width or height, so the row has to be measured and
        // arranged again.
        FrameInvalidateSize(m_frameId);
    }
};

// --- Invite button and status items --------------------------------------------------

HFrameImageList s_buttonImages, s_buttonHighlight, s_statusBackground;

void OpenButtonLists() {
    // The invite button and the status items share these lists and both call this from ClassInit;
    // the second call finds them open and leaves them alone.
    if (s_buttonImages)
        return;
    s_buttonImages = PtImagesOpen({2, 7, 18, 22, 22, 256, 64, ART_BUTTONS, BUTTON_IMAGES});
    s_buttonHighlight = PtImagesOpen({21, 14, 0x100000, 32, 32, 32, 32, ART_HIGHLIGHT, 1});
}
void CloseButtonLists() {
    PtImagesClose(&s_buttonImages);
    PtImagesClose(&s_buttonHighlight);
}

// A push button that reports a click on release. It shares its button images with the status
// items.
class CPtInviteBtn : public CPtImageCtl {
public:
    static void ClassInit() { OpenButtonLists(); }
    static void ClassTerm() { CloseButtonLists(); }

    void OnCreate(void*) override {
        SetTip(m_frameId, TEXT_INVITE);
        FrameSetMouseFlags(m_frameId, MOUSE_ON, 0);
    }
    void OnPaint(void* record) override {
        const bool enabled = FrameIsEnabled(m_frameId) != 0;
        // Disabled wins over pressed: 8 disabled, 7 held down, 6 at rest.
        const uint32_t image = !enabled ? 8 : m_pressed ? 7 : 6;
        if (Painting(record, LAYER_IMAGE) && s_buttonImages)
            FrameAddImage(m_frameId, Whole(m_frameId), s_buttonImages, image, LAYER_IMAGE, nullptr);
        if (Painting(record, LAYER_HIGHLIGHT) && s_buttonHighlight && enabled && FrameHasMouseFocus(m_frameId))
            FrameAddImage(m_frameId, Whole(m_frameId), s_buttonHighlight, 0, LAYER_HIGHLIGHT, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        m_pressed = 1;
        FrameClearContent(m_frameId);
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // A release counts as a click only after a press on this button, so a button pressed
        // elsewhere and let go here does nothing.
        if (!mouse || mouse->button != 0 || !m_pressed)
            return;
        // The pressed state is cleared before the parent is told, so whatever the parent does in
        // response meets a button already at rest.
        m_pressed = 0;
        FrameClearContent(m_frameId);
        FrameNotifyParent(m_frameId, PT_INVITE_NOTIFY_CLICK, 0, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        // Lets other code trigger the click by message. The parent gets the same notification as
        // from the mouse, and the pressed image is not shown.
        if (hdr->msgId != PT_BUTTON_MSG_CLICK)
            return false;
        FrameNotifyParent(ctl->m_frameId, PT_INVITE_NOTIFY_CLICK, 0, 0);
        *answer = 0;
        return true;
    }

protected:
    float Side() const override { return INVITE_SIZE; }

private:
    uint32_t m_pressed = 0;
};

// An image of the status menu. State 0 is the menu's own button, which follows the player's toggle
// and takes the mouse; other states are fixed images that set no mouse flags here.
class CPtStatusItem : public CPtImageCtl {
public:
    static void ClassInit() {
        OpenButtonLists();
        if (!s_statusBackground)
            s_statusBackground = PtImagesOpen({19, 7, 18, 24, 24, 64, 64, ART_STATUS_BACKGROUND, STATUS_BACKGROUNDS});
    }
    static void ClassTerm() {
        CloseButtonLists();
        PtImagesClose(&s_statusBackground);
    }

    void OnCreate(void* record) override {
        const PtStatusItem* item = (const PtStatusItem*)CreateParam(record);
        ASSERT(item && "msg.createParam");
        // The item is copied, so the creator's record need not outlive the creation.
        if (item)
            m_item = *item;
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_PLAYER_TOGGLED);
        if (m_item.state == 0)
            FrameSetMouseFlags(m_frameId, MOUSE_ON, 0);
    }
    // As a drop menu's button (state 0) a press opens the menu's list, or
    // closes the open one.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0 || m_item.state != 0)
            return;
        // The menu's list exists as a child of the parent only while it is open, so its presence
        // tells which of the two notifications to send.
        const bool open = FrameGetChild(FrameGetParent(m_frameId), UICTLDROPMENU_CHILD_ENTRIES) != 0;
        FrameNotifyParent(m_frameId, open ? UICTLMENUTOGGLE_NOTIFY_CLOSED : UICTLMENUTOGGLE_NOTIFY_OPENED, 0, 0);
    }
    void OnPaint(void* record) override {
        const bool     toggle = PartyCliGetPlayerToggle(0, MissionCliGetPlayerId()) != 0;
        // Done before the layer test, so the tip follows the toggle even when a paint does not ask
        // for the image layer.
        const uint32_t tip = PtStatusItemTip(m_item, toggle);
        // The tooltip is set again only when its text id changes; 0 means the item has no tip of
        // its own.
        if (tip && tip != m_tip) {
            m_tip = tip;
            SetTip(m_frameId, tip);
        }
        if (!Painting(record, LAYER_IMAGE))
            return;
        const PtStatusImage image = PtStatusItemImage(m_item, toggle, FrameIsEnabled(m_frameId) != 0);
        // Indexed by PtStatusImage::list, so the order must match the PT_STATUS_LIST_ values. The
        // null entry makes the "none" case draw nothing.
        const HFrameImageList lists[] = {nullptr, s_buttonHighlight, s_buttonImages, s_statusBackground};
        if (image.list < 4 && lists[image.list])
            FrameAddImage(m_frameId, Whole(m_frameId), lists[image.list], image.index, LAYER_IMAGE, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PARTY_PLAYER_TOGGLED)
            return false;
        const PartyCliEntryMsg* msg = (const PartyCliEntryMsg*)param;
        // The first word of the entry is compared with the own player's id; other players' toggles
        // do not affect this image.
        if (msg && msg->entry && msg->entry[0] == MissionCliGetPlayerId())
            FrameClearContent(ctl->m_frameId);
        *answer = 0;
        return true;
    }

protected:
    float Side() const override { return STATUS_SIZE; }

private:
    PtStatusItem m_item = {};
    uint32_t     m_tip = 0;
};

}  // namespace

// The active mode's button gets 1 whether or not the player may switch. Otherwise 2 means blocked,
// for a player who is not the leader or a locked party, and 0 available. The alternate mode's
// images follow 3 later: in normal mode a non-leader's alternate button gets 2 + 3 = 5.
uint32_t PtModeButtonImage(uint32_t mode, bool altMode, bool leader, bool locked) {
    uint32_t image = (altMode ? 1u : 0u) == mode ? 1 : (!leader || locked) ? 2 : 0;
    return mode == 1 ? image + 3 : image;
}

PtStatusImage PtStatusItemImage(const PtStatusItem& item, bool toggle, bool enabled) {
    switch (item.kind) {
    case PT_STATUS_KIND_HIGHLIGHT: return {PT_STATUS_LIST_HIGHLIGHT, 0};
    case PT_STATUS_KIND_SET:
    case PT_STATUS_KIND_CLEAR: {
        // State 0 follows the live toggle, other states name their image directly. Toggle on gives
        // n = 1 and image 19, toggle off n = 2 and image 20. A state above 2 asserts and falls
        // back to image 18.
        uint32_t n = item.state == 0 ? (toggle ? 1 : 2) : item.state;
        ASSERT(n <= 2 && "offset != (unsigned)-1");
        return {PT_STATUS_LIST_BUTTONS, 18 + (n <= 2 ? n : 0)};
    }
    case PT_STATUS_KIND_BACK_A:
    case PT_STATUS_KIND_BACK_B:
        if (item.state != 0)
            return {PT_STATUS_LIST_NONE, 0};
        // Disabled takes background 0 for both kinds; enabled, BACK_A takes 2 and BACK_B takes 1.
        return {PT_STATUS_LIST_BACKGROUND, !enabled ? 0u : item.kind == PT_STATUS_KIND_BACK_A ? 2u : 1u};
    default: return {PT_STATUS_LIST_NONE, 0};
    }
}

// Only the menu's own button (state 0) of the two toggle kinds has a tip; 0 tells the caller to
// leave the tooltip as it is.
uint32_t PtStatusItemTip(const PtStatusItem& item, bool toggle) {
    if ((item.kind == PT_STATUS_KIND_SET || item.kind == PT_STATUS_KIND_CLEAR) && item.state == 0)
        return toggle ? TEXT_TOGGLE_SET : TEXT_TOGGLE_CLEAR;
    return 0;
}

uint32_t PtModeToggleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtModeToggle>(hdr, param, result);
}
uint32_t PtModeButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtModeButton>(hdr, param, result);
}
uint32_t PtInviteBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtInviteBtn>(hdr, param, result);
}
uint32_t PtStatusItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtStatusItem>(hdr, param, result);
}
