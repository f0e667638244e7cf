// The floating dialogs' registry and the operations that open, close and
// toggle a dialog and keep its placement and shown state in the window
// preferences.
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/AtnWindow.h"
#include "sk/ui/game/GmAgentCommander.h"
#include "sk/ui/game/GmAttrib.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/game/GmDeckBuilder.h"
#include "sk/ui/game/GmDye.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "sk/ui/game/GmInvAccount.h"
#include "sk/ui/game/GmInvAux.h"
#include "sk/ui/game/GmInvEquipSet.h"
#include "sk/ui/game/GmInvSalvage.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmNpc.h"
#include "sk/ui/game/GmPetCommander.h"
#include "sk/ui/game/party/PtMinions.h"
#include "sk/ui/game/GmQuest.h"
#include "sk/ui/game/GmSelectMission.h"
#include "sk/ui/game/GmSkillDialogs.h"
#include "sk/ui/game/GmTrade.h"
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/ObGame.h"
#include "sk/ui/game/GmAnnouncement.h"
#include "sk/ui/game/GmFriends.h"
#include "sk/ui/game/GmHairStyle.h"
#include "sk/ui/game/GmMercRoster.h"
#include "sk/ui/game/pvpitem/PvpItemCreate.h"
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/map/GmMapWindow.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/game/party/PtSearch.h"
#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/game/templates/TemplatesManage.h"
#include "sk/ui/game/vote/GmVote.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/game/feat/FeatBoard.h"
#include "base/os/Err.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/dialog/DlgKey.h"
#include "sk/ui/game/score/ScoreChart.h"

