// The game view's item, salvage, upgrade and trade-with messages, the
// pop-ups (promotions, completion notices, score summary, redirect, book), the
// deck builder's first opening, the label preferences and the start-menu
// items.
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/game/book/BkMain.h"
#include "sk/ui/game/score/ScoreSummary.h"
#include "sk/const/ConstText.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmItemSplit.h"
#include "sk/ui/game/GmPromotion.h"
#include "sk/ui/game/GmQuestComplete.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/GmViewPartyPrivate.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/ui/game/GmStartMenu.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// The trade window answers both of these class messages through the result pointer. The callers
// start their result word at 0, so a question left without an answer reads as no partner or no
// running trade.
constexpr uint32_t TRADE_ASK_PARTNER = 72;
constexpr uint32_t TRADE_IS_RUNNING = 71;

// The message frames: the no and yes buttons' texts (class messages), the
// style of a notice with one button and an icon.
constexpr uint32_t MESSAGE_SET_NO_TEXT = 76;
constexpr uint32_t MESSAGE_SET_YES_TEXT = 78;
constexpr uint32_t MESSAGE_STYLE_NOTICE = 0x48000;

// Children the view makes for its pop-ups.
constexpr uint32_t CHILD_QUEST_COMPLETE = 8;
constexpr uint32_t CHILD_BOOK = 10;
constexpr uint32_t CHILD_REDIRECT = 90;
constexpr uint32_t CHILD_SCORE_SUMMARY = 100;
constexpr uint32_t CHILD_SPLIT_TO_BAG = 107;
constexpr uint32_t CHILD_PROMOTION = 270;
constexpr uint32_t CHILD_START_MENU = 110;
// A start-menu button or icon has the child code 114 plus its item, so item 5 is child 119 and
// item 16 is child 130. The notification code gets the item back by subtracting the same base.
constexpr uint32_t CHILD_START_MENU_BUTTONS = 114;   // 114..130: the start-menu buttons

// The children's notifications read here.
constexpr uint32_t NOTIFY_OK = 6;
constexpr uint32_t NOTIFY_NO = 9;
constexpr uint32_t NOTIFY_START_MENU_ITEM = 10;
constexpr uint32_t NOTIFY_YES = 11;

// This flag preference works as a one-shot: OnItemAcquired turns it off once it has dealt with an
// item, whether or not the inventory was opened for it.
constexpr uint32_t PREF_OPEN_INVENTORY_ON_ITEM = 48;
constexpr uint32_t MISSION_DATA_KIND = 0;
constexpr uint32_t MISSION_KIND_OPENS_INVENTORY = 1;
constexpr uint32_t ITEM_TYPE_BUNDLE = 6;
constexpr uint32_t ITEM_TYPE_QUIET = 20;
constexpr uint32_t STAT_DECK = 9;
constexpr uint32_t STAT_DECK_READY = 2;
constexpr uint32_t MISSION_FLAG_NO_DECK = 0x40000;
constexpr uint32_t MISSION_NO_DECK = 212;
constexpr uint32_t TEXT_NOT_SALVAGEABLE = 2516;
constexpr uint32_t TEXT_ASK_KIT = 31618;
constexpr uint32_t TEXT_ASK_RARE = 44178;
constexpr uint32_t TEXT_SPLIT_OK = 32942;
constexpr uint32_t TEXT_SPLIT_PROMPT = 32945;
constexpr uint32_t CHANNEL_NOTICE = 7;
// The modifier class of a salvage kit that goes straight to confirming or asking; with such a kit
// OnSalvageStart does not open the salvage window.
constexpr uint32_t KIT_CLASS_CONFIRMS = 3;
constexpr float    HINT_FADE = 0.5f;
constexpr uint32_t HINT_STYLE_CENTRED = 4, HINT_STYLE_CORNER = 5;   // the hint class's looks

// Constant item flags the salvage reads.
enum : uint32_t {
    // Either of these two flags keeps an item from counting as breakable, even when it has a
    // formula.
    ITEM_NO_SALVAGE_A = 0x100,
    ITEM_NO_SALVAGE_B = 0x1000,
    // With a kit of class 3 either of these flags brings up the yes/no question. With another kit
    // they lead to the salvage window instead.
    ITEM_ASK_A = 0x20000,
    ITEM_ASK_B = 0x400000,
    // Any of these three lets an item that does not break pass the refusal. With a kit outside
    // class 3 it then gets the salvage window.
    ITEM_WINDOW_A = 0x10000,
    ITEM_WINDOW_B = 0x100000,
    ITEM_WINDOW_C = 0x4000000,
    // Read only for kits outside class 3, and tested before the window is opened, so a rare item
    // gets its question in place of the window.
    ITEM_RARE = 0x800000,
};

