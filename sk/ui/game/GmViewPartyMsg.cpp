// The game view's party, hero and pet messages, the party window, the
// recent contacts and what the party, pet and hero-skill keys ask.
#include "sk/ui/game/GmViewHandlers.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/chat/Chat.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/GmViewPartyPrivate.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/ui/game/GmSelectMission.h"
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/GmCtlSkListContext.h"

#include <vector>

namespace {

// The kind under which party members are stored among the recent contacts.
constexpr uint32_t CONTACT_PARTY = 3;
constexpr uint32_t CHILD_MISSION_STATUS = 85;
constexpr uint32_t PARTY_WINDOW_MISSIONS = PT_FRAME_MSG_MISSIONS_OPEN;   // the mission selection is open
constexpr uint32_t CHILD_SELECT_MISSION = GM_DIALOG_CODE_FIRST + DLG_SELECT_MISSION;
constexpr uint32_t PARTY_FLAG_BATTLE = 6;
constexpr uint32_t PREF_OBSERVED_PARTY = 36;
constexpr uint32_t QUESTION_KIND_BATTLE = 8;
constexpr uint32_t QUESTION_BUTTONS = 80;
constexpr uint32_t MISSION_FLAG_PARTY_DISPLAY = 0x80000;
constexpr uint32_t PET_DIALOGS = 8;              // dialogs 30..37
constexpr uint32_t HERO_NONE = 38;               // the hero id that commands nothing
// Size of the arrays on the stack. The party client may report more entries than it was given room
// for, so the callers that index by slot hold the count against this limit.
constexpr uint32_t PARTY_SLOTS_MAX = 64;
constexpr uint32_t SELECT_FROM_KEY = 4;          // the select word of the keys
constexpr uint32_t PARTY_SLOT_PLAYER = 0;

bool Observing() { return MissionCliIsObserving(); }
bool Explorable() { return GmViewInputMapKind() == MISSION_MAP_GAME; }
bool InOutpost() { return GmViewInputMapKind() == MISSION_MAP_OUTPOST; }

// Keeps the player's own agent, and agents the view does not know, out of the recent contacts.
bool IsOtherPlayersAgent(uint32_t agent) {
    return agent && AvValidate(agent) && agent != GmViewInputControlledAgent();
}

// Destroys the window and builds it anew from the current party. If there is no party by now, the
// second call creates nothing and the window stays closed.
void RecreatePartyWindow(uint32_t view) {
    GmViewShowPartyWindow(view, false);
    GmViewShowPartyWindow(view, true);
}

void OnPartyChanged(uint32_t view, const uint32_t* words) {
    // While observing, the party window is rebuilt by OnObservedPartiesChanged instead, so a
    // change of the own party must not touch it.
    if (Observing())
        return;
    // Without a payload only the recent contacts are skipped; the window and the hero roster are
    // still brought up to date.
    if (words) {
        uint32_t players[PARTY_SLOTS_MAX];
        uint32_t count = PartyCliGetPlayers(words[0], players, PARTY_SLOTS_MAX);
        for (uint32_t i = 0; i < count; ++i)
            if (IsOtherPlayersAgent(CharCliPlayerGetAgent(players[i])))
                GmViewAddRecentContact(players[i], CONTACT_PARTY);
    }
    RecreatePartyWindow(view);
    GmHeroCommanderSyncRoster();
}

void OnObservedPartiesChanged(uint32_t view) {
    if (!Observing())
        return;
    RecreatePartyWindow(view);
    // GmViewSetHidden takes true here for shown, despite its name. The preference has the same
    // sense: GmViewTogglePartyWindow stores true in it when the parties become visible.
    GmViewSetHidden(view, GM_VIEW_PARTY_MAIN, PrefGetFlag(PREF_OBSERVED_PARTY) != 0, GM_VIEW_HIDE_OBSERVER_PARTY);
    GmViewDialogOpen(view, DLG_MAP, true, nullptr);
}

// Closing when no battle dialog is open does nothing, so callers need not check first.
void SetPartyBattle(uint32_t view, bool open) {
    if (open)
        GmViewDialogOpen(view, DLG_PARTY_BATTLE, true, nullptr);
    else if (uint32_t frame = DialogGetFrame(view, DLG_PARTY_BATTLE))
        FrameDestroy(frame);
}

void OnPartyDisplayState(uint32_t view, uint32_t hidden) {
    if (InOutpost() && (GmViewGetMissionFlags() & MISSION_FLAG_PARTY_DISPLAY))
        GmViewSetHidden(view, GM_VIEW_PARTY_MAIN, hidden == 0, GM_VIEW_HIDE_OBSERVER_PARTY);
    // An open party question holds the battle dialog back. Once it is answered,
    // GmViewPartyQuestionAnswered opens the dialog in its place.
    if (!hidden && PartyCliGetFlag(PARTY_FLAG_BATTLE) && !FrameGetChild(view, GM_VIEW_CHILD_PARTY_QUESTION) && PartyCliIsLeader())
        SetPartyBattle(view, true);
}

// {buttons, kind, coded text}: the leader's question of kind 8.
struct PartyQuestionMsg {
    uint32_t       buttons;
    uint32_t       kind;
    const wchar_t* coded;
};

void OnPartyQuestion(uint32_t view, const PartyQuestionMsg* msg) {
    // Only the leader is asked, and questions of other kinds are dropped without a log line since
    // they are not for this handler.
    if (!msg || !PartyCliIsLeader() || msg->kind != QUESTION_KIND_BATTLE)
        return;
    // The text arrives coded in the message, so it is validated before a message box is built from
    // it.
    if (!msg->coded || !TextValidateCoded(msg->coded)) {
        LogMsg(2, "GmView: a party question without a valid text: dropped");
        return;
    }
    // Buttons 80: both buttons; else a box with one.
    UiMsgBoxCreate(view, GM_VIEW_CHILD_PARTY_QUESTION, msg->coded, msg->buttons != QUESTION_BUTTONS, false);
}

// {party, entry}: a hero's entry is {agent, owner player, hero}.
struct PartyEntryMsg {
    uint32_t        party;
    const uint32_t* entry;
};

// Passes the new hero on to the skill lists and, if it belongs to this player, looks it up in the
// commander roster. Heroes of other party members get no commander here.
void OnHeroAdded(uint32_t msg, void* param) {
    // Comes before the payload check, so the skill lists hear of every such message, also of one
    // that is dropped below.
    SkillListContext::OnUiMsg(msg, param);
    const PartyEntryMsg* added = (const PartyEntryMsg*)param;
    if (!added || !added->entry) {
        LogMsg(2, "GmView: a party hero without its entry: dropped");
        return;
    }
    // A hero that gets no commander (no free slot, or a hero id off the
    // table) is logged by the roster.
    if (added->entry[1] == MissionCliGetPlayerId())
        GmHeroCommanderFindInRoster(added->entry[2]);
}

void OnHeroRemoved(const uint32_t* words) {
    // The second pair of words is the owner and the hero. Another player's hero has no commander
    // here, so its removal is ignored.
    if (!words || words[2] != MissionCliGetPlayerId())
        return;
    uint32_t hero = words[3];
    // The close goes out before the roster entry is removed, so that whoever handles it can still
    // find the hero's commander. The hero id is carried in the pointer value itself.
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSE, (void*)(uintptr_t)hero, nullptr);
    GmHeroCommanderRemove(hero);
}

