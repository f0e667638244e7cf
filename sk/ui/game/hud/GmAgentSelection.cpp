// The target panel: the player's target (shown only while a manual
// selection exists as well) with its health bar and name over a backdrop
// tinted by the target's team colour, and a button that clears the manual
// selection. A change of target flashes the status child from 0.65. The
// backdrop keeps its tint (ARGB, 0 none) in its user value; the clear
// button paints its three images from one strip.
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "engine/agent/Agent.h"
#include "engine/controls/Ctl.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharClient.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/hud/GmHudArt.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t STATUS_STYLES = AGENT_STATUS_STYLE_SHOW_HEALTH | 0x100;
// Agents whose team token is either of these get no tint.
constexpr uint32_t TEAM_NONE_C = 0x6e6f6e63;   // "cnon"
constexpr uint32_t TEAM_NONE_N = 0x6e6f6e6e;   // "nnon"
// Private message from Update to the backdrop, carrying the tint as its value.
constexpr uint32_t MSG_TINT = 0x7fffffff;
constexpr float    FLASH_SECONDS = 0.25f;

// The selection's backdrop: MSG_TINT keeps its tint in the frame's user
// value and redraws it; its class messages stop here.
class Backdrop : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // Lower messages are left to the default handling; from FRAME_MSG_EX up they are answered
        // here, with 0 unless it is the tint.
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        *answer = 0;
        if (hdr->msgId == MSG_TINT) {
            // The value must be stored before the content is cleared, so that the repaint finds
            // the new tint.
            FrameSetUserValue(ctl->m_frameId, (uintptr_t)param);
            FrameClearContent(ctl->m_frameId);
            *answer = 1;
        }
        return true;
    }
};

uint32_t BackdropProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Backdrop>(hdr, param, result);
}

// Collects the inputs for GmAgentSelectionTint. For a target that is not a valid character the
// team, allegiance and token queries are skipped and the result is 0.
uint32_t TintFor(uint32_t target) {
    bool character = AvValidate(target) && AvGetType(target) == AV_TYPE_CHAR;
    uint32_t team = character ? AvGetCharTeamColor(target) : 0;
    // The colour lookup is a callback that may be unset. The colour is then 0, which can still
    // come out as 0x80000000, a half opaque black, rather than as no tint.
    uint32_t color = character && AvCharClient().teamColor ? AvCharClient().teamColor(team, false) : 0;
    // hostileOnly is false here, so the allegiance passed along does not affect the result.
    return GmAgentSelectionTint(MissionCliGetMap() != MISSION_MAP_OUTPOST, character, false,
                                character ? AvGetAllegiance(target) : 0, character ? AgentGetTeamToken(target) : 0,
                                color);
}

// Brings the whole panel in line with the current selection. It runs at creation and on each
// selection message, and reads both agents afresh instead of remembering them.
void Update(uint32_t frame) {
    uint32_t target = AvGetTargetAgent(), manual = AvGetManualAgent();
    uint32_t status = FrameGetChild(frame, AGENT_SELECTION_CHILD_STATUS);
    // Must be read before the loop below changes the visibility; it decides between the flash and
    // a plain appearance.
    bool wasShown = status && FrameIsShown(status);
    // Sent even when the panel is about to hide, so the status child follows the target down to 0.
    if (status)
        FrameSendMsg(status, AGENT_STATUS_MSG_SET_AGENT, (void*)(uintptr_t)target, nullptr);
    // Either id being 0 hides the three children together.
    const bool show = target && manual;
    for (uint32_t code : {AGENT_SELECTION_CHILD_STATUS, AGENT_SELECTION_CHILD_BACKDROP, AGENT_SELECTION_CHILD_CLEAR})
        if (uint32_t child = FrameGetChild(frame, code))
            FrameShow(child, show);
    if (!show)
        return;
    // Old and new target are not compared: any selection message that finds the status already
    // shown starts the flash. A panel that has just appeared is set to full opacity instead.
    if (status && wasShown)
        FrameFade(status, AGENT_SELECTION_FLASH_OPACITY, 1, FLASH_SECONDS, FRAME_FADE_FROM_SOURCE);
    else if (status)
        FrameSetOpacity(status, 1);
    if (uint32_t backdrop = FrameGetChild(frame, AGENT_SELECTION_CHILD_BACKDROP))
        FrameSendMsg(backdrop, MSG_TINT, (void*)(uintptr_t)TintFor(target), nullptr);
}

void Create(uint32_t frame) {
    FrameCreate(frame, STATUS_STYLES, AGENT_SELECTION_CHILD_STATUS, GmAgentStatusProc, nullptr, nullptr);
    uint32_t backdrop = FrameCreate(frame, 128, AGENT_SELECTION_CHILD_BACKDROP, BackdropProc, nullptr, nullptr);
    // Layer -1 puts the backdrop behind the status child and layer 1 below puts the clear button
    // in front of it.
    FrameSetLayer(backdrop, -1);
    uint32_t clear = FrameCreate(frame, 256, AGENT_SELECTION_CHILD_CLEAR, GmAgentSelectionBtnProc, nullptr, nullptr);
    FrameSetLayer(clear, 1);
    FrameSetMouseFlags(frame, 0, ~0u);
    FrameRegisterMsg(frame, UI_MSG_AGENT_SELECTION_CHANGED);
    // Comes last because Update finds the children by code; it gives the new panel its first
    // target and visibility without waiting for a message.
    Update(frame);
}