// From the view's creation to its destruction.
struct HandlerState {
    // Written together when a kit is selected and read when a salvage starts, so the selection has
    // to arrive first. The start record itself does not name the kit.
    uint32_t        salvageFirst, salvageKit;
    // Filled in two steps, by the upgrade request and then the component message, and handed to
    // the upgrade window by the open message.
    GmUpgradeRecord upgrade;
} s_state;

// The list handed out for registration covers both the party handler's messages and those of
// ItemOnUiMsg. A case added to ItemOnUiMsg needs its message here too, since this list is what the
// view registers from.
const uint32_t s_messages[] = {
    UI_MSG_PARTY_CHANGED,           UI_MSG_OBSERVED_PARTIES_CHANGED, UI_MSG_PARTY_MEMBER_ADDED,
    UI_MSG_PARTY_BATTLE_STATE,      UI_MSG_PARTY_DISPLAY_STATE,      UI_MSG_PARTY_QUESTION,
    UI_MSG_SHOW_PARTY_BATTLE,       UI_MSG_PARTY_HERO_ADDED,         UI_MSG_PARTY_HERO_REMOVED,
    UI_MSG_HERO_COMMANDERS_CHANGED, UI_MSG_HERO_COMMANDER_TOGGLE,    UI_MSG_PET_COMMANDER_CLOSE,
    UI_MSG_PET_COMMANDER_OPEN,      UI_MSG_PET_COMMANDER_TOGGLE,     UI_MSG_ITEM_ACQUIRED,
    UI_MSG_BAG_ADDED,               UI_MSG_OPEN_SKILL_TOME,          UI_MSG_EQUIP_ITEM,
    UI_MSG_MOVE_ITEM,               UI_MSG_SALVAGE_KIT_SELECTED,     UI_MSG_SALVAGE_START,
    UI_MSG_SALVAGE_DONE,            UI_MSG_SALVAGE_FAILED,           UI_MSG_UPGRADE_REQUEST,
    UI_MSG_UPGRADE_COMPONENT,       UI_MSG_UPGRADE_OPEN,             UI_MSG_TRADE_WITH_AGENT,
    UI_MSG_HINT_POPUP_CENTRED,      UI_MSG_HINT_POPUP_CORNER,        UI_MSG_HINT_POPUP_CORNER_2,
    UI_MSG_COMPLETION_NOTICE_1,     UI_MSG_COMPLETION_NOTICE_2,      UI_MSG_COMPLETION_NOTICE_3,
    UI_MSG_COMPLETION_NOTICE_4,     UI_MSG_COMPLETION_NOTICE_5,      UI_MSG_SHOW_SCORE_SUMMARY,
    UI_MSG_SHOW_REDIRECT,           UI_MSG_OPEN_BOOK,                UI_MSG_CHAR_STAT_CHANGED,
    UI_MSG_AGENT_SELECTION_CHANGED,
};

// Acts on an acquired item while the preference is on. In a mission of kind 1 an ordinary item
// opens the inventory and clears the preference, while types 6 and 20 leave it on for a later
// item. With another mission kind, or no mission row, the preference is cleared without opening
// anything, whatever the type.
void OnItemAcquired(uint32_t view, const uint32_t* words) {
    ItemCliData data = {};
    if (!words || !PrefGetFlag(PREF_OPEN_INVENTORY_ON_ITEM) || !ItemCliGetData(words[0], &data))
        return;
    const uint32_t* row = GmViewGetMissionRow();
    if (row && row[MISSION_DATA_KIND] == MISSION_KIND_OPENS_INVENTORY && data.type != ITEM_TYPE_BUNDLE &&
        data.type != ITEM_TYPE_QUIET) {
        // The inventory opens the carried bag the item went into (its class
        // message takes a bag slot); an item elsewhere only opens the window.
        uint32_t inventory = GmViewDialogOpen(view, DLG_INVENTORY, true, nullptr);
        // The order of the conditions matters: the place lookup fills in the bag before the
        // carried test reads it. The bag slot then travels as the value of the message's pointer
        // argument, not as an address.
        uint32_t owner = 0, bag = ITEM_BAG_SLOT_NONE, slot = 0;
        if (inventory && ItemCliGetItemPlace(words[0], &owner, &bag, &slot) && ItemCliIsBagSlotCarried(bag))
            FrameSendMsg(inventory, INVENTORY_MSG_OPEN_BAG, (void*)(uintptr_t)bag, nullptr);
    } else if (row && row[MISSION_DATA_KIND] == MISSION_KIND_OPENS_INVENTORY) {
        return;   // a bundle or a quiet item leaves the preference on
    }
    PrefSetFlag(PREF_OPEN_INVENTORY_ON_ITEM, 0);
}

