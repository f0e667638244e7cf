// The plug-in factory of a system: the registered descriptions of codecs,
// DSP units and outputs, each list in registration order (the order in which
// sound creation tries the codecs), and the objects made from them.
// Descriptions are copied at registration, so the caller's records need not
// stay alive.
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_output.h"

namespace Aural {

class SystemI;

enum {
    PLUGIN_TYPE_OUTPUT = 0,
    PLUGIN_TYPE_CODEC  = 1,
    PLUGIN_TYPE_DSP    = 2,
};

class PluginFactory {
public:
    PluginFactory();

    void         setSystem(SystemI* system) { mSystem = system; }
    // A path of 256 characters or more: AURAL_RESULT_INVALID_PARAM.
    AURAL_RESULT setPluginPath(const char* path);

    // Out index: the entry's position in its list.
    AURAL_RESULT registerCodec(const CodecDescription* description, int* handleType, int* index);
    AURAL_RESULT registerDSP(const DSPDescription* description, int* handleType, int* index);
    AURAL_RESULT registerOutput(const OutputDescription* description, int* handleType, int* index);
    AURAL_RESULT getNumCodecs(int* count);
    AURAL_RESULT getNumDSPs(int* count);
    AURAL_RESULT getNumOutputs(int* count);
    // AURAL_RESULT_PLUGIN_MISSING past the list.
    AURAL_RESULT getCodec(int index, CodecDescription** description);
    AURAL_RESULT getDSP(int index, DSPDescription** description);
    AURAL_RESULT getOutput(int index, OutputDescription** description);
    AURAL_RESULT unregister(int handleType, int index);
    // Unregisters everything, then frees the factory.
    AURAL_RESULT release();

    // A zero-filled codec object of max(instance size, base size) with the
    // description copied in.
    AURAL_RESULT createCodec(const CodecDescription* description, Codec** codec);
    // By the description's category; a unit passed in (*dsp not null) is
    // set up in place. The create callback runs last; any failure frees a
    // unit made here.
    AURAL_RESULT createDSP(const DSPDescription* description, DSPI** dsp);
    AURAL_RESULT createOutput(const OutputDescription* description, Output** output);

    SystemI*       mSystem;
    char           mPluginPath[256];
    LinkedListNode mCodecs;
    LinkedListNode mDSPs;
    LinkedListNode mOutputs;
};

}  // namespace Aural
