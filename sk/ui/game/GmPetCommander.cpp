// The pet commander window and its AI-mode buttons.
#include "sk/ui/game/GmPetCommander.h"
#include "base/rtl/Handle.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmAgentCommander.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Sizes both the button row and the face sheet, and bounds each mode number that comes from
// outside before it is stored or used as a face index.
constexpr uint32_t MODES = CHAR_AI_MODES;
constexpr uint32_t MODE_AGGRESSIVE = 0;
// Stands for "no usable mode known". CurrentMode turns it into the aggressive mode, so it never
// reaches a face index or a command.
constexpr int32_t  MODE_UNSET = -1;
constexpr uint32_t STYLE_BUTTON = 256;
constexpr uint32_t STYLE_STATUS = 0xa0100;
constexpr uint32_t MOUSE_CLICKS = 8;
constexpr uint32_t TEXT_TITLE = 63271, TEXT_NO_PET = 704;
constexpr uint32_t TEXT_TIP_MODE_FIRST = 58774;   // 58774..58776
constexpr float    WINDOW_WIDTH = 220.0f, WINDOW_HEIGHT = 64.0f;
constexpr float    EFFECT_ICON = 26.0f;

// Shared by all mode buttons: loaded in ClassInit, released in ClassTerm and only borrowed while
// painting.
HFrameImageList s_faces, s_highlight;

// Agent 0 means no pet and is never looked up. Callers test the result for null. Inside PetWindow
// it has to be called as ::Pet, because the member Pet() hides it.
const CharClient::PetData* Pet(uint32_t agent) { return agent ? CharCliPetGetData(agent) : nullptr; }

// std::wstring cannot be built from a null pointer, so null becomes an empty string.
std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

// The pet's name in its tips: the agent's, when it is a valid character.
std::wstring TipName(uint32_t agent) {
    // The id is validated before its type is asked, and only a character's name is read. Anything
    // else falls through to the "no pet" text.
    if (agent && AvValidate(agent) && AvGetType(agent) == AV_TYPE_CHAR)
        return Copy(CharCliAgentGetName(agent));
    return Copy(TextEncodeId(TEXT_NO_PET));
}

// The two classes need each other: the window creates and refreshes buttons, and a button reads
// the window's pet, mode and lock. The button methods that use the window are therefore defined
// after both classes.
class PetWindow;

// --- Mode button ---------------------------------------------------------------------------

class ModeBtn : public CUiCtl {
public:
    static void ClassInit() {
        // Closing first releases lists left from an earlier init before the handles are
        // overwritten.
        HandleCloseSafe(s_faces);
        HandleCloseSafe(s_highlight);
        // Two faces per mode, at 2 * mode for the plain one and 2 * mode + 1 for the current one.
        // OnPaint relies on this order.
        s_faces = UiArtImageList(17, 32, 32, 128, 64, GM_PET_COMMANDER_ART_MODES, 2 * MODES);
        s_highlight = UiArtImageList(17, 32, 32, 32, 32, GM_PET_COMMANDER_ART_HIGHLIGHT, 1);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_faces);
        HandleCloseSafe(s_highlight);
        s_faces = s_highlight = nullptr;
    }
    void OnCreate(void* record) override {
        // The parameter points at the creator's loop counter, so the value is copied into m_mode
        // here and the pointer is not kept.
        const uint32_t* mode = (const uint32_t*)CreateParam(record);
        m_mode = mode && *mode < MODES ? *mode : MODE_AGGRESSIVE;
        FrameSetMouseFlags(m_frameId, MOUSE_CLICKS, 0);
        // Only this button's tip and enabled state depend on the player's target, so the others
        // need no selection message.
        if (m_mode == MODE_AGGRESSIVE)
            FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SELECTION_CHANGED);
        Refresh();
    }
    void OnPaint(void* param) override;
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0)
            Command();
    }
    // The highlight is painted together with the face, so a change of mouse focus needs a repaint.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        ModeBtn* self = static_cast<ModeBtn*>(ctl);
        switch (hdr->msgId) {
        // The same message id means different things to the two classes: on a button it runs the
        // command as a click would, on the window it answers the pet.
        case GM_PET_COMMANDER_MSG_GET_PET:
            self->Command();
            break;
        case UI_MSG_AGENT_SELECTION_CHANGED:
            self->Refresh();
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

    // The enabled state, tooltip and face after the pet or the selection changed.
    void Refresh();

private:
    PetWindow* Window() const;
    void       Command();

    uint32_t m_mode = MODE_AGGRESSIVE;
};