// Replaces the skill tome window with one for the item in the record's first word. The old window
// goes before the record is checked, so a missing record or unknown item still closes it.
void OnSkillTome(uint32_t view, const uint32_t* words) {
    if (uint32_t open = DialogGetFrame(view, DLG_SKILL_TOME))
        FrameDestroy(open);
    ItemCliData data = {};
    if (!words || !ItemCliGetData(words[0], &data))
        return;
    // The dialog takes three words, so a record that gets this far must hold at least three.
    uint32_t record[3] = {words[0], words[1], words[2]};
    uint32_t frame = GmViewDialogOpen(view, DLG_SKILL_TOME, true, record);
    if (frame) {
        CodedString name = ItemCliGetName(words[0]);
        if (name)
            FrameSetTitle(frame, name);
    }
}

// Moves a whole stack at once, or asks how much of it to move. A split of a stack below two has
// nothing to ask: with quantity 1 the item is moved directly, with quantity 5 the window opens.
void OnMoveItem(uint32_t view, const GmMoveItemMsg* move) {
    if (!move || !move->item) {
        LogMsg(2, "GmView: an item move without its item: dropped");
        return;
    }
    if (!move->split) {
        GmItemMoveToBag(move->item, ItemCliGetQuantity(move->item), move->bag, move->slot);
        return;
    }
    // A new split request closes the earlier window before the quantity is looked at, so its
    // question cannot linger when the new item is moved directly.
    if (uint32_t old = FrameGetChild(view, CHILD_SPLIT_TO_BAG))
        FrameDestroy(old);
    if (ItemCliGetQuantity(move->item) < 2) {
        GmItemMoveToBag(move->item, ItemCliGetQuantity(move->item), move->bag, move->slot);
        return;
    }
    const GmItemSplitCreate create = {move->item, TextEncodeId(TEXT_SPLIT_OK), TextEncodeId(TEXT_SPLIT_PROMPT)};
    uint32_t frame = FrameCreate(view, 0, CHILD_SPLIT_TO_BAG, GmItemSplitProc, &create, L"SplitToBag");
    if (!FrameIsValid(frame))
        return;
    FrameSubclass(frame, UiCtlDlgProc, 0);
    // The window is told the destination now because its later answer carries just the item and
    // the quantity; SplitToBag asks the window for this pair again.
    uint32_t place[2] = {move->bag, move->slot};
    FrameSendMsg(frame, GM_ITEM_SPLIT_SET_PLACE, place, nullptr);
}

// The split-to-bag window's answer {item, quantity}: the window tells the
// bag and slot (class message 70).
void SplitToBag(const FrameNotifyMsg& notify) {
    // The notification's two payload fields hold plain numbers here, not pointers. A zero in
    // either one ends the move with a log line.
    uint32_t item = (uint32_t)notify.param, quantity = (uint32_t)notify.data;
    if (!item || !quantity) {
        LogMsg(2, "GmView: the split-to-bag window gave no item or quantity");
        return;
    }
    uint32_t place[2] = {0, 0};
    if (FrameIsValid(notify.childId))
        FrameSendMsg(notify.childId, GM_ITEM_SPLIT_GET_PLACE, nullptr, place);
    GmItemMoveToBag(item, quantity, place[0], place[1]);
}

// Asks before a salvage; the answer comes back as the box's notification.
void AskSalvage(uint32_t view, uint32_t code, uint32_t text, uint32_t item) {
    // An item without a name still gets its question, with the text encoded without the name
    // parameter.
    CodedString name = ItemCliGetName(item);
    CodedString coded = name ? TextEncode(text, {TextParam(TEXT_PARAM_CODED1, name)}) : TextEncodeId(text);
    // The code doubles as the child code of the box, so an open question of the same kind is
    // replaced, and GmViewHandlersOnNotify can tell by it which question was answered.
    if (uint32_t old = FrameGetChild(view, code))
        FrameDestroy(old);
    GmViewCreateQuestion(view, code, 0x254030, coded);
}