// Opens the commander's dialog and hands it the hero's agent; a hero the
// pool does not have in the world is dropped with a line.
void OpenCommander(uint32_t view, const GmHeroCommander& c) {
    // The agent is looked up at each opening and not kept with the commander, since a hero can be
    // in the roster without being in the world.
    const CharClient::HeroData* data = CharCliHeroGetData(c.heroId);
    if (!data || !data->agent) {
        LogMsg(2, "GmView: hero %u has no data or agent: its commander stays closed", c.heroId);
        return;
    }
    uint32_t agent = data->agent;
    // The commander's slot is also its dialog index. The agent is sent once the frame exists, as
    // the dialog cannot know which hero it shows from its slot alone.
    if (uint32_t frame = GmViewDialogOpen(view, c.slot, true, nullptr))
        FrameSendMsg(frame, GM_VIEW_CLASS_MSG_FIRST, &agent, nullptr);
}

void OnCommanderToggle(uint32_t view, uint32_t hero) {
    // A hero without a commander slot has no dialog to open or close, so the toggle ends here.
    const GmHeroCommander* c = GmHeroCommanderWithSlot(hero);
    if (!c)
        return;
    if (uint32_t frame = DialogGetFrame(view, c->slot))
        FrameClose(frame);
    else
        OpenCommander(view, *c);
}

