// The character select screen (see UiCharSelect.h): the account's characters
// as cards in the card selector, the selected one's info card, and the
// buttons that play, create, delete, rename, log out and edit the account.
#include "sk/ui/char/UiCharSelect.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "sk/composite/CharSummary.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/char/UiChInfo.h"
#include "sk/ui/char/UiChSelector.h"
#include "sk/ui/char/UiChSlots.h"
#include "sk/ui/char/UiChSummary.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

// Each child is created under one of these codes, LiveChild finds it by the same code, and
// OnNotify sees it again as n->childCode. Play and create have two codes each: one button is shown
// while a character is selected, the other while none is, and UpdateButtons swaps them.
enum : uint32_t {
    CHILD_TITLE          = 0,
    CHILD_ACCT_RESTRICT  = 1,
    CHILD_CHAR_RESTRICT  = 2,
    CHILD_LOGOUT         = 6,
    CHILD_PLAY           = 7,
    CHILD_PLAY_NO_CHAR   = 8,
    CHILD_PURCHASE       = 9,
    CHILD_CREATE         = 10,
    CHILD_CREATE_NO_CHAR = 11,
    CHILD_DELETE         = 12,
    CHILD_EDIT_ACCOUNT   = 13,
    CHILD_INFO           = 14,
    CHILD_DELETE_DLG     = 15,
    CHILD_RENAME         = 16,
    CHILD_STATUS         = 17,
    CHILD_PAID_RENAME    = 19,
    CHILD_RENAME_DLG     = 20,
    CHILD_SELECTOR       = 21,
    CHILD_SLOT_COUNT     = 22,
    CHILD_SORT           = 23,
    CHILD_DELETE_WAIT    = 24,
    CHILD_PLAY_WAIT      = 25,
    CHILD_ERROR          = 26,
};

enum : uint32_t {
    FLAG_ACCOUNT_RESTRICTED = 0x1,
    FLAG_CHAR_RESTRICTION   = 0x2,
};

// The account restriction text's own request to log out.
constexpr uint32_t ACCT_RESTRICT_NOTIFY_LOG_OUT = 11;
// The sort box's notification (param: the order chosen).
constexpr uint32_t CHARSORT_NOTIFY_ORDER = 6;
constexpr uint32_t PRODUCT_EXTRA_SLOT   = 1;
constexpr uint32_t PRODUCT_PAID_RENAME  = 89;
// A character whose value field holds this is not played: Play opens the rename dialog for it
// instead.
constexpr uint32_t STATUS_RENAME        = 107;
constexpr uint32_t SOUND_CLICK          = 175328;
constexpr uint32_t CARD_BACKGROUND_ART  = 296984;
constexpr uint32_t CARD_BACKGROUND_LAYER = 0;
// Bounds both the row index and the value of STATUS_ITEMS. It must stay equal to the table's row
// count, and the values in the table must stay below it, or SendPlay asserts.
constexpr uint32_t FRIEND_STATUSES      = 4;
constexpr uint32_t REQUEST_CLASS_DELETE = 12;
constexpr uint32_t REQUEST_CLASS_PLAY   = 17;
constexpr float    FADE_SECONDS         = 0.25f;

// Each row is a text id and the status value it stands for, in list order. The two orders differ:
// the second row yields 3, so a row index must go through this table before it is used as a
// status.
const uint32_t STATUS_ITEMS[4][2] = {{71971, 1}, {71968, 3}, {71969, 2}, {71970, 0}};
// Indexed by sort order: label i is added with value i, the same number that is kept in the
// preference and passed to Rebuild.
const uint32_t SORT_LABELS[3]     = {33901, 33903, 34767};

// Whether a child's notification is a press, which the click sound follows:
// a 6 is one from the buttons, the offer panel, the status list and the
// dialogs, but the texts send theirs when their text comes ready and the
// sort box and the selector theirs with a choice of their own.
bool IsPress(const FrameNotifyMsg* n) {
    switch (n->childCode) {
    case CHILD_TITLE:
    case CHILD_ACCT_RESTRICT:
    case CHILD_CHAR_RESTRICT:
    case CHILD_SLOT_COUNT:
    case CHILD_SORT:
    case CHILD_SELECTOR: return false;
    default: return n->notifyId == CTLBTN_NOTIFY_CLICKED;
    }
}

// Answers 0 for a child being destroyed as well as for a missing one. Without that test ShowInfo
// or UpdateRestriction could fill a dying frame instead of creating a new one.
uint32_t LiveChild(uint32_t frame, uint32_t code) {
    uint32_t child = FrameGetChild(frame, code);
    return child && !FrameIsDestroying(child) ? child : 0;
}

// The info card's background: the whole 128 x 128 art over the card, under
// its texts. It goes on the card's first layer: layer 7 is the caret's, whose
// models show only while the frame has the key focus. It stays inside the
// card, where the card's layers are drawn: art reaching further down would
// only lose its foot. Only the screen's own card is subclassed with it, so it
// needs no style bit of its own (bit 0 would create the card hidden).
class CCharInfoBackground : public CUiCtl {
public:
    void OnPaint(void* param) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        // paint->layers is a bit mask, so layer 0 is tested with the value 1; a pass without that
        // bit adds nothing.
        if (!paint || !(paint->layers & (1u << CARD_BACKGROUND_LAYER)))
            return;
        wchar_t path[FILE_ID_MAX_PATH + 1];
        UiArtPath(CARD_BACKGROUND_ART, path);
        const float pos[2]  = {0.0f, 0.0f};
        const float size[2] = {128.0f, 128.0f};
        FrameAddArt(m_frameId, paint->frame, path, FrameArtDims{128, 128}, pos, size, 7, 0, CARD_BACKGROUND_LAYER,
                    nullptr);
    }
};

