// The notice blurb and its rows: the list kept in step with the character
// client's notices, the show and hide timeline in the HUD's frame queue.
#include "sk/ui/game/hud/GmBlurb.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

// Keeps a list of notice rows and fades the window holding it in and out for the frame queue that
// is its parent. Add is the single way into the list: OnCreate runs the notices already kept
// through it and Added the ones broadcast later. The queue drives the window with the show and
// hide messages, and the window reports back through FrameNotifyParent. Show, FadeOut and TakeAway
// each kill both timers before anything else, so one stage of the timeline is pending at a time.
// m_flags carries what one notice leaves for the next Add or Show to do.
constexpr uint32_t TIMER_SHOWN = 0, TIMER_FADED = 1;
constexpr uint32_t LIST_STYLES = 0x4280, ROW_STYLES = 512, BULLET_STYLES = 768;
constexpr int32_t  HEADING_TEXT_STYLE = 8, ROW_TEXT_STYLE = 7;
constexpr float    ROW_INSET = 2;

void (*s_playSound)(uint32_t fileId);

void PlaySound() {
    if (s_playSound)
        s_playSound(GM_BLURB_SOUND_FILE);
    else
        UiSoundPlayFile(GM_BLURB_SOUND_FILE, 0);
}

// --- A row -------------------------------------------------------------------------

class GmBlurbRow : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextMlProc; }
    // The text comes from the notice, not from the base's create parameter.
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseCreateParam = nullptr; }

    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // The record is the notice whose address Add put in the list item. The row takes text and
        // flags from it here and keeps no pointer to it.
        const CharCliBlurb* notice = (const CharCliBlurb*)CreateParam(record);
        if (!notice)
            return;
        if (notice->flags & GM_BLURB_NOTICE_HEADING) {
            FrameSetTextStyle(m_frameId, HEADING_TEXT_STYLE);
            CtlTextMlSetTextColor(m_frameId, GM_BLURB_HEADING_COLOR);
        } else {
            FrameSetTextStyle(m_frameId, ROW_TEXT_STYLE);
            uint32_t bullet = FrameCreate(m_frameId, BULLET_STYLES, GM_BLURB_ROW_CHILD_BULLET, UiCtlBulletProc,
                                          nullptr, nullptr);
            FrameSendMsg(bullet, UICTLBULLET_MSG_SET_ON, (void*)(uintptr_t)1, nullptr);
            FrameSetMouseFlags(bullet, 0, ~0u);
        }
        CtlTextMlSetCodedText(m_frameId, notice->text);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, ROW_INSET, 0, ROW_INSET);
        Answer(1);
    }
    // The bullet stands in the list's margin, left of the text, a line high.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        uint32_t            bullet = FrameGetChild(m_frameId, GM_BLURB_ROW_CHILD_BULLET);
        if (!size || !bullet)
            return;
        const float line = FrameGetFontHeight(m_frameId);
        // Heights count from the bottom, so this is the first line of text. With a content height
        // of 30 and a font height of 12 the square stands at (-12, 18) and reaches up to 30.
        FrameSetRect(bullet, {-line, size->contentHeight - line}, {line, line});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GM_BLURB_ROW_MSG_SHOW_BULLET)
            return false;
        // A heading row has no bullet child: the message is still taken there but changes nothing.
        if (uint32_t bullet = FrameGetChild(ctl->m_frameId, GM_BLURB_ROW_CHILD_BULLET))
            FrameShow(bullet, param ? 1 : 0);
        *answer = 0;
        return true;
    }
};

uint32_t GmBlurbRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmBlurbRow>(hdr, param, result);
}

// --- The blurb ---------------------------------------------------------------------

