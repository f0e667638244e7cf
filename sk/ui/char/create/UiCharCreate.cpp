// The CharCreate frame (see UiCharCreate.h): its fifteen children shown by
// state, the state machine, the submit with the new slot order, and the end
// of creation (the server's answer, then the login server's play answer).
#include "sk/ui/char/create/UiCharCreate.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/msg/UiMsgPregame.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/char/create/CrPages.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Drives a character creation screen as one controller whose children are shown or hidden from a
// table of state bits. Child notifications move the state held in the shared context, and the
// state change message then brings the children, title and form into line. Submitting disables the
// children, stores the slot order and sends the request; the answer comes back later as a
// succeeded or failed message. Success starts a second wait, for the play answer, which decides
// what the parent is told. The context pointer gates the handlers: while it is null,
// notifications, updates and messages do nothing.
enum : uint32_t {
    CHILD_APPEARANCE   = 0,
    CHILD_BODY_SCALE   = 1,
    CHILD_CAMERA_HELP  = 2,
    CHILD_CHAPTER      = 3,
    CHILD_DOLL         = 4,
    CHILD_ITEM_COLOR   = 5,
    CHILD_NAME         = 6,
    CHILD_PROFESSION   = 7,
    CHILD_SEX          = 8,
    CHILD_STATE        = 9,
    CHILD_CANCEL       = 10,
    CHILD_CREATE       = 11,
    CHILD_NEXT         = 12,
    CHILD_PREV         = 13,
    CHILD_TITLE        = 14,
    CHILD_ROWS         = 15,
    CHILD_NET_WAIT     = 16,
    CHILD_CREATE_ERROR = 17,
    CHILD_PLAY_ERROR   = 18,
};

// FLAG_CANCELLED stays set once the cancel button was clicked. FLAG_PLAYING spans only the time
// from OnCreated's play request to its answer in HandlePosted. Both are reported through the query
// messages in OnUiMsg.
enum : uint32_t {
    FLAG_CANCELLED = 0x1,
    FLAG_PLAYING   = 0x2,
};

constexpr int32_t LAYER_DEFAULT = 0x7FFFFFFF;  // keep the frame's own layer

// One child of the frame. The proc decides how MakeChild builds it: with a proc it receives the
// context and ignores styles and text, without one it is a button or the title and receives the
// encoded text.
struct ChildRow {
    const wchar_t* name;
    FrameProc      proc;    // null: a button or the title
    uint32_t       states;  // bit n: shown in state n
    int32_t        layer;
    bool           keyFocus;
    uint32_t       styles;  // buttons and the title
    uint32_t       text;
};

// The index is the child code, so the rows must stay in the order of the CHILD_ values. For the
// state bits, 0x38 means states 3, 4 and 5. StateNext has 0x1F (0 to 4) and gives way to
// StateCreate in state 5; StatePrev has 0x3E (1 to 5) and gives way to StateCancel in state 0.
const ChildRow s_rows[CHILD_ROWS] = {
    {L"Appearance", CrAppearanceGroupProc, 1u << 3, LAYER_DEFAULT, false, 0, 0},
    {L"BodyScale", CrBodyScaleProc, 1u << 4, LAYER_DEFAULT, false, 0, 0},
    {L"CameraHelp", CrCameraHelpProc, 1u << 5, LAYER_DEFAULT, false, 0, 0},
    {L"Chapter", CrChapterPageProc, 1u << 0, LAYER_DEFAULT, false, 0, 0},
    {L"Doll", CrDollProc, 0x38, LAYER_DEFAULT, false, 0, 0},
    {L"ItemColor", CrItemColorPageProc, 1u << 4, LAYER_DEFAULT, false, 0, 0},
    {L"Name", CrNamePageProc, 1u << 5, LAYER_DEFAULT, true, 0, 0},
    {L"Profession", CrProfessionPageProc, 1u << 1, LAYER_DEFAULT, false, 0, 0},
    {L"Sex", CrSexPageProc, 1u << 2, LAYER_DEFAULT, true, 0, 0},
    {L"State", CrStateStripProc, 0x3F, LAYER_DEFAULT, false, 0, 0},
    {L"StateCancel", nullptr, 1u << 0, 2, false, 0x2000 | 0x20000, 27},
    {L"StateCreate", nullptr, 1u << 5, 2, false, 0x4000 | 0x20000, 447},
    {L"StateNext", nullptr, 0x1F, 2, false, 0x4000 | 0x20000, 28},
    {L"StatePrev", nullptr, 0x3E, 2, false, 0x2000 | 0x20000, 27},
    {L"StateTitle", nullptr, 0x3F, 1, false, 0x24000, 348},
};

