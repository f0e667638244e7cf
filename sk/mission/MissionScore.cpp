// The match displays the game server drives through the mission client: the
// score boxes (rows 427-430), the mission clock and its line (388, 391, 392)
// and the status line (390), read as MissionCli.h pins them and kept for the
// game.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgScore.h"

#include <string>

namespace {

// Turns the match display rows into kept state and interface messages. Score boxes and the mission
// clock live in s_game and can be asked for later; the status line and the clock line are only
// checked and broadcast, not kept. Clocks are stored as a received value plus the local time it
// arrived, and the getters work out the current reading on each call, so no timer runs here. A box
// has to be set by row 427 before its removal or clock rows count.
constexpr uint32_t TEXT_CHARS = 122;
constexpr uint32_t BOX_FLAGS = UI_SCORE_BOX_VALUE_STYLE_10 | UI_SCORE_BOX_CLOCK | UI_SCORE_BOX_TOOLTIP_FORM;
// Row 427's words after the code: box id, flags, unread word, label (61
// words), label colour, value (61), value colour, icon, team colour.
constexpr uint32_t W_BOX = 0, W_FLAGS = 1, W_UNUSED = 2, W_LABEL = 3, W_LABEL_COLOR = W_LABEL + TEXT_CHARS / 2,
                   W_VALUE = W_LABEL_COLOR + 1, W_VALUE_COLOR = W_VALUE + TEXT_CHARS / 2, W_ICON = W_VALUE_COLOR + 1,
                   W_TEAM = W_ICON + 1;
// Row 390: text (61 words), flags, value, seconds; row 392: text, flags.
constexpr uint32_t W_LINE_FLAGS = TEXT_CHARS / 2, W_LINE_VALUE = W_LINE_FLAGS + 1, W_LINE_SECONDS = W_LINE_FLAGS + 2;
constexpr uint32_t CLOCK_TIP_LOOK = 0x1, CLOCK_NO_CLOCK = 0x2, CLOCK_FLAGS = 0x3;

struct Box {
    bool          used;
    std::wstring  label, value;
    UiMsgScoreBox record;
    bool          clockSet;
    uint32_t      elapsedMs, atMs, limitMs;
};
// Game state: what the game joined shows, dropped when it ends.
struct Game {
    Box      boxes[MISSION_SCORE_BOXES];
    bool     clockRuns;
    uint32_t clockMs, clockAtMs;
};
Game s_game;

// Values outside this set, such as 11, do not refuse the row; OnBoxSet shows the box without an
// icon instead.
bool ValidIcon(uint32_t icon) { return icon <= 10 || icon == 14 || icon == 16 || icon == 17; }

// A received coded text: empty, or one the text layer can read.
bool Readable(const std::wstring& text) { return text.empty() || TextValidateCoded(text.c_str()); }

uint32_t OnBoxSet(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t id = GcRecordWord(r, W_BOX), flags = GcRecordWord(r, W_FLAGS);
    std::wstring   label = GcRecordText(r, W_LABEL, TEXT_CHARS), value = GcRecordText(r, W_VALUE, TEXT_CHARS);
    // One unknown flag bit or one unreadable text drops the whole row and leaves the box as it
    // was. The id is tested here because it indexes the box table below.
    if (id >= MISSION_SCORE_BOXES || (flags & ~BOX_FLAGS) || !Readable(label) || !Readable(value)) {
        LogMsg(2, "Mission: score box %u dropped: unreadable", id);
        return 1;
    }
    Box& box = s_game.boxes[id];
    // Only a box not yet in use starts from blank. Setting a used one again replaces its texts and
    // record but keeps the elapsed time and limit that rows 429 and 430 gave it.
    if (!box.used)
        box = Box{};
    box.used = true;
    box.label = label;
    box.value = value;
    uint32_t icon = GcRecordWord(r, W_ICON), team = GcRecordWord(r, W_TEAM);
    box.record = {flags,
                  GcRecordWord(r, W_UNUSED),
                  nullptr,
                  GcRecordWord(r, W_LABEL_COLOR),
                  nullptr,
                  GcRecordWord(r, W_VALUE_COLOR),
                  ValidIcon(icon) ? icon : UI_SCORE_BOX_ICON_NONE,
                  team <= MISSION_TEAM_COLOR_MAX ? team : 0};
    // The record borrows the box's own strings, so this must follow the assignments to label and
    // value, which may move their buffers. An empty text is passed as null.
    box.record.label = box.label.empty() ? nullptr : box.label.c_str();
    box.record.value = box.value.empty() ? nullptr : box.value.c_str();
    // The message is a local copy, gone after the broadcast; its text pointers lead into the box
    // and last until that box is set again or removed.
    UiMsgScoreBoxSet set = {id, box.record};
    broadcast(UI_MSG_SCORE_BOX_SET, &set);
    return 1;
}

Box* KnownBox(const void* r, const char* what) {
    const uint32_t id = GcRecordWord(r, W_BOX);
    // The range test comes first, as it guards the table access after it.
    if (id >= MISSION_SCORE_BOXES || !s_game.boxes[id].used) {
        LogMsg(2, "Mission: %s of score box %u dropped: no such box", what, id);
        return nullptr;
    }
    return &s_game.boxes[id];
}

uint32_t OnBoxRow(const void* r, uint32_t code, MissionProgressBroadcast broadcast) {
    if (code == 427)
        return OnBoxSet(r, broadcast);
    Box* box = KnownBox(r, code == 428 ? "removal" : "clock");
    if (!box)
        return 1;
    if (code == 428) {
        *box = Box{};
        broadcast(UI_MSG_SCORE_BOX_REMOVED, (void*)(uintptr_t)GcRecordWord(r, W_BOX));
    } else if (code == 429) {
        // Marks that a start value has come, which MissionCliScoreGetClock requires before it
        // reports a time. The arrival time is kept so the clock can run on locally.
        box->clockSet = true;
        box->elapsedMs = GcRecordWord(r, 1);
        box->atMs = TimeGetMs();
    } else {
        // What is left here is row 430, the limit. It may come before row 429, since it is stored
        // on its own, and 0 means no limit.
        box->limitMs = GcRecordWord(r, 1);
    }
    return 1;
}

uint32_t OnStatusLine(const void* r, MissionProgressBroadcast broadcast) {
    const std::wstring text = GcRecordText(r, 0, TEXT_CHARS);
    const uint32_t     flags = GcRecordWord(r, W_LINE_FLAGS), seconds = GcRecordWord(r, W_LINE_SECONDS);
    if ((flags & ~UI_MISSION_LINE_FLAGS) || seconds > MISSION_LINE_SECONDS_MAX || !Readable(text)) {
        LogMsg(2, "Mission: status line dropped: unreadable");
        return 1;
    }
    // Both the message and its text are locals, so a listener must copy whatever it wants to keep
    // after the call.
    UiMsgMissionStatusLine line = {text.c_str(), flags, GcRecordWord(r, W_LINE_VALUE), seconds};
    broadcast(UI_MSG_MISSION_STATUS_LINE, &line);
    return 1;
}

uint32_t OnClockLine(const void* r, MissionProgressBroadcast broadcast) {
    const std::wstring text = GcRecordText(r, 0, TEXT_CHARS);
    const uint32_t     flags = GcRecordWord(r, W_LINE_FLAGS);
    if ((flags & ~CLOCK_FLAGS) || !Readable(text)) {
        LogMsg(2, "Mission: clock line dropped: unreadable");
        return 1;
    }
    // Splits the flag bits into two separate 0 or 1 fields: flags 0x2 gives 0 for the first and 1
    // for the second.
    UiMsgMissionClock clock = {flags & CLOCK_TIP_LOOK ? 1u : 0u, flags & CLOCK_NO_CLOCK ? 1u : 0u, text.c_str()};
    broadcast(UI_MSG_MISSION_CLOCK_CHANGED, &clock);
    return 1;
}

}  // namespace

