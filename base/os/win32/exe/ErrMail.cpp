// The crash report mail: the mail record and the SMTP conversation.
//
// Conversation (client side), each reply awaited by the pattern of its state
// ('?' any character; the trailing space waits for the last line of a
// multi-line reply):
//   state 0  "2?? " greeting          -> "helo <domain>"
//   state 1  "2?? " helo accepted     -> "mail from:<sender>"
//   state 2  "2?? " sender/recipient  -> "rcpt to:<address>" per recipient
//   state 3  "2?? " recipients done   -> "data"
//   state 4  "354 " go ahead          -> the message, ended by "." alone on a line
//   state 5  "2?? " message accepted  -> "quit" (again on every further reply)
// The mail went out when the server closes the connection in state 5. An error
// reply changes nothing: the client waits for the server to close (or for the
// dialog to give up and terminate the thread).
#include "base/os/win32/exe/ErrMail.h"
#include "base/os/OsString.h"
#include "base/os/win32/exe/ExeAddr.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

static const char s_fixedSender[]  = "noreply@corvane.invalid";
static char       s_recipients[128] = "crashreports@corvane.invalid";
static const char s_helloDomain[]  = "client.corvane.invalid";
static char       s_replyAddress[128] = "noreply@corvane.invalid";


static const uint32_t SMTP_PORT        = 25;
static const uint32_t RECEIVE_BYTES    = 1460;
static const uint32_t STATE_MESSAGE_SENT = 5;
static const char* const s_patterns[]  = { "2?? ", "2?? ", "2?? ", "2?? ", "354 ", "2?? " };

static void CopyCut(char* dst, size_t dstChars, const char* src) {
    size_t length = strlen(src);
    if (length > dstChars - 1)
        length = dstChars - 1;
    memcpy(dst, src, length);
    dst[length] = 0;
}

static const char* FileNamePart(const char* file) {
    const char* slash = strrchr(file, '\\');
    return slash ? slash + 1 : file;
}

ErrMailRecord* ErrMailPrepare(const char* title, const char* server, const char* kind, const char* file,
                              uint32_t line, const char* notes, uint32_t capacity, char* text,
                              bool includeReply) {
    if (!text || capacity < ERR_MAIL_RECORD_BYTES + 8)
        return nullptr;
    uintptr_t place = ((uintptr_t)text + capacity - ERR_MAIL_RECORD_BYTES) & ~(uintptr_t)7;
    ErrMailRecord* record = (ErrMailRecord*)place;
    ((char*)record)[-1] = 0;
    record->text = text;

    record->port = ExeAddrSplitHostPort(server ? server : "", record->host, sizeof(record->host), SMTP_PORT);
    CopyCut(record->replyAddress, sizeof(record->replyAddress), includeReply ? s_replyAddress : s_fixedSender);

    bool hasNotes = notes && *notes;
    snprintf(record->subject, sizeof(record->subject), "Error:%s %s (%s:%u)%s", kind ? kind : "",
             title ? title : "", FileNamePart(file ? file : ""), (unsigned)line, hasNotes ? " (notes)" : "");
    if (hasNotes)
        snprintf(record->notesPart, sizeof(record->notesPart), "User notes:\r\n%s\r\n", notes);
    else
        record->notesPart[0] = 0;
    return record;
}

void ErrSetReplyAddress(const wchar_t* address) {
    OsStrToNarrow(s_replyAddress, address ? address : L"", sizeof(s_replyAddress));
}

void ErrMailSetRecipients(const char* list) {
    CopyCut(s_recipients, sizeof(s_recipients), list);
}

static DWORD WINAPI ErrMailThreadEntry(void* param) {
    return ErrMailThread((ErrMailRecord*)param);
}

void* ErrMailSend(const char* title, const char* server, const char* kind, const char* file, uint32_t line,
                  const char* notes, uint32_t capacity, char* text, bool inPlace, bool includeReply) {
    ErrMailRecord* record = ErrMailPrepare(title, server, kind, file, line, notes, capacity, text, includeReply);
    if (!record)
        return nullptr;
    if (inPlace) {
        ErrMailThread(record);
        return nullptr;
    }
    return CreateThread(nullptr, 0, ErrMailThreadEntry, record, 0, nullptr);
}

uint32_t ErrMailThread(ErrMailRecord* record) {
    WSADATA data;
    if (WSAStartup(0x0101, &data))
        return 1;
    uint32_t result = 1;
    const hostent* host = data.wVersion == 0x0101 && record->port && record->port <= 65535
                        ? gethostbyname(record->host) : nullptr;
    if (host && host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list && host->h_addr_list[0]) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (s == INVALID_SOCKET)
                break;
            sockaddr_in addr = {};
            addr.sin_family = AF_INET;
            addr.sin_port   = htons((u_short)record->port);
            memcpy(&addr.sin_addr, *entry, 4);
            if (connect(s, (const sockaddr*)&addr, sizeof(addr))) {
                closesocket(s);
                continue;
            }
            result = ErrMailConverse((uintptr_t)s, record);
            closesocket(s);
            break;
        }
    }
    WSACleanup();
    return result;
}

// Sending --------------------------------------------------------------------

