// The observe-select window, its auto-observe countdown, the random pool it
// picks from, and the panel the game view shows while the player observes.
#include "sk/ui/game/ObGame.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlHideUi.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiCountdown.h"

#include <algorithm>

namespace {

// Shows the games open to observation, starts observing a chosen one, and can choose by itself
// when a countdown ends. The window asks the mission client for the list at creation and on a
// timer, and the list-updated message makes it merge the answer into the list control and the
// random pool. A manual choice and an automatic one meet in the same Observe step, which is
// blocked while a request is pending. The countdown panel knows nothing of games: it tells its
// parent that time is up, and the parent either observes a pick or sends a restart. The pool is
// one shared object that outlives the window, so its history carries over from one window to the
// next.
constexpr uint32_t TEXT_TITLE = 831, TEXT_EMPTY = 832, TEXT_CLOSE = 40, TEXT_OBSERVE = 827;
constexpr uint32_t TEXT_AUTO = 50512, TEXT_AUTO_LINE = 50511, TEXT_LITERAL = 8, TEXT_FOLLOW = 828;
constexpr uint32_t TITLE_STYLES = 256, BUTTON_STYLES = 0x20100, AUTO_STYLES = 256, CHECK_STYLES = 0x8300;
constexpr uint32_t EMPTY_STYLES = 0x20000, COUNTDOWN_STYLES = 0x24300;
constexpr uint32_t BUTTON_PRESS = CTLBTN_MSG_CLICK;
constexpr float    BUTTON_MIN_WIDTH = 120, MEASURE_HEIGHT = 1000, OBSERVE_PANEL_WIDTH = 130;

// The keys must be in ascending order, because a binary search on unsorted keys can miss one that
// is present. Collect returns them that way.
bool Has(const std::vector<uint32_t>& sorted, uint32_t key) { return std::binary_search(sorted.begin(), sorted.end(), key); }

// Removes index i, the last element taking its place.
void RemoveAt(std::vector<uint32_t>* keys, size_t i) {
    (*keys)[i] = keys->back();
    // If i is already the last index, the assignment copies the element onto itself and this pop
    // alone removes it. The vector must not be empty.
    keys->pop_back();
}

// Asks the list control to append its keys of the given kind to a local vector, then sorts them
// for Has and for the neighbour comparison in Refresh. Duplicates are kept.
std::vector<uint32_t> Collect(uint32_t list, uint32_t kind) {
    std::vector<uint32_t> keys;
    ObKeyCollect          collect = {kind, &keys};
    FrameSendMsg(list, OB_LIST_MSG_COLLECT, &collect, nullptr);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// --- Auto-observe countdown ----------------------------------------------------------------

class CObAutoObserve : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const uint32_t check = FrameCreate(m_frameId, CHECK_STYLES, OB_AUTO_CHILD_CHECK, UiCtlBtnProc,
                                           TextEncodeId(TEXT_AUTO), nullptr);
        // The saved preference resumes the countdown as soon as the panel exists, without the
        // player touching the box.
        if (PrefGetFlag(OB_PREF_AUTO_OBSERVE)) {
            CtlBtnSetChecked(check, 1);
            Start();
        }
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != OB_AUTO_CHILD_CHECK)
            return;
        if (n->notifyId == CTLBTN_NOTIFY_CHECKED) {
            PrefSetFlag(OB_PREF_AUTO_OBSERVE, 1);
            Start();
        } else if (n->notifyId == CTLBTN_NOTIFY_UNCHECKED) {
            Stop();
            PrefSetFlag(OB_PREF_AUTO_OBSERVE, 0);
        }
    }

    // Moves the countdown towards zero by the elapsed time. The text child exists only after Start
    // and until Stop, so its absence means that nothing is being counted.
    void OnTime(void* record) override {
        if (!record || !Child(OB_AUTO_CHILD_TEXT))
            return;
        const bool changed = m_countdown.Advance(((const FrameTimeMsg*)record)->elapsed);
        if (m_countdown.Seconds() >= 0) {
            // Unregistering comes before the notification because the parent may answer with the
            // restart message. Start would then register for time again, and an unregister placed
            // after it would cancel the new round.
            FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
            FrameNotifyParent(m_frameId, OB_AUTO_NOTIFY_ELAPSED, 0, 0);
        } else if (changed) {
            WriteText();
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != OB_AUTO_MSG_RESTART)
            return false;
        // Start does not look at the preference or the check box, so the sender decides whether
        // another round is wanted. The window sends this only after a round has elapsed without a
        // usable pick.
        static_cast<CObAutoObserve*>(ctl)->Start();
        *answer = 0;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t check = Child(OB_AUTO_CHILD_CHECK), text = Child(OB_AUTO_CHILD_TEXT);
        const float    line = FrameGetFontHeight(m_frameId);
        const float    c = FrameMeasureSize(check, {width, MEASURE_HEIGHT}).height;
        // With wanted set, this is only a measuring pass and no child is moved. The countdown line
        // adds height only while its text child exists.
        if (wanted) {
            *wanted = {width, c + (text ? line : 0)};
            return;
        }
        // The vertical origin is at the bottom. With height 50, a check box 20 high and a line of
        // 15, the box sits at 30 and the text at 15; in a height of 30 the text would land at -5
        // and is held at 0.
        FrameSetRect(check, {0, height - c}, {width, c});
        if (text)
            FrameSetRect(text, {0, std::max(0.0f, height - c - line)}, {width, line});
    }

