// One slot of the skill bar: its hot key's skill image kept in step with the
// character client, its key label and tooltip, the darkening while the deck
// builder edits its agent, the click that uses the skill or asks for the
// deck builder, and the skill drags it starts and takes.
#include "sk/ui/game/hud/GmSkBar.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <limits>

namespace {

// Each slot mirrors one hot key and pushes what it reads to a child skill image, which does the
// drawing. The bar first sends the agent and its mode; after that client messages arrive in
// Handle, which either rereads everything through Refresh or forwards a single changed state. A
// mouse press goes through Press, which acts on the skill or starts a drag, and the drag messages
// of both source and target end up in HandleDrag. Changes made by the player are requested from
// the character client and not written into the mirror, which follows when the client's messages
// come back.
constexpr uint32_t PREF_NO_SKILL_TIPS = 52;
// Hot key k is bound as action 164 + k, so hot key 2 is action 166.
constexpr uint32_t ACTION_FIRST_HOTKEY = 164;
constexpr uint32_t CONTROL_FIRST_SLOT = 6;   // the skill-slot flash names slot k as k + 6
constexpr uint32_t INTERACT_SKILL_BAR = 9;
constexpr uint32_t IMAGE_STYLES = 0x2080;
constexpr uint32_t DARKENER_STYLES = 0x80;
constexpr uint32_t DARKENER_COLOR = 0xA0000000;
constexpr int32_t  DARKENER_LAYER = 2;
constexpr uint32_t MOUSE_DROP_TARGET = 8;
constexpr uint32_t ART_CURSOR_DROP = 9075, ART_CURSOR_NO_DROP = 8957, CURSOR_NO_DROP = 89820;

// OnCreate and OnDestroy walk the same list, so a message added here is both registered and
// unregistered. The mouse focus broadcast is kept out because only deck builder buttons may
// receive it; Handle asserts this.
const uint32_t s_messages[] = {
    UI_MSG_SKILL_ADRENALINE_GAINED,   UI_MSG_SKILL_ADRENALINE_CHANGED, UI_MSG_SKILL_HOTKEY_DISABLED,
    UI_MSG_SKILL_PENDING_CHANGED,     UI_MSG_SKILL_ACTIVATING_CHANGED, UI_MSG_SKILL_RECHARGE_CHANGED,
    UI_MSG_SKILL_BAR_CHANGED,         UI_MSG_PREF_FLAG_CHANGED,        UI_MSG_DECK_BUILDER_AGENT_CHANGED,
    UI_MSG_SKILL_SLOT_FLASH,          FRAME_MSG_KEY_REMAP,
};

// This and Outpost are two separate comparisons, not opposites: for any other map value both are
// false, and the slot then neither uses skills nor takes them from outside the bar.
bool Explorable() { return MissionCliGetMap() == MISSION_MAP_GAME; }
bool Outpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

// Taking the array by reference fixes its length at compile time. The zero in the last element
// ends a path that fills all FILE_ID_MAX_PATH characters before it.
void ArtPath(uint32_t fileId, wchar_t (&path)[FILE_ID_MAX_PATH + 1]) {
    path[FILE_ID_MAX_PATH] = 0;
    EmbedArchiveFileId(fileId, 0, path);
}

// The character client's payloads: {agent, hot key, flag} and {agent,
// skill, copy, ...}.
struct HotKeyFlagMsg {
    uint32_t agent, hotKey, flag;
};
// The client names the skill and its copy here, not the hot key, so the slot compares these with
// its mirror (MySkill) to find out whether it is meant.
struct SkillFlagMsg {
    uint32_t agent, skill, copy, flag;
};
// Both times go to the image unconverted, in the same form that GmSkSlotRechargeTimes produces
// from milliseconds.
struct SkillRechargeMsg {
    uint32_t agent, skill, copy;
    float    left, whole;
};
struct AdrenalineGainMsg {
    uint32_t agent;
    float    gain;
};

// Holds the mirror of one hot key. A nonzero m_skillId has passed the table check and may be used
// for lookups; with an empty slot m_skillCopy is 0 too.
class GmSkSlot : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The creation parameter points to the hot key's index, which has to be below
        // CHAR_SKILL_HOTKEYS. It is fixed for the slot's lifetime.
        const uint32_t* hotKey = (const uint32_t*)CreateParam(record);
        ASSERT(hotKey && *hotKey < CHAR_SKILL_HOTKEYS);
        m_hotKey = (int32_t)*hotKey;
        // The image has to exist before Refresh and the label update, since both only send
        // messages to it.
        uint32_t image = FrameCreate(m_frameId, IMAGE_STYLES, GM_SK_SLOT_CHILD_IMAGE, GmCtlSkillImageProc, nullptr,
                                     nullptr);
        // With no mouse flags on the image, presses and drops land on the slot itself.
        FrameSetMouseFlags(image, 0, ~0u);
        // No agent is set yet, so this shows an empty slot; UpdateTipStyle likewise returns early
        // until the bar has sent its mode.
        Refresh();
        UpdateTipStyle();
        UpdateKeyLabel();
        FrameSetMouseFlags(m_frameId, MOUSE_DROP_TARGET, 0);
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
        if (Styles() & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON)
            FrameRegisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
        Answer(1);
    }
    void OnDestroy() override {
        for (uint32_t msg : s_messages)
            FrameUnregisterMsg(m_frameId, msg);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
        Answer(1);
    }
    // Both children cover the whole content area. The darkening veil exists only while the slot is
    // darkened, so a missing child is normal here.
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (!size)
            return;
        for (uint32_t code : {GM_SK_SLOT_CHILD_IMAGE, GM_SK_SLOT_CHILD_DARKENER}) {
            FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FramePlaceInMargins(child, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
        }
        Answer(1);
    }
    void OnKeyRemap() override { UpdateKeyLabel(); }
    // Lights a filled slot while it has the mouse. Deck builder buttons are left out because they
    // light up as a whole bar, through the focus broadcast in Handle.
    void OnMouseFocus(void* param) override {
        if (Styles() & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON)
            return;
        ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY8, param && m_skillId);
    }
    void OnMouseDown(void* param) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (m && m->button == 0)
            Press();
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        *answer = 1;
        // Messages from FRAME_MSG_EX upwards count as handled even when Handle returns false;
        // below that a false lets the base class go on with the message.
        return static_cast<GmSkSlot*>(ctl)->Handle(hdr->msgId, param) || hdr->msgId >= FRAME_MSG_EX;
    }

    // Public for GmSkSlotGetSkill, which reads it from outside the class. ReadHotKey is the only
    // writer.
    uint32_t m_skillId = 0;

