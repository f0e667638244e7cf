// The agent commander window and its AI-mode and target buttons.
#include "sk/ui/game/GmAgentCommander.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <utility>

namespace {

// Child codes 0 to 2 belong to the AI buttons and the doll takes code 3, so a fourth mode would
// collide with the doll's code. SetAgent also lists the three button codes by hand.
constexpr uint32_t AI_MODES = CHAR_AI_MODES;
constexpr uint32_t IMAGE_FORMAT = 17;
constexpr float    FACE = 32.0f;
// Layer numbers are bit positions in the paint message's layer mask: layer 5 is painted when bit 1
// << 5 = 32 is set.
constexpr uint32_t LAYER_FACE = 0;
constexpr uint32_t LAYER_HIGHLIGHT = 5;
constexpr uint32_t MOUSE_CLICKS = 8;
constexpr uint32_t STYLE_CHILD = 0x100;
constexpr uint32_t STYLE_SKILLS_OUTPOST = 0x16100;
constexpr uint32_t STYLE_SKILLS_EXPLORABLE = 0x14100;
constexpr uint32_t STYLE_ENERGY = 0x90100;
constexpr uint32_t STYLE_HEALTH = 0xA0100;
constexpr uint32_t NOTIFY_CREATED = 7;
constexpr uint32_t NOTIFY_CLOSED = 6;
constexpr uint32_t TEXT_TITLE_HERO = 50497, TEXT_TITLE_AGENT = 44155;
constexpr uint32_t TEXT_MODE_FIRST = 44156;   // 44156..44158
constexpr uint32_t TEXT_TIP_CARRIES = 57912, TEXT_TIP_OUTPOST = 56288, TEXT_TIP_LOCKED = 56286,
                   TEXT_TIP_FOE = 56285, TEXT_TIP_NONE = 56287;
constexpr uint32_t ITEM_NAME_FLAGS = 255;
constexpr uint32_t FACE_LOCK = 0, FACE_LOCKED = 1, FACE_DISABLED = 2, FACE_RELEASE = 3;
// The window's wanted size: the skill row under the doll, bars and buttons.
constexpr float WINDOW_WIDTH = 300.0f, WINDOW_HEIGHT = 86.0f;

// One set of image lists serves every button of a class. They are null until ClassInit and again
// after ClassTerm, and GmCommanderPaintFace skips a null list.
HFrameImageList s_aiFaces, s_aiHighlight, s_targetFaces, s_targetHighlight;

HFrameImageList Art(uint32_t fileId, uint32_t artX, uint32_t artY, uint32_t count) {
    return UiArtImageList(IMAGE_FORMAT, 32, 32, artX, artY, fileId, count);
}
// Takes the list by address so that the static is nulled too. A second Close or a late paint then
// meets null instead of a closed handle.
void Close(HFrameImageList* list) {
    HandleCloseSafe(*list);
    *list = nullptr;
}

bool Explorable() { return MissionCliGetMap() == MISSION_MAP_GAME; }

// Agent 0 means no agent and is answered without a lookup. Null also stands for an agent that is
// not a hero, as the player's own character may be. The callers fetch the record anew for each use
// and keep no pointer between messages.
const CharClient::HeroActive* Hero(uint32_t agent) { return agent ? CharCliAgentGetHero(agent) : nullptr; }

// A null coded string becomes an empty one, since building a std::wstring from null is undefined.
// The result owns its text, so it does not depend on how long the source buffer lasts.
std::wstring Copy(CodedString coded) { return coded ? std::wstring(coded) : std::wstring(); }


// For messages that pass the agent by address. A null pointer reads as agent 0, which empties the
// button or window.
uint32_t AgentOf(const void* param) { return param ? *(const uint32_t*)param : 0; }

// --- AI mode button -------------------------------------------------------------------------

class AiBtn : public CUiCtl {
public:
    // Closes before loading, so a repeated ClassInit does not leak the earlier lists. The
    // highlight art is loaded here and again by the target button, each class with its own handle,
    // so either can end without taking the other's.
    static void ClassInit() {
        Close(&s_aiFaces);
        Close(&s_aiHighlight);
        s_aiFaces = Art(GM_AGENT_COMMANDER_ART_AI, 128, 64, 2 * AI_MODES);
        s_aiHighlight = Art(GM_AGENT_COMMANDER_ART_HIGHLIGHT, 32, 32, 1);
    }
    static void ClassTerm() {
        Close(&s_aiFaces);
        Close(&s_aiHighlight);
    }
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, MOUSE_CLICKS, 0);
        // The change is announced for any hero, so ClassMsg compares the agent before repainting.
        FrameRegisterMsg(m_frameId, UI_MSG_HERO_AI_MODE_CHANGED);
    }
    void OnPaint(void* param) override {
        const CharClient::HeroActive* hero = Hero(m_agent);
        // Without a hero record no mode is shown as selected. Faces come in pairs: mode 1 uses
        // image 2 while unselected and image 3 while selected.
        uint32_t selected = hero && hero->aiMode == m_mode ? 1 : 0;
        if (param)
            GmCommanderPaintFace(m_frameId, *(const FramePaintMsg*)param, s_aiFaces, 2 * m_mode + selected, s_aiHighlight);
    }
    // A click only sends the request and leaves the face alone. The repaint comes with
    // UI_MSG_HERO_AI_MODE_CHANGED, which reaches the buttons of all modes, so the formerly
    // selected one is redrawn as well.
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0 && Hero(m_agent))
            CharCliSetAgentAiMode(m_agent, m_mode);
    }
    // The highlight is decided while painting, from the mouse focus, so gaining or losing the
    // focus has to discard the painted content.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }

    // Returns true with *answer set to 1 for a message handled here. For any other it returns
    // false and leaves *answer untouched.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        AiBtn* self = static_cast<AiBtn*>(ctl);
        switch (hdr->msgId) {
        case GM_AGENT_COMMANDER_MSG_SET_AGENT:
            self->m_agent = AgentOf(param);
            FrameClearContent(self->m_frameId);
            break;
        case GM_AGENT_COMMANDER_MSG_SET_MODE: {
            // The mode travels in the pointer itself, not behind it, unlike the agent in the case
            // above.
            uint32_t mode = (uint32_t)(uintptr_t)param;
            ASSERT(mode < AI_MODES && "aiMode < CHAR_AI_MODES");
            // Where the assert does not stop the program, a bad mode falls back to 0. Kept as it
            // is, mode 3 would ask for image 6, while the six faces end at image 5, and for a tip
            // text beyond the last mode's.
            self->m_mode = mode < AI_MODES ? mode : 0;
            // The tip texts follow the mode order: mode 2 gives 44156 + 2 = 44158.
            GmCommanderSetTip(self->m_frameId, TextEncodeId(TEXT_MODE_FIRST + self->m_mode));
            FrameClearContent(self->m_frameId);
            break;
        }
        case UI_MSG_HERO_AI_MODE_CHANGED:
            if (param && ((const CharClient::HeroActive*)param)->agent == self->m_agent)
                FrameClearContent(self->m_frameId);
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

private:
    // Stays 0 until the window passes an agent. Until then the button paints unselected and
    // ignores clicks.
    uint32_t m_agent = 0;
    uint32_t m_mode = 0;
};