uint32_t CharInfoBackgroundProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharInfoBackground>(hdr, param, result);
}

// --- The sort box --------------------------------------------------------------------------

// A drop list of the three orders and its label; the list's choice is the
// box's notification 6 {order}.
class CCharSortBox : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t list = FrameCreate(m_frameId, 768, 0, UiCtlDropListProc, nullptr, nullptr);
        for (uint32_t i = 0; i < 3; ++i)
            CtlDropListAddItem(list, TextEncodeId(SORT_LABELS[i]), i);
        // A stored value above 2 falls back to order 0. The screen's OnCreate applies the same
        // rule, so the box and the cards start out agreeing.
        uint32_t order = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER);
        FrameSendMsg(list, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)(order < 3 ? order : 0), nullptr);
        uint32_t label = FrameCreate(m_frameId, 0x8300, 1, UiCtlLabelProc, TextEncodeId(36213), nullptr);
        FrameSetTextStyle(label, 8);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == 0 && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
            FrameNotifyParent(m_frameId, CHARSORT_NOTIFY_ORDER, n->param, 0);
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (!size)
            return;
        // The label gets its measured width and the list what is left after a gap of 7. With a
        // content width of 200 and a label of 60, the list starts at 67 and is 133 wide; with a
        // content width of 50 it gets width 0 instead of a negative one.
        uint32_t  label = FrameGetChild(m_frameId, 1), list = FrameGetChild(m_frameId, 0);
        FrameSize l     = FrameMeasureSize(label, {size->contentWidth, size->contentHeight});
        FrameSetRect(label, FramePoint{0.0f, 0.0f}, FrameSize{l.width, size->contentHeight});
        float x = l.width + 7.0f;
        FrameSetRect(list, FramePoint{x, 0.0f}, FrameSize{size->contentWidth > x ? size->contentWidth - x : 0.0f,
                                                          size->contentHeight});
    }
};

uint32_t CharSortBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharSortBox>(hdr, param, result);
}

// --- The screen ----------------------------------------------------------------------------

class CCharSelect : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CCharSelect*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }

    void OnCreate(void*) override;
    // UpdateButtons reads the frame's enabled state, so this is how FrameEnable on the screen
    // reaches the buttons.
    void OnEnable(void*) override { UpdateButtons(); }
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnPosted(void* param) override;
    void OnShow(void* param) override {
        if (uint32_t selector = FrameGetChild(m_frameId, CHILD_SELECTOR))
            FrameShow(selector, (uint32_t)(uintptr_t)param);
    }

private:
    bool     OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer);
    void     CreateTitle();
    void     RefreshAccount();
    void     SetSlotCountText();
    void     BuildList(TArray<CharSlotEntry>* entries);
    void     Rebuild(uint32_t order);
    void     Select(const wchar_t* name, bool notify);
    void     ShowInfo(const wchar_t* name);
    void     FadeOut(uint32_t code);
    void     UpdateRestriction();
    void     UpdateButtons();
    void     Play();
    void     SendPlay();
    void     RemoveDeleted(const wchar_t* name);
    uint32_t StatusOverride() const;
    void     Button(uint32_t code, uint32_t style, uint32_t text, const wchar_t* name) {
        FrameCreate(m_frameId, style, code, UiCtlBtnProc, TextEncodeId(text), name);
    }
    uint32_t Child(uint32_t code) const { return LiveChild(m_frameId, code); }

    // Characters with status zero, as counted by the last BuildList.
    uint32_t m_charCount = 0;
    uint32_t m_flags = 0;
    uint32_t m_offerValue = 0, m_offerReceived = 0;
    // An empty string means that nothing is selected; most tests look at the first character
    // alone.
    wchar_t  m_selectedChar[64] = {};
    // Place of the focused card, with the selector's -1 stored as 0. It stands in when the
    // selector reports no focus at a create press.
    uint32_t m_focusedSlot = 0;
    // Two base slots plus the count of the extra-slot product. RefreshAccount needs the old value
    // to know how many empty cards to add.
    uint32_t m_slotCount = 2;
    uint32_t m_sortOrder = 0;
};

// Creates one of two children: the title when either access mask is nonzero, otherwise the
// restriction text. The flag set here turns play and create off in UpdateButtons. An earlier title
// is not removed, so RefreshAccount destroys both children before calling this again.
void CCharSelect::CreateTitle() {
    if (MissionCliGetPvmAccess() || MissionCliGetPvpAccess()) {
        m_flags &= ~FLAG_ACCOUNT_RESTRICTED;
        FrameCreate(m_frameId, 0x24000, CHILD_TITLE, UiCtlTitleTextProc, TextEncodeId(452), L"Title");
    } else {
        m_flags |= FLAG_ACCOUNT_RESTRICTED;
        uint32_t text = FrameCreate(m_frameId, 0, CHILD_ACCT_RESTRICT, UiCtlLabelProc, TextEncodeId(1260),
                                    L"TxtAcctRestrict");
        FrameSetLayer(text, 3);
    }
}

