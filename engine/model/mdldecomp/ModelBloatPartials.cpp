// Partial skeleton files joined to a skeleton being expanded: each file its
// stored list names (and the files their lists name) that matches the
// skeleton is listed, and its own sequences are merged with the skeleton's.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLoad.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <algorithm>
#include <cstring>

namespace {

using ModelDecompBytes::Load;

// The two limits of 255 come from the sequence record, which holds its file's number in byte 0 and
// its key range in bytes 13 and 14.
constexpr uint32_t STORED_PARTIALS = 3005, RUNTIME_HEAD = 88, MAX_DEPTH = 8, MAX_KEYS = 255, MAX_RECORDS = 255;

// An archive file's stream, locked while it lives.
struct Stream {
    HFile       file  = nullptr;
    const void* data  = nullptr;
    uint32_t    bytes = 0;
    Stream(uint32_t fileId, uint32_t stream) {
        uint32_t error = 0;
        file           = FileOpenStream(nullptr, fileId, stream, FILE_OPEN_READ, &error);
        // A failed open leaves file null and a failed lock leaves bytes at 0, which is how Join
        // tells the two apart.
        if (file)
            data = FileLock(file, &bytes);
    }
    // Whatever reads the data in place, such as a riff made from it, must be closed before this
    // runs.
    ~Stream() {
        if (file) {
            FileUnlock(file, data);
            HandleClose(file);
        }
    }
};

// The sequences and key table of a run-time skeleton chunk, walked section
// by section up to its sequences.
bool ReadSequences(const uint8_t* chunk, uint32_t bytes, ModelPartialSkeleton* out, uint32_t header[3]) {
    if (bytes < RUNTIME_HEAD || Load<uint32_t>(chunk) != MODEL_FILE_VERSION)
        return false;
    // Handed back for Join to compare: the model signature, the transform count and the vis
    // signature, in that order.
    header[0] = Load<uint32_t>(chunk + 12);
    header[1] = Load<uint32_t>(chunk + 44);
    header[2] = Load<uint32_t>(chunk + 16);
    ByteReader in(chunk, bytes);
    in.Seek(RUNTIME_HEAD);
    const uint32_t transforms = Load<uint32_t>(chunk + 44), tracks = Load<uint32_t>(chunk + 56);
    // The products are 64 bits wide so that a huge count cannot wrap to a small skip: 0x10000000
    // records of 16 bytes would come to 0 in 32 bits.
    if (!in.Skip(16ull * Load<uint32_t>(chunk + 20)) || !in.Skip(24ull * Load<uint32_t>(chunk + 52)) ||
        !in.Skip(16ull * transforms))
        return false;
    // Each transform starts with three 16-bit key counts, and its keys take 16, 20 and 16 bytes.
    // Counts of 2, 1 and 0 skip 52 bytes.
    for (uint32_t i = 0; i < transforms; ++i) {
        uint16_t trs[3];
        if (!in.Read(&trs) || !in.Skip(16ull * trs[0] + 20ull * trs[1] + 16ull * trs[2]))
            return false;
    }
    // A track is a 12-byte head, whose second word counts the 4-byte entries that follow it.
    for (uint32_t i = 0; i < tracks; ++i) {
        uint32_t head[3];
        if (!in.Read(&head) || head[1] > 0xFFFF || !in.Skip(4ull * head[1]))
            return false;
    }
    const uint32_t keys = Load<uint16_t>(chunk + 60), sequences = Load<uint32_t>(chunk + 24);
    const uint8_t* at;
    // The key table and the sequences are taken as one span, so both counts are checked against
    // the data before any vector grows. With 3 keys and 2 sequences it is 15 + 46 = 61 bytes.
    if (!in.Take(5ull * keys + 23ull * sequences, &at))
        return false;
    out->keyTimes.resize(keys);
    memcpy(out->keyTimes.data(), at, 4 * size_t(keys));
    // The table holds all the 4-byte times first and then the one-byte values.
    out->keyValues.assign(at + 4 * keys, at + 5 * keys);
    at += 5ull * keys;
    out->sequences.assign(at, at + 23 * size_t(sequences));
    // Bytes 13 and 14 are the first key and the one past the last. ModelMergeSequences indexes the
    // table with them unchecked, so a range must be refused here: with 5 keys, 2 to 5 passes and 2
    // to 6 does not.
    for (uint32_t k = 0; k < sequences; ++k) {
        const uint8_t* seq = at + 23 * k;
        if (seq[13] > seq[14] || seq[14] > keys)
            return false;
    }
    return true;
}

// State of one walk through nested lists. visiting holds the chain of files from the skeleton down
// to the current one, not every file met, so it stops cycles while a file named by two separate
// branches is listed twice.
struct Bloater {
    uint32_t                           modelSignature, transforms, visSignature;
    std::vector<ModelPartialSkeleton>* list;
    std::vector<uint32_t>              visiting;