// --- Target button --------------------------------------------------------------------------

const uint32_t s_targetMessages[] = {UI_MSG_AGENT_SELECTION_CHANGED, UI_MSG_AGENT_LINKED, UI_MSG_AGENT_UNLINKED,
                                     UI_MSG_HERO_TARGET_CHANGED, UI_MSG_AGENT_CHAR_CREATED};

// Keeps only the agent id. The enabled state, the face and the reaction to a click are all worked
// out from GmAgentCommanderTargetFaceOf at the moment of use, so they follow the same rule. The
// messages only say when to work them out again.
class TargetBtn : public CUiCtl {
public:
    static void ClassInit() {
        Close(&s_targetFaces);
        Close(&s_targetHighlight);
        s_targetFaces = Art(GM_AGENT_COMMANDER_ART_TARGET, 128, 32, 4);
        s_targetHighlight = Art(GM_AGENT_COMMANDER_ART_HIGHLIGHT, 32, 32, 1);
    }
    static void ClassTerm() {
        Close(&s_targetFaces);
        Close(&s_targetHighlight);
    }
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, MOUSE_CLICKS, 0);
        for (uint32_t msg : s_targetMessages)
            FrameRegisterMsg(m_frameId, msg);
        // No agent is set yet, so the button starts disabled and without a tooltip.
        Refresh();
    }
    void OnPaint(void* param) override {
        if (param)
            GmCommanderPaintFace(m_frameId, *(const FramePaintMsg*)param, s_targetFaces,
                      GmAgentCommanderTargetFaceOf(m_agent).image, s_targetHighlight);
    }
    void OnMouseDown(void* param) override {
        // Asks for the state again instead of relying on the frame being disabled, because the
        // selection or the map may have changed since the last Refresh.
        if (!param || ((const FrameMouseMsg*)param)->button != 0 || !GmAgentCommanderTargetFaceOf(m_agent).enabled)
            return;
        const CharClient::HeroActive* hero = Hero(m_agent);
        // A carried agent goes before target locking, in the same order as the face, so the
        // release face never leads to a lock. The link release call names no agent and is used
        // when this button's agent is the controlled one; another hero is commanded by its id.
        if (CharCliAgentGetLinkedAgent(m_agent)) {
            if (m_agent == CharCliAgentGetControlled())
                CharCliSendLinkRelease();
            else if (hero)
                CharCliCommandAgent(m_agent);
        } else if (hero) {
            // A click toggles the lock. A hero with extra set is sent target 0. One without it
            // gets the current target, which has passed the foe test, because an enabled button
            // with nothing carried and no lock requires that.
            CharCliCommandAgentTarget(m_agent, hero->extra ? 0 : AvGetTargetAgent());
        }
        FrameClearContent(m_frameId);
    }
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        TargetBtn*      self = static_cast<TargetBtn*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_AGENT_COMMANDER_MSG_SET_AGENT:
            self->m_agent = AgentOf(param);
            self->Refresh();
            break;
        // The selection is shared by all commanders and can turn any of these buttons on or off,
        // so there is no agent to compare.
        case UI_MSG_AGENT_SELECTION_CHANGED:
            self->Refresh();
            break;
        case UI_MSG_AGENT_LINKED:   // {agent, item}
            if (words && words[0] == self->m_agent)
                self->Refresh();
            break;
        case UI_MSG_AGENT_UNLINKED:   // the agent
            // Here the agent is the parameter's value, while the linked message points to its
            // words. Reading one like the other would treat an id as an address.
            if ((uint32_t)(uintptr_t)param == self->m_agent)
                self->Refresh();
            break;
        case UI_MSG_HERO_TARGET_CHANGED:
            if (param && ((const CharClient::HeroActive*)param)->agent == self->m_agent)
                self->Refresh();
            break;
        case UI_MSG_AGENT_CHAR_CREATED: {
            const CharClient::HeroActive* hero = Hero(self->m_agent);
            // The locked target's character has just appeared, so its name may now be available
            // for the tip. The face and the enabled state depend on the lock, not on that name, so
            // the tip alone is rebuilt.
            if (words && hero && hero->extra && words[0] == hero->extra)
                self->UpdateTip();
            break;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }

private:
    // Brings the three visible results into line together: whether the button takes input, its tip
    // and its face. Call it after anything that GmAgentCommanderTargetFaceOf reads has changed.
    void Refresh() {
        FrameEnable(m_frameId, GmAgentCommanderTargetFaceOf(m_agent).enabled);
        UpdateTip();
        FrameClearContent(m_frameId);
    }
    // The first case that fits wins: no hero clears the tip, then a carried agent, then an
    // outpost, then the target. A hero that carries something in an outpost therefore still gets
    // the carrying text, although the button is disabled there.
    void UpdateTip() {
        const CharClient::HeroActive* hero = Hero(m_agent);
        if (!hero) {
            FrameClearTooltip(m_frameId);
            return;
        }
        // The names stay in local strings until the tip is encoded, because the text parameters
        // are given pointers into them.
        std::wstring name = Copy(CharCliAgentGetName(m_agent));
        const TextParam named(TEXT_PARAM_CODED1, name.c_str());
        if (uint32_t linked = CharCliAgentGetLinkedAgent(m_agent)) {
            std::wstring item = Copy(ItemCliGetName(linked, ITEM_NAME_FLAGS, 0));
            // Without an item name the text is encoded with the agent's name alone, so no empty
            // second parameter is passed.
            GmCommanderSetTip(m_frameId, item.empty() ? TextEncode(TEXT_TIP_CARRIES, {named})
                                           : TextEncode(TEXT_TIP_CARRIES, {named, TextParam(TEXT_PARAM_CODED1 + 1, item.c_str())}));
            return;
        }
        if (!Explorable()) {
            GmCommanderSetTip(m_frameId, TextEncode(TEXT_TIP_OUTPOST, {named}));
            return;
        }
        std::wstring tip = GmCommanderTargetTip(name.c_str(), hero->extra);
        GmCommanderSetTip(m_frameId, tip.c_str());
    }

    uint32_t m_agent = 0;
};