class GmBlurb : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseFlags |= UICTLTIP_FLAG_CLOSE; }

    void OnCreate(void*) override {
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, GM_BLURB_CHILD_LIST, CtlFrameListProc, nullptr, nullptr);
        FrameSetMouseFlags(list, 0, ~0u);
        FrameRegisterMsg(m_frameId, UI_MSG_BLURB_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_BLURBS_CLEARED);
        CharCliBlurb notice = {};
        // Replays the notices kept from before this frame existed. A notice that starts a new list
        // empties the rows added ahead of it, so of three notices, the last flagged
        // GM_BLURB_NOTICE_NEW_LIST, one row remains.
        for (uint32_t cursor = 0; CharCliBlurbEnum(&cursor, &notice);)
            Add(notice);
        if (!m_rows)
            FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
        // Starts invisible; the fade in Show brings it up when the queue's turn comes.
        FrameSetOpacity(m_frameId, 0);
    }
    void OnClose(uint32_t* veto) override {
        // The close is vetoed and turned into TakeAway, which destroys nothing: the rows and
        // m_flags stay as they are for the next notice.
        if (veto)
            *veto = 1;
        TakeAway();
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (m && m->button == 0 && m->doubleClick)
            TakeAway();
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        uint32_t         list = FrameGetChild(m_frameId, GM_BLURB_CHILD_LIST);
        if (!m || !m->wanted || !list)
            return;
        // The list is measured at the offered width up to the limit: 800 offered gives 500, 300
        // stays 300. The height is passed on unchanged.
        const float width = m->width < GM_BLURB_MAX_WIDTH ? m->width : GM_BLURB_MAX_WIDTH;
        *m->wanted = FrameMeasureSize(list, FrameSize{width, m->height});
        Answer(1);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        // Show sets TIMER_SHOWN for 21 s, with the fade in inside that time. FadeOut then kills it
        // and sets TIMER_FADED for 1 s, so the queue hears LEAVE at 21 s and HIDE at 22 s.
        // TIMER_FADED has nothing following it that would kill it, so its branch does that itself.
        if (timer->code == TIMER_SHOWN) {
            FadeOut();
            FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
        } else if (timer->code == TIMER_FADED) {
            FrameKillTimer(m_frameId, TIMER_FADED);
            FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_HIDE, 0, 0);
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmBlurb* self = static_cast<GmBlurb*>(ctl);
        switch (hdr->msgId) {
        case GM_BLURB_MSG_SHOW: self->Show(); break;
        // Only starts the fade; HIDE follows from TIMER_FADED. No LEAVE is sent here, unlike the
        // other two places that fade out, because the queue itself asked.
        case GM_BLURB_MSG_HIDE:
            if (result)
                *(uint32_t*)result = 0;
            self->FadeOut();
            break;
        case GM_BLURB_MSG_GET_FLAGS:
            if (result)
                *(uint32_t*)result = self->m_flags;
            break;
        case UI_MSG_BLURB_ADDED:
            if (param)
                self->Added(*(const CharCliBlurb*)param);
            break;
        case UI_MSG_BLURBS_CLEARED:
            // The rows are not removed here, so their text stays readable while the window fades.
            // The flag leaves the emptying to the next notice that Add accepts.
            self->m_flags |= GM_BLURB_FLAG_CLEAR_NEXT;
            self->FadeOut();
            FrameNotifyParent(self->m_frameId, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t List() const { return FrameGetChild(m_frameId, GM_BLURB_CHILD_LIST); }

    // False (logged) for a notice that is dropped.
    bool Add(const CharCliBlurb& notice) {
        // Tested before anything changes, so a dropped notice neither empties the list nor uses up
        // GM_BLURB_FLAG_CLEAR_NEXT.
        if (!notice.text || !notice.text[0] || !TextValidateCoded(notice.text)) {
            LogMsg(2, "Blurb: a notice that is no coded text is dropped");
            return false;
        }
        const uint32_t list = List();
        if ((m_flags & GM_BLURB_FLAG_CLEAR_NEXT) || (notice.flags & GM_BLURB_NOTICE_NEW_LIST)) {
            m_flags &= ~GM_BLURB_FLAG_CLEAR_NEXT;
            CtlFrameListClear(list);
            m_rows = 0;
        }
        // Has to follow the clearing above: m_rows is 0 both for the very first notice and for one
        // that has just started a new list.
        if (!m_rows)
            m_flags |= GM_BLURB_FLAG_SOUND;
        // The notice travels by address as the row's create parameter. m_nextCode is not reset
        // when the list is emptied, so a new row does not take the code of a removed one; a failed
        // add uses up a code too.
        if (!CtlFrameListAddItem(list, {ROW_STYLES, ++m_nextCode, GmBlurbRowProc, &notice}))
            return false;
        // Counted only once the item is in, so that m_rows matches the list; Show and the bullet
        // rule below depend on it.
        ++m_rows;
        uint32_t first = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, &first);
        // Sent to the first row on each add, because only that row's bullet depends on the count:
        // the first notice hides it, the second shows it again. Later rows keep the bullet they
        // were created with.
        FrameSendMsg(first, GM_BLURB_ROW_MSG_SHOW_BULLET, (void*)(uintptr_t)(m_rows > 1 ? 1 : 0), nullptr);
        return true;
    }

    void Added(const CharCliBlurb& notice) {
        if (!Add(notice))
            return;
        uint32_t active = 0;
        // The parent answers by writing through the address of the local, so the answer must be
        // there when the call returns. If nobody writes, active stays 0 and the blurb queues
        // itself again.
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_IS_ACTIVE, (uintptr_t)&active, 0);
        if (active) {
            // Starts the timeline afresh: a notice arriving 15 s into the showing moves the fade
            // out from 21 s to 36 s.
            Show();
            return;
        }
        // A notice that has to wait gets the sound even when it joins rows already listed; Add
        // sets the flag only for the first row.
        m_flags |= GM_BLURB_FLAG_SOUND;
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_REQUEUE, 0, 0);
    }

    // Shown with nothing to list, it gives its turn up at once.
    void Show() {
        if (!m_rows) {
            FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
            return;
        }
        // Without this a TIMER_FADED left from an earlier fade out would report HIDE in the middle
        // of the new showing.
        KillTimers();
        FrameFade(m_frameId, 0, 1, GM_BLURB_FADE_SECONDS, 0);
        FrameSetTimer(m_frameId, TIMER_SHOWN, GM_BLURB_SHOWN_SECONDS);
        if (m_flags & GM_BLURB_FLAG_SOUND) {
            m_flags &= ~GM_BLURB_FLAG_SOUND;
            PlaySound();
        }
        FrameActivate(m_frameId);
    }
    void FadeOut() {
        KillTimers();
        FrameFade(m_frameId, 1, 0, GM_BLURB_FADE_SECONDS, 0);
        // The timer runs as long as the fade, so HIDE is not reported while the window is still
        // partly visible.
        FrameSetTimer(m_frameId, TIMER_FADED, GM_BLURB_FADE_SECONDS);
    }
    void TakeAway() {
        // No timer may be left running, or LEAVE or HIDE would reach the queue after CLOSE.
        KillTimers();
        FrameSetOpacity(m_frameId, 0);
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_CLOSE, 0, 0);
    }
    void KillTimers() {
        FrameKillTimer(m_frameId, TIMER_SHOWN);
        FrameKillTimer(m_frameId, TIMER_FADED);
    }

    // GM_BLURB_FLAG_ bits, each used once: Add drops CLEAR_NEXT when it empties the list, Show
    // drops SOUND when it plays.
    uint32_t m_flags = 0;
    uint32_t m_rows = 0;       // rows in the list
    uint32_t m_nextCode = 0;   // the last row's code
};

}  // namespace

uint32_t GmBlurbProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmBlurb>(hdr, param, result);
}

void GmBlurbSetSoundProcForTest(void (*play)(uint32_t fileId)) { s_playSound = play; }