private:
    // Masks the frame's styles to the three slot styles, so the result holds no other bits.
    uint32_t Styles() const { return FrameTestStyles(m_frameId, SKILL_SLOT_STYLES); }
    uint32_t Image() const { return FrameGetChild(m_frameId, GM_SK_SLOT_CHILD_IMAGE); }
    uint32_t HotKey() const { return (uint32_t)m_hotKey; }
    void     ToImage(uint32_t msg, const void* param) const { FrameSendMsg(Image(), msg, (void*)param, nullptr); }
    // Sends the flag as pointer value 1 or 0. A skill id or key has to be cast to a pointer by the
    // caller: passed as a plain integer it would pick this overload and, for example, 1234 would
    // arrive as 1.
    void     ToImage(uint32_t msg, bool flag) const { ToImage(msg, (const void*)(uintptr_t)(flag ? 1 : 0)); }
    // Tests the slot's own agent first, so a slot without an agent does not answer to a message
    // that names agent 0.
    bool     Mine(uint32_t agent) const { return m_agentId && agent == m_agentId; }
    // The copy is compared as well because one bar can hold several copies of the same skill, each
    // with its own recharge and pending state.
    bool     MySkill(uint32_t agent, uint32_t skill, uint32_t copy) const {
        return Mine(agent) && m_skillId && skill == m_skillId && copy == m_skillCopy;
    }

    bool Handle(uint32_t msgId, void* param);
    bool HandleDrag(uint32_t msgId, void* param);
    void ReadHotKey();
    void Refresh();
    void UpdateTooltip();
    void UpdateTipStyle();
    void UpdateKeyLabel();
    void SetAgent(uint32_t agent);
    void SetMode(const GmSkBarMode& mode);
    void SetDarkened(bool value);
    void BarChanged();
    void Press();
    void StartDrag();
    void Drop(const GmSkDragRecord& drag);

    uint32_t    m_agentId = 0;
    // Stays -1 until OnCreate has stored the index.
    int32_t     m_hotKey = -1;
    // True exactly while the veil child exists; SetDarkened relies on this for its asserts.
    bool        m_darkened = false;
    uint32_t    m_skillCopy = 0;
    // Starts out of range on both counts, so the first mode the bar sends always differs and gets
    // applied.
    GmSkBarMode m_mode = {MODE_EDGES, MODE_TYPES};
};

