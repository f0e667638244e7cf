// The tournament window: the tournament list, or the parties page of the
// tournament chosen there at the instance last viewed (or the player's own,
// or the first), asked for again every five seconds while it shows.
#include "sk/ui/game/AtnWindow.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/AtnContext.h"
#include "sk/ui/game/party/AtnTourn.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// The window keeps two child pages, the list and the parties page, and shows one at a time.
// Notifications from the children and messages from outside end in ShowList or Open, which switch
// the page, request data, refresh the page and restart the poll timer. The page must be switched
// before Poll and RefreshPages, because both act on m_page. A refresh can end with the window
// being destroyed, so handlers check Alive before they touch their members again.
constexpr uint32_t TEXT_NO_AGENT = 63120;
constexpr uint32_t UI_MSGS[] = {UI_MSG_PARTY_BATTLES_CHANGED, UI_MSG_TOURNAMENTS_CHANGED,
                                UI_MSG_TOURNAMENT_INSTANCE_CHANGED, UI_MSG_TOURNAMENT_WINDOW_QUERY};

class CAtnWindow : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const uint32_t* agent = (const uint32_t*)CreateParam(record);
        // A null parameter, agent 0 and an agent no longer valid all fall back to the fixed title.
        if (agent && *agent && AgentIsValid(*agent))
            FrameSetTitle(m_frameId, CharCliAgentGetName(*agent));
        else
            FrameSetTitle(m_frameId, TextEncodeId(TEXT_NO_AGENT));
        FrameCreate(m_frameId, 0, ATN_WINDOW_CHILD_PARTIES, AtnViewPartiesProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, ATN_WINDOW_CHILD_LIST, AtnTournamentListProc, nullptr, nullptr);
        for (uint32_t msg : UI_MSGS)
            FrameRegisterMsg(m_frameId, msg);
        FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_SHOWN, (void*)(uintptr_t)1, nullptr);
        // Comes last because it sends messages to the list child, which must exist by then. It
        // also takes m_page out of its initial state.
        ShowList();
    }
    void OnDestroy() override { FrameBroadcastMsg(UI_MSG_TOURNAMENT_WINDOW_SHOWN, (void*)(uintptr_t)0, nullptr); }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == ATN_POLL_TIMER)
            Poll();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == ATN_WINDOW_CHILD_PARTIES) {
            switch (n->notifyId) {
                case ATN_PAGE_NOTIFY_BACK: ShowList(); return;
                case ATN_PAGE_NOTIFY_CLOSE: FrameClose(m_frameId); return;
                // Choosing an instance reopens the same tournament, so the choice is stored and
                // requested along the same path as a first opening.
                case ATN_PAGE_NOTIFY_INSTANCE: Open(m_tournId, (uint32_t)n->param); return;
                case ATN_PAGE_NOTIFY_SORT: {
                    // Copied to a local because m_frameId cannot be read once this object is gone.
                    const uint32_t frame = m_frameId;
                    SendParties(ATN_PAGE_MSG_SET_SORT, n->param);
                    if (m_page == ATN_WINDOW_PAGE_PARTIES)
                        SendParties(ATN_PAGE_MSG_REFRESH, 0);
                    if (Alive(frame, this))
                        RestartPoll();
                    return;
                }
                default: return;
            }
        }
        if (n->childCode == ATN_WINDOW_CHILD_LIST) {
            if (n->notifyId == ATN_TLIST_NOTIFY_CLOSE)
                FrameClose(m_frameId);
            else if (n->notifyId == ATN_TLIST_NOTIFY_OPEN)
                Open((uint32_t)n->param, 0);
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CAtnWindow* self = static_cast<CAtnWindow*>(ctl);
        switch (hdr->msgId) {
            case ATN_WINDOW_MSG_OPEN:
                // Instance 0 leaves the choice to ChooseInstance.
                self->Open((uint32_t)(uintptr_t)param, 0);
                self->SendParties(ATN_PAGE_MSG_SHOW_BACK, 0);
                break;
            case UI_MSG_PARTY_BATTLES_CHANGED:
                // Nothing is lost while the parties page shows: ShowList fills the list and sends
                // the marks again when it returns.
                if (self->m_page == ATN_WINDOW_PAGE_LIST)
                    FrameSendMsg(self->Child(ATN_WINDOW_CHILD_LIST), ATN_TLIST_MSG_MARKS, nullptr, nullptr);
                break;
            case UI_MSG_TOURNAMENTS_CHANGED: {
                // A tournament gone may close the window: nothing of it is
                // touched after that.
                const uint32_t frame = self->m_frameId;
                self->RefreshPages();
                if (!Alive(frame, self))
                    break;
                if (self->m_page == ATN_WINDOW_PAGE_PARTIES)
                    self->SendParties(ATN_PAGE_MSG_REFRESH, 0);
                if (Alive(frame, self))
                    self->RestartPoll();
                break;
            }
            case UI_MSG_TOURNAMENT_INSTANCE_CHANGED: {
                const uint32_t* words = (const uint32_t*)param;
                const uint32_t  frame = self->m_frameId;
                // The two words are a tournament and an instance, and both must match. The ids
                // survive a return to the list, so a match can also arrive while the list shows;
                // then only the timer is restarted.
                if (words && words[0] == self->m_tournId && words[1] == self->m_instanceId) {
                    if (self->m_page == ATN_WINDOW_PAGE_PARTIES)
                        self->SendParties(ATN_PAGE_MSG_REFRESH, 0);
                    if (Alive(frame, self))
                        self->RestartPoll();
                }
                break;
            }
            // Being there to receive the query is the whole answer, whichever page shows.
            case UI_MSG_TOURNAMENT_WINDOW_QUERY:
                if (!result)
                    ErrAssert("isShown", __FILE__, __LINE__);
                *(uint32_t*)result = 1;
                break;
            // A message not handled here returns false with answer untouched; the handled ones set
            // answer to 0 and return true.
            default: return false;
        }
        *answer = 0;
        return true;
    }

    uint32_t Page() const { return m_page; }

