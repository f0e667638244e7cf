// The gadget client: rows and names of the map's gadgets from the server's
// gadget messages, and the views they drive.
#include "sk/gadget/GadgetCli.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps a table of the map's gadgets up to date from server records and passes changes on to a set
// of view callbacks. GadgetCliDispatch sorts the records by code: 266 fills a row, 267 or the
// agent's own removal notice frees it, and other gadget records change a name or drive the view
// through s_views. Object dialogue text is gathered in s_dialog by 270 records and sent to the
// interface by the 271 that follows. Until the game sets its procedures, this table of empty
// callbacks and a null broadcast swallow the calls.
const GadgetCliViewProcs s_noViews = {
    [](uint32_t, uint32_t) {}, [](uint32_t) {}, [](uint32_t, uint32_t) {}, [](uint32_t, uint32_t) {},
    [](uint32_t) {},           [](uint32_t, uint32_t) {}, [](uint32_t, bool) {},
};
const GadgetCliViewProcs* s_views = &s_noViews;

// A row's position in s_rows is the gadget index handed to the views, so a removed gadget's row is
// blanked and stays in place instead of being erased.
struct Row {
    uint32_t        agentId = 0;  // 0: free
    GadgetCliRecord record = {};
    std::wstring    name;         // coded
};
std::vector<Row> s_rows;

constexpr uint32_t GADGET_DEFS[] = { 2, 3 };
constexpr uint32_t NAME_CHARS = 32;
constexpr uint32_t DIALOG_TEXT_CHARS = 122;

void (*s_broadcast)(uint32_t msgId, void* param);
// The object dialogue's text collected from its pieces (270).
std::wstring s_dialog;

void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

// The limit is tested before appending: 16,300 characters held plus a piece of 100 would make
// 16,400, past 16,384, so the held text and the piece are both dropped.
void DialogPiece(const void* r) {
    std::wstring piece = GcRecordText(r, 0, DIALOG_TEXT_CHARS);
    if (s_dialog.size() + piece.size() > GADGET_CLI_DIALOG_CHARS) {
        LogMsg(2, "Gadget client: an object dialogue past %u characters dropped", GADGET_CLI_DIALOG_CHARS);
        s_dialog.clear();
        return;
    }
    s_dialog += piece;
}

// {0: an object, agent, coded text or null}, as the character client's.
void DialogEnd(uint32_t agentId) {
    // Swapping the text out empties s_dialog before the broadcast, while the local string keeps
    // the message's pointer valid for the length of the call.
    std::wstring text;
    text.swap(s_dialog);
    if (!text.empty() && !TextValidateCoded(text.c_str())) {
        LogMsg(2, "Gadget client: agent %u: the object dialogue is no valid coded text", agentId);
        text.clear();
    }
    struct {
        uint32_t       kind, agent;
        const wchar_t* text;
    } msg = {0, agentId, text.empty() ? nullptr : text.c_str()};
    Broadcast(UI_MSG_NPC_DIALOG, &msg);
}

// Record offsets count 32-bit words after the code. The text's 122 characters take 61 words, so
// with the kind at 0 and the text at 1 to 61, the value is at 62 and extra at 63.
void DialogButton(const void* r) {
    std::wstring text = GcRecordText(r, 1, DIALOG_TEXT_CHARS);
    if (text.empty() || !TextValidateCoded(text.c_str())) {
        LogMsg(2, "Gadget client: an object dialogue's answer %u without a valid coded text dropped",
               GcRecordWord(r, 2 + DIALOG_TEXT_CHARS / 2));
        return;
    }
    struct {
        uint32_t       kind;
        const wchar_t* text;
        uint32_t       value, extra;
    } msg = {GcRecordWord(r, 0), text.c_str(), GcRecordWord(r, 1 + DIALOG_TEXT_CHARS / 2),
             GcRecordWord(r, 2 + DIALOG_TEXT_CHARS / 2)};
    Broadcast(UI_MSG_NPC_DIALOG_BUTTON, &msg);
}

// Id 0 marks free rows, so it must be turned away here or it would match the first of them.
Row* Find(uint32_t agentId) {
    if (!agentId)
        return nullptr;
    for (Row& row : s_rows) {
        if (row.agentId == agentId)
            return &row;
    }
    return nullptr;
}

// A plain name from the server as a coded literal (string 8 with the name
// as its literal parameter). A name with a control character is refused
// (false, logged): the gadget keeps the name it had.
bool CodedLiteral(uint32_t agentId, const std::wstring& plain, std::wstring* coded) {
    // Checked before *coded is touched, which is what lets a refused name leave the old one
    // standing.
    if (!GcRecordTextHasNoControls(plain.c_str())) {
        LogMsg(2, "Gadget client: agent %u: a name with a control character dropped", agentId);
        return false;
    }
    coded->clear();
    if (plain.empty())
        return true;
    *coded = { (wchar_t)0x108, (wchar_t)0x107 };
    *coded += plain;
    *coded += (wchar_t)1;
    return true;
}

Row* Known(uint32_t agentId, const char* what) {
    Row* row = Find(agentId);
    if (!row)
        LogMsg(2, "Gadget client: %s for agent %u, which is no gadget", what, agentId);
    return row;
}