// The hot key as the character client holds it now. A skill id off the
// table (the server's) shows as the empty slot.
void GmSkSlot::ReadHotKey() {
    // The zeros stand when there is no agent or the client writes nothing, and then lead to the
    // empty slot.
    uint32_t skill = 0, copy = 0;
    if (m_agentId)
        CharCliSkillGetHotkeyState(m_agentId, HotKey(), &skill, &copy);
    m_skillId = GmCtlSkillImageCheckSkill(skill);
    m_skillCopy = m_skillId ? copy : 0;
}

// Rereads the hot key and sends the image every state, including the cleared ones, so nothing of
// the previous skill remains. Each query is guarded by m_skillId: for an empty slot neither the
// client nor the skill table is asked, and the image gets false, null or zero.
void GmSkSlot::Refresh() {
    ReadHotKey();
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (const void*)(uintptr_t)m_skillId);
    const bool explorable = Explorable();
    // Adrenaline is shown in explorable areas only. Elsewhere, and for an empty slot, the null
    // pointer removes it.
    if (m_skillId && explorable) {
        GmCtlSkillImageCharge charge = {CharCliSkillGetHotkeyAdrenaline(m_agentId, HotKey()),
                                        ConstSkillGetData(m_skillId)->adrenaline};
        ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &charge);
    } else {
        ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, nullptr);
    }
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_DISABLED, m_skillId && CharCliSkillIsHotkeyDisabled(m_agentId, HotKey()));
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_PENDING, m_skillId && CharCliSkillIsPending(m_agentId, m_skillId, m_skillCopy));
    ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY10, m_skillId && CharCliSkillIsActivating(m_agentId, HotKey()));
    // An empty slot passes 0 milliseconds and so gets {0, 0}, the ready state.
    const GmCtlSkillImageTime recharge =
        GmSkSlotRechargeTimes(m_skillId ? CharCliSkillGetRechargeMs(m_agentId, HotKey()) : 0, m_skillId);
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, &recharge);
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED, m_skillId && !GmSkIsSkillAllowed(m_skillId));
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_USABLE, (Styles() & SKILL_SLOT_STYLE_USABLE) && m_skillId && explorable);
    UpdateTooltip();
}

void GmSkSlot::UpdateTooltip() {
    // The preference hides the tip unless the slot's style insists on it. Clearing matters as
    // well, since an earlier tip would otherwise go on naming a skill that has left the slot.
    if (!m_skillId ||
        (PrefGetFlag(PREF_NO_SKILL_TIPS) && !(Styles() & SKILL_SLOT_STYLE_ALWAYS_TOOLTIP))) {
        FrameClearTooltip(m_frameId);
        return;
    }
    uint32_t flags = 0;
    // For a hero the hint depends on whether the hot key is disabled, which is why the disabled
    // message calls this method again.
    if (CharCliAgentGetHero(m_agentId))
        flags = CharCliSkillIsHotkeyDisabled(m_agentId, HotKey()) ? TipSkillMsgCreate::FLAG_SHOW_ENABLE_AI_HINT
                                                                   : TipSkillMsgCreate::FLAG_KEY_HINT;
    GmTipSkillSet(m_frameId, TipSkillMsgCreate{m_skillId, flags, TIP_SKILL_POWER_AGENT, m_agentId, 0});
}

void GmSkSlot::UpdateTipStyle() {
    // The mode row is type x 4 + edge, so the largest valid row is 1 x 4 + 3 = 7, while the unset
    // mode would ask for 2 x 4 + 4 = 12.
    if (m_mode.modeEdge >= MODE_EDGES || m_mode.modeType >= MODE_TYPES)
        return;
    const GmSkBarModeRow& row = GmSkBarModeInfo(m_mode);
    FrameSetTooltipStyle(m_frameId, row.tipAnchor, row.tipPlacement, row.tipOffset);
}