// The buttons, the selector and the slot count text must exist before Rebuild runs, because it
// sends the selector its cards, fills the text and sets the buttons' state. A child created later
// would miss all of that.
void CCharSelect::OnCreate(void*) {
    FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFFu);
    CreateTitle();
    Button(CHILD_LOGOUT, 0x222000, 450, L"Logout");
    Button(CHILD_PLAY, 0x620000, 451, L"Play");
    Button(CHILD_PLAY_NO_CHAR, 0x220000, 451, L"PlayNoChar");
    Button(CHILD_CREATE, 0x220000, 447, L"CharCreate");
    Button(CHILD_CREATE_NO_CHAR, 0x620000, 447, L"CharCreateNoChar");
    Button(CHILD_DELETE, 0x220002, 448, L"CharDelete");
    Button(CHILD_EDIT_ACCOUNT, 0x220000, 449, L"EditAcct");
    Button(CHILD_RENAME, 0x220002, 87533, L"CharRename");
    if (GcApiGetProductCount(PRODUCT_PAID_RENAME) <= GcApiGetRenamesUsed()) {
        uint32_t rename = Child(CHILD_RENAME);
        FrameEnable(rename, 0);
        FrameFade(rename, 0.0f, 0.0f, 0.0f, 0);
    }
    uint32_t status = FrameCreate(m_frameId, 0, CHILD_STATUS, UiCtlDropListProc, nullptr, L"StatusOverride");
    for (const auto& item : STATUS_ITEMS)
        CtlDropListAddItem(status, TextEncodeId(item[0]), item[1]);
    FrameSendMsg(status, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)0, nullptr);
    // The offer is not waited for; OnPosted opens its panel when GCAPI_EVENT_REGION_OFFER arrives.
    if (GcApiGetAccountRegion() <= 3)
        GcApiGetRegionOffer();
    uint32_t selector = FrameCreate(m_frameId, 0, CHILD_SELECTOR, CharCardSelectorProc, nullptr, L"Selector");
    FrameSetLayer(selector, -1);
    uint32_t sort = FrameCreate(m_frameId, 0, CHILD_SORT, CharSortBoxProc, nullptr, L"Sort");
    FrameSetLayer(sort, 2);
    FrameCreate(m_frameId, 0x4000, CHILD_SLOT_COUNT, UiCtlLabelProc, nullptr, L"SlotCount");
    m_selectedChar[0] = 0;
    uint32_t order    = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER);
    Rebuild(order < 3 ? order : 0);
    FrameFade(m_frameId, 0.0f, 1.0f, FADE_SECONDS, 0);
    if (!m_charCount && !(m_flags & FLAG_ACCOUNT_RESTRICTED))
        FrameSendMsg(Child(CHILD_CREATE), 70, nullptr, nullptr);
    FrameApplyForm(m_frameId, L"UiCharSelect");
    FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_ACCESS_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_OFFER_QUERY);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
}

// The slot count goes in as the first number and the character count as the second, so text 41843
// has to use them in that order.
void CCharSelect::SetSlotCountText() {
    if (uint32_t text = Child(CHILD_SLOT_COUNT))
        CtlTextSetCodedText(text, TextEncode(41843, {TextParam(TEXT_PARAM_NUM1, m_slotCount),
                                                     TextParam(TEXT_PARAM_NUM1 + 1, m_charCount)}));
}

// Runs on an access change or an account update. It adds empty places for new slots and leaves the
// existing cards and the selection alone, where Rebuild would create the cards anew.
void CCharSelect::RefreshAccount() {
    for (uint32_t code : {CHILD_TITLE, CHILD_ACCT_RESTRICT}) {
        if (uint32_t child = FrameGetChild(m_frameId, code))
            FrameDestroy(child);
    }
    CreateTitle();
    FrameApplyForm(m_frameId, L"UiCharSelect");
    const uint32_t slots = 2 + GcApiGetProductCount(PRODUCT_EXTRA_SLOT);
    // With m_slotCount at 2 and an extra-slot count of 1, slots is 3 and one empty card is added.
    // The parent and the selector are both told, which keeps their places numbered alike.
    // m_slotCount may change only after the loop, which starts from the old value.
    for (uint32_t i = m_slotCount; i < slots; ++i) {
        CharSelectSlot empty = {nullptr, nullptr};
        FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_SLOT, (uintptr_t)&empty, 0);
        CharSelectorAdd add = {nullptr, nullptr};
        FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_ADD, &add, nullptr);
    }
    uint32_t rename    = Child(CHILD_RENAME);
    bool     renamable = GcApiGetProductCount(PRODUCT_PAID_RENAME) > GcApiGetRenamesUsed();
    FrameEnable(rename, renamable ? 1 : 0);
    FrameFade(rename, renamable ? 1.0f : 0.0f, renamable ? 1.0f : 0.0f, 0.0f, 0);
    m_slotCount = slots;
    SetSlotCountText();
}

