// The guild faction page: a faction's representative lets a character whose
// guild's alliance belongs to the faction give 5000 of the faction's points
// to the alliance, confirmed by typing his own character name. A status text
// says why nothing can be given; the page stays open after a gift.
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t TEXT_GIVE     = 1010;
constexpr uint32_t TEXT_CANCEL   = 967;
constexpr uint32_t TEXT_HINT     = 1009;
// This one length limits the edit, the comparison and the page's name buffer. The panel's buffers
// hold one character more, for the terminator.
constexpr uint32_t NAME_CHARS    = 20;
constexpr uint32_t TITLE_STYLE   = 3;
constexpr uint32_t PANEL_TITLE_STYLE = 8;
// The two bits share m_flags. Give is allowed only when the low two bits equal 1: the name matches
// and no request is outstanding. A value of 3 means that the name matches but an answer is still
// awaited.
constexpr uint32_t FLAG_NAME_MATCHES       = 1;
constexpr uint32_t FLAG_TRANSACTION_ISSUED = 2;
constexpr float    LINE          = 16;
// The typed name keeps its case: a folding edit could not match "McKay".
constexpr uint32_t EDIT_STYLES   = 0x92e300 & ~(uint32_t)CTLEDIT_STYLE_CASE_MASK;

// The row is picked by faction number and the column by a VN_FACTION_ROW_* index. Columns mix
// character stat ids and text ids, so a new column must keep the order of those constants.
const uint32_t s_factions[2][VN_FACTION_ROW_WORDS] = {
    {1, 2, 3, 1012, 1011, 1013, 1014, 1015, 1016, 1017, 1021, 1020},
    {3, 4, 1, 1018, 31190, 31191, 31192, 31193, 31194, 31195, 1022, 1019},
};

// These are private to the two classes below: the page sends the messages down to the panel, and
// the panel sends the notifies up to the page.
enum : uint32_t {
    PANEL_MSG_CAN_EXECUTE = 70,   // out u32
    PANEL_MSG_SET_NAME    = 71,   // param: the player's name
    PANEL_NOTIFY_MATCH    = 6,    // param: 1 when the typed name matches
    PANEL_NOTIFY_EXECUTE  = 7,
};

// The alliance head's name, empty without an alliance (guild 0 would be
// the own guild).
const wchar_t* AllianceName() {
    const uint32_t head = GuildCliGetAllianceGuild();
    const wchar_t* name = head ? GuildCliGetGuildName(head) : nullptr;
    return name ? name : L"";
}

uint32_t AllianceFaction(uint32_t* points = nullptr) {
    // Both values are preset, so a getter that writes nothing yields no faction and 0 points.
    uint32_t faction = GUILD_CLI_FACTION_NONE, held = 0;
    GuildCliGetAllianceFaction(&faction, &held);
    if (points)
        *points = held;
    return faction;
}

// --- The confirmation panel ------------------------------------------------------------------------