private:
    // Negative while a round runs: Start sets it to minus the round's length, and OnTime treats
    // zero or more as elapsed.
    CUiCountdown m_countdown;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Start() {
        m_countdown.Set(-OB_AUTO_SECONDS);
        // A restart finds the text left from the round before and reuses it. Only a newly created
        // line changes the panel's height, so only then is the size invalidated.
        if (!Child(OB_AUTO_CHILD_TEXT)) {
            const uint32_t text = FrameCreate(m_frameId, COUNTDOWN_STYLES, OB_AUTO_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(text, 7);
            FrameInvalidateSize(m_frameId);
        }
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        // Written at once, since OnTime writes only after Advance reports a change and a new line
        // would stay blank until then.
        WriteText();
    }
    // Also works when no countdown is running. The countdown value is left as it is, because Start
    // always sets it afresh.
    void Stop() {
        if (const uint32_t text = Child(OB_AUTO_CHILD_TEXT))
            FrameDestroy(text);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        FrameInvalidateSize(m_frameId);
    }
    // Text 50511, a space, then the countdown.
    void WriteText() {
        const std::wstring count = m_countdown.Format();
        std::wstring       line = TextEncodeAppend(TextEncodeId(TEXT_AUTO_LINE), TEXT_LITERAL,
                                                   {TextParam(TEXT_PARAM_STR1, L" ")});
        line = TextAppendCoded(line.c_str(), count.c_str());
        CtlTextSetCodedText(Child(OB_AUTO_CHILD_TEXT), line.c_str());
    }
};

// --- The window --------------------------------------------------------------------------