// The pet's dialog: 30 for the controlled agent's pet, 31 + the commander
// slot of its owner's hero; GM_DIALOGS (logged) when neither.
uint32_t PetDialog(const CharClient::PetData& pet) {
    // The test for a nonzero owner matters: without it a pet with no owner would match when no
    // agent is controlled, as both would be 0.
    if (pet.owner && pet.owner == GmViewInputControlledAgent())
        return DLG_PET_PLAYER;
    // Goes from the owner's agent to its hero, from the hero to its commander, and from there to
    // the slot. Any step may fail and then ends in the log line.
    const CharClient::HeroActive* hero = CharCliAgentGetHero(pet.owner);
    const GmHeroCommander*        c = hero ? GmHeroCommanderGet(hero->hero) : nullptr;
    // The bound keeps the result among the hero pet dialogs. A commander in slot 2 gives dialog
    // 33.
    if (c && c->slot < DLG_AGENT_COMMANDERS)
        return DLG_PET_HERO_FIRST + c->slot;
    LogMsg(2, "GmView: the owner of pet %u commands no pet window", pet.agent);
    // One past the last dialog, which OpenPetCommander recognises as no dialog.
    return GM_DIALOGS;
}

const CharClient::PetData* Pet(uint32_t agent) {
    const CharClient::PetData* pet = agent ? CharCliPetGetData(agent) : nullptr;
    if (!pet)
        LogMsg(2, "GmView: pet %u is not known: dropped", agent);
    return pet;
}

void OpenPetCommander(uint32_t view, uint32_t agent) {
    const CharClient::PetData* pet = Pet(agent);
    if (!pet)
        return;
    uint32_t dialog = PetDialog(*pet);
    // The pet's agent is handed over as the pointer value and not as an address.
    if (dialog < GM_DIALOGS)
        GmViewDialogOpen(view, dialog, true, (const void*)(uintptr_t)agent);
}

// Finds the dialog by asking each open one which pet it shows, and not through the pet's data. It
// can therefore still close the window of a pet the client no longer knows.
void ClosePetCommander(uint32_t view, uint32_t agent) {
    for (uint32_t d = DLG_PET_PLAYER; d < DLG_PET_PLAYER + PET_DIALOGS; ++d) {
        uint32_t frame = DialogGetFrame(view, d);
        // Set back to 0 for each dialog, so that one which does not answer cannot pass for the
        // dialog asked before it.
        uint32_t shows = 0;
        if (!frame)
            continue;
        // The same message that gives a commander its agent, sent here with no parameter and a
        // place for the result, asks which agent the dialog shows.
        FrameSendMsg(frame, GM_VIEW_CLASS_MSG_FIRST, nullptr, &shows);
        if (shows == agent) {
            FrameClose(frame);
            return;
        }
    }
}

void OnPetCommanderToggle(uint32_t view, uint32_t agent) {
    uint32_t query[2] = {agent, 0};
    // The second word of the query is also the place for the result. It stays 0 if no open dialog
    // claims the pet, and the toggle then opens one.
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_QUERY, query, &query[1]);
    if (query[1])
        ClosePetCommander(view, agent);
    else
        OpenPetCommander(view, agent);
}

