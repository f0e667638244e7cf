// The party search window: a header, the own listing's controls, the three
// pages and the command buttons that act on the shown page's selection.
#include "sk/ui/game/party/PtSearch.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgVote.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

constexpr uint32_t BUTTON_STYLES = 0x20100, CHECK_STYLES = 0x8100, TEXT_STYLES = 0x100;
constexpr uint32_t HERO_POOL_FLAG = 0x4000000;
// Region type in which ListingsAllowed answers no, whatever the limits of the mission row are.
constexpr uint32_t REGION_NO_LISTINGS = 4;
// The two UI_MSG_PARTY_ERROR codes after which the listing controls are put back to the listing
// that really exists; other codes are ignored here.
constexpr uint32_t ERROR_LISTING_A = 62, ERROR_LISTING_B = 72;
// Sent to the description panel. DESC_MSG_TEXT takes the buffer size in characters as its
// parameter, and DESC_MSG_RESET takes 1 when the panel is about to become visible, else 0.
constexpr uint32_t DESC_MSG_TEXT = 70, DESC_MSG_LENGTH = 71, DESC_MSG_CATEGORY = 72, DESC_MSG_RESET = 73;
constexpr uint32_t DESC_NOTIFY_ENTER = 6, DESC_NOTIFY_CATEGORY = 7;
constexpr float    BUTTON_MIN_WIDTH = 100, DESCRIPTION_WIDTH = 400, GAP = 3;

// A command button: its child code, which Command switches on, and the text id of its label.
struct ButtonRow {
    uint32_t code, text;
};
// In create order.
constexpr ButtonRow BUTTONS[] = {{0, 1219}, {2, 57765}, {1, 57768}, {3, 1220}, {4, 40},
                                 {5, 1210}, {6, 1209},  {7, 1211},  {8, 39926}, {9, 77606}};
// Indexed by list, like PAGE_PROCS, FIRST and SECOND in OnPages and m_selection. The index is also
// the page code, so a change of order must be made in all of them.
constexpr uint32_t PAGE_TABS[PT_SEARCH_LISTS] = {52140, 52139, 52138};
constexpr FrameProc PAGE_PROCS[PT_SEARCH_LISTS] = {PtSearchPartyListProc, PtSearchHeroListProc,
                                                   PtSearchHenchmanListProc};

// Each id here has its case in ClassMsg, and a new message needs both. The party member messages
// are registered apart, by PtUtilRegisterMemberMsgs.
constexpr uint32_t UI_MSGS[] = {
    UI_MSG_HENCHMAN_AVAILABLE_ADDED, UI_MSG_HENCHMAN_AVAILABLE_REMOVED, UI_MSG_HERO_DATA_ADDED,
    UI_MSG_PARTY_ERROR,              UI_MSG_PARTY_JOINED,               UI_MSG_PARTY_LEADER_CHANGED,
    UI_MSG_PARTY_SEARCH_RESET,       UI_MSG_PARTY_SEARCH_CHANGED,       UI_MSG_PARTY_SEARCH_REQUEST_IN,
    UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, UI_MSG_PARTY_SEARCH_REQUEST_OUT, UI_MSG_PREF_FLAG_CHANGED,
    UI_MSG_PARTY_SEARCH_QUERY,
};

// No listings without a mission row, in region type 4, or where the row allows just one party or
// one player: a maximum of 1 in either field is enough to refuse.
bool ListingsAllowed() {
    const uint32_t* row = PtUtilGetMissionRow();
    return row && PtUtilGetRegionType() != REGION_NO_LISTINGS && row[MISSION_CLIENT_DATA_MAX_PARTY] != 1 &&
           row[MISSION_CLIENT_DATA_MAX_PLAYERS] != 1;
}

// Needs both a mission without HERO_POOL_FLAG and at least one hero in the pool.
bool HeroesAllowed() { return !(PtUtilGetMissionFlags() & HERO_POOL_FLAG) && CharCliHeroPoolGetCount() > 0; }

// Starts a fresh walk and asks for the first henchman only; the agent found is not used, just
// whether there was one.
bool HenchmenAvailable() {
    uint32_t cursor = 0, agent = 0;
    return PtSearchNextHenchman(&cursor, &agent);
}

// An own copy of an encoded text, with null turned into an empty string, so that it can be held
// across further TextEncode calls.
std::wstring Copy(CodedString text) { return text ? text : L""; }