protected:
    // With wanted set this only measures, and the window asks for no size of its own. Otherwise
    // both children get the full area, the hidden one too, so switching pages needs no new
    // arranging.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {0, 0};
            return;
        }
        for (uint32_t code : {ATN_WINDOW_CHILD_PARTIES, ATN_WINDOW_CHILD_LIST})
            FrameSetRect(Child(code), {0, 0}, {width, height});
    }

private:
    // Zero means nothing chosen yet. Poll insists on both ids being non-zero while the parties
    // page shows.
    uint32_t m_instanceId = 0, m_tournId = 0, m_page = ATN_WINDOW_PAGE_NONE;

    // Whether the window of frame still lives with this controller.
    static bool Alive(uint32_t frame, const CAtnWindow* self) {
        return FrameIsValid(frame) && UiCtlFind<CAtnWindow>(frame) == self;
    }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     SendParties(uint32_t msg, uintptr_t value) {
        FrameSendMsg(Child(ATN_WINDOW_CHILD_PARTIES), msg, (void*)value, nullptr);
    }

    void ShowPage(uint32_t page) {
        m_page = page;
        FrameShow(Child(ATN_WINDOW_CHILD_PARTIES), page == ATN_WINDOW_PAGE_PARTIES ? 1 : 0);
        FrameShow(Child(ATN_WINDOW_CHILD_LIST), page == ATN_WINDOW_PAGE_LIST ? 1 : 0);
    }

    // On the list page Poll requests nothing and only restarts the timer. The tournament and
    // instance last opened are left in the members.
    void ShowList() {
        ShowPage(ATN_WINDOW_PAGE_LIST);
        Poll();
        RefreshPages();
        RestartPoll();
    }

    void Open(uint32_t tournament, uint32_t instance) {
        if (!tournament) {
            ShowList();
            return;
        }
        if (!MissionCliTournamentGet(tournament)) {
            // The id may come from a server's status line: one not listed
            // (or gone meanwhile) opens the list instead.
            LogMsg(2, "Tournament: %u is not listed; the list opens", tournament);
            ShowList();
            return;
        }
        // Set before ChooseInstance, which reads it. The instance must be chosen before the
        // parties page is shown and polled, or the check in Poll fails.
        m_tournId = tournament;
        SendParties(ATN_PAGE_MSG_SET_TOURNAMENT, tournament);
        ChooseInstance(instance);
        ShowPage(ATN_WINDOW_PAGE_PARTIES);
        Poll();
        RefreshPages();
        const uint32_t frame = m_frameId;
        SendParties(ATN_PAGE_MSG_REFRESH, 0);
        if (Alive(frame, this))
            RestartPoll();
    }

    // A non-zero instance is taken as given. For 0 the order is the stored one, the player's own,
    // then 1. If 7 is stored but the tournament now has 5 instances, 7 is dropped and the player's
    // own is tried.
    void ChooseInstance(uint32_t instance) {
        const MissionCliTournament* t = MissionCliTournamentGet(m_tournId);
        if (!t)
            ErrAssert("tourn", __FILE__, __LINE__);
        if (!instance) {
            // Instances count from 1: the last one is as good as any.
            instance = AtnContextGetInstance(m_tournId);
            if (!instance || instance > t->instanceCount) {
                instance = MissionCliTournamentGetOwnInstance(m_tournId);
                if (!instance)
                    instance = 1;
            }
        }
        // An instance found by default is stored too, so the next opening shows the same one. The
        // result is not needed: if the id is refused, the instance is still shown but not
        // remembered.
        AtnContextSetInstance(m_tournId, instance);
        m_instanceId = instance;
        SendParties(ATN_PAGE_MSG_SET_INSTANCE, instance);
        SendParties(ATN_PAGE_MSG_SET_SORT, PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT));
    }

    // Only the parties page has data to request. The timer is restarted on either page, which
    // keeps the polling going from one tick to the next.
    void Poll() {
        if (m_page == ATN_WINDOW_PAGE_PARTIES) {
            if (!m_tournId || !m_instanceId)
                ErrAssert("m_tournId && m_instanceId", __FILE__, __LINE__);
            MissionCliTournamentRequestInstance(m_tournId, m_instanceId);
        }
        RestartPoll();
    }

    // The old timer is killed first, so a refresh for any other reason puts the next poll a full
    // interval away.
    void RestartPoll() {
        FrameKillTimer(m_frameId, ATN_POLL_TIMER);
        FrameSetTimer(m_frameId, ATN_POLL_TIMER, ATN_POLL_SECONDS);
    }

    // Only the page showing is brought up to date; the hidden one catches up when ShowList or Open
    // brings it back.
    void RefreshPages() {
        if (m_page == ATN_WINDOW_PAGE_PARTIES) {
            SendParties(ATN_PAGE_MSG_UPDATE, 0);
        } else if (m_page == ATN_WINDOW_PAGE_LIST) {
            FrameSendMsg(Child(ATN_WINDOW_CHILD_LIST), ATN_TLIST_MSG_FILL, nullptr, nullptr);
            FrameSendMsg(Child(ATN_WINDOW_CHILD_LIST), ATN_TLIST_MSG_MARKS, nullptr, nullptr);
        }
    }
};

}  // namespace

// Passes each frame message to the window's CAtnWindow instance.
uint32_t AtnWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnWindow>(hdr, param, result);
}