namespace {

// Keeps one table row per floating dialog and derives everything else from the row's index: the
// dialog's child code in the view is GM_DIALOG_CODE_FIRST plus that index. No list of open dialogs
// is held; a dialog is open exactly when the view has a child with its code. GmViewDialogOpen is
// the centre: toggling, recreating, reopening at start and close notices all go through it, and it
// writes the shown state to the window preference before it touches the frame. Placement travels
// separately, read by GmViewDialogPlace on creation and written by GmViewDialogSavePlacement after
// a move.
constexpr uint32_t  NT = GM_DIALOG_NO_TITLE, NA = GM_DIALOG_NO_ACTION, NM = GM_DIALOG_NO_MENU,
                   NP = GM_DIALOG_NO_PREF;

// A row's position is its dialog number, so rows must stay in the order of the DLG_* values. A row
// that remembers its shown state also needs a real window preference, because the code that writes
// that state does not test for NP.
const FloatingDialogDef s_floatingDialogs[] = {
    {GmAgentCommanderProc, L"AgentCommander0", 0x63, 0x20, 1, NT, 220, NM, 51},
    {GmAgentCommanderProc, L"AgentCommander1", 0x63, 0x20, 1, NT, 221, NM, 52},
    {GmAgentCommanderProc, L"AgentCommander2", 0x63, 0x20, 1, NT, 222, NM, 53},
    {GmAgentCommanderProc, L"AgentCommander3", 0x63, 0x20, 1, NT, 294, NM, 94},
    {GmAgentCommanderProc, L"AgentCommander4", 0x63, 0x20, 1, NT, 295, NM, 95},
    {GmAgentCommanderProc, L"AgentCommander5", 0x63, 0x20, 1, NT, 296, NM, 96},
    {GmAgentCommanderProc, L"AgentCommander6", 0x63, 0x20, 1, NT, 297, NM, 97},
    {GmAnnouncementProc, L"Announcement", 0x59, 0x20, 0, 823, NA, NM, NP},
    {GmAttribFrameProc, L"Attributes", 0x59, 0x20, 1, 706, 138, 1, 54},
    {AtnWindowProc, L"AutoTourn", 0x59, 0x20, 0, NT, NA, NM, 55},
    {GmDeckBuilderProc, L"DeckBuilder", 0x59, 0x20, 1, NT, 143, 2, 56},
    {GmDyeProc, L"Dye", 0x59, 0x20, 0, 56399, NA, NM, 57},
    {FeatBoardProc, L"FeatBoard", 0x59, 0x20, 0, NT, NA, NM, NP},
    {GmFriendsWindowProc, L"Friends", 0x59, 0x20, 1, 1343, 185, 4, 58},
    {GuildFrameProc, L"Guild", 0x59, 0x20, 1, 1344, 186, 5, 59},
    {GmHairStyleProc, L"HairStyle", 0x41, 0x20, 0, 84433, NA, NM, 60},
    {GmHelpGuideProc, L"HelpGuide", 0x59, 0x20, 1, 69097, 228, 6, 61},
    {InventoryProc, L"Inventory", 0x41, 0x20, 1, NT, 139, 7, 62},
    {InvAccountProc, L"InvAccount", 0x41, 0x20, 0, 795, NA, NM, 63},
    {InvAggregateProc, L"InvAggregate", 0x59, 0x20, 1, 843, 184, 0, 64},
    {InvAuxiliaryProc, L"InvAuxiliary", 0x41, 0x0, 0, 802, NA, NM, 65},
    {InvEquipSetProc, L"InvEquipSet", 0x41, 0x20, 0, 1161, NA, NM, NP},
    {InvUpgradeProc, L"InvUpgrade", 0x41, 0x30, 0, 39909, NA, NM, 91},
    {GmMapWindowProc, L"MapWindow", 0x59, 0x20, 1, NT, 182, 9, 66},
    {GmMercRosterProc, L"MercenaryRoster", 0x41, 0x20, 0, 93655, NA, NM, NP},
    {GmNpcInteractProc, L"NPCInteract", 0x1, 0x20, 0, NT, NA, NM, NP},
    {ObGameSelectProc, L"ObserveSelect", 0x59, 0x20, 1, 827, 194, 10, 68},
    {PtBattleGuideProc, L"PartyBattle", 0x59, 0x20, 0, NT, NA, NM, 71},
    {PtMinionsProc, L"PartyMinions", 0x59, 0x20, 3, 88052, 253, NM, 93},
    {PtSearchProc, L"PartySearch", 0x59, 0x20, 1, 52266, 191, 14, 73},
    {GmPetCommanderProc, L"PetCommanderPlayer", 0x63, 0x20, 0, NT, 223, NM, 74},
    {GmPetCommanderProc, L"PetCommanderHero0", 0x63, 0x20, 0, NT, 224, NM, 75},
    {GmPetCommanderProc, L"PetCommanderHero1", 0x63, 0x20, 0, NT, 225, NM, 76},
    {GmPetCommanderProc, L"PetCommanderHero2", 0x63, 0x20, 0, NT, 226, NM, 77},
    {GmPetCommanderProc, L"PetCommanderHero3", 0x63, 0x20, 0, NT, 254, NM, 98},
    {GmPetCommanderProc, L"PetCommanderHero4", 0x63, 0x20, 0, NT, 255, NM, 99},
    {GmPetCommanderProc, L"PetCommanderHero5", 0x63, 0x20, 0, NT, 256, NM, 100},
    {GmPetCommanderProc, L"PetCommanderHero6", 0x63, 0x20, 0, NT, 257, NM, 101},
    {PvpItemCreateProc, L"PvpItemCreate", 0x59, 0x20, 0, 50515, 218, NM, 78},
    {QuestLogProc, L"Quest", 0x59, 0x20, 1, 1116, 142, 15, 79},
    {SalvageProc, L"Salvage", 0x41, 0x30, 0, 38526, NA, NM, 80},
    {ScoreChartProc, L"ScoreChart", 0x59, 0x20, 1, 1151, 189, 16, 81},
    {GmSelectMissionProc, L"SelectMission", 0x59, 0x20, 0, 836, NA, NM, 83},
    {GmSkillCaptureProc, L"DlgSkillCapture", 0x59, 0x20, 0, 860, NA, NM, NP},
    {GmSkillPlaceProc, L"DlgSkillPlace", 0x1, 0x20, 0, NT, NA, NM, NP},
    {GmSkillTomeProc, L"SkillTome", 0x59, 0x20, 0, NT, NA, NM, 84},
    {TemplatesCodeProc, L"TempltCodeEquip", 0x41, 0x20, 0, 50525, 209, NM, NP},
    {TemplatesCodeProc, L"TempltCodeSkill", 0x41, 0x20, 0, 50526, 210, NM, NP},
    {TemplatesLoadProc, L"TempltLoadEquip", 0x59, 0x20, 0, 50525, 209, NM, 85},
    {TemplatesLoadProc, L"TempltLoadSkill", 0x59, 0x20, 0, 50526, 210, NM, 85},
    {TemplatesManageProc, L"TempltManage", 0x59, 0x20, 0, 54203, 211, NM, 87},
    {TemplatesSaveProc, L"TempltSaveEquip", 0x59, 0x20, 0, 50530, 212, NM, 88},
    {TemplatesSaveProc, L"TempltSaveSkill", 0x59, 0x20, 0, 50531, 213, NM, 89},
    {GmTradeDlgProc, L"DlgTrade", 0x41, 0x20, 0, NT, NA, NM, 90},
    {VnFrameProc, L"Vendor", 0x59, 0x20, 0, NT, NA, NM, NP},
    {VnFrameProc, L"NPCInteract", 0x41, 0x20, 0, NT, NA, NM, NP},
    {GmVoteProc, L"Vote", 0x0, 0x30, 0, NT, NA, NM, NP},
};
// This checks the number of rows and not their order; a new row must also stand at the index of
// its DLG_* value.
static_assert(sizeof(s_floatingDialogs) / sizeof(s_floatingDialogs[0]) == GM_DIALOGS, "one row per dialog");
// With 57 rows the first code can be at most 77, since 77 + 57 = 134. Codes from 134 up have no
// hide reasons, which Create relies on.
static_assert(GM_DIALOG_CODE_FIRST + GM_DIALOGS <= GM_VIEW_DIRECTLY_MAPPED_TERM, "dialogs are directly mapped");

// Row numbers of the seven Templt* rows, from TempltCodeEquip at 46 to TempltSaveSkill at 52.
// Inserting or removing a row above them shifts these numbers, and no assertion notices.
const uint32_t s_templateToDialogMap[GM_TEMPLATE_DIALOGS] = {46, 47, 48, 49, 50, 51, 52};

// The actions that only toggle their row's dialog.
const uint32_t s_toggleActions[] = {138, 139, 142, 143, 182, 184, 185, 186, 189, 228, 253};

// Bits of a row's dialogStyle that tell GmViewDialogPlace to keep the saved width or height. A
// style of 0x59 holds both bits, 0x41 holds neither.
constexpr uint32_t STYLE_KEEP_WIDTH  = 0x08;
constexpr uint32_t STYLE_KEEP_HEIGHT = 0x10;
constexpr uint32_t CHILD_VENDOR      = GM_DIALOG_CODE_FIRST + DLG_VENDOR;
constexpr uint32_t CHILD_PARTY       = GM_VIEW_PARTY_MAIN;

bool Remembered(const FloatingDialogDef& def) {
    return (def.flags & GM_DIALOG_REMEMBER_SHOWN) != 0;
}

// The title from the row and the name of the first key bound to its action.
void SetTitles(uint32_t frame, const FloatingDialogDef& def) {
    // The NO_* markers lie above all real values, so a plain less-than tells a real title from a
    // missing one.
    if (def.title < GM_DIALOG_NO_TITLE)
        FrameSetTitle(frame, TextEncodeId(def.title));
    if (def.action == GM_DIALOG_NO_ACTION)
        return;
    uint32_t index = 0, osKey = 0;
    if (FrameEnumKeys(def.action, &index, &osKey) && osKey < CONST_KEY_CODES)
        FrameSetHotkey(frame, DlgKeyGetName(osKey));
}

// Static storage starts out null, and a null entry means the row's own procedure is used.
FrameProc s_testProcs[GM_DIALOGS];

// Builds the frame for a row and returns it, or 0 when creation fails. It does not look for an
// existing child with the same code; GmViewDialogOpen has removed it by then.
uint32_t Create(uint32_t view, uint32_t dialog, const void* createParam) {
    const FloatingDialogDef& def = s_floatingDialogs[dialog];
    uint32_t                 code = GM_DIALOG_CODE_FIRST + dialog;
    ASSERT(code < GM_VIEW_DIRECTLY_MAPPED_TERM && "controlCode < CONTROL_DIRECTLY_MAPPED_TERM");
    FrameProc proc = s_testProcs[dialog] ? s_testProcs[dialog] : def.proc;
    uint32_t  frame = FrameCreate(view, def.createStyle, code, proc, createParam, def.name);
    if (!FrameIsValid(frame))
        return 0;
    // A hide reason may already hold when the dialog opens, for instance during a cinematic. The
    // frame is then created hidden but still counts as open.
    if (GmViewGetHideMask(code))
        FrameShow(frame, 0);
    FrameSubclass(frame, UiCtlDlgProc, def.dialogStyle);
    SetTitles(frame, def);
    // The form is applied before the saved placement, so that the placement has the last word on
    // where the dialog stands.
    FrameApplyForm(view, L"GmView-Dialog");
    if (def.windowPref < GM_DIALOG_NO_PREF)
        GmViewDialogPlace(frame, def.dialogStyle & STYLE_KEEP_WIDTH, def.dialogStyle & STYLE_KEEP_HEIGHT,
                          def.windowPref);
    return frame;
}

}  // namespace

