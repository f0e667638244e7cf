// The effects window's three special icons: the mission mode (while the
// agent has skill 1912's buff: whether the mission's second mode can still
// be completed, with its count and progress), the counter (the character
// client's value for the agent) and the morale (its bonus or penalty). Each
// shows a picture of its class's image list under a text and pops through a
// floater of that picture.
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/game/hud/GmEffectIconBase.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmEffectPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

// The mode icon uses all three codes. The counter and morale icons have no bar, so their text
// takes code 2. The two sets cannot clash, because a child is looked up under its own icon's
// frame.
constexpr uint32_t CHILD_PICTURE = 1, CHILD_PROGRESS = 2, CHILD_TEXT = 3;
constexpr uint32_t VALUE_CHILD_TEXT = 2;
constexpr uint32_t VALUE_TEXT_STYLES = 0x94080;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_LITERAL = 8;
// Morale is a percentage around 100: 85 shows as -15%, 110 as +10%.
constexpr uint32_t MORALE_NEUTRAL = 100;

// Interactions the chat modifier sends for each icon.
constexpr uint32_t INTERACT_MODE = 4, INTERACT_COUNTER = 6, INTERACT_MORALE = 7;

// The art (archive file ids) and the cells it is cut into.
constexpr uint32_t ART_MODE = 293028, ART_COUNTER = 193167, ART_MORALE_UP = 32745, ART_MORALE_DOWN = 32746;
// Art of 512 by 256 cut into cells of 64 has 8 x 4 = 32 places, of which the list takes 26.
// Refresh picks only cells 0 and 1.
constexpr uint32_t MODE_CELLS = 26;

// cells is the number of pictures, cell the side of one square picture, so the two must not be
// swapped. The list returned belongs to the calling class, which closes it in its ClassTerm.
HFrameImageList ListFromArt(uint32_t art, uint32_t cells, uint32_t artWidth, uint32_t artHeight, uint32_t cell) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(art, 0, path);
    const uint32_t imgDims[2] = {cell, cell}, artDims[2] = {artWidth, artHeight};
    return FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, cells);
}

