// The net file: request, response headers, body with its chunks and
// metadata blocks.
#include "External/Src/Aural/src/aural_netfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_netutil.h"
#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

namespace {

// Opening turns a URL into host, port, path and encoded credentials, sends a GET request, follows
// redirects until a 200 answer and reads its headers. The headers decide how the body is read: its
// size, whether it comes in chunks, and after how many bytes a metadata block is inserted. Reads
// then hand out sound data, cutting each request at the next such boundary, and turn the metadata
// blocks into tags. mReceived is the position in the sound data, and mMetaLeft counts down to the
// next block. The body arrives once, so a seek can move forward by reading and discarding, but not
// back.
const char kSrc[] = "External/Src/Aural/src/aural_netfile";

// Also sizes the redirect target buffer on connect's stack.
constexpr unsigned int kLineBytes   = 8192;
constexpr int          kHostBytes   = 256;
constexpr int          kPathBytes   = 256;
constexpr int          kCredBytes   = 4096;
// The most a single deviceRead takes from the socket.
constexpr unsigned int kReadBytes   = 4096;
constexpr unsigned int kSkipBytes   = 16384;

bool StartsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// `header` is the start of the line to match, colon included; `name` is the name the tag gets in
// the list.
struct HeaderTag {
    const char* header;
    const char* name;
};

const HeaderTag kIcyTags[] = {
    {"icy-br:", "icy-br"},           {"icy-pub:", "icy-pub"}, {"icy-notice1:", "icy-notice1"},
    {"icy-notice2:", "icy-notice2"}, {"icy-name:", "icy-name"}, {"icy-genre:", "icy-genre"},
    {"icy-url:", "icy-url"},         {"icy-irc:", "icy-irc"}, {"icy-icq:", "icy-icq"},
    {"icy-aim:", "icy-aim"},
};

const HeaderTag kIceTags[] = {
    {"ice-bitrate: ", "ice-bitrate"}, {"ice-description: ", "ice-description"},
    {"ice-public: ", "ice-public"},   {"ice-name: ", "ice-name"},
    {"ice-genre: ", "ice-genre"},     {"ice-url: ", "ice-url"},
    {"ice-irc: ", "ice-irc"},         {"ice-icq: ", "ice-icq"},
    {"ice-aim: ", "ice-aim"},         {"ice-audio-info: ", "ice-audio-info"},
    {"ice-private: ", "ice-private"},
};

// Called for an answer that is neither 200 nor a followed redirect. 503 gives the server error,
// 410 the general AURAL_RESULT_HTTP.
AURAL_RESULT StatusResult(int status) {
    switch (status) {
    case 401:
    case 403: return AURAL_RESULT_HTTP_ACCESS;
    case 404: return AURAL_RESULT_FILE_NOT_FOUND;
    case 407: return AURAL_RESULT_HTTP_PROXY_AUTH;
    case 408: return AURAL_RESULT_HTTP_TIMEOUT;
    default: return status >= 500 && status <= 505 ? AURAL_RESULT_HTTP_SERVER_ERROR : AURAL_RESULT_HTTP;
    }
}

// Other 3xx codes, such as 304, are not followed and end as AURAL_RESULT_HTTP.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307;
}

// A quoted value "<key>'...';" of a metadata block, without its quote.
bool MetaValue(const char* block, const char* key, const char** value, unsigned int* length) {
    const char* at = strstr(block, key);
    if (!at)
        return false;
    // The key includes the opening quote. In "StreamTitle='A - B';" the value starts at A and the
    // semicolon is 6 characters on; taking off the closing quote leaves a length of 5.
    at += strlen(key);
    const char* end = strchr(at, ';');
    // A semicolon right at the start of the value would make the length -1, which wraps to a huge
    // unsigned number.
    if (!end || end == at)
        return false;
    *value  = at;
    *length = (unsigned int)(end - 1 - at);
    return true;
}

}  // namespace

// The size stays kOpenEnded until a Content-Length header gives one.
NetFile::NetFile()
    : mSocket(kOsNoSocket), mServer(SERVER_UNSET), mReceived(0), mStatus(0), mMetaInterval(0), mMetaLeft(0),
      mMeta(nullptr), mHint(HINT_NONE), mChunked(false), mFirstChunk(true), mChunkLeft(0), mSize(kOpenEnded) {
    mFlags &= ~FILE_FLAG_SEEKABLE;
}