// The label names the first key bound to this hot key, for the player's own
// usable bar only.
void GmSkSlot::UpdateKeyLabel() {
    // CONST_KEYS, one past the last key, means no label. It is also sent when the slot shows
    // another agent, so an old label goes away. The loop ends at the first match because key no
    // longer equals CONST_KEYS.
    uint32_t key = CONST_KEYS;
    if ((Styles() & SKILL_SLOT_STYLE_USABLE) && m_agentId && m_agentId == CharCliAgentGetControlled()) {
        int32_t table[CONST_KEYS];
        FrameGetKeyRemapTable(CONST_KEYS, table);
        for (uint32_t k = 0; k < CONST_KEYS && key == CONST_KEYS; ++k)
            if (table[k] == (int32_t)(ACTION_FIRST_HOTKEY + HotKey()))
                key = k;
    }
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY, (const void*)(uintptr_t)key);
}

// The new agent has to be stored before Refresh and UpdateKeyLabel, which both read it. Setting
// the same agent again does nothing.
void GmSkSlot::SetAgent(uint32_t agent) {
    if (agent == m_agentId)
        return;
    m_agentId = agent;
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, (const void*)(uintptr_t)agent);
    Refresh();
    UpdateKeyLabel();
    // The deck builder's broadcast reports only changes, so a slot that gets its agent later has
    // to ask. The answer is written through the pointer; if nobody answers it stays 0 and the slot
    // is not darkened.
    uint32_t editing = 0;
    FrameBroadcastMsg(UI_MSG_DECK_BUILDER_GET_AGENT, &editing, nullptr);
    SetDarkened(editing != 0);
}

void GmSkSlot::SetMode(const GmSkBarMode& mode) {
    ASSERT(mode.modeEdge < MODE_EDGES && "msg.modeEdge < MODE_EDGES");
    ASSERT(mode.modeType < MODE_TYPES && "msg.modeType < MODE_TYPES");
    // The bar may send the same mode again without the tooltip style being set anew.
    if (mode.modeEdge == m_mode.modeEdge && mode.modeType == m_mode.modeType)
        return;
    m_mode = mode;
    UpdateTipStyle();
}

// A veil of black at 0xA0 over the whole slot while the deck builder edits
// an agent (deck-builder buttons only).
void GmSkSlot::SetDarkened(bool value) {
    // Slots without the deck builder style are never darkened, whatever the caller asks. The
    // comparison that follows makes repeated calls harmless to the asserts, as the veil is made
    // and destroyed only on a real change.
    const bool darkened = (Styles() & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON) && value;
    if (darkened == m_darkened)
        return;
    m_darkened = darkened;
    ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, darkened);
    const uint32_t darkener = FrameGetChild(m_frameId, GM_SK_SLOT_CHILD_DARKENER);
    if (!darkened) {
        ASSERT(darkener && "darkenerFrameId");
        FrameDestroy(darkener);
        return;
    }
    ASSERT(!darkener && "!darkenerFrameId");
    uint32_t veil = FrameCreate(m_frameId, DARKENER_STYLES, GM_SK_SLOT_CHILD_DARKENER, CtlImgProc, nullptr, nullptr);
    // The veil takes no mouse input, so a press on a darkened slot still reaches the slot and can
    // toggle the deck builder.
    FrameSetMouseFlags(veil, 0, ~0u);
    FrameSetLayer(veil, DARKENER_LAYER);
    const uint32_t color = DARKENER_COLOR;
    CtlImgImage    image = {GrMaterialCreateColor(&color, 0, 0), {1, 1}, {0, 0}, {4, 4}};
    FrameSendMsg(veil, CTLIMG_MSG_SET_IMAGE, &image, nullptr);
    // The handle made for the material is closed here, so the message that uses it must be sent
    // first.
    HandleCloseSafe(image.material);
    // The veil was created after the last layout; this asks for a new one so that OnSize can
    // stretch it over the slot.
    FrameInvalidatePosition(m_frameId);
}

// The server changed the bar: a skill new to this slot flashes in an
// explorable area.
void GmSkSlot::BarChanged() {
    // Must be taken before Refresh overwrites the mirror. Only the skill is compared, so another
    // copy of the same skill does not flash.
    const uint32_t before = m_skillId;
    Refresh();
    if (m_skillId && m_skillId != before && Explorable())
        ToImage(GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE, nullptr);
}