// Both a null text and the no-tips preference end in a cleared tooltip. Running this again after
// the preference changes is therefore enough to remove or restore the tip, which is why the icons
// listen for that change.
void SetTipText(uint32_t frame, CodedString text) {
    if (!text || CGmEffectIcon::TipsOff()) {
        FrameClearTooltip(frame);
        return;
    }
    // The size is in bytes and counts the terminator: a text of 5 characters passes 6 *
    // sizeof(wchar_t).
    FrameSetTooltip(frame, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
}

// An icon whose picture is an image of an image list.
class PictureIcon : public CGmEffectIcon {
public:
    // Read sets both fields from the create record, so it has to run before anything that shows a
    // value, pops or sends an interaction.
    uint32_t m_agentId = 0;
    bool     m_hud     = false;

    uint32_t ImageCode() const override { return CHILD_PICTURE; }
    // Code 0 is free for the floater, since the picture, bar and text use 1 to 3.
    uint32_t FloaterCode() const override { return 0; }

    // The floater's model is built from whatever the picture child shows at this moment. An icon
    // must therefore update its picture before it pops, or the old picture would grow over the new
    // one.
    HGrModel NewModel(float rect[4]) override {
        const CtlImageListImage shown = CtlImageListGetImage(FrameGetChild(m_frameId, CHILD_PICTURE));
        if (!shown.imageList || shown.index < 0) {
            // A list can come with a negative index, so its handle is released on this path too.
            HandleCloseSafe(shown.imageList);
            return nullptr;
        }
        float       texDims[2] = {0, 0}, texPos[2] = {0, 0};
        HGrMaterial material = FrameImageListGetMaterial(shown.imageList, (uint32_t)shown.index, texDims, texPos);
        // The list handle is needed only to get the material, and closing it here covers the
        // failure return below as well.
        HandleCloseSafe(shown.imageList);
        if (!material)
            return nullptr;
        // The quad spans the unit square; texPos and texDims select the cell within the art.
        rect[0] = rect[1] = 0;
        rect[2] = rect[3] = 1;
        HGrModel model = Controls::SkillImage::CreateQuadModel(rect, material, texPos, texDims);
        // This closes the local material handle whether or not a model was made. The model itself
        // passes to the caller.
        HandleCloseSafe(material);
        return model;
    }

protected:
    // Takes the agent and, of the window's styles, just the HUD bit.
    void Read(void* record) {
        const GmEffectAgentIconCreate* create = (const GmEffectAgentIconCreate*)CreateParam(record);
        if (!create || !create->agent)
            ErrAssert("m_agentId", __FILE__, __LINE__);
        m_agentId = create->agent;
        m_hud     = (create->windowStyles & GM_EFFECT_STYLE_HUD) != 0;
    }
    // The picture fills the icon and takes no mouse input, which leaves presses and the tooltip to
    // the icon's own frame. Layer 0 puts it below the text (1) and the bar (2). Returns 0 if the
    // frame could not be created.
    uint32_t MakePicture(HFrameImageList list, int32_t index) {
        CtlImageListImage image = {list, index};
        uint32_t picture = FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CHILD_PICTURE, CtlImageListProc, &image, nullptr);
        if (picture) {
            FrameSetMouseFlags(picture, 0, ~0u);
            FrameSetLayer(picture, 0);
        }
        return picture;
    }
    // code differs by icon kind (CHILD_TEXT or VALUE_CHILD_TEXT), and the same code must be used
    // later to find the text again. Like the picture, it takes no mouse input.
    uint32_t MakeText(uint32_t code, uint32_t styles, int32_t textStyle, int32_t layer) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, nullptr);
        if (text) {
            FrameSetMouseFlags(text, 0, ~0u);
            FrameSetTextStyle(text, textStyle);
            FrameSetLayer(text, layer);
        }
        return text;
    }
    // A left press with the chat modifier held tells the party.
    void Interact(const void* record, uint32_t kind) {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // A press without the modifier, or with another button, does nothing.
        if (mouse && mouse->button == 0 && GmChatIsCallTargetHeld())
            CharCliAgentInteract(kind, m_agentId);
    }
    // Selects between the tip worded for the player's own agent and the one that names another
    // agent. It is asked again each time a tip is built.
    bool Controlled() const { return m_agentId == CharCliAgentGetControlled(); }

    // The icons that show one value of the agent: its change message shows
    // the value and restarts the icon, or takes the icon away once the value
    // is gone; the tips preference shows it again.
    virtual bool Present() const { return true; }
    // Writes the current value into the children and the tooltip. It sends no notification, so it
    // can be called without restarting the icon.
    virtual void Show() {}
    // Order matters: Read supplies the agent and the HUD flag, and the children must exist before
    // Show writes to them. The changed id must be the one the class's ClassMsg hands to ValueMsg,
    // otherwise the icon would register for one message and test for another.
    void         CreateValueIcon(void* record, HFrameImageList list, uint32_t changed) {
        Read(record);
        MakePicture(list, 0);
        MakeText(VALUE_CHILD_TEXT, VALUE_TEXT_STYLES, m_hud ? 0 : 8, 1);
        FrameRegisterMsg(m_frameId, changed);
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
        Show();
    }
    // Returns true with answer 1 for a message it handled, and false with answer 0 for the rest.
    // The messages common to all icons are tried first.
    static bool ValueMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, uint32_t* answer, uint32_t changed) {
        PictureIcon*    self = static_cast<PictureIcon*>(static_cast<CGmEffectIcon*>(ctl));
        const uint32_t* w    = (const uint32_t*)param;
        *answer              = 1;
        if (IconMsg(self, hdr, param))
            return true;
        if (hdr->msgId == changed) {
            // The message's first word is the agent. A change of another agent's value counts as
            // handled but leaves this icon as it is.
            if (w && w[0] == self->m_agentId) {
                if (!self->Present()) {
                    // The window is asked to destroy the icon, so return at once and do not touch
                    // self after this call.
                    FrameNotifyParent(self->m_frameId, GM_EFFECT_ICON_NOTIFY_GONE, 0, 0);
                    return true;
                }
                // Show comes before the notification because the window answers that with a pop,
                // which copies the picture. A morale going from bonus to penalty must already have
                // its new picture by then.
                self->Show();
                FrameNotifyParent(self->m_frameId, GM_EFFECT_ICON_NOTIFY_ACTIVE, 0, 0);
            }
            return true;
        }
        if (hdr->msgId == UI_MSG_PREF_FLAG_CHANGED) {
            // The first word is the preference's number. Show rebuilds the tip, and without a
            // notification the icon neither pops nor moves in the order.
            if (w && w[0] == GM_EFFECT_PREF_NO_TIPS)
                self->Show();
            return true;
        }
        *answer = 0;
        return false;
    }
};