// Indexed by state. These replace the text the title row starts with: UpdateState sets the entry
// of the current state on each pass.
const uint32_t       s_titleText[CREATE_STATES] = {362, 364, 366, 360, 361, 365};
const uint32_t       s_labelText[CREATE_STATES] = {348, 349, 351, 346, 347, 350};
const wchar_t* const s_stateForm[CREATE_STATES] = {
    L"CharCreate-StateChapterSelection", L"CharCreate-StateProfession", L"CharCreate-StateSex",
    L"CharCreate-StateAppearance",       L"CharCreate-StateBody",       L"CharCreate-StateName",
};

// Messages the frame listens to for its whole life. FRAME_MSG_POSTED is left out because it is
// registered only while a play answer is awaited.
const uint32_t s_registered[] = {
    UI_MSG_AGENT_PROFESSIONS_CHANGED,
    UI_MSG_CHAR_CREATE_SUCCEEDED,
    UI_MSG_CHAR_CREATE_FAILED,
    UI_MSG_ITEM_ADDED,
    UI_MSG_ITEM_REMOVED,
    UI_MSG_ITEM_RELOADED,
    UI_MSG_ITEM_REFRESHED,
    UI_MSG_QUERY_CHAR_CREATE_ACTIVE,
    UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME,
    CREATE_MSG_CAN_CREATE_CHANGED,
    CREATE_MSG_STATE_CHANGED,
    FRAME_MSG_UPDATE,
};

// The controller's whole state. A null context means that creation of it failed or that Stop has
// run. The created record is filled by OnCreated and kept here because the parent gets a pointer
// to it only when the play answer arrives.
struct CharCreate {
    CCrContext*         context;
    uint32_t            frameId;
    uint32_t            flags;
    UiCharCreatedRecord created;
};

// Number of live screens; Start and Stop assert that it never goes above one.
uint32_t s_count = 0;

// A child that is already being destroyed counts as absent, so callers neither message it nor
// mistake it for a usable one; UpdateState makes a new one instead.
uint32_t LiveChild(uint32_t frame, uint32_t code) {
    uint32_t child = FrameGetChild(frame, code);
    return child && !FrameIsDestroying(child) ? child : 0;
}

// Builds the child of a table row, so code must be below CHILD_ROWS. Returns 0 when the frame
// could not be made, which UpdateState answers by skipping that row.
uint32_t MakeChild(CharCreate* cc, uint32_t code) {
    const ChildRow& row = s_rows[code];
    uint32_t        child;
    if (row.proc) {
        child = FrameCreate(cc->frameId, 0, code, row.proc, cc->context, row.name);
    } else {
        uint32_t styles = row.styles;
        // The create button first exists in state 5, so changes announced before that found no
        // button to update. Its starting style therefore has to be taken from the context here.
        if (code == CHILD_CREATE && !CrContextCanCreate(cc->context))
            styles |= 2;
        FrameProc proc = code == CHILD_TITLE ? UiCtlTitleTextProc : UiCtlBtnProc;
        child          = FrameCreate(cc->frameId, styles, code, proc, TextEncodeId(row.text), row.name);
    }
    if (!FrameIsValid(child))
        return 0;
    if (row.keyFocus)
        FrameSubclass(child, CtlDefDlgProc, 0);
    if (row.layer != LAYER_DEFAULT)
        FrameSetLayer(child, row.layer);
    return child;
}

