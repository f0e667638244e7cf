// The completion display: the model each notice plays, the notes and the
// rewards blurb with their timers, the chat lines and the layout between the
// cinematic bands. The model itself is drawn by the table of
// GmQuestCompleteModel.cpp.
#include "sk/ui/game/GmQuestComplete.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmHud.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"

#include <string>


namespace {

// These styles are ORed into the frame's base styles by GetBase, while NOTES_STYLES and
// REWARDS_STYLES go to the text children when CreateText makes them.
constexpr uint32_t DISPLAY_STYLES = FRAME_STYLE_CLIP_CHILDREN;
constexpr uint32_t NOTES_STYLES = 0x80100, REWARDS_STYLES = 0x100;
constexpr int32_t  TEXT_STYLE = 7;   // the texts' style, as the hints' 
constexpr float    FADE_SECONDS = 1, CHECK_SECONDS = 1;
constexpr uint32_t CHANNEL_COMPLETION = 10;
// The two distances are measured from the inner edges of the cinematic bands. MEASURE_HEIGHT is
// only an upper bound far beyond a screen's height, so the measured height is the text's own.
constexpr float    NOTES_ABOVE_BAND = 70, REWARDS_BELOW_BAND = 60, MEASURE_HEIGHT = 10000;
// The notices' models and sequences.
constexpr uint32_t MODEL_QUEST = 301094, MODEL_QUEST_REWARDED = 301107, MODEL_ALT_MODE = 293044;
constexpr uint32_t MODEL_MEDAL_EXPLORABLE = 175190, MODEL_MEDAL_OTHER = 229493, MODEL_NON_MEDAL = 9179;
constexpr uint32_t SEQ_QUEST = 0x35E6AE29, SEQ_MODE = 0xD08981E2;
// Both medal tables are indexed by medal - 1, so a medal has to pass IsMedal before it is used
// here. The alternate mode differs only in the first entry.
constexpr uint32_t SEQ_MEDAL[CHAR_MISSION_MEDALS] = {0x31E4DA33, 0x36375250, 0x3000A470};
constexpr uint32_t SEQ_MEDAL_ALT[CHAR_MISSION_MEDALS] = {0xEED59343, 0x36375250, 0x3000A470};
// These serve the notices without medals. The two AFTER sequences are for a goal gained when the
// other one was already held.
constexpr uint32_t SEQ_PRIMARY = 0xEED59343, SEQ_BOTH = 0x36375250, SEQ_SECONDARY = 0xEFFC3528;
constexpr uint32_t SEQ_PRIMARY_AFTER_SECONDARY = 0xCB8A2E7F, SEQ_SECONDARY_AFTER_PRIMARY = 0xB23844D1;

// Texts.
constexpr uint32_t TEXT_NO_REWARD = 3, TEXT_SEPARATOR = 2;
// The digits in the names tell which of the three reward values the text takes; SimpleText picks
// among them.
constexpr uint32_t TEXT_REWARD_1 = 1237, TEXT_REWARD_12 = 61802, TEXT_REWARD_13 = 64899, TEXT_REWARD_123 = 61803;
constexpr uint32_t TEXT_MEDAL_TITLE = 33631, TEXT_MEDAL_ENTRY = 33630, TEXT_MEDAL_CHAT = 33632;
constexpr uint32_t TEXT_PRIMARY_DONE = 1235, TEXT_SECONDARY_DONE = 1236;

// The neutral table: no model.
void* NoModel(const GmQuestCompleteModel&, float*) { return nullptr; }
void  NoDraw(void*, uint32_t, float) {}
void  NoClose(void*) {}
// Its create returns null, so m_model stays null and the display never reaches draw or close
// through it. They exist so that the table has no null entry.
const GmQuestCompleteModelOps s_neutralOps = {NoModel, NoDraw, NoClose};
// One table serves all displays. Draw and close go through the table installed at that moment, so
// it must not be exchanged while a display holds a model made by another one.
const GmQuestCompleteModelOps* s_ops = &s_neutralOps;

// The subtraction is unsigned: kind 0 wraps to 0xFFFFFFFF and fails the same comparison that
// refuses 4 and above, so one test covers both ends of 1..3.
bool IsMedal(uint32_t kind) { return kind - 1 < CHAR_MISSION_MEDALS; }

// The cast requires every notice's record to begin with the common UiMsgQuestComplete part.
const UiMsgQuestComplete& Base(const void* record) { return *(const UiMsgQuestComplete*)record; }

// Picks the model for a medal. On false only *reason is written and *model stays as it was. The
// alternate mode has one model for all accepted types; otherwise type 2 has its own model and
// types 4 and 5 share one. For example medal 3 with type 4 gives MODEL_MEDAL_OTHER with
// SEQ_MEDAL[2].
bool ChooseMedal(const UiMsgQuestCompleteMission& msg, uint32_t type, bool altMode, GmQuestCompleteModel* model,
                 const char** reason) {
    // This has to come first, as the medal indexes the sequence tables below.
    if (!IsMedal(msg.medal)) {
        *reason = "a medal outside 1..3";
        return false;
    }
    const bool typeOk = type == 2 || type == 4 || type == 5;
    if (!typeOk) {
        *reason = "a mission type without medals";
        return false;
    }
    if (altMode)
        *model = {MODEL_ALT_MODE, SEQ_MEDAL_ALT[msg.medal - 1]};
    else
        *model = {type == 2 ? MODEL_MEDAL_EXPLORABLE : MODEL_MEDAL_OTHER, SEQ_MEDAL[msg.medal - 1]};
    return true;
}

// Picks the model for goals without medals. The normal mode shows the step just made, the
// alternate mode the state reached. With secondary held and primary gained, the normal mode plays
// SEQ_PRIMARY_AFTER_SECONDARY and the alternate mode SEQ_BOTH.
bool ChooseNonMedal(const UiMsgQuestCompleteMissionNonMedal& msg, uint32_t type, bool altMode,
                    GmQuestCompleteModel* model, const char** reason) {
    if (type != 0 && type != 1) {
        *reason = "a mission type with medals";
        return false;
    }
    if (altMode) {
        // Held and gained goals count alike here, so a notice that gains nothing still has a model
        // if a goal is held.
        const uint32_t f = msg.flagsHeld | msg.flagsGained;
        if (f & COMPLETION_FLAG_PRIMARY)
            *model = {MODEL_ALT_MODE, (f & COMPLETION_FLAG_SECONDARY) ? SEQ_BOTH : SEQ_PRIMARY};
        else if (f & COMPLETION_FLAG_SECONDARY)
            *model = {MODEL_ALT_MODE, SEQ_SECONDARY};
        else {
            *reason = "flags that name no goal";
            return false;
        }
        return true;
    }
    if (!(msg.flagsGained & (COMPLETION_FLAG_PRIMARY | COMPLETION_FLAG_SECONDARY))) {
        *reason = "no goal gained";
        return false;
    }
    // Primary is tested first: a notice that gains both goals with none held plays SEQ_PRIMARY,
    // while OnNotice still writes a chat line for each.
    if (msg.flagsGained & COMPLETION_FLAG_PRIMARY)
        *model = {MODEL_NON_MEDAL,
                  (msg.flagsHeld & COMPLETION_FLAG_SECONDARY) ? SEQ_PRIMARY_AFTER_SECONDARY : SEQ_PRIMARY};
    else
        *model = {MODEL_NON_MEDAL,
                  (msg.flagsHeld & COMPLETION_FLAG_PRIMARY) ? SEQ_SECONDARY_AFTER_PRIMARY : SEQ_SECONDARY};
    return true;
}

// The current mission's type and name text (0 and 0 without a mission).
uint32_t MissionColumn(uint32_t column) {
    const uint32_t mission = MissionCliGetMission();
    // The range check keeps an id outside the table from the lookup. The resulting 0 is also a
    // valid type for ChooseNonMedal, but not for ChooseMedal.
    const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    return row ? row[column] : 0;
}

// The display's state is m_model and its two text children, which are looked up by code rather
// than stored. A notice comes in through ClassMsg to OnNotice, which fills all three; a timer for
// each ends it, and the check timer destroys the frame once none is left.
class CGmQuestComplete : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= DISPLAY_STYLES; }

    void OnCreate(void*) override {
        FrameSetTextStyle(m_frameId, TEXT_STYLE);
        for (uint32_t msg : s_notices)
            FrameRegisterMsg(m_frameId, msg);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER_CUSTOM);
        // The check runs from creation on, so a display that gets no accepted notice within the
        // first second goes away too.
        FrameSetTimer(m_frameId, GM_QUEST_COMPLETE_TIMER_CHECK, CHECK_SECONDS);
    }
    void OnDestroy() override { CloseModel(); }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        switch (timer->code) {
        case GM_QUEST_COMPLETE_TIMER_MODEL: CloseModel(); break;
        // This only starts the fade. The child exists until the fade ends, about 8 s after it was
        // created, and the check timer waits for that.
        case GM_QUEST_COMPLETE_TIMER_NOTES: FadeOut(GM_QUEST_COMPLETE_CHILD_NOTES); break;
        case GM_QUEST_COMPLETE_TIMER_REWARDS: FadeOut(GM_QUEST_COMPLETE_CHILD_REWARDS); break;
        case GM_QUEST_COMPLETE_TIMER_CHECK:
            if (!m_model && !FrameGetChild(m_frameId, GM_QUEST_COMPLETE_CHILD_NOTES) &&
                !FrameGetChild(m_frameId, GM_QUEST_COMPLETE_CHILD_REWARDS)) {
                FrameDestroy(m_frameId);
                // The frame is gone here, so the timer must not be set again on it.
                return;
            }
            // The timer is set anew after each check that finds something still showing.
            FrameSetTimer(m_frameId, GM_QUEST_COMPLETE_TIMER_CHECK, CHECK_SECONDS);
            break;
        default: break;
        }
    }
    void OnRenderCustom(void* record) override {
        const FrameRenderCustomMsg* render = (const FrameRenderCustomMsg*)record;
        if (render && m_model)
            s_ops->draw(m_model, m_frameId, render->elapsed);
    }
    // A text measures once decoded: the layout follows.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->notifyId == CTLTEXT_NOTIFY_TEXT_READY)
            FrameInvalidateSize(m_frameId);
    }
    // The notes 70 units above the bottom band, the rewards 60 below the
    // top one, both centred.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const FrameRect band = GmCinematicLetterboxRect();
        // The height of the band, or 0 when the rectangle is empty or inverted. The same value is
        // used at the top and the bottom.
        const float     b = band.top > band.bottom ? band.top - band.bottom : 0;
        const float     w = size->contentWidth, h = size->contentHeight;
        if (uint32_t notes = FrameGetChild(m_frameId, GM_QUEST_COMPLETE_CHILD_NOTES)) {
            const FrameSize s = FrameMeasureSize(notes, {w, MEASURE_HEIGHT});
            // Coordinates grow upwards from the bottom left. With a width of 800, a band of 100
            // and a text 300 wide, the notes go to x = 250 and y = 170.
            Place(notes, (w - s.width) / 2, b + NOTES_ABOVE_BAND, s);
        }
        if (uint32_t rewards = FrameGetChild(m_frameId, GM_QUEST_COMPLETE_CHILD_REWARDS)) {
            const FrameSize s = FrameMeasureSize(rewards, {w, MEASURE_HEIGHT});
            // y is the text's lower edge, so its height is subtracted too. With h = 1000, a band
            // of 100 and a text 40 high, y is 800 and the text's top is at 840, 60 below the
            // band's edge at 900.
            Place(rewards, (w - s.width) / 2, h - b - REWARDS_BELOW_BAND - s.height, s);
        }
    }

    // Takes the five notices and answers 0 even for one that OnNotice drops; false reports any
    // other message as not handled. The cast relies on ctl being a control of this class.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (!IsNotice(hdr->msgId))
            return false;
        static_cast<CGmQuestComplete*>(ctl)->OnNotice(hdr->msgId, param);
        *answer = 0;
        return true;
    }

    bool HasModel() const { return m_model != nullptr; }