void Created(const void* r) {
    uint32_t agentId = GcRecordWord(r, 0);
    if (!agentId || agentId >= AGENT_ID_LIMIT) {
        LogMsg(2, "Gadget client: gadget agent %u refused", agentId);
        return;
    }
    if (Find(agentId)) {
        LogMsg(2, "Gadget client: gadget %u is already known", agentId);
        return;
    }
    // Freed rows are reused first: with agents 5, 0, 9 in the table the new gadget gets index 1.
    // The table grows only when no row is free.
    uint32_t index = 0;
    while (index < s_rows.size() && s_rows[index].agentId)
        ++index;
    if (index >= GADGET_CLI_MAX_GADGETS) {
        LogMsg(2, "Gadget client: more than %u gadgets; %u dropped", GADGET_CLI_MAX_GADGETS, agentId);
        return;
    }
    if (index == s_rows.size())
        s_rows.emplace_back();
    // Taken after emplace_back, which may move the rows.
    Row& row = s_rows[index];
    row.agentId = agentId;
    row.record = GadgetCliRecord{ GcRecordWord(r, 1), GcRecordWord(r, 2), (uint8_t)GcRecordWord(r, 3), {} };
    CodedLiteral(agentId, GcRecordText(r, 4, NAME_CHARS), &row.name);
    // Called last, so the view can already read the record and name back.
    s_views->create(agentId, index);
}

// Both 267 and the agent's removal notice lead here. Whichever comes second finds no row and
// returns, so destroy is not called twice for one gadget.
void Removed(uint32_t agentId) {
    Row* row = Find(agentId);
    if (!row)
        return;
    *row = Row{};
    s_views->destroy(agentId);
}

// Gadget agents leaving the map.
void OnNotify(const AgentNotify* notify) {
    if (notify->kind == AGENT_NOTIFY_REMOVED)
        Removed(notify->agentId);
}

void Factory(uint32_t, uint32_t, const void*, AgentNotifyProc* notify, void** defData, float visibilityRadius[3],
             uint32_t[2]) {
    *notify = OnNotify;
    *defData = nullptr;
    visibilityRadius[0] = 0.0f;
}

}  // namespace

// The pointer goes into s_rows and is good until the table grows or is reset.
const GadgetCliRecord* GadgetCliGetGadget(uint32_t gadgetIndex) {
    return gadgetIndex < s_rows.size() && s_rows[gadgetIndex].agentId ? &s_rows[gadgetIndex].record : nullptr;
}

CodedString GadgetCliAgentGetName(uint32_t agentId) {
    Row* row = Find(agentId);
    return row && !row->name.empty() ? row->name.c_str() : nullptr;
}

// The maximum can stand for no gadget because Created keeps indices below it.
uint32_t GadgetCliAgentGetIndex(uint32_t agentId) {
    Row* row = Find(agentId);
    return row ? (uint32_t)(row - s_rows.data()) : GADGET_CLI_MAX_GADGETS;
}

uint32_t GadgetCliGetCount() {
    uint32_t n = 0;
    for (const Row& row : s_rows)
        n += row.agentId != 0;
    return n;
}

// The table is kept by pointer, so it must outlive its use here.
void GadgetCliSetViewProcs(const GadgetCliViewProcs* procs) {
    s_views = procs ? procs : &s_noViews;
}

void GadgetCliRegisterDefs() {
    for (uint32_t def : GADGET_DEFS)
        AgentRegisterDef(def, Factory);
}

void GadgetCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }

// Swapping with empty containers frees their memory as well. The views' destroy is not called, and
// the procedures that were set stay.
void GadgetCliReset() {
    std::vector<Row>().swap(s_rows);
    std::wstring().swap(s_dialog);
}

uint32_t GadgetCliDispatch(const void* record, void* param) {
    Row* row = nullptr;
    switch (GcRecordCode(record)) {
    case 266:
        Created(record);
        break;
    case 267:
        if (Known(GcRecordWord(record, 0), "removal"))
            Removed(GcRecordWord(record, 0));
        break;
    case 268:
        if ((row = Known(GcRecordWord(record, 0), "coded name"))) {
            // An empty coded name is accepted and clears the name; an invalid one leaves the old
            // name in place.
            std::wstring name = GcRecordText(record, 1, GADGET_CLI_NAME_CHARS);
            if (name.empty() || TextValidateCoded(name.c_str()))
                row->name = name;
            else
                LogMsg(2, "Gadget client: agent %u: bad coded name", row->agentId);
        }
        break;
    case 269:
        DialogButton(record);
        break;
    case 270:
        DialogPiece(record);
        break;
    case 271:
        DialogEnd(GcRecordWord(record, 0));
        break;
    case 272:
        if ((row = Known(GcRecordWord(record, 0), "launch")))
            s_views->launch(row->agentId);
        break;
    case 277:
        if ((row = Known(GcRecordWord(record, 0), "targeting")))
            s_views->setUntargetable(row->agentId, GcRecordWord(record, 1) != 0);
        break;
    case 278:
        if ((row = Known(GcRecordWord(record, 0), "name")))
            CodedLiteral(row->agentId, GcRecordText(record, 1, NAME_CHARS), &row->name);
        break;
    case 279:
        if ((row = Known(GcRecordWord(record, 0), "colour")))
            s_views->setColor(row->agentId, GcRecordWord(record, 1));
        break;
    case 280:
        if ((row = Known(GcRecordWord(record, 0), "action"))) {
            uint32_t flags = GcRecordWord(record, 1);
            if (flags & 1)
                s_views->playAction(row->agentId, flags);
            else
                s_views->endAction(row->agentId, flags);
        }
        break;
    default:
        break;
    }
    (void)param;
    return 1;
}