static void SendBytes(SOCKET s, const char* data, size_t length) {
    while (length) {
        int sent = send(s, data, (int)(length > 0x10000 ? 0x10000 : length), 0);
        if (sent <= 0)
            return;
        data += sent;
        length -= (size_t)sent;
    }
}

static void SendText(SOCKET s, const char* text) {
    SendBytes(s, text, strlen(text));
}

// Writes the message body with every line that starts with '.' given a second
// one, so that no line of the report, the reply address or the notes can end
// the message early (the server takes a line "." as its end and reads what
// follows as commands).
class CDotStuffer {
public:
    explicit CDotStuffer(SOCKET s) : m_socket(s) {}
    ~CDotStuffer() { Flush(); }
    void Write(const char* text) {
        for (; *text; ++text) {
            if (m_atLineStart && *text == '.')
                Put('.');
            Put(*text);
            m_atLineStart = *text == '\n';
        }
    }
    void Flush() {
        SendBytes(m_socket, m_buffer, m_count);
        m_count = 0;
    }
private:
    void Put(char ch) {
        if (m_count == sizeof(m_buffer))
            Flush();
        m_buffer[m_count++] = ch;
    }
    SOCKET m_socket;
    bool   m_atLineStart = true;
    size_t m_count = 0;
    char   m_buffer[1460];
};

static void SendMailMessage(SOCKET s, const ErrMailRecord* record) {
    {
        CDotStuffer body(s);
        const char* const pieces[] = {
            "From: ", s_fixedSender, " <", s_fixedSender, ">\r\nTo: ", s_recipients,
            "\r\nSubject: ", record->subject, "\r\nContent-Type: text/plain; charset=\"utf-8\"", "\r\n\r\n",
            record->text, "\r\n*--> Email from <--*\r\n", record->replyAddress, "\r\n\r\n", record->notesPart,
        };
        for (const char* piece : pieces)
            body.Write(piece);
    }
    SendText(s, "\r\n.\r\n");
}

// Sends the recipient at `*position` and moves behind it; false after the last.
static bool SendRecipient(SOCKET s, const char** position) {
    const char* at = *position;
    while (*at == ' ')
        ++at;
    const char* end = strchr(at, ';');
    SendText(s, "rcpt to:<");
    SendBytes(s, at, end ? (size_t)(end - at) : strlen(at));
    SendText(s, ">\r\n");
    *position = end ? end + 1 : at + strlen(at);
    return end != nullptr;
}

// The conversation -------------------------------------------------------------

static bool LineMatches(const char* line, const char* pattern) {
    for (; *pattern; ++pattern, ++line)
        if (*pattern != '?' && *pattern != *line)
            return false;
    return true;
}

// Looks for a line starting with `pattern`. On a match the bytes up to the end
// of the pattern leave the buffer and true is returned; otherwise the complete
// lines leave it and the unfinished last line stays.
static bool TakeReply(char* buffer, uint32_t* count, const char* pattern) {
    uint32_t line = 0;
    while (line < *count) {
        if (*count - line >= 4 && LineMatches(buffer + line, pattern)) {
            uint32_t taken = line + 4;
            memmove(buffer, buffer + taken, *count - taken);
            *count -= taken;
            buffer[*count] = 0;
            return true;
        }
        const char* feed = (const char*)memchr(buffer + line, '\n', *count - line);
        if (!feed)
            break;
        line = (uint32_t)(feed - buffer) + 1;
    }
    memmove(buffer, buffer + line, *count - line);
    *count -= line;
    buffer[*count] = 0;
    return false;
}

uint32_t ErrMailConverse(uintptr_t socketValue, const ErrMailRecord* record) {
    SOCKET s = (SOCKET)socketValue;
    if (record->port != SMTP_PORT) {
        const char preamble = 8;
        SendBytes(s, &preamble, 1);
    }

    char buffer[RECEIVE_BYTES + 1];
    uint32_t count = 0;
    buffer[0] = 0;
    uint32_t state = 0;
    const char* recipient = s_recipients;
    for (;;) {
        if (!TakeReply(buffer, &count, s_patterns[state])) {
            if (count == RECEIVE_BYTES)
                break;  // a line longer than the buffer: no reply of ours
            int received = recv(s, buffer + count, (int)(RECEIVE_BYTES - count), 0);
            if (received <= 0)
                break;
            count += (uint32_t)received;
            buffer[count] = 0;
            continue;
        }
        switch (state) {
        case 0:
            SendText(s, "helo ");
            SendText(s, s_helloDomain);
            SendText(s, "\r\n");
            state = 1;
            break;
        case 1:
            SendText(s, "mail from:<");
            SendText(s, s_fixedSender);
            SendText(s, ">\r\n");
            recipient = s_recipients;
            state = 2;
            break;
        case 2:
            if (!SendRecipient(s, &recipient))
                state = 3;
            break;
        case 3:
            SendText(s, "data\r\n");
            state = 4;
            break;
        case 4:
            SendMailMessage(s, record);
            state = STATE_MESSAGE_SENT;
            break;
        default:
            SendText(s, "quit\r\n");
            break;
        }
    }
    return state == STATE_MESSAGE_SENT ? 0 : 1;
}