// Makes children on first need and afterwards only shows or hides them, so a page keeps its frame
// when the user steps back. Calling it again for the same state creates nothing twice.
void UpdateState(CharCreate* cc) {
    const uint32_t state = cc->context->state;
    if (state >= CREATE_STATES)
        ErrAssert("state < CREATE_STATES", __FILE__, __LINE__);
    for (uint32_t code = 0; code < CHILD_ROWS; ++code) {
        uint32_t child = LiveChild(cc->frameId, code);
        // Example: in state 4 the mask is 0x10, which matches BodyScale, Doll (0x38), ItemColor,
        // State, StateNext, StatePrev and StateTitle; the other existing children are hidden.
        if (s_rows[code].states & (1u << state)) {
            if (!child)
                child = MakeChild(cc, code);
            if (!child)
                continue;
            FrameShow(child, 1);
            if (s_rows[code].keyFocus)
                FrameSetKeyFocus(child);
        } else if (child) {
            FrameShow(child, 0);
        }
    }
    if (uint32_t title = LiveChild(cc->frameId, CHILD_TITLE))
        CtlTextSetCodedText(title, TextEncodeId(s_titleText[state]));
    // Applied after the loop, when the children of this state have been made and shown.
    FrameApplyForm(cc->frameId, s_stateForm[state]);
}

// Covers the table's children, hidden ones included. The wait dialog and the two error boxes have
// codes above CHILD_ROWS and are not touched.
void EnableChildren(CharCreate* cc, bool enable) {
    for (uint32_t code = 0; code < CHILD_ROWS; ++code) {
        if (uint32_t child = LiveChild(cc->frameId, code))
            FrameEnable(child, enable ? 1 : 0);
    }
    // The loop has just enabled the create button with the rest, so it is set again from the
    // context; otherwise it could be clicked without a valid choice.
    if (enable) {
        if (uint32_t create = LiveChild(cc->frameId, CHILD_CREATE))
            FrameEnable(create, CrContextCanCreate(cc->context) ? 1 : 0);
    }
}

// Asks the name page for its text. Without a live page the result is the empty string. The last
// element is overwritten with the terminator whatever the page wrote, so chars must be at least 1.
void GetName(CharCreate* cc, wchar_t* name, uint32_t chars) {
    name[0]       = 0;
    CrNameGet get = {chars, name};
    if (uint32_t page = LiveChild(cc->frameId, CHILD_NAME))
        FrameSendMsg(page, CRNAME_MSG_GET_NAME, &get, nullptr);
    name[chars - 1] = 0;
}

// The listed characters of the account sorted by name, and the slot order
// with the new character's slot inserted at its place among them.
void WriteSlotOrder(CharCreate* cc, const wchar_t* name) {
    std::vector<GcApiCharacter> listed;
    GcApiCharacter              c;
    // The index runs until getCharacter reports no more entries; only those with status 0 take
    // part in the order.
    for (uint32_t i = 0; CrNet().getCharacter(i, &c); ++i) {
        if (c.status == 0)
            listed.push_back(c);
    }
    // Holds pointers into the entries of listed, so listed must not grow or be reordered from here
    // on. That is also why the loop below takes each entry by reference: a copy would leave
    // dangling names.
    std::vector<const wchar_t*> names;
    for (GcApiCharacter& entry : listed) {
        entry.name[19] = 0;
        names.push_back(entry.name);
    }
    std::stable_sort(names.begin(), names.end(), [](const wchar_t* a, const wchar_t* b) { return StrCmp(a, b) < 0; });
    // Stays 0 if the pregame frame does not fill it in.
    uint32_t slot = 0;
    FrameSendMsg(cc->context->pregameFrame, UI_PREGAME_GET_CREATE_SLOT, nullptr, &slot);
    wchar_t order[PREF_STRING_CHARS];
    CrSlotOrderInsert(PrefGetString(PREF_STRING_SLOT_ORDER), names.data(), (uint32_t)names.size(), name, slot, order,
                      PREF_STRING_CHARS);
    PrefSetString(PREF_STRING_SLOT_ORDER, order);
}

