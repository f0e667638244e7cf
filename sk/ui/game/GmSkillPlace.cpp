// The skill place dialog: a newly learned skill and the eight slots of the
// controlled character's skill bar; the player equips it in one slot or
// leaves it for later (every close without a choice answers "no slot").
#include "sk/ui/game/GmSkillDialogs.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>

namespace {

// Lets the player pick one of eight skill-bar slots for a new skill. OnCreate builds the children
// and RefreshSlots fills the slot icons from the controlled character's bar, again whenever that
// bar is reported as changed. A click on an icon goes through OnNotify to Choose, which moves the
// highlight and the floating skill image and enables the equip button. m_selected ties these
// together: Choose writes it, while OnSize and the equip button read it. CGmSkPlaceSlotIcon is the
// window class of the icons and handles their tooltip and layer.
constexpr int32_t  NO_SLOT = -1;
constexpr uint32_t TEXT_TITLE = 870;

// The four texts that differ between the two forms of the dialog; OnCreate picks one set by the
// offer's owned value.
struct Texts {
    uint32_t learned, noRoom, equip, cancel;
};
constexpr Texts OWNED = {871, 872, 874, 875};
constexpr Texts NOT_OWNED = {56176, 56177, 56175, 24};
constexpr uint32_t TEXT_LATER = 873;

// Creates a text child and sets its text in one step. The name identifies the frame beside its
// numeric code.
uint32_t Text(uint32_t parent, uint32_t code, uint32_t text, const wchar_t* name) {
    uint32_t frame = FrameCreate(parent, 0, code, CtlTextMlProc, nullptr, name);
    CtlTextMlSetCodedText(frame, TextEncodeId(text));
    return frame;
}

class CGmSkillPlace : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GmSkillPlaceOffer* offer = (const GmSkillPlaceOffer*)CreateParam(record);
        if (!offer)
            LogMsg(2, "Skill place: opened without its skill");
        // A missing offer or an id outside the skill table becomes skill 0, so the card and the
        // image never receive an id past the table.
        m_skill = offer && offer->skill < CONST_SKILLS ? offer->skill : 0;
        // Without an offer this is false, so the dialog then takes the NOT_OWNED texts and form.
        const bool   owned = offer && offer->owned;
        const Texts& t = owned ? OWNED : NOT_OWNED;
        const uint32_t agent = CharCliAgentGetControlled();
        FrameSetClassFlags(m_frameId, CtlDefDlgProc, 0, 0);
        Text(m_frameId, GM_SK_PLACE_CHILD_TITLE, TEXT_TITLE, L"TxtTitle");
        Text(m_frameId, GM_SK_PLACE_CHILD_LEARNED, t.learned, L"TxtLearned");
        uint32_t card = FrameCreate(m_frameId, 0, GM_SK_PLACE_CHILD_INFO, GmCtlSkillCardProc, nullptr, L"SkillInfo");
        FrameSubclass(card, UiCtlBorderProc, 2);
        FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)(uintptr_t)m_skill, nullptr);
        Text(m_frameId, GM_SK_PLACE_CHILD_NO_ROOM, t.noRoom, L"TxtNoRoom");
        for (uint32_t i = 0; i < GM_SK_PLACE_SLOTS; ++i) {
            wchar_t name[16];
            // Names count from 1 and child codes from 0: slot 0 is "SkillIcon1" and slot 7 is
            // "SkillIcon8", which fits the 16 characters with room to spare.
            swprintf(name, 16, L"SkillIcon%u", i + 1);
            FrameCreate(m_frameId, 0, GM_SK_PLACE_CHILD_SLOT0 + i, GmSkPlaceSlotIconProc, nullptr, name);
        }
        uint32_t image = FrameCreate(m_frameId, 0, GM_SK_PLACE_CHILD_IMAGE, GmCtlSkillImageProc, nullptr, nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)m_skill, nullptr);
        // Stays hidden until the first Choose, since there is no slot to place it over before
        // that.
        FrameShow(image, 0);
        // This child exists only for an owned skill, which is why OnSize has to test for it.
        if (owned)
            Text(m_frameId, GM_SK_PLACE_CHILD_LATER, TEXT_LATER, L"TxtLater");
        uint32_t equip = FrameCreate(m_frameId, 0x24000, GM_SK_PLACE_CHILD_EQUIP, UiCtlBtnProc,
                                     TextEncodeId(t.equip), L"BtnEquip");
        // Enabled by the first Choose; nothing here disables it again, because a choice can be
        // moved but not taken back.
        FrameEnable(equip, 0);
        FrameCreate(m_frameId, 0x20000, GM_SK_PLACE_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(t.cancel),
                    L"BtnCancel");
        uint32_t border = FrameCreate(m_frameId, 0, GM_SK_PLACE_CHILD_BORDER, UiCtlBorderProc, nullptr,
                                      L"IconBorder");
        FrameSetMouseFlags(border, 0, 0xffffffffu);
        // Sends to the slot icons, so it must follow the loop that creates them.
        RefreshSlots();
        // Applied once all children have been created; the owned and not-owned variants each have
        // a form of their own.
        FrameApplyForm(m_frameId, owned ? L"GmSkillPlace" : L"GmSkillPlace-NotOwned");
        // From here on a change of the bar reaches ClassMsg, which reads the slots anew.
        FrameRegisterMsg(m_frameId, UI_MSG_SKILL_BAR_CHANGED);
    }

    // Leaving without equipping answers "no slot" once.
    void OnClose(uint32_t*) override { Answer(NO_SLOT); }

    // Top down: the title, the learned line, the card, the slot line and
    // the eight slots in a row; the buttons at the bottom right, the later
    // line above them. A form of the dialog's name may place them anew.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        constexpr float LINE = 16, CARD = 96, SLOT = 40, GAP = 4, BUTTON_H = 24, BUTTON_W = 100;
        const float     width = size->contentWidth;
        float           top = size->contentHeight;
        // Lays out one full-width line: top moves down by the line's height, the line is placed
        // there, and a gap is left below it. The order of the calls is therefore the order on
        // screen.
        auto            row = [&](uint32_t code, float h) {
            top -= h;
            FrameSetRect(Child(code), {0, top}, {width, h});
            top -= GAP;
        };
        row(GM_SK_PLACE_CHILD_TITLE, LINE);
        row(GM_SK_PLACE_CHILD_LEARNED, LINE);
        row(GM_SK_PLACE_CHILD_INFO, CARD);
        row(GM_SK_PLACE_CHILD_NO_ROOM, LINE);
        // With a content height of 320, the four rows leave top at 160. Taking off 42 and then 40
        // puts the slots at 78 to 118, and PlaceImage sets the image at 78 + 40 + 2 = 120, so it
        // ends exactly at 160, below the last row.
        top -= SLOT + 2;   // room for the new skill above its slot
        top -= SLOT;
        const float step = width / GM_SK_PLACE_SLOTS;
        // Each icon is centred in an eighth of the width. At a width of 380 a step is 47.5, so
        // slot 0 starts at 3.75 and slot 1 at 51.25.
        for (uint32_t i = 0; i < GM_SK_PLACE_SLOTS; ++i)
            FrameSetRect(Child(GM_SK_PLACE_CHILD_SLOT0 + i), {i * step + (step - SLOT) / 2, top}, {SLOT, SLOT});
        FrameSetRect(Child(GM_SK_PLACE_CHILD_BORDER), {0, top - GAP}, {width, SLOT + 2 * GAP});
        FrameSetRect(Child(GM_SK_PLACE_CHILD_CANCEL), {width - BUTTON_W, 0}, {BUTTON_W, BUTTON_H});
        FrameSetRect(Child(GM_SK_PLACE_CHILD_EQUIP), {width - 2 * BUTTON_W - GAP, 0}, {BUTTON_W, BUTTON_H});
        if (uint32_t later = Child(GM_SK_PLACE_CHILD_LATER))
            FrameSetRect(later, {0, BUTTON_H + GAP}, {width, LINE});
        // The image is placed relative to its slot, so it has to follow once the slots have moved;
        // this must stay after the slot loop.
        if (m_selected != NO_SLOT)
            PlaceImage(Child(GM_SK_PLACE_CHILD_SLOT0 + (uint32_t)m_selected));
    }

    // The size the dialog opens with.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{380, 320};
        Answer(1);
    }

    // The equip button uses the stored choice, and the cancel button closes the window by
    // FrameClose, without giving an answer in this branch. Clicks on the eight slot codes are
    // turned back into slot numbers, so code 12 is slot 3.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_SK_PLACE_CHILD_EQUIP && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            if (m_selected == NO_SLOT)
                return;
            Answer(m_selected);
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SK_PLACE_CHILD_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameClose(m_frameId);
        } else if (n->childCode >= GM_SK_PLACE_CHILD_SLOT0 &&
                   n->childCode < GM_SK_PLACE_CHILD_SLOT0 + GM_SK_PLACE_SLOTS &&
                   n->notifyId == GM_SK_PLACE_NOTIFY_CLICKED) {
            Choose((int32_t)(n->childCode - GM_SK_PLACE_CHILD_SLOT0));
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmSkillPlace* dialog = static_cast<CGmSkillPlace*>(self);
        // The message carries the id of the agent whose bar changed; changes for agents other than
        // the controlled one are ignored.
        if (hdr->msgId == UI_MSG_SKILL_BAR_CHANGED && param &&
            *(const uint32_t*)param == CharCliAgentGetControlled())
            dialog->RefreshSlots();
        return false;
    }

    int32_t Selected() const { return m_selected; }

