// Decoding: the per-language string files, the string cache and the decode
// requests that turn a coded string into display text.
//
// Re-entry: a result function may cancel or start requests (a frame restarts
// its text decode from its own callback). A request leaves the active list
// before its callback and goes to the free list only afterwards; a string's
// waiting requests are taken off it before they are served; and an update
// reached from a callback while ready strings are being served neither evicts
// nor serves (the running update serves what it adds).
//
// Outside bytes: string file records are checked before use. A record whose
// size is below its header's ends the file like one that overruns it; a
// packed record of 0 bits per character is the empty text; a string id past
// the language's files decodes to the empty text with a log line; a string
// text holding a control word 1-9 (which would break the coded string it is
// put into) becomes the empty text with a dump.
#include "engine/text/TextPrivate.h"
#include "base/crypt/Crypt.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"

#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Turns a coded string into display text by resolving the strings it names, one at a time.
// TextDecode copies the coded string into a request, collects the ids it needs and hangs the
// request on a cache entry for each id; entries without a record wait for their string file.
// Update evicts old entries, reads files and hands ready strings to Receive, which writes the
// resolved text into the request's other buffer and may ask for further ids. When a request's last
// wait is gone, Complete runs the final fixup and calls back. The state shared by these steps
// hangs on the text context.
constexpr uint32_t EVICT_AGE_MS = 60000;
// Upper limit per update, so a large batch of old strings is freed over several updates.
constexpr uint32_t EVICT_MAX = 128;

struct StringEntry;

}  // namespace

// A request's key in the table of active requests: its result function and
// parameter, hashed as the two XORed (a multiplicative mix: the table keeps
// its walks in insertion order, so only the spread of the slots depends on it).
struct TextRequestKey {
    TextDecodeResultFunc func;
    uintptr_t            param;
    uint32_t GetHash() const {
        return (uint32_t)(((uint64_t)((uintptr_t)func ^ param) * 0x9E3779B97F4A7C15ull) >> 32);
    }
};

struct TextDecodeRequest {
    TextDecodeResultFunc func;
    uintptr_t            param;
    // Index of the buffer that holds the newest text. Each resolve reads that one, writes the
    // other and flips the index.
    uint32_t             current;
    CTextBuffer          buffers[2];
    uint32_t             language;
    uint32_t             feminine;
    // Strings still awaited, plus one that TextDecode holds while it sets the request up. The
    // request finishes when this reaches 0.
    uint32_t             m_pendingCount;
    // True while the request is in both activeList and requestHash. A cancelled request is
    // inactive but may still be waited on by string entries.
    bool                 active;
    THashLink<TextDecodeRequest> m_hashLink;
    bool operator==(const TextRequestKey& key) const { return func == key.func && param == key.param; }
};

namespace {

struct StringEntry {
    uint32_t                         id;
    uint32_t                         language;
    // Requests to serve once the record is there; each element stands for one count in its
    // request's m_pendingCount.
    std::vector<TextDecodeRequest*>  pending;
    std::vector<uint8_t>             record;  // empty until loaded
    uint32_t                         lastUse;
    // True exactly while the entry is in readyList, so it is not queued twice.
    bool                             ready;
    // The entry's own place in useOrder, which lets TouchString move it without a search. List
    // iterators stay valid when their node is spliced.
    std::list<StringEntry*>::iterator useLink;
};

struct FileEntry {
    uint32_t     requested;
    // Milliseconds spent on the current load; 0 means the next AdvanceFile tries at once.
    uint32_t     waited;
    std::wstring path;
    HFile        file;
    uint32_t     language;
    uint32_t     first;
    // One past the last id of the file.
    uint32_t     end;
    bool         loading;
};

}  // namespace

// Decode state of one text context, created on first use by DecodeData and freed by DecodeDestroy.
struct TextDecodeData {
    TextDownloadFunc m_downloadFunc = nullptr;
    std::vector<StringEntry*> readyList;
    std::unordered_map<uint64_t, StringEntry*> strings;
    std::list<StringEntry*> useOrder;  // least recently used first
    std::vector<FileEntry*> m_fileArray[LANGUAGES];
    std::vector<FileEntry*> loadingList;
    uint32_t m_stringsPerFile = 0;
    uint32_t clock = 0;
    // Set while Update hands out ready strings; an update reached from a callback sees it and
    // leaves eviction and serving alone.
    bool     serving = false;