// --- Counter -----------------------------------------------------------------------------------

constexpr uint32_t TEXT_COUNTER_OWN = 50499, TEXT_COUNTER_OTHER = 50498;
// One list shared by all counter icons, held from ClassInit to ClassTerm.
HFrameImageList    s_counterList;

// The picture stays the same for any value; only the number and the tip change. A value of 0 takes
// the icon away.
class CounterIcon : public PictureIcon {
public:
    // Above the picture (0) and the text (1), so that the growing floater covers both.
    int32_t FloaterLayer() const override { return 2; }

    static void ClassInit() { s_counterList = ListFromArt(ART_COUNTER, 1, 64, 64, 64); }
    static void ClassTerm() {
        HandleCloseSafe(s_counterList);
        // Cleared so that no closed handle stays behind in the static.
        s_counterList = nullptr;
    }
    void OnCreate(void* record) override { CreateValueIcon(record, s_counterList, UI_MSG_AGENT_COUNTER_CHANGED); }
    void OnMouseDown(void* record) override { Interact(record, INTERACT_COUNTER); }
    bool Present() const override { return CharCliGetAgentValue(m_agentId) != 0; }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        return ValueMsg(ctl, hdr, param, answer, UI_MSG_AGENT_COUNTER_CHANGED);
    }

private:
    void Show() override {
        const uint32_t value = CharCliGetAgentValue(m_agentId);
        CtlTextSetCodedText(FrameGetChild(m_frameId, VALUE_CHILD_TEXT), TextEncode(TEXT_NUMBER, {{TEXT_PARAM_NUM1, value}}));
        // The tip for another agent needs its name besides the number; the player's own needs the
        // number alone.
        SetTipText(m_frameId, Controlled() ? TextEncode(TEXT_COUNTER_OWN, {{TEXT_PARAM_NUM1, value}})
                                           : TextEncode(TEXT_COUNTER_OTHER, {{TEXT_PARAM_NUM1, value},
                                                                             {TEXT_PARAM_CODED1, CharCliAgentGetName(m_agentId)}}));
    }
};

// --- Morale ------------------------------------------------------------------------------------

constexpr uint32_t TEXT_MORALE_OWN_DOWN = 50503, TEXT_MORALE_OWN_UP = 50501;
// The OTHER texts take the agent's name as a parameter, the OWN texts take none.
constexpr uint32_t TEXT_MORALE_OTHER_DOWN = 50502, TEXT_MORALE_OTHER_UP = 50500;
// Index 0 (a bonus) and index 1 (a penalty): one list per picture.
HFrameImageList s_moraleLists[2];

// Works as the counter does, but also swaps the picture between the two lists as the sign of the
// bonus changes.
class MoraleIcon : public PictureIcon {
public:
    int32_t FloaterLayer() const override { return 2; }

