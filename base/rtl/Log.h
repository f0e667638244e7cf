// Logging: non-fatal trouble reports.
//
// LogMsg formats a printf-style message (run-time rules, as StrPrintf) of
// severity 0..LOG_NUM_LOGTYPES-1 into 1024 characters (cut at 1023) and hands
// the wide text to every registered sink. The one sink of the system is the
// in-memory log queue: while at least one reader is open, every message is
// kept until every open reader has passed it; with no reader open, messages
// go nowhere. Readers walk the queue at their own pace from where they opened.
//
// LogMsgOnce logs a message from a source line at most once every 10 seconds
// for the same (file, line, text): a message repeated without pause is
// logged once every 10 s. Texts are formatted once; a formatted text is never
// used as a format again, so received text may be passed as an argument
// ("%s"), never as the format.
//
// Any thread may log. Formatting happens on the caller's stack; the queue and
// the repeat list are guarded by the module's lock.
#pragma once
#include "base/rtl/Str.h"

#include <cstdarg>
#include <cstdint>

constexpr uint32_t LOG_NUM_LOGTYPES = 4;
constexpr uint32_t LOG_SINKS = 4;
// The severity LogQueueRead gives when no message follows.
constexpr uint32_t LOG_SEVERITY_NONE = 4;

enum : uint32_t {
    LOG_QUEUE_FROM_OLDEST = 1,  // LogQueueOpen: start at the oldest retained message
};

void LogMsg(uint32_t severity, const char* format, ...) STR_FORMAT_CHECK(2, 3);
void LogMsg(uint32_t severity, const wchar_t* format, ...);
void LogMsgV(uint32_t severity, const wchar_t* format, va_list argListPtr);
// file is the caller's source path (compared by address), line its line.
void LogMsgOnce(uint32_t severity, const char* file, int line, const char* format, ...) STR_FORMAT_CHECK(4, 5);
void LogMsgOnce(uint32_t severity, const char* file, int line, const wchar_t* format, ...);

#define LOG_MSG_ONCE(severity, ...) LogMsgOnce((severity), __FILE__, __LINE__, __VA_ARGS__)

struct LogQueue;
// A new reader: flags LOG_QUEUE_FROM_OLDEST, else it starts after the
// messages already queued.
LogQueue*      LogQueueOpen(uint32_t flags);
// The next message's text (valid until this reader's next read or close) and
// its severity; null and LOG_SEVERITY_NONE when no message follows yet.
const wchar_t* LogQueueRead(LogQueue* reader, uint32_t* severity);
void           LogQueueClose(LogQueue* logQ);

// The fatal path's view of the queue: calls proc for every queued message,
// oldest first, while holding the module's lock, which it waits for at most
// waitMs (a thread stopped by the fatal path may hold it for good). False,
// with nothing walked, when the lock stayed held. Allocates nothing; proc
// must not log.
typedef void (*LogWalkProc)(uint32_t severity, const wchar_t* text, void* user);
bool LogQueueWalk(uint32_t waitMs, LogWalkProc proc, void* user);

// Sinks receive (severity, text); at most LOG_SINKS. A full table ignores the
// registration. A sink runs on the logging thread and must not log.
typedef void (*LogSinkProc)(uint32_t severity, const wchar_t* text);
void LogSinkRegister(LogSinkProc sink);
void LogSinkUnregister(LogSinkProc sink);

// Test hook: the module's lock, for holding it from a test.
struct CCritSect;
CCritSect* LogDebugLock();