// Reached from the create button and from the retry answer of the error box. The children are
// disabled first so that no second click can submit while the request is open; OnFailed enables
// them again.
void Submit(CharCreate* cc) {
    UiSoundPlayFile(CR_SOUND_CONFIRM, 0);
    uint32_t words[2] = {CrContextGetWord(cc->context), 0};
    EnableChildren(cc, false);
    wchar_t name[20];
    GetName(cc, name, 20);
    WriteSlotOrder(cc, name);
    CrNet().createCharacter(name, words);
}

void NextState(CharCreate* cc, int32_t step) {
    // Signed, so that stepping back from state 0 gives -1 and is rejected rather than wrapping to
    // a huge number. Stepping forward from the last state is rejected as well, without a sound.
    int32_t state = (int32_t)cc->context->state + step;
    if (state < 0 || state >= (int32_t)CREATE_STATES)
        return;
    UiSoundPlayFile(CR_SOUND_CLICK, 0);
    // Only the context changes here; the children follow when CREATE_MSG_STATE_CHANGED reaches
    // UpdateState.
    CrContextSetState(cc->context, (uint32_t)state);
}

void NotifyFromChild(CharCreate* cc, const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_CHAPTER:
    case CHILD_PROFESSION:
    case CHILD_SEX:
        if (n->notifyId == CRPAGE_NOTIFY_CHOSEN)
            NextState(cc, 1);
        break;
    case CHILD_NEXT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            NextState(cc, 1);
        break;
    case CHILD_PREV:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            NextState(cc, -1);
        break;
    case CHILD_CANCEL:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            UiSoundPlayFile(CR_SOUND_CLICK, 0);
            // Set before the parent is notified, so a query that arrives while the parent handles
            // the notification already sees it.
            cc->flags |= FLAG_CANCELLED;
            FrameNotifyParent(cc->frameId, UICHARCREATE_NOTIFY_CANCELLED, 0, 0);
        }
        break;
    case CHILD_CREATE:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED && CrContextCanCreate(cc->context))
            Submit(cc);
        break;
    case CHILD_CREATE_ERROR:
        if (n->notifyId == UIMSGBOX_NOTIFY_YES)
            Submit(cc);
        else if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
            EnableChildren(cc, true);
        break;
    case CHILD_PLAY_ERROR:
        if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED || n->notifyId == UIMSGBOX_NOTIFY_YES)
            FrameNotifyParent(cc->frameId, UICHARCREATE_NOTIFY_LEAVE, 0, 0);
        break;
    default:
        break;
    }
}

void OnCreated(CharCreate* cc, const MissionCharCreated* created) {
    if (!created)
        return;
    // The size comes with the message and is used as the copy length below, so it is checked
    // before anything is stored or sent. A refused character leaves the user on the screen with
    // the children enabled.
    if (created->summaryBytes > NET_CHARACTER_SUMMARY_MAX) {
        LogMsg(2, "Character creation: the created character's summary of %u bytes is refused (at most %u)",
               created->summaryBytes, NET_CHARACTER_SUMMARY_MAX);
        EnableChildren(cc, true);
        return;
    }
    PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, created->name);
    EnableChildren(cc, false);
    CrContextSetClosing(cc->context);
    FrameCreate(cc->frameId, 0, CHILD_NET_WAIT, DlgNetCancelProc, nullptr, nullptr);
    uint32_t play[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    // The message's data is copied because the play answer arrives later, in a separate message.
    UiCharCreatedRecord& r = cc->created;
    memset(&r, 0, sizeof(r));
    memcpy(r.guid, created->guid, sizeof(r.guid));
    memcpy(r.name, created->name, sizeof(r.name));
    r.name[19]     = 0;
    r.mission      = created->mission;
    r.summaryBytes = created->summaryBytes;
    if (created->summary)
        memcpy(r.summary, created->summary, r.summaryBytes);
    // Registered and flagged before the request goes out, so the answer cannot arrive while the
    // frame is not yet listening.
    FrameRegisterMsg(cc->frameId, FRAME_MSG_POSTED);
    cc->flags |= FLAG_PLAYING;
    CrNet().playCharacter(r.name);
}