private:
    // A child at (x, y) from the bottom left, at its size.
    static void Place(uint32_t child, float x, float y, FrameSize size) {
        FrameRect margins = {x, y, x + size.width, y + size.height};
        FramePlaceInMargins(child, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
    }

    static constexpr uint32_t s_notices[] = {UI_MSG_COMPLETION_NOTICE_1, UI_MSG_COMPLETION_NOTICE_2,
                                             UI_MSG_COMPLETION_NOTICE_3, UI_MSG_COMPLETION_NOTICE_4,
                                             UI_MSG_COMPLETION_NOTICE_5};
    static bool IsNotice(uint32_t msgId) {
        for (uint32_t msg : s_notices)
            if (msg == msgId)
                return true;
        return false;
    }

    // The order here is also the order of the chat lines: the notes, the goals gained, then the
    // rewards.
    void OnNotice(uint32_t msgId, const void* record) {
        if (!record)
            return;
        GmQuestCompleteModel model = {};
        const char*          reason = "";
        // The choice is made before anything is changed, so a dropped notice leaves the playing
        // model, the texts and their timers alone.
        if (!GmQuestCompleteChooseModel(msgId, record, MissionColumn(MISSION_CLIENT_DATA_REGION_TYPE),
                                        PartyCliIsAltMode(), &model, &reason)) {
            LogMsg(2, "Completion notice 0x%08x dropped: %s", msgId, reason);
            return;
        }
        const UiMsgQuestComplete& msg = Base(record);
        PlayModel(model);
        ShowNotes(msg.notes);
        if (msgId == UI_MSG_COMPLETION_NOTICE_4) {
            // Only the fourth notice has this record type, so the cast is valid only under the
            // test above.
            const uint32_t gained = ((const UiMsgQuestCompleteMissionNonMedal*)record)->flagsGained;
            if (gained & COMPLETION_FLAG_PRIMARY)
                CommCliShowMessage(CHANNEL_COMPLETION, TextEncodeId(TEXT_PRIMARY_DONE));
            if (gained & COMPLETION_FLAG_SECONDARY)
                CommCliShowMessage(CHANNEL_COMPLETION, TextEncodeId(TEXT_SECONDARY_DONE));
        }
        // The first notice shows its rewards on the screen but writes no chat line for them.
        ShowRewards(msg.rewardCount, msg.rewards, msgId != UI_MSG_COMPLETION_NOTICE_1);
    }

    void PlayModel(const GmQuestCompleteModel& choice) {
        // The old timer has to go before the new model is made, or it would close the new one
        // early.
        FrameKillTimer(m_frameId, GM_QUEST_COMPLETE_TIMER_MODEL);
        CloseModel();
        float seconds = 0;
        m_model = s_ops->create(choice, &seconds);
        // Without a model no timer is set and the texts appear as usual. The comparison also turns
        // a NaN into 0.
        if (m_model)
            FrameSetTimer(m_frameId, GM_QUEST_COMPLETE_TIMER_MODEL, seconds > 0 ? seconds : 0);
    }
    void CloseModel() {
        if (m_model)
            s_ops->close(m_model);
        // Cleared so that a later timer, notice or OnDestroy does not close the same model twice.
        m_model = nullptr;
    }

    // Creates one text under its child code and starts its fade-in and its timer. The timer
    // belongs to the display and not to the text, so it has to be killed separately. Returns 0,
    // with no timer set, when the frame could not be created.
    uint32_t CreateText(uint32_t code, uint32_t styles, const wchar_t* coded, uint32_t timer) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextProc, coded, nullptr);
        if (!FrameIsValid(text))
            return 0;
        FrameSubclass(text, UiCtlTipProc, 0);
        FrameSetMouseFlags(text, 0, ~0u);
        FrameFade(text, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        FrameSetTimer(m_frameId, timer, GM_QUEST_COMPLETE_TEXT_SECONDS);
        return text;
    }
    // Call this before CreateText with the same code. A timer left running would fade out the new
    // text early, since FadeOut finds its child by code. A text that is already fading out is
    // destroyed at once.
    void RemoveText(uint32_t code, uint32_t timer) {
        FrameKillTimer(m_frameId, timer);
        if (uint32_t old = FrameGetChild(m_frameId, code))
            FrameDestroy(old);
    }
    void FadeOut(uint32_t code) {
        if (uint32_t text = FrameGetChild(m_frameId, code))
            FrameFade(text, 1, 0, FADE_SECONDS, FRAME_FADE_DESTROY);
    }

    void ShowNotes(const wchar_t* notes) {
        // Done before the checks, so a notice with empty or unreadable notes still clears the
        // previous ones.
        RemoveText(GM_QUEST_COMPLETE_CHILD_NOTES, GM_QUEST_COMPLETE_TIMER_NOTES);
        if (!notes || !notes[0])
            return;
        // The notes come with the record, so they are checked before the text control and the chat
        // get them.
        if (!TextValidateCoded(notes)) {
            LogMsg(2, "Completion display: unreadable notes not shown");
            return;
        }
        CreateText(GM_QUEST_COMPLETE_CHILD_NOTES, NOTES_STYLES, notes, GM_QUEST_COMPLETE_TIMER_NOTES);
        CommCliShowMessage(CHANNEL_COMPLETION, notes);
    }

    // The first value decides: if it is 0, the no-reward text is used whatever the others hold.
    // Otherwise zero values are left out, and the rest keep their parameter numbers: {100, 0, 5}
    // gives TEXT_REWARD_13 with 100 as the first and 5 as the third number.
    static CodedString SimpleText(const uint32_t v[3]) {
        if (!v[0])
            return TextEncodeId(TEXT_NO_REWARD);
        if (v[1] && v[2])
            return TextEncode(TEXT_REWARD_123, {TextParam(TEXT_PARAM_NUM1, v[0]), TextParam(TEXT_PARAM_NUM1 + 1, v[1]),
                                                TextParam(TEXT_PARAM_NUM1 + 2, v[2])});
        if (v[1])
            return TextEncode(TEXT_REWARD_12, {TextParam(TEXT_PARAM_NUM1, v[0]), TextParam(TEXT_PARAM_NUM1 + 1, v[1])});
        if (v[2])
            return TextEncode(TEXT_REWARD_13, {TextParam(TEXT_PARAM_NUM1, v[0]), TextParam(TEXT_PARAM_NUM1 + 2, v[2])});
        return TextEncode(TEXT_REWARD_1, {TextParam(TEXT_PARAM_NUM1, v[0])});
    }

    // The first entry decides the form: a simple reward is one text, anything else becomes a title
    // followed by one entry per medal. The old text goes first, so a notice without rewards leaves
    // none on the screen.
    void ShowRewards(uint32_t count, const UiQuestReward* rewards, bool chat) {
        RemoveText(GM_QUEST_COMPLETE_CHILD_REWARDS, GM_QUEST_COMPLETE_TIMER_REWARDS);
        if (!count || !rewards)
            return;
        if (rewards[0].kind == UI_QUEST_REWARD_SIMPLE) {
            if (count > 1)
                LogMsg(2, "Completion display: a simple reward with %u more entries; only it is shown", count - 1);
            const CodedString blurb = SimpleText(rewards[0].values);
            CreateText(GM_QUEST_COMPLETE_CHILD_REWARDS, REWARDS_STYLES, blurb, GM_QUEST_COMPLETE_TIMER_REWARDS);
            if (chat)
                CommCliShowMessage(CHANNEL_COMPLETION, blurb);
            return;
        }
        CTextBuffer* buffer = TextBufferCreate();
        TextBufferEncodeId(buffer, TEXT_MEDAL_TITLE);
        const uint32_t mission = MissionColumn(MISSION_CLIENT_DATA_NAME_TEXT);
        uint32_t       shown = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const UiQuestReward& r = rewards[i];
            // Kinds 1, 7 and 3 give the title and two entries, with the middle one logged as entry
            // 1. The separator is appended only after this test, so a skipped entry leaves no gap.
            if (!IsMedal(r.kind)) {
                LogMsg(2, "Completion display: reward entry %u of kind %u left out", i, r.kind);
                continue;
            }
            // Held in a variable because the parameters below take its c_str() pointer, which has
            // to stay valid through both encodings.
            const std::wstring medalName = TextEncodeId(ConstCharGetMissionMedalName(r.kind));
            TextBufferAppendId(buffer, TEXT_SEPARATOR);
            TextBufferAppend(buffer, TEXT_MEDAL_ENTRY,
                             {TextParam(TEXT_PARAM_NUM1, r.values[0]), TextParam(TEXT_PARAM_NUM1 + 1, r.values[1]),
                              TextParam(TEXT_PARAM_NUM1 + 2, r.values[2]),
                              TextParam(TEXT_PARAM_CODED1, medalName.c_str())});
            ++shown;
            if (chat) {
                const std::wstring missionName = TextEncodeId(mission);
                CommCliShowMessage(CHANNEL_COMPLETION,
                                   TextEncode(TEXT_MEDAL_CHAT, {TextParam(TEXT_PARAM_NUM1, r.values[0]),
                                                                TextParam(TEXT_PARAM_NUM1 + 1, r.values[1]),
                                                                TextParam(TEXT_PARAM_NUM1 + 2, r.values[2]),
                                                                TextParam(TEXT_PARAM_CODED1, medalName.c_str()),
                                                                TextParam(TEXT_PARAM_CODED1 + 1, missionName.c_str())}));
            }
        }
        // If every entry was left out, the title alone is not shown.
        if (shown)
            CreateText(GM_QUEST_COMPLETE_CHILD_REWARDS, REWARDS_STYLES, TextBufferData(buffer),
                       GM_QUEST_COMPLETE_TIMER_REWARDS);
        // The text control is created from the buffer's data, so the buffer may go only after
        // that. No path leaves the function between its creation and here.
        TextBufferDestroy(buffer);
    }

    void* m_model = nullptr;   // the table's model
};

}  // namespace