// --- The window -----------------------------------------------------------------------------

const uint32_t s_windowMessages[] = {UI_MSG_AGENT_CHAR_DATA_CHANGED, UI_MSG_AGENT_DATA_CHANGED,
                                     UI_MSG_AGENT_NAME_CHANGED, UI_MSG_AGENT_COMMANDER_IS_OPEN,
                                     UI_MSG_HERO_COMMANDER_REMOVED};

// Owns the agent id and hands it on to the children. They are created without an agent in
// OnCreate, found by child code whenever needed, and filled when SetAgent runs.
class Commander : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        for (uint32_t m = 0; m < AI_MODES; ++m) {
            uint32_t button =
                FrameCreate(m_frameId, STYLE_CHILD, GM_AGENT_COMMANDER_CHILD_AI_FIRST + m, GmAgentCommanderAiBtnProc,
                            nullptr, nullptr);
            // The button was created without a parameter, so its mode follows as a message. Frame
            // id 0 means there is no button to tell.
            if (button)
                FrameSendMsg(button, GM_AGENT_COMMANDER_MSG_SET_MODE, (void*)(uintptr_t)m, nullptr);
        }
        if (uint32_t doll = FrameCreate(m_frameId, AGENT_DOLL_STYLE_HIGHLIGHT, GM_AGENT_COMMANDER_CHILD_DOLL,
                                        GmAgentDollProc, nullptr, nullptr)) {
            uint32_t view[3] = {0, 0, 14};
            FrameSendMsg(doll, AGENT_DOLL_MSG_VIEW, view, nullptr);
        }
        FrameCreate(m_frameId, GM_EFFECT_STYLE_COMMANDER, GM_AGENT_COMMANDER_CHILD_EFFECTS, GmEffectProc, nullptr,
                    nullptr);
        FrameCreate(m_frameId, GM_EFFECT_STYLE_COMMANDER | GM_EFFECT_STYLE_UPKEEP, GM_AGENT_COMMANDER_CHILD_UPKEEP,
                    GmEffectProc, nullptr, nullptr);
        // The skill bar's style is picked once, from the map at creation. Nothing in this class
        // changes it later.
        FrameCreate(m_frameId, Explorable() ? STYLE_SKILLS_EXPLORABLE : STYLE_SKILLS_OUTPOST,
                    GM_AGENT_COMMANDER_CHILD_SKILLS, GmSkBarProc, nullptr, nullptr);
        FrameCreate(m_frameId, STYLE_ENERGY, GM_AGENT_COMMANDER_CHILD_ENERGY, GmAgentStatusProc, nullptr, nullptr);
        FrameCreate(m_frameId, STYLE_HEALTH, GM_AGENT_COMMANDER_CHILD_HEALTH, GmAgentStatusProc, nullptr, nullptr);
        FrameCreate(m_frameId, STYLE_CHILD, GM_AGENT_COMMANDER_CHILD_TARGET, GmAgentCommanderTargetBtnProc, nullptr,
                    nullptr);
        for (uint32_t msg : s_windowMessages)
            FrameRegisterMsg(m_frameId, msg);
        // Sent after the children exist, so a parent that answers by setting the agent finds them
        // in place.
        FrameNotifyParent(m_frameId, NOTIFY_CREATED, 0, 0);
    }
    void OnClose(uint32_t*) override {
        uint32_t agent = m_agent;
        // Listeners get the agent by value, 0 if none was ever set. The broadcast goes out before
        // the parent is notified.
        FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_CLOSED, (void*)(uintptr_t)agent, nullptr);
        FrameNotifyParent(m_frameId, NOTIFY_CLOSED, 0, 0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Commander*      self = static_cast<Commander*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_AGENT_COMMANDER_MSG_SET_AGENT:
            self->SetAgent(AgentOf(param));
            break;
        case UI_MSG_AGENT_CHAR_DATA_CHANGED:
        case UI_MSG_AGENT_DATA_CHANGED:
        case UI_MSG_AGENT_NAME_CHANGED:
            // The test for a nonzero agent keeps a window without one from matching a message
            // about agent 0.
            if (words && self->m_agent && words[0] == self->m_agent)
                self->Retitle();
            break;
        // The title's number comes from the hero's commander entry, so the title is built again
        // when that entry goes.
        case UI_MSG_HERO_COMMANDER_REMOVED:
            if (self->m_agent && (uint32_t)(uintptr_t)param == self->m_agent)
                self->Retitle();
            break;
        case UI_MSG_AGENT_COMMANDER_IS_OPEN: {
            const GmAgentCommanderIsOpenMsg* ask = (const GmAgentCommanderIsOpenMsg*)param;
            ASSERT(ask && ask->isOpen && "isOpen");
            // Writes on a match only, so several open windows can hear the same question without
            // erasing each other's answer. The asker has to set the flag to 0 beforehand.
            if (ask && ask->isOpen && self->m_agent && ask->agent == self->m_agent)
                *ask->isOpen = 1;
            break;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // With wanted given this is a size query: it reports the fixed size and moves nothing. The
        // layout runs when wanted is null.
        if (wanted) {
            *wanted = FrameSize{WINDOW_WIDTH, WINDOW_HEIGHT};
            return;
        }
        // The order is left, bottom, right, top, with y growing upwards, so heights below are top
        // minus bottom.
        const FrameRect full = {0, 0, width, height};
        FrameRect       m = full;
        FrameMarginsParams p = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, FACE, FACE, 0, 0, 0, 0};
        FramePlaceInMargins(Child(GM_AGENT_COMMANDER_CHILD_TARGET), 133, &m, &p);
        // The bottom row is as high as the taller of the target button and the skill bar.
        // Everything else starts 3 above it.
        float row = p.placedHeight;
        FrameMarginsShrink(2, FRAME_EDGE_LEFT, &m);
        FrameMarginsParams skills = {};
        FramePlaceInMargins(Child(GM_AGENT_COMMANDER_CHILD_SKILLS), 33, &m, &skills);
        row = std::max(row, skills.placedHeight);
        m = full;
        FrameMarginsShrink(row + 3, FRAME_EDGE_BOTTOM, &m);
        FrameMarginsShrink(3, FRAME_EDGE_LEFT, &m);
        // What remains above the row is the side of the square doll. At height 86 with a row of 32
        // that is 86 - 35 = 51. The clamp keeps a window lower than its row from giving a negative
        // size.
        float              side = std::max(0.0f, m.top - m.bottom);
        FrameMarginsParams doll = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, side, side, 0, 0, 0, 0};
        FramePlaceInMargins(Child(GM_AGENT_COMMANDER_CHILD_DOLL), 148, &m, &doll);
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM, &m);
        FrameMarginsShrink(2, FRAME_EDGE_TOP, &m);
        // The square AI buttons are 4 less than the band's height: a band of 47 gives buttons of
        // 43.
        float button = std::max(0.0f, m.top - m.bottom - 4);
        for (uint32_t mode = AI_MODES; mode-- > 0;) {
            FrameMarginsParams b = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, button, button, 0, 0, 0, 0};
            FramePlaceInMargins(Child(GM_AGENT_COMMANDER_CHILD_AI_FIRST + mode), 138, &m, &b);
        }
        FrameMarginsShrink(4, FRAME_EDGE_LEFT, &m);
        FrameMarginsShrink(2, FRAME_EDGE_RIGHT, &m);
        // The two bars share the remaining band, health in the upper half and energy in the lower.
        // A band of 47 gives each 23.5, with health starting 23.5 above the band's bottom.
        float half = std::max(0.0f, (m.top - m.bottom) / 2);
        float barWidth = std::max(0.0f, m.right - m.left);
        if (uint32_t health = Child(GM_AGENT_COMMANDER_CHILD_HEALTH))
            FrameSetRect(health, FramePoint{m.left, m.bottom + half}, FrameSize{barWidth, half});
        if (uint32_t energy = Child(GM_AGENT_COMMANDER_CHILD_ENERGY))
            FrameSetRect(energy, FramePoint{m.left, m.bottom}, FrameSize{barWidth, half});
        // The upkeep row comes first, so it hangs nearest the window. Its icons follow the skill
        // bar's height up to 26: a bar of 40 gives icons of 26 for upkeep and 40 for the effects.
        GmCommanderPlaceEffects(Child(GM_AGENT_COMMANDER_CHILD_UPKEEP), std::min(26.0f, skills.placedHeight),
                                Child(GM_AGENT_COMMANDER_CHILD_EFFECTS), skills.placedHeight, width);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Setting the agent already shown does nothing, so neither the children nor the listeners are
    // told twice. m_agent changes before Retitle, which reads it.
    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        m_agent = agent;
        Retitle();
        // These four children take the agent as the parameter's value, while the buttons and the
        // skill bar below take its address. Keep each child in the loop that matches its message.
        for (uint32_t code : {(uint32_t)GM_AGENT_COMMANDER_CHILD_EFFECTS, (uint32_t)GM_AGENT_COMMANDER_CHILD_ENERGY,
                              (uint32_t)GM_AGENT_COMMANDER_CHILD_HEALTH, (uint32_t)GM_AGENT_COMMANDER_CHILD_UPKEEP})
            if (uint32_t child = Child(code))
                FrameSendMsg(child, code == GM_AGENT_COMMANDER_CHILD_EFFECTS || code == GM_AGENT_COMMANDER_CHILD_UPKEEP
                                        ? (uint32_t)GM_EFFECT_MSG_SET_AGENT
                                        : (uint32_t)AGENT_STATUS_MSG_SET_AGENT,
                             (void*)(uintptr_t)agent, nullptr);
        // The address is that of the local parameter and is good only during the send, so a
        // receiver must copy the id, as AgentOf does. 0, 1 and 2 are the AI buttons' child codes.
        for (uint32_t code : {(uint32_t)GM_AGENT_COMMANDER_CHILD_TARGET, 0u, 1u, 2u})
            if (uint32_t child = Child(code))
                FrameSendMsg(child, GM_AGENT_COMMANDER_MSG_SET_AGENT, &agent, nullptr);
        if (uint32_t skills = Child(GM_AGENT_COMMANDER_CHILD_SKILLS))
            FrameSendMsg(skills, GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
        if (uint32_t doll = Child(GM_AGENT_COMMANDER_CHILD_DOLL)) {
            FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
            uint32_t preset[2] = {3, 1};
            FrameSendMsg(doll, AGENT_DOLL_MSG_PRESET, preset, nullptr);
        }
        // Goes out last, so a listener that looks at this window finds the title and the children
        // already given the new agent.
        FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_AGENT_SET, (void*)(uintptr_t)agent, nullptr);
    }
    void Retitle() {
        std::wstring title = GmAgentCommanderTitle(m_agent);
        FrameSetTitle(m_frameId, title.c_str());
    }

    uint32_t m_agent = 0;
};

}  // namespace