// Null while the own party is not listed; callers use that as the test for being listed.
const PartyCliSearchListing* OwnListing() { return PartyCliSearchGetParty(PartyCliSearchGetOwnId()); }

// Keeps the shown page (m_active) and one selected id per page, and derives the buttons and header
// from them. Notifications of the children arrive in OnNotify, game messages in ClassMsg; both
// change state and then call UpdateButtons, UpdateHeader or both. Button clicks go through
// Command, which acts on the shown page's selection, and everything that creates or edits the own
// listing goes through PostListing.
class CPtSearch : public CUiCtlArranged {
public:
    // The order matters: the children must exist before the pages are enabled, the enabled states
    // must be set before FindEnabled reads them, and a list must be selected before the buttons
    // and header have anything to show.
    void OnCreate(void*) override {
        FrameCreate(m_frameId, TEXT_STYLES, PT_SEARCH_CHILD_HEADER, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, CHECK_STYLES, PT_SEARCH_CHILD_FILTER, UiCtlBtnProc, TextEncodeId(57829), nullptr);
        FrameCreate(m_frameId, CHECK_STYLES, PT_SEARCH_CHILD_LISTED, UiCtlBtnProc, TextEncodeId(53637), nullptr);
        FrameCreate(m_frameId, TEXT_STYLES, PT_SEARCH_CHILD_DESCRIPTION, PtSearchDescriptionProc, nullptr, nullptr);
        // Created hidden; ApplyButtons later shows the ones that suit the selection.
        for (const ButtonRow& b : BUTTONS)
            FrameShow(FrameCreate(m_frameId, BUTTON_STYLES, b.code, UiCtlBtnProc, TextEncodeId(b.text), nullptr), 0);
        const uint32_t pages = FrameCreate(m_frameId, 0, PT_SEARCH_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
        const bool     listings = ListingsAllowed();
        for (uint32_t p = 0; p < PT_SEARCH_LISTS; ++p) {
            // Where listings are not allowed the parties tab is still added, but without a proc,
            // and is then disabled. This is decided once: UpdatePage is called for the other two
            // lists only.
            const bool   content = p != PT_SEARCH_LIST_PARTIES || listings;
            const CtlPageAdd add = {TextEncodeId(PAGE_TABS[p]), 0, (int32_t)p, content ? PAGE_PROCS[p] : nullptr,
                                    nullptr};
            CtlPageAddPage(pages, add);
        }
        EnablePage(PT_SEARCH_LIST_PARTIES, listings);
        EnablePage(PT_SEARCH_LIST_HEROES, HeroesAllowed());
        EnablePage(PT_SEARCH_LIST_HENCHMEN, HenchmenAvailable());
        // The tab remembered by SelectList, possibly from an earlier window. Its page may be
        // disabled now, so FindEnabled has the last word on where to start.
        const uint32_t tab = GmApiGetPartySearchTab();
        if (tab >= PT_SEARCH_LISTS)
            ErrAssert("partySearchTab < LISTS", __FILE__, __LINE__);
        const uint32_t start = FindEnabled(tab);
        CtlPageSelectPage(pages, (int32_t)start);
        // Called directly, not left to a notification of the page control, so that m_active, the
        // selection, buttons and header are set before OnCreate goes on.
        SelectList(start);
        SendPartySize();
        UpdateFilterOption();
        PtUtilRegisterMemberMsgs(m_frameId);
        for (uint32_t msg : UI_MSGS)
            FrameRegisterMsg(m_frameId, msg);
        FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_OPENED, nullptr, nullptr);
    }
    void OnDestroy() override { FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_CLOSED, nullptr, nullptr); }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PT_SEARCH_CHILD_FILTER:
            // Only the preference is written here. The list is refiltered by UpdateFilterOption on
            // UI_MSG_PREF_FLAG_CHANGED, so a change made elsewhere takes the same path.
            if (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)
                PrefSetFlag(PT_SEARCH_PREF_FILTER, n->notifyId == CTLBTN_NOTIFY_CHECKED ? 1 : 0);
            return;
        case PT_SEARCH_CHILD_LISTED:
            if (n->notifyId == CTLBTN_NOTIFY_CHECKED)
                PostListing(0);
            else if (n->notifyId == CTLBTN_NOTIFY_UNCHECKED)
                PartyCliSearchRemove();
            return;
        case PT_SEARCH_CHILD_DESCRIPTION:
            // Enter in the description lists the party even if the box was not checked, so the box
            // is set to match first.
            if (n->notifyId == DESC_NOTIFY_ENTER) {
                CtlBtnSetChecked(Child(PT_SEARCH_CHILD_LISTED), 1);
                PostListing(0);
            } else if (n->notifyId == DESC_NOTIFY_CATEGORY) {
                // Choosing a category must not list the party by itself: with no own listing and a
                // length of 0 nothing is posted. With a listing, or with text typed, the new
                // category is sent.
                uint32_t length = 0;
                FrameSendMsg(Child(PT_SEARCH_CHILD_DESCRIPTION), DESC_MSG_LENGTH, nullptr, &length);
                if (OwnListing() || length)
                    PostListing(0);
            }
            return;
        case PT_SEARCH_CHILD_PAGES: OnPages(n); return;
        default:
            // Codes 0 to 9 are the command buttons; the check boxes have their own cases above,
            // and other notifications of the remaining children are dropped.
            if (n->childCode <= 9 && n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Command(n->childCode);
            return;
        }
    }

    // Every path returns false. Messages handled in the switch also set the answer to 0, while
    // member messages and unknown ones leave it untouched.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtSearch*      self = static_cast<CPtSearch*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        if (PtUtilIsMemberMsg(hdr->msgId)) {
            // The first word is the party id, and 0 is the own party. Its size goes to the pages
            // and also decides which buttons fit, so both are refreshed; other parties' changes
            // are ignored.
            if (words && words[0] == 0) {
                self->SendPartySize();
                self->UpdateButtons();
            }
            return false;
        }
        switch (hdr->msgId) {
        case UI_MSG_HENCHMAN_AVAILABLE_ADDED:
        // Availability is asked anew instead of taken from the message: after one henchman is
        // removed the page stays enabled as long as another is left.
        case UI_MSG_HENCHMAN_AVAILABLE_REMOVED: self->UpdatePage(PT_SEARCH_LIST_HENCHMEN, HenchmenAvailable()); break;
        case UI_MSG_HERO_DATA_ADDED: self->UpdatePage(PT_SEARCH_LIST_HEROES, HeroesAllowed()); break;
        case UI_MSG_PARTY_ERROR:
            if (param) {
                const uint32_t code = ((const PartyCliErrorMsg*)param)->code;
                if (code == ERROR_LISTING_A || code == ERROR_LISTING_B) {
                    // The user's click has already changed the box. If posting failed and there is
                    // no own listing, this unchecks it again; if an older listing still stands, it
                    // stays checked.
                    CtlBtnSetChecked(self->Child(PT_SEARCH_CHILD_LISTED), OwnListing() ? 1 : 0);
                    FrameSendMsg(self->Child(PT_SEARCH_CHILD_DESCRIPTION), DESC_MSG_RESET, nullptr, nullptr);
                }
            }
            break;
        case UI_MSG_PARTY_JOINED: self->UpdateButtons(); break;
        case UI_MSG_PARTY_LEADER_CHANGED:
        case UI_MSG_PARTY_SEARCH_RESET:
            // Both depend on PartyCliIsLeader and on the own listing, so neither may be skipped
            // here.
            self->UpdateButtons();
            self->UpdateHeader();
            break;
        case UI_MSG_PARTY_SEARCH_CHANGED:
            if (param) {
                const PartyCliSearchListing* l = ((const PartyCliSearchChangedMsg*)param)->listing;
                // The buttons care about the selected listing, the header about the own one. With
                // 7 selected and 12 the own listing, a change of 9 updates nothing; if the own
                // listing is selected, both are updated.
                if (self->m_active == PT_SEARCH_LIST_PARTIES && l->id == self->m_selection[PT_SEARCH_LIST_PARTIES])
                    self->UpdateButtons();
                if (l->id == PartyCliSearchGetOwnId())
                    self->UpdateHeader();
            }
            break;
        case UI_MSG_PARTY_SEARCH_REQUEST_IN:
        case UI_MSG_PARTY_SEARCH_REQUEST_CLEARED:
        case UI_MSG_PARTY_SEARCH_REQUEST_OUT:
            // The first word is the listing id; a request for a listing that is not selected can't
            // change the buttons.
            if (words && self->m_active == PT_SEARCH_LIST_PARTIES && words[0] == self->m_selection[0])
                self->UpdateButtons();
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words && words[0] == PT_SEARCH_PREF_FILTER)
                self->UpdateFilterOption();
            break;
        case UI_MSG_PARTY_SEARCH_QUERY:
            // A sender that passes a result learns from the 1 that a party search window exists.
            if (result)
                *(uint32_t*)result = 1;
            break;
        default: return false;
        }
        *answer = 0;
        return false;
    }

    uint32_t ActiveList() const { return m_active; }