// Decides between refusing, confirming at once, asking first and opening the salvage window. The
// tests run in a fixed order: whether the item can be salvaged at all, then the kit's class, then
// the item's flags. The kit comes from the earlier selection message.
void OnSalvageStart(uint32_t view, const GmSalvageStartMsg* start) {
    if (!start) {
        LogMsg(2, "GmView: a salvage start without its record: dropped");
        return;
    }
    uint32_t f = 0;
    if (!ItemCliGetConstFlags(start->item, &f)) {
        LogMsg(2, "GmView: salvage of unknown item %u: cancelled", start->item);
        ItemCliSalvageCancel();
        return;
    }
    // Breakable means having a formula and neither blocking flag. An item with a formula and flags
    // 0x100 is therefore not breakable.
    const bool     breaks = ItemCliGetFormula(start->item) != ITEM_FORMULA_NONE && !(f & (ITEM_NO_SALVAGE_A | ITEM_NO_SALVAGE_B));
    // An item that does not break is still let through by a window flag: flags 0 end here with the
    // notice and a cancel, flags 0x10000 go on.
    if (!breaks && !(f & (ITEM_WINDOW_A | ITEM_WINDOW_B | ITEM_WINDOW_C))) {
        CommCliShowMessage(CHANNEL_NOTICE, TextEncodeId(TEXT_NOT_SALVAGEABLE));
        ItemCliSalvageCancel();
        return;
    }
    // This branch has to come before the window test below, because it settles the matter for
    // class 3 kits: flags 0x20000 ask, while flags 0x800000 alone confirm at once.
    if (ItemCliGetModifierClass(s_state.salvageKit) == KIT_CLASS_CONFIRMS) {
        if (!(f & (ITEM_ASK_A | ITEM_ASK_B)))
            ItemCliSalvageConfirm();
        else
            AskSalvage(view, GM_VIEW_SALVAGE_ASK_KIT, TEXT_ASK_KIT, start->item);
        return;
    }
    // For other kits a breakable item with none of these flags falls through to the immediate
    // confirmation. Flags 0x20000 open the window, and 0x800000 asks the rare question even when
    // window flags are set as well.
    if (!breaks || (f & (ITEM_WINDOW_A | ITEM_WINDOW_B | ITEM_WINDOW_C | ITEM_RARE | ITEM_ASK_A | ITEM_ASK_B))) {
        if (f & ITEM_RARE) {
            AskSalvage(view, GM_VIEW_SALVAGE_ASK_RARE, TEXT_ASK_RARE, start->item);
            return;
        }
        GmSalvageRecord record = {start->item, {start->values[0], start->values[1], start->values[2]},
                                  s_state.salvageFirst, s_state.salvageKit};
        GmViewDialogOpen(view, DLG_SALVAGE, true, &record);
        return;
    }
    ItemCliSalvageConfirm();
}

// Starts a trade with an agent or, when the trade window is open, settles whether the request
// belongs to the trade already shown. The same partner's record is passed to the window; a
// different partner ends the old trade and starts a new one.
void OnTradeWithAgent(uint32_t view, const uint32_t* words) {
    uint32_t agent = words ? words[0] : 0;
    if (!agent || !AvValidate(agent)) {
        LogMsg(2, "GmView: a trade with agent %u, which is not there: dropped", agent);
        return;
    }
    uint32_t window = DialogGetFrame(view, DLG_TRADE);
    if (!window) {
        TradeCliRequest(agent);
        return;
    }
    uint32_t player = AvGetCharPlayer(agent);
    if (!player) {
        LogMsg(2, "GmView: a trade with agent %u, which no player controls: dropped", agent);
        return;
    }
    // The player is known to be nonzero here, so a partner left at 0 counts as a different one and
    // leads to a fresh request.
    uint32_t partner = 0;
    FrameSendMsg(window, TRADE_ASK_PARTNER, nullptr, &partner);
    if (partner == player) {
        FrameSendMsg(window, GM_VIEW_CLASS_MSG_FIRST, (void*)words, nullptr);
        return;
    }
    // The old trade is cancelled before the new request goes out; in the other order the cancel
    // could fall on the trade just asked for.
    FrameDestroy(window);
    TradeCliCancel();
    TradeCliRequest(agent);
}

