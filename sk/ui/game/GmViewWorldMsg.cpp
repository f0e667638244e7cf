// The game view's screen effects (post-processing presets, death and
// resurrection), the notices that end as chat lines, labels or view flags,
// the hover lock and examine mode, the person context's friends and guild
// members, the credits, the animation monitor and the skill list's share. Words of the records come from the game modules; values the server
// chose (presets, features, modes) are checked before they index anything.
#include "sk/ui/game/GmViewWorldMsg.h"
#include "sk/ui/game/hud/GmNotifyText.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "sk/char/CharCliTypes.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/hud/GmHint.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/game/GmLabel.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/controls/GmCredits.h"
#include "sk/ui/game/hud/GmAgentDialogue.h"
#include "sk/ui/game/GmAnimMonitor.h"
#include "sk/ui/game/GmUnlockBlurb.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/GmCtlSkListContext.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Preset rows: brightness P0, contrast P1, glow P2..P4, tint P5, colour.
struct Preset {
    float    p[6];
    uint32_t color;
};
// Indexed by the preset number of the message. Fewer rows than GM_SCREEN_PRESETS would still
// compile and leave zeroed presets at the end, so the constant and the rows have to change
// together.
const Preset s_presets[GM_SCREEN_PRESETS] = {
    {{0.6f, 1.01f, 0.015f, 3.4f, 2.0f, 0.75f}, 0x005cff},
    {{0.8f, 1.02f, 0.04f, 0.7576f, 1.0f, 0.0f}, 0xffffff},
    {{0.6f, 1.01f, 0.01f, 2.5757f, 0.5f, 1.0f}, 0x439500},
    {{0.6f, 1.01f, 0.01f, 1.7575f, 0.5f, 1.0f}, 0x7878fc},
    {{0.8f, 1.02f, 0.04f, 1.2f, 2.0f, 1.0f}, 0x1cf0f8},
    {{0.9f, 1.04f, 0.04f, 0.7576f, 1.0f, 0.0f}, 0xffffff},
    {{0.7f, 1.04f, 0.02f, 1.6f, 1.0f, 0.75f}, 0x125fed},
    {{0.6f, 1.01f, 0.01f, 0.7576f, 0.5f, 1.0f}, 0x439500},
    {{0.6f, 1.01f, 0.01f, 0.7576f, 0.5f, 1.0f}, 0x7878fc},
};

constexpr uint32_t SOUND_DIED = 0x40D99;
constexpr uint32_t SOUND_RESURRECTED = 0x40D9A;
constexpr uint32_t SOUND_FLAGS = 65;
constexpr uint32_t OPAQUE = 0xff000000;

// Adapter for the table below: the operation takes the colour by value, the post-processing call
// by address.
void FadeTint(float amount, uint32_t color, float saturation) {
    PostProcFadeTint(amount, &color, saturation);
}

// Filled by position, so the entries must keep the member order of GmViewScreenOps.
// GmViewScreenEffect, GmViewScreenDied and GmViewScreenResurrected reach the screen and the sound
// through this table, which lets a test put its own in place.
const GmViewScreenOps s_postProc = {
    [] { return PostProcIsReady() != 0; },
    PostProcFadeIn,
    FadeTint,
    GmViewScreenBrightness,
    GmViewScreenGlow,
    GmViewScreenFlash,
    UiSoundPlayFile,
};
// Never null: GmViewSetScreenOpsForTest puts the real table back when given null, so the users
// call through it unchecked.
const GmViewScreenOps* s_ops = &s_postProc;

// Hero behaviour texts: "%1 is now %2" with the mode's name.
constexpr uint32_t TEXT_HERO_MODE = 1643;
// Indexed by the hero's mode; HeroModeChanged drops modes from 3 up before it reads here.
constexpr uint32_t TEXT_HERO_MODES[3] = {56359, 56360, 56361};
constexpr uint32_t CHANNEL_NOTICE = 7;
constexpr uint32_t CHANNEL_GUILD = 10;
constexpr uint32_t CHANNEL_HERO = 11;
constexpr uint32_t TEXT_FEATURE_GAINED = 1728;

// The list GmViewWorldMessages hands out; each id has its case in GmViewWorldOnUiMsg, and a new
// message needs both. The skill log's messages are left out because GmViewSetSkillLog registers
// and unregisters them on their own.
const uint32_t s_messages[] = {
    UI_MSG_SCREEN_EFFECT,       UI_MSG_HERO_AI_MODE_CHANGED, UI_MSG_HERO_ACTIVATED, UI_MSG_PARTY_NOTICE, UI_MSG_ACCOUNT_FEATURE_GAINED,
    UI_MSG_GUILD_CHANGED,       UI_MSG_GUILD_LIST_RESET,     UI_MSG_PREF_FLAG_CHANGED, UI_MSG_SHOW_LABEL,
    UI_MSG_SHOW_OVERLAY,        UI_MSG_NPC_DIALOGUE,         UI_MSG_HINT,         UI_MSG_HINT_REMOVE,
    UI_MSG_NOTIFY_TEXT,         UI_MSG_CHAT_FORWARD,         UI_MSG_QUEST_NOTICE, UI_MSG_UNLOCK_NOTICE_SKILL,
    UI_MSG_UNLOCK_NOTICE_ITEM,  UI_MSG_UNLOCK_NOTICE_HERO,   UI_MSG_UNLOCK_NOTICE_ACCOUNT, UI_MSG_PARTY_SEARCH_NOTICE,
    UI_MSG_DISTRICT_CHANGED,    UI_MSG_GUILD_INVITE_NOTICE,  UI_MSG_HOVER_LOCK,   UI_MSG_EXAMINE,
    UI_MSG_TOGGLE_EXAMINE,      UI_MSG_FRIEND_CHANGED,          UI_MSG_GUILD_MEMBER_UPDATED, UI_MSG_SHOW_PANEL,
    UI_MSG_SHOW_PANEL_DIALOG,   UI_MSG_ANIM_MONITOR,         UI_MSG_AGENT_SKILLS_CHANGED, UI_MSG_AGENT_SKILLBAR_CHANGED,
};
constexpr uint32_t TEXT_SEARCH_NOTICE = 57793;