private:
    // Slot 0 to 7, or NO_SLOT until the first choice. It indexes the slot children, so it has to
    // be tested against NO_SLOT before use.
    int32_t  m_selected = NO_SLOT;
    uint32_t m_skill = 0;
    bool     m_answered = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Only the first call sends anything; m_answered turns later ones into no-ops. NO_SLOT travels
    // as 0xffffffff after the cast.
    void Answer(int32_t slot) {
        if (m_answered)
            return;
        m_answered = true;
        CharCliSkillPlace((uint32_t)slot);
    }

    // Moves the choice to another slot; a click on the slot already chosen changes nothing.
    void Choose(int32_t slot) {
        if (slot == m_selected)
            return;
        const uint32_t icon = Child(GM_SK_PLACE_CHILD_SLOT0 + (uint32_t)slot);
        FrameSendMsg(icon, GM_SK_PLACE_SLOT_MSG_SELECTED, (void*)(uintptr_t)1, nullptr);
        PlaceImage(icon);
        FrameShow(Child(GM_SK_PLACE_CHILD_IMAGE), 1);
        // m_selected still holds the previous slot here and is needed to take its highlight off,
        // so it may be overwritten only at the end. On the first choice there is no highlight to
        // remove.
        if (m_selected != NO_SLOT)
            FrameSendMsg(Child(GM_SK_PLACE_CHILD_SLOT0 + (uint32_t)m_selected), GM_SK_PLACE_SLOT_MSG_SELECTED,
                         nullptr, nullptr);
        FrameEnable(Child(GM_SK_PLACE_CHILD_EQUIP), 1);
        m_selected = slot;
    }

    // The new skill over the icon, raised by its height and 2 more.
    void PlaceImage(uint32_t icon) {
        FramePoint position = {};
        FrameSize  size = {};
        // Takes the icon's current rectangle, so the image gets the same x and size wherever
        // OnSize or a form has put the slot.
        FrameGetPlacement(icon, &position, &size, nullptr, nullptr);
        FrameSetRect(Child(GM_SK_PLACE_CHILD_IMAGE), {position.x, position.y + size.height + 2}, size);
    }

    // Reads all eight slots again instead of tracking single changes. The choice in m_selected is
    // left as it is.
    void RefreshSlots() {
        const uint32_t agent = CharCliAgentGetControlled();
        for (uint32_t i = 0; i < GM_SK_PLACE_SLOTS; ++i) {
            uint32_t skill = 0, copy = 0;
            // A slot whose state can't be read, or whose id is outside the skill table, is shown
            // as empty (skill 0).
            if (!CharCliSkillGetHotkeyState(agent, i, &skill, &copy) || skill >= CONST_SKILLS)
                skill = 0;
            FrameSendMsg(Child(GM_SK_PLACE_CHILD_SLOT0 + i), GM_SK_PLACE_SLOT_MSG_SET_SKILL, (void*)(uintptr_t)skill,
                         nullptr);
        }
    }
};