// A fresh promotion window of type 0 (centred) or 1, 2 (in the corner).
void OnPromotion(uint32_t view, uint32_t type, const void* param) {
    // The old frame's number is kept after its destruction purely as a sign that a promotion was
    // showing, which decides about the fade at the end.
    uint32_t old = FrameGetChild(view, CHILD_PROMOTION);
    if (old)
        FrameDestroy(old);
    GmPromotionCreate create = {type, param};
    uint32_t frame = FrameCreate(view, type ? 800u : 816u, CHILD_PROMOTION, GmPromotionProc, &create, L"Promotion");
    if (!FrameIsValid(frame))
        return;
    FrameSetMouseFlags(frame, 17, 0);
    FrameSubclass(frame, UiCtlHintProc, type ? HINT_STYLE_CORNER : HINT_STYLE_CENTRED);
    FrameSize screen = FrameGetRootSize();
    // The corner types sit 25 from the left and at the screen height less 198, so at 882 for a
    // height of 1080. The centred type is placed as a box of 350 by 128: on 1920 by 1080 that
    // gives 785, 476.
    if (type)
        FrameMoveTo(frame, {25.0f, screen.height - 198.0f});
    else
        FrameMoveTo(frame, {(screen.width - 350.0f) / 2.0f, (screen.height - 128.0f) / 2.0f});
    // The first promotion fades in from 0 to full opacity. One that replaces another appears at
    // once, so a run of them does not blink.
    if (!old) {
        FrameSetOpacity(frame, 0.0f);
        FrameFade(frame, 0.0f, 1.0f, HINT_FADE, FRAME_FADE_FROM_SOURCE);
    }
}

// The start menu's screen icons: the bar's dropped item leaves one; an
// icon's click performs its item, dropping it on the bar removes it and
// dropping it elsewhere moves it.
void StartMenuIconDropped(uint32_t view, const GmStartMenuDrop& drop) {
    // The range check keeps a bad item number from making a child code beyond the start-menu
    // buttons. The icon takes the button's code, so its notifications come back through the
    // default case of GmViewHandlersOnNotify.
    if (drop.item < START_MENU_ITEMS)
        GmStartMenuCreateIcon(drop.item, view, CHILD_START_MENU_BUTTONS + drop.item, drop.point);
}

void StartMenuIconNotify(uint32_t view, const FrameNotifyMsg& notify) {
    // The subtraction is unsigned and relies on the caller's range check; a code below 114 would
    // wrap to a huge item number.
    const uint32_t item = notify.childCode - CHILD_START_MENU_BUTTONS;
    switch (notify.notifyId) {
    case GM_START_MENU_ICON_NOTIFY_CLICKED:
        GmViewStartMenuActivate(view, item);
        break;
    case GM_START_MENU_ICON_NOTIFY_REMOVE:
        GmStartMenuRemoveIcon(item, view, notify.childCode);
        break;
    case GM_START_MENU_ICON_NOTIFY_MOVE:
        // The payload of a move is a pointer to the new point, and without one the icon is left
        // alone. The move goes through the same call that makes an icon, with its existing child
        // code.
        if (notify.data)
            GmStartMenuCreateIcon(item, view, notify.childCode, *(const FramePoint*)notify.data);
        break;
    default:
        break;
    }
}

// The completion display takes the notices itself once it exists.
void OnCompletionNotice(uint32_t view, uint32_t msg, void* param) {
    if (FrameGetChild(view, CHILD_QUEST_COMPLETE))
        return;
    uint32_t frame = FrameCreate(view, FRAME_STYLE_FILL_PARENT, CHILD_QUEST_COMPLETE, GmQuestCompleteProc, nullptr, L"QuestComplete");
    if (!FrameIsValid(frame))
        return;
    FrameSetLayer(frame, 6);
    // The display was made while this notice was being handled, so the notice that caused it is
    // passed on by hand. For later ones the early return above avoids delivering them twice.
    FrameSendMsg(frame, msg, param, nullptr);
}

void OnScoreSummary(uint32_t view, void* param) {
    // An open summary gets the new record by class message; otherwise the record is the create
    // parameter of a new window.
    if (uint32_t frame = FrameGetChild(view, CHILD_SCORE_SUMMARY)) {
        FrameSendMsg(frame, GM_VIEW_CLASS_MSG_FIRST, param, nullptr);
        return;
    }
    uint32_t frame = FrameCreate(view, 256, CHILD_SCORE_SUMMARY, ScoreSummaryProc, param, L"ScoreSummary");
    if (FrameIsValid(frame))
        FrameSetLayer(frame, 3);
}

