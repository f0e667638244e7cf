// The game view's mouse over the world, the selection messages, the
// interaction with an agent, drops onto the world and the notifications of
// the children that ask the view to act.
#include "sk/ui/game/GmViewInput.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/event/Event.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

namespace {

// Two different masks go to AvPickAgent because the set of agents a click can pick depends on
// whether the player observes or plays; LeftDown chooses between them at each click.
constexpr uint32_t PICK_MASK_OBSERVING = 67118811;
constexpr uint32_t PICK_MASK_PLAYING = 100673243;
constexpr uint32_t MISSION_NO_CLICK_WALK = 467;
// GmViewInteract treats this value and everything above it as no action, so only 0 to 5 ever reach
// GmCoreActionPerform.
constexpr uint32_t ACTION_NONE = 6;
constexpr uint32_t TRADE_QUIET_MS = 60000;   // a drop this soon after a trade asks first
constexpr uint32_t TEXT_DROP_WHILE_TRADING = 1111;
constexpr uint32_t TEXT_DROP_AFTER_TRADE = 1112;

// Drag kinds of the drop messages and the answers.
constexpr uint32_t DRAG_COMPASS = 0;
constexpr uint32_t DRAG_GOLD = 3;
constexpr uint32_t DRAG_ITEM = 5;
constexpr uint32_t DRAG_BAG = 6;
constexpr uint32_t DRAG_KIND_7 = 7;
constexpr uint32_t DRAG_KIND_8 = 8;
constexpr uint32_t DRAG_KIND_9 = 9;
constexpr uint32_t DRAG_KIND_10 = 10;
// Serves both as a drag kind and as the answer to it: QueryKind returns 15 for an accepted cursor
// drag and GmViewDrop compares the answer with the same constant.
constexpr uint32_t DRAG_CURSOR = 15;
constexpr uint32_t DROP_ONTO_WORLD = 5;
constexpr uint32_t ITEM_FLAG_NO_DROP = 0x100;

constexpr uint32_t CHILD_COMPASS = 13;
// Child codes 18 to 74 are floating dialogs, and the dialog's index is the code less 18, so the
// indices run from 0 to 56.
constexpr uint32_t CHILD_DIALOG_FIRST = 18;
constexpr uint32_t CHILD_DIALOG_LAST = 74;
constexpr uint32_t CHILD_LEVEL_PROGRESS = 79;
constexpr uint32_t CHILD_NOTIFY_TEXT = 96;
constexpr uint32_t CHILD_LEAVE_OBSERVE = 87;
constexpr uint32_t COMPASS_MAP_DATA = 71;
constexpr uint32_t PREF_WINDOW_INVENTORY = 64;
constexpr uint32_t CHILD_DROP_CONFIRM = 91;
constexpr uint32_t CHILD_GOLD_DROP = 105;
constexpr uint32_t CHILD_SPLIT = 106;
constexpr uint32_t CHILD_TRADE_BUTTON = 112;
// This is child code 71, dialog index 53. COMPASS_MAP_DATA and TRADE_IS_RUNNING are also 71, but
// those are message ids sent to a frame and never compared with a child code.
constexpr uint32_t CHILD_TRADE_DIALOG = 18 + 53;
constexpr uint32_t COMPASS_DROP = 70;
constexpr uint32_t TRADE_IS_RUNNING = 71;
constexpr uint32_t NOTIFY_OK = 6;
constexpr uint32_t NOTIFY_TRADE_OFFERING = 7;
constexpr uint32_t NOTIFY_YES = 11;

// Time mark of the last trade, in the milliseconds of TimeGetMs. The trade dialog's notification
// sets it and DropItem measures the quiet minute from it.
uint32_t s_lastTradeMs;
// While this is set, the map kind, the game master state and the controlled agent come from it
// instead of the mission and character clients. The other queries here, such as Observing, still
// go to the real clients.
const GmViewInputSeam* s_seam = nullptr;

bool Observing() { return MissionCliIsObserving(); }
bool Explorable() { return GmViewInputMapKind() == MISSION_MAP_GAME; }
bool InOutpost() { return GmViewInputMapKind() == MISSION_MAP_OUTPOST; }
// While actions are suppressed a selection still marks its agent, but it sends no watch request
// and starts no interaction, and a click on the ground does not walk.
bool Suppressed() { return (GmViewGetFlags() & GM_VIEW_FLAG_SUPPRESS_ACTIONS) != 0; }
bool Cinematic() { return (GmViewGetFlags() & GM_VIEW_FLAG_CINEMATIC) != 0; }
// An agent with a view (what selection and interaction need).
bool Valid(uint32_t agent) { return agent && AvGetType(agent) != 0; }
bool WorldMapShown() { return (GmViewGetFlags() & GM_VIEW_FLAG_WORLD_MAP_SHOWN) != 0; }

// Turns a position in the view into the range -1 to 1 on both axes. In a view of 800 by 600 the
// point (200, 450) gives (-0.5, 0.5). On false, out is left unwritten and must not be read.
bool Normalise(float x, float y, float out[2]) {
    float size[2] = {};
    GmViewGetSize(size);
    // The comparison is negated as a whole so that a NaN size is refused along with zero and
    // negative ones; this also keeps the divisions below from a zero divisor.
    if (!(size[0] > 0.0f && size[1] > 0.0f) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    out[0] = 2.0f * x / size[0] - 1.0f;
    out[1] = 2.0f * y / size[1] - 1.0f;
    return true;
}

// A button state of exactly 1 is a plain click that picks an agent or walks to the ground. Any
// other state means further buttons are held, and the press goes to the walk module as a walk
// button. A plain click whose point cannot be normalised does neither.
void LeftDown(const FrameMouseMsg& mouse) {
    float point[2];
    if (mouse.buttonState == 1 && Normalise(mouse.x, mouse.y, point)) {
        // The key focus is dropped before the pick, so even a click that hits nothing takes the
        // keyboard away from a focused control.
        FrameSetKeyFocus(0);
        uint32_t agent = AvPickAgent(Observing() ? PICK_MASK_OBSERVING : PICK_MASK_PLAYING, MathVec2{point[0], point[1]});
        if (Valid(agent)) {
            GmViewSelectRecord record = {
                UiMsgGameSelect::FLAG_DUE_TO_CLICK | (mouse.doubleClick ? UiMsgGameSelect::FLAG_DBL_CLICK : 0u), agent};
            // The click does not call Select itself. The view is registered for this message, so
            // the record comes back through GmViewInputOnUiMsg and takes the same path as a
            // selection made by a key or another window.
            FrameBroadcastMsg(UI_MSG_SELECT_AGENT, &record, nullptr);
        } else if (!Observing() && !Suppressed() && !(GmViewGetFlags() & GM_VIEW_FLAG_NO_CLICK_WALK) &&
                   MissionCliGetMission() != MISSION_NO_CLICK_WALK) {
            // Reached only when no valid agent was hit and nothing forbids click walking: not
            // observing, not suppressed, no flag against it and not the excluded mission.
            GmCamClearClickTimer();
            GmWalkClickGround(point[0], point[1]);
        }
    } else if (mouse.buttonState != 1 && !Observing()) {
        GmWalkButtonDown();
    }
}

void MouseDown(const FrameMouseMsg& mouse) {
    if (WorldMapShown() || Cinematic())
        return;
    // Either look button starts the mouse look only if the other one is not already down, so
    // pressing the second while the first is held does not ask for the mode or the capture again.
    if ((mouse.button == 1 && !(mouse.buttonState & 4)) || (mouse.button == 2 && !(mouse.buttonState & 2))) {
        GmCamSetModeRequest(GM_CAM_MODE_MOUSE_LOOK, 1);
        // The capture needs the button still held (a press may have been
        // released before its message arrives).
        if (FrameIsButtonDown(mouse.button))
            FrameBeginMouseCapture(mouse.button);
    } else if (mouse.button == 0) {
        LeftDown(mouse);
    }
    // The walk module receives the full button state after every press that gets this far,
    // including the look buttons, because it judges combinations and not single buttons.
    if (!Observing())
        GmWalkSetButtons(mouse.buttonState, true);
}

// Unlike MouseDown, this does not stop for the world map or a cinematic. A button pressed before
// one of them began must still be released, or the walk or the mouse look would stay on.
void MouseUp(const FrameMouseMsg& mouse) {
    if (mouse.button == 0) {
        if (!Observing())
            GmWalkWalkButtonUp();
    } else {
        GmCamSetModeRequest(GM_CAM_MODE_MOUSE_LOOK, 0);
    }
    if (!Observing())
        GmWalkSetButtons(mouse.buttonState, false);
}

// The watch requests and the interaction of a selection message.
void Select(uint32_t flags, uint32_t agent, uint32_t player) {
    if (!Valid(agent))
        return;
    // The agent becomes the manual one before the suppression check, so a selection holds even
    // when nothing further may follow from it.
    AvSetManualAgent(agent);
    if (Suppressed())
        return;
    // The player request comes first and the agent request is only the fallback, so one selection
    // sends at most one of the two. Player is 0 for an agent that is no player's.
    if (player && GmViewCanWatchPlayer(player))
        CharCliRequest74(player);
    else if (GmViewCanWatchAgent(agent))
        CharCliAgentRequest72(agent);
    if (flags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)
        GmCamClearActionTimer();
    if (!(flags & UiMsgGameSelect::FLAG_NO_INTERACT))
        GmViewInteract(agent, false, flags);
}

// Reads the payload as an array of 32-bit words and gives 0 when there is none. The length is not
// known here, so the caller must ask only for words its drag kind carries.
uint32_t ItemWord(const FrameDragTargetMsg& drop, uint32_t index) {
    return drop.data ? ((const uint32_t*)drop.data)[index] : 0;
}

bool WorldTakesDrops() { return Explorable() && !Cinematic(); }

// Gives the answer for a drag held over the world, where 0 refuses. GmViewDropQuery stores it in
// the drag's accept field and GmViewDrop later acts on that value.
uint32_t QueryKind(const FrameDragTargetMsg& drop) {
    switch (drop.type) {
    case DRAG_COMPASS:
        return 1;
    case DRAG_GOLD:
        return WorldTakesDrops() ? DROP_ONTO_WORLD : 0;
    case DRAG_ITEM: {
        ItemCliData data = {};
        // An item the client has no data for counts as unknown and is refused, since its flags
        // could not be checked.
        bool known = drop.data && ItemCliGetData(ItemWord(drop, 0), &data);
        return WorldTakesDrops() && known && !(data.flags & ITEM_FLAG_NO_DROP) ? DROP_ONTO_WORLD : 0;
    }
    case DRAG_BAG:
        // Bags are not kept by the item client yet: none is dropped.
        return 0;
    case DRAG_KIND_7:
        return 5;
    case DRAG_KIND_9:
    case DRAG_KIND_10:
        return drop.type;
    case DRAG_CURSOR: {
        float point[2] = {drop.x, drop.y};
        // The drop position must be handed to the view before the hover agent is read, or the
        // answer would be judged by where the cursor was earlier. This makes the query change
        // state and not merely report it.
        GmViewSetCursorFromDrop(point);
        uint32_t hover = AvGetHoverAgent();
        return AvGetType(hover) == AV_TYPE_ITEM ? DRAG_CURSOR : 0;
    }
    default:
        return 0;
    }
}

// A single item drops at once unless a trade runs or ended under a minute
// ago; a stack asks for the quantity.
void DropItem(uint32_t view, uint32_t item) {
    // The stack check comes before the trade checks, so a quantity of 2 or more goes straight to
    // the split dialog. Its answer arrives in GmViewChildNotify under CHILD_SPLIT.
    uint32_t quantity = ItemCliGetQuantity(item);
    if (quantity > 1) {
        GmViewOpenSplitDialog(view, item, quantity);
        return;
    }
    // Starts at 0 so that a missing trade dialog, which is sent nothing, counts as no trade
    // running.
    uint32_t running = 0;
    if (uint32_t trade = FrameGetChild(view, CHILD_TRADE_DIALOG))
        FrameSendMsg(trade, TRADE_IS_RUNNING, nullptr, &running);
    if (running) {
        // Nothing is dropped here: the item is dropped only if the confirmation comes back with
        // yes through GmViewChildNotify.
        GmViewOpenDropConfirm(view, item, TEXT_DROP_WHILE_TRADING);
    } else if (TimeGetMs() - s_lastTradeMs >= TRADE_QUIET_MS) {
        // Reached once the quiet time is over. With the last trade at 100000 ms, a drop at 159999
        // still asks and one at 160000 goes out. The unsigned subtraction stays right when the
        // millisecond clock wraps.
        if (Explorable())
            CharCliGameRequest50(item, 1);
    } else {
        GmViewOpenDropConfirm(view, item, TEXT_DROP_AFTER_TRADE);
    }
}

// The dialog functions are optional. Each helper checks both the table and the single entry, so
// without hooks the open, toggle and close requests do nothing and DialogOpen says false.
const GmViewDialogHooks* s_dialogs = nullptr;

void OpenDialog(uint32_t view, uint32_t dialog) {
    if (s_dialogs && s_dialogs->open)
        s_dialogs->open(view, dialog);
}
void ToggleDialog(uint32_t view, uint32_t dialog) {
    if (s_dialogs && s_dialogs->toggle)
        s_dialogs->toggle(view, dialog);
}
bool DialogOpen(uint32_t dialog) { return s_dialogs && s_dialogs->isOpen && s_dialogs->isOpen(dialog); }

// Takes a dialog index, not a child code, and adds the first code itself. A dialog that is not
// open has no child frame and the message is dropped.
void SendDialog(uint32_t view, uint32_t dialog, uint32_t msg, void* param) {
    if (uint32_t child = FrameGetChild(view, CHILD_DIALOG_FIRST + dialog))
        FrameSendMsg(child, msg, param, nullptr);
}

// A floating dialog's notifications: 1 closes it; the inventory, its
// aggregate and the map window ask the view to act for them.
void DialogNotify(uint32_t view, uint32_t dialog, const FrameNotifyMsg& notify) {
    // Close is handled alike for every floating dialog and before the switch, so no case below
    // sees it.
    if (notify.notifyId == FRAME_NOTIFY_CLOSE) {
        if (s_dialogs && s_dialogs->close)
            s_dialogs->close(view, dialog);
        return;
    }
    switch (dialog) {
    case DLG_INVENTORY:
        if (notify.notifyId == INVENTORY_NOTIFY_BAG_OPENING) {
            // Clears only the lowest bit of the stored visibility and keeps the others, so a
            // stored 3 becomes 2.
            PrefSetWindowVisible(PREF_WINDOW_INVENTORY, PrefGetWindowVisible(PREF_WINDOW_INVENTORY) & ~1u);
            if (s_dialogs && s_dialogs->close)
                s_dialogs->close(view, DLG_INV_AGGREGATE);
        } else if (notify.notifyId == INVENTORY_NOTIFY_ASK_BAG_CHOICE) {
            // Here the notification's data is a place for the answer and not an input: the
            // inventory gets 1 if the aggregate is open, else 0.
            if (uint32_t* answer = (uint32_t*)notify.data)
                *answer = DialogOpen(DLG_INV_AGGREGATE) ? 1 : 0;
        } else if (notify.notifyId == INVENTORY_NOTIFY_EQUIP_SET) {
            ToggleDialog(view, DLG_INV_EQUIP_SET);
        } else if (notify.notifyId == INVENTORY_NOTIFY_PVP_ITEM && CharCliIsPvpCharacter() && InOutpost()) {
            ToggleDialog(view, DLG_PVP_ITEM_CREATE);
        }
        break;
    case DLG_INV_AGGREGATE:
        // The aggregate's coming and going steers the inventory: when it is created the inventory
        // shows the equipment, and when it is destroyed the inventory goes back to a bag.
        if (notify.notifyId == FRAME_NOTIFY_CREATED || notify.notifyId == FRAME_NOTIFY_DESTROYED)
            SendDialog(view, DLG_INVENTORY,
                       notify.notifyId == FRAME_NOTIFY_CREATED ? INVENTORY_MSG_OPEN_EQUIPMENT : INVENTORY_MSG_REOPEN_BAG,
                       nullptr);
        break;
    case DLG_MAP:
        if (notify.notifyId == NOTIFY_OK)
            if (uint32_t compass = FrameGetChild(view, CHILD_COMPASS))
                FrameSendMsg(compass, COMPASS_MAP_DATA, (void*)notify.data, nullptr);
        break;
    default:
        break;
    }
}

}  // namespace

// Only the pointer is kept, so the table must live for as long as it is set. Null removes the
// hooks.
void GmViewSetDialogHooks(const GmViewDialogHooks* hooks) {
    s_dialogs = hooks;
}

const GmViewDialogHooks* GmViewGetDialogHooks() {
    return s_dialogs;
}

// A seam must provide all three functions, because the pointer to the seam is checked but its
// entries are not.
uint32_t GmViewInputMapKind() {
    return s_seam ? s_seam->mapKind() : MissionCliGetMap();
}

bool GmViewInputIsGameMaster() {
    return s_seam ? s_seam->gameMaster() : MissionCliIsGameMaster();
}

uint32_t GmViewInputControlledAgent() {
    return s_seam ? s_seam->controlledAgent() : CharCliAgentGetControlled();
}

void GmViewSetInputSeamForTest(const GmViewInputSeam* seam) {
    s_seam = seam;
}

void GmViewInputCreate(uint32_t view) {
    // The mark starts 7500 ms in the past, which leaves 52500 ms of the quiet minute: a single
    // item dropped within that time of creation asks first.
    s_lastTradeMs = TimeGetMs() - 7500;
    GmViewRegisterKeys(view);
    // These are the four messages GmViewInputOnUiMsg answers. A message added to its switch has to
    // be registered as well to reach the view.
    for (uint32_t msg : {UI_MSG_KEYS_RESET, UI_MSG_SELECT_AGENT, UI_MSG_SELECT_PLAYER,
                         UI_MSG_GET_SUPPRESSING_ACTIONS})
        FrameRegisterMsg(view, msg);
}

// Chooses the action for an agent and performs it. Select calls it without force; force turns most
// default actions into action 1.
void GmViewInteract(uint32_t agent, bool force, uint32_t selectFlags) {
    if (selectFlags & UiMsgGameSelect::FLAG_NO_INTERACT) {
        LogMsg(2, "GmView: interaction asked with no-interact flags 0x%x", selectFlags);
        return;
    }
    // A double click must carry both flags. The double flag alone would pass below as not single
    // and act at once, so it is logged and refused.
    if ((selectFlags & UiMsgGameSelect::FLAG_DBL_CLICK) && !(selectFlags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)) {
        LogMsg(2, "GmView: a double click not due to a click (flags 0x%x)", selectFlags);
        return;
    }
    if (!Valid(agent) || Observing())
        return;
    // True only for a first mouse click. A double click and a selection without the click flag,
    // such as one from a key, both count as not single and act more readily below.
    const bool single = (selectFlags & (UiMsgGameSelect::FLAG_DUE_TO_CLICK | UiMsgGameSelect::FLAG_DBL_CLICK)) ==
                        UiMsgGameSelect::FLAG_DUE_TO_CLICK;
    const uint32_t controlled = GmViewInputControlledAgent();
    uint32_t       action = ACTION_NONE;
    if (Suppressed() || (single && (GmViewGetFlags() & GM_VIEW_FLAG_PREF21_OFF))) {
        // When neither branch is taken, because there is no controlled agent, it is dead or it
        // selected itself, the action also stays ACTION_NONE.
        action = ACTION_NONE;
    } else if (controlled && !(AvGetCharStatus(controlled) & AV_CHAR_STATUS_DEAD) && controlled != agent) {
        // An agent that is not a character gets allegiance 0 and so skips the rule for single
        // clicks: one click on it already gives its default action.
        uint32_t allegiance = AvGetType(agent) == AV_TYPE_CHAR ? AvGetAllegiance(agent) : 0;
        if (single && allegiance >= 1 && allegiance <= 5)
            action = allegiance == AV_ALLEGIANCE_HOSTILE ? GmCoreActionGetDefault(agent) : ACTION_NONE;
        else
            action = GmCoreActionGetDefault(agent);
        // Of the actions 0 to 5, force leaves 1 and 4 alone and turns 0, 2, 3 and 5 into 1.
        // ACTION_NONE is not touched, so force never makes an action where none was allowed.
        if (force && action <= 5 && action != 1 && action != 4)
            action = 1;
    }
    if (action >= ACTION_NONE) {
        // With no action left, a selection that is not a single click can still call the target
        // while the call key is held. A dead character is sent with 0, anything else with 10.
        if (!single && GmChatIsCallTargetHeld()) {
            bool dead = AvGetType(agent) == AV_TYPE_CHAR && (AvGetCharStatus(agent) & AV_CHAR_STATUS_DEAD);
            CharCliAgentInteract(dead ? 0 : 10, agent);
        }
        return;
    }
    if (selectFlags & UiMsgGameSelect::FLAG_DUE_TO_CLICK)
        GmCamClearClickTimer();
    GmCoreActionPerform(action, agent, single);
}

void GmViewMouse(uint32_t view, uint32_t msgId, const FrameMouseMsg& mouse) {
    (void)view;
    switch (msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        MouseDown(mouse);
        break;
    case FRAME_MSG_MOUSE_MOVE:
        if (!Observing()) {
            float point[2];
            if (Normalise(mouse.x, mouse.y, point))
                GmWalkCursorMove(point[0], point[1]);
        }
        break;
    case FRAME_MSG_MOUSE_MOTION:
        // The motion values are passed on as they came, without Normalise, unlike the cursor
        // position of a move.
        GmCamMouseRotate(mouse.buttonState, mouse.x, mouse.y);
        break;
    case FRAME_MSG_MOUSE_UP:
        MouseUp(mouse);
        break;
    case FRAME_MSG_MOUSE_WHEEL:
        // In a wheel message the button field holds the signed wheel delta. The cast to int32_t
        // keeps the sign before the division: 120 gives 1.0 and -240 gives -2.0.
        if (!WorldMapShown() && !Cinematic())
            GmCamMouseWheel((float)(int32_t)mouse.button / 120.0f);
        break;
    default:
        break;
    }
}

void GmViewDropQuery(uint32_t view, const FrameDragTargetMsg& drop) {
    (void)view;
    uint32_t kind = QueryKind(drop);
    if (drop.type == DRAG_KIND_8) {
        // Only in an outpost, and not for a record whose third word is 8.
        if (InOutpost() && drop.data && ItemWord(drop, 2) != 8 && drop.accept)
            *drop.accept = 5;
        return;
    }
    if (drop.accept)
        *drop.accept = (int32_t)kind;
}

// Relies on the answer an earlier GmViewDropQuery left in the accept field. Without one the answer
// is 0 and only the compass drop goes through, as it does not look at the answer.
void GmViewDrop(uint32_t view, const FrameDragTargetMsg& drop) {
    uint32_t answer = drop.accept ? (uint32_t)*drop.accept : 0;
    switch (drop.type) {
    case DRAG_COMPASS:
        if (uint32_t compass = FrameGetChild(view, CHILD_COMPASS))
            FrameSendMsg(compass, COMPASS_DROP, (void*)&drop, nullptr);
        break;
    case DRAG_GOLD:
        if (answer == DROP_ONTO_WORLD && drop.data) {
            uint32_t gold = ItemWord(drop, 0);
            // One coin leaves nothing to choose, so it is dropped at once. A larger sum opens the
            // dialog, whose amount returns under CHILD_GOLD_DROP.
            if (gold < 2)
                CharCliGameRequest53(1);
            else
                GmViewOpenGoldDropDialog(view, gold);
        }
        break;
    case DRAG_ITEM:
    case DRAG_BAG:
        if (answer == DROP_ONTO_WORLD && drop.data)
            DropItem(view, ItemWord(drop, 0));
        break;
    case DRAG_CURSOR:
        if (answer == DRAG_CURSOR && drop.data)
            CharCliItemToAgent(AvGetHoverAgent(), ItemWord(drop, 0));
        break;
    default:
        break;
    }
}

void GmViewChildNotify(uint32_t view, const FrameNotifyMsg& notify) {
    // The trade dialog is the one child handled twice: first as a floating dialog, then in the
    // switch below for its own notifications.
    if (notify.childCode >= CHILD_DIALOG_FIRST && notify.childCode <= CHILD_DIALOG_LAST) {
        DialogNotify(view, notify.childCode - CHILD_DIALOG_FIRST, notify);
        if (notify.childCode != CHILD_TRADE_DIALOG)
            return;
    }
    switch (notify.childCode) {
    case CHILD_TRADE_DIALOG:
        if (notify.notifyId == NOTIFY_OK) {
            // Starts the quiet minute in which DropItem asks before it drops a single item.
            s_lastTradeMs = TimeGetMs();
        } else if (notify.notifyId == NOTIFY_TRADE_OFFERING) {
            // The invited side looks at the offer: the inventory opens beside it.
            GmViewDialogOpen(view, DLG_INVENTORY, true, nullptr);
            GmViewSetTradeButtonHidden(view, true);
            FrameApplyForm(view, L"GmView-Trade");
        }
        break;
    case CHILD_LEVEL_PROGRESS:
        if (notify.notifyId == NOTIFY_OK)
            OpenDialog(view, DLG_DECK_BUILDER);
        break;
    case CHILD_LEAVE_OBSERVE:
        if (notify.notifyId == NOTIFY_YES)
            FrameBroadcastMsg(UI_MSG_TRAVEL_TO_PLAYER_MISSION, nullptr, nullptr);
        break;
    case CHILD_NOTIFY_TEXT:
        if (notify.notifyId == NOTIFY_YES)
            EventShutdown();
        break;
    case GM_VIEW_WORLD_MAP:
        if (notify.notifyId == NOTIFY_OK)
            GmViewShowWorldMap(view, false);
        break;
    case CHILD_DROP_CONFIRM:
        // The map kind is checked again when the answer comes, since the question may have stood
        // open for a while.
        if (notify.notifyId == NOTIFY_YES && Explorable()) {
            uint32_t child = notify.childId;
            // The item travels as the user value of the confirmation frame. If the frame is no
            // longer valid the item reads as 0 and nothing is dropped.
            uint32_t item = FrameIsValid(child) ? (uint32_t)FrameGetUserValue(child) : 0;
            if (item)
                CharCliGameRequest50(item, 1);
        }
        break;
    case CHILD_GOLD_DROP:
        if (notify.notifyId == NOTIFY_OK) {
            if (notify.param)
                CharCliGameRequest53((uint32_t)notify.param);
            else
                LogMsg(2, "GmView: the gold drop dialog gave no amount");
        }
        break;
    case CHILD_SPLIT:
        if (notify.notifyId == NOTIFY_OK) {
            // Both fields hold plain numbers here, the quantity being carried in the data pointer
            // itself and not behind it. A quantity of 0 is ignored without a line in the log.
            uint32_t item = (uint32_t)notify.param, quantity = (uint32_t)notify.data;
            if (!item)
                LogMsg(2, "GmView: the split dialog gave no item");
            else if (quantity && Explorable())
                CharCliGameRequest50(item, quantity);
        }
        break;
    case CHILD_TRADE_BUTTON:
        if (notify.notifyId == NOTIFY_OK) {
            uint32_t target = AvGetTargetAgent();
            FrameBroadcastMsg(UI_MSG_TRADE_WITH_AGENT, &target, nullptr);
        }
        break;
    default:
        break;
    }
}

// True means the message belongs to this handler, even if its payload was null and nothing was
// done.
bool GmViewInputOnUiMsg(uint32_t view, uint32_t msg, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    switch (msg) {
    case UI_MSG_KEYS_RESET:
        GmViewRegisterKeys(view);
        return true;
    case UI_MSG_SELECT_AGENT:
        if (words) {
            // The record is {flags, agent}. The player is looked up only for a character, and
            // stays 0 for anything else so that Select tries the agent request.
            uint32_t agent = words[1];
            Select(words[0], agent, AvGetType(agent) == AV_TYPE_CHAR ? AvGetCharPlayer(agent) : 0);
        }
        return true;
    case UI_MSG_SELECT_PLAYER:
        if (words)
            Select(words[0], CharCliPlayerGetAgent(words[1]), words[1]);
        return true;
    case UI_MSG_GET_SUPPRESSING_ACTIONS:
        // The sender passes the place for the answer as the parameter.
        if (param)
            *(uint32_t*)param = Suppressed() ? 1 : 0;
        return true;
    default:
        return false;
    }
}