class CObGameSelect : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        CtlTextSetCodedText(FrameCreate(m_frameId, TITLE_STYLES, OB_SELECT_CHILD_TITLE, CtlTextProc, nullptr, nullptr),
                            TextEncodeId(TEXT_TITLE));
        // The list starts hidden and the empty text stands in its place until Refresh has games to
        // show.
        FrameShow(FrameCreate(m_frameId, 0, OB_SELECT_CHILD_LIST, ObGameListProc, nullptr, nullptr), 0);
        const CtlViewChild page = {0, CtlTextProc, nullptr};
        const uint32_t empty = FrameCreate(m_frameId, EMPTY_STYLES, OB_SELECT_CHILD_EMPTY, UiCtlViewProc, &page, nullptr);
        FrameSubclass(empty, UiCtlBorderProc, 0);
        CtlTextSetCodedText(CtlViewGetPage(empty), TextEncodeId(TEXT_EMPTY));
        FrameCreate(m_frameId, BUTTON_STYLES, OB_SELECT_CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(TEXT_CLOSE), nullptr);
        FrameEnable(FrameCreate(m_frameId, BUTTON_STYLES, OB_SELECT_CHILD_OBSERVE, UiCtlBtnProc,
                                TextEncodeId(TEXT_OBSERVE), nullptr),
                    0);
        FrameCreate(m_frameId, AUTO_STYLES, OB_SELECT_CHILD_AUTO, ObAutoObserveProc, nullptr, nullptr);
        // Both registrations come before the first request, so an answer that arrives quickly
        // still finds the window listening.
        FrameRegisterMsg(m_frameId, UI_MSG_OBSERVE_REQUEST_ENDED);
        FrameRegisterMsg(m_frameId, UI_MSG_OBSERVE_LIST_UPDATED);
        FrameSetTimer(m_frameId, OB_SELECT_TIMER, OB_SELECT_REFRESH_SECONDS);
        MissionCliObserveRequestList();
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != OB_SELECT_TIMER)
            return;
        MissionCliObserveRequestList();
        // Arming the timer again after each request keeps the refresh going for as long as the
        // window lives.
        FrameSetTimer(m_frameId, OB_SELECT_TIMER, OB_SELECT_REFRESH_SECONDS);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
            case OB_SELECT_CHILD_LIST:
                if (n->notifyId == OB_LIST_NOTIFY_TOGGLED)
                    UpdatePool(false);
                else if (n->notifyId == OB_LIST_NOTIFY_DOUBLE)
                    FrameSendMsg(Child(OB_SELECT_CHILD_OBSERVE), BUTTON_PRESS, nullptr, nullptr);
                else if (n->notifyId == OB_LIST_NOTIFY_SELECTED)
                    SetSelection((uint32_t)n->param);
                return;
            case OB_SELECT_CHILD_CLOSE:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    FrameClose(m_frameId);
                return;
            case OB_SELECT_CHILD_OBSERVE:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    Observe();
                return;
            case OB_SELECT_CHILD_AUTO:
                // The countdown has already stopped itself by now, so AutoPick must send a restart
                // if it wants another round.
                if (n->notifyId == OB_AUTO_NOTIFY_ELAPSED)
                    AutoPick();
                return;
            default: return;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        CObGameSelect* self = static_cast<CObGameSelect*>(ctl);
        if (hdr->msgId == UI_MSG_OBSERVE_REQUEST_ENDED) {
            // This is the only place that ends the busy state set by Observe. The selection is
            // kept, so the button becomes usable again for the same game.
            self->m_busy = false;
            self->UpdateObserveButton();
        } else if (hdr->msgId == UI_MSG_OBSERVE_LIST_UPDATED) {
            self->Refresh();
        } else {
            return false;
        }
        *answer = 0;
        return false;
    }

protected:
    // The title and the auto-observe panel at the top, the buttons at the
    // bottom (close at the left, Observe at the right, each at least 120
    // wide), the list or the empty text between.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t title = Child(OB_SELECT_CHILD_TITLE), automatic = Child(OB_SELECT_CHILD_AUTO);
        const float    t = FrameMeasureSize(title, {width, MEASURE_HEIGHT}).height;
        const float    a = FrameMeasureSize(automatic, {width, MEASURE_HEIGHT}).height;
        FrameSize      close = FrameMeasureSize(Child(OB_SELECT_CHILD_CLOSE), {width, MEASURE_HEIGHT});
        FrameSize      observe = FrameMeasureSize(Child(OB_SELECT_CHILD_OBSERVE), {width, MEASURE_HEIGHT});
        // The minimum widths are applied after measuring, so a longer label can still widen its
        // button. Both buttons share the greater height b.
        close.width = std::max(close.width, BUTTON_MIN_WIDTH);
        observe.width = std::max(observe.width, BUTTON_MIN_WIDTH);
        const float b = std::max(close.height, observe.height);
        if (wanted) {
            *wanted = {0, 0};
            return;
        }
        FrameSetRect(title, {0, height - t}, {width, t});
        FrameSetRect(automatic, {0, height - t - a}, {width, a});
        FrameSetRect(Child(OB_SELECT_CHILD_CLOSE), {0, 0}, {close.width, b});
        FrameSetRect(Child(OB_SELECT_CHILD_OBSERVE), {width - observe.width, 0}, {observe.width, b});
        // What the other rows leave over. With height 400, title 20, panel 40 and buttons 30, the
        // middle is 310 high and spans 30 to 340. The list and the empty text get the same
        // rectangle because Refresh shows only one of them.
        const float middle = std::max(0.0f, height - t - a - b);
        for (uint32_t code : {OB_SELECT_CHILD_LIST, OB_SELECT_CHILD_EMPTY})
            FrameSetRect(Child(code), {0, b}, {width, middle});
    }

