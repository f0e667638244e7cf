// The mission progress entries the game server defines (rows 421 and 422,
// read as MissionCli.h pins them), kept for the game.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Keeps a fixed table of progress entries that rows 421 and 422 fill and clear, and lends them out
// to readers. MissionProgressOnRow changes the table first and broadcasts the index afterwards, so
// a listener that calls MissionCliGetProgress sees the new state. Rows that fail a check are
// logged and change nothing.
constexpr uint32_t TEXT_CHARS = 122;
// Row 421's words after the code: index, label (61 words), tooltip (61),
// fill kind, speed, value, fill colour, border colour.
constexpr uint32_t W_INDEX = 0, W_LABEL = 1, W_TOOLTIP = 1 + TEXT_CHARS / 2, W_KIND = 1 + TEXT_CHARS,
                   W_SPEED = W_KIND + 1, W_VALUE = W_KIND + 2, W_FILL = W_KIND + 3, W_BORDER = W_KIND + 4;

struct Entry {
    bool         used;
    std::wstring label, tooltip;
    uint32_t     fillKind;
    float        speed, value;
    uint32_t     fillColor, borderColor;
};
// Game state: the entries of the game joined, dropped when it ends.
Entry s_entries[MISSION_PROGRESS_ENTRIES];

// Copies the bits instead of converting the number: 0x3F800000 becomes 1.0.
float FloatOf(uint32_t bits) {
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

uint32_t OnSet(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t index = GcRecordWord(r, W_INDEX);
    const float    speed = FloatOf(GcRecordWord(r, W_SPEED)), value = FloatOf(GcRecordWord(r, W_VALUE));
    std::wstring   label = GcRecordText(r, W_LABEL, TEXT_CHARS);
    if (index >= MISSION_PROGRESS_ENTRIES || label.empty() || !std::isfinite(speed) || !std::isfinite(value)) {
        LogMsg(2, "Mission: progress entry %u dropped: unreadable", index);
        return 1;
    }
    Entry&     e = s_entries[index];
    // Taken before the assignment below sets used, since it decides between the added and the
    // changed message.
    const bool added = !e.used;
    e = Entry{true, label, GcRecordText(r, W_TOOLTIP, TEXT_CHARS), GcRecordWord(r, W_KIND), speed, value,
              GcRecordWord(r, W_FILL), GcRecordWord(r, W_BORDER)};
    broadcast(added ? UI_MSG_MISSION_PROGRESS_ADDED : UI_MSG_MISSION_PROGRESS_CHANGED, (void*)(uintptr_t)index);
    return 1;
}

}  // namespace

uint32_t MissionProgressOnRow(const void* record, MissionProgressBroadcast broadcast) {
    if (GcRecordCode(record) == 421)
        return OnSet(record, broadcast);
    // Any code other than 421 ends up here and is handled as a removal.
    const uint32_t index = GcRecordWord(record, W_INDEX);
    if (index >= MISSION_PROGRESS_ENTRIES || !s_entries[index].used) {
        LogMsg(2, "Mission: removal of progress entry %u dropped: no such entry", index);
        return 1;
    }
    s_entries[index] = Entry();
    broadcast(UI_MSG_MISSION_PROGRESS_REMOVED, (void*)(uintptr_t)index);
    return 1;
}

void MissionProgressReset() {
    for (Entry& e : s_entries)
        e = Entry();
}

bool MissionCliGetProgress(uint32_t index, MissionCliProgress* out) {
    *out = MissionCliProgress{};
    if (index >= MISSION_PROGRESS_ENTRIES || !s_entries[index].used)
        return false;
    // The texts are borrowed from the entry, so they hold only until it is set again, removed or
    // reset. An empty tooltip is handed out as null; the label needs no such case because OnSet
    // refuses rows without one.
    const Entry& e = s_entries[index];
    *out = {index, e.label.c_str(), e.tooltip.empty() ? nullptr : e.tooltip.c_str(), e.fillKind, e.speed, e.value,
            e.fillColor, e.borderColor};
    return true;
}
