// The guild window: its context, the window frame that picks its content and
// routes the transaction results, and the navigation with its heading,
// status line, travel button and pages.
#include "sk/ui/game/guild/GuildWindow.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiDistrictCounts.h"

#include <memory>

namespace {

// Hosts a single content frame and rebuilds it whenever the player's guild data changes: the
// navigation for a player in a guild, the invitations page for one without. The navigation holds
// four pages under a heading, a status line and a travel button, and refreshes those parts from
// guild messages. CGuildFrame also owns the transaction manager's lifetime and passes it the
// results. The selected page is kept in s_context, which must exist before the navigation is
// created, because GuildUiContextGet asserts it.
constexpr uint32_t TEXT_HEADING = 510, TEXT_STATUS = 31242, TEXT_NUMBER = 4, TEXT_NONE = 537;
constexpr uint32_t TEXT_PAGE_ROSTER = 535, TEXT_PAGE_STATUS = 536, TEXT_PAGE_INVITES = 534,
                   TEXT_PAGE_ALLIANCE = 533;
constexpr uint32_t CONTENT_STYLES = 0x80, HEADING_STYLES = 0x84000, TRAVEL_STYLES = 0x20000;
constexpr uint32_t MAP_KIND_GAME = 1;
constexpr int32_t  HEADING_TEXT_STYLE = 8;
constexpr float    LINE_HEIGHT = 18, BUTTON_WIDTH = 110, GAP = 4, MEASURE_HEIGHT = 10000;
constexpr float    WINDOW_WIDTH = 420, WINDOW_HEIGHT = 480;

// Kept apart from the frames, so that the chosen page survives when Build destroys the navigation
// and makes a new one.
std::unique_ptr<GuildUiContext> s_context;

// --- The navigation ----------------------------------------------------------------------------

class CGuildNavFrame : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t heading = FrameCreate(m_frameId, HEADING_STYLES, GUILD_NAV_CHILD_HEADING, CtlTextProc, nullptr,
                                       L"TxtGuild");
        FrameSetTextStyle(heading, HEADING_TEXT_STYLE);
        // The caption is chosen once, when the button is made; ShowTravel later changes only
        // whether it is visible.
        const wchar_t* travelText = TextEncodeId(GuildUiCanLeaveHall() ? GUILD_TEXT_LEAVE_HALL : GUILD_TEXT_TRAVEL);
        uint32_t travel = FrameCreate(m_frameId, TRAVEL_STYLES, GUILD_NAV_CHILD_TRAVEL, UiCtlBtnProc, travelText,
                                      L"BtnTravel");
        FrameSetLayer(travel, 1);
        FrameCreate(m_frameId, 0, GUILD_NAV_CHILD_STATUS, CtlTextMlProc, nullptr, L"TxtStatus");
        uint32_t pages = FrameCreate(m_frameId, 0, GUILD_NAV_CHILD_PAGES, UiCtlPageProc, nullptr, L"Pages");
        struct Row {
            uint32_t  title;
            FrameProc proc;
        };
        // A row's position is the page's code and also the number kept in the context: page 1 is
        // the status page. Reordering the rows therefore changes which page a stored number opens.
        static const Row rows[] = {{TEXT_PAGE_ROSTER, GuildRosterPageProc},
                                   {TEXT_PAGE_STATUS, GuildStatusPageProc},
                                   {TEXT_PAGE_INVITES, GuildInvitesPageProc},
                                   {TEXT_PAGE_ALLIANCE, GuildAlliancePageProc}};
        for (int32_t code = 0; code < 4; ++code)
            CtlPageAddPage(pages, {TextEncodeId(rows[code].title), 0, code, rows[code].proc, nullptr});
        // Must follow the loop, since it reopens a page by the code given there.
        CtlPageSelectPage(pages, (int32_t)GuildUiContextGet()->page);
        // These are exactly the messages ClassMsg handles. A new case there needs its message
        // registered here as well.
        for (uint32_t msg : {UI_MSG_GUILD_ALLIANCE_ADDED, UI_MSG_GUILD_ALLIANCE_REMOVED, UI_MSG_GUILD_UPDATED,
                             UI_MSG_GUILD_ADDED, UI_MSG_GUILD_VALUE_C_CHANGED, UI_MSG_GUILD_FACTION_CHANGED,
                             UI_MSG_GUILD_VALUE_A_CHANGED, UI_MSG_GUILD_VALUE_B_CHANGED, UI_MSG_GUILD_STANDING_CHANGED,
                             UI_MSG_GUILD_REFRESH})
            FrameRegisterMsg(m_frameId, msg);
        FrameApplyForm(m_frameId, L"GuildNav");
        ShowTravel(GuildCliGetGuildStanding(0));
        SetHeading();
        SetStatus();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GUILD_NAV_CHILD_TRAVEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // Asked again at the click, so the action follows the player's present location and
            // not the one at creation.
            if (GuildUiCanLeaveHall()) {
                FrameBroadcastMsg(UI_MSG_TRAVEL_BACK, nullptr, nullptr);
            } else {
                // The target is a local passed by address, so a receiver has to take what it needs
                // during the broadcast.
                GuildTravelTarget target = GuildCliGetTravelTarget();
                FrameBroadcastMsg(UI_MSG_TRAVEL_TO_TARGET, &target, nullptr);
            }
            // Disabled after a click, so the journey is asked for once. Nothing else in this class
            // enables it; a rebuilt navigation brings a new button.
            FrameEnable(Child(GUILD_NAV_CHILD_TRAVEL), 0);
        } else if (n->childCode == GUILD_NAV_CHILD_PAGES && n->notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            // Remembered so that the next navigation's OnCreate can select the same page.
            GuildUiContextGet()->page = (uint32_t)n->param;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildNavFrame* self = static_cast<CGuildNavFrame*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_GUILD_STANDING_CHANGED: {
            // The pair carries the guild in a and its new standing in b. News about other guilds
            // is skipped, and the test for a nonzero a keeps guild 0 from matching a player who
            // has none.
            const GuildCliPairMsg* change = (const GuildCliPairMsg*)param;
            if (change && change->a && change->a == GuildCliGetPlayerGuild())
                self->ShowTravel(change->b);
            break;
        }
        // A refresh names no particular change, so everything the navigation shows is read again.
        case UI_MSG_GUILD_REFRESH:
            self->ShowTravel(GuildCliGetGuildStanding(0));
            self->SetHeading();
            self->SetStatus();
            break;
        // The messages from here down touch only values in the status line, so the heading and the
        // travel button are left alone.
        case UI_MSG_GUILD_ALLIANCE_ADDED:
        case UI_MSG_GUILD_ALLIANCE_REMOVED:
        case UI_MSG_GUILD_UPDATED:
        case UI_MSG_GUILD_ADDED:
        case UI_MSG_GUILD_VALUE_A_CHANGED:
        case UI_MSG_GUILD_VALUE_B_CHANGED:
        case UI_MSG_GUILD_VALUE_C_CHANGED:
        case UI_MSG_GUILD_FACTION_CHANGED:
            self->SetStatus();
            break;
        default:
            break;
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The standing is a parameter so that a change message can hand over the value it carries,
    // without another query to the client.
    void ShowTravel(uint32_t standing) {
        FrameShow(Child(GUILD_NAV_CHILD_TRAVEL), GuildUiTravelShown(MissionCliGetMap(), standing));
    }
    // The name and tag as literal parameters.
    void SetHeading() {
        // A null name or tag is shown as an empty string, so the text always gets both parameters.
        const wchar_t* name = GuildCliGetGuildName(0);
        const wchar_t* tag  = GuildCliGetGuildTag(0);
        CtlTextSetCodedText(Child(GUILD_NAV_CHILD_HEADING),
                            TextEncode(TEXT_HEADING, {TextParam(TEXT_PARAM_STR1, name ? name : L""),
                                                      TextParam(TEXT_PARAM_STR1 + 1, tag ? tag : L"")}));
    }
    void SetStatus() {
        CtlTextMlSetCodedText(Child(GUILD_NAV_CHILD_STATUS), GuildUiStatusLine().c_str());
        // The new line may need a different height, and the pages below are placed by it, so the
        // layout has to run again.
        FrameInvalidateSize(m_frameId);
    }
    // The heading and the travel button on the top line, the status line
    // under them, the pages in the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        // The button takes 110 but no more than the whole width, which keeps the heading's width
        // from going negative. At a width of 420 the heading gets 310 and the button starts there.
        const float buttonWidth = width > BUTTON_WIDTH ? BUTTON_WIDTH : width;
        FrameSetRect(Child(GUILD_NAV_CHILD_HEADING), {0, height - LINE_HEIGHT}, {width - buttonWidth, LINE_HEIGHT});
        FrameSetRect(Child(GUILD_NAV_CHILD_TRAVEL), {width - buttonWidth, height - LINE_HEIGHT},
                     {buttonWidth, LINE_HEIGHT});
        // Measured at the real width with a height far beyond need, so that the offered height
        // doesn't limit the text. In a frame 480 high with a status 36 high, the status starts at
        // 422 and the pages get the lower 418.
        FrameSize status = FrameMeasureSize(Child(GUILD_NAV_CHILD_STATUS), {width, MEASURE_HEIGHT});
        float     top = height - LINE_HEIGHT - GAP;
        FrameSetRect(Child(GUILD_NAV_CHILD_STATUS), {0, top - status.height}, {width, status.height});
        top -= status.height + GAP;
        FrameSetRect(Child(GUILD_NAV_CHILD_PAGES), {0, 0}, {width, top > 0 ? top : 0});
    }
};