// Sends the same {flags, id} record as a mouse click but without the click flag, so GmViewInteract
// does not take a key for a single click.
void BroadcastSelect(uint32_t msg, uint32_t id) {
    GmViewSelectRecord record = {SELECT_FROM_KEY, id};
    FrameBroadcastMsg(msg, &record, nullptr);
}

// A slot in the player state is selected by player id and any other slot by its agent, because
// only the matching field is read for each state.
void SelectSlot(const GmPartySlot& slot) {
    if (slot.state == PARTY_SLOT_PLAYER)
        BroadcastSelect(UI_MSG_SELECT_PLAYER, slot.player);
    else
        BroadcastSelect(UI_MSG_SELECT_AGENT, slot.agent);
}

// False when no agent is controlled at all, so having no agent is not taken for being dead.
bool ControlledIsDead() {
    uint32_t controlled = GmViewInputControlledAgent();
    return controlled && (AvGetCharStatus(controlled) & AV_CHAR_STATUS_DEAD);
}

}  // namespace

// The player's name without its tag goes to the friend module; a player
// without a name is skipped.
void GmViewAddRecentContact(uint32_t player, uint32_t kind) {
    const wchar_t* name = CharCliPlayerGetNameText(player);
    if (!name || !*name)
        return;
    // Room for the whole name and its terminator, which is enough for any name with the tag left
    // out.
    std::vector<wchar_t> plain(wcslen(name) + 1);
    ChatCopyNameWithoutTag(plain.data(), name, (uint32_t)plain.size());
    FriendAddRecentContact(plain.data(), kind);
}

bool GmViewPartyOnUiMsg(uint32_t view, uint32_t msg, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    // Some messages carry a pointer to words and others the number itself in the pointer. Each
    // case must use the reading its message was sent with.
    const uint32_t  value = (uint32_t)(uintptr_t)param;
    switch (msg) {
    case UI_MSG_PARTY_CHANGED:
        OnPartyChanged(view, words);
        return true;
    case UI_MSG_OBSERVED_PARTIES_CHANGED:
        OnObservedPartiesChanged(view);
        return true;
    case UI_MSG_PARTY_MEMBER_ADDED: {
        const PartyEntryMsg* added = (const PartyEntryMsg*)param;
        if (added && added->entry && IsOtherPlayersAgent(CharCliPlayerGetAgent(added->entry[0])))
            GmViewAddRecentContact(added->entry[0], CONTACT_PARTY);
        return true;
    }
    case UI_MSG_PARTY_BATTLE_STATE:
        // Only a state of 0 is handled, and it closes the leader's battle dialog; opening comes
        // through the display state, the show message or the answered question.
        if (words && !words[0] && PartyCliIsLeader())
            SetPartyBattle(view, false);
        return true;
    case UI_MSG_PARTY_DISPLAY_STATE:
        if (words)
            OnPartyDisplayState(view, words[0]);
        return true;
    case UI_MSG_PARTY_QUESTION:
        OnPartyQuestion(view, (const PartyQuestionMsg*)param);
        return true;
    case UI_MSG_SHOW_PARTY_BATTLE:
        if (PartyCliIsLeader())
            SetPartyBattle(view, value != 0);
        return true;
    case UI_MSG_PARTY_HERO_ADDED:
        OnHeroAdded(msg, param);
        return true;
    case UI_MSG_PARTY_HERO_REMOVED:
        OnHeroRemoved(words);
        return true;
    case UI_MSG_HERO_COMMANDERS_CHANGED: {
        // Unlike the toggle message, this only opens: a commander whose dialog is already up is
        // opened again and sent its agent.
        const GmHeroCommander* c = words ? GmHeroCommanderWithSlot(words[0]) : nullptr;
        if (c)
            OpenCommander(view, *c);
        return true;
    }
    case UI_MSG_HERO_COMMANDER_TOGGLE:
        if (words)
            OnCommanderToggle(view, words[0]);
        return true;
    case UI_MSG_PET_COMMANDER_CLOSE:
        ClosePetCommander(view, value);
        return true;
    case UI_MSG_PET_COMMANDER_OPEN:
        OpenPetCommander(view, value);
        return true;
    case UI_MSG_PET_COMMANDER_TOGGLE:
        OnPetCommanderToggle(view, value);
        return true;
    default:
        return false;
    }
}