// Replaces an open redirect window instead of updating it, since the record goes in as the create
// parameter.
void OnRedirect(uint32_t view, void* param) {
    if (uint32_t old = FrameGetChild(view, CHILD_REDIRECT))
        FrameDestroy(old);
    uint32_t frame = FrameCreate(view, 0, CHILD_REDIRECT, PtRedirectProc, param, L"DlgRedirect");
    if (!FrameIsValid(frame))
        return;
    FrameSubclass(frame, UiCtlTipProc, 0);
    FrameSetLayer(frame, 2);
    FrameApplyForm(view, L"GmView-Popup");
}

// Shows the book, making its window on first use. The window is created without a record, and the
// open message at the end carries the record to a new and an already open book alike. The NPC
// dialogs are closed first in both cases.
void OnBook(uint32_t view, void* param) {
    GmViewCloseNpcDialogs(view);
    uint32_t frame = FrameGetChild(view, CHILD_BOOK);
    if (!frame) {
        frame = FrameCreate(view, 32, CHILD_BOOK, BkMainProc, nullptr, L"Book");
        if (!FrameIsValid(frame))
            return;
        FrameApplyForm(view, L"GmView");
    }
    FrameSendMsg(frame, BK_MAIN_MSG_OPEN, param, nullptr);
}

// Opens the deck builder when stat 9 changes and its current value is 2. The message gives just
// the stat's number, so the value is fetched from the character client.
void OnStatChanged(uint32_t view, uint32_t stat) {
    if (stat != STAT_DECK || CharCliStatGet(STAT_DECK) != STAT_DECK_READY)
        return;
    // Either the mission's flag or mission number 212 is enough to keep the deck builder from
    // opening.
    if ((GmViewGetMissionFlags() & MISSION_FLAG_NO_DECK) || MissionCliGetMission() == MISSION_NO_DECK)
        return;
    GmViewDialogOpen(view, DLG_DECK_BUILDER, true, nullptr);
}

// The trade button shows once the target is another player's character
// that is not hostile, unless a trade runs.
void OnSelectionChanged(uint32_t view) {
    // Shows the button when the conditions hold; each early return leaves it as it was, so hiding
    // it is not done here.
    uint32_t target = AvGetTargetAgent();
    // The target is validated before its player is asked for, and no target, a vanished one and
    // one without a player all come out as 0.
    uint32_t player = target && AvValidate(target) ? AvGetCharPlayer(target) : 0;
    if (!player || player == MissionCliGetPlayerId() || AvGetAllegiance(target) == AV_ALLEGIANCE_HOSTILE)
        return;
    // Without a trade window the word stays 0, which counts as no running trade.
    uint32_t running = 0;
    if (uint32_t trade = DialogGetFrame(view, DLG_TRADE))
        FrameSendMsg(trade, TRADE_IS_RUNNING, nullptr, &running);
    if (!running)
        GmViewSetTradeButtonHidden(view, false);
}