// --- The window ------------------------------------------------------------------------------

class CGuildFrame : public CUiCtl {
public:
    void OnCreate(void*) override {
        // Comes before Build, because the pages Build creates may begin requests, and
        // GuildTransactionBegin asserts that the manager exists.
        GuildTransactionMgrCreate();
        for (uint32_t msg : {UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET, UI_MSG_GUILD_READY,
                             UI_MSG_GUILD_TRANSACTION_RESULT})
            FrameRegisterMsg(m_frameId, msg);
        Build();
    }
    // The context isn't touched here; it has its own create and destroy functions.
    void OnDestroy() override { GuildTransactionMgrDestroy(); }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // There is no content frame until the guild data is ready, so a missing child is normal
        // here.
        if (uint32_t content = FrameGetChild(m_frameId, GUILD_FRAME_CHILD_CONTENT); size && content)
            FrameSetRect(content, {0, 0}, {size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // Answers only when there is a place to write the size; otherwise the message is left
        // unanswered.
        if (measure && measure->wanted) {
            *measure->wanted = {WINDOW_WIDTH, WINDOW_HEIGHT};
            Answer(1);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildFrame* self = static_cast<CGuildFrame*>(ctl);
        switch (hdr->msgId) {
        // Each of these can change which content applies, so the whole frame is rebuilt instead of
        // updated.
        case UI_MSG_GUILD_CHANGED:
        case UI_MSG_GUILD_LIST_RESET:
        case UI_MSG_GUILD_READY:
            self->Build();
            break;
        case UI_MSG_GUILD_TRANSACTION_RESULT:
            // The pair's a is the transaction id and b the result code. An empty payload is
            // ignored.
            if (const GuildCliPairMsg* r = (const GuildCliPairMsg*)param)
                GuildTransactionComplete({r->a, r->b});
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Build() {
        // The old content goes first, so the child code never names two frames and no outdated
        // page remains while the data isn't ready. In that case the window stays empty until a
        // later message calls Build again.
        if (uint32_t old = FrameGetChild(m_frameId, GUILD_FRAME_CHILD_CONTENT))
            FrameDestroy(old);
        if (!GuildCliIsDataReady())
            return;
        // A guild id of 0 means that the player has no guild.
        FrameProc proc = GuildCliGetPlayerGuild() ? GuildNavProc : GuildInvitesPageProc;
        FrameCreate(m_frameId, CONTENT_STYLES, GUILD_FRAME_CHILD_CONTENT, proc, nullptr, nullptr);
        FrameInvalidateSize(m_frameId);
    }
};

// A number parameter's text, or text 537 for 0.
std::wstring NumberOrNone(uint32_t value) {
    return value ? TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, value)}) : TextEncodeId(TEXT_NONE);
}

}  // namespace