protected:
    // The header on top, one line of space; the listing row (check box 11
    // at the left, the description 400 wide at the right); check box 10;
    // one line; the command row along the bottom (8 and 9 from the left,
    // 4, 6, 2, 1, 5, 7, 3, 0 from the right); the pages fill between.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float line = FrameGetFontHeight(m_frameId);
        float       top = height;
        // Coordinates grow upwards from the bottom edge, and top is the upper edge of the space
        // still free. With wanted set the pass only measures and no frame may be moved, but top
        // must go down just the same.
        auto        place = [&](uint32_t code, float x, float w, float h) {
            if (!wanted)
                FrameSetRect(Child(code), {x, top - h}, {w, h});
        };
        const FrameSize header = FrameMeasureSize(Child(PT_SEARCH_CHILD_HEADER), {width, 0});
        place(PT_SEARCH_CHILD_HEADER, 0, width, header.height);
        top -= header.height + line;
        // A hidden listing row takes no height, so a change of its visibility needs a new layout,
        // which UpdateHeader requests.
        if (FrameIsShown(Child(PT_SEARCH_CHILD_LISTED))) {
            const FrameSize check = FrameMeasureSize(Child(PT_SEARCH_CHILD_LISTED), {width, 0});
            const FrameSize desc = FrameMeasureSize(Child(PT_SEARCH_CHILD_DESCRIPTION), {DESCRIPTION_WIDTH, 0});
            // The taller of the two sets the row and the other is centered in it: with a check box
            // of 16 and a description of 24, the row is 24 and the box sits 4 above its bottom.
            const float     row = std::max(check.height, desc.height);
            if (!wanted) {
                FrameSetRect(Child(PT_SEARCH_CHILD_LISTED), {0, top - row + (row - check.height) / 2}, check);
                // At a width of 600 the description starts at 200 and is 400 wide; at 300 it
                // starts at 0 and shrinks to 300.
                FrameSetRect(Child(PT_SEARCH_CHILD_DESCRIPTION),
                             {std::max(0.0f, width - DESCRIPTION_WIDTH), top - row + (row - desc.height) / 2},
                             {std::min(width, DESCRIPTION_WIDTH), desc.height});
            }
            top -= row;
        }
        if (FrameIsShown(Child(PT_SEARCH_CHILD_FILTER))) {
            const FrameSize check = FrameMeasureSize(Child(PT_SEARCH_CHILD_FILTER), {width, 0});
            place(PT_SEARCH_CHILD_FILTER, 0, check.width, check.height);
            top -= check.height;
        }
        top -= line;
        // Each shown button at least 100 wide: 8 and 9 from the left edge,
        // the others from the right edge leftwards.
        float buttonHeight = 0, left = 0, right = width;
        // Hidden buttons leave no hole, as left and right move for shown ones only. At a width of
        // 500, a first button from the right that measures 80 gets 100 and starts at 400, and the
        // next one ends at 397.
        auto  button = [&](uint32_t code, bool fromLeft) {
            const uint32_t b = Child(code);
            if (!FrameIsShown(b))
                return;
            const FrameSize s = FrameMeasureSize(b, {width, 0});
            const float     w = std::max(BUTTON_MIN_WIDTH, s.width);
            buttonHeight = std::max(buttonHeight, s.height);
            if (!wanted)
                FrameSetRect(b, {fromLeft ? left : right - w, 0}, {w, s.height});
            (fromLeft ? left : right) += fromLeft ? w + GAP : -(w + GAP);
        };
        for (uint32_t code : {8u, 9u})
            button(code, true);
        for (uint32_t code : {4u, 6u, 2u, 1u, 5u, 7u, 3u, 0u})
            button(code, false);
        // A buttonHeight of 0 means that no button is shown; then the gap goes too and the pages
        // reach the bottom.
        const float pagesBottom = buttonHeight ? buttonHeight + GAP : 0;
        // The height passed in cancels out: height - top is what the rows above have used, to
        // which the pages' own height and the command row are added.
        if (wanted) {
            const FrameSize pages = FrameMeasureSize(Child(PT_SEARCH_CHILD_PAGES), {width, 0});
            *wanted = {width, (height - top) + pages.height + pagesBottom};
            return;
        }
        FrameSetRect(Child(PT_SEARCH_CHILD_PAGES), {0, pagesBottom}, {width, std::max(0.0f, top - pagesBottom)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Pages() const { return Child(PT_SEARCH_CHILD_PAGES); }
    // Can be 0 for a page without a frame; callers check before sending to it.
    uint32_t Page(uint32_t list) const { return CtlPageGetPageFrame(Pages(), (int32_t)list); }
    bool     PageEnabled(uint32_t list) const { return CtlPageIsPageEnabled(Pages(), (int32_t)list) != 0; }
    void     EnablePage(uint32_t list, bool enable) { CtlPageEnablePage(Pages(), (int32_t)list, enable); }

    // Takes the current enabled states and leaves the choice to PtSearchFindEnabledList, beginning
    // at start.
    uint32_t FindEnabled(uint32_t start) const {
        bool enabled[PT_SEARCH_LISTS];
        for (uint32_t p = 0; p < PT_SEARCH_LISTS; ++p)
            enabled[p] = PageEnabled(p);
        return PtSearchFindEnabledList(start, enabled);
    }

    // A page turned on or off; a shown page that turned off gives way.
    void UpdatePage(uint32_t list, bool enable) {
        // Must come before FindEnabled, which would otherwise still find the page that is being
        // turned off.
        EnablePage(list, enable);
        if (!enable && m_active == list) {
            const uint32_t next = FindEnabled(list);
            // The same list coming back means there is no other page to go to, so the selection
            // stays where it is.
            if (next != list) {
                CtlPageSelectPage(Pages(), (int32_t)next);
                SelectList(next);
            }
        }
    }

    // Makes a list the active one. The page is asked for its selection, since it may differ from
    // the id last stored here; a page without a frame is logged and counts as nothing selected.
    // m_selection and m_active must both be set before UpdateButtons and UpdateHeader, which read
    // them. The tab is also stored for the next OnCreate.
    void SelectList(uint32_t list) {
        const uint32_t page = Page(list);
        if (!page)
            LogMsg(2, "Party search: page %u has no list", list);
        uint32_t selection = 0;
        if (page)
            FrameSendMsg(page, PT_SEARCH_PAGE_MSG_SELECTION, nullptr, &selection);
        m_selection[list] = selection;
        GmApiSetPartySearchTab(list);
        m_active = list;
        UpdateButtons();
        UpdateHeader();
    }

    void OnPages(const FrameNotifyMsg* n) {
        // Two kinds arrive here: the page control's own report of a newly selected page, with the
        // page code as the parameter, and a page's notification passed on in a CtlPageNotify.
        if (n->notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            if ((uint32_t)n->param < PT_SEARCH_LISTS)
                SelectList((uint32_t)n->param);
            return;
        }
        if (n->notifyId != CTL_PAGE_NOTIFY_PAGE || !n->param)
            return;
        const CtlPageNotify* p = (const CtlPageNotify*)n->param;
        const uint32_t       list = (uint32_t)p->pageCode;
        if (list >= PT_SEARCH_LISTS)
            ErrAssert("list < arrsize(m_selection)", __FILE__, __LINE__);
        // The default action of an entry: the page's first button if enabled, else its second. For
        // a hero without an agent that is adding, for one already with an agent removing. If
        // neither is enabled, nothing happens.
        if (p->notifyId == PT_SEARCH_NOTIFY_DEFAULT) {
            static const uint32_t FIRST[PT_SEARCH_LISTS] = {PT_SEARCH_CHILD_JOIN, PT_SEARCH_CHILD_ADD_HERO,
                                                            PT_SEARCH_CHILD_ADD_HENCHMAN};
            static const uint32_t SECOND[PT_SEARCH_LISTS] = {PT_SEARCH_CHILD_JOIN_ACCEPT, PT_SEARCH_CHILD_REMOVE,
                                                             PT_SEARCH_CHILD_REMOVE};
            const uint32_t button = PtUtilIsEnabled(Child(FIRST[list])) ? FIRST[list] : SECOND[list];
            // Sent as a click on the button, so it takes the same way through OnNotify and Command
            // as a real one.
            if (PtUtilIsEnabled(Child(button)))
                FrameSendMsg(Child(button), CTLBTN_MSG_CLICK, nullptr, nullptr);
        } else if (p->notifyId == PT_SEARCH_NOTIFY_SELECTION && m_selection[list] != (uint32_t)p->param) {
            // A page that is not shown may change its selection too; the id is kept, but the
            // buttons belong to the active list and stay as they are.
            m_selection[list] = (uint32_t)p->param;
            if (list == m_active)
                UpdateButtons();
        }
    }

    // Guards commands that make sense for one list only, since the selected id means something
    // different in each.
    void RequireList(uint32_t list, const char* what) const {
        if (m_active != list)
            ErrAssert(what, __FILE__, __LINE__);
    }

    void Command(uint32_t code) {
        // An id of the active list, 0 for none. The buttons normally rule out 0, but the commands
        // check it themselves.
        const uint32_t selected = m_selection[m_active];
        switch (code) {
        case PT_SEARCH_CHILD_JOIN_ACCEPT:
            RequireList(PT_SEARCH_LIST_PARTIES, "m_activeList == LIST_PARTIES");
            if (selected)
                PartyCliSearchRequestJoin(selected);
            break;
        case PT_SEARCH_CHILD_ADD_HERO:
            RequireList(PT_SEARCH_LIST_HEROES, "m_activeList == LIST_HEROES");
            if (selected)
                CharCliHeroAdd(selected);
            break;
        case PT_SEARCH_CHILD_ADD_HENCHMAN:
            RequireList(PT_SEARCH_LIST_HENCHMEN, "m_activeList == LIST_HENCHMEN");
            if (selected)
                PartyCliInviteAgent(selected);
            break;
        case PT_SEARCH_CHILD_REFUSE:
        // Turning down an incoming request and taking back an own one are the same call, told
        // apart only by the button.
        case PT_SEARCH_CHILD_WITHDRAW:
            RequireList(PT_SEARCH_LIST_PARTIES, "m_activeList == LIST_PARTIES");
            if (selected)
                PartyCliSearchRefuse(selected);
            break;
        case PT_SEARCH_CHILD_CLOSE: FrameClose(m_frameId); break;
        case PT_SEARCH_CHILD_JOIN:
            RequireList(PT_SEARCH_LIST_PARTIES, "No valid case for switch variable 'm_activeList'");
            // A request needs an own listing. With one, the request is sent at once; without, the
            // party is listed first and the selected listing is passed along in the same post.
            if (selected && OwnListing())
                PartyCliSearchRequestJoin(selected);
            else if (selected)
                PostListing(selected);
            break;
        case PT_SEARCH_CHILD_REMOVE:
            // The same button serves two lists, and the id must go to the matching call: a hero id
            // to CharCliHeroKick, a henchman's agent to PartyCliKickHenchman.
            if (m_active == PT_SEARCH_LIST_HEROES && selected)
                CharCliHeroKick(selected);
            else if (m_active == PT_SEARCH_LIST_HENCHMEN && selected)
                PartyCliKickHenchman(selected);
            else if (m_active == PT_SEARCH_LIST_PARTIES)
                ErrAssert("No valid case for switch variable 'm_activeList'", __FILE__, __LINE__);
            break;
        case PT_SEARCH_CHILD_WHISPER:
        case PT_SEARCH_CHILD_VOTE: {
            RequireList(PT_SEARCH_LIST_PARTIES, "m_activeList == LIST_PARTIES");
            // The listing may have gone since it was selected, so it is looked up again before its
            // leader is used.
            const PartyCliSearchListing* l = PartyCliSearchGetParty(selected);
            if (!l) {
                LogMsg(2, "Party search: listing %u is not known", selected);
                break;
            }
            // Copied, so that the name holds through the broadcast even if a receiver causes the
            // listing to change. Both messages carry only a pointer to this local string.
            const std::wstring leader = l->leader;
            if (code == PT_SEARCH_CHILD_WHISPER) {
                FrameBroadcastMsg(UI_MSG_WHISPER_TO, (void*)leader.c_str(), nullptr);
            } else {
                UiMsgVoteStart vote = {0, leader.c_str()};
                FrameBroadcastMsg(UI_MSG_VOTE_START, &vote, nullptr);
            }
            break;
        }
        default: break;
        }
    }

    // The own listing with the panel's message and category: only the
    // category when the message is unchanged, nothing when both are.
    void PostListing(uint32_t ask) {
        // Zeroed, and ended by force after the call, so the text is terminated even if the panel
        // fills the whole buffer or gives no answer.
        wchar_t text[PARTY_CLI_SEARCH_MESSAGE_CHARS] = {};
        FrameSendMsg(Child(PT_SEARCH_CHILD_DESCRIPTION), DESC_MSG_TEXT,
                     (void*)(uintptr_t)PARTY_CLI_SEARCH_MESSAGE_CHARS, text);
        text[PARTY_CLI_SEARCH_MESSAGE_CHARS - 1] = 0;
        // Stays 1 if the panel doesn't answer.
        uint32_t category = 1;
        FrameSendMsg(Child(PT_SEARCH_CHILD_DESCRIPTION), DESC_MSG_CATEGORY, nullptr, &category);
        if (const PartyCliSearchListing* own = OwnListing()) {
            // Returning here drops ask, which loses nothing: Command passes an ask only when there
            // is no own listing, and the other callers pass 0.
            if (!wcsncmp(text, own->message, PARTY_CLI_SEARCH_MESSAGE_CHARS)) {
                if (category != own->category)
                    PartyCliSearchSetCategory(category);
                return;
            }
        }
        // An ask whose listing is no longer known becomes 0, and the own listing is posted without
        // a request.
        PartyCliSearchPost(category, text, PartyCliSearchGetParty(ask) ? ask : 0);
    }

    // Bit n of both masks belongs to PT_SEARCH_BUTTON_OF_BIT[n]. With show 101 and disable 100 in
    // binary, bit 0 is shown and enabled, bit 1 hidden, bit 2 shown but disabled.
    void ApplyButtons(PtSearchButtons b) {
        for (uint32_t bit = 0; bit < PT_SEARCH_BUTTON_BITS; ++bit) {
            const uint32_t child = Child(PT_SEARCH_BUTTON_OF_BIT[bit]);
            const bool     shown = (b.show >> bit & 1) != 0;
            FrameShow(child, shown ? 1 : 0);
            // Hidden buttons are disabled as well, because OnPages picks the default button by its
            // enabled state.
            FrameEnable(child, shown && !(b.disable >> bit & 1) ? 1 : 0);
        }
        // Arrange packs the shown buttons together, so their places depend on which are visible.
        FrameInvalidatePosition(m_frameId);
    }

    // Starts from empty masks, so with nothing selected, or an id whose data is gone, all buttons
    // the masks cover are hidden.
    void UpdateButtons() {
        const uint32_t  selected = m_selection[m_active];
        PtSearchButtons b = {0, 0};
        if (m_active == PT_SEARCH_LIST_PARTIES) {
            const PartyCliSearchListing* l = selected ? PartyCliSearchGetParty(selected) : nullptr;
            if (l) {
                // Only gathers the facts; the rules for a listing are in PtSearchPartyButtons.
                PtSearchPartyState s = {};
                s.selected = true;
                s.own = selected == PartyCliSearchGetOwnId();
                s.leader = PartyCliIsLeader();
                s.incoming = PartyCliSearchHasIncoming(selected);
                s.outgoing = PartyCliSearchHasOutgoing(selected);
                s.sameDistrict = l->district == MissionCliGetDistrictInstance();
                s.ownSize = PtUtilGetPartySize(0);
                s.listingSize = l->size;
                s.limit = PtUtilGetMissionPartySize();
                b = PtSearchPartyButtons(s);
            }
        } else if (m_active == PT_SEARCH_LIST_HEROES && selected) {
            const CharClient::HeroData* hero = CharCliHeroGetData(selected);
            if (hero) {
                b.show = PT_SEARCH_BIT_ADD_HERO | PT_SEARCH_BIT_REMOVE;
                // Add and remove are shown together with one of them disabled: a hero with an
                // agent can only be removed, one without can only be added.
                b.disable = hero->agent ? PT_SEARCH_BIT_ADD_HERO : PT_SEARCH_BIT_REMOVE;
            }
        } else if (m_active == PT_SEARCH_LIST_HENCHMEN && selected && PartyCliIsLeader()) {
            b.show = PT_SEARCH_BIT_ADD_HENCHMAN | PT_SEARCH_BIT_REMOVE;
            b.disable = PartyCliFindHenchman(0, selected) ? PT_SEARCH_BIT_ADD_HENCHMAN : PT_SEARCH_BIT_REMOVE;
        }
        ApplyButtons(b);
    }

    void UpdateHeader() {
        const bool     possible = ListingsAllowed() && PartyCliIsLeader();
        const uint32_t listed = Child(PT_SEARCH_CHILD_LISTED), desc = Child(PT_SEARCH_CHILD_DESCRIPTION);
        const PartyCliSearchListing* own = OwnListing();
        CtlBtnSetChecked(listed, own ? 1 : 0);
        // Has to be read before FrameShow below, after which the panel would count as shown
        // already. Thus the reset gets 1 only on the change from hidden to shown.
        const bool becomesShown = possible && !FrameIsShown(desc);
        FrameShow(listed, possible ? 1 : 0);
        FrameShow(desc, possible ? 1 : 0);
        FrameSendMsg(desc, DESC_MSG_RESET, (void*)(uintptr_t)(becomesShown ? 1 : 0), nullptr);
        CodedString text = nullptr;
        switch (m_active) {
        case PT_SEARCH_LIST_PARTIES:
            if (PartyCliIsLeader()) {
                text = TextEncodeId(52135);
            } else if (own) {
                // Name and message are plain strings, so each is first wrapped as coded text to
                // fit the coded parameters below.
                const std::wstring leader = Copy(TextEncode(8, {TextParam(TEXT_PARAM_STR1, own->leader)}));
                const std::wstring message = Copy(TextEncode(8, {TextParam(TEXT_PARAM_STR1, own->message)}));
                // A listing with an empty message uses a text of its own.
                text = TextEncode(own->message[0] ? 57317 : 57764, {TextParam(TEXT_PARAM_CODED1, leader.c_str()),
                                                                    TextParam(TEXT_PARAM_CODED1 + 1, message.c_str())});
            } else {
                // With no players in the party there is no leader to name, so the same text as for
                // a leader is shown.
                text = PartyCliGetPlayerCount(0) ? TextEncode(57318, {TextParam(TEXT_PARAM_CODED1,
                                                                                PtUtilGetLeaderName(0))})
                                                 : TextEncodeId(52135);
            }
            break;
        case PT_SEARCH_LIST_HEROES: text = TextEncodeId(57769); break;
        case PT_SEARCH_LIST_HENCHMEN:
            text = PartyCliIsLeader() || !PartyCliGetPlayerCount(0)
                       ? TextEncodeId(57766)
                       : TextEncode(57767, {TextParam(TEXT_PARAM_CODED1, PtUtilGetLeaderName(0))});
            break;
        default: ErrAssert("No valid case for switch variable 'm_activeList'", __FILE__, __LINE__);
        }
        CtlTextMlSetCodedText(Child(PT_SEARCH_CHILD_HEADER), text);
        FrameInvalidatePosition(m_frameId);
    }

    void UpdateFilterOption() {
        const uint32_t filter = Child(PT_SEARCH_CHILD_FILTER);
        // The box is shown in some regions only, but the check state and the refiltering below are
        // done in any case.
        FrameShow(filter, PtUtilIsRegion2() ? 1 : 0);
        CtlBtnSetChecked(filter, PrefGetFlag(PT_SEARCH_PREF_FILTER) ? 1 : 0);
        if (uint32_t page = Page(PT_SEARCH_LIST_PARTIES))
            FrameSendMsg(page, PT_SEARCH_PAGE_MSG_REFILTER, nullptr, nullptr);
    }

    // The size travels in the message parameter itself, not as a pointer. Pages without a frame
    // are skipped.
    void SendPartySize() {
        m_partySize = PtUtilGetPartySize(0);
        for (uint32_t list : {PT_SEARCH_LIST_PARTIES, PT_SEARCH_LIST_HENCHMEN, PT_SEARCH_LIST_HEROES})
            if (uint32_t page = Page(list))
                FrameSendMsg(page, PT_SEARCH_PAGE_MSG_PARTY_SIZE, (void*)(uintptr_t)m_partySize, nullptr);
    }

    // The selected id per list, 0 for none: a listing id, a hero id or a henchman's agent.
    uint32_t m_selection[PT_SEARCH_LISTS] = {0, 0, 0};
    // Index of the shown list and into m_selection, so it must stay below PT_SEARCH_LISTS;
    // SelectList is the only place that changes it.
    uint32_t m_active = PT_SEARCH_LIST_PARTIES;
    uint32_t m_partySize = 0;
};

}  // namespace

uint32_t PtSearchProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearch>(hdr, param, result);
}