// The queues of the view's children.
constexpr uint32_t CHILD_CHAT = 12;
constexpr uint32_t CHILD_NPC_DIALOGUE_1 = 92;
constexpr uint32_t CHILD_NPC_DIALOGUE_2 = 93;
constexpr uint32_t CHILD_HINT = 95;
constexpr uint32_t CHILD_NOTIFY = 96;
constexpr uint32_t CHAT_MSG_FORWARD = 75;
constexpr uint32_t TEXT_QUEST_NOTICE = 1735;
constexpr uint32_t CHILD_UNLOCK = 97;
constexpr uint32_t UNLOCK_QUEUE_STYLES = 0x1000;
constexpr uint32_t UNLOCK_QUEUE_PRIORITY = 1;

// Tests the one customise bit in the hide mask of a child code; other reasons for hiding don't
// count here.
bool CustomisedAway(uint32_t code) { return (GmViewGetHideMask(code) & (1u << GM_VIEW_HIDE_CUSTOMISE)) != 0; }

// The item lives on this stack and the record belongs to the caller, so both pointers are good
// only during the send. The child the queue reports back is not used.
void Enqueue(uint32_t queue, uint32_t styles, FrameProc proc, uint32_t code, const void* record) {
    UiFrameQueueEnqueue item = {styles, proc, code, record};
    uint32_t            child = 0;
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &item, &child);
}

static_assert((uint32_t)GM_DIALOGUE_MSG_SHOW == (uint32_t)UI_QUEUED_MSG_ACTIVATED,
              "a queued bubble shows when its queue shows it");

void NpcDialogue(uint32_t view, const GmNpcDialogueMsg& m) {
    // The null tests come before the validation, and both texts must pass before either the chat
    // or a bubble gets them. One bad text drops the whole line.
    if (!m.name || !m.text || !TextValidateCoded(m.name) || !TextValidateCoded(m.text)) {
        LogMsg(2, "Game view: NPC line of agent %u dropped: its name or text is no valid coded text", m.agent);
        return;
    }
    uint32_t code = m.primary ? CHILD_NPC_DIALOGUE_1 : CHILD_NPC_DIALOGUE_2;
    // With the bubble queue hidden by customising, the line goes to the hero chat channel under
    // the speaker's name instead of being lost.
    if (CustomisedAway(code)) {
        CommChatFromName line = {CHANNEL_HERO, m.text, m.name, nullptr, m.agent, 0};
        FrameBroadcastMsg(UI_MSG_CHAT_FROM_NAME, &line, nullptr);
        return;
    }
    uint32_t queue = FrameGetChild(view, code);
    if (!queue) {
        LogMsg(2, "Game view: NPC line of agent %u dropped: no dialogue queue %u", m.agent, code);
        return;
    }
    GmAgentDialogueCreate bubble = {m.agent, m.name, m.text, 0};
    // The agent number serves as the item's code. A primary line is queued with no style, any
    // other as transient.
    Enqueue(queue, m.primary ? 0 : UI_FRAME_QUEUE_STYLE_TRANSIENT, GmAgentDialogueProc, m.agent, &bubble);
}

// The hint queue, unless customised away; a missing one is logged.
uint32_t HintQueue(uint32_t view, uint32_t hint) {
    // A hidden hint queue is the player's choice and returns 0 without a log line; only a queue
    // that should be there and isn't gets logged.
    if (CustomisedAway(CHILD_HINT))
        return 0;
    uint32_t queue = FrameGetChild(view, CHILD_HINT);
    if (!queue)
        LogMsg(2, "Game view: hint %u dropped: no hint queue", hint);
    return queue;
}

// The record's first word is the hint number. It is also the code the hint is queued under, which
// is how the removal and the lookup below find it again.
void Hint(uint32_t view, const uint32_t* record, bool remove) {
    uint32_t hint = record[0], queue = HintQueue(view, hint);
    if (!queue)
        return;
    if (remove) {
        FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_DEQUEUE, (void*)(uintptr_t)hint, nullptr);
        return;
    }
    uint32_t held = 0;
    // Asks the queue for the hint first, so a hint that is still held is not queued a second time.
    FrameSendMsg(queue, UI_FRAME_QUEUE_MSG_GET, (void*)(uintptr_t)hint, &held);
    if (!held)
        Enqueue(queue, 0, GmHintProc, hint, record);
}