// Sends each message to its handler. A message handled here returns true even when its record is
// missing or was dropped, because the result tells whose message it is and not whether anything
// was done.
bool ItemOnUiMsg(uint32_t view, uint32_t msg, void* param) {
    const uint32_t* words = (const uint32_t*)param;
    switch (msg) {
    case UI_MSG_ITEM_ACQUIRED:
        OnItemAcquired(view, words);
        return true;
    case UI_MSG_BAG_ADDED:
        if (words) {
            // The record's second word names the bag. A bag with a preference flag of its own gets
            // that flag turned on; the others are skipped.
            uint32_t pref = VnBagGetPrefFlag(words[1]);
            if (pref != VN_BAG_PREF_NONE)
                PrefSetFlag(pref, 1);
        }
        return true;
    case UI_MSG_OPEN_SKILL_TOME:
        OnSkillTome(view, words);
        return true;
    case UI_MSG_EQUIP_ITEM:
        if (!words || !words[0] || !words[1])
            LogMsg(2, "GmView: an item use without its item or agent: dropped");
        else
            GmItemUseOnAgent(words[0], words[1]);
        return true;
    case UI_MSG_MOVE_ITEM:
        OnMoveItem(view, (const GmMoveItemMsg*)param);
        return true;
    case UI_MSG_SALVAGE_KIT_SELECTED:
        if (words) {
            // Nothing is started here; the pair waits for UI_MSG_SALVAGE_START, which reads the
            // kit's class from it and passes both words to the salvage window.
            s_state.salvageFirst = words[0];
            s_state.salvageKit = words[1];
        }
        return true;
    case UI_MSG_SALVAGE_START:
        OnSalvageStart(view, (const GmSalvageStartMsg*)param);
        return true;
    case UI_MSG_SALVAGE_DONE:
    case UI_MSG_SALVAGE_FAILED:
        ItemCliSalvageEnd();
        return true;
    case UI_MSG_UPGRADE_REQUEST:
        if (words) {
            // The record's order differs from the struct's: words {0, 7, 40, 2} give target 40,
            // upgrade item 7 and component 2. The value stays 0 until the component message brings
            // it.
            s_state.upgrade = GmUpgradeRecord{words[2], words[1], 0, words[3]};
            ItemCliUpgradeItem(words[2]);
        }
        return true;
    case UI_MSG_UPGRADE_COMPONENT:
        if (words) {
            // Depends on an earlier upgrade request, since the upgrade item and the component come
            // from the kept state and this record adds just the value.
            s_state.upgrade.value = words[1];
            ItemCliUpgradeComponent(s_state.upgrade.upgradeItem, s_state.upgrade.component);
        }
        return true;
    case UI_MSG_UPGRADE_OPEN:
        // The window receives the address of the shared record, holding whatever the request and
        // component messages have put there so far.
        GmViewDialogOpen(view, DLG_UPGRADE, true, &s_state.upgrade);
        return true;
    case UI_MSG_TRADE_WITH_AGENT:
        OnTradeWithAgent(view, words);
        return true;
    case UI_MSG_HINT_POPUP_CENTRED:
    case UI_MSG_HINT_POPUP_CORNER:
    case UI_MSG_HINT_POPUP_CORNER_2:
        // The difference is the promotion type: 0 for centred, 1 and 2 for the corner ones. It
        // relies on the three message numbers being consecutive and in this order.
        OnPromotion(view, msg - UI_MSG_HINT_POPUP_CENTRED, param);
        return true;
    case UI_MSG_COMPLETION_NOTICE_1:
    case UI_MSG_COMPLETION_NOTICE_2:
    case UI_MSG_COMPLETION_NOTICE_3:
    case UI_MSG_COMPLETION_NOTICE_4:
    case UI_MSG_COMPLETION_NOTICE_5:
        OnCompletionNotice(view, msg, param);
        return true;
    case UI_MSG_SHOW_SCORE_SUMMARY:
        OnScoreSummary(view, param);
        return true;
    case UI_MSG_SHOW_REDIRECT:
        OnRedirect(view, param);
        return true;
    case UI_MSG_OPEN_BOOK:
        OnBook(view, param);
        return true;
    case UI_MSG_CHAR_STAT_CHANGED:
        // For this message the pointer argument is the stat's number itself and must not be
        // dereferenced.
        OnStatChanged(view, (uint32_t)(uintptr_t)param);
        return true;
    case UI_MSG_AGENT_SELECTION_CHANGED:
        OnSelectionChanged(view);
        return false;   // the hover and look flags are the input's
    default:
        return false;
    }
}

}  // namespace

// Gives the address of a static table, so the caller has nothing to free; the count pointer must
// not be null because it is written unconditionally.
const uint32_t* GmViewHandlerMessages(uint32_t* count) {
    *count = sizeof(s_messages) / sizeof(s_messages[0]);
    return s_messages;
}

// The party handler has the first say, and a message it takes does not reach ItemOnUiMsg. The
// result pointer is not used.
bool GmViewHandlersOnUiMsg(uint32_t view, uint32_t msg, void* param, void*) {
    return GmViewPartyOnUiMsg(view, msg, param) || ItemOnUiMsg(view, msg, param);
}

void GmViewHandlersReset() {
    s_state = HandlerState{};
}

// Makes a yes/no box as a child of the view and returns its frame, or 0 when it could not be made.
// The text is the create parameter, while the button labels are set afterwards by class messages
// and so need a valid frame.
uint32_t GmViewCreateQuestion(uint32_t view, uint32_t childCode, uint32_t style, CodedString text) {
    uint32_t frame = FrameCreate(view, style, childCode, GmMessageFrameProc, text, nullptr);
    if (!FrameIsValid(frame))
        return 0;
    FrameSubclass(frame, UiCtlDlgProc, 0);
    FrameSendMsg(frame, MESSAGE_SET_YES_TEXT, (void*)TextEncodeId(CONST_TEXT_YES), nullptr);
    FrameSendMsg(frame, MESSAGE_SET_NO_TEXT, (void*)TextEncodeId(CONST_TEXT_NO), nullptr);
    return frame;
}