// Returns the screen to editing and opens the error box with the refused name. A missing code is
// shown as 0. The box's answer comes back to NotifyFromChild as CHILD_CREATE_ERROR.
void OnFailed(CharCreate* cc, const uint32_t* code) {
    EnableChildren(cc, true);
    wchar_t name[20];
    GetName(cc, name, 20);
    UiCharCreateErrorBoxCreate(cc->frameId, CHILD_CREATE_ERROR, code ? *code : 0, name);
}

// Other posted events are ignored, as is a play answer nobody waits for. Clearing the flag and the
// registration first ensures that one request is answered once.
void HandlePosted(CharCreate* cc, const FramePostedMsg* posted) {
    if (!posted || posted->msgId != GCAPI_EVENT_PLAY_CHARACTER || !(cc->flags & FLAG_PLAYING))
        return;
    cc->flags &= ~FLAG_PLAYING;
    FrameUnregisterMsg(cc->frameId, FRAME_MSG_POSTED);
    if (uint32_t wait = FrameGetChild(cc->frameId, CHILD_NET_WAIT))
        FrameDestroy(wait);
    uint32_t result = 0;
    if (posted->bytes >= sizeof(result) && posted->data)
        memcpy(&result, posted->data, sizeof(result));
    // 0 hands the parent a pointer to the record, which this controller still owns. 1 leaves at
    // once without a box. Other codes open an error box, and closing that sends the same leave
    // notification.
    if (result == 0) {
        FrameNotifyParent(cc->frameId, UICHARCREATE_NOTIFY_CREATED, (uintptr_t)&cc->created, 0);
    } else if (result == 1) {
        FrameNotifyParent(cc->frameId, UICHARCREATE_NOTIFY_LEAVE, 0, 0);
    } else {
        UiErrorRecord record = {};
        record.code          = result;
        UiErrorBoxCreate(cc->frameId, CHILD_PLAY_ERROR, GCAPI_EVENT_PLAY_CHARACTER, record);
    }
}

void Start(CharCreate* cc, uint32_t frame, const UiCharCreateParam* param) {
    if (s_count++)
        ErrAssert("!s_count++", __FILE__, __LINE__);
    memset(cc, 0, sizeof(*cc));
    cc->frameId = frame;
    cc->context = CrContextCreate(param ? param->pregameFrame : 0);
    // Returning here leaves the frame without children or registered messages.
    if (!cc->context)
        return;
    CrContextSetPvp(cc->context, param && param->pvp);
    CrContextSetState(cc->context, 0);
    // The doll is made in state 0 although its row starts at state 3. UpdateState hides it
    // straight away, since 0x38 has no bit 0.
    MakeChild(cc, CHILD_DOLL);
    UpdateState(cc);
    // Registration comes last, which is why UpdateState is called directly above instead of
    // waiting for the state change message.
    for (uint32_t msg : s_registered)
        FrameRegisterMsg(frame, msg);
}

// Also runs after a Start that got no context, hence the null check. Clearing the pointer makes
// the handlers ignore anything that still arrives.
void Stop(CharCreate* cc) {
    if (--s_count)
        ErrAssert("!--s_count", __FILE__, __LINE__);
    CompositeReleaseCache();
    UiIconShutdown();
    if (cc->context)
        CrContextDestroy(cc->context);
    cc->context = nullptr;
}