// The kind tells GmUnlockBlurbProc what the record is: 0 skill, 1 item, 2 hero, 3 account, as
// chosen in GmViewWorldOnUiMsg. The queue is made at the first notice and found again by its child
// code afterwards.
void UnlockNotice(uint32_t view, uint32_t kind, const void* record) {
    uint32_t queue = FrameGetChild(view, CHILD_UNLOCK);
    if (!queue) {
        queue = FrameCreate(view, UNLOCK_QUEUE_STYLES, CHILD_UNLOCK, UiFrameQueueProc,
                            (const void*)(uintptr_t)UNLOCK_QUEUE_PRIORITY, L"UnlockBlurb");
        if (!FrameIsValid(queue))
            return;
        // Applied only when the queue has just been made; later notices find the child and skip
        // this block.
        FrameApplyForm(view, L"GmView-Popup");
    }
    GmUnlockNotice notice = {kind, record};
    // All unlock notices share code 0 and are queued without a lookup, so repeated ones line up
    // one after another, unlike hints.
    Enqueue(queue, 0, GmUnlockBlurbProc, 0, &notice);
}

// An unknown quest, or one whose name is unset or empty, is passed over silently; a name that is
// present but not valid coded text is logged. The finished text is broadcast as
// UI_MSG_NOTIFY_TEXT, which GmViewWorldOnUiMsg puts into the notify queue.
void QuestNotice(uint32_t quest) {
    const CharClient::Challenge* q = CharCliQuestGet(quest);
    if (!q || !q->name.IsSet() || !q->name.Get()[0])
        return;
    if (!TextValidateCoded(q->name.Get())) {
        LogMsg(2, "Game view: quest %u's name is no coded text", quest);
        return;
    }
    CodedString notice = TextEncode(TEXT_QUEST_NOTICE, {TextParam(TEXT_PARAM_CODED1, q->name.Get())});
    FrameBroadcastMsg(UI_MSG_NOTIFY_TEXT, (void*)notice, nullptr);
}

// The overlay flash: the whole view in the record's colour {ARGB, ...},
// from half opacity to nothing in a quarter second, then gone.
constexpr uint32_t CHILD_OVERLAY = 9;
constexpr float    OVERLAY_OPACITY = 0.5f;
constexpr float    OVERLAY_SECONDS = 0.25f;

class COverlay : public CUiCtl {
public:
    void OnCreate(void* param) override {
        const uint32_t* record = (const uint32_t*)CreateParam(param);
        // The colour is copied at creation because the record may be gone by the first paint:
        // GmViewScreenFlash passes the address of a local variable. Without a record the overlay
        // is opaque white.
        m_color                = record ? record[0] : 0xffffffffu;
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        Answer(1);
    }
    void OnPaint(void* param) override {
        if (const FramePaintMsg* paint = (const FramePaintMsg*)param) {
            HGrModel model = nullptr;
            FrameAddColorRect(m_frameId, 0, 0, paint->frame, 0, &model);
            // Without a model there is nothing to colour or close, and the paint message is still
            // answered below.
            if (model) {
                uint32_t color = m_color;
                GrModelSetColor(model, &color);
                // The handle is only needed to set the colour and is closed here, at each paint,
                // so that paints don't pile up handles.
                HandleClose(model);
            }
        }
        Answer(1);
    }
    // Its class messages stop here.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        return hdr->msgId >= FRAME_MSG_EX;
    }

private:
    // Full alpha in the default; the half opacity comes from the frame's fade in ShowOverlay, not
    // from this colour.
    uint32_t m_color = 0xffffffffu;  // ARGB
};

uint32_t OverlayProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<COverlay>(hdr, param, result);
}

void ShowOverlay(uint32_t view, const void* record) {
    // A flash still running is removed first, so a new one starts over at half opacity instead of
    // stacking on it, and the child code is free for the new frame.
    if (uint32_t old = FrameGetChild(view, CHILD_OVERLAY))
        FrameDestroy(old);
    uint32_t overlay = FrameCreate(view, FRAME_STYLE_FILL_PARENT, CHILD_OVERLAY, OverlayProc, record, L"Overlay");
    if (!FrameIsValid(overlay)) {
        LogMsg(2, "Game view: no overlay");
        return;
    }
    FrameSetLayer(overlay, 1);
    // The fade destroys the frame at its end, so nobody has to keep the overlay's number or clean
    // it up.
    FrameFade(overlay, OVERLAY_OPACITY, 0.0f, OVERLAY_SECONDS, FRAME_FADE_DESTROY | FRAME_FADE_FROM_SOURCE);
}

void HeroModeChanged(const CharClient::HeroActive& hero) {
    uint32_t agent = hero.agent, mode = hero.aiMode;
    // The mode indexes TEXT_HERO_MODES, so it is checked before use: 0 to 2 pass, 3 and above are
    // logged and dropped.
    if (mode >= 3) {
        LogMsg(2, "Hero %u: behaviour %u from the server dropped", agent, mode);
        return;
    }
    CodedString name = CharCliAgentGetName(agent);
    // Text 3 stands in when the agent has no name, so the line keeps both of its parameters.
    CommCliShowMessage(CHANNEL_HERO,
                       TextEncode(TEXT_HERO_MODE, {TextParam(TEXT_PARAM_CODED1, name ? name : TextEncodeId(3)),
                                                   TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(TEXT_HERO_MODES[mode]))}));
}