private:
    // True from the moment Observe sends a request until the request-ended message arrives.
    bool     m_busy = false;
    // Key of the chosen game. Zero means none, so the Observe button stays disabled while it is
    // zero.
    uint32_t m_selected = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(OB_SELECT_CHILD_LIST); }

    void UpdateObserveButton() { FrameEnable(Child(OB_SELECT_CHILD_OBSERVE), m_selected && !m_busy ? 1 : 0); }

    void SetSelection(uint32_t key) {
        m_selected = key;
        UpdateObserveButton();
    }

    void Observe() {
        if (!m_selected || m_busy)
            return;
        // Set before the request goes out, so that an end message handled during the call is not
        // overwritten by a late assignment.
        m_busy = true;
        UpdateObserveButton();
        MissionCliObserveGame(m_selected);
    }

    // Takes a key from the pool, leaving out those the list reports as collapsed. The pool changes
    // only on a refresh, so the key is looked up once more in case the game has gone. Without a
    // usable key the countdown starts over.
    void AutoPick() {
        const uint32_t key = ObRandomPoolGet().Pick(Collect(List(), OB_COLLECT_COLLAPSED));
        if (key && MissionCliObserveFindGame(key)) {
            // The selection must be set first, because Observe takes its game from m_selected.
            SetSelection(key);
            Observe();
            return;
        }
        FrameSendMsg(Child(OB_SELECT_CHILD_AUTO), OB_AUTO_MSG_RESTART, nullptr, nullptr);
    }

    void UpdatePool(bool full) {
        if (full)
            ObRandomPoolGet().Update(Collect(List(), OB_COLLECT_EXPANDED));
    }

    // Applies only the differences between the list control and the client's records, so rows for
    // games that remain are left alone. With listed keys 3, 3, 5 and games 5 and 8, row 3 is
    // removed once, 8 is added and 5 is untouched.
    void Refresh() {
        const std::vector<uint32_t> listed = Collect(List(), OB_COLLECT_ALL);
        std::vector<const MissionCliObserveRecord*> games;
        const uint32_t n = MissionCliObserveGetCount();
        for (uint32_t i = 0; i < n; ++i) {
            const MissionCliObserveRecord* g = MissionCliObserveGetGame(i);
            if (!g)
                ErrAssert("game", __FILE__, __LINE__);
            games.push_back(g);
        }
        // The lookup below is a binary search and needs this order. It also means that new rows
        // are added by ascending key.
        std::sort(games.begin(), games.end(),
                  [](const MissionCliObserveRecord* a, const MissionCliObserveRecord* b) { return a->key < b->key; });
        auto known = [&](uint32_t key) {
            return std::binary_search(games.begin(), games.end(), key, [](auto a, auto b) { return Key(a) < Key(b); });
        };
        for (size_t i = 0; i < listed.size(); ++i)
            if ((i == 0 || listed[i] != listed[i - 1]) && !known(listed[i]))
                FrameSendMsg(List(), OB_LIST_MSG_REMOVE, (void*)(uintptr_t)listed[i], nullptr);
        for (const MissionCliObserveRecord* g : games)
            if (!Has(listed, g->key))
                FrameSendMsg(List(), OB_LIST_MSG_ADD, (void*)g, nullptr);
        // Must follow the removals and additions, because the pool is filled from what the list
        // holds at this point.
        UpdatePool(true);
        if (!m_selected) {
            // Stays zero if the list has nothing to select, and SetSelection then leaves the
            // Observe button disabled.
            uint32_t key = 0;
            FrameSendMsg(List(), OB_LIST_MSG_SELECT_FIRST, nullptr, &key);
            SetSelection(key);
        }
        FrameShow(List(), games.empty() ? 0 : 1);
        FrameShow(Child(OB_SELECT_CHILD_EMPTY), games.empty() ? 1 : 0);
    }

    // The two overloads let one comparison take a record or a bare key on either side, as
    // binary_search compares in both directions.
    static uint32_t Key(const MissionCliObserveRecord* g) { return g->key; }
    static uint32_t Key(uint32_t key) { return key; }
};