// A skill-bar slot of the dialog: the slot's skill with its tooltip,
// raised above its neighbours while the mouse is over it.
class CGmSkPlaceSlotIcon : public CUiCtl {
public:
    // Makes the skill image control the base of this class, so the class adds only tooltip and
    // layer handling.
    static FrameProc BaseProc() { return GmCtlSkillImageProc; }

    void OnCreate(void*) override { FrameSetTooltipStyle(m_frameId, 12, 3, {-4, -4}); }

    // A non-null record puts the icon on layer 1 and a null one returns it to layer 0; the
    // position is invalidated after the layer has changed.
    void OnMouseFocus(void* record) override {
        FrameSetLayer(m_frameId, record ? 1 : 0);
        FrameInvalidatePosition(m_frameId);
    }

    // Keeps the tooltip in step with the slot's skill and returns false in every case, also after
    // acting on the message. The selected-look message is not looked at here.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId == GM_SK_PLACE_SLOT_MSG_SET_SKILL) {
            const uint32_t skill = (uint32_t)(uintptr_t)param;
            // RefreshSlots sends 0 for an empty slot; clearing then removes the tooltip of the
            // skill that was there before.
            if (skill && skill < CONST_SKILLS)
                GmTipSkillSet(self->m_frameId, {skill, 0, 0, CharCliAgentGetControlled(), 0});
            else
                FrameClearTooltip(self->m_frameId);
        }
        return false;
    }
};

}  // namespace

uint32_t GmSkillPlaceProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSkillPlace>(hdr, param, result);
}

uint32_t GmSkPlaceSlotIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSkPlaceSlotIcon>(hdr, param, result);
}