bool GmSkSlot::Handle(uint32_t msgId, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    // Some messages carry the agent id as the pointer value, others point to a record. The same
    // parameter is prepared both ways, and words may be read only in the cases whose message sends
    // a pointer.
    const uint32_t  agent = (uint32_t)(uintptr_t)param;   // the payloads that are the agent itself
    switch (msgId) {
    case GM_SK_SLOT_MSG_SET_AGENT:
        if (words)
            SetAgent(words[0]);
        return true;
    case GM_SK_SLOT_MSG_SET_MODE:
        if (param)
            SetMode(*(const GmSkBarMode*)param);
        return true;
    case UI_MSG_SKILL_ADRENALINE_GAINED:
        if (param && Mine(((const AdrenalineGainMsg*)param)->agent))
            ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE_TIMER, &((const AdrenalineGainMsg*)param)->gain);
        return true;
    case UI_MSG_SKILL_ADRENALINE_CHANGED:
        // This message carries only the agent and no amounts, so the slot rereads everything.
        if (Mine(agent))
            Refresh();
        return true;
    case UI_MSG_SKILL_HOTKEY_DISABLED: {
        const HotKeyFlagMsg* m = (const HotKeyFlagMsg*)param;
        if (m && Mine(m->agent) && m->hotKey == HotKey()) {
            ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_DISABLED, m->flag != 0);
            UpdateTooltip();
        }
        return true;
    }
    case UI_MSG_SKILL_PENDING_CHANGED:
    case UI_MSG_SKILL_ACTIVATING_CHANGED: {
        const SkillFlagMsg* m = (const SkillFlagMsg*)param;
        // Pending and activating share one record layout and differ only in which image state the
        // flag sets.
        if (m && MySkill(m->agent, m->skill, m->copy))
            ToImage(msgId == UI_MSG_SKILL_PENDING_CHANGED ? (uint32_t)GM_CTL_SKILL_IMAGE_MSG_SET_PENDING
                                                          : (uint32_t)GM_CTL_SKILL_IMAGE_MSG_OVERLAY10,
                    m->flag != 0);
        return true;
    }
    case UI_MSG_SKILL_RECHARGE_CHANGED: {
        const SkillRechargeMsg* m = (const SkillRechargeMsg*)param;
        if (m && MySkill(m->agent, m->skill, m->copy)) {
            const GmCtlSkillImageTime time = {m->left, m->whole};
            ToImage(GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, &time);
        }
        return true;
    }
    case UI_MSG_SKILL_BAR_CHANGED:
        if (Mine(agent))
            BarChanged();
        return true;
    case UI_MSG_PREF_FLAG_CHANGED:
        if (words && words[0] == PREF_NO_SKILL_TIPS)
            UpdateTooltip();
        return true;
    case UI_MSG_DECK_BUILDER_AGENT_CHANGED:
        SetDarkened(words && words[0]);
        return true;
    case UI_MSG_SKILL_SLOT_FLASH:
        // The flash names a control, not a slot: hot key 0 is control 6 and hot key 7 is control
        // 13. It applies only to the bar of the controlled character.
        if (words && words[0] == HotKey() + CONTROL_FIRST_SLOT && m_agentId &&
            m_agentId == CharCliAgentGetControlled())
            ToImage(GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE, nullptr);
        return true;
    case FRAME_MSG_MOUSE_FOCUS_CHANGED: {
        ASSERT(Styles() & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON);
        const FrameMouseFocusMsg* m = (const FrameMouseFocusMsg*)param;
        const uint32_t bar = FrameGetParent(m_frameId);
        // Every slot of the bar tests for the same thing, whether the focus is on the bar or
        // anything inside it, so all slots light and go dark together.
        const bool over = m && m->newFocusId && (m->newFocusId == bar || FrameIsAncestor(bar, m->newFocusId));
        ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY8, over);
        return false;
    }
    default: return HandleDrag(msgId, param);
    }
}

