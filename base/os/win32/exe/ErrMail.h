// The crash report mail.
//
// From the error dialog the user may send the crash report as one plain-text
// mail over SMTP, spoken on a blocking Winsock stream socket. The mail record
// lives in the tail of the report's own text buffer (ERR_MAIL_RECORD_BYTES,
// placed at a multiple of 8; the byte before it ends the report text), so the
// buffer must stay allocated until the mail thread has ended. A server text is
// a host name optionally followed by ':' and a port (25 when none); a port
// other than 25 gets the single byte 8 before the conversation.
#pragma once
#include <cstdint>

// The report server used by the error dialog.
#define ERR_MAIL_SERVER "reports.corvane.invalid:6112"

struct ErrMailRecord {
    const char* text;           // the report text, ended by a zero byte
    uint32_t    port;
    char        host[128];
    char        replyAddress[128];
    char        subject[512];
    char        notesPart[1554];
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(ErrMailRecord) == 2332, "mail record is 2332 bytes");
#endif
constexpr uint32_t ERR_MAIL_RECORD_BYTES = sizeof(ErrMailRecord);

// Sets the reply address written into later mails (the account's e-mail
// address; cut to 127 characters). Any thread.
void ErrSetReplyAddress(const wchar_t* address);

// Places and fills the mail record in the tail of `text` (capacity bytes):
// host and port from `server`, the reply address (or the fixed sender when
// `includeReply` is false), the subject and the notes part (`notes` in UTF-8,
// may be null or empty). Returns null when the buffer cannot hold the record.
ErrMailRecord* ErrMailPrepare(const char* title, const char* server, const char* kind, const char* file,
                              uint32_t line, const char* notes, uint32_t capacity, char* text,
                              bool includeReply);

// Prepares the mail and sends it: on a new thread whose handle is returned
// (its exit code is ErrMailThread's result; the caller closes the handle and
// may terminate the thread), or, with `inPlace`, on the calling thread, and
// then null is returned. Null also when the mail could not be prepared or the
// thread not started.
void* ErrMailSend(const char* title, const char* server, const char* kind, const char* file, uint32_t line,
                  const char* notes, uint32_t capacity, char* text, bool inPlace, bool includeReply);

// Sends a prepared mail: 0 when the server closed the connection after the
// whole message was sent, 1 otherwise (no Winsock, the host did not resolve,
// no connection, or the conversation ended early).
uint32_t ErrMailThread(ErrMailRecord* record);

// Runs the conversation on a connected socket (a SOCKET value) and returns
// ErrMailThread's result; the caller closes the socket.
uint32_t ErrMailConverse(uintptr_t socket, const ErrMailRecord* record);

// Replaces the recipient list: addresses separated by ';' (spaces before an
// address are skipped), at most 127 characters. For tests and test servers.
void ErrMailSetRecipients(const char* list);