void GmViewDialogSetProcForTest(uint32_t dialog, FrameProc proc) {
    if (dialog < GM_DIALOGS)
        s_testProcs[dialog] = proc;
}

const FloatingDialogDef& GmViewDialogGetDef(uint32_t dialog) {
    ASSERT(dialog < GM_DIALOGS && "dialog < arrsize(s_floatingDialogs)");
    // Where ASSERT does not stop the program, a bad number yields row 0 instead of reading past
    // the table.
    return s_floatingDialogs[dialog < GM_DIALOGS ? dialog : 0];
}

// Returns 0 for a number out of range, so callers can use the result directly as an "is open"
// test.
uint32_t DialogGetFrame(uint32_t view, uint32_t dialog) {
    return dialog < GM_DIALOGS ? FrameGetChild(view, GM_DIALOG_CODE_FIRST + dialog) : 0;
}

// Returns the open frame, or 0 after closing or when creation fails. Closing a dialog that is not
// open is harmless but still records it as not shown.
uint32_t GmViewDialogOpen(uint32_t view, uint32_t dialog, bool show, const void* createParam) {
    ASSERT(dialog < GM_DIALOGS && "dialog < arrsize(s_floatingDialogs)");
    if (dialog >= GM_DIALOGS)
        return 0;
    const FloatingDialogDef& def = s_floatingDialogs[dialog];
    // Saved before the frame is touched, so the preference follows the request even when the
    // dialog is already in that state.
    if (Remembered(def))
        PrefSetWindowVisible(def.windowPref, show ? 1u : 0u);
    uint32_t frame = DialogGetFrame(view, dialog);
    if (!show) {
        if (frame)
            FrameDestroy(frame);
        return 0;
    }
    // Without a parameter an open dialog is only brought forward and keeps its state. With one it
    // is destroyed and built again below, because the parameter is handed over at creation.
    if (frame && !createParam) {
        FrameActivate(frame);
        return frame;
    }
    if (frame)
        FrameDestroy(frame);
    return Create(view, dialog, createParam);
}

