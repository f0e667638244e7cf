// The built-in codecs' descriptions, in the order a system registers them:
// the tag reader (type 1000, collects ID3 tags and moves the file's region
// past the leading ones, then always declines), WAV (type 20: RIFF WAVE with
// PCM, float and extensible data, other tags through the audio compression
// manager) and raw (type 16: headerless PCM the caller describes); last, after
// the effects, the user reader (type 19: sounds of the open-user mode, whose
// data the caller writes; it reads nothing).
#pragma once
#include "External/Src/Aural/src/aural_codec.h"

namespace Aural {

CodecDescription* CodecTag_GetDescription();
CodecDescription* CodecWav_GetDescription();
CodecDescription* CodecRaw_GetDescription();
CodecDescription* CodecUser_GetDescription();

}  // namespace Aural
