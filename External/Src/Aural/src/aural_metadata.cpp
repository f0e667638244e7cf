// Tag lists.
#include "External/Src/Aural/src/aural_metadata.h"

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

// Each tag is one pool block that owns two more, its name and its data, and is linked into a
// Metadata list through mNode, whose owner pointer leads back to the tag. A tag is filled by init
// before it is linked, changed in place by update, and unlinked and freed by release. Adding,
// updating and merging raise or carry over the updated flag, and getTag lowers it. The list takes
// no lock itself, so its users have to keep calls apart.
static const char kSrc[] = "External/Src/Aural/src/aural_metadata";

static unsigned int StoredSize(unsigned int length, int dataType) {
    if (dataType == TAG_DATA_STRING)
        return length + 1;
    if (dataType == TAG_DATA_UTF16 || dataType == TAG_DATA_UTF16BE)
        return length + 2;
    return length;
}

AURAL_RESULT MetadataTag::init(int tagType, const char* name, const void* data, unsigned int length,
                               int dataType) {
    // The tag comes from zeroed raw memory, so the node is constructed here. It has to happen
    // before the first failure return: the caller then calls release, which unlinks the node
    // through its neighbour pointers.
    new (&mNode) LinkedListNode(this);
    mTagType  = tagType;
    mDataType = dataType;
    mName     = StrDup(name ? name : "");
    // The limit leaves room for the terminator bytes StoredSize adds without wrapping. The name is
    // already allocated by now; the caller's release frees it.
    if (length > 0x7FFFFFF0u)
        return AURAL_RESULT_INVALID_PARAM;
    mDataLength = StoredSize(length, dataType);
    mData       = mDataLength ? (uint8_t*)gGlobal->memPool->calloc(mDataLength, kSrc, __LINE__) : nullptr;
    if (!mName || (mDataLength && !mData))
        return AURAL_RESULT_MEMORY;
    // The block was zero-filled, so the bytes past `length` form the terminator: "abc" with
    // TAG_DATA_STRING is stored as 4 bytes.
    if (data && length)
        memcpy(mData, data, length);
    mUpdated = true;
    mUnique  = false;
    return AURAL_RESULT_OK;
}

AURAL_RESULT MetadataTag::update(const void* data, unsigned int length) {
    if (length > 0x7FFFFFF0u)
        return AURAL_RESULT_INVALID_PARAM;
    // Stored the way init stores it: strings keep their terminator, so a
    // shorter value never shows the tail of the one it replaces.
    unsigned int stored = StoredSize(length, mDataType);
    if (stored != mDataLength || (length && memcmp(mData, data, length) != 0)) {
        // The copy is complete before the old data is freed, so a failed allocation leaves the tag
        // as it was. Pointers an earlier getTag handed out to the old data end here.
        uint8_t* copy = stored ? (uint8_t*)gGlobal->memPool->calloc(stored, kSrc, __LINE__) : nullptr;
        if (stored && !copy)
            return AURAL_RESULT_MEMORY;
        if (data && length)
            memcpy(copy, data, length);
        if (mData)
            gGlobal->memPool->free(mData, kSrc, __LINE__);
        mData       = copy;
        mDataLength = stored;
    }
    mUpdated = true;
    return AURAL_RESULT_OK;
}

void MetadataTag::release() {
    mNode.removeNode();
    if (mName)
        gGlobal->memPool->free(mName, kSrc, __LINE__);
    if (mData)
        gGlobal->memPool->free(mData, kSrc, __LINE__);
    gGlobal->memPool->free(this, kSrc, __LINE__);
}

static MetadataTag* TagOf(LinkedListNode* node) {
    return (MetadataTag*)node->owner;
}

AURAL_RESULT Metadata::addTag(int tagType, const char* name, const void* data, unsigned int length, int dataType,
                              bool unique) {
    if (!name)
        return AURAL_RESULT_INVALID_PARAM;
    if (unique) {
        for (LinkedListNode* node = mHead.next; node != &mHead; node = node->next) {
            MetadataTag* tag = TagOf(node);
            if (tag->mTagType == tagType && StrCmp(tag->mName, name) == 0) {
                tag->mUnique = true;
                return tag->update(data, length);
            }
        }
    }
    void* memory = gGlobal->memPool->calloc(sizeof(MetadataTag), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    MetadataTag* tag    = (MetadataTag*)memory;
    AURAL_RESULT result = tag->init(tagType, name, data, length, dataType);
    if (result != AURAL_RESULT_OK) {
        // The tag is not in the list yet: its node is linked to itself, and unlinking it changes
        // nothing else.
        tag->release();
        return result;
    }
    // The head's prev is the last tag, so this appends and keeps insertion order.
    tag->mNode.addAfter(mHead.prev);
    // Set after init, which resets the flag to false.
    tag->mUnique = unique;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Metadata::getNumTags(int* count, int* updated) const {
    int total = 0, changed = 0;
    for (LinkedListNode* node = mHead.next; node != &mHead; node = node->next) {
        ++total;
        if (TagOf(node)->mUpdated)
            ++changed;
    }
    if (count)
        *count = total;
    if (updated)
        *updated = changed;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Metadata::getTag(const char* name, int index, TagInfo* info) {
    if (!info)
        return AURAL_RESULT_INVALID_PARAM;
    int seen = 0;
    for (LinkedListNode* node = mHead.next; node != &mHead; node = node->next) {
        MetadataTag* tag = TagOf(node);
        if (name && StrCmp(tag->mName, name) != 0)
            continue;
        // `seen` counts the tags that passed the name test: with a name and index 1 the first
        // match is skipped and the second returned. With a negative index each call clears the
        // flag of the tag it returns, so repeating it walks through the changed tags until none is
        // left.
        if (index >= 0 ? seen++ != index : !tag->mUpdated)
            continue;
        info->tagType    = tag->mTagType;
        info->dataType   = tag->mDataType;
        info->name       = tag->mName;
        info->data       = tag->mData;
        info->dataLength = tag->mDataLength;
        info->updated    = tag->mUpdated ? 1 : 0;
        tag->mUpdated    = false;
        return AURAL_RESULT_OK;
    }
    return AURAL_RESULT_TAG_NOT_FOUND;
}

AURAL_RESULT Metadata::merge(Metadata* other) {
    if (!other)
        return AURAL_RESULT_INVALID_PARAM;
    AURAL_RESULT result = AURAL_RESULT_OK;
    while (!other->mHead.isEmpty()) {
        MetadataTag* tag = TagOf(other->mHead.next);
        // Unlinking first shortens the other list on every pass, which ends the loop, and frees
        // the node to be linked here.
        tag->mNode.removeNode();
        MetadataTag* same = nullptr;
        if (tag->mUnique) {
            for (LinkedListNode* node = mHead.next; node != &mHead && !same; node = node->next)
                if (StrCmp(TagOf(node)->mName, tag->mName) == 0)
                    same = TagOf(node);
        }
        if (same) {
            AURAL_RESULT updated = same->update(tag->mData, tag->mDataLength);
            // A failed update does not stop the merge; the last such error is returned once the
            // other list is empty.
            if (updated != AURAL_RESULT_OK)
                result = updated;
            tag->release();
        } else {
            tag->mNode.addAfter(mHead.prev);
        }
    }
    return result;
}

void Metadata::clear() {
    // release unlinks the tag it frees, so the head's next is a new tag each time round.
    while (!mHead.isEmpty())
        TagOf(mHead.next)->release();
}

}  // namespace Aural