// The face keeps its 32 x 32 size and is centred in the frame: a button 40 wide and 48 high puts
// it at x = 4, y = 8. In a smaller button it reaches past the edges evenly.
void GmCommanderPaintFace(uint32_t frame, const FramePaintMsg& paint, HFrameImageList faces, uint32_t image,
                          HFrameImageList highlight) {
    const FrameRect& r = paint.frame;
    float            x = r.left + (r.right - r.left - FACE) / 2, y = r.bottom + (r.top - r.bottom - FACE) / 2;
    FrameRect        face = {x, y, x + FACE, y + FACE};
    // Only layers asked for in this paint are added, each behind its own bit.
    if ((paint.layers & (1u << LAYER_FACE)) && faces)
        FrameAddImage(frame, face, faces, image, LAYER_FACE, nullptr);
    if ((paint.layers & (1u << LAYER_HIGHLIGHT)) && highlight && FrameHasMouseFocus(frame))
        FrameAddImage(frame, face, highlight, 0, LAYER_HIGHLIGHT, nullptr);
}

void GmCommanderSetTip(uint32_t frame, const wchar_t* coded) {
    if (!coded) {
        FrameClearTooltip(frame);
        return;
    }
    std::wstring text = Copy(coded);
    // The size is in bytes and counts the terminating zero: a tip of 5 characters passes 6 *
    // sizeof(wchar_t).
    FrameSetTooltip(frame, 0, UiTipPlainProc, text.c_str(), (uint32_t)((text.size() + 1) * sizeof(wchar_t)));
}