// Reads characters until GcApiGetCharacter answers false and leaves out those with a nonzero
// status. Besides filling the entries it updates m_charCount, m_slotCount and the slot count text,
// so UpdateButtons has to run afterwards to see whether another character still fits.
void CCharSelect::BuildList(TArray<CharSlotEntry>* entries) {
    TArray<GcApiCharacter> characters;
    GcApiCharacter         c;
    for (uint32_t i = 0; GcApiGetCharacter(i, &c); ++i) {
        if (!c.status)
            characters.Add(c);
    }
    m_charCount = characters.Count();
    m_slotCount = 2 + GcApiGetProductCount(PRODUCT_EXTRA_SLOT);
    SetSlotCountText();
    CharSlotsBuild(characters, m_slotCount, entries);
}

// Throws the cards away and builds them again in the given order, then puts the selection back and
// reads the focus. Both ways of restoring the selection end in UpdateButtons, which needs the
// counts BuildList has just set.
void CCharSelect::Rebuild(uint32_t order) {
    m_sortOrder = order;
    TArray<CharSlotEntry> entries;
    BuildList(&entries);
    if (order == CHAR_SORT_SAVED) {
        // A true answer makes the order be written back to the preference. An order other than
        // these two keeps the sequence that BuildList gave.
        if (CharSlotsApplyOrder(&entries, PrefGetString(PREF_STRING_SLOT_ORDER))) {
            TArray<wchar_t> saved;
            CharSlotsWriteOrder(entries, &saved);
            PrefSetString(PREF_STRING_SLOT_ORDER, saved.Ptr());
        }
        CharSlotsSortByIndex(&entries);
    } else if (order == CHAR_SORT_PLAY_TYPE) {
        CharSlotsSortByPlayType(&entries);
    }
    uint32_t selector = Child(CHILD_SELECTOR);
    // Both sides are emptied first and then get the same slots in the same sequence, so that a
    // place index means the same card to the parent and to the selector.
    FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_SLOTS_CLEARED, 0, 0);
    FrameSendMsg(selector, CHARSELECTOR_MSG_CLEAR, nullptr, nullptr);
    for (const CharSlotEntry& entry : entries) {
        CharSelectSlot slot = {nullptr, nullptr};
        if (!CharSlotIsEmpty(entry)) {
            slot.character = &entry.character;
            // The reference made here is released after the messages. The selector takes its own
            // reference and copies the character on CHARSELECTOR_MSG_ADD, so its card outlives
            // both this release and the local entries.
            slot.model     = UiCharModelCreate();
            CCharSummary summary;
            uint32_t     upgrade = 0;
            // The length is checked first so that Unpack is not given more bytes than the summary
            // array holds. If either test fails, the model gets no appearance but the card is
            // still added.
            if (entry.character.summaryBytes <= sizeof(entry.character.summary) &&
                summary.Unpack(entry.character.summaryBytes, entry.character.summary, &upgrade))
                UiCharModelSetAppearance(slot.model, summary.Fields().appearance);
        }
        FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_SLOT, (uintptr_t)&slot, 0);
        CharSelectorAdd add = {slot.character, slot.model};
        FrameSendMsg(selector, CHARSELECTOR_MSG_ADD, &add, nullptr);
        if (slot.model)
            UiCharModelRelease(slot.model);
    }
    if (m_selectedChar[0]) {
        // Select copies its argument into m_selectedChar, so a local copy keeps source and
        // destination from being the same buffer.
        wchar_t name[64];
        StrCopy(name, m_selectedChar, 64);
        Select(name, true);
    } else {
        // With no selection, the character found for a null name is taken. If there is none, its
        // status is nonzero or its name is empty, nothing is selected, and the parent and the
        // selector are told so.
        GcApiCharacter current;
        if (!GcApiFindCharacter(nullptr, &current) || current.status || !current.name[0]) {
            m_selectedChar[0] = 0;
            FadeOut(CHILD_INFO);
            FadeOut(CHILD_CHAR_RESTRICT);
            m_flags &= ~FLAG_CHAR_RESTRICTION;
            UpdateButtons();
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_SELECTED, 0, 0);
            FrameSendMsg(selector, CHARSELECTOR_MSG_FOCUS, nullptr, nullptr);
        } else {
            current.name[19] = 0;
            Select(current.name, true);
        }
    }
    // Asked after the focus message, so that it is the place the selector has settled on.
    int32_t focused = -1;
    FrameSendMsg(selector, CHARSELECTOR_MSG_GET_FOCUSED, nullptr, &focused);
    m_focusedSlot = focused < 0 ? 0 : (uint32_t)focused;
}

void CCharSelect::FadeOut(uint32_t code) {
    if (uint32_t child = Child(code))
        FrameFade(child, 1.0f, 0.0f, FADE_SECONDS, 4);
}

// An existing card is given the new name; otherwise one is created with the name as its creation
// parameter. The background is subclassed only on creation, so a reused card does not collect a
// second one.
void CCharSelect::ShowInfo(const wchar_t* name) {
    if (uint32_t info = Child(CHILD_INFO)) {
        FrameSendMsg(info, CHARINFO_MSG_SHOW, (void*)name, nullptr);
        FrameFade(info, 0.0f, 1.0f, FADE_SECONDS, 4);
        return;
    }
    uint32_t info = FrameCreate(m_frameId, 0, CHILD_INFO, CharInfoProc, name, L"Info");
    FrameApplyForm(m_frameId, L"UiCharSelect");
    FrameSubclass(info, CharInfoBackgroundProc, 0);
    FrameSetLayer(info, 1);
    FrameFade(info, 0.0f, 1.0f, FADE_SECONDS, 0);
}