// The game-wide and creation messages; true when handled.
bool OnUiMsg(CharCreate* cc, uint32_t msgId, void* param, void* result) {
    switch (msgId) {
    case UI_MSG_AGENT_PROFESSIONS_CHANGED: {
        const uint32_t* words = (const uint32_t*)param;
        // The agent id must be nonzero as well as equal, or a message with id 0 would match when
        // the player's agent is 0 too.
        if (words && words[0] && words[0] == CrNet().playerAgent())
            CrContextApplyProfession(cc->context, words[1]);
        return true;
    }
    case UI_MSG_CHAR_CREATE_SUCCEEDED:
        OnCreated(cc, (const MissionCharCreated*)param);
        return true;
    case UI_MSG_CHAR_CREATE_FAILED:
        OnFailed(cc, (const uint32_t*)param);
        return true;
    case UI_MSG_ITEM_ADDED:
        // The item id travels as the pointer value itself; param is not dereferenced for the item
        // messages.
        CrContextItemAdded(cc->context, (uint32_t)(uintptr_t)param);
        return true;
    case UI_MSG_ITEM_REMOVED:
        CrContextItemRemoved(cc->context, (uint32_t)(uintptr_t)param);
        return true;
    case UI_MSG_ITEM_RELOADED:
    case UI_MSG_ITEM_REFRESHED:
        // A changed item is handled as a removal followed by an addition, in that order, so the
        // context takes it up afresh.
        CrContextItemRemoved(cc->context, (uint32_t)(uintptr_t)param);
        CrContextItemAdded(cc->context, (uint32_t)(uintptr_t)param);
        return true;
    case UI_MSG_QUERY_CHAR_CREATE_ACTIVE:
        if (result)
            *(uint32_t*)result = cc->flags & FLAG_CANCELLED ? 1 : 0;
        return true;
    case UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME:
        if (result)
            *(uint32_t*)result = cc->flags & FLAG_PLAYING ? 1 : 0;
        return true;
    case CREATE_MSG_CAN_CREATE_CHANGED:
        if (uint32_t create = LiveChild(cc->frameId, CHILD_CREATE))
            FrameEnable(create, CrContextCanCreate(cc->context) ? 1 : 0);
        return true;
    case CREATE_MSG_STATE_CHANGED:
        UpdateState(cc);
        return true;
    default:
        return false;
    }
}

// The character creation screen's controller; its state is the record above.
class CUiCharCreate : public CUiCtl {
public:
    void OnCreate(void* record) override { Start(&m_cc, m_frameId, (const UiCharCreateParam*)CreateParam(record)); }
    void OnDestroy() override { Stop(&m_cc); }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (m_cc.context && n)
            NotifyFromChild(&m_cc, n);
    }
    void OnUpdate(void*) override {
        if (m_cc.context)
            CrContextTick(m_cc.context);
    }
    void OnPosted(void* record) override {
        if (m_cc.context)
            HandlePosted(&m_cc, (const FramePostedMsg*)record);
    }
    // Every message from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t*) {
        // Lower messages are left to the virtual handlers such as OnCreate and OnNotify. The rest
        // count as handled even when OnUiMsg does not know them or there is no context.
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        CharCreate* cc = &static_cast<CUiCharCreate*>(ctl)->m_cc;
        if (cc->context)
            OnUiMsg(cc, hdr->msgId, param, result);
        return true;
    }

private:
    CharCreate m_cc = {};
};

}  // namespace

// States 0 to 2 do not use their table entries: they give preset 0 at first, and 3, the preset of
// state 5, once a later state was shown. Example: state 4 gives 1, and state 1 after going back
// gives 3.
uint32_t CrStateCameraPreset(uint32_t state, bool laterShown) {
    static const uint32_t presets[CREATE_STATES] = {0, 0, 0, 2, 1, 3};
    if (state < 3)
        return laterShown ? 3 : 0;
    return state < CREATE_STATES ? presets[state] : 0;
}

// Unlike UpdateState, these lookups accept a state out of range and return 0, or an empty string
// for the form name.
uint32_t       CrStateTitleText(uint32_t state) { return state < CREATE_STATES ? s_titleText[state] : 0; }
uint32_t       CrStateLabelText(uint32_t state) { return state < CREATE_STATES ? s_labelText[state] : 0; }
const wchar_t* CrStateFormName(uint32_t state) { return state < CREATE_STATES ? s_stateForm[state] : L""; }

uint32_t UiCharCreateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCharCreate>(hdr, param, result);
}