// --- The observing panel ---------------------------------------------------------------------

class CObObserveAuto : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const uint32_t follow = FrameCreate(m_frameId, CHECK_STYLES, OB_OBSERVE_CHILD_FOLLOW, UiCtlBtnProc,
                                            TextEncodeId(TEXT_FOLLOW), nullptr);
        // Shown as checked only if the camera's follow request and the saved preference are both
        // on.
        CtlBtnSetChecked(follow, GmCamGetModeRequest(OB_CAMERA_MODE_FOLLOW) && PrefGetFlag(OB_PREF_FOLLOW) ? 1 : 0);
        const uint32_t hide = FrameCreate(m_frameId, 0, OB_OBSERVE_CHILD_HIDE_UI, UiCtlHideUiProc, nullptr, nullptr);
        CtlBtnSetChecked(hide, PrefGetFlag(OB_PREF_HIDE_UI) ? 1 : 0);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || (n->notifyId != CTLBTN_NOTIFY_CHECKED && n->notifyId != CTLBTN_NOTIFY_UNCHECKED))
            return;
        // The test above has left only the checked and unchecked notifications, so anything other
        // than checked means off.
        const uint32_t on = n->notifyId == CTLBTN_NOTIFY_CHECKED ? 1 : 0;
        if (n->childCode == OB_OBSERVE_CHILD_FOLLOW) {
            // Following is kept in three places: the character client, the camera request and the
            // preference. They must change together, since OnCreate reads the last two back to set
            // the box.
            CharCliSetObserverFollow(on);
            GmCamSetModeRequest(OB_CAMERA_MODE_FOLLOW, on);
            PrefSetFlag(OB_PREF_FOLLOW, on);
        } else if (n->childCode == OB_OBSERVE_CHILD_HIDE_UI) {
            PrefSetFlag(OB_PREF_HIDE_UI, on);
        }
    }

protected:
    // Both at the top, one under the other.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t follow = FrameGetChild(m_frameId, OB_OBSERVE_CHILD_FOLLOW);
        const uint32_t hide = FrameGetChild(m_frameId, OB_OBSERVE_CHILD_HIDE_UI);
        const float    f = FrameMeasureSize(follow, {width, MEASURE_HEIGHT}).height;
        const float    h = FrameMeasureSize(hide, {width, MEASURE_HEIGHT}).height;
        if (wanted) {
            *wanted = {OBSERVE_PANEL_WIDTH, f + h};
            return;
        }
        FrameSetRect(follow, {0, height - f}, {width, f});
        FrameSetRect(hide, {0, std::max(0.0f, height - f - h)}, {width, h});
    }
};

}  // namespace

// --- The random pool -------------------------------------------------------------------------

uint32_t ObRandomPool::Next() { return rand ? rand() : RandGetUnsigned(); }

// Swaps each position, from the last down, with one drawn from the whole vector. An empty vector
// skips the loop, so the modulo never divides by zero.
void ObRandomPool::Shuffle(std::vector<uint32_t>* keys) {
    const size_t n = keys->size();
    for (size_t i = 0; i < n; ++i)
        std::swap((*keys)[n - 1 - i], (*keys)[Next() % n]);
}