    // Scratch space for deciphered record bytes, overwritten by the next enciphered string.
    std::vector<uint8_t>  dataBytes;
    // Ids found by the latest collect or resolve. RequestCollected empties it, and the asserts
    // before each new use depend on that.
    TArray<uint32_t>      decodeIdArray;
    CTextBuffer           text;
    std::vector<TextDecodeRequest*> activeList;
    // Active requests by result function and parameter; no allocation per request.
    THashTable<TextDecodeRequest, TextRequestKey> requestHash{HASH_OFFSET(TextDecodeRequest, m_hashLink)};
    std::vector<TextDecodeRequest*> freeList;
};

// Requests still active are deleted without being called back.
static void DecodeDestroy(TextDecodeData* data) {
    for (auto& pair : data->strings)
        delete pair.second;
    for (auto& files : data->m_fileArray)
        for (FileEntry* file : files) {
            if (file->file)
                HandleClose(file->file);
            delete file;
        }
    for (TextDecodeRequest* request : data->activeList)
        delete request;
    for (TextDecodeRequest* request : data->freeList)
        delete request;
    delete data;
}

static TextDecodeData* DecodeData(TextContext* context) {
    if (!context->decode) {
        context->decode = new TextDecodeData;
        context->decodeDestroy = DecodeDestroy;
    }
    return context->decode;
}

// The language takes the low 8 bits, enough for the 18 slots, so two pairs cannot share a key: id
// 5 in language 2 gives 0x502.
static uint64_t StringKey(uint32_t id, uint32_t language) { return ((uint64_t)id << 8) | language; }

// --- Unpacking ------------------------------------------------------------------

static const TextWord s_fixedChars[32] = {
    0,   '0', '1', '2', '3', '4', '5', '6', 's', 't', 'r',  'n', 'u', 'm', '(', ')',
    '[', ']', '<', '>', '%', '#', '/', ':', '-', '\'', '"', ' ', ',', '.', '!', 10,
};

// Codes are bitsPerChar wide, packed lowest bit first, and code 0 ends the text. Codes 1-31 come
// from the fixed table, higher ones are base + code - 32. With 5 bits, the bytes 0x28 0x01 hold
// the codes 8, 9 and 0, which give "st". The output ends with a zero on each path, even for empty
// text, and RejectText relies on that.
void TextUnpackRecord(const StringHeader& header, const uint8_t* data, uint32_t bytes, CTextBuffer* out) {
    out->Empty();
    // Plain words are copied as they are. An odd byte count cannot be whole words and goes through
    // the packed loop instead.
    if (header.base == 0 && header.bitsPerChar == 16 && !(bytes & 1)) {
        for (uint32_t i = 0; i < bytes; i += 2)
            out->Add((TextWord)(data[i] | (data[i + 1] << 8)));
        out->Add(0);
        return;
    }
    uint32_t bits = header.bitsPerChar;
    // A width of 0 would divide by zero below, and a code above 16 bits would not fit a word.
    if (!bits || bits > 16) {
        out->Add(0);
        return;
    }
    // The extra code takes up leftover bits, and bits past the end read as 0. Two bytes at 7 bits
    // give 16 / 7 + 1 = 3 codes, the third made of the last 2 bits.
    uint32_t count = bytes * 8 / bits + 1;
    uint64_t bitPos = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = 0;
        for (uint32_t b = 0; b < bits; ++b, ++bitPos) {
            uint64_t byte = bitPos >> 3;
            if (byte < bytes && (data[byte] >> (bitPos & 7)) & 1)
                code |= 1u << b;
        }
        if (!code)
            break;
        out->Add(code < 32 ? s_fixedChars[code] : (TextWord)(header.base + code - 32));
    }
    out->Add(0);
}

// --- Requests and strings ----------------------------------------------------------

static void LinkReady(TextDecodeData* data, StringEntry* entry) {
    if (!entry->ready) {
        entry->ready = true;
        data->readyList.push_back(entry);
    }
}

// Finds or creates the entry and marks it as just used. Moving it to the back together with
// setting lastUse keeps useOrder sorted by age, so eviction need only look at the front.
static StringEntry* TouchString(TextDecodeData* data, uint32_t id, uint32_t language) {
    StringEntry*& slot = data->strings[StringKey(id, language)];
    if (!slot) {
        slot = new StringEntry();
        slot->id = id;
        slot->language = language;
        slot->useLink = data->useOrder.insert(data->useOrder.end(), slot);
    } else {
        data->useOrder.splice(data->useOrder.end(), data->useOrder, slot->useLink);
    }
    slot->lastUse = data->clock;
    return slot;
}