void GmViewPartyOnNotify(uint32_t view, const FrameNotifyMsg& notify) {
    // May be 0, as the party window can be closed while the mission selection is still open. Each
    // message to it below is guarded for that.
    uint32_t party = FrameGetChild(view, GM_VIEW_PARTY_MAIN);
    if (notify.childCode == GM_VIEW_PARTY_MAIN && notify.notifyId == PT_FRAME_NOTIFY_CHOOSE_MISSION) {
        // The conditions run in order: the selection dialog opens even without a party window, and
        // the window is told so only if the dialog really opened.
        if (notify.param && GmViewDialogOpen(view, DLG_SELECT_MISSION, true, (const void*)notify.param) && party) {
            uint32_t one = 1;
            FrameSendMsg(party, PARTY_WINDOW_MISSIONS, &one, nullptr);
        }
    } else if (notify.childCode == CHILD_SELECT_MISSION && party) {
        if (notify.notifyId == GM_SELECT_MISSION_NOTIFY_CHOSEN && notify.param) {
            FrameSendMsg(party, PT_FRAME_MSG_MISSION_CHOSEN, (void*)notify.param, nullptr);
        } else if (notify.notifyId == FRAME_NOTIFY_DESTROYED) {
            // However the selection was closed, its destruction takes back the 1 sent at opening,
            // so the party window does not go on believing it is open.
            uint32_t zero = 0;
            FrameSendMsg(party, PARTY_WINDOW_MISSIONS, &zero, nullptr);
        }
    }
}

// Creates, activates or destroys the party window. Showing needs a party: the observed one while
// observing, else the player's own.
void GmViewShowPartyWindow(uint32_t view, bool show) {
    uint32_t existing = FrameGetChild(view, GM_VIEW_PARTY_MAIN);
    if (!show) {
        if (existing)
            FrameDestroy(existing);
        return;
    }
    // Without a party nothing is shown, but a window that already stands is left alone.
    if (!(Observing() ? PartyCliGetObservedPartyId() : PartyCliGetPartyId()))
        return;
    if (existing) {
        FrameActivate(existing);
        return;
    }
    uint32_t frame = FrameCreate(view, 32, GM_VIEW_PARTY_MAIN, GmPartyWindowProc, nullptr, L"Party");
    if (!FrameIsValid(frame))
        return;
    // The reasons for hiding are kept by the view and outlive the window, so a new one has to
    // start hidden if any of them still holds.
    if (GmViewGetHideMask(GM_VIEW_PARTY_MAIN))
        FrameShow(frame, 0);
    // The window that was told of the open mission selection may have been destroyed by a rebuild.
    // The new one must hear it again.
    if (DialogGetFrame(view, DLG_SELECT_MISSION)) {
        uint32_t one = 1;
        FrameSendMsg(frame, PARTY_WINDOW_MISSIONS, &one, nullptr);
    }
    // Until the player moves it, the window stands where the form puts it.
    FrameApplyForm(view, L"GmView-Party");
    if (!PrefGetWindowDefault(GM_DIALOG_PREF_PARTY))
        GmViewDialogPlace(frame, true, false, GM_DIALOG_PREF_PARTY);
}

