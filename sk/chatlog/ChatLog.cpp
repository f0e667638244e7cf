// The chat log's ring of lines and its dump file.
#include "sk/chatlog/ChatLog.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"
#include "sk/chat/Chat.h"

#include <string>
#include <vector>

namespace {

// Records coded chat lines in a fixed ring while recording is on, and hands them out oldest first.
// A dump picks the lines whose channels are not filtered, requests the decoding of each and writes
// the file when the last answer is in. Answers come through a callback, so the dump lives on the
// heap and counts what is still outstanding.
struct LogLine {
    std::wstring coded;
    uint32_t     channel;
    uint64_t     time;
};

// Session state: the ring (first is the oldest line's slot) and whether
// lines are recorded; emptied by ChatLogReset and ChatLogClear.
struct {
    LogLine  lines[CHAT_LOG_LINES];
    // The nth oldest line is in slot (first + n) % CHAT_LOG_LINES; first stays below that size and
    // count never exceeds it.
    uint32_t first;
    uint32_t count;
    bool     recording;
} s_log;

uint64_t (*s_clock)() = TimeGetFileTime;

// A dump in progress: the decoded lines arrive one by one.
struct Dump {
    std::vector<std::wstring> texts;
    // Requests not yet answered, plus one held by ChatLogDump itself.
    uint32_t                  pending;
};

// Writes the characters as they are in memory, led by a byte order mark, so the byte count is
// characters times sizeof(wchar_t). If the file cannot be opened, the dump is given up with a log
// line.
void WriteDump(const Dump& dump) {
    wchar_t dir[260], path[260];
    PathGetProgramDir(dir, 260);
    PathJoin(path, dir, L"ChatDump.txt", 260);
    uint32_t error = 0;
    HFile    file  = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!file) {
        LogMsg(2, "ChatLogDump: cannot write the dump file (error %u)", error);
        return;
    }
    std::wstring out = L"\xfeff";
    for (const std::wstring& text : dump.texts)
        out += text + L"\r\n";
    FileWrite(file, out.data(), (uint32_t)(out.size() * sizeof(wchar_t)));
    HandleClose(file);
}

// Allocated for each request and freed by OnLineDecoded, so the count works only if each request
// calls back exactly once.
struct DumpLine {
    Dump*    dump;
    uint32_t index;
};

void OnLineDecoded(uintptr_t param, const wchar_t* text) {
    DumpLine* line = (DumpLine*)param;
    Dump*     dump = line->dump;
    // The index puts a line in its place whatever order the answers come in. ChatLogDump's closing
    // call passes UINT32_MAX, which fails this test and only counts down.
    if (line->index < dump->texts.size())
        dump->texts[line->index] = text ? text : L"";
    delete line;
    if (--dump->pending == 0) {
        WriteDump(*dump);
        delete dump;
    }
}

}  // namespace

void ChatLogEnable() { s_log.recording = true; }
void ChatLogDisable() { s_log.recording = false; }

void ChatLogReset() {
    for (LogLine& line : s_log.lines)
        line.coded.clear();
    s_log.first = s_log.count = 0;
}

void ChatLogClear() {
    ChatLogReset();
    s_log.recording = false;
}

void ChatLogAdd(const wchar_t* coded, uint32_t channel) {
    if (!s_log.recording || !coded || channel >= COMM_TYPES || channel == CHAT_CHANNEL_NOT_LOGGED)
        return;
    uint32_t slot;
    // Until the ring is full a line goes behind the newest. After that it overwrites the oldest
    // and first moves on: with first at 511, slot 511 is reused and first becomes 0.
    if (s_log.count < CHAT_LOG_LINES) {
        slot = (s_log.first + s_log.count++) % CHAT_LOG_LINES;
    } else {
        slot        = s_log.first;
        s_log.first = (s_log.first + 1) % CHAT_LOG_LINES;
    }
    s_log.lines[slot] = {coded, channel, s_clock()};
}

const wchar_t* ChatLogEnumLines(uint32_t* index, uint32_t* channel, uint64_t* time) {
    if (*index >= s_log.count) {
        *channel = COMM_TYPES;
        *time    = 0;
        return nullptr;
    }
    const LogLine& line = s_log.lines[(s_log.first + (*index)++) % CHAT_LOG_LINES];
    *channel            = line.channel;
    *time               = line.time;
    return line.coded.c_str();
}

void ChatLogDump() {
    // Collected before any decoding because the number of requests has to be known first. The
    // entries are ages counted from the oldest line, not slots.
    std::vector<uint32_t> shown;
    for (uint32_t i = 0; i < s_log.count; ++i) {
        const LogLine& line = s_log.lines[(s_log.first + i) % CHAT_LOG_LINES];
        if (!ChatGetChannelPref(line.channel))
            shown.push_back(i);
    }
    Dump* dump    = new Dump;
    dump->texts.resize(shown.size());
    // Three shown lines give 4. With none shown it is 1, and the closing call writes a file
    // holding just the byte order mark.
    dump->pending = (uint32_t)shown.size() + 1;
    for (uint32_t k = 0; k < shown.size(); ++k) {
        const LogLine& line = s_log.lines[(s_log.first + shown[k]) % CHAT_LOG_LINES];
        TextDecode(line.coded.c_str(), OnLineDecoded, (uintptr_t) new DumpLine{dump, k});
    }
    // The extra count keeps the dump alive until every request was made
    // (a text may be decoded at once).
    OnLineDecoded((uintptr_t) new DumpLine{dump, UINT32_MAX}, nullptr);
}

void ChatLogSetClockForTest(uint64_t (*clock)()) { s_clock = clock ? clock : TimeGetFileTime; }