// Null and empty names both clear the selection. ShowInfo has to come before UpdateRestriction,
// which questions the info card about the character. With notify false the parent and the selector
// are not told.
void CCharSelect::Select(const wchar_t* name, bool notify) {
    StrCopy(m_selectedChar, name ? name : L"", 21);
    if (m_selectedChar[0]) {
        ShowInfo(m_selectedChar);
        UpdateRestriction();
    } else {
        FadeOut(CHILD_INFO);
        FadeOut(CHILD_CHAR_RESTRICT);
        m_flags &= ~FLAG_CHAR_RESTRICTION;
    }
    UpdateButtons();
    if (notify) {
        FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_SELECTED, m_selectedChar[0] ? (uintptr_t)m_selectedChar : 0, 0);
        FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_FOCUS, m_selectedChar[0] ? m_selectedChar : nullptr,
                     nullptr);
    }
}

// The text that says the account may not play the selected character's
// chapter, when it may not.
void CCharSelect::UpdateRestriction() {
    uint32_t info = Child(CHILD_INFO);
    if (!info)
        ErrAssert("charInfoFrame", __FILE__, __LINE__);
    // These defaults stand if the card leaves a question unanswered; valid at 0 means that no
    // restriction is found.
    uint32_t valid = 0, pvp = 0, profession = CHARINFO_PROF_NONE;
    int32_t  chapter = -1;
    FrameSendMsg(info, CHARINFO_MSG_SUMMARY_IS_VALID, nullptr, &valid);
    FrameSendMsg(info, CHARINFO_MSG_IS_PVP, nullptr, &pvp);
    FrameSendMsg(info, CHARINFO_MSG_GET_CHAPTER, nullptr, &chapter);
    FrameSendMsg(info, CHARINFO_MSG_GET_PROF_PRIMARY, nullptr, &profession);
    uint32_t text = 0;
    if (valid && profession != CHARINFO_PROF_NONE) {
        // A PvP character is judged against the PvP mask and by the chapter of its profession, not
        // by the one the card reports.
        uint32_t mask = pvp ? MissionCliGetPvpAccess() : MissionCliGetPvmAccess();
        if (pvp)
            chapter = (int32_t)ConstCharGetProfessionChapter(profession);
        // The range test comes before the shift, which is undefined for a negative count or one of
        // 32 and more. With a mask of 11 (bits 0, 1 and 3), chapter 1 passes, while chapter 2
        // fails and gives text 459 with the chapter's name. A refused chapter 0 gives 85984, and
        // one above 5 gives 1260, the text CreateTitle uses for the account.
        if (chapter < 0 || chapter >= 32 || !(mask & (1u << chapter)))
            text = chapter > 5 ? 1260 : chapter == 0 ? 85984 : 459;
    }
    // Updated before the early return below, so the flag stays current even while the account's
    // own restriction text is up.
    m_flags = text ? m_flags | FLAG_CHAR_RESTRICTION : m_flags & ~FLAG_CHAR_RESTRICTION;
    if (m_flags & FLAG_ACCOUNT_RESTRICTED)
        return;
    if (!text) {
        FadeOut(CHILD_CHAR_RESTRICT);
        return;
    }
    uint32_t restrict = Child(CHILD_CHAR_RESTRICT);
    if (!restrict) {
        restrict = FrameCreate(m_frameId, 0, CHILD_CHAR_RESTRICT, UiCtlLabelProc, nullptr, L"TxtCharRestrict");
        FrameApplyForm(m_frameId, L"UiCharSelect");
        FrameSetLayer(restrict, 1);
    }
    CtlTextSetCodedText(restrict, text == 459 ? TextEncode(459, {TextParam(TEXT_PARAM_ID1, ConstChapterGetName(
                                                                                              (uint32_t)chapter))})
                                              : TextEncodeId(text));
    FrameFade(restrict, 0.0f, 1.0f, FADE_SECONDS, 4);
}

// Derives the buttons' state from the screen's enabled state, the selection, the account flag and
// the two counts. Call it after changing the selection, the flag or a count; a change of the
// enabled state comes in through OnEnable.
void CCharSelect::UpdateButtons() {
    const bool E = FrameIsEnabled(m_frameId) != 0, S = m_selectedChar[0] != 0;
    const bool open = !(m_flags & FLAG_ACCOUNT_RESTRICTED);
    // Skips a child that is missing or being destroyed. In the calls below, the play button
    // without a character is shown while S is false but enabled only while S is true, so it is
    // greyed whenever it is visible.
    auto set = [this](uint32_t code, bool shown, bool enabled) {
        if (uint32_t child = Child(code)) {
            FrameShow(child, shown ? 1 : 0);
            FrameEnable(child, enabled ? 1 : 0);
        }
    };
    // With 2 characters in 2 slots, 2 < 2 fails and both create buttons are off; a third slot
    // makes it 2 < 3.
    const bool create = E && open && m_charCount < m_slotCount;
    set(CHILD_CREATE, S, create);
    set(CHILD_CREATE_NO_CHAR, !S, create);
    set(CHILD_PLAY, S, E && open && S);
    set(CHILD_PLAY_NO_CHAR, !S, E && open && S);
    if (uint32_t status = Child(CHILD_STATUS))
        FrameEnable(status, E && open && S ? 1 : 0);
    // Does not depend on open: an account without access can still delete its characters.
    if (uint32_t del = Child(CHILD_DELETE))
        FrameEnable(del, E && m_charCount > 0 && S ? 1 : 0);
    if (uint32_t rename = Child(CHILD_RENAME))
        FrameEnable(rename, E && m_charCount > 0 && S ? 1 : 0);
    for (uint32_t code : {CHILD_EDIT_ACCOUNT, CHILD_LOGOUT}) {
        if (uint32_t child = Child(code))
            FrameEnable(child, E ? 1 : 0);
    }
}