class CVnGuildFactionConfirm : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is the faction number itself, not a pointer. Faction 0 therefore
        // arrives as a null pointer and must not be rejected as a missing parameter.
        m_faction = (uint32_t)(uintptr_t)CreateParam(record);
        const uint32_t* row = VnGuildFactionRow(m_faction);
        ASSERT(row && "faction");
        uint32_t title = FrameCreate(m_frameId, 0x300, VN_FACTION_CONFIRM_TITLE, CtlTextMlProc,
                                     TextEncodeId(row[VN_FACTION_ROW_CONFIRM_TITLE]), L"TxtTitle");
        CtlTextMlSetFormat(title, PANEL_TITLE_STYLE);
        // The text is created empty because it names the player and the alliance; SetName fills it
        // in.
        FrameCreate(m_frameId, 0x300, VN_FACTION_CONFIRM_TEXT, CtlTextMlProc, nullptr, L"TxtConfirm");
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLES, VN_FACTION_CONFIRM_EDIT, UiCtlEditFieldProc, nullptr, L"Edit");
        CtlEditSetMaxChars(edit, NAME_CHARS);
        CtlEditSetHint(edit, TextEncodeId(TEXT_HINT));
    }

    // The edit follows the panel's own enabled state, so when the page disables the panel during a
    // request, the typed name can't be changed either.
    void OnEnable(void*) override { FrameEnable(Child(VN_FACTION_CONFIRM_EDIT), FrameIsEnabled(m_frameId)); }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != VN_FACTION_CONFIRM_EDIT)
            return;
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            const bool match = Matches();
            // The parent hears only of changes in the result, not of each keystroke. For the name
            // "Anna", typing "Ann" sends nothing, the final "a" sends 1, and one more letter sends
            // 0.
            if (match != m_match) {
                m_match = match;
                FrameNotifyParent(m_frameId, PANEL_NOTIFY_MATCH, match ? 1 : 0, 0);
            }
        } else if (n->notifyId == CTLEDIT_NOTIFY_ENTER && m_match) {
            // The panel doesn't give anything itself. Enter with a matching name asks the page,
            // which owns the eligibility and pending checks.
            FrameNotifyParent(m_frameId, PANEL_NOTIFY_EXECUTE, 0, 0);
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth;
        // With LINE at 16 the title takes 0 to 32, the text 48 to 96 and the edit 112 to 136.
        // OnMeasure repeats this sum and adds 8 below, so the two must change together.
        VnSetRect(H, Child(VN_FACTION_CONFIRM_TITLE), {0, 0}, {w, 2 * LINE});
        VnSetRect(H, Child(VN_FACTION_CONFIRM_TEXT), {0, 3 * LINE}, {w, 3 * LINE});
        VnSetRect(H, Child(VN_FACTION_CONFIRM_EDIT), {0, 7 * LINE}, {w, 24});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The offered width is kept and only the height is fixed: 7 * 16 + 24 + 8 = 144.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, 7 * LINE + 24 + LINE / 2};
        Answer(1);
    }

    // Takes the page's two messages and answers them with 0; for other messages it returns false
    // and leaves the answer untouched. CAN_EXECUTE needs a result pointer to a uint32_t.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnGuildFactionConfirm* panel = static_cast<CVnGuildFactionConfirm*>(self);
        switch (hdr->msgId) {
        case PANEL_MSG_CAN_EXECUTE:
            ASSERT(result && "canExecute");
            *(uint32_t*)result = panel->m_match ? 1 : 0;
            break;
        case PANEL_MSG_SET_NAME: panel->SetName((const wchar_t*)param); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_faction = 0;
    // The last match result, either told to the page by a notify or left by SetName for the page
    // to fetch.
    bool     m_match = false;
    wchar_t  m_name[NAME_CHARS + 1] = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    bool Matches() const {
        // The extra element leaves room for the terminator after a full 20 characters.
        wchar_t typed[NAME_CHARS + 1] = {};
        CtlEditGetText(Child(VN_FACTION_CONFIRM_EDIT), NAME_CHARS + 1, typed);
        // Until SetName has run the expected name is empty, and an empty edit would equal it.
        // Testing the first character keeps that from counting as a confirmation.
        return m_name[0] && StrCmp(typed, m_name, NAME_CHARS) == 0;
    }

    // Stores the expected name and builds the text around it. The copy comes first, since both the
    // text and Matches() read m_name.
    void SetName(const wchar_t* name) {
        ASSERT(name && "playerName");
        StrCopy(m_name, name, NAME_CHARS + 1);
        const uint32_t* row = VnGuildFactionRow(m_faction);
        CtlTextMlSetCodedText(Child(VN_FACTION_CONFIRM_TEXT),
                              TextEncode(row[VN_FACTION_ROW_CONFIRM_TEXT],
                                         {TextParam(TEXT_PARAM_STR1, m_name), TextParam(TEXT_PARAM_STR1 + 1, AllianceName())}));
        // No notify is sent for this result, so the sender must ask with PANEL_MSG_CAN_EXECUTE
        // afterwards, as NameReady does. Later edits are then compared with this value.
        m_match = Matches();
    }
};

// --- The page --------------------------------------------------------------------------------------