// An activated hero is named when its attribute points wait; the kind-16
// hero brings its hint in the missions that want it.
void HeroActivated(const CharClient::HeroActive& hero) {
    // The pool may not know the hero; the null name then makes GmViewReportHeroAttributes fall
    // back on the agent's name.
    const CharClient::HeroData* data = CharCliHeroGetData(hero.hero);
    GmViewReportHeroAttributes(hero.agent, data ? data->name : nullptr);
    // The hint goes out on channel 10 here, while GmViewReportHeroes sends the same hint on
    // channel 11.
    GmViewReportHeroHint(hero.hero, GmViewGetMissionFlags(), CHANNEL_GUILD);
}

// The skill log's lines.
constexpr uint32_t CHANNEL_SKILL_LOG = 5;
// Runs in parallel with s_skillLogVerbs: the position of a message here picks its verb there, so
// both lists must be extended together and in the same order.
const uint32_t     s_skillLog[] = {UI_MSG_SKILL_CANCELED, UI_MSG_SKILL_EXECUTED, UI_MSG_SKILL_USED,
                                   UI_MSG_SKILL_INTERRUPTED, UI_MSG_SKILL_WARMING_UP};
const wchar_t* const s_skillLogVerbs[] = {L" canceled ", L" executed ", L" used ", L" was interrupted while using ",
                                          L" is warming up "};

// Returns whether the message belongs to the log, not whether a line was shown: a skill number out
// of range gives no line but still true. The record starts with the agent and the skill.
bool SkillLog(uint32_t msgId, const uint32_t* p) {
    for (uint32_t i = 0; i < sizeof(s_skillLog) / sizeof(s_skillLog[0]); ++i) {
        if (s_skillLog[i] != msgId)
            continue;
        uint32_t agent = p[0], skill = p[1];
        // Has to come before ConstSkillGetData below, which is called with this number and whose
        // result is read without a null test.
        if (skill >= CONST_SKILLS) {
            LogMsg(2, "Skill log: skill %u of agent %u dropped", skill, agent);
            return true;
        }
        CodedString name = CharCliAgentGetName(agent);
        // Builds the line from left to right: the name, the verb as literal text, then the skill's
        // name. The verbs carry their own spaces, so nothing else separates the parts.
        CodedString line = TextEncodeAppend(name ? name : TextEncodeId(3), CONST_TEXT_LITERAL,
                                            {TextParam(TEXT_PARAM_STR1, s_skillLogVerbs[i])});
        line = TextEncodeAppendId(line, ConstSkillGetData(skill)->nameText);
        CommCliShowMessage(CHANNEL_SKILL_LOG, line);
        return true;
    }
    return false;
}

void FeatureGained(uint32_t feature) {
    // Checked before the feature is turned into an unlock type. Up to ACCOUNT_FEATURES - 1 passes.
    if (feature >= ACCOUNT_FEATURES) {
        LogMsg(2, "Account feature %u from the server dropped: there are %u", feature, ACCOUNT_FEATURES);
        return;
    }
    uint32_t type = UiAccountFeatureToUnlockType(feature);
    if (type == UNLOCK_TYPE_NONE)
        return;
    // The line carries the count now available, with the type's maximum text as its second
    // parameter; a count of 0 shows nothing.
    if (uint32_t count = UiAccountFeatureGetAvailable(type))
        CommCliShowMessage(CHANNEL_GUILD,
                           TextEncode(TEXT_FEATURE_GAINED, {TextParam(TEXT_PARAM_NUM1, count),
                                                            TextParam(TEXT_PARAM_CODED1,
                                                                      TextEncodeId(UiAccountFeatureGetMax(type)))}));
}

// The map name waited for the guild's name.
void GuildKnown(uint32_t view) {
    // The flags are read once, before the waiting flag is cleared, and the snapshot decides both
    // tests. The wait ends even when the cinematic flag keeps the label away, so a later guild
    // message doesn't bring it up.
    uint32_t flags = GmViewGetFlags();
    if (!(flags & GM_VIEW_FLAG_NAME_WAITS))
        return;
    GmViewChangeFlags(0, GM_VIEW_FLAG_NAME_WAITS);
    if (!(flags & GM_VIEW_FLAG_CINEMATIC_NAME))
        GmLabelShowMapName(view);
}

// The district chooser learns the place the player is in.

void DistrictChanged(uint32_t view, uint32_t district) {
    // Nothing is stored when the chooser isn't there: the district is simply not passed on.
    uint32_t chooser = FrameGetChild(view, GM_VIEW_CHILD_DISTRICT);
    if (!chooser)
        return;
    // The struct is a local, so the chooser has to take its values during the send.
    UiDistrict here = GmViewDistrictHere(district);
    FrameSendMsg(chooser, UICTLDISTRICT_MSG_SET_CURRENT, &here, nullptr);
}

// A guild invitation told in the guild channel, by its type.
constexpr uint32_t TEXT_INVITE_ALLIANCE = 32919;
constexpr uint32_t TEXT_INVITE_GUEST = 1844;
constexpr uint32_t TEXT_INVITE_MEMBER = 32920;