// --- The context ---------------------------------------------------------------------------------

void GuildUiContextCreate() {
    // Creating a second context would discard the stored page; GuildUiContextReset is the way to
    // return to the defaults.
    ASSERT(!s_context && "!s_context");
    s_context = std::make_unique<GuildUiContext>();
    *s_context = GuildUiContext{};
}
void GuildUiContextDestroy() { s_context.reset(); }
// Assigns the defaults in place, so pointers obtained from GuildUiContextGet stay valid. After
// GuildUiContextDestroy they don't.
void GuildUiContextReset() {
    ASSERT(s_context && "s_context");
    *s_context = GuildUiContext{};
}
GuildUiContext* GuildUiContextGet() {
    ASSERT(s_context && "s_context");
    return s_context.get();
}

// --- The rules ---------------------------------------------------------------------------------

bool GuildUiCanLeaveHall() { return MissionCliGetRegionType() == GUILD_REGION_HALL && !GuildCliTestGuildFlag2(0); }

// Both conditions are needed: a guild with enough standing still sees no button on a map of kind
// 1. A standing equal to the limit is enough.
bool GuildUiTravelShown(uint32_t mapKind, uint32_t standing) {
    return mapKind != MAP_KIND_GAME && standing >= GUILD_CLI_HALL_STANDING;
}