// Works downwards from the window's bottom edge at y = 0, so both rows lie at negative y. With
// heights 26 and 33 the first spans -35 to -9; top then becomes -38 and the second spans -71 to
// -38. A missing first row (frame 0) takes no space, and the second moves up to -9.
void GmCommanderPlaceEffects(uint32_t first, float firstIcon, uint32_t second, float secondIcon, float width) {
    float top = -9.0f;
    for (auto row : {std::make_pair(first, firstIcon), std::make_pair(second, secondIcon)}) {
        if (!row.first)
            continue;
        // The icon size has to be set before measuring, since the row's height at this width
        // depends on it.
        FrameSendMsg(row.first, GM_EFFECT_MSG_SET_ICON_SIZE, &row.second, nullptr);
        FrameSize size = FrameMeasureSize(row.first, FrameSize{width, 0.0f});
        FrameSetRect(row.first, FramePoint{0.0f, top - size.height}, FrameSize{width, size.height});
        top -= size.height + 3.0f;
    }
}

std::wstring GmCommanderTargetTip(const wchar_t* codedName, uint32_t locked) {
    const TextParam named(TEXT_PARAM_CODED1, codedName ? codedName : L"");
    uint32_t        current = AvGetTargetAgent();
    // A lock outranks the selection. Locked on 7 with 12 selected names 7; unlocked, 12 is named
    // only if it is a foe, otherwise the target is 0.
    uint32_t        target = locked ? locked : GmAgentCommanderIsFoe(current) ? current : 0;
    std::wstring    other = target ? Copy(CharCliAgentGetName(target)) : std::wstring();
    // Also covers a target whose name is not available, even a locked one: the tip then names just
    // the agent, as if there were no target.
    if (other.empty())
        return Copy(TextEncode(TEXT_TIP_NONE, {named}));
    return Copy(TextEncode(locked ? TEXT_TIP_LOCKED : TEXT_TIP_FOE,
                           {named, TextParam(TEXT_PARAM_CODED1 + 1, other.c_str())}));
}