void GmViewTogglePartyWindow(uint32_t view) {
    uint32_t window = FrameGetChild(view, GM_VIEW_PARTY_MAIN);
    // In an explorable area the window is really opened and closed. In an outpost it is never
    // closed by the key, only brought to the front.
    if (!Observing()) {
        if (Explorable())
            GmViewShowPartyWindow(view, !window);
        else if (InOutpost() && window)
            FrameActivate(window);
        return;
    }
    // The bit is read before it changes: if the parties are hidden now, the new state is shown,
    // and the other way round. Only this reason is tested; others in the mask are left as they
    // are.
    bool shown = (GmViewGetHideMask(GM_VIEW_PARTY_MAIN) & (1u << GM_VIEW_HIDE_OBSERVER_PARTY)) != 0;
    GmViewSetHidden(view, GM_VIEW_PARTY_MAIN, shown, GM_VIEW_HIDE_OBSERVER_PARTY);
    // The spawned party windows are separate children that share one code, so FrameGetChild could
    // not reach them all and the children are walked one by one.
    for (uint32_t child = FrameGetRelative(view, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(view, FRAME_REL_NEXT_SIBLING, child))
        if (FrameGetChildCode(child) == GM_VIEW_PARTY_SPAWNED)
            FrameShow(child, shown);
    // Kept so that OnObservedPartiesChanged restores the same choice when the observed parties
    // change.
    PrefSetFlag(PREF_OBSERVED_PARTY, shown);
    if (shown && !FrameGetChild(view, GM_VIEW_PARTY_MAIN))
        GmViewShowPartyWindow(view, true);
}

void GmViewSelectPartySlot(uint32_t slot) {
    GmPartySlot slots[PARTY_SLOTS_MAX];
    uint32_t    count = PartyCliGetSlots(slots, PARTY_SLOTS_MAX);
    // Both limits are needed: the reported count may be larger than the array that was filled. A
    // slot beyond the party is ignored.
    if (slot < count && slot < PARTY_SLOTS_MAX)
        SelectSlot(slots[slot]);
}

void GmViewSelectOwnParty() {
    uint32_t record[2] = {};
    if (PartyCliGetOwnRecord(record))
        BroadcastSelect(UI_MSG_SELECT_AGENT, record[1]);
}

// Selects the next or previous party member, wrapping at the ends, and passes over members without
// a valid agent. The search starts from the current target, or from the viewed agent when there is
// none.
void GmViewStepPartyTarget(bool forward) {
    GmPartySlot slots[PARTY_SLOTS_MAX];
    uint32_t    count = PartyCliGetSlots(slots, PARTY_SLOTS_MAX);
    if (count > PARTY_SLOTS_MAX)
        count = PARTY_SLOTS_MAX;
    if (!count)
        return;
    // A dead player steps through whom to watch and not whom to target, so the step starts at the
    // viewed agent.
    const bool dead = ControlledIsDead();
    uint32_t   from = dead ? AvGetViewAgent() : AvGetTargetAgent();
    if (!from)
        from = AvGetViewAgent();
    uint32_t fromPlayer = from && AvGetType(from) == AV_TYPE_CHAR ? AvGetCharPlayer(from) : 0;
    // With 8 slots and no match, going forward starts at 7 and steps to 0, while going backward
    // starts at 0 and steps to 7.
    uint32_t start = count - 1;   // none found: the step starts before the first
    if (!forward)
        start = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const GmPartySlot& s = slots[i];
        // A player's slot can match by player id even if its agent differs from the one selected.
        // The checks for nonzero keep an empty selection from matching a slot whose fields are 0.
        if ((s.state == PARTY_SLOT_PLAYER && fromPlayer && s.player == fromPlayer) || (from && s.agent == from)) {
            start = i;
            break;
        }
    }
    uint32_t at = start;
    do {
        // Adding count before taking 1 keeps the unsigned value from wrapping below 0: at slot 0
        // of 8 it gives 7. Stepping before testing means the starting slot is tried last.
        at = forward ? (at + 1) % count : (at + count - 1) % count;
        const GmPartySlot& s = slots[at];
        uint32_t agent = s.state == PARTY_SLOT_PLAYER ? CharCliPlayerGetAgent(s.player) : s.agent;
        // For a living player a slot whose agent is not in view is skipped. When dead, the very
        // next slot is taken, since the watch request can also go by player id.
        if (dead || (agent && AvValidate(agent))) {
            SelectSlot(s);
            return;
        }
    } while (at != start);
}