// Only notices 3 and 4 read the record: it must then be non-null and of the type that belongs to
// msgId. *model is written only on true and *reason only on false.
bool GmQuestCompleteChooseModel(uint32_t msgId, const void* record, uint32_t missionType, bool altMode,
                                GmQuestCompleteModel* model, const char** reason) {
    switch (msgId) {
    case UI_MSG_COMPLETION_NOTICE_1: *model = {MODEL_QUEST, SEQ_QUEST}; return true;
    case UI_MSG_COMPLETION_NOTICE_2: *model = {MODEL_QUEST_REWARDED, SEQ_QUEST}; return true;
    case UI_MSG_COMPLETION_NOTICE_3:
        return ChooseMedal(*(const UiMsgQuestCompleteMission*)record, missionType, altMode, model, reason);
    case UI_MSG_COMPLETION_NOTICE_4:
        return ChooseNonMedal(*(const UiMsgQuestCompleteMissionNonMedal*)record, missionType, altMode, model, reason);
    case UI_MSG_COMPLETION_NOTICE_5: *model = {MODEL_ALT_MODE, SEQ_MODE}; return true;
    default: *reason = "not a completion notice"; return false;
    }
}

uint32_t GmQuestCompleteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmQuestComplete>(hdr, param, result);
}

// Stores the pointer without touching displays that already exist; their next draw or close uses
// the new table.
void GmQuestCompleteSetModelOps(const GmQuestCompleteModelOps* ops) { s_ops = ops ? ops : &s_neutralOps; }

// Also false when no display is found for the frame.
bool GmQuestCompleteHasModel(uint32_t frameId) {
    const CGmQuestComplete* display = UiCtlFind<CGmQuestComplete>(frameId);
    return display && display->HasModel();
}