    static void ClassInit() {
        s_moraleLists[0] = ListFromArt(ART_MORALE_UP, 1, 64, 64, 64);
        s_moraleLists[1] = ListFromArt(ART_MORALE_DOWN, 1, 64, 64, 64);
    }
    static void ClassTerm() {
        for (HFrameImageList& list : s_moraleLists) {
            HandleCloseSafe(list);
            list = nullptr;
        }
    }
    // The bonus list is just a starting value: CreateValueIcon ends with Show, which sets the list
    // that fits the agent's morale.
    void OnCreate(void* record) override { CreateValueIcon(record, s_moraleLists[0], UI_MSG_AGENT_MORALE_CHANGED); }
    void OnMouseDown(void* record) override { Interact(record, INTERACT_MORALE); }
    // Both 0 and the neutral 100 mean there is nothing to show, so 100 takes the icon away while
    // 85 or 110 keeps it.
    bool Present() const override {
        const uint32_t morale = MoraleGet(m_agentId);
        return morale && morale != MORALE_NEUTRAL;
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        return ValueMsg(ctl, hdr, param, answer, UI_MSG_AGENT_MORALE_CHANGED);
    }

private:
    void Show() override {
        // Both sides are made signed before subtracting, so 85 gives -15 rather than a huge
        // unsigned number.
        const int32_t bonus = (int32_t)MoraleGet(m_agentId) - (int32_t)MORALE_NEUTRAL;
        // The comparison serves as the index: -15 picks list 1 (penalty), +10 picks list 0
        // (bonus).
        CtlImageListSetImage(FrameGetChild(m_frameId, CHILD_PICTURE), CtlImageListImage{s_moraleLists[bonus < 0], 0});
        wchar_t text[16];
        // The plus flag prints the sign for bonuses too, as in +10%. Even the longest 32-bit value
        // takes 11 characters, and with the percent sign and terminator 13 of the 16.
        swprintf(text, 16, L"%+i%%", bonus);
        CtlTextSetCodedText(FrameGetChild(m_frameId, VALUE_CHILD_TEXT), TextEncode(TEXT_LITERAL, {{TEXT_PARAM_STR1, text}}));
        const bool down = bonus <= 0;
        SetTipText(m_frameId, Controlled() ? TextEncodeId(down ? TEXT_MORALE_OWN_DOWN : TEXT_MORALE_OWN_UP)
                                           : TextEncode(down ? TEXT_MORALE_OTHER_DOWN : TEXT_MORALE_OTHER_UP,
                                                        {{TEXT_PARAM_CODED1, CharCliAgentGetName(m_agentId)}}));
    }
};

// --- Mission mode -------------------------------------------------------------------------------

// The mission client data's words the mode reads: the kind, the region type
// and the flags.
constexpr uint32_t MISSION_DATA_KIND = 0, MISSION_DATA_TYPE = 2;
// Tested in the word at MISSION_CLIENT_DATA_FLAGS, separately from the kind and the type.
constexpr uint32_t MISSION_FLAG_COUNTED = 0x10000000;
// Used for the bar as well as the text.
constexpr uint32_t MODE_TEXT_STYLES = 0x100;
// DONE is also the bar's colour when the mission cannot be completed in this mode at all.
constexpr uint32_t MODE_COLOR_DONE = 0xffccaa00, MODE_COLOR_OPEN = 0xffcc0000;
constexpr uint32_t TEXT_MODE_COUNTED_NONE = 64879, TEXT_MODE_COUNTED = 64880, TEXT_MODE_COMPLETE = 64875,
                   TEXT_MODE_OPEN_MEDALS = 64876, TEXT_MODE_OPEN = 64877, TEXT_MODE_IMPOSSIBLE = 64878;
HFrameImageList s_modeList;

}  // namespace