void GmViewTogglePetCommander(uint32_t commanderSlot) {
    uint32_t owner = GmViewInputControlledAgent();
    // The value ~0u stands for the player's own pet; any other value is a commander slot, whose
    // hero's agent becomes the owner.
    if (commanderSlot != ~0u) {
        const CharClient::HeroData* hero = CharCliHeroGetData(GmHeroCommanderGetBySlot(commanderSlot));
        owner = hero ? hero->agent : 0;
    }
    if (!owner)
        return;
    uint32_t cursor = 0;
    while (const CharClient::PetData* pet = CharCliPetEnum(&cursor)) {
        // The first pet found with this owner is the one toggled, and the search stops there.
        if (pet->owner == owner) {
            uint32_t agent = pet->agent;
            FrameBroadcastMsg(UI_MSG_PET_COMMANDER_TOGGLE, (void*)(uintptr_t)agent, nullptr);
            return;
        }
    }
}

// Works by roster index, not dialog slot. A hero that is absent, has no agent in the world or has
// no skill in the slot is passed over silently.
void GmViewUseHeroSkill(uint32_t rosterIndex, uint32_t skillSlot) {
    const GmHeroCommander* entry = GmHeroCommanderAtRosterIndex(rosterIndex);
    if (!entry || entry->heroId == HERO_NONE)
        return;
    const CharClient::HeroData* data = CharCliHeroGetData(entry->heroId);
    if (!data || !data->agent)
        return;
    uint32_t skill = 0, copy = 0;
    // A skill that is still recharging is not sent at all, not even to be toggled.
    if (!HotKeyGetSkill(data->agent, skillSlot, &skill, &copy) || HotKeyGetRecharge(data->agent, skillSlot))
        return;
    // While actions are suppressed the key switches the hero's hotkey instead of using the skill.
    // Otherwise the skill is used only in an explorable area, and an inactive one is sent together
    // with the current target.
    if (GmViewGetFlags() & GM_VIEW_FLAG_SUPPRESS_ACTIONS)
        CharCliHeroToggleHotkey(data->agent, skillSlot);
    else if (Explorable() && HotKeyIsActive(data->agent, skillSlot))
        CharCliHeroUseHotkey(data->agent, skillSlot);
    else if (Explorable())
        CharCliHeroUseHotkeyOnTarget(data->agent, skillSlot, AvGetTargetAgent());
}

void GmViewPartyQuestionAnswered(uint32_t view) {
    // Checked again because the battle flag or the leadership may have changed while the question
    // was open.
    if (!PartyCliGetFlag(PARTY_FLAG_BATTLE) || !PartyCliIsLeader())
        return;
    SetPartyBattle(view, true);
    // The mission status frame itself hears of the battle: its placement
    // container reads message 70 as a create record.
    uint32_t one = 1;
    // The status frame is two levels down, and both lookups may fail; the battle dialog has been
    // opened by then in any case.
    uint32_t container = FrameGetChild(view, CHILD_MISSION_STATUS);
    if (uint32_t status = container ? FrameGetChild(container, GM_VIEW_MISSION_STATUS_FRAME) : 0)
        FrameSendMsg(status, GM_VIEW_CLASS_MSG_FIRST, &one, nullptr);
}

void GmViewAskLeaveObserve(uint32_t view) {
    // Keeps repeated requests from stacking a second question on one that is still waiting for its
    // answer.
    if (FrameGetChild(view, GM_VIEW_LEAVE_OBSERVE))
        return;
    GmViewCreateQuestion(view, GM_VIEW_LEAVE_OBSERVE, 0x254000, TextEncodeId(830));
}
