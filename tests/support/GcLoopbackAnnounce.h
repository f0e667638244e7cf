// The loopback game server's floating label: the character row 61 {main
// text (8), sub text (128), large sub text flag, colour} that the client
// shows as a label in the middle of the screen (sk/ui/game/GmLabel.h). The
// server sends it when the progress's quest completes and on a "label"
// command line. The texts are strings of the development archive
// (tools/make-dev-archive.py, announce_strings).
#pragma once
#include "GcLoopbackNpc.h"
#include "GcTestRecord.h"

constexpr uint32_t GC_LOOPBACK_LABEL_MAIN = 100952, GC_LOOPBACK_LABEL_SUB = 100953;

inline CGcRecord GcLoopbackLabel() {
    return CGcRecord(61)
        .Str(GcLoopbackCodedId(GC_LOOPBACK_LABEL_MAIN), 8)
        .Str(GcLoopbackCodedId(GC_LOOPBACK_LABEL_SUB), 128)
        .U32(1)
        .U32(0);
}