// Works from the mission's constant data and the character client's completion bits, without any
// icon. For example, kind 5, type 2 and bits 1 give completable and medals but not complete; bits
// 3 add complete.
GmEffectModeState GmEffectGetMissionModeState(uint32_t mission) {
    GmEffectModeState state = {false, false, false, false};
    // The number indexes the constant table, so one out of range must leave before the row is
    // read; every flag is then false.
    if (mission >= CONST_MISSIONS)
        return state;
    const uint32_t* row  = ConstMissionGetClientData(mission);
    const uint32_t  kind = row[MISSION_DATA_KIND], type = row[MISSION_DATA_TYPE];
    // Set before the kind is tested, so a mission of any kind can be counted even when it is not
    // completable.
    state.counted        = (row[MISSION_CLIENT_DATA_FLAGS] & MISSION_FLAG_COUNTED) != 0;
    if (kind != 5 && kind != 6)
        return state;
    state.completable = true;
    // Complete needs both low bits: a value of 1 or 2 means just one of the two sets is done.
    const bool bothSets = CharCliMissionGetAltModeBits(mission) == 3;
    switch (type) {
    case 0: state.complete = bothSets; break;
    case 2:
    case 4:
    case 5:
    case 6:
        state.medals   = true;
        state.complete = bothSets;
        break;
    default: break;  // completable without medals, with no test of completion
    }
    return state;
}

namespace {

// Unlike the value icons, it redraws everything in Refresh, pops by itself when the mode starts,
// and does not ask the window to remove it.
class ModeIcon : public PictureIcon {
public:
    // The count at the last Refresh, kept to tell a rise from a mere redraw. It starts at 0, so an
    // icon created with a count already running flashes its bar once.
    uint32_t m_shownCount = 0;

    // One higher than for the value icons, because the bar already lies on layer 2.
    int32_t FloaterLayer() const override { return 3; }