std::wstring GuildUiStatusLine() {
    // These starting values stand for no faction and no points if the call leaves them as they
    // are.
    uint32_t faction = GUILD_CLI_FACTION_NONE, points = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    // The coded parts are kept in named strings because TextEncode receives only their c_str()
    // pointers, which must stay valid through the call at the end.
    const std::wstring territory = TextEncodeId(UiTerritoryGetTextId((int32_t)GuildCliGetGuildTerritory(0)));
    const std::wstring valueA = NumberOrNone(GuildCliGetGuildValueA(0));
    const std::wstring factionName =
        TextEncodeId(faction == GUILD_CLI_FACTION_NONE ? TEXT_NONE : ConstCharGetFactionName(faction));
    // Parameters are matched by slot, not by name: the numbers are value B, the faction points and
    // value C, and the coded texts are territory, value A and faction. Moving one means changing
    // the text it fills.
    return TextEncode(TEXT_STATUS, {TextParam(TEXT_PARAM_NUM1, GuildCliGetGuildValueB(0)),
                                    TextParam(TEXT_PARAM_NUM1 + 1, points),
                                    TextParam(TEXT_PARAM_NUM1 + 2, GuildCliGetGuildValueC(0)),
                                    TextParam(TEXT_PARAM_CODED1, territory.c_str()),
                                    TextParam(TEXT_PARAM_CODED1 + 1, valueA.c_str()),
                                    TextParam(TEXT_PARAM_CODED1 + 2, factionName.c_str())});
}

// Both procedures leave creation and message handling to UiCtlInstanceProc; Build uses the one
// below as the content of a player in a guild.
uint32_t GuildFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildFrame>(hdr, param, result);
}
uint32_t GuildNavProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildNavFrame>(hdr, param, result);
}