// Goes by whether the frame exists, not by whether it can be seen: toggling a dialog that is
// hidden for some reason closes it.
uint32_t GmViewDialogToggle(uint32_t view, uint32_t dialog, const void* createParam) {
    return GmViewDialogOpen(view, dialog, !DialogGetFrame(view, dialog), createParam);
}

// Destroying the frame first makes GmViewDialogOpen build a new one even when createParam is null,
// where it would otherwise just activate the old one.
uint32_t GmViewDialogRecreate(uint32_t view, uint32_t dialog, const void* createParam) {
    if (uint32_t frame = DialogGetFrame(view, dialog))
        FrameDestroy(frame);
    return GmViewDialogOpen(view, dialog, true, createParam);
}

// Position and size come from the preference together; a dimension that is not to be kept is then
// set to 0. This must follow FrameSetPosition, which would bring the saved size back.
void GmViewDialogPlace(uint32_t frame, bool keepWidth, bool keepHeight, uint32_t windowPref) {
    PrefWindow window = {};
    PrefGetWindow(windowPref, &window);
    PrefPlacement placement = {};
    PrefWindowToPlacement(&window, &placement);
    FramePosition position = {placement.flags, placement.p1, placement.p2, placement.p3, placement.p4};
    FrameSetPosition(frame, &position);
    if (!keepWidth)
        FrameSetWidth(frame, 0.0f);
    if (!keepHeight)
        FrameSetHeight(frame, 0.0f);
}

// The counterpart of GmViewDialogPlace: the frame's anchors and four coordinates are packed as a
// placement, turned into a window record and stored.
void GmViewDialogSavePlacement(uint32_t frame, uint32_t windowPref) {
    FramePosition position = {};
    FrameGetPosition(frame, &position);
    PrefPlacement placement = {position.anchorFlags, position.x0, position.y0, position.x1, position.y1};
    PrefWindow    window = {};
    PrefGetWindowWithDefaults(windowPref, placement, &window);
    PrefSetWindow(windowPref, window);
}

// Destroys the frames directly, so the shown state has to be cleared here for a row that remembers
// it, as GmViewDialogOpen would do.
void GmViewCloseNpcDialogs(uint32_t view) {
    for (uint32_t dialog : {(uint32_t)DLG_NPC_INTERACT, (uint32_t)DLG_VENDOR_SMALL}) {
        const FloatingDialogDef& def = s_floatingDialogs[dialog];
        if (Remembered(def))
            PrefSetWindowVisible(def.windowPref, 0);
        if (uint32_t frame = DialogGetFrame(view, dialog))
            FrameDestroy(frame);
    }
}