    void Add(HRiff container, uint32_t depth);
    bool Join(const std::wstring& name, uint32_t fileId);
};

// Appends a record to list when the file opens, parses and agrees with the skeleton in all three
// header values; on any failure list is unchanged.
bool Bloater::Join(const std::wstring& name, uint32_t fileId) {
    Stream runtime(fileId, MODEL_STREAM_RUNTIME);
    if (!runtime.file) {
        LogMsg(2, "MdlBloat: unable to find anim file 0x%x", fileId);
        return false;
    }
    if (!runtime.bytes) {
        LogMsg(2, "MdlBloat: unable to lock file %x", fileId);
        return false;
    }
    // The riff reads straight from the locked stream, so it has to be closed before runtime goes
    // out of scope.
    HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, runtime.bytes, runtime.data);
    if (!riff) {
        LogMsg(2, "failed to create riff");
        LogMsg(2, "MdlBloat: Parse error");
        return false;
    }
    ModelPartialSkeleton partial;
    partial.name       = name;
    uint32_t header[3] = {};
    bool     ok;
    {
        // The inner scope ends the chunk's lock before the riff is closed. What partial holds is
        // copied, so it outlives both.
        ModelLockedChunk chunk(riff, MODEL_CHUNK_SKELETON);
        ok = chunk.data && ReadSequences(static_cast<const uint8_t*>(chunk.data), chunk.bytes, &partial, header);
    }
    HandleClose(riff);
    if (!ok) {
        LogMsg(2, "MdlBloat: Parse error");
        return false;
    }
    if (header[0] != modelSignature) {
        LogMsg(2, "MdlBloat: Model signatures differ");
        return false;
    }
    if (header[1] != transforms) {
        LogMsg(2, "MdlBloat: Animation counts differ");
        return false;
    }
    if (header[2] != visSignature) {
        LogMsg(2, "MdlBloat: Vis signatures differ");
        return false;
    }
    list->push_back(std::move(partial));
    return true;
}

// Walks depth first and joins a file before its own list: if the list names A and B, and A names
// C, the order is A, C, B. ModelMergeSequences prefers the lower position, so this order decides
// which file wins an id.
void Bloater::Add(HRiff container, uint32_t depth) {
    ModelLockedChunk chunk(container, STORED_PARTIALS);
    ByteReader       in(chunk.data, chunk.bytes);
    uint32_t         head[2];
    // A chunk too short for its head, or whose first word is not 1, adds nothing.
    if (!in.Read(&head) || head[0] != 1)
        return;
    const uint32_t       count = head[1];
    // The names are copied to get aligned characters and a terminator after the last one. With 11
    // bytes left, 10 are copied into 6 characters, the sixth staying zero.
    std::vector<wchar_t> text(in.Left() / 2 + 1, 0);
    in.Copy(text.data(), in.Left() / 2 * 2);
    const wchar_t* at  = text.data();
    const wchar_t* end = text.data() + text.size() - 1;
    // The stored count is an upper limit; the loop also ends when the text runs out.
    for (uint32_t k = 0; k < count; ++k) {
        const wchar_t* name = StrNextInBlock(&at, end);
        if (!name)
            break;
        // Partial files are archive files; a file already being joined, or
        // one nested too deep, is refused.
        const uint32_t fileId  = ExtractArchiveFileId(name, nullptr);
        // The walk starts at depth 1, so files are joined at depths 1 to 7 and refused at 8.
        const bool     refused = !fileId || depth >= MAX_DEPTH || list->size() >= MAX_RECORDS ||
                             std::find(visiting.begin(), visiting.end(), fileId) != visiting.end();
        if (refused || !Join(name, fileId)) {
            LogMsg(2, "failed to combine skeleton %S", ModelFileIdText(name).c_str());
            continue;
        }
        // Sequences come from the run-time stream but nested names from the stored one. Without
        // the latter the file stays joined and just adds no further files.
        Stream stored(fileId, MODEL_STREAM_STORED);
        if (!stored.file || !stored.bytes)
            continue;
        HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, stored.bytes, stored.data);
        if (!riff)
            continue;
        visiting.push_back(fileId);
        Add(riff, depth + 1);
        visiting.pop_back();
        HandleClose(riff);
    }
}