// Like the question box, but without the yes and no labels; the style gives it its single button.
// It also returns 0 on failure.
uint32_t GmViewCreateNotice(uint32_t view, uint32_t childCode, CodedString text) {
    uint32_t frame = FrameCreate(view, MESSAGE_STYLE_NOTICE, childCode, GmMessageFrameProc, text, nullptr);
    if (!FrameIsValid(frame))
        return 0;
    FrameSubclass(frame, UiCtlDlgProc, 0);
    return frame;
}

// Routes a child's notification by its child code. The party handler sees each notification first
// and returns no verdict, so the switch below runs in any case.
void GmViewHandlersOnNotify(uint32_t view, const FrameNotifyMsg& notify) {
    GmViewPartyOnNotify(view, notify);
    switch (notify.childCode) {
    case GM_VIEW_SALVAGE_ASK_KIT:
    case GM_VIEW_SALVAGE_ASK_RARE:
        // No cancels the salvage for both boxes, but yes differs: the kit question confirms the
        // salvage, while the rare question ends it through the same call as the done and failed
        // messages.
        if (notify.notifyId == NOTIFY_NO)
            ItemCliSalvageCancel();
        else if (notify.notifyId == NOTIFY_YES && notify.childCode == GM_VIEW_SALVAGE_ASK_KIT)
            ItemCliSalvageConfirm();
        else if (notify.notifyId == NOTIFY_YES)
            ItemCliSalvageEnd();
        break;
    case GM_VIEW_CHILD_PARTY_QUESTION:
        if (notify.notifyId == NOTIFY_OK)
            GmViewPartyQuestionAnswered(view);
        break;
    case CHILD_SPLIT_TO_BAG:
        if (notify.notifyId == NOTIFY_OK)
            SplitToBag(notify);
        break;
    case CHILD_START_MENU:
        // The payload changes meaning with the notification: the item number itself for a click, a
        // pointer to the drop record for a drop, which is why just the latter is checked for null.
        if (notify.notifyId == NOTIFY_START_MENU_ITEM)
            GmViewStartMenuActivate(view, (uint32_t)notify.data);
        else if (notify.notifyId == GM_START_MENU_NOTIFY_DROP && notify.data)
            StartMenuIconDropped(view, *(const GmStartMenuDrop*)notify.data);
        break;
    default:
        // Codes from 114 upwards, one for each start-menu item, belong to the icons. This check is
        // what makes the subtraction in StartMenuIconNotify valid.
        if (notify.childCode >= CHILD_START_MENU_BUTTONS && notify.childCode < CHILD_START_MENU_BUTTONS + GM_START_MENU_ITEMS)
            StartMenuIconNotify(view, notify);
        break;
    }
}

// Performs a start-menu item for both the bar and the screen icons. Most items toggle the dialog
// whose number the table gives, so item 5 toggles dialog 14; the rest have a case of their own.
void GmViewStartMenuActivate(uint32_t view, uint32_t item) {
    // The index is the item. An entry of ~0u marks an item without a dialog, and each of these (3,
    // 8, 11, 12 and 13) needs its case below, or the default would pass ~0u on as a dialog number.
    static const uint32_t dialogs[] = {19, 8, 10, ~0u, 13, 14, 16, 17, ~0u, 23, 26, ~0u, ~0u, ~0u, 29, 39, 41};
    // The bounds test comes first, so the availability check is not asked about an item outside
    // the table, and the table read in the default case stays in range.
    if (item >= sizeof(dialogs) / sizeof(dialogs[0]) || !GmStartMenuIsItemAvailable(item))
        return;
    switch (item) {
    case 3:
        FrameBroadcastMsg(UI_MSG_SHOW_LEAVE_DIALOG, nullptr, nullptr);
        return;
    case 8:
        GmViewToggleWorldMap(view);
        return;
    case 11:
        GmViewAskLeaveObserve(view);
        return;
    case 12:
        FrameBroadcastMsg(UI_MSG_SHOW_OPTIONS, nullptr, nullptr);
        return;
    case 13:
        GmViewTogglePartyWindow(view);
        return;
    default:
        GmViewDialogToggle(view, dialogs[item], nullptr);
        return;
    }
}