void GuildInviteNotice(const GuildCliInvite* invite) {
    if (!invite) {
        LogMsg(2, "Game view: guild invitation notice without its invitation dropped");
        return;
    }
    // The names as received may lack their terminator.
    std::wstring guild(invite->guildName, wcsnlen(invite->guildName, GUILD_INVITE_NAME_CHARS));
    std::wstring inviter(invite->inviter, wcsnlen(invite->inviter, GUILD_INVITE_NAME_CHARS));
    // The alliance text names only the guild; the guest and member texts take the inviter first
    // and the guild second. Any other type is ignored without a log line.
    switch (invite->inviteType) {
    case GUILD_INVITE_ALLIANCE:
        CommCliShowMessage(CHANNEL_GUILD, TextEncode(TEXT_INVITE_ALLIANCE, {TextParam(TEXT_PARAM_STR1, guild.c_str())}));
        break;
    case GUILD_INVITE_GUEST:
        CommCliShowMessage(CHANNEL_GUILD, TextEncode(TEXT_INVITE_GUEST, {TextParam(TEXT_PARAM_STR1, inviter.c_str()),
                                                                         TextParam(TEXT_PARAM_STR1 + 1, guild.c_str())}));
        break;
    case GUILD_INVITE_MEMBER:
        // The member text is given a number as its third parameter, here always 0.
        CommCliShowMessage(CHANNEL_GUILD, TextEncode(TEXT_INVITE_MEMBER, {TextParam(TEXT_PARAM_STR1, inviter.c_str()),
                                                                          TextParam(TEXT_PARAM_STR1 + 1, guild.c_str()),
                                                                          TextParam(TEXT_PARAM_NUM1, 0u)}));
        break;
    default: break;
    }
}

// GmViewChangeFlags takes the bits to set and the bits to clear. For flag 8, on gives (8, 0) and
// off gives (0, 8), so the other flags stay as they are.
void SetFlag(uint32_t flag, bool on) { GmViewChangeFlags(on ? flag : 0, on ? 0 : flag); }

// A name plate under the mouse holds the hover pick on its agent; leaving
// it (agent 0) lets the pick go on.
void HoverLock(uint32_t agent) {
    // Agent 0 only clears the lock; the hover agent itself is left as it was until something else
    // sets it.
    SetFlag(GM_VIEW_FLAG_HOVER_LOCKED, agent != 0);
    if (agent)
        AvSetHoverAgent(agent);
}

// The game masters' examine command on the current target, and examine
// mode (each new target examined, GmViewInput) switched with its line.
void Examine() {
    uint32_t target = AvGetTargetAgent();
    // Quietly does nothing for other players or without a target.
    if (!GmViewInputIsGameMaster() || !target)
        return;
    // Large enough for any agent number: 10 characters of command, at most 10 digits and the
    // terminator make 21.
    wchar_t line[32];
    swprintf(line, 32, L"/.examine %u", target);
    CommCliSendChat(line, 0);
}

void ToggleExamine() {
    if (!GmViewInputIsGameMaster())
        return;
    // The new state is the opposite of the flag as it stands now, and the same value picks the
    // chat line, so line and flag agree.
    const bool on = !(GmViewGetFlags() & GM_VIEW_FLAG_EXAMINE);
    SetFlag(GM_VIEW_FLAG_EXAMINE, on);
    CommCliShowMessage(CHANNEL_GUILD, TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, on ? L"Examine mode enabled."
                                                                                          : L"Examine mode disabled.")}));
}

// A friend or guild member who came online or went offline is remembered
// by the person context under the character's name.
void FriendName(const GmFriendNameMsg& msg) {
    const GmFriendRecord* record = msg.record;
    if (!record) {
        LogMsg(2, "Game view: friend notice without its friend dropped");
        return;
    }
    // The slot depends on the change of status; a change that is neither a coming nor a going
    // gives no slot, and nothing is remembered. Both names are pointers here and are tested for
    // null, as either may be absent.
    uint32_t slot = GmViewPersonSlot(msg.oldStatus, record->status);
    if (record->category == FRIEND_CATEGORY_FRIEND && slot != GM_VIEW_PERSON_NO_SLOT && record->friendName &&
        record->characterName)
        PersonSetFriendName(slot, record->friendName, record->characterName);
}

void GuildMemberUpdated(const GmGuildMemberMsg& msg) {
    const GmGuildMemberRecord* record = msg.record;
    if (!record || !record->memberName[0]) {
        LogMsg(2, "Game view: guild member notice without its member dropped");
        return;
    }
    // The player's own entry is recognised by its member name, ignoring case, and left out. While
    // the own name is not known, no member is left out.
    const wchar_t* own = GuildCliGetLocalMemberName();
    uint32_t       slot = GmViewPersonSlot(msg.previousStatus, record->status);
    // StrCmpI gives 0 for equal names, so a non-zero result means someone else. The names are
    // arrays inside the record, hence the test of the first character instead of a null test.
    if ((!own || StrCmpI(own, record->memberName)) && slot != GM_VIEW_PERSON_NO_SLOT && record->characterName[0])
        PersonSetGuildMemberName(slot, record->memberName, record->characterName);
}