// seq points into the sequences of records[record], so the records must not change while entries
// are in use.
struct Entry {
    uint32_t       record;
    const uint8_t* seq;
};

}  // namespace

// Appends to list without clearing it, and what is already there counts towards MAX_RECORDS.
// selfId starts the visiting chain, so a list that names the skeleton itself is refused.
void MdlBloat(HRiff container, uint32_t selfId, uint32_t modelSignature, uint32_t transforms, uint32_t visSignature,
              std::vector<ModelPartialSkeleton>* list) {
    Bloater b{modelSignature, transforms, visSignature, list, {selfId}};
    b.Add(container, 1);
}

// Returns false, with both outputs untouched, when the kept sequences need more than MAX_KEYS
// keys.
bool ModelMergeSequences(const std::vector<ModelPartialSkeleton>& records, std::vector<uint8_t>* sequences,
                         std::vector<uint8_t>* keyTable) {
    std::vector<Entry> entries;
    // Byte 0 is the number of the file a sequence comes from; zero means the file's own, and
    // others are left out.
    for (uint32_t r = 0; r < records.size(); ++r)
        for (size_t at = 0; at + 23 <= records[r].sequences.size(); at += 23)
            if (records[r].sequences[at] == 0)
                entries.push_back({r, records[r].sequences.data() + at});
    // Sorted by id, then by file; the stable sort keeps the order within a file.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const uint32_t ia = Load<uint32_t>(a.seq + 1), ib = Load<uint32_t>(b.seq + 1);
        return ia != ib ? ia < ib : a.record < b.record;
    });
    // An id keeps the sequences of the first file that defines it.
    std::vector<Entry> kept;
    uint32_t           id = 0, owner = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t next = Load<uint32_t>(entries[i].seq + 1);
        // The test of i is needed because the first id may be 0, which equals the starting value.
        // If file 0 defines an id twice and file 2 once, both of file 0 stay and that of file 2
        // goes.
        if (!i || next != id)
            id = next, owner = entries[i].record;
        if (entries[i].record == owner)
            kept.push_back(entries[i]);
    }
    if (kept.size() > 0xFFFF) {
        LogMsg(2, "skeleton exceeds maximum sequences after combination");
        kept.resize(0xFFFF);
    }
    // Counted after dropping duplicates, so a file that loses an id costs no keys for it.
    // Sequences that share a key range each get a copy of it.
    uint32_t keys = 0;
    for (const Entry& e : kept)
        keys += e.seq[14] - e.seq[13];
    if (keys > MAX_KEYS)
        return false;
    sequences->clear();
    keyTable->assign(5 * size_t(keys), 0);
    uint32_t first = 0;
    // Each sequence gets its own run of keys, packed one after another: ranges 2 to 5 and 0 to 1
    // become 0 to 3 and 3 to 4.
    for (const Entry& e : kept) {
        const ModelPartialSkeleton& r     = records[e.record];
        const uint32_t              count = e.seq[14] - e.seq[13];
        uint8_t                     rec[23];
        memcpy(rec, e.seq, 23);
        rec[0]  = static_cast<uint8_t>(e.record);
        rec[13] = static_cast<uint8_t>(first);
        rec[14] = static_cast<uint8_t>(first + count);
        sequences->insert(sequences->end(), rec, rec + 23);
        // As in the source table, values follow all the times: with 4 keys in all, key 3 has its
        // time at byte 12 and its value at byte 19.
        for (uint32_t k = 0; k < count; ++k) {
            memcpy(keyTable->data() + 4 * size_t(first + k), &r.keyTimes[e.seq[13] + k], 4);
            (*keyTable)[4 * size_t(keys) + first + k] = r.keyValues[e.seq[13] + k];
        }
        first += count;
    }
    return true;
}