// The list's answer is used as a row of the table, so row 1 gives 3. An index out of range takes
// row 0, which gives 1.
uint32_t CCharSelect::StatusOverride() const {
    uint32_t status = Child(CHILD_STATUS), index = CTL_DROPLIST_NONE;
    FrameSendMsg(status, CTL_DROPLIST_MSG_GET_SELECTION, nullptr, &index);
    return index < FRIEND_STATUSES ? STATUS_ITEMS[index][1] : STATUS_ITEMS[0][1];
}

// The record lives on this stack frame and the parent gets its address, so the parent must take
// what it needs during the notification.
void CCharSelect::SendPlay() {
    GcApiCharacter c;
    GcApiFindCharacter(m_selectedChar, &c);
    CharSelectPlayRecord record = {};
    memcpy(record.id, c.id, sizeof(record.id));
    memcpy(record.name, c.name, sizeof(record.name));
    // An oversized length is sent as 0 and no bytes are copied, which keeps the memcpy inside
    // record.summary.
    record.summaryBytes = c.summaryBytes <= sizeof(record.summary) ? c.summaryBytes : 0;
    memcpy(record.summary, c.summary, record.summaryBytes);
    record.statusOverride = StatusOverride();
    if (record.statusOverride >= FRIEND_STATUSES)
        ErrAssert("statusOverride < FRIEND_STATUSES", __FILE__, __LINE__);
    FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_PLAY, (uintptr_t)&record, 0);
}

// Asserts without a selection. The character's value field is looked at first: STATUS_RENAME opens
// the rename dialog, another nonzero value opens an error box, and neither goes on to play.
void CCharSelect::Play() {
    if (!m_selectedChar[0])
        ErrAssert("m_selectedChar[0]", __FILE__, __LINE__);
    GcApiCharacter c;
    GcApiFindCharacter(m_selectedChar, &c);
    if (c.value == STATUS_RENAME) {
        CharRenameDlgOpen(m_frameId, CHILD_RENAME_DLG, m_selectedChar);
        return;
    }
    if (c.value) {
        UiErrorBoxCreateForCode(m_frameId, CHILD_ERROR, c.value);
        return;
    }
    wchar_t current[21] = {};
    GcApiGetCurrentCharacterName(current, 21);
    // The selected character is already the current one, so the record goes to the parent at once,
    // without a request or a wait box.
    if (!StrCmp(current, m_selectedChar)) {
        SendPlay();
        return;
    }
    // The screen is disabled and the wait box is up before the request is sent, so OnPosted finds
    // both in place however soon the answer comes.
    FrameEnable(m_frameId, 0);
    FrameCreate(m_frameId, 0, CHILD_PLAY_WAIT, DlgNetCancelProc, nullptr, nullptr);
    uint32_t play[2] = {0, 0};
    FrameBroadcastMsg(UI_MSG_PLAY_STATE_CHANGED, play, nullptr);
    GcApiPlayCharacter(m_selectedChar);
}

// The name must not point at m_selectedChar, which is cleared here before the name is compared
// again; OnPosted passes a copy of its own.
void CCharSelect::RemoveDeleted(const wchar_t* name) {
    if (!m_charCount)
        ErrAssert("m_charCount", __FILE__, __LINE__);
    // The parent or the selector may destroy this frame in answer to the messages below. With the
    // id in a local, its validity can be tested without touching the object, and the method leaves
    // at once if the frame is gone.
    const uint32_t frame = m_frameId;
    FrameNotifyParent(frame, CHARSELECT_NOTIFY_DELETED, (uintptr_t)name, 0);
    if (!FrameIsValid(frame))
        return;
    FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_REMOVE, (void*)name, nullptr);
    if (!FrameIsValid(frame))
        return;
    m_selectedChar[0] = 0;
    UpdateButtons();
    FadeOut(CHILD_INFO);
    // Rewrites the saved order without the deleted character. It may still be among the entries
    // just built, so it is taken out by name before the order is written.
    TArray<CharSlotEntry> entries;
    BuildList(&entries);
    CharSlotsApplyOrder(&entries, PrefGetString(PREF_STRING_SLOT_ORDER));
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        if (!StrCmp(entries[i].character.name, name, 20)) {
            entries.RemoveAt(i);
            break;
        }
    }
    TArray<wchar_t> saved;
    CharSlotsWriteOrder(entries, &saved);
    PrefSetString(PREF_STRING_SLOT_ORDER, saved.Ptr());
    // Lowered by hand for the test that follows; the Rebuild at the end counts afresh.
    if (m_charCount)
        --m_charCount;
    if (!m_charCount) {
        m_flags &= ~FLAG_CHAR_RESTRICTION;
        UpdateButtons();
        FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_FOCUS, nullptr, nullptr);
        FrameNotifyParent(frame, CHARSELECT_NOTIFY_CREATE, 0, 0);
    }
    Rebuild(m_sortOrder);
}