static void LinkLoading(TextDecodeData* data, FileEntry* file) {
    // A file already in the list is taken out first, so it appears once, now at the end. Its
    // waited time carries on.
    if (file->loading) {
        for (size_t i = 0; i < data->loadingList.size(); ++i)
            if (data->loadingList[i] == file) {
                data->loadingList.erase(data->loadingList.begin() + i);
                break;
            }
    }
    file->loading = true;
    data->loadingList.push_back(file);
}

static void RequestString(TextDecodeData* data, uint32_t id, uint32_t language, TextDecodeRequest* request) {
    uint32_t fileCount = language < LANGUAGES ? (uint32_t)data->m_fileArray[language].size() : 0;
    // Computed in 64 bits so that the product cannot overflow. A language out of range, or one
    // without files, gives 0, which sends an id without a record into the branch below and away
    // from the division and array index at the end.
    uint64_t limit = (uint64_t)data->m_stringsPerFile * fileCount;
    StringEntry* entry = TouchString(data, id, language);
    entry->pending.push_back(request);
    if (!entry->record.size() && id >= limit) {
        LogMsg(2, "Text string %u has no string file in language %u", id, language);
        // A record of just the header counts as loaded and unpacks to the empty text, so the
        // request completes normally instead of waiting for a file that does not exist.
        StringHeader empty = {sizeof(StringHeader), 0, 0, 0};
        entry->record.assign((const uint8_t*)&empty, (const uint8_t*)&empty + sizeof(empty));
    }
    if (entry->record.size())
        LinkReady(data, entry);
    else
        LinkLoading(data, data->m_fileArray[language][id / data->m_stringsPerFile]);
}

static void RequestCollected(TextDecodeData* data, TextDecodeRequest* request) {
    for (uint32_t id : data->decodeIdArray) {
        ++request->m_pendingCount;
        RequestString(data, id, request->language, request);
    }
    data->decodeIdArray.Trim(0);
}

static void UnlinkActive(TextDecodeData* data, TextDecodeRequest* request) {
    // A cancelled request still reaches Complete once its strings are served; it has left both
    // tables by then.
    if (!request->active)
        return;
    request->active = false;
    for (size_t i = 0; i < data->activeList.size(); ++i)
        if (data->activeList[i] == request) {
            data->activeList.erase(data->activeList.begin() + i);
            break;
        }
    data->requestHash.Unlink(request);
}

// True (after the dump) when text holds a character that may not be shown or
// put into a coded string: below 10 (control words), or 11-31 when shown.
static bool RejectText(const CTextBuffer& text, bool final) {
    // The last word is the terminator, so the text must hold at least one word. The loop stops
    // before it, which means a zero any earlier is rejected as well.
    const TextWord* term = text.Ptr() + text.Count() - 1;
    for (const TextWord* c = text.Ptr(); c < term; ++c)
        if (*c < 10 || (final && *c > 10 && *c < 32)) {
            LogMsg(2, "Invalid string:");
            TextLogWords(text.Ptr(), term);
            return true;
        }
    return false;
}

static void Complete(TextContext* context, TextDecodeData* data, TextDecodeRequest* request) {
    // Each call gives back one wait, and only the last one goes on to produce the text.
    ASSERT(request->m_pendingCount);
    if (--request->m_pendingCount)
        return;
    CTextBuffer& source = request->buffers[request->current];
    request->current ^= 1;
    CTextBuffer& dest = request->buffers[request->current];
    TextFixup(context, source.Ptr(), &dest, request->language, request->feminine);
    ASSERT(dest.Count());
    ASSERT(!*(dest.Ptr() + dest.Count() - 1));
    if (RejectText(dest, true)) {
        dest.Empty();
        dest.Add(0);
    }
    // Copied out because the fields are cleared before the call. With the request unlinked too, a
    // callback that cancels or restarts the same pair cannot find this one.
    TextDecodeResultFunc func = request->func;
    uintptr_t param = request->param;
    UnlinkActive(data, request);
    request->func = nullptr;
    request->param = 0;
    // Null after a cancel: the request ran to its end only to let go of the entries that pointed
    // at it.
    if (func)
        func(param, dest.Ptr());
    // Only now may TextDecode reuse the request, since the text given to the callback lies in its
    // buffer.
    data->freeList.push_back(request);
}