// The credits: the roll of a chapter (child 2, behind the HUD), and the
// credits window on chapter 5 (child 3, a dialog of 300 x 300 units). Each
// is made only while it is not there.
constexpr uint32_t CHILD_CREDITS_ROLL = 2;
constexpr uint32_t CHILD_CREDITS_WINDOW = 3;
constexpr uint32_t CREDITS_ROLL_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr int32_t  CREDITS_ROLL_LAYER = -4;
constexpr uint32_t CREDITS_WINDOW_DIALOG_STYLE = 89;
constexpr int32_t  CREDITS_WINDOW_SIZE = 300;
constexpr float    CREDITS_WINDOW_X = 362, CREDITS_WINDOW_Y = 234;
constexpr uint32_t CREDITS_WINDOW_CHAPTER = 5;

void ShowCreditsRoll(uint32_t view, uint32_t chapter) {
    // A roll already there keeps its chapter: a request for another one is ignored until the frame
    // is gone.
    if (FrameGetChild(view, CHILD_CREDITS_ROLL))
        return;
    uint32_t roll = FrameCreate(view, CREDITS_ROLL_STYLES, CHILD_CREDITS_ROLL, GmCreditsProc, nullptr, nullptr);
    if (!FrameIsValid(roll))
        return;
    FrameSetLayer(roll, CREDITS_ROLL_LAYER);
    // The chapter number travels in the pointer argument itself; it is not an address to read
    // from.
    FrameSendMsg(roll, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)chapter, nullptr);
}

void ShowCreditsWindow(uint32_t view) {
    if (FrameGetChild(view, CHILD_CREDITS_WINDOW))
        return;
    // The same GmCreditsProc as the roll, told apart by the window style. The popup style and the
    // dialog subclass below belong to this form alone.
    uint32_t window = FrameCreate(view, GMCREDITS_STYLE_WINDOW | FRAME_STYLE_POPUP, CHILD_CREDITS_WINDOW,
                                  GmCreditsProc, nullptr, nullptr);
    if (!FrameIsValid(window))
        return;
    FrameSubclass(window, UiCtlDlgProc, CREDITS_WINDOW_DIALOG_STYLE);
    FrameSetDefaultSize(window, CREDITS_WINDOW_SIZE, CREDITS_WINDOW_SIZE);
    // Places the window from 362 to 662 across and from 234 to 534 along the other axis.
    FrameSetRect(window, {CREDITS_WINDOW_X, CREDITS_WINDOW_Y},
                 {(float)CREDITS_WINDOW_SIZE, (float)CREDITS_WINDOW_SIZE});
    FrameSendMsg(window, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)CREDITS_WINDOW_CHAPTER, nullptr);
}

// The first row of the animation monitor makes it (child 0, when free); it
// takes the later rows itself.
constexpr uint32_t CHILD_ANIM_MONITOR = 0;

void AnimMonitor(uint32_t view, const void* row) {
    // Any child with code 0 stops this, not just a monitor, so the code must stay free for it.
    if (FrameGetChild(view, CHILD_ANIM_MONITOR))
        return;
    uint32_t monitor = FrameCreate(view, 0, CHILD_ANIM_MONITOR, GmAnimMonitorProc, nullptr, L"AnimMonitor");
    if (!FrameIsValid(monitor))
        return;
    FrameApplyForm(view, L"GmView");
    // The new monitor didn't exist when this row was sent out, so the row is handed to it
    // directly; otherwise the first one would be missing.
    FrameSendMsg(monitor, UI_MSG_ANIM_MONITOR, (void*)row, nullptr);
}

// UI_MSG_AGENT_SKILLBAR_CHANGED's record: the agent and its attribute entry.
struct AttribChange {
    // The message's parameter is cast to this struct, so the order and types of the fields must
    // match what the sender fills in.
    uint32_t                     agent;
    const CharClient::AttribEntry* entry;
};

// Preferences 21 and 23 are stored the other way round, as flags for being off: preference 23 at 0
// sets GM_VIEW_FLAG_NO_CLICK_WALK, and any other value clears it. Numbers without a case are
// ignored.
void PrefFlagChanged(uint32_t pref, uint32_t value) {
    switch (pref) {
    case 21: SetFlag(GM_VIEW_FLAG_PREF21_OFF, !value); break;
    case 22: GmCamSetInvertMouse(value != 0); break;
    case 23: SetFlag(GM_VIEW_FLAG_NO_CLICK_WALK, !value); break;
    case 66: GmWalkSetDoubleTap(value != 0); break;
    case GM_VIEW_PREF_HIGHLIGHTS: GmViewApplyHighlightMask(); break;
    case 89:
    case 90:
        // The flag is changed before the mask is applied, so the call after it runs with the new
        // setting in place.
        SetFlag(pref == 89 ? GM_VIEW_FLAG_LABELS_ALL : GM_VIEW_FLAG_LABELS_PLAYERS, value != 0);
        GmViewApplySelectionMask();
        break;
    default: break;
    }
}

}  // namespace

// Slot 1 for coming online, slot 0 for going offline. From 0 to 1 gives 1, from 2 to 0 gives 0.
// From 4 to 0 gives no slot, as 4 doesn't count as having been online, and neither does a change
// between two non-zero values such as 1 to 2.
uint32_t GmViewPersonSlot(uint32_t previous, uint32_t now) {
    if (previous == 0 && now != 0)
        return 1;
    if (previous != 0 && previous != 4 && now == 0)
        return 0;
    return GM_VIEW_PERSON_NO_SLOT;
}