// The click, in order: a hero's hot key toggled while actions are
// suppressed; the deck builder's interaction in an outpost with the
// modifier; the deck builder asked for; the skill used in an explorable
// area; else the skill dragged.
void GmSkSlot::Press() {
    // Has to come before the other choices, since otherwise a hero's skill would be used or
    // dragged instead of toggled. An empty slot skips it.
    if (CharCliAgentGetHero(m_agentId) && m_skillId) {
        uint32_t suppressing = 0;
        FrameBroadcastMsg(UI_MSG_GET_SUPPRESSING_ACTIONS, &suppressing, nullptr);
        if (suppressing) {
            CharCliHeroToggleHotkey(m_agentId, HotKey());
            return;
        }
    }
    if (GmChatIsCallTargetHeld() && Outpost()) {
        CharCliAgentInteract(INTERACT_SKILL_BAR, m_agentId);
        return;
    }
    const uint32_t styles = Styles();
    if (styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON) {
        FrameBroadcastMsg(UI_MSG_TOGGLE_DECK_BUILDER, (void*)(uintptr_t)m_agentId, nullptr);
        return;
    }
    // In an explorable area this branch always returns, so a usable bar starts no drag there. In
    // any other area it falls through to StartDrag.
    if (styles & SKILL_SLOT_STYLE_USABLE) {
        if (!m_skillId)
            return;
        if (Explorable()) {
            if (!CharCliAgentGetHero(m_agentId)) {
                // A slot showing someone who is neither a hero nor the controlled character does
                // nothing when pressed.
                if (m_agentId == CharCliAgentGetControlled())
                    GmSkUseSkillHotkey(m_agentId, HotKey());
            } else if (CharCliSkillIsActivating(m_agentId, HotKey()))
                CharCliHeroUseHotkey(m_agentId, HotKey());
            else
                CharCliHeroUseHotkeyOnTarget(m_agentId, HotKey(), AvGetTargetAgent());
            return;
        }
    }
    StartDrag();
}

void GmSkSlot::StartDrag() {
    if (!m_skillId)
        return;
    // The dragged picture takes the size of the image as it stands now. Heights are top minus
    // bottom because frame coordinates grow upwards.
    FrameRect      r = FrameGetRect(Image());
    // Copied so that the callback captures the value and not the slot; it shows the skill the drag
    // began with even if the mirror changes.
    const uint32_t skill = m_skillId;
    GmCtlSkillImageStartDrag(m_frameId, 0, {r.right - r.left, r.top - r.bottom}, {skill, m_agentId, HotKey()},
                             [skill](uint32_t image) { GmCtlSkillImageShowSkill(image, skill); });
}

void GmSkSlot::Drop(const GmSkDragRecord& drag) {
    ASSERT(m_agentId && "m_agentId");
    ASSERT(drag.skillId && "mouseOp.skillId");
    ASSERT(drag.agentId && "mouseOp.agentId");
    ASSERT(drag.hotKeyIndex <= CHAR_SKILL_HOTKEYS && "mouseOp.hotKeyIndex <= CHAR_SKILL_HOTKEYS");
    // An index equal to CHAR_SKILL_HOTKEYS means the skill comes from outside the bar and has to
    // be placed; a lower index names the hot key to swap with.
    if (drag.hotKeyIndex == CHAR_SKILL_HOTKEYS) {
        GmSkSlotPlaceSkill(m_agentId, HotKey(), drag.skillId);
        return;
    }
    // The bar may have changed while the drag was under way. The source is read again, and the
    // swap happens only if it still holds the dragged skill.
    uint32_t skill = 0, copy = 0;
    CharCliSkillGetHotkeyState(m_agentId, drag.hotKeyIndex, &skill, &copy);
    if (skill == drag.skillId)
        CharCliSkillSwapHotkeys(m_agentId, drag.hotKeyIndex, HotKey());
}