static void Receive(TextContext* context, TextDecodeData* data, TextDecodeRequest* request, uint32_t id,
                    const std::vector<uint8_t>& record) {
    // The text so far becomes the source and the other buffer the destination, because Resolve
    // reads one while it writes the other.
    CTextBuffer& source = request->buffers[request->current];
    request->current ^= 1;
    CTextBuffer& dest = request->buffers[request->current];
    dest.Empty();
    // The source is the coded string checked when the request was made, or
    // the output of an earlier resolve, checked when it was written.
    uint64_t key = CParser::FindKey(source.Ptr(), id, context);

    ASSERT(record.size() >= sizeof(StringHeader));
    StringHeader header;
    memcpy(&header, record.data(), sizeof(header));
    uint32_t bytes = (uint32_t)record.size() - sizeof(StringHeader);
    const uint8_t* bits = record.data() + sizeof(StringHeader);
    // A key of 0 means the record is stored unenciphered; a record without character data has
    // nothing to decipher.
    if (key && bytes) {
        uint8_t seed[8];
        // Lowest byte first, whatever the machine's byte order: key 0x0102 gives 02 01 and six
        // zeros.
        for (uint32_t i = 0; i < 8; ++i)
            seed[i] = (uint8_t)(key >> (i * 8));
        TArray<uint8_t> cipherKey;
        CryptDeriveKey(CRYPT_ALG_RC4, sizeof(seed), seed, &cipherKey);
        // RC4 is a running stream, so each string gets a fresh key handle and starts at the
        // beginning of its key stream.
        HCryptKey handle = CryptKeyCreate(CRYPT_ALG_RC4, cipherKey.Count(), cipherKey.Ptr());
        TArray<uint8_t> plain;
        CryptProcess(handle, &plain, bytes, bits);
        HandleClose(handle);
        // Copied because plain goes away at the end of this block while bits is still read by the
        // unpacking below.
        data->dataBytes.assign(plain.Ptr(), plain.Ptr() + bytes);
        bits = data->dataBytes.data();
    }
    TextUnpackRecord(header, bits, bytes, &data->text);
    if (RejectText(data->text, false)) {
        data->text.Empty();
        data->text.Add(0);
    }

    ASSERT(!data->decodeIdArray.Count());
    context->parserSubstituteId = id;
    context->parserSubstituteText = data->text.Ptr();
    CParser::Resolve(source.Ptr(), id, data->text.Ptr(), &dest, &data->decodeIdArray, context);
    ASSERT(CParser::Validate(dest.Ptr(), dest.Term(), true, context) == dest.Term());
    // New waits must be counted before this one is given back, or the request could finish with
    // ids unresolved. If this was the last wait and the text names two more strings, the count
    // goes 1, 3, 2.
    RequestCollected(data, request);
    Complete(context, data, request);
}

// --- Files -------------------------------------------------------------------------

// Reads the file's records into the cache; false when its data is invalid.
static bool ParseFile(TextDecodeData* data, FileEntry* file, const uint8_t* bytes, uint32_t size) {
    // Records lie back to back, one for each id in order, so each position depends on the sizes
    // before it. After a bad record the rest cannot be located and the walk stops.
    uint32_t offset = 0;
    for (uint32_t id = file->first; id < file->end; ++id) {
        StringHeader header;
        bool valid = (uint64_t)offset + sizeof(header) <= size;
        if (valid) {
            memcpy(&header, bytes + offset, sizeof(header));
            valid = header.bytes >= sizeof(header) && (uint64_t)offset + header.bytes <= size &&
                    header.bitsPerChar <= 16;
        }
        if (!valid) {
            LogMsg(2, "Invalid text string file data at language %u string %u", file->language, id);
            return false;
        }
        auto found = data->strings.find(StringKey(id, file->language));
        // An empty string gets no new cache entry; its record is stored only when an entry exists,
        // such as one made by a waiting request. Entries found here also count as just used, and a
        // record already present is kept.
        if (found != data->strings.end() || header.bytes > sizeof(header)) {
            StringEntry* entry = TouchString(data, id, file->language);
            if (!entry->record.size())
                entry->record.assign(bytes + offset, bytes + offset + header.bytes);
        }
        offset += header.bytes;
    }
    return true;
}