// The tags outlive deviceClose, so they are freed here.
NetFile::~NetFile() {
    deviceClose();
    mTags.clear();
}

// The list is a member of the file: the pointer is good as long as the file is, and the caller
// must not free it.
AURAL_RESULT NetFile::getTags(Metadata** tags) {
    if (!tags)
        return AURAL_RESULT_INVALID_PARAM;
    *tags = &mTags;
    return AURAL_RESULT_OK;
}

// Works through the URL from left to right with `at`: scheme, credentials, host, port, path. After
// the scheme, "user:pw@radio:8000/live" gives the credentials "user:pw", the host "radio", port
// 8000 and the path "/live". The outputs may be partly written when it fails, so they count only
// after AURAL_RESULT_OK.
AURAL_RESULT NetFile::parseUrl(const char* url, char* host, int hostCapacity, char* credentials,
                               int credentialsCapacity, unsigned short* port, char* path, int pathCapacity,
                               bool* mms) {
    if (!url || !host || hostCapacity <= 0 || !port || !path || pathCapacity <= 0)
        return AURAL_RESULT_INVALID_PARAM;
    if (mms)
        *mms = false;
    const char* at = nullptr;
    if (StrNICmp(url, "http://", 7) == 0 || StrNICmp(url, "http:\\\\", 7) == 0) {
        at = url + 7;
    } else if (StrNICmp(url, "https://", 8) == 0 || StrNICmp(url, "https:\\\\", 8) == 0) {
        at = url + 8;
    } else if (StrNICmp(url, "mms://", 6) == 0 || StrNICmp(url, "mms:\\\\", 6) == 0) {
        at = url + 6;
        if (mms)
            *mms = true;
    } else {
        return AURAL_RESULT_INVALID_PARAM;
    }
    // Credentials: before an "@" that comes ahead of the first "/".
    const char* slash = strchr(at, '/');
    const char* sign  = strchr(at, '@');
    const char* user  = nullptr;
    size_t      users = 0;
    // An "@" behind the first slash is part of the path.
    if (sign && (!slash || sign < slash)) {
        user  = at;
        users = (size_t)(sign - at);
        at    = sign + 1;
    }
    size_t hostLength = strcspn(at, ":/");
    // Equal is too long as well, as the terminator needs the last byte.
    if ((int)hostLength >= hostCapacity)
        return AURAL_RESULT_INVALID_PARAM;
    memcpy(host, at, hostLength);
    host[hostLength] = 0;
    at += hostLength;
    *port = 80;
    if (*at == ':') {
        ++at;
        char   digits[256] = {};
        size_t n           = 0;
        while (n < 255 && at[n] >= '0' && at[n] <= '9') {
            digits[n] = at[n];
            ++n;
        }
        at += n;
        *port = (unsigned short)atoi(digits);
    }
    size_t pathLength = strlen(at);
    // Trailing blanks and line feeds would otherwise end up inside the request line.
    while (pathLength > 0 && IsBlank(at[pathLength - 1]))
        --pathLength;
    if (pathLength == 0 || IsBlank(at[0])) {
        at         = "/";
        pathLength = 1;
    }
    if ((int)pathLength >= pathCapacity)
        return AURAL_RESULT_INVALID_PARAM;
    memcpy(path, at, pathLength);
    path[pathLength] = 0;
    if (credentials && credentialsCapacity > 0) {
        // An empty string tells sendRequest to leave the Authorization line out.
        credentials[0] = 0;
        if (user) {
            // base64Encode gets no length, so the part before the "@" is copied into a block one
            // byte longer, whose zero fill ends the string.
            char* plain = (char*)gGlobal->memPool->calloc((unsigned int)users + 1, kSrc, __LINE__);
            if (!plain)
                return AURAL_RESULT_MEMORY;
            memcpy(plain, user, users);
            AURAL_RESULT result = base64Encode(plain, credentials, credentialsCapacity);
            // The plain text is wiped before the block goes back to the pool, whether or not the
            // encoding worked.
            memset(plain, 0, users);
            gGlobal->memPool->free(plain, kSrc, __LINE__);
            if (result != AURAL_RESULT_OK)
                return result;
        }
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT NetFile::deviceOpen(const char* name, unsigned int* deviceSize) {
    if (!name || !deviceSize)
        return AURAL_RESULT_INVALID_PARAM;
    AURAL_RESULT result = OsNetInit();
    if (result != AURAL_RESULT_OK)
        return result;
    *deviceSize = kOpenEnded;
    char url[1024];
    if (mFlags & FILE_FLAG_UNICODE) {
        const uint16_t* wide = (const uint16_t*)name;
        int             i    = 0;
        // With this flag the name is really 16-bit text. Each unit from 0x80 up becomes one '?',
        // so 0xE9 gives one and a surrogate pair two. At most 1023 characters are taken, which
        // leaves room for the terminator.
        for (; i < (int)sizeof(url) - 1 && wide[i]; ++i)
            url[i] = wide[i] < 0x80 ? (char)wide[i] : '?';
        url[i] = 0;
    } else {
        StrCopyN(url, name, (int)sizeof(url) - 1);
        url[sizeof(url) - 1] = 0;
    }
    char           host[kHostBytes], path[kPathBytes];
    char*          credentials = (char*)gGlobal->memPool->calloc(kCredBytes, kSrc, __LINE__);
    unsigned short port        = 80;
    bool           mms         = false;
    if (!credentials)
        return AURAL_RESULT_MEMORY;
    // parseUrl accepts the mms scheme and only reports it; the open is refused here, before any
    // connection is made.
    result = parseUrl(url, host, kHostBytes, credentials, kCredBytes, &port, path, kPathBytes, &mms);
    if (result == AURAL_RESULT_OK && mms)
        result = AURAL_RESULT_UNSUPPORTED;
    mServer = SERVER_UNSET;
    // An object may be opened again, so the counters and flags of the previous stream are cleared
    // before connect and readHeaders fill them.
    mReceived = mMetaInterval = mMetaLeft = mChunkLeft = 0;
    mChunked    = false;
    mFirstChunk = true;
    mSize       = kOpenEnded;
    if (result == AURAL_RESULT_OK)
        result = connect(url, host, path, credentials, port);
    // Reached on success and failure alike, so the encoded credentials are wiped in both cases.
    memset(credentials, 0, kCredBytes);
    gGlobal->memPool->free(credentials, kSrc, __LINE__);
    if (result != AURAL_RESULT_OK) {
        // connect returns its errors with the socket still open and perhaps mMeta allocated; this
        // is where both are released.
        deviceClose();
        return result;
    }
    *deviceSize = mSize;
    return AURAL_RESULT_OK;
}

// The buffer has 4096 + 1024 = 5120 bytes. Path and host bring at most 255 characters each and the
// credentials 4095, which with the fixed text stays below 4800. So `n` never passes the end and
// the remaining size stays positive; raising those limits means growing the buffer too.
AURAL_RESULT NetFile::sendRequest(const char* host, const char* path, const char* credentials) {
    char* request = (char*)gGlobal->memPool->calloc(kCredBytes + 1024, kSrc, __LINE__);
    if (!request)
        return AURAL_RESULT_MEMORY;
    // "Icy-MetaData:1" asks a stream server to insert title blocks into the sound data; it answers
    // with icy-metaint.
    int n = snprintf(request, kCredBytes + 1024, "GET %s HTTP/1.1\r\nHost: %s\r\nUser-Agent: Aural/%d.%d\r\n"
                                               "Icy-MetaData:1\r\n",
                     path, host, 22, 2);
    if (credentials && credentials[0])
        n += snprintf(request + n, kCredBytes + 1024 - n, "Authorization: Basic %s\r\n", credentials);
    n += snprintf(request + n, kCredBytes + 1024 - n, "Connection: close\r\n\r\n");
    AURAL_RESULT result = OsNetWrite(mSocket, request, (unsigned int)n, nullptr);
    // The request may contain the credentials, so it is wiped like they are.
    memset(request, 0, kCredBytes + 1024);
    gGlobal->memPool->free(request, kSrc, __LINE__);
    return result;
}

AURAL_RESULT NetFile::connect(const char* url, char* host, char* path, const char* credentials, unsigned short port) {
    char* line = (char*)gGlobal->memPool->calloc(kLineBytes + 8, kSrc, __LINE__);
    if (!line)
        return AURAL_RESULT_MEMORY;
    char           firstHost[kHostBytes];
    unsigned short firstPort = port;
    // `host` and `port` are overwritten by redirects; this copy remembers which server the
    // credentials were given for.
    StrCopyN(firstHost, host, kHostBytes - 1);
    firstHost[kHostBytes - 1] = 0;
    AURAL_RESULT result       = AURAL_RESULT_OK;
    // Each pass is one complete request on a new socket. It ends with a 200 answer, an error or
    // too many redirects, and the header lines after the final status line are still unread then.
    for (int redirects = 0;;) {
        result = OsNetConnect(host, port, &mSocket);
        if (result == AURAL_RESULT_OK) {
            bool sameServer = strcmp(host, firstHost) == 0 && port == firstPort;
            // Credentials go only to the host and port of the original URL. A redirect to another
            // server, or to another port of the same one, is asked without them.
            result          = sendRequest(host, path, sameServer ? credentials : nullptr);
        }
        if (result == AURAL_RESULT_OK)
            result = OsNetReadLine(mSocket, line, kLineBytes);
        int protocol = 0, status = 0;
        if (result == AURAL_RESULT_OK)
            result = parseStatusLine(line, (int)strlen(line) + 1, &protocol, &status);
        if (result != AURAL_RESULT_OK)
            break;
        mStatus = status;
        if (status == 200)
            break;
        if (!IsRedirect(status)) {
            result = StatusResult(status);
            break;
        }
        // Tested before counting up, so kMaxRedirects redirects are followed and at most
        // kMaxRedirects + 1 requests are sent.
        if (redirects == kMaxRedirects) {
            result = AURAL_RESULT_HTTP;
            break;
        }
        ++redirects;
        const char* location = nullptr;
        // Stops at the empty line that ends the headers, or after kMaxHeaderLines lines, so an
        // answer without a Location cannot keep the loop running.
        for (int lines = 0; !location && lines < kMaxHeaderLines; ++lines) {
            if (OsNetReadLine(mSocket, line, kLineBytes) != AURAL_RESULT_OK || !line[0])
                break;
            // The prefix is 10 characters long. `location` points into `line`, so that buffer must
            // not be read into again before the copy below.
            if (StartsWith(line, "Location: "))
                location = line + 10;
        }
        if (!location) {
            result = AURAL_RESULT_HTTP;
            break;
        }
        // A line holds at most 8191 characters; with the 7 of the added scheme and the terminator
        // that is 8199, within these 8200 bytes.
        char target[kLineBytes + 8];
        if (StrNICmp(location, "http://", 7) == 0 || StrNICmp(location, "http:\\\\", 7) == 0)
            snprintf(target, sizeof(target), "%s", location);
        else
            snprintf(target, sizeof(target), "http://%s", location);
        char           newHost[kHostBytes], newPath[kPathBytes];
        unsigned short newPort = 80;
        // Null credentials mean that a user name inside the redirect target is ignored. The
        // results go to separate buffers, so a bad target leaves host and path untouched.
        if (parseUrl(target, newHost, kHostBytes, nullptr, 0, &newPort, newPath, kPathBytes, nullptr) !=
            AURAL_RESULT_OK) {
            result = AURAL_RESULT_HTTP;
            break;
        }
        if (newHost[0] && newPath[0]) {
            memcpy(host, newHost, kHostBytes);
            memcpy(path, newPath, kPathBytes);
        }
        port = newPort;
        // Closed before the next pass, where OsNetConnect overwrites mSocket and the old handle
        // would be lost.
        OsNetClose(mSocket);
        mSocket = kOsNoSocket;
    }
    if (result == AURAL_RESULT_OK)
        result = readHeaders();
    gGlobal->memPool->free(line, kSrc, __LINE__);
    if (result != AURAL_RESULT_OK)
        return result;
    // An answer without any of the known headers leaves the server SERVER_UNSET and is taken for
    // MP3, like a SHOUTcast one. Otherwise the ending of the URL first asked for decides, not that
    // of a redirect target. The hint also matters to takeMetadata, which reads blocks just for
    // HINT_MP3.
    if (mServer == SERVER_SHOUTCAST || mServer == SERVER_UNSET) {
        mHint = HINT_MP3;
    } else {
        size_t n = strlen(url);
        mHint    = HINT_NONE;
        if (n > 4 && StrNICmp(url + n - 4, ".ogg", 4) == 0)
            mHint = HINT_OGG;
        else if (n > 4 && StrNICmp(url + n - 4, ".mp3", 4) == 0)
            mHint = HINT_MP3;
    }
    // The first block follows after one full interval of sound data. Without an interval mMeta
    // stays null and the read path skips the metadata steps.
    if (mMetaInterval) {
        mMetaLeft = mMetaInterval;
        mMeta     = (char*)gGlobal->memPool->calloc(kMetadataBytes, kSrc, __LINE__);
        if (!mMeta)
            return AURAL_RESULT_MEMORY;
    }
    return AURAL_RESULT_OK;
}

// Starts right behind the status line and leaves the socket at the first byte of the body, so it
// must run once, before the first read. Tags are added as not unique: a header sent twice gives
// two tags.
AURAL_RESULT NetFile::readHeaders() {
    char* line = (char*)gGlobal->memPool->calloc(kLineBytes, kSrc, __LINE__);
    if (!line)
        return AURAL_RESULT_MEMORY;
    // The first header that tells the kind of server wins. With Content-Length ahead of
    // icy-metaint the server stays SERVER_HTTP, though the interval is still taken.
    auto serverIs = [this](int kind) {
        if (mServer == SERVER_UNSET)
            mServer = kind;
    };
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int lines = 0; OsNetReadLine(mSocket, line, kLineBytes) == AURAL_RESULT_OK && line[0]; ++lines) {
        // The loop condition has already read a further line here, so exactly kMaxHeaderLines
        // lines are accepted and one more fails the open.
        if (lines == kMaxHeaderLines) {
            result = AURAL_RESULT_HTTP;
            break;
        }
        if (StartsWith(line, "Content-Length:")) {
            // strtoul skips the blank behind the colon itself; the text values below need
            // SkipBlanks for that.
            mSize = (unsigned int)strtoul(line + 15, nullptr, 10);
            serverIs(SERVER_HTTP);
        } else if (StartsWith(line, "Transfer-Encoding: chunked")) {
            mChunked = true;
            serverIs(SERVER_HTTP);
        } else if (StartsWith(line, "icy-metaint:")) {
            mMetaInterval = (unsigned int)strtoul(line + 12, nullptr, 10);
            serverIs(SERVER_SHOUTCAST);
        } else {
            for (const HeaderTag& tag : kIcyTags) {
                if (StartsWith(line, tag.header)) {
                    const char* value = SkipBlanks(line + strlen(tag.header));
                    // The result is not looked at: a tag that finds no memory is missing from the
                    // list, but the stream still opens.
                    mTags.addTag(TAG_TYPE_SHOUTCAST, tag.name, value, (unsigned int)strlen(value), TAG_DATA_STRING,
                                 false);
                    serverIs(SERVER_SHOUTCAST);
                }
            }
        }
        // Runs for every line, outside the chain above. No line can match both tables, as the
        // prefixes differ in their third letter.
        for (const HeaderTag& tag : kIceTags) {
            if (StartsWith(line, tag.header)) {
                const char* value = SkipBlanks(line + strlen(tag.header));
                mTags.addTag(TAG_TYPE_ICECAST, tag.name, value, (unsigned int)strlen(value), TAG_DATA_STRING, false);
                serverIs(SERVER_ICECAST);
            }
        }
    }
    gGlobal->memPool->free(line, kSrc, __LINE__);
    return result;
}

// Expects a zero-terminated block, since the keys are searched as strings. The tags are added as
// unique, so a new title replaces the old one and raises its updated flag.
void NetFile::parseMetadata(const char* block) {
    const char*  value  = nullptr;
    unsigned int length = 0;
    if (MetaValue(block, "StreamTitle='", &value, &length)) {
        const char* dash = nullptr;
        // Splits at the first " - ": "Band - Song - Live" has 18 characters with the separator at
        // 4, so ARTIST is "Band" and TITLE the 18 - 4 - 3 = 11 characters "Song - Live". Writing
        // the bound as i + 3 <= length keeps lengths below 3 from wrapping.
        for (unsigned int i = 0; i + 3 <= length; ++i) {
            if (value[i] == ' ' && value[i + 1] == '-' && value[i + 2] == ' ') {
                dash = value + i;
                break;
            }
        }
        if (dash) {
            mTags.addTag(TAG_TYPE_SHOUTCAST, "ARTIST", value, (unsigned int)(dash - value), TAG_DATA_STRING, true);
            mTags.addTag(TAG_TYPE_SHOUTCAST, "TITLE", dash + 3, (unsigned int)(value + length - dash - 3),
                         TAG_DATA_STRING, true);
        } else {
            mTags.addTag(TAG_TYPE_SHOUTCAST, "ARTIST", value, length, TAG_DATA_STRING, true);
        }
    }
    if (MetaValue(block, "StreamUrl='", &value, &length))
        mTags.addTag(TAG_TYPE_SHOUTCAST, "StreamUrl", value, length, TAG_DATA_STRING, true);
}

// Called when mMetaLeft has reached 0, with the socket at the block's length byte. `parse` is
// false while seeking: the block is still read, to get it out of the way, but the tags stay as
// they are.
AURAL_RESULT NetFile::takeMetadata(bool parse) {
    if (mHint == HINT_MP3) {
        uint8_t      blocks = 0;
        unsigned int got    = 0;
        AURAL_RESULT result = OsNetRead(mSocket, &blocks, 1, &got);
        if (result == AURAL_RESULT_FILE_EOF && got == 0)
            return result;  // the data ended where a block was due
        if (result != AURAL_RESULT_OK || got != 1)
            return AURAL_RESULT_NET_SOCKET;
        // Cleared first, so that a short block is followed by zeros and nothing of the previous
        // one is left behind it.
        memset(mMeta, 0, kMetadataBytes);
        if (blocks) {
            // The length byte counts units of 16 bytes: 2 means 32 bytes. The largest value gives
            // 255 * 16 = 4080, so mMeta must be larger than that to keep a terminating zero. A
            // length of 0 means no news, and the cleared buffer then yields no tags.
            result = OsNetRead(mSocket, mMeta, blocks * 16u, &got);
            if (result != AURAL_RESULT_OK)
                return result;
        }
        if (parse)
            parseMetadata(mMeta);
    }
    // Counting restarts only after success; after an error mMetaLeft stays 0.
    mMetaLeft = mMetaInterval;
    return AURAL_RESULT_OK;
}

AURAL_RESULT NetFile::nextChunk() {
    char line[64];
    // The data of a chunk is followed by a line end that is not part of it. The first chunk has no
    // predecessor, so nothing is skipped there.
    if (!mFirstChunk) {
        AURAL_RESULT result = OsNetReadLine(mSocket, line, sizeof(line));
        if (result != AURAL_RESULT_OK)
            return result;
    }
    mFirstChunk         = false;
    AURAL_RESULT result = OsNetReadLine(mSocket, line, sizeof(line));
    if (result != AURAL_RESULT_OK)
        return result;
    char*         end  = nullptr;
    unsigned long size = strtoul(line, &end, 16);
    // The size is hexadecimal and strtoul stops at the first other character: "1A3;x" gives 419. A
    // size of 0 marks the end of the body, and a line without digits is treated the same way.
    if (end == line || size == 0)
        return AURAL_RESULT_FILE_EOF;
    // unsigned long can be wider than the counter, so larger sizes are capped instead of cut to
    // their low 32 bits.
    mChunkLeft = size > 0xFFFFFFFEul ? 0xFFFFFFFEu : (unsigned int)size;
    return AURAL_RESULT_OK;
}

// One call delivers at most 4096 bytes and often fewer, so a caller that needs more has to loop.
// Asked for 10000 bytes with 8000 left to the next metadata block, it cuts the request to 8000 and
// then to 4096, leaving mMetaLeft at 3904.
AURAL_RESULT NetFile::deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    if (!buffer)
        return AURAL_RESULT_INVALID_PARAM;
    for (;;) {
        if (mChunked) {
            if (mChunkLeft == 0) {
                AURAL_RESULT result = nextChunk();
                if (result != AURAL_RESULT_OK)
                    return result;
            }
            if (bytes == 0)
                return AURAL_RESULT_FILE_EOF;
            if (bytes > mChunkLeft)
                bytes = mChunkLeft;
        }
        if (mMetaInterval && mMeta) {
            if (mMetaLeft == 0) {
                AURAL_RESULT result = takeMetadata(true);
                if (result != AURAL_RESULT_OK)
                    return result;
                // After a metadata block all limits are checked again from the top before any
                // sound data is read.
                continue;
            }
            if (bytes > mMetaLeft)
                bytes = mMetaLeft;
        }
        break;
    }
    // Tested ahead of the subtraction below, which then has at least one byte left.
    if (mReceived == mSize || bytes == 0)
        return AURAL_RESULT_FILE_EOF;
    if (bytes > mSize - mReceived)
        bytes = mSize - mReceived;
    if (bytes > kReadBytes)
        bytes = kReadBytes;
    unsigned int got    = 0;
    AURAL_RESULT result = OsNetRead(mSocket, buffer, bytes, &got);
    // Counted before the result is returned, so bytes that arrived together with an error still
    // move the position.
    mReceived += got;
    if (mMetaInterval)
        mMetaLeft -= got < mMetaLeft ? got : mMetaLeft;
    if (mChunked)
        mChunkLeft -= got < mChunkLeft ? got : mChunkLeft;
    if (bytesRead)
        *bytesRead = got;
    return result;
}

