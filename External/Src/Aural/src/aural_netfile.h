// Sounds read over the network: HTTP/1.1 GET over a plain TCP connection,
// redirections followed (at most 16 in a row), SHOUTcast ("ICY") and
// Icecast servers whose header fields become tags, and the metadata blocks
// that SHOUTcast servers put between the audio taken out (their stream title
// becoming ARTIST and TITLE tags). The mms scheme is recognised and refused.
// Net files cannot seek back; forward seeks read and drop the bytes.
//
// The credentials of a URL ("user:password@host") are sent, as basic
// authorisation, only to the host and port the URL names: a redirection to
// another one does not take them along.
//
// Data that end where a metadata block was due end like any other (22).
//
// Results: 20 a seek back or a failed skip, 22 the end of the data, 23
// status 404, 26 a bad response or redirection trouble, 27 status 401 or
// 403, 28 status 407, 29 status 500 to 505, 30 status 408, 37 a malformed
// URL or status line, 42 no memory, 50 to 53 the network layer's, 78 mms.
#pragma once
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/win32/src/aural_os_net.h"

namespace Aural {

class NetFile : public File {
public:
    enum { SERVER_UNSET = -1, SERVER_HTTP = 1, SERVER_SHOUTCAST = 2, SERVER_ICECAST = 3 };
    enum { HINT_NONE = 0, HINT_OGG = 3, HINT_MP3 = 4 };
    static constexpr unsigned int kMetadataBytes = 255 * 16 + 1;
    static constexpr int          kMaxRedirects  = 16;
    // Header lines one response may send: a server that sends more is not
    // waited for, and its lines never fill the tag list without end.
    static constexpr int          kMaxHeaderLines = 1024;

    NetFile();
    ~NetFile() override;

    AURAL_RESULT getTags(Metadata** tags) override;
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override;
    AURAL_RESULT deviceClose() override;
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override;
    AURAL_RESULT deviceSeek(unsigned int position) override;

    // Splits a URL. Capacities count the terminator; credentials (base64 of
    // "user:password") only when `credentials` is given.
    static AURAL_RESULT parseUrl(const char* url, char* host, int hostCapacity, char* credentials,
                                 int credentialsCapacity, unsigned short* port, char* path, int pathCapacity,
                                 bool* mms);
    // Reads a metadata block's StreamTitle and StreamUrl into the tags.
    void parseMetadata(const char* block);

    OsSocket     mSocket;
    int          mServer;
    unsigned int mReceived;
    int          mStatus;
    unsigned int mMetaInterval;
    unsigned int mMetaLeft;
    char*        mMeta;
    int          mHint;
    Metadata     mTags;
    bool         mChunked;
    bool         mFirstChunk;
    unsigned int mChunkLeft;
    unsigned int mSize;

private:
    AURAL_RESULT connect(const char* url, char* host, char* path, const char* credentials, unsigned short port);
    AURAL_RESULT readHeaders();
    AURAL_RESULT sendRequest(const char* host, const char* path, const char* credentials);
    // The metadata block due now: read (and parsed when `parse`), or not
    // there for this format.
    AURAL_RESULT takeMetadata(bool parse);
    AURAL_RESULT nextChunk();
};

}  // namespace Aural