bool CCharSelect::OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
    *answer = 1;
    switch (msgId) {
    case CHARSELECT_MSG_GET_FOCUSED_SLOT:
        if (result)
            *(uint32_t*)result = m_focusedSlot;
        return true;
    // 71 selects the named character and plays it, 72 just selects it, and neither reports the
    // selection to the parent. An empty name clears the selection, and 71 then skips Play, which
    // would assert.
    case 71:
        Select((const wchar_t*)param, false);
        if (m_selectedChar[0])
            Play();
        return true;
    case 72:
        Select((const wchar_t*)param, false);
        return true;
    case UI_MSG_ACCOUNT_ACCESS_CHANGED:
        RefreshAccount();
        return true;
    case UI_MSG_OFFER_QUERY:
        // The asker's buffer must have room for three 32-bit values; the offer value goes in the
        // middle one.
        if (result) {
            uint32_t* out = (uint32_t*)result;
            out[0]        = 0;
            out[1]        = m_offerValue;
            out[2]        = 0;
        }
        return true;
    default:
        *answer = 0;
        return false;
    }
}

void CCharSelect::OnNotify(const FrameNotifyMsg* n) {
    if (!n)
        return;
    if (IsPress(n))
        UiSoundPlayFile(SOUND_CLICK, 0);
    switch (n->childCode) {
    case CHILD_LOGOUT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_LOG_OUT, 0, 0);
        break;
    case CHILD_ACCT_RESTRICT:
        if (n->notifyId == ACCT_RESTRICT_NOTIFY_LOG_OUT)
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_LOG_OUT, 0, 0);
        break;
    case CHILD_EDIT_ACCOUNT:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_EDIT_ACCOUNT, 0, 0);
        break;
    case CHILD_PLAY:
    case CHILD_PLAY_NO_CHAR:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED && m_selectedChar[0])
            Play();
        break;
    case CHILD_PURCHASE:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            UiLaunchUrlById(48);
        break;
    case CHILD_CREATE:
    case CHILD_CREATE_NO_CHAR:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The parent is told the place to create in: the selector's focus if it has one,
            // otherwise the last slot known. The selection is emptied afterwards, so the Rebuild
            // on a create event looks up the current character instead of the old name.
            int32_t focused = -1;
            FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_GET_FOCUSED, nullptr, &focused);
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_CREATE, focused < 0 ? m_focusedSlot : (uint32_t)focused, 0);
            m_selectedChar[0] = 0;
        }
        break;
    case CHILD_DELETE:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            if (!m_selectedChar[0])
                ErrAssert("m_selectedChar[0]", __FILE__, __LINE__);
            CharDeleteDlgOpen(m_frameId, CHILD_DELETE_DLG, m_selectedChar);
        }
        break;
    case CHILD_RENAME:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            if (!m_selectedChar[0])
                ErrAssert("m_selectedChar[0]", __FILE__, __LINE__);
            CharPaidRenameDlgOpen(m_frameId, CHILD_PAID_RENAME, m_selectedChar);
        }
        break;
    case CHILD_DELETE_DLG:
        // The screen is disabled for as long as the dialog lives: the notice of its creation turns
        // the screen off and the notice of its destruction turns it on again.
        if (n->notifyId == FRAME_NOTIFY_CREATED || n->notifyId == FRAME_NOTIFY_DESTROYED) {
            FrameEnable(m_frameId, n->notifyId == FRAME_NOTIFY_DESTROYED ? 1 : 0);
        } else if (n->notifyId == CHARDLG_NOTIFY_CONFIRMED) {
            const wchar_t* name = (const wchar_t*)n->param;
            if (!name)
                ErrAssert("characterName", __FILE__, __LINE__);
            // No card is removed yet. That waits for a successful answer in OnPosted, so a refused
            // request leaves the cards as they are.
            FrameEnable(m_frameId, 0);
            FrameCreate(m_frameId, 0, CHILD_DELETE_WAIT, DlgNetCancelProc, nullptr, nullptr);
            GcApiDeleteCharacter(name);
        }
        break;
    case CHILD_PAID_RENAME:
    case CHILD_RENAME_DLG:
        if (n->notifyId == FRAME_NOTIFY_CREATED || n->notifyId == FRAME_NOTIFY_DESTROYED) {
            FrameEnable(m_frameId, n->notifyId == FRAME_NOTIFY_DESTROYED ? 1 : 0);
        } else if (n->notifyId == CHARDLG_NOTIFY_CONFIRMED && n->param) {
            // The parameter is two name fields of 20 characters in a row, the old name at 0 and
            // the new one at 20. The selector gets both, since it finds the card by the old name
            // before storing the new one.
            const wchar_t* names = (const wchar_t*)n->param;
            FadeOut(CHILD_INFO);
            FadeOut(CHILD_CHAR_RESTRICT);
            wchar_t newName[21];
            StrCopy(newName, names + 20, 21);
            ShowInfo(newName);
            StrCopy(m_selectedChar, newName, 21);
            FrameNotifyParent(m_frameId, CHARSELECT_NOTIFY_RENAMED, n->param, 0);
            FrameSendMsg(Child(CHILD_SELECTOR), CHARSELECTOR_MSG_RENAME, (void*)names, nullptr);
        }
        break;
    case CHILD_SELECTOR:
        if (n->notifyId == CHARSELECTOR_NOTIFY_CHOSEN && n->param) {
            const CharSelectorNotify* chosen = (const CharSelectorNotify*)n->param;
            Select(chosen->name, true);
            m_focusedSlot = chosen->index == (uint32_t)-1 ? 0 : chosen->index;
            // An activated card clicks the button that fits it, play for a character and create
            // for an empty place, instead of repeating what those buttons do.
            if (chosen->activate)
                FrameSendMsg(Child(chosen->name ? CHILD_PLAY : CHILD_CREATE), CTLBTN_MSG_CLICK, nullptr, nullptr);
        }
        break;
    case CHILD_SORT:
        if (n->notifyId == CHARSORT_NOTIFY_ORDER) {
            uint32_t order = (uint32_t)n->param < 3 ? (uint32_t)n->param : 0;
            PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, order);
            Rebuild(order);
        }
        break;
    case CHILD_DELETE_WAIT:
    case CHILD_PLAY_WAIT:
        // Cancelling neither closes the box nor enables the screen here; both are done when the
        // event reaches OnPosted.
        if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED)
            GcApiCancelRequests(n->childCode == CHILD_DELETE_WAIT ? REQUEST_CLASS_DELETE : REQUEST_CLASS_PLAY);
        break;
    default:
        break;
    }
}