// --- The window ----------------------------------------------------------------------------

const uint32_t s_windowMessages[] = {UI_MSG_PET_RENAMED, UI_MSG_PET_REMOVED, UI_MSG_PET_AI_MODE_CHANGED,
                                     UI_MSG_PET_TARGET_CHANGED, UI_MSG_PET_COMMANDER_QUERY};

// Holds the state the buttons work from: the pet, the mode to go back to and the locked target. A
// button press sets the lock here and sends commands to the character client; the AI-mode and
// target messages then bring the client's state back, and each matching one refreshes all buttons.
class PetWindow : public CUiCtlArranged {
public:
    uint32_t Pet() const { return m_pet; }
    uint32_t Locked() const { return m_locked; }
    // The mode the buttons show (drawing: the aggressive one while a target
    // is locked) or the stored mode a release goes back to.
    uint32_t CurrentMode(bool drawing) const {
        // With m_mode 2 and a locked target, drawing gives 0, so the aggressive button looks
        // current, while a release asks with drawing false and gets 2 back.
        if (drawing && m_locked)
            return MODE_AGGRESSIVE;
        return m_mode >= 0 ? (uint32_t)m_mode : MODE_AGGRESSIVE;
    }
    // Changes only the window's own note of the lock. The caller sends the command and sees to the
    // repaint.
    void Lock(uint32_t target) { m_locked = target; }