uint32_t MissionScoreOnRow(const void* record, MissionProgressBroadcast broadcast) {
    const uint32_t code = GcRecordCode(record);
    switch (code) {
    case 427:
    case 428:
    case 429:
    case 430: return OnBoxRow(record, code, broadcast);
    case 390: return OnStatusLine(record, broadcast);
    case 392: return OnClockLine(record, broadcast);
    case 391:
        s_game.clockRuns = true;
        s_game.clockMs = GcRecordWord(record, 0);
        s_game.clockAtMs = TimeGetMs();
        return 1;
    case 388:
        // Stopping the clock makes MissionCliGetClockMs return 0; the old values stay but are not
        // read until row 391 replaces them.
        s_game.clockRuns = false;
        broadcast(UI_MSG_MISSION_CLOCK_REMOVED, nullptr);
        return 1;
    default: return 1;
    }
}

void MissionScoreReset() { s_game = Game{}; }

uint32_t MissionCliGetClockMs() {
    // A clock received as 60000 at local time 5000 reads 63000 at local time 8000. The result 0
    // can mean no clock or one that has just started from 0.
    return s_game.clockRuns ? s_game.clockMs + (TimeGetMs() - s_game.clockAtMs) : 0;
}

bool MissionCliScoreBoxGet(uint32_t boxId, UiMsgScoreBoxSet* out) {
    if (boxId >= MISSION_SCORE_BOXES || !s_game.boxes[boxId].used)
        return false;
    *out = {boxId, s_game.boxes[boxId].record};
    return true;
}

uint32_t MissionCliScoreGetClock(uint32_t boxId) {
    if (boxId >= MISSION_SCORE_BOXES)
        return 0;
    const Box& box = s_game.boxes[boxId];
    // The clock flag is looked up in the latest record, so a later row 427 without it hides the
    // clock while its values stay stored.
    if (!box.used || !box.clockSet || !(box.record.flags & UI_SCORE_BOX_CLOCK))
        return 0;
    const uint32_t elapsed = box.elapsedMs + (TimeGetMs() - box.atMs);
    if (!box.limitMs)
        return elapsed;
    // With a limit the clock counts down: 54000 elapsed of 60000 gives 6000. From the limit onward
    // it stays at 0, where the unsigned subtraction would otherwise wrap to a huge number.
    return elapsed < box.limitMs ? box.limitMs - elapsed : 0;
}