void Arrange(uint32_t frame, float width, float height) {
    FrameRect m = {0, 0, width, height};
    // Takes 7 off each side and 9 off top and bottom: 200 by 50 leaves 186 by 32 for the button
    // and the status.
    FrameMarginsShrink(7, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &m);
    FrameMarginsShrink(9, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &m);
    if (uint32_t clear = FrameGetChild(frame, AGENT_SELECTION_CHILD_CLEAR))
        FramePlaceInMargins(clear, 138, &m, nullptr);
    if (uint32_t status = FrameGetChild(frame, AGENT_SELECTION_CHILD_STATUS))
        FramePlaceInMargins(status, 96, &m, nullptr);
}

}  // namespace

// Works from its arguments alone. A result of 0 means no tint; the map, the character and, with
// hostileOnly, the allegiance are tested before the team token.
uint32_t GmAgentSelectionTint(bool gameMap, bool validCharacter, bool hostileOnly, uint32_t allegiance,
                              uint32_t teamToken, uint32_t teamColor) {
    if (!gameMap || !validCharacter || (hostileOnly && allegiance != AV_ALLEGIANCE_HOSTILE))
        return 0;
    if (teamToken == TEAM_NONE_C || teamToken == TEAM_NONE_N)
        return 0;
    // Keeps the team's red, green and blue and replaces its alpha with 0x80: 0xff3366cc becomes
    // 0x803366cc.
    return (teamColor & 0x00ffffff) | 0x80000000;
}

namespace {

class GmAgentSelection : public CUiCtl {
public:
    void OnCreate(void*) override {
        Create(m_frameId);
        Answer(1);
    }
    void OnQueryRect(float* result) override {
        UiSetInsets(result, 0, 1, 0, 2);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            // Asks for a fifth of the width, capped at the height on offer: 300 by 100 gives 60
            // high, 300 by 40 gives 40.
            float h = 0.2f * m->width;
            *m->wanted = FrameSize{m->width, h > m->height ? m->height : h};
        }
        Answer(1);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Arrange(m_frameId, size->contentWidth, size->contentHeight);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Only the manual selection is reset. Nothing is hidden here; that is left to Update when
        // UI_MSG_AGENT_SELECTION_CHANGED comes in.
        if (n && n->childCode == AGENT_SELECTION_CHILD_CLEAR && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            AvSetManualAgent(0);
        Answer(1);
    }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case UI_MSG_AGENT_SELECTION_CHANGED:
            Update(hdr->frameId);
            *answer = 1;
            return true;
        default: break;
        }
        *answer = 0;
        // Other messages from FRAME_MSG_EX up count as handled with answer 0, while lower ones go
        // on to the default handling.
        return hdr->msgId >= FRAME_MSG_EX;
    }
};

}  // namespace

uint32_t GmAgentSelectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmAgentSelection>(hdr, param, result);
}

namespace {

class GmAgentSelectionBtn : public CUiCtl {
public:
    // Building on the engine button supplies the pushed state that OnPaint reads and the click
    // notification that the panel's OnNotify waits for.
    static FrameProc BaseProc() { return CtlBtnProc; }

    void OnQueryRect(float* result) override {
        UiSetInsets(result, 0, 0, 0, 0);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        if (const FrameMeasureMsg* m = (const FrameMeasureMsg*)param)
            if (m->wanted)
                *m->wanted = FrameSize{16, 16};
        Answer(1);
    }
    void OnPaint(void* param) override {
        // Pushed, mouse over, else the normal image; the engine button's own
        // look stays away.
        if (param)
            GmHudPaintCell(m_frameId, *(const FramePaintMsg*)param, GM_HUD_ART_CLEAR,
                           CtlBtnIsPushed(m_frameId) ? 2 : FrameHasMouseFocus(m_frameId) ? 1 : 0);
        Answer(1);
    }
};

}  // namespace

uint32_t GmAgentSelectionBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmAgentSelectionBtn>(hdr, param, result);
}

// Gives three children of the view, found by code, their default places above its bottom edge.
// Codes that have no child are skipped.
void GmAgentStatusPlaceDefaults(uint32_t view) {
    struct Place {
        uint32_t code;
        float    bottom, top;
    } const places[] = {{108, 96, 118}, {109, 122, 144}, {111, 150, 210}};
    // The first two strips are 22 high (96 to 118 and 122 to 144) with 4 between them; the third
    // is 60 high and starts 6 above the second. All three use the same horizontal values.
    for (const Place& p : places) {
        uint32_t child = FrameGetChild(view, p.code);
        if (!child)
            continue;
        FramePosition position = {FRAME_ANCHOR_BOTTOM, 150, p.bottom, 150, p.top};
        FrameSetPosition(child, &position);
    }
}