// Brings the pool in line with the given keys, which must be sorted for Has. With candidates 4 and
// 7, history 2 and keys 2, 4, 9, it drops 7, keeps 2 as already picked and adds 9, leaving 4 and 9
// to be shuffled.
void ObRandomPool::Update(const std::vector<uint32_t>& keys) {
    // Going backwards makes RemoveAt usable here: the element it moves into the gap comes from the
    // end and has already been checked.
    for (size_t i = m_candidates.size(); i-- > 0;)
        if (!Has(keys, m_candidates[i]))
            RemoveAt(&m_candidates, i);
    std::vector<uint32_t> kept;
    for (size_t i = 0; i < m_history.size(); ++i) {
        if (Has(keys, m_history[i]))
            kept.push_back(m_history[i]);
        else if (i < m_cursor)
            --m_cursor;
    }
    m_history.swap(kept);
    if (m_cursor > m_history.size())
        m_cursor = (uint32_t)m_history.size();
    // A key enters the candidates only if it is in neither vector, so a picked game is not offered
    // as new again while it stays listed. One that vanished and came back counts as new.
    for (uint32_t key : keys)
        if (std::find(m_candidates.begin(), m_candidates.end(), key) == m_candidates.end() &&
            std::find(m_history.begin(), m_history.end(), key) == m_history.end())
            m_candidates.push_back(key);
    Shuffle(&m_candidates);
}

// Prefers games not yet picked and falls back to replaying the history. Zero means there is
// nothing to offer. Excluded candidates are passed over but stay in the pool for a later call.
uint32_t ObRandomPool::Pick(const std::vector<uint32_t>& excluded) {
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        const uint32_t key = m_candidates[i];
        if (Has(excluded, key))
            continue;
        // This disturbs the order of the remaining candidates, which is harmless because the loop
        // is left right away.
        RemoveAt(&m_candidates, i);
        m_history.push_back(key);
        m_last = key;
        return key;
    }
    if (m_history.empty())
        return 0;
    const uint32_t lastIndex = (uint32_t)m_history.size() - 1;
    // Update lets the cursor equal the history's size, one past the last entry, so it is brought
    // back into range before use.
    if (m_cursor > lastIndex)
        m_cursor = lastIndex;
    // The cursor walks down the history, and reaching zero allows one reshuffle per call. Say the
    // history becomes 6, 5, 7 after a shuffle, with 7 picked last: index 2 is skipped as a repeat
    // and index 1 gives 5. The next call gives 6, and the one after that shuffles again. A history
    // of one entry never enters the loop, so a lone game is not picked twice running.
    bool shuffle = m_history.size() > 1 && m_cursor < lastIndex;
    // Every entry is looked at once at most per pass, so the walk ends.
    for (size_t steps = 0; steps <= 2 * m_history.size() + 1 && (shuffle || m_cursor > 0); ++steps) {
        if (m_cursor > 0) {
            --m_cursor;
        } else {
            Shuffle(&m_history);
            shuffle = false;
            m_cursor = lastIndex;
        }
        const uint32_t key = m_history[m_cursor];
        if (key != m_last && !Has(excluded, key)) {
            m_last = key;
            return key;
        }
    }
    return 0;
}

// Assigning a fresh pool resets candidates, history, cursor and last pick together, so none can
// refer to a state the others have lost.
void ObRandomPool::Clear() { *this = ObRandomPool(); }

ObRandomPool& ObRandomPoolGet() {
    // Created on the first call and then shared by every caller.
    static ObRandomPool s_pool;
    return s_pool;
}

// This proc and the two below differ only in the class they pass to UiCtlInstanceProc.
uint32_t ObGameSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObGameSelect>(hdr, param, result);
}
uint32_t ObAutoObserveProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObAutoObserve>(hdr, param, result);
}
uint32_t ObObserveAutoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CObObserveAuto>(hdr, param, result);
}
