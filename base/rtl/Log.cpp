// Message formatting, the sink table, the in-memory log queue with its
// readers, and the once-per-10-seconds repeat filter.
#include "base/rtl/Log.h"
#include "base/rtl/List.h"
#include "base/rtl/Time.h"
#include "base/os/CritSect.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsLog.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/Mem.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

static const uint32_t LOG_CHARS = 1024;
static const uint32_t LOG_KIND_READER = 4;
static const uint32_t LOG_REPEAT_MS = 10000;

// Queue nodes: a message (kind = severity 0..3) or a reader (kind 4).
struct LogNode {
    TLink<LogNode> link;
    uint32_t       kind;
};

struct LogMessage {
    LogNode node;
    wchar_t text[1];  // the whole text follows
};

struct LogQueue {
    LogNode  node;
    uint32_t reserved;
    uint32_t delivered;  // the message right after the reader was the last one returned
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(LogQueue) == 20, "reader node is five words");
#endif

struct LogRepeat {
    TLink<LogRepeat> link;
    const char*      file;
    uint32_t         line;
    uint32_t         time;
    wchar_t          text[1];
};

// Process state, built on first use and kept for the whole process, so
// static constructors and destructors may log.
struct LogState {
    CCritSect                   lock;
    std::atomic<LogSinkProc>    sinks[LOG_SINKS];
    TList<LogNode>              queue;
    uint32_t                    readerCount;
    TList<LogRepeat>            repeats;  // oldest first
};

static LogState* LogGetState() {
    alignas(LogState) static unsigned char storage[sizeof(LogState)];
    static LogState* state = [] {
        LogState* s = new (storage) LogState();
        CritSectInit(&s->lock);
        for (auto& sink : s->sinks)
            sink.store(nullptr);
        s->queue.SetLinkOffset(LIST_OFFSET(LogNode, link));
        s->repeats.SetLinkOffset(LIST_OFFSET(LogRepeat, link));
        s->readerCount = 0;
        return s;
    }();
    return state;
}

static void LogCheckSeverity(uint32_t severity) {
    if (!(severity < LOG_NUM_LOGTYPES))
        ErrAssert("severity >= 0 && severity < LOG_NUM_LOGTYPES", __FILE__, __LINE__);
}

// Hands a finished text to every sink; the text is never formatted again.
static void LogDeliver(uint32_t severity, const wchar_t* text) {
    LogState* s = LogGetState();
    for (auto& entry : s->sinks) {
        LogSinkProc sink = entry.load(std::memory_order_acquire);
        if (sink)
            sink(severity, text);
    }
}

void LogSinkRegister(LogSinkProc sink) {
    LogState* s = LogGetState();
    CCritSectHold hold(&s->lock);
    for (auto& entry : s->sinks) {
        if (!entry.load()) {
            entry.store(sink, std::memory_order_release);
            return;
        }
    }
}

void LogSinkUnregister(LogSinkProc sink) {
    LogState* s = LogGetState();
    CCritSectHold hold(&s->lock);
    for (auto& entry : s->sinks) {
        if (entry.load() == sink) {
            entry.store(nullptr, std::memory_order_release);
            return;
        }
    }
}

