// Plug-in factory: registration lists and object creation.
#include "External/Src/Aural/src/aural_pluginfactory.h"

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output_polled.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_pluginfactory";

// The three list members are heads of rings and hold no entry themselves. A walk starts at next
// and stops when it comes back to the head.
PluginFactory::PluginFactory() : mSystem(nullptr), mPluginPath(), mCodecs(), mDSPs(), mOutputs() {}

AURAL_RESULT PluginFactory::setPluginPath(const char* path) {
    // The terminator needs a place too, so 255 characters fit and 256 do not.
    if (!path || StrLen(path) >= (int)sizeof(mPluginPath))
        return AURAL_RESULT_INVALID_PARAM;
    StrCopy(mPluginPath, path);
    return AURAL_RESULT_OK;
}

// Copies a description (its link excepted) into a new entry at the list's end.
template <typename Description>
static AURAL_RESULT Register(LinkedListNode* list, const Description* description, int handleType, int* typeOut,
                             int* indexOut) {
    // Set before any check, so a failed registration leaves -1 in the index; the handle type is
    // written on success alone.
    if (indexOut)
        *indexOut = -1;
    if (!description)
        return AURAL_RESULT_INVALID_PARAM;
    void* memory = gGlobal->memPool->calloc(sizeof(Description), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    Description* copy = (Description*)memory;
    // The copy is bitwise: whatever the record points to, such as an output's name, is shared with
    // the caller's record and must outlive the entry.
    memcpy((void*)copy, (const void*)description, sizeof(Description));
    // The copied bytes include the source's own link. It is rebuilt here with the copy as owner,
    // which Get and unregister rely on to get from node to entry.
    new (&copy->node) LinkedListNode(copy);
    copy->node.addAfter(list->prev);
    int index = 0;
    // The index is the number of entries ahead of the new one, so the third registration gets 2.
    for (LinkedListNode* node = list->next; node != &copy->node; node = node->next)
        ++index;
    if (typeOut)
        *typeOut = handleType;
    if (indexOut)
        *indexOut = index;
    return AURAL_RESULT_OK;
}

static int Count(const LinkedListNode* list) {
    int n = 0;
    for (const LinkedListNode* node = list->next; node != list; node = node->next)
        ++n;
    return n;
}

// Finds an entry by walking from the head. An index past the end stops on the head and gives null,
// as does index 0 in an empty list, so callers need no count first.
static LinkedListNode* Nth(LinkedListNode* list, int index) {
    if (index < 0)
        return nullptr;
    LinkedListNode* node = list->next;
    for (int i = 0; i < index && node != list; ++i)
        node = node->next;
    return node == list ? nullptr : node;
}

template <typename Description>
static AURAL_RESULT Get(LinkedListNode* list, int index, Description** description) {
    if (!description)
        return AURAL_RESULT_INVALID_PARAM;
    // The result is the list's own copy, not a new one, so the pointer holds until that entry is
    // unregistered.
    LinkedListNode* node = Nth(list, index);
    if (!node)
        return AURAL_RESULT_PLUGIN_MISSING;
    *description = (Description*)node->owner;
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::registerCodec(const CodecDescription* description, int* handleType, int* index) {
    return Register(&mCodecs, description, PLUGIN_TYPE_CODEC, handleType, index);
}

// Does the work of Register separately because a DSP description is linked through factoryNode,
// not node. On failure both out parameters stay unwritten.
AURAL_RESULT PluginFactory::registerDSP(const DSPDescription* description, int* handleType, int* index) {
    if (!description)
        return AURAL_RESULT_INVALID_PARAM;
    void* memory = gGlobal->memPool->calloc(sizeof(DSPDescription), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    DSPDescription* copy = (DSPDescription*)memory;
    memcpy((void*)copy, (const void*)description, sizeof(DSPDescription));
    new (&copy->factoryNode) LinkedListNode(copy);
    copy->factoryNode.addAfter(mDSPs.prev);
    if (handleType)
        *handleType = PLUGIN_TYPE_DSP;
    // The entry was just appended, so its position is the count less one.
    if (index)
        *index = Count(&mDSPs) - 1;
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::registerOutput(const OutputDescription* description, int* handleType, int* index) {
    return Register(&mOutputs, description, PLUGIN_TYPE_OUTPUT, handleType, index);
}

AURAL_RESULT PluginFactory::getNumCodecs(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = Count(&mCodecs);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::getNumDSPs(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = Count(&mDSPs);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::getNumOutputs(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = Count(&mOutputs);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::getCodec(int index, CodecDescription** description) {
    return Get(&mCodecs, index, description);
}

AURAL_RESULT PluginFactory::getDSP(int index, DSPDescription** description) {
    return Get(&mDSPs, index, description);
}

AURAL_RESULT PluginFactory::getOutput(int index, OutputDescription** description) {
    return Get(&mOutputs, index, description);
}

// Later entries move down by one: after removing index 0 of three, the old index 1 answers to 0.
// Indices held by callers must be treated as stale.
AURAL_RESULT PluginFactory::unregister(int handleType, int index) {
    LinkedListNode* list = handleType == PLUGIN_TYPE_OUTPUT  ? &mOutputs
                           : handleType == PLUGIN_TYPE_CODEC ? &mCodecs
                           : handleType == PLUGIN_TYPE_DSP   ? &mDSPs
                                                             : nullptr;
    if (!list)
        return AURAL_RESULT_INVALID_PARAM;
    LinkedListNode* node = Nth(list, index);
    if (!node)
        return AURAL_RESULT_PLUGIN_MISSING;
    // The node lies inside the entry that is freed next, so it must leave the ring first or its
    // neighbours would point at freed memory.
    node->removeNode();
    gGlobal->memPool->free(node->owner, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::release() {
    // Removing index 0 shifts the next entry into its place, so each loop runs until its list is
    // empty and PLUGIN_MISSING ends it.
    while (unregister(PLUGIN_TYPE_CODEC, 0) == AURAL_RESULT_OK) {
    }
    while (unregister(PLUGIN_TYPE_DSP, 0) == AURAL_RESULT_OK) {
    }
    while (unregister(PLUGIN_TYPE_OUTPUT, 0) == AURAL_RESULT_OK) {
    }
    // The factory sits in pool memory, so its destructor is called by hand before the free.
    // Nothing may use the object after this.
    this->~PluginFactory();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::createCodec(const CodecDescription* description, Codec** codec) {
    if (!description || !codec)
        return AURAL_RESULT_INVALID_PARAM;
    // An instanceSize of 0, or one below the base size, still gives room for a whole Codec. Bytes
    // beyond the base object keep the zeros from calloc.
    unsigned int size = description->instanceSize > sizeof(Codec) ? description->instanceSize : sizeof(Codec);
    void*        memory = gGlobal->memPool->calloc(size, kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    Codec* created = new (memory) Codec();
    memcpy((void*)&created->mDescription, (const void*)description, sizeof(CodecDescription));
    // The copied link still names the neighbours of the registered entry; resetting it keeps this
    // object's description out of the factory's list.
    created->mDescription.node.initNode();
    // A codec may leave this callback out, so callers can use it without a null test.
    if (!created->mDescription.getWaveFormat)
        created->mDescription.getWaveFormat = Codec::defaultGetWaveFormat;
    created->mSystem = mSystem;
    *codec           = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT PluginFactory::createDSP(const DSPDescription* description, DSPI** dsp) {
    return DSPUnitCreate(mSystem, description, dsp);
}

AURAL_RESULT PluginFactory::createOutput(const OutputDescription* description, Output** output) {
    if (!description || !output)
        return AURAL_RESULT_INVALID_PARAM;
    // A polled output is built as the larger class, so the minimum size must follow the same
    // choice as the construction below.
    unsigned int classSize = description->polling ? sizeof(OutputPolled) : sizeof(Output);
    unsigned int size      = description->objectSize > classSize ? description->objectSize : classSize;
    void*        memory    = gGlobal->memPool->calloc(size, kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    // A construct callback takes precedence over polling. It builds inside the memory given, so
    // objectSize has to cover the class it makes.
    Output* created = description->construct ? description->construct(memory)
                      : description->polling ? (Output*)new (memory) OutputPolled()
                                             : new (memory) Output();
    // This must follow construction, because a constructor may fill in mDescription itself, as
    // OutputSoftware does, and would overwrite the registered values.
    memcpy((void*)&created->mDescription, (const void*)description, sizeof(OutputDescription));
    created->mDescription.node.initNode();
    // The system is attached once the description is in place and its link is reset.
    created->attach(mSystem);
    *output = created;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