class CVnGuildAdjustFaction : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The offer is read as an array of words: word 0 is the service, word 4 the faction.
        const uint32_t* words = (const uint32_t*)CreateParam(record);
        ASSERT(words && "msg.createParam");
        ASSERT(words[0] == CHAR_TRANSACTION_GUILD_ADJUST_FACTION &&
               "service.service == CHAR_TRANSACTION_GUILD_ADJUST_FACTION");
        m_faction = words[4];
        if (!VnGuildFactionRow(m_faction)) {
            // Only Cancel: an offer for a faction the client has no row for.
            LogMsg(2, "Guild faction: offer for faction %u; only factions 0 and 1 exist", m_faction);
            FrameCreate(m_frameId, 0x20300, VN_FACTION_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                        L"BtnCancel");
            // Leaving here also skips the message registration. OnSize and ClassMsg test Row() for
            // the same case, because Points() and the refresh methods dereference the row without
            // checking it.
            return;
        }
        const uint32_t* row = Row();
        uint32_t title = FrameCreate(m_frameId, 0x8300, VN_FACTION_CHILD_TITLE, CtlTextProc,
                                     TextEncode(row[VN_FACTION_ROW_TITLE],
                                                {TextParam(TEXT_PARAM_NUM1, VN_FACTION_AMOUNT),
                                                 TextParam(TEXT_PARAM_NUM1 + 1, VN_FACTION_AMOUNT)}),
                                     L"TxtTitle");
        CtlTextSetFormat(title, TITLE_STYLE);
        FrameCreate(m_frameId, 0x300, VN_FACTION_CHILD_STATUS, CtlTextMlProc, nullptr, L"TxtStatus");
        FrameCreate(m_frameId, 0x300, VN_FACTION_CHILD_CONFIRM, VnGuildFactionConfirmProc, (void*)(uintptr_t)m_faction,
                    L"Confirm");
        // Give starts disabled; RefreshGive decides from the flags once the name is known.
        FrameEnable(FrameCreate(m_frameId, 0x20300, VN_FACTION_CHILD_GIVE, UiCtlBtnProc, TextEncodeId(TEXT_GIVE),
                                L"BtnGive"),
                    0);
        FrameCreate(m_frameId, 0x20300, VN_FACTION_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        // The panel must exist by now, as it receives the name. RefreshAll comes after, since the
        // status text shows m_name and the Give button depends on the match flag.
        NameReady();
        RefreshAll();
        for (uint32_t msg : {(uint32_t)UI_MSG_CHAR_STAT_CHANGED, (uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_DONE, (uint32_t)UI_MSG_GUILD_CHANGED,
                             (uint32_t)UI_MSG_GUILD_LIST_RESET, (uint32_t)UI_MSG_GUILD_FACTION_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_FACTION_CHILD_GIVE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Give();
            break;
        case VN_FACTION_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_FACTION_CHILD_CONFIRM:
            if (n->notifyId == PANEL_NOTIFY_MATCH) {
                // Only the match bit is replaced; a request still outstanding keeps its own bit.
                m_flags = (m_flags & ~FLAG_NAME_MATCHES) | (n->param ? FLAG_NAME_MATCHES : 0);
                RefreshGive();
            } else if (n->notifyId == PANEL_NOTIFY_EXECUTE) {
                // Enter is turned into a click on the Give button, so keyboard and mouse share one
                // path into Give().
                FrameSendMsg(Child(VN_FACTION_CHILD_GIVE), CTLBTN_MSG_CLICK, nullptr, nullptr);
            }
            break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 28, cell = 120;
        // Clamped at 0 so that a frame lower than a button doesn't produce a negative position. At
        // the measured 272 by 360 the buttons start at 332, Cancel at x 152 and Give at x 32.
        const float bottom = h > btnH ? h - btnH : 0;
        VnSetRect(H, Child(VN_FACTION_CHILD_CANCEL), {w > cell ? w - cell : 0, bottom}, {cell, btnH});
        // Without a row, Cancel is the only child there is to place.
        if (!Row())
            return;
        VnSetRect(H, Child(VN_FACTION_CHILD_GIVE), {w > 2 * cell ? w - 2 * cell : 0, bottom}, {cell, btnH});
        float y = 0;
        VnSetRect(H, Child(VN_FACTION_CHILD_STATUS), {0, y}, {w, 4 * LINE});
        y += 5 * LINE;
        // A hidden title gives its space to the panel. At a height of 360 the panel starts at 112
        // and is 220 high with the title, or starts at 80 and is 252 high without it.
        if (FrameIsShown(Child(VN_FACTION_CHILD_TITLE))) {
            VnSetRect(H, Child(VN_FACTION_CHILD_TITLE), {0, y}, {w, LINE});
            y += 2 * LINE;
        }
        VnSetRect(H, Child(VN_FACTION_CHILD_CONFIRM), {0, y}, {w, bottom > y ? bottom - y : 0});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {272, 360};
        Answer(1);
    }

    // What param holds depends on the message: a stat id for a stat change, a pointer to words for
    // a transaction result. The words may be read only in the transaction cases. The return is
    // false even for messages acted on here.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnGuildAdjustFaction* page = static_cast<CVnGuildAdjustFaction*>(self);
        const uint32_t*        words = (const uint32_t*)param;
        if (!page->Row())
            return false;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_STAT_CHANGED: {
            const uintptr_t stat = (uintptr_t)param;
            // Changes of other stats can't alter the page and are ignored, which saves a rebuild
            // of the texts and the layout.
            if (stat == page->Row()[VN_FACTION_ROW_STAT] || stat == page->Row()[VN_FACTION_ROW_OTHER_STAT])
                page->RefreshAll();
            break;
        }
        case UI_MSG_GUILD_CHANGED:
        case UI_MSG_GUILD_LIST_RESET:
        case UI_MSG_GUILD_FACTION_CHANGED: page->RefreshAll(); break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (page->Mine(words)) {
                // The bit is cleared before the refreshes because both read it; in the other order
                // the panel and the button would stay disabled after the refusal.
                page->m_flags &= ~FLAG_TRANSACTION_ISSUED;
                page->RefreshPanel();
                page->RefreshGive();
                VnShowRefusal(page->m_frameId, VN_FACTION_CHILD_BOX, words[0], words[1]);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (page->Mine(words)) {
                // Only the pending bit goes. The match bit stays, so if points remain, Give is
                // enabled again without retyping the name. The new totals are shown when the stat
                // and faction messages arrive.
                page->m_flags &= ~FLAG_TRANSACTION_ISSUED;
                page->RefreshPanel();
                page->RefreshGive();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    uint32_t m_faction = 0;
    uint32_t m_flags = 0;
    wchar_t  m_name[NAME_CHARS] = {};

    uint32_t        Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    const uint32_t* Row() const { return VnGuildFactionRow(m_faction); }
    // Dereferences Row(), so call it only for a faction that has one.
    uint32_t        Points() const { return CharCliStatGet(Row()[VN_FACTION_ROW_STAT]); }
    // A result carries no request number that is checked here. It counts as this page's when the
    // service fits and a request is outstanding; otherwise it is ignored.
    bool            Mine(const uint32_t* words) const {
        return words && words[0] == CHAR_TRANSACTION_GUILD_ADJUST_FACTION && (m_flags & FLAG_TRANSACTION_ISSUED);
    }

    // Gives the same verdict as VnGuildFactionStatusWord and must change with it: true with points
    // goes with VN_FACTION_ROW_ELIGIBLE. Without points it decides only whether the title shows,
    // so a player who is merely short of points still sees the title. An allegiance to no faction
    // is accepted for either one.
    bool Eligible(bool withPoints) const {
        const uint32_t allegiance = CharCliStatCompare();
        return GuildCliGetPlayerGuild() && (allegiance == VN_FACTION_ALLEGIANCE_NONE || allegiance == m_faction) &&
               AllianceFaction() == m_faction && (!withPoints || Points() >= VN_FACTION_AMOUNT);
    }

    // The player's character name without its tag: what must be retyped.
    void NameReady() {
        const wchar_t* name = CharCliPlayerGetCharName(MissionCliGetPlayerId());
        // Without a name the panel is never given one, so its match stays false and Give stays
        // disabled.
        if (!name) {
            LogMsg(2, "Guild faction: the player's name is not known; nothing can be confirmed");
            return;
        }
        ChatCopyNameWithoutTag(m_name, name, NAME_CHARS);
        uint32_t panel = Child(VN_FACTION_CHILD_CONFIRM), match = 0;
        FrameSendMsg(panel, PANEL_MSG_SET_NAME, m_name, nullptr);
        // Asked after SET_NAME because the panel sends no notify for the match it works out there.
        FrameSendMsg(panel, PANEL_MSG_CAN_EXECUTE, nullptr, &match);
        m_flags = (m_flags & ~FLAG_NAME_MATCHES) | (match ? FLAG_NAME_MATCHES : 0);
    }

    void RefreshAll() {
        FrameShow(Child(VN_FACTION_CHILD_TITLE), Eligible(false) ? 1 : 0);
        RefreshStatus();
        RefreshPanel();
        RefreshGive();
        // Showing or hiding the title moves the panel, so the layout has to be run again.
        FrameInvalidateSize(m_frameId);
    }

    void RefreshStatus() {
        uint32_t       alliancePoints = 0;
        const uint32_t allianceFaction = AllianceFaction(&alliancePoints);
        // The result is a column of the faction's row, not a text id; the row turns it into the
        // text. The same five parameters go along whichever text is chosen.
        const uint32_t word = VnGuildFactionStatusWord(CharCliStatCompare(), GuildCliGetPlayerGuild() != 0,
                                                       allianceFaction, m_faction, Points());
        CtlTextMlSetCodedText(Child(VN_FACTION_CHILD_STATUS),
                              TextEncode(Row()[word], {TextParam(TEXT_PARAM_NUM1, alliancePoints),
                                                       TextParam(TEXT_PARAM_NUM1 + 1, Points()),
                                                       TextParam(TEXT_PARAM_NUM1 + 2, VN_FACTION_AMOUNT),
                                                       TextParam(TEXT_PARAM_STR1, m_name),
                                                       TextParam(TEXT_PARAM_STR1 + 1, AllianceName())}));
    }

    void RefreshPanel() {
        const bool eligible = Eligible(true);
        uint32_t   panel = Child(VN_FACTION_CHILD_CONFIRM);
        FrameShow(panel, eligible ? 1 : 0);
        // The condition groups as (eligible && no request outstanding) ? 1 : 0. While an answer is
        // awaited the panel stays visible but locked.
        FrameEnable(panel, eligible && !(m_flags & FLAG_TRANSACTION_ISSUED) ? 1 : 0);
    }

    void RefreshGive() {
        uint32_t give = Child(VN_FACTION_CHILD_GIVE);
        FrameShow(give, Eligible(true) ? 1 : 0);
        // Enabling looks only at the flags, as eligibility already hides the button. Give() tests
        // both again.
        FrameEnable(give, (m_flags & 3) == FLAG_NAME_MATCHES ? 1 : 0);
    }

    void Give() {
        // Checked again at the moment of the click, as the guild, allegiance or points may have
        // changed since the button was last refreshed.
        if ((m_flags & 3) != FLAG_NAME_MATCHES || !Eligible(true))
            return;
        // Set before the request goes out: the refreshes need it to lock the panel and the button,
        // and Mine() needs it to accept the answer.
        m_flags |= FLAG_TRANSACTION_ISSUED;
        RefreshPanel();
        RefreshGive();
        CharCliGuildAdjustFaction(0, m_faction, VN_FACTION_AMOUNT);
    }
};

}  // namespace

const uint32_t* VnGuildFactionRow(uint32_t faction) { return faction < 2 ? s_factions[faction] : nullptr; }

// The tests run in order of priority and the first that fails picks the text. A player with the
// other allegiance and no guild is told of the allegiance. Points matter only once the alliance
// belongs to this faction.
uint32_t VnGuildFactionStatusWord(uint32_t allegiance, bool inGuild, uint32_t allianceFaction, uint32_t faction,
                                  uint32_t points) {
    if (allegiance != VN_FACTION_ALLEGIANCE_NONE && allegiance != faction)
        return VN_FACTION_ROW_ALLEGIANCE;
    if (!inGuild)
        return VN_FACTION_ROW_NO_GUILD;
    if (allianceFaction != faction)
        return VN_FACTION_ROW_ALLIANCE;
    if (points < VN_FACTION_LOW)
        return VN_FACTION_ROW_FEW;
    // Holding exactly VN_FACTION_AMOUNT is enough, as in Eligible; one point less gives the short
    // text.
    if (points < VN_FACTION_AMOUNT)
        return VN_FACTION_ROW_SHORT;
    return VN_FACTION_ROW_ELIGIBLE;
}

uint32_t VnGuildFactionConfirmProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildFactionConfirm>(hdr, param, result);
}

uint32_t VnGuildAdjustFactionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildAdjustFaction>(hdr, param, result);
}