std::wstring GmAgentCommanderTitle(uint32_t agent) {
    std::wstring profession = Copy(GmAgentFormatProfessionOfAgent(agent, true));
    std::wstring name = Copy(CharCliAgentGetName(agent));
    // An agent without a name gets text 1 in its place, so the title's name parameter is still
    // filled.
    if (name.empty())
        name = Copy(TextEncodeId(1));
    const CharClient::HeroActive* hero = Hero(agent);
    if (!hero)
        return Copy(TextEncode(TEXT_TITLE_AGENT, {TextParam(TEXT_PARAM_CODED1, profession.c_str()),
                                                   TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())}));
    // The hero's number counts the player's heroes in the party's order, as
    // the hero skill keys do; its slot only while it has no place there.
    const GmHeroCommander* commander = GmHeroCommanderGet(hero->hero);
    if (!commander)
        LogMsg(2, "GmAgentCommander: hero %u of agent %u has no commander", hero->hero, agent);
    // Both sources count from 0 and the title from 1: roster index 2 shows 3, and a negative index
    // with slot 4 shows 5. Without a commander entry the number is 0, which no valid place gives.
    uint32_t number = !commander ? 0 : commander->rosterIndex >= 0 ? (uint32_t)commander->rosterIndex + 1
                                                                   : commander->slot + 1;
    // The number is the first parameter here, so the coded ones start at TEXT_PARAM_CODED1 + 1.
    // The agent title above has no number and starts at TEXT_PARAM_CODED1.
    return Copy(TextEncode(TEXT_TITLE_HERO, {TextParam(TEXT_PARAM_NUM1, number),
                                              TextParam(TEXT_PARAM_CODED1 + 1, profession.c_str()),
                                              TextParam(TEXT_PARAM_CODED1 + 2, name.c_str())}));
}