void LogMsg(uint32_t severity, const char* format, ...) {
    ASSERT(format);
    LogCheckSeverity(severity);
    char narrow[LOG_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(narrow, LOG_CHARS, format, args);
    va_end(args);
    wchar_t text[LOG_CHARS];
    OsStrToWide(text, narrow, LOG_CHARS);
    LogDeliver(severity, text);
}

void LogMsgV(uint32_t severity, const wchar_t* format, va_list argListPtr) {
    ASSERT(format);
    ASSERT(argListPtr);
    LogCheckSeverity(severity);
    wchar_t text[LOG_CHARS];
    StrPrintfV(text, LOG_CHARS, format, argListPtr);
    LogDeliver(severity, text);
}

void LogMsg(uint32_t severity, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgV(severity, format, args);
    va_end(args);
}

// True when (file, line, text) was logged less than 10 s ago; otherwise
// remembers it now. Records older than 10 s are dropped first.
static bool LogIsRepeat(const char* file, int line, const wchar_t* text) {
    LogState* s = LogGetState();
    uint32_t now = TimeGetMs();
    CCritSectHold hold(&s->lock);
    while (LogRepeat* oldest = s->repeats.Head()) {
        if (now - oldest->time < LOG_REPEAT_MS)
            break;
        s->repeats.Unlink(oldest);
        oldest->link.~TLink<LogRepeat>();
        MemFree(oldest);
    }
    for (LogRepeat* r = s->repeats.Head(); r; r = s->repeats.Next(r)) {
        if (r->file == file && r->line == (uint32_t)line && !StrCmp(r->text, text))
            return true;
    }
    uint32_t bytes = StrBytes(text);
    LogRepeat* r = (LogRepeat*)MemAlloc(offsetof(LogRepeat, text) + bytes, 0, __FILE__, __LINE__);
    new (&r->link) TLink<LogRepeat>();
    r->file = file;
    r->line = (uint32_t)line;
    r->time = now;
    memcpy(r->text, text, bytes);
    s->repeats.Link(r, LIST_LINK_BEFORE, nullptr);
    return false;
}

static void LogOnceText(uint32_t severity, const char* file, int line, const wchar_t* text) {
    if (!LogIsRepeat(file, line, text))
        LogDeliver(severity, text);
}

void LogMsgOnce(uint32_t severity, const char* file, int line, const char* format, ...) {
    ASSERT(format);
    LogCheckSeverity(severity);
    char narrow[LOG_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(narrow, LOG_CHARS, format, args);
    va_end(args);
    narrow[LOG_CHARS - 1] = 0;
    wchar_t text[LOG_CHARS];
    OsStrToWide(text, narrow, LOG_CHARS);
    LogOnceText(severity, file, line, text);
}

void LogMsgOnce(uint32_t severity, const char* file, int line, const wchar_t* format, ...) {
    ASSERT(format);
    LogCheckSeverity(severity);
    wchar_t text[LOG_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, LOG_CHARS, format, args);
    va_end(args);
    LogOnceText(severity, file, line, text);
}

// The queue sink: registered while at least one reader is open.
static void LogQueueSink(uint32_t severity, const wchar_t* text) {
    LogState* s = LogGetState();
    uint32_t bytes = StrBytes(text);
    CCritSectHold hold(&s->lock);
    // The last reader may have closed since the sink table was read.
    if (!s->readerCount)
        return;
    LogMessage* m = (LogMessage*)MemAlloc(offsetof(LogMessage, text) + bytes, 0, __FILE__, __LINE__);
    new (&m->node.link) TLink<LogNode>();
    m->node.kind = severity;
    memcpy(m->text, text, bytes);
    s->queue.Link(&m->node, LIST_LINK_BEFORE, nullptr);
}

// Frees the messages that no reader will read: those before the first reader.
static void LogQueueCollect(LogState* s) {
    while (LogNode* node = s->queue.Head()) {
        if (node->kind == LOG_KIND_READER)
            break;
        s->queue.Unlink(node);
        node->link.~TLink<LogNode>();
        MemFree(node);
    }
}

LogQueue* LogQueueOpen(uint32_t flags) {
    LogState* s = LogGetState();
    LogQueue* reader = (LogQueue*)MemAlloc(sizeof(LogQueue), 0, __FILE__, __LINE__);
    new (&reader->node.link) TLink<LogNode>();
    reader->node.kind = LOG_KIND_READER;
    reader->reserved = 0;
    reader->delivered = 0;
    CCritSectHold hold(&s->lock);
    s->queue.Link(&reader->node, (flags & LOG_QUEUE_FROM_OLDEST) ? LIST_LINK_AFTER : LIST_LINK_BEFORE, nullptr);
    if (s->readerCount++ == 0)
        LogSinkRegister(LogQueueSink);
    return reader;
}

const wchar_t* LogQueueRead(LogQueue* reader, uint32_t* severity) {
    LogState* s = LogGetState();
    CCritSectHold hold(&s->lock);
    LogNode* found = s->queue.Next(&reader->node);
    while (found) {
        if (found->kind != LOG_KIND_READER) {
            if (!reader->delivered)
                break;
            reader->delivered = 0;  // returned last time
        }
        found = s->queue.Next(found);
    }
    s->queue.Link(&reader->node, LIST_LINK_BEFORE, found);
    LogQueueCollect(s);
    if (!found) {
        reader->delivered = 0;
        *severity = LOG_SEVERITY_NONE;
        return nullptr;
    }
    reader->delivered = 1;
    *severity = found->kind;
    return reinterpret_cast<LogMessage*>(found)->text;
}

void LogQueueClose(LogQueue* logQ) {
    ASSERT(logQ);
    LogState* s = LogGetState();
    CCritSectHold hold(&s->lock);
    s->queue.Unlink(&logQ->node);
    logQ->node.link.~TLink<LogNode>();
    MemFree(logQ);
    LogQueueCollect(s);
    if (--s->readerCount == 0)
        LogSinkUnregister(LogQueueSink);
}

bool LogQueueWalk(uint32_t waitMs, LogWalkProc proc, void* user) {
    LogState* s = LogGetState();
    uint32_t start = TimeGetRealMs();
    while (!CritSectTryEnter(&s->lock)) {
        if (TimeGetRealMs() - start >= waitMs)
            return false;
        ExeSleep(10);
    }
    for (LogNode* node = s->queue.Head(); node; node = s->queue.Next(node)) {
        if (node->kind != LOG_KIND_READER)
            proc(node->kind, reinterpret_cast<LogMessage*>(node)->text, user);
    }
    CritSectLeave(&s->lock);
    return true;
}

CCritSect* LogDebugLock() { return &LogGetState()->lock; }

// The platform layer reports its failing system calls through this module.
static void LogFromOs(uint32_t severity, const char* text) {
    LogMsg(severity, "%s", text);
}
static const int s_osLogHook = (OsSetLogProc(LogFromOs), 0);
