// Name/value tags of sounds: ID3 tags found by the tag reader, header fields
// and titles of net streams. A list keeps insertion order; each tag carries
// an updated flag that a query clears, so a caller can ask for what changed.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

enum {
    TAG_TYPE_ID3V1     = 1,
    TAG_TYPE_ID3V2     = 2,
    TAG_TYPE_SHOUTCAST = 4,
    TAG_TYPE_ICECAST   = 5,
};

enum {
    TAG_DATA_BINARY     = 0,
    TAG_DATA_STRING     = 3,  // 8-bit text: one zero byte of room added
    TAG_DATA_UTF16      = 4,  // 16-bit text: two zero bytes added
    TAG_DATA_UTF16BE    = 5,
    TAG_DATA_UTF8       = 6,
};

// What a query hands out; name and data point into the tag.
struct TagInfo {
    int          tagType;
    int          dataType;
    const char*  name;
    const void*  data;
    unsigned int dataLength;
    int          updated;  // before the query
};

class MetadataTag {
public:
    AURAL_RESULT init(int tagType, const char* name, const void* data, unsigned int length, int dataType);
    // New data when it differs; updated in every case.
    AURAL_RESULT update(const void* data, unsigned int length);
    void         release();

    LinkedListNode mNode;
    int            mTagType;
    int            mDataType;
    char*          mName;
    uint8_t*       mData;
    unsigned int   mDataLength;  // the stored size, terminator room included
    bool           mUpdated;
    bool           mUnique;
};

class Metadata {
public:
    Metadata() : mHead(nullptr) {}

    // With `unique` an existing tag of that name and tag type is updated
    // instead of a second one being added.
    AURAL_RESULT addTag(int tagType, const char* name, const void* data, unsigned int length, int dataType,
                        bool unique);
    AURAL_RESULT getNumTags(int* count, int* updated) const;
    // index >= 0: the index-th tag (of that name when given); index < 0: the
    // first updated tag (of that name when given). None: AURAL_RESULT_TAG_NOT_FOUND.
    AURAL_RESULT getTag(const char* name, int index, TagInfo* info);
    // Moves the other list's tags here; a unique one replaces the data of
    // the first tag of its name and is freed. The other list ends empty.
    AURAL_RESULT merge(Metadata* other);
    // Frees every tag (the list stays usable).
    void         clear();

    LinkedListNode mHead;
};

}  // namespace Aural