// Only the district comes from the caller; mission, region and language are asked for at the time
// of the call, so the result is right only for the place the player is in then.
UiDistrict GmViewDistrictHere(uint32_t district) {
    return {(int32_t)MissionCliGetMission(), (int32_t)GcApiGetCurrentRegion(), (int32_t)MissionCliGetDistrictLanguage(),
            (int32_t)district};
}

// Switches the log by registration alone and keeps no state of its own: the messages reach
// SkillLog through the default case of GmViewWorldOnUiMsg while the view is registered for them.
void GmViewSetSkillLog(uint32_t view, bool on) {
    for (uint32_t msg : s_skillLog)
        on ? FrameRegisterMsg(view, msg) : FrameUnregisterMsg(view, msg);
}

// Keeps the pointer, not a copy, so a test's table must live until null is passed here.
void GmViewSetScreenOpsForTest(const GmViewScreenOps* ops) { s_ops = ops ? ops : &s_postProc; }
const GmViewScreenOps& GmViewScreen() { return *s_ops; }

void GmViewScreenEffect(uint32_t preset, float amount) {
    if (!s_ops->ready())
        return;
    // Tested before the preset, so an amount of exactly 0 flashes whatever the preset number is,
    // even one out of range.
    if (amount == 0.0f) {
        s_ops->flash(1.0f);
        return;
    }
    if (preset >= GM_SCREEN_PRESETS) {
        LogMsg(2, "Screen effect %u from the server dropped: there are %u", preset, GM_SCREEN_PRESETS);
        return;
    }
    const Preset& P = s_presets[preset];
    // Preset 0 follows the amount evenly, the others rise with its square: an amount of 0.5 gives
    // 0.5 for preset 0 and 0.25 for the rest.
    float         t = preset ? amount * amount : amount;
    // Brightness is scaled from 0, contrast from its neutral 1. Preset 1 at amount 0.5 has t =
    // 0.25, so brightness is 0.25 * 0.8 = 0.2 and contrast 1 + 0.25 * 0.02 = 1.005.
    s_ops->fadeBrightness(t * P.p[0], 1.0f + t * (P.p[1] - 1.0f));
    // The rows hold colours without alpha, so it is added here: 0x005cff becomes 0xff005cff.
    s_ops->fadeTint(t * P.p[5], OPAQUE | P.color, 1.0f);
    // Only the first glow value grows with t; the other two are passed as they stand in the row.
    s_ops->glow(t * P.p[2], P.p[3], P.p[4]);
    s_ops->fadeTime(1.0f);
}

void GmViewScreenDied(bool observing) {
    // The camera follows the death in either case; the grey screen and the sound are kept from an
    // observer.
    GmCamSetModeRequest(GM_CAM_MODE_DEATH, 1);
    if (observing)
        return;
    s_ops->fadeTime(4.0f);
    s_ops->fadeTint(0.0f, OPAQUE, 0.4f);
    s_ops->playSound(SOUND_DIED, SOUND_FLAGS);
}

void GmViewScreenResurrected(bool observing) {
    GmCamSetModeRequest(GM_CAM_MODE_DEATH, 0);
    // Runs for an observer too, ahead of the early return, as does the withdrawal of the camera
    // request.
    GmWalkReset();
    if (observing)
        return;
    s_ops->flash(1.0f);
    s_ops->playSound(SOUND_RESURRECTED, SOUND_FLAGS);
}

// The array is static: the caller gets a count of elements, not bytes, and must not free it.
const uint32_t* GmViewWorldMessages(uint32_t* count) {
    *count = sizeof(s_messages) / sizeof(s_messages[0]);
    return s_messages;
}