    void OnCreate(void* record) override {
        // The parameter is the agent id itself, not a pointer to it.
        m_pet = (uint32_t)(uintptr_t)CreateParam(record);
        // Without pet data the mode stays unset and nothing is locked, but the window is still
        // built.
        if (const CharClient::PetData* pet = ::Pet(m_pet)) {
            m_mode = pet->aiMode < MODES ? (int32_t)pet->aiMode : MODE_UNSET;
            m_locked = pet->extra;
        }
        // The child code is the mode number plus the first code; Arrange and RedrawButtons find
        // the buttons by the same sum.
        for (uint32_t m = 0; m < MODES; ++m)
            FrameCreate(m_frameId, STYLE_BUTTON, GM_PET_COMMANDER_CHILD_MODE_FIRST + m, GmPetCommanderModeBtnProc, &m,
                        nullptr);
        if (uint32_t doll = FrameCreate(m_frameId, AGENT_DOLL_STYLE_HIGHLIGHT, GM_PET_COMMANDER_CHILD_DOLL,
                                        GmAgentDollProc, nullptr, nullptr)) {
            uint32_t view[3] = {0, 0, 14}, preset[2] = {3, 1};
            FrameSendMsg(doll, AGENT_DOLL_MSG_VIEW, view, nullptr);
            FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)m_pet, nullptr);
            FrameSendMsg(doll, AGENT_DOLL_MSG_PRESET, preset, nullptr);
        }
        if (uint32_t status =
                FrameCreate(m_frameId, STYLE_STATUS, GM_PET_COMMANDER_CHILD_STATUS, GmAgentStatusProc, nullptr, nullptr))
            FrameSendMsg(status, AGENT_STATUS_MSG_SET_AGENT, (void*)(uintptr_t)m_pet, nullptr);
        // Both rows use the same control and the same pet; only the upkeep style bit tells them
        // apart.
        for (uint32_t code : {(uint32_t)GM_PET_COMMANDER_CHILD_EFFECTS, (uint32_t)GM_PET_COMMANDER_CHILD_UPKEEP}) {
            uint32_t style = GM_EFFECT_STYLE_COMMANDER | (code == GM_PET_COMMANDER_CHILD_UPKEEP ? (uint32_t)GM_EFFECT_STYLE_UPKEEP : 0u);
            if (uint32_t effects = FrameCreate(m_frameId, style, code, GmEffectProc, nullptr, nullptr))
                FrameSendMsg(effects, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)m_pet, nullptr);
        }
        for (uint32_t msg : s_windowMessages)
            FrameRegisterMsg(m_frameId, msg);
        // Both calls come after the state is loaded and the children exist: the title reads m_pet,
        // and the redraw looks the buttons up by child code.
        Retitle();
        RedrawButtons();
        uint32_t pet = m_pet;
        // Sent last, so a listener that asks this window for its pet finds it complete.
        FrameBroadcastMsg(UI_MSG_PET_COMMANDER_OPENED, (void*)(uintptr_t)pet, nullptr);
    }
    void OnClose(uint32_t*) override {
        uint32_t pet = m_pet;
        FrameBroadcastMsg(UI_MSG_PET_COMMANDER_CLOSED, (void*)(uintptr_t)pet, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        PetWindow*      self = static_cast<PetWindow*>(ctl);
        // The parameter has two forms. Mode, target and query messages pass a pointer to words
        // that start with the pet, while removed and renamed pass the pet id itself. Each case
        // must use the matching reading, or an id would be dereferenced as an address.
        const uint32_t* words = (const uint32_t*)param;
        const uint32_t  value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_PET_COMMANDER_MSG_GET_PET:
            if (result)
                *(uint32_t*)result = self->m_pet;
            break;
        case UI_MSG_PET_REMOVED:
            // The test for zero keeps a window without a pet from closing on a message that
            // carries 0.
            if (self->m_pet && value == self->m_pet) {
                FrameDestroy(self->m_frameId);   // touches nothing of the object after this
                *answer = 1;
                return true;
            }
            break;
        case UI_MSG_PET_AI_MODE_CHANGED:   // {pet, mode}
            if (words && words[0] == self->m_pet) {
                // While a target is locked, a reported mode is not stored, so m_mode keeps what
                // the release must restore. With mode 2 stored and the pet sent to attack, the
                // report {pet, 0} leaves m_mode at 2. Modes out of range are dropped as well.
                if (!self->m_locked && words[1] < MODES)
                    self->m_mode = (int32_t)words[1];
                self->RedrawButtons();
            }
            break;
        case UI_MSG_PET_TARGET_CHANGED:   // {pet, target}
            if (words && words[0] == self->m_pet) {
                // A target of 0 ends the lock, after which reported modes are stored again.
                self->m_locked = words[1];
                self->RedrawButtons();
            }
            break;
        case UI_MSG_PET_RENAMED:
            if (value == self->m_pet)
                self->Retitle();
            break;
        case UI_MSG_PET_COMMANDER_QUERY:   // {pet, ...}, result: the answer
            // For another pet the result is left untouched, so the sender has to preset it to tell
            // yes from no.
            if (words && words[0] == self->m_pet && self->m_pet && result)
                *(uint32_t*)result = 1;
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // A call with wanted set only asks for the size; no child may be moved then.
        if (wanted) {
            *wanted = FrameSize{WINDOW_WIDTH, WINDOW_HEIGHT};
            return;
        }
        FrameRect m = {0, 0, width, height};
        FrameMarginsShrink(3, FRAME_EDGE_LEFT, &m);
        // The doll is a square as high as the window, and the rest of the layout lies to its
        // right. The height is top minus bottom, and the clamp keeps a very small window from
        // giving a negative size.
        float              full = std::max(0.0f, m.top - m.bottom);
        FrameMarginsParams doll = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, full, full, 0, 0, 0, 0};
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_DOLL), 0x94, &m, &doll);
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM, &m);
        FrameMarginsShrink(2, FRAME_EDGE_TOP, &m);
        // Each button placed takes its width from the left of m. The edge is saved here, after the
        // doll, so that the status bar can start under the first button again.
        const float left = m.left;
        // At a height of 64 the two margins of 2 leave 60, so a button is 40 on a side. Taking 42
        // off the top afterwards leaves 18 for the status bar.
        float       side = std::max(0.0f, m.top - m.bottom - 20);
        for (uint32_t mode = 0; mode < MODES; ++mode) {
            FrameMarginsParams b = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, side, side, 0, 0, 0, 0};
            FramePlaceInMargins(FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_MODE_FIRST + mode), 0x94, &m, &b);
        }
        FrameMarginsShrink(side + 2, FRAME_EDGE_TOP, &m);
        m.left = left;
        // No fixed size is set, unlike for the doll and the buttons.
        FrameMarginsParams status = {};
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_STATUS), 0x30, &m, &status);
        GmCommanderPlaceEffects(FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_UPKEEP), EFFECT_ICON,
                                FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_EFFECTS), EFFECT_ICON, width);
    }