// The payload starts with a 32-bit result code. For play and delete, 0 is success, 1 ends the wait
// without a message, and a higher code opens an error box. A payload too short to hold a code
// counts as 0.
void CCharSelect::OnPosted(void* param) {
    const FramePostedMsg* posted = (const FramePostedMsg*)param;
    if (!posted || (posted->bytes && !posted->data))
        return;
    uint32_t code = 0;
    if (posted->bytes >= sizeof(code))
        memcpy(&code, posted->data, sizeof(code));
    UiErrorRecord record = {};
    record.code          = code;
    switch (posted->msgId) {
    case GCAPI_EVENT_PLAY_CHARACTER:
        // The box goes and the screen is enabled before the code is judged, so a failed request
        // does not leave the screen locked.
        if (uint32_t wait = FrameGetChild(m_frameId, CHILD_PLAY_WAIT))
            FrameDestroy(wait);
        FrameEnable(m_frameId, 1);
        if (code == 0 && m_selectedChar[0]) {
            // The answer belongs to the character asked for; one that no
            // longer matches the selection (it changed meanwhile) is dropped.
            GcApiCharacter c;
            if (!GcApiFindCharacter(m_selectedChar, &c) || StrCmp(c.name, m_selectedChar, 20)) {
                LogMsg(1, "Character select: the play answer does not match the selected character; dropped");
                return;
            }
            SendPlay();
        } else if (code > 1) {
            UiErrorBoxCreate(m_frameId, CHILD_ERROR, GCAPI_EVENT_PLAY_CHARACTER, record);
        }
        break;
    case GCAPI_EVENT_DELETE_CHARACTER:
        if (uint32_t wait = FrameGetChild(m_frameId, CHILD_DELETE_WAIT))
            FrameDestroy(wait);
        FrameEnable(m_frameId, 1);
        // A payload too short for the whole result removes nothing. The name's last character is
        // zeroed because the field is used as a string from here on.
        if (code == 0 && posted->bytes >= sizeof(GcApiCharNameResult)) {
            GcApiCharNameResult result;
            memcpy(&result, posted->data, sizeof(result));
            result.name[19] = 0;
            RemoveDeleted(result.name);
        } else if (code > 1) {
            UiErrorBoxCreate(m_frameId, CHILD_ERROR, GCAPI_EVENT_DELETE_CHARACTER, record);
        }
        break;
    case GCAPI_EVENT_CREATE_CHARACTER:
        Rebuild(m_sortOrder);
        break;
    case GCAPI_EVENT_ACCOUNT_UPDATE:
        RefreshAccount();
        break;
    case GCAPI_EVENT_REGION_OFFER:
        m_offerReceived = 1;
        // The value is the second 32-bit word, after the code. A payload under 8 bytes leaves the
        // earlier value, and the panel opens with that.
        if (posted->bytes >= 2 * sizeof(uint32_t))
            memcpy(&m_offerValue, (const uint8_t*)posted->data + 4, sizeof(m_offerValue));
        CharSelectOfferOpen(m_frameId, CHILD_PURCHASE, m_offerValue);
        FrameApplyForm(m_frameId, L"UiCharSelect");
        break;
    default:
        break;
    }
}

}  // namespace

// Stands outside the unnamed namespace so that other sources can create the screen with it.
uint32_t CharSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCharSelect>(hdr, param, result);
}
