// The game view's dialog messages: one handler per message, each ending in
// the floating dialogs' open, toggle or close.
#include "sk/ui/game/GmViewDialogMsg.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewPartyPrivate.h"
#include "sk/ui/game/GmWalk.h"
#include "sk/agentview/AgentView.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgVote.h"

namespace {

constexpr uint32_t TRADE_PROMPT_SOUND = 0x20EF3;
constexpr uint32_t CONTACT_TRADE = 4;   // a recent contact met in a trade

// From a UI message to the next: the agent the NPC windows belong to.
uint32_t s_npcAgent;

// The view registers exactly these ids, so a case added to GmViewDialogOnUiMsg or TemplateMsg
// needs its id here too. The order does not matter, since dispatch goes by switch.
const uint32_t s_messages[] = {
    UI_MSG_SHOW_ANNOUNCEMENT,     UI_MSG_OPEN_ACCOUNT_STORAGE,    UI_MSG_OPEN_TOURNAMENTS,
    UI_MSG_TOGGLE_TOURNAMENTS,    UI_MSG_SHOW_TOURNAMENT,         UI_MSG_OPEN_FEATS,
    UI_MSG_OPEN_HAIR_STYLE,       UI_MSG_SHOW_HAIR_STYLE,         UI_MSG_OPEN_MERCENARY_ROSTER,
    UI_MSG_OFFER_RETURN,          UI_MSG_OPEN_SKILL_CAPTURE,      UI_MSG_TOGGLE_DECK_BUILDER,
    UI_MSG_OPEN_DYE,              UI_MSG_SHOW_HELP,               UI_MSG_TOGGLE_PARTY_SEARCH,
    UI_MSG_REPORT_PLAYER,         UI_MSG_NPC_SKILL_PLACE,         UI_MSG_NPC_DIALOG,
    UI_MSG_SALVAGE_CLOSE,         UI_MSG_UPGRADE_CLOSE,           UI_MSG_TRADE_START,
    UI_MSG_PARTY_SEARCH_CLOSE,    UI_MSG_HERO_COMMANDER_CLOSE,    UI_MSG_TEMPLATE_DIALOG_CLOSE,
    UI_MSG_TEMPLATE_DIALOG_IS_SHOWN, UI_MSG_OPEN_TEMPLATE_LOAD,   UI_MSG_OPEN_TEMPLATE_MANAGER,
    UI_MSG_OPEN_TEMPLATE_SAVE,    UI_MSG_OPEN_TEMPLATE,           UI_MSG_DIALOG_MOVED,
    UI_MSG_NPC_TRANSACTION,       UI_MSG_ITEM_MOVED,              UI_MSG_ITEM_REMOVED,
    UI_MSG_ITEM_UPDATED,          UI_MSG_ITEM_DETAIL_CHANGED,     UI_MSG_TARGET_CHANGED,
};

// Merchant transaction kinds the view tells apart.
constexpr uint32_t TRANSACTION_SMALL = 6;
constexpr uint32_t TRANSACTION_BIG_A = 8;
constexpr uint32_t TRANSACTION_BIG_B = 9;
constexpr uint32_t VENDOR_CLASS_BIG  = 4;   // dialog class flag of the big form

// For messages whose parameter is a plain number carried in the pointer itself; such a parameter
// must not be dereferenced.
uint32_t Value(const void* param) {
    return (uint32_t)(uintptr_t)param;
}

// A frame that exists but is hidden is left alone. Destroying directly bypasses GmViewDialogOpen,
// so this helper stores no shown state.
void DestroyIfShown(uint32_t view, uint32_t dialog) {
    uint32_t frame = DialogGetFrame(view, dialog);
    if (frame && FrameIsShown(frame))
        FrameDestroy(frame);
}

// Opens the dialog and hands it a record as its first class message.
void OpenAndSend(uint32_t view, uint32_t dialog, uint32_t msg, void* param) {
    // The create parameter is null, so a dialog that is already open is activated and kept, and
    // then gets the message as well. When no frame could be made, the message is dropped.
    if (uint32_t frame = GmViewDialogOpen(view, dialog, true, nullptr))
        FrameSendMsg(frame, msg, param, nullptr);
}

// Three outcomes: malformed text changes nothing and a running dialogue stays, valid text replaces
// the dialogue, and null or empty text ends it.
void NpcDialog(uint32_t view, const GmNpcDialogMsg* msg) {
    if (!msg) {
        LogMsg(2, "NPC dialogue without its record: dropped");
        return;
    }
    // The text comes from outside, so its coding is checked before any window is closed or opened.
    // Empty text skips the check because it is the legitimate way to end a dialogue.
    if (msg->text && msg->text[0] && !TextValidateCoded(msg->text)) {
        LogMsg(2, "NPC dialogue of agent %u: its text is no valid coded text; dropped", msg->agent);
    } else if (msg->text && msg->text[0]) {
        // The small merchant window goes too, so a new dialogue never stands beside the previous
        // NPC's wares.
        GmViewCloseNpcDialogs(view);
        GmViewDialogOpen(view, DLG_NPC_INTERACT, true, msg);
        s_npcAgent = msg->agent;
    } else if (uint32_t frame = DialogGetFrame(view, DLG_NPC_INTERACT)) {
        // Only the dialogue is destroyed here. The small merchant window and the remembered NPC
        // agent stay as they are.
        FrameDestroy(frame);
    }
}

// The merchant window for a transaction record {kind, NPC agent, -, new
// session}: the small form for kind 6, else the merchant, switched to its
// big form once for kinds 8 and 9.
void Merchant(uint32_t view, uint32_t* p) {
    if (!p) {
        LogMsg(2, "Merchant transaction without its record: dropped");
        return;
    }
    uint32_t kind = p[0];
    uint32_t dialog = kind == TRANSACTION_SMALL ? DLG_VENDOR_SMALL : DLG_VENDOR;
    // A new session drops the window of the same dialog, so the code below takes the isNew path
    // and sets form and title afresh. Without the flag an open window is reused and the remembered
    // agent is not changed.
    if (p[3]) {
        if (uint32_t old = DialogGetFrame(view, dialog))
            FrameDestroy(old);
        s_npcAgent = p[1];
        GmViewCloseNpcDialogs(view);
    }
    uint32_t frame = DialogGetFrame(view, dialog);
    bool     isNew = !frame;
    if (isNew)
        frame = GmViewDialogOpen(view, dialog, true, nullptr);
    if (!frame)
        return;
    bool big = kind == TRANSACTION_BIG_A || kind == TRANSACTION_BIG_B;
    // The frame's user value holds the form in use: 0 normal, 1 big. Kind 8 on an open normal
    // window switches it and stores 1; a following kind 9 finds 1 and skips this block. A later
    // ordinary kind does not switch back, because only a new window takes the normal form.
    if (dialog == DLG_VENDOR && (isNew || (big && !FrameGetUserValue(frame)))) {
        FrameSetUserValue(frame, big ? 1u : 0u);
        if (big) {
            // The form is applied to the view, not to the merchant frame, and only once the frame
            // exists. The big form skips the stored placement that the normal one restores below.
            FrameApplyForm(view, L"GmView-Vendor-Big");
            FrameSetClassFlags(frame, UiCtlDlgProc, VENDOR_CLASS_BIG, 0);
        } else {
            FrameApplyForm(view, L"GmView-Vendor");
            // The size the player gave it, else the pages' own measure.
            const bool sized = !PrefGetWindowDefault(GM_DIALOG_PREF_VENDOR);
            // No registry row names this preference, so the placement has to be restored here.
            // While the preference is still at its default, both sizes are passed as not kept and
            // become 0.
            GmViewDialogPlace(frame, sized, sized, GM_DIALOG_PREF_VENDOR);
        }
    }
    // A reused window keeps its title, so the NPC's name is looked up only when the window is
    // made.
    if (isNew)
        FrameSetTitle(frame, CharCliAgentGetName(p[1]));
    // Sent for each transaction, whether the window is new or reused, and last, so the window
    // already has its form, placement and title when the record arrives.
    FrameSendMsg(frame, GM_VIEW_CLASS_MSG_FIRST, p, nullptr);
}

// Starts a trade from either side: a request from the other player brings a sound and the prompt
// form, one's own request opens the inventory beside the full trade form.
void TradeStart(uint32_t view, const GmTradeStartMsg* msg) {
    if (!msg) {
        LogMsg(2, "Trade start without its record: dropped");
        return;
    }
    // The server may start a trade while one is open: the open one stays.
    if (DialogGetFrame(view, DLG_TRADE)) {
        LogMsg(2, "Trade start with player %u while a trade is open: dropped", msg->player);
        return;
    }
    // The player is noted as a recent contact only when an agent is known for them; the trade
    // itself opens either way.
    if (CharCliPlayerGetAgent(msg->player))
        GmViewAddRecentContact(msg->player, CONTACT_TRADE);
    const wchar_t* form = L"GmView-Trade";
    if (msg->fromOther) {
        UiSoundPlayFile(TRADE_PROMPT_SOUND, 0);
        form = L"GmView-Trade-Prompt";
    } else {
        GmViewDialogOpen(view, DLG_INVENTORY, true, nullptr);
        GmViewSetTradeButtonHidden(view, true);
    }
    // No trade window is open at this point, so the record always goes into a newly made one. The
    // form follows because it lays out a child that must exist first.
    GmViewDialogOpen(view, DLG_TRADE, true, msg);
    FrameApplyForm(view, form);
}

// Template dialog numbers of the record's word, or GM_TEMPLATE_DIALOGS
// (logged) for a word that names none.
uint32_t TemplateOf(const uint32_t* words, uint32_t word, uint32_t for0, uint32_t for1, const char* what) {
    // A missing record is read as kind 2, which fails the test below and takes the same logged
    // drop as a bad kind.
    uint32_t v = words ? words[word] : 2;
    // For example, a load request passes for0 = 3 and for1 = 2, so kind 0 gives template dialog 3
    // and kind 1 gives 2.
    if (v <= 1)
        return v == 0 ? for0 : for1;
    LogMsg(2, "%s of kind %u: dropped", what, v);
    return GM_TEMPLATE_DIALOGS;
}

// The range test catches the drop value of TemplateOf, which GmViewTemplateDialog would answer
// with an assertion. A dialog that is already open is left untouched and the new parameter is
// ignored.
void OpenTemplateIfClosed(uint32_t view, uint32_t templateDialog, void* param) {
    if (templateDialog >= GM_TEMPLATE_DIALOGS)
        return;
    uint32_t dialog = GmViewTemplateDialog(templateDialog);
    if (!DialogGetFrame(view, dialog))
        GmViewDialogOpen(view, dialog, true, param);
}

// Second half of the dispatch, reached from the default case of GmViewDialogOnUiMsg. The parameter
// is a plain template number for the close and is-shown messages, but a record of words for the
// load, save and code messages.
bool TemplateMsg(uint32_t view, uint32_t msg, void* param, void* result) {
    const uint32_t* words = (const uint32_t*)param;
    switch (msg) {
    case UI_MSG_TEMPLATE_DIALOG_CLOSE:
        // The number is tested first because GmViewTemplateDialog asserts on 7 and above.
        // FrameClose asks the dialog to close, where FrameDestroy would leave it no say.
        if (Value(param) < GM_TEMPLATE_DIALOGS)
            if (uint32_t frame = DialogGetFrame(view, GmViewTemplateDialog(Value(param))))
                FrameClose(frame);
        return true;
    case UI_MSG_TEMPLATE_DIALOG_IS_SHOWN:
        // Only a yes is written; otherwise the result word keeps its old value, so the sender must
        // set it to 0 beforehand. An existing frame counts, even when hidden.
        if (result && Value(param) < GM_TEMPLATE_DIALOGS && DialogGetFrame(view, GmViewTemplateDialog(Value(param))))
            *(uint32_t*)result = 1;
        return true;
    case UI_MSG_OPEN_TEMPLATE_LOAD:
        // On the MISSION_MAP_GAME map the request is ignored without a log line, as the kind is
        // not even looked at.
        if (MissionCliGetMap() != MISSION_MAP_GAME)
            OpenTemplateIfClosed(view, TemplateOf(words, 0, 3, 2, "Template load"), param);
        return true;
    case UI_MSG_OPEN_TEMPLATE_MANAGER:
        if (DialogGetFrame(view, DLG_TEMPLATES_MANAGE))
            LogMsg(2, "Template manager asked for while open: dropped");
        else
            GmViewDialogOpen(view, DLG_TEMPLATES_MANAGE, true, param);
        return true;
    case UI_MSG_OPEN_TEMPLATE_SAVE:
        OpenTemplateIfClosed(view, TemplateOf(words, 0, 6, 5, "Template save"), param);
        return true;
    case UI_MSG_OPEN_TEMPLATE: {
        // The kind is the second word here, and the numbers run the other way: kind 0 gives
        // template dialog 1, kind 1 gives 0. Unlike load and save, an open dialog is made again,
        // so it takes the new record.
        uint32_t t = TemplateOf(words, 1, 1, 0, "Template code");
        if (t < GM_TEMPLATE_DIALOGS)
            GmViewDialogRecreate(view, GmViewTemplateDialog(t), param);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

// The table is static and stays owned by this module; count is written unconditionally and must
// not be null.
const uint32_t* GmViewDialogMessages(uint32_t* count) {
    *count = sizeof(s_messages) / sizeof(s_messages[0]);
    return s_messages;
}

// 0 until the first NPC window. Closing the windows does not clear it, so it can name an agent
// whose windows are gone.
uint32_t GmViewDialogGetNpcAgent() {
    return s_npcAgent;
}

// True means the message was recognised, not that a window opened: dropped requests and null
// records return true as well.
bool GmViewDialogOnUiMsg(uint32_t view, uint32_t msg, void* param, void* result) {
    const uint32_t* words = (const uint32_t*)param;
    switch (msg) {
    case UI_MSG_SHOW_ANNOUNCEMENT:
        GmViewDialogRecreate(view, DLG_ANNOUNCEMENT, param);
        return true;
    case UI_MSG_OPEN_ACCOUNT_STORAGE:
        GmViewDialogRecreate(view, DLG_ACCOUNT_STORAGE, param);
        return true;
    case UI_MSG_OPEN_TOURNAMENTS:
        // With a null parameter an open window is merely activated; with a record it is destroyed
        // and made again.
        GmViewDialogOpen(view, DLG_TOURNAMENTS, true, param);
        return true;
    case UI_MSG_TOGGLE_TOURNAMENTS:
        GmViewDialogToggle(view, DLG_TOURNAMENTS, nullptr);
        return true;
    case UI_MSG_SHOW_TOURNAMENT:
        OpenAndSend(view, DLG_TOURNAMENTS, GM_VIEW_CLASS_MSG_FIRST, param);
        return true;
    case UI_MSG_OPEN_FEATS:
        // An open window is neither activated nor sent the record. A new one receives this same
        // message id as its first message.
        if (!DialogGetFrame(view, DLG_FEATS))
            OpenAndSend(view, DLG_FEATS, msg, param);
        return true;
    case UI_MSG_OPEN_HAIR_STYLE:
    case UI_MSG_SHOW_HAIR_STYLE:
        GmViewDialogOpen(view, DLG_HAIR_STYLE, true, nullptr);
        return true;
    case UI_MSG_OPEN_MERCENARY_ROSTER:
        GmViewDialogOpen(view, DLG_MERCENARIES, true, nullptr);
        return true;
    case UI_MSG_OFFER_RETURN:
        // No dialog is opened here; the request is passed on as another broadcast, with 1 as a
        // plain number in the parameter.
        FrameBroadcastMsg(UI_MSG_SHOW_RETURN_PROMPT, (void*)(uintptr_t)1, nullptr);
        return true;
    case UI_MSG_OPEN_SKILL_CAPTURE:
        GmViewDialogRecreate(view, DLG_SKILL_CAPTURE, param);
        return true;
    case UI_MSG_TOGGLE_DECK_BUILDER:
        // The window is handed the address of this function's own parameter variable, so it must
        // read the value during creation and not keep the pointer.
        GmViewDialogToggle(view, DLG_DECK_BUILDER, &param);
        return true;
    case UI_MSG_OPEN_DYE:
        GmViewDialogOpen(view, DLG_DYE, true, param);
        return true;
    case UI_MSG_SHOW_HELP:
        GmViewDialogOpen(view, DLG_HELP_GUIDE, true, nullptr);
        return true;
    case UI_MSG_TOGGLE_PARTY_SEARCH:
        GmViewDialogToggle(view, DLG_PARTY_SEARCH, nullptr);
        return true;
    case UI_MSG_REPORT_PLAYER:
        if (param) {
            // The window is given its own copy of the record (the name stays the sender's).
            UiMsgVoteStart vote = *(const UiMsgVoteStart*)param;
            GmViewDialogOpen(view, DLG_VOTE, true, &vote);
        }
        return true;
    case UI_MSG_NPC_SKILL_PLACE:
        GmViewCloseNpcDialogs(view);
        GmViewDialogOpen(view, DLG_SKILL_PLACE, true, param);
        // The window opens even without a record; the remembered agent then stays the previous
        // one.
        if (words)
            s_npcAgent = words[1];
        return true;
    case UI_MSG_NPC_DIALOG:
        NpcDialog(view, (const GmNpcDialogMsg*)param);
        return true;
    case UI_MSG_SALVAGE_CLOSE:
        DestroyIfShown(view, DLG_SALVAGE);
        return true;
    case UI_MSG_UPGRADE_CLOSE:
        DestroyIfShown(view, DLG_UPGRADE);
        return true;
    case UI_MSG_TRADE_START:
        TradeStart(view, (const GmTradeStartMsg*)param);
        return true;
    case UI_MSG_PARTY_SEARCH_CLOSE:
        if (words && words[0]) {
            // The frame is destroyed directly rather than through GmViewDialogOpen, so the hidden
            // state is written to the preference here.
            PrefSetWindowVisible(GM_DIALOG_PREF_PARTY_SEARCH, 0);
            if (uint32_t frame = DialogGetFrame(view, DLG_PARTY_SEARCH))
                FrameDestroy(frame);
        }
        return true;
    case UI_MSG_HERO_COMMANDER_CLOSE:
        // The commander's slot doubles as its dialog number, since dialogs 0 to 6 are the
        // commander slots. A number that matches no commander is ignored.
        if (const GmHeroCommander* c = GmHeroCommanderWithSlot(Value(param)))
            if (uint32_t frame = DialogGetFrame(view, c->slot))
                FrameClose(frame);
        return true;
    case UI_MSG_NPC_TRANSACTION:
        Merchant(view, (uint32_t*)param);
        return true;
    case UI_MSG_ITEM_MOVED:
        if (words)
            UiIconReleaseItem(words[1]);
        return true;
    case UI_MSG_ITEM_REMOVED:
        if (words)
            UiIconReleaseItem(words[0]);
        return true;
    case UI_MSG_ITEM_UPDATED:
    case UI_MSG_ITEM_DETAIL_CHANGED:
        if (words)
            UiIconReleaseItemNotify(words[0]);
        return true;
    case UI_MSG_TARGET_CHANGED:
        // Turning away from the NPC ends its windows.
        if (AvGetTargetAgent() != s_npcAgent)
            GmViewCloseNpcDialogs(view);
        GmWalkStartAutomatic();
        return true;
    case UI_MSG_DIALOG_MOVED:
        if (words)
            GmViewDialogMoved(view, words[0]);
        return true;
    default:
        return TemplateMsg(view, msg, param, result);
    }
}