// The agent is checked for 0 and validated before its type and allegiance are read, so an empty
// selection or an id that is no longer valid simply counts as no foe.
bool GmAgentCommanderIsFoe(uint32_t agent) {
    if (!agent || !AvValidate(agent) || AvGetType(agent) != AV_TYPE_CHAR)
        return false;
    uint32_t allegiance = AvGetAllegiance(agent);
    return allegiance == 2 || allegiance == 3;
}

GmAgentCommanderTargetFace GmAgentCommanderTargetFaceOf(uint32_t agent) {
    const CharClient::HeroActive* hero = Hero(agent);
    const bool                    carries = agent && CharCliAgentGetLinkedAgent(agent) != 0;
    const bool                    locked = hero && hero->extra;
    // Being a hero on an explorable map is required in every case; after that, one of the three
    // reasons is enough. A hero that carries something in an outpost still gets the disabled face.
    const bool enabled = hero && Explorable() && (carries || locked || GmAgentCommanderIsFoe(AvGetTargetAgent()));
    if (!enabled)
        return {false, FACE_DISABLED};
    // Carrying wins over a lock: a hero with both shows face 3, and OnMouseDown likewise handles
    // the carried agent first.
    return {true, carries ? FACE_RELEASE : locked ? FACE_LOCKED : FACE_LOCK};
}

// The control classes sit in the unnamed namespace, so these three procedures are the way for
// other code to create them. The window passes the two button procedures to FrameCreate for its
// own children.
uint32_t GmAgentCommanderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Commander>(hdr, param, result);
}
uint32_t GmAgentCommanderAiBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<AiBtn>(hdr, param, result);
}
uint32_t GmAgentCommanderTargetBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<TargetBtn>(hdr, param, result);
}