static void AdvanceFile(TextDecodeData* data, FileEntry* file, uint32_t ms) {
    uint32_t before = file->waited;
    file->waited += ms;
    // Tries on the first call, then whenever waited crosses a multiple of 32 ms, and past 256 ms a
    // multiple of 128. Going from 30 to 40 tries again, 40 to 60 does not, 300 to 390 does because
    // it crosses 384. An update of 0 ms leaves waited at 0, so the next one tries again.
    bool attempt = !before || (before <= 256 ? (file->waited >> 5) != (before >> 5)
                                             : (file->waited >> 7) != (before >> 7));
    if (!attempt)
        return;
    uint32_t fileId = ExtractArchiveFileId(file->path.c_str(), nullptr);
    // The download is asked for once per file, and only when the path yields an archive file id.
    if (fileId && !file->requested) {
        file->requested = 1;
        ASSERT(data->m_downloadFunc);
        data->m_downloadFunc(fileId);
    }
    if (!file->file) {
        uint32_t error = 0;
        file->file = FileOpen(file->path.c_str(), FILE_OPEN_READ, &error);
        if (!file->file)
            return;
    }
    // The handle stays open, so later attempts only ask again whether the data have arrived.
    if (!FileIsReady(file->file))
        return;
    uint32_t size = 0;
    const void* bytes = FileLock(file->file, &size);
    bool parsed = ParseFile(data, file, (const uint8_t*)bytes, size);
    FileUnlock(file->file, bytes);
    HandleClose(file->file);
    file->file = nullptr;
    // Back to the initial state, so that a later request for an evicted string reads the file
    // again without delay.
    file->waited = 0;
    file->loading = false;
    for (size_t i = 0; i < data->loadingList.size(); ++i)
        if (data->loadingList[i] == file) {
            data->loadingList.erase(data->loadingList.begin() + i);
            break;
        }
    if (!parsed)
        return;
    // Queues the strings of this file that have both a record and waiting requests; the others
    // merely stay in the cache.
    for (uint32_t id = file->first; id < file->end; ++id) {
        auto found = data->strings.find(StringKey(id, file->language));
        if (found != data->strings.end() && found->second->pending.size() && found->second->record.size())
            LinkReady(data, found->second);
    }
}

// --- Interface ---------------------------------------------------------------------

uint32_t TextFilesLoadingForTest() {
    return (uint32_t)DecodeData(TextGetContext())->loadingList.size();
}

uint32_t TextReadsPendingForTest() {
    const TextDecodeData* data  = DecodeData(TextGetContext());
    uint32_t              reads = (uint32_t)data->readyList.size();
    // A file counts when it is open or has not yet waited. One that has waited and still could not
    // be opened is left out.
    for (const FileEntry* file : data->loadingList)
        reads += (file->file || !file->waited) ? 1 : 0;
    return reads;
}

static void Update(TextContext* context, uint32_t ms) {
    TextDecodeData* data = DecodeData(context);
    data->clock += ms;
    // While serving, an outer Update still uses its current entry and that entry's record, so
    // nothing may be deleted under it.
    if (!data->serving) {
        uint32_t freed = 0;
        while (!data->useOrder.empty() && freed < EVICT_MAX) {
            StringEntry* entry = data->useOrder.front();
            // Stops at the first entry that must stay: no record yet, requests waiting, queued as
            // ready, or used within the last minute. The unsigned difference stays right when the
            // clock wraps.
            if (!entry->record.size() || entry->pending.size() || entry->ready ||
                data->clock - entry->lastUse <= EVICT_AGE_MS)
                break;
            ASSERT(!entry->pending.size());
            data->useOrder.pop_front();
            data->strings.erase(StringKey(entry->id, entry->language));
            delete entry;
            ++freed;
        }
    }
    // A copy, because AdvanceFile erases finished files from loadingList during the walk.
    std::vector<FileEntry*> loading = data->loadingList;
    for (FileEntry* file : loading)
        if (file->loading)
            AdvanceFile(data, file, ms);
    if (data->serving)
        return;
    data->serving = true;
    // Runs until the list is empty, not once over it: resolving a string can ask for others
    // already in the cache, and those are served in this same pass.
    while (!data->readyList.empty()) {
        StringEntry* entry = data->readyList.front();
        data->readyList.erase(data->readyList.begin());
        entry->ready = false;
        std::vector<TextDecodeRequest*> pending;
        // Requests that callbacks add to this entry go into the emptied member vector and put the
        // entry on the ready list again. The storage is swapped back only if none came, since
        // otherwise they would be lost with the local vector.
        pending.swap(entry->pending);
        while (!pending.empty()) {
            TextDecodeRequest* request = pending.back();
            pending.pop_back();
            Receive(context, data, request, entry->id, entry->record);
        }
        // The entry keeps the room for its next requests.
        if (entry->pending.empty())
            entry->pending.swap(pending);
    }
    data->serving = false;
}