    static void ClassInit() { s_modeList = ListFromArt(ART_MODE, MODE_CELLS, 512, 256, 64); }
    static void ClassTerm() {
        HandleCloseSafe(s_modeList);
        s_modeList = nullptr;
    }
    // Refresh comes last since it fills the children made here. The picture starts at cell 0 until
    // then.
    void OnCreate(void* record) override {
        Read(record);
        MakePicture(s_modeList, 0);
        if (uint32_t bar = FrameCreate(m_frameId, MODE_TEXT_STYLES, CHILD_PROGRESS, UiCtlProgressSmoothProc, nullptr, nullptr)) {
            FrameSetMouseFlags(bar, 0, ~0u);
            FrameSetLayer(bar, 2);
        }
        if (uint32_t text = MakeText(CHILD_TEXT, MODE_TEXT_STYLES, 0, 1)) {
            CtlTextSetColor(text, 0xffffffff);
            CtlTextSetFormat(text, 8);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_SERVER_PAIR_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_COMPLETION_NOTICE_5);
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
        Refresh();
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight, scale = FrameGetScale();
        if (uint32_t bar = FrameGetChild(m_frameId, CHILD_PROGRESS)) {
            // The margin is 4% of the height, rounded down to whole unscaled units and scaled
            // back. With h = 128 and scale 2: 5.12 / 2 = 2.56, floored to 2, times 2 gives 4. The
            // test on scale avoids a division by zero.
            const float     top   = std::floor(0.04f * h / (scale > 0 ? scale : 1.0f)) * scale;
            // Only the measured height is used. The width is fixed at 85% of the icon, with 7.5%
            // left free on each side.
            const FrameSize barSz = FrameMeasureSize(bar, FrameSize{0.85f * w, h});
            FrameSetRect(bar, FramePoint{0.075f * w, h - top - barSz.height}, FrameSize{0.85f * w, barSz.height});
        }
        if (uint32_t text = FrameGetChild(m_frameId, CHILD_TEXT))
            FrameSetRect(text, FramePoint{0, 0.125f * h}, FrameSize{0.89f * w, h - 0.125f * h});
    }
    void OnMouseDown(void* record) override { Interact(record, INTERACT_MODE); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        ModeIcon*       self = static_cast<ModeIcon*>(ctl);
        const uint32_t* w    = (const uint32_t*)param;
        *answer              = 1;
        if (IconMsg(self, hdr, param))
            return true;
        switch (hdr->msgId) {
        case UI_MSG_SERVER_PAIR_CHANGED:
            self->Refresh();
            // A nonzero first word with a zero second one marks the start. Refresh has run by now,
            // so the floater copies the right picture.
            if (w && w[0] && !w[1])
                self->Pop(self->m_hud);   // the mode starts: the icon pops again
            return true;
        // The notice can change the completion bits, and with them the picture, colour and tip.
        case UI_MSG_COMPLETION_NOTICE_5: self->Refresh(); return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (w && w[0] == GM_EFFECT_PREF_NO_TIPS)
                self->Refresh();
            return true;
        default: *answer = 0; return false;
        }
    }

private:
    // Reads all its input from the clients rather than from a message, so any handler may call it,
    // and as often as needed.
    void Refresh() {
        const uint32_t          active = CharCliGetServerPair(0), count = CharCliGetServerPair(1);
        const GmEffectModeState state  = GmEffectGetMissionModeState(MissionCliGetMission());
        const bool              done   = !state.completable || state.complete;
        int32_t                 index  = done ? 1 : 0;
        // While a counted mission has a count, the picture is cell 0 even if done is set. The
        // bar's colour still follows done.
        if (state.counted && count)
            index = 0;
        CtlImageListSetIndex(FrameGetChild(m_frameId, CHILD_PICTURE), index);
        if (uint32_t text = FrameGetChild(m_frameId, CHILD_TEXT)) {
            FrameShow(text, count != 0);
            if (count)
                CtlTextSetCodedText(text, TextEncode(TEXT_NUMBER, {{TEXT_PARAM_NUM1, count}}));
        }
        if (uint32_t bar = FrameGetChild(m_frameId, CHILD_PROGRESS)) {
            // With both numbers at 0 the bar is hidden and left unset, so it does not get a
            // maximum of 0.
            FrameShow(bar, active + count != 0);
            if (active + count) {
                // The maximum is the sum of both numbers: 15 and 10 give a bar of 25 filled to 10,
                // or 40%.
                CtlProgressSetMax(bar, active + count);
                // Must be compared before m_shownCount is updated below. A drop or an equal count
                // does not flash.
                if (count > m_shownCount)
                    FrameSendMsg(bar, UICTL_SMOOTH_MSG_FLASH, nullptr, nullptr);
                CtlProgressSetCurrent(bar, count);
                uint32_t color = done ? MODE_COLOR_DONE : MODE_COLOR_OPEN;
                FrameSendMsg(bar, UICTL_SMOOTH_MSG_SET_COLOR, &color, nullptr);
            }
        }
        m_shownCount = count;
        uint32_t tip;
        // Counted outranks the other states, so such a mission shows a count tip even if it is
        // also completable.
        if (state.counted)
            tip = count ? TEXT_MODE_COUNTED : TEXT_MODE_COUNTED_NONE;
        else if (!state.completable)
            tip = TEXT_MODE_IMPOSSIBLE;
        else if (state.complete)
            tip = TEXT_MODE_COMPLETE;
        else
            tip = state.medals ? TEXT_MODE_OPEN_MEDALS : TEXT_MODE_OPEN;
        SetTipText(m_frameId, TextEncode(tip, {{TEXT_PARAM_NUM1, count}}));
    }
};

}  // namespace

// ClassInit, ClassTerm and ClassMsg are static, not virtual, so the class named as the template
// argument decides which ones serve this icon.
uint32_t GmEffectModeIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ModeIcon>(hdr, param, result);
}
uint32_t GmEffectCounterIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CounterIcon>(hdr, param, result);
}
uint32_t GmEffectMoraleIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<MoraleIcon>(hdr, param, result);
}