AURAL_RESULT NetFile::deviceSeek(unsigned int position) {
    // Bytes already read are gone from the socket; going back would take a new request.
    if (position < mReceived)
        return AURAL_RESULT_FILE_COULD_NOT_SEEK;
    if (position == mReceived)
        return AURAL_RESULT_OK;
    unsigned int left    = position - mReceived;
    // One scratch buffer serves all passes. Going from 1000 to 41000 skips 40000 bytes: 16384,
    // 16384 and 7232 when each read is filled and no metadata block is in between.
    unsigned int size    = left < kSkipBytes ? left : kSkipBytes;
    void*        scratch = gGlobal->memPool->alloc(size, kSrc, __LINE__);
    if (!scratch)
        return AURAL_RESULT_MEMORY;
    AURAL_RESULT result = AURAL_RESULT_OK;
    while (left > 0) {
        if (mMetaInterval && mMeta && mMetaLeft == 0) {
            // Metadata does not count towards the position, so `left` is unchanged by a block.
            if (takeMetadata(false) != AURAL_RESULT_OK) {
                result = AURAL_RESULT_FILE_COULD_NOT_SEEK;
                break;
            }
            continue;
        }
        unsigned int want = left < size ? left : size;
        // A read must stop at the next metadata block, or its length byte would be thrown away as
        // sound data.
        if (mMetaInterval && want > mMetaLeft)
            want = mMetaLeft;
        unsigned int got = 0;
        if (OsNetRead(mSocket, scratch, want, &got) != AURAL_RESULT_OK || got == 0) {
            // What was skipped up to here stays consumed: mReceived has moved on, and the file is
            // no longer where it was before the call.
            result = AURAL_RESULT_FILE_COULD_NOT_SEEK;
            break;
        }
        mReceived += got;
        left -= got;
        if (mMetaInterval)
            mMetaLeft -= got < mMetaLeft ? got : mMetaLeft;
    }
    gGlobal->memPool->free(scratch, kSrc, __LINE__);
    return result;
}

// May be called repeatedly and on a file that never connected: OsNetClose is then handed
// kOsNoSocket, and a null mMeta is skipped. The tags are kept and can still be queried after
// closing.
AURAL_RESULT NetFile::deviceClose() {
    OsNetClose(mSocket);
    mSocket = kOsNoSocket;
    if (mMeta)
        gGlobal->memPool->free(mMeta, kSrc, __LINE__);
    mMeta = nullptr;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