private:
    // Runs at creation and on each rename of this pet. A pet's name goes in as a plain string,
    // while the "no pet" text is already encoded and needs a coded parameter.
    void Retitle() {
        const CharClient::PetData* pet = ::Pet(m_pet);
        // The text parameters take raw pointers, so both strings are held in locals until the
        // title is encoded.
        std::wstring               name = pet ? Copy(pet->name.Get()) : std::wstring();
        std::wstring               none = Copy(TextEncodeId(TEXT_NO_PET));
        CodedString title = pet ? TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_NUM1, 0u), TextParam(TEXT_PARAM_STR1, name.c_str())})
                                : TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_NUM1, 0u),
                                                          TextParam(TEXT_PARAM_CODED1 + 1, none.c_str())});
        std::wstring text = Copy(title);
        FrameSetTitle(m_frameId, text.c_str());
    }
    void RedrawButtons() {
        // A button that cannot be found is skipped, so this can run while some children are
        // missing.
        for (uint32_t m = 0; m < MODES; ++m)
            if (ModeBtn* button = UiCtlFind<ModeBtn>(FrameGetChild(m_frameId, GM_PET_COMMANDER_CHILD_MODE_FIRST + m)))
                button->Refresh();
    }

    uint32_t m_pet = 0;
    // The mode outside a lock, to which a release returns; signed so that it can hold MODE_UNSET.
    int32_t  m_mode = MODE_UNSET;
    // The agent the pet is locked on, 0 for none.
    uint32_t m_locked = 0;
};

// May give null, so each caller tests the result before using it.
PetWindow* ModeBtn::Window() const { return UiCtlFind<PetWindow>(FrameGetParent(m_frameId)); }

void ModeBtn::OnPaint(void* param) {
    PetWindow* window = Window();
    uint32_t   current = window ? window->CurrentMode(true) : MODE_AGGRESSIVE;
    // With mode 2 stored and no lock, button 2 draws face 5 and button 0 face 0. Once a target is
    // locked, button 2 draws face 4 and button 0 face 1.
    if (param)
        GmCommanderPaintFace(m_frameId, *(const FramePaintMsg*)param, s_faces, 2 * m_mode + (current == m_mode ? 1 : 0),
                             s_highlight);
}

// The two plain modes send target 0 and their own mode, which also ends a lock. The aggressive
// button locks on the player's target, or releases the lock when there is no target or it is the
// locked one. With mode 1 stored and agent 40 targeted, the first press sends target 40 and mode
// 0, the second target 0 and mode 1.
void ModeBtn::Command() {
    PetWindow* window = Window();
    uint32_t   pet = window ? window->Pet() : 0;
    if (!pet)
        return;
    uint32_t target = 0, mode = m_mode;
    if (m_mode == MODE_AGGRESSIVE) {
        target = AvGetTargetAgent();
        if (!target || target == window->Locked()) {
            target = 0;
            mode = window->CurrentMode(false);
        }
    }
    // The lock must be set before the commands go out. The mode report they cause is then judged
    // by the new lock: ignored while locking, stored after a release.
    window->Lock(target);
    CharCliCommandAgentTarget(pet, target);
    CharCliSetAgentAiMode(pet, mode);
    // Repaints only this button; the others follow when the mode or target message reaches the
    // window.
    FrameClearContent(m_frameId);
}

void ModeBtn::Refresh() {
    FrameClearContent(m_frameId);
    PetWindow* window = Window();
    uint32_t   agent = window ? window->Pet() : 0;
    if (m_mode != MODE_AGGRESSIVE) {
        // The tip is the first id plus the mode, so mode 2 shows 58776. It does not depend on pet
        // or target, so nothing more is needed for these buttons.
        GmCommanderSetTip(m_frameId, TextEncodeId(TEXT_TIP_MODE_FIRST + m_mode));
        return;
    }
    const CharClient::PetData* pet = ::Pet(agent);
    uint32_t                   current = AvGetTargetAgent();
    bool                       attackable = GmAgentCommanderIsFoe(current);
    // A pet with a lock keeps the button enabled even without a foe targeted, because the press is
    // then needed to release it.
    FrameEnable(m_frameId, pet && (pet->extra || attackable));
    if (!pet) {
        GmCommanderSetTip(m_frameId, nullptr);
        return;
    }
    std::wstring tip = GmCommanderTargetTip(TipName(agent).c_str(), pet->extra);
    GmCommanderSetTip(m_frameId, tip.c_str());
}

}  // namespace

uint32_t GmPetCommanderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<PetWindow>(hdr, param, result);
}
uint32_t GmPetCommanderModeBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ModeBtn>(hdr, param, result);
}