void GmViewCloseAllDialogs(uint32_t view) {
    for (uint32_t dialog = 0; dialog < GM_DIALOGS; ++dialog) {
        // An open trade is left alone; the other dialogs are closed.
        if (dialog == DLG_TRADE)
            continue;
        if (uint32_t frame = DialogGetFrame(view, dialog))
            FrameClose(frame);
    }
    // The chat is not a row of the table, so it is found by its own child code and told by
    // message.
    if (uint32_t chat = FrameGetChild(view, GM_VIEW_CHAT))
        FrameSendMsg(chat, GMCHAT_MSG_CLOSE, nullptr, nullptr);
}

// Goes through the remembered dialogs and opens those whose saved shown bit is set. A row without
// a menu item needs GM_DIALOG_REOPEN_NO_MENU to take part.
void GmViewDialogReopenRemembered(uint32_t view) {
    for (uint32_t dialog = 0; dialog < GM_DIALOGS; ++dialog) {
        const FloatingDialogDef& def = s_floatingDialogs[dialog];
        if (!Remembered(def))
            continue;
        bool noMenu = def.menuItem == GM_DIALOG_NO_MENU;
        if (noMenu && !(def.flags & GM_DIALOG_REOPEN_NO_MENU))
            continue;
        if (!(PrefGetWindowVisible(def.windowPref) & 1))
            continue;
        // When the menu item is unavailable the dialog is skipped without a call to
        // GmViewDialogOpen, so its saved state stays set and a later call can still reopen it.
        if (noMenu || GmStartMenuIsItemAvailable(def.menuItem))
            GmViewDialogOpen(view, dialog, true, nullptr);
    }
}

// Sets title and key name again on the dialogs that are open; closed ones get theirs from Create.
void GmViewDialogRefreshTitles(uint32_t view) {
    for (uint32_t dialog = 0; dialog < GM_DIALOGS; ++dialog)
        if (uint32_t frame = DialogGetFrame(view, dialog))
            SetTitles(frame, s_floatingDialogs[dialog]);
}

void GmViewDialogMoved(uint32_t view, uint32_t frame) {
    // Only direct children of the view qualify: child codes are numbered per parent, so a nested
    // frame could carry the same code as a dialog.
    if (!frame || !FrameIsValid(frame) || FrameGetParent(frame) != view)
        return;
    uint32_t code = FrameGetChildCode(frame);
    // The vendor's row has no window preference and the party window has no row, so both are
    // matched before the general case and use preferences of their own.
    if (code == CHILD_VENDOR)
        GmViewDialogSavePlacement(frame, GM_DIALOG_PREF_VENDOR);
    else if (code == CHILD_PARTY)
        GmViewDialogSavePlacement(frame, GM_DIALOG_PREF_PARTY);
    else if (code >= GM_DIALOG_CODE_FIRST && code < GM_DIALOG_CODE_FIRST + GM_DIALOGS) {
        // The code is turned back into a row index: the Inventory dialog gives index 17 and so
        // preference 62. Rows with NP are not saved.
        uint32_t pref = s_floatingDialogs[code - GM_DIALOG_CODE_FIRST].windowPref;
        if (pref < GM_DIALOG_NO_PREF)
            GmViewDialogSavePlacement(frame, pref);
    }
}

void GmViewDialogOnNotify(uint32_t view, const FrameNotifyMsg* notify) {
    uint32_t code = notify->childCode;
    // A dialog closed from its own frame takes the same path as one closed by the view, so a
    // remembered shown state is cleared too.
    if (notify->notifyId == FRAME_NOTIFY_CLOSE && code >= GM_DIALOG_CODE_FIRST &&
        code < GM_DIALOG_CODE_FIRST + GM_DIALOGS)
        GmViewDialogOpen(view, code - GM_DIALOG_CODE_FIRST, false, nullptr);
}

uint32_t GmViewTemplateDialog(uint32_t templateDialog) {
    ASSERT(templateDialog < GM_TEMPLATE_DIALOGS && "templatesDialog < arrsize(templateToDialogMap)");
    return s_templateToDialogMap[templateDialog < GM_TEMPLATE_DIALOGS ? templateDialog : 0];
}

// Returns true when the action was handled. Some rows name an action that is not in the list, such
// as 191 for PartySearch; those yield false and are left to the caller.
bool GmViewDialogToggleForAction(uint32_t view, uint32_t action) {
    bool listed = false;
    for (uint32_t a : s_toggleActions)
        listed = listed || a == action;
    if (!listed)
        return false;
    for (uint32_t dialog = 0; dialog < GM_DIALOGS; ++dialog) {
        // The first matching row wins. That suits the listed actions, each of which belongs to one
        // row, but not 209 or 210, which two rows share.
        if (s_floatingDialogs[dialog].action == action) {
            GmViewDialogToggle(view, dialog, nullptr);
            return true;
        }
    }
    return false;
}