// A drag from this slot (as source) and a skill dragged over it (as target).
bool GmSkSlot::HandleDrag(uint32_t msgId, void* param) {
    switch (msgId) {
    case FRAME_MSG_DRAG_MOVE:
    case FRAME_MSG_DRAG_END: {
        const FrameDragSourceMsg* m = (const FrameDragSourceMsg*)param;
        if (!m)
            return true;
        ASSERT(MOUSE_OP_DRAG_SKILL == m->type && "MOUSE_OP_DRAG_SKILL == msg.code");
        wchar_t path[FILE_ID_MAX_PATH + 1];
        // A nonzero answer from the target under the pointer shows the drop image. A zero one sets
        // both an image and a cursor file.
        if (msgId == FRAME_MSG_DRAG_MOVE && m->accept) {
            ArtPath(ART_CURSOR_DROP, path);
            FrameSetCursorImage(m_frameId, path, 0, 0);
        } else if (msgId == FRAME_MSG_DRAG_MOVE) {
            ArtPath(ART_CURSOR_NO_DROP, path);
            FrameSetCursorImage(m_frameId, path, 0, 0);
            ArtPath(CURSOR_NO_DROP, path);
            FrameSetCursorFile(m_frameId, path);
        } else {
            // Only the discard answer changes the hot key here; an accepted drop is carried out by
            // the target slot. The cursor and the drag frame are cleaned up however the drag
            // ended.
            if (m->accept == GM_SK_DROP_DISCARD)
                CharCliSkillSetHotkey(m_agentId, HotKey(), 0, 0);
            FrameClearCursor(m_frameId);
            FrameDragFrameClose();
        }
        return true;
    }
    case FRAME_MSG_DRAG_OVER:
    case FRAME_MSG_DROP: {
        const FrameDragTargetMsg* m = (const FrameDragTargetMsg*)param;
        // Drags of another type, or without a record, are ignored but still count as handled.
        if (!m || m->type != MOUSE_OP_DRAG_SKILL || !m->data)
            return true;
        const GmSkDragRecord& drag = *(const GmSkDragRecord*)m->data;
        if (msgId == FRAME_MSG_DROP) {
            Drop(drag);
        } else {
            // The answer returned to the source and the highlight on this slot come from the same
            // test, so the cursor and the slot agree.
            const bool accepted = GmSkSlotAcceptsDrop(m_agentId, m_skillId, drag, Outpost());
            if (m->accept)
                *m->accept = accepted ? GM_SK_DROP_ACCEPTED : GM_SK_DROP_REFUSED;
            ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY14, accepted);
            return true;
        }
        ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY14, false);
        return true;
    }
    // Removes the highlight set during drag-over, which would otherwise stay lit without a drop.
    case FRAME_MSG_DRAG_TARGET:
        ToImage(GM_CTL_SKILL_IMAGE_MSG_OVERLAY14, false);
        return true;
    default: return false;
    }
}

}  // namespace

GmCtlSkillImageTime GmSkSlotRechargeTimes(uint32_t rechargeMs, uint32_t skill) {
    if (!rechargeMs)
        return GmCtlSkillImageTime{0, 0};
    // The endless value has to be caught before the division, which would turn it into an ordinary
    // finite time.
    if (rechargeMs == SKILL_RECHARGE_NEVER) {
        const float never = std::numeric_limits<float>::infinity();
        return GmCtlSkillImageTime{never, never};
    }
    // The client counts in milliseconds, the skill table in seconds. With 4500 ms left and a row
    // of 10 the result is {4.5, 10}; with 12000 ms left it is {12, 12}, so the part left never
    // exceeds the whole.
    const float left = (float)rechargeMs / 1000.0f;
    // A skill that is 0 or off the table is not looked up and takes the same path as a row that
    // never ends, which uses the time left as the whole.
    const uint32_t row = skill && skill < CONST_SKILLS ? ConstSkillGetData(skill)->recharge : SKILL_RECHARGE_NEVER;
    if (row == SKILL_RECHARGE_NEVER)
        return GmCtlSkillImageTime{left, left};
    return GmCtlSkillImageTime{left, left > (float)row ? left : (float)row};
}

// A skill dragged from hot key 3 may be moved in any area, while one with source index 8, from
// outside the bar, needs an outpost. Comparing skills also refuses a drop back onto the slot the
// drag came from.
bool GmSkSlotAcceptsDrop(uint32_t slotAgent, uint32_t slotSkill, const GmSkDragRecord& drag, bool outpost) {
    return slotAgent && drag.agentId == slotAgent && drag.skillId != slotSkill &&
           (outpost || drag.hotKeyIndex < CHAR_SKILL_HOTKEYS);
}

uint32_t GmSkSlotGetSkill(uint32_t slot) {
    const GmSkSlot* s = UiCtlFind<GmSkSlot>(slot);
    return s ? s->m_skillId : 0;
}

uint32_t GmSkSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmSkSlot>(hdr, param, result);
}