// The message id alone decides what the untyped parameter is cast to. True means the message is
// one of these, even if a null parameter or a failed check left nothing to do.
bool GmViewWorldOnUiMsg(uint32_t view, uint32_t msgId, const void* param) {
    const uint32_t* words = (const uint32_t*)param;
    switch (msgId) {
    case UI_MSG_SCREEN_EFFECT:
        // The second word holds the bits of a float, so it is read through a float pointer;
        // converting the integer would give a wrong amount.
        if (words)
            GmViewScreenEffect(words[0], ((const float*)param)[1]);
        return true;
    case UI_MSG_HERO_AI_MODE_CHANGED:
        if (param)
            HeroModeChanged(*(const CharClient::HeroActive*)param);
        return true;
    case UI_MSG_HERO_ACTIVATED:
        if (param)
            HeroActivated(*(const CharClient::HeroActive*)param);
        return true;
    case UI_MSG_PARTY_NOTICE:
        // The second word is a text number, and 0 means there is nothing to say.
        if (words && words[1])
            CommCliShowMessage(CHANNEL_NOTICE, TextEncodeId(words[1]));
        return true;
    case UI_MSG_ACCOUNT_FEATURE_GAINED:
        if (words)
            FeatureGained(words[0]);
        return true;
    case UI_MSG_GUILD_CHANGED:
    case UI_MSG_GUILD_LIST_RESET:
        GuildKnown(view);
        return true;
    case UI_MSG_PREF_FLAG_CHANGED:
        if (words)
            PrefFlagChanged(words[0], words[1]);
        return true;
    case UI_MSG_SHOW_OVERLAY:
        if (param)
            ShowOverlay(view, param);
        return true;
    case UI_MSG_NPC_DIALOGUE:
        if (param)
            NpcDialogue(view, *(const GmNpcDialogueMsg*)param);
        return true;
    case UI_MSG_HINT:
    case UI_MSG_HINT_REMOVE:
        if (words)
            Hint(view, words, msgId == UI_MSG_HINT_REMOVE);
        return true;
    case UI_MSG_NOTIFY_TEXT:
        // The declaration joins both conditions: a null text gives queue 0, and so does a missing
        // child. The parameter is the coded text itself, passed on as the record.
        if (uint32_t queue = param ? FrameGetChild(view, CHILD_NOTIFY) : 0)
            Enqueue(queue, 0, GmNotifyTextProc, 0, param);
        return true;
    case UI_MSG_CHAT_FORWARD:
        if (uint32_t chat = FrameGetChild(view, CHILD_CHAT))
            FrameSendMsg(chat, CHAT_MSG_FORWARD, (void*)param, nullptr);
        return true;
    case UI_MSG_QUEST_NOTICE:
        if (words)
            QuestNotice(words[0]);
        return true;
    case UI_MSG_UNLOCK_NOTICE_HERO:
        // Apart from the other unlock notices because it also needs a non-zero second word.
        if (words && words[1])
            UnlockNotice(view, 2, param);
        return true;
    case UI_MSG_UNLOCK_NOTICE_SKILL:
    case UI_MSG_UNLOCK_NOTICE_ITEM:
    case UI_MSG_UNLOCK_NOTICE_ACCOUNT:
        if (param)
            UnlockNotice(view, msgId == UI_MSG_UNLOCK_NOTICE_SKILL ? 0 : msgId == UI_MSG_UNLOCK_NOTICE_ITEM ? 1 : 3, param);
        return true;
    case UI_MSG_PARTY_SEARCH_NOTICE:
        if (words) {
            const PartyCliSearchListing* party = PartyCliSearchGetParty(words[0]);
            // A listing without a leader's name is handled like a missing one, since the name is
            // all the line would show.
            if (!party || !party->leader[0])
                LogMsg(2, "Game view: notice of search party %u dropped: no such party", words[0]);
            else
                CommCliShowMessage(CHANNEL_GUILD, TextEncode(TEXT_SEARCH_NOTICE, {TextParam(TEXT_PARAM_STR1, party->leader)}));
        }
        return true;
    case UI_MSG_SHOW_LABEL:
        if (param)
            GmLabelCreate(view, 0, (const UiMsgShowLabel*)param);
        return true;
    case UI_MSG_DISTRICT_CHANGED:
        if (words)
            DistrictChanged(view, words[0]);
        return true;
    case UI_MSG_GUILD_INVITE_NOTICE:
        if (param)
            GuildInviteNotice(((const GuildCliInviteNotice*)param)->invite);
        return true;
    case UI_MSG_HOVER_LOCK:
        if (words)
            HoverLock(words[0]);
        return true;
    case UI_MSG_EXAMINE: Examine(); return true;
    case UI_MSG_TOGGLE_EXAMINE: ToggleExamine(); return true;
    case UI_MSG_FRIEND_CHANGED:
        if (param)
            FriendName(*(const GmFriendNameMsg*)param);
        return true;
    case UI_MSG_GUILD_MEMBER_UPDATED:
        if (param)
            GuildMemberUpdated(*(const GmGuildMemberMsg*)param);
        return true;
    case UI_MSG_SHOW_PANEL:
        if (words)
            ShowCreditsRoll(view, words[0]);
        return true;
    case UI_MSG_SHOW_PANEL_DIALOG: ShowCreditsWindow(view); return true;
    case UI_MSG_ANIM_MONITOR:
        if (param)
            AnimMonitor(view, param);
        return true;
    case UI_MSG_AGENT_SKILLS_CHANGED:
        // Takes the agent and the second word straight from the record; the attribute message
        // below makes the same call with the number from its entry.
        if (words)
            SkillListContext::OnAgent(words[0], words[1]);
        return true;
    case UI_MSG_AGENT_SKILLBAR_CHANGED:
        if (const AttribChange* change = (const AttribChange*)param) {
            if (change->entry)
                SkillListContext::OnAgent(change->agent, change->entry->attrib);
        }
        return true;
    default:
        // The skill log reads two words from the parameter, so null is turned away first and
        // reported as not handled.
        return words && SkillLog(msgId, words);
    }
}

// The screen flash is the view's white overlay flash.
void GmViewScreenFlash(float amount) {
    // Written this way round so that a NaN is refused along with zero and negative amounts. Any
    // positive amount gives the same flash; its size is not used further.
    if (!(amount > 0))
        return;
    // A local is enough, since the overlay copies the colour when it is created. The broadcast
    // comes back to the view as UI_MSG_SHOW_OVERLAY and ends in ShowOverlay.
    uint32_t white = 0xffffffff;
    FrameBroadcastMsg(UI_MSG_SHOW_OVERLAY, &white, nullptr);
}