void TextUpdate(uint32_t ms) { Update(TextGetContext(), ms); }

TextDecodeRequest* TextDecode(CodedString codedString, TextDecodeResultFunc resultFunc, uintptr_t param) {
    ASSERT(codedString);
    ASSERT(resultFunc);
    // The first word, without its continuation bit, must be a digit of a value, which is how a
    // string id begins.
    ASSERT((codedString[0] & ~WORD_BIT_MORE) >= WORD_VALUE_BASE);
    const TextWord* term = codedString;
    while (*term)
        ++term;
    // Now one past the terminating zero, so the copy below includes it.
    ++term;
    TextContext* context = TextGetContext();
    ASSERT(CParser::Validate(codedString, term, true, context) == term);

    TextDecodeData* data = DecodeData(context);
    TextDecodeRequest* request;
    if (data->freeList.size()) {
        request = data->freeList.back();
        data->freeList.pop_back();
    } else {
        request = new TextDecodeRequest();
    }
    request->func = resultFunc;
    request->param = param;
    request->active = true;
    data->activeList.push_back(request);
    data->requestHash.Add(request, TextRequestKey{resultFunc, param}.GetHash());

    ASSERT(!request->m_pendingCount);
    request->buffers[0].Empty();
    request->buffers[0].Append(codedString, (uint32_t)(term - codedString));
    request->current = 0;
    // Taken now and kept, so a language or gender change while strings load does not mix forms
    // within one text.
    request->language = context->language;
    request->feminine = context->feminine;
    // The hold keeps the request from finishing during the Update below, and from being recycled
    // if a callback there cancels it. With two cached strings the count goes 1, 3, back to 1 in
    // Update, and the Complete after it makes the callback.
    request->m_pendingCount = 1;  // buffers[0] is a copy of the string checked above

    ASSERT(!data->decodeIdArray.Count());
    CParser::CollectReady(request->buffers[0].Ptr(), &data->decodeIdArray, context);
    ASSERT(data->decodeIdArray.Count());
    RequestCollected(data, request);
    Update(context, 0);
    Complete(context, data, request);
    // If the callback has already run, the request is on the free list and a later TextDecode may
    // reuse it, so the pointer does not prove that anything is pending.
    return request;
}

void TextDecodeCancel(TextDecodeResultFunc resultFunc, uintptr_t param) {
    TextDecodeData* data = DecodeData(TextGetContext());
    for (;;) {
        // Several requests may share the pair, so the search repeats until none is found; each
        // round unlinks one, which ends the loop.
        TextDecodeRequest* found = data->requestHash.Find(TextRequestKey{resultFunc, param});
        if (!found)
            return;
        UnlinkActive(data, found);
        found->func = nullptr;
        found->param = 0;
        // With waits left, string entries still point at the request, so it must not be reused
        // yet. Complete puts it on the free list after the last of them.
        if (!found->m_pendingCount)
            data->freeList.push_back(found);
    }
}

void TextSetDownloadFunc(TextDownloadFunc func, uint32_t stringsPerFile) {
    TextDecodeData* data = DecodeData(TextGetContext());
    data->m_downloadFunc = func;
    data->m_stringsPerFile = stringsPerFile;
}

void TextSetLanguageFiles(uint32_t language, uint32_t fileCount, const wchar_t* const* paths) {
    TextDecodeData* data = DecodeData(TextGetContext());
    ASSERT(language < LANGUAGES);
    ASSERT(!data->m_fileArray[language].size());
    // The id ranges below are computed from it, so TextSetDownloadFunc must come first. With 1024
    // strings per file, file 2 covers ids 2048 to 3071.
    ASSERT(data->m_stringsPerFile);
    for (uint32_t k = 0; k < fileCount; ++k) {
        FileEntry* file = new FileEntry();
        file->path = paths[k];
        file->language = language;
        file->first = k * data->m_stringsPerFile;
        file->end = file->first + data->m_stringsPerFile;
        data->m_fileArray[language].push_back(file);
    }
}

uint32_t TextGetLanguage() { return TextGetContext()->language; }
// The cache stays as it is: entries are keyed by id and language, so strings of the old language
// remain until they age out.
void TextSetLanguage(uint32_t language) { TextGetContext()->language = language; }
void TextSetPlayerFeminine(uint32_t feminine) { TextGetContext()->feminine = feminine; }
